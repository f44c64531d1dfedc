// The item of the record views (a table column, a card row): one field of the
// view's data controller (its Index in the view is its field index). It
// decides which editor shows its values (an assigned repository item, else
// its own properties, else the default editor of its value type), carries
// its caption, width, visibility, sorting and grouping (the last two kept by
// the data controller), answers what it may do (sort, group, filter, move,
// hide, focus, edit), keeps its date-range lists, measures its best fit and
// raises the events that let an application change texts, editors, filters
// and hints per record. It also stores and restores its layout properties.
#pragma once

#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlStorage.h"
#include "lib/grid/records/vlGridDateRanges.h"
#include "lib/grid/core/vlGridCustomView.h"

// Declares the item class of the record views and the delegate types of the events it raises,
// naming ahead the classes it uses only through pointers or references. Each delegate gets the
// item, or the view, as Sender and hands its answer back through a non-const reference argument,
// so a handler edits a text, properties pointer, hint or value in place. Much of the class's
// public surface is inline logic over private fields: the Has...Handler checks on assigned
// delegates, Hidden as the inverse of FVisibleForCustomization, and the Is...Stored tests used
// when the item is written out. FIndex and FVisibleIndex also have setters that only write the
// field, for the view to use while it renumbers.
class TvlCanvas;
class TvlCustomEditData;
class TvlCustomGridTableItemOptions;
class TvlCustomGridTableItemStyles;
class TFont;
class TvlCustomEditStyle;
class TvlCustomEditViewData;
class TvlCustomGridCellViewInfo;
class TvlCustomGridRecord;
class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TvlDataFilterValueList;
class TvlEditRepositoryItem;
class TvlGridItemDataBinding;
struct TvlViewParams;

using TvlGetDataTextEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, Integer ARecordIndex, String& AText)>;
using TvlGetDisplayTextEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, TvlCustomGridRecord* ARecord, String& AText)>;
using TvlGetFilterDisplayTextEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, const Variant& AValue, String& ADisplayText)>;
using TvlGetFilterValuesEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, TvlDataFilterValueList* AValueList)>;
using TvlGetPropertiesEvent = TDelegate<void(TvlCustomGridTableItem* Sender, TvlCustomGridRecord* ARecord,
                                             TvlCustomEditProperties*& AProperties)>;
using TvlGridGetCellHintEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, TvlCustomGridRecord* ARecord, TObject* ACellViewInfo,
                   const TPoint& AMousePos, String& AHintText, Boolean& AIsHintMultiLine, TRect& AHintTextRect)>;
using TvlGridTableDataCellCustomDrawEvent =
    TDelegate<void(TvlCustomGridView* Sender, TvlCanvas* ACanvas, TObject* AViewInfo, Boolean& ADone)>;
using TvlGridItemGetStoredPropertiesEvent = TDelegate<void(TvlCustomGridTableItem* Sender, TStrings* AProperties)>;
using TvlGridItemGetStoredPropertyValueEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, const String& AName, Variant& AValue)>;
using TvlGridItemSetStoredPropertyValueEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, const String& AName, const Variant& AValue)>;
using TvlGridInitDateRangesEvent = TDelegate<void(TObject* Sender, TvlGridDateRanges* ADateRanges)>;
using TvlGridUserFilteringEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, const Variant& AValue, const String& ADisplayText)>;


