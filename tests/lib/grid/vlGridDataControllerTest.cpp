// The grid data controller: its items through the view, its two grid
// interfaces, the form-file property "Data", and the data, record and
// focused-record changes in the grid's queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataChange.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridSortingBySummaryEngine.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestTableView.h"

namespace {

// The test view under a plain class name, as a form stream writes it.
class TTableView : public gridtest::TTestTableView {
  // SetUp registers this class, so a form read back can create the view from the class name
  // written for it.
  CL_CLASS(TTableView, gridtest::TTestTableView)
};
CL_IMPLEMENT_CLASS(TTableView)

using TStreamPtr = std::unique_ptr<TMemoryStream, TObjectFree>;

// A view data that handles the "Total" values for filtering and grouping by
// their tens (as date-time items handle dates by their day).
class TTensViewData : public gridtest::TTestViewData {
  CL_CLASS(TTensViewData, gridtest::TTestViewData)
 public:
  // Only item 1, the "Total" item, is handled, and for every operation except sorting. Filtering
  // and grouping therefore see tens, while sorting still sees the raw totals.
  Boolean HasCustomDataHandling(TvlCustomDataField* AField, TvlGridDataOperation AOperation) override {
    return AField->Index() == 1 && AOperation != doSorting;
  }
  // Null passes through unchanged. Otherwise C++ integer division truncates, so 17 gives 10, 25
  // gives 20 and 9 gives 0.
  Variant GetCustomDataValue(TvlCustomDataField*, const Variant& AValue, TvlGridDataOperation) override {
    return VarIsNull(AValue) ? AValue : Variant(AValue.AsInteger() / 10 * 10);
  }
  // Reads the raw value from the controller rather than the handled one: a total of 25 shows as
  // "20s".
  String GetCustomDataDisplayText(Integer ARecordIndex, Integer AItemIndex, TvlGridDataOperation) override {
    return IntToStr(DataController()->GetValue(ARecordIndex, AItemIndex).AsInteger() / 10 * 10) + u"s";
  }
  // Item 1 is compared by its handled value in every mode but dccmOther. The last test of the
  // filter group relies on this: grouping sees 12 and 17 as equal, while dccmOther still tells
  // them apart.
  Boolean NeedsCustomDataComparison(TvlCustomDataField* AField,
                                    TvlDataControllerComparisonMode AMode) override {
    return AField->Index() == 1 && AMode != dccmOther;
  }
};
CL_IMPLEMENT_CLASS(TTensViewData)

class TTensView : public TTableView {
  CL_CLASS(TTensView, TTableView)

 protected:
  // The view's data is built from this class, which routes the Total item through the tens
  // handling above.
  TvlCustomGridViewDataClass GetViewDataClass() override { return ClassOf<TTensViewData>(); }
};
CL_IMPLEMENT_CLASS(TTensView)

// A view that frees itself when its focused record changes.
class TSelfFreeingView : public TTableView {
  CL_CLASS(TSelfFreeingView, TTableView)
 public:
  // Frees the view from inside the queue's own call into it, so the queue must cope with a view
  // that disappears mid-run.
  void DoFocusedRecordChanged(Integer, Integer, Boolean) override { Free(this); }
};
CL_IMPLEMENT_CLASS(TSelfFreeingView)

// A view whose editor, shown for the new focused record, frees the view.
class TEditFreeingController : public gridtest::TLogController {
  CL_CLASS(TEditFreeingController, gridtest::TLogController)
 public:
  // Armed by the test once the view is set up (the controller checks the
  // editor also when items are added and focused).
  Boolean Armed = false;
  void CheckEdit() override {
    if (!Armed) return;
    Armed = false;  // once: the view's own freeing checks the editor again
    // Frees the view that owns this controller while it is still applying a focused-record change.
    Free(GridView());
  }
};
CL_IMPLEMENT_CLASS(TEditFreeingController)

class TEditFreeingView : public TTableView {
  CL_CLASS(TEditFreeingView, TTableView)

