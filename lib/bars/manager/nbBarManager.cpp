/*
 * Implements the bar manager, the component that owns a form's bars, items, groups and docks and
 * holds the settings they share. Create checks the owner, then builds the option objects, lists,
 * painter, brushes and fonts; Destroy frees the groups and items itself after clearing their back
 * pointers. BeginUpdate and EndUpdate nest by counting, and only the outermost pair stops the
 * docks' drawing and then re-aligns them. Style, look-and-feel and theme changes all lead to
 * StyleChanged, which makes a new painter before the bar windows and docks pick it up. Loaded
 * links the streamed items, applies the loaded visibilities, captures the saved state and then
 * reads the stored layout, in that order.
 */
#include "lib/bars/manager/nbBarManager.h"

#include "platform/classes/IniFiles.h"

#include <algorithm>

#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/input/nbBarHooks.h"
#include "lib/bars/input/nbScreenTips.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/nbCore.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Lists.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/Windows.h"

// Every Default given here must match what Create sets, since values equal to it are not streamed.
// The image-list and icon properties are Stored(false) because they forward to ImageOptions, which
// is streamed as a property of its own.
CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarManager, P) {
  using T = TnbBarManager;
  P.Property(u"AllowCallFromAnotherForm", &T::AllowCallFromAnotherForm, &T::SetAllowCallFromAnotherForm)
      .Default(false);
  P.Property(u"AllowReset", &T::AllowReset, &T::SetAllowReset).Default(true);
  P.Property(u"AlwaysMerge", &T::AlwaysMerge, &T::SetAlwaysMerge).Default(false);
  P.Property(u"AlwaysSaveText", &T::AlwaysSaveText, &T::SetAlwaysSaveText).Default(false);
  P.Property(u"AutoAlignBars", &T::AutoAlignBars, &T::SetAutoAlignBars).Default(false);
  P.Property(u"AutoDockColor", &T::AutoDockColor, &T::SetAutoDockColor).Default(true);
  P.Property(u"AutoHideEmptyBars", &T::AutoHideEmptyBars, &T::SetAutoHideEmptyBars).Default(false);
  P.Property(u"Backgrounds", &T::Backgrounds, &T::SetBackgrounds);
  // 11 is DefaultButtonArrowWidth, the value Create sets.
  P.Property(u"ButtonArrowWidth", &T::ButtonArrowWidth, &T::SetButtonArrowWidth).Default(11);
  P.Property(u"CanCustomize", &T::CanCustomize, &T::SetCanCustomize).Default(true);
  P.Property(u"Categories", &T::Categories, &T::SetCategories).NoDefault();
  P.Property(u"DockColor", &T::DockColor, &T::SetDockColor)
      .Type(TypeInfoTColor())
      .NoDefault()
      .Stored(&T::IsDockColorStored);
  P.Property(u"DisabledImages", &T::DisabledImages, &T::SetDisabledImages).Stored(false);
  P.Property(u"DisabledLargeImages", &T::DisabledLargeImages, &T::SetDisabledLargeImages).Stored(false);
  P.Property(u"FlatCloseButton", &T::FlatCloseButton, &T::SetFlatCloseButton).Default(false);
  P.Property(u"Font", &T::Font, &T::SetFont).NoDefault();
  P.Property(u"HelpButtonGlyph", &T::HelpButtonGlyph, &T::SetHelpButtonGlyph).NoDefault();
  P.Property(u"HelpContext", &T::HelpContext, &T::SetHelpContext).Default(0);
  P.Property(u"HideFloatingBarsWhenInactive", &T::HideFloatingBarsWhenInactive,
             &T::SetHideFloatingBarsWhenInactive)
      .Default(true);
  P.Property(u"HotImages", &T::HotImages, &T::SetHotImages).Stored(false);
  P.Property(u"ImageListBkColor", &T::ImageListBkColor, &T::SetImageListBkColor)
      .Type(TypeInfoTColor())
      .Stored(false);
  P.Property(u"ImageOptions", &T::ImageOptions, &T::SetImageOptions).NoDefault();
  P.Property(u"Images", &T::Images, &T::SetImages).Stored(false);
  P.Property(u"IniFileName", &T::IniFileName, &T::SetIniFileName).NoDefault();
  P.Property(u"LargeButtonArrowWidth", &T::LargeButtonArrowWidth, &T::SetLargeButtonArrowWidth).Default(13);
  P.Property(u"LargeIcons", &T::LargeIcons, &T::SetLargeIcons).Stored(false);
  P.Property(u"LargeImages", &T::LargeImages, &T::SetLargeImages).Stored(false);
  P.Property(u"MakeDisabledImagesFaded", &T::MakeDisabledImagesFaded, &T::SetMakeDisabledImagesFaded)
      .Stored(false);
  P.Property(u"LookAndFeel", &T::LookAndFeel, &T::SetLookAndFeel).NoDefault();
  P.Property(u"MenuAnimations", &T::MenuAnimations, &T::SetMenuAnimations).Default(maNone);
  P.Property(u"MenusShowRecentItemsFirst", &T::MenusShowRecentItemsFirst, &T::SetMenusShowRecentItemsFirst)
      .Default(true);
  // 95 is DefaultMostRecentItemsPercents, set in Create through SetMostRecentItemsPercents.
  P.Property(u"MostRecentItemsPercents", &T::MostRecentItemsPercents, &T::SetMostRecentItemsPercents).Default(95);
  P.Property(u"NotDocking", &T::NotDocking, &T::SetNotDocking).Default(0);
  P.Property(u"PopupMenuLinks", &T::PopupMenuLinks, &T::SetPopupMenuLinks).NoDefault();
  P.Property(u"RegistryPath", &T::RegistryPath, &T::SetRegistryPath).NoDefault();
  P.Property(u"Scaled", &T::Scaled, &T::SetScaled).Default(true);
  P.Property(u"ShowCloseButton", &T::ShowCloseButton, &T::SetShowCloseButton).Default(false);
  P.Property(u"ShowFullMenusAfterDelay", &T::ShowFullMenusAfterDelay, &T::SetShowFullMenusAfterDelay)
      .Default(true);
  P.Property(u"ShowHelpButton", &T::ShowHelpButton, &T::SetShowHelpButton).Default(false);
  P.Property(u"ShowHint", &T::ShowHint, &T::SetShowHint).Default(true);
  P.Property(u"ShowHintForDisabledItems", &T::ShowHintForDisabledItems, &T::SetShowHintForDisabledItems)
      .Default(true);
  P.Property(u"ShowShortCutInHint", &T::ShowShortCutInHint, &T::SetShowShortCutInHint).Default(false);
  P.Property(u"StretchGlyphs", &T::StretchGlyphs, &T::SetStretchGlyphs).Stored(false);
  P.Property(u"StoreInIniFile", &T::StoreInIniFile, &T::SetStoreInIniFile).Default(false);
  P.Property(u"StoreInRegistry", &T::StoreInRegistry, &T::SetStoreInRegistry).Default(false);
  // bmsEnhanced is the style Create passes to SetStyle.
  P.Property(u"Style", &T::Style, &T::SetStyle).Default(bmsEnhanced);
  P.Property(u"SunkenBorder", &T::SunkenBorder, &T::SetSunkenBorder).Default(false);
  P.Property(u"UseF10ForMenu", &T::UseF10ForMenu, &T::SetUseF10ForMenu).Default(true);
  P.Property(u"UseFullReset", &T::UseFullReset, &T::SetUseFullReset).Default(false);
  P.Property(u"UseLargeImagesForLargeIcons", &T::UseLargeImagesForLargeIcons,
             &T::SetUseLargeImagesForLargeIcons)
      .Stored(false);
  P.Property(u"UseSystemFont", &T::UseSystemFont, &T::SetUseSystemFont).NoDefault();
  // 21 is DefaultWaitForDockingTimeMs, set by Create.
  P.Property(u"WaitForDockingTime", &T::WaitForDockingTime, &T::SetWaitForDockingTime).Default(21);
  P.Property(u"OnBarAdd", &T::OnBarAdd);
  P.Property(u"OnBarAfterReset", &T::OnBarAfterReset);
  P.Property(u"OnBarBeforeReset", &T::OnBarBeforeReset);
  P.Property(u"OnBarClose", &T::OnBarClose);
  P.Property(u"OnBarDelete", &T::OnBarDelete);
  P.Property(u"OnBarDockingStyleChange", &T::OnBarDockingStyleChange);
  P.Property(u"OnBarVisibleChange", &T::OnBarVisibleChange);
  P.Property(u"OnItemLinkAdd", &T::OnItemLinkAdd);
  P.Property(u"OnItemLinkChange", &T::OnItemLinkChange);
  P.Property(u"OnItemLinkDelete", &T::OnItemLinkDelete);
  P.Property(u"OnMergeItemLink", &T::OnMergeItemLink);
  P.Property(u"OnCloseButtonClick", &T::OnCloseButtonClick);
  P.Property(u"OnDocking", &T::OnDocking);
  P.Property(u"OnHelpButtonClick", &T::OnHelpButtonClick);
  P.Property(u"OnHideCustomizingForm", &T::OnHideCustomizingForm);
  P.Property(u"OnMenuMerge", &T::OnMenuMerge);
  P.Property(u"OnMerge", &T::OnMerge);
  P.Property(u"OnShowCustomizingForm", &T::OnShowCustomizingForm);
  P.Property(u"OnShowCustomizingPopup", &T::OnShowCustomizingPopup);
  P.Property(u"OnShowToolbarsPopup", &T::OnShowToolbarsPopup);
  P.Property(u"OnClickItem", &T::OnClickItem);
}

