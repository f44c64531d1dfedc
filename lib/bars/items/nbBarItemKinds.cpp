// The item kinds: buttons (with their groups and drop-down menus), large
// buttons (with their image-index synchronization), labels, separators,
// the application-menu button's item and the sub-items.
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/items/nbBarItems.h"

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/Filer.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"

namespace {

// The other checkable buttons of AButton's manager in its group.
template <class F>
void ForEachGroupButton(TnbBarButton* AButton, F AProc) {
  TnbBarManager* manager = AButton->BarManager();
  if (!manager) return;
  // Walks every item of the manager. Only TnbBarButton items other than AButton with an equal
  // GroupIndex reach AProc, so with no manager nothing is visited.
  for (Integer i = 0; i < manager->ItemCount(); ++i) {
    auto* other = dynamic_cast<TnbBarButton*>(manager->Items(i));
    if (other && other != AButton && other->GroupIndex() == AButton->GroupIndex()) AProc(other);
  }
}

}  // namespace

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarButton, P) {
  using T = TnbBarButton;
  P.Property(u"AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).Default(false);
  P.Property(u"ButtonStyle", &T::ButtonStyle, &T::SetButtonStyle).Default(bsDefault);
  // The Default values agree with what Create sets: CloseSubMenuOnClick, DropDownEnabled and
  // UnclickAfterDoing start true and the rest start at their zero or -1 values.
  P.Property(u"CloseSubMenuOnClick", &T::CloseSubMenuOnClick, &T::SetCloseSubMenuOnClick).Default(true);
  P.Property(u"DropDownEnabled", &T::DropDownEnabled, &T::SetDropDownEnabled).Default(true);
  P.Property(u"GroupIndex", &T::GroupIndex, &T::SetGroupIndex).Default(0);
  // Down is stored only when IsDownStored allows it, that is, when no action link supplies the
  // checked state.
  P.Property(u"Down", &T::Down, &T::SetDown).Default(false).Stored(&T::IsDownStored);
  P.Property(u"DropDownMenu", &T::DropDownMenu, &T::SetDropDownMenu);
  P.Property(u"Glyph", &T::Glyph, &T::SetGlyph);
  P.Property(u"ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1).Stored(&T::IsImageIndexStored);
  P.Property(u"LargeGlyph", &T::LargeGlyph, &T::SetLargeGlyph);
  P.Property(u"LargeImageIndex", &T::LargeImageIndex, &T::SetLargeImageIndex)
      .Default(-1)
      .Stored(&T::IsLargeImageIndexStored);
  P.Property(u"Lowered", &T::Lowered, &T::SetLowered).Default(false);
  P.Property(u"PaintStyle", &T::PaintStyle, &T::SetPaintStyle).Default(psStandard);
  // ShortCut is given the TShortCut type info explicitly instead of the type its accessor would
  // give.
  P.Property(u"ShortCut", &T::ShortCut, &T::SetShortCut).Type(TypeInfoTShortCut()).Default(0);
  P.Property(u"UnclickAfterDoing", &T::UnclickAfterDoing, &T::SetUnclickAfterDoing).Default(true);
  P.Property(u"OnClick", &T::OnClick);
}

// These Defaults agree with Create: AutoGrayScale, ShowCaption and SyncImageIndex start true,
// HotImageIndex starts at -1, and Width and Height start at 0.
CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarLargeButton, P) {
  using T = TnbBarLargeButton;
  P.Property(u"AutoGrayScale", &T::AutoGrayScale, &T::SetAutoGrayScale).Default(true);
  P.Property(u"GlyphLayout", &T::GlyphLayout, &T::SetGlyphLayout).Default(glTop);
  P.Property(u"Height", &T::Height, &T::SetHeight).Default(0);
  P.Property(u"HotGlyph", &T::HotGlyph, &T::SetHotGlyph);
  P.Property(u"HotImageIndex", &T::HotImageIndex, &T::SetHotImageIndex).Default(-1);
  P.Property(u"ShowCaption", &T::ShowCaption, &T::SetShowCaption).Default(true);
  P.Property(u"Width", &T::Width, &T::SetWidth).Default(0);
  P.Property(u"SyncImageIndex", &T::SyncImageIndex, &T::SetSyncImageIndex).Default(true);
}

CL_IMPLEMENT_CLASS(TnbBarLabel)

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarSeparator, P) {
  using T = TnbBarSeparator;
  P.Property(u"ShowCaption", &T::ShowCaption, &T::SetShowCaption).Default(true);
}

