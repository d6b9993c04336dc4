#pragma once
// The one application object of a test process, made by whichever test needs
// it first, in a temporary home.

#include <QApplication>

#include "shell/tests/support.h"

namespace shell::app::testing {

inline void application() {
  static shell::testing::TempHome home;
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "shell_app_tests";
  static char* argv[] = {name, nullptr};
  // Left to the end of the process: Qt Test's pointing device must not
  // outlive it at exit.
  new QApplication(argc, argv);
}

}  // namespace shell::app::testing
