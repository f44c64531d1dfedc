// The in-memory cursor, the filter expression and the in-memory data set.
#include "platform/db/MemData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/classes/TypInfoBuild.h"
#include "platform/db/DBPublish.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"

using namespace dbconsts;

// --- Filter expressions ------------------------------------------------------------
//
//   expr  := and { "or" and }        and := not { "and" not }
//   not   := "not" not | "(" expr ")" | operand [ op operand | "is" ["not"] "null" ]
//   op    := = <> < > <= >=          operand := name | [name] | 'text' | number | null | true | false
//
// Text compared with "=" may end in "*" (a prefix match) unless
// foNoPartialCompare; foCaseInsensitive compares text without regard to case.

namespace memdata_detail {

// Or and And nodes use L and R; Not uses only L; Compare uses L, R and Op; IsNull uses L and
// Negated; Field uses Name and Value uses Value.
enum TNodeKind { nkOr, nkAnd, nkNot, nkCompare, nkIsNull, nkField, nkValue };
enum TCompareOp { coEq, coNe, coLt, coGt, coLe, coGe };

// One node of a parsed filter tree; children are held by shared_ptr, so FFilterTree and copies of
// it share the nodes.
struct TFilterNode {
  TNodeKind Kind{};
  TCompareOp Op{};
  bool Negated = false;  // "is not null"
  String Name;           // field name
  Variant Value;         // literal
  std::shared_ptr<TFilterNode> L, R;
};

}  // namespace memdata_detail

namespace {

using memdata_detail::TFilterNode;
using NodePtr = std::shared_ptr<TFilterNode>;
using namespace memdata_detail;

// A recursive-descent parser for the grammar above, one method per rule; it keeps a reference to
// the text, so the String must outlive the parser.
class TFilterParser {
 public:
  explicit TFilterParser(const String& Text) : S(Text) {}

  // The whole text must be used: for "[a] = 1 b", ParseOr stops before "b", and the leftover text
  // fails.
  NodePtr Parse() {
    NodePtr n = ParseOr();
    SkipBlanks();
    if (P < S.size()) Fail(u"unexpected text");
    return n;
  }

 private:
  const String& S;
  // P is the read position in S; Depth counts the ParseNot calls currently open.
  size_t P = 0;
  int Depth = 0;

  // Raises a database error that carries the reason and the whole filter text; it never returns,
  // so callers need no value after it.
  [[noreturn]] void Fail(const String& Why) {
    DatabaseErrorFmt(SFilterExpression, {Why + u" in \"" + S + u"\""});
  }

  void SkipBlanks() {
    while (P < S.size() && (S[P] == u' ' || S[P] == u'\t' || S[P] == u'\r' || S[P] == u'\n')) ++P;
  }

  // Any character above 0x7F counts as a name character, so non-ASCII field names parse without
  // brackets.
  static bool IsIdentChar(Char C) {
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_' ||
           C > 0x7F;
  }

  // Accepts a keyword (case-insensitive) followed by a non-identifier character.
  bool Keyword(const char16_t* Word) {
    SkipBlanks();
    size_t n = std::char_traits<char16_t>::length(Word);
    if (P + n > S.size()) return false;
    if (CompareText(S.substr(P, n), Word) != 0) return false;
    // A keyword must not run into a name: "order" does not match "or", and "nothing" does not
    // match "not".
    if (P + n < S.size() && IsIdentChar(S[P + n])) return false;
    P += n;
    return true;
  }

  // Builds a two-child node; for nkNot, R is nullptr.
  NodePtr Binary(TNodeKind K, NodePtr L, NodePtr R) {
    auto n = std::make_shared<TFilterNode>();
    n->Kind = K;
    n->L = std::move(L);
    n->R = std::move(R);
    return n;
  }

  // Left-associative: "a or b or c" becomes Or(Or(a,b),c); "and" binds tighter because each side
  // is parsed by ParseAnd.
  NodePtr ParseOr() {
    NodePtr l = ParseAnd();
    while (Keyword(u"or")) l = Binary(nkOr, l, ParseAnd());
    return l;
  }

  NodePtr ParseAnd() {
    NodePtr l = ParseNot();
    while (Keyword(u"and")) l = Binary(nkAnd, l, ParseNot());
    return l;
  }

  NodePtr ParseNot() {
    // The limit of 100 bounds the recursion through "not" and parentheses; Finally lowers Depth
    // again whether the method returns or throws.
    if (++Depth > 100) Fail(u"nesting too deep");
    Finally depth([&] { --Depth; });
    // "not" covers only the next not-level: "not [a] = 1 and [b] = 2" parses as And(Not(a=1),
    // b=2).
    if (Keyword(u"not")) return Binary(nkNot, ParseNot(), nullptr);
    SkipBlanks();
    // A parenthesis starts over at ParseOr, so "or" inside it groups before the surrounding "and".
    if (P < S.size() && S[P] == u'(') {
      ++P;
      NodePtr inner = ParseOr();
      SkipBlanks();
      if (P >= S.size() || S[P] != u')') Fail(u"missing )");
      ++P;
      return inner;
    }
    NodePtr left = ParseOperand();
    // Handles "x is null" and "x is not null"; the optional "not" sets Negated.
    if (Keyword(u"is")) {
      auto n = std::make_shared<TFilterNode>();
      n->Kind = nkIsNull;
      n->Negated = Keyword(u"not");
      if (!Keyword(u"null")) Fail(u"NULL expected");
      n->L = left;
      return n;
    }
    SkipBlanks();
    TCompareOp op;
    // Two-character operators are tried first; otherwise "<=" would be read as "<" followed by an
    // operand starting with "=".
    if (Match(u"<>"))
      op = coNe;
    else if (Match(u"<="))
      op = coLe;
    else if (Match(u">="))
      op = coGe;
    else if (Match(u"="))
      op = coEq;
    else if (Match(u"<"))
      op = coLt;
    else if (Match(u">"))
      op = coGt;
    else
      Fail(u"comparison expected");
    // Operands keep their written order, so "5 < [a]" leaves the literal on the left; Compare
    // works out which side is the field.
    auto n = Binary(nkCompare, left, ParseOperand());
    n->Op = op;
    return n;
  }

