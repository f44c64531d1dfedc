// Hints of the bars: the one shared hint window of the process, the view
// infos that lay out and paint a plain hint, and the hint timing of the
// managers (a hint shows after the window's pause, hides after its show
// time, and the next one shows at once within 400 ms of the last hiding).
//
// The hint window is made for the first manager that is not designing and
// freed with the last manager (the hooks' registration calls in here).
// Screen tips (their model and view info) are in nbScreenTips.h.
#pragma once

#include "lib/lookandfeel/vlControlServices.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/Types.h"

class TvlCanvas;
class TnbBarManager;
class TnbBarPainter;
class TnbBarHintWindow;

// The interface of objects that give hints (caption buttons and other
// objects that are not item controls; item controls are asked directly).
struct InbBarHintProvider : public virtual IInterface {
  CL_INTERFACE(InbBarHintProvider, "{587A00C4-A7E0-4032-98E5-4DB8F3918ADF}")
 public:
  virtual Boolean GetHintText(Boolean& AEnabled, String& AHint, String& AShortCut) = 0;
  virtual Boolean IsHintEnabled() = 0;
};

// The base of the hint view infos: made per hint, laid out on the hint
// window's canvas, painted by the window.
class TnbBarCustomHintViewInfo : public TObject {
  CL_CLASS(TnbBarCustomHintViewInfo, TObject)
 public:
  virtual void CreateFor(TnbBarManager* ABarManager);
  virtual void Calculate(TvlCanvas* ACanvas) {}
  virtual Boolean IsScreenTip() { return false; }
  virtual void Paint(TvlCanvas* ACanvas) {}
  // Sets the window's kind (screen tip or not) and makes its handle.
  virtual void PrepareHintWindow(TnbBarHintWindow* AWindow);

  TnbBarManager* BarManager() const { return FBarManager; }
  const TRect& BoundsRect() const { return FBoundsRect; }

 protected:
  TnbBarManager* FBarManager{};
  TRect FBoundsRect{};
};

// A plain hint: the text (hint and shortcut) word-wrapped in a raised frame,
// 6 pixels wider and higher than the text; no text, no hint.
class TnbBarHintViewInfo : public TnbBarCustomHintViewInfo {
  CL_CLASS(TnbBarHintViewInfo, TnbBarCustomHintViewInfo)
 public:
  virtual void CreateEx(TnbBarManager* ABarManager, const String& AHint, const String& AShortCut,
                        const TPoint& APos);
  void Calculate(TvlCanvas* ACanvas) override;
  void Paint(TvlCanvas* ACanvas) override;
  void PrepareHintWindow(TnbBarHintWindow* AWindow) override;
  const String& Text() const { return FText; }

 protected:
  virtual void AdjustSize(TSize& ASize);
  virtual TRect GetTextRect();
  virtual void DrawHintText(TvlCanvas* ACanvas);
  virtual void SetupFont(TnbBarHintWindow* AWindow);

  String FText;
  TPoint FPos{};
};

// A plain hint drawn in the screen-tip look (the painter's background and
// title colour, 5 more pixels each way).
class TnbBarLikeHintScreenTipViewInfo : public TnbBarHintViewInfo {
  CL_CLASS(TnbBarLikeHintScreenTipViewInfo, TnbBarHintViewInfo)
 public:
  void SetPainter(TnbBarPainter* APainter) { FPainter = APainter; }
  void Paint(TvlCanvas* ACanvas) override;

 protected:
  void AdjustSize(TSize& ASize) override;
  TRect GetTextRect() override;

  TnbBarPainter* FPainter{};
};

// The shared hint window: top-most, never activated, kept in the work area.
class TnbBarHintWindow : public TvlBaseHintWindow {
  CL_CLASS(TnbBarHintWindow, TvlBaseHintWindow)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  // Builds the view info for the manager's hint object, lays it out, places
  // and shows the window; false (nothing shown) for empty bounds.
  Boolean ActivateHintEx(TnbBarManager* ABarManager, const String& AHintText, const String& AShortCut);
  Boolean IsScreenTipWindow() const { return FIsScreenTipWindow; }
  void SetIsScreenTipWindow(Boolean Value);
  // The pause before a hint shows and the time it stays, in milliseconds.
  Integer ShowHintTime() { return GetShowHintTime(); }
  Integer HideHintTime() { return GetHideHintTime(); }
  TnbBarCustomHintViewInfo* ViewInfo() const { return FViewInfo; }
  void Dispatch(TMessage& Message) override;

 protected:
  virtual Integer GetShowHintTime() { return FIsScreenTipWindow ? 900 : 1000; }
  virtual Integer GetHideHintTime() { return FIsScreenTipWindow ? 200000 : 10000; }
  void Paint() override;

 private:
  void FreeViewInfo();
  Boolean FIsScreenTipWindow{};
  TnbBarCustomHintViewInfo* FViewInfo{};
};

// The view info of a hint: a screen tip's when the source object's item has
// one (see nbScreenTips.h), else the painter's, else a plain hint at APos.
TnbBarCustomHintViewInfo* nbCreateHintViewInfo(TnbBarManager* ABarManager, TnbBarPainter* APainter,
                                               TObject* ASource, const String& AHint, const String& AShortCut,
                                               const TPoint& APos);

// The shared hint window (nil while no manager outside designing lives).
TnbBarHintWindow* nbBarHintWindow();
// The hint timing's state (tests read it).
Boolean nbBarHintActive();
Boolean nbBarHintShown();
Boolean nbBarHintRecentlyHidden();
TnbBarManager* nbBarHintManager();
// Called by the hooks' registration.
void nbBarHintsManagerAdded(TnbBarManager* AManager);
void nbBarHintsManagerRemoved(TnbBarManager* AManager);
void nbBarHintsReleased();
