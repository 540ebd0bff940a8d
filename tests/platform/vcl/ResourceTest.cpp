/*
 * Checks reading components from resource text and writing them back, using small fixture classes
 * without widgets of interest here. Reading creates the components, sets their properties,
 * resolves links and handlers by name and then runs the loaded step; a failure must undo all of
 * it. Fixture classes note their events in Journal(), which is shared between tests, so a test
 * clears it before the actions it examines. Most tests go through Read, which owns the root from
 * the start.
 */
#include "ComponentFixtures.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Properties.h"
#include "platform/vcl/ResourceReader.h"
#include "platform/vcl/ResourceWriter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vcl;
using namespace fixtures;
using namespace Qt::StringLiterals;

namespace {

// Runs before main, so the reader can find the three classes by name in every test.
const bool Registered = RegisterClasses<TGadget, TBaseRoot, TDerivedRoot>();

// Written in the writer's order, so it must come back unchanged.
const QString Sample = uR"(object Root: TBaseRoot
  Tag = 7
  object First: TGadget
    Caption = 'Año ''1'''#13#10'fin'
    Count = -2
    Active = False
    Ratio = 0.25
    Shape = shTriangle
    Options = [opBold, opLoud]
    Data = {
      00FF7F}
    Items.Strings = (
      'uno'
      'dos')
    Panels = <
      item
        Width = 80
        Text = 'a'
      end
      item
      end>
    Link = Second
    OnChange = GadgetChange
  end
  object Second: TGadget
    Link = Root
  end
end
)"_s;

std::unique_ptr<TBaseRoot> Read(const QString& Text, TBaseRoot* Root = nullptr) {
    // Takes ownership before parsing, so a root passed in is freed even when parsing or reading
    // throws. Without one a TBaseRoot is made.
    std::unique_ptr<TBaseRoot> root(Root ? Root : new TBaseRoot(nullptr));
    TResourceReader().ReadRoot(root.get(), {{u"sample"_s, ParseFormResource(Text, u"sample"_s)}});
    return root;
}

}  // namespace

TEST(Resource, SampleRoundTripsUnchanged) {
    ASSERT_TRUE(Registered);
    auto root = Read(Sample);
    ASSERT_NE(root->First, nullptr);
    EXPECT_EQ(root->First->Name(), u"First"_s);
    EXPECT_EQ(root->First->Items()->Text(), u"uno\r\ndos\r\n"_s);
    EXPECT_EQ(static_cast<TPanelItem*>(root->First->Panels()->Items(0))->Width(), 80);
    // The second item gives no width, so it keeps the initial 50, and the writer leaves it out
    // again; otherwise the text would not match.
    EXPECT_EQ(static_cast<TPanelItem*>(root->First->Panels()->Items(1))->Width(), 50);
    EXPECT_EQ(WriteComponentResource(root.get()), Sample);
}

TEST(Resource, StorageRules) {
    TBaseRoot root(nullptr);
    root.SetName(u"R"_s);
    auto* g = new TGadget(&root);
    g->SetName(u"G"_s);
    g->FPassword = u"secreto"_s;   // never written
    // A value equal to the default is left out even when it was set explicitly, so only Count
    // appears below.
    SetPropValue(g, u"Active"_s, true);  // at its default: not written
    SetPropValue(g, u"Count"_s, 3);
    EXPECT_EQ(WriteComponentResource(&root), u"object R: TBaseRoot\n  object G: TGadget\n    Count = 3\n  end\nend\n"_s);
}

TEST(Resource, HandlersBindByNameMostDerivedWins) {
    Journal().clear();
    auto base = Read(Sample);
    base->First->OnChange(base->First);
    // The text still says TBaseRoot, but handlers are looked up in the class of the object passed
    // in, so the derived version of GadgetChange is found.
    auto derived = Read(Sample, new TDerivedRoot(nullptr));
    derived->First->OnChange(derived->First);
    EXPECT_EQ(Journal().filter(u"change"_s), QStringList({u"base change "_s, u"derived change"_s}));
    EXPECT_EQ(derived->First->OnChange.MethodName(), "GadgetChange");
}

