/*
 * Binds an event to an object's method by name, using Qt's meta-object data. BindMethod looks the
 * name up, checks the parameters against those the typed event declares, and hands the method
 * index to SetInvoker, which builds the call. SetState then records the object and the name beside
 * it.
 */
#include "platform/vcl/Events.h"

#include "platform/vcl/Component.h"

#include <QMetaMethod>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Type names without namespaces, so "vcl::TCloseAction&" matches "TCloseAction&".
QByteArray BareTypeName(QByteArray Name) {
    const qsizetype colon = Name.lastIndexOf("::");
    return colon < 0 ? Name : Name.mid(colon + 2);
}

template <class TParameter>
bool ParameterMatches(const QMetaMethod& Method, int Index, const TParameter& Expected) {
    // A handler's "vcl::TCloseAction&" is cut to "TCloseAction&", and the expected type, whose
    // name has no ampersand, gets one added before the comparison.
    if (Expected.Reference)  // moc keeps no meta type for a non-const reference: compare names
        return BareTypeName(Method.parameterTypeName(Index)) == BareTypeName(Expected.Type.name()) + '&';
    return Method.parameterMetaType(Index) == Expected.Type;
}

}  // namespace

// Data must not be null. The event changes only after all checks pass, so a throw leaves the
// earlier binding in place.
void TEventBase::BindMethod(QObject* Data, const QByteArray& MethodName) {
    const QMetaObject* meta = Data->metaObject();
    const QList<TParameter> expected = Parameters();
    // Higher indexes belong to more derived classes: the first match from the top wins.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != MethodName || method.methodType() == QMetaMethod::Signal)
            continue;
        // Comparing the counts first keeps p within the method's parameters.
        bool matches = method.parameterCount() == expected.size();
        for (int p = 0; matches && p < expected.size(); ++p)
            matches = ParameterMatches(method, p, expected[p]);
        if (!matches)
            throw EComponentError(u"Method %1 of %2 does not match the event"_s.arg(
                QString::fromLatin1(MethodName), QString::fromLatin1(meta->className())));
        SetInvoker(Data, i);
        SetState(true, Data, MethodName);
        return;
    }
    throw EComponentError(u"Method %1 not found in %2"_s.arg(QString::fromLatin1(MethodName),
                                                             QString::fromLatin1(meta->className())));
}

void TEventBase::Clear() {
    // A null target makes the new invoker return without calling anything, so firing a cleared
    // event does nothing.
    SetInvoker(nullptr, -1);
    SetState(false, nullptr, {});
}

void TEventBase::SetState(bool Assigned, QObject* Data, const QByteArray& MethodName) {
    FAssigned = Assigned;
    FData = Data;
    FMethodName = MethodName;
}

}  // namespace vcl
