#pragma once
#include "platform/rtl/Exceptions.h"

#include <QString>

// The message of the conversion error that f raises, or "no error".
template <typename F>
QString ConvertErrorOf(F f) {
    try {
        f();
    } catch (const vcl::EConvertError& E) {
        return E.Message();
    }
    return QStringLiteral("no error");
}
