// The drop-down menu tests' fixture: the main window's form (its manager,
// the menu bar with "&Sistem Ayarları" and "&Yardım" and their buttons) read
// from its form text and shown on the headless screen, with helpers to
// click the bar's entries and a menu's items and to find the open menus.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/controls/nbBarSubItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/windows/nbBarToolbarItemSizes.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace submenutest {

// Form text read by ShowMainWindow: one main-menu bar whose links name nbBarSubItem1 then
// nbBarSubItem2, so SubItem(0) and SubItem(1) follow that order, and each sub-item links exactly
// one button.
inline const char* const kMainWindow =
    "object MainForm: TForm\n"
    "  Left = 0\n"
    "  Top = 0\n"
    "  ClientHeight = 411\n"
    "  ClientWidth = 607\n"
    "  object Manager: TnbBarManager\n"
    "    Font.Charset = DEFAULT_CHARSET\n"
    "    Font.Color = clWindowText\n"
    "    Font.Height = -11\n"
    "    Font.Name = 'Tahoma'\n"
    "    Font.Style = []\n"
    "    Categories.Strings = (\n"
    "      'Default')\n"
    "    Categories.ItemsVisibles = (\n"
    "      2)\n"
    "    Categories.Visibles = (\n"
    "      True)\n"
    "    PopupMenuLinks = <>\n"
    "    UseSystemFont = True\n"
    "    Left = 336\n"
    "    Top = 48\n"
    "    DockControlHeights = (\n"
    "      0\n"
    "      0\n"
    "      23\n"
    "      0)\n"
    "    object ManagerBar1: TnbBar\n"
    "      AllowClose = False\n"
    "      AllowCustomizing = False\n"
    "      AllowQuickCustomizing = False\n"
    "      Caption = 'Main Menu'\n"
    "      CaptionButtons = <>\n"
    "      DockedDockingStyle = dsTop\n"
    "      DockedLeft = 0\n"
    "      DockedTop = 0\n"
    "      DockingStyle = dsTop\n"
    "      FloatLeft = 618\n"
    "      FloatTop = 8\n"
    "      FloatClientWidth = 0\n"
    "      FloatClientHeight = 0\n"
    "      IsMainMenu = True\n"
    "      ItemLinks = <\n"
    "        item\n"
    "          Visible = True\n"
    "          ItemName = 'nbBarSubItem1'\n"
    "        end\n"
    "        item\n"
    "          Visible = True\n"
    "          ItemName = 'nbBarSubItem2'\n"
    "        end>\n"
    "      MultiLine = True\n"
    "      NotDocking = [dsNone]\n"
    "      OneOnRow = True\n"
    "      Row = 0\n"
    "      SizeGrip = False\n"
    "      UseOwnFont = False\n"
    "      Visible = True\n"
    "      WholeRow = True\n"
    "    end\n"
    "    object nbBarSubItem1: TnbBarSubItem\n"
    "      Caption = '&Sistem Ayarlar'#305\n"
    "      Category = 0\n"
    "      Visible = ivAlways\n"
    "      ItemLinks = <\n"
    "        item\n"
    "          Visible = True\n"
    "          ItemName = 'nbBarButton2'\n"
    "        end>\n"
    "    end\n"
    "    object nbBarSubItem2: TnbBarSubItem\n"
    "      Caption = '&Yard'#305'm'\n"
    "      Category = 0\n"
    "      Visible = ivAlways\n"
    "      ItemLinks = <\n"
    "        item\n"
    "          Visible = True\n"
    "          ItemName = 'nbBarButton1'\n"
    "        end>\n"
    "    end\n"
    "    object nbBarButton1: TnbBarButton\n"
    "      Caption = 'Program Hakk'#305'nda..'\n"
    "      Category = 0\n"
    "      Hint = 'Program Hakk'#305'nda..'\n"
    "      Visible = ivAlways\n"
    "    end\n"
    "    object nbBarButton2: TnbBarButton\n"
    "      Caption = 'Seri Port Se'#231'..'\n"
    "      Category = 0\n"
    "      Hint = 'Seri Port Se'#231'..'\n"
    "      Visible = ivAlways\n"
    "    end\n"
    "  end\n"
    "end\n";

