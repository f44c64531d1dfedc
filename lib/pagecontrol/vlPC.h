// The tab model and the tab control. A tab control owns its tabs (TvlTabs, a
// string list of captions whose objects are TvlTab), the list of visible
// tabs in display order, an image list wrapper and one painter object of a
// registered style. Layout, painting and input address tabs by visible
// index; the user and the page control by their index in Tabs.
#pragma once

#include <vector>

#include "lib/lookandfeel/vlControls.h"
#include "platform/classes/StringLists.h"

class TBitmap;
class TCanvas;
class TCustomImageList;
class TFont;
class TvlPCGoDialog;
class TvlCustomTabControl;
class TvlPCCustomPainter;
class TvlPCImageList;
class TvlTabs;
class TvlTimer;
using TvlPCPainterClass = TClassOf<TvlPCCustomPainter>;

// --- Enumerations and records -----------------------------------------------------------------

CL_ENUM(TvlPCOption, Byte, pcoAlwaysShowGoDialogButton, pcoCloseButton, pcoFixedTabWidthWhenRotated, pcoGoDialog,
        pcoGradient, pcoGradientClientArea, pcoNoArrows, pcoRedrawOnResize, pcoSort, pcoTopToBottomText,
        pcoUsePageColorForTab)
using TvlPCOptions = TSet<TvlPCOption, 2>;
CL_SET_TYPEINFO(TvlPCOptions)
inline constexpr TvlPCOptions vlPCDefaultOptions{pcoAlwaysShowGoDialogButton, pcoGradient, pcoGradientClientArea,
                                                 pcoRedrawOnResize};

CL_ENUM(TvlTabPosition, Byte, tpTop, tpBottom, tpLeft, tpRight)
CL_ENUM(TvlPCNavigatorButton, Byte, nbTopLeft, nbBottomRight, nbGoDialog, nbClose)
using TvlPCNavigatorButtons = TSet<TvlPCNavigatorButton, 1>;
CL_ENUM(TvlPCNavigatorPosition, Byte, npLeftTop, npLeftBottom, npRightTop, npRightBottom)
CL_ENUM(TvlPCStandardStyle, Byte, tsTabs, tsButtons, tsFlatButtons)
// 0 is "Default": the style follows the look and feel.
using TvlPCStyleID = Integer;

// What a tab reports to its control. tcrLayout relayouts; the others go to
// the painter's RepaintTab.
CL_ENUM(TvlPCTabChangeReason, Byte, tcrCaption, tcrColor, tcrEnabled, tcrFocus, tcrHighlighted, tcrHotTrack,
        tcrMainTab, tcrLayout, tcrPressed, tcrSelected, tcrTracking)

CL_ENUM(TvlTabSlantKind, Byte, skCutCorner, skSlant)
CL_ENUM(TvlTabSlantPosition, Byte, spLeft, spRight)
using TvlTabSlantPositions = TSet<TvlTabSlantPosition, 1>;
CL_SET_TYPEINFO(TvlTabSlantPositions)

struct TvlPCRectCorrection {
  Integer dLeft{};
  Integer dTop{};
  Integer dRight{};
  Integer dBottom{};
};

// Where the layout put a tab: the top-left corner of its normal rectangle
// in control coordinates, its extent along the row (0 when hidden) and the
// painter's correction of the full rectangle.
struct TvlPCTabPosition {
  TPoint TabNormalPosition{};
  Integer TabNormalWidth{};
  TvlPCRectCorrection TabRectCorrection{};
};

// The tab area a painter computes for a set of navigator buttons.
struct TvlPCTabsPosition {
  TRect ExtendedTabsRect{};
  Integer ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset{};
  Integer ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset{};
  Integer MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects{};
  Integer NormalRowWidth{};
  TRect NormalTabsRect{};
};

// The first and last visible index of one row of tabs.
struct TvlPCIndexInterval {
  Integer Left{};
  Integer Right{};
};
using TvlPCLineIndexBoundsArray = std::vector<TvlPCIndexInterval>;

