// The bands of the banded table view: the band tree (a band holds child
// bands or, as a bottom band, columns), the rows of columns inside a bottom
// band and the position object of a banded column. Every operation that
// moves a band or a column keeps the tree free of cycles, each column in
// one band and one row, and the derived lists (roots, bottoms, visible
// bands in the order left-fixed, non-fixed, right-fixed) in step.
// Out-of-range indexes are clamped or ignored, never raised.
#pragma once

#include <vector>

#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlStorage.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"

class TvlGridBand;
class TvlGridBandRow;
class TvlGridBandRows;
class TvlGridBands;
class TvlGridBandedColumn;
class TvlGridBandedTableView;
class TStrings;

CL_ENUM(TvlGridBandFixedKind, Byte, fkNone, fkLeft, fkRight)
CL_ENUM(TvlGridBandsLayout, Byte, blNonFixed, blLeftFixed, blRightFixed, blLeftRightFixed)

using TvlGridBandGetStoredPropertiesEvent = TDelegate<void(TvlGridBand* Sender, TStrings* AProperties)>;
using TvlGridBandGetStoredPropertyValueEvent =
    TDelegate<void(TvlGridBand* Sender, const String& AName, Variant& AValue)>;
using TvlGridBandSetStoredPropertyValueEvent =
    TDelegate<void(TvlGridBand* Sender, const String& AName, const Variant& AValue)>;
using TvlGridBandGetHeaderStyle =
    TDelegate<void(TvlGridBandedTableView* Sender, TvlGridBand* ABand, TvlStyle*& AStyle)>;

// --- Option objects of a band ------------------------------------------------------------------

class TvlGridBandCustomOptions : public TPersistent {
  CL_CLASS(TvlGridBandCustomOptions, TPersistent)
 public:
  virtual void Create(TvlGridBand* ABand);
  TPersistent* GetOwner() override;
  TvlGridBand* Band() const { return FBand; }

 protected:
  void Changed(TvlGridViewChangeKind AChangeKind);

 private:
  TvlGridBand* FBand{};
};
using TvlGridBandCustomOptionsClass = TClassOf<TvlGridBandCustomOptions>;

class TvlGridBandOptions : public TvlGridBandCustomOptions {
  CL_CLASS(TvlGridBandOptions, TvlGridBandCustomOptions)
 public:
  void Create(TvlGridBand* ABand) override;
  void Assign(TPersistent* Source) override;
  Boolean HoldOwnColumnsOnly() const { return FHoldOwnColumnsOnly; }
  void SetHoldOwnColumnsOnly(Boolean Value) { SetBoolean(FHoldOwnColumnsOnly, Value); }
  Boolean Moving() const { return FMoving; }
  void SetMoving(Boolean Value) { SetBoolean(FMoving, Value); }
  Boolean Sizing() const { return FSizing; }
  void SetSizing(Boolean Value) { SetBoolean(FSizing, Value); }

 private:
  void SetBoolean(Boolean& AField, Boolean Value);
  Boolean FHoldOwnColumnsOnly{};
  Boolean FMoving{};
  Boolean FSizing{};
};

// Where a band stands: its parent's collection index (-1: a root band) and
// its index among its siblings. Both only store saved values while the
// band is loading or the view is assigning bands.
class TvlGridBandPosition : public TvlGridBandCustomOptions {
  CL_CLASS(TvlGridBandPosition, TvlGridBandCustomOptions)
 public:
  void Create(TvlGridBand* ABand) override;
  void Assign(TPersistent* Source) override;
  Integer BandIndex() const;
  void SetBandIndex(Integer Value);
  Integer ColIndex() const;
  void SetColIndex(Integer Value);
  Boolean IsColIndexStored() const;
  TvlGridBandedTableView* GridView() const;
  TvlGridBand* ParentBand() const;
  Integer VisibleColIndex() const;
  // The saved values the view re-applies.
  Integer SavedBandIndex() const { return FBandIndex; }
  Integer SavedColIndex() const { return FColIndex; }
  void SaveBandIndex(Integer Value) { FBandIndex = Value; }
  void SaveColIndex(Integer Value) { FColIndex = Value; }

 private:
  friend class TvlGridBand;
  // Ignored unless -1 or another band's valid index; lifts the band's
  // children first when the new parent lies below the band.
  Boolean CheckBandIndex(Integer& Value);
  Integer FBandIndex{};
  Integer FColIndex{};
};

