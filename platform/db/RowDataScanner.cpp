/*
 * Finds the ROWDATA element in a packet's text and supplies the less frequent steps of reading its
 * rows. Locate works with offsets and changes nothing; its Span then starts a scanner, whose
 * NextRow and Attributes take turns and call Close at the end tag and Decode for values that can't
 * be used as they stand. The scanning loops rely on the flag table, where NUL is Special but
 * neither blank nor name character, so they stop at the end of the buffer. Decode overwrites that
 * buffer, and the bytes it keeps in FDecoded go back through Restore.
 */
#include "platform/db/RowDataScanner.h"

#include <array>
#include <cstring>

namespace vcl {

namespace {

// The flags come in as arguments because the class keeps them private. One byte can hold several:
// a tab gets Special and Space, 4 + 8 = 12. Bytes from 0x80 up count as letters, so UTF-8 names
// pass without being decoded.
constexpr std::array<unsigned char, 256> KindTable(unsigned char Double, unsigned char Single, unsigned char Special,
                                                   unsigned char Space, unsigned char Start, unsigned char Name) {
    std::array<unsigned char, 256> t{};
    t['"'] = Double;
    t['\''] = Single;
    for (const unsigned char c : {'&', '<', '\t', '\n', '\r', '\0'}) t[c] |= Special;
    for (const unsigned char c : {' ', '\t', '\n', '\r'}) t[c] |= Space;
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        if (letter) t[c] |= Start | Name;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') t[c] |= Name;
    }
    return t;
}

// Whether the text at P begins with S; stops at the first difference, so never reads past a NUL.
bool StartsWith(const char* p, std::string_view s) {
    for (const char c : s)
        if (*p++ != c) return false;
    return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Answers s.size() when blanks run to the end, so callers compare with the size before they index.
size_t SpaceEnd(std::string_view s, size_t at) {
    while (at < s.size() && IsSpace(s[at])) ++at;
    return at;
}

// An XML declaration without an encoding, or with UTF-8.
bool Utf8Declaration(std::string_view xml) {
    const std::string_view declaration = xml.substr(0, xml.find("?>"));
    const size_t encoding = declaration.find("encoding");
    if (encoding == std::string_view::npos) return true;
    size_t at = SpaceEnd(declaration, encoding + 8);
    if (at == declaration.size() || declaration[at] != '=') return false;
    at = SpaceEnd(declaration, at + 1);
    if (at == declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return false;
    const std::string_view name = declaration.substr(at + 1, 5);
    // The size test must come first: with fewer than five characters left, at + 6 could lie past
    // the end and substr would throw. Requiring the same quote right after the fifth character
    // rules out longer names.
    if (name.size() != 5 || declaration.substr(at + 6, 1) != declaration.substr(at, 1)) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if ((name[i] >= 'A' && name[i] <= 'Z' ? name[i] + 32 : name[i]) != "utf-8"[i]) return false;
    return true;
}

// U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
char* PutUtf8(char32_t Code, char* Out) {
    if (Code < 0x80) {
        *Out++ = char(Code);
    } else if (Code < 0x800) {
        *Out++ = char(0xC0 | (Code >> 6));
        *Out++ = char(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        *Out++ = char(0xE0 | (Code >> 12));
        *Out++ = char(0x80 | ((Code >> 6) & 0x3F));
        *Out++ = char(0x80 | (Code & 0x3F));
    } else {
        *Out++ = char(0xF0 | (Code >> 18));
        *Out++ = char(0x80 | ((Code >> 12) & 0x3F));
        *Out++ = char(0x80 | ((Code >> 6) & 0x3F));
        *Out++ = char(0x80 | (Code & 0x3F));
    }
    return Out;
}

int DigitValue(char c, bool Hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (Hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
    return -1;
}

// Decodes the reference at Ref ('&') into Out; answers where the text after it starts. Output never
// outgrows the reference, so decoding in place is safe.
const char* Reference(const char* Ref, const char* End, char*& Out) {
    const std::string_view rest(Ref + 1, size_t(End - Ref - 1));
    // The semicolon is part of each name, so an unterminated "&lt" finds no match.
    static constexpr std::pair<std::string_view, char> named[] = {
        {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
    for (const auto& [name, c] : named)
        if (rest.starts_with(name)) {
            *Out++ = c;
            return Ref + 1 + name.size();
        }
    if (!rest.starts_with('#')) throw TRowDataScanner::Unhandled();
    const bool hex = rest.size() > 1 && rest[1] == 'x';
    size_t at = hex ? 2 : 1;
    const size_t first = at;
    char32_t code = 0;
    for (; at < rest.size() && rest[at] != ';'; ++at) {
        const int digit = DigitValue(rest[at], hex);
        // Eight digits keep code within 32 bits, even for FFFFFFFF; a ninth is refused before it
        // can overflow.
        if (digit < 0 || at - first == 8) throw TRowDataScanner::Unhandled();
        code = code * (hex ? 16 : 10) + char32_t(digit);
    }
    if (at == rest.size() || at == first || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        throw TRowDataScanner::Unhandled();
    Out = PutUtf8(code, Out);
    // Skips '&', the characters before ';' and the ';' itself: for "&#65;" at is 3, so the answer
    // is Ref + 5.
    return Ref + 1 + at + 1;
}

}  // namespace

const std::array<unsigned char, 256> TRowDataScanner::Kinds =
    KindTable(DoubleQuote, SingleQuote, Special, Space, NameStart, NameChar);

std::optional<TRowDataScanner::Span> TRowDataScanner::Locate(std::string_view Xml) {
    const size_t start = Xml.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // A zero after '<' is how UTF-16 little-endian text begins, which the byte searches below
    // can't read.
    if (Xml.size() < start + 2 || Xml[start] != '<' || Xml[start + 1] == 0) return std::nullopt;
    if (Xml.substr(start).starts_with("<?xml") && !Utf8Declaration(Xml.substr(start))) return std::nullopt;
    Span span;
    span.Begin = Xml.find("<ROWDATA", start);
    if (span.Begin == std::string_view::npos) return std::nullopt;
    const size_t close = SpaceEnd(Xml, span.Begin + 8);
    if (Xml.substr(close).starts_with("/>")) {
        span.Content = span.End = close + 2;
        return span;
    }
    // Attributes, or a longer tag name such as ROWDATAX, leave some other character here.
    if (close == Xml.size() || Xml[close] != '>') return std::nullopt;
    span.Content = close + 1;
    // Every row, and anything else before the end tag, starts with '<'.
    for (size_t lt = Xml.find('<', span.Content); lt != std::string_view::npos; lt = Xml.find('<', lt + 1)) {
        if (Xml.substr(lt).starts_with("</ROWDATA")) {
            const size_t end = SpaceEnd(Xml, lt + 9);
            if (end == Xml.size() || Xml[end] != '>') return std::nullopt;
            span.End = end + 1;
            return span;
        }
        // Each '<' counts, so a row with its own end tag counts twice and Rows is an upper bound.
        ++span.Rows;
    }
    return std::nullopt;
}

// Requires the element to end exactly where Locate ended it and leaves FAt on FEnd, so a further
// NextRow answers false at once.
void TRowDataScanner::Close() {
    if (!StartsWith(FAt, "</ROWDATA")) throw Unhandled();
    FAt += 9;
    SkipSpace();
    if (*FAt != '>' || FAt + 1 != FEnd) throw Unhandled();
    ++FAt;
}

std::string_view TRowDataScanner::Decode(char* Value, char Quote) {
    char* end = Value;
    // The closing quote is found first, so a missing quote or a raw '<' raises before any byte of
    // this value is saved or changed.
    for (; *end != Quote; ++end)
        if (*end == 0 || *end == '<') throw Unhandled();
    // Saved before the first write: if Reference raises halfway, Restore can still undo the part
    // already decoded.
    FDecoded.emplace_back(Value, std::string(Value, end));
    char* out = Value;
    for (const char* in = Value; in != end;) {
        // A referenced line feed such as "&#10;" survives, as Reference writes it straight to out;
        // literal tabs and line ends become blanks. "A&amp;B\r\nC" shrinks from ten bytes to the
        // five of "A&B C".
        if (*in == '&') {
            in = Reference(in, end, out);
        } else if (*in == '\r') {  // a line end, "\r\n" included, reads as one blank
            *out++ = ' ';
            in += in + 1 != end && in[1] == '\n' ? 2 : 1;
        } else {
            *out++ = *in == '\t' || *in == '\n' ? ' ' : *in;
            ++in;
        }
    }
    FAt = end;
    return {Value, size_t(out - Value)};
}

// Views that Decode returned point into this buffer and show raw text again afterwards, so use or
// copy them first.
void TRowDataScanner::Restore() {
    for (const auto& [at, bytes] : FDecoded) std::memcpy(at, bytes.data(), bytes.size());
    FDecoded.clear();
}

}  // namespace vcl
