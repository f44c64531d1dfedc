// The date editor's drop-down calendar with the fixed test font, under the
// Turkish locale (Monday first) and a fixed "today" (Tuesday 15 February
// 2011): the layout metrics, the first shown day, the arrows repeating on the
// manual clock, the month list and its years mode, the keys and clicks that
// close it, and the reference pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/editors/buttons/vlDateEdit.h"
#include "lib/editors/masks/vlButtonEdit.h"
#include "lib/editors/text/vlCurrencyEdit.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"

using namespace win;

namespace {

TDateTime FixedNow() { return EncodeDateTime(2011, 2, 15, 10, 30, 0, 0); }

TDateTime Day(int Y, int M, int D) { return EncodeDate(Word(Y), Word(M), Word(D)); }

class CalendarTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    vlNowFunction = &FixedNow;
    SetSystemLocale(TSystemLocale::Turkish);
    vlFormatController()->RegionalSettingsChanged();
    Edit = Add<TvlDateEdit>(10, 10, 150, 21);
    Edit->Style()->LookAndFeel()->SetNativeStyle(false);
    Edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    ControlFixture::TearDown();
    vlNowFunction = nullptr;
    vlFormatController()->SetAssignedStartOfWeek(false);
    SetSystemLocale(TSystemLocale::Turkish);
    vlFormatController()->RegionalSettingsChanged();
  }
  void Key(UINT AKey, UINT AModifier = 0) {
    if (AModifier) Display.KeyDown(AModifier);
    Display.KeyPress(AKey);
    if (AModifier) Display.KeyUp(AModifier);
    Pump();
  }
  TvlPopupCalendar* Open() {
    Key(VK_F4);
    EXPECT_TRUE(Edit->DroppedDown());
    return Edit->Calendar();
  }
  // The centre of a rectangle of the calendar, on the screen.
  TPoint Centre(TvlCustomCalendar* C, const TRect& R) {
    return C->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  // The screen point of a day's cell.
  TPoint CellOf(TvlCustomCalendar* C, TDateTime ADay) {
    const int i = int(ADay - C->GetFirstVisibleDate());
    const TRect& r = C->ViewInfo().CalendarRect;
    const int x = r.Left + (C->WeekNumbers() ? C->WeekNumberWidth() + 5 : 0) + C->SideWidth() +
                  (i % 7) * C->ColWidth() + C->ColWidth() / 2;
    const int y = r.Top + C->DaysOfWeekHeight() + (i / 7) * C->RowHeight() + C->RowHeight() / 2;
    return C->ClientToScreen(TPoint{x, y});
  }

  TvlDateEdit* Edit{};
};

