// The lookup grid: a small grid of its own that shows the rows of a data
// controller in columns under one header row, made to sit in the drop-down
// of the lookup editors. It sorts by header clicks, scrolls a row at a time,
// follows the mouse with its focused row while it lives in a popup and tells
// the user's choice through OnCloseUp. Every cell is drawn by its column's
// editor properties through a view data and a view info, without an editor
// control. The view info lays the grid out; the painter draws it.
#pragma once

#include <vector>

#include "lib/data/vlData.h"
#include "lib/editors/framework/vlEdit.h"
#include "lib/foundation/vlClasses.h"
#include "lib/lookandfeel/vlControls.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"

// A self-drawn grid control built from cooperating objects that TvlCustomLookupGrid holds: a
// column collection, options, a data controller, a view info and a painter, with class hooks such
// as GetColumnClass and GetViewInfoClass that descendants may override. Rows come from the data
// controller. The view info turns the columns, options and top row into rectangles, colours and
// one edit view info per visible cell, and keeps them in its column and row lists. The painter
// reads only those lists and rectangles, so what it draws is only as current as the last
// Calculate. The grid holds the top row, the focused column and the popup flag that the view info
// reads.
class TvlCustomLookupGrid;
class TvlLookupGridColumn;
class TvlLookupGridColumns;
class TvlLookupGridOptions;
class TvlLookupGridViewInfo;
class TvlLookupGridPainter;
class TvlTimer;
class TvlEditRepositoryItem;

// The kinds of change that the grid's Changed takes as a set (TvlLookupGridChanges); FChanges in
// the grid holds such a set.
CL_ENUM(TvlLookupGridChange, Byte, lgcLayout, lgcData, lgcFocusedRow)
using TvlLookupGridChanges = TSet<TvlLookupGridChange, 1>;
// How CalcRow draws grid lines: glBoth and glVertical put a line at the right of every cell, and
// glHorizontal puts one only at the right of the last cell. glBoth and glHorizontal put a line
// under every row; glVertical puts one only under the last data row, and only when that row does
// not end exactly at the client bottom. RowHeight adds the line width only for glBoth and
// glHorizontal.
CL_ENUM(TvlGridLines, Byte, glBoth, glNone, glVertical, glHorizontal)
CL_ENUM(TvlLookupGridScrollMode, Byte, smNone, smTop, smBottom)
CL_ENUM(TvlLookupGridHitTest, Byte, htNone, htHeader, htCell)
CL_ENUM(TvlLookupGridTopRowIndexCalculation, Byte, ticNone, ticForward, ticBackward)

using TvlLookupGridCloseUpEvent = TDelegate<void(TObject* Sender, Boolean AAccept)>;

// The defaults describe a miss: htNone with both indexes -1.
struct TvlLookupGridHitInfo {
  TvlLookupGridHitTest HitTest{htNone};
  Integer RowIndex{-1};
  Integer ColumnIndex{-1};
};

// --- Columns --------------------------------------------------------------------------------------------

// The settings of a column's editor: a lookup grid column has no data field,
// so only whether the controller stores text for the column is known. Its
// owner is the column.
class TvlLookupGridDefaultValuesProvider : public TvlCustomEditDefaultValuesProvider {
  CL_CLASS(TvlLookupGridDefaultValuesProvider, TvlCustomEditDefaultValuesProvider)
 public:
  Boolean IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted) override;
};

// Its editor properties (Properties) make the style, view data and view info with which the view
// info calculates its header and cells. Its caption, header alignment and sort order fill its
// header, and its MinWidth, Width and Fixed feed the auto width calculation that places it. As an
// IvlEditRepositoryItemListener it is told when its repository item changes or is freed.
class TvlLookupGridColumn : public TvlInterfacedCollectionItem, public IvlEditRepositoryItemListener {
  CL_CLASS(TvlLookupGridColumn, TvlInterfacedCollectionItem)
 public:
  void Create(TCollection* Collection) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  void SetIndex(Integer Value) override;
  virtual void RestoreDefaults();

