// The lookup grid control, its columns, options and data controller.
#include "lib/editors/dropdowns/vlLookupGrid.h"

#include <algorithm>

#include "lib/editors/framework/vlEditRegisteredRepositoryItems.h"
#include "lib/editors/framework/vlEditRepository.h"
#include "lib/editors/text/vlTextRepositoryItems.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

namespace {

// The cursor position of the last mouse move or LockPopupMouseMove, shared
// by every lookup grid: a move message at the same position is ignored.
TPoint GPopupMousePos{-1, -1};

// The rectangle is half-open: a point on the right or bottom edge is outside, so R {0, 0, 10, 10}
// holds P (9, 9) but not P (10, 5), and two rectangles that share an edge never both claim a
// point.
Boolean InRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Returns the cursor in screen coordinates; callers that need client coordinates pass the result
// through ScreenToClient.
TPoint CursorPos() {
  win::POINT P{};
  win::GetCursorPos(&P);
  return TPoint{P.x, P.y};
}

}  // namespace

// --- TvlLookupGridDefaultValuesProvider -------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlLookupGridDefaultValuesProvider)

Boolean TvlLookupGridDefaultValuesProvider::IsDisplayFormatDefined(Boolean) {
  // The Boolean argument is ignored. The answer is true only when the owner is a lookup grid
  // column whose data controller stores text for that column's item; any other owner, or a column
  // outside a grid, gives false.
  auto* Column = dynamic_cast<TvlLookupGridColumn*>(Owner());
  return Column && Column->IsTextStored();
}

// --- TvlLookupGridColumn ------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLookupGridColumn, P) {
  using T = TvlLookupGridColumn;
  // Caption and Width have no fixed default; whether they are streamed is decided by their Stored
  // methods.
  P.Property(u"Caption", &T::Caption, &T::SetCaption).Stored(&T::IsCaptionStored);
  P.Property(u"Fixed", &T::Fixed, &T::SetFixed).Default(false);
  P.Property(u"HeaderAlignment", &T::HeaderAlignment, &T::SetHeaderAlignment).Default(taLeftJustify);
  // The default of 20 must match the value set in TvlLookupGridColumn::Create and RestoreDefaults,
  // or a fresh column would stream a MinWidth it never had.
  P.Property(u"MinWidth", &T::MinWidth, &T::SetMinWidth).Default(20);
  P.Property(u"Sorting", &T::Sorting, &T::SetSorting).Default(true);
  // SortOrder has no field in the column. It is read from and written to the data controller, so
  // it is applied only once the column is part of a grid that has one.
  P.Property(u"SortOrder", &T::SortOrder, &T::SetSortOrder).Default(soNone);
  P.Property(u"RepositoryItem", &T::RepositoryItem, &T::SetRepositoryItem);
  P.Property(u"Width", &T::Width, &T::SetWidth).Stored(&T::IsWidthStored);
}

// The grid's update lock brackets the whole construction, so the collection insert and AddColumn
// cause one layout pass at the outer EndUpdate instead of several.
void TvlLookupGridColumn::Create(TCollection* Collection) {
  TvlCustomLookupGrid* AGrid = Collection ? static_cast<TvlLookupGridColumns*>(Collection)->Grid() : nullptr;
  if (AGrid) AGrid->BeginUpdate();
  Finally End([&] {
    if (AGrid) AGrid->EndUpdate();
  });
  inherited::Create(Collection);
  // The provider is created with this column as its owner, which is what lets
  // IsDisplayFormatDefined cast Owner() back to the column.
  FDefaultValuesProvider = static_cast<TvlCustomEditDefaultValuesProvider*>(CreateFrom(
      TClass(GetDefaultValuesProviderClass()), &TvlInterfacedPersistent::Create, static_cast<TPersistent*>(this)));
  // These values match the published defaults and RestoreDefaults. They are set before AddColumn
  // so the data controller never sees a column with unset fields.
  FMinWidth = 20;
  FSorting = true;
  // AddColumn runs after inherited::Create, so the collection already counts the new column while
  // the data controller does not yet; GetItem relies on that mismatch during the add.
  if (AGrid) AGrid->AddColumn(this);
}

void TvlLookupGridColumn::Destroy() {
  TvlCustomLookupGrid* AGrid = Grid();
  // The grid frees its data controller before its columns, so columns freed during grid
  // destruction skip RemoveColumn and the update bracketing entirely.
  const Boolean InGrid = AGrid && !AGrid->IsDestroying() && AGrid->DataController();
  if (InGrid) AGrid->BeginUpdate();
  Finally End([&] {
    if (InGrid) AGrid->EndUpdate();
  });
  if (InGrid) AGrid->RemoveColumn(this);
  // The column unregisters from the repository item so the item can no longer call
  // RepositoryItemFreed or RepositoryItemPropertiesChanged on a freed column.
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = nullptr;
  // Only the fallback item made by GetInternalDefaultRepositoryItem is owned here. The assigned
  // FRepositoryItem belongs to someone else and is only detached.
  FreeAndNil(FInternalDefaultRepositoryItem);
  FreeAndNil(FDefaultValuesProvider);
  inherited::Destroy();
}

void TvlLookupGridColumn::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TvlLookupGridColumn*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  // Collection BeginUpdate also locks the grid (see TvlLookupGridColumns::BeginUpdate), so all the
  // setters below produce a single layout pass.
  if (Collection()) Collection()->BeginUpdate();
  Finally End([&] {
    if (Collection()) Collection()->EndUpdate();
  });
  // Defaults are restored first so that a caption or width the source never assigned is reset
  // rather than kept from this column.
  RestoreDefaults();
  if (S->FIsCaptionAssigned) SetCaption(S->FCaption);
  SetHeaderAlignment(S->HeaderAlignment());
  // MinWidth is copied before Width so that SetWidth clamps against the new minimum, not the old
  // one.
  SetMinWidth(S->MinWidth());
  SetFixed(S->Fixed());
  SetSorting(S->Sorting());
  // This has no effect when this column is not yet in a grid with a data controller (see
  // SetSortOrder).
  SetSortOrder(S->SortOrder());
  SetRepositoryItem(S->RepositoryItem());
  if (S->FIsWidthAssigned) SetWidth(S->FWidth);
}

