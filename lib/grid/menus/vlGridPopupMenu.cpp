/*
 * Picks and shows a context menu for a grid according to where the user right-clicked, or where
 * the focused record and cell are when the menu comes from the keyboard. TvlGridPopupMenu listens
 * to its grid through a TvlGridContextPopupNotification, turns the hit test into a hit type, and
 * looks that up first in its own TvlPopupMenuInfos, then in an inner TvlGridDefaultPopupMenu that
 * matches by view class. That inner menu also holds fresh instances of the built-in menu classes
 * recorded in the module-wide TvlBuiltInPopupMenus. Each registration pairs a menu with hit types,
 * a view or view class and an optional popup procedure. Free notifications clear registrations and
 * the last hit test when the components they point to are destroyed.
 */
#include "lib/grid/menus/vlGridPopupMenu.h"

#include <algorithm>
#include <optional>

#include "lib/grid/table/vlGridOperationHelpers.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Lists.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

// The code each hit type stands for, indexed by hit type.
constexpr Integer HitTypeCodes[] = {1000, 1050, 0,   50,  107, 108, 106, 1,   231, 202, 204, 101, 205,
                                    206,  207,  208, 201, 211, 209, 213, 252, 253, 153, 157, 215};
// The table has 25 entries, and vlGridHitTypeToCode, vlGridHitCodeToHitType and FindPopupMenuInfo
// all bound hit types by that same 25.
static_assert(sizeof(HitTypeCodes) / sizeof(HitTypeCodes[0]) == 25);

// Created by Startup and freed by Shutdown. Every function below checks it for null, so calls made
// outside that span do nothing or return null.
TvlBuiltInPopupMenus* gBuiltInPopupMenus = nullptr;
// Set by ContextPopup to the grid menu that last began a popup, and cleared when that menu is
// destroyed; vlActiveGridPopupMenu returns it.
TvlGridPopupMenu* gActiveGridPopupMenu = nullptr;
// How many grid menus are showing (or being decided on by OnPopup) now: a
// request meanwhile would move the place the open menu's commands act on.
Integer gMenusShowing = 0;

// The %d receives the Index of the registration that already holds the same menu and view or view
// class.
const TResStringRec svlGridPopupMenuAlreadyRegistered =
    ResStringOfText(u"This PopupMenuInfo is already registered. Index: %d");

// Whether AClass is AAncestor or descends from it.
Boolean InheritsFromClass(TClass AClass, TClass AAncestor) { return AClass && AAncestor && AClass->InheritsFrom(AAncestor); }

// The registry is created at most once. Both component classes are then registered with the
// platform's class registry.
void Startup() {
  if (!gBuiltInPopupMenus) gBuiltInPopupMenus = New<TvlBuiltInPopupMenus>();
  RegisterClasses({ClassOf<TvlGridPopupMenu>(), ClassOf<TvlPopupMenuInfo>()});
}

// FreeAndNil leaves the pointer null, so later registrations return nullptr and
// vlBuiltInPopupMenus returns null.
void Shutdown() { FreeAndNil(gBuiltInPopupMenus); }

}  // namespace

// Hooks Startup and Shutdown into the unit's start-up and shut-down.
CL_UNIT_STEPS(vlGridPopupMenu, &Startup, &Shutdown);

Integer vlGridHitTypeToCode(TvlGridViewHitType AHitType) {
  // Any hit type whose ordinal is 25 or more maps to -1; otherwise the table entry at that ordinal
  // is returned, so hit type 2 gives code 0.
  return Byte(AHitType) < 25 ? HitTypeCodes[Byte(AHitType)] : -1;
}

// Linear search through the table in which the first index holding the code wins, so code 0 gives
// hit type 2. A code found nowhere in the table gives vlGridNoHitType.
TvlGridViewHitType vlGridHitCodeToHitType(Integer ACode) {
  for (Byte I = 0; I < 25; ++I)
    if (HitTypeCodes[I] == ACode) return TvlGridViewHitType(I);
  return TvlGridViewHitType(vlGridNoHitType);
}

TvlBuiltInPopupMenus* vlBuiltInPopupMenus() { return gBuiltInPopupMenus; }

TvlPopupMenuClassInfoRec* vlRegisterGridPopupMenuClass(TvlPopupMenuClass AMenuClass, TvlGridViewHitTypes AHitTypes,
                                                       TvlCustomGridViewClass AViewClass) {
  // Only records the class. Grid menus build instances when their built-in menus are switched on,
  // so a class added after a grid menu has built its instances reaches that menu only once its
  // built-in menus are switched off and on again.
  return gBuiltInPopupMenus ? gBuiltInPopupMenus->Add(AMenuClass, AHitTypes, AViewClass) : nullptr;
}

void vlUnregisterGridPopupMenuClass(TvlPopupMenuClass AMenuClass) {
  // Removes every record for the class; menus already created from those records stay in the grid
  // menus that hold them.
  if (gBuiltInPopupMenus) gBuiltInPopupMenus->Remove(AMenuClass);
}

TvlGridPopupMenu* vlActiveGridPopupMenu() { return gActiveGridPopupMenu; }

// --- TvlPopupMenuInfo ------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlPopupMenuInfo, P) {
  using I = TvlPopupMenuInfo;
  P.Property(u"GridView", &I::GridView, &I::SetGridView);
  // HitTypes has no default, so the set is always written when streamed.
  P.Property(u"HitTypes", &I::HitTypes, &I::SetHitTypes).NoDefault();
  // Not stored: the position follows from the order in which the items are streamed.
  P.Property(u"Index", &I::Index, &I::SetIndex).Stored(false);
  P.Property(u"OnPopup", &I::OnPopup, &I::SetOnPopup);
  P.Property(u"PopupMenu", &I::PopupMenu, &I::SetPopupMenu);
}

