#include "framework/forms/UCliAncestro.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/AppServerFixture.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// The caller owns the form. Components created with form.get() as owner are freed with it, which
// is why the tests below create controls with new and never delete them.
std::unique_ptr<TFrmCliAncestro> NewForm() {
    return std::unique_ptr<TFrmCliAncestro>(CreateForm<TFrmCliAncestro>(nullptr));
}

}  // namespace

TEST(FrmCliAncestro, FormResource) {
    const auto form = NewForm();
    EXPECT_EQ(form->Name(), u"FrmCliAncestro"_s);
    EXPECT_EQ(form->Caption(), u"FrmCliAncestro"_s);
    EXPECT_EQ(form->ClientWidth(), 527);
    EXPECT_EQ(form->ClientHeight(), 242);
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_EQ(form->Font()->Name(), u"Tahoma"_s);
    EXPECT_EQ(form->Font()->Height(), -11);
}

// [BOF] and [EOF] stand for the start and the end of the text and add nothing to the result, even
// when the markers are included. Other markers must be found, or the result is empty.
TEST(FrmCliAncestro, CopyFromTo) {
    const struct {
        const char* s;
        const char* a;
        const char* b;
        bool include;
        const char* expected;
    } cases[] = {
        {"ab[cd]ef", "[", "]", false, "cd"},
        {"ab[cd]ef", "[", "]", true, "[cd]"},
        {"ab[cd]ef", "[BOF]", "[EOF]", false, "ab[cd]ef"},
        {"ab[cd]ef", "[BOF]", "[EOF]", true, "ab[cd]ef"},
        {"ab[cd]ef", "[BOF]", "]", false, "ab[cd"},
        {"ab[cd]ef", "[BOF]", "]", true, "ab[cd]"},
        {"ab[cd]ef", "[", "[EOF]", false, "cd]ef"},
        {"ab[cd]ef", "[", "[EOF]", true, "[cd]ef"},
        {"x<<yy>>z", "<<", ">>", false, "yy"},
        {"x<<yy>>z", "<<", ">>", true, "<<yy>>"},
        {"ab[]ef", "[", "]", false, ""},      // nothing between the markers
        {"a]b[c]", "[", "]", false, ""},      // B is searched from the beginning of S
        {"ab[cd", "[", "]", true, ""},        // missing end marker
        {"abcd]", "[", "]", true, ""},        // missing start marker
        {"ab[cd]", "", "]", true, ""},        // an empty marker never occurs
        {"", "[BOF]", "[EOF]", true, ""},
    };
    // One form serves every row, since the rows do not depend on each other.
    const auto form = NewForm();
    for (const auto& c : cases)
        EXPECT_EQ(form->CopyFromTo(QString::fromUtf8(c.s), QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.include),
                  QString::fromUtf8(c.expected))
            << c.s << " " << c.a << " " << c.b << " " << c.include;
}

TEST(FrmCliAncestro, ValOfVarArray) {
    const Variant array = VarArrayOf({1, Variant(), Null(), u"x"_s});
    // Bounds 2 to 3 show that the index is the array's own and not an offset: index 2 is the first
    // element, and index 1 is already outside.
    Variant shifted = VarArrayCreate({2, 3}, varVariant);
    shifted[2] = u"dos"_s;
    const struct {
        const char* what;
        Variant value;
        int index;
        Variant fallback;
        Variant expected;
    } cases[] = {
        {"element", array, 0, Variant(), 1},
        {"element over default", array, 3, 7, u"x"_s},
        {"Empty element", array, 1, Variant(), Null()},
        {"Empty element, default", array, 1, 7, 7},
        {"Null element, default", array, 2, 7, 7},
        {"past the upper bound", array, 4, 7, 7},
        {"below the lower bound", shifted, 1, 7, 7},
        {"at the lower bound", shifted, 2, 7, u"dos"_s},
        {"negative index", array, -1, Variant(), Null()},
        {"not an array", Variant(5), 0, 7, 7},
        {"Empty value", Variant(), 0, Variant(), Null()},
        {"Null default", Variant(5), 0, Null(), Null()},
    };
    for (const auto& c : cases) {
        // An Empty fallback in the table means the call leaves the argument out. That checks the
        // function's own default, which is Null and not Empty.
        const Variant got = c.fallback.VarType() == varEmpty ? TFrmCliAncestro::ValOfVarArray(c.value, c.index)
                                                              : TFrmCliAncestro::ValOfVarArray(c.value, c.index, c.fallback);
        // The type check tells Null from Empty; the next line then compares the content.
        EXPECT_EQ(VarType(got), VarType(c.expected)) << c.what;
        EXPECT_TRUE(got == c.expected) << c.what;
    }
}

