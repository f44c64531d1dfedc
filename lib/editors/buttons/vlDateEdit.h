// The date editor and its drop-down calendar.
//
// The date editor (TvlDateEdit) is a popup edit for a date, or a date and a
// time, whose popup is a calendar made on the first drop-down. Its text is
// free (smart input), a standard mask or a regular-expression mask; an
// unreadable text becomes today, Null or an error (DateOnError). A date-only
// editor with SaveTime keeps the time part of its value across edits
// (FSavedTime); clearing the text stores Null, never the saved time alone.
//
// The calendar (TvlCustomCalendar, TvlPopupCalendar) shows six weeks from
// the week holding the first of the shown month, a header with month (and
// year) arrows that repeat every 200 ms while held, a month list dropping
// out of the month name, optional week numbers and the Today / Now / Clear /
// OK buttons; the date-and-time kind adds a top bar, a clock and a time
// editor. Its layout follows its font (Recalculate). All date arithmetic
// goes through a calendar table of the user's calendar type.
//
// The null date (vlNullDate, -700000) stands for a missing date.
#pragma once

#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/dropdowns/vlPopupEdit.h"
#include "lib/editors/masks/vlTimeEdit.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlCustomPopup.h"

class TvlCustomDateEdit;
class TvlCustomCalendar;

CL_ENUM(TvlCalendarKind, Byte, ckDate, ckDateTime)
CL_ENUM(TvlInputKind, Byte, ikStandard, ikMask, ikRegExpr)
CL_ENUM(TDateOnError, Byte, deNoChange, deToday, deNull)
CL_ENUM(TCalendarButton, Byte, btnClear, btnNow, btnToday, btnOk)
// btnClear..btnToday.
using TDateButton = TCalendarButton;
using TDateButtons = TSet<TCalendarButton, 1>;
CL_SET_TYPEINFO(TDateButtons)
CL_ENUM(TvlCalendarArrow, Byte, caPrevMonth, caNextMonth, caPrevYear, caNextYear)
CL_ENUM(TvlCalendarHotTrackRegion, Byte, chrNone, chrMonth, chrYear)

// --- Properties -------------------------------------------------------------------------------------------

// Which of DateButtons, InputKind, MaxDate and MinDate are set explicitly.
class TvlDateEditPropertiesValues : public TvlTextEditPropertiesValues {
  CL_CLASS(TvlDateEditPropertiesValues, TvlTextEditPropertiesValues)
 public:
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  Boolean DateButtons() const { return FDateButtons; }
  void SetDateButtons(Boolean Value);
  Boolean InputKind() const { return FInputKind; }
  void SetInputKind(Boolean Value);

 private:
  Boolean FDateButtons{};
  Boolean FInputKind{};
};

