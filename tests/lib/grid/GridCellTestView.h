// A view kind whose view info holds cells placed by the test: each cell has
// a text, a colour per state, optional borders, alignment, a popup (a
// toggle cell) and a hint; the painter paints the cells and keeps them out
// of the background; the controller and the view note what reaches them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "tests/lib/grid/GridTestView.h"

namespace gridtest {

// Hit tests on a test cell report code 100, so a test can tell a hit on a cell from other hit
// codes.
class TCellHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TCellHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 100; }
};

// The overrides below read the public fields, so a test sets a field and then calls
// RecalculateCells on the view info to apply it to a cell already placed.
class TTestCell : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TTestCell, TvlCustomGridViewCellViewInfo)
 public:
  String Caption;
  // The fill by state: none, hot, pressed.
  TColor Colors[3] = {clWhite, TColor(0xA0FFFF), TColor(0x60C0FF)};
  TBitmap* Bitmap{};
  TvlBorders BorderSides;
  TAlignment Horz = taLeftJustify;
  TvlAlignmentVert Vert = vaTop;
  Boolean HotTrack = true, Capture = true, Multi = false, Ellipsis = false, Hint = false;
  TvlCustomGridPopup* PopupObject{};
  // Counts Click calls; it is raised before OnClick runs, so the callback already sees the new
  // count.
  int Clicks = 0;
  // Set by AddCell to the site's font and passed on through GetViewParams.
  TFont* Font{};
  // Run by the cell's click and by its custom drawing (it then answers not
  // handled), when set.
  std::function<void()> OnClick, OnCustomDraw;

  // Every hit on this cell produces a TCellHitTest, so its hit test code is 100.
  TClass GetHitTestClass() override { return TCellHitTest::StaticClass(); }
  String GetText() override { return Caption; }
  void GetViewParams(TvlViewParams& AParams) override {
    // State() cast to int indexes Colors, so a hot cell is filled with 0xA0FFFF and a pressed one
    // with 0x60C0FF.
    AParams.Color = Colors[static_cast<int>(State())];
    AParams.TextColor = clBlack;
    AParams.Font = Font;
    AParams.Bitmap = Bitmap;
  }
  TvlBorders GetBorders() override { return BorderSides; }
  // Every border side is 1 pixel wide; the left and right sides are navy and the other sides
  // maroon.
  Integer GetBorderWidth(TvlBorder) override { return 1; }
  TColor GetBorderColor(TvlBorder ASide) override { return ASide == bLeft || ASide == bRight ? clNavy : clMaroon; }
  TAlignment GetAlignmentHorz() override { return Horz; }
  TvlAlignmentVert GetAlignmentVert() override { return Vert; }
  // A toggle cell hot-tracks even when HotTrack is false.
  Boolean GetHotTrack() override { return HotTrack || IsToggle(); }
  Boolean CaptureMouseOnPress() override { return Capture; }
  Boolean HasPopup() override { return PopupObject != nullptr; }
  TvlCustomGridPopup* GetPopup() override { return PopupObject; }
  Boolean GetMultiLine() override { return Multi; }
  Boolean GetShowEndEllipsis() override { return Ellipsis; }
  Boolean HasHint() override { return Hint; }
  void Click() override {
    ++Clicks;
    if (OnClick) OnClick();
  }
  Boolean HasCustomDraw() override { return OnCustomDraw != nullptr; }
  Boolean CustomDraw(TvlCanvas*) override {
    OnCustomDraw();
    return false;
  }
  // The look follows the state.
  void StateChanged(TvlGridCellState APrevState) override {
    // Params is refreshed before the base handler runs, so the base handler already sees the new
    // state's colour.
    GetViewParams(Params);
    inherited::StateChanged(APrevState);
  }
};

// Owns the cells the test places: AddCell creates them and DestroyViewInfos frees them, so a
// recreated view info starts with no cells.
class TCellViewInfo : public TvlCustomGridViewInfo {
  CL_CLASS(TCellViewInfo, TvlCustomGridViewInfo)
 public:
  std::vector<TTestCell*> Cells;
  std::function<void()> OnCalculate;
  // The cell is owned by this view info, takes the site's font and is calculated at R before it is
  // appended; earlier cells win hit tests where cells overlap.
  TTestCell* AddCell(const TRect& R, const String& AText) {
    TTestCell* Cell = New<TTestCell>(static_cast<TvlCustomGridViewInfo*>(this));
    Cell->Caption = AText;
    Cell->Font = Site()->Font();
    Cell->Calculate(R);
    Cells.push_back(Cell);
    return Cell;
  }
  // Recalculates every cell at its place (after a change of its settings).
  void RecalculateCells() {
    for (TTestCell* Cell : Cells) Cell->Recalculate();
  }
  // Cells are freed and the list is emptied before the base runs, so Cells never holds freed
  // pointers afterwards.
  void DestroyViewInfos(Boolean AIsRecreating) override {
    for (TTestCell* Cell : Cells) Free(Cell);
    Cells.clear();
    inherited::DestroyViewInfos(AIsRecreating);
  }

