// The page control and its sheets: pages and tabs in step, the active page
// and its events, page order, finding pages, and handlers that refuse a
// change or free the control.
#include <string>

#include "lib/pagecontrol/vlPC.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "tests/lib/pagecontrol/StandardTestPainter.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

// Each character of S becomes one char, which is enough for the plain "P0" style captions these
// tests compare and print in failure messages.
std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// Tests the page control through its public calls, its events and simulated clicks and keys; the
// controls and sheets are children of the fixture's Form.
class PCPages : public TabControlFixture {
 protected:
  // The sheets are added in order with captions "P0", "P1" and so on, so Pages(i) has caption
  // "P"+i until a test reorders or frees pages. With ACount 0 the control has no pages, no active
  // page and TabIndex -1.
  TvlPageControl* AddPageControl(int ACount) {
    TvlPageControl* c = New<TvlPageControl>(static_cast<TComponent*>(Form));
    c->SetParent(Form);
    c->SetBounds(0, 0, 300, 200);
    for (int i = 0; i < ACount; ++i) AddSheet(c, u"P" + IntToStr(i));
    return c;
  }
  // The sheet is owned by Form, not by the control. SetPageControl gives it a tab, and the first
  // page attached this way becomes the active page.
  TvlTabSheet* AddSheet(TvlPageControl* c, const String& ACaption) {
    TvlTabSheet* s = New<TvlTabSheet>(static_cast<TComponent*>(Form));
    s->SetCaption(ACaption);
    s->SetPageControl(c);
    return s;
  }
};

// Records the events of a page control in order.
struct TEventLog {
  // One token per event, in firing order: "changing(P2) " for OnPageChanging and "change " for
  // OnChange. An empty string means no event fired.
  std::string Text;
  // The answer each OnPageChanging handler gives; false refuses the change.
  Boolean Allow = true;
  void PageChanging(TObject*, TvlTabSheet* NewPage, Boolean& AllowChange) {
    // NewPage is nil when the target is no page, as in SetActivePageIndex(7).
    Text += "changing(" + (NewPage ? Narrow(NewPage->Caption()) : std::string("nil")) + ") ";
    AllowChange = Allow;
  }
  void Changed(TObject*) { Text += "change "; }
};

TEST_F(PCPages, InsertionKeepsTabsInStepAndTheFirstPageActive) {
  TvlPageControl* c = AddPageControl(3);
  EXPECT_EQ(3, c->PageCount());
  EXPECT_EQ(u"P0,P1,P2", Captions(c->Tabs()));
  EXPECT_EQ(c->Pages(0), c->ActivePage());
  EXPECT_EQ(0, c->TabIndex());
  // Only the active page is visible; the others are hidden until activated.
  EXPECT_TRUE(c->Pages(0)->Visible());
  EXPECT_FALSE(c->Pages(1)->Visible());
  // The tab mirrors the sheet.
  c->Pages(1)->SetCaption(u"Renamed");
  c->Pages(1)->SetImageIndex(4);
  c->Pages(1)->SetHighlighted(true);
  c->Pages(1)->SetEnabledProp(false);
  TvlTab* tab = c->Tabs()->Tabs(1);
  EXPECT_EQ(u"Renamed", tab->Caption());
  EXPECT_EQ(4, tab->StoredImageIndex());
  EXPECT_TRUE(tab->Highlighted());
  EXPECT_FALSE(tab->Enabled());
}

