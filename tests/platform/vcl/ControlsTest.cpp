#include "ComponentFixtures.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ResourceReader.h"
#include "tests/support/ScreenCheck.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

// One loop serves all the classes because each lambda's own pointer type converts to TControl* in
// the std::function. A new control class needs only a new row.
TEST(Controls, ColorAndFontReachEveryControlsWidget) {
    TForm form(nullptr);
    const struct {
        const char* name;
        std::function<TControl*(TComponent*)> create;
        // False skips only the background check; bold and text colour are still checked for that
        // row.
        bool paintsColor;  // buttons keep the platform's face, as there
    } cases[] = {
        {"TLabel", [](TComponent* o) { return new TLabel(o); }, true},
        {"TEdit", [](TComponent* o) { return new TEdit(o); }, true},
        {"TMemo", [](TComponent* o) { return new TMemo(o); }, true},
        {"TButton", [](TComponent* o) { return new TButton(o); }, false},
        {"TBitBtn", [](TComponent* o) { return new TBitBtn(o); }, false},
        {"TSpeedButton", [](TComponent* o) { return new TSpeedButton(o); }, false},
        {"TCheckBox", [](TComponent* o) { return new TCheckBox(o); }, true},
        {"TComboBox", [](TComponent* o) { return new TComboBox(o); }, true},
        {"TListBox", [](TComponent* o) { return new TListBox(o); }, true},
        {"TGroupBox", [](TComponent* o) { return new TGroupBox(o); }, true},
        {"TRadioGroup", [](TComponent* o) { return new TRadioGroup(o); }, true},
        {"TPanel", [](TComponent* o) { return new TPanel(o); }, true},
        {"TScrollBox", [](TComponent* o) { return new TScrollBox(o); }, true},
        {"TPageControl", [](TComponent* o) { return new TPageControl(o); }, true},
        {"TStatusBar", [](TComponent* o) { return new TStatusBar(o); }, true},
        {"TListView", [](TComponent* o) { return new TListView(o); }, true},
        {"TStringGrid", [](TComponent* o) { return new TStringGrid(o); }, true},
        {"TProgressBar", [](TComponent* o) { return new TProgressBar(o); }, true},
        {"TMonthCalendar", [](TComponent* o) { return new TMonthCalendar(o); }, false},  // CalColors
    };
    // The colour clInfoBk must resolve to: 255, 255, 225.
    const QColor info(0xFF, 0xFF, 0xE1);
    for (const auto& c : cases) {
        TControl* control = c.create(&form);
        control->SetParent(&form);
        control->SetColor(clInfoBk);
        control->Font()->SetStyle(fsBold);
        control->Font()->SetColor(clMaroon);
        if (c.paintsColor) {
            EXPECT_EQ(control->Widget()->palette().color(QPalette::Base), info) << c.name;
        }
        EXPECT_TRUE(control->Widget()->font().bold()) << c.name;
        // clMaroon must arrive as half-intensity red, 128, 0, 0, in the role the widget draws its
        // text with.
        EXPECT_EQ(control->Widget()->palette().color(QPalette::Text), QColor(0x80, 0, 0)) << c.name;
    }
}

TEST(Controls, StatusBarPanelsAndSimpleText) {
    TForm form(nullptr);
    TStatusBar bar(&form);
    bar.SetParent(&form);
    auto* user = static_cast<TStatusPanel*>(bar.Panels()->Add());
    user->SetWidth(80);
    user->SetText(u"ADMIN"_s);
    auto* date = static_cast<TStatusPanel*>(bar.Panels()->Add());
    date->SetAlignment(taRightJustify);
    date->SetText(u"01/02/2026"_s);  // changes after creation show
    EXPECT_EQ(bar.PanelLabel(1)->text(), u"01/02/2026"_s);
    EXPECT_TRUE(bar.PanelLabel(1)->alignment().testFlag(Qt::AlignRight));
    // The second panel starts where the first ends, so its left edge equals the first panel's
    // width of 80.
    EXPECT_EQ(bar.PanelLabel(1)->geometry().left(), 80);
    EXPECT_EQ(bar.BoundsRect(), QRect(0, form.ClientHeight() - 19, form.ClientWidth(), 19));  // aligned at the bottom
    // The two panels stay in the collection, but in simple mode label 0 shows the simple text and
    // there is no label 1, so PanelLabel gives null for it.
    bar.SetSimpleText(u"Listo"_s);
    bar.SetSimplePanel(true);
    // An assertion that stops the test, since the next line dereferences the label.
    ASSERT_NE(bar.PanelLabel(0), nullptr);
    EXPECT_EQ(bar.PanelLabel(0)->text(), u"Listo"_s);
    EXPECT_EQ(bar.PanelLabel(1), nullptr);
}

