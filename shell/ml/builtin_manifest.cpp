#include "shell/ml/builtin_manifest.h"

#include "shell/scramble.h"

namespace shell::ml {
namespace {

// The text of models/manifest.toml with the build's download address in it,
// scrambled at compile time so the plain text is not in the binary.
constexpr auto kScrambledManifest = [] {
  constexpr char text[] =
#include "shell/ml/builtin_manifest.inc"
      ;
  return shell::scramble(0x9e3779b97f4a7c15ULL, text);
}();

}  // namespace

std::string restore_builtin_manifest() { return kScrambledManifest.reveal(); }

}  // namespace shell::ml
