#pragma once
#include "platform/rtl/WideStrings.h"

#include <QString>

#include <cstdint>

class TFrmNmRDesp;

// The main form the size exports act on: FrmNmRDesp from the load to the unload.
extern TFrmNmRDesp* FrmPrincipal;

// Reduces the host's preset filter to the first of its tokens that begins with "AND" (in any
// letter case), or to the empty text; the tokens stay in gLstFiltro.
QString ExtraerFiltro(QString S);

// The module's entry points. Nothing is thrown across them: an error is shown through the
// application object and the call answers its neutral result.
extern "C" {
// The nine session parameters (the first is ignored); answers the main form's window id, 0 on failure.
std::intptr_t VMaLoadDll(BSTR P1, BSTR P2, BSTR P3, BSTR P4, BSTR P5, BSTR P6, BSTR P7, BSTR P8, BSTR P9);
std::intptr_t VMaLoadDllW(const char16_t* P1, const char16_t* P2, const char16_t* P3, const char16_t* P4,
                          const char16_t* P5, const char16_t* P6, const char16_t* P7, const char16_t* P8,
                          const char16_t* P9);
void VMaUnLoadDll();

// New wide strings: the caller frees them with SysFreeString.
BSTR getServerGuidNet();
BSTR getServerNameNet();
BSTR getServerPublicT();
// The module's own constant texts, also stored in *Text; never freed by the caller.
const char16_t* getServerGuidNetW(const char16_t** Text);
const char16_t* getServerNameNetW(const char16_t** Text);
const char16_t* getServerPublicTW(const char16_t** Text);

void CambiarAltura(std::int32_t Alto);
void CambiarTamano(std::int32_t Alto, std::int32_t Ancho);
// Counted texts holding decimal integers.
void CambiarTamanoW(const char16_t* Alto, const char16_t* Ancho);
}
