// The bar items: the command objects that bars, menus and sub-items show
// through item links. An item carries caption, image, hint, shortcut,
// enabled state, visibility and click handler, and tells the controls of
// its links what changed; the kinds here are the button, the large button,
// the label, the separator, the hidden item of the application-menu button
// and the sub-items.
//
// An item with a category (0 or more) is streamed as a child of its
// manager; Category -1 marks an item the manager made itself (never
// streamed, never offered for customizing).
//
// The items reach their links and the links' controls through the hooks of
// nbBarItemLinkHooks(), which the links' unit fills; without them an item
// has no links and its notifications reach nobody.
#pragma once

#include "lib/bars/items/nbBarComponents.h"
#include "lib/bars/painters/nbBarPainterTypes.h"
#include "platform/classes/Delegates.h"
#include "platform/vcl/ActnList.h"

class TnbBarScreenTip;
class TBitmap;
class TCanvas;
class TCustomImageList;
class TCustomIniFile;
class TvlCustomStyle;
class TvlStyle;
class TnbBar;
class TnbBarManager;
class TnbBarItem;
class TnbBarItemLink;
class TnbBarItemLinks;
class TnbBarItemStylesData;
class TnbBarItemStyleListener;
class TnbBarItemActionLink;
class TnbBarPopupMenu;
class TCustomnbBarSubItem;
class TnbBarItemControl;
class TCustomnbBarControl;

// How a merged link takes its place (merging of managers).
CL_ENUM(TnbBarItemMergeKind, Byte, mkAdd, mkMergeByCaption, mkNone)
CL_ENUM(TnbBarItemAlign, Byte, iaLeft, iaCenter, iaRight, iaClient)
CL_ENUM(TnbBarGlyphLayout, Byte, glLeft, glRight, glTop, glBottom)
CL_ENUM(TnbBarPaintStyle, Byte, psStandard, psCaption, psCaptionInMenu, psCaptionGlyph)
CL_ENUM(TnbBarButtonStyle, Byte, bsDefault, bsChecked, bsDropDown, bsCheckedDropDown)
CL_ENUM(TnbBarButtonState, Byte, bstChecked, bstDropDown)
using TnbBarButtonStates = TSet<TnbBarButtonState, 1>;
using TnbBarKinds = TSet<TnbBarKind, 1>;
// Every kind of bar window.
TnbBarKinds nbAllBarKinds();
CL_ENUM(TnbBarItemStyleChangeKind, Byte, sckDrawing, sckStructure, sckNone)

using TnbBarPaintSubMenuBarEvent = TDelegate<void(TObject* Sender, TCanvas* Canvas, const TRect& R)>;
using TnbBarItemStyleChangeEvent = TDelegate<void(TObject* Sender, TnbBarItemStyleChangeKind AKind)>;

// What an item tells the control of one of its links. The link decides
// what reaches its control: a link with a caption (glyph, width) of its own
// ignores the item's.
CL_ENUM(TnbBarItemLinkNotification, Byte,
        lnCaption,           // the caption changed
        lnEnabled,           // the cached glyph is reset, then the control is told
        lnGlyph,             // cached glyph and view values reset, then told
        lnLargeGlyph,        // the same for the large glyph
        lnHotGlyph,          // cached glyph reset, then told
        lnWidth,             // the width changed
        lnRepaint,           // repaint the control (not a selected one of an inactive bar)
        lnRefresh,           // recompute the layout and repaint
        lnRecreate,          // recreate the control (a structural style change)
        lnStyleValues,       // re-read the style's paint values
        lnVisibility,        // re-evaluate whether the link is shown
        lnSelection,         // repaint the selection
        lnShortCut,          // the shortcut text in menus changed
        lnBeginGroup,        // the link's BeginGroup changed (from the link only)
        lnPaintStyle)        // the paint style changed

