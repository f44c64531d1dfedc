// The events of the edit and combo items, fired as a user fires them on a
// toolbar, with a handler that frees the control, its link, its item, its
// edit window, its bar window, the manager or the whole form: nothing freed
// is touched afterwards (the sanitizer build reports it), the handler ran
// once and what it freed is gone.
//
// Adding a kind: a row of kinds; adding an event: a row of events.
#include <gtest/gtest.h>

#include <functional>

#include "lib/bars/controls/nbBarDropDownListBox.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

// The victims in loop order: the test walks every value from 0 to Form, so Form must stay last and
// VictimNames must keep the same order.
enum class TVictim { Control, Link, Item, EditWindow, BarWindow, Manager, Form };
const char* const VictimNames[] = {"control", "link", "item", "edit window", "bar window", "manager", "form"};

class TEditFreer : public TObject {
  CL_CLASS(TEditFreer, TObject)
 public:
  std::function<void()> Drop;
  int Runs = 0;
  // Runs counts every call, even one made while the drop is running. Drop is moved out and then
  // cleared explicitly, because a moved-from std::function is left in an unspecified state. A
  // second call during or after the drop frees nothing, and the test would see Runs at 2.
  void Notify(TObject*) {
    ++Runs;
    if (std::function<void()> drop = std::move(Drop)) {
      Drop = nullptr;
      drop();
    }
  }
  // Adapts the item's key-event signature to Notify; the key and shift state are ignored.
  void Key(TObject* Sender, Word&, TShiftState) { Notify(Sender); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TEditFreer)

namespace {

// What each hook and fire step needs from one scene. Display is the fixture's headless screen,
// used for mouse and keyboard input.
struct TScene {
  TForm* Form;
  TnbBarManager* Manager;
  TnbBar* Bar;
  TnbBarEdit* Item;
  TEditFreer* Freer;
  backend::THeadlessBackend* Display;
  TCustomnbBarControl* Window() const { return Bar->Control(); }
  // nullptr when the bar has no links, for example after the link was freed.
  TnbBarItemLink* Link() const { return Bar->ItemLinks()->Count() ? Bar->ItemLinks()->Items(0) : nullptr; }
  void Pump() const { Application->ProcessMessages(); }
  // Clicks the centre of the edit field part, turned from bar-window client coordinates into
  // screen coordinates; a field of {40, 3, 140, 19} is clicked at client (90, 11). The link and
  // its control must exist.
  void ClickField() const {
    TnbBarItemLink* link = Link();
    const TRect f = link->Control()->Part(nbEditFieldPart);
    const TPoint p = Window()->ClientToScreen(TPoint{(f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2});
    Display->Click(p.X, p.Y);
    Pump();
  }
  // Pumping after each key lets the handler run before the next step.
  void Key(win::UINT AKey) const {
    Display->KeyPress(AKey);
    Pump();
  }
};

// Combo decides whether the combo-only event rows apply to this kind.
struct TKindRow {
  const char* Kind;
  TClass ItemClass;
  Boolean Combo;
};

// Hook sets the handler before Fire drives the screen; Fire only sends input and never checks
// results.
struct TEventRow {
  const char* Event;
  Boolean ComboOnly;
  std::function<void(TScene& S)> Hook;
  std::function<void(TScene& S)> Fire;
};

std::vector<TKindRow> KindRows() {
  return {{"edit", TnbBarEdit::StaticClass(), false},
          {"combo", TnbBarCombo::StaticClass(), true},
          {"combo with a drop-down window of its own", TCustomnbBarCombo::StaticClass(), true}};
}

std::vector<TEventRow> EventRows() {
  // Each call builds an event bound to that scene's freer, so no handler outlives its scene's
  // freer.
  const auto notify = [](TScene& S) { return TNotifyEvent(S.Freer, &TEditFreer::Notify); };
  return {
      {"OnEnter by a click", false, [=](TScene& S) { S.Item->OnEnter = notify(S); },
       [](TScene& S) { S.ClickField(); }},
      {"OnEnter by SetFocus", false, [=](TScene& S) { S.Item->OnEnter = notify(S); },
       [](TScene& S) {
         S.Item->SetFocus();
         S.Pump();
       }},
      {"OnCurChange by typing", false, [=](TScene& S) { S.Item->OnCurChange = notify(S); },
       [](TScene& S) {
         S.ClickField();
         S.Display->TypeText(u"ab");
         S.Pump();
       }},
      {"OnKeyDown by a key", false,
       [](TScene& S) { S.Item->OnKeyDown = TnbBarWindowItemKeyEvent(S.Freer, &TEditFreer::Key); },
       [](TScene& S) {
         S.ClickField();
         S.Key('A');
       }},
      {"OnChange by Enter", false, [=](TScene& S) { S.Item->OnChange = notify(S); },
       [](TScene& S) {
         S.ClickField();
         S.Display->TypeText(u"x");
         S.Key(win::VK_RETURN);
       }},
      {"OnChange by Tab", false, [=](TScene& S) { S.Item->OnChange = notify(S); },
       [](TScene& S) {
         S.ClickField();
         S.Display->TypeText(u"x");
         S.Key(win::VK_TAB);
       }},
      {"OnExit by Enter", false, [=](TScene& S) { S.Item->OnExit = notify(S); },
       [](TScene& S) {
         S.ClickField();
         S.Key(win::VK_RETURN);
       }},
      {"OnExit by Escape", false, [=](TScene& S) { S.Item->OnExit = notify(S); },
       [](TScene& S) {
         S.ClickField();
         S.Key(win::VK_ESCAPE);
       }},
      {"OnDropDown by F4", true,
       [=](TScene& S) { static_cast<TCustomnbBarCombo*>(S.Item)->OnDropDown = notify(S); },
       [](TScene& S) {
         S.ClickField();
         S.Key(win::VK_F4);
       }},
      {"OnCloseUp by F4", true, [=](TScene& S) { static_cast<TCustomnbBarCombo*>(S.Item)->OnCloseUp = notify(S); },
       [](TScene& S) {
         // The first F4 drops the list down and the second closes it, which fires OnCloseUp.
         S.ClickField();
         S.Key(win::VK_F4);
         S.Key(win::VK_F4);
       }},
      {"OnChange by the list's release", true, [=](TScene& S) { S.Item->OnChange = notify(S); },
       [](TScene& S) {
         auto* combo = dynamic_cast<TnbBarCustomCombo*>(S.Item);
         S.ClickField();
         S.Key(win::VK_F4);
         // With no list window, for instance when the cast fails or no handle was made, nothing is
         // clicked and the handler never runs.
         if (!combo || !combo->ListBox()->HandleAllocated()) return;
         win::RECT lr{};
         win::GetWindowRect(combo->ListBox()->Handle(), &lr);
         // Releases on a point 5 pixels inside the list's top-left corner.
         S.Display->Click(lr.left + 5, lr.top + 5);
         S.Pump();
       }},
  };
}

class EditControlsFreedFromHandlerTest : public managertest::ManagerFixture {};

TEST_F(EditControlsFreedFromHandlerTest, EveryKindEventAndVictim) {
  // Three kinds, eleven events and seven victims, with the three combo-only events skipped for the
  // plain edit: 8×7 + 11×7×2 = 210 scenes.
  for (const TKindRow& kind : KindRows())
    for (const TEventRow& event : EventRows())
      for (Integer v = 0; v <= Integer(TVictim::Form); ++v) {
        if (event.ComboOnly && !kind.Combo) continue;
        const TVictim victim = TVictim(v);
        SCOPED_TRACE(std::string(kind.Kind) + ", " + event.Event + ", frees the " + VictimNames[v]);
        // The form has no owner, so the end of each scene frees it when it still exists.
        TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
        form->SetPosition(poDesigned);
        // Beside the fixture's form, so that the clicks find this one.
        form->SetBounds(560, 100, 400, 300);
        form->Show();
        // A plain field takes the focus before firing, so entering the bar item is a real change
        // of focus.
        TEdit* field = New<TEdit>(static_cast<TComponent*>(form));
        field->SetBounds(10, 150, 100, 21);
        field->SetParent(form);
        TnbBarManager* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
        // Built by the row's class; every kind is handled through the edit item's interface.
        auto* item = static_cast<TnbBarEdit*>(
            CreateFrom(TClassOf<TComponent>(kind.ItemClass), &TComponent::Create, static_cast<TComponent*>(form)));
        item->SetCategory(0);
        if (auto* combo = dynamic_cast<TnbBarCustomCombo*>(item))
          for (const char16_t* e : {u"a", u"b", u"c"}) combo->Items()->Add(e);
        TnbBar* bar = New<TnbBar>(static_cast<TComponent*>(form));
        bar->SetParentComponent(manager);
        TnbBarItemLink* link = bar->ItemLinks()->Add(item);
        // Docked and shown, then pumped, so the bar window and the link's control exist before the
        // control is read.
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        Pump();
        field->SetFocus();
        Pump();
        TnbBarItemControl* control = link->Control();
        ASSERT_NE(control, nullptr);

        // Weak references watch destruction without keeping the objects alive; controlRef does the
        // same for the control.
        TWeakRef<TForm> formRef(form);
        TWeakRef<TnbBarManager> managerRef(manager);
        TWeakRef<TnbBarEdit> itemRef(item);
        TvlObjectLinkScope controlRef(control);
        // The freer has no owner and is freed by hand at the end of the scene.
        TEditFreer* freer = New<TEditFreer>();
        switch (victim) {
          case TVictim::Control: freer->Drop = [link] { link->DestroyControl(); }; break;
          case TVictim::Link: freer->Drop = [link] { Free(link); }; break;
          case TVictim::Item: freer->Drop = [item] { Free(item); }; break;
          case TVictim::EditWindow:
            // Only the window handle goes; the control object may remain, which is checked
            // separately below.
            freer->Drop = [control] { win::DestroyWindow(static_cast<TnbBarWinControl*>(control)->Handle()); };
            break;
          case TVictim::BarWindow:
            freer->Drop = [bar] {
              bar->SetVisible(false);
              Free(bar);
            };
            break;
          case TVictim::Manager: freer->Drop = [manager] { Free(manager); }; break;
          case TVictim::Form: freer->Drop = [form] { Free(form); }; break;
        }
        TScene scene{form, manager, bar, item, freer, &Display};
        event.Hook(scene);
        event.Fire(scene);
        Pump();
        // A combo whose drop-down window the application gives (none here)
        // opens no list to release on.
        const Boolean fires = !(kind.ItemClass == TCustomnbBarCombo::StaticClass() &&
                                std::string(event.Event).find("list's release") != std::string::npos);
        EXPECT_EQ(freer->Runs, fires ? 1 : 0);
        // Every victim except the edit window must take the control away with it.
        if (fires && victim != TVictim::EditWindow) EXPECT_FALSE(controlRef.Alive());
        // When the control survives the loss of its window, it must hold no handle.
        if (fires && victim == TVictim::EditWindow && controlRef.Alive())
          EXPECT_EQ(static_cast<TnbBarWinControl*>(control)->Handle(), nullptr);
        // Freeing the manager or the form must also free the item.
        if (fires && (victim == TVictim::Item || victim == TVictim::Manager || victim == TVictim::Form))
          EXPECT_FALSE(itemRef);
        if (fires && (victim == TVictim::Manager || victim == TVictim::Form)) EXPECT_FALSE(managerRef);
        if (fires && victim == TVictim::Form) EXPECT_FALSE(formRef);
        // The keyboard goes on: another key reaches no freed window.
        Display.KeyPress('B');
        Pump();
        Free(freer);
        // When the form was the victim, formRef is already empty and the form is not freed a
        // second time.
        if (formRef) Free(form);
        // Handles messages posted while the freer and the form were freed, before the next scene
        // starts.
        Pump();
      }
}

}  // namespace