TEST(Controls, MemoLinesFollowTheWidgetBothWays) {
    TMemo memo(nullptr);
    int changes = 0;
    memo.OnChange = [&](QObject*) { ++changes; };
    memo.Lines()->Add(u"uno"_s);
    memo.Lines()->Add(u"dos"_s);
    auto* editor = qobject_cast<QPlainTextEdit*>(memo.Widget());
    // The widget separates lines with a bare line feed and has none after the last line, unlike
    // Text() below, which ends each line, the last included, with CR LF.
    EXPECT_EQ(editor->toPlainText(), u"uno\ndos"_s);
    // Replacing the whole text counts as one change, however many lines it brings. With the two
    // Add calls above that makes the 3 expected below.
    editor->setPlainText(u"tres\ncuatro\ncinco"_s);  // as typed
    EXPECT_EQ(memo.Lines()->Count(), 3);
    EXPECT_EQ(memo.Text(), u"tres\r\ncuatro\r\ncinco\r\n"_s);
    EXPECT_EQ(changes, 3);
}

TEST(Controls, ListBoxClicksOnTheUsersChoiceOnly) {
    TListBox list(nullptr);
    QStringList calls;
    // Logs the index as it is during the call, which shows that ItemIndex is already updated when
    // OnClick runs.
    list.OnClick = [&](QObject*) { calls.append(QString::number(list.ItemIndex())); };
    list.Items()->SetStrings({u"a"_s, u"b"_s, u"c"_s});
    list.SetItemIndex(1);
    // Selection belongs to the position, not to the text: after the swap index 1 is still selected
    // although it now holds "c". Filling, selecting and swapping by code must all stay silent.
    list.Items()->Exchange(1, 2);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_TRUE(calls.isEmpty());
    // Goes to the widget directly, past SetItemIndex, so the control cannot take it for a change
    // made by code.
    qobject_cast<QListWidget*>(list.Widget())->setCurrentRow(2);  // as the user's pick
    EXPECT_EQ(calls, QStringList({u"2"_s}));
    list.SetItemIndex(-1);
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST(Controls, GaugePercentDone) {
    TGauge gauge(nullptr);
    // The percentage is truncated, not rounded: 3 of 8 is 37.5 and gives 37. It counts from the
    // minimum, so 15 in 10..20 is 5 of 10, or 50. Progress outside the range gives 0 or 100, and
    // an empty range gives 0 instead of a division by zero.
    const struct { int min, max, progress, percent; } cases[] = {
        {0, 100, 0, 0}, {0, 100, 37, 37}, {0, 8, 3, 37}, {0, 0, 5, 0},  // an empty range
        {10, 20, 15, 50}, {0, 10, 12, 100}, {0, 10, -3, 0},
    };
    for (const auto& c : cases) {
        // The gauge is reused, so limits of the previous row are still in place here. Going from
        // 0..0 to 10..20 the minimum is briefly above the maximum, and the final result must not
        // suffer from it.
        gauge.SetMinValue(c.min);
        gauge.SetMaxValue(c.max);
        gauge.SetProgress(c.progress);
        EXPECT_EQ(gauge.PercentDone(), c.percent) << c.min << ".." << c.max << " at " << c.progress;
    }
}

TEST(Controls, BitmapResourcesByName) {
    TBitmap bitmap;
    bitmap.LoadFromResourceName(u"bbok"_s);  // names are not case-sensitive
    EXPECT_EQ(bitmap.Width(), 36);
    EXPECT_EQ(bitmap.Height(), 18);
    // Row 17 is the last of the 18 rows, so this is the bottom-left pixel, whose own colour is the
    // one made transparent.
    EXPECT_EQ(bitmap.Transparent().pixelColor(0, 17).alpha(), 0);  // the bottom-left colour shows through
    // A failed lookup throws before the current picture is given up, as the unchanged width below
    // shows.
    EXPECT_THROW(bitmap.LoadFromResourceName(u"NO_EXISTE"_s), EResNotFound);
    EXPECT_EQ(bitmap.Width(), 36);  // kept
    EXPECT_THROW(bitmap.SetData("not a picture"), EInvalidGraphic);
}

TEST(Controls, BitButtonKinds) {
    TForm form(nullptr);
    const struct { TBitBtnKind kind; const char* caption; int result; bool isDefault, isCancel; } cases[] = {
        {bkOK, "OK", mrOk, true, false},
        {bkCancel, "Cancel", mrCancel, false, true},
        {bkYes, "&Yes", mrYes, true, false},
        {bkAll, "&All", mrAll, false, false},
    };
    for (const auto& c : cases) {
        // The button lives for one pass only, so at most one button with Default or Cancel set is
        // on the form at a time.
        TBitBtn button(&form);
        button.SetParent(&form);
        button.SetKind(c.kind);
        EXPECT_EQ(button.Caption(), QString::fromUtf8(c.caption)) << c.caption;
        EXPECT_EQ(button.ModalResult(), c.result) << c.caption;
        EXPECT_EQ(button.Default(), c.isDefault) << c.caption;
        EXPECT_EQ(button.Cancel(), c.isCancel) << c.caption;
        EXPECT_TRUE(button.Glyph()->Empty()) << c.caption;  // the kind's glyph is its own
        // Clicks the Qt button instead of calling Click(), to cover the path from the widget's
        // signal to the form's ModalResult. Each pass overwrites the result of the one before.
        qobject_cast<QPushButton*>(button.Widget())->click();
        EXPECT_EQ(form.ModalResult(), c.result) << c.caption;
    }
    TBitBtn ok(&form);
    ok.SetKind(bkOK);
    // The widget does show a picture, although Glyph() is empty for the same kind in the loop
    // above. This button has no parent, so the icon does not depend on one.
    EXPECT_FALSE(qobject_cast<QPushButton*>(ok.Widget())->icon().isNull());
}

TEST(Controls, SpeedButtonsOfOneGroupGoDownOneAtATime) {
    TForm form(nullptr);
    TSpeedButton a(&form), b(&form), loose(&form);
    QStringList clicks;
    for (TSpeedButton* s : {&a, &b, &loose}) {
        s->SetParent(&form);
        // The button pointer is captured by value because the loop variable changes with each
        // pass; the list is captured by reference so that all three handlers add to the same one.
        s->OnClick = [&clicks, s](QObject*) { clicks.append(s->Down() ? u"down"_s : u"up"_s); };
    }
    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    // The log is taken after the state has changed. Clicking a puts it down; clicking b puts b
    // down and releases a; the second click on b leaves it down but still fires OnClick. These
    // give three times "down", and the loose button then adds "up".
    qobject_cast<QToolButton*>(a.Widget())->click();
    b.Click();
    b.Click();  // stays down without AllowAllUp
    loose.SetDown(true);  // no group: never down
    loose.Click();
    EXPECT_FALSE(a.Down());
    EXPECT_TRUE(b.Down());
    EXPECT_EQ(clicks, QStringList({u"down"_s, u"down"_s, u"down"_s, u"up"_s}));
    // With all buttons allowed up, a click on the one that is down releases it, leaving the group
    // with none down.
    b.SetAllowAllUp(true);
    b.Click();
    EXPECT_FALSE(b.Down());
    // A glyph of two images: the second shows when disabled.
    a.Glyph()->LoadFromResourceName(u"BBCANCEL"_s);
    a.SetNumGlyphs(2);
    // The icon is the size of one image, 18 by 18, not of the whole strip that holds both.
    EXPECT_EQ(qobject_cast<QToolButton*>(a.Widget())->iconSize(), QSize(18, 18));
}

TEST(Controls, ScreenCursorOverridesUntilDefault) {
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack, so a push for each change would need as many restores.
    // Here three cursors follow each other and a single crDefault must remove the override, which
    // means each one replaces the last.
    Screen->SetCursor(crSQLWait);
    // Puts a custom cursor under number 5, which the next call then selects by that number.
    Screen->SetCursors(5, QCursor(Qt::WhatsThisCursor));
    Screen->SetCursor(5);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // one override, restored once
}

TEST(Controls, FormActivationAndWindowState) {
    TForm form(nullptr);
    QStringList calls;
    form.OnActivate = [&](QObject*) { calls.append(u"activate"_s); };
    form.OnDeactivate = [&](QObject*) { calls.append(u"deactivate"_s); };
    form.SetWindowState(wsMaximized);
    form.Show();
    EXPECT_TRUE(form.Widget()->windowState().testFlag(Qt::WindowMaximized));
    QEvent activate(QEvent::WindowActivate), deactivate(QEvent::WindowDeactivate);
    // sendEvent delivers at once, so both handlers have run by the time the list is compared, and
    // no window system has to give the form focus.
    QCoreApplication::sendEvent(form.Widget(), &activate);
    QCoreApplication::sendEvent(form.Widget(), &deactivate);
    EXPECT_EQ(calls, QStringList({u"activate"_s, u"deactivate"_s}));
}

TEST(Controls, ScrollBoxReachesItsFarthestChild) {
    TForm form(nullptr);
    TScrollBox box(&form);
    box.SetParent(&form);
    box.SetBounds(0, 0, 200, 100);
    TButton far(&form);
    far.SetParent(&box);
    far.SetBounds(300, 150, 75, 25);
    // The scroll area holds an inner widget that is larger than the visible part; children must be
    // parented to that one or they would not scroll.
    QWidget* contents = qobject_cast<QScrollArea*>(box.Widget())->widget();
    EXPECT_EQ(far.Widget()->parentWidget(), contents);
    // The child's far corner sets the size: 300 + 75 = 375 across and 150 + 25 = 175 down, both
    // beyond the 200 by 100 box.
    EXPECT_EQ(contents->size(), QSize(375, 175));
    far.SetLeft(10);
    far.SetTop(10);
    // The child now ends at 85, 35, inside the box, so the contents shrink back to the client area
    // and do not go below it.
    EXPECT_EQ(contents->size(), QSize(box.ClientWidth(), box.ClientHeight()));
}

// Both bars are decided together from the inside size, also after growing from a size that
// needed them: a bar stays only when the farthest child does not fit beside the other bar.
TEST(Controls, ScrollBoxShowsOnlyTheBarsItsContentNeeds) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 500, 400);
    TScrollBox box(&form);
    box.SetParent(&form);
    TButton far(&form);
    far.SetParent(&box);
    far.SetBounds(0, 0, 300, 200);  // reaches 300 x 200
    auto* area = qobject_cast<QScrollArea*>(box.Widget());
    const int frame = 2 * area->frameWidth();
    const int bar = area->verticalScrollBar()->sizeHint().width();
    ASSERT_EQ(bar, area->horizontalScrollBar()->sizeHint().height());
    form.Show();
    struct Case {
        int Width, Height;  // inside size
        bool Horizontal, Vertical;
    };
    const Case cases[] = {
        {300, 200, false, false},        // fits exactly
        {299, 200 + bar, true, false},   // too narrow, room below for the bar
        {299, 200, true, true},          // too narrow, the bar then covers the bottom
        {300 + bar, 199, false, true},   // too low, room beside for the bar
        {300 + bar - 1, 199, true, true},
        {300, 200, false, false},        // back from needing both
    };
    for (const Case& c : cases) {
        box.SetBounds(0, 0, 100, 80);  // first smaller, so both bars were shown
        QCoreApplication::processEvents();
        box.SetBounds(0, 0, c.Width + frame, c.Height + frame);
        QCoreApplication::processEvents();
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), c.Horizontal);
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.Vertical);
        const QSize view(c.Width - (c.Vertical ? bar : 0), c.Height - (c.Horizontal ? bar : 0));
        EXPECT_EQ(area->viewport()->size(), view);
        EXPECT_EQ(area->widget()->size(), view.expandedTo(QSize(300, 200)));
    }
}