// Counts the events it is given, in order.
class TEventLog : public TObject {
  // Declared here and implemented by CL_IMPLEMENT_CLASS in SubMenuFixture.cpp, as every class in
  // these tests is paired.
  CL_CLASS(TEventLog, TObject)
 public:
  // Each handler appends its own name, so the vector keeps the order the events fired in and Count
  // tallies them.
  std::vector<String> Events;
  // Run once by the next event (a handler that frees something).
  std::function<void()> Drop;
  // Each handler takes a single TObject*, the notify-event shape, so it can be bound to a bar
  // item's events.
  void Popup(TObject*) { Note(u"popup"); }
  void Click(TObject*) { Note(u"click"); }
  void CloseUp(TObject*) { Note(u"closeup"); }
  // Adds the bool comparison as 0 or 1; for Events {popup, click, popup}, Count(u"popup") gives 2.
  Integer Count(const String& AEvent) const {
    Integer n = 0;
    for (const String& e : Events) n += e == AEvent;
    return n;
  }

 private:
  // The event is recorded before Drop runs, so it is logged even if Drop frees the object that
  // fired it.
  void Note(const String& AEvent) {
    Events.push_back(AEvent);
    // Drop is moved out before it is called, so a nested event fired from inside drop() finds Drop
    // empty and it runs only once.
    if (std::function<void()> drop = std::move(Drop)) {
      // A moved-from std::function is left in a valid but unspecified state, so it is emptied
      // explicitly.
      Drop = nullptr;
      drop();
    }
  }
};

// ShowMainWindow must run before SubItem, Item, EntryControl, MenuOf of the form's items,
// ClickLink on them or OpenFirst, because those read Manager and MenuBar, which it sets.
class SubMenuFixture : public managertest::ManagerFixture {
 protected:
  // The base fixture is set up first; then the log is made and CaptionMeasure installed, keeping
  // the measure it replaces.
  void SetUp() override {
    ManagerFixture::SetUp();
    Log = New<TEventLog>();
    FSavedMeasure = nbSetToolbarItemMeasure(&CaptionMeasure);
  }
  // Undoes SetUp in reverse: the form goes while CaptionMeasure is still installed, then the saved
  // measure is restored, the log freed and the active bar reset before the base fixture is torn
  // down.
  void TearDown() override {
    // MainForm stays null in tests that never call ShowMainWindow.
    if (MainForm) FreeAndNil(MainForm);
    nbSetToolbarItemMeasure(FSavedMeasure);
    Free(Log);
    nbSetActiveBarControl(nullptr);
    ManagerFixture::TearDown();
  }

