// The label: its accelerator on the headless screen, the depth and style
// offsets, the line rules, the off-screen cache and the small text helpers.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "lib/editors/framework/vlExtEditUtils.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/buttons/vlLabel.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/classes/Filer.h"
#include "tests/lib/editors/FormFromText.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace {

class LabelTest : public controltest::ControlFixture {
 protected:
  // Each helper gives the control to the form as owner, so the form frees it, and pumps messages
  // so its window and layout exist before the test looks at them. The label sits at (10, 10), 100
  // by 21, and the caption is set before the label gets its parent.
  TvlLabel* AddLabel(const String& ACaption) {
    TvlLabel* l = New<TvlLabel>(static_cast<TComponent*>(Form));
    l->SetBounds(10, 10, 100, 21);
    l->SetCaption(ACaption);
    l->SetParent(Form);
    Pump();
    return l;
  }
  // Every field lands at the same spot, 40 pixels down. A test that needs two fields moves the
  // second one so they do not overlap.
  TEdit* AddField() {
    TEdit* e = New<TEdit>(static_cast<TComponent*>(Form));
    e->SetBounds(10, 40, 100, 21);
    e->SetParent(Form);
    Pump();
    return e;
  }
  // Alt is held down while the letter goes in, and messages are pumped before any key is released,
  // so the accelerator arrives while Alt is still down. The keys are then released in the reverse
  // order.
  void AltKey(win::UINT AKey) {
    Display.KeyDown(win::VK_MENU);
    Display.KeyDown(AKey);
    Pump();
    Display.KeyUp(AKey);
    Display.KeyUp(win::VK_MENU);
    Pump();
  }
};

// Covers the whole path of the accelerator. Alt plus the marked letter moves the focus to the
// bound field. A disabled field, a disabled label or a different letter each leave CM_DIALOGCHAR
// unhandled (result 0) and the focus where it was.
TEST_F(LabelTest, TheAcceleratorFocusesTheFieldUnlessItIsDisabled) {
  // The ampersand makes K the accelerator letter. The caption also holds a non-ASCII letter.
  TvlLabel* l = AddLabel(u"&Kontör:");
  TEdit* field = AddField();
  TEdit* other = AddField();
  other->SetTop(70);
  l->SetFocusControl(field);
  other->SetFocus();
  Pump();
  // The virtual key code of 'K' is the code of the capital letter, so it matches the marked
  // letter.
  AltKey('K');
  EXPECT_TRUE(field->Focused());
  other->SetFocus();
  field->SetEnabledProp(false);
  Pump();
  EXPECT_EQ(l->Perform(CM_DIALOGCHAR, WPARAM(u'K'), 0), 0) << "not handled";
  EXPECT_TRUE(other->Focused());
  field->SetEnabledProp(true);
  l->SetEnabledProp(false);
  EXPECT_EQ(l->Perform(CM_DIALOGCHAR, WPARAM(u'K'), 0), 0) << "a disabled label does nothing";
  l->SetEnabledProp(true);
  EXPECT_EQ(l->Perform(CM_DIALOGCHAR, WPARAM(u'X'), 0), 0) << "another letter";
  // The label passes the focus on and never takes it itself.
  EXPECT_FALSE(l->CanFocus());
}

// A field that cannot take the focus (hidden, or inside a hidden panel)
// leaves the accelerator unanswered and the focus where it was.
TEST_F(LabelTest, TheAcceleratorOfAHiddenFieldIsNotAnswered) {
  // The first pass hides the field itself and the second hides the panel around it. Each pass
  // builds its own label, panel and fields and frees them at its end, so the second pass does not
  // see the first pass's controls.
  for (bool hidePanel : {false, true}) {
    SCOPED_TRACE(hidePanel);
    TPanel* panel = Add<TPanel>(120, 10, 150, 80);
    TvlLabel* l = AddLabel(u"&Fatura No:");
    TEdit* field = Add<TEdit>(5, 5, 100, 21, panel);
    TEdit* other = AddField();
    l->SetFocusControl(field);
    Pump();
    other->SetFocus();
    Pump();
    if (hidePanel)
      panel->SetVisible(false);
    else
      field->SetVisible(false);
    Pump();
    // Both the direct dialog-char message and the real keystroke are tried. Neither may move the
    // focus off the other field.
    EXPECT_EQ(l->Perform(CM_DIALOGCHAR, WPARAM(u'F'), 0), 0);
    AltKey('F');
    EXPECT_TRUE(other->Focused());
    Free(l);
    Free(other);
    Free(panel);
  }
}