 protected:
  // Swaps only the controller class; the view is otherwise a plain TTableView.
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TEditFreeingController>(); }
};
CL_IMPLEMENT_CLASS(TEditFreeingView)

class GridDataTest : public ::testing::Test {
 protected:
  // Builds form, grid, level and view. The form is the grid's owner, so freeing the form in
  // TearDown frees them. The names let FindComponent locate the view again in a form read back.
  void SetUp() override {
    RegisterClasses({ClassOf<TTableView>()});
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetName(u"Form1");
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetName(u"Grid1");
    Grid->SetParent(Form);
    View = static_cast<TTableView*>(Grid->CreateView(ClassOf<TTableView>()));
    View->SetName(u"Grid1View1");
    Grid->Levels()->Add()->SetGridView(View);
  }
  void TearDown() override { FreeAndNil(Form); }

  // The static_cast assumes the view's controller is a TvlGridDataController; the casts at 405 and
  // 415 show it also answers the two grid interfaces.
  TvlGridDataController* DC() const { return static_cast<TvlGridDataController*>(View->DataController()); }
  // AppendRecord returns the new record's index. Item 0 takes the name and item 1 the total.
  void AddRecord(const String& AName, Integer ATotal) {
    const Integer R = DC()->AppendRecord();
    DC()->SetValue(R, 0, Variant(AName));
    DC()->SetValue(R, 1, ATotal);
  }

  TForm* Form{};
  TvlGrid* Grid{};
  TTableView* View{};
};

// With no ancestor the whole form is written. With one, only properties that differ from it are
// written, which the ancestor test uses. The Finally frees the writer on every exit.
RawByteString WriteForm(TComponent* AForm, TComponent* AAncestor = nullptr) {
  TStreamPtr Out(New<TMemoryStream>());
  TWriter* W = New<TWriter>(static_cast<TStream*>(Out.get()), 4096);
  Finally freeWriter([&] { Free(W); });
  W->WriteDescendent(AForm, AAncestor);
  return RawByteString(static_cast<const char*>(Out->Memory()), size_t(Out->Size()));
}

// The form starts out owned by this function. If ReadComponentFromStream throws, read is still
// false and the Finally frees it before the exception leaves; on success the caller owns the
// returned form.
TForm* ReadForm(const RawByteString& ABinary) {
  TStreamPtr In(New<TMemoryStream>());
  if (!ABinary.empty()) In->WriteBuffer(ABinary.data(), Integer(ABinary.size()));
  In->SetPosition(0);
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Boolean read = false;
  Finally freeUnread([&] {
    if (!read) Free(Form);
  });
  ReadComponentFromStream(In.get(), Form);
  read = true;
  return Form;
}

// Looks for the property by name in the text form of the binary, so it works for whole and
// descendant writes alike.
Boolean HasData(const RawByteString& ABinary) {
  return ObjectBinaryToText(ABinary).find("DataController.Data") != std::string::npos;
}

// The position of the "Data" value's byte count in a written form.
size_t DataCountOffset(const RawByteString& ABinary) {
  const std::string Name = "DataController.Data";
  // The raw bytes are searched directly. The name is stored as plain text in the binary form, so a
  // byte search finds the property.
  const size_t At = ABinary.find(Name);
  EXPECT_NE(std::string::npos, At);
  // The name is 19 bytes long, so if the name starts at offset 100 the count is read at 100 + 19 +
  // 1 + 4 = 124.
  return At + Name.size() + 1 + 4;  // the value type, the binary length, then our count
}

// --- "Data" ---------------------------------------------------------------------------------------

