#pragma once
#include <QString>

#include <cstdint>

namespace vcl {

using HMODULE = std::uintptr_t;

// Loads "X.dll" (or "X.bpl", or a bare "X") as libX.so: the one the process holds already, else the first
// found in the folders of VELKOR_LIB_PATH (colon-separated), then in the folder of the shared object that
// made the call (the executable's for a call from the executable), then by the system's own search. File
// names are matched without regard to letter case. A name that ends in ".so" (or holds ".so.") or has a
// folder is loaded as given (a Windows path is mapped). Answers 0 when nothing loads.
HMODULE LoadLibrary(const QString& FileName);
void* GetProcAddress(HMODULE Module, const char* ProcName);  // nullptr when missing
bool FreeLibrary(HMODULE Module);
// Keeps the shared object holding Address mapped until the process ends, whatever FreeLibrary does.
void KeepLibraryLoaded(const void* Address);
// The full path of the loaded file; of the executable for 0.
QString GetModuleFileName(HMODULE Module);

}  // namespace vcl