TEST_F(CalendarTest, LayoutFollowsTheFont) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  foundation_test::TReferenceFont font;
  for (TvlCalendarKind kind : {ckDate, ckDateTime}) {
    SCOPED_TRACE(int(kind));
    Edit->Properties()->SetKind(kind);
    TvlPopupCalendar* c = Open();
    ASSERT_NE(c, nullptr);
    TvlScreenCanvas* canvas = New<TvlScreenCanvas>();
    Finally freeCanvas([&] { Free(canvas); });
    canvas->SetFont(c->Font());
    const TSize zero = canvas->TextExtent(u"0");
    const int fs = std::abs(c->Font()->Size());
    EXPECT_EQ(c->ColWidth(), 3 * zero.cx);
    EXPECT_EQ(c->SideWidth(), 2 * zero.cx);
    EXPECT_EQ(c->RowHeight(), zero.cy + 2);
    EXPECT_EQ(c->HeaderHeight(), zero.cy + 5);
    EXPECT_EQ(c->DaysOfWeekHeight(), c->RowHeight() + 1);
    EXPECT_EQ(c->DateRegionWidth(), 2 * c->SideWidth() + 7 * c->ColWidth());
    const TvlCalendarViewInfo& v = c->ViewInfo();
    EXPECT_EQ(v.CalendarRect.Bottom - v.CalendarRect.Top, c->DaysOfWeekHeight() + 6 * c->RowHeight() + 1);
    EXPECT_EQ(v.CalendarRect.Top, v.HeaderRegion.Bottom + 1);
    // The arrows lie inside the header, month region between the month arrows.
    EXPECT_EQ(v.LastVisibleArrow, caNextYear);
    EXPECT_GE(v.MonthRegion.Left, v.ArrowRects[caPrevMonth].Right);
    EXPECT_LE(v.ArrowRects[caNextYear].Right, v.HeaderRegion.Right);
    if (kind == ckDate) {
      EXPECT_EQ(c->Height(), c->DaysOfWeekHeight() + 6 * c->RowHeight() + c->HeaderHeight() + 1 +
                                 c->ButtonsRegionHeight() + 1);
      EXPECT_EQ(c->ButtonsRegionHeight(), fs * 3 / 4 + c->ButtonsHeight() - 1 + c->ButtonsOffset());
      EXPECT_TRUE(c->TodayButton()->Visible());
      EXPECT_TRUE(c->ClearButton()->Visible());
      EXPECT_FALSE(c->OKButton()->Visible());
    } else {
      EXPECT_GT(c->ClockSize(), 0);
      EXPECT_TRUE(c->OKButton()->Visible());
      EXPECT_TRUE(c->TimeEdit()->Visible());
      EXPECT_GT(c->Width(), c->DateRegionWidth() + c->ClockSize());
    }
    Key(VK_ESCAPE);
  }
  // No buttons in a date calendar: no button region.
  Edit->Properties()->SetKind(ckDate);
  Edit->Properties()->SetDateButtons(TDateButtons{});
  TvlPopupCalendar* c = Open();
  EXPECT_EQ(c->Height(), c->DaysOfWeekHeight() + 6 * c->RowHeight() + c->HeaderHeight() + 2);
  Key(VK_ESCAPE);
}

// The grid starts at the first day of the week of the month's first day; a
// month starting on that day starts a whole week earlier, except the month of
// the minimum date.
TEST_F(CalendarTest, TheFirstShownDay) {
  TvlPopupCalendar* c = Open();
  const struct {
    const char* Name;
    TDayOfWeek StartOfWeek;  // 0 Sunday, 1 Monday
    TDateTime Month, First;
  } cases[] = {
      {"February 2011, Monday first", 1, Day(2011, 2, 1), Day(2011, 1, 31)},
      {"August 2011 starts on a Monday", 1, Day(2011, 8, 1), Day(2011, 7, 25)},
      {"May 2011 starts on a Sunday, Sunday first", 0, Day(2011, 5, 1), Day(2011, 4, 24)},
      {"May 2011, Monday first", 1, Day(2011, 5, 1), Day(2011, 4, 25)},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.Name);
    vlFormatController()->SetStartOfWeek(cs.StartOfWeek);
    c->SetFirstDate(cs.Month);
    EXPECT_DOUBLE_EQ(c->GetFirstVisibleDate(), cs.First);
    EXPECT_DOUBLE_EQ(c->GetLastVisibleDate(), cs.First + 41);
  }
  // The minimum date's month starting on the first day of the week.
  const TDateTime minDate = vlGetMinDate();
  vlFormatController()->SetStartOfWeek(DayOfWeek(minDate) - 1);
  c->SetFirstDate(minDate);
  EXPECT_DOUBLE_EQ(c->GetFirstVisibleDate(), minDate);
  Key(VK_ESCAPE);
}

// Holding the next-month arrow moves a month at once, then one every 200 ms until release.
TEST_F(CalendarTest, ArrowsRepeatWhileHeld) {
  Edit->SetDate(Day(2011, 2, 10));
  Pump();
  TvlPopupCalendar* c = Open();
  ASSERT_NE(c, nullptr);
  const TPoint arrow = Centre(c, c->ViewInfo().ArrowRects[caNextMonth]);
  Display.MouseDown(arrow.X, arrow.Y);
  Pump();
  EXPECT_DOUBLE_EQ(c->FirstDate(), Day(2011, 3, 1));
  Wait(200);
  EXPECT_DOUBLE_EQ(c->FirstDate(), Day(2011, 4, 1));
  Wait(200);
  EXPECT_DOUBLE_EQ(c->FirstDate(), Day(2011, 5, 1));
  Display.MouseUp(arrow.X, arrow.Y);
  Pump();
  Wait(600);
  EXPECT_DOUBLE_EQ(c->FirstDate(), Day(2011, 5, 1));
  EXPECT_TRUE(Edit->DroppedDown());
  // The year arrows move a year.
  const TPoint year = Centre(c, c->ViewInfo().ArrowRects[caPrevYear]);
  Display.Click(year.X, year.Y);
  Pump();
  EXPECT_DOUBLE_EQ(c->FirstDate(), Day(2010, 5, 1));
  Key(VK_ESCAPE);
  EXPECT_DOUBLE_EQ(Edit->Date(), Day(2011, 2, 10));
}

