// The accessibility call mapping: each call by child identifier, helper kind
// and owner state, with its result code; operations that raise never leave
// a call.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "lib/bars/core/vlAccessibility.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/ObjectModel.h"
#include "platform/rtl/Conversions.h"

namespace {

// Selects which fake MakeHelper builds; every row of kCases names one, so a row's expected code
// depends on this choice.
enum THelperKind {
  hkBare,     // the base class: no children, supports nothing
  hkSimple,   // three simple child elements, supports everything
  hkRaising,  // two children whose kind has no answer (the base's)
  hkObjects,  // two children that are objects of their own
};

// A fake helper whose answers are fixed functions of the index it receives, so each result code
// and output can be predicted. A child identifier N reaches these overrides as index N-1:
// ResultsOfTheLiveCalls reads "Öğe 1" for child 2 and role 42 for child 3.
class TTestHelper : public TvlAccessibilityHelper {
  CL_CLASS(TTestHelper, TvlAccessibilityHelper)
 public:
  THelperKind Kind{};
  Integer Count{};
  TvlAccessibilityHelper* ParentHelper{};
  std::vector<TInterfacePtr<IAccessible>> Children;
  Integer DefaultActions{};
  String AssignedValue;
  String Caption;
  TShortCut ShortCut{};
  Boolean ChildSelectable[3]{};
  // -1 makes NavigateToChild return the current index, which the caller reports as S_FALSE. Any
  // other value is returned as the index reached.
  Integer NavigateResult{-2};  // -2: raise

