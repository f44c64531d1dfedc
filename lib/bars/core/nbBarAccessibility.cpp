/*
 * Implements the bar accessibility helper base: directional and Tab navigation over the helper
 * tree, selection through the global navigation controller, key-tip collection and de-duplication,
 * and the table of helpers keyed by owner and kind. A directional search gathers candidates by
 * screen rectangle and leaves the choice of the nearest one to nbFindObjectInDirection, measured
 * from the controller's selected object. Tab walks the children in order, climbs to the parent
 * when they run out, and wraps around at the root. Helpers are made lazily through the installed
 * factory and held as interface references until nbReleaseBarHelpers detaches them.
 */
#include "lib/bars/core/nbBarAccessibility.h"

#include <map>
#include <utility>

#include "lib/bars/input/nbBarNavigation.h"
#include "lib/bars/manager/nbBarCategories.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"

CL_IMPLEMENT_CLASS(TnbBarAccessibilityHelper)

namespace {

// Raised by the operations that have no answer at this level (OwnerBarManager,
// DefaultSelectionTarget); the message is an empty string.
[[noreturn]] void NoBarAnswer() { throw EnbException(String()); }

// Nil for a nil helper and for helpers that are not bar helpers, so callers can skip foreign
// children.
TnbBarAccessibilityHelper* AsBarHelper(TvlAccessibilityHelper* AHelper) {
  return dynamic_cast<TnbBarAccessibilityHelper*>(AHelper);
}

// The decimal digits of a count (at least one).
Integer DigitCount(Integer ACount) {
  // Always at least 1, also for zero and negative counts: 9 gives 1, 10 gives 2, 123 gives 3.
  Integer digits = 1;
  while (ACount >= 10) {
    ACount /= 10;
    ++digits;
  }
  return digits;
}

// Builds the digits from the right, then pads with leading zeros to ADigits: (7, 2) gives "07" and
// (12, 2) gives "12". The empty() test makes zero come out as "0" rather than an empty string.
String PaddedNumber(Integer AValue, Integer ADigits) {
  std::u16string text;
  for (Integer v = AValue; v > 0 || text.empty(); v /= 10) text.insert(text.begin(), char16_t(u'0' + v % 10));
  while (Integer(text.size()) < ADigits) text.insert(text.begin(), u'0');
  return String(text);
}

// An empty prefix matches any text; a prefix longer than the text never matches.
Boolean BeginsWith(const String& AText, const String& APrefix) {
  return APrefix.size() <= AText.size() && AText.compare(0, APrefix.size(), APrefix) == 0;
}

}  // namespace

// The list is first swapped into a local one, so AList is already empty while the entries are
// freed.
void nbFreeKeyTipDataList(TnbBarKeyTipDataList& AList) {
  TnbBarKeyTipDataList list;
  list.swap(AList);
  for (TnbBarKeyTipData* data : list) Free(data);
}

TnbBarAccessibilityHelper* TnbBarAccessibilityHelper::BarParent() { return AsBarHelper(Parent()); }

// The controller then unassigns this helper, so its selection no longer refers to an object whose
// owner is gone.
void TnbBarAccessibilityHelper::OwnerObjectFreed() {
  inherited::OwnerObjectFreed();
  if (TnbBarNavigationController* controller = nbGetNavigationController()) controller->UnassignObject(this);
}

// The out parameter is cleared first, so a False answer always comes with nil.
Boolean TnbBarAccessibilityHelper::SupportsKeyTips(InbBarKeyTipWindowsManager*& AKeyTipWindowsManager) {
  AKeyTipWindowsManager = nullptr;
  TnbBarAccessibilityHelper* parent = KeyTipParent();
  return parent ? parent->SupportsKeyTips(AKeyTipWindowsManager) : false;
}

TnbBarManager* TnbBarAccessibilityHelper::OwnerBarManager() { NoBarAnswer(); }

TnbBarAccessibilityHelper* TnbBarAccessibilityHelper::DefaultSelectionTarget() { NoBarAnswer(); }

// --- Navigation ----------------------------------------------------------------------------