// The pointer and flag are cleared before the free, so any notification raised while the menu is
// being destroyed finds nothing left to clear.
void TvlPopupMenuInfo::Destroy() {
  // A built-in registration owns its menu.
  if (FIsBuiltIn) {
    TComponent* Menu = FPopupMenu;
    FPopupMenu = nullptr;
    FIsBuiltIn = false;
    Free(Menu);
  }
  inherited::Destroy();
}

// The collection's owner component, when it is a grid popup menu; null for an item outside a
// collection or owned by anything else.
TvlCustomGridPopupMenu* TvlPopupMenuInfo::Owner() const {
  auto* Infos = static_cast<TvlPopupMenuInfos*>(Collection());
  return Infos ? dynamic_cast<TvlCustomGridPopupMenu*>(Infos->OwnerComponent()) : nullptr;
}

void TvlPopupMenuInfo::Init(TComponent* AMenu, TvlGridViewHitTypes AHitTypes, Boolean AIsBuiltIn,
                            TvlCustomGridView* AView, TvlCustomGridViewClass AViewClass,
                            const TvlGridOnPopupProc& APopupProc) {
  // Locked while the fields are filled one at a time, so CheckRegistration doesn't compare
  // half-set states with other registrations; the Finally unlocks even if a setter throws.
  Lock();
  Finally unlock([&] { Unlock(); });
  SetPopupMenu(AMenu);
  SetOnPopup(APopupProc);
  SetGridView(AView);
  SetViewClass(AViewClass);
  SetHitTypes(AHitTypes);
  FIsBuiltIn = AIsBuiltIn;
}

// Throws when another registration in the same owner already pairs the proposed menu with the
// proposed view, or, in a default menu, with the proposed view class. Nothing is checked while
// locked, without an owner, or while the owner is loading. A non-default owner is never checked by
// class alone.
void TvlPopupMenuInfo::CheckRegistration(TComponent* APopupMenu, TvlCustomGridView* AView,
                                         TvlCustomGridViewClass AViewClass) {
  TvlCustomGridPopupMenu* AOwner = Owner();
  if (FLocked || !AOwner) return;
  TvlPopupMenuInfo* Found = nullptr;
  if (AView)
    Found = AOwner->GetPopupMenuInfoForView(APopupMenu, AView, true);
  else if (AViewClass && Is<TvlGridDefaultPopupMenu>(AOwner))
    Found = AOwner->GetPopupMenuInfo(APopupMenu, AViewClass, true);
  // A match on this registration itself is allowed, so re-setting the same values never throws.
  // For example, if item 2 already holds the pair, the message ends with "Index: 2".
  if (Found && Found != this && !AOwner->ComponentState().Contains(csLoading))
    throw EvlGridPopupMenu(Format(LoadResString(&svlGridPopupMenuAlreadyRegistered), {Found->Index()}));
}

void TvlPopupMenuInfo::SetPopupMenu(TComponent* Value) {
  if (Value == FPopupMenu) return;
  TvlCustomGridPopupMenu* AOwner = Owner();
  // The check comes first, so a throw leaves the old menu and its notifications in place.
  CheckRegistration(Value, FView, FViewClass);
  // The count includes this registration. The owner stops listening to the old menu only when this
  // is its last registration there, since the other registrations still need to be told when the
  // menu goes. A menu already being destroyed is left alone.
  if (FPopupMenu && AOwner && !FPopupMenu->ComponentState().Contains(csDestroying) &&
      AOwner->PopupMenuInfos()->GetSameMenuCount(FPopupMenu) == 1)
    FPopupMenu->RemoveFreeNotification(AOwner);
  // A built-in registration owns its menu, so replacing it frees the old instance; the flag is
  // cleared because the new menu isn't owned.
  if (FIsBuiltIn) {
    // A built-in registration gives up its own menu.
    TComponent* Old = FPopupMenu;
    FPopupMenu = nullptr;
    FIsBuiltIn = false;
    Free(Old);
  }
  FPopupMenu = Value;
  // The owner hears when the new menu is freed, and its Notification then clears this pointer.
  if (FPopupMenu && AOwner) FPopupMenu->FreeNotification(AOwner);
}

void TvlPopupMenuInfo::SetGridView(TvlCustomGridView* Value) {
  if (Value == FView) return;
  TvlCustomGridPopupMenu* AOwner = Owner();
  CheckRegistration(FPopupMenu, Value, FViewClass);
  // A view already being destroyed is left alone.
  if (FView && AOwner && !FView->ComponentState().Contains(csDestroying)) FView->RemoveFreeNotification(AOwner);
  FView = Value;
  if (FView && AOwner) FView->FreeNotification(AOwner);
}

void TvlPopupMenuInfo::SetViewClass(TvlCustomGridViewClass Value) {
  // No free notification is involved, since a class reference never goes away.
  CheckRegistration(FPopupMenu, FView, Value);
  FViewClass = Value;
}

Boolean TvlPopupMenuInfo::CanPopup(TvlCustomGridHitTest* AHitTest) {
  IvlGridPopupCheck* Check = nullptr;
  // True when there is no menu, or when the menu doesn't implement IvlGridPopupCheck; otherwise
  // the menu decides. A registration with no menu passes here, and ContextPopup decides later
  // whether it shows anything.
  return !FPopupMenu || !Supports(FPopupMenu, Check) || Check->CanPopup(AHitTest);
}

namespace {

// A component of the same name and class as AComponent on the form that
// owns AGridPopupMenu while that form is being updated; AComponent otherwise.
TComponent* ResolveOnOwnerForm(TComponent* AComponent, TComponent* AGridPopupMenu) {
  // Nested grid popup menu owners are skipped to reach the form. For example, a source pointing at
  // a menu named PopupMenu1 is redirected to this form's own PopupMenu1 when the form is updating
  // and that component has the same class.
  if (!AComponent || !AGridPopupMenu) return AComponent;
  TComponent* Form = AGridPopupMenu->Owner();
  while (Form && Is<TvlCustomGridPopupMenu>(Form)) Form = Form->Owner();
  if (!Form || !Form->ComponentState().Contains(csUpdating)) return AComponent;
  TComponent* Found = Form->FindComponent(AComponent->Name());
  // The class must match exactly, which is what makes the later cast to a grid view hold for
  // whatever is returned.
  return Found && Found->ClassType() == AComponent->ClassType() ? Found : AComponent;
}

}  // namespace

