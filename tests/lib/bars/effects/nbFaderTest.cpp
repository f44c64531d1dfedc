// The fader on the manual clock: frames and their times per direction, the
// timing values an object gives, the queue limit, a fade turned midway,
// when fading is refused, and objects that end fades from their repaint.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lib/bars/effects/nbFader.h"
#include "lib/foundation/nbGDIPlusAPI.h"
#include "lib/foundation/nbGDIPlusClasses.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Backend.h"
#include "platform/win/Modules.h"
#include "platform/win/Windows.h"

namespace {

// The setter of the menu-animation setting (the getter's number + 1).
constexpr win::UINT kSetMenuAnimation = win::SPI_GETMENUANIMATION + 1;

// A 32-bit bitmap of one opaque grey level.
TBitmap* GreyBitmap(Integer AWidth, Integer AHeight, Byte ALevel) {
  TBitmap* b = New<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(AWidth, AHeight);
  // A width below 1 returns the bitmap with no pixel written; RefusedObjectsAndImages uses width 0
  // to hand the fader an empty out look.
  if (AWidth < 1) return b;
  for (Integer y = 0; y < AHeight; ++y) {
    auto* row = static_cast<Cardinal*>(b->ScanLine(y));
    // Alpha is 0xFF and the level is copied into all three colour bytes, so level 255 gives
    // 0xFFFFFFFF and the low byte that RepaintFadeFrame reads back is the level itself.
    for (Integer x = 0; x < AWidth; ++x) row[x] = 0xFF000000u | (Cardinal(ALevel) * 0x010101u);
  }
  return b;
}

// One repaint as the object saw it: the message clock at that moment and the blended level, so
// tests can check both the blend and the gap between frames.
struct TFrame {
  win::DWORD Time;
  Integer Level;  // the grey level of the work image's first pixel
};

// A fading object whose looks are black (out) and white (in): the level of a
// frame is the weight of the "in" look.
class TTestFadingObject : public TvlIUnknownObject, public InbFadingObject {
  CL_CLASS(TTestFadingObject, TvlIUnknownObject)
 public:
  Boolean AgreesToFade() override { return Agrees; }
  void RepaintFadeFrame() override {
    TnbGPImage* image = nullptr;
    // A frame is recorded only between FadeStarted and FadeFinished, while Data is set, and only
    // if GetFrame hands over an image; its level is the low byte of the first pixel.
    if (Data && Data->GetFrame(image)) Frames.push_back({win::MessageClock(), Integer(image->GetBitmapBits()[0] & 0xFF)});
    // The hook runs after the frame is recorded, so a test can remove elements from inside a
    // repaint, as RepaintMayEndFades does.
    if (OnRepaint) OnRepaint();
  }
  void FadeStarted(InbFadingElementData* AData) override {
    Data = AData;
    ++Started;
  }
  // Clearing Data here means a later repaint records no frame; RemoveShowsTheEndLook checks that
  // Data is null after Remove.
  void FadeFinished() override {
    Data = nullptr;
    ++Finished;
  }
  void ProvideFadeImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage, Integer& AInCount, Integer& AInDelay,
                         Integer& AOutCount, Integer& AOutDelay) override {
    // Records the values the fader offers before any override, in the order in count, in delay,
    // out count, out delay; FramesAndTimesPerDirection expects 4, 15, 12, 20.
    DefaultsSeen = {AInCount, AInDelay, AOutCount, AOutDelay};
    if (InCount) AInCount = *InCount;
    if (InDelay) AInDelay = *InDelay;
    if (OutCount) AOutCount = *OutCount;
    if (OutDelay) AOutDelay = *OutDelay;
    // Without images the out parameters are left as the fader passed them, which
    // RefusedObjectsAndImages expects to be refused.
    if (!GiveImages) return;
    // The out look is black and OutWidth wide, the in look white and 4 x 2. OutWidth 5 makes the
    // two sizes differ, and 0 makes the out look empty.
    AFadeOutImage = GreyBitmap(OutWidth, 2, 0);
    AFadeInImage = GreyBitmap(4, 2, 255);
  }

  Boolean Agrees = true;
  Boolean GiveImages = true;
  Integer OutWidth = 4;
  // An unset optional keeps the value the fader offered; a set one replaces it, even when it is 0
  // or negative.
  std::optional<Integer> InCount, InDelay, OutCount, OutDelay;
  std::vector<Integer> DefaultsSeen;
  InbFadingElementData* Data{};
  std::vector<TFrame> Frames;
  Integer Started{}, Finished{};
  std::function<void()> OnRepaint;
};

