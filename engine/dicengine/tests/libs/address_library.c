/* Small address libraries for the engine's loading tests: every function the engine looks up, less the one
   named by LEAVE_OUT (GetCityType or GetPrefFromAdr). They find nothing. */
#include <stdint.h>

int IsOpenDic(void) { return 0; }
long OpenDic(void) { return 1; }
void CloseDic(void) {}
long ExtractAddressLongestMatch(const uint16_t* text, void* record) {
    (void)text, (void)record;
    return 0;
}
int SearchAddress(const uint16_t* text) {
    (void)text;
    return 0;
}
int EnumSearchAddress(void* callback, long a, long b) {
    (void)callback, (void)a, (void)b;
    return 0;
}
#ifndef LEAVE_OUT_GetPrefFromAdr
long GetPrefFromAdr(const uint16_t* text, uint16_t* out) {
    (void)text, (void)out;
    return 0;
}
#endif
#ifndef LEAVE_OUT_GetCityType
long GetCityType(const uint16_t* text) {
    (void)text;
    return -1;
}
#endif