class TvlGridBandStyles : public TvlCustomGridStyles {
  CL_CLASS(TvlGridBandStyles, TvlCustomGridStyles)
 public:
  enum : Integer { bsBackground = 0, bsContent = 1, bsHeader = 2 };
  virtual void Create(TvlGridBand* ABand);
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;
  void NotifyChanged(Integer AIndex) override;
  void GetHeaderParams(TvlViewParams& AParams);

  TvlGridBand* Band() const { return FBand; }
  TvlGridBandedTableView* GridView() const;
  TvlStyle* Background() { return GetIndexedStyle(bsBackground); }
  void SetBackground(TvlStyle* Value) { SetIndexedStyle(bsBackground, Value); }
  TvlStyle* Content() { return GetIndexedStyle(bsContent); }
  void SetContent(TvlStyle* Value) { SetIndexedStyle(bsContent, Value); }
  TvlStyle* Header() { return GetIndexedStyle(bsHeader); }
  void SetHeader(TvlStyle* Value) { SetIndexedStyle(bsHeader, Value); }
  const TvlGridBandGetHeaderStyle& OnGetHeaderStyle() const { return FOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(const TvlGridBandGetHeaderStyle& Value);

 private:
  using TvlCustomGridStyles::Create;
  TvlGridBand* FBand{};
  TvlGridBandGetHeaderStyle FOnGetHeaderStyle;
};
using TvlGridBandStylesClass = TClassOf<TvlGridBandStyles>;

// --- Rows of a bottom band ---------------------------------------------------------------------

class TvlGridBandRow : public TObject {
  CL_CLASS(TvlGridBandRow, TObject)
 public:
  virtual void Create(TvlGridBandRows* ABandRows);
  // Leaves the band's rows.
  void Destroy() override;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TvlGridBandedColumn* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  Integer VisibleCount() const { return static_cast<Integer>(FVisibleItems.size()); }
  TvlGridBandedColumn* VisibleItems(Integer AIndex) const { return FVisibleItems[size_t(AIndex)]; }
  Integer Index() const;
  Integer VisibleIndex() const;
  Boolean IsFirst() const;
  Boolean IsLast() const;
  // A row with a visible column, or without columns.
  Boolean Visible() const { return !FVisibleItems.empty() || FItems.empty(); }
  Integer LineCount() const;
  Integer LineOffset() const;
  Integer IndexOf(TvlGridBandedColumn* AColumn) const;
  // Clamped to 0..Count.
  void Insert(Integer AIndex, TvlGridBandedColumn* AColumn);
  // A row left without columns frees itself.
  void Delete(Integer AIndex);
  // The new index clamped to 0..Count-1.
  void Move(Integer ACurIndex, Integer ANewIndex);
  void ApplyBestFit(Boolean ACheckSizingAbility, Boolean AFireEvents);
  Integer GetWidth() const;
  void RefreshVisibleItems();
  TvlGridBandRows* BandRows() const { return FBandRows; }

 private:
  TvlGridBandRows* FBandRows{};
  std::vector<TvlGridBandedColumn*> FItems;
  std::vector<TvlGridBandedColumn*> FVisibleItems;
};

class TvlGridBandRows : public TObject {
  CL_CLASS(TvlGridBandRows, TObject)
 public:
  virtual void Create(TvlGridBand* ABand);
  void Destroy() override;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Growing appends empty rows, shrinking frees rows from the end; negative is 0.
  void SetCount(Integer Value);
  TvlGridBandRow* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  Integer VisibleCount() const { return static_cast<Integer>(FVisibleItems.size()); }
  TvlGridBandRow* VisibleItems(Integer AIndex) const { return FVisibleItems[size_t(AIndex)]; }
  TvlGridBandRow* FirstVisible() const { return FVisibleItems.empty() ? nullptr : FVisibleItems.front(); }
  TvlGridBandRow* LastVisible() const { return FVisibleItems.empty() ? nullptr : FVisibleItems.back(); }
  Integer LineCount() const;
  Integer GetLineIndex(Integer ARowIndex) const;
  Integer GetRowIndex(Integer ALineIndex) const;
  // A new empty row at AIndex (clamped to 0..Count).
  TvlGridBandRow* Insert(Integer AIndex);
  void MoveColumn(TvlGridBandedColumn* AColumn, Integer ARowIndex, Integer AColIndex);
  void ApplyBestFit(Boolean ACheckSizingAbility, Boolean AFireEvents);
  Integer GetWidth() const;
  Integer IndexOf(const TvlGridBandRow* ARow) const;
  Integer VisibleIndexOf(const TvlGridBandRow* ARow) const;
  void RefreshVisibleItems();
  TvlGridBand* Band() const { return FBand; }

