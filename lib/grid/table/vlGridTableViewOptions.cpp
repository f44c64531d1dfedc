// The table view's option objects, special rows and preview (vlGridTableView).
#include "lib/data/vlDataController.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridSpecialRowOptions, P) {
  using O = TvlGridSpecialRowOptions;
  // The getter returns the resolved text, which may be the default. The Stored predicate, rather
  // than a Default value, decides whether the text is written.
  P.Property(u"InfoText", &O::InfoText, &O::SetInfoText).Stored(&O::IsInfoTextStored);
  // Registered through StoredSeparatorColor with the default clDefault, not through
  // SeparatorColor(). SeparatorColor() replaces clDefault with the painter's header colour, and
  // writing that colour would fix it in the form.
  P.Property(u"SeparatorColor", &O::StoredSeparatorColor, &O::SetSeparatorColor)
      .Type(TypeInfoTColor())
      .Default(clDefault);
  P.Property(u"SeparatorWidth", &O::SeparatorWidth, &O::SetSeparatorWidth).Default(O::DefaultSeparatorWidth);
  P.Property(u"Visible", &O::Visible, &O::SetVisible).Default(false);
}
// Only ApplyChanges is added here; the special row properties come from the parent class.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridFilterRowOptions, P) {
  using O = TvlGridFilterRowOptions;
  P.Property(u"ApplyChanges", &O::ApplyChanges, &O::SetApplyChanges).Default(fracOnCellExit);
}
// New item row options publish nothing beyond the special row properties.
CL_IMPLEMENT_CLASS(TvlGridNewItemRowOptions)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridPreview, P) {
  using O = TvlGridPreview;
  // These Default values match what TvlGridPreview::Create assigns. A property equal to its
  // Default is not written, so loading relies on Create having set the same value already.
  P.Property(u"AutoHeight", &O::AutoHeight, &O::SetAutoHeight).Default(true);
  P.Property(u"Column", &O::Column, &O::SetColumn);
  P.Property(u"LeftIndent", &O::LeftIndent, &O::SetLeftIndent).Default(20);
  P.Property(u"MaxLineCount", &O::MaxLineCount, &O::SetMaxLineCount).Default(3);
  P.Property(u"Place", &O::Place, &O::SetPlace).Default(ppBottom);
  P.Property(u"RightIndent", &O::RightIndent, &O::SetRightIndent).Default(5);
  P.Property(u"Visible", &O::Visible, &O::SetVisible).Default(false);
}
// The three true defaults match the fields set in TvlGridTableOptionsBehavior::Create, so
// unchanged values are not written.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableOptionsBehavior, P) {
  using O = TvlGridTableOptionsBehavior;
  P.Property(u"BestFitMaxRecordCount", &O::BestFitMaxRecordCount, &O::SetBestFitMaxRecordCount).Default(0);
  P.Property(u"ColumnHeaderHints", &O::ColumnHeaderHints, &O::SetColumnHeaderHints).Default(true);
  P.Property(u"CopyPreviewToClipboard", &O::CopyPreviewToClipboard, &O::SetCopyPreviewToClipboard).Default(true);
  P.Property(u"ExpandMasterRowOnDblClick", &O::ExpandMasterRowOnDblClick, &O::SetExpandMasterRowOnDblClick)
      .Default(true);
  P.Property(u"FocusCellOnCycle", &O::FocusCellOnCycle, &O::SetFocusCellOnCycle).Default(false);
  P.Property(u"PullFocusing", &O::PullFocusing, &O::SetPullFocusing).Default(false);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableOptionsCustomize, P) {
  using O = TvlGridTableOptionsCustomize;
  // The properties are published under Column names but read and written through the generic Item
  // accessors of the parent options.
  P.Property(u"ColumnFiltering", &O::ItemFiltering, &O::SetItemFiltering).Default(true);
  P.Property(u"ColumnGrouping", &O::ItemGrouping, &O::SetItemGrouping).Default(true);
  P.Property(u"ColumnHiding", &O::ItemHiding, &O::SetItemHiding).Default(false);
  P.Property(u"ColumnHidingOnGrouping", &O::ColumnHidingOnGrouping, &O::SetColumnHidingOnGrouping).Default(true);
  P.Property(u"ColumnHorzSizing", &O::ColumnHorzSizing, &O::SetColumnHorzSizing).Default(true);
  P.Property(u"ColumnMoving", &O::ItemMoving, &O::SetItemMoving).Default(true);
  P.Property(u"ColumnSorting", &O::ItemSorting, &O::SetItemSorting).Default(true);
  P.Property(u"ColumnsQuickCustomization", &O::ItemsQuickCustomization, &O::SetItemsQuickCustomization)
      .Default(false);
  P.Property(u"ColumnsQuickCustomizationMaxDropDownCount", &O::ItemsQuickCustomizationMaxDropDownCount,
             &O::SetItemsQuickCustomizationMaxDropDownCount)
      .Default(0);
  P.Property(u"ColumnsQuickCustomizationReordering", &O::ItemsQuickCustomizationReordering,
             &O::SetItemsQuickCustomizationReordering)
      .Default(qcrDefault);
  P.Property(u"DataRowSizing", &O::DataRowSizing, &O::SetDataRowSizing).Default(false);
  P.Property(u"GroupBySorting", &O::GroupBySorting, &O::SetGroupBySorting).Default(false);
  P.Property(u"GroupRowSizing", &O::GroupRowSizing, &O::SetGroupRowSizing).Default(false);
}
// Data options publish nothing beyond the parent's properties.
CL_IMPLEMENT_CLASS(TvlGridTableOptionsData)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableOptionsSelection, P) {
  using O = TvlGridTableOptionsSelection;
  // The inherited three again, each not written while CellMultiSelect is on.
  P.Property(u"CellMultiSelect", &O::CellMultiSelect, &O::SetCellMultiSelect).Default(false);
  P.Property(u"CellSelect", &O::CellSelect, &O::SetCellSelect).Stored(&O::IsCellSelectStored);
  P.Property(u"InvertSelect", &O::InvertSelect, &O::SetInvertSelect).Stored(&O::IsInvertSelectStored);
  P.Property(u"MultiSelect", &O::MultiSelect, &O::SetMultiSelect).Stored(&O::IsMultiSelectStored);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableOptionsView, P) {
  using O = TvlGridTableOptionsView;
  // Each Default here must equal the value the view options start with. Otherwise a value left
  // unwritten would load differently. For example, IndicatorWidth 12 matches
  // TvlGridTableOptionsView::Create.
  P.Property(u"ScrollBars", &O::ScrollBars, &O::SetScrollBars).Default(ssBoth);
  P.Property(u"ShowColumnFilterButtons", &O::ShowColumnFilterButtons, &O::SetShowColumnFilterButtons)
      .Default(sfbWhenSelected);
  P.Property(u"CellAutoHeight", &O::CellAutoHeight, &O::SetCellAutoHeight).Default(false);
  P.Property(u"CellTextMaxLineCount", &O::CellTextMaxLineCount, &O::SetCellTextMaxLineCount).Default(0);
  P.Property(u"ColumnAutoWidth", &O::ColumnAutoWidth, &O::SetColumnAutoWidth).Default(false);
  // 0 is kept as is by CheckRowHeight. Any positive value is raised to the rows' default height.
  P.Property(u"DataRowHeight", &O::DataRowHeight, &O::SetDataRowHeight).Default(0);
  // Written through the stored flag and not ExpandButtonsForEmptyDetails(). That getter also
  // returns false when the level's TabsForEmptyDetails is off, and that combined value must not be
  // saved as the option.
  P.Property(u"ExpandButtonsForEmptyDetails", &O::StoredExpandButtonsForEmptyDetails,
             &O::SetExpandButtonsForEmptyDetails)
      .Default(true);
  P.Property(u"Footer", &O::Footer, &O::SetFooter).Default(false);
  P.Property(u"FooterAutoHeight", &O::FooterAutoHeight, &O::SetFooterAutoHeight).Default(false);
  P.Property(u"FooterMultiSummaries", &O::FooterMultiSummaries, &O::SetFooterMultiSummaries).Default(false);
  // Like the separator colour, the raw clDefault is stored. GridLineColor() resolves it through
  // the painter.
  P.Property(u"GridLineColor", &O::StoredGridLineColor, &O::SetGridLineColor)
      .Type(TypeInfoTColor())
      .Default(clDefault);
  P.Property(u"GridLines", &O::GridLines, &O::SetGridLines).Default(glBoth);
  P.Property(u"GroupByBox", &O::GroupByBox, &O::SetGroupByBox).Default(true);
  P.Property(u"GroupFooterMultiSummaries", &O::GroupFooterMultiSummaries, &O::SetGroupFooterMultiSummaries)
      .Default(false);
  // FPrevGroupFooters is not published. TvlGridTableOptionsView::Assign copies it separately.
  P.Property(u"GroupFooters", &O::GroupFooters, &O::SetGroupFooters).Default(gfInvisible);
  P.Property(u"GroupRowHeight", &O::GroupRowHeight, &O::SetGroupRowHeight).Default(0);
  P.Property(u"GroupRowStyle", &O::GroupRowStyle, &O::SetGroupRowStyle).Default(grsStandard);
  P.Property(u"GroupSummaryLayout", &O::GroupSummaryLayout, &O::SetGroupSummaryLayout).Default(gslStandard);
  P.Property(u"Header", &O::Header, &O::SetHeader).Default(true);
  P.Property(u"HeaderAutoHeight", &O::HeaderAutoHeight, &O::SetHeaderAutoHeight).Default(false);
  P.Property(u"HeaderEndEllipsis", &O::HeaderEndEllipsis, &O::SetHeaderEndEllipsis).Default(false);
  P.Property(u"HeaderHeight", &O::HeaderHeight, &O::SetHeaderHeight).Default(0);
  P.Property(u"Indicator", &O::Indicator, &O::SetIndicator).Default(false);
  P.Property(u"IndicatorWidth", &O::IndicatorWidth, &O::SetIndicatorWidth).Default(12);
  P.Property(u"RowSeparatorColor", &O::StoredRowSeparatorColor, &O::SetRowSeparatorColor)
      .Type(TypeInfoTColor())
      .Default(clDefault);
  P.Property(u"RowSeparatorWidth", &O::RowSeparatorWidth, &O::SetRowSeparatorWidth).Default(0);
}
// Only the table-specific filtering lists are published here. ColumnPopupDropDownWidth and
// ColumnPopupMaxDropDownItemCount are read through DefineProperties.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableFiltering, P) {
  using O = TvlGridTableFiltering;
  P.Property(u"ColumnFilteredItemsList", &O::ColumnFilteredItemsList, &O::SetColumnFilteredItemsList)
      .Default(false);
  P.Property(u"ColumnMRUItemsList", &O::ColumnMRUItemsList, &O::SetColumnMRUItemsList).Default(true);
  P.Property(u"ColumnMRUItemsListCount", &O::ColumnMRUItemsListCount, &O::SetColumnMRUItemsListCount).Default(5);
  P.Property(u"ColumnPopup", &O::ColumnPopup, &O::SetColumnPopup);
  P.Property(u"MRUItemsList", &O::MRUItemsList, &O::SetMRUItemsList).Default(true);
  P.Property(u"MRUItemsListCount", &O::MRUItemsListCount, &O::SetMRUItemsListCount).Default(10);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableDateTimeHandling, P) {
  using O = TvlGridTableDateTimeHandling;
  P.Property(u"DateFormat", &O::DateFormat, &O::SetDateFormat);
  P.Property(u"Grouping", &O::Grouping, &O::SetGrouping).Default(dtgByDateAndTime);
  P.Property(u"HourFormat", &O::HourFormat, &O::SetHourFormat);
  P.Property(u"UseLongDateFormat", &O::UseLongDateFormat, &O::SetUseLongDateFormat).Default(true);
  P.Property(u"UseShortTimeFormat", &O::UseShortTimeFormat, &O::SetUseShortTimeFormat).Default(true);
}