TEST_F(CalendarTest, KeysMoveTheSelection) {
  Edit->SetDate(Day(2011, 2, 16));  // a Wednesday
  Pump();
  TvlPopupCalendar* c = Open();
  const struct {
    const char* Name;
    UINT Key, Modifier;
    TDateTime Selected;
  } cases[] = {
      {"Right", VK_RIGHT, 0, Day(2011, 2, 17)},    {"Left", VK_LEFT, 0, Day(2011, 2, 16)},
      {"Down", VK_DOWN, 0, Day(2011, 2, 23)},      {"Up", VK_UP, 0, Day(2011, 2, 16)},
      {"Home", VK_HOME, 0, Day(2011, 2, 14)},      {"End", VK_END, 0, Day(2011, 2, 20)},
      {"Ctrl+Home", VK_HOME, VK_CONTROL, Day(2011, 2, 1)},
      {"Ctrl+End", VK_END, VK_CONTROL, Day(2011, 2, 28)},
      {"PageDown", VK_NEXT, 0, Day(2011, 3, 28)},  {"PageUp", VK_PRIOR, 0, Day(2011, 2, 28)},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.Name);
    Key(cs.Key, cs.Modifier);
    EXPECT_DOUBLE_EQ(c->SelectDate(), cs.Selected);
    EXPECT_DOUBLE_EQ(c->FirstDate(), vlGetFirstDayOfMonth(true, cs.Selected));
  }
  Key(VK_RETURN);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_DOUBLE_EQ(Edit->Date(), Day(2011, 2, 28));
}

// A click on a day of a date calendar chooses it and closes the popup.
TEST_F(CalendarTest, AClickOnADayChoosesIt) {
  Edit->SetDate(Day(2011, 2, 10));
  Pump();
  TvlPopupCalendar* c = Open();
  const TPoint p = CellOf(c, Day(2011, 2, 22));
  Display.Click(p.X, p.Y);
  Pump();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_DOUBLE_EQ(Edit->Date(), Day(2011, 2, 22));
  EXPECT_EQ(Edit->CloseUpReason(), crEnter);
}

// The month list: years mode by default, showing seven months around the
// shown one; a month list of the shown year without it; Esc closes only
// that list, a second Esc the popup; Enter does nothing while it shows.
TEST_F(CalendarTest, TheMonthList) {
  Edit->SetDate(Day(2011, 6, 10));
  Pump();
  TvlPopupCalendar* c = Open();
  TvlMonthListBox* list = c->MonthListBox();
  const TPoint month = Centre(c, c->ViewInfo().MonthRegion);
  Display.MouseDown(month.X, month.Y);
  Pump();
  ASSERT_TRUE(list->IsVisible());
  EXPECT_TRUE(list->YearsMode());
  EXPECT_EQ(list->ItemCount(), 7);
  EXPECT_DOUBLE_EQ(list->ItemDate(0), Day(2011, 3, 1));
  EXPECT_DOUBLE_EQ(list->ItemDate(6), Day(2011, 9, 1));
  // Releasing over the last item shows that month.
  const TPoint last = list->ClientToScreen(TPoint{list->Width() / 2, 1 + 6 * list->ItemHeight() + 2});
  Display.MouseMove(last.X, last.Y);
  Pump();
  Display.MouseUp(last.X, last.Y);
  Pump();
  EXPECT_FALSE(list->IsVisible());
  EXPECT_DOUBLE_EQ(c->FirstDate(), Day(2011, 9, 1));
  EXPECT_TRUE(Edit->DroppedDown());
  Key(VK_ESCAPE);

  // In the minimum date's month the list does not start before it.
  Edit->SetDate(vlGetMinDate() + 3);
  Pump();
  c = Open();
  Display.MouseDown(month.X, month.Y);
  Pump();
  ASSERT_TRUE(list->IsVisible());
  EXPECT_DOUBLE_EQ(list->ItemDate(0), vlGetMinDate());
  Display.MouseUp(1270, 1010);
  Pump();
  Key(VK_ESCAPE);

  // Months of the year.
  Edit->Properties()->SetYearsInMonthList(false);
  Edit->SetDate(Day(2011, 6, 10));
  Pump();
  c = Open();
  Display.Click(month.X, month.Y);
  Pump();
  ASSERT_TRUE(list->IsVisible());
  EXPECT_FALSE(list->YearsMode());
  EXPECT_EQ(list->ItemCount(), 12);
  EXPECT_DOUBLE_EQ(list->ItemDate(0), Day(2011, 1, 1));
  Key(VK_RETURN);
  EXPECT_TRUE(Edit->DroppedDown());
  Key(VK_ESCAPE);
  EXPECT_FALSE(list->IsVisible());
  EXPECT_TRUE(Edit->DroppedDown());
  Key(VK_ESCAPE);
  EXPECT_FALSE(Edit->DroppedDown());
}

