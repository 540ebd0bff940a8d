/*
 * Exercises dataset fields through a one-record dataset that has a field of each kind listed in
 * AllKinds, is left in edit state and starts out all Null. The tests write through one accessor
 * and read through another, and compare the texts, the error messages and the effect of formats
 * and hooks. The expected texts rest on settings with a decimal comma, a point for thousands and
 * day/month/year dates.
 */
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/DateUtils.h"

#include "DbFixtures.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;
using dbtest::ErrorOf;

namespace {

// One record with a field of every kind, in edit state.
std::unique_ptr<TClientDataSet> AllKinds() {
    // The one row must hold as many values as there are fields, 19, so a new field here needs a
    // longer row too.
    auto ds = dbtest::MakeDataSet({{u"SMALL"_s, ftSmallint}, {u"INT"_s, ftInteger}, {u"WORD"_s, ftWord},
                                   {u"LARGE"_s, ftLargeint}, {u"FLOAT"_s, ftFloat}, {u"MONEY"_s, ftCurrency},
                                   {u"BCD"_s, ftBCD, 2, 18}, {u"STR"_s, ftString, 5}, {u"WIDE"_s, ftWideString, 10},
                                   {u"FIXED"_s, ftFixedChar, 3}, {u"MEMO"_s, ftMemo}, {u"WMEMO"_s, ftWideMemo},
                                   {u"BLOB"_s, ftBlob}, {u"PIC"_s, ftGraphic}, {u"DATE"_s, ftDate},
                                   {u"TIME"_s, ftTime}, {u"DT"_s, ftDateTime}, {u"TS"_s, ftTimeStamp},
                                   {u"BOOL"_s, ftBoolean}},
                                  {std::vector<Variant>(19, Null())});
    // The setters the tests call need a dataset in edit state.
    ds->Edit();
    return ds;
}

}  // namespace

TEST(TField, ClassesServeTheirKinds) {
    // FIXED is the one kind without a class of its own: it shares TStringField with STR.
    const struct { const char* field; const char* cls; } cases[] = {
        {"SMALL", "TSmallintField"}, {"INT", "TIntegerField"},    {"WORD", "TWordField"},
        {"LARGE", "TLargeintField"}, {"FLOAT", "TFloatField"},    {"MONEY", "TCurrencyField"},
        {"BCD", "TBCDField"},        {"STR", "TStringField"},     {"WIDE", "TWideStringField"},
        {"FIXED", "TStringField"},   {"MEMO", "TMemoField"},      {"WMEMO", "TWideMemoField"},
        {"BLOB", "TBlobField"},      {"PIC", "TGraphicField"},    {"DATE", "TDateField"},
        {"TIME", "TTimeField"},      {"DT", "TDateTimeField"},    {"TS", "TSQLTimeStampField"},
        {"BOOL", "TBooleanField"},
    };
    auto ds = AllKinds();
    for (const auto& c : cases)
        EXPECT_EQ(ds->FieldByName(QString::fromLatin1(c.field))->ClassName(), QString::fromLatin1(c.cls)) << c.field;
    // The size comes from the packet's field definition; the label falls back to the field name
    // because none was set.
    EXPECT_EQ(ds->FieldByName(u"STR"_s)->Size(), 5);
    EXPECT_EQ(ds->FieldByName(u"STR"_s)->DisplayLabel(), u"STR"_s);
}

