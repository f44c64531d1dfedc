// Item links: one link places one bar item at one position of one toolbar,
// drop-down menu, popup menu or sub-item's menu; an item may have any number
// of links. A link carries what may differ per place (a group separator
// before it, user caption, glyph, paint style and width, view levels, its
// own visibility, its use statistics). The links of one place form a
// TnbBarItemLinks collection: it derives the lists the bar windows draw
// (available, can-visible and visible links), keeps the recent-use order
// of personalized menus, finds links by accelerator, stores its links in a
// bar layout, and merges the links of another collection into itself.
//
// The owner of a collection (a bar, a sub-item, a button's drop-down menu,
// a popup menu) decides which items it takes (CanContainItem); a refusal is
// an EnbException with the owner's text and leaves the link without item.
//
// Freeing an item frees its links (through the items' link hooks, which
// this unit fills at start-up).
#pragma once

#include <deque>
#include <vector>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItems.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Delegates.h"
#include "platform/vcl/Controls.h"

class TBitmap;
class TCustomIniFile;
class TCustomnbBarControl;
class TnbBar;
class TnbBarItemControl;
class TnbBarItemLinks;
class TnbBarManager;

CL_ENUM(TnbBarButtonGroupPosition, Byte, bgpNone, bgpStart, bgpMember)
CL_ENUM(TnbBarItemPosition, Byte, ipBeginsNewRow, ipBeginsNewColumn, ipContinuesRow)
CL_ENUM(TnbBarUserDefine, Byte, udCaption, udGlyph, udPaintStyle, udWidth)
using TnbBarUserDefines = TSet<TnbBarUserDefine, 1>;
CL_SET_TYPEINFO(TnbBarUserDefines)
CL_ENUM(TnbBarItemOptionValue, Byte, ioShowDescriptions, ioShowShortCuts, ioSize)
using TnbBarItemOptionValues = TSet<TnbBarItemOptionValue, 1>;
CL_SET_TYPEINFO(TnbBarItemOptionValues)
CL_ENUM(TnbBarMenuItemSize, Byte, misNormal, misLarge)

// --- One link -------------------------------------------------------------------------

class TnbBarItemLink : public TvlInterfacedCollectionItem {
  CL_CLASS(TnbBarItemLink, TvlInterfacedCollectionItem)
 public:
  void Create(TCollection* ACollection) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  void SetIndex(Integer Value) override;

  TnbBarItemLinks* Links() const;
  TnbBarItemLinks* Owner() const { return Links(); }
  TnbBarManager* BarManager() const;
  TCustomnbBarControl* BarControl() const;

  // --- Effective values: the user's when its flag is set (or without an
  // item), else the item's ---
  String Caption() const;
  TBitmap* Glyph() const;
  TnbBarPaintStyle PaintStyle() const;
  Integer Width() const;
  // False for the first visible link; a hidden link remembers its own flag;
  // a link after a separator item does not begin a group; a group flag of a
  // hidden link before passes to the next visible one.
  Boolean BeginGroup() const;
  void SetBeginGroup(Boolean Value);
  Boolean OwnBeginGroup() const { return FBeginGroup; }

