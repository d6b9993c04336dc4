#pragma once
// The model manager's texts in the seven languages of shell/language.h.
// Placeholders are left for the caller to fill.

#include <string_view>

namespace shell::ml {

enum class MlText {
  Ready,           // "{name} is ready."
  DownloadFailed,  // "The download did not finish: {reason}"
  ArrivedDamaged,
  DamagedNotice,
  PromptDetail,  // "{size}, once. …"
  Download,
  Cancel,
  TranslationPromptTitle,  // "Download the {from} → {to} translation model?"
  PeoplePromptTitle,
  SubjectPromptTitle,
  AssistantPromptTitle,
  SpeechBasePromptTitle,
  SpeechSmallPromptTitle,
  SpeechBestPromptTitle,
  RuntimePromptTitle,
  Downloading,  // "Downloading {n}%"
};

std::string_view ml_text(MlText id);
std::string_view ml_text(MlText id, int language);

}  // namespace shell::ml
