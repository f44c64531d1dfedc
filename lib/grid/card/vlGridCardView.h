// The grid's card view: every record is a card, a framed box listing the
// view's rows (vlGridCardViewRows.h) as caption and value pairs. Cards flow
// down a column and into the next one (ldHorizontal) or along a line and into
// the next (ldVertical); inside a card the rows fall into layers
// (vlGridCardViewRowLayout.h). Here: the view, the card record and view
// data, the option objects, the styles, background bitmaps, filtering
// options and the style sheet. Every option setter ignores an unchanged
// value and reports a real change as a property, layout or size change.
#pragma once

#include "lib/grid/card/vlGridCardViewRowLayout.h"
#include "lib/grid/card/vlGridCardViewRows.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewBackgroundBitmaps.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"

class TvlGridCardView;
class TvlGridDataController;

CL_ENUM(TvlGridCardViewLayoutDirection, Byte, ldHorizontal, ldVertical)
CL_ENUM(TvlGridCardExpandButtonAlignment, Byte, cebaLeft, cebaRight)

using TvlGridCardRowChangingEvent =
    TDelegate<void(TvlGridCardView* Sender, TvlGridCardViewRow* ARow, Boolean& AAllow)>;
using TvlGridCardRowEvent = TDelegate<void(TvlGridCardView* Sender, TvlGridCardViewRow* ARow)>;
using TvlGridGetRecordStyleEvent =
    TDelegate<void(TvlCustomGridView* Sender, TvlCustomGridRecord* ARecord, TvlStyle*& AStyle)>;

// The card view's hit-test codes.
constexpr Integer htCardRowIndent = 151;
// The card view's hit-test codes run one by one from 151 to 157.
constexpr Integer htCardRowExpandButton = 152;
constexpr Integer htRowCaption = 153;
constexpr Integer htCardRowFilterButton = 154;
constexpr Integer htCardScrollButtonUp = 155;
constexpr Integer htCardScrollButtonDown = 156;
constexpr Integer htCardViewSeparator = 157;

// --- The card and the view data ---------------------------------------------------------------

class TvlGridCard : public TvlCustomGridRecord {
  CL_CLASS(TvlGridCard, TvlCustomGridRecord)
 public:
  // After the base creation the card starts expanded.
  void Create(TvlCustomGridTableViewData* AViewData, Integer AIndex, const TvlRowInfo& ARecordInfo) override;
  // Expandable exactly while the view's CardExpanding is on.
  Boolean GetExpandable() override;
  // True while not expandable, else the stored value.
  Boolean GetExpanded() override;
  // A card always reports cells.
  Boolean GetHasCells() override { return true; }
  TClass ViewInfoCacheItemClass() override;
  TClass RecordViewInfoClass() override;
  // A focused card first clears the view's focused item; if that frees the view, the card stays as
  // it was.
  void DoCollapse(Boolean ARecurse) override;
  void DoExpand(Boolean ARecurse) override;
  // The view's visible rows that show in this card, in visible order.
  void GetVisibleRows(std::vector<TvlGridCardViewRow*>& ARows);
  TvlGridCardView* GridView() const;
  // The raw flag, which can be false while GetExpanded reads true because the card is not
  // expandable.
  Boolean StoredExpanded() const { return FExpanded; }

 private:
  // Set true by Create.
  Boolean FExpanded{};
};

class TvlGridCardViewViewData : public TvlCustomGridTableViewData {
  CL_CLASS(TvlGridCardViewViewData, TvlCustomGridTableViewData)
 public:
  // Every record is a card, whatever the row info says.
  TvlCustomGridRecordClass GetRecordClass(const TvlRowInfo& ARecordInfo) override;
  Integer CardCount() { return RecordCount(); }
  // A static cast that relies on GetRecordClass making every record a TvlGridCard.
  TvlGridCard* Cards(Integer AIndex);
};

// --- Option objects ---------------------------------------------------------------------------

