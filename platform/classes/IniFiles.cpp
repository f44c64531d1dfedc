/*
 * Implements reading and writing of profile (INI) settings over three backends behind one
 * interface. TCustomIniFile turns typed values (integers, booleans, dates, floats, hex-encoded
 * binary streams) into string reads and writes that each subclass supplies. TIniFile edits the
 * file directly: each call reads the whole file, reuses a parsed TProfile kept in FCache while the
 * bytes are unchanged, and each change edits the profile's lines and saves at once, so unchanged
 * lines keep their exact bytes. TMemIniFile parses the file once into FSections, works in memory
 * and writes only in UpdateFile. TRegistryIniFile maps sections to subkeys of a base key and goes
 * back to that key after each call; file access uses the store given to SetIniFileStore, or the
 * disk when none is set.
 */
#include "platform/classes/IniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/classes/Registry.h"
#include "platform/classes/Streams.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/WinRegistry.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"

CL_IMPLEMENT_CLASS(TCustomIniFile)
CL_IMPLEMENT_CLASS(TIniFile)
CL_IMPLEMENT_CLASS(TMemIniFile)
CL_IMPLEMENT_CLASS(TRegistryIniFile)

namespace {

using win::FoldName;

// Thrown when a TIniFile or TMemIniFile save fails, including when SaveProfile refuses a profile
// whose file could not be read.
[[noreturn]] void RaiseWriteError(const String& FileName) {
  throw EIniFileException(u"Unable to write to " + FileName);
}

// Both kinds of break count, because TProfile::Split and LoadValues each end a line at a lone CR
// or a lone LF.
bool HasLineBreak(const String& S) { return S.find_first_of(u"\r\n") != String::npos; }

// Refuses names and values that would change the structure of the text.
void CheckEntry(const String& Section, const String& Ident, const String& Value) {
  // A ']' would end the header early when read back by Classify, which stops at the first ']':
  // section "a]b" would come back as section "a".
  if (HasLineBreak(Section) || Section.find(u']') != String::npos)
    throw EIniFileException(u"Invalid section name \"" + Section + u"\"");
  // The key is trimmed only for the first-character test, because Classify trims before it looks
  // for '[' or ';': Ident "  ;x" would be read back as a comment line.
  String key = Trim(Ident);
  if (HasLineBreak(Ident) || Ident.find(u'=') != String::npos || (!key.empty() && (key[0] == u'[' || key[0] == u';')))
    throw EIniFileException(u"Invalid key name \"" + Ident + u"\"");
  // Values may hold '=' and ']', since Classify splits a key line at its first '=' only.
  if (HasLineBreak(Value)) throw EIniFileException(u"Invalid value for \"" + Ident + u"\": it holds a line break");
}

// --- Files ---------------------------------------------------------------------

const TIniFileStore* gStore = nullptr;

// Reads a whole file; false when it is missing or cannot be read (Missing
// tells which).
bool ReadDiskBytes(const String& FileName, RawByteString& Bytes, bool* Missing) {
  // Only ENOENT counts as missing; any other failure, such as a permission error, reports the file
  // as present but unreadable so callers will not write over it.
  int fd = ::open(UTF16ToUTF8(FileName).c_str(), O_RDONLY | O_CLOEXEC);
  // Taken right after open so errno is the one open set.
  if (Missing) *Missing = fd < 0 && errno == ENOENT;
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // An interrupted read is retried; a read error or end of file ends the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      // True only at end of file; after a read error Bytes may hold part of the file, which
      // callers clear.
      return n == 0;
    }
    Bytes.append(buf, static_cast<size_t>(n));
  }
}

