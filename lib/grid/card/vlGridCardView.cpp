/*
 * Implements the card view: the published property list, a counted registration of the view kind
 * under "Cards", the card record's expand and collapse, the view's class factories and typed
 * accessors, and the stored CardWidth value. The view owns a row layout controller, created and
 * freed together with the other handlers. Changing the row layout moves every row through that
 * controller's coordinates. Each update, load and layout restore is bracketed by saving and then
 * restoring every row's layer break, so the breaks survive whatever the base does in between. Row
 * index changes rebuild the category links, which hang every non-category row on the nearest
 * category row before it.
 */
#include "lib/grid/card/vlGridCardView.h"

#include "lib/grid/card/vlGridCardViewController.h"
#include "lib/grid/card/vlGridCardViewInfo.h"
#include "lib/grid/card/vlGridCardsViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridRegisteredViews.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

CL_IMPLEMENT_CLASS(TvlGridCard)
CL_IMPLEMENT_CLASS(TvlGridCardViewViewData)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardView, P) {
  using V = TvlGridCardView;
  P.Property(u"BackgroundBitmaps", &V::BackgroundBitmaps, &V::SetBackgroundBitmaps);
  P.Property(u"DateTimeHandling", &V::DateTimeHandling, &V::SetDateTimeHandling);
  P.Property(u"Filtering", &V::Filtering, &V::SetFiltering);
  P.Property(u"LayoutDirection", &V::LayoutDirection, &V::SetLayoutDirection).Default(ldHorizontal);
  P.Property(u"OptionsBehavior", &V::OptionsBehavior, &V::SetOptionsBehavior);
  P.Property(u"OptionsCustomize", &V::OptionsCustomize, &V::SetOptionsCustomize);
  P.Property(u"OptionsData", &V::OptionsData, &V::SetOptionsData);
  P.Property(u"OptionsSelection", &V::OptionsSelection, &V::SetOptionsSelection);
  P.Property(u"OptionsView", &V::OptionsView, &V::SetOptionsView);
  P.Property(u"RowLayout", &V::RowLayout, &V::SetRowLayout).Default(rlHorizontal);
  P.Property(u"Styles", &V::Styles, &V::SetStyles);
  P.Property(u"OnCustomization", &V::OnCustomization, &V::SetOnCustomization);
  P.Property(u"OnRowCollapsed", &V::OnRowCollapsed, &V::SetOnRowCollapsed);
  P.Property(u"OnRowCollapsing", &V::OnRowCollapsing, &V::SetOnRowCollapsing);
  P.Property(u"OnRowExpanded", &V::OnRowExpanded, &V::SetOnRowExpanded);
  P.Property(u"OnRowExpanding", &V::OnRowExpanding, &V::SetOnRowExpanding);
  P.Property(u"OnRowPosChanged", &V::OnRowPosChanged, &V::SetOnRowPosChanged);
}

namespace {

// The name compared by GetStoredPropertyValue and SetStoredPropertyValue, and listed by
// GetStoredProperties.
const char16_t kStoredCardWidth[] = u"CardWidth";

// The view kind registers once however often the start-up step runs.
Integer StartupCount = 0;

// The post-increment means only the call that finds the count at 0 registers; for example, two
// start-ups leave the count at 2 and one registration.
void Startup() {
  if (StartupCount++ > 0) return;
  vlGridRegisteredViews()->Register(ClassOf<TvlGridCardView>(), u"Cards");
  RegisterClasses({ClassOf<TvlGridCardViewRow>(), ClassOf<TvlGridCardViewStyleSheet>()});
}

void Shutdown() {
  // A count already at 0 is left alone, so an extra shutdown cannot go negative; only the call
  // that brings the count from 1 to 0 unregisters.
  if (StartupCount == 0 || --StartupCount > 0) return;
  // The registry is checked for nil before the view kind is unregistered.
  if (TvlGridRegisteredViews* Views = vlGridRegisteredViews()) Views->Unregister(ClassOf<TvlGridCardView>());
}

// A stored integer: an ordinal, or a text of digits, within Integer.
Boolean StoredInteger(const Variant& AValue, Integer& AResult) {
  // Ordinals are taken whole as Int64; strings are validated first; every other variant type is
  // refused.
  Int64 V = 0;
  if (VarIsOrdinal(AValue)) {
    V = AValue.AsInt64();
  } else if (VarIsStr(AValue)) {
    const String Text = Trim(AValue.AsString());
    // Eleven characters are enough for the widest Integer text, "-2147483648"; longer texts are
    // refused outright.
    if (Text.empty() || Text.size() > 11) return false;
    for (size_t I = 0; I < Text.size(); ++I)
      if (!(Text[I] >= u'0' && Text[I] <= u'9') && !(I == 0 && Text[I] == u'-' && Text.size() > 1)) return false;
    // By this point the text holds only digits with an optional leading sign; an 11-digit text
    // such as "99999999999" still parses here and is rejected by the range check below.
    V = StrToInt64Def(Text, 0);
  } else {
    return false;
  }
  // The value must fit Integer; for example, 3000000000 from an ordinal or a string returns false
  // and leaves AResult untouched.
  if (V < MinInt || V > MaxInt) return false;
  AResult = Integer(V);
  return true;
}

}  // namespace

