// The bar items: defaults of every kind, the caption-to-hint rule, button
// groups, the click protocol, the refusals, the large button's images,
// the action link, the styles holder and what freeing an item takes away.
#include <gtest/gtest.h>

#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlStyles.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "tests/lib/bars/items/ItemsFixture.h"

namespace {

using itemstest::AsLink;
using itemstest::ItemsFixture;
using itemstest::Log;
using itemstest::Narrow;

// TItemRecorder derives from TObject so its methods can be bound as event handlers. Each handler
// appends one line to the shared fixture log, and the tests compare the order of those lines with
// what they expect.
class TItemRecorder : public TObject {
  CL_CLASS(TItemRecorder, TObject)
 public:
  std::vector<std::string> Seen;
  // Holds the ClickItemLink value the item reports while its OnClick runs. Tests read it after the
  // click to see which link was current during the handler.
  TnbBarItemLink* LinkDuringClick{};
  // When set, Click throws after writing its log line. The log then shows that the handler ran
  // before it failed.
  Boolean Raise{};
  // Bound to the manager's OnClickItem. Its "OnClickItem <name>" line shows where the manager
  // event falls relative to the item's own OnClick.
  void ClickItem(TnbBarManager*, TnbBarItem* AItem) { Log().push_back("OnClickItem " + Narrow(AItem->Name())); }
  void Click(TObject* Sender) {
    // Sender is cast without a check because the tests bind this handler only to an item's
    // OnClick.
    auto* item = static_cast<TnbBarItem*>(Sender);
    LinkDuringClick = item->ClickItemLink();
    Log().push_back("OnClick " + Narrow(item->Name()));
    // The message "bozuk" reappears in the application handler's line, which proves the same
    // exception reached Application.
    if (Raise) throw EConvertError(u"bozuk");
  }
  // Bound to Application's OnException. A log line from here shows that an exception was handed to
  // the application and not propagated to the caller.
  void Failed(TObject*, const Exception& E) { Log().push_back("application handler " + Narrow(E.Message())); }
  void Execute(TObject*) { Log().push_back("action executed"); }
  void StyleChange(TObject*, TnbBarItemStyleChangeKind AKind) {
    // Logs the change kind's enum name through RTTI, for example "sckStructure", so kinds are
    // compared as text.
    Log().push_back(Narrow(GetEnumName(TypeInfo<TnbBarItemStyleChangeKind>(), Integer(AKind))));
  }
};

}  // namespace

// Pairs with the CL_CLASS declaration above and registers the class with the class runtime.
CL_IMPLEMENT_CLASS(TItemRecorder)