// Writes a whole file through a temporary one renamed over it, keeping the
// old file's permissions; false when it cannot.
bool WriteDiskBytes(const String& FileName, const RawByteString& Bytes) {
  // The temporary file sits beside the target so rename can replace it in one step, and the
  // process id keeps two processes from sharing one temporary name.
  std::string path = UTF16ToUTF8(FileName);
  std::string tmp = path + ".tmp." + std::to_string(::getpid());
  struct stat st;
  // Looked up before the temporary file is created: a new file gets mode 0666 less the umask, an
  // existing file's permission bits are copied onto the temporary one.
  bool existed = ::stat(path.c_str(), &st) == 0;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The result of fchmod is not checked; the write goes on either way.
  if (existed) (void)::fchmod(fd, st.st_mode & 07777);
  size_t done = 0;
  while (done < Bytes.size()) {
    ssize_t w = ::write(fd, Bytes.data() + done, Bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    // A zero-byte or failed write stops the loop, leaving done short so ok becomes false.
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  bool ok = done == Bytes.size();
  // Close runs even after a failed write, and a failed close also counts as failure.
  ok = ::close(fd) == 0 && ok;
  // On any failure the temporary file is removed and the old file is left as it was.
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

// When a store is set the disk is never touched; the store reports a missing file through its
// reference argument.
bool ReadFileBytes(const String& FileName, RawByteString& Bytes, bool* Missing = nullptr) {
  bool missing = false;
  bool ok = gStore ? gStore->Read(FileName, Bytes, missing) : ReadDiskBytes(FileName, Bytes, &missing);
  if (Missing) *Missing = missing;
  return ok;
}

bool WriteFileBytes(const String& FileName, const RawByteString& Bytes) {
  return gStore ? gStore->Write(FileName, Bytes) : WriteDiskBytes(FileName, Bytes);
}

// --- Text of one encoding ---------------------------------------------------------

size_t UnitSize(TTextEncoding E) {
  // Bytes per code unit: Split steps by it and Insert uses it to find a UTF-16 line cut in half.
  return E == TTextEncoding::UTF16LE || E == TTextEncoding::UTF16BE ? 2 : 1;
}

// UTF-16 is assembled pair by pair, so a last odd byte is dropped: LE bytes 41 00 42 give just
// "A". Encodings other than UTF-8 and the two UTF-16 forms go through AnsiToString.
String DecodeBytes(const RawByteString& B, TTextEncoding E) {
  switch (E) {
    case TTextEncoding::UTF8: return UTF8ToUTF16(B);
    case TTextEncoding::UTF16LE:
    case TTextEncoding::UTF16BE: {
      String s;
      bool le = E == TTextEncoding::UTF16LE;
      for (size_t i = 0; i + 1 < B.size(); i += 2) {
        auto lo = static_cast<uint8_t>(B[le ? i : i + 1]), hi = static_cast<uint8_t>(B[le ? i + 1 : i]);
        s += static_cast<Char>(lo | (hi << 8));
      }
      return s;
    }
    default: return AnsiToString(B);
  }
}

// Encodes one line's text, or a line ending, in a profile's own encoding for insertion into
// TProfile.
RawByteString EncodeString(const String& S, TTextEncoding E) { return EncodeText(S, E, false); }

// Empty input counts as valid; input too long to pass as an Integer is treated as not UTF-8, so it
// is read as Ansi.
bool IsValidUTF8(const RawByteString& B) {
  if (B.empty()) return true;
  if (B.size() > static_cast<size_t>(MaxInt)) return false;
  // With MB_ERR_INVALID_CHARS the conversion fails and returns 0 on any invalid sequence, so a
  // positive count means the whole buffer decodes.
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, B.data(), static_cast<Integer>(B.size()), nullptr, 0) > 0;
}

// --- The profile file ------------------------------------------------------------------

String TrimBlanks(const String& S) {
  // Only spaces and tabs are removed, so other whitespace stays part of a name or value.
  size_t b = 0, e = S.size();
  while (b < e && (S[b] == u' ' || S[b] == u'\t')) ++b;
  while (e > b && (S[e - 1] == u' ' || S[e - 1] == u'\t')) --e;
  return S.substr(b, e - b);
}

// One line as the profile functions see it.
struct TLineKind {
  // Other covers blank, comment and malformed lines: they are kept and written back but never
  // matched.
  enum { Other, Section, Key } Kind = Other;
  String Name;
  String Value;
};

// Examples: "  [Main] ; x" is Section "Main", the text after ']' ignored; "a = b" is Key "a" with
// Value "b"; "[open" with no ']' is Other; "=x" is a Key with an empty name.
TLineKind Classify(const String& Line) {
  TLineKind k;
  String t = TrimBlanks(Line);
  if (t.empty() || t[0] == u';') return k;
  if (t[0] == u'[') {
    size_t close = t.find(u']');
    if (close == String::npos) return k;
    k.Kind = TLineKind::Section;
    k.Name = TrimBlanks(t.substr(1, close - 1));
    return k;
  }
  size_t eq = t.find(u'=');
  if (eq == String::npos) return k;
  k.Kind = TLineKind::Key;
  k.Name = TrimBlanks(t.substr(0, eq));
  k.Value = TrimBlanks(t.substr(eq + 1));
  return k;
}

// A profile file as lines of bytes in its own encoding, so that every line
// that is not changed is written back exactly as it was.
struct TProfile {
  // Eol keeps the exact terminator read (CR, LF or CRLF), and is empty only for a last line that
  // had none.
  struct TLine {
    RawByteString Bytes;
    RawByteString Eol;
  };
  RawByteString Mark;  // the byte-order mark, if any
  TTextEncoding Encoding = TTextEncoding::Ansi;
  // Lines and Kinds are parallel: the same length and the same index for a line; Add, Insert and
  // Erase change both together.
  std::vector<TLine> Lines;
  std::vector<TLineKind> Kinds;
  bool Unreadable = false;  // the file exists but cannot be read: it must not be written over

  void Load(const String& FileName) {
    RawByteString bytes;
    bool missing;
    if (!ReadFileBytes(FileName, bytes, &missing)) {
      bytes.clear();
      Unreadable = !missing;
    }
    Parse(bytes);
  }

  void Parse(const RawByteString& bytes) {
    TDecodedText mark = DetectBOM(bytes);
    // With no byte-order mark the file is split and decoded as Ansi, one byte per unit.
    Encoding = mark.BOMLength ? mark.Encoding : TTextEncoding::Ansi;
    Mark = bytes.substr(0, static_cast<size_t>(mark.BOMLength));
    Split(bytes.substr(Mark.size()));
  }

  void Split(const RawByteString& B) {
    const size_t u = UnitSize(Encoding);
    const bool be = Encoding == TTextEncoding::UTF16BE;
    auto unitAt = [&](size_t i) -> unsigned {
      if (u == 1) return static_cast<uint8_t>(B[i]);
      auto a = static_cast<uint8_t>(B[i]), b = static_cast<uint8_t>(B[i + 1]);
      return be ? (a << 8 | b) : (b << 8 | a);
    };
    size_t start = 0, i = 0;
    // The loop stops when fewer than one unit's bytes are left, so an odd last byte of a UTF-16
    // file stays in the last line for Insert to complete.
    while (i + u <= B.size()) {
      unsigned c = unitAt(i);
      if (c == '\r' || c == '\n') {
        size_t eolEnd = i + u;
        // CR then LF is one terminator; LF then CR ends two lines.
        if (c == '\r' && eolEnd + u <= B.size() && unitAt(eolEnd) == '\n') eolEnd += u;
        Add(B.substr(start, i - start), B.substr(i, eolEnd - i));
        start = i = eolEnd;
      } else {
        i += u;
      }
    }
    // Text after the last terminator becomes a line with no Eol; a file ending in a terminator
    // gets no extra empty line.
    if (start < B.size()) Add(B.substr(start), RawByteString());
  }

  void Add(const RawByteString& Bytes, const RawByteString& Eol) {
    Lines.push_back({Bytes, Eol});
    Kinds.push_back(Classify(DecodeBytes(Bytes, Encoding)));
  }

  // Every inserted line gets CRLF in the file's encoding; the line before it gets one too if it
  // had none, or the new text would join it.
  void Insert(size_t At, const String& Text) {
    if (At > 0) {
      TLine& prev = Lines[At - 1];
      // A damaged UTF-16 file can end in half a code unit: complete it, so
      // that the lines added after it stay aligned and readable.
      if (prev.Bytes.size() % UnitSize(Encoding) != 0) {
        prev.Bytes.push_back('\0');
        // Classified again because the added byte changes the decoded text of that line.
        Kinds[At - 1] = Classify(DecodeBytes(prev.Bytes, Encoding));
      }
      if (prev.Eol.empty()) prev.Eol = EncodeString(u"\r\n", Encoding);
    }
    Lines.insert(Lines.begin() + static_cast<long>(At), {EncodeString(Text, Encoding), EncodeString(u"\r\n", Encoding)});
    Kinds.insert(Kinds.begin() + static_cast<long>(At), Classify(Text));
  }

  // Removes the half-open range [From, To) from both parallel vectors.
  void Erase(size_t From, size_t To) {
    Lines.erase(Lines.begin() + static_cast<long>(From), Lines.begin() + static_cast<long>(To));
    Kinds.erase(Kinds.begin() + static_cast<long>(From), Kinds.begin() + static_cast<long>(To));
  }

  // Plain concatenation, so a profile parsed and not changed gives back exactly the bytes it came
  // from.
  RawByteString Bytes() const {
    RawByteString out = Mark;
    for (const TLine& l : Lines) {
      out += l.Bytes;
      out += l.Eol;
    }
    return out;
  }

  // The line range of the first section named Name: [header, end); false when absent.
  bool FindSection(const String& Name, size_t& Header, size_t& End) const {
    // Both names are trimmed of blanks and compared after FoldName. The range runs to the next
    // header of any name, so a later header with the same name starts a range no lookup reaches,
    // and lines before the first header belong to no section.
    String folded = FoldName(TrimBlanks(Name));
    for (size_t i = 0; i < Kinds.size(); ++i) {
      if (Kinds[i].Kind != TLineKind::Section || FoldName(Kinds[i].Name) != folded) continue;
      Header = i;
      End = i + 1;
      while (End < Kinds.size() && Kinds[End].Kind != TLineKind::Section) ++End;
      return true;
    }
    return false;
  }

  // The first line of key Ident in [From, To), or To.
  size_t FindKey(size_t From, size_t To, const String& Ident) const {
    // The first matching key wins, so later repeats of a key in the same section are never read or
    // changed.
    String folded = FoldName(TrimBlanks(Ident));
    for (size_t i = From; i < To; ++i)
      if (Kinds[i].Kind == TLineKind::Key && FoldName(Kinds[i].Name) == folded) return i;
    return To;
  }
};

}  // namespace

// A TIniFile's file as last parsed. Every call still reads the file (another
// program may have changed it since), but parses it again only when its
// bytes differ from those parsed: a settings file read key by key is parsed
// once.
struct TIniFileCache {
  // Valid false means Profile may differ from Bytes, either because it was never loaded or because
  // ChangeProfile is editing it.
  bool Valid = false;
  // Part of the comparison in LoadProfile, so a file that becomes unreadable, or readable again,
  // is parsed afresh even when both reads gave no bytes.
  bool Unreadable = false;
  RawByteString Bytes;
  TProfile Profile;
};

namespace {

// The file's current contents, parsed; Cache keeps them for the next call.
const TProfile& LoadProfile(TIniFileCache*& Cache, const String& FileName) {
  // The cache is created on first use and deleted in TIniFile::Destroy.
  if (!Cache) Cache = new TIniFileCache();
  RawByteString bytes;
  bool missing;
  bool unreadable = false;
  // A missing file and an unreadable one both parse as empty text; only the unreadable case is
  // marked, so that SaveProfile refuses to write over it.
  if (!ReadFileBytes(FileName, bytes, &missing)) {
    bytes.clear();
    unreadable = !missing;
  }
  // The file is read on every call but parsed only when its bytes or its readability differ from
  // the cached ones.
  if (!Cache->Valid || Cache->Unreadable != unreadable || Cache->Bytes != bytes) {
    // Cleared before parsing, so that if Parse throws the next call parses again instead of
    // trusting a half-built profile.
    Cache->Valid = false;
    Cache->Profile = TProfile();
    Cache->Profile.Unreadable = unreadable;
    Cache->Profile.Parse(bytes);
    Cache->Bytes = std::move(bytes);
    Cache->Unreadable = unreadable;
    Cache->Valid = true;
  }
  return Cache->Profile;
}

// The cache's profile, to be changed in place and then saved: until it is
// saved it no longer matches the file.
TProfile& ChangeProfile(TIniFileCache*& Cache, const String& FileName) {
  // Valid is cleared so that if the edit is never saved, as when EraseSection finds no section or
  // the write fails, the next call parses the file again instead of using the edited profile.
  LoadProfile(Cache, FileName);
  Cache->Valid = false;
  return Cache->Profile;
}

// Writes the changed profile; what was written is the cache's next contents.
bool SaveProfile(TIniFileCache* Cache, const String& FileName) {
  // A profile whose file exists but could not be read is never written, which keeps the unread
  // contents from being replaced.
  if (Cache->Profile.Unreadable) return false;
  RawByteString bytes = Cache->Profile.Bytes();
  if (!WriteFileBytes(FileName, bytes)) return false;
  // The written bytes become the cache's contents, so the next LoadProfile finds them equal to the
  // file and keeps the edited profile without parsing it.
  Cache->Bytes = std::move(bytes);
  Cache->Valid = true;
  return true;
}

String Unquote(const String& V) {
  // Only a matching pair is removed: 'a' and "a" give a, "a' is unchanged, and a lone quote, being
  // one character long, is kept.
  if (V.size() >= 2 && V.front() == V.back() && (V.front() == u'"' || V.front() == u'\'')) return V.substr(1, V.size() - 2);
  return V;
}

// Hexadecimal text of bytes, and back (up to the first pair that is not hexadecimal).
String BytesToHex(const std::vector<Byte>& B) {
  // Upper-case digits, two per byte: bytes 0x0F 0xA0 give "0FA0".
  static const char16_t digits[] = u"0123456789ABCDEF";
  String s;
  s.reserve(B.size() * 2);
  for (Byte b : B) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

int HexValue(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A trailing odd character is ignored and reading stops at the first bad pair: "0FZZ10" gives just
// 0x0F, and empty text gives no bytes.
std::vector<Byte> HexToBytes(const String& S) {
  std::vector<Byte> out;
  for (size_t i = 0; i + 1 < S.size(); i += 2) {
    int hi = HexValue(S[i]), lo = HexValue(S[i + 1]);
    if (hi < 0 || lo < 0) break;
    out.push_back(static_cast<Byte>(hi << 4 | lo));
  }
  return out;
}

// The bytes of Stream from its position to its end; a memory stream keeps its position.
std::vector<Byte> TakeStreamBytes(TStream* Stream) {
  // A position past the end gives a negative count and so no bytes; a stream other than a memory
  // stream is left at its end.
  Int64 pos = Stream->Position();
  Int64 count = Stream->Size() - pos;
  std::vector<Byte> bytes(count > 0 ? static_cast<size_t>(count) : 0);
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  if (Is<TMemoryStream>(Stream)) Stream->SetPosition(pos);
  return bytes;
}

// Writes Bytes into Stream at its position; a memory stream is put back to
// where they start.
void PutStreamBytes(TStream* Stream, const std::vector<Byte>& Bytes) {
  // A memory stream is moved back so the caller can read at once what was written; other streams
  // stay after the written bytes.
  Int64 pos = Stream->Position();
  if (!Bytes.empty()) Stream->WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
  if (Is<TMemoryStream>(Stream)) Stream->SetPosition(pos);
}

}  // namespace

// Global to every ini object; passing nullptr returns all of them to the disk functions.
void SetIniFileStore(const TIniFileStore* Store) { gStore = Store; }

// --- TCustomIniFile ----------------------------------------------------------------------

void TCustomIniFile::Create(const String& FileName) { FFileName = FileName; }

// The base routines below are built only on these, so a subclass must supply them.
String TCustomIniFile::ReadString(const String&, const String&, const String&) {
  AbstractError();
}
void TCustomIniFile::WriteString(const String&, const String&, const String&) { AbstractError(); }
void TCustomIniFile::ReadSection(const String&, TStrings*) { AbstractError(); }
void TCustomIniFile::ReadSections(TStrings*) { AbstractError(); }
void TCustomIniFile::EraseSection(const String&) { AbstractError(); }
void TCustomIniFile::DeleteKey(const String&, const String&) { AbstractError(); }
void TCustomIniFile::UpdateFile() { AbstractError(); }

// One ReadString per key name; for TIniFile each such call reads the file again. Strings is
// cleared even when the section is missing.
void TCustomIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  TStringList* keys = New<TStringList>();
  Finally release([&] { Free(keys); });
  ReadSection(Section, keys);
  Strings->BeginUpdate();
  Finally endUpdate([&] { Strings->EndUpdate(); });
  Strings->Clear();
  for (Integer i = 0; i < keys->Count(); ++i) {
    String key = keys->Strings(i);
    Strings->Add(key + u"=" + ReadString(Section, key, String()));
  }
}

// A section whose header is present but holds no keys counts as absent, since only key names are
// counted.
Boolean TCustomIniFile::SectionExists(const String& Section) {
  TStringList* keys = New<TStringList>();
  Finally release([&] { Free(keys); });
  ReadSection(Section, keys);
  return keys->Count() > 0;
}

// Names are compared after FoldName whatever the subclass's own rules; TMemIniFile overrides this.
Boolean TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
  TStringList* keys = New<TStringList>();
  Finally release([&] { Free(keys); });
  ReadSection(Section, keys);
  String folded = FoldName(Ident);
  for (Integer i = 0; i < keys->Count(); ++i)
    if (FoldName(keys->Strings(i)) == folded) return true;
  return false;
}

// A C-style hex prefix is rewritten: "0x1F" becomes "$1F" before StrToIntDef. The size check
// leaves a bare "0x" as it is.
Integer TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) {
  String s = ReadString(Section, Ident, String());
  if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) s = u"$" + s.substr(2);
  return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

