// The grid's level tree: a level holds a view and child levels; the root
// level's children are the grid's tabs, deeper levels are details whose views
// are patterns cloned once per master record. Level options and styles.
#pragma once

#include <vector>

#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlStyles.h"

class TvlControl;
class TvlCustomGrid;
class TvlCustomGridView;
class TvlCustomGridRecord;
class TvlCustomDataRelation;
class TvlGridLevel;

// The three places a level's detail tabs can take, stored in a Byte; FDetailTabsPosition in
// TvlGridLevelOptions holds one of them.
CL_ENUM(TvlGridDetailTabsPosition, Byte, dtpNone, dtpLeft, dtpTop)

using TvlGridLevelGetGridViewEvent =
    TDelegate<void(TvlGridLevel* Sender, TvlCustomGridRecord* AMasterRecord, TvlCustomGridView*& AGridView)>;
// The handler gets the master record and may replace the view to show by assigning through the
// AGridView reference.
CL_EVENT_TYPEINFO(TvlGridLevelGetGridViewEvent)
using TvlGridLevelGetOwnTabStyleEvent =
    TDelegate<void(TvlGridLevel* Sender, TvlCustomGridRecord* AMasterRecord, TvlStyle*& AStyle)>;
// The handler may set AStyle, through the reference, for the level's own tab under the given
// master record.
CL_EVENT_TYPEINFO(TvlGridLevelGetOwnTabStyleEvent)
using TvlGridLevelGetTabStyleEvent =
    TDelegate<void(TvlGridLevel* Sender, TvlGridLevel* ATabLevel, TvlStyle*& AStyle)>;
// Unlike the own-tab event, this handler is given the tab's level (ATabLevel) rather than a master
// record.
CL_EVENT_TYPEINFO(TvlGridLevelGetTabStyleEvent)

class TvlGridLevelOptions : public TPersistent {
  // Holds the detail frame and detail tab settings of one level. FLevel is the level passed to
  // Create and is what Level() returns.
  CL_CLASS(TvlGridLevelOptions, TPersistent)
 public:
  virtual void Create(TvlGridLevel* ALevel);
  void Assign(TPersistent* Source) override;

  TColor DetailFrameColor() const { return FDetailFrameColor; }
  void SetDetailFrameColor(TColor Value);
  Integer DetailFrameWidth() const { return FDetailFrameWidth; }
  // Negative values become 0.
  void SetDetailFrameWidth(Integer Value);
  TvlGridDetailTabsPosition DetailTabsPosition() const { return FDetailTabsPosition; }
  void SetDetailTabsPosition(TvlGridDetailTabsPosition Value);
  Boolean TabsForEmptyDetails() const { return FTabsForEmptyDetails; }
  void SetTabsForEmptyDetails(Boolean Value);
  // The stored colour, or for clDefault the painter's fixed separator colour.
  TColor GetDetailFrameColor();
  TvlGridLevel* Level() const { return FLevel; }
  // The width is streamed only when it differs from this class's default. A width of 1 is
  // therefore not stored for an ordinary level, but it is stored for the root, whose default is 0.
  bool IsDetailFrameWidthStored() const { return FDetailFrameWidth != DefaultDetailFrameWidth(); }

 protected:
  TPersistent* GetOwner() override;
  // The default that IsDetailFrameWidthStored compares against; descendants override it.
  virtual Integer DefaultDetailFrameWidth() const { return 1; }

 private:
  TvlGridLevel* FLevel{};
  TColor FDetailFrameColor{};
  Integer FDetailFrameWidth{};
  TvlGridDetailTabsPosition FDetailTabsPosition{};
  Boolean FTabsForEmptyDetails{};
};
using TvlGridLevelOptionsClass = TClassOf<TvlGridLevelOptions>;

class TvlGridRootLevelOptions : public TvlGridLevelOptions {
  CL_CLASS(TvlGridRootLevelOptions, TvlGridLevelOptions)

