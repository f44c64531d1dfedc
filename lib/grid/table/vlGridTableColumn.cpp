/*
 * Implements the table view's column and the objects around it: its options, its styles, its
 * summary settings, and the summary item and group item link that point at a column. The published
 * property tables name what is streamed, with a Default or a Stored predicate for each. Setters
 * mostly return early on an equal value and otherwise call Changed with a kind: vcLayout, vcSize
 * or vcProperty. Methods that fire user handlers hold the column with TDispatchHold and check
 * IsDestroying and IsViewDestroying afterwards, because a handler may free the column or the view.
 * Stored layout values pass through type and range checks, and saved data of the wrong kind is
 * dropped.
 */
#include "lib/grid/table/vlGridTableColumn.h"

#include <algorithm>

#include "lib/data/vlFilter.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Graphics.h"

// The Default(true) entries for GroupFooters and HorzSizing depend on Create setting those two
// fields to true; change both places together.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridColumnOptions, P) {
  using O = TvlGridColumnOptions;
  P.Property(u"Grouping", &O::Grouping, &O::SetGrouping).Default(true);
  P.Property(u"Moving", &O::Moving, &O::SetMoving).Default(true);
  P.Property(u"ShowCaption", &O::ShowCaption, &O::SetShowCaption).Default(true);
  P.Property(u"SortByDisplayText", &O::SortByDisplayText, &O::SetSortByDisplayText).Default(isbtDefault);
  P.Property(u"Sorting", &O::Sorting, &O::SetSorting).Default(true);
  P.Property(u"CellMerging", &O::CellMerging, &O::SetCellMerging).Default(false);
  P.Property(u"GroupFooters", &O::GroupFooters, &O::SetGroupFooters).Default(true);
  P.Property(u"HorzSizing", &O::HorzSizing, &O::SetHorzSizing).Default(true);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridColumnStyles, P) {
  using S = TvlGridColumnStyles;
  P.Property(u"Footer", &S::Footer, &S::SetFooter);
  P.Property(u"GroupSummary", &S::GroupSummary, &S::SetGroupSummary);
  P.Property(u"Header", &S::Header, &S::SetHeader);
  P.Property(u"OnGetFooterStyle", &S::OnGetFooterStyle, &S::SetOnGetFooterStyle);
  P.Property(u"OnGetFooterStyleEx", &S::OnGetFooterStyleEx, &S::SetOnGetFooterStyleEx);
  P.Property(u"OnGetFooterSummaryStyle", &S::OnGetFooterSummaryStyle, &S::SetOnGetFooterSummaryStyle);
  P.Property(u"OnGetGroupSummaryStyle", &S::OnGetGroupSummaryStyle, &S::SetOnGetGroupSummaryStyle);
  P.Property(u"OnGetHeaderStyle", &S::OnGetHeaderStyle, &S::SetOnGetHeaderStyle);
}

CL_IMPLEMENT_CLASS(TvlGridColumnSummary)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridColumn, P) {
  using C = TvlGridColumn;
  // BestFitMaxWidth defaults to 0 and MinWidth (below) to 20; any change to the field initialisers
  // has to be mirrored here.
  P.Property(u"BestFitMaxWidth", &C::BestFitMaxWidth, &C::SetBestFitMaxWidth).Default(0);
  P.Property(u"DateTimeGrouping", &C::DateTimeGrouping, &C::SetDateTimeGrouping).Default(dtgDefault);
  // Written only when IsFooterAlignmentHorzStored returns true, meaning the value was assigned and
  // differs from the data binding's current default. The alignment rows below follow the same
  // rule.
  P.Property(u"FooterAlignmentHorz", &C::FooterAlignmentHorz, &C::SetFooterAlignmentHorz)
      .Stored(&C::IsFooterAlignmentHorzStored);
  // GroupIndex -1 means ungrouped, and SetStoredPropertyValue accepts -1 or any larger value for
  // the same property.
  P.Property(u"GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(-1);
  P.Property(u"GroupSummaryAlignment", &C::GroupSummaryAlignment, &C::SetGroupSummaryAlignment)
      .Stored(&C::IsGroupSummaryAlignmentStored);
  P.Property(u"HeaderAlignmentHorz", &C::HeaderAlignmentHorz, &C::SetHeaderAlignmentHorz)
      .Stored(&C::IsHeaderAlignmentHorzStored);
  P.Property(u"HeaderAlignmentVert", &C::HeaderAlignmentVert, &C::SetHeaderAlignmentVert)
      .Stored(&C::IsHeaderAlignmentVertStored);
  P.Property(u"HeaderGlyph", &C::HeaderGlyph, &C::SetHeaderGlyph);
  // These two defaults must equal the values that CreateSubObjects puts in the glyph alignment
  // fields.
  P.Property(u"HeaderGlyphAlignmentHorz", &C::HeaderGlyphAlignmentHorz, &C::SetHeaderGlyphAlignmentHorz)
      .Default(taLeftJustify);
  P.Property(u"HeaderGlyphAlignmentVert", &C::HeaderGlyphAlignmentVert, &C::SetHeaderGlyphAlignmentVert)
      .Default(vaCenter);
  P.Property(u"MinWidth", &C::MinWidth, &C::SetMinWidth).Default(20);
  P.Property(u"SortIndex", &C::SortIndex, &C::SetSortIndex).Default(-1);
  P.Property(u"SortOrder", &C::SortOrder, &C::SetSortOrder).Stored(&C::IsSortOrderStored);
  P.Property(u"Summary", &C::Summary, &C::SetSummary);
  P.Property(u"VisibleForCustomization", &C::VisibleForCustomization, &C::SetVisibleForCustomization)
      .Stored(&C::IsVisibleForCustomizationStored);
  // Width is streamed only when IsWidthStored agrees.
  P.Property(u"Width", &C::Width, &C::SetWidth).Stored(&C::IsWidthStored);
  P.Property(u"OnCompareRowValuesForCellMerging", &C::OnCompareRowValuesForCellMerging,
             &C::SetOnCompareRowValuesForCellMerging);
  P.Property(u"OnCompareValuesForCellMerging", &C::OnCompareValuesForCellMerging,
             &C::SetOnCompareValuesForCellMerging);
  P.Property(u"OnCustomDrawFooterCell", &C::OnCustomDrawFooterCell, &C::SetOnCustomDrawFooterCell);
  P.Property(u"OnCustomDrawGroupSummaryCell", &C::OnCustomDrawGroupSummaryCell,
             &C::SetOnCustomDrawGroupSummaryCell);
  P.Property(u"OnCustomDrawHeader", &C::OnCustomDrawHeader, &C::SetOnCustomDrawHeader);
  P.Property(u"OnHeaderClick", &C::OnHeaderClick, &C::SetOnHeaderClick);
  P.Property(u"OnInitGroupingDateRanges", &C::OnInitGroupingDateRanges, &C::SetOnInitGroupingDateRanges);
}

// The summary item's VisibleForCustomization defaults to true, which matches what
// TvlGridTableSummaryItem::Create sets.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableSummaryItem, P) {
  using S = TvlGridTableSummaryItem;
  P.Property(u"Column", &S::Column, &S::SetColumn);
  P.Property(u"DisplayText", &S::DisplayText, &S::SetDisplayText);
  P.Property(u"Sorted", &S::Sorted, &S::SetSorted).Default(false);
  P.Property(u"VisibleForCustomization", &S::VisibleForCustomization, &S::SetVisibleForCustomization)
      .Default(true);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableSummaryGroupItemLink, P) {
  using L = TvlGridTableSummaryGroupItemLink;
  P.Property(u"Column", &L::Column, &L::SetColumn);
}

