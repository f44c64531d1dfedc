// The date editor on the headless screen under the Turkish and the English
// locale with a fixed "today" (Tuesday 15 February 2011, 10:30): typed text
// to value with SaveTime, the bounds that count, DateOnError, the derived
// DateButtons and InputKind, the empty texts, the calendar's choice, the
// filter helper, and typed dates posted to the program's SQLite log and read
// back through a second connection.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "lib/editors/buttons/vlDateEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/data/LogTestDatabase.h"
#include "tests/lib/editors/SecondConnection.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;

namespace {

TDateTime FixedNow() { return EncodeDateTime(2011, 2, 15, 10, 30, 0, 0); }

TDateTime When(int Y, int M, int D, int H = 0, int N = 0) { return EncodeDateTime(Y, M, D, H, N, 0, 0); }

struct TCounter : TObject {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

class DateEditTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    vlNowFunction = &FixedNow;
    Use(TSystemLocale::Turkish);
    Edit = Add<TvlDateEdit>(10, 10, 150, 21);
    Edit->PopupWindow();
    Edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    ControlFixture::TearDown();
    vlNowFunction = nullptr;
    Use(TSystemLocale::Turkish);
  }
  void Use(TSystemLocale ALocale) {
    SetSystemLocale(ALocale);
    vlFormatController()->RegionalSettingsChanged();
  }
  void Key(UINT AKey, UINT AModifier = 0) {
    if (AModifier) Display.KeyDown(AModifier);
    Display.KeyPress(AKey);
    if (AModifier) Display.KeyUp(AModifier);
    Pump();
  }
  // Replaces the whole text by typing (free text input).
  void Retype(const String& AText) {
    Edit->SelectAll();
    Key(VK_DELETE);
    Display.TypeText(AText);
    Pump();
  }
  TvlDateEditProperties* P() { return Edit->Properties(); }
  std::string Text() const { return UTF16ToUTF8(Edit->Text()); }

  TvlDateEdit* Edit{};
};

// A date-only editor keeps the time of its value across typed dates; a
// cleared text stores Null (it used to store the kept time alone, 30.12.1899
// 14:30, into the field).
TEST_F(DateEditTest, SaveTimeKeepsTheTimeAndClearingStoresNull) {
  const struct {
    TSystemLocale Locale;
    bool SaveTime;
    const char16_t* Typed;
    TDateTime Expected;  // vlNullDate: Null
  } cases[] = {
      {TSystemLocale::Turkish, true, u"15.03.2011", When(2011, 3, 15, 14, 30)},
      {TSystemLocale::Turkish, true, u"", vlNullDate},
      {TSystemLocale::Turkish, false, u"", vlNullDate},
      {TSystemLocale::Turkish, false, u"15.03.2011", When(2011, 3, 15)},
      {TSystemLocale::EnglishUS, true, u"3/15/2011", When(2011, 3, 15, 14, 30)},
      {TSystemLocale::EnglishUS, true, u"", vlNullDate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << UTF16ToUTF8(c.Typed) << " SaveTime " << c.SaveTime);
    Use(c.Locale);
    P()->SetInputKind(ikStandard);
    P()->SetSaveTime(c.SaveTime);
    Edit->SetDate(When(2011, 3, 12, 14, 30));
    Pump();
    Retype(c.Typed);
    ASSERT_TRUE(Edit->ValidateEdit(false));
    if (c.Expected == vlNullDate) {
      EXPECT_TRUE(VarIsNull(Edit->EditValue()));
      EXPECT_EQ(Edit->Date(), vlNullDate);
    } else {
      EXPECT_DOUBLE_EQ(Edit->Date(), c.Expected);
    }
  }
}

