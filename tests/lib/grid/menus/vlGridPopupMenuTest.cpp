// The grid popup menu: hit types of codes, which registration answers a hit
// (instance before class, the most derived class, the later of one class),
// the duplicate check, unregistering, the built-in menus switched off and on,
// OnPopup and AlwaysFireOnPopup, the mouse and keyboard requests, shortcuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "tests/lib/grid/menus/GridMenusFixture.h"

namespace gridmenustest {
CL_IMPLEMENT_CLASS(TMenuScript)
}  // namespace gridmenustest

namespace {

using namespace gridmenustest;

TEST(GridPopupMenuHitTypesTest, EachCodeHasItsHitTypeAndOthersNone) {
  constexpr Byte None = vlGridNoHitType;
  const struct {
    Integer Code;
    Byte HitType;
  } Cases[] = {
      {1000, gvhtGridNone},  {1050, gvhtGridTab},        {0, gvhtNone},
      {50, gvhtTab},         {107, gvhtCell},            {108, gvhtExpandButton},
      {106, gvhtRecord},     {1, gvhtNavigator},         {231, gvhtPreview},
      {202, gvhtColumnHeader}, {204, gvhtColumnHeaderFilterButton}, {101, gvhtFilter},
      {205, gvhtFooter},     {206, gvhtFooterCell},      {207, gvhtGroupFooter},
      {208, gvhtGroupFooterCell}, {201, gvhtGroupByBox}, {211, gvhtIndicator},
      {209, gvhtRowIndicator}, {213, gvhtRowLevelIndent}, {252, gvhtBand},
      {253, gvhtBandHeader}, {153, gvhtRowCaption},      {157, gvhtSeparator},
      {215, gvhtGroupSummary},
      // Codes no menu is registered for, and codes outside the site but the two.
      {203, None}, {214, None}, {2, None}, {1202, None}, {1107, None}, {-1, None},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Byte(vlGridHitCodeToHitType(C.Code)), C.HitType) << C.Code;
    if (C.HitType != None) EXPECT_EQ(vlGridHitTypeToCode(TvlGridViewHitType(C.HitType)), C.Code);
  }
  // Four bytes, bit n for hit type n: "no hit type" is in no set.
  EXPECT_EQ(sizeof(TvlGridViewHitTypes), 4u);
  EXPECT_EQ(TvlGridViewHitTypes{gvhtGroupSummary}.ToInt(), 1u << 24);
}

class GridPopupMenuTest : public GridMenusFixture {
 protected:
  TPopupMenu* UserMenu() { return New<TPopupMenu>(static_cast<TComponent*>(Form)); }
  TComponent* Found(TvlGridViewHitType AHitType = gvhtColumnHeader) {
    TvlPopupMenuInfo* Info = Menu->FindPopupMenuInfo(View, AHitType, nullptr);
    return Info ? Info->PopupMenu() : nullptr;
  }
};