// Any nonzero integer reads as true; text that is not an integer gives Default through
// ReadInteger's own default of 1 or 0.
Boolean TCustomIniFile::ReadBool(const String& Section, const String& Ident, Boolean Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, Boolean Value) {
  WriteString(Section, Ident, Value ? u"1" : u"0");
}

// Returns how many bytes were decoded and written; hex text that goes bad part way gives only the
// bytes before that point.
Integer TCustomIniFile::ReadBinaryStream(const String& Section, const String& Name, TStream* Value) {
  std::vector<Byte> bytes = HexToBytes(ReadString(Section, Name, String()));
  PutStreamBytes(Value, bytes);
  return static_cast<Integer>(bytes.size());
}

// Takes the stream's bytes from its current position to its end.
void TCustomIniFile::WriteBinaryStream(const String& Section, const String& Name, TStream* Value) {
  WriteString(Section, Name, BytesToHex(TakeStreamBytes(Value)));
}

// Empty text, as for a missing key, returns Default without trying to parse; the other readers
// below work the same way.
TDateTime TCustomIniFile::ReadDate(const String& Section, const String& Name, TDateTime Default) {
  String s = ReadString(Section, Name, String());
  TDateTime v;
  return !s.empty() && TryStrToDate(s, v) ? v : Default;
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Name, TDateTime Default) {
  String s = ReadString(Section, Name, String());
  TDateTime v;
  return !s.empty() && TryStrToDateTime(s, v) ? v : Default;
}

