// The localization component: construction, loading, setters, component
// bookkeeping and property access by name.
#include "localization/qlComp.h"

#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "localization/qlCompPublish.h"
#include "localization/qlDispatcher.h"
#include "localization/qlFormPos.h"
#include "localization/qlHelpers.h"
#include "platform/classes/WeakRef.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

// Hook called by WriteStrProp with a modifiable copy of the text before each write, so it can
// change what gets written. While it is null, the text is written unchanged.
TqlWriteStrPropHook qlWriteStrPropHook = nullptr;
// Create copies this into each new component's UsedInCPP, so changing it later affects only
// components made afterwards.
Boolean qlUsedInCPP = false;

// The defaults declared here match what Create sets: ResourceLanguageIndex 1, DefaultLanguage 1,
// AutoSkipEmpties true and UseTaskMsgDlg true. Keep the two places in step when either changes.
CL_IMPLEMENT_CLASS_PUBLISHED(TqlCustomLang, P) {
  using L = TqlCustomLang;
  P.Property(u"Version", &L::Version, &L::SetVersion);
  P.Property(u"IsInheritedOwner", &L::IsInheritedOwner, &L::SetIsInheritedOwner).Default(false);
  P.Property(u"StringsTypes", &L::StringsTypes, &L::SetStringsTypes);
  // The list is stored only when IsSmartExcludePropsStored finds it holds at least one line.
  P.Property(u"SmartExcludeProps", &L::SmartExcludeProps, &L::SetSmartExcludeProps)
      .Stored(&L::IsSmartExcludePropsStored);
  P.Property(u"HandleResourceStrings", &L::HandleResourceStrings, &L::SetHandleResourceStrings).Default(false);
  P.Property(u"ResourceLanguageIndex", &L::ResourceLanguageIndex, &L::SetResourceLanguageIndex).Default(1);
  P.Property(u"TranslateExtendedFirst", &L::TranslateExtendedFirst, &L::SetTranslateExtendedFirst).Default(false);
  P.Property(u"UseDefaultLanguage", &L::UseDefaultLanguage, &L::SetUseDefaultLanguage).Default(false);
  P.Property(u"DefaultLanguage", &L::DefaultLanguage, &L::SetDefaultLanguage).Default(1);
  P.Property(u"AutoSkipEmpties", &L::AutoSkipEmpties, &L::SetAutoSkipEmpties).Default(true);
  P.Property(u"StoreAsUTF8", &L::StoreAsUTF8, &L::SetStoreAsUTF8).Default(false);
  P.Property(u"UseTaskMsgDlg", &L::UseTaskMsgDlg, &L::SetUseTaskMsgDlg).Default(true);
  P.Property(u"OnLanguageChanging", &L::OnLanguageChanging, &L::SetOnLanguageChanging);
}

// TqlLang takes its published set entirely from PublishLangMembers.
CL_IMPLEMENT_CLASS_PUBLISHED(TqlLang, P) { PublishLangMembers(P, true); }

namespace {

// Indexed by TStringsType, so the order must follow the enum. ExcludeProperties takes the property
// checked for whole lines of the caption, hint, font and charset kinds from here.
const char16_t* const kStringsTypeDefaultProperty[StringsTypeCount] = {
    u"Caption", u"Hint",    u"DisplayLabel", u"Font",        u"TStrings", u"Dialog",
    u"Strings", u"Other",   u"Locales",      u"Collections", u"CharSet",  u"ListView_TreeView_Items"};
// Same order as the enum; StringsTypeDisplayName hands these out as strings built once.
const char16_t* const kStringsTypeDisplayName[StringsTypeCount] = {
    u"Captions", u"Hints", u"DisplayLabels", u"Fonts",       u"Multilines", u"Dialogs",
    u"Strings",  u"Other", u"Locales",       u"Collections", u"CharSets",   u"ListView_TreeView_Items"};

// The locale items of the Locales list, in order.
const char16_t* const kLocaleItems[15] = {
    u"Currency String",   u"Thousand Separator", u"Decimal Separator", u"Date Separator",
    u"Short Date Format", u"Long Date Format",   u"Time Separator",    u"Time AM String",
    u"Time PM String",    u"Short Time Format",  u"Long Time Format",  u"Short Month Names",
    u"Long Month Names",  u"Short Day Names",    u"Long Day Names"};

// Copied into the lazily made ExcludedProperties list the first time it is asked for.
const char16_t* const kDefaultExcludedProperties[] = {
    u"Category",  u"SecondaryShortCuts", u"HelpKeyword",   u"InitialDir",          u"HelpKeyword",
    u"ActivePage", u"ImeName",           u"DefaultExt",    u"FileName",            u"FieldName",
    u"PickList",  u"DisplayFormat",      u"EditMask",      u"KeyList",             u"LookupDisplayFields",
    u"DropDownSpecRow", u"TableName",    u"DatabaseName",  u"IndexName",           u"MasterFields"};

// The standard dialog captions: the caption (its path is the caption
// without "&") and its default value. The first fifteen are the message
// dialog's, whose defaults are the platform's own texts.
struct TDialogCaption {
  // Carries its "&" accelerator marks; DialogCaptionPath strips them to make the line key.
  const char16_t* Caption;
  // Null for the non-message captions: CompleteDialogCaptions then uses Caption itself as the
  // value.
  const char16_t* Default;
};
// Position matters. CompleteDialogCaptions appends from the current line count onward, so the
// lines already present must be the first entries in this order.
const TDialogCaption kDialogCaptions[] = {
    {u"Warning", u"Warning"}, {u"Error", u"Error"}, {u"Information", u"Information"}, {u"Confirm", u"Confirm"},
    {u"&Yes", u"&Yes"}, {u"&No", u"&No"}, {u"OK", u"OK"}, {u"Cancel", u"Cancel"}, {u"&Abort", u"&Abort"},
    {u"&Retry", u"&Retry"}, {u"&Ignore", u"&Ignore"}, {u"&All", u"&All"}, {u"N&o To All", u"N&o to All"},
    {u"Y&es To All", u"Yes to &All"}, {u"&Help", u"&Help"},
    {u"&Open", nullptr}, {u"Look &in:", nullptr}, {u"File &name:", nullptr}, {u"Files of &type:", nullptr},
    {u"&Read-only", nullptr}, {u"&Save", nullptr}, {u"&Drives:", nullptr}, {u"Save &in:", nullptr},
    {u"Save as &type:", nullptr}, {u"&Basic colors:", nullptr}, {u"&Custom colors:", nullptr},
    {u"&Define Custom Colors >>", nullptr}, {u"Color", nullptr}, {u"|S&olid", nullptr}, {u"Hu&e:", nullptr},
    {u"&Sat:", nullptr}, {u"&Lum:", nullptr}, {u"&Red:", nullptr}, {u"&Green:", nullptr}, {u"Bl&ue:", nullptr},
    {u"&Add to Custom Colors", nullptr}, {u"&Font:", nullptr}, {u"Font st&yle:", nullptr}, {u"Si&ze:", nullptr},
    {u"&Color:", nullptr}, {u"&Apply", nullptr}, {u"Effects", nullptr}, {u"Stri&keout", nullptr},
    {u"&Underline", nullptr}, {u"Sample", nullptr}, {u"Sc&ript:", nullptr}, {u"Printer", nullptr},
    {u"&Name:", nullptr}, {u"&Properties", nullptr}, {u"Status:", nullptr}, {u"Type:", nullptr},
    {u"Where:", nullptr}, {u"Comment:", nullptr}, {u"Paper", nullptr}, {u"&Source:", nullptr},
    {u"Orientation", nullptr}, {u"P&ortrait", nullptr}, {u"L&andscape", nullptr}, {u"Print to f&ile", nullptr},
    {u"Print", nullptr}, {u"Pa&ges", nullptr}, {u"&Selection", nullptr}, {u"&from:", nullptr}, {u"&to:", nullptr},
    {u"Copies", nullptr}, {u"Number of &copies:", nullptr}, {u"C&ollate", nullptr}, {u"Fi&nd what:", nullptr},
    {u"Match &whole words only", nullptr}, {u"Match &case", nullptr}, {u"Direction", nullptr}, {u"&Up", nullptr},
    {u"&Down", nullptr}, {u"&Find Next", nullptr}, {u"&Replace", nullptr}, {u"Replace &All", nullptr},
    {u"Re&place with:", nullptr}, {u"Picture:", nullptr}, {u"Preview", nullptr}, {u"New Folder", nullptr},
    {u"Folder:", nullptr}, {u"(None)", nullptr}, {u"Close", nullptr}, {u"Network", nullptr},
    {u"Print Setup", nullptr}, {u"Find", nullptr}};
// Counts the table; the static_assert below stops a silent change in the number of entries.
constexpr Integer kDialogCaptionCount = Integer(sizeof(kDialogCaptions) / sizeof(kDialogCaptions[0]));
// The first fifteen table entries; AddDefaultDialogCaptions writes exactly these into a new
// component.
constexpr Integer kMessageDialogCaptionCount = 15;
static_assert(kDialogCaptionCount == 86);

// The caption without its accelerator marks, made once for all components
// (every new component lists the message dialogs' captions).
const String& DialogCaptionPath(Integer Index) {
  // Built on the first call and kept for the program's life, so the returned references stay
  // valid.
  static const std::vector<String> paths = [] {
    std::vector<String> all;
    all.reserve(size_t(kDialogCaptionCount));
    // For example "N&o To All" becomes "No To All"; every "&" is removed, not only the first.
    for (const TDialogCaption& c : kDialogCaptions) all.push_back(StringReplace(c.Caption, u"&", u"", rfReplaceAll));
    return all;
  }();
  // No range check: Index must lie in [0, kDialogCaptionCount).
  return paths[size_t(Index)];
}

// Linear scan with case-insensitive comparison; an empty or null-free list simply gives false.
Boolean ListContainsText(TStrings* List, const String& S) {
  for (Integer i = 0; i < List->Count(); ++i)
    if (SameText(List->Strings(i), S)) return true;
  return false;
}

// Cuts a line after its value number Count (the delimiter after it kept).
String CutAfterValue(const String& Line, Integer Count, Char D) {
  // Counts delimiters and stops at number Count + 1, because the key before the first delimiter is
  // not a value. Example with D '|': "Btn|A|B|" and Count 1 stops at the second '|' and gives
  // "Btn|A|".
  Integer seen = 0;
  for (size_t i = 0; i < Line.size(); ++i)
    if (Line[i] == D && ++seen == Count + 1) return Line.substr(0, i + 1);
  // A line with Count + 1 delimiters or fewer comes back whole.
  return Line;
}

String JoinNames(const String* Names, Integer Count) {
  String s;
  // Reserves the exact final size: one comma between each pair of names plus the names. Count 0
  // gives an empty string.
  size_t length = size_t(Count > 0 ? Count - 1 : 0);
  for (Integer i = 0; i < Count; ++i) length += Names[i].size();
  s.reserve(length);
  for (Integer i = 0; i < Count; ++i) {
    if (i > 0) s += u',';
    s += Names[i];
  }
  return s;
}

void Startup() {
  // Registers TqlLang only when no class of that name is registered yet.
  if (!GetClass(u"TqlLang")) RegisterClass(TqlLang::StaticClass());
  GroupDescendentsWith(TqlCustomLang::StaticClass(), TControl::StaticClass());
  GroupDescendentsWith(TqlLangDispatcher::StaticClass(), TControl::StaticClass());
  GroupDescendentsWith(TqlFormStorage::StaticClass(), TControl::StaticClass());
}

// Startup leaves nothing that needs undoing.
void Shutdown() {}

}  // namespace

