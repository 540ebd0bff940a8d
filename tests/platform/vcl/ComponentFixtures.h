/*
 * Supplies small component classes for tests of properties, events, ownership and loading,
 * together with printers for Qt strings. The classes publish their members through Qt's property
 * system, so code can reach them by name. Loading, destruction and event handlers add lines to one
 * shared journal, and a test checks the order of events by comparing that list.
 */
#pragma once
#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"

#include <QStringList>
#include <ostream>

// GoogleTest finds PrintTo through the namespace of the argument type, so both overloads must stay
// in the global namespace with QString and QStringList.
inline void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }
inline void PrintTo(const QStringList& List, std::ostream* Out) { *Out << List.join(u'|').toStdString(); }

// Small component classes that exercise every kind of published property the resources carry.
namespace fixtures {

// One list serves the whole program and is not emptied between tests, so a test that compares it
// has to clear it first.
inline QStringList& Journal() {
    static QStringList journal;
    return journal;
}

class TKind : public QObject {
    Q_OBJECT
public:
    enum TShape { shCircle, shSquare, shTriangle };
    Q_ENUM(TShape)
    enum TOption { opBold = 1, opWide = 2, opLoud = 4 };
    // The option values are single bits and can be combined: bold and loud together are 5.
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)
};

class TPanelItem : public vcl::TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    using TCollectionItem::TCollectionItem;
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    QString Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }

private:
    // A new item has a width of 50, so a copied width can be told from an untouched one.
    int FWidth = 50;
    QString FText;
};

// A non-visual component with one property of every kind.
class TGadget : public vcl::TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(bool Active MEMBER FActive)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(fixtures::TKind::TShape Shape MEMBER FShape)
    Q_PROPERTY(fixtures::TKind::TOptions Options MEMBER FOptions)
    Q_PROPERTY(QString Password MEMBER FPassword STORED false)
    Q_PROPERTY(QByteArray Data MEMBER FData)
    Q_PROPERTY(vcl::TStrings* Items READ Items)
    Q_PROPERTY(vcl::TCollection* Panels READ Panels)
    Q_PROPERTY(vcl::TComponent* Link MEMBER FLink)

public:
    // The collection is given the item class here, and its Add() then creates TPanelItem objects.
    // The event is registered under the name by which it can be looked up.
    explicit TGadget(vcl::TComponent* AOwner) : TComponent(AOwner), FPanels(vcl::TCollection::ItemClass<TPanelItem>()) {
        RegisterEvent(QStringLiteral("OnChange"), OnChange);
    }
    // The base destructor runs only after this body, so without the explicit call the owner's line
    // would come before those of its components.
    ~TGadget() override {
        DestroyComponents();  // the platform's order: the owned components go first
        Journal().append(QStringLiteral("free ") + Name());
    }

    // Both getters return the address of a member, so the gadget keeps ownership and callers must
    // not delete the result.
    vcl::TStrings* Items() { return &FItems; }
    vcl::TCollection* Panels() { return &FPanels; }

    vcl::TEvent<vcl::TObject*> OnChange;
    QString FPassword;
    // Points to another component without owning it.
    TComponent* FLink = nullptr;

protected:
    void Loaded() override {
        TComponent::Loaded();
        // Adds the linked component's name, as in "loaded A link B", which shows whether the link
        // was already set when Loaded ran.
        Journal().append(QStringLiteral("loaded ") + Name() + (FLink ? QStringLiteral(" link ") + FLink->Name() : QString()));
    }

private:
    QString FCaption;
    int FCount = 0;
    bool FActive = true;
    double FRatio = 0;
    TKind::TShape FShape = TKind::shCircle;
    TKind::TOptions FOptions;
    QByteArray FData;
    vcl::TStringList FItems;
    vcl::TCollection FPanels;
};

// A root with published handlers and a field for one of its components.
class TBaseRoot : public vcl::TComponent {
    Q_OBJECT
    Q_PROPERTY(fixtures::TGadget* First MEMBER First STORED false)
public:
    using TComponent::TComponent;
    TGadget* First = nullptr;

    Q_INVOKABLE void GadgetChange(QObject* Sender) { Journal().append(QStringLiteral("base change ") + Sender->objectName()); }
    Q_INVOKABLE void Other(QObject*) { Journal().append(QStringLiteral("other")); }
    // Takes an int where the OnChange event passes an object, so its signature does not fit that
    // event.
    Q_INVOKABLE void WrongShape(int) {}

protected:
    void Loaded() override {
        TComponent::Loaded();
        Journal().append(QStringLiteral("loaded ") + Name());
    }
};

class TDerivedRoot : public TBaseRoot {
    Q_OBJECT
public:
    using TBaseRoot::TBaseRoot;
    // This hides the base method and does not override it, as neither is virtual. A lookup by name
    // through the meta-object starts at the most derived class and finds this one first.
    Q_INVOKABLE void GadgetChange(QObject*) { Journal().append(QStringLiteral("derived change")); }
};

}  // namespace fixtures
