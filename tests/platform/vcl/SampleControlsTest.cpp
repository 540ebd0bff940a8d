#include "ComponentFixtures.h"
#include "SampleControls.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ResourceReader.h"
#include "platform/vcl/ResourceWriter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// Registration runs as the initializer of a namespace-scope constant, so the class is known before
// a test creates the form. The result is kept so that the round-trip test can assert it.
const bool Registered = RegisterClass<TFrmControles>(TFrmControles::ResourcePath());

// The form is created without an owner, so the unique_ptr alone destroys it. Calls is cleared
// last, after creation and showing, so that exact comparisons in the tests start from an empty
// list. Pass false for a form that is never shown.
std::unique_ptr<TFrmControles> NewForm(bool Shown = true) {
    auto form = std::unique_ptr<TFrmControles>(CreateForm<TFrmControles>(nullptr));
    if (Shown)
        form->Show();
    form->Calls.clear();
    return form;
}

// Sends one key press per QChar with key code 0, so the character travels in the event's text
// alone; no release follows. sendEvent delivers synchronously, so the effects of one keystroke are
// complete before the next is sent.
void TypeInto(QWidget* Widget, const QString& Text) {
    for (QChar c : Text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(Widget, &press);
    }
}

// The event carries a key code and no text, which suits keys such as Down and Return that are
// acted on rather than inserted.
void SendKey(QWidget* Widget, int Key) {
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget, &press);
}

// The tests rely on the in-place editor being a QLineEdit; qobject_cast would give null for a
// widget of another class.
QLineEdit* GridEditor(TStringGrid* Grid) { return qobject_cast<QLineEdit*>(Grid->InplaceEditor()->Widget()); }

}  // namespace

TEST(SampleControls, ResourceRoundTripsUnchanged) {
    ASSERT_TRUE(Registered);
    auto form = NewForm(false);
    const QString written = WriteComponentResource(form.get());
    // The text is saved before it is compared, so a mismatch leaves a file that can be diffed
    // against the resource.
    QFile out(QDir(QStringLiteral(VELKOR_TEST_BINARY_DIR)).filePath(u"SampleControls.written.vfm"_s));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(written.toUtf8());
    EXPECT_EQ(written, LoadResourceText(TFrmControles::ResourcePath()));
}

TEST(SampleControls, RendersOffscreenWithItsWidgetTree) {
    auto form = NewForm();
    QWidget* window = form->Widget();
    // The menu bar sits above a client area of the designed size.
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), u"E&xportar Datos"_s);
    EXPECT_EQ(form->ClientHeight(), 420);
    // The menu bar adds to the outer height and takes nothing from the client area, which stays at
    // 420.
    EXPECT_EQ(form->Height(), 420 + bar->height());
    // The status bar closes the client area exactly: 401 + 19 = 420.
    EXPECT_EQ(form->SttsBr->BoundsRect(), QRect(0, 401, 640, 19));
    // Pages: one tab each, the first active.
    auto* tabs = form->PgeProceso->Widget()->findChild<QTabBar*>();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), u"Estadísticas del proceso"_s);
    EXPECT_TRUE(form->Ts1->Widget()->isVisible());
    EXPECT_FALSE(form->TbsProgreso->Widget()->isVisible());
    auto* table = qobject_cast<QTableWidget*>(form->Grilla->Widget());
    EXPECT_EQ(table->columnWidth(1), 120);
    EXPECT_TRUE(GridEditor(form->Grilla)->isVisible());  // always shown
    EXPECT_TRUE(qobject_cast<QRadioButton*>(form->RdGrpOrden->Buttons(3))->isChecked());
    // Status panels from the left, the last reaching the end.
    EXPECT_EQ(form->SttsBr->PanelLabel(0)->text(), u"ADMIN"_s);
    EXPECT_EQ(form->SttsBr->PanelLabel(1)->geometry().left(), 80);
    // QRect::right() is inclusive, so 637 leaves pixel columns 638 and 639 free beside the last
    // panel in a bar 640 wide.
    EXPECT_EQ(form->SttsBr->PanelLabel(2)->geometry().right(), 640 - 3);
    EXPECT_TRUE(form->SttsBr->PanelLabel(1)->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_EQ(form->MemTexto->Lines()->Count(), 2);
    EXPECT_EQ(form->GgePorProc->PercentDone(), 0);  // an empty range
    // Pending layout and paint events must run first, or the picture could show an unfinished
    // window.
    QCoreApplication::processEvents();
    const QString png = QDir(QStringLiteral(VELKOR_TEST_BINARY_DIR)).filePath(u"SampleControls.png"_s);
    ASSERT_TRUE(window->grab().save(png));
    // The second picture needs the other page in front and a gauge with a range that is no longer
    // empty.
    form->PgeProceso->SetActivePage(form->TbsProgreso);
    form->GgePorProc->SetMaxValue(8);
    form->GgePorProc->SetProgress(3);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->grab().save(QDir(QStringLiteral(VELKOR_TEST_BINARY_DIR)).filePath(u"SampleControlsPage2.png"_s)));
}

