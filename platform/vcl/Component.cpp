/*
 * Keeps components in an ownership tree: an owner lists its components, finds them by name and
 * deletes them along with itself. Inserting or removing one sends Notification down the owner's
 * tree, while FFreeNotifies carries the opRemove news between components linked through
 * FreeNotification. Those links are held on both sides, so whichever end is destroyed first can
 * take itself out of the other's list. Names are unique within an owner regardless of case, though
 * several components may be unnamed.
 */
#include "platform/vcl/Component.h"

using namespace Qt::StringLiterals;

namespace vcl {

bool IsValidIdent(const QString& Ident) {
    if (Ident.isEmpty() || Ident.at(0).isDigit())
        return false;
    for (const QChar c : Ident)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_')))
            return false;
    return true;
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    // Both ends of the link are cut before the call, so a handler that drops the link itself does
    // no harm. The derived parts of this object are already gone, so a receiver may compare the
    // pointer but not use it as the derived type.
    while (!FFreeNotifies.isEmpty()) {
        TComponent* other = FFreeNotifies.takeLast();
        other->RemoveNotification(this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= FComponents.size())
        throw EListError(u"List index out of bounds (%1)"_s.arg(Index));
    return FComponents.at(Index);
}

int TComponent::ComponentIndex() const { return FOwner ? int(FOwner->FComponents.indexOf(this)) : -1; }

TComponent* TComponent::FindComponent(const QString& AName) const {
    if (AName.isEmpty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (c->FName.compare(AName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::SetName(const QString& NewName) {
    if (NewName == FName)
        return;
    if (!NewName.isEmpty() && !IsValidIdent(NewName))
        throw EComponentError(u"'%1' is not a valid component name"_s.arg(NewName));
    if (FOwner) {
        // An empty name finds nothing, and the test against this lets a component change just the
        // case of its own name, as from edit1 to Edit1.
        TComponent* other = FOwner->FindComponent(NewName);
        if (other && other != this)
            throw EComponentError(u"A component named %1 already exists"_s.arg(NewName));
    }
    FName = NewName;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    if (!AComponent->FName.isEmpty() && FindComponent(AComponent->FName))
        throw EComponentError(u"A component named %1 already exists"_s.arg(AComponent->FName));
    FComponents.append(AComponent);
    AComponent->FOwner = this;
    // When the constructor leads here, AComponent is still a bare TComponent, so an opInsert
    // handler cannot count on its derived type.
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (AComponent->FOwner != this)
        return;
    Notification(AComponent, opRemove);
    FComponents.removeOne(AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    while (!FComponents.isEmpty()) {
        TComponent* last = FComponents.last();
        // Marked before the delete so that derived destructors already see csDestroying.
        last->Destroying();
        delete last;  // its destructor removes it from the list
    }
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (AComponent == this || FFreeNotifies.contains(AComponent))
        return;
    FFreeNotifies.append(AComponent);
    AComponent->FFreeNotifies.append(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) { FFreeNotifies.removeAll(AComponent); }

QList<TComponent*> TComponent::GetChildren(TComponent* Root) const {
    QList<TComponent*> children;
    if (Root == this)
        for (TComponent* c : FComponents)
            if (!c->GetParentComponent())
                children.append(c);
    return children;
}

TEventBase* TComponent::FindEvent(const QString& EventName) const {
    for (const TEventEntry& e : FEvents)
        if (e.Name.compare(EventName, Qt::CaseInsensitive) == 0)
            return e.Event;
    return nullptr;
}

void TComponent::Loaded() { FComponentState &= ~TComponentState(csLoading); }

// Every owned component hears of insertions and removals among its siblings.
void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // Drops the direct link as well, in both directions. Overrides have to call this base version,
    // or the news stops at them and their own components miss it.
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    for (TComponent* c : FComponents)
        if (c != AComponent)
            c->Notification(AComponent, Operation);
}

void TComponent::RegisterEvent(const QString& EventName, TEventBase& Event) {
    // The table keeps the address, so Event must live as long as this component.
    FEvents.append({EventName, &Event});
}

void TComponent::SetLoading(bool Value) {
    FComponentState.setFlag(csLoading, Value);
    FComponentState.setFlag(csReading, Value);
}

}  // namespace vcl
