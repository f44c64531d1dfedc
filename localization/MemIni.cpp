/*
 * Implements an in-memory INI store. TqlCustomIniFile builds every typed read and write on the
 * abstract ReadString and WriteString. TqlMemIniFile supplies those over a sorted string list of
 * section names that ignores duplicates; the list's objects are TMemIniEntry instances that the
 * file owns. Each entry keeps its key/value pairs in a vector kept sorted by case-insensitive
 * bisection, so lookups and insertions both go through TMemIniEntry::Find. Text comes in through
 * SetStrings or SetText, which both clear first and file each key under the latest header, and
 * goes out through GetStrings or GetText. UpdateFile writes GetStrings to the file name and resets
 * Changed, which the file's mutating calls set.
 */
#include "localization/MemIni.h"

#include <memory>
#include <string>

#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"

// Publishes the properties the class system sees: the file name, an entry's count, and Changed
// with SetChanged as its setter.
CL_IMPLEMENT_CLASS_PUBLISHED(TqlCustomIniFile, P) { P.Property(u"FileName", &TqlCustomIniFile::FileName); }
CL_IMPLEMENT_CLASS_PUBLISHED(TMemIniEntry, P) { P.Property(u"Count", &TMemIniEntry::Count); }
CL_IMPLEMENT_CLASS_PUBLISHED(TqlMemIniFile, P) {
  P.Property(u"Changed", &TqlMemIniFile::Changed, &TqlMemIniFile::SetChanged);
}

namespace {

using TStringListPtr = std::unique_ptr<TStringList, TObjectFree>;

// A sorted list held by a unique pointer that frees it through TObjectFree when the caller's scope
// ends, even if ReadSection throws.
TStringListPtr NewSortedList() {
  TStringListPtr list(New<TStringList>());
  list->SetSorted(true);
  return list;
}

// Reads a typed value: an empty text or a conversion error gives Default.
template <class F>
double ReadConverted(TqlCustomIniFile* Ini, const String& Section, const String& Name, double Default, F Convert) {
  // Reads through the virtual ReadString, so a subclass's storage serves every typed reader; the
  // empty default makes a missing key and an empty value behave alike.
  String text = Ini->ReadString(Section, Name, String());
  if (text.empty()) return Default;
  // Only EConvertError falls back to Default; any other exception from Convert reaches the caller.
  try {
    return Convert(text);
  } catch (const EConvertError&) {
    return Default;
  }
}

}  // namespace

// --- TqlCustomIniFile --------------------------------------------------------------

void TqlCustomIniFile::Create(const String& FileName) {
  inherited::Create();
  FFileName = FileName;
}

// The storage operations raise AbstractError here; TqlMemIniFile overrides each of them.
String TqlCustomIniFile::ReadString(const String&, const String&, const String&) { AbstractError(); }
void TqlCustomIniFile::WriteString(const String&, const String&, const String&) { AbstractError(); }
void TqlCustomIniFile::ReadSection(const String&, TStrings*) { AbstractError(); }
void TqlCustomIniFile::ReadSections(TStrings*) { AbstractError(); }
void TqlCustomIniFile::ReadSectionValues(const String&, TStrings*) { AbstractError(); }
void TqlCustomIniFile::EraseSection(const String&) { AbstractError(); }
void TqlCustomIniFile::DeleteKey(const String&, const String&) { AbstractError(); }
void TqlCustomIniFile::UpdateFile() { AbstractError(); }

