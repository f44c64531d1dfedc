// The geometry of a record view: the parts stacked above and below the
// records (filter box, and in the concrete views group-by box, header and
// footer), the records area, the navigator site beside the horizontal scroll
// bar or in a strip of its height below the records, the hit-test order,
// scrolling by offsetting, and the text shown when there are no records.
#pragma once

#include <vector>

#include "lib/editors/buttons/vlNavigator.h"
#include "lib/grid/core/vlGridCustomView.h"

class TvlCustomGridTableView;
class TvlCustomGridTableController;
class TvlCustomGridTableViewInfo;
class TvlCustomGridRecordsViewInfo;
class TvlCustomGridRecord;

CL_ENUM(TvlGridPartAlignment, Byte, gpaTop, gpaBottom)

// A horizontal strip of a record view (filter box, group-by box, header,
// footer). A part joins its view info's part list when created (when
// HasPartsList) and leaves it when freed; the list order is the stacking
// order from the outside in on each side.
class TvlCustomGridPartViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlCustomGridPartViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  void Create(TvlCustomGridViewInfo* AGridViewInfo) override;
  void Destroy() override;

  virtual void CalculatePartBounds(TRect& R);
  virtual void CalculateInvisible();
  virtual void CalculateVisible();
  virtual TvlGridPartAlignment GetAlignment();  // abstract
  virtual Boolean GetIsAutoWidth();             // abstract
  virtual Boolean HasPartsList() { return true; }
  virtual Boolean GetIsScrollable();  // abstract

  // A visible part takes its CalculateHeight and the rectangle the view info
  // gives it; an invisible one takes no height and no room.
  void MainCalculate();

  // The view's OnCustomDrawPartBackground draws the background when it has a handler.
  Boolean HasCustomDrawBackground() override;
  Boolean CustomDrawBackground(TvlCanvas* ACanvas) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  TvlGridPartAlignment Alignment() { return GetAlignment(); }
  Boolean IsAutoWidth() { return GetIsAutoWidth(); }
  Boolean IsScrollable() { return GetIsScrollable(); }
  // The height the part takes in the stacking (0 while invisible).
  Integer PartHeight() const { return FHeight; }
  // Position in the view info's part list; writing it moves the part.
  Integer Index();
  void SetIndex(Integer Value);
  TvlCustomGridTableView* GridView() const;
  TvlCustomGridTableViewInfo* GridViewInfo() const;

 protected:
  // A part laid out for its items' sake that takes no room in the stacking.
  void SetPartHeight(Integer Value) { FHeight = Value; }

 private:
  friend class TvlCustomGridTableViewInfo;
  Integer FHeight{};
};
using TvlCustomGridPartViewInfoClass = TClassOf<TvlCustomGridPartViewInfo>;

// A part's painter: a cell painter without additions.
class TvlCustomGridPartPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlCustomGridPartPainter, TvlCustomGridCellPainter)
};

// The cell in the navigator's place: its size, background and hit test; the
// mouse goes on to the navigator's view info.
class TvlNavigatorSiteViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlNavigatorSiteViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  // A site left hot or pressed clears the navigator's hot button.
  void Destroy() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  Integer GetHeight() override { return CalculateHeight(); }
  Integer GetWidth() override { return CalculateWidth(); }
  Boolean GetVisible() override;
  Boolean GetVisibleForHitTest() override { return Visible(); }
  Boolean GetHotTrack() override { return true; }
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TvlViewParams& AParams) override;
  String GetText() override { return String(); }
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  Boolean MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) override;
  Boolean MouseUp(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  void MouseLeave() override;

  TvlCustomGridTableViewInfo* GridViewInfo() const;
  TvlNavigatorViewInfo* NavigatorViewInfo() const;
};
using TvlNavigatorSiteViewInfoClass = TClassOf<TvlNavigatorSiteViewInfo>;

