// The item registry: control classes by exact item class, the offered kinds
// in their order, and registration with the class registry for form data.
#include <gtest/gtest.h>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/controls/nbBarStaticControls.h"
#include "lib/bars/controls/nbBarSubItemControls.h"
#include "lib/bars/input/nbBarItemRegistry.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/items/nbBarItems.h"
#include "platform/classes/ClassRegistry.h"

namespace {

class TRegistryTestItem : public TnbBarButton {
  CL_CLASS(TRegistryTestItem, TnbBarButton)
};

}  // namespace

CL_IMPLEMENT_CLASS(TRegistryTestItem)

namespace {

// Control classes are found by the item's exact class, not its ancestors. TRegistryTestItem
// derives from TnbBarButton yet maps to an empty TnbBarItemControlClass, and a null class maps to
// empty too.
TEST(ItemRegistry, ControlClassesByExactItemClass) {
  struct TCase {
    TClass Item;
    TnbBarItemControlClass Control;
  };
  const TCase cases[] = {
      {TnbBarButton::StaticClass(), ClassOf<TnbBarButtonControl>()},
      {TnbBarLargeButton::StaticClass(), ClassOf<TnbBarLargeButtonControl>()},
      {TnbBarSubItem::StaticClass(), ClassOf<TnbBarSubItemControl>()},
      {TnbBarEdit::StaticClass(), ClassOf<TnbBarEditControl>()},
      {TCustomnbBarCombo::StaticClass(), ClassOf<TCustomnbBarComboControl>()},
      {TnbBarCombo::StaticClass(), ClassOf<TnbBarComboControl>()},
      {TnbBarLabel::StaticClass(), ClassOf<TnbBarCustomStaticControl>()},
      {TnbBarSeparator::StaticClass(), ClassOf<TnbBarSeparatorControl>()},
      {TnbBarApplicationMenuButtonItem::StaticClass(), ClassOf<TnbBarApplicationMenuButtonControl>()},
      // Not registered themselves: no control, whatever their ancestors have.
      {TCustomnbBarSubItem::StaticClass(), TnbBarItemControlClass()},
      {TnbBarCustomCombo::StaticClass(), TnbBarItemControlClass()},
      {TnbBarItem::StaticClass(), TnbBarItemControlClass()},
      {TRegistryTestItem::StaticClass(), TnbBarItemControlClass()},
      {nullptr, TnbBarItemControlClass()},
  };
  // The registry's own ControlClassOf and the free nbGetItemControlClass must agree for each case;
  // on failure the message names the class, or "nil" for the null entry.
  for (const TCase& c : cases) {
    EXPECT_EQ(nbGetItemRegistry()->ControlClassOf(c.Item), c.Control) << (c.Item ? std::string(c.Item->ClassName().begin(), c.Item->ClassName().end()) : std::string("nil"));
    EXPECT_EQ(nbGetItemControlClass(c.Item), c.Control);
  }
}

TEST(ItemRegistry, OffersTheKindsInTheirOrder) {
  TnbBarItemList* registry = nbGetItemRegistry();
  std::vector<TClass> offered;
  // Only the offered (visible) kinds are walked here, by index from 0 to VisibleItemCount() - 1.
  for (Integer i = 0; i < registry->VisibleItemCount(); ++i) offered.push_back(registry->VisibleItemClass(i));
  const std::vector<TClass> expected = {TnbBarButton::StaticClass(),      TnbBarLargeButton::StaticClass(),
                                        TnbBarEdit::StaticClass(),        TCustomnbBarCombo::StaticClass(),
                                        TnbBarCombo::StaticClass(),       TnbBarSubItem::StaticClass(),
                                        TnbBarSeparator::StaticClass()};
  // The kinds of other areas may stand between them; these keep their order.
  std::vector<TClass> ours;
  // The offered list is filtered down to the seven expected classes, so kinds registered by other
  // areas can sit between them without breaking the order check.
  for (TClass c : offered)
    if (std::find(expected.begin(), expected.end(), c) != expected.end()) ours.push_back(c);
  EXPECT_EQ(ours, expected);
  // An index equal to VisibleItemCount() and an index of -1 both answer nullptr rather than
  // failing.
  EXPECT_EQ(registry->VisibleItemClass(registry->VisibleItemCount()), nullptr);
  EXPECT_EQ(registry->VisibleItemClass(-1), nullptr);
  // Labels are not offered.
  const Integer label = registry->IndexOf(TnbBarLabel::StaticClass());
  ASSERT_GE(label, 0);
  // TnbBarLabel has a record (its index is at least 0), but that record's FVisible is false, so it
  // stays out of the offered list above.
  EXPECT_FALSE(registry->Records(label)->FVisible);
}

TEST(ItemRegistry, RegisteringAndDeletingReachTheClassRegistry) {
  TnbBarItemList* registry = nbGetItemRegistry();
  // This test changes the process-wide registry, so it first requires that the test class is not
  // yet known by name; if a run left it registered, this ASSERT stops the test.
  ASSERT_EQ(GetClass(u"TRegistryTestItem"), nullptr);
  const Integer before = registry->Count();
  // A registration adds exactly one record, makes the class findable by name through GetClass, and
  // joins it to the button control.
  nbRegisterBarItem(TRegistryTestItem::StaticClass(), ClassOf<TnbBarButtonControl>(), true);
  EXPECT_EQ(registry->Count(), before + 1);
  EXPECT_EQ(GetClass(u"TRegistryTestItem"), TRegistryTestItem::StaticClass());
  EXPECT_EQ(nbGetItemControlClass(TRegistryTestItem::StaticClass()), ClassOf<TnbBarButtonControl>());
  // A second registration replaces the record in its place.
  nbRegisterBarItem(TRegistryTestItem::StaticClass(), ClassOf<TnbBarLargeButtonControl>(), false);
  EXPECT_EQ(registry->Count(), before + 1);
  EXPECT_EQ(nbGetItemControlClass(TRegistryTestItem::StaticClass()), ClassOf<TnbBarLargeButtonControl>());
  // Deleting by IndexOf undoes everything the registration did: the count drops back, GetClass
  // forgets the name and the control link goes, which leaves the registry as this test found it.
  registry->Delete(registry->IndexOf(TRegistryTestItem::StaticClass()));
  EXPECT_EQ(registry->Count(), before);
  EXPECT_EQ(GetClass(u"TRegistryTestItem"), nullptr);
  EXPECT_EQ(nbGetItemControlClass(TRegistryTestItem::StaticClass()), TnbBarItemControlClass());
  // Out of range deletes nothing.
  registry->Delete(-1);
  registry->Delete(registry->Count());
  EXPECT_EQ(registry->Count(), before);
  // A control joined to a class outside form data stays out of the class
  // registry, and its deletion leaves the class registry alone.
  nbRegisterItemControlClass(TRegistryTestItem::StaticClass(), ClassOf<TnbBarButtonControl>());
  EXPECT_EQ(GetClass(u"TRegistryTestItem"), nullptr);
  EXPECT_EQ(nbGetItemControlClass(TRegistryTestItem::StaticClass()), ClassOf<TnbBarButtonControl>());
  // Unregistering clears the control link again, so the class ends with no record and no name.
  nbUnregisterItemControlClass(TRegistryTestItem::StaticClass());
  EXPECT_EQ(nbGetItemControlClass(TRegistryTestItem::StaticClass()), TnbBarItemControlClass());
}

}  // namespace
