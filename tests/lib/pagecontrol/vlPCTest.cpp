// The tab control: defaults, the painter of its style and the registry,
// TabIndex and its events, rotation, options, the client rectangle in form
// files, and handlers that free the control.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCPainter.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

// Returns the EnbException message raised by the action, or an empty String when it finishes;
// other exception types pass through.
String RaisedMessage(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const EnbException& E) {
    return E.Message();
  }
  return String();
}

using PCControl = TabControlFixture;

TEST_F(PCControl, ANewControl) {
  TvlTabControl* control = AddTabControl();
  // The default size is pinned exactly, so changing it means changing these numbers.
  EXPECT_EQ(289, control->Width());
  EXPECT_EQ(193, control->Height());
  EXPECT_EQ(-1, control->TabIndex());
  EXPECT_EQ(0, control->Style());
  EXPECT_TRUE(control->TabStop());
  EXPECT_EQ(vlPCDefaultOptions, control->Options());
  // The style claiming the look and feel, else the first registered.
  const bool ultraFlat = control->LookAndFeel()->Kind() == lfUltraFlat && !control->LookAndFeel()->NativeStyle();
  EXPECT_EQ(ultraFlat ? String(u"TTestUltraFlatPainter") : String(u"TTestTabsPainter"), control->Painter()->ClassName());
}

// Style 0: the last registered style claiming the look and feel, else the
// last one declaring itself its default, else the first registered.
TEST_F(PCControl, TheDefaultStyleFollowsTheLookAndFeel) {
  TvlTabControl* control = AddTabControl({u"a"});
  control->LookAndFeel()->SetKind(lfUltraFlat);
  // Native style is turned off because the ultra-flat painter is only chosen without it.
  control->LookAndFeel()->SetNativeStyle(false);
  EXPECT_EQ(u"TTestUltraFlatPainter", control->Painter()->ClassName());
  // Style stays 0 although the painter changed: 0 follows the look and feel instead of fixing a
  // painter.
  EXPECT_EQ(0, control->Style());
  control->LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(u"TTestTabsPainter", control->Painter()->ClassName());
  // A fixed style does not follow.
  control->SetStyle(2);
  control->LookAndFeel()->SetKind(lfUltraFlat);
  // With style 2 fixed, the ultra-flat kind no longer swaps the painter.
  EXPECT_EQ(u"TTestButtonsPainter", control->Painter()->ClassName());
  EXPECT_EQ(2, control->Style());
}

TEST_F(PCControl, TheRegistryRules) {
  TvlPCPaintersFactory* factory = PaintersFactory();
  ASSERT_NE(nullptr, factory);
  // Registering TTestTabsPainter a second time leaves the count at 4, so a duplicate adds no
  // entry.
  RegisterPCPainterClass(ClassOf<TTestTabsPainter>());
  EXPECT_EQ(4, factory->GetPainterClassCount());
  EXPECT_TRUE(factory->GetPainterClass(u"ultraflat") == ClassOf<TTestUltraFlatPainter>());
  EXPECT_TRUE(factory->GetPainterClass(tsButtons) == ClassOf<TTestButtonsPainter>());
  // A standard style with no registered class, like an unknown ID 4, yields an empty class rather
  // than raising.
  EXPECT_TRUE(factory->GetPainterClass(tsFlatButtons) == TvlPCPainterClass());
  EXPECT_TRUE(factory->GetPainterClassByID(4) == TvlPCPainterClass());
  // With no look and feel to match, the default ID is 1.
  EXPECT_EQ(1, factory->GetDefaultStyleID(nullptr));
  // An empty class makes GetPainterInstance raise instead of returning a painter.
  EXPECT_EQ(u"TvlPCPaintersFactory.GetPainterInstance: PCPainterClass is nil",
            RaisedMessage([&] { factory->GetPainterInstance(TvlPCPainterClass(), nullptr); }));
}

// Unregistering every class frees the registry; a control then cannot
// choose its default style.
TEST_F(PCControl, AnEmptyRegistry) {
  // Unregistering all four test painters leaves the factory pointer null.
  UnregisterPCPainterClass(ClassOf<TTestOneNotePainter>());
  UnregisterPCPainterClass(ClassOf<TTestUltraFlatPainter>());
  UnregisterPCPainterClass(ClassOf<TTestButtonsPainter>());
  UnregisterPCPainterClass(ClassOf<TTestTabsPainter>());
  EXPECT_EQ(nullptr, PaintersFactory());
  // Creating a control needs a default style, so AddTabControl itself raises and Free is never
  // reached.
  EXPECT_EQ(u"TvlPCPaintersFactory.GetDefaultStyleID: There are no styles registered",
            RaisedMessage([&] { Free(AddTabControl()); }));
  // Registering one class brings the registry back with just that class.
  RegisterPCPainterClass(ClassOf<TTestTabsPainter>());
  ASSERT_NE(nullptr, PaintersFactory());
  EXPECT_EQ(1, PaintersFactory()->GetPainterClassCount());
}