// The item follows the repository items it uses (the assigned one and the
// default editor) through a listener object that forwards to
// RepositoryItemFreed and RepositoryItemPropertiesChanged.
class TvlCustomGridTableItem : public TvlComponent, public IvlStoredPropertiesProvider {
  CL_CLASS(TvlCustomGridTableItem, TvlComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  // Used with HasParent for component streaming: a component that reports a parent is written and
  // read as a child of the component returned here, and the reader hands that parent back through
  // SetParentComponent.
  TComponent* GetParentComponent() override;
  Boolean HasParent() override;

  // IvlStoredPropertiesProvider
  String GetStoredObjectName() override;
  // Lists in AProperties the names the item offers for storing, and the value getter and setter
  // below are then called with those names. OnGetStoredProperties, OnGetStoredPropertyValue and
  // OnSetStoredPropertyValue take the same TStrings and name and value arguments, so an
  // application can join in.
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  // As a repository item's listener.
  void RepositoryItemFreed(TvlEditRepositoryItem* Sender);
  void RepositoryItemPropertiesChanged(TvlEditRepositoryItem* Sender);

  // Joining and leaving a view (called by the view's AddItem and RemoveItem).
  virtual void SetGridView(TvlCustomGridTableView* AView);

  // --- Capabilities -------------------------------------------------------------------------------
  virtual void BestFitApplied(Boolean AFireEvents) {}
  virtual Integer CalculateBestFitWidth();
  virtual Boolean CanAutoHeight();
  virtual Boolean CanInitEditing();
  virtual Boolean CanFilter(Boolean AVisually);
  virtual Boolean CanFilterUsingChecks();
  virtual Boolean CanFilterMRUValueItems();
  virtual Boolean CanFocus(TvlCustomGridRecord* ARecord);
  virtual Boolean CanGroup();
  virtual Boolean CanHide();
  virtual Boolean CanHorzSize();
  virtual Boolean CanIgnoreTimeForFiltering();
  virtual Boolean CanIncSearch();
  virtual Boolean CanDataInitEditing();
  virtual Boolean CanMove();
  // Answers true in this class; descendants override it for items that can lie outside the
  // scrollable area.
  virtual Boolean IsInScrollableArea() { return true; }
  virtual Boolean CanSort();
  virtual void CaptionChanged();
  virtual void Changed(TvlGridViewChangeKind AChangeKind);
  virtual void DataChanged();
  virtual void DateTimeGroupingChanged();
  virtual void ForceWidth(Integer AWidth);
  // The base answer is the Visible flag. ActuallyVisible and SaveVisible both go through this
  // virtual, so an override changes what both report.
  virtual Boolean GetActuallyVisible() { return Visible(); }
  virtual Integer GetBestFitWidth();
  virtual TvlGridDateTimeFilters GetDateTimeFilters();
  virtual Boolean GetEditable();
  // Asks CanFilter with AVisually false unless a descendant overrides it.
  virtual Boolean GetFilterable() { return CanFilter(false); }
  virtual void DoGetFilterDisplayText(const Variant& AValue, String& ADisplayText);
  virtual Boolean IsWidthFixed();
  virtual TvlCustomGridCellViewInfo* GetFocusedCellViewInfo();
  virtual Boolean GetVisible() { return Visible(); }
  virtual String GetVisibleCaption() { return Caption(); }
  // This and ShowInCustomizationPopup both return FVisibleForCustomization here, so an item hidden
  // from customization is also left out of the popup unless a descendant overrides one of them.
  virtual Boolean GetVisibleForCustomization() { return FVisibleForCustomization; }
  virtual Boolean ShowInCustomizationPopup() { return FVisibleForCustomization; }
  virtual void CheckGroupingDateRanges();
  virtual Boolean HasFixedWidth() { return false; }
  virtual void InitFilteringDateRanges();
  virtual void InitGroupingDateRanges();
  virtual void InitProperties(TvlCustomEditProperties* AProperties);
  // Always true in this class, so Visible is written for every item unless a descendant says
  // otherwise.
  virtual Boolean IsVisibleStored() { return true; }
  // The flag is stored only when it is false: an item made Hidden writes it, and any other item
  // writes nothing for it.
  virtual Boolean IsVisibleForCustomizationStored() { return !FVisibleForCustomization; }
  virtual Boolean ShowButtons(Boolean AIsFocusedRecord);
  virtual Boolean CanShowOnUngrouping() { return true; }
  virtual Boolean UsesDateTimeFilters(Boolean ARelative);
  virtual Boolean UsesGroupingDateRanges(Boolean AByEvent);
  virtual Boolean CanUseFilteredValuesList();
  virtual void ValueTypeClassChanged();
  virtual void VisibilityChanged() {}
  virtual void VisibleForCustomizationChanged();
  // The fallback alternate caption is the caption itself.
  virtual String GetDefaultAlternateCaption() { return Caption(); }
  virtual String GetDefaultCaption();
  virtual Integer GetDefaultWidth();
  // The sort-by-display-text answer; ADefault lets the properties decide.
  virtual Boolean GetSortByDisplayText(Boolean ADefault);

  // Event hooks.
  virtual void DoCustomDrawCell(TvlCanvas* ACanvas, TObject* AViewInfo, Boolean& ADone);
  // The three trailing references are the hint's outputs, matching the OnGetCellHint signature;
  // HasCellHintHandler lets a caller check for a handler first.
  virtual void DoGetCellHint(TvlCustomGridRecord* ARecord, TObject* ACellViewInfo, const TPoint& AMousePos,
                             String& AHintText, Boolean& AIsHintMultiLine, TRect& AHintTextRect);
  // Works by record index, while DoGetDisplayText below works on a record object; each matches its
  // own event's signature.
  virtual void DoGetDataText(Integer ARecordIndex, String& AText);
  virtual void DoGetDisplayText(TvlCustomGridRecord* ARecord, String& AText);
  virtual void DoGetFilterValues(TvlDataFilterValueList* AValueList);
  // Returns the properties for ARecord. DoGetPropertiesForEdit instead takes them by reference, as
  // the OnGetPropertiesForEdit handler does, so the handler can swap in other properties.
  virtual TvlCustomEditProperties* DoGetProperties(TvlCustomGridRecord* ARecord);
  virtual void DoGetPropertiesForEdit(TvlCustomGridRecord* ARecord, TvlCustomEditProperties*& AProperties);
  virtual void DoInitFilteringDateRanges();
  virtual void DoInitGroupingDateRanges();
  virtual void DoUserFiltering(const Variant& AValue, const String& ADisplayText);
  // Each Has... test only checks whether its delegate is assigned, so callers can skip preparing
  // arguments for an event that no one handles.
  Boolean HasCustomDrawCell() const { return Assigned(FOnCustomDrawCell); }
  Boolean HasCellHintHandler() const { return Assigned(FOnGetCellHint); }
  Boolean HasDataTextHandler() const { return Assigned(FOnGetDataText); }
  Boolean HasDisplayTextHandler() const { return Assigned(FOnGetDisplayText); }
  Boolean HasFilterValuesHandler() const { return Assigned(FOnGetFilterValues); }
  Boolean HasPropertiesHandler() const { return Assigned(FOnGetProperties); }

  // Best fit and the default cell height.
  virtual void ApplyBestFit(Boolean ACheckSizingAbility = false, Boolean AFireEvents = false);
  virtual Integer CalculateDefaultCellHeight(TvlCanvas* ACanvas, TFont* AFont);
  // Here it only focuses the item; descendants that can also select override it.
  virtual void FocusWithSelection() { SetFocused(true); }
  virtual void RestoreDefaults();
  void MakeVisible();

  // Shared cell style and editor view data.
  TvlCustomEditStyle* AcquireCellStyle();
  void ReleaseCellStyle();
  TvlCustomEditStyle* CreateEditStyle();
  TvlCustomEditViewData* CreateEditViewData(TvlCustomEditProperties* AProperties);
  // AIsLocal reports how the returned view data was obtained. Pass the same flag back to
  // ReleaseEditViewData, which takes the pointer by reference.
  TvlCustomEditViewData* GetEditViewData(TvlCustomEditProperties* AProperties, Boolean& AIsLocal);
  void ReleaseEditViewData(TvlCustomEditViewData*& AViewData, Boolean AIsLocal);
  // The view data the item's data cells share while the records calculate.
  void CreateCellsEditViewData();
  void FreeCellsEditViewData();
  // The cells share the view data made by CreateCellsEditViewData.
  Boolean HasCellsEditViewData() const { return FEditViewData != nullptr; }
  // The content look the item's plain data cells share while they share
  // that view data, one for each record parity, kept with the view's look
  // stamp it was made at: false when there is none for AStamp.
  Boolean SharedContentParams(Integer AParity, Integer AStamp, TvlViewParams& AParams) const;
  // AParity indexes FSharedContentParams, which has two entries, so it must be 0 or 1. Params
  // stored with stamp 7 are not returned when SharedContentParams is later asked for stamp 8.
  void SetSharedContentParams(Integer AParity, Integer AStamp, const TvlViewParams& AParams);
  void InitStyle(TvlCustomEditStyle* AStyle, const TvlViewParams& AParams, Boolean AIsFocusedRecord);
  // Data cells register while they show the item.
  void AddCell(TvlCustomGridCellViewInfo* ACell);
  void RemoveCell(TvlCustomGridCellViewInfo* ACell);
  // Casts the vector's size_t count to Integer.
  Integer CellCount() const { return static_cast<Integer>(FCells.size()); }

  // --- Editor properties --------------------------------------------------------------------------
  TvlCustomEditProperties* GetProperties();
  TvlCustomEditProperties* GetProperties(TvlCustomGridRecord* ARecord);
  TvlCustomEditProperties* GetProperties(Integer ARecordIndex);
  virtual TvlCustomEditProperties* GetPropertiesForEdit();
  // The properties of the value being edited (the editor's while editing).
  TvlCustomEditProperties* GetEditingProperties();
  // FPropertiesValue holds the effective properties chosen by RefreshPropertiesValue, while
  // Properties returns the item's own FProperties. The two differ when a repository item or the
  // default editor is used.
  TvlCustomEditProperties* PropertiesValue() const { return FPropertiesValue; }
  TvlCustomEditProperties* Properties() const { return FProperties; }
  void SetProperties(TvlCustomEditProperties* Value);
  TvlCustomEditPropertiesClass PropertiesClass() const { return FPropertiesClass; }
  void SetPropertiesClass(TvlCustomEditPropertiesClass Value);
  String PropertiesClassName();
  void SetPropertiesClassName(const String& Value);
  TvlEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TvlEditRepositoryItem* Value);

