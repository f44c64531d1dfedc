// The combo control's local index (arrows, wheel, typing with the best
// match, Enter), the size of its list and the press carried from the combo
// into its list.
#include <functional>
#include <utility>

#include "platform/rtl/Conversions.h"
#include "tests/lib/bars/controls/EditControlsFixture.h"

namespace {

using editcontrolstest::EditControlsFixture;
using editcontrolstest::Narrow;

class ComboIndexTest : public EditControlsFixture {
 public:
  void FocusCombo() {
    Field->SetFocus();
    Pump();
    ClickAtScreen(FieldPoint(LinkOf(Combo)));
  }
  void WheelOnCombo(Integer ADelta) {
    const TPoint p = FieldPoint(LinkOf(Combo));
    Display.Wheel(p.X, p.Y, ADelta);
    Pump();
  }
};

// The arrows and the wheel move the local index through the entries (the
// list closed); at the ends nothing happens and the key is swallowed.
TEST_F(ComboIndexTest, ArrowsAndWheelMoveTheLocalIndex) {
  struct TCase {
    const char* Name;
    Integer From;
    std::function<void(ComboIndexTest&)> Act;
    Integer To;
  };
  const auto wheel = [](Integer ADelta) { return [ADelta](ComboIndexTest& T) { T.WheelOnCombo(ADelta); }; };
  const TCase cases[] = {
      {"down", 0, [](ComboIndexTest& T) { T.Key(win::VK_DOWN); }, 1},
      {"down at the last entry", 2, [](ComboIndexTest& T) { T.Key(win::VK_DOWN); }, 2},
      {"up", 2, [](ComboIndexTest& T) { T.Key(win::VK_UP); }, 1},
      {"up at the first entry", 0, [](ComboIndexTest& T) { T.Key(win::VK_UP); }, 0},
      {"wheel toward the user", 1, wheel(-120), 2},
      {"wheel toward the user at the last entry", 2, wheel(-120), 2},
      {"wheel away", 1, wheel(120), 0},
      {"wheel away at the first entry", 0, wheel(120), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Combo->SetItemIndex(c.From);
    FocusCombo();
    ASSERT_TRUE(ComboControl()->Focused());
    ASSERT_EQ(ComboControl()->LocalItemIndex(), c.From);
    c.Act(*this);
    EXPECT_EQ(ComboControl()->LocalItemIndex(), c.To);
    EXPECT_EQ(WindowText(ComboControl()->Handle()), Combo->Items()->Strings(c.To));
    EXPECT_EQ(Combo->ItemIndex(), c.From);  // only Enter takes it
    EXPECT_EQ(Combo->CurItemIndex(), c.To);
    Key(win::VK_RETURN);
    EXPECT_EQ(Combo->ItemIndex(), c.To);
    EXPECT_EQ(Combo->Text(), Combo->Items()->Strings(c.To));
  }
}

TEST_F(ComboIndexTest, TypingFindsTheBestMatchAndEnterKeepsATypedText) {
  Combo->SetItemIndex(1);
  FocusCombo();
  Type(u"jux");
  EXPECT_EQ(ComboControl()->LocalItemIndex(), 2);
  EXPECT_EQ(WindowText(ComboControl()->Handle()), u"jux");
  // The typed text is not the entry: ItemIndex is not taken from the local
  // index, the text is kept.
  Key(win::VK_RETURN);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->Text(), u"jux");

  FocusCombo();
  Type(u"x");
  EXPECT_EQ(ComboControl()->LocalItemIndex(), -1);
  Key(win::VK_RETURN);
  EXPECT_EQ(Combo->Text(), u"x");
}

TEST_F(ComboIndexTest, TurkishLettersAreTypedAndMatchedAsThemselves) {
  Combo->Items()->Clear();
  for (const char16_t* city : {u"Iğdır", u"İzmir", u"ılgaz"}) Combo->Items()->Add(city);
  const std::pair<String, Integer> cases[] = {{u"İz", 1}, {u"ıl", 2}, {u"I", 0}, {u"Iğ", 0}};
  for (const auto& [typed, expected] : cases) {
    SCOPED_TRACE(Narrow(typed));
    FocusCombo();
    Type(typed);
    EXPECT_EQ(WindowText(ComboControl()->Handle()), typed);
    EXPECT_EQ(ComboControl()->LocalItemIndex(), expected);
    Key(win::VK_RETURN);
    EXPECT_EQ(Combo->Text(), typed);
  }
}

TEST_F(ComboIndexTest, WheelScrollsAnOpenList) {
  Combo->Items()->Clear();
  for (Integer i = 0; i < 20; ++i) Combo->Items()->Add(u"Entry " + IntToStr(i));
  Combo->SetItemIndex(19);
  FocusCombo();
  // At the last entry the wheel toward the user does nothing.
  WheelOnCombo(-120);
  EXPECT_EQ(ComboControl()->LocalItemIndex(), 19);
  Key(win::VK_F4);
  ASSERT_TRUE(ListShown());
  Combo->ListBox()->SetTopIndex(0);
  WheelOnCombo(-120);
  EXPECT_EQ(Combo->ListBox()->TopIndex(), 1);
  EXPECT_EQ(ComboControl()->LocalItemIndex(), 19);
  WheelOnCombo(120);
  EXPECT_EQ(Combo->ListBox()->TopIndex(), 0);
  Key(win::VK_F4);
}

// 20 entries with DropDownCount 8: the list is 4 + 8 entry heights high,
// the scroll bar counted in its width.
TEST_F(ComboIndexTest, ListSizeFollowsDropDownCount) {
  struct TCase {
    Integer Count, ItemHeight, DropDownWidth;
    Integer Height;
    Boolean ScrollBar;
  };
  const TCase cases[] = {
      {20, 15, 0, 4 + 8 * 15, true},
      {3, 15, 0, 4 + 3 * 15, false},
      {20, 12, 200, 4 + 8 * 12, true},
      {20, 0, 0, -1, true},  // the entries as high as "Qq" in the list's font
  };
  const Integer scroll = win::GetSystemMetrics(win::SM_CXVSCROLL);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Count);
    Combo->Items()->Clear();
    for (Integer i = 0; i < c.Count; ++i) Combo->Items()->Add(u"E" + IntToStr(i));
    Combo->SetItemHeight(c.ItemHeight);
    Combo->SetDropDownWidth(c.DropDownWidth);
    FocusCombo();
    Key(win::VK_F4);
    ASSERT_TRUE(ListShown());
    win::RECT lr{};
    win::GetWindowRect(List(), &lr);
    const Integer height = c.Height >= 0 ? c.Height : 4 + 8 * Combo->ListBox()->Canvas()->TextHeight(u"Qq");
    if (c.Height < 0) EXPECT_GT(height, 4 + 8 * 8);
    EXPECT_EQ(lr.bottom - lr.top, height);
    const TRect r = LinkOf(Combo)->ItemRect();
    const Integer base = c.DropDownWidth > 0 ? c.DropDownWidth : r.Right - r.Left - 4 - (c.ScrollBar ? scroll : 0);
    EXPECT_EQ(lr.right - lr.left, base + 4 + (c.ScrollBar ? scroll : 0));
    Key(win::VK_F4);
    Key(win::VK_RETURN);
  }
}

