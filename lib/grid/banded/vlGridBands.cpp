/*
 * Keeps a banded grid view's band tree and where its columns sit. Each band is either a parent of
 * child bands or a bottom band whose columns are laid out in rows, and each column in a row spans
 * a number of lines. The band collection rebuilds cached lists (visible, root, bottom, visible
 * root, visible bottom, and fixed-kind counts) from the collection order and the parent links
 * after each change. Position objects hold indexes while the view loads or assigns bands and apply
 * them later. User handlers run while columns change visibility and may free objects, so the code
 * holds the view, watches objects with link scopes, and reads indexes again after each such call.
 */
#include "lib/grid/banded/vlGridBands.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/customization/vlGridCustomizationForm.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Variants.h"

CL_IMPLEMENT_CLASS(TvlGridBandCustomOptions)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandOptions, P) {
  using O = TvlGridBandOptions;
  // Each Default names the value the constructor sets: Moving and Sizing start true in
  // TvlGridBandOptions::Create, and HoldOwnColumnsOnly starts false.
  P.Property(u"HoldOwnColumnsOnly", &O::HoldOwnColumnsOnly, &O::SetHoldOwnColumnsOnly).Default(false);
  P.Property(u"Moving", &O::Moving, &O::SetMoving).Default(true);
  P.Property(u"Sizing", &O::Sizing, &O::SetSizing).Default(true);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandPosition, P) {
  using O = TvlGridBandPosition;
  // -1 is the position of a root band; ColIndex is written only for a band with a parent, because
  // a root band's place comes from its order in the collection.
  P.Property(u"BandIndex", &O::BandIndex, &O::SetBandIndex).Default(-1);
  P.Property(u"ColIndex", &O::ColIndex, &O::SetColIndex).Stored(&O::IsColIndexStored);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandStyles, P) {
  using S = TvlGridBandStyles;
  P.Property(u"Background", &S::Background, &S::SetBackground);
  P.Property(u"Content", &S::Content, &S::SetContent);
  P.Property(u"Header", &S::Header, &S::SetHeader);
  P.Property(u"OnGetHeaderStyle", &S::OnGetHeaderStyle, &S::SetOnGetHeaderStyle);
}
CL_IMPLEMENT_CLASS(TvlGridBandRow)
CL_IMPLEMENT_CLASS(TvlGridBandRows)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBand, P) {
  using B = TvlGridBand;
  P.Property(u"Caption", &B::Caption, &B::SetCaption);
  // These defaults match what TvlGridBand::Create sets: taCenter, vaCenter, Visible true, and
  // FixedKind, Tag and Width left at their zero values.
  P.Property(u"FixedKind", &B::FixedKind, &B::SetFixedKind).Default(fkNone);
  P.Property(u"HeaderAlignmentHorz", &B::HeaderAlignmentHorz, &B::SetHeaderAlignmentHorz).Default(taCenter);
  P.Property(u"HeaderAlignmentVert", &B::HeaderAlignmentVert, &B::SetHeaderAlignmentVert).Default(vaCenter);
  P.Property(u"Options", &B::Options, &B::SetOptions);
  P.Property(u"Position", &B::Position, &B::SetPosition);
  P.Property(u"Styles", &B::Styles, &B::SetStyles);
  P.Property(u"Tag", &B::Tag, &B::SetTag).Default(0);
  P.Property(u"Visible", &B::Visible, &B::SetVisible).Default(true);
  P.Property(u"VisibleForCustomization", &B::VisibleForCustomization, &B::SetVisibleForCustomization)
      .Default(true);
  P.Property(u"Width", &B::Width, &B::SetWidth).Default(0);
  P.Property(u"StylesEvents", &B::StylesEvents, &B::SetStylesEvents);
  P.Property(u"OnHeaderClick", &B::OnHeaderClick, &B::SetOnHeaderClick);
  P.Property(u"OnGetStoredProperties", &B::OnGetStoredProperties, &B::SetOnGetStoredProperties);
  P.Property(u"OnGetStoredPropertyValue", &B::OnGetStoredPropertyValue, &B::SetOnGetStoredPropertyValue);
  P.Property(u"OnSetStoredPropertyValue", &B::OnSetStoredPropertyValue, &B::SetOnSetStoredPropertyValue);
}
CL_IMPLEMENT_CLASS(TvlGridBands)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandedColumnPosition, P) {
  using O = TvlGridBandedColumnPosition;
  P.Property(u"BandIndex", &O::BandIndex, &O::SetBandIndex);
  P.Property(u"ColIndex", &O::ColIndex, &O::SetColIndex);
  P.Property(u"RowIndex", &O::RowIndex, &O::SetRowIndex);
  // The default of 1 matches the constructor, and SetLineCount never lets the value fall below 1.
  P.Property(u"LineCount", &O::LineCount, &O::SetLineCount).Default(1);
}

namespace {

// CreateStoredChild creates a band only for a stored child of this class name.
const char16_t kBandClassName[] = u"TvlGridBand";
const char16_t kBandStoredPrefix[] = u"Band";
const char16_t kStoredWidth[] = u"Width";
const char16_t kStoredVisible[] = u"Visible";
const char16_t kStoredIndex[] = u"Index";
const char16_t kBandStoredBandIndex[] = u"BandIndex";
const char16_t kBandStoredColIndex[] = u"ColIndex";

// The view goes (or is gone): the tree is taken apart without being kept in step.
Boolean ViewDestroying(TvlGridBandedTableView* AView) {
  // A null view counts as destroying, so callers that only notify the view can use this one test
  // to skip it.
  return !AView || AView->IsDestroying() || AView->ComponentState().Contains(csDestroying);
}

template <class T>
Integer IndexIn(const std::vector<T*>& AList, const T* AItem) {
  auto It = std::find(AList.begin(), AList.end(), AItem);
  // -1 when the item is not in the list.
  return It == AList.end() ? -1 : static_cast<Integer>(It - AList.begin());
}

// Runs AStep inside the view's update lock (none without a view).
template <class F>
void InUpdate(TvlGridBandedTableView* AView, F AStep) {
  // Without a view there is no update lock to take, and the step still runs.
  if (!AView) {
    AStep();
    return;
  }
  AView->BeginUpdate();
  // The Finally object calls EndUpdate when the scope ends, so the lock is released even if AStep
  // throws.
  Finally End([&] { AView->EndUpdate(); });
  AStep();
}

// Sums of line counts (a stored layout may give a column billions of lines)
// stop at the largest Integer instead of overflowing.
Integer SaturatedLines(int64_t ALines) {
  // For example, two visible rows each as tall as the largest Integer add up to twice that in
  // int64_t, and the result is clamped back to the largest Integer.
  return static_cast<Integer>(std::min<int64_t>(ALines, std::numeric_limits<Integer>::max()));
}

// Runs AStep holding the view with its columns: a column whose actual
// visibility changes reaches the focused item and its user's handler, which
// may free the view, its grid or a column; their freeing waits until the
// step is over.
template <class F>
void HoldingView(TvlGridBandedTableView* AView, F AStep) {
  // Once the view is going there is nothing to hold, and the step runs directly.
  if (ViewDestroying(AView)) {
    AStep();
    return;
  }
  // The hold covers the whole call to AStep; whatever it defers is released when Hold leaves
  // scope.
  TDispatchHold Hold(AView, TDispatchHold::Contents);
  AStep();
}

// The best fit of each column in turn. A column's events may free the
// view, its grid, the band or a column still to come: the view and its
// columns are held, and a column freed or gone from the band is skipped.
void FitColumns(TvlGridBand* ABand, std::vector<TvlGridBandedColumn*> AColumns, Boolean ACheckSizingAbility,
                Boolean AFireEvents) {
  // AColumns is taken by value, so the loop walks its own copy while the fits rebuild the band's
  // rows and visible lists.
  TvlGridBandedTableView* View = ABand->GridView();
  HoldingView(View, [&] {
    TvlObjectLinkScope Band(ABand);
    for (TvlGridBandedColumn* Column : AColumns) {
      // The whole fit stops once the band is freed or the view starts destroying, because no later
      // column can be placed or laid out.
      if (!Band.Alive() || (View && View->ComponentState().Contains(csDestroying))) return;
      // A single column that is being destroyed or was moved to another band is skipped, and the
      // rest are still fitted.
      if (Column->ComponentState().Contains(csDestroying) || Column->Position()->Band() != ABand) continue;
      Column->ApplyBestFit(ACheckSizingAbility, AFireEvents);
    }
  });
}

}  // namespace

// --- Option objects ------------------------------------------------------------------------------

void TvlGridBandCustomOptions::Create(TvlGridBand* ABand) {
  inherited::Create();
  FBand = ABand;
}

// The band is the options' owner in the persistent hierarchy.
TPersistent* TvlGridBandCustomOptions::GetOwner() { return FBand; }

void TvlGridBandCustomOptions::Changed(TvlGridViewChangeKind AChangeKind) {
  // Options that were created without a band keep their values but report no change.
  if (FBand) FBand->Changed(AChangeKind);
}

void TvlGridBandOptions::Create(TvlGridBand* ABand) {
  inherited::Create(ABand);
  FMoving = true;
  FSizing = true;
}

void TvlGridBandOptions::Assign(TPersistent* Source) {
  // Values go through the setters, so only those that differ report a change to the band.
  if (auto* S = dynamic_cast<TvlGridBandOptions*>(Source)) {
    SetHoldOwnColumnsOnly(S->HoldOwnColumnsOnly());
    SetMoving(S->Moving());
    SetSizing(S->Sizing());
    return;
  }
  inherited::Assign(Source);
}

void TvlGridBandOptions::SetBoolean(Boolean& AField, Boolean Value) {
  // Setting the same value does nothing, so a repeated assignment does not cause a relayout.
  if (AField == Value) return;
  AField = Value;
  Changed(vcProperty);
}

// --- Band position -------------------------------------------------------------------------------

void TvlGridBandPosition::Create(TvlGridBand* ABand) {
  inherited::Create(ABand);
  // -1 for both means a root band whose place is taken from the collection order.
  FBandIndex = -1;
  FColIndex = -1;
}

