/*
 * Describes the menu bar as plain data, without creating Qt objects. app_menus chains calls on one
 * MenuBuilder, each adding an entry, and closes each menu with menu(), which hands the entries
 * over and leaves the builder empty for the next. An entry holds its label, the name of its action
 * and perhaps a value; the name is resolved to a real action later. The result reflects the
 * MenuState and the texts at the time of the call, so a change in either shows only after another
 * call.
 */
#include "shell/app/menus.h"

#include "photo_app/editor/window/texts.h"
#include "shell/app/texts.h"
#include "shell/placeholders.h"
#include "shell/settings/texts.h"

namespace shell::app {
namespace {

// Keeps only a view of the display name, so the string behind it must outlive the builder. Apart
// from take and menu, the public methods return the builder itself, which is what allows the
// chains below.
class MenuBuilder {
 public:
  explicit MenuBuilder(std::string_view display_name) : display_name_(display_name) {}

  MenuBuilder& item(AppText text, std::string_view action, std::optional<std::uint8_t> value = std::nullopt,
                    bool checked = false) {
    // Replaces the "app" placeholder with the display name, for labels that mention the
    // application; the overload for the window's own texts does no such filling.
    return labelled(fill_placeholders(app_text(text), {{"app", display_name_}}), action, value, checked);
  }
  // A text the main window shows as well (workspaces, undo, colour labels).
  MenuBuilder& item(photo_app::editor::window::WindowText text, std::string_view action,
                    std::optional<std::uint8_t> value = std::nullopt) {
    return labelled(std::string(photo_app::editor::window::window_text(text)), action, value);
  }
  // Both item overloads end here. The value tells apart entries that share an action name, such as
  // the six ratings. The checked flag has an effect only for actions that the menu bar treats as
  // checkable.
  MenuBuilder& labelled(std::string label, std::string_view action, std::optional<std::uint8_t> value = std::nullopt,
                        bool checked = false) {
    MenuItem entry;
    entry.kind = MenuItem::Kind::Action;
    entry.label = std::move(label);
    entry.action = ActionRef{action, value};
    entry.checked = checked;
    items_.push_back(std::move(entry));
    return *this;
  }
  MenuBuilder& separator() {
    items_.push_back(MenuItem::separator());
    return *this;
  }
  // The items must be complete when passed in, so a submenu is filled in a builder of its own and
  // taken from there.
  MenuBuilder& submenu(std::string title, std::vector<MenuItem> items) {
    MenuItem entry;
    entry.kind = MenuItem::Kind::Submenu;
    entry.label = std::move(title);
    entry.items = std::move(items);
    items_.push_back(std::move(entry));
    return *this;
  }
  // Moving the vector out leaves the builder empty, so the same one can go on to the next menu
  // without carrying entries over.
  std::vector<MenuItem> take() { return std::move(items_); }
  Menu menu(std::string title) { return Menu{std::move(title), take()}; }

