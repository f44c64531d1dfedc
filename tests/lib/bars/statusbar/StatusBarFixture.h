// The status bar tests' fixture: the headless screen with one form (no
// border, 400 x 300, so the grip is hidden until a test makes the form
// sizeable), a status bar made on it, and the test panel styles
// registered for the length of each test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "lib/bars/statusbar/nbStatusBar.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

// A style with every answer of the base: a frame of 2 added to its panel.
class TSbTestPanelStyle : public TnbStatusBarPanelStyle {
  CL_CLASS(TSbTestPanelStyle, TnbStatusBarPanelStyle)
};

// A style that sizes its panel itself (fixed, 30 wide) and has its own
// borders.
class TSbTestSizedPanelStyle : public TnbStatusBarPanelStyle {
  CL_CLASS(TSbTestSizedPanelStyle, TnbStatusBarPanelStyle)
 public:
  Boolean CanChangeSize() override { return false; }
  Integer GetMinWidth() override { return 30; }
  Boolean HasOwnBorders() override { return true; }
};

// A style whose panel cannot be deleted (a panel of an ancestor form).
class TSbTestUndeletablePanelStyle : public TnbStatusBarPanelStyle {
  CL_CLASS(TSbTestUndeletablePanelStyle, TnbStatusBarPanelStyle)
 public:
  Boolean CanDelete() override { return Deletable; }
  Boolean Deletable = false;
};

namespace statusbartest {

// The text style's stand-in for the auto-hint panel: the bar knows the
// text style by its class name and its published AutoHint. Registered by
// the tests that need it (UseTextStyle).
class TnbStatusBarTextPanelStyle : public TnbStatusBarPanelStyle {
  CL_CLASS(TnbStatusBarTextPanelStyle, TnbStatusBarPanelStyle)
 public:
  Boolean AutoHint() const { return FAutoHint; }
  void SetAutoHint(Boolean Value) { FAutoHint = Value; }

 private:
  Boolean FAutoHint{};
};

// What a panel's layout asks for.
struct TPanelSpec {
  Integer Width;
  Integer MinWidth;
  Boolean Fixed;
  Boolean Visible = true;
};

class StatusBarFixture : public managertest::ManagerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  TnbStatusBar* NewBar(TWinControl* AParent = nullptr);
  // A panel of the spec (no style).
  static TnbStatusBarPanel* AddPanel(TnbStatusBar* ABar, const TPanelSpec& ASpec);
  static std::vector<Integer> Widths(TnbStatusBar* ABar);
  // Registers the text style's stand-in until the test's end (a text style
  // registered before is set aside meanwhile): new panels take it.
  void UseTextStyle();
  // Makes the fixture's form sizeable with a client area of 400 x 300.
  void MakeFormSizeable();

 private:
  Boolean FTextStyleUsed{};
  // The real text style, set aside while the stand-in is used.
  TClass FSavedTextStyle{};
  String FSavedTextStyleDescription;
};

}  // namespace statusbartest