TEST_F(DateEditTest, TheBoundsThatCount) {
  const struct {
    TDateTime Min, Max;
    bool MinCounts, MaxCounts;
  } cases[] = {
      {When(2011, 1, 1), 0, true, false},
      {0, When(2011, 1, 1), false, true},
      {When(2012, 1, 1), When(2011, 1, 1), false, false},
      {When(2011, 1, 1), When(2012, 1, 1), true, true},
      {0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Min << ".." << c.Max);
    P()->SetMinDate(c.Min);
    P()->SetMaxDate(c.Max);
    EXPECT_EQ(P()->BoundCounts(0), c.MinCounts);
    EXPECT_EQ(P()->BoundCounts(1), c.MaxCounts);
  }
  // A typed date below a counting minimum is refused with the bounds message; the old text returns.
  P()->SetInputKind(ikStandard);
  P()->SetMinDate(When(2011, 1, 1));
  P()->SetMaxDate(0);
  Edit->SetDate(When(2011, 5, 1));
  Pump();
  const std::string before = Text();
  Retype(u"01.12.2010");
  EXPECT_FALSE(Edit->ValidateEdit(false));
  EXPECT_EQ(Text(), before);
  EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 5, 1));
}

TEST_F(DateEditTest, AnUnreadableTextFollowsDateOnError) {
  P()->SetKind(ckDateTime);
  P()->SetInputKind(ikStandard);
  const struct {
    TDateOnError Rule;
    bool Accepted;
    TDateTime Expected;  // vlNullDate: Null
  } cases[] = {
      {deToday, true, FixedNow()},
      {deNull, true, vlNullDate},
      {deNoChange, false, When(2011, 5, 1, 8, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Rule));
    P()->SetDateOnError(c.Rule);
    Edit->SetDate(When(2011, 5, 1, 8, 0));
    Pump();
    const std::string before = Text();
    Retype(u"xyz");
    EXPECT_EQ(Edit->ValidateEdit(false), c.Accepted);
    if (c.Expected == vlNullDate)
      EXPECT_TRUE(VarIsNull(Edit->EditValue()));
    else
      EXPECT_DOUBLE_EQ(Edit->Date(), c.Expected);
    if (!c.Accepted) EXPECT_EQ(Text(), before);
  }
}

TEST_F(DateEditTest, DerivedButtonsAndInputKind) {
  TvlDateEditProperties* p = New<TvlDateEditProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeP([&] { Free(p); });
  EXPECT_EQ(p->DateButtons(), (TDateButtons{btnClear, btnToday}));
  EXPECT_EQ(p->InputKind(), ikRegExpr);
  EXPECT_EQ(p->MaskKind(), emkRegExprEx);
  p->SetKind(ckDateTime);
  EXPECT_EQ(p->DateButtons(), (TDateButtons{btnClear, btnNow}));
  EXPECT_EQ(p->InputKind(), ikMask);
  EXPECT_EQ(p->MaskKind(), emkStandard);
  EXPECT_EQ(p->EditMask(), vlFormatController()->StandardDateTimeEditMask());
  TCounter changes;
  p->SetOnPropertiesChanged(TNotifyEvent(&changes, &TCounter::Changed));
  p->SetDateButtons(TDateButtons{btnToday});
  EXPECT_EQ(changes.Count, 1);
  EXPECT_TRUE(p->IsDateButtonsStored());
  p->SetDateButtons(TDateButtons{btnToday});
  EXPECT_EQ(changes.Count, 1);
  p->SetInputKind(ikStandard);
  EXPECT_EQ(changes.Count, 2);
  EXPECT_TRUE(p->EditMask().empty());
  p->SetOnPropertiesChanged(TNotifyEvent());
}

// A focused, empty date-and-time editor with the standard mask shows blank
// date positions and zeros in the time.
TEST_F(DateEditTest, TheEmptyDateTimeText) {
  P()->SetKind(ckDateTime);
  Edit->Clear();
  Pump();
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  EXPECT_EQ(Edit->Date(), vlNullDate);
  const String text = Edit->Text();
  EXPECT_EQ(Text().substr(0, 10), "  .  .    ");
  EXPECT_EQ(Text().substr(Text().size() - 8), "00:00:00");
  // Unfocused, the empty text has no time.
  Variant shown;
  P()->PrepareDisplayValue(Null(), shown, false);
  EXPECT_EQ(VarToStr(shown).find(u"00:00"), String::npos);
}

