// A tiny shared library for the library search tests: each build answers its own number.
extern "C" __attribute__((visibility("default"))) int ferro_probe_id() { return FERRO_PROBE_ID; }