 private:
  std::string_view display_name_;
  std::vector<MenuItem> items_;
};

using photo_app::editor::window::WindowText;

std::string text(AppText id) { return std::string(app_text(id)); }
std::string text(WindowText id) { return std::string(photo_app::editor::window::window_text(id)); }

}  // namespace

// The order of the push_back calls is the order of the menus in the bar. It also settles which
// entry gets the shared QAction when two menus name the same action: the one that comes first.
std::vector<Menu> app_menus(const MenuState& state) {
  MenuBuilder b(state.display_name);
  std::vector<Menu> menus;

  // The desktop has no Services menu to fill, and no hiding of other
  // programs' windows: the Services item with its separator and Hide Others
  // go.
  menus.push_back(b.item(AppText::About, "shell::About")
                      .item(AppText::SettingsItem, "shell::OpenSettings")
                      .item(AppText::CheckForUpdates, "shell::CheckForUpdates")
                      .item(AppText::ContactSupport, "shell::ContactSupport")
                      .separator()
                      .item(AppText::Hide, "shell::Hide")
                      .item(AppText::ShowAll, "shell::ShowAll")
                      .separator()
                      .item(AppText::Quit, "shell::Quit")
                      .menu(std::string(state.display_name)));

  // Labels and action names are independent of each other. A label can be reworded or translated
  // freely, but the name has to match what the action lookup knows, otherwise the item is shown
  // disabled.
  menus.push_back(b.item(AppText::ImportPhotos, "photo::Import")
                      .separator()
                      .item(AppText::NewLibrary, "photo::NewLibrary")
                      .item(AppText::OpenLibrary, "photo::OpenLibrary")
                      .item(WindowText::Home, "photo::ShowStart")
                      .separator()
                      .item(AppText::Export, "photo::Export")
                      .item(AppText::ExportAgain, "photo::ExportAgain")
                      .item(AppText::Print, "photo::Print")
                      .separator()
                      .item(AppText::ShowInFiles, "photo::ShowInFinder")
                      .item(AppText::SyncFolder, "photo::SyncFolder")
                      .item(AppText::WriteSidecars, "photo::WriteSidecars")
                      .item(AppText::RemoveFromLibrary, "photo::RemoveFromLibrary")
                      .menu(text(AppText::File)));

  menus.push_back(b.item(WindowText::Undo, "photo::Undo")
                      .item(WindowText::Redo, "photo::Redo")
                      .separator()
                      .item(AppText::SelectAll, "photo::SelectAll")
                      .item(AppText::SelectNone, "photo::SelectNone")
                      .menu(text(AppText::Edit)));

  MenuBuilder stars(state.display_name);
  // Makes six entries of the one action "photo::Rate", the value being the number of stars: n = 0
  // sends 0 and n = 5 sends 5.
  for (std::uint8_t n = 0; n <= 5; ++n) stars.labelled(stars_text(n), "photo::Rate", n);
  MenuBuilder labels(state.display_name);
  // The position in this table is the value sent with "photo::SetLabel": NoColour is 0, Red is 1
  // and Purple is 5. Reordering the table would put the wrong name on a label, and its length has
  // to match the loop below.
  const WindowText colours[] = {WindowText::NoColour, WindowText::Red,  WindowText::Yellow,
                                WindowText::Green,    WindowText::Blue, WindowText::Purple};
  for (std::uint8_t n = 0; n <= 5; ++n) labels.item(colours[n], "photo::SetLabel", n);
  // The stars and labels builders are emptied by take() in this chain, so both loops have to run
  // before it.
  menus.push_back(b.item(AppText::EditThePhoto, "photo::ShowEdit")
                      .separator()
                      .item(AppText::Auto, "photo::AutoTone")
                      .item(AppText::AutoWhiteBalance, "photo::AutoWhiteBalance")
                      .item(AppText::BlackWhite, "photo::BlackWhite")
                      .item(AppText::Reset, "photo::ResetPhoto")
                      .separator()
                      .item(AppText::TurnLeft, "photo::RotateLeft")
                      .item(AppText::TurnRight, "photo::RotateRight")
                      .item(AppText::Mirror, "photo::FlipPhoto")
                      .separator()
                      .item(AppText::CopyEdits, "photo::CopySettings")
                      .item(AppText::PasteEdits, "photo::PasteSettings")
                      .item(AppText::PastePrevious, "photo::PastePrevious")
                      .item(AppText::MatchSelected, "photo::SyncSettings")
                      .separator()
                      .submenu(text(AppText::Stars), stars.take())
                      .submenu(text(AppText::ColourLabel), labels.take())
                      .item(AppText::Pick, "photo::Pick")
                      .item(AppText::NotUsed, "photo::Reject")
                      .item(AppText::ClearFlag, "photo::Unflag")
                      .separator()
                      .item(AppText::VirtualCopy, "photo::VirtualCopy")
                      .item(AppText::KeepVersion, "photo::TakeSnapshot")
                      .item(AppText::SaveLook, "photo::SaveLook")
                      .menu(text(AppText::Photo)));

  menus.push_back(b.item(AppText::NewAlbum, "photo::NewAlbum")
                      .item(AppText::NewSmartAlbum, "photo::NewSmartAlbum")
                      .item(AppText::AddToAlbum, "photo::AddToAlbum")
                      .item(AppText::RemoveFromAlbum, "photo::RemoveFromAlbum")
                      .menu(text(WindowText::Library)));

  MenuBuilder appearance(state.display_name);
  // As with the colours, the position is the value sent: System is 0, Light is 1 and Dark is 2.
  const AppText modes[] = {AppText::System, AppText::Light, AppText::Dark};
  // Exactly one mode is checked. With an appearance of 1 that is Light; a value above 2, such as
  // 5, matches none of the three, and the second condition then checks System.
  for (std::uint8_t n = 0; n <= 2; ++n)
    appearance.item(modes[n], "shell::SetAppearance", n, state.appearance == n || (state.appearance > 2 && n == 0));
  // This menu is not closed in the same chain, because the AI Connect part may still have to be
  // added at its end.
  b.item(WindowText::Library, "photo::ShowLibrary")
      .item(WindowText::Edit, "photo::ShowEdit")
      .item(WindowText::Map, "photo::ShowMap")
      .item(WindowText::Slideshow, "photo::ShowSlideshow")
      .item(AppText::PlaySlideshow, "photo::PlaySlideshow")
      .separator()
      .item(AppText::Grid, "photo::GridView")
      .item(AppText::OneLarge, "photo::LoupeView")
      .item(AppText::TwoSideBySide, "photo::CompareView")
      .item(AppText::AllSelected, "photo::SurveyView")
      .separator()
      .item(AppText::BeforeAfter, "photo::ToggleBefore")
      .item(AppText::Split, "photo::ToggleSplit")
      .item(AppText::SideBySide, "photo::ToggleSideBySide")
      .item(AppText::ShowLostDetail, "photo::ToggleClipping")
      .item(AppText::ActualPixels, "photo::ZoomOneToOne")
      .item(AppText::FitToWindow, "photo::FitPhoto")
      .separator()
      .item(AppText::Crop, "photo::CropTool")
      .item(AppText::Spots, "photo::SpotsTool")
      .item(AppText::Masks, "photo::MasksTool")
      .item(AppText::RedEye, "photo::RedEyeTool")
      .separator()
      .item(AppText::TogglePanels, "photo::TogglePanels")
      .item(AppText::Filmstrip, "photo::ToggleFilmstrip", std::nullopt, state.filmstrip)
      .item(AppText::KeyboardShortcuts, "photo::ShowShortcuts")
      .separator()
      .submenu(std::string(settings::shell_text(settings::ShellText::Appearance)), appearance.take());
  // The optional has three states: empty leaves out the submenu together with its separator, false
  // offers to turn AI Connect on, and true offers to turn it off.
  if (state.ai_connect_on) {
    MenuBuilder ai(state.display_name);
    ai.item(*state.ai_connect_on ? AppText::TurnOffAiConnect : AppText::TurnOnAiConnect, "shell::ToggleAiConnect")
        .item(AppText::AiConnectSettings, "shell::AiConnectSettings");
    b.separator().submenu(std::string(settings::shell_text(settings::ShellText::AiConnect)), ai.take());
  }
  // Closing the menu empties b, so the Window menu below starts without any of the View entries.
  menus.push_back(b.menu(text(AppText::View)));

  menus.push_back(b.item(AppText::Minimize, "shell::Minimize")
                      .item(AppText::Zoom, "shell::ZoomWindow")
                      .separator()
                      .menu(text(AppText::Window)));
  return menus;
}

}  // namespace shell::app
