#pragma once
#include "platform/rtl/Exceptions.h"

#include <QString>
#include <QtGlobal>

namespace vcl {

using HRESULT = qint32;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002);
inline constexpr HRESULT CO_E_NOTINITIALIZED = HRESULT(0x800401F0);
inline constexpr HRESULT CO_E_CLASSSTRING = HRESULT(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = HRESULT(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = HRESULT(0x800401F9);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006);
inline constexpr HRESULT DISP_E_EXCEPTION = HRESULT(0x80020009);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000E);
inline constexpr HRESULT RPC_S_SERVER_UNAVAILABLE = HRESULT(0x800706BA);

inline bool Succeeded(HRESULT Result) { return Result >= 0; }
inline bool Failed(HRESULT Result) { return Result < 0; }

// Errors of the COM layer; a failed call carries its HRESULT.
VCL_DECLARE_EXCEPTION(EOleError, Exception)

class EOleSysError : public EOleError {
public:
    EOleSysError(const QString& Message, HRESULT ErrorCode);
    HRESULT ErrorCode() const { return FErrorCode; }
    QString ClassName() const override { return QStringLiteral("EOleSysError"); }

private:
    HRESULT FErrorCode;
};

// An exception raised by the server object, as its caller receives it.
class EOleException : public EOleSysError {
public:
    EOleException(const QString& Message, const QString& Source);
    const QString& Source() const { return FSource; }
    QString ClassName() const override { return QStringLiteral("EOleException"); }

private:
    QString FSource;
};

// The system's text for a COM result code.
QString OleErrorMessage(HRESULT ErrorCode);
// Raises EOleSysError with the system's text when Result is a failure.
void OleCheck(HRESULT Result);

}  // namespace vcl
