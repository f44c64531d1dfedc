/*
 * Implements the bar item, a component registered in a bar manager's item list that holds the
 * links showing it on bars, a styles holder, two glyph bitmaps and an optional action link. Work
 * on links goes through function pointers in the shared nbBarItemLinkHooks table. Each hook is
 * checked before use, so when it is unset the operation does nothing or gives the empty answer.
 * Property setters store the value and then, unless loading, notify the links or repaint bars.
 * Clicks run Click, then DirectClick, then the manager's DoClickItem, then DoClick, under a
 * dispatch hold. TnbBarItemActionLink passes an action's changes to the item only while the item's
 * value still equals the action's.
 */
#include "lib/bars/items/nbBarItems.h"

#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/input/nbScreenTips.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlStyles.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"

namespace {

// The short part of a hint: what stands before its first "|".
String ShortHintOf(const String& AHint) {
  // Example: "Open|Opens a file" gives "Open". A hint without "|" is returned whole.
  const auto bar = AHint.find(u'|');
  return bar == String::npos ? AHint : AHint.substr(0, bar);
}

}  // namespace

// Every bar kind, used when a change must repaint all bars showing the item.
TnbBarKinds nbAllBarKinds() { return TnbBarKinds{bkBarControl, bkBarQuickControl, bkSubMenu}; }

TnbBarItemLinkHooks& nbBarItemLinkHooks() {
  // A function-local static, so there is one table for the program, built on first use. Its
  // members are checked at every use below.
  static TnbBarItemLinkHooks hooks;
  return hooks;
}

void nbClickItemLink(TnbBarItem* AItem, TnbBarItemLink* ALink, TnbBarItemLink* ARealLink, Boolean ACloseMenus,
                     Boolean AClick) {
  if (!AItem) return;
  // Without a separate real link, the shown link stands for both.
  if (!ARealLink) ARealLink = ALink;
  // Closing the menus may free what showed the link, and the handler the
  // item or its form: the hold keeps the item until the click is done.
  TDispatchHold hold(AItem);
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  // A link of the item that closing the menus frees is not handed on.
  const auto linked = [AItem](TnbBarItemLink* ALink) {
    for (Integer i = 0; i < AItem->LinkCount(); ++i)
      if (AItem->Links(i) == ALink) return true;
    return false;
  };
  // Membership is recorded before the menus close so that it can be checked again afterwards.
  const Boolean realLinked = ARealLink && linked(ARealLink);
  if (ACloseMenus) {
    if (hooks.CountUse) {
      try {
        // The real link is counted, and the shown link as well only when it differs, so neither is
        // counted twice.
        if (ARealLink) hooks.CountUse(ARealLink);
        if (ALink && ALink != ARealLink) hooks.CountUse(ALink);
      } catch (const Exception&) {
        // The statistics are a convenience: the command still runs.
      }
    }
    if (hooks.CloseMenus && ALink) hooks.CloseMenus(ALink);
  }
  // Without AClick, or when closing the menus started the item's destruction, nothing runs.
  if (!AClick || AItem->ComponentState().Contains(csDestroying)) return;
  // A link that belonged to the item and is gone after closing the menus becomes nullptr instead
  // of a dangling pointer.
  if (realLinked && !linked(ARealLink)) ARealLink = nullptr;
  // The link is visible to the handler only during DirectClick. It is cleared afterwards unless
  // the item is being destroyed.
  AItem->SetClickItemLink(ARealLink);
  AItem->DirectClick();
  if (!AItem->ComponentState().Contains(csDestroying)) AItem->SetClickItemLink(nullptr);
}

CL_IMPLEMENT_CLASS(TnbBarItemActionLink)

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarItem, P) {
  using T = TnbBarItem;
  P.Property(u"Action", &T::Action, &T::SetAction);
  P.Property(u"Align", &T::Align, &T::SetAlign).Default(iaLeft);
  // Stored predicates keep out of the stream the values an action supplies.
  P.Property(u"Caption", &T::Caption, &T::SetCaption).Stored(&T::IsCaptionStored);
  P.Property(u"Category", &T::Category, &T::SetCategory).NoDefault();
  P.Property(u"Description", &T::Description, &T::SetDescription);
  P.Property(u"Enabled", &T::Enabled, &T::SetEnabled).Default(true).Stored(&T::IsEnabledStored);
  P.Property(u"HelpContext", &T::HelpContext, &T::SetHelpContext).Default(0).Stored(&T::IsHelpContextStored);
  P.Property(u"Hint", &T::Hint, &T::SetHint).Stored(&T::IsHintStored);
  P.Property(u"KeyTip", &T::KeyTip, &T::SetKeyTip);
  P.Property(u"ScreenTip", &T::ScreenTip, &T::SetScreenTip);
  P.Property(u"MergeKind", &T::MergeKind, &T::SetMergeKind).Default(mkAdd);
  P.Property(u"MergeOrder", &T::MergeOrder, &T::SetMergeOrder).Default(0);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"Visible", &T::Visible, &T::SetVisible).NoDefault().Stored(&T::IsVisibleStored);
  P.Property(u"OnDestroy", &T::OnDestroy);
}

