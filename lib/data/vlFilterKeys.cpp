// Scratch memory and the first arrival of each distinct order key: what a
// column's filter value list orders and makes distinct its candidates by.
#include "lib/data/vlFilter.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>
#include <numeric>

void* vlAllocateScratch(size_t ABytes) {
  constexpr size_t kHugePage = size_t(2) << 20;
  void* P;
  if (ABytes >= kHugePage) {
    const size_t Bytes = (ABytes + kHugePage - 1) / kHugePage * kHugePage;
    P = std::aligned_alloc(kHugePage, Bytes);
    if (P) {
      ::madvise(P, Bytes, MADV_HUGEPAGE);
      return P;
    }
  }
  // Small blocks, or no aligned block to be had: plain memory.
  P = std::malloc(ABytes ? ABytes : 1);
  if (!P) throw std::bad_alloc();
  return P;
}

void vlFreeScratch(void* P) noexcept { std::free(P); }

namespace {

// vlFirstOfEachKey of keys whose spread is below 16 a key: a bitmap of the
// keys present and the number of keys present before each of its words give
// every key its rank; one pass in arrival order then keeps the first
// arrival of each rank. No sort, and scratch of a few bits a key where the
// radix sort needs two 8-byte words (which a first load takes fresh from
// the system, page by page).
void DenseFirstOfEachKey(const TvlKeyArray& AKeys, UInt64 AMin, UInt64 ASpread, std::vector<Integer>& AKept,
                         TvlKeyArray& ABits, TvlKeyArray& ARanks) {
  const size_t N = AKeys.size();
  const size_t Words = static_cast<size_t>(ASpread / 64) + 1;
  ABits.resize(Words);
  ARanks.resize(Words);
  UInt64* Bits = ABits.data();
  std::fill(Bits, Bits + Words, UInt64(0));
  const UInt64* K = AKeys.data();
  for (size_t I = 0; I < N; ++I) {
    const UInt64 D = K[I] - AMin;
    Bits[D >> 6] |= UInt64(1) << (D & 63);
  }
  UInt64* Ranks = ARanks.data();
  UInt64 Distinct = 0;
  for (size_t W = 0; W < Words; ++W) {
    Ranks[W] = Distinct;
    Distinct += static_cast<UInt64>(std::popcount(Bits[W]));
  }
  AKept.assign(static_cast<size_t>(Distinct), -1);
  Integer* Kept = AKept.data();
  UInt64 Found = 0;
  for (size_t I = 0; I < N && Found < Distinct; ++I) {
    const UInt64 D = K[I] - AMin;
    const UInt64 Below = Bits[D >> 6] & ((UInt64(1) << (D & 63)) - 1);
    Integer& First = Kept[Ranks[D >> 6] + static_cast<UInt64>(std::popcount(Below))];
    if (First < 0) {
      First = static_cast<Integer>(I);
      ++Found;
    }
  }
}

}  // namespace

UInt64* vlRadixByHighBits(UInt64* A, UInt64* ATmp, size_t N, size_t* ACounts) {
  for (Integer Digit = 0; Digit < 4; ++Digit) {
    size_t* C = ACounts + Digit * 256;
    if (std::find(C, C + 256, N) != C + 256) continue;  // one digit everywhere
    size_t Sum = 0;
    for (Integer D = 0; D < 256; ++D) {
      const size_t Here = C[D];
      C[D] = Sum;
      Sum += Here;
    }
    const Integer Shift = 32 + 8 * Digit;
    for (size_t I = 0; I < N; ++I) ATmp[C[(A[I] >> Shift) & 0xFF]++] = A[I];
    std::swap(A, ATmp);
  }
  return A;
}