namespace {

constexpr Integer DefaultButtonArrowWidth = 11;
constexpr Integer DefaultLargeButtonArrowWidth = 13;
constexpr Byte DefaultMostRecentItemsPercents = 95;
constexpr Integer DefaultWaitForDockingTimeMs = 21;
// The dock sizes a form may give: the window system's coordinate range.
constexpr Integer MaxDockControlSize = 32767;

// The theme parts the XP painter draws with.
const TnbThemedObjectTypes XPPainterThemes{totComboBox, totEdit,   totProgress, totRebar, totScrollBar,
                                          totSpin,     totStatus, totToolBar,  totWindow};

TnbBarManagerStyle StyleOfKind(TvlLookAndFeelKind AKind) {
  // A kind that is not listed falls through to bmsEnhanced.
  switch (AKind) {
    case lfFlat: return bmsEnhanced;
    case lfStandard: return bmsStandard;
    case lfUltraFlat: return bmsFlat;
    case lfOffice11: return bmsOffice11;
  }
  return bmsEnhanced;
}

// Red is the low byte: RGBColor(255, 128, 0) is 0x0080FF. The three helpers below take a colour
// apart in the same layout.
TColor RGBColor(Integer R, Integer G, Integer B) { return TColor(R | (G << 8) | (B << 16)); }
Integer RedOf(TColor C) { return C & 0xFF; }
Integer GreenOf(TColor C) { return (C >> 8) & 0xFF; }
Integer BlueOf(TColor C) { return (C >> 16) & 0xFF; }

// The button face lightened: each channel plus 16% of its distance to white.
Integer Lightened(Integer C) { return C + (255 - C) * 16 / 100; }

// ColorToRGB turns system colour constants into real RGB before the GDI call. The caller owns the
// brush, and DestroyToolbarsBrushes frees it.
win::HBRUSH SolidBrush(TColor AColor) { return win::CreateSolidBrush(ColorToRGB(AColor)); }

}  // namespace

// --- Creation and destruction ----------------------------------------------

void TnbBarManager::Create(TComponent* AOwner) {
  // bisCreating stays set while the checks run. If one of them throws, BeforeDestruction and
  // Destroy see the flag and skip all teardown, since nothing has been built yet.
  FInternalState.Include(bisCreating);
  // With no owner, the application's main form is used.
  if (!AOwner && Application) AOwner = Application->MainForm();
  // Owner() later casts to TWinControl, so any other owner is refused here.
  if (!dynamic_cast<TWinControl*>(AOwner)) throw EnbException(vlGetResourceStringText(nbSBAR_BARMANAGERBADOWNER));
  // Only one manager per owner: a second one on the same form raises before anything is
  // registered.
  for (Integer i = 0; i < nbBarManagerCount(); ++i)
    if (nbBarManagers(i)->TComponent::Owner() == AOwner)
      throw EnbException(vlGetResourceStringText(nbSBAR_BARMANAGERMORETHANONE));
  // The flag is cleared only after every check has passed, so from here on Destroy does the full
  // teardown.
  FInternalState.Exclude(bisCreating);

  inherited::Create(AOwner);
  nbAddBarManager(this, this);
  // FRegistered lets Destroy unregister only a manager that was actually registered.
  FRegistered = true;
  nbBarHooksManagerAdded(this);

  FBackgrounds = New<TnbBarBackgrounds>(this);
  FLookAndFeel = New<TvlLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TvlLookAndFeelChangedEvent(this, &TnbBarManager::LookAndFeelChanged));
  // No painter exists yet, so SetStyle always runs StyleChanged here. Its loops test FBars, and
  // DockControlCount() returns 0 while FDockControls is nil, so it runs before those lists exist.
  SetStyle(bmsEnhanced);
  FAllowReset = true;
  FAutoDockColor = true;
  FItems = New<TList>();
  FCategories = New<TnbBarManagerCategories>(this);
  FDockControls = New<TList>();
  FBars = New<TnbBars>(this);
  FCanCustomize = true;
  FDockColor = clBtnFace;
  FBarCaptionFont = New<TFont>();
  FEditFont = New<TFont>();
  FFont = New<TFont>();
  FFont->SetOnChange(TNotifyEvent(this, &TnbBarManager::FontChanged));
  FGroups = New<TList>();
  FHelpButtonGlyph = New<TBitmap>();
  FHideFloatingBarsWhenInactive = true;
  FThemeChangedNotificator = New<TnbThemeChangedNotificator>();
  FThemeChangedNotificator->SetOnThemeChanged(TnbThemeChangedEvent(this, &TnbBarManager::ThemeChanged));
  FButtonArrowWidth = DefaultButtonArrowWidth;
  FLargeButtonArrowWidth = DefaultLargeButtonArrowWidth;
  FMenusShowRecentItemsFirst = true;
  // The setter, not the field, is used, so that the derived use count is computed as well.
  SetMostRecentItemsPercents(DefaultMostRecentItemsPercents);
  FPopupMenuLinks = New<TnbBarPopupMenuLinks>(this);
  FScaled = true;
  FShowFullMenusAfterDelay = true;
  FShowHint = true;
  FShowHintForDisabledItems = true;
  FUseF10ForMenu = true;
  // This needs FFont, FEditFont and FBarCaptionFont created above. The font's OnChange runs
  // FontChanged, which uses all three, and the internal-change flag keeps FUseSystemFont true.
  SetUseSystemFont(true);
  FWaitForDockingTime = DefaultWaitForDockingTimeMs;
  CreateToolbarsBrushes();
  // FOffice11ColorsAcquired lets Destroy drop these colours exactly once.
  nbAcquireOffice11Colors();
  FOffice11ColorsAcquired = true;
  FImageOptions = New<TnbBarImageOptions>(this);
  FImageOptions->ImagesChangeLink()->SetOnChange(TNotifyEvent(this, &TnbBarManager::ImagesChanged));
  FImageOptions->LargeImagesChangeLink()->SetOnChange(TNotifyEvent(this, &TnbBarManager::LargeImagesChanged));
  FImageOptions->HotImagesChangeLink()->SetOnChange(TNotifyEvent(this, &TnbBarManager::HotImagesChanged));
  FImageOptions->DisabledImagesChangeLink()->SetOnChange(TNotifyEvent(this, &TnbBarManager::DisabledImagesChanged));
  FImageOptions->DisabledLargeImagesChangeLink()->SetOnChange(
      TNotifyEvent(this, &TnbBarManager::DisabledLargeImagesChanged));
  FImageOptions->OnImageOptionsChange = TNotifyEvent(this, &TnbBarManager::ImageOptionsChanged);
  FImageOptions->OnLargeIconsChange = TNotifyEvent(this, &TnbBarManager::LargeIconsChanged);
  FReadIniFileHandlers = New<TvlEventHandlerCollection>();
  FWriteIniFileHandlers = New<TvlEventHandlerCollection>();
  FMDIStateChangedHandlers = New<TvlEventHandlerCollection>();
  FInternalItems = New<TList>();
  // No saved state is made in design mode, so CaptureSavedState, ResetUsageData and Reset do
  // nothing there.
  if (!Designing()) FSavedState = New<TMemIniFile>(String());
}

void TnbBarManager::BeforeDestruction() {
  // A manager refused in Create skips the inherited step, matching Destroy, which skips its own
  // teardown in that case.
  if (!FInternalState.Contains(bisCreating)) inherited::BeforeDestruction();
}