namespace {

// A stored integer value; False for anything else (a stored layout is
// outside data: a value of the wrong kind is ignored).
Boolean StoredInteger(const Variant& AValue, Integer& AResult) {
  // Anything that is not an ordinal variant is refused, strings and floats included, so AResult is
  // left untouched.
  if (!VarIsOrdinal(AValue)) return false;
  const Int64 V = AValue.AsInt64();
  // Range check before narrowing. A stored 3000000000 is above MaxInt (2147483647), so the call
  // returns false and does not write a wrapped value.
  if (V < MinInt || V > MaxInt) return false;
  AResult = Integer(V);
  return true;
}

// The names a column adds to its stored layout. They must match the SameText checks in
// GetStoredPropertyValue and SetStoredPropertyValue.
const char16_t* const kColumnStoredNames[] = {u"GroupIndex", u"Width"};

}  // namespace

// --- TvlGridColumnOptions ---------------------------------------------------------------------------

void TvlGridColumnOptions::Create(TvlCustomGridTableItem* AItem) {
  inherited::Create(AItem);
  // Starts both flags at true so that they agree with the published Default(true); otherwise a new
  // column would save them as changed.
  FGroupFooters = true;
  FHorzSizing = true;
}

// The three column-only flags are copied through their setters, so Changed fires only for values
// that differ. The inherited Assign then copies the base options.
void TvlGridColumnOptions::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridColumnOptions*>(Source)) {
    SetCellMerging(S->CellMerging());
    SetGroupFooters(S->GroupFooters());
    SetHorzSizing(S->HorzSizing());
  }
  inherited::Assign(Source);
}

// Returning early on an equal value avoids a needless Changed. CellMerging and HorzSizing report
// vcLayout; GroupFooters reports vcSize.
void TvlGridColumnOptions::SetCellMerging(Boolean Value) {
  if (FCellMerging == Value) return;
  FCellMerging = Value;
  Changed(vcLayout);
}

void TvlGridColumnOptions::SetGroupFooters(Boolean Value) {
  if (FGroupFooters == Value) return;
  FGroupFooters = Value;
  Changed(vcSize);
}

void TvlGridColumnOptions::SetHorzSizing(Boolean Value) {
  if (FHorzSizing == Value) return;
  FHorzSizing = Value;
  Changed(vcLayout);
}

// --- TvlGridColumnStyles ----------------------------------------------------------------------------

TvlGridColumn* TvlGridColumnStyles::Column() const { return static_cast<TvlGridColumn*>(Item()); }

// May be nil when the column has no view. GetDefaultViewParams and GetHeaderParams check for that.
TvlGridTableView* TvlGridColumnStyles::TableView() const { return Column()->GridView(); }

void TvlGridColumnStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlGridColumnStyles*>(Source)) {
    // Copies each column style slot by index from csFooter to csHeader, so the loop assumes those
    // indexes are contiguous. The event setters after it fire Column()->Changed(vcProperty) only
    // for a handler that differs.
    for (Integer I = csFooter; I <= csHeader; ++I) SetIndexedStyle(I, S->GetIndexedStyle(I));
    SetOnGetFooterStyle(S->OnGetFooterStyle());
    SetOnGetFooterStyleEx(S->OnGetFooterStyleEx());
    SetOnGetFooterSummaryStyle(S->OnGetFooterSummaryStyle());
    SetOnGetGroupSummaryStyle(S->OnGetGroupSummaryStyle());
    SetOnGetHeaderStyle(S->OnGetHeaderStyle());
  }
}

// These setters report the change on the owning column, not on the styles object.
#define CL_COLUMN_STYLE_EVENT_SETTER(Type, Name)              \
  void TvlGridColumnStyles::Set##Name(const Type& Value) {    \
    if (F##Name == Value) return;                             \
    F##Name = Value;                                          \
    Column()->Changed(vcProperty);                            \
  }
CL_COLUMN_STYLE_EVENT_SETTER(TvlGridGetCellStyleEvent, OnGetFooterStyle)
CL_COLUMN_STYLE_EVENT_SETTER(TvlGridGetFooterStyleExEvent, OnGetFooterStyleEx)
CL_COLUMN_STYLE_EVENT_SETTER(TvlGridGetFooterSummaryStyleEvent, OnGetFooterSummaryStyle)
CL_COLUMN_STYLE_EVENT_SETTER(TvlGridGetGroupSummaryStyleEvent, OnGetGroupSummaryStyle)
CL_COLUMN_STYLE_EVENT_SETTER(TvlGridGetHeaderStyleEvent, OnGetHeaderStyle)
#undef CL_COLUMN_STYLE_EVENT_SETTER

void TvlGridColumnStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  // Column defaults come from the view's styles, so without a view, or for an index outside the
  // column's own range, the inherited defaults are used.
  TvlGridTableView* View = TableView();
  if (AIndex < csFooter || AIndex > csHeader || !View) {
    inherited::GetDefaultViewParams(AIndex, AData, AParams);
    return;
  }
  TvlGridTableViewStyles* ViewStyles = View->Styles();
  switch (AIndex) {
    // AData is the TvlGridRowFooterCellPos built by GetFooterParams. With nil, the plain footer of
    // this column is asked for: no row, level -1, no summary item.
    case csFooter: {
      const auto* Pos = static_cast<const TvlGridRowFooterCellPos*>(AData);
      if (Pos)
        ViewStyles->GetFooterParams(Pos->Row, Pos->Column, Pos->FooterGroupLevel, Pos->SummaryItem, AParams);
      else
        ViewStyles->GetFooterParams(nullptr, Column(), -1, nullptr, AParams);
      break;
    }
    // AData is the TvlGridGroupSummaryInfo built by GetGroupSummaryParams. Nil gives neither a row
    // nor a summary item.
    case csGroupSummary: {
      const auto* Info = static_cast<const TvlGridGroupSummaryInfo*>(AData);
      ViewStyles->GetGroupSummaryParams(Info ? Info->Row : nullptr, Info ? Info->SummaryItem : nullptr, AParams);
      break;
    }
    // Every remaining index in the range is treated as the header.
    default:
      ViewStyles->GetHeaderParams(Column(), AParams);
      break;
  }
}

// The handlers run in this order on one Style variable, so each sees what the earlier one left and
// the last one to set it wins. The summary handler runs only when a summary item is given.
void TvlGridColumnStyles::GetFooterParams(TvlCustomGridRow* ARow, Integer AFooterGroupLevel,
                                          TvlDataSummaryItem* ASummaryItem, TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  TvlGridTableView* View = TableView();
  TvlGridColumn* C = Column();
  if (Assigned(FOnGetFooterStyle)) FOnGetFooterStyle(View, ARow, C, Style);
  if (Assigned(FOnGetFooterStyleEx)) FOnGetFooterStyleEx(View, ARow, C, AFooterGroupLevel, Style);
  if (ASummaryItem && Assigned(FOnGetFooterSummaryStyle))
    FOnGetFooterSummaryStyle(View, ARow, C, AFooterGroupLevel, ASummaryItem, Style);
  // Packs the arguments so that GetDefaultViewParams receives them through AData. The fields are
  // read back there as Row, Column, FooterGroupLevel and SummaryItem.
  TvlGridRowFooterCellPos Pos{C, AFooterGroupLevel, ARow, ASummaryItem};
  GetViewParams(csFooter, &Pos, Style, AParams);
}

void TvlGridColumnStyles::GetGroupSummaryParams(TvlGridGroupRow* ARow, TvlDataSummaryItem* ASummaryItem,
                                                TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  // Without a group row the handler is skipped and only the default styles apply.
  if (ARow && Assigned(FOnGetGroupSummaryStyle))
    FOnGetGroupSummaryStyle(TableView(), ARow, Column(), ASummaryItem, Style);
  TvlGridGroupSummaryInfo Info{ARow, ASummaryItem};
  GetViewParams(csGroupSummary, &Info, Style, AParams);
}

void TvlGridColumnStyles::GetHeaderParams(TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  if (Assigned(FOnGetHeaderStyle)) FOnGetHeaderStyle(TableView(), Column(), Style);
  GetViewParams(csHeader, nullptr, Style, AParams);
  // Once the style has been resolved, the view's styles may still adjust the text colour. This
  // step is skipped when the column has no view.
  if (TvlGridTableView* V = TableView()) V->Styles()->UseLookHeaderTextColor(AParams);
}

// --- TvlGridColumnSummary ---------------------------------------------------------------------------

TvlDataSummaryItems* TvlGridColumnSummary::SummaryItems(Boolean AFooter) const {
  // Chooses the footer collection or the default group collection of the data controller. Every
  // summary accessor goes through here and treats nil as having nothing to read or write.
  TvlCustomDataController* DC = Item()->DataController();
  if (!DC) return nullptr;
  return AFooter ? static_cast<TvlDataSummaryItems*>(DC->Summary()->FooterSummaryItems())
                 : static_cast<TvlDataSummaryItems*>(DC->Summary()->DefaultGroupSummaryItems());
}

// The setters write into the data controller's summary items, so assigning to a column without a
// data controller leaves nothing behind.
void TvlGridColumnSummary::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridColumnSummary*>(Source)) {
    SetFooterKind(S->FooterKind());
    SetFooterFormat(S->FooterFormat());
    SetGroupFooterKind(S->GroupFooterKind());
    SetGroupFooterFormat(S->GroupFooterFormat());
    SetGroupKind(S->GroupKind());
    SetGroupFormat(S->GroupFormat());
    SetSortByGroupFooterSummary(S->SortByGroupFooterSummary());
    SetSortByGroupSummary(S->SortByGroupSummary());
  }
  inherited::Assign(Source);
}

// Each pair reads the collection's data item of the column at its position;
// without a data controller the reading is the empty one and writing does nothing.
#define CL_COLUMN_SUMMARY_PAIR(Name, Footer, Position)                                    \
  TvlSummaryKind TvlGridColumnSummary::Name##Kind() {                                     \
    TvlDataSummaryItems* S = SummaryItems(Footer);                                        \
    return S ? S->DataItemKind(Item()->Index(), Position) : skNone;                       \
  }                                                                                       \
  void TvlGridColumnSummary::Set##Name##Kind(TvlSummaryKind Value) {                      \
    if (TvlDataSummaryItems* S = SummaryItems(Footer))                                    \
      S->SetDataItemKind(Item()->Index(), Position, Value);                               \
  }                                                                                       \
  String TvlGridColumnSummary::Name##Format() {                                           \
    TvlDataSummaryItems* S = SummaryItems(Footer);                                        \
    return S ? S->DataItemFormat(Item()->Index(), Position) : String();                   \
  }                                                                                       \
  void TvlGridColumnSummary::Set##Name##Format(const String& Value) {                     \
    if (TvlDataSummaryItems* S = SummaryItems(Footer))                                    \
      S->SetDataItemFormat(Item()->Index(), Position, Value);                             \
  }
