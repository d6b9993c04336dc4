/*
 * Brings an editor to the state the panel tests start from: a package of three photos opened, the
 * first one shown in the Edit workspace. Tests can then swap in a generated preview and count
 * history rows by label.
 */
#include "photo_app/editor/panels/tests/panel_fixture.h"

#include "photo_app/editor/view_state.h"

namespace photo_app::editor::panels::testing {

void PanelTest::SetUp() {
  EditorTest::SetUp();
  host = panel_host;
  ids = add_photos(package(), 3);
  open(package());
  select({ids[0]});
  switch_workspace(*editor, Workspace::Edit);
  ASSERT_TRUE(editor->shown);
  ASSERT_EQ(editor->shown->photo_id, ids[0]);
}

void PanelTest::load_source(imaging::FloatImage image) {
  shown().preview = PreviewImage{std::make_shared<const imaging::FloatImage>(std::move(image)), 6000, 4000};
}

std::int64_t PanelTest::history_rows(const std::string& label) {
  return rows("SELECT count(*) FROM history WHERE label = '" + label + "'");
}

}  // namespace photo_app::editor::panels::testing