void TnbBarManager::Destroy() {
  // A constructor that refused its owner left nothing to undo.
  if (FInternalState.Contains(bisCreating)) {
    inherited::Destroy();
    return;
  }
  // Unregistration happens only after a successful registration; the flag is cleared afterwards.
  if (FRegistered) {
    nbBarHooksManagerRemoved(this);
    nbRemoveBarManager(this);
  }
  FRegistered = false;
  FreeAndNil(FSavedState);
  FreeAndNil(FNewItems);
  FreeAndNil(FImageOptions);
  FreeAndNil(FLookAndFeel);
  FreeAndNil(FThemeChangedNotificator);
  FIsCustomizing = false;
  DestroyToolbarsBrushes();
  if (FOffice11ColorsAcquired) nbDropOffice11Colors();
  FOffice11ColorsAcquired = false;
  FreeAndNil(FHelpButtonGlyph);
  // The groups and the items are the manager's to free, even though the
  // form owns them: each is let go of first, so that one whose freeing is
  // held back by a running handler does not come back to this manager.
  while (FGroups && FGroups->Count() > 0) {
    auto* group = static_cast<TnbBarGroup*>(FGroups->Last());
    FGroups->Delete(FGroups->Count() - 1);
    // The cleared back pointer is what keeps a group, whose freeing a running handler holds back,
    // away from this manager.
    group->FBarManager = nullptr;
    Free(group);
  }
  FreeAndNil(FBarCaptionFont);
  FreeAndNil(FEditFont);
  FreeAndNil(FFont);
  FreeInternalItems();
  FreeAndNil(FBars);
  FreeAndNil(FDockControls);
  while (FItems && FItems->Count() > 0) {
    // Items are taken from the end, so Delete never shifts the entries still to be freed.
    auto* item = static_cast<TnbBarItem*>(FItems->Last());
    FItems->Delete(FItems->Count() - 1);
    item->FBarManager = nullptr;
    Free(item);
  }
  FreeAndNil(FItems);
  FreeAndNil(FInternalItems);
  FreeAndNil(FBarRestoringList);
  FreeAndNil(FReadIniFileHandlers);
  FreeAndNil(FWriteIniFileHandlers);
  FreeAndNil(FMDIStateChangedHandlers);
  FreeAndNil(FGroups);
  FreeAndNil(FCategories);
  FreeAndNil(FPopupMenuLinks);
  FreeAndNil(FBackgrounds);
  FreeAndNil(FDefaultPainter);
  inherited::Destroy();
}

// Create has made sure the owner is a TWinControl, so this cast holds.
TWinControl* TnbBarManager::Owner() const { return static_cast<TWinControl*>(TComponent::Owner()); }

TCustomForm* TnbBarManager::ParentForm() { return nbGetBarManagerForm(this, 2); }

TCustomForm* TnbBarManager::MasterForm() { return nbGetBarManagerForm(this, 1); }

TnbBarManager* TnbBarManager::ParentBarManager() {
  TWinControl* owner = Owner();
  // Without a window handle there is nothing to search, and nil is returned.
  if (!owner || !owner->HandleAllocated()) return nullptr;
  TWinControl* above = nbFindControlOfChildWindow(owner->Handle());
  return above ? nbGetBarManagerForComponent(above) : nullptr;
}

Boolean TnbBarManager::IsLoading() const { return ComponentState().Contains(csLoading); }

Boolean TnbBarManager::IsDestroying() const { return ComponentState().Contains(csDestroying); }

Boolean TnbBarManager::Designing() const { return ComponentState().Contains(csDesigning); }

// Only the flag is set; nothing is sent from here.
void TnbBarManager::NotifyDesignerModified() { FModified = true; }

// --- Updates -----------------------------------------------------------------

void TnbBarManager::BeginUpdate() {
  // Only the first call, going from 0 to 1, stops drawing; nested calls just count. WM_SETREDRAW 0
  // goes only to visible docks that have a handle, and FRedrawTaken records that at least one was
  // stopped.
  if (++FLockUpdateCount != 1 || !FDockControls) return;
  for (Integer i = 0; i < DockControlCount(); ++i) {
    TnbDockControl* dock = DockControls(i);
    if (dock->Visible() && dock->HandleAllocated()) {
      win::SendMessageW(dock->Handle(), win::WM_SETREDRAW, 0, 0);
      FRedrawTaken = true;
    }
  }
}

void TnbBarManager::EndUpdate(Boolean ACheckBarsChanges) {
  // A call with no matching BeginUpdate is ignored at zero.
  if (FLockUpdateCount == 0) return;
  // Only the outermost call goes on. While the manager is being destroyed the count still drops,
  // but nothing is redrawn.
  if (--FLockUpdateCount != 0 || IsDestroying()) return;
  ++FRelayoutCount;
  nbBarLayoutChanged();
  // The end of an update: the docks draw again and re-align their bars.
  if (FRedrawTaken) {
    FRedrawTaken = false;
    for (Integer i = 0; i < DockControlCount(); ++i) {
      TnbDockControl* dock = DockControls(i);
      if (dock->Visible() && dock->HandleAllocated()) win::SendMessageW(dock->Handle(), win::WM_SETREDRAW, 1, 0);
    }
  }
  // The drop-down menu that changed meanwhile is rebuilt.
  if (TnbBarSubMenuControl* menu = FChangedSubMenu) {
    // The field is cleared before the repaint. The weak reference then shows whether the repaint
    // freed the manager, and in that case the method returns at once.
    FChangedSubMenu = nullptr;
    TWeakRef<TnbBarManager> self(this);
    menu->RepaintBar();
    if (!self || IsDestroying()) return;
  }
  // After the update, each visible dock with a handle re-aligns and repaints its frame.
  for (Integer i = 0; i < DockControlCount(); ++i) {
    TnbDockControl* dock = DockControls(i);
    if (dock->Visible() && dock->HandleAllocated()) {
      dock->UpdateDock();
      win::SendMessageW(dock->Handle(), win::WM_NCPAINT, 0, 0);
    }
  }
  (void)ACheckBarsChanges;
  // Every bar's changed flag is cleared at the end of each outermost update.
  if (FBars)
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->Bars(i)->SetChanged(false);
}

void TnbBarManager::SetLockUpdate(Boolean Value) {
  // The boolean maps to a single Begin/End pair; setting the value it already has does nothing, so
  // this lock never nests.
  if (FLockUpdate == Value) return;
  FLockUpdate = Value;
  if (Value)
    BeginUpdate();
  else
    EndUpdate(false);
}

// --- Items, bars and groups ---------------------------------------------------

void TnbBarManager::AddToItemList(TnbBarItem* AItem) {
  // Duplicates are ignored. The lists may already be nil while the manager is being destroyed.
  if (FItems && FItems->IndexOf(AItem) < 0) FItems->Add(AItem);
}

void TnbBarManager::RemoveFromItemList(TnbBarItem* AItem) {
  if (FItems) FItems->Remove(AItem);
}

void TnbBarManager::AddToGroupList(TnbBarGroup* AGroup) {
  if (FGroups && FGroups->IndexOf(AGroup) < 0) FGroups->Add(AGroup);
}

void TnbBarManager::RemoveFromGroupList(TnbBarGroup* AGroup) {
  if (FGroups) FGroups->Remove(AGroup);
}

Integer TnbBarManager::ItemCount() const { return FItems ? FItems->Count() : 0; }

TnbBarItem* TnbBarManager::Items(Integer AIndex) const {
  // An index out of range gives nullptr, not an error.
  return AIndex >= 0 && AIndex < ItemCount() ? static_cast<TnbBarItem*>(FItems->Items(AIndex)) : nullptr;
}

Integer TnbBarManager::GroupCount() const { return FGroups ? FGroups->Count() : 0; }

TnbBarGroup* TnbBarManager::Groups(Integer AIndex) const {
  return AIndex >= 0 && AIndex < GroupCount() ? static_cast<TnbBarGroup*>(FGroups->Items(AIndex)) : nullptr;
}

TnbBarItem* TnbBarManager::AddItem(TnbBarItemClass AClass) {
  // The item is created with the manager as its owner component.
  TnbBarItem* item = CreateFrom(AClass, &TnbBarItem::Create, static_cast<TComponent*>(this));
  // The item goes to the category with the default name. If that name is gone (renamed or
  // deleted), it goes to category 0.
  Integer category = FCategories->IndexOf(vlGetResourceStringText(nbSBAR_DEFAULTCATEGORYNAME));
  if (category < 0) category = 0;
  item->SetCategory(category);
  return item;
}

TnbBarItem* TnbBarManager::AddButton() { return AddItem(ClassOf<TnbBarButton>()); }

TnbBarItem* TnbBarManager::AddSubItem() { return AddItem(ClassOf<TnbBarSubItem>()); }