// Ties Startup and Shutdown to this unit's init and finalization.
CL_UNIT_STEPS(qlComp, &Startup, &Shutdown);

// No range check: Kind must be a valid enum value.
String StringsTypeDefaultProperty(TStringsType Kind) { return kStringsTypeDefaultProperty[Kind]; }
const String& StringsTypeDisplayName(TStringsType Kind) {
  // Made once: the text files' readers and writers ask for them per list.
  static const std::vector<String> names(std::begin(kStringsTypeDisplayName), std::end(kStringsTypeDisplayName));
  return names[size_t(Kind)];
}
// Gives the enum's own name, for example "stCaptions". GetPropListByType drops its first two
// characters to get the property name.
String StringsTypeName(TStringsType Kind) { return GetEnumName(TypeInfo<TStringsType>(), Kind); }

// --- Construction ----------------------------------------------------------------------

void TqlCustomLang::Create(TComponent* AOwner) {
  // Is<> also matches descendants. The check runs before inherited::Create, so a second language
  // component in one owner fails before anything is built.
  if (AOwner)
    for (Integer i = 0; i < AOwner->ComponentCount(); ++i)
      if (Is<TqlCustomLang>(AOwner->Components(i)))
        throw Exception(u"Only one TqlCustomLang component per Form/DataModule allowed!");
  inherited::Create(AOwner);
  // Fifteen lists are made here. ExcludedProperties and StringsTypes are created lazily by their
  // getters instead.
  for (TStringList** list : {&FCaptions, &FHints, &FDisplayLabels, &FStrings, &FFonts, &FMultiLines, &FDlgsCaptions,
                             &FOthers, &FSystem, &FCharSets, &FCollections, &FDoNotTranslate, &FLangNames,
                             &FSmartExcludeProps, &FFixedLanguages})
    *list = New<TStringList>();
  // Both string collections and the extended items are created with this component passed as the
  // second argument.
  FStringsColl = New<TqlStringsCollection>(ClassOf<TqlStringsCollectionItem>(), this);
  FLangStringsColl = New<TqlStringsCollection>(ClassOf<TqlStringsCollectionItem>(), this);
  FExtendedTranslations = New<TqlExtendedItems>(ClassOf<TqlExtendedItem>(), this);

  // The starting state is one language, named "Language N1" and active. The index is 1-based.
  FVersion = u"6.5";
  FNumOfLanguages = 1;
  FActiveLanguage = 1;
  // Character code 1 is the delimiter; SetLangDelim turns this number into a Char when rewriting
  // lines.
  FLangDelim = 1;
  FLangNames->Add(u"Language N1");
  FLanguage = u"Language N1";
  FTranslateType = ttNoChange;
  // -1 means SetActiveLanguage leaves the screen cursor alone.
  FChangingCursor = -1;
  FResourceLanguageIndex = 1;
  FDefaultLanguage = 1;
  FAutoSkipEmpties = true;
  FUseTaskMsgDlg = true;
  // -1 means no single kind; SetListOf sets a kind here just before calling ChangeLanguage.
  FPropForChange = -1;
  CurrentCharset = DEFAULT_CHARSET;
  UsedInCPP = qlUsedInCPP;
  // Appends the fifteen message-dialog lines. The snapshot below is what later locale lines are
  // filled from.
  AddDefaultDialogCaptions();
  TakeLocaleSnapshot();
  // True only with an owner that lacks a class-typed Font property of type TFont; without an owner
  // it stays false.
  FDontHandleFonts = AOwner && !HasProperty(AOwner, u"Font", TTypeKinds{tkClass}, u"TFont");
}

TStringList* TqlCustomLang::ExcludedProperties() const {
  // Created on first use even through this const getter. The same static default names feed every
  // component.
  if (!FExcludedProperties) {
    // The default texts are made once for every component.
    static const std::vector<String> excluded(std::begin(kDefaultExcludedProperties),
                                              std::end(kDefaultExcludedProperties));
    FExcludedProperties = New<TStringList>();
    // Capacity is set first so the twenty adds need no regrowth.
    FExcludedProperties->SetCapacity(Integer(excluded.size()));
    for (const String& name : excluded) FExcludedProperties->Add(name);
  }
  return FExcludedProperties;
}

