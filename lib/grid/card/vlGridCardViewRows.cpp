/*
 * Implements the card view's rows and their three helper objects. A row owns a position object,
 * made from GetPositionClass in CreateSubObjects and freed in DestroySubObjects. Once the row has
 * a view, the position's layer getters and setters defer to the view's row layout controller;
 * before that they keep plain fields. Options and styles come from the base item through the
 * classes this row names. SetKind and SetExpanded go through the view: they bracket the change
 * with BeginUpdate/EndUpdate and the view's item visibility notifications, and the view's
 * RebuildCategoryLinks fills each row's category row and items.
 */
#include "lib/grid/card/vlGridCardViewRows.h"

#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewRowLayout.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

// Only Expanding and ShowData are set in Create and copied in Assign here; ShowCaption and Moving
// are read and written through the base options.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewRowOptions, P) {
  using O = TvlGridCardViewRowOptions;
  P.Property(u"Expanding", &O::Expanding, &O::SetExpanding).Default(true);
  P.Property(u"Moving", &O::Moving, &O::SetMoving).Default(true);
  P.Property(u"ShowCaption", &O::ShowCaption, &O::SetShowCaption).Default(true);
  P.Property(u"ShowData", &O::ShowData, &O::SetShowData).Default(true);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewRowPosition, P) {
  using O = TvlGridCardViewRowPosition;
  P.Property(u"BeginsLayer", &O::BeginsLayer, &O::SetBeginsLayer);
  // LayerIndex and IndexInLayer are not stored: every read asks the view's layout controller, so
  // BeginsLayer, LineCount and Width are what carry the layout into storage.
  P.Property(u"IndexInLayer", &O::IndexInLayer, &O::SetIndexInLayer).Stored(false);
  P.Property(u"LayerIndex", &O::LayerIndex, &O::SetLayerIndex).Stored(false);
  P.Property(u"LineCount", &O::LineCount, &O::SetLineCount).Default(1);
  P.Property(u"Width", &O::Width, &O::SetWidth).Default(0);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewRowStyles, P) {
  using S = TvlGridCardViewRowStyles;
  P.Property(u"Caption", &S::Caption, &S::SetCaption);
  P.Property(u"CaptionRow", &S::CaptionRow, &S::SetCaptionRow);
  P.Property(u"CategoryRow", &S::CategoryRow, &S::SetCategoryRow);
  P.Property(u"OnGetCaptionRowStyle", &S::OnGetCaptionRowStyle, &S::SetOnGetCaptionRowStyle);
  P.Property(u"OnGetCaptionStyle", &S::OnGetCaptionStyle, &S::SetOnGetCaptionStyle);
  P.Property(u"OnGetCategoryRowStyle", &S::OnGetCategoryRowStyle, &S::SetOnGetCategoryRowStyle);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewRow, P) {
  using R = TvlGridCardViewRow;
  P.Property(u"CaptionAlignmentHorz", &R::CaptionAlignmentHorz, &R::SetCaptionAlignmentHorz)
      .Stored(&R::IsCaptionAlignmentHorzStored);
  P.Property(u"CaptionAlignmentVert", &R::CaptionAlignmentVert, &R::SetCaptionAlignmentVert)
      .Stored(&R::IsCaptionAlignmentVertStored);
  // Expanded is saved from StoredExpanded, the raw field, not from Expanded(), so a category whose
  // items are not linked yet still stores the value it was set to.
  P.Property(u"Expanded", &R::StoredExpanded, &R::SetExpanded).Default(false);
  P.Property(u"Kind", &R::Kind, &R::SetKind).Default(rkData);
  P.Property(u"Options", &R::Options, &R::SetOptions);
  P.Property(u"Position", &R::Position, &R::SetPosition);
  P.Property(u"SortIndex", &R::SortIndex, &R::SetSortIndex).Default(-1);
  P.Property(u"SortOrder", &R::SortOrder, &R::SetSortOrder).Stored(&R::IsSortOrderStored);
  P.Property(u"Styles", &R::Styles, &R::SetStyles);
  P.Property(u"VisibleForCustomization", &R::VisibleForCustomization, &R::SetVisibleForCustomization)
      .Stored(&R::IsVisibleForCustomizationStored);
}