// Types without a code of their own fall back to 12. That includes ftFixedChar, which does not get
// the 256 of the other two string types, and ftWord and ftLargeint, which do not get the 3 of
// ftInteger.
TEST(VParams, TypeCodePerFieldType) {
    const struct {
        TFieldType type;
        qint16 code;
    } cases[] = {
        {ftString, 256},   {ftWideString, 256}, {ftSmallint, 2}, {ftInteger, 3}, {ftBoolean, 11},
        {ftFloat, 5},      {ftDate, 7},         {ftTime, 7},     {ftDateTime, 7}, {ftCurrency, 12},
        {ftLargeint, 12},  {ftWord, 12},        {ftMemo, 12},    {ftUnknown, 12}, {ftFixedChar, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TVParams::TipoDato(c.type), c.code) << int(c.type);
}

TEST(FrmCliAncestro, ObtenerDiccParams) {
    const auto form = NewForm();
    TClientDataSet dataset(nullptr);
    auto dictionary = std::make_unique<TVDiccParams>();
    // An entry left from earlier use: it must not survive the call, whether the dictionary is
    // released or filled again.
    dictionary->insert(u"VIEJO"_s, {});
    // The dictionary pointer is passed by reference, so the method can release or replace what the
    // caller owns. Callers must expect null afterwards.
    form->ObtenerDiccParams(&dataset, dictionary);
    EXPECT_EQ(dictionary, nullptr) << "no parameters: the dictionary is released";

    dataset.Params()->CreateParam(ftInteger, u"P_EMPR"_s, ptInput)->SetValue(3);
    dataset.Params()->CreateParam(ftString, u"P_NOMB"_s, ptInput)->SetValue(u"uno"_s);
    // Same name as the string parameter before it. The dictionary has one entry per name, so both
    // the value and the type code end up being the date's.
    dataset.Params()->CreateParam(ftDate, u"P_NOMB"_s, ptInput)->SetValue(Variant::FromDate(46000));
    // Never given a value, so its entry holds Null; its field type has the fallback code.
    dataset.Params()->CreateParam(ftBCD, u"P_VALO"_s, ptInput);
    dictionary = std::make_unique<TVDiccParams>();
    dictionary->insert(u"VIEJO"_s, {});
    form->ObtenerDiccParams(&dataset, dictionary);
    ASSERT_NE(dictionary, nullptr);
    // Four parameters with one repeated name leave P_EMPR, P_NOMB and P_VALO, and VIEJO is gone.
    EXPECT_EQ(dictionary->size(), 3) << "a fresh dictionary; a later name replaces an earlier one";
    EXPECT_TRUE(dictionary->value(u"P_EMPR"_s).VAL_PARA == Variant(3));
    EXPECT_EQ(dictionary->value(u"P_EMPR"_s).TIP_DATO, varInteger);
    EXPECT_EQ(VarType(dictionary->value(u"P_NOMB"_s).VAL_PARA), varDate);
    EXPECT_EQ(dictionary->value(u"P_NOMB"_s).TIP_DATO, varDate);
    EXPECT_TRUE(VarIsNull(dictionary->value(u"P_VALO"_s).VAL_PARA));
    EXPECT_EQ(dictionary->value(u"P_VALO"_s).TIP_DATO, varVariant);
}

TEST(FrmCliAncestro, ValidarDtsState) {
    const auto form = NewForm();
    TClientDataSet dataset(nullptr);
    dataset.FieldDefs()->Add(u"COD_EMPL"_s, ftInteger);
    // Has to come before CreateDataSet, while the dataset is still closed.
    EXPECT_NO_THROW(form->ValidarDtsState(&dataset)) << "inactive";
    dataset.CreateDataSet();
    // Gives Edit a record to work on in the loop below.
    dataset.AppendRecord({1});
    EXPECT_NO_THROW(form->ValidarDtsState(&dataset)) << "browse";
    const QString pending =
        u"Hay cambios pendientes que deben ser aplicados y/o cancelados antes de continuar. Valide por favor."_s;
    for (const bool insert : {false, true}) {
        insert ? dataset.Insert() : dataset.Edit();
        try {
            form->ValidarDtsState(&dataset);
            // Reached only if nothing was thrown; otherwise the loop would pass without checking
            // the message.
            ADD_FAILURE() << "no exception in state " << dataset.State();
        } catch (const VelkorException& E) {
            EXPECT_EQ(E.Message(), pending);
        }
        EXPECT_EQ(dataset.State(), insert ? dsInsert : dsEdit) << "the dataset keeps its state";
        // Goes back to browse, so that the insert round does not start from a pending edit.
        dataset.Cancel();
    }
}

TEST(FrmCliAncestro, ExportList) {
    const auto form = NewForm();
    TClientDataSet master(nullptr), detail(nullptr), other(nullptr);
    master.SetCommandText(u"  SELECT * FROM BI_EMPLE \r\n"_s);
    detail.SetCommandText(u"SELECT * FROM NM_CONTR"_s);
    int calls = 0;
    // The list is global, so one left by another test would spoil the check for null below.
    gLstExportarConDetalle.reset();
    form->ExportarConDetalle_Eliminar(&master);  // no list yet: nothing happens
    EXPECT_EQ(gLstExportarConDetalle, nullptr);
    // The first call creates the list, and the title is stored without its outer blanks.
    form->ExportarConDetalle_Agregar(&master, u"  Empleados "_s, [&](QObject*) { ++calls; });
    ASSERT_NE(gLstExportarConDetalle, nullptr);
    TVDatasetToExportList& list = *gLstExportarConDetalle;
    // Add returns the entry's index. Adding master again gives back its index 0 and ignores the
    // new title.
    EXPECT_EQ(list.Add(&detail, u"Contratos"_s, {}), 1);
    EXPECT_EQ(list.Add(&master, u"Otra vez"_s, {}), 0) << "one entry per dataset";
    // A blank title is accepted and stored as empty text; it still takes a place in Titulos.
    form->ExportarConDetalle_Agregar(&other, u"   "_s, {});
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0).Titulo(), u"Empleados"_s) << "the first title stays";
    EXPECT_EQ(list.Items(0).SQLInicial(), u"SELECT * FROM BI_EMPLE"_s);
    EXPECT_EQ(list.Items(0).DataSet(), &master);
    list.Items(0).OnBeforeExport()(&master);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(list.Items(1).OnBeforeExport());
    EXPECT_EQ(list.IndexOf(&other), 2);
    // The given titles come first, trimmed and without the blank one, followed by one title per
    // entry: 2 + 3 = 5. An entry's empty title is kept, unlike a blank one passed in.
    EXPECT_EQ(list.Titulos({u" Resumen "_s, u"  "_s, u"Total"_s}),
              QStringList({u"Resumen"_s, u"Total"_s, u"Empleados"_s, u"Contratos"_s, u""_s}));

    form->ExportarConDetalle_Eliminar(&detail);
    // Removing a dataset that is no longer listed does nothing.
    form->ExportarConDetalle_Eliminar(&detail);
    EXPECT_EQ(list.IndexOf(&detail), -1);
    // The entries close up after a removal, so an index kept from before may now mean another
    // dataset: other moves from 2 to 1.
    EXPECT_EQ(list.IndexOf(&other), 1);
    EXPECT_EQ(list.Titulos({}), QStringList({u"Empleados"_s, u""_s}));
    // The entries point to datasets, and one handler refers to calls, all local to this test, so
    // the global list must not outlive it.
    gLstExportarConDetalle.reset();
}

