#pragma once
// The start screen's texts in the seven languages of shell/language.h.
// Placeholders are left for the caller to fill.

#include <string_view>

namespace shell::home {

enum class HomeText {
  Home,
  Templates,
  Samples,
  Learn,
  Version,  // "Version {version}"
  Greeting,
  GreetingCaption,  // "{app}"
  SearchTasksTemplatesFiles,
  SearchTasksFiles,
  StartWithATask,
  SeeAll,
  ShowFewer,
  New,
  Custom,
  AnySize,
  Recent,
  Tools,
  TemplatesTitle,
  TemplatesSubtitle,
  SamplesTitle,
  SamplesSubtitle,
  LearnTitle,  // "Learn {app}"
  LearnSubtitle,
  SearchTheGuides,
  NoTemplates,
  OpensAShortGuide,
  YourFiles,
  NothingFound,
  NothingFoundHint,
  OpenFile,  // "Open..."
  NoRecentFiles,
  NoRecentFilesHint,  // "{keys}"
  Clear,
  Today,      // "Today, {time}"
  Yesterday,  // "Yesterday, {time}"
  DayMonth,   // "{day} {month}"
  DayMonthYear,
  Months,  // "Jan,Feb,…"
  Open,
  ShowInFolder,
  RemoveFromList,
  CannotOpen,
  WelcomeTitle,  // "Welcome to {app}"
  WelcomeSubtitle,
  Skip,
  HowToStart,
  NewLevelTitle,  // "I am new to {craft}"
  NewLevelText,
  ProLevelTitle,
  ProLevelText,
  Language,
  SameAsSystem,  // "Same as system ({language})"
  System,
  Light,
  Dark,
  Start,
  TourTasksTitle,
  TourTasksBody,
  TourNewTitle,
  TourNewBody,
  TourRecentTitle,
  TourRecentBody,
  TourSearchTitle,
  TourSearchBody,
};

std::string_view home_text(HomeText id);
std::string_view home_text(HomeText id, int language);

}  // namespace shell::home
