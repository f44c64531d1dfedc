// The ADO-style components on SQLite.
#include "platform/db/ADODB.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/db/DBPublish.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"

using namespace dbconsts;

namespace {

// Converts between the program's UTF-16 strings and the UTF-8 that SQLite takes and gives. U16
// turns a null C string into an empty String, and sqlite3_column_text returns null for a NULL
// value, so callers get "" instead of a crash.
std::string U8(const String& S) { return UTF16ToUTF8(S); }
String U16(const char* S) { return S ? UTF8ToUTF16(S) : String(); }

// Wraps a name in double quotes and doubles each quote inside it, so a table or column name with
// spaces, keywords or quotes stays one identifier: a"b becomes "a""b" and Order Items becomes
// "Order Items".
String QuoteIdent(const String& Name) {
  String out = u"\"";
  for (Char c : Name) {
    if (c == u'"') out.push_back(u'"');
    out.push_back(c);
  }
  out.push_back(u'"');
  return out;
}

// SQLite's message for the last failure on Db; a write that failed for want
// of room (a full disk, a quota, a file-size limit) says so.
String ErrorText(sqlite3* Db) {
  // Masking the extended code with 0xFF gives the primary result code. The operating system's
  // errno is checked as well because a failed write can surface as an I/O error and not as
  // SQLITE_FULL.
  const int code = sqlite3_extended_errcode(Db);
  const int err = sqlite3_system_errno(Db);
  if ((code & 0xFF) == SQLITE_FULL || err == ENOSPC || err == EFBIG || err == EDQUOT)
    return u"the disk is full (" + U16(sqlite3_errmsg(Db)) + u")";
  return U16(sqlite3_errmsg(Db));
}

// Runs one or more statements that return no rows.
void ExecSimple(TADOConnection* C, const char* Sql, const String& Context) {
  // The message shown comes from ErrorText on the connection, not from the buffer sqlite3_exec
  // filled, so a full disk is named as such. That buffer is freed before DatabaseError raises, and
  // an empty Context gives the bare message.
  char* err = nullptr;
  if (sqlite3_exec(C->Handle(), Sql, nullptr, nullptr, &err) != SQLITE_OK) {
    String msg = ErrorText(C->Handle());
    sqlite3_free(err);
    DatabaseError(Context.empty() ? msg : Context + u": " + msg, C);
  }
}

// The field type of a declared column type (SQLite keeps the declaration).
TFieldType FieldTypeOfDecl(const String& Decl, bool AutoInc, Integer& Size) {
  // The declaration is uppercased and trimmed. The base name is the text before any parenthesis,
  // and Size is the first number inside it: "decimal(10, 2)" gives base DECIMAL and Size 10. A
  // size outside 1 to 999999 is dropped to 0.
  String d = UpperCase(Trim(Decl));
  Size = 0;
  size_t paren = d.find(u'(');
  String base = Trim(paren == String::npos ? d : d.substr(0, paren));
  if (paren != String::npos) {
    size_t close = d.find(u')', paren);
    String num = Trim(d.substr(paren + 1, (close == String::npos ? d.size() : close) - paren - 1));
    size_t comma = num.find(u',');
    if (comma != String::npos) num = Trim(num.substr(0, comma));
    Integer n;
    if (TryStrToInt(num, n) && n > 0 && n < 1000000) Size = n;
  }
  auto is = [&](std::initializer_list<const char16_t*> names) {
    for (const char16_t* n : names)
      if (base == n) return true;
    return false;
  };
  // The exact names are tried first and their order decides overlaps. TEXT with a size, as in
  // TEXT(40), is ftString of 40; plain TEXT falls past that test and becomes ftWideMemo. A VARCHAR
  // with no size matches neither list and reaches the CHAR containment test below, where it
  // becomes ftWideString of 255.
  if (is({u"COUNTER", u"AUTOINCREMENT", u"AUTOINC"})) return ftAutoInc;
  // AutoInc comes from the table's column metadata, so an INTEGER column that SQLite reports as
  // autoincrementing is typed ftAutoInc. DefineColumns then makes its field read-only.
  if (is({u"INTEGER", u"INT", u"LONG", u"INT32", u"MEDIUMINT"})) return AutoInc ? ftAutoInc : ftInteger;
  if (is({u"SMALLINT", u"SHORT", u"INT16"})) return ftSmallint;
  if (is({u"WORD", u"UNSIGNED SMALLINT"})) return ftWord;
  if (is({u"TINYINT", u"BYTE"})) return ftByte;
  if (is({u"BIGINT", u"INT64", u"LARGEINT"})) return ftLargeint;
  if (is({u"BOOLEAN", u"BOOL", u"BIT", u"YESNO", u"LOGICAL"})) return ftBoolean;
  if (is({u"FLOAT", u"DOUBLE", u"DOUBLE PRECISION", u"REAL", u"SINGLE", u"NUMBER"})) return ftFloat;
  if (is({u"CURRENCY", u"MONEY"})) return ftCurrency;
  if (is({u"DECIMAL", u"NUMERIC"})) return ftFMTBcd;
  // "DATETIME REAL": a date column of REAL affinity (whole days stay real).
  if (is({u"DATETIME", u"TIMESTAMP", u"DATETIME REAL"})) return ftDateTime;
  if (is({u"DATE"})) return ftDate;
  if (is({u"TIME"})) return ftTime;
  if (is({u"GUID", u"UNIQUEIDENTIFIER"})) return ftGuid;
  // National character types always get a size. NVARCHAR alone becomes 255, and NVARCHAR(30) keeps
  // 30.
  if (is({u"NVARCHAR", u"NCHAR", u"NATIONAL VARCHAR"})) {
    if (Size == 0) Size = 255;
    return ftWideString;
  }
  if (is({u"VARCHAR", u"CHAR", u"CHARACTER", u"TEXT", u"STRING"}) && Size > 0) return ftString;
  if (is({u"TEXT", u"MEMO", u"CLOB", u"LONGTEXT", u"NTEXT"})) return ftWideMemo;
  if (is({u"BLOB", u"LONGBINARY", u"BINARY", u"VARBINARY", u"IMAGE", u"OLEOBJECT"})) return ftBlob;
  // SQLite's affinity rules for anything else.
  if (d.find(u"INT") != String::npos) return ftLargeint;
  if (d.find(u"CHAR") != String::npos || d.find(u"CLOB") != String::npos || d.find(u"TEXT") != String::npos) {
    Size = Size ? Size : 255;
    return ftWideString;
  }
  // With no declaration, or a BLOB-like one, the type stays unknown, and DefineColumns chooses
  // from the first row's storage class. Any other declaration, such as DEC, is read as a float.
  if (d.empty() || d.find(u"BLOB") != String::npos) return ftUnknown;  // decided by the data
  return ftFloat;
}

// Reads "YYYY-MM-DD[ HH:MM[:SS[.fff]]]" (also with "T").
bool ParseIsoDateTime(const String& S, TDateTime& Out) {
  // Each part is optional but must come in order: date, then " " or "T" and hours:minutes, then
  // :seconds, then .fraction. %n records how many characters each sscanf consumed, and p walks
  // past them.
  unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
  std::string a = U8(Trim(S));
  int n = 0;
  if (std::sscanf(a.c_str(), "%4u-%2u-%2u%n", &y, &mo, &d, &n) != 3) return false;
  size_t p = static_cast<size_t>(n);
  if (p < a.size() && (a[p] == ' ' || a[p] == 'T')) {
    int m = 0;
    if (std::sscanf(a.c_str() + p + 1, "%2u:%2u%n", &h, &mi, &m) != 2) return false;
    p += 1 + static_cast<size_t>(m);
    if (p < a.size() && a[p] == ':') {
      int k = 0;
      if (std::sscanf(a.c_str() + p + 1, "%2u%n", &se, &k) != 1) return false;
      p += 1 + static_cast<size_t>(k);
      if (p < a.size() && a[p] == '.') {
        int f = 0;
        unsigned frac = 0;
        if (std::sscanf(a.c_str() + p + 1, "%3u%n", &frac, &f) != 1) return false;
        // The fraction is scaled by how many digits were read: ".5" gives 500 ms, ".05" gives 50
        // ms and ".123" gives 123 ms. Digits past the third are skipped without rounding, so
        // ".1239" gives 123.
        ms = frac * (f == 1 ? 100 : f == 2 ? 10 : 1);
        p += 1 + static_cast<size_t>(f);
        while (p < a.size() && a[p] >= '0' && a[p] <= '9') ++p;
      }
    }
  }
  // Anything left over rejects the text, so "2020-01-01Z" is not a date. TryEncodeDateTime then
  // refuses fields out of range, such as month 13 or hour 25.
  if (p != a.size()) return false;
  return TryEncodeDateTime(static_cast<Word>(y), static_cast<Word>(mo), static_cast<Word>(d),
                           static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(se),
                           static_cast<Word>(ms), Out);
}

// These three groups sort field types for ColumnValue, StoreColumn and BindValue.
bool IsIntegerType(TFieldType T) {
  return T == ftInteger || T == ftSmallint || T == ftWord || T == ftAutoInc || T == ftLargeint ||
         T == ftByte || T == ftShortint || T == ftLongWord;
}
bool IsDateType(TFieldType T) { return T == ftDateTime || T == ftDate || T == ftTime || T == ftTimeStamp; }
bool IsFloatType(TFieldType T) {
  return T == ftFloat || T == ftCurrency || T == Db::ftSingle || T == Db::ftExtended;
}

// The value of column Col of the current row, as the field type keeps it.
Variant ColumnValue(sqlite3_stmt* S, int Col, TFieldType T) {
  // The result depends on both the stored class and the field type. A stored NULL is Null for
  // every type.
  int kind = sqlite3_column_type(S, Col);
  if (kind == SQLITE_NULL) return Null();
  // Binary field types take the raw bytes even when SQLite holds text there. A blob in any column
  // comes back as bytes, not converted.
  if (kind == SQLITE_BLOB || T == ftBlob || T == ftGraphic || T == ftBytes || T == ftVarBytes) {
    const void* p = sqlite3_column_blob(S, Col);
    int n = sqlite3_column_bytes(S, Col);
    return Variant(AnsiString(static_cast<const char*>(p), static_cast<size_t>(n > 0 ? n : 0)));
  }
  if (IsIntegerType(T) && kind == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(S, Col);
    // A value beyond the declared type is kept whole rather than cut.
    if (T == ftSmallint && v >= -32768 && v <= 32767) return Variant(static_cast<SmallInt>(v));
    if (T == ftWord && v >= 0 && v <= 65535) return Variant(static_cast<Word>(v));
    if (T == ftByte && v >= 0 && v <= 255) return Variant(static_cast<Byte>(v));
    if (T == ftLargeint) return Variant(static_cast<Int64>(v));
    if (v >= -2147483648LL && v <= 2147483647LL) return Variant(static_cast<Integer>(v));
    return Variant(static_cast<Int64>(v));
  }
  // Any nonzero number is True, whether SQLite holds it as an integer or as a real, so 0.5 reads
  // as True.
  if (T == ftBoolean && (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT))
    return Variant(sqlite3_column_double(S, Col) != 0);
  if (IsFloatType(T) && (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT))
    return Variant(sqlite3_column_double(S, Col));
  if (T == ftBCD && (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT))
    return Variant(Currency(sqlite3_column_double(S, Col)));
  // A number in a date column is taken as a TDateTime day count. Text is tried as an ISO date and,
  // when it is not one, is returned as the text it is, so the row still loads.
  if (IsDateType(T)) {
    if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) return VarFromDateTime(sqlite3_column_double(S, Col));
    TDateTime dt;
    String text = U16(reinterpret_cast<const char*>(sqlite3_column_text(S, Col)));
    if (ParseIsoDateTime(text, dt)) return VarFromDateTime(dt);
    return Variant(text);
  }
  if (T == ftFMTBcd) {
    String text = U16(reinterpret_cast<const char*>(sqlite3_column_text(S, Col)));
    TBcd bcd;
    // The text is read with '.' as the decimal separator, whatever the locale uses, because SQLite
    // renders numbers with '.'.
    TFormatSettings fs = FormatSettings();
    fs.DecimalSeparator = u'.';
    if (TryStrToBcd(text, bcd, fs)) return VarFMTBcdCreate(bcd);
    return Variant(text);
  }
  // An undeclared column keeps its stored class. An integer becomes Integer when it fits in 32
  // bits and Int64 otherwise, so 3000000000 stays Int64.
  if (T == ftUnknown) {
    if (kind == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(S, Col);
      return v >= -2147483648LL && v <= 2147483647LL ? Variant(static_cast<Integer>(v))
                                                     : Variant(static_cast<Int64>(v));
    }
    if (kind == SQLITE_FLOAT) return Variant(sqlite3_column_double(S, Col));
  }
  // Every other case is read as text. A number stored in a text column therefore comes back as its
  // text form.
  return Variant(U16(reinterpret_cast<const char*>(sqlite3_column_text(S, Col))));
}

