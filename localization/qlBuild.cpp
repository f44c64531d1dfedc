// Building the property lists: every translatable property of the owner and
// its components gets a line, lines of vanished components and properties go,
// and at design time the active language's value follows the property.
#include <memory>

#include "localization/qlComp.h"
#include "localization/qlHelpers.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"

using namespace ql_internal;

namespace {


// The line of a path (ignoring case), -1 when none.
Integer FindPathLine(TStrings* List, const String& Path, Char D) {
  // The path must be followed directly by D(), so "Button1" does not match a line for "Button10";
  // the scan is linear and returns the first match.
  const String prefix = Path + D;
  for (Integer i = 0; i < List->Count(); ++i)
    if (StartsSameText(prefix, List->Strings(i))) return i;
  return -1;
}

String CharsetName(Byte Charset) {
  static const char16_t* const names[] = {
      u"ANSI_CHARSET",        u"DEFAULT_CHARSET",    u"SYMBOL_CHARSET",   u"MAC_CHARSET",      u"SHIFTJIS_CHARSET",
      u"HANGEUL_CHARSET",     u"JOHAB_CHARSET",      u"GB2312_CHARSET",   u"CHINESEBIG5_CHARSET", u"GREEK_CHARSET",
      u"TURKISH_CHARSET",     u"VIETNAMESE_CHARSET", u"HEBREW_CHARSET",   u"ARABIC_CHARSET",   u"BALTIC_CHARSET",
      u"RUSSIAN_CHARSET",     u"THAI_CHARSET",       u"EASTEUROPE_CHARSET", u"OEM_CHARSET"};
  // Each name is turned into its value by CharsetFromName and compared; the first name whose value
  // equals Charset is returned, and an unmatched value gives "DEFAULT_CHARSET".
  for (const char16_t* name : names) {
    Byte value = 0;
    if (CharsetFromName(name, value) && value == Charset) return name;
  }
  return u"DEFAULT_CHARSET";
}

TObject* PropertiesObject(TObject* AComponent) {
  // Only a published, class-typed "Properties" with a getter counts; anything else gives null,
  // which callers take as no nested object.
  const TPropInfo* p = GetPropInfo(AComponent, u"Properties", TTypeKinds{tkClass});
  return p && p->Getter ? GetObjectProp(AComponent, p) : nullptr;
}

}  // namespace

Boolean TqlCustomLang::IsActionLinkedValue(TComponent* AComponent, const String& AProperty, const String& AValue) {
  // Never linked when action values are overridden, when there is no component or when the value
  // is empty.
  if (FOverrideActionsValues || !AComponent || AValue.empty()) return false;
  const TPropInfo* p = GetPropInfo(AComponent, u"Action", TTypeKinds{tkClass});
  TObject* action = p && p->Getter ? GetObjectProp(AComponent, p) : nullptr;
  // Linked when the component's published Action holds an object whose same-named string property
  // equals AValue, so that text follows the action and gets no line of its own.
  return action && GetStrPropValue(action, AProperty) == AValue;
}

String TqlCustomLang::FindScratchLine(const String& Text) {
  if (!FTmpStrings) return String();
  for (Integer i = 0; i < FTmpStrings->Count(); ++i) {
    const String line = FTmpStrings->Strings(i);
    // A damaged line without a delimiter holds no translations to lend.
    if (line.find(D()) == String::npos) continue;
    // Compares the active language's text, falling back to field 1 when that is empty; the first
    // matching line is returned whole, path included.
    String value = ExtractField(line, D(), FActiveLanguage);
    if (value.empty()) value = ExtractField(line, D(), 1);
    if (value == Text) return line;
  }
  return String();
}

