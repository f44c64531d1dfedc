// The drop-down calendar of the date editor: layout, navigation, painting,
// the month list and the clock (declared in vlDateEdit.h).
#include <algorithm>
#include <cmath>

#include "lib/editors/buttons/vlDateEdit.h"
#include "lib/editors/framework/vlEditConsts.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Interval between repeats while a header arrow is held; the month list timer starts with it, but
// MouseMove sets its own interval before enabling it.
constexpr Cardinal kRepeatInterval = 200;
// Tags for the buttons in the order Today, Now, Clear, OK, which is the order Create fills them
// in. ButtonClick switches on them: 0 clears, 1 takes the current moment, 2 takes today, and 3
// falls to the default and keeps the selection.
constexpr Integer kButtonTags[4] = {2, 1, 0, 3};  // Today, Now, Clear, OK

// Whole-day part of the current moment. It comes from vlNowFunction when that hook is set, so the
// clock source can be replaced, and from Now otherwise.
TDateTime Today() { return std::trunc(vlNowFunction ? vlNowFunction() : Now()); }

// The same source as Today, but with the time of day kept; the Now button uses it for both date
// and time.
TDateTime CurrentNow() { return vlNowFunction ? vlNowFunction() : Now(); }

// Size can be negative, so every layout formula uses the magnitude.
Integer FontSize(TFont* AFont) { return std::abs(AFont->Size()); }

// Fills and frames with a solid brush; text goes on a clear one.
void Fill(TvlCanvas* ACanvas, const TRect& R, TColor AColor) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->FillRect(R, AColor);
}

void Frame(TvlCanvas* ACanvas, const TRect& R, TColor AColor, Integer AWidth = 1) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->FrameRect(R, AColor, AWidth);
}

void DrawCaption(TvlCanvas* ACanvas, const String& AText, const TRect& R, Integer AFlags) {
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawTexT(AText, R, AFlags);
}

// Half-open test: the right and bottom edges are outside, so a point on a shared edge belongs to
// only one of two touching cells or arrow boxes.
Boolean PointIn(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

}  // namespace

// --- The clock ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlClock, P) {
  using T = TvlClock;
  P.Property(u"Color", &T::Color, &T::SetColor);
  // This declared default must stay equal to the value Create assigns at construction.
  P.Property(u"MinuteDotColor", &T::MinuteDotColor, &T::SetMinuteDotColor).Default(clWindow);
  P.Property(u"Time", &T::Time, &T::SetTime);
}

void TvlClock::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FMinuteDotColor = clWindow;
  SetTabStop(false);
}

// Keeps only what vlExtractTime returns from the value, and repaints only when that differs from
// the stored time.
void TvlClock::SetTime(TDateTime Value) {
  const TDateTime time = vlExtractTime(Value);
  if (FTime == time) return;
  FTime = time;
  Invalidate();
}

void TvlClock::SetMinuteDotColor(TColor Value) {
  if (FMinuteDotColor == Value) return;
  FMinuteDotColor = Value;
  Invalidate();
}

// The background is filled first, and the painter then draws the clock face over it, using the
// same background color.
void TvlClock::Paint() {
  TvlCustomLookAndFeelPainterClass painter = LookAndFeel()->Painter();
  TColor background = Color();
  TvlCanvas* canvas = Canvas();
  Fill(canvas, ClientRect(), background);
  painter->DrawClock(canvas, ClientRect(), FTime, background);
}

// --- The month list -------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlMonthListBox)

void TvlMonthListBox::Create(TWinControl* AOwnerControl) {
  inherited::Create(AOwnerControl);
  // -1 means no item is hot, so Date() returns vlNullDate.
  FItemIndex = -1;
  // Direction of automatic scrolling: -1 moves toward earlier months, 1 toward later ones.
  FSign = 1;
  // The timer has no owner, so Destroy must free it explicitly.
  FTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kRepeatInterval);
  FTimer->SetOnTimer(TNotifyEvent(this, &TvlMonthListBox::DoTimer));
  SetCaptureFocus(false);
  SetIsTopMost(true);
  SetModalMode(false);
}

void TvlMonthListBox::Destroy() {
  FreeAndNil(FTimer);
  inherited::Destroy();
}

// The owner control is expected to be the calendar that opened the list; every caller checks for
// null in case it is not.
TvlCustomCalendar* TvlMonthListBox::Calendar() const { return dynamic_cast<TvlCustomCalendar*>(OwnerControl()); }

// In years mode the list holds a sliding window of months across years. That mode applies when the
// header has no year arrows or when YearsInMonthList is set; otherwise the list shows the months
// of one year.
Boolean TvlMonthListBox::YearsMode() const {
  TvlCustomCalendar* c = Calendar();
  return c && (!c->ArrowsForYear() || c->YearsInMonthList());
}

// Item i is the month FCurrentDate + FTopMonthDelta + i. For example, with FTopMonthDelta -3, item
// 3 is the calendar's current month.
TDateTime TvlMonthListBox::ItemDate(Integer AIndex) {
  TvlCustomCalendar* c = Calendar();
  if (!c) return vlNullDate;
  return c->CalendarTable()->AddMonths(FCurrentDate, FTopMonthDelta + AIndex);
}

// vlNullDate while no item is under the pointer; Choose and CloseUp then leave the calendar's
// month unchanged.
TDateTime TvlMonthListBox::Date() { return FItemIndex < 0 ? vlNullDate : ItemDate(FItemIndex); }

void TvlMonthListBox::ShowList(TvlCustomCalendar* ACalendar) {
  TvlCustomCalendarTable* table = ACalendar->CalendarTable();
  // FCurrentDate is the first day of the calendar's shown month, and every item is counted from
  // it.
  FCurrentDate = ACalendar->FirstDate();
  FItemIndex = -1;
  if (YearsMode()) {
    // Seven items with the current month in the middle: three before it, then the current month,
    // then three after.
    FItemCount = 7;
    // The loop below moves the window down so that no item lies before the first month of the
    // minimum date. If the current month is that first month, FTopMonthDelta ends at 0 and the
    // current month becomes the top item.
    FTopMonthDelta = -3;
    // Not before the first month of the minimum date.
    const TDateTime minMonth = vlGetFirstDayOfMonth(true, vlGetMinDate());
    while (FTopMonthDelta < 0 && table->AddMonths(FCurrentDate, FTopMonthDelta) < minMonth) ++FTopMonthDelta;
  } else {
    // Single-year mode lists every month of the current month's era and year.
    const TvlDateTime d = table->FromDateTime(FCurrentDate);
    FItemCount = table->GetMonthsInYear(d.Era, d.Year);
    // The top item is the year's first month. For month 5, the delta is -4, so item 0 is month 1
    // and item 4 is the current month.
    FTopMonthDelta = 1 - Integer(d.Month);
  }
  // Items are two pixels lower than the calendar header.
  FItemHeight = ACalendar->HeaderHeight() - 2;
  Font()->Assign(ACalendar->Font());
  // The width spans six day columns plus a one-pixel frame on each side. The height likewise adds
  // 2 for the top and bottom frame, which Paint and the mouse handlers offset by 1.
  const Integer width = 6 * ACalendar->ColWidth() + 2;
  const Integer height = FItemCount * FItemHeight + 2;
  const TRect& region = ACalendar->ViewInfo().MonthRegion;
  // The list is centered horizontally on the header's month caption and vertically on its middle,
  // and the position is converted to screen coordinates for the popup.
  TPoint origin = ACalendar->ClientToScreen(TPoint{(region.Left + region.Right - width) / 2,
                                                  (region.Top + region.Bottom) / 2 - height / 2});
  // Remembered so DoShowed can put the list back at this position after it is shown.
  FOrigin = origin;
  SetBounds(origin.X, origin.Y, width, height);
  Popup(nullptr);
  // In years mode the list takes the mouse capture, so moves above or below it still reach
  // MouseMove and drive the scrolling; CloseUp releases the capture.
  if (YearsMode()) SetCapture(Handle());
}

