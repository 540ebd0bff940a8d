/*
 * Models menus as a tree of items, each with a QAction and, once it holds items, a QMenu. A TMenu
 * owns one unseen root item whose children are the entries the user sees. When an item is added,
 * removed or shown differently, its parent refills its QMenu, and the rebuild climbs to the root,
 * which tells OnItemsChanged. A click comes back from the QAction through Click to OnClick.
 * Deleting an item also deletes the items below it, whoever owns them.
 */
#include "platform/vcl/Menus.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ClassRegistry.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

const bool Registered = RegisterClasses<TMenuItem, TMainMenu, TPopupMenu>();

// The letter after a single "&", or null.
QChar HotkeyOf(const QString& Caption) {
    for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption.at(i) != u'&')
            continue;
        if (Caption.at(i + 1) != u'&')
            return Caption.at(i + 1).toUpper();
        ++i;
    }
    return {};
}

}  // namespace

QString StripHotkey(const QString& Caption) {
    QString out;
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        // The mark goes and the character after it stays, so "R&&D" becomes "R&D"; an "&" at the
        // very end is kept.
        if (Caption.at(i) == u'&' && i + 1 < Caption.size())
            ++i;
        out += Caption.at(i);
    }
    return out;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FAction(std::make_unique<QAction>()) {
    RegisterEvent(u"OnClick"_s, OnClick);
    QObject::connect(FAction.get(), &QAction::triggered, this, [this] { CallGuarded(this, [this] { Click(); }); });
}

// The items below go with their parent, as the platform frees them.
TMenuItem::~TMenuItem() {
    Destroying();
    // Taking the item out first means its destructor's call to Remove finds nothing and returns.
    while (!FItems.isEmpty())
        delete FItems.takeLast();
    if (FParent)
        FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= FItems.size())
        throw EMenuError(u"Menu index out of range"_s);
    return FItems.at(Index);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (Item->FParent)
        throw EMenuError(u"Menu inserted twice"_s);
    if (Index < 0 || Index > FItems.size())
        throw EMenuError(u"Menu index out of range"_s);
    FItems.insert(Index, Item);
    Item->FParent = this;
    Rebuild();
}

void TMenuItem::Delete(int Index) { delete Items(Index); }

void TMenuItem::Remove(TMenuItem* Item) {
    if (!FItems.removeOne(Item))
        return;
    Item->FParent = nullptr;
    if (!ComponentState().testFlag(csDestroying))
        Rebuild();
}

void TMenuItem::Clear() {
    while (!FItems.isEmpty())
        delete FItems.takeLast();
    Rebuild();
}

void TMenuItem::SetCaption(const QString& Value) {
    FCaption = Value;
    Changed();
}

void TMenuItem::SetChecked(bool Value) {
    FChecked = Value;
    Changed();
}

void TMenuItem::SetEnabled(bool Value) {
    FEnabled = Value;
    Changed();
}

void TMenuItem::SetVisible(bool Value) {
    FVisible = Value;
    Changed();
}

void TMenuItem::SetAutoHotkeys(TMenuAutoFlag Value) {
    FAutoHotkeys = Value;
    Changed();
}

void TMenuItem::Click() { OnClick(this); }

