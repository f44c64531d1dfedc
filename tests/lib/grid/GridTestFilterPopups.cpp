/*
 * Reads and drives the grid's filter popups for the tests: the list's entries, checks, focus and
 * shown lines, and the apply button. ListOf finds the list of either a filter popup or a filter
 * MRU items popup. The button helpers cast straight to the filter popup, so they need one.
 * ChoosePopupEntry and PressPopupApplyButton act through the list's action and the button's Click.
 */
#include "tests/lib/grid/GridTestFilterPopups.h"

#include "lib/editors/buttons/vlButtons.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "platform/rtl/Conversions.h"

namespace gridtest {
namespace {

// Yields nullptr for any other popup kind, and the callers use the result directly, so only these
// two kinds may be passed.
TvlGridPopupListBox* ListOf(TvlCustomGridPopup* APopup) {
  if (auto* F = dynamic_cast<TvlGridFilterPopup*>(APopup)) return F->ListBox();
  if (auto* M = dynamic_cast<TvlGridFilterMRUItemsPopup*>(APopup)) return M->ListBox();
  return nullptr;
}

TPoint Middle(TControl* AControl, const TRect& R) {
  return AControl->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
}

}  // namespace

std::vector<std::string> PopupEntries(TvlCustomGridPopup* APopup) {
  std::vector<std::string> R;
  TStrings* Items = ListOf(APopup)->Items();
  for (Integer I = 0; I < Items->Count(); ++I) R.push_back(UTF16ToUTF8(Items->Strings(I)));
  return R;
}

std::vector<int> PopupCheckedEntries(TvlCustomGridPopup* APopup) {
  std::vector<int> R;
  TvlGridPopupListBox* L = ListOf(APopup);
  for (Integer I = 0; I < L->Items()->Count(); ++I)
    if (L->Checked(I)) R.push_back(I);
  return R;
}

int PopupFocusedEntry(TvlCustomGridPopup* APopup) { return ListOf(APopup)->ItemIndex(); }
bool PopupShowsChecks(TvlCustomGridPopup* APopup) { return ListOf(APopup)->ShowChecks(); }

// An empty list gives 0 without dividing; otherwise whole lines only, e.g. inner height 95 with
// item height 19 gives 5.
int PopupShownLines(TvlCustomGridPopup* APopup) {
  TvlGridPopupListBox* L = ListOf(APopup);
  return L->Items()->Count() ? L->InnerListBox()->ClientHeight() / L->InnerListBox()->ItemHeight() : 0;
}

TPoint PopupEntryPoint(TvlCustomGridPopup* APopup, int AIndex) {
  TvlGridPopupListBox* L = ListOf(APopup);
  return Middle(L->InnerListBox(), L->InnerListBox()->ItemRect(AIndex));
}

// Being visible is not enough: the button must also be parented by the popup itself.
bool PopupApplyButtonShown(TvlCustomGridPopup* APopup) {
  TvlButton* B = static_cast<TvlGridFilterPopup*>(APopup)->Button();
  return B->Parent() == APopup && B->Visible();
}

bool PopupApplyButtonEnabled(TvlCustomGridPopup* APopup) {
  return static_cast<TvlGridFilterPopup*>(APopup)->Button()->Enabled();
}

TPoint PopupApplyButtonPoint(TvlCustomGridPopup* APopup) {
  TvlButton* B = static_cast<TvlGridFilterPopup*>(APopup)->Button();
  return Middle(B, B->ClientRect());
}

// Matches against the UTF-8 texts; the first matching entry is focused, then its action runs. With
// no match nothing happens.
void ChoosePopupEntry(TvlCustomGridPopup* APopup, const std::string& AText) {
  const std::vector<std::string> E = PopupEntries(APopup);
  for (size_t I = 0; I < E.size(); ++I)
    if (E[I] == AText) {
      TvlGridPopupListBox* L = ListOf(APopup);
      L->SetItemIndex(Integer(I));
      L->DoAction(Integer(I));
      return;
    }
}

void PressPopupApplyButton(TvlCustomGridPopup* APopup) {
  static_cast<TvlGridFilterPopup*>(APopup)->Button()->Click();
}

TRect PopupScreenBounds(TvlCustomGridPopup* APopup) { return APopup->BoundsRect(); }

}  // namespace gridtest
