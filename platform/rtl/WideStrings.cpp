/*
 * Handles length-prefixed UTF-16 text in two layouts and converts each to and from QString. A BSTR
 * is a malloc block whose prefix counts bytes, while the counted form's prefix counts characters,
 * so the two must not be mixed. Both are passed as a pointer just past the 32-bit prefix, which
 * ReadPrefix reads by stepping back.
 */
#include "platform/rtl/WideStrings.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t PrefixBytes = sizeof(std::uint32_t);

std::uint32_t ReadPrefix(const char16_t* Text) {
    std::uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(Text) - PrefixBytes, PrefixBytes);
    return value;
}

}  // namespace

extern "C" {

BSTR SysAllocStringLen(const char16_t* Text, std::uint32_t Length) {
    // The largest Length let through, 2147483644, makes 4294967288 bytes of text and 4294967294
    // with prefix and terminator, so the sizes still fit 32 bits.
    if (Length > (std::numeric_limits<std::uint32_t>::max() - PrefixBytes) / 2 - 1)
        return nullptr;
    const std::uint32_t bytes = Length * 2;
    char* block = static_cast<char*>(std::malloc(PrefixBytes + bytes + sizeof(char16_t)));
    if (!block)
        return nullptr;
    std::memcpy(block, &bytes, PrefixBytes);
    auto* text = reinterpret_cast<char16_t*>(block + PrefixBytes);
    if (Text)
        std::memcpy(text, Text, bytes);
    else
        std::memset(text, 0, bytes);
    text[Length] = u'\0';
    return text;
}

BSTR SysAllocString(const char16_t* Text) {
    if (!Text)
        return nullptr;
    return SysAllocStringLen(Text, std::uint32_t(std::char_traits<char16_t>::length(Text)));
}

void SysFreeString(BSTR Text) {
    if (Text)
        std::free(reinterpret_cast<char*>(Text) - PrefixBytes);
}

std::uint32_t SysStringLen(BSTR Text) { return Text ? ReadPrefix(Text) / 2 : 0; }

}  // extern "C"

namespace vcl {

QString BStrToString(BSTR Text) { return Text ? QString::fromUtf16(Text, qsizetype(SysStringLen(Text))) : QString(); }

BSTR StringToBStr(const QString& Text) {
    return SysAllocStringLen(reinterpret_cast<const char16_t*>(Text.utf16()), std::uint32_t(Text.size()));
}

QString CountedToString(const char16_t* Text) {
    return Text ? QString::fromUtf16(Text, qsizetype(ReadPrefix(Text))) : QString();
}

// Three extra units hold the count and the null: "abc" takes 6 units, with its text starting at
// unit 2.
TCountedText::TCountedText(const QString& Text) : FBuffer(std::size_t(Text.size()) + 3, u'\0') {
    const auto count = std::uint32_t(Text.size());
    std::memcpy(FBuffer.data(), &count, PrefixBytes);
    std::memcpy(FBuffer.data() + 2, Text.utf16(), std::size_t(Text.size()) * 2);
}

}  // namespace vcl
