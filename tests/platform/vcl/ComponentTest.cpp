/*
 * Tests component ownership, naming and removal notices, then access to properties by name and the
 * copying of collections. Gadgets write to the shared journal when they are destroyed, and a
 * watcher class records the notifications it hears; the tests compare both lists with the exact
 * expected order. Owners delete their components, so most objects made with new are not deleted by
 * the tests.
 */
#include "ComponentFixtures.h"
#include "platform/vcl/Properties.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace fixtures;
using namespace Qt::StringLiterals;

namespace {

class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    QStringList Heard;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // Writes "+" or "-" and the name the component has at that moment, which is empty if it is
        // announced before being named.
        Heard.append((Operation == opInsert ? u"+"_s : u"-"_s) + AComponent->Name());
    }
};

// The owner deletes the returned gadget; a test may also delete it earlier.
TGadget* Named(TComponent* Owner, const QString& Name) {
    auto* g = new TGadget(Owner);
    g->SetName(Name);
    return g;
}

}  // namespace

TEST(Component, ListOrderAndReverseDestruction) {
    Journal().clear();
    auto* owner = new TGadget(nullptr);
    owner->SetName(u"Owner"_s);
    Named(owner, u"A"_s);
    TGadget* b = Named(owner, u"B"_s);
    Named(owner, u"C"_s);
    EXPECT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(1), b);
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_EQ(owner->FindComponent(u"b"_s), b);  // names compare without case
    delete b;
    EXPECT_EQ(owner->ComponentCount(), 2);
    // A and C are left, and they go in reverse order of creation: C, then A, then the owner's own
    // line.
    delete owner;
    EXPECT_EQ(Journal(), QStringList({u"free B"_s, u"free C"_s, u"free A"_s, u"free Owner"_s}));
}

// The name check ignores case, so btn1 collides with Btn1. Only ASCII letters pass, as the case
// with ó shows.
TEST(Component, NamesAreValidatedAndUniqueInTheOwner) {
    TGadget owner(nullptr);
    Named(&owner, u"Btn1"_s);
    TGadget* other = Named(&owner, u"Btn2"_s);
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"btn1", "A component named btn1 already exists"},
        {"1Btn", "'1Btn' is not a valid component name"},
        {"Btn 3", "'Btn 3' is not a valid component name"},
        {"Botón", "'Botón' is not a valid component name"},
    };
    for (const auto& c : cases) {
        try {
            other->SetName(QString::fromUtf8(c.name));
            // ADD_FAILURE records the failure and goes on, so the remaining names are still tried.
            ADD_FAILURE() << c.name;
        } catch (const EComponentError& E) {
            EXPECT_EQ(E.Message(), QString::fromUtf8(c.message));
        }
    }
    // After four refused names the old one is still in place.
    EXPECT_EQ(other->Name(), u"Btn2"_s);
    other->SetName(u""_s);  // an empty name is always allowed
}

TEST(Component, SiblingsAndFreeNotificationsHearRemovals) {
    TWatcher owner(nullptr);
    auto* watcher = new TWatcher(&owner);
    watcher->SetName(u"W"_s);
    TGadget* a = Named(&owner, u"A"_s);
    TGadget outsider(nullptr);
    outsider.SetName(u"Out"_s);
    // The outsider has no owner, so the watcher can hear of its end only through this request.
    outsider.FreeNotification(watcher);
    delete a;
    { TGadget gone(nullptr); gone.SetName(u"Gone"_s); gone.FreeNotification(watcher); }
    // Withdraws the request, so the outsider's destruction at the end of the test is not announced
    // to the watcher.
    outsider.RemoveFreeNotification(watcher);
    // The lone "+" is A, announced from its constructor before it had a name. "-A" arrives because
    // both share an owner, and "-Gone" because of the free notification.
    EXPECT_EQ(watcher->Heard, QStringList({u"+"_s, u"-A"_s, u"-Gone"_s}));
}

TEST(Properties, ByNameOnAnyClass) {
    TGadget g(nullptr);
    SetPropValue(&g, u"caption"_s, u"Hola"_s);
    EXPECT_EQ(GetPropValue(&g, u"Caption"_s).toString(), u"Hola"_s);
    EXPECT_EQ(PropType(&g, u"Count"_s), QMetaType::fromType<int>());
    EXPECT_EQ(GetObjectProp<TStrings>(&g, u"Items"_s), g.Items());
    EXPECT_TRUE(IsPublishedProp(&g, u"Panels"_s));
    // objectName comes from QObject itself and does not count as published.
    EXPECT_FALSE(IsPublishedProp(&g, u"objectName"_s));
    EXPECT_THROW(GetPropValue(&g, u"Nope"_s), EPropertyError);
    // Count exists but holds a number, so asking for it as an object throws instead of giving
    // null.
    EXPECT_THROW(GetObjectProp(&g, u"Count"_s), EPropertyError);
}

TEST(Collection, AssignCopiesItems) {
    TCollection a(TCollection::ItemClass<TPanelItem>()), b(TCollection::ItemClass<TPanelItem>());
    static_cast<TPanelItem*>(a.Add())->SetWidth(9);
    a.Add();
    b.Add();
    // Assign replaces what b held: its own item goes and the two from a are copied, so the count
    // is 2 and not 3.
    b.Assign(&a);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(static_cast<TPanelItem*>(b.Items(0))->Width(), 9);
    EXPECT_EQ(b.Items(1)->Index(), 1);
    // Deleting an item directly also takes it out of its collection.
    delete b.Items(0);
    EXPECT_EQ(b.Count(), 1);
}