Double TCustomIniFile::ReadFloat(const String& Section, const String& Name, Double Default) {
  String s = ReadString(Section, Name, String());
  double v;
  return !s.empty() && TryStrToFloat(s, v) ? v : Default;
}

TDateTime TCustomIniFile::ReadTime(const String& Section, const String& Name, TDateTime Default) {
  String s = ReadString(Section, Name, String());
  TDateTime v;
  return !s.empty() && TryStrToTime(s, v) ? v : Default;
}

// Written as text by DateToStr and read back by TryStrToDate in ReadDate; the other writers below
// pair with their readers the same way.
void TCustomIniFile::WriteDate(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, DateToStr(Value));
}
void TCustomIniFile::WriteDateTime(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, DateTimeToStr(Value));
}
void TCustomIniFile::WriteFloat(const String& Section, const String& Name, Double Value) {
  WriteString(Section, Name, FloatToStr(Value));
}
void TCustomIniFile::WriteTime(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, TimeToStr(Value));
}

// --- TIniFile -----------------------------------------------------------------------------

void TIniFile::Destroy() {
  // UpdateFile has nothing to do here since every change was saved when made; the cache is owned
  // here and freed.
  UpdateFile();
  delete FCache;
  FCache = nullptr;
  inherited::Destroy();
}

