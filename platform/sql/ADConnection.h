#pragma once
#include "platform/rtl/Classes.h"
#include "platform/sql/SqlDriver.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Events.h"

#include <QString>
#include <memory>

namespace vcl {

namespace ADTypes {
Q_NAMESPACE
// The data-access pack's data kinds that type-mapping rules name.
enum TADDataType { dtUnknown, dtAnsiString, dtWideString, dtDouble, dtBCD, dtFmtBCD, dtDateTime, dtDateTimeStamp };
Q_ENUM_NS(TADDataType)
}  // namespace ADTypes

using namespace ADTypes;

// One type-mapping rule: results of the source kind are read as the target kind.
class TADMapRule : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(vcl::ADTypes::TADDataType SourceDataType MEMBER FSourceDataType)
    Q_PROPERTY(vcl::ADTypes::TADDataType TargetDataType MEMBER FTargetDataType)

public:
    using TCollectionItem::TCollectionItem;
    TADDataType SourceDataType() const { return FSourceDataType; }
    TADDataType TargetDataType() const { return FTargetDataType; }

private:
    TADDataType FSourceDataType = dtUnknown;
    TADDataType FTargetDataType = dtUnknown;
};

// How a connection's results are typed. The engines here already answer doubles, date-times
// and strings for the kinds the rules name, so the rules are settings read back as stored.
class TADFormatOptions : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(bool OwnMapRules MEMBER FOwnMapRules)
    Q_PROPERTY(vcl::TCollection* MapRules READ MapRules)

public:
    TADFormatOptions();
    bool OwnMapRules() const { return FOwnMapRules; }
    TCollection* MapRules() { return &FMapRules; }

private:
    bool FOwnMapRules = false;
    TCollection FMapRules;
};

// The data-access pack's connection to one database. DriverName "SQLite" takes the file of
// Params' Database; "PG" takes Database as a libpq connection string, or builds one from
// Server, Port, Database, User_Name and Password. Queries on it connect it when they need it.
class TADConnection : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
    Q_PROPERTY(vcl::TStrings* Params READ Params WRITE SetParams)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(bool LoginPrompt MEMBER FLoginPrompt)
    Q_PROPERTY(vcl::TADFormatOptions* FormatOptions READ FormatOptions)

public:
    explicit TADConnection(TComponent* AOwner);
    ~TADConnection() override;

    const QString& DriverName() const { return FDriverName; }
    void SetDriverName(const QString& Value);
    TStrings* Params() const { return FParams.get(); }
    void SetParams(TStrings* Value) { FParams->Assign(Value); }
    // A setting only: connecting never asks for a login, the user and password come from Params.
    bool LoginPrompt() const { return FLoginPrompt; }
    TADFormatOptions* FormatOptions() { return &FFormatOptions; }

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
    bool FLoginPrompt = true;
    TADFormatOptions FFormatOptions;
    std::unique_ptr<TSqlConnection> FConnection;
    bool FStreamedConnected = false;
};

}  // namespace vcl