TnbBarItem* TnbBarManager::GetItemByName(const String& AName) const {
  // The first item whose name matches without regard to case wins.
  for (Integer i = 0; i < ItemCount(); ++i)
    if (SameText(Items(i)->Name(), AName)) return Items(i);
  return nullptr;
}

Integer TnbBarManager::GetAllItemsByCategory(Integer ACategory, TList* AList) {
  // The list is always cleared first; a category out of range leaves it empty and gives 0.
  AList->Clear();
  if (ACategory >= 0 && ACategory < FCategories->Count())
    for (Integer i = 0; i < ItemCount(); ++i)
      if (Items(i)->FCategory == ACategory) AList->Add(Items(i));
  return AList->Count();
}

Integer TnbBarManager::GetItemsByCategory(Integer ACategory, TList* AList) {
  // In design mode every item of the category is listed.
  if (Designing()) return GetAllItemsByCategory(ACategory, AList);
  GetAllItemsByCategory(ACategory, AList);
  // At run time the items that are not actually visible are removed. The walk goes backwards, so a
  // Delete never shifts an entry that has not been checked yet.
  for (Integer i = AList->Count() - 1; i >= 0; --i) {
    auto* item = static_cast<TnbBarItem*>(AList->Items(i));
    if (!item->ActuallyVisible() || item->Category() < 0) AList->Delete(i);
  }
  return AList->Count();
}

Integer TnbBarManager::GetCountByCategory(Integer ACategory) {
  TList* list = New<TList>();
  // Builds a temporary list only to count it; the list is freed before the count is returned.
  const Integer count = GetItemsByCategory(ACategory, list);
  Free(list);
  return count;
}

TnbBarItem* TnbBarManager::GetItemByCategory(Integer ACategory, Integer AIndex) {
  TList* list = New<TList>();
  GetItemsByCategory(ACategory, list);
  // An index out of range gives nullptr.
  TnbBarItem* item =
      AIndex >= 0 && AIndex < list->Count() ? static_cast<TnbBarItem*>(list->Items(AIndex)) : nullptr;
  Free(list);
  return item;
}

String TnbBarManager::GetUniqueItemName(TnbBarItemClass ABarItemClass) {
  // The class name without its leading letter, then 1, 2, ...
  const String base = ABarItemClass.Class()->ClassName().substr(1);
  for (Integer i = 1;; ++i) {
    const String name = base + IntToStr(i);
    if (!GetItemByName(name)) return name;
  }
}

void TnbBarManager::ExchangeItems(Integer Index1, Integer Index2) {
  // If either index is out of range, nothing changes and the designer is not notified.
  if (Index1 < 0 || Index2 < 0 || Index1 >= ItemCount() || Index2 >= ItemCount()) return;
  FItems->Exchange(Index1, Index2);
  NotifyDesignerModified();
}

void TnbBarManager::MoveItem(Integer CurIndex, Integer NewIndex) {
  if (CurIndex < 0 || CurIndex >= ItemCount()) return;
  // The target index is clamped: with 5 items, MoveItem(1, 9) moves item 1 to index 4.
  if (NewIndex < 0) NewIndex = 0;
  if (NewIndex >= ItemCount()) NewIndex = ItemCount() - 1;
  if (CurIndex == NewIndex) return;
  FItems->Move(CurIndex, NewIndex);
  NotifyDesignerModified();
}

TnbBarGroup* TnbBarManager::CreateGroup() {
  // The group is owned by the form, so it is streamed with the form's components, while the
  // manager is its parent component.
  TnbBarGroup* group = New<TnbBarGroup>(static_cast<TComponent*>(Owner()));
  group->SetParentComponent(this);
  return group;
}

TnbBar* TnbBarManager::BarByCaption(const String& ACaption) {
  // The caption compare is exact and case-sensitive, and the first match wins.
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Bars(i)->Caption() == ACaption) return FBars->Bars(i);
  return nullptr;
}

TnbBar* TnbBarManager::BarByOldName(const String& AName) {
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Bars(i)->OldName() == AName) return FBars->Bars(i);
  return nullptr;
}

TnbBar* TnbBarManager::BarByComponentName(const String& AName) {
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Bars(i)->Name() == AName) return FBars->Bars(i);
  return nullptr;
}

String TnbBarManager::GetUniqueToolbarCaption(const String& ABaseName) {
  // "Custom" gives "Custom1", or the first "CustomN" that no bar has as its caption.
  for (Integer i = 1;; ++i) {
    const String caption = ABaseName + IntToStr(i);
    if (!BarByCaption(caption)) return caption;
  }
}

String TnbBarManager::GetUniqueToolbarName(const String& ABaseName) {
  for (Integer i = 1;; ++i) {
    const String name = ABaseName + IntToStr(i);
    if (!BarByComponentName(name)) return name;
  }
}

TnbBar* TnbBarManager::MainMenuBar() {
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Bars(i)->IsMainMenu()) return FBars->Bars(i);
  return nullptr;
}

// --- Categories ------------------------------------------------------------------

void TnbBarManager::SetCategories(TStrings* Value) { FCategories->Assign(Value); }

TnbBarItemVisible TnbBarManager::GetCategoryItemsVisible(Integer AIndex) {
  // An index out of range reads as ivNever. A category without settings data reads as ivAlways.
  if (AIndex < 0 || AIndex >= FCategories->Count()) return ivNever;
  auto* data = static_cast<TnbBarCategoryData*>(FCategories->Objects(AIndex));
  return data ? data->ItemsVisible : ivAlways;
}

void TnbBarManager::SetCategoryItemsVisible(Integer AIndex, TnbBarItemVisible AValue) {
  if (AIndex < 0 || AIndex >= FCategories->Count()) return;
  auto* data = static_cast<TnbBarCategoryData*>(FCategories->Objects(AIndex));
  // The settings object is created on first write and stored in the category list, which then
  // holds it.
  if (!data) {
    data = New<TnbBarCategoryData>();
    FCategories->SetObjects(AIndex, data);
  }
  // While the form loads, only LoadedItemsVisible is recorded. Loaded replays it through this
  // method once everything is in place.
  if (IsLoading()) {
    data->LoadedItemsVisible = AValue;
    return;
  }
  const TnbBarItemVisible previous = data->ItemsVisible;
  data->ItemsVisible = AValue;
  if (!Designing()) {
    // With AutoHideEmptyBars the bars left without an available link are
    // hidden (the ones empty before are left as they are), and the hidden
    // ones that have links again are shown; OnBarVisibleChange may free a
    // bar, this manager or the form.
    TDispatchHold hold(this);
    // Bars that were already empty before this change are noted, so they are not counted as
    // emptied by it.
    std::vector<TnbBar*> emptyBefore;
    if (FAutoHideEmptyBars)
      for (Integer i = 0; i < FBars->Count(); ++i)
        if (TnbBarItemLinks* links = FBars->Bars(i)->ItemLinks(); links && links->AvailableItemCount() == 0)
          emptyBefore.push_back(FBars->Bars(i));
    BeginUpdate();
    Finally endUpdate([&] { EndUpdate(true); });
    TList* items = New<TList>();
    GetAllItemsByCategory(AIndex, items);
    // Walked from the last item when showing, from the first otherwise.
    const Integer count = items->Count();
    for (Integer n = 0; n < count; ++n) {
      // The order of the walk depends on the new value: from the last item when showing
      // (ivAlways), from the first otherwise.
      auto* item = static_cast<TnbBarItem*>(items->Items(AValue == ivAlways ? count - 1 - n : n));
      // Only items whose visibility still equals the category's previous value follow it. An item
      // set on its own to another value keeps it.
      if (item->FVisible == previous) item->FVisible = AValue;
    }
    Free(items);
    // Bars are hidden or shown again only for ivNever and ivAlways; any other value leaves the
    // bars as they are.
    if (FAutoHideEmptyBars && (AValue == ivNever || AValue == ivAlways)) {
      std::vector<TWeakRef<TnbBar>> bars;
      for (Integer i = 0; i < FBars->Count(); ++i) bars.emplace_back(FBars->Bars(i));
      for (auto& ref : bars) {
        TnbBar* bar = ref.Get();
        if (!bar || nbFreedInDispatch(bar) || !bar->ItemLinks()) continue;
        // The lists are rebuilt first, so AvailableItemCount reflects the items just changed.
        bar->ItemLinks()->RebuildLists();
        const Boolean empty = bar->ItemLinks()->AvailableItemCount() == 0;
        // A visible bar emptied by this change is hidden and marked as internally hidden. A bar
        // that was empty before is left alone.
        if (AValue == ivNever && empty && bar->Visible() &&
            std::find(emptyBefore.begin(), emptyBefore.end(), bar) == emptyBefore.end()) {
          bar->SetVisible(false);
          if (!nbFreedInDispatch(bar)) bar->SetInternallyHidden(true);
        } else if (AValue == ivAlways && !empty && bar->InternallyHidden())
          bar->SetVisible(true);
        if (nbFreedInDispatch(this)) return;
      }
    }
  }
  // The designer hears of it only when the value actually changed.
  if (previous != AValue) NotifyDesignerModified();
}

