// The button controls on real bar windows: mouse clicks routed to the part
// under the injected cursor (the main part clicks, the arrow part of a
// split button opens its menu), check buttons, the keys that open a
// drop-down, the drop-down's refusals and popup point, the open and close
// delays on the manual clock, the view structure by paint style, the sizes,
// the large button's images and the draw parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/controls/ItemControlsFixture.h"

using namespace controlstest;

namespace {

class TButtonRecorder : public TObject {
  CL_CLASS(TButtonRecorder, TObject)
 public:
  void Clicked(TObject* Sender) {
    auto* button = dynamic_cast<TnbBarButton*>(Sender);
    Log().push_back(std::string("click ") + Narrow(button->Caption()) +
                    (button->InternalStates().Contains(bstChecked) ? (button->Down() ? " down" : " up") : ""));
  }
  void Popped(TObject* Sender) {
    auto* menu = static_cast<TnbBarPopupMenu*>(Sender);
    Log().push_back("popup " + std::to_string(menu->PopupPoint().X) + "," + std::to_string(menu->PopupPoint().Y));
    if (MenuWindowOwner) {
      // The drop-down shows its window, as the menus do.
      auto* window = New<TTestMenuWindow>(static_cast<TComponent*>(MenuWindowOwner));
      window->KeepOnHide = KeepMenuWindows;
      window->ShowLinks(menu);
    }
  }
  // The watched control's pressed look while its click runs.
  void ClickedWatched(TObject*) {
    Watched->CalcDrawParams(true);
    Log().push_back(Watched->ButtonDrawParams()->DrawDowned ? "pressed look" : "flat look");
  }
  TnbBarManager* MenuWindowOwner{};
  Boolean KeepMenuWindows{};
  TnbBarButtonControl* Watched{};
};

// A painter with a lowered border.
class TLoweredPainter : public TnbBarPainter {
  CL_CLASS(TLoweredPainter, TnbBarPainter)
 public:
  Integer LoweredBorderSize(TnbBarItemControl*) const override { return 2; }
};

}  // namespace

CL_IMPLEMENT_CLASS(TButtonRecorder)
CL_IMPLEMENT_CLASS(TLoweredPainter)

namespace {

class ButtonControlsTest : public ItemControlsFixture {
 protected:
  void SetUp() override {
    ItemControlsFixture::SetUp();
    Recorder = New<TButtonRecorder>();
  }
  void TearDown() override {
    Application->ProcessMessages();
    ItemControlsFixture::TearDown();
    Free(Recorder);
  }

  // A button on the toolbar at ALeft, 60 x 22, clicking into the log.
  template <class T = TnbBarButton>
  TnbBarItemLink* AddButton(const String& ACaption, TnbBarButtonStyle AStyle, Integer ALeft = 10) {
    TnbBarItemLink* link = AddItem<T>(ACaption);
    auto* button = static_cast<TnbBarButton*>(link->Item());
    button->SetButtonStyle(AStyle);
    button->OnClick = TNotifyEvent(Recorder, &TButtonRecorder::Clicked);
    link->SetItemRect(TRect{ALeft, 2, ALeft + 60, 24});
    link->Control()->CalcDrawParams(true);
    link->Control()->CalcParts();
    return link;
  }
  TnbBarPopupMenu* AddDropDown(TnbBarItemLink* ALink) {
    TnbBarPopupMenu* menu = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
    menu->OnPopup = TNotifyEvent(Recorder, &TButtonRecorder::Popped);
    static_cast<TnbBarButton*>(ALink->Item())->SetDropDownMenu(menu);
    return menu;
  }

  // The control's part of a mouse click (the window's own input is tested
  // with the toolbar window): the cursor and the left button are injected
  // at the client point; the control under it gets the move, the
  // selection, the press (the toolbar is downed by it) and, released over
  // it, the click.
  void ClickAt(TCustomnbBarControl* AWindow, const TPoint& AClient) {
    const TPoint screen = AWindow->ClientToScreen(AClient);
    const win::POINT at{screen.X, screen.Y};
    win::InjectMouseMove(at);
    TnbBarItemControl* control = nullptr;
    for (Integer i = 0; i < AWindow->ItemLinks()->Count(); ++i) {
      TnbBarItemLink* link = AWindow->ItemLinks()->Items(i);
      const TRect r = link->ItemRect();
      if (AClient.X >= r.Left && AClient.X < r.Right && AClient.Y >= r.Top && AClient.Y < r.Bottom)
        control = link->Control();
    }
    if (!control) return;
    TvlObjectLinkScope self(control);
    control->MouseMove({}, AClient.X, AClient.Y);
    if (!control->Enabled() || !control->AcceptsMouseClick()) return;
    AWindow->SetSelectedControl(control);
    if (Is<TnbBarControl>(AWindow)) AWindow->SetIsDowned(true);
    win::InjectMouseButton(win::VK_LBUTTON, true, at);
    if (self.Alive()) control->Pressed(true);
    win::InjectMouseButton(win::VK_LBUTTON, false, at);
    if (self.Alive() && AWindow->GetSelectedControl() == control) control->Click(true);
    if (nbIsBarControlAlive(AWindow)) AWindow->SetIsDowned(false);
    // The injected messages only gave the cursor and the button their
    // state: the window's own handling of them (a second press and click,
    // or the bar dragged from its grip when the point lies past the test
    // window) is not what the rows test.
    win::MSG m{};
    while (win::PeekMessageW(&m, nullptr, win::WM_MOUSEFIRST, win::WM_MOUSELAST, win::PM_REMOVE)) {
    }
    Application->ProcessMessages();
  }
  static TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

