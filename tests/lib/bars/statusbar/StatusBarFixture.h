// The status bar tests' fixture: the headless screen with one form (no
// border, 400 x 300, so the grip is hidden until a test makes the form
// sizeable), a status bar made on it, and the test panel styles
// registered for the length of each test. New panels take the text style
// (registered at start-up) unless made by AddPanel.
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

// A bar counting its recalculations (each one lays the panels out and
// repaints the bar).
class TSbCountingStatusBar : public TnbStatusBar {
  CL_CLASS(TSbCountingStatusBar, TnbStatusBar)
 public:
  void Recalculate() override {
    ++Recalculations;
    inherited::Recalculate();
  }
  int Recalculations = 0;
};

namespace statusbartest {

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
  // A panel as ASpec describes it, without a style.
  static TnbStatusBarPanel* AddPanel(TnbStatusBar* ABar, const TPanelSpec& ASpec);
  static std::vector<Integer> Widths(TnbStatusBar* ABar);
  // Makes the fixture's form sizeable with a client area of 400 x 300.
  void MakeFormSizeable();
};

}  // namespace statusbartest
