/*
 * Tests the combo box through the Qt widget beneath it, looking at change events, the drop-down
 * count and owner drawing. Key events sent to the widget stand in for the user. For the drawing
 * tests a form is read from resource text, which binds its slots to the combo's events by name;
 * the slots record the item indexes they receive, and the tests compare those lists after the
 * widget has been painted.
 */
#include "ComponentFixtures.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ResourceReader.h"
#include "platform/vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Gives null if the control's widget is not a QComboBox.
QComboBox* ComboOf(TComboBox& Combo) { return qobject_cast<QComboBox*>(Combo.Widget()); }

// What a person does: type a letter in the edit part, or step to the next item of a list.
void UserChoice(TComboBox& Combo) {
    QComboBox* combo = ComboOf(Combo);
    // An editable combo takes typing in its line edit, while a list-only combo handles the Down
    // key itself.
    QWidget* target = combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : combo;
    const bool typing = combo->lineEdit() != nullptr;
    // The event carries the text "a" as well as the key code, because a line edit inserts the text
    // of the event.
    QKeyEvent press(QEvent::KeyPress, typing ? Qt::Key_A : Qt::Key_Down, Qt::NoModifier, typing ? u"a"_s : QString());
    // sendEvent delivers at once, so any change has been counted when this function returns.
    QCoreApplication::sendEvent(target, &press);
}

// A form whose resource binds the owner-draw events by name.
class TDrawForm : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
    // Indexes in the order they were painted; one index can appear more than once.
    QList<int> Drawn;
    QList<int> EditDrawn;  // the closed combo's chosen item
    QList<int> Measured;

public slots:
    void CmbDrawItem(vcl::TWinControl* Control, int Index, QRect Rect, vcl::StdCtrls::TOwnerDrawState State) {
        auto* combo = qobject_cast<TComboBox*>(Control);
        // On a null canvas this ends the slot, so the drawing calls below never go through a null
        // pointer.
        ASSERT_NE(combo->Canvas(), nullptr);
        combo->Canvas()->Brush()->SetColor(clLime);
        combo->Canvas()->FillRect(Rect);
        combo->Canvas()->TextOut(Rect.left(), Rect.top(), combo->Items()->Get(Index));
        (State.testFlag(odComboBoxEdit) ? EditDrawn : Drawn).append(Index);
    }
    void CmbMeasureItem(vcl::TWinControl*, int Index, int& Height) {
        // Each item gets its own height, 10 for item 0 and 17 for item 7.
        Height = 10 + Index;
        Measured.append(Index);
    }
};

// The properties are placed between the combo's header and its "end", so they must be whole lines,
// each closed by a newline. The caller owns the form, and the combo is found in it as Cmb.
std::unique_ptr<TDrawForm> ReadDrawForm(const QString& ComboProperties) {
    auto form = std::make_unique<TDrawForm>(nullptr);
    const QString text = u"object FrmDraw: TDrawForm\n  object Cmb: TComboBox\n"_s + ComboProperties + u"  end\nend\n"_s;
    TResourceReader().ReadRoot(form.get(), {{u"draw"_s, ParseFormResource(text, u"draw"_s)}});
    return form;
}

}  // namespace

// Each case applies a series of styles and then makes two choices. A handler connected again by a
// style change would count 2 after the first choice.
TEST(ComboBox, OnChangeFiresOncePerChoiceWhateverStylesCameBefore) {
    using TStyles = std::vector<TComboBoxStyle>;
    const struct {
        const char* name;
        TStyles styles;
    } cases[] = {
        {"as created", {}},
        {"drop-down set again", {csDropDown, csDropDown}},
        {"list, then drop-down", {csDropDownList, csDropDown}},
        {"drop-down, then list", {csDropDown, csDropDownList}},
        {"simple", {csSimple}},
        {"owner-drawn after drop-down", {csDropDown, csOwnerDrawFixed}},
        {"drop-down after owner-drawn", {csOwnerDrawVariable, csDropDown, csDropDown}},
    };
    for (const auto& c : cases) {
        TForm form(nullptr);
        auto* combo = new TComboBox(&form);
        combo->SetParent(&form);
        combo->Items()->SetText(u"Uno\r\nDos\r\nTres"_s);
        int changes = 0;
        // Attached before the styles are applied, so an event fired by SetStyle itself would also
        // spoil the count.
        combo->OnChange = [&](QObject*) { ++changes; };
        for (TComboBoxStyle style : c.styles)
            combo->SetStyle(style);
        UserChoice(*combo);
        EXPECT_EQ(changes, 1) << c.name;
        UserChoice(*combo);
        EXPECT_EQ(changes, 2) << c.name;
    }
}

TEST(ComboBox, DropDownCountDefaultsToEightAndTheResourceSetsIt) {
    TComboBox plain(nullptr);
    EXPECT_EQ(plain.DropDownCount(), 8);
    EXPECT_EQ(ComboOf(plain)->maxVisibleItems(), 8);
    auto form = ReadDrawForm(u"    DropDownCount = 12\n"_s);
    auto* combo = qobject_cast<TComboBox*>(form->FindComponent(u"Cmb"_s));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(ComboOf(*combo)->maxVisibleItems(), 12);
}

TEST(ComboBox, OwnerDrawnStylesPaintEachVisibleItemThroughTheHandlers) {
    QString items;
    for (int i = 0; i < 12; ++i)
        items += u"      'Item %1'\n"_s.arg(i);
    const QString common = u"    Items.Strings = (\n"_s + items + u"    )\n    OnDrawItem = CmbDrawItem\n"_s
                           + u"    OnMeasureItem = CmbMeasureItem\n    ItemHeight = 14\n"_s;
    // Twelve items exist, but the default count of eight lets only the items 0 to 7 show.
    const QList<int> visible = {0, 1, 2, 3, 4, 5, 6, 7};  // DropDownCount of them, whatever the style
    for (const char* style : {"csOwnerDrawFixed", "csOwnerDrawVariable"}) {
        auto form = ReadDrawForm(common + u"    Style = "_s + QLatin1String(style) + u"\n"_s);
        auto* combo = qobject_cast<TComboBox*>(form->FindComponent(u"Cmb"_s));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(ComboOf(*combo)->lineEdit(), nullptr) << style;
        // Chosen before the form is shown, so that the closed combo has item 3 to paint.
        combo->SetItemIndex(3);
        form->Show();
        combo->Widget()->grab();
        // value(0, -1) yields -1 if nothing was painted, which fails the check without reading
        // past the end of the list.
        EXPECT_EQ(form->EditDrawn.value(0, -1), 3) << style;
        ComboOf(*combo)->showPopup();
        QCoreApplication::processEvents();
        // Opening the list may already have painted items, so the record is cleared and only the
        // grab below counts.
        form->Drawn.clear();
        const QImage list = ComboOf(*combo)->view()->viewport()->grab().toImage();
        EXPECT_EQ(list.pixelColor(1, 1), QColor(Qt::green)) << style;  // the handler's brush
        // The order of painting and repeated paints do not matter here, so the indexes are sorted
        // and duplicates removed before comparing.
        QList<int> drawn = form->Drawn;
        std::sort(drawn.begin(), drawn.end());
        drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
        EXPECT_EQ(drawn, visible) << style;
        // With the fixed style the measure handler must not be called at all; with the variable
        // style it must be.
        EXPECT_EQ(form->Measured.isEmpty(), QLatin1String(style) == "csOwnerDrawFixed") << style;
        EXPECT_EQ(combo->Canvas(), nullptr) << style;  // only while painting
        ComboOf(*combo)->hidePopup();
    }
}

#include "ComboBoxTest.moc"