// One record's layout values kept across recalculations: adds its height.
class TvlCustomGridTableViewInfoCacheItem : public TvlCustomGridViewInfoCacheItem {
  CL_CLASS(TvlCustomGridTableViewInfoCacheItem, TvlCustomGridViewInfoCacheItem)
 public:
  void UnassignValues(Boolean AKeepMaster) override;
  // The record at the item's index (nil when there is none).
  virtual TvlCustomGridRecord* GridRecord();
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  Boolean IsHeightAssigned() const { return FIsHeightAssigned; }

 private:
  Integer FHeight{};
  Boolean FIsHeightAssigned{};
};

// The table view's cache: each record names the class of its cache item.
class TvlCustomGridTableViewInfoCache : public TvlCustomGridViewInfoCache {
  CL_CLASS(TvlCustomGridTableViewInfoCache, TvlCustomGridViewInfoCache)
 protected:
  TvlCustomGridViewInfoCacheItemClass GetItemClass(Integer AIndex) override;
};

// The view info of every record view; the navigator's owner.
class TvlCustomGridTableViewInfo : public TvlCustomGridViewInfo, public IvlNavigatorOwner {
  CL_CLASS(TvlCustomGridTableViewInfo, TvlCustomGridViewInfo)
 public:
  void Create(TvlCustomGridView* AGridView) override;

  // IvlNavigatorOwner
  void NotifyNavigatorChange(TvlNavigatorChangeKind AChange) override;
  void GetNavigatorArea(TRect& ABounds) override { ABounds = NavigatorBounds(); }
  TvlCustomNavigatorButtons* GetButtonSet() override;
  TCanvas* GetPaintCanvas() override;
  TWinControl* GetHostControl() override;
  Boolean IsHostFocused() override { return false; }
  TvlLookAndFeel* GetHostLookAndFeel() override;
  TComponent* GetOwnerComponent() override;
  Boolean HintsEnabled() override;
  Boolean HasTabStop() override { return false; }
  void RefreshButtonStates() override;
  void RelayoutNavigator() override;

