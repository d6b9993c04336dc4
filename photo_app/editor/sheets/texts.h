#pragma once
// The visible texts of the import, export and print sheets and of their
// jobs' messages, in the seven languages of shell/language.h.

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/placeholders.h"

namespace photo_app::editor::sheets {

enum class SheetText {
  // Import
  ImportTitle,
  PhotosFound,  // "{n}"
  LeaveWhereTheyAre,
  CopyIntoFolder,
  LeaveNote,
  CopyNote,
  Folder,
  NoFolderChosen,
  Choose,
  Cancel,
  LibraryNotOpened,  // "{error}"
  NoNewPhotos,
  NothingToImport,
  OnlyRawFiles,
  SampleAlbum,
  ChoosePhotosOrFolders,
  // Export
  ExportOne,
  ExportMany,  // "{n}"
  FileType,
  Quality,
  ColoursFor,
  AnyScreen,
  WideColour,
  Size,
  FullSize,
  Web2048,
  Social1080,
  Print4096,
  OwnSize,
  LongSide,
  LongSideHint,
  SharpenFor,
  NothingExtra,
  Screens,
  Paper,
  FileNames,
  AsTheyAre,
  NameAndNumber,
  DateTaken,
  Name,
  SuchAsHoliday,
  AddToName,
  SuchAsEdited,
  Include,
  CameraDatePlace,
  KeywordsTitleStars,
  Watermark,
  SuchAsYourName,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  Middle,
  TextSize,
  Opacity,
  ExportNote,
  PresetFullSizeJpeg,
  PresetForTheWeb,
  PresetForInstagram,
  PresetForPrinting,
  PresetName,
  SavePreset,
  ExportedSome,  // "{n}", "{total}"
  Exported,      // "{n}"
  ShowFolder,
  NoPhotoSelected,
  // Print
  PrintTitle,
  PrintSummary,  // "{photos}", "{pages}"
  PaperLabel,
  Letter,
  PhotosPerPage,
  Margin,
  FillPlaces,
  NameUnder,
  PrintHint,
  PrintCutDown,  // "{photos}", "{selected}"
  SaveAsPdf,
  PrintButton,
  PrintNotPrepared,
  PrintUnreadable,  // "{n}"
  PdfSaved,
  PagesInViewer,
  PdfFileName,
};

enum class SheetPlural {
  RawSkipped,     // "{n} camera raw files skipped."
  Imported,       // "{n} photos imported."
  AlreadyThere,   // "{n} were already in the library."
  CouldNotRead,   // "{n} could not be read."
};

std::string_view sheet_text(SheetText id, int language);
std::string_view sheet_text(SheetText id);  // the current language

shell::PluralForms sheet_plural(SheetPlural id, int language);
// The plural form for n in the current language, "{n}" filled; counts above
// 4294967295 are written as 4294967295.
std::string sheet_count(SheetPlural id, std::uint64_t n);
std::string sheet_count(SheetPlural id, std::uint64_t n, int language);

}  // namespace photo_app::editor::sheets
