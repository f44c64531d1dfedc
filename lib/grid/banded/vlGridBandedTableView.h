// The banded table view: the table view whose columns stand in bands
// (vlGridBands.h) and band rows. Its option objects, styles (band
// background and band header) and background bitmaps; the banded column
// with its position, options and styles; the saving and re-applying of band
// and column positions after loading, restoring, updating and assigning.
#pragma once

#include "lib/grid/banded/vlGridBands.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewStyles.h"

class TvlCanvas;
class TvlGridBandedTableView;
class TvlGridBandedTableController;
class TvlGridBandedTableViewInfo;

constexpr Integer vsBandBackground = vsGridTableLast + 1;  // 19
constexpr Integer vsBandHeader = vsGridTableLast + 2;      // 20

using TvlGridBandEvent = TDelegate<void(TvlGridBandedTableView* Sender, TvlGridBand* ABand)>;
// AViewInfo: the band header's view info (made by the banded view's layout).
using TvlGridBandCustomDrawHeaderEvent =
    TDelegate<void(TvlGridBandedTableView* Sender, TvlCanvas* ACanvas, TObject* AViewInfo, Boolean& ADone)>;

// --- Option objects ----------------------------------------------------------------------------

class TvlGridBandedTableOptionsBehavior : public TvlGridTableOptionsBehavior {
  CL_CLASS(TvlGridBandedTableOptionsBehavior, TvlGridTableOptionsBehavior)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  Boolean BandHeaderHints() const { return FBandHeaderHints; }
  void SetBandHeaderHints(Boolean Value);

 private:
  Boolean FBandHeaderHints{};
};

class TvlGridBandedTableOptionsCustomize : public TvlGridTableOptionsCustomize {
  CL_CLASS(TvlGridBandedTableOptionsCustomize, TvlGridTableOptionsCustomize)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  // Flat, unfixed bands only, and moving allowed.
  Boolean SupportsBandsQuickCustomizationReordering();
  // Columns are never reordered in the quick-customization list.
  Boolean SupportsItemsQuickCustomizationReordering() override { return false; }

  Boolean BandHiding() const { return FBandHiding; }
  void SetBandHiding(Boolean Value) { SetBoolean(FBandHiding, Value, vcProperty); }
  Boolean BandMoving() const { return FBandMoving; }
  void SetBandMoving(Boolean Value) { SetBoolean(FBandMoving, Value, vcProperty); }
  Boolean BandSizing() const { return FBandSizing; }
  void SetBandSizing(Boolean Value) { SetBoolean(FBandSizing, Value, vcProperty); }
  Boolean BandsQuickCustomization() const { return FBandsQuickCustomization; }
  void SetBandsQuickCustomization(Boolean Value) { SetBoolean(FBandsQuickCustomization, Value, vcSize); }
  Integer BandsQuickCustomizationMaxDropDownCount() const { return FBandsQuickCustomizationMaxDropDownCount; }
  // Negative becomes 0.
  void SetBandsQuickCustomizationMaxDropDownCount(Integer Value);
  TvlGridQuickCustomizationReordering BandsQuickCustomizationReordering() const {
    return FBandsQuickCustomizationReordering;
  }
  void SetBandsQuickCustomizationReordering(TvlGridQuickCustomizationReordering Value);
  Boolean ColumnVertSizing() const { return FColumnVertSizing; }
  void SetColumnVertSizing(Boolean Value) { SetBoolean(FColumnVertSizing, Value, vcLayout); }
  Boolean NestedBands() const { return FNestedBands; }
  void SetNestedBands(Boolean Value) { SetBoolean(FNestedBands, Value, vcProperty); }

  TvlGridBandedTableView* GridView() const;

 private:
  void SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind);
  Boolean FBandHiding{};
  Boolean FBandMoving{};
  Boolean FBandSizing{};
  Boolean FBandsQuickCustomization{};
  Integer FBandsQuickCustomizationMaxDropDownCount{};
  TvlGridQuickCustomizationReordering FBandsQuickCustomizationReordering{};
  Boolean FColumnVertSizing{};
  Boolean FNestedBands{};
};

class TvlGridBandedTableOptionsView : public TvlGridTableOptionsView {
  CL_CLASS(TvlGridBandedTableOptionsView, TvlGridTableOptionsView)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;

