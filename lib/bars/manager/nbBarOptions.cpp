/*
 * Holds the options a bar manager owns: background bitmaps, image lists with the glyph size they
 * lead to, and popup-menu links that show a bar popup menu for a control. Setters pass changes on:
 * backgrounds call the manager's StyleChanged, and image options fire OnImageOptionsChange or
 * OnLargeIconsChange. A link hooks its control's WindowProc in SetControl. For WM_CONTEXTMENU,
 * HookWndProc puts ContextPopup in place of the control's handler, and ContextPopup runs that
 * handler first and then Popup, which asks OnAction and shows the menu. TnbBarPopupMenuLinks asks
 * its links, then the parent manager's, in DoAction and IsShortCut. Any handler may free the link,
 * the control or the manager, so each step checks afterwards that they are still alive.
 */
#include "lib/bars/manager/nbBarOptions.h"

#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

// Only these properties are published for streaming; each Default given below matches the value
// Create sets, so an unchanged value is not written.
CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarBackgrounds, P) {
  using T = TnbBarBackgrounds;
  P.Property(u"Bar", &T::Bar, &T::SetBar);
  P.Property(u"SubMenu", &T::SubMenu, &T::SetSubMenu);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarImageOptions, P) {
  using T = TnbBarImageOptions;
  P.Property(u"CacheGlyphs", &T::CacheGlyphs, &T::SetCacheGlyphs).Default(true);
  P.Property(u"DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
  P.Property(u"DisabledLargeImages", &T::DisabledLargeImages, &T::SetDisabledLargeImages);
  P.Property(u"HotImages", &T::HotImages, &T::SetHotImages);
  // The type info makes the stored integer stream as a TColor. Its default matches the clFuchsia
  // set in Create.
  P.Property(u"ImageListBkColor", &T::ImageListBkColor, &T::SetImageListBkColor)
      .Type(TypeInfoTColor())
      .Default(clFuchsia);
  P.Property(u"Images", &T::Images, &T::SetImages);
  P.Property(u"LargeImages", &T::LargeImages, &T::SetLargeImages);
  P.Property(u"LargeIcons", &T::LargeIcons, &T::SetLargeIcons).Default(false);
  P.Property(u"MakeDisabledImagesFaded", &T::MakeDisabledImagesFaded, &T::SetMakeDisabledImagesFaded)
      .Default(false);
  P.Property(u"SmoothGlyphs", &T::SmoothGlyphs, &T::SetSmoothGlyphs).Default(false);
  P.Property(u"StretchGlyphs", &T::StretchGlyphs, &T::SetStretchGlyphs).Default(true);
  P.Property(u"UseLargeImagesForLargeIcons", &T::UseLargeImagesForLargeIcons, &T::SetUseLargeImagesForLargeIcons)
      .Default(false);
  P.Property(u"UseLeftBottomPixelAsTransparent", &T::UseLeftBottomPixelAsTransparent,
             &T::SetUseLeftBottomPixelAsTransparent)
      .Default(true);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarPopupMenuLink, P) {
  using T = TnbBarPopupMenuLink;
  P.Property(u"Control", &T::Control, &T::SetControl);
  P.Property(u"PopupMenu", &T::PopupMenu, &T::SetPopupMenu);
  // Default true matches the value set in TnbBarPopupMenuLink::Create.
  P.Property(u"ProcessChildren", &T::ProcessChildren, &T::SetProcessChildren).Default(true);
  P.Property(u"OnAction", &T::OnAction);
}

CL_IMPLEMENT_CLASS(TnbBarPopupMenuLinks)

// --- TnbBarBackgrounds ------------------------------------------------------

void TnbBarBackgrounds::Create(TnbBarManager* ABarManager) {
  inherited::Create(ABarManager);
  FBarBackgroundBitmap = New<TBitmap>();
  // Editing the bar bitmap in place restyles the manager through BitmapChanged. The submenu bitmap
  // gets no change handler.
  FBarBackgroundBitmap->SetOnChange(TNotifyEvent(this, &TnbBarBackgrounds::BitmapChanged));
  FSubMenuBackgroundBitmap = New<TBitmap>();
}

void TnbBarBackgrounds::Destroy() {
  FreeAndNil(FSubMenuBackgroundBitmap);
  FreeAndNil(FBarBackgroundBitmap);
  inherited::Destroy();
}

void TnbBarBackgrounds::Assign(TPersistent* Source) {
  // Both bitmaps are copied through their setters; any other source goes to the inherited Assign.
  if (auto* source = dynamic_cast<TnbBarBackgrounds*>(Source)) {
    SetBar(source->Bar());
    SetSubMenu(source->SubMenu());
    return;
  }
  inherited::Assign(Source);
}

void TnbBarBackgrounds::SetBar(TBitmap* Value) {
  // Changed runs when a bitmap is given or the old one held an image, so assigning nil to an
  // already empty bitmap changes nothing and fires nothing.
  const Boolean wasEmpty = FBarBackgroundBitmap->Empty();
  FBarBackgroundBitmap->Assign(Value);
  if (Value || !wasEmpty) Changed();
}

void TnbBarBackgrounds::SetSubMenu(TBitmap* Value) { FSubMenuBackgroundBitmap->Assign(Value); }

void TnbBarBackgrounds::BitmapChanged(TObject*) { Changed(); }

void TnbBarBackgrounds::Changed() {
  // Without a manager a change has no effect beyond the bitmap itself.
  if (BarManager()) BarManager()->StyleChanged();
}

// --- TnbBarImageOptions -----------------------------------------------------

namespace {
// Glyph sizes in pixels, used by UpdateGlyphSize when LargeImages does not decide the size.
constexpr Integer SmallGlyphSize = 16;
constexpr Integer LargeGlyphSize = 32;
}  // namespace

void TnbBarImageOptions::Create(TnbBarManager* ABarManager) {
  inherited::Create(ABarManager);
  FImagesChangeLink = New<TChangeLink>();
  FLargeImagesChangeLink = New<TChangeLink>();
  FHotImagesChangeLink = New<TChangeLink>();
  FDisabledImagesChangeLink = New<TChangeLink>();
  FDisabledLargeImagesChangeLink = New<TChangeLink>();
  // The notificator has no owner; every list setter hands it to vlAssignImageList along with that
  // list's change link.
  FNotifyComponent = New<TvlFreeNotificator>(static_cast<TComponent*>(nullptr));
  FNotifyComponent->SetOnFreeNotification(TvlFreeNotificationEvent(this, &TnbBarImageOptions::NotificatorFreed));
  FCacheGlyphs = true;
  FImageListBkColor = clFuchsia;
  FStretchGlyphs = true;
  FUseLeftBottomPixelAsTransparent = true;
  // With LargeIcons still false, the first glyph size is SmallGlyphSize, 16.
  UpdateGlyphSize();
}

void TnbBarImageOptions::Destroy() {
  // The lists forget the change links before they go.
  SetDisabledImages(nullptr);
  SetDisabledLargeImages(nullptr);
  SetHotImages(nullptr);
  SetImages(nullptr);
  SetLargeImages(nullptr);
  // Freed only after every list has been set to nil, then the change links follow.
  FreeAndNil(FNotifyComponent);
  FreeAndNil(FDisabledLargeImagesChangeLink);
  FreeAndNil(FDisabledImagesChangeLink);
  FreeAndNil(FHotImagesChangeLink);
  FreeAndNil(FLargeImagesChangeLink);
  FreeAndNil(FImagesChangeLink);
  inherited::Destroy();
}

void TnbBarImageOptions::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TnbBarImageOptions*>(Source)) {
    // Values are copied through the setters, so change links, notifications, glyph size and events
    // update as they would for a direct set.
    SetDisabledImages(s->FDisabledImages);
    SetDisabledLargeImages(s->FDisabledLargeImages);
    SetHotImages(s->FHotImages);
    SetImageListBkColor(s->FImageListBkColor);
    SetImages(s->FImages);
    SetLargeImages(s->FLargeImages);
    SetLargeIcons(s->FLargeIcons);
    SetMakeDisabledImagesFaded(s->FMakeDisabledImagesFaded);
    SetSmoothGlyphs(s->FSmoothGlyphs);
    SetStretchGlyphs(s->FStretchGlyphs);
    SetUseLargeImagesForLargeIcons(s->FUseLargeImagesForLargeIcons);
    SetUseLeftBottomPixelAsTransparent(s->FUseLeftBottomPixelAsTransparent);
    return;
  }
  inherited::Assign(Source);
}

