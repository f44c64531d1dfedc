// The keyboard-state panel: its keys and captions, the width rules, the
// real key toggles on the headless screen (injected presses, the system's
// lock keys reported by the backend, a held key), the polling that repaints
// only on a change, and its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/bars/statusbar/nbStatusBarKeyboardState.h"
#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/GdiText.h"
#include "tests/lib/bars/statusbar/StatusBarFixture.h"

using namespace statusbartest;

namespace {

// The order in which ActiveKeys reports keys and WidthRules sums boxes. It matches the
// left-to-right order of the panel's boxes that the offsets passed to ShowsCaption assume.
constexpr TnbStatusBarKeyboardState kKeys[] = {nbksCapsLock, nbksNumLock, nbksScrollLock, nbksInsert};

class KeyboardStateTest : public StatusBarFixture {
 protected:
  // Every test starts from the backend's starting key state, in which only Num Lock is on.
  void SetUp() override {
    StatusBarFixture::SetUp();
    testing_support::ReleaseInjectedInput();
  }

  // A counting bar with a keyboard-state panel first and a text panel after.
  TnbStatusBarKeyboardStatePanelStyle* NewKeyboardPanel() {
    // Form owns the bar, so a bar a test does not free goes with the form. WidthRules frees it
    // itself so that each case gets a fresh one.
    Bar = New<TSbCountingStatusBar>(static_cast<TComponent*>(Form));
    Bar->SetParent(Form);
    TnbStatusBarPanel* p = Bar->Panels()->Add();
    p->SetPanelStyleClass(ClassOf<TnbStatusBarKeyboardStatePanelStyle>());
    // A second, text panel follows the keyboard panel, so the first width in the view info is the
    // keyboard panel's own.
    Bar->Panels()->Add();
    Pump();
    // The cast holds because the style class was set just above.
    return static_cast<TnbStatusBarKeyboardStatePanelStyle*>(p->PanelStyle());
  }

  // The text width of a caption in the style's font.
  static Integer TextWidthOf(TnbStatusBarKeyboardStatePanelStyle* AStyle, const String& AText) {
    // A small off-screen bitmap only provides a canvas on which to measure text in the style's
    // font.
    TBitmap* b = New<TBitmap>();
    Finally freeB([&] { Free(b); });
    b->SetSize(4, 4);
    b->Canvas()->Font()->Assign(AStyle->Font());
    return b->Canvas()->TextWidth(AText);
  }
  static Integer BoxWidthOf(TnbStatusBarKeyboardStatePanelStyle* AStyle, TnbStatusBarKeyboardState AKey) {
    TnbStatusBarKeyStateAppearance* info = AStyle->KeyInfo(AKey);
    // A box is as wide as the wider of its two captions plus 4. For example, with OVR measuring 24
    // and INS 19, the Insert box is 28.
    return std::max(TextWidthOf(AStyle, info->ActiveCaption()), TextWidthOf(AStyle, info->InactiveCaption())) + 4;
  }

  // Which keys show active, in Caps Lock .. Insert order.
  std::vector<Boolean> ActiveKeys(TnbStatusBarKeyboardStatePanelStyle* AStyle) {
    std::vector<Boolean> result;
    for (TnbStatusBarKeyboardState key : kKeys) result.push_back(AStyle->IsKeyActive(key));
    return result;
  }