void TvlLookupGridColumn::SetIndex(Integer Value) {
  inherited::SetIndex(Value);
  // Column Index() is used everywhere as the data controller's item index, so the controller must
  // renumber its items after every move.
  if (TvlCustomDataController* DC = DataController()) DC->UpdateItemIndexes();
}

// Sort order and repository item are left unchanged. Changed(false) reaches the grid through
// TvlLookupGridColumns::Update as a layout change.
void TvlLookupGridColumn::RestoreDefaults() {
  FIsCaptionAssigned = false;
  FCaption.clear();
  FIsWidthAssigned = false;
  FWidth = 0;
  FHeaderAlignment = taLeftJustify;
  FMinWidth = 20;
  FFixed = false;
  FSorting = true;
  Changed(false);
}

TvlEditRepositoryItem* TvlLookupGridColumn::DefaultRepositoryItem() {
  // The lookup goes by the value type of this column's data item. It may return null, for example
  // when the column has no item yet and ValueTypeClass is null.
  return vlGetDataRepositoryItems()->GetItem(ValueTypeClass());
}

TvlEditRepositoryItem* TvlLookupGridColumn::GetInternalDefaultRepositoryItem() {
  if (TvlEditRepositoryItem* Item = DefaultRepositoryItem()) return Item;
  // The text item is created lazily on first need, owned by the column, and freed in Destroy.
  if (!FInternalDefaultRepositoryItem) FInternalDefaultRepositoryItem = New<TvlEditRepositoryTextItem>(nullptr);
  return FInternalDefaultRepositoryItem;
}

TvlEditRepositoryItem* TvlLookupGridColumn::GetRepositoryItem() {
  // The result is never null: an explicit item wins, then the registered default, then the owned
  // text item.
  return FRepositoryItem ? FRepositoryItem : GetInternalDefaultRepositoryItem();
}

TvlCustomEditProperties* TvlLookupGridColumn::Properties() { return GetRepositoryItem()->Properties(); }

Boolean TvlLookupGridColumn::IsTextStored() {
  TvlCustomDataController* DC = DataController();
  // The bounds check covers the moment inside AddColumn when the collection already holds the
  // column but the controller does not.
  return DC && Index() < DC->GetItemCount() && DC->GetItemTextStored(Index());
}

TvlCustomLookupGrid* TvlLookupGridColumn::Grid() const {
  return Collection() ? static_cast<TvlLookupGridColumns*>(Collection())->Grid() : nullptr;
}

TvlCustomDataController* TvlLookupGridColumn::DataController() const {
  TvlCustomLookupGrid* G = Grid();
  return G ? G->DataController() : nullptr;
}

TvlValueTypeClass TvlLookupGridColumn::ValueTypeClass() {
  TvlCustomDataController* DC = DataController();
  // The result is null when there is no controller or the column is not yet registered as an item.
  if (!DC || Index() >= DC->GetItemCount()) return nullptr;
  return DC->GetItemValueTypeClass(Index());
}

// Once SetCaption has been called, even an empty string counts as assigned and hides
// DefaultCaption until RestoreDefaults.
String TvlLookupGridColumn::Caption() { return FIsCaptionAssigned ? FCaption : DefaultCaption(); }

void TvlLookupGridColumn::SetCaption(const String& Value) {
  FCaption = Value;
  FIsCaptionAssigned = true;
  Changed(false);
}

void TvlLookupGridColumn::SetFixed(Boolean Value) {
  // Setting an equal value returns early, so it raises no Changed and no relayout.
  if (FFixed == Value) return;
  FFixed = Value;
  Changed(false);
}

void TvlLookupGridColumn::SetHeaderAlignment(TAlignment Value) {
  if (FHeaderAlignment == Value) return;
  FHeaderAlignment = Value;
  Changed(false);
}

void TvlLookupGridColumn::SetMinWidth(Integer Value) {
  // A negative minimum becomes 0. Only an assigned width is raised to the new minimum: with width
  // 30, SetMinWidth(50) makes it 50. An unassigned width is clamped when it is read in Width().
  Value = std::max(Value, 0);
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  if (FIsWidthAssigned && FWidth < FMinWidth) FWidth = FMinWidth;
  Changed(false);
}

void TvlLookupGridColumn::SetSorting(Boolean Value) {
  if (FSorting == Value) return;
  FSorting = Value;
  Changed(false);
}

TvlDataSortOrder TvlLookupGridColumn::SortOrder() {
  TvlCustomDataController* DC = DataController();
  // A column outside a grid, or not yet registered, reports soNone.
  if (!DC || Index() >= DC->GetItemCount()) return soNone;
  return DC->GetItemSortOrder(Index());
}

void TvlLookupGridColumn::SetSortOrder(TvlDataSortOrder Value) {
  TvlCustomDataController* DC = DataController();
  // Without a controller the request is silently dropped; nothing is stored to apply later.
  if (DC && Index() < DC->GetItemCount()) DC->ChangeSorting(Index(), Value);
}

void TvlLookupGridColumn::SetRepositoryItem(TvlEditRepositoryItem* Value) {
  // The listener moves with the reference, so only the currently assigned item can notify this
  // column.
  if (FRepositoryItem == Value) return;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  Changed(false);
}

// An unassigned width follows DefaultWidth but never drops below the minimum: DefaultWidth 12 with
// MinWidth 20 gives 20.
Integer TvlLookupGridColumn::Width() { return FIsWidthAssigned ? FWidth : std::max(DefaultWidth(), FMinWidth); }

void TvlLookupGridColumn::SetWidth(Integer Value) {
  // Assigning a value below the minimum stores the minimum and still marks the width as assigned:
  // with MinWidth 20, SetWidth(5) stores 20.
  Value = std::max(Value, FMinWidth);
  if (FIsWidthAssigned && FWidth == Value) return;
  FWidth = Value;
  FIsWidthAssigned = true;
  Changed(false);
}

void TvlLookupGridColumn::RepositoryItemFreed(TvlEditRepositoryItem* Sender) {
  // A notice about any other item is ignored; clearing falls back to the default repository item.
  if (Sender == FRepositoryItem) SetRepositoryItem(nullptr);
}

// Property changes in the repository item affect how the column draws, so they are treated as a
// column change and reach the grid as a layout change.
void TvlLookupGridColumn::RepositoryItemPropertiesChanged(TvlEditRepositoryItem*) { Changed(false); }

// --- TvlLookupGridColumns -----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlLookupGridColumns)