void TvlMonthListBox::DoShowed() {
  inherited::DoShowed();
  // Reapplies the origin computed in ShowList once the popup is visible, keeping the current size.
  SetBounds(FOrigin.X, FOrigin.Y, Width(), Height());
}

void TvlMonthListBox::SetItemIndex(Integer Value) {
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  Invalidate();
}

void TvlMonthListBox::Paint() {
  TvlCustomCalendar* c = Calendar();
  if (!c) return;
  TvlCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  const TColor back = c->Color();
  const TRect client = ClientRect();
  // One-pixel black frame; items start at y = 1 inside it.
  Frame(canvas, client, clBlack);
  for (Integer i = 0; i < FItemCount; ++i) {
    TRect r{1, 1 + i * FItemHeight, client.Right - 1, 1 + (i + 1) * FItemHeight};
    // The hot item is drawn with inverted colors: text-colored fill and background-colored text.
    const Boolean hot = i == FItemIndex;
    Fill(canvas, r, hot ? clWindowText : back);
    String text;
    const TDateTime date = ItemDate(i);
    // Years mode needs the year with each month, because its window can cross a year boundary.
    if (YearsMode())
      vlGetYearMonthCaption(c->CalendarTable(), text, date);
    else
      vlGetMonthNameOfDate(c->CalendarTable(), text, date);
    canvas->Font()->SetColor(hot ? back : clWindowText);
      DrawCaption(canvas, text, r, vlAlignHCenter | vlAlignVCenter | vlSingleLine);
  }
}

void TvlMonthListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  // Y minus the top frame pixel. For example, with FItemHeight 18, Y = 40 gives inner 39, which is
  // item 2.
  const Integer inner = Y - 1;
  if (X >= 0 && X < Width() && inner >= 0 && inner < FItemCount * FItemHeight) {
    // Over an item, scrolling stops and that item becomes hot.
    FTimer->SetEnabled(false);
    SetItemIndex(inner / FItemHeight);
    return;
  }
  // Off the items, nothing is hot, so releasing the button there closes the list without choosing
  // a month.
  SetItemIndex(-1);
  if (!YearsMode()) return;
  // Above or below: scroll a month per tick, faster with the distance.
  const Integer distance = inner < 0 ? -inner : inner - FItemCount * FItemHeight;
  FSign = inner < 0 ? -1 : 1;
  // Number of whole item heights between the pointer and the list edge. The check on FItemHeight
  // avoids dividing by zero.
  const Integer steps = FItemHeight > 0 ? distance / FItemHeight : 0;
  static const Cardinal kIntervals[4] = {500, 250, 100, 50};
  // The scroll speed grows with the distance. For example, 40 pixels below the list with 18-pixel
  // items gives steps 2 and an interval of 100; three or more steps use 50.
  FTimer->SetInterval(kIntervals[std::min(steps, 3)]);
  FTimer->SetEnabled(true);
}

// Each tick slides the window one month in the FSign direction. Only upward scrolling is limited:
// it stops once the top item is at or before the first month of the minimum date.
void TvlMonthListBox::DoTimer(TObject*) {
  TvlCustomCalendar* c = Calendar();
  if (!c) return;
  if (FSign < 0) {
    const TDateTime minMonth = vlGetFirstDayOfMonth(true, vlGetMinDate());
    if (ItemDate(0) <= minMonth) return;
  }
  FTopMonthDelta += FSign;
  Invalidate();
}

void TvlMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  // Only the left button picks; other buttons leave the list open.
  if (Button != mbLeft) return;
  const Integer inner = Y - 1;
  // The release point decides the item, even if MouseMove has not yet updated it.
  if (X >= 0 && X < Width() && inner >= 0 && inner < FItemCount * FItemHeight) SetItemIndex(inner / FItemHeight);
  // Choose always closes the list; when no item is hot, the calendar's month stays as it was.
  Choose();
}

void TvlMonthListBox::Choose() {
  // FChoosing blocks re-entry. It also tells CloseUp, which Choose calls, not to apply the date
  // itself, so the date is set only once.
  if (FChoosing) return;
  FChoosing = true;
  Finally done([&] { FChoosing = false; });
  // The date and calendar are read before CloseUp and applied after it.
  const TDateTime date = Date();
  TvlCustomCalendar* c = Calendar();
  CloseUp();
  if (c && date != vlNullDate) c->SetFirstDate(date);
}

void TvlMonthListBox::CloseUp() {
  // Releases the capture that ShowList took in years mode.
  if (GetCapture() == Handle()) ReleaseCapture();
  if (FTimer) FTimer->SetEnabled(false);
  // The mode, date and calendar are captured before inherited::CloseUp. In years mode, closing by
  // any other path, such as HidePopup, still moves the calendar to the hot month.
  const Boolean years = YearsMode();
  const TDateTime date = Date();
  TvlCustomCalendar* c = Calendar();
  inherited::CloseUp();
  if (years && !FChoosing && c && date != vlNullDate) c->SetFirstDate(date);
}

// --- The calendar ---------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomCalendar)

void TvlCustomCalendar::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FCalendarTable = vlCreateDefaultCalendarTable();
  // The calendar opens on today's date, and the shown month is the first day of that month.
  FSelectDate = Today();
  FFirstDate = vlGetFirstDayOfMonth(true, FSelectDate);
  // Placeholder size; Recalculate, first run from CreateWnd, replaces it with the measured size.
  SetBounds(Left(), Top(), 20, 20);
  FKind = ckDate;
  // By default only Clear and Today are shown; Now and OK also depend on the date-and-time kind,
  // as ButtonVisible decides.
  FCalendarButtons = TDateButtons{btnClear, btnToday};
  FFlat = true;
  FArrowsForYear = true;
  FYearsInMonthList = true;
  SetKeys(TvlKeys{kAll, kArrows, kChars, kTab});
  // The four button fields are filled in the same order as kButtonTags. Tab orders are 1 to 4,
  // after the time editor's 0, and every button is hidden until Recalculate decides visibility.
  TvlButton** buttons[4] = {&FTodayButton, &FNowButton, &FClearButton, &FOKButton};
  for (Integer i = 0; i < 4; ++i) {
    TvlButton* b = New<TvlButton>(static_cast<TComponent*>(this));
    *buttons[i] = b;
    b->SetTabOrder(i + 1);
    b->SetTag(kButtonTags[i]);
    b->SetUseSystemPaint(false);
    b->SetOnClick(TNotifyEvent(this, &TvlCustomCalendar::ButtonClick));
    // The buttons follow the calendar's look and feel.
    b->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
    b->SetVisible(false);
  }
  ReadCaptions();
  FOKButton->SetDefault(true);
  FTimeEdit = New<TvlTimeEdit>(static_cast<TComponent*>(this));
  FTimeEdit->Properties()->SetCircular(true);
  FTimeEdit->SetTabOrder(0);
  FTimeEdit->SetVisible(false);
  // Every change of the time editor's value reaches TimeChanged, which moves the clock hands.
  FTimeEdit->Properties()->SetOnEditValueChanged(TNotifyEvent(this, &TvlCustomCalendar::TimeChanged));
  FClock = New<TvlClock>(static_cast<TComponent*>(this));
  FClock->SetVisible(false);
  // Created with this calendar as its owner control, which is what TvlMonthListBox::Calendar casts
  // back.
  FMonthListBox = New<TvlMonthListBox>(static_cast<TWinControl*>(this));
  // Owned by the calendar; while a header arrow is held, it repeats that navigation through
  // TimerTick.
  FTimer = New<TvlTimer>(static_cast<TComponent*>(this));
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kRepeatInterval);
  FTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomCalendar::TimerTick));
  // -1 means no header arrow is held.
  FPressedArrow = -1;
}

