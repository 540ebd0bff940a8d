/*
 * Feeds reports in tests from rows held in memory and gives their templates an owner whose event
 * handlers can be swapped per test. ReadHost builds the owner and its children from template text;
 * a test then fetches a dataset with Data, fills it with SetData, and lets the report walk it with
 * First, Next and Eof while Value reads the row under the cursor. The BeforePrint handlers bound
 * by name in the template end in Run, which logs the sender and passes it to the hook.
 */
#pragma once
// A small in-memory dataset for report tests, and a host component whose handlers the
// templates bind by name.
#include "platform/report/Report.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/FormResource.h"
#include "platform/vcl/ResourceReader.h"

#include <functional>
#include <memory>

class TMemDataset : public vcl::TfrxDataset {
    Q_OBJECT
public:
    using TRow = QList<vcl::Variant>;

    explicit TMemDataset(vcl::TComponent* AOwner = nullptr) : vcl::TfrxDataset(AOwner) {}

    void SetData(const QStringList& Fields, const QList<TRow>& Rows) {
        FFields = Fields;
        FRows = Rows;
        FIndex = 0;
        // Drops any earlier range, so SetRange has to come after SetData.
        FFrom = FTo = -1;
        FEof = Rows.isEmpty();
    }
    // The rows From to To - 1 only, as a master's scroll filters a detail; -1 shows all rows.
    void SetRange(int From, int To) {
        // The cursor is not moved: until First() runs it may stand on a row outside the new range.
        FFrom = From;
        FTo = To;
    }
    int FirstCalls = 0;

    void First() override {
        ++FirstCalls;
        FIndex = Low();
        // An empty range, such as 5 to 5, is at its end at once.
        FEof = FIndex >= High();
    }
    void Next() override {
        // On the last row the cursor stays put and only Eof changes, so Value still reads that
        // row.
        if (FIndex + 1 < High())
            ++FIndex;
        else
            FEof = true;
    }
    void Prior() override {
        if (FIndex > Low())
            --FIndex;
        FEof = false;
    }
    bool Eof() const override { return FEof; }
    int RecordCount() const override { return int(FRows.size()); }
    QStringList FieldNames() const override { return FFields; }
    vcl::Variant Value(const QString& Field) const override {
        // Must come before the lookup: for an unknown name FieldIndex gives -1, which is no valid
        // index.
        CheckField(Field);
        if (FIndex < 0 || FIndex >= FRows.size())
            return vcl::Null();
        return FRows[FIndex][FieldIndex(Field)];
    }

private:
    int Low() const { return FFrom < 0 ? 0 : FFrom; }
    int High() const { return FTo < 0 ? int(FRows.size()) : qMin(FTo, int(FRows.size())); }
    int FieldIndex(const QString& Field) const {
        for (int i = 0; i < FFields.size(); ++i)
            if (FFields[i].compare(Field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    QStringList FFields;
    QList<TRow> FRows;
    int FIndex = 0;
    int FFrom = -1, FTo = -1;
    bool FEof = true;
};

// The owner of a report template: its handlers call the hooks a test sets, and log their calls.
class TReportHost : public vcl::TComponent {
    Q_OBJECT
public:
    explicit TReportHost(vcl::TComponent* AOwner = nullptr) : vcl::TComponent(AOwner) {}

    std::function<void(QObject*)> OnPage, OnMaster, OnDetail, OnHeader, OnFooter;
    std::function<void(const QString&, vcl::Variant&)> OnValue;
    QStringList Calls;

    Q_INVOKABLE void PageBeforePrint(QObject* Sender) { Run(OnPage, Sender); }
    Q_INVOKABLE void MasterBeforePrint(QObject* Sender) { Run(OnMaster, Sender); }
    Q_INVOKABLE void DetailBeforePrint(QObject* Sender) { Run(OnDetail, Sender); }
    Q_INVOKABLE void HeaderBeforePrint(QObject* Sender) { Run(OnHeader, Sender); }
    Q_INVOKABLE void FooterBeforePrint(QObject* Sender) { Run(OnFooter, Sender); }
    Q_INVOKABLE void ReportGetValue(const QString& VarName, vcl::Variant& Value) {
        if (OnValue)
            OnValue(VarName, Value);
    }

    vcl::TfrxReport* Report() const { return qobject_cast<vcl::TfrxReport*>(FindComponent(QStringLiteral("Report"))); }
    TMemDataset* Data(const QString& Name) const { return qobject_cast<TMemDataset*>(FindComponent(Name)); }

private:
    void Run(const std::function<void(QObject*)>& Hook, QObject* Sender) {
        // Logged before the hook runs, so a hook that throws still leaves its call in the list.
        Calls.append(static_cast<vcl::TComponent*>(Sender)->Name());
        if (Hook)
            Hook(Sender);
    }
};

inline std::unique_ptr<TReportHost> ReadHost(const QString& Text) {
    // Registration comes first because the reader has to find the classes that the text names.
    vcl::RegisterClass<TMemDataset>();  // answers false once registered
    vcl::RegisterClass<TReportHost>();
    auto host = std::make_unique<TReportHost>();
    vcl::TResourceReader().ReadRoot(host.get(), {{QStringLiteral("template"), vcl::ParseFormResource(Text, QStringLiteral("template"))}});
    return host;
}
