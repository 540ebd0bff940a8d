/*
 * Turns the text of a form resource into a tree of objects, properties and values, and writes such
 * a tree back as text. Reading is a recursive descent: Next() lexes one token into FToken, and
 * each Parse function below the root starts on its first token and returns with FToken just past
 * its last. Errors leave as EFormResourceError with the line of the current token and the
 * component being read. The formatter walks the same tree and writes nesting, strings and numbers
 * in the notation the parser reads.
 */
#include "platform/vcl/FormResource.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vcl {

EFormResourceError::EFormResourceError(const QString& Resource, int Line, const QString& Component,
                                       const QString& Message)
    : Exception(u"Error reading %1, line %2%3: %4"_s.arg(Resource)
                    .arg(Line)
                    .arg(Component.isEmpty() ? QString() : u", component "_s + Component)
                    .arg(Message)),
      FLine(Line) {}

TResourceValue TResourceValue::FromInteger(qint64 Value) {
    TResourceValue v;
    v.Kind = vkInteger;
    v.Integer = Value;
    return v;
}

TResourceValue TResourceValue::FromFloat(double Value) {
    TResourceValue v;
    v.Kind = vkFloat;
    v.Float = Value;
    return v;
}

TResourceValue TResourceValue::FromString(const QString& Value) {
    TResourceValue v;
    v.Kind = vkString;
    v.Text = Value;
    return v;
}

TResourceValue TResourceValue::FromIdent(const QString& Value) {
    TResourceValue v;
    v.Kind = vkIdent;
    v.Text = Value;
    return v;
}

TResourceValue TResourceValue::FromSet(const QStringList& Value) {
    TResourceValue v;
    v.Kind = vkSet;
    v.Set = Value;
    return v;
}

TResourceValue TResourceValue::FromBinary(const QByteArray& Value) {
    TResourceValue v;
    v.Kind = vkBinary;
    v.Binary = Value;
    return v;
}

// Indexed by Kind, so the texts must stay in the order of TKind, and a new kind needs its text at
// the same place.
QString TResourceValue::KindName() const {
    static const char* const names[] = {"an integer", "a number", "a string", "an identifier",
                                        "a set",      "a list",   "a collection", "binary data"};
    return QString::fromLatin1(names[Kind]);
}

bool operator==(const TResourceValue& a, const TResourceValue& b) {
    if (a.Kind != b.Kind)
        return false;
    switch (a.Kind) {
    case TResourceValue::vkInteger: return a.Integer == b.Integer;
    // Two NaN values count as equal here, although == on doubles says otherwise, so a tree that
    // holds one equals its copy.
    case TResourceValue::vkFloat: return a.Float == b.Float || (std::isnan(a.Float) && std::isnan(b.Float));
    case TResourceValue::vkString:
    case TResourceValue::vkIdent: return a.Text == b.Text;
    case TResourceValue::vkSet: return a.Set == b.Set;
    case TResourceValue::vkList: return a.List == b.List;
    case TResourceValue::vkCollection: return a.Items == b.Items;
    case TResourceValue::vkBinary: return a.Binary == b.Binary;
    }
    return false;
}

bool operator==(const TResourceProperty& a, const TResourceProperty& b) {
    return a.Name == b.Name && a.Value == b.Value;
}

bool operator==(const TResourceObject& a, const TResourceObject& b) {
    return a.Kind == b.Kind && a.Name == b.Name && a.ClassName == b.ClassName
           && a.Properties == b.Properties && a.Children == b.Children;
}

namespace {

// Limits recursion, so deeply nested text ends in an error and not in a full stack. The root has
// depth 0 and values continue from the depth of their object: below an object at depth 100 they
// may go 28 levels deeper.
constexpr int MaxDepth = 128;

// Kind tells which field holds the content. A default token is tkEnd, which Next() relies on at
// the end of the text.
struct TToken {
    enum TKind { tkEnd, tkIdent, tkInteger, tkFloat, tkString, tkBinary, tkSymbol };
    TKind Kind = tkEnd;
    int Line = 1;
    QString Text;  // identifier, string, or the symbol
    qint64 Integer = 0;
    double Float = 0;
    QByteArray Binary;
};

bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Keeps one token of lookahead in FToken, first loaded by the constructor. FText is a reference,
// so the text must outlive the parser.
class TParser {
public:
    TParser(const QString& Text, const QString& Resource) : FText(Text), FResource(Resource) { Next(); }

