#pragma once
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

#include <QList>
#include <QString>
#include <functional>

// A bad argument of a remote call; its text goes back to the caller.
class ERemoteCallError : public vcl::Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("ERemoteCallError"); }
};

// An array argument of a remote call, checked as it is read: the element count on construction,
// each element's kind when it is taken. Failures raise ERemoteCallError naming the method and
// the element.
class TRemoteArray {
public:
    TRemoteArray(const QString& Method, const vcl::Variant& Value, int MinCount, int MaxCount);

    int Count() const { return int(FItems.size()); }
    const vcl::Variant& Item(int Index) const { return FItems.at(Index); }
    bool IsBlank(int Index) const;  // Empty, Null or a blank text
    QString Text(int Index) const;  // any scalar as text
    qint32 Integer(int Index) const;
    double Float(int Index) const;
    bool Boolean(int Index) const;
    vcl::TDateTime Date(int Index) const;

private:
    [[noreturn]] void Fail(int Index, const QString& Expected) const;
    const vcl::Variant& Scalar(int Index, const QString& Expected) const;
    template <class F>
    auto Converted(int Index, const QString& Expected, F Convert) const {
        try {
            return Convert(Scalar(Index, Expected));
        } catch (const ERemoteCallError&) {
            throw;
        } catch (const vcl::Exception&) {
            Fail(Index, Expected);
        }
    }

    QString FMethod;
    QList<vcl::Variant> FItems;
};

// Runs a method body with the remote-call convention: 0 on success; 1 with the reason in the
// caller's text when the body raises.
int RemoteCall(vcl::Variant& Msg, const std::function<int()>& Body);

// The text argument of a method, or a plain value passed by reference.
QString TextArgument(const QString& Method, const vcl::Variant& Value, const QString& What);
