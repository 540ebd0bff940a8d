#pragma once
#include "platform/com/ComObj.h"

namespace vcl {

inline constexpr int COINIT_MULTITHREADED = 0x0;
inline constexpr int COINIT_APARTMENTTHREADED = 0x2;

// COM initialisation of the calling thread, counted: the first call answers S_OK, the next ones
// S_FALSE, and each needs its CoUninitialize. The main thread counts as initialised, as the
// application's start does it there; every other thread that connects must call CoInitialize.
HRESULT CoInitialize(void* Reserved = nullptr);
HRESULT CoInitializeEx(void* Reserved, int CoInit);
void CoUninitialize();
bool CoInitialized();

// Raises the system's error when the calling thread has not initialised COM.
void CheckCoInitialized();

}  // namespace vcl