namespace {

// Names of the two extra stored properties this row lists in GetStoredProperties and reads back in
// SetStoredPropertyValue.
const char16_t kStoredBeginsLayer[] = u"BeginsLayer";
const char16_t kStoredExpanded[] = u"Expanded";

// A stored Boolean: a Boolean, an integer or the text "True" or "False".
Boolean StoredBoolean(const Variant& AValue, Boolean& AResult) {
  // Any ordinal counts: 0 gives false and every other value true, so 2 or -1 read as True.
  if (VarIsType(AValue, varBoolean) || VarIsOrdinal(AValue)) {
    AResult = AValue.AsInt64() != 0;
    return true;
  }
  if (!VarIsStr(AValue)) return false;
  const String Text = AValue.AsString();
  // The text is matched without regard to case, so "TRUE" and "false" are accepted; any other
  // string, such as "1" or "yes", returns false and leaves AResult as it was.
  if (!SameText(Text, u"True") && !SameText(Text, u"False")) return false;
  AResult = SameText(Text, u"True");
  return true;
}

}  // namespace

// --- Options ----------------------------------------------------------------------------------

void TvlGridCardViewRowOptions::Create(TvlCustomGridTableItem* AItem) {
  // Expanding and ShowData start at true here, matching the published Default(true), so a fresh
  // row stores neither.
  inherited::Create(AItem);
  FExpanding = true;
  FShowData = true;
}

void TvlGridCardViewRowOptions::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  // The base copies the options it owns; only the two fields of this class are copied here, each
  // through its setter so a real change still raises vcSize.
  if (auto* S = dynamic_cast<TvlGridCardViewRowOptions*>(Source)) {
    SetExpanding(S->Expanding());
    SetShowData(S->ShowData());
  }
}

void TvlGridCardViewRowOptions::SetExpanding(Boolean Value) {
  if (FExpanding == Value) return;
  FExpanding = Value;
  // Expanding feeds CanExpand and so whether the row has an expand button, which is why the row is
  // re-measured.
  Changed(vcSize);
}

void TvlGridCardViewRowOptions::SetShowData(Boolean Value) {
  if (FShowData == Value) return;
  // A row shows its caption, its value or both: hiding the data first turns the caption on, so
  // this setter never leaves both off.
  if (!Value) SetShowCaption(true);
  FShowData = Value;
  Changed(vcSize);
}

void TvlGridCardViewRowOptions::BeforeShowCaptionChange() {
  // Runs before ShowCaption changes: if the caption is on now, the change hides it, so the data is
  // turned on first; together with SetShowData this keeps one of the two shown.
  if (ShowCaption()) SetShowData(true);
}

// --- Position ---------------------------------------------------------------------------------

void TvlGridCardViewRowPosition::Create(TvlCustomGridTableItem* AItem) {
  inherited::Create(AItem);
  // LineCount starts at 1, the lowest value SetLineCount allows and the published default.
  FLineCount = 1;
}

TvlGridCardViewRow* TvlGridCardViewRowPosition::Item() const {
  return static_cast<TvlGridCardViewRow*>(inherited::Item());
}

// Null when the position has no item or the item has no view; each layout getter below then falls
// back to -1, false or FBeginsLayer.
TvlGridCardView* TvlGridCardViewRowPosition::GridView() const { return Item() ? Item()->GridView() : nullptr; }

void TvlGridCardViewRowPosition::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlGridCardViewRowPosition*>(Source)) {
    SetBeginsLayer(S->BeginsLayer());
    SetLineCount(S->LineCount());
    SetWidth(S->Width());
  }
}