  TButtonRecorder* Recorder{};
};

// A click on the main part clicks, on the arrow part of a split button it
// opens the drop-down and does not click; a check button's Down changes
// before its OnClick runs; a disabled button does nothing.
TEST_F(ButtonControlsTest, MouseClicksByPart) {
  struct Row {
    const char* Name;
    Boolean Large;
    TnbBarButtonStyle Style;
    Boolean Down;
    Boolean Enabled;
    Integer Part;
    std::vector<std::string> Seen;
  };
  const Row rows[] = {
      {"command button", false, bsDefault, false, true, nbButtonPart, {"click Run"}},
      {"split button, main part", false, bsDropDown, false, true, nbButtonPart, {"click Run"}},
      {"split button, arrow part", false, bsDropDown, false, true, nbArrowPart, {"popup *"}},
      {"check button", false, bsChecked, false, true, nbButtonPart, {"click Run down"}},
      {"check button down", false, bsChecked, true, true, nbButtonPart, {"click Run up"}},
      {"split check button, arrow part", false, bsCheckedDropDown, false, true, nbArrowPart, {"popup *"}},
      {"disabled button", false, bsDropDown, false, false, nbButtonPart, {}},
      {"disabled split button, arrow part", false, bsDropDown, false, false, nbArrowPart, {}},
      {"large button", true, bsDefault, false, true, nbButtonPart, {"click Run"}},
      {"large split button, arrow part", true, bsDropDown, false, true, nbArrowPart, {"popup *"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TnbBarItemLink* link = row.Large ? AddButton<TnbBarLargeButton>(u"Run", row.Style)
                                     : AddButton(u"Run", row.Style);
    auto* button = static_cast<TnbBarButton*>(link->Item());
    AddDropDown(link);
    button->SetDown(row.Down);
    button->SetEnabled(row.Enabled);
    TnbBarItemControl* control = link->Control();
    ASSERT_EQ(control->PartCount(), row.Style == bsDropDown || row.Style == bsCheckedDropDown ? 2 : 1);
    const TRect part = control->Part(row.Part);
    Log().clear();
    ClickAt(Window(), Middle(part));
    std::vector<std::string> seen;
    for (const std::string& s : Log())
      if (s.rfind("repaint", 0) != 0) seen.push_back(s.rfind("popup", 0) == 0 ? "popup *" : s);
    EXPECT_EQ(seen, row.Seen);
    EXPECT_EQ(static_cast<TnbBarButtonControl*>(control)->DroppedDown(), row.Part == nbArrowPart && row.Enabled);
    static_cast<TnbBarButtonControl*>(control)->CloseUp(true);
    Free(link);
  }
}

// The drop-down opens at the bottom-left corner of a toolbar button, at
// the top-right corner of a menu button, in screen coordinates.
TEST_F(ButtonControlsTest, DropDownPoint) {
  TnbBarItemLink* link = AddButton(u"Open", bsDropDown, 30);
  AddDropDown(link);
  auto* control = static_cast<TnbBarButtonControl*>(link->Control());
  control->DropDown(false);
  const TPoint corner = Window()->ClientToScreen(TPoint{30, 24});
  ASSERT_EQ(Log().back(), "popup " + std::to_string(corner.X) + "," + std::to_string(corner.Y));

  TnbBarPopupMenu* host = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
  TnbBarButton* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
  item->SetButtonStyle(bsDropDown);
  TnbBarItemLink* menuLink = host->ItemLinks()->Add(item);
  auto* menuWindow = New<TTestMenuWindow>(static_cast<TComponent*>(Manager));
  menuWindow->ShowLinks(host);
  menuLink->CreateControl();
  menuLink->SetItemRect(TRect{2, 20, 120, 40});
  AddDropDown(menuLink);
  static_cast<TnbBarButtonControl*>(menuLink->Control())->DropDown(false);
  // In a menu the drop-down's first entry stands level with the button: the
  // menu's top border and client border above it.
  TRect border{}, content{};
  menuWindow->GetBorderOffsets(true, border);
  menuWindow->GetContentOffsets(content);
  ASSERT_GT(border.Top + content.Top, 0);
  const TPoint right = menuWindow->ClientToScreen(TPoint{120, 20 - border.Top - content.Top});
  EXPECT_EQ(Log().back(), "popup " + std::to_string(right.X) + "," + std::to_string(right.Y));
  Free(menuWindow);
}

// DropDown does nothing for a disabled button, one whose DropDownEnabled is
// off or one without a menu; the button keeps its drop-down part.
TEST_F(ButtonControlsTest, DropDownRefusals) {
  struct Row {
    const char* Name;
    std::function<void(TnbBarButton*)> Set;
  };
  const Row rows[] = {
      {"disabled", [](TnbBarButton* B) { B->SetEnabled(false); }},
      {"drop-down disabled", [](TnbBarButton* B) { B->SetDropDownEnabled(false); }},
      {"no menu", [](TnbBarButton* B) { B->SetDropDownMenu(nullptr); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TnbBarItemLink* link = AddButton(u"Open", bsDropDown);
    AddDropDown(link);
    row.Set(static_cast<TnbBarButton*>(link->Item()));
    auto* control = static_cast<TnbBarButtonControl*>(link->Control());
    Log().clear();
    control->DropDown(true);
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(control->DroppedDown());
    EXPECT_TRUE(control->HasDropDownPart());
    EXPECT_EQ(control->GetPartCount(), 2);
    Free(link);
  }
}

// The keys that open a drop-down at once: Up and Down on a toolbar, Right
// in a menu; a button without a drop-down part takes none.
TEST_F(ButtonControlsTest, KeysOpenTheDropDown) {
  struct Row {
    const char* Name;
    TnbBarButtonStyle Style;
    Word Key;
    Boolean Opens;
  };
  const Row rows[] = {{"down", bsDropDown, win::VK_DOWN, true},
                      {"up", bsDropDown, win::VK_UP, true},
                      {"right on a toolbar", bsDropDown, win::VK_RIGHT, false},
                      {"down without a drop-down part", bsDefault, win::VK_DOWN, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TnbBarItemLink* link = AddButton(u"Open", row.Style);
    AddDropDown(link);
    TnbBarItemControl* control = link->Control();
    EXPECT_EQ(control->WantsKey(row.Key), row.Opens);
    Log().clear();
    Word key = row.Key;
    control->KeyDown(key, {});
    EXPECT_EQ(!Log().empty() && Log().back().rfind("popup", 0) == 0, row.Opens);
    EXPECT_EQ(Window()->IsDowned(), row.Opens);
    static_cast<TnbBarButtonControl*>(control)->CloseUp(true);
    Window()->SetIsDowned(false);
    Free(link);
  }
}

// Hovering a toolbar button never opens its drop-down; once the toolbar is
// downed it opens at once.
TEST_F(ButtonControlsTest, ToolbarOpensOnlyWhenDowned) {
  TnbBarItemLink* link = AddButton(u"Open", bsDropDown);
  AddDropDown(link);
  auto* control = static_cast<TnbBarButtonControl*>(link->Control());
  control->Activate(false, true);
  EXPECT_TRUE(control->IsActive());
  EXPECT_EQ(TnbBarButtonLikeControl::PendingOpenControl(), nullptr);
  EXPECT_FALSE(control->DroppedDown());
  control->Inactivate(false);
  EXPECT_FALSE(control->IsActive());
  Window()->SetIsDowned(true);
  control->Activate(false, true);
  EXPECT_TRUE(control->DroppedDown());
  control->Inactivate(false);
  EXPECT_FALSE(control->DroppedDown());
}

// The delays of a drop-down menu on the manual clock: 400 ms to open after
// hovering, one pending open (a second entry within 400 ms replaces the
// first), 400 ms to close after leaving, and coming back within them keeps
// the menu open.
class ButtonDelaysTest : public ButtonControlsTest {
 protected:
  void SetUp() override {
    ButtonControlsTest::SetUp();
    Recorder->MenuWindowOwner = Manager;
    Host = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
    MenuWindow = New<TTestMenuWindow>(static_cast<TComponent*>(Manager));
    for (const char16_t* caption : {u"Seri Port", u"Program"}) {
      TnbBarButton* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
      item->SetCaption(caption);
      item->SetButtonStyle(bsDropDown);
      TnbBarItemLink* link = Host->ItemLinks()->Add(item);
      AddDropDown(link);
    }
    MenuWindow->ShowLinks(Host);
    A = Control(0);
    B = Control(1);
  }
  void TearDown() override {
    Free(MenuWindow);
    ButtonControlsTest::TearDown();
  }
  TnbBarButtonControl* Control(Integer AIndex) {
    TnbBarItemLink* link = Host->ItemLinks()->Items(AIndex);
    link->CreateControl();
    link->SetItemRect(TRect{2, 2 + 20 * AIndex, 120, 22 + 20 * AIndex});
    return static_cast<TnbBarButtonControl*>(link->Control());
  }
  // The menu window's hover: the old selection is inactivated (not at
  // once), the new one activated.
  void Hover(TnbBarButtonControl* AControl) {
    if (TnbBarItemControl* old = MenuWindow->GetSelectedControl(); old && old != AControl && old->IsActive())
      old->Inactivate(false);
    MenuWindow->SetSelectedControl(AControl);
    if (AControl) AControl->Activate(false, true);
  }
  void Wait(win::DWORD AMilliseconds) {
    win::AdvanceManualClock(AMilliseconds);
    Application->ProcessMessages();
  }

  TnbBarPopupMenu* Host{};
  TTestMenuWindow* MenuWindow{};
  TnbBarButtonControl* A{};
  TnbBarButtonControl* B{};
};

TEST_F(ButtonDelaysTest, OpensAfterTheDelay) {
  Hover(A);
  EXPECT_EQ(TnbBarButtonLikeControl::PendingOpenControl(), A);
  Wait(399);
  EXPECT_FALSE(A->IsDroppedDown());
  Wait(1);
  EXPECT_TRUE(A->IsDroppedDown());
  EXPECT_EQ(TnbBarButtonLikeControl::PendingOpenControl(), nullptr);
}

TEST_F(ButtonDelaysTest, SecondEntryReplacesThePendingOpen) {
  Hover(A);
  Wait(200);
  Hover(B);
  EXPECT_EQ(TnbBarButtonLikeControl::PendingOpenControl(), B);
  Wait(399);
  EXPECT_FALSE(A->IsDroppedDown());
  EXPECT_FALSE(B->IsDroppedDown());
  Wait(1);
  EXPECT_FALSE(A->IsDroppedDown());
  EXPECT_TRUE(B->IsDroppedDown());
}

TEST_F(ButtonDelaysTest, LeavingClosesAfterTheDelayAndComingBackKeepsItOpen) {
  Hover(A);
  Wait(400);
  ASSERT_TRUE(A->IsDroppedDown());
  // Leaving to no entry: the close waits.
  A->Inactivate(false);
  EXPECT_EQ(TnbBarButtonLikeControl::PendingCloseControl(), A);
  Wait(300);
  EXPECT_TRUE(A->IsDroppedDown());
  // Coming back within the delay cancels the close.
  A->Activate(false, true);
  EXPECT_EQ(TnbBarButtonLikeControl::PendingCloseControl(), nullptr);
  Wait(1000);
  EXPECT_TRUE(A->IsDroppedDown());
  // Leaving for B: A closes after the delay, then B opens.
  Hover(B);
  EXPECT_EQ(TnbBarButtonLikeControl::PendingCloseControl(), A);
  EXPECT_EQ(TnbBarButtonLikeControl::PendingOpenControl(), B);
  Wait(400);
  EXPECT_FALSE(A->IsDroppedDown());
  EXPECT_TRUE(B->IsDroppedDown());
}

// A control going while its delay waits takes the delay with it.
TEST_F(ButtonDelaysTest, FreedControlCancelsItsDelays) {
  Hover(A);
  Host->ItemLinks()->Items(0)->DestroyControl();
  EXPECT_EQ(TnbBarButtonLikeControl::PendingOpenControl(), nullptr);
  Wait(400);
  B = Control(1);
  Hover(B);
  Wait(400);
  ASSERT_TRUE(B->IsDroppedDown());
  B->Inactivate(false);
  Host->ItemLinks()->Items(1)->DestroyControl();
  EXPECT_EQ(TnbBarButtonLikeControl::PendingCloseControl(), nullptr);
  Wait(400);
}

// A dropped-down, selected control going (its menu still there) starts no
// close delay while it is taken apart.
TEST_F(ButtonDelaysTest, GoingControlStartsNoDelay) {
  Recorder->KeepMenuWindows = true;
  Hover(A);
  Wait(400);
  ASSERT_TRUE(A->IsDroppedDown());
  ASSERT_TRUE(A->IsActive());
  Host->ItemLinks()->Items(0)->DestroyControl();
  EXPECT_EQ(TnbBarButtonLikeControl::PendingCloseControl(), nullptr);
  EXPECT_EQ(TnbBarButtonLikeControl::PendingOpenControl(), nullptr);
  Wait(400);
}

// Opening at once closes the menu waiting to close first; when that menu
// holds the opening control, the control goes with it and opens nothing.
TEST_F(ButtonDelaysTest, OpeningControlInsideTheClosingMenu) {
  TnbBarButton* inner = New<TnbBarButton>(static_cast<TComponent*>(Form));
  inner->SetCaption(u"Alt");
  inner->SetButtonStyle(bsDropDown);
  TnbBarItemLink* innerLink = static_cast<TnbBarButton*>(A->Item())->DropDownMenu()->ItemLinks()->Add(inner);
  AddDropDown(innerLink);
  Hover(A);
  Wait(400);
  ASSERT_TRUE(A->IsDroppedDown());
  innerLink->CreateControl();
  auto* y = static_cast<TnbBarButtonControl*>(innerLink->Control());
  ASSERT_NE(y, nullptr);
  TvlObjectLinkScope yRef(y);
  A->Inactivate(false);
  ASSERT_EQ(TnbBarButtonLikeControl::PendingCloseControl(), A);
  Log().clear();
  y->Activate(true, true);
  EXPECT_FALSE(yRef.Alive());
  EXPECT_FALSE(A->IsDroppedDown());
  for (const std::string& s : Log()) EXPECT_NE(s.rfind("popup", 0), 0u) << s;
}

// The view structure by paint style, on a toolbar and in a menu.
TEST_F(ButtonControlsTest, ViewStructureByPaintStyle) {
  TImageList* images = NewImages(Form, 16, 16, 1);
  Manager->SetImages(images);
  struct Row {
    TnbBarPaintStyle Style;
    Boolean Image;
    Boolean Menu;
    Boolean Icon, Text;
  };
  const Row rows[] = {
      {psStandard, true, false, true, false},   {psStandard, false, false, false, true},
      {psStandard, false, true, true, true},    {psCaption, true, false, false, true},
      {psCaption, true, true, false, true},     {psCaptionInMenu, true, false, true, false},
      {psCaptionInMenu, true, true, false, true}, {psCaptionGlyph, false, false, true, true},
  };
  TTestMenuWindow* menuWindow = New<TTestMenuWindow>(static_cast<TComponent*>(Manager));
  TnbBarPopupMenu* host = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
  menuWindow->ShowLinks(host);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(Integer(row.Style)) + (row.Image ? " image" : " no image") +
                 (row.Menu ? " menu" : " toolbar"));
    TnbBarButton* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
    item->SetCaption(u"Kart");
    item->SetImageIndex(row.Image ? 0 : -1);
    TnbBarItemLink* link = row.Menu ? host->ItemLinks()->Add(item) : Bar->ItemLinks()->Add(item);
    link->SetUserPaintStyle(row.Style);
    TnbBarUserDefines defines = link->UserDefine();
    defines.Include(udPaintStyle);
    link->SetUserDefine(defines);
    link->CreateControl();
    const TnbBarItemControlViewStructure structure = link->Control()->GetViewStructure();
    EXPECT_EQ(structure.Contains(cpIcon), row.Icon);
    EXPECT_EQ(structure.Contains(cpText), row.Text);
    Free(item);
  }
  Free(menuWindow);
  Manager->SetImages(nullptr);
  Free(images);
}

// Sizes: a captioned button is at least a default button high; a split
// button's arrow adds its width; a lowered button its border on each side.
TEST_F(ButtonControlsTest, Sizes) {
  TnbBarItemLink* plain = AddButton(u"Kart", bsDefault);
  TnbBarItemLink* split = AddButton(u"Kart", bsDropDown);
  TnbBarItemControl* p = plain->Control();
  TnbBarItemControl* s = split->Control();
  const TSize button = p->DrawParams()->DefaultButtonSize;
  EXPECT_EQ(p->GetHeight(), std::max(Window()->TextSize(), button.cy));
  const Integer arrow = Window()->GetPainter()->RealButtonArrowWidth(Manager);
  EXPECT_GT(arrow, 0);
  EXPECT_EQ(s->GetWidth(), p->GetWidth() + arrow);
  EXPECT_EQ(s->Part(nbArrowPart), (TRect{70 - arrow, 2, 70, 24}));
  EXPECT_EQ(s->Part(nbButtonPart), (TRect{10, 2, 70 - arrow, 24}));

  TLoweredPainter* painter = New<TLoweredPainter>(TvlCustomLookAndFeelPainterClass());
  Window()->SetPainter(painter);
  const Integer w = p->GetWidth(), h = p->GetHeight();
  static_cast<TnbBarButton*>(plain->Item())->SetLowered(true);
  EXPECT_EQ(p->GetWidth(), w + 4);
  EXPECT_EQ(p->GetHeight(), h + 4);
  Window()->SetPainter(nullptr);
  Free(painter);
}

// What a button hands the painter.
TEST_F(ButtonControlsTest, DrawParams) {
  TnbBarItemLink* link = AddButton(u"&Kaydet", bsCheckedDropDown);
  auto* button = static_cast<TnbBarButton*>(link->Item());
  AddDropDown(link);
  button->SetShortCut(0x4053);  // Ctrl+S
  button->SetDown(true);
  button->SetLowered(true);
  button->SetDropDownEnabled(false);
  auto* control = static_cast<TnbBarButtonControl*>(link->Control());
  control->CalcDrawParams(true);
  auto* params = control->ButtonDrawParams();
  EXPECT_EQ(params->ShortCut, u"Ctrl+S");
  EXPECT_TRUE(params->Downed);
  EXPECT_FALSE(params->DrawDowned);
  EXPECT_TRUE(params->IsLowered);
  EXPECT_TRUE(params->IsDropDown);
  EXPECT_TRUE(params->SplitDropDown);
  EXPECT_FALSE(params->DropDownEnabled);
  EXPECT_FALSE(params->DroppedDown);
  EXPECT_EQ(params->ArrowSize, (TSize{Window()->GetPainter()->RealButtonArrowWidth(Manager), Window()->MenuArrowHeight()}));
  button->SetDropDownEnabled(true);
  control->DropDown(false);
  control->CalcDrawParams(true);
  EXPECT_TRUE(params->DroppedDown);
  // Held pressed while the click of a button that is no check button runs.
  TnbBarItemLink* plain = AddButton(u"Run", bsDefault);
  auto* plainControl = static_cast<TnbBarButtonControl*>(plain->Control());
  Recorder->Watched = plainControl;
  plain->Item()->OnClick = TNotifyEvent(Recorder, &TButtonRecorder::ClickedWatched);
  plainControl->Click(false);
  EXPECT_NE(std::find(Log().begin(), Log().end(), "pressed look"), Log().end());
}

// The large button's images at the large size: the hot image first when
// hot, else the large one; neither gives the large list (or the hot list)
// with index -1.
TEST_F(ButtonControlsTest, LargeButtonImages) {
  TImageList* large = NewImages(Form, 32, 32, 2);
  TImageList* hot = NewImages(Form, 32, 32, 2);
  struct Row {
    const char* Name;
    Boolean LargeList, HotList;
    Integer LargeIndex, HotIndex;
    Boolean Hot;
    Boolean Found;
    Integer Index;
    Boolean FromHot;
  };
  const Row rows[] = {
      {"large", true, true, 1, 0, false, true, 1, false},
      {"hot when hot", true, true, 1, 0, true, true, 0, true},
      {"large when hot without a hot image", true, true, 1, -1, true, true, 1, false},
      {"hot when not hot without a large image", true, true, -1, 0, false, true, 0, true},
      {"none", true, true, -1, -1, false, false, -1, false},
      {"none without large list", false, true, -1, -1, false, false, -1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Manager->SetLargeImages(row.LargeList ? large : nullptr);
    Manager->SetHotImages(row.HotList ? hot : nullptr);
    TnbBarItemLink* link = AddItem<TnbBarLargeButton>(u"Large");
    auto* item = static_cast<TnbBarLargeButton*>(link->Item());
    item->SetLargeImageIndex(row.LargeIndex);
    item->SetHotImageIndex(row.HotIndex);
    TnbBarItemControl* control = link->Control();
    control->CalcDrawParams(true);
    ASSERT_EQ(control->DrawParams()->ViewSize(), cvsLarge);
    Integer index = 7;
    TCustomImageList* images = nullptr;
    TBitmap* glyph = nullptr;
    EXPECT_EQ(control->GetImageParams(cvsSmall, row.Hot, index, images, glyph), row.Found);
    EXPECT_EQ(index, row.Index);
    EXPECT_EQ(images, static_cast<TCustomImageList*>(row.FromHot ? hot : large));
    EXPECT_EQ(glyph, nullptr);
    Free(item);
  }
  Manager->SetLargeImages(nullptr);
  Manager->SetHotImages(nullptr);
  Free(large);
  Free(hot);
}

// A large button on a vertical toolbar is turned only when it shows its
// caption; a fixed Width and Height are its toolbar size.
TEST_F(ButtonControlsTest, LargeButtonSizes) {
  Window()->Vertical = true;
  TnbBarItemLink* link = AddItem<TnbBarLargeButton>(u"Yükle");
  auto* item = static_cast<TnbBarLargeButton*>(link->Item());
  TnbBarItemControl* control = link->Control();
  item->SetShowCaption(true);
  EXPECT_TRUE(control->IsVertical());
  item->SetShowCaption(false);
  EXPECT_FALSE(control->IsVertical());
  Window()->Vertical = false;
  item->SetWidth(70);
  item->SetHeight(44);
  control->ResetCaches(true);
  EXPECT_EQ(control->GetToolbarWidth(), 70);
  EXPECT_EQ(control->GetToolbarHeight(), 44);
  EXPECT_EQ(control->GetDefaultViewSize(), cvsLarge);
  EXPECT_TRUE(control->GetPossibleViewLevels().Contains(ivlLargeIconWithText));
}

}  // namespace

namespace {

// A flat look whose selected text may be inverted: what a button reports
// as selected text.
class TFlatTextPainter : public TnbBarPainter {
  CL_CLASS(TFlatTextPainter, TnbBarPainter)
 public:
  Boolean IsFlatItemText() const override { return true; }
  Boolean IsItemTextSelectedInverted() const override { return Inverted; }
  Boolean IsCustomSelectedTextColorExists(TnbBarItemControl*) override { return Custom; }
  Boolean Inverted{};
  Boolean Custom{};
};

}  // namespace

CL_IMPLEMENT_CLASS(TFlatTextPainter)

namespace {

// Selected text of a button: never with the base look; with a flat look
// when pressed or down and selected (inverted looks), or when pressed, down
// or selected with a custom selected-text colour.
TEST_F(ButtonControlsTest, SelectedTextOfFlatLooks) {
  TFlatTextPainter* painter = New<TFlatTextPainter>(TvlCustomLookAndFeelPainterClass());
  struct Row {
    const char* Name;
    Boolean Flat, Inverted, Custom;
    Boolean Down, Selected;
    Boolean Expected;
  };
  const Row rows[] = {
      {"base look, down and selected", false, true, true, true, true, false},
      {"inverted, down and selected", true, true, false, true, true, true},
      {"inverted, down only", true, true, false, true, false, false},
      {"custom colour, down only", true, false, true, true, false, true},
      {"custom colour, selected only", true, false, true, false, true, true},
      {"custom colour, neither", true, false, true, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    painter->Inverted = row.Inverted;
    painter->Custom = row.Custom;
    Window()->SetPainter(row.Flat ? painter : nullptr);
    TnbBarItemLink* link = AddButton(u"Kart", bsChecked);
    auto* control = static_cast<TnbBarButtonControl*>(link->Control());
    static_cast<TnbBarButton*>(link->Item())->SetDown(row.Down);
    if (row.Selected) Window()->SetSelectedControl(control);
    EXPECT_EQ(control->IsTextSelected(), row.Expected);
    EXPECT_EQ(control->IsFlatText(), !row.Expected);
    Window()->SetSelectedControl(nullptr);
    Free(link);
  }
  Window()->SetPainter(nullptr);
  Free(painter);
}

// Pressing the main part of a dropped-down button on a downed toolbar
// closes its menu and keeps the toolbar's keyboard on the button; the
// other rules select the control and end the downed state.
TEST_F(ButtonControlsTest, PressAgain) {
  Recorder->MenuWindowOwner = Manager;
  TnbBarItemLink* link = AddButton(u"Aç", bsDropDown);
  AddDropDown(link);
  auto* control = static_cast<TnbBarButtonControl*>(link->Control());
  Window()->SetIsDowned(true);
  control->Activate(true, false);
  ASSERT_TRUE(control->IsDroppedDown());
  control->MouseMove({}, 12, 10);
  ASSERT_EQ(control->HotPartIndex(), nbButtonPart);
  Boolean handled = false;
  control->PressAgain(true, handled);
  EXPECT_EQ(Window()->GetSelectedControl(), control);
  // Another control pressed: selected, the downed state ends.
  TnbBarItemLink* other = AddButton(u"Kaydet", bsDefault, 80);
  Window()->SetIsDowned(true);
  other->Control()->PressAgain(false, handled);
  EXPECT_EQ(Window()->GetSelectedControl(), other->Control());
  EXPECT_FALSE(Window()->IsDowned());
  control->CloseUp(true);
}

// In a menu a click closes the menus as the item's CloseSubMenuOnClick
// says; on a toolbar always. A button draws selected while selected (not
// while customizing) or held pressed.
TEST_F(ButtonControlsTest, MenuClickClosingAndDrawSelected) {
  TnbBarPopupMenu* host = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
  auto* menuWindow = New<TTestMenuWindow>(static_cast<TComponent*>(Manager));
  menuWindow->ShowLinks(host);
  TnbBarButton* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
  TnbBarItemLink* menuLink = host->ItemLinks()->Add(item);
  menuLink->CreateControl();
  TnbBarItemControl* inMenu = menuLink->Control();
  EXPECT_TRUE(inMenu->ClosesMenusOnClick());
  item->SetCloseSubMenuOnClick(false);
  EXPECT_FALSE(inMenu->ClosesMenusOnClick());
  TnbBarItemLink* onBar = AddButton(u"Kart", bsDefault);
  static_cast<TnbBarButton*>(onBar->Item())->SetCloseSubMenuOnClick(false);
  EXPECT_TRUE(onBar->Control()->ClosesMenusOnClick());

  TnbBarItemControl* control = onBar->Control();
  EXPECT_FALSE(control->GetDrawSelected());
  Window()->SetSelectedControl(control);
  EXPECT_TRUE(control->GetDrawSelected());
  Manager->SetDesigning(true, false);
  EXPECT_FALSE(control->GetDrawSelected());
  control->SetPressed(true);
  EXPECT_TRUE(control->GetDrawSelected());
  control->SetPressed(false);
  Manager->SetDesigning(false, false);
  Free(menuWindow);
}

// The application-menu button: always laid out horizontally, its caption
// with its image when it has one, its width the item's when set, the
// content width the base toolbar width.
TEST_F(ButtonControlsTest, ApplicationMenuButton) {
  TImageList* images = NewImages(Form, 16, 16, 1);
  Manager->SetImages(images);
  Window()->Vertical = true;
  TnbBarItemLink* link = AddItem<TnbBarApplicationMenuButtonItem>(u"Dosya");
  TnbBarItemControl* control = link->Control();
  ASSERT_TRUE(Is<TnbBarApplicationMenuButtonControl>(control));
  EXPECT_EQ(control->GetPaintType(), ptHorz);
  EXPECT_EQ(control->GetDefaultViewStructure(), (TnbBarItemControlViewStructure{cpText}));
  link->Item()->SetImageIndex(0);
  EXPECT_EQ(control->GetDefaultViewStructure(), (TnbBarItemControlViewStructure{cpIcon, cpText}));
  Window()->Vertical = false;
  control->CalcDrawParams(true);
  const Integer content = static_cast<TnbBarApplicationMenuButtonControlDrawParams*>(control->DrawParams())->ContentWidth;
  EXPECT_EQ(content, control->TnbBarItemControl::GetToolbarWidth());
  link->Item()->SetWidth(90);
  EXPECT_EQ(control->GetToolbarWidth(), 90);
  Manager->SetImages(nullptr);
  Free(images);
}

}  // namespace

namespace {

// What a change repaints: a paint style relays the bar out; a large
// button's large or hot glyph at the large size repaints the control alone
// when its size is fixed, else relays out; at a small size nothing.
TEST_F(ButtonControlsTest, ButtonNotifications) {
  TnbBarItemLink* button = AddButton(u"Kart", bsDefault);
  Log().clear();
  button->Control()->PaintStyleChanged();
  EXPECT_EQ(Log(), (std::vector<std::string>{"repaint bar"}));
  TnbBarItemLink* link = AddItem<TnbBarLargeButton>(u"Large");
  auto* item = static_cast<TnbBarLargeButton*>(link->Item());
  TnbBarItemControl* control = link->Control();
  struct Row {
    const char* Name;
    Integer Width, Height;
    TnbBarItemViewLevel Level;
    std::vector<std::string> Seen;
  };
  const Row rows[] = {
      {"large, sized by its content", 0, 0, ivlDefault, {"repaint bar"}},
      {"large, fixed size", 60, 50, ivlDefault, {"repaint Large"}},
      {"large, fixed width only", 60, 0, ivlDefault, {"repaint bar"}},
      {"small level", 0, 0, ivlSmallIconWithText, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    item->SetWidth(row.Width);
    item->SetHeight(row.Height);
    control->ViewInfo()->SetViewLevel(row.Level);
    for (const char* change : {"large glyph", "hot glyph"}) {
      SCOPED_TRACE(change);
      Log().clear();
      if (std::string(change) == "large glyph")
        control->LargeGlyphChanged();
      else
        control->HotGlyphChanged();
      EXPECT_EQ(Log(), row.Seen);
    }
  }
}

}  // namespace

// What changes while an open delay waits is looked at when it ends: an
// entry disabled or left without its menu meanwhile opens nothing, and a
// menu that went while its close waited leaves the entry free to open
// again.
TEST_F(ButtonDelaysTest, ChangesWhileTheDelayWaits) {
  struct TRow {
    const char* Name;
    std::function<void(TnbBarButton*)> Change;
  };
  const TRow rows[] = {
      {"disabled", [](TnbBarButton* B) { B->SetEnabled(false); }},
      {"drop-down turned off", [](TnbBarButton* B) { B->SetDropDownEnabled(false); }},
      {"menu taken away", [](TnbBarButton* B) { B->SetDropDownMenu(nullptr); }},
      {"menu freed", [](TnbBarButton* B) { Free(B->DropDownMenu()); }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    A = Control(0);
    auto* item = static_cast<TnbBarButton*>(A->Item());
    Hover(A);
    ASSERT_EQ(TnbBarButtonLikeControl::PendingOpenControl(), A);
    Log().clear();
    row.Change(item);
    Wait(400);
    for (const std::string& s : Log()) EXPECT_NE(s.rfind("popup", 0), 0u) << s;
    A = Control(0);
    EXPECT_FALSE(A->IsDroppedDown());
    EXPECT_EQ(TnbBarButtonLikeControl::PendingOpenControl(), nullptr);
    Hover(nullptr);
    if (A->IsActive()) A->Inactivate(true);
    item->SetEnabled(true);
    item->SetDropDownEnabled(true);
    if (!item->DropDownMenu()) AddDropDown(Host->ItemLinks()->Items(0));
  }
}

TEST_F(ButtonDelaysTest, MenuFreedWhileItsCloseWaits) {
  Hover(A);
  Wait(400);
  ASSERT_TRUE(A->IsDroppedDown());
  auto* item = static_cast<TnbBarButton*>(A->Item());
  A->Inactivate(false);
  ASSERT_EQ(TnbBarButtonLikeControl::PendingCloseControl(), A);
  Free(item->DropDownMenu());
  Wait(400);
  A = Control(0);
  EXPECT_FALSE(A->DroppedDown());
  AddDropDown(Host->ItemLinks()->Items(0));
  Log().clear();
  Hover(A);
  Wait(400);
  EXPECT_TRUE(A->IsDroppedDown());
}
