#pragma once
// The window application's own texts (menu bar, About dialog, the import
// folder chooser, the settings pages it adds), in the seven languages of
// shell/language.h. Placeholders are left for the caller to fill.

#include <cstdint>
#include <string>
#include <string_view>

namespace shell::app {

enum class AppText {
  // Application menu
  About,  // "About {app}"
  SettingsItem,
  CheckForUpdates,
  ContactSupport,
  Hide,  // "Hide {app}"
  ShowAll,
  Quit,  // "Quit {app}"
  // File
  File,
  ImportPhotos,
  NewLibrary,
  OpenLibrary,
  Export,
  ExportAgain,
  Print,
  ShowInFiles,
  SyncFolder,
  WriteSidecars,
  RemoveFromLibrary,
  // Edit
  Edit,
  SelectAll,
  SelectNone,
  // Photo
  Photo,
  EditThePhoto,
  Auto,
  AutoWhiteBalance,
  BlackWhite,
  Reset,
  TurnLeft,
  TurnRight,
  Mirror,
  CopyEdits,
  PasteEdits,
  PastePrevious,
  MatchSelected,
  Stars,
  NoStars,
  ColourLabel,
  Pick,
  NotUsed,
  ClearFlag,
  VirtualCopy,
  KeepVersion,
  SaveLook,
  // Library
  NewAlbum,
  NewSmartAlbum,
  AddToAlbum,
  RemoveFromAlbum,
  // View
  View,
  PlaySlideshow,
  Grid,
  OneLarge,
  TwoSideBySide,
  AllSelected,
  BeforeAfter,
  Split,
  SideBySide,
  ShowLostDetail,
  ActualPixels,
  FitToWindow,
  Crop,
  Spots,
  Masks,
  RedEye,
  TogglePanels,
  Filmstrip,
  KeyboardShortcuts,
  System,
  Light,
  Dark,
  TurnOffAiConnect,
  TurnOnAiConnect,
  AiConnectSettings,
  // Window
  Window,
  Minimize,
  Zoom,
  // Elsewhere
  Version,  // "Version {version}"
};

std::string_view app_text(AppText id);
std::string_view app_text(AppText id, int language);

// "No stars" for 0, else the star count in words of the language ("3 stars").
std::string stars_text(std::uint8_t stars);

}  // namespace shell::app