Boolean TvlGridCardViewRowPosition::BeginsLayer() {
  TvlGridCardView* View = GridView();
  // With a view the layout controller answers and FBeginsLayer is not consulted; the field is only
  // brought up to date by SaveBeginsLayer.
  return View ? View->RowLayoutController()->GetBeginsLayer(Item()) : FBeginsLayer;
}

void TvlGridCardViewRowPosition::SetBeginsLayer(Boolean Value) {
  TvlGridCardView* View = GridView();
  // Without a view, or while the view updates, restores or loads, the value is only kept in
  // FBeginsLayer, where RestoreBeginsLayer can apply it to the controller later.
  if (!View || View->ComponentState().Contains(csUpdating) || View->IsRestoring() || View->ComponentState().Contains(csLoading)) {
    FBeginsLayer = Value;
    return;
  }
  View->RowLayoutController()->SetBeginsLayer(Item(), Value);
}

Integer TvlGridCardViewRowPosition::LayerIndex() {
  TvlGridCardView* View = GridView();
  // -1 means no view. The setters below pass -1 for the coordinate they do not set, so
  // SetLayerIndex(2) sends layer 2 with an index in layer of -1.
  return View ? View->RowLayoutController()->GetPosition(Item()).LayerIndex : -1;
}
void TvlGridCardViewRowPosition::SetLayerIndex(Integer Value) {
  if (TvlGridCardView* View = GridView()) View->RowLayoutController()->SetPosition(Item(), Value, -1);
}
Integer TvlGridCardViewRowPosition::IndexInLayer() {
  TvlGridCardView* View = GridView();
  return View ? View->RowLayoutController()->GetPosition(Item()).IndexInLayer : -1;
}
void TvlGridCardViewRowPosition::SetIndexInLayer(Integer Value) {
  if (TvlGridCardView* View = GridView()) View->RowLayoutController()->SetPosition(Item(), -1, Value);
}
// Column and row coordinates come from GetCoordinates and the visible ones from
// GetVisibleCoordinates; each returns -1 without a view.
Integer TvlGridCardViewRowPosition::ColIndex() {
  TvlGridCardView* View = GridView();
  return View ? View->RowLayoutController()->GetCoordinates(Item()).ColIndex : -1;
}
void TvlGridCardViewRowPosition::SetColIndex(Integer Value) {
  if (TvlGridCardView* View = GridView()) View->RowLayoutController()->SetCoordinates(Item(), Value, -1);
}
Integer TvlGridCardViewRowPosition::RowIndex() {
  TvlGridCardView* View = GridView();
  return View ? View->RowLayoutController()->GetCoordinates(Item()).RowIndex : -1;
}
void TvlGridCardViewRowPosition::SetRowIndex(Integer Value) {
  if (TvlGridCardView* View = GridView()) View->RowLayoutController()->SetCoordinates(Item(), -1, Value);
}
Integer TvlGridCardViewRowPosition::VisibleColIndex() {
  TvlGridCardView* View = GridView();
  return View ? View->RowLayoutController()->GetVisibleCoordinates(Item()).ColIndex : -1;
}
Integer TvlGridCardViewRowPosition::VisibleRowIndex() {
  TvlGridCardView* View = GridView();
  return View ? View->RowLayoutController()->GetVisibleCoordinates(Item()).RowIndex : -1;
}
Integer TvlGridCardViewRowPosition::LayerVisibleIndex() {
  TvlGridCardView* View = GridView();
  return View ? View->RowLayoutController()->GetVisiblePosition(Item()).LayerIndex : -1;
}
Integer TvlGridCardViewRowPosition::VisibleIndexInLayer() {
  TvlGridCardView* View = GridView();
  return View ? View->RowLayoutController()->GetVisiblePosition(Item()).IndexInLayer : -1;
}
Boolean TvlGridCardViewRowPosition::IsWholeLine() {
  TvlGridCardView* View = GridView();
  // False without a view.
  return View && View->RowLayoutController()->IsWholeLine(Item());
}