// Footer uses the footer collection at spFooter; GroupFooter uses the default group collection at
// spFooter; Group uses that collection at spGroup. For example, GroupFooterKind of the column at
// index 2 reads DataItemKind(2, spFooter) from the group collection.
CL_COLUMN_SUMMARY_PAIR(Footer, true, spFooter)
CL_COLUMN_SUMMARY_PAIR(GroupFooter, false, spFooter)
CL_COLUMN_SUMMARY_PAIR(Group, false, spGroup)
#undef CL_COLUMN_SUMMARY_PAIR

Boolean TvlGridColumnSummary::SortByGroupFooterSummary() {
  // False without a data controller.
  TvlDataSummaryItems* S = SummaryItems(false);
  return S && S->DataItemSorted(Item()->Index(), spFooter);
}

void TvlGridColumnSummary::SetSortByGroupFooterSummary(Boolean Value) {
  if (TvlDataSummaryItems* S = SummaryItems(false)) S->SetDataItemSorted(Item()->Index(), spFooter, Value);
}

Boolean TvlGridColumnSummary::SortByGroupSummary() {
  TvlDataSummaryItems* S = SummaryItems(false);
  return S && S->DataItemSorted(Item()->Index(), spGroup);
}

void TvlGridColumnSummary::SetSortByGroupSummary(Boolean Value) {
  if (TvlDataSummaryItems* S = SummaryItems(false)) S->SetDataItemSorted(Item()->Index(), spGroup, Value);
}

// --- TvlGridColumn: sub-objects ---------------------------------------------------------------------

void TvlGridColumn::CreateSubObjects() {
  // The inherited sub-objects are created first. The glyph's OnChange is hooked so that a change
  // to the bitmap calls Changed(vcLayout). The summary's class comes from GetSummaryClass.
  inherited::CreateSubObjects();
  FHeaderGlyphAlignmentHorz = taLeftJustify;
  FHeaderGlyphAlignmentVert = vaCenter;
  FHeaderGlyph = New<TBitmap>();
  FHeaderGlyph->SetOnChange(TNotifyEvent(this, &TvlGridColumn::HeaderGlyphChanged));
  FSummary = static_cast<TvlGridColumnSummary*>(CreateFrom(GetSummaryClass(), &TvlCustomGridTableItemCustomOptions::Create,
                        static_cast<TvlCustomGridTableItem*>(this)));
}

void TvlGridColumn::DestroySubObjects() {
  // Frees in reverse order of creation and before the inherited teardown. FreeAndNil leaves both
  // pointers nil.
  FreeAndNil(FSummary);
  FreeAndNil(FHeaderGlyph);
  inherited::DestroySubObjects();
}

void TvlGridColumn::Destroy() {
  // Deselects first so that the controller's selected-column list drops this column. The preview
  // is then told so that it stops pointing at it.
  SetSelected(false);
  if (TvlGridTableView* V = GridView()) {
    V->Preview()->ColumnDestroyed(this);
    // A column freed while its header is pressed is forgotten as pressed.
    if (TvlGridTableController* C = V->Controller(); C && C->PressedColumn() == this) C->SetPressedColumn(nullptr);
  }
  inherited::Destroy();
}

TClassOf<TvlCustomGridTableItemOptions> TvlGridColumn::GetOptionsClass() { return ClassOf<TvlGridColumnOptions>(); }

TClassOf<TvlCustomGridTableItemStyles> TvlGridColumn::GetStylesClass() { return ClassOf<TvlGridColumnStyles>(); }

TvlGridColumnSummaryClass TvlGridColumn::GetSummaryClass() { return ClassOf<TvlGridColumnSummary>(); }

TvlGridTableView* TvlGridColumn::GridView() const {
  return static_cast<TvlGridTableView*>(inherited::GridView());
}

void TvlGridColumn::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridColumn*>(Source)) {
    // The alignment fields and their assigned flags are copied raw. Going through the setters
    // would always set the flag, whereas this way an unassigned source keeps the target following
    // its own DefaultAlignment.
    FIsFooterAlignmentHorzAssigned = S->FIsFooterAlignmentHorzAssigned;
    FFooterAlignmentHorz = S->FFooterAlignmentHorz;
    FIsGroupSummaryAlignmentAssigned = S->FIsGroupSummaryAlignmentAssigned;
    FGroupSummaryAlignment = S->FGroupSummaryAlignment;
    SetHeaderGlyph(S->HeaderGlyph());
    SetHeaderGlyphAlignmentHorz(S->HeaderGlyphAlignmentHorz());
    SetHeaderGlyphAlignmentVert(S->HeaderGlyphAlignmentVert());
    SetSummary(S->Summary());
    FOnCompareRowValuesForCellMerging = S->FOnCompareRowValuesForCellMerging;
    FOnCompareValuesForCellMerging = S->FOnCompareValuesForCellMerging;
    FOnCustomDrawFooterCell = S->FOnCustomDrawFooterCell;
    FOnCustomDrawGroupSummaryCell = S->FOnCustomDrawGroupSummaryCell;
    FOnCustomDrawHeader = S->FOnCustomDrawHeader;
    FOnHeaderClick = S->FOnHeaderClick;
  }
  inherited::Assign(Source);
}

// Copies the contents into the column's own summary object; the pointer is never replaced.
void TvlGridColumn::SetSummary(TvlGridColumnSummary* Value) { FSummary->Assign(Value); }

// --- Alignments and glyph ---------------------------------------------------------------------------

TAlignment TvlGridColumn::DefaultAlignment() {
  // Taken from the data binding's default values provider, or taLeftJustify when there is no
  // binding or no provider.
  TvlGridItemDataBinding* B = DataBinding();
  IvlEditDefaultValuesProvider* P = B ? B->GetDefaultValuesProvider() : nullptr;
  return P ? P->DefaultAlignment() : taLeftJustify;
}