CL_IMPLEMENT_CLASS(TnbBarApplicationMenuButtonItem)

CL_IMPLEMENT_CLASS_PUBLISHED(TCustomnbBarSubItem, P) {
  using T = TCustomnbBarSubItem;
  P.Property(u"BarSize", &T::BarSize, &T::SetBarSize).Default(0);
  P.Property(u"Detachable", &T::Detachable, &T::SetDetachable).Default(false);
  // DetachingBar is streamed as the index of a bar in the manager's Bars list, with -1 for none;
  // SetDetachingBar turns that index into the bar object.
  P.Property(u"DetachingBar", &T::DetachingBar, &T::SetDetachingBar).Default(-1);
  P.Property(u"Glyph", &T::Glyph, &T::SetGlyph);
  P.Property(u"ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  P.Property(u"ItemLinks", &T::ItemLinks, &T::SetItemLinks);
  P.Property(u"LargeGlyph", &T::LargeGlyph, &T::SetLargeGlyph);
  P.Property(u"LargeImageIndex", &T::LargeImageIndex, &T::SetLargeImageIndex).Default(-1);
  P.Property(u"ShowCaption", &T::ShowCaption, &T::SetShowCaption).Default(true);
  P.Property(u"OnClick", &T::OnClick);
  P.Property(u"OnDetaching", &T::OnDetaching);
  P.Property(u"OnPaintBar", &T::OnPaintBar);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarSubItem, P) {
  using T = TnbBarSubItem;
  P.Property(u"AllowCustomizing", &T::AllowCustomizing, &T::SetAllowCustomizing).Default(true);
  P.Property(u"OnCloseUp", &T::OnCloseUp);
  P.Property(u"OnPopup", &T::OnPopup);
}

// --- TnbBarButton ----------------------------------------------------------------

void TnbBarButton::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FCloseSubMenuOnClick = true;
  FDropDownEnabled = true;
  FUnclickAfterDoing = true;
}

void TnbBarButton::Click() {
  // Only an enabled checkable button toggles Down, and it does so before the inherited Click runs,
  // so whatever that triggers sees the new state. SetDown can still refuse to raise the last down
  // button of a group.
  if (Enabled() && FInternalStates.Contains(bstChecked)) SetDown(!FDown);
  inherited::Click();
}

TnbBarCustomizationActions TnbBarButton::SupportedCustomizationActions() {
  TnbBarCustomizationActions result = inherited::SupportedCustomizationActions();
  // Every button offers a paint-style change, but a group change is offered only at design time.
  result.Include(caChangeButtonPaintStyle);
  if (Designing()) result.Include(caChangeButtonGroup);
  return result;
}

// The drop-down menu's links count as this button's links, so CanContainItem's recursion check
// sees through the menu. The result is null when there is no menu.
TnbBarItemLinks* TnbBarButton::GetItemLinks() { return FDropDownMenu ? FDropDownMenu->ItemLinks() : nullptr; }

