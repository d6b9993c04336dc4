#pragma once
// adjust: seventeen develop settings and the black-and-white switch of
// photos, by amounts added to what the photos have ("add", the default) or
// to given values ("set"), as one undo step "Light and colour changes (AI)".

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "photo_app/ai/frame.h"
#include "photo_app/settings/settings.h"

namespace photo_app::ai {

enum class AdjustMode : std::uint8_t { add, set };

inline constexpr std::size_t kAdjustSettings = 17;

// The settings adjust reaches, in their fixed order: the argument's name and
// its base range (±5 stops of exposure, ±150 of sharpening, ±100 for the
// others); mode add accepts twice the base range.
struct AdjustSetting {
  std::string_view name;
  float base;
};
extern const std::array<AdjustSetting, kAdjustSettings> kAdjustSettingList;

struct AdjustChange {
  AdjustMode mode = AdjustMode::add;
  std::array<std::optional<float>, kAdjustSettings> values{};  // in the order of kAdjustSettingList
  std::optional<bool> black_white;
};

// The (temperature, tint) a change of either starts from for a white-balance
// choice: the preset's pair, or the stored one for auto and custom.
std::pair<float, float> white_balance_start(const settings::Settings& settings);

// The change applied to one photo's settings (not yet brought into range).
void apply_adjust_change(const AdjustChange& change, settings::Settings& settings);

ToolCallOutcome adjust(editor::Editor& editor, const DispatchState& state, AdjustArgs args);

}  // namespace photo_app::ai