TEST_F(DateEditTest, TextOfValues) {
  const struct {
    TSystemLocale Locale;
    TvlCalendarKind Kind;
    bool Focused;
    TDateTime Value;
    const char* Text;
  } cases[] = {
      {TSystemLocale::Turkish, ckDate, false, When(2011, 3, 12, 14, 30), "12.03.2011 14:30:00"},
      {TSystemLocale::Turkish, ckDate, true, When(2011, 3, 12, 14, 30), "12.03.2011"},
      {TSystemLocale::Turkish, ckDateTime, true, When(2011, 3, 12, 14, 30), "12.03.2011 14:30:00"},
      {TSystemLocale::EnglishUS, ckDate, true, When(2011, 3, 12, 14, 30), "3/12/2011"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Use(c.Locale);
    P()->SetKind(c.Kind);
    Variant shown;
    P()->PrepareDisplayValue(VarFromDateTime(c.Value), shown, c.Focused);
    EXPECT_EQ(UTF16ToUTF8(Trim(VarToStr(shown))), c.Text);
  }
  Variant bad;
  EXPECT_THROW(P()->PrepareDisplayValue(Variant(u"kein Datum"), bad, false), EConvertError);
}

// A text's display value reads the text once for the validity test, the
// display and the four-digit-year check: it must come out as the steps give it
// one by one, for readable, unreadable and empty texts, in both locales (the
// locale changed between the calls), kinds and focus states, and nothing read
// for one text may answer for the next.
TEST_F(DateEditTest, ATextReadOnceShowsAsTheStepsShowIt) {
  const char16_t* texts[] = {u"12.03.2011 14:30:00", u"12.03.2011", u"3/12/2011", u"3/12/2011 2:30:00 PM",
                             u"kein Datum", u"", u"12.03.11", u"31.02.2011"};
  auto Stepwise = [&](const String& AText, bool AFocused) {
    Variant value(AText);
    if (!P()->IsEditValueValid(value, AFocused)) return AText;
    Variant shown;
    P()->PrepareDisplayValue(value, shown, AFocused);
    return VarToStr(shown);
  };
  for (TSystemLocale locale : {TSystemLocale::Turkish, TSystemLocale::EnglishUS, TSystemLocale::Turkish})
    for (TvlCalendarKind kind : {ckDate, ckDateTime})
      for (bool focused : {false, true})
        for (const char16_t* text : texts) {
          SCOPED_TRACE(UTF16ToUTF8(text) + (focused ? " focused" : "") + (kind == ckDate ? " date" : " date-time") +
                       (locale == TSystemLocale::Turkish ? " tr" : " en"));
          Use(locale);
          P()->SetKind(kind);
          EXPECT_EQ(UTF16ToUTF8(VarToStr(P()->MakeDisplayValue(Variant(String(text)), focused))),
                    UTF16ToUTF8(Stepwise(text, focused)));
        }
}

// The calendar's choice of the date already held changes nothing.
TEST_F(DateEditTest, ChoosingTheHeldDateChangesNothing) {
  Edit->SetDate(When(2011, 2, 10));
  Pump();
  TCounter changes;
  P()->SetOnEditValueChanged(TNotifyEvent(&changes, &TCounter::Changed));
  Key(VK_F4);
  ASSERT_TRUE(Edit->DroppedDown());
  ASSERT_NE(Edit->Calendar(), nullptr);
  EXPECT_DOUBLE_EQ(Edit->Calendar()->SelectDate(), When(2011, 2, 10));
  Key(VK_RETURN);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(changes.Count, 0);
  EXPECT_FALSE(Edit->ModifiedAfterEnter());
  // Another day: the value follows, the time kept.
  Edit->SetDate(When(2011, 2, 10, 9, 15));
  Pump();
  changes.Count = 0;
  Key(VK_F4);
  Key(VK_RIGHT);
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 2, 11, 9, 15));
  EXPECT_EQ(changes.Count, 1);
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  // Clear: Null.
  Key(VK_F4);
  Edit->Calendar()->ClearButton()->Click();
  Pump();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  P()->SetOnEditValueChanged(TNotifyEvent());
}