void TvlPopupMenuInfo::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TvlPopupMenuInfo*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  TCollection* C = Collection();
  TComponent* AOwner = Owner();
  // BeginUpdate and EndUpdate let the collection see the whole copy as one change; the Finally
  // ends the update even if a setter throws.
  if (C) C->BeginUpdate();
  Finally endUpdate([&] {
    if (C) C->EndUpdate();
  });
  // Locked so the duplicate check isn't run against a half-copied registration.
  Lock();
  Finally unlock([&] { Unlock(); });
  // The index is copied first, which places this item where the source item stood.
  SetIndex(S->Index());
  SetPopupMenu(ResolveOnOwnerForm(S->PopupMenu(), AOwner));
  SetOnPopup(S->OnPopup());
  SetHitTypes(S->HitTypes());
  SetGridView(static_cast<TvlCustomGridView*>(ResolveOnOwnerForm(S->GridView(), AOwner)));
  SetViewClass(S->ViewClass());
}

// --- TvlPopupMenuInfos ------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPopupMenuInfos)

void TvlPopupMenuInfos::Create(TComponent* AOwner) {
  // The collection always creates TvlPopupMenuInfo items; FOwner is what GetOwner returns.
  inherited::Create(ClassOf<TvlPopupMenuInfo>());
  FOwner = AOwner;
}

TPersistent* TvlPopupMenuInfos::GetOwner() { return FOwner; }

Integer TvlPopupMenuInfos::GetSameMenuCount(TComponent* AMenu) const {
  // Counts every registration holding AMenu, including the caller's own. A null AMenu counts the
  // registrations that have no menu.
  Integer Result = 0;
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->PopupMenu() == AMenu) ++Result;
  return Result;
}

Boolean TvlPopupMenuInfos::IsMenuShortCut(TvlPopupMenuInfo* AInfo, TWMKey& Message) {
  // A plain TPopupMenu checks its items' shortcuts and an external menu answers through its
  // interface; any other kind of menu, or no menu, never matches.
  TComponent* Menu = AInfo->PopupMenu();
  if (!Menu) return false;
  if (auto* Popup = dynamic_cast<TPopupMenu*>(Menu)) return Popup->IsShortCut(Message);
  IvlExternalPopupMenu* External = nullptr;
  if (Supports(Menu, External)) return External->IsShortCutKey(Message);
  return false;
}

Boolean TvlPopupMenuInfos::IsShortCut(TWMKey& Message) {
  // Registrations are tried in collection order, and the first match stops the search.
  for (Integer I = 0; I < Count(); ++I)
    if (IsMenuShortCut(Items(I), Message)) return true;
  return false;
}

void TvlPopupMenuInfos::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  if (Action == cnDeleting) {
    // Going away: no registration check for the menu it drops.
    auto* Info = static_cast<TvlPopupMenuInfo*>(Item);
    // Locked so clearing the menu skips the registration check. SetPopupMenu(nullptr) still drops
    // the owner's free notification when this is the menu's last registration, and it frees a
    // built-in menu.
    Info->Lock();
    Info->SetPopupMenu(nullptr);
    Info->Unlock();
  }
  inherited::Notify(Item, Action);
}

// --- TvlCustomGridPopupMenu -------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridPopupMenu)

void TvlCustomGridPopupMenu::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The collection is created with this component as its owner, which is how each item's Owner
  // finds this menu.
  FPopupMenuInfos = NewBy<TvlPopupMenuInfos>(&TvlPopupMenuInfos::Create, static_cast<TComponent*>(this));
}

void TvlCustomGridPopupMenu::Destroy() {
  FreeAndNil(FPopupMenuInfos);
  inherited::Destroy();
}

// Tolerates the collection being gone, as it is after Destroy's FreeAndNil.
Integer TvlCustomGridPopupMenu::Count() const { return FPopupMenuInfos ? FPopupMenuInfos->Count() : 0; }

Boolean TvlCustomGridPopupMenu::CheckShortCuts(TWMKey& Message) {
  // Shortcuts are never checked at design time.
  if (ComponentState().Contains(csDesigning)) return false;
  const Boolean Result = FPopupMenuInfos->IsShortCut(Message);
  // A match ORs 1 into the message result, and a result set earlier is left in place.
  Message.Result() |= LRESULT(Result);
  return Result;
}

TvlPopupMenuInfo* TvlCustomGridPopupMenu::FindPopupMenuInfo(TvlCustomGridView* AView, TvlGridViewHitType AHitType,
                                                            TvlCustomGridHitTest* AHitTest) {
  // Hit types beyond the 25-entry code table never match.
  if (Byte(AHitType) >= 25) return nullptr;
  TvlPopupMenuInfo* Candidate = nullptr;
  // A null view has no class, so only a registration whose view is null, or a gvhtGridNone or
  // gvhtGridTab hit, can match it.
  const TClass ViewClass = AView ? AView->ClassType() : nullptr;
  for (Integer I = 0; I < Count(); ++I) {
    TvlPopupMenuInfo* Info = FPopupMenuInfos->Items(I);
    if (!Info->HitTypes().Contains(AHitType)) continue;
    // First tier: a registration for this exact view wins at once, in collection order. For
    // gvhtGridNone and gvhtGridTab the view isn't compared, so the first registration holding that
    // hit type is taken.
    if ((AHitType == gvhtGridNone || AHitType == gvhtGridTab || Info->GridView() == AView) &&
        Info->CanPopup(AHitTest))
      return Info;
    // Second tier: the nearest registered ancestor class wins. For example, registrations for
    // TvlCustomGridView and TvlCustomGridTableView both cover a table view subclass, and the table
    // view one is kept in either order. Among registrations with equal classes, the later one
    // wins.
    if (Info->ViewClass() && InheritsFromClass(ViewClass, Info->ViewClass()) && Info->CanPopup(AHitTest) &&
        (!Candidate || InheritsFromClass(Info->ViewClass(), Candidate->ViewClass())))
      Candidate = Info;
  }
  return Candidate;
}

void TvlCustomGridPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove || !FPopupMenuInfos) return;
  // A removed view is only compared with view fields; any other component is compared with menu
  // fields.
  const Boolean IsView = Is<TvlCustomGridView>(AComponent);
  for (Integer I = 0; I < Count(); ++I) {
    TvlPopupMenuInfo* Info = FPopupMenuInfos->Items(I);
    if (IsView) {
      // Fields are cleared directly, not through the setters, so no registration check runs and no
      // notification calls go to a component that is being destroyed.
      if (Info->FView == AComponent) Info->FView = nullptr;
    } else if (Info->FPopupMenu == AComponent) {
      Info->FPopupMenu = nullptr;
      Info->FIsBuiltIn = false;  // the menu is gone: nothing left to free
    }
  }
}

TvlPopupMenuInfo* TvlCustomGridPopupMenu::AddMenuInfo(TComponent* AMenu, TvlGridViewHitTypes AHitTypes,
                                                      Boolean AIsBuiltIn, TvlCustomGridView* AView,
                                                      TvlCustomGridViewClass AViewClass,
                                                      const TvlGridOnPopupProc& APopupProc) {
  // Add creates the item in the collection; Init then fills it under a lock.
  auto* Info = static_cast<TvlPopupMenuInfo*>(FPopupMenuInfos->Add());
  Info->Init(AMenu, AHitTypes, AIsBuiltIn, AView, AViewClass, APopupProc);
  return Info;
}

TvlPopupMenuInfo* TvlCustomGridPopupMenu::AddOrMergeMenuInfo(TvlPopupMenuInfo* AInfo, TComponent* AMenu,
                                                             TvlGridViewHitTypes AHitTypes, Boolean AIsBuiltIn,
                                                             TvlCustomGridView* AView,
                                                             TvlCustomGridViewClass AViewClass,
                                                             const TvlGridOnPopupProc& APopupProc) {
  if (AInfo) {
    // Merging only adds the hit types. The menu, built-in flag, view, class and procedure passed
    // in are ignored when a registration already exists.
    AInfo->SetHitTypes(AInfo->HitTypes() + AHitTypes);
    return AInfo;
  }
  return AddMenuInfo(AMenu, AHitTypes, AIsBuiltIn, AView, AViewClass, APopupProc);
}

void TvlCustomGridPopupMenu::UnregisterInfo(TvlPopupMenuInfo* AInfo, TvlGridViewHitTypes AHitTypes) {
  if (!AInfo) return;
  // The registration is deleted only when the given set equals its whole set. For example, {A,B}
  // minus {B} leaves {A}, while unregistering {A,B} deletes it. Removing {A,B,C} from {A,B} leaves
  // an empty registration in place, which FindPopupMenuInfo never matches.
  if (AInfo->HitTypes() == AHitTypes)
    FPopupMenuInfos->Delete(AInfo->Index());
  else
    AInfo->SetHitTypes(AInfo->HitTypes() - AHitTypes);
}

// --- TvlGridDefaultPopupMenu ------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridDefaultPopupMenu)

TvlPopupMenuInfo* TvlGridDefaultPopupMenu::GetPopupMenuInfoForView(TComponent* AMenu, TvlCustomGridView* AView,
                                                                   Boolean ASearchDefault) {
  // The default menu matches by the view's own class only, never by the view itself; a null view
  // finds nothing.
  return AView ? GetPopupMenuInfo(AMenu, TvlCustomGridViewClass(AView->ClassType()), ASearchDefault) : nullptr;
}

TvlPopupMenuInfo* TvlGridDefaultPopupMenu::GetPopupMenuInfo(TComponent* AMenu, TvlCustomGridViewClass AViewClass,
                                                            Boolean ASearchDefault) {
  TvlPopupMenuInfo* Candidate = nullptr;
  for (Integer I = 0; I < Count(); ++I) {
    TvlPopupMenuInfo* Info = PopupMenuInfos()->Items(I);
    if (Info->PopupMenu() != AMenu) continue;
    // An exact class match returns at once.
    if (Info->ViewClass() == AViewClass) return Info;
    // With the default search on, the nearest registered ancestor class of the same menu is kept,
    // chosen as in FindPopupMenuInfo. Without the default search, only an exact class counts.
    if (ASearchDefault && Info->ViewClass() && InheritsFromClass(AViewClass, Info->ViewClass()) &&
        (!Candidate || InheritsFromClass(Info->ViewClass(), Candidate->ViewClass())))
      Candidate = Info;
  }
  return ASearchDefault ? Candidate : nullptr;
}

void TvlGridDefaultPopupMenu::AddPopupMenu(TComponent* AMenu, TvlGridViewHitTypes AHitTypes, Boolean AIsBuiltIn,
                                           TvlCustomGridViewClass AViewClass,
                                           const TvlGridOnPopupProc& APopupProc) {
  // A null class is ignored.
  if (!AViewClass) return;
  // The lookup searches ancestors, so an existing registration of this menu for an ancestor class
  // is merged into rather than creating one for the derived class.
  AddOrMergeMenuInfo(GetPopupMenuInfo(AMenu, AViewClass, true), AMenu, AHitTypes, AIsBuiltIn, nullptr, AViewClass,
                     APopupProc);
}