TEST_F(PCControl, ChoosingStylesByIdStandardStyleAndName) {
  TvlTabControl* control = AddTabControl({u"a"});
  TvlPCCustomPainter* painter = control->Painter();
  const String defaultPainter = painter->ClassName();
  control->SetStyle(7);  // no such style: nothing happens
  EXPECT_EQ(0, control->Style());
  // The same painter object stays in place, not a new instance.
  EXPECT_EQ(painter, control->Painter());
  // tsButtons resolves to style ID 2 and its buttons painter.
  control->SetStandardStyle(tsButtons);
  EXPECT_EQ(2, control->Style());
  EXPECT_EQ(u"TTestButtonsPainter", control->Painter()->ClassName());
  // tsFlatButtons has no registered class, so the standard-style setter raises.
  EXPECT_EQ(u"TvlCustomTabControl.SetStandardStyle: tsFlatButtons is an unsupported standard style",
            RaisedMessage([&] { control->SetStandardStyle(tsFlatButtons); }));
  control->SetStyleByStyleName(u"onenote");
  EXPECT_EQ(10, control->Style());
  // A failed name lookup leaves the style at 10.
  EXPECT_EQ(u"TvlCustomTabControl.SetStyleByName: default is an unregistered style name",
            RaisedMessage([&] { control->SetStyleByStyleName(u"default"); }));
  EXPECT_EQ(10, control->Style());
  // "Default" returns to style 0 and the painter chosen at the start.
  control->SetStyleByStyleName(u"Default");
  EXPECT_EQ(0, control->Style());
  EXPECT_EQ(defaultPainter, control->Painter()->ClassName());
}

TEST_F(PCControl, RotationNeedsAStyleThatAllowsIt) {
  TvlTabControl* control = AddTabControl({u"a"});
  // Rotation is turned on first under the default style, which accepts it.
  control->SetRotate(true);
  control->SetStyle(10);  // switching to a style without rotation turns it off
  EXPECT_FALSE(control->Rotate());
  // Once on the OneNote style, turning rotation on raises and the flag stays off.
  EXPECT_EQ(u"OneNote style does not support rotation of tabs",
            RaisedMessage([&] { control->SetRotate(true); }));
  EXPECT_FALSE(control->Rotate());
}