// Word wrap is for unrotated text only: a rotated label is one line, and
// automatic sizing gives it the rotated extent.
TEST_F(LabelTest, ARotatedWrappingLabelIsOneRotatedLine) {
  // The caption is long enough to wrap inside the 100 pixel width, so the wrapped height spans
  // several lines.
  TvlLabel* l = AddLabel(u"Yükleme Tarih Saati ve Tahsilat Yeri");
  l->Properties()->SetWordWrap(true);
  Pump();
  const Integer wrappedHeight = l->Height();
  l->Properties()->SetAngle(90);
  Pump();
  // A nonzero angle drops the word-break flag from the text flags, though the WordWrap property
  // stays set.
  EXPECT_FALSE(l->ViewInfo()->TextFlags & vlWordBreak);
  EXPECT_GT(l->Height(), l->Width()) << "standing up";
  // Standing up, the whole caption runs along the height, which is taller than the few wrapped
  // lines were.
  EXPECT_GT(l->Height(), wrappedHeight);
  // The rotated text rectangle must stay inside the control's width.
  const TRect t = l->ViewInfo()->FLabelTextRect;
  EXPECT_GE(t.Left, 0);
  EXPECT_LE(t.Right, l->Width());
  l->Properties()->SetAngle(0);
  Pump();
  // Going back to angle 0 brings word break back, which shows the WordWrap setting was kept all
  // along.
  EXPECT_TRUE(l->ViewInfo()->TextFlags & vlWordBreak);
}

// A form file may carry the label's tab order: it is read, never written.
TEST_F(LabelTest, TheTabOrderIsReadButNotWritten) {
  // The label is given TabOrder 1 and the field TabOrder 0. FocusControl names E, which is
  // declared after L, so the reference must be resolved once the whole form has loaded.
  const char* const text =
      "object F: TForm\n"
      "  object L: TvlLabel\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Caption = '&Seri No:'\n"
      "    FocusControl = E\n"
      "    TabOrder = 1\n"
      "  end\n"
      "  object E: TEdit\n"
      "    Left = 8\n"
      "    Top = 30\n"
      "    TabOrder = 0\n"
      "  end\n"
      "end\n";
  TForm* f = NewFormFromText(RawByteString(text));
  Finally freeForm([&] { Free(f); });
  TvlLabel* l = dynamic_cast<TvlLabel*>(f->FindComponent(u"L"));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->FocusControl(), f->FindComponent(u"E"));
  TMemoryStream* out = New<TMemoryStream>();
  Finally freeOut([&] { Free(out); });
  // Only the label is streamed. Its binary form is then turned into text so the property name can
  // be searched for.
  out->WriteComponent(l);
  const RawByteString binary(static_cast<const char*>(out->Memory()), size_t(out->Size()));
  const RawByteString textOut = ObjectBinaryToText(binary);
  const std::string written(textOut.begin(), textOut.end());
  EXPECT_EQ(written.find("TabOrder"), std::string::npos) << written;
}

TEST_F(LabelTest, FocusControlIsClearedWhenItGoes) {
  TvlLabel* l = AddLabel(u"&Seri No:");
  TEdit* field = AddField();
  l->SetFocusControl(field);
  // Setting the label as its own focus control is ignored, and the earlier field stays.
  l->SetFocusControl(l);  // never itself
  EXPECT_EQ(l->FocusControl(), field);
  // Freeing the field clears the label's reference, so the label is not left pointing at a freed
  // control.
  Free(field);
  EXPECT_EQ(l->FocusControl(), nullptr);
}