void TnbBarButton::DropDownFor(TnbBarItemControl* AControl, TCustomnbBarControl* ABarWindow, const TPoint& P,
                               const TSize& AControlSize, Boolean AShowAnimation, Boolean AByMouse) {
  TnbBarPopupMenu* menu = FDropDownMenu;
  if (!menu || !AControl || !ABarWindow) return;
  // In a submenu or a vertical bar the menu opens beside the control, offset by its width;
  // otherwise it opens below, offset by its height. For example, an 80x22 control on a horizontal
  // toolbar passes 0 and 22 to PopupEx.
  const Boolean beside = ABarWindow->Kind() == bkSubMenu || ABarWindow->IsRealVertical();
  // The menu's handlers may free the control, its bar window, the menu or
  // the form.
  TWeakRef<TnbBarPopupMenu> menuAlive(menu);
  TvlObjectLinkScope controlAlive(AControl);
  TvlObjectLinkScope barAlive(ABarWindow);
  // The menu knows its owner control only while PopupEx runs. The Finally clears it even if
  // PopupEx throws, but only if the menu still exists.
  menu->SetOwnerItemControl(AControl);
  {
    Finally forget([&] {
      if (menuAlive) menu->SetOwnerItemControl(nullptr);
    });
    menu->PopupEx(P.X, P.Y, beside ? AControlSize.cx : 0, beside ? 0 : AControlSize.cy, AShowAnimation, nullptr, false,
                  ABarWindow);
  }
  // Anything may have been freed while the popup ran, so each object is checked again before it is
  // used.
  if (!menuAlive || !controlAlive.Alive() || !barAlive.Alive() || !menu->ItemLinks()) return;
  auto* window = dynamic_cast<TnbBarSubMenuControl*>(menu->ItemLinks()->BarControl());
  if (!window || window->State().Contains(bsDestroying)) return;
  // The drop-down button is recorded only on a live submenu window built for the menu's links.
  window->SetDropDownButton(AControl);
  TvlObjectLinkScope windowAlive(window);
  // A menu opened from the keyboard preselects its first selectable link, so key navigation starts
  // there.
  if (!AByMouse)
    if (TnbBarItemLink* first = menu->ItemLinks()->GetFirstSelectableLink(); first && first->Control())
      window->SetKeySelectedControl(first->Control());
  // Selecting a control can run code that frees windows, so the window and the bar are checked
  // again before the bar's child-bar link is updated.
  if (!windowAlive.Alive() || !barAlive.Alive()) return;
  if (ABarWindow->Kind() == bkSubMenu && ABarWindow->ChildBar() != window) ABarWindow->SetChildBar(window);
}

void TnbBarButton::PaintStyleChanged() {
  NotifyLinks(lnPaintStyle);
  RepaintBars(nbAllBarKinds());
}

String TnbBarButton::GetNewItemCaption() { return vlGetResourceStringText(nbSBAR_NEWBUTTONCAPTION); }

// The style is derived from two internal flags. For example, {bstChecked, bstDropDown} gives
// bsCheckedDropDown and no flags gives bsDefault.
TnbBarButtonStyle TnbBarButton::ButtonStyle() const {
  const Boolean checked = FInternalStates.Contains(bstChecked);
  const Boolean dropDown = FInternalStates.Contains(bstDropDown);
  if (checked && dropDown) return bsCheckedDropDown;
  if (checked) return bsChecked;
  return dropDown ? bsDropDown : bsDefault;
}

void TnbBarButton::SetButtonStyle(TnbBarButtonStyle Value) {
  if (ButtonStyle() == Value) return;
  TnbBarButtonStates states;
  // Both flags are rebuilt from Value, and the button is raised whatever its old Down was. For
  // example, bsDropDown leaves only bstDropDown set.
  if (Value == bsChecked || Value == bsCheckedDropDown) states.Include(bstChecked);
  if (Value == bsDropDown || Value == bsCheckedDropDown) states.Include(bstDropDown);
  FInternalStates = states;
  FDown = false;
  if (!IsLoading()) RepaintBars(nbAllBarKinds());
  Changed();
}

void TnbBarButton::SetGroupIndex(Integer Value) {
  // Only a checkable button joins a group.
  FGroupIndex = FInternalStates.Contains(bstChecked) ? Value : 0;
  FDown = false;
}

void TnbBarButton::SetAllowAllUp(Boolean Value) {
  FAllowAllUp = Value;
  if (FGroupIndex == 0) return;
  // The flag is written straight into each member's field. This keeps the group in step without
  // re-entering SetAllowAllUp on every member.
  ForEachGroupButton(this, [&](TnbBarButton* AOther) { AOther->FAllowAllUp = Value; });
}