// What answers a column header as registrations come: a class registration
// of an ancestor loses to the built-in one of the view's class, a later one of
// the same class wins, a registration for the view itself wins over all.
TEST_F(GridPopupMenuTest, TheMostFittingRegistrationAnswers) {
  TComponent* HeaderMenu = BuiltIn(ClassOf<TvlGridStdHeaderMenu>());
  ASSERT_NE(nullptr, HeaderMenu);
  TPopupMenu *Ancestor = UserMenu(), *SameClass = UserMenu(), *ForView = UserMenu();
  const TvlGridViewHitTypes Header{gvhtColumnHeader};
  const struct {
    std::function<void()> Register;
    TComponent* Expected;
  } Steps[] = {
      {[] {}, HeaderMenu},
      {[&] { Menu->RegisterPopupMenu(Ancestor, Header, {}, TvlCustomGridViewClass(ClassOf<TvlCustomGridTableView>())); },
       HeaderMenu},
      {[&] { Menu->RegisterPopupMenu(SameClass, Header, {}, TvlCustomGridViewClass(ClassOf<TvlGridTableView>())); },
       SameClass},
      {[&] { Menu->RegisterPopupMenu(ForView, Header, {}, static_cast<TvlCustomGridView*>(View)); }, ForView},
  };
  for (const auto& S : Steps) {
    S.Register();
    EXPECT_EQ(Found(), S.Expected);
  }
  // Other hit types are not answered by the header registrations.
  EXPECT_EQ(Found(gvhtCell), nullptr);
  EXPECT_EQ(Found(TvlGridViewHitType(vlGridNoHitType)), nullptr);
  // A nil view or class registers nothing.
  const Integer Users = Menu->Count(), Classes = Menu->BuiltInPopupMenus()->Count();
  Menu->RegisterPopupMenu(UserMenu(), Header, {}, static_cast<TvlCustomGridView*>(nullptr));
  Menu->RegisterPopupMenu(UserMenu(), Header, {}, TvlCustomGridViewClass());
  EXPECT_EQ(Menu->Count(), Users);
  EXPECT_EQ(Menu->BuiltInPopupMenus()->Count(), Classes);
}

TEST_F(GridPopupMenuTest, UnregisteringTheWholeSetFreesTheRegistrationASubsetOnlyShrinksIt) {
  TPopupMenu* M = UserMenu();
  Menu->RegisterPopupMenu(M, TvlGridViewHitTypes{gvhtCell, gvhtRecord}, {}, static_cast<TvlCustomGridView*>(View));
  // A second registration of the same menu and view only adds hit types.
  Menu->RegisterPopupMenu(M, TvlGridViewHitTypes{gvhtIndicator}, {}, static_cast<TvlCustomGridView*>(View));
  ASSERT_EQ(Menu->Count(), 1);
  EXPECT_EQ(Menu->PopupMenus()->Items(0)->HitTypes(), (TvlGridViewHitTypes{gvhtCell, gvhtRecord, gvhtIndicator}));
  Menu->UnregisterPopupMenu(M, static_cast<TvlCustomGridView*>(View), TvlGridViewHitTypes{gvhtRecord});
  ASSERT_EQ(Menu->Count(), 1);
  EXPECT_EQ(Menu->PopupMenus()->Items(0)->HitTypes(), (TvlGridViewHitTypes{gvhtCell, gvhtIndicator}));
  Menu->UnregisterPopupMenu(M, static_cast<TvlCustomGridView*>(View), TvlGridViewHitTypes{gvhtCell, gvhtIndicator});
  EXPECT_EQ(Menu->Count(), 0);
  // A user menu is not owned: it outlives its registration.
  EXPECT_EQ(M->Items()->Count(), 0);
  // The same by class, in the built-in container.
  const Integer Before = Menu->BuiltInPopupMenus()->Count();
  const TvlCustomGridViewClass Class(ClassOf<TvlGridTableView>());
  Menu->RegisterPopupMenu(M, TvlGridViewHitTypes{gvhtCell, gvhtRecord}, {}, Class);
  Menu->UnregisterPopupMenu(M, Class, TvlGridViewHitTypes{gvhtCell});
  EXPECT_EQ(Menu->BuiltInPopupMenus()->Count(), Before + 1);
  Menu->UnregisterPopupMenu(M, Class, TvlGridViewHitTypes{gvhtRecord});
  EXPECT_EQ(Menu->BuiltInPopupMenus()->Count(), Before);
}

TEST_F(GridPopupMenuTest, ADuplicateRegistrationIsRefusedNamingTheFirst) {
  TPopupMenu *A = UserMenu(), *B = UserMenu();
  auto* First = static_cast<TvlPopupMenuInfo*>(Menu->PopupMenus()->Add());
  First->SetGridView(View);
  First->SetPopupMenu(A);
  auto* Second = static_cast<TvlPopupMenuInfo*>(Menu->PopupMenus()->Add());
  Second->SetPopupMenu(A);  // no view yet: nothing to compare
  Second->SetPopupMenu(B);
  Second->SetGridView(View);
  try {
    Second->SetPopupMenu(A);
    ADD_FAILURE() << "no error";
  } catch (const EvlGridPopupMenu& E) {
    EXPECT_EQ(E.Message(), u"This PopupMenuInfo is already registered. Index: 0");
  }
  // The refused value is not taken.
  EXPECT_EQ(Second->PopupMenu(), B);
  // Freeing a menu clears it from its registrations.
  Free(A);
  EXPECT_EQ(First->PopupMenu(), nullptr);
}

