#include "lib/data/vlDataStorage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "lib/data/vlDataUtils.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/VariantTexts.h"

CL_IMPLEMENT_CLASS(TvlValueDef)
CL_IMPLEMENT_CLASS(TvlValueDefs)
CL_IMPLEMENT_CLASS(TvlInternalValueDef)
CL_IMPLEMENT_CLASS(TvlInternalValueDefs)
CL_IMPLEMENT_CLASS(TvlValueDefReader)
CL_IMPLEMENT_CLASS(TvlDataStorage)
CL_IMPLEMENT_CLASS(TvlLookupList)

namespace {

constexpr Byte kInternalInUse = 1;
constexpr Integer kTextSlotSize = sizeof(void*);

Integer LoadInteger(const Byte* P) {
  Integer Value;
  std::memcpy(&Value, P, sizeof(Value));
  return Value;
}

void StoreInteger(Byte* P, Integer Value) { std::memcpy(P, &Value, sizeof(Value)); }

Byte* AllocateBuffer(Integer ASize) { return static_cast<Byte*>(std::calloc(ASize > 0 ? ASize : 1, 1)); }

// Blocks from a megabyte on are mapped, whole huge pages aligned to one and
// asked for: a block is then one page fault per 2 MB instead of 512 (the
// load of a large data set spends much of its time in page faults). Smaller
// ones come from the heap.
// Under the address sanitizer every block comes from the heap, where its
// leak check sees the texts that the blocks point to.
#if defined(__SANITIZE_ADDRESS__)
#define VL_STORAGE_HEAP_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_STORAGE_HEAP_BLOCKS 1
#endif
#endif
constexpr size_t kHugePage = size_t(2) << 20;
#ifdef VL_STORAGE_HEAP_BLOCKS
constexpr size_t kMappedFrom = SIZE_MAX;
#else
constexpr size_t kMappedFrom = size_t(1) << 20;
#endif

size_t BlockBytes(size_t ASize) {
  return ASize >= kMappedFrom ? (ASize + kHugePage - 1) & ~(kHugePage - 1) : ASize;
}

// ASize zeroed bytes; ASize as BlockBytes gives it.
Byte* AllocateBlock(size_t ASize) {
  if (ASize < kMappedFrom) {
    auto* B = static_cast<Byte*>(std::calloc(ASize, 1));
    if (!B) throw std::bad_alloc();
    return B;
  }
  const size_t Len = ASize + kHugePage;
  void* P = ::mmap(nullptr, Len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (P == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t Start = reinterpret_cast<uintptr_t>(P);
  const uintptr_t Aligned = (Start + kHugePage - 1) & ~(kHugePage - 1);
  if (Aligned > Start) ::munmap(P, Aligned - Start);
  if (Start + Len > Aligned + ASize) ::munmap(reinterpret_cast<void*>(Aligned + ASize), Start + Len - Aligned - ASize);
  ::madvise(reinterpret_cast<void*>(Aligned), ASize, MADV_HUGEPAGE);
  return reinterpret_cast<Byte*>(Aligned);
}

void FreeBlock(Byte* AData, size_t ASize) {
  if (ASize < kMappedFrom)
    std::free(AData);
  else
    ::munmap(AData, ASize);
}

// The String and WideString types keep a TvlSlotText in their slot; the
// storage keeps these texts in its TvlTextArena. A type derived from
// them may keep something else: its slots are left to it.
Boolean HeldText(const TvlValueDef* ADef) {
  return ADef->ValueTypeClass() == ClassOf<TvlStringValueType>() ||
         ADef->ValueTypeClass() == ClassOf<TvlWideStringValueType>();
}


// The object value type keeps a reference that no stream carries.
Boolean IsObjectType(TvlValueTypeClass AType) { return AType->InheritsFrom(TvlObjectValueType::StaticClass()); }

}  // namespace

// --- TvlRecordArena ------------------------------------------------------------------

namespace {
constexpr size_t kFirstArenaBlock = size_t(16) << 10;
constexpr size_t kLargestArenaBlock = size_t(1) << 20;
}  // namespace

namespace {
// Buffers stay aligned for the pointers of their text slots.
size_t StepOf(Integer ASize) {
  const size_t Size = ASize > 0 ? static_cast<size_t>(ASize) : 1;
  return (Size + alignof(void*) - 1) & ~(alignof(void*) - 1);
}
}  // namespace

void TvlRecordArena::NewBlock(size_t ASize) {
  const size_t Bytes = BlockBytes(ASize);
  Byte* Block = AllocateBlock(Bytes);
  FBlocks.push_back({Block, Bytes});
  FHeld += Bytes;
  FNext = Block;
  FLeft = Bytes;
}

Byte* TvlRecordArena::Allocate(Integer ASize) {
  const size_t Size = ASize > 0 ? static_cast<size_t>(ASize) : 1;
  // The most recently freed buffer when it is large enough (buffers of one
  // storage mostly share one size).
  if (!FFreed.empty() && static_cast<size_t>(FFreed.back().Size) >= Size) {
    Byte* B = FFreed.back().Buffer;
    FFreed.pop_back();
    std::memset(B, 0, Size);
    return B;
  }
  const size_t Step = StepOf(ASize);
  if (Step > FLeft) NewBlock(std::max(FBlocks.empty() ? kFirstArenaBlock : std::min(FHeld, kLargestArenaBlock), Step));
  Byte* B = FNext;
  FNext += Step;
  FLeft -= Step;
  return B;
}

void TvlRecordArena::Reserve(size_t ACount, Integer ASize) {
  const size_t Bytes = ACount * StepOf(ASize);
  if (Bytes > FLeft) NewBlock(Bytes);
}

void TvlRecordArena::Release(Byte* ABuffer, Integer ASize) {
  if (ABuffer) FFreed.push_back({ABuffer, ASize > 0 ? ASize : 1});
}

void TvlRecordArena::Clear() {
  for (const TBlock& Block : FBlocks) FreeBlock(Block.Data, Block.Size);
  FBlocks.clear();
  FFreed.clear();
  FNext = nullptr;
  FLeft = 0;
  FHeld = 0;
}

void TvlRecordArena::Swap(TvlRecordArena& AOther) noexcept {
  std::swap(FBlocks, AOther.FBlocks);
  std::swap(FFreed, AOther.FFreed);
  std::swap(FNext, AOther.FNext);
  std::swap(FLeft, AOther.FLeft);
  std::swap(FHeld, AOther.FHeld);
}

// --- TvlTextArena -------------------------------------------------------------------

namespace {
constexpr size_t kFirstTextBlock = size_t(4) << 10;
constexpr size_t kLargestTextBlock = size_t(16) << 20;

// A text's cell: its bytes in 4-byte steps, at least room for the free list's link.
size_t CellBytes(size_t ALength) {
  return std::max((TvlSlotText::BytesFor(ALength) + 3) & ~size_t(3), sizeof(Byte*));
}

Byte* NextFree(const Byte* ACell) {
  Byte* N;
  std::memcpy(&N, ACell, sizeof N);
  return N;
}
}  // namespace

// The shared texts by their code units (open addressing; each place holds
// a text's address with 16 bits of its hash above it, so that a probe reads
// a text only when those bits match; 0 a free place, kGone one whose text
// went), and what each column's texts did.
struct TvlTextArena::TShared {
  struct TColumn {
    const void* Key;
    size_t Seen;
    size_t Distinct;
    Boolean Apart;  // its texts are not shared any more
  };
  // A column's first texts tried, after which it keeps sharing only when
  // at most four in five of them were new. A larger trial caught columns
  // whose repeats lie far apart, but its table (a place for every text
  // tried) cost more time than the shared texts saved.
  static constexpr size_t kTrial = 16384;
  static constexpr UInt64 kGone = 1;
  static constexpr int kTagShift = 48;
  std::vector<TColumn> Columns;
  std::vector<UInt64> Table;
  size_t Used{};  // places taken, gone ones included
  size_t Live{};

  static UInt64 Hash(std::u16string_view S) {
    const char* P = reinterpret_cast<const char*>(S.data());
    size_t Bytes = S.size() * sizeof(Char);
    UInt64 H = 0x9E3779B97F4A7C15ull ^ Bytes;
    for (; Bytes >= 8; P += 8, Bytes -= 8) {
      UInt64 W;
      std::memcpy(&W, P, 8);
      H = (H ^ W) * 0xFF51AFD7ED558CCDull;
      H ^= H >> 32;
    }
    UInt64 W = 0;
    std::memcpy(&W, P, Bytes);
    H = (H ^ W) * 0xC4CEB9FE1A85EC53ull;
    return H ^ (H >> 29);
  }
  static UInt64 Tag(UInt64 AHash) { return (AHash >> kTagShift) << kTagShift; }
  static const TvlSlotText* TextOf(UInt64 AEntry) {
    return reinterpret_cast<const TvlSlotText*>(static_cast<uintptr_t>(AEntry & ((UInt64(1) << kTagShift) - 1)));
  }
  static UInt64 EntryOf(const TvlSlotText* AText, UInt64 AHash) {
    return Tag(AHash) | static_cast<UInt64>(reinterpret_cast<uintptr_t>(AText));
  }
  TColumn& Column(const void* AKey) {
    for (TColumn& C : Columns)
      if (C.Key == AKey) return C;
    Columns.push_back({AKey, 0, 0, false});
    return Columns.back();
  }
  // The place of the text equal to AText, else the free place to take.
  size_t Find(std::u16string_view AText, UInt64 AHash) const {
    const size_t Mask = Table.size() - 1;
    const UInt64 T = Tag(AHash);
    size_t Free = SIZE_MAX;
    for (size_t P = static_cast<size_t>(AHash) & Mask;; P = (P + 1) & Mask) {
      const UInt64 E = Table[P];
      if (E == 0) return Free != SIZE_MAX ? Free : P;
      if (E == kGone) {
        if (Free == SIZE_MAX) Free = P;
      } else if (Tag(E) == T && TextOf(E)->View() == AText) {
        return P;
      }
    }
  }
  // Kept under half full counting gone places: grown (or cleaned) and every
  // text placed again.
  void Grow() {
    if ((Used + 1) * 2 <= Table.size()) return;
    std::vector<UInt64> Old;
    Old.swap(Table);
    size_t Size = 1024;
    while (Size < (Live + 1) * 4) Size *= 2;
    Table.assign(Size, 0);
    Used = Live;
    for (const UInt64 E : Old)
      if (E != 0 && E != kGone) {
        size_t P = static_cast<size_t>(Hash(TextOf(E)->View())) & (Size - 1);
        while (Table[P] != 0) P = (P + 1) & (Size - 1);
        Table[P] = E;
      }
  }
};

namespace {
// A shared text's count of slots, after its code units.
Byte* RefsOf(const TvlSlotText* AText) {
  const size_t At = (TvlSlotText::BytesFor(AText->Length()) + 3) & ~size_t(3);
  return reinterpret_cast<Byte*>(const_cast<TvlSlotText*>(AText)) + At;
}
Cardinal LoadRefs(const TvlSlotText* AText) {
  Cardinal N;
  std::memcpy(&N, RefsOf(AText), sizeof N);
  return N;
}
void StoreRefs(const TvlSlotText* AText, Cardinal N) { std::memcpy(RefsOf(AText), &N, sizeof N); }
size_t SharedCellBytes(size_t ALength) { return ((TvlSlotText::BytesFor(ALength) + 3) & ~size_t(3)) + sizeof(Cardinal); }
}  // namespace

TvlTextArena::TvlTextArena() = default;
TvlTextArena::~TvlTextArena() { FreeBlocks(); }

Byte* TvlTextArena::Cut(size_t ABytes) {
  // A released cell of this size, else one a step larger (a shared text's
  // cell holds its count in four more bytes than a text of its own: a text
  // set in place of a loaded one reuses the loaded one's room).
  for (size_t Class = ABytes / 4; Class <= std::min(ABytes / 4 + 1, kLargestCell / 4); ++Class) {
    Byte*& Free = FFree[Class];
    if (Byte* Cell = Free) {
      Free = NextFree(Cell);
      return Cell;
    }
  }
  if (FLeft < ABytes) {
    // What is left of the block is passed over (under 256 bytes).
    const size_t BlockSize = BlockBytes(FBlocks.empty() ? kFirstTextBlock : std::min(FHeld, kLargestTextBlock));
    Byte* Block = AllocateBlock(BlockSize);
    FBlocks.push_back({Block, BlockSize});
    FHeld += BlockSize;
    FNext = Block;
    FLeft = BlockSize;
  }
  Byte* Cell = FNext;
  FNext += ABytes;
  FLeft -= ABytes;
  return Cell;
}

const TvlSlotText* TvlTextArena::New(std::u16string_view AText) {
  const size_t Bytes = CellBytes(AText.size());
  const TvlSlotText* T =
      Bytes > kLargestCell ? TvlSlotText::NewOnHeap(AText) : TvlSlotText::Place(Cut(Bytes), AText, false);
  ++FLive;
  return T;
}

const TvlSlotText* TvlTextArena::NewShared(std::u16string_view AText, const void* AColumn) {
  if (SharedCellBytes(AText.size()) > kLargestCell) return New(AText);
  if (!FShared) FShared = std::make_unique<TShared>();
  TShared& S = *FShared;
  TShared::TColumn& C = S.Column(AColumn);
  if (C.Apart) return New(AText);
  const Boolean Trying = C.Seen < TShared::kTrial;
  if (Trying && ++C.Seen == TShared::kTrial) C.Apart = C.Distinct * 5 > C.Seen * 4;
  S.Grow();
  const UInt64 H = TShared::Hash(AText);
  const size_t P = S.Find(AText, H);
  const UInt64 E = S.Table[P];
  const TvlSlotText* T;
  if (E != 0 && E != TShared::kGone) {
    T = TShared::TextOf(E);
    StoreRefs(T, LoadRefs(T) + 1);
  } else {
    if (Trying) ++C.Distinct;
    Byte* Cell = Cut(SharedCellBytes(AText.size()));
    // An address past the table's 48 bits (not met on today's systems) keeps
    // its text to itself.
    if (reinterpret_cast<uintptr_t>(Cell) >> TShared::kTagShift) {
      ++FLive;
      return TvlSlotText::Place(Cell, AText, false);
    }
    T = TvlSlotText::Place(Cell, AText, false, true);
    StoreRefs(T, 1);
    if (E == 0) ++S.Used;
    S.Table[P] = TShared::EntryOf(T, H);
    ++S.Live;
  }
  ++FLive;
  return T;
}

void TvlTextArena::Release(const TvlSlotText* AText) {
  if (!AText) return;
  if (AText->OnHeap()) {
    TvlSlotText::FreeOnHeap(AText);
  } else {
    size_t Bytes = CellBytes(AText->Length());
    if (AText->Shared()) {
      const Cardinal Refs = LoadRefs(AText);
      if (Refs > 1) {
        StoreRefs(AText, Refs - 1);
        if (--FLive == 0) FreeBlocks();
        return;
      }
      // Out of the table (the place found must hold this very text).
      TShared& S = *FShared;
      const size_t P = S.Find(AText->View(), TShared::Hash(AText->View()));
      if (S.Table[P] != 0 && S.Table[P] != TShared::kGone && TShared::TextOf(S.Table[P]) == AText) {
        S.Table[P] = TShared::kGone;
        --S.Live;
      }
      Bytes = SharedCellBytes(AText->Length());
    }
    auto* Cell = reinterpret_cast<Byte*>(const_cast<TvlSlotText*>(AText));
    Byte*& Free = FFree[Bytes / 4];
    std::memcpy(Cell, &Free, sizeof Free);
    Free = Cell;
  }
  // The last text gone (the records cleared): the blocks go too.
  if (--FLive == 0) FreeBlocks();
}

void TvlTextArena::FreeBlocks() {
  for (const TBlock& B : FBlocks) FreeBlock(B.Data, B.Size);
  FBlocks.clear();
  std::fill(std::begin(FFree), std::end(FFree), nullptr);
  FNext = nullptr;
  FLeft = 0;
  FHeld = 0;
  FShared.reset();
}

// --- TvlValueDef ---------------------------------------------------------------------

TObject* TvlValueDef::GetLinkObject() const { return FLinkObject; }

Boolean TvlValueDef::GetStored() const {
  return FStored || !FValueDefs->DataStorage()->StoredValuesOnly();
}

void TvlValueDef::SetLinkObject(TObject* Value) { FLinkObject = Value; }

void TvlValueDef::Create(TvlValueDefs* AValueDefs, TvlValueTypeClass AValueTypeClass) {
  inherited::Create();
  static std::atomic<UInt64> Serials{0};
  FSerial = ++Serials;
  FValueDefs = AValueDefs;
  FValueTypeClass = AValueTypeClass;
  FStored = true;
  FStreamStored = true;
}

void TvlValueDef::Assign(TvlValueDef* ASource) {
  if (!ASource) return;
  SetStored(ASource->FStored);
  SetTextStored(ASource->FTextStored);
}

void TvlValueDef::BeforeDestruction() {
  inherited::BeforeDestruction();
  if (!FValueDefs || FValueDefs->FItems->IndexOf(this) < 0) return;
  TvlDataStorage* Storage = FValueDefs->DataStorage();
  Storage->DropValueCaches();
  if (!Storage->FDestroying) {
    // The last definition with room: the buffers go, else the part goes.
    if (FValueDefs->StoredCount() < 2 && Stored()) {
      if (FValueDefs == Storage->FValueDefs)
        Storage->FreeRecordBuffers();
      else
        for (Byte*& B : Storage->FInternalRecords) Storage->FreeBuffer(B, FValueDefs);
    } else {
      Storage->RemoveDefPart(FValueDefs, this);
    }
  }
  FValueDefs->FItems->Remove(this);
  if (FValueDefs != Storage->FInternalValueDefs) Storage->FInternalValueDefs->RemoveByLinkObject(this);
  if (!Storage->FDestroying) Storage->LayOut(FValueDefs);
}

Integer TvlValueDef::CompareValues(Boolean AIsNull1, Boolean AIsNull2, const void* P1, const void* P2) const {
  if (AIsNull1 || AIsNull2) return AIsNull1 == AIsNull2 ? 0 : (AIsNull1 ? -1 : 1);
  return FValueTypeClass->CompareValues(P1, P2);
}

void TvlValueDef::CheckNoBuffers() const {
  if (FValueDefs->DataStorage()->HasBuffers(FValueDefs))
    throw EInvalidOperation(u"A value definition cannot change while records hold values");
}

void TvlValueDef::SetValueTypeClass(TvlValueTypeClass Value) {
  if (FValueTypeClass == Value) return;
  CheckNoBuffers();
  FValueTypeClass = Value;
  Changed(true);
}

void TvlValueDef::SetStored(Boolean Value) {
  if (FStored == Value) return;
  CheckNoBuffers();
  FStored = Value;
  Changed(true);
}

Boolean TvlValueDef::TextStored() const { return FTextStored && Stored(); }

void TvlValueDef::SetTextStored(Boolean Value) {
  if (FTextStored == Value) return;
  CheckNoBuffers();
  FTextStored = Value;
  Changed(true);
}

void TvlValueDef::Changed(Boolean AResyncNeeded) {
  // Only while no buffer exists (CheckNoBuffers): the new layout applies to
  // buffers made from now on.
  FValueDefs->DataStorage()->DropValueCaches();
  FValueDefs->DataStorage()->LayOut(FValueDefs);
  FValueDefs->ValueDefChanged(this, AResyncNeeded);
}

// --- TvlValueDefs --------------------------------------------------------------------

void TvlValueDefs::ValueDefChanged(TvlValueDef* ADef, Boolean AResyncNeeded) {
  FDataStorage->DefinitionsChanged(ADef, AResyncNeeded);
}

TvlValueDefClass TvlValueDefs::ValueDefClass() const { return ClassOf<TvlValueDef>(); }

Integer TvlValueDefs::PlaceParts(Integer AStart, TvlValueDef* ASkip, std::vector<TPlace>& APlaces) const {
  APlaces.clear();
  Integer Offset = AStart, NullByte = AStart, Stored = 0;
  for (Integer I = 0; I < Count(); ++I) {
    TvlValueDef* D = ItemsDirect(I);
    if (D == ASkip) continue;
    if (!D->Stored()) {
      APlaces.push_back({D, 0, 0, Offset});
      continue;
    }
    if (Stored % 8 == 0) NullByte = Offset++;
    APlaces.push_back({D, NullByte, static_cast<Byte>(1u << (Stored % 8)), Offset});
    ++Stored;
    Offset += D->ValueTypeClass()->ValueSize() + (D->TextStored() ? kTextSlotSize : 0);
  }
  return Offset;
}

void TvlValueDefs::ComputeLayout(Integer AStartOffset) {
  FStartOffset = AStartOffset;
  std::vector<TPlace> Places;
  FRecordSize = PlaceParts(AStartOffset, nullptr, Places);
  for (const TPlace& P : Places) {
    TvlValueDef* D = P.Def;
    D->FNullByte = P.NullByte;
    D->FNullMask = P.NullMask;
    D->FOffset = P.Offset;
    D->FDataSize = D->FValueTypeClass->ValueSize();
    D->FBufferSize = P.NullMask ? D->FDataSize + (D->TextStored() ? kTextSlotSize : 0) : 0;
  }
}

void TvlValueDefs::Create(TvlDataStorage* ADataStorage) {
  inherited::Create();
  FDataStorage = ADataStorage;
  FItems = New<TList>();
}

void TvlValueDefs::Destroy() {
  if (FItems) Clear();
  FreeAndNil(FItems);
  inherited::Destroy();
}

TvlValueDef* TvlValueDefs::Add(TvlValueTypeClass AValueTypeClass, Boolean AStored, Boolean ATextStored,
                               TObject* ALinkObject) {
  TvlValueDef* Def = CreateFrom(ValueDefClass(), &TvlValueDef::Create, this, AValueTypeClass);
  Def->FStored = AStored;
  Def->FTextStored = ATextStored;
  Def->SetLinkObject(ALinkObject);
  if (this == FDataStorage->FValueDefs) {
    // The twin first: internal records hold every value.
    FDataStorage->FInternalValueDefs->Add(AValueTypeClass, true, ATextStored, Def);
  }
  // Existing buffers of the list grow at the end: the new value is Null.
  Integer OldSize = FRecordSize;
  FItems->Add(Def);
  FDataStorage->LayOut(this);
  FDataStorage->InsertDefPart(this, OldSize, FRecordSize);
  return Def;
}

void TvlValueDefs::Clear() {
  while (FItems->Count() > 0) {
    TvlValueDef* D = ItemsDirect(FItems->Count() - 1);
    Free(D);
  }
}

Integer TvlValueDefs::Count() const { return FItems->Count(); }

Integer TvlValueDefs::StoredCount() const {
  Integer Result = 0;
  for (Integer I = 0; I < Count(); ++I)
    if (ItemsDirect(I)->Stored()) ++Result;
  return Result;
}

TvlValueDef* TvlValueDefs::Items(Integer Index) const {
  if (FDataStorage->FStreamingDefs && this == FDataStorage->FValueDefs)
    return static_cast<TvlValueDef*>(FDataStorage->FStreamingDefs->Items(Index));
  return ItemsDirect(Index);
}

TvlValueDef* TvlValueDefs::ItemsDirect(Integer Index) const {
  return static_cast<TvlValueDef*>(FItems->Items(Index));
}

// --- Internal definitions -------------------------------------------------------------

TObject* TvlInternalValueDef::GetLinkObject() const {
  TvlValueDef* Base = GetValueDef();
  return Base ? Base->LinkObject() : nullptr;
}

Boolean TvlInternalValueDef::GetStored() const { return true; }

TvlValueDef* TvlInternalValueDef::GetValueDef() const {
  return static_cast<TvlValueDef*>(inherited::GetLinkObject());
}

TvlValueDefClass TvlInternalValueDefs::ValueDefClass() const { return ClassOf<TvlInternalValueDef>(); }

TvlInternalValueDef* TvlInternalValueDefs::FindByLinkObject(TObject* ALinkObject) const {
  for (Integer I = Count() - 1; I >= 0; --I) {
    auto* D = static_cast<TvlInternalValueDef*>(ItemsDirect(I));
    if (D->GetValueDef() == ALinkObject) return D;
  }
  return nullptr;
}

void TvlInternalValueDefs::RemoveByLinkObject(TObject* ALinkObject) {
  Free(FindByLinkObject(ALinkObject));
}

// --- TvlValueDefReader ------------------------------------------------------------------

void TvlValueDefReader::Create() { inherited::Create(); }
String TvlValueDefReader::GetDisplayText(TvlValueDef* AValueDef) { return String(); }
Variant TvlValueDefReader::GetValue(TvlValueDef* AValueDef) { return Null(); }
Boolean TvlValueDefReader::IsInternal(TvlValueDef* AValueDef) { return false; }

// --- TvlDataStorage -------------------------------------------------------------------

void TvlDataStorage::LayOut(TvlValueDefs* AValueDefs) {
  AValueDefs->ComputeLayout(FUseRecordID ? 5 : 1);
}

void TvlDataStorage::DefinitionsChanged(TvlValueDef* ADef, Boolean AResyncNeeded) {}

TvlValueDefs* TvlDataStorage::DefsForRecord(Integer AIndex) const {
  return AIndex < 0 ? static_cast<TvlValueDefs*>(FInternalValueDefs) : FValueDefs;
}

void TvlDataStorage::Create() {
  inherited::Create();
  FValueDefs = New<TvlValueDefs>(this);
  FInternalValueDefs = New<TvlInternalValueDefs>(this);
  FRecordIDCounter = 1;
}

void TvlDataStorage::BeforeDestruction() {
  FDestroying = true;
  inherited::BeforeDestruction();
}

void TvlDataStorage::Destroy() {
  DropValueCaches();
  EndStreaming();
  if (FValueDefs && FInternalValueDefs) Clear(false);
  FreeAndNil(FValueDefs);
  FreeAndNil(FInternalValueDefs);
  inherited::Destroy();
}

Byte*& TvlDataStorage::BufferRef(Integer ARecordIndex) {
  return ARecordIndex < 0 ? FInternalRecords[-ARecordIndex - 1] : FRecords[ARecordIndex];
}

Byte* TvlDataStorage::Buffer(Integer ARecordIndex) const {
  return ARecordIndex < 0 ? FInternalRecords[-ARecordIndex - 1] : FRecords[ARecordIndex];
}

Boolean TvlDataStorage::HasBuffer(Integer ARecordIndex) const { return Buffer(ARecordIndex) != nullptr; }

Byte* TvlDataStorage::CreateBuffer(Integer ARecordIndex) {
  Byte*& B = BufferRef(ARecordIndex);
  if (!B)
    B = ARecordIndex < 0 ? AllocateBuffer(FInternalValueDefs->RecordSize()) : FArena.Allocate(FValueDefs->RecordSize());
  return B;
}

TvlValueDef* TvlDataStorage::DefFor(Integer ARecordIndex, TvlValueDef* AValueDef) const {
  TvlValueDef* Def = ARecordIndex < 0 ? FInternalValueDefs->FindByLinkObject(AValueDef) : AValueDef;
  // A definition of its own stored has room in every record (asked per value).
  return Def && (Def->FStored || Def->Stored()) ? Def : nullptr;
}

void TvlDataStorage::ReleaseValue(Byte* ABuffer, TvlValueDef* ADef) {
  Byte* Slot = ABuffer + ADef->FOffset;
  Byte& Nulls = ABuffer[ADef->FNullByte];
  if (Nulls & ADef->FNullMask) {
    if (!HeldText(ADef))
      ADef->FValueTypeClass->ReleaseData(Slot);
    else
      FTexts.Release(vlLoadSlotText(Slot));
    Nulls &= static_cast<Byte>(~ADef->FNullMask);
  } else {
    // A Null slot is mostly clear already (a new record's): no clearing call
    // per value of a load.
    Integer I = 0;
    while (I < ADef->FDataSize && Slot[I] == 0) ++I;
    if (I == ADef->FDataSize) return;
  }
  std::memset(Slot, 0, ADef->FDataSize);
}

void TvlDataStorage::AdoptText(Byte* ASlot) {
  const TvlSlotText* T = vlLoadSlotText(ASlot);
  if (!T || !T->OnHeap()) return;
  vlStoreSlotText(ASlot, FTexts.New(T->View()));
  TvlSlotText::FreeOnHeap(T);
}

void TvlDataStorage::StoreValue(Byte* ABuffer, TvlValueDef* ADef, const Variant& Value) {
  Byte* Slot = ABuffer + ADef->FOffset;
  if (VarIsNull(Value)) {
    ReleaseValue(ABuffer, ADef);
    return;
  }
  // Marked present only once stored: a value that does not convert leaves
  // the slot Null, not a zero marked present.
  ReleaseValue(ABuffer, ADef);
  if (HeldText(ADef))
    vlStoreSlotText(Slot, FTexts.New(VarToStr(Value)));
  else
    ADef->FValueTypeClass->StoreValue(Slot, Value);
  ABuffer[ADef->FNullByte] |= ADef->FNullMask;
}

void TvlDataStorage::FreeBuffer(Byte*& ABuffer, TvlValueDefs* ADefs, Boolean AReuse) {
  if (!ABuffer) return;
  for (Integer I = 0; I < ADefs->Count(); ++I) {
    TvlValueDef* D = ADefs->ItemsDirect(I);
    if (!D->Stored()) continue;
    ReleaseValue(ABuffer, D);
    if (D->TextStored()) D->FValueTypeClass->ReleaseText(ABuffer + D->FOffset + D->FDataSize);
  }
  if (ADefs != FValueDefs)
    std::free(ABuffer);
  else if (AReuse)
    FArena.Release(ABuffer, ADefs->RecordSize());
  ABuffer = nullptr;
}

void TvlDataStorage::FreeRecordBuffers() {
  DropValueCaches();
  // Last first, as the heap reuses the texts' memory best; the arena goes whole.
  for (size_t I = FRecords.size(); I-- > 0;) FreeBuffer(FRecords[I], FValueDefs, false);
  FArena.Clear();
}

Boolean TvlDataStorage::HasBuffers(TvlValueDefs* ADefs) const {
  const std::vector<Byte*>& List = ADefs == FValueDefs ? FRecords : FInternalRecords;
  for (Byte* B : List)
    if (B) return true;
  return false;
}

void TvlDataStorage::InsertDefPart(TvlValueDefs* ADefs, Integer AOldSize, Integer ANewSize) {
  DropValueCaches();
  if (AOldSize == ANewSize) return;
  if (ADefs != FValueDefs) {
    for (Byte*& B : FInternalRecords) {
      if (!B) continue;
      Byte* Grown = AllocateBuffer(ANewSize);
      std::memcpy(Grown, B, AOldSize);
      std::free(B);
      B = Grown;
    }
    return;
  }
  // Every record buffer grows into a new arena; the old one goes whole.
  TvlRecordArena Grown;
  for (Byte*& B : FRecords) {
    if (!B) continue;
    Byte* G = Grown.Allocate(ANewSize);
    std::memcpy(G, B, AOldSize);
    B = G;
  }
  FArena.Swap(Grown);
}

void TvlDataStorage::RemoveDefPart(TvlValueDefs* ADefs, TvlValueDef* ADef) {
  DropValueCaches();
  if (ADef->FNullMask == 0) return;
  // Each remaining part from its place now to its place without ADef (the
  // null bits of the later definitions move with their groups).
  struct TMove {
    Integer FromNull, ToNull;
    Byte FromMask, ToMask;
    Integer From, To, Size;
  };
  std::vector<TMove> Moves;
  std::vector<TvlValueDefs::TPlace> Places;
  ADefs->PlaceParts(ADefs->FStartOffset, ADef, Places);
  for (const TvlValueDefs::TPlace& P : Places) {
    const TvlValueDef* D = P.Def;
    if (P.NullMask && D->FNullMask)
      Moves.push_back({D->FNullByte, P.NullByte, D->FNullMask, P.NullMask, D->FOffset, P.Offset, D->FBufferSize});
  }
  std::vector<Byte*>& List = ADefs == FValueDefs ? FRecords : FInternalRecords;
  const Integer Size = ADefs->RecordSize();
  const Integer Start = ADefs->FStartOffset;
  std::vector<Byte> Old(static_cast<size_t>(Size));
  for (Byte* B : List) {
    if (!B) continue;
    ReleaseValue(B, ADef);
    if (ADef->TextStored()) ADef->FValueTypeClass->ReleaseText(B + ADef->FOffset + ADef->FDataSize);
    std::memcpy(Old.data(), B, static_cast<size_t>(Size));
    std::memset(B + Start, 0, static_cast<size_t>(Size - Start));
    for (const TMove& M : Moves) {
      if (Old[M.FromNull] & M.FromMask) B[M.ToNull] |= M.ToMask;
      std::memcpy(B + M.To, Old.data() + M.From, static_cast<size_t>(M.Size));
    }
  }
}

void TvlDataStorage::InitRecordID(Integer ARecordIndex) {
  if (!FUseRecordID) return;
  if (GetRecordID(ARecordIndex) == 0) SetRecordID(ARecordIndex, FRecordIDCounter++);
}

void TvlDataStorage::AssignRecordIDs() {
  for (Integer I = 0; I < RecordCount(); ++I) InitRecordID(I);
}

Integer TvlDataStorage::AppendRecord() {
  FRecords.push_back(nullptr);
  Integer Index = RecordCount() - 1;
  InitRecordID(Index);
  return Index;
}

void TvlDataStorage::InsertRecord(Integer AIndex) {
  DropValueCaches();
  FRecords.insert(FRecords.begin() + AIndex, nullptr);
  InitRecordID(AIndex);
}

void TvlDataStorage::DeleteRecord(Integer AIndex) {
  if (AIndex < 0) {
    FreeBuffer(BufferRef(AIndex), FInternalValueDefs);
    return;
  }
  DropValueCaches();
  FreeBuffer(FRecords[AIndex], FValueDefs);
  FRecords.erase(FRecords.begin() + AIndex);
  if (FRecords.empty()) {
    FRecordIDCounter = 1;
    FArena.Clear();
  }
}

Integer TvlDataStorage::AddInternalRecord() {
  size_t Slot = 0;
  while (Slot < FInternalRecords.size() && FInternalRecords[Slot] && (FInternalRecords[Slot][0] & kInternalInUse))
    ++Slot;
  if (Slot == FInternalRecords.size()) FInternalRecords.push_back(nullptr);
  Integer Index = -static_cast<Integer>(Slot) - 1;
  CreateBuffer(Index)[0] |= kInternalInUse;
  return Index;
}

void TvlDataStorage::ClearRecords(Boolean AClearList) {
  FreeRecordBuffers();
  if (AClearList) FRecords.clear();
  if (FRecords.empty()) FRecordIDCounter = 1;
  AssignRecordIDs();
}

void TvlDataStorage::ClearInternalRecords() {
  for (Byte*& B : FInternalRecords) FreeBuffer(B, FInternalValueDefs);
  FInternalRecords.clear();
  if (Assigned(FOnClearInternalRecords)) FOnClearInternalRecords(this);
}

void TvlDataStorage::Clear(Boolean AWithoutInternal) {
  if (!AWithoutInternal) ClearInternalRecords();
  ClearRecords(true);
}

void TvlDataStorage::BeginLoad() { CheckStructure(); }
void TvlDataStorage::EndLoad() {}
void TvlDataStorage::CheckStructure() {}

void TvlDataStorage::SetRecordCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (static_cast<size_t>(Value) > FRecords.capacity())
    FRecords.reserve(std::max(static_cast<size_t>(Value), FRecords.capacity() * 2));
  if (Value < RecordCount()) {
    // The records at the end go as DeleteRecord would take them (last first:
    // the heap then reuses their memory best), in one pass.
    DropValueCaches();
    for (size_t I = FRecords.size(); I-- > static_cast<size_t>(Value);) FreeBuffer(FRecords[I], FValueDefs, Value > 0);
    FRecords.resize(static_cast<size_t>(Value));
    if (FRecords.empty()) {
      FRecordIDCounter = 1;
      FArena.Clear();
    }
  }
  // Many records at once (a load of a known count): their buffers in one block.
  if (static_cast<size_t>(Value) > FRecords.size() + 4096)
    FArena.Reserve(static_cast<size_t>(Value) - FRecords.size(), FValueDefs->RecordSize());
  while (RecordCount() < Value) AppendRecord();
}

Variant TvlDataStorage::GetValue(Integer ARecordIndex, TvlValueDef* AValueDef) const {
  Byte* B = Buffer(ARecordIndex);
  TvlValueDef* Def = B ? DefFor(ARecordIndex, AValueDef) : nullptr;
  if (!Def || !(B[Def->FNullByte] & Def->FNullMask)) return Null();
  return Def->FValueTypeClass->LoadValue(B + Def->FOffset);
}

void TvlDataStorage::SetValue(Integer ARecordIndex, TvlValueDef* AValueDef, const Variant& Value) {
  TvlValueDef* Def = DefFor(ARecordIndex, AValueDef);
  if (!Def) return;
  ValueChanged(ARecordIndex, AValueDef);
  StoreValue(CreateBuffer(ARecordIndex), Def, Value);
}

void TvlDataStorage::TakeValue(Integer ARecordIndex, TvlValueDef* AValueDef, Variant& Value) {
  TvlValueDef* Def = DefFor(ARecordIndex, AValueDef);
  if (!Def) return;
  // A record read again in place (a changed row) drops its derived data too.
  ValueChanged(ARecordIndex, AValueDef);
  Byte* B = CreateBuffer(ARecordIndex);
  ReleaseValue(B, Def);
  if (Value.VType() == varNull || Value.VType() == varEmpty) return;
  // Marked present only once stored, as StoreValue does. A text variant's
  // characters are copied into the storage's texts, where the values of a
  // column that repeat (a load's usual case) share one text.
  Byte* Slot = B + Def->FOffset;
  if (HeldText(Def)) {
    if (String* Taken = VarReleaseStr(Value)) {
      const std::unique_ptr<String> Owned(Taken);
      vlStoreSlotText(Slot, FTexts.NewShared(*Taken, Def));
    } else {
      vlStoreSlotText(Slot, FTexts.NewShared(VarToStr(Value), Def));
    }
  } else {
    Def->FValueTypeClass->TakeValue(Slot, Value);
  }
  B[Def->FNullByte] |= Def->FNullMask;
}

void TvlDataStorage::TakeText(Integer ARecordIndex, TvlValueDef* AValueDef, std::u16string_view AText) {
  TvlValueDef* Def = DefFor(ARecordIndex, AValueDef);
  if (!Def) return;
  if (!HeldText(Def)) {
    Variant V = VarFromStr(String(AText));
    TakeValue(ARecordIndex, AValueDef, V);
    return;
  }
  ValueChanged(ARecordIndex, AValueDef);
  Byte* B = CreateBuffer(ARecordIndex);
  ReleaseValue(B, Def);
  vlStoreSlotText(B + Def->FOffset, FTexts.NewShared(AText, Def));
  B[Def->FNullByte] |= Def->FNullMask;
}

String TvlDataStorage::GetDisplayText(Integer ARecordIndex, TvlValueDef* AValueDef) const {
  Byte* B = Buffer(ARecordIndex);
  TvlValueDef* Def = B ? DefFor(ARecordIndex, AValueDef) : nullptr;
  if (!Def) return String();
  const Byte* Slot = B + Def->FOffset;
  if (Def->TextStored()) return Def->FValueTypeClass->GetStoredText(Slot + Def->FDataSize);
  if (!(B[Def->FNullByte] & Def->FNullMask)) return String();
  return Def->FValueTypeClass->DefaultText(Slot);
}

void TvlDataStorage::SetDisplayText(Integer ARecordIndex, TvlValueDef* AValueDef, const String& Value) {
  TvlValueDef* Def = DefFor(ARecordIndex, AValueDef);
  if (!Def) return;
  Byte* B = CreateBuffer(ARecordIndex);
  if (Def->TextStored()) Def->FValueTypeClass->StoreText(B + Def->FOffset + Def->FDataSize, Value);
}

Integer TvlDataStorage::GetRecordID(Integer ARecordIndex) {
  if (!FUseRecordID) return 0;
  return LoadInteger(CreateBuffer(ARecordIndex) + 1);
}

void TvlDataStorage::SetRecordID(Integer ARecordIndex, Integer AID) {
  if (!FUseRecordID) return;
  StoreInteger(CreateBuffer(ARecordIndex) + 1, AID);
}

Boolean TvlDataStorage::GetCompareInfo(Integer ARecordIndex, TvlValueDef* AValueDef, const void*& P) const {
  Byte* B = Buffer(ARecordIndex);
  TvlValueDef* Def = B ? DefFor(ARecordIndex, AValueDef) : nullptr;
  if (!Def || !(B[Def->FNullByte] & Def->FNullMask)) {
    P = nullptr;
    return true;
  }
  P = B + Def->FOffset;
  Def->FValueTypeClass->PrepareValueBuffer(P);
  return false;
}

TvlStoredSlot TvlDataStorage::StoredSlot(TvlValueDef* AValueDef) const {
  TvlValueDef* Def = DefFor(0, AValueDef);
  TvlStoredSlot S;
  if (Def && Def->FNullMask) S = {Def->FNullByte, Def->FNullMask, Def->FOffset};
  return S;
}

Integer TvlDataStorage::CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2, TvlValueDef* AValueDef) const {
  const void* P1;
  const void* P2;
  Boolean Null1 = GetCompareInfo(ARecordIndex1, AValueDef, P1);
  Boolean Null2 = GetCompareInfo(ARecordIndex2, AValueDef, P2);
  if (Null1 || Null2) return Null1 == Null2 ? 0 : (Null1 ? -1 : 1);
  // CompareData of the raw slots: GetCompareInfo prepared the pointers.
  return AValueDef->FValueTypeClass->CompareValues(P1, P2);
}

