#include "shell/language.h"

#include <atomic>

namespace shell {
namespace {
std::atomic<int> g_language{0};
}

int language_index() { return g_language.load(std::memory_order_relaxed); }

void set_language_index(int index) {
  if (index >= 0 && index < kLanguageCount) g_language.store(index, std::memory_order_relaxed);
}

}  // namespace shell
