// Text translation files: saving, loading and merging the lists of a
// localization component as INI text, reading a file's language names, and
// loading one language of a file by name.
#include "localization/qlTextFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "localization/MemIni.h"
#include "localization/qlBinFiles.h"
#include "localization/qlComp.h"
#include "localization/qlHelpers.h"
#include "platform/classes/WeakRef.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"

TqlMemIniFile* SharedIniFile = nullptr;

namespace {
// The file in memory that the list savers write into while SaveAllToStream
// saves every list (none otherwise). Main thread only.
TqlMemIniFile* SaveTarget = nullptr;
// The options and language names are in SaveTarget already (they are the
// same for every list of one save).
Boolean SaveTargetHeaded = false;
}  // namespace
const char16_t* const qlDefaultFileDelimiter = u"~!@#";

namespace {

using TIniPtr = std::unique_ptr<TqlMemIniFile, TObjectFree>;
using TListPtr = std::unique_ptr<TStringList, TObjectFree>;
using TStreamPtr = std::unique_ptr<TStream, TObjectFree>;

const char16_t* const kOptions = u"OPTIONS";
const char16_t* const kNamesSection = u"Language names - for internal use only!";
const char16_t* const kMisspeltNamesSection = u"Language names - for intenal use only!";
const char16_t* const kExtended = u"Extended";
const char16_t* const kTypeKindSuffix = u"_TypeKind";
// The default of a missing key (U+044F): a key whose value reads as this is skipped.
const char16_t* const kMissingKey = u"\u044F";
const Char kFileCR = Char(25);
const Char kFileLF = Char(26);

const char16_t* const kTypeKindNames[] = {
    u"tkUnknown", u"tkInteger", u"tkChar",   u"tkEnumeration", u"tkFloat",   u"tkString", u"tkSet",
    u"tkClass",   u"tkMethod",  u"tkWChar",  u"tkLString",     u"tkWString", u"tkVariant", u"tkArray",
    u"tkRecord",  u"tkInterface", u"tkInt64", u"tkDynArray",   u"tkUString"};

Boolean BracketKind(TStringsType Kind) { return Kind == stCollections || Kind == stListView_TreeView_Items; }
// The kinds whose first line may be the owner's own.
Boolean OwnerFirstKind(TStringsType Kind) {
  return Kind == stCaptions || Kind == stHints || Kind == stFonts || Kind == stCharSets;
}

Char AsciiUpper(Char C) { return C >= u'a' && C <= u'z' ? Char(C - 32) : C; }

// Whether S starts with Prefix, ASCII letters compared without regard to
// case (SameText of the first Prefix.size() characters).
Boolean StartsSameText(std::u16string_view S, const String& Prefix) {
  if (S.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i)
    if (AsciiUpper(S[i]) != AsciiUpper(Prefix[i])) return false;
  return true;
}

String ReplaceChars(String S, Char From, Char To) {
  for (Char& c : S)
    if (c == From) c = To;
  return S;
}

// The whole text of the stream, from its start, checked (ReadTranslationFile);
// no stream gives an empty file.
TqlMemIniFile* ParseStream(TStream* AStream, Boolean AllowEmpty = false) {
  if (!AStream) return New<TqlMemIniFile>(String());
  return ReadTranslationFile(AStream, String(), AllowEmpty);
}

// The section and key names of the options compare by ASCII letters, so
// that "Options"/"Delimiter" and "OPTIONS"/"DELIMITER" are one entry under
// every locale (the Turkish dotted and dotless i make the locale's
// comparison tell them apart). Calls Visit(section index, key index, key)
// for every key of every options section, in order, until it answers true.
template <class TVisit>
void ForEachOption(TqlMemIniFile* Ini, TVisit Visit) {
  const size_t optionsLength = std::char_traits<Char>::length(kOptions);
  for (Integer s = 0; s < Ini->SectionCount(); ++s) {
    TMemIniEntry* entry = Ini->Section(s);
    if (entry->Count() == 0) continue;
    const String& name = entry->Name();
    if (name.size() != optionsLength || !SameText(name, kOptions)) continue;
    for (Integer k = 0; k < entry->Count(); ++k)
      if (Visit(entry, entry->KeyRef(k))) return;
  }
}

// The options section holding Key and the key as the file spells it.
Boolean FindOption(TqlMemIniFile* Ini, const String& Key, TMemIniEntry*& Section, String& Ident) {
  Boolean found = false;
  ForEachOption(Ini, [&](TMemIniEntry* Entry, const String& K) {
    if (K.size() != Key.size() || !SameText(K, Key)) return false;
    Section = Entry;
    Ident = K;
    return found = true;
  });
  return found;
}

// The value of the first key of that name in the section, as ReadString
// finds it.
String FirstValue(TMemIniEntry* Section, const String& Ident, const String& Default) {
  Integer at = 0;
  return Section->Find(Ident, at) ? Section->ValueRef(at) : Default;
}

String ReadOption(TqlMemIniFile* Ini, const String& Key, const String& Default) {
  TMemIniEntry* entry = nullptr;
  String ident;
  if (!FindOption(Ini, Key, entry, ident)) return Default;
  return FirstValue(entry, ident, Default);
}

void WriteOption(TqlMemIniFile* Ini, const String& Key, const String& Value) {
  TMemIniEntry* entry = nullptr;
  String section, ident;
  if (FindOption(Ini, Key, entry, ident)) {
    section = entry->Name();
  } else {
    section = kOptions;
    for (Integer s = 0; s < Ini->SectionCount(); ++s) {
      const String& name = Ini->Section(s)->Name();
      if (SameText(name, kOptions)) section = name;
    }
    ident = Key;
  }
  Ini->WriteString(section, ident, Value);
}

// What the loads of the lists read from one parsed file's options and names
// section, read once while that file serves every list (a load of all lists,
// a merge): the file does not change while it is read, and each lookup
// scans every section and key. Main thread only, as SharedIniFile.
struct TFileFacts {
  TqlMemIniFile* Ini = nullptr;
  Boolean HasDelimiter = false;
  String Delimiter;
  Boolean HasNames = false;
  std::vector<String> Names;
  Boolean HasUtf8 = false;
  String Utf8;
  Integer FixedCount = -1;
  std::vector<Boolean> Fixed;
};
TFileFacts* FileFacts = nullptr;

// The facts of Ini are kept while the scope lives (none without Ini).
class TFileFactsScope {
 public:
  explicit TFileFactsScope(TqlMemIniFile* Ini) : FOuter(FileFacts) {
    FFacts.Ini = Ini;
    if (Ini) FileFacts = &FFacts;
  }
  ~TFileFactsScope() { FileFacts = FOuter; }
  TFileFactsScope(const TFileFactsScope&) = delete;
  TFileFactsScope& operator=(const TFileFactsScope&) = delete;

