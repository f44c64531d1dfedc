/*
 * Emulates the Windows registry calls on POSIX. Each root is an in-memory key tree loaded from its
 * own text file in a per-user folder, or from a file store the process installs. Every call takes
 * one process-wide mutex and first refreshes the root's tree, rereading the file only when its
 * stamp changed or, for a recently changed file, when its bytes did. Writers also take an flock on
 * the folder, edit the tree and rewrite the whole file through a temporary file and a rename.
 * Handles are heap nodes tracked in a set, and registered providers add read-only keys whose
 * values are captured when a handle to them opens.
 */
#include "platform/classes/WinRegistry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/rtl/CodePages.h"

namespace win {

namespace {

// SplitPath and ParseKeyPath refuse a name longer than 255 units and a path deeper than 512 keys.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxKeyDepth = 512;
// Parse and RegSetValueExW refuse value names longer than this.
constexpr size_t kMaxValueNameLength = 16383;
// 64 << 20 is 67,108,864 bytes; a larger file is refused with ERROR_BADDB.
constexpr size_t kMaxFileSize = 64u << 20;
constexpr int kRootCount = 7;
// The index into this table is the root's number: RootIndex maps a root handle to it, and the null
// slot makes index 4 match no handle.
const char* const kRootNames[kRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                            "HKEY_USERS",        nullptr,             "HKEY_CURRENT_CONFIG",
                                            "HKEY_DYN_DATA"};

// --- Names ---------------------------------------------------------------------

String Fold(const String& S) { return FoldName(S); }

using TPath = std::vector<String>;

// Splits a subkey path at "\"; empty parts are skipped.
bool SplitPath(LPCWSTR Sub, TPath& Out) {
  // A null subkey adds nothing, so the base key itself is meant.
  if (!Sub) return true;
  String part;
  // The loop also handles the terminating null, so the last part is flushed the same way as one
  // ended by a backslash.
  for (const Char* p = Sub;; ++p) {
    if (*p == u'\\' || *p == 0) {
      if (!part.empty()) {
        // Out arrives holding the base key's path, so the depth limit counts the whole path and
        // not just the subkey; callers answer false with ERROR_INVALID_PARAMETER.
        if (part.size() > kMaxKeyNameLength || Out.size() >= kMaxKeyDepth) return false;
        Out.push_back(part);
        part.clear();
      }
      if (*p == 0) break;
    } else {
      part += *p;
    }
  }
  return true;
}

// --- The tree --------------------------------------------------------------------

struct TValue {
  // Keeps the spelling the value was first set with; every lookup compares folded names.
  String Name;
  DWORD Type = REG_NONE;
  // Raw bytes as given to RegSetValueExW or read from the file; the type does not constrain them.
  std::vector<BYTE> Data;
};

// One key: its values in creation order and its subkeys keyed by folded name, so lookups ignore
// case while each child keeps its own spelling.
struct TNode {
  String Name;
  std::vector<TValue> Values;
  std::map<String, std::unique_ptr<TNode>> Keys;  // by folded name, so in name order

  TNode* Child(const String& AName) const {
    auto it = Keys.find(Fold(AName));
    return it == Keys.end() ? nullptr : it->second.get();
  }
  // Finds a child that matches case-insensitively before creating one; the first spelling given
  // wins and later ones do not rename it.
  TNode* AddChild(const String& AName) {
    auto& slot = Keys[Fold(AName)];
    if (!slot) {
      slot = std::make_unique<TNode>();
      slot->Name = AName;
    }
    return slot.get();
  }
  // Scans the values one by one, folding each stored name on every call.
  TValue* FindValue(const String& AName) {
    String f = Fold(AName);
    for (TValue& v : Values)
      if (Fold(v.Name) == f) return &v;
    return nullptr;
  }
};

// --- The text form ------------------------------------------------------------------

const char kHex[] = "0123456789abcdef";

// Writes Digits hex digits of C from the most significant nibble: e.g. C = 0x1F with Digits 2 and
// Prefix "%" gives "%1f".
void AppendUnitEscape(std::string& Out, const char* Prefix, Char C, int Digits) {
  Out += Prefix;
  for (int shift = (Digits - 1) * 4; shift >= 0; shift -= 4) Out += kHex[(C >> shift) & 15];
}

// Appends S as UTF-8, escaping the characters that Special picks with Escape.
template <class TSpecial, class TEscape>
void AppendEscaped(std::string& Out, const String& S, TSpecial Special, TEscape Escape) {
  // Plain characters collect in run and are turned into UTF-8 together, so a surrogate pair is
  // converted as one character.
  String run;
  for (size_t i = 0; i < S.size(); ++i) {
    Char c = S[i];
    bool lone = false;
    // A high surrogate followed by a low one is kept as a pair; any other surrogate is lone, has
    // no UTF-8 form, and is escaped like a special character.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
        run += c;
        run += S[++i];
        continue;
      }
      lone = true;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      lone = true;
    }
    if (lone || Special(c)) {
      Out += UTF16ToUTF8(run);
      run.clear();
      Escape(Out, c);
    } else {
      run += c;
    }
  }
  Out += UTF16ToUTF8(run);
}

// A value name or string: quoted, with \\ \" \n \r \t and \uXXXX.
void AppendQuoted(std::string& Out, const String& S) {
  Out += '"';
  // Specials are the controls below 0x20, DEL, the quote and the backslash.
  AppendEscaped(
      Out, S, [](Char c) { return c < 0x20 || c == 0x7F || c == u'"' || c == u'\\'; },
      [](std::string& O, Char c) {
        switch (c) {
          case u'"': O += "\\\""; break;
          case u'\\': O += "\\\\"; break;
          case u'\n': O += "\\n"; break;
          case u'\r': O += "\\r"; break;
          case u'\t': O += "\\t"; break;
          default: AppendUnitEscape(O, "\\u", c, 4);
        }
      });
  Out += '"';
}