void TqlCustomLang::DeletePropertyLines(TStrings* List, const String& AComponentName, TStringsType Kind,
                                        const String& AProperty) {
  if (!List) return;
  String prefix;
  // Prefixes by kind: "Memo1.Lines" plus D() for string lists and other strings,
  // "ListView1.Columns" with no D() for collections so that every item line matches, and "Button1"
  // plus D() otherwise.
  if (Kind == stMultiLines || Kind == stOtherStrings)
    prefix = AComponentName + u"." + AProperty + D();
  else if (Kind == stCollections)
    prefix = AComponentName + u"." + AProperty;
  else
    prefix = AComponentName + D();
  for (Integer i = List->Count() - 1; i >= 0; --i) {
    if (!StartsSameText(prefix, List->Strings(i))) continue;
    List->Delete(i);
    // Kinds other than collections delete one line, the last match in the list, and stop;
    // collections remove every match.
    if (Kind != stCollections) return;
  }
}

void TqlCustomLang::DelOldNames(TStrings* List, TStringsType Kind) {
  // Dialog captions, plain strings and locales are not tied to components and are left alone.
  if (!List || Kind == stDlgsCaptions || Kind == stStrings || Kind == stLocales) return;
  if (!FTmpStrings) FTmpStrings = New<TStringList>();
  TComponent* owner = Owner();
  if (!owner) return;
  const Char d = D();
  const Boolean dotted = Kind == stMultiLines || Kind == stOtherStrings || Kind == stCollections ||
                         Kind == stListView_TreeView_Items;
  Integer first = 0;
  if (List->Count() > 0 && (Kind == stCaptions || Kind == stHints || Kind == stFonts || Kind == stCharSets)) {
    const Boolean ownerHas = Kind == stFonts || Kind == stCharSets
                                 ? HasProperty(owner, u"Font", TTypeKinds{tkClass}, u"TFont")
                                 : HasProperty(owner, StringsTypeDefaultProperty(Kind), qlStringKinds);
    if (ownerHas) {
      first = 1;
      if ((Kind == stCaptions || Kind == stHints) && Pos(owner->ClassName() + d, List->Strings(0)) > 0 &&
          IsActionLinkedValue(owner, StringsTypeDefaultProperty(Kind),
                              GetStrPropValue(owner, StringsTypeDefaultProperty(Kind)))) {
        List->Delete(0);
        first = 0;
      }
    }
  }
  for (Integer i = List->Count() - 1; i >= first; --i) {
    const String line = List->Strings(i);
    const String path = PathOf(line, d);
    String name = path;
    // For dotted kinds the component name is the path up to its first dot, so "Memo1.Lines" looks
    // up Memo1; a name equal to the owner's class name stands for the owner.
    if (dotted)
      if (Integer dot = Pos(u'.', path)) name = Copy(path, 1, dot - 1);
    TComponent* component = owner->FindComponent(name);
    if (!component && !(dotted && name == owner->ClassName())) {
      // A line whose component is gone moves to FTmpStrings instead of being discarded, so
      // CollectValue can give its translations to a property with the same text.
      FTmpStrings->Add(line);
      List->Delete(i);
      continue;
    }
    if ((Kind == stCaptions || Kind == stHints) && component &&
        IsActionLinkedValue(component, StringsTypeDefaultProperty(Kind),
                            GetStrPropValue(component, StringsTypeDefaultProperty(Kind)))) {
      // Text supplied by an action is deleted outright, not kept as scratch.
      List->Delete(i);
      continue;
    }
    if (Kind == stCollections) {
      TObject* holder = component ? static_cast<TObject*>(component) : owner;
      // For "ListView1.Columns[3].Caption", rest is "Columns[3].Caption", because the 1-based Copy
      // starts after the name and its dot. That gives open 8, close 10 and index 3; with two
      // columns the index is out of range and the line moves to scratch. An eleven-character
      // "Properties." prefix is first followed into the nested object.
      String rest = Copy(path, Length(name) + 2);
      if (StartsSameText(u"Properties.", rest)) {
        holder = PropertiesObject(holder);
        rest = Copy(rest, 12);
      }
      Integer open = Pos(u'[', rest), close = Pos(u']', rest);
      TCollection* coll = nullptr;
      if (holder && open > 1) {
        const TPropInfo* p = GetPropInfo(holder, Copy(rest, 1, open - 1), TTypeKinds{tkClass});
        coll = p && p->Getter ? dynamic_cast<TCollection*>(GetObjectProp(holder, p)) : nullptr;
      }
      Integer index = close > open ? StrToIntDef(Copy(rest, open + 1, close - open - 1), -1) : -1;
      // A collection that cannot be resolved keeps the line; only a resolved collection with a bad
      // or missing index moves it.
      if (coll && (index < 0 || index >= coll->Count())) {
        FTmpStrings->Add(line);
        List->Delete(i);
        continue;
      }
    }
  }
  if (!FAutoSkipEmpties) return;
  // With auto-skip on, a line counts as empty when the text after its first D() has only D()
  // characters, or, for collections, no character above a space; lines without D() are kept.
  for (Integer i = List->Count() - 1; i >= 0; --i) {
    const String line = List->Strings(i);
    size_t p = line.find(d);
    String values = p == String::npos ? String() : line.substr(p + 1);
    Boolean empty = true;
    for (Char c : values)
      if (Kind == stCollections ? c > u' ' : c != d) empty = false;
    if (empty && p != String::npos) List->Delete(i);
  }
}