TEST(SampleControls, RadioGroupClicksWhenItemIndexComesToAnItem) {
    auto form = NewForm();  // loading ItemIndex = 3 clicked nothing
    // The rows run in order on one form, so each starts from the index the row before it left. The
    // form begins at 3: going to 1 clicks, 1 again is no change, -1 and 7 both select nothing, and
    // 2 clicks again.
    const struct { int index; const char* expected; } cases[] = {
        {1, "orden 1"},  // from code
        {1, ""},         // unchanged
        {-1, ""},        // no item
        {7, ""},         // out of range: no item
        {2, "orden 2"},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that a click logged by an earlier row cannot count for a later
        // one.
        form->Calls.clear();
        form->RdGrpOrden->SetItemIndex(c.index);
        EXPECT_EQ(form->Calls.join(u'|'), QString::fromUtf8(c.expected)) << c.index;
    }
    EXPECT_EQ(form->RdGrpOrden->ItemIndex(), 2);
    form->Calls.clear();
    // click() takes the path of a real button press, so this covers the direction from widget to
    // control, where the loop above covers the setter.
    qobject_cast<QRadioButton*>(form->RdGrpOrden->Buttons(0))->click();  // the user
    EXPECT_EQ(form->Calls, QStringList({u"orden 0"_s}));
}

// Only the active page shows, and the tab bar marks it: hiding the active page's tab hands the
// page control to the tab that takes its place; a page made active without a tab shows alone.
TEST(SampleControls, ActivePageShowsItsOwnContent) {
    auto form = NewForm();
    auto* tabs = form->PgeProceso->TabBar();
    const auto shows = [&](TTabSheet* Page) {
        EXPECT_EQ(form->PgeProceso->ActivePage(), Page);
        EXPECT_EQ(form->Ts1->Widget()->isVisible(), Page == form->Ts1);
        EXPECT_EQ(form->TbsProgreso->Widget()->isVisible(), Page == form->TbsProgreso);
    };
    // The run's sequence: the statistics tab comes, is selected, and goes again.
    form->TbsProgreso->SetTabVisible(true);
    form->PgeProceso->SetActivePage(form->TbsProgreso);
    shows(form->TbsProgreso);
    form->TbsProgreso->SetTabVisible(false);
    shows(form->Ts1);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), u"Empleados a procesar"_s);

    form->TbsProgreso->SetTabVisible(true);
    form->Ts1->SetTabVisible(false);  // the first tab goes: the next one takes its place
    shows(form->TbsProgreso);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), u"Estadísticas del proceso"_s);
    form->TbsProgreso->SetTabVisible(false);  // no tab left: the page stays and takes the whole control
    shows(form->TbsProgreso);
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_EQ(form->TbsProgreso->Top(), 4);
    form->PgeProceso->SetActivePage(form->Ts1);  // chosen by code without its tab: it shows alone
    shows(form->Ts1);
    form->Ts1->SetTabVisible(true);
    form->TbsProgreso->SetTabVisible(true);
    EXPECT_TRUE(form->Calls.isEmpty());  // code never fires OnChange
    tabs->setCurrentIndex(1);  // the user's pick
    shows(form->TbsProgreso);
    EXPECT_EQ(form->Calls, QStringList({u"page TbsProgreso"_s}));
    form->PgeProceso->OnChanging = [](QObject*, bool& Allow) { Allow = false; };
    tabs->setCurrentIndex(0);
    shows(form->TbsProgreso);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST(SampleControls, GridEditorTextReachesTheCellOnEveryKeystroke) {
    auto form = NewForm();
    TStringGrid* grid = form->Grilla;
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    TypeInto(GridEditor(grid), u"ab"_s);
    // One entry per keystroke, and in each the cell already equals the editor's text. The cell is
    // thus written before the handler runs, and a handler may read Cells instead of the editor.
    EXPECT_EQ(form->Calls, QStringList({u"edit 1,1 a cell a"_s, u"edit 1,1 ab cell ab"_s}));
    EXPECT_EQ(grid->Cells(1, 1), u"ab"_s);
    // Code that sets the editor's text reaches the cell the same way.
    grid->InplaceEditor()->SetText(grid->InplaceEditor()->Text() + u" = "_s);
    EXPECT_EQ(grid->Cells(1, 1), u"ab = "_s);
    // Moving down asks OnSelectCell; the editor follows with the new cell's text.
    grid->SetCells(1, 2, u"x"_s);
    // Drops the entries of the edits above, so that the move is compared alone.
    form->Calls.clear();
    // The key goes to the editor, which has to hand Down over to the grid instead of using it up.
    SendKey(GridEditor(grid), Qt::Key_Down);
    // The handler is asked about the target cell, column first: 1,2 is column 1, row 2.
    EXPECT_EQ(form->Calls, QStringList({u"select 1,2"_s}));
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(GridEditor(grid)->text(), u"x"_s);
}

