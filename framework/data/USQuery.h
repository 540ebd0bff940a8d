/*
 * Adds eighteen properties to the direct-database query: fifteen texts, one number and two flags.
 * Each setter only assigns a private field and each getter reads it back, so their order does not
 * matter, no value is checked and an open query is not touched. None of them feeds the SQL that
 * the base class runs. The Q_PROPERTY entries let the values be reached by name through Qt's
 * meta-object system.
 */
#pragma once
#include "platform/sql/ADQuery.h"

#include <QString>

// The direct-database query with the suite's settings for logging, auditing and context; the
// settings are stored and read back, nothing here acts on them. The password is never written.
class SQuery : public vcl::TADQuery {
    Q_OBJECT
    Q_CLASSINFO("NoDefault", "Company;DebugMode;SLogSQL")
    Q_PROPERTY(QString SMainTable READ SMainTable WRITE SetSMainTable)
    Q_PROPERTY(int Company READ Company WRITE SetCompany)
    Q_PROPERTY(QString Criteria READ Criteria WRITE SetCriteria)
    Q_PROPERTY(QString SortCriteria READ SortCriteria WRITE SetSortCriteria)
    Q_PROPERTY(bool DebugMode READ DebugMode WRITE SetDebugMode)
    Q_PROPERTY(QString SProgramName READ SProgramName WRITE SetSProgramName)
    Q_PROPERTY(QString SUser READ SUser WRITE SetSUser)
    Q_PROPERTY(QString OriginalSQL READ OriginalSQL WRITE SetOriginalSQL)
    Q_PROPERTY(QString SIPcliente READ SIPcliente WRITE SetSIPcliente)
    Q_PROPERTY(QString SMaquinaCliente READ SMaquinaCliente WRITE SetSMaquinaCliente)
    Q_PROPERTY(bool SLogSQL READ SLogSQL WRITE SetSLogSQL)
    Q_PROPERTY(QString SFiltrarUsuarioLog READ SFiltrarUsuarioLog WRITE SetSFiltrarUsuarioLog)
    Q_PROPERTY(QString SFiltrarProgramaLog READ SFiltrarProgramaLog WRITE SetSFiltrarProgramaLog)
    Q_PROPERTY(QString STiempoLog READ STiempoLog WRITE SetSTiempoLog)
    Q_PROPERTY(QString SHostNameLog READ SHostNameLog WRITE SetSHostNameLog)
    Q_PROPERTY(QString SDataBaseLog READ SDataBaseLog WRITE SetSDataBaseLog)
    Q_PROPERTY(QString SUserDataBaseLog READ SUserDataBaseLog WRITE SetSUserDataBaseLog)
    Q_PROPERTY(QString SPasswordDataBaseLog READ SPasswordDataBaseLog WRITE SetSPasswordDataBaseLog STORED false)

public:
    using TADQuery::TADQuery;

    // The text getters return a reference to the field, which a later set changes; copy it to keep
    // the old value.
    const QString& SMainTable() const { return FSMainTable; }
    void SetSMainTable(const QString& Value) { FSMainTable = Value; }
    // Starts at 0, so a company never set cannot be told from one set to 0.
    int Company() const { return FCompany; }
    void SetCompany(int Value) { FCompany = Value; }
    // Criteria and SortCriteria are held as given; neither is added to a WHERE or ORDER BY here.
    const QString& Criteria() const { return FCriteria; }
    void SetCriteria(const QString& Value) { FCriteria = Value; }
    const QString& SortCriteria() const { return FSortCriteria; }
    void SetSortCriteria(const QString& Value) { FSortCriteria = Value; }
    bool DebugMode() const { return FDebugMode; }
    void SetDebugMode(bool Value) { FDebugMode = Value; }
    const QString& SProgramName() const { return FProgramName; }
    void SetSProgramName(const QString& Value) { FProgramName = Value; }
    const QString& SUser() const { return FUser; }
    void SetSUser(const QString& Value) { FUser = Value; }
    const QString& OriginalSQL() const { return FOriginalSQL; }
    // Stores a separate text: the query's own SQL does not change with it, and this text does not
    // follow that SQL.
    void SetOriginalSQL(const QString& Value) { FOriginalSQL = Value; }
    const QString& SIPcliente() const { return FIPcliente; }
    void SetSIPcliente(const QString& Value) { FIPcliente = Value; }
    const QString& SMaquinaCliente() const { return FMaquinaCliente; }
    void SetSMaquinaCliente(const QString& Value) { FMaquinaCliente = Value; }
    bool SLogSQL() const { return FLogSQL; }
    // Switching this on starts no logging in this class; only the flag changes.
    void SetSLogSQL(bool Value) { FLogSQL = Value; }
    const QString& SFiltrarUsuarioLog() const { return FFiltrarUsuarioLog; }
    void SetSFiltrarUsuarioLog(const QString& Value) { FFiltrarUsuarioLog = Value; }
    const QString& SFiltrarProgramaLog() const { return FFiltrarProgramaLog; }
    void SetSFiltrarProgramaLog(const QString& Value) { FFiltrarProgramaLog = Value; }
    const QString& STiempoLog() const { return FTiempoLog; }
    // The value is a text, so no number or time format is checked.
    void SetSTiempoLog(const QString& Value) { FTiempoLog = Value; }
    const QString& SHostNameLog() const { return FHostNameLog; }
    void SetSHostNameLog(const QString& Value) { FHostNameLog = Value; }
    const QString& SDataBaseLog() const { return FDataBaseLog; }
    void SetSDataBaseLog(const QString& Value) { FDataBaseLog = Value; }
    const QString& SUserDataBaseLog() const { return FUserDataBaseLog; }
    void SetSUserDataBaseLog(const QString& Value) { FUserDataBaseLog = Value; }
    const QString& SPasswordDataBaseLog() const { return FPasswordDataBaseLog; }
    // The property is marked STORED false, so code has to set the value for each new object.
    void SetSPasswordDataBaseLog(const QString& Value) { FPasswordDataBaseLog = Value; }

private:
    QString FSMainTable;
    // The number and the two flags need their initialisers: the inherited constructors would
    // otherwise leave them undefined, while the texts start empty by themselves.
    int FCompany = 0;
    QString FCriteria;
    QString FSortCriteria;
    bool FDebugMode = false;
    QString FProgramName;
    QString FUser;
    QString FOriginalSQL;
    QString FIPcliente;
    QString FMaquinaCliente;
    bool FLogSQL = false;
    QString FFiltrarUsuarioLog;
    QString FFiltrarProgramaLog;
    QString FTiempoLog;
    QString FHostNameLog;
    QString FDataBaseLog;
    QString FUserDataBaseLog;
    QString FPasswordDataBaseLog;
};
