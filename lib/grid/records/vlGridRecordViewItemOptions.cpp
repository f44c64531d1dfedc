/*
 * Publishes and implements a table item's options and content styles. The options object belongs
 * to its item: each setter compares the new value with the stored one and stores it, may act on
 * the item, the grid view, its controller or the data controller, and then reports a change kind
 * through Changed, which forwards to the item. The time-filtering and display-text sorting options
 * are the two that report no change. The styles object keeps the content style at index isContent,
 * lets an event pick a style per record, and passes its own changes on to the item's view.
 */
#include "lib/grid/records/vlGridRecordViewItemOptions.h"

#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "platform/classes/TypInfoBuild.h"

CL_IMPLEMENT_CLASS(TvlCustomGridTableItemCustomOptions)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableItemOptions, P) {
  using O = TvlCustomGridTableItemOptions;
  // Each Default here equals the value Create gives the field. Grouping, Moving, ShowCaption,
  // SortByDisplayText and Sorting are copied by Assign but not published in this list.
  P.Property(u"Editing", &O::Editing, &O::SetEditing).Default(true);
  P.Property(u"Filtering", &O::Filtering, &O::SetFiltering).Default(true);
  P.Property(u"FilteringFilteredItemsList", &O::FilteringFilteredItemsList, &O::SetFilteringFilteredItemsList)
      .Default(true);
  P.Property(u"FilteringMRUItemsList", &O::FilteringMRUItemsList, &O::SetFilteringMRUItemsList).Default(true);
  P.Property(u"FilteringPopup", &O::FilteringPopup, &O::SetFilteringPopup).Default(true);
  P.Property(u"FilteringPopupMultiSelect", &O::FilteringPopupMultiSelect, &O::SetFilteringPopupMultiSelect)
      .Default(true);
  P.Property(u"Focusing", &O::Focusing, &O::SetFocusing).Default(true);
  P.Property(u"IgnoreTimeForFiltering", &O::IgnoreTimeForFiltering, &O::SetIgnoreTimeForFiltering)
      .Default(true);
  P.Property(u"IncSearch", &O::IncSearch, &O::SetIncSearch).Default(true);
  P.Property(u"ShowEditButtons", &O::ShowEditButtons, &O::SetShowEditButtons).Default(isebDefault);
}
// The content style and its per-record event are published without defaults.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableItemStyles, P) {
  using S = TvlCustomGridTableItemStyles;
  P.Property(u"Content", &S::Content, &S::SetContent);
  P.Property(u"OnGetContentStyle", &S::OnGetContentStyle, &S::SetOnGetContentStyle);
}

// --- TvlCustomGridTableItemCustomOptions --------------------------------------------------------

void TvlCustomGridTableItemCustomOptions::Create(TvlCustomGridTableItem* AItem) { FItem = AItem; }

// The item is the owner, so the owner chain of these options runs through the item.
TPersistent* TvlCustomGridTableItemCustomOptions::GetOwner() { return FItem; }

void TvlCustomGridTableItemCustomOptions::Assign(TPersistent* Source) {
  // Option objects of any kind end here with nothing to copy. Derived classes copy their own
  // values before calling down, and this return keeps them from reaching the inherited Assign,
  // which is left for other sources.
  if (dynamic_cast<TvlCustomGridTableItemCustomOptions*>(Source)) return;
  inherited::Assign(Source);
}

// FItem must be set by Create before any setter runs, since every reported change goes to it.
void TvlCustomGridTableItemCustomOptions::Changed(TvlGridViewChangeKind AChangeKind) {
  FItem->Changed(AChangeKind);
}

// Null while the item has no view; the setters that use it check for that first.
TvlCustomGridTableView* TvlCustomGridTableItemCustomOptions::GridView() const { return FItem->GridView(); }

// --- TvlCustomGridTableItemOptions --------------------------------------------------------------

void TvlCustomGridTableItemOptions::Create(TvlCustomGridTableItem* AItem) {
  inherited::Create(AItem);
  // Every Boolean option starts on, and the two enum options start at their Default values.
  FEditing = true;
  FFiltering = true;
  FFilteringFilteredItemsList = true;
  FFilteringMRUItemsList = true;
  FFilteringPopup = true;
  FFilteringPopupMultiSelect = true;
  FFocusing = true;
  FGrouping = true;
  FIgnoreTimeForFiltering = true;
  FIncSearch = true;
  FMoving = true;
  FShowCaption = true;
  FShowEditButtons = isebDefault;
  FSortByDisplayText = isbtDefault;
  FSorting = true;
}

