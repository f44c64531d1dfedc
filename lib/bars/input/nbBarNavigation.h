// Keyboard navigation through the bars and menus after Alt or F10, and the
// key tips: one controller per process, made at the bar unit's start-up.
// The keyboard and mouse hooks call it (the menu key, the keys it needs, a
// mouse press); the accessibility helpers call it to change the selection
// and the key tips shown. It works only through the bar helpers
// (lib/bars/core/nbBarAccessibility.h).
//
// The keyboard path never lets an exception out: a helper without an answer
// refuses the request. BeginKeyTipsWaiting still raises for a direct caller;
// the hooks use RequestKeyTipsWaiting.
#pragma once

#include "lib/bars/core/nbBarAccessibility.h"

class TvlTimer;
class TCustomnbBarControl;

// The keyboard hook's Alt flag: Alt (or F10) went down alone and may open
// the menu when it comes up.
Boolean& nbAltPending();

// A key-tip windows manager told when one update of the windows is complete
// (it may place or repaint them together).
struct InbBarKeyTipWindowsUpdate : public virtual IInterface {
  CL_INTERFACE(InbBarKeyTipWindowsUpdate, "{7C1E2B94-5F0A-4E63-8D2B-3A9F6C0E1B57}")
 public:
  virtual void UpdateCompleted() = 0;
};

struct TnbBarKeyTipsShowingState {
  TInterfacePtr<InbBarAccessibilityHelper> ActiveContainer;
  TnbBarKeyTipDataList KeyTipsData;
  String TypingString;
};

class TnbBarNavigationController : public TObject {
  CL_CLASS(TnbBarNavigationController, TObject)
 public:
  // How long Alt is held before the key tips show.
  static constexpr Cardinal KeyTipsWaitingTime = 500;

  virtual void Create();
  void Destroy() override;

  // Raises EnbException (empty message) for a nil root or a root other
  // than the one waited for; else starts the 500 ms wait unless key tips
  // show or a wait runs.
  void BeginKeyTipsWaiting(TnbBarAccessibilityHelper* ARootObject);
  // The keyboard path's BeginKeyTipsWaiting: a refused request answers
  // False and raises nothing.
  Boolean RequestKeyTipsWaiting(TnbBarAccessibilityHelper* ARootObject);
  void EndKeyTipsWaiting(Boolean AShowKeyTipWindows);
  Boolean IsKeyTipsWaiting() const { return FKeyTipsWaitingRootObject != nullptr; }
  void SetKeyTipsShowingState(TnbBarAccessibilityHelper* AActiveKeyTipContainer, const String& AKeyTipsTypingString);
  void HandleKey(Word AKey, TShiftState AShift, TnbBarAccessibilityHelper* ASelectedObjectParent = nullptr,
                 TnbBarAccessibilityHelper* ASelectedObject = nullptr);
  Boolean IsKeyTipsKey(Word AKey, TShiftState AShift);
  static Boolean IsNavigationKey(Word AKey);
  Boolean NeedsKey(Word AKey, TShiftState AShift);
  Boolean IsNavigationBarControl(TCustomnbBarControl* ABarControl);
  void SelectDefaultObject(TnbBarAccessibilityHelper* ARootObject);
  void ChangeSelectedObject(Boolean ASetFocus, TnbBarAccessibilityHelper* ANewSelectedObject,
                            TnbBarAccessibilityHelper* APrevSelectedObject);
  void StopKeyboardHandling();
  void UnassignObject(TnbBarAccessibilityHelper* AObject);
  void UnselectAssignedSelectedObject();
  // The selected object outside a navigated bar window and its parent (what
  // the helpers' selection sets).
  void AssignSelection(TnbBarAccessibilityHelper* AObject, TnbBarAccessibilityHelper* AParent);
  // A mouse press: navigation mode ends.
  void ClearNavigationMode() { FNavigationMode = false; }

  TnbBarAccessibilityHelper* ActiveKeyTipContainer() const;
  TnbBarAccessibilityHelper* AssignedSelectedObject() const;
  TnbBarAccessibilityHelper* AssignedSelectedObjectParent() const;
  Boolean KeyTipsHandlingMode() const { return FKeyTipsShowingState.ActiveContainer != nullptr; }
  Boolean NavigationMode() const { return FNavigationMode; }
  // The navigated bar window's selected control's helper, else the
  // assigned one; the parent likewise.
  TnbBarAccessibilityHelper* SelectedObject();
  TnbBarAccessibilityHelper* SelectedObjectParent();
  // The active bar window when the keyboard reaches it and it does not
  // customize; nil otherwise.
  TCustomnbBarControl* NavigatedBarControl();
  // The key tips now listed (the active container's), for the tests.
  const TnbBarKeyTipDataList& KeyTipsData() const { return FKeyTipsShowingState.KeyTipsData; }
  const String& TypingString() const { return FKeyTipsShowingState.TypingString; }

 private:
  // The key-tip match of a key: AHandler the execute handler of a whole
  // tip, AMatched whether a tip begins with the text.
  Boolean MatchKeyTip(Word AKey, TShiftState AShift, TNotifyEvent& AHandler, Boolean& AMatched);
  void ProcessKeyTip(Word AKey, const TNotifyEvent& AHandler);
  void UpdateKeyTipWindows();
  void HideKeyTipWindows();
  void KeyTipsWaitingTimerHandler(TObject* Sender);
  void DoHandleKey(Word AKey, TShiftState AShift, TnbBarAccessibilityHelper* AParent,
                   TnbBarAccessibilityHelper* ASelected);

  Boolean FHandleKey{};
  TnbBarKeyTipsShowingState FKeyTipsShowingState;
  TInterfacePtr<InbBarAccessibilityHelper> FKeyTipsWaitingRootObject;
  TvlTimer* FKeyTipsWaitingTimer{};
  Boolean FNavigationMode{};
  TInterfacePtr<InbBarAccessibilityHelper> FSelectedObject;
  TInterfacePtr<InbBarAccessibilityHelper> FSelectedObjectParent;
};

// The process's controller (nil before start-up and after shut-down).
TnbBarNavigationController* nbGetNavigationController();

// What shows the key tips on the screen: small windows with the tip's text.
// Tests install their own to see what is shown.
InbBarKeyTipWindowsManager* nbGetKeyTipWindowsManager();
InbBarKeyTipWindowsManager* nbSetKeyTipWindowsManager(InbBarKeyTipWindowsManager* AManager);
