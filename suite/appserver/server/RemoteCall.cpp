/*
 * Checks the arguments of remote calls and turns exceptions into the answer a caller can read.
 * TRemoteArray copies the elements once and tests each as it is taken; a bad one raises
 * ERemoteCallError, which RemoteCall, when it runs the method's body, turns into 1 and a message.
 */
#include "suite/appserver/server/RemoteCall.h"

#include "platform/rtl/SysUtils.h"

using namespace vcl;
using namespace Qt::StringLiterals;

TRemoteArray::TRemoteArray(const QString& Method, const Variant& Value, int MinCount, int MaxCount)
    : FMethod(Method) {
    const QString counts = MinCount == MaxCount ? QString::number(MinCount)
                                                : u"%1 a %2"_s.arg(MinCount).arg(MaxCount);
    if (!VarIsArray(Value))
        throw ERemoteCallError(u"%1: se esperaba un arreglo de %2 valores."_s.arg(Method, counts));
    // The variant array may start at any bound, but FItems counts from 0: bounds 1 to 17 become
    // indexes 0 to 16, and error messages use those.
    for (int i = VarArrayLowBound(Value); i <= VarArrayHighBound(Value); ++i) FItems.append(Value[i]);
    if (FItems.size() < MinCount || FItems.size() > MaxCount)
        throw ERemoteCallError(u"%1: se esperaba un arreglo de %2 valores y llegaron %3."_s.arg(Method, counts)
                                   .arg(FItems.size()));
}

// An array is never blank, and it is tested before its text is asked for.
bool TRemoteArray::IsBlank(int Index) const {
    const Variant& v = FItems.at(Index);
    return VarIsEmpty(v) || VarIsNull(v) || (!VarIsArray(v) && Trim(v.AsString()).isEmpty());
}

void TRemoteArray::Fail(int Index, const QString& Expected) const {
    throw ERemoteCallError(u"%1: el valor %2 del arreglo debe ser %3."_s.arg(FMethod).arg(Index).arg(Expected));
}

// Refuses Null and arrays only; Empty passes and is left to the conversion that follows.
const Variant& TRemoteArray::Scalar(int Index, const QString& Expected) const {
    const Variant& v = FItems.at(Index);
    if (VarIsNull(v) || VarIsArray(v)) Fail(Index, Expected);
    return v;
}

QString TRemoteArray::Text(int Index) const { return Scalar(Index, u"un texto"_s).AsString(); }

qint32 TRemoteArray::Integer(int Index) const {
    return Converted(Index, u"un número entero"_s, [](const Variant& v) { return v.AsInteger(); });
}

double TRemoteArray::Float(int Index) const {
    return Converted(Index, u"un número"_s, [](const Variant& v) { return v.AsDouble(); });
}

bool TRemoteArray::Boolean(int Index) const {
    return Converted(Index, u"un valor lógico"_s, [](const Variant& v) { return v.AsBoolean(); });
}

TDateTime TRemoteArray::Date(int Index) const {
    const Variant& v = Scalar(Index, u"una fecha"_s);
    // Only a real date variant will do: a number or a text is refused here, whereas Integer and
    // Float take whatever the variant can convert.
    if (VarType(v) != varDate) Fail(Index, u"una fecha"_s);
    return v.AsDate();
}

int RemoteCall(Variant& Msg, const std::function<int()>& Body) {
    // Cleared first so that a text from an earlier call cannot pass for this one's. What Body puts
    // in Msg stays when it returns normally.
    Msg = u""_s;
    try {
        return Body();
    } catch (const Exception& E) {
        Msg = E.Message();
    } catch (const std::exception& E) {
        Msg = QString::fromLocal8Bit(E.what());
    }
    return 1;
}

QString TextArgument(const QString& Method, const Variant& Value, const QString& What) {
    if (VarIsArray(Value) || VarIsNull(Value))
        throw ERemoteCallError(u"%1: %2 debe ser un texto."_s.arg(Method, What));
    return Value.AsString();
}
