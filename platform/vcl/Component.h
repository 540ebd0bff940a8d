#pragma once
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Events.h"

#include <QList>
#include <QString>

namespace vcl {

VCL_DECLARE_EXCEPTION(EComponentError, Exception)

enum TComponentStateFlag {
    csLoading = 0x1,
    csReading = 0x2,
    csWriting = 0x4,
    csDestroying = 0x8,
    csDesigning = 0x10,  // never set: there is no designer
};
Q_DECLARE_FLAGS(TComponentState, TComponentStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TComponentState)

enum TOperation { opInsert, opRemove };

// Owns its components (freed in reverse order with it) and publishes its properties as
// Q_PROPERTYs and its events through RegisterEvent, so resources reach both by name.
class TComponent : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName STORED false)
    Q_PROPERTY(qint64 Tag READ Tag WRITE SetTag)

public:
    struct TEventEntry {
        QString Name;
        TEventBase* Event;
    };

    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    const QString& Name() const { return FName; }
    virtual void SetName(const QString& NewName);
    qint64 Tag() const { return FTag; }
    void SetTag(qint64 Value) { FTag = Value; }

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int Index) const;
    int ComponentIndex() const;
    TComponent* FindComponent(const QString& AName) const;  // case-insensitive, as names are
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();  // last first

    // AComponent is told (Notification opRemove) before this component goes.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    TComponentState ComponentState() const { return FComponentState; }
    // Runs once the constructor chain is complete (CreateForm calls it): forms and data
    // modules read their resources here.
    virtual void AfterConstruction() {}

    // The visual parent for streaming; only controls have one.
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent*) {}
    // The components a resource nests under this one, in streaming order.
    virtual QList<TComponent*> GetChildren(TComponent* Root) const;

    const QList<TEventEntry>& Events() const { return FEvents; }
    TEventBase* FindEvent(const QString& EventName) const;


protected:
    virtual void Loaded();
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    void RegisterEvent(const QString& EventName, TEventBase& Event);
    void SetLoading(bool Value);
    void Destroying() { FComponentState |= csDestroying; }

private:
    friend class TResourceReader;
    void RemoveNotification(TComponent* AComponent);

    QString FName;
    qint64 FTag = 0;
    TComponent* FOwner = nullptr;
    QList<TComponent*> FComponents;
    QList<TComponent*> FFreeNotifies;
    TComponentState FComponentState;
    QList<TEventEntry> FEvents;
};

// A name a component can carry: letters, digits and "_", not starting with a digit.
bool IsValidIdent(const QString& Ident);

}  // namespace vcl