  TnbBarItem* Item() const { return FItem; }
  // Links the item (nil frees the link); the owner may refuse it.
  void SetItem(TnbBarItem* Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);
  TnbBarButtonGroupPosition ButtonGroup() const { return FButtonGroup; }
  void SetButtonGroup(TnbBarButtonGroupPosition Value);
  Boolean Distributed() const { return FDistributed; }
  // Set explicitly, the link is primary for the distribution of its bar's
  // layout until the layout takes it (SetDistributedSilently).
  void SetDistributed(Boolean Value);
  Boolean IsPrimaryForDistribution() const;
  // The layout's own setting: no change report, and the link is no longer
  // primary for the distribution.
  void SetDistributedSilently(Boolean Value);
  Boolean MostRecentlyUsed() const { return FMostRecentlyUsed; }
  void SetMostRecentlyUsed(Boolean Value);
  TnbBarItemPosition Position() const { return FPosition; }
  void SetPosition(TnbBarItemPosition Value);
  const String& UserCaption() const { return FUserCaption; }
  void SetUserCaption(const String& Value);
  TnbBarUserDefines UserDefine() const { return FUserDefine; }
  void SetUserDefine(TnbBarUserDefines Value);
  TBitmap* UserGlyph() const { return FUserGlyph; }
  void SetUserGlyph(TBitmap* Value);
  TnbBarPaintStyle UserPaintStyle() const { return FUserPaintStyle; }
  void SetUserPaintStyle(TnbBarPaintStyle Value);
  Integer UserWidth() const { return FUserWidth; }
  void SetUserWidth(Integer Value);
  TnbBarItemViewLevels ViewLevels() const { return FViewLevels; }
  void SetViewLevels(TnbBarItemViewLevels Value);
  Integer Data() const { return FData; }
  void SetData(Integer Value) { FData = Value; }
  Integer UseCount() const { return FUseCount; }
  TnbBarItemControl* Control() const { return FControl; }
  const TRect& ItemRect() const { return FItemRect; }
  void SetItemRect(const TRect& Value) { FItemRect = Value; }
  // A screen point relative to the link's rectangle in its bar window (the
  // point unchanged without a bar window).
  TPoint ScreenToLinkPoint(const TPoint& AScreenPoint) const;
  TnbBarItemLink* OriginalItemLink() const { return FOriginalItemLink; }
  void SetOriginalItemLink(TnbBarItemLink* Value) { FOriginalItemLink = Value; }
  TnbBarItemLink* RealItemLink() { return FOriginalItemLink ? FOriginalItemLink : this; }
  TnbBar* CreatedFromMergingWith() const { return FCreatedFromMergingWith; }
  const String& LoadedItemName() const { return FLoadedItemName; }

  // Positions in the collection's lists, -1 when absent.
  Integer AvailableIndex() const;
  Integer CanVisibleIndex() const;
  Integer VisibleIndex() const;

  // --- Recent list ---
  // Only for a shown link: counts the use (the chain of menus that show it
  // counts too).
  void BringToTopInRecentList(Boolean IncCount);
  void SendToBottomInRecentList();
  void CountUse(Boolean IncCount);
  void ApplyMostRecentlyUsed();
  void CopyRecentState(TnbBarItemLink* ASourceLink);
  // Re-evaluates the lists after the item's or the link's visibility changed.
  void UpdateVisibility();

  // No Ctrl; the accelerator of the effective caption: a digit only by its
  // own key without shift keys, any other character by its key on the
  // keyboard layout (Shift allowed).
  Boolean MatchesAccelerator(Word AKey, TShiftState AShift) const;
  void ApplyCustomizationAction(TnbBarCustomizationAction AAction);

  // --- Layout storing ---
  void SaveToIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind, Boolean AWithMostRecentlyUsed);
  // False when the section names no item of the manager (the caller frees
  // the link).
  Boolean LoadFromIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind);

  // The control on the bar window: made through the item controls' hooks
  // unless the link has one, has no item or bar window, or the bar window
  // is being destroyed; RecreateControl does nothing inside a manager update.
  void CreateControl();
  void DestroyControl();
  void RecreateControl();
  // Told by a control that is being destroyed.
  void ControlDestroyed(TnbBarItemControl* AControl) {
    if (FControl == AControl) FControl = nullptr;
  }

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  void Changed(Boolean ANeedsLayout);
  void MoveInRecentList(Integer AIndex);
  void ReadItemName(TReader* Reader);
  void WriteItemName(TWriter* Writer);
  void UserGlyphChanged(TObject* Sender);
  // Tells the link's control of a change of the link's own values.
  void NotifyControl(TnbBarItemLinkNotification ANotification);
  Boolean IsShown() const;

  Boolean FBeginGroup{};
  TnbBarButtonGroupPosition FButtonGroup{};
  TnbBarItemControl* FControl{};
  TnbBar* FCreatedFromMergingWith{};
  Integer FData{};
  Boolean FDistributed{};
  TnbBarItem* FItem{};
  TRect FItemRect{};
  String FLoadedItemName;
  Integer FLoadedRecentIndex{};
  Integer FLoadedUseCount{};
  Boolean FLoadedVisible{};
  Boolean FMostRecentlyUsed{};
  TnbBarItemLink* FOriginalItemLink{};
  TnbBarItemPosition FPosition{};
  String FPrevItemName;
  Integer FPrevRecentIndex{};
  Integer FUseCount{};
  String FUserCaption;
  TnbBarUserDefines FUserDefine{};
  TBitmap* FUserGlyph{};
  TnbBarPaintStyle FUserPaintStyle{};
  Integer FUserWidth{};
  TnbBarItemViewLevels FViewLevels{};
  Boolean FVisible{};

  friend class TnbBarItemLinks;
};