// The tree is outer, then inner, then edit and label; outside hangs directly on the form and must
// only change when it is named itself.
TEST(FrmCliAncestro, PropagateEnableOnANestedTree) {
    const auto form = NewForm();
    auto* outer = new TPanel(form.get());
    outer->SetParent(form.get());
    auto* inner = new TPanel(form.get());
    inner->SetParent(outer);
    auto* edit = new TEdit(form.get());
    edit->SetParent(inner);
    auto* label = new TLabel(form.get());
    label->SetParent(inner);
    // Colours of their own on the label and on outside make an unwanted repaint visible.
    label->SetColor(clYellow);
    auto* outside = new TEdit(form.get());
    outside->SetParent(form.get());
    outside->SetColor(clAqua);

    // The third argument is the colour for enabled controls and the fourth the one for disabled
    // controls, so false paints the windowed ones clBtnFace.
    TFrmCliAncestro::PropagateEnable(outer, false, clWindow, clBtnFace);
    for (TControl* c : QList<TControl*>{outer, inner, edit, label})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    EXPECT_EQ(outer->Color(), clBtnFace);
    EXPECT_EQ(inner->Color(), clBtnFace);
    EXPECT_EQ(edit->Color(), clBtnFace);
    EXPECT_EQ(label->Color(), clYellow) << "a child that is not windowed only changes its state";
    EXPECT_TRUE(outside->Enabled());
    EXPECT_EQ(outside->Color(), clAqua);

    // clNone keeps the colours; the array form reaches each control.
    TFrmCliAncestro::PropagateEnable(QList<TWinControl*>{inner, outside}, true, clNone, clRed);
    EXPECT_TRUE(inner->Enabled());
    EXPECT_TRUE(edit->Enabled());
    EXPECT_TRUE(label->Enabled());
    // The change runs down from the given control and never up, so inner is enabled inside a
    // parent that is still disabled.
    EXPECT_FALSE(outer->Enabled());
    // Enabling with clNone does not bring back the earlier colour; the edit keeps the one it got
    // when it was disabled.
    EXPECT_EQ(edit->Color(), clBtnFace);
    EXPECT_EQ(outside->Color(), clAqua);
}

