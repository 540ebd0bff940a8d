#pragma once
#include <cstdint>

// The suite's error display: a dialog of its own for an error a program did not expect.
extern "C" {
// Window is the caller's window id, Kind one letter ("R" resources, "D" database, "C" conversion,
// "X" other, "G" without an error object); ClassName and Message describe the error. Null texts
// are empty.
void PGnMostrarError(std::intptr_t Window, const char16_t* Title, const char16_t* Kind, std::int32_t Reserved,
                     const char16_t* ClassName, const char16_t* Message);
}
