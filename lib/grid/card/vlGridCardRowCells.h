// The two cells of a row in a card: the caption (the row's caption with its
// separator, optionally a filter button at its right) and the value (drawn
// through the row's editor like every data cell); the variants of caption
// and category rows, which make room for the card's expand button; and the
// painters of a row and its caption, filter button, a card's scroll buttons
// and its expand button.
#pragma once

#include "lib/grid/customization/vlGridPopupOwner.h"
#include "lib/grid/records/vlGridRecordViewCells.h"

class TvlGridCard;
class TvlGridCardView;
class TvlGridCardViewInfo;
class TvlGridCardViewRow;
class TvlGridCardRowViewInfo;
class TvlGridCardRowFilterButtonViewInfo;

// A cell of a row in a card: the grid's data cell for the card's record and the row.
class TvlGridCardRowCellViewInfo : public TvlGridTableDataCellViewInfo {
  CL_CLASS(TvlGridCardRowCellViewInfo, TvlGridTableDataCellViewInfo)
 public:
  virtual void Create(TvlGridCardRowViewInfo* ARowViewInfo);
  // Cut to the card's scrollable area.
  TRect GetVisibleBounds() override;
  // One line with automatic height is measured in lines; a row of several
  // lines always paints its text in lines.
  Boolean GetMultiLine() override;
  Boolean CalculateMultiLinePainting() override;
  Boolean GetTransparent() override { return BackgroundBitmap() != nullptr; }
  // The row painter draws the focused row's rectangle.
  Boolean ShowFocusRect() override { return false; }
  // A handled double click expands or collapses an expandable row (with
  // ExpandRowOnDblClick); at design time a click selects the row.
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;

  TvlGridCardViewInfo* CardViewInfo() const;
  TvlGridCardView* CardView() const;
  TvlGridCardViewRow* Row() const;
  TvlGridCardRowViewInfo* RowViewInfo() const { return FRowViewInfo; }

 protected:
  // The lines the row spans (Position.LineCount, at least 1).
  Integer LineCount() const;
  virtual Boolean IsAutoHeightCell() { return false; }

 private:
  TvlGridCardRowViewInfo* FRowViewInfo{};
};

class TvlGridCardRowCaptionViewInfo : public TvlGridCardRowCellViewInfo {
  CL_CLASS(TvlGridCardRowCaptionViewInfo, TvlGridCardRowCellViewInfo)
 public:
  void Create(TvlGridCardRowViewInfo* ARowViewInfo) override;
  void Destroy() override;
  // The caption's height for its look: the font height as a cell height, times the row's lines.
  virtual Integer CalculateCaptionHeight();
  // The width the caption's text needs (with the card's expand area and an
  // always shown filter button).
  virtual Integer CalculateRealWidth();
  virtual Boolean HasFilterButton();
  virtual TRect GetFilterButtonBounds();
  virtual Boolean IsFilterButtonAlwaysShown();
  // The strip the caption's text keeps free for the card's expand button.
  virtual TRect AdjustTextAreaForExpandButton(const TRect& R) { return R; }

  Boolean GetVisible() override;
  Boolean CanShowEdit() override { return false; }
  TAlignment GetAlignmentHorz() override;
  TvlAlignmentVert GetAlignmentVert() override;
  Boolean GetShowEndEllipsis() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TRect GetTextAreaBounds() override;
  TClass GetHitTestClass() override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Boolean GetHotTrack() override;
  Boolean InvalidateOnStateChange() override { return HasFilterButton(); }
  void StateChanged(TvlGridCellState APrevState) override;
  Boolean GetShowCellHints() override;
  Boolean UseTextHint() override { return true; }
  Boolean NeedShowHint(const TPoint& P, String& AText, TRect& ATextRect, Boolean& AIsMultiLine) override;
  void BeforeRecalculation() override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlGridCardRowCellViewInfo::Calculate;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

  TvlGridCardRowFilterButtonViewInfo* FilterButtonViewInfo() const { return FFilterButtonViewInfo; }
  Integer RealWidth() { return CalculateRealWidth(); }
  Boolean CalculatingRealWidth() const { return FCalculatingRealWidth; }

 protected:
  Boolean IsAutoHeightCell() override;

 private:
  Boolean FCalculatingRealWidth{};
  TvlGridCardRowFilterButtonViewInfo* FFilterButtonViewInfo{};
};

