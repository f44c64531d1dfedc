/*
 * Works out the look (colours, font, bitmap) of a record view's content, selected and inactive
 * cells. It draws on the indexed styles, an optional content-style handler and the look-and-feel
 * painter's defaults. A data cell goes through GetDataCellParams. A selected cell takes Selection
 * or Inactive through GetSelectionParams. Any other cell takes its item's own styles or
 * GetContentParams, which prefers the ContentEven or ContentOdd style set for the record's parity
 * and else uses Content. Short-lived cell-position objects carry the record and item into a lookup
 * as its data, and are freed when that lookup returns.
 */
#include "lib/grid/records/vlGridRecordViewStyles.h"

#include "lib/foundation/vlStyles.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridCellPos)
CL_IMPLEMENT_CLASS(TvlGridDataCellPos)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableViewStyles, P) {
  using S = TvlCustomGridTableViewStyles;
  // Each published style property goes through the matching indexed accessor, so reading or
  // writing it reads or writes that index's entry via GetIndexedStyle and SetIndexedStyle.
  P.Property(u"Content", &S::Content, &S::SetContent);
  P.Property(u"ContentEven", &S::ContentEven, &S::SetContentEven);
  P.Property(u"ContentOdd", &S::ContentOdd, &S::SetContentOdd);
  P.Property(u"FilterBox", &S::FilterBox, &S::SetFilterBox);
  P.Property(u"Inactive", &S::Inactive, &S::SetInactive);
  P.Property(u"IncSearch", &S::IncSearch, &S::SetIncSearch);
  P.Property(u"Selection", &S::Selection, &S::SetSelection);
  P.Property(u"OnGetContentStyle", &S::OnGetContentStyle, &S::SetOnGetContentStyle);
}

void TvlGridCellPos::Create(TvlCustomGridRecord* AGridRecord, TObject* AItem) {
  inherited::Create();
  GridRecord = AGridRecord;
  Item = AItem;
}

void TvlGridDataCellPos::Create(TvlCustomGridRecord* AGridRecord, TvlCustomGridTableItem* AItem) {
  inherited::Create();
  GridRecord = AGridRecord;
  Item = AItem;
}

namespace {

// The style of a record's parity: ContentEven for an even record index
// (the first record counts as even), ContentOdd for an odd one.
Integer ParityIndex(TvlCustomGridRecord* ARecord) { return ARecord->Index() % 2 == 0 ? vsContentEven : vsContentOdd; }

}  // namespace

void TvlCustomGridTableViewStyles::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // The cast gives null when the owning view is not a table view, so TableView() can be null and
  // the lookups below check it.
  FTableView = dynamic_cast<TvlCustomGridTableView*>(GridView());
}

TvlCustomGridTableView* TvlCustomGridTableViewStyles::TableView() const { return FTableView; }

void TvlCustomGridTableViewStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlCustomGridTableViewStyles*>(Source)) {
    // Copies every table style index from vsContent up to vsTableLast (1 to 7). The inherited
    // Assign runs first for the base styles.
    for (Integer I = vsContent; I <= vsTableLast; ++I) SetIndexedStyle(I, S->GetIndexedStyle(I));
    SetOnGetContentStyle(S->OnGetContentStyle());
  }
}

void TvlCustomGridTableViewStyles::SetOnGetContentStyle(const TvlGridGetContentStyleEvent& Value) {
  // Assigning an equal handler returns before any change notification.
  if (FOnGetContentStyle == Value) return;
  FOnGetContentStyle = Value;
  TvlCustomGridView* View = GridView();
  if (!View) return;
  TvlObjectLinkScope ViewAlive(View);  // the change's handlers may free the view
  // Changed runs first. ReportChange is reached only if the view is still alive afterwards and is
  // not being destroyed.
  View->Changed(vcProperty);
  // The cells laid out already take the handler's look as for a style set.
  if (ViewAlive.Alive() && !View->IsDestroying()) ReportChange(View);
}

void TvlCustomGridTableViewStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  inherited::GetDefaultViewParams(AIndex, AData, AParams);
  TvlCustomGridView* View = GridView();
  // With no view, the standard painter supplies the defaults.
  TvlCustomLookAndFeelPainterClass Painter =
      View ? View->LookAndFeelPainter() : ClassOf<TvlStandardLookAndFeelPainter>();
  switch (AIndex) {
    case vsContent:
      if (AData) {
        // With a record, Content defaults to its parity's defaults. For example, a record of index
        // 3 recurses with vsContentOdd and null data and gets DefaultContentOddColor. Null data
        // falls through to the plain content colours.
        GetDefaultViewParams(ParityIndex(static_cast<TvlCustomGridRecord*>(AData)), nullptr, AParams);
      } else {
        AParams.Color = Painter->DefaultContentColor();
        AParams.TextColor = Painter->DefaultContentTextColor();
      }
      break;
    case vsContentEven:
      AParams.Color = Painter->DefaultContentEvenColor();
      AParams.TextColor = Painter->DefaultContentTextColor();
      break;
    case vsContentOdd:
      AParams.Color = Painter->DefaultContentOddColor();
      AParams.TextColor = Painter->DefaultContentTextColor();
      break;
    case vsFilterBox:
      AParams.Color = Painter->DefaultFilterBoxColor();
      AParams.TextColor = Painter->DefaultFilterBoxTextColor();
      break;
    case vsInactive:
    case vsSelection: {
      // Font and the rest come from the cell's content; the colours are replaced.
      auto* Pos = static_cast<TvlGridCellPos*>(AData);
      // With no position or no record, only the colours below are set.
      if (Pos && Pos->GridRecord) GetCellContentParams(Pos->GridRecord, Pos->Item, AParams);
      if (AIndex == vsInactive) {
        AParams.Color = Painter->DefaultInactiveColor();
        AParams.TextColor = Painter->DefaultInactiveTextColor();
      } else {
        AParams.Color = Painter->DefaultSelectionColor();
        AParams.TextColor = Painter->DefaultSelectionTextColor();
      }
      break;
    }
    case vsIncSearch:
      // Both colours are set to clDefault rather than to painter colours.
      AParams.Color = clDefault;
      AParams.TextColor = clDefault;
      break;
    // Other indexes keep what the inherited defaults filled in.
    default:
      break;
  }
}