TEST_F(DateEditTest, TheFilterHelperPreparesItsEditor) {
  TvlDateEditProperties* p = New<TvlDateEditProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeP([&] { Free(p); });
  TvlCustomFilterEditHelperClass helper = vlFilterEditsController()->FindHelper(ClassOf<TvlDateEditProperties>());
  ASSERT_TRUE(helper);
  helper->InitializeProperties(p, P(), true);
  EXPECT_EQ(p->DateButtons(), (TDateButtons{btnClear, btnToday}));
  EXPECT_EQ(p->DateOnError(), deNull);
  EXPECT_EQ(p->InputKind(), ikRegExpr);
  EXPECT_TRUE(p->SaveTime());
  const TvlFilterControlOperators plain = helper->GetSupportedFilterOperators(p, nullptr, false);
  const TvlFilterControlOperators extended = helper->GetSupportedFilterOperators(p, nullptr, true);
  EXPECT_FALSE(plain.Contains(fcoBetween));
  EXPECT_TRUE(extended.Contains(fcoBetween));
  EXPECT_TRUE(extended.Contains(fcoInFuture));
  EXPECT_FALSE(extended.Contains(fcoLike));
}

// Typed dates land in the log's date-time column exactly; a refused text loses nothing.
TEST_F(DateEditTest, TypedDatesLandInTheLogFile) {
  TLogTestDatabase log("dateedit");
  log.Add(100);
  log.Add(200);
  log.Set->Open();
  P()->SetInputKind(ikStandard);
  P()->SetKind(ckDateTime);
  Retype(u"20.04.2011 13:45");
  ASSERT_TRUE(Edit->ValidateEdit(false));
  log.Set->First();
  log.Set->Edit();
  log.Set->FieldByName(u"YuklemeTS")->SetValue(Edit->EditValue());
  log.Set->Post();
  // A refused text leaves the value as it was.
  Retype(u"31.02.2011");
  EXPECT_FALSE(Edit->ValidateEdit(false));
  EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 4, 20, 13, 45));
  log.Set->Close();

  editors_test::TSecondConnection second(log.Conn->ConnectionString());
  EXPECT_DOUBLE_EQ(second.Field(u"YuklemeTS")->AsDateTime(), When(2011, 4, 20, 13, 45));
}

}  // namespace

namespace {

// Typed years of five digits and dates outside the bounds are refused: the
// value stays and the old text returns.
TEST_F(DateEditTest, FiveDigitYearsAndDatesOutOfBoundsAreRefused) {
  const struct {
    TSystemLocale Locale;
    TvlInputKind Input;
    const char16_t* Typed;
    TDateTime Min, Max;
  } cases[] = {
      {TSystemLocale::Turkish, ikStandard, u"15.03.20111", 0, 0},
      {TSystemLocale::EnglishUS, ikStandard, u"3/15/20111", 0, 0},
      {TSystemLocale::Turkish, ikStandard, u"15.03.99999", 0, 0},
      {TSystemLocale::Turkish, ikStandard, u"31.12.2010", When(2011, 1, 1), 0},
      {TSystemLocale::Turkish, ikStandard, u"01.01.2013", 0, When(2012, 12, 31)},
      {TSystemLocale::Turkish, ikRegExpr, u"31.12.2010", When(2011, 1, 1), When(2011, 12, 31)},
      {TSystemLocale::EnglishUS, ikRegExpr, u"1/1/2012", When(2011, 1, 1), When(2011, 12, 31)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << UTF16ToUTF8(c.Typed));
    Use(c.Locale);
    P()->SetInputKind(c.Input);
    P()->SetMinDate(c.Min);
    P()->SetMaxDate(c.Max);
    Edit->SetDate(When(2011, 3, 12, 14, 30));
    Pump();
    const std::string before = Text();
    Retype(c.Typed);
    EXPECT_FALSE(Edit->ValidateEdit(false)) << Text();
    EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 3, 12, 14, 30));
    EXPECT_EQ(Text(), before);
  }
}

