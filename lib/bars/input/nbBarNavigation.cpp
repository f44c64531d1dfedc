/*
 * Drives keyboard navigation and key tips through one process-wide controller, made at unit
 * start-up together with the default key-tip windows manager. The controller holds the assigned
 * selection and its parent, the root that key tips wait on with its timer, and the showing state
 * (container, upper-cased typing string, collected tip data). The hooks ask NeedsKey and then pass
 * keys to HandleKey. DoHandleKey first tries the key-tip wait, then an open key-tip set, and only
 * then moves the selection among the accessibility helpers. Helpers refuse a request by raising
 * EnbException, which Refusable absorbs. gAltPending is shared with the hooks through nbAltPending
 * and decides whether the wait timer shows the tips.
 */
#include "lib/bars/input/nbBarNavigation.h"

#include "lib/bars/input/nbBarKeyTipWindows.h"

#include <unicode/uchar.h>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/manager/nbBarCategories.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/nbCore.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Controls.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbBarNavigationController)

namespace {

TnbBarNavigationController* gNavigationController = nullptr;
Boolean gAltPending = false;
InbBarKeyTipWindowsManager* gKeyTipWindowsManager = nullptr;
// The windows shown unless another manager is installed.
TInterfacePtr<InbBarKeyTipWindowsManager> gDefaultKeyTipWindows;

TnbBarAccessibilityHelper* HelperOf(const TInterfacePtr<InbBarAccessibilityHelper>& AHelper) {
  // A nil interface pointer gives a nil helper.
  return AHelper ? AHelper->BarHelperObject() : nullptr;
}

// The text upper-cased without the locale ("i" gives "I", "ı" gives "I").
String UpperText(const String& AText) {
  String result = AText;
  for (Char& c : result) {
    const UChar32 u = u_toupper(UChar32(c));
    // Characters whose upper case lies outside the 16-bit range are kept unchanged.
    if (u <= 0xFFFF) c = Char(u);
  }
  return result;
}

// The character a key types on the keyboard layout, upper-cased.
String KeyTipCharOf(Word AKey) {
  // MAPVK_VK_TO_CHAR gives the unshifted character, or 0 when there is none. The mask keeps the
  // low 16 bits, which drops the dead-key flag in the top bit.
  const win::UINT c = win::MapVirtualKeyW(AKey, win::MAPVK_VK_TO_CHAR);
  return UpperText(String(1, Char(c & 0xFFFF)));
}

Boolean BeginsWith(const String& AText, const String& APrefix) {
  // An empty prefix begins every text.
  return APrefix.size() <= AText.size() && AText.compare(0, APrefix.size(), APrefix) == 0;
}

// Runs a step of the keyboard path: a helper without an answer refuses the
// request and nothing raised leaves the path.
template <class F>
Boolean Refusable(F&& AStep) {
  try {
    AStep();
    return true;
  } catch (const EnbException&) {
    return false;
  }
}

}  // namespace

// Returning a reference lets the hooks set and clear the same flag that the wait timer reads.
Boolean& nbAltPending() { return gAltPending; }

void TnbBarNavigationController::Create() {}

void TnbBarNavigationController::Destroy() {
  // Tips are hidden before their data list is freed, because hiding goes through that data.
  HideKeyTipWindows();
  nbFreeKeyTipDataList(FKeyTipsShowingState.KeyTipsData);
  FKeyTipsShowingState.ActiveContainer = nullptr;
  FKeyTipsWaitingRootObject = nullptr;
  if (FKeyTipsWaitingTimer) nbFreeAndNil(FKeyTipsWaitingTimer);
  FSelectedObject = nullptr;
  FSelectedObjectParent = nullptr;
  inherited::Destroy();
}

// --- Selection -----------------------------------------------------------------------------

TnbBarAccessibilityHelper* TnbBarNavigationController::ActiveKeyTipContainer() const {
  return HelperOf(FKeyTipsShowingState.ActiveContainer);
}

TnbBarAccessibilityHelper* TnbBarNavigationController::AssignedSelectedObject() const { return HelperOf(FSelectedObject); }

TnbBarAccessibilityHelper* TnbBarNavigationController::AssignedSelectedObjectParent() const {
  return HelperOf(FSelectedObjectParent);
}

