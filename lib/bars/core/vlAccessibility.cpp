/*
 * Implements the accessibility helper's client calls on top of its overridable operations, and
 * binds the platform's accessibility library while the unit is started. Each client call first
 * checks FIsOwnerObjectLive, then runs its body through Guarded. Inside, the body decodes a
 * 1-based child identifier into a 0-based index with DecodeChildID. It checks
 * GetSupportedProperties through Supports, asks the overridable operation, and turns child results
 * back into identifiers or dispatch objects with ReturnChild. Startup and Shutdown share a start
 * counter so that nested starts load and unload the library once.
 */
#include "lib/bars/core/vlAccessibility.h"

#include <unicode/uchar.h>

#include <exception>
#include <iterator>

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlAccessibilityHelper)

namespace {

// Bound in Startup and read through Proc by index; the indexes follow the order of kAccNames.
TnbBoundLibrary gAccLibrary;
const char* const kAccNames[] = {"AccessibleObjectFromWindow", "LresultFromObject"};
// How many times the unit has been started without a matching stop; the library is loaded only
// while this is above zero.
Integer gStartCount = 0;

// An operation without an answer.
[[noreturn]] void NoAnswer() { throw EnbException(String()); }

// Runs a call of the mapping: an operation raising inside answers ARaised.
// Nothing raised crosses the call, the standard library's errors included.
template <class F>
HRESULT Guarded(HRESULT ARaised, F&& ACall) {
  // Both exception families become the fallback code, so a raising operation never escapes into
  // the client's call.
  try {
    return ACall();
  } catch (const Exception&) {
    return ARaised;
  } catch (const std::exception&) {
    return ARaised;
  }
}

// The accelerator character upper-cased without regard to the locale: "i"
// gives "I" (never the dotted capital), "ı" gives "I", "ş" gives "Ş".
String UpperKeyChar(Char C) {
  // A mapping beyond the basic plane cannot fit in one Char, so the original character is kept
  // unchanged then.
  const UChar32 u = u_toupper(UChar32(C));
  return u <= 0xFFFF ? String(1, Char(u)) : String(1, C);
}

TInterfacePtr<IDispatch> DispatchOf(TvlAccessibilityHelper* AHelper) {
  // The cast selects the IAccessible base so the pointer converts to IDispatch without ambiguity;
  // a null helper gives a null dispatch.
  return AHelper ? TInterfacePtr<IDispatch>(static_cast<IAccessible*>(AHelper)) : nullptr;
}

void Startup() {
  // Only the first start loads; a second start just raises the count to 2.
  if (++gStartCount != 1) return;
  gAccLibrary.Load(u"oleacc.dll", kAccNames, Integer(std::size(kAccNames)));
}

void Shutdown() {
  // A stop with the count already at zero changes nothing; otherwise only the stop that brings the
  // count to zero unloads.
  if (gStartCount == 0 || --gStartCount != 0) return;
  gAccLibrary.Unload();
}

}  // namespace

CL_UNIT_STEPS(vlAccessibility, &Startup, &Shutdown);

TAccessibleObjectFromWindowProc vlAccessibleObjectFromWindowProc() {
  // Index 0 is the first name in kAccNames.
  return reinterpret_cast<TAccessibleObjectFromWindowProc>(gAccLibrary.Proc(0));
}

TLresultFromObjectProc vlLresultFromObjectProc() {
  // Index 1 is the second name in kAccNames.
  return reinterpret_cast<TLresultFromObjectProc>(gAccLibrary.Proc(1));
}

TvlNavigationDirection vlNavigationDirectionOf(Integer ANavDir) {
  // NAVDIR_UP, NAVDIR_FIRSTCHILD, NAVDIR_LASTCHILD and any unknown code all fall to ndUp.
  switch (ANavDir) {
    case NAVDIR_DOWN: return ndDown;
    case NAVDIR_LEFT: return ndLeft;
    case NAVDIR_RIGHT: return ndRight;
    case NAVDIR_NEXT: return ndNext;
    case NAVDIR_PREVIOUS: return ndPrevious;
    default: return ndUp;
  }
}

// --- Construction and the library's side ------------------------------------

void TvlAccessibilityHelper::Create(TObject* AOwnerObject) {
  FOwnerObject = AOwnerObject;
  // Before Create the flag is false, so every client call answers S_OK with cleared outputs until
  // Create runs.
  FIsOwnerObjectLive = true;
}

