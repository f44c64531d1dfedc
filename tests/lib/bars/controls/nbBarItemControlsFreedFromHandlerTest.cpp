// The click of every item control kind, with a handler that frees the
// control, its link, its item, its bar window, the manager or the whole
// form: the click touches nothing freed afterwards (the sanitizer build
// reports it), the handler ran once, and what it freed is gone once the
// click returned.
//
// Adding a control kind: a row of kinds with the item class that shows it;
// adding an event of the controls: a row of events with the call that
// fires it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/classes/WeakRef.h"
#include "tests/lib/bars/controls/ItemControlsFixture.h"

namespace {

enum class TVictim { Control, Link, Item, BarWindow, Manager, Form };
const char* const VictimNames[] = {"control", "link", "item", "bar window", "manager", "form"};

class TControlFreer : public TObject {
  CL_CLASS(TControlFreer, TObject)
 public:
  std::function<void()> Drop;
  int Runs = 0;
  void Notify(TObject*) {
    ++Runs;
    if (Drop) Drop();
    Drop = nullptr;
  }
  void ClickItem(TnbBarManager*, TnbBarItem*) { Notify(nullptr); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TControlFreer)

namespace {

struct TKindRow {
  const char* Kind;
  TClass ItemClass;
  // The control opens a menu: its item's click runs when the menu opens,
  // not on the control's click.
  bool OpensMenu = false;
};

struct TEventRow {
  const char* Event;
  // Assigns the freeing handler.
  std::function<void(TnbBarManager* M, TnbBarItem* I, TControlFreer* F)> Hook;
  // Fires it through the control.
  std::function<void(TnbBarItemControl* C)> Fire;
  // Which kinds fire it: those that click (false) or open a menu (true) on
  // this call; both when unset.
  std::optional<bool> ForMenuOpeners;
};

std::vector<TKindRow> KindRows() {
  return {{"button", TnbBarButton::StaticClass()},
          {"large button", TnbBarLargeButton::StaticClass()},
          {"label", TnbBarLabel::StaticClass()},
          {"sub-item", TnbBarSubItem::StaticClass(), true},
          {"application menu button", TnbBarApplicationMenuButtonItem::StaticClass()}};
}

std::vector<TEventRow> EventRows() {
  using M = TnbBarManager*;
  using I = TnbBarItem*;
  using F = TControlFreer*;
  return {
      {"item OnClick by Click", [](M, I i, F f) { i->OnClick = TNotifyEvent(f, &TControlFreer::Notify); },
       [](TnbBarItemControl* c) { c->Click(true); }, false},
      {"item OnClick by Press", [](M, I i, F f) { i->OnClick = TNotifyEvent(f, &TControlFreer::Notify); },
       [](TnbBarItemControl* c) { c->Press(false); }, std::nullopt},
      {"manager OnClickItem by Click",
       [](M m, I, F f) { m->OnClickItem = TnbBarClickItemEvent(f, &TControlFreer::ClickItem); },
       [](TnbBarItemControl* c) { c->Click(false); }, false},
      {"sub-item OnPopup by Press",
       [](M, I i, F f) { static_cast<TCustomnbBarSubItem*>(i)->OnPopup = TNotifyEvent(f, &TControlFreer::Notify); },
       [](TnbBarItemControl* c) { c->Press(true); }, true},
  };
}

class ItemControlsFreedFromHandlerTest : public managertest::ManagerFixture {};

TEST_F(ItemControlsFreedFromHandlerTest, EveryKindEventAndVictim) {
  for (const TKindRow& kind : KindRows())
    for (const TEventRow& event : EventRows())
      for (Integer v = 0; v <= Integer(TVictim::Form); ++v) {
        if (event.ForMenuOpeners && *event.ForMenuOpeners != kind.OpensMenu) continue;
        const TVictim victim = TVictim(v);
        SCOPED_TRACE(std::string(kind.Kind) + ", " + event.Event + ", frees the " + VictimNames[v]);
        TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
        form->SetBounds(100, 100, 400, 300);
        form->Show();
        TnbBarManager* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
        TnbBar* bar = New<controlstest::TRecBar>(static_cast<TComponent*>(form));
        bar->SetParentComponent(manager);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        TnbBarItem* item = static_cast<TnbBarItem*>(CreateFrom(TClassOf<TComponent>(kind.ItemClass),
                                                                &TComponent::Create, static_cast<TComponent*>(form)));
        item->SetCategory(0);
        item->SetCaption(u"Victim");
        TnbBarItemLink* link = bar->ItemLinks()->Add(item);
        link->CreateControl();
        TnbBarItemControl* control = link->Control();
        ASSERT_NE(control, nullptr);

        TWeakRef<TForm> formRef(form);
        TWeakRef<TnbBarManager> managerRef(manager);
        TWeakRef<TnbBarItem> itemRef(item);
        TvlObjectLinkScope controlRef(control);
        TControlFreer* freer = New<TControlFreer>();
        switch (victim) {
          case TVictim::Control: freer->Drop = [link] { link->DestroyControl(); }; break;
          case TVictim::Link: freer->Drop = [link] { Free(link); }; break;
          case TVictim::Item: freer->Drop = [item] { Free(item); }; break;
          case TVictim::BarWindow: freer->Drop = [bar] { bar->SetVisible(false); Free(bar); }; break;
          case TVictim::Manager: freer->Drop = [manager] { Free(manager); }; break;
          case TVictim::Form: freer->Drop = [form] { Free(form); }; break;
        }
        event.Hook(manager, item, freer);
        event.Fire(control);
        EXPECT_EQ(freer->Runs, 1);
        EXPECT_FALSE(controlRef.Alive());
        if (victim == TVictim::Item || victim == TVictim::Manager || victim == TVictim::Form) EXPECT_FALSE(itemRef);
        if (victim == TVictim::Manager || victim == TVictim::Form) EXPECT_FALSE(managerRef);
        if (victim == TVictim::Form) EXPECT_FALSE(formRef);
        Free(freer);
        if (formRef) Free(form);
      }
}

}  // namespace