void TvlCustomCalendar::ReadCaptions() {
  FTodayButton->SetCaption(vlGetResourceStringText(vlSDatePopupToday));
  FNowButton->SetCaption(vlGetResourceStringText(vlSDatePopupNow));
  FClearButton->SetCaption(vlGetResourceStringText(vlSDatePopupClear));
  FOKButton->SetCaption(vlGetResourceStringText(vlSDatePopupOK));
}

// The caption widths decide the button width and possibly the control width, so the layout is
// redone after new captions are read.
void TvlCustomCalendar::TranslationChanged() {
  ReadCaptions();
  Recalculate();
}

void TvlCustomCalendar::Destroy() {
  // Mouse tracking, the repeat timer and the month list are stopped or freed before the base class
  // is destroyed.
  vlStopMouseTracking(this);
  if (FTimer) FTimer->SetEnabled(false);
  FreeAndNil(FMonthListBox);
  if (FCalendarTable) FreeAndNil(FCalendarTable);
  inherited::Destroy();
}

void TvlCustomCalendar::CreateWnd() {
  inherited::CreateWnd();
  // The child controls get this window as parent only once the window exists, and the first full
  // layout follows.
  for (TControl* c : std::initializer_list<TControl*>{FTodayButton, FNowButton, FClearButton, FOKButton, FTimeEdit,
                                                    FClock})
    c->SetParent(this);
  Recalculate();
}

// Today and Clear follow FCalendarButtons in both kinds. Now needs the date-and-time kind and
// membership in FCalendarButtons. Every other button, which means OK, is shown exactly in the
// date-and-time kind.
Boolean TvlCustomCalendar::ButtonVisible(TCalendarButton AButton) {
  switch (AButton) {
    case btnToday:
    case btnClear: return FCalendarButtons.Contains(AButton);
    case btnNow: return FKind == ckDateTime && FCalendarButtons.Contains(btnNow);
    default: return FKind == ckDateTime;
  }
}

// 0 in the date kind, so adding it to a date leaves the date unchanged.
TDateTime TvlCustomCalendar::EditTime() { return FKind == ckDateTime ? vlExtractTime(FTimeEdit->Time()) : 0; }

// Three quarters of the font size; for example, font 8 gives 6.
Integer TvlCustomCalendar::GetArrowSize() { return FontSize(Font()) * 3 / 4; }

// Half the font size; for example, font 8 gives 4.
Integer TvlCustomCalendar::GetHeaderOffset() { return FontSize(Font()) / 2; }

TvlCustomLookAndFeelPainterClass TvlCustomCalendar::CalendarPainter() { return LookAndFeel()->Painter(); }

TColor TvlCustomCalendar::BackgroundColor() {
  const TColor painterColor = CalendarPainter()->DefaultDateNavigatorContentColor();
  // The painter's own navigator color is used only when Color is still clWindow and the painter
  // supplies a real color (not clDefault or clNone); any other Color wins.
  if (Color() != clWindow || painterColor == clDefault || painterColor == clNone) return Color();
  return painterColor;
}

void TvlCustomCalendar::Recalculate() {
  // FRecalculating ignores nested calls triggered while this method sets fonts, visibility and
  // bounds.
  if (FRecalculating) return;
  FRecalculating = true;
  Finally done([&] { FRecalculating = false; });
  // Tab stops: the date-and-time kind lets Tab move between its parts.
  const Boolean dateTime = FKind == ckDateTime;
  FTimeEdit->SetTabStop(dateTime);
  for (TvlButton* b : {FTodayButton, FNowButton, FClearButton, FOKButton}) b->SetTabStop(dateTime);
  TvlKeys keys{kAll, kArrows, kChars};
  // In the date kind the calendar keeps Tab for itself, and TvlPopupCalendar forwards it to the
  // editor. In the date-and-time kind, Tab is left to move focus between the time editor and the
  // buttons.
  if (!dateTime) keys.Include(kTab);
  SetKeys(keys);

  // Measured on a screen canvas: the control's own draws only while painting.
  TvlScreenCanvas* canvas = New<TvlScreenCanvas>();
  Finally freeScreen([&] { Free(canvas); });
  canvas->SetFont(Font());
  const Integer fs = FontSize(Font());
  const Boolean office = CalendarPainter()->LookAndFeelStyle() == lfsOffice11;
  {
    // Week numbers are measured in a font two thirds of the normal size, the same font PaintDays
    // draws them with. For example, size 9 gives 6.
    TFont* small = New<TFont>();
    Finally freeSmall([&] { Free(small); });
    small->Assign(Font());
    small->SetSize(Font()->Size() * 2 / 3);
    canvas->SetFont(small);
    FWeekNumberWidth = canvas->TextWidth(u"99");
    canvas->SetFont(Font());
  }
  const TSize zero = canvas->TextExtent(u"0");
  // Every grid measure derives from the digit 0. For a 7 by 13 digit: columns are 21, sides 14,
  // rows 15, and the header 18 (17 in the Office 11 style for the date kind).
  FColWidth = 3 * zero.cx;
  FSideWidth = 2 * zero.cx;
  FRowHeight = zero.cy + 2;
  FHeaderHeight = zero.cy + 5 - (office && !dateTime ? 1 : 0);
  FDaysOfWeekHeight = FRowHeight + 1;
  FButtonsOffset = fs / 2;
  // For example, a "Wg" height of 13 gives 13 * 20 / 13 + 1 = 21.
  FButtonsHeight = canvas->TextHeight(u"Wg") * 20 / 13 + 1;
  if (dateTime)
    FButtonsRegionHeight = fs * 5 / 4 + 1 + ((fs * 5) % 2 != 0 ? 1 : 0) + FButtonsHeight;
  else
    FButtonsRegionHeight = fs * 3 / 4 + FButtonsHeight - 1 + FButtonsOffset;
  Integer widest = 0;
  const std::pair<TCalendarButton, TvlButton*> buttons[4] = {
      {btnToday, FTodayButton}, {btnNow, FNowButton}, {btnClear, FClearButton}, {btnOk, FOKButton}};
  for (const auto& b : buttons) {
    const Boolean visible = ButtonVisible(b.first);
    b.second->SetVisible(visible);
    if (!visible) continue;
    // Only the visible buttons count toward the common width; every button gets the widest caption
    // plus one day column.
    widest = std::max(widest, canvas->TextWidth(b.second->Caption()));
  }
  FButtonWidth = widest + FColWidth;
  FTimeEdit->SetVisible(dateTime);
  FClock->SetVisible(dateTime);
  if (dateTime) {
    FTimeEdit->Style()->SetFont(Font());
    // The time editor as wide as the value 0 on one line, plus a digit.
    TvlEditSizeProperties size;
    size.MaxLineCount = 1;
    const TSize editSize = FTimeEdit->ActiveProperties()->GetEditSize(canvas, FTimeEdit->Style(), false,
                                                                       Variant(0.0), size);
    // The time editor is as wide as its measured value 0 plus one digit.
    FTimeEdit->SetWidth(editSize.cx + zero.cx);
  }
  const TSize sz = GetSize();
  // The bounds are set before layout, because LayoutButtons places the buttons and the clock from
  // Width and Height.
  SetBounds(Left(), Top(), sz.cx, sz.cy);
  LayoutHeader();
  LayoutButtons();
  Invalidate();
}