TStringList* TqlCustomLang::StringsTypes() const {
  if (!FStringsTypes) {
    // Default class names of string lists; IsStringsTypeClass compares against these
    // case-insensitively.
    static const String stringsTypes[] = {u"TIB_STRINGLIST", u"TSTRINGLIST"};
    FStringsTypes = New<TStringList>();
    for (const String& name : stringsTypes) FStringsTypes->Add(name);
  }
  return FStringsTypes;
}

void TqlCustomLang::Destroy() {
  // Runs before the dispatcher unlink and before any list is freed.
  ReleaseResourceTranslator();
  if (FLangDispatcher) FLangDispatcher->UnlinkComponent(this);
  // Lists made lazily or never, such as FTmpStrings, are in this loop as well.
  for (TStringList** list : {&FLangNames, &FCaptions, &FHints, &FDisplayLabels, &FStrings, &FFonts, &FMultiLines,
                             &FDlgsCaptions, &FOthers, &FSystem, &FCharSets, &FCollections, &FDoNotTranslate,
                             &FExcludedProperties, &FTmpStrings, &FStringsTypes, &FSmartExcludeProps,
                             &FFixedLanguages})
    FreeAndNil(*list);
  // The collections are freed after the string lists, then the base class is torn down last.
  FreeAndNil(FStringsColl);
  FreeAndNil(FLangStringsColl);
  FreeAndNil(FExtendedTranslations);
  inherited::Destroy();
}

namespace {

using TLocaleTexts = std::array<String, 15>;

// Whether AJoined is the names joined by commas (nothing is joined).
Boolean IsJoined(const String& AJoined, const String* Names, Integer Count) {
  // Walks AJoined in step with the names. Example: {"Jan","Feb"} against "Jan,Feb" gives true;
  // "Jan,Feb," fails because characters are left over.
  size_t at = 0;
  for (Integer i = 0; i < Count; ++i) {
    if (i > 0) {
      if (at >= AJoined.size() || AJoined[at] != u',') return false;
      ++at;
    }
    if (AJoined.compare(at, Names[i].size(), Names[i]) != 0) return false;
    at += Names[i].size();
  }
  return at == AJoined.size();
}

Boolean IsLocaleOf(const TLocaleTexts& S, const TFormatSettings& Fs) {
  // Each single-character setting matches only a text of exactly that one character.
  auto one = [](const String& A, Char C) { return A.size() == 1 && A[0] == C; };
  // Compares the texts in the same order as the Locales list and LocaleTextsNow.
  return S[0] == Fs.CurrencyString && one(S[1], Fs.ThousandSeparator) && one(S[2], Fs.DecimalSeparator) &&
         one(S[3], Fs.DateSeparator) && S[4] == Fs.ShortDateFormat && S[5] == Fs.LongDateFormat &&
         one(S[6], Fs.TimeSeparator) && S[7] == Fs.TimeAMString && S[8] == Fs.TimePMString &&
         S[9] == Fs.ShortTimeFormat && S[10] == Fs.LongTimeFormat && IsJoined(S[11], Fs.ShortMonthNames, 12) &&
         IsJoined(S[12], Fs.LongMonthNames, 12) && IsJoined(S[13], Fs.ShortDayNames, 7) &&
         IsJoined(S[14], Fs.LongDayNames, 7);
}

// The texts of the locale now: those kept for it, else new ones kept from
// now on (a process sees a handful of locales at most). Main thread only.
const String* LocaleTextsNow() {
  // Each set of texts lives on the heap behind a unique_ptr. The pointers handed out stay valid
  // when the vector grows, and entries are never removed.
  static std::vector<std::unique_ptr<TLocaleTexts>> kept;
  const TFormatSettings& fs = FormatSettings();
  // Searched newest first, so switching back to the most recent locale is found at once.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    if (IsLocaleOf(**it, fs)) return (*it)->data();
  auto texts = std::make_unique<TLocaleTexts>();
  TLocaleTexts& s = *texts;
  s[0] = fs.CurrencyString;
  // Separators are stored as one-character strings so every item is text.
  s[1] = String(1, fs.ThousandSeparator);
  s[2] = String(1, fs.DecimalSeparator);
  s[3] = String(1, fs.DateSeparator);
  s[4] = fs.ShortDateFormat;
  s[5] = fs.LongDateFormat;
  s[6] = String(1, fs.TimeSeparator);
  s[7] = fs.TimeAMString;
  s[8] = fs.TimePMString;
  s[9] = fs.ShortTimeFormat;
  s[10] = fs.LongTimeFormat;
  // Month and day names are joined with commas, the same form ApplyLocaleValue parses back with
  // comma text.
  s[11] = JoinNames(fs.ShortMonthNames, 12);
  s[12] = JoinNames(fs.LongMonthNames, 12);
  s[13] = JoinNames(fs.ShortDayNames, 7);
  s[14] = JoinNames(fs.LongDayNames, 7);
  // A locale not seen before is kept, so the next call with the same settings reuses it.
  kept.push_back(std::move(texts));
  return kept.back()->data();
}

}  // namespace

// FLocaleSnapshot points at fifteen texts indexed like kLocaleItems. It stays valid because kept
// texts are never freed.
void TqlCustomLang::TakeLocaleSnapshot() { FLocaleSnapshot = LocaleTextsNow(); }

Boolean TqlCustomLang::IsLoading() const { return ComponentState().Contains(csLoading); }
Boolean TqlCustomLang::IsDesigning() const { return ComponentState().Contains(csDesigning); }

// --- Loading ------------------------------------------------------------------------------

void TqlCustomLang::Loaded() {
  inherited::Loaded();
  // Streamed data loaded by something other than an owner's load, or a component with no owner,
  // skips all the fix-ups below.
  if (FQLBLoading || !Owner()) return;
  CompleteDialogCaptions();
  // With the external common strings option set, stored dialog captions and locales are thrown
  // away after being completed.
  if (FOptions.Contains(loUseExtCommonStrings)) {
    FDlgsCaptions->Clear();
    FSystem->Clear();
  }
  // A stored delimiter of 9 is moved to 1 through SetLangDelim, which also decides whether lines
  // are rewritten.
  if (FLangDelim == 9) SetLangDelim(1);
  ReadLegacyTabs();
  AppendMissingLocales();
  // Drops lines for excluded properties before the lists are padded or turned into collections.
  ExcludeProperties();
  // At design time the lists are padded; at run time the Strings list is loaded into FStringsColl
  // instead.
  if (IsDesigning())
    NormalizeLists();
  else
    FillStringsCollection(FStringsColl, 0);
  // LinkComponent and ChangeLanguage may free this component. Each call is followed by a check,
  // and the method returns without touching members once the reference is empty.
  TWeakReference self(this);  // OnChangeLanguage may free the owner
  if (FLangDispatcher) FLangDispatcher->LinkComponent(this);
  if (!self) return;
  // An inherited owner gets a full language change; otherwise only the charsets are updated.
  if (FIsInheritedOwner) {
    ChangeLanguage();
    if (!self) return;
  } else {
    UpdateCharsets();
  }
  BecomeResourceTranslator();
  // Extended translations are bound to live components only at design time.
  if (IsDesigning()) BindExtendedTranslations();
}

// Older data delimited its fields with tabs: recognized by a tab in the first
// line of the dialog captions or the locales, or by exactly N + 1 tabs in the
// first line of the captions, the locales or the hints.
void TqlCustomLang::ReadLegacyTabs() {
  const String tab(1, u'\t');
  auto firstLine = [](TStringList* L) { return L->Count() > 0 ? L->Strings(0) : String(); };
  // Example of a legacy line: with two languages, "Form1\tHi\tHallo\t" has three tabs, N + 1, so
  // it counts as tab-delimited.
  Boolean legacy = Pos(tab, firstLine(FDlgsCaptions)) > 0 || Pos(tab, firstLine(FSystem)) > 0;
  for (TStringList* list : {FCaptions, FSystem, FHints})
    if (CountDelimiters(firstLine(list), tab) == FNumOfLanguages + 1) legacy = true;
  if (!legacy) return;
  // The first pass makes every D() character a tab, so both forms agree. The second turns every
  // tab into D().
  ChangeLangDelim(D(), u'\t');
  ChangeLangDelim(u'\t', D());
}

