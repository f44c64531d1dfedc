// The navigation controller on a made-up bar: the key-tip wait (500 ms of
// held Alt, or the release), typing that narrows and executes, keys that
// match nothing, Esc one container back, and requests that a helper cannot
// answer refused on the keyboard path.
#include "lib/bars/input/nbBarKeyTipWindows.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/input/NavigationFakes.h"

namespace {

using navtest::NavigationFixture;
using navtest::Narrow;
using navtest::TFakeHelper;

// A bar holding "F" (made F1), "FI" and "S"; "S" opens a menu holding "P".
class ControllerTest : public NavigationFixture {
 protected:
  void SetUp() override {
    NavigationFixture::SetUp();
    Bar = Make(u"bar", nullptr, TRect{0, 0, 300, 20});
    Bar->CanSelect = false;
    Bar->Container = true;
    F = Make(u"f", Bar, TRect{0, 0, 40, 20});
    F->Default = u"F";
    FI = Make(u"fi", Bar, TRect{40, 0, 80, 20});
    FI->Default = u"FI";
    S = Make(u"s", Bar, TRect{80, 0, 120, 20});
    S->Default = u"S";
    Menu = Make(u"menu", S, TRect{80, 20, 200, 100});
    Menu->CanSelect = false;
    Menu->Container = true;
    P = Make(u"p", Menu, TRect{80, 20, 200, 40});
    P->Default = u"P";
    // S opens its menu: the key tips go on in the menu.
    S->OnExecute = [this] { Controller()->SetKeyTipsShowingState(Menu, String()); };
  }
  // The hook's part: the key when the controller needs it.
  Boolean Type(Word AKey, TShiftState AShift = {}) {
    if (!Controller()->NeedsKey(AKey, AShift)) return false;
    Controller()->HandleKey(AKey, AShift);
    return true;
  }
  std::vector<String> Showing() { return Windows->Showing(Controller()->KeyTipsData()); }
  Integer Beeps() {
    Integer n = 0;
    for (const String& s : Display.Sounds()) n += s == u"SystemDefault";
    return n;
  }