void TnbBarNavigationController::AssignSelection(TnbBarAccessibilityHelper* AObject,
                                                 TnbBarAccessibilityHelper* AParent) {
  // The pointers are stored as interface pointers, so the controller keeps its own reference to
  // both helpers.
  FSelectedObject = AObject ? static_cast<InbBarAccessibilityHelper*>(AObject) : nullptr;
  FSelectedObjectParent = AParent ? static_cast<InbBarAccessibilityHelper*>(AParent) : nullptr;
}

TCustomnbBarControl* TnbBarNavigationController::NavigatedBarControl() {
  TCustomnbBarControl* active = nbGetActiveBarControl();
  // Only the active bar control counts, and only while it is accessible and not being customized.
  if (active && nbIsActiveBarControlAccessible() && !active->IsCustomizing()) return active;
  return nullptr;
}

TnbBarAccessibilityHelper* TnbBarNavigationController::SelectedObject() {
  // The navigated bar's live selection wins over the assigned one.
  if (TCustomnbBarControl* bar = NavigatedBarControl())
    if (TnbBarItemControl* control = bar->GetSelectedControl()) return nbGetBarHelper(control);
  return AssignedSelectedObject();
}

TnbBarAccessibilityHelper* TnbBarNavigationController::SelectedObjectParent() {
  if (TCustomnbBarControl* bar = NavigatedBarControl()) return nbGetBarHelper(bar);
  return AssignedSelectedObjectParent();
}

Boolean TnbBarNavigationController::IsNavigationBarControl(TCustomnbBarControl* ABarControl) {
  return FNavigationMode && ABarControl && ABarControl == NavigatedBarControl();
}

void TnbBarNavigationController::ChangeSelectedObject(Boolean ASetFocus, TnbBarAccessibilityHelper* ANewSelectedObject,
                                                      TnbBarAccessibilityHelper* APrevSelectedObject) {
  if (!ANewSelectedObject) return;
  // With no previous object given, the current selection is used, and selecting the same object
  // again does nothing.
  if (!APrevSelectedObject) APrevSelectedObject = SelectedObject();
  if (ANewSelectedObject == APrevSelectedObject) return;
  // Both are held while they change hands (a selection may free a window).
  TInterfacePtr<InbBarAccessibilityHelper> holdNew(ANewSelectedObject);
  TInterfacePtr<InbBarAccessibilityHelper> holdPrev(
      APrevSelectedObject ? static_cast<InbBarAccessibilityHelper*>(APrevSelectedObject) : nullptr);
  if (APrevSelectedObject) APrevSelectedObject->DropSelection(ANewSelectedObject);
  // The new object is selected only if its owner survived the previous object dropping its
  // selection.
  if (ANewSelectedObject->IsOwnerObjectLive()) ANewSelectedObject->MakeSelected(ASetFocus);
}

void TnbBarNavigationController::SelectDefaultObject(TnbBarAccessibilityHelper* ARootObject) {
  if (!ARootObject) return;
  Refusable([&] {
    TnbBarAccessibilityHelper* target = ARootObject->DefaultSelectionTarget();
    if (!target) return;
    // Navigation mode turns on only when the root names a target; a refusal leaves it as it was.
    FNavigationMode = true;
    TInterfacePtr<InbBarAccessibilityHelper> hold(target);
    target->MakeSelected(false);
  });
}

void TnbBarNavigationController::UnselectAssignedSelectedObject() {
  // The copy holds the helper across DropSelection, even if that call clears FSelectedObject.
  TInterfacePtr<InbBarAccessibilityHelper> hold = FSelectedObject;
  if (TnbBarAccessibilityHelper* selected = HelperOf(hold)) Refusable([&] { selected->DropSelection(nullptr); });
}

void TnbBarNavigationController::UnassignObject(TnbBarAccessibilityHelper* AObject) {
  if (!AObject) return;
  if (AObject == AssignedSelectedObject()) FSelectedObject = nullptr;
  // Unassigning the parent also drops the child's selection.
  if (AObject == AssignedSelectedObjectParent()) {
    FSelectedObject = nullptr;
    FSelectedObjectParent = nullptr;
  }
  if (AObject == ActiveKeyTipContainer()) SetKeyTipsShowingState(nullptr, String());
  if (AObject == HelperOf(FKeyTipsWaitingRootObject)) EndKeyTipsWaiting(false);
}

