// Grid mode: the selection of data-set bookmarks and the controller's
// selection and bookmark in grid mode.
#include "lib/data/vlDBData.h"

#include <algorithm>

#include "lib/data/vlCustomData.h"
#include "lib/data/vlDataConsts.h"
#include "lib/data/vlDataUtils.h"
#include "lib/data/vlDB.h"
#include "lib/data/vlDBDataPrivate.h"
#include "lib/data/vlDataControllerPrivate.h"
#include "platform/classes/Lists.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

using namespace vl_db_data;

// --- Grid-mode selection ----------------------------------------------------------------

void TvlDBDataSelection::Create(TvlCustomDataController* ADataController) {
  // The cast assumes the controller passed in is a TvlDBDataController. The bookmark list created
  // here belongs to the selection and is freed in Destroy.
  inherited::Create(ADataController);
  FController = static_cast<TvlDBDataController*>(ADataController);
  FBookmarks = New<TvlBookmarkList>();
}

void TvlDBDataSelection::Destroy() {
  Free(FBookmarks);
  FBookmarks = nullptr;
  inherited::Destroy();
}

Boolean TvlDBDataSelection::InGridMode() const { return FController->IsGridMode(); }

// Outside grid mode, or for a row outside the controller's rows or a record outside the link's
// records, this returns an empty bookmark. Otherwise it briefly makes the row's record the link's
// active record to read the data set's bookmark. The Finally puts the previous active record back
// even if reading raises.
TBookmark TvlDBDataSelection::GetRowBookmark(Integer ARowIndex) const {
  if (!InGridMode() || ARowIndex < 0 || ARowIndex >= FController->GetRowCount()) return TBookmark();
  TvlDBDataLink* Link = FController->DBProvider()->DataLink();
  const Integer Record = FController->GetRowInfo(ARowIndex).RecordIndex;
  if (Record < 0 || Record >= Link->RecordCount()) return TBookmark();
  const Integer Active = Link->ActiveRecord();
  Finally Back([&] { Link->SetActiveRecord(Active); });
  Link->SetActiveRecord(Record);
  return FController->DataSet()->Bookmark();
}

// Takes a snapshot of (bookmark, row) pairs for the rows now shown, in row order, skipping rows
// without a bookmark. CanSelectBookmark binary-searches this snapshot, so it expects the rows'
// bookmarks to ascend under CompareBookmarks.
void TvlDBDataSelection::TakeWindow() {
  FWindow.clear();
  if (!InGridMode()) return;
  for (Integer R = 0; R < FController->GetRowCount(); ++R) {
    TBookmark B = GetRowBookmark(R);
    if (!B.empty()) FWindow.emplace_back(std::move(B), R);
  }
}