TEST(FrmCliAncestro, SetPageControlTab) {
    // Page numbers -1 and 3 lie outside 0 to 2 and choose nothing, so the work is done on the page
    // that is active already.
    const struct {
        const char* what;
        int page;
        bool activeTabVisible;
        bool hideTabs;
        int expectedActive;
        QList<bool> expectedTabs;
    } cases[] = {
        // Hiding the active page's tab hands the page control to the tab that takes its place;
        // the last page keeps it when no tab is left.
        {"hide every tab, show the last page's", -1, true, true, 2, {false, false, true}},
        {"index past the pages, hide the active tab", 3, false, false, 2, {true, false, true}},
        {"choose a page", 2, true, true, 2, {false, false, true}},
        {"choose a page, hide its tab", 0, false, false, 1, {false, true, true}},
        {"every tab hidden, the chosen page alone", 1, false, true, 1, {false, false, false}},
    };
    for (const auto& c : cases) {
        const auto form = NewForm();
        auto* pages = new TPageControl(form.get());
        pages->SetParent(form.get());
        for (int i = 0; i < 3; ++i)
            (new TTabSheet(form.get()))->SetPageControl(pages);
        // Starting on the middle page makes a move visible. With page 3 requested and the active
        // tab to be hidden, tab 1 disappears and page 2 becomes active.
        pages->SetActivePageIndex(1);
        TFrmCliAncestro::SetPageControlTab(pages, c.page, c.activeTabVisible, c.hideTabs);
        EXPECT_EQ(pages->ActivePageIndex(), c.expectedActive) << c.what;
        QList<bool> tabs;
        for (int i = 0; i < pages->PageCount(); ++i)
            tabs << pages->Pages(i)->TabVisible();
        // Tab visibility is separate from the active page: in the last row page 1 is active
        // although no tab is visible.
        EXPECT_EQ(tabs, c.expectedTabs) << c.what;
    }
}

TEST(FrmCliAncestro, CenterControl) {
    const auto form = NewForm();
    auto* parent = new TPanel(form.get());
    parent->SetBounds(0, 0, 101, 51);
    auto* child = new TPanel(form.get());
    child->SetBounds(3, 4, 20, 11);
    // Half of 101 - 20 is 40.5 and the left becomes 40. The top stays at 4 until the vertical call
    // sets it to (51 - 11) / 2 = 20.
    TFrmCliAncestro::CenterControl(child, parent, false);
    EXPECT_EQ(child->BoundsRect(), QRect(40, 4, 20, 11)) << "only the left without doVertical";
    TFrmCliAncestro::CenterControl(child, parent, true);
    EXPECT_EQ(child->BoundsRect(), QRect(40, 20, 20, 11));
}

TEST(FrmCliAncestro, InputOptionSelectAnswers) {
    // Anything but mrOk returns -1, even after the user picked another option, as in the cancel
    // row. A preselection outside the options selects nothing, so accepting it also returns -1.
    const struct {
        const char* what;
        QStringList options;
        int preselected;
        int choose;  // -2: leave the selection; else the index the user picks
        int button;
        int expectedPreselection;
        int expected;
    } cases[] = {
        {"chosen index", {u"Uno"_s, u"Dos"_s, u"Tres"_s}, -1, 2, mrOk, -1, 2},
        {"preselection accepted", {u"Uno"_s, u"Dos"_s}, 1, -2, mrOk, 1, 1},
        {"cancel", {u"Uno"_s, u"Dos"_s}, 0, 1, mrCancel, 0, -1},
        {"closed otherwise", {u"Uno"_s}, 0, -2, mrNone, 0, -1},
        {"preselection equal to the count selects nothing", {u"Uno"_s, u"Dos"_s}, 2, -2, mrOk, -1, -1},
        {"no options", {}, 0, -2, mrOk, -1, -1},
    };
    const auto form = NewForm();
    for (const auto& c : cases) {
        // A new scope for each row, so the call count below covers this row alone.
        TScriptedDialogsScope dialogs;
        // No expected value is -3, so a callback that did not run would be noticed.
        int preselection = -3;
        dialogs->Answer([&](const TDialogCall& Call) {
            auto* group = qobject_cast<TRadioGroup*>(qobject_cast<TComponent*>(Call.Subject)->FindComponent(u"rdgTipSele"_s));
            // Read before the scripted choice overwrites it.
            preselection = group->ItemIndex();
            if (c.choose != -2)
                group->SetItemIndex(c.choose);
            return c.button;
        });
        EXPECT_EQ(form->InputOptionSelect(u"Elija"_s, c.options, c.preselected, {}), c.expected) << c.what;
        EXPECT_EQ(preselection, c.expectedPreselection) << c.what;
        ASSERT_EQ(dialogs->Calls().size(), 1) << c.what;
        EXPECT_EQ(dialogs->Calls().first().Caption, u"Elija"_s);
        // The dialog belongs to Application and not to the form, so one that was not freed would
        // still be found here by its name.
        EXPECT_FALSE(Application->FindComponent(u"dlgInputSelect"_s)) << "the dialog is freed: " << c.what;
    }
}