class TvlGridCardViewOptionsBehavior : public TvlCustomGridTableOptionsBehavior {
  CL_CLASS(TvlGridCardViewOptionsBehavior, TvlCustomGridTableOptionsBehavior)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  Boolean ExpandRowOnDblClick() const { return FExpandRowOnDblClick; }
  void SetExpandRowOnDblClick(Boolean Value);
  Boolean RowCaptionHints() const { return FRowCaptionHints; }
  void SetRowCaptionHints(Boolean Value);

 private:
  Boolean FExpandRowOnDblClick{};
  Boolean FRowCaptionHints{};
};

class TvlGridCardViewOptionsCustomize : public TvlCustomGridTableOptionsCustomize {
  CL_CLASS(TvlGridCardViewOptionsCustomize, TvlCustomGridTableOptionsCustomize)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  Boolean CardExpanding() const { return FCardExpanding; }
  // Turning it on first clears the focused row.
  void SetCardExpanding(Boolean Value);
  Boolean CardSizing() const { return FCardSizing; }
  void SetCardSizing(Boolean Value);
  Boolean LayeredRows() const { return FLayeredRows; }
  void SetLayeredRows(Boolean Value);
  Boolean RowExpanding() const { return FRowExpanding; }
  void SetRowExpanding(Boolean Value);
  // The Row names read and write the base item options, so each Row option and its Item option
  // share one value.
  Boolean RowFiltering() const { return ItemFiltering(); }
  void SetRowFiltering(Boolean Value) { SetItemFiltering(Value); }
  Boolean RowHiding() const { return ItemHiding(); }
  void SetRowHiding(Boolean Value) { SetItemHiding(Value); }
  Boolean RowMoving() const { return ItemMoving(); }
  void SetRowMoving(Boolean Value) { SetItemMoving(Value); }
  TvlGridCardView* GridView() const;

 private:
  Boolean FCardExpanding{};
  Boolean FCardSizing{};
  Boolean FLayeredRows{};
  Boolean FRowExpanding{};
};

class TvlGridCardViewOptionsData : public TvlCustomGridTableOptionsData {
  CL_CLASS(TvlGridCardViewOptionsData, TvlCustomGridTableOptionsData)
};

class TvlGridCardViewOptionsSelection : public TvlCustomGridTableOptionsSelection {
  CL_CLASS(TvlGridCardViewOptionsSelection, TvlCustomGridTableOptionsSelection)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  Boolean CardBorderSelection() const { return FCardBorderSelection; }
  void SetCardBorderSelection(Boolean Value);

 private:
  Boolean FCardBorderSelection{};
};

class TvlGridCardViewOptionsView : public TvlCustomGridTableOptionsView {
  CL_CLASS(TvlGridCardViewOptionsView, TvlCustomGridTableOptionsView)
 public:
  // SetCardWidth keeps widths at or above this, including values coming from AssignLayoutFrom and
  // the stored CardWidth.
  static constexpr Integer MinCardWidth = 40;
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;

