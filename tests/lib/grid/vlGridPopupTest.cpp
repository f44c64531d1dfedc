// The grid popup and its list box: owners, sizes, the check and action rules
// of the mouse and the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/customization/vlGridPopup.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/GridTestPopupHost.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace {

// An owner cell: its bounds in the site and what it was told.
class TTestOwner : public TObject, public IvlCustomGridPopupOwner {
  CL_CLASS(TTestOwner, TObject)
 public:
  // This is the rectangle the popup measures its width against, 160 pixels wide by default. The
  // size test overwrites it for each case.
  TRect Bounds{20, 20, 180, 40};
  // This value is returned from ClosePopupWhenOwnerLost. The owner-loss test runs once with true
  // and once with false.
  Boolean CloseWhenLost = true;
  // This counts PopupClosed calls. Tests reset it after each check.
  int Closed = 0;
  Boolean ClosePopupWhenOwnerLost() override { return CloseWhenLost; }
  TRect GetOwnerBounds() override { return Bounds; }
  void PopupClosed() override { ++Closed; }
  // No interface is handed out, and _AddRef and _Release return -1 without counting. The object's
  // lifetime is left to Free in TearDown.
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
};
CL_IMPLEMENT_CLASS(TTestOwner)

// Entries from index 2 on can be checked.
class TTestList : public TvlGridPopupListBox {
  CL_CLASS(TTestList, TvlGridPopupListBox)
 public:
  // Entries 0 and 1, "(All)" and "(Custom...)", are plain entries. Entries 2 to 4 are check
  // entries, and the click and key tests depend on this split.
  Boolean IsCheckItem(Integer AIndex) override { return AIndex >= 2; }
};
CL_IMPLEMENT_CLASS(TTestList)

// A popup holding a list sized to its entries when it opens.
class TTestPopup : public TvlCustomGridPopup {
  CL_CLASS(TTestPopup, TvlCustomGridPopup)
 public:
  TTestList* List{};

 protected:
  void InitPopup() override {
    // The inherited setup runs first, and then the list is sized. This happens on every opening,
    // so each size case sees its new VisibleItemCount and ShowChecks.
    inherited::InitPopup();
    List->AdjustBounds();
  }
};
CL_IMPLEMENT_CLASS(TTestPopup)

class TActionLog : public TObject {
  CL_CLASS(TActionLog, TObject)
 public:
  std::vector<Integer> Actions;
  // Each index the list reports through OnAction is recorded in order, so tests can compare whole
  // sequences such as {3, 3}.
  void Action(TvlGridPopupListBox*, Integer AIndex) { Actions.push_back(AIndex); }
};
CL_IMPLEMENT_CLASS(TActionLog)

// The customization form's list of hidden items, dragged back into the view.
class TTestItemsList : public TvlCustomGridItemsListBox {
  CL_CLASS(TTestItemsList, TvlCustomGridItemsListBox)
 public:
  std::vector<std::pair<String, TObject*>> Entries;
  void GetItems(TStrings* AItems) override {
    // Entries are handed over in the order given. The sorting seen in the drag test is the list's
    // own.
    for (const auto& E : Entries) AItems->AddObject(E.first, E.second);
  }
  TvlCustomGridHitTest* GetDragAndDropParams() override { return gridtest::ItemDragParams(this, DragAndDropItem()); }
};
CL_IMPLEMENT_CLASS(TTestItemsList)

class GridPopupTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // Pump runs after the host view is made, so it is laid out before the popup is built on top of
    // it.
    View = gridtest::NewHostView(Form, 10, 10, 300, 200);
    Pump();
    Popup = New<TTestPopup>(View);
    // The list is created with the popup as its owner. The popup itself has the view as its owner.
    Popup->List = New<TTestList>(static_cast<TvlCustomGridPopup*>(Popup));
    for (const char16_t* S : {u"(All)", u"(Custom...)", u"Ankara", u"Izmir", u"Konya"}) List()->Items()->Add(S);
    Log = New<TActionLog>();
    List()->SetOnAction(TvlGridPopupListBoxActionEvent(Log, &TActionLog::Action));
    Owner = New<TTestOwner>();
  }
  void TearDown() override {
    Free(Popup);
    Free(Log);
    Free(Owner);
    ControlFixture::TearDown();
  }
  TTestList* List() { return Popup->List; }
  void Open() {
    // The owner is set before Popup(), so the opening can use its bounds. The assertion stops a
    // test that would go on to click in a closed popup.
    Popup->SetOwner(Owner);
    Popup->Popup();
    Pump();
    ASSERT_TRUE(Popup->Visible());
  }
  // The centre of entry I on the screen.
  TPoint EntryAt(Integer I) {
    const TRect R = List()->InnerListBox()->ItemRect(I);
    // The rectangle's centre is converted to screen coordinates, because the Display mouse calls
    // take screen positions.
    return List()->InnerListBox()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }

  TvlCustomGridView* View{};
  TTestPopup* Popup{};
  TActionLog* Log{};
  TTestOwner* Owner{};
};

TEST_F(GridPopupTest, APopupIsAtLeastAsWideAsItsOwnerAndScrollsPastItsVisibleCount) {
  // Rows is VisibleCount when that is between 1 and 4. Otherwise it is all 5 entries, so
  // VisibleCount 3 shows 3 rows and needs the scroll bar. The first case sets PlainWidth for the
  // later ones, so the order of the cases matters.
  struct Case {
    Integer VisibleCount;
    Integer OwnerWidth;
    Boolean ShowChecks;
    Integer Rows;        // entries shown without scrolling
    Boolean ScrollBar;   // room for the vertical bar
    Boolean OwnerWidest; // the owner's width decides
  } const Cases[] = {
      {0, 20, false, 5, false, false},
      {3, 20, false, 3, true, false},
      {5, 20, false, 5, false, false},
      {0, 400, false, 5, false, true},
      {0, 20, true, 5, false, false},
  };
  Integer PlainWidth = 0;
  for (const Case& C : Cases) {
    // The trace key packs a case into one number. For example, VisibleCount 3, OwnerWidth 20 and
    // no checks give 3020.
    SCOPED_TRACE(C.VisibleCount * 1000 + C.OwnerWidth + C.ShowChecks);
    List()->SetVisibleItemCount(C.VisibleCount);
    List()->SetShowChecks(C.ShowChecks);
    // An owner width of 400 gives the rectangle 10..410.
    Owner->Bounds = TRect{10, 10, 10 + C.OwnerWidth, 30};
    Open();
    const Integer ItemH = List()->ItemHeight();
    EXPECT_EQ(C.Rows * ItemH, List()->ClientHeight());
    EXPECT_GE(Popup->ClientWidth(), List()->Width());
    // The popup's frame lies inside its client area: the list may take the rest.
    EXPECT_LT(Popup->ClientMinWidth(), C.OwnerWidth);
    if (C.OwnerWidest) {
      EXPECT_EQ(Popup->ClientMinWidth(), List()->ClientWidth());
      // In the wide-owner case the popup takes exactly the owner's 400 pixels.
      EXPECT_EQ(C.OwnerWidth, Popup->Width());
    } else if (!C.ScrollBar && !C.ShowChecks) {
      PlainWidth = List()->ClientWidth();
    } else if (C.ScrollBar) {
      // When rows scroll, the list widens by the system's vertical scroll bar width over
      // PlainWidth.
      EXPECT_EQ(PlainWidth + win::GetSystemMetrics(win::SM_CXVSCROLL), List()->ClientWidth());
    } else {
      EXPECT_EQ(PlainWidth + List()->CheckAreaWidth(), List()->ClientWidth());
      // With checks shown, each row is at least 17 pixels tall, that is 13 plus 4.
      EXPECT_GE(ItemH, 13 + 4);
    }
    // The popup is closed and pumped, so the next case opens it afresh and InitPopup sizes it
    // again.
    Popup->CloseUp();
    Pump();
  }
}