// Removing the active page activates the next accessible page, or the
// previous one when it was the last; removing another page keeps it.
TEST_F(PCPages, RemovalFollowsTheActivePageRules) {
  TvlPageControl* c = AddPageControl(4);
  TvlTabSheet* p1 = c->Pages(1);
  TvlTabSheet* p2 = c->Pages(2);
  TvlTabSheet* p3 = c->Pages(3);
  // Trace: pages P0..P3, P1 active, P2 disabled. Freeing P1 leaves P0,P2,P3; the next page, P2, is
  // skipped, so P3 becomes active at index 2.
  c->SetActivePage(p1);
  p2->SetEnabledProp(false);
  Free(p1);
  EXPECT_EQ(p3, c->ActivePage()) << "the disabled page is skipped";
  EXPECT_EQ(2, c->TabIndex());
  EXPECT_EQ(u"P0,P2,P3", Captions(c->Tabs()));
  // P3 was active and last, so the search runs backward: P2 is disabled, so P0 is chosen.
  Free(p3);
  EXPECT_EQ(c->Pages(0), c->ActivePage()) << "back past the disabled page";
  EXPECT_EQ(0, c->TabIndex());
  // SetActivePage accepts a disabled page when it is named directly.
  c->SetActivePage(p2);
  TvlTabSheet* p0 = c->Pages(0);
  // Detaching a page that is not active keeps the active page, but TabIndex drops by one to stay
  // on P2's tab. The sheet loses its parent.
  p0->SetPageControl(nullptr);
  EXPECT_EQ(p2, c->ActivePage());
  EXPECT_EQ(0, c->TabIndex());
  EXPECT_EQ(nullptr, p0->Parent());
  // With the last page gone, ActivePage is nil and TabIndex is -1.
  Free(p2);
  EXPECT_EQ(nullptr, c->ActivePage());
  EXPECT_EQ(-1, c->TabIndex());
  EXPECT_EQ(0, c->Tabs()->Count());
  Free(p0);
}

// A handler that refuses while the active page is going is told, but the
// page cannot stay: ActivePage never points at a freed sheet.
TEST_F(PCPages, RemovingTheActivePageIgnoresARefusal) {
  TvlPageControl* c = AddPageControl(3);
  TEventLog log;
  log.Allow = false;
  c->SetOnPageChanging(TvlPageChangingEvent(&log, &TEventLog::PageChanging));
  // The handler refuses, yet P1 still becomes active. The log shows the changing call but no
  // "change ".
  Free(c->Pages(0));
  EXPECT_EQ("changing(P1) ", log.Text);
  ASSERT_EQ(c->Pages(0), c->ActivePage());
  EXPECT_EQ(u"P1", c->ActivePage()->Caption());
  EXPECT_EQ(0, c->TabIndex());
  // Elsewhere a refusal holds.
  c->SetActivePage(c->Pages(1));
  EXPECT_EQ(c->Pages(0), c->ActivePage());
  c->SetTabIndex(1);
  EXPECT_EQ(0, c->TabIndex());
  EXPECT_EQ(c->Pages(0), c->ActivePage());
}

// A tab change and ActivePage := P fire OnPageChanging, then OnChange, once each.
TEST_F(PCPages, EventsFireOnceEach) {
  struct TCase {
    const char* Name;
    // A plain function pointer, so each case lambda must capture nothing.
    void (*Act)(TvlPageControl*);
    std::string Expected;
  };
  // "same page" fires nothing. SelectNextPage(false) from P0 wraps back to P2. An out-of-range
  // index asks with nil and then deselects, which the -1 branch below allows.
  const TCase cases[] = {
      {"tab index", [](TvlPageControl* c) { c->SetTabIndex(2); }, "changing(P2) change "},
      {"active page", [](TvlPageControl* c) { c->SetActivePage(c->Pages(2)); }, "changing(P2) change "},
      {"active page index", [](TvlPageControl* c) { c->SetActivePageIndex(1); }, "changing(P1) change "},
      {"out of range index", [](TvlPageControl* c) { c->SetActivePageIndex(7); }, "changing(nil) change "},
      {"next page", [](TvlPageControl* c) { c->SelectNextPage(false); }, "changing(P2) change "},
      {"same page", [](TvlPageControl* c) { c->SetActivePage(c->Pages(0)); }, ""},
  };
  for (const TCase& test : cases) {
    TvlPageControl* c = AddPageControl(3);
    TEventLog log;
    c->SetOnPageChanging(TvlPageChangingEvent(&log, &TEventLog::PageChanging));
    c->SetOnChange(TNotifyEvent(&log, &TEventLog::Changed));
    test.Act(c);
    EXPECT_EQ(test.Expected, log.Text) << test.Name;
    const Integer active = c->ActivePageIndex();
    // TabIndex is always the index of the active page's tab, or -1 with no active page.
    EXPECT_EQ(active == -1 ? -1 : c->ActivePage()->Tab()->Index(), c->TabIndex()) << test.Name;
    for (Integer i = 0; i < c->PageCount(); ++i)
      EXPECT_EQ(i == active, c->Pages(i)->Visible()) << test.Name << " page " << i;
    Free(c);
  }
}

