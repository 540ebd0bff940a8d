/*
 * Feeds tables of inputs and expected texts to four string helpers: fitting to a length, splitting
 * into words, and two that cut SQL text. A failing row prints its input and the loop goes on, so
 * one run reports every bad row. Three helpers return their result, while VerOrden rewrites the
 * list it is given, so its test builds a fresh list for each row and reads it back.
 */
#include "framework/data/UGnTextos.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

using namespace GnTextos;
using namespace Qt::StringLiterals;

TEST(CorregirLongitud, CutsOrPads) {
    const struct { qint16 length; const char* text; char16_t cut, fill, justify; const char* expected; } cases[] = {
        {5, "42", u'D', u'0', u'D', "00042"},
        {5, "42", u'D', u'0', u'I', "42000"},
        {5, "42", u'D', u'0', u'X', ""},
        {3, "ABCDE", u'I', u' ', u'D', "CDE"},
        {3, "ABCDE", u'D', u' ', u'D', "ABC"},
        {3, "ABCDE", u'X', u' ', u'D', ""},
        {3, "ABC", u'X', u' ', u'X', "ABC"},
        {-1, "AB", u'D', u' ', u'D', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CorregirLongitud(c.length, QString::fromUtf8(c.text), c.cut, c.fill, c.justify),
                  QString::fromUtf8(c.expected))
            << c.length << " " << c.text << " " << char(c.cut) << char(c.justify);
}

TEST(SepararPalabras, BlanksPartWords) {
    const struct { const char* phrase; QStringList words; } cases[] = {
        {"  uno   dos ", {u"uno"_s, u"dos"_s}},
        {"a\tb c", {u"a\tb"_s, u"c"_s}},  // tabs stay inside a word
        {" \t \r\n ", {}},                // words of control characters only are dropped
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SepararPalabras(QString::fromUtf8(c.phrase)), c.words) << c.phrase;
}

TEST(SentenciaWhere, FromWhereToGroupOrOrder) {
    // ORDER BY ends the clause when present, and a GROUP BY before it then stays in; without ORDER
    // BY the cut falls at GROUP BY.
    const struct { const char* text; const char* expected; } cases[] = {
        {"SELECT * FROM T WHERE A = 1 ORDER BY B", "WHERE A = 1"},
        {"SELECT * FROM T\nwhere A = 1\n", "where A = 1"},
        {"SELECT A FROM T WHERE A > 1 GROUP BY A\n", "WHERE A > 1"},
        {"SELECT A FROM T WHERE A > 1 GROUP BY A ORDER BY A", "WHERE A > 1 GROUP BY A"},
        {"SELECT * FROM T ORDER BY B", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SentenciaWhere(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(VerOrden, ReplacesTheOrderBy) {
    // The old lines come back as one entry joined by CRLF and cut before ORDER BY. A filter of
    // blanks adds no second entry.
    const struct { QStringList sql; const char* filter; QStringList expected; } cases[] = {
        {{u"SELECT * FROM T"_s, u"WHERE A = 1 order by B"_s}, "", {u"SELECT * FROM T\r\nWHERE A = 1 "_s}},
        {{u"SELECT * FROM T"_s, u"ORDER BY B"_s}, "  ", {u"SELECT * FROM T\r\n"_s}},
        {{u"SELECT * FROM T"_s}, "COD_EMPL", {u"SELECT * FROM T"_s, u" ORDER BY COD_EMPL"_s}},
        {{u"SELECT * FROM T ORDER BY B"_s}, "COD_EMPL", {u"SELECT * FROM T "_s, u" ORDER BY COD_EMPL"_s}},
    };
    for (const auto& c : cases) {
        vcl::TStringList sql;
        for (const QString& line : c.sql)
            sql.Add(line);
        VerOrden(&sql, QString::fromUtf8(c.filter));
        QStringList got;
        for (int i = 0; i < sql.Count(); ++i)
            got.append(sql[i]);
        EXPECT_EQ(got, c.expected) << c.sql.join(u'|').toStdString() << " / " << c.filter;
    }
}