TEST_F(LabelTest, TheCaptionIsTheValue) {
  TvlLabel* l = AddLabel(u"T1:");
  EXPECT_EQ(l->EditValue(), Variant(u"T1:"));
  // A non-text value becomes the caption as text. Here 42 becomes "42", and the view info's text
  // follows it.
  l->SetEditValue(Variant(42));
  EXPECT_EQ(l->Caption(), u"42");
  EXPECT_EQ(l->ViewInfo()->Text, u"42");
}

TEST_F(LabelTest, TheLineGoesWithAutoSizeAndRotation) {
  TvlLabel* l = AddLabel(u"Tarife");
  // Turning the line on switches automatic sizing off at once.
  l->Properties()->LineOptions()->SetVisible(true);
  EXPECT_FALSE(l->AutoSize()) << "a visible line turns automatic sizing off";
  // The width is widened to 150 so there is room beside the text for the line.
  l->SetWidth(150);
  Pump();
  EXPECT_FALSE(vlIsRectEmpty(l->ViewInfo()->FLineRect));
  // At 45 degrees with depth 0 the line rectangle is calculated empty.
  l->Properties()->SetAngle(45);
  l->Properties()->SetDepth(0);
  Pump();
  EXPECT_TRUE(vlIsRectEmpty(l->ViewInfo()->FLineRect)) << "no line at 45 degrees";
  // Switching automatic sizing back on hides the line again, so the two settings exclude each
  // other.
  l->SetAutoSize(true);
  EXPECT_FALSE(l->Properties()->LineOptions()->Visible());
}

TEST_F(LabelTest, TheOffScreenPictureIsRedrawnOnlyOnChange) {
  TvlLabel* l = AddLabel(u"Kontör:");
  l->Repaint();
  Pump();
  // DrawCount counts the times the text is drawn into the off-screen picture. It is read after a
  // forced repaint.
  const Integer drawn = l->ViewInfo()->DrawCount;
  l->Invalidate();
  l->Update();
  EXPECT_GT(drawn, 0);
  // A repaint alone copies the picture; a new caption draws it again.
  const Integer copied = l->ViewInfo()->DrawCount;
  // An invalidate followed by an update may add at most one drawing.
  EXPECT_LE(copied - drawn, 1);
  // A new caption makes the picture stale, so the next repaint draws it again.
  l->SetCaption(u"Kontör 2:");
  l->Repaint();
  EXPECT_GT(l->ViewInfo()->DrawCount, copied);
}

// --- Depth and style, painted through view data and view info --------------------------------------

struct TBox {
  // The box starts inverted, so the first Add sets all four edges. If no pixel is ever added,
  // Right stays -1, which the tests read as "nothing drawn".
  int Left = INT_MAX, Top = INT_MAX, Right = -1, Bottom = -1;
  // Widens the box to take in the point, edges included. For example, adding (3, 5) and then (7,
  // 2) gives Left 3, Top 2, Right 7, Bottom 5.
  void Add(int X, int Y) {
    Left = std::min(Left, X);
    Top = std::min(Top, Y);
    Right = std::max(Right, X);
    Bottom = std::max(Bottom, Y);
  }
};

// Pixels near black, and strongly red (glyph edges are blended with the white).
bool LooksLike(TColor APixel, TColor AColor) {
  // A TColor keeps red in the low byte, green in the next and blue in the third.
  const int r = APixel & 0xFF, g = (APixel >> 8) & 0xFF, b = (APixel >> 16) & 0xFF;
  if (AColor == clRed) return r > 0xC0 && g < 0x60 && b < 0x60;
  if (AColor == clLime) return g > 0xC0 && r < 0x60 && b < 0x60;
  // Any colour other than red or lime is tested as near-black. A mid grey of 0x80 on every channel
  // matches none of the three.
  return r < 0x60 && g < 0x60 && b < 0x60;
}