TEST_F(GridDataTest, DataRoundTripsThroughAFormAndIsAbsentWithoutRecords) {
  // With no records the controller writes no "Data" property at all.
  EXPECT_FALSE(HasData(WriteForm(Form)));
  AddRecord(u"Ayşe", 12);
  AddRecord(u"Can", 7);
  const RawByteString Written = WriteForm(Form);
  ASSERT_TRUE(HasData(Written));
  // Reading the bytes into a fresh form restores both records through the "Data" property.
  TForm* Again = ReadForm(Written);
  Finally freeAgain([&] { Free(Again); });
  auto* V = static_cast<TTableView*>(Again->FindComponent(u"Grid1View1"));
  ASSERT_NE(nullptr, V);
  TvlCustomDataController* D = V->DataController();
  ASSERT_EQ(2, D->RecordCount());
  EXPECT_EQ(Variant(u"Ayşe"), D->GetValue(0, 0));
  EXPECT_EQ(Variant(7), D->GetValue(1, 1));
  // Written again, the form is the same.
  EXPECT_EQ(ObjectBinaryToText(Written), ObjectBinaryToText(WriteForm(Again)));
}

TEST_F(GridDataTest, DataIsWrittenOnlyWhenItDiffersFromTheAncestors) {
  AddRecord(u"Ayşe", 12);
  // The ancestor is read back from the same form, so its records are identical and "Data" is left
  // out of the descendant write. Changing one value at 367 makes it differ.
  TForm* Ancestor = ReadForm(WriteForm(Form));
  Finally freeAncestor([&] { Free(Ancestor); });
  EXPECT_FALSE(HasData(WriteForm(Form, Ancestor)));
  DC()->SetValue(0, 1, 13);
  EXPECT_TRUE(HasData(WriteForm(Form, Ancestor)));
}

TEST_F(GridDataTest, ADataCountBeyondWhatFollowsIsRefusedAndChangesNothing) {
  AddRecord(u"Ayşe", 12);
  RawByteString Written = WriteForm(Form);
  const size_t At = DataCountOffset(Written);
  Integer Count = 0;
  std::memcpy(&Count, Written.data() + At, 4);
  // Each damaged count lies: one or 100000 bytes more than actually follow, or negative. Each must
  // fail with an EReadError whose message names the byte count.
  for (Integer Lie : {Count + 1, Count + 100000, Integer(-1)}) {
    SCOPED_TRACE(Lie);
    RawByteString Damaged = Written;
    std::memcpy(Damaged.data() + At, &Lie, 4);
    try {
      Free(ReadForm(Damaged));
      ADD_FAILURE() << "a lying count was read";
    } catch (const EReadError& E) {
      EXPECT_NE(std::string::npos, UTF16ToUTF8(E.Message()).find("byte count")) << UTF16ToUTF8(E.Message());
    }
  }
  // Read straight into a controller with records: refused before anything is kept.
  TStreamPtr Value(New<TMemoryStream>());
  // WriteData writes only the property's value, whose first four bytes are the count that the
  // offset above points at.
  DC()->WriteData(Value.get());
  // The value's full size is four more than the bytes after the count. For a 40-byte value the
  // count claims 40 while only 36 follow.
  Integer Lie = Integer(Value->Size());
  std::memcpy(static_cast<char*>(Value->Memory()), &Lie, 4);
  // The second record is added after writing, so a read that kept anything would change what the
  // controller holds.
  AddRecord(u"Can", 7);
  Value->SetPosition(0);
  EXPECT_THROW(DC()->ReadData(Value.get()), EReadError);
  // Loaded runs as it would after a form read. The two records still stand afterwards, with "Can"
  // second, so the refused read left nothing to apply.
  DC()->Loaded();
  ASSERT_EQ(2, DC()->RecordCount());
  EXPECT_EQ(Variant(u"Can"), DC()->GetValue(1, 0));
}

// --- Interfaces and overrides ------------------------------------------------------------------