void TqlCustomLang::RemoveStaleLines() {
  TComponent* owner = Owner();
  if (!owner) return;
  const Char d = D();
  // Each line is resolved to a component and a property. When either is missing, or the object has
  // no published property of the expected kinds, the line is deleted with no scratch copy kept.
  for (TStringsType kind : {stCaptions, stHints, stDisplayLabels, stFonts, stCharSets, stMultiLines, stOtherStrings,
                            stCollections}) {
    TStringList* list = ListField(kind);
    for (Integer i = list->Count() - 1; i >= 0; --i) {
      const String path = PathOf(list->Strings(i), d);
      // Non-dotted kinds use the whole path as the component and the kind's default property, with
      // charsets checking Font.
      String name = path, property = kind == stCharSets ? String(u"Font") : StringsTypeDefaultProperty(kind);
      const Boolean dotted = kind == stMultiLines || kind == stOtherStrings || kind == stCollections;
      if (dotted) {
        Integer dot = Pos(u'.', path);
        // A dotted kind's path without a dot resolves to nothing, and its line is deleted.
        name = dot ? Copy(path, 1, dot - 1) : String();
        property = dot ? Copy(path, dot + 1) : String();
        if (kind == stCollections) {
          Integer open = Pos(u'[', property);
          // Collections drop the index part, so "Columns[0].Caption" checks Columns.
          property = open ? Copy(property, 1, open - 1) : String();
        }
      }
      TObject* component = nullptr;
      // The owner matches by its Name or its class name; other names go through FindComponent.
      if (!name.empty()) component = name == owner->Name() || name == owner->ClassName() ? owner : owner->FindComponent(name);
      Boolean keep = false;
      if (component && !property.empty()) {
        // Fonts, charsets and string lists need a class property, collections accept any kind, and
        // the rest need a string kind.
        TTypeKinds kinds = kind == stFonts || kind == stCharSets || kind == stMultiLines ? TTypeKinds{tkClass}
                           : kind == stCollections                                         ? qlAllKinds
                                                                                          : qlStringKinds;
        TObject* obj = component;
        String prop = property;
        // One level of nesting is followed, so "Properties.Items" checks Items on the Properties
        // object; a path with a further dot is not resolved and its line goes.
        if (Integer dot = Pos(u'.', property)) {
          const TPropInfo* op = GetPropInfo(obj, Copy(property, 1, dot - 1), TTypeKinds{tkClass});
          obj = op && op->Getter ? GetObjectProp(obj, op) : nullptr;
          prop = Copy(property, dot + 1);
          if (Pos(u'.', prop) > 0) obj = nullptr;
        }
        keep = obj && GetPropInfo(obj, prop, kinds) != nullptr;
      }
      if (!keep) list->Delete(i);
    }
  }
}

// --- Collecting ---------------------------------------------------------------------------------

