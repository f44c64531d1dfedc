// The filter box of a record view: a strip at the top or bottom showing the
// filter's caption, with a close button (clears the filter), a check button
// (switches it on and off), a "Customize..." button (the filter builder)
// and a drop-down arrow after the text (the remembered filters' popup).
#pragma once

#include <vector>

#include "lib/grid/records/vlGridRecordViewInfo.h"

class TvlDataFilterCriteria;
class TvlGridFilterButtonsViewInfo;
class TvlGridFilterViewInfo;

CL_ENUM(TvlGridFilterButtonAlignment, Byte, fbaLeft, fbaRight)

// --- Buttons ------------------------------------------------------------------------------------

// A button of the filter box: hot-tracks; placed by its container.
class TvlCustomGridFilterButtonViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlCustomGridFilterButtonViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  using inherited::Create;
  virtual void Create(TvlGridFilterButtonsViewInfo* AContainer);

  TvlGridFilterButtonAlignment Alignment() { return GetAlignment(); }
  TvlGridFilterButtonsViewInfo* Container() const { return FContainer; }
  TvlCustomGridTableView* GridView() const;
  TvlGridFilterViewInfo* FilterViewInfo() const;

  // Texts are measured on the screen canvas (the site's canvas draws only while it paints).
  TvlCanvas* GetCanvas() override;
  Boolean GetHotTrack() override { return true; }
  Boolean CaptureMouseOnPress() override { return true; }
  Boolean GetVisible() override { return true; }
  Boolean GetVisibleForHitTest() override { return Visible(); }

 protected:
  virtual TvlGridFilterButtonAlignment GetAlignment();  // abstract
  TvlDataFilterCriteria* Filter() const;

 private:
  TvlGridFilterButtonsViewInfo* FContainer{};
};
using TvlCustomGridFilterButtonViewInfoClass = TClassOf<TvlCustomGridFilterButtonViewInfo>;

class TvlGridFilterCloseButtonViewInfo : public TvlCustomGridFilterButtonViewInfo {
  CL_CLASS(TvlGridFilterCloseButtonViewInfo, TvlCustomGridFilterButtonViewInfo)
 public:
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Boolean GetVisible() override;

 protected:
  TvlGridFilterButtonAlignment GetAlignment() override { return fbaLeft; }
};

class TvlGridFilterActivateButtonViewInfo : public TvlCustomGridFilterButtonViewInfo {
  CL_CLASS(TvlGridFilterActivateButtonViewInfo, TvlCustomGridFilterButtonViewInfo)
 public:
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Boolean GetVisible() override;
  // The filter is switched on.
  Boolean Checked();

 protected:
  TvlGridFilterButtonAlignment GetAlignment() override { return fbaLeft; }
};

class TvlGridFilterCustomizeButtonViewInfo : public TvlCustomGridFilterButtonViewInfo {
  CL_CLASS(TvlGridFilterCustomizeButtonViewInfo, TvlCustomGridFilterButtonViewInfo)
 public:
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Boolean GetVisible() override;
  String GetText() override;
  TAlignment GetAlignmentHorz() override { return taCenter; }
  TvlAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetViewParams(TvlViewParams& AParams) override;

 protected:
  TvlGridFilterButtonAlignment GetAlignment() override { return fbaRight; }
};

// Opens the remembered filters' popup (the table controller's), lined up
// with the filter text; does not take the mouse capture.
class TvlGridFilterDropDownButtonViewInfo : public TvlCustomGridFilterButtonViewInfo {
  CL_CLASS(TvlGridFilterDropDownButtonViewInfo, TvlCustomGridFilterButtonViewInfo)
 public:
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  Boolean CaptureMouseOnPress() override { return false; }
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Boolean GetVisible() override;
  Boolean HasPopup() override { return true; }
  // The popup once made; a press makes it (ShowPopup), so that a filter box
  // built and freed never builds the popup.
  TvlCustomGridPopup* GetPopup() override;
  TRect GetPopupOwnerBounds() override;
  void ShowPopup() override;

 protected:
  TvlGridFilterButtonAlignment GetAlignment() override { return fbaRight; }
  void StateChanged(TvlGridCellState APrevState) override;
};

// The filter box's buttons, in creation order: close, activate, customize, drop-down.
class TvlGridFilterButtonsViewInfo : public TObject {
  CL_CLASS(TvlGridFilterButtonsViewInfo, TObject)
 public:
  virtual void Create(TvlGridFilterViewInfo* AFilterViewInfo);
  void Destroy() override;

  TvlCustomGridFilterButtonViewInfo* AddItem(TvlCustomGridFilterButtonViewInfoClass AItemClass);
  void Calculate(const TRect& ABounds);
  TvlCustomGridHitTest* GetHitTest(const TPoint& P);

