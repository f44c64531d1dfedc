// The manager's option objects: image options (defaults, glyph size,
// events, freed lists, changes that reach the items), backgrounds, and the
// popup-menu links (context menus by mouse and by the menu key, children,
// OnAction, shortcuts, the hooked window procedure given back).
#include <gtest/gtest.h>

#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/items/ItemsFixture.h"

namespace {

using itemstest::AsLink;
using itemstest::ItemsFixture;
using itemstest::Log;
using itemstest::Narrow;

// TOptionsRecorder is the event sink for these tests. Each handler appends a line to the shared
// Log, and tests compare the whole sequence. Refuse, OwnHandles and MoveTo steer what the handlers
// answer.
class TOptionsRecorder : public TObject {
  CL_CLASS(TOptionsRecorder, TObject)
 public:
  Boolean Refuse{};
  Boolean OwnHandles{};
  // MoveTo.X of -100 means "leave the point alone". Only X is checked.
  TPoint MoveTo{-100, -100};
  void ImageOptions(TObject*) { Log().push_back("image options"); }
  void LargeIcons(TObject*) { Log().push_back("large icons"); }
  void Action(TnbBarPopupMenuLink*, Integer& X, Integer& Y, Boolean ClickedByMouse, Boolean& AllowPopup) {
    // The values are logged as they arrive, before Refuse or MoveTo change them. So "allowed"
    // shows what the link passed in, not what the handler answered.
    Log().push_back("action " + std::to_string(X) + "," + std::to_string(Y) + (ClickedByMouse ? " mouse" : " key") +
                    (AllowPopup ? " allowed" : " refused"));
    if (Refuse) AllowPopup = false;
    if (MoveTo.X != -100) {
      X = MoveTo.X;
      Y = MoveTo.Y;
    }
  }
  void Popup(TObject* Sender) {
    // PopupPoint is the menu's screen point. The tests compare it with ScreenOf, which is in
    // screen coordinates.
    const TPoint p = static_cast<TnbBarPopupMenu*>(Sender)->PopupPoint();
    Log().push_back("popup " + std::to_string(p.X) + "," + std::to_string(p.Y));
  }
  void OwnContextPopup(TObject*, TPoint, Boolean& Handled) {
    Log().push_back("own handler");
    // When this sets Handled, the link does nothing more: no OnAction and no popup.
    Handled = OwnHandles;
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(TOptionsRecorder)

namespace {

class BarOptionsTest : public ItemsFixture {
 protected:
  TImageList* NewImages(Integer ASize) {
    // Images are square: the list's width and height are both ASize.
    return NewBy<TImageList>(&TImageList::CreateSize, ASize, ASize);
  }
};

// --- Image options --------------------------------------------------------------

TEST_F(BarOptionsTest, ImageOptionsStartWithTheirDefaults) {
  TnbBarImageOptions* o = Manager->ImageOptions();
  EXPECT_EQ(o->ImageListBkColor(), clFuchsia);
  EXPECT_TRUE(o->CacheGlyphs());
  EXPECT_TRUE(o->StretchGlyphs());
  EXPECT_TRUE(o->UseLeftBottomPixelAsTransparent());
  EXPECT_FALSE(o->LargeIcons());
  EXPECT_FALSE(o->SmoothGlyphs());
  EXPECT_EQ(o->GlyphSize(), 16);
  EXPECT_EQ(o->Images(), nullptr);
}

// Glyph size is 16 without LargeIcons. It is 32 when LargeIcons is on but the large list is unused
// or missing. It is the list's size, 24, only when all three are set.
TEST_F(BarOptionsTest, TheGlyphSizeFollowsLargeIconsAndTheLargeImagesInAnyOrder) {
  TImageList* large24 = NewImages(24);
  Finally freeList([&] { Free(large24); });
  struct TCase {
    Boolean LargeIcons, UseLarge, WithList;
    Integer Size;
  };
  const TCase cases[] = {
      {false, true, true, 16}, {true, false, true, 32}, {true, true, false, 32}, {true, true, true, 24},
  };
  for (const TCase& c : cases) {
    // Each order of setting the three gives the same size.
    for (int order = 0; order < 3; ++order) {
      SCOPED_TRACE(std::to_string(c.LargeIcons) + std::to_string(c.UseLarge) + std::to_string(c.WithList) +
                   " order " + std::to_string(order));
      // The options are created with no manager, so they stand alone and are freed here.
      auto* o = New<TnbBarImageOptions>(static_cast<TnbBarManager*>(nullptr));
      Finally freeOptions([&] { Free(o); });
      const std::function<void()> steps[] = {[&] { o->SetLargeIcons(c.LargeIcons); },
                                             [&] { o->SetUseLargeImagesForLargeIcons(c.UseLarge); },
                                             [&] { o->SetLargeImages(c.WithList ? large24 : nullptr); }};
      for (int i = 0; i < 3; ++i) steps[(i + order) % 3]();
      EXPECT_EQ(o->GlyphSize(), c.Size);
    }
  }
}

TEST_F(BarOptionsTest, EachOptionTellsItsOwnEvent) {
  TOptionsRecorder rec;
  TImageList* list = NewImages(24);
  Finally freeList([&] { Free(list); });
  auto* o = New<TnbBarImageOptions>(static_cast<TnbBarManager*>(nullptr));
  Finally freeOptions([&] { Free(o); });
  o->OnImageOptionsChange = TNotifyEvent(&rec, &TOptionsRecorder::ImageOptions);
  o->OnLargeIconsChange = TNotifyEvent(&rec, &TOptionsRecorder::LargeIcons);
  struct TCase {
    const char* Name;
    std::function<void()> Set;
    std::vector<std::string> Told;
  };
  // The cases change one shared o in sequence, so state carries over. The second red changes
  // nothing. Large images set while LargeIcons is off are silent. Clearing them once they make the
  // icons reports a large-icons change, when the glyph size goes from 24 to 32.
  const TCase cases[] = {
      {"ImageListBkColor", [&] { o->SetImageListBkColor(clRed); }, {"image options"}},
      {"the same colour", [&] { o->SetImageListBkColor(clRed); }, {}},
      {"MakeDisabledImagesFaded", [&] { o->SetMakeDisabledImagesFaded(true); }, {"image options"}},
      {"UseLeftBottomPixelAsTransparent", [&] { o->SetUseLeftBottomPixelAsTransparent(false); }, {"image options"}},
      {"LargeImages without LargeIcons", [&] { o->SetLargeImages(list); }, {}},
      {"LargeIcons", [&] { o->SetLargeIcons(true); }, {"large icons"}},
      {"UseLargeImagesForLargeIcons", [&] { o->SetUseLargeImagesForLargeIcons(true); }, {"image options"}},
      {"LargeImages used for the icons", [&] { o->SetLargeImages(nullptr); }, {"large icons"}},
      {"SmoothGlyphs is a plain store", [&] { o->SetSmoothGlyphs(true); }, {}},
      {"StretchGlyphs is a plain store", [&] { o->SetStretchGlyphs(false); }, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log().clear();
    c.Set();
    EXPECT_EQ(Log(), c.Told);
  }
}

TEST_F(BarOptionsTest, AFreedImageListLeavesEveryPropertyThatNamedIt) {
  TImageList* shared = NewImages(16);
  TImageList* other = NewImages(16);
  Finally freeOther([&] { Free(other); });
  TnbBarImageOptions* o = Manager->ImageOptions();
  o->SetImages(shared);
  o->SetHotImages(shared);
  o->SetDisabledImages(other);
  o->SetLargeImages(shared);
  o->SetDisabledLargeImages(shared);
  // Freeing the list clears each of the four properties that named it. DisabledImages named
  // another list and keeps it.
  Free(shared);
  EXPECT_EQ(o->Images(), nullptr);
  EXPECT_EQ(o->HotImages(), nullptr);
  EXPECT_EQ(o->LargeImages(), nullptr);
  EXPECT_EQ(o->DisabledLargeImages(), nullptr);
  EXPECT_EQ(o->DisabledImages(), other);
  // A copy takes everything but CacheGlyphs.
  auto* copy = New<TnbBarImageOptions>(static_cast<TnbBarManager*>(nullptr));
  Finally freeCopy([&] { Free(copy); });
  o->SetCacheGlyphs(false);
  o->SetImageListBkColor(clLime);
  o->SetLargeIcons(true);
  copy->Assign(o);
  EXPECT_EQ(copy->DisabledImages(), other);
  EXPECT_EQ(copy->ImageListBkColor(), clLime);
  EXPECT_TRUE(copy->LargeIcons());
  // CacheGlyphs was set false on o, yet the copy keeps its own default, true.
  EXPECT_TRUE(copy->CacheGlyphs());
  // 32, not 16: LargeIcons came across, and LargeImages is nil since the list was freed.
  EXPECT_EQ(copy->GlyphSize(), 32);
}

// A manager whose large images make its large icons goes before or after
// its lists, in each order of setting the options; the lists outlive it.
TEST_F(BarOptionsTest, AManagerShowingLargeImagesAsIconsGoesBeforeOrAfterItsLists) {
  FreeAndNil(Manager);  // one manager on a form
  // Four runs: the lists freed before or after the manager, times large icons set before or after
  // the lists.
  for (const Boolean listsFirst : {false, true})
    for (const Boolean iconsFirst : {false, true}) {
      SCOPED_TRACE(std::string(listsFirst ? "lists freed first" : "manager freed first") +
                   (iconsFirst ? ", icons set first" : ", lists set first"));
      TImageList* large = NewImages(24);
      TImageList* small = NewImages(16);
      Finally freeLists([&] {
        Free(large);
        Free(small);
      });
      TnbBarManager* manager = NewManager();
      Finally freeManager([&] { Free(manager); });
      auto setIcons = [&] {
        manager->SetLargeIcons(true);
        manager->SetUseLargeImagesForLargeIcons(true);
      };
      if (iconsFirst) setIcons();
      manager->SetLargeImages(large);
      // Two properties name the same list. Freeing it must clear both without trouble.
      manager->SetDisabledLargeImages(large);
      manager->SetImages(small);
      if (!iconsFirst) setIcons();
      // 24 is the large list's size, whichever order set it up.
      EXPECT_EQ(manager->ImageOptions()->GlyphSize(), 24);
      if (listsFirst) {
        FreeAndNil(large);
        EXPECT_EQ(manager->LargeImages(), nullptr);
        // LargeIcons is still on with no large list, so the size falls back to 32.
        EXPECT_EQ(manager->ImageOptions()->GlyphSize(), 32);
        FreeAndNil(small);
      }
      // In runs where the lists were not freed above, the manager goes first and the Finally frees
      // the lists afterwards.
      FreeAndNil(manager);
    }
}

TEST_F(BarOptionsTest, ImageListChangesReachTheItemsThatShowThem) {
  auto* withImage = NewItem<TnbBarButton>();
  withImage->SetImageIndex(1);
  auto* withLarge = NewItem<TnbBarLargeButton>();
  // SyncImageIndex is off, so the large index stays 2 rather than following ImageIndex. The item
  // then shows only the large list's changes.
  withLarge->SetSyncImageIndex(false);
  withLarge->SetLargeImageIndex(2);
  auto* without = NewItem<TnbBarButton>();
  Link(withImage, "image");
  Link(withLarge, "large");
  // The fixture logs each link's name with the change kind. "none" shows no image and should never
  // appear in the log.
  Link(without, "none");
  TImageList* small = NewImages(16);
  TImageList* large = NewImages(32);
  TBitmap* glyph = New<TBitmap>();
  Finally freeLists([&] {
    Free(small);
    Free(large);
    Free(glyph);
  });
  // The bitmap is sized to match the 16-pixel list it is added to.
  glyph->SetWidth(16);
  glyph->SetHeight(16);
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Told;
  };
  // The cases run in sequence on the same manager: Images is set before an image is added to it
  // and before it is cleared.
  const TCase cases[] = {
      {"Images set", [&] { Manager->SetImages(small); }, {"image lnGlyph"}},
      {"an image added to Images", [&] { small->Add(glyph, nullptr); }, {"image lnGlyph"}},
      {"LargeImages set", [&] { Manager->SetLargeImages(large); }, {"large lnLargeGlyph"}},
      {"Images cleared", [&] { Manager->SetImages(nullptr); }, {"image lnGlyph"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log().clear();
    c.Change();
    EXPECT_EQ(Log(), c.Told);
  }
}

TEST_F(BarOptionsTest, BackgroundsTakeCopiesOfThePictures) {
  TnbBarBackgrounds* b = Manager->Backgrounds();
  TBitmap* picture = New<TBitmap>();
  Finally freePicture([&] { Free(picture); });
  picture->SetWidth(4);
  picture->SetHeight(4);
  b->SetBar(picture);
  EXPECT_FALSE(b->Bar()->Empty());
  // SetBar copies the picture into the backgrounds' own bitmap, so the picture stays the test's to
  // free.
  EXPECT_NE(b->Bar(), picture);  // assigned, not replaced
  b->SetSubMenu(picture);
  EXPECT_FALSE(b->SubMenu()->Empty());
}

// --- Popup-menu links -----------------------------------------------------------

class BarPopupMenuLinksTest : public BarOptionsTest {
 protected:
  void SetUp() override {
    BarOptionsTest::SetUp();
    // The form has to have a name so the links can be written and read back by component name, as
    // LinksStreamAndAssignByName does.
    if (Form->Name().empty()) Form->SetName(u"F");
    Panel = Add<TPanel>(10, 10, 200, 120);
    Panel->SetName(u"Panel1");
    // The edit is a child of the panel, which is the case that ProcessChildren governs.
    Edit = Add<TEdit>(100, 40, 80, 24, Panel);
    Edit->SetName(u"Edit1");
    Menu = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
    Menu->SetName(u"Menu1");
    Menu->OnPopup = TNotifyEvent(&Rec, &TOptionsRecorder::Popup);
    Link = Manager->PopupMenuLinks()->Add();
    Link->SetControl(Panel);
    Link->SetPopupMenu(Menu);
    Link->OnAction = TnbBarPopupMenuLinkActionEvent(&Rec, &TOptionsRecorder::Action);
    // The form is shown and pumped so the controls have screen positions before any click. The log
    // is cleared of whatever setup produced.
    Form->Show();
    Pump();
    Log().clear();
  }
  void RightClick(TControl* C, int X, int Y) {
    // At turns a point in C's client area into a screen point. Button code 0x02 is the right
    // button.
    const TPoint p = At(C, X, Y);
    Display.Click(p.X, p.Y, 0x02 /* VK_RBUTTON */);
    Pump();
  }
  std::string ScreenOf(TControl* C, int X, int Y) {
    const TPoint p = At(C, X, Y);
    return std::to_string(p.X) + "," + std::to_string(p.Y);
  }

  TOptionsRecorder Rec;
  TPanel* Panel{};
  TEdit* Edit{};
  TnbBarPopupMenu* Menu{};
  TnbBarPopupMenuLink* Link{};
};

TEST_F(BarPopupMenuLinksTest, TheMenuShowsForTheControlAndItsChildrenByMouseAndByKey) {
  struct TCase {
    const char* Name;
    Boolean ProcessChildren;
    std::function<void()> Open;
    std::function<std::vector<std::string>()> Seen;
  };
  // Seen is a function, so the expected screen points are worked out when it is called, after
  // Open. OnAction gets points in the linked panel's client coordinates, and the popup gets screen
  // ones.
  const TCase cases[] = {
      {"the panel by the mouse", true, [&] { RightClick(Panel, 20, 30); },
       [&] { return std::vector<std::string>{"action 20,30 mouse allowed", "popup " + ScreenOf(Panel, 20, 30)}; }},
      {"a child by the mouse", true, [&] { RightClick(Edit, 5, 6); },
       [&] {
         // A click on the child is reported to OnAction in the panel's coordinates: the screen
         // point of Edit (5,6) converted to the panel's client area.
         const TPoint p = Panel->ScreenToClient(At(Edit, 5, 6));
         return std::vector<std::string>{
             "action " + std::to_string(p.X) + "," + std::to_string(p.Y) + " mouse allowed",
             "popup " + ScreenOf(Edit, 5, 6)};
       }},
      {"a child without ProcessChildren", false, [&] { RightClick(Edit, 5, 6); },
       [&] { return std::vector<std::string>{}; }},
      {"the panel without ProcessChildren", false, [&] { RightClick(Panel, 20, 30); },
       [&] { return std::vector<std::string>{"action 20,30 mouse allowed", "popup " + ScreenOf(Panel, 20, 30)}; }},
      {"the menu key in the child", false,
       [&] {
         Edit->SetFocus();
         Pump();
         Display.KeyPress(win::VK_APPS);
         Pump();
       },
       [&] { return std::vector<std::string>{"action -1,-1 key allowed", "popup " + ScreenOf(Panel, -1, -1)}; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Link->SetProcessChildren(c.ProcessChildren);
    Log().clear();
    c.Open();
    EXPECT_EQ(Log(), c.Seen());
    // After each case the panel's own OnContextPopup is unassigned again: the link leaves no
    // handler of its own on the control.
    EXPECT_FALSE(Panel->OnContextPopup().Assigned());  // the control's own event is back
  }
}

TEST_F(BarPopupMenuLinksTest, OnActionAndTheControlsOwnHandlerDecide) {
  Panel->SetOnContextPopup(TContextPopupEvent(&Rec, &TOptionsRecorder::OwnContextPopup));
  struct TCase {
    const char* Name;
    Boolean OwnHandles, Refuse;
    TPoint MoveTo;
    std::function<std::vector<std::string>()> Seen;
  };
  // The own handler runs first each time. Refusing stops the popup. MoveTo's (1,2) is taken in
  // panel coordinates, so the popup shows at the panel's (1,2) on screen.
  const TCase cases[] = {
      {"the own handler handles it", true, false, {-100, -100}, [] { return std::vector<std::string>{"own handler"}; }},
      {"OnAction refuses", false, true, {-100, -100},
       [] { return std::vector<std::string>{"own handler", "action 20,30 mouse allowed"}; }},
      {"OnAction moves the point", false, false, {1, 2},
       [&] {
         return std::vector<std::string>{"own handler", "action 20,30 mouse allowed", "popup " + ScreenOf(Panel, 1, 2)};
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Rec.OwnHandles = c.OwnHandles;
    Rec.Refuse = c.Refuse;
    Rec.MoveTo = c.MoveTo;
    Log().clear();
    RightClick(Panel, 20, 30);
    EXPECT_EQ(Log(), c.Seen());
    // The control's own handler is still in place after the link has used it.
    EXPECT_EQ(Panel->OnContextPopup(), TContextPopupEvent(&Rec, &TOptionsRecorder::OwnContextPopup));
  }
}

TEST_F(BarPopupMenuLinksTest, AControlOutsideTheManagersOwnerIsNotKept) {
  TForm* other = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeOther([&] { Free(other); });
  auto* foreign = New<TPanel>(static_cast<TComponent*>(other));
  foreign->SetParent(other);
  const TWndMethod before = foreign->WindowProc();
  // The panel's owner is another form, not the manager's owner. The link refuses it silently and
  // does not hook its window procedure.
  Link->SetControl(foreign);
  EXPECT_EQ(Link->Control(), nullptr);
  EXPECT_EQ(foreign->WindowProc(), before);
}

TEST_F(BarPopupMenuLinksTest, TheWindowProcedureIsGivenBackWhoeverGoesFirst) {
  // The link goes: the panel has its own procedure again.
  TPanel* second = Add<TPanel>(10, 140, 50, 50);
  const TWndMethod own = second->WindowProc();
  TnbBarPopupMenuLink* link = Manager->PopupMenuLinks()->Add();
  link->SetControl(second);
  // Linking a control replaces its window procedure with the link's hook.
  EXPECT_NE(second->WindowProc(), own);
  Free(link);
  EXPECT_EQ(second->WindowProc(), own);
  // The control goes first: the link keeps no control.
  TPanel* third = Add<TPanel>(70, 140, 50, 50);
  link = Manager->PopupMenuLinks()->Add();
  link->SetControl(third);
  Free(third);
  // Freeing the control clears the link's control, so the link never touches a freed window.
  EXPECT_EQ(link->Control(), nullptr);
  // The menu goes first: the link keeps its control and shows nothing.
  Free(Menu);
  EXPECT_EQ(Link->PopupMenu(), nullptr);
  Log().clear();
  RightClick(Panel, 20, 30);
  // With no menu, OnAction still runs, but it is passed AllowPopup false and no popup follows.
  EXPECT_EQ(Log(), (std::vector<std::string>{"action 20,30 mouse refused"}));
  // The manager goes first: every control has its procedure back.
  const TWndMethod hooked = Panel->WindowProc();
  FreeAndNil(Manager);
  EXPECT_NE(Panel->WindowProc(), hooked);
  // This click checks nothing in the log. It runs through the panel's procedure after the manager
  // and its links are gone.
  RightClick(Panel, 20, 30);
}

// Two links on one control hook its window procedure one on top of the
// other: either may go first, and the one left still shows its menu.
TEST_F(BarPopupMenuLinksTest, TwoLinksOnOneControlGoInAnyOrder) {
  struct TCase {
    const char* Name;
    Boolean LowerGoes;
    Boolean ByMovingIt;
  };
  const TCase cases[] = {
      {"the lower link is freed", true, false},
      {"the upper link is freed", false, false},
      {"the lower link moves to another control", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPanel* panel = Add<TPanel>(10, 140, 60, 60);
    TPanel* elsewhere = Add<TPanel>(80, 140, 60, 60);
    const TWndMethod own = panel->WindowProc();
    // lower hooks the panel first, and upper hooks on top of it.
    TnbBarPopupMenuLink* lower = Manager->PopupMenuLinks()->Add();
    lower->SetControl(panel);
    lower->SetPopupMenu(Menu);
    TnbBarPopupMenuLink* upper = Manager->PopupMenuLinks()->Add();
    upper->SetControl(panel);
    upper->SetPopupMenu(Menu);
    TnbBarPopupMenuLink* gone = c.LowerGoes ? lower : upper;
    TnbBarPopupMenuLink* left = c.LowerGoes ? upper : lower;
    if (c.ByMovingIt)
      gone->SetControl(elsewhere);
    else
      Free(gone);
    Log().clear();
    RightClick(panel, 5, 6);
    // These links have no OnAction, so the log shows only the popup, from whichever link is left.
    EXPECT_EQ(Log(), (std::vector<std::string>{"popup " + ScreenOf(panel, 5, 6)}));
    Free(left);
    if (c.ByMovingIt) Free(gone);
    // Once both links are gone, the panel's own procedure is back, whatever order they left in.
    EXPECT_EQ(panel->WindowProc(), own);
    // Both panels are freed at the end of each case, so the next case starts with fresh ones.
    Free(elsewhere);
    Free(panel);
  }
}

TEST_F(BarPopupMenuLinksTest, ShortCutsOfALinkedMenuWorkOnlyForItsControls) {
  // The menu's links (none without the links' unit) answer through the hook.
  nbBarItemLinkHooks().LinksHandleShortCut = [](TnbBarItemLinks*, TShortCut AShortCut) {
    Log().push_back("menu runs " + std::to_string(AShortCut));
    return true;
  };
  // CreateOwnedLinks returns the address of a static int only so that the menu gets a non-null
  // links object. LinksHandleShortCut answers for it.
  nbBarItemLinkHooks().CreateOwnedLinks = [](TnbBarManager*, TComponent*) {
    static int links;
    return reinterpret_cast<TnbBarItemLinks*>(&links);
  };
  auto* menu = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
  // The hook is cleared right after this one menu, so no later menu gets the same links.
  nbBarItemLinkHooks().CreateOwnedLinks = nullptr;
  Link->SetPopupMenu(menu);
  TEdit* outside = Add<TEdit>(10, 150, 80, 24);
  const TShortCut key = ShortCut('K', TShiftState{ssCtrl});
  struct TCase {
    const char* Name;
    TControl* Focused;
    Boolean ProcessChildren, Refuse, Handled;
  };
  // Handled only when the focus is on the linked control, or on its child with ProcessChildren,
  // and OnAction does not refuse. A control outside is not handled even with ProcessChildren.
  const TCase cases[] = {
      {"the linked control", Panel, false, false, true},
      {"its child with ProcessChildren", Edit, true, false, true},
      {"its child without", Edit, false, false, false},
      {"a control outside", outside, true, false, false},
      {"OnAction refuses", Panel, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Link->SetProcessChildren(c.ProcessChildren);
    Rec.Refuse = c.Refuse;
    EXPECT_EQ(Manager->PopupMenuLinks()->IsShortCut(c.Focused, key), c.Handled);
  }
}

TEST_F(BarPopupMenuLinksTest, LinksStreamAndAssignByName) {
  Link->SetProcessChildren(false);
  // The form is written to text and read back as a new form with its own manager and a link of its
  // own.
  TForm* copy = ReadForm(WriteText(Form));
  Finally freeCopy([&] { Free(copy); });
  TnbBarManager* m = ManagerOf(copy);
  ASSERT_EQ(m->PopupMenuLinks()->Count(), 1);
  TnbBarPopupMenuLink* read = m->PopupMenuLinks()->Items(0);
  // The link's control and menu are found again by name among the copy's components.
  EXPECT_EQ(read->Control(), copy->FindComponent(u"Panel1"));
  EXPECT_EQ(read->PopupMenu(), copy->FindComponent(u"Menu1"));
  EXPECT_FALSE(read->ProcessChildren());
  // Assigned from the other form's link: the same names here.
  TnbBarPopupMenuLink* assigned = Manager->PopupMenuLinks()->Add();
  // Assign goes by name: the read link's Panel1 and Menu1 resolve to this form's components of the
  // same names.
  assigned->Assign(read);
  EXPECT_EQ(assigned->Control(), Panel);
  EXPECT_EQ(assigned->PopupMenu(), Menu);
  EXPECT_FALSE(assigned->ProcessChildren());
}

}  // namespace