void TvlGridDefaultPopupMenu::RegisterPopupMenu(TComponent* AMenu, TvlGridViewHitTypes AHitTypes,
                                                const TvlGridOnPopupProc& ADoPopupProc,
                                                TvlCustomGridViewClass AViewClass) {
  // Registrations made through this method are never built-in, so RemoveBuiltInMenus keeps them.
  AddPopupMenu(AMenu, AHitTypes, false, AViewClass, ADoPopupProc);
}

void TvlGridDefaultPopupMenu::UnRegisterPopupMenu(TComponent* AMenu, TvlCustomGridViewClass AViewClass,
                                                  TvlGridViewHitTypes AHitTypes) {
  // Exact class only, so unregistering for a derived class never touches an ancestor's
  // registration.
  UnregisterInfo(GetPopupMenuInfo(AMenu, AViewClass, false), AHitTypes);
}

void TvlGridDefaultPopupMenu::RemoveBuiltInMenus() {
  // Walks backwards, so deleting an item doesn't shift the ones still to visit; Count is re-read
  // before each access.
  for (Integer I = Count() - 1; I >= 0; --I)
    if (I < Count() && PopupMenuInfos()->Items(I)->IsBuiltIn()) PopupMenuInfos()->Delete(I);
}

// --- The built-in menu classes ------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPopupMenuClassInfoRec)

void TvlPopupMenuClassInfoRec::Create(TvlPopupMenuClass AMenuClass, TvlGridViewHitTypes AHitTypes,
                                      TvlCustomGridViewClass AViewClass) {
  MenuClass = AMenuClass;
  HitTypes = AHitTypes;
  ViewClass = AViewClass;
}

CL_IMPLEMENT_CLASS(TvlBuiltInPopupMenus)

void TvlBuiltInPopupMenus::Create() { FInfoRecs = New<TList>(); }

void TvlBuiltInPopupMenus::Destroy() {
  if (FInfoRecs)
    for (Integer I = FInfoRecs->Count() - 1; I >= 0; --I) Free(Items(I));
  FreeAndNil(FInfoRecs);
  inherited::Destroy();
}

Integer TvlBuiltInPopupMenus::Count() const { return FInfoRecs->Count(); }

TvlPopupMenuClassInfoRec* TvlBuiltInPopupMenus::Items(Integer AIndex) const {
  return static_cast<TvlPopupMenuClassInfoRec*>(FInfoRecs->Items(AIndex));
}

TvlPopupMenuClassInfoRec* TvlBuiltInPopupMenus::Add(TvlPopupMenuClass AMenuClass, TvlGridViewHitTypes AHitTypes,
                                                    TvlCustomGridViewClass AViewClass) {
  // Duplicates are allowed: adding the same class twice gives two records and two menu instances
  // per grid menu.
  auto* Rec = NewBy<TvlPopupMenuClassInfoRec>(&TvlPopupMenuClassInfoRec::Create, AMenuClass, AHitTypes, AViewClass);
  FInfoRecs->Add(Rec);
  return Rec;
}

void TvlBuiltInPopupMenus::Remove(TvlPopupMenuClass AMenuClass) {
  // Walks backwards so deletions don't skip records. The list doesn't own its records, so each is
  // freed before it is deleted.
  for (Integer I = Count() - 1; I >= 0; --I)
    if (Items(I)->MenuClass == AMenuClass) {
      Free(Items(I));
      FInfoRecs->Delete(I);
    }
}

// Each record yields a fresh, ownerless menu registered as built-in, so its registration frees it.
// A new instance never matches an existing registration's menu, so every record gets its own
// registration.
void TvlBuiltInPopupMenus::RegisterItemsTo(TvlGridDefaultPopupMenu* ADefaultPopupMenu) {
  for (Integer I = 0; I < Count(); ++I) {
    TvlPopupMenuClassInfoRec* Rec = Items(I);
    TComponent* Menu = CreateFrom(TClass(Rec->MenuClass), &TComponent::Create, static_cast<TComponent*>(nullptr));
    TvlGridOnPopupProc Proc;
    IvlGridPopupHandler* Handler = nullptr;
    // Menus that implement IvlGridPopupHandler supply their own popup procedure; the others get
    // none.
    if (Supports(Menu, Handler)) Proc = Handler->GetPopupProc();
    try {
      ADefaultPopupMenu->AddPopupMenu(Menu, Rec->HitTypes, true, Rec->ViewClass, Proc);
    } catch (...) {
      Free(Menu);
      throw;
    }
  }
}

// --- TvlGridContextPopupNotification ----------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridContextPopupNotification)

void TvlGridContextPopupNotification::Create(TvlGridPopupMenu* AGridPopupMenu) { FGridPopupMenu = AGridPopupMenu; }

TvlGridNotificationKinds TvlGridContextPopupNotification::GetKinds() {
  // Only these two notification kinds reach Notify.
  return TvlGridNotificationKinds{gnkContextMenu, gnkKeyDown};
}

void TvlGridContextPopupNotification::Notify(TvlGridNotificationKind AKind, TObject* AData, Boolean& AHandled) {
  TvlGridPopupMenu* Menu = FGridPopupMenu;
  if (AKind == gnkKeyDown) {
    TWMKey Key(vlGridKeyMessage(AData));
    // Key presses only check shortcuts; AHandled is left as it is.
    Menu->CheckShortCuts(Key);
    return;
  }
  if (AKind != gnkContextMenu) return;
  // Queued input runs first; it may free the component or its grid.
  TDispatchHold Hold(Menu);
  // Queued messages run while the hold keeps the component in memory, so the destroying flag and
  // grid can be checked safely afterwards.
  Application->ProcessMessages();
  if (Menu->ComponentState().Contains(csDestroying) || !Menu->Grid()) return;
  // Non-null data means the menu came from the keyboard, and ContextPopup's result decides whether
  // the grid treats the request as handled.
  AHandled = Menu->ContextPopup(AData != nullptr);
}