 public:
  TFakeHelper *Bar{}, *F{}, *FI{}, *S{}, *Menu{}, *P{};
};

TEST_F(ControllerTest, HeldAltShowsTheKeyTipsAfter500Milliseconds) {
  nbAltPending() = true;
  Controller()->BeginKeyTipsWaiting(Bar);
  EXPECT_TRUE(Controller()->IsKeyTipsWaiting());
  Wait(490);
  EXPECT_FALSE(Controller()->KeyTipsHandlingMode());
  Wait(20);
  EXPECT_TRUE(Controller()->KeyTipsHandlingMode());
  EXPECT_FALSE(Controller()->IsKeyTipsWaiting());
  EXPECT_EQ(Controller()->ActiveKeyTipContainer(), Bar);
  EXPECT_EQ(Showing(), (std::vector<String>{u"F1", u"FI", u"S"}));
}

TEST_F(ControllerTest, AQuickReleaseShowsTheKeyTipsOnRelease) {
  nbAltPending() = true;
  Controller()->BeginKeyTipsWaiting(Bar);
  nbAltPending() = false;  // released before the 500 ms
  Wait(600);
  EXPECT_FALSE(Controller()->KeyTipsHandlingMode());
  EXPECT_TRUE(Controller()->IsKeyTipsWaiting());
  Controller()->EndKeyTipsWaiting(true);
  EXPECT_EQ(Showing(), (std::vector<String>{u"F1", u"FI", u"S"}));
}

TEST_F(ControllerTest, TypingNarrowsAndExecutes) {
  struct TCase {
    std::vector<Word> Keys;
    TFakeHelper* ControllerTest::*Executed;
  };
  const TCase cases[] = {
      {{'F', '1'}, &ControllerTest::F},
      {{'F', 'I'}, &ControllerTest::FI},
      {{'S'}, &ControllerTest::S},
      {{'S', 'P'}, &ControllerTest::P},  // S opens the menu, P runs in it
  };
  for (const TCase& c : cases) {
    Controller()->SetKeyTipsShowingState(Bar, String());
    for (TFakeHelper* h : {F, FI, S, P}) h->Executed = 0;
    for (Word key : c.Keys) EXPECT_TRUE(Type(key));
    for (TFakeHelper* h : {F, FI, S, P})
      EXPECT_EQ(h->Executed, h == this->*c.Executed || (h == S && c.Keys[0] == 'S') ? 1 : 0)
          << Narrow(h->Name) << " after " << c.Keys.size() << " keys";
    Controller()->StopKeyboardHandling();
  }
  // F keeps both tips that begin with it and hides S.
  Controller()->SetKeyTipsShowingState(Bar, String());
  Type('F');
  EXPECT_EQ(Controller()->TypingString(), u"F");
  EXPECT_EQ(Showing(), (std::vector<String>{u"F1", u"FI"}));
  EXPECT_EQ(F->Executed + FI->Executed, 0);
}

TEST_F(ControllerTest, AKeyNoTipBeginsWithBeepsAndIsConsumedUnlessAltIsHeld) {
  Controller()->SetKeyTipsShowingState(Bar, String());
  const Integer before = Beeps();
  EXPECT_TRUE(Type('Q'));
  EXPECT_EQ(Beeps(), before + 1);
  EXPECT_TRUE(Controller()->KeyTipsHandlingMode());
  EXPECT_EQ(Showing(), (std::vector<String>{u"F1", u"FI", u"S"}));
  // With Alt held the key goes on (an accelerator of the form).
  EXPECT_FALSE(Controller()->IsKeyTipsKey('Q', {ssAlt}));
  // Keys that type no text are not key-tip keys.
  EXPECT_FALSE(Controller()->IsKeyTipsKey(win::VK_F5, {}));
  EXPECT_FALSE(Controller()->IsKeyTipsKey(win::VK_SPACE, {}));
}

TEST_F(ControllerTest, EscapeGoesBackOneContainerThenStops) {
  Controller()->SetKeyTipsShowingState(Bar, String());
  Type('S');
  ASSERT_EQ(Controller()->ActiveKeyTipContainer(), Menu);
  EXPECT_EQ(Showing(), (std::vector<String>{u"P"}));
  EXPECT_TRUE(Type(win::VK_ESCAPE));
  EXPECT_EQ(Controller()->ActiveKeyTipContainer(), Bar);
  EXPECT_TRUE(Type(win::VK_ESCAPE));
  EXPECT_FALSE(Controller()->KeyTipsHandlingMode());
  EXPECT_EQ(Controller()->SelectedObject(), nullptr);
}

TEST_F(ControllerTest, TypingWhileWaitingNarrowsWithoutTheTimer) {
  nbAltPending() = true;
  Controller()->BeginKeyTipsWaiting(Bar);
  EXPECT_TRUE(Type('F'));
  EXPECT_FALSE(Controller()->IsKeyTipsWaiting());
  EXPECT_EQ(Controller()->ActiveKeyTipContainer(), Bar);
  EXPECT_EQ(Showing(), (std::vector<String>{u"F1", u"FI"}));
  EXPECT_FALSE(nbAltPending());
}

TEST_F(ControllerTest, RequestsWithoutAnAnswerAreRefusedOnTheKeyboardPath) {
  // A direct caller gets the exception.
  EXPECT_THROW(Controller()->BeginKeyTipsWaiting(nullptr), EnbException);
  nbAltPending() = true;
  Controller()->BeginKeyTipsWaiting(Bar);
  EXPECT_THROW(Controller()->BeginKeyTipsWaiting(Menu), EnbException);
  Controller()->EndKeyTipsWaiting(false);
  // The keyboard path refuses instead.
  EXPECT_FALSE(Controller()->RequestKeyTipsWaiting(nullptr));
  EXPECT_TRUE(Controller()->RequestKeyTipsWaiting(Bar));
  EXPECT_FALSE(Controller()->RequestKeyTipsWaiting(Menu));
  Controller()->EndKeyTipsWaiting(false);
  // A root that cannot say what to select: nothing selected, nothing raised.
  Bar->Raises = true;
  EXPECT_NO_THROW(Controller()->SelectDefaultObject(Bar));
  EXPECT_FALSE(Controller()->NavigationMode());
  // A container that cannot say where its tips show: nothing shown.
  EXPECT_NO_THROW(Controller()->SetKeyTipsShowingState(Bar, String()));
  EXPECT_TRUE(Windows->Shown.empty());
  EXPECT_NO_THROW(Controller()->HandleKey('F', {}));
  EXPECT_NO_THROW(Controller()->StopKeyboardHandling());
}

TEST_F(ControllerTest, ArrowsMoveSpatiallyAndTabInLogicalOrder) {
  Controller()->SelectDefaultObject(Bar);
  ASSERT_EQ(Controller()->AssignedSelectedObject(), F);
  EXPECT_TRUE(Controller()->NavigationMode());
  EXPECT_TRUE(Type(win::VK_RIGHT));
  EXPECT_EQ(Controller()->AssignedSelectedObject(), FI);
  EXPECT_TRUE(Type(win::VK_LEFT));
  EXPECT_EQ(Controller()->AssignedSelectedObject(), F);
  EXPECT_TRUE(Type(win::VK_LEFT));  // around the row
  EXPECT_EQ(Controller()->AssignedSelectedObject(), S);
  EXPECT_TRUE(Type(win::VK_TAB));  // past the last: around to the first
  EXPECT_EQ(Controller()->AssignedSelectedObject(), F);
  EXPECT_TRUE(Type(win::VK_TAB, {ssShift}));
  EXPECT_EQ(Controller()->AssignedSelectedObject(), S);
  EXPECT_TRUE(Type(win::VK_TAB, {ssShift}));
  EXPECT_EQ(Controller()->AssignedSelectedObject(), FI);
  // Alt ends the navigation.
  EXPECT_TRUE(Type(win::VK_MENU));
  EXPECT_EQ(Controller()->AssignedSelectedObject(), nullptr);
}

TEST_F(ControllerTest, AFreedContainerOrSelectionIsForgotten) {
  Controller()->SetKeyTipsShowingState(Menu, String());
  Controller()->AssignSelection(P, Menu);
  P->OwnerObjectFreed();
  EXPECT_EQ(Controller()->AssignedSelectedObject(), nullptr);
  EXPECT_EQ(Controller()->AssignedSelectedObjectParent(), Menu);
  Menu->OwnerObjectFreed();
  EXPECT_EQ(Controller()->AssignedSelectedObjectParent(), nullptr);
  EXPECT_FALSE(Controller()->KeyTipsHandlingMode());
}

TEST_F(ControllerTest, TheDefaultWindowsShowEachTipAtItsBasePoint) {
  struct TCase {
    TAlignment Horz;
    TvlAlignmentVert Vert;
    TRect Expected;
  };
  const TCase cases[] = {
      {taLeftJustify, vaTop, {100, 50, 120, 66}},
      {taCenter, vaCenter, {90, 42, 110, 58}},
      {taRightJustify, vaBottom, {80, 34, 100, 50}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TnbBarKeyTipWindow::PlaceTip(TPoint{100, 50}, TSize{20, 16}, c.Horz, c.Vert), c.Expected);
}

}  // namespace