// --- TnbBarItem: life ---------------------------------------------------------

void TnbBarItem::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The manager is taken from the owner before the lists and bitmaps exist.
  BindToManager(nbBarManagerForOwner(AOwner));
  FLinks = New<TList>();
  // The holder gets GetStyleCount slots; slot 0 backs the Style property.
  FStylesData = New<TnbBarItemStylesData>(static_cast<TPersistent*>(this), GetStyleCount());
  // Style changes reach StylesChanged, which turns them into link notifications.
  FStylesData->OnChange = TnbBarItemStyleChangeEvent(this, &TnbBarItem::StylesChanged);
  FEnabled = true;
  FCanSelect = true;
  FImageIndex = -1;
  FLargeImageIndex = -1;
  FGlyphLayout = glTop;
  FCategory = -1;
  // Matches FVisible, so an item streamed without Visible keeps ivAlways.
  FLoadedVisible = ivAlways;
  FMergeKind = mkAdd;
  FVisible = ivAlways;
  FGlyph = New<TBitmap>();
  // Any change to the bitmap, including Assign in SetGlyph, reaches GlyphBitmapChanged.
  FGlyph->SetOnChange(TNotifyEvent(this, &TnbBarItem::GlyphBitmapChanged));
  FLargeGlyph = New<TBitmap>();
  FLargeGlyph->SetOnChange(TNotifyEvent(this, &TnbBarItem::LargeGlyphBitmapChanged));
}

void TnbBarItem::BeforeDestruction() {
  inherited::BeforeDestruction();
  if (!OnDestroy.Assigned()) return;
  // The handler runs before anything is taken apart and cannot stop the
  // destruction. It may free the manager or the form: the item leaves
  // both first, so that neither frees it a second time.
  TWeakRef<TnbBarManager> manager(FBarManager);
  if (FBarManager) FBarManager->RemoveFromItemList(this);
  if (Owner()) Owner()->RemoveComponent(this);
  // An exception from the handler is handled here and does not stop the destruction.
  HandleExceptionsOf(this, [&] { OnDestroy(this); });
  FBarManager = manager.Get();
}

void TnbBarItem::Destroy() {
  // Links go first, while the styles holder and the list they use still exist.
  FreeLinks();
  FreeAndNil(FStylesData);
  FreeAndNil(FLinks);
  FreeAndNil(FActionLink);
  FreeAndNil(FLargeGlyph);
  FreeAndNil(FGlyph);
  vlClearObjectLinks(this);
  if (FBarManager) FBarManager->RemoveFromItemList(this);
  FBarManager = nullptr;
  inherited::Destroy();
}

// Every link goes, the last first. Freeing links shown on a toolbar of a
// manager outside an update runs inside one update of the manager.
void TnbBarItem::FreeLinks() {
  // Nothing to do without a list or with an empty one.
  if (!FLinks || FLinks->Count() == 0) return;
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  Boolean lock = false;
  // An update is started only when the manager exists, is not being destroyed and at least one
  // link is on a toolbar. The loop stops at the first such link.
  if (FBarManager && !FBarManager->IsDestroying() && hooks.ShownOnToolbar)
    for (Integer i = 0; i < FLinks->Count() && !lock; ++i)
      lock = hooks.ShownOnToolbar(static_cast<TnbBarItemLink*>(FLinks->Items(i)));
  TnbBarManager* manager = lock ? FBarManager : nullptr;
  if (manager) manager->BeginUpdate();
  // The update ends even if freeing a link throws.
  Finally endUpdate([&] {
    if (manager) manager->EndUpdate(true);
  });
  // The loop relies on the list shrinking. FreeLink normally removes the link through RemoveLink;
  // otherwise the next step deletes it, so the loop ends even without a FreeLink hook.
  while (FLinks->Count() > 0) {
    auto* link = static_cast<TnbBarItemLink*>(FLinks->Last());
    if (hooks.FreeLink) hooks.FreeLink(link);
    // A link that did not leave the list is dropped from it.
    if (FLinks->Count() > 0 && FLinks->Last() == link) FLinks->Delete(FLinks->Count() - 1);
  }
}

