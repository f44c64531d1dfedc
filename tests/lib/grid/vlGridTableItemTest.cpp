// The record views' items, records, options and hit tests on the tests' own
// view kind (a string "Name" and an integer "Total"): width and caption
// rules, which editor properties win and how listeners follow them, what an
// item may do, best fit over at most N records from the top one, layout
// storing, records made only where touched, record hit tests across data
// changes, date-time grouping through the view data, and the option tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "lib/editors/framework/vlEditRepository.h"
#include "lib/foundation/vlStorage.h"
#include "lib/foundation/vlVariants.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridDataChange.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "platform/classes/Streams.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/GridTestEditors.h"
#include "tests/lib/grid/GridTestTableView.h"

namespace {

using gridtest::TTestTableView;

// The text editor's properties, as the registry names them.
TvlCustomEditPropertiesClass TextProperties() {
  return ClassAs<TvlCustomEditProperties>(vlGetEditPropertiesRegistry()->FindByClassName(u"TvlTextEditProperties"));
}

// The default editor of a string item (the binding asks the editors' registry).
TvlEditRepositoryItem* StringDefault(TvlCustomGridTableItem* AItem) {
  return AItem->DataBinding()->DefaultRepositoryItem();
}

class TableItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    View = static_cast<TTestTableView*>(Grid->CreateView(ClassOf<TTestTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Name = View->Items(0);
    Total = View->Items(1);
  }
  void TearDown() override { FreeAndNil(Form); }
  TvlCustomDataController* DC() const { return View->DataController(); }
  void AddRows(Integer ACount) {
    DC()->BeginUpdate();
    for (Integer I = 0; I < ACount; ++I) {
      const Integer R = DC()->AppendRecord();
      DC()->SetValue(R, 0, Variant(String(u"Row ") + IntToStr(R)));
      DC()->SetValue(R, 1, R);
    }
    DC()->EndUpdate();
    DataChanged();
  }
  // What the table view does when its data controller's rows changed.
  void DataChanged() { View->Changed(New<TvlGridDataChange>(static_cast<TvlCustomGridView*>(View))); }
  TvlCustomGridTableViewData* Data() const { return View->ViewData(); }

  TForm* Form{};
  TvlGrid* Grid{};
  TTestTableView* View{};
  TvlCustomGridTableItem* Name{};
  TvlCustomGridTableItem* Total{};
};

// --- Width, caption, alignment ------------------------------------------------------------------

TEST_F(TableItemTest, NewItemDefaultsAndWidthRules) {
  TvlCustomGridTableItem* Item = New<TvlCustomGridTableItem>(static_cast<TComponent*>(Form));
  EXPECT_EQ(-1, Item->Index());
  EXPECT_EQ(nullptr, Item->DataBinding());  // no view yet
  EXPECT_EQ(nullptr, Item->PropertiesValue());
  View->AddItem(Item);
  EXPECT_EQ(2, Item->Index());
  EXPECT_EQ(64, Item->Width());
  EXPECT_EQ(20, Item->MinWidth());
  EXPECT_EQ(String(), Item->Caption());
  EXPECT_FALSE(Item->IsWidthStored());
  // The string default editor.
  TvlEditRepositoryItem* Default = StringDefault(Name);
  ASSERT_NE(nullptr, Default);
  EXPECT_EQ(Default->Properties(), Item->PropertiesValue());

  Item->SetWidth(10);
  EXPECT_EQ(20, Item->Width());
  EXPECT_TRUE(Item->IsWidthStored());
  View->Kinds.clear();
  Item->SetWidth(20);  // unchanged: nothing reported
  EXPECT_TRUE(View->Kinds.empty());
  Item->SetMinWidth(50);  // pushes the width
  EXPECT_EQ(50, Item->Width());
  Item->SetMinWidth(-5);
  EXPECT_EQ(0, Item->MinWidth());
  Item->SetBestFitMaxWidth(-3);
  EXPECT_EQ(0, Item->BestFitMaxWidth());

  View->Kinds.clear();
  Item->SetCaption(u"Due");
  EXPECT_EQ(std::vector<TvlGridViewChangeKind>{vcSize}, View->Kinds);
  EXPECT_EQ(String(u"Due"), Item->AlternateCaption());
  Item->SetAlternateCaption(u"Due date");
  EXPECT_EQ(String(u"Due date"), Item->AlternateCaption());

  View->Kinds.clear();
  EXPECT_EQ(taLeftJustify, Item->HeaderAlignmentHorz());
  Item->SetHeaderAlignmentHorz(taLeftJustify);  // assigned, but the default: not written
  EXPECT_FALSE(Item->IsHeaderAlignmentHorzStored());
  Item->SetHeaderAlignmentHorz(taRightJustify);
  EXPECT_TRUE(Item->IsHeaderAlignmentHorzStored());
  Item->SetHeaderAlignmentVert(vaCenter);
  EXPECT_EQ(vaCenter, Item->HeaderAlignmentVert());
  EXPECT_EQ(vcLayout, View->Kinds.back());

  Item->RestoreDefaults();
  EXPECT_EQ(64, Item->Width());
  EXPECT_EQ(String(), Item->Caption());
  EXPECT_EQ(taLeftJustify, Item->HeaderAlignmentHorz());
  EXPECT_EQ(vcSize, View->Kinds.back());
}

// --- Effective properties -----------------------------------------------------------------------

TEST_F(TableItemTest, RepositoryItemBeatsOwnPropertiesWhichBeatTheDefault) {
  TvlEditRepositoryItem* Default = StringDefault(Name);
  const Integer DefaultListeners = Default->ListenerCount();
  EXPECT_EQ(Default->Properties(), Name->PropertiesValue());

  Name->SetPropertiesClass(TextProperties());
  ASSERT_NE(nullptr, Name->Properties());
  EXPECT_EQ(Name->Properties(), Name->PropertiesValue());
  EXPECT_EQ(String(u"TvlTextEditProperties"), Name->PropertiesClassName());
  EXPECT_EQ(DefaultListeners - 1, Default->ListenerCount());  // no longer follows the default

  TvlEditRepositoryItem* Shared = New<TvlEditRepositoryItem>(static_cast<TComponent*>(Form));
  Name->SetRepositoryItem(Shared);
  EXPECT_EQ(Shared->Properties(), Name->PropertiesValue());
  EXPECT_EQ(1, Shared->ListenerCount());

  // A change of the shared properties reaches the item's view.
  View->Kinds.clear();
  Shared->Properties()->Changed();
  EXPECT_FALSE(View->Kinds.empty());

  Name->SetRepositoryItem(nullptr);
  EXPECT_EQ(Name->Properties(), Name->PropertiesValue());
  EXPECT_EQ(0, Shared->ListenerCount());

  // Freed while assigned: the item falls back to its own properties.
  Name->SetRepositoryItem(Shared);
  Free(Shared);
  EXPECT_EQ(nullptr, Name->RepositoryItem());
  EXPECT_EQ(Name->Properties(), Name->PropertiesValue());

  // Without own properties the default editor again.
  Name->SetPropertiesClass(nullptr);
  EXPECT_EQ(Default->Properties(), Name->PropertiesValue());
  EXPECT_EQ(DefaultListeners, Default->ListenerCount());
  // An unknown class name leaves the item without own properties.
  Name->SetPropertiesClassName(u"TNoSuchProperties");
  EXPECT_EQ(nullptr, Name->Properties());
}

// The default editor of a value type freed while a column follows it: the
// column lets it go (it does not listen to the dying item again) and takes
// the next default when its properties are worked out again.
TEST_F(TableItemTest, FreedDefaultEditorIsLetGo) {
  TvlEditRepositoryItem* Previous = StringDefault(Name);
  TvlEditRepositoryItem* Mine = New<TvlEditRepositoryItem>(static_cast<TComponent*>(nullptr));
  gridtest::RegisterDataEditor(ClassOf<TvlStringValueType>(), 1000000, Mine);
  Name->ValueTypeClassChanged();
  ASSERT_EQ(Mine->Properties(), Name->PropertiesValue());
  Free(Mine);
  EXPECT_EQ(nullptr, Name->PropertiesValue());
  EXPECT_EQ(Previous, StringDefault(Name));
  Name->ValueTypeClassChanged();
  EXPECT_EQ(Previous->Properties(), Name->PropertiesValue());
}

// A clone's item reacts to a change of its own properties as any item does;
// only its pattern view's loading holds the reaction back.
TEST_F(TableItemTest, CloneItemsReactToTheirPropertiesChanges) {
  auto* Clone = static_cast<TTestTableView*>(Grid->CreateView(ClassOf<TTestTableView>()));
  View->AddClone(Clone);
  TvlCustomGridTableItem* Item = Clone->Items(0);
  Item->SetPropertiesClass(TextProperties());
  Clone->Kinds.clear();
  Item->Properties()->Changed();
  EXPECT_FALSE(Clone->Kinds.empty());
  View->RemoveClone(Clone);
}

// --- Capabilities -------------------------------------------------------------------------------

TEST_F(TableItemTest, CapabilitiesCombineViewItemAndEditorProperties) {
  TvlCustomGridTableOptionsCustomize* Customize = View->OptionsCustomize();
  Name->SetPropertiesClass(TextProperties());
  EXPECT_TRUE(Name->CanSort());
  EXPECT_TRUE(Name->CanGroup());
  EXPECT_TRUE(Name->CanMove());
  struct {
    const char* What;
    std::function<void(Boolean)> Set;
    std::function<Boolean()> Can;
  } Cases[] = {
      {"view sorting", [&](Boolean V) { Customize->SetItemSorting(V); }, [&] { return Name->CanSort(); }},
      {"item sorting", [&](Boolean V) { Name->Options()->SetSorting(V); }, [&] { return Name->CanSort(); }},
      {"view grouping", [&](Boolean V) { Customize->SetItemGrouping(V); }, [&] { return Name->CanGroup(); }},
      {"item grouping", [&](Boolean V) { Name->Options()->SetGrouping(V); }, [&] { return Name->CanGroup(); }},
      {"view moving", [&](Boolean V) { Customize->SetItemMoving(V); }, [&] { return Name->CanMove(); }},
      {"item moving", [&](Boolean V) { Name->Options()->SetMoving(V); }, [&] { return Name->CanMove(); }},
      {"view editing", [&](Boolean V) { View->TableOptionsData()->SetEditing(V); },
       [&] { return Name->Editable(); }},
      {"item editing", [&](Boolean V) { Name->Options()->SetEditing(V); }, [&] { return Name->Editable(); }},
      {"item focusing", [&](Boolean V) { Name->Options()->SetFocusing(V); },
       [&] { return Name->CanFocus(nullptr); }},
      {"cell select", [&](Boolean V) { View->TableOptionsSelection()->SetCellSelect(V); },
       [&] { return Name->CanFocus(nullptr); }},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_TRUE(C.Can());
    C.Set(false);
    EXPECT_FALSE(C.Can());
    C.Set(true);
  }
  // Properties that do not support sorting: neither sort nor group, whatever the options say.
  Name->SetPropertiesClass(ClassOf<TvlCustomEditProperties>());
  EXPECT_FALSE(Name->CanSort());
  EXPECT_FALSE(Name->CanGroup());

  // The only visible item cannot be hidden even when moving is allowed.
  EXPECT_TRUE(Name->CanHide());
  Total->SetVisible(false);
  EXPECT_TRUE(Name->IsFirst() && Name->IsLast());
  EXPECT_FALSE(Name->CanHide());
}

TEST_F(TableItemTest, EditButtonsFollowTheItemThenTheView) {
  struct {
    TvlGridItemShowEditButtons Item;
    TvlGridShowEditButtons View;
    Boolean Focused, Other;
  } Cases[] = {
      {isebAlways, gsebNever, true, true},           {isebNever, gsebAlways, false, false},
      {isebDefault, gsebAlways, true, true},         {isebDefault, gsebNever, false, false},
      {isebDefault, gsebForFocusedRecord, true, false},
  };
  for (const auto& C : Cases) {
    Name->Options()->SetShowEditButtons(C.Item);
    View->TableOptionsView()->SetShowEditButtons(C.View);
    EXPECT_EQ(C.Focused, Name->ShowButtons(true));
    EXPECT_EQ(C.Other, Name->ShowButtons(false));
  }
}

TEST_F(TableItemTest, DateTimeItemsUseFilteringAndGroupingRanges) {
  Name->DataBinding()->SetValueTypeClass(ClassOf<TvlDateTimeValueType>());
  TvlCustomGridTableDateTimeHandling* Handling = View->DateTimeHandling();
  EXPECT_FALSE(Name->UsesDateTimeFilters(false));
  EXPECT_FALSE(Total->UsesDateTimeFilters(false));  // not a date-time item
  // A view handler makes the item use the ranges it adds.
  struct THandler {
    void Add(TObject*, TvlGridDateRanges* ARanges) { ARanges->Add(ClassOf<TvlGridYearRange>()); }
  } Handler;
  View->SetOnInitFilteringDateRanges(TvlGridViewInitDateRangesEvent(&Handler, &THandler::Add));
  EXPECT_TRUE(Name->UsesDateTimeFilters(false));
  Name->InitFilteringDateRanges();
  EXPECT_EQ(1, Name->FilteringDateRanges()->Count());
  Handling->SetFilters(TvlGridDateTimeFilters{dtfRelativeDays});
  EXPECT_TRUE(Name->UsesDateTimeFilters(true));

  // Grouping: the item's own setting, else the view's.
  EXPECT_FALSE(Name->UsesGroupingDateRanges(false));
  Handling->SetGrouping(dtgByMonth);
  EXPECT_EQ(1, Name->GroupingDateRanges()->Count());
  Name->SetDateTimeGrouping(dtgByYear);
  EXPECT_EQ(ClassOf<TvlGridYearRange>(), Name->GroupingDateRanges()->Items(0)->ClassType());
  Handling->SetGrouping(dtgDefault);
  EXPECT_EQ(dtgByDateAndTime, Handling->Grouping());
}

// --- Best fit -----------------------------------------------------------------------------------

TEST_F(TableItemTest, BestFitMeasuresAtMostNRecordsFromTheTopOne) {
  AddRows(100);
  std::set<Integer> Asked;
  struct TLog {
    std::set<Integer>* Asked;
    void Text(TvlCustomGridTableItem*, Integer ARecordIndex, String&) { Asked->insert(ARecordIndex); }
  } Log{&Asked};
  Name->SetOnGetDataText(TvlGetDataTextEvent(&Log, &TLog::Text));
  View->TableOptionsBehavior()->SetBestFitMaxRecordCount(10);
  View->Controller()->SetTopRecordIndex(95);
  Asked.clear();
  const Integer Width = Name->CalculateBestFitWidth();
  EXPECT_GT(Width, 0);
  EXPECT_EQ((std::set<Integer>{95, 96, 97, 98, 99}), Asked);

  // All records when N is 0; a longer text gives a wider fit, capped by BestFitMaxWidth.
  View->TableOptionsBehavior()->SetBestFitMaxRecordCount(0);
  DC()->SetValue(3, 0, Variant(String(u"A much, much longer text than any other row has")));
  Asked.clear();
  const Integer Wide = Name->GetBestFitWidth();
  EXPECT_EQ(100u, Asked.size());
  EXPECT_GT(Wide, Width);
  Name->SetBestFitMaxWidth(100);
  EXPECT_EQ(std::min(Wide, 100), Name->GetBestFitWidth());
  Name->ApplyBestFit();
  EXPECT_EQ(std::min(Wide, 100), Name->Width());
}

// --- Layout storing -----------------------------------------------------------------------------

TEST_F(TableItemTest, StoredPropertiesNamesAndValues) {
  Name->SetName(u"NameColumn");
  EXPECT_EQ(String(u"NameColumn"), Name->GetStoredObjectName());
  View->SetStoringName(u"Log");
  EXPECT_EQ(String(u"0"), Name->GetStoredObjectName());
  EXPECT_EQ(String(u"1"), Total->GetStoredObjectName());

  TStringList* Names = New<TStringList>();
  EXPECT_TRUE(Name->GetStoredProperties(Names));
  EXPECT_EQ(String(u"AlignmentHorz\r\nIndex\r\nVisible\r\nSortOrder\r\nSortIndex\r\nWasVisibleBeforeGrouping\r\n"),
            Names->Text());
  Free(Names);

  // Restoring an alignment into a column on the default editor gives it own
  // properties and leaves the shared default unchanged.
  TvlEditRepositoryItem* Default = StringDefault(Name);
  const TAlignment DefaultAlignment = Default->Properties()->Alignment()->Horz();
  Name->SetStoredPropertyValue(u"AlignmentHorz", Variant(Integer(taRightJustify)));
  ASSERT_NE(nullptr, Name->Properties());
  EXPECT_EQ(taRightJustify, Name->PropertiesValue()->Alignment()->Horz());
  EXPECT_EQ(DefaultAlignment, Default->Properties()->Alignment()->Horz());
  EXPECT_EQ(Integer(taRightJustify), Name->GetStoredPropertyValue(u"AlignmentHorz").AsInteger());

  // Stored values of the wrong kind or out of range are ignored.
  Name->SetStoredPropertyValue(u"SortOrder", Variant(7));
  Name->SetStoredPropertyValue(u"AlignmentHorz", Variant(String(u"right")));
  Name->SetStoredPropertyValue(u"Visible", Variant(String(u"no")));
  Name->SetStoredPropertyValue(u"Index", Variant(-20));
  EXPECT_EQ(soNone, Name->SortOrder());
  EXPECT_EQ(taRightJustify, Name->PropertiesValue()->Alignment()->Horz());
  EXPECT_TRUE(Name->Visible());
  EXPECT_EQ(0, Name->Index());

  Name->SetStoredPropertyValue(u"SortOrder", Variant(Integer(soDescending)));
  EXPECT_EQ(soDescending, Name->SortOrder());
  EXPECT_EQ(0, Name->SortIndex());
  Name->SetStoredPropertyValue(u"Visible", Variant(false));
  EXPECT_FALSE(Name->Visible());
  // Unknown names go to the handlers, and are ignored without one.
  Name->SetStoredPropertyValue(u"Colour", Variant(3));
  EXPECT_TRUE(VarIsEmpty(Name->GetStoredPropertyValue(u"Colour")));
}

TEST_F(TableItemTest, GroupingRemembersTheVisibilityBeforeTheFirstGrouping) {
  Name->SetPropertiesClass(TextProperties());
  Name->SetVisible(false);
  Name->SetGroupIndex(0);
  EXPECT_EQ(0, Name->GroupIndex());
  EXPECT_FALSE(Name->WasVisibleBeforeGrouping());
  Total->SetGroupIndex(0);  // Name moves to the second level
  Name->SetVisible(true);
  Name->SetGroupIndex(0);
  EXPECT_FALSE(Name->WasVisibleBeforeGrouping());
}

// The layout storage hands Booleans over as the texts "True" and "False": a
// stored layout brings back the visibility before grouping (and, through the
// item alone, the visibility) from those texts.
TEST_F(TableItemTest, StoredBooleansComeBackAsTexts) {
  Name->SetPropertiesClass(TextProperties());
  Name->SetGroupIndex(0);
  ASSERT_TRUE(Name->WasVisibleBeforeGrouping());
  TMemoryStream* Stream = New<TMemoryStream>();
  TvlStorage* Store = New<TvlStorage>(String(), static_cast<TStream*>(Stream));
  Store->StoreToStream(Name);
  Free(Store);
  Name->SetStoredPropertyValue(u"WasVisibleBeforeGrouping", Variant(false));
  ASSERT_FALSE(Name->WasVisibleBeforeGrouping());
  Stream->SetPosition(0);
  TvlStorage* Restore = New<TvlStorage>(String(), static_cast<TStream*>(Stream));
  Restore->RestoreFromStream(Name);
  Free(Restore);
  Free(Stream);
  EXPECT_TRUE(Name->WasVisibleBeforeGrouping());

  Name->SetStoredPropertyValue(u"Visible", Variant(String(u"False")));
  EXPECT_FALSE(Name->Visible());
  Name->SetStoredPropertyValue(u"Visible", Variant(String(u"True")));
  EXPECT_TRUE(Name->Visible());
  Name->SetStoredPropertyValue(u"Visible", Variant(String(u"Truthy")));
  EXPECT_TRUE(Name->Visible());
}

// --- Records ------------------------------------------------------------------------------------

TEST_F(TableItemTest, OnlyTouchedRecordsAreMade) {
  AddRows(1000);
  ASSERT_EQ(1000, Data()->RecordCount());
  EXPECT_EQ(0, Data()->CreatedRecordCount());
  for (Integer I = 0; I < 20; ++I) ASSERT_NE(nullptr, Data()->GetRecordByIndex(I));
  EXPECT_EQ(20, Data()->CreatedRecordCount());
  TvlCustomGridRecord* Last = Data()->GetRecordByIndex(999);
  ASSERT_NE(nullptr, Last);
  EXPECT_EQ(21, Data()->CreatedRecordCount());
  EXPECT_EQ(Last, Data()->GetRecordByIndex(999));  // made once
  EXPECT_TRUE(Last->IsLast());
  EXPECT_EQ(Variant(999), Last->GetValue(1));
  EXPECT_EQ(nullptr, Data()->GetRecordByIndex(-1));
  EXPECT_EQ(nullptr, Data()->GetRecordByIndex(1000));
  EXPECT_THROW(Data()->GetRecord(1000), EListError);
  // While the view is locked, a record made already is found by its record index.
  View->BeginUpdate();
  EXPECT_EQ(Last, Data()->GetRecordByRecordIndex(999));
  View->EndUpdate();
  EXPECT_EQ(nullptr, Data()->GetRecordByRecordIndex(1000));
  // A data change frees the objects and keeps one empty slot per row.
  AddRows(1);
  EXPECT_EQ(1001, Data()->RecordCount());
  EXPECT_EQ(0, Data()->CreatedRecordCount());
}

TEST_F(TableItemTest, RecordHitTestSurvivesARefresh) {
  AddRows(10);
  auto* HitTest = static_cast<TvlGridRecordHitTest*>(ClassOf<TvlGridRecordHitTest>()->Instance(TPoint{}));
  EXPECT_EQ(106, HitTest->HitTestCode());
  EXPECT_TRUE(HitTest->CanClick());
  EXPECT_FALSE(ClassOf<TvlGridExpandButtonHitTest>()->CanClick());
  HitTest->SetGridRecord(Data()->GetRecordByIndex(5));
  AddRows(1);  // the record objects are renewed
  TvlCustomGridRecord* R = HitTest->GridRecord();
  ASSERT_NE(nullptr, R);
  EXPECT_EQ(5, R->Index());
  EXPECT_EQ(R, Data()->GetRecordByIndex(5));
  DC()->SetRecordCount(3);  // the index is out of range now
  DataChanged();
  EXPECT_EQ(nullptr, HitTest->GridRecord());
  HitTest->SetGridRecord(nullptr);
  EXPECT_EQ(nullptr, HitTest->GridRecord());
  EXPECT_EQ(nullptr, HitTest->ViewData());
}

TEST_F(TableItemTest, HitTestCodes) {
  const std::pair<TvlCustomGridHitTestClass, Integer> Codes[] = {
      {ClassOf<TvlGridFilterHitTest>(), 101},
      {ClassOf<TvlGridFilterActivateButtonHitTest>(), 102},
      {ClassOf<TvlGridFilterCloseButtonHitTest>(), 103},
      {ClassOf<TvlGridFilterDropDownButtonHitTest>(), 104},
      {ClassOf<TvlGridFilterCustomizeButtonHitTest>(), 105},
      {ClassOf<TvlGridRecordHitTest>(), 106},
      {ClassOf<TvlGridRecordCellHitTest>(), 107},
      {ClassOf<TvlGridExpandButtonHitTest>(), 108},
  };
  for (const auto& [Class, Code] : Codes) EXPECT_EQ(Code, Class->HitTestCode());
}

TEST_F(TableItemTest, RecordKeysStartEditingAndExpand) {
  AddRows(3);
  TvlCustomGridRecord* R = Data()->GetRecordByIndex(1);
  View->Controller()->SetFocusedItem(Name);
  Word Key = win::VK_RETURN;
  R->KeyDown(Key, TShiftState{ssCtrl});  // Ctrl+Enter does nothing here
  EXPECT_EQ(win::VK_RETURN, Key);
  EXPECT_FALSE(Name->Editing());
  R->KeyDown(Key, TShiftState{});
  EXPECT_TRUE(Name->Editing());
  EXPECT_EQ(0, Key);
  Key = win::VK_ADD;  // a data row does not expand
  R->KeyDown(Key, TShiftState{});
  EXPECT_EQ(win::VK_ADD, Key);
}

// An editor's handler frees the focused item as Enter starts editing it: the
// record stops without touching the item and leaves the key alone.
TEST_F(TableItemTest, ItemFreedAsEnterStartsEditingIt) {
  AddRows(2);
  TvlCustomGridTableItem* Item = New<TvlCustomGridTableItem>(static_cast<TComponent*>(Form));
  View->AddItem(Item);
  TWeakRef<TvlCustomGridTableItem> Ref(Item);
  TvlCustomGridRecord* R = Data()->GetRecordByIndex(0);
  View->Controller()->SetFocusedItem(Item);
  View->LogController()->EditingItemSet = [](TvlCustomGridTableItem* I) {
    if (I) Free(I);
  };
  Word Key = win::VK_RETURN;
  R->KeyDown(Key, TShiftState{});
  View->LogController()->EditingItemSet = nullptr;
  EXPECT_EQ(nullptr, Ref.Get());
  EXPECT_EQ(win::VK_RETURN, Key);
  EXPECT_EQ(2, View->ItemCount());
}

TEST_F(TableItemTest, GroupingByMonthGoesThroughTheViewData) {
  SetSystemLocale(TSystemLocale::Turkish);
  Name->DataBinding()->SetValueTypeClass(ClassOf<TvlDateTimeValueType>());
  Name->SetPropertiesClass(TextProperties());
  const TDateTime Dates[] = {EncodeDate(2011, 3, 20), EncodeDate(2011, 3, 2), EncodeDate(2011, 4, 1)};
  DC()->BeginUpdate();
  for (TDateTime D : Dates) DC()->SetValue(DC()->AppendRecord(), 0, VarFromDateTime(D));
  DC()->EndUpdate();
  DataChanged();
  Name->SetDateTimeGrouping(dtgByMonth);
  TvlCustomDataField* Field = DC()->GetItemField(0);
  EXPECT_TRUE(Data()->HasCustomDataHandling(Name, doGrouping));
  EXPECT_FALSE(Data()->HasCustomDataHandling(Name, doSorting));
  EXPECT_FALSE(Data()->HasCustomDataHandling(Total, doGrouping));
  // Two dates of March are one group; inside the group they keep their own order.
  EXPECT_EQ(0, Data()->CustomCompareDataValues(Field, VarFromDateTime(Dates[0]), VarFromDateTime(Dates[1]),
                                                dccmGrouping));
  EXPECT_NE(0, Data()->CustomCompareDataValues(Field, VarFromDateTime(Dates[0]), VarFromDateTime(Dates[2]),
                                                dccmGrouping));
  EXPECT_TRUE(Data()->NeedsCustomDataComparison(Field, dccmGrouping));
  EXPECT_FALSE(Data()->NeedsCustomDataComparison(Field, dccmSorting));  // not grouped
  Name->SetGroupIndex(0);
  EXPECT_FALSE(Data()->NeedsCustomDataComparison(Field, dccmSorting));  // the last level, no time
  EXPECT_EQ(String(u"Mart 2011"), Data()->GetCustomDataDisplayText(0, 0, doGrouping));
  // A stored value no calendar date can place keeps its own value (no range raises on it).
  for (double Odd : {std::nan(""), 1e300, -1e9}) {
    const Variant V = VarFromDateTime(Odd);
    EXPECT_EQ(0, vlCompareVariants(V, Data()->GetCustomDataValue(Name, V, doGrouping)));
  }
  // Filtering ignores the time only when the view and the item say so.
  EXPECT_FALSE(Data()->HasCustomDataHandling(Name, doFiltering));
  View->DateTimeHandling()->SetIgnoreTimeForFiltering(true);
  EXPECT_TRUE(Data()->HasCustomDataHandling(Name, doFiltering));
  EXPECT_EQ(EncodeDate(2011, 3, 2),
            VarToDateTime(Data()->GetCustomDataValue(Name, VarFromDateTime(Dates[1] + 0.75), doFiltering)));
}

// Before 30 December 1899 a date-time's fraction is negative; an hour group
// still takes the hour and orders its records by the time of day from
// midnight on, down to the calendar's first day.
TEST_F(TableItemTest, HourGroupingReachesTheCalendarsFirstDay) {
  Name->DataBinding()->SetValueTypeClass(ClassOf<TvlDateTimeValueType>());
  Name->SetDateTimeGrouping(dtgByHour);
  for (TDateTime Day : {EncodeDate(1850, 6, 1), EncodeDate(1, 1, 1)}) {
    SCOPED_TRACE(Day);
    const Variant Morning = VarFromDateTime(Day - 0.25), Evening = VarFromDateTime(Day - 0.75);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), VarToDateTime(Data()->GetCustomDataValue(Name, Morning, doGrouping)));
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), VarToDateTime(Data()->GetCustomDataValue(Name, Evening, doGrouping)));
    EXPECT_LT(vlCompareVariants(Data()->GetCustomDataValue(Name, Morning, doSorting),
                                Data()->GetCustomDataValue(Name, Evening, doSorting)),
              0);
  }
}

