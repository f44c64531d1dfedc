// The compact row store of the in-memory cursors.
#include "platform/db/RowStore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/VariantTexts.h"

namespace {

// The tag byte of a value. The payload of the arena tags is a pointer to a
// uint32 length followed by the data; inline tags carry the length (0 to 15
// bytes) in the tag and the data in the payload itself.
enum : uint8_t {
  tgNull = 0,
  tgEmpty,
  tgBool,
  tgShortInt,
  tgByte,
  tgSmallint,
  tgWord,
  tgInteger,
  tgLongWord,
  tgInt64,
  tgSingle,
  tgDouble,
  tgDate,
  tgCurrency,
  tgUtf8,                // arena, UTF-8 text
  tgUtf16,               // arena, UTF-16 units
  tgBytes,               // arena, 8-bit string
  tgBoxed,               // index of a whole Variant
  tgDoubleSingle,        // a Double that a Single holds exactly: the Single's bits
  tgDateSingle,          // likewise a date
  tgUtf8Inline = 0x20,   // + 0..15 bytes
  tgBytesInline = 0x30,  // + 0..15 bytes
  tgUtf16Inline = 0x40,  // + 0..7 units
};
constexpr size_t kMaxInline = 15;

// Arena chunks: the first of kFirstChunk bytes, doubling up to kChunkSize
// (one huge page, from the pool of freed blocks).
constexpr size_t kChunkSize = size_t(2) << 20;
constexpr size_t kFirstChunk = size_t(64) << 10;
constexpr size_t kOwnChunk = kChunkSize / 8;  // larger entries get a chunk of their own

bool IsArenaTag(uint8_t T) { return T == tgUtf8 || T == tgUtf16 || T == tgBytes; }
bool IsInlineTag(uint8_t T) { return T >= tgUtf8Inline; }
size_t InlineBytes(uint8_t T) { return (T & 0xF0) == tgUtf16Inline ? size_t(T & 0x0F) * 2 : size_t(T & 0x0F); }
// Payloads of these tags are kept sign-extended from their width.
bool IsSignedTag(uint8_t T) {
  return T == tgShortInt || T == tgSmallint || T == tgInteger || T == tgInt64 || T == tgCurrency;
}

// The bytes a payload needs: 0 for zero.
size_t PayloadWidth(uint8_t Tag, UInt64 X) {
  if (X == 0) return 0;
  if (!IsSignedTag(Tag)) return size_t(71 - __builtin_clzll(X)) / 8;
  const UInt64 magnitude = static_cast<Int64>(X) < 0 ? ~X : X;  // the bits besides the sign
  return size_t((magnitude ? 64 - __builtin_clzll(magnitude) : 0) + 8) / 8;
}

// Every row block ends in kPad spare bytes, so that a payload is read and
// written as one 8-byte word whatever its width.
constexpr size_t kPad = 16;

UInt64 LoadWord(const char* P) {
  UInt64 x;
  std::memcpy(&x, P, sizeof x);
  return x;
}

UInt64 ReadPayload(const char* P, size_t Width, bool Signed) {
  if (Width == 0) return 0;
  const UInt64 x = LoadWord(P);
  if (Width >= 8) return x;
  const unsigned shift = unsigned(64 - 8 * Width);
  return Signed ? static_cast<UInt64>(static_cast<Int64>(x << shift) >> shift) : (x << shift) >> shift;
}

// The low Width bytes of X at P; the bytes after them keep what they hold.
void WritePayload(char* P, size_t Width, UInt64 X) {
  if (Width == 0) return;
  const UInt64 mask = Width >= 8 ? ~UInt64(0) : (UInt64(1) << (8 * Width)) - 1;
  const UInt64 x = (LoadWord(P) & ~mask) | (X & mask);
  std::memcpy(P, &x, sizeof x);
}

uint32_t ArenaLength(UInt64 Payload) {
  uint32_t n;
  std::memcpy(&n, reinterpret_cast<const char*>(static_cast<uintptr_t>(Payload)), sizeof n);
  return n;
}

const char* ArenaData(UInt64 Payload) {
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(Payload)) + 4;
}