// This is the size of the drawing surface. Pixel lists are stored in rows kDrawW long, so pixel
// (x, y) is at index y * kDrawW + x.
constexpr int kDrawW = 120, kDrawH = 40;

// The box of the pixels of one colour in a label drawn at (0, 0) on white;
// in bold Tahoma of AFontSize points when given, and its pixels in APixels
// (rows of kDrawW) when asked for.
TBox DrawnBox(TvlLabelProperties* AProps, TColor AColor, TSize* ASize = nullptr, int AFontSize = 0,
              std::vector<TColor>* APixels = nullptr) {
  // Every call draws on a new bitmap, so nothing carries over from an earlier drawing.
  TBitmap* bmp = New<TBitmap>();
  Finally freeBmp([&] { Free(bmp); });
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(kDrawW, kDrawH);
  TvlCanvas* canvas = New<TvlCanvas>(bmp->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  // The style has no owner, a non-native look, no border, white paper and black ink, so the text
  // lands at a known place on a plain background.
  TvlEditStyle* style = New<TvlEditStyle>(static_cast<TPersistent*>(nullptr), false);
  Finally freeStyle([&] { Free(style); });
  style->LookAndFeel()->SetNativeStyle(false);
  style->SetEditBorderStyle(ebsNone);
  style->SetColor(clWhite);
  style->SetTextColor(clBlack);
  // The font is replaced only when a size is given. Otherwise the style's own font is used.
  if (AFontSize > 0) {
    TFont* f = New<TFont>();
    Finally freeFont([&] { Free(f); });
    f->SetName(u"Tahoma");
    f->SetSize(AFontSize);
    f->SetStyle(TFontStyles{fsBold});
    style->SetFont(f);
  }
  // The view info comes from the class that the properties name, so whatever effect or style is
  // set now is what gets drawn.
  TvlCustomLabelViewInfo* info = static_cast<TvlCustomLabelViewInfo*>(CreateFrom(AProps->GetViewInfoClass()));
  Finally freeInfo([&] { Free(info); });
  TvlCustomEditViewData* data = AProps->CreateViewData(style, false);
  Finally freeData([&] { Free(data); });
  data->Enabled = true;
  // The order matters. The value becomes the draw value first, then the layout is calculated for
  // the whole bitmap with no mouse point (-1, -1) and no button, and only then is it painted.
  data->EditValueToDrawValue(canvas, Variant(u"Kl"), info);
  data->CalculateEx(canvas, TRect{0, 0, kDrawW, kDrawH}, TPoint{-1, -1}, vlmbNone, TShiftState{}, info, false);
  info->PaintEx(canvas);
  // The edit size is measured for the same "Kl" text that was drawn.
  if (ASize) *ASize = data->GetEditSize(canvas, Variant(u"Kl"), TvlEditSizeProperties{});
  TBox box;
  if (APixels) APixels->clear();
  // Every pixel is scanned row by row. When asked, the pixels are recorded in the same order.
  for (int y = 0; y < kDrawH; ++y)
    for (int x = 0; x < kDrawW; ++x) {
      const TColor px = bmp->Canvas()->Pixels(x, y);
      if (APixels) APixels->push_back(px);
      if (LooksLike(px, AColor)) box.Add(x, y);
    }
  return box;
}

// The check box's and the label's view infos carry the text editor's text
// part: a cell's view info moved (as a grid moves one to its cell) moves the
// text rectangle once, with the rectangles of their own, and a copy takes
// the text along.
TEST(LabelDrawingTest, TheTextPartMovesAndCopiesWithTheViewInfo) {
  // The check box and the label both have view infos of the text editor kind. The same steps are
  // run on each.
  TBitmap* bmp = New<TBitmap>();
  Finally freeBmp([&] { Free(bmp); });
  bmp->SetSize(kDrawW, kDrawH);
  TvlCanvas* canvas = New<TvlCanvas>(bmp->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  TvlEditStyle* style = New<TvlEditStyle>(static_cast<TPersistent*>(nullptr), false);
  Finally freeStyle([&] { Free(style); });
  style->LookAndFeel()->SetNativeStyle(false);
  TvlCheckBoxProperties* check = New<TvlCheckBoxProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeCheck([&] { Free(check); });
  TvlLabelProperties* label = New<TvlLabelProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeLabel([&] { Free(label); });
  for (TvlCustomEditProperties* props : {static_cast<TvlCustomEditProperties*>(check),
                                         static_cast<TvlCustomEditProperties*>(label)}) {
    SCOPED_TRACE(props == check ? "check box" : "label");
    // The dynamic_cast together with the assertion checks that the view info really is a text edit
    // view info.
    auto* info = dynamic_cast<TvlCustomTextEditViewInfo*>(CreateFrom(props->GetViewInfoClass()));
    ASSERT_NE(info, nullptr);
    Finally freeInfo([&] { Free(info); });
    auto* copy = static_cast<TvlCustomTextEditViewInfo*>(CreateFrom(props->GetViewInfoClass()));
    Finally freeCopy([&] { Free(copy); });
    TvlCustomEditViewData* data = props->CreateViewData(style, false);
    Finally freeData([&] { Free(data); });
    data->Enabled = true;
    // The text is set straight on the view info, and CalculateEx must leave it as it is.
    info->Text = u"Kl";
    data->CalculateEx(canvas, TRect{0, 0, kDrawW, kDrawH}, TPoint{-1, -1}, vlmbNone, TShiftState{}, info, false);
    ASSERT_EQ(info->Text, u"Kl");
    const TRect text = info->TextRect;
    ASSERT_FALSE(vlIsRectEmpty(text));
    // Each view info has its own rectangle besides the text one: the check box's box, or the
    // label's text rectangle.
    const TRect own = props == check ? static_cast<TvlCustomCheckBoxViewInfo*>(info)->CheckBoxRect
                                     : static_cast<TvlCustomLabelViewInfo*>(info)->FLabelTextRect;
    // Moving by (30, 40) must shift both rectangles by exactly that amount, and not twice.
    info->Offset(30, 40);
    EXPECT_EQ(info->TextRect, vlOffsetRect(text, 30, 40));
    EXPECT_EQ(props == check ? static_cast<TvlCustomCheckBoxViewInfo*>(info)->CheckBoxRect
                             : static_cast<TvlCustomLabelViewInfo*>(info)->FLabelTextRect,
              vlOffsetRect(own, 30, 40));
    // Assign must bring over both the text and its rectangle.
    copy->Assign(info);
    EXPECT_EQ(copy->Text, u"Kl");
    EXPECT_EQ(copy->TextRect, info->TextRect);
  }
}

TEST(LabelDrawingTest, ACoolDepthDrawsOneCopyDownRightAndGrowsTheSize) {
  // The pixel positions depend on the shapes of the glyphs, so the test runs only when the
  // reference font is there.
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  // The font object is kept alive for the whole test, around every drawing.
  foundation_test::TReferenceFont font;
  TvlLabelProperties* props = New<TvlLabelProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(props); });
  TSize plainSize{}, coolSize{};
  // The plain drawing with default properties is the reference that the other drawings are
  // compared with.
  const TBox plain = DrawnBox(props, clBlack, &plainSize);
  props->SetLabelEffect(vlleCool);
  props->SetDepth(4);
  // The shadow is drawn in red so its pixels can be told apart from the black main text.
  props->SetShadowedColor(clRed);
  // The same properties are drawn twice, once collecting the red pixels and once the black ones.
  const TBox shadow = DrawnBox(props, clRed, &coolSize);
  const TBox text = DrawnBox(props, clBlack);
  ASSERT_GE(plain.Right, 0);
  EXPECT_EQ(text.Left, plain.Left) << "the main text stays";
  EXPECT_EQ(text.Top, plain.Top);
  // The copy moves by the depth both ways. With depth 4, a plain box starting at (2, 3) would put
  // the shadow at (6, 7), and the measured size grows by 4 on each axis.
  EXPECT_EQ(shadow.Left, plain.Left + 4);
  EXPECT_EQ(shadow.Top, plain.Top + 4);
  EXPECT_EQ(coolSize.cx, plainSize.cx + 4);
  EXPECT_EQ(coolSize.cy, plainSize.cy + 4);
}