  // The column's default editor settings, caption, editor and width.
  virtual TvlCustomEditDefaultValuesProviderClass GetDefaultValuesProviderClass() const {
    return ClassOf<TvlLookupGridDefaultValuesProvider>();
  }
  virtual String DefaultCaption() { return String(); }
  virtual TvlEditRepositoryItem* DefaultRepositoryItem();
  virtual Integer DefaultWidth() { return 64; }

  TvlEditRepositoryItem* GetRepositoryItem();
  TvlEditRepositoryItem* GetInternalDefaultRepositoryItem();
  // CalcCell uses these properties to make each cell's view info and to choose between display
  // text and raw value. While they are locked with BeginUpdate, it swaps in this column's default
  // values provider for the time of one cell.
  TvlCustomEditProperties* Properties();
  TvlCustomLookupGrid* Grid() const;
  TvlValueTypeClass ValueTypeClass();
  // CalcCell installs this provider on Properties while one cell is calculated, then puts the
  // previous one back.
  TvlCustomEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider; }
  // Whether the data controller stores text for the column's item.
  Boolean IsTextStored();

  String Caption();
  void SetCaption(const String& Value);
  Boolean IsCaptionStored() const { return FIsCaptionAssigned; }
  // Fixed, MinWidth and Width are the inputs of this column's auto width item in CalcHeaders; the
  // header's final width is that item's AutoWidth.
  Boolean Fixed() const { return FFixed; }
  void SetFixed(Boolean Value);
  // Copied to the column view info and passed to the look and feel's DrawHeader as the caption's
  // alignment.
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  Boolean Sorting() const { return FSorting; }
  void SetSorting(Boolean Value);
  // Copied to the column view info. The painter draws a sorting mark for any order but soNone,
  // with the ascending flag set for soAscending.
  TvlDataSortOrder SortOrder();
  void SetSortOrder(TvlDataSortOrder Value);
  TvlEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TvlEditRepositoryItem* Value);
  Integer Width();
  void SetWidth(Integer Value);
  Boolean IsWidthStored() const { return FIsWidthAssigned; }

  // IvlEditRepositoryItemListener
  void RepositoryItemFreed(TvlEditRepositoryItem* Sender) override;
  void RepositoryItemPropertiesChanged(TvlEditRepositoryItem* Sender) override;
  // Both bases declare the interface methods; all three go to the collection item's own
  // implementations.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return TvlInterfacedCollectionItem::QueryInterface(IID, Obj);
  }
  Integer _AddRef() override { return TvlInterfacedCollectionItem::_AddRef(); }
  Integer _Release() override { return TvlInterfacedCollectionItem::_Release(); }

 protected:
  TvlCustomDataController* DataController() const;

 private:
  String FCaption;
  TvlCustomEditDefaultValuesProvider* FDefaultValuesProvider{};
  Boolean FFixed{};
  TAlignment FHeaderAlignment{};
  TvlEditRepositoryItem* FInternalDefaultRepositoryItem{};
  Boolean FIsCaptionAssigned{};
  Boolean FIsWidthAssigned{};
  Integer FMinWidth{};
  TvlEditRepositoryItem* FRepositoryItem{};
  Boolean FSorting{};
  Integer FWidth{};
};
using TvlLookupGridColumnClass = TClassOf<TvlLookupGridColumn>;