// Runs Startup when the unit initializes and Shutdown when it finalizes.
CL_UNIT_STEPS(vlGridCardView, &Startup, &Shutdown);

// --- The card ---------------------------------------------------------------------------------

void TvlGridCard::Create(TvlCustomGridTableViewData* AViewData, Integer AIndex, const TvlRowInfo& ARecordInfo) {
  inherited::Create(AViewData, AIndex, ARecordInfo);
  // Every card starts expanded after the base creation.
  FExpanded = true;
}

TvlGridCardView* TvlGridCard::GridView() const {
  return static_cast<TvlGridCardView*>(TvlCustomGridRecord::GridView());
}

Boolean TvlGridCard::GetExpandable() { return GridView()->OptionsCustomize()->CardExpanding(); }
// A card that cannot expand always reads as expanded, so switching CardExpanding off shows every
// card whole, and switching it back on brings back each card's stored state.
Boolean TvlGridCard::GetExpanded() { return !Expandable() || FExpanded; }
TClass TvlGridCard::ViewInfoCacheItemClass() { return ClassOf<TvlGridCardViewInfoCacheItem>(); }
TClass TvlGridCard::RecordViewInfoClass() { return ClassOf<TvlGridCardViewInfo>(); }

void TvlGridCard::DoCollapse(Boolean) {
  TvlGridCardView* View = GridView();
  // Only a focused card, in a view that has a controller, gives up the focus before collapsing.
  if (Focused() && View->Controller()) {
    // OnFocusedItemChanged may free the view, and this card with its data.
    TWeakRef<TvlGridCardView> Alive(View);
    {
      // The hold spans only the focus change and ends before the view's survival is checked.
      TDispatchHold Hold(View);
      View->Controller()->SetFocusedItem(nullptr);
    }
    // The view has been freed, so the card and its data may be gone: nothing more may be touched.
    if (!Alive) return;
  }
  FExpanded = false;
  // A collapsed card is shorter, so the layout is recalculated as a size change.
  View->Changed(vcSize);
}

void TvlGridCard::DoExpand(Boolean) {
  FExpanded = true;
  GridView()->Changed(vcSize);
}

void TvlGridCard::GetVisibleRows(std::vector<TvlGridCardViewRow*>& ARows) {
  // The caller's vector is emptied first, so it is replaced rather than appended to.
  ARows.clear();
  TvlGridCardView* View = GridView();
  for (Integer I = 0; I < View->VisibleRowCount(); ++I)
    if (View->VisibleRows(I)->IsVisibleInCard(this)) ARows.push_back(View->VisibleRows(I));
}

TvlCustomGridRecordClass TvlGridCardViewViewData::GetRecordClass(const TvlRowInfo&) { return ClassOf<TvlGridCard>(); }

TvlGridCard* TvlGridCardViewViewData::Cards(Integer AIndex) { return static_cast<TvlGridCard*>(GetRecord(AIndex)); }

// --- Creation ---------------------------------------------------------------------------------

void TvlGridCardView::Initialize() { inherited::Initialize(); }

void TvlGridCardView::CreateHandlers() {
  // Created before the inherited handlers and freed after them in DestroyHandlers, so the
  // controller exists for as long as those handlers do.
  FRowLayoutController = CreateFrom(GetRowLayoutControllerClass(), &TvlGridCardViewRowLayoutController::Create, this);
  inherited::CreateHandlers();
}

