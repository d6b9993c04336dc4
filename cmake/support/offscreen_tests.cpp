// Linked into every test executable: Qt code under test draws offscreen unless
// the caller chose a platform, so tests never need a display.
#include <cstdlib>

namespace {
const bool offscreen_by_default = [] { return ::setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();
}