// A press on the combo's button opens the list; moved into the list with
// the button held, the press goes on there, and the release picks the row.
TEST_F(ComboIndexTest, PressInTheComboReleaseInTheListPicksTheRow) {
  Combo->SetItemHeight(16);
  FocusCombo();
  const TPoint b = ButtonPoint();
  Display.MouseDown(b.X, b.Y);
  Pump();
  ASSERT_TRUE(ListShown());
  EXPECT_TRUE(Combo->ListBox()->WaitForCapture);
  EXPECT_EQ(win::GetCapture(), List());
  win::RECT lr{};
  win::GetWindowRect(List(), &lr);
  // The third row (June).
  const TPoint row{lr.left + 10, lr.top + 2 + 2 * 16 + 8};
  Display.MouseMove(row.X, row.Y);
  Pump();
  EXPECT_FALSE(Combo->ListBox()->WaitForCapture);
  EXPECT_EQ(Combo->ListBox()->ItemIndex(), 2);
  Display.MouseUp(row.X, row.Y);
  Pump();
  EXPECT_EQ(Combo->ItemIndex(), 2);
  EXPECT_EQ(Combo->Text(), u"June");
  EXPECT_FALSE(ListShown());
}

TEST_F(ComboIndexTest, ClickOnARowOfTheOpenListPicksIt) {
  Combo->SetItemHeight(16);
  FocusCombo();
  Key(win::VK_F4);
  ASSERT_TRUE(ListShown());
  EXPECT_FALSE(Combo->ListBox()->WaitForCapture);
  win::RECT lr{};
  win::GetWindowRect(List(), &lr);
  Display.Click(lr.left + 10, lr.top + 2 + 16 + 8);
  Pump();
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), u"Jam");
  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(ComboControl()->Focused());
  EXPECT_EQ(win::GetFocus(), Field->Handle());
}

// With the list open the arrows go to the list (the combo's own keys);
// a list without a selected row selects its top row first.
TEST_F(ComboIndexTest, ArrowsGoToTheOpenList) {
  Combo->SetItemHeight(16);
  FocusCombo();
  Key(win::VK_F4);
  ASSERT_TRUE(ListShown());
  ASSERT_EQ(Combo->ListBox()->ItemIndex(), -1);
  Key(win::VK_DOWN);
  EXPECT_GE(Combo->ListBox()->ItemIndex(), 0);
  const Integer first = Combo->ListBox()->ItemIndex();
  Key(win::VK_DOWN);
  EXPECT_EQ(Combo->ListBox()->ItemIndex(), first + 1);
  // The list's selection is previewed as the local index.
  EXPECT_EQ(ComboControl()->LocalItemIndex(), first + 1);
  EXPECT_EQ(WindowText(ComboControl()->Handle()), Combo->Items()->Strings(first + 1));
  // Tab is not the list's: the previewed entry becomes ItemIndex, the list
  // closes and the keyboard moves on.
  Key(win::VK_TAB);
  EXPECT_EQ(Combo->ItemIndex(), first + 1);
  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(ComboControl()->Focused());
}

// Typing with the list open: an entry equal to the text (ignoring case)
// is selected in the list; otherwise nothing is, and the best match is the
// list's top row.
TEST_F(ComboIndexTest, TypingWithTheListOpenSelectsOrScrolls) {
  Combo->Items()->Clear();
  for (Integer i = 0; i < 20; ++i) Combo->Items()->Add(u"Entry " + IntToStr(100 + i));
  Combo->SetItemHeight(16);
  FocusCombo();
  Key(win::VK_F4);
  ASSERT_TRUE(ListShown());
  Type(u"entry 105");
  EXPECT_EQ(ComboControl()->LocalItemIndex(), 5);
  EXPECT_EQ(Combo->ListBox()->ItemIndex(), 5);
  Key(win::VK_BACK);
  Type(u"7x");
  EXPECT_EQ(ComboControl()->LocalItemIndex(), 7);
  EXPECT_EQ(Combo->ListBox()->ItemIndex(), -1);
  EXPECT_EQ(Combo->ListBox()->TopIndex(), 7);
  Key(win::VK_F4);
  Key(win::VK_RETURN);
}

}  // namespace
