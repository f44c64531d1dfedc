// The tab painter base and the registry of tab painter styles. A tab
// control owns one painter object, made from the class of its style and
// bound to it; the registry holds the classes in registration order and
// answers which style a control with style 0 gets for its look and feel.
// This holds what the tab control itself calls; the painting of tabs,
// buttons and frames is the styles' (virtual operations below).
#pragma once

#include <vector>

#include "lib/pagecontrol/vlPC.h"

class TvlLookAndFeel;

class TvlPCCustomPainter : public TObject {
  CL_CLASS(TvlPCCustomPainter, TObject)
 public:
  // Class side.
  virtual Boolean AllowRotate() const { return true; }
  virtual TvlPCStandardStyle GetStandardStyle() const { return tsTabs; }
  virtual TvlPCStyleID GetStyleID() const { return -1; }
  virtual String GetStyleName() const { return String(); }
  // Whether this style is the one a look and feel asks for.
  virtual Boolean HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const { return false; }
  // Whether this style is the default for a look and feel.
  virtual Boolean IsDefault(TvlLookAndFeel* ALookAndFeel) const { return false; }
  virtual Boolean IsMainTabBoundWithClient() const { return true; }
  virtual Boolean IsMultiSelectionAccepted() const { return false; }
  virtual Boolean IsStandardStyle() const { return false; }
  virtual Boolean IsTabPressable() const { return false; }

  virtual void Create(TvlCustomTabControl* AParent);
  TvlCustomTabControl* ParentControl() const { return FParentControl; }

  // Measures (abstract in the base).
  virtual Integer CalculateTabNormalWidth(TvlTab* ATab);
  virtual Integer CalculateTabNormalHeight();
  // The least tab width of one tab (-1: any tab).
  virtual Integer GetMinTabNormalWidth(Integer ATabVisibleIndex);
  // The correction of a tab's full rectangle: 0 on every side.
  virtual void GetTabRectCorrection(Integer ATabVisibleIndex, TvlPCRectCorrection& ACorrection);
  virtual void PrepareLayout() {}

  // The page area.
  virtual TColor GetClientColor();
  virtual TColor GetDefaultClientColor();
  virtual void GetClientRectOffsets(TRect& R);
  virtual void GetTabsRectOffsets(TRect& R);
  virtual Integer GetFrameWidth() { return 0; }
  virtual Boolean IsFrameDrawn();
  // (0, 0, Width, Height) deflated by the offsets turned to the tab position.
  TRect GetClientRect();
  TRect GetPageFrameRect();

  // Colours and painting.
  virtual TColor GetTabTextColor(Integer ATabVisibleIndex);
  TColor GetHighlightedTextColor(Integer ATabVisibleIndex, TColor AFallback);
  TColor GetHotTrackTextColor();
  virtual Boolean IsNativePainting() { return false; }
  virtual Boolean NeedDoubleBuffering() { return false; }
  virtual Boolean NeedRedrawOnResize() { return IsNativePainting(); }
  virtual void DrawClientArea();
  virtual void DrawTabSheetBackground() { DrawClientArea(); }
  virtual void DrawTextBitmapBackground(TBitmap* ABitmap, const TRect& ARect, Integer ATabVisibleIndex) {}
  virtual void InvalidateTab(Integer ATabVisibleIndex);
  virtual void Paint() { PaintContent(); }
  // The styles draw their buttons, tabs and page area here.
  virtual void PaintContent() {}
  virtual void RepaintTab(Integer ATabVisibleIndex, TvlPCTabChangeReason AChangedType) {}

 private:
  TvlCustomTabControl* FParentControl{};
};

class TvlPCPaintersFactory : public TObject {
  CL_CLASS(TvlPCPaintersFactory, TObject)
 public:
  void Destroy() override;

  // A class already present is not added again.
  void RegisterPCPainterClass(TvlPCPainterClass APainterClass);
  void UnregisterPCPainterClass(TvlPCPainterClass APainterClass);
  Integer GetPainterClassCount() const { return Integer(FPainterClassList.size()); }
  TvlPCPainterClass GetPainterClass(Integer AIndex) const { return FPainterClassList[size_t(AIndex)]; }
  // The first registered class answering the standard style, the id or the
  // name (compared upper-cased by the locale); nil when none.
  TvlPCPainterClass GetPainterClass(TvlPCStandardStyle AStandardStyle);
  TvlPCPainterClass GetPainterClassByID(TvlPCStyleID AStyleID);
  TvlPCPainterClass GetPainterClass(const String& AStyleName);
  // From the last registered class to the first: the first whose
  // HasLookAndFeel holds; -1 when none.
  TvlPCStyleID GetStyleID(TvlLookAndFeel* ALookAndFeel);
  // From the last registered class to the first: the first whose IsDefault
  // holds; else the first registered class. Raises on an empty registry.
  TvlPCStyleID GetDefaultStyleID(TvlLookAndFeel* ALookAndFeel);
  TvlPCCustomPainter* GetPainterInstance(TvlPCPainterClass APainterClass, TvlCustomTabControl* AParent);
  void FreePainterInstance(TvlPCCustomPainter*& APainter);

 private:
  std::vector<TvlPCPainterClass> FPainterClassList;
};

// Creates the registry on first use, then registers.
void RegisterPCPainterClass(TvlPCPainterClass APainterClass);
// Unregisters; frees the registry when its list becomes empty.
void UnregisterPCPainterClass(TvlPCPainterClass APainterClass);
// The registry, or nil.
TvlPCPaintersFactory* PaintersFactory();