// The items' calls into their links; the links' unit fills them. Each may
// be nil: the item then acts as if it had no links.
struct TnbBarItemLinkHooks {
  // Frees a link: it leaves its item's list (RemoveLink) and its collection.
  void (*FreeLink)(TnbBarItemLink* ALink) = nullptr;
  // Tells the link's control, when it has one.
  void (*Notify)(TnbBarItemLink* ALink, TnbBarItemLinkNotification ANotification) = nullptr;
  // Repaints the bar window of the link's control when its kind is in AKinds
  // (not when the control is selected on an active bar).
  void (*RepaintBar)(TnbBarItemLink* ALink, TnbBarKinds AKinds) = nullptr;
  // The link's control exists and is active.
  Boolean (*IsActive)(TnbBarItemLink* ALink) = nullptr;
  // The link is in its collection's can-visible list.
  Boolean (*IsVisibleForUser)(TnbBarItemLink* ALink) = nullptr;
  // The link is shown on a toolbar window whose manager is outside an update.
  Boolean (*ShownOnToolbar)(TnbBarItemLink* ALink) = nullptr;
  // The object that owns the bar window of the link.
  TPersistent* (*BarWindowOwner)(TnbBarItemLink* ALink) = nullptr;
  // The link collection of a sub-item or a popup menu (AOwner), made for
  // the manager, and its freeing.
  TnbBarItemLinks* (*CreateOwnedLinks)(TnbBarManager* AManager, TComponent* AOwner) = nullptr;
  void (*FreeLinks)(TnbBarItemLinks* ALinks) = nullptr;
  // The collection (or, through sub-items, one of its descendants) holds a
  // link of AItem.
  Boolean (*LinksReference)(TnbBarItemLinks* ALinks, TnbBarItem* AItem) = nullptr;
  // The first available link whose item handles AShortCut runs it.
  Boolean (*LinksHandleShortCut)(TnbBarItemLinks* ALinks, TShortCut AShortCut) = nullptr;
  // Marks a collection internal (its changes do not mark the designer).
  void (*SetLinksInternal)(TnbBarItemLinks* ALinks, Boolean AValue) = nullptr;
  // A sub-item's links follow it to another manager.
  void (*SetLinksManager)(TnbBarItemLinks* ALinks, TnbBarManager* AManager) = nullptr;
  // A bar remembers the sub-item it was detached from (nil: forgets it).
  void (*SetBarDetachingItem)(TnbBar* ABar, TCustomnbBarSubItem* AItem) = nullptr;
  // A use of the link is counted in the recent lists (its real link's).
  void (*CountUse)(TnbBarItemLink* ALink) = nullptr;
  // Every menu of the chain that shows the link closes.
  void (*CloseMenus)(TnbBarItemLink* ALink) = nullptr;
  // A customization action of the item's only link, and its parent's
  // selection (true when the link selected it).
  void (*ApplyLinkCustomizationAction)(TnbBarItemLink* ALink, TnbBarCustomizationAction AAction) = nullptr;
  Boolean (*SelectLinkParent)(TnbBarItemLink* ALink) = nullptr;
  // A stored layout of a collection: its links (the keys of the links'
  // unit) in ASection, and their most-recently-used flags.
  void (*SaveLinks)(TnbBarItemLinks* ALinks, TCustomIniFile* AIniFile, const String& ASection,
                    TnbBarStoringKind AKind) = nullptr;
  void (*LoadLinks)(TnbBarItemLinks* ALinks, TCustomIniFile* AIniFile, const String& ASection,
                    TnbBarStoringKind AKind) = nullptr;
  void (*LoadMostRecentlyUsed)(TnbBarItemLinks* ALinks, TCustomIniFile* AIniFile, const String& ASection) = nullptr;
  // The next visible link after ALink in its collection (nil at the end),
  // and the item a link shows.
  TnbBarItemLink* (*NextVisibleLink)(TnbBarItemLink* ALink) = nullptr;
  TnbBarItem* (*LinkItem)(TnbBarItemLink* ALink) = nullptr;
  // The items a collection shows, in order.
  Integer (*LinksItemCount)(TnbBarItemLinks* ALinks) = nullptr;
  TnbBarItem* (*LinksItem)(TnbBarItemLinks* ALinks, Integer AIndex) = nullptr;
  // The sub-item opens its menu through its first shown link; true when it did.
  Boolean (*DropDownSubItem)(TCustomnbBarSubItem* AItem, Boolean AByMouse) = nullptr;
};
TnbBarItemLinkHooks& nbBarItemLinkHooks();