    TResourceObject ParseRoot() {
        TResourceObject root = ParseObject(0);
        if (FToken.Kind != TToken::tkEnd)
            Fail(u"text after the final end"_s);
        return root;
    }

private:
    // Next() sets FToken.Line before lexing, so an error inside a token is reported on the line
    // where that token starts; for binary data that is the line of the opening brace.
    [[noreturn]] void Fail(const QString& Message) const {
        throw EFormResourceError(FResource, FToken.Line, FComponent, Message);
    }

    // Past the end this gives a null character, which is no letter, digit or quote, so loops that
    // test the character stop there.
    QChar Peek(qsizetype Ahead = 0) const {
        return FPos + Ahead < FText.size() ? FText.at(FPos + Ahead) : QChar();
    }

    // The line count rises here and nowhere else. That works because binary data is the one token
    // that may span lines, and LexBinary() skips its blanks through this function.
    void SkipBlanks() {
        while (FPos < FText.size()) {
            const QChar c = FText.at(FPos);
            if (c == u'\n')
                ++FLine;
            else if (!c.isSpace())
                break;
            ++FPos;
        }
    }

    void Next() {
        SkipBlanks();
        FToken = TToken{};
        FToken.Line = FLine;
        if (FPos >= FText.size())
            return;
        // A sign starts a number when a digit follows directly; otherwise it is a symbol, which
        // ParseValue() needs for the + between string pieces.
        const QChar c = FText.at(FPos);
        if (IsIdentStart(c))
            LexIdent();
        else if (c.isDigit() || c == u'$' || ((c == u'-' || c == u'+') && Peek(1).isDigit()))
            LexNumber();
        else if (c == u'\'' || c == u'#')
            LexString();
        else if (c == u'{')
            LexBinary();
        else {
            FToken.Kind = TToken::tkSymbol;
            FToken.Text = c;
            ++FPos;
        }
    }

    void LexIdent() {
        const qsizetype start = FPos;
        // A dot joins the name when a letter or underscore follows, so Font.Name is one token,
        // while Font.9 stops after Font.
        for (;;) {
            while (IsIdentChar(Peek()))
                ++FPos;
            if (Peek() == u'.' && IsIdentStart(Peek(1)))
                ++FPos;
            else
                break;
        }
        FToken.Kind = TToken::tkIdent;
        FToken.Text = FText.mid(start, FPos - start);
    }

    void LexNumber() {
        if (Peek() == u'$') {
            // Hexadecimal is read as a signed 64-bit number: $FF gives 255, while a lone $ or a
            // value above $7FFFFFFFFFFFFFFF fails.
            const qsizetype start = ++FPos;
            while (isxdigit(Peek().toLatin1()) && Peek().unicode() < 128)
                ++FPos;
            bool ok = false;
            FToken.Integer = FText.mid(start, FPos - start).toLongLong(&ok, 16);
            if (!ok)
                Fail(u"bad hexadecimal number"_s);
            FToken.Kind = TToken::tkInteger;
            return;
        }
        const qsizetype start = FPos;
        if (Peek() == u'-' || Peek() == u'+')
            ++FPos;
        bool isFloat = false;
        auto digits = [this] {
            while (Peek().isDigit() && Peek().unicode() < 128)
                ++FPos;
        };
        digits();
        if (Peek() == u'.' && Peek(1).isDigit()) {
            isFloat = true;
            ++FPos;
            digits();
        }
        if ((Peek() == u'e' || Peek() == u'E')
            && (Peek(1).isDigit() || ((Peek(1) == u'-' || Peek(1) == u'+') && Peek(2).isDigit()))) {
            isFloat = true;
            // Skips the e and the sign or first digit, both checked above: in 1e-05 digits() then
            // takes 05, in 1e12 just the 2.
            FPos += 2;
            digits();
        }
        const QByteArray text = FText.mid(start, FPos - start).toLatin1();
        // from_chars takes a leading minus but no plus.
        const char* first = text.constData() + (text.startsWith('+') ? 1 : 0);
        const char* last = text.constData() + text.size();
        std::from_chars_result r;
        if (isFloat) {
            FToken.Kind = TToken::tkFloat;
            r = std::from_chars(first, last, FToken.Float);
        } else {
            FToken.Kind = TToken::tkInteger;
            r = std::from_chars(first, last, FToken.Integer);
        }
        // Catches overflow as well as malformed text: 9223372036854775808 is one more than a
        // qint64 holds and fails.
        if (r.ec != std::errc() || r.ptr != last)
            Fail(u"bad number %1"_s.arg(QString::fromLatin1(text)));
    }

