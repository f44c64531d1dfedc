// The default editors the editor areas register at start-up, the repository
// item kinds and the editor registration. Some editor kinds are built by
// later work: the tables name their classes in kNotYetBuilt; a kind's own
// work registers it and takes it off that list, and the tables then check it.
#include <gtest/gtest.h>

#include <set>

#include "lib/data/vlValueTypes.h"
#include "lib/editors/buttons/vlButtonRepositoryItems.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"
#include "lib/editors/masks/vlMaskRepositoryItems.h"
#include "lib/editors/masks/vlTimeEdit.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/db/MemData.h"
#include "platform/vcl/Controls.h"
#include "tests/lib/data/LogTestDatabase.h"
#include "tests/lib/editors/FormFromText.h"

namespace {

// Classes named by the registries whose editors do not exist yet.
const std::set<String> kNotYetBuilt = {};

// Tells whether a class name is listed in kNotYetBuilt. While the set is empty this returns false
// for every name, so every check in the file takes the path that expects the class to exist.
Boolean NotYetBuilt(const String& AClassName) { return kNotYetBuilt.count(AClassName) > 0; }

// The answer a registry gives for a key whose editor is expected to be
// AClassName: that editor's item, or the fallback while it is not built.
void ExpectItem(TvlEditRepositoryItem* AItem, const String& AClassName, TvlEditRepositoryItem* AFallback) {
  // For a listed class, two things are checked: the class registry must not know the name yet, and
  // the registry must have answered with the fallback. Once the class gets registered, the first
  // expectation fails with a message saying what to do.
  if (NotYetBuilt(AClassName)) {
    EXPECT_EQ(GetClass(AClassName), nullptr)
        << UTF16ToUTF8(AClassName) << " exists now: register it and take it off kNotYetBuilt";
    EXPECT_EQ(AItem, AFallback);
    return;
  }
  // ASSERT_NE inside a void helper returns only from this helper. The calling loop goes on with
  // the next key, so one missing item does not hide the others.
  ASSERT_NE(AItem, nullptr);
  EXPECT_EQ(AItem->ClassName(), AClassName);
  // The item must belong to the default edit repository that the editor areas fill at start-up,
  // not to some other repository.
  EXPECT_EQ(AItem->Repository(), vlGetDefaultEditRepository());
}

// Maps a field type to the class name of the item expected for it. Any type not listed, for
// example ftInteger, falls to the mask item. ftCurrency is also not listed here;
// GetItemByFieldFollowsTheTable gives it the currency item on its own.
String ItemForFieldType(TFieldType AType) {
  switch (AType) {
    case ftBoolean:
      return u"TvlEditRepositoryCheckBoxItem";
    case ftDate:
    case ftDateTime:
    case ftTimeStamp:
      return u"TvlEditRepositoryDateItem";
    case ftTime:
      return u"TvlEditRepositoryTimeItem";
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
      return u"TvlEditRepositoryBlobItem";
    case ftMemo:
    case ftOraClob:
    case ftWideMemo:
      return u"TvlEditRepositoryMemoItem";
    case ftGraphic:
      return u"TvlEditRepositoryImageItem";
    default:
      return u"TvlEditRepositoryMaskItem";
  }
}

TEST(DefaultRepositoryItems, EveryFieldTypeGetsItsEditor) {
  TvlEditDBRegisteredRepositoryItems* items = vlGetDBRepositoryItems();
  TvlEditRepositoryItem* mask = items->GetDefaultItem();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->ClassName(), u"TvlEditRepositoryMaskItem");
  // Each field-type ordinal from 0 to 51 inclusive is checked, each one against the mask item as
  // its fallback.
  for (Integer t = 0; t <= 51; ++t) {
    SCOPED_TRACE(testing::Message() << "field type " << t);
    ExpectItem(items->GetItem(TFieldType(t)), ItemForFieldType(TFieldType(t)), mask);
  }
  // Each type of the table has an item of its own.
  EXPECT_NE(items->GetItem(ftMemo), items->GetItem(ftWideMemo));
  // ftMemo, ftOraClob and ftWideMemo all expect the memo item class, yet each must be a separate
  // object.
  EXPECT_NE(items->GetItem(ftMemo), items->GetItem(ftOraClob));
  // The DB registry's Boolean item must not be the same object as the data registry's item for the
  // Boolean value type, even though both are check-box items.
  EXPECT_NE(items->GetItem(ftBoolean), vlGetDataRepositoryItems()->GetItem(ClassOf<TvlBooleanValueType>()));
}

