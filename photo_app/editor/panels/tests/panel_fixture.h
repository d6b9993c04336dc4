#pragma once
// The panels' test ground: a real library of three photos opened on an Editor
// with a fake clock, the first photo shown in the Edit workspace, and a
// decoded source put in place of the photo view's load.

#include <memory>

#include "photo_app/editor/panels/edit_commands_host.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::editor::panels::testing {

using namespace editor::testing;

// The recording host that also runs the Edit workspace's operations the
// commands ask of their host, as the window application's host does.
class PanelHost : public RecordingHost, public EditCommandsHost {};

class PanelTest : public EditorTest {
 protected:
  void SetUp() override;

  // The shown photo's loaded source (its full size is the catalog's 6000 × 4000).
  void load_source(imaging::FloatImage image);
  ShownPhoto& shown() { return *editor->shown; }
  settings::Settings stored(std::int64_t id) { return meta(id).settings; }
  settings::Settings stored() { return stored(ids[0]); }
  std::size_t steps() { return lib().undo.size(); }
  std::int64_t history_rows(const std::string& label);
  void later(std::chrono::milliseconds span) { clock.advance(span); }

  std::vector<std::int64_t> ids;
  std::shared_ptr<PanelHost> panel_host = std::make_shared<PanelHost>();
};

}  // namespace photo_app::editor::panels::testing