  // Exact, case-sensitive match at P, with no blank skipping (the caller has already skipped); at
  // the end of the text the compared part is empty and fails.
  bool Match(const char16_t* Tok) {
    size_t n = std::char_traits<char16_t>::length(Tok);
    if (S.compare(P, n, Tok) == 0) {
      P += n;
      return true;
    }
    return false;
  }

  NodePtr ParseOperand() {
    SkipBlanks();
    if (P >= S.size()) Fail(u"operand expected");
    auto n = std::make_shared<TFilterNode>();
    Char c = S[P];
    // Text may be quoted with ' or "; a doubled quote inside stands for one, so 'it''s' reads as
    // it's.
    if (c == u'\'' || c == u'"') {
      Char q = c;
      ++P;
      String text;
      for (;;) {
        if (P >= S.size()) Fail(u"unterminated string");
        if (S[P] == q) {
          if (P + 1 < S.size() && S[P + 1] == q) {
            text.push_back(q);
            P += 2;
            continue;
          }
          ++P;
          break;
        }
        text.push_back(S[P++]);
      }
      n->Kind = nkValue;
      n->Value = Variant(text);
      return n;
    }
    if (c == u'[') {
      // A bracketed name is taken verbatim, spaces included; the name runs to the first ']'.
      size_t e = S.find(u']', P);
      if (e == String::npos) Fail(u"missing ]");
      n->Kind = nkField;
      n->Name = S.substr(P + 1, e - P - 1);
      P = e + 1;
      return n;
    }
    // A number may start with a sign or a dot; '+' and '-' continue it only right after e/E, so
    // "1e-3" is one token, while a lone "-" fails as a bad number.
    if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.') {
      size_t start = P++;
      while (P < S.size() &&
             ((S[P] >= u'0' && S[P] <= u'9') || S[P] == u'.' || S[P] == u'e' || S[P] == u'E' ||
              ((S[P] == u'-' || S[P] == u'+') && (S[P - 1] == u'e' || S[P - 1] == u'E'))))
        ++P;
      String num = S.substr(start, P - start);
      Int64 i;
      if (TryStrToInt64(num, i)) {
        // Whole numbers that fit 32 bits become Integer, larger ones Int64: "3000000000" becomes
        // Int64.
        n->Value = i >= -2147483648LL && i <= 2147483647LL ? Variant(static_cast<Integer>(i)) : Variant(i);
      } else {
        // Literals use "." whatever the locale.
        TFormatSettings fs = FormatSettings();
        // The decimal separator is set only on a copy of the settings, so "1.5" parses as 1.5
        // under any locale without changing the shared settings.
        fs.DecimalSeparator = u'.';
        double d;
        if (!TryStrToFloat(num, d, fs)) Fail(u"bad number " + num);
        n->Value = Variant(d);
      }
      n->Kind = nkValue;
      return n;
    }
    if (IsIdentChar(c)) {
      size_t start = P;
      while (P < S.size() && IsIdentChar(S[P])) ++P;
      String word = S.substr(start, P - start);
      n->Kind = nkValue;
      // null, true and false are matched without regard to case; any other word is a field name,
      // so "[Name] = abc" compares field Name with field abc.
      if (CompareText(word, u"null") == 0)
        n->Value = Null();
      else if (CompareText(word, u"true") == 0)
        n->Value = Variant(true);
      else if (CompareText(word, u"false") == 0)
        n->Value = Variant(false);
      else {
        n->Kind = nkField;
        n->Name = word;
      }
      return n;
    }
    // Reached for a character that cannot start an operand, such as '<' where an operand belongs.
    Fail(u"operand expected");
  }
};

// Null and Empty both count as no value.
bool IsBlankV(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

// Field types whose values are compared as strings (with prefix matching allowed); GUID fields are
// included.
bool IsTextField(TField* F) {
  switch (F->DataType()) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftGuid:
      return true;
    default:
      return false;
  }
}

// Evaluates a parsed tree against a data set with the given options; field values come from
// FieldByName on DataSet, so they are those of the record its fields currently read.
struct TFilterEval {
  TDataSet* DataSet;
  TFilterOptions Options;

  // An operand's value and, for a field, the field.
  Variant Operand(const TFilterNode& N, TField*& Field) {
    if (N.Kind == nkField) {
      Field = DataSet->FieldByName(N.Name);
      return Field->AsVariant();
    }
    Field = nullptr;
    return N.Value;
  }

  bool Compare(const TFilterNode& N) {
    TField* lf = nullptr;
    TField* rf = nullptr;
    Variant l = Operand(*N.L, lf);
    Variant r = Operand(*N.R, rf);
    // With a blank side, "=" holds only when both are blank and "<>" when exactly one is; every
    // ordering test is false. For example, with a Null in [a], "[a] = null" is true and "[a] > 1"
    // is false.
    if (IsBlankV(l) || IsBlankV(r)) {
      bool both = IsBlankV(l) && IsBlankV(r);
      return N.Op == coEq ? both : N.Op == coNe ? !both : false;
    }
    // The left field is preferred when deciding whether to compare as text.
    TField* f = lf ? lf : rf;
    int cmp;
    if ((f && IsTextField(f)) || (VarIsStr(l) && VarIsStr(r))) {
      String a = VarToStr(l), b = VarToStr(r);
      // The literal is whichever side is not a field; when both or neither side is a field, the
      // right side is taken as the literal.
      bool swapped = !lf && rf;
      String& lit = swapped ? a : b;
      String& val = swapped ? b : a;
      // Prefix match: "[Name] = 'Jo*'" with Name "John" drops the '*', cuts the value to "Jo" and
      // gives cmp 0. A value shorter than the prefix is left as it is and compares unequal.
      if ((N.Op == coEq || N.Op == coNe) && !Options.Contains(foNoPartialCompare) && !lit.empty() &&
          lit.back() == u'*') {
        lit.pop_back();
        if (val.size() > lit.size()) val.resize(lit.size());
      }
      // The case option picks between a case-insensitive and a case-sensitive string compare; the
      // truncation above happens before either.
      cmp = Options.Contains(foCaseInsensitive) ? AnsiCompareText(a, b) : CompareStr(a, b);
    } else {
      try {
        // A literal facing a field is converted with that field's ConvertValue, so both sides
        // compare as the field's type.
        if (lf && !rf) r = lf->ConvertValue(r);
        if (rf && !lf) l = rf->ConvertValue(l);
        TVariantRelationship rel = VarCompareValue(l, r);
        // Values that cannot be ordered (vrNotEqual) satisfy only "<>".
        if (rel == vrNotEqual) return N.Op == coNe;
        cmp = rel == vrEqual ? 0 : rel == vrLessThan ? -1 : 1;
      } catch (const Exception&) {
        // A failed conversion or comparison counts as unequal: only "<>" holds.
        return N.Op == coNe;
      }
    }
    switch (N.Op) {
      case coEq:
        return cmp == 0;
      case coNe:
        return cmp != 0;
      case coLt:
        return cmp < 0;
      case coGt:
        return cmp > 0;
      case coLe:
        return cmp <= 0;
      case coGe:
        return cmp >= 0;
    }
    return false;
  }