// --- An item freed from its own handlers --------------------------------------------------------

// Each handler frees the item that raised it; the code that called out stops
// without touching it (the sanitizer build reports a touch) and the view goes on.
class TItemFreer : public TObject {
  CL_CLASS(TItemFreer, TObject)
 public:
  int Runs = 0;
  void Done(TvlCustomGridTableItem* Sender) {
    ++Runs;
    Free(Sender);
  }
  void DataText(TvlCustomGridTableItem* Sender, Integer, String&) { Done(Sender); }
  void Ranges(TObject* Sender, TvlGridDateRanges*) { Done(static_cast<TvlCustomGridTableItem*>(Sender)); }
  void Properties(TvlCustomGridTableItem* Sender, TvlCustomGridRecord*, TvlCustomEditProperties*&) { Done(Sender); }
  void StoredNames(TvlCustomGridTableItem* Sender, TStrings*) { Done(Sender); }
  void StoredValue(TvlCustomGridTableItem* Sender, const String&, const Variant&) { Done(Sender); }
  void StoredValueRead(TvlCustomGridTableItem* Sender, const String&, Variant&) { Done(Sender); }
  void FilterText(TvlCustomGridTableItem* Sender, const Variant&, String&) { Done(Sender); }
  void FilterValues(TvlCustomGridTableItem* Sender, TvlDataFilterValueList*) { Done(Sender); }
};
CL_IMPLEMENT_CLASS(TItemFreer)

