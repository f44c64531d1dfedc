// The window-hosting edit and combo controls on a toolbar of the headless
// screen, used as a user would: click, type, Enter, Escape, Tab, the focus
// given back, the window rectangle, mouse filtering, the combo's drop-down
// by F4, Alt with an arrow and the mouse, the local index by arrows and
// wheel, and resizing the field while customizing.
#include <functional>

#include "platform/win/WinControls.h"
#include "tests/lib/bars/controls/EditControlsFixture.h"

CL_IMPLEMENT_CLASS(editcontrolstest::TEditEventLog)

namespace {

using editcontrolstest::EditControlsFixture;
using editcontrolstest::Narrow;
using editcontrolstest::TEditEventLog;

class EditControlsTest : public EditControlsFixture {};

TEST_F(EditControlsTest, EditAndComboItemsGetTheirControls) {
  ASSERT_NE(EditControl(), nullptr);
  ASSERT_NE(ComboControl(), nullptr);
  EXPECT_FALSE(EditControl()->Focused());
  const TRect r = LinkOf(Edit)->ItemRect();
  EXPECT_EQ(r.Right - r.Left, 150);
  EXPECT_GT(r.Bottom - r.Top, 15);
  // The edit window is a hidden child of the toolbar until focused.
  Edit->SetFocus();
  Pump();
  ASSERT_TRUE(win::IsWindow(EditControl()->Handle()));
  EXPECT_EQ(win::GetParent(EditControl()->Handle()), Toolbar()->Handle());
  EXPECT_TRUE(win::IsWindowVisible(EditControl()->Handle()));
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(win::IsWindowVisible(EditControl()->Handle()));
}

TEST_F(EditControlsTest, TypedTextLongerThan255IsKeptWholeOnEnter) {
  ClickAtScreen(FieldPoint(LinkOf(Edit)));
  ASSERT_TRUE(EditControl()->Focused());
  EXPECT_TRUE(win::IsWindowVisible(EditControl()->Handle()));
  EXPECT_EQ(win::GetFocus(), EditControl()->Handle());
  String typed;
  for (Integer i = 0; i < 300; ++i) typed += Char(u'a' + i % 26);
  Type(typed);
  Key(win::VK_RETURN);
  EXPECT_EQ(Edit->Text().size(), 300u);
  EXPECT_EQ(Edit->Text(), typed);
  EXPECT_FALSE(EditControl()->Focused());
  EXPECT_FALSE(win::IsWindowVisible(EditControl()->Handle()));
  EXPECT_EQ(win::GetFocus(), Field->Handle());
}

// The ways the focus leaves a typed edit, and whether the typed text is
// saved into the item.
TEST_F(EditControlsTest, LeavingTheEditSavesTheTextAsTheManagerSays) {
  struct TCase {
    const char* Name;
    Boolean AlwaysSaveText;
    std::function<void(EditControlsTest&)> Leave;
    Boolean Saved;
    // Escape leaves the field selected on the bar: a second one leaves the
    // bar and gives the focus back.
    Boolean LeavesBar = true;
  };
  const TCase cases[] = {
      {"Enter", false, [](EditControlsTest& T) { T.Key(win::VK_RETURN); }, true},
      {"Escape", false, [](EditControlsTest& T) { T.Key(win::VK_ESCAPE); }, false, false},
      {"Escape with AlwaysSaveText", true, [](EditControlsTest& T) { T.Key(win::VK_ESCAPE); }, false, false},
      {"Ctrl+Escape with AlwaysSaveText", true,
       [](EditControlsTest& T) { T.KeyWith(win::VK_CONTROL, win::VK_ESCAPE); }, true, false},
      {"a click on the form's field", false,
       [](EditControlsTest& T) { T.ClickAtScreen(T.Field->ClientToScreen(TPoint{5, 5})); }, false},
      {"a click on the form's field with AlwaysSaveText", true,
       [](EditControlsTest& T) { T.ClickAtScreen(T.Field->ClientToScreen(TPoint{5, 5})); }, true},
      {"the item disabled with AlwaysSaveText", true, [](EditControlsTest& T) { T.Edit->SetEnabled(false); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->SetEnabled(true);
    Edit->SetText(u"old");
    Manager->SetAlwaysSaveText(c.AlwaysSaveText);
    Field->SetFocus();
    Pump();
    ClickAtScreen(FieldPoint(LinkOf(Edit)));
    ASSERT_TRUE(EditControl()->Focused());
    // The press selects the whole text: typing replaces it.
    EXPECT_EQ(WindowText(EditControl()->Handle()), u"old");
    Type(u"new");
    c.Leave(*this);
    EXPECT_FALSE(EditControl()->Focused());
    EXPECT_FALSE(win::IsWindowVisible(EditControl()->Handle()));
    EXPECT_EQ(Edit->Text(), c.Saved ? u"new" : u"old");
    if (!c.LeavesBar) {
      EXPECT_EQ(Toolbar()->GetSelectedControl(), EditControl());
      // The bar's keys (the keyboard hook sends them to the bar with the
      // bar focus).
      win::SendMessageW(Toolbar()->Handle(), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
      Pump();
      EXPECT_EQ(Toolbar()->GetSelectedControl(), nullptr);
    }
    EXPECT_EQ(win::GetFocus(), Field->Handle());
  }
}

TEST_F(EditControlsTest, TabSavesAndMovesToTheNextItem) {
  Edit->OnChange = TNotifyEvent(Log, &TEditEventLog::Change);
  Edit->OnEnter = TNotifyEvent(Log, &TEditEventLog::Enter);
  Edit->OnExit = TNotifyEvent(Log, &TEditEventLog::Exit);
  Combo->OnEnter = TNotifyEvent(Log, &TEditEventLog::Enter);
  ClickAtScreen(FieldPoint(LinkOf(Edit)));
  Type(u"abc");
  Key(win::VK_TAB);
  EXPECT_EQ(Edit->Text(), u"abc");
  EXPECT_FALSE(EditControl()->Focused());
  ASSERT_TRUE(ComboControl()->Focused());
  EXPECT_EQ(win::GetFocus(), ComboControl()->Handle());
  EXPECT_EQ(Log->Events, (std::vector<std::string>{"enter", "change abc", "exit", "enter"}));
  // Shift+Tab goes back.
  KeyWith(win::VK_SHIFT, win::VK_TAB);
  EXPECT_TRUE(EditControl()->Focused());
  Key(win::VK_RETURN);
  EXPECT_EQ(win::GetFocus(), Field->Handle());
}

TEST_F(EditControlsTest, WindowRectIsEmptyWhenDisabledOrEmptyWindow) {
  TnbBarEditControl* control = EditControl();
  const TRect field{40, 3, 140, 19};
  control->SetWindowRect(field);
  EXPECT_EQ(control->WindowRect(), field);
  Edit->SetEmptyWindow(true);
  EXPECT_EQ(control->WindowRect(), TRect{});
  EXPECT_EQ(control->StoredWindowRect(), field);
  Edit->SetEmptyWindow(false);
  Edit->SetEnabled(false);
  EXPECT_EQ(control->WindowRect(), TRect{});
  EXPECT_EQ(control->StoredWindowRect(), field);
  Edit->SetEnabled(true);
  // Set while the window is visible elsewhere: an empty window shrinks it
  // to nothing at (0, 0), the focus stays.
  Edit->SetFocus();
  Pump();
  ASSERT_TRUE(win::IsWindowVisible(control->Handle()));
  Edit->SetEmptyWindow(true);
  control->SetWindowRect(field);
  win::RECT wr{};
  win::GetWindowRect(control->Handle(), &wr);
  win::MapWindowPoints(nullptr, Toolbar()->Handle(), reinterpret_cast<win::POINT*>(&wr), 2);
  EXPECT_EQ((TRect{wr.left, wr.top, wr.right, wr.bottom}), TRect{});
  EXPECT_EQ(win::GetFocus(), control->Handle());
}

}  // namespace

namespace {

class ComboControlsTest : public EditControlsFixture {};

TEST_F(ComboControlsTest, KeysAndTheButtonToggleTheList) {
  Combo->OnDropDown = TNotifyEvent(Log, &TEditEventLog::DropDown);
  Combo->OnCloseUp = TNotifyEvent(Log, &TEditEventLog::CloseUp);
  struct TCase {
    const char* Name;
    std::function<void(ComboControlsTest&)> Toggle;
  };
  const TCase cases[] = {
      {"F4", [](ComboControlsTest& T) { T.Key(win::VK_F4); }},
      {"Alt+Down", [](ComboControlsTest& T) { T.KeyWith(win::VK_MENU, win::VK_DOWN); }},
      {"Alt+Up", [](ComboControlsTest& T) { T.KeyWith(win::VK_MENU, win::VK_UP); }},
  };
  ClickAtScreen(FieldPoint(LinkOf(Combo)));
  ASSERT_TRUE(ComboControl()->Focused());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log->Events.clear();
    c.Toggle(*this);
    EXPECT_TRUE(ComboControl()->DroppedDown());
    EXPECT_TRUE(Combo->DroppedDown());
    ASSERT_TRUE(ListShown());
    // Below the text field, as wide as the field.
    win::RECT lr{};
    win::GetWindowRect(List(), &lr);
    const TPoint under = Toolbar()->ClientToScreen(
        TPoint{LinkOf(Combo)->ItemRect().Left + ComboControl()->GetCaptionPartWidth(), LinkOf(Combo)->ItemRect().Bottom});
    EXPECT_EQ(lr.left, under.X);
    EXPECT_EQ(lr.top, under.Y);
    c.Toggle(*this);
    EXPECT_FALSE(ComboControl()->DroppedDown());
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(Log->Events, (std::vector<std::string>{"dropdown", "closeup"}));
    EXPECT_TRUE(ComboControl()->Focused());
  }
}

TEST_F(ComboControlsTest, PressOnTheButtonOpensAndOnAnOpenListClosesOnRelease) {
  ClickAtScreen(ButtonPoint());
  ASSERT_TRUE(ComboControl()->Focused());
  EXPECT_TRUE(ComboControl()->DroppedDown());
  EXPECT_TRUE(ListShown());
  // The press on the button of the open list does not close it; its
  // release does.
  const TPoint b = ButtonPoint();
  Display.MouseDown(b.X, b.Y);
  Pump();
  EXPECT_TRUE(ComboControl()->DroppedDown());
  Display.MouseUp(b.X, b.Y);
  Pump();
  EXPECT_FALSE(ComboControl()->DroppedDown());
  EXPECT_FALSE(ListShown());
}

TEST_F(ComboControlsTest, ReadOnlyComboNeverDropsDown) {
  Combo->SetReadOnly(true);
  Combo->SetItemIndex(0);
  ClickAtScreen(ButtonPoint());
  EXPECT_FALSE(ComboControl()->DroppedDown());
  Key(win::VK_F4);
  KeyWith(win::VK_MENU, win::VK_DOWN);
  Key(win::VK_DOWN);
  EXPECT_FALSE(ComboControl()->DroppedDown());
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(ComboControl()->LocalItemIndex(), 0);
  Key(win::VK_RETURN);
  EXPECT_EQ(Combo->ItemIndex(), 0);
}

}  // namespace