TEST(LabelDrawingTest, RaisedSmallTextIsOffsetByOnePixel) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  foundation_test::TReferenceFont font;
  TvlLabelProperties* props = New<TvlLabelProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(props); });
  TSize plainSize{}, raisedSize{};
  const TBox plain = DrawnBox(props, clBlack, &plainSize);
  // The raised style shifts the text by one pixel both ways and widens the measured size by one
  // pixel.
  props->SetLabelStyle(vllsRaised);
  const TBox raised = DrawnBox(props, clBlack, &raisedSize);
  ASSERT_GE(plain.Right, 0);
  EXPECT_EQ(raised.Left, plain.Left + 1);
  EXPECT_EQ(raised.Top, plain.Top + 1);
  EXPECT_EQ(raisedSize.cx, plainSize.cx + 1);
}

// The outline style strokes the letters' edges and leaves their inside
// clear; a picture fills the letters only, without the plain text. Both
// follow the letters as the plain style draws them.
TEST(LabelDrawingTest, OutlineAndPictureFillFollowTheLetters) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  foundation_test::TReferenceFont font;
  // At 18 point bold, the stem of the "l" is wide enough to have pixels inside its edges.
  constexpr int kSize = 18;
  TvlLabelProperties* props = New<TvlLabelProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(props); });
  std::vector<TColor> px;
  const TBox plain = DrawnBox(props, clBlack, nullptr, kSize, &px);
  ASSERT_GE(plain.Right, 0);
  // The middle of the "l" stem: the black run ending at the right edge, halfway down.
  const int midY = (plain.Top + plain.Bottom) / 2;
  // The walk starts at the right edge and steps left while the pixel to its left is black. For
  // example, with Right 50 and black from 47 to 50, stemLeft ends at 47, the run is 3 wide and
  // stemX is 48.
  int stemLeft = plain.Right;
  while (stemLeft > 0 && LooksLike(px[size_t(midY * kDrawW + stemLeft - 1)], clBlack)) --stemLeft;
  ASSERT_GE(plain.Right - stemLeft, 2) << "the stem is thick enough to have an inside";
  const int stemX = (stemLeft + plain.Right) / 2;
  // The lambda reads from px, which each DrawnBox call refills, so it always sees the latest
  // drawing.
  auto at = [&](int X, int Y) { return px[size_t(Y * kDrawW + X)]; };

  // This solid lime 8 by 8 bitmap is the picture used to fill the letters.
  TBitmap* lime = New<TBitmap>();
  Finally freeLime([&] { Free(lime); });
  lime->SetPixelFormat(pf32bit);
  lime->SetSize(8, 8);
  lime->Canvas()->Brush()->SetColor(clLime);
  lime->Canvas()->FillRect(TRect{0, 0, 8, 8});
  struct Case {
    const char* Name;
    TvlLabelStyle Style;
    Boolean Glyph;
    TColor Ink;        // the colour that traces the letters
    TColor StemInside;  // the middle of the stem
  };
  // An outline traces the letters in black and leaves the inside of the stem white. A picture fill
  // shows lime both along the letters and inside them.
  const Case cases[] = {{"outline", vllsOutLine, false, clBlack, clWhite},
                        {"picture fill", vllsNormal, true, clLime, clLime}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    props->SetLabelStyle(c.Style);
    // Each case sets the glyph itself, so the picture from one case does not carry over into
    // another.
    props->SetGlyph(c.Glyph ? lime : nullptr);
    const TBox box = DrawnBox(props, c.Ink, nullptr, kSize, &px);
    // The traced letters must match the plain letters to within one pixel on every edge.
    EXPECT_NEAR(box.Left, plain.Left, 1);
    EXPECT_NEAR(box.Top, plain.Top, 1);
    EXPECT_NEAR(box.Right, plain.Right, 1);
    EXPECT_NEAR(box.Bottom, plain.Bottom, 1);
    EXPECT_EQ(ColorToRGB(at(stemX, midY)), ColorToRGB(c.StemInside));
    // The top-left corner stays white, so neither style paints over the background.
    EXPECT_EQ(ColorToRGB(at(0, 0)), ColorToRGB(clWhite));
    // Looking for black over the picture finds nothing, which shows up as the empty box's Right of
    // -1.
    if (c.Glyph) EXPECT_EQ(DrawnBox(props, clBlack, nullptr, kSize).Right, -1) << "no plain text under the picture";
  }
}