void TnbBarButton::SetDown(Boolean Value) {
  // Nothing happens when the value is unchanged, and a non-checkable button is never pressed.
  if (Value == FDown || (Value && !FInternalStates.Contains(bstChecked))) return;
  TnbBarButton* raised = nullptr;
  // While loading, group rules are skipped, so stored Down values are taken exactly as they were
  // saved.
  if (!IsLoading() && FInternalStates.Contains(bstChecked) && FGroupIndex != 0) {
    if (Value) {
      // Pressing a group member finds the first other member that is down; that button is raised
      // only after this one is down and repainted.
      ForEachGroupButton(this, [&](TnbBarButton* AOther) {
        if (!raised && AOther->FInternalStates.Contains(bstChecked) && AOther->FDown) raised = AOther;
      });
    } else {
      // A group without AllowAllUp always keeps one button down.
      Boolean anotherDown = false;
      ForEachGroupButton(this, [&](TnbBarButton* AOther) {
        if (AOther->FInternalStates.Contains(bstChecked) && AOther->FDown) anotherDown = true;
      });
      // Releasing the only down button of a group without AllowAllUp is refused. For example, with
      // A and B grouped and A down, SetDown(false) on A leaves A down.
      if (!FAllowAllUp && !anotherDown) return;
    }
  }
  FDown = Value;
  if (IsLoading()) return;
  RepaintControls();
  // By now this button is down, so the raised button's own SetDown(false) finds another member
  // down and is not refused.
  if (raised) raised->SetDown(false);
}

void TnbBarButton::SetDropDownEnabled(Boolean Value) {
  if (FDropDownEnabled == Value) return;
  FDropDownEnabled = Value;
  if (!IsLoading()) RepaintControls();
}

void TnbBarButton::SetLowered(Boolean Value) {
  if (FLowered == Value) return;
  FLowered = Value;
  if (!IsLoading()) RepaintBars(nbAllBarKinds());
}

void TnbBarButton::SetDropDownMenu(TnbBarPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  // A menu whose links already reach this button would nest the button inside itself, so it is
  // rejected. Without the LinksReference hook no such check is made.
  if (Value && Value->ItemLinks() && hooks.LinksReference && hooks.LinksReference(Value->ItemLinks(), this))
    throw EnbException(vlGetResourceStringText(nbSBAR_RECURSIVEMENUS));
  // The free notification moves from the old menu to the new one, so Notification can clear
  // FDropDownMenu when the menu is freed.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TnbBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

Boolean TnbBarButton::IsDownStored() { return !FActionLink || !FActionLink->IsCheckedLinked(); }

// --- TnbBarLargeButton -----------------------------------------------------------

void TnbBarLargeButton::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The hot glyph bitmap belongs to the button and is freed in Destroy. Its changes reach
  // HotGlyphBitmapChanged, which repaints unless the button is loading.
  FHotGlyph = New<TBitmap>();
  FHotGlyph->SetOnChange(TNotifyEvent(this, &TnbBarLargeButton::HotGlyphBitmapChanged));
  FAutoGrayScale = true;
  FShowCaption = true;
  FSyncImageIndex = true;
  FHotImageIndex = -1;
}

void TnbBarLargeButton::Destroy() {
  FreeAndNil(FHotGlyph);
  inherited::Destroy();
}

TnbBarCustomizationActions TnbBarLargeButton::SupportedCustomizationActions() {
  TnbBarCustomizationActions result = inherited::SupportedCustomizationActions();
  // Large buttons take away the paint-style action that TnbBarButton adds.
  result.Exclude(caChangeButtonPaintStyle);
  return result;
}

void TnbBarLargeButton::SetImageIndex(Integer Value) {
  // FSetImageIndex marks an ImageIndex that came from form data, not one copied by
  // synchronization.
  if (IsLoading() && !FInSyncImageIndex) FSetImageIndex = true;
  if (!FInSyncImageIndex) {
    // Old form data gave only ImageIndex: the large image follows it.
    if (IsLoading() && FLargeImageIndex == -1 && (FSyncImageIndex || !FSetSyncImageIndex)) {
      FInSyncImageIndex = true;
      Finally done([&] { FInSyncImageIndex = false; });
      SetLargeImageIndex(Value);
    } else if (!FSetSyncImageIndex) {
      // Outside that case, setting ImageIndex directly turns sync off unless SyncImageIndex itself
      // was read from the data. After Loaded that flag is clear, so any later direct change turns
      // sync off.
      FSyncImageIndex = false;
    }
  }
  inherited::SetImageIndex(Value);
}

void TnbBarLargeButton::SetLargeImageIndex(Integer Value) {
  // Only a LargeImageIndex read from data is marked; a value copied by synchronization is not.
  if (IsLoading() && !FInSyncImageIndex) FSetLargeImageIndex = true;
  inherited::SetLargeImageIndex(Value);
}