// Stores column Col of the current row as ColumnValue would give it, without
// making a variant for the common types (text stays UTF-8 until read). The
// column is read through its sqlite3_value, one call into the connection
// per column: the connection belongs to the thread that uses the data set.
void StoreColumn(TRowStore& Store, size_t Row, sqlite3_stmt* S, int Col, TFieldType T) {
  // This has to give the same value and variant type as ColumnValue, because kept rows and rows
  // read again are compared and merged as stored here. For NULL nothing is stored.
  size_t c = static_cast<size_t>(Col);
  sqlite3_value* v = sqlite3_column_value(S, Col);
  int kind = sqlite3_value_type(v);
  if (kind == SQLITE_NULL) return;
  if (kind == SQLITE_BLOB || T == ftBlob || T == ftGraphic || T == ftBytes || T == ftVarBytes) {
    const void* p = sqlite3_value_blob(v);
    int n = sqlite3_value_bytes(v);
    // A zero-length blob stores zero bytes and not NULL, so an empty blob and a NULL stay
    // distinct.
    Store.SetBytes(Row, c, static_cast<const char*>(p), static_cast<size_t>(p && n > 0 ? n : 0));
    return;
  }
  bool numeric = kind == SQLITE_INTEGER || kind == SQLITE_FLOAT;
  if (IsIntegerType(T) && kind == SQLITE_INTEGER) {
    sqlite3_int64 n = sqlite3_value_int64(v);
    // A value beyond the declared type is kept whole rather than cut.
    TVarType vt = n >= -2147483648LL && n <= 2147483647LL ? varInteger : varInt64;
    if (T == ftSmallint && n >= -32768 && n <= 32767)
      vt = varSmallint;
    else if (T == ftWord && n >= 0 && n <= 65535)
      vt = varWord;
    else if (T == ftByte && n >= 0 && n <= 255)
      vt = varByte;
    else if (T == ftLargeint)
      vt = varInt64;
    Store.SetInt(Row, c, vt, n);
    return;
  }
  if (T == ftBoolean && numeric) {
    Store.SetInt(Row, c, varBoolean, sqlite3_value_double(v) != 0);
    return;
  }
  // Dates held as numbers are stored as doubles tagged varDate, with no variant made.
  if ((IsFloatType(T) || IsDateType(T)) && numeric) {
    Store.SetFloat(Row, c, IsDateType(T) ? varDate : varDouble, sqlite3_value_double(v));
    return;
  }
  if (T == ftUnknown && kind == SQLITE_INTEGER) {
    sqlite3_int64 n = sqlite3_value_int64(v);
    Store.SetInt(Row, c, n >= -2147483648LL && n <= 2147483647LL ? varInteger : varInt64, n);
    return;
  }
  if (T == ftUnknown && kind == SQLITE_FLOAT) {
    Store.SetFloat(Row, c, varDouble, sqlite3_value_double(v));
    return;
  }
  // BCD numbers, dates held as text and FMTBcd values need parsing or a special variant. They go
  // through ColumnValue, which is slower but gives the same results.
  if ((T == ftBCD && numeric) || IsDateType(T) || T == ftFMTBcd) {
    Store.SetValue(Row, c, ColumnValue(S, Col, T));
    return;
  }
  // The text is fetched before its byte count, so that the count measures the UTF-8 form after any
  // conversion of a number to text.
  const unsigned char* text = sqlite3_value_text(v);
  int n = sqlite3_value_bytes(v);
  Store.SetUtf8(Row, c, reinterpret_cast<const char*>(text), text && n > 0 ? static_cast<size_t>(n) : 0);
}