void TnbBarAccessibilityHelper::CollectDirectionCandidates(TnbBarAccessibilityHelper* AFrom,
                                                           TvlNavigationDirection ADirection, const TRect& R,
                                                           TList* AList) {
  // The search object itself and invisible subtrees are skipped; nothing below an invisible helper
  // is visited.
  if (!AFrom || AFrom == this || !AFrom->Visible()) return;
  // Up/Down need horizontal overlap with R and the candidate wholly above (C.Bottom <= R.Top) or
  // below (C.Top >= R.Bottom). Example for ndDown: R = (10,0,50,20) and C = (30,25,60,45) overlap
  // because 10 < 60 and 30 < 50, and 25 >= 20, so C is added. Left/Right need vertical overlap and
  // a horizontal span different from R's.
  if (AFrom->Selectable()) {
    const TRect C = AFrom->GetScreenRect(0);
    Boolean passes;
    if (ADirection == ndUp || ADirection == ndDown)
      passes = R.Left < C.Right && C.Left < R.Right;
    else
      passes = R.Top < C.Bottom && C.Top < R.Bottom;
    if (passes) {
      if (ADirection == ndUp)
        passes = C.Bottom <= R.Top;
      else if (ADirection == ndDown)
        passes = C.Top >= R.Bottom;
      else
        passes = !(C.Left == R.Left && C.Right == R.Right);
    }
    if (passes) AList->Add(static_cast<TvlAccessibilityHelper*>(AFrom));
  }
  // Children are visited whether or not this helper was added, so the selectable items inside a
  // non-selectable container are still found.
  for (Integer i = 0; i < AFrom->ChildCount(); ++i)
    CollectDirectionCandidates(AsBarHelper(AFrom->GetChildHelper(i)), ADirection, R, AList);
}

TnbBarAccessibilityHelper* TnbBarAccessibilityHelper::SearchInDirection(TnbBarAccessibilityHelper* AFrom,
                                                                        TvlNavigationDirection ADirection,
                                                                        Boolean AWrap) {
  // The Finally frees the list on every exit, including the early nil return.
  TList* candidates = New<TList>();
  Finally freeList([&] { Free(candidates); });
  const TRect R = GetScreenRect(0);
  // With AFrom == this only the children are searched, because CollectDirectionCandidates ignores
  // this helper itself.
  if (AFrom == this) {
    // The search goes below this helper only.
    for (Integer i = 0; i < ChildCount(); ++i)
      CollectDirectionCandidates(AsBarHelper(GetChildHelper(i)), ADirection, R, candidates);
  } else
    CollectDirectionCandidates(AFrom, ADirection, R, candidates);
  if (candidates->Count() == 0) return nullptr;
  // Distances are measured from the controller's selected object when there is one, else from this
  // helper; R stays this helper's rectangle.
  TnbBarAccessibilityHelper* from = this;
  if (TnbBarNavigationController* controller = nbGetNavigationController())
    if (TnbBarAccessibilityHelper* selected = controller->SelectedObject()) from = selected;
  return AsBarHelper(nbFindObjectInDirection(from, candidates, ADirection, AWrap));
}

void TnbBarAccessibilityHelper::FindNeighbour(TvlNavigationDirection ADirection,
                                              TnbBarAccessibilityHelper*& AObject) {
  AObject = nullptr;
  TnbBarAccessibilityHelper* root = RootNavigationObject();
  if (!root) return;
  // The whole tree under the root is searched, wrapping around at its edges.
  AObject = SearchInDirection(root, ADirection, true);
}

void TnbBarAccessibilityHelper::FindTabNeighbour(TShiftState AShift, TnbBarAccessibilityHelper*& AObject) {
  AObject = nullptr;
  TnbBarAccessibilityHelper* parent = BarParent();
  if (!parent) return;
  // The parent continues after this helper's own position; without a parent the answer is nil.
  AObject = parent->NextTabChild(parent->NavigationChildIndex(this), AShift);
}

void TnbBarAccessibilityHelper::MakeSelected(Boolean) {
  if (TnbBarNavigationController* controller = nbGetNavigationController())
    controller->AssignSelection(this, BarParent());
}

void TnbBarAccessibilityHelper::DropSelection(TnbBarAccessibilityHelper*) {
  if (TnbBarNavigationController* controller = nbGetNavigationController())
    controller->AssignSelection(nullptr, nullptr);
}

void TnbBarAccessibilityHelper::KeyTipText(String& AKeyTip) {
  // The assigned text wins; the default is consulted only when it is empty. Longer texts are cut,
  // so "ABCD" becomes "ABC".
  AssignedKeyTipText(AKeyTip);
  if (AKeyTip.empty()) DefaultKeyTipText(AKeyTip);
  if (Integer(AKeyTip.size()) > MaxKeyTipLength) AKeyTip.resize(size_t(MaxKeyTipLength));
}

TnbBarKeyTipData* TnbBarAccessibilityHelper::NewKeyTipData() {
  TnbBarKeyTipInfo info;
  FillKeyTipInfo(info);
  return New<TnbBarKeyTipData>(info);
}

