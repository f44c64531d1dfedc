// Groups (members, recursion refusals, Enabled and Visible through
// nesting, members read from form data), the component lists and object
// lists, and items of every kind streamed with their manager.
#include <gtest/gtest.h>

#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/foundation/nbCore.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/bars/items/ItemsFixture.h"

namespace {

using itemstest::ItemsFixture;
using itemstest::Narrow;

// Members takes a snapshot of a group's items in order, so a failed Add can be checked by
// comparing snapshots from before and after.
class BarGroupsTest : public ItemsFixture {
 protected:
  TnbBarGroup* NewGroup() { return Manager->CreateGroup(); }
  static std::vector<TnbBarComponent*> Members(TnbBarGroup* AGroup) {
    std::vector<TnbBarComponent*> result;
    for (Integer i = 0; i < AGroup->Count(); ++i) result.push_back(AGroup->Items(i));
    return result;
  }
};

TEST_F(BarGroupsTest, RecursiveGroupsAreRefusedAndMembersStay) {
  TnbBarGroup* a = NewGroup();
  TnbBarGroup* b = NewGroup();
  TnbBarGroup* c = NewGroup();
  auto* item = NewItem<TnbBarButton>();
  a->Add(item);
  a->Add(b);
  b->Add(c);
  struct TCase {
    const char* Name;
    TnbBarGroup* Receiver;
    TnbBarComponent* Added;
  };
  // Each row would close a cycle: a holds b and b holds c, so adding a to a, b or c, or b to c,
  // makes a group contain itself through its members.
  const TCase cases[] = {
      {"a group into itself", a, a},
      {"the outer group into its member", b, a},
      {"through two levels", c, a},
      {"a direct parent", c, b},
  };
  for (const TCase& cs : cases) {
    SCOPED_TRACE(cs.Name);
    const auto before = Members(cs.Receiver);
    try {
      cs.Receiver->Add(cs.Added);
      ADD_FAILURE() << "no refusal";
    } catch (const EnbException& e) {
      EXPECT_EQ(e.Message(), u"You cannot create recursive groups");
    }
    // The refusal is an exception thrown before anything is stored, so the receiver keeps exactly
    // its old members.
    EXPECT_EQ(Members(cs.Receiver), before);
  }
  // Nil and a present member change nothing; another group may hold the
  // same item.
  a->Add(nullptr);
  a->Add(item);
  c->Add(item);
  EXPECT_EQ(Members(a), (std::vector<TnbBarComponent*>{item, b}));
  EXPECT_EQ(Members(c), (std::vector<TnbBarComponent*>{item}));
  // The item is held by a and c, and the count of 2 matches the two groups, the repeated Add to a
  // adding none.
  EXPECT_EQ(item->ChangeNotifyCount(), 2);
  // A freed member leaves every group.
  Free(item);
  EXPECT_EQ(Members(a), (std::vector<TnbBarComponent*>{b}));
  EXPECT_EQ(Members(c), std::vector<TnbBarComponent*>{});
  a->Remove(b);
  EXPECT_EQ(b->ChangeNotifyCount(), 0);
}

TEST_F(BarGroupsTest, EnabledAndVisiblePassThroughNestedGroups) {
  TnbBarGroup* outer = NewGroup();
  TnbBarGroup* inner = NewGroup();
  auto* b1 = NewItem<TnbBarButton>();
  auto* b2 = NewItem<TnbBarSubItem>();
  auto* b3 = NewItem<TnbBarLargeButton>();
  outer->Add(b1);
  outer->Add(inner);
  inner->Add(b2);
  inner->Add(b3);
  const Integer relayouts = Manager->RelayoutCount();
  // The setting reaches b2 and b3 through inner, sets inner itself too, and triggers at least one
  // relayout of the manager.
  outer->SetVisible(ivNever);
  for (TnbBarItem* item : {static_cast<TnbBarItem*>(b1), static_cast<TnbBarItem*>(b2), static_cast<TnbBarItem*>(b3)}) {
    EXPECT_EQ(item->Visible(), ivNever);
    EXPECT_FALSE(item->ActuallyVisible());
  }
  EXPECT_EQ(inner->Visible(), ivNever);
  EXPECT_GT(Manager->RelayoutCount(), relayouts);
  outer->SetEnabled(false);
  EXPECT_FALSE(b1->Enabled());
  EXPECT_FALSE(b2->Enabled());
  EXPECT_FALSE(inner->Enabled());
  // A later setting on inner reaches only its own members: b3 becomes ivAlways while b1, in outer
  // only, stays ivNever.
  inner->SetVisible(ivAlways);
  EXPECT_EQ(b1->Visible(), ivNever);
  EXPECT_EQ(b3->Visible(), ivAlways);
}

TEST_F(BarGroupsTest, GroupsAndListsKeepTheirOrder) {
  TnbBarGroup* g1 = NewGroup();
  TnbBarGroup* g2 = NewGroup();
  EXPECT_EQ(g1->Index(), 0);
  // Index 1 moves g1 behind g2, so g2 becomes group 0; an out-of-range index such as 7 leaves the
  // order alone.
  g1->SetIndex(1);
  EXPECT_EQ(Manager->Groups(0), g2);
  g1->SetIndex(7);  // out of range: ignored
  EXPECT_EQ(g1->Index(), 1);
  auto* x = NewItem<TnbBarButton>();
  auto* y = NewItem<TnbBarButton>();
  g1->Add(x);
  g1->Add(y);
  g1->Move(1, 0);
  EXPECT_EQ(Members(g1), (std::vector<TnbBarComponent*>{y, x}));
  // An out-of-range Delete(5) changes nothing; Delete(0) then removes y, first after the Move.
  g1->Delete(5);
  g1->Delete(0);
  EXPECT_EQ(Members(g1), (std::vector<TnbBarComponent*>{x}));
  EXPECT_EQ(g1->IndexOf(y), -1);
}

TEST_F(BarGroupsTest, ObjectListsHoldEachObjectOnce) {
  auto* list = New<TnbObjectList>();
  auto* other = New<TnbObjectList>();
  auto* plain = New<TList>();
  // The Finally guards free the lists and objects when the test leaves scope, also after a failed
  // expectation; they run in reverse order, objects before lists.
  Finally freeLists([&] {
    Free(list);
    Free(other);
    Free(plain);
  });
  TObject* o[4];
  for (auto& obj : o) obj = New<TObject>();
  Finally freeObjects([&] {
    for (auto* obj : o) Free(obj);
  });
  const auto contents = [](TList* L) {
    std::vector<TObject*> r;
    for (Integer i = 0; i < L->Count(); ++i) r.push_back(static_cast<TObject*>(L->Items(i)));
    return r;
  };
  list->Add(o[0]);
  // Add skips nil and an object already held, so four calls leave two entries.
  list->Add(nullptr);
  list->Add(o[0]);
  list->Add(o[1]);
  EXPECT_EQ(contents(list), (std::vector<TObject*>{o[0], o[1]}));
  EXPECT_EQ(list->Items(-1), nullptr);
  EXPECT_EQ(list->Items(2), nullptr);
  EXPECT_EQ(list->Last(), o[1]);
  plain->Add(o[1]);
  plain->Add(o[2]);
  plain->Add(o[2]);
  // AddList skips o[1], already held, and the repeated o[2], so only one o[2] is added.
  list->AddList(plain);
  EXPECT_EQ(contents(list), (std::vector<TObject*>{o[0], o[1], o[2]}));
  other->CopyFrom(plain);
  EXPECT_EQ(contents(other), (std::vector<TObject*>{o[1], o[2]}));
  // CopyTo replaces plain's three entries o[1], o[2], o[2] with the object list's contents.
  list->CopyTo(plain);
  EXPECT_EQ(contents(plain), (std::vector<TObject*>{o[0], o[1], o[2]}));
  other->Add(o[3]);
  // Xor of o[0], o[1], o[2] with o[1], o[2], o[3] keeps the objects held by only one of them, o[0]
  // and o[3].
  list->XorList(list, other);
  EXPECT_EQ(contents(list), (std::vector<TObject*>{o[0], o[3]}));
  auto* empty = New<TnbObjectList>();
  EXPECT_EQ(empty->First(), nullptr);
  Free(empty);
}

TEST_F(BarGroupsTest, MembersReadFromFormDataResolveOrAreSkipped) {
  struct TCase {
    const char* Name;
    const char* Items;
    std::vector<std::string> Members;
    Integer G3Count = 1;
  };
  // G1's members come from the case, G2 is empty and G3 names G1, so G3 holds one member unless G1
  // names it back.
  const TCase cases[] = {
      {"in order", "'B2'\n'B1'", {"B2", "B1"}},
      {"a missing name is skipped", "'B1'\n'Yok'\n'B2'", {"B1", "B2"}},
      {"the group itself is skipped", "'G1'\n'B1'", {"B1"}},
      {"a component that is no item is skipped", "'M'\n'B1'", {"B1"}},
      {"a nested group", "'G2'", {"G2"}},
      // Two groups naming each other: the first read takes the other, the
      // second then skips it.
      {"groups naming each other", "'G3'\n'B2'", {"G3", "B2"}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string text = std::string(
                                 "object F: TForm\n"
                                 "  object M: TnbBarManager\n"
                                 "    object B1: TnbBarButton\n      Category = 0\n    end\n"
                                 "    object B2: TnbBarLargeButton\n      Category = 0\n    end\n"
                                 "    object G1: TnbBarGroup\n      Items = (\n") +
                             c.Items +
                             ")\n    end\n"
                             "    object G2: TnbBarGroup\n    end\n"
                             "    object G3: TnbBarGroup\n      Items = (\n'G1')\n    end\n"
                             "  end\nend\n";
    TForm* form = ReadForm(RawByteString(text));
    Finally freeForm([&] { Free(form); });
    auto* group = static_cast<TnbBarGroup*>(form->FindComponent(u"G1"));
    std::vector<std::string> names;
    for (Integer i = 0; i < group->Count(); ++i) names.push_back(Narrow(group->Items(i)->Name()));
    EXPECT_EQ(names, c.Members);
    EXPECT_EQ(static_cast<TnbBarGroup*>(form->FindComponent(u"G3"))->Count(), c.G3Count);
  }
}

TEST_F(BarGroupsTest, ItemsOfEveryKindStreamWithTheManagerAndComeBackEqual) {
  const RawByteString text(
      "object F: TForm\n"
      "  object M: TnbBarManager\n"
      "    Categories.Strings = (\n      'Dosya'\n      'Yardım')\n"
      "    object B: TnbBarButton\n"
      "      Caption = 'Seri Port Seç..'\n      Category = 0\n      Hint = 'Seri Port Seç..'\n"
      "      Visible = ivAlways\n      ButtonStyle = bsChecked\n      GroupIndex = 2\n      Down = True\n"
      "      ImageIndex = 3\n      PaintStyle = psCaptionGlyph\n      ShortCut = 16467\n"
      "      UnclickAfterDoing = False\n    end\n"
      "    object L: TnbBarLargeButton\n"
      "      Align = iaRight\n      Category = 1\n      Description = 'büyük'\n      Visible = ivInCustomizing\n"
      "      LargeImageIndex = 6\n      GlyphLayout = glLeft\n      Height = 40\n      HotImageIndex = 2\n"
      "      Width = 50\n      SyncImageIndex = False\n      ImageIndex = 1\n    end\n"
      "    object T: TnbBarLabel\n      Caption = 'Etiket'\n      Category = 0\n      Visible = ivAlways\n    end\n"
      "    object S: TnbBarSeparator\n      Category = 0\n      Visible = ivNever\n      ShowCaption = False\n"
      "    end\n"
      "    object A: TnbBarApplicationMenuButtonItem\n      Category = 0\n      KeyTip = 'F'\n"
      "      MergeKind = mkNone\n      MergeOrder = 4\n      Visible = ivAlways\n    end\n"
      "    object Y: TnbBarSubItem\n      Caption = '&Yardım'\n      Category = 1\n      Visible = ivAlways\n"
      "      BarSize = 12\n      Detachable = True\n      ImageIndex = 0\n      AllowCustomizing = False\n    end\n"
      "    object G: TnbBarGroup\n      Enabled = False\n      Items = (\n        'B'\n        'Y')\n    end\n"
      "    object H: TnbBarGroup\n      Items = (\n        'G'\n        'T')\n    end\n"
      "  end\n"
      "end\n");
  TForm* form = ReadForm(text);
  Finally freeForm([&] { Free(form); });
  // The text written from the first form is read again and written again; equal texts show that
  // every property read comes back.
  const RawByteString written = WriteText(form);
  TForm* again = ReadForm(written);
  Finally freeAgain([&] { Free(again); });
  EXPECT_EQ(WriteText(again), written);
  auto* b = static_cast<TnbBarButton*>(again->FindComponent(u"B"));
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(b->GroupIndex(), 2);
  EXPECT_EQ(b->Hint(), u"Seri Port Seç..");
  EXPECT_FALSE(b->UnclickAfterDoing());
  auto* l = static_cast<TnbBarLargeButton*>(again->FindComponent(u"L"));
  EXPECT_EQ(l->ImageIndex(), 1);
  EXPECT_EQ(l->LargeImageIndex(), 6);
  EXPECT_EQ(l->Visible(), ivInCustomizing);
  EXPECT_EQ(l->Align(), iaRight);
  auto* y = static_cast<TnbBarSubItem*>(again->FindComponent(u"Y"));
  EXPECT_EQ(y->BarSize(), 12);
  EXPECT_FALSE(y->AllowCustomizing());
  auto* h = static_cast<TnbBarGroup*>(again->FindComponent(u"H"));
  ASSERT_EQ(h->Count(), 2);
  EXPECT_EQ(h->Items(0)->Name(), u"G");
  auto* m = ManagerOf(again);
  // Six items: B, L, T, S, A and Y; the groups G and H are counted separately.
  EXPECT_EQ(m->ItemCount(), 6);
  EXPECT_EQ(m->GroupCount(), 2);
}

}  // namespace

namespace {

TEST_F(BarGroupsTest, DamagedGroupAndLargeButtonDataAreFormReadingErrors) {
  struct TCase {
    const char* Name;
    const char* Object;
  };
  const TCase cases[] = {
      {"members that are numbers", "    object G: TnbBarGroup\n      Items = (\n        1\n        2)\n    end\n"},
      {"members not a list", "    object G: TnbBarGroup\n      Items = 'B'\n    end\n"},
      {"a visibility out of range", "    object G: TnbBarGroup\n      Visible = 7\n    end\n"},
      {"a large image index as text",
       "    object L: TnbBarLargeButton\n      Category = 0\n      LargeImageIndex = 'x'\n    end\n"},
      {"a synchronization that is no Boolean",
       "    object L: TnbBarLargeButton\n      Category = 0\n      SyncImageIndex = 5\n    end\n"},
      {"an image index list",
       "    object L: TnbBarLargeButton\n      Category = 0\n      ImageIndex = (\n 1)\n    end\n"},
      {"a button style out of range",
       "    object B: TnbBarButton\n      Category = 0\n      ButtonStyle = 9\n    end\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case puts one damaged object inside a manager; reading must raise EFilerError, and an
    // unchanged manager count shows the half-read manager did not stay alive.
    const Integer managers = nbBarManagerCount();
    const std::string text = std::string("object F: TForm\n  object M: TnbBarManager\n") + c.Object + "  end\nend\n";
    // Free runs only if ReadForm returns, which a passing case never does.
    EXPECT_THROW(Free(ReadForm(RawByteString(text))), EFilerError);
    EXPECT_EQ(nbBarManagerCount(), managers);
  }
}

}  // namespace