Boolean TnbBarManager::GetCategoryVisible(Integer AIndex) {
  // An index out of range reads as not visible. A category without settings data reads as visible.
  if (AIndex < 0 || AIndex >= FCategories->Count()) return false;
  auto* data = static_cast<TnbBarCategoryData*>(FCategories->Objects(AIndex));
  return data ? data->Visible : true;
}

void TnbBarManager::SetCategoryVisible(Integer AIndex, Boolean AValue) {
  if (AIndex < 0 || AIndex >= FCategories->Count()) return;
  auto* data = static_cast<TnbBarCategoryData*>(FCategories->Objects(AIndex));
  if (!data) {
    data = New<TnbBarCategoryData>();
    FCategories->SetObjects(AIndex, data);
  }
  // Setting the value it already has does nothing and sends no designer notice.
  if (data->Visible == AValue) return;
  data->Visible = AValue;
  NotifyDesignerModified();
}

Integer TnbBarManager::GetVisibleCategoryIndex(Integer AVisibleIndex) {
  if (Designing()) return AVisibleIndex;
  // Hidden categories are skipped when counting. With A (visible), B (hidden) and C (visible),
  // visible index 1 gives 2; an index past the last visible category gives -1.
  for (Integer i = 0; i < FCategories->Count(); ++i)
    if (GetCategoryVisible(i) && AVisibleIndex-- == 0) return i;
  return -1;
}

// An item read with a category that the categories do not hold goes to the
// first category (a form's data may name one that was deleted or never
// written); the manager then keeps its invariant.
void TnbBarManager::CheckItemCategories() {
  // An empty list gets the default category first, so that category 0 exists for the items moved
  // to it.
  if (FCategories->Count() == 0) FCategories->Add(vlGetResourceStringText(nbSBAR_DEFAULTCATEGORYNAME));
  for (Integer i = 0; i < ItemCount(); ++i) {
    TnbBarItem* item = Items(i);
    // -1 stays as it is; every other value outside the list becomes 0.
    if (item->FCategory < -1 || item->FCategory >= FCategories->Count()) item->FCategory = 0;
  }
}

// --- Docks -----------------------------------------------------------------------

Integer TnbBarManager::DockControlCount() const { return FDockControls ? FDockControls->Count() : 0; }

TnbDockControl* TnbBarManager::DockControls(Integer AIndex) const {
  return static_cast<TnbDockControl*>(FDockControls->Items(AIndex));
}

TnbDockControl* TnbBarManager::BuiltInDockControl(TnbBarDockingStyle ASide) const {
  // The built-in docks are held by the bars list. Without it, nil is returned.
  return FBars ? FBars->DockControls(ASide) : nullptr;
}

void TnbBarManager::AddDockControl(TnbDockControl* AControl) {
  // Duplicates are ignored.
  if (FDockControls && FDockControls->IndexOf(AControl) < 0) FDockControls->Add(AControl);
}

void TnbBarManager::RemoveDockControl(TnbDockControl* AControl) {
  if (FDockControls) FDockControls->Remove(AControl);
  // The bars are told as well, through DockControlDestroyed, besides the dock being removed from
  // the list.
  if (FBars) FBars->DockControlDestroyed(AControl);
}

Boolean TnbBarManager::DoDocking(TnbBar* ABar, TnbBarDockingStyle AStyle, TnbDockControl* ADockControl) {
  Boolean result;
  // The bar's own NotDocking comes first. With no dock, or a dock that is itself docked, the
  // manager's NotDocking decides; otherwise the dock's AllowDocking does. OnDocking gets this
  // result by reference and has the last word.
  if (ABar && ABar->NotDocking().Contains(AStyle))
    result = false;
  else if (!ADockControl || ADockControl->IsDocked())
    result = !FNotDocking.Contains(AStyle);
  else
    result = ADockControl->AllowDocking();
  if (OnDocking.Assigned()) {
    TDispatchHold hold(this);
    OnDocking(ABar, AStyle, ADockControl, result);
  }
  return result;
}

// --- Style and painter --------------------------------------------------------------

void TnbBarManager::SetStyle(TnbBarManagerStyle Value) {
  // Setting the same style does nothing once a painter exists; the first call, from Create, always
  // makes one.
  if (FStyle == Value && FDefaultPainter) return;
  FStyle = Value;
  StyleChanged();
}

TnbBarManagerStyle TnbBarManager::GetPaintStyle() {
  // Unlike EffectiveStyle, bmsXP is returned as set even without themes, and a skin is never
  // reported.
  if (FStyle != bmsUseLookAndFeel) return FStyle;
  if (FLookAndFeel->NativeStyle() && FThemeAvailable) return bmsXP;
  return StyleOfKind(FLookAndFeel->Kind());
}

TnbBarManagerStyle TnbBarManager::EffectiveStyle() {
  switch (FStyle) {
    // bmsXP needs themes; without them it paints as bmsEnhanced.
    case bmsXP: return FThemeAvailable ? bmsXP : bmsEnhanced;
    case bmsUseLookAndFeel:
      if (FLookAndFeel->NativeStyle() && FThemeAvailable) return bmsXP;
      // A skin painter keeps bmsUseLookAndFeel, so the skin painter class is used.
      if (FLookAndFeel->SkinPainter()) return bmsUseLookAndFeel;
      return StyleOfKind(FLookAndFeel->Kind());
    default: return FStyle;
  }
}

TnbBarPainterClass TnbBarManager::GetPainterClassForStyle() {
  switch (EffectiveStyle()) {
    case bmsStandard: return ClassOf<TnbBarStandardPainter>();
    case bmsEnhanced: return ClassOf<TnbBarEnhancedPainter>();
    case bmsFlat: return ClassOf<TnbBarFlatPainter>();
    case bmsXP: return ClassOf<TnbBarXPPainter>();
    case bmsOffice11: return ClassOf<TnbBarOffice11Painter>();
    case bmsUseLookAndFeel: return nbBarSkinPainterClass();
  }
  return ClassOf<TnbBarEnhancedPainter>();
}

TnbBarPainterClass TnbBarManager::PainterClass() const {
  return FDefaultPainter ? TnbBarPainterClass(FDefaultPainter->ClassType()) : TnbBarPainterClass();
}

void TnbBarManager::CreatePainter() {
  // FThemeAvailable is updated before EffectiveStyle reads it through GetPainterClassForStyle, so
  // a theme change is seen here.
  FThemeAvailable = nbAreThemesAvailable(XPPainterThemes);
  FreeAndNil(FDefaultPainter);
  FDefaultPainter = CreateFrom(GetPainterClassForStyle(), &TnbBarPainter::Create,
                               FLookAndFeel ? FLookAndFeel->SkinPainter() : TvlCustomLookAndFeelPainterClass());
}

void TnbBarManager::StyleChanged() {
  // The flag stops re-entry while a style change is in progress; the Finally clears it even if a
  // step raises.
  if (FChangingStyle) return;
  // Every toolbar window takes the new painter's measures; a floating one is
  // shown anew, which a visibility handler may answer by freeing the bar,
  // the manager or the form: the hold outlives the flag's reset.
  TDispatchHold hold(this);
  FChangingStyle = true;
  Finally endChange([&] { FChangingStyle = false; });
  CreatePainter();
  nbBarLayoutChanged();
  // The loop stops as soon as a bar's handler has freed the manager.
  for (Integer i = 0; !nbFreedInDispatch(this) && FBars && i < FBars->Count(); ++i)
    if (TnbBarControl* control = FBars->Bars(i)->Control()) control->ManagerStyleChanged();
  if (nbFreedInDispatch(this)) return;
  for (Integer i = 0; i < DockControlCount(); ++i) {
    TnbDockControl* dock = DockControls(i);
    dock->UpdateDock();
    dock->Invalidate();
  }
}

void TnbBarManager::LookAndFeelChanged(TvlLookAndFeel*, TvlLookAndFeelValues) {
  // Nothing is done while the manager is being destroyed.
  if (IsDestroying()) return;
  // A docks' kept background was drawn from the old skin or colours.
  for (Integer i = 0; i < DockControlCount(); ++i) DockControls(i)->ClearBackgroundCache();
  StyleChanged();
}

