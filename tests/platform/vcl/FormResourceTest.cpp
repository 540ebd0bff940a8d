/*
 * Checks how form resource text is parsed into a tree of objects and properties, formatted back to
 * text and refused when malformed. The first two tests share one sample with the different kinds
 * of value; the others use short texts of their own. The name given to the parser identifies the
 * resource in error messages.
 */
#include "platform/vcl/FormResource.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

const QString Sample = uR"(object FrmPrueba: TForm
  Caption = 'Reporte de ''Nómina'''
  Tag = -3
  Color = $FF00
  Scale = 1.5
  BorderIcons = [biSystemMenu, biMinimize]
  Empty = []
  Text = 'Uno'#13#10'Dos'
  Items.Strings = (
    'a'
    'b')
  Panels = <
    item
      Width = 50
    end
    item
    end>
  Data = {
    00FF10}
  OnClick = FrmClick
  object Btn: TButton
    Caption = 'Aceptar'
  end
end
)"_s;

}  // namespace

TEST(FormResource, ParsesEveryValueKind) {
    const TResourceObject root = ParseFormResource(Sample, u"sample"_s);
    EXPECT_EQ(root.Name, u"FrmPrueba"_s);
    EXPECT_EQ(root.ClassName, u"TForm"_s);
    // Stops the test on a wrong count, since the checks below index up to 10.
    ASSERT_EQ(root.Properties.size(), 11u);
    const auto& p = root.Properties;
    EXPECT_EQ(p[0].Value.Text, u"Reporte de 'Nómina'"_s);
    EXPECT_EQ(p[1].Value.Integer, -3);
    EXPECT_EQ(p[2].Value.Integer, 0xFF00);
    EXPECT_EQ(p[3].Value.Float, 1.5);
    EXPECT_EQ(p[4].Value.Set, QStringList({u"biSystemMenu"_s, u"biMinimize"_s}));
    EXPECT_EQ(p[5].Value.Kind, TResourceValue::vkSet);
    EXPECT_TRUE(p[5].Value.Set.isEmpty());
    // The quoted parts and the character codes 13 and 10 between them join into one string.
    EXPECT_EQ(p[6].Value.Text, u"Uno\r\nDos"_s);
    EXPECT_EQ(p[7].Name, u"Items.Strings"_s);
    ASSERT_EQ(p[7].Value.List.size(), 2u);
    EXPECT_EQ(p[7].Value.List[1].Text, u"b"_s);
    ASSERT_EQ(p[8].Value.Items.size(), 2u);
    // The first index picks the collection item, the second a property within it. An item without
    // properties, like the second one, still takes a place in the list.
    EXPECT_EQ(p[8].Value.Items[0][0].Value.Integer, 50);
    EXPECT_TRUE(p[8].Value.Items[1].empty());
    EXPECT_EQ(p[9].Value.Binary, QByteArray::fromHex("00FF10"));
    EXPECT_EQ(p[10].Value.Kind, TResourceValue::vkIdent);
    // Lines are counted from 1 through the multi-line values before, so strings, items and binary
    // data must each advance the count.
    EXPECT_EQ(p[10].Line, 20);
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_EQ(root.Children[0].Line, 21);
}

TEST(FormResource, FormatsBackToAnEqualTree) {
    const TResourceObject root = ParseFormResource(Sample, u"sample"_s);
    const QString text = FormatFormResource(root);
    EXPECT_EQ(ParseFormResource(text, u"again"_s), root);
    // Formatting must be stable: text written once, parsed and written again may not change.
    EXPECT_EQ(FormatFormResource(ParseFormResource(text, u"again"_s)), text);
    EXPECT_TRUE(text.contains(u"Caption = 'Reporte de ''Nómina'''\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Text = 'Uno'#13#10'Dos'\n"_s)) << text.toStdString();
}

TEST(FormResource, ContinuedStringsAndInheritedObjects) {
    const TResourceObject root = ParseFormResource(
        u"inherited F: TF\n  SQL = 'select *' +\n    ' from t'\n  inherited B: TB\n  end\nend"_s, u"r"_s);
    EXPECT_EQ(root.Kind, TResourceObject::okInherited);
    // A plus sign at the end of a line joins the next literal with nothing added, so the blank
    // before "from" comes from the text itself. The final end here has no line break after it,
    // which is accepted.
    EXPECT_EQ(root.Properties[0].Value.Text, u"select * from t"_s);
    EXPECT_EQ(root.Children[0].Kind, TResourceObject::okInherited);
}

TEST(FormResource, ErrorsNameResourceLineAndComponent) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"object F: TF\n  Caption = 'x\nend", "Error reading r, line 2, component F: unterminated string"},
        {"object F: TF\n  object B: TB\n    Width 5\n  end\nend", "Error reading r, line 3, component B: '=' expected"},
        {"object F: TF\n  Data = {0F1}\nend", "Error reading r, line 2, component F: odd number of digits in binary data"},
        {"object F: TF\n  Width = 99999999999999999999\nend", "Error reading r, line 2, component F: bad number 99999999999999999999"},
        {"object F: TF\n  Width = 1\n", "Error reading r, line 3, component F: 'end' expected"},
        {"object F TF\nend", "Error reading r, line 1, component F: ':' expected"},
        {"object F: TF\nend\nend", "Error reading r, line 3: text after the final end"},
        {"F: TF", "Error reading r, line 1: 'object' expected"},
        {"object F: TF\n  L = <item X = 1>\nend", "Error reading r, line 2, component F: property name expected"},
    };
    for (const auto& c : cases) {
        try {
            ParseFormResource(QString::fromUtf8(c.text), u"r"_s);
            // Reached only if the bad text was accepted. An exception of another type is not
            // caught here and fails the test.
            ADD_FAILURE() << c.text;
        } catch (const EFormResourceError& E) {
            EXPECT_EQ(E.Message(), QString::fromUtf8(c.message)) << c.text;
        }
    }
}

TEST(FormResource, DeepNestingIsRefused) {
    // The 500 opening parentheses are matched by 500 closing ones and the object is ended, so an
    // unclosed list cannot be what raises the exception.
    QString text = u"object F: TF\n  L = "_s + QString(500, u'(') + QString(500, u')') + u"\nend"_s;
    EXPECT_THROW(ParseFormResource(text, u"r"_s), EFormResourceError);
}