// The order and the conditions of the change events.
TEST_F(PCControl, TabIndexAndItsEvents) {
  // TLog records the events in order, and Allow is passed back through AllowChange to accept or
  // refuse the change.
  struct TLog {
    std::vector<std::string> Events;
    bool Allow = true;
    void Changing(TObject*, Boolean& AllowChange) {
      Events.push_back("changing");
      AllowChange = Allow;
    }
    void Changed(TObject*) { Events.push_back("change"); }
  };
  // From is set before the handlers are attached, so the setup logs nothing.
  const struct {
    const char* Name;
    Integer From, To;
    bool Allow;
    std::vector<std::string> Events;
    Integer Result;
  } cases[] = {
      {"a change", 0, 2, true, {"changing", "change"}, 2},
      {"refused", 0, 2, false, {"changing"}, 0},
      {"the same value", 1, 1, true, {}, 1},
      {"to none", 1, -1, true, {"changing", "change"}, -1},
      {"below -1", 1, -2, true, {}, 1},
      {"past the end", 1, 3, true, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TvlTabControl* control = AddTabControl({u"a", u"b", u"c"});
    control->SetTabIndex(c.From);
    // Selecting the From tab lets the check below tell whether the change cleared its selection.
    control->Tabs()->Tabs(c.From)->SetSelected(true);
    TLog log;
    log.Allow = c.Allow;
    control->SetOnChanging(TvlTabChangingEvent(&log, &TLog::Changing));
    control->SetOnChange(TNotifyEvent(&log, &TLog::Changed));
    control->SetTabIndex(c.To);
    EXPECT_EQ(c.Events, log.Events);
    EXPECT_EQ(c.Result, control->TabIndex());
    // A refused or ignored change keeps every tab's selection.
    EXPECT_EQ(c.Result == c.From, control->Tabs()->Tabs(c.From)->Selected());
    Free(control);
  }
}

// OnChanging may change the tabs: the change follows its target tab; a
// target that is gone (or hidden, where the active tab is kept visible) ends
// the change, and TabIndex stays a valid index in both layout modes.
TEST_F(PCControl, OnChangingThatChangesTheTabs) {
  // Action runs once from inside OnChanging; Acting lets a TabIndex change made by Action itself
  // pass through without running Action again.
  struct THandler {
    std::function<void(TvlTabControl*)> Action;
    TvlTabControl* Control = nullptr;
    int Changes = 0;
    bool Acting = false;
    void Changing(TObject*, Boolean&) {
      if (Acting) return;  // a nested change goes through
      Acting = true;
      Action(Control);
      Acting = false;
    }
    void Changed(TObject*) { ++Changes; }
  };
  // Target is passed to SetTabIndex; TabIndex and Changes are the outcome.
  const struct {
    const char* Name;
    bool KeptVisible;
    std::function<void(TvlTabControl*)> Action;
    Integer Target;
    Integer TabIndex;
    int Changes;
  } cases[] = {
      {"deletes the target", false, [](TvlTabControl* c) { c->Tabs()->Delete(2); }, 2, 0, 0},
      {"clears the tabs", false, [](TvlTabControl* c) { c->Tabs()->Clear(); }, 1, -1, 0},
      {"takes the target itself", false, [](TvlTabControl* c) { c->SetTabIndex(2); }, 2, 2, 1},
      {"hides the target", true, [](TvlTabControl* c) { c->Tabs()->Tabs(2)->SetVisible(false); }, 2, 0, 0},
      {"deletes an earlier tab", false, [](TvlTabControl* c) { c->Tabs()->Delete(1); }, 2, 1, 1},
      {"moves the target", false, [](TvlTabControl* c) { c->Tabs()->Move(2, 1); }, 2, 1, 1},
      {"inserts a tab in front", false, [](TvlTabControl* c) { c->Tabs()->Insert(0, u"new"); }, 1, 2, 1},
  };
  // Both single-row and multi-line layouts run every case with the same expectations.
  for (bool multiLine : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Name << (multiLine ? ", multi-line" : ", single row"));
      TvlTabControl* control = c.KeptVisible ? AddTabControl<TKeptVisibleTabControl>({u"a", u"b", u"c"})
                                             : AddTabControl({u"a", u"b", u"c"});
      control->SetMultiLine(multiLine);
      THandler handler{c.Action, control};
      control->SetOnChanging(TvlTabChangingEvent(&handler, &THandler::Changing));
      control->SetOnChange(TNotifyEvent(&handler, &THandler::Changed));
      control->SetTabIndex(c.Target);
      EXPECT_EQ(c.TabIndex, control->TabIndex());
      EXPECT_EQ(c.Changes, handler.Changes);
      // TabIndex must stay below Count, and -1 after Clear meets that too.
      EXPECT_LT(control->TabIndex(), control->Tabs()->Count());
      Free(control);
    }
  }
}

// Closing deletes the active tab and reports the change; with no active tab
// left (OnCanClose may clear the tabs) it does nothing.
TEST_F(PCControl, ClosingTheActiveTab) {
  struct THandler {
    TvlTabControl* Control = nullptr;
    bool Clear = false;
    int Changes = 0;
    void CanClose(TObject*, Boolean&) {
      // Clearing inside OnCanClose removes the active tab before DoClose runs.
      if (Clear) Control->Tabs()->Clear();
    }
    void Changed(TObject*) { ++Changes; }
  };
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "OnCanClose clears the tabs" : "plain");
    TvlTabControl* control = AddTabControl({u"a", u"b", u"c"});
    control->SetTabIndex(1);
    THandler handler{control, clear};
    control->SetOnCanClose(TvlPCCanCloseEvent(&handler, &THandler::CanClose));
    control->SetOnChange(TNotifyEvent(&handler, &THandler::Changed));
    // CanClose then DoClose, as a close does; neither variant may raise.
    EXPECT_EQ(String(), RaisedMessage([&] {
                if (control->CanClose()) control->DoClose();
              }));
    // In the plain variant the active tab b at 1 is deleted, leaving a,c and one OnChange.
    EXPECT_EQ(clear ? u"" : u"a,c", Captions(control->Tabs()));
    EXPECT_EQ(clear ? 0 : 1, handler.Changes);
    Free(control);
  }
}

