// Page switches driven as a user drives them (a click on a tab, Ctrl+Tab,
// Right) and from code, with the sheets' and the control's handlers freeing
// pages on the way; every tab hidden and shown again; Ctrl+Tab with one page
// control inside another.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/pagecontrol/vlPC.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "tests/lib/pagecontrol/StandardTestPainter.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// Notes the exceptions that reach the application.
class TFailures : public TObject {
  CL_CLASS(TFailures, TObject)
 public:
  std::vector<std::string> Messages;
  void Failed(TObject*, const Exception& E) { Messages.push_back(UTF16ToUTF8(E.Message())); }
};
CL_IMPLEMENT_CLASS(TFailures)

class PCSwitchByUser : public TabControlFixture {
 protected:
  void SetUp() override {
    TabControlFixture::SetUp();
    RegisterPCPainterClass(ClassOf<TStandardTestPainter>());
    Failures = New<TFailures>();
    Application->SetOnException(TExceptionEvent(Failures, &TFailures::Failed));
  }
  void TearDown() override {
    EXPECT_TRUE(Failures->Messages.empty()) << Failures->Messages.front();
    TabControlFixture::TearDown();
    UnregisterPCPainterClass(ClassOf<TStandardTestPainter>());
    Application->SetOnException(TExceptionEvent());
    Free(Failures);
  }
  TFailures* Failures{};
  TvlPageControl* AddPageControl(int ACount, TWinControl* AParent = nullptr) {
    TvlPageControl* c = New<TvlPageControl>(static_cast<TComponent*>(Form));
    c->SetParent(AParent ? AParent : Form);
    c->SetStyle(30);  // the standard test style, which takes clicks
    c->SetBounds(0, 0, 300, 200);
    for (int i = 0; i < ACount; ++i) {
      TvlTabSheet* s = New<TvlTabSheet>(static_cast<TComponent*>(Form));
      s->SetCaption(u"P" + IntToStr(i));
      s->SetPageControl(c);
    }
    Pump();
    return c;
  }
  void ClickTab(TvlCustomTabControl* c, Integer AIndex) {
    const TRect r = c->Tabs()->Tabs(AIndex)->VisibleRect();
    const TPoint p = c->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Display.Click(p.X, p.Y);
    Pump();
  }
  void CtrlTab() {
    Display.KeyDown(win::VK_CONTROL);
    Display.KeyPress(win::VK_TAB);
    Display.KeyUp(win::VK_CONTROL);
    Pump();
  }
  void CtrlShiftTab() {
    Display.KeyDown(win::VK_CONTROL);
    Display.KeyDown(win::VK_SHIFT);
    Display.KeyPress(win::VK_TAB);
    Display.KeyUp(win::VK_SHIFT);
    Display.KeyUp(win::VK_CONTROL);
    Pump();
  }
  void Press(win::UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  // Every page has its tab, TabIndex follows the active page, and only the
  // active page shows.
  static void ExpectConsistent(TvlPageControl* c, const std::string& AName) {
    ASSERT_EQ(c->PageCount(), c->Tabs()->Count()) << AName;
    const Integer active = c->ActivePageIndex();
    EXPECT_EQ(active == -1 || !c->ActivePage()->TabVisible() ? -1 : c->ActivePage()->Tab()->Index(), c->TabIndex())
        << AName;
    for (Integer i = 0; i < c->PageCount(); ++i) {
      EXPECT_EQ(c->Tabs()->Tabs(i), c->Pages(i)->Tab()) << AName << " page " << i;
      EXPECT_EQ(i == active, c->Pages(i)->Visible()) << AName << " page " << i;
    }
  }
};

// Frees a page once, from whichever handler it is bound to.
struct TPageFreer {
  TvlPageControl* Control = nullptr;
  std::function<TvlTabSheet*(TvlPageControl*)> Victim;
  bool Done = false;
  void Once() {
    if (Done) return;
    Done = true;
    Free(Victim(Control));
  }
  void Notify(TObject*) { Once(); }
};

}  // namespace