// A missing section or key gives Default; a key present with an empty value gives empty text, not
// Default.
String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  const TProfile& p = LoadProfile(FCache, FFileName);
  size_t header, end;
  if (!p.FindSection(Section, header, end)) return Default;
  size_t at = p.FindKey(header + 1, end, Ident);
  return at == end ? Default : Unquote(p.Kinds[at].Value);
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  // Checked before ChangeProfile, so a rejected entry leaves the cache valid and the file
  // untouched.
  CheckEntry(Section, Ident, Value);
  TProfile& p = ChangeProfile(FCache, FFileName);
  size_t header, end;
  if (!p.FindSection(Section, header, end)) {
    // A new section goes at the end of the file, header then key; a last line without a terminator
    // gets CRLF from Insert first.
    p.Insert(p.Lines.size(), u"[" + Section + u"]");
    p.Insert(p.Lines.size(), Ident + u"=" + Value);
  } else {
    size_t at = p.FindKey(header + 1, end, Ident);
    if (at < end) {
      // The key keeps the spelling it has in the file.
      String line = p.Kinds[at].Name + u"=" + Value;
      p.Erase(at, at + 1);
      p.Insert(at, line);
    } else {
      size_t last = end;  // after the section's last line that is not blank
      while (last > header + 1 && TrimBlanks(DecodeBytes(p.Lines[last - 1].Bytes, p.Encoding)).empty()) --last;
      // Example: lines [S], a=1, a blank line, [T]: end is 3, last backs up to 2, and the key goes
      // in at 2, keeping the blank line before [T]. Only blank lines are skipped, not comments.
      p.Insert(last, Ident + u"=" + Value);
    }
  }
  // Each write is saved at once; a failed save raises.
  if (!SaveProfile(FCache, FFileName)) RaiseWriteError(FFileName);
}

// Keys are listed in file order, each folded name once, with the spelling of its first line.
void TIniFile::ReadSection(const String& Section, TStrings* Strings) {
  const TProfile& p = LoadProfile(FCache, FFileName);
  Strings->BeginUpdate();
  Finally endUpdate([&] { Strings->EndUpdate(); });
  Strings->Clear();
  size_t header, end;
  if (p.FindSection(Section, header, end)) {
    std::set<String> seen;
    for (size_t i = header + 1; i < end; ++i)
      if (p.Kinds[i].Kind == TLineKind::Key && seen.insert(FoldName(p.Kinds[i].Name)).second)
        Strings->Add(p.Kinds[i].Name);
  }
}

// A section whose header appears more than once is listed once, spelled as in its first header.
void TIniFile::ReadSections(TStrings* Strings) {
  const TProfile& p = LoadProfile(FCache, FFileName);
  Strings->BeginUpdate();
  Finally endUpdate([&] { Strings->EndUpdate(); });
  Strings->Clear();
  std::set<String> seen;
  for (const TLineKind& k : p.Kinds)
    if (k.Kind == TLineKind::Section && seen.insert(FoldName(k.Name)).second) Strings->Add(k.Name);
}

// Removes the header and every line up to the next header, comments and blank lines included; only
// the first section of that name.
void TIniFile::EraseSection(const String& Section) {
  TProfile& p = ChangeProfile(FCache, FFileName);
  size_t header, end;
  if (!p.FindSection(Section, header, end)) return;
  p.Erase(header, end);
  if (!SaveProfile(FCache, FFileName)) RaiseWriteError(FFileName);
}