double DoubleOf(UInt64 Bits) {
  double d;
  std::memcpy(&d, &Bits, sizeof d);
  return d;
}

double DoubleOfSingle(UInt64 Bits) {
  const uint32_t b = static_cast<uint32_t>(Bits);
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

// UTF-8 into Out (its room reused): ASCII unit by unit, anything else
// through the code-page conversion.
void DecodeUtf8Into(const char* P, size_t N, std::u16string& Out) {
  Out.resize(N);
  for (size_t i = 0; i < N; ++i) {
    unsigned char c = static_cast<unsigned char>(P[i]);
    if (c >= 0x80) {
      Out = UTF8ToUTF16(UTF8String(P, N));
      return;
    }
    Out[i] = c;
  }
}

String DecodeUtf8(const char* P, size_t N) {
  String s;
  DecodeUtf8Into(P, N, s);
  return s;
}

void DecodeUtf16Into(const char* P, size_t Bytes, std::u16string& Out) {
  Out.resize(Bytes / 2);
  if (Bytes >= 2) std::memcpy(Out.data(), P, Bytes & ~size_t(1));
}

String DecodeUtf16(const char* P, size_t Bytes) {
  String s;
  DecodeUtf16Into(P, Bytes, s);
  return s;
}

// The payload columns of rows with these widths: the tags first, one byte a
// column, then the payloads; the last entry is the row's size.
std::vector<uint32_t> LayoutOf(const std::vector<uint8_t>& Widths) {
  std::vector<uint32_t> offsets(Widths.size() + 1);
  uint32_t at = static_cast<uint32_t>(Widths.size());
  for (size_t c = 0; c < Widths.size(); ++c) {
    offsets[c] = at;
    at += Widths[c];
  }
  offsets.back() = at;
  return offsets;
}

}  // namespace

void TRowStore::RowsMoved() {
  ++FGeneration;
  ++FVersion;
  FIndexValid = false;
}

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// Freed blocks of one huge page, kept for the next chunk: a data set that is
// closed and opened again (the log's grid after every load) reads its rows
// into memory that is already there instead of pages the system must clear
// again. At most kPoolBlocks are kept; the rest go back to the system.
constexpr size_t kPoolBlocks = 96;
std::mutex gPoolLock;
bool gPoolGone = false;  // after the program's end; blocks are freed then
struct TPool {
  std::vector<void*> Blocks;
  ~TPool() {
    std::lock_guard<std::mutex> lock(gPoolLock);
    for (void* p : Blocks) std::free(p);
    Blocks.clear();
    gPoolGone = true;
  }
} gPool;