// The click of a link's control, in this order: when ACloseMenus, a use of
// the real link (ARealLink, behind a merged or copied ALink) and then of
// ALink when it differs is counted (a failure there is ignored) and the
// menus close; then, when AClick, the item is clicked (DirectClick) with
// ClickItemLink set to the real link, cleared afterwards unless the item
// was freed meanwhile.
void nbClickItemLink(TnbBarItem* AItem, TnbBarItemLink* ALink, TnbBarItemLink* ARealLink, Boolean ACloseMenus,
                     Boolean AClick);

// The item's style slots with a snapshot of each style's values, so that a
// style's change is told as a drawing or a structural change.
class TnbBarItemStylesData : public TvlInterfacedPersistent {
  CL_CLASS(TnbBarItemStylesData, TvlInterfacedPersistent)
 public:
  virtual void Create(TPersistent* AOwner, Integer AStyleCount);
  void Destroy() override;

  Integer StyleCount() const { return FStyleCount; }
  TvlStyle* Styles(Integer AIndex) const;
  void SetStyles(Integer AIndex, TvlStyle* Value);
  // Inside a lock only the strongest change is kept and told once.
  void BeginChange() { ++FChangeEventLockCount; }
  void EndChange();

  // The paint values of a slot: each from the style when assigned there.
  TBitmap* GetBitmap(Integer AIndex) const;
  TColor GetColor(Integer AIndex) const;
  TFont* GetFont(Integer AIndex) const;
  TColor GetTextColor(Integer AIndex) const;

  TnbBarItemStyleChangeEvent OnChange;

  // The styles tell of their changes and of their removal.
  void StyleChanged(TvlCustomStyle* Sender);
  void StyleRemoved(TvlCustomStyle* Sender);

 private:
  struct TSnapshot;
  void CompareSlot(Integer AIndex);
  void DoChange(TnbBarItemStyleChangeKind AKind);
  Boolean UsesStyle(TvlCustomStyle* AStyle, Integer AExceptIndex) const;

  Integer FChangeEventLockCount{};
  TnbBarItemStyleChangeKind FChangeKind{sckNone};
  Boolean FIsDestroying{};
  Integer FStyleCount{};
  TSnapshot* FStylesData{};
  TnbBarItemStyleListener* FListener{};
};

// The item's link to an action: a property counts as linked only while the
// item shows the action's value.
class TnbBarItemActionLink : public TActionLink {
  CL_CLASS(TnbBarItemActionLink, TActionLink)
 public:
  TnbBarItem* Client() const { return FClient; }

  Boolean IsCaptionLinked() override;
  Boolean IsCheckedLinked() override;
  Boolean IsEnabledLinked() override;
  Boolean IsHelpContextLinked() override;
  Boolean IsHintLinked() override;
  Boolean IsImageIndexLinked() override;
  Boolean IsShortCutLinked() override;
  Boolean IsVisibleLinked() override;
  Boolean IsOnExecuteLinked() override;

  void SetCaption(const String& Value) override;
  void SetChecked(Boolean Value) override;
  void SetEnabled(Boolean Value) override;
  void SetHelpContext(THelpContext Value) override;
  void SetHint(const String& Value) override;
  void SetImageIndex(Integer Value) override;
  void SetShortCut(TShortCut Value) override;
  void SetVisible(Boolean Value) override;
  void SetOnExecute(const TNotifyEvent& Value) override;

 protected:
  void AssignClient(TObject* AClient) override;

 private:
  TnbBarItem* FClient{};
};

