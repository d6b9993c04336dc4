/*
 * Holds the installed AppHooks object and hands out a reference to it, or to a shared default
 * while none is installed.
 */
#include "shell/settings/window/app_hooks.h"

#include <utility>

namespace shell::settings {
namespace {

std::shared_ptr<AppHooks>& installed() {
  static std::shared_ptr<AppHooks> hooks;
  return hooks;
}

}  // namespace

void install_app_hooks(std::shared_ptr<AppHooks> hooks) { installed() = std::move(hooks); }

AppHooks& current_app_hooks() {
  static AppHooks defaults;
  return installed() ? *installed() : defaults;
}

}  // namespace shell::settings