namespace {

// Form, Manager, NewItem, Link, CreateFrom, New and Free used below come from this fixture. Each
// fake link made by Link writes its notifications to Log.
class BarItemsTest : public ItemsFixture {};

// --- Defaults -----------------------------------------------------------------

TEST_F(BarItemsTest, EachKindStartsWithItsDefaults) {
  // Only the values that differ between kinds are listed per case; every other default is checked
  // the same way for all kinds.
  struct TCase {
    TnbBarItemClass Class;
    const char16_t* NewCaption;
    Boolean ShowCaption, CanClick, CanChangePaintStyle;
  };
  // For example, only the large button and the sub-item show their caption by default, and only
  // the sub-item refuses clicks.
  const TCase cases[] = {
      {ClassOf<TnbBarItem>(), u"New Item", false, true, false},
      {ClassOf<TnbBarButton>(), u"New Button", false, true, true},
      {ClassOf<TnbBarLargeButton>(), u"New Button", true, true, true},
      {ClassOf<TnbBarLabel>(), u"New Item", true, true, false},
      {ClassOf<TnbBarSeparator>(), u"New Separator", true, true, false},
      {ClassOf<TnbBarApplicationMenuButtonItem>(), u"New Item", false, true, false},
      {ClassOf<TnbBarSubItem>(), u"New SubItem", true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Narrow(c.Class->ClassName()));
    // Each kind is built through its metaclass and the virtual Create, owned by Form. The item is
    // expected to attach to the form's Manager and to be appended as the last item.
    TnbBarItem* item = CreateFrom(c.Class, &TnbBarItem::Create, static_cast<TComponent*>(Form));
    EXPECT_EQ(item->BarManager(), Manager);
    EXPECT_EQ(item->Index(), Manager->ItemCount() - 1);
    EXPECT_EQ(item->GetNewItemCaption(), c.NewCaption);
    EXPECT_EQ(item->ShowCaption(), c.ShowCaption);
    EXPECT_EQ(item->CanClick(), c.CanClick);
    EXPECT_EQ(item->CanChangePaintStyle(), c.CanChangePaintStyle);
    EXPECT_TRUE(item->Enabled());
    EXPECT_TRUE(item->CanSelect());
    EXPECT_EQ(item->Category(), -1);
    EXPECT_EQ(item->Visible(), ivAlways);
    EXPECT_EQ(item->ImageIndex(), -1);
    EXPECT_EQ(item->LargeImageIndex(), -1);
    EXPECT_EQ(item->GlyphLayout(), glTop);
    EXPECT_EQ(item->MergeKind(), mkAdd);
    EXPECT_EQ(item->LinkCount(), 0);
    // With zero links, Links(0) answers nullptr instead of failing on the out-of-range index.
    EXPECT_EQ(item->Links(0), nullptr);
    // A new item already has one style slot even though no style is assigned.
    EXPECT_EQ(item->StylesData()->StyleCount(), 1);
    EXPECT_TRUE(item->Glyph()->Empty());
    // Freed each round, so the next kind's "last index" check again refers only to the item just
    // created.
    Free(item);
  }
  // These defaults exist only on the derived kinds, so they are checked outside the shared loop.
  auto* button = NewItem<TnbBarButton>();
  EXPECT_TRUE(button->CloseSubMenuOnClick());
  EXPECT_TRUE(button->DropDownEnabled());
  EXPECT_TRUE(button->UnclickAfterDoing());
  EXPECT_EQ(button->ButtonStyle(), bsDefault);
  auto* large = NewItem<TnbBarLargeButton>();
  EXPECT_TRUE(large->AutoGrayScale());
  EXPECT_TRUE(large->SyncImageIndex());
  EXPECT_EQ(large->HotImageIndex(), -1);
  auto* sub = NewItem<TnbBarSubItem>();
  EXPECT_TRUE(sub->AllowCustomizing());
  EXPECT_EQ(sub->DetachingBar(), -1);
}

TEST_F(BarItemsTest, InvalidValuesAreCorrectedOrIgnored) {
  auto* large = NewItem<TnbBarLargeButton>();
  // 20 is accepted, then -5 is ignored, so the width stays 20. Height below follows the same rule
  // with 30 and -1.
  large->SetWidth(20);
  large->SetWidth(-5);
  EXPECT_EQ(large->Width(), 20);
  large->SetHeight(30);
  large->SetHeight(-1);
  EXPECT_EQ(large->Height(), 30);
  // A negative merge order is clamped to 0 and not ignored: there was no earlier value to keep.
  large->SetMergeOrder(-7);
  EXPECT_EQ(large->MergeOrder(), 0);
  large->SetCategory(5);  // the manager has one category
  EXPECT_EQ(large->Category(), 0);
  auto* sub = NewItem<TnbBarSubItem>();
  sub->SetBarSize(-3);
  EXPECT_EQ(sub->BarSize(), 0);
  // With no bars every index is invalid, including 0. Each value resets the detaching bar to -1.
  for (Integer index : {-2, 0, 3}) {
    sub->SetDetachingBar(index);  // no bars
    EXPECT_EQ(sub->DetachingBar(), -1);
  }
  // Two bars make 0 and 1 valid. 1 is taken, and then 2 resets to -1 instead of keeping the
  // earlier 1.
  Manager->Bars()->Add();
  Manager->Bars()->Add();
  sub->SetDetachingBar(1);
  EXPECT_EQ(sub->DetachingBar(), 1);
  sub->SetDetachingBar(2);
  EXPECT_EQ(sub->DetachingBar(), -1);
}

// --- Caption and hint ---------------------------------------------------------

TEST_F(BarItemsTest, TheHintFollowsTheCaptionOnlyWhileItIsTheCaptionsText) {
  struct TCase {
    const char* Name;
    bool SubItem;
    const char16_t* OldCaption;
    const char16_t* OldHint;
    const char16_t* NewCaption;
    const char16_t* Hint;
  };
  // The stripped caption drops only the first & and the first "...". For example, "&Save && ...
  // and ..." becomes "Save &&  and ...", leaving the second & and a double space. The hint follows
  // only when it is empty or its short part equals the old stripped caption. Text after | is
  // carried over unchanged.
  const TCase cases[] = {
      {"empty hint, accelerator and three dots dropped", false, u"", u"", u"&Open...", u"Open"},
      {"two dots are no ellipsis", false, u"", u"", u"Seri Port Seç..", u"Seri Port Seç.."},
      {"only the first & and the first ... go", false, u"", u"", u"&Save && ... and ...", u"Save &&  and ..."},
      {"hint equal to the stripped caption follows", false, u"&Open...", u"Open", u"&Close", u"Close"},
      {"the long part is kept", false, u"&Open...", u"Open|Opens a file", u"&Close", u"Close|Opens a file"},
      {"a hint of its own is left alone", false, u"&Open...", u"Dosya aç", u"&Close", u"Dosya aç"},
      {"a sub-item's hint never follows", true, u"", u"", u"&Yardım", u""},
      {"a sub-item's equal hint never follows", true, u"&Yardım", u"Yardım", u"&Sistem", u"Yardım"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The kind matters: for sub-items the hint never follows the caption.
    TnbBarItem* item = c.SubItem ? static_cast<TnbBarItem*>(NewItem<TnbBarSubItem>()) : NewItem<TnbBarButton>();
    // The old caption is set before the old hint, so OldHint overrides anything the first caption
    // made the hint follow to.
    item->SetCaption(c.OldCaption);
    item->SetHint(c.OldHint);
    item->SetCaption(c.NewCaption);
    EXPECT_EQ(item->Caption(), c.NewCaption);
    EXPECT_EQ(item->Hint(), c.Hint);
    // Each case uses a fresh item, so no hint or caption leaks from one case into the next.
    Free(item);
  }
}

TEST_F(BarItemsTest, ChangesReachEveryLinkOnce) {
  auto* button = NewItem<TnbBarButton>();
  // Each fake link logs "<link name> <notification>". Two links check that every link hears each
  // change once.
  Link(button, "a");
  Link(button, "b");
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Told;
  };
  // Cases run in order on the same button. The "unchanged" cases repeat the value set just before
  // and expect no notification at all.
  const TCase cases[] = {
      {"caption", [&] { button->SetCaption(u"Kaydet"); }, {"a lnCaption", "b lnCaption"}},
      {"unchanged caption", [&] { button->SetCaption(u"Kaydet"); }, {}},
      {"enabled", [&] { button->SetEnabled(false); }, {"a lnEnabled", "b lnEnabled"}},
      {"image index", [&] { button->SetImageIndex(3); }, {"a lnGlyph", "b lnGlyph"}},
      {"large image index", [&] { button->SetLargeImageIndex(3); }, {"a lnLargeGlyph", "b lnLargeGlyph"}},
      {"visible", [&] { button->SetVisible(ivNever); }, {"a lnVisibility", "b lnVisibility"}},
      {"unchanged visible", [&] { button->SetVisible(ivNever); }, {}},
      {"drop-down enabled", [&] { button->SetDropDownEnabled(false); }, {"a lnRepaint", "b lnRepaint"}},
      {"selection", [&] { button->SelectionChanged(); }, {"a lnSelection", "b lnSelection"}},
      {"refresh", [&] { button->RefreshControls(); }, {"a lnRefresh", "b lnRefresh"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The log is cleared before each change so that only that change's notifications are compared.
    Log().clear();
    c.Change();
    EXPECT_EQ(Log(), c.Told);
  }
  // The loop left the button ivNever. Switching back to ivAlways must cost exactly one relayout,
  // even though two links are told.
  const Integer relayouts = Manager->RelayoutCount();
  button->SetVisible(ivAlways);
  EXPECT_EQ(Manager->RelayoutCount(), relayouts + 1);  // inside one update of the manager
}

// --- Visibility and enabled -------------------------------------------------

TEST_F(BarItemsTest, VisibilityDependsOnCustomizing) {
  auto* item = NewItem<TnbBarButton>();
  struct TCase {
    TnbBarItemVisible Visible;
    Boolean Shown;
  };
  // At run time without customizing, ivInCustomizing hides the item just like ivNever.
  for (const TCase& c : {TCase{ivNever, false}, TCase{ivInCustomizing, false}, TCase{ivAlways, true}}) {
    item->SetVisible(c.Visible);
    EXPECT_EQ(item->ActuallyVisible(), c.Shown) << int(c.Visible);
  }
  Link(item, "a");
  item->SetVisible(ivNever);
  // Hiding an item does not detach it from the bars that show it.
  EXPECT_EQ(item->LinkCount(), 1);  // an invisible item keeps its links
  // While designing the manager customizes: ivInCustomizing shows, and a
  // disabled item keeps its own value (only run-time customizing enables).
  Manager->SetDesigning(true, false);
  // Same values as above; only ivInCustomizing changes its answer while designing.
  for (const TCase& c : {TCase{ivNever, false}, TCase{ivInCustomizing, true}, TCase{ivAlways, true}}) {
    item->SetVisible(c.Visible);
    EXPECT_EQ(item->ActuallyVisible(), c.Shown) << int(c.Visible);
  }
  item->SetEnabled(false);
  EXPECT_FALSE(item->Enabled());
  // Designing is switched off again so the manager is left at run time.
  Manager->SetDesigning(false, false);
}

// --- Button groups --------------------------------------------------------------

TEST_F(BarItemsTest, ButtonGroupsKeepOneButtonDownUnlessAllUpIsAllowed) {
  auto* b1 = NewItem<TnbBarButton>();
  auto* b2 = NewItem<TnbBarButton>();
  auto* b3 = NewItem<TnbBarButton>();
  auto* plain = NewItem<TnbBarButton>();
  for (TnbBarButton* b : {b1, b2, b3}) {
    // Only checked buttons join a group. All three get the same group index 1.
    b->SetButtonStyle(bsChecked);
    b->SetGroupIndex(1);
  }
  // plain keeps bsDefault, so its group index is refused and stays 0.
  plain->SetGroupIndex(1);
  EXPECT_EQ(plain->GroupIndex(), 0);  // only checkable buttons join a group
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    std::vector<bool> Down;  // b1, b2, b3
  };
  // The steps share state and depend on the one before. The Down vector lists b1, b2 and b3.
  // Without AllowAllUp, the group refuses to leave every button up, so raising or clicking the
  // only down button changes nothing.
  const TStep steps[] = {
      {"first down", [&] { b1->SetDown(true); }, {true, false, false}},
      {"second down raises the first", [&] { b2->SetDown(true); }, {false, true, false}},
      {"the only down button stays down", [&] { b2->SetDown(false); }, {false, true, false}},
      {"a click of the down button keeps it down", [&] { b2->Click(); }, {false, true, false}},
      {"a click of another one moves the group", [&] { b3->Click(); }, {false, false, true}},
      {"AllowAllUp on one reaches the group", [&] { b1->SetAllowAllUp(true); }, {false, false, true}},
      {"now the last one may go up", [&] { b3->SetDown(false); }, {false, false, false}},
      {"a plain button never goes down", [&] { plain->SetDown(true); }, {false, false, false}},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do();
    // The extra parentheses keep the braced vector's commas out of the macro arguments.
    EXPECT_EQ((std::vector<bool>{b1->Down(), b2->Down(), b3->Down()}), s.Down);
  }
  // AllowAllUp was set only on b1, yet every member of group 1 now reports it.
  EXPECT_TRUE(b2->AllowAllUp());
  EXPECT_TRUE(b3->AllowAllUp());
  EXPECT_FALSE(plain->Down());
  b1->SetDown(true);
  // Changing the style of a down button raises it, even though it was just set down.
  b1->SetButtonStyle(bsDropDown);
  EXPECT_FALSE(b1->Down());  // a new style raises the button
}

// --- Click protocol -------------------------------------------------------------

TEST_F(BarItemsTest, AClickCountsTheUseClosesTheMenusThenRunsTheHandlers) {
  TItemRecorder rec;
  auto* button = NewItem<TnbBarButton>();
  button->SetName(u"Ayarlar");
  // Both the manager's OnClickItem and the item's OnClick are bound, so the log shows their
  // relative order.
  Manager->OnClickItem = TnbBarClickItemEvent(&rec, &TItemRecorder::ClickItem);
  button->OnClick = TNotifyEvent(&rec, &TItemRecorder::Click);
  auto* real = Link(button, "real");
  auto* copy = Link(button, "copy");
  // Called with the copy link first and the real link second. Both links are counted, real first,
  // then the menus close, then the manager event runs, and the item's OnClick runs last.
  nbClickItemLink(button, AsLink(copy), AsLink(real), true, true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"count real", "count copy", "close menus", "OnClickItem Ayarlar",
                                             "OnClick Ayarlar"}));
  // During OnClick the item reports the second link (real) as its click link. Once the click is
  // over it reports none.
  EXPECT_EQ(rec.LinkDuringClick, AsLink(real));
  EXPECT_EQ(button->ClickItemLink(), nullptr);

