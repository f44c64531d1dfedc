// The grid popup menu: a component beside a grid that, when the user asks
// for a context menu over it, works out what lies under the point (a hit
// type), finds the popup menu registered for that hit type and view and
// shows it. User registrations (the PopupMenus collection, by view instance)
// come first; the built-in menus (registered by view class at start-up,
// made per component) answer when none of them does. It also forwards the
// grid's keys to the registered menus for their shortcuts and owns the
// operation helper the built-in commands use.
//
// The hit test of the last popup is kept out of the grid's hit-test pool
// (held) until the next popup: a menu command runs after the menu loop, when
// mouse moves or another grid may already have asked the pool for a hit test
// of the same class, and must still read the place the menu opened for.
#pragma once

#include "lib/grid/core/vlGrid.h"
#include "platform/classes/Classes.h"
#include "lib/foundation/nbCore.h"

class TList;
class TvlCustomGridHitTest;
class TvlCustomGridView;
class TvlGridOperationHelper;
class TvlGridPopupMenu;
struct TWMKey;

using TvlCustomGridViewClass = TClassOf<TvlCustomGridView>;

// --- Hit types ----------------------------------------------------------------------------

CL_ENUM(TvlGridViewHitType, Byte, gvhtGridNone, gvhtGridTab, gvhtNone, gvhtTab, gvhtCell, gvhtExpandButton,
        gvhtRecord, gvhtNavigator, gvhtPreview, gvhtColumnHeader, gvhtColumnHeaderFilterButton, gvhtFilter,
        gvhtFooter, gvhtFooterCell, gvhtGroupFooter, gvhtGroupFooterCell, gvhtGroupByBox, gvhtIndicator,
        gvhtRowIndicator, gvhtRowLevelIndent, gvhtBand, gvhtBandHeader, gvhtRowCaption, gvhtSeparator,
        gvhtGroupSummary)
using TvlGridViewHitTypes = TSet<TvlGridViewHitType, 4>;
CL_SET_TYPEINFO(TvlGridViewHitTypes)

// A code outside the view's site is reported plus this.
constexpr Integer vlGridOutsideSiteCodeOffset = 1000;
// The hit type of a code that no hit type stands for (in no set).
constexpr Byte vlGridNoHitType = 255;

// The hit-test code a hit type stands for.
Integer vlGridHitTypeToCode(TvlGridViewHitType AHitType);
// The hit type of a code by a search from the first entry; vlGridNoHitType when none.
TvlGridViewHitType vlGridHitCodeToHitType(Integer ACode);

// --- Method types and interfaces -------------------------------------------------------------

using TvlGridOnPopupProc =
    TDelegate<void(TComponent* ASenderMenu, TvlCustomGridHitTest* AHitTest, Integer X, Integer Y)>;
CL_EVENT_TYPEINFO(TvlGridOnPopupProc)
using TvlGridBeforePopupProc = TDelegate<void(TComponent* ASenderMenu, TvlCustomGridHitTest* AHitTest, Integer X,
                                              Integer Y, Boolean& AllowPopup)>;
CL_EVENT_TYPEINFO(TvlGridBeforePopupProc)
using TvlGridPopupMenuItemClickProc = TDelegate<void(TObject* ASender, TvlCustomGridHitTest* AHitTest,
                                                     TNotifyEvent& AHandler, TList* AParams, Boolean& AHandled)>;
CL_EVENT_TYPEINFO(TvlGridPopupMenuItemClickProc)

// A menu that decides whether it pops up for a hit test.
class IvlGridPopupCheck : public virtual IInterface {
  CL_INTERFACE(IvlGridPopupCheck, "{302C3B32-D753-43A6-BAE2-F513EB4F9399}")
 public:
  virtual Boolean CanPopup(TvlCustomGridHitTest* AHitTest) = 0;
};

// A menu that shows itself through a procedure of its own.
class IvlGridPopupHandler : public virtual IInterface {
  CL_INTERFACE(IvlGridPopupHandler, "{41999EDE-B9D9-4808-9D01-61B09DF700FA}")
 public:
  virtual TvlGridOnPopupProc GetPopupProc() = 0;
};

RTL_EXCEPTION_CLASS(EvlGridPopupMenu, EnbException);

// --- Registrations ----------------------------------------------------------------------------

class TvlCustomGridPopupMenu;

