// The bar manager: the component a form (or any windowed control) owns to
// have menus and toolbars. It owns the bar collection (with the four
// built-in dock controls), lists the items and groups, owns the categories,
// the option objects and the fonts, and holds the one painter instance that
// every bar window of the manager draws with. Bars, items, bar windows and
// dock controls ask it for the manager-wide settings: style and painter,
// fonts, flat colours, hint and menu behaviour, the update lock.
//
// Life: Create checks the owner (a windowed control without another
// manager, "TnbBarManager should have TWinControl as its Owner" / "A control
// should contain only a single TnbBarManager"; a half-built manager is
// freed without touching the manager list) and registers the manager in
// the process-wide list; Loaded applies what the form data gave (items'
// visibility, categories' items visibility) and re-aligns the docks;
// Destroy takes the manager out of the list first and frees the rest.
//
// Streaming: the published properties, "DockControlHeights" (four
// integers: widths of the left and right docks, heights of the top and
// bottom docks), the old "Bars" collection form (read only), and as
// children the bars, then the items with a category, then the groups.
//
// Handlers: every event runs under a dispatch hold, so a handler may free
// the manager or its form; the firing code touches nothing afterwards.
#pragma once

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarCategories.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/classes/Classes.h"

class TList;
class TFont;
class TBitmap;
class TCustomImageList;
class TChangeLink;
class TReader;
class TWriter;
class TnbBar;
class TnbBars;
class TnbBarItemLink;
class TnbBarSubMenuControl;
class TnbBarItemLinks;
class TnbBarManager;
class TnbBarImageOptions;
class TnbBarBackgrounds;
class TnbBarPopupMenuLinks;
class TnbThemeChangedNotificator;
class TCustomIniFile;
class TMemIniFile;
class TStream;
class TStringList;
class TvlEventHandlerCollection;

// Handed to the manager's read and write handlers at the end of every
// layout read and write (Sender: the manager).
struct TnbBarIniFileEventData {
  TCustomIniFile* IniFile{};
  TnbBarStoringKind StoringKind{};
  String BaseSection;
  String Delimiter;
};

// The MDI state changes handed to the MDI-state handlers.
constexpr Integer nbMDIChildActivated = 0;
constexpr Integer nbMDIChildDeactivated = 1;
constexpr Integer nbMDIMaximizedChanged = 2;
struct TnbBarMDIStateChangeEventData {
  Integer Change{};
  win::HWND Wnd{};
};


// The style that chooses the painter; bmsUseLookAndFeel follows the look
// and feel (and is the skin style when that has a skin painter).
CL_ENUM(TnbBarManagerStyle, Byte, bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel)
CL_ENUM(TnbBarMenuAnimations, Byte, maNone, maRandom, maUnfold, maSlide, maFade)
CL_ENUM(TnbBarInternalState, Byte, bisAfterLoading, bisBarsLoading, bisCreating, bisHandleCreating,
        bisModalActivating, bisFormActivating, bisToolbarsVisibleChanging, bisWasActive, bisStateSaving)
using TnbBarInternalStates = TSet<TnbBarInternalState, 2>;

using TnbBarEvent = TDelegate<void(TnbBarManager* Sender, TnbBar* ABar)>;
using TnbBarVisibleChangeEvent = TDelegate<void(TnbBarManager* Sender, TnbBar* ABar)>;
using TnbBarItemLinkEvent = TDelegate<void(TnbBarManager* Sender, TnbBarItemLink* AItemLink)>;
using TnbBarMergeItemLinkEvent =
    TDelegate<void(TnbBarManager* Sender, TnbBarItemLinks* ADstItemLinks, TnbBarItemLinks* ASrcItemLinks,
                   TnbBarItemLink* ASrcItemLink, TnbBarItemMergeKind& AMergeKind, Integer& AMergeIndex)>;
using TnbBarCanDockingEvent = TDelegate<void(TnbBar* Sender, TnbBarDockingStyle Style,
                                             TnbDockControl* DockControl, Boolean& CanDocking)>;