  Char CaptionSeparator() const { return FCaptionSeparator; }
  void SetCaptionSeparator(Char Value);
  Integer CaptionWidth() const { return FCaptionWidth; }
  void SetCaptionWidth(Integer Value);
  Boolean CardAutoWidth() const { return FCardAutoWidth; }
  void SetCardAutoWidth(Boolean Value);
  Integer CardBorderWidth() const { return FCardBorderWidth; }
  void SetCardBorderWidth(Integer Value);
  TvlGridCardExpandButtonAlignment CardExpandButtonAlignment() const { return FCardExpandButtonAlignment; }
  void SetCardExpandButtonAlignment(TvlGridCardExpandButtonAlignment Value);
  Integer CardIndent() const { return FCardIndent; }
  void SetCardIndent(Integer Value);
  Integer CardWidth() const { return FCardWidth; }
  // Below 40 stores 40; then the grid-mode buffer count is checked again.
  void SetCardWidth(Integer Value);
  Integer CategoryIndent() const { return FCategoryIndent; }
  void SetCategoryIndent(Integer Value);
  Boolean CategoryRowCaptionInRowAlternateCaption() const { return FCategoryRowCaptionInRowAlternateCaption; }
  void SetCategoryRowCaptionInRowAlternateCaption(Boolean Value);
  Integer CategorySeparatorWidth() const { return FCategorySeparatorWidth; }
  void SetCategorySeparatorWidth(Integer Value);
  Boolean EmptyRows() const { return FEmptyRows; }
  // Turning it off first clears the focused row.
  void SetEmptyRows(Boolean Value);
  Integer LayerSeparatorWidth() const { return FLayerSeparatorWidth; }
  void SetLayerSeparatorWidth(Integer Value);
  // These aliases share their values with the base ItemCaption options.
  Boolean RowCaptionAutoHeight() const { return ItemCaptionAutoHeight(); }
  void SetRowCaptionAutoHeight(Boolean Value) { SetItemCaptionAutoHeight(Value); }
  Boolean RowCaptionEndEllipsis() const { return ItemCaptionEndEllipsis(); }
  void SetRowCaptionEndEllipsis(Boolean Value) { SetItemCaptionEndEllipsis(Value); }
  // clDefault reads as the painter's default separator colour.
  TColor SeparatorColor() const;
  void SetSeparatorColor(TColor Value);
  // The raw value, which may be clDefault, unlike SeparatorColor.
  TColor StoredSeparatorColor() const { return FSeparatorColor; }
  Integer SeparatorWidth() const { return FSeparatorWidth; }
  void SetSeparatorWidth(Integer Value);
  // An alias for the base item filter button setting.
  TvlGridShowItemFilterButtons ShowRowFilterButtons() const { return ShowItemFilterButtons(); }
  void SetShowRowFilterButtons(TvlGridShowItemFilterButtons Value) { SetShowItemFilterButtons(Value); }
  TvlGridCardView* GridView() const;

 private:
  void SetInteger(Integer& AField, Integer Value, TvlGridViewChangeKind AKind);
  Char FCaptionSeparator{};
  Integer FCaptionWidth{};
  Boolean FCardAutoWidth{};
  Integer FCardBorderWidth{};
  TvlGridCardExpandButtonAlignment FCardExpandButtonAlignment{};
  Integer FCardIndent{};
  Integer FCardWidth{};
  Integer FCategoryIndent{};
  Boolean FCategoryRowCaptionInRowAlternateCaption{};
  Integer FCategorySeparatorWidth{};
  Boolean FEmptyRows{};
  Integer FLayerSeparatorWidth{};
  TColor FSeparatorColor{};
  Integer FSeparatorWidth{};
};

class TvlGridCardViewFiltering : public TvlCustomGridTableFiltering {
  CL_CLASS(TvlGridCardViewFiltering, TvlCustomGridTableFiltering)
 public:
  void Assign(TPersistent* Source) override;
  // The Row names are aliases for the base Item filtering options.
  Boolean RowFilteredItemsList() const { return ItemFilteredItemsList(); }
  void SetRowFilteredItemsList(Boolean Value) { SetItemFilteredItemsList(Value); }
  Boolean RowMRUItemsList() const { return ItemMRUItemsList(); }
  void SetRowMRUItemsList(Boolean Value) { SetItemMRUItemsList(Value); }
  Integer RowMRUItemsListCount() const { return ItemMRUItemsListCount(); }
  void SetRowMRUItemsListCount(Integer Value) { SetItemMRUItemsListCount(Value); }
  TvlGridItemFilterPopupOptions* RowPopup() const { return ItemPopup(); }
  void SetRowPopup(TvlGridItemFilterPopupOptions* Value) { SetItemPopup(Value); }
  Integer RowPopupDropDownWidth() const;
  void SetRowPopupDropDownWidth(Integer Value);
  Integer RowPopupMaxDropDownItemCount() const;
  void SetRowPopupMaxDropDownItemCount(Integer Value);
  // DropDownWidth and MaxDropDownCount are yet other names for the same two popup values.
  Integer DropDownWidth() const { return RowPopupDropDownWidth(); }
  void SetDropDownWidth(Integer Value) { SetRowPopupDropDownWidth(Value); }
  Integer MaxDropDownCount() const { return RowPopupMaxDropDownItemCount(); }
  void SetMaxDropDownCount(Integer Value) { SetRowPopupMaxDropDownItemCount(Value); }