void TvlLookupGridColumns::Create(TvlCustomLookupGrid* AGrid, TvlLookupGridColumnClass AColumnClass) {
  inherited::Create(AColumnClass);
  // FGrid may be null; every use below checks it.
  FGrid = AGrid;
}

// Reporting the grid as owner ties the collection to its grid for persistence.
TPersistent* TvlLookupGridColumns::GetOwner() { return FGrid; }

void TvlLookupGridColumns::BeginUpdate() {
  inherited::BeginUpdate();
  // The collection lock and the grid lock are taken together; the grid is skipped while it is
  // being destroyed.
  if (FGrid && !FGrid->IsDestroying()) FGrid->BeginUpdate();
}

void TvlLookupGridColumns::EndUpdate() {
  // Release runs in the reverse order of BeginUpdate: grid first, then the collection.
  if (FGrid && !FGrid->IsDestroying()) FGrid->EndUpdate();
  inherited::EndUpdate();
}

void TvlLookupGridColumns::RestoreDefaults() {
  // Bracketed so that resetting N columns costs one layout pass, not N.
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  for (Integer I = 0; I < Count(); ++I) Items(I)->RestoreDefaults();
}

void TvlLookupGridColumns::Update(TCollectionItem*) {
  // Every column Changed ends here as a layout change. It is skipped while loading because Loaded
  // performs one full layout at the end.
  if (FGrid && !FGrid->IsLoading() && !FGrid->IsDestroying()) FGrid->Changed({lgcLayout});
}

// --- TvlLookupGridOptions -------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLookupGridOptions, P) {
  using T = TvlLookupGridOptions;
  // AnsiSort and CaseInsensitive have no fields here; they live in the data controller's options,
  // so they read as false and ignore writes when there is no controller.
  P.Property(u"AnsiSort", &T::AnsiSort, &T::SetAnsiSort).Default(false);
  P.Property(u"CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(false);
  P.Property(u"ColumnSorting", &T::ColumnSorting, &T::SetColumnSorting).Default(true);
  P.Property(u"FocusRowOnMouseMove", &T::FocusRowOnMouseMove, &T::SetFocusRowOnMouseMove).Default(true);
  P.Property(u"GridLines", &T::GridLines, &T::SetGridLines).Default(glBoth);
  P.Property(u"RowSelect", &T::RowSelect, &T::SetRowSelect).Default(true);
  P.Property(u"ShowHeader", &T::ShowHeader, &T::SetShowHeader).Default(true);
}

// These defaults must match the published Default values above.
void TvlLookupGridOptions::Create(TvlCustomLookupGrid* AGrid) {
  FGrid = AGrid;
  FColumnSorting = true;
  FFocusRowOnMouseMove = true;
  FGridLines = glBoth;
  FRowSelect = true;
  FShowHeader = true;
}

TPersistent* TvlLookupGridOptions::GetOwner() { return FGrid; }

void TvlLookupGridOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TvlLookupGridOptions*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  // The grid lock makes the seven setters below collapse into one layout pass at EndUpdate.
  if (FGrid) FGrid->BeginUpdate();
  Finally End([&] {
    if (FGrid) FGrid->EndUpdate();
  });
  SetAnsiSort(S->AnsiSort());
  SetCaseInsensitive(S->CaseInsensitive());
  SetColumnSorting(S->ColumnSorting());
  SetFocusRowOnMouseMove(S->FocusRowOnMouseMove());
  SetGridLines(S->GridLines());
  SetRowSelect(S->RowSelect());
  SetShowHeader(S->ShowHeader());
}

void TvlLookupGridOptions::Changed() {
  // While the grid is loading the relayout is skipped, but FOnChanged still fires.
  if (FGrid && !FGrid->IsLoading()) FGrid->Changed({lgcLayout});
  if (Assigned(FOnChanged)) FOnChanged(this);
}

void TvlLookupGridOptions::SetDataControllerOption(TvlDataControllerOption AOption, Boolean Value) {
  // With no controller the option is dropped and Changed is not raised.
  if (!FGrid || !FGrid->DataController()) return;
  TvlDataControllerOptions O = FGrid->DataController()->Options();
  // An unchanged option returns before SetOptions, so neither the controller nor the grid reacts.
  if (O.Contains(AOption) == Value) return;
  if (Value)
    O.Include(AOption);
  else
    O.Exclude(AOption);
  FGrid->DataController()->SetOptions(O);
  Changed();
}

Boolean TvlLookupGridOptions::AnsiSort() const {
  return FGrid && FGrid->DataController() && FGrid->DataController()->Options().Contains(dcoAnsiSort);
}
void TvlLookupGridOptions::SetAnsiSort(Boolean Value) { SetDataControllerOption(dcoAnsiSort, Value); }

Boolean TvlLookupGridOptions::CaseInsensitive() const {
  return FGrid && FGrid->DataController() && FGrid->DataController()->Options().Contains(dcoCaseInsensitive);
}
void TvlLookupGridOptions::SetCaseInsensitive(Boolean Value) { SetDataControllerOption(dcoCaseInsensitive, Value); }

void TvlLookupGridOptions::SetColumnSorting(Boolean Value) {
  if (FColumnSorting == Value) return;
  FColumnSorting = Value;
  Changed();
}

void TvlLookupGridOptions::SetFocusRowOnMouseMove(Boolean Value) {
  if (FFocusRowOnMouseMove == Value) return;
  FFocusRowOnMouseMove = Value;
  Changed();
}

void TvlLookupGridOptions::SetGridLines(TvlGridLines Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  Changed();
}

void TvlLookupGridOptions::SetRowSelect(Boolean Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  // Row selection and a focused column exclude each other; SetFocusedColumn also forces null while
  // RowSelect is on.
  if (FRowSelect && FGrid) FGrid->SetFocusedColumn(nullptr);
  Changed();
}

void TvlLookupGridOptions::SetShowHeader(Boolean Value) {
  if (FShowHeader == Value) return;
  FShowHeader = Value;
  Changed();
}

// --- TvlLookupGridDataController ------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLookupGridDataController, P) {
  using T = TvlLookupGridDataController;
  P.Property(u"OnCompare", &T::OnCompare, &T::SetOnCompare);
}

TvlCustomLookupGrid* TvlLookupGridDataController::Grid() const {
  // The grid creates its controller with itself as owner (see CreateDataController); any other
  // owner gives null.
  return dynamic_cast<TvlCustomLookupGrid*>(Owner());
}