TSize TvlCustomCalendar::GetSize() {
  const Boolean dateTime = FKind == ckDateTime;
  const Integer arrow = GetArrowSize();
  const Boolean office = CalendarPainter()->LookAndFeelStyle() == lfsOffice11;
  // The base height covers the header, the weekday row, six week rows and a one-pixel gap.
  Integer height = FDaysOfWeekHeight + 6 * FRowHeight + FHeaderHeight + 1;
  // The buttons region is added in the date-and-time kind, or when Today or Clear is shown.
  if (dateTime || ButtonVisible(btnToday) || ButtonVisible(btnClear)) height += FButtonsRegionHeight;
  if (dateTime)
    height += arrow + FHeaderHeight + GetHeaderOffset();
  else
    height += 1;
  if (office && !dateTime) height += 2;
  // Also stored for LayoutHeader: the week-number strip when enabled, two side margins and seven
  // columns.
  FDateRegionWidth = (FWeekNumbers ? FWeekNumberWidth + 5 : 0) + 2 * FSideWidth + 7 * FColWidth;
  Integer width = FDateRegionWidth;
  if (dateTime) {
    // Gap used above the clock, between the clock and the time editor, and above the buttons
    // region.
    const Integer g = (FButtonsRegionHeight - FButtonsHeight - 1) / 2;
    // The clock is square and takes whatever height remains after the header, the arrow gap, the
    // buttons region, the time editor and three gaps.
    FClockSize = height - (FHeaderHeight + arrow + FButtonsRegionHeight + FTimeEdit->Height() + 3 * g);
    width += 2 * arrow + FColWidth + 2 * g + std::max(FClockSize, FTimeEdit->Width());
  }
  Integer visible = 0;
  for (TCalendarButton b : {btnToday, btnNow, btnClear, btnOk}) visible += ButtonVisible(b) ? 1 : 0;
  const Integer need = FColWidth + (FButtonWidth + FColWidth) * visible;
  // When the row of visible buttons is wider than the content, the control widens to fit. Part of
  // the surplus becomes FSpaceWidth, which LayoutHeader adds as the date region's left offset. For
  // example, needing 200 where the content is 180 gives 10 in the date kind.
  if (visible > 0 && need > width) {
    FSpaceWidth = (need - width) / (dateTime ? 4 : 2);
    width = need;
  } else {
    FSpaceWidth = 0;
  }
  return TSize{width, height};
}

Boolean TvlCustomCalendar::CanResize(Integer& NewWidth, Integer& NewHeight) {
  // Once Recalculate has measured (FColWidth > 0), any requested size is replaced by the computed
  // one; before that, any size passes.
  if (FColWidth > 0) {
    const TSize sz = GetSize();
    NewWidth = sz.cx;
    NewHeight = sz.cy;
  }
  return true;
}

void TvlCustomCalendar::LayoutHeader() {
  const Boolean dateTime = FKind == ckDateTime;
  const Integer arrow = GetArrowSize();
  const Boolean office = CalendarPainter()->LookAndFeelStyle() == lfsOffice11;
  TvlCalendarViewInfo& v = FViewInfo;
  // The view info is rebuilt from scratch each time, so regions of the other arrow mode do not
  // survive.
  v = TvlCalendarViewInfo{};
  Integer top = office && !dateTime ? 2 : 0;
  Integer left = FSpaceWidth;
  if (dateTime) {
    // The date-and-time kind shows the selected date and time in a full-width line above the
    // header.
    v.CurrentDateRegion = TRect{0, 0, Width(), FHeaderHeight};
    top = FHeaderHeight + arrow;
    left += arrow;
  }
  v.HeaderRegion = TRect{left, top, left + FDateRegionWidth, top + FHeaderHeight};
  const Integer aw = FColWidth - 2, ah = FHeaderHeight - 1;
  // Arrow boxes shrink by one pixel on each side unless the calendar is flat in the date kind.
  const Integer inset = (!FFlat || dateTime) ? 1 : 0;
  auto box = [&](Integer x) { return TRect{x + inset, top + inset, x + aw - inset, top + ah - inset + 1}; };
  const Integer L = v.HeaderRegion.Left, R = v.HeaderRegion.Right;
  // The header is laid out in this order: previous month, month caption, next month, a gap of one
  // box, previous year, year caption, next year.
  if (FArrowsForYear) {
    TvlScreenCanvas* canvas = New<TvlScreenCanvas>();
    Finally freeCanvas([&] { Free(canvas); });
    canvas->SetFont(Font());
    Integer monthWidth = 1, yearWidth = 1;
    // The widths depend on the month names and year text of the shown year, which is why
    // SetFirstDate redoes this layout.
    const TvlDateTime d = FCalendarTable->FromDateTime(FFirstDate);
    const Integer months = FCalendarTable->GetMonthsInYear(d.Era, d.Year);
    for (Integer m = 1; m <= months; ++m) {
      String name;
      vlGetMonthName(d.Year, Cardinal(m), FCalendarTable, name);
      monthWidth = std::max(monthWidth, canvas->TextWidth(name));
    }
    String year;
    vlGetYearText(FCalendarTable, year, FFirstDate);
    yearWidth = std::max(yearWidth, canvas->TextWidth(year));
    // The caption space left after four arrow boxes and the gap is split in proportion to the
    // widest month name and the year text. For example, 94 free pixels with widths 60 and 30 give
    // the month 62; the year takes the rest.
    const Integer free = std::max(0, (R - L) - 4 * aw - (FColWidth - 2));
    // The product is widened to Int64 so it cannot overflow before the division.
    const Integer mw = Integer(Int64(free) * monthWidth / (monthWidth + yearWidth));
    Integer x = L;
    v.ArrowRects[caPrevMonth] = box(x);
    x += aw;
    v.MonthRegion = TRect{x, top, x + mw, top + FHeaderHeight};
    x += mw;
    v.ArrowRects[caNextMonth] = box(x);
    x += aw + FColWidth - 2;
    v.ArrowRects[caPrevYear] = box(x);
    x += aw;
    v.ArrowRects[caNextYear] = box(R - aw);
    v.YearRegion = TRect{x, top, R - aw, top + FHeaderHeight};
    // LastVisibleArrow bounds the loops in ArrowAt and PaintHeader, so the year boxes count only
    // in this mode.
    v.LastVisibleArrow = caNextYear;
  } else {
    // Without year arrows, one caption fills the space between the two month arrows.
    v.ArrowRects[caPrevMonth] = box(L);
    v.ArrowRects[caNextMonth] = box(R - aw);
    v.MonthRegion = TRect{L + aw, top, R - aw, top + FHeaderHeight};
    v.LastVisibleArrow = caNextMonth;
  }
  // The day grid starts one pixel below the header and holds the weekday row and six week rows.
  v.CalendarRect = TRect{L, v.HeaderRegion.Bottom + 1, R,
                         v.HeaderRegion.Bottom + 1 + FDaysOfWeekHeight + 6 * FRowHeight + 1};
}