// Add and Items cast the collection's items to TvlLookupGridColumn without a check, so every item
// put into it must be a TvlLookupGridColumn or a descendant.
class TvlLookupGridColumns : public TCollection {
  CL_CLASS(TvlLookupGridColumns, TCollection)
 public:
  virtual void Create(TvlCustomLookupGrid* AGrid, TvlLookupGridColumnClass AColumnClass);
  TPersistent* GetOwner() override;
  TvlLookupGridColumn* Add() { return static_cast<TvlLookupGridColumn*>(TCollection::Add()); }
  // Also lock the grid unless it is being destroyed.
  void BeginUpdate() override;
  void EndUpdate() override;
  void RestoreDefaults();
  TvlLookupGridColumn* Items(Integer Index) const {
    return static_cast<TvlLookupGridColumn*>(TCollection::Items(Index));
  }
  TvlCustomLookupGrid* Grid() const { return FGrid; }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TvlCustomLookupGrid* FGrid{};
};
using TvlLookupGridColumnsClass = TClassOf<TvlLookupGridColumns>;

// --- Options and the data controller ------------------------------------------------------------------

class TvlLookupGridOptions : public TPersistent {
  // Of these options, the layout reads two: GridLines chooses the lines that CalcRow draws, and
  // ShowHeader decides whether CalcColumns reserves a header band. AnsiSort and CaseInsensitive
  // have no field in this class, unlike the other options.
  CL_CLASS(TvlLookupGridOptions, TPersistent)
 public:
  virtual void Create(TvlCustomLookupGrid* AGrid);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  Boolean AnsiSort() const;
  void SetAnsiSort(Boolean Value);
  Boolean CaseInsensitive() const;
  void SetCaseInsensitive(Boolean Value);
  Boolean ColumnSorting() const { return FColumnSorting; }
  void SetColumnSorting(Boolean Value);
  Boolean FocusRowOnMouseMove() const { return FFocusRowOnMouseMove; }
  void SetFocusRowOnMouseMove(Boolean Value);
  TvlGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TvlGridLines Value);
  Boolean RowSelect() const { return FRowSelect; }
  void SetRowSelect(Boolean Value);
  Boolean ShowHeader() const { return FShowHeader; }
  void SetShowHeader(Boolean Value);
  TvlCustomLookupGrid* Grid() const { return FGrid; }
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(const TNotifyEvent& Value) { FOnChanged = Value; }

 protected:
  void Changed();
  void SetDataControllerOption(TvlDataControllerOption AOption, Boolean Value);

 private:
  Boolean FColumnSorting{};
  Boolean FFocusRowOnMouseMove{};
  TvlGridLines FGridLines{};
  TvlCustomLookupGrid* FGrid{};
  Boolean FRowSelect{};
  Boolean FShowHeader{};
  TNotifyEvent FOnChanged;
};
using TvlLookupGridOptionsClass = TClassOf<TvlLookupGridOptions>;

class TvlLookupGridDataController : public TvlDataController {
  CL_CLASS(TvlLookupGridDataController, TvlDataController)
 public:
  // CalcCell reads a cell from this controller with the column's index as the item index. It
  // leaves the cell empty when that index is not below GetItemCount, so items and columns are
  // matched by position.
  TObject* GetItem(Integer AIndex) override;
  TvlCustomLookupGrid* Grid() const;
};

// --- View info -----------------------------------------------------------------------------------------

class TvlLookupGridPartViewInfo : public TObject {
  // Bounds is the part's whole rectangle and ContentBounds what is left inside its borders. For a
  // header that is the look and feel's HeaderContentBounds; for a cell it is the bounds less a
  // right grid line.
  CL_CLASS(TvlLookupGridPartViewInfo, TObject)
 public:
  TRect Bounds{};
  TRect ContentBounds{};
};

// One per column, rebuilt by every CalcColumns. It owns FStyle and FEditViewData, which Destroy
// frees. Every cell of the column is calculated with this one style and view data, and CalcCell
// re-initialises the style with each cell's colours before using it.
class TvlLookupGridColumnViewInfo : public TvlLookupGridPartViewInfo {
  CL_CLASS(TvlLookupGridColumnViewInfo, TvlLookupGridPartViewInfo)
 public:
  void Destroy() override;
  TAlignment Alignment{};
  TvlBorders Borders{};
  // nLeft for every column but the first, nRight for every column but the last. The look and feel
  // turns them into Borders, and DrawHeader gets both.
  TvlNeighbors Neighbors{};
  TvlDataSortOrder SortOrder{soNone};
  String Text;
  TvlLookupGridColumn* Column{};
  TvlCustomEditViewData* FEditViewData{};
  TvlCustomEditStyle* FStyle{};
};

