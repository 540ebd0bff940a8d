/*
 * Takes a band report from template to output: it looks up variables, datasets and template
 * objects, has an engine prepare the pages, then previews, prints or exports them. Preparing fills
 * FPreparedPages, which the outputs read; printing and exporting prepare first when it is empty,
 * while ShowPreparedReport shows it as it stands. FEngine is set just while an engine runs and
 * decides who answers Variable and Calc: the engine then, UserValue and a TReportContext
 * otherwise. A listed variable's expression is evaluated through Calc, so it can name other
 * variables.
 */
#include "platform/report/Report.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/Preview.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrinter.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Forms.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Names in expressions outside preparing: fields and variables, no system values.
class TReportContext : public TfrxExpressionContext {
public:
    explicit TReportContext(TfrxReport& Report) : FReport(Report) {}
    Variant FieldValue(const QString& DataSet, const QString& Field) override { return FReport.FieldValue(DataSet, Field); }
    Variant VariableValue(const QString& Name) override { return FReport.UserValue(Name); }

private:
    TfrxReport& FReport;
};

// Initialising this constant registers the classes at program start, with no call from elsewhere.
const bool Registered = RegisterClasses<TfrxReport, TfrxPDFExport, TfrxReportPage, TfrxMasterData, TfrxDetailData,
                                        TfrxGroupHeader, TfrxGroupFooter, TfrxPageHeader, TfrxPageFooter, TfrxReportTitle,
                                        TfrxReportSummary, TfrxMemoView, TfrxSysMemoView, TfrxLineView, TfrxPictureView>();

}  // namespace

TfrxReport::TfrxReport(TComponent* AOwner)
    : TfrxComponent(AOwner), FVariables(std::make_unique<TCollection>(TCollection::ItemClass<TfrxVariable>())),
      FDataSets(std::make_unique<TCollection>(TCollection::ItemClass<TfrxDataSetItem>())) {
    // Fails in a debug build when a report is constructed during static initialisation, before the
    // constant above has its value.
    Q_ASSERT(Registered);
    RegisterEvent(u"OnGetValue"_s, OnGetValue);
    RegisterEvent(u"OnPreview"_s, OnPreview);
}

TfrxReport::~TfrxReport() = default;

TfrxVariable* TfrxReport::FindVariable(const QString& Name) const {
    for (int i = 0; i < FVariables->Count(); ++i)
        if (auto* v = static_cast<TfrxVariable*>(FVariables->Items(i)); !v->IsCategory() && v->Name() == Name)
            return v;
    return nullptr;
}

// Walks the list in order, keeping the last category passed: with " Sales", "Total", " Stock",
// "Units", the name "Units" answers " Stock", leading blank included. A variable listed before the
// first category, or a name not found, gives an empty string.
QString TfrxReport::CategoryOf(const QString& Name) const {
    QString category;
    for (int i = 0; i < FVariables->Count(); ++i) {
        auto* v = static_cast<TfrxVariable*>(FVariables->Items(i));
        if (v->IsCategory())
            category = v->Name();
        else if (v->Name() == Name)
            return category;
    }
    return {};
}

void TfrxReport::AddDataset(TfrxDataset* DataSet, const QString& DataSetName) {
    auto* item = static_cast<TfrxDataSetItem*>(FDataSets->Add());
    item->SetDataSet(DataSet);
    item->SetDataSetName(DataSetName);
}

TfrxDataset& TfrxReport::GetDataset(const QString& UserName) const {
    for (int i = 0; i < FDataSets->Count(); ++i) {
        auto* item = static_cast<TfrxDataSetItem*>(FDataSets->Items(i));
        // An item whose dataset was destroyed holds a null pointer and is passed over, so the
        // search goes on to a later item of the same name.
        if (item->DataSet() && item->DataSetName().compare(UserName, Qt::CaseInsensitive) == 0)
            return *item->DataSet();
    }
    throw Exception(u"El conjunto de datos \"%1\" no existe en el reporte %2."_s.arg(UserName, Name()));
}