TEST_F(PCPages, AClickFiresPageChangingThenChange) {
  // Style 30 is the standard test painter. It is registered only for this test, so the tabs get
  // rects to click; it is unregistered at the end to leave the other tests' styles unchanged.
  RegisterPCPainterClass(ClassOf<TStandardTestPainter>());
  TvlPageControl* c = AddPageControl(3);
  c->SetStyle(30);
  // Pump lays the tabs out before VisibleRect is read.
  Pump();
  TEventLog log;
  c->SetOnPageChanging(TvlPageChangingEvent(&log, &TEventLog::PageChanging));
  c->SetOnChange(TNotifyEvent(&log, &TEventLog::Changed));
  const TRect r = c->Tabs()->Tabs(1)->VisibleRect();
  // Display takes screen coordinates, so the centre of the tab's client rect is converted.
  const TPoint p = c->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Display.Click(p.X, p.Y);
  Pump();
  EXPECT_EQ("changing(P1) change ", log.Text);
  EXPECT_EQ(c->Pages(1), c->ActivePage());
  Free(c);
  UnregisterPCPainterClass(ClassOf<TStandardTestPainter>());
}

// Hiding the active page's tab moves TabIndex and the active page on.
TEST_F(PCPages, HidingTheActiveTab) {
  TvlPageControl* c = AddPageControl(3);
  // The control's TabIndex counts every tab (P1 is at 1). A sheet's TabIndex counts only visible
  // tabs (P1 is at 0), and a hidden tab gives -1. TabCount counts visible tabs only.
  c->Pages(0)->SetTabVisible(false);
  EXPECT_EQ(c->Pages(1), c->ActivePage());
  EXPECT_EQ(1, c->TabIndex());
  EXPECT_EQ(0, c->Pages(1)->TabIndex()) << "the visible index";
  EXPECT_EQ(-1, c->Pages(0)->TabIndex());
  EXPECT_EQ(2, c->TabCount());
  // The only page made visible again becomes active.
  TvlPageControl* d = New<TvlPageControl>(static_cast<TComponent*>(Form));
  d->SetParent(Form);
  TvlTabSheet* s = New<TvlTabSheet>(static_cast<TComponent*>(Form));
  // A sheet attached with a hidden tab does not become active. Showing its tab later, as the only
  // page, activates it.
  s->SetTabVisible(false);
  s->SetPageControl(d);
  EXPECT_EQ(nullptr, d->ActivePage());
  s->SetTabVisible(true);
  EXPECT_EQ(s, d->ActivePage());
}

TEST_F(PCPages, PageOrder) {
  TvlPageControl* c = AddPageControl(3);
  c->SetActivePage(c->Pages(2));
  TvlTabSheet* moved = c->Pages(2);
  // The moved page takes its tab with it, and TabIndex and ActivePageIndex follow the active page
  // to 0.
  moved->SetPageIndex(0);
  EXPECT_EQ(u"P2,P0,P1", Captions(c->Tabs()));
  EXPECT_EQ(moved, c->Pages(0));
  EXPECT_EQ(moved->Tab(), c->Tabs()->Tabs(0));
  EXPECT_EQ(0, c->TabIndex());
  EXPECT_EQ(0, c->ActivePageIndex());
  // Both sides of the range 0..PageCount-1 throw EListError, whose message names that range, and
  // the page order stays as it was.
  for (Integer bad : {-1, 3}) {
    try {
      moved->SetPageIndex(bad);
      ADD_FAILURE() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(IntToStr(bad) + u" is an invalid PageIndex value.  PageIndex must be between 0 and 2", e.Message());
    }
  }
  EXPECT_EQ(u"P2,P0,P1", Captions(c->Tabs()));
}

