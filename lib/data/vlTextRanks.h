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
  // Text i of ACount as ATextAt gives it for AContext; nil stands for no
  // text (Null). No pointer is kept.
  using TTextAt = const TvlSlotText* (*)(const void* AContext, size_t AIndex);
  // AIds[i] gets text i's distinct value's number (anything for a nil text).
  void Build(TTextAt ATextAt, const void* AContext, size_t ACount, Cardinal* AIds);
  size_t DistinctCount() const { return FFirst.size(); }
  // A distinct value's rank among the distinct texts (0 the lowest).
  Cardinal RankOfDistinct(Cardinal AId) const { return FRankOf[AId]; }
  // The index of the first arrival of each distinct text, in text order.
  void FirstArrivalsInOrder(std::vector<Integer>& AOut) const;

 private:
  std::vector<Integer> FFirst;    // per distinct value: its first arrival
  std::vector<Cardinal> FRankOf;  // per distinct value: its rank
  std::vector<Cardinal> FOrder;   // the distinct values in text order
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