// This is a lower-bound search over the window. Example: the window holds rows 0..4 and ABookmark
// equals row 2's bookmark, so Lo ends at 2, the bookmark counts as shown, and CanSelectRow(2)
// decides. For a record that is not shown, the data set's current record is copied, so callers
// must first position the data set on ABookmark.
Boolean TvlDBDataSelection::CanSelectBookmark(const TBookmark& ABookmark) {
  TDataSet* DS = FController->DataSet();
  size_t Lo = 0, Hi = FWindow.size();
  while (Lo < Hi) {
    const size_t Mid = Lo + (Hi - Lo) / 2;
    if (DS->CompareBookmarks(FWindow[Mid].first, ABookmark) < 0)
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  const Boolean Shown = Lo < FWindow.size() && DS->CompareBookmarks(FWindow[Lo].first, ABookmark) == 0;
  if (!Shown) return FController->CanSelectWalkedRecord();
  const Integer Row = FWindow[Lo].second;
  TvlDBDataProvider* P = FController->DBProvider();
  P->SetWalkedWindowRecord(FController->GetRowInfo(Row).RecordIndex);
  // The walked window record is reset to -1 after the check, even if a handler raises.
  Finally Done([&] { P->SetWalkedWindowRecord(-1); });
  return FController->CanSelectRow(Row);
}

// This is a lower-bound search over the sorted bookmark list. AIndex gets the insertion point even
// on a miss. Example: for the list [b1, b3], searching b2 gives AIndex 1 and returns false.
Boolean TvlDBDataSelection::FindBookmark(const TBookmark& ABookmark, Integer& AIndex) const {
  TDataSet* DS = FController->DataSet();
  Integer Lo = 0, Hi = FBookmarks->Count();
  while (Lo < Hi) {
    const Integer Mid = Lo + (Hi - Lo) / 2;
    if (DS->CompareBookmarks(FBookmarks->Items(Mid), ABookmark) < 0)
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  AIndex = Lo;
  return Lo < FBookmarks->Count() && DS->CompareBookmarks(FBookmarks->Items(Lo), ABookmark) == 0;
}

Boolean TvlDBDataSelection::FindByRowIndex(Integer ARowIndex, Integer& AIndex) const {
  if (!InGridMode()) return inherited::FindByRowIndex(ARowIndex, AIndex);
  const TBookmark B = GetRowBookmark(ARowIndex);
  // A row without a bookmark is reported as not found, with AIndex past the end.
  if (B.empty()) {
    AIndex = FBookmarks->Count();
    return false;
  }
  return FindBookmark(B, AIndex);
}

// During a walk (FInSelectAll), the work fills FBookmarks itself, so only the base entry is added.
// A negative index appends, and an index past the end is clamped to the count.
void TvlDBDataSelection::Add(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  if (InGridMode() && !FInSelectAll)
    FBookmarks->Insert(AIndex < 0 ? FBookmarks->Count() : std::min(AIndex, FBookmarks->Count()),
                       GetRowBookmark(ARowIndex));
  inherited::Add(AIndex, ARowIndex, ALevel, ARecordIndex);
}

void TvlDBDataSelection::Clear() {
  FBookmarks->Clear();
  inherited::Clear();
}

void TvlDBDataSelection::ClearAnchor() {
  FAnchorBookmark.clear();
  inherited::ClearAnchor();
}

void TvlDBDataSelection::Delete(Integer AIndex) {
  // The bookmark is removed only when it exists at that index. Removing the anchor's bookmark also
  // clears the anchor.
  if (InGridMode() && !FInSelectAll && AIndex < FBookmarks->Count()) {
    if (FBookmarks->Items(AIndex) == FAnchorBookmark) ClearAnchor();
    FBookmarks->Delete(AIndex);
  }
  inherited::Delete(AIndex);
}

void TvlDBDataSelection::SyncCount() {
  // The base's entries stand for the bookmarks one to one.
  ResizeEntries(FBookmarks->Count());
}

// Drops the anchor and any selected bookmark that is empty or no longer valid, and returns whether
// anything changed. It returns false outside grid mode or without a data set.
Boolean TvlDBDataSelection::CheckBookmarks() {
  TDataSet* DS = FController->DataSet();
  if (!DS || !InGridMode()) return false;
  Boolean Changed = false;
  if (!FAnchorBookmark.empty() && !DS->BookmarkValid(FAnchorBookmark)) {
    ClearAnchor();
    Changed = true;
  }
  // The loop runs backward so that deletions do not shift entries still to be visited.
  for (Integer I = FBookmarks->Count() - 1; I >= 0; --I)
    if (FBookmarks->Items(I).empty() || !DS->BookmarkValid(FBookmarks->Items(I))) {
      // Entries past the base's count are removed from the list only, since the base has no entry
      // at that index.
      if (I < Count())
        Delete(I);
      else
        FBookmarks->Delete(I);
      Changed = true;
    }
  return Changed;
}


// Runs AWork over the data set with its events locked and its position kept;
// on an exception the bookmarks are dropped. The change is reported after.
// The walk holds the controller's owner: a handler asked for a record may
// free the view or its grid, and the walk stops then and still
// puts the data set back.
template <class F>
static void WalkDataSet(TvlDBDataSelection* S, TvlDBDataController* DC, Boolean& AInSelectAll, F AWork) {
  vl_data_controller::TOwnerHold Hold(DC->Owner());
  TvlDBDataProvider* P = DC->DBProvider();
  // Locking would cancel a pending edit: it is posted first (a failed post
  // raises and nothing is selected).
  if (IsEditState(DC->DataSet())) DC->CheckBrowseMode();
  S->TakeWindow();
  P->LockDataSet();
  P->SavePos();
  // While this flag is set, Add and Delete leave FBookmarks alone, so base changes during the work
  // do not disturb the list the work builds.
  AInSelectAll = true;
  Finally Back([&] {
    AInSelectAll = false;
    S->DropWindow();
    DC->DropWalkedRecord();
    P->RestorePos();
    P->UnlockDataSet();
    S->Changed();
    DC->DataControllerInfo()->CheckChanges();
  });
  Boolean Done = false;
  // Sync is declared after Back, so it runs first. On an exception (Done still false) it empties
  // the bookmarks, then resizes the base entries to match. Only after that does Back restore the
  // position, unlock the data set and report the change.
  Finally Sync([&] {
    if (!Done) S->Bookmarks()->Clear();
    S->SyncCount();
  });
  AWork();
  Done = true;
}

// Rebuilds the selection from the first record, adding each selectable record's bookmark in data
// set order. The walk stops early if the owner is freed.
void TvlDBDataSelection::SelectAll() {
  TDataSet* DS = FController->DataSet();
  if (!DS || !DS->Active()) return;
  WalkDataSet(this, FController, FInSelectAll, [&] {
    DS->First();
    inherited::Clear();
    FBookmarks->Clear();
    while (!DS->Eof() && !vl_data_controller::OwnerFreed(FController->Owner())) {
      const TBookmark B = DS->Bookmark();
      if (CanSelectBookmark(B)) FBookmarks->Add(B);
      DS->Next();
    }
  });
}

// Tries to update a contiguous selection whose one end moved by one record. Example, with the
// anchor first and the list [a,b,c,d]: a new end c deletes d; a new end e whose prior record is d
// appends e. It returns false when the list has a different shape, and the caller then walks the
// range. It expects a non-empty list.
Boolean TvlDBDataSelection::QuickAdjust(const TBookmark& S, const TBookmark& E, Boolean AAnchorFirst) {
  TDataSet* DS = FController->DataSet();
  TvlBookmarkList* L = FBookmarks;
  const Integer N = L->Count();
  auto Same = [&](const TBookmark& A, const TBookmark& B) { return DS->CompareBookmarks(A, B) == 0; };
  // A range of one record collapses the selection to that record alone, if it can be selected.
  if (Same(S, E)) {
    L->Clear();
    DS->GotoBookmark(S);
    if (CanSelectBookmark(S)) L->Add(S);
    return true;
  }
  if (AAnchorFirst) {
    // The range's end moved by one.
    if (N >= 2 && Same(L->Items(N - 2), E)) {
      // The end shrinks only if the start is still the first entry.
      if (!Same(L->Items(0), S)) return false;
      L->Delete(N - 1);
      return true;
    }
    // The data set is left on E so that CanSelectBookmark reads the right record if E is not
    // shown.
    DS->GotoBookmark(E);
    DS->Prior();
    if (Same(L->Items(N - 1), DS->Bookmark()) && Same(L->Items(0), S)) {
      DS->GotoBookmark(E);
      if (CanSelectBookmark(E)) L->Add(E);
      return true;
    }
    return false;
  }
  // The range's start moved by one.
  if (N >= 2 && Same(L->Items(1), S)) {
    if (!Same(L->Items(N - 1), E)) return false;
    L->Delete(0);
    return true;
  }
  // This mirrors the anchor-last case: the record after the new start must be the current first
  // entry, and the end must be unchanged.
  DS->GotoBookmark(S);
  DS->Next();
  if (Same(L->Items(0), DS->Bookmark()) && Same(L->Items(N - 1), E)) {
    DS->GotoBookmark(S);
    if (CanSelectBookmark(S)) L->Insert(0, S);
    return true;
  }
  return false;
}

void TvlDBDataSelection::WalkRange(const TBookmark& S, const TBookmark& E, Boolean AKeepSelection) {
  TDataSet* DS = FController->DataSet();
  TvlBookmarkList* L = FBookmarks;
  if (!AKeepSelection) L->Clear();
  Boolean Merge = L->Count() > 0;
  Integer I = 0, J = 0;
  if (Merge) {
    FindBookmark(S, I);
    FindBookmark(E, J);
    // If S lies past every selected bookmark, there is nothing to merge against, and the walked
    // records are appended.
    if (I >= L->Count()) Merge = false;
  }
  DS->GotoBookmark(S);
  while (!DS->Eof() && !vl_data_controller::OwnerFreed(FController->Owner())) {
    const TBookmark B = DS->Bookmark();
    Boolean Placed = false;
    if (Merge) {
      for (Integer K = I; K <= J && K < L->Count(); ++K) {
        const Integer C = DS->CompareBookmarks(L->Items(K), B);
        if (C > 0) {
          if (CanSelectBookmark(B)) {
            L->Insert(K, B);
            ++I;
            ++J;
          }
          Placed = true;
          break;
        }
        if (C == 0) {
          ++I;
          Placed = true;
          break;
        }
      }
    }
    if (!Placed && CanSelectBookmark(B)) L->Add(B);
    // The walk stops after E has been handled. If E is never met, it ends at Eof.
    if (DS->CompareBookmarks(B, E) == 0) break;
    DS->Next();
  }
}

// Orders the anchor and the target so that S does not follow E. Nothing happens while inserting at
// the end of the data set. The quick adjustment is tried only when the selection is being replaced
// and is not empty.
void TvlDBDataSelection::SelectFromAnchor(const TBookmark& AToBookmark, Boolean AKeepSelection) {
  TDataSet* DS = FController->DataSet();
  if (!DS || !DS->Active() || FAnchorBookmark.empty() || AToBookmark.empty()) return;
  if (DS->State() == dsInsert && DS->Eof()) return;
  const Boolean AnchorFirst = DS->CompareBookmarks(FAnchorBookmark, AToBookmark) <= 0;
  const TBookmark S = AnchorFirst ? FAnchorBookmark : AToBookmark;
  const TBookmark E = AnchorFirst ? AToBookmark : FAnchorBookmark;
  WalkDataSet(this, FController, FInSelectAll, [&] {
    if (AKeepSelection || FBookmarks->Count() == 0 || !QuickAdjust(S, E, AnchorFirst)) WalkRange(S, E, AKeepSelection);
  });
}

// --- Controller: selection and bookmark in grid mode -----------------------------------

Boolean TvlDBDataController::CanSelectWalkedRecord() {
  // The internal record is created once and reused for every walked record until DropWalkedRecord
  // deletes it. Each item's field value is copied into it (Null when there is no DB field), along
  // with the display text where text is stored. Items without a field or ValueDef are skipped.
  if (FWalkedRecordCopy == 0) FWalkedRecordCopy = DataStorage()->AddInternalRecord();
  for (Integer I = 0; I < GetItemCount(); ++I) {
    TvlCustomDataField* F = GetItemField(I);
    TField* Field = F ? GetDBFieldOf(F) : nullptr;
    if (!F || !F->ValueDef()) continue;
    DataStorage()->SetValue(FWalkedRecordCopy, F->ValueDef(), Field ? FieldValue(Field) : Variant(Null()));
    if (F->ValueDef()->TextStored())
      DataStorage()->SetDisplayText(FWalkedRecordCopy, F->ValueDef(), Field ? Field->DisplayText() : String());
  }
  FWalkedRecordIndex = FWalkedRecordCopy;
  // While CanSelectRow(-1) runs, FWalkedRecordIndex points at the copy. It is reset even if the
  // call raises.
  Finally Done([&] { FWalkedRecordIndex = 0; });
  return CanSelectRow(-1);
}

void TvlDBDataController::DropWalkedRecord() {
  FWalkedRecordIndex = 0;
  if (FWalkedRecordCopy == 0) return;
  // The field is zeroed before the record is deleted.
  const Integer Copy = FWalkedRecordCopy;
  FWalkedRecordCopy = 0;
  DataStorage()->DeleteRecord(Copy);
}

TvlDBDataSelection* TvlDBDataController::DBSelection() const {
  return static_cast<TvlDBDataSelection*>(DataControllerInfo()->Selection());
}

TvlBookmarkList* TvlDBDataController::SelectedBookmarks() const { return DBSelection()->Bookmarks(); }

void TvlDBDataController::SelectAll() {
  TDataSet* DS = DataSet();
  if (!IsGridMode() || !DS || !DS->Active()) {
    inherited::SelectAll();
    return;
  }
  DBSelection()->SelectAll();
}

void TvlDBDataController::SetSelectionAnchor(Integer ARowIndex) {
  if (!IsGridMode()) {
    inherited::SetSelectionAnchor(ARowIndex);
    return;
  }
  DataControllerInfo()->CheckRowIndex(ARowIndex);
  // In grid mode the anchor is kept as a bookmark, not as a row index.
  DBSelection()->SetAnchorBookmark(DBSelection()->GetRowBookmark(ARowIndex));
}

void TvlDBDataController::SelectFromAnchor(Integer ARowIndex, Boolean AKeepSelection) {
  if (!IsGridMode()) {
    inherited::SelectFromAnchor(ARowIndex, AKeepSelection);
    return;
  }
  DataControllerInfo()->CheckRowIndex(ARowIndex);
  if (IsSelectionAnchorExist()) DBSelection()->SelectFromAnchor(DBSelection()->GetRowBookmark(ARowIndex), AKeepSelection);
}

// Maps a selected bookmark to a shown row. Bookmarks before row 0 or after the last row return -1
// without scanning. Each GetRowBookmark call briefly moves the link's active record.
Integer TvlDBDataController::GetSelectedRowIndex(Integer AIndex) const {
  auto* Self = const_cast<TvlDBDataController*>(this);
  if (!Self->IsGridMode() || !MultiSelect()) return inherited::GetSelectedRowIndex(AIndex);
  TvlDBDataSelection* S = DBSelection();
  TDataSet* DS = DataSet();
  const Integer Rows = GetRowCount();
  if (!DS || AIndex < 0 || AIndex >= S->Bookmarks()->Count() || Rows == 0) return -1;
  const TBookmark& B = S->Bookmarks()->Items(AIndex);
  if (DS->CompareBookmarks(B, S->GetRowBookmark(0)) < 0 || DS->CompareBookmarks(B, S->GetRowBookmark(Rows - 1)) > 0)
    return -1;
  for (Integer R = 0; R < Rows; ++R)
    if (DS->CompareBookmarks(S->GetRowBookmark(R), B) == 0) return R;
  return -1;
}

TBookmark TvlDBDataController::GetRowId(Integer ARowIndex) {
  return ARowIndex >= 0 ? DBSelection()->GetRowBookmark(ARowIndex) : TBookmark();
}

TBookmark TvlDBDataController::GetSelectedBookmark(Integer AIndex) {
  if (!IsGridMode()) DBDataError(vlSDBNotInGridMode);
  // Without multiselect, the focused row's bookmark is returned whatever AIndex is.
  if (!MultiSelect()) return FocusedRowIndex() >= 0 ? GetRowId(FocusedRowIndex()) : TBookmark();
  return SelectedBookmarks()->Items(AIndex);
}

TBookmark TvlDBDataController::GetSelectionAnchorBookmark() {
  if (!IsGridMode()) DBDataError(vlSDBNotInGridMode);
  return DBSelection()->AnchorBookmark();
}

Integer TvlDBDataController::GetSelectionAnchorRowIndex() {
  // In grid mode the anchor has no row index, so -1 is returned.
  return IsGridMode() ? -1 : DataControllerInfo()->Selection()->AnchorRowIndex();
}

Boolean TvlDBDataController::IsSelectionAnchorExist() {
  return IsGridMode() ? !DBSelection()->AnchorBookmark().empty()
                      : DataControllerInfo()->Selection()->AnchorRowIndex() != -1;
}

Boolean TvlDBDataController::FocusSelectedRow(Integer ASelectedIndex) {
  if (!IsGridMode()) {
    // Mended: outside grid mode the selected row is focused instead of raising.
    if (ASelectedIndex < 0 || ASelectedIndex >= GetSelectedCount()) return false;
    ChangeFocusedRowIndex(GetSelectedRowIndex(ASelectedIndex));
    return FocusedRowIndex() == GetSelectedRowIndex(ASelectedIndex);
  }
  // In grid mode this moves the data set to the selected bookmark and reports true whenever a data
  // set exists.
  if (!DataSet()) return false;
  DataSet()->GotoBookmark(GetSelectedBookmark(ASelectedIndex));
  return true;
}

Boolean TvlDBDataController::IsBookmarkAvailable() const {
  if (const_cast<TvlDBDataController*>(this)->IsGridMode()) return !FBookmark.empty();
  return inherited::IsBookmarkAvailable();
}

Boolean TvlDBDataController::IsBookmarkRow(Integer ARowIndex) {
  if (!IsGridMode()) return inherited::IsBookmarkRow(ARowIndex);
  return DataSet() && !FBookmark.empty() && GetRowId(ARowIndex) == FBookmark;
}

// Returns true only when the current record's bookmark differs from the saved one. An inactive or
// empty data set saves nothing.
Boolean TvlDBDataController::SaveBookmarkData() {
  if (!IsGridMode()) return inherited::SaveBookmarkData();
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active() || DS->IsEmpty()) return false;
  TBookmark B = DS->Bookmark();
  if (B == FBookmark) return false;
  FBookmark = B;
  return true;
}

void TvlDBDataController::ClearBookmarkData() {
  FBookmark.clear();
  inherited::ClearBookmarkData();
}

void TvlDBDataController::GotoBookmarkData() {
  if (!IsGridMode()) {
    inherited::GotoBookmarkData();
    return;
  }
  if (!DataSet()) return;
  DataSet()->GotoBookmark(FBookmark);
  RefreshPrevSelectionInfo();
}

// This does not check grid mode, and it reports invalid when there is no data set.
Boolean TvlDBDataController::IsBookmarkInvalid() {
  TDataSet* DS = DataSet();
  return !DS || !DS->BookmarkValid(FBookmark);
}

Boolean TvlDBDataController::SearchInGridMode(const String& AText, Boolean AForward, Boolean ANext) {
  Boolean Found = DBProvider()->SearchInGridMode(AText, AForward, ANext);
  // The selection's focused record is synced only after a successful search.
  if (Found) SyncSelectionFocusedRecord();
  return Found;
}
