#pragma once
#include "platform/rtl/WideStrings.h"

// The pending text the menu host leaves for the module it launches; the module takes it once and
// blanks it. Process-wide.
extern "C" {
// A new copy of the pending text in *Text (free it with SysFreeString); null Text is ignored.
void GetParams(BSTR* Text);
// Replaces the pending text; null is the empty text.
void SetParams(const char16_t* Text);
}