// Example with 3 children: start -1 forward tests 0, 1, 2; start -1 backward tests 2, 1, 0; start
// 1 forward tests only 2. Children without a helper are skipped, and no match gives -1.
Integer TvlAccessibilityHelper::GetNextSelectableChildIndex(Integer AStartIndex, Boolean AGoForward) {
  const Integer count = ChildCount();
  // A start at or beyond the count raises through NoAnswer; only the client calls catch this.
  if (AStartIndex >= count) NoAnswer();
  Integer i = AStartIndex < 0 ? (AGoForward ? -1 : count) : AStartIndex;
  const Integer step = AGoForward ? 1 : -1;
  for (i += step; i >= 0 && i < count; i += step) {
    TvlAccessibilityHelper* child = GetChildHelper(i);
    if (child && child->Selectable()) return i;
  }
  return -1;
}

TvlAccessibilityHelper* TvlAccessibilityHelper::FindRootHelper() {
  TvlAccessibilityHelper* helper = this;
  while (TvlAccessibilityHelper* parent = helper->Parent()) helper = parent;
  return helper;
}

// Asks the state of child 0, the object itself, and tests only the invisible flag.
Boolean TvlAccessibilityHelper::Visible() { return (GetState(0) & STATE_SYSTEM_INVISIBLE) == 0; }

// Only the flag changes; FOwnerObject keeps its pointer, but from here on every client call stops
// before touching it.
void TvlAccessibilityHelper::OwnerObjectFreed() { FIsOwnerObjectLive = false; }

// The defaults below answer "nothing" (false, null, 0, empty). The exceptions are
// ChildIsSimpleElement, IndexOfChild, GetValue and NavigateToChild, which raise. For example, a
// subclass with children that does not override this one makes every per-child query answer
// E_INVALIDARG, because DecodeChildID calls it.
Boolean TvlAccessibilityHelper::ChildIsSimpleElement(Integer AIndex) { NoAnswer(); }
void TvlAccessibilityHelper::DoDefaultAction(Integer AChildID) {}
Boolean TvlAccessibilityHelper::GetFocusedObject(Boolean& AChildHasFocus, Integer& AChildIndex) { return false; }
TvlAccessibilityHelper* TvlAccessibilityHelper::GetChildHelper(Integer AIndex) { return nullptr; }
Integer TvlAccessibilityHelper::GetChildCount() { return 0; }
Integer TvlAccessibilityHelper::IndexOfChild(TvlAccessibilityHelper* AChild) { NoAnswer(); }
String TvlAccessibilityHelper::GetDefaultActionDescription(Integer AChildID) { return String(); }
String TvlAccessibilityHelper::GetDescription(Integer AChildID) { return String(); }
TvlAccessibleObjectHitTest TvlAccessibilityHelper::GetHitTest(Integer AScreenX, Integer AScreenY,
                                                              Integer& AChildIndex) {
  return ohtNone;
}
void TvlAccessibilityHelper::GetKeyboardAccessParameters(Integer AChildID, TShortCut& AShortCut,
                                                         String& ACaptionWithAccelChars) {
  // Both outputs are cleared, so by default get_accKeyboardShortcut gets no caption and a zero
  // shortcut.
  AShortCut = 0;
  ACaptionWithAccelChars.clear();
}
String TvlAccessibilityHelper::GetName(Integer AChildID) { return String(); }
win::HWND TvlAccessibilityHelper::GetOwnerObjectWindow() { return nullptr; }
TvlAccessibilityHelper* TvlAccessibilityHelper::GetParent() { return nullptr; }
Integer TvlAccessibilityHelper::GetRole(Integer AChildID) { return 0; }
TRect TvlAccessibilityHelper::GetScreenRect(Integer AChildID) { return TRect(); }
Boolean TvlAccessibilityHelper::GetSelectable() { return false; }
Integer TvlAccessibilityHelper::GetState(Integer AChildID) { return 0; }
TvlAccessibleSimpleChildElementProperties TvlAccessibilityHelper::GetSupportedProperties(Integer AChildID) {
  return {};
}
String TvlAccessibilityHelper::GetValue(Integer AChildID) { NoAnswer(); }
Integer TvlAccessibilityHelper::NavigateToChild(Integer ACurrentChildIndex, TvlNavigationDirection ADirection) {
  NoAnswer();
}
void TvlAccessibilityHelper::AssignValue(Integer AChildID, const String& AValue) {}

// --- The call mapping -------------------------------------------------------