using TvlPCCanCloseEvent = TDelegate<void(TObject* Sender, Boolean& ACanClose)>;
using TvlTabChangingEvent = TDelegate<void(TObject* Sender, Boolean& AllowChange)>;
class TvlTab;
using TvlDrawTabEvent = TDelegate<void(TvlCustomTabControl* AControl, TvlTab* ATab, Boolean& DefaultDraw)>;
using TvlDrawTabExEvent = TDelegate<void(TvlCustomTabControl* AControl, TvlTab* ATab, TFont* Font)>;
using TvlGetTabImageEvent = TDelegate<void(TObject* Sender, Integer TabIndex, Integer& ImageIndex)>;
// TvlPCCanCloseEvent and TvlTabChangingEvent share the platform's close-query signature and its type information.
CL_EVENT_TYPEINFO(TvlDrawTabEvent)
CL_EVENT_TYPEINFO(TvlDrawTabExEvent)
CL_EVENT_TYPEINFO(TvlGetTabImageEvent)

// --- Module functions ------------------------------------------------------------------------

// Tab captions run vertically: tabs on the left or right without Rotate, or
// on top or bottom with Rotate.
Boolean vlPCIsVerticalText(TvlCustomTabControl* ATabControl);
// ra0 for horizontal text, else raMinus90 with pcoTopToBottomText, raPlus90 without.
TvlRotationAngle vlPCGetTextRotationAngle(TvlCustomTabControl* ATabControl);
// Adds the correction to the rectangle's four sides.
void vlPCApplyRectCorrection(TRect& R, const TvlPCRectCorrection& ACorrection);
// Raises Right to Left and Bottom to Top when smaller.
TRect vlPCNormalizeRect(const TRect& R);
// The number of buttons in the set.
Integer vlPCGetNavigatorButtonCount(TvlPCNavigatorButtons AButtons);
Boolean vlPCIsOneOfButtons(TvlPCNavigatorButton AButton, TvlPCNavigatorButton AButton1,
                           TvlPCNavigatorButton AButton2);
// The text rotation angle, or ra0 with native painting.
TvlRotationAngle vlPCGetTextPaintingKind(TvlCustomTabControl* ATabControl);
// Vertical text without native painting: captions go through turned bitmaps.
Boolean vlPCIsVerticalBitmapText(TvlCustomTabControl* ATabControl);
// Tabs on the left or right without Rotate and without pcoTopToBottomText.
Boolean vlPCIsBottomToTopSideText(TvlCustomTabControl* ATabControl);
// Tabs on top or bottom with Rotate and pcoTopToBottomText.
Boolean vlPCIsTopToBottomRotatedText(TvlCustomTabControl* ATabControl);
// Tabs run from the far end of their row toward its start.
Boolean vlPCIsReversedRow(TvlCustomTabControl* ATabControl);
// The first and last visible index of the tabs shown (AFirst > ALast when none).
void vlPCGetShownTabRange(TvlCustomTabControl* ATabControl, Integer& AFirst, Integer& ALast);
// One interval per row: the first and last shown visible index whose
// VisibleRow is that row; Left -1 for a row without shown tabs.
TvlPCLineIndexBoundsArray vlPCGetVisibleRowBounds(TvlCustomTabControl* ATabControl);
// Sizes the bitmap, gives it the canvas's font, pen and brush and fills it
// with AColor (solid brush; the brush is restored).
void vlPCPrepareBitmap(TBitmap* ABitmap, const TSize& ASize, TCanvas* ACanvas, TColor AColor);
// Offsets (left, top, right, bottom) given for tabs on top, turned to
// APosition: (R, B, L, T) for tpBottom, (T, R, B, L) for tpLeft, (B, L, T, R)
// for tpRight.
TRect vlPCRotateRect(const TRect& R, TvlTabPosition APosition);
// The size of AText as one line on the screen canvas, in AFont or else the
// tab's prepared font. The screen's DC stays taken: the caller releases it
// (the screen canvas's Dormant) after its measures, as the layout pass does.
TSize vlPCGetTabTextSize(TvlTab* ATab, const String& AText, TFont* AFont = nullptr);
Boolean vlPCIsImageListNotEmpty(TCustomImageList* AImageList);

// The balancing optimiser of multi-line rows: moves tabs between the rows of
// ABounds (one interval per row, over AExtents by visible index) until the
// sum over the rows of 2^(ARowWidth - line width) can no longer be lowered
// by the complex and simple steps. The sum is a double while it is finite;
// past about 1,023 free pixels, where it would overflow, totals compare
// exactly as binary numbers.
void vlPCBalanceRows(TvlPCLineIndexBoundsArray& ABounds, const std::vector<Integer>& AExtents, Integer ARowWidth,
                     Integer ATabGap);