void TvlGridCardView::DestroyHandlers() {
  inherited::DestroyHandlers();
  // FreeAndNil leaves nil behind, and ItemIndexChanged and RefreshVisibleItemsList check for nil
  // before they use the controller.
  FreeAndNil(FRowLayoutController);
}

TvlGridCardViewRowLayoutControllerClass TvlGridCardView::GetRowLayoutControllerClass() {
  return ClassOf<TvlGridCardViewRowLayoutController>();
}

void TvlGridCardView::AssignProperties(TvlCustomGridView* ASource) {
  // Only another card view gives its direction, row layout and event handlers; any other source
  // reaches only the inherited copy.
  if (auto* S = dynamic_cast<TvlGridCardView*>(ASource)) {
    // The setters run their side effects, such as the controller notice and the coordinate
    // rebuild.
    SetLayoutDirection(S->LayoutDirection());
    SetRowLayout(S->RowLayout());
    // The events go straight into the fields, so no vcProperty change is reported for them.
    FOnRowCollapsed = S->FOnRowCollapsed;
    FOnRowCollapsing = S->FOnRowCollapsing;
    FOnRowExpanded = S->FOnRowExpanded;
    FOnRowExpanding = S->FOnRowExpanding;
    FOnRowPosChanged = S->FOnRowPosChanged;
  }
  inherited::AssignProperties(ASource);
}

// --- Class-returning operations ---------------------------------------------------------------

TClass TvlGridCardView::GetDataControllerClass() { return ClassOf<TvlGridDataController>(); }
TvlCustomGridControllerClass TvlGridCardView::GetControllerClass() { return ClassOf<TvlGridCardViewController>(); }
TvlCustomGridPainterClass TvlGridCardView::GetPainterClass() { return ClassOf<TvlGridCardViewPainter>(); }
TvlCustomGridViewInfoClass TvlGridCardView::GetViewInfoClass() { return ClassOf<TvlGridCardViewViewInfo>(); }
TvlCustomGridViewDataClass TvlGridCardView::GetViewDataClass() { return ClassOf<TvlGridCardViewViewData>(); }
TvlCustomGridViewInfoCacheClass TvlGridCardView::GetViewInfoCacheClass() {
  return ClassOf<TvlCustomGridTableViewInfoCache>();
}
TvlCustomGridOptionsClass TvlGridCardView::GetBackgroundBitmapsClass() {
  return ClassOf<TvlGridCardViewBackgroundBitmaps>();
}
TvlCustomGridOptionsClass TvlGridCardView::GetOptionsBehaviorClass() {
  return ClassOf<TvlGridCardViewOptionsBehavior>();
}
TvlCustomGridOptionsClass TvlGridCardView::GetOptionsDataClass() { return ClassOf<TvlGridCardViewOptionsData>(); }
TvlCustomGridOptionsClass TvlGridCardView::GetOptionsSelectionClass() {
  return ClassOf<TvlGridCardViewOptionsSelection>();
}
TvlCustomGridOptionsClass TvlGridCardView::GetOptionsViewClass() { return ClassOf<TvlGridCardViewOptionsView>(); }
TvlCustomGridStylesClass TvlGridCardView::GetStylesClass() { return ClassOf<TvlGridCardViewStyles>(); }
TClassOf<TvlCustomGridTableItem> TvlGridCardView::GetItemClass() { return ClassOf<TvlGridCardViewRow>(); }
TvlCustomGridOptionsClass TvlGridCardView::GetDateTimeHandlingClass() {
  return ClassOf<TvlGridCardViewDateTimeHandling>();
}
TvlCustomGridOptionsClass TvlGridCardView::GetFilteringClass() { return ClassOf<TvlGridCardViewFiltering>(); }
TvlCustomGridOptionsClass TvlGridCardView::GetOptionsCustomizeClass() {
  return ClassOf<TvlGridCardViewOptionsCustomize>();
}

// --- Rows and typed accessors -----------------------------------------------------------------