TEST(Resource, LoadedRunsOnceAfterReferencesInReadingOrder) {
    Journal().clear();
    auto root = Read(Sample);
    // First links to Second, which comes later in the text. Its entry already shows the link, so
    // references are resolved before the first loaded call, and not while each component is read.
    EXPECT_EQ(Journal(), QStringList({u"loaded Root"_s, u"loaded First link Second"_s, u"loaded Second link Root"_s}));
    EXPECT_FALSE(root->ComponentState().testFlag(csLoading));
    EXPECT_FALSE(root->First->ComponentState().testFlag(csLoading));
}

TEST(Resource, InheritedResourceReusesAncestorComponents) {
    Journal().clear();
    auto root = std::make_unique<TDerivedRoot>(nullptr);
    // The trees go from ancestor to descendant. An inherited entry finds the component made by the
    // first tree and changes it; only Third is new, which makes 3 components.
    TResourceReader().ReadRoot(
        root.get(), {{u"base"_s, ParseFormResource(Sample, u"base"_s)},
                     {u"derived"_s, ParseFormResource(u"inherited Root: TDerivedRoot\n  inherited Second: TGadget\n"
                                                      u"    Count = 9\n  end\n  object Third: TGadget\n  end\nend\n"_s,
                                                      u"derived"_s)}});
    EXPECT_EQ(root->ComponentCount(), 3);
    // The lower-case name finds Second, so component names are matched without regard to case.
    EXPECT_EQ(GetPropValue(root->FindComponent(u"second"_s), u"Count"_s).toInt(), 9);
    // The root, First, Second and Third.
    EXPECT_EQ(Journal().filter(u"loaded"_s).size(), 4);  // once each, not once per resource
}

TEST(Resource, BadInputNamesLineAndComponentAndLeavesNothing) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"  object A: TNoSuch\n  end\n", "line 2, component A: class TNoSuch not found"},
        {"  object A: TGadget\n    Nope = 1\n  end\n", "line 3, component A: Property Nope does not exist"},
        {"  object A: TGadget\n    Count = 'x'\n  end\n", "line 3, component A: An integer expected, found a string"},
        {"  object A: TGadget\n    Shape = shOval\n  end\n", "line 3, component A: shOval is not a value of TShape"},
        {"  object A: TGadget\n    Options = [opBold, opTall]\n  end\n", "line 3, component A: opTall is not an element of TOptions"},
        {"  object A: TGadget\n    Link = Nobody\n  end\n", "line 3, component A: component Nobody not found"},
        {"  object A: TGadget\n    OnChange = Missing\n  end\n", "line 3, component A: Method Missing not found in fixtures::TBaseRoot"},
        {"  object A: TGadget\n    OnChange = WrongShape\n  end\n", "line 3, component A: Method WrongShape of fixtures::TBaseRoot does not match the event"},
        {"  object A: TGadget\n  end\n  object a: TGadget\n  end\n", "line 4, component a: a component of that name already exists"},
        {"  object 1A: TGadget\n  end\n", "line 2, component Root: component name expected"},
        {"  object First: TBaseRoot\n  end\n", "line 2, component First: the field First is not a TBaseRoot"},
    };
    for (const auto& c : cases) {
        try {  // Read owns the root and frees it on the way out
            Read(u"object Root: TBaseRoot\n"_s + QString::fromUtf8(c.body) + u"end\n"_s, new TBaseRoot(nullptr));
            ADD_FAILURE() << c.body;
        } catch (const EFormResourceError& E) {
            EXPECT_EQ(E.Message(), u"Error reading sample, "_s + QString::fromUtf8(c.message)) << c.body;
        }
    }
}

TEST(Resource, FailedReadFreesWhatItCreated) {
    Journal().clear();
    // Kept on the stack instead of using Read, so the root survives the exception and its state
    // can be examined.
    TBaseRoot root(nullptr);
    EXPECT_THROW(TResourceReader().ReadRoot(&root, {{u"r"_s, ParseFormResource(
                     u"object Root: TBaseRoot\n  object First: TGadget\n  end\n  object B: TGadget\n    Nope = 1\n  end\nend"_s,
                     u"r"_s)}}),
                 EFormResourceError);
    EXPECT_EQ(root.ComponentCount(), 0);
    // The field was set when First was created and must be cleared with it, or it would point to
    // freed memory.
    EXPECT_EQ(root.First, nullptr);
    // Components go in reverse order of creation: B, where the error occurred, then First, which
    // was already complete.
    EXPECT_EQ(Journal(), QStringList({u"free B"_s, u"free First"_s}));
}