  Boolean ChildIsSimpleElement(Integer AIndex) override {
    // hkRaising defers to the base class, which raises EnbException for direct callers; through
    // IAccessible that raise becomes E_INVALIDARG.
    if (Kind == hkRaising) return inherited::ChildIsSimpleElement(AIndex);
    return Kind == hkSimple;
  }
  Integer GetChildCount() override { return Count; }
  // Children is filled only for hkObjects, so every other kind gets null for every index. With
  // Count raised to 3 and two Children, index 2 also gets null, which
  // ObjectChildrenAreReturnedAsTheirDispatch relies on.
  TvlAccessibilityHelper* GetChildHelper(Integer AIndex) override {
    return AIndex >= 0 && AIndex < Integer(Children.size())
               ? dynamic_cast<TvlAccessibilityHelper*>(Children[size_t(AIndex)].get())
               : nullptr;
  }
  // Unknown helpers fall through to the base, which raises.
  Integer IndexOfChild(TvlAccessibilityHelper* AChild) override {
    for (size_t i = 0; i < Children.size(); ++i)
      if (dynamic_cast<TvlAccessibilityHelper*>(Children[i].get()) == AChild) return Integer(i);
    return inherited::IndexOfChild(AChild);
  }
  TvlAccessibilityHelper* GetParent() override { return ParentHelper; }
  // Index 2 (child 3) has an empty name, so its get_accName answers S_FALSE instead of S_OK.
  String GetName(Integer AChildID) override { return AChildID == 2 ? String() : u"Öğe " + IntToStr(AChildID); }
  Integer GetRole(Integer AChildID) override { return 40 + AChildID; }
  Integer GetState(Integer AChildID) override { return AChildID; }
  // Only index 0 has a description; index 1 (child 2) is empty and answers S_FALSE.
  String GetDescription(Integer AChildID) override { return AChildID == 0 ? u"Açıklama" : String(); }
  String GetValue(Integer AChildID) override {
    if (Kind == hkRaising) return inherited::GetValue(AChildID);
    return u"değer";
  }
  String GetDefaultActionDescription(Integer) override { return String(); }
  void DoDefaultAction(Integer) override { ++DefaultActions; }
  void AssignValue(Integer, const String& AValue) override { AssignedValue = AValue; }
  void GetKeyboardAccessParameters(Integer, TShortCut& AShortCut, String& ACaption) override {
    AShortCut = ShortCut;
    ACaption = Caption;
  }
  // The object itself covers x 10..110. The child at index i covers x 10+30i to 40+30i: index 1
  // spans 40..70, which accLocation reports as left 40, width 30, height 20.
  TRect GetScreenRect(Integer AChildID) override {
    return AChildID == 0 ? TRect{10, 10, 110, 30} : TRect{10 + 30 * AChildID, 10, 40 + 30 * AChildID, 30};
  }
  // Points left of x 40 hit the object itself. Others map to index (x-10)/30-1: x 75 gives 65/30-1
  // = 1, reported as child 2, and x 105 gives 2, child 3's place.
  TvlAccessibleObjectHitTest GetHitTest(Integer AScreenX, Integer, Integer& AChildIndex) override {
    if (AScreenX < 40) return ohtSelf;
    AChildIndex = (AScreenX - 10) / 30 - 1;
    return ohtChild;
  }
  // Always reports the child at index 1, which get_accFocus answers as child 2.
  Boolean GetFocusedObject(Boolean& AChildHasFocus, Integer& AChildIndex) override {
    AChildHasFocus = true;
    AChildIndex = 1;
    return true;
  }
  Boolean GetSelectable() override { return true; }
  // All six properties are supported, so no call on a TTestHelper fails the support check. The
  // bare base supports none and answers DISP_E_MEMBERNOTFOUND.
  TvlAccessibleSimpleChildElementProperties GetSupportedProperties(Integer) override {
    return TvlAccessibleSimpleChildElementProperties{aspDefaultAction, aspDescription, aspFocus, aspLocation,
                                                     aspKeyboardShortcut, aspValue};
  }
  // The default NavigateResult of -2 sends the call to the base, which raises; hkRaising always
  // does so.
  Integer NavigateToChild(Integer ACurrent, TvlNavigationDirection ADirection) override {
    if (Kind == hkRaising || NavigateResult == -2) return inherited::NavigateToChild(ACurrent, ADirection);
    return NavigateResult == -1 ? ACurrent : NavigateResult;
  }
};

CL_IMPLEMENT_CLASS(TTestHelper)

// A child of the object kind that is selectable or not.
class TTestChild : public TvlAccessibilityHelper {
  // A child of the object kind: only its location is supported, and its parent link lets
  // FindRootHelper and get_accParent climb back to the TTestHelper.
  CL_CLASS(TTestChild, TvlAccessibilityHelper)
 public:
  Boolean IsSelectable{};
  TvlAccessibilityHelper* ParentHelper{};
  Boolean GetSelectable() override { return IsSelectable; }
  TvlAccessibilityHelper* GetParent() override { return ParentHelper; }
  TvlAccessibleSimpleChildElementProperties GetSupportedProperties(Integer) override {
    return TvlAccessibleSimpleChildElementProperties{aspLocation};
  }
};

CL_IMPLEMENT_CLASS(TTestChild)

// The object the helpers describe (only its address is kept).
TObject* Owner() {
  // One static object shared by every helper the tests build. OwnerObjectFreed marks a helper's
  // owner as gone without touching this object.
  static TObject* const owner = New<TObject>();
  return owner;
}

// The bare kind is the plain base class with its own answers. Every other kind is a TTestHelper
// with a Count of 3 for hkSimple and 2 otherwise. Callers cast the returned interface back to
// reach the helper's fields.
TInterfacePtr<IAccessible> MakeHelper(THelperKind AKind) {
  if (AKind == hkBare) return static_cast<IAccessible*>(New<TvlAccessibilityHelper>(Owner()));
  TTestHelper* helper = New<TTestHelper>(Owner());
  helper->Kind = AKind;
  helper->Count = AKind == hkSimple ? 3 : 2;
  // Each object child points back to the helper, and the helper holds the child through an
  // interface pointer in Children.
  if (AKind == hkObjects)
    for (Integer i = 0; i < 2; ++i) {
      TTestChild* child = New<TTestChild>(Owner());
      child->ParentHelper = helper;
      helper->Children.emplace_back(static_cast<IAccessible*>(child));
    }
  return static_cast<IAccessible*>(helper);
}

// Wraps an integer child identifier; 0 stands for the object itself in the cases. kEmpty, a
// variant with no type, is read as the object for get_accName, but get_accChild rejects it with
// E_INVALIDARG.
TvlAccessibleVariant Id(Integer AValue) { return TvlAccessibleVariant::I4(AValue); }
const TvlAccessibleVariant kEmpty{};

using TCall = std::function<HRESULT(IAccessible*, const TvlAccessibleVariant&)>;

// One row of the mapping: a label for failure messages, the adapter to run, the helper kind, the
// child identifier passed, and the expected code while the owner lives. After the owner is freed
// every row expects S_OK.
struct TCase {
  const char* Call;
  TCall Run;
  THelperKind Kind;
  TvlAccessibleVariant Child;
  HRESULT Live;   // answer while the owner lives
};

// Each adapter makes one IAccessible call with a throwaway output and returns only its HRESULT;
// outputs are checked in the dedicated tests further down.
HRESULT Name(IAccessible* A, const TvlAccessibleVariant& V) {
  String s;
  return A->get_accName(V, s);
}
HRESULT Role(IAccessible* A, const TvlAccessibleVariant& V) {
  TvlAccessibleVariant r;
  return A->get_accRole(V, r);
}
HRESULT State(IAccessible* A, const TvlAccessibleVariant& V) {
  TvlAccessibleVariant r;
  return A->get_accState(V, r);
}
HRESULT Description(IAccessible* A, const TvlAccessibleVariant& V) {
  String s;
  return A->get_accDescription(V, s);
}
HRESULT Value(IAccessible* A, const TvlAccessibleVariant& V) {
  String s;
  return A->get_accValue(V, s);
}
HRESULT DefaultAction(IAccessible* A, const TvlAccessibleVariant& V) {
  String s;
  return A->get_accDefaultAction(V, s);
}
HRESULT Shortcut(IAccessible* A, const TvlAccessibleVariant& V) {
  String s;
  return A->get_accKeyboardShortcut(V, s);
}
HRESULT Location(IAccessible* A, const TvlAccessibleVariant& V) {
  Integer l, t, w, h;
  return A->accLocation(l, t, w, h, V);
}
// Point 20,20 lies left of x 40, so a TTestHelper reports the object itself there.
HRESULT HitTest(IAccessible* A, const TvlAccessibleVariant&) {
  TvlAccessibleVariant r;
  return A->accHitTest(20, 20, r);
}
HRESULT Focus(IAccessible* A, const TvlAccessibleVariant&) {
  TvlAccessibleVariant r;
  return A->get_accFocus(r);
}
HRESULT FirstChild(IAccessible* A, const TvlAccessibleVariant& V) {
  TvlAccessibleVariant r;
  return A->accNavigate(NAVDIR_FIRSTCHILD, V, r);
}
HRESULT NavigateRight(IAccessible* A, const TvlAccessibleVariant& V) {
  TvlAccessibleVariant r;
  return A->accNavigate(NAVDIR_RIGHT, V, r);
}
HRESULT Child(IAccessible* A, const TvlAccessibleVariant& V) {
  TInterfacePtr<IDispatch> d;
  return A->get_accChild(V, d);
}
HRESULT ChildCount(IAccessible* A, const TvlAccessibleVariant&) {
  // Seeded with -7; only the returned code is compared here.
  Integer n = -7;
  return A->get_accChildCount(n);
}
HRESULT Parent(IAccessible* A, const TvlAccessibleVariant&) {
  TInterfacePtr<IDispatch> d;
  return A->get_accParent(d);
}
HRESULT DoDefault(IAccessible* A, const TvlAccessibleVariant& V) { return A->accDoDefaultAction(V); }
HRESULT PutValue(IAccessible* A, const TvlAccessibleVariant& V) { return A->put_accValue(V, u"yeni"); }
HRESULT Selection(IAccessible* A, const TvlAccessibleVariant&) {
  TvlAccessibleVariant r;
  return A->get_accSelection(r);
}
HRESULT Help(IAccessible* A, const TvlAccessibleVariant& V) {
  String s;
  return A->get_accHelp(V, s);
}
// Selection is never supported, so the flag and child passed do not change the
// DISP_E_MEMBERNOTFOUND answer.
HRESULT Select(IAccessible* A, const TvlAccessibleVariant& V) { return A->accSelect(1, V); }
HRESULT PutName(IAccessible* A, const TvlAccessibleVariant& V) { return A->put_accName(V, u"x"); }

// Rows run in order within their groups, but each builds its own helper, so no row depends on
// another.
const TCase kCases[] = {
    // A helper that supports nothing still names itself, its role, state,
    // parent and child count.
    {"name", Name, hkBare, Id(0), S_FALSE},
    {"role", Role, hkBare, Id(0), S_OK},
    {"state", State, hkBare, Id(0), S_OK},
    {"parent", Parent, hkBare, Id(0), S_FALSE},
    {"childcount", ChildCount, hkBare, Id(0), S_OK},
    {"location", Location, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"hittest", HitTest, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"navigate", NavigateRight, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"firstchild", FirstChild, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"focus", Focus, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"description", Description, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"value", Value, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"defaultaction", DefaultAction, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"shortcut", Shortcut, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"dodefault", DoDefault, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"putvalue", PutValue, hkBare, Id(0), DISP_E_MEMBERNOTFOUND},
    {"child 1 of none", Child, hkBare, Id(1), E_INVALIDARG},
    {"name of child 1 of none", Name, hkBare, Id(1), E_INVALIDARG},
    // Calls that are never supported.
    {"selection", Selection, hkSimple, Id(0), DISP_E_MEMBERNOTFOUND},
    {"help", Help, hkSimple, Id(0), DISP_E_MEMBERNOTFOUND},
    {"select", Select, hkSimple, Id(1), DISP_E_MEMBERNOTFOUND},
    {"putname", PutName, hkSimple, Id(1), DISP_E_MEMBERNOTFOUND},
    // Simple child elements: 1..ChildCount are children, beyond is invalid.
    {"name self", Name, hkSimple, Id(0), S_OK},
    {"name empty variant", Name, hkSimple, kEmpty, S_OK},
    {"name child 1", Name, hkSimple, Id(1), S_OK},
    {"name child 3 (empty name)", Name, hkSimple, Id(3), S_FALSE},
    {"name child 4", Name, hkSimple, Id(4), E_INVALIDARG},
    {"name child -1", Name, hkSimple, Id(-1), E_INVALIDARG},
    {"role child 3", Role, hkSimple, Id(3), S_OK},
    {"description self", Description, hkSimple, Id(0), S_OK},
    {"description child (empty)", Description, hkSimple, Id(2), S_FALSE},
    {"value", Value, hkSimple, Id(2), S_OK},
    {"defaultaction (empty)", DefaultAction, hkSimple, Id(1), S_OK},
    {"location child 2", Location, hkSimple, Id(2), S_OK},
    {"location child 4", Location, hkSimple, Id(4), E_INVALIDARG},
    {"hittest", HitTest, hkSimple, Id(0), S_OK},
    {"focus", Focus, hkSimple, Id(0), S_OK},
    {"child of a simple element", Child, hkSimple, Id(1), S_FALSE},
    {"child count + 1", Child, hkSimple, Id(4), E_INVALIDARG},
    {"child empty variant", Child, hkSimple, kEmpty, E_INVALIDARG},
    {"first child from self", FirstChild, hkSimple, Id(0), S_OK},
    {"first child from a child", FirstChild, hkSimple, Id(1), E_INVALIDARG},
    {"dodefault child 3", DoDefault, hkSimple, Id(3), S_OK},
    {"putvalue child 1", PutValue, hkSimple, Id(1), S_OK},
    // Children whose kind has no answer: the raise becomes E_INVALIDARG
    // (or S_FALSE for "nothing"), never an exception out of the call.
    {"name child 1, no answer", Name, hkRaising, Id(1), E_INVALIDARG},
    {"name self, no answer needed", Name, hkRaising, Id(0), S_OK},
    {"value self, no answer", Value, hkRaising, Id(0), E_INVALIDARG},
    {"child 1, no answer", Child, hkRaising, Id(1), E_INVALIDARG},
    {"first child, no answer", FirstChild, hkRaising, Id(0), E_INVALIDARG},
    {"navigate from a child, no answer", NavigateRight, hkRaising, Id(1), S_FALSE},
    {"navigate from child 3 of 2", NavigateRight, hkRaising, Id(3), E_INVALIDARG},
    {"navigate from self without parent", NavigateRight, hkRaising, Id(0), S_FALSE},
    {"focus, no answer", Focus, hkRaising, Id(0), E_INVALIDARG},
    // Children that are objects answer through their own object.
    {"name of an object child", Name, hkObjects, Id(1), E_INVALIDARG},
    {"child 2 object", Child, hkObjects, Id(2), S_OK},
    {"child 3 of 2", Child, hkObjects, Id(3), E_INVALIDARG},
};

class AccessibilityMapping : public ::testing::TestWithParam<TCase> {};

// Each case runs twice on one fresh helper: first it expects the live code, then, after the owner
// is marked freed, S_OK.
TEST_P(AccessibilityMapping, AnswersItsResultCode) {
  const TCase& c = GetParam();
  TInterfacePtr<IAccessible> helper = MakeHelper(c.Kind);
  EXPECT_EQ(c.Run(helper.get(), c.Child), c.Live) << c.Call;
  // Once the owner is gone every call answers S_OK.
  dynamic_cast<TvlAccessibilityHelper*>(helper.get())->OwnerObjectFreed();
  EXPECT_EQ(c.Run(helper.get(), c.Child), S_OK) << c.Call << " after the owner was freed";
}

INSTANTIATE_TEST_SUITE_P(Calls, AccessibilityMapping, ::testing::ValuesIn(kCases));

// Once the owner is freed, outputs are reset: the name is emptied, the role variant becomes empty
// and the window becomes null. The child count output is left at whatever the caller put there.
TEST(vlAccessibility, AFreedOwnerClearsOutputsButNotTheChildCount) {
  TInterfacePtr<IAccessible> helper = MakeHelper(hkSimple);
  auto* object = dynamic_cast<TvlAccessibilityHelper*>(helper.get());
  // The freeing is reached here through the IvlAccessibilityHelper interface rather than the
  // concrete class.
  TInterfacePtr<IvlAccessibilityHelper> own(object);
  own->OwnerObjectFreed();
  EXPECT_FALSE(object->IsOwnerObjectLive());
  String name = u"eski";
  EXPECT_EQ(helper->get_accName(Id(0), name), S_OK);
  EXPECT_TRUE(name.empty());
  Integer count = 77;
  EXPECT_EQ(helper->get_accChildCount(count), S_OK);
  EXPECT_EQ(count, 77);
  TvlAccessibleVariant role = Id(5);
  EXPECT_EQ(helper->get_accRole(Id(0), role), S_OK);
  EXPECT_EQ(role.VType, avtEmpty);
  // Seeded with a non-null handle so the test can see GetWindow clear it.
  win::HWND wnd = reinterpret_cast<win::HWND>(1);
  EXPECT_EQ(dynamic_cast<IOleWindow*>(object)->GetWindow(wnd), S_OK);
  EXPECT_EQ(wnd, nullptr);
}

TEST(vlAccessibility, ResultsOfTheLiveCalls) {
  TInterfacePtr<IAccessible> helper = MakeHelper(hkSimple);
  auto* test = dynamic_cast<TTestHelper*>(helper.get());
  String s;
  EXPECT_EQ(helper->get_accName(Id(2), s), S_OK);
  EXPECT_EQ(s, u"Öğe 1");  // child 2 is index 1
  TvlAccessibleVariant v;
  EXPECT_EQ(helper->get_accRole(Id(3), v), S_OK);
  EXPECT_EQ(v.VType, avtI4);
  // Child 3 is index 2, and GetRole gives 40 + 2.
  EXPECT_EQ(v.Value, 42);
  Integer l, t, w, h;
  EXPECT_EQ(helper->accLocation(l, t, w, h, Id(2)), S_OK);
  // Index 1's rect 40,10,70,30 is reported as a position plus a width and height.
  EXPECT_EQ((std::vector<Integer>{l, t, w, h}), (std::vector<Integer>{40, 10, 30, 20}));
  // Hit tests: outside the object nothing, on it itself or a child.
  EXPECT_EQ(helper->accHitTest(5, 5, v), S_FALSE);
  EXPECT_EQ(v.VType, avtEmpty);
  // x 20 is below 40, so the object itself is hit, reported as identifier 0.
  EXPECT_EQ(helper->accHitTest(20, 20, v), S_OK);
  EXPECT_EQ(v.Value, 0);
  // x 75 gives index 1, reported as child 2.
  EXPECT_EQ(helper->accHitTest(75, 20, v), S_OK);
  EXPECT_EQ(v.Value, 2);
  EXPECT_EQ(helper->get_accFocus(v), S_OK);
  EXPECT_EQ(v.Value, 2);
  // The last of three simple children is identifier 3.
  EXPECT_EQ(helper->accNavigate(NAVDIR_LASTCHILD, Id(0), v), S_OK);
  EXPECT_EQ(v.Value, 3);
  // NavigateToChild returning index 2 is reported as child 3.
  test->NavigateResult = 2;
  EXPECT_EQ(helper->accNavigate(NAVDIR_RIGHT, Id(1), v), S_OK);
  EXPECT_EQ(v.Value, 3);
  test->NavigateResult = -1;  // stays where it is
  EXPECT_EQ(helper->accNavigate(NAVDIR_RIGHT, Id(1), v), S_FALSE);
  EXPECT_EQ(v.VType, avtEmpty);
  EXPECT_EQ(helper->accDoDefaultAction(Id(1)), S_OK);
  EXPECT_EQ(test->DefaultActions, 1);
  EXPECT_EQ(helper->put_accValue(Id(0), u"yeni"), S_OK);
  EXPECT_EQ(test->AssignedValue, u"yeni");
  // The type information part of the dispatch interface is not implemented; l is reused only as an
  // output.
  EXPECT_EQ(helper->GetTypeInfoCount(l), E_NOTIMPL);
}

// With object children, results that name a child come back as that child's own dispatch instead
// of an integer identifier.
TEST(vlAccessibility, ObjectChildrenAreReturnedAsTheirDispatch) {
  TInterfacePtr<IAccessible> helper = MakeHelper(hkObjects);
  auto* test = dynamic_cast<TTestHelper*>(helper.get());
  TInterfacePtr<IDispatch> child;
  // Child 2 is Children[1].
  ASSERT_EQ(helper->get_accChild(Id(2), child), S_OK);
  EXPECT_EQ(dynamic_cast<TvlAccessibilityHelper*>(child.get()), test->GetChildHelper(1));
  TvlAccessibleVariant v;
  EXPECT_EQ(helper->accNavigate(NAVDIR_FIRSTCHILD, Id(0), v), S_OK);
  EXPECT_EQ(v.VType, avtDispatch);
  EXPECT_EQ(dynamic_cast<TvlAccessibilityHelper*>(v.Dispatch.get()), test->GetChildHelper(0));
  // From an object child's place the parent answers the next object.
  test->NavigateResult = 1;
  EXPECT_EQ(helper->accNavigate(NAVDIR_RIGHT, Id(1), v), S_OK);
  EXPECT_EQ(v.VType, avtDispatch);
  EXPECT_EQ(dynamic_cast<TvlAccessibilityHelper*>(v.Dispatch.get()), test->GetChildHelper(1));
  // From an object child itself: its parent navigates from the child's
  // place, and the sibling comes back as its own object.
  IAccessible* first = dynamic_cast<IAccessible*>(test->GetChildHelper(0));
  EXPECT_EQ(first->accNavigate(NAVDIR_NEXT, Id(0), v), S_OK);
  EXPECT_EQ(v.VType, avtDispatch);
  EXPECT_EQ(dynamic_cast<TvlAccessibilityHelper*>(v.Dispatch.get()), test->GetChildHelper(1));
  // Staying in place is nothing, also through the parent.
  test->NavigateResult = -1;
  EXPECT_EQ(first->accNavigate(NAVDIR_NEXT, Id(0), v), S_FALSE);
  EXPECT_EQ(v.VType, avtEmpty);
  // While the parent reports its children as simple elements, the same navigation answers the
  // integer identifier 2 (index 1) instead of an object.
  test->Kind = hkSimple;
  test->NavigateResult = 1;
  EXPECT_EQ(first->accNavigate(NAVDIR_NEXT, Id(0), v), S_OK);
  EXPECT_EQ(v.Value, 2);
  // A child said to be an object whose object is missing is nothing (no
  // null dispatch reported as found).
  test->Kind = hkObjects;
  // Count 3 with two Children leaves index 2 with no object, so both the last child and a hit on
  // its place answer S_FALSE.
  test->Count = 3;
  EXPECT_EQ(helper->accNavigate(NAVDIR_LASTCHILD, Id(0), v), S_FALSE);
  EXPECT_EQ(v.VType, avtEmpty);
  EXPECT_EQ(helper->accHitTest(105, 20, v), S_FALSE);  // child 3's place
  EXPECT_EQ(v.VType, avtEmpty);
  // Restores the count so the parent check below sees the two real children.
  test->Count = 2;
  // The parent of a child helper is its parent's object.
  TInterfacePtr<IDispatch> parent;
  EXPECT_EQ(first->get_accParent(parent), S_OK);
  EXPECT_EQ(dynamic_cast<TvlAccessibilityHelper*>(parent.get()), test);
}

// A caption with an optional access-key marker, a shortcut value, the expected text, and the
// expected code.
struct TShortcutCase {
  const char16_t* Caption;
  TShortCut ShortCut;
  const char16_t* Expected;
  HRESULT Result;
};

// The letter after a single ampersand is upper-cased by fixed rules: dotless ı and dotted i both
// give I, and ş gives Ş. With no access key, the shortcut 0x4000 | 'S' is expected as "Ctrl+S".
// With neither, the answer is S_FALSE with empty text.
TEST(vlAccessibility, KeyboardShortcutsAreUpperCasedWithoutTheLocale) {
  const TShortcutCase cases[] = {
      {u"&dosya", 0, u"D", S_OK},
      {u"Yard&ım", 0, u"I", S_OK},  // the dotless i's capital is I
      {u"L&iste", 0, u"I", S_OK},   // never the dotted capital
      {u"Ba&şlat", 0, u"Ş", S_OK},
      {u"A && B", 0x4000 | 'S', u"Ctrl+S", S_OK},
      {u"Kaydet", 0x4000 | 'S', u"Ctrl+S", S_OK},
      {u"Kaydet", 0, u"", S_FALSE},
  };
  for (const TShortcutCase& c : cases) {
    // A fresh helper per row, so the Caption and ShortCut set below are the only ones it sees.
    TInterfacePtr<IAccessible> helper = MakeHelper(hkSimple);
    auto* test = dynamic_cast<TTestHelper*>(helper.get());
    test->Caption = c.Caption;
    test->ShortCut = c.ShortCut;
    String text;
    // The failure message prints the caption's length to tell rows apart.
    EXPECT_EQ(helper->get_accKeyboardShortcut(Id(0), text), c.Result) << String(c.Caption).size();
    EXPECT_EQ(text, String(c.Expected));
  }
}

// Index -1 starts the search from outside the children, and -1 comes back when no selectable child
// remains in that direction. With only child 0 selectable, forward and backward from outside both
// find 0, and forward from 0 finds nothing.
TEST(vlAccessibility, NextSelectableChild) {
  TInterfacePtr<IAccessible> helper = MakeHelper(hkObjects);
  auto* test = dynamic_cast<TTestHelper*>(helper.get());
  dynamic_cast<TTestChild*>(test->GetChildHelper(0))->IsSelectable = true;
  EXPECT_EQ(test->GetNextSelectableChildIndex(-1, true), 0);
  // Backward from outside starts after the last child.
  EXPECT_EQ(test->GetNextSelectableChildIndex(-1, false), 0);
  EXPECT_EQ(test->GetNextSelectableChildIndex(0, true), -1);
  dynamic_cast<TTestChild*>(test->GetChildHelper(1))->IsSelectable = true;
  // With both children selectable, the backward search from outside meets child 1 first.
  EXPECT_EQ(test->GetNextSelectableChildIndex(-1, false), 1);
  // An index past the two children raises rather than answering -1.
  EXPECT_THROW(test->GetNextSelectableChildIndex(2, true), EnbException);
  // FindRootHelper follows GetParent up to the TTestHelper, whose own parent is null.
  EXPECT_EQ(test->GetChildHelper(1)->FindRootHelper(), test);
}

// Called directly, the base class's operations with no answer raise EnbException; only the
// IAccessible layer turns that into a code. Visible defaults to true.
TEST(vlAccessibility, TheBaseOperationsWithoutAnAnswerRaiseForDirectCallers) {
  TInterfacePtr<IAccessible> helper = MakeHelper(hkBare);
  auto* base = dynamic_cast<TvlAccessibilityHelper*>(helper.get());
  EXPECT_THROW(base->ChildIsSimpleElement(0), EnbException);
  EXPECT_THROW(base->IndexOfChild(nullptr), EnbException);
  EXPECT_THROW(base->GetValue(0), EnbException);
  EXPECT_THROW(base->NavigateToChild(0, ndNext), EnbException);
  EXPECT_TRUE(base->Visible());
}

// A helper whose operations fail with the standard library's errors (a
// list read past its end, memory exhausted).
class TFailingHelper : public TvlAccessibilityHelper {
  // Throws standard library exceptions rather than EnbException.
  CL_CLASS(TFailingHelper, TvlAccessibilityHelper)
 public:
  String GetName(Integer) override { throw std::out_of_range("index"); }
  Integer GetRole(Integer) override { throw std::bad_alloc(); }
  TvlAccessibilityHelper* GetParent() override { throw std::out_of_range("parent"); }
};

CL_IMPLEMENT_CLASS(TFailingHelper)

TEST(vlAccessibility, NoErrorOfAnyKindLeavesACall) {
  TInterfacePtr<IAccessible> helper(static_cast<IAccessible*>(New<TFailingHelper>(Owner())));
  String name = u"eski";
  EXPECT_EQ(helper->get_accName(Id(0), name), E_INVALIDARG);
  EXPECT_TRUE(name.empty());
  TvlAccessibleVariant role;
  EXPECT_EQ(helper->get_accRole(Id(0), role), E_INVALIDARG);
  TInterfacePtr<IDispatch> parent;
  EXPECT_EQ(helper->get_accParent(parent), S_FALSE);
}

// Each of the six directional codes maps to its direction. NAVDIR_FIRSTCHILD, 0 and 99 all fall
// back to ndUp.
TEST(vlAccessibility, NavigationCodesMapToDirections) {
  const std::pair<Integer, TvlNavigationDirection> cases[] = {
      {NAVDIR_UP, ndUp},     {NAVDIR_DOWN, ndDown}, {NAVDIR_LEFT, ndLeft},          {NAVDIR_RIGHT, ndRight},
      {NAVDIR_NEXT, ndNext}, {NAVDIR_PREVIOUS, ndPrevious}, {NAVDIR_FIRSTCHILD, ndUp}, {0, ndUp}, {99, ndUp},
  };
  for (const auto& [code, direction] : cases) EXPECT_EQ(vlNavigationDirectionOf(code), direction) << code;
}

TEST(vlAccessibility, TheSystemServiceIsAbsent) {
  // The platform's module table answers no accessibility library: the
  // parent of a top helper with a window is then nothing.
  EXPECT_EQ(vlAccessibleObjectFromWindowProc(), nullptr);
  // The LRESULT-from-object entry point is expected to be absent as well.
  EXPECT_EQ(vlLresultFromObjectProc(), nullptr);
}

}  // namespace