TvlGridCardViewRow* TvlGridCardView::CreateRow() { return static_cast<TvlGridCardViewRow*>(CreateItem()); }
TvlGridCardViewRow* TvlGridCardView::Rows(Integer AIndex) const {
  return static_cast<TvlGridCardViewRow*>(Items(AIndex));
}
void TvlGridCardView::SetRows(Integer AIndex, TvlGridCardViewRow* Value) { Rows(AIndex)->Assign(Value); }
TvlGridCardViewRow* TvlGridCardView::VisibleRows(Integer AIndex) const {
  return static_cast<TvlGridCardViewRow*>(VisibleItems(AIndex));
}
TvlGridCardViewViewData* TvlGridCardView::CardViewData() const {
  return static_cast<TvlGridCardViewViewData*>(TvlCustomGridView::ViewData());
}
void TvlGridCardView::SetDataController(TvlGridDataController* Value) {
  TvlCustomGridTableView::SetDataController(Value);
}

#define CL_GRID_CARD_TYPED(Type, Name, Base)                                          \
  Type* TvlGridCardView::Name() const { return static_cast<Type*>(Base::Name()); } \
  void TvlGridCardView::Set##Name(Type* Value) { Name()->Assign(Value); }
CL_GRID_CARD_TYPED(TvlGridCardViewBackgroundBitmaps, BackgroundBitmaps, TvlCustomGridView)
CL_GRID_CARD_TYPED(TvlGridCardViewDateTimeHandling, DateTimeHandling, TvlCustomGridTableView)
CL_GRID_CARD_TYPED(TvlGridCardViewFiltering, Filtering, TvlCustomGridTableView)
CL_GRID_CARD_TYPED(TvlGridCardViewOptionsBehavior, OptionsBehavior, TvlCustomGridView)
CL_GRID_CARD_TYPED(TvlGridCardViewOptionsCustomize, OptionsCustomize, TvlCustomGridTableView)
CL_GRID_CARD_TYPED(TvlGridCardViewOptionsData, OptionsData, TvlCustomGridView)
CL_GRID_CARD_TYPED(TvlGridCardViewOptionsSelection, OptionsSelection, TvlCustomGridView)
CL_GRID_CARD_TYPED(TvlGridCardViewOptionsView, OptionsView, TvlCustomGridView)
CL_GRID_CARD_TYPED(TvlGridCardViewStyles, Styles, TvlCustomGridView)
#undef CL_GRID_CARD_TYPED

// --- Layout direction and row layout ----------------------------------------------------------

void TvlGridCardView::SetLayoutDirection(TvlGridCardViewLayoutDirection Value) {
  if (FLayoutDirection == Value) return;
  FLayoutDirection = Value;
  // Only a card-view controller is told; the size change follows in every case.
  if (auto* C = dynamic_cast<TvlGridCardViewController*>(Controller())) C->LayoutDirectionChanged();
  Changed(vcSize);
}

void TvlGridCardView::SetRowLayout(TvlGridCardViewRowLayout Value) {
  if (FRowLayout == Value) return;
  TvlGridCardRowCoordinatesArray Coordinates;
  // Coordinates are read under the old layout, one entry per row, in the same order as RowList
  // below, so Coordinates[I] belongs to RowList[I].
  for (Integer I = 0; I < RowCount(); ++I) Coordinates.push_back(FRowLayoutController->GetCoordinates(Rows(I)));
  std::vector<TvlGridCardViewRow*> RowList;
  for (Integer I = 0; I < RowCount(); ++I) RowList.push_back(Rows(I));
  BeginUpdate();
  // EndUpdate runs even if SetCoordinates throws, so the update count stays balanced.
  Finally End([&] { EndUpdate(); });
  FRowLayout = Value;
  // The same grid of columns and lines, read the other way: the layers are
  // rebuilt from it row by row.
  for (size_t I = 0; I < RowList.size(); ++I)
    if (IndexOfItem(RowList[I]) >= 0) FRowLayoutController->SetCoordinates(RowList[I], Coordinates[I]);
  Changed(vcSize);
}

// --- The view's own operations ----------------------------------------------------------------

void TvlGridCardView::RowExpandedChanged(TvlGridCardViewRow* ARow) {
  // The controller hears of the change before the OnRowExpanded or OnRowCollapsed handler runs;
  // the row's new state picks the event.
  if (auto* C = dynamic_cast<TvlGridCardViewController*>(Controller())) C->RowExpandedChanged(ARow);
  if (ARow->Expanded())
    DoRowExpanded(ARow);
  else
    DoRowCollapsed(ARow);
}

