#pragma once
// The texts of the Edit workspace's left panel, tool options, masks panel and
// toolbar, in the seven languages of shell/language.h. Placeholders are left
// for shell::fill_placeholders.

#include <string>
#include <string_view>

namespace photo_app::editor::panels {

enum class PanelText {
  // Left panel
  Looks,
  History,
  Versions,
  LooksHint,
  Strength,
  StrengthTip,
  MyLooks,
  SaveAsLook,
  Delete,
  NoSavedLooks,
  HistoryHint,
  AsItWasTaken,
  ClearTheList,
  NoVersionsTitle,
  NoVersionsText,
  KeepThisVersion,
  VersionsHint,
  // Masks panel
  MasksTitle,
  MasksHint,
  Gradient,
  Circle,
  Brush,
  SubjectTip,
  PeopleTip,
  NoRecognitionTip,
  NoMasks,
  WhatMaskChanges,
  ShowTheArea,
  EverythingElse,
  Duplicate,
  MaskFeatherTip,
  Paint,
  Erase,
  BrushSize,
  Amount,
  AmountTip,
  ShowOrHide,
  Sharpness,
  SharpnessTip,
  // Crop options
  CropTitle,
  CropHint,
  Shape,
  Free,
  AsTaken,
  Straighten,
  Angle,
  StraightenTip,
  ResetCrop,
  // Spot and red-eye options
  SpotsTitle,
  SpotsHint,
  RedEyesTitle,
  RedEyesHint,
  BlendIn,
  CopyExactly,
  FindRedEyes,
  FindRedEyesTip,
  SpotSize,
  SpotsFixed,  // "Spots fixed: {n}"
  DeleteThisSpot,
  RemoveAll,
  // Toolbar
  BeforeAfter,
  BeforeAfterTip,
  Split,
  SplitTip,
  SideBySide,
  SideBySideTip,
  Crop,
  CropTip,
  Spots,
  SpotsTip,
  SpotHealing,
  Masks,
  MasksTip,
  LocalAdjustments,
  RedEye,
  RedEyeTip,
  ActualPixelsOrFit,
  Count,
};

std::string_view panel_text(PanelText id);
std::string_view panel_text(PanelText id, int language);
inline std::string panel_string(PanelText id) { return std::string(panel_text(id)); }

}  // namespace photo_app::editor::panels
