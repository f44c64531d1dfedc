/*
 * Gives the table view's hit tests their drag-and-drop classes and cursors, and draws the
 * select-row cursor in memory. Header hits move columns through the view controller's drag class,
 * column and row sizing edges hand out sizing objects, and the row indicator switches to the
 * select-row cursor under multi-select. The unit's start-up step builds that cursor and registers
 * it with the screen. Its shut-down step unregisters the cursor first and then destroys the
 * handle.
 */
#include "lib/grid/table/vlGridTableViewHitTests.h"

#include "lib/data/vlDataController.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"

using namespace win;

CL_IMPLEMENT_CLASS(TvlGridGroupByBoxHitTest)
CL_IMPLEMENT_CLASS(TvlCustomGridColumnHitTest)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderHitTest)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderHorzSizingEdgeHitTest)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderFilterButtonHitTest)
CL_IMPLEMENT_CLASS(TvlGridFooterHitTest)
CL_IMPLEMENT_CLASS(TvlGridFooterCellHitTest)
CL_IMPLEMENT_CLASS(TvlGridGroupFooterHitTest)
CL_IMPLEMENT_CLASS(TvlGridGroupFooterCellHitTest)
CL_IMPLEMENT_CLASS(TvlGridRowIndicatorHitTest)
CL_IMPLEMENT_CLASS(TvlGridRowSizingEdgeHitTest)
CL_IMPLEMENT_CLASS(TvlGridIndicatorHitTest)
CL_IMPLEMENT_CLASS(TvlGridIndicatorHeaderHitTest)
CL_IMPLEMENT_CLASS(TvlGridRowLevelIndentHitTest)
CL_IMPLEMENT_CLASS(TvlGridHeaderHitTest)
CL_IMPLEMENT_CLASS(TvlGridGroupSummaryHitTest)
CL_IMPLEMENT_CLASS(TvlGridPreviewHitTest)

TvlCustomGridDragAndDropObjectClass TvlGridColumnHeaderHitTest::DragAndDropObjectClass() const {
  // A hit without a column, or on a column that may not move, starts no drag.
  if (!Column() || !Column()->CanMove()) return nullptr;
  TvlGridTableView* View = Column()->GridView();
  // The controller's drag class is used when there is one; with no view or no controller the
  // default header drag object is used instead.
  TvlGridTableController* C = View ? View->Controller() : nullptr;
  return C ? TvlCustomGridDragAndDropObjectClass(C->GetColumnHeaderDragObjectClass())
           : ClassOf<TvlGridColumnHeaderDragObject>();
}

// The sizing objects start themselves from the hit test in Init.
TvlCustomGridDragAndDropObjectClass TvlGridColumnHeaderHorzSizingEdgeHitTest::DragAndDropObjectClass() const {
  // A hit without a column, or on a column that may not be sized, gives no drag.
  if (!Column() || !Column()->CanHorzSize()) return nullptr;
  return ClassOf<TvlGridColumnHorzSizingObject>();
}

TvlCustomGridDragAndDropObjectClass TvlGridRowSizingEdgeHitTest::DragAndDropObjectClass() const {
  return ClassOf<TvlGridRowSizingObject>();
}

TCursor TvlGridColumnHeaderHorzSizingEdgeHitTest::Cursor() const { return crvlHorzSize; }

// Without multi-select the record hit test's own cursor stays.
TCursor TvlGridRowIndicatorHitTest::Cursor() const { return MultiSelect ? crvlGridSelectRow : inherited::Cursor(); }

// --- The select-row cursor ------------------------------------------------------------------------