class TnbBarItem : public TnbBarComponent {
  CL_CLASS(TnbBarItem, TnbBarComponent)
 public:
  // Binds the item to the owner when it is a manager, else to the live
  // manager whose owner is AOwner, else to the first live manager; the item
  // joins that manager's item list.
  void Create(TComponent* AOwner) override;
  void BeforeDestruction() override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  // Clicking: Click asks CanClick; DirectClick (nothing when disabled) tells
  // the manager (OnClickItem) and then DoClick (OnClick, or the action). An
  // exception of either goes to the application's handler. A handler may
  // free the item, its manager or the form: the rest is skipped.
  virtual void Click();
  void DirectClick();
  void DoClick();

  // --- The virtual operations ---
  Boolean GetEnabled() override;
  void SetEnabled(Boolean Value) override;
  void SetVisible(TnbBarItemVisible Value) override;
  Boolean CanDeleteSelectable(Boolean ADestruction = false) override;
  void Delete(TnbBarComponent** AReference = nullptr, Boolean ADestruction = false) override;
  void ApplyCustomizationAction(TnbBarCustomizationAction AAction) override;
  // The master objects of an item are its manager's: the manager's owner.
  void AddOwnerObjects(TList* AList) override { GetMasterObjects(AList); }
  virtual void GetMasterObjects(TList* AList);
  TPersistent* NextSelectableObject() override;
  TPersistent* SelectableParentObject() override;
  TnbBarCustomizationActions SupportedCustomizationActions() override;
  void Invalidate() override { RepaintControls(); }
  Boolean IsCompoundSelectable() override { return LinkCount() > 1; }
  Boolean SelectParentObject() override;
  void SelectionChanged() override;
  virtual Integer GetWidth() { return FWidth; }
  // Only a changed, non-negative value; then WidthChanged.
  virtual void SetWidth(Integer Value);
  virtual void BarManagerChanged() {}
  // May the item stand on a menu (AInMenu) or on ABar? The text says why not.
  virtual Boolean CanBePlacedOn(Boolean AInMenu, TnbBar* ABar, String& AErrorText);
  virtual Boolean CanChangePaintStyle() { return false; }
  virtual Boolean CanClick() { return true; }
  // The class of the control a link on a (vertical) bar window makes; nil:
  // the class registered for the item's class.
  virtual TClass GetControlClass(Boolean AIsVertical) { return nullptr; }
  // The content of the item's row in the customizing lists: the window
  // colour over ARect.
  virtual void DrawCustomizingImageContent(TCanvas* ACanvas, const TRect& ARect);
  virtual Integer GetActionImageIndex() { return FImageIndex; }
  virtual void SetActionImageIndex(Integer Value) { SetImageIndex(Value); }
  virtual Boolean IsHiddenInCustomization() { return false; }
  // The item's own links (a sub-item's, a button's drop-down menu's); nil.
  virtual TnbBarItemLinks* GetItemLinks() { return nullptr; }
  virtual Integer GetStyleCount() { return 1; }
  virtual Boolean CanUseAccelerator(TnbBarItemLink* ALink) { return Enabled(); }
  virtual void HideControl(TObject* AControl) {}
  virtual Boolean HasVisibleContent() { return true; }
  virtual Boolean CanMergeWith(TnbBarItem* AItem) { return false; }
  // False when disabled; runs Click for the item's own shortcut, else asks
  // the item's own links.
  virtual Boolean HandleShortCut(TShortCut AShortCut);
  virtual Boolean UsesStyleBackground() { return false; }
  virtual Boolean NeedsHideControl() { return false; }
  virtual void BarNotification(TOperation AOperation, TnbBar* ABar) {}
  virtual void RefreshControls();
  virtual void SetImageIndex(Integer Value);
  virtual void SetLargeImageIndex(Integer Value);
  virtual void RepaintControls();
  virtual void RepaintBars(TnbBarKinds AKinds);
  virtual Boolean HasHotImage() { return false; }
  virtual Boolean HasImageIndex() { return FImageIndex >= 0 || FLargeImageIndex >= 0; }
  virtual void CaptionChanged();
  virtual void EnabledChanged();
  virtual void GlyphChanged();
  virtual void HotGlyphChanged();
  virtual void LargeGlyphChanged();
  virtual void PaintStyleChanged() {}
  virtual void ShortCutChanged();
  virtual void VisibleChanged();
  virtual void WidthChanged();
  virtual String GetCaption() { return FCaption; }
  virtual Boolean IsCaptionStored();
  virtual void SetCaption(const String& Value);
  virtual void ResetToSavedState(TCustomIniFile* AIniFile, const String& ABaseSection) {}
  virtual void LoadLinksFromIni(TCustomIniFile* AIniFile, const String& ABaseSection, TnbBarStoringKind AKind) {}
  virtual void LoadMostRecentlyUsed(TCustomIniFile* AIniFile, const String& ABaseSection) {}
  virtual void SaveLinksToIni(TCustomIniFile* AIniFile, const String& ABaseSection, TnbBarStoringKind AKind) {}
  virtual String GetNewItemCaption();
  virtual String GetAddMessageName() { return String(); }
  virtual TCustomImageList* GetCurImages();