void TvlCustomGridTableItemOptions::Assign(TPersistent* Source) {
  // Copies through the setters so that each one's side effects and change report happen, once per
  // option that differs. The inherited call then returns without copying, because the source is an
  // options object.
  if (auto* S = dynamic_cast<TvlCustomGridTableItemOptions*>(Source)) {
    SetEditing(S->Editing());
    SetFiltering(S->Filtering());
    SetFilteringFilteredItemsList(S->FilteringFilteredItemsList());
    SetFilteringMRUItemsList(S->FilteringMRUItemsList());
    SetFilteringPopup(S->FilteringPopup());
    SetFilteringPopupMultiSelect(S->FilteringPopupMultiSelect());
    SetFocusing(S->Focusing());
    SetGrouping(S->Grouping());
    SetIgnoreTimeForFiltering(S->IgnoreTimeForFiltering());
    SetIncSearch(S->IncSearch());
    SetMoving(S->Moving());
    SetShowCaption(S->ShowCaption());
    SetShowEditButtons(S->ShowEditButtons());
    SetSortByDisplayText(S->SortByDisplayText());
    SetSorting(S->Sorting());
  }
  inherited::Assign(Source);
}

void TvlCustomGridTableItemOptions::SetBoolean(Boolean& AField, Boolean Value,
                                               TvlGridViewChangeKind AChangeKind) {
  // Equal values return early, so setting an option to what it already holds reports nothing.
  if (AField == Value) return;
  AField = Value;
  Changed(AChangeKind);
}

void TvlCustomGridTableItemOptions::SetEditing(Boolean Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  // Turning editing off also ends the item's own editing; turning it on leaves the item alone.
  if (!Value) Item()->SetEditing(false);
  Changed(vcLayout);
}

void TvlCustomGridTableItemOptions::SetFiltering(Boolean Value) {
  if (FFiltering == Value) return;
  FFiltering = Value;
  // The view's list of filterable items is rebuilt before the layout change is reported. An item
  // without a view skips this.
  if (GridView()) GridView()->RefreshFilterableItemsList();
  Changed(vcLayout);
}

void TvlCustomGridTableItemOptions::SetFilteringFilteredItemsList(Boolean Value) {
  SetBoolean(FFilteringFilteredItemsList, Value, vcProperty);
}

void TvlCustomGridTableItemOptions::SetFilteringMRUItemsList(Boolean Value) {
  SetBoolean(FFilteringMRUItemsList, Value, vcProperty);
}

void TvlCustomGridTableItemOptions::SetFilteringPopup(Boolean Value) {
  // Unlike the other filtering flags, this one reports vcSize.
  SetBoolean(FFilteringPopup, Value, vcSize);
}

void TvlCustomGridTableItemOptions::SetFilteringPopupMultiSelect(Boolean Value) {
  SetBoolean(FFilteringPopupMultiSelect, Value, vcProperty);
}

void TvlCustomGridTableItemOptions::SetFocusing(Boolean Value) {
  if (FFocusing == Value) return;
  FFocusing = Value;
  // Switching focusing off takes the focus from the item.
  if (!Value) Item()->SetFocused(false);
  Changed(vcProperty);
}

void TvlCustomGridTableItemOptions::SetGrouping(Boolean Value) { SetBoolean(FGrouping, Value, vcProperty); }

void TvlCustomGridTableItemOptions::SetIgnoreTimeForFiltering(Boolean Value) {
  if (FIgnoreTimeForFiltering == Value) return;
  FIgnoreTimeForFiltering = Value;
  // Reports no change. Refreshing the data controller, when the item has one, is the only
  // follow-up.
  if (TvlCustomDataController* DC = Item()->DataController()) DC->Refresh();
}

void TvlCustomGridTableItemOptions::SetIncSearch(Boolean Value) {
  if (FIncSearch == Value) return;
  FIncSearch = Value;
  // Only an incremental search running on this item is cancelled; a search on another item goes
  // on.
  if (!Value && GridView() && GridView()->Controller()->IncSearchingItem() == Item())
    GridView()->Controller()->CancelIncSearching();
  Changed(vcProperty);
}

