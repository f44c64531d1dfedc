// The skin bar painter with the built-in skin: which element each kind of
// bar window takes, the sizes and colours taken from elements, the
// fall-backs without skin information, the image index kept inside the
// element's images, the MDI buttons, the mark's non-client repaint, and the
// docks' kept background dropped when the look and feel changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/painters/nbBarSkinPainter.h"
#include "lib/lookandfeel/nbSkinInfo.h"
#include "lib/lookandfeel/nbSkinsCore.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlOffice11LookAndFeelPainter.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

// A skin painter registered without skin information.
class TBarSkinWithoutInfoPainter : public TvlOffice11LookAndFeelPainter {
  // The class adds nothing beyond its base and the class macro. Once UseSkinWithoutInformation
  // registers it under a skin name, that skin still yields a bar skin painter, but GetSkinInfo
  // fails and every element lookup comes back nil.
  CL_CLASS(TBarSkinWithoutInfoPainter, TvlOffice11LookAndFeelPainter)
};

}  // namespace

// Registers the class so that ClassOf<TBarSkinWithoutInfoPainter>() can be handed to the style
// painter registry.
CL_IMPLEMENT_CLASS(TBarSkinWithoutInfoPainter)

namespace {

using bars_test::TTestPicture;

// Each test starts with the manager following the look and feel with the built-in skin. Painter
// and Info hold that skin's bar painter and its information. A test that writes a field of Info
// puts it back before it ends.
class SkinPainterTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    ToolbarFixture::SetUp();
    Manager->SetStyle(bmsUseLookAndFeel);
    Manager->LookAndFeel()->SetSkinName(u"UserSkin");
    // The cast yields null, and the next assertion stops the test, when the default painter for
    // this style and skin is not the skin painter.
    Painter = dynamic_cast<TnbBarSkinPainter*>(Manager->DefaultPainter());
    ASSERT_TRUE(Painter);
    // GetSkinInfo fills Info through its reference argument. Every later lookup is compared
    // against the elements of this object.
    ASSERT_TRUE(Painter->GetSkinInfo(Info));
  }
  // APrepare runs before Show, so a border style, main menu flag or whole-row flag set there
  // already holds when the bar is docked at ASide.
  TnbBarControl* NewBar(TnbBarDockingStyle ASide, std::function<void(TnbBar*)> APrepare = nullptr) {
    TnbBar* bar = NewToolbar({{24, 22}, {24, 22}});
    if (APrepare) APrepare(bar);
    return Show(bar, ASide);
  }
  // The painter of a skin registered without information.
  void UseSkinWithoutInformation() {
    // FUnregister is set only after the registration succeeds, so TearDown unregisters only a name
    // this fixture added.
    ASSERT_TRUE(vlGetStylePainterRegistry()->Register(u"BarNoInfo", ClassOf<TBarSkinWithoutInfoPainter>(), nullptr));
    FUnregister = true;
    Manager->LookAndFeel()->SetSkinName(u"BarNoInfo");
    // Changing the skin name gives the manager another default painter. The pointer is fetched
    // again, because the old one belongs to the previous skin's painter.
    Painter = dynamic_cast<TnbBarSkinPainter*>(Manager->DefaultPainter());
    ASSERT_TRUE(Painter);
  }
  void TearDown() override {
    // The base TearDown frees the manager and bars while the painter class is still registered.
    // Only after that is the name dropped.
    ToolbarFixture::TearDown();
    if (FUnregister) vlGetStylePainterRegistry()->Unregister(u"BarNoInfo");
  }

  TnbBarSkinPainter* Painter{};
  TnbSkinInfo* Info{};

 private:
  bool FUnregister = false;
};

