/*
 * Cuts a PDF held in memory into smaller PDFs, one per page range, copying objects as text without
 * decoding their streams. TSplitter reads the cross-reference table and the page tree once;
 * Document then starts from the catalog and the wanted pages, follows their references to whatever
 * they reach and writes it all with new object numbers, a new page tree and a new table. Parsed
 * objects stay cached between documents, so what several ranges share is parsed once. The parsing
 * rests on TScanner's tokens, and Unreadable raises the errors.
 */
#include "platform/report/PDFSplit.h"

#include "platform/rtl/Exceptions.h"

#include <QHash>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

[[noreturn]] void Unreadable(const QString& Why) {
    throw Exception(u"No se puede dividir el PDF: %1."_s.arg(Why));
}

bool IsSpace(char C) { return C == ' ' || C == '\n' || C == '\r' || C == '\t' || C == '\f' || C == '\0'; }
bool IsDelimiter(char C) {
    switch (C) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

// Appends a non-negative number's decimal digits, zero-padded to Width, without a temporary.
void AppendNumber(QByteArray& Out, qsizetype N, int Width = 0) {
    // A 64-bit number has at most 19 digits, so 24 places are enough; they are filled from the
    // end. 15 with Width 10 becomes 0000000015, and 0 still gives one digit.
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    do {
        *--at = char('0' + N % 10);
        N /= 10;
    } while (N > 0);
    while (end - at < Width) *--at = '0';
    Out.append(at, end - at);
}

enum class TTokenKind { Name, Word, String, Open, Close };

// Start and End are offsets in the PDF, End just past the token. A name's text includes its slash,
// which is why keys are compared as "/Type".
struct TToken {
    TTokenKind Kind;
    qsizetype Start;
    qsizetype End;
};

// The tokens of a PDF from a place up to the keyword "stream" or "endobj" (excluded) or the end.
class TScanner {
public:
    TScanner(const QByteArray& Pdf, qsizetype At) : P(Pdf), FAt(At) {}

    // Strings are swallowed whole, so a bracket, an R or an endobj inside one is not taken for
    // syntax. "/Length 12 0 R>>" gives a name, the words 12, 0 and R, and a Close.
    std::optional<TToken> Next() {
        SkipSpace();
        if (FAt >= P.size())
            return std::nullopt;
        const qsizetype start = FAt;
        const char c = P[FAt];
        if (c == '(')
            return TToken{TTokenKind::String, start, SkipLiteral()};
        if (c == '<' && At(1) != '<')
            return TToken{TTokenKind::String, start, SkipHex()};
        if ((c == '<' || c == '>') && At(1) == c)
            return TToken{c == '<' ? TTokenKind::Open : TTokenKind::Close, start, FAt += 2};
        if (c == '[' || c == '{')
            return TToken{TTokenKind::Open, start, ++FAt};
        if (c == ']' || c == '}' || c == '>')
            return TToken{TTokenKind::Close, start, ++FAt};
        if (c == '/')
            ++FAt;
        while (FAt < P.size() && !IsSpace(P[FAt]) && !IsDelimiter(P[FAt]))
            ++FAt;
        // Without this step a lone ")" would give empty tokens for ever.
        if (FAt == start)
            ++FAt;  // a stray delimiter
        return TToken{c == '/' ? TTokenKind::Name : TTokenKind::Word, start, FAt};
    }

    qsizetype At() const { return FAt; }

private:
    char At(qsizetype Ahead) const { return FAt + Ahead < P.size() ? P[FAt + Ahead] : '\0'; }

    void SkipSpace() {
        while (FAt < P.size()) {
            if (P[FAt] == '%') {
                while (FAt < P.size() && P[FAt] != '\n' && P[FAt] != '\r')
                    ++FAt;
            } else if (IsSpace(P[FAt])) {
                ++FAt;
            } else {
                return;
            }
        }
    }

    qsizetype SkipLiteral() {
        // Parentheses nest in a literal string, and a backslash hides the character after it:
        // (a(b)\)c) ends at its last parenthesis.
        int depth = 0;
        for (; FAt < P.size(); ++FAt) {
            if (P[FAt] == '\\')
                ++FAt;
            else if (P[FAt] == '(')
                ++depth;
            else if (P[FAt] == ')' && --depth == 0)
                return ++FAt;
        }
        Unreadable(u"una cadena sin cerrar"_s);
    }

    qsizetype SkipHex() {
        const qsizetype end = P.indexOf('>', FAt);
        if (end < 0)
            Unreadable(u"una cadena sin cerrar"_s);
        return FAt = end + 1;
    }

    const QByteArray& P;
    qsizetype FAt;
};

struct TReference {
    qsizetype Start;  // the object number's first byte
    qsizetype End;    // just past the R
    int Number;
};

// An indirect object: where its body starts and its whole text ends ("endobj" included), and
// the references its dictionary makes.
struct TObject {
    qsizetype Body = 0;
    qsizetype End = 0;
    // In text order, which Document needs to copy the stretches between them.
    std::vector<TReference> References;
};

class TSplitter {
public:
    // The order matters: the offsets and the trailer's place come from ReadCrossReference, and the
    // page tree is reached through the catalog. Pdf is referred to, not copied, so the buffer must
    // outlive the splitter.
    explicit TSplitter(const QByteArray& Pdf) : P(Pdf) {
        ReadCrossReference();
        FRoot = Value(FTrailer, "/Root");
        FInfo = Value(FTrailer, "/Info");
        FId = ArrayText(FTrailer, "/ID");
        if (FRoot <= 0)
            Unreadable(u"no tiene catálogo"_s);
        const int pages = Value(Object(FRoot).Body, "/Pages");
        CollectPages(pages, 0);
    }

    int PageCount() const { return int(FPages.size()); }

    // Range counts from 0 and includes both ends: in a document of three pages {0, 2} is the whole
    // and {1, 3} is refused.
    QByteArray Document(TfrxPageRange Range) {
        if (Range.first < 0 || Range.second < Range.first || Range.second >= PageCount())
            Unreadable(u"las páginas %1 a %2 no están en el documento de %3"_s.arg(Range.first + 1).arg(Range.second + 1).arg(PageCount()));
        // New numbers: 1 the catalog, 2 the page tree, then what they reach, in order.
        QHash<int, int> number{{FRoot, 1}};
        // Past the catalog, entry i gets the new number i + 2, since 2 is kept for the page tree:
        // an Info object becomes 3 and the first page then 4.
        std::vector<int> order{FRoot};
        auto renumbered = [&](int Old) {
            // The old tree nodes all become the single new one. A page's parent therefore leads to
            // object 2 and does not drag in the other pages.
            if (std::find(FTreeNodes.begin(), FTreeNodes.end(), Old) != FTreeNodes.end())
                return 2;
            auto found = number.find(Old);
            if (found == number.end()) {
                found = number.insert(Old, int(order.size()) + 2);
                order.push_back(Old);
            }
            return *found;
        };
        if (FInfo > 0)
            renumbered(FInfo);
        for (int p = Range.first; p <= Range.second; ++p) renumbered(FPages[size_t(p)]);
        QByteArray out;
        out.reserve(FLastSize);
        out += QByteArrayView(P).first(FHeaderEnd);
        std::vector<qsizetype> offsets(1, 0);
        // order grows as renumbered meets new references, so the loop ends once nothing new is
        // reached. Indexes survive that growth where iterators might not.
        for (size_t i = 0; i < order.size(); ++i) {
            const int old = order[i];
            const TObject& o = Object(old);
            const int renumber = number.value(old);
            // Slot 2 stays 0 until the page tree is written after the loop.
            offsets.resize(qMax(offsets.size(), size_t(renumber) + 1));
            offsets[size_t(renumber)] = out.size();
            AppendNumber(out, renumber);
            out += " 0 obj\n";
            // The text between references is copied as it stands and only the references change.
            // For a stream the last piece carries its data too.
            qsizetype at = o.Body;
            for (const TReference& r : o.References) {
                out += QByteArrayView(P).sliced(at, r.Start - at);
                AppendNumber(out, renumbered(r.Number));
                out += " 0 R";
                at = r.End;
            }
            out += QByteArrayView(P).sliced(at, o.End - at);
            out += '\n';
        }
        offsets.resize(qMax(offsets.size(), size_t(3)));
        offsets[2] = out.size();
        out += "2 0 obj\n<<\n/Type /Pages\n/Kids [";
        for (int p = Range.first; p <= Range.second; ++p) out += ' ' + QByteArray::number(number[FPages[size_t(p)]]) + " 0 R";
        out += " ]\n/Count " + QByteArray::number(Range.second - Range.first + 1) + "\n>>\nendobj\n";
        const qsizetype xref = out.size();
        out += "xref\n0 " + QByteArray::number(qsizetype(offsets.size())) + "\n0000000000 65535 f \n";
        for (size_t i = 1; i < offsets.size(); ++i) {
            // With the ten digits an entry is exactly 20 bytes long, as the format demands, so a
            // reader can find one by its number.
            AppendNumber(out, offsets[i], 10);
            out += " 00000 n \n";
        }
        out += "trailer\n<<\n/Size " + QByteArray::number(qsizetype(offsets.size())) + "\n/Root 1 0 R\n";
        if (FInfo > 0)
            out += "/Info " + QByteArray::number(number[FInfo]) + " 0 R\n";
        if (!FId.isEmpty())
            out += "/ID " + FId + "\n";
        out += ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        // After a document of 80000 bytes, 90000 are reserved for the next, which saves
        // reallocations while it is appended.
        FLastSize = out.size() + out.size() / 8;
        return out;
    }

private:
    void ReadCrossReference() {
        const qsizetype start = P.lastIndexOf("startxref");
        if (start < 0)
            Unreadable(u"no tiene tabla de referencias"_s);
        TScanner s(P, start + 9);
        const auto offset = s.Next();
        bool ok = false;
        const qsizetype xref = offset ? Text(*offset).toLongLong(&ok) : -1;
        // The offset must lead to a table in plain text; a cross-reference stream does not start
        // with xref and is refused.
        if (!ok || xref < 0 || xref >= P.size() || !QByteArrayView(P).sliced(xref).startsWith("xref"))
            Unreadable(u"la tabla de referencias no está donde dice"_s);
        TScanner table(P, xref + 4);
        FHeaderEnd = P.size();
        for (;;) {
            // A section opens with its first object number and its count: "0 3" is followed by
            // entries 0, 1 and 2, of three tokens each.
            const auto first = table.Next();
            if (!first || Text(*first) == "trailer")
                break;
            const auto count = table.Next();
            if (!count)
                break;
            int number = Text(*first).toInt();
            for (int i = 0, n = Text(*count).toInt(); i < n; ++i, ++number) {
                const auto where = table.Next(), generation = table.Next(), kind = table.Next();
                if (!kind)
                    Unreadable(u"la tabla de referencias está incompleta"_s);
                // Entries marked f are free and have no object, though they use up a number.
                if (Text(*kind) != "n")
                    continue;
                FOffsets.insert(number, Text(*where).toLongLong());
                // The smallest offset in use remains: what lies before the first object is the
                // header that Document copies.
                FHeaderEnd = qMin(FHeaderEnd, Text(*where).toLongLong());
                (void)generation;
            }
        }
        FTrailer = table.At();
        if (FOffsets.isEmpty())
            Unreadable(u"la tabla de referencias está vacía"_s);
    }

    // Goes depth first and in Kids order, so FPages ends in reading order. The root has depth 0,
    // and a tree that leads back to itself is stopped at depth 33.
    void CollectPages(int Node, int Depth) {
        if (Depth > 32)
            Unreadable(u"el árbol de páginas es circular"_s);
        const qsizetype body = Object(Node).Body;
        if (TypeOf(body) == "/Page") {
            FPages.push_back(Node);
            return;
        }
        FTreeNodes.push_back(Node);
        const qsizetype list = ValueStart(body, "/Kids");
        if (list < 0)
            Unreadable(u"una página no es página ni árbol de páginas"_s);
        // ReadDictionary serves for an array too: it stops at the bracket that closes it.
        const TObject kids = ReadDictionary(list);
        for (const TReference& kid : kids.References) CollectPages(kid.Number, Depth + 1);
    }

    // Parses an object on first use and caches it. The returned reference holds until another
    // object is added, since QHash may move its entries then; Document's inner loop adds none.
    const TObject& Object(int Number) {
        if (const auto found = FObjects.constFind(Number); found != FObjects.cend())
            return *found;
        const auto offset = FOffsets.constFind(Number);
        if (offset == FOffsets.cend())
            Unreadable(u"falta el objeto %1"_s.arg(Number));
        TScanner s(P, *offset);
        for (int i = 0; i < 3; ++i) s.Next();  // N G obj
        TObject o = ReadDictionary(s.At());
        TScanner rest(P, o.End);
        const auto keyword = rest.Next();
        if (!keyword)
            Unreadable(u"el objeto %1 no termina"_s.arg(Number));
        // Stream data can hold any bytes, even endobj, so its length is used to step over it
        // before the keyword is searched. The data starts after the line break that follows
        // stream.
        if (Text(*keyword) == "stream") {
            qsizetype data = keyword->End;
            if (QByteArrayView(P).sliced(data).startsWith("\r\n"))
                data += 2;
            else if (QByteArrayView(P).sliced(data).startsWith('\n'))
                data += 1;
            const qsizetype end = data + StreamLength(o.Body);
            const qsizetype close = P.indexOf("endobj", end);
            if (end > P.size() || close < 0)
                Unreadable(u"el objeto %1 no termina"_s.arg(Number));
            o.End = close + 6;
        } else if (Text(*keyword) == "endobj") {
            o.End = keyword->End;
        } else {
            Unreadable(u"el objeto %1 no termina"_s.arg(Number));
        }
        // Stored only now, because StreamLength may itself call Object and add an entry.
        return *FObjects.insert(Number, std::move(o));
    }

    // The body from At up to the keyword that ends it, with its references.
    TObject ReadDictionary(qsizetype At) const {
        TObject o{At, At, {}};
        TScanner s(P, At);
        std::optional<TToken> before, last;  // the two tokens before this one
        int depth = 0;
        while (const auto t = s.Next()) {
            const QByteArrayView text = Text(*t);
            if (t->Kind == TTokenKind::Word && (text == "stream" || text == "endobj" || text == "trailer"))
                break;
            o.End = t->End;
            // For "12 0 R" the reference is made when the R arrives: before is 12 and last is 0.
            // When before is set last is too, so last needs no test of its own.
            if (t->Kind == TTokenKind::Word && text == "R" && before && IsNumber(*before) && IsNumber(*last))
                o.References.push_back({before->Start, t->End, Text(*before).toInt()});
            before = last;
            last = t;
            depth += t->Kind == TTokenKind::Open ? 1 : t->Kind == TTokenKind::Close ? -1 : 0;
            // A body that opens with << or [ ends at its matching close; a plain number runs on to
            // the keyword.
            if (t->Kind == TTokenKind::Close && depth == 0)
                break;
        }
        return o;
    }

    bool IsNumber(const TToken& T) const {
        if (T.Kind != TTokenKind::Word)
            return false;
        for (char c : Text(T))
            if (c < '0' || c > '9')
                return false;
        return true;
    }

    // Where the value of a key of the dictionary at Body starts; -1 without the key.
    qsizetype ValueStart(qsizetype Body, QByteArrayView Key) const {
        TScanner s(P, Body);
        // Only names at depth 1 are compared, so the /Type of a nested dictionary is passed over.
        int depth = 0;
        while (const auto t = s.Next()) {
            if (t->Kind == TTokenKind::Open)
                ++depth;
            else if (t->Kind == TTokenKind::Close && --depth <= 0)
                break;
            else if (depth == 1 && t->Kind == TTokenKind::Name && Text(*t) == Key)
                return s.At();
            else if (t->Kind == TTokenKind::Word && depth == 0)
                break;
        }
        return -1;
    }

    // The object number a key refers to (or the number it holds); 0 without the key.
    int Value(qsizetype Body, QByteArrayView Key) const {
        const qsizetype at = ValueStart(Body, Key);
        if (at < 0)
            return 0;
        TScanner s(P, at);
        const auto t = s.Next();
        // For "/Root 5 0 R" the first token is 5, the object number. toInt gives 0 for a token
        // that is not a number, the same answer as for a missing key.
        return t ? Text(*t).toInt() : 0;
    }

    QByteArray TypeOf(qsizetype Body) const {
        const qsizetype at = ValueStart(Body, "/Type");
        if (at < 0)
            return {};
        TScanner s(P, at);
        const auto t = s.Next();
        return t ? Text(*t).toByteArray() : QByteArray();
    }

    QByteArray ArrayText(qsizetype Body, QByteArrayView Key) const {
        const qsizetype at = ValueStart(Body, Key);
        if (at < 0)
            return {};
        const TObject value = ReadDictionary(at);
        return P.sliced(at, value.End - at).trimmed();
    }

    qsizetype StreamLength(qsizetype Body) {
        const qsizetype at = ValueStart(Body, "/Length");
        if (at < 0)
            Unreadable(u"un flujo no dice su longitud"_s);
        // This scan can also pick up a later key's reference: in "/Length 50 /DecodeParms 7 0 R"
        // the first one starts at the 7, not at the 50, so 50 is the length. In "/Length 8 0 R"
        // the two starts agree, and object 8 holds the length.
        const TObject value = ReadDictionary(at);
        TScanner s(P, at);
        const auto t = s.Next();
        bool ok = false;
        qsizetype length = t ? Text(*t).toLongLong(&ok) : 0;
        // Only a direct number or a single reference: the scan stops at the dictionary's end.
        if (!value.References.empty() && value.References.front().Start == t->Start) {
            TScanner held(P, Object(value.References.front().Number).Body);
            const auto n = held.Next();
            length = n ? Text(*n).toLongLong(&ok) : 0;
        }
        if (!ok || length < 0)
            Unreadable(u"la longitud de un flujo no es válida"_s);
        return length;
    }

    QByteArrayView Text(const TToken& T) const { return QByteArrayView(P).sliced(T.Start, T.End - T.Start); }

    const QByteArray& P;
    QHash<int, qsizetype> FOffsets;
    QHash<int, TObject> FObjects;
    qsizetype FHeaderEnd = 0;
    qsizetype FTrailer = 0;
    int FRoot = 0;
    int FInfo = 0;
    QByteArray FId;
    qsizetype FLastSize = 0;  // the last document's size, with room: the next one's reservation
    std::vector<int> FPages;
    std::vector<int> FTreeNodes;
};

}  // namespace

std::vector<QByteArray> SplitPdf(const QByteArray& Pdf, const std::vector<TfrxPageRange>& Ranges) {
    // One splitter serves all the ranges. They may overlap or repeat, as each document has its own
    // numbering; a range outside the PDF throws, and no document is returned. Pdf is parsed even
    // when Ranges is empty.
    TSplitter splitter(Pdf);
    std::vector<QByteArray> documents;
    documents.reserve(Ranges.size());
    for (const TfrxPageRange& range : Ranges) documents.push_back(splitter.Document(range));
    return documents;
}

}  // namespace vcl