void TvlCustomGridTableViewStyles::GetContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                                    TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  // The handler runs only for a non-null record. Whatever style it puts in Style is passed to
  // GetViewParams along with the indexed style.
  if (ARecord && Assigned(FOnGetContentStyle)) FOnGetContentStyle(TableView(), ARecord, AItem, Style);
  // The parity path is taken only when a ContentEven or ContentOdd style is assigned for this
  // record's parity. Otherwise Content is used with the bare record as data, and its defaults
  // still follow parity.
  if (ARecord && GetIndexedStyle(ParityIndex(ARecord))) {
    TvlGridDataCellPos* Pos = New<TvlGridDataCellPos>(ARecord, AItem);
    // Pos is freed when the branch ends, even if GetViewParams throws.
    Finally FreePos([&] { Free(Pos); });
    GetViewParams(ParityIndex(ARecord), Pos, Style, AParams);
  } else {
    GetViewParams(vsContent, ARecord, Style, AParams);
  }
}

void TvlCustomGridTableViewStyles::GetRecordContentParams(TvlCustomGridRecord* ARecord,
                                                          TvlCustomGridTableItem* AItem, TvlViewParams& AParams) {
  // Plain pass-through to GetContentParams. It is a separate virtual step between the data-cell
  // lookup and the record content look.
  GetContentParams(ARecord, AItem, AParams);
}

void TvlCustomGridTableViewStyles::GetDataCellContentParams(TvlCustomGridRecord* ARecord,
                                                            TvlCustomGridTableItem* AItem, TvlViewParams& AParams) {
  // An item with its own styles answers on its own. The view's record content look is used only
  // without them.
  if (AItem && AItem->Styles())
    AItem->Styles()->GetContentParams(ARecord, AParams);
  else
    GetRecordContentParams(ARecord, AItem, AParams);
}

void TvlCustomGridTableViewStyles::GetCellContentParams(TvlCustomGridRecord* ARecord, TObject* AItem,
                                                        TvlViewParams& AParams) {
  if (!AItem)
    GetDataCellContentParams(ARecord, nullptr, AParams);
  else if (auto* Item = dynamic_cast<TvlCustomGridTableItem*>(AItem))
    GetDataCellContentParams(ARecord, Item, AParams);
}

void TvlCustomGridTableViewStyles::GetDataCellParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                                     TvlViewParams& AParams, Boolean AIgnoreSelection,
                                                     TvlCustomGridCellViewInfo* ACellViewInfo,
                                                     Boolean AUseViewInfo) {
  Boolean Selected = false;
  // With AIgnoreSelection the cell always gets its content look. Otherwise selection comes from
  // the cell's view info when asked for and given, else from the table view. With neither, the
  // cell counts as not selected.
  if (!AIgnoreSelection) {
    if (AUseViewInfo && ACellViewInfo)
      Selected = ACellViewInfo->IsSelected();
    else if (TvlCustomGridTableView* View = TableView())
      Selected = View->DrawDataCellSelected(ARecord, AItem);
  }
  if (Selected)
    GetSelectionParams(ARecord, AItem, AParams);
  else
    GetDataCellContentParams(ARecord, AItem, AParams);
}

void TvlCustomGridTableViewStyles::GetSelectionParams(TvlCustomGridRecord* ARecord, TObject* AItem,
                                                      TvlViewParams& AParams) {
  TvlCustomGridTableView* View = TableView();
  // With no table view, or a record not drawn active, the Inactive style is used.
  const Integer Index = View && View->DrawRecordActive(ARecord) ? vsSelection : vsInactive;
  // A null record gives null data, so the Selection and Inactive defaults skip the content fill
  // and set only colours.
  TvlGridCellPos* Pos = ARecord ? New<TvlGridCellPos>(ARecord, AItem) : nullptr;
  Finally FreePos([&] { Free(Pos); });
  GetViewParams(Index, Pos, nullptr, AParams);
  // Cleared after the lookup, so a selected or inactive cell never draws a bitmap, even one its
  // style or content look supplies.
  AParams.Bitmap = nullptr;
}