// A key name in a [path] line: %XX and %uXXXX for controls, "%" and lone surrogates.
void AppendKeyName(std::string& Out, const String& S) {
  // Only controls, DEL and "%" are special here, so printable non-ASCII text goes out as UTF-8.
  AppendEscaped(
      Out, S, [](Char c) { return c < 0x20 || c == 0x7F || c == u'%'; },
      [](std::string& O, Char c) {
        // Units below 0x100 take two digits, e.g. "%" becomes %25; lone surrogates take %u and
        // four, e.g. %ud800.
        if (c < 0x100)
          AppendUnitEscape(O, "%", c, 2);
        else
          AppendUnitEscape(O, "%u", c, 4);
      });
}

// Lowercase pairs joined by commas, e.g. {0x0A, 0xFF} gives "0a,ff"; empty data gives nothing.
void AppendHexBytes(std::string& Out, const std::vector<BYTE>& D) {
  for (size_t i = 0; i < D.size(); ++i) {
    if (i) Out += ',';
    Out += kHex[D[i] >> 4];
    Out += kHex[D[i] & 15];
  }
}

// The UTF-16 text of string data that ends in one null unit, or false.
bool DataAsText(const std::vector<BYTE>& D, String& Out) {
  if (D.size() < 2 || D.size() % 2 || D[D.size() - 1] || D[D.size() - 2]) return false;
  Out.resize(D.size() / 2 - 1);
  for (size_t i = 0; i < Out.size(); ++i) Out[i] = static_cast<Char>(D[2 * i] | (D[2 * i + 1] << 8));
  return true;
}

std::vector<BYTE> TextAsData(const String& S) {
  // Adds back the one null unit DataAsText strips, so text read back yields the bytes it was
  // written from.
  std::vector<BYTE> d((S.size() + 1) * 2, 0);
  for (size_t i = 0; i < S.size(); ++i) {
    d[2 * i] = static_cast<BYTE>(S[i] & 0xFF);
    d[2 * i + 1] = static_cast<BYTE>(S[i] >> 8);
  }
  return d;
}

// Reads the bytes as little-endian, last byte first: {0x01, 0x00, 0x00, 0x00} gives 1.
uint64_t LittleEndian(const std::vector<BYTE>& D) {
  uint64_t v = 0;
  for (size_t i = D.size(); i-- > 0;) v = (v << 8) | D[i];
  return v;
}

// Fixed width with leading zeros: a dword of 1 gives "00000001", which TLineParser::Hex(8)
// requires on reading.
void AppendNumber(std::string& Out, uint64_t V, int Digits) {
  for (int shift = (Digits - 1) * 4; shift >= 0; shift -= 4) Out += kHex[(V >> shift) & 15];
}

void AppendValue(std::string& Out, const TValue& V) {
  AppendQuoted(Out, V.Name);
  Out += '=';
  String text;
  // Only string types whose data passes DataAsText are written as text; the rest fall through to
  // hex forms, so their bytes are kept exactly.
  const char* textType = V.Type == REG_SZ ? "sz" : V.Type == REG_EXPAND_SZ ? "expand" : V.Type == REG_MULTI_SZ ? "multi" : nullptr;
  if (textType && DataAsText(V.Data, text)) {
    Out += textType;
    Out += ':';
    AppendQuoted(Out, text);
  } else if (V.Type == REG_DWORD && V.Data.size() == 4) {
    Out += "dword:";
    AppendNumber(Out, LittleEndian(V.Data), 8);
  } else if (V.Type == REG_QWORD && V.Data.size() == 8) {
    Out += "qword:";
    AppendNumber(Out, LittleEndian(V.Data), 16);
  } else if (V.Type == REG_BINARY) {
    Out += "binary:";
    AppendHexBytes(Out, V.Data);
  } else {
    // Any other type, or typed data that does not fit its form, e.g. a REG_DWORD of 3 bytes, is
    // written as hex(4):01,02,03 so it round-trips unchanged.
    Out += "hex(";
    Out += std::to_string(V.Type);
    Out += "):";
    AppendHexBytes(Out, V.Data);
  }
  Out += '\n';
}

void AppendNode(std::string& Out, const TNode& N, const std::string& Path, bool IsRoot) {
  // A key is written when it has values or no subkeys; the others follow from their subkeys.
  if (!N.Values.empty() || (!IsRoot && N.Keys.empty())) {
    Out += '[';
    Out += Path;
    Out += "]\n";
    for (const TValue& v : N.Values) AppendValue(Out, v);
  }
  // The map iterates in folded-name order, so the same tree always serializes to the same text.
  for (const auto& [folded, child] : N.Keys) {
    std::string p = Path;
    // A child of the root starts the path without a leading backslash.
    if (!IsRoot) p += '\\';
    AppendKeyName(p, child->Name);
    AppendNode(Out, *child, p, false);
  }
}

std::string Serialize(const TNode& Root, const char* RootName) {
  // The header begins with ";", so Parse skips it as a comment.
  std::string out = "; Registry store, ";
  out += RootName;
  out += ". Format 1: [key path] lines, each followed by its values.\n";
  AppendNode(out, Root, std::string(), true);
  return out;
}

// Reads one text line of the store; errors name what is wrong.
class TLineParser {
 public:
  // Holds a reference to the line, which must outlive the parser.
  explicit TLineParser(const std::string& L) : FLine(L) {}

  bool AtEnd() const { return FPos >= FLine.size(); }
  bool Take(char C) {
    if (FPos < FLine.size() && FLine[FPos] == C) {
      ++FPos;
      return true;
    }
    return false;
  }
  bool TakeWord(const char* W) {
    size_t n = std::strlen(W);
    if (FLine.compare(FPos, n, W) != 0) return false;
    FPos += n;
    return true;
  }

  // Takes exactly Digits digits; on failure FPos does not move, though V may hold part of the
  // number.
  bool Hex(size_t Digits, uint64_t& V) {
    if (FPos + Digits > FLine.size()) return false;
    V = 0;
    for (size_t i = 0; i < Digits; ++i) {
      int d = HexDigit(FLine[FPos + i]);
      if (d < 0) return false;
      V = (V << 4) | static_cast<uint64_t>(d);
    }
    FPos += Digits;
    return true;
  }