// Index is the column's position and is also used as the data item index. FEditViewInfo is owned
// and freed in Destroy; it stays null for rows laid out in CheckTopRowIndex's trial runs.
class TvlLookupGridCellViewInfo : public TvlLookupGridPartViewInfo {
  CL_CLASS(TvlLookupGridCellViewInfo, TvlLookupGridPartViewInfo)
 public:
  void Destroy() override;
  TvlBorders Borders{};
  Integer Index{};
  Boolean IsFocused{};
  TvlCustomEditViewInfo* FEditViewInfo{};
};

// A laid-out row that owns its cells, one per column in column order. RecordIndex comes from the
// controller's row info for RowIndex, and IsFocused marks the controller's focused row. Borders
// collects bRight and bBottom for the grid lines framed around the whole row.
class TvlLookupGridRowViewInfo : public TObject {
  CL_CLASS(TvlLookupGridRowViewInfo, TObject)
 public:
  void Destroy() override;
  Integer Count() const { return Integer(FCells.size()); }
  TvlLookupGridCellViewInfo* Items(Integer AIndex) const { return FCells[size_t(AIndex)]; }
  TvlLookupGridCellViewInfo* Add();

  TvlBorders Borders{};
  TRect Bounds{};
  TRect ContentBounds{};
  Boolean IsFocused{};
  Integer RecordIndex{-1};
  Integer RowIndex{-1};

 private:
  std::vector<TvlLookupGridCellViewInfo*> FCells;
};

// Owning lists of the column and the row view infos.
class TvlLookupGridColumnsViewInfo : public TObject {
  CL_CLASS(TvlLookupGridColumnsViewInfo, TObject)
 public:
  void Destroy() override { Clear(); }
  void Clear();
  void Add(TvlLookupGridColumnViewInfo* AItem) { FItems.push_back(AItem); }
  Integer Count() const { return Integer(FItems.size()); }
  TvlLookupGridColumnViewInfo* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }

 private:
  std::vector<TvlLookupGridColumnViewInfo*> FItems;
};

class TvlLookupGridRowsViewInfo : public TObject {
  CL_CLASS(TvlLookupGridRowsViewInfo, TObject)
 public:
  void Destroy() override { Clear(); }
  void Clear();
  void Add(TvlLookupGridRowViewInfo* AItem) { FItems.push_back(AItem); }
  void Insert(Integer AIndex, TvlLookupGridRowViewInfo* AItem) { FItems.insert(FItems.begin() + AIndex, AItem); }
  Integer Count() const { return Integer(FItems.size()); }
  TvlLookupGridRowViewInfo* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  // A linear search of the laid-out rows; null when ARowIndex is not among them, as for a row out
  // of view.
  TvlLookupGridRowViewInfo* FindByRowIndex(Integer ARowIndex) const;

 private:
  std::vector<TvlLookupGridRowViewInfo*> FItems;
};

// Layout of one grid. Calculate fills the public rectangles and counts and the column and row
// lists, which the painter reads as they stand. Colours, fonts and sizes come from virtual getters
// that fall back to the grid and its look and feel painter class, so a descendant can change them.
class TvlLookupGridViewInfo : public TObject {
  CL_CLASS(TvlLookupGridViewInfo, TObject)
 public:
  virtual void Create(TvlCustomLookupGrid* AGrid);
  void Destroy() override;