CL_IMPLEMENT_CLASS(TTestFadingObject)

class TTestFader : public TnbFader {
  CL_CLASS(TTestFader, TnbFader)
 public:
  Integer Bits = 32;

 protected:
  // The screen depth the fader consults when it decides whether it is ready;
  // NothingFadesWhenNotReady sets 16 to have fading refused and 24 to have it allowed.
  Integer ScreenBitsPerPixel() override { return Bits; }
};

CL_IMPLEMENT_CLASS(TTestFader)

class FaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // On the manual clock the message clock moves only through AdvanceManualClock in Run, so frame
    // times can be compared exactly.
    win::SetManualClock(true);
    Fader = New<TTestFader>();
    // Enabled regardless of the system's menu-animation setting, so only NothingFadesWhenNotReady
    // depends on that setting.
    Fader->SetState(fasEnabled);
  }
  void TearDown() override {
    // Objects may still be queued in the fader, so the fader goes first and the objects after it.
    Free(Fader);
    for (TTestFadingObject* o : Objects) Free(o);
    // Turns menu animation back on (value 1), because NothingFadesWhenNotReady and
    // SystemSettingOfThePlatform change it.
    win::SystemParametersInfoW(kSetMenuAnimation, 0, reinterpret_cast<void*>(1), 0);
    win::SetManualClock(false);
  }
  TTestFadingObject* NewObject() {
    Objects.push_back(New<TTestFadingObject>());
    return Objects.back();
  }
  // Lets the 10 ms timer run for AMilliseconds.
  void Run(win::DWORD AMilliseconds) {
    // Each step advances 10 ms and then processes messages, giving the timer one chance per step;
    // a length that is not a multiple of 10 rounds up, so Run(15) runs 20 ms.
    for (win::DWORD t = 0; t < AMilliseconds; t += 10) {
      win::AdvanceManualClock(10);
      Application->ProcessMessages();
    }
  }
  TnbFadingElement* ElementOf(TTestFadingObject* AObject) {
    TnbFadingElement* e = nullptr;
    // Find leaves e null when the object is not queued, and the tests assert against that.
    Fader->Find(AObject, e);
    return e;
  }

  TTestFader* Fader{};
  std::vector<TTestFadingObject*> Objects;
};