TEST_F(PCPages, FindNextPage) {
  TvlPageControl* c = AddPageControl(4);
  // P1 has a hidden tab and P2 is disabled, so with Check set only P0 and P3 can be found.
  c->Pages(1)->SetTabVisible(false);
  c->Pages(2)->SetEnabledProp(false);
  // A sheet of no page control: the search starts before the first page going forward and after
  // the last going back.
  TvlTabSheet* outside = New<TvlTabSheet>(static_cast<TComponent*>(Form));
  struct TCase {
    int Current;  // -1: a sheet of no page control
    Boolean Forward, Circular, Check;
    int Expected;  // -1: nil
  };
  // Traces: from P0 forward without Check, hidden P1 is found; with Check, P1 and P2 are skipped
  // and P3 is found. From P3 forward, only Circular wraps to P0; without it the result is nil.
  const TCase cases[] = {
      {0, true, false, false, 1}, {0, true, false, true, 3},  {3, true, false, true, -1},
      {3, true, true, true, 0},   {0, false, true, true, 3},  {0, false, false, false, -1},
      {-1, true, false, true, 0}, {-1, false, false, true, 3}, {3, true, true, false, 0},
  };
  for (const TCase& t : cases) {
    TvlTabSheet* current = t.Current == -1 ? outside : c->Pages(t.Current);
    TvlTabSheet* found = c->FindNextPageEx(current, t.Forward, t.Circular, t.Check);
    EXPECT_EQ(t.Expected == -1 ? nullptr : c->Pages(t.Expected), found)
        << t.Current << " " << t.Forward << t.Circular << t.Check;
  }
  // Only the current page accessible: nothing else is found.
  c->Pages(3)->SetTabVisible(false);
  EXPECT_EQ(nullptr, c->FindNextPage(c->Pages(0), true, true));
  Free(outside);
}

TEST_F(PCPages, ASheetAcceptsOnlyAPageControlAsParent) {
  TvlPageControl* c = AddPageControl(1);
  TvlTabSheet* s = c->Pages(0);
  // A parent that is not a page control is refused with EAbort, and the sheet keeps its old
  // parent.
  EXPECT_THROW(s->SetParent(Form), EAbort);
  EXPECT_EQ(c, s->Parent());
  TvlPageControl* d = AddPageControl(0);
  // A page control as parent works like SetPageControl: the sheet leaves c and becomes d's only
  // page and its active page.
  s->SetParent(d);
  EXPECT_EQ(d, s->PageControl());
  EXPECT_EQ(0, c->PageCount());
  EXPECT_EQ(s, d->ActivePage());
}

TEST_F(PCPages, CloseFreesTheActivePage) {
  TvlPageControl* c = AddPageControl(2);
  TWeakRef<TvlTabSheet> first(c->Pages(0));
  // The weak reference turns false once the sheet is freed; the remaining page takes over as
  // active.
  c->DoClose();
  EXPECT_FALSE(first);
  EXPECT_EQ(1, c->PageCount());
  EXPECT_EQ(c->Pages(0), c->ActivePage());
}

TEST_F(PCPages, ShowAndHideEvents) {
  TvlPageControl* c = AddPageControl(2);
  std::string log;
  struct TRecorder {
    std::string* Log;
    void Shown(TObject* S) { *Log += "show " + Narrow(static_cast<TvlTabSheet*>(S)->Caption()) + " "; }
    void Hidden(TObject* S) { *Log += "hide " + Narrow(static_cast<TvlTabSheet*>(S)->Caption()) + " "; }
  } rec{&log};
  for (Integer i = 0; i < 2; ++i) {
    c->Pages(i)->SetOnShow(TNotifyEvent(&rec, &TRecorder::Shown));
    c->Pages(i)->SetOnHide(TNotifyEvent(&rec, &TRecorder::Hidden));
  }
  c->SetActivePageIndex(1);
  // The old page hides before the new one shows.
  EXPECT_EQ("hide P0 show P1 ", log);
}