namespace {

// Yields nullptr both when the options have no view and when the view is not a table view, because
// dynamic_cast of a null pointer is null. Callers check the result.
TvlGridTableView* TableViewOf(const TvlCustomGridOptions* AOptions) {
  return dynamic_cast<TvlGridTableView*>(AOptions->GridView());
}

// The look-and-feel painter of the options' view (the standard one without a view).
TvlCustomLookAndFeelPainterClass PainterOf(const TvlCustomGridOptions* AOptions) {
  // Without a view, the standard painter supplies default colours, so clDefault still resolves to
  // a colour.
  return AOptions->GridView() ? AOptions->GridView()->LookAndFeelPainter()
                              : ClassOf<TvlStandardLookAndFeelPainter>();
}

// A colour stored in a form as an identifier (clBlack) or as a number.
TColor ReadColor(TReader* Reader) {
  // A form value of vaIdent is an identifier that IdentToColor must know. An unknown identifier
  // raises EReadError naming it. Any other value is read as a plain integer.
  if (Reader->NextValue() == vaIdent) {
    Integer Color = 0;
    const String Ident = Reader->ReadIdent();
    if (!IdentToColor(Ident, Color)) throw EReadError(u"Invalid property value: " + Ident);
    return TColor(Color);
  }
  return TColor(Reader->ReadInteger());
}

}  // namespace