// --- Tab model -----------------------------------------------------------------------------------

class TvlTab : public TPersistent {
  CL_CLASS(TvlTab, TPersistent)
 public:
  // A new tab at Index of ATabs; its stored ImageIndex starts equal to Index.
  virtual void Create(TvlTabs* ATabs, Integer AIndex);
  void Destroy() override;

  // Published.
  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Boolean Enabled() const { return FEnabled; }
  void SetEnabled(Boolean Value);
  Boolean Highlighted() const { return FHighlighted; }
  void SetHighlighted(Boolean Value);
  // The effective image index: the stored value through the control's
  // OnGetImageIndex, then -1 unless the control's images hold it.
  Integer ImageIndex();
  void SetImageIndex(Integer Value);
  Boolean Selected() const { return FSelected; }
  void SetSelected(Boolean Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);

  // Public.
  Integer Index() const { return FIndex; }
  Integer StoredImageIndex() const { return FImageIndex; }
  TObject* Object() const { return FObject; }
  TBitmap* PaintBitmap() const { return FPaintBitmap; }
  TBitmap* VerticalTextBitmap() const { return FVerticalTextBitmap; }
  void SetVerticalTextBitmap(TBitmap* Value) { FVerticalTextBitmap = Value; }
  Integer Row() const { return FRow; }
  void SetRow(Integer Value) { FRow = Value; }
  Integer VisibleRow() const { return FVisibleRow; }
  void SetVisibleRow(Integer Value) { FVisibleRow = Value; }
  TvlPCTabPosition& TabPosition() { return FTabPosition; }
  TvlTabs* Tabs() const { return FTabs; }
  TvlCustomTabControl* ParentControl() const;
  Integer VisibleIndex();
  Boolean RealEnabled();
  TRect NormalRect();
  TRect FullRect();
  TRect VisibleRect();
  Boolean RealVisible();
  Boolean HotTrack();
  Boolean Pressed();
  Boolean Tracking();
  Boolean IsMainTab();
  TvlTabPosition PaintingPosition();
  Integer PaintingPositionIndex();

  void InitializePaintBitmap();
  void ResetPaintBitmap();
  void ResetVerticalTextBitmap();
  // The tab's extent across the rows' direction for the layout.
  Integer GetRowExtent();
  void TabChanged(TvlPCTabChangeReason AReason);
  void RefreshImage();
  // Whether the stored ImageIndex is written: when it differs from Index.
  Boolean IsImageIndexStored() { return FImageIndex != FIndex; }

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  friend class TvlTabs;

  String FCaption;
  TColor FColor{};
  Boolean FEnabled{};
  Boolean FHighlighted{};
  Integer FImageIndex{};
  Integer FIndex{};
  TObject* FObject{};
  TBitmap* FPaintBitmap{};
  Integer FRow{};
  Boolean FSelected{};
  TvlPCTabPosition FTabPosition{};
  TvlTabs* FTabs{};
  TBitmap* FVerticalTextBitmap{};
  Boolean FVisible{};
  Integer FVisibleRow{};
};

class TvlTabs : public TStrings {
  CL_CLASS(TvlTabs, TStrings)
 public:
  virtual void Create(TvlCustomTabControl* AParent);
  void Destroy() override;

  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const String& S) override;
  // Both indexes must lie in 0..Count-1, else the index error naming the
  // first one out of range.
  void Move(Integer CurIndex, Integer NewIndex) override;

  TvlTab* Tabs(Integer Index) { return GetTab(Index); }
  TvlTab* VisibleTabs(Integer AVisibleIndex) { return GetVisibleTab(AVisibleIndex); }
  Integer TabNormalHeight() const { return FTabNormalHeight; }
  void SetTabNormalHeight(Integer Value) { FTabNormalHeight = Value; }
  Integer VisibleTabsCount();
  TvlCustomTabControl* Parent() const { return FParent; }

  void ResetTabVerticalTextBitmaps();
  // The control's bookkeeping.
  void TabChanged(Integer ATabVisibleIndex, TvlPCTabChangeReason AReason);
  void SetHotTrackTab(Integer ATabVisibleIndex);
  void SetTrackingTab(Integer ATabVisibleIndex);
  void UpdateMainTab();
  void ReindexTabs(Integer AFirstIndex, Integer ALastIndex);
  void RefreshTabImages();

 protected:
  String Get(Integer Index) override;
  Integer GetCount() override;
  TObject* GetObject(Integer Index) override;
  void Put(Integer Index, const String& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  void SetUpdateState(Boolean Updating) override;

 private:
  friend class TvlTab;
  TvlTab* GetTab(Integer Index);
  TvlTab* GetVisibleTab(Integer AVisibleIndex);
  [[noreturn]] void IndexError(const char16_t* AOperation, Integer AIndex);
  // The control may not pay attention to changes (loading, destroying, an open update).
  Boolean IsChangeIgnored();

  Boolean FNotification{};
  TvlCustomTabControl* FParent{};
  Integer FTabNormalHeight{};
  std::vector<TvlTab*> FTabsItemA;
  Boolean FUpdating{};
};