  // The main window at (50, 50), shown.
  void ShowMainWindow() {
    MainForm = ReadForm(kMainWindow);
    // poDesigned keeps the form at the bounds set next instead of a position the form chooses.
    MainForm->SetPosition(poDesigned);
    MainForm->SetBounds(50, 50, 615, 440);
    MainForm->Show();
    Pump();
    Manager = ManagerOf(MainForm);
    // Bars(0) is ManagerBar1, the only bar in the form text, marked as the main menu.
    MenuBar = Manager->Bars()->Bars(0);
  }
  // The static_cast relies on the link at AIndex holding a sub-item, which holds for indexes 0 and
  // 1 of kMainWindow's menu bar.
  TCustomnbBarSubItem* SubItem(Integer AIndex) {
    return static_cast<TCustomnbBarSubItem*>(MenuBar->ItemLinks()->Items(AIndex)->Item());
  }
  // A linear search by component name; it returns nullptr when no item has that name, and
  // Item(u"nbBarButton2") is the button under the first sub-item.
  TnbBarItem* Item(const String& AName) {
    for (Integer i = 0; i < Manager->ItemCount(); ++i)
      if (Manager->Items(i)->Name() == AName) return Manager->Items(i);
    return nullptr;
  }
  // The dynamic_cast yields nullptr when the link has no control yet or its control is not a
  // sub-item's.
  TnbBarSubItemControl* EntryControl(Integer AIndex) {
    return dynamic_cast<TnbBarSubItemControl*>(MenuBar->ItemLinks()->Items(AIndex)->Control());
  }
  // The open menu of a sub-item (nil when closed).
  static TnbBarSubMenuControl* MenuOf(TCustomnbBarSubItem* AItem) {
    // Both the item and its links are checked first; the dynamic_cast also gives nil when the
    // links' bar control is not a drop-down.
    return AItem && AItem->ItemLinks() ? dynamic_cast<TnbBarSubMenuControl*>(AItem->ItemLinks()->BarControl())
                                       : nullptr;
  }
  // The screen rectangle of a link on its bar window.
  static TRect ScreenRect(TnbBarItemLink* ALink) {
    // ItemRect is in the bar's client coordinates, so only the top-left corner is converted and
    // the width and height are kept.
    TCustomnbBarControl* bar = ALink->BarControl();
    const TRect r = ALink->ItemRect();
    // For an item rect (10, 2, 60, 24) on a bar whose client origin is at screen (58, 80), the
    // result is (68, 82, 118, 104).
    const TPoint p = bar->ClientToScreen(TPoint{r.Left, r.Top});
    return TRect{p.X, p.Y, p.X + r.Width(), p.Y + r.Height()};
  }
  // Integer division rounds toward zero: (68, 82, 118, 104) gives (93, 93).
  static TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // Clicks at the item's centre so the hit falls inside it rather than on an edge it may share
  // with a neighbour.
  void ClickLink(TnbBarItemLink* ALink, int AButton = 0x01) {
    const TPoint p = Middle(ScreenRect(ALink));
    Display.Click(p.X, p.Y, AButton);
    Pump();
  }
  // The key is sent straight to the bar's window, so it reaches the bar without the bar holding
  // the focus.
  void Key(TCustomnbBarControl* ABar, Word AKey) {
    win::SendMessageW(ABar->Handle(), win::WM_KEYDOWN, AKey, 0);
    Pump();
  }
  // Opens "&Sistem Ayarları" with a click and answers its menu.
  TnbBarSubMenuControl* OpenFirst() {
    // Uses the click path a user takes, so the sub-item's own popup handling opens the menu.
    ClickLink(MenuBar->ItemLinks()->Items(0));
    return MenuOf(SubItem(0));
  }

  // The bar's entries as buttons 22 high, their caption's width plus 12.
  static TnbBarToolbarItemSize CaptionMeasure(TnbBarControl* ABarControl, TnbBarItemLink* ALink) {
    ALink->CreateControl();
    String caption = ALink->Caption();
    nbProcessAccelChar(caption, true);
    // The width is the caption's text width plus 12 with a floor of 23: a 40-pixel caption gives
    // 52, a 5-pixel one gives 17, raised to 23.
    const Integer w = std::max(ABarControl->Canvas()->TextWidth(caption) + 12, 23);
    // The first and third fields both get w, as SizeFromTag does with its width.
    return TnbBarToolbarItemSize{w, 22, w};
  }

  // MainForm, Manager and MenuBar are null until ShowMainWindow sets them; Log exists from SetUp
  // to TearDown.
  TForm* MainForm{};
  TnbBarManager* Manager{};
  TnbBar* MenuBar{};
  TEventLog* Log{};

 private:
  // The measure in force before SetUp, put back by TearDown.
  TnbBarToolbarItemMeasure FSavedMeasure{};
};

}  // namespace submenutest
