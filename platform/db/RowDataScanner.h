#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vcl {

// Reads the ROW elements of a data packet's ROWDATA straight from the packet's bytes (UTF-8, with a
// NUL after the last byte, as a QByteArray keeps them). It takes the common form only: ROW elements
// closed by "/>", whitespace between them, attributes in either quote with the predefined and the
// character references. On anything else it raises Unhandled, and the reader parses the whole
// document instead, so the result is always the parser's. Values with references are decoded in
// place; Restore puts the bytes back.
class TRowDataScanner {
public:
    struct Unhandled {};

    // Offsets of the first ROWDATA element in a document: its '<', its content, and its end (after
    // the '>'), with Rows at least its number of rows; Content == End when it is "<ROWDATA/>".
    struct Span {
        size_t Begin = 0;
        size_t Content = 0;
        size_t End = 0;
        size_t Rows = 0;
    };
    // None when the document is not one the scanner takes (another encoding, ROWDATA missing or
    // with attributes); the Span is still to be checked against the parse of the rest.
    static std::optional<Span> Locate(std::string_view Xml);

    TRowDataScanner(char* Data, const Span& Where) : FAt(Data + Where.Content), FEnd(Data + Where.End) {}

    // Moves to the next ROW; false at the end of ROWDATA.
    bool NextRow() {
        if (FAt == FEnd) return false;
        SkipSpace();
        if (FAt[0] == '<' && FAt[1] == 'R' && FAt[2] == 'O' && FAt[3] == 'W' && EndsTagName(FAt[4])) {
            FAt += 4;
            return true;
        }
        Close();
        return false;
    }

    // Hands Take each attribute of the row, its name and its value.
    template <class F>
    void Attributes(F&& Take) {
        std::string_view name, value;
        while (NextAttribute(name, value)) Take(name, value);
    }

    void Restore();

private:
    enum : unsigned char { DoubleQuote = 1, SingleQuote = 2, Special = 4, Space = 8, NameStart = 16, NameChar = 32 };
    static const std::array<unsigned char, 256> Kinds;
    static unsigned char Kind(char c) { return Kinds[static_cast<unsigned char>(c)]; }
    static bool EndsTagName(char c) { return (Kind(c) & Space) || c == '/' || c == '>'; }

    void SkipSpace() {
        while (Kind(*FAt) & Space) ++FAt;
    }

    // Inlined into the row loop, as it runs once per cell.
    [[gnu::always_inline]] bool NextAttribute(std::string_view& Name, std::string_view& Value) {
        SkipSpace();
        if (!(Kind(*FAt) & NameStart)) {
            EndRow();
            return false;
        }
        const char* name = FAt;
        while (Kind(*++FAt) & NameChar) {}
        Name = {name, size_t(FAt - name)};
        SkipSpace();
        if (*FAt != '=') throw Unhandled();
        ++FAt;
        SkipSpace();
        const unsigned char quote = *FAt == '"' ? DoubleQuote : *FAt == '\'' ? SingleQuote : 0;
        if (!quote) throw Unhandled();
        char* value = ++FAt;
        while (!(Kind(*FAt) & (quote | Special))) ++FAt;
        if (!(Kind(*FAt) & quote)) {
            Value = Decode(value, value[-1]);
        } else {
            Value = {value, size_t(FAt - value)};
        }
        ++FAt;
        if (!(Kind(*FAt) & Space) && *FAt != '/') throw Unhandled();
        return true;
    }

    void EndRow() {
        if (FAt[0] != '/' || FAt[1] != '>') throw Unhandled();
        FAt += 2;
    }

    void Close();
    // Decodes the value from Value to its closing Quote in place; FAt ends on the quote.
    std::string_view Decode(char* Value, char Quote);

    char* FAt;
    const char* FEnd;
    std::vector<std::pair<char*, std::string>> FDecoded;  // where values were decoded, and their bytes
};

}  // namespace vcl
