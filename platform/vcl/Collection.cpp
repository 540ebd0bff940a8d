/*
 * Keeps an ordered list of heap-allocated items whose life and membership go together: an item
 * appends itself to its collection when constructed and takes itself out when destroyed. Changes
 * to the list and an item's Changed lead to Update, which fires OnUpdate for the owner.
 */
#include "platform/vcl/Collection.h"

#include "platform/vcl/Properties.h"

using namespace Qt::StringLiterals;

namespace vcl {

TCollectionItem::TCollectionItem(TCollection* Collection) : FCollection(Collection) {
    // IDs rise from 0 and are not reused after a deletion, while Index shifts as items come and
    // go.
    FID = Collection->FNextID++;
    Collection->FItems.append(this);
}

TCollectionItem::~TCollectionItem() {
    if (FCollection)
        FCollection->FItems.removeOne(this);
}

int TCollectionItem::Index() const { return FCollection ? int(FCollection->FItems.indexOf(this)) : -1; }

QString TCollectionItem::DisplayName() const { return ClassName(); }

// Item classes that copy otherwise override this.
void TCollectionItem::Assign(TPersistent* Source) {
    if (auto* item = qobject_cast<TCollectionItem*>(Source)) {
        CopyPublishedProperties(item, this);
        return;
    }
    TPersistent::Assign(Source);
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

void TCollectionItem::Changed() {
    if (FCollection)
        FCollection->Update(this);
}

TCollection::TCollection(TItemFactory ItemFactory) : FItemFactory(std::move(ItemFactory)) {}

TCollection::~TCollection() {
    // Clear would otherwise fire the event during destruction, when the object behind the handler
    // may be partly gone.
    OnUpdate = nullptr;
    Clear();
}

TCollectionItem* TCollection::Items(int Index) const {
    if (Index < 0 || Index >= FItems.size())
        throw EListError(u"List index out of bounds (%1)"_s.arg(Index));
    return FItems.at(Index);
}

TCollectionItem* TCollection::Add() {
    TCollectionItem* item = FItemFactory(this);
    Update(nullptr);
    return item;
}

TCollectionItem* TCollection::Insert(int Index) {
    if (Index < 0 || Index > FItems.size())
        throw EListError(u"List index out of bounds (%1)"_s.arg(Index));
    TCollectionItem* item = FItemFactory(this);
    // The new item has appended itself at the end; inserting at 1 into three items moves it from 3
    // to 1.
    FItems.move(FItems.size() - 1, Index);
    Update(nullptr);
    return item;
}

void TCollection::Clear() {
    if (FItems.isEmpty())
        return;
    // Each item is off the list before it is deleted, so its destructor finds nothing to remove.
    while (!FItems.isEmpty())
        delete FItems.takeLast();
    Update(nullptr);
}

void TCollection::Delete(int Index) {
    // Items throws on a bad index before anything is deleted.
    delete Items(Index);
    Update(nullptr);
}

void TCollection::Assign(TPersistent* Source) {
    auto* source = qobject_cast<TCollection*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    Clear();
    for (TCollectionItem* item : source->FItems)
        Add()->Assign(item);
}

void TCollection::Update(TCollectionItem*) {
    if (OnUpdate)
        OnUpdate(this);
}

TOwnedCollection::TOwnedCollection(TPersistent* AOwner, TItemFactory ItemFactory)
    : TCollection(std::move(ItemFactory)), FOwner(AOwner) {}

}  // namespace vcl