HRESULT TvlAccessibilityHelper::DecodeChildID(const TvlAccessibleVariant& varChild, Integer& AChildID) {
  // Self (empty, or integer 0) decodes to 0. Integer n in 1..ChildCount decodes to index n-1; for
  // example, 3 with five children gives 2. Anything else answers E_INVALIDARG.
  AChildID = 0;
  if (varChild.VType == avtEmpty || (varChild.VType == avtI4 && varChild.Value == 0)) return S_OK;
  if (varChild.VType != avtI4 || varChild.Value < 0 || varChild.Value > ChildCount()) return E_INVALIDARG;
  const Integer index = varChild.Value - 1;
  // A child that is not a simple element answers through its own object.
  if (!ChildIsSimpleElement(index)) return E_INVALIDARG;
  AChildID = index;
  return S_OK;
}

void TvlAccessibilityHelper::ReturnChild(TvlAccessibleVariant& AResult) {
  // Empty, dispatch and self (0) results pass through untouched.
  if (AResult.VType != avtI4 || AResult.Value == 0) return;
  const Integer index = AResult.Value - 1;
  // A simple element stays as its integer identifier; only object children are replaced.
  if (ChildIsSimpleElement(index)) return;
  TvlAccessibleVariant dispatch;
  // An object child without its object is nothing, never a null dispatch.
  if (TvlAccessibilityHelper* child = GetChildHelper(index)) {
    dispatch.VType = avtDispatch;
    dispatch.Dispatch = DispatchOf(child);
  }
  // The result becomes either the child's dispatch object or empty, never the old integer. For
  // example, I4(2) for an object child at index 1 becomes avtDispatch.
  AResult = dispatch;
}

Boolean TvlAccessibilityHelper::Supports(Integer AChildID, TvlAccessibleSimpleChildElementProperty AProperty) {
  // Checks the property set the subclass declares for that child; the default declares none, so
  // every property-gated call answers DISP_E_MEMBERNOTFOUND.
  return GetSupportedProperties(AChildID).Contains(AProperty);
}

HRESULT TvlAccessibilityHelper::GetTypeInfoCount(Integer& Count) {
  Count = 0;
  // The type-information calls answer E_NOTIMPL whether or not the owner is live.
  return E_NOTIMPL;
}
HRESULT TvlAccessibilityHelper::GetTypeInfo(Integer, Integer, TInterfacePtr<IInterface>& TypeInfo) {
  TypeInfo = nullptr;
  return E_NOTIMPL;
}
HRESULT TvlAccessibilityHelper::GetIDsOfNames(const TGUID&, const String*, Integer, Integer, Integer*) {
  return E_NOTIMPL;
}
HRESULT TvlAccessibilityHelper::Invoke(Integer, const TGUID&, Integer, Word) { return E_NOTIMPL; }

HRESULT TvlAccessibilityHelper::get_accParent(TInterfacePtr<IDispatch>& ppdispParent) {
  ppdispParent = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  // Any raise here answers S_FALSE, meaning "no parent", with ppdispParent still null.
  return Guarded(S_FALSE, [&]() -> HRESULT {
    // A parent helper in the library wins; only the root helper asks the platform for the window's
    // object.
    if (TvlAccessibilityHelper* parent = Parent()) {
      ppdispParent = DispatchOf(parent);
      return S_OK;
    }
    const win::HWND wnd = OwnerObjectWindow();
    const TAccessibleObjectFromWindowProc proc = vlAccessibleObjectFromWindowProc();
    if (!wnd || !proc) return S_FALSE;
    // A window with WS_CHILD asks its parent window for the object; a top-level window asks the
    // desktop window.
    const win::HWND host = (win::GetWindowLongW(wnd, win::GWL_STYLE) & win::WS_CHILD) != 0
                               ? win::GetParent(wnd)
                               : win::GetDesktopWindow();
    void* object = nullptr;
    if (proc(host, 0, &IAccessible::IID, &object) != S_OK || !object) return S_FALSE;
    // The platform's object arrives counted once; the reference takes it over.
    IAccessible* accessible = static_cast<IAccessible*>(object);
    ppdispParent = accessible;
    accessible->_Release();
    return S_OK;
  });
}

HRESULT TvlAccessibilityHelper::get_accChildCount(Integer& pcountChildren) {
  // Child counts are read through ChildCount, so a subclass's GetChildCount decides the answer.
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    pcountChildren = ChildCount();
    return S_OK;
  });
}