HCURSOR vlCreateGridSelectRowCursor() {
  // Each 32-pixel row of a monochrome bitmap takes 4 bytes.
  constexpr int Size = 32, RowBytes = Size / 8;
  // The arrow as rows of text from (8, 9): 'X' black, 'o' white outline; the tip (22, 15) is the hot spot.
  static const char* const Picture[] = {
      "         oo     ",  //
      "         oXo    ",  //
      "         oXXo   ",  //
      "         oXXXo  ",  //
      "ooooooooooXXXXo ",  //
      "oXXXXXXXXXXXXXXo",  //
      "oXXXXXXXXXXXXXXXo",  //
      "oXXXXXXXXXXXXXXo",  //
      "ooooooooooXXXXo ",  //
      "         oXXXo  ",  //
      "         oXXo   ",  //
      "         oXo    ",  //
      "         oo     ",  //
  };
  constexpr int Left = 8, Top = 9;
  // The mask (AND) rows, then the image (XOR) rows: clear pixels keep the
  // screen, black ones are AND 0 / XOR 0, white ones AND 0 / XOR 1.
  BYTE Bits[2 * Size * RowBytes];
  // The mask half starts as all ones and the image half as all zeros, so every pixel left
  // unpainted keeps the screen (AND 1, XOR 0).
  for (int I = 0; I < Size * RowBytes; ++I) Bits[I] = 0xFF;
  for (int I = Size * RowBytes; I < 2 * Size * RowBytes; ++I) Bits[I] = 0;
  for (int Y = 0; Y < int(sizeof Picture / sizeof *Picture); ++Y)
    for (int X = 0; Picture[Y][X]; ++X) {
      const char P = Picture[Y][X];
      // Blanks are skipped and leave their pixel clear.
      if (P != 'X' && P != 'o') continue;
      const int PX = Left + X, PY = Top + Y;
      // Bits run from the high bit down: column 8 gives 0x80 in byte 1, and column 23 gives 0x01
      // in byte 2.
      const BYTE Bit = BYTE(0x80 >> (PX & 7));
      // Both kinds of pixel clear the mask bit; only outline pixels also set the image bit, which
      // turns them white.
      Bits[PY * RowBytes + PX / 8] &= BYTE(~Bit);
      if (P == 'o') Bits[(Size + PY) * RowBytes + PX / 8] |= Bit;
    }
  ICONINFO Info{};
  Info.fIcon = FALSE;
  // The hot spot is picture column 15 of row 6, which is (23, 15) in the cursor.
  Info.xHotspot = DWORD(Left + 15);
  Info.yHotspot = DWORD(Top + 6);
  // With no colour bitmap the cursor is monochrome, and the one bitmap holds the mask half and the
  // image half stacked, hence the height of 2 * Size.
  Info.hbmMask = CreateBitmap(Size, 2 * Size, 1, 1, Bits);
  HCURSOR Cursor = CreateIconIndirect(&Info);
  // CreateIconIndirect copies the bitmap, so the mask can be deleted at once; the returned cursor
  // belongs to the caller.
  DeleteObject(Info.hbmMask);
  return Cursor;
}

namespace {

HCURSOR SelectRowCursor{};

void Startup() {
  // Without a screen object no cursor is made, and Shutdown then finds no handle to destroy.
  if (!Screen) return;
  SelectRowCursor = vlCreateGridSelectRowCursor();
  Screen->SetCursors(crvlGridSelectRow, SelectRowCursor);
}

void Shutdown() {
  // The id is taken off the screen before the handle is destroyed, so the screen holds no handle
  // once it is gone.
  if (Screen) Screen->SetCursors(crvlGridSelectRow, nullptr);
  if (SelectRowCursor) DestroyCursor(SelectRowCursor);
  // Cleared so that a second shut-down does not destroy the handle again.
  SelectRowCursor = nullptr;
}

}  // namespace

CL_UNIT_STEPS(vlGridTableViewHitTests, &Startup, &Shutdown);

TCursor TvlGridRowSizingEdgeHitTest::Cursor() const { return crvlVertSize; }

TvlGridColumn* TvlGridGroupSummaryHitTest::Column() const {
  // A summary linked to something other than a column also gives nil.
  return SummaryItem ? dynamic_cast<TvlGridColumn*>(SummaryItem->ItemLink()) : nullptr;
}