// GetItemByField over a field of each type the platform's data sets make,
// and the lookup and currency fields.
TEST(DefaultRepositoryItems, GetItemByFieldFollowsTheTable) {
  TvlEditDBRegisteredRepositoryItems* items = vlGetDBRepositoryItems();
  TvlEditRepositoryItem* mask = items->GetDefaultItem();
  // The data set has no owner, so Finally frees it when the test leaves scope. The lookup and
  // currency fields made below are created with the data set as their owner.
  TMemDataSet* data = New<TMemDataSet>(static_cast<TComponent*>(nullptr));
  Finally freeData([&] { Free(data); });
  std::vector<TFieldType> types;
  for (Integer t = 0; t <= 51; ++t)
    if (DefaultFieldClass(TFieldType(t))) types.push_back(TFieldType(t));
  for (size_t i = 0; i < types.size(); ++i)
    data->FieldDefs()->Add(u"F" + IntToStr(Integer(i)), types[i], types[i] == ftBCD ? 4 : 16);
  data->Open();
  for (size_t i = 0; i < types.size(); ++i) {
    TField* field = data->Fields()->Fields(Integer(i));
    SCOPED_TRACE(testing::Message() << "field " << UTF16ToUTF8(field->ClassName()) << " of type "
                                    << Integer(field->DataType()));
    // A plain currency field expects the currency item, where ItemForFieldType would give the mask
    // item.
    const String expected = field->DataType() == ftCurrency ? String(u"TvlEditRepositoryCurrencyItem")
                                                            : ItemForFieldType(field->DataType());
    ExpectItem(items->GetItemByField(field), expected, mask);
  }
  // A null field gets the default mask item, not a failure.
  EXPECT_EQ(items->GetItemByField(nullptr), mask);

  TFloatField* lookup = New<TFloatField>(data);
  lookup->SetCurrency(true);
  lookup->SetFieldKind(fkLookup);
  // This float field is both currency and lookup, and the lookup kind decides: it gets the lookup
  // combo box item, not the currency item.
  ExpectItem(items->GetItemByField(lookup), u"TvlEditRepositoryLookupComboBoxItem", mask);
  TBCDField* money = New<TBCDField>(data);
  money->SetCurrency(true);
  // A BCD field flagged as currency gets the currency item. By its type alone, through the table,
  // it would get the mask item.
  ExpectItem(items->GetItemByField(money), u"TvlEditRepositoryCurrencyItem", mask);
}

// The main window's log grid, whose columns set no editor of their own:
// over the log's fields read from a real SQLite file, the Boolean field
// gets the check box, the load time the date editor, every other field the
// mask editor.
TEST(DefaultRepositoryItems, TheLogFieldsGetTheirEditors) {
  TvlEditDBRegisteredRepositoryItems* items = vlGetDBRepositoryItems();
  TvlEditRepositoryItem* mask = items->GetDefaultItem();
  TLogTestDatabase db("default_items_log");
  db.Set->Open();
  // Pins the log's field count at 16, so a change to the log's fields stops the test before any
  // per-field comparison runs.
  ASSERT_EQ(db.Set->FieldCount(), 16);
  for (Integer i = 0; i < db.Set->FieldCount(); ++i) {
    TField* field = db.Set->Fields()->Fields(i);
    SCOPED_TRACE(UTF16ToUTF8(field->FieldName()));
    const String name = field->FieldName();
    // Only two field names are singled out; every other log field must get the mask item.
    const String expected = name == u"CokluTarife" ? String(u"TvlEditRepositoryCheckBoxItem")
                            : name == u"YuklemeTS" ? String(u"TvlEditRepositoryDateItem")
                                                   : String(u"TvlEditRepositoryMaskItem");
    ExpectItem(items->GetItemByField(field), expected, mask);
  }
}

TEST(DefaultRepositoryItems, EveryValueTypeGetsItsEditor) {
  // The data registry is keyed by value-type class rather than field type, and its fallback is the
  // text item.
  TvlEditDataRegisteredRepositoryItems* items = vlGetDataRepositoryItems();
  TvlEditRepositoryItem* text = items->GetDefaultItem();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->ClassName(), u"TvlEditRepositoryTextItem");
  const struct {
    TClass valueType;
    const char16_t* item;
  } rows[] = {
      {ClassOf<TvlBooleanValueType>(), u"TvlEditRepositoryCheckBoxItem"},
      {ClassOf<TvlCurrencyValueType>(), u"TvlEditRepositoryCurrencyItem"},
      {ClassOf<TvlDateTimeValueType>(), u"TvlEditRepositoryDateItem"},
      {ClassOf<TvlFMTBcdValueType>(), u"TvlEditRepositoryCurrencyItem"},
      {ClassOf<TvlSQLTimeStampValueType>(), u"TvlEditRepositoryDateItem"},
      {ClassOf<TvlStringValueType>(), u"TvlEditRepositoryTextItem"},
      {ClassOf<TvlIntegerValueType>(), u"TvlEditRepositoryTextItem"},
      {ClassOf<TvlFloatValueType>(), u"TvlEditRepositoryTextItem"},
  };
  // The FMTBcd value type shares the currency item. The string, integer and float value types
  // expect the text item, the same as the fallback, so for those rows the check cannot tell a
  // registered item from the default.
  for (const auto& r : rows) {
    SCOPED_TRACE(UTF16ToUTF8(r.valueType->ClassName()));
    ExpectItem(items->GetItem(r.valueType), r.item, text);
  }
}