TEST_F(GridDataTest, TheGridInterfacesAnswerForTheView) {
  IvlGridDataServices* Services = nullptr;
  ASSERT_TRUE(Supports(DC(), IvlGridDataServices::IID, reinterpret_cast<void**>(&Services)));
  EXPECT_EQ(ClassOf<TvlGridItemDataBinding>(), Services->GetDataBindingClass());
  EXPECT_EQ(ClassOf<TvlGridDefaultValuesProvider>(), Services->GetValuesProviderClass());
  // The grid controller scrolls neither by record nor by page. It reports -1 for the position and
  // the count and refuses a new position.
  EXPECT_FALSE(Services->ScrollByRecord(true));
  EXPECT_FALSE(Services->ScrollByPage(false));
  EXPECT_EQ(-1, Services->GetScrollPosition());
  EXPECT_EQ(-1, Services->GetScrollRecordCount());
  EXPECT_FALSE(Services->SetScrollPosition(3));
  EXPECT_TRUE(Services->IsNavigatorAtStart());
  IvlGridOwnerLink* Link = nullptr;
  ASSERT_TRUE(Supports(DC(), IvlGridOwnerLink::IID, reinterpret_cast<void**>(&Link)));
  EXPECT_EQ(View, Link->GetGridView());

  // Records copied from another controller.
  auto* Other = static_cast<TTableView*>(Grid->CreateView(ClassOf<TTableView>()));
  Other->DataController()->SetRecordCount(3);
  Other->DataController()->SetValue(2, 1, 5);
  Link->CopyDataFrom(Other->DataController());
  ASSERT_EQ(3, DC()->RecordCount());
  EXPECT_EQ(Variant(5), DC()->GetValue(2, 1));
}

TEST_F(GridDataTest, ItemsTextsAndEditingGoThroughTheView) {
  TvlCustomGridTableItem* Name = View->Items(0);
  TvlCustomGridTableItem* Total = View->Items(1);
  EXPECT_EQ(Name, DC()->GetItem(0));
  EXPECT_EQ(Total, DC()->GetItem(1));
  EXPECT_EQ(Total->ID(), DC()->GetItemID(Total));
  // An object that is not one of the view's items gets -1 rather than an ID.
  EXPECT_EQ(-1, DC()->GetItemID(Form));
  EXPECT_EQ(u"Total", DC()->GetFilterItemFieldCaption(Total));

  AddRecord(u"Ayşe", 12);
  struct THandler {
    void GetDataText(TvlCustomGridTableItem*, Integer ARecordIndex, String& AText) {
      AText = AText + u" kWh #" + IntToStr(ARecordIndex);
    }
  } Handler;
  // The handler receives the text already made from the value ("12") and appends to it.
  Total->SetOnGetDataText(TvlGetDataTextEvent(&Handler, &THandler::GetDataText));
  EXPECT_EQ(u"12 kWh #0", DC()->GetDisplayText(0, 1));
  EXPECT_EQ(u"Ayşe", DC()->GetDisplayText(0, 0));

  // The item's sort-by-display-text option decides over the controller's.
  Total->Options()->SetSortByDisplayText(isbtOn);
  // With isbtOn the result is true even though false is passed as the default. With isbtOff it is
  // false over a passed true.
  EXPECT_TRUE(DC()->GetItemSortByDisplayText(1, false));
  Total->Options()->SetSortByDisplayText(isbtOff);
  EXPECT_FALSE(DC()->GetItemSortByDisplayText(1, true));

  // A field's focus request starts editing; a pending editor value is written.
  Boolean Done = false;
  // Focusing item 1 starts editing it and sets Done.
  DC()->FocusControl(1, Done);
  EXPECT_TRUE(Done);
  EXPECT_TRUE(Total->Editing());
  Total->Options()->SetEditing(false);
  EXPECT_FALSE(Total->Editing());
  // Done is still true from the first call, so the false seen afterwards is set by this call,
  // which no longer edits the item.
  DC()->FocusControl(1, Done);
  EXPECT_FALSE(Done);
  View->LogController()->Log.clear();  // the data changes above reloaded the editor's value
  DC()->UpdateData();
  EXPECT_EQ(std::vector<std::string>{"updaterecord"}, View->LogController()->Log);

  // A full update locks the view too.
  DC()->BeginFullUpdate();
  EXPECT_TRUE(View->IsUpdateLocked());
  DC()->EndFullUpdate();
  EXPECT_FALSE(View->IsUpdateLocked());

  // There are no child levels here, so the default relation index is -1. Adding a child under the
  // view's level makes it 0.
  EXPECT_EQ(ClassOf<TvlGridSortingBySummaryEngine>(), DC()->GetSortingBySummaryEngineClass());
  EXPECT_EQ(-1, DC()->GetDefaultActiveRelationIndex());
  Grid->Levels()->Items(0)->Add();
  EXPECT_EQ(0, DC()->GetDefaultActiveRelationIndex());
}

