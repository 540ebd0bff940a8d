/*
 * Holds a module library open and calls it through three entry points. The constructor looks them
 * all up, so the later calls need no check for a missing one. FLoaded records whether the module
 * still has to be unloaded, which must come before the library is freed because the unload code
 * lives in it.
 */
#include "suite/host/ModuleLibrary.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WideStrings.h"

#include <utility>

using namespace Qt::StringLiterals;

template <class F>
F TModuleLibrary::Entry(const char* Name) const {
    void* address = vcl::GetProcAddress(FHandle, Name);
    if (!address)
        throw vcl::Exception(u"The module library has no entry point "_s + QString::fromLatin1(Name));
    // Nothing checks the signature here: F has to match the exported function exactly.
    return reinterpret_cast<F>(address);
}

TModuleLibrary::TModuleLibrary(const QString& FileName) : FHandle(vcl::LoadLibrary(FileName)) {
    if (!FHandle)
        throw vcl::Exception(u"The module library does not load: "_s + FileName);
    try {
        FLoad = Entry<TLoad>("VMaLoadDllW");
        FUnload = Entry<TUnload>("VMaUnLoadDll");
        FResize = Entry<TResize>("CambiarTamanoW");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // released here.
        vcl::FreeLibrary(FHandle);
        throw;
    }
}

TModuleLibrary::~TModuleLibrary() {
    Unload();
    vcl::FreeLibrary(FHandle);
}

std::intptr_t TModuleLibrary::Load(const std::array<QString, 9>& Sesion) {
    // The pointers lead into the strings of Sesion, which the caller keeps alive for the length of
    // the call.
    const auto p = [&Sesion](int i) { return reinterpret_cast<const char16_t*>(Sesion[i].utf16()); };
    FLoaded = true;  // a failed load may leave objects behind: unload all the same
    return FLoad(p(0), p(1), p(2), p(3), p(4), p(5), p(6), p(7), p(8));
}

void TModuleLibrary::Resize(int Alto, int Ancho) {
    if (!FLoaded)
        return;
    // Sizes travel as text, height first: 600 high and 800 wide become "600" and "800". Both
    // locals must outlive the call.
    const vcl::TCountedText alto(vcl::IntToStr(Alto)), ancho(vcl::IntToStr(Ancho));
    FResize(alto.Data(), ancho.Data());
}

void TModuleLibrary::Unload() {
    // The flag is cleared before the call, so a second Unload, or the one in the destructor, does
    // nothing.
    if (std::exchange(FLoaded, false))
        FUnload();
}
