#pragma once
// The Library workspace's own texts (grid, header, status bar, sources
// sidebar, info panel, smart-album rules, compare and survey, slideshow, the
// Edit workspace's hints), in the seven languages of shell/language.h.
// Placeholders are left for shell::fill_placeholders.

#include <string>
#include <string_view>

namespace photo_app::editor::library_view {

enum class LibraryText {
  // Grid and views
  FileMissing,
  YourPhotosGoHere,
  YourPhotosGoHereText,
  NoPhotosHere,
  NoPhotosHereText,
  ImportPhotos,
  PickSecondPhoto,
  SelectSeveral,
  Selected,
  ComparedWith,
  TakeOutOfView,
  ZoomBoth,
  ZoomBothText,
  // Tile menu
  Pick,
  NotUsed,
  ClearTheFlag,
  ShowInFiles,
  // Header bar
  SearchPlaceholder,
  FilterAll,
  FilterPicked,
  FilterThreeStars,
  FilterEdited,
  FilterNotUsed,
  SwatchDetail,
  ViewGrid,
  ViewGridTip,
  ViewLoupe,
  ViewLoupeTip,
  ViewLoupeAlias,
  ViewCompare,
  ViewCompareTip,
  ViewSurvey,
  ViewSurveyTip,
  ViewSurveyAlias,
  // Status bar
  PhotoCounts,  // "Photos: {n}, selected: {selected}"
  Importing,    // "Importing {done} of {total}"
  Exporting,    // "Exporting {done} of {total}"
  PreparingPrint,
  SmallerThumbnails,
  LargerThumbnails,
  ThumbSize,  // "Size {n} px"
  KeyHint,
  // Sources sidebar
  SectionLibrary,
  AllPhotos,
  LastImport,
  Picked,
  Edited,
  ExtraVersions,
  Folders,
  FoldersEmpty,
  Albums,
  NewAlbum,
  AlbumsEmpty,
  SmartAlbums,
  NewSmartAlbum,
  Keywords,
  ImportTip,
  ShowFoldersInside,
  HideFoldersInside,
  LookForNewPhotos,
  Rename,
  DeleteAlbum,
  // Info panel
  NoPhotoSelected,
  Taken,
  Camera,
  Lens,
  Exposure,
  FrameSize,
  FileSize,
  Folder,
  Place,
  ShowOnMap,
  ShowOnMapTip,
  Months,  // "Jan,Feb,…"
  QuickFixes,
  ApplyALook,
  AppliesToSelected,
  Look,
  RemoveKeyword,
  NoKeywordsYet,
  AddKeywords,
  UsedBefore,
  TitlePlaceholder,
  CaptionPlaceholder,
  // Smart-album rules
  SmartAlbumRules,
  SmartAlbumRulesText,
  RuleStars,
  RuleAny,
  RuleFlag,
  RuleLabel,
  RuleEdited,
  RuleYes,
  RuleNo,
  RuleTaken,
  RuleLast7,
  RuleLast30,
  RuleLastYear,
  RuleKeyword,
  RuleCamera,
  RuleKeywordPlaceholder,
  RuleCameraPlaceholder,
  // Slideshow
  NoPhotosToShow,
  NoPhotosToShowText,
  BackToLibrary,
  PreviousPhoto,
  Play,
  Pause,
  NextPhoto,
  ShowTitleAndCaption,
  EachPhoto,
  // Edit workspace hints
  HintNoTool,
  HintCrop,
  HintSpots,
  HintMasks,
  HintBrush,
  HintRedEye,
  Count,
};

std::string_view library_text(LibraryText id);
std::string_view library_text(LibraryText id, int language);
std::string text_of(LibraryText id);

}  // namespace photo_app::editor::library_view