void TnbBarItem::BindToManager(TnbBarManager* AManager) {
  // Rebinding to the same manager is a no-op; otherwise the item moves from the old list to the
  // new one.
  if (FBarManager == AManager) return;
  if (FBarManager) FBarManager->RemoveFromItemList(this);
  FBarManager = AManager;
  if (FBarManager) FBarManager->AddToItemList(this);
}

void TnbBarItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TnbBarItem*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  // Going through setters fires their notifications. The action goes first: its ActionChange fills
  // values that the following setters then overwrite with the source's own.
  SetAction(s->Action());
  SetAlign(s->FAlign);
  SetCaption(s->Caption());
  SetCategory(s->FCategory);
  SetDescription(s->FDescription);
  SetEnabled(s->FEnabled);
  SetHelpContext(s->FHelpContext);
  SetHint(s->FHint);
  SetKeyTip(s->FKeyTip);
  SetMergeKind(s->FMergeKind);
  SetMergeOrder(s->FMergeOrder);
  SetStyle(s->Style());
  SetVisible(s->FVisible);
  SetData(s->FData);
  SetGlyph(s->FGlyph);
  SetImageIndex(s->FImageIndex);
  SetLargeGlyph(s->FLargeGlyph);
  SetLargeImageIndex(s->FLargeImageIndex);
  SetShortCut(s->FShortCut);
  OnClick = s->OnClick;
}

// An action receives the item's state.
void TnbBarItem::AssignTo(TPersistent* Dest) {
  auto* action = dynamic_cast<TCustomAction*>(Dest);
  if (!action) {
    inherited::AssignTo(Dest);
    return;
  }
  action->SetCaption(Caption());
  // Only a button has a checked state to pass on.
  if (auto* button = dynamic_cast<TnbBarButton*>(this)) action->SetChecked(button->Down());
  action->SetEnabled(FEnabled);
  action->SetHelpContext(FHelpContext);
  action->SetHint(FHint);
  action->SetImageIndex(FImageIndex);
  action->SetShortCut(FShortCut);
  // ivInCustomizing leaves the action's Visible as it was.
  if (FVisible == ivNever)
    action->SetVisible(false);
  else if (FVisible == ivAlways)
    action->SetVisible(true);
  action->SetOnExecute(OnClick);
}

void TnbBarItem::Loaded() {
  inherited::Loaded();
  // CheckDefaults is true here, so values streamed into the item are kept and only unset ones come
  // from the action.
  if (FActionLink) ActionChange(FActionLink->Action(), true);
  if (OnCreate.Assigned()) OnCreate(this);
}

void TnbBarItem::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Drops references to a freed action or screen tip so that none stays dangling.
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->Action()) FreeAndNil(FActionLink);
  if (Operation == opRemove && AComponent == FScreenTip) FScreenTip = nullptr;
}

void TnbBarItem::SetScreenTip(TnbBarScreenTip* Value) {
  if (FScreenTip == Value) return;
  // The free notification moves from the old tip to the new one, so Notification learns when the
  // current tip is freed.
  if (FScreenTip) FScreenTip->RemoveFreeNotification(this);
  FScreenTip = Value;
  if (FScreenTip) FScreenTip->FreeNotification(this);
}

// --- Clicking -------------------------------------------------------------------

void TnbBarItem::Click() {
  // Click checks CanClick; DirectClick and nbClickItemLink skip that check and test only Enabled.
  if (CanClick()) DirectClick();
}

void TnbBarItem::DirectClick() {
  if (!Enabled()) return;
  // A handler may free the item, its manager or the form: the hold keeps
  // the item until this call returns, and a freed one goes no further.
  TDispatchHold hold(this);
  HandleExceptionsOf(this, [&] {
    if (FBarManager) FBarManager->DoClickItem(this);
    // If the manager's click handler started freeing the item, its own handler does not run.
    if (IsDestroyingNow()) return;
    DoClick();
  });
}

void TnbBarItem::DoClick() {
  // actionsOwn is true when OnClick is just the action's OnExecute, as ActionChange copies it. The
  // action then executes through its link instead of the handler being called directly.
  const Boolean actionsOwn = FActionLink && FActionLink->Action() && OnClick == FActionLink->Action()->OnExecute();
  if (OnClick.Assigned() && !actionsOwn)
    OnClick(this);
  else if (!Designing() && FActionLink)
    FActionLink->Execute(this);
}