// Binds V at Index as type T would store it; raises with Name on a value
// the type cannot take.
void BindValue(TADOConnection* C, sqlite3_stmt* S, int Index, const Variant& V, TFieldType T,
               const String& Name) {
  // Null and Empty are bound as SQL NULL whatever T says, so an unassigned parameter writes NULL.
  int rc = SQLITE_OK;
  auto bad = [&](const String& What) { DatabaseError(Format(u"Parameter '%s': %s", {Name, What}), C); };
  if (VarIsNull(V) || VarIsEmpty(V)) {
    rc = sqlite3_bind_null(S, Index);
  } else {
    try {
      // For an untyped parameter the variant's own type chooses the binding: an AnsiString
      // (varString) becomes a blob, an ordinal becomes a 64-bit integer, and any string not
      // otherwise matched becomes UTF-8 text.
      if (T == ftUnknown) {
        TVarType vt = V.VType() & varTypeMask;
        if (vt == varBoolean)
          T = ftBoolean;
        else if (VarIsOrdinal(V))
          T = ftLargeint;
        else if (VarIsFloat(V) || vt == varCurrency)
          T = ftFloat;
        else if (vt == varDate)
          T = ftDateTime;
        else if (vt == varString)
          T = ftBlob;
        else
          T = ftWideString;
      }
      if (T == ftBoolean) {
        rc = sqlite3_bind_int(S, Index, V.AsBoolean() ? 1 : 0);
      } else if (IsIntegerType(T)) {
        Int64 n;
        // A string for an integer parameter is trimmed and parsed: " 12 " binds 12, while "1.5"
        // raises "is not a valid integer". The bad lambda raises through DatabaseError, so the
        // bind below does not run with n unset.
        if (VarIsStr(V)) {
          if (!TryStrToInt64(Trim(VarToStr(V)), n)) bad(u"'" + VarToStr(V) + u"' is not a valid integer");
        } else {
          n = V.AsInt64();
        }
        // Integer types other than ftLargeint accept -2147483648 to 4294967295, which covers both
        // signed 32-bit and unsigned 32-bit values. Binding 5000000000 to an INTEGER parameter
        // raises "out of range".
        if (T != ftLargeint && (n < -2147483648LL || n > 4294967295LL))
          bad(IntToStr(n) + u" is out of range");
        rc = sqlite3_bind_int64(S, Index, n);
      } else if (IsFloatType(T) || T == ftBCD || T == ftFMTBcd) {
        double d;
        if (VarIsStr(V)) {
          if (!TryStrToFloat(Trim(VarToStr(V)), d)) bad(u"'" + VarToStr(V) + u"' is not a valid number");
        } else {
          d = V.AsDouble();
        }
        // NaN and infinity are refused, so every number stored is finite.
        if (!std::isfinite(d)) bad(u"the number is not finite");
        rc = sqlite3_bind_double(S, Index, d);
      } else if (IsDateType(T)) {
        TDateTime d;
        if (VarIsStr(V)) {
          if (!TryStrToDateTime(Trim(VarToStr(V)), d)) bad(u"'" + VarToStr(V) + u"' is not a valid date");
        } else {
          d = V.AsDateTime();
        }
        // Dates are bound as day counts in a REAL. ColumnValue reads such numbers back as dates.
        if (!std::isfinite(d)) bad(u"the date is not valid");
        rc = sqlite3_bind_double(S, Index, d);
      } else if (T == ftBlob || T == ftGraphic || T == ftBytes || T == ftVarBytes) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. This is needed because b and t are
        // locals that are gone before the statement runs.
        AnsiString b = V.AsAnsiString();
        rc = sqlite3_bind_blob(S, Index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      } else {
        std::string t = U8(VarToStr(V));
        rc = sqlite3_bind_text(S, Index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
    } catch (const EVariantError& E) {
      bad(E.Message());
    }
  }
  // A failed bind, such as an index beyond the statement's markers or a value too large, raises
  // with SQLite's message and the parameter's name.
  if (rc != SQLITE_OK) C->RaiseError(u"Parameter '" + Name + u"'");
}

// Maps the type words of a procedure's parameter definition, ignoring case and surrounding spaces.
// An unknown word gives ftUnknown, which ParseParams refuses.
TFieldType ParamTypeOfName(const String& Name) {
  String n = LowerCase(Trim(Name));
  if (n == u"integer" || n == u"int" || n == u"long") return ftInteger;
  if (n == u"smallint") return ftSmallint;
  if (n == u"word") return ftWord;
  if (n == u"string" || n == u"text") return ftWideString;
  if (n == u"float" || n == u"double") return ftFloat;
  if (n == u"boolean") return ftBoolean;
  if (n == u"datetime") return ftDateTime;
  if (n == u"currency") return ftCurrency;
  return ftUnknown;
}

// The ":name" markers of a statement text, in order, each once.
std::vector<String> MarkerNames(const String& Sql) {
  // Text in single or double quotes is skipped up to the next matching quote, so a colon inside
  // '...' is no marker. A name is every letter, digit or underscore after the colon, and a
  // repeated name is listed once: "a = :id or b = :id and c = ':x'" gives just id.
  std::vector<String> out;
  for (size_t i = 0; i < Sql.size(); ++i) {
    Char c = Sql[i];
    if (c == u'\'' || c == u'"') {
      size_t e = Sql.find(c, i + 1);
      i = e == String::npos ? Sql.size() : e;
      continue;
    }
    if (c == u':' && i + 1 < Sql.size() && Sql[i + 1] != u':') {
      size_t j = i + 1;
      while (j < Sql.size() && (iswalnum(Sql[j]) || Sql[j] == u'_')) ++j;
      String name = Sql.substr(i + 1, j - i - 1);
      if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
      i = j - 1;
    }
  }
  return out;
}

// Runs Body inside a transaction (a savepoint inside a user's transaction);
// any raise rolls back everything it wrote.
template <class F>
void RunInTransaction(TADOConnection* C, const String& Context, F Body) {
  // Inside a user's transaction the body runs under the savepoint cl_call, so only its own writes
  // are undone and the outer transaction stays open. Otherwise BEGIN IMMEDIATE takes the write
  // lock at the start, and a busy wait happens there rather than halfway through the body.
  bool nested = C->InTransaction();
  C->CheckFileInPlace();
  ExecSimple(C, nested ? "SAVEPOINT cl_call" : "BEGIN IMMEDIATE", Context);
  bool done = false;
  // The guard runs when Body or the COMMIT raises, because done is set only after a successful
  // commit. It rolls back to the savepoint and releases it, or rolls back the whole transaction.
  Finally rollback([&] {
    if (!done)
      sqlite3_exec(C->Handle(), nested ? "ROLLBACK TO cl_call; RELEASE cl_call" : "ROLLBACK", nullptr,
                   nullptr, nullptr);
  });
  Body();
  ExecSimple(C, nested ? "RELEASE cl_call" : "COMMIT", Context);
  done = true;
  // The file is checked again after the commit, so a move or deletion during the call is reported
  // rather than the writes being taken as safe.
  C->CheckFileInPlace();
}

// The journal mode a "PRAGMA journal_mode=..." answered; "" when it failed.
std::string SwitchJournalMode(sqlite3* Db, const char* Sql) {
  // Returns the first column of the first row as text. It also reads the answer to locking_mode,
  // whose reply is a mode name as well.
  sqlite3_stmt* st = nullptr;
  std::string mode;
  if (sqlite3_prepare_v2(Db, Sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return mode;
}

}  // namespace

// Matching ignores case and surrounding spaces. Jet must be version 4.0 exactly, while any ACE
// version passes by prefix, so "Microsoft.ACE.OLEDB.12.0" is accepted.
bool IsSupportedProvider(const String& Provider) {
  String p = UpperCase(Trim(Provider));
  return p == u"MICROSOFT.JET.OLEDB.4.0" || p.rfind(u"MICROSOFT.ACE.OLEDB.", 0) == 0 || p == u"SQLITE" ||
         p == u"SQLITE3";
}

// The string is read as key=value pairs separated by ';'. Keys are trimmed and compared ignoring
// case, and the first match wins; a missing key gives "". An unquoted value is trimmed and ends at
// the next ';'.
String ConnectionStringValue(const String& ConnectionString, const String& Key) {
  const String& s = ConnectionString;
  size_t i = 0;
  while (i < s.size()) {
    size_t eq = s.find(u'=', i);
    if (eq == String::npos) break;
    String key = Trim(s.substr(i, eq - i));
    size_t v = eq + 1;
    while (v < s.size() && s[v] == u' ') ++v;
    String value;
    size_t next;
    // A quoted value may hold ';' and a doubled quote stands for one quote: Data
    // Source='it''s;1.db' gives it's;1.db. An unclosed quote takes the rest of the string.
    if (v < s.size() && (s[v] == u'"' || s[v] == u'\'')) {
      Char q = s[v];
      size_t e = v + 1;
      for (;;) {
        size_t f = s.find(q, e);
        if (f == String::npos) {
          value += s.substr(e);
          e = s.size();
          break;
        }
        value += s.substr(e, f - e);
        if (f + 1 < s.size() && s[f + 1] == q) {
          value.push_back(q);
          e = f + 2;
          continue;
        }
        e = f + 1;
        break;
      }
      // Anything after the closing quote and before the next ';' is ignored.
      next = s.find(u';', e);
    } else {
      next = s.find(u';', v);
      value = Trim(s.substr(v, (next == String::npos ? s.size() : next) - v));
    }
    if (CompareText(key, Key) == 0) return value;
    if (next == String::npos) break;
    i = next + 1;
  }
  return {};
}

// Deletions from a table are made row by row, so that the update hook hears
// of each one: SQLite's truncation of a whole table tells nobody. The
// deletion a DROP asks for (of the table dropped, of the schema's rows) is
// allowed as it stands: ignored, it would make the DROP do nothing.
int AuthorizeRowDeletions(void* Dropping, int Action, const char* Table, const char*, const char*, const char*) {
  // Dropping points to the connection's FDropping and links the two calls of one DROP. The drop
  // action records the table's name, and the one DELETE authorization that then follows for that
  // table is let through and clears the record. SQLite's own sqlite_ tables are always allowed.
  std::string& dropping = *static_cast<std::string*>(Dropping);
  switch (Action) {
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
      dropping = Table ? Table : "";
      return SQLITE_OK;
    case SQLITE_DELETE:
      if (!Table || sqlite3_strnicmp(Table, "sqlite_", 7) == 0) return SQLITE_OK;
      if (!dropping.empty() && sqlite3_stricmp(Table, dropping.c_str()) == 0) {
        dropping.clear();
        return SQLITE_OK;
      }
      // SQLITE_IGNORE on a DELETE does not stop it: SQLite then deletes the rows one at a time
      // instead of truncating, so the update hook reports each rowid.
      return SQLITE_IGNORE;
    default:
      return SQLITE_OK;
  }
}

// An integer a pragma answers; -1 when it fails.
Int64 PragmaValue(sqlite3* Db, const char* Sql) {
  // Reads the first column of the first row. The -1 on failure tells KeepRead and ReadChangedRows
  // that the value is unknown, and they then refuse a partial read.
  sqlite3_stmt* st = nullptr;
  Int64 v = -1;
  if (sqlite3_prepare_v2(Db, Sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return v;
}

// --- TADOConnection ---------------------------------------------------------------

void TADOConnection::Create(TComponent* AOwner) {
  // The command timeout is in seconds and is handed to SQLite as a busy timeout in milliseconds,
  // so the default of 30 waits up to 30000 ms for a locked file.
  inherited::Create(AOwner);
  FLoginPrompt = true;
  FKeepConnection = true;
  FMode = cmUnknown;
  FCommandTimeout = 30;
}

void TADOConnection::Destroy() {
  // A data set editing a record hears of its close (a view may post the
  // record); one whose post fails cannot stay open on a connection that
  // goes: the application's handler is told the edit was dropped, and it is
  // cancelled so that the data set closes. Nothing is thrown out of here.
  for (TComponent* c : std::vector<TComponent*>(FClients)) {
    auto* ds = dynamic_cast<TDataSet*>(c);
    if (!ds || (ds->State() != dsEdit && ds->State() != dsInsert)) continue;
    try {
      ds->Close();
    } catch (const Exception& E) {
      ds->ReportDroppedEdit(E.Message());
      try {
        ds->Cancel();
      } catch (...) {
      }
    } catch (...) {
    }
  }
  try {
    // A failed disconnect is swallowed here. FHandle then stays set and is closed directly below.
    if (Connected()) SetConnected(false);
  } catch (...) {
  }
  // Clients forget this connection.
  while (!FClients.empty()) {
    // Each client is popped before SetConnection(nullptr) is called. That call unregisters the
    // client, and popping first keeps the loop advancing even when the call raises.
    TComponent* c = FClients.back();
    FClients.pop_back();
    if (auto* ds = dynamic_cast<TCustomADODataSet*>(c)) {
      try {
        ds->SetConnection(nullptr);
      } catch (...) {
      }
    }
  }
  if (FHandle) sqlite3_close_v2(FHandle);
  FHandle = nullptr;
  inherited::Destroy();
}

void TADOConnection::SetConnectionString(const String& Value) {
  // Disconnecting first makes the new string take effect on the next connect, never while a handle
  // opened from the old string is still in use.
  if (Connected()) SetConnected(false);
  FConnectionString = Value;
}

void TADOConnection::SetMode(TConnectMode Value) {
  // The mode chooses the open flags, so it can only change while disconnected.
  if (Connected()) DatabaseError(u"Operation cannot be performed while connected", this);
  FMode = Value;
}

void TADOConnection::SetCommandTimeout(Integer Value) {
  // Negative values are stored as 0. A busy timeout of 0 turns off SQLite's busy handler, so a
  // locked file fails at once.
  FCommandTimeout = Value < 0 ? 0 : Value;
  if (FHandle) sqlite3_busy_timeout(FHandle, FCommandTimeout * 1000);
}

String TADOConnection::Provider() const { return ConnectionStringValue(FConnectionString, u"Provider"); }
String TADOConnection::DatabaseFileName() const {
  return ConnectionStringValue(FConnectionString, u"Data Source");
}

void TADOConnection::Loaded() {
  inherited::Loaded();
  // Connected read from a stream is held until every property is loaded, so the connection opens
  // with its final ConnectionString and Mode.
  if (FStreamedConnected) SetConnected(true);
}

void TADOConnection::SetConnected(Boolean Value) {
  // While the component is being read from a stream, the value is only recorded for Loaded.
  if (ComponentState().Contains(csReading)) {
    FStreamedConnected = Value;
    return;
  }
  if (Value == Connected()) return;
  if (Value)
    DoConnect();
  else
    DoDisconnect();
}

void TADOConnection::DoConnect() {
  if (Assigned(FBeforeConnect)) FBeforeConnect(this);
  String provider = Provider();
  if (provider.empty() || !IsSupportedProvider(provider))
    DatabaseError(u"Provider cannot be found. It may not be properly installed: '" + provider + u"'", this);
  String file = DatabaseFileName();
  if (file.empty()) DatabaseError(u"The connection string names no data source", this);
  std::string path = U8(file);
  struct stat st {};
  // stat must find the file first. The open flags below lack SQLITE_OPEN_CREATE, so a missing file
  // is reported and never made.
  if (::stat(path.c_str(), &st) != 0) DatabaseError(u"Could not find file '" + file + u"'.", this);
  if (S_ISDIR(st.st_mode)) DatabaseError(u"'" + file + u"' is a folder, not a database file.", this);
  // The connection belongs to the thread that uses it and its data sets:
  // no lock around every call into it.
  int flags = (FMode == cmRead ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still return a handle, which carries the message and must be closed. A
    // null handle means SQLite could not allocate one.
    String msg = db ? U16(sqlite3_errmsg(db)) : String(u"out of memory");
    if (db) sqlite3_close_v2(db);
    DatabaseError(u"Cannot open '" + file + u"': " + msg, this);
  }
  // Extended result codes are switched off. ErrorText still reads the extended code and masks it,
  // so its test works either way.
  sqlite3_extended_result_codes(db, 0);
  sqlite3_busy_timeout(db, FCommandTimeout * 1000);
  // Reading the schema tells a database from any other file.
  rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    String msg = U16(sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    if (rc == SQLITE_NOTADB) DatabaseError(u"Unrecognized database format '" + file + u"'.", this);
    DatabaseError(u"Cannot open '" + file + u"': " + msg, this);
  }
  if (FMode != cmRead) {
    // Commits go to a write-ahead log beside the file, synced at each
    // commit: a committed append survives a crash of the program and a loss
    // of power, at one fdatasync a commit. The switch needs the file to
    // itself for a moment; when others hold it, the file keeps its mode.
    sqlite3_busy_timeout(db, 0);
    const bool wal = SwitchJournalMode(db, "PRAGMA journal_mode=WAL") == "wal";
    sqlite3_busy_timeout(db, FCommandTimeout * 1000);
    // A read after the switch shows whether the write-ahead index could really be made.
    if (wal &&
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
      // The log's shared-memory index could not be made (a full disk): in
      // write-ahead mode no reader could open the file. Back to the
      // rollback journal, through a connection in exclusive locking mode,
      // which keeps the index in its own memory.
      const String why = ErrorText(db);
      sqlite3_close_v2(db);
      db = nullptr;
      // The way back takes three opens: one that switches to exclusive locking and then to the
      // rollback journal, a close, and a fresh open in the normal locking mode. Any failure closes
      // what is open and raises with the original reason.
      bool back = sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK &&
                  SwitchJournalMode(db, "PRAGMA locking_mode=EXCLUSIVE") == "exclusive" &&
                  SwitchJournalMode(db, "PRAGMA journal_mode=DELETE") == "delete";
      sqlite3_close_v2(db);
      db = nullptr;
      if (back) back = sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK;
      if (!back) {
        if (db) sqlite3_close_v2(db);
        DatabaseError(u"Cannot open '" + file + u"': " + why, this);
      }
      sqlite3_extended_result_codes(db, 0);
      sqlite3_busy_timeout(db, FCommandTimeout * 1000);
    }
  }
  // FULL syncs at each commit, which is what the comment above relies on for surviving a loss of
  // power.
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  // Marks handed out under an earlier handle now fall below the base, so data sets holding them
  // read everything again.
  DropChanges();
  // SQLite calls the hook for each row inserted, updated or deleted in a rowid table. The lambda
  // hands it to RowChanged with this connection as Self.
  sqlite3_update_hook(
      db,
      [](void* Self, int Op, const char* Database, const char* Table, sqlite3_int64 RowId) {
        TADOConnection::RowChanged(Self, Op, Database, Table, static_cast<Int64>(RowId));
      },
      this);
  // The authorizer and its drop record are installed on every handle this method opens. Without
  // them, a whole-table delete would go unreported to the update hook.
  sqlite3_set_authorizer(db, &AuthorizeRowDeletions, &FDropping);
  FHandle = db;
  FTransLevel = 0;
  if (Assigned(FAfterConnect)) FAfterConnect(this);
}

void TADOConnection::DoDisconnect() {
  if (Assigned(FBeforeDisconnect)) FBeforeDisconnect(this);
  // Stored procedures are unprepared before the close, so their statements are finalized and the
  // handle really closes. Data sets are closed and their kept rows dropped, because those rows
  // cannot be brought up to date from another connection.
  std::vector<TComponent*> clients = FClients;
  for (TComponent* c : clients) {
    if (auto* sp = dynamic_cast<TADOStoredProc*>(c)) sp->SetPrepared(false);
    if (auto* ds = dynamic_cast<TDataSet*>(c)) ds->Close();
    if (auto* ds = dynamic_cast<TCustomADODataSet*>(c)) ds->ForgetKeptRows();
  }
  DropChanges();
  // A transaction left open by BeginTrans is rolled back, not committed.
  if (FTransLevel > 0) sqlite3_exec(FHandle, "ROLLBACK", nullptr, nullptr, nullptr);
  FTransLevel = 0;
  // The last one out puts the file back into rollback-journal mode, so that
  // it is again the single file the setup made (the write-ahead log is
  // checkpointed into it and removed); with others still connected it stays
  // as it is.
  // When the switch fails (others connected, no room for the checkpoint) the
  // file stays in write-ahead mode with its index made: readable by all, and
  // the next connection replays the log.
  if (FMode != cmRead) {
    // A busy timeout of 0 makes the switch fail at once when other connections hold the file,
    // instead of waiting.
    sqlite3_busy_timeout(FHandle, 0);
    SwitchJournalMode(FHandle, "PRAGMA journal_mode=DELETE");
  }
  sqlite3_close_v2(FHandle);
  FHandle = nullptr;
  if (Assigned(FAfterDisconnect)) FAfterDisconnect(this);
}

void TADOConnection::RaiseError(const String& Context) const {
  // Without a handle the message is "not connected". An empty Context gives the bare message.
  String msg = FHandle ? ErrorText(FHandle) : String(u"not connected");
  DatabaseError(Context.empty() ? msg : Context + u": " + msg, const_cast<TADOConnection*>(this));
}

void TADOConnection::DropChanges() {
  // The base grows by the list's length plus one, so every mark that pointed into the dropped list
  // falls below the new base. ChangedRows then refuses those marks, and their readers read
  // everything again.
  FChangesBase += FChanges.size() + 1;
  FChanges.clear();
}

void TADOConnection::RowChanged(void* Self, int, const char* Database, const char* Table, Int64 RowId) {
  auto* c = static_cast<TADOConnection*>(Self);
  // Only tables of the main database are recorded. Changes to temp or attached databases are
  // ignored.
  if (!Database || std::strcmp(Database, "main") != 0 || !Table) return;
  // A long list (a bulk load) is dropped: the data sets read everything again.
  constexpr size_t kMaxChanges = 4096;
  // With 4096 changes held, the next change drops the list and starts a new one holding just
  // itself.
  if (c->FChanges.size() >= kMaxChanges) c->DropChanges();
  c->FChanges.push_back({Table, RowId});
}

bool TADOConnection::ChangedRows(UInt64 Mark, const std::string& Table, std::vector<Int64>& RowIds) const {
  // A mark below the base, or beyond the present mark, cannot be answered. Otherwise every rowid
  // changed in Table from the mark's position on is appended, with table names compared ignoring
  // case. Duplicates are kept, and callers sort them away.
  if (Mark < FChangesBase || Mark > ChangeMark()) return false;
  for (size_t i = static_cast<size_t>(Mark - FChangesBase); i < FChanges.size(); ++i)
    if (sqlite3_stricmp(FChanges[i].Table.c_str(), Table.c_str()) == 0) RowIds.push_back(FChanges[i].RowId);
  return true;
}

void TADOConnection::CheckFileInPlace() const {
  int moved = 0;
  // SQLITE_FCNTL_HAS_MOVED reports whether the open file was renamed or unlinked. Writes to such a
  // file would be lost, so the connection refuses to go on.
  if (FHandle && sqlite3_file_control(FHandle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
    DatabaseError(
        u"The database file '" + DatabaseFileName() +
            u"' was moved or deleted while connected; nothing more is written to it. Connect again.",
        const_cast<TADOConnection*>(this));
}

Integer TADOConnection::BeginTrans() {
  // The first level is a deferred BEGIN, and deeper levels are savepoints that all use one name.
  // SQLite's ROLLBACK TO and RELEASE act on the most recent savepoint of a name, so levels unwind
  // in order. Returns the new depth.
  if (!Connected()) Open();
  ExecSimple(this, FTransLevel == 0 ? "BEGIN" : "SAVEPOINT cl_nested", u"BeginTrans");
  return ++FTransLevel;
}

// Only an outermost transaction can be started this way. BEGIN IMMEDIATE takes the write lock now,
// so later writes in it do not wait for other writers.
Integer TADOConnection::BeginWriteTrans() {
  if (!Connected()) Open();
  if (FTransLevel > 0) DatabaseError(u"A transaction is already active", this);
  if (sqlite3_db_readonly(FHandle, "main") == 1)
    DatabaseError(u"'" + DatabaseFileName() + u"' cannot be written (read-only)", this);
  CheckFileInPlace();
  ExecSimple(this, "BEGIN IMMEDIATE", u"BeginTrans");
  return ++FTransLevel;
}

void TADOConnection::CommitTrans() {
  if (FTransLevel == 0) DatabaseError(u"No transaction is active", this);
  // Level 1 commits and deeper levels release their savepoint. ExecSimple raises on failure before
  // the level is lowered, so a failed COMMIT leaves the depth as it was.
  ExecSimple(this, FTransLevel == 1 ? "COMMIT" : "RELEASE cl_nested", u"CommitTrans");
  --FTransLevel;
}

void TADOConnection::RollbackTrans() {
  if (FTransLevel == 0) DatabaseError(u"No transaction is active", this);
  ExecSimple(this, FTransLevel == 1 ? "ROLLBACK" : "ROLLBACK TO cl_nested; RELEASE cl_nested",
             u"RollbackTrans");
  --FTransLevel;
}

Integer TADOConnection::Execute(const String& CommandText) {
  if (!Connected()) Open();
  std::string sql = U8(CommandText);
  Integer changed = 0;
  // Every statement of the text runs in one transaction, so a failure in any of them undoes all of
  // them. Rows a statement returns are stepped through and dropped.
  RunInTransaction(this, String(), [&] {
    const char* tail = sql.c_str();
    while (tail && *tail) {
      sqlite3_stmt* st = nullptr;
      Finally finalize([&] { sqlite3_finalize(st); });
      if (sqlite3_prepare_v2(FHandle, tail, -1, &st, &tail) != SQLITE_OK) RaiseError(String());
      // A null statement means the remaining text held only spaces or comments.
      if (!st) break;
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) RaiseError(String());
      // The count is the sum over all statements, as SQLite counts rows changed by each INSERT,
      // UPDATE or DELETE.
      changed += sqlite3_changes(FHandle);
    }
  });
  return changed;
}

void TADOConnection::GetTableNames(TStrings* List, Boolean SystemTables) {
  if (!Connected()) Open();
  List->BeginUpdate();
  List->Clear();
  sqlite3_stmt* st = nullptr;
  Finally finalize([&] { sqlite3_finalize(st); });
  if (sqlite3_prepare_v2(FHandle,
                         "SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY name", -1,
                         &st, nullptr) != SQLITE_OK)
    RaiseError(String());
  while (sqlite3_step(st) == SQLITE_ROW) {
    String name = U16(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // Names starting with sqlite_ or with two underscores, such as __procedures, are system
    // tables. They are listed only when SystemTables is set.
    bool system = name.rfind(u"sqlite_", 0) == 0 || name.rfind(u"__", 0) == 0;
    if (!system || SystemTables) List->Add(name);
  }
  List->EndUpdate();
}

void TADOConnection::GetProcedureNames(TStrings* List) {
  if (!Connected()) Open();
  List->BeginUpdate();
  List->Clear();
  sqlite3_stmt* st = nullptr;
  Finally finalize([&] { sqlite3_finalize(st); });
  // A database without the __procedures table fails to prepare, and the list is then left empty
  // without an error.
  if (sqlite3_prepare_v2(FHandle, "SELECT name FROM __procedures ORDER BY name", -1, &st, nullptr) ==
      SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      List->Add(U16(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
  List->EndUpdate();
}

void TADOConnection::RegisterClient(TComponent* Client) {
  // Registration is idempotent, so a client is never in the list twice.
  if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end()) FClients.push_back(Client);
}

void TADOConnection::UnregisterClient(TComponent* Client) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
}

// --- Parameters -----------------------------------------------------------------------

void TParameter::Create(TCollection* Collection) {
  inherited::Create(Collection);
  FDirection = pdInput;
  // An Unassigned value binds as SQL NULL.
  FValue = Unassigned();
}

// Another TParameter is copied field by field. Any other source is left to the base class.
void TParameter::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TParameter*>(Source)) {
    FName = p->FName;
    FDataType = p->FDataType;
    FDirection = p->FDirection;
    FSize = p->FSize;
    FPrecision = p->FPrecision;
    FNumericScale = p->FNumericScale;
    FValue = p->FValue;
    return;
  }
  inherited::Assign(Source);
}

void TParameters::Create(TPersistent* AOwner) { inherited::Create(AOwner, ClassOf<TParameter>()); }
TParameter* TParameters::Items(Integer Index) const {
  // Out-of-range indexes raise EListError with the index, rather than reaching the collection.
  if (Index < 0 || Index >= Count()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return static_cast<TParameter*>(TCollection::Items(Index));
}
TParameter* TParameters::AddParameter() { return static_cast<TParameter*>(TCollection::Add()); }

TParameter* TParameters::CreateParameter(const String& Name, TFieldType DataType,
                                         TParameterDirection Direction, Integer Size, const Variant& Value) {
  TParameter* p = AddParameter();
  p->SetName(Name);
  p->SetDataType(DataType);
  p->SetDirection(Direction);
  p->SetSize(Size);
  p->SetValue(Value);
  return p;
}

TParameter* TParameters::FindParam(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (CompareText(Items(i)->Name(), Name) == 0) return Items(i);
  return nullptr;
}

TParameter* TParameters::ParamByName(const String& Name) const {
  TParameter* p = FindParam(Name);
  if (!p)
    DatabaseErrorFmt(SParameterNotFound, {Name},
                     dynamic_cast<TComponent*>(const_cast<TParameters*>(this)->GetOwner()));
  return p;
}

// All parameter values are lost in the rebuild. A stored procedure's list comes from its
// definition in __procedures, and a data set's list comes from the ":name" markers of its
// statement. Any other owner is left alone and gets false.
Boolean TParameters::Refresh() {
  TPersistent* owner = GetOwner();
  if (auto* sp = dynamic_cast<TADOStoredProc*>(owner)) {
    if (!sp->Connection()) DatabaseError(u"Missing Connection or ConnectionString", sp);
    if (!sp->Connection()->Connected()) sp->Connection()->Open();
    TADOStoredProc::TProcDef def = TADOStoredProc::LoadProcedure(sp->Connection(), sp->ProcedureName());
    BeginUpdate();
    Clear();
    for (auto& p : def.Params) CreateParameter(p.first, p.second, pdInput, 0, Unassigned());
    EndUpdate();
    return true;
  }
  if (auto* ds = dynamic_cast<TCustomADODataSet*>(owner)) {
    BeginUpdate();
    Clear();
    for (const String& n : MarkerNames(ds->StatementText()))
      CreateParameter(n, ftUnknown, pdInput, 0, Unassigned());
    EndUpdate();
    return true;
  }
  return false;
}

// --- TCustomADODataSet ------------------------------------------------------------------

void TCustomADODataSet::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The data set owns its parameter collection, which Destroy frees after the base class is
  // destroyed.
  FParameters = New<TParameters>(static_cast<TPersistent*>(this));
  FCommandType = cmdText;
  FCursorType = ctKeyset;
  FLockType = ltOptimistic;
  FParamCheck = true;
}

void TCustomADODataSet::Destroy() {
  try {
    // A failure while closing is swallowed, so destruction goes on and the connection still
    // forgets this data set.
    Close();
  } catch (...) {
  }
  if (FConnection) {
    FConnection->UnregisterClient(this);
    FConnection->RemoveFreeNotification(this);
    FConnection = nullptr;
  }
  inherited::Destroy();
  FreeAndNil(FParameters);
}

void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (FConnection == Value) return;
  if (Active()) Close();
  if (FConnection) {
    FConnection->UnregisterClient(this);
    FConnection->RemoveFreeNotification(this);
  }
  // Kept rows came from the old connection's change list and cannot be brought up to date by
  // another.
  ForgetKeptRows();
  FConnection = Value;
  if (Value) {
    Value->RegisterClient(this);
    Value->FreeNotification(this);
  }
}

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The connection is going away, so only the pointer is dropped. It is not asked to unregister
  // this data set.
  if (Operation == opRemove && AComponent == FConnection) {
    try {
      Close();
    } catch (...) {
    }
    FConnection = nullptr;
  }
}

void TCustomADODataSet::SetCommandText(const String& Value) {
  if (FCommandText == Value) return;
  if (Active()) Close();
  ForgetKeptRows();
  FCommandText = Value;
  // Parameters are rebuilt only for plain text commands with ParamCheck on, and every value is
  // cleared. While loading, the streamed Parameters are kept as they are.
  if (FParamCheck && FCommandType == cmdText && !ComponentState().Contains(csLoading)) {
    FParameters->BeginUpdate();
    FParameters->Clear();
    for (const String& n : MarkerNames(StatementText()))
      FParameters->CreateParameter(n, ftUnknown, pdInput, 0, Unassigned());
    FParameters->EndUpdate();
  }
}

void TCustomADODataSet::SetCommandType(TCommandType Value) {
  CheckInactive();
  FCommandType = Value;
}
void TCustomADODataSet::SetCursorType(TCursorType Value) {
  CheckInactive();
  FCursorType = Value;
}
void TCustomADODataSet::SetLockType(TADOLockType Value) {
  CheckInactive();
  FLockType = Value;
}

String TCustomADODataSet::StatementText() const {
  // Table commands read the whole table: TableName Order Items gives select * from "Order Items".
  if (FCommandType == cmdTable || FCommandType == cmdTableDirect)
    return u"select * from " + QuoteIdent(FCommandText);
  return FCommandText;
}

Boolean TCustomADODataSet::GetCanModify() {
  // Read-only locking or a forward-only cursor makes the data set read-only, whatever the base
  // class allows.
  return inherited::GetCanModify() && FLockType != ltReadOnly && FCursorType != ctOpenForwardOnly;
}

void TCustomADODataSet::CheckConnection() {
  if (!FConnection) DatabaseError(u"Missing Connection or ConnectionString", this);
  // A data set with a connection opens it on demand. A missing connection raises.
  if (!FConnection->Connected()) FConnection->Open();
}

void TCustomADODataSet::InternalInitFieldDefs() {
  // The definitions come from the statement's columns when the rows are read.
}

// Rows of a read that can be kept stay in memory after Close. They become the base of the next
// partial read, and ForgetKeptRows clears them.
void TCustomADODataSet::InternalClose() {
  inherited::InternalClose();
  // A read that can be brought up to date stays for the next opening.
  if (!FKept.Valid) ClearRows();
}

// Reading the rows. A full read runs the statement and stores every row.
// When the statement reads whole rows of one table in the order of its rowid
// key, the read is kept: a later opening or refresh of the same statement
// with the same parameter values reads again only the rows this connection
// changed since (the connection's update hook names them), and only when no
// other connection committed anything (SQLite's data_version), the schema
// is as it was, the file is still in place and the connection is outside a
// transaction (a rollback undoes changes without telling). Anything else
// reads everything again. The rows are then exactly what a full read gives.
void TCustomADODataSet::LoadRows() {
  CheckConnection();
  String text = StatementText();
  if (Trim(text).empty()) DatabaseError(u"CommandText does not return a result set", this);
  sqlite3* db = FConnection->Handle();
  sqlite3_stmt* st = nullptr;
  Finally finalize([&] { sqlite3_finalize(st); });
  std::string sql = U8(text);
  // Only the first statement of the text is prepared, and tail is left unused.
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, &tail) != SQLITE_OK) FConnection->RaiseError(Name());
  // A statement with no result columns, such as an UPDATE, cannot be opened.
  if (!st || sqlite3_column_count(st) == 0)
    DatabaseError(u"CommandText does not return a result set", this);
  // Parameters: ":name" by name, "?" by position.
  int nparams = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= nparams; ++i) {
    const char* pn = sqlite3_bind_parameter_name(st, i);
    TParameter* p = nullptr;
    // pn + 1 skips the marker's prefix character, so ":id" looks up id. A "?" marker takes the
    // parameter at its position, and a marker with no parameter raises.
    String name = pn ? U16(pn + 1) : IntToStr(i);
    if (pn)
      p = FParameters->FindParam(name);
    else if (i - 1 < FParameters->Count())
      p = FParameters->Items(i - 1);
    if (!p) DatabaseErrorFmt(u"Parameter '%s' has no value", {name}, this);
    BindValue(FConnection, st, i, p->Value(), p->DataType(), name);
  }
  std::string expanded;
  // The expanded text carries the bound values. The same statement with the same values gives the
  // same text, and ReadChangedRows compares it with the kept read. When it cannot be made it stays
  // empty, and KeepRead refuses to keep the read.
  if (char* e = sqlite3_expanded_sql(st)) {
    expanded = e;
    sqlite3_free(e);
  }
  if (FKept.Valid) {
    bool done = false;
    try {
      // Any failure in the partial read falls back to the full read below.
      done = ReadChangedRows(db, st, expanded);
    } catch (const Exception&) {
      done = false;  // read everything again below
    }
    if (done) return;
  }
  FKept.Valid = false;
  FRowsSteps.clear();
  FLastReadPartial = false;
  FLastReadRows = 0;
  // Taken before the read: a commit by another connection in between makes
  // the next opening read everything again.
  const Int64 dataVersion = PragmaValue(db, "PRAGMA data_version");
  const Int64 schemaVersion = PragmaValue(db, "PRAGMA schema_version");
  // Rows read again (Refresh) keep their ids by key, so that bookmarks and
  // the cursor stay on their rows.
  std::unordered_map<Int64, UInt64> oldIds;
  {
    TRowStore& old = Store();
    // KeyColumn still uses the previous read's column definitions here, because DefineColumns has
    // not run yet.
    Integer key = KeyColumn();
    if (key >= 0 && static_cast<size_t>(key) < old.ColumnCount())
      for (size_t r = 0; r < old.RowCount(); ++r) {
        Variant v = old.Value(r, static_cast<size_t>(key));
        if (VarIsOrdinal(v)) oldIds.emplace(v.AsInt64(), old.Id(r));
      }
  }
  ClearRows();
  int ncols = sqlite3_column_count(st);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) FConnection->RaiseError(Name());
  std::vector<bool> declared;
  std::vector<TFieldType> types = DefineColumns(st, rc, &declared);
  TRowStore& store = Store();
  store.Reset(static_cast<size_t>(ncols));
  const Integer keyColumn = KeyColumn();
  // Old ids are matched only when there are any, so a first read skips the lookup.
  Integer key = oldIds.empty() ? -1 : keyColumn;
  // keysRise stays true only while each row's key is an integer above the one before: keys 1, 2, 5
  // keep it, while 1, 3, 2 or a NULL key clear it for good.
  bool keysRise = keyColumn >= 0;
  Int64 lastKey = 0;
  while (rc == SQLITE_ROW) {
    UInt64 id = 0;
    if (key >= 0 && sqlite3_column_type(st, key) == SQLITE_INTEGER) {
      auto it = oldIds.find(sqlite3_column_int64(st, key));
      if (it != oldIds.end()) {
        id = it->second;
        // Erasing the entry gives a key seen twice, as in a join, a fresh id the second time.
        oldIds.erase(it);  // one row per id, whatever the query
      }
    }
    if (keysRise) {
      const bool integer = sqlite3_column_type(st, keyColumn) == SQLITE_INTEGER;
      const Int64 k = integer ? sqlite3_column_int64(st, keyColumn) : 0;
      keysRise = integer && (store.RowCount() == 0 || k > lastKey);
      lastKey = k;
    }
    size_t row = store.AppendRow(id ? id : NewRowId());
    for (int c = 0; c < ncols; ++c) StoreColumn(store, row, st, c, types[static_cast<size_t>(c)]);
    ++FLastReadRows;
    rc = sqlite3_step(st);
  }
  if (rc != SQLITE_DONE) {
    // A failure in the middle of stepping clears the rows, so no half-read result stays.
    ClearRows();
    FConnection->RaiseError(Name());
  }
  // A full read starts a new history of marks. Readers holding an older mark then read everything.
  KeepRead(db, st, expanded, dataVersion, schemaVersion, types, declared, keysRise);
  if (FKept.Valid) AddRowsStep({}, true);
}