void TvlGridBandPosition::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridBandPosition*>(Source)) {
    SetBandIndex(S->BandIndex());
    SetColIndex(S->ColIndex());
    return;
  }
  inherited::Assign(Source);
}

TvlGridBandedTableView* TvlGridBandPosition::GridView() const { return Band()->GridView(); }
TvlGridBand* TvlGridBandPosition::ParentBand() const { return Band()->ParentBand(); }

Integer TvlGridBandPosition::BandIndex() const {
  // The index is read from the live parent link, not from the stored FBandIndex.
  TvlGridBand* Parent = ParentBand();
  return Parent ? Parent->Index() : -1;
}

Integer TvlGridBandPosition::ColIndex() const {
  TvlGridBand* B = Band();
  // A child's column index is its place among all of its parent's children, hidden ones included;
  // a root band's is its place in the collection's root list.
  if (TvlGridBand* Parent = B->ParentBand()) return IndexIn(Parent->FChildBands, B);
  return B->RootIndex();
}

Boolean TvlGridBandPosition::IsColIndexStored() const { return ParentBand() != nullptr; }

Integer TvlGridBandPosition::VisibleColIndex() const {
  TvlGridBand* B = Band();
  // Same as ColIndex but counted over visible siblings only, so a hidden band gets -1.
  if (TvlGridBand* Parent = B->ParentBand()) return IndexIn(Parent->FVisibleChildBands, B);
  return B->VisibleRootIndex();
}

void TvlGridBandPosition::SetBandIndex(Integer Value) { Band()->SetParentBandIndex(Value); }

// While loading or assigning bands, the value is only stored. While the view is in a component
// update it is stored and also applied. Otherwise it is applied directly.
void TvlGridBandPosition::SetColIndex(Integer Value) {
  TvlGridBand* B = Band();
  TvlGridBandedTableView* View = GridView();
  const Boolean Assigning = View && View->IsAssigningBands();
  if (B->IsLoading() || B->IsUpdating() || Assigning) {
    FColIndex = Value;
    if (B->IsLoading() || Assigning) return;
  }
  B->SetColIndexNow(Value);
}

// Returns false to refuse the move, and may rewrite Value to the collection index the new parent
// has after the children were moved.
Boolean TvlGridBandPosition::CheckBandIndex(Integer& Value) {
  TvlGridBand* B = Band();
  TvlGridBandedTableView* View = GridView();
  // While the view is going, any index is accepted, because the tree is taken apart without
  // checks.
  if (ViewDestroying(View)) return true;
  TvlGridBands* Bands = B->Bands();
  // Any value other than -1 must name another band in the collection; the band's own index is
  // refused.
  if (Value != -1 && (Value < 0 || Value >= Bands->Count() || Value == B->Index())) return false;
  if (Value == -1) return true;
  TvlGridBand* NewParent = Bands->Items(Value);
  if (NewParent->HasAsParent(B)) {
    // The new parent lies below: the band's children take its place first.
    const Integer OwnBandIndex = BandIndex();
    const Integer OwnColIndex = ColIndex();
    InUpdate(View, [&] {
      // The children are moved from last to first, and each one goes to the band's own parent at
      // the band's own column index, so each earlier child lands in front of the later ones. For
      // example, children X, Y, Z end up as X, Y, Z placed before the band.
      for (Integer I = B->ChildBandCount() - 1; I >= 0; --I) {
        TvlGridBand* Child = B->ChildBands(I);
        Child->Position()->SetBandIndex(OwnBandIndex);
        Child->Position()->SetColIndex(OwnColIndex);
      }
    });
    // Should a child have stayed (its move deferred), the tree refuses the cycle.
    if (NewParent->HasAsParent(B)) return false;
    // Moving the children can reorder the root bands in the collection, so the parent's index is
    // read again.
    Value = NewParent->Index();
  }
  return true;
}

// --- Band styles ---------------------------------------------------------------------------------

void TvlGridBandStyles::Create(TvlGridBand* ABand) {
  // The band is both the owner of the styles and the source of their view.
  TvlStyles::Create(ABand);
  FBand = ABand;
}

TvlGridBandedTableView* TvlGridBandStyles::GridView() const { return FBand ? FBand->GridView() : nullptr; }

void TvlGridBandStyles::Assign(TPersistent* Source) {
  // The inherited style data is copied first, then the band-specific styles and the header-style
  // handler.
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlGridBandStyles*>(Source)) {
    SetBackground(S->Background());
    SetContent(S->Content());
    SetHeader(S->Header());
    SetOnGetHeaderStyle(S->OnGetHeaderStyle());
  }
}

void TvlGridBandStyles::NotifyChanged(Integer AIndex) {
  // The inherited notification may run code that frees these styles, so the scope shows whether
  // this object still exists before any field is touched.
  TvlObjectLinkScope Self(this);
  inherited::NotifyChanged(AIndex);
  if (!Self.Alive() || !FBand || FBand->IsDestroying()) return;
  TvlGridBandedTableView* View = GridView();
  if (!ViewDestroying(View)) ReportChange(View);
}

void TvlGridBandStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  TvlGridBandedTableView* View = GridView();
  // Indexes outside bsBackground..bsHeader, or any index when there is no view, fall back to the
  // inherited defaults.
  if (!View || AIndex < bsBackground || AIndex > bsHeader) {
    inherited::GetDefaultViewParams(AIndex, AData, AParams);
    return;
  }
  switch (AIndex) {
    case bsBackground:
      View->Styles()->GetViewParams(vsBandBackground, FBand, nullptr, AParams);
      break;
    case bsContent: {
      // AData carries a cell position when the caller has one; with none, the record and the item
      // are both null.
      auto* Pos = static_cast<TvlGridDataCellPos*>(AData);
      View->GetRecordContentParams(Pos ? Pos->GridRecord : nullptr, Pos ? Pos->Item : nullptr, AParams);
      break;
    }
    default:
      // Any remaining index in the range, which is bsHeader, takes the view's band header
      // parameters for this band.
      View->Styles()->GetBandHeaderParams(FBand, AParams);
      break;
  }
}

void TvlGridBandStyles::GetHeaderParams(TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  // The handler may set Style; if it leaves Style null, the plain header style applies.
  if (Assigned(FOnGetHeaderStyle)) FOnGetHeaderStyle(GridView(), FBand, Style);
  GetViewParams(bsHeader, FBand, Style, AParams);
}

void TvlGridBandStyles::SetOnGetHeaderStyle(const TvlGridBandGetHeaderStyle& Value) {
  // The handler is stored in any case, but a change is reported only when the code differs.
  const Boolean Differs = !SameCode(FOnGetHeaderStyle, Value);
  FOnGetHeaderStyle = Value;
  if (Differs && FBand) FBand->Changed(vcProperty);
}

// --- Band rows -----------------------------------------------------------------------------------

void TvlGridBandRow::Create(TvlGridBandRows* ABandRows) {
  inherited::Create();
  FBandRows = ABandRows;
}

// The columns are cut loose first, so none is left pointing at a freed row; the row then takes
// itself out of its owner's list.
void TvlGridBandRow::Destroy() {
  for (TvlGridBandedColumn* Column : FItems) {
    Column->Position()->FRow = nullptr;
    Column->Position()->FVisibleColIndex = -1;
  }
  FItems.clear();
  FVisibleItems.clear();
  if (FBandRows) FBandRows->RemoveRow(this);
  inherited::Destroy();
}

Integer TvlGridBandRow::Index() const { return FBandRows->IndexOf(this); }
Integer TvlGridBandRow::VisibleIndex() const { return FBandRows->VisibleIndexOf(this); }
Boolean TvlGridBandRow::IsFirst() const { return FBandRows->FirstVisible() == this; }
Boolean TvlGridBandRow::IsLast() const { return FBandRows->LastVisible() == this; }

Integer TvlGridBandRow::LineCount() const {
  // A row has at least one line even when it is empty. For example, visible columns spanning 1, 3
  // and 2 lines give 3.
  Integer Result = 1;
  for (TvlGridBandedColumn* Column : FVisibleItems) Result = std::max(Result, Column->Position()->LineCount());
  return Result;
}

Integer TvlGridBandRow::LineOffset() const {
  int64_t Result = 0;
  for (Integer I = 0; I < FBandRows->VisibleCount(); ++I) {
    TvlGridBandRow* Row = FBandRows->VisibleItems(I);
    if (Row == this) break;
    Result += Row->LineCount();
  }
  return SaturatedLines(Result);
}

Integer TvlGridBandRow::IndexOf(TvlGridBandedColumn* AColumn) const { return IndexIn(FItems, AColumn); }

void TvlGridBandRow::Insert(Integer AIndex, TvlGridBandedColumn* AColumn) {
  // An out-of-range index is clamped. For example, index 10 in a row of three columns appends the
  // column at the end.
  AIndex = std::clamp(AIndex, 0, Count());
  FItems.insert(FItems.begin() + AIndex, AColumn);
  AColumn->Position()->FRow = this;
  RefreshVisibleItems();
}

void TvlGridBandRow::Delete(Integer AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  TvlGridBandedColumnPosition* Pos = FItems[size_t(AIndex)]->Position();
  Pos->FRow = nullptr;
  Pos->FVisibleColIndex = -1;
  FItems.erase(FItems.begin() + AIndex);
  // A row never stays empty: removing its last column frees the row, and its Destroy takes it out
  // of the rows list, so nothing of this row may be touched after Free.
  if (FItems.empty()) {
    Free(this);
    return;
  }
  RefreshVisibleItems();
}

void TvlGridBandRow::Move(Integer ACurIndex, Integer ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= Count()) return;
  // A new index past either end is clamped to the first or last slot. For example, moving from 0
  // to 9 in a row of four columns moves to index 3.
  ANewIndex = std::clamp(ANewIndex, 0, Count() - 1);
  if (ANewIndex == ACurIndex) return;
  TvlGridBandedColumn* Column = FItems[size_t(ACurIndex)];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, Column);
  RefreshVisibleItems();
}

void TvlGridBandRow::ApplyBestFit(Boolean ACheckSizingAbility, Boolean AFireEvents) {
  // Only visible columns are fitted.
  FitColumns(FBandRows->Band(), FVisibleItems, ACheckSizingAbility, AFireEvents);
}

