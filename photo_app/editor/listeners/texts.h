#pragma once
// The texts of the main window's menus, tips, keyboard shortcuts sheet and
// task guides, in the seven languages of shell/language.h.

#include <string>
#include <string_view>

namespace photo_app::editor::listeners {

enum class ListenerText {
  // The grid tile's menu
  RemoveFromThisAlbum,
  EditThePhoto,
  Pick,
  NotUsed,
  ClearFlag,
  FiveStars,
  FourStars,
  ThreeStars,
  NoStars,
  MakeAnotherVersion,
  AddToAlbum,
  ShowInFolder,
  RemoveFromLibrary,
  // Folder and album rows' menus
  LookForNewPhotos,
  Rename,
  DeleteAlbum,
  // Sort orders
  NewestFirst,
  OldestFirst,
  FileName,
  LastEdited,
  Stars,
  ColourLabel,
  // Tips
  LabelFilterDetail,
  ZoomBoth,
  ZoomBothDetail,
  TakeOutOfView,
  ShowFoldersInside,
  HideFoldersInside,
  RemoveKeyword,
  ImportTip,
  RemoveFringes,
  RemoveFringesDetail,
  RemoveFringesTerm,
  // Colour-mixer bands
  Reds,
  Oranges,
  Yellows,
  Greens,
  Aquas,
  Blues,
  Purples,
  Magentas,
  // The keyboard shortcuts sheet
  KeyboardShortcuts,
  KeysStars,
  KeysLabels,
  KeysFlags,
  KeysViews,
  KeysEdit,
  KeysTools,
  KeysCompare,
  KeysClipping,
  KeysZoom,
  KeysBlackWhite,
  KeysPhotos,
  KeysPanels,
  KeysCopyPaste,
  KeysExport,
  Close,
  Cancel,
  // The export sheet's saved settings
  PresetsFull,  // "{n}"
  // Steps of the start screen's task guides
  StepImportFolder,
  StepRate,
  StepKeyword,
  StepAlbum,
  StepOpen,
  StepAuto,
  StepLook,
  StepCompare,
  StepExport,
  StepBrighten,
  StepStraighten,
  StepCrop,
  StepBlackWhite,
  StepCropFourByFive,
  StepExportInstagram,
  StepPick,
  StepCompareTwo,
  Count,
};

std::string_view listener_text(ListenerText id, int language);
// In the current language.
std::string_view listener_text(ListenerText id);
std::string text_of(ListenerText id);

}  // namespace photo_app::editor::listeners