void TnbBarAccessibilityHelper::FillKeyTipInfo(TnbBarKeyTipInfo& AKeyTipInfo) {
  // Resetting first leaves every field not set below at its default value.
  AKeyTipInfo = TnbBarKeyTipInfo{};
  KeyTipText(AKeyTipInfo.KeyTip);
  AKeyTipInfo.Visible = Visible();
  AKeyTipInfo.OnExecute = TNotifyEvent(this, &TnbBarAccessibilityHelper::ExecuteKeyTip);
}

void TnbBarAccessibilityHelper::CollectOwnKeyTip(TnbBarKeyTipDataList& AList) { AList.push_back(NewKeyTipData()); }

void TnbBarAccessibilityHelper::CollectChildKeyTips(TnbBarKeyTipDataList& AList) {
  // An invisible helper adds nothing. A selectable child contributes only its own tip and is not
  // descended into; a non-selectable one passes the request on to its children.
  if (!Visible()) return;
  for (Integer i = 0; i < ChildCount(); ++i) {
    TnbBarAccessibilityHelper* child = AsBarHelper(GetChildHelper(i));
    if (!child) continue;
    if (child->Selectable())
      child->CollectOwnKeyTip(AList);
    else
      child->CollectChildKeyTips(AList);
  }
}

void TnbBarAccessibilityHelper::LeaveKeyTips() {
  TnbBarNavigationController* controller = nbGetNavigationController();
  if (!controller) return;
  // With a container above, its key tips are shown again (with an empty string) and this helper
  // becomes the selected object; without one the keyboard handling ends.
  if (TnbBarAccessibilityHelper* container = nbGetKeyTipContainerParent(this)) {
    controller->SetKeyTipsShowingState(container, String());
    controller->ChangeSelectedObject(true, this, nullptr);
  } else
    controller->StopKeyboardHandling();
}

TnbBarAccessibilityHelper* TnbBarAccessibilityHelper::NavigationChild(Integer AIndex) {
  return AsBarHelper(GetChildHelper(AIndex));
}

Integer TnbBarAccessibilityHelper::NavigationChildIndex(TnbBarAccessibilityHelper* AChild) {
  return IndexOfChild(AChild);
}

TnbBarAccessibilityHelper* TnbBarAccessibilityHelper::SelectableIn(TnbBarAccessibilityHelper* AHelper,
                                                                   Boolean AForward) {
  // Visibility is tested before selectability, so an invisible helper is never chosen. Backwards
  // the children are tried last to first, depth first.
  if (!AHelper || !AHelper->Visible()) return nullptr;
  if (AHelper->Selectable()) return AHelper;
  const Integer count = AHelper->NavigationChildCount();
  for (Integer k = 0; k < count; ++k) {
    const Integer i = AForward ? k : count - 1 - k;
    if (TnbBarAccessibilityHelper* found = SelectableIn(AHelper->NavigationChild(i), AForward)) return found;
  }
  return nullptr;
}

TnbBarAccessibilityHelper* TnbBarAccessibilityHelper::NextTabChild(Integer AIndex, TShiftState AShift) {
  const Boolean forward = !AShift.Contains(ssShift);
  const Integer count = NavigationChildCount();
  // Example: AIndex 2 of 5 children going forward tries 3 and 4; AIndex -1 starts at child 0. When
  // none of them holds a selectable object, the parent continues after this helper.
  for (Integer i = AIndex + (forward ? 1 : -1); i >= 0 && i < count; i += forward ? 1 : -1)
    if (TnbBarAccessibilityHelper* found = SelectableIn(NavigationChild(i), forward)) return found;
  if (TnbBarAccessibilityHelper* parent = BarParent())
    return parent->NextTabChild(parent->NavigationChildIndex(this), AShift);
  // At the root the navigation wraps around.
  return SelectableIn(this, forward);
}

TnbBarAccessibilityHelper* TnbBarAccessibilityHelper::GetFirstSelectableObject() { return SelectableIn(this, true); }

TnbBarAccessibilityHelper* TnbBarAccessibilityHelper::GetLastSelectableObject() { return SelectableIn(this, false); }

TnbBarAccessibilityHelper* TnbBarAccessibilityHelper::RootNavigationObject() { return AsBarHelper(FindRootHelper()); }

Boolean TnbBarAccessibilityHelper::IsNavigationSelected() {
  TnbBarNavigationController* controller = nbGetNavigationController();
  return controller && controller->SelectedObject() == this;
}

void TnbBarAccessibilityHelper::CollectKeyTips(TnbBarKeyTipDataList& AList) {
  CollectChildKeyTips(AList);
  MakeKeyTipsUnique(AList);
}