// Each case names, as pointers to TnbSkinInfoData members, the elements expected for the window,
// its text and its mark; Info->*member reads them from the current skin. Vertical main menus fall
// back to the vertical bar and bar elements, a borderless horizontal toolbar takes its text from
// Dock, and a whole-row borderless bar at the bottom takes FormStatusBar.
TEST_F(SkinPainterTest, ElementOfEachKindOfWindow) {
  struct Case {
    const char* Name;
    TnbBarDockingStyle Side;
    std::function<void(TnbBar*)> Prepare;
    TnbSkinElement* TnbSkinInfoData::*Window;
    TnbSkinElement* TnbSkinInfoData::*Text;
    TnbSkinElement* TnbSkinInfoData::*Mark;
  };
  auto mainMenu = [](TnbBar* b) { b->SetIsMainMenu(true); };
  auto borderless = [](TnbBar* b) { b->SetBorderStyle(bbsNone); };
  auto statusBar = [](TnbBar* b) {
    b->SetBorderStyle(bbsNone);
    b->SetWholeRow(true);
  };
  const Case cases[] = {
      {"horizontal toolbar", dsTop, nullptr, &TnbSkinInfoData::Bar, &TnbSkinInfoData::Bar,
       &TnbSkinInfoData::BarCustomize},
      {"vertical toolbar", dsLeft, nullptr, &TnbSkinInfoData::BarVertical, &TnbSkinInfoData::Bar,
       &TnbSkinInfoData::BarCustomizeVertical},
      {"horizontal main menu", dsTop, mainMenu, &TnbSkinInfoData::MainMenu, &TnbSkinInfoData::MainMenu,
       &TnbSkinInfoData::BarCustomize},
      {"vertical main menu", dsLeft, mainMenu, &TnbSkinInfoData::BarVertical, &TnbSkinInfoData::Bar,
       &TnbSkinInfoData::BarCustomizeVertical},
      {"borderless toolbar", dsTop, borderless, &TnbSkinInfoData::Bar, &TnbSkinInfoData::Dock,
       &TnbSkinInfoData::BarCustomize},
      {"borderless vertical toolbar", dsRight, borderless, &TnbSkinInfoData::BarVertical, &TnbSkinInfoData::Bar,
       &TnbSkinInfoData::BarCustomizeVertical},
      {"status-bar-like toolbar", dsBottom, statusBar, &TnbSkinInfoData::FormStatusBar,
       &TnbSkinInfoData::FormStatusBar, &TnbSkinInfoData::BarCustomize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbBarControl* window = NewBar(c.Side, c.Prepare);
    ASSERT_TRUE(window);
    EXPECT_EQ(Painter->GetBarWindowElement(window), Info->*c.Window);
    EXPECT_TRUE(Painter->HasBarWindowElement(window));
    EXPECT_EQ(Painter->GetBarTextElement(window), Info->*c.Text);
    EXPECT_EQ(Painter->GetMarkElement(window->Bar()->IsMainMenu(), window->IsRealVertical()), Info->*c.Mark);
    // A vertical main menu never takes the skin's vertical main menu.
    EXPECT_NE(Painter->GetBarWindowElement(window), Info->MainMenuVertical);
    // Freeing the bar removes it from its dock, so the next case's bar is built without it.
    Free(window->Bar());
  }
  // A drop-down menu window takes the popup menu element.
  TnbBarSubMenuControl* menu = New<TnbBarSubMenuControl>(static_cast<TComponent*>(Manager));
  EXPECT_EQ(Painter->GetBarElement(menu, false), Info->PopupMenu);
  Free(menu);
  // A null window has no element, and the call answers null instead of failing.
  EXPECT_EQ(Painter->GetBarWindowElement(nullptr), nullptr);
}

// Info->MainMenu is written into MainMenuCustomize only as a non-null marker. Once it is set, a
// horizontal main menu takes it, while a vertical main menu still takes BarCustomizeVertical and a
// toolbar takes BarCustomize.
TEST_F(SkinPainterTest, MainMenuMarkOfTheSkin) {
  // The built-in skin has no main menu mark: the toolbar mark stands in.
  ASSERT_EQ(Info->MainMenuCustomize, nullptr);
  EXPECT_EQ(Painter->GetMarkElement(true, false), Info->BarCustomize);
  TnbSkinElement* own = Info->MainMenu;
  Info->MainMenuCustomize = own;
  EXPECT_EQ(Painter->GetMarkElement(true, false), own);
  EXPECT_EQ(Painter->GetMarkElement(true, true), Info->BarCustomizeVertical);
  EXPECT_EQ(Painter->GetMarkElement(false, false), Info->BarCustomize);
  // Restores the skin's information as it was found.
  Info->MainMenuCustomize = nullptr;
}

// GetTextColorHot answers true only for an existing element with a TextColorHot property whose
// value is neither clDefault nor clNone; on true, color holds that value.
TEST_F(SkinPainterTest, HotTextColorCountsOnlyWhenReal) {
  // The probe element has no owner, so the Finally frees it.
  TnbSkinElement* element = NewBy<TnbSkinElement>(&TnbSkinElement::Create, static_cast<TPersistent*>(nullptr),
                                                  String(u"Probe"));
  Finally free([&] { Free(element); });
  TColor color = clDefault;
  EXPECT_FALSE(TnbBarSkinPainter::GetTextColorHot(element, color));  // no property
  EXPECT_FALSE(TnbBarSkinPainter::GetTextColorHot(nullptr, color));
  auto* hot = static_cast<TnbSkinColor*>(element->AddProperty(u"TextColorHot", ClassOf<TnbSkinColor>()));
  struct Case {
    TColor Value;
    bool Counts;
  } const cases[] = {{clDefault, false}, {clNone, false}, {clRed, true}, {TColor(0x123456), true}};
  for (const Case& c : cases) {
    hot->SetValue(c.Value);
    color = clDefault;
    EXPECT_EQ(TnbBarSkinPainter::GetTextColorHot(element, color), c.Counts) << c.Value;
    if (c.Counts) EXPECT_EQ(color, c.Value);
  }
}

// With the built-in skin, a gripper is the width (cx) of the drag element's image in both
// orientations. The mark is 13 wide and the borders are 2 on every side. baseOffsets comes from
// the qualified base-class call, so the painter without information is expected to fall back to
// it.
TEST_F(SkinPainterTest, SizesFromElementsAndWithoutSkinInformation) {
  TnbBarControl* bar = NewBar(dsTop);
  TnbBarControl* side = NewBar(dsLeft);
  // With the skin: the elements' sizes.
  EXPECT_EQ(Painter->GripperSize(bar), Info->BarDrag->Image()->Size().cx);
  EXPECT_EQ(Painter->FingersSize(bar), Painter->GripperSize(bar));
  EXPECT_EQ(Painter->GripperSize(side), Info->BarDragVertical->Image()->Size().cx);
  EXPECT_EQ(Painter->MarkSizeX(bar), 13);
  EXPECT_EQ(Painter->BarBeginGroupSize(), 1);
  EXPECT_EQ(Painter->SubMenuGetSeparatorSize(), 1);
  TRect borders{};
  Painter->BarBorderSizes(bar->Bar(), dsTop, borders);
  EXPECT_EQ(borders, (TRect{2, 2, 2, 2}));
  EXPECT_EQ(Painter->StatusBarBorderOffsets(), Info->FormStatusBar->ContentOffset()->Rect());
  const TRect baseOffsets = Painter->TnbBarPainter::StatusBarBorderOffsets();
  // Without skin information every element is nil.
  UseSkinWithoutInformation();
  TnbSkinInfo* none = nullptr;
  EXPECT_FALSE(Painter->GetSkinInfo(none));
  EXPECT_EQ(Painter->GripperSize(bar), 0);
  EXPECT_EQ(Painter->MarkSizeX(bar), 0);
  EXPECT_EQ(Painter->BarBeginGroupSize(), 0);
  EXPECT_EQ(Painter->SubMenuGetSeparatorSize(), 0);
  Painter->BarBorderSizes(bar->Bar(), dsTop, borders);
  EXPECT_EQ(borders, TRect{});
  EXPECT_EQ(Painter->StatusBarBorderOffsets(), baseOffsets);
  EXPECT_EQ(Painter->GetBarWindowElement(bar), nullptr);
  // Drawing without elements draws nothing and does not fail.
  TTestPicture picture(40, 30, clLime);
  Painter->DrawFadingMark(bar, picture.DC(), TRect{0, 0, 13, 22}, 1);
  Painter->BarDrawMDIButton(bar, mdibClose, 2, picture.DC(), TRect{20, 0, 36, 14});
  EXPECT_EQ(picture.Pixel(30, 20), TTestPicture::RGBOf(clLime));
}

// The dock window button glyph element holds 8 images, indexes 0 to 7. Indexes are clamped: 8, 9
// and 100 draw image 7, and -3 draws image 0.
TEST_F(SkinPainterTest, ImageIndexStaysInsideTheImages) {
  TnbSkinElement* glyphs = Info->DockControlWindowButtonGlyphs;
  ASSERT_EQ(glyphs->ImageCount(), 8);
  auto draw = [&](Integer AIndex) {
    TTestPicture picture(12, 12, clWhite);
    EXPECT_TRUE(TnbBarSkinPainter::DrawSkinElement(glyphs, picture.DC(), TRect{0, 0, 12, 12}, AIndex));
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) pixels.push_back(picture.Pixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> last = draw(7);
  const std::vector<uint32_t> blank(144, 0xFFFFFF);
  // Checks that image 7 differs from the all-white 12 by 12 picture (144 pixels of 0xFFFFFF).
  // Otherwise the later comparisons could pass between two blank pictures.
  ASSERT_NE(last, blank);
  // The count itself and beyond: the last image, never a read past it.
  for (Integer index : {8, 9, 100}) EXPECT_EQ(draw(index), last) << index;
  EXPECT_EQ(draw(-3), draw(0));
  TTestPicture picture(4, 4);
  EXPECT_FALSE(TnbBarSkinPainter::DrawSkinElement(nullptr, picture.DC(), TRect{0, 0, 4, 4}, 2));
}

// Pixel (1, 7) lies on the button frame's left edge, where no glyph reaches. State 2 must match
// LinkSelected drawn hot, state 4 must match it drawn pressed, and states 0, 1 and 3 must show
// only the bar background.
TEST_F(SkinPainterTest, MDIButtonsBackgroundAndGlyphs) {
  TnbBarControl* bar = NewBar(dsTop);
  const TRect r{0, 0, 16, 14};
  auto draw = [&](TnbBarMDIButton AButton, Integer AState) {
    TTestPicture picture(16, 14, clLime);
    Painter->BarDrawMDIButton(bar, AButton, AState, picture.DC(), r);
    return picture.Pixel(1, 7);  // the frame's left edge, no glyph there
  };
  auto element = [&](TnbSkinElement* AElement, Integer AImage, TnbSkinElementState AState) {
    TTestPicture picture(16, 14, clLime);
    bar->DrawBackground(picture.DC(), r, nullptr, clNone, true);
    TnbBarSkinPainter::DrawSkinElement(AElement, picture.DC(), r, AImage, AState);
    return picture.Pixel(1, 7);
  };
  // A null element draws nothing, so this is the bar background alone.
  const uint32_t plain = element(nullptr, 0, esNormal);
  struct Case {
    Integer State;
    bool Frame;
    TnbSkinElementState FrameState;
  } const cases[] = {{0, false, esNormal}, {1, false, esNormal}, {2, true, esHot}, {3, false, esNormal},
                     {4, true, esPressed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.State);
    EXPECT_EQ(draw(mdibClose, c.State), c.Frame ? element(Info->LinkSelected, 0, c.FrameState) : plain);
  }
  // The glyph of each button.
  struct Glyph {
    TnbBarMDIButton Button;
    Integer Image;
  } const glyphs[] = {{mdibMinimize, 7}, {mdibRestore, 0}, {mdibClose, 2}};
  // In state 0 each button must equal, pixel for pixel, the bar background plus one glyph image:
  // minimize uses 7, restore uses 0 and close uses 2.
  for (const Glyph& g : glyphs) {
    TTestPicture drawn(16, 14, clLime), expected(16, 14, clLime);
    Painter->BarDrawMDIButton(bar, g.Button, 0, drawn.DC(), r);
    bar->DrawBackground(expected.DC(), r, nullptr, clNone, true);
    TnbBarSkinPainter::DrawSkinElement(Info->DockControlWindowButtonGlyphs, expected.DC(), r, g.Image);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(drawn.Pixel(x, y), expected.Pixel(x, y)) << g.Button << " " << x << "," << y;
  }
}

// Worked numbers: a default button height of 20 becomes 25 and a width of 30 becomes 39. The
// detach caption {10, 10, 50, 20} shrinks by 2 on each side to {12, 12, 48, 18}. Menu edits get
// 2-pixel top and bottom offsets, horizontal and vertical ones get 1. The button indents equal the
// border offsets with the left one set to 0.
TEST_F(SkinPainterTest, FixedAnswersAndOffsets) {
  EXPECT_TRUE(Painter->BarNeedsDoubleBuffering());
  EXPECT_TRUE(Painter->IsFadingSupported());
  EXPECT_TRUE(Painter->NeedsOpaqueFadingImages());
  EXPECT_EQ(Painter->GetPopupWindowBorderWidth(), 1);
  EXPECT_EQ(Painter->BorderSizeX(), 2);
  EXPECT_EQ(Painter->ComboBoxArrowWidth(nullptr, 7), 18);
  Integer h = 20, w = 30;
  Painter->CorrectButtonControlDefaultHeight(h);
  Painter->CorrectButtonControlDefaultWidth(w);
  EXPECT_EQ(h, 25);
  EXPECT_EQ(w, 39);
  struct Case {
    TnbBarPaintType Type;
    TRect Border, Button;
  } const cases[] = {{ptMenu, {1, 2, 1, 2}, {0, 2, 1, 2}}, {ptHorz, {1, 1, 1, 1}, {0, 1, 1, 1}},
                     {ptVert, {1, 1, 1, 1}, {0, 1, 1, 1}}};
  for (const Case& c : cases) {
    EXPECT_EQ(Painter->EditControlBorderOffsets(c.Type), c.Border) << c.Type;
    EXPECT_EQ(Painter->GetSpinEditButtonIndents(c.Type), c.Button) << c.Type;
    EXPECT_EQ(Painter->GetCustomColorButtonIndents(c.Type), c.Button) << c.Type;
  }
  TRect detach{10, 10, 50, 20};
  Painter->SubMenuControlOffsetDetachCaptionRect(nullptr, detach);
  EXPECT_EQ(detach, (TRect{12, 12, 48, 18}));
}

// For a bar docked at the top, BarMarkRectInvalidate must cause at least one WM_NCPAINT during the
// call itself. For a floating bar (dsNone) it must cause none.
TEST_F(SkinPainterTest, MarkInvalidationRepaintsTheFrameOfDockedBars) {
  for (TnbBarDockingStyle side : {dsTop, dsNone}) {
    TnbBarControl* bar = NewBar(side);
    Pump();
    // Clears the bar's pending client repaint before the count starts.
    win::ValidateRect(bar->Handle(), nullptr);
    // The frame's repaints, counted through the window procedure.
    struct TNcLog : TObject {
      TWndMethod Old;
      Integer Count = 0;
      void Proc(TMessage& Msg) {
        if (Msg.Msg == win::WM_NCPAINT) ++Count;
        Old(Msg);
      }
    } log;
    log.Old = bar->WindowProc();
    bar->SetWindowProc(TWndMethod(&log, &TNcLog::Proc));
    Painter->BarMarkRectInvalidate(bar);
    // The original window procedure goes back before the count is read, so the bar is freed with
    // its own procedure rather than one pointing at the local log.
    bar->SetWindowProc(log.Old);
    const Integer ncPaints = log.Count;
    EXPECT_EQ(ncPaints > 0, side != dsNone) << side;
    Free(bar->Bar());
  }
}

// The first fill keeps a bitmap on the dock and paints the Dock element's colour. A fill of
// another height (40) repaints and keeps a 40-high bitmap. Both a change of skin name and a toggle
// between lfFlat and lfStandard must empty the kept bitmap.
TEST_F(SkinPainterTest, DockBackgroundIsDroppedWhenTheLookChanges) {
  TnbBarControl* bar = NewBar(dsTop);
  TnbDockControl* dock = bar->DockControl();
  ASSERT_TRUE(dock);
  TTestPicture picture(50, 20);
  Painter->DockControlFillBackground(dock, picture.DC(), TRect{0, 0, 50, 20}, TRect{0, 0, 50, 20},
                                     TRect{0, 0, 50, 20}, nullptr, clNone);
  ASSERT_FALSE(dock->BackgroundTempBitmap()->Empty());
  EXPECT_EQ(picture.Pixel(10, 10), TTestPicture::RGBOf(Info->Dock->Color()));
  // A dock of another size draws its picture anew.
  TTestPicture taller(50, 40);
  Painter->DockControlFillBackground(dock, taller.DC(), TRect{0, 0, 50, 40}, TRect{0, 0, 50, 40},
                                     TRect{0, 0, 50, 40}, nullptr, clNone);
  EXPECT_EQ(dock->BackgroundTempBitmap()->Height(), 40);
  EXPECT_EQ(taller.Pixel(10, 30), TTestPicture::RGBOf(Info->Dock->Color()));
  // A change of skin (or of the look and feel's kind) drops the kept picture.
  Manager->LookAndFeel()->SetSkinName(u"");
  EXPECT_TRUE(dock->BackgroundTempBitmap()->Empty());
  Manager->LookAndFeel()->SetSkinName(u"UserSkin");
  // Setting the skin name again replaces the default painter, so the pointer is read afresh before
  // the refill.
  Painter = dynamic_cast<TnbBarSkinPainter*>(Manager->DefaultPainter());
  ASSERT_TRUE(Painter);
  Painter->DockControlFillBackground(dock, picture.DC(), TRect{0, 0, 50, 20}, TRect{0, 0, 50, 20},
                                     TRect{0, 0, 50, 20}, nullptr, clNone);
  ASSERT_FALSE(dock->BackgroundTempBitmap()->Empty());
  // Switches to whichever of lfFlat and lfStandard is not current, so the kind always changes.
  Manager->LookAndFeel()->SetKind(Manager->LookAndFeel()->Kind() == lfFlat ? lfStandard : lfFlat);
  EXPECT_TRUE(dock->BackgroundTempBitmap()->Empty());
}

}  // namespace
