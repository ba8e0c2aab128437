// Linked into every program of the sanitizer build: the sanitizers' settings that must hold also where a test
// starts a program with an environment of its own (without ASAN_OPTIONS or LSAN_OPTIONS).
//
// intercept_tls_get_addr=0: LeakSanitizer's interception of __tls_get_addr crashes some runs at exit (while it
// walks the threads' dynamic TLS) and would hide real leak reports behind the crash.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:intercept_tls_get_addr=0"; }
extern "C" const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// MeCab's tokenizer does not free what it allocated when a dictionary fails to open (a damaged sys.dic, a cut
// compiled user dictionary): the checks that such a dictionary is refused and named would report MeCab's leak as
// theirs. Only that allocation (and what hangs from it) is left out of the reports.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:MeCab::Tokenizer<mecab_node_t, mecab_path_t>::open\n";
}