TEST(Controls, DialogAndApplicationEventsComponentsReadFromAResource) {
    TForm form(nullptr);
    const QString text = u"object Frm: TForm\n  object SaveDialog1: TSaveDialog\n    DefaultExt = 'pdf'\n  end\n"_s
                         u"  object ApplicationEvents1: TApplicationEvents\n  end\nend\n"_s;
    // The reader takes a list of name and tree pairs; a form without an ancestor resource passes
    // just one.
    TResourceReader().ReadRoot(&form, {{u"dialogs"_s, ParseFormResource(text, u"dialogs"_s)}});
    auto* save = qobject_cast<TSaveDialog*>(form.FindComponent(u"SaveDialog1"_s));
    // The cast gives null for a missing component as well as for one of another class, so this
    // covers both.
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->DefaultExt(), u"pdf"_s);
    EXPECT_NE(qobject_cast<TApplicationEvents*>(form.FindComponent(u"ApplicationEvents1"_s)), nullptr);
}

TEST(Controls, MouseDownReportsButtonShiftAndPosition) {
    TForm form(nullptr);
    auto* image = new TImage(&form);
    image->SetParent(&form);
    QStringList seen;
    image->OnMouseDown = [&](QObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
        // Button ordinal, Ctrl flag, then the position. The right press with Ctrl at 9, 2 reads "1
        // 1 9,2".
        seen.append(u"%1 %2 %3,%4"_s.arg(int(Button)).arg(Shift.testFlag(ssCtrl)).arg(X).arg(Y));
    };
    // The two points are the local and the global position; the two button arguments are the one
    // that caused the event and those held down.
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 7), QPointF(5, 7), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(9, 2), QPointF(9, 2), Qt::RightButton, Qt::RightButton,
                      Qt::ControlModifier);
    QCoreApplication::sendEvent(image->Widget(), &left);
    QCoreApplication::sendEvent(image->Widget(), &right);
    EXPECT_EQ(seen, QStringList({u"0 0 5,7"_s, u"1 1 9,2"_s}));
}