// A stable LSD radix sort of (key, index) words, 8 bits a pass (every
// digit's counts taken in one pass, digits equal everywhere skipped), and
// the first of each run.
void vlFirstOfEachKey(const TvlKeyArray& AKeys, std::vector<Integer>& AKept, TvlKeyArray& APacked, TvlKeyArray& ATmp) {
  const size_t N = AKeys.size();
  AKept.clear();
  if (N == 0) return;
  const auto [MinIt, MaxIt] = std::minmax_element(AKeys.begin(), AKeys.end());
  const UInt64 Min = *MinIt, Spread = *MaxIt - Min;
  if (Spread / 16 < N) {
    DenseFirstOfEachKey(AKeys, Min, Spread, AKept, APacked, ATmp);
    return;
  }
  if (Spread > UINT32_MAX || N > UINT32_MAX) {
    std::vector<Integer> Order(N);
    std::iota(Order.begin(), Order.end(), 0);
    std::sort(Order.begin(), Order.end(),
              [&](Integer A, Integer B) { return AKeys[A] != AKeys[B] ? AKeys[A] < AKeys[B] : A < B; });
    for (size_t P = 0; P < N; ++P)
      if (P == 0 || AKeys[Order[P]] != AKeys[Order[P - 1]]) AKept.push_back(Order[P]);
    return;
  }
  APacked.resize(N);
  ATmp.resize(N);
  size_t Counts[4][256] = {};
  const UInt64* K = AKeys.data();
  UInt64* P = APacked.data();
  for (size_t I = 0; I < N; ++I) {
    const UInt64 D = K[I] - Min;
    ++Counts[0][D & 0xFF];
    ++Counts[1][(D >> 8) & 0xFF];
    ++Counts[2][(D >> 16) & 0xFF];
    ++Counts[3][(D >> 24) & 0xFF];
    P[I] = (D << 32) | I;
  }
  P = vlRadixByHighBits(APacked.data(), ATmp.data(), N, &Counts[0][0]);
  UInt64 Prev = ~UInt64(0);
  for (size_t I = 0; I < N; ++I) {
    const UInt64 Key = P[I] >> 32;
    if (Key != Prev) AKept.push_back(static_cast<Integer>(P[I] & UINT32_MAX));
    Prev = Key;
  }
}


// --- Collector ---------------------------------------------------------------------------------

void TvlFirstKeyCollector::Begin(size_t ACandidates) {
  FCandidates = ACandidates;
  FArrivals = 0;
  FDense = true;
  FBase = FSpan = 0;
  FBits.clear();
  FKeys.clear();
  FRecords.clear();
  FKeys.reserve(ACandidates);
  FRecords.reserve(ACandidates);
}

void TvlFirstKeyCollector::Add(const UInt64* AKeys, const Integer* ARecords, size_t ACount) {
  size_t I = 0;
  if (ACount != 0 && FDense && FSpan == 0) {
    // The first keys set the bitmap's range, widened as later keys ask.
    const auto [Lo, Hi] = std::minmax_element(AKeys, AKeys + ACount);
    Widen(*Lo, *Hi);
  }
  while (I < ACount) {
    if (!FDense) {
      AddWhole(AKeys + I, ARecords ? ARecords + I : nullptr, ACount - I);
      return;
    }
    I += AddDense(AKeys + I, ARecords ? ARecords + I : nullptr, ACount - I);
    if (I < ACount) Widen(AKeys[I], AKeys[I]);
  }
}

size_t TvlFirstKeyCollector::AddDense(const UInt64* AKeys, const Integer* ARecords, size_t ACount) {
  // Each key is written as a first arrival; the count moves on only when
  // its bit was clear (no branch on a choice that random keys make random).
  const size_t Start = FKeys.size();
  FKeys.resize(Start + ACount);
  FRecords.resize(Start + ACount);
  UInt64* Keys = FKeys.data();
  Integer* Records = FRecords.data();
  UInt64* Bits = FBits.data();
  const UInt64 Base = FBase, Span = FSpan;
  size_t Out = Start, I = 0;
  for (; I < ACount; ++I) {
    const UInt64 D = AKeys[I] - Base;
    if (D >= Span) break;
    UInt64& Word = Bits[D >> 6];
    const UInt64 Mask = UInt64(1) << (D & 63);
    const size_t Fresh = (Word & Mask) == 0;
    Word |= Mask;
    Keys[Out] = AKeys[I];
    Records[Out] = ARecords ? ARecords[I] : static_cast<Integer>(FArrivals + I);
    Out += Fresh;
  }
  FKeys.resize(Out);
  FRecords.resize(Out);
  FArrivals += I;
  return I;
}

