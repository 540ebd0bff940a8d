#pragma once
#include <cstdint>

namespace vcl {
class TDCOMConnection;
}

// The suite's printing of notes: the notes the caller's query finds are written, one block each,
// to a PDF file "Notas-<form>-<time>.pdf" in the folder of VELKOR_PRINT_DIR (the user's documents
// folder when unset).
extern "C" {
// Query is the caller's notes query; its parameters are filled from the other texts by name:
// FOR_NOTA the form, USU_NOTA the user, CAM_NOTA the field, CON_CAMP its value (all upper case),
// TIP_ALER "G"; other parameters stay null. Null texts are empty. A failed query or file raises
// the platform's exception to the caller.
void PImprimirNota(std::intptr_t Window, vcl::TDCOMConnection* Connection, const char16_t* User,
                   const char16_t* Form, const char16_t* Field, const char16_t* Value, const char16_t* Alias,
                   const char16_t* Query);
}