void TnbBarNavigationController::StopKeyboardHandling() {
  gAltPending = false;
  // The assigned selection is dropped first, then the live one, then any wait and any shown tips.
  UnselectAssignedSelectedObject();
  if (TnbBarAccessibilityHelper* selected = SelectedObject()) {
    TInterfacePtr<InbBarAccessibilityHelper> hold(selected);
    Refusable([&] { selected->DropSelection(nullptr); });
  }
  EndKeyTipsWaiting(false);
  SetKeyTipsShowingState(nullptr, String());
}

// --- Key tips ------------------------------------------------------------------------------

void TnbBarNavigationController::BeginKeyTipsWaiting(TnbBarAccessibilityHelper* ARootObject) {
  if (!ARootObject) throw EnbException(String());
  // Raises for a nil root or for a different root while one is waiting. The same root again, or
  // tips already being handled, changes nothing.
  if (FKeyTipsWaitingRootObject && HelperOf(FKeyTipsWaitingRootObject) != ARootObject) throw EnbException(String());
  if (KeyTipsHandlingMode() || FKeyTipsWaitingRootObject) return;
  FKeyTipsWaitingRootObject = static_cast<InbBarAccessibilityHelper*>(ARootObject);
  FKeyTipsWaitingTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FKeyTipsWaitingTimer->SetInterval(KeyTipsWaitingTime);
  FKeyTipsWaitingTimer->SetOnTimer(TNotifyEvent(this, &TnbBarNavigationController::KeyTipsWaitingTimerHandler));
  FKeyTipsWaitingTimer->SetEnabled(true);
}

Boolean TnbBarNavigationController::RequestKeyTipsWaiting(TnbBarAccessibilityHelper* ARootObject) {
  // Reports a refusal as false instead of raising.
  return Refusable([&] { BeginKeyTipsWaiting(ARootObject); });
}

void TnbBarNavigationController::KeyTipsWaitingTimerHandler(TObject*) {
  // If Alt is still pending when the timer fires, the wait ends and the tips show for the waiting
  // root.
  if (gAltPending) {
    EndKeyTipsWaiting(true);
    return;
  }
  // Alt came up meanwhile: the wait stays until the hook ends it.
  if (FKeyTipsWaitingTimer) FKeyTipsWaitingTimer->SetEnabled(false);
}

void TnbBarNavigationController::EndKeyTipsWaiting(Boolean AShowKeyTipWindows) {
  // gAltPending is cleared even when nothing is waiting.
  gAltPending = false;
  if (!FKeyTipsWaitingRootObject) return;
  if (FKeyTipsWaitingTimer) nbFreeAndNil(FKeyTipsWaitingTimer);
  // The root moves into a local, so it stays alive while its owner is checked, and the field is
  // already nil when SetKeyTipsShowingState runs.
  TInterfacePtr<InbBarAccessibilityHelper> root = std::move(FKeyTipsWaitingRootObject);
  FKeyTipsWaitingRootObject = nullptr;
  if (AShowKeyTipWindows && root->BarHelperObject()->IsOwnerObjectLive())
    SetKeyTipsShowingState(root->BarHelperObject(), String());
}

void TnbBarNavigationController::HideKeyTipWindows() {
  TnbBarAccessibilityHelper* container = ActiveKeyTipContainer();
  InbBarKeyTipWindowsManager* windows = nullptr;
  // If the container refuses, windows stays nil and the tips are asked to hide with no manager.
  if (container) Refusable([&] { container->SupportsKeyTips(windows); });
  for (TnbBarKeyTipData* data : FKeyTipsShowingState.KeyTipsData) data->HideKeyTipWindow(windows);
}

