#pragma once
// The shell's own texts for the Settings window and the update check, and the
// texts of the downloadable models, in the seven languages of
// shell/language.h. Placeholders are left for the caller to fill.

#include <string_view>

namespace shell::settings {

enum class ShellText {
  Settings,
  General,
  Appearance,
  About,
  AiConnect,
  Ok,
  UpToDateTitle,   // "{app} is up to date"
  UpToDateDetail,  // "Version {version} is the newest one."
  CheckFailedTitle,
  CheckFailedDetail,
  NoUpdateSource,
  UpdateAvailable,  // "Version {version} is available."
  // The General page
  Language,
  LanguageDescription,
  SameAsSystem,  // "Same as system ({language})"
  WhenAppStarts,
  ShowStartScreen,
  OpenLastDocument,
  RecentDocuments,
  RecentDocumentsDescription,
  DontKeep,
  Clear,
  StartIn,
  StartInDescription,
  Simple,
  Advanced,
  ShowGuides,
  ReplayWelcome,
  ReplayWelcomeDescription,
  ShowTour,
  // The Appearance page
  ColourScheme,
  System,
  Light,
  Dark,
  ReduceMotion,
  ReduceMotionDescription,
  // The About page
  VersionLine,  // "Version {version}"
  Support,
  WriteToUs,
  CheckAutomatically,
  CheckAutomaticallyDescription,
  Checking,
  CheckNow,
  LogFiles,
  LogFilesDescription,
  OpenFolder,
  Acknowledgements,
};

enum class ModelText {
  OnDeviceModels,
  Megabytes,         // "{n} MB"
  Gigabytes,         // "{n} GB"
  TranslationTitle,  // "Translation {from} → {to}"
  TranslationDescription,
  PeopleTitle,
  PeopleDescription,
  SubjectTitle,
  SubjectDescription,
  AssistantTitle,
  AssistantDescription,
  SpeechBaseTitle,
  SpeechBaseDescription,
  SpeechSmallTitle,
  SpeechSmallDescription,
  SpeechBestTitle,
  SpeechBestDescription,
  RuntimeTitle,
  RuntimeDescription,
  // The Models page and the acknowledgements
  Downloaded,     // "Downloaded, {size}"
  NotDownloaded,  // "Not downloaded, {size}"
  NotAvailable,
  Delete,
  UseGraphicsCard,
  UseGraphicsCardDescription,
  TranslationModels,
  ProjectLicence,  // "{project}, {licence} licence"
};

// The text in the current language, or in the given one (0 to 6; any other
// index gives English).
std::string_view shell_text(ShellText id);
std::string_view shell_text(ShellText id, int language);
std::string_view model_text(ModelText id);
std::string_view model_text(ModelText id, int language);

}  // namespace shell::settings
