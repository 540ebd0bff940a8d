// Parses the input as an INI text, reads every value, and checks that writing keeps what was read.
#include "platform/rtl/IniFiles.h"

#include <cstddef>
#include <cstdint>

using namespace vcl;

namespace {

void Check(bool Condition) {
    if (!Condition) __builtin_trap();
}

// Every value, by section and key, as the document answers it.
QStringList Contents(const TIniDocument& Doc) {
    QStringList all;
    for (const QString& section : Doc.Sections())
        for (const QString& key : Doc.Keys(section)) {
            const std::optional<QString> value = Doc.Value(section, key);
            Check(value.has_value());
            all << section << key << *value;
        }
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    TIniDocument doc = TIniDocument::Parse(bytes);
    const QStringList before = Contents(doc);
    Check(Contents(TIniDocument::Parse(doc.ToBytes())) == before);

    const QStringList sections = doc.Sections();
    if (!sections.isEmpty() && !sections.front().isEmpty()) {
        try {
            doc.SetValue(sections.front(), QStringLiteral("FuzzKey"), QStringLiteral(" \"fuzz\" "));
            const TIniDocument reread = TIniDocument::Parse(doc.ToBytes());
            Check(reread.Value(sections.front(), QStringLiteral("fuzzkey")) == QStringLiteral(" \"fuzz\" "));
            Check(reread.Sections() == sections);
        } catch (const EIniFileException&) {
            // a section name that one line cannot hold
        }
    }
    return 0;
}