// Measures the dialog from inside the callback, the only time it exists. A blank or missing title
// gives the default one, and caption, title and options are all trimmed before they are measured.
TEST(FrmCliAncestro, InputOptionSelectLayout) {
    const QString longOption = u"Una opción con un texto bastante más largo que el grupo"_s;
    const QString longCaption = u"Un título de diálogo muy largo que no cabe en el ancho inicial del diálogo"_s;
    const struct {
        const char* what;
        QString caption;
        QStringList options;
        QString title;
        QString expectedTitle;
    } cases[] = {
        {"no options", u"  Elija  "_s, {}, u"  "_s, u"Seleccione una opción"_s},
        {"long option", u"Elija"_s, {u" Uno "_s, u"  "_s + longOption}, u" Tipo "_s, u"Tipo"_s},
        {"long caption", longCaption, {u"Uno"_s, u"Dos"_s, u"Tres"_s}, {}, u"Seleccione una opción"_s},
    };
    const auto form = NewForm();
    for (const auto& c : cases) {
        TScriptedDialogsScope dialogs;
        dialogs->Answer([&](const TDialogCall& Call) {
            auto* dialog = qobject_cast<TForm*>(Call.Subject);
            auto* group = qobject_cast<TRadioGroup*>(dialog->FindComponent(u"rdgTipSele"_s));
            auto* ok = qobject_cast<TBitBtn*>(dialog->FindComponent(u"btnOk"_s));
            auto* cancel = qobject_cast<TBitBtn*>(dialog->FindComponent(u"btnCancel"_s));
            // Measured with the dialog's own font, so the expected sizes follow whatever font the
            // machine really uses.
            const QFontMetrics metrics(dialog->Font()->ToQFont());
            // The group is at least 185 wide and must hold its title and each option with 32 to
            // spare; the dialog caption counts without that extra.
            int width = std::max(185, metrics.horizontalAdvance(c.expectedTitle) + 32);
            width = std::max(width, metrics.horizontalAdvance(Trim(c.caption)));
            QStringList items;
            for (const QString& option : c.options) {
                items << Trim(option);
                width = std::max(width, metrics.horizontalAdvance(Trim(option)) + 32);
            }
            EXPECT_EQ(dialog->Caption(), Trim(c.caption)) << c.what;
            EXPECT_EQ(dialog->Position(), poOwnerFormCenter);
            EXPECT_EQ(dialog->BorderStyle(), bsDialog);
            EXPECT_EQ(dialog->Owner(), Application);
            EXPECT_EQ(group->Caption(), c.expectedTitle) << c.what;
            EXPECT_EQ(group->Items()->Count(), items.size()) << c.what;
            for (int i = 0; i < items.size(); ++i)
                EXPECT_EQ(group->Items()->Strings(i), items[i]) << c.what;
            // 28 per option, so three options give a height of 84; with no options it is 24.
            EXPECT_EQ(group->BoundsRect(), QRect(8, 8, width, c.options.isEmpty() ? 24 : 28 * int(c.options.size())))
                << c.what;
            // The buttons stand to the right of the group: with a width of 185 they start at 8 +
            // 185 + 8 = 201 and end at 276.
            EXPECT_EQ(ok->BoundsRect(), QRect(8 + width + 8, 8, 75, 25)) << c.what;
            EXPECT_EQ(cancel->BoundsRect(), QRect(8 + width + 8, 41, 75, 25)) << c.what;
            EXPECT_EQ(ok->Caption(), u"Aceptar"_s);
            EXPECT_TRUE(ok->Default());
            EXPECT_EQ(ok->ModalResult(), mrOk);
            EXPECT_EQ(cancel->Caption(), u"Cancelar"_s);
            EXPECT_TRUE(cancel->Cancel());
            EXPECT_EQ(QList<int>({group->TabOrder(), ok->TabOrder(), cancel->TabOrder()}), QList<int>({0, 1, 2}));
            // Three options need 84 + 16 = 100, which the minimum of 102 still covers; a fourth
            // would make the dialog grow.
            EXPECT_EQ(dialog->ClientHeight(), std::max(102, group->Height() + 16)) << c.what;
            // The caption gets 64 to spare here. For a group of 185 the layout needs 284, so the
            // minimum of 287 decides unless the caption is longer.
            const int clientWidth = std::max({287, metrics.horizontalAdvance(Trim(c.caption)) + 64, width + 99});
            EXPECT_EQ(dialog->ClientWidth(), clientWidth) << c.what;
            return int(mrCancel);
        });
        EXPECT_EQ(form->InputOptionSelect(c.caption, c.options, -1, c.title), -1);
    }
}

