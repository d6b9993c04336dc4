#include "photo_app/editor/panels/look_previews.h"

#include <atomic>
#include <exception>
#include <memory>
#include <optional>

#include "base/siphash.h"
#include "photo_app/editor/commands/window_tasks.h"
#include "photo_app/editor/update.h"
#include "photo_app/previews/renders.h"
#include "photo_app/settings/settings_json.h"
#include "shell/log.h"

namespace photo_app::editor::panels {
namespace {

// Batches are numbered across all records, so a record shown again never
// takes an earlier record's batch for its own.
std::atomic<std::uint64_t> batch_numbers{0};

// One batch's answer, posted to the main thread when the last holder lets it
// go: the pictures when the render delivered them, else the end of the
// batch, so a render that throws or never runs cannot leave the loading
// mark on for good.
struct BatchAnswer {
  QPointer<Editor> editor;
  commands::LookPreviewKey key;
  std::uint64_t batch = 0;
  std::optional<commands::LookPreviews> pictures;

  BatchAnswer(QPointer<Editor> e, commands::LookPreviewKey k, std::uint64_t b) : editor(std::move(e)), key(k), batch(b) {}
  BatchAnswer(const BatchAnswer&) = delete;
  BatchAnswer& operator=(const BatchAnswer&) = delete;
  ~BatchAnswer() {
    post_to_editor(std::move(editor), [key = key, batch = batch, pictures = std::move(pictures)](Editor& e) mutable {
      if (pictures)
        commands::look_previews_loaded(e, key, std::move(*pictures), batch);
      else
        commands::look_previews_ended(e, batch);
    });
  }
};

commands::LookPreviews render_batch(const develop::SourceImage& source, const settings::Settings& base) {
  commands::LookPreviews out;
  for (auto& [id, picture] : previews::look_previews(source, base))
    out.emplace_back(id, std::make_shared<const canvas::RgbaImage>(
                             canvas::RgbaImage{std::move(picture.bgra), picture.width, picture.height}));
  return out;
}

}  // namespace

std::uint64_t look_settings_hash(const settings::Settings& base) {
  const std::string text = settings::settings_to_json(base);
  base::SipHasher13 hasher;
  hasher.write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  hasher.write_byte(0xff);
  return hasher.finish();
}

const settings::Settings& look_preview_base(const Editor& editor) {
  const ShownPhoto& shown = *editor.shown;
  if (editor.applied_look && editor.applied_look->photo_id == shown.photo_id) return editor.applied_look->before;
  return shown.settings;
}

void refresh_look_previews(Editor& editor) {
  if (!editor.shown || !editor.shown->preview || !editor.shown->preview->image) return;
  ShownPhoto& shown = *editor.shown;
  if (shown.look_previews_loading) return;
  const settings::Settings& base = look_preview_base(editor);
  const std::uint64_t hash = look_settings_hash(base);
  if (shown.look_previews_key == std::pair{shown.photo_id, hash}) return;

  const std::uint64_t batch = ++batch_numbers;
  shown.look_previews_loading = true;
  shown.look_previews_batch = batch;
  auto answer = std::make_shared<BatchAnswer>(QPointer<Editor>(&editor), commands::LookPreviewKey{shown.photo_id, hash},
                                              batch);
  const develop::SourceImage source{shown.preview->image, shown.preview->full_width, shown.preview->full_height};
  editor.host().run_in_background([answer = std::move(answer), source, base = base]() mutable {
    try {
      answer->pictures = render_batch(source, base);
    } catch (const std::exception& error) {
      shell::log::error("photo_app::editor::panels", std::string("look previews failed: ") + error.what());
    } catch (...) {
      shell::log::error("photo_app::editor::panels", "look previews failed");
    }
    // The answer goes with the work's last copy.
    answer.reset();
  });
}

}  // namespace photo_app::editor::panels
