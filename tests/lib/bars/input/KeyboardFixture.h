// The keyboard scenarios' fixture: the main window of the drop-down menu
// tests with a recording key-tip windows manager, and the keyboard hook's
// part played by the test (the menu key's down and up, and every other key
// to the navigation controller when it needs it, else to the active bar
// window).
#pragma once

#include "lib/bars/core/nbBarAccessibilityHelpers.h"
#include "lib/bars/input/nbBarNavigation.h"
#include "tests/lib/bars/input/NavigationFakes.h"
#include "tests/lib/bars/windows/SubMenuFixture.h"

namespace keyboardtest {

class KeyboardFixture : public submenutest::SubMenuFixture {
 protected:
  void SetUp() override {
    SubMenuFixture::SetUp();
    Windows = New<navtest::TRecordingKeyTipWindows>();
    FKeepWindows = static_cast<InbBarKeyTipWindowsManager*>(Windows);
    FSavedWindows = nbSetKeyTipWindowsManager(Windows);
  }
  void TearDown() override {
    if (TnbBarNavigationController* c = Controller()) {
      c->StopKeyboardHandling();
      c->ClearNavigationMode();
    }
    nbAltPending() = false;
    nbSetKeyTipWindowsManager(FSavedWindows);
    FKeepWindows = nullptr;
    SubMenuFixture::TearDown();
  }
  static TnbBarNavigationController* Controller() { return nbGetNavigationController(); }
  TnbBarAccessibilityHelper* Root() { return nbGetBarHelper(MenuBar->Control()); }

  // Alt goes down alone.
  void AltDown() {
    nbAltPending() = true;
    Controller()->RequestKeyTipsWaiting(Root());
  }
  // Alt comes up: the first entry selected, the key tips shown.
  void AltUp() {
    if (!nbAltPending()) {
      Controller()->EndKeyTipsWaiting(false);
      return;
    }
    nbAltPending() = false;
    TInterfacePtr<InbBarAccessibilityHelper> root(Root());
    Controller()->SelectDefaultObject(root->BarHelperObject());
    Controller()->EndKeyTipsWaiting(true);
    Pump();
  }
  void AltTap() {
    AltDown();
    AltUp();
  }
  // A key as the hook hands it on.
  void Press(Word AKey, TShiftState AShift = {}) {
    if (Controller()->NeedsKey(AKey, AShift))
      Controller()->HandleKey(AKey, AShift);
    else if (TCustomnbBarControl* active = nbGetActiveBarControl(); active && active->HandleAllocated())
      win::SendMessageW(active->Handle(), win::WM_KEYDOWN, AKey, 0);
    Pump();
  }
  // The key tips shown now, sorted.
  std::vector<String> Tips() { return Windows->Showing(Controller()->KeyTipsData()); }
  // The caption (without the mark) of the active window's selected item.
  String Selected() {
    TCustomnbBarControl* active = nbGetActiveBarControl();
    TnbBarItemControl* control = active ? active->GetSelectedControl() : nullptr;
    if (!control || !control->ItemLink()) return String(u"-");
    String caption = control->ItemLink()->Caption();
    nbProcessAccelChar(caption, true);
    return caption;
  }

  navtest::TRecordingKeyTipWindows* Windows{};

 private:
  TInterfacePtr<InbBarKeyTipWindowsManager> FKeepWindows;
  InbBarKeyTipWindowsManager* FSavedWindows{};
};

}  // namespace keyboardtest
