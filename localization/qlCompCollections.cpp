// String collections (sorted copies of the Strings lines for bisection),
// extended translations, and published properties read and written as text
// by a path from the owner.
#include <memory>
#include <string_view>

#include "localization/qlComp.h"
#include "localization/qlDispatcher.h"
#include "platform/classes/Filer.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"

// The type kind is published by the extended translations (found by
// argument-dependent lookup, so at global scope).
static const TTypeInfo* TypeInfoOf(const TTypeKind*) {
  // Built on the first call and kept in a function-local static, so every later call returns the
  // same type information.
  static const TTypeInfo* const info =
      MakeEnumTypeInfo(u"TTypeKind",
                       "tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, "
                       "tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, "
                       "tkDynArray, tkUString");
  return info;
}

namespace {

// These two marker characters open a ValuesEx payload written by WriteValuesEx; ReadValuesEx
// treats data without them as legacy text and has the owner decode it.
constexpr Char kValuesExMark1 = Char(0x044F);
constexpr Char kValuesExMark2 = Char(0x044E);

// Value n (from 1) of an extended translation's values (no path field).
String ExtendedValue(const String& Values, Char D, Integer N) { return ExtractField(Values, D, N - 1); }

// Lang counts from 1 and maps to Values index Lang - 1; 0, a negative number or one past the last
// value yields an empty string, so a SortID of 0 never reads a value here.
String ItemValue(TqlStringsCollectionItem* Item, Integer Lang) {
  TStringList* values = Item->Values();
  return Lang >= 1 && Lang <= values->Count() ? values->Strings(Lang - 1) : String();
}

// Case-insensitive ID order, the same order GetTranslationByID assumes when it bisects with
// CompareText.
Integer CompareByID(void*, TCollectionItem* A, TCollectionItem* B) {
  return CompareText(static_cast<TqlStringsCollectionItem*>(A)->ID(), static_cast<TqlStringsCollectionItem*>(B)->ID());
}

// Passed as UserData to CompareByLang for one CustomSort: which language value to compare and
// whether escapes are decoded first.
struct TLangSort {
  Integer Lang;
  Boolean Decode;
};

// Compares case-sensitively with CompareStr, matching FindByLang, which bisects with the same
// comparison on SortValue.
Integer CompareByLang(void* UserData, TCollectionItem* A, TCollectionItem* B) {
  auto* sort = static_cast<TLangSort*>(UserData);
  String a = ItemValue(static_cast<TqlStringsCollectionItem*>(A), sort->Lang);
  String b = ItemValue(static_cast<TqlStringsCollectionItem*>(B), sort->Lang);
  if (sort->Decode) {
    a = DecodeEscapes(a);
    b = DecodeEscapes(b);
  }
  return CompareStr(a, b);
}

}  // namespace

CL_IMPLEMENT_CLASS(TqlSortCollection)
CL_IMPLEMENT_CLASS(TqlStringsCollectionItem)
CL_IMPLEMENT_CLASS(TqlStringsCollection)
CL_IMPLEMENT_CLASS(TqlExtendedItems)

CL_IMPLEMENT_CLASS_PUBLISHED(TqlExtendedItem, P) {
  // Read-only: it has no setter and is computed from Identifier and the owner's class name.
  P.Property(u"IsRoot", &TqlExtendedItem::IsRoot);
  P.Property(u"Identifier", &TqlExtendedItem::Identifier, &TqlExtendedItem::SetIdentifier);
  P.Property(u"PropertyType", &TqlExtendedItem::PropertyType, &TqlExtendedItem::SetPropertyType)
      .Default(tkUnknown);
  // Not stored as a normal property; DefineProperties streams the same text as the binary ValuesEx
  // property instead.
  P.Property(u"Values", &TqlExtendedItem::Values, &TqlExtendedItem::SetValues).Stored(false);
}

// --- TqlSortCollection --------------------------------------------------------------------

