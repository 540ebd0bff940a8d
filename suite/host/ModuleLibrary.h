#pragma once
#include "platform/rtl/Libraries.h"

#include <QString>

#include <array>
#include <cstdint>

// A module library as the host sees it: its entry points, checked when it is loaded.
class TModuleLibrary {
public:
    // Raises vcl::Exception when the file does not load or lacks an entry point.
    explicit TModuleLibrary(const QString& FileName);
    ~TModuleLibrary();  // unloads the module if loaded, then the library
    TModuleLibrary(const TModuleLibrary&) = delete;
    TModuleLibrary& operator=(const TModuleLibrary&) = delete;

    // The main form's window id; 0 when the module could not start.
    std::intptr_t Load(const std::array<QString, 9>& Sesion);
    void Resize(int Alto, int Ancho);
    void Unload();
    bool Loaded() const { return FLoaded; }

private:
    using TLoad = std::intptr_t (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                    const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                    const char16_t*);
    using TUnload = void (*)();
    using TResize = void (*)(const char16_t*, const char16_t*);

    template <class F>
    F Entry(const char* Name) const;

    vcl::HMODULE FHandle = 0;
    TLoad FLoad = nullptr;
    TUnload FUnload = nullptr;
    TResize FResize = nullptr;
    bool FLoaded = false;
};
