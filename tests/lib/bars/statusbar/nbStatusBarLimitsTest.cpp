// The status bar at its limits: changed from inside its own painting (an
// OnDrawPanel handler that deletes, adds, hides or restyles panels leaves
// the paint touching nothing freed; the sanitizer build reports it), too
// narrow for its border and panels, or given the largest widths and border.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "lib/bars/statusbar/nbStatusBar.h"
#include "tests/lib/bars/statusbar/StatusBarFixture.h"

namespace {

class TPanelChanger : public TObject {
  CL_CLASS(TPanelChanger, TObject)
 public:
  std::function<void(TnbStatusBarPanel*)> Action;
  int Runs = 0;
  // Changes the panels once, from the first panel drawn.
  void DrawPanel(TnbStatusBarPanel* P, TvlCanvas*, const TRect&, Boolean&) {
    if (Runs++ == 0 && Action) Action(P);
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(TPanelChanger)

namespace {

class StatusBarChangedWhilePainting : public statusbartest::StatusBarFixture {};

TEST_F(StatusBarChangedWhilePainting, OnDrawPanelMayChangeThePanels) {
  using TAction = std::function<void(TnbStatusBarPanel*)>;
  const std::pair<const char*, TAction> rows[] = {
      {"deletes its own panel", [](TnbStatusBarPanel* p) { p->Collection()->Delete(p->Index()); }},
      {"clears the panels", [](TnbStatusBarPanel* p) { p->Collection()->Clear(); }},
      {"drops its panel's style", [](TnbStatusBarPanel* p) { p->SetPanelStyleClassName(u""); }},
      {"gives its panel another style", [](TnbStatusBarPanel* p) { p->SetPanelStyleClassName(u"TSbTestSizedPanelStyle"); }},
      {"adds a panel", [](TnbStatusBarPanel* p) { static_cast<TnbStatusBarPanels*>(p->Collection())->Add(); }},
      {"hides its own panel", [](TnbStatusBarPanel* p) { p->SetVisible(false); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first);
    TnbStatusBar* bar = NewBar();
    TPanelChanger* changer = New<TPanelChanger>();
    changer->Action = row.second;
    for (int i = 0; i < 3; ++i) {
      TnbStatusBarPanel* p = AddPanel(bar, {50, 20, true});
      p->SetPanelStyleClassName(u"TSbTestPanelStyle");
      p->SetOnDrawPanel(TnbStatusBarDrawPanelEvent(changer, &TPanelChanger::DrawPanel));
    }
    bar->Invalidate();
    Pump();
    EXPECT_GT(changer->Runs, 0);
    // The change asked for a new paint, over the new layout.
    Pump();
    Free(bar);
    Free(changer);
  }
}

// Bars narrower than their border (5 on each side) and panels, down to 0:
// the border beyond the cut panels hits none.
TEST_F(StatusBarChangedWhilePainting, ABarTooNarrowForItsPanelsStillWorks) {
  MakeFormSizeable();
  for (int w : {0, 1, 3, 10, 17}) {
    SCOPED_TRACE(w);
    TnbStatusBar* bar = NewBar();
    bar->SetAlign(alNone);
    bar->SetBorderWidth(5);
    for (int i = 0; i < 3; ++i) AddPanel(bar, {50, 20, i == 1});
    bar->SetBounds(400 - w, 280, w, 20);
    bar->Invalidate();
    Pump();
    // Only what is left inside the border hits the first (cut) panel.
    for (int x = -2; x < w + 2; ++x)
      EXPECT_EQ(bar->GetPanelAt(x, 10), x >= 5 && x < w - 5 ? bar->Panels()->Items(0) : nullptr) << x;
    bar->Panels()->Clear();
    bar->SetBounds(400 - w, 300 - w, w, w);
    bar->Invalidate();
    Pump();
    Free(bar);
  }
}

}  // namespace

namespace {

class StatusBarAtTheLimits : public statusbartest::StatusBarFixture {};

// Widths and borders as large as form data can hold: laid out, painted and
// hit-tested without overflowing; the border is kept below any screen.
TEST_F(StatusBarAtTheLimits, HugeWidthsAndBordersPaintAndHitTest) {
  struct TCase {
    const char* Name;
    std::function<void(TnbStatusBar*)> Set;
    Boolean HitsFirstPanel;
  };
  const TCase cases[] = {
      {"a styled panel of the largest width",
       [](TnbStatusBar* b) { b->Panels()->Items(0)->SetWidth(MaxInt); }, true},
      {"a styled stretching panel of the largest minimum",
       [](TnbStatusBar* b) { b->Panels()->Items(1)->SetMinWidth(MaxInt); }, true},
      {"every panel of the largest width",
       [](TnbStatusBar* b) {
         for (Integer i = 0; i < b->Panels()->Count(); ++i) b->Panels()->Items(i)->SetWidth(MaxInt);
       },
       true},
      {"the largest border", [](TnbStatusBar* b) { b->SetBorderWidth(MaxInt); }, false},
  };
  MakeFormSizeable();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbStatusBar* bar = NewBar();
    for (int i = 0; i < 3; ++i) AddPanel(bar, {50, 20, i != 1})->SetPanelStyleClassName(u"TSbTestPanelStyle");
    c.Set(bar);
    bar->Invalidate();
    Pump();
    EXPECT_EQ(bar->GetPanelAt(10, 10), c.HitsFirstPanel ? bar->Panels()->Items(0) : nullptr);
    EXPECT_LE(bar->BorderWidth(), 0x10000);
    Free(bar);
  }
}

}  // namespace