  // --- Properties ---
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TnbBarItemAlign Align() const { return FAlign; }
  void SetAlign(TnbBarItemAlign Value);
  Boolean CanSelect() const { return FCanSelect; }
  void SetCanSelect(Boolean Value) { FCanSelect = Value; }
  String Caption() { return GetCaption(); }
  Integer Category() const { return FCategory; }
  // While loading the value is only stored; otherwise an index the
  // manager's categories do not hold is ignored, and the item moves in the
  // manager's list next to the items of its new category.
  void SetCategory(Integer Value);
  TObject* Data() const { return FData; }
  void SetData(TObject* Value) { FData = Value; }
  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value);
  Boolean Enabled() { return GetEnabled(); }
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* Value);
  TnbBarGlyphLayout GlyphLayout() const { return FGlyphLayout; }
  void SetGlyphLayout(TnbBarGlyphLayout Value);
  THelpContext HelpContext() const { return FHelpContext; }
  void SetHelpContext(THelpContext Value) { FHelpContext = Value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  TBitmap* LargeGlyph() const { return FLargeGlyph; }
  void SetLargeGlyph(TBitmap* Value);
  Integer LargeImageIndex() const { return FLargeImageIndex; }
  TnbBarItemMergeKind MergeKind() const { return FMergeKind; }
  void SetMergeKind(TnbBarItemMergeKind Value) { FMergeKind = Value; }
  Integer MergeOrder() const { return FMergeOrder; }
  void SetMergeOrder(Integer Value) { FMergeOrder = Value < 0 ? 0 : Value; }
  TnbBarPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TnbBarPaintStyle Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  // The screen tip shown as the item's hint (not owned; dropped when it goes).
  TnbBarScreenTip* ScreenTip() const { return FScreenTip; }
  void SetScreenTip(TnbBarScreenTip* Value);
  Boolean ShowCaption() const { return FShowCaption; }
  void SetShowCaption(Boolean Value);
  TvlStyle* Style() const;
  void SetStyle(TvlStyle* Value);
  TnbBarItemStylesData* StylesData() const { return FStylesData; }
  Boolean UnclickAfterDoing() const { return FUnclickAfterDoing; }
  void SetUnclickAfterDoing(Boolean Value) { FUnclickAfterDoing = Value; }
  TnbBarItemVisible Visible() const { return FVisible; }
  TnbBarItemVisible LoadedVisible() const { return FLoadedVisible; }
  // Applies the value read while loading.
  void ApplyLoadedVisible() { SetVisible(FLoadedVisible); }
  Integer Width() { return GetWidth(); }

  // Visible is ivAlways with visible content (or while customizing), or
  // ivInCustomizing while the manager customizes.
  Boolean ActuallyVisible();
  // Some link is in its collection's can-visible list.
  Boolean VisibleForUser();
  TnbBarItemLink* ClickItemLink() const { return FClickItemLink; }
  void SetClickItemLink(TnbBarItemLink* Value) { FClickItemLink = Value; }
  // The first link whose control exists and is active.
  TnbBarItemLink* CurItemLink();
  // The position in the manager's item list (-1 without a manager);
  // setting it moves the item there.
  Integer Index();
  void SetIndex(Integer Value);
  Integer LinkCount() const;
  // nil for an index out of range.
  TnbBarItemLink* Links(Integer AIndex) const;
  // The links enter and leave the list (the links' unit calls these).
  void AddLink(TnbBarItemLink* ALink);
  void RemoveLink(TnbBarItemLink* ALink);
  // The whole-caption rule of hints: the caption without its first "&" and
  // its first "...".
  static String StripCaption(const String& ACaption);

  // Whether a property is written: not while the action link supplies it.
  Boolean IsEnabledStored();
  Boolean IsHelpContextStored();
  Boolean IsHintStored();
  Boolean IsVisibleStored();
  virtual Boolean IsImageIndexStored();
  virtual Boolean IsLargeImageIndexStored() { return true; }

  Boolean HasParent() override;
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* AParent) override;
  void SetName(const String& NewName) override;

  TNotifyEvent OnClick;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 protected:
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AssignTo(TPersistent* Dest) override;
  virtual void ActionChange(TObject* Sender, Boolean CheckDefaults);

  Boolean Designing() const { return ComponentState().Contains(csDesigning); }
  // Each link in turn (from the first); a link freed meanwhile is not met.
  template <class F>
  void ForEachLink(F AProc);
  void NotifyLinks(TnbBarItemLinkNotification ANotification);

  TnbBarItemActionLink* FActionLink{};
  TnbBarItemAlign FAlign{};
  Boolean FCanSelect{};
  String FCaption;
  Integer FCategory{};
  Boolean FCheckDefaults{};
  TnbBarItemLink* FClickItemLink{};
  TObject* FData{};
  String FDescription;
  TBitmap* FGlyph{};
  THelpContext FHelpContext{};
  String FHint;
  Integer FImageIndex{};
  String FKeyTip;
  TBitmap* FLargeGlyph{};
  Integer FLargeImageIndex{};
  TList* FLinks{};
  TnbBarItemVisible FLoadedVisible{};
  TnbBarItemMergeKind FMergeKind{};
  Integer FMergeOrder{};
  TnbBarPaintStyle FPaintStyle{};
  TShortCut FShortCut{};
  TnbBarScreenTip* FScreenTip{};
  TnbBarItemStylesData* FStylesData{};
  Boolean FUnclickAfterDoing{};
  Integer FWidth{};
  TnbBarGlyphLayout FGlyphLayout{};
  Boolean FShowCaption{};

 private:
  void BindToManager(TnbBarManager* AManager);
  void DoActionChange(TObject* Sender);
  void GlyphBitmapChanged(TObject* Sender);
  void LargeGlyphBitmapChanged(TObject* Sender);
  void StylesChanged(TObject* Sender, TnbBarItemStyleChangeKind AKind);
  void FreeLinks();

  friend class TnbBarManager;
  friend class TnbBarManagerCategories;
  friend class TnbBarItemActionLink;
};