 private:
  TFileFacts FFacts;
  TFileFacts* FOuter;
};

TFileFacts* FactsOf(TqlMemIniFile* Ini) { return FileFacts && FileFacts->Ini == Ini ? FileFacts : nullptr; }

// The languages (1 to Count) marked fixed by "Language_Fixed<n>" options:
// the first key of each number decides, as ReadOption reads it.
std::vector<Boolean> FixedOptionsOf(TqlMemIniFile* Ini, Integer Count) {
  std::vector<Boolean> fixed(size_t(Count > 0 ? Count + 1 : 1), false);
  std::vector<Boolean> seen(fixed.size(), false);
  static const String prefix = u"Language_Fixed";
  ForEachOption(Ini, [&](TMemIniEntry* Entry, const String& Key) {
    if (Key.size() <= prefix.size() || Key.size() > prefix.size() + 9) return false;
    if (!StartsSameText(Key, prefix)) return false;
    // The number as IntToStr writes it: digits, no leading zero.
    Integer n = 0;
    for (size_t i = prefix.size(); i < Key.size(); ++i) {
      if (Key[i] < u'0' || Key[i] > u'9' || (i == prefix.size() && Key[i] == u'0')) return false;
      n = n * 10 + (Key[i] - u'0');
    }
    if (n < 1 || n > Count || seen[size_t(n)]) return false;
    seen[size_t(n)] = true;
    // The value of the first key of that name in the section, as ReadString finds it.
    fixed[size_t(n)] = StrToIntDef(FirstValue(Entry, Key, u"0"), 0) != 0;
    return false;
  });
  return fixed;
}

std::vector<Boolean> FixedOptions(TqlMemIniFile* Ini, Integer Count) {
  TFileFacts* facts = FactsOf(Ini);
  if (!facts) return FixedOptionsOf(Ini, Count);
  if (facts->FixedCount != Count) {
    facts->Fixed = FixedOptionsOf(Ini, Count);
    facts->FixedCount = Count;
  }
  return facts->Fixed;
}

String FileDelimiter(TqlMemIniFile* Ini) {
  TFileFacts* facts = FactsOf(Ini);
  if (facts && facts->HasDelimiter) return facts->Delimiter;
  String d = ReadOption(Ini, u"DELIMITER", qlDefaultFileDelimiter);
  if (d.empty()) d = qlDefaultFileDelimiter;
  if (facts) {
    facts->Delimiter = d;
    facts->HasDelimiter = true;
  }
  return d;
}

// The option IsUTF8File ("0" when missing).
String Utf8Option(TqlMemIniFile* Ini) {
  TFileFacts* facts = FactsOf(Ini);
  if (facts && facts->HasUtf8) return facts->Utf8;
  String v = ReadOption(Ini, u"IsUTF8File", u"0");
  if (facts) {
    facts->Utf8 = v;
    facts->HasUtf8 = true;
  }
  return v;
}

// The text with the file's line-break stand-ins turned back into line breaks.
String FromFileBreaks(const String& S) { return ReplaceChars(ReplaceChars(S, kFileCR, u'\r'), kFileLF, u'\n'); }

// Every occurrence of From replaced by To (an empty From changes nothing).
String ReplaceText(const String& S, const String& From, const String& To) {
  if (From.empty()) return S;
  return StringReplace(S, From, To, TReplaceFlags{rfReplaceAll});
}

// The file value reduced to language K (from 1): the first K - 1 fields
// dropped, the rest cut at the next delimiter text.
String LanguageValue(const String& Value, const String& Delim, Integer K) {
  size_t start = 0;
  for (Integer i = 1; i < K; ++i) {
    size_t p = Value.find(Delim, start);
    if (p == String::npos) return String();
    start = p + Delim.size();
  }
  size_t end = Value.find(Delim, start);
  return Value.substr(start, end == String::npos ? String::npos : end - start);
}

// Field N (from 1) of a line set to Value; the line padded with delimiters
// when it has fewer fields.
String SetLineField(const String& Line, Integer N, const String& Value, Char D) {
  String s = Line;
  Integer count = 0;
  for (Char c : s)
    if (c == D) ++count;
  if (!s.empty() && s.back() != D) {
    s += D;
    ++count;
  }
  while (count < N + 1) {
    s += D;
    ++count;
  }
  // The value of field N lies between delimiter N and delimiter N + 1.
  size_t begin = 0;
  Integer seen = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == D && ++seen == N) {
      begin = i + 1;
      break;
    }
  size_t end = s.find(D, begin);
  return s.substr(0, begin) + Value + s.substr(end);
}

Boolean ListHasText(TStrings* List, const String& S) {
  for (Integer i = 0; i < List->Count(); ++i)
    if (SameText(List->Strings(i), S)) return true;
  return false;
}

// The file's bytes in memory (none when it does not exist); the file is
// written back whole by ReplaceFile.
TMemoryStream* ReadForRewrite(const String& FileName) {
  std::unique_ptr<TMemoryStream, TObjectFree> data(New<TMemoryStream>());
  if (FileExists(FileName)) {
    TStreamPtr in(New<TFileStream>(FileName, Word(fmOpenRead | fmShareDenyWrite)));
    if (in->Size() > 0) data->CopyFrom(in.get(), in->Size());
  }
  // A file this reader does not understand is never rewritten (its other
  // forms' lines would go back garbled or lost).
  TIniPtr check(ReadTranslationFile(data.get(), FileName, true));
  return data.release();
}

// Lines of components that no longer exist go, as the list building drops them.
void DropVanishedLines(TqlCustomLang* Lang, TStrings* List, TStringsType Kind) { Lang->DelOldNames(List, Kind); }

// The last steps of loading or merging one list on its own: lines of
// vanished components go, the string collections follow, the language is
// applied.
void FinishList(TqlCustomLang* Lang, TStrings* List, TStringsType Kind) {
  DropVanishedLines(Lang, List, Kind);
  if (Kind == stStrings) Lang->UpdateStrCollections();
  Lang->ChangeLanguage();
}

TStream* OpenForRead(const String& FileName) {
  return New<TFileStream>(FileName, Word(fmOpenRead | fmShareDenyNone));
}

// SharedIniFile is Ini while the scope lives, when none is set and Ini is
// given.
class TShareScope {
 public:
  explicit TShareScope(TqlMemIniFile* Ini) : FSet(Ini && !SharedIniFile) {
    if (FSet) SharedIniFile = Ini;
  }
  ~TShareScope() {
    if (FSet) SharedIniFile = nullptr;
  }
  TShareScope(const TShareScope&) = delete;
  TShareScope& operator=(const TShareScope&) = delete;

 private:
  Boolean FSet;
};

// The names of the file's names section, up to the first missing or empty one.
void ReadNames(TqlMemIniFile* Ini, TStrings* Names) {
  TFileFacts* facts = FactsOf(Ini);
  if (facts && facts->HasNames) {
    for (const String& name : facts->Names) Names->Add(name);
    return;
  }
  std::vector<String> found;
  if (TMemIniEntry* section = Ini->SectionOf(kNamesSection)) {
    String key;  // "Language_<n>", made in one buffer
    for (Integer n = 1;; ++n) {
      key.assign(u"Language_").append(IntToStr(n));
      Integer at = 0;
      if (!section->Find(key, at)) break;
      const String& name = section->ValueRef(at);
      if (name.empty()) break;
      found.push_back(name);
    }
  }
  for (const String& name : found) Names->Add(name);
  if (facts) {
    facts->Names = std::move(found);
    facts->HasNames = true;
  }
}

}  // namespace

// --- Reading the file's text ---------------------------------------------------------------

namespace {

// UTF-8 checked in one pass: where the first ill-formed byte is (npos for
// none), whether that is a sequence cut by the end of the bytes, and whether
// any well-formed sequence of two or more bytes was met before it.
struct TUtf8Check {
  size_t Bad = std::string::npos;
  Boolean CutAtEnd = false;
  Boolean Multibyte = false;
};

TUtf8Check CheckUtf8(const unsigned char* P, size_t N) {
  TUtf8Check r;
  size_t i = 0;
  while (i < N) {
    // Eight ASCII bytes at a time.
    while (i + 8 <= N) {
      uint64_t w;
      std::memcpy(&w, P + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= N) break;
    const unsigned char c = P[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;  // no overlong form
      if (c == 0xED) hi = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;  // up to U+10FFFF
    } else {
      r.Bad = i;
      return r;
    }
    for (size_t k = 1; k < len; ++k) {
      if (i + k >= N) {
        r.Bad = i;
        r.CutAtEnd = true;
        return r;
      }
      const unsigned char b = P[i + k];
      if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) {
        r.Bad = i;
        return r;
      }
    }
    r.Multibyte = true;
    i += len;
  }
  return r;
}

// Well-formed UTF-8 (checked by CheckUtf8) as UTF-16, straight from the
// bytes into one string of the right size.
String DecodeCheckedUtf8(const unsigned char* P, size_t N) {
  size_t units = 0;
  for (size_t i = 0; i < N; ++i) {
    const unsigned char c = P[i];
    // A lead byte counts one unit, a four-byte sequence two.
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
  }
  String text(units, u'\0');
  Char* out = text.data();
  for (size_t i = 0; i < N;) {
    const unsigned char c = P[i];
    if (c < 0x80) {
      *out++ = Char(c);
      ++i;
    } else if (c < 0xE0) {
      *out++ = Char(((c & 0x1Fu) << 6) | (P[i + 1] & 0x3Fu));
      i += 2;
    } else if (c < 0xF0) {
      *out++ = Char(((c & 0x0Fu) << 12) | ((P[i + 1] & 0x3Fu) << 6) | (P[i + 2] & 0x3Fu));
      i += 3;
    } else {
      const char32_t cp = ((c & 0x07u) << 18) | ((P[i + 1] & 0x3Fu) << 12) | ((P[i + 2] & 0x3Fu) << 6) |
                          (P[i + 3] & 0x3Fu);
      *out++ = Char(0xD800 + ((cp - 0x10000) >> 10));
      *out++ = Char(0xDC00 + ((cp - 0x10000) & 0x3FF));
      i += 4;
    }
  }
  return text;
}

Boolean IsKnownSection(const Char* S, size_t Len) {
  const std::u16string_view name(S, Len);
  auto same = [&](std::u16string_view Known) {
    if (Known.size() != Len) return false;
    for (size_t i = 0; i < Len; ++i)
      if (AsciiUpper(name[i]) != AsciiUpper(Known[i])) return false;
    return true;
  };
  if (same(kOptions) || same(kNamesSection) || same(kExtended)) return true;
  for (Integer k = 0; k < StringsTypeCount; ++k)
    if (same(StringsTypeDisplayName(TStringsType(k)))) return true;
  return false;
}

// The sections whose values are language values, each ended by the
// delimiter text.
Boolean IsValueSection(const String& Name) {
  if (SameText(Name, kExtended)) return true;
  for (Integer k = 0; k < StringsTypeCount; ++k)
    if (SameText(Name, StringsTypeDisplayName(TStringsType(k)))) return true;
  return false;
}

[[noreturn]] void Refuse(const String& Source, const String& Why) {
  // The message is put together in one string (damaged files are common).
  String message;
  if (Source.empty()) {
    message.reserve(40 + Why.size());
    message.append(u"The translation text cannot be read: ").append(Why);
  } else {
    message.reserve(50 + Source.size() + Why.size());
    message.append(u"The translation file \"").append(Source).append(u"\" cannot be read: ").append(Why);
  }
  throw ELanguageError(message);
}

String Shown(const String& Line) { return Line.size() <= 40 ? Line : Line.substr(0, 40) + u"..."; }

}  // namespace