  struct TCase {
    const char* Name;
    Boolean Close, Click;
    std::vector<std::string> Seen;
  };
  // Passing the same link twice counts it only once. With closing off, no counting or closing
  // happens. With clicking off, no handler runs.
  const TCase cases[] = {
      {"one link counted once", true, true, {"count real", "close menus", "OnClickItem Ayarlar", "OnClick Ayarlar"}},
      {"closing only", true, false, {"count real", "close menus"}},
      {"clicking only", false, true, {"OnClickItem Ayarlar", "OnClick Ayarlar"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log().clear();
    nbClickItemLink(button, AsLink(real), AsLink(real), c.Close, c.Click);
    EXPECT_EQ(Log(), c.Seen);
  }
}

// Closing the menus may free the link that was clicked (a copied link of a
// closed menu): the handler then sees no click link rather than a freed one.
TEST_F(BarItemsTest, ALinkFreedByClosingTheMenusIsNotTheClickLink) {
  TItemRecorder rec;
  auto* button = NewItem<TnbBarButton>();
  button->SetName(u"B");
  button->OnClick = TNotifyEvent(&rec, &TItemRecorder::Click);
  auto* kept = Link(button, "kept");
  auto* copy = Link(button, "copy");
  // This hook replaces menu closing. It removes the link named "copy" from its item, just as a
  // copied link would go away with its closed menu.
  nbBarItemLinkHooks().CloseMenus = [](TnbBarItemLink* ALink) {
    Log().push_back("close menus");
    if (itemstest::AsFake(ALink)->Name == "copy") itemstest::AsFake(ALink)->Item->RemoveLink(ALink);
  };
  struct TCase {
    const char* Name;
    itemstest::TFakeLink* Clicked;
    TnbBarItemLink* Seen;
  };
  const TCase cases[] = {
      {"the link stays", kept, AsLink(kept)},
      {"the link goes with its menu", copy, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // LinkDuringClick is preset to the value the case does not expect, so the check can only pass
    // if the click overwrote it.
    rec.LinkDuringClick = AsLink(kept) == c.Seen ? nullptr : AsLink(kept);
    nbClickItemLink(button, AsLink(c.Clicked), AsLink(c.Clicked), true, true);
    EXPECT_EQ(rec.LinkDuringClick, c.Seen);
    // After each click, whether or not the link survived, the item reports no click link.
    EXPECT_EQ(button->ClickItemLink(), nullptr);
  }
}

TEST_F(BarItemsTest, ClicksOfDisabledItemsAndSubItems) {
  TItemRecorder rec;
  Manager->OnClickItem = TnbBarClickItemEvent(&rec, &TItemRecorder::ClickItem);
  auto* button = NewItem<TnbBarButton>();
  button->SetName(u"B");
  button->OnClick = TNotifyEvent(&rec, &TItemRecorder::Click);
  auto* sub = NewItem<TnbBarSubItem>();
  sub->SetName(u"S");
  sub->OnClick = TNotifyEvent(&rec, &TItemRecorder::Click);
  struct TCase {
    const char* Name;
    std::function<void()> Do;
    std::vector<std::string> Seen;
  };
  // Cases run in order, and the disabled state from the third case carries into the fourth. Click
  // respects the sub-item's CanClick of false, while DirectClick does not. A disabled button fires
  // nothing on any path, even with null links.
  const TCase cases[] = {
      {"Click of a sub-item does nothing", [&] { sub->Click(); }, {}},
      {"DirectClick of a sub-item clicks", [&] { sub->DirectClick(); }, {"OnClickItem S", "OnClick S"}},
      {"a disabled button fires nothing", [&] { button->SetEnabled(false); button->DirectClick(); }, {}},
      {"nor by its link", [&] { nbClickItemLink(button, nullptr, nullptr, false, true); }, {}},
      {"enabled again it clicks", [&] { button->SetEnabled(true); button->Click(); }, {"OnClickItem B", "OnClick B"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log().clear();
    c.Do();
    EXPECT_EQ(Log(), c.Seen);
  }
}

TEST_F(BarItemsTest, AnExceptionOfTheHandlerGoesToTheApplicationOnce) {
  TItemRecorder rec;
  rec.Raise = true;
  // The Finally object below clears the handler at scope exit, so later tests do not see this
  // recorder.
  Application->SetOnException(TExceptionEvent(&rec, &TItemRecorder::Failed));
  Finally restore([] { Application->SetOnException(TExceptionEvent()); });
  auto* button = NewItem<TnbBarButton>();
  button->SetName(u"B");
  button->OnClick = TNotifyEvent(&rec, &TItemRecorder::Click);
  auto* link = Link(button, "l");
  // The exception from OnClick does not escape nbClickItemLink. No OnClickItem line is expected
  // because the manager event is not bound in this test.
  EXPECT_NO_THROW(nbClickItemLink(button, AsLink(link), AsLink(link), true, true));
  EXPECT_EQ(Log(), (std::vector<std::string>{"count l", "close menus", "OnClick B", "application handler bozuk"}));
  // The click link is cleared even though the handler threw.
  EXPECT_EQ(button->ClickItemLink(), nullptr);
  // The counting may fail: the command still runs.
  nbBarItemLinkHooks().CountUse = [](TnbBarItemLink*) { throw EConvertError(u"sayaç"); };
  rec.Raise = false;
  Log().clear();
  nbClickItemLink(button, AsLink(link), AsLink(link), true, true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"close menus", "OnClick B"}));
}

TEST_F(BarItemsTest, ShortCutsRunTheItemOrItsOwnLinks) {
  TItemRecorder rec;
  auto* button = NewItem<TnbBarButton>();
  button->SetName(u"B");
  button->OnClick = TNotifyEvent(&rec, &TItemRecorder::Click);
  button->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  // Shortcut 0 never matches. A different key with the same shift state is also refused.
  EXPECT_FALSE(button->HandleShortCut(0));
  EXPECT_FALSE(button->HandleShortCut(ShortCut('X', TShiftState{ssCtrl})));
  // A match clicks the item and returns true. Once the item is disabled, the same shortcut returns
  // false and clicks nothing.
  EXPECT_TRUE(button->HandleShortCut(ShortCut('S', TShiftState{ssCtrl})));
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnClick B"}));
  button->SetEnabled(false);
  EXPECT_FALSE(button->HandleShortCut(ShortCut('S', TShiftState{ssCtrl})));
}

// --- Action link ----------------------------------------------------------------

TEST_F(BarItemsTest, AnActionGivesItsStateAndRunsThroughTheLink) {
  TItemRecorder rec;
  auto* action = New<TAction>(static_cast<TComponent*>(Form));
  action->SetCaption(u"&Kaydet...");
  action->SetHint(u"Kaydeder");
  action->SetShortCut(ShortCut('K', TShiftState{ssCtrl}));
  action->SetOnExecute(TNotifyEvent(&rec, &TItemRecorder::Execute));
  auto* button = NewItem<TnbBarButton>();
  // Assigning the action copies its caption, hint and shortcut at once. Because the caption now
  // comes from the action, it is not stored with the item.
  button->SetAction(action);
  EXPECT_EQ(button->Caption(), u"&Kaydet...");
  EXPECT_EQ(button->Hint(), u"Kaydeder");
  EXPECT_EQ(button->ShortCut(), action->ShortCut());
  EXPECT_FALSE(button->IsCaptionStored());
  // OnClick is the action's own handler: the click executes the action.
  button->Click();
  EXPECT_EQ(Log(), (std::vector<std::string>{"action executed"}));
  // While the button is designing, Click runs nothing, so the log keeps its single entry.
  button->SetDesigning(true);  // while designing nothing runs
  button->Click();
  button->SetDesigning(false);
  EXPECT_EQ(Log(), (std::vector<std::string>{"action executed"}));
  // Later changes to the action keep reaching the linked button: its caption, and its enabled
  // state below.
  action->SetCaption(u"Farklı kaydet");
  EXPECT_EQ(button->Caption(), u"Farklı kaydet");
  action->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  // Freeing the action clears the button's reference. The caption becomes the item's own again, so
  // it is stored once more.
  Free(action);
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_TRUE(button->IsCaptionStored());
}

TEST_F(BarItemsTest, AssigningCopiesTheItemAndGivesAnActionItsState) {
  auto* source = NewItem<TnbBarButton>();
  source->SetCaption(u"&Aç");
  source->SetHint(u"Açar|Dosyayı açar");
  source->SetImageIndex(4);
  source->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
  source->SetButtonStyle(bsChecked);
  source->SetDown(true);
  source->SetVisible(ivNever);
  auto* copy = NewItem<TnbBarButton>();
  // The copy gets caption, hint with its long part, image, shortcut and visibility.
  copy->Assign(source);
  EXPECT_EQ(copy->Caption(), u"&Aç");
  EXPECT_EQ(copy->Hint(), u"Açar|Dosyayı açar");
  EXPECT_EQ(copy->ImageIndex(), 4);
  EXPECT_EQ(copy->ShortCut(), source->ShortCut());
  EXPECT_EQ(copy->Visible(), ivNever);
  auto* action = New<TAction>(static_cast<TComponent*>(Form));
  // The reverse direction, item to action: bsChecked with Down gives Checked, and ivNever gives
  // Visible false.
  action->Assign(source);
  EXPECT_EQ(action->Caption(), u"&Aç");
  EXPECT_TRUE(action->Checked());
  EXPECT_FALSE(action->Visible());
  EXPECT_EQ(action->ImageIndex(), 4);
}

// --- Refusals -------------------------------------------------------------------

TEST_F(BarItemsTest, PlacementsThatWouldBreakMenusAreRefused) {
  // Refusals are compared by their exact message text.
  const String recursive = u"You cannot create recursive menus";
  const String separator = u"A separator item cannot be placed on the specified toolbar";
  auto* sub = NewItem<TnbBarSubItem>();
  auto* other = NewItem<TnbBarSubItem>();
  auto* sep = NewItem<TnbBarSeparator>();
  auto* button = NewItem<TnbBarButton>();
  // A fake collection answers that it reaches the sub-item.
  static TnbBarItem* reached;
  reached = sub;
  // Every links collection consulted through this hook claims to reach only the item in reached.
  nbBarItemLinkHooks().LinksReference = [](TnbBarItemLinks*, TnbBarItem* AItem) { return AItem == reached; };
  struct TCase {
    const char* Name;
    std::function<Boolean(String&)> Ask;
    Boolean Allowed;
    String Text;
  };
  // text starts as "eski" in each case. An allowed answer must clear it to empty, and a refusal
  // must replace it with the message.
  const TCase cases[] = {
      {"separator in a menu", [&](String& t) { return sep->CanBePlacedOn(true, nullptr, t); }, true, u""},
      {"separator on a toolbar", [&](String& t) { return sep->CanBePlacedOn(false, nullptr, t); }, false, separator},
      {"button on a toolbar", [&](String& t) { return button->CanBePlacedOn(false, nullptr, t); }, true, u""},
      {"sub-item in itself", [&](String& t) { return sub->CanContainItem(sub, t); }, false, recursive},
      {"separator in a sub-item", [&](String& t) { return sub->CanContainItem(sep, t); }, true, u""},
      {"button in a sub-item", [&](String& t) { return sub->CanContainItem(button, t); }, true, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    String text = u"eski";
    EXPECT_EQ(c.Ask(text), c.Allowed);
    EXPECT_EQ(text, c.Text);
  }
  // A sub-item whose links reach the candidate (no collection here without
  // the links' unit: the hook answers for one).
  nbBarItemLinkHooks().CreateOwnedLinks = [](TnbBarManager*, TComponent*) {
    return reinterpret_cast<TnbBarItemLinks*>(&reached);
  };
  auto* holder = NewItem<TnbBarSubItem>();
  auto* menu = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
  nbBarItemLinkHooks().CreateOwnedLinks = nullptr;
  String text = u"eski";
  // reached is still sub, so holder's links do not reach other. Containing holder is therefore
  // allowed.
  EXPECT_TRUE(other->CanContainItem(holder, text));
  EXPECT_EQ(text, u"");
  // Now holder's links reach other, so putting holder inside other would make other contain
  // itself.
  reached = other;
  EXPECT_FALSE(other->CanContainItem(holder, text));
  EXPECT_EQ(text, recursive);
  // A drop-down menu whose links reach the button.
  auto* first = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
  // This is accepted while reached is other, which is not the button.
  button->SetDropDownMenu(first);
  reached = button;
  try {
    // menu's fake links now reach the button. Setting it throws an EnbException with the recursive
    // message, and the earlier drop-down menu stays in place.
    button->SetDropDownMenu(menu);
    ADD_FAILURE() << "no refusal";
  } catch (const EnbException& e) {
    EXPECT_EQ(e.Message(), recursive);
  }
  EXPECT_EQ(button->DropDownMenu(), first);
  Free(menu);
  Free(holder);
}

TEST_F(BarItemsTest, FreeingAPopupMenuClearsTheDropDownMenu) {
  auto* button = NewItem<TnbBarButton>();
  auto* large = NewItem<TnbBarLargeButton>();
  auto* menu = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
  // One menu serves two items of different kinds. Freeing it must clear both references, not only
  // the last one set.
  button->SetDropDownMenu(menu);
  large->SetDropDownMenu(menu);
  Free(menu);
  EXPECT_EQ(button->DropDownMenu(), nullptr);
  EXPECT_EQ(large->DropDownMenu(), nullptr);
  // Without a drop-down menu the button answers no item links.
  EXPECT_EQ(button->GetItemLinks(), nullptr);
}

// --- Freeing --------------------------------------------------------------------

TEST_F(BarItemsTest, FreeingAnItemFreesEveryLinkLastFirst) {
  struct TCase {
    const char* Name;
    Boolean OnToolbar;
    Integer Relayouts;
  };
  // Only the relayout count differs between cases: a link on a toolbar costs one relayout when its
  // item is freed, and links in menus alone cost none.
  for (const TCase& c : {TCase{"in menus only", false, 0}, TCase{"on a toolbar", true, 1}}) {
    SCOPED_TRACE(c.Name);
    auto* item = NewItem<TnbBarButton>();
    Link(item, "a");
    // Only the middle link is on a toolbar, yet links are still freed last-first: c, b, a.
    Link(item, "b")->OnToolbar = c.OnToolbar;
    Link(item, "c");
    Log().clear();
    const Integer relayouts = Manager->RelayoutCount();
    const Integer items = Manager->ItemCount();
    Free(item);
    EXPECT_EQ(Log(), (std::vector<std::string>{"free c", "free b", "free a"}));
    EXPECT_EQ(Manager->RelayoutCount(), relayouts + c.Relayouts);
    EXPECT_EQ(Manager->ItemCount(), items - 1);
  }
}

TEST_F(BarItemsTest, LinksAnswerForTheItem) {
  auto* item = NewItem<TnbBarButton>();
  auto* a = Link(item, "a");
  auto* b = Link(item, "b");
  // Until some link is Active, the item has no current link and is not visible for the user.
  EXPECT_EQ(item->CurItemLink(), nullptr);
  EXPECT_FALSE(item->VisibleForUser());
  b->Active = true;
  b->VisibleForUser = true;
  // With b active and visible for the user, the item's answers come from b.
  EXPECT_EQ(item->CurItemLink(), AsLink(b));
  EXPECT_TRUE(item->VisibleForUser());
  EXPECT_TRUE(item->IsCompoundSelectable());
  // Removing b leaves a as the only link, and the item is no longer compound-selectable.
  item->RemoveLink(AsLink(b));
  EXPECT_EQ(item->LinkCount(), 1);
  EXPECT_EQ(item->Links(0), AsLink(a));
  EXPECT_FALSE(item->IsCompoundSelectable());
}

// --- Large buttons --------------------------------------------------------------

TEST_F(BarItemsTest, LargeButtonsSynchronizeTheirImageIndexes) {
  auto* large = NewItem<TnbBarLargeButton>();
  large->SetLargeImageIndex(7);
  // While synchronized, setting the large index copies it to the small one: 7 to 7.
  EXPECT_EQ(large->ImageIndex(), 7);  // synchronized
  // The small index becomes 2 and synchronization ends, leaving the large index at 7.
  large->SetImageIndex(2);            // at run time this ends the synchronization
  EXPECT_FALSE(large->SyncImageIndex());
  EXPECT_EQ(large->LargeImageIndex(), 7);
  // Turning synchronization back on copies the large index over the small one, so 2 becomes 7.
  large->SetSyncImageIndex(true);
  EXPECT_EQ(large->ImageIndex(), 7);
  EXPECT_TRUE(large->HasImageIndex());
  EXPECT_FALSE(large->HasHotImage());
  // Index 0 counts as a hot image; only -1 means none.
  large->SetHotImageIndex(0);
  EXPECT_TRUE(large->HasHotImage());
}

TEST_F(BarItemsTest, LargeButtonsReadFromFormDataKeepTheirImages) {
  struct TCase {
    const char* Name;
    const char* Body;
    Integer ImageIndex, LargeImageIndex;
    Boolean Sync;
  };
  // When data gives only one index and synchronization is on, the other index follows it. Explicit
  // SyncImageIndex False keeps the large index at -1. Two different indexes read as
  // synchronization off, whichever is written first.
  const TCase cases[] = {
      {"old form data with ImageIndex only", "      ImageIndex = 5\n", 5, 5, true},
      {"synchronization off", "      SyncImageIndex = False\n      ImageIndex = 5\n", 5, -1, false},
      {"large index only", "      LargeImageIndex = 7\n", 7, 7, true},
      {"both equal", "      ImageIndex = 3\n      LargeImageIndex = 3\n", 3, 3, true},
      {"both different", "      LargeImageIndex = 4\n      ImageIndex = 3\n", 3, 4, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A minimal form text with the case's lines placed inside the large button's object, at the
    // indentation the reader expects.
    const std::string text = std::string("object F: TForm\n  object M: TnbBarManager\n    object L: TnbBarLargeButton\n"
                                         "      Category = 0\n      Visible = ivAlways\n") +
                             c.Body + "    end\n  end\nend\n";
    TForm* form = ReadForm(RawByteString(text));
    // Finally frees the form even when the ASSERT below returns early from the loop body.
    Finally freeForm([&] { Free(form); });
    auto* large = static_cast<TnbBarLargeButton*>(form->FindComponent(u"L"));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->ImageIndex(), c.ImageIndex);
    EXPECT_EQ(large->LargeImageIndex(), c.LargeImageIndex);
    EXPECT_EQ(large->SyncImageIndex(), c.Sync);
    // Written and read again, it comes back the same.
    TForm* again = ReadForm(WriteText(form));
    Finally freeAgain([&] { Free(again); });
    auto* back = static_cast<TnbBarLargeButton*>(again->FindComponent(u"L"));
    EXPECT_EQ(back->ImageIndex(), c.ImageIndex);
    EXPECT_EQ(back->LargeImageIndex(), c.LargeImageIndex);
    EXPECT_EQ(back->SyncImageIndex(), c.Sync);
  }
}

// --- Styles ---------------------------------------------------------------------

TEST_F(BarItemsTest, AStyleChangeIsToldAsDrawingOrStructure) {
  TItemRecorder rec;
  auto* item = NewItem<TnbBarButton>();
  Link(item, "a");
  auto* style = New<TvlStyle>(static_cast<TComponent*>(Form));
  // The item links to the style, so the style's changes reach the item's link "a".
  item->SetStyle(style);
  EXPECT_EQ(item->Style(), style);
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Told;
  };
  // Cases run in order on one style. Colour changes give lnStyleValues followed by lnRepaint.
  // Repeating the same colour gives nothing. A font change needs lnRecreate. Freeing the style
  // also gives lnRecreate.
  const TCase cases[] = {
      {"a colour", [&] { style->SetColor(clRed); }, {"a lnStyleValues", "a lnRepaint"}},
      {"the same colour again", [&] { style->SetColor(clRed); }, {}},
      {"a text colour", [&] { style->SetTextColor(clBlue); }, {"a lnStyleValues", "a lnRepaint"}},
      {"a font", [&] { style->Font()->SetSize(14); }, {"a lnRecreate"}},
      {"the style's removal", [&] { Free(style); }, {"a lnRecreate"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log().clear();
    c.Change();
    EXPECT_EQ(Log(), c.Told);
  }
  // The freed style was detached from the item, and slot 0 falls back to clNone.
  EXPECT_EQ(item->Style(), nullptr);
  EXPECT_EQ(item->StylesData()->GetColor(0), clNone);
}

TEST_F(BarItemsTest, AStylesLockTellsTheStrongestChangeOnce) {
  TItemRecorder rec;
  auto* style = New<TvlStyle>(static_cast<TComponent*>(Form));
  // No owner and two style slots. Finally frees the holder at scope exit.
  auto* holder = New<TnbBarItemStylesData>(static_cast<TPersistent*>(nullptr), 2);
  Finally freeHolder([&] { Free(holder); });
  holder->OnChange = TnbBarItemStyleChangeEvent(&rec, &TItemRecorder::StyleChange);
  holder->SetStyles(0, style);
  holder->SetStyles(1, style);
  // The same style in two slots registers only one listener.
  EXPECT_EQ(style->ListenerCount(), 1);
  // Between BeginChange and EndChange nothing is reported. EndChange then reports once, with the
  // strongest kind. A colour alone would be a drawing change, but the font change raises it to
  // sckStructure.
  holder->BeginChange();
  style->SetColor(clRed);
  style->Font()->SetSize(20);
  EXPECT_EQ(Log(), std::vector<std::string>{});
  holder->EndChange();
  EXPECT_EQ(Log(), (std::vector<std::string>{"sckStructure"}));
  // Slot 1 reads its colour from the style, which is now red.
  EXPECT_EQ(holder->GetColor(1), clRed);
  holder->SetStyles(0, nullptr);
  // The listener is removed only when the last slot using the style lets it go.
  EXPECT_EQ(style->ListenerCount(), 1);  // slot 1 still uses it
  holder->SetStyles(1, nullptr);
  EXPECT_EQ(style->ListenerCount(), 0);
}

}  // namespace

namespace {

// --- Customization answers ---------------------------------------------------

TEST_F(BarItemsTest, EachKindOffersItsCustomizationActions) {
  using A = TnbBarCustomizationActions;
  struct TCase {
    TnbBarItemClass Class;
    A RunTime, Designing;
  };
  // The run-time set that every kind below shares.
  const A base{caReset, caDeleteLink, caChangeCaption, caChangeBeginGroup};
  // While designing, every kind offers caDelete. Only the plain button also offers its paint style
  // at run time. Buttons, large buttons and sub-items add the button group while designing.
  const TCase cases[] = {
      {ClassOf<TnbBarItem>(), base, A{caDelete}},
      {ClassOf<TnbBarSeparator>(), base, A{caDelete}},
      {ClassOf<TnbBarButton>(), base + A{caChangeButtonPaintStyle},
       A{caDelete, caChangeButtonPaintStyle, caChangeButtonGroup}},
      {ClassOf<TnbBarLargeButton>(), base, A{caDelete, caChangeButtonGroup}},
      {ClassOf<TnbBarSubItem>(), base, A{caDelete, caChangeButtonGroup}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Narrow(c.Class->ClassName()));
    TnbBarItem* item = CreateFrom(c.Class, &TnbBarItem::Create, static_cast<TComponent*>(Form));
    EXPECT_EQ(item->SupportedCustomizationActions(), c.RunTime);
    // Switching the item alone to designing changes its answer, and the item is freed afterwards.
    item->SetDesigning(true);
    EXPECT_EQ(item->SupportedCustomizationActions(), c.Designing);
    Free(item);
  }
}

TEST_F(BarItemsTest, DeletingAnItemWithLinksDeletesTheLinksFirst) {
  auto* item = NewItem<TnbBarButton>();
  Link(item, "a");
  Link(item, "b");
  // The weak reference shows whether the item itself has been freed.
  TWeakRef<TnbBarItem> weak(item);
  TnbBarComponent* reference = item;
  EXPECT_TRUE(item->CanDeleteSelectable());
  // The first Delete removes only the links, last-first. The item and the caller's reference both
  // stay.
  item->Delete(&reference);
  EXPECT_EQ(Log(), (std::vector<std::string>{"free b", "free a"}));
  EXPECT_EQ(weak.Get(), item);  // the item stays, without links
  EXPECT_EQ(reference, item);
  // With no links left, Delete frees the item and sets the caller's reference to nullptr.
  item->Delete(&reference);
  EXPECT_EQ(weak.Get(), nullptr);
  EXPECT_EQ(reference, nullptr);
}

TEST_F(BarItemsTest, ACustomizationActionGoesToTheOnlyLink) {
  nbBarItemLinkHooks().ApplyLinkCustomizationAction = [](TnbBarItemLink* ALink, TnbBarCustomizationAction A) {
    Log().push_back(itemstest::AsFake(ALink)->Name + " " +
                    Narrow(GetEnumName(TypeInfo<TnbBarCustomizationAction>(), Integer(A))));
  };
  auto* item = NewItem<TnbBarButton>();
  // With no link nothing is applied. With exactly one link the action is passed to it. With two
  // links it goes to neither.
  item->ApplyCustomizationAction(caChangeCaption);  // no link
  Link(item, "a");
  item->ApplyCustomizationAction(caChangeCaption);
  Link(item, "b");
  item->ApplyCustomizationAction(caChangeBeginGroup);  // two links: none of them
  EXPECT_EQ(Log(), (std::vector<std::string>{"a caChangeCaption"}));
}

TEST_F(BarItemsTest, TheNextSelectableObjectIsTheNextOtherItemShown) {
  // Fake links in one row: a1, a2 (of A), b (of B), c (of C).
  auto* a = NewItem<TnbBarButton>();
  auto* b = NewItem<TnbBarButton>();
  auto* c = NewItem<TnbBarButton>();
  // Static so the capture-less hook can walk the row. It is cleared at the end so it keeps no
  // pointers to links that will be freed.
  static std::vector<itemstest::TFakeLink*> row;
  row = {Link(a, "a1"), Link(a, "a2"), Link(b, "b"), Link(c, "c")};
  // The next visible link is simply the next entry in the row, and the last entry has none.
  nbBarItemLinkHooks().NextVisibleLink = [](TnbBarItemLink* ALink) -> TnbBarItemLink* {
    for (size_t i = 0; i + 1 < row.size(); ++i)
      if (AsLink(row[i]) == ALink) return AsLink(row[i + 1]);
    return nullptr;
  };
  nbBarItemLinkHooks().LinkItem = [](TnbBarItemLink* ALink) { return itemstest::AsFake(ALink)->Item; };
  // A's next link a2 belongs to A itself, so it is skipped and B is found. C is last, so it has no
  // next object.
  EXPECT_EQ(a->NextSelectableObject(), b);
  EXPECT_EQ(b->NextSelectableObject(), c);
  EXPECT_EQ(c->NextSelectableObject(), nullptr);
  row.clear();
}

TEST_F(BarItemsTest, ANewCategoryMovesTheItemBesideItsItems) {
  // Adds category 1 beside the manager's first category.
  Manager->Categories()->Add(u"İkinci");
  auto* a = NewItem<TnbBarButton>();
  auto* b = NewItem<TnbBarButton>();
  auto* c = NewItem<TnbBarButton>();
  // b moves to the front so that category 1's items stand together. The result is b, a, c with
  // categories 1, 1, 0.
  b->SetCategory(1);
  a->SetCategory(1);  // goes after b, the last of category 1
  EXPECT_EQ(CategoriesOfItems(Manager), (std::vector<Integer>{1, 1, 0}));
  EXPECT_EQ(Manager->Items(0), b);
  EXPECT_EQ(Manager->Items(1), a);
  // c moves to the front. Then 9 is out of range for three items, so c stays at index 0.
  c->SetIndex(0);
  EXPECT_EQ(Manager->Items(0), c);
  c->SetIndex(9);
  EXPECT_EQ(c->Index(), 0);
}

// --- Sub-item layout storing -----------------------------------------------------

TEST_F(BarItemsTest, NamedSubItemsStoreTheirLinksInTheirOwnSection) {
  TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  // Each sub-item's fake links value is the sub-item itself, so the hooks below can tell which
  // collection they are asked about.
  hooks.CreateOwnedLinks = [](TnbBarManager*, TComponent* AOwner) {
    return reinterpret_cast<TnbBarItemLinks*>(AOwner);
  };
  hooks.SaveLinks = [](TnbBarItemLinks*, TCustomIniFile* AIni, const String& ASection, TnbBarStoringKind) {
    Log().push_back("save " + Narrow(ASection));
    AIni->WriteInteger(ASection, u"ItemLinkCount", 1);
  };
  hooks.LoadLinks = [](TnbBarItemLinks*, TCustomIniFile*, const String& ASection, TnbBarStoringKind) {
    Log().push_back("load " + Narrow(ASection));
  };
  hooks.LoadMostRecentlyUsed = [](TnbBarItemLinks*, TCustomIniFile*, const String& ASection) {
    Log().push_back("recent " + Narrow(ASection));
  };
  // The outer sub-item shows the inner one.
  static TnbBarItem* shown;
  // inner's links show no items. Every other collection shows one item, inner, so outer shows
  // inner.
  hooks.LinksItemCount = [](TnbBarItemLinks* ALinks) { return reinterpret_cast<TnbBarItem*>(ALinks) == shown ? 0 : 1; };
  hooks.LinksItem = [](TnbBarItemLinks*, Integer) { return shown; };
  auto* outer = NewItem<TnbBarSubItem>();
  outer->SetName(u"Dosya");
  auto* inner = NewItem<TnbBarSubItem>();
  inner->SetName(u"Son");
  shown = inner;
  auto* unnamed = NewItem<TnbBarSubItem>();
  // Cleared so items created later get ordinary links.
  hooks.CreateOwnedLinks = nullptr;
  // An empty in-memory ini, freed at scope exit.
  TMemIniFile* ini = New<TMemIniFile>(String());
  Finally freeIni([&] { Free(ini); });
  // An unnamed sub-item has no section of its own: neither saving nor resetting reaches the hooks.
  unnamed->SaveLinksToIni(ini, u"Bar_", skIni);
  unnamed->ResetToSavedState(ini, u"Bar_");
  EXPECT_EQ(Log(), std::vector<std::string>{});
  outer->LoadLinksFromIni(ini, u"Bar_", skIni);  // no "ItemLinkCount" yet: nothing read
  EXPECT_EQ(Log(), std::vector<std::string>{});
  // Saving writes ItemLinkCount into each named section. The save lines are then cleared from the
  // log.
  outer->SaveLinksToIni(ini, u"Bar_", skIni);
  inner->SaveLinksToIni(ini, u"Bar_", skIni);
  Log().clear();
  // Resetting loads the section named from the prefix, "SubItem_" and the name, then its most
  // recent use. It then does the same for inner, which outer's links show.
  outer->ResetToSavedState(ini, u"Bar_");
  EXPECT_EQ(Log(), (std::vector<std::string>{"load Bar_SubItem_Dosya", "recent Bar_SubItem_Dosya",
                                             "load Bar_SubItem_Son", "recent Bar_SubItem_Son"}));
}

}  // namespace
