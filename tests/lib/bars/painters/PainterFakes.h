// Small stand-ins for what the bar painter reads of bar windows and item
// controls: a toolbar and a drop-down menu whose drawing constants,
// background and mark the test sets, and item and edit controls whose style
// colours, own brush, non-recent mark and parts the test sets.
#pragma once

#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/vcl/Graphics.h"

namespace paintertest {

// Adds test setters and fixed answers to any bar window class: the drawing constants are written
// straight into the base's protected fields, and each overridden query returns the public field of
// the same role.
template <class TBase>
class FakeBarOf : public TBase {
 public:
  void SetMetrics(Integer ATextSize, Integer AIconAreaSize, Double ARatio) {
    // this-> is required because the fields belong to a dependent base class.
    this->FTextSize = ATextSize;
    this->FIconAreaSize = AIconAreaSize;
    this->FRatio = ARatio;
  }
  void SetMarkState(TnbBarMarkState AState) { this->FMarkState = AState; }
  Boolean UsesLargeMenuItems() override { return LargeMenuItems; }
  Boolean HasBackground() override { return Background; }
  TRect GetOwnerLinkRect() override { return OwnerLinkRect; }
  void GetMarkRect(TRect& ARect) override { ARect = MarkRect; }
  // Records what the painter asks the window to fill with its background.
  void DrawBackground(win::HDC DC, const TRect& ARect, win::HBRUSH ABrush, TColor AColor, Boolean AToClient) override {
    Filled.push_back(ARect);
    // The base fill still runs, so pixels match a real bar; Filled keeps every rectangle in call
    // order.
    TBase::DrawBackground(DC, ARect, ABrush, AColor, AToClient);
  }

  Boolean LargeMenuItems{};
  Boolean Background{};
  TRect OwnerLinkRect{};
  TRect MarkRect{};
  std::vector<TRect> Filled;
};

class FakeBar : public FakeBarOf<TnbBarControl> {
  CL_CLASS(FakeBar, TnbBarControl)
};

class FakeMenu : public FakeBarOf<TnbBarSubMenuControl> {
  CL_CLASS(FakeMenu, TnbBarSubMenuControl)
 public:
  // Writes the protected items rectangle directly, skipping the menu's own calculation.
  void SetItemsRect(const TRect& R) { FItemsRect = R; }
  Integer DetachCaptionHeight() override { return DetachHeight; }
  Boolean IsDetachable() override { return Detachable; }
  TnbBarItemControl* GetLastVisibleControl() override { return LastControl; }
  void SetMarkSize(Integer AValue) { FMarkSize = AValue; }
  Integer DetachHeight{};
  Boolean Detachable{};
  TnbBarItemControl* LastControl{};
};

class FakeItemControl : public TnbBarItemControl {
  CL_CLASS(FakeItemControl, TnbBarItemControl)
 public:
  // Style colours come from StyleText and StyleBk, which default to clDefault.
  void GetItemStyleColors(TColor& ATextColor, TColor& ABkColor) override {
    ATextColor = StyleText;
    ABkColor = StyleBk;
  }
  // The given rectangles replace the control's computed parts, such as a split button's main and
  // arrow rectangles.
  void SetParts(std::vector<TRect> AParts) { FParts = std::move(AParts); }
  Boolean GetEnabled() override { return IsEnabled; }
  void SetEnabledForTest(Boolean AValue) { IsEnabled = AValue; }
  TColor StyleText{clDefault};
  TColor StyleBk{clDefault};
  Boolean IsEnabled{true};

 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override {
    // The painter tests cast this control's draw params to the button-like type, so it must create
    // that type.
    return New<TnbBarButtonLikeControlDrawParams>(static_cast<TnbBarItemControl*>(this));
  }
};

class FakeEditControl : public TnbBarEditControl {
  CL_CLASS(FakeEditControl, TnbBarEditControl)
 public:
  Boolean GetEnabled() override { return IsEnabled; }
  void GetTextFieldRect(TRect& R) override { R = TextField; }
  // A negative value, the default -1, defers to the base class's width; zero or more overrides it.
  Integer GetIconAreaWidth() override { return IconAreaWidth >= 0 ? IconAreaWidth : TnbBarEditControl::GetIconAreaWidth(); }
  Integer GetCaptionAreaWidth() override {
    return CaptionAreaWidth >= 0 ? CaptionAreaWidth : TnbBarEditControl::GetCaptionAreaWidth();
  }
  TRect TextField{};
  Integer IconAreaWidth{-1};
  Integer CaptionAreaWidth{-1};
  void GetEditStyleColors(TColor& ATextColor, TColor& ABkColor) override {
    ATextColor = StyleText;
    ABkColor = StyleBk;
  }
  void SetParts(std::vector<TRect> AParts) { FParts = std::move(AParts); }
  Boolean IsEnabled{true};
  TColor StyleText{clDefault};
  TColor StyleBk{clDefault};

 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override {
    // The edit control creates the colour-combo draw params instead of the button-like ones.
    return New<TnbBarColorComboControlDrawParams>(static_cast<TnbBarItemControl*>(this));
  }
};

}  // namespace paintertest