// Any handler may free the control in the middle of its event.
TEST_F(PCPages, HandlersFreeTheControl) {
  struct TFreer {
    TvlPageControl* Control = nullptr;
    // FreeAndNil clears Control, so a nil Control afterward shows the handler ran.
    void Free() { FreeAndNil(Control); }
    void PageChanging(TObject*, TvlTabSheet*, Boolean&) { Free(); }
    void Notify(TObject*) { Free(); }
    void CanClose(TObject*, Boolean&) { Free(); }
  };
  struct TCase {
    const char* Name;
    void (*Hook)(TvlPageControl*, TFreer*);
    void (*Act)(TvlPageControl*);
  };
  const TCase cases[] = {
      {"OnPageChanging by TabIndex",
       [](TvlPageControl* c, TFreer* f) { c->SetOnPageChanging(TvlPageChangingEvent(f, &TFreer::PageChanging)); },
       [](TvlPageControl* c) { c->SetTabIndex(1); }},
      {"OnPageChanging by ActivePage",
       [](TvlPageControl* c, TFreer* f) { c->SetOnPageChanging(TvlPageChangingEvent(f, &TFreer::PageChanging)); },
       [](TvlPageControl* c) { c->SetActivePage(c->Pages(2)); }},
      {"OnPageChanging while the active page goes",
       [](TvlPageControl* c, TFreer* f) { c->SetOnPageChanging(TvlPageChangingEvent(f, &TFreer::PageChanging)); },
       [](TvlPageControl* c) { Free(c->Pages(0)); }},
      {"OnChange by TabIndex",
       [](TvlPageControl* c, TFreer* f) { c->SetOnChange(TNotifyEvent(f, &TFreer::Notify)); },
       [](TvlPageControl* c) { c->SetTabIndex(1); }},
      {"OnChange by ActivePage",
       [](TvlPageControl* c, TFreer* f) { c->SetOnChange(TNotifyEvent(f, &TFreer::Notify)); },
       [](TvlPageControl* c) { c->SetActivePageIndex(2); }},
      {"OnChange by hiding the active tab",
       [](TvlPageControl* c, TFreer* f) { c->SetOnChange(TNotifyEvent(f, &TFreer::Notify)); },
       [](TvlPageControl* c) { c->Pages(0)->SetTabVisible(false); }},
      {"OnChanging by TabIndex",
       [](TvlPageControl* c, TFreer* f) { c->SetOnChanging(TvlTabChangingEvent(f, &TFreer::CanClose)); },
       [](TvlPageControl* c) { c->SetTabIndex(2); }},
      // The sheets' handlers run inside SetVisible, outside any message.
      {"the going sheet's OnHide by ActivePage",
       [](TvlPageControl* c, TFreer* f) { c->Pages(0)->SetOnHide(TNotifyEvent(f, &TFreer::Notify)); },
       [](TvlPageControl* c) { c->SetActivePage(c->Pages(1)); }},
      {"the coming sheet's OnShow by ActivePage",
       [](TvlPageControl* c, TFreer* f) { c->Pages(1)->SetOnShow(TNotifyEvent(f, &TFreer::Notify)); },
       [](TvlPageControl* c) { c->SetActivePage(c->Pages(1)); }},
      {"the coming sheet's OnShow by TabIndex",
       [](TvlPageControl* c, TFreer* f) { c->Pages(2)->SetOnShow(TNotifyEvent(f, &TFreer::Notify)); },
       [](TvlPageControl* c) { c->SetTabIndex(2); }},
  };
  for (const TCase& test : cases) {
    TFreer freer;
    TvlPageControl* c = AddPageControl(3);
    freer.Control = c;
    test.Hook(c, &freer);
    test.Act(c);
    EXPECT_EQ(nullptr, freer.Control) << test.Name;
    // When the handler never ran, the control is freed here so it does not carry into the next
    // case.
    if (freer.Control) Free(freer.Control);
    // Pump runs after the control is freed, so any queued work that still reached the control runs
    // inside this case.
    Pump();
  }
}

