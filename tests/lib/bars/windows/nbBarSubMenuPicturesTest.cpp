// Reference pictures of an open drop-down menu: the main window's
// "&Sistem Ayarları" menu holding a checked item, a begin group, a disabled
// item, an entry that opens a sub-menu and, under the mouse, the selected
// item; taken from the headless screen below its menu bar entry, enlarged
// twice, in the standard, the enhanced and the themed drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lib/bars/windows/SubMenuFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using submenutest::SubMenuFixture;

class SubMenuPicturesTest : public SubMenuFixture {};

TEST_F(SubMenuPicturesTest, AnOpenMenuInEachStyle) {
  const struct {
    TnbBarManagerStyle Style;
    const char* Name;
  } styles[] = {{bmsStandard, "menu-open-standard"}, {bmsEnhanced, "menu-open-enhanced"}, {bmsXP, "menu-open-xp"}};
  for (const auto& style : styles) {
    SCOPED_TRACE(style.Name);
    ShowMainWindow();
    Manager->SetStyle(style.Style);
    auto* seriPort = static_cast<TnbBarButton*>(Item(u"nbBarButton2"));
    seriPort->SetButtonStyle(bsChecked);
    seriPort->SetDown(true);
    TnbBarItemLinks* links = SubItem(0)->ItemLinks();
    auto* load = New<TnbBarButton>(static_cast<TComponent*>(MainForm));
    load->SetCaption(u"Kart Yükle");
    links->Add(load);
    auto* erase = New<TnbBarButton>(static_cast<TComponent*>(MainForm));
    erase->SetCaption(u"Kayıtları Sil");
    erase->SetEnabled(false);
    links->Add(erase)->SetBeginGroup(true);
    auto* inner = New<TnbBarSubItem>(static_cast<TComponent*>(MainForm));
    inner->SetCaption(u"Bağlantı");
    auto* com = New<TnbBarButton>(static_cast<TComponent*>(MainForm));
    com->SetCaption(u"COM1");
    inner->ItemLinks()->Add(com);
    links->Add(inner);
    links->Add(Item(u"nbBarButton1"))->SetBeginGroup(true);
    TnbBarSubMenuControl* menu = OpenFirst();
    ASSERT_NE(menu, nullptr);
    // The mouse rests on "Kart Yükle": it is the selected item.
    const TPoint over = Middle(ScreenRect(links->Items(1)));
    Display.MouseMove(over.X, over.Y);
    Pump();
    ASSERT_EQ(menu->SelectedLink(), links->Items(1));
    win::PaintPendingWindows();
    Display.Compose();
    const TRect b = menu->BoundsRect();
    const int w = b.Width(), h = b.Height(), scale = 2;
    std::vector<uint32_t> big(size_t(w * scale) * size_t(h * scale));
    const std::vector<uint32_t>& screen = Display.Pixels();
    for (int y = 0; y < h * scale; ++y)
      for (int x = 0; x < w * scale; ++x)
        big[size_t(y) * size_t(w * scale) + size_t(x)] =
            screen[size_t(b.Top + y / scale) * size_t(Display.Width()) + size_t(b.Left + x / scale)];
    testing_support::ExpectMatchesReference(
        big.data(), w * scale, h * scale,
        std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + style.Name + ".png", style.Name);
    FreeAndNil(MainForm);
    Pump();
  }
}

}  // namespace