Integer TvlGridBandRow::GetWidth() const {
  Integer Result = 0;
  // The row width is the sum of its visible columns' widths.
  for (TvlGridBandedColumn* Column : FVisibleItems) Result += Column->Width();
  return Result;
}

void TvlGridBandRow::RefreshVisibleItems() {
  FVisibleItems.clear();
  for (TvlGridBandedColumn* Column : FItems) {
    if (Column->ActuallyVisible()) {
      // Each visible column learns its place among the visible ones, and hidden ones get -1.
      Column->Position()->FVisibleColIndex = static_cast<Integer>(FVisibleItems.size());
      FVisibleItems.push_back(Column);
    } else {
      Column->Position()->FVisibleColIndex = -1;
    }
  }
  // The owning rows rebuild their visible list as well, because it is filtered by each row's
  // Visible().
  FBandRows->RefreshVisibleItems();
}

void TvlGridBandRows::Create(TvlGridBand* ABand) {
  inherited::Create();
  FBand = ABand;
}

void TvlGridBandRows::Destroy() {
  while (Count() > 0) Free(FItems.back());  // the row leaves the list itself
  inherited::Destroy();
}

void TvlGridBandRows::SetCount(Integer Value) {
  // Negative counts are treated as 0.
  Value = std::max(Value, 0);
  while (Count() < Value) FItems.push_back(New<TvlGridBandRow>(this));
  // The columns of the rows freed go to the end of the last row kept, in
  // their order (row 0 stays while there are any): no column of the band
  // is left without a row.
  if (Value == 0)
    for (TvlGridBandRow* Row : FItems)
      if (Row->Count() > 0) Value = 1;
  std::vector<TvlGridBandedColumn*> Moved;
  for (Integer I = Value; I < Count(); ++I)
    for (Integer J = 0; J < FItems[size_t(I)]->Count(); ++J) Moved.push_back(FItems[size_t(I)]->Items(J));
  while (Count() > Value) Free(FItems.back());  // the row leaves the list itself
  RefreshVisibleItems();
  if (Moved.empty()) return;
  // FItems cannot be empty here: when columns were moved, Value is at least 1 and the rows below
  // it were kept.
  TvlGridBandRow* Last = FItems.back();
  for (TvlGridBandedColumn* Column : Moved) Last->Insert(Last->Count(), Column);
  if (TvlGridBandedTableView* View = FBand->GridView())
    if (!ViewDestroying(View)) {
      // The columns changed rows, so the view rebuilds its visible list and the band reports a
      // size change.
      View->RefreshVisibleItemsList();
      FBand->Changed(vcSize);
    }
}

Integer TvlGridBandRows::LineCount() const {
  int64_t Result = 0;
  // Only visible rows count, and the sum is clamped.
  for (TvlGridBandRow* Row : FVisibleItems) Result += Row->LineCount();
  return SaturatedLines(Result);
}

Integer TvlGridBandRows::GetLineIndex(Integer ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= VisibleCount()) return 0;
  return FVisibleItems[size_t(ARowIndex)]->LineOffset();
}

Integer TvlGridBandRows::GetRowIndex(Integer ALineIndex) const {
  int64_t Offset = 0;
  for (Integer I = 0; I < VisibleCount(); ++I) {
    const int64_t Lines = FVisibleItems[size_t(I)]->LineCount();
    if (ALineIndex >= Offset && ALineIndex < Offset + Lines) return I;
    Offset += Lines;
  }
  return -1;
}

TvlGridBandRow* TvlGridBandRows::Insert(Integer AIndex) {
  // The new row starts empty and is hidden from the visible list only if its Visible() says so.
  AIndex = std::clamp(AIndex, 0, Count());
  TvlGridBandRow* Row = New<TvlGridBandRow>(this);
  FItems.insert(FItems.begin() + AIndex, Row);
  RefreshVisibleItems();
  return Row;
}

void TvlGridBandRows::MoveColumn(TvlGridBandedColumn* AColumn, Integer ARowIndex, Integer AColIndex) {
  // A row of -1 takes the column out of the rows; anything lower is treated as -1.
  if (ARowIndex < -1) ARowIndex = -1;
  TvlGridBandedColumnPosition* Pos = AColumn->Position();
  TvlGridBandRow* CurRow = Pos->Row();
  const Integer R = CurRow ? CurRow->Index() : -1;
  const Integer C = CurRow ? CurRow->IndexOf(AColumn) : -1;
  if (ARowIndex != R) {
    if (R != -1) {
      const Boolean Empties = CurRow->Count() == 1;
      CurRow->Delete(C);
      // When the column was alone in its row, that row is freed by the Delete, and if it lay above
      // the target every later row moves up by one. For example, with the column alone in row 0
      // and a target of 2, the target becomes 1.
      if (Empties && R < ARowIndex) --ARowIndex;
    }
    if (ARowIndex != -1) {
      // Any row index past the last row adds one new row at the end rather than several.
      if (ARowIndex > Count()) ARowIndex = Count();
      if (ARowIndex == Count()) Insert(Count());
      TvlGridBandRow* Row = FItems[size_t(ARowIndex)];
      // A negative column index appends the column to the row.
      Row->Insert(AColIndex < 0 ? Row->Count() : AColIndex, AColumn);
    }
  } else if (ARowIndex != -1 && AColIndex != C) {
    // -1 moves the column to its row's end: a column never stays without a row.
    if (AColIndex < 0) AColIndex = CurRow->Count() - 1;
    CurRow->Move(C, AColIndex);
  }
  if (TvlGridBandedTableView* View = FBand->GridView())
    if (!ViewDestroying(View)) View->RefreshVisibleColumnPlace(AColumn);
}

void TvlGridBandRows::ApplyBestFit(Boolean ACheckSizingAbility, Boolean AFireEvents) {
  std::vector<TvlGridBandedColumn*> Columns;
  // The columns are gathered before any fit, because fitting can change the rows and their visible
  // lists.
  for (TvlGridBandRow* Row : FVisibleItems)
    for (Integer I = 0; I < Row->VisibleCount(); ++I) Columns.push_back(Row->VisibleItems(I));
  FitColumns(FBand, Columns, ACheckSizingAbility, AFireEvents);
}

Integer TvlGridBandRows::GetWidth() const {
  Integer Result = 0;
  for (TvlGridBandRow* Row : FVisibleItems) Result += Row->GetWidth();
  return Result;
}

Integer TvlGridBandRows::IndexOf(const TvlGridBandRow* ARow) const { return IndexIn(FItems, ARow); }
Integer TvlGridBandRows::VisibleIndexOf(const TvlGridBandRow* ARow) const { return IndexIn(FVisibleItems, ARow); }

void TvlGridBandRows::RefreshVisibleItems() {
  FVisibleItems.clear();
  for (TvlGridBandRow* Row : FItems)
    if (Row->Visible()) FVisibleItems.push_back(Row);
}

void TvlGridBandRows::RemoveRow(TvlGridBandRow* ARow) {
  // Called from a row's Destroy, so removing the row from the list keeps the list free of freed
  // rows.
  FItems.erase(std::remove(FItems.begin(), FItems.end(), ARow), FItems.end());
  RefreshVisibleItems();
}

// --- The band ------------------------------------------------------------------------------------

void TvlGridBand::Create(TCollection* Collection) {
  inherited::Create(Collection);
  FHeaderAlignmentHorz = taCenter;
  FHeaderAlignmentVert = vaCenter;
  // The classes come from virtual methods, so a band subclass can create other option or style
  // classes.
  FOptions = static_cast<TvlGridBandOptions*>(CreateFrom(GetOptionsClass(), &TvlGridBandCustomOptions::Create, this));
  FStyles = CreateFrom(GetStylesClass(),
                       static_cast<void (TvlGridBandStyles::*)(TvlGridBand*)>(&TvlGridBandStyles::Create), this);
  FPosition = New<TvlGridBandPosition>(this);
  FRows = New<TvlGridBandRows>(this);
  FVisible = true;
  FVisibleForCustomization = true;
  // BandAdded gives the band its ID and rebuilds the collection's lists, which read its
  // visibility, fixed kind and parent link, so it runs only after every member exists.
  if (TvlGridBands* B = Bands()) B->BandAdded(this);
}

void TvlGridBand::Destroy() {
  // Destruction runs inside the view hold, because moving the children and columns out calls
  // handlers that may free the view or other objects.
  HoldingView(GridView(), [&] { DestroyNow(); });
}