// --- Special rows ---------------------------------------------------------------------------

void TvlGridSpecialRowOptions::Create(TvlCustomGridView* AGridView) {
  // These values match the published defaults for SeparatorColor and SeparatorWidth.
  inherited::Create(AGridView);
  FSeparatorColor = clDefault;
  FSeparatorWidth = DefaultSeparatorWidth;
}

// The source's text is copied only if it was assigned there. If the source uses its default but
// this object has its own text, SetInfoText(DefaultInfoText()) resets this object to its default
// and clears the assigned flag. If neither is assigned, nothing changes.
void TvlGridSpecialRowOptions::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridSpecialRowOptions*>(Source)) {
    if (S->IsInfoTextAssigned())
      SetInfoText(S->InfoText());
    else if (FIsInfoTextAssigned)
      SetInfoText(DefaultInfoText());
    // The stored colour is copied so that clDefault stays clDefault instead of becoming the
    // source's resolved painter colour.
    SetSeparatorColor(S->StoredSeparatorColor());
    SetSeparatorWidth(S->SeparatorWidth());
    SetVisible(S->Visible());
  }
  // Runs after this class's fields, so the parent classes copy their own settings last.
  inherited::Assign(Source);
}

TvlGridTableView* TvlGridSpecialRowOptions::GridView() const { return TableViewOf(this); }

String TvlGridSpecialRowOptions::DefaultInfoText() const { return String(); }

// While no text is assigned, the result follows DefaultInfoText(), which derived classes take from
// resource strings.
String TvlGridSpecialRowOptions::InfoText() const { return FIsInfoTextAssigned ? FInfoText : DefaultInfoText(); }