Boolean TvlGridCardView::RowExpandedChanging(TvlGridCardViewRow* ARow, Boolean AExpanding) {
  // The weak reference reveals a handler that freed the view during the call.
  TWeakRef<TvlGridCardView> Alive(this);
  const Boolean Result = AExpanding ? DoRowExpanding(ARow) : DoRowCollapsing(ARow);
  // A handler that freed the view refuses the change.
  if (!Alive) return false;
  // BeforeViewChange is called only for an allowed change, and only when a controller exists.
  if (Result && Controller()) Controller()->BeforeViewChange();
  return Result;
}

Boolean TvlGridCardView::IsCardBorderSelected(TvlCustomGridRecord* ARecord) {
  // Both conditions must hold: the record is drawn selected and the view draws selection at all.
  return DrawRecordSelected(ARecord) && DrawSelection();
}

Boolean TvlGridCardView::CanCardSizing() { return OptionsCustomize()->CardSizing(); }
Boolean TvlGridCardView::CanLayerRows() {
  // At design time rows can always be layered, whatever LayeredRows says.
  return ComponentState().Contains(csDesigning) || OptionsCustomize()->LayeredRows();
}

void TvlGridCardView::DoRowCollapsed(TvlGridCardViewRow* ARow) {
  if (Assigned(FOnRowCollapsed)) FOnRowCollapsed(this, ARow);
}
Boolean TvlGridCardView::DoRowCollapsing(TvlGridCardViewRow* ARow) {
  // With no handler assigned, Allow stays true and the change goes ahead; DoRowExpanding follows
  // the same rule.
  Boolean Allow = true;
  if (Assigned(FOnRowCollapsing)) FOnRowCollapsing(this, ARow, Allow);
  return Allow;
}
void TvlGridCardView::DoRowExpanded(TvlGridCardViewRow* ARow) {
  if (Assigned(FOnRowExpanded)) FOnRowExpanded(this, ARow);
}
Boolean TvlGridCardView::DoRowExpanding(TvlGridCardViewRow* ARow) {
  Boolean Allow = true;
  if (Assigned(FOnRowExpanding)) FOnRowExpanding(this, ARow, Allow);
  return Allow;
}
void TvlGridCardView::DoRowPosChanged(TvlGridCardViewRow* ARow) {
  if (Assigned(FOnRowPosChanged)) FOnRowPosChanged(this, ARow);
}

// Walks all rows in index order, hidden ones included. For example, rows A, C1, B, D, C2, E with
// C1 and C2 as category rows give A no category, link B and D to C1 and link E to C2.
void TvlGridCardView::RebuildCategoryLinks() {
  TvlGridCardViewRow* Category = nullptr;
  for (Integer I = 0; I < RowCount(); ++I) {
    TvlGridCardViewRow* Row = Rows(I);
    // Every old link is cleared first, so a row that now sits before any category row ends up with
    // a nil link.
    Row->ClearCategoryLinks();
    if (Row->Kind() == rkCategory) {
      Category = Row;
    } else {
      // Category rows themselves get no category link.
      Row->SetCategoryLink(Category);
      if (Category) Category->AddCategoryItem(Row);
    }
  }
}

String TvlGridCardView::GetLayoutCustomizationFormCaption() { return u"Rows customization"; }

// --- What the card view changes of the base ---------------------------------------------------

void TvlGridCardView::ChangeItemIndex(TvlCustomGridTableItem* AItem, Integer ANewIndex) {
  // The visibility notices bracket the index change, and all of it runs inside one update.
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  ItemVisibilityChanging(AItem);
  inherited::ChangeItemIndex(AItem, ANewIndex);
  ItemVisibilityChanged(AItem);
}

void TvlGridCardView::ItemIndexChanged(TvlCustomGridTableItem* AItem, Integer AOldIndex) {
  inherited::ItemIndexChanged(AItem, AOldIndex);
  // Category ownership depends on row order, so the links are rebuilt after every index change
  // before the layout controller hears of the old index.
  RebuildCategoryLinks();
  if (FRowLayoutController) FRowLayoutController->RowIndexChanged(static_cast<TvlGridCardViewRow*>(AItem), AOldIndex);
}

void TvlGridCardView::ItemVisibilityToggled(TvlCustomGridTableItem* AItem, Boolean AVisible) {
  auto* Row = static_cast<TvlGridCardViewRow*>(AItem);
  // Hiding the focused row of a category moves the focus to its category row before the base hides
  // it; a row outside any category keeps the base behaviour.
  if (!AVisible && Controller() && Controller()->FocusedItem() == Row && Row->CategoryRow())
    Controller()->SetFocusedItem(Row->CategoryRow());
  inherited::ItemVisibilityToggled(AItem, AVisible);
}

