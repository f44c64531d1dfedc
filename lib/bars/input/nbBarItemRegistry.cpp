/*
 * Keeps the list of bar item kinds: each record pairs an item class with the control class that
 * shows it and a flag for whether the kind is offered. The list owns its records and frees them in
 * Delete and Destroy. Classes added through Register are also registered with the class
 * registration; those added through AddUnregistered are remembered in a second list so that Delete
 * unregisters only the others. One process-wide list is made on first use, filled with this
 * library's kinds at unit start-up and freed at shutdown.
 */
#include "lib/bars/input/nbBarItemRegistry.h"

#include <vector>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/controls/nbBarStaticControls.h"
#include "lib/bars/controls/nbBarSubItemControls.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/items/nbBarItems.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"

CL_IMPLEMENT_CLASS(TRegItemRecord)
CL_IMPLEMENT_CLASS(TnbBarItemList)

namespace {

TnbBarItemList* gItemRegistry = nullptr;
Boolean gRegistryFinalizing = false;

}  // namespace

// Deleting from the end keeps the remaining indices valid, so each record is freed and each
// registered class is unregistered.
void TnbBarItemList::Destroy() {
  for (Integer i = Count() - 1; i >= 0; --i) Delete(i);
  inherited::Destroy();
}

// RegisterClass runs on every call, including a repeat. Taking the class out of FUnregistered
// turns an unregistered record into a registered one. For example, AddUnregistered(X) and then
// Register(X, C, true) keeps X's record at its index, gives it C and true, and makes Delete
// unregister X later.
void TnbBarItemList::Register(TClass AItemClass, TnbBarItemControlClass AItemControlClass, Boolean AVisible) {
  if (!AItemClass) return;
  RegisterClass(AItemClass);
  std::erase(FUnregistered, AItemClass);
  if (const Integer index = IndexOf(AItemClass); index >= 0) {
    FRecords[size_t(index)]->FItemControlClass = AItemControlClass;
    FRecords[size_t(index)]->FVisible = AVisible;
    return;
  }
  TRegItemRecord* record = New<TRegItemRecord>();
  record->FItemClass = AItemClass;
  record->FItemControlClass = AItemControlClass;
  record->FVisible = AVisible;
  FRecords.push_back(record);
}

// A class that is already recorded is left as it is, whether it was registered or not; the new
// record's flag keeps its default and is not offered.
void TnbBarItemList::AddUnregistered(TClass AItemClass, TnbBarItemControlClass AItemControlClass) {
  if (!AItemClass || IndexOf(AItemClass) >= 0) return;
  TRegItemRecord* record = New<TRegItemRecord>();
  record->FItemClass = AItemClass;
  record->FItemControlClass = AItemControlClass;
  FRecords.push_back(record);
  FUnregistered.push_back(AItemClass);
}

void TnbBarItemList::Delete(Integer AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  TRegItemRecord* record = FRecords[size_t(AIndex)];
  FRecords.erase(FRecords.begin() + AIndex);
  // std::erase returns how many entries it removed. Zero means the class came through Register, so
  // its class registration is undone; otherwise only the list entry goes.
  if (std::erase(FUnregistered, record->FItemClass) == 0) UnRegisterClass(record->FItemClass);
  Free(record);
}

TRegItemRecord* TnbBarItemList::Records(Integer AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FRecords[size_t(AIndex)] : nullptr;
}

TClass TnbBarItemList::ItemClass(Integer AIndex) const {
  TRegItemRecord* record = Records(AIndex);
  return record ? record->FItemClass : nullptr;
}

Integer TnbBarItemList::VisibleItemCount() const {
  Integer n = 0;
  // Each true flag adds one to the count.
  for (TRegItemRecord* record : FRecords) n += record->FVisible;
  return n;
}

// AIndex counts down over the offered records only. With records flagged offered, hidden, offered,
// index 1 gives the third record's class. A negative index never reaches zero and gives nil.
TClass TnbBarItemList::VisibleItemClass(Integer AIndex) const {
  for (TRegItemRecord* record : FRecords)
    if (record->FVisible && AIndex-- == 0) return record->FItemClass;
  return nullptr;
}

Integer TnbBarItemList::IndexOf(TClass AItemClass) const {
  for (size_t i = 0; i < FRecords.size(); ++i)
    if (FRecords[i]->FItemClass == AItemClass) return Integer(i);
  return -1;
}

TnbBarItemControlClass TnbBarItemList::ControlClassOf(TClass AItemClass) const {
  // The lookup matches the exact class only, never an ancestor; a nil class or one without a
  // record gives an empty control class.
  const Integer index = AItemClass ? IndexOf(AItemClass) : -1;
  return index >= 0 ? FRecords[size_t(index)]->FItemControlClass : TnbBarItemControlClass();
}

TnbBarItemList* nbGetItemRegistry() {
  // The finalizing flag stops a call during or after shutdown from making a new list that nothing
  // would free.
  if (!gItemRegistry && !gRegistryFinalizing) gItemRegistry = New<TnbBarItemList>();
  return gItemRegistry;
}

void nbRegisterBarItem(TClass AItemClass, TnbBarItemControlClass AItemControlClass, Boolean AVisible) {
  if (TnbBarItemList* registry = nbGetItemRegistry()) registry->Register(AItemClass, AItemControlClass, AVisible);
}

namespace {

// The kinds of this library, in the order they are offered; the kinds whose
// classes come with their own areas register there (nbRegisterBarItem).
void RegistryStartup() {
  // Clearing the flag lets a start-up that follows a shutdown make the list again.
  gRegistryFinalizing = false;
  nbRegisterBarItem(TnbBarButton::StaticClass(), ClassOf<TnbBarButtonControl>(), true);
  nbRegisterBarItem(TnbBarLargeButton::StaticClass(), ClassOf<TnbBarLargeButtonControl>(), true);
  nbRegisterBarItem(TnbBarEdit::StaticClass(), ClassOf<TnbBarEditControl>(), true);
  nbRegisterBarItem(TCustomnbBarCombo::StaticClass(), ClassOf<TCustomnbBarComboControl>(), true);
  nbRegisterBarItem(TnbBarCombo::StaticClass(), ClassOf<TnbBarComboControl>(), true);
  nbRegisterBarItem(TnbBarSubItem::StaticClass(), ClassOf<TnbBarSubItemControl>(), true);
  // The label and application menu button kinds get controls but are not offered.
  nbRegisterBarItem(TnbBarLabel::StaticClass(), ClassOf<TnbBarCustomStaticControl>(), false);
  nbRegisterBarItem(TnbBarSeparator::StaticClass(), ClassOf<TnbBarSeparatorControl>(), true);
  nbRegisterBarItem(TnbBarApplicationMenuButtonItem::StaticClass(), ClassOf<TnbBarApplicationMenuButtonControl>(),
                    false);
}

void RegistryShutdown() {
  // The global is set to nil before the list is freed, and the flag stays set, so any lookup made
  // while freeing gets nil.
  gRegistryFinalizing = true;
  TnbBarItemList* registry = gItemRegistry;
  gItemRegistry = nullptr;
  Free(registry);
}

}  // namespace

CL_UNIT_STEPS(nbBarItemRegistry, &RegistryStartup, &RegistryShutdown);
