// The accessibility helper base: one visual object of the library (a dock, a
// bar, a menu window, a button) described to accessibility clients through
// the call mapping below, and to the library itself (keyboard navigation)
// through the overridable operations. The helper is reference counted and
// may outlive its owner: after OwnerObjectFreed every call answers S_OK with
// its outputs cleared.
//
// No accessibility service of the system loads here, so the client calls
// (IAccessible, IDispatch, IOleWindow) are interfaces of our own with the
// same calls and result codes; their child identifiers and results are
// TvlAccessibleVariant values (empty, a 4-byte integer or a dispatch object).
#pragma once

#include "platform/classes/Interfaces.h"
#include "platform/classes/Sets.h"
#include "platform/rtl/Geometry.h"
#include "platform/win/WinTypes.h"

using TShortCut = Word;  // as platform/vcl/ActnList.h

// Result codes of the call mapping beside those of platform/rtl/Types.h.
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);

// The platform's navigation codes.
constexpr Integer NAVDIR_UP = 1;
constexpr Integer NAVDIR_DOWN = 2;
constexpr Integer NAVDIR_LEFT = 3;
constexpr Integer NAVDIR_RIGHT = 4;
constexpr Integer NAVDIR_NEXT = 5;
constexpr Integer NAVDIR_PREVIOUS = 6;
constexpr Integer NAVDIR_FIRSTCHILD = 7;
constexpr Integer NAVDIR_LASTCHILD = 8;

// The state flag of an invisible object.
constexpr Integer STATE_SYSTEM_INVISIBLE = 0x8000;

enum TvlAccessibleSimpleChildElementProperty : Byte {
  aspDefaultAction,
  aspDescription,
  aspFocus,
  aspLocation,  // also governs hit testing and navigation
  aspKeyboardShortcut,
  aspValue
};
using TvlAccessibleSimpleChildElementProperties = TSet<TvlAccessibleSimpleChildElementProperty, 1>;

enum TvlAccessibleObjectHitTest : Byte { ohtNone, ohtSelf, ohtChild };

enum TvlNavigationDirection : Byte { ndLeft, ndUp, ndRight, ndDown, ndPrevious, ndNext };

// The direction of a platform navigation code; other codes give ndUp.
TvlNavigationDirection vlNavigationDirectionOf(Integer ANavDir);

struct IDispatch;

// A child identifier or a result: VT_EMPTY, VT_I4 or VT_DISPATCH.
enum TvlAccessibleVarType : Byte { avtEmpty, avtI4, avtDispatch };
struct TvlAccessibleVariant {
  TvlAccessibleVarType VType{};
  Integer Value{};
  TInterfacePtr<IDispatch> Dispatch;

  static TvlAccessibleVariant I4(Integer AValue) { return {avtI4, AValue, nullptr}; }
  void Clear() { *this = TvlAccessibleVariant{}; }
};

struct IDispatch : public virtual IInterface {
  CL_INTERFACE(IDispatch, "{00020400-0000-0000-C000-000000000046}")
 public:
  virtual HRESULT GetTypeInfoCount(Integer& Count) = 0;
  virtual HRESULT GetTypeInfo(Integer Index, Integer LocaleID, TInterfacePtr<IInterface>& TypeInfo) = 0;
  virtual HRESULT GetIDsOfNames(const TGUID& IID, const String* Names, Integer NameCount, Integer LocaleID,
                                Integer* DispIDs) = 0;
  virtual HRESULT Invoke(Integer DispID, const TGUID& IID, Integer LocaleID, Word Flags) = 0;
};

