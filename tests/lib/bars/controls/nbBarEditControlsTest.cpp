// The window-hosting edit and combo controls on a toolbar of the headless
// screen, used as a user would: click, type, Enter, Escape, Tab, the focus
// given back, the window rectangle, mouse filtering, the combo's drop-down
// by F4, Alt with an arrow and the mouse, the local index by arrows and
// wheel, and resizing the field while customizing.
#include <functional>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "platform/rtl/Finally.h"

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

  // Typed past MaxLength: the window takes MaxLength characters, the item
  // keeps them.
  ClickAtScreen(FieldPoint(LinkOf(Edit)));
  Type(typed + typed);
  Key(win::VK_RETURN);
  EXPECT_EQ(Edit->Text(), (typed + typed).substr(0, 400));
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

TEST_F(EditControlsTest, SetFocusAndFocusedLink) {
  EXPECT_EQ(Edit->FocusedItemLink(), nullptr);
  // A hidden bar window is skipped when asked.
  Bar->SetVisible(false);
  Pump();
  Edit->SetFocus(true);
  EXPECT_EQ(Edit->FocusedItemLink(), nullptr);
  Bar->SetVisible(true);
  Pump();
  Edit->SetFocus(true);
  Pump();
  ASSERT_NE(EditControl(), nullptr);
  EXPECT_TRUE(EditControl()->Focused());
  EXPECT_EQ(Edit->FocusedItemLink(), LinkOf(Edit));
  EXPECT_EQ(Toolbar()->GetSelectedControl(), EditControl());
  // The text being edited is the current text.
  Type(u"abc");
  EXPECT_EQ(Edit->CurText(), u"abc");
  EXPECT_EQ(Edit->Text(), u"");
  Key(win::VK_RETURN);
  EXPECT_EQ(Edit->FocusedItemLink(), nullptr);
  EXPECT_EQ(Edit->Text(), u"abc");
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

namespace {

class EditControlInputTest : public EditControlsFixture {};

// The bar window's messages seen through a procedure put on top of it.
win::WNDPROC BarPrevProc;
Integer BarRightPresses = 0;
win::LRESULT CountingBarProc(win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
  if (m == win::WM_RBUTTONDOWN) ++BarRightPresses;
  return win::CallWindowProc(BarPrevProc, h, m, w, l);
}

TEST_F(EditControlInputTest, RightClickInTheWindowGoesToTheBar) {
  ClickAtScreen(FieldPoint(LinkOf(Edit)));
  ASSERT_TRUE(EditControl()->Focused());
  const win::HWND bar = Toolbar()->Handle();
  BarPrevProc = win::WNDPROC::FromLongPtr(
      win::SetWindowLongPtrW(bar, win::GWLP_WNDPROC, win::WNDPROC(&CountingBarProc).ToLongPtr()));
  Finally restore([&] { win::SetWindowLongPtrW(bar, win::GWLP_WNDPROC, BarPrevProc.ToLongPtr()); });
  BarRightPresses = 0;
  const TPoint p = FieldPoint(LinkOf(Edit));
  Display.MouseDown(p.X, p.Y, 0x02);
  Pump();
  Display.MouseUp(p.X, p.Y, 0x02);
  Pump();
  EXPECT_EQ(BarRightPresses, 1);
}

// A press on the control outside its window is dropped by the window
// procedure: the caret stays; inside the window the edit takes it.
TEST_F(EditControlInputTest, PressOutsideTheWindowRectNeverReachesTheWindow) {
  Edit->SetText(u"hello world");
  ClickAtScreen(FieldPoint(LinkOf(Edit)));
  ASSERT_TRUE(EditControl()->Focused());
  const win::HWND h = EditControl()->Handle();
  win::SendMessage(h, win::EM_SETSEL, 5, 5);
  const TRect bounds = LinkOf(Edit)->ItemRect();
  const TRect window = EditControl()->WindowRect();
  ASSERT_GT(window.Left, bounds.Left);
  const TPoint border = Toolbar()->ClientToScreen(TPoint{bounds.Left + 1, (bounds.Top + bounds.Bottom) / 2});
  ClickAtScreen(border);
  win::DWORD start = 0, end = 0;
  win::SendMessage(h, win::EM_GETSEL, win::WPARAM(&start), win::LPARAM(&end));
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 5u);
  EXPECT_TRUE(EditControl()->Focused());
  const TPoint inside = Toolbar()->ClientToScreen(TPoint{window.Left + 1, (window.Top + window.Bottom) / 2});
  ClickAtScreen(inside);
  win::SendMessage(h, win::EM_GETSEL, win::WPARAM(&start), win::LPARAM(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
  Key(win::VK_RETURN);
}

class TRaisingKeys : public TObject {
  CL_CLASS(TRaisingKeys, TObject)
 public:
  std::vector<std::string> Seen;
  void KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == 'Q') throw EConvertError(u"bozuk");
  }
  void Failed(TObject*, const Exception& E) { Seen.push_back("handler " + Narrow(E.Message())); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TRaisingKeys)

namespace {

TEST_F(EditControlInputTest, ExceptionInTheWindowsMessageGoesToTheApplication) {
  TRaisingKeys* keys = New<TRaisingKeys>();
  Finally freeKeys([&] { Free(keys); });
  Application->SetOnException(TExceptionEvent(keys, &TRaisingKeys::Failed));
  Finally restore([] { Application->SetOnException(TExceptionEvent()); });
  Edit->OnKeyDown = TnbBarWindowItemKeyEvent(keys, &TRaisingKeys::KeyDown);
  ClickAtScreen(FieldPoint(LinkOf(Edit)));
  const win::HWND h = EditControl()->Handle();
  const win::LONG_PTR subclassed = win::GetWindowLongPtrW(h, win::GWLP_WNDPROC);
  Type(u"aQb");
  EXPECT_EQ(keys->Seen, std::vector<std::string>{"handler bozuk"});
  EXPECT_EQ(win::GetWindowLongPtrW(h, win::GWLP_WNDPROC), subclassed);
  // Still hooked: Enter saves.
  Key(win::VK_RETURN);
  EXPECT_EQ(Edit->Text().substr(0, 1), u"a");
  EXPECT_FALSE(EditControl()->Focused());
}

TEST_F(EditControlInputTest, EditOnAVerticalBarIsAButton) {
  Bar->SetDockingStyle(dsLeft);
  Pump();
  for (TnbBarItem* item : std::initializer_list<TnbBarItem*>{Edit, Combo}) {
    TnbBarItemLink* link = LinkOf(item);
    if (!link->Control()) link->CreateControl();
    ASSERT_NE(link->Control(), nullptr);
    EXPECT_EQ(link->Control()->ClassType(), TnbBarButtonControl::StaticClass());
  }
  Bar->SetDockingStyle(dsTop);
  Pump();
  EXPECT_NE(EditControl(), nullptr);
}

// While customizing, the field is resized by its grips with an inverted
// frame on the screen; never below the caption width + 20.
TEST_F(EditControlInputTest, FieldResizedWhileCustomizing) {
  TnbBarEditControl* control = EditControl();
  const TRect r = LinkOf(Edit)->ItemRect();
  const TPoint right{r.Right - 2, (r.Top + r.Bottom) / 2};
  const TPoint left{r.Left + 2, (r.Top + r.Bottom) / 2};
  const TPoint middle{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  EXPECT_FALSE(control->IsResizeHandle(right));  // not customizing
  Manager->SetDesigning(true, false);
  EXPECT_TRUE(control->IsResizeHandle(right));
  EXPECT_TRUE(control->IsResizeHandle(left));
  EXPECT_FALSE(control->IsResizeHandle(middle));
  Manager->SetDesigning(false, false);

  struct TCase {
    const char* Name;
    TPoint From;
    Integer To;  // client x of the release
    Boolean Accept;
    Integer Width;  // the link's width afterwards
    Boolean UserWidth;
  };
  const TCase cases[] = {
      {"right grip wider", right, r.Right + 30, true, 180, true},
      {"right grip below the least width", right, r.Left + 3, true, 20, true},
      {"left grip narrower", left, r.Left + 50, true, 100, true},
      {"unchanged: only repainted", right, r.Right, true, 150, false},
      {"not accepted", right, r.Right + 30, false, 150, false},
  };
  const win::HDC screen = win::GetDC(nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LinkOf(Edit)->SetUserDefine(TnbBarUserDefines{});
    Pump();
    TnbBarEditControl* edit = EditControl();
    const TPoint corner = Toolbar()->ClientToScreen(TPoint{r.Left, r.Top});
    const win::COLORREF before = win::GetPixel(screen, corner.X, corner.Y);
    edit->BeginResize(c.From);
    EXPECT_NE(win::GetPixel(screen, corner.X, corner.Y), before);  // the frame is drawn inverted
    edit->Resize(TPoint{c.To, c.From.Y});
    edit->EndResize(c.Accept);
    EXPECT_EQ(win::GetPixel(screen, corner.X, corner.Y), before);  // twice inverted: restored
    Pump();
    EXPECT_EQ(LinkOf(Edit)->UserDefine().Contains(udWidth), c.UserWidth);
    EXPECT_EQ(LinkOf(Edit)->Width(), c.Width);
  }
  win::ReleaseDC(nullptr, screen);
}

}  // namespace
