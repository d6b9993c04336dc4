#pragma once
// The texts of the photo application's Settings pages, in the seven
// languages of shell/language.h.

#include <string_view>

namespace photo_app::settings_tabs {

enum class TabText {
  Library,
  Editing,
  CopyImported,
  CopyImportedDescription,
  Sidecars,
  SidecarsDescription,
  ConfirmRemove,
  ConfirmRemoveDescription,
  LibraryDescription,
  NoLibraryOpen,
  OpenAnotherLibrary,
  StartNewLibrary,
  BackUpNow,
  CheckLibrary,
  IndustryNames,
  IndustryNamesDescription,
  ThumbnailSize,
};

std::string_view tab_text(TabText id);
std::string_view tab_text(TabText id, int language);

}  // namespace photo_app::settings_tabs