// A calendar's day names read whole at any width: short names where they fit, else one letter.
TEST(Controls, CalendarDayNamesReadWhole) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 420, 260);
    auto* calendar = new TMonthCalendar(&form);
    calendar->SetParent(&form);
    calendar->Font()->SetStyle({fsBold});
    auto* widget = qobject_cast<QCalendarWidget*>(calendar->Widget());
    const QAbstractItemModel* days = widget->findChild<QTableView*>()->model();
    form.Show();
    for (const int width : {204, 400, 150}) {
        calendar->SetBounds(8, 8, width, 158);
        QCoreApplication::processEvents();
        EXPECT_EQ(screen_check::ClippedCalendarTexts(form.Widget()), QStringList()) << width;
    }
    calendar->SetBounds(8, 8, 400, 158);
    QCoreApplication::processEvents();
    EXPECT_EQ(days->data(days->index(0, 0)).toString(), widget->locale().dayName(widget->firstDayOfWeek(), QLocale::ShortFormat));
}

// A label takes the size its caption needs in the font it draws with, the parent's included;
// a right-justified one keeps its right edge; word wrap keeps the width; off keeps the size.
TEST(Controls, LabelSizesItselfToItsCaption) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 400, 200);
    const auto fits = [](TLabel* Label, const char* What) {
        const QSize needed = Label->Widget()->sizeHint();  // what Qt needs to draw the whole text
        EXPECT_GE(Label->Width(), needed.width()) << What;
        EXPECT_LE(Label->Width(), needed.width() + 1) << What;
        EXPECT_GE(Label->Height(), needed.height()) << What;
    };
    auto* label = new TLabel(&form);
    label->SetParent(panel);
    label->SetBounds(10, 10, 65, 13);
    label->SetCaption(u"Último Empleado Liquidado:"_s);
    fits(label, "caption");
    EXPECT_GT(label->Width(), 65);
    const int small = label->Width();
    panel->Font()->SetHeight(-20);  // the parent's font reaches the label
    fits(label, "parent font");
    EXPECT_GT(label->Width(), small);

    auto* right = new TLabel(&form);
    right->SetParent(panel);
    right->SetAlignment(taRightJustify);
    right->SetBounds(100, 60, 200, 13);
    right->SetCaption(u"0 de 0"_s);
    fits(right, "right-justified");
    EXPECT_EQ(right->Left() + right->Width(), 300);

    auto* wrapped = new TLabel(&form);
    wrapped->SetParent(panel);
    wrapped->SetWordWrap(true);
    wrapped->SetBounds(10, 100, 80, 13);
    wrapped->SetCaption(u"Una leyenda larga que no cabe en una sola línea"_s);
    EXPECT_EQ(wrapped->Width(), 80);
    EXPECT_GT(wrapped->Height(), 2 * QFontMetrics(wrapped->Widget()->font()).height());

    auto* fixed = new TLabel(&form);
    fixed->SetParent(panel);
    fixed->SetAutoSize(false);
    fixed->SetBounds(10, 150, 30, 13);
    fixed->SetCaption(u"Mensaje institucional"_s);
    EXPECT_EQ(fixed->BoundsRect(), QRect(10, 150, 30, 13));
}
