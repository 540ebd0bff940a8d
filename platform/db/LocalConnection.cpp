/*
 * Serves provider calls inside the process: a request finds its dataset provider by name and is
 * handed straight to it, with no packing or transport in between. The component list is searched
 * anew on each call, so a provider added, renamed or removed counts from the next call on. The
 * connection keeps no provider pointers of its own.
 */
#include "platform/db/LocalConnection.h"

#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

namespace vcl {

namespace {
const bool Registered = RegisterClasses<TLocalConnection>();
}

TLocalConnection::TLocalConnection(TComponent* AOwner) : TCustomRemoteServer(AOwner) {}

TLocalConnection::~TLocalConnection() = default;

// Only direct components of the home are looked at, in component order; providers nested deeper,
// in a child component, are not found.
QList<TDataSetProvider*> TLocalConnection::Providers() const {
    const TComponent* home = Owner() ? Owner() : this;
    QList<TDataSetProvider*> providers;
    for (int i = 0; i < home->ComponentCount(); ++i)
        if (auto* p = qobject_cast<TDataSetProvider*>(home->Components(i)))
            providers.append(p);
    return providers;
}

// When two names differ only in letter case, the first in component order answers.
TDataSetProvider* TLocalConnection::ProviderByName(const QString& Name) const {
    for (TDataSetProvider* p : Providers())
        if (p->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return p;
    throw EDatabaseError(u"Provider '%1' not found"_s.arg(Name));
}

QStringList TLocalConnection::GetProviderNames() {
    QStringList names;
    for (TDataSetProvider* p : Providers())
        names.append(p->Name());
    return names;
}

TDataPacket TLocalConnection::GetRecords(const QString& ProviderName, const QString& CommandText, TParamList& Params) {
    return ProviderByName(ProviderName)->GetRecords(CommandText, Params);
}

TApplyUpdatesResult TLocalConnection::ApplyUpdates(const QString& ProviderName, const TDataPacket& Delta, int MaxErrors) {
    return ProviderByName(ProviderName)->ApplyUpdates(Delta, MaxErrors);
}

TParamList TLocalConnection::GetParams(const QString& ProviderName) { return ProviderByName(ProviderName)->GetParams(); }

void TLocalConnection::Execute(const QString& ProviderName, const QString& CommandText, TParamList& Params) {
    ProviderByName(ProviderName)->Execute(CommandText, Params);
}

}  // namespace vcl