std::vector<TFieldType> TCustomADODataSet::DefineColumns(sqlite3_stmt* St, int Rc, std::vector<bool>* Declared) {
  // Column definitions, FColumns and the returned types are rebuilt from the statement on every
  // call. ReadChangedRows calls this without stepping, passing SQLITE_DONE.
  sqlite3* db = FConnection->Handle();
  const int ncols = sqlite3_column_count(St);
  // Column definitions from the declared types (the first row decides for
  // columns that have none).
  FieldDefs()->BeginUpdate();
  Finally endUpdate([&] { FieldDefs()->EndUpdate(); });
  FieldDefs()->Clear();
  FColumns.assign(static_cast<size_t>(ncols), TColumnInfo());
  std::vector<TFieldType> types(static_cast<size_t>(ncols));
  if (Declared) Declared->assign(static_cast<size_t>(ncols), false);
  for (int c = 0; c < ncols; ++c) {
    TColumnInfo& info = FColumns[static_cast<size_t>(c)];
    const char* table = sqlite3_column_table_name(St, c);
    const char* origin = sqlite3_column_origin_name(St, c);
    const char* decl = sqlite3_column_decltype(St, c);
    int pk = 0, autoinc = 0;
    if (table && origin) {
      info.Table = U16(table);
      info.Column = U16(origin);
      const char* dt = nullptr;
      const char* coll = nullptr;
      int notnull = 0;
      // The table's own declaration, primary-key flag and autoincrement flag override the
      // statement's decltype. An expression column has no origin and keeps pk and autoinc at 0.
      if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(St, c), table, origin, &dt, &coll,
                                        &notnull, &pk, &autoinc) == SQLITE_OK &&
          dt)
        decl = dt;
    }
    info.PrimaryKey = pk != 0;
    info.AutoInc = autoinc != 0;
    Integer size = 0;
    TFieldType t = FieldTypeOfDecl(U16(decl), autoinc != 0, size);
    if (t != ftUnknown && Declared) (*Declared)[static_cast<size_t>(c)] = true;
    if (t == ftUnknown) {
      // With no row to look at, an undeclared column becomes a wide string of 255.
      switch (Rc == SQLITE_ROW ? sqlite3_column_type(St, c) : SQLITE_NULL) {
        case SQLITE_INTEGER:
          t = ftLargeint;
          break;
        case SQLITE_FLOAT:
          t = ftFloat;
          break;
        case SQLITE_BLOB:
          t = ftBlob;
          break;
        default:
          t = ftWideString;
          size = 255;
      }
    }
    types[static_cast<size_t>(c)] = t;
    String name = U16(sqlite3_column_name(St, c));
    String unique = name;
    // Repeated column names get a suffix: a join giving id and id yields fields id and id_1.
    for (int k = 1; FieldDefs()->IndexOf(unique) >= 0; ++k) unique = name + u"_" + IntToStr(k);
    TFieldDef* def = FieldDefs()->AddFieldDef();
    def->SetName(unique);
    def->SetDataType(t);
    def->SetSize(size);
    if (t == ftAutoInc) def->SetReadOnly(true);
  }
  return types;
}

