/* A tiny library loaded by the platform tests; two builds differ only in the variant they report. */
const char* platformTestVariant(void) { return TESTLIB_VARIANT; }
int platformTestAdd(int a, int b) { return a + b; }