// A Locales list written before the last four items existed gets them.
void TqlCustomLang::AppendMissingLocales() {
  // Only a list of exactly eleven lines gets the four extra items, each written as item, D(),
  // snapshot value, D().
  if (FSystem->Count() != 11) return;
  for (Integer i = 11; i < 15; ++i) FSystem->Add(kLocaleItems[i] + String(1, D()) + FLocaleSnapshot[i] + D());
}

// Binds every extended translation to the component its identifier names;
// an item naming no component is deleted.
void TqlCustomLang::BindExtendedTranslations() {
  TComponent* owner = Owner();
  // Runs backwards so deleting an item does not skip the next one.
  for (Integer i = FExtendedTranslations->Count() - 1; i >= 0; --i) {
    TqlExtendedItem* item = FExtendedTranslations->Items(i);
    String first = item->StoredIdentifier();
    // "Button1.Caption" gives "Button1"; an identifier without a dot is compared whole.
    if (Integer p = Pos(u'.', first)) first = Copy(first, 1, p - 1);
    // Lines of the owner itself are keyed by its class name, not its component name.
    if (first == owner->ClassName()) {
      item->SetRelComponent(owner);
    } else if (TComponent* c = owner->FindComponent(first)) {
      item->SetRelComponent(c);
    } else {
      FExtendedTranslations->Delete(i);
    }
  }
}

// --- Lists of the kinds --------------------------------------------------------------------

TStringList* TqlCustomLang::ListField(TStringsType Kind) const {
  // Maps each kind to its list field; any other kind gives null.
  switch (Kind) {
    case stCaptions: return FCaptions;
    case stHints: return FHints;
    case stDisplayLabels: return FDisplayLabels;
    case stFonts: return FFonts;
    case stMultiLines: return FMultiLines;
    case stDlgsCaptions: return FDlgsCaptions;
    case stStrings: return FStrings;
    case stOtherStrings: return FOthers;
    case stLocales: return FSystem;
    case stCollections: return FCollections;
    case stCharSets: return FCharSets;
    default: return nullptr;
  }
}

TStrings* TqlCustomLang::GetPropListByName(const String& Name) {
  // Finds only class-typed properties. A property whose object is not a TStrings gives null
  // through the dynamic_cast.
  const TPropInfo* p = GetPropInfo(this, Name, TTypeKinds{tkClass});
  if (!p) return nullptr;
  return dynamic_cast<TStrings*>(GetObjectProp(this, p));
}

TStrings* TqlCustomLang::GetPropListByType(TStringsType Kind) {
  // The property names ("Captions" of "stCaptions"), made once.
  static const std::vector<String> names = [] {
    std::vector<String> all;
    // Copy is 1-based, so starting at 3 drops the "st" prefix: "stCaptions" becomes "Captions".
    for (Integer k = 0; k < StringsTypeCount; ++k) all.push_back(Copy(StringsTypeName(TStringsType(k)), 3));
    return all;
  }();
  // A class's published properties never change: each kind's is looked up
  // by name once for the class last asked (the loads, saves and merges ask
  // for every kind, again and again, of one class).
  thread_local TClass cachedClass = nullptr;
  thread_local const TPropInfo* cached[StringsTypeCount];
  if (cachedClass != ClassType()) {
    for (Integer k = 0; k < StringsTypeCount; ++k)
      cached[k] = GetPropInfo(ClassType(), names[size_t(k)], TTypeKinds{tkClass});
    cachedClass = ClassType();
  }
  const TPropInfo* p = cached[Kind];
  // A class without a published list for this kind gives null, just as GetPropListByName would.
  if (!p) return nullptr;
  return dynamic_cast<TStrings*>(GetObjectProp(this, p));
}

void TqlCustomLang::SetListOf(TStringsType Kind, TStringList* Value) {
  TStringList* list = ListField(Kind);
  // Assigning the list to itself would change nothing, and nothing is redone.
  if (Value == list) return;
  list->Assign(Value);
  // Only the Strings kind feeds the string collections, so only it rebuilds them.
  if (Kind == stStrings) UpdateStrCollections();
  // Set just before ChangeLanguage; SetActiveLanguage puts it back to -1.
  FPropForChange = Kind;
  ChangeLanguage();
}

// --- Setters ---------------------------------------------------------------------------------

void TqlCustomLang::SetDlgsCaptions(TStringList* Value) {
  if (Value != FDlgsCaptions) FDlgsCaptions->Assign(Value);
}

void TqlCustomLang::SetFixedLanguages(TStringList* Value) {
  if (Value != FFixedLanguages) FFixedLanguages->Assign(Value);
}

void TqlCustomLang::SetNumOfLanguages(Integer Value) {
  // Same count: nothing changes and no lists are touched.
  if (Value == FNumOfLanguages) return;
  // Throws before any state changes.
  if (Value < 1)
    throw ELanguageError(IntToStr(Value) + u" - is not a valid property value !\rValue must be more than ZERO !");
  // Shrinking cuts every line of every kind after value number Value. Example: with D '|' and
  // Value 1, "Btn|A|B|" becomes "Btn|A|".
  if (Value < FNumOfLanguages)
    for (Integer k = 0; k < StringsTypeCount; ++k)
      if (TStrings* list = GetPropListByType(TStringsType(k)))
        for (Integer i = 0; i < list->Count(); ++i) {
          String cut = CutAfterValue(list->Strings(i), Value, D());
          // Writes only lines that got shorter, so untouched lines cause no list change.
          if (cut.size() != size_t(Length(list->Strings(i)))) list->SetStrings(i, cut);
        }
  FNumOfLanguages = Value;
  // At design time the lines are padded before the language names are adjusted; at run time this
  // happens afterwards together with the collections.
  if (IsDesigning() && !IsLoading()) NormalizeLists();
  while (FLangNames->Count() < FNumOfLanguages) FLangNames->Add(u"Language N" + IntToStr(FLangNames->Count() + 1));
  while (FLangNames->Count() > FNumOfLanguages) FLangNames->Delete(FLangNames->Count() - 1);
  if (!IsDesigning() && !IsLoading()) {
    NormalizeLists();
    UpdateStrCollections();
  }
}

void TqlCustomLang::SetActiveLanguage(Integer Value) {
  if (Value == FActiveLanguage) return;
  // Values outside [1..FNumOfLanguages] are ignored while loading, since the number of languages
  // may not be read yet. Otherwise they throw, naming the owner's class when there is one.
  if (Value < 1 || Value > FNumOfLanguages) {
    if (IsLoading()) return;
    if (Owner())
      throw ELanguageError(Format(u"%s: %d - is not a valid property value!\rValue must be within [1..%d]!",
                                  {Owner()->ClassName(), Value, FNumOfLanguages}));
    throw ELanguageError(
        Format(u"%d - is not a valid property value!\rValue must be within [1..%d]!", {Value, FNumOfLanguages}));
  }
  FPropForChange = -1;
  Boolean cursorSet = false;
  TCursor savedCursor = crDefault;
  // The changing cursor is shown only at run time, when one is set and the screen shows the
  // default cursor.
  if (FChangingCursor != -1 && Screen && Screen->Cursor() == crDefault && !IsDesigning()) {
    savedCursor = Screen->Cursor();
    Screen->SetCursor(FChangingCursor);
    cursorSet = true;
  }
  // Puts the cursor back on every exit, including a veto below or an exception from
  // ChangeLanguage.
  Finally restoreCursor([&] {
    if (cursorSet && Screen) Screen->SetCursor(savedCursor);
  });
  if (IsDesigning() && !IsLoading()) BuildList();
  if (!IsLoading() && !FDontFireChanging && Assigned(FOnLanguageChanging)) {
    Boolean allow = true;
    // The handler can clear allow to veto. FActiveLanguage then keeps its old value.
    FOnLanguageChanging(this, Value, allow);
    if (!allow) return;
  }
  FActiveLanguage = Value;
  if (!IsLoading()) {
    // FLanguage follows only when a name exists for the index; the index is 1-based into
    // LangNames.
    if (FLangNames->Count() >= Value) FLanguage = FLangNames->Strings(Value - 1);
    ChangeLanguage();
  }
}