// --- TvlGridPopupMenu -------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridPopupMenu, P) {
  using M = TvlGridPopupMenu;
  P.Property(u"AlwaysFireOnPopup", &M::AlwaysFireOnPopup, &M::SetAlwaysFireOnPopup).Default(false);
  P.Property(u"Grid", &M::Grid, &M::SetGrid);
  P.Property(u"PopupMenus", &M::PopupMenus, &M::SetPopupMenus);
  P.Property(u"UseBuiltInPopupMenus", &M::UseBuiltInPopupMenus, &M::SetUseBuiltInPopupMenus).Default(true);
  P.Property(u"OnMenuItemClick", &M::OnMenuItemClick, &M::SetOnMenuItemClick);
  P.Property(u"OnPopup", &M::OnPopup, &M::SetOnPopup);
}

void TvlGridPopupMenu::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FAlwaysFireOnPopup = false;
  // The default menu must exist before SetUseBuiltInPopupMenus, which registers the built-in menus
  // into it.
  FGridDefaultPopupMenu = New<TvlGridDefaultPopupMenu>(static_cast<TComponent*>(this));
  SetUseBuiltInPopupMenus(true);
  // The helper is created without an owner, so Destroy frees it.
  FGridOperationHelper = New<TvlGridOperationHelper>(static_cast<TComponent*>(nullptr));
  FMouseupNotification = NewBy<TvlGridContextPopupNotification>(&TvlGridContextPopupNotification::Create, this);
}

void TvlGridPopupMenu::Destroy() {
  // The module-wide active pointer must not outlive this component.
  if (gActiveGridPopupMenu == this) gActiveGridPopupMenu = nullptr;
  // Releases the held hit test.
  SetHitTest(nullptr);
  if (FGridDefaultPopupMenu) FGridDefaultPopupMenu->RemoveBuiltInMenus();
  FreeAndNil(FGridOperationHelper);
  FreeAndNil(FGridDefaultPopupMenu);
  // The grid stops calling the notification object before it is freed below, unless the grid is
  // already being destroyed.
  if (FGrid && !FGrid->ComponentState().Contains(csDestroying)) {
    FGrid->UnregisterNotification(FMouseupNotification);
    FGrid->RemoveFreeNotification(this);
  }
  FGrid = nullptr;
  FreeAndNil(FMouseupNotification);
  inherited::Destroy();
}

void TvlGridPopupMenu::SetUseBuiltInPopupMenus(Boolean Value) {
  // While loading, an unchanged value does nothing.
  if (Value == FUseBuiltInPopupMenus && ComponentState().Contains(csLoading)) return;
  // Already on with menus present: the built-in menus aren't rebuilt.
  if (Value == FUseBuiltInPopupMenus && Value && FGridDefaultPopupMenu->Count() > 0) return;
  FUseBuiltInPopupMenus = Value;
  // Fresh menus each time the built-in ones are switched on.
  FGridDefaultPopupMenu->RemoveBuiltInMenus();
  if (Value && gBuiltInPopupMenus) gBuiltInPopupMenus->RegisterItemsTo(FGridDefaultPopupMenu);
}

// Copies item by item through Assign, so menus and views are resolved against the owner form as
// Assign does it.
void TvlGridPopupMenu::SetPopupMenus(TvlPopupMenuInfos* Value) { PopupMenuInfos()->Assign(Value); }

void TvlGridPopupMenu::SetGrid(TvlGrid* Value) {
  if (Value == FGrid) return;
  // The operation helper follows the grid first.
  FGridOperationHelper->SetGrid(Value);
  if (FGrid) {
    if (!FGrid->ComponentState().Contains(csDestroying)) {
      FGrid->UnregisterNotification(FMouseupNotification);
      FGrid->RemoveFreeNotification(this);
    }
    // Every registration loses its view when the grid changes.
    for (Integer I = 0; I < Count(); ++I) PopupMenuInfos()->Items(I)->SetGridView(nullptr);
  }
  FGrid = Value;
  if (FGrid) {
    // Subscribes to the grid's destruction and to its context-menu and key notifications.
    FGrid->FreeNotification(this);
    FGrid->RegisterNotification(FMouseupNotification);
  }
}

void TvlGridPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FGrid) {
    // Only the pointer is cleared; a grid being destroyed isn't asked to unregister anything.
    FGrid = nullptr;
    // The last popup's view and hit test belong to the grid's views.
    FHitGridView = nullptr;
    SetHitTest(nullptr);
  } else if (AComponent == FHitGridView) {
    FHitGridView = nullptr;
    SetHitTest(nullptr);
  } else if (auto* ColumnHit = dynamic_cast<TvlCustomGridColumnHitTest*>(FHitTest)) {
    // The column the last popup was for is gone: its commands have nothing to act on.
    if (ColumnHit->Column() == AComponent) SetHitTest(nullptr);
  }
}

// Holds exactly one hit test at a time; replacing it releases the old one.
void TvlGridPopupMenu::SetHitTest(TvlCustomGridHitTest* AHitTest) {
  if (AHitTest == FHitTest) return;
  // The pool frees its instances at its shut-down; a released one is its own again.
  if (FHitTest && GridHitTests()) FHitTest->Release();
  FHitTest = AHitTest;
  // The new hit test is held until it is replaced.
  if (FHitTest) FHitTest->Hold();
  // A column freed while its menu shows takes the hit test with it.
  if (auto* ColumnHit = dynamic_cast<TvlCustomGridColumnHitTest*>(FHitTest))
    if (ColumnHit->Column()) ColumnHit->Column()->FreeNotification(this);
}

Boolean TvlGridPopupMenu::DoOnPopup(TComponent* AMenu, TvlCustomGridHitTest* AHitTest, Integer X, Integer Y) {
  // The popup is allowed unless the OnPopup handler sets the flag to false.
  Boolean AllowPopup = true;
  if (Assigned(FOnPopup)) FOnPopup(AMenu, AHitTest, X, Y, AllowPopup);
  return AllowPopup;
}