TEST_F(GridPopupMenuTest, TheBuiltInMenusGoWhenSwitchedOffAndComeBackFresh) {
  TWeakRef<TComponent> Old = BuiltIn(ClassOf<TvlGridStdFooterMenu>());
  ASSERT_NE(nullptr, Old.Get());
  EXPECT_EQ(Menu->BuiltInPopupMenus()->Count(), 3);
  Menu->SetUseBuiltInPopupMenus(false);
  EXPECT_EQ(Menu->BuiltInPopupMenus()->Count(), 0);
  EXPECT_EQ(Old.Get(), nullptr);
  EXPECT_EQ(Found(), nullptr);
  Menu->SetUseBuiltInPopupMenus(true);
  EXPECT_EQ(Menu->BuiltInPopupMenus()->Count(), 3);
  EXPECT_NE(BuiltIn(ClassOf<TvlGridStdFooterMenu>()), nullptr);
  EXPECT_EQ(Found(), BuiltIn(ClassOf<TvlGridStdHeaderMenu>()));
}

// Records the popups a registration's procedure is asked for.
class TPopups : public TObject {
  CL_CLASS(TPopups, TObject)
 public:
  struct TShown {
    TComponent* Menu;
    Integer Code;
    TPoint At;
  };
  std::vector<TShown> Shown;
  Boolean Allow = true;
  int Asked = 0;
  void Show(TComponent* AMenu, TvlCustomGridHitTest* AHitTest, Integer X, Integer Y) {
    Shown.push_back({AMenu, AHitTest ? AHitTest->HitTestCode() : -1, TPoint{X, Y}});
  }
  void Before(TComponent*, TvlCustomGridHitTest*, Integer, Integer, Boolean& AllowPopup) {
    ++Asked;
    AllowPopup = Allow;
  }
};
CL_IMPLEMENT_CLASS(TPopups)

TEST_F(GridPopupMenuTest, OnPopupAndAlwaysFireOnPopupDecideWhatShows) {
  TPopups* P = New<TPopups>();
  Finally FreeP([&] { Free(P); });
  Menu->SetOnPopup(TvlGridBeforePopupProc(P, &TPopups::Before));
  DC()->SetFocusedRecordIndex(-1);
  // Without a focused record the menu key asks about the view's "none" place.
  TPopupMenu* M = UserMenu();
  Menu->RegisterPopupMenu(M, TvlGridViewHitTypes{gvhtNone}, TvlGridOnPopupProc(P, &TPopups::Show),
                          static_cast<TvlCustomGridView*>(View));
  const struct {
    Boolean Allow;
    Boolean HasMenu, AlwaysFire;
    Boolean Handled;
    size_t Shown;
  } Cases[] = {
      {true, true, false, true, 1},
      // Refused by OnPopup: nothing shows, yet the request counts as handled.
      {false, true, false, true, 0},
      // A procedure without a menu fires only when always fired.
      {true, false, false, false, 0},
      {true, false, true, true, 1},
  };
  for (const auto& C : Cases) {
    P->Shown.clear();
    P->Allow = C.Allow;
    Menu->PopupMenus()->Items(0)->Lock();
    Menu->PopupMenus()->Items(0)->SetPopupMenu(C.HasMenu ? M : nullptr);
    Menu->PopupMenus()->Items(0)->Unlock();
    Menu->SetAlwaysFireOnPopup(C.AlwaysFire);
    EXPECT_EQ(Menu->ContextPopup(true), C.Handled);
    ASSERT_EQ(P->Shown.size(), C.Shown);
    EXPECT_EQ(Menu->HitType(), gvhtNone);
    EXPECT_EQ(Menu->HitPoint(), (TPoint{0, 0}));
    if (C.Shown) EXPECT_EQ(P->Shown[0].At, View->Site()->ClientToScreen(TPoint{0, 0}));
  }
  EXPECT_EQ(vlActiveGridPopupMenu(), Menu);
}

