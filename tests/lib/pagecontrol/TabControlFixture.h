// The page-control tests' fixture: a headless screen with one form, and a
// few test painter styles registered for each test (the real styles come
// with their own units). The painters count layout passes and record what
// is handed to RepaintTab.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCPainter.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

namespace pagecontrol_test {

struct TPainterLog {
  int Layouts = 0;
  std::vector<std::pair<Integer, TvlPCTabChangeReason>> Repaints;
};
TPainterLog& PainterLog();

// Tabs: id 1, the standard tsTabs style.
class TTestTabsPainter : public TvlPCCustomPainter {
  CL_CLASS(TTestTabsPainter, TvlPCCustomPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 1; }
  String GetStyleName() const override { return u"Tabs"; }
  Boolean IsStandardStyle() const override { return true; }
  TvlPCStandardStyle GetStandardStyle() const override { return tsTabs; }
  Integer CalculateTabNormalWidth(TvlTab* ATab) override { return 10 + 6 * Integer(ATab->Caption().size()); }
  Integer CalculateTabNormalHeight() override { return 20; }
  Integer GetMinTabNormalWidth(Integer ATabVisibleIndex) override { return 15; }
  // The whole control is the tab area; no navigator buttons.
  void CalculateTabsPosition(TvlPCNavigatorButtons AButtons, TvlPCTabsPosition& P) override;
  // Nothing is painted.
  void PaintContent() override {}
  void PrepareLayout() override { ++PainterLog().Layouts; }
  void RepaintTab(Integer ATabVisibleIndex, TvlPCTabChangeReason AReason) override {
    PainterLog().Repaints.emplace_back(ATabVisibleIndex, AReason);
  }
};

// Buttons: id 2, the standard tsButtons style.
class TTestButtonsPainter : public TTestTabsPainter {
  CL_CLASS(TTestButtonsPainter, TTestTabsPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 2; }
  String GetStyleName() const override { return u"Buttons"; }
  TvlPCStandardStyle GetStandardStyle() const override { return tsButtons; }
};

// UltraFlat: id 6, claims an ultra-flat look and feel, accepts multi-selection.
class TTestUltraFlatPainter : public TTestTabsPainter {
  CL_CLASS(TTestUltraFlatPainter, TTestTabsPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 6; }
  String GetStyleName() const override { return u"UltraFlat"; }
  Boolean IsStandardStyle() const override { return false; }
  Boolean HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const override;
  Boolean IsMultiSelectionAccepted() const override { return true; }
};

// OneNote: id 10, does not rotate tabs.
class TTestOneNotePainter : public TTestTabsPainter {
  CL_CLASS(TTestOneNotePainter, TTestTabsPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 10; }
  String GetStyleName() const override { return u"OneNote"; }
  Boolean IsStandardStyle() const override { return false; }
  Boolean AllowRotate() const override { return false; }
};

// A tab control that keeps its active tab visible, as the page control does.
class TKeptVisibleTabControl : public TvlTabControl {
  CL_CLASS(TKeptVisibleTabControl, TvlTabControl)
 public:
  Boolean IsActiveTabKeptVisible() override { return true; }
};

class TabControlFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Pump() { Application->ProcessMessages(); }
  // A tab control of class T on the form with the given captions.
  template <class T = TvlTabControl>
  T* AddTabControl(std::initializer_list<const char16_t*> ACaptions = {}) {
    T* c = New<T>(static_cast<TComponent*>(Form));
    c->SetParent(Form);
    for (const char16_t* caption : ACaptions) c->Tabs()->Add(caption);
    return c;
  }
  // The captions of the tabs in order, joined by ",".
  static String Captions(TvlTabs* ATabs);

  backend::THeadlessBackend Display;
  TForm* Form{};
};

}  // namespace pagecontrol_test