 protected:
  // Older streams hold the popup's two values under their own names; read, never written.
  void DefineProperties(TFiler* Filer) override;

 private:
  // The readers DefineProperties registers for the older names; each sets the current value.
  void ReadDropDownWidth(TReader* Reader);
  void ReadMaxDropDownItemCount(TReader* Reader);
};

class TvlGridCardViewDateTimeHandling : public TvlCustomGridTableDateTimeHandling {
  CL_CLASS(TvlGridCardViewDateTimeHandling, TvlCustomGridTableDateTimeHandling)
};

// --- Styles and background bitmaps ------------------------------------------------------------

constexpr Integer vsCaptionRow = vsTableLast + 1;  // 8
// The card styles follow vsTableLast one by one, in the order of the style properties below.
constexpr Integer vsCardBorder = vsTableLast + 2;
constexpr Integer vsCategoryRow = vsTableLast + 3;
constexpr Integer vsCategorySeparator = vsTableLast + 4;
constexpr Integer vsLayerSeparator = vsTableLast + 5;
constexpr Integer vsRowCaption = vsTableLast + 6;  // 13

class TvlGridCardViewBackgroundBitmaps : public TvlCustomGridTableBackgroundBitmaps {
  CL_CLASS(TvlGridCardViewBackgroundBitmaps, TvlCustomGridTableBackgroundBitmaps)
 public:
  // The slots read and written by the CaptionRow, CardBorder and RowCaption bitmap properties.
  enum : Integer { bbCaptionRow = 3, bbCardBorder = 4, bbRowCaption = 5 };
  void Assign(TPersistent* Source) override;
  Integer GetBitmapStyleIndex(Integer Index) override;
  // RowCaption without a bitmap of its own is the Content bitmap.
  TBitmap* GetBitmap(Integer Index) override;
  TBitmap* CaptionRow() { return GetBitmapByIndex(bbCaptionRow); }
  void SetCaptionRow(TBitmap* Value) { SetBitmapByIndex(bbCaptionRow, Value); }
  TBitmap* CardBorder() { return GetBitmapByIndex(bbCardBorder); }
  void SetCardBorder(TBitmap* Value) { SetBitmapByIndex(bbCardBorder, Value); }
  TBitmap* RowCaption() { return GetBitmapByIndex(bbRowCaption); }
  void SetRowCaption(TBitmap* Value) { SetBitmapByIndex(bbRowCaption, Value); }
};

class TvlGridCardViewStyles : public TvlCustomGridTableViewStyles {
  CL_CLASS(TvlGridCardViewStyles, TvlCustomGridTableViewStyles)
 public:
  using inherited::Create;
  void Create(TPersistent* AOwner) override;
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;
  // By the row's kind: its caption, caption row or category row look.
  void GetDataCellContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                TvlViewParams& AParams) override;
  // The background bitmap slot of a style index (-1: none), and its bitmap.
  virtual Integer GetBackgroundBitmapIndex(Integer AStyleIndex);
  virtual TBitmap* GetBackgroundBitmap(Integer AStyleIndex);
  virtual void GetCaptionRowParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                   TvlViewParams& AParams);
  virtual void GetCardBorderParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams);
  // The selection look for a selected card border (with CardBorderSelection), else the border's.
  virtual void GetCardBorderVisualParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams);
  virtual void GetCategoryRowParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                    TvlViewParams& AParams);
  virtual void GetRowCaptionParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                   TvlViewParams& AParams);