class TvlCustomDateEditProperties : public TvlCustomPopupEditProperties {
  CL_CLASS(TvlCustomDateEditProperties, TvlCustomPopupEditProperties)
 public:
  void Create(TPersistent* AOwner) override;
  void Assign(TPersistent* Source) override;
  TvlCustomEditClass GetContainerClass() const override;
  TvlCustomEditPropertiesValuesClass AssignedFlagsClass() const override {
    return ClassOf<TvlDateEditPropertiesValues>();
  }
  TvlCustomEditPopupWindowClass GetPopupWindowClass() const override;
  TvlMaskEditModeClass GetModeClass(TvlEditMaskKind AMaskKind) const override;
  Boolean PopupWindowCanShrink() override { return false; }
  Boolean PostValueAfterPopupClosed() override { return false; }
  Boolean EditsNumbers() override { return false; }
  Boolean HasBound(Integer ASide) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean AEditFocused) override;
  Boolean IsDisplayValueValid(Variant& DisplayValue, Boolean AEditFocused) override;
  Boolean IsEditValueValid(Variant& EditValue, Boolean AEditFocused) override;
  // A text is read once for its validity, its display and the four-digit-year check.
  Variant MakeDisplayValue(const Variant& AEditValue, Boolean AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                            TvlCustomEdit* AEdit) override;
  // The mask's own formatting of a text (the mode asks it).
  String PrepareDisplayText(const String& AEditValue, Boolean AEditFocused) override;
  Variant GetEmptyDisplayValue() override { return Variant(EmptyText(false)); }
  void LocaleFormatsChanged() override;

  // The mask from the input kind and the kind.
  void RebuildEditMask();
  // The text of a missing value; focused, the date-time standard mask shows zeros in its time.
  String EmptyText(Boolean AFocused);
  // Either form of the empty text.
  Boolean IsEmptyText(const String& AText);
  // Reads a text: the date, or the null date.
  TDateTime TextToDate(const String& AText);
  // The text of a date in the editor's formats.
  String DateToText(TDateTime ADate, Boolean AFocused);
  // The bounds count: 0 the minimum, 1 the maximum.
  Boolean BoundCounts(Integer ASide);
  // The current date, or today (Now for ckDateTime).
  TDateTime TodayValue();

  TvlDateEditPropertiesValues* AssignedValues() const {
    return static_cast<TvlDateEditPropertiesValues*>(TvlCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TvlDateEditPropertiesValues* Value) { AssignedValues()->Assign(Value); }
  Boolean ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(Boolean Value);
  TDateButtons DateButtons();
  void SetDateButtons(TDateButtons Value);
  Boolean IsDateButtonsStored() { return AssignedValues()->DateButtons(); }
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError Value);
  TvlInputKind InputKind();
  void SetInputKind(TvlInputKind Value);
  Boolean IsInputKindStored() { return AssignedValues()->InputKind(); }
  TvlCalendarKind Kind() const { return FKind; }
  void SetKind(TvlCalendarKind Value);
  TDateTime MaxDate() { return MaxValue(); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }
  TDateTime MinDate() { return MinValue(); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }
  Boolean SaveTime() const { return FSaveTime; }
  void SetSaveTime(Boolean Value);
  Boolean ShowTime() const { return FShowTime; }
  void SetShowTime(Boolean Value);
  Boolean WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(Boolean Value);
  Boolean YearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(Boolean Value);

 protected:
  void FirePropertiesChanged() override;

 private:
  Boolean FArrowsForYear{};
  TDateButtons FDateButtons{};
  TDateOnError FDateOnError{};
  TvlInputKind FInputKind{};
  TvlCalendarKind FKind{};
  Boolean FSaveTime{};
  Boolean FShowTime{};
  Boolean FWeekNumbers{};
  Boolean FYearsInMonthList{};
  Boolean FRebuildingMask{};
  // While a display value is made from a text: the last text read and its date.
  struct TTextRead {
    String Text;
    TDateTime Date{};
    Boolean Valid{};
  };
  TTextRead* FTextRead{};
};

class TvlDateEditProperties : public TvlCustomDateEditProperties {
  CL_CLASS(TvlDateEditProperties, TvlCustomDateEditProperties)
};

// The standard mask of the date-time kind: "0" is the blank of the hour,
// minute and second fields, the AM/PM field has none.
class TvlDateEditMaskStandardMode : public TvlMaskEditStandardMode {
  CL_CLASS(TvlDateEditMaskStandardMode, TvlMaskEditStandardMode)
 public:
  Char GetBlankAt(Integer APos) override;
};

// --- The clock and the month list -----------------------------------------------------------------------

class TvlClock : public TvlControl {
  CL_CLASS(TvlClock, TvlControl)
 public:
  void Create(TComponent* AOwner) override;
  TDateTime Time() const { return FTime; }
  // Only the time part is kept.
  void SetTime(TDateTime Value);
  TColor MinuteDotColor() const { return FMinuteDotColor; }
  void SetMinuteDotColor(TColor Value);

 protected:
  void Paint() override;

 private:
  TDateTime FTime{};
  TColor FMinuteDotColor{};
};

class TvlMonthListBox : public TvlCustomPopupWindow {
  CL_CLASS(TvlMonthListBox, TvlCustomPopupWindow)
 public:
  void Create(TWinControl* AOwnerControl) override;
  void Destroy() override;
  void CloseUp() override;
  // Opens over the calendar's month region.
  void ShowList(TvlCustomCalendar* ACalendar);
  // Years mode: the list spans years and follows the held mouse.
  Boolean YearsMode() const;
  // The month of the item under the mouse, the null date when none.
  TDateTime Date();
  Integer ItemCount() const { return FItemCount; }
  Integer ItemIndex() const { return FItemIndex; }
  Integer ItemHeight() const { return FItemHeight; }
  // The month of item AIndex.
  TDateTime ItemDate(Integer AIndex);
  TvlTimer* Timer() const { return FTimer; }
  Integer TopMonthDelta() const { return FTopMonthDelta; }

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoShowed() override;