void TvlGridBand::DestroyNow() {
  vlClearObjectLinks(this);
  TvlGridBandedTableView* View = GridView();
  const Boolean Destroying = ViewDestroying(View);
  // At design time the designer's selection lets go of the band, but not while the view loads or
  // goes.
  if (View && !View->ComponentState().Contains(csLoading) && !Destroying && View->IsDesigning())
    if (TvlCustomGridController* C = View->TvlCustomGridView::Controller())
      if (TvlGridViewDesignController* D = C->DesignController()) D->UnselectObject(this);
  // From here the band is skipped by RefreshVisibleItems, by FreeFrom and as a column's target,
  // SetParentBandIndex no longer defers for it, and FreeLater answers true.
  FIsDestroying = true;
  // Hit tests and a drag under way forget the band.
  if (TGridHitTests* HitTests = GridHitTests())
    for (Integer I = 0; I < HitTests->Count(); ++I)
      if (auto* H = dynamic_cast<TvlGridBandHitTest*>(HitTests->Items(I)); H && H->Band == this) H->Band = nullptr;
  // The moving object and the controller forget the band only while the view stays.
  if (View && !Destroying) TvlCustomGridMovingObject::ItemRemoved(View->Site(), this);
  if (View && !Destroying)
    if (TvlGridBandedTableController* C = View->Controller()) C->BandRemoved(this);
  // A band whose construction stopped early has no position or rows to take apart.
  if (FPosition && FRows && Bands()) {
    if (!Destroying) View->BeginUpdate();
    Finally Unlock([&] {
      if (!Destroying) View->CancelUpdate();
    });
    // Handlers the moves run may free other bands (this one's parent, a
    // child still to move) or columns: indexes are read anew, the place
    // among the siblings again once the parent changed.
    TvlGridBand* Parent = FParentBand;
    Integer OwnColIndex = FPosition->ColIndex();
    for (Integer I = ChildBandCount() - 1; I >= 0; --I) {
      // A handler may have freed children, so an index past the current count is skipped.
      if (I >= ChildBandCount()) continue;
      if (FParentBand != Parent) {
        Parent = FParentBand;
        OwnColIndex = FPosition->ColIndex();
      }
      TvlGridBand* Child = ChildBands(I);
      TvlObjectLinkScope Alive(Child);
      // Each child goes to this band's parent (or to root level for a root band), last child
      // first, so the children keep their order.
      Child->Position()->SetBandIndex(FPosition->BandIndex());
      if (!Alive.Alive()) continue;
      // The column index is applied only if the child really landed beside this band.
      if (Child->ParentBand() == FParentBand) Child->Position()->SetColIndex(OwnColIndex);
      // A child that did not leave (its view goes) is let go here.
      if (Alive.Alive() && Child->FParentBand == this) RemoveChildBand(Child);
    }
    for (Integer I = ColumnCount() - 1; I >= 0; --I) {
      if (I >= ColumnCount()) continue;
      TvlGridBandedColumn* Column = Columns(I);
      // Band index -1 takes the column out of every band; if the column is still at the same slot
      // afterwards, it is removed directly.
      Column->Position()->SetBandIndex(-1);
      if (I < ColumnCount() && Columns(I) == Column) RemoveColumn(Column);
    }
    // The band becomes a root band before the last unlink, so no parent keeps pointing at it.
    FPosition->SetBandIndex(-1);
    if (FParentBand) FParentBand->RemoveChildBand(this);
  }
  FreeAndNil(FRows);
  FreeAndNil(FPosition);
  FreeAndNil(FStyles);
  FreeAndNil(FOptions);
  // The collection is read before the inherited Destroy takes the band out of it; after that,
  // BandRemoved releases the ID and rebuilds the lists without the band.
  TvlGridBands* Owner = Bands();
  inherited::Destroy();  // leaves the collection
  if (Owner) Owner->BandRemoved(this);
}

// A band that is being destroyed asks for deferred freeing, so a nested Free during its teardown
// does not free it twice.
bool TvlGridBand::FreeLater() { return FIsDestroying || inherited::FreeLater(); }

HRESULT TvlGridBand::QueryInterface(const TGUID& IID, void** Obj) {
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

TvlGridBands* TvlGridBand::Bands() const { return static_cast<TvlGridBands*>(Collection()); }

TvlGridBandedTableView* TvlGridBand::GridView() const {
  TvlGridBands* B = Bands();
  return B ? B->GridView() : nullptr;
}

void TvlGridBand::Assign(TPersistent* Source) {
  // Values go through the setters. FixedKind comes before Position: joining a parent gives the
  // band the parent's fixed kind, while a later SetFixedKind with a kind different from the
  // parent's would lift the band back to root level.
  if (auto* S = dynamic_cast<TvlGridBand*>(Source)) {
    SetHeaderAlignmentHorz(S->HeaderAlignmentHorz());
    SetHeaderAlignmentVert(S->HeaderAlignmentVert());
    SetCaption(S->Caption());
    SetFixedKind(S->FixedKind());
    FOptions->Assign(S->Options());
    FPosition->Assign(S->Position());
    FStyles->Assign(S->Styles());
    SetTag(S->Tag());
    SetVisible(S->Visible());
    SetVisibleForCustomization(S->VisibleForCustomization());
    SetWidth(S->Width());
    SetStylesEvents(S->StylesEvents());
    SetOnHeaderClick(S->OnHeaderClick());
    SetOnGetStoredProperties(S->OnGetStoredProperties());
    SetOnGetStoredPropertyValue(S->OnGetStoredPropertyValue());
    SetOnSetStoredPropertyValue(S->OnSetStoredPropertyValue());
    return;
  }
  inherited::Assign(Source);
}

// Stored layouts.

String TvlGridBand::GetStoredObjectName() { return String(kBandStoredPrefix) + IntToStr(FID); }

// The five built-in names come first and the handler may add more; the answer is always true.
Boolean TvlGridBand::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add(kStoredWidth);
  AProperties->Add(kStoredVisible);
  AProperties->Add(kStoredIndex);
  AProperties->Add(kBandStoredBandIndex);
  AProperties->Add(kBandStoredColIndex);
  if (Assigned(FOnGetStoredProperties)) FOnGetStoredProperties(this, AProperties);
  return true;
}

// Names the band does not know go to the handler; without a handler the result is an empty
// Variant.
Variant TvlGridBand::GetStoredPropertyValue(const String& AName) {
  if (AName == kStoredWidth) return Variant(FWidth);
  if (AName == kStoredVisible) return Variant(FVisible);
  if (AName == kStoredIndex) return Variant(Index());
  if (AName == kBandStoredBandIndex) return Variant(FPosition->BandIndex());
  if (AName == kBandStoredColIndex) return Variant(FPosition->ColIndex());
  Variant Result;
  if (Assigned(FOnGetStoredPropertyValue)) FOnGetStoredPropertyValue(this, AName, Result);
  return Result;
}

void TvlGridBand::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == kStoredWidth) {
    SetWidth(AValue.AsInteger());
  } else if (AName == kStoredVisible) {
    SetVisible(AValue.AsBoolean());
  } else if (AName == kStoredIndex) {
    const Integer Value = AValue.AsInteger();
    // An index outside the collection is ignored.
    if (Value >= 0 && Value < Bands()->Count()) SetIndex(Value);
  } else if (AName == kBandStoredBandIndex) {
    FPosition->SaveBandIndex(AValue.AsInteger());
  } else if (AName == kBandStoredColIndex) {
    FPosition->SaveColIndex(AValue.AsInteger());
  } else if (Assigned(FOnSetStoredPropertyValue)) {
    FOnSetStoredPropertyValue(this, AName, AValue);
  }
}

// Virtual operations.

Boolean TvlGridBand::CanHide() {
  // Child bands can always be hidden, and so can root bands outside a collection. The last visible
  // root band cannot be hidden: with two visible roots this answers true, with one it answers
  // false.
  if (!IsRoot()) return true;
  TvlGridBands* B = Bands();
  return !B || B->VisibleRootItemCount() > 1;
}

Boolean TvlGridBand::CanMove() {
  TvlGridBandedTableView* View = GridView();
  if (!View) return false;
  // At design time moving is always allowed; at run time the view option and the band option must
  // both allow it.
  return View->IsDesigning() || (View->OptionsCustomize()->BandMoving() && FOptions->Moving());
}

Boolean TvlGridBand::CanSize() {
  TvlGridBandedTableView* View = GridView();
  // A band with sizing turned off in its options never sizes, even when the view allows band
  // sizing.
  return !HasFixedWidth() && View && View->OptionsCustomize()->BandSizing();
}

void TvlGridBand::Changed(TvlGridViewChangeKind AChangeKind) {
  TvlGridBandedTableView* View = GridView();
  // Changes are dropped while the view goes.
  if (!ViewDestroying(View)) View->Changed(AChangeKind);
}

void TvlGridBand::ForceWidth(Integer AValue) {
  TvlGridBandedTableView* View = GridView();
  // The laid-out widths around the band are frozen before and after, so
  // that its new width takes from its neighbours, not from the whole view.
  auto Refit = [&] {
    // Nothing is frozen while the bands are not laid out.
    TvlGridBandsViewInfo* Bands = View ? View->ViewInfo()->CurrentBandsViewInfo() : nullptr;
    if (!Bands) return;
    InUpdate(View, [&] {
      Boolean ParentWithWidth = false;
      // The parent freezes its children's widths only when some band above has a width of its own
      // (nonzero).
      for (TvlGridBand* P = FParentBand; P && !ParentWithWidth; P = P->FParentBand) ParentWithWidth = P->Width() != 0;
      if (ParentWithWidth)
        if (TvlGridBandViewInfo* Parent = Bands->ItemOf(FParentBand)) Parent->AssignChildWidths();
      // With column auto width, every ancestor and the root bands also freeze their children's
      // widths, so the change is taken from the neighbours at each level.
      if (!View->OptionsView()->ColumnAutoWidth()) return;
      for (TvlGridBand* P = FParentBand; P; P = P->FParentBand)
        if (TvlGridBandViewInfo* Ancestor = Bands->ItemOf(P)) Ancestor->AssignChildWidths();
      Bands->AssignRootItemWidths();
    });
  };
  Refit();
  {
    TvlGridBandedTableController* Controller = View ? View->Controller() : nullptr;
    // While the width is set, the controller reports this band as the one being forced, and
    // IsWidthFixedInLayout asks the controller which bands stay fixed.
    if (Controller) Controller->SetForcingWidthBand(this);
    Finally Clear([&] {
      // The mark is cleared when the scope ends, even if SetWidth throws.
      if (Controller) Controller->SetForcingWidthBand(nullptr);
    });
    InUpdate(View, [&] { SetWidth(AValue); });
  }
  Refit();
  Changed(vcSize);
}

Boolean TvlGridBand::GetActuallyVisible() {
  // A band is hidden when it or any band above it is hidden.
  return FVisible && (!FParentBand || FParentBand->ActuallyVisible());
}

Boolean TvlGridBand::IsWidthFixedInLayout() {
  if (HasFixedWidth()) return true;
  TvlGridBandedTableView* View = GridView();
  TvlGridBandedTableController* Controller = View ? View->Controller() : nullptr;
  if (!Controller) return false;
  // During band sizing the controller alone decides which bands keep their width.
  if (Controller->ForcingWidthBand()) return Controller->IsBandFixedDuringSizing(this);
  // A column's forced width keeps the nearest band above its own that has a width.
  auto* Column = dynamic_cast<TvlGridBandedColumn*>(Controller->ForcingWidthItem());
  TvlGridBand* Band = Column ? Column->Position()->Band() : nullptr;
  // For example, if a column's band C sits under B (width 0), which sits under A (width 200), only
  // A answers true.
  for (TvlGridBand* P = Band ? Band->ParentBand() : nullptr; P; P = P->ParentBand())
    if (P->Width() != 0) return P == this;
  return false;
}
// A band whose sizing is turned off keeps its width fixed.
Boolean TvlGridBand::HasFixedWidth() { return !FOptions->Sizing(); }