// Only the first line of the key is removed; a repeat further down then becomes the one read.
void TIniFile::DeleteKey(const String& Section, const String& Ident) {
  TProfile& p = ChangeProfile(FCache, FFileName);
  size_t header, end;
  if (!p.FindSection(Section, header, end)) return;
  size_t at = p.FindKey(header + 1, end, Ident);
  if (at == end) return;
  p.Erase(at, at + 1);
  if (!SaveProfile(FCache, FFileName)) RaiseWriteError(FFileName);
}

// Nothing to flush, since every change is written when made.
void TIniFile::UpdateFile() {}

// --- TMemIniFile ------------------------------------------------------------------------------

void TMemIniFile::Create(const String& FileName) {
  // UTF-8 is used for writing; FEncodingGiven stays false, so LoadValues guesses the encoding of a
  // file without a byte-order mark.
  inherited::Create(FileName);
  FEncoding = TTextEncoding::UTF8;
  LoadValues();
}

// The given encoding is used both for reading a file without a byte-order mark and for writing.
void TMemIniFile::Create(const String& FileName, TTextEncoding AEncoding) {
  inherited::Create(FileName);
  FEncoding = AEncoding;
  FEncodingGiven = true;
  LoadValues();
}

void TMemIniFile::Destroy() {
  // UpdateFile is not called here: changes not written earlier are lost.
  FSections.clear();
  inherited::Destroy();
}

// FCaseSensitive decides between exact comparison and comparison after FoldName.
bool TMemIniFile::SameName(const String& A, const String& B) const {
  return FCaseSensitive ? A == B : FoldName(A) == FoldName(B);
}

// The first match wins; WriteString and ParseLines each look a name up before adding it, so each
// name normally has one section.
TMemIniFile::TSection* TMemIniFile::FindSection(const String& Name) {
  for (TSection& s : FSections)
    if (SameName(s.Name, Name)) return &s;
  return nullptr;
}

// Entries from lines without '=' have HasValue false and never match a key name.
TMemIniFile::TEntry* TMemIniFile::FindEntry(TSection* Section, const String& Name) {
  if (!Section) return nullptr;
  for (TEntry& e : Section->Entries)
    if (e.HasValue && SameName(e.Name, Name)) return &e;
  return nullptr;
}

// Clears first; no file name or a missing file leaves no sections, while any other read failure
// throws.
void TMemIniFile::LoadValues() {
  FSections.clear();
  RawByteString bytes;
  bool missing = true;
  if (FFileName.empty()) return;
  if (!ReadFileBytes(FFileName, bytes, &missing)) {
    if (missing) return;
    throw EIniFileException(u"Unable to read " + FFileName);
  }
  // The byte-order mark decides first, then an encoding given to Create, then a guess between
  // UTF-8 and Ansi.
  TDecodedText mark = DetectBOM(bytes);
  String text;
  if (mark.BOMLength)
    text = DecodeBytes(bytes.substr(static_cast<size_t>(mark.BOMLength)), mark.Encoding);
  else if (FEncodingGiven)
    text = DecodeBytes(bytes, FEncoding);
  else
    text = DecodeBytes(bytes, IsValidUTF8(bytes) ? TTextEncoding::UTF8 : TTextEncoding::Ansi);
  std::vector<String> lines;
  size_t start = 0;
  // The index runs to text.size() to flush the last line: "a\r\nb\n" gives "a", "b" and a last
  // empty line, which ParseLines skips.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  ParseLines(lines);
}

void TMemIniFile::ParseLines(const std::vector<String>& Lines) {
  FSections.clear();
  std::unordered_map<String, size_t> index;  // a repeated section goes on in the first
  size_t current = SIZE_MAX;
  for (const String& line : Lines) {
    String s = Trim(line);
    if (s.empty() || s[0] == u';') continue;
    // A header must end in ']' after trimming, unlike Classify, which accepts text after the ']'.
    if (s.size() >= 2 && s[0] == u'[' && s.back() == u']') {
      String name = s.substr(1, s.size() - 2);
      // The index key is the exact name or the folded one, following FCaseSensitive as it is when
      // parsing.
      auto [it, added] = index.emplace(FCaseSensitive ? name : FoldName(name), FSections.size());
      if (added) FSections.push_back({name, {}});
      current = it->second;
      continue;
    }
    if (current == SIZE_MAX) continue;  // lines before the first section are dropped
    size_t eq = s.find(u'=');
    // A line without '=' is kept as an entry with HasValue false so it is written back; a line
    // with '=' has both sides trimmed.
    if (eq == String::npos)
      FSections[current].Entries.push_back({s, String(), false});
    else
      FSections[current].Entries.push_back({Trim(s.substr(0, eq)), Trim(s.substr(eq + 1)), true});
  }
}

// Each section is followed by an empty line; comments were dropped by ParseLines and so are not
// part of the output.
std::vector<String> TMemIniFile::Lines() {
  std::vector<String> out;
  for (const TSection& s : FSections) {
    out.push_back(u"[" + s.Name + u"]");
    for (const TEntry& e : s.Entries) out.push_back(e.HasValue ? e.Name + u"=" + e.Value : e.Name);
    out.push_back(String());
  }
  return out;
}

void TMemIniFile::Clear() { FSections.clear(); }

// Appends to List without clearing it.
void TMemIniFile::GetStrings(TStrings* List) {
  List->BeginUpdate();
  Finally endUpdate([&] { List->EndUpdate(); });
  for (const String& l : Lines()) List->Add(l);
}

// Replaces every section with those parsed from List.
void TMemIniFile::SetStrings(TStrings* List) {
  std::vector<String> lines;
  for (Integer i = 0; i < List->Count(); ++i) lines.push_back(List->Strings(i));
  ParseLines(lines);
}