    // Quoted pieces ('it''s') and character codes (#13) side by side make one string.
    void LexString() {
        FToken.Kind = TToken::tkString;
        for (;;) {
            if (Peek() == u'\'') {
                ++FPos;
                for (;;) {
                    if (FPos >= FText.size() || Peek() == u'\n' || Peek() == u'\r')
                        Fail(u"unterminated string"_s);
                    // A quote followed by another stands for one: the first is skipped here and
                    // the second is added below. Any other quote closes the piece.
                    if (Peek() == u'\'') {
                        if (Peek(1) != u'\'')
                            break;
                        ++FPos;
                    }
                    FToken.Text += FText.at(FPos++);
                }
                ++FPos;
            } else if (Peek() == u'#') {
                const qsizetype start = ++FPos;
                // Seven digits suffice for the highest code point, 1114111, and keep the number
                // within a uint.
                while (Peek().isDigit() && Peek().unicode() < 128 && FPos - start < 7)
                    ++FPos;
                bool ok = false;
                const uint code = FText.mid(start, FPos - start).toUInt(&ok);
                if (!ok || code > 0x10FFFF)
                    Fail(u"bad character code"_s);
                FToken.Text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            } else {
                // A character that is neither quote nor # ends the string, so a blank separates
                // strings: 'a' 'b' are two tokens, and a list takes them as two values.
                return;
            }
        }
    }

    void LexBinary() {
        FToken.Kind = TToken::tkBinary;
        ++FPos;
        // Digits are gathered first and decoded at the end, so blanks and line breaks may fall
        // anywhere, even inside a byte. fromHex() skips characters it does not know, hence the
        // strict checks before it.
        QByteArray hex;
        for (;;) {
            SkipBlanks();
            if (FPos >= FText.size())
                Fail(u"unterminated binary data"_s);
            const QChar c = FText.at(FPos++);
            if (c == u'}')
                break;
            if (c.unicode() >= 128 || !isxdigit(c.toLatin1()))
                Fail(u"bad character in binary data"_s);
            hex += c.toLatin1();
        }
        if (hex.size() % 2 != 0)
            Fail(u"odd number of digits in binary data"_s);
        FToken.Binary = QByteArray::fromHex(hex);
    }

    bool IsSymbol(char16_t c) const { return FToken.Kind == TToken::tkSymbol && FToken.Text == QChar(c); }
    // Keywords are plain identifier tokens compared without case, so END closes an object too, and
    // a word has its special meaning just where a caller asks for it.
    bool IsKeyword(QStringView Word) const {
        return FToken.Kind == TToken::tkIdent && FToken.Text.compare(Word, Qt::CaseInsensitive) == 0;
    }

    void Expect(char16_t c) {
        if (!IsSymbol(c))
            Fail(u"'%1' expected"_s.arg(QChar(c)));
        Next();
    }

    // Refuses dotted names: property names and identifier values may have them, but component,
    // class and set element names may not.
    QString ExpectIdent(const QString& What) {
        if (FToken.Kind != TToken::tkIdent || FToken.Text.contains(u'.'))
            Fail(What + u" expected"_s);
        QString text = FToken.Text;
        Next();
        return text;
    }