void TvlCustomCalendar::LayoutButtons() {
  const Integer fs = FontSize(Font());
  // In the date kind, the shown buttons sit below the grid. One button is centered; two are
  // centered at one third and two thirds of the width, so width 180 gives centers 60 and 120.
  if (FKind == ckDate) {
    std::vector<TvlButton*> shown;
    if (ButtonVisible(btnToday)) shown.push_back(FTodayButton);
    if (ButtonVisible(btnClear)) shown.push_back(FClearButton);
    const Integer regionTop = FViewInfo.CalendarRect.Bottom;
    const Integer top = regionTop + FButtonsOffset;
    const Integer w = Width();
    for (size_t i = 0; i < shown.size(); ++i) {
      const Integer center = shown.size() == 1 ? w / 2 : w * Integer(i + 1) / 3;
      shown[i]->SetBounds(center - FButtonWidth / 2, top, FButtonWidth, FButtonsHeight);
    }
    return;
  }
  std::vector<TvlButton*> shown;
  for (auto b : {std::make_pair(btnToday, FTodayButton), std::make_pair(btnNow, FNowButton),
                 std::make_pair(btnClear, FClearButton), std::make_pair(btnOk, FOKButton)})
    if (ButtonVisible(b.first)) shown.push_back(b.second);
  const Integer regionTop = Height() - FButtonsRegionHeight;
  const Integer top = regionTop + (FButtonsRegionHeight - FButtonsHeight) / 2;
  const Integer margin = fs * 5 / 4;
  if (!shown.empty()) {
    const Integer lastLeft = Width() - margin - FButtonWidth;
    // In the date-and-time kind, the last shown button sits at the right margin. With exactly two
    // buttons, the first sits just left of it; otherwise the others run from the left margin.
    shown.back()->SetBounds(lastLeft, top, FButtonWidth, FButtonsHeight);
    if (shown.size() == 2)
      shown[0]->SetBounds(lastLeft - margin - FButtonWidth, top, FButtonWidth, FButtonsHeight);
    else
      for (size_t i = 0; i + 1 < shown.size(); ++i)
        shown[i]->SetBounds(margin + Integer(i) * (FButtonWidth + margin), top, FButtonWidth, FButtonsHeight);
  }
  const Integer arrow = GetArrowSize();
  const Integer g = (FButtonsRegionHeight - FButtonsHeight - 1) / 2;
  // The clock and the time editor are centered in the column that starts one day column right of
  // the date region and ends one arrow size from the right edge.
  const Integer columnLeft = FViewInfo.HeaderRegion.Right + FColWidth;
  const Integer columnWidth = Width() - arrow - columnLeft;
  // The clock's top is one gap below the header row; the time editor's bottom is one gap above the
  // buttons region.
  FClock->SetBounds(columnLeft + (columnWidth - FClockSize) / 2, FHeaderHeight + arrow + g, FClockSize, FClockSize);
  FTimeEdit->SetBounds(columnLeft + (columnWidth - FTimeEdit->Width()) / 2, regionTop - g - FTimeEdit->Height(),
                       FTimeEdit->Width(), FTimeEdit->Height());
}

Integer TvlCustomCalendar::DaysLeft() {
  // X of the first day column, after the week-number strip (when shown) and the side margin.
  return FViewInfo.CalendarRect.Left + (FWeekNumbers ? FWeekNumberWidth + 5 : 0) + FSideWidth;
}

TDateTime TvlCustomCalendar::GetFirstVisibleDate() {
  // A month starting on the first day of the week gets a whole leading week from the previous
  // month, so there is always a leading row. The minimum month is the exception, because there is
  // no earlier date to show. Otherwise the grid starts pos days earlier; for example, pos 3 starts
  // three days before the first.
  const Integer pos = vlGetDayOfWeekIndex(FFirstDate);
  const Boolean minMonth = vlGetFirstDayOfMonth(true, vlGetMinDate()) == FFirstDate;
  if (pos == 0 && !minMonth) return FFirstDate - 7;
  return FFirstDate - pos;
}

// 42 cells: six rows of seven days.
TDateTime TvlCustomCalendar::GetLastVisibleDate() { return GetFirstVisibleDate() + 41; }

TDateTime TvlCustomCalendar::GetLastDate() { return FCalendarTable->AddMonths(FFirstDate, 1) - 1; }

// vlNullDate outside the six-by-seven grid. For example, with 21 by 15 cells, the point (x0 + 50,
// y0 + 32) is column 2, row 2, which is the first visible date + 16.
TDateTime TvlCustomCalendar::GetDateFromPoint(const TPoint& P) {
  const TRect& r = FViewInfo.CalendarRect;
  const Integer x0 = DaysLeft(), y0 = r.Top + FDaysOfWeekHeight;
  if (P.X < x0 || P.X >= x0 + 7 * FColWidth || P.Y < y0 || P.Y >= y0 + 6 * FRowHeight) return vlNullDate;
  const Integer col = (P.X - x0) / FColWidth, row = (P.Y - y0) / FRowHeight;
  return GetFirstVisibleDate() + row * 7 + col;
}

void TvlCustomCalendar::SetFirstDate(TDateTime Value) {
  // Invalid dates are ignored, which makes the arrows, the wheel and the month list stop at the
  // ends of the range.
  if (!FCalendarTable->IsValidDate(Value)) return;
  const TDateTime first = vlGetFirstDayOfMonth(true, std::trunc(Value));
  if (first == FFirstDate) return;
  FFirstDate = first;
  // The header is laid out again only when it has year arrows (their widths depend on the year)
  // and measurement has happened.
  if (FArrowsForYear && FColWidth > 0) LayoutHeader();
  Invalidate();
}

void TvlCustomCalendar::InternalSetSelectDate(TDateTime ADate, Boolean AMoveMonth) {
  // vlNullDate is accepted and clears the selection; any other invalid date is ignored.
  if (ADate == FSelectDate || (ADate != vlNullDate && !FCalendarTable->IsValidDate(ADate))) return;
  FSelectDate = ADate;
  // With AMoveMonth set, the view switches to the month of the new selection.
  if (AMoveMonth && ADate != vlNullDate) SetFirstDate(ADate);
  Invalidate();
}

void TvlCustomCalendar::SetSelectDate(TDateTime Value) { InternalSetSelectDate(Value, true); }

void TvlCustomCalendar::SetDateBounds(TDateTime AMinDate, TDateTime AMaxDate) {
  // A bound of 0 means none, as IsDayInBounds and BoundedDate test.
  if (FMinDate == AMinDate && FMaxDate == AMaxDate) return;
  FMinDate = AMinDate;
  FMaxDate = AMaxDate;
  Invalidate();
}

Boolean TvlCustomCalendar::IsDayInBounds(TDateTime ADate) const {
  // A day counts while any moment of it lies within the bounds (compared as
  // moments: before day zero the number of a later time is lower).
  const Double day = std::floor(vlDateTimeMoment(ADate));
  // The day is out only if its end comes at or before the minimum moment. For example, with
  // minimum 10.5, day 10 ends at 11 and counts, while day 9 ends at 10 and does not.
  if (FMinDate != 0 && day + 1 <= vlDateTimeMoment(FMinDate)) return false;
  if (FMaxDate != 0 && day > vlDateTimeMoment(FMaxDate)) return false;
  return true;
}

TDateTime TvlCustomCalendar::BoundedDate(TDateTime ADate) const {
  // vlNullDate and in-bounds days pass through unchanged.
  if (ADate == vlNullDate || IsDayInBounds(ADate)) return ADate;
  // The day of the nearest bound.
  if (FMinDate != 0 && vlDateTimeMoment(ADate) < vlDateTimeMoment(FMinDate))
    return std::floor(vlDateTimeMoment(FMinDate));
  // Past the maximum, the date becomes the maximum's day; with no maximum set, the date is
  // returned unchanged.
  return FMaxDate != 0 ? std::floor(vlDateTimeMoment(FMaxDate)) : ADate;
}

void TvlCustomCalendar::SetArrowsForYear(Boolean Value) {
  if (FArrowsForYear == Value) return;
  FArrowsForYear = Value;
  Recalculate();
}

void TvlCustomCalendar::SetCalendarButtons(TDateButtons Value) {
  if (FCalendarButtons == Value) return;
  FCalendarButtons = Value;
  Recalculate();
}

void TvlCustomCalendar::SetFlat(Boolean Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Recalculate();
}

void TvlCustomCalendar::SetKind(TvlCalendarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Recalculate();
}

void TvlCustomCalendar::SetWeekNumbers(Boolean Value) {
  if (FWeekNumbers == Value) return;
  FWeekNumbers = Value;
  Recalculate();
}

// No layout depends on it; the list reads it through YearsMode each time it opens.
void TvlCustomCalendar::SetYearsInMonthList(Boolean Value) { FYearsInMonthList = Value; }