void TvlDataStorage::ReadRecord(Integer ARecordIndex, TvlValueDefReader* AValueDefReader) {
  CreateBuffer(ARecordIndex);
  TvlValueDefs* Defs = DefsForRecord(ARecordIndex);
  for (Integer I = 0; I < Defs->Count(); ++I) {
    TvlValueDef* D = Defs->ItemsDirect(I);
    TvlValueDef* Base = ARecordIndex < 0 ? static_cast<TvlInternalValueDef*>(D)->GetValueDef() : D;
    if (AValueDefReader->IsInternal(Base)) continue;
    SetValue(ARecordIndex, Base, AValueDefReader->GetValue(Base));
    if (D->TextStored()) SetDisplayText(ARecordIndex, Base, AValueDefReader->GetDisplayText(Base));
  }
}

void TvlDataStorage::ReadRecordFrom(Integer AFromRecordIndex, Integer AToRecordIndex,
                                    const TvlValueDefSetProc& ASetProc, TvlValueDefReader* AValueDefReader) {
  TvlValueDefs* Defs = DefsForRecord(AFromRecordIndex);
  for (Integer I = 0; I < Defs->Count(); ++I) {
    TvlValueDef* D = Defs->ItemsDirect(I);
    TvlValueDef* Base = AFromRecordIndex < 0 ? static_cast<TvlInternalValueDef*>(D)->GetValueDef() : D;
    ASetProc(Base, AFromRecordIndex, AToRecordIndex, AValueDefReader);
  }
}

