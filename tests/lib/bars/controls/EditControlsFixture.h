// The edit control tests' fixture: the fixture's form on the headless screen
// with a text field that has the focus, a manager and a toolbar docked at
// the top holding an edit, a combo and a button, each with its control.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/bars/controls/nbBarDropDownListBox.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/classes/StringLists.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace editcontrolstest {

inline std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// What the items' events saw, in order.
class TEditEventLog : public TObject {
  CL_CLASS(TEditEventLog, TObject)
 public:
  std::vector<std::string> Events;
  void Change(TObject* Sender) { Note("change " + Narrow(static_cast<TnbBarWindowItem*>(Sender)->Text())); }
  void CurChange(TObject*) { Note("curchange"); }
  void Enter(TObject*) { Note("enter"); }
  void Exit(TObject*) { Note("exit"); }
  void DropDown(TObject*) { Note("dropdown"); }
  void CloseUp(TObject*) { Note("closeup"); }
  void KeyDown(TObject*, Word& Key, TShiftState) { Note("keydown " + std::to_string(Key)); }
  // Run once by the next event (a handler that frees something).
  std::function<void()> Drop;

 private:
  void Note(const std::string& AEvent) {
    Events.push_back(AEvent);
    if (std::function<void()> drop = std::move(Drop)) {
      Drop = nullptr;
      drop();
    }
  }
};

class EditControlsFixture : public managertest::ManagerFixture {
 public:
  void SetUp() override {
    ManagerFixture::SetUp();
    Log = New<TEditEventLog>();
    Field = Add<TEdit>(10, 150, 120, 21);
    Manager = NewManager();
    Bar = New<TnbBar>(static_cast<TComponent*>(Form));
    Bar->SetParentComponent(Manager);
    Bar->SetCaption(u"Tools");
    Edit = New<TnbBarEdit>(static_cast<TComponent*>(Form));
    Edit->SetCategory(0);
    Edit->SetWidth(150);
    Edit->SetMaxLength(400);
    Combo = New<TnbBarCombo>(static_cast<TComponent*>(Form));
    Combo->SetCategory(0);
    Combo->SetWidth(120);
    for (const char16_t* month : {u"January", u"Jam", u"June"}) Combo->Items()->Add(month);
    Button = New<TnbBarButton>(static_cast<TComponent*>(Form));
    Button->SetCategory(0);
    Button->SetCaption(u"Go");
    for (TnbBarItem* item : std::initializer_list<TnbBarItem*>{Edit, Combo, Button}) Bar->ItemLinks()->Add(item);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Pump();
    Field->SetFocus();
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Manager);
    Free(Log);
    ManagerFixture::TearDown();
  }

  TnbBarControl* Toolbar() const { return static_cast<TnbBarControl*>(Bar->Control()); }
  TnbBarItemLink* LinkOf(TnbBarItem* AItem) const {
    for (Integer i = 0; i < Bar->ItemLinks()->Count(); ++i)
      if (Bar->ItemLinks()->Items(i)->Item() == AItem) return Bar->ItemLinks()->Items(i);
    return nullptr;
  }
  TnbBarEditControl* EditControl() const { return dynamic_cast<TnbBarEditControl*>(LinkOf(Edit)->Control()); }
  TnbBarComboControl* ComboControl() const { return dynamic_cast<TnbBarComboControl*>(LinkOf(Combo)->Control()); }
  // A client point of a link on the toolbar taken to the screen.
  TPoint ScreenPoint(TnbBarItemLink* ALink, Integer ADx, Integer ADy) const {
    const TRect r = ALink->ItemRect();
    return Toolbar()->ClientToScreen(TPoint{r.Left + ADx, r.Top + ADy});
  }
  TPoint Middle(TnbBarItemLink* ALink) const {
    const TRect r = ALink->ItemRect();
    return ScreenPoint(ALink, (r.Right - r.Left) / 2, (r.Bottom - r.Top) / 2);
  }
  // The middle of the link's text field (part 0).
  TPoint FieldPoint(TnbBarItemLink* ALink) const {
    const TRect f = ALink->Control()->Part(nbEditFieldPart);
    return Toolbar()->ClientToScreen(TPoint{(f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2});
  }
  void ClickAtScreen(const TPoint& P) {
    Display.Click(P.X, P.Y);
    Pump();
  }
  void Key(win::UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  void Type(const String& AText) {
    Display.TypeText(AText);
    Pump();
  }
  // A press with a modifier held.
  void KeyWith(win::UINT AModifier, win::UINT AKey) {
    Display.KeyDown(AModifier);
    Display.KeyPress(AKey);
    Display.KeyUp(AModifier);
    Pump();
  }
  // The combo's list window (nil before it was made).
  win::HWND List() { return Combo->ListBox()->HandleAllocated() ? Combo->ListBox()->Handle() : nullptr; }
  Boolean ListShown() { return List() && win::IsWindowVisible(List()); }
  // The middle of the combo's drop-down button on the screen.
  TPoint ButtonPoint() {
    const TRect b = ComboControl()->Part(nbEditButtonPart);
    return Toolbar()->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  }
  static String WindowText(win::HWND AWnd) {
    const Integer n = Integer(win::SendMessage(AWnd, win::WM_GETTEXTLENGTH, 0, 0));
    String s(size_t(n) + 1, u'\0');
    win::SendMessage(AWnd, win::WM_GETTEXT, win::WPARAM(n + 1), win::LPARAM(s.data()));
    s.resize(size_t(n));
    return s;
  }

  TEditEventLog* Log{};
  TEdit* Field{};
  TnbBarManager* Manager{};
  TnbBar* Bar{};
  TnbBarEdit* Edit{};
  TnbBarCombo* Combo{};
  TnbBarButton* Button{};
};

}  // namespace editcontrolstest