// The passes repeat until one changes nothing. Example: "A", "A", "AB": the two "A" become "A1"
// and "A2"; "AB" begins with neither, so the next pass ends. For "A", "AB", the "A" becomes "A1"
// because "AB" begins with it. Ten equal tips "X" get two digits: "X01" to "X10".
void TnbBarAccessibilityHelper::MakeKeyTipsUnique(TnbBarKeyTipDataList& AList) {
  Boolean changed = true;
  while (changed) {
    changed = false;
    const size_t count = AList.size();
    for (size_t i = 0; i < count; ++i) {
      const String tip = AList[i]->KeyTip();
      std::vector<TnbBarKeyTipData*> same;
      for (TnbBarKeyTipData* data : AList)
        if (data->KeyTip() == tip) same.push_back(data);
      // count is read once per pass; the renaming changes only texts, not the list length.
      if (same.size() >= 2) {
        const Integer digits = DigitCount(Integer(same.size()));
        for (size_t k = 0; k < same.size(); ++k) same[k]->SetKeyTip(tip + PaddedNumber(Integer(k) + 1, digits));
        changed = true;
        continue;
      }
      // An empty tip is never given the "1" suffix.
      if (tip.empty()) continue;
      for (TnbBarKeyTipData* data : AList)
        if (data != AList[i] && BeginsWith(data->KeyTip(), tip)) {
          AList[i]->SetKeyTip(tip + u"1");
          changed = true;
          break;
        }
    }
  }
}

TnbBarAccessibilityHelper* nbGetKeyTipContainerParent(TnbBarAccessibilityHelper* AHelper) {
  // The climb starts at AHelper's key-tip parent, never at AHelper itself.
  TnbBarAccessibilityHelper* helper = AHelper ? AHelper->KeyTipParent() : nullptr;
  if (!helper) return nullptr;
  for (;;) {
    if (helper->HoldsKeyTips()) return helper;
    TnbBarAccessibilityHelper* parent = helper->KeyTipParent();
    // When nobody holds key tips, the topmost key-tip parent is the container.
    if (!parent) return helper;
    helper = parent;
  }
}

void nbHandleKeyTipsEscape(TnbBarAccessibilityHelper* AContainer) {
  if (AContainer) AContainer->LeaveKeyTips();
}

// --- The helper table ----------------------------------------------------------------------

namespace {

TnbBarHelperFactory gHelperFactory = nullptr;

std::map<std::pair<TObject*, Integer>, TInterfacePtr<IvlAccessibilityHelper>>& HelperTable() {
  // A function-local static, so the table is built on first use.
  static std::map<std::pair<TObject*, Integer>, TInterfacePtr<IvlAccessibilityHelper>> table;
  return table;
}

}  // namespace

TnbBarHelperFactory nbSetBarHelperFactory(TnbBarHelperFactory AFactory) {
  // std::exchange stores the new factory and answers the old one, so a caller can restore it
  // later.
  return std::exchange(gHelperFactory, AFactory);
}

TnbBarAccessibilityHelper* nbGetBarHelper(TObject* AOwner, TnbBarHelperKind AKind) {
  if (!AOwner) return nullptr;
  auto& table = HelperTable();
  const auto key = std::make_pair(AOwner, Integer(AKind));
  // Keyed by owner pointer and kind, so one owner can have an object helper and a mark helper at
  // once.
  if (auto it = table.find(key); it != table.end()) return AsBarHelper(it->second->HelperObject());
  // Without a factory or with a nil answer nothing is stored, so the next call asks the factory
  // again.
  if (!gHelperFactory) return nullptr;
  TnbBarAccessibilityHelper* helper = gHelperFactory(AOwner, AKind);
  if (!helper) return nullptr;
  table[key] = static_cast<IvlAccessibilityHelper*>(helper);
  return helper;
}

void nbReleaseBarHelpers(TObject* AOwner) {
  if (!AOwner) return;
  auto& table = HelperTable();
  // Kinds start at 0, so the key (owner, -1) lands on the owner's first entry; the loop stops at
  // the first entry of another owner.
  auto it = table.lower_bound(std::make_pair(AOwner, Integer(-1)));
  std::vector<TInterfacePtr<IvlAccessibilityHelper>> released;
  while (it != table.end() && it->first.first == AOwner) {
    released.push_back(std::move(it->second));
    it = table.erase(it);
  }
  // Detaching runs only after every entry is erased, so the table no longer changes while each
  // helper is told.
  for (auto& helper : released) nbDetachAccessibilityHelper(helper);
}
