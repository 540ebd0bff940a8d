#pragma once
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Classes.h"

#include <QString>
#include <memory>

// The client dataset of every form and data module: it applies its changes after each post
// and delete, and keeps SQL and CommandText equal.
class SClientDataSet : public vcl::TClientDataSet {
    Q_OBJECT
    Q_CLASSINFO("NoDefault", "Company;SAuditFields")
    Q_PROPERTY(bool AutoApply READ AutoApply WRITE SetAutoApply)
    Q_PROPERTY(int Company READ Company WRITE SetCompany)
    Q_PROPERTY(QString Criteria READ Criteria WRITE SetCriteria)
    Q_PROPERTY(QString SortCriteria READ SortCriteria WRITE SetSortCriteria)
    Q_PROPERTY(QString SMainTable READ SMainTable WRITE SetSMainTable)
    Q_PROPERTY(bool SAuditFields READ SAuditFields WRITE SetSAuditFields)
    Q_PROPERTY(bool DebugMode READ DebugMode WRITE SetDebugMode)
    Q_PROPERTY(vcl::TStrings* SQL READ SQL WRITE SetSQL)

public:
    explicit SClientDataSet(vcl::TComponent* AOwner);
    ~SClientDataSet() override;

    bool AutoApply() const { return FAutoApply; }
    void SetAutoApply(bool Value) { FAutoApply = Value; }
    int Company() const { return FCompany; }
    void SetCompany(int Value) { FCompany = Value; }
    const QString& Criteria() const { return FCriteria; }
    void SetCriteria(const QString& Value) { FCriteria = Value; }
    const QString& CriteriaCR() const { return FCriteriaCR; }
    void SetCriteriaCR(const QString& Value) { FCriteriaCR = Value; }
    const QString& SUser() const { return FSUser; }
    void SetSUser(const QString& Value) { FSUser = Value; }
    const QString& SortCriteria() const { return FSortCriteria; }
    void SetSortCriteria(const QString& Value) { FSortCriteria = Value; }
    const QString& SMainTable() const { return FSMainTable; }
    void SetSMainTable(const QString& Value) { FSMainTable = Value; }
    bool SAuditFields() const { return FSAuditFields; }
    void SetSAuditFields(bool Value) { FSAuditFields = Value; }
    bool DebugMode() const { return FDebugMode; }
    void SetDebugMode(bool Value) { FDebugMode = Value; }
    vcl::TStrings* SQL() const { return FSQL.get(); }
    void SetSQL(vcl::TStrings* Value);

    void Post() override;
    void SetCommandText(const QString& Value) override;

public slots:  // published handlers
    // Turns the refused change into a database error with the server's message.
    void VelkorReconcileError(vcl::TCustomClientDataSet* DataSet, vcl::EReconcileError* E,
                              vcl::TUpdateKind UpdateKind, vcl::TReconcileAction& Action);
    // Lets the user choose in the "Update Error" dialog; the default handler.
    void OrvoReconcileError(vcl::TCustomClientDataSet* DataSet, vcl::EReconcileError* E,
                            vcl::TUpdateKind UpdateKind, vcl::TReconcileAction& Action);

protected:
    void Loaded() override;
    void InternalDelete() override;

private:
    void DoAutoApply();
    void SQLChanged();
    // Closes the dataset; while loading it is not open and a streamed Active must stay.
    void CloseForNewText();

    bool FAutoApply = true;
    QString FSMainTable;
    std::unique_ptr<vcl::TStringList> FSQL;
    int FCompany = 0;
    QString FCriteria;
    QString FCriteriaCR;
    QString FSUser;
    QString FSortCriteria;
    bool FSAuditFields = false;
    bool FDebugMode = false;
};