using TnbBarMergeEvent = TDelegate<void(TnbBarManager* Sender, TnbBarManager* ChildBarManager, Boolean AddItems)>;
using TnbBarShowPopupEvent = TDelegate<void(TnbBarManager* Sender, TnbBarItemLinks* PopupItemLinks)>;
using TnbBarClickItemEvent = TDelegate<void(TnbBarManager* Sender, TnbBarItem* ClickedItem)>;

class TnbBarManager : public TComponent, public IvlSkinnableControl {
  CL_CLASS(TnbBarManager, TComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void BeforeDestruction() override;

  // --- Updates ---
  // The first lock turns the redraw of the docks with a window off.
  void BeginUpdate();
  // The last unlock re-lays out the bars (not while destroying).
  void EndUpdate(Boolean ACheckBarsChanges = true);
  Boolean IsUpdateLocked() const { return FLockUpdateCount > 0; }
  Integer LockUpdateCount() const { return FLockUpdateCount; }
  // The drop-down menu that changed while the updates were locked (the end
  // of the update rebuilds it); a menu being freed clears itself here.
  TnbBarSubMenuControl* ChangedSubMenu() const { return FChangedSubMenu; }
  void SetChangedSubMenu(TnbBarSubMenuControl* Value) { FChangedSubMenu = Value; }
  // How often the end-of-update re-layout ran.
  Integer RelayoutCount() const { return FRelayoutCount; }
  Boolean LockUpdate() const { return FLockUpdate; }
  void SetLockUpdate(Boolean Value);
  Boolean IsLoading() const;
  Boolean IsDestroying() const;
  Boolean BarsLoading() const { return FInternalState.Contains(bisBarsLoading); }
  Boolean Designing() const;
  Boolean IsCustomizing() const { return FIsCustomizing || Designing(); }
  Boolean Modified() const { return FModified; }
  void SetModified(Boolean Value) { FModified = Value; }
  void NotifyDesignerModified();

  // --- Items, bars, groups ---
  TnbBarItem* AddItem(TnbBarItemClass AClass);
  TnbBarItem* AddButton();
  TnbBarItem* AddSubItem();
  Integer ItemCount() const;
  TnbBarItem* Items(Integer AIndex) const;
  // Compared without regard to case; nil when none.
  TnbBarItem* GetItemByName(const String& AName) const;
  Integer GetAllItemsByCategory(Integer ACategory, TList* AList);
  Integer GetItemsByCategory(Integer ACategory, TList* AList);
  Integer GetCountByCategory(Integer ACategory);
  TnbBarItem* GetItemByCategory(Integer ACategory, Integer AIndex);
  String GetUniqueItemName(TnbBarItemClass ABarItemClass);
  void ExchangeItems(Integer Index1, Integer Index2);
  void MoveItem(Integer CurIndex, Integer NewIndex);
  Integer GroupCount() const;
  TnbBarGroup* Groups(Integer AIndex) const;
  TnbBarGroup* CreateGroup();
  TnbBars* Bars() const { return FBars; }
  // Exact and case-sensitive.
  TnbBar* BarByCaption(const String& ACaption);
  TnbBar* BarByComponentName(const String& AName);
  // The bar whose name an old-format form gave (its OldName); nil when none.
  TnbBar* BarByOldName(const String& AName);
  String GetUniqueToolbarCaption(const String& ABaseName);
  String GetUniqueToolbarName(const String& ABaseName);
  TnbBar* MainMenuBar();

  // --- Categories ---
  TStrings* Categories() const { return FCategories; }
  void SetCategories(TStrings* Value);
  TnbBarItemVisible GetCategoryItemsVisible(Integer AIndex);
  void SetCategoryItemsVisible(Integer AIndex, TnbBarItemVisible AValue);
  Boolean GetCategoryVisible(Integer AIndex);
  void SetCategoryVisible(Integer AIndex, Boolean AValue);
  Integer GetVisibleCategoryIndex(Integer AVisibleIndex);

  // --- Docks ---
  Integer DockControlCount() const;
  TnbDockControl* DockControls(Integer AIndex) const;
  // The built-in dock of a side (nil for dsNone or once freed).
  TnbDockControl* BuiltInDockControl(TnbBarDockingStyle ASide) const;
  void AddDockControl(TnbDockControl* AControl);
  void RemoveDockControl(TnbDockControl* AControl);
  // The docking check: the bar's and the manager's NotDocking, the dock's
  // permission, then OnDocking.
  virtual Boolean DoDocking(TnbBar* ABar, TnbBarDockingStyle AStyle, TnbDockControl* ADockControl);

  // --- Style and painter ---
  TnbBarManagerStyle Style() const { return FStyle; }
  void SetStyle(TnbBarManagerStyle Value);
  // Style, except bmsUseLookAndFeel: bmsXP with native style and themes,
  // else the kind's style (skins are not considered).
  TnbBarManagerStyle GetPaintStyle();
  // The effective style: as GetPaintStyle, but bmsXP without themes is
  // bmsEnhanced and a look and feel with a skin painter is bmsUseLookAndFeel.
  TnbBarManagerStyle EffectiveStyle();
  virtual TnbBarPainterClass GetPainterClassForStyle();
  TnbBarPainter* DefaultPainter() const { return FDefaultPainter; }
  TnbBarPainterClass PainterClass() const;
  Boolean ThemeAvailable() const { return FThemeAvailable; }
  // Recreates the painter for the effective style.
  void StyleChanged();
  // Resets ALookAndFeel and gives it the style of the effective style.
  void UpdateLookAndFeel(TvlLookAndFeel* ALookAndFeel);
  Boolean CanShowRecentItems() { return GetPaintStyle() != bmsStandard; }
  Boolean ShowsRecentItemsFirst() { return CanShowRecentItems() && FMenusShowRecentItemsFirst; }

  // --- Flat colours (each the nearest screen colour) and their brushes ---
  TColor FlatToolbarsBorderColor() const { return FFlatToolbarsBorderColor; }
  TColor FlatToolbarsColor() const { return FFlatToolbarsColor; }
  TColor FlatToolbarsDownedColor() const { return FFlatToolbarsDownedColor; }
  TColor FlatToolbarsDownedSelColor() const { return FFlatToolbarsDownedSelColor; }
  TColor FlatToolbarsSelColor() const { return FFlatToolbarsSelColor; }
  win::HBRUSH FlatToolbarsBorderBrush() const { return FFlatToolbarsBorderBrush; }
  win::HBRUSH FlatToolbarsBrush() const { return FFlatToolbarsBrush; }
  win::HBRUSH FlatToolbarsDownedBrush() const { return FFlatToolbarsDownedBrush; }
  win::HBRUSH FlatToolbarsDownedSelBrush() const { return FFlatToolbarsDownedSelBrush; }
  win::HBRUSH FlatToolbarsSelBrush() const { return FFlatToolbarsSelBrush; }
  win::HBRUSH ThemeToolbarsBrush() const { return FThemeToolbarsBrush; }
  // The system colours changed: colours, brushes and the Office 2003
  // colours are made again.
  void SystemColorsChanged();

  // --- Fonts ---
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value);
  TFont* EditFont() const { return FEditFont; }
  TFont* BarCaptionFont() const { return FBarCaptionFont; }
  Boolean UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(Boolean Value);
  Boolean Scaled() const { return FScaled; }
  void SetScaled(Boolean Value);
  // The system font step: with UseSystemFont the menu font, else with
  // Scaled the menu font's height.
  void UpdateSystemFont();