void TqlCustomLang::SetChangeLocales(Boolean Value) {
  if (Value == FChangeLocales) return;
  FChangeLocales = Value;
  // Fills the fifteen locale lines from the snapshot only when the list is empty, so stored
  // locales are never overwritten.
  if (Value && FSystem->Count() == 0)
    for (Integer i = 0; i < 15; ++i) FSystem->Add(kLocaleItems[i] + String(1, D()) + FLocaleSnapshot[i] + D());
}

void TqlCustomLang::SetLangDelim(Byte Value) {
  if (Value == FLangDelim) return;
  // Rewrites lines while FLangDelim still holds the old value; while loading only the number is
  // stored.
  if (!IsLoading()) ChangeLangDelim(static_cast<Char>(FLangDelim), static_cast<Char>(Value));
  FLangDelim = Value;
}

void TqlCustomLang::SetDoNotTranslate(TStringList* Value) {
  if (Value != FDoNotTranslate) FDoNotTranslate->Assign(Value);
  // The lists are cleaned even when the same list object is passed in.
  if (!IsLoading()) ReBuildDoNotList();
}

void TqlCustomLang::SetLangNames(TStringList* Value) {
  if (Value == FLangNames) return;
  FLangNames->Assign(Value);
  // Unlike SetNumOfLanguages, lines are not cut or padded here: only the count follows the names.
  if (FLangNames->Count() >= FActiveLanguage) FLanguage = FLangNames->Strings(FActiveLanguage - 1);
  FNumOfLanguages = FLangNames->Count();
}

void TqlCustomLang::SetLanguage(const String& Value) {
  if (Value == FLanguage) return;
  Integer index = -1;
  // Case-insensitive search; the first matching name wins.
  for (Integer i = 0; i < FLangNames->Count() && index < 0; ++i)
    if (AnsiSameText(FLangNames->Strings(i), Value)) index = i;
  if (index < 0) {
    if (!IsLoading()) throw ELanguageError(u"Language name shall be included in LangNames property!");
    // While loading, an unknown name is appended to LangNames instead of throwing.
    index = FLangNames->Add(Value);
  }
  FLanguage = Value;
  // Turns the 0-based position into the 1-based index SetActiveLanguage expects.
  if (!IsLoading() && !FQLBLoading) SetActiveLanguage(index + 1);
}

void TqlCustomLang::SetOptions(TqlLangOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // The stored lists are cleared only at design time; Loaded clears them at run time.
  if (Value.Contains(loUseExtCommonStrings) && IsDesigning()) {
    FDlgsCaptions->Clear();
    FSystem->Clear();
  }
}

void TqlCustomLang::SetNeedAllDlgs(Boolean Value) {
  if (Value == FNeedAllDlgs) return;
  FNeedAllDlgs = Value;
  // Adds or trims dialog captions at once, except while loading, where Loaded does it.
  if (!IsLoading()) CompleteDialogCaptions();
}

void TqlCustomLang::SetExcludedProperties(TStringList* Value) {
  // The lazy getter ensures a list exists before it is assigned to.
  if (Value != ExcludedProperties()) ExcludedProperties()->Assign(Value);
  if (!IsLoading()) {
    ExcludeProperties();
    BuildList();
  }
}

void TqlCustomLang::SetStringsTypes(TStringList* Value) {
  if (Value != StringsTypes()) StringsTypes()->Assign(Value);
  if (!IsLoading()) BuildList();
}

void TqlCustomLang::SetSmartExcludeProps(TStringList* Value) {
  if (Value != FSmartExcludeProps) FSmartExcludeProps->Assign(Value);
  if (!IsLoading()) BuildList();
}

void TqlCustomLang::SetResourceLanguageIndex(Word Value) {
  if (Value == FResourceLanguageIndex) return;
  // Checked against FNumOfLanguages only outside loading; while loading any value is kept.
  if (!IsLoading() && (Value < 1 || Value > FNumOfLanguages))
    throw ELanguageError(
        Format(u"%d - is not a valid property value!\rValue must be within [1..%d]!", {Integer(Value), FNumOfLanguages}));
  FResourceLanguageIndex = Value;
  if (!IsDesigning()) {
    // At run time the language strings collection is re-sorted by the new index.
    FLangStringsColl->SortID = Value;
    FLangStringsColl->Sort();
  }
}

// While loading, the number of languages may not be read yet: the value is
// taken as it stands (a stored default language would otherwise be lost).
void TqlCustomLang::SetDefaultLanguage(Integer Value) {
  // Example: while loading with one language read so far, 3 is kept. Afterwards, with two
  // languages, 3 is ignored without an error; 0 is ignored in both cases.
  if (IsLoading() ? Value >= 1 : (Value >= 1 && Value <= FNumOfLanguages)) FDefaultLanguage = Value;
}

void TqlCustomLang::SetAutoSkipEmpties(Boolean Value) {
  if (Value == FAutoSkipEmpties) return;
  FAutoSkipEmpties = Value;
  // Only switching it on rebuilds the list; switching it off leaves the lines as they are.
  if (Value && !IsLoading()) BuildList();
}

void TqlCustomLang::SetFontsInfoHolder(TqlCustomLang* Value) {
  if (Value == FFontsInfoHolder) return;
  // Free notifications let Notification clear this pointer when the holder is freed.
  if (FFontsInfoHolder) FFontsInfoHolder->RemoveFreeNotification(this);
  FFontsInfoHolder = Value;
  if (Value) Value->FreeNotification(this);
}

void TqlCustomLang::SetLangDispatcher(TqlLangDispatcher* Value) {
  // The old dispatcher is unlinked even when the same dispatcher is set again; it is then relinked
  // below.
  if (FLangDispatcher) {
    FLangDispatcher->UnlinkComponent(this);
    FLangDispatcher->RemoveFreeNotification(this);
  }
  FLangDispatcher = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  // While loading, three settings are copied from the dispatcher; linking waits for Loaded.
  if (IsLoading()) {
    FNumOfLanguages = Value->NumOfLanguages();
    FDefaultLanguage = Value->DefaultLanguage();
    FUseDefaultLanguage = Value->UseDefaultLanguage();
  } else if (Owner() && !FQLBLoading) {
    Value->LinkComponent(this);
  }
}

void TqlCustomLang::SetExtendedTranslations(TqlExtendedItems* Value) {
  if (Value == FExtendedTranslations) return;
  // Takes ownership of Value and frees the previous collection.
  Free(FExtendedTranslations);
  FExtendedTranslations = Value;
}

// The Is…Stored methods store each list only when it holds something.
Boolean TqlCustomLang::IsDoNotTranslateStored() const { return FDoNotTranslate->Count() > 0; }
Boolean TqlCustomLang::IsExcludedPropertiesStored() const { return ExcludedProperties()->Count() > 0; }
Boolean TqlCustomLang::IsSmartExcludePropsStored() const { return FSmartExcludeProps->Count() > 0; }
Boolean TqlCustomLang::IsExtendedTranslationsStored() const { return FExtendedTranslations->Count() > 0; }