void TnbBarLargeButton::LargeGlyphChanged() {
  // With sync on, a change of the large image copies the large index into ImageIndex.
  // FInSyncImageIndex keeps the copy from echoing back through SetImageIndex.
  if (FSyncImageIndex && !FInSyncImageIndex) {
    if (IsLoading() && FSetImageIndex) {
      // When ImageIndex was already read from data, sync stays on only if the two indexes agree.
      // For example, loading ImageIndex=3 and then LargeImageIndex=7 turns sync off and keeps both
      // values.
      FSyncImageIndex = FLargeImageIndex == FImageIndex;
    } else {
      FInSyncImageIndex = true;
      Finally done([&] { FInSyncImageIndex = false; });
      SetImageIndex(FLargeImageIndex);
    }
  }
  inherited::LargeGlyphChanged();
}

void TnbBarLargeButton::SetSyncImageIndex(Boolean Value) {
  if (IsLoading() && !FInSyncImageIndex) FSetSyncImageIndex = true;
  if (FSyncImageIndex == Value) return;
  FSyncImageIndex = Value;
  // Turning sync on copies LargeImageIndex into ImageIndex at once.
  if (Value && !FInSyncImageIndex) {
    FInSyncImageIndex = true;
    Finally done([&] { FInSyncImageIndex = false; });
    SetImageIndex(FLargeImageIndex);
  }
}

void TnbBarLargeButton::Loaded() {
  // The load markers are cleared, so sets made after loading count as runtime changes.
  FSetImageIndex = false;
  FSetLargeImageIndex = false;
  FSetSyncImageIndex = false;
  inherited::Loaded();
}

void TnbBarLargeButton::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // ImageIndex goes through this filer property and is written only while sync is off. While sync
  // is on it is rebuilt from LargeImageIndex, and reading it still passes through SetImageIndex's
  // load logic.
  Filer->DefineProperty(u"ImageIndex", TReaderProc(this, &TnbBarLargeButton::ReadImageIndex),
                        TWriterProc(this, &TnbBarLargeButton::WriteImageIndex), !FSyncImageIndex);
}

void TnbBarLargeButton::ReadImageIndex(TReader* Reader) { SetImageIndex(Reader->ReadInteger()); }

void TnbBarLargeButton::WriteImageIndex(TWriter* Writer) { Writer->WriteInteger(FImageIndex); }

// LargeImageIndex is stored unless an action link supplies the image index.
Boolean TnbBarLargeButton::IsLargeImageIndexStored() { return !FActionLink || !FActionLink->IsImageIndexLinked(); }

void TnbBarLargeButton::WidthChanged() { RepaintBars(nbAllBarKinds()); }

void TnbBarLargeButton::SetAutoGrayScale(Boolean Value) {
  if (FAutoGrayScale == Value) return;
  FAutoGrayScale = Value;
  if (!IsLoading()) RepaintControls();
}

void TnbBarLargeButton::SetHeight(Integer Value) {
  // Negative sizes are ignored; 0 is the Default.
  if (Value < 0 || Value == FHeight) return;
  FHeight = Value;
  if (!IsLoading()) RepaintBars(nbAllBarKinds());
}

// Value's picture is assigned into the button's own bitmap, which keeps its ownership and its
// change handler.
void TnbBarLargeButton::SetHotGlyph(TBitmap* Value) { FHotGlyph->Assign(Value); }

void TnbBarLargeButton::SetHotImageIndex(Integer Value) {
  if (FHotImageIndex == Value) return;
  FHotImageIndex = Value;
  if (!IsLoading()) HotGlyphChanged();
}

void TnbBarLargeButton::HotGlyphBitmapChanged(TObject*) {
  if (!IsLoading()) HotGlyphChanged();
}

// --- Labels and separators -----------------------------------------------------

void TnbBarLabel::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FShowCaption = true;
}

Boolean TnbBarSeparator::CanBePlacedOn(Boolean AInMenu, TnbBar*, String& AErrorText) {
  // A separator may only be placed in a menu. AErrorText is cleared on success and set to the
  // resource message on refusal.
  if (AInMenu) {
    AErrorText.clear();
    return true;
  }
  AErrorText = vlGetResourceStringText(nbSBAR_CANTPLACESEPARATOR);
  return false;
}