// One registration: a menu (or only a procedure) for a set of hit types of
// one view instance or of a view class.
class TvlPopupMenuInfo : public TCollectionItem {
  CL_CLASS(TvlPopupMenuInfo, TCollectionItem)
 public:
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  virtual void Lock() { FLocked = true; }
  virtual void Unlock() { FLocked = false; }
  // Raises EvlGridPopupMenu when the owner already holds a registration of
  // this menu for the view (or view class); not while locked or loading.
  virtual void CheckRegistration(TComponent* APopupMenu, TvlCustomGridView* AView, TvlCustomGridViewClass AViewClass);

  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  const TvlGridOnPopupProc& OnPopup() const { return FPopupProc; }
  void SetOnPopup(const TvlGridOnPopupProc& Value) { FPopupProc = Value; }
  TvlGridViewHitTypes HitTypes() const { return FHitTypes; }
  void SetHitTypes(TvlGridViewHitTypes Value) { FHitTypes = Value; }
  TvlCustomGridView* GridView() const { return FView; }
  void SetGridView(TvlCustomGridView* Value);
  TvlCustomGridViewClass ViewClass() const { return FViewClass; }
  void SetViewClass(TvlCustomGridViewClass Value);
  Boolean IsBuiltIn() const { return FIsBuiltIn; }
  Boolean Locked() const { return FLocked; }
  // The grid popup menu that holds the collection.
  TvlCustomGridPopupMenu* Owner() const;
  // Whether the menu (if any) wants to pop up for the hit test.
  Boolean CanPopup(TvlCustomGridHitTest* AHitTest);

 private:
  friend class TvlCustomGridPopupMenu;
  friend class TvlPopupMenuInfos;
  // Sets all values of a new registration between Lock and Unlock.
  void Init(TComponent* AMenu, TvlGridViewHitTypes AHitTypes, Boolean AIsBuiltIn, TvlCustomGridView* AView,
            TvlCustomGridViewClass AViewClass, const TvlGridOnPopupProc& APopupProc);

  TComponent* FPopupMenu{};
  TvlGridOnPopupProc FPopupProc;
  TvlGridViewHitTypes FHitTypes{};
  Boolean FLocked{};
  TvlCustomGridView* FView{};
  TvlCustomGridViewClass FViewClass{};
  Boolean FIsBuiltIn{};
};

class TvlPopupMenuInfos : public TCollection {
  CL_CLASS(TvlPopupMenuInfos, TCollection)
 public:
  virtual Boolean IsMenuShortCut(TvlPopupMenuInfo* AInfo, TWMKey& Message);
  virtual Boolean IsShortCut(TWMKey& Message);
  virtual void Create(TComponent* AOwner);

  // The number of registrations of AMenu.
  Integer GetSameMenuCount(TComponent* AMenu) const;
  TvlPopupMenuInfo* Items(Integer AIndex) const { return static_cast<TvlPopupMenuInfo*>(TCollection::Items(AIndex)); }
  TComponent* OwnerComponent() const { return FOwner; }

 protected:
  TPersistent* GetOwner() override;
  // A deleted registration drops its menu first (a built-in one frees it).
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  TComponent* FOwner{};
};