Boolean TnbBarItem::HandleShortCut(TShortCut AShortCut) {
  if (!Enabled()) return false;
  // A zero shortcut never matches. The item's own shortcut is tried before the links of
  // GetItemLinks.
  if (CanClick() && AShortCut != 0 && AShortCut == FShortCut) {
    Click();
    return true;
  }
  TnbBarItemLinks* links = GetItemLinks();
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  // False when the item has no such links or no hook answers.
  return links && hooks.LinksHandleShortCut && hooks.LinksHandleShortCut(links, AShortCut);
}

// --- Selection and customization ------------------------------------------------

Boolean TnbBarItem::GetEnabled() {
  // While the user customizes, items with a category can be dragged.
  if (FBarManager && FBarManager->IsCustomizing() && !FBarManager->Designing() && FCategory >= 0) return true;
  return FEnabled;
}

void TnbBarItem::SetEnabled(Boolean Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // While loading, the value is stored without notifying the links.
  if (!IsLoading()) EnabledChanged();
}

void TnbBarItem::SetVisible(TnbBarItemVisible Value) {
  if (IsLoading()) {
    // During loading the value goes to FLoadedVisible and FVisible stays unchanged.
    FLoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  // At design time the links are not notified.
  if (!Designing()) VisibleChanged();
}

Boolean TnbBarItem::CanDeleteSelectable(Boolean ADestruction) {
  // With links and no destruction pending, deletion is allowed because Delete then frees only the
  // links. Otherwise the manager decides, and without a manager deletion is allowed.
  if (LinkCount() > 0 && !ADestruction) return true;
  return !FBarManager || FBarManager->CanDeleteComponent(this);
}

void TnbBarItem::Delete(TnbBarComponent** AReference, Boolean ADestruction) {
  // During destruction or without links the item itself goes; otherwise only its links are freed
  // and the item stays.
  if (ADestruction || LinkCount() == 0)
    inherited::Delete(AReference, ADestruction);
  else
    FreeLinks();
}

// The only link of the item carries the action.
void TnbBarItem::ApplyCustomizationAction(TnbBarCustomizationAction AAction) {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  // With no link, or with more than one, the action is ignored.
  if (LinkCount() == 1 && hooks.ApplyLinkCustomizationAction) hooks.ApplyLinkCustomizationAction(Links(0), AAction);
}

void TnbBarItem::GetMasterObjects(TList* AList) {
  // The manager's owner is reported, and only when both exist.
  if (FBarManager && FBarManager->TComponent::Owner()) AList->Add(FBarManager->TComponent::Owner());
}

// The item of the next visible link after the item's first one, skipping
// links of this same item.
TPersistent* TnbBarItem::NextSelectableObject() {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (LinkCount() == 0 || !hooks.NextVisibleLink || !hooks.LinkItem) return nullptr;
  // The walk starts after the first link and continues until a link of another item is found.
  for (TnbBarItemLink* link = hooks.NextVisibleLink(Links(0)); link; link = hooks.NextVisibleLink(link))
    if (TnbBarItem* item = hooks.LinkItem(link); item && item != this) return item;
  return nullptr;
}

TPersistent* TnbBarItem::SelectableParentObject() {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (LinkCount() == 0 || !hooks.BarWindowOwner) return nullptr;
  // The owner of the bar window of the first link, or nullptr without links or hook.
  return hooks.BarWindowOwner(Links(0));
}

Boolean TnbBarItem::SelectParentObject() {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  return LinkCount() > 0 && hooks.SelectLinkParent && hooks.SelectLinkParent(Links(0));
}

void TnbBarItem::SelectionChanged() { NotifyLinks(lnSelection); }

TnbBarCustomizationActions TnbBarItem::SupportedCustomizationActions() {
  // At design time only deletion is offered.
  if (Designing()) return TnbBarCustomizationActions{caDelete};
  return TnbBarCustomizationActions{caReset, caDeleteLink, caChangeCaption, caChangeBeginGroup};
}

Boolean TnbBarItem::CanBePlacedOn(Boolean, TnbBar*, String& AErrorText) {
  // Every bar accepts the item, so the error text is always empty.
  AErrorText.clear();
  return true;
}

void TnbBarItem::DrawCustomizingImageContent(TCanvas* ACanvas, const TRect& ARect) {
  ACanvas->Brush()->SetColor(clWindow);
  ACanvas->FillRect(ARect);
}

String TnbBarItem::GetNewItemCaption() { return vlGetResourceStringText(nbSBAR_NEWITEMCAPTION); }

TCustomImageList* TnbBarItem::GetCurImages() { return FBarManager ? FBarManager->Images() : nullptr; }

// --- Links and their controls ---------------------------------------------------

Integer TnbBarItem::LinkCount() const { return FLinks ? FLinks->Count() : 0; }

TnbBarItemLink* TnbBarItem::Links(Integer AIndex) const {
  // An out-of-range index gives nullptr.
  if (AIndex < 0 || AIndex >= LinkCount()) return nullptr;
  return static_cast<TnbBarItemLink*>(FLinks->Items(AIndex));
}

void TnbBarItem::AddLink(TnbBarItemLink* ALink) {
  // Null links and links already in the list are ignored.
  if (ALink && FLinks && FLinks->IndexOf(ALink) < 0) FLinks->Add(ALink);
}

void TnbBarItem::RemoveLink(TnbBarItemLink* ALink) {
  if (FLinks) FLinks->Remove(ALink);
  // The click link is cleared too, so ClickItemLink never points to a removed link.
  if (FClickItemLink == ALink) FClickItemLink = nullptr;
}

template <class F>
void TnbBarItem::ForEachLink(F AProc) {
  // A control told of a change may make its bar drop links: the list is
  // read afresh at each step.
  for (Integer i = 0; i < LinkCount(); ++i) AProc(Links(i));
}

void TnbBarItem::NotifyLinks(TnbBarItemLinkNotification ANotification) {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (!hooks.Notify) return;
  // Every link receives the notification in list order; without a Notify hook nothing happens.
  ForEachLink([&](TnbBarItemLink* ALink) { hooks.Notify(ALink, ANotification); });
}

Boolean TnbBarItem::VisibleForUser() {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (!hooks.IsVisibleForUser) return false;
  // True when any link is visible to the user; false without the hook.
  for (Integer i = 0; i < LinkCount(); ++i)
    if (hooks.IsVisibleForUser(Links(i))) return true;
  return false;
}

TnbBarItemLink* TnbBarItem::CurItemLink() {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (!hooks.IsActive) return nullptr;
  // The first active link, or nullptr.
  for (Integer i = 0; i < LinkCount(); ++i)
    if (hooks.IsActive(Links(i))) return Links(i);
  return nullptr;
}

void TnbBarItem::RefreshControls() { NotifyLinks(lnRefresh); }

void TnbBarItem::RepaintControls() { NotifyLinks(lnRepaint); }

void TnbBarItem::RepaintBars(TnbBarKinds AKinds) {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (!hooks.RepaintBar) return;
  ForEachLink([&](TnbBarItemLink* ALink) { hooks.RepaintBar(ALink, AKinds); });
}

void TnbBarItem::CaptionChanged() {
  NotifyLinks(lnCaption);
  Changed();
}

void TnbBarItem::EnabledChanged() { NotifyLinks(lnEnabled); }

void TnbBarItem::GlyphChanged() {
  NotifyLinks(lnGlyph);
  Changed();
}

void TnbBarItem::HotGlyphChanged() { NotifyLinks(lnHotGlyph); }

void TnbBarItem::LargeGlyphChanged() {
  NotifyLinks(lnLargeGlyph);
  Changed();
}

void TnbBarItem::ShortCutChanged() {
  // A shortcut is repainted only on sub-menus.
  RepaintBars(TnbBarKinds{bkSubMenu});
  Changed();
}

void TnbBarItem::VisibleChanged() {
  if (FBarManager && LinkCount() > 0) {
    // The manager is kept in a local, so the update ends on the same manager even if FBarManager
    // changes during the notifications. Finally ends it on exceptions as well.
    TnbBarManager* manager = FBarManager;
    manager->BeginUpdate();
    Finally endUpdate([&] { manager->EndUpdate(true); });
    NotifyLinks(lnVisibility);
  }
  Changed();
}

void TnbBarItem::WidthChanged() { NotifyLinks(lnWidth); }

void TnbBarItem::StylesChanged(TObject*, TnbBarItemStyleChangeKind AKind) {
  // Changes that arrive during teardown are ignored.
  if (IsDestroyingNow()) return;
  if (AKind == sckStructure) {
    // A font change recreates the controls and repaints every bar kind; a color change only
    // updates style values and repaints the controls.
    NotifyLinks(lnRecreate);
    RepaintBars(nbAllBarKinds());
  } else if (AKind == sckDrawing) {
    NotifyLinks(lnStyleValues);
    RepaintControls();
  }
}

// --- Properties -----------------------------------------------------------------

Boolean TnbBarItem::ActuallyVisible() {
  const Boolean customizing = FBarManager && FBarManager->IsCustomizing();
  // ivAlways shows the item when it has content or while customizing. ivInCustomizing shows it
  // only while customizing. Any other value hides it.
  if (FVisible == ivAlways) return HasVisibleContent() || customizing;
  return FVisible == ivInCustomizing && customizing;
}

Integer TnbBarItem::Index() {
  if (!FBarManager) return -1;
  // A linear search of the manager's list; -1 without a manager or when the item is absent.
  for (Integer i = 0; i < FBarManager->ItemCount(); ++i)
    if (FBarManager->Items(i) == this) return i;
  return -1;
}

void TnbBarItem::SetIndex(Integer Value) {
  const Integer own = Index();
  // Index -1 also covers a missing manager, so FBarManager is set whenever the move happens. A
  // target outside the list is ignored.
  if (own < 0 || Value == own || Value < 0 || Value >= FBarManager->ItemCount()) return;
  FBarManager->MoveItem(own, Value);
}

String TnbBarItem::StripCaption(const String& ACaption) {
  String result = ACaption;
  // Only the first "&" and the first "..." are removed. Example: "&Save As..." becomes "Save As".
  const auto amp = result.find(u'&');
  if (amp != String::npos) result.erase(amp, 1);
  const auto dots = result.find(u"...");
  if (dots != String::npos) result.erase(dots, 3);
  return result;
}

// Each value is stored unless the action link supplies it.
Boolean TnbBarItem::IsCaptionStored() { return !FActionLink || !FActionLink->IsCaptionLinked(); }
Boolean TnbBarItem::IsEnabledStored() { return !FActionLink || !FActionLink->IsEnabledLinked(); }
Boolean TnbBarItem::IsHelpContextStored() { return !FActionLink || !FActionLink->IsHelpContextLinked(); }
Boolean TnbBarItem::IsHintStored() { return !FActionLink || !FActionLink->IsHintLinked(); }
Boolean TnbBarItem::IsVisibleStored() { return !FActionLink || !FActionLink->IsVisibleLinked(); }
Boolean TnbBarItem::IsImageIndexStored() { return !FActionLink || !FActionLink->IsImageIndexLinked(); }

void TnbBarItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  // The hint follows the caption while it is empty or still the caption's
  // own text; an action filling defaults and sub-items keep their hints.
  Boolean hintFollows = false;
  // The old caption is compared before it is replaced. Example: caption "&Open" with hint
  // "Open|Opens a file", changed to "&Close", gives "Close|Opens a file". A hint of its own is
  // kept.
  if (!FCheckDefaults && !dynamic_cast<TCustomnbBarSubItem*>(this))
    hintFollows = FHint.empty() || ShortHintOf(FHint) == StripCaption(FCaption);
  FCaption = Value;
  // While loading only the caption is stored: the hint and the links stay untouched.
  if (IsLoading()) return;
  if (hintFollows) {
    const String shortHint = StripCaption(Value);
    const auto bar = FHint.find(u'|');
    FHint = bar == String::npos ? shortHint : shortHint + FHint.substr(bar);
  }
  CaptionChanged();
}