 private:
  friend class TvlGridBandRow;
  void RemoveRow(TvlGridBandRow* ARow);
  TvlGridBand* FBand{};
  std::vector<TvlGridBandRow*> FItems;
  std::vector<TvlGridBandRow*> FVisibleItems;
};

// --- The band ----------------------------------------------------------------------------------

class TvlGridBand : public TvlInterfacedCollectionItem, public IvlStoredPropertiesProvider {
  CL_CLASS(TvlGridBand, TvlInterfacedCollectionItem)
 public:
  void Create(TCollection* Collection) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  Integer _AddRef() override { return inherited::_AddRef(); }
  Integer _Release() override { return inherited::_Release(); }

  // IvlStoredPropertiesProvider: "Band" + ID; Width, Visible, Index, BandIndex, ColIndex.
  String GetStoredObjectName() override;
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

  // Virtual operations, in slot order.
  virtual Boolean CanHide();
  virtual Boolean CanMove();
  virtual Boolean CanSize();
  virtual void Changed(TvlGridViewChangeKind AChangeKind);
  virtual void ForceWidth(Integer AValue);
  virtual Boolean GetActuallyVisible();
  virtual Boolean IsWidthFixedInLayout();
  virtual Boolean HasFixedWidth();
  virtual void VisibleForCustomizationChanged();
  virtual TvlGridBandCustomOptionsClass GetOptionsClass();
  virtual TvlGridBandStylesClass GetStylesClass();
  virtual void DoHeaderClick();
  virtual void ApplyBestFit(Boolean ACheckSizingAbility = false, Boolean AFireEvents = false);
  String GetDisplayName() override;
  void SetIndex(Integer Value) override;
  // A free asked while the band is being destroyed (by a handler its
  // destruction runs) is ignored: the destruction under way finishes it.
  bool FreeLater() override;

  Boolean HasAsParent(TvlGridBand* ABand) const;
  // ABand becomes this band's child at AColIndex (clamped).
  void MoveBand(TvlGridBand* ABand, Integer AColIndex);
  // The column moves into this band, row ARowIndex, column AColIndex.
  void MoveColumn(TvlGridBandedColumn* AColumn, Integer ARowIndex, Integer AColIndex);
  // This band's columns, with their rows and order, move into ABand.
  void MoveColumns(TvlGridBand* ABand);

  // Read-only properties.
  Boolean ActuallyVisible() { return GetActuallyVisible(); }
  Integer BandLevelIndex() const;
  TvlGridBands* Bands() const;
  Integer ChildBandCount() const { return static_cast<Integer>(FChildBands.size()); }
  TvlGridBand* ChildBands(Integer AIndex) const { return FChildBands[size_t(AIndex)]; }
  Integer ColumnCount() const { return static_cast<Integer>(FColumns.size()); }
  TvlGridBandedColumn* Columns(Integer AIndex) const { return FColumns[size_t(AIndex)]; }
  TvlGridBand* FirstChildBottomBand();
  TvlGridBand* FirstVisibleChildBottomBand();
  TvlGridBandedTableView* GridView() const;
  Integer ID() const { return FID; }
  Boolean IsBottom() const { return FChildBands.empty(); }
  Boolean IsEmpty();
  Boolean IsFirst();
  Boolean IsLast();
  Boolean IsFirstNonEmpty();
  Boolean IsLastNonEmpty();
  Boolean IsLastAsChild();
  Boolean IsMostRight();
  Boolean IsRoot() const { return FParentBand == nullptr; }
  Boolean IsVisibleBottom() const { return FVisibleChildBands.empty(); }
  Integer MinWidth();
  TvlGridBand* ParentBand() const { return FParentBand; }
  Integer RootIndex() const;
  void SetRootIndex(Integer Value);
  TvlGridBand* RootParentBand() const;
  TvlGridBandRows* Rows() const { return FRows; }
  Integer VisibleBandLevelCount() const;
  Integer VisibleBottomIndex() const;
  Integer VisibleChildBandCount() const { return static_cast<Integer>(FVisibleChildBands.size()); }
  TvlGridBand* VisibleChildBands(Integer AIndex) const { return FVisibleChildBands[size_t(AIndex)]; }
  // Kept by the collection as it rebuilds its visible list.
  Integer VisibleIndex() const { return FVisibleIndex; }
  Integer VisibleRootIndex() const;
  Boolean IsLoading() const;
  Boolean IsUpdating() const;
  Boolean IsDestroying() const { return FIsDestroying; }
  Boolean IgnoreLoadingStatus() const { return FIgnoreLoadingStatus; }
  void SetIgnoreLoadingStatus(Boolean Value) { FIgnoreLoadingStatus = Value; }