 private:
  TvlCustomCalendar* Calendar() const;
  void SetItemIndex(Integer Value);
  void DoTimer(TObject* Sender);
  // Chooses the item under the cursor and closes.
  void Choose();

  TDateTime FCurrentDate{};
  TPoint FOrigin{};
  Integer FTopMonthDelta{};
  Integer FItemHeight{};
  Integer FItemIndex{};
  Integer FItemCount{};
  TvlTimer* FTimer{};
  Integer FSign{};
  Boolean FChoosing{};
};

// --- The calendar ---------------------------------------------------------------------------------------

struct TvlCalendarViewInfo {
  TRect ArrowRects[caNextYear + 1]{};
  TRect CalendarRect{};
  TRect CurrentDateRegion{};
  TRect HeaderRegion{};
  TvlCalendarArrow LastVisibleArrow{};
  TRect MonthRegion{};
  TRect YearRegion{};
};

class TvlCustomCalendar : public TvlControl, public IvlMouseTrackingCaller {
  CL_CLASS(TvlCustomCalendar, TvlControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // In slot order.
  virtual void Recalculate();
  virtual void UpdateHotTrack();
  virtual Integer GetHeaderOffset();
  virtual TDateTime GetLastDate();
  virtual Integer GetArrowSize();
  virtual TDateTime GetFirstVisibleDate();
  virtual TDateTime GetLastVisibleDate();
  virtual TSize GetSize();
  virtual void HidePopup(TObject* Sender, TvlEditCloseUpReason AReason);
  virtual TDateTime GetDateFromPoint(const TPoint& P);
  virtual void SetFirstDate(TDateTime Value);
  virtual void SetSelectDate(TDateTime Value);

  // IvlMouseTrackingCaller
  void MouseLeave() override;
  // The button captions are read again, and the layout made for them.
  void TranslationChanged() override;

  Boolean ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(Boolean Value);
  TDateButtons CalendarButtons() const { return FCalendarButtons; }
  void SetCalendarButtons(TDateButtons Value);
  TDateTime FirstDate() const { return FFirstDate; }
  Boolean Flat() const { return FFlat; }
  void SetFlat(Boolean Value);
  TvlCalendarKind Kind() const { return FKind; }
  void SetKind(TvlCalendarKind Value);
  TDateTime SelectDate() const { return FSelectDate; }
  TvlTimeEditTimeFormat TimeFormat();
  void SetTimeFormat(TvlTimeEditTimeFormat Value);
  Boolean Use24HourFormat();
  void SetUse24HourFormat(Boolean Value);
  Boolean WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(Boolean Value);
  Boolean YearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(Boolean Value);
  const TNotifyEvent& OnDateTimeChanged() const { return FOnDateTimeChanged; }
  void SetOnDateTimeChanged(const TNotifyEvent& Value) { FOnDateTimeChanged = Value; }
  // The days that can be chosen: 0 for no bound on that side (the date
  // editor hands over the bounds that count). Days outside are shown
  // disabled; keys and the Today and Now buttons stop at the bounds.
  TDateTime MinDate() const { return FMinDate; }
  TDateTime MaxDate() const { return FMaxDate; }
  void SetDateBounds(TDateTime AMinDate, TDateTime AMaxDate);
  // Whether the day of ADate may be chosen.
  Boolean IsDayInBounds(TDateTime ADate) const;
  // ADate moved to the nearest bound when outside them.
  TDateTime BoundedDate(TDateTime ADate) const;

  const TvlCalendarViewInfo& ViewInfo() const { return FViewInfo; }
  TvlCustomCalendarTable* CalendarTable() const { return FCalendarTable; }
  TvlButton* TodayButton() const { return FTodayButton; }
  TvlButton* NowButton() const { return FNowButton; }
  TvlButton* ClearButton() const { return FClearButton; }
  TvlButton* OKButton() const { return FOKButton; }
  TvlTimeEdit* TimeEdit() const { return FTimeEdit; }
  TvlClock* Clock() const { return FClock; }
  TvlMonthListBox* MonthListBox() const { return FMonthListBox; }
  TvlTimer* Timer() const { return FTimer; }
  TvlCalendarHotTrackRegion HotTrackRegion() const { return FHotTrackRegion; }
  Integer ColWidth() const { return FColWidth; }
  Integer RowHeight() const { return FRowHeight; }
  Integer SideWidth() const { return FSideWidth; }
  Integer HeaderHeight() const { return FHeaderHeight; }
  Integer DaysOfWeekHeight() const { return FDaysOfWeekHeight; }
  Integer WeekNumberWidth() const { return FWeekNumberWidth; }
  Integer ButtonWidth() const { return FButtonWidth; }
  Integer ButtonsHeight() const { return FButtonsHeight; }
  Integer ButtonsOffset() const { return FButtonsOffset; }
  Integer ButtonsRegionHeight() const { return FButtonsRegionHeight; }
  Integer DateRegionWidth() const { return FDateRegionWidth; }
  Integer SpaceWidth() const { return FSpaceWidth; }
  Integer ClockSize() const { return FClockSize; }
  // The buttons shown: Today and Clear of CalendarButtons, and for ckDateTime Now and OK too.
  Boolean ButtonVisible(TCalendarButton AButton);
  // The time shown by the time editor (0 for ckDate).
  TDateTime EditTime();

 protected:
  void Paint() override;
  void FontChanged() override;
  Boolean CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  Boolean DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void MouseEnter(TControl* AControl) override;
  void MouseLeave(TControl* AControl) override;
  void DoDateTimeChanged();
  // Selects ADate; AMoveMonth shows its month.
  void InternalSetSelectDate(TDateTime ADate, Boolean AMoveMonth);
  // The region of the header under P.
  TvlCalendarHotTrackRegion RegionAt(const TPoint& P);
  // The arrow under P, or -1.
  Integer ArrowAt(const TPoint& P);
  void Navigate(TvlCalendarArrow AArrow);
  TvlCustomLookAndFeelPainterClass CalendarPainter();
  TColor BackgroundColor();

 private:
  void ButtonClick(TObject* Sender);
  void ReadCaptions();
  void TimerTick(TObject* Sender);
  void TimeChanged(TObject* Sender);
  void LayoutHeader();
  void LayoutButtons();
  void SetHotTrackRegion(TvlCalendarHotTrackRegion Value);
  void PaintHeader(TvlCanvas* ACanvas);
  void PaintDays(TvlCanvas* ACanvas);
  Integer DaysLeft();

  Boolean FArrowsForYear{};
  TDateButtons FCalendarButtons{};
  TDateTime FFirstDate{};
  Boolean FFlat{};
  TvlCalendarKind FKind{};
  TDateTime FSelectDate{};
  TDateTime FMinDate{};
  TDateTime FMaxDate{};
  Boolean FWeekNumbers{};
  Boolean FYearsInMonthList{};
  TNotifyEvent FOnDateTimeChanged;

  TvlCustomCalendarTable* FCalendarTable{};
  TvlButton* FTodayButton{};
  TvlButton* FNowButton{};
  TvlButton* FClearButton{};
  TvlButton* FOKButton{};
  TvlTimeEdit* FTimeEdit{};
  TvlClock* FClock{};
  TvlMonthListBox* FMonthListBox{};
  TvlTimer* FTimer{};

  Integer FColWidth{};
  Integer FRowHeight{};
  Integer FSideWidth{};
  Integer FHeaderHeight{};
  Integer FDaysOfWeekHeight{};
  Integer FWeekNumberWidth{};
  Integer FButtonWidth{};
  Integer FButtonsHeight{};
  Integer FButtonsOffset{};
  Integer FButtonsRegionHeight{};
  Integer FDateRegionWidth{};
  Integer FSpaceWidth{};
  Integer FClockSize{};

  TvlCalendarHotTrackRegion FHotTrackRegion{};
  TCursor FPrevCursor{};
  TvlCalendarViewInfo FViewInfo;
  Integer FPressedArrow{-1};
  Boolean FSelecting{};
  Boolean FRecalculating{};
};

class TvlPopupCalendar : public TvlCustomCalendar {
  CL_CLASS(TvlPopupCalendar, TvlCustomCalendar)
 public:
  void HidePopup(TObject* Sender, TvlEditCloseUpReason AReason) override;
  void UpdateHotTrack() override;
  TvlCustomDateEdit* Edit() const { return FEdit; }
  void SetEdit(TvlCustomDateEdit* Value) { FEdit = Value; }
  const TvlEditClosePopupEvent& OnHidePopup() const { return FOnHidePopup; }
  void SetOnHidePopup(const TvlEditClosePopupEvent& Value) { FOnHidePopup = Value; }