class TvlGridCardRowDataViewInfo : public TvlGridCardRowCellViewInfo {
  CL_CLASS(TvlGridCardRowDataViewInfo, TvlGridCardRowCellViewInfo)
 public:
  // The value's height for one line (its look's font), times the row's lines.
  virtual Integer CalculateDataHeight();
  Boolean GetVisible() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  // An empty value under a hidden caption shows "<caption>".
  Variant GetDisplayValue() override;
  TClass GetHitTestClass() override;
  Boolean IsAutoHeight() override;

 protected:
  Boolean IsAutoHeightCell() override;
};

// A data row's value: the row's own content look, never drawn selected.
class TvlGridCardDataRowDataViewInfo : public TvlGridCardRowDataViewInfo {
  CL_CLASS(TvlGridCardDataRowDataViewInfo, TvlGridCardRowDataViewInfo)
 public:
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean CalculateSelected() override { return false; }
};

// The caption of a caption or category row: leaves the expand area free.
class TvlGridCardCaptionRowCaptionViewInfo : public TvlGridCardRowCaptionViewInfo {
  CL_CLASS(TvlGridCardCaptionRowCaptionViewInfo, TvlGridCardRowCaptionViewInfo)
 public:
  TRect AdjustTextAreaForExpandButton(const TRect& R) override;
};

// The value of a caption or category row: drags the row, leaves the expand area free.
class TvlGridCardCaptionRowDataViewInfo : public TvlGridCardRowDataViewInfo {
  CL_CLASS(TvlGridCardCaptionRowDataViewInfo, TvlGridCardRowDataViewInfo)
 public:
  TClass GetHitTestClass() override;
  TRect GetTextAreaBounds() override;
  TRect GetEditContentOffsets() override;
  void GetViewParams(TvlViewParams& AParams) override;

 private:
  // The room given to the card's expand button on the left and on the right.
  void ExpandRoom(Integer& ALeft, Integer& ARight);
};

// The filter button at the right of a caption.
class TvlGridCardRowFilterButtonViewInfo : public TvlCustomGridViewCellViewInfo, public IvlGridFilterPopupOwner {
  CL_CLASS(TvlGridCardRowFilterButtonViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  // IvlCustomGridPopupOwner, IvlGridFilterPopupOwner
  Boolean ClosePopupWhenOwnerLost() override { return ClosePopupOnOwnerLoss(); }
  TRect GetOwnerBounds() override { return GetPopupOwnerBounds(); }
  void PopupClosed() override { CellPopupClosed(); }
  TvlCustomGridTableItem* GetItem() override;
  // Makes the view's filter popup first.
  void ShowPopup() override;
  Boolean CanReclaimPopup() override;

  virtual void Create(TvlGridCardRowCaptionViewInfo* ARowCaptionViewInfo);
  virtual Boolean IsShownOnlyWhenHot();
  virtual Boolean AlwaysShown();
  Integer CalculateHeight() override { return 0; }
  Integer CalculateWidth() override { return 0; }
  Integer GetWidth() override;
  Boolean GetVisible() override;
  Boolean GetVisibleForHitTest() override { return Visible(); }
  TClass GetHitTestClass() override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Boolean HasPopup() override { return true; }
  TvlCustomGridPopup* GetPopup() override;
  TRect GetPopupOwnerBounds() override;
  Boolean GetHotTrack() override { return true; }

  // The row is filtered.
  Boolean Active();
  TvlGridCardViewRow* Row() const;
  TvlGridCardRowCaptionViewInfo* RowCaptionViewInfo() const { return FRowCaptionViewInfo; }

 private:
  TvlGridCardRowCaptionViewInfo* FRowCaptionViewInfo{};
};

// --- Painters -----------------------------------------------------------------------------------

// A row: its indent and expand button, its two cells, the focused row's rectangle.
class TvlGridCardRowPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridCardRowPainter, TvlCustomGridCellPainter)
 protected:
  virtual void DrawExpandButton();
  virtual void DrawFocusRect();
  virtual void DrawIndent();
  void DoPaint() override;
  void DrawDesignSelection() override;
  TvlGridCardRowViewInfo* RowViewInfo() const;
};

// A caption: its text, then its filter button.
class TvlGridCardRowCaptionPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridCardRowCaptionPainter, TvlCustomGridCellPainter)
 protected:
  void DrawContent() override;
};

class TvlGridCardRowFilterButtonPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridCardRowFilterButtonPainter, TvlCustomGridCellPainter)
 protected:
  void DoPaint() override;
};

class TvlGridCardScrollButtonPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridCardScrollButtonPainter, TvlCustomGridCellPainter)
 protected:
  void DoPaint() override;
};

class TvlGridCardExpandButtonPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridCardExpandButtonPainter, TvlCustomGridCellPainter)
 protected:
  void DoPaint() override;
};