TEST(SampleControls, GridSelectCellCanRefuseAndFixedCellsNeverSelect) {
    auto form = NewForm();
    TStringGrid* grid = form->Grilla;
    form->RefusedColumns = {2};
    grid->SetCol(2);  // code asks too
    EXPECT_EQ(grid->Col(), 1);
    grid->SetCol(0);  // fixed: not even asked
    grid->SetRow(0);
    // The single entry proves two rules: column 2 was asked for and refused, while column 0 and
    // row 0 were turned down before the handler was reached.
    EXPECT_EQ(form->Calls, QStringList({u"select 2,1"_s}));
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    grid->SetCol(3);
    EXPECT_EQ(grid->Col(), 3);
    // Without editing the editor goes away and typing changes nothing.
    grid->SetOptions(TGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine));
    EXPECT_FALSE(GridEditor(grid)->isVisible());
    TypeInto(grid->Widget(), u"z"_s);
    EXPECT_EQ(grid->Cells(3, 1), QString());
    // With editing but no always-shown editor, a typed key opens it and replaces the text.
    grid->SetCells(3, 1, u"old"_s);
    grid->SetOptions(grid->Options() | goEditing);
    EXPECT_FALSE(GridEditor(grid)->isVisible());
    TypeInto(grid->Widget(), u"n"_s);
    EXPECT_TRUE(GridEditor(grid)->isVisible());
    EXPECT_EQ(grid->Cells(3, 1), u"n"_s);
}