void TqlSortCollection::QuickSort(Integer L, Integer R, TqlCollectionSortCompare Compare, void* UserData) {
  // Partitions around the middle item, recurses into the left part and loops on the right part (L
  // = I), so only left partitions add recursion depth.
  Integer I = 0;
  do {
    I = L;
    Integer J = R;
    // The pivot is held as an item, not an index, so it stays the same item while SetIndex moves
    // items around it.
    TCollectionItem* pivot = Items((L + R) / 2);
    do {
      while (Compare(UserData, Items(I), pivot) < 0) ++I;
      while (Compare(UserData, Items(J), pivot) > 0) --J;
      if (I <= J) {
        if (I != J) {
          TCollectionItem* a = Items(I);
          TCollectionItem* b = Items(J);
          a->SetIndex(J);
          b->SetIndex(I);
        }
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) QuickSort(L, J, Compare, UserData);
    L = I;
  } while (I < R);
}

void TqlSortCollection::CustomSort(TqlCollectionSortCompare Compare, void* UserData) {
  // An empty collection would otherwise call QuickSort(0, -1) and read Items(0), which does not
  // exist.
  if (Count() == 0) return;
  BeginUpdate();
  // EndUpdate runs even when a comparison throws, so the collection does not stay in update mode.
  Finally endUpdate([&] { EndUpdate(); });
  QuickSort(0, Count() - 1, Compare, UserData);
}

// --- TqlStringsCollection --------------------------------------------------------------------

void TqlStringsCollectionItem::Create(TCollection* Collection) {
  inherited::Create(Collection);
  // Each item owns its own list of language values; Destroy frees it.
  FValues = New<TStringList>();
}

void TqlStringsCollectionItem::Destroy() {
  FreeAndNil(FValues);
  inherited::Destroy();
}

// Copies the lines of Value into the item's own list; the caller keeps Value.
void TqlStringsCollectionItem::SetValues(TStrings* Value) { FValues->Assign(Value); }

void TqlStringsCollection::Create(TCollectionItemClass ItemClass, TqlCustomLang* AOwner) {
  inherited::Create(ItemClass);
  // SortID 0 means ID order; FillStringsCollection sets it to a language index before sorting.
  FOwner = AOwner;
  SortID = 0;
}

TPersistent* TqlStringsCollection::GetOwner() { return FOwner; }

// The value FindByLang compares: the same one CompareByLang sorted by, decoded when the owner is
// UsedInCPP, so search and sort agree.
String TqlStringsCollection::SortValue(TqlStringsCollectionItem* Item) {
  String value = ItemValue(Item, SortID);
  return FOwner && FOwner->UsedInCPP ? DecodeEscapes(value) : value;
}

void TqlStringsCollection::Sort() {
  // Sort must run again after SortID changes; the bisections in this class assume the order it
  // leaves.
  if (SortID == 0) {
    CustomSort(&CompareByID, nullptr);
  } else {
    // The record lives on the stack only while CustomSort runs, which is all the comparator needs.
    TLangSort sort{SortID, FOwner && FOwner->UsedInCPP};
    CustomSort(&CompareByLang, &sort);
  }
}

// A linear case-insensitive scan that does not depend on order; the first matching item wins, -1
// when none.
Integer TqlStringsCollection::GetIDIndex(const String& TextID) {
  for (Integer i = 0; i < Count(); ++i)
    if (SameText(Items(i)->ID(), TextID)) return i;
  return -1;
}

// Bisection over the ID-sorted collection: H moves to M rather than M - 1, and when L meets M the
// item after M is tested directly. For IDs a, b and ID b: L 0, H 1, M 0 compares less, L equals M,
// so item 1 is tested and its value returned.
String TqlStringsCollection::GetTranslationByID(const String& ID, Integer RetLang) {
  // An empty collection would otherwise start with H = -1.
  if (Count() == 0) return String();
  Integer L = 0, H = Count() - 1;
  do {
    Integer M = (L + H) / 2;
    Integer c = CompareText(Items(M)->ID(), ID);
    if (c == 0) return ItemValue(Items(M), RetLang);
    if (c > 0) {
      H = M;
    } else if (L == M) {
      // When M equals L only L has been compared, so M + 1 is the last candidate left.
      if (M + 1 < Count() && SameText(Items(M + 1)->ID(), ID)) return ItemValue(Items(M + 1), RetLang);
      return String();
    } else {
      L = M;
    }
  } while (L < H);
  return String();
}

// The index of the item whose value of language SortID is LangValue, by the
// same bisection; -1 when none.
Integer TqlStringsCollection::FindByLang(const String& LangValue) {
  // Same search shape as GetTranslationByID, but on SortValue with the case-sensitive CompareStr;
  // the collection must be sorted with SortID set to the language searched.
  if (Count() == 0) return -1;
  Integer L = 0, H = Count() - 1;
  do {
    Integer M = (L + H) / 2;
    Integer c = CompareStr(SortValue(Items(M)), LangValue);
    if (c == 0) return M;
    if (c > 0) {
      H = M;
    } else if (L == M) {
      if (M + 1 < Count() && SortValue(Items(M + 1)) == LangValue) return M + 1;
      return -1;
    } else {
      L = M;
    }
  } while (L < H);
  return -1;
}

// Unlike GetTranslationByLang2, a miss returns the searched text itself, so callers can show the
// original when no translation exists.
String TqlStringsCollection::GetTranslationByLang(const String& LangValue, Integer RetLang) {
  Integer i = FindByLang(LangValue);
  if (i < 0) return LangValue;
  String result = ItemValue(Items(i), RetLang);
  // An empty translation while the owner's dispatcher is in test mode: the
  // pseudo-translation of the first value.
  TqlLangDispatcher* dispatcher = FOwner ? FOwner->LangDispatcher() : nullptr;
  // Only for a language other than the first; language 1 has nothing to fall back on.
  if (result.empty() && RetLang > 1 && dispatcher && dispatcher->TestModeInfo()->Active())
    result = ApplyTestMode(FOwner, ItemValue(Items(i), 1));
  // Decoding comes last, so a test-mode result is decoded too.
  return FOwner && FOwner->UsedInCPP ? DecodeEscapes(result) : result;
}

String TqlStringsCollection::GetTranslationByLang2(const String& LangValue, Integer RetLang) {
  Integer i = FindByLang(LangValue);
  // A miss returns an empty string, so a caller cannot tell it from an empty translation.
  if (i < 0) return String();
  String result = ItemValue(Items(i), RetLang);
  return FOwner && FOwner->UsedInCPP ? DecodeEscapes(result) : result;
}

// --- TqlExtendedItem ----------------------------------------------------------------------------

void TqlExtendedItem::Create(TCollection* Collection) { inherited::Create(Collection); }

// The language component is reached through the owning collection; an item outside a
// TqlExtendedItems gives null.
TqlCustomLang* TqlExtendedItem::Lang() {
  auto* items = dynamic_cast<TqlExtendedItems*>(Collection());
  return items ? items->Lang() : nullptr;
}

// With a related component, the text before the first dot is replaced: by the component's class
// name when it owns the language component, otherwise by its Name. For a stored "Form1.Caption"
// whose related component of class TForm1 owns the language component, the result is
// "TForm1.Caption". Without a dot, only the class name or Name is returned.
String TqlExtendedItem::Identifier() {
  if (!FRelComponent) return FIdentifier;
  Integer dot = Pos(u'.', FIdentifier);
  // Copy starting at the dot keeps the dot at the front of rest.
  String rest = dot > 0 ? Copy(FIdentifier, dot) : String();
  TqlCustomLang* lang = Lang();
  if (lang && lang->Owner() == FRelComponent) return FRelComponent->ClassName() + rest;
  return FRelComponent->Name() + rest;
}

Boolean TqlExtendedItem::IsRoot() {
  TqlCustomLang* lang = Lang();
  // Case-sensitive prefix test on the owner's class name followed by a dot, so only paths rooted
  // at the owner itself count.
  return lang && lang->Owner() && StartsStr(lang->Owner()->ClassName() + u".", Identifier());
}

String TqlExtendedItem::GetDisplayName() {
  return FIdentifier.empty() ? inherited::GetDisplayName() : FIdentifier;
}

// Only another TqlExtendedItem receives data: the stored identifier, values and property type; the
// related component is not copied.
void TqlExtendedItem::AssignTo(TPersistent* Dest) {
  if (auto* item = dynamic_cast<TqlExtendedItem*>(Dest)) {
    item->FIdentifier = FIdentifier;
    item->FValues = FValues;
    item->FPropertyType = FPropertyType;
  }
}

void TqlExtendedItem::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineBinaryProperty(u"ValuesEx", TStreamProc(this, &TqlExtendedItem::ReadValuesEx),
                              TStreamProc(this, &TqlExtendedItem::WriteValuesEx), HasValuesEx(Filer));
}