// Whether the read just made can be brought up to date later by reading only
// the changed rows: the statement's rows are whole rows of one table of the
// main database, in the order of the table's rowid (one plain scan, the keys
// seen rising), every column of a declared type; the key is the rowid
// itself (an INTEGER PRIMARY KEY of a rowid table); no other unique index
// (a REPLACE could delete a row under it without telling).
void TCustomADODataSet::KeepRead(sqlite3* Db, sqlite3_stmt* St, const std::string& Sql, Int64 DataVersion,
                                 Int64 SchemaVersion, const std::vector<TFieldType>& Types,
                                 const std::vector<bool>& Declared, bool KeysRise) {
  FKept.Valid = false;
  const Integer key = KeyColumn();
  // Inside a transaction the read is not kept, because a rollback would undo changes without the
  // hook reporting them.
  if (Sql.empty() || !KeysRise || key < 0 || DataVersion < 0 || SchemaVersion < 0 || !sqlite3_get_autocommit(Db))
    return;
  const int ncols = sqlite3_column_count(St);
  std::string table;
  for (int c = 0; c < ncols; ++c) {
    const char* t = sqlite3_column_table_name(St, c);
    const char* d = sqlite3_column_database_name(St, c);
    // Every column must come from the main database, from the one table of the first column, and
    // have a declared type. This keeps each column's type stable between reads.
    if (!t || !d || std::strcmp(d, "main") != 0 || !Declared[static_cast<size_t>(c)]) return;
    if (c == 0)
      table = t;
    else if (sqlite3_stricmp(table.c_str(), t) != 0)
      return;
  }
  const char* keyDecl = nullptr;
  const char* coll = nullptr;
  int notnull = 0, pk = 0, autoinc = 0;
  // A key declared exactly INTEGER as the primary key of a rowid table is that table's rowid,
  // which the update hook reports.
  if (sqlite3_table_column_metadata(Db, "main", table.c_str(), sqlite3_column_origin_name(St, key), &keyDecl, &coll,
                                    &notnull, &pk, &autoinc) != SQLITE_OK ||
      !keyDecl || sqlite3_stricmp(keyDecl, "INTEGER") != 0)
    return;
  // The table's own text: neither WITHOUT ROWID nor a DESC key (which is no
  // rowid); any DESC at all is taken as a no.
  {
    sqlite3_stmt* q = nullptr;
    Finally fin([&] { sqlite3_finalize(q); });
    if (sqlite3_prepare_v2(Db, "SELECT upper(sql) FROM main.sqlite_master WHERE type = 'table' AND name = ?1", -1,
                           &q, nullptr) != SQLITE_OK)
      return;
    sqlite3_bind_text(q, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(q) != SQLITE_ROW || sqlite3_column_type(q, 0) != SQLITE_TEXT) return;
    const std::string def = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    // The test looks at the whole uppercased table definition, so a column named Description also
    // makes the read not kept.
    if (def.find("WITHOUT") != std::string::npos || def.find("DESC") != std::string::npos) return;
  }
  {
    sqlite3_stmt* q = nullptr;
    Finally fin([&] { sqlite3_finalize(q); });
    // The rowid key has no index of its own, so any unique index counted here is an extra
    // constraint.
    if (sqlite3_prepare_v2(Db, "SELECT count(*) FROM pragma_index_list(?1) WHERE \"unique\"", -1, &q, nullptr) !=
        SQLITE_OK)
      return;
    sqlite3_bind_text(q, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(q) != SQLITE_ROW || sqlite3_column_int64(q, 0) != 0) return;
  }
  // One plain scan of the table, nothing else (no index, no sorting, no
  // subquery, no compound).
  {
    sqlite3_stmt* q = nullptr;
    Finally fin([&] { sqlite3_finalize(q); });
    const std::string plan = "EXPLAIN QUERY PLAN " + Sql;
    if (sqlite3_prepare_v2(Db, plan.c_str(), -1, &q, nullptr) != SQLITE_OK) return;
    int steps = 0;
    std::string detail;
    while (sqlite3_step(q) == SQLITE_ROW) {
      ++steps;
      const unsigned char* d = sqlite3_column_text(q, 3);
      detail = d ? reinterpret_cast<const char*>(d) : "";
    }
    // The plan must be one row reading "SCAN " and a single name. "SCAN t" passes, while "SCAN t
    // USING INDEX i" or "SEARCH t USING INTEGER PRIMARY KEY" fail.
    if (steps != 1 || detail.rfind("SCAN ", 0) != 0 || detail.find(' ', 5) != std::string::npos) return;
  }
  // Its program reads each row and may compare it with constants, nothing
  // more: no LIMIT or OFFSET, no function (one of the clock, or random, would
  // let rows come and go without a change), no subquery.
  {
    static const char* const kPlainOps[] = {
        "Init",  "Transaction", "TableLock", "Goto", "OpenRead", "Rewind",  "Column", "Rowid",  "RealAffinity",
        "Affinity", "ResultRow", "Next", "Halt", "Noop", "Integer", "Int64", "Real", "String8", "String", "Null",
        "Variable", "Copy", "SCopy", "Eq", "Ne", "Lt", "Le", "Gt", "Ge", "IsNull", "NotNull", "If", "IfNot"};
    sqlite3_stmt* q = nullptr;
    Finally fin([&] { sqlite3_finalize(q); });
    const std::string program = "EXPLAIN " + Sql;
    if (sqlite3_prepare_v2(Db, program.c_str(), -1, &q, nullptr) != SQLITE_OK) return;
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
      // Column 1 of EXPLAIN is the opcode's name. Any opcode not listed, such as a function call,
      // a sorter or a limit counter, refuses to keep the read.
      const char* op = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
      if (!op || std::none_of(std::begin(kPlainOps), std::end(kPlainOps),
                              [&](const char* k) { return std::strcmp(k, op) == 0; }))
        return;
    }
    if (rc != SQLITE_DONE) return;
  }
  const char* keyName = sqlite3_column_name(St, key);
  for (int c = 0; c < ncols; ++c)
    if (c != key && sqlite3_stricmp(sqlite3_column_name(St, c), keyName) == 0) return;
  FKept.Sql = Sql;
  FKept.Mark = FConnection->ChangeMark();
  FKept.DataVersion = DataVersion;
  FKept.SchemaVersion = SchemaVersion;
  FKept.Key = key;
  FKept.Table = table;
  // The key name is stored quoted, ready to paste into that query.
  FKept.KeyName = U8(QuoteIdent(U16(keyName)));
  FKept.Types = Types;
  FKept.Valid = true;
}

