/*
 * Adds eight text properties and one slot to the dataset provider. Each setter copies its value
 * into a private field and each getter returns a reference to that field, with no check, signal or
 * side effect, so the properties can be set in any order. The Q_PROPERTY entries make them
 * reachable by name through Qt's meta-object system.
 */
#pragma once
#include "platform/db/DataSetProvider.h"

#include <QString>

// The dataset provider with the suite's auditing and logging settings; the settings are stored
// and read back, nothing here acts on them. The password is never written.
class SProvider : public vcl::TDataSetProvider {
    Q_OBJECT
    Q_PROPERTY(QString SAuditoria READ SAuditoria WRITE SetSAuditoria)
    Q_PROPERTY(QString SProgramName READ SProgramName WRITE SetSProgramName)
    Q_PROPERTY(QString SIPcliente READ SIPcliente WRITE SetSIPcliente)
    Q_PROPERTY(QString SMaquinaCliente READ SMaquinaCliente WRITE SetSMaquinaCliente)
    Q_PROPERTY(QString SHostNameLog READ SHostNameLog WRITE SetSHostNameLog)
    Q_PROPERTY(QString SDataBaseLog READ SDataBaseLog WRITE SetSDataBaseLog)
    Q_PROPERTY(QString SUserDataBaseLog READ SUserDataBaseLog WRITE SetSUserDataBaseLog)
    Q_PROPERTY(QString SPasswordDataBaseLog READ SPasswordDataBaseLog WRITE SetSPasswordDataBaseLog STORED false)

public:
    using TDataSetProvider::TDataSetProvider;

    // The getters return references into this object: copy the value if it must outlive the
    // provider or a later set.
    const QString& SAuditoria() const { return FAuditoria; }
    void SetSAuditoria(const QString& Value) { FAuditoria = Value; }
    const QString& SProgramName() const { return FProgramName; }
    void SetSProgramName(const QString& Value) { FProgramName = Value; }
    const QString& SIPcliente() const { return FIPcliente; }
    void SetSIPcliente(const QString& Value) { FIPcliente = Value; }
    const QString& SMaquinaCliente() const { return FMaquinaCliente; }
    void SetSMaquinaCliente(const QString& Value) { FMaquinaCliente = Value; }
    const QString& SHostNameLog() const { return FHostNameLog; }
    void SetSHostNameLog(const QString& Value) { FHostNameLog = Value; }
    const QString& SDataBaseLog() const { return FDataBaseLog; }
    void SetSDataBaseLog(const QString& Value) { FDataBaseLog = Value; }
    const QString& SUserDataBaseLog() const { return FUserDataBaseLog; }
    void SetSUserDataBaseLog(const QString& Value) { FUserDataBaseLog = Value; }
    const QString& SPasswordDataBaseLog() const { return FPasswordDataBaseLog; }
    // The property is marked STORED false, so code has to set the value for each new object.
    void SetSPasswordDataBaseLog(const QString& Value) { FPasswordDataBaseLog = Value; }

public slots:  // published handlers
    // Bound to AfterUpdateRecord by the forms that audit; the auditing itself lives elsewhere.
    void GenerarAuditoria(vcl::TObject* Sender, vcl::TDataSet* SourceDS, vcl::TCustomClientDataSet* DeltaDS,
                          vcl::TUpdateKind UpdateKind);

private:
    // No initialiser is needed for these fields: a QString starts empty, and the inherited
    // constructors run no code of this class.
    QString FProgramName;
    QString FDataBaseLog;
    QString FHostNameLog;
    QString FAuditoria;
    QString FPasswordDataBaseLog;
    QString FMaquinaCliente;
    QString FUserDataBaseLog;
    QString FIPcliente;
};