void TnbBarImageOptions::SetDisabledImages(TCustomImageList* V) {
  vlAssignImageList(V, FDisabledImages, FDisabledImagesChangeLink, FNotifyComponent);
}

void TnbBarImageOptions::SetDisabledLargeImages(TCustomImageList* V) {
  vlAssignImageList(V, FDisabledLargeImages, FDisabledLargeImagesChangeLink, FNotifyComponent);
}

void TnbBarImageOptions::SetHotImages(TCustomImageList* V) {
  vlAssignImageList(V, FHotImages, FHotImagesChangeLink, FNotifyComponent);
}

void TnbBarImageOptions::SetImages(TCustomImageList* V) {
  vlAssignImageList(V, FImages, FImagesChangeLink, FNotifyComponent);
}

void TnbBarImageOptions::SetLargeImages(TCustomImageList* V) {
  // An unchanged list returns before UpdateGlyphSize runs and before any event fires.
  if (V == FLargeImages) return;
  vlAssignImageList(V, FLargeImages, FLargeImagesChangeLink, FNotifyComponent);
  UpdateGlyphSize();
  // LargeIconsChanged fires only when the large images actually supply the large glyphs.
  if (FLargeIcons && FUseLargeImagesForLargeIcons) LargeIconsChanged();
}

void TnbBarImageOptions::SetImageListBkColor(TColor V) {
  if (FImageListBkColor == V) return;
  FImageListBkColor = V;
  ImageOptionsChanged();
}