void TvlGridSpecialRowOptions::SetInfoText(const String& Value) {
  // The comparison uses the resolved text. Setting the text already shown does nothing. Example:
  // with the default "A" unassigned, SetInfoText("A") returns here. SetInfoText("B") stores "B" as
  // assigned. A later SetInfoText("A") clears both the flag and FInfoText.
  if (InfoText() == Value) return;
  FIsInfoTextAssigned = Value != DefaultInfoText();
  FInfoText = FIsInfoTextAssigned ? Value : String();
  Changed(vcLayout);
}

TColor TvlGridSpecialRowOptions::SeparatorColor() const {
  // clDefault is looked up on each call, so the colour follows the view's current look-and-feel
  // painter.
  return FSeparatorColor == clDefault ? PainterOf(this)->DefaultHeaderColor() : FSeparatorColor;
}

void TvlGridSpecialRowOptions::SetSeparatorColor(TColor Value) {
  if (FSeparatorColor == Value) return;
  FSeparatorColor = Value;
  Changed(vcLayout);
}

void TvlGridSpecialRowOptions::SetSeparatorWidth(Integer Value) {
  // The width is clamped before comparing. A too-small value that clamps to the current width
  // therefore causes no change notification.
  if (Value < MinSeparatorWidth) Value = MinSeparatorWidth;
  if (FSeparatorWidth == Value) return;
  FSeparatorWidth = Value;
  Changed(vcSize);
}

void TvlGridSpecialRowOptions::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // A virtual hook. The filter row rechecks its record and the new item row updates the data
  // controller.
  VisibleChanged();
}

// The base reaction: visibility changes the row's height in the layout, so sizes are recalculated.
void TvlGridSpecialRowOptions::VisibleChanged() { Changed(vcSize); }

void TvlGridFilterRowOptions::Assign(TPersistent* Source) {
  // Only ApplyChanges is copied here; the special row fields are copied by the parent Assign.
  if (auto* S = dynamic_cast<TvlGridFilterRowOptions*>(Source)) SetApplyChanges(S->ApplyChanges());
  inherited::Assign(Source);
}

String TvlGridFilterRowOptions::DefaultInfoText() const {
  return vlGetResourceStringText(svlGridFilterRowInfoText);
}

void TvlGridFilterRowOptions::VisibleChanged() {
  // The view data's filter row is checked before the size change is reported. Without a view, or
  // with view data that is not TvlGridViewData, only Changed(vcSize) runs.
  if (TvlGridTableView* View = GridView())
    if (auto* Data = dynamic_cast<TvlGridViewData*>(View->TvlCustomGridView::ViewData())) Data->CheckFilterRow();
  Changed(vcSize);
}

void TvlGridFilterRowOptions::SetApplyChanges(TvlGridFilterRowApplyChangesMode Value) {
  if (FApplyChanges == Value) return;
  FApplyChanges = Value;
  Changed(vcProperty);
}

String TvlGridNewItemRowOptions::DefaultInfoText() const {
  return vlGetResourceStringText(svlGridNewItemRowInfoText);
}

void TvlGridNewItemRowOptions::VisibleChanged() {
  TvlGridTableView* View = GridView();
  // Without a view there is no data to check and no data controller to update.
  if (!View) return;
  if (TvlCustomGridTableViewData* Data = View->TvlCustomGridTableView::ViewData()) Data->CheckNewItemRecord();
  // The data controller uses the new item row for editing exactly while the row is visible.
  View->TvlCustomGridView::DataController()->SetUseNewItemRowForEditing(Visible());
}

// --- Preview --------------------------------------------------------------------------------

void TvlGridPreview::Create(TvlCustomGridView* AGridView) {
  // These values match the published defaults of AutoHeight, LeftIndent, MaxLineCount and
  // RightIndent.
  inherited::Create(AGridView);
  FAutoHeight = true;
  FLeftIndent = 20;
  FMaxLineCount = 3;
  FRightIndent = 5;
}

void TvlGridPreview::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridPreview*>(Source)) {
    SetAutoHeight(S->AutoHeight());
    TvlGridTableView* View = GridView();
    // The source column belongs to the source view. The column with the same ID is looked up in
    // this view, and SetColumn receives nil when the source has none. This is skipped without a
    // view or while the view is assigning settings.
    if (View && !View->IsAssigningSettings())
      SetColumn(S->Column() ? static_cast<TvlGridColumn*>(View->FindItemByID(S->Column()->ID())) : nullptr);
    SetLeftIndent(S->LeftIndent());
    SetMaxLineCount(S->MaxLineCount());
    SetPlace(S->Place());
    SetRightIndent(S->RightIndent());
    SetVisible(S->Visible());
  }
  inherited::Assign(Source);
}

void TvlGridPreview::Notification(TComponent* AComponent, TOperation AOperation) {
  // Clears the column when that component is removed, so Active() no longer reports a removed
  // column.
  if (AOperation == opRemove && AComponent == FColumn) FColumn = nullptr;
}