// Esc in the calendar's time editor: a changed time takes it back and the
// popup stays; an unchanged one (and then the same editor again) closes the
// popup, cancelling.
TEST_F(CalendarTest, EscInTheTimeEditorTakesBackItsChangeFirst) {
  Edit->Properties()->SetKind(ckDateTime);
  Edit->SetDate(EncodeDateTime(2011, 1, 5, 8, 0, 0, 0));
  Pump();
  TvlPopupCalendar* c = Open();
  TvlTimeEdit* t = c->TimeEdit();
  ASSERT_TRUE(t->Visible());
  t->SetFocus();
  Pump();
  ASSERT_TRUE(Edit->DroppedDown());
  const String before = t->Text();
  t->SelectAll();
  Display.TypeText(u"1");
  Pump();
  ASSERT_NE(t->Text(), before);
  Key(VK_ESCAPE);
  EXPECT_TRUE(Edit->DroppedDown());
  EXPECT_EQ(UTF16ToUTF8(t->Text()), UTF16ToUTF8(before));
  Key(VK_ESCAPE);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->CloseUpReason(), crCancel);
  EXPECT_DOUBLE_EQ(Edit->Date(), EncodeDateTime(2011, 1, 5, 8, 0, 0, 0));
}

TEST_F(CalendarTest, ButtonsGiveTheirDates) {
  Edit->Properties()->SetKind(ckDateTime);
  Edit->SetDate(EncodeDateTime(2011, 1, 5, 8, 0, 0, 0));
  Pump();
  TvlPopupCalendar* c = Open();
  c->NowButton()->Click();
  Pump();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_DOUBLE_EQ(Edit->Date(), FixedNow());
  c = Open();
  c->ClearButton()->Click();
  Pump();
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
}

// The calendar of both kinds, Turkish month and day names, Monday first.
TEST_F(CalendarTest, Pictures) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  foundation_test::TReferenceFont font;
  const struct {
    const char* Name;
    TvlCalendarKind Kind;
    bool WeekNumbers;
  } cases[] = {{"date-edit-calendar", ckDate, false}, {"date-edit-calendar-time", ckDateTime, true}};
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.Name);
    Edit->Properties()->SetKind(cs.Kind);
    Edit->Properties()->SetWeekNumbers(cs.WeekNumbers);
    Edit->SetDate(EncodeDateTime(2011, 2, 10, 9, 15, 0, 0));
    Display.MouseMove(1270, 1010);
    Pump();
    Open();
    const TPoint o = Edit->ClientToScreen(TPoint{-4, -4});
    const TRect popup = Edit->PopupWindow()->BoundsRect();
    const int w = std::max(Edit->Width(), int(popup.Right - popup.Left)) + 8;
    const int h = Edit->Height() + int(popup.Bottom - popup.Top) + 8;
    Display.Compose();
    std::vector<uint32_t> big(size_t(w) * 2 * size_t(h) * 2);
    for (int y = 0; y < 2 * h; ++y)
      for (int x = 0; x < 2 * w; ++x)
        big[size_t(y) * size_t(2 * w) + size_t(x)] =
            Display.Pixels()[size_t(o.Y + y / 2) * size_t(Display.Width()) + size_t(o.X + x / 2)];
    testing_support::ExpectMatchesReference(
        big.data(), 2 * w, 2 * h, std::string(CL_SOURCE_DIR) + "/tests/lib/editors/reference/" + cs.Name + ".png",
        cs.Name);
    Key(VK_ESCAPE);
  }
}

}  // namespace

