#pragma once
#include "platform/sql/ADConnection.h"

#include <QString>

// The direct-database connection with the suite's program, user and transaction settings; the
// settings are stored and read back, nothing here acts on them. The password is never written.
class SDatabase : public vcl::TADConnection {
    Q_OBJECT
    Q_CLASSINFO("NoDefault", "STransac;SIsolationLevel")
    Q_PROPERTY(QString SProgramName READ SProgramName WRITE SetSProgramName)
    Q_PROPERTY(QString SUser READ SUser WRITE SetSUser)
    Q_PROPERTY(QString SPassword READ SPassword WRITE SetSPassword STORED false)
    Q_PROPERTY(bool STransac READ STransac WRITE SetSTransac)
    Q_PROPERTY(int SIsolationLevel READ SIsolationLevel WRITE SetSIsolationLevel)

public:
    using TADConnection::TADConnection;

    const QString& SProgramName() const { return FProgramName; }
    void SetSProgramName(const QString& Value) { FProgramName = Value; }
    const QString& SUser() const { return FUser; }
    void SetSUser(const QString& Value) { FUser = Value; }
    const QString& SPassword() const { return FPassword; }
    void SetSPassword(const QString& Value) { FPassword = Value; }
    bool STransac() const { return FTransac; }
    void SetSTransac(bool Value) { FTransac = Value; }
    int SIsolationLevel() const { return FIsolationLevel; }
    void SetSIsolationLevel(int Value) { FIsolationLevel = Value; }

private:
    QString FProgramName;
    bool FTransac = false;
    int FIsolationLevel = 0;
    QString FPassword;
    QString FUser;
};