  Boolean BandCaptionsInColumnAlternateCaption() const { return FBandCaptionsInColumnAlternateCaption; }
  // The view's item-caption handling with no item.
  void SetBandCaptionsInColumnAlternateCaption(Boolean Value);
  Boolean BandHeaderEndEllipsis() const { return FBandHeaderEndEllipsis; }
  void SetBandHeaderEndEllipsis(Boolean Value) { SetBoolean(FBandHeaderEndEllipsis, Value, vcLayout); }
  Integer BandHeaderHeight() const { return FBandHeaderHeight; }
  // Negative becomes 0 (automatic).
  void SetBandHeaderHeight(Integer Value);
  Integer BandHeaderLineCount() const { return FBandHeaderLineCount; }
  // 0 or less becomes 1.
  void SetBandHeaderLineCount(Integer Value);
  Boolean BandHeaders() const { return FBandHeaders; }
  void SetBandHeaders(Boolean Value) { SetBoolean(FBandHeaders, Value, vcLayout); }
  // clDefault reads as the look-and-feel painter's fixed separator colour.
  TColor FixedBandSeparatorColor() const { return FFixedBandSeparatorColor; }
  void SetFixedBandSeparatorColor(TColor Value);
  TColor GetFixedBandSeparatorColor() const;
  Integer FixedBandSeparatorWidth() const { return FFixedBandSeparatorWidth; }
  // Negative becomes 0.
  void SetFixedBandSeparatorWidth(Integer Value);

  TvlGridBandedTableView* GridView() const;

 private:
  void SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind);
  void SetInteger(Integer& AField, Integer Value, TvlGridViewChangeKind AKind);
  Boolean FBandCaptionsInColumnAlternateCaption{};
  Boolean FBandHeaderEndEllipsis{};
  Integer FBandHeaderHeight{};
  Integer FBandHeaderLineCount{};
  Boolean FBandHeaders{};
  TColor FFixedBandSeparatorColor{};
  Integer FFixedBandSeparatorWidth{};
};

// --- Styles and background bitmaps -------------------------------------------------------------

class TvlGridBandedTableViewStyles : public TvlGridTableViewStyles {
  CL_CLASS(TvlGridBandedTableViewStyles, TvlGridTableViewStyles)
 public:
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;
  // The handler's style, then the band header style resolved with the band.
  virtual void GetBandHeaderParams(TvlGridBand* ABand, TvlViewParams& AParams);

  TvlStyle* BandBackground() { return GetIndexedStyle(vsBandBackground); }
  void SetBandBackground(TvlStyle* Value) { SetIndexedStyle(vsBandBackground, Value); }
  TvlStyle* BandHeader() { return GetIndexedStyle(vsBandHeader); }
  void SetBandHeader(TvlStyle* Value) { SetIndexedStyle(vsBandHeader, Value); }
  const TvlGridBandGetHeaderStyle& OnGetBandHeaderStyle() const { return FOnGetBandHeaderStyle; }
  void SetOnGetBandHeaderStyle(const TvlGridBandGetHeaderStyle& Value);

  TvlGridBandedTableView* GridView() const;

 private:
  TvlGridBandGetHeaderStyle FOnGetBandHeaderStyle;
};

class TvlGridBandedTableViewStyleSheet : public TvlCustomStyleSheet {
  CL_CLASS(TvlGridBandedTableViewStyleSheet, TvlCustomStyleSheet)
 public:
  TvlCustomStylesClass GetStylesClass() const override;
  TvlGridBandedTableViewStyles* Styles() const;
  void SetStyles(TvlGridBandedTableViewStyles* Value);
};

class TvlGridBandedTableBackgroundBitmaps : public TvlGridTableBackgroundBitmaps {
  CL_CLASS(TvlGridBandedTableBackgroundBitmaps, TvlGridTableBackgroundBitmaps)
 public:
  enum : Integer { bbBandBackground = 9, bbBandHeader = 10 };
  void Assign(TPersistent* Source) override;
  Integer GetBitmapStyleIndex(Integer Index) override;
  TBitmap* BandBackground() { return GetBitmapByIndex(bbBandBackground); }
  void SetBandBackground(TBitmap* Value) { SetBitmapByIndex(bbBandBackground, Value); }
  TBitmap* BandHeader() { return GetBitmapByIndex(bbBandHeader); }
  void SetBandHeader(TBitmap* Value) { SetBitmapByIndex(bbBandHeader, Value); }
};

// --- The banded column -------------------------------------------------------------------------

class TvlGridBandedColumnOptions : public TvlGridColumnOptions {
  CL_CLASS(TvlGridBandedColumnOptions, TvlGridColumnOptions)
 public:
  void Create(TvlCustomGridTableItem* AItem) override;
  void Assign(TPersistent* Source) override;
  Boolean VertSizing() const { return FVertSizing; }
  void SetVertSizing(Boolean Value);