// The indexes of the visible tabs, ascending.
class TvlVisibleTabList : public TObject {
  CL_CLASS(TvlVisibleTabList, TObject)
 public:
  virtual void Create(TvlCustomTabControl* AParent);

  TvlTab* GetTab(Integer ATabVisibleIndex);
  // True and the position when present; else False and the insertion position.
  Boolean FindVisibleTab(Integer ATabIndex, Integer& ATabVisibleIndex);
  void ShowTab(Integer ATabIndex);
  void HideTab(Integer ATabIndex);
  void Update();
  Integer TabVisibleIndexOf(Integer ATabIndex);
  Integer Count() const { return Integer(TabIndexA.size()); }

  std::vector<Integer> TabIndexA;

 private:
  TvlCustomTabControl* FParent{};
};

// How tabs of slanted styles cut their sides.
class TvlTabSlants : public TPersistent {
  CL_CLASS(TvlTabSlants, TPersistent)
 public:
  virtual void Create(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  TvlTabSlantKind Kind() const { return FKind; }
  void SetKind(TvlTabSlantKind Value);
  TvlTabSlantPositions Positions() const { return FPositions; }
  void SetPositions(TvlTabSlantPositions Value);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  TPersistent* GetOwner() override { return FOwner; }

 private:
  void Changed();

  TvlTabSlantKind FKind{};
  TPersistent* FOwner{};
  TvlTabSlantPositions FPositions{};
  TNotifyEvent FOnChange;
};

// --- The tab control -----------------------------------------------------------------------------

class TvlCustomTabControl : public TvlControl {
  CL_CLASS(TvlCustomTabControl, TvlControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // Public.
  TvlPCCustomPainter* Painter() const { return FPainter; }
  Integer RowCount() const { return FRowCount; }
  Integer TopOrLeftPartRowCount() const { return FTopOrLeftPartRowCount; }
  // The page area: the painter's client rectangle.
  TRect DisplayRect();
  void SetStandardStyle(TvlPCStandardStyle AStandardStyle);
  void SetStyleByStyleName(const String& AStyleName);
  // The tab image wrapper (owned).
  TvlPCImageList* ImageList() const { return FImages; }
  TvlVisibleTabList* VisibleTabList() const { return FVisibleTabList; }
  Integer GetImageIndex(Integer ATabIndex);
  // Runs the layout pass unless loading or already inside one.
  virtual void RequestLayout();
  // OnChanging for a change of TabIndex to ANewTabIndex.
  virtual Boolean CanChange(Integer ANewTabIndex);
  virtual void Change();
  // Change events are not fired while locked (or loading).
  void LockChangeEvents(Boolean ALock);
  Boolean AreChangeEventsLocked();
  virtual Boolean IsActiveTabKeptVisible() { return false; }
  virtual Boolean CanSelectTab(Integer ATabIndex);
  virtual Boolean CanClose();
  virtual void DoClose();
  virtual void PrepareTabCanvasFont(TvlTab* ATab, TCanvas* ACanvas);

  // The layout's results and the indexes the painters read.
  TRect ExtendedBottomOrRightTabsRect() const { return FExtendedBottomOrRightTabsRect; }
  TRect ExtendedTopOrLeftTabsRect() const { return FExtendedTopOrLeftTabsRect; }
  Integer FirstVisibleTab() const { return FFirstVisibleTab; }
  // Scrolls a single row to start at the visible index (clamped by the layout).
  void SetFirstVisibleTab(Integer Value);
  Integer LastVisibleTab() const { return FLastVisibleTab; }
  Integer HotTrackTabVisibleIndex() const { return FHotTrackTabVisibleIndex; }
  Integer MainTabVisibleIndex() const { return FMainTabVisibleIndex; }
  Integer PressedTabVisibleIndex() const { return FPressedTabVisibleIndex; }
  Integer TrackingTabVisibleIndex() const { return FTracking; }
  Integer RowHeight() const { return FRowHeight; }
  Integer MaxTabCaptionWidth() const { return FMaxTabCaptionWidth; }
  Boolean IsTabsContainer() const { return FIsTabsContainer; }
  void SetIsTabsContainer(Boolean Value);
  TAlignment TabCaptionAlignment() const { return FTabCaptionAlignment; }
  void SetTabCaptionAlignment(TAlignment Value);
  TvlPCNavigatorButtons NavigatorButtons() const { return FNavigatorButtons; }
  TvlPCTabsPosition& TabsPosition() { return FTabsPosition; }
  Boolean IsLastTabFullyVisible() const { return FIsLastTabFullyVisible; }
  // 0 normal, 1 pressed, 2 hot, 3 disabled.
  Integer NavigatorButtonState(TvlPCNavigatorButton AButton) const { return FNavigatorButtonStates[AButton]; }
  TvlPCNavigatorButtons HotTrackNavigatorButton() const { return FHotTrackNavigatorButton; }
  TvlPCNavigatorButtons PressedNavigatorButton() const { return FPressedNavigatorButton; }
  Boolean IsGoDialogShowing() const { return FIsGoDialogShowing; }
  TvlPCGoDialog* GoDialog() const { return FGoDialog; }
  TvlTimer* AutoRepeatTimer() const { return FTimer; }

  // The extent along the row that shows every visible tab: the last tab's
  // far edge plus the control's space beyond the row (0 without tabs).
  Integer GetOptimalSize();
  // The visible index of the shown tab under a client point, -1 when none.
  Integer IndexOfTabAt(Integer X, Integer Y);
  // |Delta| scroll steps forward (Delta >= 0) or backward; single row only.
  void ScrollTabs(Integer Delta);

  // Published by the descendants.
  Boolean Focusable() const { return FFocusable; }
  void SetFocusable(Boolean Value);
  Boolean HideTabs() const { return FHideTabs; }
  void SetHideTabs(Boolean Value);
  Boolean HotTrack() const { return FHotTrack; }
  void SetHotTrack(Boolean Value);
  Integer ImageBorder() const { return FImageBorder; }
  void SetImageBorder(Integer Value);
  TCustomImageList* Images();
  void SetImages(TCustomImageList* Value);
  Integer MaxRotatedTabWidth();
  void SetMaxRotatedTabWidth(Integer Value);
  Boolean MultiLine() const { return FMultiLine; }
  void SetMultiLine(Boolean Value);
  Boolean MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(Boolean Value) { FMultiSelect = Value; }
  TvlPCNavigatorPosition NavigatorPosition() const { return FNavigatorPosition; }
  void SetNavigatorPosition(TvlPCNavigatorPosition Value);
  TvlPCOptions Options() const { return FOptions; }
  void SetOptions(TvlPCOptions Value);
  Boolean OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(Boolean Value);
  Boolean RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(Boolean Value);
  Boolean Rotate() const { return FRotate; }
  void SetRotate(Boolean Value);
  Boolean ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(Boolean Value);
  Boolean ShowFrame() const { return FShowFrame; }
  void SetShowFrame(Boolean Value);
  TvlPCStyleID Style() const { return FStyle; }
  void SetStyle(TvlPCStyleID Value);
  SmallInt TabHeight() const { return FTabSizeY; }
  void SetTabHeight(SmallInt Value);
  SmallInt TabWidth() const { return FTabSizeX; }
  void SetTabWidth(SmallInt Value);
  Integer TabIndex() const { return FTabIndex; }
  void SetTabIndex(Integer Value);
  TvlTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TvlTabPosition Value);
  TvlTabs* Tabs() const { return FTabs; }
  void SetTabs(TvlTabs* Value);
  TvlTabSlants* TabSlants() const { return FTabSlants; }
  void SetTabSlants(TvlTabSlants* Value);
  TvlLookAndFeel* StyleLookAndFeel() const { return LookAndFeel(); }
  void SetStyleLookAndFeel(TvlLookAndFeel* Value) { SetLookAndFeel(Value); }
  const TvlPCCanCloseEvent& OnCanClose() const { return FOnCanClose; }
  void SetOnCanClose(const TvlPCCanCloseEvent& Value) { FOnCanClose = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TvlTabChangingEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TvlTabChangingEvent& Value) { FOnChanging = Value; }
  const TvlDrawTabEvent& OnDrawTab() const { return FOnDrawTab; }
  void SetOnDrawTab(const TvlDrawTabEvent& Value) { FOnDrawTab = Value; }
  const TvlDrawTabExEvent& OnDrawTabEx() const { return FOnDrawTabEx; }
  void SetOnDrawTabEx(const TvlDrawTabExEvent& Value) { FOnDrawTabEx = Value; }
  const TvlGetTabImageEvent& OnGetImageIndex() const { return FOnGetImageIndex; }
  void SetOnGetImageIndex(const TvlGetTabImageEvent& Value) { FOnGetImageIndex = Value; }

