#pragma once
// The main window's own texts (title area, choosers, prompts, the window's
// status messages and the colour-label chips), in the seven languages of
// shell/language.h. Placeholders are left for shell::fill_placeholders.

#include <string_view>

namespace photo_app::editor::window {

enum class WindowText {
  Home,
  UndoStep,  // "Undo {step}"
  Undo,
  RedoStep,  // "Redo {step}"
  Redo,
  Library,
  LibraryDetail,
  Edit,
  EditDetail,
  Map,
  MapDetail,
  Slideshow,
  SlideshowDetail,
  Simple,
  Advanced,
  ModeDetail,
  Help,
  Export,
  ExportDetail,
  ClientConnected,  // "{client} connected"
  ClientWorking,    // "{client} is working"
  AiConnectOn,
  AiChipTip,
  ChoosePhotos,
  StartNewLibrary,
  OpenAnotherLibrary,
  Choose,
  PrintFailed,  // "{error}"
  Printing,
  AnyLabel,
  NoColour,
  Red,
  Yellow,
  Green,
  Blue,
  Purple,
};

std::string_view window_text(WindowText id);
std::string_view window_text(WindowText id, int language);

}  // namespace photo_app::editor::window