// The links' calls into the item controls; the controls' unit fills them at
// start-up. Without them a link makes no control.
struct TnbBarItemControlHooks {
  // A control of the class registered for the link's item (nil: none).
  TnbBarItemControl* (*Create)(TnbBarItemLink* ALink) = nullptr;
  void (*Free)(TnbBarItemControl* AControl) = nullptr;
  // Tells the control what its item changed.
  void (*Notify)(TnbBarItemControl* AControl, TnbBarItemLinkNotification ANotification) = nullptr;
};
TnbBarItemControlHooks& nbBarItemControlHooks();

// --- Item options of a place ------------------------------------------------------------

class TnbBarItemOptions : public TPersistent {
  CL_CLASS(TnbBarItemOptions, TPersistent)
 public:
  virtual void Create(TnbBarItemLinks* AItemLinks);
  void Assign(TPersistent* Source) override;

  TnbBarItemOptionValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TnbBarItemOptionValues Value) { FAssignedValues = Value; }
  Boolean ShowDescriptions() const;
  void SetShowDescriptions(Boolean Value);
  Boolean ShowShortCuts() const;
  void SetShowShortCuts(Boolean Value);
  TnbBarMenuItemSize Size() const;
  void SetSize(TnbBarMenuItemSize Value);

  Boolean IsShowDescriptionsStored() const { return FAssignedValues.Contains(ioShowDescriptions); }
  Boolean IsShowShortCutsStored() const { return FAssignedValues.Contains(ioShowShortCuts); }
  Boolean IsSizeStored() const { return FAssignedValues.Contains(ioSize); }

 private:
  TnbBarItemLinks* FItemLinks{};
  TnbBarItemOptionValues FAssignedValues{};
  Boolean FShowDescriptions{};
  Boolean FShowShortCuts{};
  TnbBarMenuItemSize FSize{};
};

// --- The links of one place ------------------------------------------------------------