  Boolean CanFocus() override;
  void Dispatch(TMessage& Message) override;

 protected:
  // Virtual operations, in the design's order.
  virtual void TabClick(Integer ATabVisibleIndex, TShiftState AShift);
  virtual void AfterPaintTab(TCanvas* ACanvas, TvlTab* ATab, const TRect& AImageRect, const TRect& ATextRect) {}
  virtual void PaintPageBackground(win::HDC DC);
  virtual Boolean HandleDialogChar(Integer Key);
  virtual void ShowGoDialog();
  virtual TObject* GetActivePage() { return nullptr; }
  virtual TObject* GetPage(Integer ATabIndex) { return nullptr; }
  virtual void GoDialogItemClick(Integer ATabIndex);
  virtual void ImagesChanged(TObject* Sender);
  virtual Boolean HandleKeyDown(Word& Key, TShiftState Shift);

  // The layout (vlPCLayout.cpp): the tabs' sizes, rows and positions, the
  // row height, scrolling a tab into view and placing the rows across.
  virtual void CalculateTabs();
  virtual void CalculateRowHeight();
  virtual void MakeTabVisible(Integer ATabVisibleIndex);
  virtual void PlaceRows();
  // Input (vlPCInput.cpp): the navigator buttons' states and the hot
  // element under the cursor.
  virtual void UpdateNavigatorButtonStates();
  virtual void CalculateHotTrackStates();

  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  Boolean DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

