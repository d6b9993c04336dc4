/*
 * Runs a demonstration from a sample's id to the tour card. run_show_me finds or writes the sample
 * file, hands it to the window's import_then, and returns; the rest happens in the callback. There
 * run_show_me_step moves the window to the right place and asks for the card that show_me_card
 * builds from kCards and the current language's words. The services live in one function-local
 * object that install_show_me_services replaces.
 */
#include "shell/learn/show_me.h"

#include <array>

#include "shell/language.h"
#include "shell/learn/content/words.h"

namespace shell::learn {
namespace {

// Until services are installed the functions in it are empty, which run_show_me tests before
// calling them.
ShowMeServices& installed() {
  static ShowMeServices services;
  return services;
}

struct StepCard {
  ShowMeStep step;
  std::string_view anchor;
  content::Card card;
};

// Library has no row, so show_me_card returns none for it. Albums points at the same anchor as
// Sources but has its own words.
constexpr std::array<StepCard, 10> kCards{{
    {ShowMeStep::Sources, "sources", content::Card::Sources},
    {ShowMeStep::Workspaces, "workspaces", content::Card::Workspaces},
    {ShowMeStep::Develop, "develop", content::Card::Develop},
    {ShowMeStep::Export, "export", content::Card::Export},
    {ShowMeStep::Filters, "filters", content::Card::Filters},
    {ShowMeStep::Albums, "sources", content::Card::Albums},
    {ShowMeStep::Looks, "looks", content::Card::Looks},
    {ShowMeStep::Crop, "tool: crop", content::Card::Crop},
    {ShowMeStep::Masks, "tool: masks", content::Card::Masks},
    {ShowMeStep::Spots, "tool: spots", content::Card::Spots},
}};

}  // namespace

void install_show_me_services(ShowMeServices services) { installed() = std::move(services); }

const ShowMeServices& show_me_services() { return installed(); }

void run_show_me(const ShowMe& show_me) { run_show_me(show_me, installed()); }

void run_show_me(const ShowMe& show_me, const ShowMeServices& services) {
  std::optional<SamplePhoto> sample;
  for (SamplePhoto& candidate : sample_photos())
    if (candidate.id == show_me.sample) {
      sample = std::move(candidate);
      break;
    }
  // A build without the sample pictures has nothing to put in the library.
  if (!sample || sample->file.bytes.empty()) return;
  // All three functions are checked before any is called, so an incomplete set of services writes
  // no file.
  if (!services.samples.samples_dir || !services.samples.write_sample_photo || !services.main_window) return;

  auto folder = services.samples.samples_dir();
  if (!folder) return;
  std::optional<std::filesystem::path> path;
  // A folder that cannot be listed counts as holding no copy, and the sample is then written.
  if (auto entries = sample_folder_entries(*folder))
    path = find_named_file(*entries, sample->file.name, sample->file.bytes);
  if (!path) {
    auto written = services.samples.write_sample_photo(*sample, *folder);
    if (!written) return;
    path = std::move(*written);
  }

  // The window is asked for only after the file is in place, so with no window open the sample may
  // still have been written.
  ShowMeWindow* window = services.main_window();
  if (!window) return;
  const ShowMeStep step = show_me.step;
  // The step is captured by value because the callback may run after the ShowMe reference has
  // ended.
  window->import_then(*path, [step](ShowMeWindow& done) { run_show_me_step(step, done); });
}

std::optional<TourCard> show_me_card(ShowMeStep step) {
  const content::Words& words = content::words(language_index());
  for (const StepCard& entry : kCards)
    if (entry.step == step) {
      const content::CardWords& text = words.cards[static_cast<std::size_t>(entry.card)];
      return TourCard{std::string(entry.anchor), std::string(text.title), std::string(text.body)};
    }
  return std::nullopt;
}

void run_show_me_step(ShowMeStep step, ShowMeWindow& window) {
  switch (step) {
    case ShowMeStep::Sources:
    case ShowMeStep::Workspaces:
    case ShowMeStep::Filters:
    case ShowMeStep::Library:
    case ShowMeStep::Albums: window.show_library_grid(); break;
    // import_then has already brought up the Edit workspace, so these steps need no move of their
    // own.
    case ShowMeStep::Develop:
    case ShowMeStep::Export: break;
    case ShowMeStep::Looks: window.show_looks_tab(); break;
    case ShowMeStep::Crop: window.set_tool(EditTool::Crop); break;
    case ShowMeStep::Masks: window.set_tool(EditTool::Masks); break;
    case ShowMeStep::Spots: window.set_tool(EditTool::Spots); break;
  }
  // The card comes after the move, so that its anchor belongs to the view now shown.
  if (auto card = show_me_card(step)) window.show_tour_card(std::move(*card));
}

}  // namespace shell::learn