void TnbBarImageOptions::SetLargeIcons(Boolean V) {
  if (FLargeIcons == V) return;
  FLargeIcons = V;
  // The glyph size is updated first, so OnLargeIconsChange handlers see the new size.
  UpdateGlyphSize();
  LargeIconsChanged();
}

void TnbBarImageOptions::SetMakeDisabledImagesFaded(Boolean V) {
  if (FMakeDisabledImagesFaded == V) return;
  FMakeDisabledImagesFaded = V;
  ImageOptionsChanged();
}

void TnbBarImageOptions::SetUseLargeImagesForLargeIcons(Boolean V) {
  if (FUseLargeImagesForLargeIcons == V) return;
  FUseLargeImagesForLargeIcons = V;
  // The glyph size depends on it as on LargeIcons and LargeImages.
  UpdateGlyphSize();
  ImageOptionsChanged();
}

void TnbBarImageOptions::SetUseLeftBottomPixelAsTransparent(Boolean V) {
  if (FUseLeftBottomPixelAsTransparent == V) return;
  FUseLeftBottomPixelAsTransparent = V;
  ImageOptionsChanged();
}

void TnbBarImageOptions::ImageOptionsChanged() {
  if (OnImageOptionsChange.Assigned()) OnImageOptionsChange(this);
}

void TnbBarImageOptions::LargeIconsChanged() {
  if (OnLargeIconsChange.Assigned()) OnLargeIconsChange(this);
}

// Example: with LargeIcons and UseLargeImagesForLargeIcons on and a LargeImages list 24 pixels
// wide, the size is 24. With no LargeImages list it is 32, and with LargeIcons off it is 16
// whatever the other settings.
void TnbBarImageOptions::UpdateGlyphSize() {
  if (!FLargeIcons)
    FGlyphSize = SmallGlyphSize;
  else if (FUseLargeImagesForLargeIcons && FLargeImages)
    FGlyphSize = FLargeImages->Width();
  else
    FGlyphSize = LargeGlyphSize;
}

void TnbBarImageOptions::ImageListFreed(TComponent* AComponent) {
  // A nil component is ignored. One list can sit in several slots, and each slot holding it is
  // cleared.
  if (!AComponent) return;
  if (FDisabledImages == AComponent) SetDisabledImages(nullptr);
  if (FDisabledLargeImages == AComponent) SetDisabledLargeImages(nullptr);
  if (FHotImages == AComponent) SetHotImages(nullptr);
  if (FImages == AComponent) SetImages(nullptr);
  if (FLargeImages == AComponent) SetLargeImages(nullptr);
}

Boolean TnbBarImageOptions::IsLoading() const {
  // True while any assigned list is still loading; unassigned slots are skipped.
  for (TCustomImageList* list : {FDisabledImages, FDisabledLargeImages, FHotImages, FImages, FLargeImages})
    if (list && list->ComponentState().Contains(csLoading)) return true;
  return false;
}

// --- Popup-menu links -------------------------------------------------------

void TnbBarPopupMenuLink::Create(TCollection* ACollection) {
  inherited::Create(ACollection);
  FProcessChildren = true;
}

