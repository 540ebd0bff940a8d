#pragma once
#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vcl {

class TStrings;

VCL_DECLARE_EXCEPTION(EIniFileException, Exception)

// The lines of an INI text with Windows profile rules: section and key names without regard to letter case
// (the first section of a name and its first key win), the first "=" splits, names and values trimmed and
// one pair of matching quotes taken off a value. Every line is kept as it stands, so writing a value changes
// only its own line.
class TIniDocument {
public:
    // UTF-8 with or without a byte-order mark; bytes that are not UTF-8 are read as Windows-1252.
    static TIniDocument Parse(const QByteArray& Bytes);
    // UTF-8, with the byte-order mark and the line ends (CR LF unless the text had LF) of the parsed text.
    QByteArray ToBytes() const;

    QStringList Sections() const;  // every name once, as first spelt, in file order
    bool HasSection(const QString& Section) const;
    QStringList Keys(const QString& Section) const;
    std::optional<QString> Value(const QString& Section, const QString& Key) const;

    // Raise EIniFileException for a name or value that one line cannot hold.
    void AddSection(const QString& Section);
    void SetValue(const QString& Section, const QString& Key, const QString& Value);
    bool EraseSection(const QString& Section);  // every section of that name
    bool DeleteKey(const QString& Section, const QString& Key);

private:
    struct Line {
        enum Kind { Other, Header, Entry } kind = Other;
        QString text;  // as it stands in the file
        QString name;  // section or key name, trimmed
        QString value;
    };
    static Line Classify(const QString& Text);
    qsizetype FindSection(const QString& Section) const;
    qsizetype SectionEnd(qsizetype Header) const;
    qsizetype FindKey(qsizetype Header, const QString& Key) const;

    std::vector<Line> FLines;
    bool FByteOrderMark = false;
    bool FCrLf = true;
    bool FFinalLineEnd = true;
};

// An INI file read afresh on every call and written to disk at every change (atomically, under a lock on its
// folder). The name may be a Windows path (see MapPath). A missing or unreadable file reads as empty; a write
// that fails raises EIniFileException naming the file.
class TIniFile {
public:
    explicit TIniFile(const QString& FileName);

    const QString& FileName() const { return FFileName; }
    // A private file (secrets, say) is written readable by its owner only (0600), also on rewrite.
    void SetPrivate(bool Value) { FPrivate = Value; }

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;  // bad number: Default
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;   // an integer other than 0
    double ReadFloat(const QString& Section, const QString& Ident, double Default) const;  // bad number: Default
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);

    void ReadSection(const QString& Section, TStrings* Strings) const;  // the keys
    void ReadSections(TStrings* Strings) const;
    void ReadSectionValues(const QString& Section, TStrings* Strings) const;  // "key=value" lines
    bool SectionExists(const QString& Section) const;  // as the platform: a section with at least one key
    bool ValueExists(const QString& Section, const QString& Ident) const;
    void EraseSection(const QString& Section);
    void DeleteKey(const QString& Section, const QString& Ident);
    void UpdateFile() {}  // every change is on disk already

    TIniDocument Load() const;
    // Applies Change to the current text and stores the result when Change answers true; the folder stays
    // locked meanwhile, so changes of two processes do not overwrite each other.
    void Modify(const std::function<bool(TIniDocument&)>& Change);

private:
    [[noreturn]] void RaiseWriteError() const;

    QString FFileName;
    bool FPrivate = false;
};

}  // namespace vcl
