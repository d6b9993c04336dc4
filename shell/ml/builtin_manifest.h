#pragma once
// The built-in models manifest, kept scrambled in the program.

#include <string>

namespace shell::ml {

// The manifest text as the build wrote it, with its download address.
std::string restore_builtin_manifest();

}  // namespace shell::ml