namespace probe {

// Stands in for the linked-libraries dialog where the build has none registered.
class TDlgDependInfo : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

}  // namespace probe

TEST(FrmCliAncestro, MostrarLibreriasVinculadasShowsTheDialogModally) {
    // Declared first and so destroyed last: the registration is there for as long as the form is.
    const TClassRegistration<probe::TDlgDependInfo> probeClass;
    const auto form = NewForm();
    // Counted before the menu item is added, which explains the extra one expected at the end.
    const int components = form->ComponentCount();
    TScriptedDialogsScope dialogs;
    TComponent* owner = nullptr;
    dialogs->Answer([&](const TDialogCall& Call) {
        // Noted while the dialog is open, because it is already freed when Click returns.
        owner = qobject_cast<TComponent*>(Call.Subject)->Owner();
        return int(mrOk);
    });
    TMenuItem item(form.get());
    // Bound by the method's name as text, so the compiler does not notice if the method is
    // renamed.
    item.OnClick.BindMethod(form.get(), "MostrarLibreriasVinculadas");
    item.Click();
    ASSERT_EQ(dialogs->Calls().size(), 1);
    EXPECT_EQ(dialogs->Calls().first().Kind, TDialogCall::dkShowModal);
    EXPECT_EQ(owner, form.get());
    EXPECT_EQ(form->ComponentCount(), components + 1) << "the dialog is freed; the menu item stays";
}

namespace {

// Names of the components in the order they are destroyed.
QStringList* WatchDestruction(QStringList& Order, const QList<TComponent*>& Components) {
    // QObject emits destroyed from its own destructor, when the component part is already gone, so
    // the name is copied beforehand. Order is held by reference and must outlive every watched
    // component.
    for (TComponent* c : Components)
        QObject::connect(c, &QObject::destroyed, [&Order, name = c->Name()] { Order << name; });
    return &Order;
}

// Returns its argument so that a component can be created, named and registered in one expression.
TComponent* Named(TComponent* Component, const QString& Name) {
    Component->SetName(Name);
    return Component;
}

}  // namespace

TEST(VListComponents, FreesLastFirstAndSkipsNullSlots) {
    QStringList order;
    auto registry = std::make_unique<TVListComponents>();
    // Add without an argument creates a component itself and returns its slot.
    const int first = registry->Add();
    registry->Items(first)->SetName(u"Primero"_s);
    // A null entry takes a slot as well, so five are counted below.
    registry->Add(nullptr);
    TComponent* owner = Named(new TComponent(nullptr), u"Dueno"_s);
    TComponent* owned = Named(new TComponent(owner), u"Propio"_s);
    registry->Add(owned);  // freed with its owner first: its slot reads null afterwards
    registry->Add(owner);
    registry->Add(Named(new TComponent(nullptr), u"Ultimo"_s));
    // Slot 1 is left out because there is no object to watch.
    WatchDestruction(order, {registry->Items(0), owned, owner, registry->Items(4)});
    EXPECT_EQ(registry->Count(), 5);
    registry.reset();
    // Slots are freed from 4 down to 0. Freeing Dueno in slot 3 first destroys Propio, which it
    // owns, so slot 2 reads null when its turn comes and is skipped.
    EXPECT_EQ(order, QStringList({u"Ultimo"_s, u"Propio"_s, u"Dueno"_s, u"Primero"_s}));
}