// Uncleared memory for N bytes (what is read is written first). A block of
// one huge page is aligned to it and asks for it: a full chunk is then one
// page fault and one TLB entry instead of 512.
void* AllocateUncleared(size_t N) {
  void* p = nullptr;
  if (N == kHugePage) {
    {
      std::lock_guard<std::mutex> lock(gPoolLock);
      if (!gPool.Blocks.empty()) {
        p = gPool.Blocks.back();
        gPool.Blocks.pop_back();
        return p;
      }
    }
    p = std::aligned_alloc(kHugePage, N);
    if (p) ::madvise(p, N, MADV_HUGEPAGE);
  } else {
    p = std::malloc(N ? N : 1);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void TRowStore::TFree::operator()(void* P) const {
  if (Bytes == kHugePage) {
    std::lock_guard<std::mutex> lock(gPoolLock);
    if (!gPoolGone && gPool.Blocks.size() < kPoolBlocks) {
      gPool.Blocks.push_back(P);
      return;
    }
  }
  std::free(P);
}

void TRowStore::Reset(size_t Columns) {
  FColumns = Columns;
  FRows = 0;
  FRowChunks.clear();
  FRowChunks.shrink_to_fit();
  FChunkOfBlock.clear();
  FWidths.assign(Columns, 0);
  FIndex.clear();
  FChunks.clear();
  FArenaLive = FArenaGarbage = 0;
  FBoxes.clear();
  FFreeBoxes.clear();
  FIdsSorted = true;
  RowsMoved();
}

void TRowStore::Reshape(size_t Columns) {
  if (Columns == FColumns) return;
  const size_t rows = FRows, oldColumns = FColumns;
  std::vector<TRowChunk> old = std::move(FRowChunks);
  std::vector<uint8_t> widths = std::move(FWidths);
  // The arena and the boxes stay; only the rows move.
  std::vector<TChunk> arena = std::move(FChunks);
  std::vector<Variant> boxes = std::move(FBoxes);
  std::vector<size_t> freeBoxes = std::move(FFreeBoxes);
  const size_t live = FArenaLive, garbage = FArenaGarbage;
  const bool sorted = FIdsSorted;
  Reset(Columns);
  FIdsSorted = sorted;
  FChunks = std::move(arena);
  FBoxes = std::move(boxes);
  FFreeBoxes = std::move(freeBoxes);
  FArenaLive = live;
  FArenaGarbage = garbage;
  widths.resize(Columns, 0);
  FWidths = std::move(widths);
  // Every chunk but the last is full.
  for (size_t row = 0, k = 0, r = 0; row < rows; ++row, ++r) {
    if (r == old[k].Capacity) {
      ++k;
      r = 0;
    }
    const TRowChunk& from = old[k];
    AddRowAtEnd(from.Ids()[r]);
    for (size_t c = 0; c < oldColumns; ++c) {
      const TRaw v = Read(from, r, c);
      if (c < Columns)
        PutRaw(row, c, v);
      else
        Release(v);
    }
  }
  RowsMoved();
  CompactIfWorthIt();
}

size_t TRowStore::BytesHeld() const {
  size_t n = 0;
  for (const TRowChunk& c : FRowChunks) n += c.Bytes;
  for (const TChunk& c : FChunks) n += c.Size;
  return n;
}

TRowStore::TRowChunk TRowStore::NewChunk(size_t First, size_t Capacity, std::vector<uint32_t> Offsets) const {
  TRowChunk c;
  c.Stride = Offsets.back();
  c.Offsets = std::move(Offsets);
  c.First = First;
  c.Capacity = Capacity;
  const size_t bytes = Capacity * (sizeof(UInt64) + c.Stride) + kPad;
  // Written before read: no clearing (a Null value's payload is never read).
  // A chunk filling most of a huge page gets a whole one, from the pool.
  const size_t block = bytes <= kHugePage && bytes > kHugePage / 2 ? kHugePage : bytes;
  c.Data = {static_cast<char*>(AllocateUncleared(block)), TFree{block}};
  c.Bytes = block;
  return c;
}

void TRowStore::AddRowAtEnd(UInt64 Id) {
  const size_t held = FRowChunks.empty() ? 0 : FRowChunks.back().First + FRowChunks.back().Capacity;
  if (FRows == held) {
    // The rows a huge page holds at a row size, in whole blocks.
    const size_t block = size_t(1) << kBlockShift;
    auto fitting = [block](size_t Stride) {
      return std::max(block, (kHugePage - kPad) / (sizeof(UInt64) + Stride) / block * block);
    };
    if (FRowChunks.empty()) {
      FRowChunks.push_back(NewChunk(0, 16, LayoutOf(FWidths)));
    } else if (FRowChunks.size() == 1 && FRowChunks[0].Capacity < fitting(FRowChunks[0].Stride)) {
      // The first chunk doubles up to a huge page at its widths.
      TRowChunk& first = FRowChunks[0];
      TRowChunk c = NewChunk(0, std::min(fitting(first.Stride), first.Capacity * 2), first.Offsets);
      std::memcpy(c.Ids(), first.Ids(), FRows * sizeof(UInt64));
      std::memcpy(c.Row(0), first.Row(0), FRows * first.Stride);
      first = std::move(c);
    } else {
      // The next one holds what a huge page holds at the widest widths seen.
      std::vector<uint32_t> offsets = LayoutOf(FWidths);
      const size_t capacity = fitting(offsets.back());
      FRowChunks.push_back(NewChunk(held, capacity, std::move(offsets)));
    }
    const TRowChunk& last = FRowChunks.back();
    FChunkOfBlock.resize((last.First + last.Capacity + block - 1) >> kBlockShift,
                         static_cast<uint32_t>(FRowChunks.size() - 1));
  }
  size_t r;
  TRowChunk& c = ChunkAt(FRows, r);
  c.Ids()[r] = Id;
  std::memset(c.Row(r), tgNull, FColumns);
  ++FRows;
}

void TRowStore::DropLastRow() {
  --FRows;
  if (FRows == 0) {
    FRowChunks.clear();
    FChunkOfBlock.clear();
  } else if (FRows == FRowChunks.back().First) {
    FRowChunks.pop_back();
    FChunkOfBlock.resize(FRows >> kBlockShift);
  }
}

void TRowStore::Widen(size_t K, size_t Col, size_t Width) {
  FWidths[Col] = std::max(FWidths[Col], static_cast<uint8_t>(Width));
  TRowChunk& c = FRowChunks[K];
  const size_t oldWidth = c.Offsets[Col + 1] - c.Offsets[Col];
  std::vector<uint32_t> offsets = c.Offsets;
  for (size_t i = Col + 1; i < offsets.size(); ++i) offsets[i] += static_cast<uint32_t>(Width - oldWidth);
  const size_t stride = offsets.back();
  const size_t used = std::min(c.Capacity, FRows - c.First);
  const size_t head = c.Offsets[Col], tail = c.Offsets[Col + 1], tailBytes = c.Stride - tail;
  // A row from the old layout to the new: the widened value re-encoded
  // (a signed one extended), the bytes around it as they are.
  auto relayout = [&](const char* From, char* To) {
    std::memcpy(To, From, head);
    const uint8_t t = static_cast<uint8_t>(From[Col]);
    if (IsInlineTag(t))
      std::memcpy(To + head, From + head, InlineBytes(t));
    else
      WritePayload(To + head, Width, ReadPayload(From + head, oldWidth, IsSignedTag(t)));
    std::memcpy(To + head + Width, From + tail, tailBytes);
  };
  if (c.Capacity * (sizeof(UInt64) + stride) + kPad <= c.Bytes) {
    // In place, the last row first: each row moves up past the rows still
    // to move.
    std::vector<char> row(c.Stride + kPad);
    char* rows = c.Row(0);
    for (size_t r = used; r-- > 0;) {
      std::memcpy(row.data(), rows + r * c.Stride, c.Stride);
      relayout(row.data(), rows + r * stride);
    }
    c.Offsets = std::move(offsets);
    c.Stride = stride;
    return;
  }
  TRowChunk wider = NewChunk(c.First, c.Capacity, std::move(offsets));
  std::memcpy(wider.Ids(), c.Ids(), used * sizeof(UInt64));
  for (size_t r = 0; r < used; ++r) relayout(c.Row(r), wider.Row(r));
  c = std::move(wider);
}

TRowStore::TRaw TRowStore::Read(const TRowChunk& C, size_t R, size_t Col) {
  const char* row = C.Row(R);
  const uint8_t t = static_cast<uint8_t>(row[Col]);
  const char* p = row + C.Offsets[Col];
  if (t <= tgEmpty) return {t, 0, nullptr};  // a Null's payload is not kept
  if (IsInlineTag(t)) return {t, 0, p};
  return {t, ReadPayload(p, C.Offsets[Col + 1] - C.Offsets[Col], IsSignedTag(t)), nullptr};
}

// Inline: every value a load stores comes here (only this file calls it).
inline void TRowStore::Put(size_t Row, size_t Col, uint8_t Tag, UInt64 X) {
  const size_t k = ChunkOf(Row);
  const TRowChunk* c = &FRowChunks[k];
  const size_t width = PayloadWidth(Tag, X);
  if (width > c->Offsets[Col + 1] - c->Offsets[Col]) {
    Widen(k, Col, width);
    c = &FRowChunks[k];
  }
  char* row = c->Row(Row - c->First);
  row[Col] = static_cast<char>(Tag);
  WritePayload(row + c->Offsets[Col], c->Offsets[Col + 1] - c->Offsets[Col], X);
}

// Inline: a loaded row's values start Null, and this only looks at the tag then.
inline void TRowStore::ReleaseCell(size_t Row, size_t Col) {
  ++FVersion;  // every value written drops the cell's old one here first
  size_t r;
  const TRowChunk& c = ChunkAt(Row, r);
  char* tag = c.Row(r) + Col;
  if (*tag == tgNull) return;
  Release(Read(c, r, Col));
  *tag = tgNull;
}

void TRowStore::PutInline(size_t Row, size_t Col, uint8_t Tag, const void* P, size_t N) {
  const size_t k = ChunkOf(Row);
  if (N > FRowChunks[k].Offsets[Col + 1] - FRowChunks[k].Offsets[Col]) Widen(k, Col, N);
  const TRowChunk& c = FRowChunks[k];
  char* row = c.Row(Row - c.First);
  row[Col] = static_cast<char>(Tag);
  // Byte by byte: a call to memcpy costs more than these few bytes.
  char* to = row + c.Offsets[Col];
  const char* from = static_cast<const char*>(P);
  for (size_t i = 0; i < N; ++i) to[i] = from[i];
}

void TRowStore::PutRaw(size_t Row, size_t Col, const TRaw& V) {
  if (IsInlineTag(V.Tag))
    PutInline(Row, Col, V.Tag, V.Inline, InlineBytes(V.Tag));
  else
    Put(Row, Col, V.Tag, V.X);
}

void TRowStore::MoveRow(size_t From, size_t To) {
  size_t f, t;
  const TRowChunk& from = ChunkAt(From, f);
  const TRowChunk& to = ChunkAt(To, t);
  to.Ids()[t] = from.Ids()[f];
  if (&from == &to || from.Offsets == to.Offsets) {
    std::memcpy(to.Row(t), from.Row(f), from.Stride);
    return;
  }
  // Chunks of other widths: value by value (the target may widen; the
  // source is another chunk and stays where it is).
  for (size_t c = 0; c < FColumns; ++c) PutRaw(To, c, Read(from, f, c));
}

std::ptrdiff_t TRowStore::IndexOfId(UInt64 Id) const {
  if (FIdsSorted) {
    size_t lo = 0, hi = FRows;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (this->Id(mid) < Id)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo < FRows && this->Id(lo) == Id ? static_cast<std::ptrdiff_t>(lo) : -1;
  }
  if (!FIndexValid) {
    FIndex.clear();
    FIndex.reserve(FRows);
    for (size_t i = 0; i < FRows; ++i) FIndex.emplace(this->Id(i), i);
    FIndexValid = true;
  }
  auto it = FIndex.find(Id);
  return it == FIndex.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

Variant TRowStore::Value(size_t Row, size_t Col) const {
  // ChunkAt sets r: it must run before r is read as the next argument,
  // and the order of a call's arguments is unspecified.
  size_t r;
  const TRowChunk& c = ChunkAt(Row, r);
  const TRaw v = Read(c, r, Col);
  const UInt64 p = v.X;
  switch (v.Tag) {
    case tgNull:
      return Null();
    case tgEmpty:
      return Variant();
    case tgBool:
      return Variant(p != 0);
    case tgShortInt:
      return Variant(static_cast<ShortInt>(static_cast<Int64>(p)));
    case tgByte:
      return Variant(static_cast<Byte>(p));
    case tgSmallint:
      return Variant(static_cast<SmallInt>(static_cast<Int64>(p)));
    case tgWord:
      return Variant(static_cast<Word>(p));
    case tgInteger:
      return Variant(static_cast<Integer>(static_cast<Int64>(p)));
    case tgLongWord:
      return Variant(static_cast<Cardinal>(p));
    case tgInt64:
      return Variant(static_cast<Int64>(p));
    case tgSingle: {
      Single f;
      uint32_t bits = static_cast<uint32_t>(p);
      std::memcpy(&f, &bits, sizeof f);
      return Variant(f);
    }
    case tgDouble:
      return Variant(DoubleOf(p));
    case tgDoubleSingle:
      return Variant(DoubleOfSingle(p));
    case tgDate:
      return VarFromDateTime(DoubleOf(p));
    case tgDateSingle:
      return VarFromDateTime(DoubleOfSingle(p));
    case tgCurrency:
      return Variant(Currency::FromRaw(static_cast<Int64>(p)));
    case tgUtf8:
      return VarFromStr(DecodeUtf8(ArenaData(p), ArenaLength(p)));
    case tgUtf16:
      return VarFromStr(DecodeUtf16(ArenaData(p), ArenaLength(p)));
    case tgBytes:
      return Variant(AnsiString(ArenaData(p), ArenaLength(p)));
    case tgBoxed:
      return FBoxes[static_cast<size_t>(p)];
    default:
      break;
  }
  const size_t n = InlineBytes(v.Tag);
  switch (v.Tag & 0xF0) {
    case tgUtf8Inline:
      return VarFromStr(DecodeUtf8(v.Inline, n));
    case tgBytesInline:
      return Variant(AnsiString(v.Inline, n));
    case tgUtf16Inline:
      return VarFromStr(DecodeUtf16(v.Inline, n));
    default:
      return Null();
  }
}

bool TRowStore::TextInto(size_t Row, size_t Col, std::u16string& Out) const {
  size_t r;
  const TRowChunk& c = ChunkAt(Row, r);
  const TRaw v = Read(c, r, Col);
  switch (v.Tag) {
    case tgUtf8:
      DecodeUtf8Into(ArenaData(v.X), ArenaLength(v.X), Out);
      return true;
    case tgUtf16:
      DecodeUtf16Into(ArenaData(v.X), ArenaLength(v.X), Out);
      return true;
    default:
      break;
  }
  if (!IsInlineTag(v.Tag)) return false;
  switch (v.Tag & 0xF0) {
    case tgUtf8Inline:
      DecodeUtf8Into(v.Inline, InlineBytes(v.Tag), Out);
      return true;
    case tgUtf16Inline:
      DecodeUtf16Into(v.Inline, InlineBytes(v.Tag), Out);
      return true;
    default:
      return false;
  }
}

bool TRowStore::IsNull(size_t Row, size_t Col) const {
  size_t r;
  const uint8_t t = static_cast<uint8_t>(ChunkAt(Row, r).Row(r)[Col]);
  return t == tgNull || t == tgEmpty;
}

char* TRowStore::Allocate(size_t N) {
  size_t need = N + 4;
  if (need >= kOwnChunk) {
    // A chunk of its own, kept before the current one so that the current
    // one stays the last and keeps filling.
    TChunk c;
    c.Data = {static_cast<char*>(AllocateUncleared(need)), TFree{need}};
    c.Size = c.Used = need;
    char* p = c.Data.get();
    FChunks.insert(FChunks.empty() ? FChunks.end() : FChunks.end() - 1, std::move(c));
    return p;
  }
  if (FChunks.empty() || FChunks.back().Size - FChunks.back().Used < need) {
    TChunk c;
    const size_t size =
        std::max(need, FChunks.empty() ? kFirstChunk : std::min(kChunkSize, FChunks.back().Size * 2));
    c.Data = {static_cast<char*>(AllocateUncleared(size)), TFree{size}};
    c.Size = size;
    FChunks.push_back(std::move(c));
  }
  TChunk& c = FChunks.back();
  char* p = c.Data.get() + c.Used;
  c.Used += need;
  return p;
}

void TRowStore::StoreData(size_t Row, size_t Col, uint8_t Tag, const void* P, size_t N) {
  if (N <= (Tag == tgUtf16 ? kMaxInline - 1 : kMaxInline)) {
    const uint8_t base = Tag == tgUtf8 ? tgUtf8Inline : Tag == tgBytes ? tgBytesInline : tgUtf16Inline;
    PutInline(Row, Col, static_cast<uint8_t>(base + (Tag == tgUtf16 ? N / 2 : N)), P, N);
    return;
  }
  if (N > UINT32_MAX) {
    // Beyond the arena's length field: kept as a whole value.
    Variant v = Tag == tgBytes  ? Variant(AnsiString(static_cast<const char*>(P), N))
                : Tag == tgUtf8 ? Variant(DecodeUtf8(static_cast<const char*>(P), N))
                                : Variant(DecodeUtf16(static_cast<const char*>(P), N));
    Store(Row, Col, v);
    return;
  }
  char* p = Allocate(N);
  uint32_t n = static_cast<uint32_t>(N);
  std::memcpy(p, &n, sizeof n);
  std::memcpy(p + 4, P, N);
  FArenaLive += N + 4;
  Put(Row, Col, Tag, static_cast<UInt64>(reinterpret_cast<uintptr_t>(p)));
}

void TRowStore::Release(const TRaw& V) {
  if (IsArenaTag(V.Tag)) {
    size_t n = ArenaLength(V.X) + size_t(4);
    FArenaLive -= n;
    FArenaGarbage += n;
  } else if (V.Tag == tgBoxed) {
    size_t b = static_cast<size_t>(V.X);
    FBoxes[b] = Variant();
    FFreeBoxes.push_back(b);
  }
}

void TRowStore::Store(size_t Row, size_t Col, const Variant& V) {
  ReleaseCell(Row, Col);
  switch (V.VType()) {
    case varEmpty:
      return Put(Row, Col, tgEmpty, 0);
    case varNull:
      return;
    case varBoolean:
      return Put(Row, Col, tgBool, V.AsBoolean() ? 1 : 0);
    case varShortInt:
      return Put(Row, Col, tgShortInt, static_cast<UInt64>(V.AsInt64()));
    case varByte:
      return Put(Row, Col, tgByte, static_cast<UInt64>(V.AsInt64()));
    case varSmallint:
      return Put(Row, Col, tgSmallint, static_cast<UInt64>(V.AsInt64()));
    case varWord:
      return Put(Row, Col, tgWord, static_cast<UInt64>(V.AsInt64()));
    case varInteger:
      return Put(Row, Col, tgInteger, static_cast<UInt64>(V.AsInt64()));
    case varLongWord:
      return Put(Row, Col, tgLongWord, static_cast<UInt64>(V.AsInt64()));
    case varInt64:
      return Put(Row, Col, tgInt64, static_cast<UInt64>(V.AsInt64()));
    case varSingle: {
      Single f = static_cast<Single>(V.AsDouble());
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      return Put(Row, Col, tgSingle, bits);
    }
    case varDouble:
      return PutDouble(Row, Col, false, V.AsDouble());
    case varDate:
      return PutDouble(Row, Col, true, V.AsDateTime());
    case varCurrency:
      return Put(Row, Col, tgCurrency, static_cast<UInt64>(V.AsCurrency().Raw()));
    case varUString: {
      String s = V.AsString();
      return StoreData(Row, Col, tgUtf16, s.data(), s.size() * sizeof(Char));
    }
    case varString: {
      AnsiString s = V.AsAnsiString();
      return StoreData(Row, Col, tgBytes, s.data(), s.size());
    }
    default:
      break;
  }
  size_t b;
  if (!FFreeBoxes.empty()) {
    b = FFreeBoxes.back();
    FFreeBoxes.pop_back();
    FBoxes[b] = V;
  } else {
    b = FBoxes.size();
    FBoxes.push_back(V);
  }
  Put(Row, Col, tgBoxed, b);
}

// Inline for the loads (only this file calls it).
inline void TRowStore::PutDouble(size_t Row, size_t Col, bool Date, double D) {
  UInt64 bits;
  std::memcpy(&bits, &D, sizeof bits);
  // A value a Single holds exactly (whole numbers, halves, quarters, most
  // dates without a time) takes half the room; the bits decide, so that
  // -0 and NaNs stay what they are.
  if (std::isfinite(D) && std::fabs(D) <= FLT_MAX) {
    const float f = static_cast<float>(D);
    const double back = f;
    UInt64 backBits;
    std::memcpy(&backBits, &back, sizeof backBits);
    if (backBits == bits) {
      uint32_t single;
      std::memcpy(&single, &f, sizeof single);
      Put(Row, Col, Date ? tgDateSingle : tgDoubleSingle, single);
      return;
    }
  }
  Put(Row, Col, Date ? tgDate : tgDouble, bits);
}

void TRowStore::SetValue(size_t Row, size_t Col, const Variant& V) {
  Store(Row, Col, V);
  CompactIfWorthIt();
}

std::vector<Variant> TRowStore::RowValues(size_t Row) const {
  std::vector<Variant> out;
  out.reserve(FColumns);
  for (size_t c = 0; c < FColumns; ++c) out.push_back(Value(Row, c));
  return out;
}

void TRowStore::SetRowValues(size_t Row, const std::vector<Variant>& Values) {
  for (size_t c = 0; c < FColumns; ++c) Store(Row, c, c < Values.size() ? Values[c] : Null());
  CompactIfWorthIt();
}

void TRowStore::Insert(size_t At_, UInt64 Id, const std::vector<Variant>& Values) {
  At_ = std::min(At_, RowCount());
  bool inOrder = (At_ == 0 || this->Id(At_ - 1) < Id) && (At_ == RowCount() || Id < this->Id(At_));
  if (!inOrder) FIdsSorted = false;
  AddRowAtEnd(Id);
  for (size_t r = FRows - 1; r > At_; --r) MoveRow(r - 1, r);
  size_t r;
  const TRowChunk& c = ChunkAt(At_, r);
  c.Ids()[r] = Id;
  std::memset(c.Row(r), tgNull, FColumns);
  RowsMoved();
  for (size_t col = 0; col < FColumns && col < Values.size(); ++col) Store(At_, col, Values[col]);
}

void TRowStore::Erase(size_t Row) {
  for (size_t c = 0; c < FColumns; ++c) ReleaseCell(Row, c);
  for (size_t r = Row + 1; r < FRows; ++r) MoveRow(r, r - 1);
  DropLastRow();
  RowsMoved();
  CompactIfWorthIt();
}

size_t TRowStore::AppendRow(UInt64 Id) {
  if (FRows > 0 && Id <= this->Id(FRows - 1)) FIdsSorted = false;
  AddRowAtEnd(Id);
  RowsMoved();
  return FRows - 1;
}

void TRowStore::SetInt(size_t Row, size_t Col, TVarType Type, Int64 V) {
  uint8_t tag;
  switch (Type) {
    case varBoolean:
      tag = tgBool;
      V = V != 0;
      break;
    case varShortInt:
      tag = tgShortInt;
      break;
    case varByte:
      tag = tgByte;
      break;
    case varSmallint:
      tag = tgSmallint;
      break;
    case varWord:
      tag = tgWord;
      break;
    case varInteger:
      tag = tgInteger;
      break;
    case varLongWord:
      tag = tgLongWord;
      break;
    default:
      tag = tgInt64;
      break;
  }
  ReleaseCell(Row, Col);  // a loaded row's values start Null
  Put(Row, Col, tag, static_cast<UInt64>(V));
}

void TRowStore::SetFloat(size_t Row, size_t Col, TVarType Type, double V) {
  ReleaseCell(Row, Col);
  PutDouble(Row, Col, Type == varDate, V);
}

void TRowStore::SetUtf8(size_t Row, size_t Col, const char* P, size_t N) {
  ReleaseCell(Row, Col);
  StoreData(Row, Col, tgUtf8, P, N);
}

void TRowStore::SetBytes(size_t Row, size_t Col, const char* P, size_t N) {
  ReleaseCell(Row, Col);
  StoreData(Row, Col, tgBytes, P, N);
}

void TRowStore::CompactIfWorthIt() {
  // Edits and deletes leave their old text behind; once that is most of the
  // arena, the live entries move to fresh chunks.
  if (FArenaGarbage < (size_t(4) << 20) || FArenaGarbage < FArenaLive) return;
  std::vector<TChunk> old = std::move(FChunks);
  FChunks.clear();
  FArenaLive = FArenaGarbage = 0;
  for (size_t row = 0; row < FRows; ++row)
    for (size_t col = 0; col < FColumns; ++col) {
      size_t r;
      const TRowChunk& c = ChunkAt(row, r);
      const TRaw v = Read(c, r, col);
      if (!IsArenaTag(v.Tag)) continue;
      size_t n = ArenaLength(v.X);
      char* q = Allocate(n);
      std::memcpy(q, reinterpret_cast<const char*>(static_cast<uintptr_t>(v.X)), n + 4);
      FArenaLive += n + 4;
      Put(row, col, v.Tag, static_cast<UInt64>(reinterpret_cast<uintptr_t>(q)));
    }
}