// Locked while it has the focus: a readable typed date becomes the value; an
// unreadable one is not taken and raises nothing there: the value stays and
// is shown again (it used to turn into the empty date).
TEST_F(DateEditTest, LockedWhileTypedKeepsAReadableDate) {
  const struct {
    const char16_t* Typed;
    TDateTime Value;
    const char* Shown;
  } cases[] = {{u"20.03.2011", When(2011, 3, 20), "20.03.2011"},
               {u"99.99.9999", When(2011, 3, 12), "12.03.2011"},
               {u"01.01.10000", When(2011, 3, 12), "12.03.2011"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(UTF16ToUTF8(c.Typed));
    P()->SetInputKind(ikStandard);
    P()->SetReadOnly(false);
    Edit->SetDate(When(2011, 3, 12));
    Pump();
    Retype(c.Typed);
    EXPECT_NO_THROW(P()->SetReadOnly(true));
    Pump();
    EXPECT_DOUBLE_EQ(Edit->Date(), c.Value) << Text();
    EXPECT_EQ(Text(), c.Shown);
  }
  P()->SetReadOnly(false);
}

// A handler that frees the editor it watches.
// Ctrl+Z takes the typing back and tells OnChange, as in the text editor,
// whatever the input kind (the masked ones used to swallow it).
TEST_F(DateEditTest, CtrlZTakesTheTypingBackAndTellsOnChange) {
  const struct {
    const char* Name;
    TvlInputKind Kind;
  } cases[] = {{"smart input", ikRegExpr}, {"mask", ikMask}, {"free text", ikStandard}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TvlDateEdit* e = Add<TvlDateEdit>(10, 40, 150, 21);
    e->Properties()->SetInputKind(c.Kind);
    e->SetFocus();
    Pump();
    const String before = e->Text();
    Display.TypeText(u"1");
    Pump();
    ASSERT_NE(e->Text(), before);
    TCounter changes;
    e->Properties()->SetOnChange(TNotifyEvent(&changes, &TCounter::Changed));
    Key('Z', VK_CONTROL);
    e->Properties()->SetOnChange(TNotifyEvent());
    EXPECT_EQ(e->Text(), before);
    EXPECT_EQ(changes.Count, 1);
    Free(e);
  }
}

class TDateEditFreer : public TObject {
  CL_CLASS(TDateEditFreer, TObject)
 public:
  TvlDateEdit* Edit{};
  int Calls = 0;
  void Notify(TObject*) { FreeIt(); }
  void CloseUp(TObject*) { FreeIt(); }
  void Validate(TObject*, Variant&, String&, Boolean&) { FreeIt(); }
  void FreeIt() {
    ++Calls;
    if (TvlDateEdit* e = std::exchange(Edit, nullptr)) Free(e);
  }
};
CL_IMPLEMENT_CLASS(TDateEditFreer)

// The editor freed from its own handlers: typing, validating, choosing in the
// calendar and closing it.
TEST_F(DateEditTest, FreedFromItsOwnHandlers) {
  for (int which = 0; which < 5; ++which) {
    SCOPED_TRACE(which);
    TvlDateEdit* e = Add<TvlDateEdit>(10, 40, 150, 21);
    e->Properties()->SetInputKind(ikStandard);
    e->SetDate(When(2011, 2, 10));
    e->SetFocus();
    Pump();
    TDateEditFreer* freer = New<TDateEditFreer>();
    Finally freeFreer([&] { Free(freer); });
    freer->Edit = e;
    TvlDateEditProperties* p = e->Properties();
    switch (which) {
      case 0:
        p->SetOnChange(TNotifyEvent(freer, &TDateEditFreer::Notify));
        Display.TypeText(u"1");
        break;
      case 1:
        p->SetOnValidate(TvlEditValidateEvent(freer, &TDateEditFreer::Validate));
        Display.TypeText(u"1");
        Pump();
        Key(VK_RETURN);
        break;
      case 2:
        p->SetOnEditValueChanged(TNotifyEvent(freer, &TDateEditFreer::Notify));
        Key(VK_F4);
        Key(VK_RIGHT);
        Key(VK_RETURN);
        break;
      case 3:
        p->SetOnCloseUp(TNotifyEvent(freer, &TDateEditFreer::CloseUp));
        Key(VK_F4);
        Key(VK_RIGHT);
        Key(VK_RETURN);
        break;
      case 4:
        p->SetOnChange(TNotifyEvent(freer, &TDateEditFreer::Notify));
        Key(VK_F4);
        if (e->Calendar()) e->Calendar()->TodayButton()->Click();
        break;
    }
    Pump();
    EXPECT_EQ(freer->Calls, 1);
    if (freer->Edit) Free(freer->Edit);
    Edit->SetFocus();
    Pump();
  }
}

}  // namespace