HRESULT TvlAccessibilityHelper::get_accChild(const TvlAccessibleVariant& varChild,
                                             TInterfacePtr<IDispatch>& ppdispChild) {
  ppdispChild = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    // Only integers 1..ChildCount are children here; self (empty or 0) and out-of-range values
    // answer E_INVALIDARG.
    if (varChild.VType != avtI4 || varChild.Value < 1 || varChild.Value > ChildCount()) return E_INVALIDARG;
    const Integer index = varChild.Value - 1;
    // A simple element has no object of its own, so the answer is S_FALSE with a null pointer.
    if (ChildIsSimpleElement(index)) return S_FALSE;
    ppdispChild = DispatchOf(GetChildHelper(index));
    // An object child whose helper is missing also answers S_FALSE.
    return ppdispChild ? S_OK : S_FALSE;
  });
}

HRESULT TvlAccessibilityHelper::get_accName(const TvlAccessibleVariant& varChild, String& pszName) {
  pszName.clear();
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    Integer id;
    if (const HRESULT r = DecodeChildID(varChild, id); r != S_OK) return r;
    pszName = GetName(id);
    // An empty name answers S_FALSE rather than S_OK.
    return pszName.empty() ? S_FALSE : S_OK;
  });
}

HRESULT TvlAccessibilityHelper::get_accValue(const TvlAccessibleVariant& varChild, String& pszValue) {
  pszValue.clear();
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    Integer id;
    if (const HRESULT r = DecodeChildID(varChild, id); r != S_OK) return r;
    // Support is checked for the decoded child, not for the object itself.
    if (!Supports(id, aspValue)) return DISP_E_MEMBERNOTFOUND;
    String value = GetValue(id);
    pszValue = std::move(value);
    return S_OK;
  });
}

HRESULT TvlAccessibilityHelper::get_accDescription(const TvlAccessibleVariant& varChild, String& pszDescription) {
  pszDescription.clear();
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    Integer id;
    if (const HRESULT r = DecodeChildID(varChild, id); r != S_OK) return r;
    if (!Supports(id, aspDescription)) return DISP_E_MEMBERNOTFOUND;
    pszDescription = GetDescription(id);
    // As with the name, an empty description answers S_FALSE.
    return pszDescription.empty() ? S_FALSE : S_OK;
  });
}

HRESULT TvlAccessibilityHelper::get_accRole(const TvlAccessibleVariant& varChild, TvlAccessibleVariant& pvarRole) {
  pvarRole.Clear();
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    Integer id;
    if (const HRESULT r = DecodeChildID(varChild, id); r != S_OK) return r;
    // The role is wrapped as a 4-byte integer; the default role 0 still answers S_OK.
    pvarRole = TvlAccessibleVariant::I4(GetRole(id));
    return S_OK;
  });
}

HRESULT TvlAccessibilityHelper::get_accState(const TvlAccessibleVariant& varChild,
                                             TvlAccessibleVariant& pvarState) {
  pvarState.Clear();
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    Integer id;
    if (const HRESULT r = DecodeChildID(varChild, id); r != S_OK) return r;
    pvarState = TvlAccessibleVariant::I4(GetState(id));
    return S_OK;
  });
}

HRESULT TvlAccessibilityHelper::get_accHelp(const TvlAccessibleVariant&, String& pszHelp) {
  pszHelp.clear();
  // Help is never offered; a dead owner answers S_OK with cleared text.
  return FIsOwnerObjectLive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TvlAccessibilityHelper::get_accHelpTopic(String& pszHelpFile, const TvlAccessibleVariant&,
                                                 Integer& pidTopic) {
  pszHelpFile.clear();
  pidTopic = 0;
  // Same as get_accHelp, with the topic cleared as well.
  return FIsOwnerObjectLive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TvlAccessibilityHelper::get_accKeyboardShortcut(const TvlAccessibleVariant& varChild,
                                                        String& pszKeyboardShortcut) {
  pszKeyboardShortcut.clear();
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    Integer id;
    if (const HRESULT r = DecodeChildID(varChild, id); r != S_OK) return r;
    if (!Supports(id, aspKeyboardShortcut)) return DISP_E_MEMBERNOTFOUND;
    TShortCut shortCut = 0;
    String caption;
    GetKeyboardAccessParameters(id, shortCut, caption);
    const String accel = GetHotkey(caption);
    // When the caption carries an accelerator, its first character, upper-cased, wins over the
    // shortcut text; otherwise the shortcut is converted to text. Empty text answers S_FALSE.
    pszKeyboardShortcut = accel.empty() ? ShortCutToText(shortCut) : UpperKeyChar(accel[0]);
    return pszKeyboardShortcut.empty() ? S_FALSE : S_OK;
  });
}

