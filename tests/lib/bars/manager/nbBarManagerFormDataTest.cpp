// A manager read from damaged form data: every case is a clear form-reading
// error or the neutral value, and a failed read leaves no manager, item or
// dock behind.
#include <gtest/gtest.h>

#include <string>

#include "lib/bars/manager/nbBarManager.h"
#include "lib/foundation/nbCore.h"
#include "platform/rtl/Exceptions.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

using managertest::ManagerFixture;
using BarManagerFormDataTest = ManagerFixture;

// A form with a manager whose body is ABody, holding one item whose body is
// AItem.
std::string FormWith(const std::string& ABody, const std::string& AItem = "      Category = 0\n") {
  // Builds a form text with one manager on it; ABody lines need four spaces of indentation and
  // AItem lines six to match the nesting, and the default item body puts Item1 in category 0.
  return "object F: TForm\n"
         "  object Manager: TnbBarManager\n" +
         ABody +
         "    object Item1: TnbBarButton\n" + AItem +
         "    end\n"
         "  end\n"
         "end\n";
}

// Three categories, so each per-category list below can be too long, too short or out of range
// against a known length of three.
const char* const kThreeCategories =
    "    Categories.Strings = (\n"
    "      'A'\n"
    "      'B'\n"
    "      'C')\n";

// Each case damages one property of an otherwise plain manager, and each one must fail the read
// with EFilerError rather than any other exception or no exception.
TEST_F(BarManagerFormDataTest, DamagedValuesAreFormReadingErrorsThatLeaveNothing) {
  struct Case {
    const char* Name;
    std::string Body;
  };
  // The failing cases imply the accepted shape: DockControlHeights is a list of exactly four
  // integers, none negative or as large as 2147483647. ItemsVisibles values must be in range (7 is
  // not), Visibles values must be Booleans (3 is not), and Style 9 is out of range.
  const Case cases[] = {
      {"three heights", "    DockControlHeights = (\n      0\n      0\n      23)\n"},
      {"five heights", "    DockControlHeights = (\n      0\n      0\n      23\n      0\n      1)\n"},
      {"no heights", "    DockControlHeights = ()\n"},
      {"a text height", "    DockControlHeights = (\n      0\n      'x'\n      23\n      0)\n"},
      {"a negative height", "    DockControlHeights = (\n      0\n      0\n      -23\n      0)\n"},
      {"a huge height", "    DockControlHeights = (\n      0\n      0\n      2147483647\n      0)\n"},
      {"heights not a list", "    DockControlHeights = 23\n"},
      {"an items visibility out of range", std::string(kThreeCategories) +
                                                 "    Categories.ItemsVisibles = (\n      2\n      7\n      2)\n"},
      {"a visible that is no Boolean",
       std::string(kThreeCategories) + "    Categories.Visibles = (\n      True\n      3)\n"},
      {"a style out of range", "    Style = 9\n"},
  };
  // Both counts are taken again for each case, so each case is compared with the state just before
  // it, and a leak in one case cannot hide or blame another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Integer managers = nbBarManagerCount();
    const Integer controls = Form->ControlCount();
    // Free only runs if ReadForm returns. When the read throws, nothing is handed back to free,
    // which is why the two checks below must find the counts unchanged.
    EXPECT_THROW(Free(ReadForm(RawByteString(FormWith(c.Body)))), EFilerError);
    EXPECT_EQ(nbBarManagerCount(), managers);
    EXPECT_EQ(Form->ControlCount(), controls);
  }
}

// Here the read succeeds. A list whose length differs from the category count keeps only the
// overlapping entries, and the rest keep their defaults (ivAlways, visible). An item category that
// does not exist becomes 0.
TEST_F(BarManagerFormDataTest, ListsOfAnotherLengthAndUnknownCategoriesTakeTheNeutralValue) {
  struct Case {
    const char* Name;
    std::string Body;
    std::string Item;
    // Index-aligned with Names; Visible must be as long as ItemsVisible, because the loop below
    // walks both by ItemsVisible's size.
    std::vector<TnbBarItemVisible> ItemsVisible;
    std::vector<bool> Visible;
    std::vector<String> Names;
    Integer ItemCategory;
  };
  // For example, ItemsVisibles (1, 0, 2, 0, 1) against three categories keeps 1, 0, 2, which read
  // as ivInCustomizing, ivNever and ivAlways; the last two values are dropped.
  const Case cases[] = {
      {"longer lists: the extra values are dropped",
       std::string(kThreeCategories) +
           "    Categories.ItemsVisibles = (\n      1\n      0\n      2\n      0\n      1)\n"
           "    Categories.Visibles = (\n      False\n      True\n      True\n      False)\n",
       "      Category = 1\n", {ivInCustomizing, ivNever, ivAlways}, {false, true, true}, {u"A", u"B", u"C"}, 1},
      {"shorter lists: the other categories keep their defaults",
       std::string(kThreeCategories) + "    Categories.ItemsVisibles = (\n      0)\n    Categories.Visibles = ()\n",
       "      Category = 2\n", {ivNever, ivAlways, ivAlways}, {true, true, true}, {u"A", u"B", u"C"}, 2},
      {"an item naming a category that does not exist goes to the first",
       std::string(kThreeCategories), "      Category = 9\n", {ivAlways, ivAlways, ivAlways}, {true, true, true},
       {u"A", u"B", u"C"}, 0},
      {"a negative category below -1 too", std::string(kThreeCategories), "      Category = -7\n",
       {ivAlways, ivAlways, ivAlways}, {true, true, true}, {u"A", u"B", u"C"}, 0},
      {"no categories at all: Default comes back", "    Categories.Strings = ()\n", "      Category = 0\n",
       {ivAlways}, {true}, {u"Default"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = ReadForm(RawByteString(FormWith(c.Body, c.Item)));
    // Frees the form on every exit from the iteration, including an ASSERT below that ends the
    // test early.
    Finally freeForm([&] { Free(form); });
    TnbBarManager* m = ManagerOf(form);
    // An ASSERT, not an EXPECT, so a missing manager stops the test before m is dereferenced.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(CategoryNames(m), c.Names);
    for (size_t i = 0; i < c.ItemsVisible.size(); ++i) {
      EXPECT_EQ(m->GetCategoryItemsVisible(Integer(i)), c.ItemsVisible[i]) << i;
      EXPECT_EQ(m->GetCategoryVisible(Integer(i)), c.Visible[i]) << i;
    }
    ASSERT_EQ(m->ItemCount(), 1);
    EXPECT_EQ(m->Items(0)->Category(), c.ItemCategory);
  }
}

TEST_F(BarManagerFormDataTest, AFailedReadOfASecondManagerLeavesTheFirstAlone) {
  // Two managers on one form: the second is refused, the first and its
  // items are freed with the failed form, nothing stays registered.
  const Integer managers = nbBarManagerCount();
  const std::string text =
      "object F: TForm\n"
      "  object M1: TnbBarManager\n"
      "    object Item1: TnbBarButton\n"
      "      Category = 0\n"
      "    end\n"
      "  end\n"
      "  object M2: TnbBarManager\n"
      "  end\n"
      "end\n";
  // Unlike the damaged values, this refusal raises EnbException. The count compared with the one
  // taken before the read shows that M1, already read when M2 is refused, was unregistered with
  // the failed form.
  EXPECT_THROW(Free(ReadForm(RawByteString(text))), EnbException);
  EXPECT_EQ(nbBarManagerCount(), managers);
}

}  // namespace