 protected:
  // A width of 0 is the root's unstored value, so the root's detail frame is 0 wide unless set.
  Integer DefaultDetailFrameWidth() const override { return 0; }
};

// Indices into the indexed style store; Tab and TabsBackground read and write through them.
constexpr Integer lsTab = 0, lsTabsBackground = 1;

class TvlGridLevelStyles : public TvlStyles {
  // Two indexed styles (tab and tabs background) plus two events through which a handler may
  // choose the style of a tab.
  CL_CLASS(TvlGridLevelStyles, TvlStyles)
 public:
  void Create(TPersistent* AOwner) override;
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;
  void NotifyChanged(Integer AIndex) override;

  TvlStyle* Tab() { return GetIndexedStyle(lsTab); }
  void SetTab(TvlStyle* Value) { SetIndexedStyle(lsTab, Value); }
  TvlStyle* TabsBackground() { return GetIndexedStyle(lsTabsBackground); }
  void SetTabsBackground(TvlStyle* Value) { SetIndexedStyle(lsTabsBackground, Value); }
  TvlGridLevel* Level() const;
  const TvlGridLevelGetOwnTabStyleEvent& OnGetOwnTabStyle() const { return FOnGetOwnTabStyle; }
  void SetOnGetOwnTabStyle(const TvlGridLevelGetOwnTabStyleEvent& Value) { FOnGetOwnTabStyle = Value; }
  const TvlGridLevelGetTabStyleEvent& OnGetTabStyle() const { return FOnGetTabStyle; }
  void SetOnGetTabStyle(const TvlGridLevelGetTabStyleEvent& Value) { FOnGetTabStyle = Value; }

 private:
  TvlGridLevelGetOwnTabStyleEvent FOnGetOwnTabStyle;
  TvlGridLevelGetTabStyleEvent FOnGetTabStyle;
};
using TvlGridLevelStylesClass = TClassOf<TvlGridLevelStyles>;