void TqlCustomLang::BuildList() {
  TComponent* owner = Owner();
  // Nothing is built while FQLBLoading is set or when there is no owner.
  if (FQLBLoading || !owner) return;
  const Boolean savedRaise = FDoRaiseExceptions;
  // Exceptions are not raised during the build; the Finally restores the flag and frees the
  // scratch list however the build ends.
  FDoRaiseExceptions = false;
  Finally restore([&] {
    FDoRaiseExceptions = savedRaise;
    FreeAndNil(FTmpStrings);
  });
  try {
    CollectOwnerLine(stCaptions);
    CollectOwnerLine(stHints);
    CollectOwnerLine(stFonts);
    // A fresh scratch list starts the per-kind passes.
    FreeAndNil(FTmpStrings);
    FTmpStrings = New<TStringList>();
    // Per kind, DelOldNames moves orphaned lines to scratch, CollectList can reuse their
    // translations, and the scratch is then cleared so one kind's orphans never serve another
    // kind. An exception inside CollectList is dropped and the remaining kinds still run.
    auto build = [&](TStringsType Kind) {
      DelOldNames(ListField(Kind), Kind);
      try {
        CollectList(Kind);
      } catch (const Exception&) {
      }
      FTmpStrings->Clear();
    };
    if (!ListHas(ExcludedProperties(), u"Caption")) build(stCaptions);
    if (!ListHas(ExcludedProperties(), u"Hint")) build(stHints);
    if (!ListHas(ExcludedProperties(), u"DisplayLabel")) build(stDisplayLabels);
    if (!ListHas(ExcludedProperties(), u"Font") && HasProperty(owner, u"Font", TTypeKinds{tkClass}, u"TFont")) {
      // Fonts and charsets share one pass: orphans are cleared from both lists, but only fonts are
      // collected, and CollectValue writes the charset lines as it goes.
      DelOldNames(FFonts, stFonts);
      try {
        CollectList(stFonts);
      } catch (const Exception&) {
      }
      DelOldNames(FCharSets, stCharSets);
      FTmpStrings->Clear();
    }
    build(stMultiLines);
    build(stOtherStrings);
    build(stCollections);
    // Runs after every kind has been collected.
    RemoveStaleLines();
    RefreshExtendedTranslations();
  } catch (const Exception&) {
  }
}

// The owner's own caption, hint or font in the first line of its list.
void TqlCustomLang::CollectOwnerLine(TStringsType Kind) {
  TComponent* owner = Owner();
  const Boolean font = Kind == stFonts;
  const String property = font ? String(u"Font") : StringsTypeDefaultProperty(Kind);
  if (font ? !HasProperty(owner, u"Font", TTypeKinds{tkClass}, u"TFont") : !HasProperty(owner, property, qlStringKinds))
    return;
  TStringList* list = ListField(Kind);
  const String cls = owner->ClassName();
  const Char d = D();
  // A smart-excluded owner property loses its lines instead of being collected.
  if (ListHas(FSmartExcludeProps, cls + u"." + property)) {
    DeletePropertyLines(list, cls, Kind, property);
    return;
  }
  // Stops when the property is globally excluded or the owner is not translated.
  if (ListHas(ExcludedProperties(), property) || !IsOwnerTranslated()) return;
  String value;
  Byte charset = 0;
  if (font) {
    value = GetFontName(owner);
    charset = GetFontCharset(owner);
  } else {
    value = GetStrPropValue(owner, property);
  }
  // An empty value with auto-skip on, or a caption or hint supplied by the owner's action, adds
  // nothing.
  if ((value.empty() && FAutoSkipEmpties) || (!font && IsActionLinkedValue(owner, property, value))) return;
  // FNumOfLanguages - 1 copies of D(), placed after the value to fill out the other language
  // fields.
  const String pad(size_t(FNumOfLanguages - 1), d);
  auto rekey = [&](TStringList* L, const String& Current) {
    if (L->Count() == 0) return;
    const String line = L->Strings(0);
    const String path = PathOf(line, d);
    if (path == owner->Name() ||
        (path != cls && !ExtractField(line, d, 1).empty() && ExtractField(line, d, 1) == Current))
      L->SetStrings(0, cls + line.substr(path.size()));
  };
  const Boolean withCharset = font && !ListHas(ExcludedProperties(), u"Charset");
  const String charsetName = CharsetName(charset);
  rekey(list, value);
  if (withCharset) rekey(FCharSets, charsetName);
  // The first line is the owner's when its path is the owner's class name
  // or name (not merely a line holding either, such as a component named
  // after the form).
  auto IsOwnerPath = [&](const String& Path) {
    return SameText(Path, cls) || (!owner->Name().empty() && SameText(Path, owner->Name()));
  };
  auto ensure = [&](TStringList* L, const String& V) {
    const String candidate = cls + d + V + d + pad;
    if (L->Count() == 0)
      L->Add(candidate);
    else if (!IsOwnerPath(PathOf(L->Strings(0), d)))
      L->Insert(0, candidate);
  };
  ensure(list, value);
  if (withCharset) ensure(FCharSets, charsetName);
  // The active language's field is brought into line with the property whenever this runs, not
  // only at design time, and the change event fires.
  if (ExtractField(list->Strings(0), d, FActiveLanguage) != value) {
    ReplaceStringValue(list, value, PathOf(list->Strings(0), d), FActiveLanguage);
    if (Assigned(FOnDFMDataChangedEvent)) FOnDFMDataChangedEvent(this);
  }
}

