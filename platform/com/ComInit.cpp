/*
 * Counts COM initialisations separately for every thread and raises CO_E_NOTINITIALIZED for a
 * thread without one.
 */
#include "platform/com/ComInit.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace vcl {

namespace {

thread_local int InitCount = 0;

// On Linux the main thread's id equals the process id.
bool IsMainThread() { return ::syscall(SYS_gettid) == ::getpid(); }

}  // namespace

HRESULT CoInitialize(void*) { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void*, int) { return InitCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
    // An unmatched call leaves the count at zero.
    if (InitCount > 0) --InitCount;
}

bool CoInitialized() { return InitCount > 0 || IsMainThread(); }

void CheckCoInitialized() {
    if (!CoInitialized()) OleCheck(CO_E_NOTINITIALIZED);
}

}  // namespace vcl
