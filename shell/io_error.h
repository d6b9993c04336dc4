#pragma once
// A failed file-system call: the system's error number (0 when the failure is
// ours, not the system's) and its text.

#include <string>
#include <system_error>

namespace shell {

struct IoError {
  int code = 0;
  std::string message;

  static IoError from_errno(int code) { return {code, std::error_code(code, std::generic_category()).message()}; }
};

}  // namespace shell