void TvlGridCardViewRowPosition::SetLineCount(Integer Value) {
  // Values below 1 become 1, so SetLineCount(0) or SetLineCount(-3) stores 1; an unchanged value
  // raises no vcSize.
  if (Value < 1) Value = 1;
  if (FLineCount == Value) return;
  FLineCount = Value;
  Changed(vcSize);
}

void TvlGridCardViewRowPosition::SetWidth(Integer Value) {
  // Negative widths clamp to 0, so SetWidth(-5) acts as SetWidth(0).
  if (Value < 0) Value = 0;
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(vcSize);
}

// Save copies the controller's current break into FBeginsLayer; Restore sends it back through
// SetBeginsLayer, which reaches the controller only when the view is not updating, restoring or
// loading and otherwise just keeps the field.
void TvlGridCardViewRowPosition::SaveBeginsLayer() { FBeginsLayer = BeginsLayer(); }
void TvlGridCardViewRowPosition::RestoreBeginsLayer() { SetBeginsLayer(FBeginsLayer); }

// --- Styles -----------------------------------------------------------------------------------

void TvlGridCardViewRowStyles::Create(TvlCustomGridTableItem* AItem) {
  inherited::Create(AItem);
  SetBitmapInViewParams(true);
}

TvlGridCardViewRow* TvlGridCardViewRowStyles::Item() const {
  return static_cast<TvlGridCardViewRow*>(inherited::Item());
}

// Each generated setter ignores an equal handler; otherwise it stores it and reports vcProperty on
// the row, when there is one.
#define CL_GRID_CARD_ROW_STYLE_EVENT_SETTER(Name)                                     \
  void TvlGridCardViewRowStyles::Set##Name(const TvlGridGetCellStyleEvent& Value) { \
    if (F##Name == Value) return;                                                   \
    F##Name = Value;                                                                \
    if (Item()) Item()->Changed(vcProperty);                                        \
  }
CL_GRID_CARD_ROW_STYLE_EVENT_SETTER(OnGetCaptionRowStyle)
CL_GRID_CARD_ROW_STYLE_EVENT_SETTER(OnGetCategoryRowStyle)
CL_GRID_CARD_ROW_STYLE_EVENT_SETTER(OnGetCaptionStyle)
#undef CL_GRID_CARD_ROW_STYLE_EVENT_SETTER

void TvlGridCardViewRowStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlGridCardViewRowStyles*>(Source)) {
    // Copies the three style slots by index, isCaptionRow through isCaption (1 to 3), then the
    // three handlers through their setters.
    for (Integer I = isCaptionRow; I <= isCaption; ++I) SetIndexedStyle(I, S->GetIndexedStyle(I));
    SetOnGetCaptionRowStyle(S->OnGetCaptionRowStyle());
    SetOnGetCategoryRowStyle(S->OnGetCategoryRowStyle());
    SetOnGetCaptionStyle(S->OnGetCaptionStyle());
  }
}

void TvlGridCardViewRowStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  TvlGridCardView* View = Item() ? Item()->GridView() : nullptr;
  auto* Record = static_cast<TvlCustomGridRecord*>(AData);
  // With a view only the three indexes defined here are served; any other index, or any index
  // without a view, gets the base's defaults. AParams is reset first so the view styles start from
  // empty params.
  if (View && AIndex >= isCaptionRow && AIndex <= isCaption) {
    AParams = TvlViewParams{};
    auto* ViewStyles = View->Styles();
    switch (AIndex) {
      case isCaptionRow: ViewStyles->GetCaptionRowParams(Record, Item(), AParams); return;
      case isCategoryRow: ViewStyles->GetCategoryRowParams(Record, Item(), AParams); return;
      // isCaption is the only index left here, given the range check above.
      default: ViewStyles->GetRowCaptionParams(Record, Item(), AParams); return;
    }
  }
  inherited::GetDefaultViewParams(AIndex, AData, AParams);
}

