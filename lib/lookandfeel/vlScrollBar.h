// The library's self-drawn scroll bar: parts painted by the look and feel's
// painter into an off-screen bitmap, hot and pressed parts, auto-repeat on
// arrows and page areas, thumb dragging inside a tracking zone with the
// jump back outside it, scroll codes, OnScroll and OnChange.
#pragma once

#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/vcl/StdCtrls.h"

class TvlTimer;
class TnbThemeChangedNotificator;
class TvlScrollBar;

// The part the left button went down on and the part under the mouse. GetPartState combines both,
// and FinishScrolling resets both to sbpNone.
struct TvlScrollBarState {
  TvlScrollBarPart PressedPart{};
  TvlScrollBarPart HotPart{};
};

// The rectangles of a scroll bar's parts.
class TvlScrollBarViewInfo : public TObject {
  CL_CLASS(TvlScrollBarViewInfo, TObject)
 public:
  virtual void CalculateRects();
  virtual void Create(TvlScrollBar* AScrollBar);
  // This is the entry point the bar calls after changes of size, kind, enabled state or painter.
  // Descendants can override CalculateRects to lay the parts out differently.
  virtual void Calculate() { CalculateRects(); }

  // Rebuilds the page areas from the current thumb and must follow any direct change of
  // ThumbnailRect.
  void AdjustPageRects();
  void CalculateMinThumnailSize();
  void CalculateThumbnailRect();
  // Moves the thumb to start at APos along the bar.
  void SetThumbnailPos(const TPoint& APos);

  // All rectangles are in client coordinates. The two arrow rectangles bound the track, and an
  // empty ThumbnailRect goes with empty page areas.
  TRect BottomRightArrowRect{};
  TRect PageDownRect{};
  TRect PageUpRect{};
  TvlScrollBar* ScrollBar{};
  TRect ThumbnailRect{};
  // The smallest thumb length along the bar, taken from the painter; a page-sized thumb is never
  // shorter.
  Integer ThumbnailSize{};
  TRect TopLeftArrowRect{};
};
using TvlScrollBarViewInfoClass = TClassOf<TvlScrollBarViewInfo>;

class TvlScrollBar : public TCustomControl, public IvlSkinnableControl, public IvlMouseEnterLeave {
  CL_CLASS(TvlScrollBar, TCustomControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  void SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, Boolean ARedraw = true);
  // The argument order differs from SetScrollParams: position comes first.
  void SetParams(Integer APosition, Integer AMin, Integer AMax) { SetScrollParams(AMin, AMax, APosition, FPageSize); }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  TScrollBarInc LargeChange() const { return FLargeChange; }
  // The steps that ExecuteScrollCode adds or subtracts for line and page codes; the result is
  // clamped to the range there.
  void SetLargeChange(TScrollBarInc Value) { FLargeChange = Value; }
  TScrollBarInc SmallChange() const { return FSmallChange; }
  void SetSmallChange(TScrollBarInc Value) { FSmallChange = Value; }
  TvlLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  // Copies the settings of Value into the bar's own look and feel object, which stays owned by the
  // bar.
  void SetLookAndFeel(TvlLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  Integer Max() const { return FMax; }
  // The Min, Max, PageSize and Position setters all go through SetScrollParams. Each may throw,
  // clamps Position, and fires OnChange only when the position moves.
  void SetMax(Integer Value) { SetScrollParams(FMin, Value, FPosition, FPageSize); }
  Integer Min() const { return FMin; }
  void SetMin(Integer Value) { SetScrollParams(Value, FMax, FPosition, FPageSize); }
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value) { SetScrollParams(FMin, FMax, FPosition, Value); }
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value) { SetScrollParams(FMin, FMax, Value, FPageSize); }
  Boolean UnlimitedTracking() const { return FUnlimitedTracking; }
  // When true, the thumb follows the mouse anywhere instead of returning when the drag leaves the
  // tracking zone.
  void SetUnlimitedTracking(Boolean Value) { FUnlimitedTracking = Value; }
  // Also reports true while a skin painter has switched the inherited value off, from what
  // FRealCtl3D remembers.
  Boolean Ctl3D() const { return inherited::Ctl3D() || FRealCtl3D; }
  void SetCtl3D(Boolean Value);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TScrollEvent& OnScroll() const { return FOnScroll; }
  void SetOnScroll(const TScrollEvent& Value) { FOnScroll = Value; }

  TvlScrollBarViewInfo* ViewInfo() const { return FViewInfo; }
  TvlScrollBarState State() const { return FState; }
  TvlTimer* Timer() const { return FTimer; }
  TvlCustomLookAndFeelPainterClass CurrentPainter();
  TvlScrollBarPart GetPartAtPos(const TPoint& P);
  TvlButtonState GetPartState(TvlScrollBarPart APart);
  // The position the thumb stands for where it is drawn now.
  Integer GetPositionFromThumbnail();
  // The same while the thumb is tracked: back where it was pressed, the
  // position it had then.
  Integer GetPositionFromTrackedThumbnail();

  void Dispatch(TMessage& Message) override;

 protected:
  // Runs Changed and then OnChange after SetScrollParams has moved the position.
  virtual void SignalChange();
  virtual TvlScrollBarViewInfoClass GetViewInfoClass();
  virtual void PaintScrollBar(TvlCanvas* ACanvas);
  virtual void DrawBackground(TvlCanvas* ACanvas, const TRect& R);
  virtual void DrawPartState(TvlCanvas* ACanvas, const TRect& R, TvlScrollBarPart APart, TvlButtonState AState);
  virtual void DrawPart(TvlCanvas* ACanvas, const TRect& R, TvlScrollBarPart APart);
  virtual Boolean IsHotTrackEnabled();
  // OnScroll may change APosition; ExecuteScrollCode clamps what it gets back.
  virtual void DoScroll(TScrollCode AScrollCode, Integer& APosition);
  virtual Integer GetMinThumbSize();
  void MouseEnter(TControl* AControl) override;
  void MouseLeave(TControl* AControl) override;

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

  void ExecuteScrollCode(TScrollCode ACode);
  void ScrollForPart(TvlScrollBarPart APart);
  void FinishScrolling();
  void LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues);
  void ThemeChanged();

 private:
  void RepeatTimerHandler(TObject* Sender);
  void RecalculateAll();

  TBitmap* FBitmap{};
  TvlCanvas* FCanvas{};
  // FDownMousePos, FSavePosition and FSaveThumbnailPos are set on a thumb press and read by
  // MouseMove and GetPositionFromTrackedThumbnail until release.
  TPoint FDownMousePos{};
  TScrollBarKind FKind{};
  TScrollBarInc FLargeChange{};
  TScrollBarInc FSmallChange{};
  TvlLookAndFeel* FLookAndFeel{};
  Integer FMax{};
  Integer FMin{};
  Integer FPageSize{};
  Integer FPosition{};
  // The Ctl3D value that is wanted, kept while a skin painter forces the inherited one off.
  Boolean FRealCtl3D{};
  Integer FSavePosition{};
  TPoint FSaveThumbnailPos{};
  TnbThemeChangedNotificator* FThemeChangedNotificator{};
  // The auto-repeat timer for arrows and page areas, created and freed by the bar.
  TvlTimer* FTimer{};
  Boolean FUnlimitedTracking{};
  Boolean FChangingCtl3D{};  // LookAndFeelChanged sets the inherited Ctl3D itself
  TNotifyEvent FOnChange;
  TScrollEvent FOnScroll;
  TvlScrollBarState FState{};
  TvlScrollBarViewInfo* FViewInfo{};

  friend class TvlScrollBarViewInfo;
};