void TvlFirstKeyCollector::AddWhole(const UInt64* AKeys, const Integer* ARecords, size_t ACount) {
  const size_t Start = FKeys.size();
  FKeys.resize(Start + ACount);
  std::copy(AKeys, AKeys + ACount, FKeys.data() + Start);
  // The records stay unwritten while each key's place is its record.
  if (FRecords.empty()) {
    size_t Same = 0;
    if (ARecords)
      while (Same < ACount && ARecords[Same] == static_cast<Integer>(Start + Same)) ++Same;
    else if (FArrivals == Start)
      Same = ACount;
    if (Same == ACount) {
      FArrivals += ACount;
      return;
    }
    FRecords.resize(Start);
    std::iota(FRecords.begin(), FRecords.end(), 0);
  }
  FRecords.resize(Start + ACount);
  Integer* Records = FRecords.data() + Start;
  for (size_t I = 0; I < ACount; ++I) Records[I] = ARecords ? ARecords[I] : static_cast<Integer>(FArrivals + I);
  FArrivals += ACount;
}

void TvlFirstKeyCollector::Widen(UInt64 ALo, UInt64 AHi) {
  UInt64 Lo = (FSpan ? std::min(FBase, ALo) : ALo) & ~UInt64(63);
  UInt64 Hi = (FSpan ? std::max(FBase + (FSpan - 1), AHi) : AHi) | 63;
  // A bitmap for spreads under 16 a candidate, as vlFirstOfEachKey decides;
  // wider keys are kept whole, the first arrivals so far before the rest.
  const UInt64 Limit = UInt64(16) * FCandidates;
  if (Hi - Lo >= Limit) {
    FDense = false;
    FBits.clear();
    Boolean Identity = true;
    for (size_t F = 0; F < FRecords.size() && Identity; ++F) Identity = FRecords[F] == static_cast<Integer>(F);
    if (Identity) FRecords.clear();
    return;
  }
  // Room on the side that grew, so that keys a little further out do not
  // widen it again and again.
  const Boolean Down = FSpan == 0 || Lo < FBase, Up = FSpan == 0 || Hi > FBase + (FSpan - 1);
  const UInt64 Room = (Limit - 1 - (Hi - Lo)) / 2 & ~UInt64(63);
  const UInt64 Slack = std::min(Room, (Hi - Lo + 1) / 2 & ~UInt64(63));
  if (Down) Lo -= std::min(Slack, Lo);
  if (Up) Hi += std::min(Slack, ~UInt64(0) - Hi);
  const size_t Words = static_cast<size_t>((Hi - Lo) / 64) + 1;
  const size_t Old = FBits.size(), Shift = static_cast<size_t>((FBase - Lo) / 64);
  FTmp.resize(Words);
  std::fill(FTmp.begin(), FTmp.end(), UInt64(0));
  if (Old != 0) std::copy(FBits.begin(), FBits.end(), FTmp.begin() + static_cast<std::ptrdiff_t>(Shift));
  FBits.swap(FTmp);
  FBase = Lo;
  FSpan = Hi - Lo + 1;
}

void TvlFirstKeyCollector::Finish(std::vector<Integer>& AKept) {
  if (!FDense) {
    vlFirstOfEachKey(FKeys, AKept, FPacked, FTmp);
    return;
  }
  // Each first arrival's place in key order: the keys present before its
  // word, then those below it in the word.
  const size_t Words = FBits.size();
  FPacked.resize(Words);
  UInt64* Ranks = FPacked.data();
  const UInt64* Bits = FBits.data();
  UInt64 Distinct = 0;
  for (size_t W = 0; W < Words; ++W) {
    Ranks[W] = Distinct;
    Distinct += static_cast<UInt64>(std::popcount(Bits[W]));
  }
  AKept.resize(FKeys.size());
  Integer* Kept = AKept.data();
  const UInt64* Keys = FKeys.data();
  for (size_t F = 0; F < FKeys.size(); ++F) {
    const UInt64 D = Keys[F] - FBase;
    const UInt64 Below = Bits[D >> 6] & ((UInt64(1) << (D & 63)) - 1);
    Kept[Ranks[D >> 6] + static_cast<UInt64>(std::popcount(Below))] = static_cast<Integer>(F);
  }
}