void TnbBarItem::SetCategory(Integer Value) {
  if (IsLoading()) {
    // While loading the value is taken as is, with no check and no move.
    FCategory = Value;
    return;
  }
  if (Value == FCategory) return;
  // Without a manager, or with an index outside the categories, nothing changes, so a category of
  // -1 cannot be set at run time.
  if (!FBarManager || Value < 0 || Value >= FBarManager->Categories()->Count()) return;
  // The item moves next to the items of its new category.
  TList* items = New<TList>();
  Finally freeItems([&] { Free(items); });
  FBarManager->GetAllItemsByCategory(Value, items);
  items->Remove(this);
  if (items->Count() > 0) {
    auto* last = static_cast<TnbBarItem*>(items->Items(items->Count() - 1));
    Integer target = last->Index();
    const Integer own = Index();
    // Example: own 2 with the last item of the category at 5 moves to 5, just after it; own 4 with
    // the last at 1 moves to 2.
    if (target < own) ++target;
    if (target != own) FBarManager->MoveItem(own, target);
  }
  FCategory = Value;
  Changed(true);
}

void TnbBarItem::SetDescription(const String& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  Changed();
}

void TnbBarItem::SetName(const String& NewName) {
  inherited::SetName(NewName);
  // An empty name at design time reports no change.
  if (!(NewName.empty() && Designing())) Changed();
}