TEST_F(FaderTest, FramesAndTimesPerDirection) {
  struct Case {
    const char* Name;
    TnbFadingState State;
    std::optional<Integer> Count, Delay;
    std::vector<Integer> Levels;  // the blended frames, start and end looks excluded
    win::DWORD Gap;               // between two frames
    Integer Start, End;           // the looks shown first and last
  };
  std::vector<Integer> out12;
  // Each step takes 21 off 255: step 1 is 234 and step 12 is 255 - 252 = 3, with the end look 0
  // following as a frame of its own.
  for (Integer s = 1; s <= 12; ++s) out12.push_back(255 - 21 * s);
  // The gap is the delay cut to whole 10 ms ticks: the default in delay of 15 gives one tick (10
  // ms), the out delay of 20 gives two and 40 gives four.
  const Case cases[] = {
      {"fade-in defaults", fsFadeIn, {}, {}, {64, 128, 192, 255}, 10, 0, 255},
      {"fade-out defaults", fsFadeOut, {}, {}, out12, 20, 255, 0},
      {"fade-in 2 frames of 40 ms", fsFadeIn, 2, 40, {128, 255}, 40, 0, 255},
      {"frame count 0 is the default", fsFadeIn, 0, {}, {64, 128, 192, 255}, 10, 0, 255},
      {"negative count is the default", fsFadeIn, -3, {}, {64, 128, 192, 255}, 10, 0, 255},
      {"delay 5 is the default", fsFadeIn, {}, 5, {64, 128, 192, 255}, 10, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestFadingObject* o = NewObject();
    if (c.State == fsFadeIn) {
      o->InCount = c.Count;
      o->InDelay = c.Delay;
    } else {
      o->OutCount = c.Count;
      o->OutDelay = c.Delay;
    }
    const win::DWORD start = win::MessageClock();
    if (c.State == fsFadeIn)
      Fader->FadeIn(o);
    else
      Fader->FadeOut(o);
    // The same defaults are offered whichever direction the fade takes.
    EXPECT_EQ(o->DefaultsSeen, (std::vector<Integer>{4, 15, 12, 20}));
    ASSERT_TRUE(Fader->Contains(o));
    EXPECT_TRUE(Fader->TimerEnabled());
    Run(2000);
    EXPECT_FALSE(Fader->Contains(o));
    EXPECT_FALSE(Fader->TimerEnabled());
    EXPECT_EQ(o->Started, 1);
    EXPECT_EQ(o->Finished, 1);
    // Two frames more than the blended levels: the start look, painted at once, and the end look
    // after the last blend.
    ASSERT_EQ(o->Frames.size(), c.Levels.size() + 2);
    EXPECT_EQ(o->Frames.front().Level, c.Start);
    // The first frame carries the time of the FadeIn or FadeOut call itself, before any tick.
    EXPECT_EQ(o->Frames.front().Time, start);
    EXPECT_EQ(o->Frames.back().Level, c.End);
    for (size_t i = 0; i < c.Levels.size(); ++i) {
      EXPECT_EQ(o->Frames[i + 1].Level, c.Levels[i]) << "frame " << i + 1;
      // Frame i + 1 comes i + 1 gaps after the start; for example the third fade-out frame lands
      // at 60 ms.
      EXPECT_EQ(o->Frames[i + 1].Time - start, c.Gap * (i + 1)) << "frame " << i + 1;
    }
  }
}

TEST_F(FaderTest, TimingValuesAreLimited) {
  struct Case {
    std::optional<Integer> Count, Delay;
    // Counts above 32 are cut to 32 and delays above 300 to 300, while delays below 10 fall back
    // to 15; Ticks is the delay in whole 10 ms ticks, so 299 gives 29 and 15 gives 1.
    Integer ExpectedCount, ExpectedDelay, Ticks;
  } const cases[] = {
      {100, {}, 32, 15, 1}, {{}, 1000, 4, 300, 30}, {{}, 10, 4, 10, 1}, {{}, 9, 4, 15, 1}, {32, 299, 32, 299, 29},
  };
  for (const Case& c : cases) {
    TTestFadingObject* o = NewObject();
    o->InCount = c.Count;
    o->InDelay = c.Delay;
    Fader->FadeIn(o);
    TnbFadingElement* e = ElementOf(o);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->FadeInAnimationFrameCount(), c.ExpectedCount);
    EXPECT_EQ(e->FadeInAnimationFrameDelay(), c.ExpectedDelay);
    EXPECT_EQ(e->FadingDelayCount(), c.Ticks);
    // Each case's element is removed before the next case adds its own.
    Fader->Remove(o, false);
  }
}

TEST_F(FaderTest, EleventhFadeEndsTheOldestAtOnce) {
  std::vector<TTestFadingObject*> objects;
  for (Integer i = 0; i < 11; ++i) objects.push_back(NewObject());
  for (Integer i = 0; i < 10; ++i) Fader->FadeIn(objects[size_t(i)]);
  // The ten fades run for 20 ms, so the eleventh arrives while the queue is at its default limit
  // of 10.
  Run(20);
  EXPECT_EQ(Fader->List()->Count(), 10);
  Fader->FadeIn(objects[10]);
  EXPECT_EQ(Fader->List()->Count(), 10);
  // The oldest, objects[0], leaves the queue finished at its in look, so the count stays at 10.
  EXPECT_FALSE(Fader->Contains(objects[0]));
  EXPECT_EQ(objects[0]->Finished, 1);
  EXPECT_EQ(objects[0]->Frames.back().Level, 255);  // its end look at once
  for (Integer i = 1; i < 11; ++i) EXPECT_TRUE(Fader->Contains(objects[size_t(i)]));
}

TEST_F(FaderTest, MaxAnimationCountIsClampedAndTrims) {
  EXPECT_EQ(Fader->MaxAnimationCount(), 10);
  struct Case {
    Integer Set, Expected;
  } const cases[] = {{25, 20}, {20, 20}, {3, 3}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) {
    Fader->SetMaxAnimationCount(c.Set);
    EXPECT_EQ(Fader->MaxAnimationCount(), c.Expected) << c.Set;
  }
  Fader->SetMaxAnimationCount(10);
  std::vector<TTestFadingObject*> objects;
  for (Integer i = 0; i < 5; ++i) {
    objects.push_back(NewObject());
    Fader->FadeOut(objects.back());
  }
  // Lowering the limit to 2 ends the three oldest fades and keeps the two newest, objects[3] and
  // objects[4].
  Fader->SetMaxAnimationCount(2);
  EXPECT_EQ(Fader->List()->Count(), 2);
  EXPECT_TRUE(Fader->Contains(objects[3]));
  EXPECT_TRUE(Fader->Contains(objects[4]));
  // -1 is held at 0, which empties the queue and stops the timer.
  Fader->SetMaxAnimationCount(-1);
  EXPECT_EQ(Fader->List()->Count(), 0);
  EXPECT_FALSE(Fader->TimerEnabled());
  for (TTestFadingObject* o : objects) {
    EXPECT_EQ(o->Finished, 1);
    EXPECT_EQ(o->Frames.back().Level, 0);  // the out look ends a fade-out
  }
  // With 0 nothing fades: the object switches at once.
  TTestFadingObject* late = NewObject();
  Fader->FadeIn(late);
  EXPECT_FALSE(Fader->Contains(late));
  EXPECT_EQ(late->Finished, 1);
}

