// Bar helpers of a made-up tree for the navigation tests: each has its own
// bounds, visibility, selectability and key tips, counts its executions, and
// a key-tip windows manager that records what it shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "lib/bars/core/nbBarAccessibility.h"
#include "lib/bars/input/nbBarNavigation.h"
#include "lib/bars/manager/nbBarCategories.h"
#include "lib/foundation/nbCore.h"
#include "platform/rtl/Conversions.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace navtest {

// gtest's messages are narrow.
inline std::string Narrow(const String& S) {
  // Each UTF-16 unit below 128 is copied as it is and any other unit becomes '?', so "şube" prints
  // as "?ube" and a surrogate pair prints as two '?'.
  std::string r;
  for (char16_t c : S) r += c < 128 ? char(c) : '?';
  return r;
}

// A helper whose tree and answers all come from plain fields: Kids and Up are linked by
// NavigationFixture::Make, and the overrides read Shown, CanSelect, Bounds and the rest instead of
// asking a real control.
class TFakeHelper : public TnbBarAccessibilityHelper {
  CL_CLASS(TFakeHelper, TnbBarAccessibilityHelper)
 public:
  String Name;
  std::vector<TFakeHelper*> Kids;
  TFakeHelper* Up{};
  TRect Bounds{};
  Boolean Shown = true;
  Boolean CanSelect = true;
  Boolean Container = false;
  Boolean TopOfKeyTips = false;
  String Assigned, Default;
  // Executed counts ExecuteKeyTip calls and Selected counts MakeSelected calls, so tests can see
  // what a key tip ran or chose.
  Integer Executed = 0;
  Integer Selected = 0;
  // When set, DefaultSelectionTarget and SupportsKeyTips go to the base class, which the Raises
  // test expects to throw EnbException.
  Boolean Raises = false;
  std::function<void()> OnExecute;

  TvlAccessibilityHelper* GetChildHelper(Integer AIndex) override {
    // An index out of range, negative included, gives nullptr rather than touching the vector.
    return AIndex >= 0 && AIndex < Integer(Kids.size()) ? Kids[size_t(AIndex)] : nullptr;
  }
  Integer GetChildCount() override { return Integer(Kids.size()); }
  Integer IndexOfChild(TvlAccessibilityHelper* AChild) override {
    const auto it = std::find(Kids.begin(), Kids.end(), AChild);
    return it == Kids.end() ? -1 : Integer(it - Kids.begin());
  }
  TvlAccessibilityHelper* GetParent() override { return Up; }
  // A hidden helper reports an empty rectangle, so a spatial search finds nothing at its place.
  TRect GetScreenRect(Integer) override { return Shown ? Bounds : TRect{}; }
  Integer GetState(Integer) override { return Shown ? 0 : STATE_SYSTEM_INVISIBLE; }
  // Visible() comes from the base class, so a shown helper under a hidden parent is still not
  // selectable.
  Boolean GetSelectable() override { return CanSelect && Visible(); }
  TnbBarManager* OwnerBarManager() override { return nullptr; }
  TnbBarAccessibilityHelper* DefaultSelectionTarget() override {
    if (Raises) return inherited::DefaultSelectionTarget();
    return GetFirstSelectableObject();
  }
  Boolean HoldsKeyTips() override { return Container; }
  TnbBarAccessibilityHelper* KeyTipParent() override { return TopOfKeyTips ? nullptr : BarParent(); }
  Boolean SupportsKeyTips(InbBarKeyTipWindowsManager*& AManager) override {
    // The base OwnerBarManager is called only so that it can raise; its result is not used.
    if (Raises) inherited::OwnerBarManager();
    // A helper with a key-tip parent leaves the answer to the base class. A top helper takes the
    // global manager that the fixture installed and reports false when there is none.
    if (KeyTipParent()) return inherited::SupportsKeyTips(AManager);
    AManager = nbGetKeyTipWindowsManager();
    return AManager != nullptr;
  }
  void AssignedKeyTipText(String& AKeyTip) override { AKeyTip = Assigned; }
  void DefaultKeyTipText(String& AKeyTip) override { AKeyTip = Default; }
  void FillKeyTipInfo(TnbBarKeyTipInfo& AInfo) override {
    // The base class fills the info first; then every fake tip is enabled and anchored at the
    // top-left corner of Bounds.
    inherited::FillKeyTipInfo(AInfo);
    AInfo.Enabled = true;
    AInfo.BasePoint = TPoint{Bounds.Left, Bounds.Top};
  }
  void ExecuteKeyTip(TObject*) override {
    ++Executed;
    // OnExecute lets a test add an effect to running a tip, such as opening a menu.
    if (OnExecute) OnExecute();
  }
  void MakeSelected(Boolean ASetFocus) override {
    ++Selected;
    inherited::MakeSelected(ASetFocus);
  }
};