void TnbBarPopupMenuLink::Destroy() {
  // The control is unhooked before the link goes.
  SetControl(nullptr);
  // A message running through the hook sees the link gone.
  vlClearObjectLinks(this);
  inherited::Destroy();
}

TnbBarManager* TnbBarPopupMenuLink::BarManager() const {
  auto* links = dynamic_cast<TnbBarPopupMenuLinks*>(Collection());
  return links ? links->BarManager() : nullptr;
}

void TnbBarPopupMenuLink::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TnbBarPopupMenuLink*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  TnbBarManager* manager = BarManager();
  // Control and menu are looked up by name among the components of this manager's owner, so a link
  // copied from another form points to the same-named components here. Unnamed or unfound ones
  // become nil.
  TComponent* owner = manager ? manager->TComponent::Owner() : nullptr;
  const auto find = [&](TComponent* AOther) -> TComponent* {
    return owner && AOther && !AOther->Name().empty() ? owner->FindComponent(AOther->Name()) : nullptr;
  };
  SetControl(dynamic_cast<TControl*>(find(s->FControl)));
  SetPopupMenu(dynamic_cast<TnbBarPopupMenu*>(find(s->FPopupMenu)));
  FProcessChildren = s->FProcessChildren;
}

void TnbBarPopupMenuLink::SetControl(TControl* Value) {
  TnbBarManager* manager = BarManager();
  // A control outside the manager's owner, or any control when there is no manager, is turned into
  // nil, which only unhooks.
  if (Value && (!manager || !nbBarManagerOwnerContains(manager, Value))) Value = nullptr;
  if (Value == FControl) return;
  Unhook();
  FControl = Value;
  if (!FControl) return;
  // The manager's free notification lets TnbBarPopupMenuLinks::ComponentFreed unhook a freed
  // control.
  if (manager) FControl->FreeNotification(manager);
  // HookWndProc passes each message on to this saved procedure.
  FPrevWndProc = FControl->WindowProc();
  FControl->SetWindowProc(TWndMethod(this, &TnbBarPopupMenuLink::HookWndProc));
}

// The control gets back its window procedure and its context-popup event
// (when the link's handler is still in place); a later hook on top of the
// link's is left alone.
void TnbBarPopupMenuLink::Unhook() {
  TControl* control = FControl;
  // FControl is cleared first, so a repeated Unhook returns at once.
  FControl = nullptr;
  if (!control) return;
  const TContextPopupEvent own(this, &TnbBarPopupMenuLink::ContextPopup);
  if (control->OnContextPopup() == own) control->SetOnContextPopup(FPrevOnContextPopup);
  FPrevOnContextPopup = TContextPopupEvent();
  const TWndMethod hook(this, &TnbBarPopupMenuLink::HookWndProc);
  // When this link's hook is no longer on top, the control's chain is left as it is; only the link
  // above it is told to skip this link.
  if (control->WindowProc() == hook)
    control->SetWindowProc(FPrevWndProc);
  else
    HandOverPrevWndProc(control, hook);
  FPrevWndProc = TWndMethod();
}

// Another link hooked the control on top of this one and calls this link's
// hook as its previous procedure: it calls this link's previous one from
// now on. The link's own collection is asked first, as its manager may
// already have left the list of managers while it is being freed.
void TnbBarPopupMenuLink::HandOverPrevWndProc(TControl* AControl, const TWndMethod& AHook) {
  // Looks for a link on the same control whose saved previous procedure is this link's hook.
  const auto handOver = [&](TCollection* ALinks) {
    if (!ALinks) return false;
    for (Integer i = 0; i < ALinks->Count(); ++i) {
      auto* link = static_cast<TnbBarPopupMenuLink*>(ALinks->Items(i));
      if (link != this && link->FControl == AControl && link->FPrevWndProc == AHook) {
        link->FPrevWndProc = FPrevWndProc;
        return true;
      }
    }
    return false;
  };
  if (handOver(Collection())) return;
  // Links of every manager are searched when this link's own collection holds no match.
  for (Integer i = 0; i < nbBarManagerCount(); ++i)
    if (handOver(nbBarManagers(i)->PopupMenuLinks())) return;
}

void TnbBarPopupMenuLink::SetPopupMenu(TnbBarPopupMenu* Value) {
  FPopupMenu = Value;
  // The manager's free notification lets ComponentFreed clear FPopupMenu when the menu is freed.
  if (FPopupMenu && BarManager()) FPopupMenu->FreeNotification(BarManager());
}