// With no ancestor, ValuesEx is written whenever there are values; with one, nothing is written if
// the language component uses inherited data, and otherwise only when the values differ from the
// ancestor's.
Boolean TqlExtendedItem::HasValuesEx(TFiler* Filer) {
  auto* ancestor = dynamic_cast<TqlExtendedItem*>(Filer->Ancestor());
  if (!ancestor) return !FValues.empty();
  TqlCustomLang* lang = Lang();
  if (lang && lang->UseInheritedData()) return false;
  return !FValues.empty() && FValues != ancestor->FValues;
}

void TqlExtendedItem::WriteValuesEx(TStream* Stream) {
  if (FValues.empty()) return;
  // The two marker characters come first so ReadValuesEx can tell this format from legacy data.
  String text = String(1, kValuesExMark1) + kValuesExMark2 + FValues;
  RawByteString bytes;
  // Each UTF-16 unit is written low byte first, then high byte (UTF-16LE).
  for (Char c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  Stream->WriteBuffer(bytes.data(), Integer(bytes.size()));
}

void TqlExtendedItem::ReadValuesEx(TStream* Stream) {
  // Everything from the current position to the end of the stream is read; a zero or negative
  // remainder gives empty values.
  Int64 size = Stream->Size() - Stream->Position();
  RawByteString bytes(size_t(size > 0 ? size : 0), '\0');
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), Integer(bytes.size()));
  if (bytes.empty()) {
    FValues.clear();
    return;
  }
  String units;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    Char low = Byte(bytes[i]);
    // An odd trailing byte becomes a unit with a zero high byte.
    Char high = i + 1 < bytes.size() ? Byte(bytes[i + 1]) : 0;
    units += static_cast<Char>(low | (high << 8));
  }
  if (units.size() >= 2 && units[0] == kValuesExMark1 && units[1] == kValuesExMark2) {
    FValues = units.substr(2);
  } else if (TqlCustomLang* lang = Lang()) {
    FValues = lang->DecodeLegacyLine(units, true);
  } else {
    // With no language component to decode it, the units are kept as read.
    FValues = units;
  }
}