  Integer Count() const { return Integer(FItems.size()); }
  TvlCustomGridFilterButtonViewInfo* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  TvlGridFilterDropDownButtonViewInfo* DropDownButtonViewInfo() const { return FDropDownButtonViewInfo; }
  TvlGridFilterViewInfo* FilterViewInfo() const { return FFilterViewInfo; }
  // The tallest visible button plus 8; 0 without one.
  Integer Height();
  // Each visible button of that side with 4 pixels after it, plus 4; 0 without one.
  Integer WidthLeftPart() { return PartWidth(fbaLeft); }
  Integer WidthRightPart() { return PartWidth(fbaRight); }

 protected:
  virtual void CreateItems();
  virtual void DestroyItems();

 private:
  Integer PartWidth(TvlGridFilterButtonAlignment AAlignment);

  TvlGridFilterViewInfo* FFilterViewInfo{};
  std::vector<TvlCustomGridFilterButtonViewInfo*> FItems;
  TvlGridFilterDropDownButtonViewInfo* FDropDownButtonViewInfo{};
};
using TvlGridFilterButtonsViewInfoClass = TClassOf<TvlGridFilterButtonsViewInfo>;

// --- The filter box -----------------------------------------------------------------------------

class TvlGridFilterViewInfo : public TvlCustomGridPartViewInfo {
  CL_CLASS(TvlGridFilterViewInfo, TvlCustomGridPartViewInfo)
 public:
  void Create(TvlCustomGridViewInfo* AGridViewInfo) override;
  void Destroy() override;

  TvlGridFilterButtonsViewInfo* ButtonsViewInfo() const { return FButtonsViewInfo; }

  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  // The caption and the look are taken anew on every layout.
  void CalculateVisible() override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  // Texts are measured on the screen canvas (the site's canvas draws only while it paints).
  TvlCanvas* GetCanvas() override;
  TvlGridPartAlignment GetAlignment() override;
  Boolean GetIsAutoWidth() override { return true; }
  Boolean GetIsScrollable() override { return false; }
  TAlignment GetAlignmentHorz() override { return taLeftJustify; }
  TvlAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TClass GetHitTestClass() override;
  Boolean GetHotTrack() override;
  Boolean IsToggle() override { return true; }
  TvlCustomGridCellPainterClass GetPainterClass() override;
  String GetText() override;
  TRect GetTextAreaBounds() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean GetVisible() override;
  Boolean GetVisibleForHitTest() override { return Visible(); }
  Boolean HasHitTestPoint(const TPoint& P) override;
  Boolean InvalidateOnStateChange() override { return false; }

 protected:
  virtual TRect GetButtonsAreaBounds() { return Bounds; }
  virtual TvlGridFilterButtonsViewInfoClass GetButtonsViewInfoClass();
  void StateChanged(TvlGridCellState APrevState) override;

 private:
  TvlGridFilterButtonsViewInfo* FButtonsViewInfo{};
};

// --- Painters -----------------------------------------------------------------------------------

class TvlGridFilterPainter : public TvlCustomGridPartPainter {
  CL_CLASS(TvlGridFilterPainter, TvlCustomGridPartPainter)
 protected:
  void DrawBackground(const TRect& R) override;
  void DrawContent() override;
  void BeginDrawText() override;
  void EndDrawText() override;
  Boolean ExcludeFromClipRect() override { return true; }
  TvlGridFilterViewInfo* FilterViewInfo() const { return static_cast<TvlGridFilterViewInfo*>(ViewInfo()); }

 private:
  Boolean FTextWasUnderlined{};
};

class TvlCustomGridFilterButtonPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlCustomGridFilterButtonPainter, TvlCustomGridCellPainter)
 protected:
  void DrawContent() override { DrawButton(); }
  virtual void DrawButton() {}
  Boolean ExcludeFromClipRect() override { return true; }
  TvlCustomLookAndFeelPainterClass LookAndFeelPainter() const;
};

class TvlGridFilterCloseButtonPainter : public TvlCustomGridFilterButtonPainter {
  CL_CLASS(TvlGridFilterCloseButtonPainter, TvlCustomGridFilterButtonPainter)
 protected:
  void DrawButton() override;
};

class TvlGridFilterActivateButtonPainter : public TvlCustomGridFilterButtonPainter {
  CL_CLASS(TvlGridFilterActivateButtonPainter, TvlCustomGridFilterButtonPainter)
 protected:
  void DrawButton() override;
};

class TvlGridFilterDropDownButtonPainter : public TvlCustomGridFilterButtonPainter {
  CL_CLASS(TvlGridFilterDropDownButtonPainter, TvlCustomGridFilterButtonPainter)
 protected:
  void DrawButton() override;
};

class TvlGridFilterCustomizeButtonPainter : public TvlCustomGridFilterButtonPainter {
  CL_CLASS(TvlGridFilterCustomizeButtonPainter, TvlCustomGridFilterButtonPainter)
 protected:
  void DrawButton() override;
};