  // And and Or short-circuit; a bare field or value is tested as a Boolean, and a blank value is
  // false.
  bool Eval(const TFilterNode& N) {
    switch (N.Kind) {
      case nkOr:
        return Eval(*N.L) || Eval(*N.R);
      case nkAnd:
        return Eval(*N.L) && Eval(*N.R);
      case nkNot:
        return !Eval(*N.L);
      case nkCompare:
        return Compare(N);
      case nkIsNull: {
        TField* f;
        bool blank = IsBlankV(Operand(*N.L, f));
        return N.Negated ? !blank : blank;
      }
      case nkField: {
        TField* f;
        Variant v = Operand(N, f);
        return !IsBlankV(v) && v.AsBoolean();
      }
      case nkValue:
        return !IsBlankV(N.Value) && N.Value.AsBoolean();
    }
    return false;
  }
};

}  // namespace

// --- Record buffers read from a row store -------------------------------------------

void TRecordBuffer::Clear(size_t Slots) {
  // Every slot becomes Null and the source is detached, so nothing is read lazily afterwards.
  Values.assign(Slots, Null());
  Source = nullptr;
}

// Reads one slot lazily from its source row; the caller must have a source attached. Slots past
// the store's columns hold calculated and lookup values and are not read here.
void TRecordBuffer::LoadSlot(size_t Index) {
  if (Index >= Source->ColumnCount()) return;  // calculated and lookup slots
  // A changed generation means rows may have moved, so the row is found again by its id: a buffer
  // filled from row 5, with a row since inserted before it, reads from row 6.
  if (Source->Generation() != SourceGeneration) {
    std::ptrdiff_t row = Source->IndexOfId(SourceId);
    if (row < 0) {
      // The row is gone: what was not read yet reads as Null.
      for (size_t i = 0; i < Source->ColumnCount() && i < Values.size(); ++i)
        if (Values[i].VType() == varEmpty) Values[i] = Null();
      // Once detached, later reads see the Nulls instead of searching again.
      Source = nullptr;
      return;
    }
    SourceRow = static_cast<size_t>(row);
    SourceGeneration = Source->Generation();
  }
  // The value is cached in the slot, so it is read from the store only once.
  Values[Index] = Source->Value(SourceRow, Index);
}

// An unread slot of an unchanged store is returned straight from the store without caching it.
// Otherwise the value is moved out while a source is attached, which leaves the slot Empty as
// FillBuffer expects, and copied once the buffer is detached.
Variant TRecordBuffer::TakeSlot(size_t Index) {
  Variant& v = Values[Index];
  if (v.VType() == varEmpty && Index < Source->ColumnCount() && Source->Generation() == SourceGeneration)
    return Source->Value(SourceRow, Index);
  Slot(Index);
  return Source ? std::move(v) : v;
}

// The fast path for text applies under the same conditions as TakeSlot's direct read; false tells
// the caller to take the slow path. The checks short-circuit in order, so TextInto is called only
// for an unread slot of an unchanged store.
bool TRecordBuffer::TakeSlotText(size_t Index, String& Out) {
  return Values[Index].VType() == varEmpty && Index < Source->ColumnCount() &&
         Source->Generation() == SourceGeneration && Source->TextInto(SourceRow, Index, Out);
}

// Reads every unread slot and then detaches, so the buffer no longer depends on the store; the
// loop re-checks Source because LoadSlot detaches when the row is gone.
void TRecordBuffer::LoadAll() {
  if (!Source) return;
  for (size_t i = 0; Source && i < Values.size(); ++i)
    if (Values[i].VType() == varEmpty) LoadSlot(i);
  Source = nullptr;
}

// --- TCustomMemDataSet ------------------------------------------------------------------

void TCustomMemDataSet::Destroy() {
  // The store and key index are released after the inherited teardown.
  inherited::Destroy();
  FStore.Reset(0);
  FKeyIndex.reset();
}

// Writes the id as 8 bytes, lowest byte first: id 0x0102 gives 02 01 00 00 00 00 00 00. FillBuffer
// writes the same layout and BookmarkToId reads it back.
TBookmark TCustomMemDataSet::MakeBookmark(UInt64 Id) {
  TBookmark b(8);
  for (int i = 0; i < 8; ++i) b[static_cast<size_t>(i)] = static_cast<Byte>(Id >> (8 * i));
  return b;
}

bool TCustomMemDataSet::BookmarkToId(const TBookmark& B, UInt64& Id) {
  // Any other length, including an empty bookmark, is rejected.
  if (B.size() != 8) return false;
  Id = 0;
  for (int i = 7; i >= 0; --i) Id = (Id << 8) | B[static_cast<size_t>(i)];
  return true;
}

void TCustomMemDataSet::ClearRows() {
  // Keeps the column count, drops every row and the key index, and puts the cursor before the
  // first row.
  FStore.Reset(FStore.ColumnCount());
  FKeyIndex.reset();
  FCursor = -1;
}