TqlMemIniFile* ReadTranslationFile(TStream* AStream, const String& Source, Boolean AllowEmpty) {
  String name = Source;
  if (name.empty())
    if (auto* file = dynamic_cast<TFileStream*>(AStream)) name = file->FileName();
  // The bytes: a memory stream's own, any other stream's read whole.
  std::string copy;
  const unsigned char* bytes;
  size_t size;
  AStream->SetPosition(0);
  if (auto* mem = dynamic_cast<TCustomMemoryStream*>(AStream)) {
    bytes = static_cast<const unsigned char*>(mem->Memory());
    size = size_t(mem->Size());
  } else {
    copy.resize(size_t(AStream->Size()));
    if (!copy.empty()) AStream->ReadBuffer(copy.data(), Integer(copy.size()));
    bytes = reinterpret_cast<const unsigned char*>(copy.data());
    size = copy.size();
  }
  TIniPtr ini(New<TqlMemIniFile>(String()));
  if (size == 0) {
    if (AllowEmpty) return ini.release();
    Refuse(name, u"it is empty.");
  }

  // The encoding: the mark where there is one, else UTF-8 when the bytes are
  // UTF-8, else the system code page. Bytes of both kinds are a file some
  // editor damaged: read either way, half its lines would be garbled.
  String text;
  Boolean marked = true;
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    const TUtf8Check check = CheckUtf8(bytes + 3, size - 3);
    if (check.CutAtEnd) Refuse(name, u"it is cut short (it ends inside a character).");
    if (check.Bad != std::string::npos)
      Refuse(name, u"it is not UTF-8 text after its UTF-8 mark (byte " + IntToStr(Int64(check.Bad + 3)) + u").");
    text = DecodeCheckedUtf8(bytes + 3, size - 3);
  } else if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    if (size % 2) Refuse(name, u"it is cut short (it ends inside a character).");
    text = DecodeTextAs(bytes + 2, size - 2, bytes[0] == 0xFF ? TTextEncoding::UTF16LE : TTextEncoding::UTF16BE);
  } else {
    marked = false;
    const TUtf8Check check = CheckUtf8(bytes, size);
    if (check.Bad == std::string::npos) {
      text = DecodeCheckedUtf8(bytes, size);
    } else if (check.Multibyte) {
      if (check.CutAtEnd) Refuse(name, u"it is cut short (it ends inside a character).");
      Refuse(name, u"it mixes UTF-8 with 8-bit text (byte " + IntToStr(Int64(check.Bad)) + u").");
    } else {
      text = DecodeTextAs(bytes, size, TTextEncoding::Ansi);
    }
  }
  if (text.empty()) Refuse(name, u"it is empty.");
  if (text.find(u'\0') != String::npos)
    Refuse(name, marked ? String(u"it is not text (it holds the character 0).")
                        : String(u"it is not text (it holds zero bytes; UTF-16 text needs its byte-order mark)."));

  // The sections, and the last line when no line end follows it.
  Boolean known = false;
  size_t lastStart = 0, lastLen = 0, lastSectionStart = 0, lastSectionLen = 0;
  Boolean inSection = false;
  const Char* t = text.data();
  const size_t n = text.size();
  for (size_t p = 0; p < n;) {
    const size_t start = p;
    while (p < n && t[p] != u'\r' && t[p] != u'\n') ++p;
    const size_t len = p - start;
    lastStart = start;
    lastLen = len;
    if (len >= 2 && t[start] == u'[' && t[start + len - 1] == u']') {
      inSection = true;
      lastSectionStart = start + 1;
      lastSectionLen = len - 2;
      if (!known) known = IsKnownSection(t + start + 1, len - 2);
    }
    if (p < n && t[p] == u'\r') ++p;
    if (p < n && t[p] == u'\n') ++p;
  }
  if (!known) Refuse(name, u"it holds no translation section (OPTIONS, the language names or a list).");
  ini->SetText(text);

  const Char end = t[n - 1];
  if (end != u'\r' && end != u'\n') {
    // Every line the file's writer makes ends with a line break; a last line
    // without one is taken only when it is whole: a comment, a section
    // header, or a value of a list ended by the delimiter text.
    const String line(t + lastStart, lastLen);
    Boolean whole = line[0] == u';' || (line[0] == u'[' && line.back() == u']');
    const size_t eq = line.find(u'=');
    if (!whole && inSection && eq != String::npos && IsValueSection(String(t + lastSectionStart, lastSectionLen))) {
      const String value = line.substr(eq + 1);
      const String delim = FileDelimiter(ini.get());
      if (EndsStr(kTypeKindSuffix, line.substr(0, eq))) {
        for (const char16_t* kind : kTypeKindNames) whole = whole || value == kind;
      } else {
        whole = EndsStr(delim, value);
      }
    }
    if (!whole) Refuse(name, u"it is cut short (its last line \"" + Shown(line) + u"\" has no end).");
  }
  return ini.release();
}

// --- Saving -------------------------------------------------------------------------------

namespace {

// Writes the options, the language names and the lines of one list kind of
// Lang into Ini.
void WriteNames(TqlCustomLang* Lang, TqlMemIniFile* Ini) {
  Ini->EraseSection(kNamesSection);
  if (Lang->NumOfLanguages() < 1) return;
  // The section is new and its keys all differ: each is added once.
  TMemIniEntry* names = Ini->AddSection(kNamesSection);
  for (Integer n = 1; n <= Lang->NumOfLanguages(); ++n) {
    String name = n <= Lang->LangNames()->Count() ? Lang->LangNames()->Strings(n - 1) : String();
    if (name.empty()) name = u"Language N" + IntToStr(n);
    names->Add(u"Language_" + IntToStr(n), name);
  }
}

// The INI text written to the stream as UTF-8 with a byte-order mark, the
// stream emptied first unless asked not to.
void StoreText(TqlMemIniFile* Ini, TStream* AStream, Boolean DontEmpty) {
  const RawByteString bytes = EncodeText(Ini->GetText(), TTextEncoding::UTF8, true);
  if (!DontEmpty) {
    AStream->SetSize(0);
    AStream->SetPosition(0);
  }
  AStream->WriteBuffer(bytes.data(), Integer(bytes.size()));
}

void CheckDelimiter(const String& Delimiter) {
  if (Delimiter.empty()) throw ELanguageError(u"The delimiter text of a translation file must not be empty!");
}

// A path with "=" (where the file's key ends) or a value with the delimiter
// text (where the file's values part) would come back as other lines.
// The path and values are read where they stand (no copy per line or field).
void CheckStorable(std::u16string_view Path, std::u16string_view Values, Char D, const String& Where,
                   const String& Delimiter) {
  if (Path.find(u'=') != String::npos)
    throw ELanguageError(u"The path \"" + String(Path) + u"\" of " + Where + u" cannot be stored in a translation file!");
  size_t start = 0;
  while (start < Values.size()) {
    size_t end = Values.find(D, start);
    if (end == String::npos) end = Values.size();
    if (Values.substr(start, end - start).find(Delimiter) != String::npos)
      throw ELanguageError(u"A value of \"" + String(Path) + u"\" in " + Where + u" holds the delimiter text \"" +
                           Delimiter + u"\" of the translation file!");
    start = end + 1;
  }
}

// Every line of the list of Kind, or every extended translation (Kind -1).
void CheckListStorable(TqlCustomLang* Lang, Integer Kind, const String& Delimiter) {
  CheckDelimiter(Delimiter);
  if (Kind < 0) {
    for (Integer i = 0; i < Lang->ExtendedTranslations()->Count(); ++i) {
      TqlExtendedItem* item = Lang->ExtendedTranslations()->Items(i);
      CheckStorable(item->Identifier(), item->Values(), Lang->D(), u"Extended", Delimiter);
    }
    return;
  }
  TStrings* list = Lang->GetPropListByType(TStringsType(Kind));
  if (!list) return;
  TStringList* const lines = ql_internal::AsStringList(list);
  String copy;
  for (Integer i = 0; i < list->Count(); ++i) {
    const std::u16string_view view(ql_internal::LineOf(list, lines, i, copy));
    const size_t d = view.find(Lang->D());
    CheckStorable(view.substr(0, d), d == String::npos ? std::u16string_view() : view.substr(d + 1), Lang->D(),
                  StringsTypeDisplayName(TStringsType(Kind)), Delimiter);
  }
}

String OwnerClassName(TqlCustomLang* Lang) { return Lang->Owner() ? Lang->Owner()->ClassName() : String(); }
String OwnerName(TqlCustomLang* Lang) { return Lang->Owner() ? Lang->Owner()->Name() : String(); }

}  // namespace