TObject* TvlLookupGridDataController::GetItem(Integer AIndex) {
  // The columns in collection order; while a column is being added or
  // removed the two lists differ for a moment and the fields answer.
  TvlCustomLookupGrid* G = Grid();
  if (G && G->Columns() && G->Columns()->Count() == GetItemCount() && AIndex >= 0 &&
      AIndex < G->Columns()->Count())
    return G->Columns()->Items(AIndex);
  return inherited::GetItem(AIndex);
}

// --- TvlCustomLookupGrid --------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomLookupGrid)
CL_IMPLEMENT_CLASS(TvlLookupGrid)

void TvlCustomLookupGrid::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Columns and options exist before the data controller, and columns added later reach the
  // controller through AddColumn.
  FColumns = CreateFrom(GetColumnsClass(), &TvlLookupGridColumns::Create, this, GetColumnClass());
  FOptions = CreateFrom(GetOptionsClass(), &TvlLookupGridOptions::Create, this);
  CreateSubClasses();
  CreateDataController();
  SetColor(clWindow);
  SetParentColor(false);
  // Only the size is set here; the current position is kept.
  SetBounds(Left(), Top(), 250, 200);
  SetKeys(TvlKeys{kArrows});
  SetScrollBars(ssVertical);
}

void TvlCustomLookupGrid::Destroy() {
  // Stopping the scroll timer first ensures no tick reaches a grid whose parts are being freed.
  SetScrollMode(smNone);
  // The controller is freed before the columns, which makes each column's Destroy skip
  // RemoveColumn.
  DestroyDataController();
  DestroySubClasses();
  FreeAndNil(FOptions);
  FreeAndNil(FColumns);
  inherited::Destroy();
}

void TvlCustomLookupGrid::BeginUpdate() {
  // FLockCount counts nested brackets; Changed only accumulates flags while it is non-zero.
  ++FLockCount;
  if (FDataController) FDataController->BeginUpdate();
}

void TvlCustomLookupGrid::EndUpdate() {
  // The controller is released first while FLockCount is still raised, so anything it reports
  // during its own EndUpdate is queued in FChanges and flushed once by Changed({}) below.
  if (FDataController) FDataController->EndUpdate();
  --FLockCount;
  // An empty set adds nothing and only flushes what is pending, and only when this was the
  // outermost bracket.
  Changed({});
}

// The lock is dropped without a flush, so queued changes stay in FChanges until the next Changed
// call made with the lock at zero.
void TvlCustomLookupGrid::CancelUpdate() { --FLockCount; }

TClassOf<TvlCustomDataController> TvlCustomLookupGrid::GetDataControllerClass() const {
  return ClassOf<TvlLookupGridDataController>();
}

void TvlCustomLookupGrid::CreateSubClasses() {
  FPainter = CreateFrom(GetPainterClass(), &TvlLookupGridPainter::Create, this);
  // The painter receives the look-and-feel painter class at creation; LookAndFeelChanged refreshes
  // it afterwards.
  FPainter->SetLFPainterClass(GetLFPainterClass());
  FViewInfo = CreateFrom(GetViewInfoClass(), &TvlLookupGridViewInfo::Create, this);
}

void TvlCustomLookupGrid::DestroySubClasses() {
  FreeAndNil(FViewInfo);
  FreeAndNil(FPainter);
}

void TvlCustomLookupGrid::CreateDataController() {
  FDataController = CreateFrom(GetDataControllerClass(), &TvlCustomDataController::Create, this);
  // All controller notifications enter the grid through DataControllerUpdateControl.
  FDataController->SetOnUpdateControl(
      TvlUpdateControlEvent(this, &TvlCustomLookupGrid::DataControllerUpdateControl));
}

void TvlCustomLookupGrid::DestroyDataController() { FreeAndNil(FDataController); }

TvlCustomLookAndFeelPainterClass TvlCustomLookupGrid::GetLFPainterClass() { return LookAndFeel()->Painter(); }

Boolean TvlCustomLookupGrid::IsGridMode() { return FDataController && FDataController->IsGridMode(); }

Integer TvlCustomLookupGrid::GetScrollBarOffsetBegin() {
  // In grid mode, a data set that is not at its beginning gets one extra scroll-bar position
  // before the first loaded row, so the thumb can move further up.
  return IsGridMode() && !FDataController->IsBOF() ? 1 : 0;
}

Integer TvlCustomLookupGrid::GetScrollBarOffsetEnd() { return IsGridMode() && !FDataController->IsEOF() ? 1 : 0; }

void TvlCustomLookupGrid::AddColumn(TvlLookupGridColumn* AColumn) {
  if (FDataController) FDataController->AddItem(AColumn);
}

void TvlCustomLookupGrid::RemoveColumn(TvlLookupGridColumn* AColumn) {
  if (FDataController) FDataController->RemoveItem(AColumn);
  // Clearing the focused column keeps FFocusedColumn from pointing at a column that is leaving the
  // grid.
  if (FFocusedColumn == AColumn) FFocusedColumn = nullptr;
}

Integer TvlCustomLookupGrid::FocusedRowIndex() const {
  return FDataController ? FDataController->FocusedRowIndex() : -1;
}

void TvlCustomLookupGrid::SetFocusedRowIndex(Integer Value) {
  if (FDataController) FDataController->ChangeFocusedRowIndex(Value);
}

Integer TvlCustomLookupGrid::RowCount() const { return FDataController ? FDataController->GetRowCount() : 0; }

Integer TvlCustomLookupGrid::VisibleRowCount() const { return FViewInfo ? FViewInfo->VisibleRowCount : 0; }

// This needs FViewInfo to exist, so it must not be called before CreateSubClasses or after
// DestroySubClasses.
Integer TvlCustomLookupGrid::RowHeight() { return FViewInfo->RowHeight(); }

void TvlCustomLookupGrid::SetFocusedColumn(TvlLookupGridColumn* Value) {
  if (FOptions && FOptions->RowSelect()) Value = nullptr;
  if (FFocusedColumn == Value) return;
  FFocusedColumn = Value;
  Changed({lgcLayout});
}

void TvlCustomLookupGrid::SetFocusedColumnIndex(Integer Value) {
  if (FColumns->Count() == 0) return;
  // With 3 columns, -1 becomes 0 and 5 becomes 2. With no columns nothing changes.
  Value = std::clamp(Value, 0, FColumns->Count() - 1);
  SetFocusedColumn(FColumns->Items(Value));
}