UInt64 TCustomMemDataSet::CursorId() const {
  // Returns 0 when the cursor is before the first row or past the last; SetCursorToId treats 0 as
  // no row.
  if (FCursor < 0 || FCursor >= static_cast<Integer>(FStore.RowCount())) return 0;
  return FStore.Id(static_cast<size_t>(FCursor));
}

void TCustomMemDataSet::SetCursorToId(UInt64 Id, Integer Otherwise) {
  Integer i = Id ? IndexOfId(Id) : -1;
  // The fallback is clamped to the end position: an old cursor of 10 with 7 rows left becomes 7.
  FCursor = i >= 0 ? i : std::min(Otherwise, static_cast<Integer>(FStore.RowCount()));
}

void TCustomMemDataSet::InternalInitFieldDefs() {
  // Persistent fields define the structure when no definitions were given.
  if (FieldDefs()->Count() == 0) {
    for (Integer i = 0; i < FieldCount(); ++i) {
      TField* f = Fields()->Fields(i);
      // Only data fields become definitions; calculated and lookup fields add no store columns.
      if (f->FieldKind() != fkData) continue;
      FieldDefs()->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
  }
}

void TCustomMemDataSet::InternalOpen() {
  InternalInitFieldDefs();
  // The definitions must exist before the rows load; Reshape then gives the store one column per
  // definition.
  LoadRows();
  FStore.Reshape(static_cast<size_t>(FieldDefs()->Count()));
  // Cursor -1 means before the first row; the first gmNext moves it to 0.
  FCursor = -1;
  FCursorOpen = true;
}

void TCustomMemDataSet::InternalClose() {
  FCursorOpen = false;
  // Closing drops the key index but keeps the rows in FStore.
  FKeyIndex.reset();
}

void TCustomMemDataSet::FillBuffer(TRecordBuffer* Buffer, Integer Row) {
  // The values are read from the store when a field asks for them.
  size_t slots = static_cast<size_t>(SlotCount());
  // SlotCount covers the store columns plus the calculated and lookup slots; the vector is resized
  // only when that count changes.
  if (Buffer->Values.size() != slots) Buffer->Values.resize(slots);
  size_t n = std::min(FStore.ColumnCount(), slots);
  for (size_t i = 0; i < n; ++i)
    if (Buffer->Values[i].VType() != varEmpty) VarClear(Buffer->Values[i]);  // slots moved out are Empty
  size_t row = static_cast<size_t>(Row);
  UInt64 id = FStore.Id(row);
  Buffer->Source = &FStore;
  Buffer->SourceRow = row;
  Buffer->SourceId = id;
  // The generation is recorded so LoadSlot can tell whether SourceRow still points at this row.
  Buffer->SourceGeneration = FStore.Generation();
  Buffer->Bookmark.resize(8);
  for (int i = 0; i < 8; ++i) Buffer->Bookmark[static_cast<size_t>(i)] = static_cast<Byte>(id >> (8 * i));
  Buffer->Flag = bfCurrent;
}

Boolean TCustomMemDataSet::RowAccepted(Integer Index, TRecordBuffer* Scratch) {
  // Without a filter, every row is accepted without filling the scratch buffer.
  if (!Filtered()) return true;
  FillBuffer(Scratch, Index);
  return RecordFilter(Scratch);
}

// The cursor ranges from -1 (before the first row) to n (past the last). Rows the filter rejects
// are skipped in the direction of travel, and calculated fields are computed only for the row
// returned.
TGetResult TCustomMemDataSet::GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, Boolean DoCheck) {
  Integer n = static_cast<Integer>(FStore.RowCount());
  for (;;) {
    switch (GetMode) {
      case gmNext:
        // With n = 3 and the cursor on row 2, gmNext moves it to 3 and reports EOF; further calls
        // leave it at 3.
        if (FCursor < n) ++FCursor;
        if (FCursor >= n) {
          FCursor = n;
          return grEOF;
        }
        break;
      case gmPrior:
        if (FCursor >= 0) --FCursor;
        if (FCursor < 0) {
          FCursor = -1;
          return grBOF;
        }
        break;
      case gmCurrent:
        if (FCursor < 0 || FCursor >= n) return grError;
        break;
    }
    FillBuffer(Buffer, FCursor);
    if (Filtered() && !RecordFilter(Buffer)) {
      // A rejected current row is reported as an error rather than moving the cursor.
      if (GetMode == gmCurrent) return grError;
      continue;
    }
    GetCalcFields(Buffer);
    return grOK;
  }
}

void TCustomMemDataSet::InternalSetToRecord(TRecordBuffer* Buffer) {
  UInt64 id;
  // An EOF buffer moves the cursor past the last row.
  if (Buffer->Flag == bfEOF) {
    FCursor = static_cast<Integer>(FStore.RowCount());
    return;
  }
  // A buffer filled from the unchanged store still knows its row, so no id search is needed.
  if (Buffer->Source == &FStore && Buffer->SourceGeneration == FStore.Generation()) {
    FCursor = static_cast<Integer>(Buffer->SourceRow);
    return;
  }
  // Otherwise the row is found by the bookmark's id; if that row is gone, the cursor is left where
  // it was.
  if (BookmarkToId(Buffer->Bookmark, id)) {
    Integer i = IndexOfId(id);
    if (i >= 0) FCursor = i;
  }
}

void TCustomMemDataSet::InternalGotoBookmark(const TBookmark& ABookmark) {
  UInt64 id;
  Integer i = BookmarkToId(ABookmark, id) ? IndexOfId(id) : -1;
  // A malformed bookmark and a deleted row both raise record-not-found.
  if (i < 0) DatabaseError(SRecordNotFound, this);
  FCursor = i;
}

Boolean TCustomMemDataSet::BookmarkValid(const TBookmark& ABookmark) {
  UInt64 id;
  // Always false while the data set is inactive.
  return Active() && BookmarkToId(ABookmark, id) && IndexOfId(id) >= 0;
}