TEST_F(GridPopupTest, ClicksFollowTheCheckAndActionRules) {
  struct Case {
    // Press and Release are entry indexes. Actions, Open and Checked describe the state after the
    // button is released.
    const char* Name;
    Integer Press, Release;
    std::vector<Integer> Actions;
    Boolean Open;
    std::vector<Integer> Checked;
  } const Cases[] = {
      {"a plain entry closes and acts", 0, 0, {0}, false, {}},
      {"a check entry toggles and stays open", 2, 2, {2}, true, {2}},
      {"a press on one check entry released on another does nothing", 2, 3, {}, true, {}},
      {"released on a plain entry, that entry acts", 3, 1, {1}, false, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log->Actions.clear();
    List()->SetShowChecks(true);
    // Checks are reset for each case, because an earlier case may have left entry 2 checked.
    List()->SetCheckedIndexes({});
    Open();
    const TPoint From = EntryAt(C.Press), To = EntryAt(C.Release);
    // The pointer is moved onto the entry before the press, so the list sees it hovering there
    // first.
    Display.MouseMove(From.X, From.Y);
    Pump();
    Display.MouseDown(From.X, From.Y);
    Pump();
    // The pressed entry is recorded at the press itself, before any release.
    EXPECT_EQ(C.Press, List()->PressedItemIndex());
    Display.MouseMove(To.X, To.Y);
    Pump();
    Display.MouseUp(To.X, To.Y);
    Pump();
    EXPECT_EQ(C.Actions, Log->Actions);
    EXPECT_EQ(C.Open, Popup->Visible());
    EXPECT_EQ(C.Checked, List()->CheckedIndexes());
    // Every case clears the pressed entry on release, whether or not an action ran.
    EXPECT_EQ(-1, List()->PressedItemIndex());
    // The owner is told of the closing exactly once, and only when the popup shut.
    EXPECT_EQ(C.Open ? 0 : 1, Owner->Closed);
    Owner->Closed = 0;
    if (Popup->Visible()) Popup->CloseUp();
    // The counter is reset again because CloseUp on a still-open popup tells the owner once more.
    Owner->Closed = 0;
    Pump();
  }
}

TEST_F(GridPopupTest, KeysActOnTheSelectedEntryAndEscapeCloses) {
  List()->SetShowChecks(true);
  Open();
  List()->SetItemIndex(3);
  Word Key = win::VK_SPACE;
  // Space on check entry 3 both toggles its check and reports the action, and the popup stays
  // open.
  List()->InnerListBox()->Perform(win::WM_KEYDOWN, Key, 0);
  EXPECT_EQ(std::vector<Integer>{3}, Log->Actions);
  EXPECT_TRUE(List()->Checked(3));
  EXPECT_TRUE(Popup->Visible());
  // Return toggles entry 3 back off and acts again. The log then ends as {3, 3}.
  List()->InnerListBox()->Perform(win::WM_KEYDOWN, win::VK_RETURN, 0);
  EXPECT_FALSE(List()->Checked(3));
  EXPECT_TRUE(Popup->Visible());
  // Escape closes the popup without reporting an action; only PopupClosed reaches the owner.
  List()->InnerListBox()->Perform(win::WM_KEYDOWN, win::VK_ESCAPE, 0);
  Pump();
  EXPECT_FALSE(Popup->Visible());
  EXPECT_EQ(1, Owner->Closed);
  EXPECT_EQ((std::vector<Integer>{3, 3}), Log->Actions);
  // Nothing selected: no action.
  List()->DoAction(-1);
  EXPECT_EQ(2u, Log->Actions.size());
}

TEST_F(GridPopupTest, LosingItsOwnerClosesThePopupOnlyWhenTheOwnerAsks) {
  for (Boolean CloseWhenLost : {true, false}) {
    SCOPED_TRACE(CloseWhenLost);
    Owner->CloseWhenLost = CloseWhenLost;
    Owner->Closed = 0;
    Open();
    // Clearing the owner closes the popup only when the old owner answered true. Either way,
    // Owner() becomes nullptr.
    Popup->SetOwner(nullptr);
    Pump();
    EXPECT_EQ(!CloseWhenLost, Popup->Visible());
    EXPECT_EQ(CloseWhenLost ? 1 : 0, Owner->Closed);
    EXPECT_EQ(nullptr, Popup->Owner());
    if (Popup->Visible()) Popup->CloseUp();
    Pump();
    // Closing later reaches no owner, so the count stays what it was after SetOwner(nullptr).
    EXPECT_EQ(CloseWhenLost ? 1 : 0, Owner->Closed);  // no owner any more to tell
  }
}

// A handler that frees the popup when it has closed.
class TPopupFreer : public TObject {
  CL_CLASS(TPopupFreer, TObject)
 public:
  // This points at the fixture's Popup field, so FreeAndNil leaves that field nullptr for
  // TearDown.
  TTestPopup** Popup{};
  void Closed(TObject*) { FreeAndNil(*Popup); }
};
CL_IMPLEMENT_CLASS(TPopupFreer)

TEST_F(GridPopupTest, APopupFreedAsItClosesOnLosingItsOwnerIsLeftAlone) {
  Open();
  TPopupFreer* Freer = New<TPopupFreer>();
  Freer->Popup = &Popup;
  Popup->SetOnClosed(TNotifyEvent(Freer, &TPopupFreer::Closed));
  Popup->SetOwner(nullptr);
  Pump();
  // The popup was freed inside its own OnClosed handler, and the owner was still told exactly
  // once.
  EXPECT_EQ(nullptr, Popup);
  EXPECT_EQ(1, Owner->Closed);
  Free(Freer);
}

TEST_F(GridPopupTest, CheckedStateAndShowChecks) {
  List()->SetCheckedIndexes({2, 4});
  EXPECT_TRUE(List()->Checked(2));
  EXPECT_FALSE(List()->Checked(3));
  List()->SetChecked(3, true);
  List()->SetChecked(2, false);
  // The checked indexes keep the order in which they were set, not numeric order. {2, 4}, plus 3,
  // minus 2, gives {4, 3}.
  EXPECT_EQ((std::vector<Integer>{4, 3}), List()->CheckedIndexes());
  // Switching the checks empties the list of checked entries.
  List()->SetShowChecks(true);
  // ShowChecks was not set by the fixture, so this call is a real switch.
  EXPECT_TRUE(List()->CheckedIndexes().empty());
}

// The inner list of the customization form keeps a frame of one pixel on
// each side in its non-client area.
TEST_F(GridPopupTest, TheItemsListKeepsAOnePixelFrame) {
  TTestItemsList* L = Add<TTestItemsList>(320, 10, 70, 120);
  L->SetGridView(View);
  L->Entries = {{u"Price", nullptr}};
  L->RefreshItems();
  Pump();
  TWinControl* Inner = L->InnerListBox();
  ASSERT_TRUE(Inner->HandleAllocated());
  // The client area is two pixels narrower and lower than the window, one pixel on each side.
  EXPECT_EQ(Inner->Width() - 2, Inner->ClientWidth());
  EXPECT_EQ(Inner->Height() - 2, Inner->ClientHeight());
  const TPoint Origin = Inner->ClientToScreen(TPoint{0, 0});
  win::RECT W{};
  win::GetWindowRect(Inner->Handle(), &W);
  // The client origin sits one pixel right of and below the window's corner.
  EXPECT_EQ((TPoint{W.left + 1, W.top + 1}), Origin);
  // The frame is drawn: its top line differs from the list's background.
  Inner->Invalidate();
  win::RedrawWindow(Inner->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
  Pump();
  Display.Compose();
  // Display pixels are stored row by row, so a point's index is Y times the width plus X.
  auto PixelAt = [&](Integer X, Integer Y) { return Display.Pixels()[size_t(Y) * Display.Width() + size_t(X)]; };
  // Bottom lies three pixels above the window's lower edge, inside the list's background. It is
  // compared with the top row and the left column, where the frame is drawn.
  const Integer MidX = (W.left + W.right) / 2, Bottom = W.bottom - 3;
  EXPECT_NE(PixelAt(MidX, Bottom), PixelAt(MidX, W.top));
  EXPECT_NE(PixelAt(MidX, Bottom), PixelAt(W.left, Bottom));
}

TEST_F(GridPopupTest, AHiddenItemDraggedOutOfTheListIsDroppedIntoTheView) {
  TTestItemsList* L = Add<TTestItemsList>(320, 10, 70, 120);
  L->SetGridView(View);
  TObject* Price = New<TObject>();
  TObject* Amount = New<TObject>();
  L->Entries = {{u"Price", Price}, {u"Amount", Amount}};
  L->RefreshItems();
  Pump();
  ASSERT_EQ(2, L->Count());
  // "Amount" sorts before "Price", even though it was added second.
  EXPECT_EQ(0, L->IndexOfItem(Amount));  // sorted
  EXPECT_EQ(1, L->IndexOfItem(Price));
  // The shared move record is cleared, so the counts below cover this test only.
  gridtest::ItemMove() = {};
  const TRect R = L->InnerListBox()->ItemRect(0);
  const TPoint Entry = L->InnerListBox()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  TWinControl* Site = View->Site();
  const TPoint InView = Site->ClientToScreen(TPoint{60, 60});
  // A small move after the press starts nothing; leaving the drag-detect area does.
  Display.MouseMove(Entry.X, Entry.Y);
  Display.MouseDown(Entry.X, Entry.Y);
  Pump();
  // A one-pixel move stays inside the drag-detect area, so nothing starts.
  Display.MouseMove(Entry.X + 1, Entry.Y);
  Pump();
  EXPECT_EQ(0, gridtest::ItemMove().Begun);
  EXPECT_FALSE(gridtest::SiteDragging(View));
  Display.MouseMove(InView.X, InView.Y);
  Pump();
  EXPECT_EQ(1, gridtest::ItemMove().Begun);
  EXPECT_EQ(Amount, gridtest::ItemMove().Item);
  EXPECT_TRUE(gridtest::SiteDragging(View));
  // Once the drag has passed to the site, the list no longer holds a drag index.
  EXPECT_EQ(-1, L->ItemsInnerListBox()->DragAndDropItemIndex());
  Display.MouseMove(InView.X + 5, InView.Y + 5);
  Pump();
  EXPECT_TRUE(gridtest::ItemMove().ImageShown);
  Display.MouseUp(InView.X + 5, InView.Y + 5);
  Pump();
  EXPECT_EQ(1, gridtest::ItemMove().Drops);
  EXPECT_FALSE(gridtest::SiteDragging(View));

  // Esc ends a drag without dropping.
  Display.MouseMove(Entry.X, Entry.Y);
  Display.MouseDown(Entry.X, Entry.Y);
  Pump();
  Display.MouseMove(InView.X, InView.Y);
  Pump();
  ASSERT_TRUE(gridtest::SiteDragging(View));
  // Escape while dragging counts one cancel and leaves the earlier drop count at 1.
  L->InnerListBox()->Perform(win::WM_KEYDOWN, win::VK_ESCAPE, 0);
  Pump();
  EXPECT_FALSE(gridtest::SiteDragging(View));
  EXPECT_EQ(1, gridtest::ItemMove().Cancels);
  EXPECT_EQ(1, gridtest::ItemMove().Drops);
  // The button is released afterwards only to end the press; no new drop is expected.
  Display.MouseUp(InView.X, InView.Y);
  Pump();

  // Refilling keeps the selection, cut to the last entry.
  L->SetItemIndex(1);
  // Dropping the last entry leaves only "Price", so the selected index 1 is cut to 0.
  L->Entries.pop_back();
  L->RefreshItems();
  EXPECT_EQ(1, L->Count());
  EXPECT_EQ(0, L->ItemIndex());
  Free(Price);
  Free(Amount);
}

}  // namespace