// --- TqlExtendedItems -------------------------------------------------------------------------

void TqlExtendedItems::Create(TCollectionItemClass ItemClass, TqlCustomLang* AOwner) {
  inherited::Create(ItemClass);
  FOwner = AOwner;
}

TPersistent* TqlExtendedItems::GetOwner() { return FOwner; }

// The first match wins; comparison ignores case.
TqlExtendedItem* TqlExtendedItems::Find(const String& Identifier) {
  for (Integer i = 0; i < Count(); ++i) {
    TqlExtendedItem* item = Items(i);
    // Without a related component the identifier is the stored one: no copy.
    if (item->RelComponent() ? SameText(item->Identifier(), Identifier) : SameText(item->StoredIdentifier(), Identifier))
      return item;
  }
  return nullptr;
}

// --- The component's collections ----------------------------------------------------------------

void TqlCustomLang::FillStringsCollection(TqlStringsCollection* Collection, Integer Index) {
  // The collection is rebuilt from scratch, so earlier items and their order are discarded.
  Collection->Clear();
  for (Integer i = 0; i < FStrings->Count(); ++i) {
    const String& line = FStrings->StringRef(i);
    TqlStringsCollectionItem* item = Collection->Add();
    // Field 0 of a line is the ID and fields 1 to FNumOfLanguages are the values; a field missing
    // from the line becomes an empty value, so every item gets exactly FNumOfLanguages values.
    item->SetID(ExtractField(line, D(), 0));
    for (Integer n = 1; n <= FNumOfLanguages; ++n) item->Values()->Add(ExtractField(line, D(), n));
  }
  // SortID is set before Sort so the chosen language decides the order the later bisections
  // expect.
  Collection->SortID = Index;
  Collection->Sort();
}

void TqlCustomLang::UpdateStrCollections() {
  if (IsDesigning()) return;
  FillStringsCollection(FStringsColl, 0);
  // The second collection, sorted by the resource language's values, is built only when resource
  // strings are handled and the component has an owner.
  if (FHandleResourceStrings && Owner()) FillStringsCollection(FLangStringsColl, FResourceLanguageIndex);
}

// --- Properties by path -------------------------------------------------------------------------

