// What the table customization form tests read of its columns list.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Geometry.h"
#include "platform/vcl/Graphics.h"

class TvlCustomGridItemsListBox;

namespace tablecustomizationtest {

struct TListProbe {
  std::vector<std::string> Entries;  // UTF-8, in list order
  int ItemHeight{};
  TColor Color{};
  bool IsColumnsList{};
};
TListProbe Probe(TvlCustomGridItemsListBox* AList);
// The middle of entry AIndex on the screen.
TPoint EntryScreenPoint(TvlCustomGridItemsListBox* AList, int AIndex);
// Entry AIndex on the screen.
TRect EntryScreenRect(TvlCustomGridItemsListBox* AList, int AIndex);

}  // namespace tablecustomizationtest
