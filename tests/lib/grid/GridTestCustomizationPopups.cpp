/*
 * Reads the quick customization popup's check list for the tests: each entry's text, check and
 * selection state, and screen points and rectangles of entries, check boxes and the drag mark.
 * Every reader reaches the list through the popup, which is cast to the customization popup
 * without a check, so the popup passed must be one. Item geometry comes from the inner check list
 * box in its client coordinates and is turned into screen coordinates with ClientToScreen.
 * QuickSelectEntries is the only helper that changes the list.
 */
#include "tests/lib/grid/GridTestCustomizationPopups.h"

#include <algorithm>

#include "lib/grid/customization/vlGridCustomizationPopup.h"
#include "platform/rtl/Conversions.h"

namespace gridtest {
namespace {

// APopup must be a customization popup; the static cast does not check it.
TvlCustomGridCustomizationPopup* Of(TvlCustomGridPopup* APopup) {
  return static_cast<TvlCustomGridCustomizationPopup*>(APopup);
}
TvlCheckListBox* ListOf(TvlCustomGridPopup* APopup) { return Of(APopup)->CheckListBox(); }
TvlCustomInnerCheckListBox* InnerOf(TvlCustomGridPopup* APopup) {
  return ListOf(APopup)->InnerCheckListBox();
}

// A point in AControl's client coordinates, returned in screen coordinates.
TPoint ScreenPoint(TControl* AControl, int X, int Y) { return AControl->ClientToScreen(TPoint{X, Y}); }

}  // namespace

// Texts in list order, converted from UTF-16 to UTF-8 so they compare with plain strings.
std::vector<std::string> QuickEntries(TvlCustomGridPopup* APopup) {
  std::vector<std::string> R;
  TvlCheckListBoxItems* Items = ListOf(APopup)->Items();
  for (Integer I = 0; I < Items->Count(); ++I) R.push_back(UTF16ToUTF8(Items->Items(I)->Text()));
  return R;
}

// Indexes of the checked entries, in ascending order.
std::vector<int> QuickCheckedEntries(TvlCustomGridPopup* APopup) {
  std::vector<int> R;
  TvlCheckListBoxItems* Items = ListOf(APopup)->Items();
  for (Integer I = 0; I < Items->Count(); ++I)
    if (Items->Items(I)->Checked()) R.push_back(I);
  return R;
}

// With multi-select the list's per-entry selection counts; otherwise only the entry at ItemIndex
// does, so a single-select list yields at most one index and none when ItemIndex matches no entry.
std::vector<int> QuickSelectedEntries(TvlCustomGridPopup* APopup) {
  std::vector<int> R;
  TvlCustomInnerCheckListBox* L = InnerOf(APopup);
  for (Integer I = 0; I < L->Items()->Count(); ++I)
    if (L->MultiSelect() ? L->Selected(I) : I == L->ItemIndex()) R.push_back(I);
  return R;
}

// Sets the selection of every entry, clearing those not in AIndexes; indexes outside the list are
// ignored and duplicates act as one.
void QuickSelectEntries(TvlCustomGridPopup* APopup, const std::vector<int>& AIndexes) {
  TvlCustomInnerCheckListBox* L = InnerOf(APopup);
  for (Integer I = 0; I < L->Items()->Count(); ++I)
    L->SetSelected(I, std::find(AIndexes.begin(), AIndexes.end(), I) != AIndexes.end());
}

// Halfway between the check box's right edge and the item's right edge, which is the text area's
// middle. Example: check box right 16, item right 100 give x 58; y is the item's middle.
TPoint QuickEntryPoint(TvlCustomGridPopup* APopup, int AIndex) {
  TvlCustomInnerCheckListBox* L = InnerOf(APopup);
  const TRect R = L->ItemRect(AIndex);
  const TRect C = L->GetCheckRect(R, false);
  return ScreenPoint(L, (C.Right + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// Same x as QuickEntryPoint, two pixels above the item's bottom, so it lies in the lower half for
// any item taller than four pixels.
TPoint QuickEntryLowerPoint(TvlCustomGridPopup* APopup, int AIndex) {
  TvlCustomInnerCheckListBox* L = InnerOf(APopup);
  const TRect R = L->ItemRect(AIndex);
  const TRect C = L->GetCheckRect(R, false);
  return ScreenPoint(L, (C.Right + R.Right) / 2, R.Bottom - 2);
}

// The check box rectangle is derived from the item rectangle, then its middle is taken.
TPoint QuickCheckPoint(TvlCustomGridPopup* APopup, int AIndex) {
  TvlCustomInnerCheckListBox* L = InnerOf(APopup);
  const TRect C = L->GetCheckRect(L->ItemRect(AIndex), false);
  return ScreenPoint(L, (C.Left + C.Right) / 2, (C.Top + C.Bottom) / 2);
}

// Only the top-left corner is converted; width and height carry over because the conversion only
// translates.
TRect QuickEntryScreenRect(TvlCustomGridPopup* APopup, int AIndex) {
  TvlCustomInnerCheckListBox* L = InnerOf(APopup);
  const TRect R = L->ItemRect(AIndex);
  const TPoint P = ScreenPoint(L, R.Left, R.Top);
  return TRect{P.X, P.Y, P.X + R.Width(), P.Y + R.Height()};
}

int QuickColumns(TvlCustomGridPopup* APopup) { return ListOf(APopup)->Columns(); }

// Integer division counts whole rows only: client height 100 with standard item height 18 gives 5.
// The standard item height must not be zero.
int QuickShownRows(TvlCustomGridPopup* APopup) {
  TvlCustomInnerCheckListBox* L = InnerOf(APopup);
  return L->ClientHeight() / L->GetStandardItemHeight();
}

TPoint QuickListClientSize(TvlCustomGridPopup* APopup) {
  return TPoint{ListOf(APopup)->ClientWidth(), ListOf(APopup)->ClientHeight()};
}

// Asks the window system for the inner window's client rectangle; if the call fails R stays zeroed
// and 0 is returned.
int QuickInnerListClientWidth(TvlCustomGridPopup* APopup) {
  win::RECT R{};
  win::GetClientRect(ListOf(APopup)->InnerCheckListBox()->Handle(), &R);
  return int(R.right - R.left);
}

int QuickBestFitWidth(TvlCustomGridPopup* APopup) { return ListOf(APopup)->GetBestFitWidth(); }
int QuickTopIndex(TvlCustomGridPopup* APopup) { return ListOf(APopup)->TopIndex(); }
int QuickDragItemIndex(TvlCustomGridPopup* APopup) { return Of(APopup)->DragItemIndex(); }

// Both arrow rectangles are filled, taken as in the inner list's client coordinates; only the left
// one is converted and returned.
TRect QuickDragMarkLeft(TvlCustomGridPopup* APopup) {
  TRect Left, Right;
  Of(APopup)->GetDragItemIndexMarkBounds(Left, Right);
  const TPoint P = ScreenPoint(InnerOf(APopup), Left.Left, Left.Top);
  return TRect{P.X, P.Y, P.X + Left.Width(), P.Y + Left.Height()};
}

TRect QuickScreenBounds(TvlCustomGridPopup* APopup) { return Of(APopup)->BoundsRect(); }

// Starts at the list's client origin, so its borders are left out.
TRect QuickListScreenBounds(TvlCustomGridPopup* APopup) {
  TvlCheckListBox* L = ListOf(APopup);
  const TPoint P = L->ClientToScreen(TPoint{0, 0});
  return TRect{P.X, P.Y, P.X + L->ClientWidth(), P.Y + L->ClientHeight()};
}

}  // namespace gridtest

namespace gridtest {

// Entries in list order, converted to UTF-8.
std::vector<std::string> ItemsListBoxEntries(TvlCustomGridItemsListBox* AListBox) {
  std::vector<std::string> R;
  for (Integer I = 0; I < AListBox->Items()->Count(); ++I)
    R.push_back(UTF16ToUTF8(AListBox->Items()->Strings(I)));
  return R;
}

// Middle of the entry's item rectangle, converted from the list box's client coordinates.
TPoint ItemsListBoxEntryPoint(TvlCustomGridItemsListBox* AListBox, int AIndex) {
  const TRect R = AListBox->ItemRect(AIndex);
  return AListBox->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
}

}  // namespace gridtest