// --- The item kinds ------------------------------------------------------------------------------------

TEST(RepositoryItemKinds, EachOwnsPropertiesOfItsEditorAndIsFoundByName) {
  const struct {
    const char16_t* item;
    const char16_t* properties;
  } kinds[] = {
      {u"TvlEditRepositoryTextItem", u"TvlTextEditProperties"},
      {u"TvlEditRepositoryButtonItem", u"TvlButtonEditProperties"},
      {u"TvlEditRepositoryImageItem", u"TvlImageProperties"},
      {u"TvlEditRepositoryComboBoxItem", u"TvlComboBoxProperties"},
      {u"TvlEditRepositoryMaskItem", u"TvlMaskEditProperties"},
      {u"TvlEditRepositoryPopupItem", u"TvlPopupEditProperties"},
      {u"TvlEditRepositoryCalcItem", u"TvlCalcEditProperties"},
      {u"TvlEditRepositoryDateItem", u"TvlDateEditProperties"},
      {u"TvlEditRepositoryCurrencyItem", u"TvlCurrencyEditProperties"},
      {u"TvlEditRepositorySpinItem", u"TvlSpinEditProperties"},
      {u"TvlEditRepositoryMemoItem", u"TvlMemoProperties"},
      {u"TvlEditRepositoryImageComboBoxItem", u"TvlImageComboBoxProperties"},
      {u"TvlEditRepositoryBlobItem", u"TvlBlobEditProperties"},
      {u"TvlEditRepositoryCheckBoxItem", u"TvlCheckBoxProperties"},
      {u"TvlEditRepositoryTimeItem", u"TvlTimeEditProperties"},
      {u"TvlEditRepositoryMRUItem", u"TvlMRUEditProperties"},
      {u"TvlEditRepositoryHyperLinkItem", u"TvlHyperLinkEditProperties"},
      {u"TvlEditRepositoryRadioGroupItem", u"TvlRadioGroupProperties"},
  };
  // A standalone repository with no owner, freed at scope exit; every item made in the loop is
  // created inside it.
  TvlEditRepository* repository = New<TvlEditRepository>(static_cast<TComponent*>(nullptr));
  Finally freeRepository([&] { Free(repository); });
  for (const auto& k : kinds) {
    SCOPED_TRACE(UTF16ToUTF8(k.item));
    TClass cls = GetClass(k.item);
    if (NotYetBuilt(k.item)) {
      EXPECT_EQ(cls, nullptr) << "exists now: take it off kNotYetBuilt";
      continue;
    }
    ASSERT_NE(cls, nullptr);
    // Each item class must be in TControl's class group.
    EXPECT_EQ(ClassGroupOf(cls), ClassOf<TControl>());
    TvlEditRepositoryItem* item = repository->CreateItem(TvlEditRepositoryItemClass(cls));
    // Both the properties object the item created and the class the item reports for its
    // properties must carry the expected name.
    EXPECT_EQ(item->Properties()->ClassName(), k.properties);
    EXPECT_EQ(item->GetEditPropertiesClass()->ClassName(), k.properties);
    const TPropInfo* info = GetPropInfo(item, u"Properties");
    ASSERT_NE(info, nullptr);
    // Properties must be a published property, reachable through the run-time type information,
    // and reading it that way must return the same object as the getter.
    EXPECT_EQ(GetObjectProp(item, u"Properties"), item->Properties());
  }
  EXPECT_EQ(ClassGroupOf(ClassOf<TvlEditRepository>()), ClassOf<TControl>());
}

TEST(RepositoryItemKinds, AnItemStreamedInFromAFormKeepsItsSettings) {
  // The form is streamed in from text. The time item is nested in the repository, and its settings
  // use dotted names that reach into its Properties object.
  TForm* form = NewFormFromText(
      "object Form1: TForm\n"
      "  object EditRepository1: TvlEditRepository\n"
      "    object TimeItem: TvlEditRepositoryTimeItem\n"
      "      Properties.ShowDate = True\n"
      "      Properties.TimeFormat = tfHourMin\n"
      "    end\n"
      "  end\n"
      "end\n");
  Finally freeForm([&] { Free(form); });
  TvlEditRepositoryTimeItem* item =
      dynamic_cast<TvlEditRepositoryTimeItem*>(form->FindComponent(u"TimeItem"));
  ASSERT_NE(item, nullptr);
  // Streaming the item in as a child of the repository sets its Repository to that component.
  EXPECT_EQ(item->Repository(), form->FindComponent(u"EditRepository1"));
  EXPECT_TRUE(item->Properties()->ShowDate());
  EXPECT_EQ(item->Properties()->TimeFormat(), tfHourMin);
}