void TvlCustomLookupGrid::SetIsPopupControl(Boolean Value) {
  if (FIsPopupControl == Value) return;
  FIsPopupControl = Value;
  Changed({lgcLayout});
}

void TvlCustomLookupGrid::SetTopRowIndex(Integer Value) {
  // In grid mode an out-of-range top row is met by moving the provider's window instead of only
  // clamping. With 10 rows, 5 visible and Value 7, the provider scrolls by 2 and the top becomes
  // RowCount() - VisibleRowCount(), read again after the scroll.
  if (IsGridMode()) {
    const Integer Count = RowCount(), Visible = VisibleRowCount();
    if (Value < 0) {
      // A negative Value scrolls the provider back by that many records and puts the top at the
      // first loaded row.
      if (!FDataController->IsBOF()) FDataController->Provider()->Scroll(Value);
      Value = 0;
    } else if (Value >= Count) {
      if (!FDataController->IsEOF()) FDataController->Provider()->Scroll(Value - Count + 1);
      Value = RowCount() - 1;
    } else if (Value > Count - Visible) {
      if (!FDataController->IsEOF()) FDataController->Provider()->Scroll(Value - (Count - Visible));
      Value = RowCount() - VisibleRowCount();
    }
  }
  // Every mode ends with the clamp to 0..RowCount()-1. With no rows, min gives -1 and max lifts it
  // to 0.
  Value = std::max(std::min(Value, RowCount() - 1), 0);
  if (Value == FTopRowIndex) return;
  StoreTopRowIndex(Value);
}

void TvlCustomLookupGrid::StoreTopRowIndex(Integer AValue) {
  // The view info may adjust the index further. If the result equals the current top, only the
  // view info is recalculated, as needed after a provider scroll left the index unchanged, and no
  // repaint is queued.
  AValue = FViewInfo->CheckTopRowIndex(AValue);
  if (AValue == FTopRowIndex) {
    FViewInfo->Calculate();
    return;
  }
  FTopRowIndex = AValue;
  RecalculateAndInvalidate();
}

void TvlCustomLookupGrid::CheckTopRowIndexQuietly() {
  // The index is adjusted without a repaint; LayoutChanged recalculates and invalidates right
  // after.
  FTopRowIndex = std::max(std::min(FTopRowIndex, RowCount() - 1), 0);
  FTopRowIndex = FViewInfo->CheckTopRowIndex(FTopRowIndex);
}

void TvlCustomLookupGrid::Changed(TvlLookupGridChanges AChanges) {
  // Flags from locked calls add up, so a data change and a layout change made inside one bracket
  // give one LayoutChanged.
  FChanges += AChanges;
  if (FLockCount != 0) return;
  const TvlLookupGridChanges Pending = FChanges;
  // The flags are cleared before LayoutChanged, so changes raised during the layout queue afresh
  // instead of being lost.
  FChanges = {};
  if (Pending.Contains(lgcLayout) || Pending.Contains(lgcData) || Pending.Contains(lgcFocusedRow)) LayoutChanged();
}

void TvlCustomLookupGrid::LayoutChanged() {
  // LayoutChanged does not check FLockCount; only calls made through Changed are deferred by
  // BeginUpdate.
  if (IsDestroying()) return;
  CheckTopRowIndexQuietly();
  RecalculateAndInvalidate();
}

void TvlCustomLookupGrid::RecalculateAndInvalidate() {
  // Without a window handle nothing is computed here; CalculateWithoutHandle covers sizing before
  // the handle exists.
  if (!HandleAllocated()) return;
  FViewInfo->Calculate();
  Invalidate();
  UpdateScrollBars();
}

void TvlCustomLookupGrid::DataLayoutChanged() { Changed({lgcLayout}); }

void TvlCustomLookupGrid::DataChanged() {
  Changed({lgcData});
  if (IsDestroying()) return;
  // FOnDataChanged fires after the change is queued or applied, and never during destruction.
  if (Assigned(FOnDataChanged)) FOnDataChanged(this);
}

void TvlCustomLookupGrid::InvalidateRow(Integer ARowIndex, Boolean ARecalculate) {
  if (!HandleAllocated()) return;
  if (ARecalculate) FViewInfo->Calculate();
  // A row without a view-info entry, including -1, is off screen and is ignored.
  if (TvlLookupGridRowViewInfo* Row = FViewInfo->Rows()->FindByRowIndex(ARowIndex))
    InvalidateRect(Row->Bounds, false);
}

void TvlCustomLookupGrid::InvalidateFocusedRow() { InvalidateRow(FocusedRowIndex(), false); }

void TvlCustomLookupGrid::FocusedRowChanged(Integer APrevRowIndex, Integer ARowIndex) {
  // When the new row is already on screen, only the two rows are repainted. The previous row is
  // recalculated first so the view info reflects the new focus before either rect is invalidated.
  if (IsRowVisible(ARowIndex)) {
    InvalidateRow(APrevRowIndex, true);
    InvalidateRow(ARowIndex, false);
  } else {
    // Otherwise a full layout is queued and the top row moves to bring the focused row into view.
    Changed({lgcFocusedRow});
    MakeFocusedRowVisible();
  }
  DoFocusedRowChanged();
}

void TvlCustomLookupGrid::SelectionChanged(TvlSelectionChangedInfo* AInfo) {
  // An info with no rows stands for a change to the whole selection, so the full layout is redone.
  if (AInfo->Count() == 0) {
    Changed({lgcLayout});
    return;
  }
  if (HandleAllocated()) FViewInfo->Calculate();
  for (Integer I = 0; I < AInfo->Count(); ++I) InvalidateRow(AInfo->RowIndexes(I), false);
}

void TvlCustomLookupGrid::UpdateControl(TvlUpdateControlInfo* AInfo) {
  if (IsDestroying()) return;
  // The info is dispatched by its runtime type; an info of any other type is ignored.
  if (dynamic_cast<TvlDataChangedInfo*>(AInfo))
    DataChanged();
  else if (dynamic_cast<TvlLayoutChangedInfo*>(AInfo))
    LayoutChanged();
  else if (auto* F = dynamic_cast<TvlFocusedRowChangedInfo*>(AInfo))
    FocusedRowChanged(F->PrevFocusedRowIndex, F->FocusedRowIndex);
  else if (auto* S = dynamic_cast<TvlSelectionChangedInfo*>(AInfo))
    SelectionChanged(S);
}