TEST(VListComponents, OwnerFormAndRegistryNeverBothFree) {
    {  // the form frees first: the registry finds a null slot and frees nothing twice
        auto form = NewForm();
        TVListComponents registry;
        auto* edit = new TEdit(form.get());
        edit->SetName(u"EdtRegistrado"_s);
        registry.Add(edit);
        form.reset();
        // The slot itself stays and only its content becomes null, so the indexes of other entries
        // do not move.
        EXPECT_EQ(registry.Items(0), nullptr);
        EXPECT_EQ(registry.ItemByName(u"EdtRegistrado"_s), nullptr);
    }
    {  // the registry frees first: the component leaves its owner's list
        const auto form = NewForm();
        const int before = form->ComponentCount();
        auto registry = std::make_unique<TVListComponents>();
        auto* edit = new TEdit(form.get());
        edit->SetName(u"EdtRegistrado"_s);
        registry->Add(edit);
        registry.reset();
        // The edit has left the form's list, so the form will not free it a second time when it
        // goes.
        EXPECT_EQ(form->ComponentCount(), before);
        EXPECT_EQ(form->FindComponent(u"EdtRegistrado"_s), nullptr);
    }
}

TEST(VListComponents, SlotWriteFreesNothing) {
    QStringList order;
    TVListComponents registry;
    const int slot = registry.Add();
    // The registry does not free what SetItems replaces, so this pointer takes over the
    // placeholder; without it the component would leak.
    std::unique_ptr<TComponent> reservado(registry.Items(slot));  // the writer's to free once replaced
    reservado->SetName(u"Reservado"_s);
    WatchDestruction(order, {reservado.get()});
    // The new component now belongs to the registry, which frees it at the end of the test.
    registry.SetItems(slot, Named(new TComponent(nullptr), u"VLngDefiVelkor"_s));
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(registry.Items(slot)->Name(), u"VLngDefiVelkor"_s);
    reservado.reset();
    EXPECT_EQ(order, QStringList({u"Reservado"_s}));
    // Only slot 0 exists. Writing to index 1 throws and does not make the list longer.
    EXPECT_THROW(registry.SetItems(1, nullptr), EListError);
    EXPECT_THROW(registry.Items(-1), EListError);
}