String TqlCustomLang::EncodeLineForFile(const String& Line) {
  if (static_cast<Integer>(CS_Array.size()) < FNumOfLanguages) FillCharsetArray();
  String result = ExtractField(Line, D(), 0) + D();
  for (Integer n = 1; n <= FNumOfLanguages; ++n) {
    String value = ExtractField(Line, D(), n);
    if (!FStoreAsUTF8) value = CharsetToWide(WideToCharset(value, GetCharsetForLanguage(n)), DEFAULT_CHARSET);
    result += value + D();
  }
  return result;
}

Integer TqlCustomLang::SaveToStream(TStringsType PropType, TStream* AStream, const String& Delimiter) {
  TStrings* list = GetPropListByType(PropType);
  if (!list) return -1;
  CheckListStorable(this, PropType, Delimiter);
  TIniPtr own(SaveTarget ? nullptr : ParseStream(AStream, true));
  TqlMemIniFile* const ini = SaveTarget ? SaveTarget : own.get();
  if (!SaveTarget || !SaveTargetHeaded) {
    WriteOption(ini, u"DELIMITER", Delimiter);
    WriteOption(ini, u"IsUTF8File", FStoreAsUTF8 ? u"1" : u"0");
    WriteNames(this, ini);
    ini->EraseSection(kMisspeltNamesSection);
    SaveTargetHeaded = SaveTarget != nullptr;
  }
  // An empty list adds nothing to the file in memory of a whole save (its
  // keys are all this component's, by class name).
  if (SaveTarget && list->Count() == 0) return 0;
  const String& section = StringsTypeDisplayName(PropType);
  const String cls = OwnerClassName(this);
  // The file is Unicode text, so the values are written as they are (no
  // 8-bit conversion by language).
  // The key (class name, ".", path) and the value are made in buffers of
  // their own, kept from line to line.
  const Char d = D();
  const Boolean bracket = BracketKind(PropType);
  auto fileBreaks = [](Char C) { return C == u'\r' ? kFileCR : C == u'\n' ? kFileLF : C; };
  String key, value, copy;
  TStringList* const lines = ql_internal::AsStringList(list);
  for (Integer i = 0; i < list->Count(); ++i) {
    const String& line = ql_internal::LineOf(list, lines, i, copy);
    const size_t end = std::min(line.find(d), line.size());
    key.assign(cls).append(1, u'.');
    for (size_t k = 0; k < end; ++k) {
      Char c = line[k];
      if (bracket) c = c == u'[' ? u'-' : c == u']' ? u'+' : c;
      key += fileBreaks(c);
    }
    // Each D becomes the delimiter text; line breaks (the delimiter's too)
    // their stand-ins.
    value.clear();
    for (size_t k = end + 1; k < line.size(); ++k) {
      if (line[k] == d)
        for (Char c : Delimiter) value += fileBreaks(c);
      else
        value += fileBreaks(line[k]);
    }
    ini->WriteString(section, key, value);
  }
  // Keys that name the form by its component name instead of its class name.
  const String byName = OwnerName(this) + u".";
  if (byName.size() > 1 && OwnerName(this) != cls) {
    TListPtr keys(New<TStringList>());
    ini->ReadSection(section, keys.get());
    for (Integer k = 0; k < keys->Count(); ++k)
      if (StartsStr(byName, keys->Strings(k))) ini->DeleteKey(section, keys->Strings(k));
  }
  if (!SaveTarget) StoreText(ini, AStream, DoNotEmptyStream);
  return list->Count();
}

Integer TqlCustomLang::SaveToFile(TStringsType PropType, const String& AFileName, const String& Delimiter) {
  std::unique_ptr<TMemoryStream, TObjectFree> data(ReadForRewrite(AFileName));
  const Integer result = SaveToStream(PropType, data.get(), Delimiter);
  ql_internal::ReplaceFile(AFileName, data.get());
  return result;
}

Integer TqlCustomLang::SaveStringsToFile(const String& AFileName, const String& Delimiter) {
  return SaveToFile(stStrings, AFileName, Delimiter);
}

void TqlCustomLang::SaveAllToFile(const String& AFileName, const String& Delimiter) {
  // Every list is checked before the first is written.
  for (Integer k = -1; k < StringsTypeCount; ++k) CheckListStorable(this, k, Delimiter);
  for (Integer k = 0; k < StringsTypeCount; ++k) SaveToFile(TStringsType(k), AFileName, Delimiter);
  SaveExtendedToFile(AFileName, Delimiter);
}

void TqlCustomLang::SaveAllToStream(TStream* AStream, const String& Delimiter) {
  // The lists go into one file in memory, written out once (what saving
  // them one by one into the stream gives, without parsing it again each
  // time); a stream that is not to be emptied takes the lists one by one,
  // in a stream of their own first.
  const Boolean share = !SaveTarget && !DoNotEmptyStream;
  std::unique_ptr<TMemoryStream, TObjectFree> temp(share ? nullptr : New<TMemoryStream>());
  TStream* const into = share ? AStream : temp.get();  // the savers write into SaveTarget when shared
  TIniPtr target(share ? New<TqlMemIniFile>(String()) : nullptr);
  if (share) {
    SaveTarget = target.get();
    SaveTargetHeaded = false;
  }
  {
    Finally release([share] {
      if (share) {
        SaveTarget = nullptr;
        SaveTargetHeaded = false;
      }
    });
    for (Integer k = 0; k < StringsTypeCount; ++k) SaveToStream(TStringsType(k), into, Delimiter);
    SaveExtendedToStream(into, Delimiter);
  }
  if (share) {
    // written where the stream stands, as a copy of it from a stream of its own was
    StoreText(target.get(), AStream, true);
    return;
  }
  temp->SetPosition(0);
  AStream->CopyFrom(temp.get(), temp->Size());
}

void TqlCustomLang::SaveExtendedToStream(TStream* AStream, const String& Delimiter) {
  CheckListStorable(this, -1, Delimiter);
  TIniPtr own(SaveTarget ? nullptr : ParseStream(AStream, true));
  TqlMemIniFile* const ini = SaveTarget ? SaveTarget : own.get();
  if (!SaveTarget || !SaveTargetHeaded) {
    WriteOption(ini, u"DELIMITER", Delimiter);
    WriteNames(this, ini);
  }
  const String cls = OwnerClassName(this);
  for (Integer i = 0; i < FExtendedTranslations->Count(); ++i) {
    TqlExtendedItem* item = FExtendedTranslations->Items(i);
    const String key = cls + u"." + item->Identifier();
    ini->WriteString(kExtended, key, ReplaceText(item->Values(), String(1, D()), Delimiter));
    const Integer kind = item->PropertyType();
    ini->WriteString(kExtended, key + kTypeKindSuffix, kind >= 0 && kind <= tkUString ? kTypeKindNames[kind] : u"");
  }
  if (!SaveTarget) StoreText(ini, AStream, false);
}

void TqlCustomLang::SaveExtendedToFile(const String& FileName, const String& Delimiter) {
  std::unique_ptr<TMemoryStream, TObjectFree> data(ReadForRewrite(FileName));
  SaveExtendedToStream(data.get(), Delimiter);
  ql_internal::ReplaceFile(FileName, data.get());
}