    TResourceObject ParseObject(int Depth) {
        if (Depth > MaxDepth)
            Fail(u"objects nested too deep"_s);
        TResourceObject object;
        object.Line = FToken.Line;
        if (IsKeyword(u"inherited"))
            object.Kind = TResourceObject::okInherited;
        else if (!IsKeyword(u"object"))
            Fail(u"'object' expected"_s);
        Next();
        object.Name = ExpectIdent(u"component name"_s);
        // Errors from here on name this component. The outer name comes back at the end, so an
        // error after a nested object is blamed on the object around it.
        const QString outer = FComponent;
        FComponent = object.Name;
        Expect(u':');
        object.ClassName = ExpectIdent(u"class name"_s);
        // Properties and nested objects may alternate in the text but go into separate lists, so
        // their order relative to each other is lost. If end is missing, ParseProperty() fails at
        // the end of the text, which stops the loop.
        while (!IsKeyword(u"end")) {
            if (IsKeyword(u"object") || IsKeyword(u"inherited"))
                object.Children.push_back(ParseObject(Depth + 1));
            else
                object.Properties.push_back(ParseProperty(Depth));
        }
        Next();
        FComponent = outer;
        return object;
    }

    TResourceProperty ParseProperty(int Depth) {
        if (FToken.Kind != TToken::tkIdent)
            Fail(FToken.Kind == TToken::tkEnd ? u"'end' expected"_s : u"property name expected"_s);
        TResourceProperty property;
        property.Line = FToken.Line;
        property.Name = FToken.Text;
        Next();
        Expect(u'=');
        property.Value = ParseValue(Depth);
        return property;
    }

    TResourceValue ParseValue(int Depth) {
        if (Depth > MaxDepth)
            Fail(u"values nested too deep"_s);
        TResourceValue value;
        value.Line = FToken.Line;
        switch (FToken.Kind) {
        case TToken::tkInteger:
            value = TResourceValue::FromInteger(FToken.Integer);
            break;
        case TToken::tkFloat:
            value = TResourceValue::FromFloat(FToken.Float);
            break;
        case TToken::tkIdent:
            value = TResourceValue::FromIdent(FToken.Text);
            break;
        case TToken::tkBinary:
            value = TResourceValue::FromBinary(FToken.Binary);
            break;
        case TToken::tkString: {
            QString text = FToken.Text;
            Next();
            while (IsSymbol(u'+')) {  // long texts continue on the next line
                Next();
                if (FToken.Kind != TToken::tkString)
                    Fail(u"string expected after '+'"_s);
                text += FToken.Text;
                Next();
            }
            value = TResourceValue::FromString(text);
            value.Line = FToken.Line;
            return value;
        }
        case TToken::tkSymbol:
            if (IsSymbol(u'['))
                return ParseSet();
            if (IsSymbol(u'('))
                return ParseList(Depth);
            if (IsSymbol(u'<'))
                return ParseCollection(Depth);
            [[fallthrough]];
        case TToken::tkEnd:
            Fail(u"property value expected"_s);
        }
        value.Line = FToken.Line;
        Next();
        return value;
    }

    TResourceValue ParseSet() {
        TResourceValue value = TResourceValue::FromSet({});
        value.Line = FToken.Line;
        Next();
        if (!IsSymbol(u']')) {
            value.Set += ExpectIdent(u"set element"_s);
            while (IsSymbol(u',')) {
                Next();
                value.Set += ExpectIdent(u"set element"_s);
            }
        }
        Expect(u']');
        return value;
    }

    TResourceValue ParseList(int Depth) {
        TResourceValue value;
        value.Kind = TResourceValue::vkList;
        value.Line = FToken.Line;
        Next();
        while (!IsSymbol(u')')) {
            if (FToken.Kind == TToken::tkEnd)
                Fail(u"')' expected"_s);
            value.List.push_back(ParseValue(Depth + 1));
        }
        Next();
        return value;
    }

    TResourceValue ParseCollection(int Depth) {
        TResourceValue value;
        value.Kind = TResourceValue::vkCollection;
        value.Line = FToken.Line;
        Next();
        // Each item is a list of properties up to its own end, and an item with none is kept as an
        // empty entry. Its properties count as one level deeper, so nested collections run into
        // MaxDepth too.
        while (!IsSymbol(u'>')) {
            if (!IsKeyword(u"item"))
                Fail(u"'item' or '>' expected"_s);
            Next();
            std::vector<TResourceProperty> item;
            while (!IsKeyword(u"end"))
                item.push_back(ParseProperty(Depth + 1));
            Next();
            value.Items.push_back(std::move(item));
        }
        Next();
        return value;
    }