HRESULT TvlAccessibilityHelper::get_accFocus(TvlAccessibleVariant& pvarChild) {
  pvarChild.Clear();
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    // Focus support is asked of the object itself (0), not of any child.
    if (!Supports(0, aspFocus)) return DISP_E_MEMBERNOTFOUND;
    Boolean childHasFocus = false;
    Integer childIndex = 0;
    if (!GetFocusedObject(childHasFocus, childIndex)) return S_FALSE;
    // A focused child becomes identifier index+1, so index 2 gives 3; focus on the object itself
    // gives 0.
    TvlAccessibleVariant result = TvlAccessibleVariant::I4(childHasFocus ? childIndex + 1 : 0);
    ReturnChild(result);
    pvarChild = result;
    // S_FALSE when ReturnChild emptied the result, meaning an object child without a helper.
    return result.VType == avtEmpty ? S_FALSE : S_OK;
  });
}

HRESULT TvlAccessibilityHelper::get_accSelection(TvlAccessibleVariant& pvarChildren) {
  pvarChildren.Clear();
  // Selection is never reported.
  return FIsOwnerObjectLive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TvlAccessibilityHelper::get_accDefaultAction(const TvlAccessibleVariant& varChild,
                                                     String& pszDefaultAction) {
  pszDefaultAction.clear();
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    Integer id;
    if (const HRESULT r = DecodeChildID(varChild, id); r != S_OK) return r;
    if (!Supports(id, aspDefaultAction)) return DISP_E_MEMBERNOTFOUND;
    pszDefaultAction = GetDefaultActionDescription(id);
    return S_OK;
  });
}

HRESULT TvlAccessibilityHelper::accSelect(Integer, const TvlAccessibleVariant&) {
  // Selection requests are refused while the owner is live.
  return FIsOwnerObjectLive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TvlAccessibilityHelper::accLocation(Integer& pxLeft, Integer& pyTop, Integer& pcxWidth, Integer& pcyHeight,
                                            const TvlAccessibleVariant& varChild) {
  pxLeft = pyTop = pcxWidth = pcyHeight = 0;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    Integer id;
    if (const HRESULT r = DecodeChildID(varChild, id); r != S_OK) return r;
    if (!Supports(0, aspLocation)) return DISP_E_MEMBERNOTFOUND;
    const TRect r = GetScreenRect(id);
    pxLeft = r.Left;
    pyTop = r.Top;
    // Width and height come from the rectangle's edges: (10,20)-(110,70) gives left 10, top 20,
    // width 100, height 50.
    pcxWidth = r.Right - r.Left;
    pcyHeight = r.Bottom - r.Top;
    return S_OK;
  });
}