class TvlGridLevel : public TvlComponent {
  // FItems lists the child levels in order, and FVisibleItems is a second list of children.
  // IsMaster, VisibleCount and VisibleItems read only the second list.
  CL_CLASS(TvlGridLevel, TvlComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // Tree operations.
  TvlGridLevel* Add();
  Boolean HasAsChild(TvlGridLevel* ALevel);
  TvlGridLevel* GetAvailableItem();
  TvlCustomGridView* MakeVisible();

  virtual TObject* CreateLinkObject(TvlCustomDataRelation* ARelation, Integer ARecordIndex);
  virtual void Changed(Boolean AHardUpdate);
  virtual void CheckHeight(Integer& AValue);
  virtual String GetDisplayCaption();
  virtual void VisibleChildrenChanged(TvlGridLevel* AChild);

  // Properties.
  Boolean Active();
  void SetActive(Boolean Value);
  Boolean ActuallyVisible();
  Boolean CanBeVisible();
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TvlCustomGrid* Control() const { return FControl; }
  void SetControl(TvlCustomGrid* Value);
  // The size of FItems cast to Integer.
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TvlCustomDataRelation* DataRelation() const { return FDataRelation; }
  String DisplayCaption() { return GetDisplayCaption(); }
  TvlCustomGridView* GridView() const { return FGridView; }
  void SetGridView(TvlCustomGridView* Value);
  Integer ImageIndex() const { return FImageIndex; }
  // Values below -1 become -1.
  void SetImageIndex(Integer Value);
  Integer Index();
  // Clamped to 0 .. Count - 1 of the parent.
  void SetIndex(Integer Value);
  // A level counts as master only when FVisibleItems has an entry; a level whose FItems is not
  // empty but whose FVisibleItems is empty is not a master.
  Boolean IsMaster() const { return !FVisibleItems.empty(); }
  Boolean IsRoot();
  Boolean IsTop();
  // No range check: AIndex must be 0 .. Count - 1, because std::vector's operator[] is undefined
  // outside that range.
  TvlGridLevel* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  // Depth: -1 for the root, 0 for its children.
  Integer Level();
  Integer MaxDetailHeight() const { return FMaxDetailHeight; }
  // Negative values become 0 (no limit).
  void SetMaxDetailHeight(Integer Value);
  TvlGridLevelOptions* Options() const { return FOptions; }
  void SetOptions(TvlGridLevelOptions* Value);
  TvlGridLevel* Parent() const { return FParent; }
  // Raises EnbException "You cannot create recursive levels" for itself or a descendant.
  void SetParent(TvlGridLevel* Value);
  TvlGridLevelStyles* Styles() const { return FStyles; }
  void SetStyles(TvlGridLevelStyles* Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);
  Integer VisibleCount() const { return static_cast<Integer>(FVisibleItems.size()); }
  Integer VisibleIndex();
  // As with Items, AIndex must be 0 .. VisibleCount - 1; it is not checked.
  TvlGridLevel* VisibleItems(Integer AIndex) const { return FVisibleItems[size_t(AIndex)]; }
  const TvlGridLevelGetGridViewEvent& OnGetGridView() const { return FOnGetGridView; }
  void SetOnGetGridView(const TvlGridLevelGetGridViewEvent& Value) { FOnGetGridView = Value; }

  // Streaming.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TComponent* GetParentComponent() override;
  // Every level reports a parent component for streaming, so none is streamed as a top-level
  // component of its owner.
  Boolean HasParent() override { return true; }
  void SetParentComponent(TComponent* Value) override;

  // The master mode of the view (visible: a detail pattern below the top
  // levels; invisible: a pattern with no data).
  void UpdateMasterMode();

 protected:
  void SetChildOrder(TComponent* Child, Integer Order) override;
  // Class factories: descendants swap the level, options and styles classes. TvlGridRootLevel
  // overrides the options class.
  virtual TClass GetLevelClass();
  virtual TvlGridLevelOptionsClass GetOptionsClass();
  virtual TvlGridLevelStylesClass GetStylesClass();

 private:
  void AddItem(TvlGridLevel* AItem);
  void RemoveItem(TvlGridLevel* AItem);
  void MoveItem(TvlGridLevel* AItem, Integer ANewIndex);
  void RefreshVisibleItems();
  void CreateDataRelation(TvlGridLevel* AChild);
  void DestroyDataRelation(TvlGridLevel* AChild);
  void CreateChildRelations();
  void DestroyChildRelations();
  void SetChildControls(TvlCustomGrid* AControl);

  String FCaption;
  TvlCustomGrid* FControl{};
  TvlCustomDataRelation* FDataRelation{};
  TvlCustomGridView* FGridView{};
  // SetImageIndex keeps this at -1 or above; the member starts at 0.
  Integer FImageIndex{};
  std::vector<TvlGridLevel*> FItems;
  // 0 means no limit; SetMaxDetailHeight turns negative values into 0.
  Integer FMaxDetailHeight{};
  TvlGridLevelOptions* FOptions{};
  TvlGridLevelStyles* FStyles{};
  TvlGridLevel* FParent{};
  Boolean FVisible{};
  // The list IsMaster, VisibleCount and VisibleItems read; FItems keeps all the children in order.
  std::vector<TvlGridLevel*> FVisibleItems;
  TvlGridLevelGetGridViewEvent FOnGetGridView;
};
using TvlGridLevelClass = TClassOf<TvlGridLevel>;

// The root of a grid's level tree (no view; its detail frame is 0 wide).
class TvlGridRootLevel : public TvlGridLevel {
  CL_CLASS(TvlGridRootLevel, TvlGridLevel)

 protected:
  // Lets the root's options differ from an ordinary level's, e.g. in the default detail frame
  // width.
  TvlGridLevelOptionsClass GetOptionsClass() override;
};
