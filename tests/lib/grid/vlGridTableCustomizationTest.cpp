// The record views' customization form with its page of hidden items, and
// the item moving object's destinations and zones.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/customization/vlGridRecordViewCustomization.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/pagecontrol/vlPC.h"
#include "platform/rtl/Strings.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/GridTestCustomizationPopups.h"
#include "tests/lib/grid/GridTestTableView.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using gridtest::ItemsListBoxEntries;

class THiddenItemsForm : public TvlCustomGridTableCustomizationForm {
  CL_CLASS(THiddenItemsForm, TvlCustomGridTableCustomizationForm)
 public:
  String GetHiddenItemsPageCaption() override { return u"Columns"; }
};
CL_IMPLEMENT_CLASS(THiddenItemsForm)

class TFormController : public gridtest::TLogController {
  CL_CLASS(TFormController, gridtest::TLogController)
 public:
  TClass GetCustomizationFormClass() override { return THiddenItemsForm::StaticClass(); }
};
CL_IMPLEMENT_CLASS(TFormController)

class TFormTableView : public gridtest::TTestTableView {
  CL_CLASS(TFormTableView, gridtest::TTestTableView)
 protected:
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TFormController>(); }
};
CL_IMPLEMENT_CLASS(TFormTableView)

// An item moving object whose item may leave the view when the test says so.
class TTestItemMoving : public TvlCustomGridTableItemMovingObject {
  CL_CLASS(TTestItemMoving, TvlCustomGridTableItemMovingObject)
 public:
  Boolean Removable = false;

 protected:
  Boolean CanRemove() override { return Removable; }
};
CL_IMPLEMENT_CLASS(TTestItemMoving)

class TableCustomizationTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Grid = Add<TvlGrid>(10, 10, 300, 200);
    View = static_cast<TFormTableView*>(Grid->CreateView(ClassOf<TFormTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    for (const char16_t* Caption : {u"Kredi", u"SeriNo"}) {
      auto* Item = New<TvlCustomGridTableItem>(static_cast<TComponent*>(View));
      Item->SetCaption(Caption);
      View->AddItem(Item);
    }
    for (Integer I = 0; I < View->ItemCount(); ++I) View->Items(I)->Options()->SetMoving(true);
    Pump();
  }
  void TearDown() override {
    if (Grid) View->Controller()->SetCustomization(false);
    ControlFixture::TearDown();
  }
  THiddenItemsForm* OpenForm() {
    View->Controller()->SetCustomization(true);
    Pump();
    return static_cast<THiddenItemsForm*>(View->Controller()->CustomizationForm());
  }
  TvlCustomGridTableItem* Item(const char* ACaption) {
    for (Integer I = 0; I < View->ItemCount(); ++I)
      if (UTF16ToUTF8(View->Items(I)->Caption()) == ACaption) return View->Items(I);
    return nullptr;
  }

  TvlGrid* Grid{};
  TFormTableView* View{};
};

// The page lists, in item order, each hidden item that can be moved and is
// visible for customization; its tab shows only with ItemMoving. The list
// follows the items' visibility while the form is open.
TEST_F(TableCustomizationTest, TheItemsPageListsTheHiddenItemsThatCanBeMoved) {
  View->OptionsCustomize()->SetItemMoving(true);
  for (const char* C : {"SeriNo", "Total", "Kredi"}) Item(C)->SetVisible(false);
  Item("Total")->Options()->SetMoving(false);
  THiddenItemsForm* Form = OpenForm();
  ASSERT_TRUE(Form);
  EXPECT_TRUE(Form->ItemsPage()->TabVisible());
  EXPECT_EQ(u"Columns", Form->ItemsPage()->Caption());
  EXPECT_EQ(std::vector<std::string>({"Kredi", "SeriNo"}), ItemsListBoxEntries(Form->ItemsListBox()));

  // Shown, not visible for customization, hidden again: the list follows.
  Item("Kredi")->SetVisible(true);
  Item("SeriNo")->SetVisibleForCustomization(false);
  Item("Name")->SetVisible(false);
  Pump();
  EXPECT_EQ(std::vector<std::string>({"Name"}), ItemsListBoxEntries(Form->ItemsListBox()));

  // Without ItemMoving the page has no tab and lists nothing.
  View->Controller()->SetCustomization(false);
  View->OptionsCustomize()->SetItemMoving(false);
  Form = OpenForm();
  EXPECT_FALSE(Form->ItemsPage()->TabVisible());
  EXPECT_TRUE(ItemsListBoxEntries(Form->ItemsListBox()).empty());
}