TEST_F(GridDataTest, TheViewDataShapesFilterValuesTextsAndComparisons) {
  auto* Tens = static_cast<TTensView*>(Grid->CreateView(ClassOf<TTensView>()));
  TvlCustomDataController* D = Tens->DataController();
  // The totals 12, 17, 25 and 9 fall into the tens 10, 10, 20 and 0.
  D->SetRecordCount(4);
  const Integer Totals[] = {12, 17, 25, 9};
  for (Integer R = 0; R < 4; ++R) D->SetValue(R, 1, Totals[R]);
  // The filter value is taken for record 1, whose total of 17 gives 10. Record 2's total of 25
  // shows as "20s".
  EXPECT_EQ(Variant(10), D->GetFilterDataValue(1, D->GetItemField(1)));
  EXPECT_EQ(u"20s", D->GetFilterValueDisplayText(2, 1));
  // A filter on the handled value matches every record of those tens.
  D->Filter()->AddItem(D->Filter()->Root(), Tens->Items(1), foEqual, 10, u"10s");
  D->Filter()->SetActive(true);
  // Records 0 and 1 (12 and 17) match the filter on 10.
  EXPECT_EQ(2, D->FilteredRecordCount());
  // Grouping compares the handled values: 12 and 17 share a group.
  D->Filter()->Clear();
  D->ChangeGrouping(1, 0);
  // The handled values 10, 10, 20 and 0 form three groups.
  EXPECT_EQ(3, D->DataControllerInfo()->DataGroups()->Count());
  EXPECT_EQ(0, D->CompareByField(0, 1, D->GetItemField(1), dccmGrouping));
  // Under dccmOther the raw 12 and 17 are compared, so the result is negative.
  EXPECT_GT(0, D->CompareByField(0, 1, D->GetItemField(1), dccmOther));
}

// --- Changes ------------------------------------------------------------------------------------