  // Platform and control-base overrides.
  void AdjustClientRect(TRect& Rect) override;
  void ChangeScale(Integer M, Integer D) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void Paint() override;
  void Resize() override;
  void FocusChanged() override;
  void FontChanged() override;
  void MouseLeave(TControl* AControl) override;
  // A control that is not focusable leaves its parent's tab order.
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  Boolean HasScrollBars() override { return false; }
  Boolean CanFocusOnClickAtPos(Integer X, Integer Y) override;
  void LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) override;

 private:
  friend class TvlTab;
  friend class TvlTabs;
  friend class TvlPCCustomPainter;
  friend class TvlPCPainterParentInfo;
  friend class TvlPageControl;

  // Chooses the painter of a style id (0: from the look and feel).
  void ApplyStyle(TvlPCStyleID AStyleID);
  TvlPCStyleID DefaultStyleID();
  void TabSlantsChanged(TObject* Sender);
  // The rectangle the form stream holds.
  TRect ClientRectForStream();
  void ReadClientRectBottom(TReader* Reader);
  void ReadClientRectLeft(TReader* Reader);
  void ReadClientRectRight(TReader* Reader);
  void ReadClientRectTop(TReader* Reader);
  void WriteClientRectBottom(TWriter* Writer);
  void WriteClientRectLeft(TWriter* Writer);
  void WriteClientRectRight(TWriter* Writer);
  void WriteClientRectTop(TWriter* Writer);
  void WMEraseBkgnd(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMDialogChar(TMessage& Message);
  void CMDialogKey(TMessage& Message);
  void CMDesignHitTest(TMessage& Message);

  // Layout steps.
  void CalculateTabNormalSizes();
  void CalculateMultiLineTabs();
  void CalculateSingleLineTabs();
  void PlaceTabsInSingleRow();
  void SetNavigatorButtons(TvlPCNavigatorButtons AButtons);
  TvlPCNavigatorButtons AllFitNavigatorButtons();
  TvlPCNavigatorButtons ScrollingNavigatorButtons();
  void PlaceTabsAlongRow(Integer AFirst, Integer ALast, Boolean AAll);
  void BuildRows();
  void BalanceRows(Integer AFirst, Integer ALast);
  void StretchAndPlaceRowsAlong();
  Integer TabGap();
  Integer RowGap();
  Integer AlongRowStart();

  // Input steps.
  Boolean IsNavigatorButtonEnabled(TvlPCNavigatorButton AButton);
  void SetNavigatorButtonState(TvlPCNavigatorButton AButton, Integer AState);
  void ResetHiddenNavigatorButtons();
  void PressNavigatorButton(TvlPCNavigatorButton AButton);
  void ScrollStep(TvlPCNavigatorButton AButton);
  void StopTimer();
  void TimerHandler(TObject* Sender);
  void SelectTabByClick(Integer ATabVisibleIndex, Boolean ACtrl);
  void UpdateHotTrack(TShiftState AShift);
  void GoDialogClick(Integer ATabIndex);
  void ResetGoDialog(Integer ATabIndex);

  Integer FChangeEventLockCount{};
  TRect FClientRect{};
  Boolean FIsClientRectLoaded{};
  TRect FExtendedBottomOrRightTabsRect{};
  TRect FExtendedTopOrLeftTabsRect{};
  Integer FFirstVisibleTab{};
  Integer FLastVisibleTab{};
  Boolean FFocusable{};
  Boolean FHideTabs{};
  Boolean FHotTrack{};
  TvlPCNavigatorButtons FHotTrackNavigatorButton{};
  Integer FHotTrackTabVisibleIndex{};
  Integer FImageBorder{};
  TvlPCImageList* FImages{};
  Boolean FIsLastTabFullyVisible{};
  Boolean FIsTabsContainer{};
  Integer FMainTabVisibleIndex{};
  Integer FMaxRotatedTabWidth{};
  Integer FMaxTabCaptionWidth{};
  Boolean FMultiLine{};
  Boolean FMultiSelect{};
  TvlPCOptions FOptions{};
  Boolean FOwnerDraw{};
  TvlPCCustomPainter* FPainter{};
  Boolean FRaggedRight{};
  Boolean FRotate{};
  Integer FRowCount{};
  Integer FRowHeight{};
  Boolean FScrollOpposite{};
  Boolean FShowFrame{};
  TvlPCStyleID FStyle{};
  TAlignment FTabCaptionAlignment{};
  Integer FTabIndex{};
  TvlTabPosition FTabPosition{};
  TvlTabs* FTabs{};
  // The fixed tab width and height (0: automatic).
  SmallInt FTabSizeX{};
  SmallInt FTabSizeY{};
  TvlTabSlants* FTabSlants{};
  TvlPCTabsPosition FTabsPosition{};
  TvlTimer* FTimer{};
  Integer FTopOrLeftPartRowCount{};
  Integer FTracking{};
  Boolean FUpdating{};
  TvlVisibleTabList* FVisibleTabList{};
  Integer FPressedTabVisibleIndex{};
  Integer FMouseDownTabVisibleIndex{};
  TvlPCNavigatorButtons FNavigatorButtons{};
  Integer FNavigatorButtonStates[4]{};
  TvlPCNavigatorPosition FNavigatorPosition{};
  TvlPCNavigatorButtons FPressedNavigatorButton{};
  Boolean FIsGoDialogShowing{};
  Boolean FGoDialogJustClosed{};
  TvlPCGoDialog* FGoDialog{};
  TvlPCCanCloseEvent FOnCanClose;
  TNotifyEvent FOnChange;
  TvlTabChangingEvent FOnChanging;
  TvlDrawTabEvent FOnDrawTab;
  TvlDrawTabExEvent FOnDrawTabEx;
  TvlGetTabImageEvent FOnGetImageIndex;
};

// The plain tab control: tabs and TabIndex, no pages.
class TvlTabControl : public TvlCustomTabControl {
  CL_CLASS(TvlTabControl, TvlCustomTabControl)
};

// --- The page control ----------------------------------------------------------------------------

class TvlTabSheet;
using TvlPageChangingEvent = TDelegate<void(TObject* Sender, TvlTabSheet* NewPage, Boolean& AllowChange)>;
CL_EVENT_TYPEINFO(TvlPageChangingEvent)

// A tab control whose tabs belong to pages: page i (a TvlTabSheet child)
// and tab i go together; selecting a tab shows its page.
class TvlPageControl : public TvlCustomTabControl {
  CL_CLASS(TvlPageControl, TvlCustomTabControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  TvlTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TvlTabSheet* Value);
  Integer ActivePageIndex();
  void SetActivePageIndex(Integer Value);
  Integer PageCount() const { return Integer(FPages.size()); }
  // The number of visible tabs.
  Integer TabCount();
  TvlTabSheet* Pages(Integer Index) { return FPages[size_t(Index)]; }