  // --- Clicks and events fired by bars, items and windows ---
  virtual void DoClickItem(TnbBarItem* ClickedItem);
  void DoBarAfterReset(TnbBar* ABar);
  void DoBarBeforeReset(TnbBar* ABar);
  void DoBarClose(TnbBar* ABar);
  void DoBarDockingStyleChange(TnbBar* ABar);
  void DoCloseButtonClick();
  void DoHelpButtonClick();
  void DoShowCustomizingPopup(TnbBarItemLinks* APopupItemLinks);
  void DoShowToolbarsPopup(TnbBarItemLinks* APopupItemLinks);

  // --- Keyboard and hints (lib/bars/input) ---
  // The shortcut reaches the focused control's popup-menu links, then the
  // managers of the owner window and its parents (main menu, other shown
  // bars, popup menus), then the other managers; true when one ran it.
  Boolean ExecuteShortCut(Word AShortCut);
  // The first link with the accelerator: the main menu's, the other shown
  // bars', up the owner windows, then the other managers'; nil when none.
  TnbBarItemLink* FindAccelLink(Word AKey, TShiftState AShift);
  // Asks the shared hint window for a hint (nothing while customizing or
  // without ShowHint); AHintObject gives the text when CustomHint is empty.
  void ActivateHint(Boolean AShow, const String& CustomHint, TObject* AHintObject);
  void HideHint() { ActivateHint(false, String(), nullptr); }
  TObject* HintObject() const { return FHintObject; }
  void SetHintObject(TObject* Value) { FHintObject = Value; }