// Each style property reads and writes its own index through the base's indexed style slots.
#define CL_GRID_CARD_STYLE(Name, Index)               \
  TvlStyle* Name() { return GetIndexedStyle(Index); } \
  void Set##Name(TvlStyle* Value) { SetIndexedStyle(Index, Value); }
  CL_GRID_CARD_STYLE(CaptionRow, vsCaptionRow)
  CL_GRID_CARD_STYLE(CardBorder, vsCardBorder)
  CL_GRID_CARD_STYLE(CategoryRow, vsCategoryRow)
  CL_GRID_CARD_STYLE(CategorySeparator, vsCategorySeparator)
  CL_GRID_CARD_STYLE(LayerSeparator, vsLayerSeparator)
  CL_GRID_CARD_STYLE(RowCaption, vsRowCaption)
#undef CL_GRID_CARD_STYLE
#define CL_GRID_CARD_STYLE_EVENT(Type, Name)   \
  const Type& Name() const { return F##Name; } \
  void Set##Name(const Type& Value);
  CL_GRID_CARD_STYLE_EVENT(TvlGridGetCellStyleEvent, OnGetCaptionRowStyle)
  CL_GRID_CARD_STYLE_EVENT(TvlGridGetRecordStyleEvent, OnGetCardBorderStyle)
  CL_GRID_CARD_STYLE_EVENT(TvlGridGetCellStyleEvent, OnGetCategoryRowStyle)
  CL_GRID_CARD_STYLE_EVENT(TvlGridGetCellStyleEvent, OnGetRowCaptionStyle)
#undef CL_GRID_CARD_STYLE_EVENT

  TvlGridCardView* GridView() const;

 private:
  // Takes a style index together with the event that may override that style for one cell.
  void GetCellParams(Integer AIndex, const TvlGridGetCellStyleEvent& AEvent, TvlCustomGridRecord* ARecord,
                     TvlCustomGridTableItem* AItem, TvlViewParams& AParams);
  void EventChanged();
  // The caption row, category row and row caption events receive a record and an item; the card
  // border event receives only a record, because a border belongs to the whole card.
  TvlGridGetCellStyleEvent FOnGetCaptionRowStyle;
  TvlGridGetRecordStyleEvent FOnGetCardBorderStyle;
  TvlGridGetCellStyleEvent FOnGetCategoryRowStyle;
  TvlGridGetCellStyleEvent FOnGetRowCaptionStyle;
};

class TvlGridCardViewStyleSheet : public TvlCustomStyleSheet {
  CL_CLASS(TvlGridCardViewStyleSheet, TvlCustomStyleSheet)
 public:
  TvlCustomStylesClass GetStylesClass() const override;
  TvlGridCardViewStyles* Styles() const;
  void SetStyles(TvlGridCardViewStyles* Value);
};

// --- The view ---------------------------------------------------------------------------------

class TvlGridCardView : public TvlCustomGridTableView {
  CL_CLASS(TvlGridCardView, TvlCustomGridTableView)
 public:
  // Rows.
  TvlGridCardViewRow* CreateRow();
  // Rows indices count every row; VisibleRows indices count only the visible ones, so one index
  // does not carry over to the other.
  Integer RowCount() const { return ItemCount(); }
  TvlGridCardViewRow* Rows(Integer AIndex) const;
  void SetRows(Integer AIndex, TvlGridCardViewRow* Value);
  Integer VisibleRowCount() const { return VisibleItemCount(); }
  TvlGridCardViewRow* VisibleRows(Integer AIndex) const;

