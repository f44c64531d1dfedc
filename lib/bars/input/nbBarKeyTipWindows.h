// The key tips on the screen: one small top-level window per shown tip (its
// text on the tooltip colours in a thin frame), placed at the tip's base
// point by its alignments, never activated. The process's key-tip windows
// manager (nbGetKeyTipWindowsManager) is one of these from start-up.
#pragma once

#include <vector>

#include "lib/bars/input/nbBarNavigation.h"
#include "lib/bars/manager/nbBarCategories.h"
#include "platform/vcl/Controls.h"

class TnbBarKeyTipWindow;

class TnbBarKeyTipWindows : public TInterfacedObject,
                            public InbBarKeyTipWindowsManager,
                            public InbBarKeyTipWindowsUpdate {
  CL_CLASS(TnbBarKeyTipWindows, TInterfacedObject)
 public:
  void Destroy() override;

  // InbBarKeyTipWindowsManager
  void Add(const String& ACaption, const TPoint& ABasePoint, TAlignment AHorzAlign, TvlAlignmentVert AVertAlign,
           Boolean AEnabled, TObject*& AWindow) override;
  void Delete(TObject* AWindow) override;
  // InbBarKeyTipWindowsUpdate: the windows shown and repainted.
  void UpdateCompleted() override;

  // The shown windows (for the tests).
  Integer Count() const { return Integer(FWindows.size()); }
  TnbBarKeyTipWindow* Windows(Integer AIndex) const { return FWindows[size_t(AIndex)]; }

 private:
  std::vector<TnbBarKeyTipWindow*> FWindows;
};

class TnbBarKeyTipWindow : public TCustomControl {
  CL_CLASS(TnbBarKeyTipWindow, TCustomControl)
 public:
  // Made and placed (not yet shown) for the caption at the base point.
  virtual void CreateTip(const String& ACaption, const TPoint& ABasePoint, TAlignment AHorzAlign,
                         TvlAlignmentVert AVertAlign, Boolean AEnabled);
  const String& TipCaption() const { return FCaption; }
  Boolean TipEnabled() const { return FEnabled; }
  // The window's place for a size at the base point by the alignments.
  static TRect PlaceTip(const TPoint& ABasePoint, const TSize& ASize, TAlignment AHorzAlign,
                        TvlAlignmentVert AVertAlign);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Paint() override;

 private:
  String FCaption;
  Boolean FEnabled{};
};
