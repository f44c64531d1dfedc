/*
 * Reads a customization list's state and locates its entries on the screen. Probe copies the entry
 * texts as UTF-8 together with the item height, the color and whether the list is a columns list.
 * The two locators turn an entry's item rectangle into screen coordinates: its integer centre
 * through the list, or its whole rectangle through the inner list box.
 */
#include "tests/lib/grid/table/TableCustomizationFormProbe.h"

#include "lib/grid/table/vlGridTableColumnsListBox.h"
#include "lib/lookandfeel/vlInnerListBox.h"
#include "platform/rtl/Strings.h"

namespace tablecustomizationtest {

TListProbe Probe(TvlCustomGridItemsListBox* AList) {
  TListProbe R;
  for (Integer I = 0; I < AList->Items()->Count(); ++I) R.Entries.push_back(UTF16ToUTF8(AList->Items()->Strings(I)));
  R.ItemHeight = AList->ItemHeight();
  R.Color = AList->Style()->Color();
  R.IsColumnsList = dynamic_cast<TvlGridTableColumnsListBox*>(AList) != nullptr;
  return R;
}

TPoint EntryScreenPoint(TvlCustomGridItemsListBox* AList, int AIndex) {
  const TRect R = AList->ItemRect(AIndex);
  // Integer halves round down, so Left 0 and Right 101 give a centre x of 50.
  return AList->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
}

TRect EntryScreenRect(TvlCustomGridItemsListBox* AList, int AIndex) {
  // The inner list's client area: inside its frame.
  const TRect R = AList->ItemRect(AIndex);
  // EntryScreenPoint converts through AList itself, whereas this converts through the inner list
  // box.
  const TPoint P = AList->InnerListBox()->ClientToScreen(TPoint{R.Left, R.Top});
  return TRect{P.X, P.Y, P.X + R.Width(), P.Y + R.Height()};
}

}  // namespace tablecustomizationtest