  // --- Properties ---------------------------------------------------------------------------------
  String AlternateCaption();
  void SetAlternateCaption(const String& Value);
  Integer BestFitMaxWidth() const { return FBestFitMaxWidth; }
  void SetBestFitMaxWidth(Integer Value);
  String Caption();
  void SetCaption(const String& Value);
  // FIsCaptionAssigned is streamed through ReadIsCaptionAssigned and WriteIsCaptionAssigned rather
  // than as a plain property.
  Boolean IsCaptionAssigned() const { return FIsCaptionAssigned; }
  TvlGridItemDataBinding* DataBinding() const { return FDataBinding; }
  void SetDataBinding(TvlGridItemDataBinding* Value);
  TvlGridDateTimeGrouping DateTimeGrouping() const { return FDateTimeGrouping; }
  void SetDateTimeGrouping(TvlGridDateTimeGrouping Value);
  // Goes through the virtual GetEditable, so descendants decide.
  Boolean Editable() { return GetEditable(); }
  Boolean Editing();
  void SetEditing(Boolean Value);
  // Virtual: the table column edits the filter row's conditions through them.
  virtual Variant EditValue();
  virtual void SetEditValue(const Variant& Value);
  Boolean Filtered();
  TvlGridFilteringDateRanges* FilteringDateRanges() const { return FFilteringDateRanges; }
  TvlGridGroupingDateRanges* GroupingDateRanges() const { return FGroupingDateRanges; }
  Boolean Focused();
  void SetFocused(Boolean Value);
  TvlCustomGridCellViewInfo* FocusedCellViewInfo() { return GetFocusedCellViewInfo(); }
  TvlCustomGridTableView* GridView() const { return FGridView; }
  Integer GroupIndex();
  void SetGroupIndex(Integer Value);
  TAlignment HeaderAlignmentHorz() const;
  void SetHeaderAlignmentHorz(TAlignment Value);
  TvlAlignmentVert HeaderAlignmentVert() const;
  void SetHeaderAlignmentVert(TvlAlignmentVert Value);
  // Hidden is the inverse of VisibleForCustomization. SetHidden(true) calls
  // SetVisibleForCustomization(false), so the same change handling runs either way.
  Boolean Hidden() const { return !FVisibleForCustomization; }
  void SetHidden(Boolean Value) { SetVisibleForCustomization(!Value); }
  Boolean Hideable() { return CanHide(); }
  Integer ID() const { return FID; }
  // Writes FID directly, with no change notification.
  void SetID(Integer Value) { FID = Value; }
  Boolean IgnoreLoadingStatus() const { return FIgnoreLoadingStatus; }
  // Writes the flag directly, with no change notification.
  void SetIgnoreLoadingStatus(Boolean Value) { FIgnoreLoadingStatus = Value; }
  Boolean IncSearching();
  Integer Index() const { return FIndex; }
  void SetIndex(Integer Value);
  // Set by the view as it renumbers its items.
  void SetIndexQuietly(Integer Value) { FIndex = Value; }
  // Reads only FVisibleIndex, so the answer is correct only while the view keeps that field
  // current through SetVisibleIndex.
  Boolean IsFirst() const { return FVisibleIndex == 0; }
  Boolean IsLast() const;
  Boolean IsLoading() const;
  // csUpdating is in the component state between the Updating and Updated calls, and csReading is
  // there while the streaming system loads the component.
  Boolean IsComponentUpdating() const { return ComponentState().Contains(csUpdating); }
  Boolean IsReading() const { return ComponentState().Contains(csReading); }
  Integer MinWidth() const;
  void SetMinWidth(Integer Value);
  TvlCustomGridTableItemOptions* Options() const { return FOptions; }
  void SetOptions(TvlCustomGridTableItemOptions* Value);
  TvlDataSortOrder SortOrder();
  void SetSortOrder(TvlDataSortOrder Value);
  Integer SortIndex();
  void SetSortIndex(Integer Value);
  TvlCustomGridTableItemStyles* Styles() const { return FStyles; }
  void SetStyles(TvlCustomGridTableItemStyles* Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);
  Boolean ActuallyVisible() { return GetActuallyVisible(); }
  String VisibleCaption() { return GetVisibleCaption(); }
  Boolean VisibleForCustomization() const { return FVisibleForCustomization; }
  void SetVisibleForCustomization(Boolean Value);
  Integer VisibleIndex() const { return FVisibleIndex; }
  // Set by the view as it rebuilds its visible list.
  void SetVisibleIndex(Integer Value) { FVisibleIndex = Value; }
  Boolean WasVisibleBeforeGrouping() const { return FWasVisibleBeforeGrouping; }
  Integer Width();
  void SetWidth(Integer Value);
  Boolean IsWidthAssigned() const { return FIsWidthAssigned; }
  TvlCustomDataController* DataController() const;
  // The actual visibility before a visibility change (kept by the view).
  Boolean SavedVisible() const { return FSavedVisible; }
  // Records ActuallyVisible, the virtual answer, rather than the raw FVisible field.
  void SaveVisible() { FSavedVisible = ActuallyVisible(); }

