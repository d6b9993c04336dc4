/*
 * Turns model ids and byte counts into localised text, and keeps the graphics-card choice in two
 * places: an atomic for this run and settings.json for later ones. Readers ask the atomic first,
 * so a choice holds until the program ends even when its file could not be written. A change goes
 * to the atomic, then the file, then the windows, which therefore redraw with the new value.
 */
#include "shell/settings/models.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <system_error>

#include "json/reader.h"
#include "json/utf8.h"
#include "shell/data_dir.h"
#include "shell/json_file.h"
#include "shell/language.h"
#include "shell/placeholders.h"
#include "shell/redraw.h"
#include "shell/settings/change.h"
#include "shell/settings/texts.h"
#include "shell/write_fully.h"

namespace shell::settings {
namespace {

// -1 while no choice was made in this run.
std::atomic<int> g_gpu_choice{-1};

// Holds text keys rather than strings, so that model_title looks the words up in the language
// current at each call.
struct KnownModel {
  std::string_view id;
  ModelText title;
  ModelText description;
};

constexpr KnownModel kKnownModels[] = {
    {"people", ModelText::PeopleTitle, ModelText::PeopleDescription},
    {"subject", ModelText::SubjectTitle, ModelText::SubjectDescription},
    {"assistant", ModelText::AssistantTitle, ModelText::AssistantDescription},
    {"speech-base", ModelText::SpeechBaseTitle, ModelText::SpeechBaseDescription},
    {"speech-small", ModelText::SpeechSmallTitle, ModelText::SpeechSmallDescription},
    {"speech-best", ModelText::SpeechBestTitle, ModelText::SpeechBestDescription},
};

}  // namespace

std::string format_download_size(std::uint64_t bytes, int language) {
  // The limit applies before rounding: 999,999,999 bytes still read as 1000 MB, and one byte more
  // gives 1.0 GB.
  if (bytes <= 999'999'999) {
    const double megabytes = std::max(1.0, std::round(static_cast<double>(bytes) / 1e6));
    const std::string n = std::to_string(static_cast<std::uint64_t>(megabytes));
    return fill_placeholders(model_text(ModelText::Megabytes, language), {{"n", n}});
  }
  // to_chars rounds from the exact binary value, ties to even.
  char digits[32];
  // 1,250,000,000 bytes are exactly 1.25, a tie, and give 1.2, shown as 1,2 outside English. The
  // largest 64-bit count has eleven digits before the point here, so the buffer is ample.
  auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, static_cast<double>(bytes) / 1e9, std::chars_format::fixed, 1);
  std::string n(digits, error == std::errc() ? end : digits);
  if (language != 0) std::replace(n.begin(), n.end(), '.', ',');
  return fill_placeholders(model_text(ModelText::Gigabytes, language), {{"n", n}});
}

std::string format_download_size(std::uint64_t bytes) { return format_download_size(bytes, language_index()); }

std::optional<std::string> translation_model_title(std::string_view id, std::string_view title_template) {
  constexpr std::string_view kPrefix = "translate-";
  if (!id.starts_with(kPrefix)) return std::nullopt;
  const std::string_view codes = id.substr(kPrefix.size());
  // The first dash after the prefix splits the codes: translate-en-de gives en and de. Further
  // dashes stay in the second code.
  const std::size_t dash = codes.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  return fill_placeholders(title_template, {{"from", language_label(codes.substr(0, dash))},
                                            {"to", language_label(codes.substr(dash + 1))}});
}

ModelTitle model_title(std::string_view id) {
  if (auto title = translation_model_title(id, model_text(ModelText::TranslationTitle)))
    return {std::move(*title), std::string(model_text(ModelText::TranslationDescription))};
  for (const KnownModel& model : kKnownModels)
    if (model.id == id) return {std::string(model_text(model.title)), std::string(model_text(model.description))};
  // Every id that is neither a translation model nor in the table gets the runtime's texts, so a
  // new model needs its own row above.
  return {std::string(model_text(ModelText::RuntimeTitle)), std::string(model_text(ModelText::RuntimeDescription))};
}

std::optional<bool> gpu_choice_of_this_run() {
  // Relaxed order is enough because no other data is published through this number.
  const int choice = g_gpu_choice.load(std::memory_order_relaxed);
  if (choice < 0) return std::nullopt;
  return choice != 0;
}

bool gpu_setting_in(const std::optional<std::filesystem::path>& models_folder) {
  if (!models_folder) return true;
  auto text = read_text_file(*models_folder / "settings.json");
  if (!text || !json::utf8_valid(*text)) return true;
  auto value = json::parse(*text);
  if (!value) return true;
  const json::Value* gpu = value->find("gpu");
  if (gpu == nullptr) return true;
  // A gpu member of another type counts as no setting, which means on.
  return gpu->as_bool().value_or(true);
}

bool gpu_enabled(const std::optional<std::filesystem::path>& models_folder) {
  if (auto choice = gpu_choice_of_this_run()) return *choice;
  return gpu_setting_in(models_folder);
}

bool gpu_enabled() { return gpu_enabled(models_dir()); }

void set_gpu_enabled(bool on, const std::optional<std::filesystem::path>& models_folder) {
  // Stored first, so that gpu_enabled already answers with the new choice when the redraws below
  // are asked for.
  g_gpu_choice.store(on ? 1 : 0, std::memory_order_relaxed);
  if (models_folder) {
    std::error_code ignored;
    std::filesystem::create_directories(*models_folder, ignored);
    const std::filesystem::path file = *models_folder / "settings.json";
    // Truncation matters because the two texts differ in length: without it, writing the true form
    // over the false one would leave a stray last character. When the file cannot be opened, the
    // choice lasts for this run only.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) {
      (void)write_fully(fd, on ? R"({"gpu":true})" : R"({"gpu":false})");
      ::close(fd);
    }
  }
  if (const auto& redraw = preference_effects().redraw_windows) redraw();
  redraw_every_window();
}

void set_gpu_enabled(bool on) { set_gpu_enabled(on, models_dir()); }

}  // namespace shell::settings