  // Published properties.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TvlGridBandFixedKind FixedKind() const { return FFixedKind; }
  void SetFixedKind(TvlGridBandFixedKind Value);
  TAlignment HeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
  void SetHeaderAlignmentHorz(TAlignment Value);
  TAlignment Alignment() const { return FHeaderAlignmentHorz; }
  void SetAlignment(TAlignment Value) { SetHeaderAlignmentHorz(Value); }
  TvlAlignmentVert HeaderAlignmentVert() const { return FHeaderAlignmentVert; }
  void SetHeaderAlignmentVert(TvlAlignmentVert Value);
  TvlGridBandOptions* Options() const { return FOptions; }
  void SetOptions(TvlGridBandOptions* Value) { FOptions->Assign(Value); }
  TvlGridBandPosition* Position() const { return FPosition; }
  void SetPosition(TvlGridBandPosition* Value) { FPosition->Assign(Value); }
  TvlGridBandStyles* Styles() const { return FStyles; }
  void SetStyles(TvlGridBandStyles* Value) { FStyles->Assign(Value); }
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);
  Boolean VisibleForCustomization() const { return FVisibleForCustomization; }
  void SetVisibleForCustomization(Boolean Value);
  Boolean Hidden() const { return !FVisibleForCustomization; }
  void SetHidden(Boolean Value) { SetVisibleForCustomization(!Value); }
  Integer Width() const { return FWidth; }
  // Negative becomes 0.
  void SetWidth(Integer Value);

#define CL_GRID_BAND_EVENT(Type, Name)         \
  const Type& Name() const { return F##Name; } \
  void Set##Name(const Type& Value);
  CL_GRID_BAND_EVENT(TNotifyEvent, StylesEvents)
  CL_GRID_BAND_EVENT(TNotifyEvent, OnHeaderClick)
  CL_GRID_BAND_EVENT(TvlGridBandGetStoredPropertiesEvent, OnGetStoredProperties)
  CL_GRID_BAND_EVENT(TvlGridBandGetStoredPropertyValueEvent, OnGetStoredPropertyValue)
  CL_GRID_BAND_EVENT(TvlGridBandSetStoredPropertyValueEvent, OnSetStoredPropertyValue)
#undef CL_GRID_BAND_EVENT

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  friend class TvlGridBands;
  friend class TvlGridBandPosition;
  friend class TvlGridBandRows;
  friend class TvlGridBandedColumnPosition;
  void AddChildBand(TvlGridBand* ABand);
  void RemoveChildBand(TvlGridBand* ABand);
  void AddColumn(TvlGridBandedColumn* AColumn);
  void RemoveColumn(TvlGridBandedColumn* AColumn);
  void DetachChildBands();
  void RefreshVisibleChildBands();
  void SaveVisibility();
  void CheckVisibilityChanged();
  void SetParentBandIndex(Integer Value);
  void SetParentBandIndexNow(TvlGridBandedTableView* View, Integer Value);
  void SetVisibleNow(TvlGridBandedTableView* View, Boolean Value);
  void DestroyNow();
  void ApplyBestFitNow(TvlGridBandedTableView* View, Boolean ACheckSizingAbility, Boolean AFireEvents);
  void SetColIndexNow(Integer Value);
  void ReadHidden(TReader* Reader);

  String FCaption;
  std::vector<TvlGridBand*> FChildBands;
  std::vector<TvlGridBandedColumn*> FColumns;
  TvlGridBandFixedKind FFixedKind{};
  TAlignment FHeaderAlignmentHorz{};
  TvlAlignmentVert FHeaderAlignmentVert{};
  Integer FID{};
  Boolean FIgnoreLoadingStatus{};
  Boolean FIsDestroying{};
  TvlGridBandOptions* FOptions{};
  TvlGridBand* FParentBand{};
  TvlGridBandPosition* FPosition{};
  TvlGridBandRows* FRows{};
  Boolean FSavedVisible{};
  TvlGridBandStyles* FStyles{};
  Integer FTag{};
  Boolean FVisible{};
  std::vector<TvlGridBand*> FVisibleChildBands;
  Boolean FVisibleForCustomization{};
  Integer FVisibleIndex{};
  Integer FWidth{};
  TNotifyEvent FStylesEvents;
  TNotifyEvent FOnHeaderClick;
  TvlGridBandGetStoredPropertiesEvent FOnGetStoredProperties;
  TvlGridBandGetStoredPropertyValueEvent FOnGetStoredPropertyValue;
  TvlGridBandSetStoredPropertyValueEvent FOnSetStoredPropertyValue;
};

// --- The band collection -----------------------------------------------------------------------

class TvlGridBands : public TvlOwnedInterfacedCollection,
                     public IvlStoredPropertiesProvider,
                     public IvlStoredChildrenProvider {
  CL_CLASS(TvlGridBands, TvlOwnedInterfacedCollection)
 public:
  virtual void Create(TvlGridBandedTableView* AGridView);
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }

  // IvlStoredPropertiesProvider / IvlStoredChildrenProvider.
  String GetStoredObjectName() override { return u"Bands"; }
  Boolean GetStoredProperties(TStrings*) override { return true; }
  Variant GetStoredPropertyValue(const String&) override { return Variant(); }
  void SetStoredPropertyValue(const String&, const Variant&) override {}
  TObject* CreateStoredChild(const String& AObjectName, const String& AClassName) override;
  void DeleteStoredChild(const String& AObjectName, TObject* AObject) override;
  void GetStoredChildren(TStringList* AChildren) override;
  virtual void BandVisibilityChanged(TvlGridBand* ABand, Boolean AVisible) {}
  virtual TCollectionItemClass GetItemClass();

  TvlGridBand* Add();
  Boolean AreNested() const { return Count() != BottomItemCount(); }
  // Raises EInvalidCast for a source that is not a band collection.
  void Assign(TPersistent* Source) override;
  // Frees every band; bands already being destroyed finish on their own
  // (a handler a band's destruction runs may clear the bands again).
  void Clear();
  TvlGridBand* FindItemID(Integer AID) const;
  // ABand is still an item of the collection (compared, never read).
  Boolean HasItem(const TvlGridBand* ABand) const;
  Integer GetFirstVisibleIndex(TvlGridBandFixedKind AFixedKind) const;
  Integer GetLastVisibleIndex(TvlGridBandFixedKind AFixedKind) const;
  Integer GetFirstVisibleRootIndex(TvlGridBandFixedKind AFixedKind) const;
  Integer GetLastVisibleRootIndex(TvlGridBandFixedKind AFixedKind) const;
  Boolean HaveFixedItems() const;

  TvlGridBand* Items(Integer AIndex) const { return static_cast<TvlGridBand*>(inherited::Items(AIndex)); }
  Integer BottomItemCount() const { return static_cast<Integer>(FBottomItems.size()); }
  TvlGridBand* BottomItems(Integer AIndex) const { return FBottomItems[size_t(AIndex)]; }
  TvlGridBand* FirstVisibleNonEmpty() const;
  TvlGridBand* LastVisibleNonEmpty() const;
  TvlGridBandedTableView* GridView() const { return FGridView; }
  TvlGridBandsLayout Layout() const;
  Integer LineCount() const;
  Integer RootItemCount() const { return static_cast<Integer>(FRootItems.size()); }
  TvlGridBand* RootItems(Integer AIndex) const { return FRootItems[size_t(AIndex)]; }
  Integer VisibleBottomItemCount() const { return static_cast<Integer>(FVisibleBottomItems.size()); }
  TvlGridBand* VisibleBottomItems(Integer AIndex) const { return FVisibleBottomItems[size_t(AIndex)]; }
  Integer VisibleCount() const { return static_cast<Integer>(FVisibleItems.size()); }
  TvlGridBand* VisibleItems(Integer AIndex) const { return FVisibleItems[size_t(AIndex)]; }
  Integer VisibleLeftFixedCount() const { return FVisibleLeftFixedCount; }
  Integer VisibleRightFixedCount() const { return FVisibleRightFixedCount; }
  Integer VisibleRootItemCount() const { return static_cast<Integer>(FVisibleRootItems.size()); }
  TvlGridBand* VisibleRootItems(Integer AIndex) const { return FVisibleRootItems[size_t(AIndex)]; }
  Integer VisibleRootLeftFixedCount() const { return FVisibleRootLeftFixedCount; }
  Integer VisibleRootRightFixedCount() const { return FVisibleRootRightFixedCount; }
  Integer VisibleRowCount() const;
  Integer NextID() const { return FNextID; }
  // Changes whenever the list of visible bands changes (a band shown,
  // hidden, moved, refixed or freed): view infos made for one list know
  // they are stale.
  Cardinal VisibleItemsVersion() const { return FVisibleItemsVersion; }