void TnbBarManager::ThemeChanged() {
  // A new theme may bring a new colour scheme: the docks' kept gradients go.
  // Showing a floating bar anew may free this manager or its form (a
  // visibility handler): the hold keeps it until the brushes are made.
  TDispatchHold hold(this);
  for (Integer i = 0; i < DockControlCount(); ++i) DockControls(i)->ClearBackgroundCache();
  // The themed sizes of the new theme, whatever painter this manager has.
  TnbBarXPPainter::MeasureMetrics();
  StyleChanged();
  if (nbFreedInDispatch(this)) return;
  // The brushes are made after StyleChanged, because CreatePainter has just updated
  // FThemeAvailable, which decides whether the theme brush is made.
  CreateToolbarsBrushes();
}

void TnbBarManager::UpdateLookAndFeel(TvlLookAndFeel* ALookAndFeel) {
  if (!ALookAndFeel) return;
  // The look-and-feel is reset and its skin cleared first, so only the style chosen below applies
  // to it.
  ALookAndFeel->Reset();
  ALookAndFeel->SetSkinName(String());
  switch (EffectiveStyle()) {
    case bmsFlat: ALookAndFeel->SetStyle(lfsUltraFlat); break;
    case bmsXP: ALookAndFeel->SetStyle(lfsNative); break;
    case bmsOffice11: ALookAndFeel->SetStyle(lfsOffice11); break;
    // For bmsUseLookAndFeel the manager's own look-and-feel is copied in whole.
    case bmsUseLookAndFeel: ALookAndFeel->Assign(FLookAndFeel); break;
    default: ALookAndFeel->SetStyle(lfsFlat); break;
  }
}

void TnbBarManager::SetNotDocking(TnbBarDockingStyles Value) {
  if (FNotDocking == Value) return;
  FNotDocking = Value;
  // StyleChanged re-lays the bars with the new docking limits.
  StyleChanged();
}

// --- Flat colours -----------------------------------------------------------------

void TnbBarManager::CreateToolbarsBrushes() {
  // The old brushes are freed first, so the theme and system colour handlers can call this again
  // without keeping stale handles.
  DestroyToolbarsBrushes();
  const TColor shadow = TColor(win::GetSysColor(win::COLOR_BTNSHADOW));
  // Each shadow channel is taken to 80%: a shadow of (128, 128, 128) gives MulDiv(128, 8, 10) =
  // 102 per channel.
  FFlatToolbarsBorderColor = nbGetNearestScreenColor(
      RGBColor(MulDiv(RedOf(shadow), 8, 10), MulDiv(GreenOf(shadow), 8, 10), MulDiv(BlueOf(shadow), 8, 10)));
  const TColor face = TColor(win::GetSysColor(win::COLOR_BTNFACE));
  FFlatToolbarsColor =
      nbGetNearestScreenColor(RGBColor(Lightened(RedOf(face)), Lightened(GreenOf(face)), Lightened(BlueOf(face))));
  FFlatToolbarsDownedColor = nbGetNearestScreenColor(nbMixSystemColors(11, 9, 73));
  FFlatToolbarsDownedSelColor = nbGetNearestScreenColor(nbMixSystemColors(14, 44, 40));
  FFlatToolbarsSelColor = nbGetNearestScreenColor(nbMixSystemColors(-2, 30, 72));
  FFlatToolbarsBorderBrush = SolidBrush(FFlatToolbarsBorderColor);
  FFlatToolbarsBrush = SolidBrush(FFlatToolbarsColor);
  FFlatToolbarsDownedBrush = SolidBrush(FFlatToolbarsDownedColor);
  FFlatToolbarsDownedSelBrush = SolidBrush(FFlatToolbarsDownedSelColor);
  FFlatToolbarsSelBrush = SolidBrush(FFlatToolbarsSelColor);
  // Without themes no theme brush is made. DestroyToolbarsBrushes still passes its handle to
  // nbFreeGdiObject.
  if (FThemeAvailable) FThemeToolbarsBrush = SolidBrush(nbThemedToolbarColor());
}

void TnbBarManager::DestroyToolbarsBrushes() {
  nbFreeGdiObject(FFlatToolbarsBorderBrush);
  nbFreeGdiObject(FFlatToolbarsBrush);
  nbFreeGdiObject(FFlatToolbarsDownedBrush);
  nbFreeGdiObject(FFlatToolbarsDownedSelBrush);
  nbFreeGdiObject(FFlatToolbarsSelBrush);
  nbFreeGdiObject(FThemeToolbarsBrush);
}

void TnbBarManager::SystemColorsChanged() {
  // New system colours change every derived brush and the Office 11 colours, and the docks' kept
  // backgrounds are dropped.
  CreateToolbarsBrushes();
  nbReloadOffice11Colors();
  for (Integer i = 0; i < DockControlCount(); ++i) {
    DockControls(i)->ClearBackgroundCache();
    DockControls(i)->Invalidate();
  }
}

// --- Fonts -------------------------------------------------------------------------

void TnbBarManager::SetFont(TFont* Value) { FFont->Assign(Value); }

void TnbBarManager::SetUseSystemFont(Boolean Value) {
  // Turning it off keeps the current font; only turning it on loads the system menu font.
  FUseSystemFont = Value;
  if (Value) UpdateSystemFont();
}

void TnbBarManager::SetScaled(Boolean Value) {
  if (FScaled == Value) return;
  FScaled = Value;
  // Only switching scaling on, with a font of its own, brings in the system height.
  if (Value && !FUseSystemFont) UpdateSystemFont();
}