void TvlGridPreview::ColumnDestroyed(TvlGridColumn* AColumn) {
  // The same clearing when the column itself reports its destruction.
  if (AColumn == FColumn) FColumn = nullptr;
}

TvlGridTableView* TvlGridPreview::GridView() const { return TableViewOf(this); }

// The preview is in use only when it is visible and has a column.
Boolean TvlGridPreview::Active() const { return FVisible && FColumn; }

// While visible, a setting can change row heights and is reported as vcSize. While hidden, it is
// only vcProperty.
void TvlGridPreview::PropertyChanged() { Changed(FVisible ? vcSize : vcProperty); }

void TvlGridPreview::SetAutoHeight(Boolean Value) {
  if (FAutoHeight == Value) return;
  FAutoHeight = Value;
  PropertyChanged();
}

void TvlGridPreview::SetInteger(Integer& AField, Integer Value) {
  // Negative values clamp to 0, so SetLeftIndent(-4) stores 0. Clamping before the comparison
  // means the clamped value is the one compared.
  if (Value < 0) Value = 0;
  if (AField == Value) return;
  AField = Value;
  PropertyChanged();
}

void TvlGridPreview::SetLeftIndent(Integer Value) { SetInteger(FLeftIndent, Value); }
void TvlGridPreview::SetMaxLineCount(Integer Value) { SetInteger(FMaxLineCount, Value); }
void TvlGridPreview::SetRightIndent(Integer Value) { SetInteger(FRightIndent, Value); }

void TvlGridPreview::SetPlace(TvlGridPreviewPlace Value) {
  if (FPlace == Value) return;
  FPlace = Value;
  PropertyChanged();
}

void TvlGridPreview::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // Showing or hiding the preview is reported as vcSize regardless of its other settings.
  Changed(vcSize);
}

void TvlGridPreview::SetColumn(TvlGridColumn* Value) {
  TvlGridTableView* View = GridView();
  // A column of another view becomes nil, so the preview cannot point at a foreign column.
  if (Value && static_cast<TvlCustomGridTableItem*>(Value)->GridView() != View) Value = nullptr;
  if (FColumn == Value) return;
  TvlGridColumn* Prev = FColumn;
  FColumn = Value;
  // Without a view, only the field changes and no view is notified.
  if (!View) return;
  View->BeginUpdate();
  // The update count is restored even if toggling a column throws, so the view is not left locked.
  Finally End([&] { View->EndUpdate(); });
  // Both the old and the new column are reported with their current visibility inside one update.
  // Prev is nil on a first assignment and is skipped, as is a nil new column.
  for (TvlGridColumn* Column : {Prev, Value})
    if (Column) View->ItemVisibilityToggled(Column, Column->ActuallyVisible());
}

// --- Behavior -------------------------------------------------------------------------------

void TvlGridTableOptionsBehavior::Create(TvlCustomGridView* AGridView) {
  // These three values match the true published defaults.
  inherited::Create(AGridView);
  FColumnHeaderHints = true;
  FCopyPreviewToClipboard = true;
  FExpandMasterRowOnDblClick = true;
}

// Only these three are copied here; the other published flags depend on the parent Assign.
void TvlGridTableOptionsBehavior::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridTableOptionsBehavior*>(Source)) {
    SetColumnHeaderHints(S->ColumnHeaderHints());
    SetCopyPreviewToClipboard(S->CopyPreviewToClipboard());
    SetExpandMasterRowOnDblClick(S->ExpandMasterRowOnDblClick());
  }
  inherited::Assign(Source);
}

// Shared by the boolean setters: an unchanged value sends no notification.
void TvlGridTableOptionsBehavior::SetBoolean(Boolean& AField, Boolean Value) {
  if (AField == Value) return;
  AField = Value;
  Changed(vcProperty);
}

// --- Customize ------------------------------------------------------------------------------

void TvlGridTableOptionsCustomize::Create(TvlCustomGridView* AGridView) {
  // These values match the true published defaults for ColumnHidingOnGrouping and
  // ColumnHorzSizing.
  inherited::Create(AGridView);
  FColumnHidingOnGrouping = true;
  FColumnHorzSizing = true;
}

// The Item-based settings published under Column names are copied by the parent Assign.
void TvlGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridTableOptionsCustomize*>(Source)) {
    SetColumnHidingOnGrouping(S->ColumnHidingOnGrouping());
    SetColumnHorzSizing(S->ColumnHorzSizing());
    SetDataRowSizing(S->DataRowSizing());
    SetGroupBySorting(S->GroupBySorting());
    SetGroupRowSizing(S->GroupRowSizing());
  }
  inherited::Assign(Source);
}

TvlGridTableView* TvlGridTableOptionsCustomize::GridView() const { return TableViewOf(this); }

void TvlGridTableOptionsCustomize::SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind) {
  if (AField == Value) return;
  AField = Value;
  Changed(AKind);
}