  // Typed collaborators and options.
  TvlCustomGrid* Control() const { return Grid(); }
  // These re-expose the base collaborators; CardViewData casts the same view data to the card
  // type.
  TvlCustomGridTableController* Controller() const { return TvlCustomGridTableView::Controller(); }
  TvlCustomGridTableViewData* ViewData() const { return TvlCustomGridTableView::ViewData(); }
  TvlGridCardViewViewData* CardViewData() const;
  TvlCustomGridTableViewInfo* ViewInfo() const { return TvlCustomGridTableView::ViewInfo(); }
  TvlCustomDataController* DataController() const { return TvlCustomGridView::DataController(); }
  void SetDataController(TvlGridDataController* Value);
  // Nil before CreateHandlers and after DestroyHandlers.
  TvlGridCardViewRowLayoutController* RowLayoutController() const { return FRowLayoutController; }
  TvlGridCardViewBackgroundBitmaps* BackgroundBitmaps() const;
  void SetBackgroundBitmaps(TvlGridCardViewBackgroundBitmaps* Value);
  TvlGridCardViewDateTimeHandling* DateTimeHandling() const;
  void SetDateTimeHandling(TvlGridCardViewDateTimeHandling* Value);
  TvlGridCardViewFiltering* Filtering() const;
  void SetFiltering(TvlGridCardViewFiltering* Value);
  TvlGridCardViewOptionsBehavior* OptionsBehavior() const;
  void SetOptionsBehavior(TvlGridCardViewOptionsBehavior* Value);
  TvlGridCardViewOptionsCustomize* OptionsCustomize() const;
  void SetOptionsCustomize(TvlGridCardViewOptionsCustomize* Value);
  TvlGridCardViewOptionsData* OptionsData() const;
  void SetOptionsData(TvlGridCardViewOptionsData* Value);
  TvlGridCardViewOptionsSelection* OptionsSelection() const;
  void SetOptionsSelection(TvlGridCardViewOptionsSelection* Value);
  TvlGridCardViewOptionsView* OptionsView() const;
  void SetOptionsView(TvlGridCardViewOptionsView* Value);
  TvlGridCardViewStyles* Styles() const;
  void SetStyles(TvlGridCardViewStyles* Value);
  TvlGridCardViewLayoutDirection LayoutDirection() const { return FLayoutDirection; }
  void SetLayoutDirection(TvlGridCardViewLayoutDirection Value);
  TvlGridCardViewRowLayout RowLayout() const { return FRowLayout; }
  // Every row keeps its column and line: the layers are rebuilt from them.
  void SetRowLayout(TvlGridCardViewRowLayout Value);

  // --- The view's own operations ---
  virtual TvlGridCardViewRowLayoutControllerClass GetRowLayoutControllerClass();
  // Tells a card-view controller first, then raises OnRowExpanded or OnRowCollapsed according to
  // the row's new state.
  virtual void RowExpandedChanged(TvlGridCardViewRow* ARow);
  // Asks OnRowExpanding or OnRowCollapsing; True when allowed.
  virtual Boolean RowExpandedChanging(TvlGridCardViewRow* ARow, Boolean AExpanding);
  // True only when the record is drawn selected and the view draws selection.
  virtual Boolean IsCardBorderSelected(TvlCustomGridRecord* ARecord);
  virtual Boolean CanCardSizing();
  // Always true at design time; otherwise LayeredRows decides.
  virtual Boolean CanLayerRows();
  // Each Do method calls its handler only when one is assigned; the Changing ones return true when
  // there is no handler.
  virtual void DoRowCollapsed(TvlGridCardViewRow* ARow);
  virtual Boolean DoRowCollapsing(TvlGridCardViewRow* ARow);
  virtual void DoRowExpanded(TvlGridCardViewRow* ARow);
  virtual Boolean DoRowExpanding(TvlGridCardViewRow* ARow);
  virtual void DoRowPosChanged(TvlGridCardViewRow* ARow);
  // Walks the rows: each row after a category row belongs to it.
  void RebuildCategoryLinks();
  virtual String GetLayoutCustomizationFormCaption();

  // --- What the card view changes of the base ---
  void ChangeItemIndex(TvlCustomGridTableItem* AItem, Integer ANewIndex) override;
  // Rebuilds the category links, then tells the layout controller of the old index.
  void ItemIndexChanged(TvlCustomGridTableItem* AItem, Integer AOldIndex) override;
  // Hiding the focused row of a category moves the focus to its category row first.
  void ItemVisibilityToggled(TvlCustomGridTableItem* AItem, Boolean AVisible) override;
  void RefreshVisibleItemsList() override;
  // Caption rows follow the base rule; any other row is selected only as the focused item of a
  // focused record in a focused view.
  Boolean DrawDataCellSelected(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                               TvlCustomGridCellViewInfo* ACellViewInfo = nullptr,
                               Boolean AUseViewInfo = false) override;
  void AssignLayoutFrom(TvlCustomGridTableView* AView) override;
  // Handled as a size change.
  void BoundsChanged(Boolean AUpdateSelfOnly = true, Boolean AKeepMaster = false) override;
  // Updating saves every row's layer break and Updated restores them, so an update keeps the
  // breaks.
  void Updating() override;
  void Updated() override;
  // The rows' layer breaks read from a form are applied in row order.
  void Loaded() override;