TEST_F(PCControl, TheFirstTabIsSelectedWithoutEvents) {
  int events = 0;
  struct TCounter {
    int* Count;
    void Changing(TObject*, Boolean&) { ++*Count; }
    void Changed(TObject*) { ++*Count; }
  } counter{&events};
  TvlTabControl* control = AddTabControl();
  control->SetOnChanging(TvlTabChangingEvent(&counter, &TCounter::Changing));
  control->SetOnChange(TNotifyEvent(&counter, &TCounter::Changed));
  // The first tab becomes active (0) with no handler called, and the second tab leaves it at 0.
  control->Tabs()->Add(u"first");
  EXPECT_EQ(0, control->TabIndex());
  control->Tabs()->Add(u"second");
  EXPECT_EQ(0, control->TabIndex());
  EXPECT_EQ(0, events);
}

// Reading a form: TabIndex is applied after the tabs without events, and
// the page area read back is the one written.
TEST_F(PCControl, LoadingAFormFiresNoChangeEvents) {
  TvlTabControl* source = AddTabControl({u"a", u"b", u"c"});
  source->SetName(u"Tabs1");
  // TabIndex 2 differs from the 0 a new first tab gets, so reading it back shows the stored value.
  source->SetTabIndex(2);
  TMemoryStream* stream = New<TMemoryStream>();
  WriteComponentToStream(stream, source);
  Free(source);
  int events = 0;
  struct TCounter {
    int* Count;
    void Changed(TObject*) { ++*Count; }
  } counter{&events};
  TvlTabControl* target = AddTabControl();
  // The handler is attached before reading so any change fired while loading would be counted.
  target->SetOnChange(TNotifyEvent(&counter, &TCounter::Changed));
  // The stream is rewound so reading starts at the written component.
  stream->SetPosition(0);
  ReadComponentFromStream(stream, target);
  Free(stream);
  EXPECT_EQ(u"a,b,c", Captions(target->Tabs()));
  EXPECT_EQ(2, target->TabIndex());
  EXPECT_EQ(0, events);
}

// The four client-rectangle entries of a form file.
TEST_F(PCControl, TheClientRectangleInFormFiles) {
  // Writes the component to a binary stream, as a descendant of AAncestor when one is given, then
  // converts it to text form-file form for substring checks.
  auto text = [](TComponent* AComponent, TComponent* AAncestor) {
    TMemoryStream* binary = New<TMemoryStream>();
    TMemoryStream* textStream = New<TMemoryStream>();
    if (AAncestor)
      WriteDescendentToStream(binary, AComponent, AAncestor);
    else
      WriteComponentToStream(binary, AComponent);
    binary->SetPosition(0);
    ObjectBinaryToText(binary, textStream);
    // Copies the text stream's bytes into a std::string so find can search them.
    std::string result(static_cast<const char*>(textStream->Memory()), size_t(textStream->Size()));
    Free(binary);
    Free(textStream);
    return result;
  };
  const struct {
    const char* Name;
    int Width, Height;
    bool WithAncestor;
    // Example: 200 by 100 without an ancestor writes Bottom 100, Right 200 and Top 0 but no Left
    // entry; a 0 by 0 control also drops Bottom while keeping Right and Top.
    std::vector<std::string> Present, Absent;
  } cases[] = {
      {"no ancestor", 200, 100, false,
       {"ClientRectBottom = 100", "ClientRectRight = 200", "ClientRectTop = 0"}, {"ClientRectLeft"}},
      {"no ancestor, empty", 0, 0, false, {"ClientRectRight = 0", "ClientRectTop = 0"},
       {"ClientRectBottom", "ClientRectLeft"}},
      {"same as the ancestor", 200, 100, true, {}, {"ClientRectBottom", "ClientRectRight", "ClientRectTop"}},
      {"wider than the ancestor", 250, 100, true, {"ClientRectRight = 250"},
       {"ClientRectBottom", "ClientRectTop", "ClientRectLeft"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TvlTabControl* control = AddTabControl();
    control->SetBounds(0, 0, c.Width, c.Height);
    TvlTabControl* ancestor = nullptr;
    if (c.WithAncestor) {
      ancestor = AddTabControl();
      // The ancestor is 200 by 100, so only the wider case differs from it and writes just
      // ClientRectRight.
      ancestor->SetBounds(0, 0, 200, 100);
    }
    const std::string written = text(control, ancestor);
    // The whole written text is printed on failure to show what was there.
    for (const std::string& s : c.Present) EXPECT_NE(std::string::npos, written.find(s)) << written;
    for (const std::string& s : c.Absent) EXPECT_EQ(std::string::npos, written.find(s)) << written;
    Free(ancestor);
    Free(control);
  }
}

// Which option changes relayout, repaint or wait for their next use.
TEST_F(PCControl, OptionsThatRelayout) {
  const struct {
    TvlPCOption Option;
    bool Relayouts;
  } cases[] = {
      {pcoAlwaysShowGoDialogButton, true}, {pcoCloseButton, true},       {pcoFixedTabWidthWhenRotated, true},
      {pcoGoDialog, true},                 {pcoGradient, true},          {pcoGradientClientArea, true},
      {pcoNoArrows, true},                 {pcoTopToBottomText, true},   {pcoRedrawOnResize, false},
      {pcoSort, false},                    {pcoUsePageColorForTab, false},
  };
  TvlTabControl* control = AddTabControl({u"a"});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << int(c.Option));
    PainterLog() = TPainterLog();
    const TvlPCOptions before = control->Options();
    // The option is toggled and then restored, two SetOptions calls, so an option that relayouts
    // logs 2 layouts and one that does not logs 0.
    control->SetOptions(before.Contains(c.Option) ? before - c.Option : before + c.Option);
    control->SetOptions(before);
    EXPECT_EQ(c.Relayouts ? 2 : 0, PainterLog().Layouts);
  }
}