// The customization form as a destination: an item from the view lands
// there only when it may leave the view; one from the form always may. A
// changed kind marks the feedback dirty.
TEST_F(TableCustomizationTest, TheFormTakesOnlyItemsThatMayLeaveTheView) {
  const struct {
    Integer Source;
    Boolean Removable;
    Integer Dest;
  } Cases[] = {{vlGridItemContainerKindNone, false, vlGridItemContainerKindNone},
               {vlGridItemContainerKindNone, true, vlGridItemContainerKindCustomizationForm},
               {2, false, vlGridItemContainerKindNone},
               {2, true, vlGridItemContainerKindCustomizationForm},
               {vlGridItemContainerKindCustomizationForm, false, vlGridItemContainerKindCustomizationForm}};
  for (const auto& C : Cases) {
    auto* M = NewBy<TTestItemMoving>(&TTestItemMoving::Create, static_cast<TvlControl*>(View->Site()));
    M->Removable = C.Removable;
    M->SetSourceItemContainerKind(C.Source);
    M->SetDirty(false);
    M->SetDestItemContainerKind(vlGridItemContainerKindCustomizationForm);
    EXPECT_EQ(C.Dest, M->DestItemContainerKind()) << C.Source << " " << C.Removable;
    EXPECT_EQ(C.Dest != vlGridItemContainerKindNone, M->Dirty()) << C.Source << " " << C.Removable;
    Free(M);
  }
}

// Zones: an equal zone is freed and the current one kept (no feedback
// change); another replaces it; the object frees the last one.
TEST_F(TableCustomizationTest, AnEqualZoneKeepsTheCurrentOne) {
  auto* M = NewBy<TTestItemMoving>(&TTestItemMoving::Create, static_cast<TvlControl*>(View->Site()));
  auto Zone = [](Integer I) { return NewBy<TvlGridItemContainerZone>(&TvlGridItemContainerZone::Create, I); };
  TvlGridItemContainerZone* First = Zone(2);
  M->SetDirty(false);
  M->SetDestZone(First);
  EXPECT_EQ(First, M->DestZone());
  EXPECT_TRUE(M->Dirty());
  M->SetDirty(false);
  M->SetDestZone(Zone(2));
  EXPECT_EQ(First, M->DestZone());
  EXPECT_FALSE(M->Dirty());
  M->SetDestZone(First);
  EXPECT_EQ(First, M->DestZone());
  TvlGridItemContainerZone* Other = Zone(3);
  M->SetDestZone(Other);
  EXPECT_EQ(Other, M->DestZone());
  EXPECT_TRUE(M->Dirty());
  M->SetDestZone(nullptr);
  EXPECT_EQ(nullptr, M->DestZone());
  M->SetDestZone(Zone(0));
  Free(M);  // frees its zone (the leak check would tell)
}

// A drag of an item: while it moves the controller's MovingItem is the item
// and an open form shows its items page; over the form it is accepted as the
// item may leave, over the view not at all; the end clears MovingItem.
TEST_F(TableCustomizationTest, ADraggedItemIsTheControllersMovingItemAndTargetsTheForm) {
  View->OptionsCustomize()->SetItemMoving(true);
  THiddenItemsForm* Form = OpenForm();
  ASSERT_TRUE(Form);
  Form->PageControl()->SetActivePage(nullptr);
  for (Boolean Removable : {false, true}) {
    auto* M = NewBy<TTestItemMoving>(&TTestItemMoving::Create, static_cast<TvlControl*>(View->Site()));
    M->Removable = Removable;
    M->SetSourceItem(Item("Kredi"));
    M->SetSourceItemContainerKind(2);
    M->BeginDragAndDrop();
    EXPECT_EQ(Item("Kredi"), View->Controller()->MovingItem());
    EXPECT_EQ(Form->ItemsPage(), Form->PageControl()->ActivePage());
    const TRect F = Form->BoundsRect();
    const TPoint OverForm =
        View->Site()->ScreenToClient(TPoint{(F.Left + F.Right) / 2, (F.Top + F.Bottom) / 2});
    Boolean Accepted = true;
    M->DragAndDrop(TPoint{5, 5}, Accepted);
    EXPECT_FALSE(Accepted);
    M->DragAndDrop(OverForm, Accepted);
    EXPECT_EQ(Removable, Accepted);
    EXPECT_EQ(Removable ? vlGridItemContainerKindCustomizationForm : vlGridItemContainerKindNone,
              M->DestItemContainerKind());
    M->AfterDragAndDrop(false);
    EXPECT_EQ(nullptr, View->Controller()->MovingItem());
    Free(M);
  }
}

