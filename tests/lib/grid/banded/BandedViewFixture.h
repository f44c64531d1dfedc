// A form with a grid showing one banded table view, helpers that build band
// trees and columns by caption, a text form of the tree and a check of the
// tree's invariants, for the banded view's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/vcl/Forms.h"

namespace gridbandedtest {

// The tree as text: a band is its caption ("<" left-fixed, ">" right-fixed),
// its children in brackets, or its rows in braces (columns by caption, rows
// split by "|"); hidden bands and columns are marked "~". Root bands in
// collection order, split by spaces.
std::string Shape(TvlGridBandedTableView* AView);
// The visible columns' captions in visible order, split by spaces.
std::string VisibleOrder(TvlGridBandedTableView* AView);
// The invariants of the band tree and the column positions; empty when all hold.
std::string BrokenInvariant(TvlGridBandedTableView* AView);

class BandedViewTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // A band with the caption, a child of AParent when given.
  TvlGridBand* AddBand(const String& ACaption, TvlGridBand* AParent = nullptr);
  // A column with the caption (and the name "Col" + caption), placed in ABand when given.
  TvlGridBandedColumn* AddColumn(const String& ACaption, TvlGridBand* ABand = nullptr);
  TvlGridBand* Band(const String& ACaption);
  TvlGridBandedColumn* Column(const String& ACaption);

  TForm* Form{};
  TvlGrid* Grid{};
  TvlGridLevel* Level{};
  TvlGridBandedTableView* View{};
};

}  // namespace gridbandedtest