TnbBarCustomizationActions TnbBarSeparator::SupportedCustomizationActions() {
  TnbBarCustomizationActions result = inherited::SupportedCustomizationActions();
  // Separators do not offer the recent-list action.
  result.Exclude(caChangeRecentList);
  return result;
}

String TnbBarSeparator::GetNewItemCaption() { return vlGetResourceStringText(nbSBAR_NEWSEPARATORCAPTION); }

// --- Sub-items -------------------------------------------------------------------

void TCustomnbBarSubItem::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  // The link collection is made through a hook. Without it FItemLinks stays null, and the
  // link-based methods below return early.
  if (hooks.CreateOwnedLinks) FItemLinks = hooks.CreateOwnedLinks(FBarManager, this);
  FShowCaption = true;
}

void TCustomnbBarSubItem::Destroy() {
  // The detaching bar is released first, so that bar stops pointing at this item.
  SetDetachingBar(-1);
  TnbBarItemLinks* links = FItemLinks;
  // FItemLinks is nulled before the collection is freed, so nothing reached during freeing finds
  // it through this item.
  FItemLinks = nullptr;
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (links && hooks.FreeLinks) hooks.FreeLinks(links);
  inherited::Destroy();
}

TnbBarCustomizationActions TCustomnbBarSubItem::SupportedCustomizationActions() {
  TnbBarCustomizationActions result = inherited::SupportedCustomizationActions();
  if (Designing()) result.Include(caChangeButtonGroup);
  return result;
}

void TCustomnbBarSubItem::BarManagerChanged() {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  // A manager change is passed on to the owned links, if any.
  if (FItemLinks && hooks.SetLinksManager) hooks.SetLinksManager(FItemLinks, FBarManager);
}

void TCustomnbBarSubItem::BarNotification(TOperation AOperation, TnbBar* ABar) {
  if (AOperation == opRemove && ABar && ABar == FDetachingBar) SetDetachingBar(-1);
}

// The bar is held as a pointer and reported as its current index. For example, the bar now third
// in Bars gives 2.
Integer TCustomnbBarSubItem::DetachingBar() { return FDetachingBar ? FDetachingBar->Index() : -1; }

void TCustomnbBarSubItem::SetDetachingBar(Integer Value) {
  TnbBars* bars = FBarManager ? FBarManager->Bars() : nullptr;
  // A missing manager, an empty bar list or an out-of-range value all mean no bar. For example,
  // with 3 bars a value of 5 becomes -1.
  if (!bars || bars->Count() == 0 || Value < -1 || Value >= bars->Count()) Value = -1;
  TnbBar* bar = Value == -1 ? nullptr : bars->Bars(Value);
  if (bar == FDetachingBar) return;
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (FDetachingBar) {
    // The old bar is told it has no detaching item and is unhooked before the new bar is taken.
    if (hooks.SetBarDetachingItem) hooks.SetBarDetachingItem(FDetachingBar, nullptr);
    FDetachingBar->RemoveFreeNotification(this);
  }
  FDetachingBar = bar;
  if (!FDetachingBar) return;
  // The bar being freed is told to the sub-item as its removal.
  FDetachingBar->FreeNotification(this);
  if (hooks.SetBarDetachingItem) hooks.SetBarDetachingItem(FDetachingBar, this);
}

void TCustomnbBarSubItem::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Freeing the detaching bar is routed to BarNotification, which drops it.
  if (Operation == opRemove && FDetachingBar && AComponent == FDetachingBar) BarNotification(opRemove, FDetachingBar);
}

void TCustomnbBarSubItem::SetIsInternal(Boolean Value) {
  FIsInternal = Value;
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (FItemLinks && hooks.SetLinksInternal) hooks.SetLinksInternal(FItemLinks, Value);
}

// The section is the base section with "SubItem_" and the component name appended. For example,
// "Layout" and "mnuFile" give "LayoutSubItem_mnuFile".
String TCustomnbBarSubItem::LinksSection(const String& ABaseSection) { return ABaseSection + u"SubItem_" + Name(); }

void TCustomnbBarSubItem::SaveLinksToIni(TCustomIniFile* AIniFile, const String& ABaseSection,
                                         TnbBarStoringKind AKind) {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  // Without a name there is no section key, so unnamed sub-items store nothing.
  if (Name().empty() || !FItemLinks || !hooks.SaveLinks) return;
  hooks.SaveLinks(FItemLinks, AIniFile, LinksSection(ABaseSection), AKind);
}