// Assigning through one accessor and reading through others, with the platform's conversions.
TEST(TField, Conversions) {
    // Some rows pin down an edge. 2.5 becomes 3, so halves do not round to the even number.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value must not pass through
    // one. A date plus 0.75 loses its 18:00, and the time field drops the day in turn. The
    // date-time at midnight shows no time part.
    const struct {
        const char* field;
        std::function<void(TField*)> assign;
        // The plain text, without currency symbol or thousands separator: 1234.5 in MONEY gives
        // "1234,50".
        const char* asString;
        // What a control shows: "$ 1.234,50" for the same amount, and a placeholder such as
        // "(MEMO)" for memos, blobs and pictures, even for the cleared PIC.
        const char* displayText;
    } cases[] = {
        {"INT", [](TField* f) { f->SetAsString(u" 42 "_s); }, "42", "42"},
        {"INT", [](TField* f) { f->SetAsFloat(2.5); }, "3", "3"},
        {"SMALL", [](TField* f) { f->SetValue(u"-7"_s); }, "-7", "-7"},
        {"LARGE", [](TField* f) { f->SetAsLargeInt(9007199254740993LL); }, "9007199254740993", "9007199254740993"},
        {"FLOAT", [](TField* f) { f->SetAsString(u"1234,5"_s); }, "1234,5", "1234,5"},
        {"MONEY", [](TField* f) { f->SetAsFloat(1234.5); }, "1234,50", "$ 1.234,50"},
        {"BCD", [](TField* f) { f->SetAsCurrency(Currency::FromScaled(123456)); }, "12,3456", "12,3456"},
        {"STR", [](TField* f) { f->SetAsInteger(12); }, "12", "12"},
        {"STR", [](TField* f) { f->SetAsString(u"abcdefgh"_s); }, "abcde", "abcde"},  // cut at Size
        {"WIDE", [](TField* f) { f->SetAsString(u"Ñandú €"_s); }, "Ñandú €", "Ñandú €"},
        {"MEMO", [](TField* f) { f->SetAsString(u"línea\r\notra"_s); }, "línea\r\notra", "(MEMO)"},
        {"BLOB", [](TField* f) { static_cast<TBlobField*>(f)->SetAsBytes("\x01\xff"); }, "\u0001\u00ff", "(BLOB)"},
        {"PIC", [](TField* f) { f->Clear(); }, "", "(Graphic)"},
        {"DATE", [](TField* f) { f->SetAsString(u"05/03/2026"_s); }, "05/03/2026", "05/03/2026"},
        {"DATE", [](TField* f) { f->SetAsDateTime(EncodeDate(2026, 3, 5) + 0.75); }, "05/03/2026", "05/03/2026"},
        {"TIME", [](TField* f) { f->SetAsDateTime(EncodeDate(2026, 3, 5) + EncodeTime(7, 9, 0, 0)); }, "07:09:00", "07:09:00"},
        {"DT", [](TField* f) { f->SetValue(Variant::FromDate(EncodeDate(2026, 3, 5))); }, "05/03/2026", "05/03/2026"},
        {"BOOL", [](TField* f) { f->SetAsString(u"t"_s); }, "True", "True"},
        {"BOOL", [](TField* f) { f->SetAsString(u"FALSE"_s); }, "False", "False"},
        {"INT", [](TField* f) { f->SetAsString(u""_s); }, "", ""},  // an empty text clears
    };
    for (const auto& c : cases) {
        // A new dataset for each case, so no value is left over from the case before.
        auto ds = AllKinds();
        TField* f = ds->FieldByName(QString::fromLatin1(c.field));
        c.assign(f);
        // The expected texts hold letters such as ñ and the euro sign, so they are read as UTF-8;
        // the field names are plain ASCII.
        EXPECT_EQ(f->AsString(), QString::fromUtf8(c.asString)) << c.field << " " << c.asString;
        EXPECT_EQ(f->DisplayText(), QString::fromUtf8(c.displayText)) << c.field << " " << c.asString;
    }
}