void TvlDataStorage::WriteRecord(Byte* ABuffer, TvlValueDefs* ADefs, TvlWriter* AWriter) {
  for (Integer I = 0; I < ADefs->Count(); ++I) {
    TvlValueDef* D = ADefs->Items(I);
    // A definition without room in the record has nothing to stream.
    if (!D->StreamStored() || !D->Stored()) continue;
    const Byte* Slot = ABuffer + D->FOffset;
    Boolean IsNull = (ABuffer[D->FNullByte] & D->FNullMask) == 0;
    AWriter->WriteBoolean(IsNull);
    if (!IsNull) D->FValueTypeClass->WriteValueTo(Slot, AWriter);
    if (D->TextStored()) D->FValueTypeClass->WriteTextTo(Slot + D->FDataSize, AWriter);
  }
}

void TvlDataStorage::WriteData(Integer ARecordIndex, TStream* AStream) {
  nbWriteUnicodeSignature(AStream);
  std::unique_ptr<TvlWriter, TObjectFree> Writer(New<TvlWriter>(AStream, true));
  Byte* B = Buffer(ARecordIndex);
  Writer->WriteBoolean(B == nullptr);
  if (!B) return;
  if (FUseRecordID) Writer->WriteInteger(LoadInteger(B + 1));
  WriteRecord(B, DefsForRecord(ARecordIndex), Writer.get());
}

