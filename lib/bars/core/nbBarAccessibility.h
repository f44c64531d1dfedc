// The bar accessibility helper base: what keyboard navigation asks of every
// bar object it can reach (selection, Tab and arrow navigation among the
// selectable objects, key tips and their uniqueness), on top of the general
// helper of vlAccessibility.h. The helpers of the docks, bar windows, marks,
// caption buttons and item controls descend from it
// (nbBarAccessibilityHelpers.h); the navigation controller
// (lib/bars/input/nbBarNavigation.h) drives them.
//
// The helpers of a bar object are kept in a table by owner and kind, made on
// first use through the factory the helpers' unit installs and told their
// owner is gone when the owner releases them.
#pragma once

#include <vector>

#include "lib/bars/core/nbBarUtils.h"

enum TShiftStateItem : Byte;
using TShiftState = TSet<TShiftStateItem, 2>;
class TnbBarKeyTipData;
struct TnbBarKeyTipInfo;
struct InbBarKeyTipWindowsManager;

using TnbBarKeyTipDataList = std::vector<TnbBarKeyTipData*>;
// Frees every entry and empties the list.
void nbFreeKeyTipDataList(TnbBarKeyTipDataList& AList);

class TnbBarAccessibilityHelper : public TvlAccessibilityHelper, public InbBarAccessibilityHelper {
  CL_CLASS(TnbBarAccessibilityHelper, TvlAccessibilityHelper)
 public:
  // The longest key tip before the uniqueness suffixes.
  static constexpr Integer MaxKeyTipLength = 3;

  // InbBarAccessibilityHelper
  TnbBarAccessibilityHelper* BarHelperObject() override { return this; }

  // The parent helper as a bar helper (nil when none or not a bar helper).
  TnbBarAccessibilityHelper* BarParent();

  // The base behaviour, then the navigation controller forgets the object.
  void OwnerObjectFreed() override;

