/*
 * Splits each fuzz input into a double and a format text and runs the float, currency and
 * strict-format converters on them, ignoring the results.
 */
#include "platform/rtl/Formats.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace vcl;

// The first eight bytes are the number, the rest the format.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    double value = 0;
    if (Size >= sizeof value) {
        std::memcpy(&value, Data, sizeof value);
        Data += sizeof value;
        Size -= sizeof value;
    }
    const QString format = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    (void)FormatFloat(format, value);
    // NaN, infinities and magnitudes from 9e14 up stay out of the conversion to Currency's scaled
    // 64-bit integer.
    if (std::isfinite(value) && std::fabs(value) < 9e14)
        (void)FormatCurr(format, Currency::FromDouble(value));
    (void)FloatToStrF(value, static_cast<TFloatFormat>(Size % 5), static_cast<int>(Size % 17), static_cast<int>(Size % 20));
    return 0;
}
