#pragma once
// The Editor's own texts (step labels, undo and removal notes, opening
// messages), in the seven languages of shell/language.h. Placeholders are
// left for shell::fill_placeholders.

#include <string_view>

namespace photo_app::editor {

enum class EditorText {
  Stars,  // "Stars: {n}"
  Picked,
  MarkedNotUsed,
  FlagCleared,
  ColourLabel,
  Title,
  Caption,
  Keywords,
  TurnRight,
  TurnLeft,
  Mirror,
  BackToOriginal,
  Auto,
  Straightened,
  Levelled,
  Crop,
  Undone,  // "Undone: {step}"
  Redone,  // "Redone: {step}"
  PhotoRemoved,
  PhotosRemoved,  // "Photos taken out of the library: {n}"
  RemovedNote,    // "{what}. The files are still on your computer."
  Undo,
  Version,          // "Version {n}"
  Kept,             // "Kept: {name}"
  SidecarFailures,  // "{n}"
  DamagedRestored,
  DamagedEmpty,
  TooNew,
  CouldNotOpen,  // "{error}"
  SaveFailed,    // "{error}"
  UndoFailed,    // "{error}"
  RedoFailed,    // "{error}"
  RemoveFailed,  // "{error}"
  NothingToImport,
  OnlyRawFiles,
  PrintFileFailed,  // "{error}"
  ChipAll,
  ChipPicked,
  ChipThreeStars,
  ChipEdited,
  ChipNotUsed,
};

std::string_view editor_text(EditorText id);
std::string_view editor_text(EditorText id, int language);

}  // namespace photo_app::editor
