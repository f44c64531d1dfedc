// The item control tests' fixture: a manager on the fixture's form, a bar
// docked at the top whose window records what it is asked to repaint, and
// button items linked to it, each with its control.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace controlstest {

inline std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// What the bar windows were asked, in order.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class TRecBarControl : public TnbBarControl {
  CL_CLASS(TRecBarControl, TnbBarControl)
 public:
  TPoint CalcSize(TnbBarDockingStyle ADockingStyle) override { return TPoint{300, 30}; }
  void RepaintBar() override { Log().push_back("repaint bar"); }
  void RepaintItem(TnbBarItemControl* AItemControl) override {
    Log().push_back("repaint " + Narrow(AItemControl->Item() ? AItemControl->Item()->Caption() : String()));
    inherited::RepaintItem(AItemControl);
  }
  Boolean ShowsAsPopup() override { return Popup; }
  Boolean IsVertical() override { return Vertical; }
  Boolean IsRealVertical() override { return Vertical; }
  Boolean CanAlignItem(TnbBarItemControl*) override { return AlignItems; }
  TnbBarBehaviorOptions GetBehaviorOptions() override { return Options; }

  Boolean Popup{};
  Boolean Vertical{};
  Boolean AlignItems{};
  TnbBarBehaviorOptions Options{};
};

// A drop-down menu window standing in for the menus' own: it shows a popup
// menu's links (their controls are made on it) and lets go of them when it
// or the menu goes. Its paint type may be set (a separator's caption is
// given only in menus).
class TTestMenuWindow : public TnbBarSubMenuControl {
  CL_CLASS(TTestMenuWindow, TnbBarSubMenuControl)
 public:
  void ShowLinks(TnbBarPopupMenu* AMenu) {
    FMenu = AMenu;
    AMenu->FreeNotification(this);
    SetItemLinks(AMenu->ItemLinks());
    AMenu->ItemLinks()->SetBarControl(this);
    if (TnbBarManager* manager = BarManager(); manager && manager->ParentForm())
      SetParentWindow(manager->ParentForm()->Handle());
    HandleNeeded();
    CalcDrawingConsts();
    FMenuArrowWidth = 10;
  }
  TnbBarPaintType GetPaintType() override { return PaintTypeOverride; }
  Boolean UsesLargeMenuItems() override {
    return FMenu && FMenu->ItemLinks()->ItemOptions() && FMenu->ItemLinks()->ItemOptions()->Size() == misLarge;
  }
  // A freeing deferred by a hold stops the notifications at once: the menu
  // is let go of then, while it surely lives.
  void BeforeDestruction() override {
    Release();
    inherited::BeforeDestruction();
  }
  void Destroy() override {
    Release();
    inherited::Destroy();
  }
  // A drop-down that outlives its closing (kept until freed).
  void Hide() override {
    if (!KeepOnHide) inherited::Hide();
  }
  TnbBarPaintType PaintTypeOverride{ptMenu};
  Boolean KeepOnHide{};

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMenu) Release();
  }

 private:
  void Release() {
    if (!FMenu) return;
    DestroyControls();
    if (FMenu->ItemLinks() && FMenu->ItemLinks()->BarControl() == this) FMenu->ItemLinks()->SetBarControl(nullptr);
    FMenu->RemoveFreeNotification(this);
    SetItemLinks(nullptr);
    FMenu = nullptr;
  }
  TnbBarPopupMenu* FMenu{};
};

class TRecBar : public TnbBar {
  CL_CLASS(TRecBar, TnbBar)
 public:
  TnbBarControlClassRef GetBarControlClass() override { return ClassOf<TRecBarControl>(); }
};

class ItemControlsFixture : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Log().clear();
    Manager = NewManager();
    Bar = New<TRecBar>(static_cast<TComponent*>(Form));
    Bar->SetParentComponent(Manager);
    Bar->SetCaption(u"Tools");
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Window()->HandleNeeded();
    Window()->CalcDrawingConsts();
  }
  void TearDown() override {
    FreeAndNil(Manager);
    ManagerFixture::TearDown();
  }

  TRecBarControl* Window() const { return static_cast<TRecBarControl*>(Bar->Control()); }

  // A button linked to the bar, with its control.
  template <class T = TnbBarButton>
  TnbBarItemLink* AddItem(const String& ACaption, Integer AImageIndex = -1) {
    T* item = New<T>(static_cast<TComponent*>(Form));
    item->SetCategory(0);
    item->SetCaption(ACaption);
    item->SetImageIndex(AImageIndex);
    TnbBarItemLink* link = Bar->ItemLinks()->Add(item);
    link->CreateControl();
    return link;
  }
  static TImageList* NewImages(TComponent* AOwner, Integer AWidth, Integer AHeight, Integer ACount) {
    TImageList* list = NewBy<TImageList>(&TImageList::CreateSize, AWidth, AHeight);
    for (Integer i = 0; i < ACount; ++i) {
      TBitmap* b = New<TBitmap>();
      b->SetSize(AWidth, AHeight);
      b->Canvas()->Brush()->SetColor(clRed);
      b->Canvas()->FillRect(TRect{0, 0, AWidth, AHeight});
      list->Add(b, nullptr);
      Free(b);
    }
    (void)AOwner;
    return list;
  }

  TnbBarManager* Manager{};
  TnbBar* Bar{};
};

}  // namespace controlstest