void TnbBarPopupMenuLink::HookWndProc(TMessage& Message) {
  // Copies are taken first because the link may be freed while the message is handled.
  TControl* control = FControl;
  const TWndMethod previous = FPrevWndProc;
  const TContextPopupEvent own(this, &TnbBarPopupMenuLink::ContextPopup);
  // Other messages, a missing or designing control, or a nested pass with the link's handler
  // already in place go straight through.
  if (Message.Msg != win::WM_CONTEXTMENU || !control || control->ComponentState().Contains(csDesigning) ||
      control->OnContextPopup() == own) {
    previous(Message);
    return;
  }
  // The link's handler stands in for the control's while the framework
  // handles the message; a handler may free the control, the link or the
  // form meanwhile.
  TDispatchHold hold(control);
  TvlObjectLinkScope self(this);
  FPrevOnContextPopup = control->OnContextPopup();
  control->SetOnContextPopup(own);
  previous(Message);
  // When the link is freed or the control is being destroyed, nothing is restored.
  if (!self.Alive() || control->ComponentState().Contains(csDestroying)) return;
  // The control's handler comes back only if no one replaced the link's handler meanwhile.
  if (control->OnContextPopup() == own) control->SetOnContextPopup(FPrevOnContextPopup);
  FPrevOnContextPopup = TContextPopupEvent();
}

void TnbBarPopupMenuLink::ContextPopup(TObject* Sender, TPoint MousePos, Boolean& Handled) {
  TvlObjectLinkScope self(this);
  // The control's own handler runs first, through a copy, as the stored event can be cleared
  // during the call.
  if (FPrevOnContextPopup.Assigned()) {
    const TContextPopupEvent saved = FPrevOnContextPopup;
    saved(Sender, MousePos, Handled);
    // Stops when the handler freed the link, cleared the control or began destroying it.
    if (!self.Alive() || !FControl || FControl->ComponentState().Contains(csDestroying)) return;
  }
  if (Handled) return;
  auto* windowed = dynamic_cast<TWinControl*>(FControl);
  // A point of (-1,-1) marks a menu asked for from the keyboard.
  const Boolean keyboard = MousePos.X == -1 && MousePos.Y == -1;
  // Without ProcessChildren, a mouse click over a child control at that point is left alone.
  // Keyboard requests and non-windowed controls always reach Popup.
  if (FProcessChildren || !windowed || keyboard || !windowed->ControlAtPos(MousePos, true, true))
    Handled = Popup(MousePos);
}

Boolean TnbBarPopupMenuLink::Popup(TPoint AClientPoint) {
  // Passed to OnAction so it can tell a mouse click from a keyboard request at (-1,-1).
  const Boolean clickedByMouse = !(AClientPoint.X == -1 && AClientPoint.Y == -1);
  Boolean allow = FPopupMenu != nullptr;
  Integer x = AClientPoint.X;
  Integer y = AClientPoint.Y;
  if (OnAction.Assigned()) {
    TvlObjectLinkScope self(this);
    // OnAction may move x and y or veto the menu through allow. If it freed the link, allow is
    // returned as the handler left it.
    OnAction(this, x, y, clickedByMouse, allow);
    if (!self.Alive()) return allow;
  }
  if (allow && FPopupMenu && FControl && !FControl->ComponentState().Contains(csDestroying)) {
    // The point is converted from client to screen coordinates as given, so an untouched keyboard
    // point of (-1,-1) is converted too.
    const TPoint screen = FControl->ClientToScreen(TPoint{x, y});
    FPopupMenu->Popup(screen.X, screen.Y);
  }
  return allow;
}

Boolean TnbBarPopupMenuLink::DoAction(win::HWND, const TPoint& P) {
  if (!FControl) return false;
  // DoAction gets a screen point, and Popup works in the control's client coordinates.
  return Popup(FControl->ScreenToClient(P));
}

Boolean TnbBarPopupMenuLink::HandlesShortCut(TShortCut AShortCut) {
  Boolean allow = FPopupMenu != nullptr;
  if (OnAction.Assigned()) {
    TvlObjectLinkScope self(this);
    // No point and no mouse click, as for a keyboard request; only allow is read afterwards.
    Integer x = -1;
    Integer y = -1;
    OnAction(this, x, y, false, allow);
    if (!self.Alive()) return false;
  }
  // True only when the handler allowed it and the menu claims the shortcut.
  return allow && FPopupMenu && FPopupMenu->IsShortCut(AShortCut);
}

