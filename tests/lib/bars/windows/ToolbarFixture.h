// The toolbar window tests' fixture: a manager on the headless form with
// its real docks, bars of buttons whose sizes the tests choose (the item
// measure of the toolbar windows reads them from the item's Tag: width *
// 1000 + height, turned on a vertical bar as the controls turn), and the
// measure in force before put back after each test.
#pragma once

#include <initializer_list>
#include <vector>

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/windows/nbBarToolbarItemSizes.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace toolbartest {

inline TnbBarToolbarItemSize SizeFromTag(TnbBarControl* ABarControl, TnbBarItemLink* ALink) {
  const Integer tag = ALink->Item() ? Integer(ALink->Item()->Tag()) : 0;
  TnbBarToolbarItemSize size{tag / 1000, tag % 1000, tag / 1000};
  if (ABarControl->IsVertical()) std::swap(size.Width, size.Height);
  return size;
}

// One button of a test bar: its size and whether it begins a group.
struct TTestButton {
  Integer Width;
  Integer Height;
  bool BeginGroup = false;
};

class ToolbarFixture : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    FSavedMeasure = nbSetToolbarItemMeasure(SizeFromTag);
    Manager = NewManager();
  }
  void TearDown() override {
    if (Manager) FreeAndNil(Manager);
    for (Integer i = Form->ComponentCount() - 1; i >= 0; --i)
      if (i < Form->ComponentCount() && dynamic_cast<TnbBarItem*>(Form->Components(i))) Free(Form->Components(i));
    nbSetToolbarItemMeasure(FSavedMeasure);
    ManagerFixture::TearDown();
  }

  // A bar of the manager with buttons of the given sizes, hidden.
  TnbBar* NewToolbar(std::initializer_list<TTestButton> AButtons, const String& ACaption = u"Test") {
    TnbBar* bar = Manager->Bars()->Add();
    bar->SetCaption(ACaption + String(1, Char(u'A' + Manager->Bars()->Count())));
    for (const TTestButton& b : AButtons) AddButton(bar, b);
    return bar;
  }
  TnbBarItemLink* AddButton(TnbBar* ABar, const TTestButton& AButton) {
    auto* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
    item->SetCategory(0);
    item->SetTag(AButton.Width * 1000 + AButton.Height);
    TnbBarItemLink* link = ABar->ItemLinks()->Add(item);
    link->SetBeginGroup(AButton.BeginGroup);
    return link;
  }
  // Shows ABar on ASide (dsNone: floating at 300, 300).
  TnbBarControl* Show(TnbBar* ABar, TnbBarDockingStyle ASide) {
    if (ASide == dsNone) {
      ABar->SetFloatLeft(300);
      ABar->SetFloatTop(300);
    }
    ABar->SetDockingStyle(ASide);
    ABar->SetVisible(true);
    Pump();
    return ABar->Control();
  }
  static std::vector<TRect> ItemRects(TnbBar* ABar) {
    std::vector<TRect> rects;
    for (Integer i = 0; i < ABar->ItemLinks()->Count(); ++i) rects.push_back(ABar->ItemLinks()->Items(i)->ItemRect());
    return rects;
  }
  // What the painter's frame adds around the content of ABar's window on
  // its present side: left + right margins, top + bottom margins.
  static TPoint FrameOf(TnbBar* ABar) { return TPoint{ABar->GetContentOffsetsWidth(), ABar->GetContentOffsetsHeight()}; }
  static std::vector<bool> RowBreaks(TnbBar* ABar) {
    std::vector<bool> breaks;
    for (Integer i = 0; i < ABar->ItemLinks()->VisibleItemCount(); ++i)
      breaks.push_back(ABar->Control()->IsBreakingRow(ABar->ItemLinks()->VisibleItems(i)));
    return breaks;
  }

  TnbBarManager* Manager{};

 private:
  TnbBarToolbarItemMeasure FSavedMeasure{};
};

}  // namespace toolbartest