Boolean TvlGridPopupMenu::GetKeyboardHitTest(TPoint& APoint) {
  // Only table views get a keyboard position; for any other view, or no view, this returns false
  // and ContextPopup gives up.
  auto* View = dynamic_cast<TvlCustomGridTableView*>(FHitGridView);
  if (!View) return false;
  TvlCustomGridTableController* Controller = View->Controller();
  TvlCustomGridRecord* Record = Controller ? Controller->FocusedRecord() : nullptr;
  if (Record) {
    // A hidden focused record is scrolled into view, and focus is re-read because MakeVisible may
    // change it.
    if (!Record->Visible()) {
      Record->MakeVisible();
      Record = Controller->FocusedRecord();
    }
    TvlCustomGridRecordViewInfo* RecordInfo = Record ? Record->ViewInfo() : nullptr;
    if (RecordInfo) {
      TvlCustomGridCellViewInfo* Cell = nullptr;
      TRect R;
      if (TvlCustomGridTableItem* Item = Controller->FocusedItem())
        Cell = RecordInfo->GetCellViewInfoByItem(Item);
      if (Cell) {
        // The menu opens at the bottom-left corner of the focused cell's content, in the site's
        // client coordinates.
        R = Cell->ContentBounds();
      } else {
        Cell = RecordInfo;
        R = RecordInfo->ContentBounds();
        // With no focused cell, the whole record is used and its left edge is clamped to 0; a
        // record starting at x=-40 gives a point at x=0.
        R.Left = std::max<Integer>(R.Left, 0);
      }
      APoint = TPoint{R.Left, R.Bottom};
      const TClass HitTestClass = Cell->GetHitTestClass();
      if (HitTestClass) {
        // The hit test comes from the cell's own hit test class, placed at the chosen point.
        TvlCustomGridHitTest* HitTest = TvlCustomGridHitTestClass(HitTestClass)->Instance(APoint);
        Cell->InitHitTest(HitTest);
        SetHitTest(HitTest);
        return true;
      }
    }
  }
  // Fallback when there is no record, no record view info or no hit test class: a "none" hit test
  // at (0,0), set up by the view's view info. It still returns true, so a menu registered for that
  // hit type can show.
  APoint = TPoint{0, 0};
  TvlCustomGridHitTest* HitTest = ClassOf<TvlGridViewNoneHitTest>()->Instance(APoint);
  HitTest->SetViewInfo(nullptr);
  View->ViewInfo()->InitHitTest(HitTest);
  SetHitTest(HitTest);
  return true;
}

Boolean TvlGridPopupMenu::ContextPopup(Boolean AIsKeyboard) {
  // Refuses while any grid menu is showing.
  if (!FGrid || gMenusShowing > 0) return false;
  // Keeps this component in memory while the handlers run.
  TDispatchHold Hold(this);
  FHitGridView = FGrid->FocusedView();
  // The focused view is subscribed so that Notification clears FHitGridView if the view is freed
  // while the menu is open.
  if (FHitGridView) FHitGridView->FreeNotification(this);
  gActiveGridPopupMenu = this;
  Integer Code = 0;
  TPoint ScreenPoint{};
  if (!AIsKeyboard) {
    win::POINT P{};
    win::GetCursorPos(&P);
    ScreenPoint = TPoint{P.x, P.y};
    FHitPoint = FGrid->ScreenToClient(ScreenPoint);
    SetHitTest(FGrid->ViewInfo()->GetHitTest(FHitPoint.X, FHitPoint.Y));
    Code = FHitTest ? FHitTest->HitTestCode() : 0;
    const TRect SiteRect = FHitGridView ? FHitGridView->Site()->ClientRect() : TRect{};
    const TPoint SitePoint = FHitGridView ? FHitGridView->Site()->ScreenToClient(ScreenPoint) : TPoint{};
    // A click with no focused view, or outside the focused view's site, shifts the code by
    // vlGridOutsideSiteCodeOffset, so it maps to a different hit type.
    if (!FHitGridView || !win::PtInRect(&SiteRect, SitePoint))
      Code += vlGridOutsideSiteCodeOffset;
  } else {
    TPoint P;
    if (!GetKeyboardHitTest(P)) return false;
    Code = FHitTest->HitTestCode();
    FHitPoint = P;
    // Keyboard points are site coordinates and are turned into screen coordinates for showing.
    ScreenPoint = FHitGridView->Site()->ClientToScreen(P);
  }
  FHitType = vlGridHitCodeToHitType(Code);
  if (!FHitGridView) return false;
  // Registrations are looked up for the pattern view, not for the clone that was clicked.
  TvlPopupMenuInfo* Info = FindPopupMenuInfo(FHitGridView->PatternGridView(), FHitType, FHitTest);
  if (!Info) return false;
  TComponent* Menu = Info->PopupMenu();
  const TvlGridOnPopupProc Proc = Info->OnPopup();
  ++gMenusShowing;
  // The Finally restores the count even if showing the menu throws.
  Finally Shown([] { --gMenusShowing; });
  // Without a procedure, ShowMenu chooses how to show the menu by its kind.
  if (!Assigned(Proc)) return ShowMenu(Menu, ScreenPoint.X, ScreenPoint.Y);
  // With a procedure but no menu, OnPopup and the procedure run only when AlwaysFireOnPopup is
  // set.
  if (!Menu && !FAlwaysFireOnPopup) return false;
  // OnPopup may free the menu (switching the built-in menus off frees theirs).
  std::optional<TDispatchHold> MenuHold;
  if (Menu) MenuHold.emplace(Menu);
  // The procedure runs only if OnPopup allows it and everything it needs still exists. The request
  // counts as handled even when OnPopup refuses.
  if (DoOnPopup(Menu, FHitTest, ScreenPoint.X, ScreenPoint.Y) && CanGoOn(Menu))
    Proc(Menu, FHitTest, ScreenPoint.X, ScreenPoint.Y);
  return true;
}