void TnbBarItem::SetAlign(TnbBarItemAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  // Layout setters such as this one repaint every bar kind unless loading.
  if (!IsLoading()) RepaintBars(nbAllBarKinds());
}

void TnbBarItem::SetGlyphLayout(TnbBarGlyphLayout Value) {
  if (FGlyphLayout == Value) return;
  FGlyphLayout = Value;
  if (!IsLoading()) RepaintBars(nbAllBarKinds());
}

void TnbBarItem::SetShowCaption(Boolean Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  if (!IsLoading()) RepaintBars(nbAllBarKinds());
}

void TnbBarItem::SetPaintStyle(TnbBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  if (!IsLoading()) PaintStyleChanged();
}

void TnbBarItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  if (!IsLoading()) ShortCutChanged();
}

void TnbBarItem::SetWidth(Integer Value) {
  // A negative width is ignored.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  if (!IsLoading()) WidthChanged();
}

void TnbBarItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  // Unlike the other setters, this one notifies even while loading.
  GlyphChanged();
}

void TnbBarItem::SetLargeImageIndex(Integer Value) {
  if (FLargeImageIndex == Value) return;
  FLargeImageIndex = Value;
  LargeGlyphChanged();
}

// The bitmap is copied, and its OnChange then notifies the links.
void TnbBarItem::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
void TnbBarItem::SetLargeGlyph(TBitmap* Value) { FLargeGlyph->Assign(Value); }

