#pragma once
#include "platform/rtl/Exceptions.h"

#include <QString>

// "Class: message" of the platform exception that Call raises; empty when it raises none.
template <class F>
QString ErrorText(F Call) {
    try {
        Call();
    } catch (const vcl::Exception& E) {
        return E.ClassName() + QStringLiteral(": ") + E.Message();
    }
    return {};
}