void ApplyLocaleValue(TFormatSettings& Settings, const String& Item, const String& Value) {
  // An empty value leaves the setting as it was. This also keeps Value[0] below from reading an
  // empty string.
  if (Value.empty()) return;
  Integer item = -1;
  // Exact, case-sensitive match on the item name; an unknown item leaves item at -1 and nothing
  // changes.
  for (Integer i = 0; i < 15; ++i)
    if (Item == kLocaleItems[i]) item = i;
  auto names = [&](String* Target, Integer Count) {
    std::unique_ptr<TStringList, TObjectFree> list(New<TStringList>());
    list->SetCommaText(Value);
    // Sets at most Count names. Example: "Jan,Feb" sets the first two short month names and leaves
    // the other ten.
    for (Integer i = 0; i < Count && i < list->Count(); ++i) Target[i] = list->Strings(i);
  };
  switch (item) {
    case 0: Settings.CurrencyString = Value; break;
    // Single-character settings take only the first character of the value.
    case 1: Settings.ThousandSeparator = Value[0]; break;
    case 2: Settings.DecimalSeparator = Value[0]; break;
    case 3: Settings.DateSeparator = Value[0]; break;
    case 4: Settings.ShortDateFormat = Value; break;
    case 5: Settings.LongDateFormat = Value; break;
    case 6: Settings.TimeSeparator = Value[0]; break;
    case 7: Settings.TimeAMString = Value; break;
    case 8: Settings.TimePMString = Value; break;
    case 9: Settings.ShortTimeFormat = Value; break;
    case 10: Settings.LongTimeFormat = Value; break;
    case 11: names(Settings.ShortMonthNames, 12); break;
    case 12: names(Settings.LongMonthNames, 12); break;
    case 13: names(Settings.ShortDayNames, 7); break;
    case 14: names(Settings.LongDayNames, 7); break;
    default: break;
  }
}

// --- Single values ---------------------------------------------------------------------------

String TqlCustomLang::GetStringValue(TStrings* AStrings, const String& AName, Integer ALang) {
  String result;
  if (!AStrings) return result;
  // Normally the last matching line wins. With StoreAsUTF8 the first match wins, except in the
  // charset and font lists.
  Boolean firstWins = FStoreAsUTF8 && AStrings != FCharSets && AStrings != FFonts;
  for (Integer i = 0; i < AStrings->Count(); ++i) {
    String line;
    try {
      line = AStrings->Strings(i);
    } catch (const Exception&) {
      // A line that throws when read is treated as empty and simply fails to match.
      line.clear();
    }
    // Field 0 is the key, compared case-insensitively. ALang picks the field, so 1 is the first
    // language.
    if (!SameText(ExtractField(line, D(), 0), AName)) continue;
    result = ExtractField(line, D(), ALang);
    if (firstWins) break;
  }
  return result;
}

void TqlCustomLang::ReplaceStringValue(TStrings* AStrings, const String& Value, const String& AName, Integer ALang) {
  if (!AStrings) return;
  // At run time Strings values also live in both collections, so the matching item in each is
  // updated too.
  if (AStrings == FStrings && !IsDesigning()) {
    for (TqlStringsCollection* coll : {FStringsColl, FLangStringsColl}) {
      for (Integer i = 0; i < coll->Count(); ++i) {
        TqlStringsCollectionItem* item = coll->Items(i);
        if (!SameText(item->ID(), AName)) continue;
        TStringList* values = item->Values();
        while (values->Count() < ALang) values->Add(String());
        if (ALang >= 1) values->SetStrings(ALang - 1, Value);
        break;
      }
    }
  }
  const Char d = D();
  // Only the first line whose key matches is changed; the method returns after it.
  for (Integer i = 0; i < AStrings->Count(); ++i) {
    String line = AStrings->Strings(i);
    if (!SameText(ExtractField(line, d, 0), AName)) continue;
    String out;
    Integer passed = 0;
    size_t k = 0;
    Boolean replaced = false;
    for (; k < line.size(); ++k) {
      // Copies through the first ALang delimiters. Example with '|': "Key|a|b|", ALang 2, Value
      // "X" copies "Key|a|".
      if (passed < ALang) {
        out += line[k];
        if (line[k] == d) ++passed;
        continue;
      }
      // Inside the old value: skip it up to the delimiter that ends it.
      if (line[k] == d) {
        out += Value;
        out += line.substr(k);
        replaced = true;
        break;
      }
    }
    // A last value with no ending delimiter is replaced up to the end of the line. A line with
    // fewer than ALang delimiters is left unchanged.
    if (!replaced && passed >= ALang) out += Value;
    if (passed >= ALang) AStrings->SetStrings(i, out);
    return;
  }
}

void TqlCustomLang::ReplaceStringValue(TStrings** pStrings, const String& Value, const String& AName, Integer ALang) {
  // A null pointer to a list does nothing.
  if (pStrings) ReplaceStringValue(*pStrings, Value, AName, ALang);
}

// --- Component bookkeeping ---------------------------------------------------------------

void TqlCustomLang::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Dropping these references when their targets are freed keeps later calls from reaching freed
  // objects.
  if (Operation == opRemove && AComponent == FFontsInfoHolder) {
    FFontsInfoHolder = nullptr;
    return;
  }
  if (Operation == opRemove && AComponent == FLangDispatcher) {
    FLangDispatcher = nullptr;
    return;
  }
  // Other language components are never tracked in the lists.
  if (Is<TqlCustomLang>(AComponent)) return;
  // Without lists there is nothing to update.
  if (!FCaptions) return;
  // At design time with IgnoreRemoval set, lines and items are kept and only bindings to the freed
  // component are dropped.
  if (Operation == opRemove && IsDesigning() && IgnoreRemoval) {
    // The lines and items stay, but no item stays bound to the freed component.
    for (Integer i = 0; i < FExtendedTranslations->Count(); ++i)
      if (FExtendedTranslations->Items(i)->RelComponent() == AComponent)
        FExtendedTranslations->Items(i)->SetRelComponent(nullptr);
    return;
  }
  if (Operation == opRemove) {
    // The removed component's name leaves the do-not-translate list, as long as that name is
    // listed exactly.
    Integer i = FDoNotTranslate->IndexOf(AComponent->Name());
    if (i >= 0) FDoNotTranslate->Delete(i);
  }
  DeleteComponentLines(FCaptions, AComponent, stCaptions, Operation);
  DeleteComponentLines(FHints, AComponent, stHints, Operation);
  DeleteComponentLines(FDisplayLabels, AComponent, stDisplayLabels, Operation);
  DeleteComponentLines(FFonts, AComponent, stFonts, Operation);
  DeleteComponentLines(FMultiLines, AComponent, stMultiLines, Operation);
  DeleteComponentLines(FOthers, AComponent, stOtherStrings, Operation);
  // Charset lines are keyed like font lines, by name plus D(). Smart exclusions are keyed by name
  // plus a dot.
  DeleteComponentLines(FCharSets, AComponent, stFonts, Operation);
  DeleteComponentLines(FCollections, AComponent, stCollections, Operation);
  DeleteComponentLines(FSmartExcludeProps, AComponent, stOtherStrings, Operation);
  if (Operation == opRemove && FExtendedTranslations) {
    const String prefix = AComponent->Name() + u".";
    for (Integer i = FExtendedTranslations->Count() - 1; i >= 0; --i) {
      TqlExtendedItem* item = FExtendedTranslations->Items(i);
      // Items under "Name." are deleted. Items bound some other way only lose their binding.
      if (StartsStr(prefix, item->Identifier()))
        FExtendedTranslations->Delete(i);
      else if (item->RelComponent() == AComponent)
        item->SetRelComponent(nullptr);  // never left pointing at a freed component
    }
  }
}