  // --- Stored layouts ---
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

  // --- Events (a handler with other code reports a property change) ---
#define CL_GRID_CARD_VIEW_EVENT(Type, Name)            \
  const Type& Name() const { return F##Name; }         \
  void Set##Name(const Type& Value) {                  \
    const Boolean Differs = !SameCode(F##Name, Value); \
    F##Name = Value;                                   \
    if (Differs) Changed(vcProperty);                  \
  }
  // The new handler is stored even when it equals the old one; only a different one reports
  // vcProperty.
  CL_GRID_CARD_VIEW_EVENT(TvlGridCardRowEvent, OnRowCollapsed)
  CL_GRID_CARD_VIEW_EVENT(TvlGridCardRowChangingEvent, OnRowCollapsing)
  CL_GRID_CARD_VIEW_EVENT(TvlGridCardRowEvent, OnRowExpanded)
  CL_GRID_CARD_VIEW_EVENT(TvlGridCardRowChangingEvent, OnRowExpanding)
  CL_GRID_CARD_VIEW_EVENT(TvlGridCardRowEvent, OnRowPosChanged)
#undef CL_GRID_CARD_VIEW_EVENT

 protected:
  void Initialize() override;
  void CreateHandlers() override;
  void DestroyHandlers() override;
  // A card-view source also passes on its layout direction, row layout and row events.
  void AssignProperties(TvlCustomGridView* ASource) override;
  // BeforeRestoring saves the layer breaks and AfterRestoring restores them once the base has
  // finished.
  void BeforeRestoring() override;
  void AfterRestoring() override;

  // Class-returning operations.
  TvlCustomGridControllerClass GetControllerClass() override;
  TvlCustomGridPainterClass GetPainterClass() override;
  TvlCustomGridViewInfoClass GetViewInfoClass() override;
  // Cards use the general grid data controller.
  TClass GetDataControllerClass() override;
  TvlCustomGridViewDataClass GetViewDataClass() override;
  // The view info cache class is the base table one; the per-card cache item class comes from
  // TvlGridCard.
  TvlCustomGridViewInfoCacheClass GetViewInfoCacheClass() override;
  TvlCustomGridOptionsClass GetBackgroundBitmapsClass() override;
  TvlCustomGridOptionsClass GetOptionsBehaviorClass() override;
  TvlCustomGridOptionsClass GetOptionsDataClass() override;
  TvlCustomGridOptionsClass GetOptionsSelectionClass() override;
  TvlCustomGridOptionsClass GetOptionsViewClass() override;
  TvlCustomGridStylesClass GetStylesClass() override;
  TClassOf<TvlCustomGridTableItem> GetItemClass() override;
  TvlCustomGridOptionsClass GetDateTimeHandlingClass() override;
  TvlCustomGridOptionsClass GetFilteringClass() override;
  TvlCustomGridOptionsClass GetOptionsCustomizeClass() override;

 private:
  // Used in pairs around updates, loading and layout restores.
  void SaveRowsBeginsLayer();
  void RestoreRowsBeginsLayer();
  TvlGridCardViewLayoutDirection FLayoutDirection{};
  TvlGridCardViewRowLayout FRowLayout{};
  // Owned by the view: created in CreateHandlers and freed in DestroyHandlers.
  TvlGridCardViewRowLayoutController* FRowLayoutController{};
  TvlGridCardRowEvent FOnRowCollapsed;
  TvlGridCardRowChangingEvent FOnRowCollapsing;
  TvlGridCardRowEvent FOnRowExpanded;
  TvlGridCardRowChangingEvent FOnRowExpanding;
  TvlGridCardRowEvent FOnRowPosChanged;
};
