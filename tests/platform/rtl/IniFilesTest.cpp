/*
 * Checks reading, writing and deleting INI entries against real files in a temporary folder. Each
 * fixture test starts from the same settings text, reached through a Windows-style path that has
 * to resolve into that folder. Reads are compared by value, while writes are mostly compared byte
 * by byte, since untouched lines must survive exactly. The later tests cover encodings, refused
 * input, unreadable or missing files and several threads writing to one file.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/Classes.h"
#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>
#include <vector>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The text is full of deliberate irregularities: a byte order mark, an entry before the first
// section, a repeated key, a section repeated in other case and a line without "=". The expected
// bytes in WritesChangeOnlyTheirLines repeat it, so a change here has to be made there as well.
const QByteArray kSettings =
    "\xEF\xBB\xBF; Settings of the suite\r\n"
    "orphan=before any section\r\n"
    "[MONTO]\r\n"
    "Moneda = Pesos \r\n"
    "Centavo=\"  centavos  \"\r\n"
    "Literal='x'\r\n"
    "Mixed=\"a'\r\n"
    "Formula=a=b=c\r\n"
    "  ; indented comment\r\n"
    "sin igual\r\n"
    "moneda=second\r\n"
    "Vacio=\r\n"
    "\r\n"
    "[ FormatoFechaServidor ]\r\n"
    "Formato=dd/mm/yyyy hh:nn\r\n"
    "[monto]\r\n"
    "Extra=hidden\r\n"
    "[VERSION]\r\n"
    "MSSQL=2019\r\n";

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The return type must stay void, because ASSERT_TRUE leaves the function with a plain return.
// That ends just this helper; the calling test goes on.
void WriteAll(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// "c:\Velkor" is a temporary folder holding Version/Textos.INI with the settings above.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FTemp.isValid());
        File = FTemp.path() + u"/Version/Textos.INI"_s;
        WriteAll(File, kSettings);
    }
    // Members are built in the order declared: the folder must exist before its path goes into the
    // environment variable. Destruction runs the other way, so the folder is removed last.
    QTemporaryDir FTemp;
    ScopedEnv FEnv{"VELKOR_ROOT", FTemp.path().toUtf8()};
    QString File;
    // This object is built before SetUp writes the file, so it must not depend on the file
    // existing yet. The path also spells the name in lower case while the file on disk is
    // Textos.INI.
    TIniFile Ini{u"c:\\Velkor\\Version\\textos.ini"_s};
};

}  // namespace

TEST_F(IniFileTest, ReadsWithProfileRules) {
    // The "<default>" text tells a missing entry apart from one that is present but empty.
    const struct { const char* section; const char* key; const char* expected; } cases[] = {
        {"MONTO", "Moneda", "Pesos"},          // trimmed, first of two keys
        {"monto", "MONEDA", "Pesos"},          // names without regard to case
        {" MONTO ", " Moneda ", "Pesos"},      // names trimmed
        {"MONTO", "Centavo", "  centavos  "},  // one pair of quotes off, blanks inside kept
        {"MONTO", "Literal", "x"},
        {"MONTO", "Mixed", "\"a'"},            // quotes that do not match stay
        {"MONTO", "Formula", "a=b=c"},         // the first "=" splits
        {"MONTO", "Vacio", ""},                // present and empty: not the default
        {"MONTO", "sin igual", "<default>"},   // a line without "=" is no entry
        {"MONTO", "; indented comment", "<default>"},
        {"MONTO", "Extra", "<default>"},       // the first section of a name wins
        {"MONTO", "orphan", "<default>"},
        {"FormatoFechaServidor", "Formato", "dd/mm/yyyy hh:nn"},
        {"version", "mssql", "2019"},
        {"Ninguna", "Moneda", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), u"<default>"_s),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
}

TEST_F(IniFileTest, ListsSectionsKeysAndValues) {
    TStringList list;
    // The old line must be gone after the call: the list is replaced, not added to.
    list.Add(u"stale"_s);
    Ini.ReadSection(u"monto"_s, &list);
    // The second "moneda" is not listed again, and neither the comment nor the line without "="
    // counts as a key.
    EXPECT_EQ(list.ToStringList(),
              QStringList({u"Moneda"_s, u"Centavo"_s, u"Literal"_s, u"Mixed"_s, u"Formula"_s, u"Vacio"_s}));
    Ini.ReadSections(&list);
    EXPECT_EQ(list.ToStringList(), QStringList({u"MONTO"_s, u"FormatoFechaServidor"_s, u"VERSION"_s}));
    Ini.ReadSectionValues(u"MONTO"_s, &list);
    EXPECT_EQ(list.ToStringList(), QStringList({u"Moneda=Pesos"_s, u"Centavo=  centavos  "_s, u"Literal=x"_s,
                                                u"Mixed=\"a'"_s, u"Formula=a=b=c"_s, u"Vacio="_s}));
    Ini.ReadSection(u"Ninguna"_s, &list);
    EXPECT_EQ(list.Count(), 0);

    EXPECT_TRUE(Ini.SectionExists(u"version"_s));
    EXPECT_FALSE(Ini.SectionExists(u"Ninguna"_s));
    EXPECT_TRUE(Ini.ValueExists(u"MONTO"_s, u"vacio"_s));
    EXPECT_FALSE(Ini.ValueExists(u"MONTO"_s, u"sin igual"_s));
}

TEST_F(IniFileTest, NumbersAndBooleans) {
    // Text that is no whole number gives the default, and so does one too large for an int, such
    // as 99999999999. Both "$" and "0x" start a hexadecimal number: 1F is 1 * 16 + 15 = 31.
    // ReadBool is called with true as default, so "0" is the one row that has to override it.
    const struct { const char* text; int integer; bool boolean; } cases[] = {
        {"12", 12, true}, {"-5", -5, true}, {"0", 0, false}, {"$1F", 31, true}, {"0x1f", 31, true},
        {"12abc", -1, true}, {"", -1, true}, {"99999999999", -1, true}, {"true", -1, true}, {"2", 2, true},
    };
    for (const auto& c : cases) {
        Ini.WriteString(u"N"_s, u"k"_s, QString::fromUtf8(c.text));
        EXPECT_EQ(Ini.ReadInteger(u"N"_s, u"k"_s, -1), c.integer) << c.text;
        EXPECT_EQ(Ini.ReadBool(u"N"_s, u"k"_s, true), c.boolean) << c.text;
    }
    EXPECT_FALSE(Ini.ReadBool(u"N"_s, u"missing"_s, false));
    Ini.WriteInteger(u"N"_s, u"i"_s, -42);
    Ini.WriteBool(u"N"_s, u"b"_s, true);
    EXPECT_EQ(Ini.ReadString(u"N"_s, u"i"_s, {}), u"-42"_s);
    EXPECT_EQ(Ini.ReadString(u"N"_s, u"b"_s, {}), u"1"_s);
    Ini.WriteString(u"N"_s, u"f"_s, u"2,5"_s);  // the settings' decimal separator
    EXPECT_EQ(Ini.ReadFloat(u"N"_s, u"f"_s, 0), 2.5);
    // Two decimal separators make no number, so the default comes back.
    Ini.WriteString(u"N"_s, u"bad"_s, u"1,2,3"_s);
    EXPECT_EQ(Ini.ReadFloat(u"N"_s, u"bad"_s, 7.5), 7.5);
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLines) {
    Ini.WriteString(u"monto"_s, u"MONEDA"_s, u"Dólares"_s);  // in place, the key as it was spelt
    Ini.WriteInteger(u"Version"_s, u"Build"_s, 7);          // after the section's last entry
    Ini.WriteString(u"MONTO"_s, u"Nuevo"_s, u"n"_s);        // before the blank line that ends the section
    Ini.WriteString(u"Nueva"_s, u"Clave"_s, u" con blancos "_s);
    Ini.DeleteKey(u"monto"_s, u"formula"_s);
    // The rewritten Moneda line loses the blanks around "=", and the second moneda further down
    // stays as it was. The value with outer blanks is stored in quotes, since reading trims an
    // unquoted one.
    EXPECT_EQ(ReadAll(File),
              "\xEF\xBB\xBF; Settings of the suite\r\n"
              "orphan=before any section\r\n"
              "[MONTO]\r\n"
              "Moneda=D\xC3\xB3lares\r\n"
              "Centavo=\"  centavos  \"\r\n"
              "Literal='x'\r\n"
              "Mixed=\"a'\r\n"
              "  ; indented comment\r\n"
              "sin igual\r\n"
              "moneda=second\r\n"
              "Vacio=\r\n"
              "Nuevo=n\r\n"
              "\r\n"
              "[ FormatoFechaServidor ]\r\n"
              "Formato=dd/mm/yyyy hh:nn\r\n"
              "[monto]\r\n"
              "Extra=hidden\r\n"
              "[VERSION]\r\n"
              "MSSQL=2019\r\n"
              "Build=7\r\n"
              "[Nueva]\r\n"
              "Clave=\" con blancos \"\r\n");
    Ini.EraseSection(u"Monto"_s);  // every section of the name
    Ini.EraseSection(u"Ninguna"_s);
    TStringList sections;
    Ini.ReadSections(&sections);
    EXPECT_EQ(sections.ToStringList(), QStringList({u"FormatoFechaServidor"_s, u"VERSION"_s, u"Nueva"_s}));
    // The text goes straight from the orphan line to the next header, so the blank line that
    // closed the erased section went with it.
    EXPECT_TRUE(ReadAll(File).startsWith("\xEF\xBB\xBF; Settings of the suite\r\norphan=before any section\r\n["));
}

TEST_F(IniFileTest, LineEndsAndEncodings) {
    const QString lf = FTemp.path() + u"/lf.ini"_s;
    // The last line has no line end, so one must be added before the new section, or the header
    // would run into the value. The added lines use the file's own line feeds.
    WriteAll(lf, "[SQL]\nNOM_EMPL=juan%");
    TIniFile(lf).WriteString(u"ORDER"_s, u"0"_s, u"NOM_EMPL - DESC"_s);
    EXPECT_EQ(ReadAll(lf), "[SQL]\nNOM_EMPL=juan%\n[ORDER]\n0=NOM_EMPL - DESC\n");

    const QString fresh = FTemp.path() + u"/new.vqb"_s;
    TIniFile(fresh).WriteString(u"SQL"_s, u"COD_EMPL"_s, u"> 100"_s);
    // A new file gets CRLF line ends and no byte order mark.
    EXPECT_EQ(ReadAll(fresh), "[SQL]\r\nCOD_EMPL=> 100\r\n");

    const QString ansi = FTemp.path() + u"/ansi.ini"_s;  // not UTF-8: read as Windows-1252
    WriteAll(ansi, "[MONTO]\r\nMoneda=Peso\xF1o \x80\r\n");
    EXPECT_EQ(TIniFile(ansi).ReadString(u"MONTO"_s, u"Moneda"_s, {}), u"Pesoño €"_s);
}

TEST_F(IniFileTest, ValuesComeBackAsWritten) {
    // Reading trims blanks and takes off one matching pair of quotes, so values that begin and end
    // that way need an extra pair when written. A lone quote must not count as a pair with itself.
    const char* values[] = {" lead", "trail ", "\"q\"", "'q'", "\"", "a\"b", "", "ñandú €", "x=y", "; no comment"};
    for (const char* v : values) {
        Ini.WriteString(u"V"_s, u"k"_s, QString::fromUtf8(v));
        EXPECT_EQ(Ini.ReadString(u"V"_s, u"k"_s, u"<default>"_s), QString::fromUtf8(v)) << v;
    }
}

TEST_F(IniFileTest, RefusesWhatALineCannotHold) {
    // Each of these would change the structure on the next read: ";c" would be a comment, "[x]" a
    // section header, "a=b" would split at the wrong place and a line break would start a new
    // line. Names are trimmed before the check, so the blank key is reported as empty.
    const struct { const char* section; const char* key; const char* value; const char* message; } cases[] = {
        {"", "k", "v", "Invalid INI section name \"\""},
        {"a\nb", "k", "v", "Invalid INI section name \"a\nb\""},
        {"S", " ", "v", "Invalid INI key name \"\""},
        {"S", "a=b", "v", "Invalid INI key name \"a=b\""},
        {"S", ";c", "v", "Invalid INI key name \";c\""},
        {"S", "[x]", "v", "Invalid INI key name \"[x]\""},
        {"S", "k", "a\r\nb", "Invalid INI value for key \"k\""},
    };
    for (const auto& c : cases) {
        try {
            Ini.WriteString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
            ADD_FAILURE() << "accepted " << c.key;
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(ReadAll(File), kSettings);
}

TEST_F(IniFileTest, MissingFilesReadEmptyAndFailedWritesNameTheFile) {
    // The folder itself is missing here. A write does not create it, and the error names the path
    // as the caller gave it, not the resolved one.
    TIniFile missing(u"c:\\Velkor\\Nada\\help.ini"_s);
    EXPECT_EQ(missing.ReadString(u"AYUDAS"_s, u"NM"_s, u"<default>"_s), u"<default>"_s);
    TStringList list;
    missing.ReadSections(&list);
    EXPECT_EQ(list.Count(), 0);
    missing.DeleteKey(u"AYUDAS"_s, u"NM"_s);  // nothing to change: nothing written, no error
    try {
        missing.WriteString(u"AYUDAS"_s, u"NM"_s, u"nomina.hlp"_s);
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), u"Unable to write to c:\\Velkor\\Nada\\help.ini"_s);
    }
}

TEST_F(IniFileTest, UnreadableFileIsNeverReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    // The file can now be written but not read. A write must fail rather than start from empty
    // content, which would wipe out the other entries.
    QFile::setPermissions(File, QFileDevice::WriteOwner);
    EXPECT_EQ(Ini.ReadString(u"MONTO"_s, u"Moneda"_s, u"<default>"_s), u"<default>"_s);
    EXPECT_THROW(Ini.WriteString(u"MONTO"_s, u"Moneda"_s, u"x"_s), EIniFileException);
    // Read access has to come back first, or ReadAll would return nothing and the comparison would
    // fail.
    QFile::setPermissions(File, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadAll(File), kSettings);
}

TEST_F(IniFileTest, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([this, w] {
            // Each thread has its own object on the same file, so a lock inside one object would
            // not be enough. If two writers read the same content and then both saved, the later
            // one would drop the other's key.
            TIniFile ini(File);
            for (int i = 0; i < 25; ++i) ini.WriteInteger(u"W"_s, u"k%1_%2"_s.arg(w).arg(i), i);
        });
    for (auto& t : writers) t.join();
    TStringList keys;
    Ini.ReadSection(u"W"_s, &keys);
    // The key names combine thread and counter, from k0_0 to k3_24, so 4 * 25 = 100 distinct keys
    // must remain.
    EXPECT_EQ(keys.Count(), 100);
    EXPECT_EQ(Ini.ReadString(u"VERSION"_s, u"MSSQL"_s, {}), u"2019"_s);
}
