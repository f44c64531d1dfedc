/*
 * Keeps an ordered list of strings, each paired with an object, and builds text features on top of
 * it: CR LF text, delimited and quoted text, name=value pairs, loading and saving through streams
 * and files, and streaming as a filer property. TStrings does all of this through a few virtual
 * primitives (Get, GetCount, Insert, Delete, Clear, GetObject, PutObject). TStringList stores the
 * pairs in a vector whose size is its capacity, with only the first FCount slots in use. Every
 * TStringList mutation calls Changing before and Changed after. BeginUpdate and EndUpdate nest
 * through a counter, and SetUpdateState fires only at the outermost level. A sorted list places
 * new strings by binary search and refuses Insert, Put and Move.
 */
#include "platform/classes/StringLists.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

CL_IMPLEMENT_CLASS(TStrings)
CL_IMPLEMENT_CLASS(TStringList)

namespace {

const char16_t kListIndexError[] = u"List index out of bounds (%d)";
const char16_t kListCapacityError[] = u"List capacity out of bounds (%d)";
const char16_t kDuplicateString[] = u"String list does not allow duplicates";
const char16_t kSortedListError[] = u"Operation not allowed on sorted list";
// GetTextStr appends this after every string, the last included, so "a","b" becomes "a\r\nb\r\n".
const char16_t kLineBreak[] = u"\r\n";

// Text handled as the platform's null-terminated strings: a NUL ends it.
String UpToNul(const String& S) {
  size_t n = S.find(u'\0');
  return n == String::npos ? S : S.substr(0, n);
}

// Code units 1 to 32, covering tab and space but not NUL. These drive blank trimming and the
// quoting decision for delimited text when StrictDelimiter is off.
bool IsBlank(Char C) { return C >= 1 && C <= u' '; }

// Reads from the current position to the end. A size of zero or less yields an empty buffer. Sizes
// above MaxInt raise because Read takes an Integer count. The buffer is then cut to the count
// actually read.
RawByteString ReadRest(TStream* Stream) {
  Int64 size = Stream->Size() - Stream->Position();
  if (size <= 0) return RawByteString();
  if (size > MaxInt) throw EReadError(u"Stream read error");
  RawByteString buffer(static_cast<size_t>(size), '\0');
  Integer n = Stream->Read(buffer.data(), static_cast<Integer>(size));
  buffer.resize(static_cast<size_t>(n < 0 ? 0 : n));
  return buffer;
}

// The quoted text at S[Pos] (which is Quote): doubled quotes stand for one,
// and an unterminated text runs to the end. Pos ends after the closing quote.
String ExtractQuoted(const String& S, size_t& Pos, Char Quote) {
  String Result;
  // Skips the opening quote. For S = "a""b",c with Pos 0, the result is a"b and Pos stops at 6, on
  // the comma.
  ++Pos;
  while (Pos < S.size()) {
    if (S[Pos] == Quote) {
      if (Pos + 1 < S.size() && S[Pos + 1] == Quote) {
        Result += Quote;
        Pos += 2;
        continue;
      }
      ++Pos;
      return Result;
    }
    Result += S[Pos++];
  }
  return Result;
}

}  // namespace

// --- TStrings -----------------------------------------------------------------

void TStrings::Error(const String& Msg, Integer Data) { throw EStringListError(Format(Msg, {Data})); }

// Appends by inserting at GetCount, so a descendant only has to implement Insert.
Integer TStrings::Add(const String& S) {
  Integer Result = GetCount();
  Insert(Result, S);
  return Result;
}

// The object is stored through PutObject at the returned index; the base PutObject discards it.
Integer TStrings::AddObject(const String& S, TObject* AObject) {
  Integer Result = Add(S);
  PutObject(Result, AObject);
  return Result;
}

