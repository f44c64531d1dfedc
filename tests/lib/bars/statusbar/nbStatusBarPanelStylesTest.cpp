// The registered panel styles: the registry, the text style (image and text
// places, ellipsis kinds, the one auto-hint panel), the container style and
// its control (placing, linking, unlinking, deleting, naming, assigning),
// the state-indicator lamps (widths, repaints) and the styles read from and
// written to form data, bad data included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdActns.h"
#include "platform/win/GdiText.h"
#include "tests/lib/bars/statusbar/StatusBarFixture.h"

using namespace statusbartest;

namespace {

// Records the rectangle and text the text style hands to OnGetText.
class TSbTextRecorder : public TObject {
  CL_CLASS(TSbTextRecorder, TObject)
 public:
  // Matches TnbStatusBarTextEvent. Rect and Text keep only the most recent call, while Calls
  // counts every call, so a test that paints more than once sees the last paint's values.
  void GetText(TObject*, const TRect& R, String& AText) {
    Rect = R;
    Text = AText;
    ++Calls;
  }
  // Starts zeroed, so a recorder that was never called reads as an empty rectangle. The tests
  // check Calls before they trust it.
  TRect Rect{};
  String Text;
  int Calls = 0;
};

}  // namespace

CL_IMPLEMENT_CLASS(TSbTextRecorder)

namespace {

// Adds styled-panel and screen-pixel helpers on top of StatusBarFixture for the tests below.
class PanelStylesTest : public StatusBarFixture {
 protected:
  // A panel of the style, Width wide.
  template <class T>
  static T* AddStyled(TnbStatusBar* ABar, Integer AWidth = 100) {
    // The panel is appended after any already on the bar, so the order of AddStyled calls is the
    // order of the panels from left to right.
    TnbStatusBarPanel* p = ABar->Panels()->Add();
    p->SetPanelStyleClass(ClassOf<T>());
    p->SetWidth(AWidth);
    // The static_cast assumes that setting the style class just above left a T as the panel's
    // style.
    return static_cast<T*>(p->PanelStyle());
  }
  // Paints the bar now and composes the screen.
  void PaintNow(TControl* AControl) {
    // Invalidate plus Pump handles the bar's own paint. For a windowed control, RedrawWindow with
    // RDW_ALLCHILDREN then forces hosted children such as container controls to paint at once.
    // Compose runs last so Display holds the final screen.
    AControl->Invalidate();
    Pump();
    if (auto* w = dynamic_cast<TWinControl*>(AControl))
      win::RedrawWindow(w->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW | win::RDW_ALLCHILDREN);
    Pump();
    Display.Compose();
  }
  TColor PixelOf(TControl* AControl, int X, int Y) {
    // Display holds screen pixels, so client coordinates are converted first. The colour read is
    // whatever lies on top at that point, a child control over the bar included.
    const TPoint p = AControl->ClientToScreen(TPoint{X, Y});
    return TColor(Display.Pixel(p.X, p.Y));
  }
};

// --- The registry ----------------------------------------------------------------------------

TEST_F(PanelStylesTest, TheFourStylesAreRegisteredInOrderWithTheirDescriptions) {
  TvlRegisteredClasses* styles = nbGetRegisteredStatusBarPanelStyles();
  const std::vector<std::pair<String, String>> expected = {
      {u"TnbStatusBarTextPanelStyle", u"Text Panel"},
      {u"TnbStatusBarContainerPanelStyle", u"Container Panel"},
      {u"TnbStatusBarKeyboardStatePanelStyle", u"Keyboard State Panel"},
      {u"TnbStatusBarStateIndicatorPanelStyle", u"State Indicator Panel"},
  };
  // More classes may be registered, such as the fixture's test styles, so only the first four are
  // checked, in order.
  ASSERT_GE(styles->Count(), 4);
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_EQ(styles->Items(i)->ClassName(), expected[size_t(i)].first);
    EXPECT_EQ(styles->Descriptions(i), expected[size_t(i)].second);
  }
  EXPECT_EQ(GetClass(u"TnbStatusBarContainerControl"), ClassOf<TnbStatusBarContainerControl>())
      << "form data creates container controls by name";
  // Style lookup by class name is case-sensitive: the lowercase name finds nothing. Compare
  // FindContainerControl below, which ignores case.
  EXPECT_EQ(styles->FindByClassName(u"tnbstatusbartextpanelstyle"), nullptr);
}

// --- Text ------------------------------------------------------------------------------------