void TvlDataStorage::ReadData(Integer ARecordIndex, TStream* AStream) {
  std::unique_ptr<TvlReader, TObjectFree> Reader(New<TvlReader>(AStream));
  TvlValueDefs* Defs = DefsForRecord(ARecordIndex);
  ValueChanged(ARecordIndex, nullptr);
  if (Reader->ReadBoolean()) {
    FreeBuffer(BufferRef(ARecordIndex), Defs);
    return;
  }
  Byte* B = CreateBuffer(ARecordIndex);
  if (FUseRecordID) {
    Integer ID = Reader->ReadInteger();
    StoreInteger(B + 1, ID);
    if (FRecordIDCounter <= ID && ID < 0x7FFFFFFF) FRecordIDCounter = ID + 1;
  }
  for (Integer I = 0; I < Defs->Count(); ++I) {
    TvlValueDef* D = Defs->Items(I);
    if (!D->StreamStored() || !D->Stored()) continue;
    Byte* Slot = B + D->FOffset;
    ReleaseValue(B, D);
    if (!Reader->ReadBoolean()) {
      D->FValueTypeClass->ReadValueFrom(Slot, Reader.get());
      if (HeldText(D)) AdoptText(Slot);
      // Nothing of an object reference was streamed: the value stays Null.
      if (!IsObjectType(D->FValueTypeClass)) B[D->FNullByte] |= D->FNullMask;
    }
    if (D->TextStored()) D->FValueTypeClass->ReadTextFrom(Slot + D->FDataSize, Reader.get());
  }
}

