// The events every item control kind fires, with a handler that frees the
// control, its link, its item, its bar window, the manager or the whole
// form: the control touches nothing freed afterwards (the sanitizer build
// reports it), the handler ran once, and what it freed is gone once the
// event returned. Labels and separators fire no click: their handler never
// runs and nothing goes.
//
// Adding a control kind: a row of kinds with the item class that shows it;
// adding an event of the controls: a row of events with the call that
// fires it.
#include <gtest/gtest.h>

#include <functional>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/effects/nbFader.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/controls/ItemControlsFixture.h"

namespace {

enum class TVictim { Control, Link, Item, BarWindow, DropDownMenu, Manager, Form };
const char* const VictimNames[] = {"control", "link", "item", "bar window", "drop-down menu", "manager", "form"};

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
  Boolean InMenu;    // shown in a drop-down menu (else on a toolbar)
  Boolean Clicks;    // fires the item's click
  Boolean DropsDown; // opens a drop-down menu of its own
  // Its menu opens from the item (a sub-item): its item's click runs when
  // the menu opens, not on the control's click.
  Boolean OpensMenu = false;
};

// What an event is given.
struct TEventScene {
  TnbBarManager* Manager;
  TnbBarItem* Item;
  TnbBarItemControl* Control;
  TCustomnbBarControl* Window;
  TnbBarPopupMenu* DropDownMenu;
  TControlFreer* Freer;
};

struct TEventRow {
  const char* Event;
  Boolean DropDown;  // an event of the drop-down (only for kinds that open one)
  std::function<void(TEventScene& S)> Hook;
  std::function<void(TEventScene& S)> Fire;
  // Fires the item's click of a kind that opens a menu (opening it).
  Boolean Opens = false;
  // Only for the kinds that open a menu from the item.
  Boolean MenuOpenersOnly = false;
  Boolean ToolbarOnly = false;  // an event of a toolbar window (not of a menu)
};

std::vector<TKindRow> KindRows() {
  return {{"button", TnbBarButton::StaticClass(), false, true, true},
          {"large button", TnbBarLargeButton::StaticClass(), false, true, true},
          {"button in a drop-down menu", TnbBarButton::StaticClass(), true, true, true},
          {"label", TnbBarLabel::StaticClass(), false, false, false},
          {"separator in a drop-down menu", TnbBarSeparator::StaticClass(), true, false, false},
          {"sub-item", TnbBarSubItem::StaticClass(), false, true, false, true},
          {"application menu button", TnbBarApplicationMenuButtonItem::StaticClass(), false, true, false},
          // The window items fire no click (their own events have their own
          // table: nbBarEditControlsFreedFromHandlerTest.cpp).
          {"edit", TnbBarEdit::StaticClass(), false, false, false},
          {"edit in a drop-down menu", TnbBarEdit::StaticClass(), true, false, false},
          {"combo", TnbBarCombo::StaticClass(), false, false, false}};
}

void HookItemClick(TEventScene& S) { S.Item->OnClick = TNotifyEvent(S.Freer, &TControlFreer::Notify); }
void HookPopup(TEventScene& S) { S.DropDownMenu->OnPopup = TNotifyEvent(S.Freer, &TControlFreer::Notify); }

std::vector<TEventRow> EventRows() {
  return {
      {"item OnClick by a mouse click on the main part", false, &HookItemClick,
       [](TEventScene& S) {
         S.Control->ItemLink()->SetItemRect(TRect{0, 0, 60, 22});
         S.Control->CalcParts();
         S.Control->MouseMove({}, 4, 4);
         S.Control->Click(true);
       }},
      // Pressed as the bar presses it (a toolbar downed first: a sub-item
      // opens its menu there only then).
      {"item OnClick by Press", false, &HookItemClick,
       [](TEventScene& S) {
         S.Window->SetIsDowned(true);
         S.Control->Press(false);
       },
       true},
      {"sub-item OnPopup by Press", false,
       [](TEventScene& S) {
         static_cast<TCustomnbBarSubItem*>(S.Item)->OnPopup = TNotifyEvent(S.Freer, &TControlFreer::Notify);
       },
       [](TEventScene& S) {
         S.Window->SetIsDowned(true);
         S.Control->Press(true);
       },
       true, true},
      {"manager OnClickItem by Click", false,
       [](TEventScene& S) { S.Manager->OnClickItem = TnbBarClickItemEvent(S.Freer, &TControlFreer::ClickItem); },
       [](TEventScene& S) { S.Control->Click(false); }},
      {"drop-down OnPopup by the arrow key", true, &HookPopup,
       [](TEventScene& S) {
         Word key = S.Control->GetPaintType() == ptMenu ? win::VK_RIGHT : win::VK_DOWN;
         S.Control->KeyDown(key, {});
       }},
      {"drop-down OnPopup after the open delay", true, &HookPopup,
       [](TEventScene& S) {
         // A toolbar opens only once pressed: the delay is the menus'.
         S.Window->SetIsDowned(true);
         S.Window->SetSelectedControl(S.Control);
         S.Control->Activate(false, true);
         win::AdvanceManualClock(TnbBarButtonLikeControl::DropDownDelay);
         Application->ProcessMessages();
       }},
      {"item OnClick while the button fades in the skin look", false,
       [](TEventScene& S) {
         HookItemClick(S);
         S.Manager->SetStyle(bmsUseLookAndFeel);
         S.Manager->LookAndFeel()->SetSkinName(u"UserSkin");
         nbFader()->SetState(fasEnabled);
         S.Control->ItemLink()->SetItemRect(TRect{0, 0, 60, 22});
         S.Window->SetSelectedControl(S.Control);
       },
       [](TEventScene& S) {
         S.Control->Click(false);
         nbFader()->Clear();
         nbFader()->SetState(fasDefault);
       },
       false, false, true},
      {"item OnClick by Enter on the toolbar", false, &HookItemClick,
       [](TEventScene& S) {
         auto* bar = static_cast<TnbBarControl*>(S.Window);
         const win::HWND h = bar->Handle();
         bar->BarGetFocus(S.Control);
         win::SendMessageW(h, win::WM_KEYDOWN, win::VK_RETURN, 0);
       },
       true, false, true},
  };
}