void ql_internal::ReplaceFile(const String& FileName, TMemoryStream* Data) {
  // A file that may not be written (read-only, or not ours to write) is not
  // replaced: renaming over it would go through whatever its permissions say.
  struct stat current {};
  if (::stat(UTF16ToUTF8(FileName).c_str(), &current) == 0 && S_ISREG(current.st_mode) &&
      ((current.st_mode & 0222) == 0 || ::access(UTF16ToUTF8(FileName).c_str(), W_OK) != 0))
    throw EFOpenError(u"Cannot open file \"" + ExpandFileName(FileName) + u"\". " +
                      SysErrorMessage(SystemErrorOfErrno(EACCES)));
  const String temp = FileName + u".tmp" + IntToStr(Int64(::getpid()));
  try {
    TStreamPtr out(New<TFileStream>(temp, Word(fmCreate)));
    if (Data->Size() > 0) out->WriteBuffer(Data->Memory(), Integer(Data->Size()));
  } catch (const Exception&) {
    std::remove(UTF16ToUTF8(temp).c_str());
    throw;
  }
  // The new file keeps the old one's permissions.
  struct stat old {};
  if (::stat(UTF16ToUTF8(FileName).c_str(), &old) == 0) ::chmod(UTF16ToUTF8(temp).c_str(), old.st_mode & 07777);
  if (std::rename(UTF16ToUTF8(temp).c_str(), UTF16ToUTF8(FileName).c_str()) != 0) {
    const int err = errno;
    std::remove(UTF16ToUTF8(temp).c_str());
    throw EWriteError(u"Cannot write file \"" + ExpandFileName(FileName) + u"\". " +
                      SysErrorMessage(SystemErrorOfErrno(err)));
  }
}

// --- Loading ------------------------------------------------------------------------------

namespace {

// Languages from the file: the names (when the section is there), the
// UTF-8 flag and the fixed languages.
void ReadLanguages(TqlCustomLang* Lang, TqlMemIniFile* Ini) {
  TMemIniEntry* namesSection = Ini->SectionOf(kNamesSection);
  if (namesSection && namesSection->Count() > 0) {
    TListPtr names(New<TStringList>());
    ReadNames(Ini, names.get());
    // A section without a first name gives no languages; the component
    // keeps its own.
    if (names->Count() > 0) {
      const Integer active = Lang->ActiveLanguage() <= names->Count() ? Lang->ActiveLanguage() : 1;
      Lang->LangNames()->Assign(names.get());
      Lang->SetFileLanguages(names->Count(), active);
    }
  }
  Lang->SetStoreAsUTF8(StrToIntDef(Utf8Option(Ini), 0) != 0);
  Lang->FixedLanguages()->Clear();
  const Integer count = std::min(Lang->NumOfLanguages(), Lang->LangNames()->Count());
  const std::vector<Boolean> fixed = FixedOptions(Ini, count);
  for (Integer n = 1; n <= count; ++n)
    if (fixed[size_t(n)]) Lang->FixedLanguages()->Add(Lang->LangNames()->Strings(n - 1));
}

}  // namespace

namespace {

// While LoadAllFromStream loads every list of Lang from Ini: whether the
// file's languages are read already (the same for every list).
struct TLanguagesOnce {
  TqlCustomLang* Lang = nullptr;
  TqlMemIniFile* Ini = nullptr;
  Boolean Read = false;
};
TLanguagesOnce LanguagesOnce;

}  // namespace

namespace {

// The owner's lines of the section Entry of a file, added to List.
void LoadKeys(TqlCustomLang* Lang, TStrings* List, TStringsType PropType, TMemIniEntry* Entry, const String& Delim) {
  const Integer count = Entry->Count();
  const String cls = OwnerClassName(Lang);
  const String name = OwnerName(Lang);
  const Char D = Lang->D();
  const String d(1, D);
  // The prefixes, made once for every key.
  const String clsDot = cls + u".";
  const String nameDot = name + u".";
  const String clsD = cls + d;
  const String nameD = name + d;
  String path, line;
  for (Integer k = 0; k < count; ++k) {
    const String& key = Entry->KeyRef(k);
    if (k > 0 && AnsiCompareText(key, Entry->KeyRef(k - 1)) == 0) continue;
    // Only the owner's keys: by class name, or by the form's component name
    // (older files).
    Boolean byName = false;
    size_t from;
    if (!name.empty() && StartsStr(nameDot, key)) {
      byName = true;
      from = name.size() + 1;
    } else if (key.size() > cls.size() && StartsSameText(key, clsDot)) {
      from = cls.size() + 1;
    } else if (!name.empty() && key.size() > name.size() && StartsSameText(key, nameDot)) {
      from = cls.size() + 1 <= key.size() ? cls.size() + 1 : key.size();
    } else {
      continue;
    }
    path.assign(key, from);
    if (BracketKind(PropType))
      for (Char& c : path) c = c == u'-' ? u'[' : c == u'+' ? u']' : c;
    const size_t dot = path.find(u'.');
    if (ListHasText(Lang->DoNotTranslate(), dot == String::npos ? path : path.substr(0, dot))) continue;
    // The first key of that name gives the value, as ReadString finds it.
    Integer at = 0;
    if (!Entry->Find(key, at)) continue;
    const String& value = Entry->ValueRef(at);
    if (value == kMissingKey) continue;
    // A value without any delimiter text is the first language's alone.
    line.reserve(path.size() + 1 + value.size() + 1);
    line.assign(path).append(1, D);
    for (size_t p = 0; p < value.size();) {
      const size_t q = Delim.empty() ? String::npos : value.find(Delim, p);
      if (q == String::npos) {
        line.append(value, p, String::npos);
        break;
      }
      line.append(value, p, q - p).append(1, D);
      p = q + Delim.size();
    }
    for (Char& c : line) c = c == kFileCR ? u'\r' : c == kFileLF ? u'\n' : c;
    if (line.back() != D) line += D;
    if (StartsText(clsD, line) || (byName && StartsText(nameD, line)))
      List->Insert(0, line);
    else
      List->Add(line);
  }
}

}  // namespace

Integer TqlCustomLang::LoadFromStream(TStringsType PropType, TStream* AStream, Boolean CanRewrite) {
  TStrings* list = GetPropListByType(PropType);
  if (!list) return -1;
  // The file is parsed before anything changes.
  TIniPtr own(SharedIniFile ? nullptr : ParseStream(AStream));
  TqlMemIniFile* ini = SharedIniFile ? SharedIniFile : own.get();
  if (CanRewrite) list->Clear();
  const String delim = FileDelimiter(ini);
  if (LanguagesOnce.Lang != this || LanguagesOnce.Ini != ini || !LanguagesOnce.Read) {
    ReadLanguages(this, ini);
    if (LanguagesOnce.Lang == this && LanguagesOnce.Ini == ini) LanguagesOnce.Read = true;
  }

  // The section's keys are read where they are, without a copy.
  TMemIniEntry* entry = ini->SectionOf(StringsTypeDisplayName(PropType));
  const Integer count = entry ? entry->Count() : 0;
  if (count > 0) LoadKeys(this, list, PropType, entry, delim);
  if (!FDontChange) FinishList(this, list, PropType);
  return count;
}

Integer TqlCustomLang::LoadFromFile(TStringsType PropType, const String& AFileName, Boolean CanRewrite) {
  if (!SharedIniFile && !FileExists(AFileName)) return -1;
  TStreamPtr stream(SharedIniFile ? nullptr : OpenForRead(AFileName));
  return LoadFromStream(PropType, stream.get(), CanRewrite);
}

Integer TqlCustomLang::LoadStringsFromFile(const String& AFileName, Boolean CanRewrite) {
  return LoadFromFile(stStrings, AFileName, CanRewrite);
}

void TqlCustomLang::LoadExtendedFromStream(TStream* AStream, Boolean CanRewrite) {
  TIniPtr own(SharedIniFile ? nullptr : ParseStream(AStream));
  TqlMemIniFile* ini = SharedIniFile ? SharedIniFile : own.get();
  if (CanRewrite) FExtendedTranslations->Clear();
  const String delim = FileDelimiter(ini);
  TMemIniEntry* section = ini->SectionOf(kExtended);
  if (!section) return;
  const String prefix = OwnerClassName(this) + u".";
  // The keys are read where they are (nothing here changes the file).
  for (Integer k = 0; k < section->Count(); ++k) {
    const String& key = section->KeyRef(k);
    if (!StartsStr(prefix, key) || EndsStr(kTypeKindSuffix, key)) continue;
    const String id = key.substr(prefix.size());
    TqlExtendedItem* item = FExtendedTranslations->Find(id);
    const Boolean added = !item;
    if (added) {
      item = FExtendedTranslations->Add();
      item->SetIdentifier(id);
    }
    item->SetValues(ReplaceText(FirstValue(section, key, String()), delim, String(1, D())));
    if (added) item->SetPropertyType(GetPropTypeByPath(id));
  }
}