// Switching GroupBySorting, either way, clears the controller's grouping and the data controller's
// sorting inside one update. Without a view, only the flag changes and no Changed is sent.
void TvlGridTableOptionsCustomize::SetGroupBySorting(Boolean Value) {
  if (FGroupBySorting == Value) return;
  FGroupBySorting = Value;
  TvlGridTableView* View = GridView();
  if (!View) return;
  View->BeginUpdate();
  Finally End([&] { View->EndUpdate(); });
  View->Controller()->ClearGrouping();
  View->TvlCustomGridView::DataController()->ClearSorting(false);
  // Sent inside the update bracket, so it is processed together with the cleared grouping and
  // sorting when EndUpdate runs.
  Changed(vcProperty);
}

// --- Selection ------------------------------------------------------------------------------

void TvlGridTableOptionsSelection::Assign(TPersistent* Source) {
  // Off first, so that the source's three values are not refused; on last,
  // as it sets the three itself.
  auto* S = dynamic_cast<TvlGridTableOptionsSelection*>(Source);
  if (S && !S->CellMultiSelect()) SetCellMultiSelect(false);
  inherited::Assign(Source);
  if (S && S->CellMultiSelect()) SetCellMultiSelect(true);
}

// When on, the result is CellSelect true, InvertSelect false and MultiSelect true. When turned
// off, the result is CellSelect true, InvertSelect true and MultiSelect false, and the three
// setters accept values again.
void TvlGridTableOptionsSelection::SetCellMultiSelect(Boolean Value) {
  if (FCellMultiSelect == Value) return;
  FCellMultiSelect = Value;
  // The three setters below refuse only while it is on, and these values pass.
  inherited::SetCellSelect(true);
  inherited::SetInvertSelect(!Value);
  inherited::SetMultiSelect(Value);
  Changed(vcProperty);
}

void TvlGridTableOptionsSelection::SetCellSelect(Boolean Value) {
  // While CellMultiSelect is on, turning CellSelect off is ignored.
  if (FCellMultiSelect && !Value) return;
  inherited::SetCellSelect(Value);
}

void TvlGridTableOptionsSelection::SetInvertSelect(Boolean Value) {
  // While CellMultiSelect is on, turning InvertSelect on is ignored.
  if (FCellMultiSelect && Value) return;
  inherited::SetInvertSelect(Value);
}

void TvlGridTableOptionsSelection::SetMultiSelect(Boolean Value) {
  // While CellMultiSelect is on, turning MultiSelect off is ignored.
  if (FCellMultiSelect && !Value) return;
  inherited::SetMultiSelect(Value);
}

// --- View -----------------------------------------------------------------------------------

void TvlGridTableOptionsView::Create(TvlCustomGridView* AGridView) {
  // These values match the published defaults. FPrevGroupFooters, which is not published, starts
  // as gfVisibleWhenExpanded.
  inherited::Create(AGridView);
  FExpandButtonsForEmptyDetails = true;
  FGridLineColor = clDefault;
  FGroupByBox = true;
  FHeader = true;
  FIndicatorWidth = 12;
  FPrevGroupFooters = gfVisibleWhenExpanded;
  FRowSeparatorColor = clDefault;
}

void TvlGridTableOptionsView::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridTableOptionsView*>(Source)) {
    SetColumnAutoWidth(S->ColumnAutoWidth());
    SetDataRowHeight(S->DataRowHeight());
    SetExpandButtonsForEmptyDetails(S->StoredExpandButtonsForEmptyDetails());
    SetFooter(S->Footer());
    SetFooterAutoHeight(S->FooterAutoHeight());
    SetFooterMultiSummaries(S->FooterMultiSummaries());
    SetGridLineColor(S->StoredGridLineColor());
    SetGridLines(S->GridLines());
    SetGroupByBox(S->GroupByBox());
    SetGroupFooterMultiSummaries(S->GroupFooterMultiSummaries());
    SetGroupFooters(S->GroupFooters());
    // Set after SetGroupFooters, because that setter overwrote FPrevGroupFooters with this
    // object's old mode.
    FPrevGroupFooters = S->PrevGroupFooters();
    SetGroupRowHeight(S->GroupRowHeight());
    SetGroupRowStyle(S->GroupRowStyle());
    // The raw field is read because GroupSummaryLayout() returns gslStandard when the source's
    // view info lacks support. Copying that would lose the stored layout.
    SetGroupSummaryLayout(S->FGroupSummaryLayout);
    SetHeader(S->Header());
    SetHeaderHeight(S->HeaderHeight());
    SetIndicator(S->Indicator());
    SetIndicatorWidth(S->IndicatorWidth());
    SetRowSeparatorColor(S->StoredRowSeparatorColor());
    SetRowSeparatorWidth(S->RowSeparatorWidth());
  }
  inherited::Assign(Source);
}

TvlGridTableView* TvlGridTableOptionsView::GridView() const { return TableViewOf(this); }

void TvlGridTableOptionsView::SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind) {
  if (AField == Value) return;
  AField = Value;
  Changed(AKind);
}

// Negative values clamp to 0 before comparing. A change is reported as vcSize.
void TvlGridTableOptionsView::SetNonNegative(Integer& AField, Integer Value) {
  if (Value < 0) Value = 0;
  if (AField == Value) return;
  AField = Value;
  Changed(vcSize);
}

