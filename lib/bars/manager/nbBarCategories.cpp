/*
 * Keeps the bar manager's category list in step with the items, which point into it by number.
 * Inserts, deletes, exchanges, moves and sorts of the strings renumber the items' category
 * indexes, either through the field or through the items' setter. The strings' objects hold each
 * category's visibility settings; the list owns them and frees or copies them with the strings.
 * The per-category visibilities are streamed as two extra list properties, read and written
 * through the manager. The file also holds key-tip data that shows and hides one key-tip window
 * through a window manager, and a persistent whose owner is the bar manager.
 */
#include "lib/bars/manager/nbBarCategories.h"

#include <unicode/uchar.h>

#include <utility>

#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TnbBarCategoryData)
CL_IMPLEMENT_CLASS(TnbBarManagerCategories)
CL_IMPLEMENT_CLASS(TnbBarKeyTipData)
CL_IMPLEMENT_CLASS(TnbBarPersistent)

namespace {

// The temporary index of the moving category's items during Move.
constexpr Integer MovingCategoryMark = -1000;

}  // namespace

// --- TnbBarCategoryData -----------------------------------------------------

void TnbBarCategoryData::Create() {
  ItemsVisible = ivAlways;
  LoadedItemsVisible = ivAlways;
  Visible = true;
}

// --- TnbBarManagerCategories ------------------------------------------------

void TnbBarManagerCategories::Create(TnbBarManager* AOwner) {
  inherited::Create();
  FOwner = AOwner;
  // A new list starts with one default category, but not while the manager loads from a stream,
  // where the stored names arrive instead.
  if (!FOwner || !FOwner->IsLoading()) Add(vlGetResourceStringText(nbSBAR_DEFAULTCATEGORYNAME));
  // Set after the default Add, so that Add does not mark the designer as modified.
  SetOnChange(TNotifyEvent(this, &TnbBarManagerCategories::ListChanged));
}

void TnbBarManagerCategories::Destroy() {
  // The list owns the settings objects, so they are freed before the strings go.
  for (Integer i = 0; i < Count(); ++i) Free(Objects(i));
  inherited::Destroy();
}

void TnbBarManagerCategories::ListChanged(TObject*) {
  // Any change of the strings marks the manager's design as modified; without a manager nothing
  // happens.
  if (FOwner) FOwner->NotifyDesignerModified();
}

Boolean TnbBarManagerCategories::IsValidIndex(Integer AIndex) { return AIndex >= 0 && AIndex < Count(); }

void TnbBarManagerCategories::Renumber(Integer A, Integer B) {
  // Needs a manager and a valid source index; B has no upper bound, so Insert can shift the last
  // category to Count().
  if (!FOwner || !IsValidIndex(A) || B < 0) return;
  TList* items = New<TList>();
  FOwner->GetAllItemsByCategory(A, items);
  // Writes the field directly, so the items' links are not told, unlike in Exchange.
  for (Integer i = 0; i < items->Count(); ++i) static_cast<TnbBarItem*>(items->Items(i))->FCategory = B;
  Free(items);
}

void TnbBarManagerCategories::Assign(TPersistent* Source) {
  if (Source == this) return;
  inherited::Assign(Source);
  // The objects came from the source: each becomes a copy of the settings
  // it held, or nothing when it was no category's settings.
  for (Integer i = 0; i < Count(); ++i) {
    TnbBarCategoryData* copy = nullptr;
    if (auto* data = dynamic_cast<TnbBarCategoryData*>(Objects(i))) {
      copy = New<TnbBarCategoryData>();
      copy->ItemsVisible = data->ItemsVisible;
      copy->LoadedItemsVisible = data->LoadedItemsVisible;
      copy->Visible = data->Visible;
    }
    PutObject(i, copy);
  }
}

void TnbBarManagerCategories::Clear() {
  for (Integer i = 0; i < Count(); ++i) {
    Free(Objects(i));
    // Nulled so the inherited Clear does not see freed objects.
    PutObject(i, nullptr);
  }
  inherited::Clear();
}

void TnbBarManagerCategories::Delete(Integer Index) {
  // While FMoving is set, only the string goes: Move has already renumbered the items, and the
  // settings object moves with the string.
  if (FMoving) {
    inherited::Delete(Index);
    return;
  }
  if (IsValidIndex(Index)) {
    if (FOwner) {
      // The items of the category go with it: gathered first, since
      // freeing them changes the manager's list.
      TObjectList* doomed = New<TObjectList>(true);
      // The list is created owning its objects, so freeing it frees the gathered items.
      FOwner->GetAllItemsByCategory(Index, doomed);
      Free(doomed);
    }
    // Later categories move down by one in ascending order, so each target number is already free:
    // deleting 1 of 4 turns 2 into 1, then 3 into 2.
    for (Integer k = Index + 1; k < Count(); ++k) Renumber(k, k - 1);
    Free(Objects(Index));
    PutObject(Index, nullptr);
    inherited::Delete(Index);
  }
  // A delete that leaves the list empty, even an invalid one on an empty list, adds the default
  // category back.
  if (Count() == 0) Add(vlGetResourceStringText(nbSBAR_DEFAULTCATEGORYNAME));
}