Integer TqlCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) {
  String text = ReadString(Section, Ident, String());
  // Rewrites the C prefix into the "$" form that StrToIntDef reads as hexadecimal. For example,
  // "0x1F" becomes "$1F" (Copy is 1-based, so 3 starts just after the prefix) and reads 31. A bare
  // "0x" is too short and is left as written.
  if (Length(text) > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text = u"$" + Copy(text, 3);
  return StrToIntDef(text, Default);
}

void TqlCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

Boolean TqlCustomIniFile::ReadBool(const String& Section, const String& Ident, Boolean Default) {
  // Default goes in as 1 or 0, so a missing or unparsable value gives it back unchanged; "2" or
  // "-1" read as true.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TqlCustomIniFile::WriteBool(const String& Section, const String& Ident, Boolean Value) {
  WriteString(Section, Ident, Value ? u"1" : u"0");
}

TDateTime TqlCustomIniFile::ReadDate(const String& Section, const String& Name, TDateTime Default) {
  // Each date, time and float reader hands its converter to ReadConverted, which handles the empty
  // and error cases.
  return ReadConverted(this, Section, Name, Default, [](const String& S) { return StrToDate(S); });
}

TDateTime TqlCustomIniFile::ReadDateTime(const String& Section, const String& Name, TDateTime Default) {
  return ReadConverted(this, Section, Name, Default, [](const String& S) { return StrToDateTime(S); });
}

Double TqlCustomIniFile::ReadFloat(const String& Section, const String& Name, Double Default) {
  return ReadConverted(this, Section, Name, Default, [](const String& S) { return StrToFloat(S); });
}

TDateTime TqlCustomIniFile::ReadTime(const String& Section, const String& Name, TDateTime Default) {
  return ReadConverted(this, Section, Name, Default, [](const String& S) { return StrToTime(S); });
}

void TqlCustomIniFile::WriteDate(const String& Section, const String& Name, TDateTime Value) {
  // Written with the formatting routines that pair with the readers' converters, so a value
  // round-trips under the same locale settings.
  WriteString(Section, Name, DateToStr(Value));
}

void TqlCustomIniFile::WriteDateTime(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, DateTimeToStr(Value));
}

void TqlCustomIniFile::WriteFloat(const String& Section, const String& Name, Double Value) {
  WriteString(Section, Name, FloatToStr(Value));
}

void TqlCustomIniFile::WriteTime(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, TimeToStr(Value));
}

Boolean TqlCustomIniFile::SectionExists(const String& Section) {
  // Builds the section's key list and tests its count, so a section that is present with no keys
  // reports false, as a missing one does.
  TStringListPtr keys = NewSortedList();
  ReadSection(Section, keys.get());
  return keys->Count() > 0;
}

Boolean TqlCustomIniFile::ValueExists(const String& Section, const String& Ident) {
  TStringListPtr keys = NewSortedList();
  ReadSection(Section, keys.get());
  // IndexOf on the key list that ReadSection filled; a missing section gives an empty list and so
  // false.
  return keys->IndexOf(Ident) > -1;
}

// --- TMemIniEntry ----------------------------------------------------------------------

void TMemIniEntry::Destroy() {
  // The items are plain strings in a vector, cleared before the inherited teardown.
  FItems.clear();
  inherited::Destroy();
}