// The menu key and Shift+F10 ask about the focused cell at its bottom-left
// corner; the right mouse button about the point under the mouse.
TEST_F(GridPopupMenuTest, KeyboardAndMouseRequestsFindTheirPlace) {
  TPopups* P = New<TPopups>();
  Finally FreeP([&] { Free(P); });
  Menu->RegisterPopupMenu(UserMenu(), TvlGridViewHitTypes{gvhtCell}, TvlGridOnPopupProc(P, &TPopups::Show),
                          static_cast<TvlCustomGridView*>(View));
  View->Controller()->SetFocusedRecordIndex(2);
  View->Controller()->SetFocusedItem(Sehir);
  Pump();
  MenuKey();
  ASSERT_EQ(P->Shown.size(), 1u);
  EXPECT_EQ(P->Shown[0].Code, 107);
  TvlCustomGridCellViewInfo* Cell =
      View->Controller()->FocusedRecord()->ViewInfo()->GetCellViewInfoByItem(Sehir);
  ASSERT_NE(nullptr, Cell);
  const TPoint Corner{Cell->ContentBounds().Left, Cell->ContentBounds().Bottom};
  EXPECT_EQ(Menu->HitPoint(), Corner);
  EXPECT_EQ(P->Shown[0].At, View->Site()->ClientToScreen(Corner));
  EXPECT_EQ(Menu->HitGridView(), View);
  // Shift+F10 asks the same.
  P->Shown.clear();
  Display.KeyDown(win::VK_SHIFT);
  Display.KeyPress(win::VK_F10);
  Display.KeyUp(win::VK_SHIFT);
  Pump();
  ASSERT_EQ(P->Shown.size(), 1u);
  EXPECT_EQ(P->Shown[0].Code, 107);
  EXPECT_EQ(Menu->HitPoint(), Corner);

  // A right click on a header opens the built-in header menu; on a cell the
  // registration above answers.
  P->Shown.clear();
  EXPECT_EQ(ItemsShownBy([&] { RightClick(HeaderPoint(SeriNo)); }).empty(), false);
  EXPECT_EQ(Menu->HitType(), gvhtColumnHeader);
  EXPECT_EQ(P->Shown.size(), 0u);
  const TPoint CellPoint = FindPoint([&](TvlCustomGridHitTest* H) { return H->HitTestCode() == 107; });
  RightClick(CellPoint);
  ASSERT_EQ(P->Shown.size(), 1u);
  EXPECT_EQ(Menu->HitType(), gvhtCell);
}

// Keys reach the registered menus for their shortcuts, user menus first.
TEST_F(GridPopupMenuTest, ShortCutsOfRegisteredMenusWorkInTheGrid) {
  TPopupMenu* M = UserMenu();
  TMenuItem* Item = New<TMenuItem>(static_cast<TComponent*>(Form));
  Item->SetShortCut(ShortCut('K', TShiftState{ssCtrl}));
  M->Items()->Add(Item);
  struct TCount : TObject {
    int N = 0;
    void Click(TObject*) { ++N; }
  } Count;
  Item->SetOnClick(TNotifyEvent(&Count, &TCount::Click));
  Menu->RegisterPopupMenu(M, TvlGridViewHitTypes{gvhtCell}, {}, static_cast<TvlCustomGridView*>(View));
  Display.KeyDown(win::VK_CONTROL);
  Display.KeyPress('K');
  Display.KeyUp(win::VK_CONTROL);
  Pump();
  EXPECT_EQ(Count.N, 1);
  Display.KeyPress('K');
  Pump();
  EXPECT_EQ(Count.N, 1);
}