void TnbBarItem::GlyphBitmapChanged(TObject*) {
  if (!IsLoading()) GlyphChanged();
}

void TnbBarItem::LargeGlyphBitmapChanged(TObject*) {
  if (!IsLoading()) LargeGlyphChanged();
}

TvlStyle* TnbBarItem::Style() const { return FStylesData ? FStylesData->Styles(0) : nullptr; }

// The style goes into slot 0 of the holder, which registers its listener and compares the slot.
void TnbBarItem::SetStyle(TvlStyle* Value) { FStylesData->SetStyles(0, Value); }

// --- Action ---------------------------------------------------------------------

TBasicAction* TnbBarItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TnbBarItem::SetAction(TBasicAction* Value) {
  if (Value == Action()) return;
  // A null action frees the link and leaves the item's values as they are.
  if (!Value) {
    FreeAndNil(FActionLink);
    return;
  }
  // The link is made once and reused for later actions.
  if (!FActionLink) FActionLink = New<TnbBarItemActionLink>(static_cast<TObject*>(this));
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange(TNotifyEvent(this, &TnbBarItem::DoActionChange));
  // CheckDefaults is true while the action itself is still loading.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  // The free notification lets Notification drop the link when the action is freed.
  Value->FreeNotification(this);
}

void TnbBarItem::DoActionChange(TObject* Sender) {
  // Only changes from the current action are taken.
  if (FActionLink && Sender == FActionLink->Action()) ActionChange(Sender, false);
}