void TvlGridCardView::RefreshVisibleItemsList() {
  inherited::RefreshVisibleItemsList();
  // The layout's visible object is refreshed after the base has rebuilt the visible list it reads.
  if (FRowLayoutController) FRowLayoutController->RefreshVisibleLayoutObject();
}

Boolean TvlGridCardView::DrawDataCellSelected(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                              TvlCustomGridCellViewInfo* ACellViewInfo, Boolean AUseViewInfo) {
  auto* Row = dynamic_cast<TvlGridCardViewRow*>(AItem);
  // Caption rows follow the base rule; other rows, and items that are not card rows (the cast
  // gives nil), use the focus rule below.
  if (Row && Row->Kind() == rkCaption)
    return inherited::DrawDataCellSelected(ARecord, AItem, ACellViewInfo, AUseViewInfo);
  // A cell is selected only in the focused record of a focused view, and only when its item is the
  // controller's focused item.
  return ARecord && ARecord->Focused() && Focused() && Controller() && Controller()->FocusedItem() == AItem;
}

void TvlGridCardView::AssignLayoutFrom(TvlCustomGridTableView* AView) {
  inherited::AssignLayoutFrom(AView);
  // On top of the base layout, a card-view source passes on its card width, which SetCardWidth
  // then clamps.
  if (auto* S = dynamic_cast<TvlGridCardView*>(AView)) OptionsView()->SetCardWidth(S->OptionsView()->CardWidth());
}

void TvlGridCardView::BoundsChanged(Boolean AUpdateSelfOnly, Boolean AKeepMaster) {
  // A bounds change is handled the same way as a size change, with the same two flags.
  SizeChanged(AUpdateSelfOnly, AKeepMaster);
}

void TvlGridCardView::SaveRowsBeginsLayer() {
  // Every row, visible or not, saves its layer break; RestoreRowsBeginsLayer later puts the saved
  // breaks back.
  for (Integer I = 0; I < RowCount(); ++I) Rows(I)->Position()->SaveBeginsLayer();
}

void TvlGridCardView::RestoreRowsBeginsLayer() {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  // Breaks are restored in row index order, inside one update, so the layout is rebuilt only once
  // at the end.
  for (Integer I = 0; I < RowCount(); ++I) Rows(I)->Position()->RestoreBeginsLayer();
}

void TvlGridCardView::Updating() {
  // The breaks are saved before the base update starts; Updated restores them after the base has
  // finished.
  SaveRowsBeginsLayer();
  inherited::Updating();
}

void TvlGridCardView::Updated() {
  inherited::Updated();
  RestoreRowsBeginsLayer();
}

void TvlGridCardView::Loaded() {
  // Restoring after loading applies the streamed layer breaks in row order.
  inherited::Loaded();
  RestoreRowsBeginsLayer();
}

void TvlGridCardView::BeforeRestoring() {
  // Save and restore bracket a layout restore, the same way they bracket an update.
  SaveRowsBeginsLayer();
  inherited::BeforeRestoring();
}

void TvlGridCardView::AfterRestoring() {
  inherited::AfterRestoring();
  RestoreRowsBeginsLayer();
}

// --- Stored layouts ---------------------------------------------------------------------------

Boolean TvlGridCardView::GetStoredProperties(TStrings* AProperties) {
  // The card width is listed before the base adds its own names.
  AProperties->Add(kStoredCardWidth);
  return inherited::GetStoredProperties(AProperties);
}

Variant TvlGridCardView::GetStoredPropertyValue(const String& AName) {
  // The width is stored as an Integer variant.
  if (AName == kStoredCardWidth) return Variant(OptionsView()->CardWidth());
  return inherited::GetStoredPropertyValue(AName);
}

void TvlGridCardView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == kStoredCardWidth) {
    // A value that is no integer leaves the width as it is; a small one is raised to the least.
    Integer V = 0;
    // For example, " 250 " sets 250, "12" is raised to the least width, and "2.5" or an empty text
    // leaves the width as it is; the base never sees this name.
    if (StoredInteger(AValue, V)) OptionsView()->SetCardWidth(V);
    return;
  }
  inherited::SetStoredPropertyValue(AName, AValue);
}