void TStrings::AddStrings(TStrings* Strings) {
  BeginUpdate();
  // Finally runs EndUpdate even when AddObject throws, keeping the update count balanced.
  Finally endUpdate([&] { EndUpdate(); });
  for (Integer i = 0; i < Strings->Count(); ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::Assign(TPersistent* Source) {
  // Clear runs before the settings are copied. The Defined flags are copied as well, so an unset
  // setting in the source stays unset here.
  if (TStrings* src = Is<TStrings>(Source) ? static_cast<TStrings*>(Source) : nullptr) {
    BeginUpdate();
    {
      Finally endUpdate([&] { EndUpdate(); });
      Clear();
      FDelimiter = src->FDelimiter;
      FDelimiterDefined = src->FDelimiterDefined;
      FQuoteChar = src->FQuoteChar;
      FQuoteCharDefined = src->FQuoteCharDefined;
      FNameValueSeparator = src->FNameValueSeparator;
      FNameValueSeparatorDefined = src->FNameValueSeparatorDefined;
      FStrictDelimiter = src->FStrictDelimiter;
      AddStrings(src);
    }
    return;
  }
  inherited::Assign(Source);
}

void TStrings::BeginUpdate() {
  // Only the transition from 0 to 1 calls SetUpdateState(true), and only the return to 0 calls it
  // with false. After two BeginUpdate calls and one EndUpdate, nothing is reported yet.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

// Descendants must override these; calling the base versions raises through AbstractError.
void TStrings::Clear() { AbstractError(); }
void TStrings::Delete(Integer) { AbstractError(); }
void TStrings::Insert(Integer, const String&) { AbstractError(); }
String TStrings::Get(Integer) { AbstractError(); }
Integer TStrings::GetCount() { AbstractError(); }

// Compares with != rather than CompareStrings, so strings that differ only in case count as
// different even on a case-insensitive list.
Boolean TStrings::Equals(TStrings* Strings) {
  Integer n = GetCount();
  if (n != Strings->GetCount()) return false;
  for (Integer i = 0; i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  // Both the string and the object at Index1 are saved before being overwritten. The whole swap
  // runs inside one update.
  String TempString = Strings(Index1);
  TObject* TempObject = Objects(Index1);
  SetStrings(Index1, Strings(Index2));
  SetObjects(Index1, Objects(Index2));
  SetStrings(Index2, TempString);
  SetObjects(Index2, TempObject);
}

String TStrings::ExtractName(const String& S) {
  // AnsiPos is 1-based and returns 0 when the separator is missing. For "a=b", P is 2 and the name
  // is the first P-1 = 1 character, "a".
  Integer P = AnsiPos(String(1, NameValueSeparator()), S);
  return P != 0 ? S.substr(0, static_cast<size_t>(P - 1)) : String();
}

Integer TStrings::GetCapacity() { return GetCount(); }

void TStrings::SetCapacity(Integer) {}

TObject* TStrings::GetObject(Integer) { return nullptr; }

void TStrings::PutObject(Integer, TObject*) {}

void TStrings::Put(Integer Index, const String& S) {
  // The object is read before Delete, so the reinserted string keeps it.
  TObject* TempObject = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, TempObject);
}

String TStrings::GetTextStr() {
  String Result;
  Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) {
    Result += Get(i);
    Result += kLineBreak;
  }
  return Result;
}

// CR, LF and CR LF each end one line. "a\r\n\r\nb" gives "a","","b", and a trailing break adds no
// empty line. LF CR counts as two breaks, so "\n\r" gives "","".
void TStrings::SetTextStr(const String& Value) {
  String text = UpToNul(Value);
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  Clear();
  size_t p = 0;
  while (p < text.size()) {
    size_t start = p;
    while (p < text.size() && text[p] != u'\r' && text[p] != u'\n') ++p;
    Add(text.substr(start, p - start));
    if (p < text.size() && text[p] == u'\r') ++p;
    if (p < text.size() && text[p] == u'\n') ++p;
  }
}

void TStrings::SetUpdateState(Boolean) {}

Integer TStrings::CompareStrings(const String& S1, const String& S2) { return AnsiCompareText(S1, S2); }

Integer TStrings::IndexOf(const String& S) {
  Integer n = GetCount();
  for (Integer i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

Integer TStrings::IndexOfName(const String& Name) {
  String sep(1, NameValueSeparator());
  Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) {
    String S = Get(i);
    Integer P = AnsiPos(sep, S);
    // A string without the separator never matches. The name part is compared with CompareStrings.
    if (P != 0 && CompareStrings(S.substr(0, static_cast<size_t>(P - 1)), Name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) {
  Integer n = GetCount();
  for (Integer i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::InsertObject(Integer Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

// The string is removed first, so NewIndex counts positions in the shortened list.
void TStrings::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  String TempString = Get(CurIndex);
  TObject* TempObject = GetObject(CurIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, TempString, TempObject);
}

void TStrings::LoadFromStream(TStream* Stream) {
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  // SetTextStr opens its own nested update, so observers still see a single update for the whole
  // load.
  SetTextStr(DecodeText(ReadRest(Stream)).Text);
}

void TStrings::LoadFromStream(TStream* Stream, TTextEncoding Encoding) {
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  RawByteString raw = ReadRest(Stream);
  // The mark is obtained by encoding an empty string with the mark requested. It is removed only
  // when the bytes start with it.
  RawByteString bom = EncodeText(String(), Encoding, true);
  if (!bom.empty() && raw.compare(0, bom.size(), bom) == 0) raw.erase(0, bom.size());
  SetTextStr(DecodeTextAs(raw, Encoding));
}

void TStrings::LoadFromFile(const String& FileName) {
  TFileStream* Stream = New<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  // The stream is freed even when loading throws.
  Finally release([&] { Free(Stream); });
  LoadFromStream(Stream);
}

void TStrings::LoadFromFile(const String& FileName, TTextEncoding Encoding) {
  TFileStream* Stream = New<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  Finally release([&] { Free(Stream); });
  LoadFromStream(Stream, Encoding);
}

void TStrings::SaveToStream(TStream* Stream) { SaveToStream(Stream, TTextEncoding::Ansi); }

void TStrings::SaveToStream(TStream* Stream, TTextEncoding Encoding) {
  RawByteString bytes = EncodeText(GetTextStr(), Encoding, true);
  // WriteBuffer takes an Integer count, so encoded text longer than MaxInt raises instead of being
  // cut.
  if (bytes.size() > static_cast<size_t>(MaxInt)) throw EWriteError(u"Stream write error");
  Stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void TStrings::SaveToFile(const String& FileName) { SaveToFile(FileName, TTextEncoding::Ansi); }

void TStrings::SaveToFile(const String& FileName, TTextEncoding Encoding) {
  TFileStream* Stream = New<TFileStream>(FileName, fmCreate);
  Finally release([&] { Free(Stream); });
  SaveToStream(Stream, Encoding);
}

Char TStrings::Delimiter() {
  // Defaults are stored on first read and marked defined, so Assign later copies a concrete value.
  if (!FDelimiterDefined) {
    FDelimiterDefined = true;
    FDelimiter = u',';
  }
  return FDelimiter;
}

void TStrings::SetDelimiter(Char Value) {
  FDelimiterDefined = true;
  FDelimiter = Value;
}

Char TStrings::QuoteChar() {
  if (!FQuoteCharDefined) {
    FQuoteCharDefined = true;
    FQuoteChar = u'"';
  }
  return FQuoteChar;
}

void TStrings::SetQuoteChar(Char Value) {
  FQuoteCharDefined = true;
  FQuoteChar = Value;
}

Char TStrings::NameValueSeparator() {
  if (!FNameValueSeparatorDefined) {
    FNameValueSeparatorDefined = true;
    FNameValueSeparator = u'=';
  }
  return FNameValueSeparator;
}

void TStrings::SetNameValueSeparator(Char Value) {
  FNameValueSeparatorDefined = true;
  FNameValueSeparator = Value;
}

String TStrings::DelimitedText() {
  Char delim = Delimiter(), quote = QuoteChar();
  Integer n = GetCount();
  // A single empty string is written as two quote characters. Otherwise it would produce an empty
  // result, which SetDelimitedText reads back as no strings at all. Zero strings do give an empty
  // result.
  if (n == 1 && Get(0).empty()) return String(2, quote);
  String Result;
  for (Integer i = 0; i < n; ++i) {
    String S = Get(i);
    // Quoted when it holds the quote or the delimiter (or, unless strict, a
    // blank or control character) before any NUL.
    for (Char c : S) {
      if (c == 0) break;
      if (c == quote || c == delim || (!FStrictDelimiter && IsBlank(c))) {
        // AnsiQuotedStr wraps the string in the quote and doubles any quote inside it. With
        // defaults, "b c" becomes "b c" in quotes, and the list a,(b c) becomes a,"b c".
        S = AnsiQuotedStr(S, quote);
        break;
      }
    }
    Result += S;
    if (i + 1 < n) Result += delim;
  }
  return Result;
}

// Outside strict mode, blanks both split items and are trimmed. " a b , c" gives "a","b","c",
// while in strict mode it gives " a b "," c". Text right after a closing quote starts a new item,
// so "a"b yields "a","b". Two delimiters in a row yield an empty string between them, so "a,,b"
// gives "a","","b".
void TStrings::SetDelimitedText(const String& Value) {
  Char delim = Delimiter(), quote = QuoteChar();
  String text = UpToNul(Value);
  const bool strict = FStrictDelimiter;
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  Clear();
  size_t p = 0;
  const size_t n = text.size();
  if (!strict)
    while (p < n && IsBlank(text[p])) ++p;
  while (p < n) {
    String S;
    if (text[p] == quote) {
      S = ExtractQuoted(text, p, quote);
    } else {
      size_t start = p;
      while (p < n && (strict || text[p] > u' ') && text[p] != delim) ++p;
      S = text.substr(start, p - start);
    }
    Add(S);
    if (!strict)
      while (p < n && IsBlank(text[p])) ++p;
    if (p < n && text[p] == delim) {
      // A delimiter at the very end stands before an empty string.
      if (p + 1 == n) Add(String());
      // Steps over the delimiter and, outside strict mode, any blanks after it.
      do ++p;
      while (!strict && p < n && IsBlank(text[p]));
    }
  }
}

String TStrings::CommaText() {
  // Reading Delimiter and QuoteChar first also marks them defined. Finally restores all three
  // settings even if DelimitedText throws.
  Char oldDelim = Delimiter(), oldQuote = QuoteChar();
  Boolean oldStrict = FStrictDelimiter;
  FDelimiter = u',';
  FQuoteChar = u'"';
  FStrictDelimiter = false;
  String Result;
  {
    Finally restore([&] {
      FDelimiter = oldDelim;
      FQuoteChar = oldQuote;
      FStrictDelimiter = oldStrict;
    });
    Result = DelimitedText();
  }
  return Result;
}

void TStrings::SetCommaText(const String& Value) {
  Char oldDelim = Delimiter(), oldQuote = QuoteChar();
  Boolean oldStrict = FStrictDelimiter;
  FDelimiter = u',';
  FQuoteChar = u'"';
  FStrictDelimiter = false;
  Finally restore([&] {
    FDelimiter = oldDelim;
    FQuoteChar = oldQuote;
    FStrictDelimiter = oldStrict;
  });
  SetDelimitedText(Value);
}

String TStrings::Names(Integer Index) { return ExtractName(Get(Index)); }

String TStrings::Values(const String& Name) {
  Integer I = IndexOfName(Name);
  if (I < 0) return String();
  String S = Get(I);
  // The value starts after the name and its one-character separator. For "k=v" and Name "k", it
  // starts at 2 and gives "v". For "k=", 2 equals the size and gives "".
  size_t from = Name.size() + 1;
  return from < S.size() ? S.substr(from) : String();
}

void TStrings::SetValues(const String& Name, const String& Value) {
  Integer I = IndexOfName(Name);
  if (!Value.empty()) {
    // An absent name is first added as an empty string, then filled by Put. An empty value deletes
    // the string instead.
    if (I < 0) I = Add(String());
    Put(I, Name + NameValueSeparator() + Value);
  } else if (I >= 0) {
    Delete(I);
  }
}

String TStrings::ValueFromIndex(Integer Index) {
  if (Index < 0) return String();
  String S = Get(Index);
  Integer P = AnsiPos(String(1, NameValueSeparator()), S);
  // P is 1-based, so substr(P) starts just past the separator. "a=b=c" gives "b=c". A negative
  // index returns "" without raising.
  return P != 0 ? S.substr(static_cast<size_t>(P)) : String();
}

void TStrings::SetValueFromIndex(Integer Index, const String& Value) {
  if (!Value.empty()) {
    if (Index < 0) Index = Add(String());
    // Names(Index) keeps the existing name. A new string added for a negative Index has no name,
    // so the result is "=Value".
    Put(Index, Names(Index) + NameValueSeparator() + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

// The strings stream as the defined property "Strings", a list of strings,
// written when there are any (or, with an ancestor, when they differ from it).
void TStrings::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Boolean DoWrite;
  if (TPersistent* ancestor = Filer->Ancestor())
    DoWrite = Is<TStrings>(ancestor) ? !Equals(static_cast<TStrings*>(ancestor)) : true;
  else
    DoWrite = Count() > 0;
  Filer->DefineProperty(u"Strings", TReaderProc(this, &TStrings::ReadData),
                        TWriterProc(this, &TStrings::WriteData), DoWrite);
}

void TStrings::ReadData(TReader* Reader) {
  Reader->ReadListBegin();
  BeginUpdate();
  {
    // This inner scope ends the update, and fires any change notice, before ReadListEnd.
    Finally endUpdate([&] { EndUpdate(); });
    Clear();
    while (!Reader->EndOfList()) Add(Reader->ReadString());
  }
  Reader->ReadListEnd();
}

void TStrings::WriteData(TWriter* Writer) {
  Writer->WriteListBegin();
  for (Integer i = 0; i < Count(); ++i) Writer->WriteString(Get(i));
  Writer->WriteListEnd();
}

// --- TStringList --------------------------------------------------------------

void TStringList::Create(Boolean AOwnsObjects) {
  inherited::Create();
  FOwnsObjects = AOwnsObjects;
}

void TStringList::Destroy() {
  FOnChange = nullptr;
  FOnChanging = nullptr;
  // The list is emptied before the objects are freed, so a freed object that
  // looks at the list finds it empty.
  std::vector<TObject*> owned;
  if (FOwnsObjects)
    for (Integer i = 0; i < FCount; ++i)
      if (FList[static_cast<size_t>(i)].FObject) owned.push_back(FList[static_cast<size_t>(i)].FObject);
  FList.clear();
  FCount = 0;
  for (TObject* obj : owned) Free(obj);
  inherited::Destroy();
}

// Only slots below FCount are valid. FList can be longer because its size is the capacity.
void TStringList::CheckIndex(Integer Index) {
  if (Index < 0 || Index >= FCount) Error(kListIndexError, Index);
}

Integer TStringList::Add(const String& S) { return AddObject(S, nullptr); }

Integer TStringList::AddObject(const String& S, TObject* AObject) {
  Integer Result;
  // An unsorted list appends at FCount. A sorted list uses the position that Find reports.
  if (!FSorted) {
    Result = FCount;
  } else if (Find(S, Result)) {
    switch (FDuplicates) {
      case dupIgnore:
        // The index of the existing equal string is returned, and AObject is not stored.
        return Result;
      case dupError:
        // Error never returns, so this case does not fall through into dupAccept.
        Error(kDuplicateString, 0);
      case dupAccept:
        break;
    }
  }
  InsertItem(Result, S, AObject);
  return Result;
}

void TStringList::Changed() {
  // During an update both events stay silent. SetUpdateState calls Changing while the count is
  // still 0 and Changed once it is back to 0, so a batch fires each event exactly once.
  if (UpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && FOnChanging) FOnChanging(this);
}

void TStringList::Clear() {
  // An empty list fires no events.
  if (FCount == 0) return;
  Changing();
  std::vector<TObject*> owned;
  if (FOwnsObjects)
    for (Integer i = 0; i < FCount; ++i)
      if (FList[static_cast<size_t>(i)].FObject) owned.push_back(FList[static_cast<size_t>(i)].FObject);
  // FCount must be 0 before SetCapacity(0), which raises for any capacity below FCount. Owned
  // objects are freed only after the list is empty.
  FCount = 0;
  SetCapacity(0);
  for (TObject* obj : owned) Free(obj);
  Changed();
}

void TStringList::Delete(Integer Index) {
  CheckIndex(Index);
  Changing();
  TObject* obj = FOwnsObjects ? FList[static_cast<size_t>(Index)].FObject : nullptr;
  // Items shift down by one. The vacated last slot is reset to an empty item, so the capacity
  // remains without holding a stale string or object.
  for (Integer i = Index; i + 1 < FCount; ++i)
    FList[static_cast<size_t>(i)] = std::move(FList[static_cast<size_t>(i + 1)]);
  --FCount;
  FList[static_cast<size_t>(FCount)] = TStringItem();
  Free(obj);
  Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  ExchangeItems(Index1, Index2);
  Changed();
}

void TStringList::ExchangeItems(Integer Index1, Integer Index2) {
  // Swaps the string and the object together, without events; Exchange wraps it in Changing and
  // Changed.
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
}

void TStringList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked before anything is taken out, so that a refused move loses nothing.
  if (FSorted) Error(kSortedListError, 0);
  CheckIndex(CurIndex);
  // NewIndex must be below FCount, since it is checked before the string is removed.
  if (NewIndex < 0 || NewIndex >= FCount) Error(kListIndexError, NewIndex);
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  String TempString = Get(CurIndex);
  TObject* TempObject = GetObject(CurIndex);
  FList[static_cast<size_t>(CurIndex)].FObject = nullptr;  // moved, not freed
  Delete(CurIndex);
  InsertObject(NewIndex, TempString, TempObject);
}

// A binary search on a list kept sorted by CompareStrings. On a match it keeps searching to the
// left. For a,b,b,c and S = "b" with dupIgnore, it ends with Index 1. A missing "bb" in a,b,c ends
// with Index 2, the insertion point.
Boolean TStringList::Find(const String& S, Integer& Index) {
  Boolean Result = false;
  Integer L = 0;
  Integer H = FCount - 1;
  while (L <= H) {
    // The sum is taken as unsigned, so two large indexes cannot overflow Integer.
    Integer I = static_cast<Integer>((static_cast<uint32_t>(L) + static_cast<uint32_t>(H)) >> 1);
    Integer C = CompareStrings(FList[static_cast<size_t>(I)].FString, S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        Result = true;
        if (FDuplicates != dupAccept) L = I;
      }
    }
  }
  Index = L;
  return Result;
}

String TStringList::Get(Integer Index) {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].FString;
}

const String& TStringList::StringRef(Integer Index) {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].FString;
}

// The number of slots, which is the vector size and not its reserved memory.
Integer TStringList::GetCapacity() { return static_cast<Integer>(FList.size()); }

Integer TStringList::GetCount() { return FCount; }

TObject* TStringList::GetObject(Integer Index) {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].FObject;
}

void TStringList::Grow() {
  Integer cap = static_cast<Integer>(FList.size());
  // Growth goes 0→4, 8→12, 12→28, 64→80, 80→100: 4 slots up to 8, 16 up to 64, then a quarter.
  Integer Delta = cap > 64 ? cap / 4 : cap > 8 ? 16 : 4;
  SetCapacity(cap + Delta);
}

Integer TStringList::IndexOf(const String& S) {
  // With dupAccept, a sorted list returns the first of equal strings, because Find keeps searching
  // to the left.
  if (!FSorted) return inherited::IndexOf(S);
  Integer Result;
  if (!Find(S, Result)) Result = -1;
  return Result;
}

void TStringList::Insert(Integer Index, const String& S) {
  if (FSorted) Error(kSortedListError, 0);
  // Index may equal FCount, which appends.
  if (Index < 0 || Index > FCount) Error(kListIndexError, Index);
  InsertItem(Index, S, nullptr);
}

void TStringList::InsertItem(Integer Index, const String& S, TObject* AObject) {
  Changing();
  // Growth happens only when every slot is used, so slot FCount exists for the shift that follows.
  if (FCount == static_cast<Integer>(FList.size())) Grow();
  for (Integer i = FCount; i > Index; --i)
    FList[static_cast<size_t>(i)] = std::move(FList[static_cast<size_t>(i - 1)]);
  FList[static_cast<size_t>(Index)] = TStringItem{S, AObject};
  ++FCount;
  Changed();
}

void TStringList::Put(Integer Index, const String& S) {
  // Replacing a string could break the sort order, so a sorted list refuses. The object stays in
  // place.
  if (FSorted) Error(kSortedListError, 0);
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].FString = S;
  Changed();
}

void TStringList::PutObject(Integer Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].FObject = AObject;
  Changed();
}

// The platform's quicksort: the pivot is followed by index while it moves.
void TStringList::QuickSort(Integer L, Integer R, TStringListSortCompare SCompare) {
  // The outer loop sorts the right part in place and recursion handles only the left part. The
  // pivot index P is updated whenever Exchange moves the pivot string, because the comparisons
  // read it by index.
  Integer I;
  do {
    I = L;
    Integer J = R;
    Integer P = static_cast<Integer>((static_cast<uint32_t>(L) + static_cast<uint32_t>(R)) >> 1);
    do {
      // The bounds never stop a consistent compare; they keep an
      // inconsistent one inside the list.
      while (I < R && SCompare(this, I, P) < 0) ++I;
      while (J > L && SCompare(this, J, P) > 0) --J;
      if (I <= J) {
        // Exchange fires events, but CustomSort holds an update, so they stay silent.
        if (I != J) Exchange(I, J);
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) QuickSort(L, J, SCompare);
    L = I;
  } while (I < R);
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
  // A sorted list counts as already in order. This is why SetSorted sorts before setting FSorted.
  if (FSorted || FCount <= 1) return;
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  QuickSort(0, FCount - 1, Compare);
}

void TStringList::Sort() {
  CustomSort([](TStringList* List, Integer Index1, Integer Index2) {
    return List->CompareStrings(List->FList[static_cast<size_t>(Index1)].FString,
                                List->FList[static_cast<size_t>(Index2)].FString);
  });
}

namespace {
constexpr size_t kKeptCapacity = 64;  // items
}  // namespace

void TStringList::SetCapacity(Integer NewCapacity) {
  // Valid capacities run from FCount to MaxListSize, so shrinking only drops unused slots.
  if (NewCapacity < FCount || NewCapacity > MaxListSize) Error(kListCapacityError, NewCapacity);
  FList.resize(static_cast<size_t>(NewCapacity));
  // An emptied list gives its memory back, unless it is small: lists are
  // cleared and filled again all the time (each filling would allocate
  // its way up again).
  if (NewCapacity == 0 && FList.capacity() > kKeptCapacity) FList.shrink_to_fit();
}

void TStringList::SetSorted(Boolean Value) {
  if (FSorted == Value) return;
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(Boolean Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  // Sort does nothing on a sorted list: unsort and sort again.
  if (FSorted) {
    SetSorted(false);
    SetSorted(true);
  }
}

void TStringList::SetUpdateState(Boolean Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

Integer TStringList::CompareStrings(const String& S1, const String& S2) {
  // Find, IndexOf, IndexOfName and Sort all compare through this method.
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}