Integer TCustomMemDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  // Empty bookmarks sort before non-empty ones; two empty bookmarks are equal.
  if (Bookmark1.empty() || Bookmark2.empty()) {
    if (Bookmark1.empty() && Bookmark2.empty()) return 0;
    return Bookmark1.empty() ? -1 : 1;
  }
  UInt64 a, b;
  Integer ia = BookmarkToId(Bookmark1, a) ? IndexOfId(a) : -1;
  Integer ib = BookmarkToId(Bookmark2, b) ? IndexOfId(b) : -1;
  // Order follows the rows' current positions, not their ids; bookmarks of two deleted rows both
  // give -1 and compare equal.
  if (ia == ib) return 0;
  return ia < ib ? -1 : 1;
}

void TCustomMemDataSet::InternalPost() {
  inherited::InternalPost();  // required fields
  TRecordBuffer* b = ActiveBuffer();
  // Unread slots are loaded before copying, so values not yet read are still saved.
  b->LoadAll();
  size_t n = static_cast<size_t>(FieldDefs()->Count());
  TMemRow row;
  row.Values.assign(b->Values.begin(),
                    b->Values.begin() + static_cast<std::ptrdiff_t>(std::min(n, b->Values.size())));
  // The row gets exactly one value per definition: calculated slots past that count are dropped,
  // and missing values are padded with Null.
  row.Values.resize(n, Null());
  // An edit keeps the row's id and position; ApplyUpdate gets the old and new rows before the
  // store changes, so if it throws, the store keeps the old values.
  if (State() == dsEdit) {
    UInt64 id;
    Integer i = BookmarkToId(b->Bookmark, id) ? IndexOfId(id) : -1;
    if (i < 0) DatabaseError(SRecordNotFound, this);
    row.Id = id;
    TMemRow old{id, FStore.RowValues(static_cast<size_t>(i))};
    ApplyUpdate(old, row);
    FStore.SetRowValues(static_cast<size_t>(i), row.Values);
    FCursor = i;
    return;
  }
  // Auto-increment fields of the in-memory store take the next number.
  for (Integer d = 0; d < FieldDefs()->Count(); ++d) {
    size_t col = static_cast<size_t>(d);
    // Only Null auto-increment values are filled, with one more than the column's largest value:
    // values 3, 7 and Null give 8, and an empty store gives 1.
    if (FieldDefs()->Items(d)->DataType() != ftAutoInc || !VarIsNull(row.Values[col])) continue;
    Int64 max = 0;
    for (size_t r = 0; r < FStore.RowCount(); ++r) {
      if (FStore.IsNull(r, col)) continue;
      Int64 v = FStore.Value(r, col).AsInt64();
      if (v > max) max = v;
    }
    row.Values[col] = Variant(static_cast<Integer>(max + 1));
  }
  // FLastId advances only after ApplyInsert returns, so a failed insert uses up no id.
  row.Id = FLastId + 1;
  ApplyInsert(row);
  FLastId = row.Id;
  Integer at = static_cast<Integer>(FStore.RowCount());
  UInt64 before;
  // An inserted record goes at the position of the row whose id its bookmark holds, pushing that
  // row down; otherwise, or if that row is gone, it is appended.
  if (b->Flag == bfInserted && BookmarkToId(b->Bookmark, before)) {
    Integer i = IndexOfId(before);
    if (i >= 0) at = i;
  }
  FStore.Insert(static_cast<size_t>(at), row.Id, row.Values);
  FCursor = at;
}

void TCustomMemDataSet::InternalDelete() {
  // Deleting with the cursor before the first row or past the last raises record-not-found;
  // ApplyDelete runs before the row is erased.
  if (FCursor < 0 || FCursor >= static_cast<Integer>(FStore.RowCount())) DatabaseError(SRecordNotFound, this);
  size_t i = static_cast<size_t>(FCursor);
  ApplyDelete(TMemRow{FStore.Id(i), FStore.RowValues(i)});
  FStore.Erase(i);
}

void TCustomMemDataSet::InternalRefresh() {
  Integer keep = FCursor;
  // Both the id and the position are kept, so the cursor falls back to the old position, clamped,
  // if its row is gone.
  UInt64 keepId = CursorId();
  LoadRows();
  FStore.Reshape(static_cast<size_t>(FieldDefs()->Count()));
  // The cursor stays on its row when the row is still there.
  SetCursorToId(keepId, keep);
}

Integer TCustomMemDataSet::GetRecordCount() {
  CheckActive();
  // With a filter, the count runs the filter over every row.
  if (!Filtered()) return static_cast<Integer>(FStore.RowCount());
  TRecordBuffer scratch;
  Integer n = 0;
  for (Integer i = 0; i < static_cast<Integer>(FStore.RowCount()); ++i)
    if (RowAccepted(i, &scratch)) ++n;
  return n;
}

Integer TCustomMemDataSet::GetRecNo() {
  CheckActive();
  // -1 while inserting or when empty.
  if (State() == dsInsert || IsEmpty()) return -1;
  // While calculated fields or the filter are being evaluated, the temporary record buffer is the
  // one in use.
  TRecordBuffer* b = State() == dsCalcFields || State() == dsFilter ? GetActiveRecBuf() : ActiveBuffer();
  UInt64 id;
  if (!b || !BookmarkToId(b->Bookmark, id)) return -1;
  Integer i = IndexOfId(id);
  if (i < 0) return -1;
  // Without a filter, row index 0 is record 1. With a filter, accepted rows up to and including
  // this one are counted: if rows 1 and 3 are accepted, row 3 is record 2.
  if (!Filtered()) return i + 1;
  TRecordBuffer scratch;
  Integer n = 0;
  for (Integer k = 0; k <= i; ++k)
    if (RowAccepted(k, &scratch)) ++n;
  return n;
}

void TCustomMemDataSet::SetRecNoValue(Integer Value) {
  CheckBrowseMode();
  // Values below 1 are raised to 1; a value past the last accepted row goes to that row: with 3
  // accepted rows, 10 goes to the third.
  if (Value < 1) Value = 1;
  TRecordBuffer scratch;
  Integer seen = 0, target = -1, last = -1;
  for (Integer i = 0; i < static_cast<Integer>(FStore.RowCount()); ++i) {
    if (!RowAccepted(i, &scratch)) continue;
    last = i;
    if (++seen == Value) {
      target = i;
      break;
    }
  }
  if (target < 0) target = last;
  // With no accepted row, nothing moves and no scroll events fire.
  if (target < 0) return;
  DoBeforeScroll();
  FCursor = target;
  Resync(TResyncMode{rmExact, rmCenter});
  DoAfterScroll();
}