// The old page's OnHide frees the page the user switches to: the switch
// ends, the old page stays active and shows. The new page's OnShow freeing
// the old page, and OnChange freeing the new page, leave a consistent
// control with a page that exists.
TEST_F(PCSwitchByUser, HandlersOfASwitchFreeItsPages) {
  enum THook { hHideOld, hShowNew, hChange };
  struct TCase {
    const char* Hook;
    THook Where;
    std::function<TvlTabSheet*(TvlPageControl*)> Victim;
    const char* Active;  // the active page afterwards
  };
  auto coming = [](TvlPageControl* c) { return c->Pages(1); };
  auto going = [](TvlPageControl* c) { return c->Pages(0); };
  auto active = [](TvlPageControl* c) { return c->ActivePage(); };
  const TCase cases[] = {
      {"the old page's OnHide frees the new page", hHideOld, coming, "P0"},
      {"the new page's OnShow frees the old page", hShowNew, going, "P1"},
      {"OnChange frees the new page", hChange, active, nullptr},
      {"the old page's OnHide frees itself", hHideOld, going, nullptr},
      {"the new page's OnShow frees itself", hShowNew, coming, nullptr},
      {"OnChange frees the old page", hChange, going, "P1"},
  };
  struct TInput {
    const char* Name;
    std::function<void(TvlPageControl*)> Act;
  };
  const TInput inputs[] = {
      {"a click", [this](TvlPageControl* c) { ClickTab(c, 1); }},
      {"Ctrl+Tab",
       [this](TvlPageControl* c) {
         c->SetFocus();
         Pump();
         CtrlTab();
       }},
      {"Right",
       [this](TvlPageControl* c) {
         c->SetFocus();
         Pump();
         Press(win::VK_RIGHT);
       }},
      {"ActivePage", [](TvlPageControl* c) { c->SetActivePage(c->Pages(1)); }},
      {"TabIndex", [](TvlPageControl* c) { c->SetTabIndex(1); }},
  };
  for (const TCase& test : cases)
    for (const TInput& input : inputs) {
      const std::string name = std::string(test.Hook) + " by " + input.Name;
      TvlPageControl* c = AddPageControl(3);
      TPageFreer freer;
      freer.Control = c;
      freer.Victim = test.Victim;
      switch (test.Where) {
        case hHideOld: c->Pages(0)->SetOnHide(TNotifyEvent(&freer, &TPageFreer::Notify)); break;
        case hShowNew: c->Pages(1)->SetOnShow(TNotifyEvent(&freer, &TPageFreer::Notify)); break;
        case hChange: c->SetOnChange(TNotifyEvent(&freer, &TPageFreer::Notify)); break;
      }
      input.Act(c);
      Pump();
      EXPECT_TRUE(freer.Done) << name;
      EXPECT_EQ(2, c->PageCount()) << name;
      ASSERT_NE(nullptr, c->ActivePage()) << name;
      if (test.Active) EXPECT_EQ(test.Active, Narrow(c->ActivePage()->Caption())) << name;
      ExpectConsistent(c, name);
      // The control goes on working.
      c->SetActivePageIndex(c->ActivePageIndex() == 0 ? 1 : 0);
      ExpectConsistent(c, name + ", then switched again");
      Free(c);
      Pump();
    }
}

// Hiding every tab leaves no page active and nothing shown; the first tab
// shown again becomes active, a second one does not take over.
TEST_F(PCSwitchByUser, EveryTabHiddenThenOneShownAgain) {
  TvlPageControl* c = AddPageControl(3);
  c->SetActivePageIndex(1);
  for (Integer i = 0; i < 3; ++i) c->Pages(i)->SetTabVisible(false);
  EXPECT_EQ(0, c->TabCount());
  EXPECT_EQ(nullptr, c->ActivePage());
  EXPECT_EQ(-1, c->TabIndex());
  EXPECT_EQ(-1, c->ActivePageIndex());
  ExpectConsistent(c, "all hidden");

  c->Pages(2)->SetTabVisible(true);
  ASSERT_NE(nullptr, c->ActivePage());
  EXPECT_EQ("P2", Narrow(c->ActivePage()->Caption()));
  EXPECT_EQ(c->Pages(2)->Tab()->Index(), c->TabIndex());
  ExpectConsistent(c, "one shown");
  c->Pages(0)->SetTabVisible(true);
  EXPECT_EQ("P2", Narrow(c->ActivePage()->Caption()));
  ExpectConsistent(c, "two shown");
}