  // Whether the bar shows ACaption in AColor in the box at ALeft (the
  // panel's first key box starts at 0; boxes have a one-pixel bevel).
  Boolean ShowsCaption(Integer ALeft, Integer AWidth, const String& ACaption, TColor AColor,
                       TnbStatusBarKeyboardStatePanelStyle* AStyle) {
    // Invalidate and Pump queue the paint, and RedrawWindow with RDW_UPDATENOW then paints at
    // once. This puts the pixels on screen before Compose copies them into the display's buffer.
    Bar->Invalidate();
    Pump();
    win::RedrawWindow(Bar->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    Pump();
    Display.Compose();
    // The compared strip leaves out the one-pixel bevel on each side, and its Right is exclusive.
    // For example, ALeft 0 and AWidth 30 compare columns 1 to 28.
    const TRect text{ALeft + 1, 3, ALeft + AWidth - 1, 19};
    TBitmap* expected = New<TBitmap>();
    Finally freeExpected([&] { Free(expected); });
    expected->SetSize(text.Right - text.Left, text.Bottom - text.Top);
    // This rebuilds what the panel should draw: the bar's colour behind, and the caption in the
    // style's font and AColor. bsClear keeps the text from painting its own background over the
    // fill.
    expected->Canvas()->Brush()->SetColor(Bar->Color());
    expected->Canvas()->FillRect(TRect{0, 0, expected->Width(), expected->Height()});
    expected->Canvas()->Font()->Assign(AStyle->Font());
    expected->Canvas()->Font()->SetColor(AColor);
    expected->Canvas()->Brush()->SetStyle(bsClear);
    String s = ACaption;
    win::RECT r{0, 0, expected->Width(), expected->Height()};
    // The caption is drawn centred on a single line. DT_NOPREFIX keeps an ampersand from turning
    // into an underline.
    win::DrawTextW(expected->Canvas()->Handle(), s.data(), Integer(s.size()), &r,
                   win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX);
    // Every pixel must match exactly, so a single pixel of a wrong caption or a wrong colour makes
    // the result false.
    for (int y = 0; y < expected->Height(); ++y)
      for (int x = 0; x < expected->Width(); ++x) {
        // Display.Pixel reads screen coordinates, so each bar client point is mapped there first.
        const TPoint p = Bar->ClientToScreen(TPoint{text.Left + x, text.Top + y});
        if (TColor(Display.Pixel(p.X, p.Y)) != expected->Canvas()->Pixels(x, y)) return false;
      }
    return true;
  }

  // Null until NewKeyboardPanel or the scenario test creates a counting bar.
  TSbCountingStatusBar* Bar{};
};

TEST_F(KeyboardStateTest, TheFourKeysWithTheirCaptionsAndColours) {
  TnbStatusBarKeyboardStatePanelStyle* style = NewKeyboardPanel();
  struct TKey {
    TnbStatusBarKeyboardState Key;
    Integer Code;
    const char16_t* Active;
    const char16_t* Inactive;
  };
  // The codes are the virtual keys of Caps Lock (20), Num Lock (144), Scroll Lock (145) and Insert
  // (45). Insert is the only key whose active and inactive captions differ.
  const TKey keys[] = {{nbksCapsLock, 20, u"CAPS", u"CAPS"},
                       {nbksNumLock, 144, u"NUM", u"NUM"},
                       {nbksScrollLock, 145, u"SCRL", u"SCRL"},
                       {nbksInsert, 45, u"OVR", u"INS"}};
  for (const TKey& k : keys) {
    TnbStatusBarKeyStateAppearance* info = style->KeyInfo(k.Key);
    EXPECT_EQ(info->Id(), k.Key);
    EXPECT_EQ(info->Code(), k.Code);
    EXPECT_EQ(info->ActiveCaption(), k.Active);
    EXPECT_EQ(info->InactiveCaption(), k.Inactive);
    // An active key follows the bar's font colour, while an inactive one always uses clBtnShadow.
    EXPECT_EQ(info->ActiveFontColor(), Bar->Font()->Color()) << "the bar's font colour";
    EXPECT_EQ(info->InactiveFontColor(), clBtnShadow);
  }
  // By default all four keys are shown and FullRect is off, so each box draws its own bevel.
  EXPECT_EQ(style->KeyboardStates(), (TnbStatusBarKeyboardStates{nbksCapsLock, nbksNumLock, nbksScrollLock, nbksInsert}));
  EXPECT_FALSE(style->FullRect());
  // The notifier watches one code per key, in the same order as the boxes.
  ASSERT_EQ(style->Notifier()->KeyCount(), 4);
  std::vector<Integer> codes;
  for (Integer i = 0; i < 4; ++i) codes.push_back(style->Notifier()->Keys(i)->KeyCode());
  EXPECT_EQ(codes, (std::vector<Integer>{20, 144, 145, 45}));
  // The 100 ms poll is why the toggle tests wait 100 after each key.
  EXPECT_EQ(style->Notifier()->Timer()->Interval(), 100u);
  EXPECT_TRUE(style->Notifier()->Timer()->Enabled());
}

// Each box as wide as the wider of its captions (+ 4), 2 more for its own
// bevel without FullRect, the painter's separator between boxes; the panel
// bevel's 2 only with FullRect.
TEST_F(KeyboardStateTest, WidthRules) {
  struct TCase {
    const char* Name;
    TnbStatusBarPaintStyle PaintStyle;
    TnbStatusBarKeyboardStates Keys;
    Boolean FullRect;
    const char16_t* InsertCaption;  // a wider inactive caption, or nil
  };
  const TnbStatusBarKeyboardStates all{nbksCapsLock, nbksNumLock, nbksScrollLock, nbksInsert};
  const TCase cases[] = {
      {"all keys, a bevel each", stpsStandard, all, false, nullptr},
      {"all keys in the panel's bevel", stpsStandard, all, true, nullptr},
      {"without Num Lock", stpsStandard, {nbksCapsLock, nbksScrollLock, nbksInsert}, false, nullptr},
      {"Insert alone", stpsStandard, {nbksInsert}, false, nullptr},
      {"no key, no bevel", stpsStandard, {}, false, nullptr},
      {"no key in the panel's bevel", stpsStandard, {}, true, nullptr},
      {"a wider inactive caption", stpsStandard, all, false, u"INSERT"},
      {"Office 2003", stpsOffice11, all, false, nullptr},
      {"flat, in the panel's bevel", stpsFlat, all, true, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbStatusBarKeyboardStatePanelStyle* style = NewKeyboardPanel();
    Bar->SetPaintStyle(c.PaintStyle);
    style->SetKeyboardStates(c.Keys);
    style->SetFullRect(c.FullRect);
    if (c.InsertCaption) style->InsertKeyAppearance()->SetInactiveCaption(c.InsertCaption);
    // For example, boxes of 36, 31, 36 and 28 without FullRect give 38 + 33 + 38 + 30 = 139, plus
    // three separators. With FullRect the per-box 2 is dropped and a single 2 is added for the
    // panel bevel.
    Integer expected = 0, shown = 0;
    for (TnbStatusBarKeyboardState key : kKeys)
      if (c.Keys.Contains(key)) {
        expected += BoxWidthOf(style, key) + (c.FullRect ? 0 : 2);
        ++shown;
      }
    if (shown > 0) expected += (shown - 1) * Bar->Painter()->SeparatorSizeEx(Bar);
    // A panel with no keys is 50 wide. FullRect still adds its 2, which makes the empty bevelled
    // case 52.
    if (shown == 0) expected = 50;
    if (c.FullRect) expected += 2;
    TnbStatusBarPanel* panel = style->Owner();
    EXPECT_EQ(panel->GetCalculatedWidth(), expected);
    EXPECT_EQ(Bar->ViewInfo()->GetWidth(0), expected);
    // The style sizes the panel itself, so the panel stays fixed in every case.
    EXPECT_TRUE(panel->Fixed());
    EXPECT_EQ(Bar->Painter()->GetPanelBevel(panel), c.FullRect ? nbpbLowered : nbpbNone);
    if (c.InsertCaption)
      EXPECT_EQ(BoxWidthOf(style, nbksInsert), TextWidthOf(style, c.InsertCaption) + 4) << "the wider caption";
    // Freeing the bar also frees its panels and styles, so no style from an earlier case still
    // polls while the next case runs.
    Free(Bar);
  }
}

// The toggles of the real keyboard, injected through the headless backend:
// the panel follows within 100 ms, and only when a toggle changed.
TEST_F(KeyboardStateTest, TheKeysFollowTheKeyboardsToggles) {
  TnbStatusBarKeyboardStatePanelStyle* style = NewKeyboardPanel();
  Form->SetActiveControl(nullptr);
  EXPECT_EQ(ActiveKeys(style), (std::vector<Boolean>{false, true, false, false})) << "Num Lock on at the start";
  // Each of the three boxes before Insert adds its 2-pixel bevel and a separator. Both are counted
  // as 4 here for the standard paint style, whereas the scenario test asks the painter for the
  // separator size.
  const Integer insertLeft = BoxWidthOf(style, nbksCapsLock) + 4 + BoxWidthOf(style, nbksNumLock) + 4 +
                             BoxWidthOf(style, nbksScrollLock) + 4;
  const Integer insertWidth = BoxWidthOf(style, nbksInsert) + 2;
  // The three checks show that the comparison is sensitive to both the caption and the colour.
  // Only INS in clBtnShadow matches before any key is pressed.
  EXPECT_TRUE(ShowsCaption(insertLeft, insertWidth, u"INS", clBtnShadow, style));
  EXPECT_FALSE(ShowsCaption(insertLeft, insertWidth, u"OVR", clBtnShadow, style));
  EXPECT_FALSE(ShowsCaption(insertLeft, insertWidth, u"INS", clBlack, style));
  EXPECT_TRUE(ShowsCaption(0, BoxWidthOf(style, nbksCapsLock) + 2, u"CAPS", clBtnShadow, style));
  struct TStep {
    const char* Name;
    std::function<void(backend::THeadlessBackend&)> Act;
    std::vector<Boolean> Active;
    Boolean Repainted;
  };
  // Scroll Lock toggles on the down stroke itself. Repeats, the release, other keys and Shift
  // leave every toggle as it was. The backend's system lock keys replace the three lock toggles at
  // once but leave Insert alone.
  const TStep steps[] = {
      {"Caps Lock pressed", [](backend::THeadlessBackend& d) { d.KeyPress(win::VK_CAPITAL); },
       {true, true, false, false}, true},
      {"Insert pressed", [](backend::THeadlessBackend& d) { d.KeyPress(win::VK_INSERT); }, {true, true, false, true},
       true},
      {"Scroll Lock down", [](backend::THeadlessBackend& d) { d.KeyDown(win::VK_SCROLL); }, {true, true, true, true},
       true},
      {"Scroll Lock held (repeats)", [](backend::THeadlessBackend& d) { d.KeyDown(win::VK_SCROLL, 5); },
       {true, true, true, true}, false},
      {"Scroll Lock let go", [](backend::THeadlessBackend& d) { d.KeyUp(win::VK_SCROLL); }, {true, true, true, true},
       false},
      {"other keys", [](backend::THeadlessBackend& d) { d.KeyPress('A'); d.KeyPress(win::VK_SHIFT); },
       {true, true, true, true}, false},
      {"the system's lock keys when the keyboard comes back",
       [](backend::THeadlessBackend& d) { d.SetSystemLockKeys(false, false, true); }, {false, false, true, true},
       true},
      {"Insert pressed again", [](backend::THeadlessBackend& d) { d.KeyPress(win::VK_INSERT); },
       {false, false, true, false}, true},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    // A step that changes any toggle costs exactly one recalculation, however many keys changed. A
    // step that changes nothing costs none.
    const int before = Bar->Recalculations;
    s.Act(Display);
    Pump();
    // The wait covers one tick of the 100 ms poll, so the expectations below see the state after
    // it.
    Wait(100);
    EXPECT_EQ(ActiveKeys(style), s.Active);
    EXPECT_EQ(Bar->Recalculations > before, s.Repainted);
    EXPECT_LE(Bar->Recalculations, before + 1);
  }
  // After the last step Caps Lock is off, so CAPS is drawn in the inactive colour.
  EXPECT_TRUE(ShowsCaption(0, BoxWidthOf(style, nbksCapsLock) + 2, u"CAPS", clBtnShadow, style));
  // Pressing Insert and Caps Lock turns both on, so both boxes are drawn in the bar's font colour.
  Display.KeyPress(win::VK_INSERT);
  Display.KeyPress(win::VK_CAPITAL);
  Pump();
  Wait(100);
  EXPECT_TRUE(ShowsCaption(insertLeft, insertWidth, u"OVR", Bar->Font()->Color(), style));
  EXPECT_TRUE(ShowsCaption(0, BoxWidthOf(style, nbksCapsLock) + 2, u"CAPS", Bar->Font()->Color(), style));
  // Nothing changes for a second: no recalculation.
  const int quiet = Bar->Recalculations;
  // About ten polls pass with no toggle changing, so none of them recalculates the bar.
  Wait(1000);
  EXPECT_EQ(Bar->Recalculations, quiet);
  // At design time every key shows its inactive caption.
  Bar->SetDesigning(true, false);
  EXPECT_EQ(ActiveKeys(style), (std::vector<Boolean>{false, false, false, false}));
  EXPECT_TRUE(ShowsCaption(insertLeft, insertWidth, u"INS", clBtnShadow, style));
  Bar->SetDesigning(false, false);
}

TEST_F(KeyboardStateTest, AKeyIsWatchedOnce) {
  TnbStatusBarKeyboardStatePanelStyle* style = NewKeyboardPanel();
  TnbStatusBarKeyboardStateNotifier* notifier = style->Notifier();
  auto codes = [&] {
    std::vector<Integer> result;
    for (Integer i = 0; i < notifier->KeyCount(); ++i) result.push_back(notifier->Keys(i)->KeyCode());
    return result;
  };
  // Subscribing a code that is already watched moves it to the end instead of adding a second
  // entry: {20, 144, 145, 45} becomes {20, 145, 45, 144}.
  notifier->SubScribeKey(144);
  EXPECT_EQ(codes(), (std::vector<Integer>{20, 145, 45, 144})) << "subscribed anew at the end";
  notifier->UnSubScribeKey(145);
  // Unsubscribing a code that is not watched leaves the list unchanged.
  notifier->UnSubScribeKey(99);
  EXPECT_EQ(codes(), (std::vector<Integer>{20, 45, 144}));
  // A new key records its state at subscription: no change at the next tick.
  Display.KeyPress(win::VK_CAPITAL);
  Pump();
  // Caps Lock was toggled before code 20 was subscribed again, so the new entry records the
  // toggled state. The tick that follows, called directly here instead of waited for, therefore
  // finds no change.
  notifier->SubScribeKey(20);
  const int before = Bar->Recalculations;
  notifier->TimerTick(nullptr);
  EXPECT_EQ(Bar->Recalculations, before);
}

TEST_F(KeyboardStateTest, SettingsReportTheirChanges) {
  TnbStatusBarKeyboardStatePanelStyle* style = NewKeyboardPanel();
  struct TCase {
    const char* Name;
    std::function<void(TnbStatusBarKeyboardStatePanelStyle*)> Set;
    Boolean Changes;
  };
  // The key and FullRect setters compare against the current value before recalculating. The
  // appearance setters recalculate even when the value is the same, as the caption case shows.
  const TCase cases[] = {
      {"the same keys", [](auto* s) { s->SetKeyboardStates(s->KeyboardStates()); }, false},
      {"other keys", [](auto* s) { s->SetKeyboardStates({nbksInsert}); }, true},
      {"FullRect the same", [](auto* s) { s->SetFullRect(s->FullRect()); }, false},
      {"FullRect changed", [](auto* s) { s->SetFullRect(!s->FullRect()); }, true},
      {"a caption set to the same", [](auto* s) { s->CapsLockKeyAppearance()->SetActiveCaption(u"CAPS"); }, true},
      {"a colour", [](auto* s) { s->NumLockKeyAppearance()->SetInactiveFontColor(clRed); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int before = Bar->Recalculations;
    c.Set(style);
    EXPECT_EQ(Bar->Recalculations > before, c.Changes);
  }
  // Assigning copies the keys, FullRect and the appearances; restoring the
  // defaults brings back the keys only.
  TnbStatusBarPanel* p = Bar->Panels()->Add();
  p->SetPanelStyleClass(ClassOf<TnbStatusBarKeyboardStatePanelStyle>());
  auto* copy = static_cast<TnbStatusBarKeyboardStatePanelStyle*>(p->PanelStyle());
  style->InsertKeyAppearance()->SetActiveCaption(u"ÜZR");
  // Assign copies the keys ({nbksInsert} after the cases above), FullRect and the appearances,
  // including the clRed set in the cases.
  copy->Assign(style);
  EXPECT_EQ(copy->KeyboardStates(), TnbStatusBarKeyboardStates{nbksInsert});
  EXPECT_EQ(copy->FullRect(), style->FullRect());
  EXPECT_EQ(copy->InsertKeyAppearance()->ActiveCaption(), u"ÜZR");
  EXPECT_EQ(copy->NumLockKeyAppearance()->InactiveFontColor(), clRed);
  // RestoreDefaults brings back all four keys but keeps FullRect and the copied caption.
  copy->RestoreDefaults();
  EXPECT_EQ(copy->KeyboardStates(), (TnbStatusBarKeyboardStates{nbksCapsLock, nbksNumLock, nbksScrollLock, nbksInsert}));
  EXPECT_EQ(copy->FullRect(), style->FullRect());
  EXPECT_EQ(copy->InsertKeyAppearance()->ActiveCaption(), u"ÜZR");
  // Each style polls on its own; a deleted panel's timer is gone.
  EXPECT_NE(copy->Notifier()->Timer(), style->Notifier()->Timer());
  // Deleting the panel removes its style. The Caps Lock press and the 200 ms wait that follow let
  // two polls pass with no expectation, and these must complete without reaching the deleted
  // style.
  Bar->Panels()->Delete(p->Index());
  Display.KeyPress(win::VK_CAPITAL);
  Pump();
  Wait(200);
}

// A progress bar: navy over half its width.
class TSbScenarioProgress : public TCustomControl {
  CL_CLASS(TSbScenarioProgress, TCustomControl)

 protected:
  // The white fill and the navy left half let the scenario test tell by one pixel that the hosted
  // control still paints.
  void Paint() override {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(TRect{0, 0, Width(), Height()});
    Canvas()->Brush()->SetColor(clNavy);
    Canvas()->FillRect(TRect{0, 0, Width() / 2, Height()});
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(TSbScenarioProgress)

namespace {

// A bar of every style, used as the program's operator meets it: the
// application's hints (the menus set them) show in the auto-hint panel,
// Caps Lock and Insert show within 100 ms, and the container's control,
// moved to another panel, outlives the first panel's style.
TEST_F(KeyboardStateTest, ABarOfEveryStyleAsTheOperatorMeetsIt) {
  Bar = New<TSbCountingStatusBar>(static_cast<TComponent*>(Form));
  Bar->SetParent(Form);
  // A 16 x 16 image list holding one teal glyph at index 0 gives the text panel an image through
  // the bar.
  TImageList* images = NewBy<TImageList>(&TImageList::CreateSize, 16, 16);
  Finally freeImages([&] { Free(images); });
  TBitmap* glyph = New<TBitmap>();
  glyph->SetSize(16, 16);
  glyph->Canvas()->Brush()->SetColor(clTeal);
  glyph->Canvas()->FillRect(TRect{0, 0, 16, 16});
  images->Add(glyph, nullptr);
  Free(glyph);
  Bar->SetImages(images);
  TnbStatusBarPanel* hints = Bar->Panels()->Add();
  hints->SetWidth(110);
  auto* text = static_cast<TnbStatusBarTextPanelStyle*>(hints->PanelStyle());
  text->SetImageIndex(0);
  // With AutoHint on, the application's hint becomes the text of this panel.
  text->SetAutoHint(true);
  TnbStatusBarPanel* hosting = Bar->Panels()->Add();
  hosting->SetPanelStyleClass(ClassOf<TnbStatusBarContainerPanelStyle>());
  auto* container = static_cast<TnbStatusBarContainerPanelStyle*>(hosting->PanelStyle());
  // Form owns the progress control, and its parent is the first container panel's control.
  TSbScenarioProgress* progress = New<TSbScenarioProgress>(static_cast<TComponent*>(Form));
  progress->SetParent(container->Container());
  TnbStatusBarPanel* lamps = Bar->Panels()->Add();
  lamps->SetPanelStyleClass(ClassOf<TnbStatusBarStateIndicatorPanelStyle>());
  static_cast<TnbStatusBarStateIndicatorPanelStyle*>(lamps->PanelStyle())->Indicators()->Add()->SetIndicatorType(sitGreen);
  TnbStatusBarPanel* keyPanel = Bar->Panels()->Add();
  keyPanel->SetPanelStyleClass(ClassOf<TnbStatusBarKeyboardStatePanelStyle>());
  auto* keys = static_cast<TnbStatusBarKeyboardStatePanelStyle*>(keyPanel->PanelStyle());
  Pump();
  Form->SetActiveControl(nullptr);

  // The panel's text follows each hint as soon as it is set, with no pump in between.
  Application->SetHint(u"Seri Port Seç..");
  EXPECT_EQ(hints->Text(), u"Seri Port Seç..");
  Application->SetHint(u"Program Hakkında..");
  EXPECT_EQ(hints->Text(), u"Program Hakkında..");

  Integer keysLeft = 0;
  // The keyboard panel starts after the first six widths that the view info lays out.
  for (Integer i = 0; i < 6; ++i) keysLeft += Bar->ViewInfo()->GetWidth(i);
  const Integer capsWidth = BoxWidthOf(keys, nbksCapsLock) + 2;
  Integer insertLeft = keysLeft;
  for (TnbStatusBarKeyboardState key : {nbksCapsLock, nbksNumLock, nbksScrollLock})
    insertLeft += BoxWidthOf(keys, key) + 2 + Bar->Painter()->SeparatorSizeEx(Bar);
  const Integer insertWidth = BoxWidthOf(keys, nbksInsert) + 2;
  EXPECT_TRUE(ShowsCaption(keysLeft, capsWidth, u"CAPS", clBtnShadow, keys));
  EXPECT_TRUE(ShowsCaption(insertLeft, insertWidth, u"INS", clBtnShadow, keys));
  Display.KeyPress(win::VK_CAPITAL);
  Display.KeyPress(win::VK_INSERT);
  Pump();
  Wait(100);
  EXPECT_TRUE(ShowsCaption(keysLeft, capsWidth, u"CAPS", Bar->Font()->Color(), keys));
  EXPECT_TRUE(ShowsCaption(insertLeft, insertWidth, u"OVR", Bar->Font()->Color(), keys));

  // The second container panel takes over the same control. Switching the first panel to the text
  // style then drops the old container style while the control lives on under the new one.
  TnbStatusBarPanel* second = Bar->Panels()->Add();
  second->SetPanelStyleClass(ClassOf<TnbStatusBarContainerPanelStyle>());
  TnbStatusBarContainerControl* control = container->Container();
  static_cast<TnbStatusBarContainerPanelStyle*>(second->PanelStyle())->SetContainer(control);
  hosting->SetPanelStyleClass(ClassOf<TnbStatusBarTextPanelStyle>());
  Bar->Invalidate();
  Pump();
  Display.Compose();
  EXPECT_EQ(control->PanelStyle(), second->PanelStyle());
  // A point in the left half of the progress control shows navy, so the control is still parented
  // and painted after the move.
  const TPoint p = progress->ClientToScreen(TPoint{2, 4});
  EXPECT_EQ(TColor(Display.Pixel(p.X, p.Y)), clNavy);
  // The image list is freed when the test returns, but the bar lives on until the form goes, so
  // the bar lets go of it first.
  Bar->SetImages(nullptr);
}

}  // namespace