// Brings the kept rows up to date by reading again the rows changed since
// the kept read; false (nothing changed yet, or the rows left half-merged
// for the full read that follows to replace) when that cannot be done.
bool TCustomADODataSet::ReadChangedRows(sqlite3* Db, sqlite3_stmt* St, const std::string& Sql) {
  TRowStore& store = Store();
  const auto ncols = static_cast<size_t>(sqlite3_column_count(St));
  // A different expanded text, an open transaction, or a changed column count rules out a partial
  // read.
  if (Sql != FKept.Sql || !sqlite3_get_autocommit(Db) || ncols != FKept.Types.size() ||
      store.ColumnCount() != ncols)
    return false;
  int moved = 0;
  if (sqlite3_file_control(Db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved) return false;
  const Int64 dataVersion = PragmaValue(Db, "PRAGMA data_version");
  // A commit by another connection or a schema change since the kept read means a full read is
  // needed.
  if (dataVersion != FKept.DataVersion || PragmaValue(Db, "PRAGMA schema_version") != FKept.SchemaVersion)
    return false;
  std::vector<Int64> ids;
  if (!FConnection->ChangedRows(FKept.Mark, FKept.Table, ids)) return false;
  // The statement's columns must still give the types the kept rows were stored with.
  if (DefineColumns(St, SQLITE_DONE, nullptr) != FKept.Types) return false;
  FLastReadRows = 0;
  std::sort(ids.begin(), ids.end());
  // Sorting and removing repeats lets each rowid be handled once, in key order.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (!ids.empty()) {
    // The changed rows as the statement gives them now, by key.
    std::string again = "SELECT * FROM (" + Sql + ") WHERE " + FKept.KeyName + " IN (";
    for (size_t i = 0; i < ids.size(); ++i) again += (i ? "," : "") + std::to_string(ids[i]);
    again += ") ORDER BY " + FKept.KeyName;
    sqlite3_stmt* q = nullptr;
    Finally fin([&] { sqlite3_finalize(q); });
    if (sqlite3_prepare_v2(Db, again.c_str(), -1, &q, nullptr) != SQLITE_OK ||
        static_cast<size_t>(sqlite3_column_count(q)) != ncols)
      return false;
    TRowStore fresh;
    fresh.Reset(ncols);
    std::vector<Int64> freshKeys;
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
      if (sqlite3_column_type(q, FKept.Key) != SQLITE_INTEGER) return false;
      freshKeys.push_back(sqlite3_column_int64(q, FKept.Key));
      ++FLastReadRows;
      // The fresh store's row ids are only its positions. Rows taken from it get their ids below.
      const size_t row = fresh.AppendRow(freshKeys.size());
      for (size_t c = 0; c < ncols; ++c) StoreColumn(fresh, row, q, static_cast<int>(c), FKept.Types[c]);
    }
    if (rc != SQLITE_DONE) return false;
    // Nobody else committed while they were read.
    if (PragmaValue(Db, "PRAGMA data_version") != dataVersion) return false;
    const auto keyCol = static_cast<size_t>(FKept.Key);
    auto keyAt = [&](size_t Row) { return store.Value(Row, keyCol).AsInt64(); };
    for (Int64 id : ids) {
      // The kept rows rise by key.
      size_t lo = 0, hi = store.RowCount();
      while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (keyAt(mid) < id)
          lo = mid + 1;
        else
          hi = mid;
      }
      const bool kept = lo < store.RowCount() && keyAt(lo) == id;
      const auto f = std::lower_bound(freshKeys.begin(), freshKeys.end(), id);
      const bool now = f != freshKeys.end() && *f == id;
      // A row in both sets is replaced in place and keeps its row id. A row only kept was deleted
      // or stopped matching, and is erased. A row only fresh is inserted at its place with a new
      // id. A row in neither was added and removed since the last read.
      if (kept && now)
        store.SetRowValues(lo, fresh.RowValues(static_cast<size_t>(f - freshKeys.begin())));
      else if (kept)
        store.Erase(lo);
      else if (now)
        store.Insert(lo, NewRowId(), fresh.RowValues(static_cast<size_t>(f - freshKeys.begin())));
    }
  }
  // The new mark makes the next partial read begin after the changes just merged.
  FKept.Mark = FConnection->ChangeMark();
  FLastReadPartial = true;
  if (!ids.empty()) AddRowsStep(std::move(ids), false);
  return true;
}

namespace {
// One counter serves every data set, so a mark given to one reader never matches another data
// set's steps.
UInt64 GRowsMarks = 0;  // marks are unique among all data sets
// Past this many changed keys the oldest marks are forgotten (a reader
// holding one reads everything again).
constexpr size_t kMaxRowsStepKeys = 65536;
}  // namespace

void TCustomADODataSet::AddRowsStep(std::vector<Int64> Keys, bool Full) {
  // A full read forgets all earlier steps, so marks from before it are no longer found.
  if (Full) {
    FRowsSteps.clear();
    FRowsStepKeys = 0;
  }
  FRowsStepKeys += Keys.size();
  // The new step's keys are counted before trimming, and the oldest steps go first. With 65536
  // keys held, a step of 10 keys removes old steps until the total fits. A single step above the
  // limit removes every older step.
  while (FRowsStepKeys > kMaxRowsStepKeys && !FRowsSteps.empty()) {
    FRowsStepKeys -= FRowsSteps.front().Keys.size();
    FRowsSteps.erase(FRowsSteps.begin());
  }
  // Each step records its mark, the keys it changed, and the row count after it, which RowsMark
  // checks.
  FRowsSteps.push_back({++GRowsMarks, std::move(Keys), Store().RowCount()});
}

UInt64 TCustomADODataSet::RowsMark() {
  // Rows emptied or written here, or a filter, are not what the marks say.
  if (!Active() || Filtered() || !FKept.Valid || FRowsSteps.empty() ||
      Store().RowCount() != FRowsSteps.back().Rows)
    return 0;
  return FRowsSteps.back().Mark;
}

Boolean TCustomADODataSet::ChangedRows(UInt64 Mark, String& KeyField, std::vector<TRowChange>& Changes) {
  Changes.clear();
  if (Mark == 0 || RowsMark() == 0) return false;
  size_t from = 0;
  while (from < FRowsSteps.size() && FRowsSteps[from].Mark != Mark) ++from;
  if (from == FRowsSteps.size()) return false;
  const auto keyCol = static_cast<size_t>(FKept.Key);
  if (FKept.Key < 0 || keyCol >= static_cast<size_t>(FieldDefs()->Count())) return false;
  KeyField = FieldDefs()->Items(FKept.Key)->Name();
  std::vector<Int64> keys;
  // Keys come from every step after the given mark. With steps A (full), B {4, 9} and C {9, 12},
  // the mark of A gives keys 4, 9 and 12.
  for (size_t i = from + 1; i < FRowsSteps.size(); ++i)
    keys.insert(keys.end(), FRowsSteps[i].Keys.begin(), FRowsSteps[i].Keys.end());
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  TRowStore& store = Store();
  for (Int64 key : keys) {
    size_t lo = 0, hi = store.RowCount();
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (store.Value(mid, keyCol).AsInt64() < key)
        lo = mid + 1;
      else
        hi = mid;
    }
    TRowChange change;
    change.Key = key;
    // A key still present gets its one-based record number and a bookmark. A key no longer present
    // is passed with only its key, meaning the row is gone.
    if (lo < store.RowCount() && store.Value(lo, keyCol).AsInt64() == key) {
      change.RecNo = static_cast<Integer>(lo) + 1;
      change.Bookmark = MakeBookmark(store.Id(lo));
    }
    Changes.push_back(std::move(change));
  }
  return true;
}

// Rows emptied in memory are still in the table: the next read is a full one.
// A kept read's rows rise by its rowid key: a full read keeps only such
// rows, partial reads merge changes at their place by key, and the data
// set's own writes forget the read.
bool TCustomADODataSet::RowsRiseBy(size_t Column) const {
  // Only a kept read promises rows in rising key order. Reopen's nearest-row search depends on
  // that promise.
  return FKept.Valid && FKept.Key >= 0 && Column == static_cast<size_t>(FKept.Key);
}

void TCustomADODataSet::Reopen() {
  if (!Active()) {
    Open();
    return;
  }
  // A pending edit is dealt with before closing, so the record's key and position are read from
  // settled data.
  CheckBrowseMode();
  const Integer keyCol = FKept.Valid ? FKept.Key : KeyColumn();
  String keyName;
  if (keyCol >= 0 && keyCol < FieldDefs()->Count()) keyName = FieldDefs()->Items(keyCol)->Name();
  Variant key = Null();
  const Integer recNo = IsEmpty() ? 0 : RecNo();
  // The key value is taken before closing, because the fields go away with the rows.
  if (TField* f = keyName.empty() || IsEmpty() ? nullptr : FindField(keyName)) key = f->Value();
  Close();
  Open();
  if (IsEmpty() || recNo <= 0) return;
  if (!VarIsNull(key)) {
    if (Locate(keyName, key, TLocateOptions())) return;
    TField* f = FindField(keyName);
    const size_t col = f ? static_cast<size_t>(f->Offset()) : SIZE_MAX;
    // When the row is gone and rows rise by key, the cursor lands on the next key. If the cursor
    // was on key 7 and 7 was deleted from rows 5, 7, 8, it lands on 8; if no key follows, it lands
    // on the last row.
    if (!Filtered() && f && f->IsDataField() && VarIsOrdinal(key) && RowsRiseBy(col)) {
      const size_t next = LowerBoundRow(col, key.AsInt64());
      const size_t rows = static_cast<size_t>(StoredRowCount());
      GoToRow(static_cast<Integer>(next < rows ? next : rows - 1));
      return;
    }
  }
  // Otherwise the cursor keeps its record number, capped at the new record count.
  SetRecNo(std::min(recNo, RecordCount()));
}