void TqlCustomLang::LoadExtendedFromFile(const String& FileName, Boolean CanRewrite) {
  if (!SharedIniFile && !FileExists(FileName)) return;
  TStreamPtr stream(SharedIniFile ? nullptr : OpenForRead(FileName));
  LoadExtendedFromStream(stream.get(), CanRewrite);
}

void TqlCustomLang::LoadAllFromStream(TStream* AStream, Boolean CanRewrite, Boolean DontChangeLang) {
  FDontChange = true;
  TWeakReference self(this);  // OnChangeLanguage may free the owner
  Finally clear([&] {
    if (self) FDontChange = false;
  });
  {
    // The parsed file goes before the language is applied: a handler of
    // the change that loads another file must read that file.
    const Boolean own = !SharedIniFile;
    if (own) SharedIniFile = ParseStream(AStream);
    Finally freeShared([own] {
      if (own) FreeAndNil(SharedIniFile);
    });
    {
      TFileFactsScope facts(SharedIniFile);
      // The file's languages are read by the first list's load.
      const TLanguagesOnce outer = LanguagesOnce;
      LanguagesOnce = TLanguagesOnce{this, SharedIniFile, false};
      Finally restore([outer] { LanguagesOnce = outer; });
      for (Integer k = 0; k < StringsTypeCount; ++k) {
        const TStringsType kind = TStringsType(k);
        if (LoadFromStream(kind, AStream, CanRewrite) > 0)
          if (TStrings* list = GetPropListByType(kind)) DropVanishedLines(this, list, kind);
      }
    }
    LoadExtendedFromStream(AStream, CanRewrite);
  }
  UpdateStrCollections();
  if (!DontChangeLang) ChangeLanguage();
}

void TqlCustomLang::LoadAllFromFile(const String& AFileName, Boolean CanRewrite) {
  if (!FileExists(AFileName)) return;
  TStreamPtr stream(OpenForRead(AFileName));
  LoadAllFromStream(stream.get(), CanRewrite, false);
}

void TqlCustomLang::LoadAllFromFileDNC(const String& AFileName, Boolean CanRewrite) {
  FDontChange = true;
  Finally clear([this] { FDontChange = false; });
  // The file is parsed once for all lists.
  const Boolean own = !SharedIniFile && FileExists(AFileName);
  if (own) {
    TStreamPtr stream(OpenForRead(AFileName));
    SharedIniFile = ParseStream(stream.get());
  }
  Finally freeShared([own] {
    if (own) FreeAndNil(SharedIniFile);
  });
  for (Integer k = 0; k < StringsTypeCount; ++k) {
    const TStringsType kind = TStringsType(k);
    LoadFromFile(kind, AFileName, CanRewrite);
    if (TStrings* list = GetPropListByType(kind)) DropVanishedLines(this, list, kind);
  }
  LoadExtendedFromFile(AFileName, CanRewrite);
  UpdateStrCollections();
}

// --- Merging ------------------------------------------------------------------------------

namespace {

// A line's path: the text before the first D, the whole line without one.
std::u16string_view PathOf(std::u16string_view Line, Char D) { return Line.substr(0, Line.find(D)); }

// Paths ordered and compared as SameText compares them (ASCII letters
// without regard to case).
Boolean PathLess(std::u16string_view A, std::u16string_view B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const Char a = AsciiUpper(A[i]), b = AsciiUpper(B[i]);
    if (a != b) return a < b;
  }
  return A.size() < B.size();
}

// Of Lines[From..], the lines to keep: not empty, and whose path neither
// Taken (sorted by PathLess) nor an earlier line of them has
// (FindLineByPath's rule).
std::vector<Boolean> NewPaths(const std::vector<std::u16string_view>& Lines, size_t From,
                              const std::vector<std::u16string_view>& Taken, Char D) {
  std::vector<Boolean> keep(Lines.size() - From, false);
  std::vector<size_t> order;
  order.reserve(keep.size());
  for (size_t i = From; i < Lines.size(); ++i)
    if (!Lines[i].empty()) order.push_back(i);
  // Equal paths stay in their order, so the first of each comes first.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t A, size_t B) { return PathLess(PathOf(Lines[A], D), PathOf(Lines[B], D)); });
  for (size_t k = 0; k < order.size(); ++k) {
    const std::u16string_view path = PathOf(Lines[order[k]], D);
    if (k > 0 && !PathLess(PathOf(Lines[order[k - 1]], D), path)) continue;
    if (std::binary_search(Taken.begin(), Taken.end(), path, PathLess)) continue;
    keep[order[k] - From] = true;
  }
  return keep;
}

// List's lines appended to Views: where a string list holds them, else
// copied into Copies (which keeps them while the views are used).
void ViewLines(TStrings* List, std::vector<std::u16string_view>& Views, std::vector<String>& Copies) {
  if (TStringList* lines = ql_internal::AsStringList(List)) {
    for (Integer i = 0; i < lines->Count(); ++i) Views.emplace_back(lines->StringRef(i));
    return;
  }
  const size_t first = Copies.size();
  for (Integer i = 0; i < List->Count(); ++i) Copies.push_back(List->Strings(i));
  for (size_t i = first; i < Copies.size(); ++i) Views.emplace_back(Copies[i]);
}

// The lines of Saved whose path no line of List has (ignoring case) appended
// (FindLineByPath's rule, each line's path taken once).
void AppendMissingLines(TStrings* List, TStrings* Saved, Char D) {
  if (Saved->Count() == 0) return;
  // The lines are read where the lists hold them (copied only for another
  // kind of list); List's own are read before it grows.
  std::vector<String> copies;
  std::vector<std::u16string_view> lines;
  lines.reserve(size_t(List->Count() + Saved->Count()));
  ViewLines(List, lines, copies);
  const size_t own = lines.size();
  ViewLines(Saved, lines, copies);
  std::vector<std::u16string_view> taken;
  taken.reserve(own);
  for (size_t i = 0; i < own; ++i)
    if (!lines[i].empty()) taken.push_back(PathOf(lines[i], D));
  std::sort(taken.begin(), taken.end(), PathLess);
  const std::vector<Boolean> keep = NewPaths(lines, own, taken, D);
  for (size_t i = 0; i < keep.size(); ++i)
    if (keep[i]) List->Add(String(lines[own + i]));
}

// What merging a file without lines of its kind leaves of a list: its own
// lines that AppendMissingLines would bring back into the emptied list
// (empty lines and repeated paths go), without emptying it.
void DropRepeatedPaths(TStrings* List, Char D) {
  std::vector<String> copies;
  std::vector<std::u16string_view> lines;
  lines.reserve(size_t(List->Count()));
  ViewLines(List, lines, copies);
  const std::vector<Boolean> keep = NewPaths(lines, 0, {}, D);
  for (Integer i = List->Count() - 1; i >= 0; --i)
    if (!keep[size_t(i)]) List->Delete(i);
}

// Where each of the component's languages takes its column from: the file's
// column of the same name (-1 when the file lacks it).
std::vector<Integer> ColumnSources(TStrings* FileNames, TStrings* OwnNames) {
  // Each name trimmed once, not once per pair.
  std::vector<String> fileNames;
  fileNames.reserve(size_t(FileNames->Count()));
  for (Integer k = 0; k < FileNames->Count(); ++k) fileNames.push_back(Trim(FileNames->Strings(k)));
  std::vector<Integer> source;
  source.reserve(size_t(OwnNames->Count()));
  for (Integer q = 0; q < OwnNames->Count(); ++q) {
    const String own = Trim(OwnNames->Strings(q));
    Integer from = -1;
    for (Integer k = 0; k < Integer(fileNames.size()) && from < 0; ++k)
      if (AnsiSameText(fileNames[size_t(k)], own)) from = k;
    source.push_back(from);
  }
  return source;
}