    const QString& FText;
    const QString FResource;
    qsizetype FPos = 0;
    int FLine = 1;
    TToken FToken;
    QString FComponent;
};

// Printable runs in quotes, control characters as #nn.
QString FormatString(const QString& Text) {
    if (Text.isEmpty())
        return u"''"_s;
    QString out;
    bool quoted = false;
    // quoted tells whether a quote is open in out. A text of a, carriage return, line feed and b
    // becomes 'a'#13#10'b', which LexString() joins again.
    for (const QChar c : Text) {
        if (c.unicode() < 32) {
            if (quoted)
                out += u'\'';
            quoted = false;
            out += u'#' + QString::number(c.unicode());
            continue;
        }
        if (!quoted)
            out += u'\'';
        quoted = true;
        out += c;
        if (c == u'\'')
            out += c;
    }
    if (quoted)
        out += u'\'';
    return out;
}

QString FormatFloat(double Value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, Value);
    QString text = QString::fromLatin1(buffer, r.ptr - buffer);
    // The value 5 comes out of to_chars as 5 and would be read back as an integer; the added .0
    // keeps it a float. An exponent, as in 1e+20, already does that.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

// Appends to FOut throughout. Objects and properties end their last line themselves, while
// WriteValue() leaves it open for the caller to continue. Run() does not clear FOut, so a
// formatter serves one tree.
class TFormatter {
public:
    QString Run(const TResourceObject& Root) {
        WriteObject(Root, 0);
        return FOut;
    }

private:
    static QString Indent(int Level) { return QString(Level * 2, u' '); }

    void WriteObject(const TResourceObject& Object, int Level) {
        FOut += Indent(Level) + (Object.Kind == TResourceObject::okInherited ? u"inherited "_s : u"object "_s)
                + Object.Name + u": "_s + Object.ClassName + u'\n';
        for (const TResourceProperty& p : Object.Properties)
            WriteProperty(p, Level + 1);
        for (const TResourceObject& child : Object.Children)
            WriteObject(child, Level + 1);
        FOut += Indent(Level) + u"end\n"_s;
    }

    void WriteProperty(const TResourceProperty& Property, int Level) {
        FOut += Indent(Level) + Property.Name + u" = "_s;
        WriteValue(Property.Value, Level);
        FOut += u'\n';
    }

    // Level is the indent of the line on which the value starts. Items inside go one level deeper,
    // and the properties of a collection item two.
    void WriteValue(const TResourceValue& Value, int Level) {
        switch (Value.Kind) {
        case TResourceValue::vkInteger: FOut += QString::number(Value.Integer); break;
        case TResourceValue::vkFloat: FOut += FormatFloat(Value.Float); break;
        case TResourceValue::vkString: FOut += FormatString(Value.Text); break;
        case TResourceValue::vkIdent: FOut += Value.Text; break;
        case TResourceValue::vkSet: FOut += u'[' + Value.Set.join(u", "_s) + u']'; break;
        case TResourceValue::vkList:
            FOut += u'(';
            for (const TResourceValue& item : Value.List) {
                FOut += u'\n' + Indent(Level + 1);
                WriteValue(item, Level + 1);
            }
            FOut += u')';
            break;
        case TResourceValue::vkCollection:
            FOut += u'<';
            for (const auto& item : Value.Items) {
                FOut += u'\n' + Indent(Level + 1) + u"item\n"_s;
                for (const TResourceProperty& p : item)
                    WriteProperty(p, Level + 2);
                FOut += Indent(Level + 1) + u"end"_s;
            }
            FOut += u'>';
            break;
        case TResourceValue::vkBinary: {
            FOut += u'{';
            const QByteArray hex = Value.Binary.toHex().toUpper();
            // 64 digits a line are 32 bytes: 40 bytes give a line of 64 digits and one of 16, and
            // no bytes give {}.
            for (qsizetype i = 0; i < hex.size(); i += 64)
                FOut += u'\n' + Indent(Level + 1) + QString::fromLatin1(hex.mid(i, 64));
            FOut += u'}';
            break;
        }
        }
    }

    QString FOut;
};

}  // namespace

// The parser lives as long as this expression, so its reference to Text stays valid. An error
// leaves no partial tree behind.
TResourceObject ParseFormResource(const QString& Text, const QString& ResourceName) {
    return TParser(Text, ResourceName).ParseRoot();
}

QString FormatFormResource(const TResourceObject& Root) { return TFormatter().Run(Root); }

}  // namespace vcl
