// The bar windows (toolbars, the menu bar, drop-down menus) as far as the
// bar painter reads them: the painter lookup, the manager, the docking
// style, the parent window, the item brush, the drawing constants (text
// size, scale ratio, icon column), the background fill and the rectangles
// of the owner link and the mark. The window itself (life cycle, layout,
// messages, chains) comes with the bar windows' own area.
#pragma once

#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/painters/nbBarPainterTypes.h"

class TBitmap;
class TnbBarManager;
class TnbBarPainter;

class TCustomnbBarControl : public TCustomControl {
  CL_CLASS(TCustomnbBarControl, TCustomControl)
 public:
  // AOwner is the manager.
  void Create(TComponent* AOwner) override;

  TnbBarManager* BarManager() const;
  // The painter set on the window, else the parent window's, else the
  // dock's, else the manager's.
  virtual TnbBarPainter* GetPainter();
  TnbBarPainter* Painter() { return GetPainter(); }
  void SetPainter(TnbBarPainter* Value) { FPainter = Value; }

  TnbBarDockingStyle DockingStyle() const { return FDockingStyle; }
  virtual void SetDockingStyle(TnbBarDockingStyle Value) { FDockingStyle = Value; }
  TnbDockControl* DockControl() const { return FDockControl; }
  TCustomnbBarControl* ParentBar() const { return FParentBar; }
  void SetParentBar(TCustomnbBarControl* Value) { FParentBar = Value; }

  // The brush of the item being painted.
  win::HBRUSH BkBrush() const { return FBkBrush; }
  void SetBkBrush(win::HBRUSH Value) { FBkBrush = Value; }
  Integer TextSize() const { return FTextSize; }
  Double Ratio() const { return FRatio; }
  Integer IconAreaSize() const { return FIconAreaSize; }
  // The links of the window use large menu items (their item size option).
  virtual Boolean UsesLargeMenuItems();
  virtual TnbBarPaintType GetPaintType();

  // Fills ARect with the window's background: its background bitmap, else
  // the brush, else the colour. ARect is in window coordinates, or client
  // coordinates with AToClient.
  virtual void DrawBackground(win::HDC DC, const TRect& ARect, win::HBRUSH ABrush, TColor AColor, Boolean AToClient);
  virtual Boolean HasBackground();
  virtual TBitmap* GetBackgroundBitmap();
  virtual TRect GetOwnerLinkRect();
  virtual win::HBRUSH GetOwnerBrush();
  virtual void GetMarkRect(TRect& ARect);

 protected:
  TnbBarPainter* FPainter{};
  TCustomnbBarControl* FParentBar{};
  TnbDockControl* FDockControl{};
  TnbBarDockingStyle FDockingStyle{};
  win::HBRUSH FBkBrush{};
  Integer FTextSize{};
  Integer FIconAreaSize{};
  Double FRatio{};
};

// Docked and floating toolbars and the menu bar.
class TnbBarControl : public TCustomnbBarControl {
  CL_CLASS(TnbBarControl, TCustomnbBarControl)
};

// A drop-down menu.
class TnbBarSubMenuControl : public TCustomnbBarControl {
  CL_CLASS(TnbBarSubMenuControl, TCustomnbBarControl)
 public:
  TnbBarPaintType GetPaintType() override { return ptMenu; }
  // The rectangle of the menu's items.
  const TRect& ItemsRect() const { return FItemsRect; }
  // The height of the detach caption (0 without one).
  virtual Integer DetachCaptionHeight();
  // The brush of the menu's content area.
  virtual win::HBRUSH ContentBrush();

 protected:
  TRect FItemsRect{};
};
