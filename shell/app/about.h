#pragma once
// The About dialog: the brand logo, the application's name and its version,
// stacked and centred in a 320 px window-modal dialog over the main window.

class QDialog;
class QWidget;

namespace shell::app {

inline constexpr int kAboutWidth = 320;

// Opens the dialog over `window` ("about-dialog") and returns it; it goes
// when closed.
QDialog* show_about_dialog(QWidget* window);

}  // namespace shell::app