using TnbBarItemClass = TClassOf<TnbBarItem>;

class TnbBarButton : public TnbBarItem, public InbBarLinksOwner {
  CL_CLASS(TnbBarButton, TnbBarItem)
 public:
  void Create(TComponent* AOwner) override;
  // Flips Down first when enabled and checkable.
  void Click() override;

  TnbBarCustomizationActions SupportedCustomizationActions() override;
  Boolean CanChangePaintStyle() override { return true; }
  // The drop-down menu's links (nil without one).
  TnbBarItemLinks* GetItemLinks() override;
  void PaintStyleChanged() override;
  String GetNewItemCaption() override;

  Boolean AllowAllUp() const { return FAllowAllUp; }
  // Reaches every button of the manager with the same GroupIndex.
  void SetAllowAllUp(Boolean Value);
  TnbBarButtonStyle ButtonStyle() const;
  void SetButtonStyle(TnbBarButtonStyle Value);
  Boolean CloseSubMenuOnClick() const { return FCloseSubMenuOnClick; }
  void SetCloseSubMenuOnClick(Boolean Value) { FCloseSubMenuOnClick = Value; }
  Boolean Down() const { return FDown; }
  void SetDown(Boolean Value);
  Boolean DropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(Boolean Value);
  TnbBarPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  // "You cannot create recursive menus" for a menu whose links reference
  // this button; the old menu stays then.
  void SetDropDownMenu(TnbBarPopupMenu* Value);
  // Shows the drop-down menu for AControl, a control of this button on
  // ABarWindow, at the screen point P, without the menu's own loop: beside
  // the control (its width the owner width) in a drop-down menu or on a
  // vertical bar, else below it (its height the owner height). The menu's
  // window then knows the control as its drop-down button, selects its first
  // entry unless opened by the mouse, and opened from a drop-down menu is
  // that menu's child.
  void DropDownFor(TnbBarItemControl* AControl, TCustomnbBarControl* ABarWindow, const TPoint& P,
                   const TSize& AControlSize, Boolean AShowAnimation, Boolean AByMouse);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  TnbBarButtonStates InternalStates() const { return FInternalStates; }
  Boolean Lowered() const { return FLowered; }
  void SetLowered(Boolean Value);