void TvlCustomGridTableItemOptions::SetMoving(Boolean Value) { SetBoolean(FMoving, Value, vcProperty); }

void TvlCustomGridTableItemOptions::SetShowCaption(Boolean Value) {
  if (FShowCaption == Value) return;
  // The hook runs while ShowCaption still returns the old value.
  BeforeShowCaptionChange();
  FShowCaption = Value;
  Changed(vcSize);
}

void TvlCustomGridTableItemOptions::SetShowEditButtons(TvlGridItemShowEditButtons Value) {
  if (FShowEditButtons == Value) return;
  FShowEditButtons = Value;
  Changed(vcSize);
}

void TvlCustomGridTableItemOptions::SetSortByDisplayText(TvlGridItemSortByDisplayText Value) {
  if (FSortByDisplayText == Value) return;
  FSortByDisplayText = Value;
  // Reports no change. Instead, the data controller, if any, is told that sorting by display text
  // changed.
  if (TvlCustomDataController* DC = Item()->DataController()) DC->SortByDisplayTextChanged();
}

void TvlCustomGridTableItemOptions::SetSorting(Boolean Value) { SetBoolean(FSorting, Value, vcProperty); }

// --- TvlCustomGridTableItemStyles ---------------------------------------------------------------

void TvlCustomGridTableItemStyles::Create(TvlCustomGridTableItem* AItem) {
  // The item's view may come later: the styles reach it through the item.
  TvlStyles::Create(AItem);
  // Set after the base Create, so a notification raised during it finds FItem null, and
  // NotifyChanged returns before reaching for a view.
  FItem = AItem;
}

TvlCustomGridTableView* TvlCustomGridTableItemStyles::GridView() const { return FItem->GridView(); }

void TvlCustomGridTableItemStyles::NotifyChanged(Integer AIndex) {
  // The inherited notification may free these styles. The link scope lets the code see that and
  // stop before touching any field.
  TvlObjectLinkScope self(this);
  inherited::NotifyChanged(AIndex);
  // Nothing reaches the view while the item or the view is being destroyed.
  if (!self.Alive() || !FItem || FItem->ComponentState().Contains(csDestroying)) return;
  TvlCustomGridTableView* View = GridView();
  if (View && !View->IsDestroying()) ReportChange(View);
}

void TvlCustomGridTableItemStyles::Assign(TPersistent* Source) {
  // Unlike the options, the inherited part is copied first, and then the content style and the
  // event.
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlCustomGridTableItemStyles*>(Source)) {
    SetContent(S->Content());
    SetOnGetContentStyle(S->OnGetContentStyle());
  }
}

void TvlCustomGridTableItemStyles::SetOnGetContentStyle(const TvlGridGetCellStyleEvent& Value) {
  if (FOnGetContentStyle == Value) return;
  FOnGetContentStyle = Value;
  TvlCustomGridTableView* View = FItem->GridView();
  // Without a view, only the item is told.
  if (!View) return FItem->Changed(vcProperty);
  TvlObjectLinkScope ViewAlive(View);  // the change's handlers may free the view with the item
  FItem->Changed(vcProperty);
  // The cells laid out already take the handler's look as for a style set.
  if (ViewAlive.Alive() && !View->IsDestroying()) ReportChange(View);
}

void TvlCustomGridTableItemStyles::GetDefaultViewParams(Integer AIndex, Pointer AData,
                                                        TvlViewParams& AParams) {
  inherited::GetDefaultViewParams(AIndex, AData, AParams);
  // For the content index, the view then adjusts the parameters for the record passed as AData,
  // which is read as a record. Other indexes keep the base values.
  if (AIndex == isContent && GridView())
    GridView()->GetRecordContentParams(static_cast<TvlCustomGridRecord*>(AData), FItem, AParams);
}

void TvlCustomGridTableItemStyles::GetContentParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  // Style stays null unless a record is given, the event is set and the handler picks a style. The
  // record is passed on as the data pointer.
  if (ARecord && Assigned(FOnGetContentStyle)) FOnGetContentStyle(GridView(), ARecord, FItem, Style);
  GetViewParams(isContent, ARecord, Style, AParams);
}