// Handlers that insert, remove or reorder pages in the middle of a page
// change: the control ends consistent (every page has its tab, at most the
// active page shows, TabIndex follows it) and nothing reads a freed sheet.
TEST_F(PCPages, HandlersChangeThePages) {
  struct TMeddler {
    TvlPageControl* Control = nullptr;
    void (*Do)(TvlPageControl*) = nullptr;
    bool Done = false;
    int Changes = 0;
    // Nested page changes fire the handlers again; Done makes the meddling happen only once per
    // case.
    void Once() {
      if (Done) return;
      Done = true;
      Do(Control);
    }
    void PageChanging(TObject*, TvlTabSheet*, Boolean&) { Once(); }
    void Changed(TObject*) {
      // Counted so the test can check that OnChange fires at most twice after the pages change
      // under it.
      ++Changes;
      Once();
    }
    void Notify(TObject*) { Once(); }
  };
  enum THook { hChanging, hChange, hHideP0, hShowP1 };
  struct TCase {
    const char* Name;
    THook Hook;
    void (*Do)(TvlPageControl*);
    void (*Act)(TvlPageControl*);
    // nullptr means any page may end up active, as long as one does.
    const char* Active;  // the caption of the active page afterwards
  };
  auto freeP0 = [](TvlPageControl* c) { Free(c->Pages(0)); };
  auto freeP1 = [](TvlPageControl* c) { Free(c->Pages(1)); };
  auto freeLast = [](TvlPageControl* c) { Free(c->Pages(c->PageCount() - 1)); };
  auto toFront = [](TvlPageControl* c) { c->Pages(2)->SetPageIndex(0); };
  auto insert = [](TvlPageControl* c) {
    TvlTabSheet* s = New<TvlTabSheet>(static_cast<TComponent*>(c->Owner()));
    s->SetCaption(u"New");
    s->SetPageControl(c);
    s->SetPageIndex(0);
  };
  auto toP2 = [](TvlPageControl* c) { c->SetActivePage(c->Pages(2)); };
  auto tabToP2 = [](TvlPageControl* c) { c->SetTabIndex(2); };
  auto tabToP1 = [](TvlPageControl* c) { c->SetTabIndex(1); };
  auto toP1 = [](TvlPageControl* c) { c->SetActivePage(c->Pages(1)); };
  // Trace for "OnChange frees the new page": P1 becomes active, the handler frees it, and the next
  // page, P2, takes over, just as when a user frees the active page.
  const TCase cases[] = {
      {"OnPageChanging frees the going page, ActivePage", hChanging, freeP0, toP2, "P2"},
      {"OnPageChanging frees the going page, TabIndex", hChanging, freeP0, tabToP1, "P1"},
      {"OnPageChanging frees the coming page, ActivePage", hChanging, freeLast, toP2, "P0"},
      {"OnPageChanging frees the coming page, TabIndex", hChanging, freeLast, tabToP2, "P0"},
      {"OnPageChanging moves the coming page to the front", hChanging, toFront, tabToP2, "P2"},
      {"OnPageChanging inserts a page in front", hChanging, insert, tabToP1, "P1"},
      {"OnChange frees the new page", hChange, freeP1, toP1, "P2"},
      {"OnChange frees the old page", hChange, freeP0, tabToP1, "P1"},
      {"OnChange inserts a page in front", hChange, insert, tabToP1, "P1"},
      {"the going sheet's OnHide frees it", hHideP0, freeP0, toP1, "P1"},
      {"the coming sheet's OnShow frees it", hShowP1, freeP1, toP1, nullptr},
  };
  for (const TCase& test : cases) {
    TvlPageControl* c = AddPageControl(3);
    TMeddler m;
    m.Control = c;
    m.Do = test.Do;
    switch (test.Hook) {
      case hChanging: c->SetOnPageChanging(TvlPageChangingEvent(&m, &TMeddler::PageChanging)); break;
      case hChange: c->SetOnChange(TNotifyEvent(&m, &TMeddler::Changed)); break;
      case hHideP0: c->Pages(0)->SetOnHide(TNotifyEvent(&m, &TMeddler::Notify)); break;
      case hShowP1: c->Pages(1)->SetOnShow(TNotifyEvent(&m, &TMeddler::Notify)); break;
    }
    test.Act(c);
    // Pump lets any deferred work finish before the invariants are checked.
    Pump();
    EXPECT_TRUE(m.Done) << test.Name;
    if (test.Active) {
      ASSERT_NE(nullptr, c->ActivePage()) << test.Name;
      EXPECT_EQ(test.Active, Narrow(c->ActivePage()->Caption())) << test.Name;
    } else {
      EXPECT_NE(nullptr, c->ActivePage()) << test.Name << ": another page takes over";
    }
    // Every page keeps exactly one tab, at the same index and with the same caption, and only the
    // active page is visible.
    ASSERT_EQ(c->PageCount(), c->Tabs()->Count()) << test.Name;
    const Integer active = c->ActivePageIndex();
    EXPECT_EQ(active == -1 ? -1 : c->ActivePage()->Tab()->Index(), c->TabIndex()) << test.Name;
    for (Integer i = 0; i < c->PageCount(); ++i) {
      EXPECT_EQ(c->Tabs()->Tabs(i), c->Pages(i)->Tab()) << test.Name << " page " << i;
      EXPECT_EQ(c->Pages(i)->Caption(), c->Tabs()->Tabs(i)->Caption()) << test.Name << " page " << i;
      EXPECT_EQ(c, c->Pages(i)->PageControl()) << test.Name << " page " << i;
      EXPECT_EQ(i == active, c->Pages(i)->Visible()) << test.Name << " page " << i;
    }
    if (test.Hook == hChange) EXPECT_LE(m.Changes, 2) << test.Name;
    Free(c);
    Pump();
  }
}