  // Kept in step by the bands.
  void RefreshBottomItems();
  void RefreshRootItems();
  void RefreshVisibleItems();
  void RefreshVisibleRootItems();
  void RefreshVisibleBottomItems();

 private:
  friend class TvlGridBand;
  // Frees the bands from AIndex on, last first, passing over those being destroyed.
  void FreeFrom(Integer AIndex);
  void BandAdded(TvlGridBand* ABand);
  void BandRemoved(TvlGridBand* ABand);
  Integer GetNextID() { return FNextID++; }
  void ReleaseID(Integer AID);

  std::vector<TvlGridBand*> FBottomItems;
  TvlGridBandedTableView* FGridView{};
  Integer FNextID{};
  std::vector<TvlGridBand*> FRootItems;
  std::vector<TvlGridBand*> FVisibleBottomItems;
  std::vector<TvlGridBand*> FVisibleItems;
  Cardinal FVisibleItemsVersion{};
  Integer FVisibleLeftFixedCount{};
  Integer FVisibleRightFixedCount{};
  std::vector<TvlGridBand*> FVisibleRootItems;
  Integer FVisibleRootLeftFixedCount{};
  Integer FVisibleRootRightFixedCount{};
};

// --- The position of a banded column -----------------------------------------------------------

class TvlGridBandedColumnPosition : public TvlCustomGridTableItemCustomOptions {
  CL_CLASS(TvlGridBandedColumnPosition, TvlCustomGridTableItemCustomOptions)
 public:
  void Create(TvlCustomGridTableItem* AItem) override;
  void Assign(TPersistent* Source) override;

  Integer BandIndex() const;
  // Moves the column to the band at that collection index (nil outside the collection).
  void SetBandIndex(Integer Value);
  Integer ColIndex() const;
  void SetColIndex(Integer Value);
  Integer RowIndex() const;
  void SetRowIndex(Integer Value);
  Integer LineCount() const { return FLineCount; }
  // 0 or less becomes 1.
  void SetLineCount(Integer Value);

  TvlGridBand* Band() const { return FBand; }
  TvlGridBandedTableView* GridView() const;
  TvlGridBandedColumn* Item() const;
  TvlGridBandRow* Row() const { return FRow; }
  Integer VisibleBandIndex() const;
  Integer VisibleColIndex() const { return FVisibleColIndex; }
  Integer VisibleRowIndex() const;

  // The saved values the view re-applies.
  Integer SavedBandIndex() const { return FBandIndex; }
  Integer SavedColIndex() const { return FColIndex; }
  Integer SavedRowIndex() const { return FRowIndex; }
  void SaveBandIndex(Integer Value) { FBandIndex = Value; }
  void SaveColIndex(Integer Value) { FColIndex = Value; }
  void SaveRowIndex(Integer Value) { FRowIndex = Value; }

 public:
  // Row and column indexes only store the saved values now.
  Boolean IsDeferring() const;

 private:
  friend class TvlGridBand;
  friend class TvlGridBandRow;
  void SetBand(TvlGridBand* Value);
  void SetBandIndexNow(TvlGridBandedTableView* View, Integer Value);
  TvlGridBand* FBand{};
  Integer FBandIndex{};
  Integer FColIndex{};
  Integer FLineCount{};
  TvlGridBandRow* FRow{};
  Integer FRowIndex{};
  Integer FVisibleColIndex{};
};