void TvlGridCardViewRowStyles::GetParams(Integer AIndex, const TvlGridGetCellStyleEvent& AEvent,
                                         TvlCustomGridRecord* ARecord, TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  // The handler runs only with a record and an assigned handler, and may set Style; without them
  // Style stays null. Either way Style goes with the index and record to GetViewParams.
  if (ARecord && Assigned(AEvent)) AEvent(Item() ? Item()->GridView() : nullptr, ARecord, Item(), Style);
  GetViewParams(AIndex, ARecord, Style, AParams);
}

void TvlGridCardViewRowStyles::GetCaptionParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams) {
  GetParams(isCaption, FOnGetCaptionStyle, ARecord, AParams);
}
void TvlGridCardViewRowStyles::GetCaptionRowParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams) {
  GetParams(isCaptionRow, FOnGetCaptionRowStyle, ARecord, AParams);
}
void TvlGridCardViewRowStyles::GetCategoryRowParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams) {
  GetParams(isCategoryRow, FOnGetCategoryRowStyle, ARecord, AParams);
}

// --- The row ----------------------------------------------------------------------------------

void TvlGridCardViewRow::Destroy() {
  // Only the pointers are dropped: the category items are rows of the view and are not freed here.
  FCategoryItems.clear();
  inherited::Destroy();
}

void TvlGridCardViewRow::CreateSubObjects() {
  inherited::CreateSubObjects();
  // The class comes from the virtual GetPositionClass, so a derived row can supply its own
  // position type; it is built through the common options Create with this row as its item.
  FPosition = static_cast<TvlGridCardViewRowPosition*>(
      CreateFrom(GetPositionClass(), &TvlCustomGridTableItemCustomOptions::Create,
                 static_cast<TvlCustomGridTableItem*>(this)));
}

void TvlGridCardViewRow::DestroySubObjects() {
  // The position is freed before the base's own sub-objects.
  FreeAndNil(FPosition);
  inherited::DestroySubObjects();
}

TvlGridCardViewRowPositionClass TvlGridCardViewRow::GetPositionClass() {
  return ClassOf<TvlGridCardViewRowPosition>();
}
TClassOf<TvlCustomGridTableItemOptions> TvlGridCardViewRow::GetOptionsClass() {
  return ClassOf<TvlGridCardViewRowOptions>();
}
TClassOf<TvlCustomGridTableItemStyles> TvlGridCardViewRow::GetStylesClass() {
  return ClassOf<TvlGridCardViewRowStyles>();
}

TvlGridCardView* TvlGridCardViewRow::GridView() const {
  return static_cast<TvlGridCardView*>(TvlCustomGridTableItem::GridView());
}
TvlGridCardViewRowOptions* TvlGridCardViewRow::Options() const {
  return static_cast<TvlGridCardViewRowOptions*>(TvlCustomGridTableItem::Options());
}
// The setters copy Value into the objects the row already owns through Assign; Value itself is not
// stored.
void TvlGridCardViewRow::SetOptions(TvlGridCardViewRowOptions* Value) { Options()->Assign(Value); }
void TvlGridCardViewRow::SetPosition(TvlGridCardViewRowPosition* Value) { FPosition->Assign(Value); }
TvlGridCardViewRowStyles* TvlGridCardViewRow::Styles() const {
  return static_cast<TvlGridCardViewRowStyles*>(TvlCustomGridTableItem::Styles());
}
void TvlGridCardViewRow::SetStyles(TvlGridCardViewRowStyles* Value) { Styles()->Assign(Value); }

void TvlGridCardViewRow::Assign(TPersistent* Source) {
  // Expanded is copied before Kind. SetExpanded keeps the value only while loading, while the view
  // restores, or when the row already has category items, so on a live view a row without items
  // may keep its old FExpanded.
  if (auto* S = dynamic_cast<TvlGridCardViewRow*>(Source)) {
    SetExpanded(S->StoredExpanded());
    SetKind(S->Kind());
    SetPosition(S->Position());
  }
  inherited::Assign(Source);
}