struct IAccessible : public IDispatch {
  CL_INTERFACE(IAccessible, "{618736E0-3C3D-11CF-810C-00AA00389B71}")
 public:
  virtual HRESULT get_accParent(TInterfacePtr<IDispatch>& ppdispParent) = 0;
  virtual HRESULT get_accChildCount(Integer& pcountChildren) = 0;
  virtual HRESULT get_accChild(const TvlAccessibleVariant& varChild, TInterfacePtr<IDispatch>& ppdispChild) = 0;
  virtual HRESULT get_accName(const TvlAccessibleVariant& varChild, String& pszName) = 0;
  virtual HRESULT get_accValue(const TvlAccessibleVariant& varChild, String& pszValue) = 0;
  virtual HRESULT get_accDescription(const TvlAccessibleVariant& varChild, String& pszDescription) = 0;
  virtual HRESULT get_accRole(const TvlAccessibleVariant& varChild, TvlAccessibleVariant& pvarRole) = 0;
  virtual HRESULT get_accState(const TvlAccessibleVariant& varChild, TvlAccessibleVariant& pvarState) = 0;
  virtual HRESULT get_accHelp(const TvlAccessibleVariant& varChild, String& pszHelp) = 0;
  virtual HRESULT get_accHelpTopic(String& pszHelpFile, const TvlAccessibleVariant& varChild,
                                   Integer& pidTopic) = 0;
  virtual HRESULT get_accKeyboardShortcut(const TvlAccessibleVariant& varChild, String& pszKeyboardShortcut) = 0;
  virtual HRESULT get_accFocus(TvlAccessibleVariant& pvarChild) = 0;
  virtual HRESULT get_accSelection(TvlAccessibleVariant& pvarChildren) = 0;
  virtual HRESULT get_accDefaultAction(const TvlAccessibleVariant& varChild, String& pszDefaultAction) = 0;
  virtual HRESULT accSelect(Integer flagsSelect, const TvlAccessibleVariant& varChild) = 0;
  virtual HRESULT accLocation(Integer& pxLeft, Integer& pyTop, Integer& pcxWidth, Integer& pcyHeight,
                              const TvlAccessibleVariant& varChild) = 0;
  virtual HRESULT accNavigate(Integer navDir, const TvlAccessibleVariant& varStart,
                              TvlAccessibleVariant& pvarEndUpAt) = 0;
  virtual HRESULT accHitTest(Integer xLeft, Integer yTop, TvlAccessibleVariant& pvarChildAtPoint) = 0;
  virtual HRESULT accDoDefaultAction(const TvlAccessibleVariant& varChild) = 0;
  virtual HRESULT put_accName(const TvlAccessibleVariant& varChild, const String& szName) = 0;
  virtual HRESULT put_accValue(const TvlAccessibleVariant& varChild, const String& szValue) = 0;
};

struct IOleWindow : public virtual IInterface {
  CL_INTERFACE(IOleWindow, "{00000114-0000-0000-C000-000000000046}")
 public:
  virtual HRESULT GetWindow(win::HWND& phwnd) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL fEnterMode) = 0;
};

class TvlAccessibilityHelper;

struct IvlAccessibilityHelper : public virtual IInterface {
  CL_INTERFACE(IvlAccessibilityHelper, "{3B4A9C8E-2D61-4F0B-9A57-6E1C0D84F2A3}")
 public:
  virtual TvlAccessibilityHelper* HelperObject() = 0;
  virtual void OwnerObjectFreed() = 0;
};