// The main window's form carries a grid popup menu: its grid, its
// registrations with their menu, view and hit types are read by name and
// written back; a form being read is not checked for duplicates.
TEST(GridPopupMenuStreamingTest, RegistrationsAreReadAndWrittenWithTheForm) {
  const char* const FormText =
      "object Form1: TForm\n"
      "  object Grid1: TvlGrid\n"
      "    object Grid1TableView1: TvlGridTableView\n"
      "    end\n"
      "    object Grid1Level1: TvlGridLevel\n"
      "      GridView = Grid1TableView1\n"
      "    end\n"
      "  end\n"
      "  object PopupMenu1: TPopupMenu\n"
      "  end\n"
      "  object GridPopupMenu1: TvlGridPopupMenu\n"
      "    Grid = Grid1\n"
      "    PopupMenus = <\n"
      "      item\n"
      "        GridView = Grid1TableView1\n"
      "        HitTypes = [gvhtCell, gvhtRecord]\n"
      "        PopupMenu = PopupMenu1\n"
      "      end\n"
      "      item\n"
      "        GridView = Grid1TableView1\n"
      "        HitTypes = [gvhtIndicator]\n"
      "        PopupMenu = PopupMenu1\n"
      "      end>\n"
      "  end\n"
      "end\n";
  TMemoryStream* In = New<TMemoryStream>();
  Finally FreeIn([&] { Free(In); });
  const RawByteString Binary = ObjectTextToBinary(RawByteString(FormText));
  In->WriteBuffer(Binary.data(), Integer(Binary.size()));
  In->SetPosition(0);
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally FreeForm([&] { Free(Form); });
  ReadComponentFromStream(In, Form);
  auto* Menu = static_cast<TvlGridPopupMenu*>(Form->FindComponent(u"GridPopupMenu1"));
  ASSERT_NE(nullptr, Menu);
  EXPECT_EQ(Menu->Grid(), Form->FindComponent(u"Grid1"));
  EXPECT_TRUE(Menu->UseBuiltInPopupMenus());
  EXPECT_EQ(Menu->BuiltInPopupMenus()->Count(), 3);
  ASSERT_EQ(Menu->Count(), 2);
  TvlPopupMenuInfo* Info = Menu->PopupMenus()->Items(0);
  EXPECT_EQ(Info->GridView(), Form->FindComponent(u"Grid1TableView1"));
  EXPECT_EQ(Info->PopupMenu(), Form->FindComponent(u"PopupMenu1"));
  EXPECT_EQ(Info->HitTypes(), (TvlGridViewHitTypes{gvhtCell, gvhtRecord}));
  // Once read, the same registration twice is refused.
  TvlPopupMenuInfo* Second = Menu->PopupMenus()->Items(1);
  Second->SetPopupMenu(nullptr);
  EXPECT_THROW(Second->SetPopupMenu(Info->PopupMenu()), EvlGridPopupMenu);
  Second->SetGridView(nullptr);
  Second->SetPopupMenu(Info->PopupMenu());

  TMemoryStream* Out = New<TMemoryStream>();
  Finally FreeOut([&] { Free(Out); });
  WriteComponentToStream(Out, Form);
  const RawByteString Written = ObjectBinaryToText(
      RawByteString(static_cast<const char*>(Out->Memory()), size_t(Out->Size())));
  const std::string Text(Written.begin(), Written.end());
  for (const char* Line : {"Grid = Grid1", "HitTypes = [gvhtCell, gvhtRecord]", "GridView = Grid1TableView1",
                           "PopupMenu = PopupMenu1"})
    EXPECT_NE(Text.find(Line), std::string::npos) << Line << "\n" << Text;
  EXPECT_EQ(Text.find("UseBuiltInPopupMenus"), std::string::npos) << Text;
}

}  // namespace