namespace {

// The date, currency and button editors in each look: rows standard, flat,
// ultra-flat, Office 2003; the date and currency editors unfocused (locale
// formats), the button edit with its ellipsis.
TEST_F(CalendarTest, EditorsInEachLook) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  foundation_test::TReferenceFont font;
  Free(Edit);
  Edit = nullptr;
  const TvlLookAndFeelKind looks[] = {lfStandard, lfFlat, lfUltraFlat, lfOffice11};
  for (int row = 0; row < 4; ++row) {
    const int y = 10 + row * 28;
    auto* date = Add<TvlDateEdit>(10, y, 110, 21);
    auto* money = Add<TvlCurrencyEdit>(130, y, 100, 21);
    auto* button = Add<TvlButtonEdit>(240, y, 100, 21);
    for (TvlCustomEdit* e : std::initializer_list<TvlCustomEdit*>{date, money, button}) {
      e->Style()->LookAndFeel()->SetNativeStyle(false);
      e->Style()->LookAndFeel()->SetKind(looks[row]);
    }
    date->SetDate(Day(2011, 2, 10));
    money->SetValue(1234.5);
    button->SetTextProp(u"Kontör");
  }
  Display.MouseMove(1270, 1010);
  Pump();
  const TPoint o = Form->ClientToScreen(TPoint{4, 4});
  const int w = 344, h = 4 * 28 + 8;
  Display.Compose();
  std::vector<uint32_t> big(size_t(w) * 2 * size_t(h) * 2);
  for (int y = 0; y < 2 * h; ++y)
    for (int x = 0; x < 2 * w; ++x)
      big[size_t(y) * size_t(2 * w) + size_t(x)] =
          Display.Pixels()[size_t(o.Y + y / 2) * size_t(Display.Width()) + size_t(o.X + x / 2)];
  testing_support::ExpectMatchesReference(
      big.data(), 2 * w, 2 * h, std::string(CL_SOURCE_DIR) + "/tests/lib/editors/reference/date-currency-button-looks.png",
      "date-currency-button-looks");
}

}  // namespace

namespace {

// At the last and the first months a date can hold, arrows (held), keys and
// clicks on the empty cells stay inside the range and choose nothing else.
TEST_F(CalendarTest, TheEndsOfTheDateRange) {
  const TDateTime last = Day(9999, 12, 31), first = vlGetMinDate();
  for (bool atEnd : {true, false}) {
    SCOPED_TRACE(atEnd ? "last month" : "first month");
    const TDateTime held = atEnd ? last : first;
    Edit->SetDate(held);
    Pump();
    TvlPopupCalendar* c = Open();
    ASSERT_NE(c, nullptr);
    const TDateTime month = c->FirstDate();
    for (UINT key : {VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_END, VK_HOME}) {
      c->SetSelectDate(held);
      Key(key);
      Key(key, VK_CONTROL);
    }
    c->SetSelectDate(held);
    for (TvlCalendarArrow a : {atEnd ? caNextMonth : caPrevMonth, atEnd ? caNextYear : caPrevYear}) {
      const TPoint p = Centre(c, c->ViewInfo().ArrowRects[a]);
      Display.MouseDown(p.X, p.Y);
      Pump();
      Wait(600);
      Display.MouseUp(p.X, p.Y);
      Pump();
      EXPECT_DOUBLE_EQ(c->FirstDate(), month);
    }
    EXPECT_DOUBLE_EQ(c->SelectDate(), held);
    Key(VK_RETURN);
    EXPECT_FALSE(Edit->DroppedDown());
    EXPECT_DOUBLE_EQ(Edit->Date(), held);
  }
}

}  // namespace