// Records what is shown: the captions in the order they were added.
class TRecordingKeyTipWindows : public TInterfacedObject, public InbBarKeyTipWindowsManager {
  CL_CLASS(TRecordingKeyTipWindows, TInterfacedObject)
 public:
  std::vector<String> Shown;
  void Add(const String& ACaption, const TPoint&, TAlignment, TvlAlignmentVert, Boolean, TObject*& AWindow) override {
    Shown.push_back(ACaption);
    // The recorder hands itself back as the window object, so a non-null KeyTipWindow() marks data
    // that was shown.
    AWindow = this;
  }
  // Deleting does nothing, so Shown keeps every caption ever added; Showing reads the data list to
  // find the tips still shown.
  void Delete(TObject*) override {}
  // Hidden ones are left out: the windows still shown, sorted.
  std::vector<String> Showing(const TnbBarKeyTipDataList& AData) const {
    std::vector<String> result;
    // Only data that still has a window counts; sorting makes the result independent of collection
    // order.
    for (TnbBarKeyTipData* data : AData)
      if (data->KeyTipWindow()) result.push_back(data->KeyTip());
    std::sort(result.begin(), result.end());
    return result;
  }
};

// Installs the recording key-tip manager for each test, builds fake helper trees, and puts the
// previous manager back at the end.
class NavigationFixture : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Windows = New<TRecordingKeyTipWindows>();
    // The interface reference keeps the recorder alive while it is installed;
    // nbSetKeyTipWindowsManager returns the manager it replaces.
    FKeepWindows = static_cast<InbBarKeyTipWindowsManager*>(Windows);
    FSavedWindows = nbSetKeyTipWindowsManager(Windows);
  }
  void TearDown() override {
    // Any keyboard handling or navigation mode a test left open is ended before the manager is
    // swapped back.
    if (TnbBarNavigationController* c = nbGetNavigationController()) {
      c->StopKeyboardHandling();
      c->ClearNavigationMode();
    }
    nbAltPending() = false;
    nbSetKeyTipWindowsManager(FSavedWindows);
    // Each fake is told its owner is gone before the references in FHeld are dropped.
    for (TFakeHelper* h : FMade) h->OwnerObjectFreed();
    FHeld.clear();
    FKeepWindows = nullptr;
    ControlFixture::TearDown();
  }
  TFakeHelper* Make(const String& AName, TFakeHelper* AParent = nullptr, TRect ABounds = TRect{}) {
    // One owner object is created for every fake of the process and is never freed.
    static TObject* const owner = New<TObject>();
    TFakeHelper* h = New<TFakeHelper>(owner);
    // FHeld holds an interface reference until TearDown, and FMade keeps the typed pointer for
    // OwnerObjectFreed.
    FHeld.emplace_back(static_cast<IvlAccessibilityHelper*>(h));
    FMade.push_back(h);
    h->Name = AName;
    h->Bounds = ABounds;
    // Linking is two-way, and the order of Make calls is the child order that Tab and key-tip
    // collection follow.
    if (AParent) {
      h->Up = AParent;
      AParent->Kids.push_back(h);
    }
    return h;
  }
  static TnbBarNavigationController* Controller() { return nbGetNavigationController(); }

  TRecordingKeyTipWindows* Windows{};

 private:
  std::vector<TInterfacePtr<IvlAccessibilityHelper>> FHeld;
  std::vector<TFakeHelper*> FMade;
  TInterfacePtr<InbBarKeyTipWindowsManager> FKeepWindows;
  InbBarKeyTipWindowsManager* FSavedWindows{};
};

}  // namespace navtest