Boolean TvlGridCardViewRow::CanExpand() {
  TvlGridCardView* View = GridView();
  // Needs all four: a category row (Expandable), a view, the view's RowExpanding option and the
  // row's own Expanding option.
  return Expandable() && View && View->OptionsCustomize()->RowExpanding() && Options()->Expanding();
}

// Only category rows can expand, unless a derived row overrides this.
Boolean TvlGridCardViewRow::GetExpandable() { return FKind == rkCategory; }

void TvlGridCardViewRow::GetSubItems(std::vector<TvlGridCardViewRow*>& AList, Boolean AWithCategoryItems) {
  AList.clear();
  AList.push_back(this);
  // The row is always first; its category items follow only when asked for and when it is a
  // category, so a data row always yields a one-item list.
  if (AWithCategoryItems && FKind == rkCategory) AList.insert(AList.end(), FCategoryItems.begin(), FCategoryItems.end());
}

// A category with no rows under it counts as having none, which also makes Expanded() false.
Boolean TvlGridCardViewRow::HasCategoryItems() { return Expandable() && !FCategoryItems.empty(); }

Boolean TvlGridCardViewRow::HasCardExpandButton() {
  TvlGridCardView* View = GridView();
  // Only the first visible caption row gets the card expand button: with visible rows data,
  // caption A, caption B, the loop stops at A, so A returns true and B false.
  if (!View || !View->OptionsCustomize()->CardExpanding() || FKind != rkCaption) return false;
  for (Integer I = 0; I < View->VisibleRowCount(); ++I)
    if (View->VisibleRows(I)->Kind() == rkCaption) return View->VisibleRows(I) == this;
  return false;
}

Boolean TvlGridCardViewRow::HasExpandButton() { return CanExpand(); }

Boolean TvlGridCardViewRow::IsVisibleInCard(TvlGridCard* ACard) {
  // Caption rows show even in a collapsed card, category rows need an expanded card, and data rows
  // further need EmptyRows, an editing card, or a non-null value at this row's index. ACard is
  // dereferenced, so it must not be null.
  if (!ActuallyVisible()) return false;
  if (FKind == rkCaption) return true;
  if (!ACard->Expanded()) return false;
  if (FKind == rkCategory) return true;
  TvlGridCardView* View = GridView();
  if (View->OptionsView()->EmptyRows() || ACard->IsEditing()) return true;
  return !VarIsNull(ACard->GetValue(Index()));
}

Boolean TvlGridCardViewRow::GetActuallyVisible() {
  if (!Visible()) return false;
  // Visible only if every category above is visible and expanded; the check walks up through
  // FCategoryRow.
  return !FCategoryRow || (FCategoryRow->ActuallyVisible() && FCategoryRow->Expanded());
}

Boolean TvlGridCardViewRow::CanFocus(TvlCustomGridRecord* ARecord) {
  // Caption rows are never focusable. A null record, or a record that is not a card, keeps the
  // base's answer; a card also needs the row to be visible in it.
  if (!inherited::CanFocus(ARecord) || FKind == rkCaption) return false;
  if (!ARecord) return true;
  auto* Card = dynamic_cast<TvlGridCard*>(ARecord);
  return !Card || IsVisibleInCard(Card);
}

// A row showing only its caption has no value to edit.
Boolean TvlGridCardViewRow::CanInitEditing() { return inherited::CanInitEditing() && Options()->ShowData(); }

Boolean TvlGridCardViewRow::CanFilter(Boolean AVisually) {
  // Visual filtering needs the value shown; non-visual filtering only needs the base's permission.
  return inherited::CanFilter(AVisually) && (!AVisually || Options()->ShowData());
}