TvlTimeEditTimeFormat TvlCustomCalendar::TimeFormat() { return FTimeEdit->Properties()->TimeFormat(); }

void TvlCustomCalendar::SetTimeFormat(TvlTimeEditTimeFormat Value) {
  if (TimeFormat() == Value) return;
  // The time format changes the time editor's measured width, so the layout is redone.
  FTimeEdit->Properties()->SetTimeFormat(Value);
  Recalculate();
}

Boolean TvlCustomCalendar::Use24HourFormat() { return FTimeEdit->Properties()->Use24HourFormat(); }

void TvlCustomCalendar::SetUse24HourFormat(Boolean Value) {
  if (Use24HourFormat() == Value) return;
  FTimeEdit->Properties()->SetUse24HourFormat(Value);
  Recalculate();
}

void TvlCustomCalendar::FontChanged() {
  inherited::FontChanged();
  Recalculate();
}

void TvlCustomCalendar::DoDateTimeChanged() { vlCallNotifyEvent(FOnDateTimeChanged, this); }

void TvlCustomCalendar::HidePopup(TObject*, TvlEditCloseUpReason) {
  // Stops arrow repeat and closes the month list; in years mode, the list's CloseUp may still move
  // the shown month.
  if (FTimer) FTimer->SetEnabled(false);
  if (FMonthListBox && FMonthListBox->IsVisible()) FMonthListBox->CloseUp();
}

void TvlCustomCalendar::Navigate(TvlCalendarArrow AArrow) {
  switch (AArrow) {
    case caPrevMonth: SetFirstDate(FCalendarTable->AddMonths(FFirstDate, -1)); break;
    case caNextMonth: SetFirstDate(FCalendarTable->AddMonths(FFirstDate, 1)); break;
    case caPrevYear: SetFirstDate(FCalendarTable->AddYears(FFirstDate, -1)); break;
    case caNextYear: SetFirstDate(FCalendarTable->AddYears(FFirstDate, 1)); break;
  }
}

Integer TvlCustomCalendar::ArrowAt(const TPoint& P) {
  // Returns the index of the first visible arrow box containing the point, or -1 if none does.
  for (Integer a = caPrevMonth; a <= FViewInfo.LastVisibleArrow; ++a)
    if (PointIn(FViewInfo.ArrowRects[a], P)) return a;
  return -1;
}

TvlCalendarHotTrackRegion TvlCustomCalendar::RegionAt(const TPoint& P) {
  if (PointIn(FViewInfo.MonthRegion, P)) return chrMonth;
  // The year caption is a separate region only with year arrows; otherwise the month region covers
  // the whole caption.
  if (FArrowsForYear && PointIn(FViewInfo.YearRegion, P)) return chrYear;
  return chrNone;
}

void TvlCustomCalendar::SetHotTrackRegion(TvlCalendarHotTrackRegion Value) {
  if (FHotTrackRegion == Value) return;
  // The screen cursor is saved when entering a hot region from none, and restored when leaving
  // every hot region.
  if (FHotTrackRegion == chrNone) FPrevCursor = Screen->Cursor();
  FHotTrackRegion = Value;
  if (Value == chrNone) Screen->SetCursor(FPrevCursor);
  Invalidate();
}

void TvlCustomCalendar::UpdateHotTrack() {
  if (!HandleAllocated()) return;
  TPoint p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  const Boolean listOpen = FMonthListBox && FMonthListBox->IsVisible();
  // No hot tracking while the month list is open or any window holds the mouse capture.
  if (listOpen || GetCapture() != 0) {
    SetHotTrackRegion(chrNone);
    return;
  }
  SetHotTrackRegion(RegionAt(p));
}

void TvlCustomCalendar::MouseEnter(TControl* AControl) {
  inherited::MouseEnter(AControl);
  // Tracks the pointer over the client area once a window handle exists.
  if (HandleAllocated()) vlStartMouseTracking(this, ClientRect(), this);
}

void TvlCustomCalendar::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  SetHotTrackRegion(chrNone);
}

// Clears hot tracking; TvlPopupCalendar::UpdateHotTrack calls it when the editor is not dropped
// down.
void TvlCustomCalendar::MouseLeave() { SetHotTrackRegion(chrNone); }

void TvlCustomCalendar::TimerTick(TObject*) {
  if (FPressedArrow < 0) return;
  TPoint p;
  GetCursorPos(&p);
  // Each tick navigates by the arrow now under the pointer, which need not be the one first
  // pressed; off the arrows, the tick does nothing.
  const Integer arrow = ArrowAt(ScreenToClient(p));
  if (arrow >= 0) Navigate(TvlCalendarArrow(arrow));
}

void TvlCustomCalendar::TimeChanged(TObject*) {
  // The clock follows the editor's value; the repaint refreshes the current-date line, which
  // includes EditTime.
  FClock->SetTime(FTimeEdit->Time());
  Invalidate();
}

void TvlCustomCalendar::ButtonClick(TObject* Sender) {
  auto* button = dynamic_cast<TvlButton*>(Sender);
  if (!button) return;
  TDateTime date = FSelectDate;
  TDateTime time = EditTime();
  // Clear empties the date and keeps the time. Now takes both date and time from the current
  // moment. Today keeps the editor's time. OK keeps both.
  switch (button->Tag()) {
    case 0: date = vlNullDate; break;
    case 1: {
      const TDateTime now = CurrentNow();
      date = std::trunc(now);
      time = vlExtractTime(now);
      break;
    }
    case 2: date = Today(); break;
    default: break;
  }
  // The chosen day is clamped to the bounds before anything is stored.
  date = BoundedDate(date);
  FClock->SetTime(time);
  FTimeEdit->SetTime(time);
  InternalSetSelectDate(date, true);
  // After Clear, the selection is null whatever InternalSetSelectDate returned early on.
  if (date == vlNullDate) FSelectDate = vlNullDate;
  TDispatchHold hold(this);
  DoDateTimeChanged();
  // The notification handler may destroy this control, so the popup is hidden only if it survives.
  if (!IsDestroying()) HidePopup(this, crEnter);
}

void TvlCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  const Boolean ctrl = Shift.Contains(ssCtrl);
  const Boolean altAlone = Shift.Contains(ssAlt) && !ctrl && !Shift.Contains(ssShift);
  // Keys move from today when nothing is selected.
  TDateTime date = FSelectDate == vlNullDate ? Today() : FSelectDate;
  Boolean move = true;
  switch (Key) {
    case VK_LEFT: date -= 1; break;
    case VK_RIGHT: date += 1; break;
    case VK_UP:
      // Alt alone with Up or Down does not move the selection; TvlPopupCalendar closes the popup
      // on it instead.
      if (altAlone) move = false; else date -= 7;
      break;
    case VK_DOWN:
      if (altAlone) move = false; else date += 7;
      break;
    case VK_HOME:
      // Home goes to the first day of the week, or with Ctrl to the first day of the month. For
      // example, a date with week index 3 moves back 3 days.
      date = ctrl ? vlGetFirstDayOfMonth(true, date) : date - vlGetDayOfWeekIndex(date);
      break;
    case VK_END:
      // End goes to the last day of the week, or with Ctrl to the last day of the month.
      date = ctrl ? FCalendarTable->AddMonths(vlGetFirstDayOfMonth(true, date), 1) - 1
                  : date + 6 - vlGetDayOfWeekIndex(date);
      break;
    case VK_PRIOR: date = FCalendarTable->AddMonths(date, -1); break;
    case VK_NEXT: date = FCalendarTable->AddMonths(date, 1); break;
    default: move = false; break;
  }
  // Every move is clamped to the bounds, and SetSelectDate also switches the view to that month.
  if (move) SetSelectDate(BoundedDate(date));
  inherited::KeyDown(Key, Shift);
}

void TvlCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TPoint p{X, Y};
  const Integer arrow = ArrowAt(p);
  // Pressing an arrow navigates at once and starts the repeat timer; MouseUp stops it.
  if (arrow >= 0) {
    FPressedArrow = arrow;
    Navigate(TvlCalendarArrow(arrow));
    FTimer->SetEnabled(true);
    return;
  }
  const TDateTime date = GetDateFromPoint(p);
  // A press on any grid cell ends here, even on an out-of-bounds day.
  if (date != vlNullDate) {
    // A day outside the bounds is not chosen.
    if (IsDayInBounds(date)) {
      // FSelecting marks a drag that began on a valid day; MouseMove and MouseUp only act on it.
      FSelecting = true;
      InternalSetSelectDate(date, false);
    }
    return;
  }
  // A press on the month caption opens the month list, with hot tracking cleared first.
  if (RegionAt(p) == chrMonth) {
    SetHotTrackRegion(chrNone);
    FMonthListBox->ShowList(this);
  }
}

void TvlCustomCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  // While dragging from a day, the selection follows the pointer over in-bounds days without
  // changing the shown month.
  if (Shift.Contains(ssLeft) && FSelecting) {
    const TDateTime date = GetDateFromPoint(TPoint{X, Y});
    if (date != vlNullDate && IsDayInBounds(date)) InternalSetSelectDate(date, false);
  }
  UpdateHotTrack();
}

void TvlCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  FTimer->SetEnabled(false);
  // FPressedArrow and FSelecting are cleared on any release; a release that ends an arrow press
  // does nothing more.
  const Boolean wasArrow = FPressedArrow >= 0;
  FPressedArrow = -1;
  const Boolean selecting = FSelecting;
  FSelecting = false;
  if (Button != mbLeft || wasArrow) return;
  const TPoint p{X, Y};
  // In the date-and-time kind, a click only selects and shows that month; OK or a double click
  // confirms the choice.
  if (FKind == ckDateTime) {
    if (FSelectDate != vlNullDate) SetFirstDate(FSelectDate);
    return;
  }
  // The date kind confirms only a drag that began on a day and ends on an in-bounds day inside the
  // client area, not over a caption.
  if (!selecting || !PointIn(ClientRect(), p) || RegionAt(p) != chrNone) return;
  const TDateTime date = GetDateFromPoint(p);
  if (date == vlNullDate || !IsDayInBounds(date)) return;
  DoDateTimeChanged();
  if (!IsDestroying()) HidePopup(this, crEnter);
}

void TvlCustomCalendar::DblClick() {
  inherited::DblClick();
  if (FKind != ckDateTime) return;
  TPoint p;
  GetCursorPos(&p);
  // The double click is located from the current cursor position.
  const TDateTime date = GetDateFromPoint(ScreenToClient(p));
  if (date == vlNullDate || !IsDayInBounds(date)) return;
  InternalSetSelectDate(date, true);
  DoDateTimeChanged();
  if (!IsDestroying()) HidePopup(this, crEnter);
}

Boolean TvlCustomCalendar::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // While the month list is open, the wheel is left unhandled.
  if (FMonthListBox && FMonthListBox->IsVisible()) return false;
  const TPoint p = ScreenToClient(MousePos);
  // Wheel up moves to earlier months or years, wheel down to later ones, depending on whether the
  // pointer is over the month or the year caption.
  const Integer step = WheelDelta > 0 ? -1 : 1;
  switch (RegionAt(p)) {
    case chrMonth: SetFirstDate(FCalendarTable->AddMonths(FFirstDate, step)); return true;
    case chrYear: SetFirstDate(FCalendarTable->AddYears(FFirstDate, step)); return true;
    default: return false;
  }
}

// --- Painting -------------------------------------------------------------------------------------------

void TvlCustomCalendar::Paint() {
  TvlCanvas* canvas = Canvas();
  TvlCustomLookAndFeelPainterClass painter = CalendarPainter();
  const TColor back = BackgroundColor();
  Fill(canvas, ClientRect(), back);
  canvas->SetFont(Font());
  if (FKind == ckDateTime) {
    String text;
    // The selected date plus the editor's time, or empty text when nothing is selected.
    if (FSelectDate != vlNullDate) vlDateTimeToLocaleText(text, FSelectDate + EditTime());
    canvas->Font()->SetColor(painter->DefaultDateNavigatorTextColor());
    DrawCaption(canvas, text, FViewInfo.CurrentDateRegion, vlAlignHCenter | vlAlignVCenter | vlSingleLine);
    const Integer top = Height() - FButtonsRegionHeight;
    // One-pixel separator line at the top of the buttons region.
    Fill(canvas, TRect{0, top, Width(), top + 1}, clBtnShadow);
    if (!FFlat) canvas->DrawEdge(TRect{0, top, Width(), Height()}, false, false);
  }
  PaintHeader(canvas);
  PaintDays(canvas);
}

void TvlCustomCalendar::PaintHeader(TvlCanvas* ACanvas) {
  TvlCustomLookAndFeelPainterClass painter = CalendarPainter();
  const TvlLookAndFeelStyle style = painter->LookAndFeelStyle();
  const Boolean office = style == lfsOffice11;
  const Boolean themed = style == lfsNative;
  const TRect& header = FViewInfo.HeaderRegion;
  const TColor back = BackgroundColor();
  // The native style lets the painter draw the whole header; the other styles fill it and then
  // draw a flat frame, a bottom line or a raised edge.
  if (themed) {
    painter->DrawHeader(ACanvas, header, header, TvlNeighbors{}, vlBordersAll, vlbsNormal, taCenter, vaCenter, false,
                        false, String(), Font(), clBtnText, painter->DefaultDateNavigatorHeaderColor());
  } else {
    Fill(ACanvas, header, painter->DefaultDateNavigatorHeaderColor());
    if (FFlat && FKind == ckDateTime)
      Frame(ACanvas, header, office ? Color() : clBtnShadow);
    else if (FFlat && office)
      Frame(ACanvas, TRect{header.Left, header.Top - 2, header.Right, header.Bottom + 1}, back, 2);
    else if (FFlat)
      Fill(ACanvas, TRect{header.Left, header.Bottom - 1, header.Right, header.Bottom},
                        office ? Color() : clBtnText);
    else
      ACanvas->DrawEdge(header, false, false);
  }
  const TColor arrowColor = painter->ButtonSymbolColor(vlbsNormal, clBtnText);
  // Indexed by arrow value: both previous arrows point left, both next arrows point right.
  static const TvlArrowDirection kDirections[4] = {adLeft, adRight, adLeft, adRight};
  for (Integer a = caPrevMonth; a <= FViewInfo.LastVisibleArrow; ++a)
    painter->DrawArrow(ACanvas, FViewInfo.ArrowRects[a], kDirections[a], arrowColor);
  const TColor text = painter->DefaultDateNavigatorHeaderTextColor(false);
  const TColor hot = painter->DefaultDateNavigatorHeaderTextColor(true);
  String caption;
  // With year arrows, the month and year captions are drawn and hot-tracked separately; otherwise
  // one combined caption uses the month's hot state.
  if (FArrowsForYear) {
    vlGetMonthNameOfDate(FCalendarTable, caption, FFirstDate);
    ACanvas->Font()->SetColor(FHotTrackRegion == chrMonth ? hot : text);
    DrawCaption(ACanvas, caption, FViewInfo.MonthRegion, vlAlignHCenter | vlAlignVCenter | vlSingleLine);
    vlGetYearText(FCalendarTable, caption, FFirstDate);
    ACanvas->Font()->SetColor(FHotTrackRegion == chrYear ? hot : text);
    DrawCaption(ACanvas, caption, FViewInfo.YearRegion, vlAlignHCenter | vlAlignVCenter | vlSingleLine);
  } else {
    vlGetYearMonthCaption(FCalendarTable, caption, FFirstDate);
    ACanvas->Font()->SetColor(FHotTrackRegion == chrMonth ? hot : text);
    DrawCaption(ACanvas, caption, FViewInfo.MonthRegion, vlAlignHCenter | vlAlignVCenter | vlSingleLine);
  }
}

