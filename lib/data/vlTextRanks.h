// Many texts told apart and ordered as the variants compare two texts (by
// their UTF-16 code units): one hashing pass gives each text the number of
// its distinct value, a sort of the distinct values (few, as a column's
// values go) gives their ranks. A sort, a grouping or a filter value list of
// a text column then works on integers, with no text copied.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

class TvlDataStorage;
class TvlSlotText;
class TvlValueDef;

class TvlTextRanks {
 public:
  // ATexts[i] nil stands for no text (Null). No pointer is kept.
  void Build(const TvlSlotText* const* ATexts, size_t ACount);
  size_t DistinctCount() const { return FFirst.size(); }
  // Text i's rank among the distinct texts (0 the lowest; equal texts,
  // equal ranks); text i must not be nil.
  Cardinal Rank(size_t AIndex) const { return FRankOf[FIds[AIndex]]; }
  // The index of the first arrival of each distinct text, in text order.
  void FirstArrivalsInOrder(std::vector<Integer>& AOut) const;

 private:
  std::vector<Cardinal> FIds;     // per text: its distinct value's number
  std::vector<Integer> FFirst;    // per distinct value: its first arrival
  std::vector<Cardinal> FRankOf;  // per distinct value: its rank
  std::vector<Cardinal> FOrder;   // the distinct values in text order
  std::vector<Cardinal> FTable;   // open addressing: distinct number + 1
  std::vector<UInt64> FHashes;    // per distinct value
};

// The ranks of one stored text definition's values (a String or WideString
// value type) in every stored record, kept by the storage until a value
// changes or records come and go (TvlStoredValueCache): built at the first
// use, read again as they are by later sorts, groupings and value lists.
struct TvlStoredTextRanks {
  const Byte* Null{};        // per record: 1 for Null (no text)
  const Cardinal* Ranks{};   // per record: the rank of its text
  Cardinal DistinctCount{};  // ranks are 0 .. DistinctCount - 1, each used
  Integer Count{};           // records
};
// False when the definition holds no texts or the records have no room for it.
Boolean vlStoredTextRanks(TvlDataStorage* AStorage, TvlValueDef* ADef, TvlStoredTextRanks& ARanks);
