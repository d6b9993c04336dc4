#pragma once
// The texts AI Connect shows in the window (the approval dialog and the
// Settings page), in the seven languages of shell/language.h. The answers
// the assistant reads stay in English.

#include <string_view>

namespace shell::ai {

enum class AiText {
  ApprovalTitle,  // "{client} wants to do this"
  ApprovalDocument,  // "Document: {name}"
  ApprovalMore,  // "and {count} more"
  ApprovalUndo,
  Deny,
  AllowSession,
  AllowOnce,
  PageIntro,  // {app}
  CouldNotStart,  // {app}
  StateOff,
  StateWaiting,
  StateConnected,  // "Connected: {clients}"
  SwitchTitle,
  SwitchDescription,  // {app}
  AllowedNote,
  AskEveryTime,
  AssistantsTitle,
  AssistantsDescription,  // {app}
  TemporaryPlace,  // {app}
  NotFound,
  NotSetUp,
  IsSetUp,
  OtherFolder,  // {app}
  Unreadable,
  SetUp,
  Update,
  Remove,
  OtherAssistants,
  OtherAssistantsDescription,
  CopySettings,
  Copied,
  SetUpDone,  // {assistant}
  RemoveDone,  // {assistant}
  SetUpFailed,  // {assistant}
  ClaudeDesktop,
  Codex,
};

std::string_view ai_text(AiText id);
std::string_view ai_text(AiText id, int language);

}  // namespace shell::ai