// A lone number ("3", "0", "15") is no date: it used to be stored as a time
// on 30.12.1899. It is refused as an unreadable date, in free text and in
// the regular-expression mask, under either locale; the old value stays.
TEST_F(DateEditTest, ALoneNumberIsNoDate) {
  const struct {
    TSystemLocale Locale;
    TvlInputKind Input;
    TvlCalendarKind Kind;
    const char16_t* Typed;
  } cases[] = {
      {TSystemLocale::Turkish, ikStandard, ckDate, u"3"},
      {TSystemLocale::Turkish, ikStandard, ckDate, u"0"},
      {TSystemLocale::Turkish, ikStandard, ckDate, u"15"},
      {TSystemLocale::Turkish, ikRegExpr, ckDate, u"15"},
      {TSystemLocale::EnglishUS, ikStandard, ckDate, u"3"},
      {TSystemLocale::EnglishUS, ikRegExpr, ckDate, u"15"},
      {TSystemLocale::Turkish, ikStandard, ckDateTime, u"15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << UTF16ToUTF8(c.Typed) << " input " << int(c.Input) << " kind " << int(c.Kind));
    Use(c.Locale);
    P()->SetKind(c.Kind);
    P()->SetInputKind(c.Input);
    P()->SetDateOnError(deNoChange);
    Edit->SetDate(When(2011, 3, 12, 14, 30));
    Pump();
    const std::string before = Text();
    Retype(c.Typed);
    EXPECT_FALSE(Edit->ValidateEdit(false)) << Text();
    EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 3, 12, 14, 30));
    EXPECT_EQ(Text(), before);
    TDateTime d = 0;
    EXPECT_FALSE(vlTryTextToDate(c.Typed, d));
  }
  // A date with its separators still reads.
  Use(TSystemLocale::Turkish);
  TDateTime d = 0;
  EXPECT_TRUE(vlTryTextToDate(u"15.03.2011", d));
  EXPECT_DOUBLE_EQ(d, When(2011, 3, 15));
}