  TvlTabSheet* FindNextPage(TvlTabSheet* ACurrentPage, Boolean AGoForward, Boolean ACheckTabAccessibility);
  TvlTabSheet* FindNextPageEx(TvlTabSheet* ACurrentPage, Boolean AGoForward, Boolean ACircular,
                              Boolean ACheckTabAccessibility);
  void SelectNextPage(Boolean GoForward, Boolean CheckTabVisible = true);

  const TvlPageChangingEvent& OnPageChanging() const { return FOnPageChanging; }
  void SetOnPageChanging(const TvlPageChangingEvent& Value) { FOnPageChanging = Value; }

  Boolean CanChange(Integer ANewTabIndex) override;
  void Change() override;
  void DoClose() override;
  Boolean IsActiveTabKeptVisible() override { return true; }
  void RequestLayout() override;
  void ShowControl(TControl* AControl) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;

 protected:
  TObject* GetActivePage() override;
  TObject* GetPage(Integer ATabIndex) override;
  void GoDialogItemClick(Integer ATabIndex) override;
  void ImagesChanged(TObject* Sender) override;
  void Loaded() override;
  virtual void UpdateActivePage();
  // Fires OnPageChanging (unless change events are locked).
  virtual Boolean CanChangePage(TvlTabSheet* APage);
  virtual void PageChange();

