#pragma once
#include "platform/vcl/Component.h"

#include <QList>
#include <QPoint>
#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace vcl {

namespace Menus {
Q_NAMESPACE
enum TMenuAutoFlag { maAutomatic, maManual, maParent };
Q_ENUM_NS(TMenuAutoFlag)
}  // namespace Menus

using namespace Menus;

class TMenu;

VCL_DECLARE_EXCEPTION(EMenuError, Exception)

// One entry of a menu; an item with items of its own opens a submenu. A caption of "-" is a
// separator; "&" marks the hot key.
class TMenuItem : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(vcl::Menus::TMenuAutoFlag AutoHotkeys READ AutoHotkeys WRITE SetAutoHotkeys)

public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag Value);

    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int Index) const;
    TMenuItem* operator[](int Index) const { return Items(Index); }
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    // Takes the item out and frees it.
    void Delete(int Index);
    // Takes the item out; it stays with its owner.
    void Remove(TMenuItem* Item);
    void Clear();
    int IndexOf(const TMenuItem* Item) const { return int(FItems.indexOf(Item)); }
    TMenuItem* Parent() const { return FParent; }
    int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    bool IsLine() const { return FCaption == u"-"; }

    // Runs OnClick; exceptions go to the caller.
    virtual void Click();

    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;
    QList<TComponent*> GetChildren(TComponent* Root) const override;

    // The Qt action that shows this item.
    QAction* Action() const;

    TEvent<TObject*> OnClick;

private:
    friend class TMenu;
    friend class TPopupMenu;
    void Changed();
    void Rebuild();
    bool AutomaticHotkeys() const;
    QString DisplayCaption(QList<QChar>& Used) const;
    TMenu* Menu() const;

    QString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    QString FHint;
    TMenuAutoFlag FAutoHotkeys = maParent;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;  // set on the root item of a menu
    QList<TMenuItem*> FItems;
    std::unique_ptr<QAction> FAction;
    std::unique_ptr<QMenu> FSubMenu;
};

// A menu: its root item holds the visible items.
class TMenu : public TComponent {
    Q_OBJECT
    Q_PROPERTY(vcl::Menus::TMenuAutoFlag AutoHotkeys READ AutoHotkeys WRITE SetAutoHotkeys)

public:
    ~TMenu() override;

    TMenuItem* Items() const { return FItems; }
    TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag Value);
    QList<TComponent*> GetChildren(TComponent* Root) const override;

    // Told whenever an item is added, removed or changes how it shows.
    std::function<void()> OnItemsChanged;

protected:
    explicit TMenu(TComponent* AOwner);

private:
    friend class TMenuItem;
    TMenuItem* FItems;  // owned
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
};

// The menu bar of the form whose Menu it is.
class TMainMenu : public TMenu {
    Q_OBJECT
public:
    explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
};

class TPopupMenu : public TMenu {
    Q_OBJECT
public:
    explicit TPopupMenu(TComponent* AOwner);

    // Shows the menu at a screen position; PopupComponent answers the control it was opened on.
    void Popup(const QPoint& ScreenPos, TComponent* Component = nullptr);
    TComponent* PopupComponent() const { return FPopupComponent; }
    // The Qt menu shown (tests click its actions).
    QMenu* QtMenu() const;

    TEvent<TObject*> OnPopup;

private:
    TComponent* FPopupComponent = nullptr;
};

// Removes the hot-key marks: "&&" stays a single "&".
QString StripHotkey(const QString& Caption);

}  // namespace vcl