// A sheet that leaves its control while OnPageChanging frees it, and a
// sheet moved to another control from that handler.
TEST_F(PCPages, ASheetFreedOrMovedWhileItLeaves) {
  struct TMeddler {
    TvlTabSheet* Sheet = nullptr;
    TvlPageControl* Other = nullptr;
    bool Done = false;
    void FreeIt(TObject*, TvlTabSheet*, Boolean&) {
      if (Done) return;
      Done = true;
      FreeAndNil(Sheet);
    }
    void MoveIt(TObject*, TvlTabSheet*, Boolean&) {
      if (Done) return;
      Done = true;
      Sheet->SetPageControl(Other);
    }
  };
  {
    TvlPageControl* c = AddPageControl(3);
    TMeddler m;
    m.Sheet = c->Pages(0);
    c->SetOnPageChanging(TvlPageChangingEvent(&m, &TMeddler::FreeIt));
    TvlTabSheet* sheet = m.Sheet;
    // Detaching the active page asks OnPageChanging. Here the handler frees that very sheet, and
    // the control still ends with P1 active. Afterwards only m.Sheet is cleared; sheet still holds
    // the old address.
    sheet->SetPageControl(nullptr);
    EXPECT_TRUE(m.Done);
    EXPECT_EQ(2, c->PageCount());
    ASSERT_NE(nullptr, c->ActivePage());
    EXPECT_EQ(u"P1", c->ActivePage()->Caption());
    Free(c);
  }
  {
    TvlPageControl* c = AddPageControl(3);
    TvlPageControl* other = AddPageControl(1);
    TMeddler m;
    m.Sheet = c->Pages(0);
    m.Other = other;
    c->SetOnPageChanging(TvlPageChangingEvent(&m, &TMeddler::MoveIt));
    // The outer detach does not undo the handler's move: the sheet stays in other, with other as
    // its parent.
    m.Sheet->SetPageControl(nullptr);
    EXPECT_TRUE(m.Done);
    EXPECT_EQ(2, c->PageCount());
    // Where the handler put the sheet, it stays whole.
    EXPECT_EQ(2, other->PageCount());
    EXPECT_EQ(other, m.Sheet->PageControl());
    EXPECT_EQ(other, m.Sheet->Parent());
    Free(c);
    Free(other);
  }
}