  // Sets BorderSize, then runs CalcColumns, CalcRows and CalcEmptyAreas in that order. Each step
  // reads rectangles that the one before it left, so the order must hold.
  virtual void Calculate();
  // The corrected top row: the last rows fill the grid when the rows from
  // AValue would leave an empty area below them.
  virtual Integer CheckTopRowIndex(Integer AValue);
  virtual void CalcColumns();
  virtual void CalcHeaders();
  virtual void CalcRows();
  virtual void CalcEmptyAreas();
  // Only a selected row's unfocused cells take the selection colours. The focused cell, and every
  // cell of an unselected row, keep the content colours. So in a selected row with the second
  // column focused, the second cell is drawn like an ordinary cell.
  virtual void CalcCellColors(Boolean ARowIsSelected, Boolean ACellIsSelected, TColor& AFontColor, TColor& AColor);
  virtual TvlCustomEditStyle* CreateEditStyle(TvlLookupGridColumn* AColumn);
  virtual TvlCustomEditViewData* CreateEditViewData(TvlLookupGridColumn* AColumn, TvlCustomEditStyle* AStyle);
  virtual void DestroyEditViewData(TvlCustomEditViewData*& AViewData);
  virtual TColor GetContentColor();
  virtual TFont* GetContentFont();
  virtual TColor GetContentFontColor();
  virtual TColor GetGridColor() { return clBtnFace; }
  virtual Integer GetGridLineWidth() { return 1; }
  virtual TColor GetHeaderColor();
  virtual TFont* GetHeaderFont() { return GetContentFont(); }
  virtual TColor GetHeaderFontColor();
  virtual TColor GetSelectedColor();
  virtual TColor GetSelectedFontColor();
  // Asks the look and feel for a header height, based on the header font's height on the painter's
  // canvas; that font is left set on the canvas.
  virtual Integer GetHeaderHeight();

  TRect Bounds();
  TRect ClientBounds();
  TvlCanvas* Canvas();
  TColor EmptyAreaColor();
  TvlGridLines GridLines();
  Integer GridLineWidth() { return GetGridLineWidth(); }
  Integer RowCount();
  // FRowMinHeight plus one grid line width when horizontal lines are drawn. FRowMinHeight is 0
  // until CalcRows measures the rows.
  Integer RowHeight();
  // The trial top row while CheckTopRowIndex runs (FTopRowIndexCalculation not ticNone), else the
  // grid's TopRowIndex.
  Integer TopRowIndex();

  TvlCustomLookupGrid* Grid() const { return FGrid; }
  TvlLookupGridColumnsViewInfo* Columns() const { return FColumns; }
  TvlLookupGridRowsViewInfo* Rows() const { return FRows; }

  // 0 in a popup control, else the look and feel's BorderSize; set by Calculate.
  Integer BorderSize{};
  // The client rectangle cut down to the header band. Its bottom is the client top plus the header
  // height, or the client top when headers are hidden. Its right edge ends at the last column when
  // the columns are narrower than the client. It is empty when there are no columns.
  TRect HeadersRect{};
  TRect EmptyRectBottom{};
  TRect EmptyRectRight{};
  // PartialVisibleRowCount counts every laid-out row, including the one cut by the client bottom.
  // VisibleRowCount counts only rows ending at or above that bottom, but is at least 1 when any
  // row was laid out.
  Integer PartialVisibleRowCount{};
  Integer VisibleRowCount{};
  // RowsRect runs from the header bottom to the bottom of the last laid-out row; VisibleRowsRect
  // stops at the last wholly visible row.
  TRect RowsRect{};
  TRect VisibleRowsRect{};

 protected:
  // Lays one row out at ATop; answers its view info (added to Rows).
  virtual TvlLookupGridRowViewInfo* CalcRow(Integer ARowIndex, Integer ATop, Boolean AIsLast);
  // Fills in one cell's colours, edit view info and value; CalcRow calls it only outside trial
  // runs.
  virtual void CalcCell(TvlLookupGridRowViewInfo* ARow, TvlLookupGridCellViewInfo* ACell,
                        TvlLookupGridColumnViewInfo* AColumn, Boolean ARowIsSelected);
  // Lays rows out from ATopRowIndex, moving up in index or, when FTopRowIndexCalculation is
  // ticBackward, down in index. The rows are stacked below RowsRect.Bottom until one crosses the
  // client bottom.
  void CalcRowsFrom(Integer ATopRowIndex, TvlLookupGridTopRowIndexCalculation ACalculation);

