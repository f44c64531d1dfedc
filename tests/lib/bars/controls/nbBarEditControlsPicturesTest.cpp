// Reference pictures of edit and combo items: on a toolbar (normal; the
// edit focused with its window showing typed text; both disabled; the combo
// dropped down with its list) and in a drop-down menu, taken from the
// headless screen, enlarged twice, with the fixed picture font.
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/win/FontMap.h"
#include "tests/lib/bars/controls/EditControlsFixture.h"
#include "tests/lib/bars/windows/SubMenuFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

const char* const kPictureFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The screen's pixels of ARect (screen coordinates) enlarged AScale times,
// appended below APicture (of width AWidth).
void AppendRegion(backend::THeadlessBackend& ADisplay, const TRect& ARect, Integer AScale,
                  std::vector<uint32_t>& APicture, Integer AWidth) {
  win::PaintPendingWindows();
  ADisplay.Compose();
  const std::vector<uint32_t>& screen = ADisplay.Pixels();
  const Integer w = ARect.Right - ARect.Left, h = ARect.Bottom - ARect.Top;
  for (Integer y = 0; y < h * AScale; ++y)
    for (Integer x = 0; x < AWidth; ++x) {
      const Integer sx = ARect.Left + x / AScale, sy = ARect.Top + y / AScale;
      APicture.push_back(x < w * AScale ? screen[size_t(sy) * size_t(ADisplay.Width()) + size_t(sx)] : 0xFFFFFFFF);
    }
}

class EditPicturesTest : public editcontrolstest::EditControlsFixture {
 public:
  void SetUp() override {
    if (access(kPictureFont, R_OK) != 0) GTEST_SKIP() << "picture font missing: " << kPictureFont;
    win::fontmap::SetFontFileOverride(kPictureFont);
    EditControlsFixture::SetUp();
    Manager->Font()->SetName(u"Tahoma");
    Manager->Font()->SetHeight(-11);
    Edit->SetCaption(u"Ara");
    Edit->SetShowCaption(true);
    Edit->SetText(u"Kontör");
    Combo->SetItemIndex(1);
    // Measured again with the caption and the font, the bar laid out anew.
    for (TnbBarItem* item : std::initializer_list<TnbBarItem*>{Edit, Combo, Button})
      LinkOf(item)->Control()->ResetCaches(true);
    Manager->BeginUpdate();
    Manager->EndUpdate();
    Pump();
  }
  void TearDown() override {
    EditControlsFixture::TearDown();
    win::fontmap::SetFontFileOverride("");
  }
};

TEST_F(EditPicturesTest, EditAndComboOnAToolbar) {
  const Integer scale = 2;
  const TRect bar = Toolbar()->BoundsRect();
  const TPoint origin = Toolbar()->Parent()->ClientToScreen(TPoint{bar.Left, bar.Top});
  const TRect shot{origin.X, origin.Y, origin.X + bar.Right - bar.Left, origin.Y + bar.Bottom - bar.Top};
  const Integer width = (shot.Right - shot.Left) * scale;
  std::vector<uint32_t> picture;
  // Normal.
  AppendRegion(Display, shot, scale, picture, width);
  // The edit focused, its window showing the typed text.
  ClickAtScreen(FieldPoint(LinkOf(Edit)));
  Type(u"Kart 12");
  AppendRegion(Display, shot, scale, picture, width);
  Key(win::VK_ESCAPE);
  win::SendMessageW(Toolbar()->Handle(), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
  Pump();
  // Both disabled.
  Edit->SetEnabled(false);
  Combo->SetEnabled(false);
  Pump();
  AppendRegion(Display, shot, scale, picture, width);
  Edit->SetEnabled(true);
  Combo->SetEnabled(true);
  Pump();
  // The combo dropped down: its list under the field.
  ClickAtScreen(FieldPoint(LinkOf(Combo)));
  Key(win::VK_F4);
  ASSERT_TRUE(ListShown());
  win::RECT lr{};
  win::GetWindowRect(List(), &lr);
  AppendRegion(Display, TRect{shot.Left, shot.Top, shot.Right, lr.bottom + 2}, scale, picture, width);
  const Integer height = Integer(picture.size()) / width;
  testing_support::ExpectMatchesReference(picture.data(), width, height,
                                          std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/edit-combo-toolbar.png",
                                          "edit-combo-toolbar");
  Key(win::VK_F4);
  Key(win::VK_RETURN);
}

class EditMenuPicturesTest : public submenutest::SubMenuFixture {
 public:
  void SetUp() override {
    if (access(kPictureFont, R_OK) != 0) GTEST_SKIP() << "picture font missing: " << kPictureFont;
    win::fontmap::SetFontFileOverride(kPictureFont);
    SubMenuFixture::SetUp();
  }
  void TearDown() override {
    SubMenuFixture::TearDown();
    win::fontmap::SetFontFileOverride("");
  }
};

TEST_F(EditMenuPicturesTest, EditAndComboInAMenu) {
  ShowMainWindow();
  Manager->Font()->SetName(u"Tahoma");
  Manager->Font()->SetHeight(-11);
  TnbBarItemLinks* links = SubItem(0)->ItemLinks();
  auto* edit = New<TnbBarEdit>(static_cast<TComponent*>(MainForm));
  edit->SetCaption(u"Kontör");
  edit->SetText(u"250");
  links->Add(edit);
  auto* combo = New<TnbBarCombo>(static_cast<TComponent*>(MainForm));
  combo->SetCaption(u"Ay");
  for (const char16_t* month : {u"Ocak", u"Şubat", u"Mart"}) combo->Items()->Add(month);
  combo->SetItemIndex(1);
  links->Add(combo);
  auto* off = New<TnbBarEdit>(static_cast<TComponent*>(MainForm));
  off->SetCaption(u"Kapalı");
  off->SetText(u"yok");
  off->SetEnabled(false);
  links->Add(off);
  TnbBarSubMenuControl* menu = OpenFirst();
  ASSERT_NE(menu, nullptr);
  const Integer scale = 2;
  const TRect b = menu->BoundsRect();
  const Integer width = b.Width() * scale;
  std::vector<uint32_t> picture;
  AppendRegion(Display, b, scale, picture, width);
  // The combo focused and dropped down beside its entry.
  auto* control = dynamic_cast<TnbBarComboControl*>(links->Items(2)->Control());
  ASSERT_NE(control, nullptr);
  ClickLink(links->Items(2));
  ASSERT_TRUE(control->Focused());
  win::SendMessageW(control->Handle(), win::WM_KEYDOWN, win::VK_F4, 0);
  Pump();
  ASSERT_TRUE(combo->ListBox()->HandleAllocated() && win::IsWindowVisible(combo->ListBox()->Handle()));
  win::RECT lr{};
  win::GetWindowRect(combo->ListBox()->Handle(), &lr);
  const TRect both{b.Left, b.Top, std::max<Integer>(b.Right, lr.right + 2), std::max<Integer>(b.Bottom, lr.bottom + 2)};
  std::vector<uint32_t> open;
  AppendRegion(Display, both, scale, open, both.Width() * scale);
  // Pictures side by side are two files: the menu, and the menu with its list.
  testing_support::ExpectMatchesReference(picture.data(), width, Integer(picture.size()) / width,
                                          std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/edit-combo-menu.png",
                                          "edit-combo-menu");
  testing_support::ExpectMatchesReference(
      open.data(), both.Width() * scale, Integer(open.size()) / (both.Width() * scale),
      std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/edit-combo-menu-dropped.png", "edit-combo-menu-dropped");
}

}  // namespace