TEST_F(TableItemTest, ItemFreedFromItsOwnHandlers) {
  AddRows(5);
  struct {
    const char* Handler;
    std::function<void(TvlCustomGridTableItem*, TItemFreer*)> Hook;
    std::function<void(TvlCustomGridTableItem*)> Act;
  } Rows[] = {
      {"OnGetDataText in best fit",
       [](auto* I, auto* F) { I->SetOnGetDataText(TvlGetDataTextEvent(F, &TItemFreer::DataText)); },
       [](auto* I) { I->ApplyBestFit(); }},
      {"OnInitGroupingDateRanges",
       [](auto* I, auto* F) { I->SetOnInitGroupingDateRanges(TvlGridInitDateRangesEvent(F, &TItemFreer::Ranges)); },
       [](auto* I) { I->SetDateTimeGrouping(dtgByMonth); }},
      {"OnInitFilteringDateRanges",
       [](auto* I, auto* F) {
         I->SetOnInitFilteringDateRanges(TvlGridInitDateRangesEvent(F, &TItemFreer::Ranges));
       },
       [](auto* I) { I->InitFilteringDateRanges(); }},
      {"OnGetProperties",
       [](auto* I, auto* F) { I->SetOnGetProperties(TvlGetPropertiesEvent(F, &TItemFreer::Properties)); },
       [](auto* I) { I->GetPropertiesForEdit(); }},
      {"OnGetPropertiesForEdit",
       [](auto* I, auto* F) { I->SetOnGetPropertiesForEdit(TvlGetPropertiesEvent(F, &TItemFreer::Properties)); },
       [](auto* I) { I->GetPropertiesForEdit(); }},
      {"OnGetStoredProperties",
       [](auto* I, auto* F) {
         I->SetOnGetStoredProperties(TvlGridItemGetStoredPropertiesEvent(F, &TItemFreer::StoredNames));
       },
       [](auto* I) {
         TStringList* L = New<TStringList>();
         I->GetStoredProperties(L);
         Free(L);
       }},
      {"OnSetStoredPropertyValue",
       [](auto* I, auto* F) {
         I->SetOnSetStoredPropertyValue(TvlGridItemSetStoredPropertyValueEvent(F, &TItemFreer::StoredValue));
       },
       [](auto* I) { I->SetStoredPropertyValue(u"Custom", Variant(1)); }},
      {"OnGetStoredPropertyValue",
       [](auto* I, auto* F) {
         I->SetOnGetStoredPropertyValue(TvlGridItemGetStoredPropertyValueEvent(F, &TItemFreer::StoredValueRead));
       },
       [](auto* I) { I->GetStoredPropertyValue(u"Custom"); }},
      // With own properties, which go with the freed item: the caller gets none.
      {"OnGetProperties in a cell's text",
       [](auto* I, auto* F) {
         I->SetPropertiesClass(TextProperties());
         I->SetOnGetProperties(TvlGetPropertiesEvent(F, &TItemFreer::Properties));
       },
       [&](auto* I) {
         ASSERT_NE(nullptr, Data()->GetRecordByIndex(0));
         String Text;
         EXPECT_FALSE(Data()->GetDisplayText(0, I->Index(), Text));
       }},
      {"OnGetPropertiesForEdit in EditValue",
       [](auto* I, auto* F) {
         I->SetPropertiesClass(TextProperties());
         I->SetOnGetPropertiesForEdit(TvlGetPropertiesEvent(F, &TItemFreer::Properties));
       },
       [&](auto* I) {
         DC()->ChangeFocusedRowIndex(0);
         EXPECT_TRUE(VarIsEmpty(I->EditValue()));
       }},
      {"OnGetPropertiesForEdit in SetEditValue",
       [](auto* I, auto* F) {
         I->SetPropertiesClass(TextProperties());
         I->SetOnGetPropertiesForEdit(TvlGetPropertiesEvent(F, &TItemFreer::Properties));
       },
       [&](auto* I) {
         DC()->ChangeFocusedRowIndex(0);
         I->SetEditValue(Variant(String(u"x")));
       }},
      {"OnGetFilterDisplayText",
       [](auto* I, auto* F) { I->SetOnGetFilterDisplayText(TvlGetFilterDisplayTextEvent(F, &TItemFreer::FilterText)); },
       [](auto* I) { EXPECT_EQ(nullptr, I->DataBinding()->AddToFilter(nullptr, foEqual, Variant(1))); }},
      {"OnGetFilterValues",
       [](auto* I, auto* F) { I->SetOnGetFilterValues(TvlGetFilterValuesEvent(F, &TItemFreer::FilterValues)); },
       [&](auto* I) {
         TStringList* L = New<TStringList>();
         TvlGridFilterValueList* Values = Data()->CreateFilterValueList();
         I->DataBinding()->GetFilterStrings(L, Values);
         Free(Values);
         Free(L);
       }},
  };
  for (auto& Row : Rows) {
    SCOPED_TRACE(Row.Handler);
    TvlCustomGridTableItem* Item = New<TvlCustomGridTableItem>(static_cast<TComponent*>(Form));
    View->AddItem(Item);
    TWeakRef<TvlCustomGridTableItem> Ref(Item);
    TItemFreer* Freer = New<TItemFreer>();
    Row.Hook(Item, Freer);
    Row.Act(Item);
    EXPECT_EQ(1, Freer->Runs);
    EXPECT_EQ(nullptr, Ref.Get());
    EXPECT_EQ(2, View->ItemCount());
    Free(Freer);
  }
}