 private:
  TvlLookupGridColumnsViewInfo* FColumns{};
  TvlCustomLookupGrid* FGrid{};
  // Meaningful only while FTopRowIndexCalculation is not ticNone; TopRowIndex answers it then.
  Integer FInternalTopRowIndex{};
  TvlLookupGridRowsViewInfo* FRows{};
  // The tallest edit size among the columns plus 2, without grid lines; set by CalcRows.
  Integer FRowMinHeight{};
  TvlLookupGridTopRowIndexCalculation FTopRowIndexCalculation{ticNone};
};
using TvlLookupGridViewInfoClass = TClassOf<TvlLookupGridViewInfo>;

// --- Painter -------------------------------------------------------------------------------------------

class TvlLookupGridPainter : public TObject {
  // Draws from the view info alone. Create does not set FLFPainterClass, so SetLFPainterClass must
  // supply one before a border or the headers are drawn, because DrawBorder and DrawHeaders call
  // it.
  CL_CLASS(TvlLookupGridPainter, TObject)
 public:
  virtual void Create(TvlCustomLookupGrid* AGrid);
  void Destroy() override;
  void Paint();
  void Invalidate();

  // The grid's canvas while it has a window, else a screen canvas made on
  // demand so that sizes can be measured before the grid is shown.
  TvlCanvas* Canvas();
  TvlCustomLookAndFeelPainterClass LFPainterClass() const { return FLFPainterClass; }
  void SetLFPainterClass(TvlCustomLookAndFeelPainterClass Value) { FLFPainterClass = Value; }
  TvlCustomLookupGrid* Grid() const { return FGrid; }

 protected:
  virtual void DrawBorder();
  virtual void DrawCell(TvlLookupGridCellViewInfo* ACell);
  virtual void DrawContent();
  virtual void DrawEmptyArea(const TRect& ARect);
  virtual void DrawHeaders();
  virtual void DrawRow(TvlLookupGridRowViewInfo* ARow);
  virtual void DrawRows();
  TvlLookupGridViewInfo* ViewInfo();

 private:
  // Draws nothing for an empty border set; otherwise frames only the given sides of ARect.
  void FrameBorders(const TRect& ARect, TvlBorders ABorders, TColor AColor, Integer AWidth);

  // FCanvas is a screen canvas owned here only while FOwnsCanvas is set. Once the grid has a
  // window, Canvas frees it and answers the grid's canvas instead.
  TvlCanvas* FCanvas{};
  Boolean FOwnsCanvas{};
  TvlCustomLookupGrid* FGrid{};
  TvlCustomLookAndFeelPainterClass FLFPainterClass;
};
using TvlLookupGridPainterClass = TClassOf<TvlLookupGridPainter>;

// --- The grid ------------------------------------------------------------------------------------------