void TnbBarManagerCategories::Insert(Integer Index, const String& S) {
  if (!FMoving && IsValidIndex(Index))
    for (Integer k = Count() - 1; k >= Index; --k) Renumber(k, k + 1);
  inherited::Insert(Index, S);
}

void TnbBarManagerCategories::Exchange(Integer Index1, Integer Index2) {
  if (!IsValidIndex(Index1) || !IsValidIndex(Index2)) return;
  if (FOwner) {
    TList* items1 = New<TList>();
    TList* items2 = New<TList>();
    // Both sets are gathered before any item changes; otherwise the first loop's items would be
    // found again as members of Index2.
    FOwner->GetAllItemsByCategory(Index1, items1);
    FOwner->GetAllItemsByCategory(Index2, items2);
    // The items' own setter: their links hear of the change.
    for (Integer i = 0; i < items1->Count(); ++i) static_cast<TnbBarItem*>(items1->Items(i))->SetCategory(Index2);
    for (Integer i = 0; i < items2->Count(); ++i) static_cast<TnbBarItem*>(items2->Items(i))->SetCategory(Index1);
    Free(items1);
    Free(items2);
  }
  inherited::Exchange(Index1, Index2);
}

void TnbBarManagerCategories::Move(Integer CurIndex, Integer NewIndex) {
  if (!IsValidIndex(CurIndex) || !IsValidIndex(NewIndex) || CurIndex == NewIndex) return;
  if (FOwner)
    for (Integer i = 0; i < FOwner->ItemCount(); ++i)
      if (FOwner->Items(i)->FCategory == CurIndex) FOwner->Items(i)->FCategory = MovingCategoryMark;
  // Moving 1 to 3 turns 2 into 1, then 3 into 2; moving 3 to 1 turns 2 into 3, then 1 into 2. Each
  // step frees the number the next one writes.
  if (CurIndex < NewIndex)
    for (Integer k = CurIndex; k <= NewIndex - 1; ++k) Renumber(k + 1, k);
  else
    for (Integer k = CurIndex; k >= NewIndex + 1; --k) Renumber(k - 1, k);
  if (FOwner)
    for (Integer i = 0; i < FOwner->ItemCount(); ++i)
      if (FOwner->Items(i)->FCategory == MovingCategoryMark) FOwner->Items(i)->FCategory = NewIndex;
  // Set only around the inherited Move, whose string delete and insert then skip the renumbering
  // in Delete and Insert; Finally clears it even when Move raises.
  FMoving = true;
  Finally endMoving([&] { FMoving = false; });
  inherited::Move(CurIndex, NewIndex);
}

void TnbBarManagerCategories::CustomSort(TStringListSortCompare Compare) {
  // A sorted list and a list of fewer than two strings are left as they are.
  if (Sorted() || Count() < 2) return;
  // The strings are sorted by the list's quicksort swapping through the
  // list's own exchange, with a permutation following the swaps; the items
  // are then renumbered once, to the numbers that renumbering the items of
  // every swapped pair would give them (each item keeps its category), in
  // one pass instead of two passes over all items per swap.
  std::vector<Integer> order(static_cast<size_t>(Count()));
  for (Integer i = 0; i < Count(); ++i) order[size_t(i)] = i;
  // Change notices wait until EndUpdate in the Finally. The Finally also renumbers the items when
  // Compare raises, since the strings may be partly sorted by then.
  BeginUpdate();
  Finally endSort([&] {
    FSortOrder = nullptr;
    RenumberAfterSort(order);
    EndUpdate();
  });
  // SortExchange writes through this pointer, so it is set only for the span of SortRange.
  FSortOrder = &order;
  SortRange(0, Count() - 1, Compare);
}

void TnbBarManagerCategories::RenumberAfterSort(const std::vector<Integer>& AOrder) {
  if (!FOwner) return;
  std::vector<Integer> newIndex(AOrder.size());
  // Inverts the permutation: order[position] is the old index now at that position. With order
  // {2,0,1}, old 2 goes to 0, old 0 to 1 and old 1 to 2.
  for (size_t position = 0; position < AOrder.size(); ++position) newIndex[size_t(AOrder[position])] = Integer(position);
  for (Integer i = 0; i < FOwner->ItemCount(); ++i) {
    TnbBarItem* item = FOwner->Items(i);
    // Items outside the old range of indexes keep their number.
    if (item->FCategory >= 0 && item->FCategory < Integer(newIndex.size()))
      item->FCategory = newIndex[size_t(item->FCategory)];
  }
}

void TnbBarManagerCategories::SortExchange(Integer Index1, Integer Index2) {
  inherited::Exchange(Index1, Index2);
  // Swaps the old indexes along with the strings, so order keeps telling which old category sits
  // at each position.
  std::swap((*FSortOrder)[size_t(Index1)], (*FSortOrder)[size_t(Index2)]);
}