  // After the calendar's own keys, the keys that close the popup; public for the popup window's key preview.
  void KeyDown(Word& Key, TShiftState Shift) override;

 protected:
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

 private:
  TvlCustomDateEdit* FEdit{};
  TvlEditClosePopupEvent FOnHidePopup;
};

// --- The editor -----------------------------------------------------------------------------------------

// Passes the calendar's closing keys on to it, whatever control inside has the focus.
class TvlDateEditPopupWindow : public TvlPopupEditPopupWindow {
  CL_CLASS(TvlDateEditPopupWindow, TvlPopupEditPopupWindow)
 public:
  void Create(TWinControl* AOwnerControl) override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  // A time editor changed since it was entered keeps Esc, to take its
  // change back.
  Boolean FocusedControlKeepsKey(Word AKey) override;
};

class TvlCustomDateEdit : public TvlCustomPopupEdit {
  CL_CLASS(TvlCustomDateEdit, TvlCustomPopupEdit)
 public:
  void Destroy() override;
  TvlCustomEditPropertiesClass GetPropertiesClass() const override {
    return ClassOf<TvlCustomDateEditProperties>();
  }
  Boolean CanDropDown() override { return !ActiveProperties()->ReadOnly(); }
  void CreatePopupWindow() override;
  void InitializePopup() override;
  void SetupPopupWindow() override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean AEditFocused) override;
  void Clear() override { SetDate(vlNullDate); }
  void RangeCheckHook() override;
  Boolean CanTypeChar(Integer APos, Char& AChar) override;