TEST_F(FaderTest, TurnedFadeCarriesItsStageOver) {
  struct Case {
    const char* Name;
    TnbFadingState First;
    // StageAfter is the stage the turned element reports; a first stage of 0 carries over as the
    // full out count of 12.
    Integer InCount, OutCount, StageBefore, StageAfter;
  } const cases[] = {
      {"stage 2 of 4 in continues at 7 of 12 out", fsFadeIn, 4, 12, 2, 7},
      {"a tie goes to the even stage", fsFadeIn, 3, 6, 1, 4},
      {"a tie goes to the even stage (up)", fsFadeIn, 3, 2, 1, 2},
      {"out to in", fsFadeOut, 4, 12, 6, 2},
      {"nothing done yet", fsFadeIn, 4, 12, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestFadingObject* o = NewObject();
    o->InCount = c.InCount;
    o->OutCount = c.OutCount;
    o->InDelay = 10;
    o->OutDelay = 10;
    if (c.First == fsFadeIn)
      Fader->FadeIn(o);
    else
      Fader->FadeOut(o);
    // With 10 ms delays each tick is one stage, so StageBefore ticks reach that stage.
    Run(10 * win::DWORD(c.StageBefore));
    TnbFadingElement* e = ElementOf(o);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->Stage(), c.StageBefore);
    if (c.First == fsFadeIn)
      Fader->FadeOut(o);
    else
      Fader->FadeIn(o);
    EXPECT_EQ(e->State(), c.First == fsFadeIn ? fsFadeOut : fsFadeIn);
    EXPECT_EQ(e->Stage(), c.StageAfter);
    // Started stays at 1: the turned fade keeps the element e that the following checks still use.
    EXPECT_EQ(o->Started, 1);  // the same element goes on
    // The same direction again changes nothing.
    if (c.First == fsFadeIn)
      Fader->FadeOut(o);
    else
      Fader->FadeIn(o);
    EXPECT_EQ(e->Stage(), c.StageAfter);
    Fader->Remove(o, false);
  }
}

