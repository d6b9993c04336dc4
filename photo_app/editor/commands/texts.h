#pragma once
// The commands' own texts (step labels, prompts, status messages, the start
// tasks), in the seven languages of shell/language.h. Placeholders are left
// for shell::fill_placeholders.

#include <string>
#include <string_view>

namespace photo_app::editor::commands {

enum class CommandText {
  // Step labels
  ColourOrBlackWhite,
  LookName,        // "Look: {name}"
  ColourMixer,
  ToneCurve,
  ColourGrading,
  RemoveFringes,
  BrightenShadows,
  BackTo,          // "Back to: {step}"
  VersionName,     // "Version: {name}"
  MatchedEdits,
  PastedEdits,
  PreviousEdits,
  Mask,
  MaskDuplicated,
  MaskDeleted,
  SpotChanged,
  SpotDeleted,
  SpotsCleared,
  RedEyesFixedStep,
  MaskAdded,
  // Quick fixes, as their buttons say
  QuickAuto,
  QuickBrighter,
  QuickDarker,
  QuickWarmer,
  QuickCooler,
  QuickContrast,
  QuickBlackWhite,
  // Status messages
  CopyVersionMade,
  SidecarsWritten,   // "XMP files written: {n}"
  SelectTwoFirst,
  EditsCopied,
  EditsGiven,        // "Edits given to other photos: {n}"
  LookSaved,         // "Look saved: {name}"
  CopyFirst,
  EditsPasted,
  NoRedEyes,
  RedEyesFixed,      // "Red eyes fixed: {n}"
  AddedToAlbum,      // "Added to “{name}”: {n}"
  NotAddedToAlbum,   // "The photos could not be added to “{name}”: {error}"
  NoPhotosThere,
  OnlyRawThere,
  NoLibraryOpen,
  BackedUp,
  GoodOrder,
  // The removal prompt
  RemovePrompt,      // "Take photos out of the library: {n}?"
  RemoveDetail,
  RemoveButton,
  Cancel,
  // Sheets
  NameOfLook,
  AlbumPlaceholder,
  SmartAlbumPlaceholder,
  // The document kind
  PhotoEditing,
  TaskImportTitle,
  TaskImportText,
  TaskPopTitle,
  TaskPopText,
  TaskDarkTitle,
  TaskDarkText,
  TaskStraightenTitle,
  TaskStraightenText,
  TaskBlackWhiteTitle,
  TaskBlackWhiteText,
  TaskInstagramTitle,
  TaskInstagramText,
  TaskBestTitle,
  TaskBestText,
  // The export sheet
  NoPhotoSelected,
  Count,
};

std::string_view command_text(CommandText id);
std::string_view command_text(CommandText id, int language);
std::string text_of(CommandText id);

}  // namespace photo_app::editor::commands