String TvlGridCardViewRow::GetVisibleCaption() {
  String Result = inherited::GetVisibleCaption();
  TvlGridCardView* View = GridView();
  // The separator character is added only when the value is shown too: caption "Name" with ':'
  // becomes "Name:". A zero separator adds nothing.
  if (View && Options()->ShowData() && View->OptionsView()->CaptionSeparator() != 0)
    Result += View->OptionsView()->CaptionSeparator();
  return Result;
}

String TvlGridCardViewRow::GetDefaultAlternateCaption() {
  String Result = inherited::GetDefaultAlternateCaption();
  TvlGridCardView* View = GridView();
  // With the option on and a category above, the category's alternate caption prefixes this one:
  // category "Contact" and row "Phone" give "Contact - Phone".
  if (View && View->OptionsView()->CategoryRowCaptionInRowAlternateCaption() && FCategoryRow)
    Result = FCategoryRow->AlternateCaption() + u" - " + Result;
  return Result;
}

// 64 without a data binding; otherwise the binding's default width.
Integer TvlGridCardViewRow::GetDefaultWidth() { return DataBinding() ? DataBinding()->DefaultWidth(false) : 64; }

Boolean TvlGridCardViewRow::GetStoredProperties(TStrings* AProperties) {
  // BeginsLayer is stored for every row and Expanded only for category rows; the base's names
  // follow, and the base's result is returned.
  AProperties->Add(kStoredBeginsLayer);
  if (Expandable()) AProperties->Add(kStoredExpanded);
  return inherited::GetStoredProperties(AProperties);
}

Variant TvlGridCardViewRow::GetStoredPropertyValue(const String& AName) {
  // Read through the position, so with a view this is the layout controller's current break, not
  // the cached field.
  if (AName == kStoredBeginsLayer) return Variant(FPosition->BeginsLayer());
  if (AName == kStoredExpanded) return Variant(Expanded());
  return inherited::GetStoredPropertyValue(AName);
}

void TvlGridCardViewRow::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  Boolean B = false;
  if (AName == kStoredBeginsLayer) {
    // A value that does not read as a Boolean leaves the row as it is.
    if (StoredBoolean(AValue, B)) FPosition->SetBeginsLayer(B);
  } else if (AName == kStoredExpanded) {
    // Goes through SetExpanded, so the same loading and restoring rules apply as when code sets
    // it.
    if (StoredBoolean(AValue, B)) SetExpanded(B);
  } else {
    inherited::SetStoredPropertyValue(AName, AValue);
  }
}

// A category whose FExpanded is true but whose items are not linked yet reads as false here, while
// StoredExpanded still returns true.
Boolean TvlGridCardViewRow::Expanded() { return HasCategoryItems() && FExpanded; }

void TvlGridCardViewRow::SetExpanded(Boolean Value) {
  if (FExpanded == Value) return;
  TvlGridCardView* View = GridView();
  // A restored layout may put the category's items under it only after this
  // value (by their stored indexes): it is kept then as loading keeps it.
  const Boolean Restoring = View && View->IsRestoring() && !HasCategoryItems();
  // Outside loading and restoring, a row without category items ignores the change, so a data
  // row's FExpanded stays as it is.
  if (!IsLoading() && !Restoring && !HasCategoryItems()) return;
  // Without a view, or while loading or restoring, only the field is set: no events and no layout
  // change.
  if (!View || IsLoading() || Restoring) {
    FExpanded = Value;
    return;
  }
  // OnRowExpanding or OnRowCollapsing may free the view or this row: either refuses the change.
  TWeakRef<TvlGridCardView> Alive(View);
  TWeakRef<TvlGridCardViewRow> Self(this);
  // RowExpandedChanging may refuse, and the weak references catch a handler that freed the view or
  // the row; in each case nothing more runs.
  if (!View->RowExpandedChanging(this, Value) || !Alive || !Self) return;
  {
    // The field change sits between ItemVisibilityChanging and ItemVisibilityChanged inside one
    // update, and the Finally calls EndUpdate even if a step throws.
    View->BeginUpdate();
    Finally End([&] { View->EndUpdate(); });
    View->ItemVisibilityChanging(this);
    FExpanded = Value;
    Changed(vcLayout);
    View->ItemVisibilityChanged(this);
  }
  // RowExpandedChanged fires only after the update block has closed.
  View->RowExpandedChanged(this);
}