// Negative values become 0, and 0 passes unchanged. A positive value is raised to the rows'
// default height, or the group row default for AGroupRow. For example, with a default of 18, 10
// becomes 18 and 25 stays 25. Without a view, table view info or rows view info, the value is
// kept.
Integer TvlGridTableOptionsView::CheckRowHeight(Integer Value, Boolean AGroupRow) const {
  if (Value < 0) return 0;
  if (Value == 0) return Value;
  TvlGridTableView* View = GridView();
  auto* Info = View ? dynamic_cast<TvlGridTableViewInfo*>(View->TvlCustomGridView::ViewInfo()) : nullptr;
  TvlGridRowsViewInfo* Rows = Info ? Info->RowsViewInfo() : nullptr;
  if (!Rows) return Value;
  const Integer Least = AGroupRow ? Rows->CalculateGroupRowDefaultHeight(true) : Rows->CalculateRowDefaultHeight();
  return Value < Least ? Least : Value;
}

void TvlGridTableOptionsView::SetDataRowHeight(Integer Value) {
  Value = CheckRowHeight(Value, false);
  if (FDataRowHeight == Value) return;
  FDataRowHeight = Value;
  Changed(vcSize);
  // The designer is told only when the height actually changed and the options have a view.
  if (TvlGridTableView* View = GridView()) View->TvlCustomGridView::Controller()->DesignerModified();
}

void TvlGridTableOptionsView::SetGroupRowHeight(Integer Value) {
  Value = CheckRowHeight(Value, true);
  if (FGroupRowHeight == Value) return;
  FGroupRowHeight = Value;
  Changed(vcSize);
  // Group row height follows the same rule as data row height, with the group row minimum.
  if (TvlGridTableView* View = GridView()) View->TvlCustomGridView::Controller()->DesignerModified();
}

// Both the own flag and the level's TabsForEmptyDetails must be on. Without a view or level, the
// own flag alone decides.
Boolean TvlGridTableOptionsView::ExpandButtonsForEmptyDetails() const {
  if (!FExpandButtonsForEmptyDetails) return false;
  TvlGridTableView* View = GridView();
  TvlGridLevel* Level = View ? View->Level() : nullptr;
  return !Level || Level->Options()->TabsForEmptyDetails();
}

void TvlGridTableOptionsView::SetExpandButtonsForEmptyDetails(Boolean Value) {
  SetBoolean(FExpandButtonsForEmptyDetails, Value, vcLayout);
}

TColor TvlGridTableOptionsView::GridLineColor() const {
  // clDefault is resolved on each call through the painter, so the default follows the
  // look-and-feel.
  return FGridLineColor == clDefault ? PainterOf(this)->DefaultGridLineColor() : FGridLineColor;
}

void TvlGridTableOptionsView::SetGridLineColor(TColor Value) {
  if (FGridLineColor == Value) return;
  FGridLineColor = Value;
  Changed(vcLayout);
}

void TvlGridTableOptionsView::SetGridLines(TvlGridLines Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  Changed(vcSize);
}

void TvlGridTableOptionsView::SetGroupFooters(TvlGridGroupFootersMode Value) {
  if (FGroupFooters == Value) return;
  // The old mode is kept before it is replaced. For example, gfInvisible to gfVisibleWhenExpanded
  // leaves FPrevGroupFooters as gfInvisible. An unchanged value keeps the previous mode.
  FPrevGroupFooters = FGroupFooters;
  FGroupFooters = Value;
  Changed(vcSize);
}

void TvlGridTableOptionsView::SetGroupRowStyle(TvlGridGroupRowStyle Value) {
  if (FGroupRowStyle == Value) return;
  FGroupRowStyle = Value;
  Changed(vcSize);
}

TvlGridGroupSummaryLayout TvlGridTableOptionsView::GroupSummaryLayout() const {
  TvlGridTableView* View = GridView();
  auto* Info = View ? dynamic_cast<TvlGridTableViewInfo*>(View->TvlCustomGridView::ViewInfo()) : nullptr;
  // The stored layout applies only when the view info supports it. Otherwise, and without a view,
  // gslStandard is reported while the field keeps its value.
  return Info && Info->SupportsGroupSummaryLayout() ? FGroupSummaryLayout : gslStandard;
}

void TvlGridTableOptionsView::SetGroupSummaryLayout(TvlGridGroupSummaryLayout Value) {
  if (FGroupSummaryLayout == Value) return;
  FGroupSummaryLayout = Value;
  Changed(vcSize);
}

TColor TvlGridTableOptionsView::RowSeparatorColor() const {
  // Like the grid line colour, clDefault is resolved through the painter each time.
  return FRowSeparatorColor == clDefault ? PainterOf(this)->DefaultRecordSeparatorColor() : FRowSeparatorColor;
}

void TvlGridTableOptionsView::SetRowSeparatorColor(TColor Value) {
  if (FRowSeparatorColor == Value) return;
  FRowSeparatorColor = Value;
  Changed(vcLayout);
}

