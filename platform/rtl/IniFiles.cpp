#include "platform/rtl/IniFiles.h"

#include "platform/rtl/AnsiCodePage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vcl {
namespace {

QString Unquote(const QString& Value) {
    const bool quoted = Value.size() >= 2 && (Value.front() == u'"' || Value.front() == u'\'')
                        && Value.back() == Value.front();
    // The size test keeps a lone quote character whole, since it is front and back at once. Just
    // one pair comes off, so inner quotes stay.
    return quoted ? Value.mid(1, Value.size() - 2) : Value;
}

// A value that reading would change (outer blanks, a matching pair of quotes) is written inside quotes.
QString QuoteForWrite(const QString& Value) {
    // The value 'x', single quotes included, is stored as "'x'": reading takes off the outer pair
    // and gives 'x' back unchanged.
    const bool needs = Trim(Value) != Value || Unquote(Value) != Value;
    return needs ? u'"' + Value + u'"' : Value;
}

QString Decode(const QByteArray& Bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder returns a lazy object, and storing it as a QString runs the conversion;
    // hasError() has its answer only after that. Stateless makes a sequence cut off at the end
    // count as an error too. One bad sequence sends the whole text, not just that part, to
    // Windows-1252.
    QString text = utf8(Bytes);
    return utf8.hasError() ? DecodeWindows1252(Bytes) : text;
}

bool HasLineBreak(const QString& S) { return S.contains(u'\r') || S.contains(u'\n'); }

void CheckSection(const QString& Section) {
    if (Section.isEmpty() || HasLineBreak(Section))
        throw EIniFileException(u"Invalid INI section name \""_s + Section + u'"');
}

void CheckKey(const QString& Key) {
    // Each refused form would read back as something else: "=" would split the line too early, a
    // leading ";" would make it a comment, and a leading "[" could make it a header.
    if (Key.isEmpty() || HasLineBreak(Key) || Key.contains(u'=') || Key.front() == u';' || Key.front() == u'[')
        throw EIniFileException(u"Invalid INI key name \""_s + Key + u'"');
}

// Holds an exclusive lock on a folder while it lives.
class FolderLock {
public:
    // The folder is locked rather than the file, because a save puts a new file in place of the
    // old one: a lock on the old file would not hold back a process that opens the new one. The
    // lock is advisory and binds only those who also take it.
    explicit FolderLock(const QString& Folder)
        : FFd(::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (FFd < 0) return;
        // Waits until the lock is free; a signal that interrupts the wait starts it again.
        while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        // Closing the descriptor also gives up the lock.
        if (FFd >= 0) ::close(FFd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Locked() const { return FFd >= 0; }

private:
    int FFd;
};

}  // namespace

// Sorts one line into header, entry or other, testing in that order of precedence after blanks and
// comments. The text is stored untouched whatever the kind, which is what lets ToBytes() write
// unedited lines back as they were.
TIniDocument::Line TIniDocument::Classify(const QString& Text) {
    const QString t = Trim(Text);
    Line line{Line::Other, Text, {}, {}};
    if (t.isEmpty() || t.front() == u';') return line;
    // The last "]" closes the name, so "[a]b] x" is the section "a]b" and what follows is ignored.
    // A line with "[" but no "]" goes on to the entry test: "[a=1" is the key "[a".
    const qsizetype close = t.lastIndexOf(u']');
    if (t.front() == u'[' && close > 0) {
        line.kind = Line::Header;
        line.name = Trim(t.mid(1, close - 1));
        return line;
    }
    const qsizetype eq = t.indexOf(u'=');
    // A line without "=", or with nothing before it, has no key and stays Other.
    if (eq <= 0) return line;
    line.name = Trim(t.left(eq));
    if (line.name.isEmpty()) return line;
    line.kind = Line::Entry;
    // Trimming comes before unquoting, so blanks inside the quotes survive: a = " x " gives x with
    // a blank on either side.
    line.value = Unquote(Trim(t.mid(eq + 1)));
    return line;
}

TIniDocument TIniDocument::Parse(const QByteArray& Bytes) {
    TIniDocument doc;
    QByteArray body = Bytes;
    doc.FByteOrderMark = body.startsWith("\xEF\xBB\xBF");
    // The mark is taken off before decoding, as the rest may turn out to be Windows-1252, and the
    // flag lets ToBytes() put it back.
    if (doc.FByteOrderMark) body.remove(0, 3);
    const QString text = Decode(body);
    // An empty text keeps the member defaults, so it is later written like a new file: CR LF and
    // an end after the last line.
    if (text.isEmpty()) return doc;
    QStringList lines = text.split(u'\n');
    // Splitting "a\n" gives "a" and an empty piece. That piece is no line but the sign that the
    // last line was ended, so it becomes a flag and is removed.
    doc.FFinalLineEnd = lines.size() > 1 && lines.back().isEmpty();
    if (doc.FFinalLineEnd) lines.removeLast();
    // A single line without an end tells nothing: CR LF, as for a new file.
    doc.FCrLf = lines.size() == 1 && !doc.FFinalLineEnd ? true : lines.front().endsWith(u'\r');
    for (QString& l : lines) {
        // The CR is dropped from each line, and the end of the first line decides for the whole
        // text: a file with mixed line ends is written back in one style.
        if (l.endsWith(u'\r')) l.chop(1);
        doc.FLines.push_back(Classify(l));
    }
    return doc;
}

QByteArray TIniDocument::ToBytes() const {
    const QString eol = FCrLf ? u"\r\n"_s : u"\n"_s;
    QString text;
    for (size_t i = 0; i < FLines.size(); ++i) {
        text += FLines[i].text;
        // The last line gets an end only if the parsed text had one or an edit added a line.
        if (i + 1 < FLines.size() || FFinalLineEnd) text += eol;
    }
    // A text that was read as Windows-1252 turns into UTF-8 at its first write.
    return (FByteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

// Gives the index of the first header with that name, or -1. Indexes hold only until lines are
// inserted or erased.
qsizetype TIniDocument::FindSection(const QString& Section) const {
    const QString name = Trim(Section);
    for (size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].kind == Line::Header && FLines[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return qsizetype(i);
    return -1;
}

// One past the section's last line: with headers at 2 and 6 the answer for 2 is 6, and the
// section's own lines are 3 to 5. The last section ends with the list.
qsizetype TIniDocument::SectionEnd(qsizetype Header) const {
    size_t i = size_t(Header) + 1;
    while (i < FLines.size() && FLines[i].kind != Line::Header) ++i;
    return qsizetype(i);
}

qsizetype TIniDocument::FindKey(qsizetype Header, const QString& Key) const {
    const QString name = Trim(Key);
    for (qsizetype i = Header + 1, end = SectionEnd(Header); i < end; ++i)
        if (FLines[i].kind == Line::Entry && FLines[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList TIniDocument::Sections() const {
    QStringList names;
    for (const Line& l : FLines)
        if (l.kind == Line::Header && !names.contains(l.name, Qt::CaseInsensitive)) names.append(l.name);
    return names;
}

bool TIniDocument::HasSection(const QString& Section) const { return FindSection(Section) >= 0; }

QStringList TIniDocument::Keys(const QString& Section) const {
    QStringList keys;
    const qsizetype header = FindSection(Section);
    if (header < 0) return keys;
    for (qsizetype i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (FLines[i].kind == Line::Entry && !keys.contains(FLines[i].name, Qt::CaseInsensitive))
            keys.append(FLines[i].name);
    return keys;
}

std::optional<QString> TIniDocument::Value(const QString& Section, const QString& Key) const {
    const qsizetype header = FindSection(Section);
    const qsizetype key = header < 0 ? -1 : FindKey(header, Key);
    // A key with nothing after "=" gives an empty string; nullopt means that the section or the
    // key is absent.
    return key < 0 ? std::nullopt : std::optional<QString>(FLines[key].value);
}

void TIniDocument::AddSection(const QString& Section) {
    const QString name = Trim(Section);
    CheckSection(name);
    if (FindSection(name) >= 0) return;
    FLines.push_back(Classify(u'[' + name + u']'));
    // The file may have lacked an end after its last line; from now on it is written with one.
    FFinalLineEnd = true;
}

void TIniDocument::SetValue(const QString& Section, const QString& Key, const QString& Value) {
    const QString key = Trim(Key);
    CheckKey(key);
    // Key and value are checked before AddSection(), and that checks the name before appending, so
    // a refused call leaves the document unchanged.
    if (HasLineBreak(Value)) throw EIniFileException(u"Invalid INI value for key \""_s + key + u'"');
    AddSection(Section);
    // Looked up after AddSection(), which may just have appended the header, so there is one to
    // find.
    const qsizetype header = FindSection(Section);
    const qsizetype found = FindKey(header, key);
    if (found >= 0) {
        // The key keeps the spelling it has in the file, but the line is rebuilt without blanks
        // around "=": "Port = 5" set to 7 becomes "Port=7".
        FLines[found] = Classify(FLines[found].name + u'=' + QuoteForWrite(Value));
        return;
    }
    // After the section's last entry, so blank lines and comments before the next section stay there.
    qsizetype at = header + 1;
    // In a section without entries the new line goes right under the header.
    for (qsizetype i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (FLines[i].kind == Line::Entry) at = i + 1;
    FLines.insert(FLines.begin() + at, Classify(key + u'=' + QuoteForWrite(Value)));
    FFinalLineEnd = true;
}

bool TIniDocument::EraseSection(const QString& Section) {
    bool erased = false;
    // Searches again from the top after each removal, because erasing shifts the indexes. Comments
    // and blank lines up to the next header go with the section.
    for (qsizetype header = FindSection(Section); header >= 0; header = FindSection(Section)) {
        FLines.erase(FLines.begin() + header, FLines.begin() + SectionEnd(header));
        erased = true;
    }
    return erased;
}

bool TIniDocument::DeleteKey(const QString& Section, const QString& Key) {
    const qsizetype header = FindSection(Section);
    if (header < 0) return false;
    bool deleted = false;
    // Removes repeated entries as well; otherwise the next one of that name would come to light as
    // the key's value. The header lies before the erased lines, so its index stays valid.
    for (qsizetype key = FindKey(header, Key); key >= 0; key = FindKey(header, Key)) {
        FLines.erase(FLines.begin() + key);
        deleted = true;
    }
    return deleted;
}

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName) {}

TIniDocument TIniFile::Load() const {
    QFile file(MapPath(FFileName));
    return file.open(QIODevice::ReadOnly) ? TIniDocument::Parse(file.readAll()) : TIniDocument();
}

void TIniFile::RaiseWriteError() const { throw EIniFileException(u"Unable to write to "_s + FFileName); }

void TIniFile::Modify(const std::function<bool(TIniDocument&)>& Change) {
    const QString path = MapPath(FFileName);
    const QString folder = ExtractFileDir(path);
    const FolderLock lock(folder.isEmpty() ? u"."_s : folder);
    QFile current(path);
    TIniDocument doc;
    if (current.exists()) {
        // An existing file that cannot be read is never replaced: its content would be lost.
        if (!lock.Locked() || !current.open(QIODevice::ReadOnly)) RaiseWriteError();
        doc = TIniDocument::Parse(current.readAll());
    }
    if (!Change(doc)) return;
    QSaveFile out(path);
    const QByteArray bytes = doc.ToBytes();
    if (!lock.Locked() || !out.open(QIODevice::WriteOnly)) RaiseWriteError();
    if (FPrivate && ::fchmod(out.handle(), S_IRUSR | S_IWUSR) != 0) RaiseWriteError();
    if (out.write(bytes) != bytes.size() || !out.commit()) RaiseWriteError();
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
    return Load().Value(Section, Ident).value_or(Default);
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
    return StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    // Text such as "true" is not a number and gives Default, while -1 counts as true.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const {
    return StrToFloatDef(ReadString(Section, Ident, QString()), Default);
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    Modify([&](TIniDocument& doc) {
        doc.SetValue(Section, Ident, Value);
        // Answers true even if the value is the same as before, so each call rewrites the file.
        return true;
    });
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? u"1"_s : u"0"_s);
}

void TIniFile::ReadSection(const QString& Section, TStrings* Strings) const {
    Strings->SetStrings(Load().Keys(Section));
}

void TIniFile::ReadSections(TStrings* Strings) const { Strings->SetStrings(Load().Sections()); }

void TIniFile::ReadSectionValues(const QString& Section, TStrings* Strings) const {
    // One load serves keys and values, so both come from the same state of the file. A repeated
    // key appears once, with its first value, and values appear without their quotes.
    const TIniDocument doc = Load();
    QStringList lines;
    for (const QString& key : doc.Keys(Section)) lines.append(key + u'=' + doc.Value(Section, key).value_or(QString()));
    Strings->SetStrings(lines);
}

bool TIniFile::SectionExists(const QString& Section) const { return !Load().Keys(Section).isEmpty(); }

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
    return Load().Value(Section, Ident).has_value();
}

void TIniFile::EraseSection(const QString& Section) {
    // When no such section exists the change answers false, and the file is left alone.
    Modify([&](TIniDocument& doc) { return doc.EraseSection(Section); });
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    Modify([&](TIniDocument& doc) { return doc.DeleteKey(Section, Ident); });
}

}  // namespace vcl