 protected:
  // The base layout runs first, so OnCalculate can add or place cells after each layout.
  void Calculate() override {
    inherited::Calculate();
    if (OnCalculate) OnCalculate();
  }
  // Cells are tried in the order they were added, and the first non-null hit test wins; a point
  // outside every cell falls back to the base content hit test.
  TvlCustomGridHitTest* GetContentHitTest(const TPoint& APos) override {
    for (TTestCell* Cell : Cells)
      if (TvlCustomGridHitTest* HitTest = Cell->GetHitTest(APos)) return HitTest;
    return inherited::GetContentHitTest(APos);
  }
};

class TCellPainter : public TvlCustomGridPainter {
  CL_CLASS(TCellPainter, TvlCustomGridPainter)
 public:
  // Counts PaintContent calls, so a test can check whether a paint took place.
  int Paints = 0;
  // A focus rectangle drawn after the cells, when not empty.
  TRect FocusRect{};
  // Passed as the second argument of DrawFocusRect.
  Boolean HideFocusRect{};
  void PaintContent() override {
    ++Paints;
    auto* VI = static_cast<TCellViewInfo*>(PaintViewInfo());
    // Each cell's bounds are excluded after it is painted, so the background painted later leaves
    // the cells untouched.
    for (TTestCell* Cell : VI->Cells) {
      Cell->Paint(Canvas());
      ExcludeFromBackground(Cell->Bounds);
    }
    // Only the width is checked: the default zero rectangle is skipped, and so is any rectangle
    // with Right at or left of Left.
    if (FocusRect.Right > FocusRect.Left) DrawFocusRect(FocusRect, HideFocusRect);
  }
};

// Records each event in Log when one is set; mouse events then go on to the base controller, while
// key and focus events are only noted.
class TCellController : public TvlCustomGridController {
  CL_CLASS(TCellController, TvlCustomGridController)
 public:
  std::vector<std::string>* Log{};
  std::function<void()> OnInitScrollBars;
  void Note(const char* AText) {
    if (Log) Log->push_back(AText);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    Note("controller MouseDown");
    inherited::MouseDown(Button, Shift, X, Y);
  }
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override {
    Note("controller MouseMove");
    inherited::MouseMove(Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    Note("controller MouseUp");
    inherited::MouseUp(Button, Shift, X, Y);
  }
  // None of the key or focus handlers call the base, so the base handling of these events never
  // runs for this view.
  void KeyDown(Word& Key, TShiftState Shift) override { Note("controller KeyDown"); }
  void KeyPress(Char& Key) override { Note("controller KeyPress"); }
  void KeyUp(Word& Key, TShiftState Shift) override { Note("controller KeyUp"); }
  void DoEnter() override { Note("controller DoEnter"); }
  void DoExit() override { Note("controller DoExit"); }
  // Replaces the base scroll bar setup with the callback; nothing is set up when the callback is
  // unset.
  void InitScrollBarsParameters() override {
    if (OnInitScrollBars) OnInitScrollBars();
  }
};

class TCellView : public TvlCustomGridView {
  CL_CLASS(TCellView, TvlCustomGridView)
 public:
  // The view's BoundsChanged calls: their AUpdateSelfOnly flags.
  std::vector<Boolean> BoundsChanges;
  // These casts hold because the class getters below make the view create exactly these classes.
  TCellViewInfo* Info() const { return static_cast<TCellViewInfo*>(ViewInfo()); }
  TCellController* Control() const { return static_cast<TCellController*>(Controller()); }
  TCellPainter* Paints() const { return static_cast<TCellPainter*>(Painter()); }
  // A master shows its details.
  Boolean IsDetailVisible(TvlCustomGridView*) override { return true; }
  // The flag is recorded before the base handler runs, so the flag is noted even when the base
  // handler does more work.
  void BoundsChanged(Boolean AUpdateSelfOnly, Boolean AKeepMaster) override {
    BoundsChanges.push_back(AUpdateSelfOnly);
    inherited::BoundsChanged(AUpdateSelfOnly, AKeepMaster);
  }

 protected:
  // The class getters choose the controller, data controller, painter, view data and view info
  // classes the view creates.
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TCellController>(); }
  TClass GetDataControllerClass() override { return TTestDataController::StaticClass(); }
  TvlCustomGridPainterClass GetPainterClass() override { return ClassOf<TCellPainter>(); }
  TvlCustomGridViewDataClass GetViewDataClass() override { return ClassOf<TvlCustomGridViewData>(); }
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TCellViewInfo>(); }
};

}  // namespace gridtest