void TvlGridBand::VisibleForCustomizationChanged() {
  // Without a view, only the change is reported.
  if (TvlGridBandedTableView* View = GridView()) View->RefreshCustomizationForm();
  Changed(vcProperty);
}

TvlGridBandCustomOptionsClass TvlGridBand::GetOptionsClass() { return ClassOf<TvlGridBandOptions>(); }
TvlGridBandStylesClass TvlGridBand::GetStylesClass() { return ClassOf<TvlGridBandStyles>(); }

void TvlGridBand::DoHeaderClick() {
  if (Assigned(FOnHeaderClick)) FOnHeaderClick(this);
}

void TvlGridBand::ApplyBestFit(Boolean ACheckSizingAbility, Boolean AFireEvents) {
  // A band that cannot size is not fitted when sizing ability is checked.
  if (ACheckSizingAbility && !CanSize()) return;
  // A handler run by a column's best fit may free the view, its grid, a
  // column or a band: the view and its columns wait until the fit is over.
  TvlGridBandedTableView* View = GridView();
  HoldingView(View, [&] { ApplyBestFitNow(View, ACheckSizingAbility, AFireEvents); });
}

void TvlGridBand::ApplyBestFitNow(TvlGridBandedTableView* View, Boolean ACheckSizingAbility, Boolean AFireEvents) {
  TvlObjectLinkScope Self(this);
  auto Gone = [&] { return !Self.Alive() || ViewDestroying(View) || View->ComponentState().Contains(csDestroying); };
  // Width 0 means no width of its own, as ForceWidth and IsWidthFixedInLayout read it.
  SetWidth(0);
  if (Gone()) return;  // the width's change may ask texts of a handler that frees the band
  if (IsBottom()) {
    FRows->ApplyBestFit(ACheckSizingAbility, AFireEvents);
  } else {
    std::vector<Integer> Children;
    // Child IDs are copied and looked up again for each fit, because a child's fit may free or
    // move other bands; only children still under this band and still visible are fitted.
    for (TvlGridBand* Child : FVisibleChildBands) Children.push_back(Child->ID());
    for (Integer ID : Children) {
      if (Gone()) return;
      TvlGridBand* Child = Bands()->FindItemID(ID);
      if (Child && Child->FParentBand == this && Child->FVisible) Child->ApplyBestFit(ACheckSizingAbility, AFireEvents);
    }
  }
  if (Gone()) return;
  if (View->OptionsView()->BandHeaders() && ActuallyVisible() && View->Visible())
    if (TvlGridBandsViewInfo* Bands = View->ViewInfo()->CurrentBandsViewInfo())
      if (TvlGridBandViewInfo* Info = Bands->ItemOf(this)) {
        const Integer Header = Info->HeaderViewInfo()->GetBestFitWidth();
        // The band is widened only when its header needs more than its content. For example, a
        // header best fit of 120 over content 90 forces a width of 120.
        if (Header > Info->ContentWidth()) ForceWidth(Header);
      }
  if (!View->IsDestroying() && View->Controller()) View->Controller()->DesignerModified();
}

// A band with an empty caption shows a fixed placeholder text.
String TvlGridBand::GetDisplayName() { return FCaption.empty() ? String(u"<Empty caption>") : FCaption; }

void TvlGridBand::SetIndex(Integer Value) {
  const Integer Old = Index();
  inherited::SetIndex(Value);
  // An index that did not change rebuilds nothing.
  if (Index() == Old) return;
  TvlGridBands* B = Bands();
  // The visible list follows the collection order, so it is rebuilt only when this band is in it;
  // the root and bottom lists are rebuilt in any case.
  if (FVisible) B->RefreshVisibleItems();
  B->RefreshRootItems();
  B->RefreshBottomItems();
  Changed(vcProperty);
}

void TvlGridBand::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // Hidden is read and passed to SetHidden but has no writer, so it is never written.
  Filer->DefineProperty(u"Hidden", TReaderProc(this, &TvlGridBand::ReadHidden), TWriterProc(), false);
}

void TvlGridBand::ReadHidden(TReader* Reader) { SetHidden(Reader->ReadBoolean()); }

// Tree queries.

Boolean TvlGridBand::HasAsParent(TvlGridBand* ABand) const {
  // Only ancestors count; a band is not its own parent.
  for (TvlGridBand* P = FParentBand; P; P = P->FParentBand)
    if (P == ABand) return true;
  return false;
}

Integer TvlGridBand::BandLevelIndex() const {
  // A root band is at level 0.
  Integer Result = 0;
  for (TvlGridBand* P = FParentBand; P; P = P->FParentBand) ++Result;
  return Result;
}

TvlGridBand* TvlGridBand::FirstChildBottomBand() {
  TvlGridBand* B = this;
  while (!B->IsBottom()) B = B->FChildBands.front();
  return B;
}

TvlGridBand* TvlGridBand::FirstVisibleChildBottomBand() {
  TvlGridBand* B = this;
  while (!B->IsVisibleBottom()) B = B->FVisibleChildBands.front();
  return B;
}

Boolean TvlGridBand::IsEmpty() {
  // A visible bottom band is empty without visible rows; a parent band is empty without visible
  // children.
  if (IsVisibleBottom()) return FRows->VisibleCount() == 0;
  return FVisibleChildBands.empty();
}

Boolean TvlGridBand::IsFirst() {
  TvlGridBands* B = Bands();
  return B->VisibleBottomItemCount() > 0 && B->VisibleBottomItems(0) == this;
}

Boolean TvlGridBand::IsLast() {
  TvlGridBands* B = Bands();
  return B->VisibleBottomItemCount() > 0 && B->VisibleBottomItems(B->VisibleBottomItemCount() - 1) == this;
}

Boolean TvlGridBand::IsFirstNonEmpty() { return Bands()->FirstVisibleNonEmpty() == this; }
Boolean TvlGridBand::IsLastNonEmpty() { return Bands()->LastVisibleNonEmpty() == this; }

Boolean TvlGridBand::IsLastAsChild() {
  // The last visible child of its parent, or the last visible root band.
  if (FParentBand)
    return !FParentBand->FVisibleChildBands.empty() && FParentBand->FVisibleChildBands.back() == this;
  TvlGridBands* B = Bands();
  return B->VisibleRootItemCount() > 0 && B->VisibleRootItems(B->VisibleRootItemCount() - 1) == this;
}

Boolean TvlGridBand::IsMostRight() {
  // The band is rightmost only if it is the last visible one at its own level and at every level
  // above.
  if (!IsLastAsChild()) return false;
  return !FParentBand || FParentBand->IsMostRight();
}

Integer TvlGridBand::MinWidth() {
  // A band with fixed width reports its own width as minimum; otherwise an empty band gets 20 and
  // any other band 0.
  if (HasFixedWidth()) return FWidth;
  return IsEmpty() ? 20 : 0;
}

Integer TvlGridBand::RootIndex() const { return IndexIn(Bands()->FRootItems, this); }

void TvlGridBand::SetRootIndex(Integer Value) {
  TvlGridBands* B = Bands();
  if (!IsRoot() || ViewDestroying(GridView()) || B->RootItemCount() == 0) return;
  Value = std::clamp(Value, 0, B->RootItemCount() - 1);
  if (Value == RootIndex()) return;
  // Roots are ordered by the collection, so the band takes the collection index of the root now at
  // that place. For example, with roots at collection indexes 0, 3 and 5, SetRootIndex(2) calls
  // SetIndex(5).
  SetIndex(B->RootItems(Value)->Index());
}

TvlGridBand* TvlGridBand::RootParentBand() const {
  // Null for a root band; otherwise the topmost ancestor.
  TvlGridBand* Result = nullptr;
  for (TvlGridBand* P = FParentBand; P; P = P->FParentBand) Result = P;
  return Result;
}

Integer TvlGridBand::VisibleBandLevelCount() const {
  Integer Result = 0;
  // A band without visible children has 1 level. For example, a band whose visible children have 1
  // and 2 levels has 3.
  for (TvlGridBand* Child : FVisibleChildBands) Result = std::max(Result, Child->VisibleBandLevelCount());
  return Result + 1;
}

Integer TvlGridBand::VisibleBottomIndex() const { return IndexIn(Bands()->FVisibleBottomItems, this); }
Integer TvlGridBand::VisibleRootIndex() const { return IndexIn(Bands()->FVisibleRootItems, this); }

Boolean TvlGridBand::IsLoading() const {
  TvlGridBandedTableView* View = GridView();
  // FIgnoreLoadingStatus lets the band act as if the view had finished loading.
  return !FIgnoreLoadingStatus && View && View->ComponentState().Contains(csLoading);
}

Boolean TvlGridBand::IsUpdating() const {
  TvlGridBandedTableView* View = GridView();
  return View && View->ComponentState().Contains(csUpdating);
}

// Moving bands.

void TvlGridBand::SetParentBandIndex(Integer Value) {
  TvlGridBandedTableView* View = GridView();
  const Boolean Assigning = View && View->IsAssigningBands();
  // A move is deferred only while neither this band nor its parent is being destroyed, so teardown
  // takes effect at once. During a component update it is both stored and applied.
  if (!FIsDestroying && !(FParentBand && FParentBand->FIsDestroying) && (IsLoading() || IsUpdating() || Assigning)) {
    FPosition->SaveBandIndex(Value);
    if (IsLoading() || Assigning) return;
  }
  HoldingView(View, [&] { SetParentBandIndexNow(View, Value); });
}

