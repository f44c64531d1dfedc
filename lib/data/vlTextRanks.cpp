#include "lib/data/vlTextRanks.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "lib/data/vlDataStorage.h"
#include "lib/data/vlValueTypes.h"

namespace {

UInt64 HashOfText(std::u16string_view S) {
  const char* P = reinterpret_cast<const char*>(S.data());
  size_t Bytes = S.size() * sizeof(Char);
  UInt64 H = 0x9E3779B97F4A7C15ull ^ Bytes;
  while (Bytes >= 8) {
    UInt64 W;
    std::memcpy(&W, P, 8);
    H = (H ^ W) * 0xFF51AFD7ED558CCDull;
    H ^= H >> 32;
    P += 8;
    Bytes -= 8;
  }
  UInt64 W = 0;
  std::memcpy(&W, P, Bytes);
  H = (H ^ W) * 0xC4CEB9FE1A85EC53ull;
  return H ^ (H >> 29);
}

constexpr Cardinal kNoText = ~Cardinal(0);

}  // namespace

void TvlTextRanks::Build(TTextAt ATextAt, const void* AContext, size_t ACount, Cardinal* AIds) {
  FFirst.clear();
  std::vector<std::u16string_view> Distinct;
  // Open addressing, kept under half full: an entry holds a distinct value's
  // number + 1 below and its hash's top 32 bits above (0 a free place). The
  // place comes from those bits, so that growing needs no text again, and a
  // probe reads a text only when they match. Equal texts the storage shares
  // are one pointer: no characters compared.
  unsigned Bits = 10;
  std::vector<UInt64> Table(size_t(1) << Bits, 0);
  for (size_t I = 0; I < ACount; ++I) {
    const TvlSlotText* Text = ATextAt(AContext, I);
    if (!Text) {
      AIds[I] = kNoText;
      continue;
    }
    const std::u16string_view S = Text->View();
    const Cardinal Top = static_cast<Cardinal>(HashOfText(S) >> 32);
    const size_t Mask = Table.size() - 1;
    size_t Slot = static_cast<size_t>(Top >> (32 - Bits));
    UInt64 E;
    for (;;) {
      E = Table[Slot];
      if (E == 0) break;
      if (static_cast<Cardinal>(E >> 32) == Top) {
        const std::u16string_view D = Distinct[static_cast<Cardinal>(E) - 1];
        if ((D.data() == S.data() && D.size() == S.size()) || D == S) break;
      }
      Slot = (Slot + 1) & Mask;
    }
    if (E != 0) {
      AIds[I] = static_cast<Cardinal>(E) - 1;
      continue;
    }
    const Cardinal Id = static_cast<Cardinal>(Distinct.size());
    Distinct.push_back(S);
    FFirst.push_back(static_cast<Integer>(I));
    Table[Slot] = (UInt64(Top) << 32) | (Id + 1);
    AIds[I] = Id;
    // Grown four times over, every entry placed again by its bits (2^32
    // places hold any count of records under half full).
    if (Distinct.size() * 2 > Table.size() && Bits < 32) {
      std::vector<UInt64> Old(size_t(1) << (Bits + 2), 0);
      Old.swap(Table);
      Bits += 2;
      const size_t NewMask = Table.size() - 1;
      for (const UInt64 O : Old) {
        if (O == 0) continue;
        size_t P = static_cast<size_t>(static_cast<Cardinal>(O >> 32) >> (32 - Bits));
        while (Table[P] != 0) P = (P + 1) & NewMask;
        Table[P] = O;
      }
    }
  }
  const size_t N = Distinct.size();
  FOrder.resize(N);
  for (Cardinal D = 0; D < N; ++D) FOrder[D] = D;
  std::sort(FOrder.begin(), FOrder.end(),
            [&](Cardinal A, Cardinal B) { return Distinct[A].compare(Distinct[B]) < 0; });
  FRankOf.resize(N);
  for (Cardinal R = 0; R < N; ++R) FRankOf[FOrder[R]] = R;
}

void TvlTextRanks::FirstArrivalsInOrder(std::vector<Integer>& AOut) const {
  AOut.resize(FOrder.size());
  for (size_t R = 0; R < FOrder.size(); ++R) AOut[R] = FFirst[FOrder[R]];
}

namespace {

// Under a kind of its own beside the collation keys (kinds 0 and 1).
constexpr Integer kTextRankCacheKind = 2;

class TTextRankCache : public TvlStoredValueCache {
 public:
  void ValueChanged(Integer) override { FValid = false; }
  Boolean Valid(Integer ACount) const { return FValid && FCount == ACount; }
  void Build(TvlDataStorage* AStorage, TvlValueDef* ADef) {
    FValid = false;
    FCount = AStorage->RecordCount();
    const size_t N = static_cast<size_t>(FCount);
    // Two bytes a record and no more are touched: a Null flag and the rank
    // (first the distinct number), written once each.
    FNull.reset(new Byte[N > 0 ? N : 1]);
    FRank.reset(new Cardinal[N > 0 ? N : 1]);
    // Read straight from the record buffers: the null flag, then the slot
    // pointing at the text. A present value without a text reads as Null,
    // as GetValue gives it.
    struct TReader {
      TvlDataStorage* Storage;
      TvlStoredSlot Slot;
      Byte* Null;
    } Reader{AStorage, AStorage->StoredSlot(ADef), FNull.get()};
    auto TextAt = [](const void* AContext, size_t R) -> const TvlSlotText* {
      auto* Rd = static_cast<const TReader*>(AContext);
      const Byte* B = Rd->Storage->StoredBuffer(static_cast<Integer>(R));
      const TvlSlotText* P = B && Rd->Slot.Present(B) ? vlLoadSlotText(B + Rd->Slot.Offset) : nullptr;
      Rd->Null[R] = P == nullptr;
      return P;
    };
    FRanks.Build(TextAt, &Reader, N, FRank.get());
    for (size_t R = 0; R < N; ++R) FRank[R] = FNull[R] ? 0 : FRanks.RankOfDistinct(FRank[R]);
    FValid = true;
  }
  void Get(TvlStoredTextRanks& A) const {
    A.Null = FNull.get();
    A.Ranks = FRank.get();
    A.DistinctCount = static_cast<Cardinal>(FRanks.DistinctCount());
    A.Count = FCount;
  }

 private:
  Boolean FValid{};
  Integer FCount{};
  std::unique_ptr<Byte[]> FNull;
  std::unique_ptr<Cardinal[]> FRank;
  TvlTextRanks FRanks;
};

}  // namespace

Boolean vlStoredTextRanks(TvlDataStorage* AStorage, TvlValueDef* ADef, TvlStoredTextRanks& ARanks) {
  if (!AStorage || !ADef) return false;
  const TvlValueTypeClass T = ADef->ValueTypeClass();
  if (T != ClassOf<TvlStringValueType>() && T != ClassOf<TvlWideStringValueType>()) return false;
  if (AStorage->StoredSlot(ADef).Offset < 0) return false;
  auto* Cache = static_cast<TTextRankCache*>(AStorage->ValueCache(ADef, kTextRankCacheKind));
  if (!Cache) {
    Cache = new TTextRankCache;
    AStorage->SetValueCache(ADef, kTextRankCacheKind, std::unique_ptr<TvlStoredValueCache>(Cache));
  }
  if (!Cache->Valid(AStorage->RecordCount())) Cache->Build(AStorage, ADef);
  Cache->Get(ARanks);
  return true;
}
