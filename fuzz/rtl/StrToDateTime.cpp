#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace vcl;

// Reads the input as a date-time and uses it as a format; whatever reads must read back
// from its own text to the same date and second.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    TDateTime value = 0.5;
    if (TryStrToDateTime(text, value)) {
        TDateTime again = 0;
        if (!TryStrToDateTime(DateTimeToStr(value), again) || DateOf(again) != DateOf(value)
            || std::fabs(TimeOf(again) - TimeOf(value)) >= 1.0 / 86400)
            std::abort();
    }
    (void)FormatDateTime(text, value);
    return 0;
}