// While unassigned, the value tracks DefaultAlignment, so it changes when the binding's default
// changes.
TAlignment TvlGridColumn::FooterAlignmentHorz() {
  return FIsFooterAlignmentHorzAssigned ? FFooterAlignmentHorz : DefaultAlignment();
}

void TvlGridColumn::SetFooterAlignmentHorz(TAlignment Value) {
  // Outside loading, an equal value is ignored. While loading, the value is always recorded as
  // assigned. For example, with a default of taRightJustify, loading taRightJustify still sets the
  // flag.
  if (Value == FooterAlignmentHorz() && !IsLoading()) return;
  FFooterAlignmentHorz = Value;
  FIsFooterAlignmentHorzAssigned = true;
  Changed(vcLayout);
}

Boolean TvlGridColumn::IsFooterAlignmentHorzStored() {
  // An assigned value equal to the current default is not written, so after a reload that
  // alignment is unassigned again.
  return FIsFooterAlignmentHorzAssigned && FFooterAlignmentHorz != DefaultAlignment();
}

TAlignment TvlGridColumn::GroupSummaryAlignment() {
  return FIsGroupSummaryAlignmentAssigned ? FGroupSummaryAlignment : DefaultAlignment();
}

void TvlGridColumn::SetGroupSummaryAlignment(TAlignment Value) {
  // The same loading rule as the footer alignment, applied to the group summary alignment.
  if (Value == GroupSummaryAlignment() && !IsLoading()) return;
  FGroupSummaryAlignment = Value;
  FIsGroupSummaryAlignmentAssigned = true;
  Changed(vcLayout);
}

Boolean TvlGridColumn::IsGroupSummaryAlignmentStored() {
  return FIsGroupSummaryAlignmentAssigned && FGroupSummaryAlignment != DefaultAlignment();
}

// Copies the bitmap's contents into the owned glyph instead of taking ownership of Value.
void TvlGridColumn::SetHeaderGlyph(TBitmap* Value) { FHeaderGlyph->Assign(Value); }

void TvlGridColumn::HeaderGlyphChanged(TObject*) { Changed(vcLayout); }

void TvlGridColumn::SetHeaderGlyphAlignmentHorz(TAlignment Value) {
  if (FHeaderGlyphAlignmentHorz == Value) return;
  FHeaderGlyphAlignmentHorz = Value;
  Changed(vcLayout);
}

void TvlGridColumn::SetHeaderGlyphAlignmentVert(TvlAlignmentVert Value) {
  if (FHeaderGlyphAlignmentVert == Value) return;
  FHeaderGlyphAlignmentVert = Value;
  Changed(vcLayout);
}

// --- Preview and visibility -------------------------------------------------------------------------

Boolean TvlGridColumn::IsPreview() {
  TvlGridTableView* V = GridView();
  // A column is the preview column exactly when the view's preview points at it; without a view it
  // never is.
  return V && V->Preview()->Column() == this;
}

void TvlGridColumn::SetIsPreview(Boolean Value) {
  // The early return means that passing false clears the preview only when this column is the
  // preview column. Without a view, nothing happens.
  if (Value == IsPreview()) return;
  TvlGridTableView* V = GridView();
  if (!V) return;
  V->Preview()->SetColumn(Value ? this : nullptr);
}

// The preview column counts as hidden even when Visible is true, and ActuallyVisible follows this.
Boolean TvlGridColumn::GetVisible() { return !IsPreview() && Visible(); }

Boolean TvlGridColumn::GetActuallyVisible() { return GetVisible(); }

Boolean TvlGridColumn::GetVisibleForCustomization() {
  return !IsPreview() && inherited::GetVisibleForCustomization();
}

// The preview column's visibility is not stored, because its own Visible flag is overridden by
// being the preview.
Boolean TvlGridColumn::IsVisibleStored() { return !IsPreview() && inherited::IsVisibleStored(); }

Boolean TvlGridColumn::IsVisibleForCustomizationStored() {
  return !IsPreview() && inherited::IsVisibleForCustomizationStored();
}

// --- Selection, focus, grouping ---------------------------------------------------------------------

void TvlGridColumn::SetSelected(Boolean Value) {
  // The flag changes even without a view. The controller's selected-column list is updated only
  // while the view exists and is not being destroyed.
  if (FSelected == Value) return;
  FSelected = Value;
  TvlGridTableView* V = GridView();
  if (!V || V->IsDestroying()) return;
  if (Value)
    V->Controller()->AddSelectedColumn(this);
  else
    V->Controller()->RemoveSelectedColumn(this);
}

void TvlGridColumn::FocusWithSelection() {
  TvlGridTableView* V = GridView();
  // Only when the column is not yet focused: it clears the cell selection, selects this column and
  // anchors the selection here in a single update. Finally ensures EndUpdate runs even if a step
  // throws. The inherited focus runs in every case.
  if (V && !Focused()) {
    V->BeginUpdate();
    Finally End([&] { V->EndUpdate(); });
    V->Controller()->ClearCellSelection();
    SetSelected(true);
    V->Controller()->SetCellSelectionAnchor(this);
  }
  inherited::FocusWithSelection();
}

Boolean TvlGridColumn::HideOnGrouping() {
  TvlGridTableView* V = GridView();
  return V && V->OptionsCustomize()->ColumnHidingOnGrouping();
}

Boolean TvlGridColumn::GroupBy(Integer AGroupIndex, Boolean ACanShow) {
  // Returns false only when grouping is not allowed. It still returns true when the change
  // destroyed the column.
  if (!CanGroup()) return false;
  TDispatchHold Hold(this);  // the data controller's handlers may free the column
  SetGroupIndex(AGroupIndex);
  if (IsDestroying()) return true;
  // Ungrouping (-1) shows the column again only when the caller allows it, the column can show and
  // it was visible before grouping. Grouping hides it when the view's option asks for that and the
  // column can hide.
  if (AGroupIndex == -1) {
    if (ACanShow && CanShowOnUngrouping() && WasVisibleBeforeGrouping()) SetVisible(true);
  } else if (HideOnGrouping() && CanHide()) {
    SetVisible(false);
  }
  return true;
}