  // Bytes between escapes are converted from UTF-8 in runs; an unterminated quote or an unknown
  // escape fails.
  bool Quoted(String& Out) {
    if (!Take('"')) return false;
    std::string run;
    Out.clear();
    for (;;) {
      if (AtEnd()) return false;
      char c = FLine[FPos++];
      if (c == '"') break;
      if (c != '\\') {
        run += c;
        continue;
      }
      Out += UTF8ToUTF16(run);
      run.clear();
      if (AtEnd()) return false;
      char e = FLine[FPos++];
      uint64_t u;
      switch (e) {
        case '"': Out += u'"'; break;
        case '\\': Out += u'\\'; break;
        case 'n': Out += u'\n'; break;
        case 'r': Out += u'\r'; break;
        case 't': Out += u'\t'; break;
        case 'u':
          if (!Hex(4, u)) return false;
          Out += static_cast<Char>(u);
          break;
        default: return false;
      }
    }
    Out += UTF8ToUTF16(run);
    return true;
  }

  // An empty rest of line means no bytes; otherwise pairs with single commas between them and none
  // after, as AppendHexBytes writes.
  bool HexBytes(std::vector<BYTE>& Out) {
    Out.clear();
    if (AtEnd()) return true;
    for (;;) {
      uint64_t b;
      if (!Hex(2, b)) return false;
      Out.push_back(static_cast<BYTE>(b));
      if (AtEnd()) return true;
      if (!Take(',')) return false;
    }
  }

  // Reads at most 10 digits, then checks the range: 4294967295 passes, 4294967296 fails, and an
  // 11th digit stays unread and fails the following "):".
  bool Decimal(DWORD& V) {
    size_t start = FPos;
    uint64_t v = 0;
    while (FPos < FLine.size() && FLine[FPos] >= '0' && FLine[FPos] <= '9' && FPos - start < 10)
      v = v * 10 + static_cast<uint64_t>(FLine[FPos++] - '0');
    if (FPos == start || v > 0xFFFFFFFFu) return false;
    V = static_cast<DWORD>(v);
    return true;
  }

 private:
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  const std::string& FLine;
  size_t FPos = 0;
};

// A [path] line's path split into key names; false when an escape is bad.
bool ParseKeyPath(const std::string& Text, TPath& Out) {
  // Bytes are gathered in run and converted from UTF-8 whenever an escape or separator interrupts
  // them.
  String part;
  std::string run;
  auto flushRun = [&] {
    part += UTF8ToUTF16(run);
    run.clear();
  };
  auto hex = [&](size_t at, size_t n, uint64_t& v) {
    if (at + n > Text.size()) return false;
    v = 0;
    for (size_t i = 0; i < n; ++i) {
      char c = Text[at + i];
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = (v << 4) | static_cast<uint64_t>(d);
    }
    return true;
  };
  // Runs to i == size so the last part is flushed like one ended by a backslash.
  for (size_t i = 0; i <= Text.size(); ++i) {
    if (i == Text.size() || Text[i] == '\\') {
      flushRun();
      // An empty part, e.g. from a doubled or trailing backslash, is an error here, whereas
      // SplitPath skips it.
      if (part.empty() || part.size() > kMaxKeyNameLength || Out.size() >= kMaxKeyDepth) return false;
      Out.push_back(part);
      part.clear();
      continue;
    }
    if (Text[i] != '%') {
      run += Text[i];
      continue;
    }
    flushRun();
    uint64_t v;
    // %uXXXX advances i by 5 and %XX by 2; the loop's ++i then steps past the last digit.
    if (i + 1 < Text.size() && Text[i + 1] == 'u') {
      if (!hex(i + 2, 4, v)) return false;
      i += 5;
    } else {
      if (!hex(i + 1, 2, v)) return false;
      i += 2;
    }
    if (v == 0) return false;  // no call could name it: a name ends at its first null
    part += static_cast<Char>(v);
  }
  return true;
}

// Parses a whole file into Root; on failure Error says where and why.
bool Parse(const std::string& Text, TNode& Root, std::string& Error) {
  // current stays null until the first [path] line; each value belongs to the key of the latest
  // such line.
  TNode* current = nullptr;
  size_t lineNo = 0;
  size_t start = 0;
  auto fail = [&](const char* Why) {
    Error = "line " + std::to_string(lineNo) + ": " + Why;
    return false;
  };
  while (start < Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    std::string line = Text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    // Files with CRLF line ends are read by dropping a trailing \r.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line.find('\0') != std::string::npos) return fail("a null byte");
    if (line[0] == '[') {
      if (line.back() != ']') return fail("a key line without its closing \"]\"");
      // "[]" selects the root itself.
      std::string path = line.substr(1, line.size() - 2);
      current = &Root;
      if (!path.empty()) {
        TPath parts;
        if (!ParseKeyPath(path, parts)) return fail("a bad key name");
        // AddChild finds as well as creates, so a key listed twice, or a child listed before its
        // parent, is merged rather than refused.
        for (const String& p : parts) current = current->AddChild(p);
      }
      continue;
    }
    if (line[0] != '"') return fail("neither a key, a value nor a comment");
    if (!current) return fail("a value before the first key");
    TLineParser p(line);
    TValue v;
    if (!p.Quoted(v.Name) || !p.Take('=')) return fail("a bad value name");
    if (v.Name.size() > kMaxValueNameLength) return fail("a value name too long");
    if (v.Name.find(u'\0') != String::npos) return fail("a null character in a value name");
    String text;
    uint64_t number = 0;  // Hex leaves it unset when the digits are missing
    bool ok;
    if (p.TakeWord("sz:")) {
      v.Type = REG_SZ;
      ok = p.Quoted(text);
      v.Data = TextAsData(text);
    } else if (p.TakeWord("expand:")) {
      v.Type = REG_EXPAND_SZ;
      ok = p.Quoted(text);
      v.Data = TextAsData(text);
    } else if (p.TakeWord("multi:")) {
      v.Type = REG_MULTI_SZ;
      ok = p.Quoted(text);
      v.Data = TextAsData(text);
    } else if (p.TakeWord("dword:")) {
      v.Type = REG_DWORD;
      ok = p.Hex(8, number);
      // Stored little-endian, the order LittleEndian reads when writing.
      for (int i = 0; i < 4; ++i) v.Data.push_back(static_cast<BYTE>(number >> (8 * i)));
    } else if (p.TakeWord("qword:")) {
      v.Type = REG_QWORD;
      ok = p.Hex(16, number);
      for (int i = 0; i < 8; ++i) v.Data.push_back(static_cast<BYTE>(number >> (8 * i)));
    } else if (p.TakeWord("binary:")) {
      v.Type = REG_BINARY;
      ok = p.HexBytes(v.Data);
    } else if (p.TakeWord("hex(")) {
      // The type is the decimal number AppendValue writes for a value without a named form.
      ok = p.Decimal(v.Type) && p.TakeWord("):") && p.HexBytes(v.Data);
    } else {
      return fail("an unknown value type");
    }
    // Any text left after the data fails the line.
    if (!ok || !p.AtEnd()) return fail("bad value data");
    // Names are compared folded, so "A" and "a" in one key fail here.
    if (current->FindValue(v.Name)) return fail("a value given twice");
    current->Values.push_back(std::move(v));
  }
  return true;
}

