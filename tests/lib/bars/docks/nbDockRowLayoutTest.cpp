// The layout of a dock row with real toolbar windows: windows at their bars'
// positions when the row holds them all, pushed back from the row's end,
// pressed together and shortened with their last items behind the mark when
// the row is too short, a whole-row bar across the row, and the rest of the
// row to a bar that uses it.
#include <gtest/gtest.h>

#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

using toolbartest::TTestButton;

class DockRowLayoutTest : public toolbartest::ToolbarFixture {
 protected:
  // A bar of two 50-pixel items in row 0 of the top dock at APosition.
  TnbBar* RowBar(Integer APosition) {
    TnbBar* bar = NewToolbar({{50, 22}, {50, 22}});
    bar->SetDockedLeft(APosition);
    bar->SetRow(0);
    return bar;
  }
};

constexpr Integer Mark = 11;
constexpr Integer Items = 100 + Mark;

}  // namespace

TEST_F(DockRowLayoutTest, WindowsOfARow) {
  // The frame the bars' windows have docked at the top.
  TnbBar* probe = RowBar(0);
  Show(probe, dsTop);
  const TPoint f = FrameOf(probe);
  Free(probe);
  const Integer Full = Items + f.X, Thick = 22 + f.Y;
  struct Case {
    const char* Name;
    Integer DockWidth;
    Integer FirstAt, SecondAt;
    bool WholeRowFirst, RestSpaceSecond;
    TRect First, Second;  // left and width along the row
    bool SecondTruncated;
  };
  const Case cases[] = {
      {"both at their places", 400, 0, 200, false, false, {0, 0, Full, Thick}, {200, 0, 200 + Full, Thick}, false},
      {"the last pushed back from the end", 400, 0, 350, false, false, {0, 0, Full, Thick}, {400 - Full, 0, 400, Thick},
       false},
      // Room for the first and the second's first item with its mark.
      {"too short: the last shortened", 180 + 2 * f.X, 0, 150, false, false, {0, 0, Full, Thick},
       {Full, 0, 180 + 2 * f.X, Thick}, true},
      // A bar using the rest of the row follows the bar before it.
      {"rest space to the row's end", 400, 0, 150, false, true, {0, 0, Full, Thick}, {Full, 0, 400, Thick}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Form->SetWidth(k.DockWidth);
    TnbBar* first = RowBar(k.FirstAt);
    TnbBar* second = RowBar(k.SecondAt);
    second->SetUseRestSpace(k.RestSpaceSecond);
    Show(first, dsTop);
    Show(second, dsTop);
    TnbDockControl* dock = Manager->BuiltInDockControl(dsTop);
    ASSERT_EQ(dock->RowCount(), 1);
    dock->UpdateDock();
    EXPECT_EQ(first->Control()->BoundsRect(), k.First);
    EXPECT_EQ(second->Control()->BoundsRect(), k.Second);
    EXPECT_EQ(second->Control()->Truncated(), k.SecondTruncated);
    EXPECT_FALSE(first->Control()->Truncated());
    // A shortened window shows the items that fit (the most recently used
    // of a personalized toolbar); the others have no place: they are the
    // ones behind its mark.
    int placed = 0;
    for (const TRect& r : ItemRects(second)) placed += r.Right > r.Left ? 1 : 0;
    EXPECT_EQ(placed, k.SecondTruncated ? 1 : 2);
    Free(first);
    Free(second);
  }
}

TEST_F(DockRowLayoutTest, AWholeRowBarTakesTheRowAndALeftDockLaysOutDownwards) {
  TnbBar* whole = NewToolbar({{50, 22}});
  whole->SetWholeRow(true);
  TnbBarControl* c = Show(whole, dsTop);
  EXPECT_EQ(c->BoundsRect(), (TRect{0, 0, Form->ClientWidth(), 22 + FrameOf(whole).Y}));
  TnbBar* side = NewToolbar({{50, 22}, {50, 22}});
  side->SetDockedTop(30);
  TnbBarControl* s = Show(side, dsLeft);
  const TPoint f = FrameOf(side);
  EXPECT_EQ(s->BoundsRect(), (TRect{0, 30, 22 + f.X, 30 + Items + f.Y}));
  EXPECT_EQ(Manager->BuiltInDockControl(dsLeft)->Width(), 22 + f.X);
}

// A row keeps its last layout until something it was made from changes:
// every change that alters a window's size or its items' places shows at
// the next layout as a layout made afresh shows it.
namespace {

class DockRowLayoutKeptTest : public toolbartest::ToolbarFixture {
 public:
  // For the changes of the case table.
  using ToolbarFixture::Form;
  using ToolbarFixture::Manager;

 protected:
  void SetUp() override {
    ToolbarFixture::SetUp();
    nbSetToolbarItemMeasure(nullptr);  // the item controls measure themselves
    Form->SetWidth(800);
  }
  // A bar of captioned buttons in ARow of the top dock at APosition.
  TnbBar* CaptionBar(Integer ARow, Integer APosition, std::initializer_list<const char16_t*> ACaptions) {
    TnbBar* bar = Manager->Bars()->Add();
    for (const char16_t* caption : ACaptions) {
      auto* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
      item->SetCategory(0);
      item->SetCaption(caption);
      item->SetPaintStyle(psCaption);
      bar->ItemLinks()->Add(item);
    }
    bar->SetDockedLeft(APosition);
    bar->SetRow(ARow);
    Show(bar, dsTop);
    return bar;
  }
  // Every window's rectangle and every item's, bar after bar.
  std::vector<TRect> Places() {
    std::vector<TRect> places;
    for (Integer i = 0; i < Manager->Bars()->Count(); ++i) {
      TnbBar* bar = Manager->Bars()->Bars(i);
      if (!bar->Control()) continue;
      places.push_back(bar->Control()->BoundsRect());
      for (const TRect& r : ItemRects(bar)) places.push_back(r);
    }
    return places;
  }
  TnbDockControl* Dock() { return Manager->BuiltInDockControl(dsTop); }

 public:
  TnbBarItem* ItemOf(TnbBar* ABar, Integer AIndex) { return ABar->ItemLinks()->Items(AIndex)->Item(); }
};

}  // namespace

TEST_F(DockRowLayoutKeptTest, ALayoutWithNothingChangedKeepsTheWindowsAndTheirItems) {
  TnbBar* first = CaptionBar(0, 0, {u"Kart Yükle", u"Sayaç No"});
  TnbBar* second = CaptionBar(0, 300, {u"Ödeme"});
  Pump();
  Dock()->UpdateDock();
  const std::vector<TRect> laidOut = Places();
  const uint64_t firstStamp = first->Control()->ViewInfoStamp(), secondStamp = second->Control()->ViewInfoStamp();
  Dock()->UpdateDock();
  EXPECT_EQ(first->Control()->ViewInfoStamp(), firstStamp);
  EXPECT_EQ(second->Control()->ViewInfoStamp(), secondStamp);
  EXPECT_EQ(Places(), laidOut);

  // A window moved by hand, or its items placed anew for another size, is
  // laid out again.
  second->Control()->SetBounds(500, 0, 40, 10);
  Dock()->UpdateDock();
  EXPECT_EQ(Places(), laidOut);
  first->Control()->GetSizeForWidth(dsTop, 30);
  Dock()->UpdateDock();
  EXPECT_EQ(Places(), laidOut);
  // So is a row of another length.
  Form->SetWidth(200);
  Pump();
  Dock()->UpdateDock();
  const std::vector<TRect> narrow = Places();
  EXPECT_NE(narrow, laidOut);
  nbBarLayoutChanged();
  Dock()->UpdateDock();
  EXPECT_EQ(Places(), narrow);
}

TEST_F(DockRowLayoutKeptTest, EveryChangeOfSizeShowsAtTheNextLayout) {
  struct Case {
    const char* Name;
    void (*Change)(DockRowLayoutKeptTest& T, TnbBar* AFirst);
    // The change lays the bars out itself (the others wait for the next
    // layout of the dock).
    bool LaysOut = true;
  };
  const Case cases[] = {
      {"a caption made longer",
       [](DockRowLayoutKeptTest& T, TnbBar* AFirst) { T.ItemOf(AFirst, 0)->SetCaption(u"Veritabanı Yedekle"); }},
      {"the bar's font larger",
       [](DockRowLayoutKeptTest& T, TnbBar* AFirst) {
         TFont* font = New<TFont>();
         font->Assign(T.Manager->Font());
         font->SetSize(font->Size() * 2);
         AFirst->SetFont(font);
         Free(font);
       },
       false},
      {"an item added",
       [](DockRowLayoutKeptTest& T, TnbBar* AFirst) {
         auto* item = New<TnbBarButton>(static_cast<TComponent*>(T.Form));
         item->SetCaption(u"Tarife 1");
         item->SetPaintStyle(psCaption);
         AFirst->ItemLinks()->Add(item);
       },
       false},
      {"an item hidden", [](DockRowLayoutKeptTest& T, TnbBar* AFirst) { T.ItemOf(AFirst, 0)->SetVisible(ivNever); }},
      {"a link beginning a group",
       [](DockRowLayoutKeptTest&, TnbBar* AFirst) { AFirst->ItemLinks()->Items(1)->SetBeginGroup(true); }},
      {"large icons", [](DockRowLayoutKeptTest& T, TnbBar*) { T.Manager->SetLargeIcons(true); }},
      {"another painter", [](DockRowLayoutKeptTest& T, TnbBar*) { T.Manager->SetStyle(bmsStandard); }},
      {"the mark hidden", [](DockRowLayoutKeptTest&, TnbBar* AFirst) { AFirst->SetShowMark(false); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TnbBar* first = CaptionBar(0, 0, {u"Kart", u"Sayaç No", u"Kontör"});
    CaptionBar(0, 400, {u"Ödeme"});
    CaptionBar(1, 0, {u"Şebeke"});
    Pump();
    Dock()->UpdateDock();
    const std::vector<TRect> before = Places();
    // The next layout places the bars as a layout made afresh does (and so
    // does the change itself where it lays the bars out).
    k.Change(*this, first);
    Pump();
    const std::vector<TRect> atOnce = Places();
    Dock()->UpdateDock();
    const std::vector<TRect> after = Places();
    EXPECT_NE(after, before);  // the change moves something
    if (k.LaysOut) EXPECT_EQ(atOnce, after);
    nbBarLayoutChanged();
    Dock()->UpdateDock();
    EXPECT_EQ(Places(), after);
    FreeAndNil(Manager);
    for (Integer i = Form->ComponentCount() - 1; i >= 0; --i)
      if (dynamic_cast<TnbBarItem*>(Form->Components(i))) Free(Form->Components(i));
    Manager = NewManager();
  }
}