TEST_F(GridDataTest, EachChangeAnswersTheQueuesQuestions) {
  AddRecord(u"Ayşe", 12);
  View->ViewData()->Refresh(1);
  TvlCustomGridRecord* Record = View->ViewData()->GetRecordByIndex(0);
  TvlCustomGridTableItem* Total = View->Items(1);
  using TChangePtr = std::unique_ptr<TvlCustomGridChange, TObjectFree>;
  TChangePtr Data(New<TvlGridDataChange>(static_cast<TvlCustomGridView*>(View)));
  TChangePtr Rec(New<TvlGridRecordChange>(static_cast<TvlCustomGridView*>(View), Record, 0, Total));
  TChangePtr Focus(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(View), 0, 1, false));
  struct TRow {
    TvlCustomGridChange* Change;
    bool Lockable, WhenLocked, Cumulative;
  };
  // Each row lists the expected IsLockable, CanExecuteWhenLocked and IsCumulative answers. A data
  // change cannot be locked but runs while the grid is locked; a focused-record change is lockable
  // but waits. None of the three is compatible with a record change.
  for (const TRow& Row : {TRow{Data.get(), false, true, true}, TRow{Rec.get(), true, true, true},
                          TRow{Focus.get(), true, false, true}}) {
    SCOPED_TRACE(UTF16ToUTF8(Row.Change->ClassName()));
    EXPECT_EQ(Row.Lockable, Row.Change->IsLockable());
    EXPECT_EQ(Row.WhenLocked, Row.Change->CanExecuteWhenLocked());
    EXPECT_EQ(Row.Cumulative, Row.Change->IsCumulative());
    EXPECT_FALSE(Row.Change->IsCompatibleWith(Rec.get()));
  }
  auto* Other = static_cast<TTableView*>(Grid->CreateView(ClassOf<TTableView>()));
  TChangePtr Layout(New<TvlGridLayoutChange>(static_cast<TvlCustomGridView*>(View)));
  TChangePtr Size(New<TvlGridSizeChange>(static_cast<TvlCustomGridView*>(View)));
  TChangePtr OtherData(New<TvlGridDataChange>(static_cast<TvlCustomGridView*>(Other)));
  // A record repaint is covered by a layout, size or data change of its view only.
  EXPECT_TRUE(Rec->IsCompatibleWith(Layout.get()));
  EXPECT_TRUE(Rec->IsCompatibleWith(Size.get()));
  EXPECT_TRUE(Rec->IsCompatibleWith(Data.get()));
  EXPECT_FALSE(Rec->IsCompatibleWith(OtherData.get()));
  EXPECT_FALSE(Focus->IsCompatibleWith(Layout.get()));
  EXPECT_FALSE(Data->IsCompatibleWith(Layout.get()));
  // Equality: same class and view, and for records the record, index and item.
  EXPECT_TRUE(Data->IsEqual(TChangePtr(New<TvlGridDataChange>(static_cast<TvlCustomGridView*>(View))).get()));
  EXPECT_FALSE(Data->IsEqual(OtherData.get()));
  // Focused-record changes of one view are equal whatever their indices or new-record flag.
  EXPECT_TRUE(Focus->IsEqual(
      TChangePtr(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(View), 3, 4, true)).get()));
  struct TRecRow {
    Integer Index;
    TvlCustomGridTableItem* Item;
    bool Equal;
  };
  // A record change equals another only with the same index and the same item; a null item differs
  // from Total.
  for (const TRecRow& R : {TRecRow{0, Total, true}, TRecRow{1, Total, false},
                           TRecRow{0, View->Items(0), false}, TRecRow{0, nullptr, false}}) {
    TChangePtr C(New<TvlGridRecordChange>(static_cast<TvlCustomGridView*>(View), Record, R.Index, R.Item));
    EXPECT_EQ(R.Equal, Rec->IsEqual(C.get()));
  }
}

TEST_F(GridDataTest, RecordRepaintsCollapseAndALayoutChangeRemovesThem) {
  AddRecord(u"Ayşe", 12);
  AddRecord(u"Can", 7);
  View->ViewData()->Refresh(2);
  // Only record 1 is shown, so record 0 has no place on screen.
  View->Shown()->Show(1);
  TvlCustomGridRecord* Shown = View->ViewData()->GetRecordByIndex(1);
  TvlCustomGridRecord* Hidden = View->ViewData()->GetRecordByIndex(0);
  TvlCustomGridTableItem* Total = View->Items(1);
  auto Invalidate = [&](TvlCustomGridRecord* R, TvlCustomGridTableItem* AItem) {
    View->Changed(New<TvlGridRecordChange>(static_cast<TvlCustomGridView*>(View), R, R->Index(), AItem));
  };
  auto& Rects = View->CountingPainter()->Rects;

  // While locked, the two identical repaints collapse into one and the hidden record's repaint is
  // dropped. The single rectangle is the Total cell of record 1 in the test view's layout, and the
  // record is recalculated once.
  Grid->BeginUpdate();
  Invalidate(Shown, Total);
  Invalidate(Shown, Total);
  Invalidate(Hidden, Total);  // not shown: nothing
  Grid->EndUpdate();
  ASSERT_EQ(1u, Rects.size());
  EXPECT_EQ((TRect{50, 10, 100, 20}), Rects[0]);
  EXPECT_EQ(1, View->Shown()->Shown[1]->Recalculations);

  Rects.clear();
  // A null item means the whole row, 0 to 200 wide.
  Invalidate(Shown, nullptr);  // unlocked: at once, the whole record
  ASSERT_EQ(1u, Rects.size());
  EXPECT_EQ((TRect{0, 10, 200, 20}), Rects[0]);

  Rects.clear();
  Total->SetVisible(false);
  Invalidate(Shown, Total);  // a hidden item: nothing
  EXPECT_TRUE(Rects.empty());
  Total->SetVisible(true);

  // A layout change removes the record repaints queued before it and takes in the one queued
  // after, so no cell is painted on its own.
  Grid->BeginUpdate();
  Invalidate(Shown, Total);
  View->LayoutChanged();
  Invalidate(Shown, View->Items(0));
  Grid->EndUpdate();
  EXPECT_TRUE(Rects.empty());
}