TEST_F(FaderTest, NothingFadesWhenNotReady) {
  struct Case {
    const char* Name;
    TnbFaderAnimationState State;
    Boolean SystemAnimation;
    Integer Bits;
    Boolean Fades;
  } const cases[] = {
      {"default follows the system: on", fasDefault, true, 32, true},
      {"default follows the system: off", fasDefault, false, 32, false},
      {"enabled whatever the system says", fasEnabled, false, 32, true},
      {"disabled", fasDisabled, true, 32, false},
      {"16-bit screen", fasEnabled, true, 16, false},
      {"24-bit screen", fasEnabled, true, 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The setter constant (getter + 1) carries the new value in the pointer argument.
    win::SystemParametersInfoW(kSetMenuAnimation, 0, reinterpret_cast<void*>(c.SystemAnimation ? 1 : 0), 0);
    EXPECT_EQ(nbFaderSystemAnimationEnabled(), c.SystemAnimation);
    Fader->SetState(c.State);
    Fader->Bits = c.Bits;
    // Readiness needs a state that allows fading (fasDefault follows the system setting) and, in
    // these cases, a screen of at least 24 bits.
    EXPECT_EQ(Fader->IsReady(), c.Fades);
    TTestFadingObject* o = NewObject();
    Fader->FadeIn(o);
    EXPECT_EQ(Fader->Contains(o), c.Fades);
    EXPECT_EQ(o->Started, c.Fades ? 1 : 0);
    // Clear empties the queue, so each case starts with no other fade queued.
    Fader->Clear();
  }
}

TEST_F(FaderTest, NothingFadesWithoutTheBlendingEngine) {
  nbUnloadGdiPlus();
  // With GDI+ unloaded and its library reported missing, FadeIn queues nothing. The result is
  // captured first so the library can be restored before the expectations run.
  win::SetLibraryMissing(u"gdiplus.dll", win::TRUE);
  TTestFadingObject* o = NewObject();
  Fader->FadeIn(o);
  const Boolean contained = Fader->Contains(o);
  win::SetLibraryMissing(u"gdiplus.dll", win::FALSE);
  nbLoadGdiPlus();
  EXPECT_FALSE(contained);
  EXPECT_EQ(o->Started, 0);
}

TEST_F(FaderTest, RefusedObjectsAndImages) {
  struct Case {
    const char* Name;
    std::function<void(TTestFadingObject*)> Prepare;
  } const cases[] = {
      {"the object does not agree", [](TTestFadingObject* o) { o->Agrees = false; }},
      {"no images", [](TTestFadingObject* o) { o->GiveImages = false; }},
      {"an empty image", [](TTestFadingObject* o) { o->OutWidth = 0; }},
      {"looks of two sizes", [](TTestFadingObject* o) { o->OutWidth = 5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestFadingObject* o = NewObject();
    c.Prepare(o);
    Fader->FadeIn(o);
    EXPECT_FALSE(Fader->Contains(o));
    EXPECT_EQ(o->Started, 0);
  }
  // An object that is no fading object, and nil.
  TObject* plain = New<TObject>();
  Fader->FadeIn(plain);
  Fader->FadeOut(nullptr);
  EXPECT_FALSE(Fader->Contains(plain));
  Fader->Remove(plain, true);
  Free(plain);
  EXPECT_FALSE(Fader->TimerEnabled());
}

TEST_F(FaderTest, RemoveShowsTheEndLook) {
  for (Boolean destroying : {false, true}) {
    TTestFadingObject* o = NewObject();
    Fader->FadeOut(o);
    Run(40);
    // With and without the destroying flag, Remove after 40 ms of fading (two 20 ms ticks) paints
    // the fade-out's end look, 0, and calls FadeFinished.
    Fader->Remove(o, destroying);
    EXPECT_FALSE(Fader->Contains(o));
    EXPECT_EQ(o->Finished, 1);
    EXPECT_EQ(o->Frames.back().Level, 0);
    EXPECT_EQ(o->Data, nullptr);
  }
}

TEST_F(FaderTest, RepaintMayEndFades) {
  // A repaint that ends its own fade, and one that ends another's, while the
  // timer ticks and while an element ends.
  TTestFadingObject* self = NewObject();
  TTestFadingObject* other = NewObject();
  TTestFadingObject* third = NewObject();
  Fader->FadeIn(other);
  Fader->FadeIn(third);
  // self is queued last, behind other and third.
  Fader->FadeIn(self);
  Integer repaints = 0;
  self->OnRepaint = [&] {
    // On its first frame self removes other and then itself while the fader is still stepping
    // through its list; third must stay queued.
    if (++repaints == 1) {  // the first frame
      Fader->Remove(other, false);
      Fader->Remove(self, false);
    }
  };
  Run(10);
  EXPECT_FALSE(Fader->Contains(self));
  EXPECT_FALSE(Fader->Contains(other));
  EXPECT_TRUE(Fader->Contains(third));
  EXPECT_EQ(self->Finished, 1);
  // An ending element's repaint that clears the fader and shrinks the queue.
  third->OnRepaint = [&] {
    // The hook clears itself first, so it runs only once even if more repaints follow.
    third->OnRepaint = nullptr;
    Fader->SetMaxAnimationCount(0);
    Fader->Clear();
  };
  // Remove paints third's end look, and that repaint sets the limit to 0 and clears the fader
  // while third is still ending.
  Fader->Remove(third, false);
  EXPECT_EQ(Fader->List()->Count(), 0);
  EXPECT_EQ(third->Finished, 1);
}

TEST_F(FaderTest, SystemSettingOfThePlatform) {
  // The platform answers menu animation and fading on unless its
  // configuration turns them off; the setting can be changed and read back.
  win::BOOL fade = win::FALSE;
  // The call must succeed; the fade value it returns is not checked.
  EXPECT_TRUE(win::SystemParametersInfoW(win::SPI_GETMENUFADE, 0, &fade, 0));
  for (Boolean on : {false, true}) {
    win::SystemParametersInfoW(kSetMenuAnimation, 0, reinterpret_cast<void*>(on ? 1 : 0), 0);
    EXPECT_EQ(nbFaderSystemAnimationEnabled(), on);
  }
}

}  // namespace
