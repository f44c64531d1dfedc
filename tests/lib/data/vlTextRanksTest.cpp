// Text ranks over texts that are each their own copy (as a column that stops
// sharing holds them) and over one text given to many places: the numbers
// tell equal texts apart from different ones and the ranks follow the code
// units, through the table's growth, Nulls and the empty text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlTextRanks.h"
#include "lib/data/vlValueTypes.h"

namespace {

struct TFreeText {
  void operator()(const TvlSlotText* T) const { TvlSlotText::FreeOnHeap(T); }
};
using TTextPtr = std::unique_ptr<const TvlSlotText, TFreeText>;

const TvlSlotText* TextAt(const void* AContext, size_t AIndex) {
  return (*static_cast<const std::vector<const TvlSlotText*>*>(AContext))[AIndex];
}

}  // namespace

TEST(vlTextRanks, CopiesAndSharedTextsNumberedAndRanked) {
  struct TCase {
    const char* Name;
    size_t Distinct;  // texts t0 .. t(Distinct-1), then repeats
    size_t Count;
    bool Shared;  // one text object per distinct value
  } Cases[] = {
      {"few copies", 3, 50, false},
      {"growing copies", 5000, 20000, false},  // the table grows four times
      {"growing shared", 5000, 20000, true},
      {"all distinct", 3000, 3000, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<std::u16string> Values;
    std::vector<TTextPtr> Owned;
    std::vector<const TvlSlotText*> Texts, SharedTexts;
    // Texts of several lengths sharing beginnings; number 1 the empty text.
    auto TextOf = [](size_t D) -> std::u16string {
      if (D == 1) return u"";
      return u"ı" + std::u16string(D % 7, u'a') + char16_t(u'0' + D % 10) + std::u16string(D / 10, u'z');
    };
    for (size_t D = 0; D < C.Distinct; ++D)
      SharedTexts.push_back(Owned.emplace_back(TvlSlotText::NewOnHeap(TextOf(D))).get());
    for (size_t I = 0; I < C.Count; ++I) {
      if (I % 11 == 5) {  // Null
        Texts.push_back(nullptr);
        Values.emplace_back();
        continue;
      }
      const size_t D = (I * 7919) % C.Distinct;
      const std::u16string_view V = SharedTexts[D]->View();
      Texts.push_back(C.Shared ? SharedTexts[D] : Owned.emplace_back(TvlSlotText::NewOnHeap(V)).get());
      Values.emplace_back(V);
    }
    TvlTextRanks Ranks;
    std::vector<Cardinal> Ids(C.Count);
    Ranks.Build(&TextAt, &Texts, C.Count, Ids.data());
    std::vector<std::u16string> Sorted;
    for (size_t I = 0; I < C.Count; ++I)
      if (Texts[I]) Sorted.push_back(Values[I]);
    std::sort(Sorted.begin(), Sorted.end());
    Sorted.erase(std::unique(Sorted.begin(), Sorted.end()), Sorted.end());
    ASSERT_EQ(Ranks.DistinctCount(), Sorted.size());
    for (size_t I = 0; I < C.Count; ++I) {
      if (!Texts[I]) continue;
      const size_t Want = size_t(std::lower_bound(Sorted.begin(), Sorted.end(), Values[I]) - Sorted.begin());
      ASSERT_EQ(Ranks.RankOfDistinct(Ids[I]), Want) << I;
    }
    // The first arrival of each distinct text, in text order.
    std::vector<Integer> First;
    Ranks.FirstArrivalsInOrder(First);
    ASSERT_EQ(First.size(), Sorted.size());
    for (size_t R = 0; R < First.size(); ++R) {
      EXPECT_EQ(Values[size_t(First[R])], Sorted[R]);
      for (Integer I = 0; I < First[R]; ++I) EXPECT_TRUE(!Texts[size_t(I)] || Values[size_t(I)] != Sorted[R]);
    }
  }
}