// Without Reload the current contents stay and go to the new name on the next UpdateFile.
void TMemIniFile::Rename(const String& FileName, Boolean Reload) {
  FFileName = FileName;
  if (Reload) LoadValues();
}

// The value is returned as stored, with no removal of quotes as TIniFile does.
String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  TEntry* e = FindEntry(FindSection(Section), Ident);
  return e ? e->Value : Default;
}

// A new section or key is added at the end; the section pointer is taken after push_back, since
// growing the vector may move it.
void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  CheckEntry(Section, Ident, Value);
  TSection* s = FindSection(Section);
  if (!s) {
    FSections.push_back({Section, {}});
    s = &FSections.back();
  }
  if (TEntry* e = FindEntry(s, Ident))
    e->Value = Value;
  else
    s->Entries.push_back({Ident, Value, true});
}

// Lists names of entries with values only; a key repeated within one section is listed each time,
// though ReadString returns the first.
void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  Finally endUpdate([&] { Strings->EndUpdate(); });
  Strings->Clear();
  if (TSection* s = FindSection(Section))
    for (const TEntry& e : s->Entries)
      if (e.HasValue) Strings->Add(e.Name);
}

void TMemIniFile::ReadSections(TStrings* Strings) {
  Strings->BeginUpdate();
  Finally endUpdate([&] { Strings->EndUpdate(); });
  Strings->Clear();
  for (const TSection& s : FSections) Strings->Add(s.Name);
}

// Lines without '=' are listed too, unlike the base version, which lists keys only.
void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  Finally endUpdate([&] { Strings->EndUpdate(); });
  Strings->Clear();
  if (TSection* s = FindSection(Section))
    for (const TEntry& e : s->Entries) Strings->Add(e.HasValue ? e.Name + u"=" + e.Value : e.Name);
}

// Removes only the first section with a matching name.
void TMemIniFile::EraseSection(const String& Section) {
  for (auto it = FSections.begin(); it != FSections.end(); ++it)
    if (SameName(it->Name, Section)) {
      FSections.erase(it);
      return;
    }
}

// Removes only the first entry with a value and a matching name.
void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
  TSection* s = FindSection(Section);
  if (!s) return;
  for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it)
    if (it->HasValue && SameName(it->Name, Ident)) {
      s->Entries.erase(it);
      return;
    }
}

// Follows FCaseSensitive through SameName, unlike the base version, which always folds.
Boolean TMemIniFile::ValueExists(const String& Section, const String& Ident) {
  return FindEntry(FindSection(Section), Ident) != nullptr;
}

// The whole file is rebuilt from FSections with CRLF after each line, so comments and lines before
// the first section are not written back.
void TMemIniFile::UpdateFile() {
  String text;
  for (const String& l : Lines()) {
    text += l;
    text += u"\r\n";
  }
  if (!WriteFileBytes(FFileName, EncodeText(text, FEncoding, true))) RaiseWriteError(FFileName);
}

// --- TRegistryIniFile ------------------------------------------------------------------------

void TRegistryIniFile::Create(const String& FileName) { Create(FileName, win::KEY_ALL_ACCESS); }

// FBase is first the given path without a leading backslash; when the key can be opened or
// created, the registry's own path for it replaces that.
void TRegistryIniFile::Create(const String& FileName, Cardinal AAccess) {
  inherited::Create(FileName);
  FRegistry = New<TRegistry>(AAccess);
  FBase = !FileName.empty() && FileName[0] == u'\\' ? FileName.substr(1) : FileName;
  if (FRegistry->OpenKey(FileName, true)) FBase = FRegistry->CurrentPath();
}

void TRegistryIniFile::Destroy() {
  FreeAndNil(FRegistry);
  inherited::Destroy();
}

// Builds an absolute path from FBase: with FBase "Software\\App", Section "Main" opens
// "\\Software\\App\\Main"; an empty Section opens the base key itself.
bool TRegistryIniFile::OpenSection(const String& Section, bool Create) {
  String path = Section.empty() ? FBase : FBase.empty() ? Section : FBase + u"\\" + Section;
  return FRegistry->OpenKey(u"\\" + path, Create);
}

// Runs in a Finally guard, possibly while an exception is unwinding, so its own failure is caught
// and the key closed instead.
void TRegistryIniFile::ReturnToBase() {
  try {
    FRegistry->OpenKey(u"\\" + FBase, false);
  } catch (...) {
    FRegistry->CloseKey();
  }
}

// A section call goes back to the base key when it ends.
#define REGINI_GUARD Finally returnToBase([this] { ReturnToBase(); })

// The value is read only when it exists, so a missing one gives Default.
String TRegistryIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  REGINI_GUARD;
  if (OpenSection(Section, false) && FRegistry->ValueExists(Ident)) return FRegistry->ReadString(Ident);
  return Default;
}

void TRegistryIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  REGINI_GUARD;
  if (!OpenSection(Section, true)) throw ERegistryException(u"Failed to create key " + Section);
  FRegistry->WriteString(Ident, Value);
}

// A value stored as a string is parsed, so a number written as text by WriteString still reads as
// an integer.
Integer TRegistryIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) {
  REGINI_GUARD;
  if (!OpenSection(Section, false) || !FRegistry->ValueExists(Ident)) return Default;
  if (FRegistry->GetDataType(Ident) == rdString) return StrToIntDef(FRegistry->ReadString(Ident), Default);
  return FRegistry->ReadInteger(Ident);
}

