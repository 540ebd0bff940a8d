// A module library whose start-up always fails: the load answers no window.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) std::intptr_t VMaLoadDllW(const char16_t*, const char16_t*, const char16_t*,
                                                                  const char16_t*, const char16_t*, const char16_t*,
                                                                  const char16_t*, const char16_t*, const char16_t*) {
    return 0;
}
__attribute__((visibility("default"))) void VMaUnLoadDll() {}
__attribute__((visibility("default"))) void CambiarTamanoW(const char16_t*, const char16_t*) {}
}
