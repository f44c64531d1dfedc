// Reference pictures of docks with bars on the headless screen: a top dock
// with two rows and a left dock with a vertical toolbar. The docks have a
// background picture of their own; each bar window fills itself with the
// part of it that lies under the window (so that the background runs on
// without a seam), frames its bounds and writes its caption in its canvas
// font (turned by 270 degrees on the left dock). Enlarged twice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/FontMap.h"
#include "platform/win/Gdi.h"
#include "tests/lib/bars/manager/FakeBarWindows.h"
#include "tests/lib/bars/manager/ManagerFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

const char* const kPictureFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A bar window 80 x 22 (22 x 80 docked left or right) that paints what the
// dock shows behind it, its frame and its caption.
class TPaintedBarControl : public barstest::TFakeBarControl {
  CL_CLASS(TPaintedBarControl, barstest::TFakeBarControl)
 public:
  void Paint() override {
    const TRect r = ClientRect();
    const win::HDC dc = Canvas()->Handle();
    if (TnbBarPainter* painter = GetPainter()) painter->BarDrawDockedBackground(this, dc, r, r, nullptr, clBtnFace);
    win::FrameRect(dc, &r, win::GetSysColorBrush(win::COLOR_BTNSHADOW));
    TvlCanvas* canvas = GetCanvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(clBtnText);
    // Turned text stands on its top edge: the cell's top lies toward the
    // right edge of a vertical window.
    if (IsVertical())
      canvas->Canvas()->TextOut(r.Right - 4, 4, Bar()->Caption());
    else
      canvas->Canvas()->TextOut(4, 4, Bar()->Caption());
  }
};

// Without a border: the window is all client area.
class TPaintedBar : public TnbBar {
  CL_CLASS(TPaintedBar, TnbBar)
 public:
  void Create(TComponent* AOwner) override {
    inherited::Create(AOwner);
    SetBorderStyle(bbsNone);
  }
  TnbBarControlClassRef GetBarControlClass() override { return ClassOf<TPaintedBarControl>(); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TPaintedBarControl)
CL_IMPLEMENT_CLASS(TPaintedBar)

namespace {

class DockPicturesTest : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    if (access(kPictureFont, R_OK) != 0) GTEST_SKIP() << "picture font missing: " << kPictureFont;
    win::fontmap::SetFontFileOverride(kPictureFont);
    ManagerFixture::SetUp();
    Form->SetBounds(0, 0, 320, 140);
    Manager = NewManager();
    Manager->Font()->SetName(u"Tahoma");
    Manager->Font()->SetHeight(-11);
    // A background of soft diagonal stripes, 8 x 8.
    Stripes = New<TBitmap>();
    Stripes->SetPixelFormat(pf32bit);
    Stripes->SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        Stripes->Canvas()->SetPixels(x, y, (x + y) % 8 < 4 ? TColor(0xF0E4DA) : TColor(0xDCC8B8));
  }
  void TearDown() override {
    Free(Stripes);
    ManagerFixture::TearDown();
    win::fontmap::SetFontFileOverride("");
  }
  TnbBar* AddBar(const char16_t* ACaption, TnbBarDockingStyle ASide, Integer ARow, Integer AAlong) {
    TnbBar* bar = New<TPaintedBar>(static_cast<TComponent*>(Form));
    bar->SetParentComponent(Manager);
    bar->SetCaption(ACaption);
    bar->SetDockingStyle(ASide);
    bar->SetVisible(true);
    Pump();
    bar->SetRow(ARow);
    if (ASide == dsLeft || ASide == dsRight)
      bar->SetDockedTop(AAlong);
    else
      bar->SetDockedLeft(AAlong);
    return bar;
  }
  // The form's client area, enlarged twice.
  void ExpectPicture(const std::string& AName) {
    Form->Invalidate();
    for (TWinControl* c : {static_cast<TWinControl*>(Manager->BuiltInDockControl(dsTop)),
                           static_cast<TWinControl*>(Manager->BuiltInDockControl(dsLeft))})
      win::RedrawWindow(c->Handle(), nullptr, nullptr,
                        win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
    Pump();
    Display.Compose();
    const TPoint origin = Form->ClientToScreen(TPoint{0, 0});
    const int w = Form->ClientWidth(), h = Form->ClientHeight(), scale = 2;
    std::vector<uint32_t> big(size_t(w * scale) * size_t(h * scale));
    const std::vector<uint32_t>& screen = Display.Pixels();
    for (int y = 0; y < h * scale; ++y)
      for (int x = 0; x < w * scale; ++x)
        big[size_t(y) * size_t(w * scale) + size_t(x)] =
            screen[size_t(origin.Y + y / scale) * size_t(Display.Width()) + size_t(origin.X + x / scale)];
    testing_support::ExpectMatchesReference(big.data(), w * scale, h * scale,
                                            std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + AName + ".png",
                                            AName);
  }
  TnbBarManager* Manager{};
  TBitmap* Stripes{};
};

}  // namespace

// Two rows in the top dock: "Kart" at 0 and "Sayaç" at 110 in the first,
// "Ödeme" at 30 in the second; the dock as thick as its rows.
TEST_F(DockPicturesTest, ATopDockWithTwoRows) {
  TnbDockControl* dock = Manager->BuiltInDockControl(dsTop);
  dock->SetBackgroundBitmap(Stripes);
  AddBar(u"Kart", dsTop, 0, 0);
  AddBar(u"Sayaç", dsTop, 0, 110);
  AddBar(u"Ödeme", dsTop, 1, 30);
  dock->UpdateDock();
  ASSERT_EQ(dock->RowCount(), 2);
  EXPECT_EQ(dock->Height(), 2 * barstest::TFakeBarControl::Height);
  ExpectPicture("dock-top-two-rows");
}

// A vertical toolbar in the left dock: its caption runs from the top down.
TEST_F(DockPicturesTest, ALeftDockWithAVerticalToolbar) {
  TnbDockControl* dock = Manager->BuiltInDockControl(dsLeft);
  dock->SetBackgroundBitmap(Stripes);
  TnbBar* bar = AddBar(u"Araçlar", dsLeft, 0, 10);
  dock->UpdateDock();
  ASSERT_TRUE(bar->Control()->IsVertical());
  EXPECT_EQ(dock->Width(), barstest::TFakeBarControl::Height);
  ExpectPicture("dock-left-vertical-toolbar");
}