// An existing value of string type is kept as a string; otherwise an integer value is written.
void TRegistryIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  REGINI_GUARD;
  if (!OpenSection(Section, true)) throw ERegistryException(u"Failed to create key " + Section);
  if (FRegistry->GetDataType(Ident) == rdString)
    FRegistry->WriteString(Ident, IntToStr(Value));
  else
    FRegistry->WriteInteger(Ident, Value);
}

// An existing integer value is written as 1 or 0; otherwise the text "1" or "0", matching the base
// class's WriteBool.
void TRegistryIniFile::WriteBool(const String& Section, const String& Ident, Boolean Value) {
  REGINI_GUARD;
  if (!OpenSection(Section, true)) throw ERegistryException(u"Failed to create key " + Section);
  if (FRegistry->GetDataType(Ident) == rdInteger)
    FRegistry->WriteInteger(Ident, Value ? 1 : 0);
  else
    FRegistry->WriteString(Ident, Value ? u"1" : u"0");
}

// Only binary values are read; the buffer is sized by GetDataSize and then cut to the count
// ReadBinaryData returns.
Integer TRegistryIniFile::ReadBinaryStream(const String& Section, const String& Name, TStream* Value) {
  REGINI_GUARD;
  if (!OpenSection(Section, false) || !FRegistry->ValueExists(Name) || FRegistry->GetDataType(Name) != rdBinary)
    return 0;
  Integer size = FRegistry->GetDataSize(Name);
  std::vector<Byte> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (!bytes.empty()) bytes.resize(static_cast<size_t>(FRegistry->ReadBinaryData(Name, bytes.data(), size)));
  PutStreamBytes(Value, bytes);
  return static_cast<Integer>(bytes.size());
}

void TRegistryIniFile::WriteBinaryStream(const String& Section, const String& Name, TStream* Value) {
  // The stream is read before the guard, so no registry key is open while it is read.
  std::vector<Byte> bytes = TakeStreamBytes(Value);
  REGINI_GUARD;
  if (!OpenSection(Section, true)) throw ERegistryException(u"Failed to create key " + Section);
  FRegistry->WriteBinaryData(Name, bytes.data(), static_cast<Integer>(bytes.size()));
}

// Reads the value with ReadFloat; date, time and float readers all go through here.
double TRegistryIniFile::ReadEight(const String& Section, const String& Name, double Default) {
  REGINI_GUARD;
  if (OpenSection(Section, false) && FRegistry->ValueExists(Name)) return FRegistry->ReadFloat(Name);
  return Default;
}

void TRegistryIniFile::WriteEight(const String& Section, const String& Name, double Value) {
  REGINI_GUARD;
  if (!OpenSection(Section, true)) throw ERegistryException(u"Failed to create key " + Section);
  FRegistry->WriteFloat(Name, Value);
}

// Dates and times go through ReadEight as float registry values, not as text as in the base class.
TDateTime TRegistryIniFile::ReadDate(const String& Section, const String& Name, TDateTime Default) {
  return ReadEight(Section, Name, Default);
}
TDateTime TRegistryIniFile::ReadDateTime(const String& Section, const String& Name, TDateTime Default) {
  return ReadEight(Section, Name, Default);
}
Double TRegistryIniFile::ReadFloat(const String& Section, const String& Name, Double Default) {
  return ReadEight(Section, Name, Default);
}
TDateTime TRegistryIniFile::ReadTime(const String& Section, const String& Name, TDateTime Default) {
  return ReadEight(Section, Name, Default);
}
void TRegistryIniFile::WriteDate(const String& Section, const String& Name, TDateTime Value) {
  WriteEight(Section, Name, Value);
}
void TRegistryIniFile::WriteDateTime(const String& Section, const String& Name, TDateTime Value) {
  WriteEight(Section, Name, Value);
}
void TRegistryIniFile::WriteFloat(const String& Section, const String& Name, Double Value) {
  WriteEight(Section, Name, Value);
}
void TRegistryIniFile::WriteTime(const String& Section, const String& Name, TDateTime Value) {
  WriteEight(Section, Name, Value);
}

// Lists the value names of the section's key; a section that cannot be opened clears Strings.
void TRegistryIniFile::ReadSection(const String& Section, TStrings* Strings) {
  REGINI_GUARD;
  if (OpenSection(Section, false))
    FRegistry->GetValueNames(Strings);
  else
    Strings->Clear();
}

// Sections are the subkeys of the base key.
void TRegistryIniFile::ReadSections(TStrings* Strings) {
  REGINI_GUARD;
  if (OpenSection(String(), false))
    FRegistry->GetKeyNames(Strings);
  else
    Strings->Clear();
}

// Each ReadString opens the section again and returns to the base key when it ends.
void TRegistryIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  TStringList* names = New<TStringList>();
  Finally release([&] { Free(names); });
  ReadSection(Section, names);
  Strings->BeginUpdate();
  Finally endUpdate([&] { Strings->EndUpdate(); });
  Strings->Clear();
  for (Integer i = 0; i < names->Count(); ++i) {
    String n = names->Strings(i);
    Strings->Add(n + u"=" + ReadString(Section, n, String()));
  }
}

// Deletes the section's whole subkey by absolute path, values and nested keys alike.
void TRegistryIniFile::EraseSection(const String& Section) {
  REGINI_GUARD;
  FRegistry->DeleteKey(u"\\" + (FBase.empty() ? Section : FBase + u"\\" + Section));
}

void TRegistryIniFile::DeleteKey(const String& Section, const String& Ident) {
  REGINI_GUARD;
  // Deletes the named value only when the section's key can be opened.
  if (OpenSection(Section, false)) FRegistry->DeleteValue(Ident);
}

// Nothing to flush: each registry change is made when called.
void TRegistryIniFile::UpdateFile() {}