void TvlGridBand::SetParentBandIndexNow(TvlGridBandedTableView* View, Integer Value) {
  // CheckBandIndex may refuse the move or rewrite Value to the new parent's collection index.
  if (!FPosition->CheckBandIndex(Value)) return;
  if (Value == FPosition->BandIndex()) return;
  const Boolean Destroying = ViewDestroying(View);
  // Visibility is saved before the parent changes, and compared after EndUpdate, so columns whose
  // visibility changed with the new parent report it.
  SaveVisibility();
  if (!Destroying) View->BeginUpdate();
  TvlObjectLinkScope Self(this);
  Finally Done([&] {
    if (Destroying) return;
    View->EndUpdate();
    if (Self.Alive()) CheckVisibilityChanged();
    View->Changed(vcProperty);
  });
  if (FParentBand) FParentBand->RemoveChildBand(this);
  // -1 or any index that is not in the collection leaves the band at root level.
  if (!Destroying && Value >= 0 && Value < Bands()->Count()) Bands()->Items(Value)->AddChildBand(this);
  if (!Destroying) {
    // A band that leaves or joins a parent changes the root and visible lists.
    Bands()->RefreshRootItems();
    Bands()->RefreshVisibleItems();
  }
}

void TvlGridBand::SetColIndexNow(Integer Value) {
  if (Value == FPosition->ColIndex()) return;
  if (FParentBand) {
    // A child moves among its siblings, and the bottom list follows when the band is shown; a root
    // band reorders within the collection.
    FParentBand->MoveBand(this, Value);
    if (ActuallyVisible()) Bands()->RefreshVisibleBottomItems();
    Changed(vcSize);
  } else {
    SetRootIndex(Value);
  }
}

void TvlGridBand::MoveBand(TvlGridBand* ABand, Integer AColIndex) {
  if (!ABand || ABand == this) return;
  // The band first joins this one; if CheckBandIndex refused or the move was deferred, the band is
  // not among the children and nothing more happens.
  ABand->Position()->SetBandIndex(Index());
  auto It = std::find(FChildBands.begin(), FChildBands.end(), ABand);
  if (It == FChildBands.end()) return;  // not attached (refused or deferred)
  // For example, with three children, column index 7 becomes 2 and -1 becomes 0.
  AColIndex = std::clamp(AColIndex, 0, ChildBandCount() - 1);
  if (It - FChildBands.begin() == AColIndex) return;
  FChildBands.erase(It);
  FChildBands.insert(FChildBands.begin() + AColIndex, ABand);
  RefreshVisibleChildBands();
  // The bottom bands left to right follow the new order of the children
  // (also when a caller moves the band directly, not through its position).
  if (ABand->ActuallyVisible()) {
    Bands()->RefreshVisibleBottomItems();
    Changed(vcSize);
  }
}

void TvlGridBand::AddChildBand(TvlGridBand* ABand) {
  const Boolean WasBottom = IsBottom();
  // The columns' visibility is saved before they move, so the bands they reach can compare it.
  for (TvlGridBandedColumn* Column : FColumns) Column->SaveVisible();
  ABand->FParentBand = this;
  FChildBands.push_back(ABand);
  RefreshVisibleChildBands();
  // A band that held columns stops being a bottom band, so its columns move into the first bottom
  // band below it.
  if (WasBottom) {
    Bands()->RefreshBottomItems();
    MoveColumns(FirstChildBottomBand());
  }
  // A child always takes its parent's fixed kind.
  ABand->SetFixedKind(FFixedKind);
}

void TvlGridBand::RemoveChildBand(TvlGridBand* ABand) {
  ABand->FParentBand = nullptr;
  FChildBands.erase(std::remove(FChildBands.begin(), FChildBands.end(), ABand), FChildBands.end());
  RefreshVisibleChildBands();
  // A band left without children becomes a bottom band again, unless it is being destroyed.
  if (IsBottom() && !FIsDestroying) Bands()->RefreshBottomItems();
}

void TvlGridBand::DetachChildBands() {
  // The children go to root level just after the root band above this one. For example, with that
  // root at index 2, children X and Y become roots at indexes 3 and 4, in that order, because the
  // last child is placed first.
  TvlGridBand* Root = FParentBand ? RootParentBand() : this;
  const Integer RootColIndex = Root->Position()->ColIndex();
  InUpdate(GridView(), [&] {
    for (Integer I = ChildBandCount() - 1; I >= 0; --I) {
      TvlGridBand* Child = ChildBands(I);
      Child->Position()->SetBandIndex(-1);
      Child->Position()->SetColIndex(RootColIndex + 1);
    }
  });
}

void TvlGridBand::RefreshVisibleChildBands() {
  FVisibleChildBands.clear();
  for (TvlGridBand* Child : FChildBands)
    if (Child->FVisible) FVisibleChildBands.push_back(Child);
}

// Columns.

void TvlGridBand::MoveColumn(TvlGridBandedColumn* AColumn, Integer ARowIndex, Integer AColIndex) {
  // A null column does nothing.
  if (!AColumn) return;
  AColumn->Position()->SetBandIndex(Index());
  if (AColumn->Position()->Band() != this) return;  // the band index was refused
  // No row named: the column keeps its row (row 0 when it has none); only
  // the band itself takes a column out of its rows as it leaves.
  if (ARowIndex < 0) ARowIndex = std::max(AColumn->Position()->RowIndex(), 0);
  FRows->MoveColumn(AColumn, ARowIndex, AColIndex);
}

void TvlGridBand::MoveColumns(TvlGridBand* ABand) {
  if (!ABand || ABand == this) return;
  std::vector<Integer> Shape;
  // Shape holds each row's column count at the start. Each moved column leaves this band, and a
  // row that empties is freed, so the next column is always at row 0, column 0. For example, rows
  // [a,b],[c] become a at (0,0), b at (0,1) and c at (1,0).
  for (Integer I = 0; I < FRows->Count(); ++I) Shape.push_back(FRows->Items(I)->Count());
  for (size_t I = 0; I < Shape.size(); ++I)
    for (Integer J = 0; J < Shape[I]; ++J) {
      // Handlers may have taken columns away, so the loop stops when no column is left to move.
      if (FRows->Count() == 0 || FRows->Items(0)->Count() == 0) return;
      ABand->MoveColumn(FRows->Items(0)->Items(0), static_cast<Integer>(I), J);
    }
  // Columns still without a row (their placing deferred) follow too.
  for (TvlGridBandedColumn* Column : std::vector<TvlGridBandedColumn*>(FColumns))
    Column->Position()->SetBandIndex(ABand->Index());
}

void TvlGridBand::AddColumn(TvlGridBandedColumn* AColumn) {
  // A new column joins row 0.
  FColumns.push_back(AColumn);
  AColumn->Position()->SetBand(this);
  AColumn->Position()->SetRowIndex(0);
}

void TvlGridBand::RemoveColumn(TvlGridBandedColumn* AColumn) {
  // Row -1 takes the column out of the rows before it leaves the band.
  FRows->MoveColumn(AColumn, -1, -1);
  AColumn->Position()->SetBand(nullptr);
  FColumns.erase(std::remove(FColumns.begin(), FColumns.end(), AColumn), FColumns.end());
}

// Visibility.

void TvlGridBand::SaveVisibility() {
  // Bottom bands save their columns' visibility; parent bands pass the call down to every child,
  // hidden ones included.
  FSavedVisible = ActuallyVisible();
  if (IsBottom()) {
    for (TvlGridBandedColumn* Column : FColumns) Column->SaveVisible();
  } else {
    for (TvlGridBand* Child : FChildBands) Child->SaveVisibility();
  }
}

void TvlGridBand::CheckVisibilityChanged() {
  const Boolean Now = ActuallyVisible();
  // Nothing is reported unless the band's own visibility changed.
  if (Now == FSavedVisible) return;
  // A column's new visibility reaches the user's handlers, which may free
  // this band or another: nothing freed is touched afterwards.
  TvlObjectLinkScope Self(this);
  Bands()->BandVisibilityChanged(this, Now);
  if (IsBottom()) {
    TvlGridBandedTableView* View = GridView();
    for (TvlGridBandedColumn* Column : std::vector<TvlGridBandedColumn*>(FColumns)) {
      if (!Self.Alive()) return;
      if (Column->Position()->Band() != this || Column->ComponentState().Contains(csDestroying)) continue;
      // The column's row first rebuilds its visible list, so the column's visibility is current
      // before it is compared.
      Column->Position()->Row() ? Column->Position()->Row()->RefreshVisibleItems() : void();
      if (View && Column->SavedVisible() != Column->ActuallyVisible())
        View->ItemVisibilityToggled(Column, Column->ActuallyVisible());
    }
  } else {
    for (TvlGridBand* Child : std::vector<TvlGridBand*>(FChildBands)) {
      if (!Self.Alive()) return;
      // Only children still under this band are checked, because handlers may have moved or freed
      // some.
      if (std::find(FChildBands.begin(), FChildBands.end(), Child) != FChildBands.end()) Child->CheckVisibilityChanged();
    }
  }
}

// Published setters.

void TvlGridBand::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // A caption change reports vcLayout, while a width change reports vcSize and other properties
  // vcProperty.
  Changed(vcLayout);
}

void TvlGridBand::SetFixedKind(TvlGridBandFixedKind Value) {
  if (FFixedKind == Value) return;
  FFixedKind = Value;
  TvlGridBandedTableView* View = GridView();
  InUpdate(View, [&] {
    // The children take the new kind as well; the list is copied because a child may leave during
    // its own call.
    for (TvlGridBand* Child : std::vector<TvlGridBand*>(FChildBands)) Child->SetFixedKind(Value);
    if (!ViewDestroying(View)) {
      View->RefreshVisibleItemsList();
      Bands()->RefreshVisibleItems();
    }
    // A band whose kind now differs from its parent's is lifted to root level.
    if (FParentBand && FParentBand->FixedKind() != FFixedKind) FPosition->SetBandIndex(-1);
  });
  Changed(vcProperty);
}

void TvlGridBand::SetHeaderAlignmentHorz(TAlignment Value) {
  if (FHeaderAlignmentHorz == Value) return;
  FHeaderAlignmentHorz = Value;
  Changed(vcLayout);
}

void TvlGridBand::SetHeaderAlignmentVert(TvlAlignmentVert Value) {
  if (FHeaderAlignmentVert == Value) return;
  FHeaderAlignmentVert = Value;
  Changed(vcLayout);
}