TEST_F(PCControl, GeometrySettersClampTheirValues) {
  TvlTabControl* control = AddTabControl({u"a"});
  // A negative border is raised to 0.
  control->SetImageBorder(-3);
  EXPECT_EQ(0, control->ImageBorder());
  control->SetMaxRotatedTabWidth(-5);
  EXPECT_EQ(0, control->MaxRotatedTabWidth());
  control->SetMaxRotatedTabWidth(4);  // raised to the painter's least tab width
  EXPECT_EQ(15, control->MaxRotatedTabWidth());
  // A width above the least tab width is kept as given.
  control->SetMaxRotatedTabWidth(40);
  EXPECT_EQ(40, control->MaxRotatedTabWidth());
}

// Handlers that free their control: the control returns at once.
TEST_F(PCControl, HandlersMayFreeTheControl) {
  // Each handler frees the control and sets the pointer to null, which the test checks once the
  // action returns.
  struct TFreer {
    TvlTabControl* Control = nullptr;
    void Changing(TObject*, Boolean&) { FreeAndNil(Control); }
    void Changed(TObject*) { FreeAndNil(Control); }
    void CanClose(TObject*, Boolean&) { FreeAndNil(Control); }
  };
  const struct {
    const char* Name;
    std::function<void(TvlTabControl*, TFreer&)> Bind;
    std::function<void(TvlTabControl*)> Act;
  } cases[] = {
      {"OnChanging", [](TvlTabControl* c, TFreer& f) { c->SetOnChanging(TvlTabChangingEvent(&f, &TFreer::Changing)); },
       [](TvlTabControl* c) { c->SetTabIndex(1); }},
      {"OnChange", [](TvlTabControl* c, TFreer& f) { c->SetOnChange(TNotifyEvent(&f, &TFreer::Changed)); },
       [](TvlTabControl* c) { c->SetTabIndex(1); }},
      {"OnChange after closing", [](TvlTabControl* c, TFreer& f) { c->SetOnChange(TNotifyEvent(&f, &TFreer::Changed)); },
       [](TvlTabControl* c) { c->DoClose(); }},
      {"OnCanClose", [](TvlTabControl* c, TFreer& f) { c->SetOnCanClose(TvlPCCanCloseEvent(&f, &TFreer::CanClose)); },
       [](TvlTabControl* c) { c->CanClose(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFreer freer;
    freer.Control = AddTabControl({u"a", u"b", u"c"});
    c.Bind(freer.Control, freer);
    // Act gets the pointer before it is nulled; the handler frees the control while Act's call is
    // still running.
    c.Act(freer.Control);
    // A null pointer shows the handler ran and freed the control.
    EXPECT_EQ(nullptr, freer.Control);
    Pump();
  }
}

}  // namespace
}  // namespace pagecontrol_test