void TvlDataStorage::BeginStreaming(TvlValueDefCompare ACompare) {
  EndStreaming();
  TList* Sorted = New<TList>();
  for (Integer I = 0; I < FValueDefs->Count(); ++I) Sorted->Add(FValueDefs->ItemsDirect(I));
  if (ACompare) Sorted->Sort(ACompare);
  FStreamingDefs = Sorted;
}

void TvlDataStorage::EndStreaming() { FreeAndNil(FStreamingDefs); }

TvlStoredValueCache* TvlDataStorage::ValueCache(TvlValueDef* AValueDef, Integer AKind) const {
  for (const TValueCache& C : FValueCaches)
    if (C.ValueDef == AValueDef && C.Kind == AKind) return C.Cache.get();
  return nullptr;
}

void TvlDataStorage::SetValueCache(TvlValueDef* AValueDef, Integer AKind, std::unique_ptr<TvlStoredValueCache> ACache) {
  for (TValueCache& C : FValueCaches)
    if (C.ValueDef == AValueDef && C.Kind == AKind) {
      C.Cache = std::move(ACache);
      return;
    }
  FValueCaches.push_back({AValueDef, AKind, std::move(ACache)});
}

void TvlDataStorage::DropValueCaches() { FValueCaches.clear(); }

// Before the value changes (a value that fails to convert still drops the
// derived data). Internal records are not cached; nil means every value.
void TvlDataStorage::ValueChanged(Integer ARecordIndex, TvlValueDef* AValueDef) {
  if (ARecordIndex < 0) return;
  for (TValueCache& C : FValueCaches)
    if (!AValueDef || C.ValueDef == AValueDef) C.Cache->ValueChanged(ARecordIndex);
}