namespace memdata_detail {

// The rows of one column by a hash of their values, for key searches: a
// value that a key matches hashes as the key does, so that only the rows of
// the key's hash and the rows whose values have no hash can match. Rows
// holding Null are left out (they match only a Null key, which scans).
struct TKeyIndex {
  // Compared with the store's Version to tell whether the index still matches the rows.
  UInt64 Version = 0;  // of the rows it was made from
  size_t Column = 0;
  bool Text = false;  // values hashed as text, else as numbers
  // Buckets are a power of two, so hash & Mask picks a bucket.
  size_t Mask = 0;
  // Rows are stored as index + 1 so that 0 can mean none.
  std::vector<uint32_t> Heads;   // per bucket: its first row + 1 (0: none)
  std::vector<uint32_t> Next;    // per row: the next row of its bucket + 1
  // Lets a search skip chain entries whose hash differs in the upper half without checking the row
  // itself.
  std::vector<uint32_t> Check;   // per row: the upper half of its hash
  std::vector<uint32_t> Others;  // rows whose values have no hash, in order
};

}  // namespace memdata_detail

namespace {

using memdata_detail::TKeyIndex;

// Mixes the bits by shifts, xors and multiplies, so both the bucket bits (low) and the Check bits
// (high) depend on the whole input.
UInt64 MixHash(UInt64 X) {
  X ^= X >> 30;
  X *= 0xbf58476d1ce4e5b9ULL;
  X ^= X >> 27;
  X *= 0x94d049bb133111ebULL;
  return X ^ (X >> 31);
}

// A number as a key search compares it with another (`LocateMatch`: equal
// integers and equal doubles both come out as equal doubles), so that
// values equal as numbers hash alike. False for other types (Boolean,
// Currency and text compare by other rules) and NaN.
bool NumberHash(const Variant& V, UInt64& H) {
  switch (V.VType()) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varDate:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      break;
    default:
      return false;
  }
  double d = V.AsDouble();
  // d != d holds only for NaN, which is not hashed.
  if (d != d) return false;
  if (d == 0) d = 0;  // -0 equals 0
  UInt64 bits;
  // Hashing the double's bits makes Integer 5 and Double 5.0 hash alike.
  std::memcpy(&bits, &d, sizeof bits);
  H = MixHash(bits);
  return true;
}

// A key sought in a field of whole numbers as that whole number; false for
// Null, a fraction, a value out of range or one the field cannot take.
bool WholeKey(TField* F, const Variant& Key, Int64& Out) {
  // The key is first converted to the field's type; a failed conversion gives false.
  if (VarIsNull(Key) || VarIsEmpty(Key)) return false;
  Variant v;
  try {
    v = F->ConvertValue(Key);
  } catch (const Exception&) {
    return false;
  }
  switch (v.VType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      Out = v.AsInt64();
      return true;
    case varSingle:
    case varDouble: {
      const double d = v.AsDouble();
      // Only doubles in [-2^63, 2^63) with no fraction pass: 3.0 gives 3, and 2.5 gives false.
      // varUInt64 and other types fall to the default case and give false.
      if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != static_cast<double>(static_cast<Int64>(d)))
        return false;
      Out = static_cast<Int64>(d);
      return true;
    }
    default:
      return false;
  }
}

// Text as a search without options compares it: its string.
UInt64 TextHash(const Variant& V) { return MixHash(std::hash<String>{}(VarToStr(V))); }

// A value kept as Unicode text: its string does not depend on the locale or
// the code page (a number's or a date's text does, so such values are
// checked beside the index).
bool IsUnicodeText(const Variant& V) { return V.VType() == varUString || V.VType() == varOleStr; }

// Bucket count is the smallest power of two not below the row count, and at least 1: 5 rows give 8
// buckets with mask 7. Null and Empty rows are left out entirely.
std::shared_ptr<TKeyIndex> MakeKeyIndex(const TRowStore& Store, size_t Column, bool Text) {
  auto x = std::make_shared<TKeyIndex>();
  const size_t n = Store.RowCount();
  size_t buckets = 1;
  while (buckets < n) buckets <<= 1;
  x->Version = Store.Version();
  x->Column = Column;
  x->Text = Text;
  x->Mask = buckets - 1;
  x->Heads.assign(buckets, 0);
  x->Next.assign(n, 0);
  x->Check.assign(n, 0);
  // From the last row up, each put before its bucket's rows: buckets list
  // their rows in order.
  for (size_t r = n; r-- > 0;) {
    const Variant v = Store.Value(r, Column);
    if (VarIsNull(v) || VarIsEmpty(v)) continue;
    UInt64 h = 0;
    bool hashed;
    try {
      // In text mode only Unicode string values are hashed; other values in the column go to
      // Others and are checked by the search itself.
      hashed = Text ? IsUnicodeText(v) && (h = TextHash(v), true) : NumberHash(v, h);
    } catch (const Exception&) {
      hashed = false;  // the search meets the row and fails on it as a scan does
    }
    if (!hashed) {
      x->Others.push_back(static_cast<uint32_t>(r));
      continue;
    }
    const size_t b = static_cast<size_t>(h) & x->Mask;
    x->Next[r] = x->Heads[b];
    x->Heads[b] = static_cast<uint32_t>(r + 1);
    x->Check[r] = static_cast<uint32_t>(h >> 32);
  }
  // Others was filled from the last row down; reversing puts it in ascending order for the merge
  // in FindRow.
  std::reverse(x->Others.begin(), x->Others.end());
  return x;
}

}  // namespace