TEST(LabelUtilsTest, TextAndValueHelpers) {
  // With true, the angle is brought into range: 450 gives 90 and -90 gives 270. With false, it
  // gives 0.
  EXPECT_EQ(vlNormalizeTextAngle(450, true), 90);
  EXPECT_EQ(vlNormalizeTextAngle(-90, true), 270);
  EXPECT_EQ(vlNormalizeTextAngle(450, false), 0);
  // A width that would be negative (4 - 10 = -6) is clamped to 0. A height of 9 - 2 gives 7.
  EXPECT_EQ(vlGetNonNegativeRectWidth(TRect{10, 0, 4, 0}), 0);
  EXPECT_EQ(vlGetNonNegativeRectHeight(TRect{0, 2, 0, 9}), 7);
  // Spaces around the digits are accepted. A number too large for an integer and the empty string
  // are both rejected.
  EXPECT_TRUE(vlIsValidIntegerText(u" 42 "));
  EXPECT_FALSE(vlIsValidIntegerText(u"4294967296"));
  EXPECT_FALSE(vlIsValidIntegerText(u""));
  // The decimal separator is taken from the current locale, so the float cases hold under any
  // setting.
  const String sep(1, FormatSettings().DecimalSeparator);
  EXPECT_TRUE(vlIsValidFloatText(u"-12" + sep + u"5"));
  EXPECT_FALSE(vlIsValidFloatText(u"1" + sep + u"2" + sep + u"3"));
  EXPECT_FALSE(vlIsValidFloatText(u"1-2"));
  // A 401-digit number is too large to be a valid float text.
  EXPECT_FALSE(vlIsValidFloatText(u"9" + String(400, u'9')));
  EXPECT_TRUE(vlIsVarEmptyOrNull(Null()));
  EXPECT_TRUE(vlIsVarEmptyOrNull(Variant()));
  EXPECT_FALSE(vlIsVarEmptyOrNull(Variant(0)));
  // With these arguments, the alignments and switches come out as Windows DT_ flags. The second
  // call gives the library's own flags, with the prefix shown.
  EXPECT_EQ(vlMakeTextFlags(0, taRightJustify, taVCenter, false, true, 8, true, true),
            Integer(win::DT_RIGHT | win::DT_VCENTER | win::DT_NOPREFIX | win::DT_WORDBREAK | win::DT_END_ELLIPSIS |
                    win::DT_EXPANDTABS | win::DT_TABSTOP));
  EXPECT_EQ(vlMakeTextFlags(0, taCenter, taBottomJustify, true, false, 0, false, false),
            vlAlignHCenter | vlAlignBottom | vlShowPrefix);
}

}  // namespace
