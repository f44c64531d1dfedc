// The hit tests of the card view: a row's cells (the caption, a cell that
// drags the row, the category separator band), a category row's indent and
// expand button, a caption's filter button, a card's scroll buttons, and the
// separator between columns or lines of cards that sizes the cards.
#pragma once

#include "lib/grid/records/vlGridRecordViewHitTests.h"

class TvlGridCardViewRow;
class TvlGridCardViewSeparatorsViewInfo;

// A row cell that starts the row's drag (a caption, a cell at design time
// or while customizing, a caption row's value, a category separator band).
class TvlGridCardRowCellHitTest : public TvlGridRecordCellHitTest {
  CL_CLASS(TvlGridCardRowCellHitTest, TvlGridRecordCellHitTest)
 public:
  // None when the card is not on screen or the row may not move; else the
  // controller's row moving object class.
  TvlCustomGridDragAndDropObjectClass DragAndDropObjectClass() const override;
  TvlGridCardViewRow* Row() const;
};

class TvlGridCardRowIndentHitTest : public TvlGridRecordCellHitTest {
  CL_CLASS(TvlGridCardRowIndentHitTest, TvlGridRecordCellHitTest)
 public:
  Integer GetHitTestCode() const override { return 151; }
};

class TvlGridCardRowExpandButtonHitTest : public TvlGridRecordCellHitTest {
  CL_CLASS(TvlGridCardRowExpandButtonHitTest, TvlGridRecordCellHitTest)
 public:
  Integer GetHitTestCode() const override { return 152; }
  Boolean CanClick() const override { return false; }
};

// A row caption in a card (RowContainerKind 2) or in the customization
// form's list (1).
class TvlGridCardRowCaptionHitTest : public TvlGridCardRowCellHitTest {
  CL_CLASS(TvlGridCardRowCaptionHitTest, TvlGridCardRowCellHitTest)
 public:
  Integer GetHitTestCode() const override { return 153; }
  Integer RowContainerKind{2};
};

class TvlGridCardRowFilterButtonHitTest : public TvlGridRecordCellHitTest {
  CL_CLASS(TvlGridCardRowFilterButtonHitTest, TvlGridRecordCellHitTest)
 public:
  Integer GetHitTestCode() const override { return 154; }
  Boolean CanClick() const override { return false; }
};

class TvlGridCardScrollButtonUpHitTest : public TvlGridRecordHitTest {
  CL_CLASS(TvlGridCardScrollButtonUpHitTest, TvlGridRecordHitTest)
 public:
  Integer GetHitTestCode() const override { return 155; }
  Boolean CanClick() const override { return false; }
};

class TvlGridCardScrollButtonDownHitTest : public TvlGridRecordHitTest {
  CL_CLASS(TvlGridCardScrollButtonDownHitTest, TvlGridRecordHitTest)
 public:
  Integer GetHitTestCode() const override { return 156; }
  Boolean CanClick() const override { return false; }
};

// Separator Index of the separators view info; drags the card width.
class TvlGridCardViewSeparatorHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridCardViewSeparatorHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 157; }
  TCursor Cursor() const override;
  TvlCustomGridDragAndDropObjectClass DragAndDropObjectClass() const override;
  TvlGridCardViewSeparatorsViewInfo* Separators{};
  Integer Index{-1};
};
