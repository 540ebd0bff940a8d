/*
 * Checks the conversion between Unicode text and Windows-1252 bytes, directly and through a string
 * list saved to a file.
 */
#include "platform/rtl/AnsiCodePage.h"
#include "platform/rtl/Classes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

TEST(AnsiCodePage, Windows1252) {
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {u"Año: ñú"_s, "A\xF1o: \xF1\xFA"},
        {u"€ “x” – …"_s, "\x80 \x93x\x94 \x96 \x85"},  // the characters of 0x80..0x9F
        {u"Ωx😀"_s, "?x?"},                            // outside the code page: one "?" each
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeWindows1252(c.text), c.bytes) << c.text.toStdString();
        // A replaced character cannot be recovered, so the way back is checked just for texts
        // without "?".
        if (!c.bytes.contains('?')) {
            EXPECT_EQ(DecodeWindows1252(c.bytes), c.text);
        }
    }
}

TEST(AnsiCodePage, ListSavedInTheCodePage) {
    QTemporaryDir dir;
    TStringList lines;
    lines.Add(u"Peña\tSí"_s);
    lines.Add(QString());
    const QString path = dir.filePath(u"lista.txt"_s);
    lines.SaveToFile(path, TTextEncoding::ANSI);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The literal is split because a hex escape would swallow the following "a" as another digit.
    EXPECT_EQ(file.readAll(), QByteArray("Pe\xF1" "a\tS\xED\r\n\r\n"));
}