void TqlCustomLang::DeleteComponentLines(TStrings* List, TComponent* AComponent, TStringsType Kind,
                                         TOperation Operation) {
  // Acts only on removal at design time; every other case returns here.
  if (Operation != opRemove || !IsDesigning()) return;
  // An empty list, or one whose first line is empty, is left alone.
  if (!List || List->Count() == 0 || List->Strings(0).empty()) return;
  // The owner's lines are keyed by its class name, other components' lines by their name. Example:
  // "Button1" plus D() for captions, "Button1." for multiline texts.
  String prefix = AComponent == Owner() ? Owner()->ClassName() : AComponent->Name();
  if (Kind == stMultiLines || Kind == stOtherStrings || Kind == stCollections)
    prefix += u'.';
  else
    prefix += D();
  // Runs backwards so deletes don't skip lines. A line that throws is kept and the loop goes on.
  for (Integer i = List->Count() - 1; i >= 0; --i) {
    try {
      if (StartsStr(prefix, List->Strings(i))) List->Delete(i);
    } catch (const Exception&) {
    }
  }
}

Boolean TqlCustomLang::IsStringsTypeClass(const String& AClassName) { return ListContainsText(StringsTypes(), AClassName); }

Boolean TqlCustomLang::IsOwnerTranslated() {
  // With no owner this is true; otherwise it is false when the owner's class name is in the
  // do-not-translate list.
  return !Owner() || !ListContainsText(FDoNotTranslate, Owner()->ClassName());
}

// Only the key of a line follows the rename: a value that happens to hold
// the old name (a caption "Button1", "Label1" inside "Label10 ...") is text
// of its own and stays. The key is the first token (ended by "." or D; one
// delimiter at the very start is skipped), also when it is a single
// character; a line without one is left alone.
String TqlCustomLang::RenameKey(const String& Line, const String& OldName, const String& NewName) {
  const String delims = String(u".") + D();
  // One leading "." or D() is skipped, so the key starts at index 1.
  size_t start = !Line.empty() && delims.find(Line[0]) != String::npos ? 1 : 0;
  size_t end = Line.find_first_of(delims, start);
  if (end == String::npos) end = Line.size();
  // Exact, case-sensitive match on the whole token. Example: renaming "Label1" leaves
  // "Label10.Caption" alone, because the token is "Label10".
  if (Line.compare(start, end - start, OldName) != 0) return Line;
  String result = Line;
  result.replace(start, OldName.size(), NewName);
  return result;
}

// A component that gets its first name (OldName empty) has no lines to follow.
void TqlCustomLang::ComponentRenamed(const String& OldName, const String& NewName) {
  // Renames from or to an empty name change nothing.
  if (NewName.empty() || OldName.empty()) return;
  String oldName = OldName;
  String newName = NewName;
  // The owner's lines are keyed by its class name, taken here as "T" plus its name.
  if (Owner() && OldName == Owner()->Name()) {
    oldName = u"T" + OldName;
    newName = u"T" + NewName;
  }
  auto renameIn = [&](TStrings* List) {
    if (!List) return;
    for (Integer i = 0; i < List->Count(); ++i) {
      String line = List->Strings(i);
      String renamed = RenameKey(line, oldName, newName);
      if (renamed != line) List->SetStrings(i, renamed);
    }
  };
  // Every kind's list is renamed, plus the two lists that also hold component keys.
  for (Integer k = 0; k < StringsTypeCount; ++k) renameIn(GetPropListByType(TStringsType(k)));
  renameIn(FDoNotTranslate);
  renameIn(FSmartExcludeProps);
  // Extended items use the plain old name without "T", so an owner rename moves only items
  // starting with that name.
  const String prefix = OldName + u".";
  for (Integer i = 0; i < FExtendedTranslations->Count(); ++i) {
    TqlExtendedItem* item = FExtendedTranslations->Items(i);
    const String& id = item->StoredIdentifier();
    if (StartsStr(prefix, id)) item->SetIdentifier(NewName + id.substr(OldName.size()));
  }
}

// --- Property access ---------------------------------------------------------------------

Boolean TqlCustomLang::HasProperty(TObject* AObject, const String& AName, TTypeKinds Kinds,
                                   const String& AClassName) {
  // A null object or an unknown property gives false.
  if (!AObject) return false;
  const TPropInfo* p = GetPropInfo(AObject, AName);
  if (!p || !p->PropType || !Kinds.Contains(p->PropType->Kind)) return false;
  // An empty class name accepts any type name; otherwise the type name is compared
  // case-insensitively.
  return AClassName.empty() || SameText(p->PropType->Name, AClassName);
}

String TqlCustomLang::ReadStrProp(TObject* AObject, const TPropInfo* PropInfo) {
  if (!AObject || !PropInfo) return String();
  switch (PropInfo->PropType->Kind) {
    case tkChar:
    case tkWChar: {
      // Character properties are read as ordinals; the code 0 reads as an empty string.
      Int64 c = GetOrdProp(AObject, PropInfo);
      return c ? String(1, static_cast<Char>(c)) : String();
    }
    default:
      return GetStrProp(AObject, PropInfo);
  }
}

void TqlCustomLang::WriteStrProp(TObject* AObject, const TPropInfo* PropInfo, const String& Text) {
  String text = Text;
  // The hook may rewrite text before it is stored.
  if (qlWriteStrPropHook) qlWriteStrPropHook(AObject, PropInfo, text);
  // PropInfo is dereferenced without a check, so it must not be null.
  switch (PropInfo->PropType->Kind) {
    case tkChar:
    case tkWChar:
      // A character property takes only the first character; an empty text writes 0.
      SetOrdProp(AObject, PropInfo, text.empty() ? 0 : Int64(text[0]));
      break;
    default:
      SetStrProp(AObject, PropInfo, text);
  }
}

String TqlCustomLang::GetStrPropValue(TObject* AObject, const String& AName) {
  if (!AObject) return String();
  // A missing string property gives a null PropInfo, and ReadStrProp then returns an empty string.
  return ReadStrProp(AObject, GetPropInfo(AObject, AName, qlStringKinds));
}

void TqlCustomLang::SetStrPropValue(TObject* AObject, const String& AName, const String& Value) {
  if (!AObject) return;
  // Properties that aren't found are skipped without an error.
  if (const TPropInfo* p = GetPropInfo(AObject, AName, qlStringKinds)) WriteStrProp(AObject, p, Value);
}

void TqlCustomLang::SetStrPropByName(TComponent* AComponent, const String& AName, const String& Value) {
  SetStrPropValue(AComponent, AName, Value);
}

String TqlCustomLang::GetFontName(TObject* AObject) {
  if (!HasProperty(AObject, u"Font", TTypeKinds{tkClass})) return String();
  TObject* font = GetObjectProp(AObject, u"Font");
  // An object without a class-typed Font, a null font or a font without a string Name property all
  // give an empty name.
  if (!font || !GetPropInfo(font, u"Name", qlStringKinds)) return String();
  return GetStrProp(font, u"Name");
}

Byte TqlCustomLang::GetFontCharset(TObject* AObject) {
  if (!HasProperty(AObject, u"Font", TTypeKinds{tkClass})) return 0;
  TObject* font = GetObjectProp(AObject, u"Font");
  if (!font || !GetPropInfo(font, u"Charset")) return 0;
  // Returns 0 when there is no font or no Charset property.
  return static_cast<Byte>(GetOrdProp(font, u"Charset"));
}

// --- Lines and lists ------------------------------------------------------------------------

void TqlCustomLang::NormalizeList(TStrings* AList) {
  if (!AList) return;
  const String d(1, D());
  // The longer line is made in one buffer kept from line to line; a string
  // list's lines are read where they stand.
  String line, copy;
  TStringList* const lines = ql_internal::AsStringList(AList);
  for (Integer i = 0; i < AList->Count(); ++i) {
    const String& current = ql_internal::LineOf(AList, lines, i, copy);
    Integer count = CountDelimiters(current, d);
    // Lines with more than FNumOfLanguages delimiters are already complete and left alone.
    if (count > FNumOfLanguages) continue;
    // Pads with D() up to N + 1 delimiters. Example with two languages and '|': "Key|a" has one,
    // gets two more and becomes "Key|a||".
    line.assign(current.data(), current.size()).append(size_t(FNumOfLanguages + 1 - count), D());
    AList->SetStrings(i, line);
  }
}