void TCustomADODataSet::RowsEmptied() {
  FKept.Valid = false;
  FRowsSteps.clear();
}

void TCustomADODataSet::ForgetKeptRows() {
  FKept.Valid = false;
  FRowsSteps.clear();
  // A closed data set still holds the rows InternalClose kept, and those are cleared here.
  if (!Active()) ClearRows();
}

// The single table all base columns share. Expression columns are skipped, and columns from two
// tables, as in a join, give "" so writes refuse.
String TCustomADODataSet::TableForUpdate() const {
  String table;
  for (const TColumnInfo& c : FColumns) {
    if (c.Table.empty()) continue;
    if (table.empty())
      table = c.Table;
    else if (CompareText(table, c.Table) != 0)
      return {};
  }
  return table;
}

Integer TCustomADODataSet::KeyColumn() const {
  Integer key = -1;
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].PrimaryKey) {
      // One primary-key column only. With none, or with a composite key, the result is -1.
      if (key >= 0) return -1;  // a composite key is not supported for writing back
      key = static_cast<Integer>(i);
    }
  return key;
}

void TCustomADODataSet::ApplyInsert(TMemRow& Row) {
  // The rows no longer follow the table's order (a row inserted at the
  // cursor, a key changed): the next read is a full one.
  FKept.Valid = false;
  FRowsSteps.clear();
  CheckConnection();
  FConnection->CheckFileInPlace();
  String table = TableForUpdate();
  if (table.empty()) DatabaseError(u"Insufficient base table information for updating", this);
  String cols, marks;
  std::vector<size_t> used;
  Integer autoCol = -1;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    if (FColumns[i].Column.empty()) continue;
    // An autoincrement column left Null is omitted, so the table assigns its value.
    if (FColumns[i].AutoInc && VarIsNull(Row.Values[i])) {
      autoCol = static_cast<Integer>(i);
      continue;
    }
    if (!cols.empty()) {
      cols += u", ";
      marks += u", ";
    }
    cols += QuoteIdent(FColumns[i].Column);
    marks += u"?";
    used.push_back(i);
  }
  // With no column to write, DEFAULT VALUES inserts a row of the table's defaults.
  String sqlText = used.empty()
                       ? u"INSERT INTO " + QuoteIdent(table) + u" DEFAULT VALUES"
                       : u"INSERT INTO " + QuoteIdent(table) + u" (" + cols + u") VALUES (" + marks + u")";
  std::string sql = U8(sqlText);
  sqlite3_stmt* st = nullptr;
  Finally finalize([&] { sqlite3_finalize(st); });
  if (sqlite3_prepare_v2(FConnection->Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    FConnection->RaiseError(Name());
  for (size_t k = 0; k < used.size(); ++k)
    BindValue(FConnection, st, static_cast<int>(k + 1), Row.Values[used[k]],
              FieldDefs()->Items(static_cast<Integer>(used[k]))->DataType(),
              FieldDefs()->Items(static_cast<Integer>(used[k]))->Name());
  if (sqlite3_step(st) != SQLITE_DONE) FConnection->RaiseError(Name());
  FConnection->CheckFileInPlace();
  const sqlite3_int64 rowid = sqlite3_last_insert_rowid(FConnection->Handle());
  // The new rowid becomes the value of the omitted autoincrement column.
  if (autoCol >= 0) Row.Values[static_cast<size_t>(autoCol)] = Variant(static_cast<Integer>(rowid));
  // A key column inserted as Null may have been given its value by the table
  // (an INTEGER PRIMARY KEY is the row id): read it back, so that the record
  // and the details linked to it carry the key the file holds.
  for (size_t i = 0; i < FColumns.size(); ++i) {
    // Only primary-key columns that were inserted as Null, and are not the autoincrement column
    // just filled, are read back.
    if (!FColumns[i].PrimaryKey || FColumns[i].Column.empty() || static_cast<Integer>(i) == autoCol ||
        !VarIsNull(Row.Values[i]))
      continue;
    std::string readBack = U8(u"SELECT " + QuoteIdent(FColumns[i].Column) + u" FROM " + QuoteIdent(table) +
                              u" WHERE rowid = ?");
    sqlite3_stmt* rb = nullptr;
    Finally finalizeReadBack([&] { sqlite3_finalize(rb); });
    // A table without row ids cannot be asked; its key then stays as inserted.
    if (sqlite3_prepare_v2(FConnection->Handle(), readBack.c_str(), -1, &rb, nullptr) != SQLITE_OK) continue;
    sqlite3_bind_int64(rb, 1, rowid);
    // The value is read back as its field type gives it, so the record holds what the file now
    // holds.
    if (sqlite3_step(rb) == SQLITE_ROW)
      Row.Values[i] = ColumnValue(rb, 0, FieldDefs()->Items(static_cast<Integer>(i))->DataType());
  }
}

void TCustomADODataSet::ApplyUpdate(const TMemRow& OldRow, TMemRow& NewRow) {
  FKept.Valid = false;
  FRowsSteps.clear();
  CheckConnection();
  FConnection->CheckFileInPlace();
  String table = TableForUpdate();
  Integer key = KeyColumn();
  if (table.empty() || key < 0)
    DatabaseError(u"Insufficient key column information for updating or refreshing", this);
  String sets;
  std::vector<size_t> used;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    if (FColumns[i].Column.empty()) continue;
    // A column is written only when its value or its variant type changed, so an Integer 5
    // replaced by an Int64 5 is still written. The WHERE uses the old key value, which lets the
    // key itself be changed.
    if (VarCompareValue(OldRow.Values[i], NewRow.Values[i]) == vrEqual &&
        VarType(OldRow.Values[i]) == VarType(NewRow.Values[i]))
      continue;
    if (!sets.empty()) sets += u", ";
    sets += QuoteIdent(FColumns[i].Column) + u" = ?";
    used.push_back(i);
  }
  // With nothing changed, no statement runs.
  if (used.empty()) return;
  std::string sql = U8(u"UPDATE " + QuoteIdent(table) + u" SET " + sets + u" WHERE " +
                       QuoteIdent(FColumns[static_cast<size_t>(key)].Column) + u" = ?");
  sqlite3_stmt* st = nullptr;
  Finally finalize([&] { sqlite3_finalize(st); });
  if (sqlite3_prepare_v2(FConnection->Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    FConnection->RaiseError(Name());
  int k = 1;
  for (size_t i : used)
    BindValue(FConnection, st, k++, NewRow.Values[i],
              FieldDefs()->Items(static_cast<Integer>(i))->DataType(),
              FieldDefs()->Items(static_cast<Integer>(i))->Name());
  BindValue(FConnection, st, k, OldRow.Values[static_cast<size_t>(key)],
            FieldDefs()->Items(key)->DataType(), FieldDefs()->Items(key)->Name());
  if (sqlite3_step(st) != SQLITE_DONE) FConnection->RaiseError(Name());
  FConnection->CheckFileInPlace();
  // No changed row means the key matched nothing, for example because another connection deleted
  // the row.
  if (sqlite3_changes(FConnection->Handle()) == 0)
    DatabaseError(
        u"Row cannot be located for updating. Some values may have been changed since it was last read",
        this);
}

void TCustomADODataSet::ApplyDelete(const TMemRow& Row) {
  FKept.Valid = false;
  FRowsSteps.clear();
  CheckConnection();
  FConnection->CheckFileInPlace();
  String table = TableForUpdate();
  Integer key = KeyColumn();
  if (table.empty() || key < 0)
    DatabaseError(u"Insufficient key column information for updating or refreshing", this);
  std::string sql = U8(u"DELETE FROM " + QuoteIdent(table) + u" WHERE " +
                       QuoteIdent(FColumns[static_cast<size_t>(key)].Column) + u" = ?");
  sqlite3_stmt* st = nullptr;
  Finally finalize([&] { sqlite3_finalize(st); });
  if (sqlite3_prepare_v2(FConnection->Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    FConnection->RaiseError(Name());
  BindValue(FConnection, st, 1, Row.Values[static_cast<size_t>(key)], FieldDefs()->Items(key)->DataType(),
            FieldDefs()->Items(key)->Name());
  if (sqlite3_step(st) != SQLITE_DONE) FConnection->RaiseError(Name());
  FConnection->CheckFileInPlace();
  // Deleting a row that is already gone raises, as an update does.
  if (sqlite3_changes(FConnection->Handle()) == 0)
    DatabaseError(
        u"Row cannot be located for updating. Some values may have been changed since it was last read",
        this);
}

// --- TADOTable, TADOQuery --------------------------------------------------------------

void TADOTable::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The command type makes StatementText read the whole table named by TableName.
  SetCommandType(cmdTable);
}

void TADOQuery::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FSQL = New<TStringList>();
}

void TADOQuery::Destroy() {
  // The base class is destroyed first, since it may still read the statement text. StatementText
  // returns "" once FSQL is null.
  inherited::Destroy();
  FreeAndNil(FSQL);
}

TStrings* TADOQuery::SQL() const { return FSQL; }

void TADOQuery::SetSQL(TStrings* Value) {
  if (Active()) Close();
  FSQL->Assign(Value);
  // The new text goes through SetCommandText, so the parameters are rebuilt from its markers when
  // ParamCheck allows.
  SetCommandText(FSQL->Text());
}

String TADOQuery::StatementText() const { return FSQL ? Trim(FSQL->Text()) : String(); }

Integer TADOQuery::ExecSQL() {
  CheckConnection();
  std::string sql = U8(StatementText());
  TADOConnection* c = Connection();
  FRowsAffected = 0;
  RunInTransaction(c, Name(), [&] {
    const char* tail = sql.c_str();
    // Each statement of the text is prepared in turn and bound from Parameters. "?" markers count
    // from 1 again in each statement, and all statements share one transaction.
    while (tail && *tail) {
      sqlite3_stmt* st = nullptr;
      Finally finalize([&] { sqlite3_finalize(st); });
      if (sqlite3_prepare_v2(c->Handle(), tail, -1, &st, &tail) != SQLITE_OK) c->RaiseError(Name());
      if (!st) break;
      int n = sqlite3_bind_parameter_count(st);
      for (int i = 1; i <= n; ++i) {
        const char* pn = sqlite3_bind_parameter_name(st, i);
        String name = pn ? U16(pn + 1) : IntToStr(i);
        TParameter* p = pn ? Parameters()->FindParam(name)
                           : (i - 1 < Parameters()->Count() ? Parameters()->Items(i - 1) : nullptr);
        if (!p) DatabaseErrorFmt(u"Parameter '%s' has no value", {name}, this);
        BindValue(c, st, i, p->Value(), p->DataType(), name);
      }
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) c->RaiseError(Name());
      // The total is the sum of rows each statement changed.
      FRowsAffected += sqlite3_changes(c->Handle());
    }
  });
  return FRowsAffected;
}

// --- TADOStoredProc ----------------------------------------------------------------------

void TADOStoredProc::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // A stored procedure runs through ExecProc and never opens as a data set.
  SetCommandType(cmdStoredProc);
}

void TADOStoredProc::Destroy() {
  // Prepared statements are finalized before the base class goes away.
  Unprepare();
  inherited::Destroy();
}

void TADOStoredProc::SetProcedureName(const String& Value) {
  if (Value == ProcedureName()) return;
  SetPrepared(false);
  SetCommandText(Value);
  // The list is emptied, and Parameters refills it from the new definition when next asked.
  inherited::Parameters()->Clear();
}

TParameters* TADOStoredProc::Parameters() {
  TParameters* p = inherited::Parameters();
  // The list is loaded on demand: only when it is empty, a name is set, the connection is open and
  // the component is not loading.
  if (p->Count() == 0 && !ProcedureName().empty() && Connection() && Connection()->Connected() &&
      !ComponentState().Contains(csLoading))
    p->Refresh();
  return p;
}