// The text rectangle handed to OnGetText: 2 in from the bevel, or 2 + 16 + 2
// with an image of a 16 x 16 list; an index outside the list keeps the text
// where it was. The panel is the bar's first, 120 wide inside a one-pixel
// bevel (x 0 .. 122; Office 2003: 1 .. 123 inside the bar's frame).
TEST_F(PanelStylesTest, TheTextStartsAfterTheImage) {
  struct TCase {
    const char* Name;
    TnbStatusBarPaintStyle PaintStyle;
    Boolean Images;
    Integer ImageIndex;
    TRect Text;
    Boolean ImageDrawn;
  };
  // Worked for the first case: the panel spans 0..122, its content 1..121, and the text 1+2 = 3 ..
  // 121-2 = 119. An image adds 16+2, giving 21. stpsOffice11 shifts x by one and y up by one:
  // 2+2+16+2 = 22, ending at 120. Index 1 is already past a one-image list.
  const TCase cases[] = {
      {"no image list", stpsStandard, false, 0, {3, 3, 119, 19}, false},
      {"no image", stpsStandard, true, -1, {3, 3, 119, 19}, false},
      {"image 0", stpsStandard, true, 0, {21, 3, 119, 19}, true},
      {"an index past the list", stpsStandard, true, 1, {3, 3, 119, 19}, false},
      {"a large index", stpsStandard, true, MaxInt, {3, 3, 119, 19}, false},
      {"image 0, flat", stpsFlat, true, 0, {21, 3, 119, 19}, true},
      {"image 0, Office 2003", stpsOffice11, true, 0, {22, 2, 120, 18}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbStatusBar* bar = NewBar();
    bar->SetPaintStyle(c.PaintStyle);
    // Finally frees the list even when an ASSERT ends the iteration early.
    TImageList* images = NewBy<TImageList>(&TImageList::CreateSize, 16, 16);
    Finally freeImages([&] { Free(images); });
    // A solid red glyph lets a single pixel show whether the image was drawn.
    TBitmap* glyph = New<TBitmap>();
    glyph->SetSize(16, 16);
    glyph->Canvas()->Brush()->SetColor(clRed);
    glyph->Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(glyph, nullptr);
    Free(glyph);
    // Without this, the list still exists but the bar never sees it.
    if (c.Images) bar->SetImages(images);
    auto* style = AddStyled<TnbStatusBarTextPanelStyle>(bar, 120);
    // Keeps the measured panel from being the bar's last one.
    AddStyled<TnbStatusBarTextPanelStyle>(bar, 50);
    style->Owner()->SetText(u"Port");
    style->SetImageIndex(c.ImageIndex);
    TSbTextRecorder* recorder = New<TSbTextRecorder>();
    Finally freeRecorder([&] { Free(recorder); });
    style->SetOnGetText(TnbStatusBarTextEvent(recorder, &TSbTextRecorder::GetText));
    PaintNow(bar);
    ASSERT_GE(recorder->Calls, 1);
    EXPECT_EQ(recorder->Rect, c.Text);
    EXPECT_EQ(recorder->Text, u"Port");
    // The image 1 pixel in from the content's left edge, centred.
    const Integer imageX = c.Text.Left - 2 - (c.ImageDrawn ? 18 : 0) + 1;
    EXPECT_EQ(PixelOf(bar, imageX + 8, 11) == clRed, c.ImageDrawn);
    // The bar lets go of the list before the Finally frees it at the end of the iteration.
    bar->SetImages(nullptr);
    Free(bar);
  }
}

// The text drawn is what DrawText draws in the text rectangle with the
// panel's alignment and ellipsis kind; a smart path keeps the path's start
// and its end.
TEST_F(PanelStylesTest, EllipsisKindsAndAlignment) {
  // Far longer than the 146-pixel text rectangle, so every ellipsis kind has to shorten it.
  const String path = u"C:\\Program Files\\Card Loader\\Logs\\2026\\December\\loads.db";
  struct TCase {
    const char* Name;
    TnbStatusBarEllipsisType Ellipsis;
    TAlignment Alignment;
    // The DrawText flags this case's ellipsis kind and alignment should amount to.
    win::UINT Format;
  };
  const TCase cases[] = {
      {"none", nbetNone, taLeftJustify, win::DT_LEFT},
      {"truncate", nbetTruncate, taLeftJustify, win::DT_LEFT | win::DT_END_ELLIPSIS},
      {"smart path", nbetSmartPath, taLeftJustify, win::DT_LEFT | win::DT_PATH_ELLIPSIS},
      {"right, truncate", nbetTruncate, taRightJustify, win::DT_RIGHT | win::DT_END_ELLIPSIS},
      {"centred, smart path", nbetSmartPath, taCenter, win::DT_CENTER | win::DT_PATH_ELLIPSIS},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbStatusBar* bar = NewBar();
    // A white bar matches the white fill of the reference bitmap, so only the glyphs can differ.
    bar->SetColor(clWhite);
    auto* style = AddStyled<TnbStatusBarTextPanelStyle>(bar, 150);
    AddStyled<TnbStatusBarTextPanelStyle>(bar, 50);
    style->Owner()->SetText(path);
    style->SetEllipsisType(c.Ellipsis);
    style->SetAlignment(c.Alignment);
    PaintNow(bar);
    // The same text drawn by DrawText into a bitmap of the panel's content.
    const TRect text{3, 3, 149, 19};
    TBitmap* expected = New<TBitmap>();
    Finally freeExpected([&] { Free(expected); });
    expected->SetSize(text.Right - text.Left, text.Bottom - text.Top);
    expected->Canvas()->Brush()->SetColor(clWhite);
    expected->Canvas()->FillRect(TRect{0, 0, expected->Width(), expected->Height()});
    expected->Canvas()->Font()->Assign(style->Font());
    expected->Canvas()->Brush()->SetStyle(bsClear);
    // DT_MODIFYSTRING may write a few characters past the text, so the buffer carries 8 spare null
    // characters.
    String s = path + String(8, u'\0');
    win::RECT r{0, 0, expected->Width(), expected->Height()};
    // The count is the path's own length, so the padding is never drawn.
    win::DrawTextW(expected->Canvas()->Handle(), s.data(), Integer(path.size()), &r,
                   c.Format | win::DT_SINGLELINE | win::DT_VCENTER | win::DT_NOPREFIX | win::DT_MODIFYSTRING);
    int differing = 0;
    for (int y = 0; y < expected->Height(); ++y)
      for (int x = 0; x < expected->Width(); ++x)
        if (PixelOf(bar, text.Left + x, text.Top + y) != expected->Canvas()->Pixels(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
    // Built from c_str, so it stops at the first null. That leaves the shortened text DrawText
    // wrote back, without the padding.
    const String shown(s.c_str());
    // A smart path must keep the drive at the start, insert an ellipsis and keep the file name at
    // the end.
    if (c.Ellipsis == nbetSmartPath) {
      EXPECT_EQ(shown.substr(0, 3), u"C:\\") << std::string(shown.begin(), shown.end());
      EXPECT_NE(shown.find(u"..."), String::npos);
      EXPECT_EQ(shown.substr(shown.size() - 8), u"loads.db");
    }
    if (c.Ellipsis == nbetTruncate) EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
    Free(bar);
  }
}

TEST_F(PanelStylesTest, OnlyOneTextPanelOfABarShowsTheHints) {
  TnbStatusBar* bar = NewBar();
  auto* first = AddStyled<TnbStatusBarTextPanelStyle>(bar);
  auto* second = AddStyled<TnbStatusBarTextPanelStyle>(bar);
  TnbStatusBar* other = NewBar();
  auto* elsewhere = AddStyled<TnbStatusBarTextPanelStyle>(other);
  // Set first, on another bar, to show that the one-per-bar rule does not reach across bars.
  elsewhere->SetAutoHint(true);
  first->SetAutoHint(true);
  // Switching on a second panel's AutoHint on the same bar switches the first one off.
  second->SetAutoHint(true);
  EXPECT_FALSE(first->AutoHint());
  EXPECT_TRUE(second->AutoHint());
  EXPECT_TRUE(elsewhere->AutoHint()) << "another bar keeps its own";
  // The application's hint reaches the bars of the active form.
  Form->SetActiveControl(nullptr);
  Application->SetHint(u"Seri Port Seç..");
  // Pumping delivers the application's hint to the panel that still has AutoHint.
  Pump();
  EXPECT_EQ(second->Owner()->Text(), u"Seri Port Seç..");
  EXPECT_EQ(first->Owner()->Text(), u"");
  // Application is shared by every test, so the hint is cleared again.
  Application->SetHint(u"");
  // Assigning a style copies AutoHint through its setter.
  first->Assign(second);
  EXPECT_TRUE(first->AutoHint());
  EXPECT_FALSE(second->AutoHint());
}

// --- Container -------------------------------------------------------------------------------

// A stand-in for a hosted control: a progress bar filling a share of its
// width with navy.
class TSbProgress : public TCustomControl {
  CL_CLASS(TSbProgress, TCustomControl)
 public:
  Integer Percent = 60;

 protected:
  // White across the whole width, then navy over Percent of it. At 120 wide and 60 percent, x
  // 0..71 is navy.
  void Paint() override {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(TRect{0, 0, Width(), Height()});
    Canvas()->Brush()->SetColor(clNavy);
    Canvas()->FillRect(TRect{0, 0, Width() * Percent / 100, Height()});
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(TSbProgress)

namespace {

TEST_F(PanelStylesTest, TheContainerControlLiesOverItsPanel) {
  TnbStatusBar* bar = NewBar();
  // First panel: 60 wide plus the bevel, 0..62. The container panel then spans 64..186, and its
  // content 65..185 is 120 by 16 pixels.
  AddStyled<TnbStatusBarTextPanelStyle>(bar, 60);
  auto* style = AddStyled<TnbStatusBarContainerPanelStyle>(bar, 120);
  AddStyled<TnbStatusBarTextPanelStyle>(bar, 40);
  TnbStatusBarContainerControl* control = style->Container();
  ASSERT_NE(control, nullptr);
  // The form owns the control, but it is parented by the bar so it lies over its panel.
  EXPECT_EQ(control->Owner(), Form) << "the form owns it";
  EXPECT_EQ(control->Parent(), bar);
  EXPECT_EQ(control->PanelStyle(), style);
  EXPECT_TRUE(control->ControlStyle().Contains(csAcceptsControls));
  EXPECT_FALSE(control->ParentDoubleBuffered());
  EXPECT_TRUE(style->AlignControl());
  // The form owns the progress bar, and the container is its parent.
  TSbProgress* progress = New<TSbProgress>(static_cast<TComponent*>(Form));
  progress->SetParent(control);
  PaintNow(bar);
  // Second panel: x 64 .. 186, its content inside the one-pixel bevel.
  EXPECT_EQ(control->BoundsRect(), (TRect{65, 3, 185, 19}));
  EXPECT_EQ(progress->BoundsRect(), (TRect{0, 0, 120, 16})) << "stretched over the container";
  // With the 72-pixel navy share, x 10 falls inside it and x 100 outside it.
  EXPECT_EQ(PixelOf(progress, 10, 8), clNavy);
  EXPECT_EQ(PixelOf(progress, 100, 8), clWhite);
  // Without AlignControl the child keeps its bounds.
  style->SetAlignControl(false);
  // Once AlignControl is off, these bounds must survive the next paint: 5,2 and 30 by 10 gives
  // 5..35 by 2..12.
  progress->SetBounds(5, 2, 30, 10);
  PaintNow(bar);
  EXPECT_EQ(progress->BoundsRect(), (TRect{5, 2, 35, 12}));
  // The control follows the panel's visibility.
  style->Owner()->SetVisible(false);
  // Hiding the panel hides its control, and showing the panel shows it again.
  EXPECT_FALSE(control->Visible());
  style->Owner()->SetVisible(true);
  EXPECT_TRUE(control->Visible());
}

// The last panel's control stays off the grip of a sizeable form.
TEST_F(PanelStylesTest, TheLastContainerKeepsOffTheGrip) {
  MakeFormSizeable();
  TnbStatusBar* bar = NewBar();
  // The grip is a precondition of this test; without it there is nothing to keep off.
  ASSERT_TRUE(bar->IsSizeGripVisible());
  AddStyled<TnbStatusBarTextPanelStyle>(bar, 60);
  auto* style = AddStyled<TnbStatusBarContainerPanelStyle>(bar, 60);
  PaintNow(bar);
  const TRect r = style->Container()->BoundsRect();
  // The control's right edge stops one pixel short of the grip area at the client's right.
  EXPECT_EQ(r.Right, bar->ClientWidth() - bar->Painter()->GripAreaSize().cx - 1);
}

// The control paints the panel's background through the bar's painter, a
// plain control's face once it is unlinked.
TEST_F(PanelStylesTest, TheContainerControlPaintsThePanelsBackground) {
  TnbStatusBar* bar = NewBar();
  auto* style = AddStyled<TnbStatusBarContainerPanelStyle>(bar, 120);
  AddStyled<TnbStatusBarTextPanelStyle>(bar, 40);
  style->SetColor(TColor(0x30A0F0));
  TnbStatusBarContainerControl* control = style->Container();
  PaintNow(bar);
  // The container control paints the panel's colour through the bar's painter.
  EXPECT_EQ(PixelOf(control, 5, 5), TColor(0x30A0F0));
  // Replaced by another control: the first is unlinked and paints plainly.
  TnbStatusBarContainerControl* second = New<TnbStatusBarContainerControl>(static_cast<TComponent*>(Form));
  second->SetParent(bar);
  // Linking the second control unlinks the first, as the two checks below show.
  style->SetContainer(second);
  EXPECT_EQ(control->PanelStyle(), nullptr);
  EXPECT_EQ(second->PanelStyle(), style);
  // Moved past the end of both panels, so its own painting is what shows at its pixel.
  control->SetBounds(250, 3, 40, 16);
  PaintNow(bar);
  // Pixel returns RGB, so the system colour clBtnFace is converted before comparing.
  EXPECT_EQ(PixelOf(control, 5, 5), TColor(ColorToRGB(clBtnFace)));
  EXPECT_EQ(PixelOf(second, 5, 5), TColor(0x30A0F0));
  // Freeing the style leaves the unlinked control alone.
  style->Owner()->SetPanelStyleClass(ClassOf<TnbStatusBarTextPanelStyle>());
  EXPECT_NE(bar->FindContainerControl(control->Name()), nullptr);
  PaintNow(bar);
  EXPECT_EQ(PixelOf(control, 5, 5), TColor(ColorToRGB(clBtnFace)));
}

// A control moved to another panel leaves its first style: freeing that
// style frees nothing the second uses (the sanitizer watches).
TEST_F(PanelStylesTest, AControlMovedToAnotherPanelOutlivesTheFirstStyle) {
  TnbStatusBar* bar = NewBar();
  auto* first = AddStyled<TnbStatusBarContainerPanelStyle>(bar, 100);
  auto* second = AddStyled<TnbStatusBarContainerPanelStyle>(bar, 100);
  TnbStatusBarContainerControl* moved = first->Container();
  TnbStatusBarContainerControl* replaced = second->Container();
  TSbProgress* progress = New<TSbProgress>(static_cast<TComponent*>(Form));
  progress->SetParent(moved);
  // Taking first's control leaves first with none and unlinks second's old control.
  second->SetContainer(moved);
  EXPECT_EQ(first->Container(), nullptr);
  EXPECT_EQ(replaced->PanelStyle(), nullptr);
  // The weak reference goes null if deleting panel 0 (and with it the first style) frees the moved
  // control.
  TWeakRef<TnbStatusBarContainerControl> weakMoved(moved);
  bar->Panels()->Delete(0);
  ASSERT_EQ(weakMoved.Get(), moved);
  EXPECT_EQ(moved->PanelStyle(), second);
  PaintNow(bar);
  // After the deletion the second panel is first, so its content starts at x 1 inside the bevel.
  EXPECT_EQ(moved->Left(), 1) << "placed over what is now the first panel";
  // The hosted progress bar still paints its navy share.
  EXPECT_EQ(PixelOf(progress, 2, 5), clNavy);
  Free(replaced);
}

TEST_F(PanelStylesTest, DeletingTheContainerControlLeavesAPlainPanel) {
  TnbStatusBar* bar = NewBar();
  auto* style = AddStyled<TnbStatusBarContainerPanelStyle>(bar, 100);
  TnbStatusBarPanel* panel = style->Owner();
  // Freeing the control takes the style with it: the panel is left with no style and an empty
  // class name.
  Free(style->Container());
  EXPECT_EQ(panel->PanelStyle(), nullptr);
  EXPECT_EQ(panel->PanelStyleClassName(), u"");
  PaintNow(bar);
  // Setting nil frees the control; a control of an ancestor form cannot go.
  auto* another = AddStyled<TnbStatusBarContainerPanelStyle>(bar, 100);
  TWeakRef<TnbStatusBarContainerControl> weak(another->Container());
  // Setting nil frees the control, which the weak reference shows.
  another->SetContainer(nullptr);
  EXPECT_EQ(weak.Get(), nullptr);
  auto* inherited = AddStyled<TnbStatusBarContainerPanelStyle>(bar, 100);
  // Marked as coming from an ancestor form, the control blocks deletion. CanDelete is false,
  // Delete throws EnbException, and the three panels remain.
  inherited->Container()->SetAncestor(true);
  EXPECT_FALSE(inherited->CanDelete());
  EXPECT_THROW(bar->Panels()->Delete(inherited->Owner()->Index()), EnbException);
  EXPECT_EQ(bar->Panels()->Count(), 3);
  // Cleared so the panel is no longer refused deletion.
  inherited->Container()->SetAncestor(false);
}

TEST_F(PanelStylesTest, AtDesignTimeTheControlIsNamedAfterTheBar) {
  TnbStatusBar* bar = NewBar();
  bar->SetName(u"StatusBar1");
  // Both form and bar must be designing for design-time naming. Finally undoes this even if an
  // assertion fails.
  Form->SetDesigning(true, false);
  bar->SetDesigning(true, false);
  Finally notDesigning([&] {
    bar->SetDesigning(false, false);
    Form->SetDesigning(false, false);
  });
  // A plain control holding the name the second container would otherwise get.
  TControl* taken = New<TSbProgress>(static_cast<TComponent*>(Form));
  taken->SetName(u"StatusBar1Container1");
  auto* first = AddStyled<TnbStatusBarContainerPanelStyle>(bar);
  auto* second = AddStyled<TnbStatusBarContainerPanelStyle>(bar);
  // The first name is built from panel ID 0. The second skips StatusBar1Container1, held by the
  // progress control, and gets 2.
  EXPECT_EQ(first->Owner()->ID(), 0);
  EXPECT_EQ(first->Container()->Name(), u"StatusBar1Container0");
  EXPECT_EQ(second->Container()->Name(), u"StatusBar1Container2") << "1 is taken";
  // This lookup ignores case, and only container controls are found.
  EXPECT_EQ(bar->FindContainerControl(u"statusbar1container2"), second->Container());
  EXPECT_EQ(bar->FindContainerControl(u"StatusBar1Container1"), nullptr) << "not a container control";
}

// Assigning takes the bar's container control of the source's control's
// name, or none.
TEST_F(PanelStylesTest, AssigningAContainerStyleFindsTheControlByName) {
  TnbStatusBar* bar = NewBar();
  auto* source = AddStyled<TnbStatusBarContainerPanelStyle>(bar);
  source->Container()->SetName(u"Hosted");
  source->SetAlignControl(false);
  auto* target = AddStyled<TnbStatusBarContainerPanelStyle>(bar);
  TWeakRef<TnbStatusBarContainerControl> own(target->Container());
  // Assign copies AlignControl and takes the bar's container control named Hosted from the source.
  // The target's own control stays, unlinked.
  target->Assign(source);
  EXPECT_FALSE(target->AlignControl());
  EXPECT_EQ(target->Container(), bar->FindContainerControl(u"Hosted"));
  EXPECT_EQ(source->Container(), nullptr) << "the control moved";
  ASSERT_NE(own.Get(), nullptr) << "a replaced control stays";
  EXPECT_EQ(own->PanelStyle(), nullptr) << "unlinked";
  // A source control of another bar: no control of that name here.
  TnbStatusBar* other = NewBar();
  auto* foreign = AddStyled<TnbStatusBarContainerPanelStyle>(other);
  foreign->Container()->SetName(u"Foreign");
  ASSERT_NE(foreign->Container(), nullptr);
  // The target's bar has no control named Foreign, so the target ends up with no container.
  target->Assign(foreign);
  EXPECT_EQ(bar->FindContainerControl(u"Foreign"), nullptr);
  EXPECT_EQ(target->Container(), nullptr);
}

// --- State indicators ------------------------------------------------------------------------

TEST_F(PanelStylesTest, LampBitmapsAndPanelWidths) {
  // Every type from sitOff to sitPurple yields a 17 by 8 lamp bitmap.
  for (Integer type = sitOff; type <= sitPurple; ++type) {
    TnbStatusBar* bar = NewBar();
    auto* style = AddStyled<TnbStatusBarStateIndicatorPanelStyle>(bar);
    TnbStatusBarStateIndicatorItem* item = style->Indicators()->Add();
    item->SetIndicatorType(TnbStatusBarStateIndicatorType(type));
    EXPECT_EQ(item->IndicatorBitmap()->Width(), 17) << type;
    EXPECT_EQ(item->IndicatorBitmap()->Height(), 8) << type;
    Free(bar);
  }
  struct TCase {
    const char* Name;
    Integer Spacing;
    std::vector<Boolean> Visible;
    Integer Width;  // the panel's, bevel allowance of 2 included
  };
  // Each visible lamp takes 17 plus Spacing, after a leading Spacing, plus the 2 of the bevel.
  // Three lamps: 4 + 3·21 + 2 = 69. One hidden of three: 4 + 2·21 + 2 = 48. Hidden lamps count for
  // nothing, but a panel with no lamps at all is 22 wide.
  const TCase cases[] = {
      {"no lamps", 4, {}, 22},
      {"one lamp", 4, {true}, 4 + 21 + 2},
      {"three lamps", 4, {true, true, true}, 69},
      {"one of three hidden", 4, {true, false, true}, 48},
      {"all hidden", 4, {false, false}, 4 + 2},
      {"no spacing", 0, {true, true, true}, 51 + 2},
      {"a huge spacing", MaxInt, {true, true}, MaxInt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbStatusBar* bar = NewBar();
    auto* style = AddStyled<TnbStatusBarStateIndicatorPanelStyle>(bar);
    AddStyled<TnbStatusBarTextPanelStyle>(bar);
    style->SetSpacing(c.Spacing);
    for (Boolean v : c.Visible) style->Indicators()->Add()->SetVisible(v);
    TnbStatusBarPanel* panel = style->Owner();
    EXPECT_EQ(panel->GetCalculatedWidth(), c.Width);
    EXPECT_EQ(panel->GetCalculatedMinWidth(), c.Width);
    // The lamps fix the width: the SetWidth(300) below changes nothing, and the MaxInt case is
    // painted too.
    EXPECT_TRUE(panel->Fixed());
    panel->SetWidth(300);
    EXPECT_EQ(panel->GetCalculatedWidth(), c.Width) << "the lamps size the panel";
    PaintNow(bar);
    Free(bar);
  }
}

// The lamps drawn Spacing apart, centred; a type change repaints with the
// new bitmap and the same type again changes nothing.
TEST_F(PanelStylesTest, ALampChangeRepaintsOnlyWhenTheTypeDiffers) {
  // A bar whose Recalculations counter shows each time a lamp change makes it lay out again.
  TSbCountingStatusBar* bar = New<TSbCountingStatusBar>(static_cast<TComponent*>(Form));
  bar->SetParent(Form);
  auto* style = AddStyled<TnbStatusBarStateIndicatorPanelStyle>(bar);
  AddStyled<TnbStatusBarTextPanelStyle>(bar);
  TnbStatusBarStateIndicatorItem* lamp = style->Indicators()->Add();
  style->Indicators()->Add()->SetIndicatorType(sitBlue);
  PaintNow(bar);
  // Panel content from x 1, y 3 .. 19: lamps at x 5 and 26, rows 7 .. 14.
  const TColor grayInside = PixelOf(bar, 5 + 8, 7 + 3);
  EXPECT_EQ(PixelOf(bar, 26 + 8, 7 + 3), clBlue);
  int before = bar->Recalculations;
  lamp->SetIndicatorType(sitRed);
  // A real type change makes exactly one recalculation.
  EXPECT_EQ(bar->Recalculations, before + 1);
  PaintNow(bar);
  EXPECT_EQ(PixelOf(bar, 5 + 8, 7 + 3), clRed);
  EXPECT_NE(grayInside, clRed);
  before = bar->Recalculations;
  // The same type again, and a visible lamp made visible, must not recalculate.
  lamp->SetIndicatorType(sitRed);
  lamp->SetVisible(true);
  EXPECT_EQ(bar->Recalculations, before) << "nothing changed";
  // A type outside the list (form data, a cast) shows the gray lamp.
  lamp->SetIndicatorType(TnbStatusBarStateIndicatorType(40));
  EXPECT_EQ(lamp->IndicatorBitmap()->Width(), 17);
  PaintNow(bar);
  EXPECT_EQ(PixelOf(bar, 5 + 8, 7 + 3), grayInside);
}

TEST_F(PanelStylesTest, IndicatorsInsertClampsAndAssignCopies) {
  TnbStatusBar* bar = NewBar();
  auto* style = AddStyled<TnbStatusBarStateIndicatorPanelStyle>(bar);
  style->Indicators()->Add()->SetIndicatorType(sitGreen);
  // Insert clamps its index: -5 inserts at the front and 99 at the end, giving yellow, green,
  // teal.
  style->Indicators()->Insert(-5)->SetIndicatorType(sitYellow);
  style->Indicators()->Insert(99)->SetIndicatorType(sitTeal);
  std::vector<Integer> types;
  for (Integer i = 0; i < style->Indicators()->Count(); ++i) types.push_back(style->Indicators()->Items(i)->IndicatorType());
  EXPECT_EQ(types, (std::vector<Integer>{sitYellow, sitGreen, sitTeal}));
  style->SetSpacing(7);
  auto* copy = AddStyled<TnbStatusBarStateIndicatorPanelStyle>(bar);
  // Assign copies both the spacing and the lamps.
  copy->Assign(style);
  EXPECT_EQ(copy->Spacing(), 7);
  ASSERT_EQ(copy->Indicators()->Count(), 3);
  EXPECT_EQ(copy->Indicators()->Items(2)->IndicatorType(), sitTeal);
  // RestoreDefaults puts Spacing back to 4 but leaves the lamps.
  copy->RestoreDefaults();
  EXPECT_EQ(copy->Spacing(), 4);
  EXPECT_EQ(copy->Indicators()->Count(), 3) << "the lamps stay";
}

// --- Form data -------------------------------------------------------------------------------

const char kStylesForm[] =
    "object Form1: TForm\n"
    "  object StatusBar1: TnbStatusBar\n"
    "    Panels = <\n"
    "      item\n"
    "        PanelStyleClassName = 'TnbStatusBarTextPanelStyle'\n"
    "        PanelStyle.AutoHint = True\n"
    "        PanelStyle.ImageIndex = 2\n"
    "        PanelStyle.EllipsisType = nbetSmartPath\n"
    "        Width = 120\n"
    "      end\n"
    "      item\n"
    "        PanelStyleClassName = 'TnbStatusBarContainerPanelStyle'\n"
    "        PanelStyle.AlignControl = False\n"
    "        PanelStyle.Container = StatusBar1Container1\n"
    "      end\n"
    "      item\n"
    "        PanelStyleClassName = 'TnbStatusBarStateIndicatorPanelStyle'\n"
    "        PanelStyle.Indicators = <\n"
    "          item\n"
    "            IndicatorType = sitGreen\n"
    "          end\n"
    "          item\n"
    "            IndicatorType = sitRed\n"
    "            Visible = False\n"
    "          end>\n"
    "        PanelStyle.Spacing = 6\n"
    "      end\n"
    "      item\n"
    "        PanelStyleClassName = 'TnbStatusBarKeyboardStatePanelStyle'\n"
    "        PanelStyle.KeyboardStates = [nbksCapsLock, nbksInsert]\n"
    "        PanelStyle.FullRect = True\n"
    "        PanelStyle.InsertKeyAppearance.ActiveCaption = 'ÜZR'\n"
    "      end>\n"
    "    object StatusBar1Container1: TnbStatusBarContainerControl\n"
    "      Left = 10\n"
    "      Top = 4\n"
    "      Width = 50\n"
    "      Height = 14\n"
    "    end\n"
    "  end\n"
    "end\n";

// Returns the first TnbStatusBar among the form's components, or nullptr.
TnbStatusBar* BarIn(TComponent* AForm) {
  for (Integer i = 0; i < AForm->ComponentCount(); ++i)
    if (auto* bar = dynamic_cast<TnbStatusBar*>(AForm->Components(i))) return bar;
  return nullptr;
}

// ASSERTs here return from this helper only, so a failure skips the remaining checks of one bar
// and the caller goes on.
void ExpectStylesOfTheForm(TnbStatusBar* ABar) {
  ASSERT_NE(ABar, nullptr);
  ASSERT_EQ(ABar->Panels()->Count(), 4);
  auto* text = dynamic_cast<TnbStatusBarTextPanelStyle*>(ABar->Panels()->Items(0)->PanelStyle());
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->AutoHint());
  EXPECT_EQ(text->ImageIndex(), 2);
  EXPECT_EQ(text->EllipsisType(), nbetSmartPath);
  auto* container = dynamic_cast<TnbStatusBarContainerPanelStyle*>(ABar->Panels()->Items(1)->PanelStyle());
  ASSERT_NE(container, nullptr);
  EXPECT_FALSE(container->AlignControl());
  ASSERT_NE(container->Container(), nullptr);
  EXPECT_EQ(container->Container()->Name(), u"StatusBar1Container1");
  EXPECT_EQ(container->Container()->PanelStyle(), container);
  // A style made while reading must not create its own control before the Container reference is
  // resolved, or a second control would appear.
  EXPECT_EQ(ABar->FindContainerControl(u"StatusBar1Container1"), container->Container())
      << "the only container control: none was made while reading";
  Integer containers = 0;
  for (Integer i = 0; i < ABar->ControlCount(); ++i)
    if (Is<TnbStatusBarContainerControl>(ABar->Controls(i))) ++containers;
  EXPECT_EQ(containers, 1);
  auto* lamps = dynamic_cast<TnbStatusBarStateIndicatorPanelStyle*>(ABar->Panels()->Items(2)->PanelStyle());
  ASSERT_NE(lamps, nullptr);
  EXPECT_EQ(lamps->Spacing(), 6);
  ASSERT_EQ(lamps->Indicators()->Count(), 2);
  EXPECT_EQ(lamps->Indicators()->Items(0)->IndicatorType(), sitGreen);
  EXPECT_FALSE(lamps->Indicators()->Items(1)->Visible());
  // One visible lamp: spacing 6 on each side of the 17-wide bitmap. The hidden red lamp adds
  // nothing.
  EXPECT_EQ(ABar->Panels()->Items(2)->Width(), 6 + 17 + 6);
  TnbStatusBarPanelStyle* keys = ABar->Panels()->Items(3)->PanelStyle();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->ClassName(), u"TnbStatusBarKeyboardStatePanelStyle");
  // With brackets requested, the set reads back as its names without spaces.
  EXPECT_EQ(GetSetProp(keys, u"KeyboardStates", true), u"[nbksCapsLock,nbksInsert]");
  // The ordinal 1 is True.
  EXPECT_EQ(GetOrdProp(keys, u"FullRect"), 1);
}

TEST_F(PanelStylesTest, StylesAreReadFromAndWrittenToFormData) {
  // Round trip: read, check, write, then read the written text, check again, and require the
  // second write to match the first exactly.
  TForm* form = ReadForm(kStylesForm);
  Finally freeForm([&] { Free(form); });
  ExpectStylesOfTheForm(BarIn(form));
  const RawByteString text = WriteText(form);
  // The written text must keep both the style's reference and the control's own object.
  EXPECT_NE(text.find("PanelStyle.Container = StatusBar1Container1"), std::string::npos) << text;
  EXPECT_NE(text.find("object StatusBar1Container1: TnbStatusBarContainerControl"), std::string::npos) << text;
  TForm* again = ReadForm(text);
  Finally freeAgain([&] { Free(again); });
  ExpectStylesOfTheForm(BarIn(again));
  EXPECT_EQ(WriteText(again), text);
}

// Bad form data: the documented fallbacks, or a clear reading error.
TEST_F(PanelStylesTest, BadStyleDataGivesTheFallbackOrAClearError) {
  struct TCase {
    const char* Name;
    std::string Panel;
    // nullptr means the form must read and paint; otherwise the reading error's message must
    // contain this text.
    const char* Error;  // a part of the error, or nil: read and painted
  };
  const std::string longText(100000, 'W');
  const TCase cases[] = {
      {"a style class that is not registered", "PanelStyleClassName = 'TnbStatusBarFancyPanelStyle'\n", nullptr},
      {"a registered name in other case", "PanelStyleClassName = 'tnbstatusbartextpanelstyle'\n", nullptr},
      {"a class that is no panel style", "PanelStyleClassName = 'TnbStatusBarContainerControl'\n", nullptr},
      {"an unknown lamp type",
       "PanelStyleClassName = 'TnbStatusBarStateIndicatorPanelStyle'\n"
       "PanelStyle.Indicators = <\nitem\nIndicatorType = sitOrange\nend>\n",
       "StatusBar1.Panels"},
      {"a lamp type as a number",
       "PanelStyleClassName = 'TnbStatusBarStateIndicatorPanelStyle'\n"
       "PanelStyle.Indicators = <\nitem\nIndicatorType = 9\nend>\n",
       "StatusBar1.Panels"},
      {"a negative spacing",
       "PanelStyleClassName = 'TnbStatusBarStateIndicatorPanelStyle'\nPanelStyle.Spacing = -2147483648\n"
       "PanelStyle.Indicators = <\nitem\nend\nitem\nend>\n",
       nullptr},
      {"text with control characters",
       "Text = 'a'#0'b'#9'c'#13#10'd'#27\nPanelStyleClassName = 'TnbStatusBarTextPanelStyle'\n"
       "PanelStyle.EllipsisType = nbetSmartPath\n",
       nullptr},
      {"a text of 100,000 characters",
       "PanelStyleClassName = 'TnbStatusBarTextPanelStyle'\nPanelStyle.EllipsisType = nbetTruncate\nText = '" +
           longText + "'\n",
       nullptr},
      {"an image index far outside", "PanelStyleClassName = 'TnbStatusBarTextPanelStyle'\nPanelStyle.ImageIndex = -2147483648\n",
       nullptr},
      {"an unknown ellipsis", "PanelStyleClassName = 'TnbStatusBarTextPanelStyle'\nPanelStyle.EllipsisType = nbetMiddle\n",
       "StatusBar1.Panels"},
      {"a container naming no component",
       "PanelStyleClassName = 'TnbStatusBarContainerPanelStyle'\nPanelStyle.Container = Nowhere\n", nullptr},
      {"a container naming the bar itself",
       "PanelStyleClassName = 'TnbStatusBarContainerPanelStyle'\nPanelStyle.Container = StatusBar1\n",
       "Invalid property value"},
      {"an unknown keyboard state",
       "PanelStyleClassName = 'TnbStatusBarKeyboardStatePanelStyle'\nPanelStyle.KeyboardStates = [nbksCompose]\n",
       "StatusBar1.Panels"},
      {"a caption of control characters",
       "PanelStyleClassName = 'TnbStatusBarKeyboardStatePanelStyle'\n"
       "PanelStyle.CapsLockKeyAppearance.ActiveCaption = #0#1#13#10\n",
       nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case becomes the first of two panels, and the second panel is left empty.
    const std::string text = std::string("object Form1: TForm\n  object StatusBar1: TnbStatusBar\n") +
                             "    Panels = <\n      item\n" + c.Panel + "      end\n      item\n      end>\n  end\nend\n";
    if (!c.Error) {
      TForm* form = nullptr;
      ASSERT_NO_THROW(form = ReadForm(RawByteString(text)));
      Finally freeForm([&] { Free(form); });
      TnbStatusBar* bar = BarIn(form);
      ASSERT_NE(bar, nullptr);
      // Sized, parented and shown so that PaintNow really paints the read bar.
      form->SetBounds(0, 0, 300, 80);
      bar->SetParent(form);
      form->Show();
      PaintNow(bar);
      for (Integer i = 0; i < bar->Panels()->Count(); ++i) {
        TnbStatusBarPanelStyle* style = bar->Panels()->Items(i)->PanelStyle();
        // Whatever the data, any style left on a panel is a registered one.
        if (style) EXPECT_NE(nbGetRegisteredStatusBarPanelStyles()->FindByClassName(style->ClassName()), nullptr);
        if (auto* container = dynamic_cast<TnbStatusBarContainerPanelStyle*>(style))
          EXPECT_EQ(container->Container(), nullptr) << "a reference to no container control";
      }
      continue;
    }
    try {
      // If reading unexpectedly succeeds, the form is freed before the failure is recorded.
      Free(ReadForm(RawByteString(text)));
      ADD_FAILURE() << "read without an error";
    } catch (const Exception& e) {
      // c.Error is widened character by character into a String so that it can be searched for in
      // the message.
      EXPECT_NE(e.Message().find(String(c.Error, c.Error + std::strlen(c.Error))), String::npos)
          << std::string(e.Message().begin(), e.Message().end());
    }
  }
}

}  // namespace