// Reuses the kept index when version, column and mode all match. The first request for a given
// column, mode and version only records it and returns nullptr, so the caller scans. Stores with
// UINT32_MAX or more rows never get an index, since rows are stored as uint32 values plus one.
const TKeyIndex* TCustomMemDataSet::KeyIndexFor(size_t Column, bool Text) {
  const UInt64 version = FStore.Version();
  if (FKeyIndex && FKeyIndex->Version == version && FKeyIndex->Column == Column && FKeyIndex->Text == Text)
    return FKeyIndex.get();
  // A column searched once is scanned; searched again with its rows as they
  // were, it gets an index (a scan of every row's worth), kept until the
  // rows change.
  if (FScannedColumn != Column || FScannedText != Text || FScannedVersion != version ||
      FStore.RowCount() >= UINT32_MAX) {
    FScannedColumn = Column;
    FScannedText = Text;
    FScannedVersion = version;
    return nullptr;
  }
  // The old index is freed before the new one is built.
  FKeyIndex.reset();
  FKeyIndex = MakeKeyIndex(FStore, Column, Text);
  return FKeyIndex.get();
}

// Returns the first row in store order that passes the filter and matches every key, or -1. There
// are three strategies (halving, a hash index and a scan), and each candidate is checked by
// matches just as the scan checks it.
Integer TCustomMemDataSet::FindRow(const String& KeyFields, const Variant& KeyValues,
                                   TLocateOptions Options) {
  std::vector<TField*> fields = GetFieldList(KeyFields);
  if (fields.empty()) return -1;
  std::vector<Variant> keys;
  for (size_t k = 0; k < fields.size(); ++k) keys.push_back(KeyValue(KeyValues, k, fields.size()));
  bool needCalc = false;
  // If any key field is not a data field, values come from a scratch buffer with calculated fields
  // computed.
  for (TField* f : fields) needCalc |= !f->IsDataField();
  TRecordBuffer scratch;
  // The filter runs first; key fields are then compared in order, stopping at the first mismatch.
  auto matches = [&](Integer i) {
    size_t row = static_cast<size_t>(i);
    if (!RowAccepted(i, &scratch)) return false;
    if (needCalc) {
      FillBuffer(&scratch, i);
      GetCalcFields(&scratch);
    }
    bool match = true;
    for (size_t k = 0; k < fields.size() && match; ++k) {
      TField* f = fields[k];
      size_t off = static_cast<size_t>(f->Offset());
      Variant v =
          needCalc ? scratch.Slot(off) : (off < FStore.ColumnCount() ? FStore.Value(row, off) : Null());
      match = LocateMatch(f, v, keys[k], Options);
    }
    return match;
  };

  // A whole-number key on the column the rows rise by (a query's rowid key)
  // is found by halving: at most one row holds it.
  if (fields.size() == 1 && !needCalc && !IsTextField(fields[0])) {
    const size_t col = static_cast<size_t>(fields[0]->Offset());
    Int64 key = 0;
    if (col < FStore.ColumnCount() && RowsRiseBy(col) && WholeKey(fields[0], keys[0], key)) {
      const size_t lo = LowerBoundRow(col, key);
      if (lo < FStore.RowCount() && FStore.Value(lo, col).AsInt64() == key && matches(static_cast<Integer>(lo)))
        return static_cast<Integer>(lo);
      return -1;
    }
  }

  // A key field whose matching values all hash as its key does narrows the
  // search to the rows its index gives for that hash (in order, with the
  // rows it could not hash); every one is checked as a scan checks it.
  const TKeyIndex* index = nullptr;
  UInt64 hash = 0;
  // The first hashable key field is used. Calculated fields, Null keys and partial or
  // case-insensitive text are skipped, since their matches need not hash alike. Other keys are
  // converted first, so a text '5' for an integer field hashes as 5.0.
  for (size_t k = 0; k < fields.size() && !needCalc && !index; ++k) {
    TField* f = fields[k];
    size_t col = static_cast<size_t>(f->Offset());
    if (col >= FStore.ColumnCount() || VarIsNull(keys[k]) || VarIsEmpty(keys[k])) continue;
    const bool text = IsTextField(f);
    if (text && (Options.Contains(loPartialKey) || Options.Contains(loCaseInsensitive))) continue;
    try {
      if (text)
        hash = TextHash(keys[k]);
      else if (!NumberHash(f->ConvertValue(keys[k]), hash))
        continue;
    } catch (const Exception&) {
      continue;  // the scan meets the same failure
    }
    // If no index is given yet, the loop moves on to the next field, and hash is overwritten.
    index = KeyIndexFor(col, text);
  }
  if (index) {
    const uint32_t check = static_cast<uint32_t>(hash >> 32);
    // Bucket rows (filtered by Check) and Others are merged in ascending order, so the lowest
    // matching row is found first, as in a scan: bucket rows 2 and 9 with Others row 5 are tried
    // as 2, 5, 9.
    uint32_t next = index->Heads[static_cast<size_t>(hash) & index->Mask];
    size_t other = 0;
    for (;;) {
      while (next && index->Check[next - 1] != check) next = index->Next[next - 1];
      // UINT32_MAX marks an exhausted list; real rows stay below it because large stores get no
      // index.
      const uint32_t fromBucket = next ? next - 1 : UINT32_MAX;
      const uint32_t fromOthers = other < index->Others.size() ? index->Others[other] : UINT32_MAX;
      if (fromBucket == UINT32_MAX && fromOthers == UINT32_MAX) return -1;
      Integer i;
      if (fromBucket < fromOthers) {
        i = static_cast<Integer>(fromBucket);
        next = index->Next[fromBucket];
      } else {
        i = static_cast<Integer>(fromOthers);
        ++other;
      }
      if (matches(i)) return i;
    }
  }
  for (Integer i = 0; i < static_cast<Integer>(FStore.RowCount()); ++i)
    if (matches(i)) return i;
  return -1;
}

