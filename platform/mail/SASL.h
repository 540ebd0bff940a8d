#pragma once
#include <QString>

#include <memory>
#include <vector>

namespace vcl {

// Holds the user name and password that SASL mechanisms log in with.
class TIdUserPassProvider {
public:
    QString Username() const { return FUsername; }
    void SetUsername(const QString& Value) { FUsername = Value; }
    QString Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }

private:
    QString FUsername;
    QString FPassword;
};

// A SASL mechanism the client may use. The SMTP transport offers to the server only the
// mechanisms it implements (PLAIN, LOGIN, CRAM-MD5, DIGEST-MD5); the others (CRAM-SHA1, OTP,
// SKEY, ANONYMOUS) may stand in the list but are never used.
class TIdSASL {
public:
    virtual ~TIdSASL() = default;
    virtual QString ServiceName() const = 0;
    bool IsOffered() const;
};

// A mechanism that logs in with the user name and password of its provider.
class TIdSASLUserPass : public TIdSASL {
public:
    TIdUserPassProvider* UserPassProvider() const { return FUserPassProvider; }
    void SetUserPassProvider(TIdUserPassProvider* Value) { FUserPassProvider = Value; }

private:
    TIdUserPassProvider* FUserPassProvider = nullptr;  // not owned
};

#define VCL_DECLARE_SASL(Name, Base, Service)                                  \
    class Name : public Base {                                                 \
    public:                                                                    \
        QString ServiceName() const override { return QStringLiteral(Service); } \
    };

VCL_DECLARE_SASL(TIdSASLCRAMMD5, TIdSASLUserPass, "CRAM-MD5")
VCL_DECLARE_SASL(TIdSASLCRAMSHA1, TIdSASLUserPass, "CRAM-SHA1")
VCL_DECLARE_SASL(TIdSASLDigest, TIdSASLUserPass, "DIGEST-MD5")
VCL_DECLARE_SASL(TIdSASLOTP, TIdSASLUserPass, "OTP")
VCL_DECLARE_SASL(TIdSASLPlain, TIdSASLUserPass, "PLAIN")
VCL_DECLARE_SASL(TIdSASLSKey, TIdSASLUserPass, "SKEY")
VCL_DECLARE_SASL(TIdSASLLogin, TIdSASLUserPass, "LOGIN")
VCL_DECLARE_SASL(TIdSASLAnonymous, TIdSASL, "ANONYMOUS")

// The client's mechanisms, in the order they were added; the list owns them.
class TIdSASLEntries {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TIdSASL* Items(int Index) const { return FItems.at(Index).get(); }
    // Adds a new mechanism of type T and answers it.
    template <class T>
    T* Add() {
        return static_cast<T*>(FItems.emplace_back(std::make_unique<T>()).get());
    }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TIdSASL>> FItems;
};

}  // namespace vcl