 private:
  Boolean FVertSizing{};
};

class TvlGridBandedColumnStyles : public TvlGridColumnStyles {
  CL_CLASS(TvlGridBandedColumnStyles, TvlGridColumnStyles)
 public:
  // The content of a column with a band defaults to the band's content style.
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;
};

class TvlGridBandedColumn : public TvlGridColumn {
  CL_CLASS(TvlGridBandedColumn, TvlGridColumn)
 public:
  // Leaves its band and row first.
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  // "BandIndex", "ColIndex", "RowIndex", "LineCount", then the column's names.
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

  Boolean CanScroll();
  // A column of a fixed band stays put while the view scrolls.
  Boolean IsInScrollableArea() override;
  // Before and after a forced width: the row, the band with a width or the
  // header re-assigns the column widths the layout shows.
  void AssignColumnWidths() override;
  Boolean GetActuallyVisible() override;
  Boolean ShowInCustomizationPopup() override;
  void VisibilityChanged() override;
  String GetDefaultAlternateCaption() override;
  Boolean CanCellMerging() override;
  Boolean GetIsBottom() override;
  Boolean GetIsLeft() override;
  Boolean GetIsMostBottom() override;
  Boolean GetIsMostLeft() override;
  Boolean GetIsMostRight() override;
  Boolean GetIsRight() override;
  Boolean GetIsTop() override;
  virtual Boolean CanVertSize();
  // The focused record's cell of the column is not wholly shown. A cell of a
  // scrolled column: its edit bounds reach outside the scrollable area for
  // editing. A fixed band's cell: when that area has no room left, unless the
  // column's record cells are hit at both ends of its bottom line; else when
  // it reaches below the area. False without a laid-out focused cell.
  virtual Boolean IsFocusedCellPartlyHidden();

  TvlGridBandedColumnPosition* Position() const { return FPosition; }
  void SetPosition(TvlGridBandedColumnPosition* Value) { FPosition->Assign(Value); }
  TvlGridBandedColumnOptions* Options() const {
    return static_cast<TvlGridBandedColumnOptions*>(TvlCustomGridTableItem::Options());
  }
  void SetOptions(TvlGridBandedColumnOptions* Value) { TvlCustomGridTableItem::SetOptions(Value); }
  TvlGridBandedColumnStyles* Styles() const {
    return static_cast<TvlGridBandedColumnStyles*>(TvlCustomGridTableItem::Styles());
  }
  void SetStyles(TvlGridBandedColumnStyles* Value) { TvlCustomGridTableItem::SetStyles(Value); }
  TvlGridBandedTableView* GridView() const;

 protected:
  void CreateSubObjects() override;
  void DestroySubObjects() override;
  TClassOf<TvlCustomGridTableItemOptions> GetOptionsClass() override;
  TClassOf<TvlCustomGridTableItemStyles> GetStylesClass() override;

 private:
  TvlGridBandedColumnPosition* FPosition{};
};

// --- The view ----------------------------------------------------------------------------------

class TvlGridBandedTableView : public TvlGridTableView {
  CL_CLASS(TvlGridBandedTableView, TvlGridTableView)
 public:
  TvlGridBandedColumn* CreateColumn();
  TvlGridBandedColumn* Columns(Integer AIndex) const;
  TvlGridBandedColumn* VisibleColumns(Integer AIndex) const;

  TvlGridBands* Bands() const { return FBands; }
  TvlGridBandedTableViewInfo* ViewInfo() const;
  TvlGridBandedTableController* Controller() const;
  void SetBands(TvlGridBands* Value) { FBands->Assign(Value); }
  TvlGridBandedTableBackgroundBitmaps* BackgroundBitmaps() const;
  void SetBackgroundBitmaps(TvlGridBandedTableBackgroundBitmaps* Value);
  TvlGridBandedTableOptionsBehavior* OptionsBehavior() const;
  void SetOptionsBehavior(TvlGridBandedTableOptionsBehavior* Value);
  TvlGridBandedTableOptionsCustomize* OptionsCustomize() const;
  void SetOptionsCustomize(TvlGridBandedTableOptionsCustomize* Value);
  TvlGridBandedTableOptionsView* OptionsView() const;
  void SetOptionsView(TvlGridBandedTableOptionsView* Value);
  TvlGridBandedTableViewStyles* Styles() const;
  void SetStyles(TvlGridBandedTableViewStyles* Value);
  Boolean IsAssigningBands() const { return FIsAssigningBands; }