  // The operations keyboard navigation uses, in slot order. Those without an
  // answer raise EnbException (empty message) for a direct caller; the
  // navigation controller refuses the request instead.
  // Nil and False without a key-tip parent, else the key-tip parent's answer.
  virtual Boolean SupportsKeyTips(InbBarKeyTipWindowsManager*& AKeyTipWindowsManager);
  virtual Boolean AllowsChildNavigation(Word AKey) { return true; }
  virtual TnbBarManager* OwnerBarManager();
  virtual TnbBarAccessibilityHelper* DefaultSelectionTarget();
  // The selectable object nearest in the direction among the whole tree's.
  virtual void FindNeighbour(TvlNavigationDirection ADirection, TnbBarAccessibilityHelper*& AObject);
  virtual Boolean ProcessNavigationKey(Word& AKey) { return false; }
  virtual Boolean AcceptsNavigationKey(Word AKey) { return false; }
  virtual void FindTabNeighbour(TShiftState AShift, TnbBarAccessibilityHelper*& AObject);
  // The navigation controller's selected object becomes this one.
  virtual void MakeSelected(Boolean ASetFocus);
  virtual void DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject);
  virtual void AssignedKeyTipText(String& AKeyTip) { AKeyTip.clear(); }
  virtual void DefaultKeyTipText(String& AKeyTip) { AKeyTip.clear(); }
  // The assigned key tip unless empty, else the default, cut to three
  // characters.
  virtual void KeyTipText(String& AKeyTip);
  virtual TnbBarKeyTipData* NewKeyTipData();
  virtual void FillKeyTipInfo(TnbBarKeyTipInfo& AKeyTipInfo);
  virtual void CollectOwnKeyTip(TnbBarKeyTipDataList& AList);
  // Selectable children add their own key tip, the others their children's.
  virtual void CollectChildKeyTips(TnbBarKeyTipDataList& AList);
  virtual TnbBarAccessibilityHelper* KeyTipParent() { return BarParent(); }
  // Whether the children's key tips show together (base: selectable).
  virtual Boolean HoldsKeyTips() { return Selectable(); }
  virtual void ExecuteKeyTip(TObject* Sender) {}
  // Esc while this object's key tips show: the container above shows its
  // key tips with this object selected again; without one navigation ends.
  virtual void LeaveKeyTips();
  virtual TnbBarAccessibilityHelper* NavigationChild(Integer AIndex);
  virtual Integer NavigationChildCount() { return ChildCount(); }
  virtual Integer NavigationChildIndex(TnbBarAccessibilityHelper* AChild);
  // The next (with ssShift: the previous) selectable object after child
  // AIndex, continuing in the parent and wrapping around at the root.
  virtual TnbBarAccessibilityHelper* NextTabChild(Integer AIndex, TShiftState AShift);

  // Nil when invisible; itself when selectable; else the first of its
  // children's answers.
  TnbBarAccessibilityHelper* GetFirstSelectableObject();
  TnbBarAccessibilityHelper* GetLastSelectableObject();
  TnbBarAccessibilityHelper* RootNavigationObject();
  Boolean IsNavigationSelected();
  // The children's key tips, made unique.
  void CollectKeyTips(TnbBarKeyTipDataList& AList);
  // Equal key tips get the suffixes 1, 2, ... (zero-padded to the count's
  // digits); a tip another one begins with gets "1"; until nothing changes.
  static void MakeKeyTipsUnique(TnbBarKeyTipDataList& AList);
  // The spatial search from this helper among AFrom's descendants, without
  // wrapping around.
  TnbBarAccessibilityHelper* SearchAmong(TnbBarAccessibilityHelper* AFrom, TvlNavigationDirection ADirection) {
    return SearchInDirection(AFrom, ADirection, false);
  }

 protected:
  // The first (forward) or last selectable object at or below AHelper.
  static TnbBarAccessibilityHelper* SelectableIn(TnbBarAccessibilityHelper* AHelper, Boolean AForward);
  // The candidates of a directional search from this helper, below AFrom.
  void CollectDirectionCandidates(TnbBarAccessibilityHelper* AFrom, TvlNavigationDirection ADirection,
                                  const TRect& R, TList* AList);
  // The nearest candidate below AFrom in the direction, from the selected
  // object of the navigation controller (this one when none).
  TnbBarAccessibilityHelper* SearchInDirection(TnbBarAccessibilityHelper* AFrom, TvlNavigationDirection ADirection,
                                               Boolean AWrap);
};

// The nearest key-tip container above AHelper (climbing KeyTipParent): nil
// when it has no key-tip parent; the topmost helper when none holds key tips.
TnbBarAccessibilityHelper* nbGetKeyTipContainerParent(TnbBarAccessibilityHelper* AHelper);
// Esc in the key tips of the container.
void nbHandleKeyTipsEscape(TnbBarAccessibilityHelper* AContainer);

// The root of the keyboard's navigation for a window: the installed hook's
// answer, else the helper of the main menu bar window of the window's
// manager (nil when none).
using TnbRootAccessibleObjectHook = TnbBarAccessibilityHelper* (*)(win::HWND AWnd);
TnbRootAccessibleObjectHook nbSetRootAccessibleObjectHook(TnbRootAccessibleObjectHook AHook);
TnbBarAccessibilityHelper* nbGetRootAccessibleObject(win::HWND AWnd);

// --- The helpers of the bar objects ------------------------------------------

// The kinds of helper one owner may have.
enum TnbBarHelperKind : Byte { hkObject, hkMark };
using TnbBarHelperFactory = TnbBarAccessibilityHelper* (*)(TObject* AOwner, TnbBarHelperKind AKind);
// Installs the factory (nil: none) and answers the previous one.
TnbBarHelperFactory nbSetBarHelperFactory(TnbBarHelperFactory AFactory);
// The owner's helper of the kind, made on first use (nil without a factory
// or for nil).
TnbBarAccessibilityHelper* nbGetBarHelper(TObject* AOwner, TnbBarHelperKind AKind = hkObject);
// The owner goes: its helpers are told and released.
void nbReleaseBarHelpers(TObject* AOwner);