// A handler that frees the control and then the sheet it shows: the control
// waits for the handler to return, and meanwhile names no freed sheet.
TEST_F(PCPages, TheActiveSheetFreedAfterItsControlInAHandler) {
  struct TFreer {
    TvlPageControl* Control = nullptr;
    TvlTabSheet* Seen = nullptr;
    bool Done = false;
    void Changed(TObject*) {
      if (Done) return;
      Done = true;
      // The active sheet is fetched before the control is freed, then freed in turn.
      TvlTabSheet* active = Control->ActivePage();
      Free(Control);
      Free(active);
      // Reading Control here relies on its destruction waiting until this handler returns. By now
      // ActivePage must already report nil, not the sheet just freed.
      Seen = Control->ActivePage();
    }
  };
  TvlPageControl* c = AddPageControl(3);
  TFreer f;
  f.Control = c;
  c->SetOnChange(TNotifyEvent(&f, &TFreer::Changed));
  TWeakRef<TvlPageControl> control(c);
  c->SetActivePageIndex(1);
  EXPECT_TRUE(f.Done);
  EXPECT_EQ(nullptr, f.Seen);
  // Once SetActivePageIndex has returned, the delayed free has run and the weak reference is
  // false.
  EXPECT_FALSE(control);
}

// An empty control answers every page request with nothing; a disabled page
// is skipped by Ctrl+Tab and by SelectNextPage, and its tab takes no click.
TEST_F(PCPages, AnEmptyControlAndADisabledPage) {
  RegisterPCPainterClass(ClassOf<TStandardTestPainter>());
  TvlPageControl* c = AddPageControl(0);
  c->SetStyle(30);
  TEventLog log;
  c->SetOnPageChanging(TvlPageChangingEvent(&log, &TEventLog::PageChanging));
  c->SetOnChange(TNotifyEvent(&log, &TEventLog::Changed));
  Pump();
  // Each of these requests on an empty control, and the key and click below, must change nothing
  // and fire no event.
  c->SelectNextPage(true);
  c->SetActivePageIndex(0);
  c->SetTabIndex(0);
  EXPECT_EQ(nullptr, c->FindNextPage(nullptr, true, true));
  c->SetFocus();
  Display.KeyDown(win::VK_CONTROL);
  Display.KeyPress(win::VK_TAB);
  Display.KeyUp(win::VK_CONTROL);
  // A client point inside the tab area, where no tab exists yet.
  const TPoint mid = c->ClientToScreen(TPoint{150, 10});
  Display.Click(mid.X, mid.Y);
  Pump();
  Display.Compose();
  EXPECT_EQ(nullptr, c->ActivePage());
  EXPECT_EQ(-1, c->TabIndex());
  EXPECT_EQ(-1, c->ActivePageIndex());
  EXPECT_EQ("", log.Text);

  AddSheet(c, u"P0");
  // P1 is disabled, so a click on its tab, Ctrl+Tab and SelectNextPage must all pass it by.
  AddSheet(c, u"P1")->SetEnabledProp(false);
  AddSheet(c, u"P2");
  Pump();
  // The log is cleared so the checks below see only the events from this point on.
  log.Text.clear();
  // A click on the disabled tab does nothing.
  const TRect r = c->Tabs()->Tabs(1)->VisibleRect();
  const TPoint p = c->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Display.Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(u"P0", c->ActivePage()->Caption());
  EXPECT_EQ("", log.Text);
  c->SetFocus();
  Display.KeyDown(win::VK_CONTROL);
  Display.KeyPress(win::VK_TAB);
  Display.KeyUp(win::VK_CONTROL);
  Pump();
  EXPECT_EQ(u"P2", c->ActivePage()->Caption()) << "Ctrl+Tab skips the disabled page";
  EXPECT_EQ("changing(P2) change ", log.Text);
  // Going backward from P2 skips the disabled P1 and reaches P0.
  c->SelectNextPage(false);
  EXPECT_EQ(u"P0", c->ActivePage()->Caption()) << "so does SelectNextPage";
  Free(c);
  UnregisterPCPainterClass(ClassOf<TStandardTestPainter>());
}

}  // namespace
}  // namespace pagecontrol_test