TEST(VListComponents, FindsByNameAndClass) {
    TVListComponents registry;
    // A null slot in front makes the name search step over an entry that has no name to compare.
    registry.Add(nullptr);
    auto* button = new TBitBtn(nullptr);
    button->SetName(u"VLngDefiVelkor"_s);
    registry.Add(button);
    registry.Add(Named(new TComponent(nullptr), u"Otro"_s));

    // The search ignores case and outer white space, tabs included.
    EXPECT_EQ(registry.ItemByName(u"  vlngdefivelkor \t"_s), button);
    EXPECT_EQ(registry.ItemByName(u"Nadie"_s), nullptr);
    // ItemIs accepts a descendant of the class asked for. For a missing name, a null slot or an
    // index outside the list it answers false, where Items and SetItems throw EListError for a bad
    // index.
    const struct {
        const char* what;
        bool got;
        bool expected;
    } cases[] = {
        {"by name, exact class", registry.ItemIs(u"vlngdefivelkor"_s, TBitBtn::staticMetaObject), true},
        {"by name, ancestor class", registry.ItemIs(u"VLNGDEFIVELKOR"_s, TWinControl::staticMetaObject), true},
        {"by name, other class", registry.ItemIs(u"VLngDefiVelkor"_s, TEdit::staticMetaObject), false},
        {"by name, absent", registry.ItemIs(u"Nadie"_s, TComponent::staticMetaObject), false},
        {"by index", registry.ItemIs(1, TButton::staticMetaObject), true},
        {"by index, base component", registry.ItemIs(2, TControl::staticMetaObject), false},
        {"by index, null slot", registry.ItemIs(0, TComponent::staticMetaObject), false},
        {"by index, outside", registry.ItemIs(3, TComponent::staticMetaObject), false},
        {"by index, negative", registry.ItemIs(-1, TComponent::staticMetaObject), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// The stand-in server through the class registry, with the payroll clerk logged in.
class RemoteFunction : public AppServer {
protected:
    void SetUp() override {
        AppServer::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // login would still be tried.
        if (IsSkipped())
            return;
        // Must be set before the login, which needs to know the server to call.
        FClient.SetServerName(QString::fromLatin1(AppServerProgID));
        LoginClerk(FClient);
    }

    struct TCall {
        int Result;
        Variant DataOut;
        QString Error;
    };
    // Runs through FClient unless another connection is given. The outputs start as "antes" and
    // the result as -1, so anything the call does not write is noticed.
    TCall Run(const QString& Function, const Variant& DataIn, TCustomRemoteServer* Connection = nullptr) {
        TCall call{-1, u"antes"_s, u"antes"_s};
        call.Result = TFrmCliAncestro::ExecRemoteFunctionTS(Connection ? Connection : &FClient, Function, DataIn,
                                                            call.DataOut, call.Error);
        return call;
    }

    SDCOMConnection FClient{nullptr};

    static QList<Variant> Elements(const Variant& Array) {
        QList<Variant> items;
        // Uses the array's real bounds. An empty array ends at -1, so the loop does not run.
        for (int i = VarArrayLowBound(Array); i <= VarArrayHighBound(Array); ++i)
            items << Array[i];
        return items;
    }
};

// The function name travels in front of the arguments, but the caller gets the output without it:
// 10 and "diez" come back at indexes 0 and 1. An input that is no array counts as no arguments and
// is not an error.
TEST_P(RemoteFunction, ShiftsTheOutputArray) {
    const struct {
        const char* what;
        Variant in;
        QList<Variant> expected;
    } cases[] = {
        {"arguments come back from index 0", VarArrayOf({10, u"diez"_s}), {10, u"diez"_s}},
        {"unassigned input sends the name alone", Variant(), {}},
        {"empty array sends the name alone", VarArrayOf({}), {}},
        {"a scalar is no array", Variant(7), {}},
    };
    for (const auto& c : cases) {
        const TCall call = Run(u"Eco"_s, c.in);
        EXPECT_EQ(call.Result, 0) << c.what;
        EXPECT_EQ(call.Error, u""_s) << c.what;
        ASSERT_TRUE(VarIsArray(call.DataOut)) << c.what;
        EXPECT_EQ(VarArrayLowBound(call.DataOut), 0) << c.what;
        const QList<Variant> got = Elements(call.DataOut);
        // Stops the test on a different size, since the loop below indexes both lists.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(VarType(got[i]), VarType(c.expected[i])) << c.what;
            EXPECT_TRUE(got[i] == c.expected[i]) << c.what;
        }
    }
    // The same kind of call through the form's own method, with a server function that returns one
    // value.
    const auto form = NewForm();
    Variant out;
    QString error;
    EXPECT_EQ(form->ExecRemoteFunction(&FClient, u"NombreEmpresa"_s, VarArrayOf({2}), out, error), 0) << error.toStdString();
    EXPECT_EQ(Elements(out), QList<Variant>({u"COMERCIAL ANDINA LTDA."_s}));
}

TEST_P(RemoteFunction, ServerErrorText) {
    const TCall call = Run(u"Inventada"_s, VarArrayOf({1}));
    EXPECT_EQ(call.Result, 1);
    EXPECT_EQ(call.Error, u"Función remota desconocida: Inventada"_s);
    ASSERT_TRUE(VarIsArray(call.DataOut));
    // An error reported by the server leaves an empty array, with upper bound -1. Its text is
    // passed on as it is, without the prefix that a failed call gets.
    EXPECT_EQ(VarArrayHighBound(call.DataOut), -1);
}

TEST_P(RemoteFunction, CallFailuresAreWrapped) {
    SDCOMConnection elsewhere(nullptr);
    elsewhere.SetServerName(QString::fromLatin1(AppServerProgID));
    elsewhere.SetComputerName(u"servidor-remoto"_s);
    QString reason;
    // Provokes the same connection failure directly to learn its text, so the test does not depend
    // on the wording.
    try {
        elsewhere.AppServer();
    } catch (const Exception& E) {
        reason = E.Message();
    }
    // If the connection had worked, the reason would be empty and the first row would prove
    // nothing.
    ASSERT_FALSE(reason.isEmpty());
    const struct {
        const char* what;
        TCustomRemoteServer* connection;
        QString reason;
    } cases[] = {
        {"connection failure", &elsewhere, reason},
        {"another kind of connection", &FConnection, u"Invalid class typecast"_s},
    };
    for (const auto& c : cases) {
        const TCall call = Run(u"Calc'o"_s, VarArrayOf({1}), c.connection);
        EXPECT_EQ(call.Result, 1) << c.what;
        // The quote inside the function name is doubled, so Calc'o appears as 'Calc''o'.
        EXPECT_EQ(call.Error, u"Error al llamar la función remota 'Calc''o'\r\nError: "_s + c.reason) << c.what;
        // When the call itself fails the output is Empty and not an empty array, so callers must
        // check it before they read its bounds.
        EXPECT_TRUE(VarIsEmpty(call.DataOut)) << c.what;
    }
}

// Each name listed here runs all the RemoteFunction tests once.
INSTANTIATE_TEST_SUITE_P(Engines, RemoteFunction, ::testing::Values("SQLite"));

#include "UCliAncestroTest.moc"