void TvlGridCardViewRow::SetKind(TvlGridCardViewRowKind Value) {
  if (FKind == Value) return;
  TvlGridCardView* View = GridView();
  // Without a view only the field changes; no category links are rebuilt.
  if (!View) {
    FKind = Value;
    return;
  }
  TDispatchHold Hold(View);  // OnFocusedItemChanged may free the view, and this row with it
  View->BeginUpdate();
  Finally End([&] { View->EndUpdate(); });
  View->ItemVisibilityChanging(this);
  FKind = Value;
  // Links are rebuilt straight after the kind changes, because a row becoming or ceasing to be a
  // category changes what other rows belong to; CanFocus below already sees the new kind.
  View->RebuildCategoryLinks();
  if (Visible()) {
    // A row that became a caption row can no longer take focus, so focus held by it is cleared.
    // That may destroy the view; the early return then touches nothing more, and the Finally still
    // ends the update.
    if (!CanFocus(nullptr) && View->Controller() && View->Controller()->FocusedItem() == this) {
      View->Controller()->SetFocusedItem(nullptr);
      if (View->IsDestroying()) return;
    }
    // A visible row is re-measured (vcSize); a hidden one only reports a property change.
    Changed(vcSize);
  } else {
    Changed(vcProperty);
  }
  View->ItemVisibilityChanged(this);
}

void TvlGridCardViewRow::SetCategoryRow(TvlGridCardViewRow* Value) {
  // Category rows never join another category, and the current category is a no-op. Membership is
  // set by moving the row's index, not by writing FCategoryRow.
  if (FKind == rkCategory || Value == FCategoryRow) return;
  TvlGridCardView* View = GridView();
  if (!View) return;
  if (!Value) {
    // Null moves the row to the first category row's index, ahead of every category; with no
    // category rows the row stays where it is.
    for (Integer I = 0; I < View->RowCount(); ++I)
      if (View->Rows(I)->Kind() == rkCategory) {
        SetIndex(I);
        return;
      }
    return;
  }
  // Value must be a category row of this same view.
  if (Value->Kind() != rkCategory || Value->GridView() != View) return;
  Integer Target = Value->Index() + Value->CategoryItemCount();
  // Target is the slot after the category's last item; a row at or after the category leaves the
  // list before it is inserted, hence +1. With the category at 2 and items 3 to 5, a row at 8 goes
  // to 2+3+1 = 6 and a row at 0 goes to 5; either way it ends right after the last item.
  if (Index() >= Value->Index()) ++Target;
  SetIndex(Target);
}

void TvlGridCardViewRow::ClearCategoryLinks() {
  FCategoryRow = nullptr;
  FCategoryItems.clear();
}

void TvlGridCardViewRow::MoveTo(Integer AIndex, Boolean AMoveSubItems) {
  TvlGridCardView* View = GridView();
  // Without sub-items, or without a view, this is a plain index change, and a category's items
  // stay where they are.
  if (!AMoveSubItems || !View) {
    SetIndex(AIndex);
    return;
  }
  std::vector<TvlGridCardViewRow*> SubItems;
  GetSubItems(SubItems, true);
  // The row and its items are packed into a temporary layout object over the view's row layout, so
  // MoveRows can move them as one block; the Finally frees it afterwards.
  auto* Block = New<TvlGridCardRowLayoutObject>();
  Finally FreeBlock([&] { Free(Block); });
  Block->SetLayout(View->RowLayout());
  Block->Fill(SubItems);
  View->RowLayoutController()->LayoutObject()->MoveRows(SubItems, Block, AIndex);
}