// --- Cell merging -----------------------------------------------------------------------------------

Boolean TvlGridColumn::CanCellMerging() {
  TvlGridTableView* V = GridView();
  // Both the column option and the view must allow merging; without a view there is none.
  return Options()->CellMerging() && V && V->CanCellMerging();
}

Boolean TvlGridColumn::CanShowGroupFooters() { return Options()->GroupFooters(); }

Boolean TvlGridColumn::DoCompareValuesForCellMerging(TvlGridDataRow* ARow1, TvlCustomEditProperties* AProperties1,
                                                     const Variant& AValue1, TvlGridDataRow* ARow2,
                                                     TvlCustomEditProperties* AProperties2,
                                                     const Variant& AValue2) {
  // By default cells merge only when both share one non-nil properties object that says their
  // display values are equal. Different properties objects never merge unless a handler sets
  // Result.
  Boolean Result = AProperties1 == AProperties2 && AProperties1 &&
                   AProperties1->CompareDisplayValues(AValue1, AValue2);
  TDispatchHold Hold(this);  // a handler may free the column
  if (Assigned(FOnCompareValuesForCellMerging))
    FOnCompareValuesForCellMerging(this, AProperties1, AValue1, AProperties2, AValue2, Result);
  // The row-level handler sees the value handler's Result. It is skipped when the first handler
  // freed the column or the view.
  if (IsDestroying() || IsViewDestroying()) return Result;
  if (Assigned(FOnCompareRowValuesForCellMerging))
    FOnCompareRowValuesForCellMerging(this, ARow1, AProperties1, AValue1, ARow2, AProperties2, AValue2, Result);
  return Result;
}

// --- Positions --------------------------------------------------------------------------------------

void TvlGridColumn::AssignColumnWidths() {
  TvlGridTableView* V = GridView();
  // Widths are recomputed only under ColumnAutoWidth.
  if (V && V->OptionsView()->ColumnAutoWidth()) V->ViewInfo()->AssignColumnWidths();
}

// --- Custom drawing and clicks ----------------------------------------------------------------------

void TvlGridColumn::DoCustomDrawFooterCell(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                                           Boolean& ADone) {
  if (Assigned(FOnCustomDrawFooterCell)) FOnCustomDrawFooterCell(GridView(), ACanvas, AViewInfo, ADone);
}

void TvlGridColumn::DoCustomDrawGroupSummaryCell(TvlCanvas* ACanvas, TvlGridGroupRow* ARow,
                                                 TvlDataSummaryItem* ASummaryItem,
                                                 TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone) {
  // This event gets the column as both the sender and the column argument, whereas the header and
  // footer draw events get the view as sender.
  if (Assigned(FOnCustomDrawGroupSummaryCell))
    FOnCustomDrawGroupSummaryCell(this, ACanvas, ARow, this, ASummaryItem, AViewInfo, ADone);
}

void TvlGridColumn::DoCustomDrawHeader(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                                       Boolean& ADone) {
  if (Assigned(FOnCustomDrawHeader)) FOnCustomDrawHeader(GridView(), ACanvas, AViewInfo, ADone);
}

Boolean TvlGridColumn::IsViewDestroying() {
  TvlGridTableView* V = GridView();
  // A missing view also counts as destroying, so callers need not check for nil separately. The
  // grid control being destroyed counts as well.
  return !V || V->IsDestroying() || (V->Control() && V->Control()->IsDestroying());
}

void TvlGridColumn::DoHeaderClick() {
  TDispatchHold Hold(this);  // OnHeaderClick may free the column
  if (Assigned(FOnHeaderClick)) FOnHeaderClick(this);
  // A handler that frees the grid leaves the column alive (a form owns it),
  // but the view goes with the grid: its handler must not run.
  if (IsDestroying() || IsViewDestroying()) return;
  GridView()->DoColumnHeaderClick(this);
}

#define CL_COLUMN_EVENT_SETTER(Type, Name)               \
  void TvlGridColumn::Set##Name(const Type& Value) {     \
    if (F##Name == Value) return;                        \
    F##Name = Value;                                     \
    Changed(vcProperty);                                 \
  }
CL_COLUMN_EVENT_SETTER(TvlGridColumnCompareRowValuesEvent, OnCompareRowValuesForCellMerging)
CL_COLUMN_EVENT_SETTER(TvlGridColumnCompareValuesEvent, OnCompareValuesForCellMerging)
CL_COLUMN_EVENT_SETTER(TvlGridColumnCustomDrawHeaderEvent, OnCustomDrawFooterCell)
CL_COLUMN_EVENT_SETTER(TvlGridGroupSummaryCellCustomDrawEvent, OnCustomDrawGroupSummaryCell)
CL_COLUMN_EVENT_SETTER(TvlGridColumnCustomDrawHeaderEvent, OnCustomDrawHeader)
CL_COLUMN_EVENT_SETTER(TNotifyEvent, OnHeaderClick)
#undef CL_COLUMN_EVENT_SETTER

// --- What the column changes of the item ------------------------------------------------------------

void TvlGridColumn::BestFitApplied(Boolean AFireEvents) {
  inherited::BestFitApplied(AFireEvents);
  // The view hears of the size change only when events were asked for and the column and view are
  // still alive.
  if (!AFireEvents || IsDestroying() || IsViewDestroying()) return;
  GridView()->DoColumnSizeChanged(this);
}

Integer TvlGridColumn::GetBestFitWidth() {
  // The inherited content width plus the column's borders, then raised to the header, footer and
  // group footer needs while visible. For example, content 60 plus borders 2 gives 62; a header
  // that needs 80 makes it 80.
  Integer Result = inherited::GetBestFitWidth();
  TvlGridTableView* V = GridView();
  if (!V || IsDestroying()) return Result;
  Result += V->ViewInfo()->GetColumnBordersWidth(this);
  if (ActuallyVisible() && V->Visible()) {
    if (V->OptionsView()->Header()) Result = std::max(Result, V->ViewInfo()->GetHeaderBestFitWidth(this));
    if (V->OptionsView()->Footer()) Result = std::max(Result, V->ViewInfo()->GetFooterBestFitWidth(this));
    Result = std::max(Result, V->ViewInfo()->GetGroupFootersBestFitWidth(this));
  }
  return Result;
}