TEST_F(GridDataTest, FocusedRecordChangesWaitForTheUnlockAndDataChangesRunAtOnce) {
  for (int I = 0; I < 3; ++I) AddRecord(u"r" + IntToStr(I), I);
  View->ViewData()->Refresh(0);
  View->Shown()->Show(0);
  View->Shown()->Show(2);
  auto& Log = View->LogController()->Log;
  Log.clear();

  // The focused-record change waits for EndUpdate, while the data change right after it runs at
  // once.
  Grid->BeginUpdate();
  View->Changed(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(View), 0, 2, false));
  // The data change runs while the grid is locked: the view data follows the controller.
  View->Changed(New<TvlGridDataChange>(static_cast<TvlCustomGridView*>(View)));
  EXPECT_EQ(3, View->ViewData()->RecordCount());
  EXPECT_TRUE(View->Focus.empty());
  Grid->EndUpdate();
  EXPECT_EQ(std::vector<std::string>{"0>2"}, View->Focus);
  // On unlock the focused-record change logs "0>2" and the controller checks visibility, the
  // editor and its value. Then the old and the new row, records 0 and 2, are repainted whole.
  EXPECT_EQ((std::vector<std::string>{"visible", "checkedit", "editvalue"}), Log);
  // The previous and the new record were repainted, each whole.
  EXPECT_EQ((std::vector<TRect>{TRect{0, 0, 200, 10}, TRect{0, 20, 200, 30}}),
            View->CountingPainter()->Rects);

  // Heights from content with edit buttons for the focused record only: the
  // view is measured again instead.
  View->CountingPainter()->Rects.clear();
  View->HeightFromContent = true;
  View->EditButtonsForFocusedOnly = true;
  // The grid is unlocked here, so the change runs at once and logs "2>0". With these two settings
  // the rows are not repainted one by one.
  View->Changed(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(View), 2, 0, false));
  EXPECT_TRUE(View->CountingPainter()->Rects.empty());
  EXPECT_EQ((std::vector<std::string>{"0>2", "2>0"}), View->Focus);
}

TEST_F(GridDataTest, DamagedRecordsInDataRaiseAClearErrorWhenTheFormLoads) {
  AddRecord(u"Ayşe", 12);
  const RawByteString Written = WriteForm(Form);
  // The count is right, what it counts is not the saved records.
  RawByteString Damaged = Written;
  const size_t At = Damaged.find("DataController1");
  ASSERT_NE(std::string::npos, At);
  // Offset 14 is the final '1' of "DataController1". It becomes '9', so the byte count still holds
  // and the read fails later, with EvlInvalidDataControllerOperation.
  Damaged[At + 14] = '9';
  try {
    Free(ReadForm(Damaged));
    ADD_FAILURE() << "damaged records were read";
  } catch (const EvlInvalidDataControllerOperation& E) {
    EXPECT_FALSE(E.Message().empty());
  }
}