TMemIniEntry::TItem& TMemIniEntry::Item(Integer Index) {
  // Every indexed accessor passes through here, so an out-of-range index throws EStringListError
  // instead of reading past the vector.
  if (Index < 0 || Index >= Count()) throw EStringListError(Format(u"List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)];
}

// Copies both strings and hands them to the moving overload, so the ordering logic lives in one
// place.
Integer TMemIniEntry::Add(const String& Key, const String& Value) { return Add(String(Key), String(Value)); }

Integer TMemIniEntry::Add(String&& Key, String&& Value) {
  Integer i = 0;
  // Find leaves i at the first key not less than Key, so the insert keeps the vector sorted and
  // puts a duplicate before its equals; the returned index is that position.
  Find(Key, i);
  FItems.insert(FItems.begin() + i, TItem{std::move(Key), std::move(Value)});
  return i;
}

Integer TMemIniEntry::Add(const String& KeyValue) {
  // Splits at the first "=" only: "a=b=c" gives key "a" and value "b=c", and a line without "="
  // becomes a key with an empty value.
  const size_t p = KeyValue.find(u'=');
  if (p == String::npos) return Add(KeyValue, String());
  return Add(KeyValue.substr(0, p), KeyValue.substr(p + 1));
}

void TMemIniEntry::Assign(TPersistent* Source) {
  // Any TStrings source replaces the contents, each line parsed as Key=Value; other sources go to
  // the inherited Assign.
  if (auto* src = dynamic_cast<TStrings*>(Source)) {
    Clear();
    for (Integer i = 0; i < src->Count(); ++i) Add(src->Strings(i));
    return;
  }
  inherited::Assign(Source);
}

void TMemIniEntry::Clear() { FItems.clear(); }

void TMemIniEntry::Delete(Integer Index) {
  // Called only for its range check, which throws before erase could touch a bad position.
  Item(Index);
  FItems.erase(FItems.begin() + Index);
}

// The bisection of a sorted string list with duplicates accepted: the first
// position whose key is not less than S.
Boolean TMemIniEntry::Find(const String& S, Integer& Index) {
  Boolean found = false;
  Integer l = 0;
  Integer h = Count() - 1;
  while (l <= h) {
    // The sum is taken unsigned and halved by a shift, so l + h cannot overflow. Tracing keys a,
    // b, b, c with S = b: i = 1 matches and h becomes 0; i = 0 is less, so l becomes 1; the loop
    // ends with Index 1, the first b.
    const Integer i = Integer((uint32_t(l) + uint32_t(h)) >> 1);
    const Integer c = AnsiCompareText(FItems[size_t(i)].Key, S);
    if (c < 0) {
      l = i + 1;
    } else {
      h = i - 1;
      // An equal key keeps the search moving left, so the result is the lowest equal position
      // rather than any match.
      if (c == 0) found = true;
    }
  }
  // When nothing matches, l is the insertion point, anywhere from 0 to Count.
  Index = l;
  return found;
}

String TMemIniEntry::Line(Integer Index) {
  const TItem& item = Item(Index);
  return item.Key + u"=" + item.Value;
}



// --- TqlMemIniFile ---------------------------------------------------------------------

void TqlMemIniFile::Create(const String& FileName) {
  // Duplicates are ignored and sorting is on before LoadValues runs, so loaded headers land in
  // sorted, unique slots that FindSection can bisect.
  inherited::Create(FileName);
  FSections = New<TStringList>();
  FSections->SetDuplicates(dupIgnore);
  FSections->SetSorted(true);
  FChanged = false;
  LoadValues();
}

void TqlMemIniFile::Destroy() {
  // Clear runs only when the list exists, which covers a Create that threw before FSections was
  // set; Clear frees each owned entry.
  if (FSections) Clear();
  FreeAndNil(FSections);
  inherited::Destroy();
}

void TqlMemIniFile::LoadValues() {
  // An empty name or a missing file gives an empty store instead of an error.
  if (!FFileName.empty() && FileExists(FFileName)) {
    TStringListPtr list(New<TStringList>());
    list->LoadFromFile(FFileName);
    SetStrings(list.get());
  } else {
    Clear();
  }
}

TMemIniEntry* TqlMemIniFile::FindSection(const String& Name) {
  Integer i = 0;
  // Bisects the sorted section list, whose comparison sets the case rules for section names.
  if (!FSections->Find(Name, i)) return nullptr;
  return static_cast<TMemIniEntry*>(FSections->Objects(i));
}

TMemIniEntry* TqlMemIniFile::AddSection(const String& Name) {
  // The section list registers a name once: a header met again gets the
  // section that already holds that name, so no entry lives outside the list.
  TMemIniEntry* entry = FindSection(Name);
  // The try block frees a new entry if naming or registering it throws, since nothing else owns it
  // until AddObject succeeds.
  if (!entry) {
    entry = New<TMemIniEntry>();
    try {
      entry->SetName(Name);
      FSections->AddObject(Name, entry);
    } catch (...) {
      Free(entry);
      throw;
    }
  }
  // Set even when an existing section is returned.
  FChanged = true;
  return entry;
}

void TqlMemIniFile::Clear() {
  for (Integer i = 0; i < FSections->Count(); ++i) {
    TObject* entry = FSections->Objects(i);
    // The slot is cleared before the entry is freed, so the list never holds a freed pointer.
    FSections->SetObjects(i, nullptr);
    Free(entry);
  }
  FSections->Clear();
  FChanged = true;
}

String TqlMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  // A missing section or key gives Default; with duplicate keys, the first one, where Find lands,
  // is read.
  TMemIniEntry* entry = FindSection(Section);
  if (!entry) return Default;
  Integer i = 0;
  if (!entry->Find(Ident, i)) return Default;
  return entry->Value(i);
}

void TqlMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  TMemIniEntry* entry = FindSection(Section);
  if (!entry) entry = AddSection(Section);
  Integer i = 0;
  // Only the first equal key goes. The new one is then inserted at that same lower bound, ahead of
  // any remaining duplicates, so ReadString sees the value just written.
  if (entry->Find(Ident, i)) entry->Delete(i);
  // Added as the line Ident=Value: a key holding "=" keeps only its part
  // before it.
  if (Ident.find(u'=') == String::npos)
    entry->Add(Ident, Value);
  else
    entry->Add(Ident + u"=" + Value);
  FChanged = true;
}