// The view's OnInitGroupingDateRanges runs as an item joins the view; freeing
// the item there leaves the view with its other items.
TEST_F(TableItemTest, ItemFreedAsItJoinsTheView) {
  TItemFreer* Freer = New<TItemFreer>();
  View->SetOnInitGroupingDateRanges(TvlGridViewInitDateRangesEvent(Freer, &TItemFreer::Ranges));
  TvlCustomGridTableItem* Item = New<TvlCustomGridTableItem>(static_cast<TComponent*>(Form));
  TWeakRef<TvlCustomGridTableItem> Ref(Item);
  View->AddItem(Item);
  EXPECT_EQ(1, Freer->Runs);
  EXPECT_EQ(nullptr, Ref.Get());
  EXPECT_EQ(2, View->ItemCount());
  EXPECT_EQ(1, Total->Index());
  View->SetOnInitGroupingDateRanges(TvlGridViewInitDateRangesEvent());
  Free(Freer);
}

// --- Options ------------------------------------------------------------------------------------

TEST_F(TableItemTest, OptionDefaultsAndChangeKinds) {
  auto* B = View->TableOptionsBehavior();
  auto* C = View->OptionsCustomize();
  auto* D = View->TableOptionsData();
  auto* S = View->TableOptionsSelection();
  auto* V = View->TableOptionsView();
  struct {
    const char* Name;
    Boolean Default;
    std::function<Boolean()> Get;
    std::function<void(Boolean)> Set;
    TvlGridViewChangeKind Kind;
  } Cases[] = {
      {"AlwaysShowEditor", false, [&] { return B->AlwaysShowEditor(); }, [&](Boolean X) { B->SetAlwaysShowEditor(X); }, vcProperty},
      {"CellHints", false, [&] { return B->CellHints(); }, [&](Boolean X) { B->SetCellHints(X); }, vcProperty},
      {"CopyCaptionsToClipboard", true, [&] { return B->CopyCaptionsToClipboard(); }, [&](Boolean X) { B->SetCopyCaptionsToClipboard(X); }, vcProperty},
      {"DragHighlighting", true, [&] { return B->DragHighlighting(); }, [&](Boolean X) { B->SetDragHighlighting(X); }, vcProperty},
      {"DragOpening", true, [&] { return B->DragOpening(); }, [&](Boolean X) { B->SetDragOpening(X); }, vcProperty},
      {"DragScrolling", true, [&] { return B->DragScrolling(); }, [&](Boolean X) { B->SetDragScrolling(X); }, vcProperty},
      {"ImmediateEditor", true, [&] { return B->ImmediateEditor(); }, [&](Boolean X) { B->SetImmediateEditor(X); }, vcProperty},
      {"IncSearch", false, [&] { return B->IncSearch(); }, [&](Boolean X) { B->SetIncSearch(X); }, vcProperty},
      {"FocusCellOnTab", false, [&] { return B->FocusCellOnTab(); }, [&](Boolean X) { B->SetFocusCellOnTab(X); }, vcProperty},
      {"ItemFiltering", true, [&] { return C->ItemFiltering(); }, [&](Boolean X) { C->SetItemFiltering(X); }, vcSize},
      {"ItemGrouping", true, [&] { return C->ItemGrouping(); }, [&](Boolean X) { C->SetItemGrouping(X); }, vcProperty},
      {"ItemHiding", false, [&] { return C->ItemHiding(); }, [&](Boolean X) { C->SetItemHiding(X); }, vcProperty},
      {"ItemMoving", true, [&] { return C->ItemMoving(); }, [&](Boolean X) { C->SetItemMoving(X); }, vcProperty},
      {"ItemsQuickCustomization", false, [&] { return C->ItemsQuickCustomization(); }, [&](Boolean X) { C->SetItemsQuickCustomization(X); }, vcSize},
      {"Appending", false, [&] { return D->Appending(); }, [&](Boolean X) { D->SetAppending(X); }, vcProperty},
      {"CancelOnExit", true, [&] { return D->CancelOnExit(); }, [&](Boolean X) { D->SetCancelOnExit(X); }, vcProperty},
      {"Deleting", true, [&] { return D->Deleting(); }, [&](Boolean X) { D->SetDeleting(X); }, vcProperty},
      {"Editing", true, [&] { return D->Editing(); }, [&](Boolean X) { D->SetEditing(X); }, vcLayout},
      {"Inserting", true, [&] { return D->Inserting(); }, [&](Boolean X) { D->SetInserting(X); }, vcProperty},
      {"CellSelect", true, [&] { return S->CellSelect(); }, [&](Boolean X) { S->SetCellSelect(X); }, vcProperty},
      {"HideFocusRectOnExit", true, [&] { return S->HideFocusRectOnExit(); }, [&](Boolean X) { S->SetHideFocusRectOnExit(X); }, vcLayout},
      {"HideSelection", false, [&] { return S->HideSelection(); }, [&](Boolean X) { S->SetHideSelection(X); }, vcLayout},
      {"InvertSelect", true, [&] { return S->InvertSelect(); }, [&](Boolean X) { S->SetInvertSelect(X); }, vcLayout},
      {"MultiSelect", false, [&] { return S->MultiSelect(); }, [&](Boolean X) { S->SetMultiSelect(X); }, vcProperty},
      {"UnselectFocusedRecordOnExit", true, [&] { return S->UnselectFocusedRecordOnExit(); }, [&](Boolean X) { S->SetUnselectFocusedRecordOnExit(X); }, vcProperty},
      {"CellAutoHeight", false, [&] { return V->CellAutoHeight(); }, [&](Boolean X) { V->SetCellAutoHeight(X); }, vcSize},
      {"CellEndEllipsis", false, [&] { return V->CellEndEllipsis(); }, [&](Boolean X) { V->SetCellEndEllipsis(X); }, vcLayout},
      {"FocusRect", true, [&] { return V->FocusRect(); }, [&](Boolean X) { V->SetFocusRect(X); }, vcLayout},
      {"ItemCaptionAutoHeight", false, [&] { return V->ItemCaptionAutoHeight(); }, [&](Boolean X) { V->SetItemCaptionAutoHeight(X); }, vcSize},
      {"Navigator", false, [&] { return V->Navigator(); }, [&](Boolean X) { V->SetNavigator(X); }, vcSize},
  };
  for (auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Case.Default, Case.Get());
    View->Kinds.clear();
    Case.Set(Case.Default);  // unchanged: nothing reported
    EXPECT_TRUE(View->Kinds.empty());
    Case.Set(!Case.Default);
    EXPECT_EQ(!Case.Default, Case.Get());
    EXPECT_EQ(std::vector<TvlGridViewChangeKind>{Case.Kind}, View->Kinds);
    Case.Set(Case.Default);
  }
  // Integer options: defaults, negative values clamp to 0.
  EXPECT_EQ(0, B->BestFitMaxRecordCount());
  B->SetBestFitMaxRecordCount(-4);
  EXPECT_EQ(0, B->BestFitMaxRecordCount());
  EXPECT_EQ(50, V->NavigatorOffset());
  V->SetNavigatorOffset(-1);
  EXPECT_EQ(0, V->NavigatorOffset());
  V->SetCellTextMaxLineCount(-2);
  EXPECT_EQ(0, V->CellTextMaxLineCount());
  EXPECT_EQ(gsebNever, V->ShowEditButtons());
  EXPECT_EQ(sfbWhenSelected, V->ShowItemFilterButtons());
  EXPECT_EQ(dfNone, B->DragFocusing());
  EXPECT_EQ(qcrDefault, C->ItemsQuickCustomizationReordering());
  // The no-data text is written only when it differs from the resource text.
  EXPECT_EQ(String(u"<No data to display>"), V->NoDataToDisplayInfoText());
  EXPECT_FALSE(V->IsNoDataToDisplayInfoTextStored());
  V->SetNoDataToDisplayInfoText(u"Kayıt yok");
  EXPECT_TRUE(V->IsNoDataToDisplayInfoTextStored());
  // Reordering in the quick customization follows ItemMoving by default.
  EXPECT_TRUE(C->SupportsItemsQuickCustomizationReordering());
  C->SetItemMoving(false);
  EXPECT_FALSE(C->SupportsItemsQuickCustomizationReordering());
  C->SetItemsQuickCustomizationReordering(qcrEnabled);
  EXPECT_TRUE(C->SupportsItemsQuickCustomizationReordering());
  // MultiSelect lives in the data controller.
  S->SetMultiSelect(true);
  EXPECT_TRUE(DC()->MultiSelect());
  EXPECT_TRUE(S->IsMultiSelectStored());
}