class ItemControlsFreedFromHandlerTest : public managertest::ManagerFixture {};

TEST_F(ItemControlsFreedFromHandlerTest, EveryKindEventAndVictim) {
  for (const TKindRow& kind : KindRows())
    for (const TEventRow& event : EventRows())
      for (Integer v = 0; v <= Integer(TVictim::Form); ++v) {
        if (event.DropDown && !kind.DropsDown) continue;
        if (event.MenuOpenersOnly && !kind.OpensMenu) continue;
        if (event.ToolbarOnly && kind.InMenu) continue;
        const TVictim victim = TVictim(v);
        // Only a drop-down's own event runs while its menu opens.
        if (victim == TVictim::DropDownMenu && !event.DropDown) continue;
        SCOPED_TRACE(std::string(kind.Kind) + ", " + event.Event + ", frees the " + VictimNames[v]);
        TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
        form->SetBounds(100, 100, 400, 300);
        form->Show();
        TnbBarManager* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
        TnbBarItem* item = static_cast<TnbBarItem*>(CreateFrom(TClassOf<TComponent>(kind.ItemClass),
                                                                &TComponent::Create, static_cast<TComponent*>(form)));
        item->SetCategory(0);
        item->SetCaption(u"Victim");
        TnbBarPopupMenu* dropDown = nullptr;
        if (kind.DropsDown) {
          dropDown = New<TnbBarPopupMenu>(static_cast<TComponent*>(form));
          static_cast<TnbBarButton*>(item)->SetButtonStyle(bsDropDown);
          static_cast<TnbBarButton*>(item)->SetDropDownMenu(dropDown);
        }
        TnbBar* bar = nullptr;
        TCustomnbBarControl* window = nullptr;
        TnbBarItemLink* link = nullptr;
        if (kind.InMenu) {
          TnbBarPopupMenu* host = New<TnbBarPopupMenu>(static_cast<TComponent*>(form));
          link = host->ItemLinks()->Add(item);
          auto* menuWindow = New<controlstest::TTestMenuWindow>(static_cast<TComponent*>(manager));
          menuWindow->ShowLinks(host);
          window = menuWindow;
        } else {
          bar = New<controlstest::TRecBar>(static_cast<TComponent*>(form));
          bar->SetParentComponent(manager);
          bar->SetDockingStyle(dsTop);
          bar->SetVisible(true);
          link = bar->ItemLinks()->Add(item);
          window = bar->Control();
        }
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
          case TVictim::BarWindow:
            if (bar)
              freer->Drop = [bar] {
                bar->SetVisible(false);
                Free(bar);
              };
            else
              freer->Drop = [window] { Free(window); };
            break;
          case TVictim::DropDownMenu: freer->Drop = [dropDown] { Free(dropDown); }; break;
          case TVictim::Manager: freer->Drop = [manager] { Free(manager); }; break;
          case TVictim::Form: freer->Drop = [form] { Free(form); }; break;
        }
        TEventScene scene{manager, item, control, window, dropDown, freer};
        event.Hook(scene);
        event.Fire(scene);
        const Boolean fires = event.DropDown || (kind.Clicks && (!kind.OpensMenu || event.Opens));
        EXPECT_EQ(freer->Runs, fires ? 1 : 0);
        // Freeing the drop-down menu leaves the control, no longer dropped
        // down.
        EXPECT_EQ(controlRef.Alive(), !fires || victim == TVictim::DropDownMenu);
        if (victim == TVictim::DropDownMenu && controlRef.Alive()) EXPECT_FALSE(control->IsDroppedDown());
        if (fires && (victim == TVictim::Item || victim == TVictim::Manager || victim == TVictim::Form))
          EXPECT_FALSE(itemRef);
        if (fires && (victim == TVictim::Manager || victim == TVictim::Form)) EXPECT_FALSE(managerRef);
        if (fires && victim == TVictim::Form) EXPECT_FALSE(formRef);
        Free(freer);
        if (formRef) Free(form);
      }
}

}  // namespace
