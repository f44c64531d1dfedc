// The bar texts: the product holds every string exactly, and readers see a
// translation at once.
#include <gtest/gtest.h>

#include <iterator>

#include "lib/bars/core/nbBarStrs.h"
#include "lib/foundation/nbCore.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ResStrings.h"
#include "tests/lib/bars/ExpectedBarStrings.h"

namespace {

using bars_test::kExpectedBarStrings;

// Looks the bar product up in the shared resource-string repository by name; a negative index
// means it is not registered, and callers then get nil and stop on their ASSERT_NE.
TnbProductResourceStrings* BarProduct() {
  TnbResourceStringsRepository* repository = nbResourceStringsRepository();
  const Integer index = repository->GetProductIndexByName(u"NimboBars");
  return index < 0 ? nullptr : repository->Products(index);
}

TEST(nbBarStrs, TheProductHoldsEveryTextByteForByte) {
  TnbProductResourceStrings* product = BarProduct();
  ASSERT_NE(product, nullptr);
  // The product's count must equal the table's, and the table must hold 182 entries, so a string
  // added or dropped on either side fails before the per-name loop runs.
  ASSERT_EQ(product->ResStringsCount(), Integer(std::size(kExpectedBarStrings)));
  ASSERT_EQ(std::size(kExpectedBarStrings), 182u);
  for (const auto& expected : kExpectedBarStrings) {
    const Integer index = product->GetIndexByName(expected.Name);
    // On a missing name, the failure message gives only the name's length.
    ASSERT_GE(index, 0) << String(expected.Name).size();
    EXPECT_EQ(product->Names(index), String(expected.Name));
    EXPECT_EQ(product->Values(index), String(expected.Text)) << "at " << index;
    // The record the product holds is the one code reads.
    EXPECT_EQ(vlGetResourceStringText(product->ResStrings(index)), String(expected.Text));
  }
}

// Leading and trailing spaces, and the three spaces inside the usage-reset warning, must come back
// exactly as stored.
TEST(nbBarStrs, SpacesThatPadCaptionsAreKept) {
  EXPECT_EQ(vlGetResourceStringText(nbSBAR_TABSHEET1), u" Toolbars ");
  EXPECT_EQ(vlGetResourceStringText(nbSBAR_DESCRIPTION), u"Description  ");
  EXPECT_EQ(vlGetResourceStringText(nbSBAR_PLACEFORCONTROL), u"The place for the ");
  const String usage = vlGetResourceStringText(nbSBAR_WANTTORESETUSAGEDATA);
  EXPECT_NE(usage.find(u"customizations.   Are you"), String::npos);
}

TEST(nbBarStrs, MergeMessagesTakeTwoCaptionsInPlaceholderOrder) {
  // Format fills the placeholders in argument order: the first caption lands in the first quoted
  // slot, the second in the second.
  EXPECT_EQ(Format(vlGetResourceStringText(nbSBAR_TOOLBARSALREADYMERGED), {String(u"Ana"), String(u"Araçlar")}),
            u"The 'Ana' toolbar is already merged with the 'Araçlar' toolbar");
  EXPECT_EQ(Format(vlGetResourceStringText(nbSBAR_TOOLBARSARENOTMERGED), {String(u"A"), String(u"B")}),
            u"The 'A' toolbar is not merged with the 'B' toolbar");
}

// A translating loader that replaces one text.
String gTranslated;
PResStringRec gTranslatedRecord = nullptr;
// Returns the replacement only for the one record held in gTranslatedRecord; every other record
// goes through DefaultLoadResString, so the rest of the texts keep their values.
String TranslatingLoader(PResStringRec ARecord) {
  return ARecord == gTranslatedRecord ? gTranslated : DefaultLoadResString(ARecord);
}

TEST(nbBarStrs, ATranslationIsSeenByTheNextReader) {
  EXPECT_EQ(vlGetResourceStringText(nbSBAR_DEFAULTCATEGORYNAME), u"Default");
  gTranslated = u"Varsayılan";
  gTranslatedRecord = &nbSBAR_DEFAULTCATEGORYNAME;
  // Keeps the loaders in place before this call so they can be put back below, returning later
  // readers to the default texts.
  const TResStringLoaders previous = SetResStringLoaders({&TranslatingLoader, nullptr, nullptr});
  EXPECT_EQ(vlGetResourceStringText(nbSBAR_DEFAULTCATEGORYNAME), u"Varsayılan");
  TnbProductResourceStrings* product = BarProduct();
  ASSERT_NE(product, nullptr);
  // The product's value list reads through the same loader, so it shows the translation too.
  EXPECT_EQ(product->Values(product->GetIndexByName(u"nbSBAR_DEFAULTCATEGORYNAME")), u"Varsayılan");
  // Others are untouched.
  EXPECT_EQ(vlGetResourceStringText(nbSBAR_CUSTOMIZE), u"&Customize...");
  SetResStringLoaders(previous);
  EXPECT_EQ(vlGetResourceStringText(nbSBAR_DEFAULTCATEGORYNAME), u"Default");
}

}  // namespace