  Boolean IsCaptionStored();
  // Stored only when explicitly assigned and not the default. An alignment explicitly set to
  // taLeftJustify is still not written, and the same holds for vaTop in the vertical test below.
  Boolean IsHeaderAlignmentHorzStored() { return FIsHeaderAlignmentHorzAssigned && FHeaderAlignmentHorz != taLeftJustify; }
  Boolean IsHeaderAlignmentVertStored() { return FIsHeaderAlignmentVertAssigned && FHeaderAlignmentVert != vaTop; }
  Boolean IsSortOrderStored();
  // Depends only on the assignment flag, so an explicitly set width is written even if it equals
  // the default.
  Boolean IsWidthStored() { return FIsWidthAssigned; }
  // An empty alternate caption is never written.
  Boolean IsAlternateCaptionStored() { return !FAlternateCaption.empty(); }

  // Events.
#define CL_ITEM_EVENT(Type, Name)                                                   \
  const Type& Name() const { return F##Name; }                                      \
  void Set##Name(const Type& Value);
  // Each CL_ITEM_EVENT line gives a getter that returns the F-prefixed delegate by const reference
  // and declares a Set-prefixed setter. For example, OnGetDataText yields OnGetDataText() over
  // FOnGetDataText, plus SetOnGetDataText. The macro is undefined after the list so it does not
  // leak into files that include this header.
  CL_ITEM_EVENT(TvlGridTableDataCellCustomDrawEvent, OnCustomDrawCell)
  CL_ITEM_EVENT(TvlGridGetCellHintEvent, OnGetCellHint)
  CL_ITEM_EVENT(TvlGetDataTextEvent, OnGetDataText)
  CL_ITEM_EVENT(TvlGetDisplayTextEvent, OnGetDisplayText)
  CL_ITEM_EVENT(TvlGetFilterDisplayTextEvent, OnGetFilterDisplayText)
  CL_ITEM_EVENT(TvlGetFilterValuesEvent, OnGetFilterValues)
  CL_ITEM_EVENT(TvlGetPropertiesEvent, OnGetProperties)
  CL_ITEM_EVENT(TvlGetPropertiesEvent, OnGetPropertiesForEdit)
  CL_ITEM_EVENT(TvlGridItemGetStoredPropertiesEvent, OnGetStoredProperties)
  CL_ITEM_EVENT(TvlGridItemGetStoredPropertyValueEvent, OnGetStoredPropertyValue)
  CL_ITEM_EVENT(TvlGridInitDateRangesEvent, OnInitFilteringDateRanges)
  CL_ITEM_EVENT(TvlGridInitDateRangesEvent, OnInitGroupingDateRanges)
  CL_ITEM_EVENT(TvlGridItemSetStoredPropertyValueEvent, OnSetStoredPropertyValue)
  CL_ITEM_EVENT(TvlGridUserFilteringEvent, OnUserFiltering)
#undef CL_ITEM_EVENT
  const TNotifyEvent& PropertiesEvents() const { return FSubClassEvents; }
  // Stores the delegate in FSubClassEvents with no other action.
  void SetPropertiesEvents(const TNotifyEvent& Value) { FSubClassEvents = Value; }

 protected:
  void SetParentComponent(TComponent* AParent) override;
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Virtual so descendants can make their own kind of TvlGridItemDataBinding; DestroyDataBinding
  // is its counterpart.
  virtual void CreateDataBinding();
  virtual void DestroyDataBinding();
  virtual void CreateSubObjects();
  virtual void DestroySubObjects();
  // These class getters let descendants return subclasses for the date-range lists, options and
  // styles.
  virtual TvlGridFilteringDateRangesClass GetFilteringDateRangesClass();
  virtual TvlGridGroupingDateRangesClass GetGroupingDateRangesClass();
  virtual TClassOf<TvlCustomGridTableItemOptions> GetOptionsClass();
  virtual TClassOf<TvlCustomGridTableItemStyles> GetStylesClass();
  // The effective properties: repository item, else own, else the default editor.
  void RefreshPropertiesValue();
  virtual void PropertiesChanged();

 private:
  void SetVisibleNow(Boolean Value);
  void EditViewDataGetDisplayText(TvlCustomEditViewData* Sender, String& AText);
  void CreateProperties();
  void DestroyProperties();
  void PropertiesChangedHandler(TObject* Sender);
  TvlEditRepositoryItem* GetRepositoryItem();
  void ReadIsCaptionAssigned(TReader* Reader);
  void WriteIsCaptionAssigned(TWriter* Writer);
  void ReadHidden(TReader* Reader);

  // Held only as a TObject, so the item reaches it only through the RepositoryItemFreed and
  // RepositoryItemPropertiesChanged calls it forwards.
  TObject* FRepositoryListener{};
  String FAlternateCaption;
  Integer FBestFitMaxWidth{};
  String FCaption;
  // Raw pointers to the cells registered through AddCell; CellCount is the size of this vector.
  std::vector<TvlCustomGridCellViewInfo*> FCells;
  TvlCustomEditStyle* FCellStyle{};
  // Kept beside FCellStyle for the AcquireCellStyle and ReleaseCellStyle pairs.
  Integer FCellStyleUseCounter{};
  TvlGridItemDataBinding* FDataBinding{};
  TvlGridDateTimeGrouping FDateTimeGrouping{};
  TvlCustomEditData* FEditData{};
  TvlCustomEditViewData* FEditViewData{};
  // Valid tells whether Params was ever set. Stamp is compared with the caller's stamp, so params
  // made under an older look are not reused.
  struct TSharedContentParams {
    TvlViewParams Params{};
    Integer Stamp{};
    Boolean Valid{};
  };
  // Entries 0 and 1 are the two record parities. The array is value-initialized, so both entries
  // start with Valid false.
  TSharedContentParams FSharedContentParams[2]{};
  TvlGridFilteringDateRanges* FFilteringDateRanges{};
  TvlCustomGridTableView* FGridView{};
  TvlGridGroupingDateRanges* FGroupingDateRanges{};
  TAlignment FHeaderAlignmentHorz{};
  TvlAlignmentVert FHeaderAlignmentVert{};
  Integer FID{};
  Boolean FIgnoreLoadingStatus{};
  Integer FIndex{};
  Boolean FIsCaptionAssigned{};
  // These flags record whether the matching value was set explicitly; IsHeaderAlignmentHorzStored,
  // IsHeaderAlignmentVertStored and IsWidthStored read them.
  Boolean FIsHeaderAlignmentHorzAssigned{};
  Boolean FIsHeaderAlignmentVertAssigned{};
  Boolean FIsWidthAssigned{};
  TvlEditRepositoryItem* FLastUsedDefaultRepositoryItem{};
  Integer FMinWidth{};
  TvlCustomGridTableItemOptions* FOptions{};
  TvlCustomEditProperties* FProperties{};
  TvlCustomEditPropertiesClass FPropertiesClass{};
  // Refreshed by RefreshPropertiesValue and returned by PropertiesValue.
  TvlCustomEditProperties* FPropertiesValue{};
  TvlEditRepositoryItem* FRepositoryItem{};
  // Written by SaveVisible and read through SavedVisible.
  Boolean FSavedVisible{};
  TvlCustomGridTableItemStyles* FStyles{};
  // Returned directly by Visible and, unless overridden, by GetVisible and GetActuallyVisible.
  Boolean FVisible{};
  Boolean FVisibleForCustomization{};
  Integer FVisibleIndex{};
  Boolean FWasVisibleBeforeGrouping{};
  Integer FWidth{};
  TvlGridTableDataCellCustomDrawEvent FOnCustomDrawCell;
  TvlGridGetCellHintEvent FOnGetCellHint;
  TvlGetDataTextEvent FOnGetDataText;
  TvlGetDisplayTextEvent FOnGetDisplayText;
  TvlGetFilterDisplayTextEvent FOnGetFilterDisplayText;
  TvlGetFilterValuesEvent FOnGetFilterValues;
  TvlGetPropertiesEvent FOnGetProperties;
  TvlGetPropertiesEvent FOnGetPropertiesForEdit;
  TvlGridItemGetStoredPropertiesEvent FOnGetStoredProperties;
  TvlGridItemGetStoredPropertyValueEvent FOnGetStoredPropertyValue;
  TvlGridInitDateRangesEvent FOnInitFilteringDateRanges;
  TvlGridInitDateRangesEvent FOnInitGroupingDateRanges;
  TvlGridItemSetStoredPropertyValueEvent FOnSetStoredPropertyValue;
  TvlGridUserFilteringEvent FOnUserFiltering;
  // Exposed as PropertiesEvents.
  TNotifyEvent FSubClassEvents;
};
using TvlCustomGridTableItemClass = TClassOf<TvlCustomGridTableItem>;
