// Default options of the sanitizers for the programs of the sanitizer build.
// Options given in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still apply
// on top of these.

extern "C" {

// Leaks are errors; the toolkit's one-time allocations that live until the
// process ends are listed in the suppressions file.
const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:"
           "check_initialization_order=1:print_suppressions=0";
}

const char* __lsan_default_options()
{
    return "suppressions=" KRANOLIT_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

}