// The lines' columns, in the order of the file's names, brought into the
// order of the component's names: column q of a line is the file's column
// Source[q] (empty for -1); the file's languages the component lacks are
// dropped.
void ReorderColumns(TStrings* List, const std::vector<Integer>& Source, Char D) {
  std::vector<size_t> ends;  // where each field of the line ends (its delimiter)
  String result, copy;
  TStringList* const lines = ql_internal::AsStringList(List);
  for (Integer i = 0; i < List->Count(); ++i) {
    // Read where it stands: the line is replaced only once result is made.
    const String& line = ql_internal::LineOf(List, lines, i, copy);
    ends.clear();
    for (size_t p = line.find(D); p != String::npos; p = line.find(D, p + 1)) ends.push_back(p);
    // Field n (ExtractField's) lies before ends[n], after ends[n - 1].
    auto field = [&](size_t N) {
      if (N >= ends.size()) return std::u16string_view();
      const size_t start = N == 0 ? 0 : ends[N - 1] + 1;
      return std::u16string_view(line).substr(start, ends[N] - start);
    };
    result.clear();
    result.append(field(0)).append(1, D);
    for (Integer from : Source) result.append(from >= 0 ? field(size_t(from) + 1) : std::u16string_view()).append(1, D);
    List->SetStrings(i, result);
  }
}

// The same names, one by one (without making the lists' texts): the texts
// then compare equal too.
Boolean SameNames(TStrings* A, TStrings* B) {
  if (A->Count() != B->Count()) return false;
  for (Integer i = 0; i < A->Count(); ++i)
    if (!SameText(A->Strings(i), B->Strings(i))) return false;
  return true;
}

// The language settings a merge keeps: the component's own.
struct TSavedLanguages {
  explicit TSavedLanguages(TqlCustomLang* Lang)
      : Lang(Lang), Names(New<TStringList>()), Active(Lang->ActiveLanguage()), Count(Lang->NumOfLanguages()),
        Utf8(Lang->StoreAsUTF8()) {
    Names->Assign(Lang->LangNames());
  }
  void Restore() {
    Lang->LangNames()->Assign(Names.get());
    Lang->SetFileLanguages(Count, Active);
    Lang->SetStoreAsUTF8(Utf8);
  }
  TqlCustomLang* Lang;
  TListPtr Names;
  Integer Active;
  Integer Count;
  Boolean Utf8;
};

// While a merge of every list reads one parsed file into one component:
// what is the same for every list, taken by the first list merged (the
// file's languages are read and the component's restored once; the columns
// the file's names bring). Main thread only, as SharedIniFile.
struct TMergeOnce {
  TqlCustomLang* Lang = nullptr;
  TqlMemIniFile* Ini = nullptr;
  Boolean Ready = false;
  Boolean Reorder = false;
  std::vector<Integer> Source;
};
TMergeOnce MergeOnce;

// MergeOnce and LanguagesOnce for Lang and Ini while the scope lives
// (nothing without Ini).
class TMergeOnceScope {
 public:
  TMergeOnceScope(TqlCustomLang* Lang, TqlMemIniFile* Ini) : FSet(Ini != nullptr) {
    if (!FSet) return;
    FMerge = std::move(MergeOnce);
    FLanguages = LanguagesOnce;
    MergeOnce = TMergeOnce{};
    MergeOnce.Lang = Lang;
    MergeOnce.Ini = Ini;
    LanguagesOnce = TLanguagesOnce{Lang, Ini, false};
  }
  ~TMergeOnceScope() {
    if (!FSet) return;
    MergeOnce = std::move(FMerge);
    LanguagesOnce = FLanguages;
  }
  TMergeOnceScope(const TMergeOnceScope&) = delete;
  TMergeOnceScope& operator=(const TMergeOnceScope&) = delete;

 private:
  Boolean FSet;
  TMergeOnce FMerge;
  TLanguagesOnce FLanguages;
};

}  // namespace

Boolean TqlCustomLang::MergeList(TStringsType PropType, const std::function<void(TStrings* ANames)>& ALoad) {
  TStrings* list = GetPropListByType(PropType);
  if (!list) return true;
  TMergeOnce* once = MergeOnce.Lang == this && MergeOnce.Ini && MergeOnce.Ini == SharedIniFile ? &MergeOnce : nullptr;
  if (once && once->Ready) {
    // A list of a merge of every list after the first: the file's languages
    // are read and the component's kept already.
    TMemIniEntry* entry = SharedIniFile->SectionOf(StringsTypeDisplayName(PropType));
    if (!entry || entry->Count() == 0) {
      // The file has no line of this kind: the list keeps its own lines.
      DropRepeatedPaths(list, D());
      return true;
    }
  }
  TListPtr saved(New<TStringList>());
  saved->Assign(list);
  const Boolean dontChange = FDontChange;
  FDontChange = true;
  std::unique_ptr<TSavedLanguages> languages(once && once->Ready ? nullptr : new TSavedLanguages(this));
  try {
    if (languages) {
      TListPtr sourceNames(New<TStringList>());
      ALoad(sourceNames.get());
      // The component keeps its languages; the source's columns follow them
      // (else its own lines would sit under the source's names).
      languages->Restore();
      const Boolean reorder = sourceNames->Count() > 0 && !SameNames(sourceNames.get(), FLangNames) &&
                              !SameText(Trim(sourceNames->Text()), Trim(FLangNames->Text()));
      std::vector<Integer> source;
      if (reorder) source = ColumnSources(sourceNames.get(), FLangNames);
      if (reorder && list->Count() > 0) ReorderColumns(list, source, D());
      if (once) {
        once->Reorder = reorder;
        once->Source = std::move(source);
        once->Ready = true;
      }
    } else {
      ALoad(nullptr);
      if (once->Reorder && list->Count() > 0) ReorderColumns(list, once->Source, D());
    }
    FDontChange = dontChange;
    AppendMissingLines(list, saved.get(), D());
  } catch (const Exception&) {
    list->Assign(saved.get());
    if (languages) languages->Restore();
    FDontChange = dontChange;
    return false;
  }
  if (!FDontChange) FinishList(this, list, PropType);
  return true;
}

Boolean TqlCustomLang::MergeFromStream(TStringsType PropType, TStream* AStream) {
  // The stream is read once for its names and its lines.
  TIniPtr own;
  return MergeList(PropType, [&](TStrings* ANames) {
    if (!SharedIniFile) own.reset(ParseStream(AStream));
    TShareScope share(own.get());
    if (ANames) ReadNames(SharedIniFile, ANames);
    LoadFromStream(PropType, AStream, true);
  });
}

Boolean TqlCustomLang::MergeFromFile(TStringsType PropType, const String& AFileName) {
  const Boolean binary = IsBinaryTranslationFileName(AFileName);
  if ((binary || !SharedIniFile) && !FileExists(AFileName)) return false;
  TIniPtr own;
  return MergeList(PropType, [&](TStrings* ANames) {
    if (binary) {
      if (ANames) GetLanguageNamesFromFile(AFileName, ANames);
      LoadPropFromBinaryFile(PropType, AFileName);
      return;
    }
    // A text file is read once for its names and its lines: read twice, a
    // file saved again in between would have its lines put under the names
    // of the first reading.
    if (!SharedIniFile) {
      TStreamPtr stream(OpenForRead(AFileName));
      own.reset(ParseStream(stream.get()));
    }
    TShareScope share(own.get());
    if (ANames) ReadNames(SharedIniFile, ANames);
    LoadFromFile(PropType, AFileName, true);
  });
}

namespace {

// Every kind merged by Merge, without applying the language; false at the
// first kind that fails.
template <class TMerge>
Boolean MergeAllKinds(TqlCustomLang* Lang, Boolean& DontChange, TMerge Merge) {
  DontChange = true;
  for (Integer k = 0; k < StringsTypeCount; ++k) {
    const TStringsType kind = TStringsType(k);
    if (!Merge(kind)) {
      DontChange = false;
      return false;
    }
    if (TStrings* list = Lang->GetPropListByType(kind)) DropVanishedLines(Lang, list, kind);
  }
  Lang->UpdateStrCollections();
  DontChange = false;
  return true;
}

}  // namespace

Boolean TqlCustomLang::MergeAllFromStreamDNC(TStream* AStream) {
  // The stream is parsed once for all kinds; a stream refused changes nothing.
  const Boolean own = !SharedIniFile;
  if (own) {
    try {
      SharedIniFile = ParseStream(AStream);
    } catch (const Exception&) {
      return false;
    }
  }
  Finally freeShared([own] {
    if (own) FreeAndNil(SharedIniFile);
  });
  TFileFactsScope facts(SharedIniFile);
  TMergeOnceScope once(this, SharedIniFile);
  return MergeAllKinds(this, FDontChange, [&](TStringsType Kind) { return MergeFromStream(Kind, AStream); });
}