// Assumes the column rises from row to row; mid is computed without overflowing lo + hi.
size_t TCustomMemDataSet::LowerBoundRow(size_t Column, Int64 Key) const {
  size_t lo = 0, hi = FStore.RowCount();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (FStore.Value(mid, Column).AsInt64() < Key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Moves the cursor to Index unchecked and re-centres the buffers between the scroll events.
void TCustomMemDataSet::GoToRow(Integer Index) {
  CheckBrowseMode();
  DoBeforeScroll();
  FCursor = Index;
  Resync(TResyncMode{rmExact, rmCenter});
  DoAfterScroll();
}

Boolean TCustomMemDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  Integer i = FindRow(KeyFields, KeyValues, Options);
  // When no row is found, no scroll event fires and the cursor stays where it was.
  if (i < 0) return false;
  DoBeforeScroll();
  FCursor = i;
  Resync(TResyncMode{rmExact, rmCenter});
  DoAfterScroll();
  return true;
}

Variant TCustomMemDataSet::Lookup(const String& KeyFields, const Variant& KeyValues,
                                  const String& ResultFields) {
  CheckActive();
  // Uses default options, so the match is exact and case-sensitive; the cursor does not move.
  Integer i = FindRow(KeyFields, KeyValues, TLocateOptions());
  if (i < 0) return Null();
  TRecordBuffer scratch;
  FillBuffer(&scratch, i);
  GetCalcFields(&scratch);
  TDataSetState saved = State();
  TRecordBuffer* savedBuf = GetActiveRecBuf();
  // Makes the scratch record the active one in the calculated-fields state so FieldValues reads
  // from it; Finally restores the state even if reading throws.
  SetTempState(dsCalcFields, &scratch);
  Finally restore([&] { RestoreState(saved, savedBuf); });
  return FieldValues(ResultFields);
}

void TCustomMemDataSet::EmptyDataSet() {
  if (Active()) {
    CheckBrowseMode();
    // Order matters: clear the store, notify RowsEmptied, refresh the buffers, then go to the
    // first position.
    ClearRows();
    RowsEmptied();
    Resync(TResyncMode());
    First();
  } else {
    ClearRows();
    RowsEmptied();
  }
}

namespace {
// Values fill data fields in field order, skipping non-data fields; Empty values and read-only
// fields are left unset, and extra values are ignored. With fields Id, Calc (calculated) and Name
// and values {Empty, 'x'}, Id is untouched and Name is set to 'x'.
void AssignRecordValues(TDataSet* D, std::initializer_list<Variant> Values) {
  Integer i = 0;
  for (const Variant& v : Values) {
    while (i < D->FieldCount() && !D->Fields()->Fields(i)->IsDataField()) ++i;
    if (i >= D->FieldCount()) break;
    TField* f = D->Fields()->Fields(i++);
    if (!VarIsEmpty(v) && !f->ReadOnly()) f->SetAsVariant(v);
  }
}
}  // namespace

void TCustomMemDataSet::AppendRecord(std::initializer_list<Variant> Values) {
  Append();
  try {
    AssignRecordValues(this, Values);
    Post();
  } catch (...) {
    // On any failure the new record is cancelled and the exception rethrown, so the data set is
    // not left in insert mode.
    Cancel();
    throw;
  }
}

void TCustomMemDataSet::InsertRecord(std::initializer_list<Variant> Values) {
  Insert();
  try {
    AssignRecordValues(this, Values);
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}

// --- Filters --------------------------------------------------------------------------

void TCustomMemDataSet::Refilter() {
  if (Active() && State() != dsInactive) {
    CheckBrowseMode();
    // Going to the first record puts the cursor on an accepted row under the new filter.
    First();
  }
}

void TCustomMemDataSet::SetFilterText(const String& Value) {
  std::shared_ptr<TFilterNode> tree;
  // Parsing comes before any change, so a bad expression throws and leaves the old filter in
  // place; blank text gives no tree, which accepts every row.
  if (!Trim(Value).empty()) tree = TFilterParser(Value).Parse();
  if (Active()) CheckBrowseMode();
  FFilterTree = tree;
  inherited::SetFilterText(Value);
  if (Filtered()) Refilter();
}

void TCustomMemDataSet::SetFilteredValue(Boolean Value) {
  // Setting the current value again does nothing, not even a refilter.
  if (Filtered() == Value) return;
  if (Active()) CheckBrowseMode();
  inherited::SetFilteredValue(Value);
  Refilter();
}

void TCustomMemDataSet::SetFilterOptionsValue(TFilterOptions Value) {
  if (Active()) CheckBrowseMode();
  inherited::SetFilterOptionsValue(Value);
  if (Filtered()) Refilter();
}

void TCustomMemDataSet::SetOnFilterRecordValue(const TFilterRecordEvent& Value) {
  if (Active()) CheckBrowseMode();
  inherited::SetOnFilterRecordValue(Value);
  if (Filtered()) Refilter();
}

Boolean TCustomMemDataSet::FilterExpressionAccepts() {
  if (!FFilterTree) return true;
  // Options are read on each call, so changes apply to the next record tested.
  TFilterEval eval{this, FilterOptions()};
  return eval.Eval(*FFilterTree);
}

// --- TMemDataSet -----------------------------------------------------------------------

void TMemDataSet::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The data set owns FParams and frees it in Destroy, after the inherited teardown.
  FParams = New<TParams>(static_cast<TPersistent*>(this));
}

void TMemDataSet::Destroy() {
  inherited::Destroy();
  FreeAndNil(FParams);
}

CL_IMPLEMENT_CLASS(TCustomMemDataSet)

CL_IMPLEMENT_CLASS_PUBLISHED(TMemDataSet, P) {
  // Each property binds a getter and a setter; the flags and options have defaults, while Filter
  // and Params have none.
  P.Property(u"Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
  P.Property(u"AutoCalcFields", &TDataSet::AutoCalcFields, &TDataSet::SetAutoCalcFields).Default(true);
  P.Property(u"Filter", &TDataSet::Filter, &TDataSet::SetFilter);
  P.Property(u"Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered).Default(false);
  P.Property(u"FilterOptions", &TDataSet::FilterOptions, &TDataSet::SetFilterOptions)
      .Default(TFilterOptions());
  P.Property(u"Params", &TMemDataSet::Params, &TMemDataSet::SetParams);
  P.Property(u"ReadOnly", &TDataSet::ReadOnly, &TDataSet::SetReadOnly).Default(false);
  PublishDataSetEvents(P);
}