void TnbBarNavigationController::SetKeyTipsShowingState(TnbBarAccessibilityHelper* AActiveKeyTipContainer,
                                                        const String& AKeyTipsTypingString) {
  // A new container hides and frees the old tips, resets the typing string and collects new tips.
  // If collection is refused, the container is reset to nil and nothing shows. For the same
  // container, only a changed typing string refreshes the windows.
  if (AActiveKeyTipContainer != ActiveKeyTipContainer()) {
    HideKeyTipWindows();
    nbFreeKeyTipDataList(FKeyTipsShowingState.KeyTipsData);
    FKeyTipsShowingState.ActiveContainer =
        AActiveKeyTipContainer ? static_cast<InbBarAccessibilityHelper*>(AActiveKeyTipContainer) : nullptr;
    FKeyTipsShowingState.TypingString.clear();
    if (!AActiveKeyTipContainer) return;
    FKeyTipsShowingState.TypingString = UpperText(AKeyTipsTypingString);
    TnbBarKeyTipDataList list;
    if (!Refusable([&] { AActiveKeyTipContainer->CollectKeyTips(list); })) {
      nbFreeKeyTipDataList(list);
      FKeyTipsShowingState.ActiveContainer = nullptr;
      return;
    }
    FKeyTipsShowingState.KeyTipsData = std::move(list);
    UpdateKeyTipWindows();
  } else if (AActiveKeyTipContainer && UpperText(AKeyTipsTypingString) != FKeyTipsShowingState.TypingString) {
    FKeyTipsShowingState.TypingString = UpperText(AKeyTipsTypingString);
    UpdateKeyTipWindows();
  }
}

void TnbBarNavigationController::UpdateKeyTipWindows() {
  TnbBarAccessibilityHelper* container = ActiveKeyTipContainer();
  if (!container) return;
  InbBarKeyTipWindowsManager* windows = nullptr;
  if (!Refusable([&] { container->SupportsKeyTips(windows); }) || !windows) return;
  const String& typing = FKeyTipsShowingState.TypingString;
  for (TnbBarKeyTipData* data : FKeyTipsShowingState.KeyTipsData) {
    if (!data->Visible()) continue;
    // Tips that begin with the typed text are shown and the rest are hidden. For example, typing
    // "F" keeps "F" and "FN" and hides "H". Tips that are not visible are skipped.
    if (!typing.empty() && !BeginsWith(data->NormalizedKeyTip(), typing))
      data->HideKeyTipWindow(windows);
    else
      data->ShowKeyTipWindow(windows);
  }
  // Tips are shown and repainted at once only when the manager also implements the update
  // interface.
  if (auto* update = dynamic_cast<InbBarKeyTipWindowsUpdate*>(windows)) update->UpdateCompleted();
}

// Returns whether the key belongs to key tips. AMatched is set when some tip begins with the
// candidate; AHandler is set only when a tip equals it and is enabled. Escape is claimed without a
// match while tips are being handled. While waiting, tips are collected from the root into a
// temporary list that is freed on exit.
Boolean TnbBarNavigationController::MatchKeyTip(Word AKey, TShiftState AShift, TNotifyEvent& AHandler,
                                                Boolean& AMatched) {
  AHandler = TNotifyEvent();
  AMatched = false;
  if (KeyTipsHandlingMode() && AKey == win::VK_ESCAPE) return true;
  if (!nbIsKeyTipTextChar(AKey)) return false;
  TnbBarKeyTipDataList waitingList;
  Finally freeWaiting([&] { nbFreeKeyTipDataList(waitingList); });
  const TnbBarKeyTipDataList* list = &FKeyTipsShowingState.KeyTipsData;
  String candidate;
  if (KeyTipsHandlingMode())
    candidate = FKeyTipsShowingState.TypingString;
  else if (TnbBarAccessibilityHelper* root = HelperOf(FKeyTipsWaitingRootObject)) {
    Refusable([&] { root->CollectKeyTips(waitingList); });
    list = &waitingList;
  }
  // The candidate is the typed text plus this key's character. With "F" typed and N pressed it is
  // "FN": a tip "FN" gives its handler, while "FNX" only matches.
  candidate += KeyTipCharOf(AKey);
  for (TnbBarKeyTipData* data : *list) {
    const String tip = data->NormalizedKeyTip();
    if (!BeginsWith(tip, candidate)) continue;
    AMatched = true;
    if (tip == candidate && data->Enabled()) AHandler = data->OnExecute();
    return true;
  }
  // With no tip matching, the beep sounds only inside HandleKey; the key is claimed unless Alt is
  // held.
  if (FHandleKey) win::MessageBeep(0);
  return !AShift.Contains(ssAlt);
}

