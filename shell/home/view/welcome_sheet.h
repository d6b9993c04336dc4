#pragma once
// The welcome sheet of the first start: over the start screen, a card that
// asks the experience level and offers the language and the appearance.

#include <cstdint>
#include <functional>
#include <string>

#include <QWidget>

#include "shell/home/host.h"

namespace shell::home::view {

struct WelcomeRecord {
  std::string app_name;
  std::string craft;
  HomeColor accent;
  std::string icon;
  bool advanced = false;
  std::function<void(bool advanced)> choose_level;
  std::function<void(bool start)> finish;
};

// The overlay "welcome" holding the card "welcome-sheet". It takes every
// pointer press, and Escape inside it skips.
class WelcomeSheet : public QWidget {
 public:
  explicit WelcomeSheet(QWidget* parent);
  // Builds the sheet afresh from the record and the installed preferences.
  void apply(WelcomeRecord record);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void place_card();
  WelcomeRecord record_;
  QWidget* card_ = nullptr;
};

}  // namespace shell::home::view