// There are three cases. First/last child from self gives identifier 1 or ChildCount. Any other
// direction from self asks the parent to navigate from this helper's place. A start on a child
// asks NavigateToChild with the 0-based index.
HRESULT TvlAccessibilityHelper::accNavigate(Integer navDir, const TvlAccessibleVariant& varStart,
                                            TvlAccessibleVariant& pvarEndUpAt) {
  pvarEndUpAt.Clear();
  if (!FIsOwnerObjectLive) return S_OK;
  // Navigation that has no answer finds nothing.
  return Guarded(S_FALSE, [&]() -> HRESULT {
    const Boolean fromSelf =
        varStart.VType == avtEmpty || (varStart.VType == avtI4 && varStart.Value == 0);
    TvlAccessibleVariant result;
    if (navDir == NAVDIR_FIRSTCHILD || navDir == NAVDIR_LASTCHILD) {
      if (!fromSelf) return E_INVALIDARG;
      if (!Supports(0, aspLocation)) return DISP_E_MEMBERNOTFOUND;
      const Integer count = ChildCount();
      if (count == 0) return S_FALSE;
      result = TvlAccessibleVariant::I4(navDir == NAVDIR_FIRSTCHILD ? 1 : count);
    } else if (fromSelf) {
      if (!Supports(0, aspLocation)) return DISP_E_MEMBERNOTFOUND;
      TvlAccessibilityHelper* parent = Parent();
      // A dead or non-locating parent, or no parent at all, means nowhere to go.
      if (!parent || !parent->IsOwnerObjectLive() || !parent->Supports(0, aspLocation)) return S_FALSE;
      const Integer index = parent->IndexOfChild(this);
      // The parent's answer is already converted by its own ReturnChild, so it is copied as is;
      // any non-S_OK answer becomes S_FALSE.
      if (parent->accNavigate(navDir, TvlAccessibleVariant::I4(index + 1), result) != S_OK) return S_FALSE;
      pvarEndUpAt = result;
      return S_OK;
    } else {
      // A child by its place only: a child that is an object of its own
      // navigates through here too (its own helper asks with its place).
      if (varStart.VType != avtI4 || varStart.Value < 0 || varStart.Value > ChildCount()) return E_INVALIDARG;
      const Integer id = varStart.Value - 1;
      if (!Supports(0, aspLocation)) return DISP_E_MEMBERNOTFOUND;
      const Integer index = NavigateToChild(id, vlNavigationDirectionOf(navDir));
      // An unchanged index means no move: for example, start I4(3) gives id 2, and
      // NavigateToChild(2, ndNext) returning 2 answers S_FALSE, while returning 3 gives I4(4).
      if (index == id) return S_FALSE;
      result = TvlAccessibleVariant::I4(index + 1);
    }
    // A raise while converting the child answers E_INVALIDARG here instead of the outer S_FALSE.
    try {
      ReturnChild(result);
    } catch (const Exception&) {
      return E_INVALIDARG;
    }
    pvarEndUpAt = result;
    return result.VType == avtEmpty ? S_FALSE : S_OK;
  });
}

HRESULT TvlAccessibilityHelper::accHitTest(Integer xLeft, Integer yTop, TvlAccessibleVariant& pvarChildAtPoint) {
  pvarChildAtPoint.Clear();
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    if (!Supports(0, aspLocation)) return DISP_E_MEMBERNOTFOUND;
    TvlAccessibleVariant result;
    const TRect bounds = GetScreenRect(0);
    // The bounds are half-open: a point on the right or bottom edge is outside, and an outside
    // point answers empty with S_FALSE.
    if (xLeft >= bounds.Left && xLeft < bounds.Right && yTop >= bounds.Top && yTop < bounds.Bottom) {
      Integer index = 0;
      switch (GetHitTest(xLeft, yTop, index)) {
        // A hit on the object itself answers I4(0); a child hit is converted like other child
        // results.
        case ohtSelf: result = TvlAccessibleVariant::I4(0); break;
        case ohtChild:
          result = TvlAccessibleVariant::I4(index + 1);
          ReturnChild(result);
          break;
        case ohtNone: break;
      }
    }
    pvarChildAtPoint = result;
    return result.VType == avtEmpty ? S_FALSE : S_OK;
  });
}

HRESULT TvlAccessibilityHelper::accDoDefaultAction(const TvlAccessibleVariant& varChild) {
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    Integer id;
    if (const HRESULT r = DecodeChildID(varChild, id); r != S_OK) return r;
    // The action runs only for a child whose properties include aspDefaultAction.
    if (!Supports(id, aspDefaultAction)) return DISP_E_MEMBERNOTFOUND;
    DoDefaultAction(id);
    return S_OK;
  });
}

HRESULT TvlAccessibilityHelper::put_accName(const TvlAccessibleVariant&, const String&) {
  // Names cannot be written.
  return FIsOwnerObjectLive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TvlAccessibilityHelper::put_accValue(const TvlAccessibleVariant& varChild, const String& szValue) {
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    Integer id;
    if (const HRESULT r = DecodeChildID(varChild, id); r != S_OK) return r;
    if (!Supports(id, aspValue)) return DISP_E_MEMBERNOTFOUND;
    // Writing goes through AssignValue, which does nothing by default, yet still answers S_OK once
    // aspValue is supported.
    AssignValue(id, szValue);
    return S_OK;
  });
}

HRESULT TvlAccessibilityHelper::GetWindow(win::HWND& phwnd) {
  phwnd = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded(E_INVALIDARG, [&]() -> HRESULT {
    // The default window is null, which still answers S_OK.
    phwnd = OwnerObjectWindow();
    return S_OK;
  });
}

// The mode is ignored and the call always answers S_OK, even for a dead owner.
HRESULT TvlAccessibilityHelper::ContextSensitiveHelp(BOOL) { return S_OK; }