Boolean TqlCustomLang::MergeAllFromFileDNC(const String& AFileName) {
  // A text file is read once for every list; a file refused changes nothing.
  TIniPtr own;
  if (!SharedIniFile && !IsBinaryTranslationFileName(AFileName) && FileExists(AFileName)) {
    try {
      TStreamPtr stream(OpenForRead(AFileName));
      own.reset(ParseStream(stream.get()));
    } catch (const Exception&) {
      return false;
    }
  }
  TShareScope share(own.get());
  TFileFactsScope facts(IsBinaryTranslationFileName(AFileName) ? nullptr : SharedIniFile);
  TMergeOnceScope once(this, IsBinaryTranslationFileName(AFileName) ? nullptr : SharedIniFile);
  return MergeAllKinds(this, FDontChange, [&](TStringsType Kind) { return MergeFromFile(Kind, AFileName); });
}

Boolean TqlCustomLang::MergeAllFromStream(TStream* AStream) {
  MergeAllFromStreamDNC(AStream);
  ChangeLanguage();
  return true;
}

Boolean TqlCustomLang::MergeAllFromFile(const String& AFileName) {
  const Boolean result = MergeAllFromFileDNC(AFileName);
  ChangeLanguage();
  return result;
}

// --- Language names -----------------------------------------------------------------------

Boolean TqlCustomLang::IsBinaryTranslationFileName(const String& FileName) {
  return UpperCase(ExtractFileExt(FileName)) == u".QLB";
}

void TqlCustomLang::GetLanguageNamesFromFile(const String& FileName, TStrings* LanguageList) {
  if (IsBinaryTranslationFileName(FileName)) {
    std::unique_ptr<TqlCustomLang, TObjectFree> temp(
        static_cast<TqlCustomLang*>(CreateFrom(ClassType(), &TComponent::Create, static_cast<TComponent*>(nullptr))));
    temp->SetQLBLoading(true);
    if (Owner()) Owner()->InsertComponent(temp.get());
    std::unique_ptr<TQLBFileManager, TObjectFree> manager(New<TQLBFileManager>());
    manager->LoadFromFile(temp.get(), OwnerClassName(this), FileName);
    LanguageList->Assign(temp->LangNames());
    return;
  }
  // A text file: the names of its names section (none when it has none).
  LanguageList->Clear();
  if (!FileExists(FileName)) return;
  TStreamPtr stream(OpenForRead(FileName));
  TIniPtr ini(ParseStream(stream.get()));
  ReadNames(ini.get(), LanguageList);
}

// --- One language by name -----------------------------------------------------------------

namespace {

// What loading one language needs of the file: nothing when the file or
// the name is missing or the file does not name the language.
struct TLanguageSource {
  TIniPtr Ini;
  String Delim;
  Integer FileColumn{};
  Integer Target{};
  Boolean NotFound{};
};

Boolean OpenLanguage(TqlCustomLang* Lang, const String& AFileName, const String& LangName, TLanguageSource& Source) {
  if (LangName.empty() || !FileExists(AFileName)) return false;
  TStreamPtr stream(OpenForRead(AFileName));
  Source.Ini.reset(ParseStream(stream.get()));
  Source.Delim = FileDelimiter(Source.Ini.get());
  for (Integer k = 1;; ++k) {
    const String name = Source.Ini->ReadString(kNamesSection, u"Language_" + IntToStr(k), String());
    if (name == LangName) {
      Source.FileColumn = k;
      break;
    }
    if (name.empty()) {
      Source.NotFound = true;
      return false;
    }
  }
  Integer target = -1;
  for (Integer i = 0; i < Lang->LangNames()->Count() && target < 0; ++i)
    if (AnsiSameText(Lang->LangNames()->Strings(i), LangName)) target = i + 1;
  if (target < 0) {
    Lang->LangNames()->Add(LangName);
    Lang->SetFileLanguages(Lang->NumOfLanguages() + 1, Lang->ActiveLanguage());
    target = Lang->NumOfLanguages();
  }
  Source.Target = target;
  return true;
}

// OpenLanguage with its failures handled: a file that cannot be read is
// passed over silently; a language the file does not name raises only with
// DoRaiseExceptions.
Boolean OpenLanguageChecked(TqlCustomLang* Lang, const String& AFileName, const String& LangName,
                            TLanguageSource& Source) {
  try {
    if (OpenLanguage(Lang, AFileName, LangName, Source)) return true;
  } catch (const Exception&) {
    return false;
  }
  if (Source.NotFound && Lang->DoRaiseExceptions()) throw Exception(LangName + u" not found in " + AFileName);
  return false;
}

}  // namespace

void TqlCustomLang::SetFileLanguages(Integer Count, Integer Active) {
  FNumOfLanguages = Count;
  FActiveLanguage = Active;
  if (Active >= 1 && Active <= FLangNames->Count()) FLanguage = FLangNames->Strings(Active - 1);
}

String TqlCustomLang::BuildLanguageFields(const String& Value, Integer ALang) {
  String result;
  for (Integer n = 1; n <= FNumOfLanguages; ++n) result += (n == ALang ? Value : String()) + D();
  return result;
}

void TqlCustomLang::LoadLanguageByProp(TStringsType PropType, const String& AFileName, const String& LangName) {
  TStrings* list = GetPropListByType(PropType);
  if (!list) return;
  TLanguageSource source;
  if (!OpenLanguageChecked(this, AFileName, LangName, source)) return;
  try {
    const String section = StringsTypeDisplayName(PropType);
    const String prefix = OwnerClassName(this) + u".";
    TListPtr keys(New<TStringList>());
    source.Ini->ReadSection(section, keys.get());
    for (Integer k = 0; k < keys->Count(); ++k) {
      const String key = keys->Strings(k);
      if (!StartsStr(prefix, key)) continue;
      String path = key.substr(prefix.size());
      if (BracketKind(PropType)) path = ReplaceChars(ReplaceChars(path, u'-', u'['), u'+', u']');
      const String value =
          FromFileBreaks(LanguageValue(source.Ini->ReadString(section, key, String()), source.Delim, source.FileColumn));
      Integer found = -1;
      for (Integer i = 0; i < list->Count() && found < 0; ++i)
        if (StartsStr(path + D(), list->Strings(i))) found = i;
      if (found >= 0) {
        list->SetStrings(found, SetLineField(list->Strings(found), source.Target, value, D()));
      } else {
        // The owner's own line goes first, where the loaders put it and
        // where applying a language looks for it (a later one is dropped).
        const String line = path + D() + BuildLanguageFields(value, source.Target);
        if (SameText(path, OwnerClassName(this)) && OwnerFirstKind(PropType))
          list->Insert(0, line);
        else
          list->Add(line);
      }
    }
  } catch (const Exception&) {
    return;
  }
  if (!FDontChange) FinishList(this, list, PropType);
}

void TqlCustomLang::LoadLanguageByExt(const String& AFileName, const String& LangName) {
  TLanguageSource source;
  if (!OpenLanguageChecked(this, AFileName, LangName, source)) return;
  try {
    const String prefix = OwnerClassName(this) + u".";
    TListPtr keys(New<TStringList>());
    source.Ini->ReadSection(kExtended, keys.get());
    for (Integer k = 0; k < keys->Count(); ++k) {
      const String key = keys->Strings(k);
      if (!StartsStr(prefix, key) || EndsStr(kTypeKindSuffix, key)) continue;
      const String id = key.substr(prefix.size());
      const String value = LanguageValue(source.Ini->ReadString(kExtended, key, String()), source.Delim,
                                         source.FileColumn);
      if (TqlExtendedItem* item = FExtendedTranslations->Find(id)) {
        const String old = String(1, D()) + item->Values();
        String values;
        for (Integer n = 1; n <= FNumOfLanguages; ++n)
          values += (n == source.Target ? value : ExtractField(old, D(), n)) + D();
        item->SetValues(values);
      } else {
        TqlExtendedItem* added = FExtendedTranslations->Add();
        added->SetIdentifier(id);
        added->SetValues(BuildLanguageFields(value, source.Target));
        added->SetPropertyType(GetPropTypeByPath(id));
      }
    }
  } catch (const Exception&) {
    return;
  }
  if (!FDontChange) ChangeLanguage();
}

void TqlCustomLang::LoadLanguage(const String& AFileName, const String& LangName) {
  FDontChange = true;
  TWeakReference self(this);  // OnChangeLanguage may free the owner
  Finally clear([&] {
    if (self) FDontChange = false;
  });
  for (Integer k = 0; k < StringsTypeCount; ++k) {
    const TStringsType kind = TStringsType(k);
    LoadLanguageByProp(kind, AFileName, LangName);
    if (TStrings* list = GetPropListByType(kind)) DropVanishedLines(this, list, kind);
  }
  LoadLanguageByExt(AFileName, LangName);
  UpdateStrCollections();
  ChangeLanguage();
}