void TnbBarNavigationController::ProcessKeyTip(Word AKey, const TNotifyEvent& AHandler) {
  // A handler ends the wait before it runs. With no container yet, the waiting root becomes the
  // container with this key's character as the typed text; otherwise the character extends the
  // typed text.
  if (Assigned(AHandler)) {
    EndKeyTipsWaiting(false);
    // (The helpers hold themselves while they execute.)
    AHandler(nullptr);
    return;
  }
  TnbBarAccessibilityHelper* container = ActiveKeyTipContainer();
  if (!container) {
    TInterfacePtr<InbBarAccessibilityHelper> root = FKeyTipsWaitingRootObject;
    EndKeyTipsWaiting(false);
    container = HelperOf(root);
    if (!container) return;
    SetKeyTipsShowingState(container, KeyTipCharOf(AKey));
    return;
  }
  SetKeyTipsShowingState(container, FKeyTipsShowingState.TypingString + KeyTipCharOf(AKey));
}

Boolean TnbBarNavigationController::IsKeyTipsKey(Word AKey, TShiftState AShift) {
  TNotifyEvent handler;
  Boolean matched;
  return MatchKeyTip(AKey, AShift, handler, matched);
}

// --- Keys ----------------------------------------------------------------------------------

Boolean TnbBarNavigationController::IsNavigationKey(Word AKey) {
  switch (AKey) {
    case win::VK_LEFT:
    case win::VK_UP:
    case win::VK_RIGHT:
    case win::VK_DOWN: return true;
    // Tab counts as a navigation key only while Ctrl is up; the high bit of GetKeyState means the
    // key is down.
    case win::VK_TAB: return (win::GetKeyState(win::VK_CONTROL) & 0x8000) == 0;
    default: return false;
  }
}

Boolean TnbBarNavigationController::NeedsKey(Word AKey, TShiftState AShift) {
  Boolean result = false;
  // Arrows and Tab always qualify. With no active bar control, Alt qualifies, and so does F10 when
  // the parent's manager uses it. Otherwise the selected object, or else the parent, decides. The
  // key is claimed when the parent allows child navigation; otherwise key tips decide.
  Refusable([&] {
    TnbBarAccessibilityHelper* parent = SelectedObjectParent();
    Boolean modeKey = IsNavigationKey(AKey);
    if (!modeKey && !nbGetActiveBarControl()) {
      if (AKey == win::VK_MENU)
        modeKey = true;
      else if (AKey == win::VK_F10 && parent) {
        TnbBarManager* manager = parent->OwnerBarManager();
        modeKey = manager && manager->UseF10ForMenu();
      }
    }
    if (!modeKey) {
      if (TnbBarAccessibilityHelper* selected = SelectedObject())
        modeKey = selected->AcceptsNavigationKey(AKey);
      else if (parent)
        modeKey = parent->AcceptsNavigationKey(AKey);
    }
    if (modeKey && parent && parent->AllowsChildNavigation(AKey)) {
      result = true;
      return;
    }
    if (IsKeyTipsWaiting() || KeyTipsHandlingMode()) result = IsKeyTipsKey(AKey, AShift);
  });
  return result;
}

void TnbBarNavigationController::HandleKey(Word AKey, TShiftState AShift,
                                           TnbBarAccessibilityHelper* ASelectedObjectParent,
                                           TnbBarAccessibilityHelper* ASelectedObject) {
  // The previous value is restored on exit, so a nested call leaves the outer one intact.
  const Boolean wasHandling = FHandleKey;
  FHandleKey = true;
  Finally restore([&] { FHandleKey = wasHandling; });
  Refusable([&] { DoHandleKey(AKey, AShift, ASelectedObjectParent, ASelectedObject); });
}

