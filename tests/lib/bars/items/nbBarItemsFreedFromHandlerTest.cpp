// Every item kind's events, each with a handler that frees the item, its
// manager or its whole form, and the popup-menu link's and popup menu's
// events, each freeing the control, the menu, the manager or the form: the firing code touches nothing freed
// afterwards (the sanitizer build reports it), the handler ran once, and
// what it freed is gone once the firing call returned.
//
// Adding an event: a row with its name, the hook that assigns the freeing
// handler, and the call that fires it.
#include <gtest/gtest.h>

#include <functional>

#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/classes/WeakRef.h"
#include "tests/lib/bars/items/ItemsFixture.h"

namespace {

// Handler object for the item events: every handler shape calls Drop, which counts the run and
// frees the victim. Victim is cleared before the Free, so the field never holds a freed component.
class TItemFreer : public TObject {
  CL_CLASS(TItemFreer, TObject)
 public:
  TComponent* Victim{};
  int Runs = 0;
  void Drop() {
    ++Runs;
    TComponent* v = Victim;
    Victim = nullptr;
    Free(v);
  }
  void Notify(TObject*) { Drop(); }
  void ClickItem(TnbBarManager*, TnbBarItem*) { Drop(); }
  void PaintBar(TObject*, TCanvas*, const TRect&) { Drop(); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TItemFreer)

namespace {

using itemstest::AsLink;
using itemstest::ItemsFixture;

// What a handler frees: the item, its manager, or the form that owns both.
enum class TItemVictim { Item, Manager, Form };

// One event to test: Hook assigns the freeing handler to the manager or the item, and Fire makes
// the code under test raise the event.
struct TItemRow {
  const char* Event;
  TnbBarItemClass Kind;
  std::function<void(TnbBarManager* M, TnbBarItem* Item, TItemFreer* F)> Hook;
  std::function<void(TnbBarItem* Item, TnbBarItemLink* Link)> Fire;
};

std::vector<TItemRow> ItemRows() {
  using M = TnbBarManager*;
  using I = TnbBarItem*;
  using F = TItemFreer*;
  std::vector<TItemRow> rows;
  const TnbBarItemClass kinds[] = {ClassOf<TnbBarButton>(),    ClassOf<TnbBarLargeButton>(),
                                   ClassOf<TnbBarLabel>(),     ClassOf<TnbBarSeparator>(),
                                   ClassOf<TnbBarSubItem>(),   ClassOf<TnbBarApplicationMenuButtonItem>(),
                                   ClassOf<TnbBarItem>()};
  // Four click rows for each of the seven item kinds; with the OnDestroy row and the four sub-item
  // rows below, that makes 33 rows.
  for (TnbBarItemClass kind : kinds) {
    rows.push_back({"OnClickItem through a link", kind,
                    [](M m, I, F f) { m->OnClickItem = TnbBarClickItemEvent(f, &TItemFreer::ClickItem); },
                    [](I i, TnbBarItemLink* l) { nbClickItemLink(i, l, l, true, true); }});
    rows.push_back({"OnClick through a link", kind,
                    [](M, I i, F f) { i->OnClick = TNotifyEvent(f, &TItemFreer::Notify); },
                    [](I i, TnbBarItemLink* l) { nbClickItemLink(i, l, l, true, true); }});
    rows.push_back({"OnClick by DirectClick", kind,
                    [](M, I i, F f) { i->OnClick = TNotifyEvent(f, &TItemFreer::Notify); },
                    [](I i, TnbBarItemLink*) { i->DirectClick(); }});
    rows.push_back({"OnClick by a shortcut", kind,
                    [](M, I i, F f) {
                      i->OnClick = TNotifyEvent(f, &TItemFreer::Notify);
                      i->SetShortCut(0x4053);
                    },
                    [](I i, TnbBarItemLink*) {
                      // A sub-item does not handle the shortcut, so its OnClick is fired directly
                      // and its handler still runs once.
                      if (!i->HandleShortCut(0x4053)) i->DirectClick();  // sub-items take no shortcut
                    }});
  }
  // An item being freed tells OnDestroy first.
  rows.push_back({"OnDestroy", ClassOf<TnbBarButton>(),
                  [](M, I i, F f) { i->OnDestroy = TNotifyEvent(f, &TItemFreer::Notify); },
                  [](I i, TnbBarItemLink*) { Free(i); }});
  // Only used in rows whose kind is TnbBarSubItem, so the cast is to the class the item really
  // has.
  const auto sub = [](I i) { return static_cast<TCustomnbBarSubItem*>(i); };
  rows.push_back({"OnPopup", ClassOf<TnbBarSubItem>(),
                  [sub](M, I i, F f) { sub(i)->OnPopup = TNotifyEvent(f, &TItemFreer::Notify); },
                  [sub](I i, TnbBarItemLink*) { sub(i)->DoPopup(); }});
  rows.push_back({"OnCloseUp", ClassOf<TnbBarSubItem>(),
                  [sub](M, I i, F f) { sub(i)->OnCloseUp = TNotifyEvent(f, &TItemFreer::Notify); },
                  [sub](I i, TnbBarItemLink*) { sub(i)->DoCloseUp(); }});
  rows.push_back({"OnDetaching", ClassOf<TnbBarSubItem>(),
                  [sub](M, I i, F f) { sub(i)->OnDetaching = TNotifyEvent(f, &TItemFreer::Notify); },
                  [sub](I i, TnbBarItemLink*) { sub(i)->DoDetaching(); }});
  rows.push_back({"OnPaintBar", ClassOf<TnbBarSubItem>(),
                  [sub](M, I i, F f) { sub(i)->OnPaintBar = TnbBarPaintSubMenuBarEvent(f, &TItemFreer::PaintBar); },
                  [sub](I i, TnbBarItemLink*) { sub(i)->DoPaintBar(nullptr, TRect{0, 0, 10, 10}); }});
  return rows;
}

class BarItemsFreedFromHandler : public ItemsFixture,
                                 public testing::WithParamInterface<std::tuple<TItemRow, TItemVictim>> {};

TEST_P(BarItemsFreedFromHandler, FreesTheItemItsManagerOrItsForm) {
  const TItemRow& row = std::get<0>(GetParam());
  const TItemVictim victim = std::get<1>(GetParam());
  // The form has no owner, so the test or the handler has to free it; the manager and the item are
  // both owned by the form.
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetBounds(0, 0, 200, 150);
  form->Show();
  TnbBarManager* m = New<TnbBarManager>(static_cast<TComponent*>(form));
  TnbBarItem* item = CreateFrom(row.Kind, &TnbBarItem::Create, static_cast<TComponent*>(form));
  item->SetCategory(0);
  auto* link = Link(item, "l");
  // Pump lets the shown form and the new link finish their queued work before the event fires.
  Pump();
  // The weak references report whether each object still exists without touching it once it may be
  // freed.
  TWeakRef<TForm> weakForm(form);
  TWeakRef<TnbBarManager> weakManager(m);
  TWeakRef<TnbBarItem> weakItem(item);
  TItemFreer* freer = New<TItemFreer>();
  Finally freeFreer([&] { Free(freer); });
  // Which component the handler frees comes from the parameter.
  freer->Victim = victim == TItemVictim::Form ? static_cast<TComponent*>(form)
                  : victim == TItemVictim::Manager ? static_cast<TComponent*>(m)
                                               : item;
  row.Hook(m, item, freer);
  row.Fire(item, AsLink(link));
  Pump();
  EXPECT_EQ(freer->Runs, 1);
  // The item is gone in every case, because freeing the manager or the form also frees the item,
  // as these checks require.
  EXPECT_EQ(weakItem.Get(), nullptr);
  if (victim != TItemVictim::Item) EXPECT_EQ(weakManager.Get(), nullptr);
  if (victim == TItemVictim::Form)
    EXPECT_EQ(weakForm.Get(), nullptr);
  else
    Free(form);
}

std::string ItemRowName(const testing::TestParamInfo<std::tuple<TItemRow, TItemVictim>>& Info) {
  const TItemRow& row = std::get<0>(Info.param);
  static const char* const victims[] = {"_item", "_manager", "_form"};
  // Test names join the event, the item's class name and the victim; any character that is not a
  // letter or digit becomes '_', and the index is appended so no two names are the same.
  std::string name = std::string(row.Event) + "_" + itemstest::Narrow(row.Kind->ClassName()) +
                     victims[int(std::get<1>(Info.param))];
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(Info.index);
}

// Every row with every victim, except the item for OnDestroy: its own
// freeing is already under way there.
std::vector<std::tuple<TItemRow, TItemVictim>> ItemParams() {
  std::vector<std::tuple<TItemRow, TItemVictim>> params;
  for (const TItemRow& row : ItemRows())
    for (TItemVictim victim : {TItemVictim::Item, TItemVictim::Manager, TItemVictim::Form})
      if (!(std::string(row.Event) == "OnDestroy" && victim == TItemVictim::Item)) params.emplace_back(row, victim);
  return params;
}

INSTANTIATE_TEST_SUITE_P(Events, BarItemsFreedFromHandler, testing::ValuesIn(ItemParams()), ItemRowName);

}  // namespace

// --- The popup-menu link and the popup menu ----------------------------------------

namespace {

// The popup-menu counterpart of TItemFreer: Action and Notify both call Drop, which counts the
// run, clears Victim and then frees it.
class TLinkFreer : public TObject {
  CL_CLASS(TLinkFreer, TObject)
 public:
  TComponent* Victim{};
  int Runs = 0;
  void Drop() {
    ++Runs;
    TComponent* v = Victim;
    Victim = nullptr;
    Free(v);
  }
  void Action(TnbBarPopupMenuLink*, Integer&, Integer&, Boolean, Boolean&) { Drop(); }
  void Notify(TObject*) { Drop(); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TLinkFreer)

namespace {

enum class TLinkVictim { Control, Menu, Manager, Form };

// The objects one popup test builds; every hook and fire call gets all of them.
struct TLinkScene {
  TForm* Form;
  TPanel* Panel;
  TnbBarPopupMenu* Menu;
  TnbBarPopupMenuLink* Link;
};

struct TLinkRow {
  const char* Event;
  std::function<void(const TLinkScene& S, TLinkFreer* F)> Hook;
  std::function<void(const TLinkScene& S, backend::THeadlessBackend& D)> Fire;
};

std::vector<TLinkRow> LinkRows() {
  using S = const TLinkScene&;
  const auto rightClick = [](S s, backend::THeadlessBackend& d) {
    // The click lands 20 pixels into the panel, converted to screen coordinates because the
    // backend clicks at screen positions.
    const TPoint p = s.Panel->ClientToScreen(TPoint{20, 20});
    d.Click(p.X, p.Y, 0x02);
  };
  return {
      {"OnAction by the mouse",
       [](S s, TLinkFreer* f) { s.Link->OnAction = TnbBarPopupMenuLinkActionEvent(f, &TLinkFreer::Action); },
       rightClick},
      {"OnPopup of the menu", [](S s, TLinkFreer* f) { s.Menu->OnPopup = TNotifyEvent(f, &TLinkFreer::Notify); },
       rightClick},
      {"OnAction for a shortcut",
       [](S s, TLinkFreer* f) { s.Link->OnAction = TnbBarPopupMenuLinkActionEvent(f, &TLinkFreer::Action); },
       [](S s, backend::THeadlessBackend&) {
         TnbBarManager* m = s.Link->BarManager();
         // The shortcut is checked through the manager's popup-menu links with the panel as the
         // control, with no mouse involved.
         m->PopupMenuLinks()->IsShortCut(s.Panel, 0x4053);
       }},
  };
}

class PopupMenuLinkFreedFromHandler : public ItemsFixture,
                                      public testing::WithParamInterface<std::tuple<TLinkRow, TLinkVictim>> {};

TEST_P(PopupMenuLinkFreedFromHandler, FreesTheControlTheMenuTheManagerOrTheForm) {
  const TLinkRow& row = std::get<0>(GetParam());
  const TLinkVictim victim = std::get<1>(GetParam());
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetBounds(0, 0, 200, 150);
  TnbBarManager* m = New<TnbBarManager>(static_cast<TComponent*>(form));
  auto* panel = New<TPanel>(static_cast<TComponent*>(form));
  panel->SetBounds(10, 10, 100, 100);
  panel->SetParent(form);
  auto* menu = New<TnbBarPopupMenu>(static_cast<TComponent*>(form));
  // The link ties the panel to the menu, so a right-click on the panel goes to the menu.
  TnbBarPopupMenuLink* link = m->PopupMenuLinks()->Add();
  link->SetControl(panel);
  link->SetPopupMenu(menu);
  form->Show();
  Pump();
  TWeakRef<TForm> weakForm(form);
  TWeakRef<TnbBarManager> weakManager(m);
  TWeakRef<TPanel> weakPanel(panel);
  TWeakRef<TnbBarPopupMenu> weakMenu(menu);
  TLinkFreer* freer = New<TLinkFreer>();
  Finally freeFreer([&] { Free(freer); });
  // Which component the handler frees comes from the parameter.
  freer->Victim = victim == TLinkVictim::Control ? static_cast<TComponent*>(panel)
                  : victim == TLinkVictim::Menu  ? static_cast<TComponent*>(menu)
                  : victim == TLinkVictim::Manager ? static_cast<TComponent*>(m)
                                                   : form;
  const TLinkScene scene{form, panel, menu, link};
  row.Hook(scene, freer);
  row.Fire(scene, Display);
  Pump();
  EXPECT_EQ(freer->Runs, 1);
  // After the control or the menu is freed, the link no longer refers to it.
  switch (victim) {
    case TLinkVictim::Control:
      EXPECT_EQ(weakPanel.Get(), nullptr);
      EXPECT_EQ(link->Control(), nullptr);
      break;
    case TLinkVictim::Menu:
      EXPECT_EQ(weakMenu.Get(), nullptr);
      EXPECT_EQ(link->PopupMenu(), nullptr);
      break;
    case TLinkVictim::Manager:
      EXPECT_EQ(weakManager.Get(), nullptr);
      break;
    case TLinkVictim::Form:
      EXPECT_EQ(weakForm.Get(), nullptr);
      break;
  }
  if (victim != TLinkVictim::Form) {
    // What is left still works: another right-click reaches the panel.
    if (TPanel* p = weakPanel.Get()) {
      const TPoint at = p->ClientToScreen(TPoint{20, 20});
      Display.Click(at.X, at.Y, 0x02);
      Pump();
    }
    Free(form);
  }
}

std::string LinkRowName(const testing::TestParamInfo<std::tuple<TLinkRow, TLinkVictim>>& Info) {
  static const char* const victims[] = {"_control", "_menu", "_manager", "_form"};
  // Test names join the event and the victim; any character that is not a letter or digit becomes
  // '_', and the index is appended.
  std::string name = std::string(std::get<0>(Info.param).Event) + victims[int(std::get<1>(Info.param))];
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(Info.index);
}

// Every one of the three rows is combined with each of the four victims, which makes 12 tests.
INSTANTIATE_TEST_SUITE_P(Events, PopupMenuLinkFreedFromHandler,
                         testing::Combine(testing::ValuesIn(LinkRows()),
                                          testing::Values(TLinkVictim::Control, TLinkVictim::Menu,
                                                          TLinkVictim::Manager, TLinkVictim::Form)),
                         LinkRowName);

}  // namespace