 private:
  friend class TvlTabSheet;
  void InsertPage(TvlTabSheet* APage);
  void RemovePage(TvlTabSheet* APage);
  void MovePage(TvlTabSheet* APage, Integer ANewIndex);
  void UpdateTab(TvlTabSheet* APage);
  // The page switch. AForced: the current page is going; OnPageChanging is
  // told but cannot refuse.
  void ChangeActivePage(TvlTabSheet* APage, Boolean AForced = false);
  // TabIndex := the active page's tab, with change events locked.
  void SyncTabIndex();
  Integer IndexOfPage(TvlTabSheet* APage);
  void PaintSheetBackground(TvlTabSheet* APage, win::HDC DC);

  TvlTabSheet* FActivePage{};
  Boolean FActivePageSetting{};
  Boolean FPageInserting{};
  std::vector<TvlTabSheet*> FPages;
  TvlPageChangingEvent FOnPageChanging;
};

// One page of a page control.
class TvlTabSheet : public TCustomControl {
  CL_CLASS(TvlTabSheet, TCustomControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void Dispatch(TMessage& Message) override;
  // Only a page control (or nil) is accepted; anything else aborts silently.
  void SetParent(TWinControl* AParent) override;

  Boolean Highlighted() const { return FHighlighted; }
  void SetHighlighted(Boolean Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer PageIndex();
  void SetPageIndex(Integer Value);
  TvlPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TvlPageControl* Value);
  // The visible index of its tab, -1 when hidden or without tab.
  Integer TabIndex();
  Boolean TabVisible() const { return FTabVisible; }
  void SetTabVisible(Boolean Value);
  TvlTab* Tab() const { return FTab; }
  const TNotifyEvent& OnHide() const { return FOnHide; }
  void SetOnHide(const TNotifyEvent& Value) { FOnHide = Value; }
  const TNotifyEvent& OnShow() const { return FOnShow; }
  void SetOnShow(const TNotifyEvent& Value) { FOnShow = Value; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

 private:
  friend class TvlPageControl;
  // Its tab follows the sheet.
  void SheetChanged();
  void DoShowOrHide(Boolean AShowing);

  Boolean FHighlighted{};
  Integer FImageIndex{-1};
  TvlPageControl* FPageControl{};
  TvlTab* FTab{};
  Boolean FTabVisible{true};
  TNotifyEvent FOnHide;
  TNotifyEvent FOnShow;
};