TEST(TField, ConversionErrors) {
    // The calls that read, AsInteger on BOOL and AsBoolean on DATE, run on Null fields and still
    // raise: the type is checked whether or not there is a value. Rejected texts appear in quotes
    // in the message, rejected numbers without them and with the allowed range.
    const struct { const char* field; std::function<void(TField*)> call; const char* message; } cases[] = {
        {"INT", [](TField* f) { f->SetAsString(u"12a"_s); }, "'12a' is not a valid integer value for field 'INT'"},
        {"FLOAT", [](TField* f) { f->SetAsString(u"x"_s); }, "'x' is not a valid floating point value for field 'FLOAT'"},
        {"SMALL", [](TField* f) { f->SetAsInteger(40000); },
         "40000 is not a valid value for field 'SMALL'. The allowed range is -32768 to 32767"},
        {"WORD", [](TField* f) { f->SetValue(-1); }, "-1 is not a valid value for field 'WORD'. The allowed range is 0 to 65535"},
        {"BOOL", [](TField* f) { f->SetAsString(u"quizá"_s); }, "'quizá' is not a valid boolean value for field 'BOOL'"},
        {"DATE", [](TField* f) { f->SetAsString(u"31/02/2026"_s); }, "'31/02/2026' is not a valid date value for field 'DATE'"},
        {"BOOL", [](TField* f) { f->AsInteger(); }, "Cannot access field 'BOOL' as type Integer"},
        {"DATE", [](TField* f) { f->AsBoolean(); }, "Cannot access field 'DATE' as type Boolean"},
        {"INT", [](TField* f) { f->SetAsDateTime(1); }, "Cannot access field 'INT' as type DateTime"},
        {"INT", [](TField* f) { f->SetValue(VarArrayOf({1})); }, "Type mismatch for field 'INT', expecting: Integer actual: Array Variant"},
    };
    for (const auto& c : cases) {
        auto ds = AllKinds();
        TField* f = ds->FieldByName(QString::fromLatin1(c.field));
        // Only EDatabaseError is caught here, so an exception of an unrelated type fails the test.
        // A call that raises nothing yields an empty text, which matches no message.
        EXPECT_EQ(ErrorOf<EDatabaseError>([&] { c.call(f); }), QString::fromUtf8(c.message)) << c.message;
    }
    auto ds = AllKinds();
    ds->FieldByName(u"STR"_s)->SetAsString(u"abc"_s);
    // A string field may be read as an integer, unlike BOOL as Integer above, so it is the
    // conversion of "abc" that fails and not the access.
    EXPECT_THROW(ds->FieldByName(u"STR"_s)->AsInteger(), EConvertError);  // the runtime's own error
}

TEST(TField, TextHooksAndFormats) {
    auto ds = AllKinds();
    // This is the FLOAT field, not MONEY, so the texts below come from the formats set here and
    // carry no currency symbol.
    auto* money = static_cast<TNumericField*>(ds->FieldByName(u"FLOAT"_s));
    money->SetDisplayFormat(u"#,##0.00"_s);
    money->SetAsFloat(1234.5);
    EXPECT_EQ(money->DisplayText(), u"1.234,50"_s);
    EXPECT_EQ(money->Text(), u"1.234,50"_s);  // no EditFormat: the display one
    money->SetEditFormat(u"0.0"_s);
    // The edit format takes over for Text and has no grouping, so 1234.5 loses its thousands
    // point.
    EXPECT_EQ(money->Text(), u"1234,5"_s);
    // The comma is the decimal separator, which a float field accepts while typing and an integer
    // field refuses.
    EXPECT_TRUE(money->IsValidChar(u','));
    EXPECT_FALSE(ds->FieldByName(u"INT"_s)->IsValidChar(u','));
    auto* b = static_cast<TBooleanField*>(ds->FieldByName(u"BOOL"_s));
    // The text for true comes first, the one for false after the semicolon.
    b->SetDisplayValues(u"Sí;No"_s);
    // The start of a display value is enough and letter case is ignored, so "n" is taken as "No".
    b->SetAsString(u"n"_s);
    EXPECT_EQ(b->AsString(), u"No"_s);
    TField* str = ds->FieldByName(u"STR"_s);
    // The hook reads AsString, which does not pass through it; reading DisplayText or Text here
    // would call the hook again without end.
    str->OnGetText = [](TField* f, QString& text, bool display) { text = (display ? u"<"_s : u"["_s) + f->AsString(); };
    // For the same reason the hook stores through SetAsString and not through SetText.
    str->OnSetText = [](TField* f, const QString& text) { f->SetAsString(text.toUpper()); };
    // "abc" is stored as "ABC" by the set hook, and the get hook then adds "<" for display and "["
    // for editing.
    str->SetText(u"abc"_s);
    EXPECT_EQ(str->DisplayText(), u"<ABC"_s);
    EXPECT_EQ(str->Text(), u"[ABC"_s);
    // The old value is the one from before the edit, still Null although the field now holds
    // "ABC".
    EXPECT_EQ(str->OldValue().VarType(), varNull);
    // A read-only field refuses the setter even though the dataset is in edit state.
    ds->FieldByName(u"INT"_s)->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { ds->FieldByName(u"INT"_s)->SetAsInteger(1); }), u"Field 'INT' cannot be modified"_s);
}