class TnbBarItemLinks : public TCollection {
  CL_CLASS(TnbBarItemLinks, TCollection)
 public:
  // ALinksOwner: the bar, sub-item, button or popup menu that owns the
  // links (nil for a free collection).
  virtual void Create(TnbBarManager* ABarManager, TComponent* ALinksOwner);
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FLinksOwner; }

  TnbBarItemLink* Add();
  // A new link to AItem (inside BeginUpdate/EndUpdate).
  TnbBarItemLink* Add(TnbBarItem* AItem);
  TnbBarItemLink* Insert(Integer AIndex);
  TnbBarItemLink* Items(Integer AIndex) const;
  // -1 for nil or a link of another collection.
  Integer IndexOf(const TnbBarItemLink* ALink) const;
  Integer IndexOfItemName(const String& AName) const;
  // Ignores indexes outside the collection and equal ones.
  void Move(Integer ACurIndex, Integer ANewIndex);
  Boolean HasItem(TnbBarItem* AItem) const;
  // The owner takes the item? The text says why not (cleared first).
  virtual Boolean CanContainItem(TnbBarItem* AItem, String& AErrorText);
  Boolean IsReferencedBy(TComponent* ALinksOwner) const;
  void FreeForeignItems(TnbBarManager* AForeignBarManager);
  // The control belongs to a link of this collection.
  Boolean IsControlExists(const TnbBarItemControl* AControl) const;
  // Appends a link to a new item of AItemClass created with AOwner (the
  // manager when nil); when creating or linking fails, both go and the
  // error passes on.
  TnbBarItemLink* AddNewItem(TnbBarItemClass AItemClass, TComponent* AOwner);
  // Every link's rectangle becomes empty.
  void ClearItemRects();
  // Every linked item resets its own links from a saved layout state.
  void ResetItemsToSavedState(TCustomIniFile* AIniFile, const String& ABaseSection);

  TnbBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TnbBarManager* Value) { FBarManager = Value; }
  TComponent* LinksOwner() const { return FLinksOwner; }
  TCustomnbBarControl* BarControl() const { return FBarControl; }
  void SetBarControl(TCustomnbBarControl* Value) { FBarControl = Value; }
  TnbBarItemOptions* ItemOptions() const { return FItemOptions; }
  void SetItemOptions(TnbBarItemOptions* Value) { FItemOptions->Assign(Value); }
  Boolean Internal() const { return FInternal; }
  void SetInternal(Boolean Value) { FInternal = Value; }
  Boolean UseRecentItems() const { return FUseRecentItems; }
  void SetUseRecentItems(Boolean Value);
  TNotifyEvent OnChange;

  // --- The lists ---
  // Rebuilds the three lists from the links. After links were only
  // appended (Add, reading) it extends them instead, with the same result.
  void RebuildLists();
  Integer AvailableItemCount() const { return Integer(FAvailableItems.size()); }
  Integer CanVisibleItemCount() const { return Integer(CanVisibleList().size()); }
  Integer VisibleItemCount() const { return Integer(VisibleList().size()); }
  TnbBarItemLink* AvailableItems(Integer AIndex) const;
  TnbBarItemLink* CanVisibleItems(Integer AIndex) const;
  TnbBarItemLink* VisibleItems(Integer AIndex) const;
  Integer AvailableIndexOf(const TnbBarItemLink* ALink) const;
  Integer CanVisibleIndexOf(const TnbBarItemLink* ALink) const;
  Integer VisibleIndexOf(const TnbBarItemLink* ALink) const;
  // True unless the owner is a bar.
  virtual Boolean ShowsAllVisibleLinks() const;

  // --- Selection order ---
  // All visible links when they are all shown, else the leading visible
  // links whose rectangle lies wholly in the bar window's client area
  // (stopping before the first that does not, or is empty).
  Integer GetFullyVisibleCount() const;
  // Among those links, the first and last whose control can be selected.
  TnbBarItemLink* GetFirstSelectableLink() const;
  TnbBarItemLink* GetLastSelectableLink() const;
  // Cyclic steps among those links from ALink (from the first or last for
  // nil): the next one at once with AAnyLink, else the next whose control
  // can be selected; nil after a full turn.
  TnbBarItemLink* GetNextSelectableLink(TnbBarItemLink* ALink, Boolean AAnyLink) const;
  TnbBarItemLink* GetPrevSelectableLink(TnbBarItemLink* ALink, Boolean AAnyLink) const;

  // --- Personalized menus ---
  Integer RecentItemCount() const { return FRecentItemCount; }
  Integer RecentCount() const { return Integer(FRecentItems.size()); }
  TnbBarItemLink* RecentItems(Integer AIndex) const;
  Boolean CanUseRecentItems() const;
  // The number of links a personalized menu shows first; -1 for all.
  Integer CalcRecentItemCount() const;
  void SetRecentItemCount(Integer ACount);
  void RestoreRecentItemCount();
  void CompactRecentList();

  // --- Accelerators and shortcuts ---
  // The next link after AStartLink (cyclic) whose caption matches; nil.
  virtual TnbBarItemLink* FindLinkByAccel(Word AKey, TShiftState AShift, TnbBarItemLink* AStartLink);
  // Every linked item's action updates the item (OnUpdate).
  void UpdateActionLinks();
  // 0 is never handled; the action links are updated first, then the
  // available links' items are asked in order.
  Boolean FindShortCut(TShortCut AShortCut);

  // --- Item options ---
  virtual Boolean GetDefaultOptionValue(TnbBarItemOptionValue AOption) const;
  // The own value when assigned or without a parent collection, else the
  // parent collection's answer: a Boolean as 0 or 1, the size as its
  // ordinal. AAskingLinks is the collection that asked first.
  virtual Integer GetItemOptionValue(TnbBarItemOptionValue AOption, const TnbBarItemLinks* AAskingLinks) const;
  // The collection of the parent bar window of the bar window (a
  // sub-menu's parent menu or bar), nil when none.
  TnbBarItemLinks* ParentLinks() const;
  // The effective options (climbing to the parent collections).
  TnbBarMenuItemSize GetItemSizeOption() const;
  Boolean GetShowDescriptionsOption() const;
  Boolean GetShowShortCutsOption() const;

  // --- Form data and layouts ---
  // Links each link read with "ItemName" to the manager's item of that
  // name; a name the manager does not have (or an item the owner refuses)
  // is an error of the form data.
  void ResolveLoadedItems();
  void ApplyLoadedState(Boolean AWithVisible);
  void SaveToIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind);
  void LoadFromIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind);
  void LoadMostRecentlyUsedFromIni(TCustomIniFile* AIniFile, const String& ASection);

  // --- Merging ---
  void Merge(TnbBarItemLinks* ASourceLinks);
  void Unmerge(TnbBar* ABar);
  // The bar being merged (marks the links Assign makes), nil outside.
  static TnbBar*& MergingBar();

  Boolean IsDesigning() const;

 protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  const std::vector<TnbBarItemLink*>& CanVisibleList() const;
  // A step among the fully visible links (ADirection 1 or -1).
  TnbBarItemLink* StepSelectable(TnbBarItemLink* ALink, Boolean AAnyLink, Integer ADirection) const;
  static Boolean IsLinkSelectable(const TnbBarItemLink* ALink);
  const std::vector<TnbBarItemLink*>& VisibleList() const;
  void FullRebuild();
  // Appends the links from FBuiltCount on, or rebuilds when that cannot be.
  void RebuildListsAfterChange();
  void AppendToLists(TnbBarItemLink* ALink);
  void RemoveFromRecent(TnbBarItemLink* ALink);
  Boolean TrimsSeparators() const;
  void InvalidateLists() { FBuiltCount = -1; }

  Boolean FAssigning{};
  std::vector<TnbBarItemLink*> FAvailableItems;
  // Can-visible and visible links as selected, and both after the trimming
  // of separators; FTrimmed says which pair the lists show.
  std::vector<TnbBarItemLink*> FCanVisibleItems, FVisibleItems;
  std::vector<TnbBarItemLink*> FTrimmedCanVisibleItems, FTrimmedVisibleItems;
  Boolean FTrimmed{};
  // How many links the lists were built from (-1: rebuild all), and what
  // the build depended on.
  Integer FBuiltCount{};
  Boolean FBuiltDesigning{};
  TCustomnbBarControl* FBarControl{};
  TnbBarManager* FBarManager{};
  Boolean FInternal{};
  TnbBarItemOptions* FItemOptions{};
  std::vector<TnbBarItemLink*> FPrimaryForDistributionItems;
  TComponent* FLinksOwner{};
  Integer FPrevRecentItemCount{};
  // Most recent first; a deque, as links move to its front and back.
  std::deque<TnbBarItemLink*> FRecentItems;
  Integer FRecentItemCount{};
  Boolean FUseRecentItems{};

  friend class TnbBarItemLink;
};

// Toolbars' links, and the links of sub-items and popup menus.
class TnbBarControlItemLinks : public TnbBarItemLinks {
  CL_CLASS(TnbBarControlItemLinks, TnbBarItemLinks)
 public:
  TnbBarItemLink* FindLinkByAccel(Word AKey, TShiftState AShift, TnbBarItemLink* AStartLink) override;
};

class TnbBarSubMenuControlItemLinks : public TnbBarItemLinks {
  CL_CLASS(TnbBarSubMenuControlItemLinks, TnbBarItemLinks)
 public:
  Boolean ShowsAllVisibleLinks() const override { return true; }
};