void TqlCustomLang::NormalizeLists() {
  // Only these three lists are padded here.
  NormalizeList(FStrings);
  NormalizeList(FDlgsCaptions);
  NormalizeList(FSystem);
}

void TqlCustomLang::ReplaceDelimiterChar(TStrings* AList, Char OldDelim, Char NewDelim) {
  if (!AList) return;
  for (Integer i = 0; i < AList->Count(); ++i) {
    String line = AList->Strings(i);
    // Lines without the old character are not rewritten.
    if (line.find(OldDelim) == String::npos) continue;
    for (Char& c : line)
      if (c == OldDelim) c = NewDelim;
    AList->SetStrings(i, line);
  }
}

void TqlCustomLang::ChangeLangDelim(Char OldDelim, Char NewDelim) {
  // Kinds without a list get null, which ReplaceDelimiterChar skips; extended translations are
  // rewritten as well.
  for (Integer k = 0; k < StringsTypeCount; ++k) ReplaceDelimiterChar(GetPropListByType(TStringsType(k)), OldDelim, NewDelim);
  ReplaceExtendedDelimiterChar(OldDelim, NewDelim);
}

Boolean TqlCustomLang::IsExcludedProperty(const String& AComponentName, const String& APropPath) {
  // A plain name is looked up directly. A path such as "Font.Name" is excluded when any of its
  // parts, "Font" or "Name", is listed.
  if (Pos(u'.', APropPath) == 0) {
    if (ListContainsText(ExcludedProperties(), APropPath)) return true;
  } else {
    String rest = APropPath;
    while (!rest.empty()) {
      Integer p = Pos(u'.', rest);
      String part = p ? Copy(rest, 1, p - 1) : rest;
      if (ListContainsText(ExcludedProperties(), part)) return true;
      rest = p ? Copy(rest, p + 1) : String();
    }
  }
  // Smart exclusions match "Component.Path" exactly, ignoring case.
  if (ListContainsText(FSmartExcludeProps, AComponentName + u"." + APropPath)) return true;
  // "Name" is always excluded.
  if (SameText(APropPath, u"Name")) return true;
  TComponent* owner = Owner();
  TComponent* component = nullptr;
  // The owner is matched by its class name, other components by FindComponent; "!" plus the class
  // name and path excludes the path for every component of that class.
  if (owner) component = owner->ClassName() == AComponentName ? owner : owner->FindComponent(AComponentName);
  return component && ListContainsText(FSmartExcludeProps, u"!" + component->ClassName() + u"." + APropPath);
}

void TqlCustomLang::ExcludeProperties() {
  const String d(1, D());
  auto check = [&](TStringList* List, TStringsType Kind) {
    // Runs backwards so deleting a line doesn't skip the next one.
    for (Integer i = List->Count() - 1; i >= 0; --i) {
      String line = List->Strings(i);
      String component, property;
      switch (Kind) {
        case stCaptions:
        // These kinds have one fixed property per line, and the key field names the component.
        case stHints:
        case stFonts:
        case stCharSets:
          component = ExtractField(line, D(), 0);
          property = StringsTypeDefaultProperty(Kind);
          break;
        case stCollections:
          // Collection lines also split at "[", and their fourth token is checked as a property
          // too.
          component = ExtractToken(1, line, u".[" + d);
          property = ExtractToken(2, line, u".[" + d);
          break;
        default:
          component = ExtractToken(1, line, u"." + d);
          property = ExtractToken(2, line, u"." + d);
      }
      if (IsExcludedProperty(component, property) ||
          (Kind == stCollections && IsExcludedProperty(component, ExtractToken(4, line, u".[" + d))))
        List->Delete(i);
    }
  };
  struct {
    const char16_t* Property;
    TStringList* List;
    TStringsType Kind;
  } const whole[] = {{u"Caption", FCaptions, stCaptions},
                     {u"Hint", FHints, stHints},
                     {u"DisplayLabel", FDisplayLabels, stDisplayLabels},
                     {u"Font", FFonts, stFonts},
                     {u"Charset", FCharSets, stCharSets}};
  for (const auto& w : whole) {
    // Excluding a kind's whole property clears its list at once. Excluding Font also clears the
    // charset lines.
    if (ListContainsText(ExcludedProperties(), w.Property)) {
      w.List->Clear();
      if (w.Kind == stFonts) FCharSets->Clear();
    } else {
      check(w.List, w.Kind);
    }
  }
  check(FMultiLines, stMultiLines);
  check(FOthers, stOtherStrings);
  check(FCollections, stCollections);
}

void TqlCustomLang::ReBuildDoNotList() {
  TComponent* owner = Owner();
  if (!owner) return;
  auto deleteLines = [&](TComponent* C) {
    for (auto [list, kind] : {std::pair{FCaptions, stCaptions}, {FHints, stHints}, {FDisplayLabels, stDisplayLabels},
                              {FFonts, stFonts}, {FMultiLines, stMultiLines}, {FOthers, stOtherStrings},
                              {FCharSets, stFonts}, {FCollections, stCollections}})
      DeleteComponentLines(list, C, kind, opRemove);
  };
  // An entry is a component name, "!" plus a class name for every component of that class, or the
  // owner's class name.
  for (Integer i = 0; i < FDoNotTranslate->Count(); ++i) {
    String entry = FDoNotTranslate->Strings(i);
    if (TComponent* c = owner->FindComponent(entry)) {
      deleteLines(c);
    } else if (StartsStr(u"!T", entry)) {
      for (Integer k = 0; k < owner->ComponentCount(); ++k)
        if (owner->Components(k)->ClassName() == entry.substr(1)) deleteLines(owner->Components(k));
    } else if (entry == owner->ClassName()) {
      deleteLines(owner);
    }
  }
}

// --- Dialog captions ----------------------------------------------------------------------

void TqlCustomLang::AddDefaultDialogCaptions() {
  const Char d = D();
  String line;
  // Capacity is reserved only for an empty list; the lines are appended regardless of what is
  // already there.
  if (FDlgsCaptions->Count() == 0) FDlgsCaptions->SetCapacity(kMessageDialogCaptionCount);
  for (Integer i = 0; i < kMessageDialogCaptionCount; ++i) {
    const String& path = DialogCaptionPath(i);
    const size_t n = std::char_traits<Char>::length(kDialogCaptions[i].Default);
    // Reserves key, value and the two D() characters so each line is built in one buffer.
    line.reserve(path.size() + n + 2);
    // Each line is key, D(), default text, D(). For example "Yes" becomes "Yes", D(), "&Yes", D().
    line.assign(path).append(1, d).append(kDialogCaptions[i].Default, n).append(1, d);
    FDlgsCaptions->Add(line);
  }
}

void TqlCustomLang::CompleteDialogCaptions() {
  Integer count = FDlgsCaptions->Count();
  // Appends the captions from the current count on. Example: fifteen lines get the other
  // seventy-one, each valued by its default or else its own caption.
  if (FNeedAllDlgs && count < kDialogCaptionCount) {
    for (Integer i = count; i < kDialogCaptionCount; ++i) {
      const char16_t* value = kDialogCaptions[i].Default ? kDialogCaptions[i].Default : kDialogCaptions[i].Caption;
      FDlgsCaptions->Add(DialogCaptionPath(i) + D() + value + D());
    }
  } else if (!FNeedAllDlgs && count == kDialogCaptionCount) {
    for (Integer i = count - 1; i >= 0; --i) {
      String path = ExtractField(FDlgsCaptions->Strings(i), D(), 0);
      Boolean standard = false;
      for (Integer k = 0; k < kMessageDialogCaptionCount && !standard; ++k) standard = path == DialogCaptionPath(k);
      if (!standard) FDlgsCaptions->Delete(i);
    }
  }
}