// The registrations and their look-up; the base of the grid popup menu and
// of the built-in menus' container.
class TvlCustomGridPopupMenu : public TComponent {
  CL_CLASS(TvlCustomGridPopupMenu, TComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  virtual TvlPopupMenuInfo* GetPopupMenuInfoForView(TComponent* AMenu, TvlCustomGridView* AView,
                                                    Boolean ASearchDefault) {
    return nullptr;
  }
  // Asks the registered menus in order about the key's shortcut; the answer
  // is OR-ed into the message's result.
  virtual Boolean CheckShortCuts(TWMKey& Message);
  virtual TvlPopupMenuInfo* FindPopupMenuInfo(TvlCustomGridView* AView, TvlGridViewHitType AHitType,
                                              TvlCustomGridHitTest* AHitTest);
  virtual TvlPopupMenuInfo* GetPopupMenuInfo(TComponent* AMenu, TvlCustomGridViewClass AViewClass,
                                             Boolean ASearchDefault) {
    return nullptr;
  }

  Integer Count() const;
  TvlPopupMenuInfos* PopupMenuInfos() const { return FPopupMenuInfos; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Appends a registration with its values set between Lock and Unlock.
  TvlPopupMenuInfo* AddMenuInfo(TComponent* AMenu, TvlGridViewHitTypes AHitTypes, Boolean AIsBuiltIn,
                                TvlCustomGridView* AView, TvlCustomGridViewClass AViewClass,
                                const TvlGridOnPopupProc& APopupProc);
  // An existing registration only grows by AHitTypes; without one, AddMenuInfo.
  TvlPopupMenuInfo* AddOrMergeMenuInfo(TvlPopupMenuInfo* AInfo, TComponent* AMenu, TvlGridViewHitTypes AHitTypes,
                                       Boolean AIsBuiltIn, TvlCustomGridView* AView,
                                       TvlCustomGridViewClass AViewClass, const TvlGridOnPopupProc& APopupProc);
  // Frees AInfo when its hit types equal AHitTypes, else removes them from it.
  void UnregisterInfo(TvlPopupMenuInfo* AInfo, TvlGridViewHitTypes AHitTypes);

 private:
  TvlPopupMenuInfos* FPopupMenuInfos{};
};

// The class registrations: the built-in menus and RegisterPopupMenu by view class.
class TvlGridDefaultPopupMenu : public TvlCustomGridPopupMenu {
  CL_CLASS(TvlGridDefaultPopupMenu, TvlCustomGridPopupMenu)
 public:
  TvlPopupMenuInfo* GetPopupMenuInfoForView(TComponent* AMenu, TvlCustomGridView* AView,
                                            Boolean ASearchDefault) override;
  TvlPopupMenuInfo* GetPopupMenuInfo(TComponent* AMenu, TvlCustomGridViewClass AViewClass,
                                     Boolean ASearchDefault) override;
  virtual void AddPopupMenu(TComponent* AMenu, TvlGridViewHitTypes AHitTypes, Boolean AIsBuiltIn,
                            TvlCustomGridViewClass AViewClass, const TvlGridOnPopupProc& APopupProc);
  virtual void RegisterPopupMenu(TComponent* AMenu, TvlGridViewHitTypes AHitTypes,
                                 const TvlGridOnPopupProc& ADoPopupProc, TvlCustomGridViewClass AViewClass);
  virtual void UnRegisterPopupMenu(TComponent* AMenu, TvlCustomGridViewClass AViewClass,
                                   TvlGridViewHitTypes AHitTypes);
  // Frees every built-in registration (from the last), with its menu.
  void RemoveBuiltInMenus();
};

using TvlPopupMenuClass = TClassOf<TComponent>;

// A built-in menu class registered for a view class.
class TvlPopupMenuClassInfoRec : public TObject {
  CL_CLASS(TvlPopupMenuClassInfoRec, TObject)
 public:
  virtual void Create(TvlPopupMenuClass AMenuClass, TvlGridViewHitTypes AHitTypes, TvlCustomGridViewClass AViewClass);

  TvlPopupMenuClass MenuClass{};
  TvlGridViewHitTypes HitTypes{};
  TvlCustomGridViewClass ViewClass{};
};

// The process's built-in menu classes, in registration order.
class TvlBuiltInPopupMenus : public TObject {
  CL_CLASS(TvlBuiltInPopupMenus, TObject)
 public:
  virtual void Create();
  void Destroy() override;

  TvlPopupMenuClassInfoRec* Add(TvlPopupMenuClass AMenuClass, TvlGridViewHitTypes AHitTypes,
                                TvlCustomGridViewClass AViewClass);
  // Removes and frees every record of the menu class (from the last).
  void Remove(TvlPopupMenuClass AMenuClass);
  // Makes a menu of each record's class (no owner) and registers it as
  // built-in in ADefaultPopupMenu, in record order.
  void RegisterItemsTo(TvlGridDefaultPopupMenu* ADefaultPopupMenu);
  Integer Count() const;
  TvlPopupMenuClassInfoRec* Items(Integer AIndex) const;

 private:
  TList* FInfoRecs{};
};

// Nil before the unit's start-up and after its shut-down.
TvlBuiltInPopupMenus* vlBuiltInPopupMenus();
TvlPopupMenuClassInfoRec* vlRegisterGridPopupMenuClass(TvlPopupMenuClass AMenuClass, TvlGridViewHitTypes AHitTypes,
                                                       TvlCustomGridViewClass AViewClass);
void vlUnregisterGridPopupMenuClass(TvlPopupMenuClass AMenuClass);

// --- The grid popup menu ------------------------------------------------------------------------

// The grid's context-menu request and key notifications, passed to the component.
class TvlGridContextPopupNotification : public TvlCustomGridNotification {
  CL_CLASS(TvlGridContextPopupNotification, TvlCustomGridNotification)
 public:
  virtual void Create(TvlGridPopupMenu* AGridPopupMenu);
  TvlGridNotificationKinds GetKinds() override;
  void Notify(TvlGridNotificationKind AKind, TObject* AData, Boolean& AHandled) override;

 private:
  TvlGridPopupMenu* FGridPopupMenu{};
};

class TvlGridPopupMenu : public TvlCustomGridPopupMenu {
  CL_CLASS(TvlGridPopupMenu, TvlCustomGridPopupMenu)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  virtual Boolean DoOnPopup(TComponent* AMenu, TvlCustomGridHitTest* AHitTest, Integer X, Integer Y);
  // Shows the menu for the point under the mouse or, from the keyboard, at
  // the focused cell; answers whether the request was handled.
  virtual Boolean ContextPopup(Boolean AIsKeyboard);
  // A user registration for one view instance (ignored for nil).
  virtual void RegisterPopupMenu(TComponent* AMenu, TvlGridViewHitTypes AHitTypes,
                                 const TvlGridOnPopupProc& ADoPopupProc, TvlCustomGridView* AView);
  // A class registration, kept by BuiltInPopupMenus (not owned, not built-in).
  virtual void RegisterPopupMenu(TComponent* AMenu, TvlGridViewHitTypes AHitTypes,
                                 const TvlGridOnPopupProc& ADoPopupProc, TvlCustomGridViewClass AViewClass);
  virtual void UnregisterPopupMenu(TComponent* AMenu, TvlCustomGridView* AGridView, TvlGridViewHitTypes AHitTypes);
  virtual void UnregisterPopupMenu(TComponent* AMenu, TvlCustomGridViewClass AGridViewClass,
                                   TvlGridViewHitTypes AHitTypes);
  TvlPopupMenuInfo* GetPopupMenuInfoForView(TComponent* AMenu, TvlCustomGridView* AView,
                                            Boolean ASearchDefault) override;
  Boolean CheckShortCuts(TWMKey& Message) override;
  TvlPopupMenuInfo* FindPopupMenuInfo(TvlCustomGridView* AView, TvlGridViewHitType AHitType,
                                      TvlCustomGridHitTest* AHitTest) override;

  // The menu of the first built-in or class registration whose menu is exactly of AMenuClass.
  TComponent* GetBuiltInPopupMenuByClass(TvlPopupMenuClass AMenuClass);

  Boolean AlwaysFireOnPopup() const { return FAlwaysFireOnPopup; }
  void SetAlwaysFireOnPopup(Boolean Value) { FAlwaysFireOnPopup = Value; }
  TvlGridDefaultPopupMenu* BuiltInPopupMenus() const { return FGridDefaultPopupMenu; }
  TvlGrid* Grid() const { return FGrid; }
  void SetGrid(TvlGrid* Value);
  TvlGridOperationHelper* GridOperationHelper() const { return FGridOperationHelper; }
  TvlCustomGridView* HitGridView() const { return FHitGridView; }
  const TPoint& HitPoint() const { return FHitPoint; }
  TvlCustomGridHitTest* HitTest() const { return FHitTest; }
  // vlGridNoHitType when the last code had no hit type.
  TvlGridViewHitType HitType() const { return FHitType; }
  TvlPopupMenuInfos* PopupMenus() const { return PopupMenuInfos(); }
  void SetPopupMenus(TvlPopupMenuInfos* Value);
  Boolean UseBuiltInPopupMenus() const { return FUseBuiltInPopupMenus; }
  void SetUseBuiltInPopupMenus(Boolean Value);
  const TvlGridPopupMenuItemClickProc& OnMenuItemClick() const { return FOnClick; }
  void SetOnMenuItemClick(const TvlGridPopupMenuItemClickProc& Value) { FOnClick = Value; }
  const TvlGridBeforePopupProc& OnPopup() const { return FOnPopup; }
  void SetOnPopup(const TvlGridBeforePopupProc& Value) { FOnPopup = Value; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Shows a menu without an OnPopup procedure; answers whether its kind was known.
  Boolean ShowMenu(TComponent* AMenu, Integer X, Integer Y);
  // Whether a popup may go on after OnPopup: this component, the grid with
  // the hit view and the menu (when there is one) are still there.
  Boolean CanGoOn(TComponent* AMenu) const;
  // Keeps AHitTest (held) as the last popup's, letting the previous one go.
  void SetHitTest(TvlCustomGridHitTest* AHitTest);
  // The keyboard request's hit test and point (site coordinates); false when
  // the focused view cannot answer.
  Boolean GetKeyboardHitTest(TPoint& APoint);

  Boolean FAlwaysFireOnPopup{};
  TvlGrid* FGrid{};
  TvlGridDefaultPopupMenu* FGridDefaultPopupMenu{};
  TvlGridOperationHelper* FGridOperationHelper{};
  TvlCustomGridView* FHitGridView{};
  TPoint FHitPoint{};
  TvlCustomGridHitTest* FHitTest{};
  TvlGridViewHitType FHitType{};
  TvlCustomGridNotification* FMouseupNotification{};
  TvlGridPopupMenuItemClickProc FOnClick;
  TvlGridBeforePopupProc FOnPopup;
  Boolean FUseBuiltInPopupMenus{};
};

// The grid popup menu that most recently began a context popup; nil when
// none, or when that one has been freed.
TvlGridPopupMenu* vlActiveGridPopupMenu();