void TnbBarPopupMenuLinks::Create(TnbBarManager* ABarManager) {
  inherited::Create(ClassOf<TnbBarPopupMenuLink>());
  FBarManager = ABarManager;
}

TnbBarPopupMenuLink* TnbBarPopupMenuLinks::Add() { return static_cast<TnbBarPopupMenuLink*>(TCollection::Add()); }

TnbBarPopupMenuLink* TnbBarPopupMenuLinks::Items(Integer AIndex) {
  return static_cast<TnbBarPopupMenuLink*>(TCollection::Items(AIndex));
}

// The manager is the collection's owner.
TPersistent* TnbBarPopupMenuLinks::GetOwner() { return FBarManager; }

void TnbBarPopupMenuLinks::ComponentFreed(TComponent* AComponent) {
  // A link can hold the freed component as control, as menu or as both, so both are checked.
  for (Integer i = 0; i < Count(); ++i) {
    TnbBarPopupMenuLink* link = Items(i);
    if (link->FControl == AComponent) link->Unhook();
    if (link->FPopupMenu == AComponent) link->FPopupMenu = nullptr;
  }
}

namespace {

// The links to ask, in order: those of AControl, then those with
// ProcessChildren whose windowed control contains the asked one. The
// manager is held meanwhile: a handler that frees it or its form leaves
// them detached, and no further link is asked.
template <class FMatchChild, class FAsk>
Boolean AskLinks(TnbBarPopupMenuLinks* ALinks, TControl* AControl, FMatchChild AMatchChild, FAsk AAsk) {
  TnbBarManager* manager = ALinks->BarManager();
  TDispatchHold hold(manager);
  // A manager that began destroying during a handler stops the search.
  const auto gone = [&] { return manager->ComponentState().Contains(csDestroying); };
  for (Integer i = 0; !gone() && i < ALinks->Count(); ++i)
    if (ALinks->Items(i)->Control() == AControl && AAsk(ALinks->Items(i))) return true;
  for (Integer i = 0; !gone() && i < ALinks->Count(); ++i) {
    TnbBarPopupMenuLink* link = ALinks->Items(i);
    auto* windowed = dynamic_cast<TWinControl*>(link->Control());
    // Second pass: links with ProcessChildren whose windowed control contains the asked one by the
    // caller's test; the exact control was already asked.
    if (link->ProcessChildren() && windowed && link->Control() != AControl && AMatchChild(windowed) && AAsk(link))
      return true;
  }
  return false;
}

}  // namespace

void TnbBarPopupMenuLinks::Destroy() {
  vlClearObjectLinks(this);
  inherited::Destroy();
}

Boolean TnbBarPopupMenuLinks::DoAction(TControl* AControl, win::HWND Wnd, const TPoint& P) {
  // Nothing pops up while the manager is being designed.
  if (!FBarManager || FBarManager->Designing()) return false;
  TnbBarManager* parent = FBarManager->ParentBarManager();
  // Held weakly, as the link handlers may free the parent manager.
  TWeakRef<TnbBarManager> parentAlive(parent);
  if (AskLinks(
          this, AControl, [&](TWinControl* AWindowed) { return nbControlWindowContains(AWindowed, Wnd); },
          [&](TnbBarPopupMenuLink* ALink) { return ALink->DoAction(Wnd, P); }))
    return true;
  // When no link here handled it, the parent's links are asked, and so on up the chain of parents.
  return parentAlive.Get() && parent->PopupMenuLinks()->DoAction(AControl, Wnd, P);
}

Boolean TnbBarPopupMenuLinks::IsShortCut(TControl* AControl, TShortCut AShortCut) {
  if (!FBarManager) return false;
  TnbBarManager* parent = FBarManager->ParentBarManager();
  TWeakRef<TnbBarManager> parentAlive(parent);
  if (AskLinks(
          this, AControl,
          [&](TWinControl* AWindowed) { return AControl && nbControlContains(AWindowed, AControl); },
          [&](TnbBarPopupMenuLink* ALink) { return ALink->HandlesShortCut(AShortCut); }))
    return true;
  // The parent's links are asked last, only if the parent survived the handlers.
  return parentAlive.Get() && parent->PopupMenuLinks()->IsShortCut(AControl, AShortCut);
}