TObject* TqlCustomLang::GetObjByPath(const String& Path) {
  // Resolves every segment but the last, which names a property left for LastProperty. For
  // "TForm1.Font.Name" the owner is found by class name, Font is followed, and the font object is
  // returned; for "Button1.Caption" the button from FindComponent is returned. Null when a segment
  // does not resolve.
  TComponent* owner = Owner();
  if (!owner) return nullptr;
  TObject* obj = nullptr;
  Integer dot = Pos(u'.', Path);
  // The owner's class name and "." start the path (compared where both
  // stand: the class's name is read without making a string of it).
  const std::u16string_view cls(owner->ClassType()->Name);
  // Requires a longer path with a dot right after the class name, so "TForm1X.Caption" is not
  // taken as rooted at "TForm1".
  if (Path.size() > cls.size() && Path[cls.size()] == u'.' && Path.compare(0, cls.size(), cls) == 0) {
    obj = owner;
  } else {
    obj = owner->FindComponent(dot > 0 ? Copy(Path, 1, dot - 1) : Path);
    if (!obj) return nullptr;
  }
  String rest = dot > 0 ? Copy(Path, dot + 1) : String();
  while ((dot = Pos(u'.', rest)) > 0) {
    String step = Copy(rest, 1, dot - 1);
    Integer bracket = Pos(u'[', step);
    // A step such as "Items[2]" is first looked up by the name before the bracket; when that
    // fails, by the whole step.
    const TPropInfo* p = bracket > 0 ? GetPropInfo(obj, Copy(step, 1, bracket - 1)) : nullptr;
    if (!p) p = GetPropInfo(obj, step);
    // Only object-valued properties can be walked through; any other kind ends the walk with null.
    if (!p || p->PropType->Kind != tkClass) return nullptr;
    TObject* value = GetObjectProp(obj, p);
    if (auto* coll = dynamic_cast<TCollection*>(value); coll && bracket > 0) {
      Integer close = Pos(u']', step);
      // The text between the brackets is the index, running to the end of the step when no closing
      // bracket exists; a non-numeric index throws from StrToInt.
      value = coll->Items(StrToInt(Copy(step, bracket + 1, (close > 0 ? close : Length(step) + 1) - bracket - 1)));
    }
    if (!value) return nullptr;
    obj = value;
    rest = Copy(rest, dot + 1);
  }
  return obj;
}

namespace {

// The property named after the last dot, or the whole path when there is no dot; a null object
// gives null.
const TPropInfo* LastProperty(TObject* Obj, const String& Path) {
  if (!Obj) return nullptr;
  Integer dot = LastDelimiter(u".", Path);
  return GetPropInfo(Obj, Copy(Path, dot + 1));
}

}  // namespace

TTypeKind TqlCustomLang::GetPropTypeByPath(const String& Path) {
  TObject* obj = GetObjByPath(Path);
  const TPropInfo* p = LastProperty(obj, Path);
  if (!p) return tkUnknown;
  // An object property counts only when it holds a TStrings, the only class SetPropValueByPath
  // writes; other objects report tkUnknown.
  if (p->PropType->Kind == tkClass) return dynamic_cast<TStrings*>(GetObjectProp(obj, p)) ? tkClass : tkUnknown;
  return p->PropType->Kind;
}

String TqlCustomLang::GetPropValueByPath(const String& Path) {
  TObject* obj = GetObjByPath(Path);
  const TPropInfo* p = LastProperty(obj, Path);
  if (!p) return String();
  switch (p->PropType->Kind) {
    case tkInteger: return IntToStr(Integer(GetOrdProp(obj, p)));
    case tkChar: case tkString: case tkLString: case tkWString: case tkUString: case tkWChar:
      return ReadStrProp(obj, p);
    case tkEnumeration: return GetEnumProp(obj, p);
    case tkFloat: return FloatToStr(GetFloatProp(obj, p));
    case tkSet: return GetSetProp(obj, p, false);
    case tkClass:
      // A string list is read as its comma text, the form SetPropValueByPath parses back.
      if (auto* list = dynamic_cast<TStrings*>(GetObjectProp(obj, p))) return list->CommaText();
      return String();
    case tkInt64: return IntToStr(GetInt64Prop(obj, p));
    default: return String();
  }
}