TADOStoredProc::TProcDef TADOStoredProc::LoadProcedure(TADOConnection* Connection, const String& Name) {
  // Procedures live in the __procedures table of the database, looked up by name ignoring case.
  if (!Connection || !Connection->Connected()) DatabaseError(u"Missing Connection or ConnectionString");
  sqlite3_stmt* st = nullptr;
  Finally finalize([&] { sqlite3_finalize(st); });
  String notFound = u"Procedure '" + Name + u"' not found in '" + Connection->DatabaseFileName() + u"'";
  int rc = sqlite3_prepare_v2(Connection->Handle(),
                              "SELECT params, sql FROM __procedures WHERE name = ?1 COLLATE NOCASE", -1,
                              &st, nullptr);
  if (rc != SQLITE_OK) {
    // A database without the procedures table has no procedure; any other
    // failure (a lock, a damaged file) is reported as it is.
    String msg = U16(sqlite3_errmsg(Connection->Handle()));
    // Without the table, the procedure is reported as not found and not as an SQL error.
    if (msg.find(u"no such table") != String::npos) DatabaseError(notFound, Connection);
    Connection->RaiseError(u"Procedure '" + Name + u"'");
  }
  std::string name8 = U8(Name);
  sqlite3_bind_text(st, 1, name8.c_str(), -1, SQLITE_TRANSIENT);
  rc = sqlite3_step(st);
  // No row means no procedure of that name.
  if (rc == SQLITE_DONE) DatabaseError(notFound, Connection);
  if (rc != SQLITE_ROW) Connection->RaiseError(u"Procedure '" + Name + u"'");
  TProcDef def;
  def.Params =
      ParseParams(Name, U16(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), Connection);
  def.Sql = U16(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  return def;
}

std::vector<std::pair<String, TFieldType>> TADOStoredProc::ParseParams(const String& Name,
                                                                       const String& Params,
                                                                       TComponent* Component) {
  std::vector<std::pair<String, TFieldType>> out;
  // The definition has the form name:type; name:type. "id:integer; note:string" gives id as
  // ftInteger and note as ftWideString, and empty items between semicolons are skipped.
  size_t start = 0;
  while (start < Params.size()) {
    size_t end = Params.find(u';', start);
    if (end == String::npos) end = Params.size();
    String item = Trim(Params.substr(start, end - start));
    start = end + 1;
    if (item.empty()) continue;
    size_t colon = item.find(u':');
    String pname = Trim(item.substr(0, colon));
    TFieldType t = colon == String::npos ? ftUnknown : ParamTypeOfName(item.substr(colon + 1));
    // An item with no name, no colon, or an unknown type raises with the procedure's name and the
    // item's text.
    if (pname.empty() || t == ftUnknown)
      DatabaseError(u"Procedure '" + Name + u"' has a bad parameter definition '" + item + u"'", Component);
    out.emplace_back(pname, t);
  }
  return out;
}

void TADOStoredProc::DeclareParameters(const String& Params) {
  // This fills the list from a definition string without reading __procedures.
  TParameters* p = inherited::Parameters();
  p->BeginUpdate();
  Finally endUpdate([&] { p->EndUpdate(); });
  p->Clear();
  for (auto& [name, type] : ParseParams(ProcedureName(), Params, this))
    p->CreateParameter(name, type, pdInput, 0, Unassigned());
}

void TADOStoredProc::Unprepare() {
  for (sqlite3_stmt* s : FStatements) sqlite3_finalize(s);
  FStatements.clear();
  FPrepared = false;
}

void TADOStoredProc::SetPrepared(Boolean Value) {
  if (!Value) {
    Unprepare();
    return;
  }
  if (FPrepared) return;
  CheckConnection();
  TProcDef def = LoadProcedure(Connection(), ProcedureName());
  std::string sql = U8(def.Sql);
  const char* tail = sql.c_str();
  std::vector<sqlite3_stmt*> statements;
  while (tail && *tail) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(Connection()->Handle(), tail, -1, &s, &tail) != SQLITE_OK) {
      // A failed prepare finalizes the statements made so far, and the procedure stays unprepared.
      for (sqlite3_stmt* p : statements) sqlite3_finalize(p);
      Connection()->RaiseError(u"Procedure '" + ProcedureName() + u"'");
    }
    if (s) statements.push_back(s);
  }
  // The definition and statements are taken only after all of them were prepared.
  FDef = std::move(def);
  FStatements = std::move(statements);
  FPrepared = true;
}

void TADOStoredProc::ExecProc() {
  CheckConnection();
  // An unprepared procedure is prepared for this call only, and unprepared after it even when the
  // call fails.
  bool temporary = !FPrepared;
  if (temporary) SetPrepared(true);
  Finally unprepare([&] {
    if (temporary) Unprepare();
  });
  TParameters* params = Parameters();
  // Parameters are matched to the definition by position, so their counts must agree.
  if (params->Count() != static_cast<Integer>(FDef.Params.size()))
    DatabaseError(Format(u"Procedure '%s' expects %d parameters, %d given",
                         {ProcedureName(), static_cast<Integer>(FDef.Params.size()), params->Count()}),
                  this);
  TADOConnection* c = Connection();
  RunInTransaction(c, Name(), [&] {
    for (sqlite3_stmt* s : FStatements) {
      sqlite3_reset(s);
      // Clearing the bindings leaves any marker bound below as NULL, instead of holding a value
      // from the last run.
      sqlite3_clear_bindings(s);
      for (size_t i = 0; i < FDef.Params.size(); ++i) {
        std::string marker = ":" + U8(FDef.Params[i].first);
        int index = sqlite3_bind_parameter_index(s, marker.c_str());
        // Only markers written as ":name" are bound. A parameter whose marker a statement lacks is
        // skipped for that statement.
        if (index > 0)
          BindValue(c, s, index, params->Items(static_cast<Integer>(i))->Value(), FDef.Params[i].second,
                    FDef.Params[i].first);
      }
      int rc;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) {
        String msg = ErrorText(c->Handle());
        // The statement is reset before raising, so it does not stay in the middle of a run. The
        // transaction then rolls back every statement of the call.
        sqlite3_reset(s);
        DatabaseError(ProcedureName() + u": " + msg, this);
      }
      sqlite3_reset(s);
    }
  });
}

// A stored procedure cannot be opened for rows, only run with ExecProc.
void TADOStoredProc::LoadRows() { DatabaseError(u"CommandText does not return a result set", this); }

void DefineStoredProcedure(TADOConnection* Connection, const String& Name, const String& Params,
                           const String& Sql) {
  if (!Connection->Connected()) Connection->Open();
  RunInTransaction(Connection, u"Procedure '" + Name + u"'", [&] {
    // The table is created on first use. Its name key ignores case, so "Foo" and "foo" are one
    // procedure.
    ExecSimple(Connection,
               "CREATE TABLE IF NOT EXISTS __procedures (name TEXT PRIMARY KEY COLLATE NOCASE, params TEXT "
               "NOT NULL, "
               "sql TEXT NOT NULL)",
               u"Procedure '" + Name + u"'");
    sqlite3_stmt* st = nullptr;
    Finally finalize([&] { sqlite3_finalize(st); });
    // An existing procedure of that name is replaced. The parameter text is stored as given and is
    // checked by ParseParams only when loaded.
    if (sqlite3_prepare_v2(Connection->Handle(),
                           "INSERT OR REPLACE INTO __procedures (name, params, sql) VALUES (?1, ?2, ?3)", -1,
                           &st, nullptr) != SQLITE_OK)
      Connection->RaiseError(Name);
    std::string n = U8(Name), p = U8(Params), s = U8(Sql);
    sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, p.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, s.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) Connection->RaiseError(Name);
  });
}

void RegisterDataClasses() {
  // Field classes are registered first, then the data components, so all of them can be created by
  // class name.
  RegisterFieldClasses();
  RegisterClasses({TMemDataSet::StaticClass(), TADOConnection::StaticClass(), TADODataSet::StaticClass(),
                   TADOTable::StaticClass(), TADOQuery::StaticClass(), TADOStoredProc::StaticClass()});
}

// --- Class metadata -----------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TADOConnection, P) {
  // The defaults given here match what each Create sets.
  P.Property(u"CommandTimeout", &TADOConnection::CommandTimeout, &TADOConnection::SetCommandTimeout)
      .Default(30);
  P.Property(u"Connected", &TADOConnection::Connected, &TADOConnection::SetConnected).Default(false);
  P.Property(u"ConnectionString", &TADOConnection::ConnectionString, &TADOConnection::SetConnectionString);
  P.Property(u"KeepConnection", &TADOConnection::KeepConnection, &TADOConnection::SetKeepConnection)
      .Default(true);
  P.Property(u"LoginPrompt", &TADOConnection::LoginPrompt, &TADOConnection::SetLoginPrompt).Default(true);
  P.Property(u"Mode", &TADOConnection::Mode, &TADOConnection::SetMode).Default(cmUnknown);
  P.Property(u"AfterConnect", &TADOConnection::AfterConnect, &TADOConnection::SetAfterConnect);
  P.Property(u"AfterDisconnect", &TADOConnection::AfterDisconnect, &TADOConnection::SetAfterDisconnect);
  P.Property(u"BeforeConnect", &TADOConnection::BeforeConnect, &TADOConnection::SetBeforeConnect);
  P.Property(u"BeforeDisconnect", &TADOConnection::BeforeDisconnect, &TADOConnection::SetBeforeDisconnect);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TParameter, P) {
  P.Property(u"Name", &TParameter::Name, &TParameter::SetName);
  P.Property(u"DataType", &TParameter::DataType, &TParameter::SetDataType).Default(ftUnknown);
  P.Property(u"Direction", &TParameter::Direction, &TParameter::SetDirection).Default(pdInput);
  P.Property(u"NumericScale", &TParameter::NumericScale, &TParameter::SetNumericScale).Default(Byte(0));
  P.Property(u"Precision", &TParameter::Precision, &TParameter::SetPrecision).Default(Byte(0));
  P.Property(u"Size", &TParameter::Size, &TParameter::SetSize).Default(0);
  P.Property(u"Value", &TParameter::Value, &TParameter::SetValue);
}
CL_IMPLEMENT_CLASS(TParameters)

CL_IMPLEMENT_CLASS_PUBLISHED(TCustomADODataSet, P) {
  // These properties are shared by every ADO data set. Each derived class below adds the property
  // that names its command.
  P.Property(u"Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
  P.Property(u"AutoCalcFields", &TDataSet::AutoCalcFields, &TDataSet::SetAutoCalcFields).Default(true);
  P.Property(u"Connection", &TCustomADODataSet::Connection, &TCustomADODataSet::SetConnection);
  P.Property(u"CursorType", &TCustomADODataSet::CursorType, &TCustomADODataSet::SetCursorType)
      .Default(ctKeyset);
  P.Property(u"Filter", &TDataSet::Filter, &TDataSet::SetFilter);
  P.Property(u"Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered).Default(false);
  P.Property(u"LockType", &TCustomADODataSet::LockType, &TCustomADODataSet::SetLockType)
      .Default(ltOptimistic);
  P.Property(u"ParamCheck", &TCustomADODataSet::ParamCheck, &TCustomADODataSet::SetParamCheck).Default(true);
  P.Property(u"Parameters", &TCustomADODataSet::Parameters, &TCustomADODataSet::SetParameters);
  PublishDataSetEvents(P);
}

// TADODataSet exposes the command text and type directly. TADOTable uses TableName, TADOQuery uses
// SQL, and TADOStoredProc uses ProcedureName.
CL_IMPLEMENT_CLASS_PUBLISHED(TADODataSet, P) {
  P.Property(u"CommandText", &TCustomADODataSet::CommandText, &TCustomADODataSet::SetCommandText);
  P.Property(u"CommandType", &TCustomADODataSet::CommandType, &TCustomADODataSet::SetCommandType)
      .Default(cmdText);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TADOTable, P) {
  P.Property(u"TableName", &TADOTable::TableName, &TADOTable::SetTableName);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TADOQuery, P) { P.Property(u"SQL", &TADOQuery::SQL, &TADOQuery::SetSQL); }
CL_IMPLEMENT_CLASS_PUBLISHED(TADOStoredProc, P) {
  P.Property(u"ProcedureName", &TADOStoredProc::ProcedureName, &TADOStoredProc::SetProcedureName);
  P.Property(u"Prepared", &TADOStoredProc::Prepared, &TADOStoredProc::SetPrepared).Default(false);
}