void TvlGridTableOptionsView::ItemCaptionAutoHeightChanged() { Changed(vcLayout); }

Boolean TvlGridTableOptionsView::CanShowFooterMultiSummaries() const {
  TvlGridTableView* View = GridView();
  auto* Info = View ? dynamic_cast<TvlGridTableViewInfo*>(View->TvlCustomGridView::ViewInfo()) : nullptr;
  // The option applies only when the view info supports multiple footer summaries; without a view,
  // it reads false.
  return FFooterMultiSummaries && Info && Info->SupportsMultipleFooterSummaries();
}

Boolean TvlGridTableOptionsView::CanShowGroupFooterMultiSummaries() const {
  TvlGridTableView* View = GridView();
  auto* Info = View ? dynamic_cast<TvlGridTableViewInfo*>(View->TvlCustomGridView::ViewInfo()) : nullptr;
  // The same rule for group footers: flag, view info and support must all be present.
  return FGroupFooterMultiSummaries && Info && Info->SupportsMultipleFooterSummaries();
}

// These forward to the view's NewItemRow options; no new item row state is held in the view
// options.
Boolean TvlGridTableOptionsView::NewItemRow() const { return GridView()->NewItemRow()->Visible(); }
void TvlGridTableOptionsView::SetNewItemRow(Boolean Value) { GridView()->NewItemRow()->SetVisible(Value); }
String TvlGridTableOptionsView::NewItemRowInfoText() const { return GridView()->NewItemRow()->InfoText(); }
void TvlGridTableOptionsView::SetNewItemRowInfoText(const String& Value) {
  GridView()->NewItemRow()->SetInfoText(Value);
}
TColor TvlGridTableOptionsView::NewItemRowSeparatorColor() const {
  return GridView()->NewItemRow()->SeparatorColor();
}
void TvlGridTableOptionsView::SetNewItemRowSeparatorColor(TColor Value) {
  GridView()->NewItemRow()->SetSeparatorColor(Value);
}
Integer TvlGridTableOptionsView::NewItemRowSeparatorWidth() const {
  return GridView()->NewItemRow()->SeparatorWidth();
}
void TvlGridTableOptionsView::SetNewItemRowSeparatorWidth(Integer Value) {
  GridView()->NewItemRow()->SetSeparatorWidth(Value);
}

void TvlGridTableOptionsView::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  using O = TvlGridTableOptionsView;
  // Read-only names: there is no writer and HasData is false. A form containing NewItemRow values
  // under these options loads them into the view's NewItemRow options, and nothing is written back
  // here.
  Filer->DefineProperty(u"NewItemRow", TReaderProc(this, &O::ReadNewItemRow), TWriterProc(), false);
  Filer->DefineProperty(u"NewItemRowInfoText", TReaderProc(this, &O::ReadNewItemRowInfoText), TWriterProc(), false);
  Filer->DefineProperty(u"NewItemRowSeparatorColor", TReaderProc(this, &O::ReadNewItemRowSeparatorColor),
                        TWriterProc(), false);
  Filer->DefineProperty(u"NewItemRowSeparatorWidth", TReaderProc(this, &O::ReadNewItemRowSeparatorWidth),
                        TWriterProc(), false);
}

void TvlGridTableOptionsView::ReadNewItemRow(TReader* Reader) { SetNewItemRow(Reader->ReadBoolean()); }
void TvlGridTableOptionsView::ReadNewItemRowInfoText(TReader* Reader) {
  SetNewItemRowInfoText(Reader->ReadString());
}
void TvlGridTableOptionsView::ReadNewItemRowSeparatorColor(TReader* Reader) {
  // The colour may appear as an identifier or a number, so ReadColor handles both forms.
  SetNewItemRowSeparatorColor(ReadColor(Reader));
}
void TvlGridTableOptionsView::ReadNewItemRowSeparatorWidth(TReader* Reader) {
  SetNewItemRowSeparatorWidth(Reader->ReadInteger());
}

// --- Filtering ------------------------------------------------------------------------------

void TvlGridTableFiltering::Create(TvlCustomGridView* AGridView) { inherited::Create(AGridView); }

void TvlGridTableFiltering::Assign(TPersistent* Source) { inherited::Assign(Source); }

void TvlGridTableFiltering::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  using O = TvlGridTableFiltering;
  // Read-only names, as with the view options: values found in a form go to the ColumnPopup
  // settings, and nothing is written under these names.
  Filer->DefineProperty(u"ColumnPopupDropDownWidth", TReaderProc(this, &O::ReadDropDownWidth), TWriterProc(),
                        false);
  Filer->DefineProperty(u"ColumnPopupMaxDropDownItemCount", TReaderProc(this, &O::ReadMaxDropDownItemCount),
                        TWriterProc(), false);
}

void TvlGridTableFiltering::ReadDropDownWidth(TReader* Reader) { SetColumnPopupDropDownWidth(Reader->ReadInteger()); }
void TvlGridTableFiltering::ReadMaxDropDownItemCount(TReader* Reader) {
  SetColumnPopupMaxDropDownItemCount(Reader->ReadInteger());
}