void TvlDataStorage::SetUseRecordID(Boolean Value) {
  if (FUseRecordID == Value) return;
  // The buffers are laid out for the old header: free them before it changes.
  FreeRecordBuffers();
  for (Byte*& B : FInternalRecords) FreeBuffer(B, FInternalValueDefs);
  FUseRecordID = Value;
  LayOut(FValueDefs);
  LayOut(FInternalValueDefs);
  if (FRecords.empty()) FRecordIDCounter = 1;
  AssignRecordIDs();
}

void TvlDataStorage::SetStoredValuesOnly(Boolean Value) {
  if (FStoredValuesOnly == Value) return;
  FreeRecordBuffers();
  FStoredValuesOnly = Value;
  LayOut(FValueDefs);
  if (FRecords.empty()) FRecordIDCounter = 1;
  AssignRecordIDs();
}

// --- TvlLookupList ----------------------------------------------------------------------

void TvlLookupList::Destroy() {
  Clear();
  inherited::Destroy();
}

Boolean TvlLookupList::Find(const Variant& AKeyValue, Integer& AIndex) const {
  struct TContext {
    const TvlLookupList* List;
    const Variant* Key;
  } Context{this, &AKeyValue};
  return vlFindSorted(
      0, Count() - 1,
      [](void* C, Integer I) {
        auto* X = static_cast<TContext*>(C);
        return vlCompareVariants(X->List->FItems[I].KeyValue, *X->Key);
      },
      &Context, AIndex);
}

void TvlLookupList::Insert(Integer AIndex, const Variant& AKeyValue, const String& ADisplayText) {
  FItems.insert(FItems.begin() + AIndex, TvlLookupListItem{AKeyValue, ADisplayText});
}

void TvlLookupList::Clear() { FItems.clear(); }