void TfrxReport::ObjectNotFound(const QString& ObjectName) const {
    throw Exception(u"El objeto \"%1\" no existe en el reporte %2."_s.arg(ObjectName, Name()));
}

TfrxComponent* TfrxReport::FindNamed(const QString& ObjectName) const {
    const auto remembered = FFound.constFind(ObjectName);
    // A remembered object counts just while it is alive, still in this report and still has the
    // name asked; otherwise the tree is searched again. Keys keep the spelling asked, so "Memo1"
    // and "MEMO1" become two entries for one object.
    if (remembered != FFound.cend() && *remembered && (*remembered)->Report() == this
        && (*remembered)->Name().compare(ObjectName, Qt::CaseInsensitive) == 0)
        return *remembered;
    TfrxComponent* found = FindObject(ObjectName);
    // A miss is not remembered, so an object added later under that name is found.
    if (found)
        FFound.insert(ObjectName, found);
    return found;
}

Variant TfrxReport::Variable(const QString& Name) { return FEngine ? FEngine->VariableValue(Name) : UserValue(Name); }

Variant TfrxReport::Calc(const QString& Expression) {
    if (FEngine)
        return FEngine->Calc(Expression);
    TReportContext context(*this);
    return EvaluateExpression(Expression, context);
}

Variant TfrxReport::FieldValue(const QString& DataSet, const QString& Field) const {
    const TfrxDataset& data = GetDataset(DataSet);
    data.CheckField(Field);
    return data.Value(Field);
}

// A value set through SetVariable returns at once, without evaluating an expression or firing
// OnGetValue.
Variant TfrxReport::UserValue(const QString& Name) {
    if (const auto it = FValues.constFind(Name); it != FValues.constEnd())
        return *it;
    Variant value;
    const TfrxVariable* listed = FindVariable(Name);
    // A listed variable without an expression starts as Null, an unlisted name as empty. The check
    // after OnGetValue relies on this start: an unlisted name still empty there was answered by
    // nobody.
    if (listed)
        value = listed->Value().trimmed().isEmpty() ? Null() : Calc(listed->Value());
    OnGetValue(Name, value);
    if (!listed && VarIsEmpty(value))
        throw Exception(u"La variable \"%1\" no existe en el reporte %2."_s.arg(Name, this->Name()));
    return value;
}

bool TfrxReport::PrepareReport(bool ClearLastReport) {
    // Refuses a nested call, as from a handler, before the pages the running engine is filling can
    // be cleared.
    if (FEngine)
        throw Exception(u"El reporte %1 ya se está preparando."_s.arg(Name()));
    if (ClearLastReport)
        FPreparedPages.Clear();
    if (Pages().isEmpty())
        throw Exception(u"El reporte %1 no tiene páginas de diseño."_s.arg(Name()));
    int total = 0;
    if (UsesTotalPages()) {
        TfrxPreparedPages counted;
        // The counting pass starts with blank pages the size of the kept ones, so numbering
        // matches the final pass: with 3 pages kept and 2 new ones, total becomes 5. The real
        // pages are left alone.
        for (int i = 0; i < FPreparedPages.Count(); ++i)
            counted.AddPage(FPreparedPages.Page(i).Size);
        RunEngine(counted, 0, false);
        total = counted.Count();
    }
    RunEngine(FPreparedPages, total, true);
    return FPreparedPages.Count() > 0;
}

void TfrxReport::RunEngine(TfrxPreparedPages& Pages, int TotalPages, bool FinalPass) {
    TfrxEngine engine(*this);
    FEngine = &engine;
    // Clears FEngine on return and on an exception alike. Otherwise it would point at a destroyed
    // engine and the report would refuse to prepare again. Being declared after the engine, the
    // guard runs before the engine is destroyed.
    struct TReset {
        TfrxEngine*& Engine;
        ~TReset() { Engine = nullptr; }
    } reset{FEngine};
    engine.Run(Pages, TotalPages, FinalPass);
}