  Boolean IsDownStored();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

  Boolean FAllowAllUp{};
  Boolean FCloseSubMenuOnClick{};
  Boolean FDown{};
  Boolean FDropDownEnabled{};
  TnbBarPopupMenu* FDropDownMenu{};
  Integer FGroupIndex{};
  TnbBarButtonStates FInternalStates{};
  Boolean FLowered{};
};

class TnbBarLargeButton : public TnbBarButton {
  CL_CLASS(TnbBarLargeButton, TnbBarButton)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  TnbBarCustomizationActions SupportedCustomizationActions() override;
  Integer GetActionImageIndex() override { return FLargeImageIndex; }
  void SetActionImageIndex(Integer Value) override { SetLargeImageIndex(Value); }
  void SetImageIndex(Integer Value) override;
  void SetLargeImageIndex(Integer Value) override;
  Boolean HasHotImage() override { return FHotImageIndex >= 0; }
  Boolean HasImageIndex() override { return FLargeImageIndex >= 0; }
  void LargeGlyphChanged() override;
  void WidthChanged() override;

  Boolean AutoGrayScale() const { return FAutoGrayScale; }
  void SetAutoGrayScale(Boolean Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  TBitmap* HotGlyph() const { return FHotGlyph; }
  void SetHotGlyph(TBitmap* Value);
  Integer HotImageIndex() const { return FHotImageIndex; }
  void SetHotImageIndex(Integer Value);
  Boolean SyncImageIndex() const { return FSyncImageIndex; }
  void SetSyncImageIndex(Boolean Value);

 protected:
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  Boolean IsImageIndexStored() override { return false; }
  Boolean IsLargeImageIndexStored() override;

  Boolean FAutoGrayScale{};
  Integer FHeight{};
  Integer FHotImageIndex{};
  Boolean FInSyncImageIndex{};
  TBitmap* FHotGlyph{};
  Boolean FSyncImageIndex{};
  Boolean FSetImageIndex{};
  Boolean FSetLargeImageIndex{};
  Boolean FSetSyncImageIndex{};

 private:
  void ReadImageIndex(TReader* Reader);
  void WriteImageIndex(TWriter* Writer);
  void HotGlyphBitmapChanged(TObject* Sender);
};

class TnbBarLabel : public TnbBarItem {
  CL_CLASS(TnbBarLabel, TnbBarItem)
 public:
  void Create(TComponent* AOwner) override;
};

class TnbBarSeparator : public TnbBarLabel {
  CL_CLASS(TnbBarSeparator, TnbBarLabel)
 public:
  // Only in menus: on a toolbar "A separator item cannot be placed on the
  // specified toolbar".
  Boolean CanBePlacedOn(Boolean AInMenu, TnbBar* ABar, String& AErrorText) override;
  TnbBarCustomizationActions SupportedCustomizationActions() override;
  String GetNewItemCaption() override;
};

// The hidden item behind an application-menu button.
class TnbBarApplicationMenuButtonItem : public TnbBarItem {
  CL_CLASS(TnbBarApplicationMenuButtonItem, TnbBarItem)
};

class TCustomnbBarSubItem : public TnbBarItem, public InbBarLinksOwner {
  CL_CLASS(TCustomnbBarSubItem, TnbBarItem)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  Boolean CanClick() override { return false; }
  TnbBarItemLinks* GetItemLinks() override { return FItemLinks; }
  TnbBarCustomizationActions SupportedCustomizationActions() override;
  void BarManagerChanged() override;
  void BarNotification(TOperation AOperation, TnbBar* ABar) override;
  // A named sub-item keeps its own links in the section base + "SubItem_"
  // + Name; an unnamed one neither stores nor reads.
  void ResetToSavedState(TCustomIniFile* AIniFile, const String& ABaseSection) override;
  // Only when the section has an "ItemLinkCount" key.
  void LoadLinksFromIni(TCustomIniFile* AIniFile, const String& ABaseSection, TnbBarStoringKind AKind) override;
  void LoadMostRecentlyUsed(TCustomIniFile* AIniFile, const String& ABaseSection) override;
  void SaveLinksToIni(TCustomIniFile* AIniFile, const String& ABaseSection, TnbBarStoringKind AKind) override;
  String LinksSection(const String& ABaseSection);