// The calendar keeps to MinDate and MaxDate: keys stop at the bounds, a day
// outside them is shown disabled and a click on it chooses nothing, Today
// outside the bounds gives the nearest bound.
TEST_F(DateEditTest, TheCalendarKeepsToTheBounds) {
  P()->SetMinDate(When(2011, 2, 10));
  P()->SetMaxDate(When(2011, 2, 20));
  Edit->SetDate(When(2011, 2, 12));
  Pump();
  // Keys: five days back stop at the minimum, a month on at the maximum.
  Key(VK_F4);
  ASSERT_TRUE(Edit->DroppedDown());
  TvlCustomCalendar* cal = Edit->Calendar();
  ASSERT_NE(cal, nullptr);
  for (int i = 0; i < 5; ++i) Key(VK_LEFT);
  EXPECT_DOUBLE_EQ(cal->SelectDate(), When(2011, 2, 10));
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 2, 10));
  Key(VK_F4);
  Key(VK_NEXT);
  EXPECT_DOUBLE_EQ(cal->SelectDate(), When(2011, 2, 20));
  Key(VK_DOWN);
  EXPECT_DOUBLE_EQ(cal->SelectDate(), When(2011, 2, 20));
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 2, 20));

  // A click on a day outside the bounds: nothing chosen, the popup stays,
  // and the day is painted disabled; a day inside is chosen.
  auto pointOf = [&](TDateTime ADay) {
    for (int y = 0; y < cal->Height(); ++y)
      for (int x = 0; x < cal->Width(); ++x)
        if (cal->GetDateFromPoint(TPoint{x, y}) == ADay) return TPoint{x + cal->ColWidth() / 2, y + cal->RowHeight() / 2};
    return TPoint{-1, -1};
  };
  Key(VK_F4);
  ASSERT_TRUE(Edit->DroppedDown());
  Pump();
  const TPoint outside = pointOf(When(2011, 2, 22));
  ASSERT_GE(outside.X, 0);
  const TPoint screen = cal->ClientToScreen(TPoint{outside.X - cal->ColWidth() / 2 + 1, outside.Y - cal->RowHeight() / 2 + 1});
  Display.Compose();
  EXPECT_EQ(Display.Pixel(screen.X, screen.Y), ColorToRGB(clBtnFace)) << "a day outside the bounds is shown disabled";
  ClickAt(cal, outside.X, outside.Y);
  EXPECT_TRUE(Edit->DroppedDown());
  EXPECT_DOUBLE_EQ(cal->SelectDate(), When(2011, 2, 20));
  EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 2, 20));
  const TPoint inside = pointOf(When(2011, 2, 14));
  ClickAt(cal, inside.X, inside.Y);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 2, 14));

  // Today (15.02.2011) below the minimum: the minimum.
  P()->SetMinDate(When(2011, 3, 1));
  P()->SetMaxDate(When(2011, 3, 31));
  Edit->SetDate(When(2011, 3, 10));
  Pump();
  Key(VK_F4);
  ASSERT_TRUE(Edit->DroppedDown());
  Edit->Calendar()->TodayButton()->Click();
  Pump();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 3, 1));
  // An empty editor shows today; Enter takes the nearest bound.
  Edit->SetEditValue(Null());
  Pump();
  Key(VK_F4);
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(Edit->Date(), When(2011, 3, 1));
}

// Bounds before 30.12.1899 with a time part: a negative date-time counts its
// time forward from the start of its day (-1.25 is 29.12.1899 06:00), so a
// day and the bounds compare by the moment they stand for, not by the
// number (std::floor took -1.25 for 28.12.1899, and the number -1.125, 03:00
// that day, is above -1.25 though earlier).
TEST_F(DateEditTest, BoundsBeforeDayZeroWithATimePart) {
  const TDateTime minDate = When(1899, 12, 29, 6);  // -1.25
  ASSERT_DOUBLE_EQ(minDate, -1.25);
  P()->SetMinDate(minDate);
  P()->SetMaxDate(When(1900, 1, 2));
  Edit->SetDate(When(1899, 12, 31));
  Pump();
  Key(VK_F4);
  ASSERT_TRUE(Edit->DroppedDown());
  TvlCustomCalendar* cal = Edit->Calendar();
  ASSERT_NE(cal, nullptr);
  EXPECT_FALSE(cal->IsDayInBounds(When(1899, 12, 28)));
  EXPECT_TRUE(cal->IsDayInBounds(When(1899, 12, 29))) << "its 06:00 and later lie within";
  for (int i = 0; i < 4; ++i) Key(VK_LEFT);
  EXPECT_DOUBLE_EQ(cal->SelectDate(), When(1899, 12, 29));
  Key(VK_ESCAPE);

  // A maximum before day zero: its own day may be chosen, the next may not.
  const TDateTime maxDate = When(1899, 12, 27, 18);  // -3.75
  P()->SetSaveTime(false);
  P()->SetMinDate(0);
  P()->SetMaxDate(maxDate);
  Edit->SetDate(When(1899, 12, 20));
  Pump();
  Key(VK_F4);
  ASSERT_TRUE(Edit->DroppedDown());
  cal = Edit->Calendar();
  EXPECT_TRUE(cal->IsDayInBounds(When(1899, 12, 27)));
  EXPECT_FALSE(cal->IsDayInBounds(When(1899, 12, 28)));
  for (int i = 0; i < 10; ++i) Key(VK_RIGHT);
  EXPECT_DOUBLE_EQ(cal->SelectDate(), When(1899, 12, 27)) << "the maximum's day, not the one before";
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(Edit->Date(), When(1899, 12, 27));

  // The editor's own check: 03:00 on the minimum's day lies before 06:00.
  P()->SetKind(ckDateTime);
  P()->SetInputKind(ikStandard);
  P()->SetMaxDate(When(1900, 1, 2));
  P()->SetMinDate(minDate);
  Edit->SetDate(When(1899, 12, 31, 12));
  Pump();
  for (const auto& typed : {std::pair<const char16_t*, bool>{u"29.12.1899 03:00", false},
                            {u"29.12.1899 07:00", true}, {u"28.12.1899 23:00", false}}) {
    SCOPED_TRACE(UTF16ToUTF8(typed.first));
    Retype(typed.first);
    EXPECT_EQ(Edit->ValidateEdit(false), typed.second) << Text();
  }
  // A value set below the bounds is brought up to them.
  Edit->SetDate(When(1899, 12, 29, 3));
  P()->SetMinDate(0);
  P()->SetMinDate(minDate);
  Pump();
  EXPECT_DOUBLE_EQ(Edit->Date(), minDate);
}