void TqlCustomLang::CollectList(TStringsType Kind) {
  TComponent* owner = Owner();
  // For other strings, the owner's own properties come first, under its class name plus a dot.
  if (Kind == stOtherStrings && IsOwnerTranslated()) CollectObject(owner, owner, owner->ClassName() + u".", Kind);
  for (Integer i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    const String cls = c->ClassName();
    // Skips language components, TqlLangDispatcher and unnamed components, and also names listed
    // in FDoNotTranslate and classes listed there as "!" plus the class name.
    if (Is<TqlCustomLang>(c) || cls == u"TqlLangDispatcher" || c->Name().empty()) continue;
    if (ListHas(FDoNotTranslate, c->Name()) || ListHas(FDoNotTranslate, u"!" + cls)) continue;
    if (cls == u"TMenuItem" && GetStrPropValue(c, u"Caption") == u"-") continue;  // a separator: no list at all
    if (Kind == stMultiLines && cls == u"TFormStorage") continue;
    const String name = c->Name();
    switch (Kind) {
      case stCaptions:
      case stHints:
      case stDisplayLabels: {
        const String property = StringsTypeDefaultProperty(Kind);
        const TPropInfo* p = GetPropInfo(c, property, qlStringKinds);
        // Only properties that can be both read and written are collected.
        if (!ReadWrite(p)) break;
        if (IsExcludedProperty(name, property)) {
          DeletePropertyLines(ListField(Kind), name, Kind, property);
          break;
        }
        String value;
        try {
          // A value that cannot be read is collected as empty.
          value = ReadStrProp(c, p);
        } catch (const Exception&) {
        }
        // Display labels are collected even when they match an action.
        if (Kind != stDisplayLabels && IsActionLinkedValue(c, property, value)) break;
        CollectValue(ListField(Kind), Kind, c, name, value, nullptr);
        break;
      }
      case stFonts: {
        const TPropInfo* p = GetPropInfo(c, u"Font", TTypeKinds{tkClass});
        if (!ReadWrite(p)) break;
        auto* font = dynamic_cast<TFont*>(GetObjectProp(c, p));
        if (!font) break;
        // An excluded font, or one taken from the parent, loses both its font and charset lines.
        if (IsExcludedProperty(name, u"Font") || UsesParentFont(c)) {
          DeletePropertyLines(FFonts, name, stFonts, u"Font");
          DeletePropertyLines(FCharSets, name, stCharSets, u"Font");
          break;
        }
        CollectValue(FFonts, stFonts, c, name, font->Name(), font);
        break;
      }
      // String lists, other strings and collections are found by walking the component's published
      // properties, then those of its Properties object under "Name.Properties.".
      default:
        CollectObject(c, c, name + u".", Kind);
        if (TObject* props = PropertiesObject(c)) CollectObject(c, props, name + u".Properties.", Kind);
    }
  }
}