class TvlCustomLookupGrid : public TvlControl {
  // Owns the column collection, options, data controller, view info and painter. It holds the top
  // row, the focused column and the popup flag that the view info reads.
  CL_CLASS(TvlCustomLookupGrid, TvlControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  using TvlControl::Changed;

  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  TvlLookupGridHitInfo GetHitInfo(const TPoint& P);
  Boolean IsMouseOverList(const TPoint& P);
  Boolean IsRowVisible(Integer ARowIndex);
  Integer GetPopupHeight(Integer ADropDownRowCount);
  // Snaps AHeight to whole rows: at least one, at most RowCount.
  Integer GetNearestPopupHeight(Integer AHeight);
  // The next mouse move at the current cursor position is ignored.
  void LockPopupMouseMove();
  void MakeRowVisible(Integer ARowIndex);
  void MakeFocusedRowVisible();
  virtual void SyncSelected(Boolean ASelected);

  TvlLookupGridColumns* Columns() const { return FColumns; }
  // These setters copy the given object's settings into the grid's own object with Assign; the
  // object passed in is not kept.
  void SetColumns(TvlLookupGridColumns* Value) { FColumns->Assign(Value); }
  TvlLookupGridOptions* Options() const { return FOptions; }
  void SetOptions(TvlLookupGridOptions* Value) { FOptions->Assign(Value); }
  TvlCustomDataController* DataController() const { return FDataController; }
  void SetDataController(TvlCustomDataController* Value) { FDataController->Assign(Value); }
  TvlLookupGridViewInfo* ViewInfo() const { return FViewInfo; }
  TvlLookupGridPainter* Painter() const { return FPainter; }
  TvlLookupGridColumn* FocusedColumn() const { return FFocusedColumn; }
  void SetFocusedColumn(TvlLookupGridColumn* Value);
  // -1 when no column is focused; CalcRow then marks no cell as focused.
  Integer FocusedColumnIndex() const { return FFocusedColumn ? FFocusedColumn->Index() : -1; }
  void SetFocusedColumnIndex(Integer Value);
  Integer FocusedRowIndex() const;
  void SetFocusedRowIndex(Integer Value);
  // In a popup the view info gives no border (BorderSize 0), and DrawRow shows the focus rectangle
  // even when the grid lacks focus.
  Boolean IsPopupControl() const { return FIsPopupControl; }
  void SetIsPopupControl(Boolean Value);
  Integer LockCount() const { return FLockCount; }
  Integer RowCount() const;
  // The stored first visible row that CalcRows lays out from; the view info's CheckTopRowIndex can
  // compute a corrected value.
  Integer TopRowIndex() const { return FTopRowIndex; }
  void SetTopRowIndex(Integer Value);
  Integer VisibleRowCount() const;
  Integer RowHeight();
  TvlLookupGridScrollMode ScrollMode() const { return FScrollMode; }
  Integer ScrollBarOffsetBegin() { return GetScrollBarOffsetBegin(); }
  Integer ScrollBarOffsetEnd() { return GetScrollBarOffsetEnd(); }
  TvlCustomLookAndFeelPainterClass LFPainterClass() { return GetLFPainterClass(); }

  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  const TvlLookupGridCloseUpEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TvlLookupGridCloseUpEvent& Value) { FOnCloseUp = Value; }
  const TNotifyEvent& OnDataChanged() const { return FOnDataChanged; }
  void SetOnDataChanged(const TNotifyEvent& Value) { FOnDataChanged = Value; }
  const TNotifyEvent& OnFocusedRowChanged() const { return FOnFocusedRowChanged; }
  void SetOnFocusedRowChanged(const TNotifyEvent& Value) { FOnFocusedRowChanged = Value; }

