#include "suite/libs/VMaParams/VMaParams.h"

#include <QString>

namespace {
QString Pending;  // touched on the UI thread only
}

extern "C" {

void GetParams(BSTR* Text) {
    if (Text)
        *Text = vcl::StringToBStr(Pending);
}

void SetParams(const char16_t* Text) { Pending = Text ? QString::fromUtf16(Text) : QString(); }

}  // extern "C"