Boolean TvlGridColumn::CanInitEditing() {
  TvlGridTableView* V = GridView();
  // On the filter row, editing depends on focusability there and on a focused cell view info
  // existing. Elsewhere the base rule applies, and a column that can merge cells never edits.
  if (V && V->Controller()->IsFilterRowFocused())
    return CanFocus(V->Controller()->FocusedRecord()) && GetFocusedCellViewInfo();
  return inherited::CanInitEditing() && !CanCellMerging();
}

Boolean TvlGridColumn::CanFocus(TvlCustomGridRecord* ARecord) {
  auto* Row = dynamic_cast<TvlCustomGridRow*>(ARecord);
  // A filter row cell is focusable only when the column is visible, its properties support
  // filtering and its Filtering option is on.
  if (Row && Row->IsFilterRow())
  {
    TvlCustomEditProperties* P = GetProperties();
    return ActuallyVisible() && P && P->GetSupportedOperations().Contains(esoFiltering) && Options()->Filtering();
  }
  return inherited::CanFocus(ARecord);
}

Boolean TvlGridColumn::CanHorzSize() {
  TvlGridTableView* V = GridView();
  // The column's rule and the view's ColumnHorzSizing must both allow resizing.
  return inherited::CanHorzSize() && V && V->OptionsCustomize()->ColumnHorzSizing();
}

// Turning the HorzSizing option off fixes the width.
Boolean TvlGridColumn::HasFixedWidth() { return !Options()->HorzSizing(); }

Boolean TvlGridColumn::IsWidthFixed() {
  if (inherited::IsWidthFixed()) return true;
  TvlGridTableView* V = GridView();
  if (!V) return false;
  // Apart from the base rule, a width counts as fixed only while the controller is forcing a width
  // under ColumnAutoWidth; the controller then decides for each column.
  if (!V->Controller()->ForcingWidthItem() || !V->OptionsView()->ColumnAutoWidth()) return false;
  return V->Controller()->IsColumnFixedDuringHorzSizing(this);
}

void TvlGridColumn::ForceWidth(Integer AWidth) {
  // AssignColumnWidths runs on both sides of the inherited call and does nothing unless
  // ColumnAutoWidth is on. Changed(vcSize) follows in every case.
  AssignColumnWidths();
  inherited::ForceWidth(AWidth);
  AssignColumnWidths();
  Changed(vcSize);
}

// --- Edit values in the filter row -----------------------------------------------------------------

Boolean TvlGridColumn::CanFilterImmediatelyByLike() {
  TvlGridItemDataBinding* B = DataBinding();
  TvlCustomEditProperties* Properties = GetProperties();
  // Without a binding or edit properties there is no value type to ask about, so the answer is
  // false.
  if (!B || !Properties) return false;
  // Whether the filter helper registered for the properties' class offers LIKE
  // for the value type.
  TvlCustomFilterEditHelperClass Helper = vlFilterEditsController()->FindHelper(Properties->ClassType());
  return Helper && Helper->GetSupportedFilterOperators(Properties, B->ValueTypeClass()).Contains(fcoLike);
}

Variant TvlGridColumn::EditValue() {
  TvlGridTableView* V = GridView();
  // Outside the filter row, the normal cell value is used.
  if (!V || !V->Controller()->IsFilterRowFocused()) return inherited::EditValue();
  Variant Result = V->ViewData()->FilterRow()->GetValue(Index());
  // With immediate apply and LIKE available for a string, one trailing wildcard is removed for
  // display. For example, with a wildcard of %, a stored "abc%" shows as "abc".
  if (V->FilterRow()->ApplyChanges() == fracImmediately && VarIsStr(Result) && CanFilterImmediatelyByLike()) {
    String S = Result.AsString();
    const Char Wildcard = V->TvlCustomGridView::DataController()->Filter()->PercentWildcard();
    if (!S.empty() && S.back() == Wildcard) {
      S.pop_back();
      Result = Variant(S);
    }
  }
  return Result;
}

void TvlGridColumn::SetEditValue(const Variant& Value) {
  TvlGridTableView* V = GridView();
  if (!V || !V->Controller()->IsFilterRowFocused()) {
    inherited::SetEditValue(Value);
    return;
  }
  Variant AValue = Value;
  // The mirror of EditValue: a trailing wildcard is appended unless one is already there. "abc"
  // becomes "abc%", "abc%" stays as it is, and an empty string is left empty.
  if (V->FilterRow()->ApplyChanges() == fracImmediately && VarIsStr(AValue) && CanFilterImmediatelyByLike()) {
    String S = AValue.AsString();
    const Char Wildcard = V->TvlCustomGridView::DataController()->Filter()->PercentWildcard();
    if (!S.empty() && S.back() != Wildcard) AValue = Variant(S + Wildcard);
  }
  TDispatchHold Hold(this);  // the filter's handlers may free the column
  V->ViewData()->FilterRow()->SetValue(Index(), AValue);
  if (IsDestroying() || V->IsDestroying()) return;
  // The filter is added to the MRU list only when it is not being applied immediately.
  if (!V->Controller()->IsApplyingImmediateFiltering()) V->Filtering()->AddFilterToMRUItems();
}

// --- Stored layout ----------------------------------------------------------------------------------

Boolean TvlGridColumn::GetStoredProperties(TStrings* AProperties) {
  // The column's names are added before the inherited ones, and the result is the inherited
  // method's.
  for (const char16_t* Name : kColumnStoredNames) AProperties->Add(Name);
  return inherited::GetStoredProperties(AProperties);
}

Variant TvlGridColumn::GetStoredPropertyValue(const String& AName) {
  if (SameText(AName, u"GroupIndex")) return Variant(GroupIndex());
  if (SameText(AName, u"Width")) return Variant(Width());
  return inherited::GetStoredPropertyValue(AName);
}

void TvlGridColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  Integer V = 0;
  if (SameText(AName, u"GroupIndex")) {
    // A non-integer or a value below -1 is ignored; for example, -5 does not change the grouping.
    if (StoredInteger(AValue, V) && V >= -1) SetGroupIndex(V);
  } else if (SameText(AName, u"Width")) {
    // Any integer in range is passed straight to SetWidth.
    if (StoredInteger(AValue, V)) SetWidth(V);
  } else {
    inherited::SetStoredPropertyValue(AName, AValue);
  }
}

// --- Summary items ----------------------------------------------------------------------------------

namespace {

// The view of a grid data controller (nil for another data controller).
TvlCustomGridTableView* ViewOf(TvlCustomDataController* ADataController) {
  // Only a data controller that implements IvlGridOwnerLink yields a view, and only a table view
  // is returned.
  auto* Link = dynamic_cast<IvlGridOwnerLink*>(ADataController);
  return Link ? dynamic_cast<TvlCustomGridTableView*>(Link->GetGridView()) : nullptr;
}

// The column stored under AName in the view of ADataController; nil when
// none. The view finds its items by ID while it has a storing name; without
// one a column's stored name is its component name, looked for here.
TvlGridColumn* FindColumnByStoredName(TvlCustomDataController* ADataController, const String& AName) {
  TvlCustomGridTableView* View = ViewOf(ADataController);
  if (!View || AName.empty()) return nullptr;
  // Looks up by object name first, then scans the items for a case-insensitive match on the stored
  // name. An item found that is not a column gives nil.
  if (auto* Found = dynamic_cast<TvlGridColumn*>(View->FindItemByObjectName(AName))) return Found;
  for (Integer I = 0; I < View->ItemCount(); ++I)
    if (SameText(View->Items(I)->GetStoredObjectName(), AName)) return dynamic_cast<TvlGridColumn*>(View->Items(I));
  return nullptr;
}

// A nil column is stored as an empty name, which FindColumnByStoredName resolves back to nil.
String ColumnStoredName(TvlGridColumn* AColumn) { return AColumn ? AColumn->GetStoredObjectName() : String(); }

}  // namespace

// Exposes the file-local lookups for use by other units.
TvlGridTableView* vlGridTableViewOf(TvlCustomDataController* ADataController) {
  return dynamic_cast<TvlGridTableView*>(ViewOf(ADataController));
}

TvlGridColumn* vlGridFindColumnByStoredName(TvlCustomDataController* ADataController, const String& AName) {
  return FindColumnByStoredName(ADataController, AName);
}

void TvlGridTableSummaryItem::Create(TCollection* Collection) {
  // Matches the published Default(true) of VisibleForCustomization.
  inherited::Create(Collection);
  FVisibleForCustomization = true;
}

void TvlGridTableSummaryItem::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridTableSummaryItem*>(Source)) {
    SetDisplayText(S->DisplayText());
    SetVisibleForCustomization(S->VisibleForCustomization());
  }
  inherited::Assign(Source);
}

HRESULT TvlGridTableSummaryItem::QueryInterface(const TGUID& IID, void** Obj) {
  // Succeeds only when the object implements the requested interface.
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

// Nil when the link is empty or is not a column.
TvlGridColumn* TvlGridTableSummaryItem::Column() const { return dynamic_cast<TvlGridColumn*>(ItemLink()); }

void TvlGridTableSummaryItem::SetColumn(TvlGridColumn* Value) { SetItemLink(Value); }

TvlGridTableView* TvlGridTableSummaryItem::GridView() {
  // Found through the data controller, so it is nil outside a grid table view, and the setters
  // then skip Changed.
  return dynamic_cast<TvlGridTableView*>(ViewOf(DataController()));
}

void TvlGridTableSummaryItem::SetDisplayText(const String& Value) {
  if (FDisplayText == Value) return;
  FDisplayText = Value;
  if (TvlGridTableView* V = GridView()) V->Changed(vcProperty);
}

void TvlGridTableSummaryItem::SetVisibleForCustomization(Boolean Value) {
  if (FVisibleForCustomization == Value) return;
  FVisibleForCustomization = Value;
  if (TvlGridTableView* V = GridView()) V->Changed(vcProperty);
}

Boolean TvlGridTableSummaryItem::GetStoredProperties(TStrings* AProperties) {
  // Only Column is stored for a summary item, and the base properties are not added.
  AProperties->Add(u"Column");
  return true;
}

Variant TvlGridTableSummaryItem::GetStoredPropertyValue(const String& AName) {
  if (SameText(AName, u"Column")) return Variant(ColumnStoredName(Column()));
  // Any other name reads as an empty Variant.
  return Variant();
}

void TvlGridTableSummaryItem::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  // Non-string values are ignored. A name with no matching column sets the link to nil, clearing
  // any column set before.
  if (SameText(AName, u"Column") && VarIsStr(AValue))
    SetColumn(FindColumnByStoredName(DataController(), AValue.AsString()));
}

HRESULT TvlGridTableSummaryGroupItemLink::QueryInterface(const TGUID& IID, void** Obj) {
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

TvlGridColumn* TvlGridTableSummaryGroupItemLink::Column() const { return dynamic_cast<TvlGridColumn*>(ItemLink()); }

void TvlGridTableSummaryGroupItemLink::SetColumn(TvlGridColumn* Value) { SetItemLink(Value); }

Boolean TvlGridTableSummaryGroupItemLink::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add(u"Column");
  return true;
}

Variant TvlGridTableSummaryGroupItemLink::GetStoredPropertyValue(const String& AName) {
  if (SameText(AName, u"Column")) return Variant(ColumnStoredName(Column()));
  return Variant();
}

void TvlGridTableSummaryGroupItemLink::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  // Resolved through OwningDataController; an unknown name clears the link in the same way.
  if (SameText(AName, u"Column") && VarIsStr(AValue))
    SetColumn(FindColumnByStoredName(OwningDataController(), AValue.AsString()));
}