void TvlCustomCalendar::PaintDays(TvlCanvas* ACanvas) {
  TvlCustomLookAndFeelPainterClass painter = CalendarPainter();
  const TRect& r = FViewInfo.CalendarRect;
  const Integer x0 = DaysLeft();
  ACanvas->SetFont(Font());
  // The days of the week, from the first day of the week.
  const TDayOfWeek start = vlFormatController()->StartOfWeek();
  ACanvas->Font()->SetColor(painter->DefaultDateNavigatorTextColor());
  for (Integer i = 0; i < 7; ++i) {
    String name;
    // vlGetWeekDayName counts 1 = Monday .. 7 = Sunday; StartOfWeek 0 = Sunday.
    const Integer day = (start + i + 6) % 7 + 1;
    vlGetWeekDayName(day, Font()->Charset(), name);
    // Weekday names are right-aligned, three pixels short of the column edge, like the day numbers
    // below them.
    TRect cell{x0 + i * FColWidth, r.Top, x0 + (i + 1) * FColWidth - 3, r.Top + FDaysOfWeekHeight - 1};
    DrawCaption(ACanvas, name, cell, vlAlignRight | vlAlignVCenter | vlSingleLine);
  }
  Fill(ACanvas, TRect{x0, r.Top + FDaysOfWeekHeight - 1, x0 + 7 * FColWidth, r.Top + FDaysOfWeekHeight},
                    painter->DefaultDateNavigatorSeparator1Color());
  const TDateTime first = GetFirstVisibleDate();
  const TDateTime today = Today();
  // With nothing selected, today is drawn as the selected day.
  const TDateTime selected = FSelectDate == vlNullDate ? today : std::trunc(FSelectDate);
  const TDateTime monthFirst = FFirstDate, monthLast = GetLastDate();
  const Integer y0 = r.Top + FDaysOfWeekHeight;
  for (Integer i = 0; i < 42; ++i) {
    const TDateTime date = first + i;
    const Integer col = i % 7, row = i / 7;
    const TRect cell{x0 + col * FColWidth, y0 + row * FRowHeight, x0 + (col + 1) * FColWidth,
                     y0 + (row + 1) * FRowHeight};
    String text;
    // Dates outside the calendar table's range get empty cells.
    if (FCalendarTable->IsValidDate(date)) vlGetDayText(text, date);
    TColor color = painter->DefaultDateNavigatorTextColor();
    // Later rules win: days outside the shown month are dimmed, and today gets its own color. An
    // out-of-bounds day then overrides both with a disabled look, while the selected day takes the
    // selection colors. Today's frame is drawn in every case.
    if (date < monthFirst || date > monthLast) color = painter->DefaultDateNavigatorInactiveTextColor();
    if (date == today) color = painter->DefaultDateNavigatorTodayTextColor();
    if (!IsDayInBounds(date)) {
      // A day that cannot be chosen is shown disabled.
      Fill(ACanvas, cell, clBtnFace);
      color = clGrayText;
    } else if (date == selected) {
      Fill(ACanvas, cell, painter->DefaultDateNavigatorSelectionColor());
      color = painter->DefaultDateNavigatorSelectionTextColor();
    }
    if (date == today) Frame(ACanvas, cell, painter->DefaultDateNavigatorTodayFrameColor());
    ACanvas->Font()->SetColor(color);
    DrawCaption(ACanvas, text, TRect{cell.Left, cell.Top, cell.Right - 3, cell.Bottom},
                      vlAlignRight | vlAlignVCenter | vlSingleLine);
  }
  if (FWeekNumbers) {
    TFont* small = New<TFont>();
    Finally freeSmall([&] { Free(small); });
    small->Assign(Font());
    small->SetSize(Font()->Size() * 2 / 3);
    small->SetColor(painter->DefaultDateNavigatorTextColor());
    ACanvas->SetFont(small);
    for (Integer row = 0; row < 6; ++row) {
      // Each row's week number is taken from the row's first day, with the format controller's
      // week rules.
      const TDateTime date = first + row * 7;
      if (!FCalendarTable->IsValidDate(date)) continue;
      const Cardinal week = FCalendarTable->GetWeekNumber(date, vlFormatController()->StartOfWeek(),
                                                          vlFormatController()->FirstWeekOfYear());
      const TRect cell{r.Left, y0 + row * FRowHeight, r.Left + FWeekNumberWidth, y0 + (row + 1) * FRowHeight};
      DrawCaption(ACanvas, IntToStr(Integer(week)), cell, vlAlignHCenter | vlAlignVCenter | vlSingleLine);
    }
    // The normal font is restored after the week numbers.
    ACanvas->SetFont(Font());
  }
}

// --- The popup calendar ---------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPopupCalendar)

void TvlPopupCalendar::HidePopup(TObject* Sender, TvlEditCloseUpReason AReason) {
  inherited::HidePopup(Sender, AReason);
  // After the base class has closed everything, the owner is told why the popup closed.
  if (Assigned(FOnHidePopup)) FOnHidePopup(this, AReason);
}

void TvlPopupCalendar::UpdateHotTrack() {
  // Hot tracking only happens while the editor's drop-down is open; otherwise it is cleared.
  if (!FEdit || !FEdit->DroppedDown()) {
    TvlCustomCalendar::MouseLeave();
    return;
  }
  inherited::UpdateHotTrack();
}

void TvlPopupCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TDispatchHold hold(this);
  // The key and the month list state are captured before the base handler, which may change Key or
  // close the list.
  const Word key = Key;
  const Boolean listOpen = MonthListBox() && MonthListBox()->IsVisible();
  inherited::KeyDown(Key, Shift);
  if (IsDestroying()) return;
  const Boolean alt = Shift.Contains(ssAlt);
  switch (key) {
    case VK_TAB:
      // In the date kind, Tab may first post the popup's value, then is passed to the editor
      // itself, unless the notification destroyed this control or cleared FEdit.
      if (FEdit && FEdit->ActiveProperties()->Kind() == ckDate) {
        if (FEdit->ActiveProperties()->PostPopupValueOnTab()) DoDateTimeChanged();
        if (IsDestroying() || !FEdit) return;
        Word tab = VK_TAB;
        FEdit->KeyDown(tab, Shift);
      }
      break;
    case VK_RETURN:
      // Enter while the month list is open does not confirm the date.
      if (listOpen) break;
      DoDateTimeChanged();
      if (!IsDestroying()) HidePopup(this, crEnter);
      break;
    case VK_ESCAPE:
      // Escape closes only a single-year month list. A years-mode list closes with the popup
      // instead, through HidePopup, and its CloseUp still applies the hot month.
      if (listOpen && !MonthListBox()->YearsMode())
        MonthListBox()->CloseUp();
      else
        HidePopup(this, crCancel);
      break;
    case VK_UP:
    case VK_DOWN:
      // Alt with Up or Down closes the popup; the base KeyDown does not move the selection for
      // these keys.
      if (alt) HidePopup(this, crClose);
      break;
    case VK_F4:
      if (!alt) HidePopup(this, crClose);
      break;
    default: break;
  }
}

void TvlPopupCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  // Dragging outside puts the selection back to the editor's date.
  if (Shift.Contains(ssLeft) && FEdit && !PointIn(ClientRect(), TPoint{X, Y})) {
    const TDateTime date = FEdit->CurrentDate();
    InternalSetSelectDate(date == vlNullDate ? date : std::trunc(date), false);
  }
}