void TnbBarNavigationController::DoHandleKey(Word AKey, TShiftState AShift, TnbBarAccessibilityHelper* AParent,
                                             TnbBarAccessibilityHelper* ASelected) {
  TNotifyEvent handler;
  Boolean matched = false;
  if (IsKeyTipsWaiting()) {
    // Any key during the wait clears Alt pending, so the timer will not show the tips. A matching
    // key runs its tip and ends the wait; a claimed key that matches nothing is swallowed; an
    // unclaimed key falls through.
    gAltPending = false;
    if (MatchKeyTip(AKey, AShift, handler, matched)) {
      if (matched) {
        ProcessKeyTip(AKey, handler);
        EndKeyTipsWaiting(false);
      }
      return;
    }
  }
  // Outside Escape, a key that is not claimed (Alt held) closes the shown tips and ends any wait,
  // then goes on to navigation.
  if (KeyTipsHandlingMode() && AKey != win::VK_ESCAPE) {
    if (MatchKeyTip(AKey, AShift, handler, matched)) {
      if (matched) ProcessKeyTip(AKey, handler);
      return;
    }
    SetKeyTipsShowingState(nullptr, String());
    EndKeyTipsWaiting(false);
  }
  if (!AParent) AParent = SelectedObjectParent();
  if (!ASelected) ASelected = SelectedObject();
  TnbBarAccessibilityHelper* object = ASelected ? ASelected : AParent;
  if (AKey == win::VK_ESCAPE && KeyTipsHandlingMode()) {
    nbHandleKeyTipsEscape(ActiveKeyTipContainer());
    return;
  }
  if (!object) return;
  TInterfacePtr<InbBarAccessibilityHelper> hold(object);
  // Alt, Escape and F10 leave navigation mode and drop the selection, unless the object uses
  // Escape itself.
  if (AKey == win::VK_MENU || AKey == win::VK_ESCAPE || AKey == win::VK_F10) {
    Word key = AKey;
    if (AKey == win::VK_ESCAPE && object->ProcessNavigationKey(key)) return;
    FNavigationMode = false;
    object->DropSelection(nullptr);
    return;
  }
  Word key = AKey;
  // The object gets the key first. Otherwise the next object comes from the parent's first
  // selectable object when nothing is selected, from the tab neighbour for Tab, or from the
  // arrow's direction.
  if (object->ProcessNavigationKey(key)) return;
  TnbBarAccessibilityHelper* next = nullptr;
  if (!ASelected)
    next = AParent ? AParent->GetFirstSelectableObject() : nullptr;
  else if (AKey == win::VK_TAB)
    ASelected->FindTabNeighbour(AShift, next);
  else {
    TvlNavigationDirection direction;
    switch (AKey) {
      case win::VK_LEFT: direction = ndLeft; break;
      case win::VK_UP: direction = ndUp; break;
      case win::VK_RIGHT: direction = ndRight; break;
      case win::VK_DOWN: direction = ndDown; break;
      default: direction = AShift.Contains(ssShift) ? ndLeft : ndRight; break;
    }
    ASelected->FindNeighbour(direction, next);
  }
  // Only Tab moves the focus with the selection; a nil next object leaves the selection unchanged.
  ChangeSelectedObject(AKey == win::VK_TAB, next, ASelected);
}

// --- The process's controller and key-tip windows -------------------------------------------

TnbBarNavigationController* nbGetNavigationController() { return gNavigationController; }

InbBarKeyTipWindowsManager* nbGetKeyTipWindowsManager() { return gKeyTipWindowsManager; }

// The previous manager is returned, so a caller can put it back.
InbBarKeyTipWindowsManager* nbSetKeyTipWindowsManager(InbBarKeyTipWindowsManager* AManager) {
  InbBarKeyTipWindowsManager* previous = gKeyTipWindowsManager;
  gKeyTipWindowsManager = AManager;
  return previous;
}

namespace {

void NavigationStartup() {
  gAltPending = false;
  // The default windows object is made only once, and the current manager is reset to it at every
  // start-up.
  if (!gDefaultKeyTipWindows) gDefaultKeyTipWindows = static_cast<InbBarKeyTipWindowsManager*>(New<TnbBarKeyTipWindows>());
  gKeyTipWindowsManager = gDefaultKeyTipWindows.get();
  if (!gNavigationController) gNavigationController = New<TnbBarNavigationController>();
}

void NavigationShutdown() {
  // The global is cleared before Free, so anything reached while freeing finds no controller.
  TnbBarNavigationController* controller = gNavigationController;
  gNavigationController = nullptr;
  Free(controller);
  gKeyTipWindowsManager = nullptr;
  gDefaultKeyTipWindows = nullptr;
}

}  // namespace

CL_UNIT_STEPS(nbBarNavigation, &NavigationStartup, &NavigationShutdown);