// The platform's quicksort (middle pivot).
void TnbBarManagerCategories::SortRange(Integer L, Integer R, TStringListSortCompare Compare) {
  Integer i, j, p;
  do {
    i = L;
    j = R;
    // p tracks the pivot's index; when a swap moves the pivot, p follows it to its new place.
    p = (L + R) >> 1;
    do {
      while (Compare(this, i, p) < 0) ++i;
      while (Compare(this, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) SortExchange(i, j);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurses on the left part and loops on the right one.
    if (L < j) SortRange(L, j, Compare);
    L = i;
  } while (i < R);
}

void TnbBarManagerCategories::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(u"ItemsVisibles", TReaderProc(this, &TnbBarManagerCategories::ReadItemsVisibles),
                        TWriterProc(this, &TnbBarManagerCategories::WriteItemsVisibles), true);
  Filer->DefineProperty(u"Visibles", TReaderProc(this, &TnbBarManagerCategories::ReadVisibles),
                        TWriterProc(this, &TnbBarManagerCategories::WriteVisibles), true);
}

// A list longer than the categories: the rest is read and dropped; a
// shorter one leaves the remaining categories as they are. A value that is
// no item visibility is an error of the form data.
void TnbBarManagerCategories::ReadItemsVisibles(TReader* Reader) {
  Reader->ReadListBegin();
  Integer i = 0;
  while (!Reader->EndOfList()) {
    const Integer value = Reader->ReadInteger();
    if (value < ivNever || value > ivAlways)
      throw EReadError(u"Invalid property value: ItemsVisibles " + IntToStr(value));
    // The settings go through the manager; without one, the values are read and dropped.
    if (i < Count() && FOwner) FOwner->SetCategoryItemsVisible(i, TnbBarItemVisible(value));
    ++i;
  }
  Reader->ReadListEnd();
}

void TnbBarManagerCategories::WriteItemsVisibles(TWriter* Writer) {
  Writer->WriteListBegin();
  // Without a manager the defaults are written, one per category, so the list length matches
  // Count().
  for (Integer i = 0; i < Count(); ++i) Writer->WriteInteger(FOwner ? FOwner->GetCategoryItemsVisible(i) : ivAlways);
  Writer->WriteListEnd();
}

void TnbBarManagerCategories::ReadVisibles(TReader* Reader) {
  Reader->ReadListBegin();
  Integer i = 0;
  while (!Reader->EndOfList()) {
    const Boolean value = Reader->ReadBoolean();
    if (i < Count() && FOwner) FOwner->SetCategoryVisible(i, value);
    ++i;
  }
  Reader->ReadListEnd();
}

void TnbBarManagerCategories::WriteVisibles(TWriter* Writer) {
  Writer->WriteListBegin();
  for (Integer i = 0; i < Count(); ++i) Writer->WriteBoolean(FOwner ? FOwner->GetCategoryVisible(i) : true);
  Writer->WriteListEnd();
}

// --- TnbBarKeyTipData -------------------------------------------------------

void TnbBarKeyTipData::Create(const TnbBarKeyTipInfo& AKeyTipInfo) { FKeyTipInfo = AKeyTipInfo; }

// Upper-cases each UTF-16 unit on its own with ICU; a unit whose upper case lies outside the BMP
// stays as it is.
String TnbBarKeyTipData::NormalizedKeyTip() const {
  String result = FKeyTipInfo.KeyTip;
  for (Char& c : result) {
    const UChar32 u = u_toupper(UChar32(c));
    if (u <= 0xFFFF) c = Char(u);
  }
  return result;
}

void TnbBarKeyTipData::ShowKeyTipWindow(InbBarKeyTipWindowsManager* AKeyTipWindowsManager) {
  // A second call while a window is shown, or a call with a null manager, does nothing.
  if (FKeyTipWindow || !AKeyTipWindowsManager) return;
  AKeyTipWindowsManager->Add(NormalizedKeyTip(), FKeyTipInfo.BasePoint, FKeyTipInfo.HorzAlign,
                             FKeyTipInfo.VertAlign, FKeyTipInfo.Enabled, FKeyTipWindow);
}

void TnbBarKeyTipData::HideKeyTipWindow(InbBarKeyTipWindowsManager* AKeyTipWindowsManager) {
  if (!FKeyTipWindow) return;
  TObject* window = FKeyTipWindow;
  // The field is cleared before Delete, so with a null manager the data still counts as hidden.
  FKeyTipWindow = nullptr;
  if (AKeyTipWindowsManager) AKeyTipWindowsManager->Delete(window);
}

// --- TnbBarPersistent -------------------------------------------------------

void TnbBarPersistent::Create(TnbBarManager* ABarManager) { FBarManager = ABarManager; }

// The bar manager stands as owner, for instance for name paths.
TPersistent* TnbBarPersistent::GetOwner() { return FBarManager; }
