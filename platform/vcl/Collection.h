#pragma once
#include "platform/rtl/Classes.h"

#include <QList>
#include <functional>

namespace vcl {

class TCollection;

// One item of a collection; its published properties are streamed inside "<item ... end>".
class TCollectionItem : public TPersistent {
    Q_OBJECT

public:
    explicit TCollectionItem(TCollection* Collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return FCollection; }
    int Index() const;
    int ID() const { return FID; }
    virtual QString DisplayName() const;
    // From another item: its published properties.
    void Assign(TPersistent* Source) override;

protected:
    TPersistent* GetOwner() override;
    // Tells the collection (and its owner) that a property changed.
    void Changed();

private:
    friend class TCollection;
    TCollection* FCollection;
    int FID = 0;
};

// An owned, ordered list of items of one class.
class TCollection : public TPersistent {
    Q_OBJECT

public:
    using TItemFactory = std::function<TCollectionItem*(TCollection*)>;

    explicit TCollection(TItemFactory ItemFactory);
    ~TCollection() override;

    template <class T>
    static TItemFactory ItemClass() {
        return [](TCollection* c) -> TCollectionItem* { return new T(c); };
    }

    int Count() const { return int(FItems.size()); }
    TCollectionItem* Items(int Index) const;
    TCollectionItem* Add();
    // A new item at Index (0 to Count).
    TCollectionItem* Insert(int Index);
    void Clear();
    void Delete(int Index);
    const TItemFactory& ItemFactory() const { return FItemFactory; }
    // From another collection: one new item per item there, each assigned from it.
    void Assign(TPersistent* Source) override;

    // Fired after items are added, removed or changed.
    TNotifyEvent OnUpdate;

protected:
    virtual void Update(TCollectionItem* Item);

private:
    friend class TCollectionItem;
    TItemFactory FItemFactory;
    QList<TCollectionItem*> FItems;
    int FNextID = 0;
};

// A collection that belongs to a persistent object (a control's columns, a status bar's panels).
class TOwnedCollection : public TCollection {
    Q_OBJECT

public:
    TOwnedCollection(TPersistent* AOwner, TItemFactory ItemFactory);

protected:
    TPersistent* GetOwner() override { return FOwner; }

private:
    TPersistent* FOwner;
};

}  // namespace vcl
