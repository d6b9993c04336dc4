// Linked into every executable of a sanitizer build: leaks in system libraries
// are suppressed from the file kept beside this one, and undefined behaviour
// prints where it happened. Settings in ASAN_OPTIONS/LSAN_OPTIONS/UBSAN_OPTIONS
// still win.

extern "C" {
const char* __lsan_default_options() { return "suppressions=" LF_LSAN_SUPPRESSIONS; }
const char* __ubsan_default_options() { return "print_stacktrace=1"; }
}