void TvlCustomLookupGrid::DataControllerUpdateControl(TvlUpdateControlInfo* AInfo) {
  TDispatchHold hold(this);
  UpdateControl(AInfo);
}

void TvlCustomLookupGrid::SyncSelected(Boolean ASelected) {
  if (FDataController) FDataController->SyncSelected(ASelected);
}

void TvlCustomLookupGrid::DoClick() {
  if (Assigned(FOnClick)) FOnClick(this);
}

void TvlCustomLookupGrid::DoCloseUp(Boolean AAccept) {
  if (Assigned(FOnCloseUp)) FOnCloseUp(this, AAccept);
}

void TvlCustomLookupGrid::DoFocusedRowChanged() {
  if (Assigned(FOnFocusedRowChanged)) FOnFocusedRowChanged(this);
}

// --- Geometry questions ---------------------------------------------------------------------------------

TvlLookupGridHitInfo TvlCustomLookupGrid::GetHitInfo(const TPoint& P) {
  TvlLookupGridHitInfo Info;
  // Points outside the client bounds, or in the header area but between columns, return Info
  // unchanged.
  if (!InRect(ClientBounds(), P)) return Info;
  // The header band is tested first, and a header hit never falls through to the rows.
  if (InRect(FViewInfo->HeadersRect, P)) {
    for (Integer I = 0; I < FViewInfo->Columns()->Count(); ++I)
      if (InRect(FViewInfo->Columns()->Items(I)->Bounds, P)) {
        Info.HitTest = htHeader;
        Info.ColumnIndex = I;
        return Info;
      }
    return Info;
  }
  if (!InRect(FViewInfo->RowsRect, P)) return Info;
  for (Integer R = 0; R < FViewInfo->Rows()->Count(); ++R) {
    TvlLookupGridRowViewInfo* Row = FViewInfo->Rows()->Items(R);
    // The first row whose bounds hold the point wins. Cells are then matched on X only because the
    // row already contains Y, and ColumnIndex comes from the cell's own Index, not from its
    // position C in the row.
    if (!InRect(Row->Bounds, P)) continue;
    Info.RowIndex = Row->RowIndex;
    for (Integer C = 0; C < Row->Count(); ++C) {
      const TRect& B = Row->Items(C)->Bounds;
      if (P.X >= B.Left && P.X < B.Right) {
        Info.HitTest = htCell;
        Info.ColumnIndex = Row->Items(C)->Index;
        break;
      }
    }
    break;
  }
  return Info;
}

// The header is excluded. A point over a row but between cells still counts, because RowIndex is
// set before any cell is matched.
Boolean TvlCustomLookupGrid::IsMouseOverList(const TPoint& P) { return GetHitInfo(P).RowIndex != -1; }

Boolean TvlCustomLookupGrid::IsRowVisible(Integer ARowIndex) {
  const Integer Visible = FViewInfo->VisibleRowCount;
  if (Visible <= 0 || FViewInfo->Rows()->Count() == 0) return false;
  const Integer First = FViewInfo->Rows()->Items(0)->RowIndex;
  // Only the first VisibleRowCount laid-out rows count: entries with RowIndex 10..15 and
  // VisibleRowCount 5 make rows 10..14 visible.
  const Integer Last = FViewInfo->Rows()->Items(std::min(Visible, FViewInfo->Rows()->Count()) - 1)->RowIndex;
  return ARowIndex >= First && ARowIndex <= Last;
}

// A popup draws no border of its own; otherwise the look-and-feel painter decides the size.
Integer TvlCustomLookupGrid::GetBorderSize() { return FIsPopupControl ? 0 : GetLFPainterClass()->BorderSize(); }

void TvlCustomLookupGrid::CalculateWithoutHandle() {
  if (!HandleAllocated()) FViewInfo->Calculate();
}

Integer TvlCustomLookupGrid::GetPopupHeight(Integer ADropDownRowCount) {
  CalculateWithoutHandle();
  // 8 rows of height 18 with a 20-pixel header give 164; no border is included.
  return ADropDownRowCount * RowHeight() + FViewInfo->HeadersRect.Height();
}

Integer TvlCustomLookupGrid::GetNearestPopupHeight(Integer AHeight) {
  CalculateWithoutHandle();
  const Integer HeaderHeight = FViewInfo->HeadersRect.Height();
  const Integer H = RowHeight();
  // No row height yet (no columns laid out, no horizontal lines): one row of
  // nothing; the header alone is the nearest height.
  if (H <= 0) return HeaderHeight;
  // With a 20-pixel header, rows of 18 and AHeight 100, N = 80 / 18 = 4, giving 92. With only 2
  // rows N drops to 2, giving 56. With no rows the last check restores N = 1.
  Integer N = (AHeight - HeaderHeight) / H;
  if (N <= 0) N = 1;
  if (N > RowCount()) N = RowCount();
  if (N < 1) N = 1;
  return N * H + HeaderHeight;
}

// Recording the current cursor makes the next move message at the same screen spot be ignored by
// MouseMove, so a popup opened under a still cursor does not refocus the row beneath it.
void TvlCustomLookupGrid::LockPopupMouseMove() { GPopupMousePos = CursorPos(); }

void TvlCustomLookupGrid::MakeRowVisible(Integer ARowIndex) {
  const Integer Visible = FViewInfo->VisibleRowCount;
  if (Visible <= 0) return;
  // With top 10 and 5 visible rows, row 17 moves the top to 13 and row 8 moves it to 8; rows
  // already in view change nothing.
  if (ARowIndex < FTopRowIndex)
    SetTopRowIndex(ARowIndex);
  else if (ARowIndex > FTopRowIndex + Visible - 1)
    SetTopRowIndex(ARowIndex - Visible + 1);
}

void TvlCustomLookupGrid::MakeFocusedRowVisible() {
  if (FocusedRowIndex() != -1) MakeRowVisible(FocusedRowIndex());
}

// --- Scrolling ------------------------------------------------------------------------------------------

void TvlCustomLookupGrid::InitScrollBarsParameters() {
  const Integer Begin = GetScrollBarOffsetBegin();
  // The range is 0 to Begin + RowCount + End - 1 with the page equal to the visible rows. In grid
  // mode with 20 loaded rows and neither end reached, the maximum is 21 and the thumb sits at 1 +
  // top.
  SetScrollBarInfo(sbVertical, 0, Begin + RowCount() + GetScrollBarOffsetEnd() - 1, 1, VisibleRowCount(),
                   Begin + FTopRowIndex, true, true);
}