  // --- Most recently used items ---
  Byte MostRecentItemsPercents() const { return FMostRecentItemsPercents; }
  void SetMostRecentItemsPercents(Byte Value);
  // The use count from which an item counts as recently used.
  Integer MostRecentlyUsedUseCount() const { return FMostRecentlyUsedUseCount; }

  // --- Plain published properties ---
  Boolean AllowCallFromAnotherForm() const { return FAllowCallFromAnotherForm; }
  void SetAllowCallFromAnotherForm(Boolean V) { FAllowCallFromAnotherForm = V; }
  Boolean AllowReset() const { return FAllowReset; }
  void SetAllowReset(Boolean V) { FAllowReset = V; }
  Boolean AlwaysMerge() const { return FAlwaysMerge; }
  void SetAlwaysMerge(Boolean V) { FAlwaysMerge = V; }
  Boolean AlwaysSaveText() const { return FAlwaysSaveText; }
  void SetAlwaysSaveText(Boolean V) { FAlwaysSaveText = V; }
  Boolean AutoAlignBars() const { return FAutoAlignBars; }
  void SetAutoAlignBars(Boolean V);
  Boolean AutoDockColor() const { return FAutoDockColor; }
  void SetAutoDockColor(Boolean V) { FAutoDockColor = V; }
  Boolean AutoHideEmptyBars() const { return FAutoHideEmptyBars; }
  void SetAutoHideEmptyBars(Boolean V) { FAutoHideEmptyBars = V; }
  TnbBarBackgrounds* Backgrounds() const { return FBackgrounds; }
  void SetBackgrounds(TnbBarBackgrounds* Value);
  Integer ButtonArrowWidth() const { return FButtonArrowWidth; }
  void SetButtonArrowWidth(Integer Value);
  Boolean CanCustomize() const { return FCanCustomize; }
  void SetCanCustomize(Boolean V) { FCanCustomize = V; }
  TColor DockColor() const;
  void SetDockColor(TColor Value);
  Boolean IsDockColorStored() const { return !FAutoDockColor; }
  Boolean FlatCloseButton() const { return FFlatCloseButton; }
  void SetFlatCloseButton(Boolean V) { FFlatCloseButton = V; }
  TBitmap* HelpButtonGlyph() const { return FHelpButtonGlyph; }
  void SetHelpButtonGlyph(TBitmap* Value);
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer V) { FHelpContext = V; }
  Boolean HideFloatingBarsWhenInactive() const { return FHideFloatingBarsWhenInactive; }
  void SetHideFloatingBarsWhenInactive(Boolean V) { FHideFloatingBarsWhenInactive = V; }
  TnbBarImageOptions* ImageOptions() const { return FImageOptions; }
  void SetImageOptions(TnbBarImageOptions* Value);
  const String& IniFileName() const { return FIniFileName; }
  void SetIniFileName(const String& V) { FIniFileName = V; }
  Integer LargeButtonArrowWidth() const { return FLargeButtonArrowWidth; }
  void SetLargeButtonArrowWidth(Integer Value);
  TvlLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  void SetLookAndFeel(TvlLookAndFeel* Value);
  TnbBarMenuAnimations MenuAnimations() const { return FMenuAnimations; }
  void SetMenuAnimations(TnbBarMenuAnimations V) { FMenuAnimations = V; }
  Boolean MenusShowRecentItemsFirst() const { return FMenusShowRecentItemsFirst; }
  void SetMenusShowRecentItemsFirst(Boolean V) { FMenusShowRecentItemsFirst = V; }
  TnbBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TnbBarDockingStyles Value);
  TnbBarPopupMenuLinks* PopupMenuLinks() const { return FPopupMenuLinks; }
  void SetPopupMenuLinks(TnbBarPopupMenuLinks* Value);
  const String& RegistryPath() const { return FRegistryPath; }
  void SetRegistryPath(const String& V) { FRegistryPath = V; }
  Boolean ShowCloseButton() const { return FShowCloseButton; }
  void SetShowCloseButton(Boolean V) { FShowCloseButton = V; }
  Boolean ShowFullMenusAfterDelay() const { return FShowFullMenusAfterDelay; }
  void SetShowFullMenusAfterDelay(Boolean V) { FShowFullMenusAfterDelay = V; }
  Boolean ShowHelpButton() const { return FShowHelpButton; }
  void SetShowHelpButton(Boolean V) { FShowHelpButton = V; }
  Boolean ShowHint() const { return FShowHint; }
  void SetShowHint(Boolean V) { FShowHint = V; }
  Boolean ShowHintForDisabledItems() const { return FShowHintForDisabledItems; }
  void SetShowHintForDisabledItems(Boolean V) { FShowHintForDisabledItems = V; }
  Boolean ShowShortCutInHint() const { return FShowShortCutInHint; }
  void SetShowShortCutInHint(Boolean V) { FShowShortCutInHint = V; }
  Boolean StoreInIniFile() const { return FStoreInIniFile; }
  void SetStoreInIniFile(Boolean V) { FStoreInIniFile = V; }
  Boolean StoreInRegistry() const { return FStoreInRegistry; }
  void SetStoreInRegistry(Boolean V) { FStoreInRegistry = V; }
  Boolean SunkenBorder() const { return FSunkenBorder; }
  void SetSunkenBorder(Boolean V) { FSunkenBorder = V; }
  Boolean UseF10ForMenu() const { return FUseF10ForMenu; }
  void SetUseF10ForMenu(Boolean V) { FUseF10ForMenu = V; }
  Boolean UseFullReset() const { return FUseFullReset; }
  void SetUseFullReset(Boolean V) { FUseFullReset = V; }
  Integer WaitForDockingTime() const { return FWaitForDockingTime; }
  void SetWaitForDockingTime(Integer Value);

  // Shortcuts to the image options (never stored).
  TCustomImageList* Images() const;
  void SetImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const;
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* HotImages() const;
  void SetHotImages(TCustomImageList* Value);
  TCustomImageList* DisabledImages() const;
  void SetDisabledImages(TCustomImageList* Value);
  TCustomImageList* DisabledLargeImages() const;
  void SetDisabledLargeImages(TCustomImageList* Value);
  Boolean LargeIcons() const;
  void SetLargeIcons(Boolean Value);
  TColor ImageListBkColor() const;
  void SetImageListBkColor(TColor Value);
  Boolean MakeDisabledImagesFaded() const;
  void SetMakeDisabledImagesFaded(Boolean Value);
  Boolean StretchGlyphs() const;
  void SetStretchGlyphs(Boolean Value);
  Boolean UseLargeImagesForLargeIcons() const;
  void SetUseLargeImagesForLargeIcons(Boolean Value);

  // --- Owner and forms ---
  TWinControl* Owner() const;
  TCustomForm* ParentForm();
  TCustomForm* MainForm() { return ParentForm(); }
  TCustomForm* MasterForm();
  // The manager serving the nearest window above the owner's window; nil
  // while the owner has no window.
  TnbBarManager* ParentBarManager();
  TnbBarInternalStates InternalState() const { return FInternalState; }

  // --- The designer (none in a running program) ---
  Boolean CanDeleteComponent(TComponent*) { return true; }
  String UniqueName(const String& ABaseName) { return ABaseName; }

  // --- Layout storing (nbBarLayouts.cpp) ---
  // Nothing for an empty file name (without a stream being read or
  // written) or an empty registry path. A layout that cannot be read
  // raises EnbException and leaves the bars as they were; a bar whose own
  // section cannot be taken keeps its state while the others load, and the
  // error is raised once at the end.
  void SaveToIniFile(const String& AFileName);
  void LoadFromIniFile(const String& AFileName);
  void SaveToRegistry(const String& ARegistryPath);
  void LoadFromRegistry(const String& ARegistryPath);
  void SaveToStream(TStream* AStream);
  void LoadFromStream(TStream* AStream);
  void WriteLayout(TCustomIniFile* AIniFile, const String& ABaseSection, TnbBarStoringKind AKind);
  void ReadLayout(TCustomIniFile* AIniFile, const String& ABaseSection, TnbBarStoringKind AKind);
  // The manager's name after its owners' ("MainForm.Manager."), the base of
  // its INI sections and of the saved state.
  String GetBaseName();
  // The layout the form gave, captured when loading ended (nil at design time).
  TMemIniFile* SavedState() const { return FSavedState; }
  // While a layout with an item list is read: the items it does not list.
  TStringList* NewItems() const { return FNewItems; }
  void ResetUsageData();
  void ResetUsageDataWithConfirmation();
  // A stored dock control path: the dock's name after its owners' up to
  // the manager's owner (or a form); reading finds only docks of this
  // manager (nil when the path names nothing; EnbException when it names
  // another kind of component).
  String GetDockControlPath(TnbDockControl* ADockControl);
  TnbDockControl* FindDockControlByPath(const String& APath);
  TvlEventHandlerCollection* ReadIniFileHandlers() const { return FReadIniFileHandlers; }
  TvlEventHandlerCollection* WriteIniFileHandlers() const { return FWriteIniFileHandlers; }

  // --- Merging (nbBarMerging.cpp) ---
  // Every visible bar of ABarManager merges into the bar of the same
  // caption; with ACanCreateNewBar the others into new top bars.
  void Merge(TnbBarManager* ABarManager, Boolean ACanCreateNewBar);
  void Unmerge(TnbBarManager* ABarManager);
  // Customizing shows the bars unmerged: the merges are undone (and
  // remembered) when it begins and redone when it ends.
  void UnmergeBeforeCustomizing();
  void MergeAfterCustomizing();

  // --- The owner window (nbBarOwnerWindow.cpp) ---
  // A message of the owner's window (or of a form around it).
  void HandleOwnerMessage(win::HWND AWnd, win::UINT AMsg, win::WPARAM AWParam, win::LPARAM ALParam);
  // Floating bars shown or hidden as the owner form is (in)active.
  void SetMainFormActive(Boolean AShow, Boolean AForced = false, win::HWND AOtherWnd = nullptr);
  Boolean MainFormActive() const { return FMainFormActive; }
  // Floating bars outside the work area of the owner's monitor moved in.
  void CheckFloatingBarsInWorkArea();
  // The restoring list: bars whose window waits for their dock's window.
  void AddToRestoringList(TnbBar* ABar);
  void RemoveFromRestoringList(TnbBar* ABar);
  Boolean IsInRestoringList(TnbBar* ABar) const;
  // Shows the waiting bars of ADockControl (of every dock with a window
  // for nil), last first.
  void ShowRestoringBars(TnbDockControl* ADockControl);
  // MDI: the active child of the main form's MDI client (nil without one).
  win::HWND ActiveMDIChild();
  Boolean IsMDIMaximized() const { return FIsMDIMaximized; }
  void DoMDIButtonCommand(TnbBarMDIButton AButton);
  // After a child of the MDI client was destroyed or (child-)activated.
  void UpdateMDIState();
  // The items the manager made itself (the MDI system-menu item).
  Integer InternalItemCount() const;
  TnbBarItem* InternalItems(Integer AIndex) const;
  TvlEventHandlerCollection* MDIStateChangedHandlers() const { return FMDIStateChangedHandlers; }

  // --- Events ---
  TnbBarEvent OnBarAdd;
  TnbBarEvent OnBarAfterReset;
  TnbBarEvent OnBarBeforeReset;
  TnbBarEvent OnBarClose;
  TnbBarEvent OnBarDelete;
  TnbBarEvent OnBarDockingStyleChange;
  TnbBarVisibleChangeEvent OnBarVisibleChange;
  TnbBarItemLinkEvent OnItemLinkAdd;
  TnbBarItemLinkEvent OnItemLinkChange;
  TnbBarItemLinkEvent OnItemLinkDelete;
  TnbBarMergeItemLinkEvent OnMergeItemLink;
  TNotifyEvent OnCloseButtonClick;
  TnbBarCanDockingEvent OnDocking;
  TNotifyEvent OnHelpButtonClick;
  TNotifyEvent OnHideCustomizingForm;
  TnbBarMergeEvent OnMenuMerge;
  TnbBarMergeEvent OnMerge;
  TNotifyEvent OnShowCustomizingForm;
  TnbBarShowPopupEvent OnShowCustomizingPopup;
  TnbBarShowPopupEvent OnShowToolbarsPopup;
  TnbBarClickItemEvent OnClickItem;

  // Streaming.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override;
  void SetChildOrder(TComponent* Child, Integer Order) override;

 protected:
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void AddToItemList(TnbBarItem* AItem);
  void RemoveFromItemList(TnbBarItem* AItem);
  void AddToGroupList(TnbBarGroup* AGroup);
  void RemoveFromGroupList(TnbBarGroup* AGroup);
  void CheckItemCategories();
  void FontChanged(TObject* Sender);
  void LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues);
  void ThemeChanged();
  void CreatePainter();
  void CreateToolbarsBrushes();
  void DestroyToolbarsBrushes();
  // The image options' changes reach the items that show those images.
  void ImagesChanged(TObject* Sender);
  void HotImagesChanged(TObject* Sender);
  void LargeImagesChanged(TObject* Sender);
  void DisabledImagesChanged(TObject* Sender);
  void DisabledLargeImagesChanged(TObject* Sender);
  void ImageOptionsChanged(TObject* Sender);
  void LargeIconsChanged(TObject* Sender);
  // Each item for which AUses answers true, inside one update (not while
  // loading or destroying).
  template <class F>
  void ItemsImagesChanged(F AUses, void (TnbBarItem::*AChanged)());
  void ReadDockControlHeights(TReader* Reader);
  void WriteDockControlHeights(TWriter* Writer);
  void ReadBars(TReader* Reader);
  void UpdateItemsVisibility();
  void ReadLayoutChecked(TCustomIniFile* AIniFile, const String& ABaseSection, TnbBarStoringKind AKind);
  void CallIniFileHandlers(TvlEventHandlerCollection* AHandlers, TCustomIniFile* AIniFile, const String& ABase,
                           TnbBarStoringKind AKind);
  void WriteStoredLayout();
  void ReadStoredLayout();
  void CaptureSavedState();
  void MDIStateChanged(Integer AChange, win::HWND AChild);
  void FreeInternalItems();
  void HandleHelp(win::LPARAM ALParam);

  Boolean FAllowCallFromAnotherForm{}, FAllowReset{}, FAlwaysMerge{}, FAlwaysSaveText{}, FAutoAlignBars{},
      FAutoDockColor{}, FAutoHideEmptyBars{};
  TnbBarBackgrounds* FBackgrounds{};
  TFont* FBarCaptionFont{};
  TnbBars* FBars{};
  Integer FButtonArrowWidth{};
  Boolean FCanCustomize{};
  Boolean FChangingStyle{};
  TnbBarManagerCategories* FCategories{};
  TnbBarPainter* FDefaultPainter{};
  TColor FDockColor{};
  TList* FDockControls{};
  TnbBarImageOptions* FImageOptions{};
  TFont* FEditFont{};
  Boolean FFlatCloseButton{};
  win::HBRUSH FFlatToolbarsBorderBrush{}, FFlatToolbarsBrush{}, FFlatToolbarsDownedBrush{},
      FFlatToolbarsDownedSelBrush{}, FFlatToolbarsSelBrush{};
  TColor FFlatToolbarsBorderColor{}, FFlatToolbarsColor{}, FFlatToolbarsDownedColor{}, FFlatToolbarsDownedSelColor{},
      FFlatToolbarsSelColor{};
  TFont* FFont{};
  TBitmap* FHelpButtonGlyph{};
  Integer FHelpContext{};
  Boolean FHideFloatingBarsWhenInactive{};
  String FIniFileName;
  Boolean FInternalFontChange{};
  TnbBarInternalStates FInternalState;
  Boolean FIsCustomizing{};
  Integer FLargeButtonArrowWidth{};
  Boolean FLockUpdate{};
  Integer FLockUpdateCount{};
  TnbBarSubMenuControl* FChangedSubMenu{};
  Boolean FRedrawTaken{};
  Integer FRelayoutCount{};
  TvlLookAndFeel* FLookAndFeel{};
  TnbBarMenuAnimations FMenuAnimations{};
  Boolean FMenusShowRecentItemsFirst{};
  Boolean FModified{};
  Byte FMostRecentItemsPercents{};
  Integer FMostRecentlyUsedUseCount{};
  TnbBarDockingStyles FNotDocking;
  Integer FReadStateCount{};
  String FRegistryPath;
  TList* FGroups{};
  TList* FItems{};
  TnbBarPopupMenuLinks* FPopupMenuLinks{};
  Boolean FScaled{};
  Boolean FShowCloseButton{}, FShowFullMenusAfterDelay{}, FShowHelpButton{}, FShowHint{},
      FShowHintForDisabledItems{}, FShowShortCutInHint{}, FStoreInIniFile{}, FStoreInRegistry{};
  TnbBarManagerStyle FStyle{};
  Boolean FSunkenBorder{};
  Boolean FThemeAvailable{};
  TnbThemeChangedNotificator* FThemeChangedNotificator{};
  win::HBRUSH FThemeToolbarsBrush{};
  Boolean FUseF10ForMenu{}, FUseFullReset{}, FUseSystemFont{};
  Integer FWaitForDockingTime{};
  Boolean FOffice11ColorsAcquired{};
  Boolean FRegistered{};
  TMemIniFile* FSavedState{};
  TStringList* FNewItems{};
  TStream* FIniStream{};
  TvlEventHandlerCollection* FReadIniFileHandlers{};
  TvlEventHandlerCollection* FWriteIniFileHandlers{};
  TvlEventHandlerCollection* FMDIStateChangedHandlers{};
  Boolean FMainFormActive{};
  Boolean FIsMDIMaximized{};
  win::HWND FPrevActiveMDIChild{};
  TList* FInternalItems{};
  TList* FBarRestoringList{};
  Boolean FLayoutWritten{};
  // The registry path being read (its sections are keys below it).
  String FRegistryReadBase;
  TObject* FHintObject{};

  friend class TnbBarItem;
  friend class TnbBarGroup;
  friend class TnbBars;
};
