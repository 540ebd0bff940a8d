#pragma once
#include "platform/report/PDFExport.h"
#include "platform/report/ReportBands.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Collection.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QPrinter;

namespace vcl {

class TForm;
class TfrxEngine;

// A report variable. Names that begin with a blank are categories: the variables after one
// belong to it. Value, when given, is an expression; OnGetValue may answer or change it.
class TfrxVariable : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

public:
    using TCollectionItem::TCollectionItem;

    QString Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    QString Value() const { return FValue; }
    void SetValue(const QString& Value) { FValue = Value; }
    bool IsCategory() const { return FName.startsWith(u' '); }
    QString DisplayName() const override { return FName; }

private:
    QString FName;
    QString FValue;
};

// A dataset the report knows, by its user name.
class TfrxDataSetItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(vcl::TfrxDataset* DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(QString DataSetName READ DataSetName WRITE SetDataSetName)

public:
    using TCollectionItem::TCollectionItem;

    TfrxDataset* DataSet() const { return FDataSet; }
    void SetDataSet(TfrxDataset* Value) { FDataSet = Value; }
    QString DataSetName() const { return FDataSetName.isEmpty() && FDataSet ? FDataSet->UserName() : FDataSetName; }
    void SetDataSetName(const QString& Value) { FDataSetName = Value; }

private:
    QPointer<TfrxDataset> FDataSet;
    QString FDataSetName;
};

using TfrxGetValueEvent = TEvent<const QString&, Variant&>;

// A band report: its template (pages, bands, objects) lives under it; handlers of the template's
// events are methods of its owner. Prepares to pages, previews, prints and exports them.
class TfrxReport : public TfrxComponent {
    Q_OBJECT
    Q_PROPERTY(vcl::TCollection* Variables READ Variables)
    Q_PROPERTY(vcl::TCollection* DataSets READ DataSets)

public:
    explicit TfrxReport(TComponent* AOwner);
    ~TfrxReport() override;

    TCollection* Variables() const { return FVariables.get(); }
    TCollection* DataSets() const { return FDataSets.get(); }
    TfrxVariable* FindVariable(const QString& Name) const;  // exact name; categories are not variables
    QString CategoryOf(const QString& Name) const;
    void AddDataset(TfrxDataset* DataSet, const QString& DataSetName = {});
    // A dataset by its user name; an unknown name raises an error naming it.
    TfrxDataset& GetDataset(const QString& UserName) const;

    QList<TfrxReportPage*> Pages() const { return ObjectsOf<TfrxReportPage>(); }
    // A template object by name; a missing one, or one of another class, raises an error naming it.
    template <class T = TfrxComponent>
    T* Find(const QString& ObjectName) const {
        auto* object = qobject_cast<T*>(FindNamed(ObjectName));
        if (!object)
            ObjectNotFound(ObjectName);
        return object;
    }

    // A value set by a handler, for [name] in memos; it comes before the listed variables.
    void SetVariable(const QString& Name, const Variant& Value) { FValues.insert(Name, Value); }
    // The value of [Name] right now (a handler's, a listed one, OnGetValue's, a system value).
    Variant Variable(const QString& Name);
    // Evaluates an expression against the current rows, while preparing or outside it.
    Variant Calc(const QString& Expression);
    // A field of the current row of a dataset known by its user name.
    Variant FieldValue(const QString& DataSet, const QString& Field) const;
    // [Name] without the system values: a handler's value, else a listed variable (its
    // expression, then OnGetValue), else what OnGetValue answers; an unknown name raises an error.
    Variant UserValue(const QString& Name);

    // Prepares the report (after the pages already prepared, unless ClearLastReport); a handler's
    // exception stops it and reaches the caller. Answers whether there is any page. Pages number
    // on from the ones kept; a template that shows [TOTALPAGES#] is prepared twice, the first
    // time only to count the pages (Engine().FinalPass() tells the handlers which pass runs).
    bool PrepareReport(bool ClearLastReport = true);
    // Prepares and shows the preview modally through the dialog service.
    void ShowReport(bool ClearLastReport = true);
    void ShowPreparedReport();
    // Prints on the default printer (a clear error when there is none), or on one set up by the
    // caller; prepares first when nothing is prepared.
    void Print();
    void Print(QPrinter& Printer);
    void Export(const TfrxPDFSettings& Filter);

    TfrxPreparedPages& PreparedPages() { return FPreparedPages; }
    // The running engine; only while preparing.
    TfrxEngine& Engine() const;
    bool Preparing() const { return FEngine != nullptr; }

    // The preview window while the preview shows; null otherwise.
    TForm* PreviewForm() const { return FPreviewForm; }

    TfrxGetValueEvent OnGetValue;
    // Fires once the preview window exists, before it shows (PreviewForm answers it).
    TEvent<TObject*> OnPreview;

private:
    [[noreturn]] void ObjectNotFound(const QString& ObjectName) const;
    // Handlers look objects up on every band: a found one is remembered under the name asked.
    TfrxComponent* FindNamed(const QString& ObjectName) const;
    void RunEngine(TfrxPreparedPages& Pages, int TotalPages, bool FinalPass);
    // Whether a memo of the template shows [TOTALPAGES#]: then a first pass counts the pages.
    bool UsesTotalPages() const;
    // The settings of the owner's PDF export component, if it has one, for the preview's button.
    TfrxPDFSettings PreviewPDFSettings() const;

    std::unique_ptr<TCollection> FVariables;
    std::unique_ptr<TCollection> FDataSets;
    QHash<QString, Variant> FValues;
    mutable QHash<QString, QPointer<TfrxComponent>> FFound;
    TfrxPreparedPages FPreparedPages;
    TfrxEngine* FEngine = nullptr;
    TForm* FPreviewForm = nullptr;
};

}  // namespace vcl