// Tabs hidden in every order, whichever page is active, then shown again in
// every order: the control stays consistent at each step, no page is active
// while no tab shows, and the first tab shown again is the active one.
TEST_F(PCSwitchByUser, TabsHiddenAndShownInEveryOrder) {
  std::vector<Integer> hide = {0, 1, 2};
  do {
    std::vector<Integer> show = {0, 1, 2};
    do
      for (Integer start = 0; start < 3; ++start) {
        std::string name = "active " + std::to_string(start) + ", hidden";
        for (Integer i : hide) name += " " + std::to_string(i);
        name += ", shown";
        for (Integer i : show) name += " " + std::to_string(i);
        TvlPageControl* c = AddPageControl(3);
        c->SetActivePageIndex(start);
        for (size_t k = 0; k < hide.size(); ++k) {
          c->Pages(hide[k])->SetTabVisible(false);
          ExpectConsistent(c, name + ", after hiding " + std::to_string(hide[k]));
          if (k + 1 < hide.size()) {
            ASSERT_NE(nullptr, c->ActivePage()) << name;
            EXPECT_TRUE(c->ActivePage()->TabVisible()) << name << ": a tab still shows, its page is active";
          }
        }
        EXPECT_EQ(nullptr, c->ActivePage()) << name;
        EXPECT_EQ(-1, c->TabIndex()) << name;
        for (Integer i : show) {
          c->Pages(i)->SetTabVisible(true);
          ExpectConsistent(c, name + ", after showing " + std::to_string(i));
          ASSERT_NE(nullptr, c->ActivePage()) << name;
          EXPECT_EQ(c->Pages(show[0]), c->ActivePage()) << name << ": the first tab shown again stays active";
        }
        Free(c);
        Pump();
      }
    while (std::next_permutation(show.begin(), show.end()));
  } while (std::next_permutation(hide.begin(), hide.end()));
}

// Ctrl+Tab goes to the nearest page control that holds the focus: an edit
// on a page of an inner control switches the inner control's pages, the
// outer one stays; with the focus on the outer control's own page, the
// outer control switches.
TEST_F(PCSwitchByUser, CtrlTabGoesToTheNearestPageControl) {
  TvlPageControl* outer = AddPageControl(3);
  outer->SetName(u"Outer");
  TvlPageControl* inner = AddPageControl(3, outer->Pages(0));
  inner->SetBounds(10, 30, 200, 120);
  inner->SetName(u"Inner");
  TEdit* edit = New<TEdit>(static_cast<TComponent*>(Form));
  edit->SetParent(inner->Pages(0));
  edit->SetBounds(5, 30, 80, 20);
  TEdit* outerEdit = New<TEdit>(static_cast<TComponent*>(Form));
  outerEdit->SetParent(outer->Pages(0));
  outerEdit->SetBounds(220, 30, 60, 20);
  Pump();
  edit->SetFocus();
  Pump();
  ASSERT_TRUE(edit->Focused());

  CtrlTab();
  EXPECT_EQ(0, outer->ActivePageIndex());
  EXPECT_EQ(1, inner->ActivePageIndex());
  // With the focus on the inner control itself.
  inner->SetFocus();
  Pump();
  CtrlTab();
  EXPECT_EQ(0, outer->ActivePageIndex());
  EXPECT_EQ(2, inner->ActivePageIndex());

  // With the focus outside the inner control, on the outer page.
  outerEdit->SetFocus();
  Pump();
  ASSERT_TRUE(outerEdit->Focused());
  CtrlTab();
  EXPECT_EQ(1, outer->ActivePageIndex());
  EXPECT_EQ(2, inner->ActivePageIndex());
}

// Ctrl+Shift+Tab goes back the same way, with the focus at each level: on an
// edit of the inner control's page, on the inner control itself, on the
// outer control's page and on the outer control itself.
TEST_F(PCSwitchByUser, CtrlShiftTabGoesBackInTheNearestPageControl) {
  TvlPageControl* outer = AddPageControl(3);
  TvlPageControl* inner = AddPageControl(3, outer->Pages(0));
  inner->SetBounds(10, 30, 200, 120);
  TEdit* edit = New<TEdit>(static_cast<TComponent*>(Form));
  edit->SetParent(inner->Pages(0));
  edit->SetBounds(5, 30, 80, 20);
  TEdit* outerEdit = New<TEdit>(static_cast<TComponent*>(Form));
  outerEdit->SetParent(outer->Pages(0));
  outerEdit->SetBounds(220, 30, 60, 20);
  Pump();
  edit->SetFocus();
  Pump();
  ASSERT_TRUE(edit->Focused());
  CtrlShiftTab();
  EXPECT_EQ(0, outer->ActivePageIndex());
  EXPECT_EQ(2, inner->ActivePageIndex()) << "back from the first page to the last";
  inner->SetFocus();
  Pump();
  CtrlShiftTab();
  EXPECT_EQ(0, outer->ActivePageIndex());
  EXPECT_EQ(1, inner->ActivePageIndex());
  outerEdit->SetFocus();
  Pump();
  CtrlShiftTab();
  EXPECT_EQ(2, outer->ActivePageIndex());
  EXPECT_EQ(1, inner->ActivePageIndex());
  outer->SetFocus();
  Pump();
  ASSERT_TRUE(outer->Focused());
  CtrlShiftTab();
  EXPECT_EQ(1, outer->ActivePageIndex());
  CtrlTab();
  EXPECT_EQ(2, outer->ActivePageIndex());
  EXPECT_EQ(1, inner->ActivePageIndex());
}

}  // namespace pagecontrol_test
