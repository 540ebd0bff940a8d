#pragma once
#include <QString>

#include <cstdint>
#include <vector>

// The COM wide string: a pointer to the first UTF-16 character, with the byte length stored as a
// 32-bit integer just before it and a null character after the text. Null is the empty string.
// The allocator is exported with C linkage so that a host and a module share it.
using BSTR = char16_t*;

extern "C" {
BSTR SysAllocString(const char16_t* Text);                      // null-terminated source; null answers null
BSTR SysAllocStringLen(const char16_t* Text, std::uint32_t Length);  // Length characters; a null Text leaves them zero
void SysFreeString(BSTR Text);                                  // null is allowed
std::uint32_t SysStringLen(BSTR Text);                          // in characters
}

namespace vcl {

QString BStrToString(BSTR Text);
BSTR StringToBStr(const QString& Text);  // free with SysFreeString

// A text in the runtime's counted form: the 32-bit character count stored just before the first
// character, a null character after the text. Null is the empty string.
QString CountedToString(const char16_t* Text);

// Owns one counted text, for callers that hand such texts to a module.
class TCountedText {
public:
    explicit TCountedText(const QString& Text);
    const char16_t* Data() const { return FBuffer.data() + 2; }

private:
    std::vector<char16_t> FBuffer;  // two units of count, the characters, the null
};

}  // namespace vcl