void TCustomnbBarSubItem::LoadLinksFromIni(TCustomIniFile* AIniFile, const String& ABaseSection,
                                           TnbBarStoringKind AKind) {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (Name().empty() || !FItemLinks || !hooks.LoadLinks) return;
  const String section = LinksSection(ABaseSection);
  // A section without ItemLinkCount holds no saved links, so the current links are kept.
  if (AIniFile->ReadInteger(section, u"ItemLinkCount", -1) == -1) return;
  hooks.LoadLinks(FItemLinks, AIniFile, section, AKind);
}

void TCustomnbBarSubItem::LoadMostRecentlyUsed(TCustomIniFile* AIniFile, const String& ABaseSection) {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (Name().empty() || !FItemLinks || !hooks.LoadMostRecentlyUsed) return;
  hooks.LoadMostRecentlyUsed(FItemLinks, AIniFile, LinksSection(ABaseSection));
}

void TCustomnbBarSubItem::ResetToSavedState(TCustomIniFile* AIniFile, const String& ABaseSection) {
  if (Name().empty()) return;
  LoadLinksFromIni(AIniFile, ABaseSection, skIni);
  LoadMostRecentlyUsed(AIniFile, ABaseSection);
  // Then every item the sub-item shows does the same.
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (!FItemLinks || !hooks.LinksItemCount || !hooks.LinksItem) return;
  // The owned items are reset with the same base section. This sub-item is skipped where it
  // appears among its own items.
  for (Integer i = 0; i < hooks.LinksItemCount(FItemLinks); ++i)
    if (TnbBarItem* item = hooks.LinksItem(FItemLinks, i); item && item != this)
      item->ResetToSavedState(AIniFile, ABaseSection);
}

void TCustomnbBarSubItem::DropDown(Boolean AByMouse) {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  // Dropping down is done entirely by the hook; without the hook nothing happens.
  if (hooks.DropDownSubItem) hooks.DropDownSubItem(this, AByMouse);
}

Boolean TCustomnbBarSubItem::CanContainItem(TnbBarItem* AItem, String& AErrorText) {
  AErrorText.clear();
  if (!AItem) return false;
  String text;
  // An item that cannot go into a menu passes its own reason on in AErrorText.
  if (!AItem->CanBePlacedOn(true, nullptr, text)) {
    AErrorText = text;
    return false;
  }
  // A sub-item never holds itself, nor an item whose own links reach it.
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  TnbBarItemLinks* links = AItem->GetItemLinks();
  // GetItemLinks lets a button's drop-down menu or a nested sub-item's links be searched for this
  // sub-item.
  if (AItem == this || (links && hooks.LinksReference && hooks.LinksReference(links, this))) {
    AErrorText = vlGetResourceStringText(nbSBAR_RECURSIVEMENUS);
    return false;
  }
  return true;
}

void TCustomnbBarSubItem::DoPaintBar(TCanvas* ACanvas, const TRect& ARect) {
  if (!OnPaintBar.Assigned()) return;
  // The handler may free the sub-item or its form.
  TDispatchHold hold(this);
  OnPaintBar(this, ACanvas, ARect);
}

void TCustomnbBarSubItem::DoCloseUp() {
  if (!OnCloseUp.Assigned()) return;
  // The handler may free the sub-item or its form.
  TDispatchHold hold(this);
  OnCloseUp(this);
}

void TCustomnbBarSubItem::DoDetaching() {
  if (!OnDetaching.Assigned()) return;
  // The handler may free the sub-item or its form.
  TDispatchHold hold(this);
  OnDetaching(this);
}

void TCustomnbBarSubItem::DoPopup() {
  if (!OnPopup.Assigned()) return;
  // The handler may free the sub-item or its form.
  TDispatchHold hold(this);
  OnPopup(this);
}

void TnbBarSubItem::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FAllowCustomizing = true;
}

// Merging is allowed only with another TnbBarSubItem.
Boolean TnbBarSubItem::CanMergeWith(TnbBarItem* AItem) { return dynamic_cast<TnbBarSubItem*>(AItem) != nullptr; }

String TnbBarSubItem::GetNewItemCaption() { return vlGetResourceStringText(nbSBAR_NEWSUBITEMCAPTION); }
