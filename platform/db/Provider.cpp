/*
 * Packs update errors into a variant and back, and runs the connect and disconnect sequence that
 * remote server components share. SetConnected does nothing when the state already fits, and
 * otherwise wraps the descendant's DoConnect or DoDisconnect in its pair of events. While the
 * component loads, the wanted state is only stored, and Loaded carries it out.
 */
#include "platform/db/Provider.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

[[noreturn]] void BadPacked() { throw EDatabaseError(u"Invalid update error list"_s); }

Variant ValuesArray(const std::vector<Variant>& Values) {
    // A record without values travels as Empty, not as an array without elements; ValuesOf turns
    // Empty back into an empty vector.
    if (Values.empty())
        return Unassigned();
    return VarArrayOf(QList<Variant>(Values.begin(), Values.end()));
}

std::vector<Variant> ValuesOf(const Variant& Array) {
    std::vector<Variant> values;
    if (VarIsEmpty(Array))
        return values;
    if (!VarIsArray(Array))
        BadPacked();
    for (int i = VarArrayLowBound(Array); i <= VarArrayHighBound(Array); ++i)
        values.push_back(Array[i]);
    return values;
}

}  // namespace

Variant PackUpdateErrors(const std::vector<TUpdateErrorInfo>& Errors) {
    QList<Variant> items;
    for (const TUpdateErrorInfo& e : Errors)
        items.append(VarArrayOf({e.RowIndex, e.ErrorCode, e.Message, ValuesArray(e.CurValues)}));
    return VarArrayOf(items);
}

std::vector<TUpdateErrorInfo> UnpackUpdateErrors(const Variant& Packed) {
    std::vector<TUpdateErrorInfo> errors;
    for (const std::vector<Variant>& item : UnpackArrays(Packed, 4, u"update error list"_s))
        errors.push_back({item[0].AsInteger(), item[1].AsInteger(), item[2].AsString(), ValuesOf(item[3])});
    return errors;
}

TCustomRemoteServer::TCustomRemoteServer(TComponent* AOwner) : TComponent(AOwner) {
    RegisterEvent(u"BeforeConnect"_s, BeforeConnect);
    RegisterEvent(u"AfterConnect"_s, AfterConnect);
    RegisterEvent(u"BeforeDisconnect"_s, BeforeDisconnect);
    RegisterEvent(u"AfterDisconnect"_s, AfterDisconnect);
}

// Descendants disconnect in their own destructors, while DoDisconnect is still theirs.
TCustomRemoteServer::~TCustomRemoteServer() = default;

bool TCustomRemoteServer::Connected() const {
    if (ComponentState() & csLoading)
        return FStreamedConnected;
    return GetConnected();
}

void TCustomRemoteServer::SetConnected(bool Value) {
    if (ComponentState() & csLoading) {
        FStreamedConnected = Value;
        return;
    }
    if (Value == GetConnected())
        return;
    if (Value) {
        BeforeConnect(this);
        // An exception from BeforeConnect or DoConnect leaves at once, so AfterConnect runs only
        // after DoConnect has returned.
        DoConnect();
        AfterConnect(this);
    } else {
        BeforeDisconnect(this);
        DoDisconnect();
        AfterDisconnect(this);
    }
}

IAppServerProvider* TCustomRemoteServer::GetServer() {
    SetConnected(true);
    return GetProviderInterface();
}

void TCustomRemoteServer::Loaded() {
    // The inherited call comes first: while csLoading is still set, SetConnected would just store
    // the value again instead of connecting.
    TComponent::Loaded();
    if (FStreamedConnected)
        SetConnected(true);
}

}  // namespace vcl