void TnbBarManager::UpdateSystemFont() {
  if (!FFont) return;
  win::NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  win::SystemParametersInfoW(win::SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // The previous flag value is restored, not false, so a call nested inside another font change
  // keeps that change internal.
  const Boolean wasInternal = FInternalFontChange;
  FInternalFontChange = true;
  Finally restore([&] { FInternalFontChange = wasInternal; });
  // With the system font, the whole menu font is taken. Otherwise, when scaled, only its height
  // is.
  if (FUseSystemFont)
    FFont->SetHandle(win::CreateFontIndirectW(&metrics.lfMenuFont));
  else if (FScaled)
    FFont->SetHeight(metrics.lfMenuFont.lfHeight);
}

void TnbBarManager::FontChanged(TObject*) {
  // Any change from outside the manager switches the system font off.
  if (!FInternalFontChange) FUseSystemFont = false;
  if (FScaled) {
    const TNotifyEvent saved = FFont->OnChange();
    // OnChange is detached while UpdateSystemFont changes the font, so FontChanged is not entered
    // again; the Finally puts it back.
    FFont->SetOnChange(TNotifyEvent());
    Finally restore([&] { FFont->SetOnChange(saved); });
    UpdateSystemFont();
  }
  nbAssignIconTitleFont(FEditFont, FFont, FScaled);
  FBarCaptionFont->SetHandle(nbCreateSmallCaptionFont(FFont, FUseSystemFont));
  // The bars that use the manager's font take it (a system font change
  // reaches the menu bar this way).
  if (FBars)
    for (Integer i = 0; i < FBars->Count(); ++i)
      if (TnbBar* bar = FBars->Bars(i); !bar->UseOwnFont() && bar->Font()) {
        // The flag tells the bar that this font change comes from the manager; the Finally clears
        // it for each bar.
        bar->FInternalFontChange = true;
        Finally restore([&] { bar->FInternalFontChange = false; });
        bar->Font()->Assign(FFont);
      }
}

// --- Clicks and events ---------------------------------------------------------------

void TnbBarManager::DoClickItem(TnbBarItem* ClickedItem) {
  // Each Do method does nothing without a handler. The hold covers the handler call.
  if (!OnClickItem.Assigned()) return;
  TDispatchHold hold(this);
  OnClickItem(this, ClickedItem);
}

void TnbBarManager::DoBarAfterReset(TnbBar* ABar) {
  if (!OnBarAfterReset.Assigned()) return;
  TDispatchHold hold(this);
  OnBarAfterReset(this, ABar);
}

void TnbBarManager::DoBarBeforeReset(TnbBar* ABar) {
  if (!OnBarBeforeReset.Assigned()) return;
  TDispatchHold hold(this);
  OnBarBeforeReset(this, ABar);
}

void TnbBarManager::DoBarClose(TnbBar* ABar) {
  if (!OnBarClose.Assigned()) return;
  TDispatchHold hold(this);
  OnBarClose(this, ABar);
}

void TnbBarManager::DoBarDockingStyleChange(TnbBar* ABar) {
  // The hold is taken even without a handler. The bar is marked changed unless the manager is
  // being destroyed.
  TDispatchHold hold(this);
  if (OnBarDockingStyleChange.Assigned()) OnBarDockingStyleChange(this, ABar);
  // The bar goes with a freed manager.
  if (!IsDestroying() && ABar) ABar->SetChanged(true);
}

void TnbBarManager::DoCloseButtonClick() {
  if (!OnCloseButtonClick.Assigned()) return;
  TDispatchHold hold(this);
  OnCloseButtonClick(this);
}

void TnbBarManager::DoHelpButtonClick() {
  if (!OnHelpButtonClick.Assigned()) return;
  TDispatchHold hold(this);
  OnHelpButtonClick(this);
}

void TnbBarManager::DoShowCustomizingPopup(TnbBarItemLinks* APopupItemLinks) {
  if (!OnShowCustomizingPopup.Assigned()) return;
  TDispatchHold hold(this);
  OnShowCustomizingPopup(this, APopupItemLinks);
}

void TnbBarManager::DoShowToolbarsPopup(TnbBarItemLinks* APopupItemLinks) {
  if (!OnShowToolbarsPopup.Assigned()) return;
  TDispatchHold hold(this);
  OnShowToolbarsPopup(this, APopupItemLinks);
}

// --- Setters with rules ------------------------------------------------------------

void TnbBarManager::SetMostRecentItemsPercents(Byte Value) {
  // Values above 100 are taken as 100.
  if (Value > 100) Value = 100;
  FMostRecentItemsPercents = Value;
  // The smallest use count n with n * (100 - P) div 100 > 0; 0 for 100.
  if (Value == 100) {
    FMostRecentlyUsedUseCount = 0;
    return;
  }
  Integer n = 1;
  while (n * (100 - Value) / 100 <= 0) ++n;
  FMostRecentlyUsedUseCount = n;
}

void TnbBarManager::SetButtonArrowWidth(Integer Value) {
  // Widths of 1 or less are ignored; a change repaints every dock.
  if (Value <= 1 || FButtonArrowWidth == Value) return;
  FButtonArrowWidth = Value;
  for (Integer i = 0; i < DockControlCount(); ++i) DockControls(i)->Invalidate();
}

void TnbBarManager::SetLargeButtonArrowWidth(Integer Value) {
  // Widths below 2 are ignored, as in SetButtonArrowWidth.
  if (Value < 2 || FLargeButtonArrowWidth == Value) return;
  FLargeButtonArrowWidth = Value;
  for (Integer i = 0; i < DockControlCount(); ++i) DockControls(i)->Invalidate();
}

void TnbBarManager::SetWaitForDockingTime(Integer Value) {
  // Negative times are ignored.
  if (Value >= 0) FWaitForDockingTime = Value;
}

void TnbBarManager::SetAutoAlignBars(Boolean V) {
  if (FAutoAlignBars == V) return;
  FAutoAlignBars = V;
  // An empty update pair is enough for EndUpdate to re-align the docks under the new setting.
  BeginUpdate();
  EndUpdate(true);
}

TColor TnbBarManager::DockColor() const {
  // While the colour is automatic, the owner's colour is returned and FDockColor is ignored.
  if (FAutoDockColor && Owner()) return Owner()->Color();
  return FDockColor;
}

void TnbBarManager::SetDockColor(TColor Value) {
  // Any explicit colour switches the automatic colour off.
  FAutoDockColor = false;
  FDockColor = Value;
  for (Integer i = 0; i < DockControlCount(); ++i) DockControls(i)->Invalidate();
}

void TnbBarManager::SetBackgrounds(TnbBarBackgrounds* Value) { FBackgrounds->Assign(Value); }

void TnbBarManager::SetHelpButtonGlyph(TBitmap* Value) { FHelpButtonGlyph->Assign(Value); }

void TnbBarManager::SetImageOptions(TnbBarImageOptions* Value) { FImageOptions->Assign(Value); }

void TnbBarManager::SetLookAndFeel(TvlLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

void TnbBarManager::SetPopupMenuLinks(TnbBarPopupMenuLinks* Value) { FPopupMenuLinks->Assign(Value); }

// Every image property below is kept in FImageOptions; the manager only forwards to it.
TCustomImageList* TnbBarManager::Images() const { return FImageOptions->Images(); }
void TnbBarManager::SetImages(TCustomImageList* Value) { FImageOptions->SetImages(Value); }
TCustomImageList* TnbBarManager::LargeImages() const { return FImageOptions->LargeImages(); }
void TnbBarManager::SetLargeImages(TCustomImageList* Value) { FImageOptions->SetLargeImages(Value); }
TCustomImageList* TnbBarManager::HotImages() const { return FImageOptions->HotImages(); }
void TnbBarManager::SetHotImages(TCustomImageList* Value) { FImageOptions->SetHotImages(Value); }
TCustomImageList* TnbBarManager::DisabledImages() const { return FImageOptions->DisabledImages(); }
void TnbBarManager::SetDisabledImages(TCustomImageList* Value) { FImageOptions->SetDisabledImages(Value); }
TCustomImageList* TnbBarManager::DisabledLargeImages() const { return FImageOptions->DisabledLargeImages(); }
void TnbBarManager::SetDisabledLargeImages(TCustomImageList* Value) { FImageOptions->SetDisabledLargeImages(Value); }
Boolean TnbBarManager::LargeIcons() const { return FImageOptions->LargeIcons(); }
void TnbBarManager::SetLargeIcons(Boolean Value) { FImageOptions->SetLargeIcons(Value); }
TColor TnbBarManager::ImageListBkColor() const { return FImageOptions->ImageListBkColor(); }
void TnbBarManager::SetImageListBkColor(TColor Value) { FImageOptions->SetImageListBkColor(Value); }
Boolean TnbBarManager::MakeDisabledImagesFaded() const { return FImageOptions->MakeDisabledImagesFaded(); }
void TnbBarManager::SetMakeDisabledImagesFaded(Boolean Value) { FImageOptions->SetMakeDisabledImagesFaded(Value); }
Boolean TnbBarManager::StretchGlyphs() const { return FImageOptions->StretchGlyphs(); }
void TnbBarManager::SetStretchGlyphs(Boolean Value) { FImageOptions->SetStretchGlyphs(Value); }
Boolean TnbBarManager::UseLargeImagesForLargeIcons() const { return FImageOptions->UseLargeImagesForLargeIcons(); }
void TnbBarManager::SetUseLargeImagesForLargeIcons(Boolean Value) {
  FImageOptions->SetUseLargeImagesForLargeIcons(Value);
}

// --- Streaming -------------------------------------------------------------------

void TnbBarManager::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // Written on every save, the flag being true.
  Filer->DefineProperty(u"DockControlHeights", TReaderProc(this, &TnbBarManager::ReadDockControlHeights),
                        TWriterProc(this, &TnbBarManager::WriteDockControlHeights), true);
}

// Four integers: the widths of the left and right docks, the heights of the
// top and bottom docks. Any other shape, or a size outside 0 .. 32767, is
// an error of the form data.
void TnbBarManager::ReadDockControlHeights(TReader* Reader) {
  Integer sizes[4]{};
  Integer count = 0;
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) {
    const Integer value = Reader->ReadInteger();
    // Each value is checked as it is read: a fifth value or a size outside 0 .. MaxDockControlSize
    // fails at once.
    if (count >= 4 || value < 0 || value > MaxDockControlSize)
      throw EReadError(u"Invalid property value: DockControlHeights");
    sizes[count++] = value;
  }
  Reader->ReadListEnd();
  // Fewer than four values also fails. Only after the whole list passes is any dock resized, and a
  // missing built-in dock is skipped.
  if (count != 4) throw EReadError(u"Invalid property value: DockControlHeights");
  if (TnbDockControl* dock = BuiltInDockControl(dsLeft)) dock->SetWidth(sizes[0]);
  if (TnbDockControl* dock = BuiltInDockControl(dsRight)) dock->SetWidth(sizes[1]);
  if (TnbDockControl* dock = BuiltInDockControl(dsTop)) dock->SetHeight(sizes[2]);
  if (TnbDockControl* dock = BuiltInDockControl(dsBottom)) dock->SetHeight(sizes[3]);
}

void TnbBarManager::WriteDockControlHeights(TWriter* Writer) {
  auto size = [this](TnbBarDockingStyle ASide) -> Integer {
    TnbDockControl* dock = BuiltInDockControl(ASide);
    // A missing dock writes 0, which keeps the list at four values for ReadDockControlHeights.
    if (!dock) return 0;
    return ASide == dsLeft || ASide == dsRight ? dock->Width() : dock->Height();
  };
  Writer->WriteListBegin();
  for (auto side : {dsLeft, dsRight, dsTop, dsBottom}) Writer->WriteInteger(size(side));
  Writer->WriteListEnd();
}