// The string lists (kind 4), other strings (kind 7) or collections (kind 9)
// of one object, under Prefix.
void TqlCustomLang::CollectObject(TComponent* AComponent, TObject* AObject, const String& APrefix, TStringsType Kind) {
  // The prefix "Edit1.Properties." gives cname "Edit1.Properties", componentName "Edit1" and sub
  // "Properties.", so exclusions are checked with paths such as "Properties.Text" while lines are
  // keyed with the full prefix.
  const String cname = Copy(APrefix, 1, Length(APrefix) - 1);
  const String componentName = cname.substr(0, cname.find(u'.'));
  const String sub = APrefix.substr(componentName.size() + 1);  // "" or "Properties."
  TStringList* list = ListField(Kind);
  for (const TPropInfo* p : GetPropList(AObject->ClassType(), qlAllKinds)) {
    if (!ReadWrite(p)) continue;
    const String path = sub + p->Name;
    if (Kind == stOtherStrings) {
      if (!qlStringKinds.Contains(p->PropType->Kind)) continue;
      // Name, and the properties that have lists of their own, are left out of other strings.
      if (SameText(p->Name, u"Name") || SameText(p->Name, u"Caption") || SameText(p->Name, u"Hint") ||
          SameText(p->Name, u"DisplayLabel"))
        continue;
      if (IsExcludedProperty(componentName, path)) {
        DeletePropertyLines(list, componentName, Kind, path);
        continue;
      }
      String value;
      try {
        value = ReadStrProp(AObject, p);
      } catch (const Exception&) {
      }
      CollectValue(list, Kind, AComponent, APrefix + p->Name, value, nullptr);
      continue;
    }
    if (p->PropType->Kind != tkClass) continue;
    TObject* held = GetObjectProp(AObject, p);
    if (Kind == stMultiLines) {
      auto* strings = dynamic_cast<TStrings*>(held);
      // A class property counts when it holds a TStrings, or when its declared type is TStrings or
      // one IsStringsTypeClass accepts; a null one can still have its lines excluded but collects
      // nothing.
      if (!strings && p->PropType->Name != u"TStrings" && !IsStringsTypeClass(p->PropType->Name)) continue;
      if (IsExcludedProperty(componentName, path)) {
        DeletePropertyLines(list, componentName, Kind, path);
        continue;
      }
      // The list is stored as its CommaText, one field holding all its lines.
      if (strings) CollectValue(list, Kind, AComponent, APrefix + p->Name, strings->CommaText(), nullptr);
    } else if (Kind == stCollections) {
      auto* coll = dynamic_cast<TCollection*>(held);
      if (!coll) continue;
      if (IsExcludedProperty(componentName, path)) {
        // The "[" ends the prefix at the property name, so every item line of that collection is
        // removed.
        DeletePropertyLines(list, componentName, Kind, path + u"[");
        continue;
      }
      CollectCollection(AComponent, coll, APrefix + p->Name);
    }
  }
}