  TDateTime Date();
  void SetDate(TDateTime Value);
  TDateTime CurrentDate();
  TvlPopupCalendar* Calendar() const { return FCalendar; }
  TDateTime SavedTime() const { return FSavedTime; }
  void SetSavedTime(TDateTime Value) { FSavedTime = Value; }
  TDateTime DateDropDown() const { return FDateDropDown; }

  TvlCustomDateEditProperties* ActiveProperties() {
    return static_cast<TvlCustomDateEditProperties*>(TvlCustomEdit::ActiveProperties());
  }
  TvlCustomDateEditProperties* Properties() const {
    return static_cast<TvlCustomDateEditProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlCustomDateEditProperties* Value) { TvlCustomEdit::SetProperties(Value); }

 protected:
  void Initialize() override;
  void PropertiesChanged(TObject* Sender) override;
  // Records the time part for SaveTime first.
  void InternalSetEditValue(const Variant& AValue, Boolean AValidate) override;
  void PopupWindowShowed(TObject* Sender) override;
  void PopupWindowClosed(TObject* Sender) override;
  // The calendar's choice.
  void CalendarDateTimeChanged(TObject* Sender);

 private:
  void CalendarHidePopup(TvlControl* Sender, TvlEditCloseUpReason AReason);
  // Records the time part of a value for SaveTime.
  void RecordSavedTime(const Variant& AValue);

  TvlPopupCalendar* FCalendar{};
  TDateTime FDateDropDown{vlNullDate};
  TDateTime FSavedTime{};
  friend class TvlPopupCalendar;
};

class TvlDateEdit : public TvlCustomDateEdit {
  CL_CLASS(TvlDateEdit, TvlCustomDateEdit)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override { return ClassOf<TvlDateEditProperties>(); }
  TvlDateEditProperties* Properties() const {
    return static_cast<TvlDateEditProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlDateEditProperties* Value) { TvlCustomEdit::SetProperties(Value); }
  TvlDateEditProperties* ActiveProperties() {
    return static_cast<TvlDateEditProperties*>(TvlCustomEdit::ActiveProperties());
  }
};

class TvlFilterDateEditHelper : public TvlFilterDropDownEditHelper {
  CL_CLASS(TvlFilterDateEditHelper, TvlFilterDropDownEditHelper)
 public:
  TvlCustomEditClass GetFilterEditClass() const override;
  TvlFilterControlOperators GetSupportedFilterOperators(TvlCustomEditProperties* AProperties,
                                                        TvlValueTypeClass AValueTypeClass,
                                                        Boolean AExtendedSet) const override;
  void InitializeProperties(TvlCustomEditProperties* AProperties, TvlCustomEditProperties* AEditProperties,
                            Boolean AHasButtons) const override;
};