  // Opens the sub-menu of the first link shown on a visible bar window.
  void DropDown(Boolean AByMouse);
  // May AItem stand in this sub-item's menu? The text says why not.
  virtual Boolean CanContainItem(TnbBarItem* AItem, String& AErrorText);
  virtual void DoPaintBar(TCanvas* ACanvas, const TRect& ARect);
  virtual void DoCloseUp();
  virtual void DoDetaching();
  virtual void DoPopup();

  Integer BarSize() const { return FBarSize; }
  void SetBarSize(Integer Value) { FBarSize = Value < 0 ? 0 : Value; }
  Boolean Detachable() const { return FDetachable; }
  void SetDetachable(Boolean Value) { FDetachable = Value; }
  // The index in the manager's bars; -1 for none (also for a bad index).
  Integer DetachingBar();
  void SetDetachingBar(Integer Value);
  TnbBar* GetDetachingBar() const { return FDetachingBar; }
  Boolean IsInternal() const { return FIsInternal; }
  void SetIsInternal(Boolean Value);
  TnbBarItemLinks* ItemLinks() const { return FItemLinks; }
  // Assigns the links (the links' unit implements it).
  void SetItemLinks(TnbBarItemLinks* Value);

  TnbBarPaintSubMenuBarEvent OnPaintBar;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDetaching;
  TNotifyEvent OnPopup;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

  Integer FBarSize{};
  Boolean FDetachable{};
  TnbBar* FDetachingBar{};
  Boolean FIsInternal{};
  TnbBarItemLinks* FItemLinks{};
};

class TnbBarSubItem : public TCustomnbBarSubItem {
  CL_CLASS(TnbBarSubItem, TCustomnbBarSubItem)
 public:
  void Create(TComponent* AOwner) override;
  Boolean CanMergeWith(TnbBarItem* AItem) override;
  String GetNewItemCaption() override;

  Boolean AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(Boolean Value) { FAllowCustomizing = Value; }

 private:
  Boolean FAllowCustomizing{};
};