TEST_F(GridDataTest, ARecordRepaintQueuedBeforeADataChangeNeverRunsAfterIt) {
  // The data change renews the record objects at once: a repaint queued for
  // an old record object must not reach it.
  AddRecord(u"Ayşe", 12);
  AddRecord(u"Can", 7);
  View->ViewData()->Refresh(2);
  View->Shown()->Show(1);
  TvlCustomGridRecord* Old = View->ViewData()->GetRecordByIndex(1);
  Grid->BeginUpdate();
  View->Changed(New<TvlGridRecordChange>(static_cast<TvlCustomGridView*>(View), Old, 1, View->Items(1)));
  View->Changed(New<TvlGridDataChange>(static_cast<TvlCustomGridView*>(View)));
  Grid->EndUpdate();
  // The shown record 1 has not been recalculated, so the queued repaint never reached the renewed
  // record.
  EXPECT_EQ(0, View->Shown()->Shown[1]->Recalculations);
}

TEST_F(GridDataTest, AViewFreedByItsFocusedRecordHandlerLeavesTheQueueSound) {
  auto* Doomed = static_cast<TSelfFreeingView*>(Grid->CreateView(ClassOf<TSelfFreeingView>()));
  Grid->Levels()->Add()->SetGridView(Doomed);
  TvlCustomDataController* D = Doomed->DataController();
  D->SetRecordCount(2);
  Doomed->ViewData()->Refresh(2);
  Doomed->Shown()->Show(0);
  Doomed->Shown()->Show(1);
  TvlCustomGridRecord* Second = Doomed->ViewData()->GetRecordByIndex(1);
  Grid->BeginUpdate();
  // On unlock this change frees the view, so the record change queued after it for that view must
  // be skipped.
  Doomed->Changed(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(Doomed), 0, 1, false));
  Doomed->Changed(
      New<TvlGridRecordChange>(static_cast<TvlCustomGridView*>(Doomed), Second, 1, Doomed->Items(1)));
  // The true flag shows in the log as "+new". Getting "0>0+new" proves the queue went on to the
  // surviving view after the freeing.
  View->Changed(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(View), 0, 0, true));
  Grid->EndUpdate();  // the freed view's repaint never runs; the other view's change does
  EXPECT_EQ(std::vector<std::string>{"0>0+new"}, View->Focus);
}

TEST_F(GridDataTest, AViewFreedWhileItsFocusedRecordEditorShowsIsLeftAlone) {
  auto* Doomed = static_cast<TEditFreeingView*>(Grid->CreateView(ClassOf<TEditFreeingView>()));
  Grid->Levels()->Add()->SetGridView(Doomed);
  Doomed->DataController()->SetRecordCount(2);
  Doomed->ViewData()->Refresh(2);
  // Armed only now: SetUp-like steps above also call CheckEdit. The grid is unlocked, so the next
  // change runs at once and its editor check frees the view.
  static_cast<TEditFreeingController*>(Doomed->Controller())->Armed = true;
  Doomed->Changed(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(Doomed), 0, 1, false));
  // Still alive, the grid takes the next change.
  View->Changed(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(View), 0, 0, true));
  EXPECT_EQ(std::vector<std::string>{"0>0+new"}, View->Focus);
}

TEST_F(GridDataTest, ChangesOfAViewFreedMeanwhileAreDropped) {
  AddRecord(u"Ayşe", 12);
  View->ViewData()->Refresh(1);
  View->Shown()->Show(0);
  TvlCustomGridRecord* Record = View->ViewData()->GetRecordByIndex(0);
  Grid->BeginUpdate();
  View->Changed(New<TvlGridRecordChange>(static_cast<TvlCustomGridView*>(View), Record, 0, View->Items(1)));
  View->Changed(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(View), 0, 0, true));
  // FreeAndNil leaves View null, so TearDown frees only the form. Both queued changes belonged to
  // the freed view.
  FreeAndNil(View);
  Grid->EndUpdate();  // nothing of the freed view runs (the sanitizer would see it)
  SUCCEED();
}

}  // namespace