  // Overrides of the view info base.
  void CreateViewInfos() override;
  void DestroyViewInfos(Boolean AIsRecreating) override;
  void AdjustSiteClientBounds(TRect& R) override;
  void AdjustHScrollBarBounds(TRect& R) override;
  void AfterCalculating() override;
  void Calculate() override;
  void CalculateClientBounds(TRect& R) override;
  void CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, Boolean& AFullyVisible) override;
  void ControlFocusChanged() override;
  TvlCustomGridHitTest* GetContentHitTest(const TPoint& APos) override;
  Boolean GetIsInternalUse() override;
  void VisibilityChanged(Boolean AVisible) override;

  // The operations this view info adds.
  virtual TRect GetNavigatorBounds();
  virtual void AfterOffset() {}
  virtual void BeforeOffset();
  virtual void CalculatePartBounds(TvlCustomGridPartViewInfo* APart, TRect& R);
  // Records that fit in the view's height (-1: unknown) and that fill the screen.
  virtual Integer GetFittingRecordCount() { return -1; }
  virtual Integer GetScreenRecordCount() { return 0; }
  // The filter box part (nil: the view has none).
  virtual TvlCustomGridPartViewInfoClass GetFilterViewInfoClass();
  virtual Integer GetNavigatorOffset();
  virtual void CalculateNavigatorSiteBounds(TRect& R);
  virtual TvlNavigatorSiteViewInfoClass GetNavigatorSiteViewInfoClass();
  virtual TClassOf<TvlNavigatorViewInfo> GetNavigatorViewInfoClass();
  virtual String GetNoDataInfoText();
  virtual TRect GetNoDataInfoTextAreaBounds();
  virtual void GetNoDataInfoTextParams(TvlViewParams& AParams);
  virtual Boolean GetNoDataInfoTextAreaVisible();
  virtual Integer GetNonRecordsAreaHeight(Boolean ACheckScrollBar);
  virtual TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass();
  virtual TRect GetScrollableAreaBounds() { return ClientBounds(); }
  virtual TRect GetScrollableAreaBoundsForEdit() { return ScrollableAreaBounds(); }
  virtual TRect GetScrollableAreaBoundsHorz() { return ScrollableAreaBounds(); }
  virtual TRect GetScrollableAreaBoundsVert() { return ScrollableAreaBounds(); }
  virtual void OffsetRecords(Integer ARecordCountDelta);
  virtual void OffsetView(Integer AOffsetX, Integer AOffsetY);
  virtual Boolean CanOffset(Integer ARecordCountDelta, Integer AOffsetX, Integer AOffsetY) { return true; }
  virtual Boolean CanOffsetView(Integer ARecordCountDelta);
  // Scrolls by moving what is calculated (or recalculates when it cannot).
  virtual void DoOffset(Integer ARecordCountDelta, Integer AOffsetX, Integer AOffsetY);
  virtual Integer GetNearestPopupHeight(Integer AHeight, Boolean AAdditionalRecord) { return AHeight; }
  virtual Integer GetPopupHeight(Integer ADropDownRecordCount) { return 0; }
  // The navigator's buttons take their enabled state anew (when it shows).
  void RefreshNavigators();

  Boolean CalculateDown() const { return FCalculateDown; }
  void SetCalculateDown(Boolean Value) { FCalculateDown = Value; }
  Integer ExpandButtonSize();
  TvlCustomGridPartViewInfo* FilterViewInfo() const { return FFilterViewInfo; }
  // The explicit first record, else the controller's top record.
  Integer FirstRecordIndex();
  void SetFirstRecordIndex(Integer Value) { FFirstRecordIndex = Value; }
  TvlCustomGridTableView* GridView() const;
  TvlCustomGridTableController* Controller() const;
  TRect NavigatorBounds() { return GetNavigatorBounds(); }
  Integer NavigatorOffset() { return GetNavigatorOffset(); }
  const TPoint& NavigatorSize() const { return FNavigatorSize; }
  TvlNavigatorSiteViewInfo* NavigatorSiteViewInfo() const { return FNavigatorSiteViewInfo; }
  TvlNavigatorViewInfo* NavigatorViewInfo() const { return FNavigatorViewInfo; }
  String NoDataInfoText() { return GetNoDataInfoText(); }
  TRect NoDataInfoTextAreaBounds() { return GetNoDataInfoTextAreaBounds(); }
  Boolean NoDataInfoTextAreaVisible() { return GetNoDataInfoTextAreaVisible(); }
  // The parts in stacking order.
  Integer PartCount() const { return Integer(FParts.size()); }
  TvlCustomGridPartViewInfo* Parts(Integer AIndex) const { return FParts[size_t(AIndex)]; }
  Integer PartsTopHeight();
  Integer PartsBottomHeight();
  TvlCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  TRect ScrollableAreaBounds() { return GetScrollableAreaBounds(); }
  TRect ScrollableAreaBoundsForEdit() { return GetScrollableAreaBoundsForEdit(); }
  TRect ScrollableAreaBoundsHorz() { return GetScrollableAreaBoundsHorz(); }
  TRect ScrollableAreaBoundsVert() { return GetScrollableAreaBoundsVert(); }
  Integer ScrollableAreaWidth() { return ScrollableAreaBoundsHorz().Width(); }
  Integer VisibleRecordCount();
  // The grid-mode buffer a data-set controller should keep for this layout;
  // 0 leaves it to the data controller.
  virtual Integer GetDefaultGridModeBufferCount() { return 0; }

 private:
  friend class TvlCustomGridPartViewInfo;
  friend class TvlNavigatorSiteViewInfo;
  Integer PartsHeight(TvlGridPartAlignment AAlignment);
  Boolean NavigatorSiteVisible() const;
  Boolean HScrollBarVisible() const;
  Integer HScrollBarHeight() const;

  Boolean FCalculateDown{};
  TvlCustomGridPartViewInfo* FFilterViewInfo{};
  Integer FFirstRecordIndex{};
  TPoint FNavigatorSize{};
  TvlNavigatorSiteViewInfo* FNavigatorSiteViewInfo{};
  TvlNavigatorViewInfo* FNavigatorViewInfo{};
  std::vector<TvlCustomGridPartViewInfo*> FParts;
  TvlCustomGridRecordsViewInfo* FRecordsViewInfo{};
};
