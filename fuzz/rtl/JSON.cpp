#include "platform/rtl/JSON.h"

#include <cstdint>
#include <cstdlib>

// Any text parses or not without harm; what parses strictly parses the same leniently.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto strict = vcl::ParseJSONValue(text, true);
    const auto lenient = vcl::ParseJSONValue(text);
    if (strict && (!lenient || *lenient != *strict)) std::abort();
    return 0;
}