void TvlCustomLookupGrid::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (AScrollBarKind != sbVertical) return;
  // A page is one row short of the visible count, so one row of overlap stays on screen; with
  // fewer than 2 visible rows a page is one row.
  const Integer Page = VisibleRowCount() < 2 ? 1 : VisibleRowCount() - 1;
  switch (AScrollCode) {
    case scLineUp: SetTopRowIndex(FTopRowIndex - 1); break;
    case scLineDown: SetTopRowIndex(FTopRowIndex + 1); break;
    case scPageUp: SetTopRowIndex(FTopRowIndex - Page); break;
    case scPageDown: SetTopRowIndex(FTopRowIndex + Page); break;
    case scPosition:
      // In grid mode the top moves only when the thumb is released, and the position is corrected
      // by the begin offset. Without grid mode the top follows the thumb live through scTrack.
      if (IsGridMode()) SetTopRowIndex(AScrollPos - GetScrollBarOffsetBegin());
      break;
    case scTrack:
      if (!IsGridMode()) SetTopRowIndex(AScrollPos);
      break;
    default: break;
  }
  if (IsDestroying()) return;
  // The position handed back includes the grid-mode offset, to match InitScrollBarsParameters.
  AScrollPos = GetScrollBarOffsetBegin() + FTopRowIndex;
}

// --- Keyboard -------------------------------------------------------------------------------------------

void TvlCustomLookupGrid::FocusNextRow(Boolean AGoForward) {
  Integer Index = FocusedRowIndex();
  if (IsGridMode()) {
    // At the last loaded row in grid mode, one more record is fetched. If the window slid and is
    // still not at EOF, Index is lowered so the step below lands on the same last slot, which now
    // holds the next record.
    if (AGoForward && Index == RowCount() - 1) {
      if (!FDataController->IsEOF()) {
        FDataController->Provider()->Scroll(1);
        if (!FDataController->IsEOF()) --Index;
      }
    } else if (!AGoForward && Index == 0) {
      if (!FDataController->IsBOF()) {
        FDataController->Provider()->Scroll(-1);
        if (!FDataController->IsBOF()) ++Index;
      }
    }
  }
  Index += AGoForward ? 1 : -1;
  // The result is clamped to the loaded rows, so stepping past either end stays on the edge row.
  Index = std::max(std::min(Index, RowCount() - 1), 0);
  SetFocusedRowIndex(Index);
  if (IsDestroying()) return;
  SyncSelected(true);
}

void TvlCustomLookupGrid::FocusPage(Boolean AGoForward) {
  MakeFocusedRowVisible();
  if (IsDestroying()) return;
  // The page is scrolled by this grid's own top-row rule, never through the
  // overridable Scroll: the data-set grid's Scroll turns a page step back
  // into this key, which would recurse without end.
  Integer Pos = FTopRowIndex;
  if (AGoForward) {
    // When the focus already sits on the last visible row, a page is scrolled first: with top 0,
    // 10 visible and focus on 9, the top becomes 9 and the focus 18.
    if (FocusedRowIndex() == FTopRowIndex + VisibleRowCount() - 1)
      TvlCustomLookupGrid::Scroll(sbVertical, scPageDown, Pos);
    if (IsDestroying()) return;
    SetFocusedRowIndex(FTopRowIndex + VisibleRowCount() - 1);
  } else {
    if (FocusedRowIndex() == FTopRowIndex) TvlCustomLookupGrid::Scroll(sbVertical, scPageUp, Pos);
    if (IsDestroying()) return;
    SetFocusedRowIndex(FTopRowIndex);
  }
  if (IsDestroying()) return;
  SyncSelected(true);
}

void TvlCustomLookupGrid::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  if (IsDestroying()) return;
  switch (Key) {
    // Enter closes the popup, accepting only when some row is focused.
    case win::VK_RETURN: DoCloseUp(FocusedRowIndex() != -1); break;
    case win::VK_PRIOR: FocusPage(false); break;
    case win::VK_NEXT: FocusPage(true); break;
    case win::VK_HOME:
    case win::VK_END:
      // With Ctrl or row selection, Home and End jump to the first or last record; otherwise they
      // move the focused column, which SetFocusedColumnIndex clamps.
      if (Shift.Contains(ssCtrl) || FOptions->RowSelect()) {
        if (Key == win::VK_HOME)
          FDataController->GotoFirst();
        else
          FDataController->GotoLast();
        if (!IsDestroying()) SyncSelected(true);
      } else {
        SetFocusedColumnIndex(Key == win::VK_HOME ? 0 : FColumns->Count() - 1);
        if (!IsDestroying()) MakeFocusedRowVisible();
      }
      break;
    case win::VK_LEFT:
    case win::VK_RIGHT:
      SetFocusedColumnIndex(FocusedColumnIndex() + (Key == win::VK_LEFT ? -1 : 1));
      if (!IsDestroying()) MakeFocusedRowVisible();
      break;
    case win::VK_UP: FocusNextRow(false); break;
    case win::VK_DOWN: FocusNextRow(true); break;
    default: break;
  }
}

// --- Mouse ----------------------------------------------------------------------------------------------

void TvlCustomLookupGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (IsDestroying()) return;
  const TvlLookupGridHitInfo Info = GetHitInfo(TPoint{X, Y});
  // The button is not checked. A header hit sorts; a cell hit focuses and sets FRowPressed, which
  // enables drag scrolling in MouseMove and close-up in MouseUp.
  if (Info.HitTest == htHeader) {
    DoHeaderClick(Info.ColumnIndex, Shift);
  } else if (Info.HitTest == htCell) {
    DoCellClick(Info.RowIndex, Info.ColumnIndex, Shift);
    if (IsDestroying()) return;
    FRowPressed = true;
  }
}

void TvlCustomLookupGrid::DoCellClick(Integer ARowIndex, Integer AColumnIndex, TShiftState) {
  if (ARowIndex != -1) SetFocusedRowIndex(ARowIndex);
  if (IsDestroying()) return;
  if (AColumnIndex != -1) SetFocusedColumnIndex(AColumnIndex);
}

