// Linked into every executable of a sanitizer build: reports in system
// libraries are suppressed from the files kept beside this one, and undefined
// behaviour prints where it happened. Settings in ASAN_OPTIONS/LSAN_OPTIONS/
// UBSAN_OPTIONS/TSAN_OPTIONS still win.

extern "C" {
#ifdef LF_TSAN_SUPPRESSIONS
// A race report makes the process exit with 66 at its end, so its test fails.
const char* __tsan_default_options() {
  return "suppressions=" LF_TSAN_SUPPRESSIONS " exitcode=66 second_deadlock_stack=1 history_size=4";
}
#else
const char* __lsan_default_options() { return "suppressions=" LF_LSAN_SUPPRESSIONS; }
const char* __ubsan_default_options() { return "print_stacktrace=1"; }
#endif
}
