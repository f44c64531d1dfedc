// The rows of an in-memory cursor, kept compactly: per value one tag byte
// (the value's variant type) and its payload at the width it needs (a small
// Word in one byte, a Double that is exactly a Single in four, Null in none,
// text of up to 15 bytes in place). A chunk of rows gives each column one
// width, the widest its values need, and widens a column in place when a
// value needs more; new chunks start at the widths seen so far. Rows follow
// one another in chunks of up to one huge page (adding rows never copies or
// clears a full chunk); longer text and bytes live in a shared arena, text from
// the database kept as the UTF-8 it was read in and turned into a String
// when read. Each row has a stable 64-bit id (the bookmark).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Variants.h"

class TRowStore {
 public:
  TRowStore() = default;
  TRowStore(const TRowStore&) = delete;
  TRowStore& operator=(const TRowStore&) = delete;

  size_t ColumnCount() const { return FColumns; }
  size_t RowCount() const { return FRows; }
  // Changes whenever rows move (insert, delete, clear), so that a record
  // buffer still naming a row by position knows to look it up again.
  UInt64 Generation() const { return FGeneration; }
  // Changes whenever a value or a row changes, so that what was worked out
  // from the values (a search index) knows to work it out again.
  UInt64 Version() const { return FVersion; }

  // Drops every row and sets the column count.
  void Reset(size_t Columns);
  // Keeps the rows; added columns are Null, surplus ones dropped.
  void Reshape(size_t Columns);

  UInt64 Id(size_t Row) const {
    size_t r;
    return ChunkAt(Row, r).Ids()[r];
  }
  // The row with that id; -1 when none.
  std::ptrdiff_t IndexOfId(UInt64 Id) const;

  Variant Value(size_t Row, size_t Col) const;
  bool IsNull(size_t Row, size_t Col) const;
  // The value's characters, when it is text, put into Out (its room reused,
  // no String made): the text Value would give. False, Out untouched, for
  // any other value.
  bool TextInto(size_t Row, size_t Col, std::u16string& Out) const;
  void SetValue(size_t Row, size_t Col, const Variant& V);
  // Every value of a row, in column order.
  std::vector<Variant> RowValues(size_t Row) const;
  void SetRowValues(size_t Row, const std::vector<Variant>& Values);
  // A row with these values (Null beyond them) at position At.
  void Insert(size_t At, UInt64 Id, const std::vector<Variant>& Values);
  void Erase(size_t Row);

  // Loading: a row of Nulls at the end, then its values one by one.
  size_t AppendRow(UInt64 Id);
  void SetInt(size_t Row, size_t Col, TVarType Type, Int64 V);     // the integer types and Boolean
  void SetFloat(size_t Row, size_t Col, TVarType Type, double V);  // varDouble, varDate
  void SetUtf8(size_t Row, size_t Col, const char* P, size_t N);   // read as a String
  void SetBytes(size_t Row, size_t Col, const char* P, size_t N);  // read as an AnsiString

  // Bytes held beyond the cells (arena, boxed values); for tests and figures.
  size_t ArenaBytes() const { return FArenaLive + FArenaGarbage; }
  // Bytes of the row chunks (cells, tags, ids) and of the arena.
  size_t BytesHeld() const;

 private:
  // Blocks of one huge page go back to a pool shared by the stores.
  struct TFree {
    size_t Bytes;  // of the block (0 when it does not matter)
    void operator()(void* P) const;
  };
  // An arena chunk: the first is small and the next ones double up to one
  // huge page, so that a small data set holds little.
  struct TChunk {
    std::unique_ptr<char[], TFree> Data{nullptr, TFree{0}};
    size_t Size = 0;
    size_t Used = 0;
  };
  // Capacity rows from row First on: their ids (8 bytes each), then the
  // rows, Stride bytes each: the tags of the columns, then the payloads,
  // column C's at Offsets[C], Offsets[C + 1] - Offsets[C] bytes wide.
  struct TRowChunk {
    std::unique_ptr<char[], TFree> Data{nullptr, TFree{0}};
    size_t Bytes = 0;  // of Data
    size_t First = 0;
    size_t Capacity = 0;
    size_t Stride = 0;
    std::vector<uint32_t> Offsets;
    UInt64* Ids() const { return reinterpret_cast<UInt64*>(Data.get()); }
    char* Row(size_t R) const { return Data.get() + Capacity * sizeof(UInt64) + R * Stride; }
  };
  // A value as kept: its tag and payload (sign-extended where the tag is
  // signed); text in place is Inline's bytes.
  struct TRaw {
    uint8_t Tag;
    UInt64 X;
    const char* Inline;
  };

  // Chunks hold whole blocks of kBlockRows rows (the first one, while it
  // is the only one, fewer): FChunkOfBlock names each block's chunk.
  static constexpr size_t kBlockShift = 8;
  size_t ChunkOf(size_t Row) const { return FChunkOfBlock[Row >> kBlockShift]; }
  // Row's chunk and its place in it.
  TRowChunk& ChunkAt(size_t Row, size_t& R) const {
    const TRowChunk& c = FRowChunks[ChunkOf(Row)];
    R = Row - c.First;
    return const_cast<TRowChunk&>(c);
  }
  static TRaw Read(const TRowChunk& C, size_t R, size_t Col);
  // Stores a value (no release of what was there); widens the column of
  // the row's chunk when it needs more room.
  void Put(size_t Row, size_t Col, uint8_t Tag, UInt64 X);
  void PutInline(size_t Row, size_t Col, uint8_t Tag, const void* P, size_t N);
  void PutRaw(size_t Row, size_t Col, const TRaw& V);
  // Column Col of chunk K Width bytes wide; the rows keep their values.
  void Widen(size_t K, size_t Col, size_t Width);
  // A chunk of Capacity rows laid out by Offsets, its memory uncleared.
  TRowChunk NewChunk(size_t First, size_t Capacity, std::vector<uint32_t> Offsets) const;
  // Row From's values and id over row To's (To's values are not released).
  void MoveRow(size_t From, size_t To);
  void AddRowAtEnd(UInt64 Id);
  void DropLastRow();
  void Release(const TRaw& V);
  void ReleaseCell(size_t Row, size_t Col);
  void Store(size_t Row, size_t Col, const Variant& V);
  // A Double or a date, in four bytes where a Single holds it exactly.
  void PutDouble(size_t Row, size_t Col, bool Date, double D);
  void StoreData(size_t Row, size_t Col, uint8_t Tag, const void* P, size_t N);
  char* Allocate(size_t N);
  void CompactIfWorthIt();
  void RowsMoved();

  size_t FColumns = 0;
  size_t FRows = 0;
  std::vector<TRowChunk> FRowChunks;
  std::vector<uint32_t> FChunkOfBlock;
  // The widest payload seen a column: the widths of new chunks.
  std::vector<uint8_t> FWidths;
  UInt64 FGeneration = 0;
  UInt64 FVersion = 0;
  // Ids rise with the position unless a row was inserted before others:
  // then a hash index answers IndexOfId.
  bool FIdsSorted = true;
  mutable bool FIndexValid = false;
  mutable std::unordered_map<UInt64, size_t> FIndex;
  std::vector<TChunk> FChunks;
  size_t FArenaLive = 0;
  size_t FArenaGarbage = 0;
  std::vector<Variant> FBoxes;  // values of no compact form (arrays, custom types)
  std::vector<size_t> FFreeBoxes;
};