// --- Files -----------------------------------------------------------------------------

std::string DirectoryPath() {
  // CL_REGISTRY_DIR wins outright; XDG_CONFIG_HOME is used only when it is an absolute path.
  const char* env = std::getenv("CL_REGISTRY_DIR");
  if (env && *env) return env;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      struct passwd* pw = getpwuid(getuid());
      // Without HOME, the password entry's home directory is used, then /tmp.
      home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/cardloader/registry";
}

bool MakeDirectories(const std::string& Dir) {
  std::string p;
  for (size_t i = 0; i <= Dir.size(); ++i) {
    // Creates each prefix that ends before a "/", skipping the leading one, then the whole path:
    // e.g. "/a/b" makes "/a" then "/a/b".
    if (i == Dir.size() || (Dir[i] == '/' && i > 0)) {
      p = Dir.substr(0, i);
      if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  // EEXIST is also reported when a file is in the way, so the final stat confirms a directory.
  return ::stat(Dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The store set in place of the folder (nil: the folder).
const TRegistryFileStore* gFileStore = nullptr;

// A file's device, inode, size and modification time in nanoseconds; a rename over the file brings
// a new inode, so a rewrite by another process changes the stamp.
struct TStamp {
  bool Exists = false;
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = 0;
  int64_t MTime = 0;
  bool operator==(const TStamp&) const = default;
};

TStamp StampOf(const std::string& Path) {
  TStamp s;
  struct stat st;
  if (::stat(Path.c_str(), &st) == 0) {
    s.Exists = true;
    s.Dev = st.st_dev;
    s.Ino = st.st_ino;
    s.Size = st.st_size;
    s.MTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return s;
}

// Whether a file was changed so lately that a later change may keep its stamp.
bool Recent(const TStamp& S) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t n = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  // True within 2 seconds of now: e.g. a file changed 1.5 s ago is recent and is compared byte by
  // byte.
  return n - S.MTime < 2000000000;
}

// The store of one root.
struct TRootStore {
  // The root's name from kRootNames, also used as the file name and in the file's header.
  const char* Name = nullptr;
  std::string File;
  // False makes the next Refresh reload whatever the stamp says; Save and SetRegistryFileStore
  // clear it.
  bool Loaded = false;
  TStamp Stamp;
  std::unique_ptr<TNode> Tree;
  // The outcome of the last load; a Refresh that finds nothing changed returns it again, so a
  // damaged file keeps failing until it changes.
  DWORD ErrorCode = ERROR_SUCCESS;
  std::string Error;
  std::string Text;  // what the file held when it was read or written last

  // Reads the file again when it changed; answers ERROR_SUCCESS or why not.
  DWORD Refresh() {
    // Rebuilt on each call so a changed environment moves the store; a different path forces a
    // reload.
    std::string file = DirectoryPath() + "/" + Name + ".txt";
    if (gFileStore) return RefreshFromStore(file);
    TStamp stamp = StampOf(file);
    if (Loaded && file == File && stamp == Stamp) {
      // File times are coarse: a file changed in place within the last moments
      // may keep its stamp, so its bytes decide.
      if (!Recent(stamp)) return ErrorCode;
      // A file past the size limit never equals Text and so always goes through the full reload,
      // which reports it.
      std::string now;
      FILE* f = std::fopen(file.c_str(), "rb");
      if (f) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && now.size() <= kMaxFileSize) now.append(buf, n);
        std::fclose(f);
        if (now == Text) return ErrorCode;
      }
    }
    File = file;
    Stamp = stamp;
    Loaded = true;
    // The old tree is dropped first, so any failure below leaves an empty tree with the error set.
    Tree = std::make_unique<TNode>();
    ErrorCode = ERROR_SUCCESS;
    Error.clear();
    Text.clear();
    // A missing file is an empty store, not an error.
    if (!stamp.Exists) return ErrorCode;
    std::string text;
    if (!ReadFile(text)) return ErrorCode;
    return Take(text);
  }

  // The same from the store set in place of the folder: its bytes decide.
  DWORD RefreshFromStore(const std::string& AFile) {
    std::string text;
    bool missing = false;
    const bool read = gFileStore->Read(AFile, text, missing);
    // Without stamps, every call reads the whole text and compares it with Text.
    if (Loaded && AFile == File && read && text == Text) return ErrorCode;
    File = AFile;
    Stamp = TStamp{};
    Loaded = true;
    Tree = std::make_unique<TNode>();
    ErrorCode = ERROR_SUCCESS;
    Error.clear();
    Text.clear();
    // A file the store reports as missing is an empty store.
    if (!read && missing) return ErrorCode;
    if (!read || text.size() > kMaxFileSize) {
      // Read but too large is a damaged store; not read for another reason is an unreadable one.
      ErrorCode = read ? ERROR_BADDB : ERROR_CANTREAD;
      Error = "The registry file \"" + File + "\" cannot be read";
      return ErrorCode;
    }
    return Take(text);
  }

  // Keeps the file's text and parses it; a damaged text leaves an empty tree.
  DWORD Take(const std::string& AText) {
    // Text is kept even when parsing fails, so an unchanged damaged file is not parsed again.
    Text = AText;
    std::string why;
    if (!Parse(AText, *Tree, why)) {
      Tree = std::make_unique<TNode>();
      ErrorCode = ERROR_BADDB;
      Error = "The registry file \"" + File + "\" is damaged (" + why + ")";
    }
    return ErrorCode;
  }

  bool ReadFile(std::string& Text) {
    FILE* f = std::fopen(File.c_str(), "rb");
    if (!f) {
      ErrorCode = ERROR_CANTREAD;
      Error = "The registry file \"" + File + "\" cannot be read: " + std::strerror(errno);
      return false;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
      Text.append(buf, n);
      // Stops once the text passes the limit instead of reading the whole file.
      if (Text.size() > kMaxFileSize) break;
    }
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad || Text.size() > kMaxFileSize) {
      ErrorCode = bad ? ERROR_CANTREAD : ERROR_BADDB;
      Error = "The registry file \"" + File + "\" cannot be read" + (bad ? "" : ": it is too large");
      return false;
    }
    return true;
  }

  // Writes the tree: a temporary file renamed over the old one.
  DWORD Save() {
    DWORD r = Write();
    if (r != ERROR_SUCCESS) Loaded = false;  // the tree in memory holds a change the file does not: read it again
    return r;
  }

  DWORD Write() {
    // A file store replaces the directory, temporary file and rename below with a single Write
    // call.
    if (gFileStore) {
      std::string text = Serialize(*Tree, Name);
      if (!gFileStore->Write(File, text)) return ERROR_CANTWRITE;
      Text = std::move(text);
      return ERROR_SUCCESS;
    }
    std::string dir = DirectoryPath();
    if (!MakeDirectories(dir)) return ERROR_CANTWRITE;
    std::string text = Serialize(*Tree, Name);
    // The process id in the temporary name keeps two processes writing the same root from sharing
    // one file.
    std::string tmp = File + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return ERROR_CANTWRITE;
    size_t done = 0;
    while (done < text.size()) {
      ssize_t w = ::write(fd, text.data() + done, text.size() - done);
      // A write interrupted by a signal is retried, and a short write continues at done.
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    // fsync runs before the rename so that the renamed file already holds all its bytes.
    bool ok = done == text.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // The rename replaces the old file in one step; on any failure the temporary file is removed
    // and the old file stays.
    if (!ok || ::rename(tmp.c_str(), File.c_str()) != 0) {
      ::unlink(tmp.c_str());
      return ERROR_CANTWRITE;
    }
    // The new stamp and text make the next Refresh treat this process's own write as unchanged.
    Stamp = StampOf(File);
    Text = std::move(text);
    return ERROR_SUCCESS;
  }
};

// Serializes changes between processes that share the folder.
class TFolderLock {
 public:
  // Holds an flock on a ".lock" file in the folder; closing the descriptor in the destructor
  // releases it.
  TFolderLock() {
    if (gFileStore) {  // a store of the process's own: nothing to share
      FHeld = true;
      return;
    }
    std::string dir = DirectoryPath();
    // Without the folder no lock is held: writers then return ERROR_CANTWRITE, while readers go
    // on.
    if (!MakeDirectories(dir)) return;
    FFd = ::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd >= 0) {
      // Waits for the lock, retrying when a signal interrupts the wait.
      while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~TFolderLock() {
    if (FFd >= 0) ::close(FFd);
  }
  bool Held() const { return FFd >= 0 || FHeld; }

 private:
  int FFd = -1;
  bool FHeld = false;
};

// --- Handles ------------------------------------------------------------------------------

struct TKeyHandle {
  // The index into State().Roots.
  int Root = -1;
  // Key names as the caller spelled them; every lookup folds them.
  TPath Path;
  bool Writable = false;
  bool Dynamic = false;  // the key of a provider: Snapshot holds its values
  // The provider's values captured when the handle opened; later changes by the provider do not
  // show through this handle.
  std::vector<TRegistryProviderValue> Snapshot;
};

struct TProvider {
  int Root;
  // The provider's key path, folded once at registration so lookups compare parts directly.
  TPath Folded;
  TRegistryProvider Fn;
};

struct TRegistryState {
  // One mutex guards all the state; each Reg* call takes it, and writers take the folder lock
  // first.
  std::mutex Lock;
  TRootStore Roots[kRootCount];
  // Root handles are fixed entries here, never in Handles, so closing a root frees nothing.
  TKeyHandle RootHandles[kRootCount];
  // Every open key handle; Resolve accepts only pointers found here, so a closed or unknown HKEY
  // gives ERROR_INVALID_HANDLE instead of being followed.
  std::unordered_set<TKeyHandle*> Handles;
  std::vector<TProvider> Providers;

  TRegistryState() {
    for (int i = 0; i < kRootCount; ++i) {
      Roots[i].Name = kRootNames[i];
      RootHandles[i].Root = i;
      RootHandles[i].Writable = true;
    }
  }
};

TRegistryState& State() {
  static auto* s = new TRegistryState;  // never destroyed: handles may be closed during exit
  return *s;
}

int RootIndex(HKEY h) {
  auto v = reinterpret_cast<intptr_t>(h);
  for (int i = 0; i < kRootCount; ++i)
    if (kRootNames[i] && v == static_cast<intptr_t>(LONG(0x80000000u + static_cast<unsigned>(i)))) return i;
  return -1;
}

// Under the lock: the handle of h (a root or an open key), or nil.
TKeyHandle* Resolve(HKEY h) {
  TRegistryState& s = State();
  int root = RootIndex(h);
  if (root >= 0) return &s.RootHandles[root];
  // A pointer is used only after it is found in Handles.
  auto* k = reinterpret_cast<TKeyHandle*>(h);
  return s.Handles.count(k) ? k : nullptr;
}

TPath FoldPath(const TPath& P) {
  TPath r;
  r.reserve(P.size());
  for (const String& s : P) r.push_back(Fold(s));
  return r;
}

// Under the lock: the provider whose key is Path, or nil; Prefix tells whether
// Path lies on the way to some provider's key.
const TProvider* ProviderAt(int Root, const TPath& Path, bool* Prefix = nullptr) {
  TPath f = FoldPath(Path);
  const TProvider* exact = nullptr;
  bool prefix = false;
  for (const TProvider& p : State().Providers) {
    // A provider counts when Path is a folded prefix of its path: with a provider at A\B\C, A and
    // A\B are prefixes and A\B\C is exact.
    if (p.Root != Root || p.Folded.size() < f.size()) continue;
    if (!std::equal(f.begin(), f.end(), p.Folded.begin())) continue;
    prefix = true;
    if (p.Folded.size() == f.size()) exact = &p;
  }
  if (Prefix) *Prefix = prefix;
  return exact;
}

TNode* StoredNode(int Root, const TPath& Path) {
  TNode* n = State().Roots[Root].Tree.get();
  for (const String& part : Path) {
    // Null as soon as one part is missing; an empty path gives the root node.
    if (!n) return nullptr;
    n = n->Child(part);
  }
  return n;
}

bool KeyExists(int Root, const TPath& Path) {
  // A key exists when it is stored, or when it is a provider's key or lies on the way to one, so
  // provider paths need no stored nodes.
  if (StoredNode(Root, Path)) return true;
  bool prefix;
  ProviderAt(Root, Path, &prefix);
  return prefix;
}

// Under the lock: the store of Root read afresh.
DWORD Prepare(int Root) { return State().Roots[Root].Refresh(); }

// Under the lock: checks that the key of K still exists.
DWORD CheckKey(const TKeyHandle& K) {
  // Refreshes the root first, so a key deleted by another process is noticed.
  DWORD r = Prepare(K.Root);
  if (r != ERROR_SUCCESS) return r;
  // Roots and provider keys always pass, since neither depends on a stored node.
  if (K.Path.empty() || K.Dynamic || KeyExists(K.Root, K.Path)) return ERROR_SUCCESS;
  return ERROR_KEY_DELETED;
}

// The subkey names of a key, stored and provided, in name order.
std::vector<String> SubkeyNames(const TKeyHandle& K) {
  // Keyed by folded name so a stored key and a provider part of the same name appear once; the
  // stored spelling wins because it is inserted first.
  std::map<String, String> names;
  if (TNode* n = StoredNode(K.Root, K.Path))
    for (const auto& [f, child] : n->Keys) names.emplace(f, child->Name);
  TPath f = FoldPath(K.Path);
  for (const TProvider& p : State().Providers) {
    if (p.Root != K.Root || p.Folded.size() <= f.size() || !std::equal(f.begin(), f.end(), p.Folded.begin()))
      continue;
    const String& next = p.Folded[f.size()];
    // Provider parts are known only folded, so they are listed in upper case.
    names.emplace(next, next);
  }
  std::vector<String> out;
  for (auto& [f2, name] : names) out.push_back(name);
  return out;
}

// The values of a key, as (name, type, data) views.
struct TValueView {
  // Pointers into the tree or the handle's snapshot, valid only while the lock is held and nothing
  // changes them.
  const String* Name;
  DWORD Type;
  const std::vector<BYTE>* Data;
};

std::vector<TValueView> ValuesOf(const TKeyHandle& K) {
  std::vector<TValueView> out;
  // A provider key shows only its snapshot; no stored values are read for it.
  if (K.Dynamic) {
    for (const TRegistryProviderValue& v : K.Snapshot) out.push_back({&v.Name, v.Type, &v.Data});
  } else if (TNode* n = StoredNode(K.Root, K.Path)) {
    for (const TValue& v : n->Values) out.push_back({&v.Name, v.Type, &v.Data});
  }
  return out;
}

// Copies Data to a caller's buffer with the registry's size rules.
LSTATUS CopyData(const std::vector<BYTE>& Data, LPBYTE lpData, LPDWORD lpcbData) {
  // Without a size pointer a call is valid only without a buffer too, when the caller wants just
  // the type.
  if (!lpcbData) return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(Data.size());
  // A null buffer asks for the size alone.
  if (!lpData) {
    *lpcbData = size;
    return ERROR_SUCCESS;
  }
  // A buffer too small gets nothing and learns the size: e.g. 4 bytes for 10 of data gives
  // ERROR_MORE_DATA with *lpcbData set to 10.
  if (*lpcbData < size) {
    *lpcbData = size;
    return ERROR_MORE_DATA;
  }
  if (size) std::memcpy(lpData, Data.data(), size);
  *lpcbData = size;
  return ERROR_SUCCESS;
}

// Copies a name with its null into a buffer of *Count characters.
LSTATUS CopyName(const String& Name, LPWSTR Buffer, LPDWORD Count) {
  if (!Buffer || !Count) return ERROR_INVALID_PARAMETER;
  // The buffer must hold the null as well: e.g. "Width" fits a Count of 6 but not 5; either way
  // *Count ends as 5, the length without the null.
  if (*Count < Name.size() + 1) {
    *Count = static_cast<DWORD>(Name.size());
    return ERROR_MORE_DATA;
  }
  std::copy(Name.begin(), Name.end(), Buffer);
  Buffer[Name.size()] = 0;
  *Count = static_cast<DWORD>(Name.size());
  return ERROR_SUCCESS;
}

HKEY NewHandle(int Root, TPath Path, bool Writable) {
  auto* k = new TKeyHandle;
  k->Root = Root;
  k->Path = std::move(Path);
  if (const TProvider* p = ProviderAt(k->Root, k->Path)) {
    k->Dynamic = true;
    // The provider is called under the registry lock, once per opened handle.
    k->Snapshot = p->Fn();
  }
  // A provider key is read-only whatever access was asked for.
  k->Writable = Writable && !k->Dynamic;
  State().Handles.insert(k);
  return reinterpret_cast<HKEY>(k);
}

// Only set-value or create-subkey rights make a handle writable.
bool WantsWrite(REGSAM Sam) { return (Sam & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0; }

}  // namespace

// --- The functions ----------------------------------------------------------------------------

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  // The result is cleared right after this check, so every later failure leaves a null handle.
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::lock_guard<std::mutex> g(State().Lock);
  TKeyHandle* base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  // The new path extends the base key's own path.
  TPath path = base->Path;
  if (!SplitPath(lpSubKey, path)) return ERROR_INVALID_PARAMETER;
  // The base must still exist; a key deleted elsewhere gives ERROR_KEY_DELETED.
  if (DWORD r = CheckKey(*base)) return r;
  if (!KeyExists(base->Root, path)) return ERROR_FILE_NOT_FOUND;
  *phkResult = NewHandle(base->Root, std::move(path), WantsWrite(samDesired));
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                        const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  // Taken before State().Lock, the same order as in every writer, so no thread holds the mutex
  // while waiting for the folder lock another thread holds.
  TFolderLock folder;
  std::lock_guard<std::mutex> g(State().Lock);
  TKeyHandle* base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  TPath path = base->Path;
  if (!SplitPath(lpSubKey, path)) return ERROR_INVALID_PARAMETER;
  if (DWORD r = CheckKey(*base)) return r;
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  if (!KeyExists(base->Root, path)) {
    // Creating needs a writable base; opening a key that exists does not.
    if (!base->Writable) return ERROR_ACCESS_DENIED;
    bool prefix;
    // With a provider at A\B, creating A\B\C fails at i = 2; creating A\X passes, since A is only
    // a prefix.
    for (size_t i = 1; i <= path.size(); ++i) {
      // No stored key may be made inside a provider's key.
      if (ProviderAt(base->Root, TPath(path.begin(), path.begin() + static_cast<long>(i)), &prefix) &&
          i < path.size())
        return ERROR_ACCESS_DENIED;
    }
    if (!folder.Held()) return ERROR_CANTWRITE;
    TRootStore& store = State().Roots[base->Root];
    TNode* n = store.Tree.get();
    // Every missing parent is made as well.
    for (const String& part : path) n = n->AddChild(part);
    // A failed save leaves the new nodes in memory but clears Loaded, so the next call reloads the
    // file and they are gone.
    if (DWORD r = store.Save()) return r;
    disposition = REG_CREATED_NEW_KEY;
  }
  if (lpdwDisposition) *lpdwDisposition = disposition;
  *phkResult = NewHandle(base->Root, std::move(path), WantsWrite(samDesired));
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  TKeyHandle* k;
  {
    std::lock_guard<std::mutex> g(State().Lock);
    // Closing a root succeeds and frees nothing.
    if (RootIndex(hKey) >= 0) return ERROR_SUCCESS;
    k = reinterpret_cast<TKeyHandle*>(hKey);
    if (!State().Handles.erase(k)) return ERROR_INVALID_HANDLE;
  }
  // Deleted outside the lock; it left Handles first, so no other call can resolve it meanwhile.
  delete k;
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  std::lock_guard<std::mutex> g(State().Lock);
  TKeyHandle* k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  if (DWORD r = CheckKey(*k)) return r;
  // A null name means the empty name, the key's default value.
  String name = Fold(lpValueName ? String(lpValueName) : String());
  for (const TValueView& v : ValuesOf(*k)) {
    if (Fold(*v.Name) != name) continue;
    if (lpType) *lpType = v.Type;
    // The type is set even when the buffer turns out to be too small.
    return CopyData(*v.Data, lpData, lpcbData);
  }
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  String name = lpValueName ? String(lpValueName) : String();
  // These checks need no lock.
  if (name.size() > kMaxValueNameLength || (cbData && !lpData)) return ERROR_INVALID_PARAMETER;
  TFolderLock folder;
  std::lock_guard<std::mutex> g(State().Lock);
  TKeyHandle* k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (DWORD r = CheckKey(*k)) return r;
  // NewHandle made provider keys read-only, so writes to them stop here.
  if (!k->Writable) return ERROR_ACCESS_DENIED;
  if (!folder.Held()) return ERROR_CANTWRITE;
  TRootStore& store = State().Roots[k->Root];
  TNode* n = store.Tree.get();
  for (const String& part : k->Path) n = n->AddChild(part);  // a key on the way to a provider's becomes stored
  TValue* v = n->FindValue(name);
  // New values go at the end, so enumeration follows creation order.
  if (!v) {
    n->Values.emplace_back();
    v = &n->Values.back();
    // The name keeps its first spelling; a later write in another case updates this value in
    // place.
    v->Name = name;
  }
  v->Type = dwType;
  // With cbData 0 the data becomes empty whatever lpData is.
  v->Data.assign(lpData, lpData + cbData);
  return store.Save();
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  std::lock_guard<std::mutex> g(State().Lock);
  TKeyHandle* k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  if (DWORD r = CheckKey(*k)) return r;
  // Rebuilt on each call, so values added between calls can shift the later indexes.
  std::vector<TValueView> values = ValuesOf(*k);
  if (dwIndex >= values.size()) return ERROR_NO_MORE_ITEMS;
  const TValueView& v = values[dwIndex];
  // The name goes first; when it does not fit, nothing else is filled in.
  LSTATUS r = CopyName(*v.Name, lpValueName, lpcchValueName);
  if (r != ERROR_SUCCESS) return r;
  if (lpType) *lpType = v.Type;
  return CopyData(*v.Data, lpData, lpcbData);
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                      LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  std::lock_guard<std::mutex> g(State().Lock);
  TKeyHandle* k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (DWORD r = CheckKey(*k)) return r;
  // Stored keys and provider parts together, in folded-name order.
  std::vector<String> names = SubkeyNames(*k);
  if (dwIndex >= names.size()) return ERROR_NO_MORE_ITEMS;
  LSTATUS r = CopyName(names[dwIndex], lpName, lpcchName);
  if (r != ERROR_SUCCESS) return r;
  // Keys keep no class or write time: the class comes back empty and the time zero.
  if (lpClass && lpcchClass && *lpcchClass) *lpClass = 0;
  if (lpcchClass) *lpcchClass = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{};
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  // Here, unlike the other calls, a null subkey is refused.
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  TFolderLock folder;
  std::lock_guard<std::mutex> g(State().Lock);
  TKeyHandle* k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  TPath path = k->Path;
  if (!SplitPath(lpSubKey, path)) return ERROR_INVALID_PARAMETER;
  if (DWORD r = CheckKey(*k)) return r;
  if (path.empty()) return ERROR_ACCESS_DENIED;  // a root
  bool prefix;
  ProviderAt(k->Root, path, &prefix);
  if (prefix) return ERROR_ACCESS_DENIED;  // a provider's key or a key on its way
  TNode* n = StoredNode(k->Root, path);
  if (!n) return ERROR_FILE_NOT_FOUND;
  // Only a key without subkeys can be deleted.
  if (!n->Keys.empty()) return ERROR_ACCESS_DENIED;
  if (!folder.Held()) return ERROR_CANTWRITE;
  TPath parentPath(path.begin(), path.end() - 1);
  // The parent exists, since the child was just found beneath it.
  TNode* parent = StoredNode(k->Root, parentPath);
  // Erasing the map entry frees the node with its values.
  parent->Keys.erase(Fold(path.back()));
  return State().Roots[k->Root].Save();
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  String name = Fold(lpValueName ? String(lpValueName) : String());
  TFolderLock folder;
  std::lock_guard<std::mutex> g(State().Lock);
  TKeyHandle* k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (DWORD r = CheckKey(*k)) return r;
  if (!k->Writable) return ERROR_ACCESS_DENIED;
  // A key known only through a provider's path has no node, so its values are not found.
  TNode* n = StoredNode(k->Root, k->Path);
  if (!n) return ERROR_FILE_NOT_FOUND;
  auto it = std::find_if(n->Values.begin(), n->Values.end(), [&](const TValue& v) { return Fold(v.Name) == name; });
  if (it == n->Values.end()) return ERROR_FILE_NOT_FOUND;
  // The folder lock matters only once there is something to remove.
  if (!folder.Held()) return ERROR_CANTWRITE;
  n->Values.erase(it);
  return State().Roots[k->Root].Save();
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         PFILETIME lpftLastWriteTime) {
  std::lock_guard<std::mutex> g(State().Lock);
  TKeyHandle* k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (DWORD r = CheckKey(*k)) return r;
  std::vector<String> keys = SubkeyNames(*k);
  std::vector<TValueView> values = ValuesOf(*k);
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  // Name lengths are in characters without the null; data lengths are in bytes.
  for (const String& s : keys) maxKey = std::max(maxKey, static_cast<DWORD>(s.size()));
  for (const TValueView& v : values) {
    maxName = std::max(maxName, static_cast<DWORD>(v.Name->size()));
    maxData = std::max(maxData, static_cast<DWORD>(v.Data->size()));
  }
  if (lpClass && lpcchClass && *lpcchClass) *lpClass = 0;
  if (lpcchClass) *lpcchClass = 0;
  if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(keys.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxKey;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = static_cast<DWORD>(values.size());
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{};
  return ERROR_SUCCESS;
}

void SetRegistryProvider(HKEY Root, const String& Path, TRegistryProvider Provider) {
  // Only root handles are accepted; an open key handle is ignored.
  int root = RootIndex(Root);
  if (root < 0) return;
  TPath parts;
  SplitPath(Path.c_str(), parts);
  TPath folded = FoldPath(parts);
  std::lock_guard<std::mutex> g(State().Lock);
  auto& list = State().Providers;
  // Any provider at the same path is replaced; an empty Provider only removes it.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const TProvider& p) { return p.Root == root && p.Folded == folded; }),
             list.end());
  if (Provider) list.push_back({root, folded, Provider});
}

String FoldName(const String& S) {
  String r(S);
  // Surrogate units are left alone, so folding works per UTF-16 unit and characters outside the
  // Basic Multilingual Plane keep their case; "a" and "ä" become "A" and "Ä".
  for (Char& c : r)
    if (c < 0xD800 || c > 0xDFFF) c = static_cast<Char>(u_toupper(c));
  return r;
}

String RegistryDirectory() { return UTF8ToUTF16(DirectoryPath()); }

void SetRegistryFileStore(const TRegistryFileStore* Store) {
  std::lock_guard<std::mutex> g(State().Lock);
  // Swapped under the lock, so no call reads or writes halfway through the change.
  gFileStore = Store;
  for (TRootStore& root : State().Roots) root.Loaded = false;  // read again from where the files now are
}

String RegistryStoreError(HKEY hKey) {
  std::lock_guard<std::mutex> g(State().Lock);
  TKeyHandle* k = Resolve(hKey);
  if (!k) return String();
  // The message from the root's last load, empty after a good one; every key of a root gives the
  // same text.
  return UTF8ToUTF16(State().Roots[k->Root].Error);
}

String RegistryErrorText(LSTATUS Code) {
  // Names the codes this file returns; any other code is shown by its number.
  switch (static_cast<DWORD>(Code)) {
    case ERROR_SUCCESS: return u"The operation completed successfully";
    case ERROR_FILE_NOT_FOUND: return u"The system cannot find the file specified";
    case ERROR_ACCESS_DENIED: return u"Access is denied";
    case ERROR_INVALID_HANDLE: return u"The handle is invalid";
    case ERROR_INVALID_PARAMETER: return u"The parameter is incorrect";
    case ERROR_MORE_DATA: return u"More data is available";
    case ERROR_NO_MORE_ITEMS: return u"No more data is available";
    case ERROR_BADDB: return u"The configuration registry database is corrupt";
    case ERROR_CANTREAD: return u"The configuration registry key could not be read";
    case ERROR_CANTWRITE: return u"The configuration registry key could not be written";
    case ERROR_KEY_DELETED: return u"Illegal operation attempted on a registry key that has been marked for deletion";
    default: return u"Registry error " + UTF8ToUTF16(std::to_string(Code));
  }
}

}  // namespace win