  // New virtual operations, in slot order.
  virtual TClassOf<TvlGridBands> GetBandsClass();
  virtual void DoBandPosChanged(TvlGridBand* ABand);
  virtual void DoBandSizeChanged(TvlGridBand* ABand);
  virtual void DoCustomDrawBandHeader(TvlCanvas* ACanvas, TObject* AViewInfo, Boolean& ADone);
  Boolean HasCustomDrawBandHeader() const { return Assigned(FOnCustomDrawBandHeader); }
  // Without an item: the best fit of every visible root band in order.
  void ApplyBestFit(TvlCustomGridTableItem* AItem = nullptr, Boolean ACheckSizingAbility = false,
                    Boolean AFireEvents = false) override;

  // Saving and re-applying positions.
  void BeginAssigningBands();
  void EndAssigningBands();
  void SaveBandPositions();
  void SaveColumnPositions(Boolean AOnlyBandIndex);
  void RestoreBandPositions();
  void RestoreColumnPositions(Boolean ARestoreBandIndex, Boolean ARestoreRowsAndCols);

  // While locked, RefreshVisibleItemsList waits: a column moving between
  // bands (out of one row, into another) is sorted in once, by its caller.
  void LockVisibleItemsList() { ++FVisibleItemsLock; }
  void UnlockVisibleItemsList() { --FVisibleItemsLock; }

  // What the banded view changes of the table view.
  void AddItem(TvlCustomGridTableItem* AItem) override;
  void RefreshVisibleItemsList() override;
  // AColumn moved in its band or to another bottom band and nothing else
  // changed the others' order: it alone is sorted in again (else, or while
  // locked, as RefreshVisibleItemsList).
  void RefreshVisibleColumnPlace(TvlGridBandedColumn* AColumn);
  void GetStoredChildren(TStringList* AChildren) override;
  void AssignLayoutFrom(TvlCustomGridTableView* AView) override;
  void Updating() override;
  void Updated() override;
  void Loaded() override;

#define CL_GRID_BANDED_VIEW_EVENT(Type, Name)          \
  const Type& Name() const { return F##Name; }         \
  void Set##Name(const Type& Value) {                  \
    const Boolean Differs = !SameCode(F##Name, Value); \
    F##Name = Value;                                   \
    if (Differs) Changed(vcProperty);                  \
  }
  CL_GRID_BANDED_VIEW_EVENT(TvlGridBandEvent, OnBandPosChanged)
  CL_GRID_BANDED_VIEW_EVENT(TvlGridBandEvent, OnBandSizeChanged)
  CL_GRID_BANDED_VIEW_EVENT(TvlGridBandCustomDrawHeaderEvent, OnCustomDrawBandHeader)
#undef CL_GRID_BANDED_VIEW_EVENT

 protected:
  void Initialize() override;
  void CreateOptions() override;
  void DestroyOptions() override;
  void ReadState(TReader* Reader) override;
  void GetFakeComponentLinks(TList* AList) override;
  void DeleteStoredObject(const String& AObjectName, TObject* AObject) override;
  void AssignProperties(TvlCustomGridView* ASource) override;
  // The places are saved first: bands and columns a layout does not name
  // (or names without places) keep theirs instead of older saved ones.
  void BeforeRestoring() override;
  void AfterRestoring() override;
  void AfterAssignItems() override;
  void GetItemsListForClipboard(std::vector<TvlCustomGridTableItem*>& AList) override;
  // The bands quick customization popup open counts as the grid's focus.
  Boolean IsControlFocusedEx() override;

  TvlCustomGridOptionsClass GetBackgroundBitmapsClass() override;
  TvlCustomGridOptionsClass GetOptionsBehaviorClass() override;
  TvlCustomGridOptionsClass GetOptionsViewClass() override;
  TvlCustomGridStylesClass GetStylesClass() override;
  TvlCustomGridOptionsClass GetOptionsCustomizeClass() override;
  TClassOf<TvlCustomGridTableItem> GetItemClass() override;
  TvlCustomGridViewInfoClass GetViewInfoClass() override;
  TvlCustomGridPainterClass GetPainterClass() override;
  TvlCustomGridControllerClass GetControllerClass() override;

 private:
  TvlGridBands* FBands{};
  Boolean FIsAssigningBands{};
  Integer FVisibleItemsLock{};
  TvlGridBandEvent FOnBandPosChanged;
  TvlGridBandEvent FOnBandSizeChanged;
  TvlGridBandCustomDrawHeaderEvent FOnCustomDrawBandHeader;
};