// A failure to convert or write one property never stops the others (a
// language change goes on), so every error here is dropped.
void TqlCustomLang::SetPropValueByPath(const String& Path, const String& Value) {
  try {
    TObject* obj = GetObjByPath(Path);
    const TPropInfo* p = LastProperty(obj, Path);
    if (!p) return;
    switch (p->PropType->Kind) {
      case tkInteger: SetOrdProp(obj, p, StrToInt(Value)); break;
      case tkChar: case tkString: case tkLString: case tkWString: case tkUString: case tkWChar:
        WriteStrProp(obj, p, Value);
        break;
      case tkEnumeration: SetEnumProp(obj, p, Value); break;
      case tkFloat: SetFloatProp(obj, p, StrToFloat(Value)); break;
      case tkSet: SetSetProp(obj, p, Value); break;
      case tkClass:
        // The list is rewritten line by line inside one update: existing positions are
        // overwritten, missing ones added and extra trailing lines deleted, so the same list
        // object stays in place. For lines a, b, c and value "x,y" the lines become x, y.
        if (auto* list = dynamic_cast<TStrings*>(GetObjectProp(obj, p))) {
          std::unique_ptr<TStringList, TObjectFree> lines(New<TStringList>());
          lines->SetCommaText(Value);
          list->BeginUpdate();
          Finally endUpdate([&] { list->EndUpdate(); });
          for (Integer i = 0; i < lines->Count(); ++i) {
            if (i < list->Count())
              list->SetStrings(i, lines->Strings(i));
            else
              list->Add(lines->Strings(i));
          }
          while (list->Count() > lines->Count()) list->Delete(list->Count() - 1);
        }
        break;
      case tkInt64: SetInt64Prop(obj, p, Int64(StrToInt(Value))); break;
      default: break;
    }
  } catch (const Exception&) {
  }
}

// Per item: the active language's value, else the default language's when enabled and different,
// then test mode; with ttGetDefault an empty result falls back to language 1, and an item still
// empty is skipped.
void TqlCustomLang::ChangeLangForExtended() {
  for (Integer i = 0; i < FExtendedTranslations->Count(); ++i) {
    TqlExtendedItem* item = FExtendedTranslations->Items(i);
    String text = ExtendedValue(item->Values(), D(), FActiveLanguage);
    if (text.empty() && FUseDefaultLanguage && FDefaultLanguage != FActiveLanguage)
      text = ExtendedValue(item->Values(), D(), FDefaultLanguage);
    try {
      text = TestModeText(text, ExtendedValue(item->Values(), D(), 1));
    } catch (const Exception&) {
      continue;  // a padding character without width: this item stays
    }
    if (text.empty() && FTranslateType == ttGetDefault) text = ExtendedValue(item->Values(), D(), 1);
    if (text.empty()) continue;
    // Translation data writes text, fonts, lists and collections, never a
    // data set's command or a connection string.
    const String path = item->Identifier();
    TObject* target = nullptr;
    try {
      // A bad path, such as a non-numeric index, throws here and is treated like a path that does
      // not resolve.
      target = GetObjByPath(path);
    } catch (const Exception&) {
      target = nullptr;
    }
    // The property name after the last dot must pass IsTranslatableProperty before anything is
    // written.
    if (target && IsTranslatableProperty(target, Copy(path, LastDelimiter(u".", path) + 1)))
      SetPropValueByPath(path, text);
  }
}

void TqlCustomLang::RefreshExtendedTranslations() {
  // Walks backwards because items whose path no longer resolves are deleted during the loop.
  for (Integer i = FExtendedTranslations->Count() - 1; i >= 0; --i) {
    TqlExtendedItem* item = FExtendedTranslations->Items(i);
    TObject* obj = nullptr;
    try {
      obj = GetObjByPath(item->Identifier());
    } catch (const Exception&) {
      obj = nullptr;
    }
    if (!obj) {
      FExtendedTranslations->Delete(i);
      continue;
    }
    String current = GetPropValueByPath(item->Identifier());
    // Nothing changes when the stored value for the active language already matches the property.
    if (ExtendedValue(item->Values(), D(), FActiveLanguage) == current) continue;
    String values;
    // The values string is rebuilt with every language's value followed by D, the active
    // language's replaced by the current property text. With three languages, active 2, values
    // "a|b|c|" and current "x", the result is "a|x|c|".
    for (Integer n = 1; n <= FNumOfLanguages; ++n)
      values += (n == FActiveLanguage ? current : ExtendedValue(item->Values(), D(), n)) + D();
    item->SetValues(values);
  }
}

// Every occurrence of OldDelim is replaced, including one inside a value's text.
void TqlCustomLang::ReplaceExtendedDelimiterChar(Char OldDelim, Char NewDelim) {
  for (Integer i = 0; i < FExtendedTranslations->Count(); ++i) {
    TqlExtendedItem* item = FExtendedTranslations->Items(i);
    String values = item->Values();
    for (Char& c : values)
      if (c == OldDelim) c = NewDelim;
    item->SetValues(values);
  }
}