TEST_F(TableItemTest, OptionSideEffects) {
  // Editing off closes the editor; CellSelect off clears the focused item, on focuses the first.
  View->Controller()->SetEditingItem(Name);
  View->TableOptionsData()->SetEditing(false);
  EXPECT_EQ(nullptr, View->Controller()->EditingItem());
  View->Controller()->SetFocusedItem(Total);
  View->TableOptionsSelection()->SetCellSelect(false);
  EXPECT_EQ(nullptr, View->Controller()->FocusedItem());
  View->TableOptionsSelection()->SetCellSelect(true);
  EXPECT_EQ(Name, View->Controller()->FocusedItem());
  // IncSearch off cancels a running search.
  View->TableOptionsBehavior()->SetIncSearch(true);
  View->LogController()->Log.clear();
  View->TableOptionsBehavior()->SetIncSearch(false);
  EXPECT_EQ(std::vector<std::string>{"cancelsearch"}, View->LogController()->Log);
  // FocusCellOnTab lets the site take the Tab key.
  ASSERT_NE(nullptr, View->Site());
  View->TableOptionsBehavior()->SetFocusCellOnTab(true);
  EXPECT_TRUE(View->Site()->Keys().Contains(kTab));
  View->TableOptionsBehavior()->SetFocusCellOnTab(false);
  EXPECT_FALSE(View->Site()->Keys().Contains(kTab));
}

}  // namespace