void TqlMemIniFile::ReadSection(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  // EndUpdate runs even if Clear or Add throws, keeping BeginUpdate and EndUpdate paired.
  Finally endUpdate([&] { Strings->EndUpdate(); });
  Strings->Clear();
  // Keys only, in the entry's sorted order; a missing section leaves Strings empty.
  if (TMemIniEntry* entry = FindSection(Section))
    for (Integer i = 0; i < entry->Count(); ++i) Strings->Add(entry->Key(i));
}

// Assign puts the sorted section names into Strings.
void TqlMemIniFile::ReadSections(TStrings* Strings) { Strings->Assign(FSections); }

void TqlMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  Finally endUpdate([&] { Strings->EndUpdate(); });
  Strings->Clear();
  // Values alone, one per key, without the Key= part.
  if (TMemIniEntry* entry = FindSection(Section))
    for (Integer i = 0; i < entry->Count(); ++i) Strings->Add(entry->Value(i));
}

void TqlMemIniFile::EraseSection(const String& Section) {
  Integer i = 0;
  // The section leaves the list before its entry is freed; a missing section leaves Changed as it
  // was.
  if (!FSections->Find(Section, i)) return;
  TObject* entry = FSections->Objects(i);
  FSections->Delete(i);
  Free(entry);
  FChanged = true;
}

void TqlMemIniFile::DeleteKey(const String& Section, const String& Ident) {
  TMemIniEntry* entry = FindSection(Section);
  if (!entry) return;
  Integer i = 0;
  if (entry->Find(Ident, i)) entry->Delete(i);
  // Changed is set whenever the section exists, whether or not the key was found.
  FChanged = true;
}

void TqlMemIniFile::GetStrings(TStrings* List) {
  List->BeginUpdate();
  Finally endUpdate([&] { List->EndUpdate(); });
  // Appends to List without clearing it first; a section with no keys still gets its header and
  // blank line.
  for (Integer s = 0; s < FSections->Count(); ++s) {
    List->Add(u"[" + FSections->Strings(s) + u"]");
    auto* entry = static_cast<TMemIniEntry*>(FSections->Objects(s));
    for (Integer k = 0; k < entry->Count(); ++k) List->Add(entry->Line(k));
    List->Add(String());
  }
}

String TqlMemIniFile::GetText() {
  // Measured first, so the text is made in one piece.
  size_t length = 0;
  // Each section adds its name plus six characters: the brackets, CR LF after the header and the
  // blank CR LF line. Each key adds three, for "=" and CR LF. A section "A" holding k=v measures 1
  // + 6 + 1 + 1 + 3 = 12, the length of "[A]\r\n" plus "k=v\r\n" plus "\r\n".
  for (Integer s = 0; s < FSections->Count(); ++s) {
    auto* entry = static_cast<TMemIniEntry*>(FSections->Objects(s));
    // The entry holds the name the list sorts it by.
    length += entry->Name().size() + 6;
    for (Integer k = 0; k < entry->Count(); ++k) length += entry->KeyRef(k).size() + entry->ValueRef(k).size() + 3;
  }
  String text;
  text.reserve(length);
  for (Integer s = 0; s < FSections->Count(); ++s) {
    auto* entry = static_cast<TMemIniEntry*>(FSections->Objects(s));
    text += u'[';
    text += entry->Name();
    text += u"]\r\n";
    for (Integer k = 0; k < entry->Count(); ++k) {
      text += entry->KeyRef(k);
      text += u'=';
      text += entry->ValueRef(k);
      text += u"\r\n";
    }
    text += u"\r\n";
  }
  return text;
}

Integer TqlMemIniFile::SectionCount() { return FSections->Count(); }
String TqlMemIniFile::SectionName(Integer Index) { return FSections->Strings(Index); }
// The entry stays owned by this object and is freed by Clear or EraseSection.
TMemIniEntry* TqlMemIniFile::Section(Integer Index) { return static_cast<TMemIniEntry*>(FSections->Objects(Index)); }
TMemIniEntry* TqlMemIniFile::SectionOf(const String& Name) { return FindSection(Name); }

