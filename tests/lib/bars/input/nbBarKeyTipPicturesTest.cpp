// Reference pictures of the key tips: over the main window's menu bar after
// Alt ("S" and "Y" centred on their entries), and over the open
// "&Sistem Ayarları" menu after typing S (its item's "Y" at the glyph
// column); the top-left of the form, enlarged twice.
#include <string>

#include "lib/bars/input/nbBarKeyTipWindows.h"
#include "tests/lib/bars/input/KeyboardFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

class KeyTipPicturesTest : public keyboardtest::KeyboardFixture {
 protected:
  void SetUp() override {
    KeyboardFixture::SetUp();
    Tips = New<TnbBarKeyTipWindows>();
    FKeep = static_cast<InbBarKeyTipWindowsManager*>(Tips);
    nbSetKeyTipWindowsManager(Tips);
  }
  void TearDown() override {
    if (TnbBarNavigationController* c = Controller()) c->StopKeyboardHandling();
    FKeep = nullptr;
    KeyboardFixture::TearDown();
  }
  // The screen from the form's client origin, W x H, enlarged twice.
  void Expect(Integer W, Integer H, const char* AName) {
    win::PaintPendingWindows();
    Display.Compose();
    const TPoint origin = MainForm->ClientToScreen(TPoint{0, 0});
    const int scale = 2;
    std::vector<uint32_t> big(size_t(W * scale) * size_t(H * scale));
    const std::vector<uint32_t>& screen = Display.Pixels();
    for (int y = 0; y < H * scale; ++y)
      for (int x = 0; x < W * scale; ++x)
        big[size_t(y) * size_t(W * scale) + size_t(x)] =
            screen[size_t(origin.Y + y / scale) * size_t(Display.Width()) + size_t(origin.X + x / scale)];
    testing_support::ExpectMatchesReference(
        big.data(), W * scale, H * scale,
        std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + AName + ".png", AName);
  }
  TnbBarKeyTipWindows* Tips{};

 private:
  TInterfacePtr<InbBarKeyTipWindowsManager> FKeep;
};

TEST_F(KeyTipPicturesTest, OverTheMenuBarAndAnOpenMenu) {
  ShowMainWindow();
  AltDown();
  Wait(500);
  ASSERT_EQ(Tips->Count(), 2);
  EXPECT_EQ(Tips->Windows(0)->TipCaption(), u"S");
  EXPECT_EQ(Tips->Windows(1)->TipCaption(), u"Y");
  Expect(160, 40, "key-tips-menu-bar");
  Press('S');
  ASSERT_NE(MenuOf(SubItem(0)), nullptr);
  ASSERT_EQ(Tips->Count(), 1);
  EXPECT_EQ(Tips->Windows(0)->TipCaption(), u"Y");
  Expect(160, 70, "key-tips-open-menu");
}

}  // namespace
