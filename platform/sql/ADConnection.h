#pragma once
#include "platform/rtl/Classes.h"
#include "platform/sql/SqlDriver.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Events.h"

#include <QString>
#include <memory>

namespace vcl {

// The data-access pack's connection to one database. DriverName "SQLite" takes the file of
// Params' Database; "PG" takes Database as a libpq connection string, or builds one from
// Server, Port, Database, User_Name and Password. Queries on it connect it when they need it.
class TADConnection : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
    Q_PROPERTY(vcl::TStrings* Params READ Params WRITE SetParams)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)

public:
    explicit TADConnection(TComponent* AOwner);
    ~TADConnection() override;

    const QString& DriverName() const { return FDriverName; }
    void SetDriverName(const QString& Value);
    TStrings* Params() const { return FParams.get(); }
    void SetParams(TStrings* Value) { FParams->Assign(Value); }

    bool Connected() const { return bool(FConnection); }
    // While loading the value is kept and applied in Loaded. Connecting runs BeforeConnect,
    // the connection, AfterConnect; disconnecting rolls back an open transaction.
    void SetConnected(bool Value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    bool InTransaction() const { return FConnection && FConnection->InTransaction(); }
    void StartTransaction();
    void Commit();
    void Rollback();

    // Runs one statement without parameters; answers the rows it touched.
    qint64 ExecSQL(const QString& SQL);

    // The open engine connection, connecting first.
    TSqlConnection& SqlConnection();

    TEvent<TObject*> BeforeConnect;
    TEvent<TObject*> AfterConnect;
    TEvent<TObject*> BeforeDisconnect;
    TEvent<TObject*> AfterDisconnect;

protected:
    void Loaded() override;

private:
    QString DatabaseText() const;

    QString FDriverName;
    std::unique_ptr<TStringList> FParams;
    std::unique_ptr<TSqlConnection> FConnection;
    bool FStreamedConnected = false;
};

}  // namespace vcl