  // The design's overridable operations, in its order.
  virtual void AddColumn(TvlLookupGridColumn* AColumn);
  virtual void Changed(TvlLookupGridChanges AChanges);
  virtual void CreateSubClasses();
  virtual void CreateDataController();
  virtual void DestroySubClasses();
  virtual void DestroyDataController();
  virtual void DoCellClick(Integer ARowIndex, Integer AColumnIndex, TShiftState AShift);
  virtual void DoHeaderClick(Integer AColumnIndex, TShiftState AShift);
  virtual TvlLookupGridColumnClass GetColumnClass() const { return ClassOf<TvlLookupGridColumn>(); }
  virtual TvlLookupGridColumnsClass GetColumnsClass() const { return ClassOf<TvlLookupGridColumns>(); }
  virtual TClassOf<TvlCustomDataController> GetDataControllerClass() const;
  // The look and feel painter class that the view info asks for header, selection and border sizes
  // and colours.
  virtual TvlCustomLookAndFeelPainterClass GetLFPainterClass();
  virtual TvlLookupGridOptionsClass GetOptionsClass() const { return ClassOf<TvlLookupGridOptions>(); }
  virtual TvlLookupGridPainterClass GetPainterClass() const { return ClassOf<TvlLookupGridPainter>(); }
  virtual Integer GetScrollBarOffsetBegin();
  virtual Integer GetScrollBarOffsetEnd();
  virtual TvlLookupGridViewInfoClass GetViewInfoClass() const { return ClassOf<TvlLookupGridViewInfo>(); }
  virtual Boolean IsFocusRowOnMouseMove();
  virtual void RemoveColumn(TvlLookupGridColumn* AColumn);
  virtual void SetScrollMode(TvlLookupGridScrollMode Value);
  virtual void InvalidateFocusedRow();
  virtual void InvalidateRow(Integer ARowIndex, Boolean ARecalculate);
  virtual void RecalculateAndInvalidate();
  virtual void DataChanged();
  virtual void DataLayoutChanged();
  virtual void DoClick();
  virtual void DoCloseUp(Boolean AAccept);
  virtual void DoFocusedRowChanged();
  virtual void FocusedRowChanged(Integer APrevRowIndex, Integer ARowIndex);
  virtual void LayoutChanged();
  virtual void SelectionChanged(TvlSelectionChangedInfo* AInfo);
  virtual void UpdateControl(TvlUpdateControlInfo* AInfo);

  // The one-row move of the keys, with the buffer scrolling of grid mode.
  void FocusNextRow(Boolean AGoForward);
  // PgUp / PgDn.
  void FocusPage(Boolean AGoForward);
  Boolean IsGridMode();

 protected:
  void Loaded() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void BoundsChanged() override;
  void ColorChanged() override;
  void FontChanged() override;
  void FocusChanged() override;
  void InitializeControl() override;
  void LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) override;
  void CancelMouseOperations() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  Boolean HasScrollBars() override { return true; }
  // The look and feel's border, none in a popup.
  Integer GetBorderSize() override;
  // Checks the top row again without repainting.
  void CheckTopRowIndexQuietly();

 private:
  void ScrollTimerHandler(TObject* Sender);
  // The data controller's notices may come from outside a message, and a
  // handler they reach may free the grid: the grid stays until the notice returns.
  void DataControllerUpdateControl(TvlUpdateControlInfo* AInfo);
  void StoreTopRowIndex(Integer AValue);
  // Sizes are asked before the grid has a window: lay it out for them.
  void CalculateWithoutHandle();

  TvlLookupGridChanges FChanges{};
  TvlLookupGridColumns* FColumns{};
  TvlCustomDataController* FDataController{};
  TvlLookupGridColumn* FFocusedColumn{};
  Boolean FIsPopupControl{};
  Integer FLockCount{};
  TvlLookupGridOptions* FOptions{};
  TvlLookupGridPainter* FPainter{};
  Boolean FRowPressed{};
  TvlLookupGridScrollMode FScrollMode{smNone};
  TvlTimer* FScrollTimer{};
  // Read by the view info's TopRowIndex outside trial runs.
  Integer FTopRowIndex{};
  TvlLookupGridViewInfo* FViewInfo{};
  TNotifyEvent FOnClick;
  TvlLookupGridCloseUpEvent FOnCloseUp;
  TNotifyEvent FOnDataChanged;
  TNotifyEvent FOnFocusedRowChanged;

  // Columns and options may reach the grid's private members.
  friend class TvlLookupGridColumn;
  friend class TvlLookupGridOptions;
};

class TvlLookupGrid : public TvlCustomLookupGrid {
  // Adds nothing to TvlCustomLookupGrid.
  CL_CLASS(TvlLookupGrid, TvlCustomLookupGrid)
};
