/*
 * Checks the way of a parameter from the SQL text to the server and back. ParseParamMarkers turns
 * named markers into question marks and lists their names, and TParams builds its parameters from
 * such a text while keeping the values it already has. The pack functions turn parameters and
 * update errors into variants, and the unpack functions must restore them or raise on a wrong
 * shape.
 */
#include "platform/db/Params.h"
#include "platform/db/Provider.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

TEST(ParseParamMarkers, MarkersOutsideQuotes) {
    // Names holds one entry per marker in order of appearance, repeats included, because each
    // question mark needs its own value. Colons inside single or double quotes are left alone. A
    // doubled colon gives one plain colon, a quoted name may contain spaces, and a colon with no
    // name after it stays as it is.
    const struct { const char* sql; const char* text; const char* names; } cases[] = {
        {"select * from t where a = :A and b = :b_2", "select * from t where a = ? and b = ?", "A,b_2"},
        {"where a = :X or b = :x", "where a = ? or b = ?", "X,x"},  // the same name twice
        {"where a = ':NOT' and b = \":NOR\"", "where a = ':NOT' and b = \":NOR\"", ""},
        {"select a::int, :\"Two words\"", "select a:int, ?", "Two words"},
        {"where t = '12:30' and u = :U", "where t = '12:30' and u = ?", "U"},
        {"ends with colon:", "ends with colon:", ""},
        {"where a = :\u00d1o", "where a = ?", "\u00d1o"},
    };
    for (const auto& c : cases) {
        const TParsedSQL parsed = ParseParamMarkers(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.Text, QString::fromUtf8(c.text)) << c.sql;
        EXPECT_EQ(parsed.Names.join(u','), QString::fromUtf8(c.names)) << c.sql;
    }
    // A quoted name that never closes is an error, unlike the lone colon at the end of a text.
    EXPECT_THROW(ParseParamMarkers(u"where a = :\"open"_s), EDatabaseError);
}

TEST(TParams, ParseSQLMakesOneParamPerNameAndKeepsValues) {
    TParams params;
    // The marker in the SQL is :company, so value and type survive only if names match without
    // regard to case.
    params.CreateParam(ftInteger, u"COMPANY"_s, ptInput)->SetAsInteger(7);
    params.CreateParam(ftString, u"GONE"_s, ptInput);
    EXPECT_EQ(params.ParseSQL(u"where c = :company and (d = :DAY or e = :Day)"_s, true),
              u"where c = ? and (d = ? or e = ?)"_s);
    // COMPANY and one DAY: the second spelling, Day, adds no parameter, and GONE is dropped
    // because no marker names it.
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params[0]->AsInteger(), 7);
    EXPECT_EQ(params[0]->DataType(), ftInteger);
    EXPECT_TRUE(params.ParamByName(u"day"_s)->IsNull());
    // FindParam answers a missing name with null, where ParamByName raises.
    EXPECT_EQ(params.FindParam(u"GONE"_s), nullptr);
    try {
        params.ParamByName(u"NOPE"_s);
        // Reached only if ParamByName raised nothing.
        FAIL();
    } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.Message(), u"Parameter 'NOPE' not found"_s);
    }
}

TEST(TParams, ValueSettersAndTypes) {
    TParams params;
    TParam* p = params.AddParam();
    p->SetValue(Variant(short(3)));
    EXPECT_EQ(p->DataType(), ftSmallint);  // an untyped parameter takes the value's type
    // The text does not turn the parameter into a string one; it is converted on reading.
    p->SetValue(u"12"_s);
    EXPECT_EQ(p->DataType(), ftSmallint);  // a typed one keeps its type
    EXPECT_EQ(p->AsInteger(), 12);
    // Unlike SetValue, the typed setter also changes the type, here from ftSmallint to ftString.
    p->SetAsString(u"x"_s);
    EXPECT_EQ(p->DataType(), ftString);
    p->Clear();
    EXPECT_TRUE(p->IsNull());
    // A Null parameter reads as zero, so only IsNull tells it from a real 0.
    EXPECT_EQ(p->AsInteger(), 0);
}

TEST(PackParams, RoundTrip) {
    // Covers a Null value, a name outside ASCII and a date, which has to come back as a date.
    const TParamList list = {{u"A"_s, ftInteger, ptInput, 5},
                             {u"B"_s, ftString, ptInputOutput, Null()},
                             {u"\u00c1"_s, ftDate, ptOutput, Variant::FromDate(45000)}};
    const TParamList back = UnpackParams(PackParams(list));
    ASSERT_EQ(back.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(back[i].Name, list[i].Name);
        EXPECT_EQ(back[i].DataType, list[i].DataType);
        EXPECT_EQ(back[i].ParamType, list[i].ParamType);
        // Checked apart from the value, since a date and a plain number may compare as equal.
        EXPECT_EQ(back[i].Value.VarType(), list[i].Value.VarType());
        EXPECT_TRUE(back[i].Value == list[i].Value);
    }
    // Null stands for no parameters; a value that is not an array, or an entry that cannot be
    // decoded, must raise.
    EXPECT_TRUE(UnpackParams(Null()).empty());
    EXPECT_THROW(UnpackParams(Variant(1)), EDatabaseError);
    EXPECT_THROW(UnpackParams(VarArrayOf({VarArrayOf({u"A"_s, 99, 1, 0})})), EDatabaseError);
}

TEST(PackUpdateErrors, RoundTrip) {
    // One error carries the server's current values, a Null among them, and the other carries
    // none; the empty list must stay empty.
    const std::vector<TUpdateErrorInfo> errors = {{3, 19, u"Record changed by another user"_s, {1, u"x"_s, Null()}},
                                                  {7, 0, u"Duplicate key"_s, {}}};
    const auto back = UnpackUpdateErrors(PackUpdateErrors(errors));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].RowIndex, 3);
    EXPECT_EQ(back[0].Message, errors[0].Message);
    ASSERT_EQ(back[0].CurValues.size(), 3u);
    EXPECT_TRUE(VarIsNull(back[0].CurValues[2]));
    EXPECT_TRUE(back[1].CurValues.empty());
    // An array whose entry is a plain number is refused as well.
    EXPECT_THROW(UnpackUpdateErrors(VarArrayOf({1})), EDatabaseError);
}
