/*
 * Roots a family of exceptions in one class that also derives from std::exception, so generic
 * handlers can read the text through what(). A macro declares the descendants. The base given to
 * each decides which handlers catch it: one for EMathError also takes EZeroDivide.
 */
#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

namespace vcl {

// The platform's exception root: callers wrap only descendants of this class.
class Exception : public std::exception {
public:
    explicit Exception(const QString& Message);
    const QString& Message() const { return FMessage; }
    void SetMessage(const QString& Value);
    const char* what() const noexcept override { return FWhat.constData(); }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }

private:
    QString FMessage;
    // UTF-8 copy of FMessage, held as a member so that the pointer from what() outlives the call;
    // SetMessage replaces it, so fetch the pointer again afterwards.
    QByteArray FWhat;
};

// Base must be declared first; its constructors are inherited, and ClassName returns Name exactly
// as spelled.
#define VCL_DECLARE_EXCEPTION(Name, Base)                                      \
    class Name : public Base {                                                 \
    public:                                                                    \
        using Base::Base;                                                      \
        QString ClassName() const override { return QStringLiteral(#Name); }   \
    };

VCL_DECLARE_EXCEPTION(EAbort, Exception)
VCL_DECLARE_EXCEPTION(EConvertError, Exception)
VCL_DECLARE_EXCEPTION(EVariantError, Exception)
VCL_DECLARE_EXCEPTION(EDatabaseError, Exception)
VCL_DECLARE_EXCEPTION(EOutOfMemory, Exception)
VCL_DECLARE_EXCEPTION(EOutOfResources, Exception)
VCL_DECLARE_EXCEPTION(EInOutError, Exception)
VCL_DECLARE_EXCEPTION(EListError, Exception)
VCL_DECLARE_EXCEPTION(EOSError, Exception)
VCL_DECLARE_EXCEPTION(EMathError, Exception)
VCL_DECLARE_EXCEPTION(EZeroDivide, EMathError)
VCL_DECLARE_EXCEPTION(EOverflow, EMathError)
VCL_DECLARE_EXCEPTION(EInvalidOp, EMathError)

// Raises the silent exception: handlers show nothing for it.
[[noreturn]] void Abort();

}  // namespace vcl