TMenu* TMenuItem::Menu() const {
    const TMenuItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

bool TMenuItem::AutomaticHotkeys() const {
    // maParent climbs until an item decides; the root falls back to the menu's own flag, and a
    // tree without a menu gets no automatic keys.
    if (FAutoHotkeys != maParent)
        return FAutoHotkeys == maAutomatic;
    if (FParent)
        return FParent->AutomaticHotkeys();
    return FMenu && FMenu->FAutoHotkeys == maAutomatic;
}

// With automatic hot keys, an item without a mark gets one on its first letter not yet taken.
QString TMenuItem::DisplayCaption(QList<QChar>& Used) const {
    if (IsLine() || !HotkeyOf(FCaption).isNull() || !AutomaticHotkeys())
        return FCaption;
    // If "Open" has taken O, "Options" becomes "O&ptions". With every letter taken the caption
    // stays unmarked.
    for (qsizetype i = 0; i < FCaption.size(); ++i) {
        const QChar c = FCaption.at(i).toUpper();
        if (c.isLetterOrNumber() && !Used.contains(c) && FCaption.at(i) != u'&') {
            Used.append(c);
            return FCaption.left(i) + u'&' + FCaption.mid(i);
        }
    }
    return FCaption;
}

void TMenuItem::Changed() {
    if (FParent)
        FParent->Rebuild();
}

// Shows the items again in this item's submenu, with their hot keys worked out among siblings.
void TMenuItem::Rebuild() {
    // The root keeps its QMenu even when empty, so TPopupMenu::QtMenu has one to return; this is
    // why TMenu sets FMenu before its first Rebuild.
    if (FItems.isEmpty() && !FMenu) {
        FSubMenu.reset();
    } else {
        if (!FSubMenu)
            FSubMenu = std::make_unique<QMenu>();
        // QMenu::clear deletes actions the menu itself owns; these belong to the items or their
        // submenus and survive.
        FSubMenu->clear();
        QList<QChar> used;
        // Marks set by hand are collected from all siblings first, so an automatic one cannot take
        // a later item's letter.
        for (const TMenuItem* item : FItems)
            if (const QChar c = HotkeyOf(item->FCaption); !c.isNull())
                used.append(c);
        for (TMenuItem* item : FItems) {
            QAction* action = item->Action();
            action->setText(item->DisplayCaption(used));
            action->setSeparator(item->IsLine());
            action->setCheckable(item->FChecked);
            action->setChecked(item->FChecked);
            action->setEnabled(item->FEnabled);
            action->setVisible(item->FVisible);
            FSubMenu->addAction(action);
        }
        FSubMenu->menuAction()->setText(FCaption);
    }
    // Gaining or losing a submenu changes which action Action() returns, so the parent has to
    // refill its menu too.
    if (FParent)
        return FParent->Rebuild();
    if (FMenu && FMenu->OnItemsChanged)
        FMenu->OnItemsChanged();
}

TComponent* TMenuItem::GetParentComponent() const {
    // The root item stays out of sight: its children name the menu as their parent, and
    // SetParentComponent accepts that menu in return.
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
    if (auto* menu = qobject_cast<TMenu*>(Value))
        menu->Items()->Add(this);
    else if (auto* item = qobject_cast<TMenuItem*>(Value))
        item->Add(this);
}

QList<TComponent*> TMenuItem::GetChildren(TComponent* Root) const {
    QList<TComponent*> children;
    for (TMenuItem* item : FItems)
        if (item->Owner() == Root)
            children.append(item);
    return children;
}

QAction* TMenuItem::Action() const { return FSubMenu && !FMenu ? FSubMenu->menuAction() : FAction.get(); }

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {
    FItems->FMenu = this;
    FItems->Rebuild();
}

TMenu::~TMenu() {
    Destroying();
    // Cleared first, so nothing that happens while the items go can call out to the listener.
    OnItemsChanged = nullptr;
    delete FItems;
}

void TMenu::SetAutoHotkeys(TMenuAutoFlag Value) {
    FAutoHotkeys = Value;
    FItems->Rebuild();
}

QList<TComponent*> TMenu::GetChildren(TComponent* Root) const { return FItems->GetChildren(Root); }

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { RegisterEvent(u"OnPopup"_s, OnPopup); }

QMenu* TPopupMenu::QtMenu() const { return Items()->FSubMenu.get(); }

void TPopupMenu::Popup(const QPoint& ScreenPos, TComponent* Component) {
    // Set before OnPopup so the handler can ask for it; the handler runs before the menu opens, so
    // its changes to the items are shown.
    FPopupComponent = Component;
    OnPopup(this);
    QtMenu()->popup(ScreenPos);
}

}  // namespace vcl