void TqlCustomLang::CollectCollection(TComponent* AComponent, TCollection* AColl, const String& APrefix) {
  TComponent* owner = Owner();
  for (Integer i = 0; i < AColl->Count(); ++i) {
    TCollectionItem* item = AColl->Items(i);
    // Item paths carry the index, as in "ListView1.Columns[0]." followed by the property name.
    const String itemPath = APrefix + u"[" + IntToStr(i) + u"].";
    for (const TPropInfo* p : GetPropList(item->ClassType(), qlAllKinds)) {
      if (!p->Getter) continue;
      // Exclusion is checked with the bare item property name; the lines deleted are those of this
      // item's property, with the component name and its dot cut from the path.
      if (IsExcludedProperty(AComponent->Name(), p->Name)) {
        DeletePropertyLines(FCollections, AComponent->Name(), stCollections,
                            itemPath.substr(AComponent->Name().size() + 1) + p->Name);
        continue;
      }
      if (qlStringKinds.Contains(p->PropType->Kind)) {
        // Only writable string properties are collected.
        if (p->Setter) CollectValue(FCollections, stCollections, AComponent, itemPath + p->Name, ReadStrProp(item, p), nullptr);
        continue;
      }
      if (p->PropType->Kind != tkClass) continue;
      TObject* held = GetObjectProp(item, p);
      if (auto* strings = dynamic_cast<TStrings*>(held)) {
        // An item's string list is stored by its Text, which is why CollectValue compares
        // collection values with a trailing CR LF trimmed.
        CollectValue(FCollections, stCollections, AComponent, itemPath + p->Name, strings->Text(), nullptr);
      } else if (held) {
        auto* asComponent = dynamic_cast<TComponent*>(held);
        // A component with the same owner gets its own lines, so it is not walked here.
        if (asComponent && asComponent->Owner() == owner) continue;
        // Other held objects are walked one level deep: their read-write string properties become
        // lines under the item path, the property name and the sub-property name.
        for (const TPropInfo* sp : GetPropList(held->ClassType(), qlStringKinds))
          if (ReadWrite(sp))
            CollectValue(FCollections, stCollections, AComponent, itemPath + p->Name + u"." + sp->Name,
                         ReadStrProp(held, sp), nullptr);
      }
    }
  }
}

// One property's line: the stored value follows the property at design time
// (an empty translation in a language above 1 stays), a new property takes
// the translations of a scratch line with the same text or gets a new line.
void TqlCustomLang::CollectValue(TStrings* List, TStringsType Kind, TComponent* AComponent, const String& APath,
                                 const String& AValue, TObject* AFontOwner) {
  const Char d = D();
  const String name = AComponent->Name();
  const Boolean withCharset = Kind == stFonts && !ListHas(ExcludedProperties(), u"Charset");
  const String charsetName = Kind == stFonts ? CharsetName(GetFontCharset(AComponent)) : String();
  Integer index = FindPathLine(List, APath, d);
  if (index >= 0) {
    const String line = List->Strings(index);
    const String stored = ExtractField(line, d, FActiveLanguage);
    Boolean differs = stored != AValue;
    // A collection value ending in CR LF counts as unchanged when the stored text equals it
    // without that ending.
    if (Kind == stCollections && differs && AValue.size() >= 2 && AValue.substr(AValue.size() - 2) == u"\r\n")
      differs = stored != AValue.substr(0, AValue.size() - 2);
    // At design time a changed value is written into the active language, except that an empty
    // stored translation in a language above 1 is kept.
    if (IsDesigning() && differs && (!stored.empty() || FActiveLanguage == 1)) {
      ReplaceStringValue(List, AValue, PathOf(line, d), FActiveLanguage);
      if (Assigned(FOnDFMDataChangedEvent)) FOnDFMDataChangedEvent(this);
    }
    // An existing font line still gets a charset line for its component if none is there yet.
    if (withCharset && FindPathLine(FCharSets, name, d) < 0)
      FCharSets->Add(name + d + charsetName + String(size_t(FNumOfLanguages), d));
    return;
  }
  const String scratch = FindScratchLine(AValue);
  if (!scratch.empty()) {
    // The new line takes the path plus everything from the scratch line's first D() on, carrying
    // all its translations.
    List->Add(APath + scratch.substr(scratch.find(d)));
    if (withCharset) {
      const String from = PathOf(scratch, d);
      String line = name + d;
      // The charset line is copied language by language from the entry for the scratch line's
      // path.
      for (Integer n = 1; n <= FNumOfLanguages; ++n) line += GetStringValue(FCharSets, from, n) + d;
      FCharSets->Add(line);
    }
    return;
  }
  // With auto-skip on, an empty value gets no new line.
  if (FAutoSkipEmpties && AValue.empty()) return;
  // A new line holds the value followed by FNumOfLanguages copies of D().
  List->Add(APath + d + AValue + String(size_t(FNumOfLanguages), d));
  if (withCharset && FindPathLine(FCharSets, name, d) < 0)
    FCharSets->Add(name + d + charsetName + String(size_t(FNumOfLanguages), d));
  (void)AFontOwner;
}