void TnbBarManager::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Children come in a fixed order: bars, items, groups. SetChildOrder takes its indexes from this
  // order. Items with a negative category are not streamed as children.
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Bars(i)->TComponent::Owner() == Root) Proc(FBars->Bars(i));
  for (Integer i = 0; i < ItemCount(); ++i)
    if (Items(i)->TComponent::Owner() == Root && Items(i)->Category() >= 0) Proc(Items(i));
  for (Integer i = 0; i < GroupCount(); ++i)
    if (Groups(i)->TComponent::Owner() == Root) Proc(Groups(i));
}

TComponent* TnbBarManager::GetChildOwner() { return TComponent::Owner(); }

void TnbBarManager::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* item = dynamic_cast<TnbBarItem*>(Child)) {
    // Items follow the bars, so the bar count is subtracted: with 3 bars, Order 5 moves the item
    // to index 2 (MoveItem clamps).
    MoveItem(item->Index(), Order - FBars->Count());
  } else if (auto* group = dynamic_cast<TnbBarGroup*>(Child)) {
    const Integer index = FGroups->IndexOf(group);
    // Groups follow bars and items; the target is clamped to the group list, and a group not in
    // the list is left as is.
    Integer target = Order - FBars->Count() - ItemCount();
    if (index < 0) return;
    if (target < 0) target = 0;
    if (target >= GroupCount()) target = GroupCount() - 1;
    if (target != index) FGroups->Move(index, target);
  }
}

void TnbBarManager::ReadState(TReader* Reader) {
  // FReadStateCount counts each time the form's data is read into the manager.
  ++FReadStateCount;
  inherited::ReadState(Reader);
}

void TnbBarManager::Loaded() {
  inherited::Loaded();
  // While the manager's updates are locked, none of the steps below run.
  if (IsUpdateLocked()) return;
  FInternalState.Include(bisAfterLoading);
  // The links read name their items; they are linked now (an unknown name
  // or a refused item fails the reading).
  for (Integer i = 0; i < ItemCount(); ++i)
    if (TnbBarItemLinks* links = Items(i)->GetItemLinks()) links->ResolveLoadedItems();
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TnbBarItemLinks* links = FBars->Bars(i)->ItemLinks()) links->ResolveLoadedItems();
  CheckItemCategories();
  FInternalState.Include(bisBarsLoading);
  // The loaded visibility is set on the field directly, which is why the lists are rebuilt just
  // after.
  for (Integer i = 0; i < ItemCount(); ++i) Items(i)->FVisible = Items(i)->FLoadedVisible;
  // The items' visibility was set directly: the lists are built again.
  for (Integer i = 0; i < ItemCount(); ++i)
    if (TnbBarItemLinks* links = Items(i)->GetItemLinks()) links->RebuildLists();
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TnbBarItemLinks* links = FBars->Bars(i)->ItemLinks()) links->RebuildLists();
  {
    // OnBarVisibleChange may free a bar, this manager or the form.
    TDispatchHold hold(this);
    std::vector<TWeakRef<TnbBar>> bars;
    for (Integer i = 0; i < FBars->Count(); ++i) bars.emplace_back(FBars->Bars(i));
    for (auto& bar : bars) {
      // A bar freed by an earlier bar's handler is skipped; the loop stops if the manager itself
      // has gone.
      if (TnbBar* b = bar.Get(); b && !nbFreedInDispatch(b)) b->ApplyLoadedValues();
      if (nbFreedInDispatch(this)) return;
    }
  }
  // The layout the form gave, for resetting; then the user's own.
  CaptureSavedState();
  FInternalState.Exclude(bisBarsLoading);
  BeginUpdate();
  // The category visibilities recorded during loading are applied now, inside one update, after
  // the saved state has been taken.
  for (Integer i = 0; i < FCategories->Count(); ++i)
    if (auto* data = static_cast<TnbBarCategoryData*>(FCategories->Objects(i)))
      SetCategoryItemsVisible(i, data->LoadedItemsVisible);
  EndUpdate(true);
  nbBarLayoutChanged();
  for (Integer i = 0; i < DockControlCount(); ++i) DockControls(i)->UpdateDock();
  FInternalState.Exclude(bisAfterLoading);
  TDispatchHold hold(this);
  // The stored layout is read last, so it overrides the designed one while the saved state keeps
  // the form's layout.
  ReadStoredLayout();
}

void TnbBarManager::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // On removal, the component is dropped from the internal items, the image options and the popup
  // menu links.
  if (FInternalItems) FInternalItems->Remove(AComponent);
  if (FImageOptions) FImageOptions->ImageListFreed(AComponent);
  if (FPopupMenuLinks) FPopupMenuLinks->ComponentFreed(AComponent);
}

// --- Image changes ----------------------------------------------------------

template <class F>
void TnbBarManager::ItemsImagesChanged(F AUses, void (TnbBarItem::*AChanged)()) {
  // Nothing is done while loading or destroying, or when there are no items.
  if (IsLoading() || IsDestroying() || ItemCount() == 0) return;
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(true); });
  // Only items that the predicate picks are told, all inside one update.
  for (Integer i = 0; i < ItemCount(); ++i)
    if (AUses(Items(i))) (Items(i)->*AChanged)();
}

void TnbBarManager::ImagesChanged(TObject*) {
  ItemsImagesChanged([](TnbBarItem* AItem) { return AItem->ImageIndex() >= 0; }, &TnbBarItem::GlyphChanged);
}

void TnbBarManager::HotImagesChanged(TObject*) {
  ItemsImagesChanged([](TnbBarItem* AItem) { return AItem->HasHotImage(); }, &TnbBarItem::HotGlyphChanged);
}

void TnbBarManager::LargeImagesChanged(TObject*) {
  ItemsImagesChanged([](TnbBarItem* AItem) { return AItem->LargeImageIndex() >= 0; },
                     &TnbBarItem::LargeGlyphChanged);
}

void TnbBarManager::DisabledImagesChanged(TObject*) {
  // Disabled images matter only to disabled items with an image, which repaint through
  // EnabledChanged.
  ItemsImagesChanged([](TnbBarItem* AItem) { return AItem->ImageIndex() >= 0 && !AItem->Enabled(); },
                     &TnbBarItem::EnabledChanged);
}

void TnbBarManager::DisabledLargeImagesChanged(TObject*) {
  ItemsImagesChanged([](TnbBarItem* AItem) { return AItem->LargeImageIndex() >= 0 && !AItem->Enabled(); },
                     &TnbBarItem::EnabledChanged);
}

// Every bar that shows an item repaints.
void TnbBarManager::ImageOptionsChanged(TObject*) {
  // Nothing is done while loading or destroying.
  if (IsLoading() || IsDestroying()) return;
  nbBarLayoutChanged();
  for (Integer i = 0; i < ItemCount(); ++i) Items(i)->RepaintBars(nbAllBarKinds());
  // The glyph size may have changed: the bars are laid out anew. A
  // handler run meanwhile may free the manager.
  TDispatchHold hold(this);
  if (FBars && !nbFreedInDispatch(this)) FBars->RepaintBars();
}

void TnbBarManager::LargeIconsChanged(TObject* Sender) {
  // The options let go of their lists while the manager frees them.
  if (!FImageOptions || IsDestroying()) return;
  // The glyph size is updated first, so the repaint below uses the new size.
  FImageOptions->UpdateGlyphSize();
  NotifyDesignerModified();
  ImageOptionsChanged(Sender);
}

// --- Unit start-up --------------------------------------------------------------

namespace {

void Startup() {
  // The classes are registered so that streaming can create them by name.
  RegisterClasses({ClassOf<TnbBarManager>(), ClassOf<TnbBar>(), ClassOf<TnbBarItem>(), ClassOf<TnbBarButton>(),
                   ClassOf<TnbBarSubItem>(), ClassOf<TnbBarGroup>(), ClassOf<TnbDockControl>(),
                   ClassOf<TnbBarDockControl>()});
  RegisterClasses({ClassOf<TnbBarLargeButton>(), ClassOf<TnbBarLabel>(), ClassOf<TnbBarSeparator>(),
                   ClassOf<TnbBarApplicationMenuButtonItem>(), ClassOf<TnbBarPopupMenu>()});
  RegisterClasses({ClassOf<TnbBarScreenTip>(), ClassOf<TnbBarScreenTipBand>(), ClassOf<TnbBarScreenTipRepository>()});
}

void Shutdown() {}

}  // namespace

// Startup runs when the unit starts; Shutdown does nothing.
CL_UNIT_STEPS(nbBarManager, &Startup, &Shutdown);
