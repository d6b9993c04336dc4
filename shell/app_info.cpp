/*
 * Publishes one caller-owned record, which must outlive every reader, through an atomic pointer
 * whose release and acquire order shows other threads its finished fields.
 */
#include "shell/app_info.h"

#include <atomic>

#include "base/check.h"

namespace shell {
namespace {
std::atomic<const AppInfo*> g_app{nullptr};
}

void set_app(const AppInfo& info) {
  const AppInfo* empty = nullptr;
  g_app.compare_exchange_strong(empty, &info, std::memory_order_acq_rel);
}

const AppInfo& app_info() {
  const AppInfo* app = g_app.load(std::memory_order_acquire);
  base::check(app != nullptr, "shell::set_app runs before anything asks for the app");
  return *app;
}

}  // namespace shell