void TqlMemIniFile::SetStrings(TStrings* List) {
  // Starts from an empty store; key lines met before any header have no section and are dropped.
  Clear();
  TMemIniEntry* section = nullptr;
  for (Integer i = 0; i < List->Count(); ++i) {
    String line = List->Strings(i);
    // An empty line or one starting with ";" is skipped; a ";" elsewhere stays in the value.
    if (line.empty() || line[0] == u';') continue;
    // A line is a header only when it begins with "[" and ends with "]": "[]" makes a section with
    // an empty name, while "[A" is read as a key line.
    if (line[0] == u'[' && line.back() == u']' && line.size() >= 2) {
      section = AddSection(line.substr(1, line.size() - 2));
      continue;
    }
    // Parsed by Add(KeyValue), split at the first "=".
    if (section) section->Add(line);
  }
  FChanged = true;
}

void TqlMemIniFile::SetText(const String& Text) {
  Clear();
  TMemIniEntry* section = nullptr;
  const Char* p = Text.data();
  const Char* end = p + Text.size();
  // The text stops at the first NUL character, if there is one, as if the string ended there.
  for (const Char* nul = p; nul < end; ++nul)
    if (*nul == 0) {
      end = nul;
      break;
    }
  // The next line from Q: its start and length; Q moves past its end.
  auto nextLine = [end](const Char*& Q, size_t& Len) {
    const Char* start = Q;
    while (Q < end && *Q != u'\r' && *Q != u'\n') ++Q;
    Len = size_t(Q - start);
    // A CR, an LF or a CR LF ends one line; "\r\r" yields an empty line between them, which the
    // callers skip.
    if (Q < end && *Q == u'\r') ++Q;
    if (Q < end && *Q == u'\n') ++Q;
    return start;
  };
  auto isHeader = [](const Char* Start, size_t Len) { return Len >= 2 && *Start == u'[' && Start[Len - 1] == u']'; };
  while (p < end) {
    size_t len = 0;
    const Char* start = nextLine(p, len);
    if (len == 0 || *start == u';') continue;
    if (isHeader(start, len)) {
      section = AddSection(String(start + 1, len - 2));
      // Room for the section's keys, counted up to the next header.
      Integer keys = 0;
      // Looks ahead with its own cursor q, counting the lines that will become keys so that
      // Reserve allocates once. p is not moved, so those lines are still parsed afterwards. A
      // repeated header reserves more room in the existing entry.
      for (const Char* q = p; q < end;) {
        size_t n = 0;
        const Char* line = nextLine(q, n);
        if (n == 0 || *line == u';') continue;
        if (isHeader(line, n)) break;
        ++keys;
      }
      section->Reserve(keys);
      continue;
    }
    if (!section) continue;
    // Splits at the first "=" like Add(KeyValue), but the two parts go straight to the moving Add
    // without an interim line string.
    const Char* eq = std::char_traits<Char>::find(start, len, u'=');
    if (eq)
      section->Add(String(start, size_t(eq - start)), String(eq + 1, size_t(start + len - eq - 1)));
    else
      section->Add(String(start, len), String());
  }
  FChanged = true;
}

void TqlMemIniFile::Rename(const String& FileName, Boolean Reload) {
  // Without Reload the contents in memory stay and are written to the new name by the next
  // UpdateFile.
  FFileName = FileName;
  if (Reload) LoadValues();
}

void TqlMemIniFile::UpdateFile() {
  TStringListPtr list(New<TStringList>());
  GetStrings(list.get());
  // Changed is reset only after SaveToFile returns, so a failed write leaves it as it was.
  list->SaveToFile(FFileName);
  FChanged = false;
}

void TqlMemIniFile::LoadFromFile(const String& AFileName) {
  // The file is opened for reading with writes by others denied; the unique pointer frees the
  // stream after loading, also on an exception.
  std::unique_ptr<TFileStream, TObjectFree> stream(New<TFileStream>(AFileName, Word(fmOpenRead | fmShareDenyWrite)));
  LoadFromStream(stream.get());
}

void TqlMemIniFile::LoadFromStream(TStream* Stream) {
  Clear();
  TStringListPtr list(New<TStringList>());
  list->LoadFromStream(Stream);
  SetStrings(list.get());
}