void TvlGridBand::SetTag(Integer Value) {
  if (FTag == Value) return;
  FTag = Value;
  Changed(vcProperty);
}

void TvlGridBand::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  TvlGridBandedTableView* View = GridView();
  HoldingView(View, [&] { SetVisibleNow(View, Value); });
}

void TvlGridBand::SetVisibleNow(TvlGridBandedTableView* View, Boolean Value) {
  TvlObjectLinkScope Self(this);
  InUpdate(View, [&] {
    SaveVisibility();
    // Visibility is saved before FVisible changes, and CheckVisibilityChanged below compares
    // against it.
    FVisible = Value;
    if (FParentBand) FParentBand->RefreshVisibleChildBands();
    if (!ViewDestroying(View)) View->RefreshVisibleItemsList();
    if (Bands()) Bands()->RefreshVisibleItems();
    // The rows of the bottom bands below see their columns' new visibility.
    std::vector<TvlGridBand*> Stack{this};
    while (!Stack.empty()) {
      TvlGridBand* B = Stack.back();
      Stack.pop_back();
      for (Integer I = 0; I < B->FRows->Count(); ++I) B->FRows->Items(I)->RefreshVisibleItems();
      Stack.insert(Stack.end(), B->FChildBands.begin(), B->FChildBands.end());
    }
    CheckVisibilityChanged();
    if (ViewDestroying(View)) return;
    View->RefreshCustomizationForm();
    View->Changed(vcProperty);
  });
}

void TvlGridBand::SetVisibleForCustomization(Boolean Value) {
  if (FVisibleForCustomization == Value) return;
  FVisibleForCustomization = Value;
  VisibleForCustomizationChanged();
}

void TvlGridBand::SetWidth(Integer Value) {
  // A negative width is stored as 0.
  Value = std::max(Value, 0);
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(vcSize);
}

// The handler is always stored, but a change is reported only when the code differs.
#define CL_GRID_BAND_EVENT_SETTER(Type, Name)             \
  void TvlGridBand::Set##Name(const Type& Value) {        \
    const Boolean Differs = !SameCode(F##Name, Value);    \
    F##Name = Value;                                      \
    if (Differs) Changed(vcProperty);                     \
  }
CL_GRID_BAND_EVENT_SETTER(TNotifyEvent, StylesEvents)
CL_GRID_BAND_EVENT_SETTER(TNotifyEvent, OnHeaderClick)
CL_GRID_BAND_EVENT_SETTER(TvlGridBandGetStoredPropertiesEvent, OnGetStoredProperties)
CL_GRID_BAND_EVENT_SETTER(TvlGridBandGetStoredPropertyValueEvent, OnGetStoredPropertyValue)
CL_GRID_BAND_EVENT_SETTER(TvlGridBandSetStoredPropertyValueEvent, OnSetStoredPropertyValue)
#undef CL_GRID_BAND_EVENT_SETTER

// --- The band collection -------------------------------------------------------------------------

void TvlGridBands::Create(TvlGridBandedTableView* AGridView) {
  inherited::Create(AGridView, GetItemClass());
  FGridView = AGridView;
}

HRESULT TvlGridBands::QueryInterface(const TGUID& IID, void** Obj) {
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

TCollectionItemClass TvlGridBands::GetItemClass() { return ClassOf<TvlGridBand>(); }

TObject* TvlGridBands::CreateStoredChild(const String&, const String& AClassName) {
  // Any other class name creates nothing.
  return AClassName == kBandClassName ? Add() : nullptr;
}

// A stored child is freed directly.
void TvlGridBands::DeleteStoredChild(const String&, TObject* AObject) { Free(AObject); }

void TvlGridBands::GetStoredChildren(TStringList* AChildren) {
  // Each band is listed under its stored name, such as Band3.
  for (Integer I = 0; I < Count(); ++I) AChildren->AddObject(Items(I)->GetStoredObjectName(), Items(I));
}

TvlGridBand* TvlGridBands::Add() { return static_cast<TvlGridBand*>(inherited::Add()); }

void TvlGridBands::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TvlGridBands*>(Source);
  // A source that is not a band collection raises an error.
  if (!S) RaiseInvalidCast();
  if (S == this) return;
  TvlGridBandedTableView* View = FGridView;
  // While bands are being assigned, band positions are only stored, not applied.
  if (View) View->BeginAssigningBands();
  {
    Finally Done([&] {
      if (View) View->EndAssigningBands();
    });
    for (Integer I = 0; I < S->Count(); ++I) {
      TvlGridBand* From = S->Items(I);
      // Bands are matched by ID. A new band gives back the ID Add assigned to it and takes the
      // source's ID.
      TvlGridBand* Band = FindItemID(From->ID());
      if (!Band) {
        Band = Add();
        ReleaseID(Band->FID);
        Band->FID = From->ID();
      }
      // Each band is put at its source index, clamped to the last slot.
      Band->SetIndex(std::min(I, Count() - 1));
      Band->Assign(From);
    }
    // Bands beyond the source's count are freed.
    FreeFrom(S->Count());
  }
  // FNextID is copied last, because Add and ReleaseID change it during the loop.
  FNextID = S->FNextID;
}

void TvlGridBands::FreeFrom(Integer AIndex) {
  for (;;) {
    Integer Last = Count() - 1;
    while (Last >= AIndex && Items(Last)->IsDestroying()) --Last;
    if (Last < AIndex) return;
    Free(Items(Last));
  }
}

void TvlGridBands::Clear() {
  // A band's destruction runs handlers, which may free the view: it is held
  // until the bands are cleared.
  HoldingView(FGridView, [&] {
    // The collection is locked only when there is something to free; FNextID starts at 0 again in
    // any case.
    if (Count() > 0) {
      BeginUpdate();
      Finally End([&] { EndUpdate(); });
      FreeFrom(0);
    }
    FNextID = 0;
  });
}

Boolean TvlGridBands::HasItem(const TvlGridBand* ABand) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I) == ABand) return true;
  return false;
}

TvlGridBand* TvlGridBands::FindItemID(Integer AID) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->ID() == AID) return Items(I);
  return nullptr;
}

namespace {

// First and last index of a kind in a list ordered left-fixed, non-fixed, right-fixed.
Integer FirstOfKind(TvlGridBandFixedKind AKind, Integer ACount, Integer ALeft, Integer ARight) {
  // For example, with 7 items, 2 left-fixed and 1 right-fixed, left-fixed items are 0..1,
  // non-fixed items 2..5 and right-fixed items 6..6. An empty kind gives a last index one below
  // its first.
  switch (AKind) {
    case fkLeft: return 0;
    case fkNone: return ALeft;
    default: return ACount - ARight;
  }
}

Integer LastOfKind(TvlGridBandFixedKind AKind, Integer ACount, Integer ALeft, Integer ARight) {
  switch (AKind) {
    case fkLeft: return FirstOfKind(fkNone, ACount, ALeft, ARight) - 1;
    case fkNone: return FirstOfKind(fkRight, ACount, ALeft, ARight) - 1;
    default: return ACount - 1;
  }
}

}  // namespace

Integer TvlGridBands::GetFirstVisibleIndex(TvlGridBandFixedKind AFixedKind) const {
  return FirstOfKind(AFixedKind, VisibleCount(), FVisibleLeftFixedCount, FVisibleRightFixedCount);
}
Integer TvlGridBands::GetLastVisibleIndex(TvlGridBandFixedKind AFixedKind) const {
  return LastOfKind(AFixedKind, VisibleCount(), FVisibleLeftFixedCount, FVisibleRightFixedCount);
}
Integer TvlGridBands::GetFirstVisibleRootIndex(TvlGridBandFixedKind AFixedKind) const {
  return FirstOfKind(AFixedKind, VisibleRootItemCount(), FVisibleRootLeftFixedCount, FVisibleRootRightFixedCount);
}
Integer TvlGridBands::GetLastVisibleRootIndex(TvlGridBandFixedKind AFixedKind) const {
  return LastOfKind(AFixedKind, VisibleRootItemCount(), FVisibleRootLeftFixedCount, FVisibleRootRightFixedCount);
}

Boolean TvlGridBands::HaveFixedItems() const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->FixedKind() != fkNone) return true;
  return false;
}

TvlGridBand* TvlGridBands::FirstVisibleNonEmpty() const {
  for (TvlGridBand* B : FVisibleBottomItems)
    if (B->Rows()->VisibleCount() > 0) return B;
  return nullptr;
}

TvlGridBand* TvlGridBands::LastVisibleNonEmpty() const {
  for (auto It = FVisibleBottomItems.rbegin(); It != FVisibleBottomItems.rend(); ++It)
    if ((*It)->Rows()->VisibleCount() > 0) return *It;
  return nullptr;
}

TvlGridBandsLayout TvlGridBands::Layout() const {
  // Left and right fixed bands together give blLeftRightFixed; a layout with no visible fixed
  // bands is blNonFixed.
  if (FVisibleLeftFixedCount != 0 && FVisibleRightFixedCount != 0) return blLeftRightFixed;
  if (FVisibleLeftFixedCount != 0) return blLeftFixed;
  if (FVisibleRightFixedCount != 0) return blRightFixed;
  return blNonFixed;
}

Integer TvlGridBands::LineCount() const {
  Integer Result = 0;
  // A record is as many lines high as the tallest visible bottom band.
  for (TvlGridBand* B : FVisibleBottomItems) Result = std::max(Result, B->Rows()->LineCount());
  return Result;
}

Integer TvlGridBands::VisibleRowCount() const {
  Integer Result = 0;
  // The largest visible row count of any visible bottom band.
  for (TvlGridBand* B : FVisibleBottomItems) Result = std::max(Result, B->Rows()->VisibleCount());
  return Result;
}

void TvlGridBands::RefreshBottomItems() {
  FBottomItems.clear();
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->IsBottom()) FBottomItems.push_back(Items(I));
}

void TvlGridBands::RefreshRootItems() {
  FRootItems.clear();
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->IsRoot()) FRootItems.push_back(Items(I));
}