Boolean TvlGridPopupMenu::CanGoOn(TComponent* AMenu) const {
  // False once this component, its grid, the hit view or the menu has gone or is being destroyed.
  return !ComponentState().Contains(csDestroying) && FGrid && FHitGridView &&
         !(AMenu && AMenu->ComponentState().Contains(csDestroying));
}

Boolean TvlGridPopupMenu::ShowMenu(TComponent* AMenu, Integer X, Integer Y) {
  if (!AMenu) return false;
  // OnPopup, or the menu's own showing, may free the menu: it stays in
  // memory, detached, until this is over.
  TDispatchHold MenuHold(AMenu);
  IvlGridPopupHandler* Handler = nullptr;
  IvlExternalPopupMenu* External = nullptr;
  // Kinds are tried in order: a popup handler, then an external menu, then a TPopupMenu. Each
  // recognised kind returns true even when OnPopup refuses; only a null or unknown menu returns
  // false.
  if (Supports(AMenu, Handler)) {
    if (DoOnPopup(AMenu, FHitTest, X, Y) && CanGoOn(AMenu)) Handler->GetPopupProc()(AMenu, FHitTest, X, Y);
    return true;
  }
  if (Supports(AMenu, External)) {
    if (DoOnPopup(AMenu, FHitTest, X, Y) && CanGoOn(AMenu)) External->Popup(X, Y);
    return true;
  }
  if (auto* Popup = dynamic_cast<TPopupMenu*>(AMenu)) {
    if (DoOnPopup(AMenu, FHitTest, X, Y) && CanGoOn(AMenu)) {
      // The hit view becomes the menu's popup component before showing.
      Popup->SetPopupComponent(FHitGridView);
      Popup->Popup(X, Y);
    }
    return true;
  }
  return false;
}

void TvlGridPopupMenu::RegisterPopupMenu(TComponent* AMenu, TvlGridViewHitTypes AHitTypes,
                                         const TvlGridOnPopupProc& ADoPopupProc, TvlCustomGridView* AView) {
  // A null view is ignored.
  if (!AView) return;
  // The lookup searches the default menu too, so the hit types may be merged into a class
  // registration held there rather than creating one for this view.
  AddOrMergeMenuInfo(GetPopupMenuInfoForView(AMenu, AView, true), AMenu, AHitTypes, false, AView, nullptr,
                     ADoPopupProc);
}

void TvlGridPopupMenu::RegisterPopupMenu(TComponent* AMenu, TvlGridViewHitTypes AHitTypes,
                                         const TvlGridOnPopupProc& ADoPopupProc, TvlCustomGridViewClass AViewClass) {
  // Class registrations live in the inner default menu.
  FGridDefaultPopupMenu->RegisterPopupMenu(AMenu, AHitTypes, ADoPopupProc, AViewClass);
}

void TvlGridPopupMenu::UnregisterPopupMenu(TComponent* AMenu, TvlCustomGridView* AGridView,
                                           TvlGridViewHitTypes AHitTypes) {
  // Exact menu and view only.
  UnregisterInfo(GetPopupMenuInfoForView(AMenu, AGridView, false), AHitTypes);
}

void TvlGridPopupMenu::UnregisterPopupMenu(TComponent* AMenu, TvlCustomGridViewClass AGridViewClass,
                                           TvlGridViewHitTypes AHitTypes) {
  FGridDefaultPopupMenu->UnRegisterPopupMenu(AMenu, AGridViewClass, AHitTypes);
}

TvlPopupMenuInfo* TvlGridPopupMenu::GetPopupMenuInfoForView(TComponent* AMenu, TvlCustomGridView* AView,
                                                            Boolean ASearchDefault) {
  for (Integer I = 0; I < Count(); ++I) {
    TvlPopupMenuInfo* Info = PopupMenuInfos()->Items(I);
    // An exact menu and view pair in this component's own collection comes first.
    if (Info->PopupMenu() == AMenu && Info->GridView() == AView) return Info;
  }
  // Otherwise the default menu is searched by the view's class, taking the nearest ancestor.
  if (ASearchDefault && AView) return FGridDefaultPopupMenu->GetPopupMenuInfo(AMenu, TvlCustomGridViewClass(AView->ClassType()), true);
  return nullptr;
}

Boolean TvlGridPopupMenu::CheckShortCuts(TWMKey& Message) {
  // The default menu's shortcuts are checked only when none of this component's own registrations
  // match.
  return inherited::CheckShortCuts(Message) || FGridDefaultPopupMenu->CheckShortCuts(Message);
}

TvlPopupMenuInfo* TvlGridPopupMenu::FindPopupMenuInfo(TvlCustomGridView* AView, TvlGridViewHitType AHitType,
                                                      TvlCustomGridHitTest* AHitTest) {
  // Any match among this component's own registrations, whether by view or by class, beats one in
  // the default menu.
  if (TvlPopupMenuInfo* Info = inherited::FindPopupMenuInfo(AView, AHitType, AHitTest)) return Info;
  return FGridDefaultPopupMenu->FindPopupMenuInfo(AView, AHitType, AHitTest);
}

TComponent* TvlGridPopupMenu::GetBuiltInPopupMenuByClass(TvlPopupMenuClass AMenuClass) {
  for (Integer I = 0; I < FGridDefaultPopupMenu->Count(); ++I) {
    TComponent* Menu = FGridDefaultPopupMenu->PopupMenuInfos()->Items(I)->PopupMenu();
    // The class must match exactly, and every default-menu registration is searched, including
    // user ones; the first match is returned.
    if (Menu && Menu->ClassType() == TClass(AMenuClass)) return Menu;
  }
  return nullptr;
}