TEST(RepositoryItemKinds, WritingPropertiesCopiesThemAndKeepsTheItemsOwn) {
  TvlEditRepository* repository = New<TvlEditRepository>(static_cast<TComponent*>(nullptr));
  Finally freeRepository([&] { Free(repository); });
  auto* item = static_cast<TvlEditRepositoryCheckBoxItem*>(
      repository->CreateItem(ClassOf<TvlEditRepositoryCheckBoxItem>()));
  auto* other = static_cast<TvlEditRepositoryCheckBoxItem*>(
      repository->CreateItem(ClassOf<TvlEditRepositoryCheckBoxItem>()));
  TvlCheckBoxProperties* own = item->Properties();
  other->Properties()->SetAllowGrayed(true);
  other->Properties()->SetValueChecked(Variant(String(u"E")));
  // SetProperties must copy values into the item's own properties object rather than take over the
  // other item's object.
  item->SetProperties(other->Properties());
  // The other item is freed before the checks, so the values read afterwards must come from the
  // item's own object.
  Free(other);
  // The properties pointer is unchanged after the write.
  EXPECT_EQ(item->Properties(), own);
  EXPECT_TRUE(own->AllowGrayed());
  EXPECT_EQ(VarToStr(own->ValueChecked()), u"E");
}

// --- Editor registration -------------------------------------------------------------------------------

TEST(EditorRegistration, PropertiesClassesAreListedWithTheirTextsAndFilterHelpers) {
  const struct {
    const char16_t* properties;
    const char16_t* description;
    const char16_t* hint;
    const char16_t* helper;  // empty: none
  } rows[] = {
      {u"TvlMRUEditProperties", u"MRUEdit",
       u"Represents a text editor displaying the list of most recently used items (MRU) within a dropdown "
       u"window",
       u"TvlFilterTextEditHelper"},
      {u"TvlHyperLinkEditProperties", u"HyperLink", u"Represents a text editor with hyperlink functionality",
       u"TvlFilterHyperLinkEditHelper"},
      {u"TvlSpinEditProperties", u"SpinEdit", u"Represents a spin editor", u"TvlFilterSpinEditHelper"},
      {u"TvlTimeEditProperties", u"TimeEdit", u"Represents an editor displaying time values",
       u"TvlFilterTimeEditHelper"},
      {u"TvlCalcEditProperties", u"CalcEdit", u"Represents an edit control with a dropdown calculator window",
       u"TvlFilterCalcEditHelper"},
      {u"TvlMemoProperties", u"Memo", u"Represents an edit control that allows editing memo data",
       u"TvlFilterMemoHelper"},
      {u"TvlImageProperties", u"Image", u"Represents an image editor", u""},
      {u"TvlCurrencyEditProperties", u"CurrencyEdit", u"Represents an editor enabling editing currency data",
       u"TvlFilterCurrencyEditHelper"},
      {u"TvlDateEditProperties", u"DateEdit", u"Represents an edit control with a dropdown calendar",
       u"TvlFilterDateEditHelper"},
      {u"TvlButtonEditProperties", u"ButtonEdit", u"Represents an edit control with embedded buttons", u""},
  };
  TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry();
  for (const auto& r : rows) {
    SCOPED_TRACE(UTF16ToUTF8(r.properties));
    // The lookup goes through the edit-properties registry by class name, not through the global
    // class registry.
    TClass cls = registry->FindByClassName(r.properties);
    if (NotYetBuilt(r.properties)) {
      EXPECT_EQ(cls, nullptr) << "registered now: take it off kNotYetBuilt";
      continue;
    }
    ASSERT_NE(cls, nullptr);
    // Description and hint must match the texts in the table exactly.
    EXPECT_EQ(registry->GetDescriptionByClass(cls), r.description);
    EXPECT_EQ(registry->GetHintByClass(cls), r.hint);
    // The filter helper is looked up by the properties class.
    TvlCustomFilterEditHelperClass helper = vlFilterEditsController()->FindHelper(cls);
    // A row with an empty helper string skips the helper check altogether. Rows with a name
    // require a helper of exactly that class.
    if (*r.helper) {
      ASSERT_TRUE(helper);
      EXPECT_EQ(helper->ClassName(), r.helper);
    }
  }
}

}  // namespace