TEST(SampleControls, GridHintFollowsTheCellUnderTheMouse) {
    auto form = NewForm();
    TStringGrid* grid = form->Grilla;
    grid->SetCells(0, 2, u"NOM_EMPL"_s);
    QWidget* viewport = qobject_cast<QTableWidget*>(grid->Widget())->viewport();
    auto move = [&](int X, int Y) {
        // Item views receive mouse events on their viewport, so the positions are in its
        // coordinates. No button is held, which makes this a hover and not a drag.
        QMouseEvent e(QEvent::MouseMove, QPointF(X, Y), viewport->mapToGlobal(QPointF(X, Y)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &e);
    };
    // y = 24 * 2 + 5 = 53, five pixels into the third row when rows are 24 high.
    move(10, 24 * 2 + 5);  // column 0, row 2
    EXPECT_EQ(grid->Hint(), u"NOM_EMPL"_s);
    EXPECT_EQ(grid->Widget()->toolTip(), u"NOM_EMPL"_s);
    // y = 5 lies in row 0, so the text of the cell left behind must not linger as the hint.
    move(100, 5);
    EXPECT_EQ(grid->Hint(), u"Indique las condiciones"_s);
}

TEST(SampleControls, ListViewEditingCanBeRefusedAndEditedSeesTheText) {
    // Declared before the form and so destroyed after it; it records the message box that the
    // failed rename below brings up.
    TScriptedDialogsScope dialogs;
    auto form = NewForm();
    TListView* list = form->LstVwConsulta;
    TListItem* item = list->Items()->Add();
    item->SetCaption(u"SQL001"_s);
    item->SetImageIndex(1);
    EXPECT_FALSE(qobject_cast<QTreeWidget*>(list->Widget())->topLevelItem(0)->icon(0).isNull());
    form->RefuseEditing = true;
    EXPECT_FALSE(item->EditCaption());
    EXPECT_EQ(form->Calls, QStringList({u"editing SQL001"_s}));
    // Runs one whole edit: opens the editor, replaces its text and commits with Return. The ASSERT
    // inside leaves the lambda alone, not the test.
    auto edit = [&](const QString& Text) {
        form->RefuseEditing = false;
        EXPECT_TRUE(item->EditCaption());
        auto* editor = list->Widget()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(Text);
        SendKey(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the delegate commits queued
        // The closed editor is deleted later, and processEvents does not by itself guarantee that
        // deletion. Without this flush findChild could return the old editor in the next edit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    edit(u"  Nomina  "_s);
    EXPECT_EQ(item->Caption(), u"Nomina"_s);  // the handler trimmed it
    form->EditedError = u"No se pudo renombrar"_s;
    edit(u"Otra"_s);
    EXPECT_EQ(item->Caption(), u"Nomina"_s);  // an error keeps the old caption
    ASSERT_EQ(dialogs->Calls().size(), 1);
    // The message box shows the handler's error with a full stop added.
    EXPECT_EQ(dialogs->Calls()[0].Text, u"No se pudo renombrar."_s);
    // The handler did see the new text; it is the error it reported that kept the caption at
    // "Nomina".
    EXPECT_EQ(form->Calls.last(), u"edited Nomina -> Otra"_s);
}

TEST(SampleControls, MenusBuiltAtRunTime) {
    auto form = NewForm();
    // The static_cast is unchecked, so the name must belong to a TMenuItem.
    auto* parametros = static_cast<TMenuItem*>(form->FindComponent(u"MnuParametros"_s));
    auto* added = new TMenuItem(form.get());
    added->SetName(u"MnuParametrosDependInfo"_s);
    added->SetCaption(u"Librerías Vinculadas"_s);
    added->OnClick.Bind(form.get(), &TFrmControles::MnuTextoClick);
    parametros->Add(added);
    auto* first = new TMenuItem(form.get());
    first->SetCaption(u"Marca&Var"_s);
    // Inserted after the other item was added, yet at position 0, so it must come first in the Qt
    // menu too.
    parametros->Insert(0, first);
    auto* bar = form->Widget()->findChild<QMenuBar*>();
    QMenu* sub = bar->actions()[1]->menu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 2);
    EXPECT_EQ(sub->actions()[0]->text(), u"Marca&Var"_s);
    EXPECT_EQ(sub->actions()[1]->text(), u"&Librerías Vinculadas"_s);  // a hot key of its own
    // The mark goes into the text of the QAction alone; code that reads Caption, as the click
    // handler does for its log, sees the text as it was set.
    EXPECT_EQ(added->Caption(), u"Librerías Vinculadas"_s);
    sub->actions()[1]->trigger();
    EXPECT_EQ(form->Calls, QStringList({u"menu Librerías Vinculadas"_s}));
    // These are set after the items joined the menu, so each change must reach the existing
    // QAction.
    added->SetEnabled(false);
    added->SetChecked(true);
    first->SetVisible(false);
    EXPECT_FALSE(added->Action()->isEnabled());
    EXPECT_TRUE(added->Action()->isChecked());
    EXPECT_FALSE(first->Action()->isVisible());
    // Position 0 is the item inserted in front above, so the one added first remains.
    parametros->Delete(0);
    EXPECT_EQ(parametros->Count(), 1);
    EXPECT_EQ(sub->actions().size(), 1);
    // The "manual" item of the pop-up menu keeps its caption; the other gets a mark.
    QMenu* popup = form->PppMenu->QtMenu();
    EXPECT_EQ(popup->actions()[0]->text(), u"&x = y    Igual"_s);
    EXPECT_EQ(popup->actions()[1]->text(), u"yyyy-mm-dd"_s);
    // A click from code reaches the same handler as a trigger of the Qt action.
    form->PppMenu->Items()->Items(1)->Click();
    EXPECT_EQ(form->Calls.last(), u"menu yyyy-mm-dd"_s);
    delete form->FindComponent(u"MnuExportar"_s);  // with its items
    EXPECT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(form->FindComponent(u"MnuTexto"_s), nullptr);
}