// Takes the action's state: all of it, or with CheckDefaults only what the
// item leaves unset.
void TnbBarItem::ActionChange(TObject* Sender, Boolean CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  // SetCaption reads FCheckDefaults and keeps the hint; Finally clears it even on exceptions.
  FCheckDefaults = CheckDefaults;
  Finally reset([&] { FCheckDefaults = false; });
  // Under CheckDefaults, each value is taken only while the item still has its default. Example:
  // Enabled false stays false, Enabled true takes the action's.
  if (!CheckDefaults || FCaption.empty()) SetCaption(action->Caption());
  if (auto* button = dynamic_cast<TnbBarButton*>(this))
    if (!CheckDefaults || !button->Down()) button->SetDown(action->Checked());
  if (!CheckDefaults || FEnabled) SetEnabled(action->Enabled());
  if (!CheckDefaults || FHelpContext == 0) SetHelpContext(action->HelpContext());
  if (!CheckDefaults || FHint.empty()) SetHint(action->Hint());
  if (!CheckDefaults || GetActionImageIndex() == -1) SetActionImageIndex(action->ImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(action->ShortCut());
  if (!CheckDefaults || FVisible == ivAlways) SetVisible(action->Visible() ? ivAlways : ivNever);
  if (!CheckDefaults || !OnClick.Assigned()) OnClick = action->OnExecute();
}

// --- Streaming ------------------------------------------------------------------

Boolean TnbBarItem::HasParent() { return FCategory >= 0; }

// Only items with a category are streamed as children of the manager.
TComponent* TnbBarItem::GetParentComponent() { return FCategory >= 0 ? FBarManager : nullptr; }

void TnbBarItem::SetParentComponent(TComponent* AParent) {
  // While loading, ReadState binds the manager instead.
  if (IsLoading()) return;
  if (auto* manager = dynamic_cast<TnbBarManager*>(AParent)) {
    BindToManager(manager);
    BarManagerChanged();
  }
}

void TnbBarItem::ReadState(TReader* Reader) {
  // The manager comes from the reader's parent and is bound before the item's own properties are
  // read.
  if (auto* manager = dynamic_cast<TnbBarManager*>(Reader->Parent())) {
    BindToManager(manager);
    BarManagerChanged();
  }
  inherited::ReadState(Reader);
}

// --- TnbBarItemActionLink -------------------------------------------------------

void TnbBarItemActionLink::AssignClient(TObject* AClient) { FClient = static_cast<TnbBarItem*>(AClient); }

namespace {
// The action's true maps to ivAlways and false to ivNever; ivInCustomizing never results.
TnbBarItemVisible VisibleOfAction(Boolean AVisible) { return AVisible ? ivAlways : ivNever; }
}  // namespace

Boolean TnbBarItemActionLink::IsCaptionLinked() {
  // A value is linked only while the item still holds the action's value, so a value changed on
  // the item stops following the action.
  return inherited::IsCaptionLinked() && FClient->FCaption == CustomAction()->Caption();
}

Boolean TnbBarItemActionLink::IsCheckedLinked() {
  auto* button = dynamic_cast<TnbBarButton*>(FClient);
  // Only a button can be linked by its checked state.
  return inherited::IsCheckedLinked() && button && button->Down() == CustomAction()->Checked();
}

Boolean TnbBarItemActionLink::IsEnabledLinked() {
  return inherited::IsEnabledLinked() && FClient->FEnabled == CustomAction()->Enabled();
}

Boolean TnbBarItemActionLink::IsHelpContextLinked() {
  return inherited::IsHelpContextLinked() && FClient->FHelpContext == CustomAction()->HelpContext();
}

Boolean TnbBarItemActionLink::IsHintLinked() {
  if (!inherited::IsHintLinked()) return false;
  // A hint also counts as linked when its short part is just the stripped caption, which
  // SetCaption generates.
  return FClient->FHint == CustomAction()->Hint() ||
         ShortHintOf(FClient->FHint) == TnbBarItem::StripCaption(FClient->FCaption);
}

Boolean TnbBarItemActionLink::IsImageIndexLinked() {
  return inherited::IsImageIndexLinked() && FClient->GetActionImageIndex() == CustomAction()->ImageIndex();
}

Boolean TnbBarItemActionLink::IsShortCutLinked() {
  return inherited::IsShortCutLinked() && FClient->FShortCut == CustomAction()->ShortCut();
}

Boolean TnbBarItemActionLink::IsVisibleLinked() {
  if (!inherited::IsVisibleLinked()) return false;
  // While loading, the streamed value in FLoadedVisible is compared.
  const TnbBarItemVisible own =
      FClient->ComponentState().Contains(csLoading) ? FClient->FLoadedVisible : FClient->FVisible;
  return VisibleOfAction(CustomAction()->Visible()) == own;
}

Boolean TnbBarItemActionLink::IsOnExecuteLinked() {
  // Only the code pointers of the two handlers are compared.
  return inherited::IsOnExecuteLinked() && FAction && FClient->OnClick.Code() == FAction->OnExecute().Code();
}

void TnbBarItemActionLink::SetCaption(const String& Value) {
  // Each setter here passes the action's value on only while the matching Is...Linked holds.
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TnbBarItemActionLink::SetChecked(Boolean Value) {
  // IsCheckedLinked is true only for a TnbBarButton, so the cast matches the client's type.
  if (IsCheckedLinked()) static_cast<TnbBarButton*>(FClient)->SetDown(Value);
}

void TnbBarItemActionLink::SetEnabled(Boolean Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TnbBarItemActionLink::SetHelpContext(THelpContext Value) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(Value);
}

void TnbBarItemActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TnbBarItemActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) FClient->SetActionImageIndex(Value);
}

void TnbBarItemActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}

void TnbBarItemActionLink::SetVisible(Boolean Value) {
  if (IsVisibleLinked()) FClient->SetVisible(VisibleOfAction(Value));
}

void TnbBarItemActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->OnClick = Value;
}