class TvlAccessibilityHelper : public TInterfacedObject,
                               public IvlAccessibilityHelper,
                               public IAccessible,
                               public IOleWindow {
  CL_CLASS(TvlAccessibilityHelper, TInterfacedObject)
 public:
  virtual void Create(TObject* AOwnerObject);

  // A negative start means from outside (before the first child going
  // forward, after the last going backward); a start at or beyond ChildCount
  // raises EnbException. The first selectable child met, else -1.
  Integer GetNextSelectableChildIndex(Integer AStartIndex, Boolean AGoForward);
  // The helper at the top of the Parent chain.
  TvlAccessibilityHelper* FindRootHelper();

  Boolean IsOwnerObjectLive() const { return FIsOwnerObjectLive; }
  TObject* OwnerObject() const { return FOwnerObject; }
  Integer ChildCount() { return GetChildCount(); }
  win::HWND OwnerObjectWindow() { return GetOwnerObjectWindow(); }
  TvlAccessibilityHelper* Parent() { return GetParent(); }
  Boolean Selectable() { return GetSelectable(); }
  // The object itself (child 0) lacks the invisible state.
  Boolean Visible();

  // IvlAccessibilityHelper
  TvlAccessibilityHelper* HelperObject() override { return this; }
  void OwnerObjectFreed() override;

  // The overridable operations, in slot order (OwnerObjectFreed above is
  // the first). Those without an answer here raise EnbException.
  virtual Boolean ChildIsSimpleElement(Integer AIndex);
  virtual void DoDefaultAction(Integer AChildID);
  virtual Boolean GetFocusedObject(Boolean& AChildHasFocus, Integer& AChildIndex);
  virtual TvlAccessibilityHelper* GetChildHelper(Integer AIndex);
  virtual Integer GetChildCount();
  virtual Integer IndexOfChild(TvlAccessibilityHelper* AChild);
  virtual String GetDefaultActionDescription(Integer AChildID);
  virtual String GetDescription(Integer AChildID);
  virtual TvlAccessibleObjectHitTest GetHitTest(Integer AScreenX, Integer AScreenY, Integer& AChildIndex);
  virtual void GetKeyboardAccessParameters(Integer AChildID, TShortCut& AShortCut, String& ACaptionWithAccelChars);
  virtual String GetName(Integer AChildID);
  virtual win::HWND GetOwnerObjectWindow();
  virtual TvlAccessibilityHelper* GetParent();
  virtual Integer GetRole(Integer AChildID);
  virtual TRect GetScreenRect(Integer AChildID);
  virtual Boolean GetSelectable();
  virtual Integer GetState(Integer AChildID);
  virtual TvlAccessibleSimpleChildElementProperties GetSupportedProperties(Integer AChildID);
  virtual String GetValue(Integer AChildID);
  virtual Integer NavigateToChild(Integer ACurrentChildIndex, TvlNavigationDirection ADirection);
  virtual void AssignValue(Integer AChildID, const String& AValue);

  // IDispatch: not implemented.
  HRESULT GetTypeInfoCount(Integer& Count) override;
  HRESULT GetTypeInfo(Integer Index, Integer LocaleID, TInterfacePtr<IInterface>& TypeInfo) override;
  HRESULT GetIDsOfNames(const TGUID& IID, const String* Names, Integer NameCount, Integer LocaleID,
                        Integer* DispIDs) override;
  HRESULT Invoke(Integer DispID, const TGUID& IID, Integer LocaleID, Word Flags) override;

  // IAccessible: the call mapping. An operation that raises inside a call
  // answers E_INVALIDARG, or S_FALSE where the call answers S_FALSE for
  // "nothing" (navigation, the parent); nothing raised leaves a call.
  HRESULT get_accParent(TInterfacePtr<IDispatch>& ppdispParent) override;
  HRESULT get_accChildCount(Integer& pcountChildren) override;
  HRESULT get_accChild(const TvlAccessibleVariant& varChild, TInterfacePtr<IDispatch>& ppdispChild) override;
  HRESULT get_accName(const TvlAccessibleVariant& varChild, String& pszName) override;
  HRESULT get_accValue(const TvlAccessibleVariant& varChild, String& pszValue) override;
  HRESULT get_accDescription(const TvlAccessibleVariant& varChild, String& pszDescription) override;
  HRESULT get_accRole(const TvlAccessibleVariant& varChild, TvlAccessibleVariant& pvarRole) override;
  HRESULT get_accState(const TvlAccessibleVariant& varChild, TvlAccessibleVariant& pvarState) override;
  HRESULT get_accHelp(const TvlAccessibleVariant& varChild, String& pszHelp) override;
  HRESULT get_accHelpTopic(String& pszHelpFile, const TvlAccessibleVariant& varChild, Integer& pidTopic) override;
  HRESULT get_accKeyboardShortcut(const TvlAccessibleVariant& varChild, String& pszKeyboardShortcut) override;
  HRESULT get_accFocus(TvlAccessibleVariant& pvarChild) override;
  HRESULT get_accSelection(TvlAccessibleVariant& pvarChildren) override;
  HRESULT get_accDefaultAction(const TvlAccessibleVariant& varChild, String& pszDefaultAction) override;
  HRESULT accSelect(Integer flagsSelect, const TvlAccessibleVariant& varChild) override;
  HRESULT accLocation(Integer& pxLeft, Integer& pyTop, Integer& pcxWidth, Integer& pcyHeight,
                      const TvlAccessibleVariant& varChild) override;
  HRESULT accNavigate(Integer navDir, const TvlAccessibleVariant& varStart,
                      TvlAccessibleVariant& pvarEndUpAt) override;
  HRESULT accHitTest(Integer xLeft, Integer yTop, TvlAccessibleVariant& pvarChildAtPoint) override;
  HRESULT accDoDefaultAction(const TvlAccessibleVariant& varChild) override;
  HRESULT put_accName(const TvlAccessibleVariant& varChild, const String& szName) override;
  HRESULT put_accValue(const TvlAccessibleVariant& varChild, const String& szValue) override;

  // IOleWindow
  HRESULT GetWindow(win::HWND& phwnd) override;
  HRESULT ContextSensitiveHelp(BOOL fEnterMode) override;

 private:
  // The child identifier decoded into AChildID; S_OK or E_INVALIDARG.
  HRESULT DecodeChildID(const TvlAccessibleVariant& varChild, Integer& AChildID);
  // A child result that is not a simple element becomes its dispatch object
  // (empty when the child has no object).
  void ReturnChild(TvlAccessibleVariant& AResult);
  Boolean Supports(Integer AChildID, TvlAccessibleSimpleChildElementProperty AProperty);

  Boolean FIsOwnerObjectLive{};
  TObject* FOwnerObject{};
};

// The platform's accessibility entry points, bound at start-up when the
// accessibility library loads (nil otherwise).
using TAccessibleObjectFromWindowProc = HRESULT (*)(win::HWND hwnd, Cardinal dwId, const TGUID* riid,
                                                    void** ppvObject);
using TLresultFromObjectProc = LRESULT (*)(const TGUID* riid, WPARAM wParam, IInterface* pUnk);
TAccessibleObjectFromWindowProc vlAccessibleObjectFromWindowProc();
TLresultFromObjectProc vlLresultFromObjectProc();