void TvlCustomLookupGrid::DoHeaderClick(Integer AColumnIndex, TShiftState AShift) {
  // Header clicks do nothing when column sorting is off, when the index is out of range, or when
  // the column disallows sorting.
  if (!FOptions->ColumnSorting() || AColumnIndex < 0 || AColumnIndex >= FColumns->Count()) return;
  TvlLookupGridColumn* Column = FColumns->Items(AColumnIndex);
  if (!Column->Sorting()) return;
  {
    // Bracketed so that clearing other columns and setting this one form one layout pass;
    // MakeFocusedRowVisible runs after EndUpdate, on the recalculated view info.
    BeginUpdate();
    Finally End([&] { EndUpdate(); });
    // Ctrl removes this column's sort. A plain click clears all others first, while Shift keeps
    // them. Ascending turns to descending; soNone or descending turns to ascending.
    if (AShift.Contains(ssCtrl)) {
      Column->SetSortOrder(soNone);
    } else {
      const TvlDataSortOrder Old = Column->SortOrder();
      if (!AShift.Contains(ssShift)) FDataController->ClearSorting(false);
      Column->SetSortOrder(Old == soAscending ? soDescending : soAscending);
    }
  }
  MakeFocusedRowVisible();
}

void TvlCustomLookupGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (IsDestroying()) return;
  const TPoint Screen = CursorPos();
  // The comparison is in screen coordinates against a position shared by all lookup grids, so a
  // message that repeats the last position is dropped even if the content moved under the cursor.
  if (Screen == GPopupMousePos) return;
  GPopupMousePos = Screen;
  // Without capture, only a popup with FocusRowOnMouseMove follows the cursor.
  if (!MouseCapture() && !IsFocusRowOnMouseMove()) return;
  // During a captured drag that began on a cell, leaving the rows above or below starts
  // timer-driven scrolling instead of focusing.
  if (FRowPressed && MouseCapture()) {
    if (Y < FViewInfo->VisibleRowsRect.Top) {
      SetScrollMode(smTop);
      return;
    }
    if (Y >= FViewInfo->VisibleRowsRect.Bottom) {
      SetScrollMode(smBottom);
      return;
    }
  }
  SetScrollMode(smNone);
  const TvlLookupGridHitInfo Info = GetHitInfo(TPoint{X, Y});
  // Only a cell hit moves the focus; the header and the gaps between cells leave it unchanged.
  if (Info.HitTest == htCell) {
    SetFocusedRowIndex(Info.RowIndex);
    if (IsDestroying()) return;
    SyncSelected(true);
  }
}

void TvlCustomLookupGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (IsDestroying()) return;
  SetScrollMode(smNone);
  // Close-up happens only when the press began on a cell, and it is accepted only when the release
  // is over a cell: a drag from a row onto the header gives DoCloseUp(false).
  const Boolean Pressed = FRowPressed;
  FRowPressed = false;
  if (Pressed) DoCloseUp(GetHitInfo(TPoint{X, Y}).HitTest == htCell);
}

Boolean TvlCustomLookupGrid::IsFocusRowOnMouseMove() {
  return FIsPopupControl && FOptions->FocusRowOnMouseMove();
}

void TvlCustomLookupGrid::SetScrollMode(TvlLookupGridScrollMode Value) {
  if (FScrollMode == Value) return;
  FScrollMode = Value;
  // The timer is rebuilt on every mode change and freed for smNone. It has no component owner, so
  // it is freed only here; Destroy reaches this path through SetScrollMode(smNone).
  FreeAndNil(FScrollTimer);
  if (FScrollMode == smNone) return;
  FScrollTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  // At 50 ms per tick the drag scroll advances at most 20 rows a second.
  FScrollTimer->SetInterval(50);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomLookupGrid::ScrollTimerHandler));
  FScrollTimer->SetEnabled(true);
}

void TvlCustomLookupGrid::ScrollTimerHandler(TObject*) {
  TDispatchHold hold(this);  // the tick is the timer's message, not the grid's
  // The direction comes from the live cursor position rather than FScrollMode, and a cursor back
  // inside the rows makes the tick do nothing.
  const TPoint P = ScreenToClient(CursorPos());
  Integer Row;
  if (P.Y < FViewInfo->VisibleRowsRect.Top)
    Row = FTopRowIndex - 1;
  else if (P.Y >= FViewInfo->VisibleRowsRect.Bottom)
    // The next row below the last fully visible one: one row per tick.
    Row = FTopRowIndex + VisibleRowCount();
  else
    return;
  // With top 10 and 8 visible rows a tick below the rows focuses row 18; the clamp stops at either
  // end of the loaded rows.
  Row = std::max(std::min(Row, RowCount() - 1), 0);
  SetFocusedRowIndex(Row);
  if (IsDestroying()) return;
  MakeRowVisible(Row);
  SyncSelected(false);
}

void TvlCustomLookupGrid::CancelMouseOperations() {
  inherited::CancelMouseOperations();
  SetScrollMode(smNone);
  // Clearing FRowPressed keeps a later MouseUp from closing the popup.
  FRowPressed = false;
}

// --- Notifications --------------------------------------------------------------------------------------

void TvlCustomLookupGrid::Loaded() {
  inherited::Loaded();
  // Layout changes from columns and options were skipped while loading, so one full layout runs
  // here.
  LayoutChanged();
}

void TvlCustomLookupGrid::Paint() {
  inherited::Paint();
  // The painter draws after the inherited paint, on top of it.
  FPainter->Paint();
}

void TvlCustomLookupGrid::BoundsChanged() {
  inherited::BoundsChanged();
  LayoutChanged();
}

void TvlCustomLookupGrid::ColorChanged() {
  inherited::ColorChanged();
  LayoutChanged();
}

void TvlCustomLookupGrid::FontChanged() {
  inherited::FontChanged();
  LayoutChanged();
}

void TvlCustomLookupGrid::FocusChanged() {
  inherited::FocusChanged();
  // Only the focused row is repainted when focus changes; no layout is redone.
  InvalidateFocusedRow();
}

void TvlCustomLookupGrid::InitializeControl() {
  inherited::InitializeControl();
  LayoutChanged();
}

void TvlCustomLookupGrid::LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) {
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  // The painter class is refreshed before the layout, so the recalculation and the next paint use
  // the new look and feel.
  if (FPainter) FPainter->SetLFPainterClass(GetLFPainterClass());
  LayoutChanged();
}