// An item freed during its drag (a handler of the view's mouse moves frees
// it): the controller's MovingItem and the moving object forget it at once,
// the drag goes on with nothing to drop (not even onto the form) and the
// release ends it. Before, both kept the freed item.
TEST_F(TableCustomizationTest, AnItemFreedDuringItsDragIsForgotten) {
  View->OptionsCustomize()->SetItemMoving(true);
  THiddenItemsForm* Form = OpenForm();
  ASSERT_TRUE(Form);
  struct TItemFreer {
    TvlCustomGridTableItem* Item{};
    void MouseMove(TObject*, TShiftState, Integer, Integer) {
      if (Item) Free(std::exchange(Item, nullptr));
    }
  } Freer;
  TvlGridSite* Site = View->Site();
  const TPoint Start = Site->ClientToScreen(TPoint{20, 20});
  Display.MouseMove(Start.X, Start.Y);
  Display.MouseDown(Start.X, Start.Y);
  Pump();
  Site->SetDragAndDropObjectClass(ClassOf<TTestItemMoving>());
  auto* M = static_cast<TTestItemMoving*>(Site->DragAndDropObject());
  M->Removable = true;
  M->SetSourceItem(Item("Kredi"));
  M->SetSourceItemContainerKind(2);
  Site->BeginDragAndDrop();
  ASSERT_EQ(Item("Kredi"), View->Controller()->MovingItem());
  const Integer Count = View->ItemCount();
  Freer.Item = Item("Kredi");
  View->SetOnMouseMove(TMouseMoveEvent(&Freer, &TItemFreer::MouseMove));
  Display.MouseMove(Start.X + 10, Start.Y + 10);
  Pump();
  EXPECT_EQ(nullptr, Freer.Item);
  EXPECT_EQ(nullptr, Item("Kredi"));
  EXPECT_EQ(nullptr, View->Controller()->MovingItem());
  EXPECT_EQ(nullptr, M->SourceItem());
  // Over the form: the freed item goes nowhere.
  const TRect F = Form->BoundsRect();
  const TPoint OverForm{(F.Left + F.Right) / 2, (F.Top + F.Bottom) / 2};
  Display.MouseMove(OverForm.X, OverForm.Y);
  Pump();
  EXPECT_EQ(vlGridItemContainerKindNone, M->DestItemContainerKind());
  Display.MouseUp(OverForm.X, OverForm.Y);
  Pump();
  EXPECT_EQ(ddsNone, Site->DragAndDropState());
  EXPECT_EQ(Count - 1, View->ItemCount());
  View->SetOnMouseMove(TMouseMoveEvent());
}

// The grid freed while an item is dragged: the site ends the drag as it goes.
TEST_F(TableCustomizationTest, AGridFreedDuringAnItemDragEndsIt) {
  TvlGridSite* Site = View->Site();
  Site->SetDragAndDropObjectClass(ClassOf<TTestItemMoving>());
  auto* M = static_cast<TTestItemMoving*>(Site->DragAndDropObject());
  M->SetSourceItem(Item("Kredi"));
  M->SetSourceItemContainerKind(2);
  Site->BeginDragAndDrop();
  ASSERT_EQ(Item("Kredi"), View->Controller()->MovingItem());
  FreeAndNil(Grid);
  View = nullptr;
  Pump();
}

// The form in the standard look with its items page of two hidden items.
TEST_F(TableCustomizationTest, TheTableCustomizationFormPicture) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
  foundation_test::TReferenceFont Font;
  Grid->LookAndFeel()->SetNativeStyle(false);
  Grid->LookAndFeel()->SetKind(lfStandard);
  View->OptionsCustomize()->SetItemMoving(true);
  for (const char* C : {"SeriNo", "Kredi"}) Item(C)->SetVisible(false);
  View->Controller()->SetCustomizationFormBounds(TRect{600, 300, 780, 460});
  THiddenItemsForm* F = OpenForm();
  ASSERT_TRUE(F);
  F->Invalidate();
  Pump();
  Display.Compose();
  const TRect R = F->BoundsRect();
  testing_support::ExpectRegionMatchesReference(
      Display.Pixels().data(), Display.Width(), R.Left, R.Top, R.Width(), R.Height(),
      std::string(CL_SOURCE_DIR) + "/tests/lib/grid/reference/grid-table-customization-form.png",
      "grid-table-customization-form");
}

}  // namespace