// Memo texts as the template holds them; a handler that writes [TOTALPAGES#] into a memo at
// run time must name it in the template too.
bool TfrxReport::UsesTotalPages() const {
    // A std::function, since the lambda calls itself for the objects below. The word counts
    // anywhere in a memo, in either case and even outside brackets; a chance match costs just an
    // extra pass.
    const std::function<bool(const TfrxComponent*)> uses = [&](const TfrxComponent* c) {
        if (auto* memo = qobject_cast<const TfrxMemoView*>(c); memo && memo->Text().contains(u"TOTALPAGES"_s, Qt::CaseInsensitive))
            return true;
        return std::any_of(c->Objects().begin(), c->Objects().end(), uses);
    };
    return uses(this);
}

TfrxEngine& TfrxReport::Engine() const {
    if (!FEngine)
        throw Exception(u"El reporte %1 no se está preparando."_s.arg(Name()));
    return *FEngine;
}

void TfrxReport::ShowReport(bool ClearLastReport) {
    PrepareReport(ClearLastReport);
    ShowPreparedReport();
}

// Takes the first PDF export among the owner's components and returns a copy, so changes made in
// the preview do not reach the component. Without an owner or such a component, default settings
// apply.
TfrxPDFSettings TfrxReport::PreviewPDFSettings() const {
    if (Owner())
        for (int i = 0; i < Owner()->ComponentCount(); ++i)
            if (auto* pdf = qobject_cast<TfrxPDFExport*>(Owner()->Components(i)))
                return *pdf;
    return {};
}

// The preview is a window of the layer, so it goes through the dialog service like any other.
void TfrxReport::ShowPreparedReport() {
    TForm window(nullptr);
    window.SetName(u"frxPreview"_s);
    window.SetCaption(u"Vista previa"_s);
    auto* preview = new TfrxPreviewForm(FPreparedPages, window.Widget());
    // Turns the dialog into a plain child widget, so the layout can place it inside the window
    // instead of it opening as a window of its own.
    preview->setWindowFlags(Qt::Widget);
    // Escape rejects the embedded dialog: the window closes instead, as its close box does; so
    // does Escape on the window itself, when no control of it has the keyboard.
    QObject::connect(preview, &QDialog::rejected, window.Widget(), [&window, preview] {
        // Rejecting a QDialog hides it, so it is shown again before the window is asked to close.
        preview->show();
        window.Close();
    });
    window.OnKeyPress = [&window](TObject*, QChar& Key) {
        if (Key != QChar(27))
            return;
        Key = QChar();
        window.Close();
    };
    preview->PDFExport = PreviewPDFSettings();
    auto* layout = new QVBoxLayout(window.Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview);
    window.SetClientWidth(900);
    window.SetClientHeight(700);
    // Set before OnPreview fires, so the handler can reach the window through PreviewForm. The
    // guard below resets it even when the handler or the modal loop throws, as the window lives on
    // this stack frame.
    FPreviewForm = &window;
    struct TClearPreview {
        TForm*& Form;
        ~TClearPreview() { Form = nullptr; }
    } clear{FPreviewForm};
    OnPreview(this);
    window.ShowModal();
}

void TfrxReport::Print() {
    // Pages already prepared are printed as they are, even if data or template changed since; call
    // PrepareReport first for fresh ones.
    if (FPreparedPages.Count() == 0)
        PrepareReport();
    PrintPreparedPages(FPreparedPages, Name());
}

void TfrxReport::Print(QPrinter& Printer) {
    if (FPreparedPages.Count() == 0)
        PrepareReport();
    PrintPreparedPages(FPreparedPages, Printer);
}

void TfrxReport::Export(const TfrxPDFSettings& Filter) {
    if (FPreparedPages.Count() == 0)
        PrepareReport();
    Filter.Export(FPreparedPages);
}

}  // namespace vcl