void TvlGridBands::RefreshVisibleItems() {
  // The old list is kept so that the version increases only when the order or the members really
  // change.
  const std::vector<TvlGridBand*> Old = std::move(FVisibleItems);
  FVisibleItems.clear();
  FVisibleLeftFixedCount = 0;
  FVisibleRightFixedCount = 0;
  for (Integer I = 0; I < Count(); ++I) {
    TvlGridBand* B = Items(I);
    B->FVisibleIndex = -1;
    if (B->IsDestroying() || !B->ActuallyVisible()) continue;
    switch (B->FixedKind()) {
      case fkNone:
        // Non-fixed bands go in front of the right-fixed ones and left-fixed bands go after the
        // left-fixed already placed, so the list reads left, none, right, each in collection
        // order. For example, bands R, N, L (right, none, left) give L, N, R.
        FVisibleItems.insert(FVisibleItems.end() - FVisibleRightFixedCount, B);
        break;
      case fkLeft:
        FVisibleItems.insert(FVisibleItems.begin() + FVisibleLeftFixedCount, B);
        ++FVisibleLeftFixedCount;
        break;
      default:
        FVisibleItems.push_back(B);
        ++FVisibleRightFixedCount;
        break;
    }
  }
  // Each visible band records its place in the list; hidden bands keep -1.
  for (size_t I = 0; I < FVisibleItems.size(); ++I) FVisibleItems[I]->FVisibleIndex = static_cast<Integer>(I);
  if (FVisibleItems != Old) ++FVisibleItemsVersion;
  RefreshVisibleRootItems();
  RefreshVisibleBottomItems();
  if (!ViewDestroying(FGridView)) {
    FGridView->RefreshVisibleItemsList();
    // The view's visible items and size follow the new band lists, unless the view goes.
    FGridView->SizeChanged();
  }
}

void TvlGridBands::RefreshVisibleRootItems() {
  FVisibleRootItems.clear();
  FVisibleRootLeftFixedCount = 0;
  FVisibleRootRightFixedCount = 0;
  for (TvlGridBand* B : FVisibleItems) {
    if (!B->IsRoot()) continue;
    FVisibleRootItems.push_back(B);
    // The root list keeps the left, none, right order of the visible list, so the same fixed-kind
    // counts apply to it.
    if (B->FixedKind() == fkLeft) ++FVisibleRootLeftFixedCount;
    if (B->FixedKind() == fkRight) ++FVisibleRootRightFixedCount;
  }
}

void TvlGridBands::RefreshVisibleBottomItems() {
  FVisibleBottomItems.clear();
  // The roots are pushed in reverse and children last-first, so bands come off the stack left to
  // right in depth-first order and the bottom bands follow their screen order.
  std::vector<TvlGridBand*> Stack(FVisibleRootItems.rbegin(), FVisibleRootItems.rend());
  while (!Stack.empty()) {
    TvlGridBand* B = Stack.back();
    Stack.pop_back();
    if (B->IsVisibleBottom())
      FVisibleBottomItems.push_back(B);
    else
      for (Integer I = B->VisibleChildBandCount() - 1; I >= 0; --I) Stack.push_back(B->VisibleChildBands(I));
  }
}

void TvlGridBands::BandAdded(TvlGridBand* ABand) {
  // The new band takes the next free ID before any list is rebuilt.
  ABand->FID = GetNextID();
  RefreshVisibleItems();
  RefreshRootItems();
  RefreshBottomItems();
  if (!ViewDestroying(FGridView)) {
    FGridView->RefreshCustomizationForm();
    FGridView->SynchronizeClones(true);
  }
}

void TvlGridBands::BandRemoved(TvlGridBand* ABand) {
  // The ID is released first, so an ID freed from the top can be reused.
  ReleaseID(ABand->FID);
  RefreshVisibleItems();
  RefreshRootItems();
  RefreshBottomItems();
  if (!ViewDestroying(FGridView)) {
    FGridView->RefreshCustomizationForm();
    FGridView->SynchronizeClones(true);
  }
}

void TvlGridBands::ReleaseID(Integer AID) {
  // Only the highest ID can be given back. For example, with IDs 0..4 and FNextID 5, releasing 4
  // sets FNextID to 4, while releasing 2 changes nothing.
  if (AID == FNextID - 1) --FNextID;
}

// --- Column position -----------------------------------------------------------------------------

void TvlGridBandedColumnPosition::Create(TvlCustomGridTableItem* AItem) {
  inherited::Create(AItem);
  // All indexes start at -1 (no band, row or column) and the line count starts at 1.
  FBandIndex = -1;
  FColIndex = -1;
  FRowIndex = -1;
  FLineCount = 1;
  FVisibleColIndex = -1;
}

void TvlGridBandedColumnPosition::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridBandedColumnPosition*>(Source)) {
    // Band, then row, then column are set, because the row and the column index apply only within
    // the band.
    SetBandIndex(S->BandIndex());
    SetRowIndex(S->RowIndex());
    SetColIndex(S->ColIndex());
    SetLineCount(S->LineCount());
    return;
  }
  inherited::Assign(Source);
}

TvlGridBandedColumn* TvlGridBandedColumnPosition::Item() const {
  return static_cast<TvlGridBandedColumn*>(inherited::Item());
}

TvlGridBandedTableView* TvlGridBandedColumnPosition::GridView() const {
  // Null when the column belongs to a view that is not banded.
  return dynamic_cast<TvlGridBandedTableView*>(Item()->TvlCustomGridTableItem::GridView());
}

Integer TvlGridBandedColumnPosition::BandIndex() const { return FBand ? FBand->Index() : -1; }
Integer TvlGridBandedColumnPosition::ColIndex() const { return FRow ? FRow->IndexOf(Item()) : -1; }
Integer TvlGridBandedColumnPosition::RowIndex() const { return FRow ? FRow->Index() : -1; }
Integer TvlGridBandedColumnPosition::VisibleBandIndex() const { return FBand ? FBand->VisibleIndex() : -1; }
Integer TvlGridBandedColumnPosition::VisibleRowIndex() const { return FRow ? FRow->VisibleIndex() : -1; }

void TvlGridBandedColumnPosition::SetBand(TvlGridBand* Value) {
  FBand = Value;
  // A column without a band has no visible place.
  if (!Value) FVisibleColIndex = -1;
}

Boolean TvlGridBandedColumnPosition::IsDeferring() const {
  TvlGridBandedColumn* Column = Item();
  TvlGridBandedTableView* View = GridView();
  // Row and column changes are only stored while the column loads, is in a component update, or
  // the view assigns items.
  return Column->IsLoading() || Column->IsComponentUpdating() || (View && View->IsAssigningItems());
}

void TvlGridBandedColumnPosition::SetBandIndex(Integer Value) {
  TvlGridBandedColumn* Column = Item();
  // While reading or updating, the index is stored as well; it is still applied when it differs
  // from the current band.
  if (Column->IsReading() || Column->IsComponentUpdating()) FBandIndex = Value;
  if (Value == BandIndex()) return;
  TvlGridBandedTableView* View = GridView();
  // A column outside a banded view only keeps the stored index.
  if (!View) return;
  HoldingView(View, [&] { SetBandIndexNow(View, Value); });
}

void TvlGridBandedColumnPosition::SetBandIndexNow(TvlGridBandedTableView* View, Integer Value) {
  TvlGridBandedColumn* Column = Item();
  TvlGridBands* Bands = View->Bands();
  // An index outside the collection, or a band being destroyed, leaves the column without a band.
  TvlGridBand* Target = Value >= 0 && Value < Bands->Count() ? Bands->Items(Value) : nullptr;
  if (Target && Target->IsDestroying()) Target = nullptr;
  // The others' order stays unless the target's child bands are lifted.
  const Boolean OthersKeepOrder = !Target || Target->IsBottom();
  if (Target && !Target->IsBottom()) Target->DetachChildBands();
  // While the view loads or assigns bands, lifting the children waits for
  // the band positions to be re-applied: the column joins the band now.
  const Boolean Joins = Target && (Target->IsBottom() || Target->IsLoading() || View->IsAssigningBands());
  const Boolean Destroying = ViewDestroying(View);
  const Boolean WasVisible = Column->ActuallyVisible();
  // While the view goes, no lock is taken.
  InUpdate(Destroying ? nullptr : View, [&] {
    // The visible list is rebuilt once below, not as the column leaves and joins rows.
    View->LockVisibleItemsList();
    Finally Unlock([&] { View->UnlockVisibleItemsList(); });
    if (FBand) FBand->RemoveColumn(Column);
    if (Joins) Target->AddColumn(Column);
  });
  if (Destroying) return;
  // A column that stays visible while the other columns keep their order moves to its new place;
  // unchanged visibility with reordered bands rebuilds the list; a change in visibility is
  // reported as a toggle.
  if (Column->ActuallyVisible() == WasVisible && WasVisible && OthersKeepOrder)
    View->RefreshVisibleColumnPlace(Column);
  else if (Column->ActuallyVisible() == WasVisible)
    View->RefreshVisibleItemsList();
  else
    View->ItemVisibilityToggled(Column, Column->ActuallyVisible());
  Changed(vcSize);
}

void TvlGridBandedColumnPosition::SetRowIndex(Integer Value) {
  // A column without a band, or one already in that row, changes nothing.
  if (!FBand || Value == RowIndex()) return;
  if (IsDeferring()) {
    FRowIndex = Value;
    return;
  }
  // A negative row is ignored; a column leaves its rows only by leaving the band.
  if (Value < 0) return;
  // Column index -1 puts the column at the end of the new row.
  FBand->MoveColumn(Item(), Value, -1);
  Changed(vcSize);
}

void TvlGridBandedColumnPosition::SetColIndex(Integer Value) {
  // The column keeps its row and moves within it; a negative index is ignored.
  if (!FBand) return;
  if (IsDeferring()) {
    FColIndex = Value;
    return;
  }
  if (Value < 0) return;
  FBand->MoveColumn(Item(), RowIndex(), Value);
  Changed(vcSize);
}

void TvlGridBandedColumnPosition::SetLineCount(Integer Value) {
  // Values below 1 are stored as 1.
  Value = std::max(Value, 1);
  if (FLineCount == Value) return;
  FLineCount = Value;
  Changed(vcSize);
}