// Bounds at the edges of day zero: 30.12.1899 06:00 written either way
// (-0.25 or 0.25) keeps 29.12.1899 out and 30.12.1899 in; bounds that stand
// for the same moment (-0.5 and 0.5, 12:00 on day zero) are equal and count
// on neither side, as equal numbers do; a maximum at a later time of a
// negative day lies after a minimum at an earlier one.
TEST(DateBoundsAtDayZero, MomentsDecideTheDaysAndTheCountingBounds) {
  struct TCase {
    const char* Name;
    TDateTime Min, Max;
    bool MinCounts, MaxCounts;
    bool In28, In29, In30, In31;
  };
  const TCase cases[] = {
      {"minimum -0.25", -0.25, 0, true, false, false, false, true, true},
      {"minimum 0.25", 0.25, 0, true, false, false, false, true, true},
      {"maximum -0.25", 0, -0.25, false, true, true, true, true, false},
      {"equal moments -0.5 and 0.5", -0.5, 0.5, false, false, true, true, true, true},
      {"equal numbers", -1.25, -1.25, false, false, true, true, true, true},
      {"29.12 03:00 to 29.12 06:00", -1.125, -1.25, true, true, false, true, false, false},
      {"29.12 06:00 to 29.12 03:00", -1.25, -1.125, false, false, true, true, true, true},
      {"day zero to 31.12", -0.75, 1, true, true, false, false, true, true},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    TvlDateEditProperties* p = New<TvlDateEditProperties>(static_cast<TPersistent*>(nullptr));
    Finally freeP([&] { Free(p); });
    p->SetMinDate(t.Min);
    p->SetMaxDate(t.Max);
    EXPECT_EQ(p->BoundCounts(0), t.MinCounts);
    EXPECT_EQ(p->BoundCounts(1), t.MaxCounts);
    TvlCustomCalendar* cal = New<TvlCustomCalendar>(static_cast<TComponent*>(nullptr));
    Finally freeCal([&] { Free(cal); });
    cal->SetDateBounds(p->BoundCounts(0) ? t.Min : 0, p->BoundCounts(1) ? t.Max : 0);
    EXPECT_EQ(cal->IsDayInBounds(When(1899, 12, 28)), t.In28);
    EXPECT_EQ(cal->IsDayInBounds(When(1899, 12, 29)), t.In29);
    EXPECT_EQ(cal->IsDayInBounds(When(1899, 12, 30)), t.In30);
    EXPECT_EQ(cal->IsDayInBounds(When(1899, 12, 31)), t.In31);
  }
}
