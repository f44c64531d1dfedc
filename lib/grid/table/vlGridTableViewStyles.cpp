/*
 * Registers the published properties of the table view's background bitmaps, styles and style
 * sheet, and resolves the look of each table-view area. Each lookup lets its handlers pick a
 * style, then passes GetViewParams an area index and a context pointer: a record, a column, a
 * footer-cell position or a group-summary info. GetDefaultViewParams reads that pointer with the
 * type its index implies. Cells that have a column hand off to that column's styles. Sorted group
 * summaries go through their own index, with a flag that blocks re-entry, and setting a handler
 * marks the view changed.
 */
#include "lib/grid/table/vlGridTableViewStyles.h"

#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlOffice11LookAndFeelPainter.h"
#include "lib/lookandfeel/vlWinXPLookAndFeelPainter.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"

// Each published bitmap property is a getter and setter pair over one bb slot of the base's bitmap
// store.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableBackgroundBitmaps, P) {
  using B = TvlGridTableBackgroundBitmaps;
  P.Property(u"Footer", &B::Footer, &B::SetFooter);
  P.Property(u"Header", &B::Header, &B::SetHeader);
  P.Property(u"Group", &B::Group, &B::SetGroup);
  P.Property(u"GroupByBox", &B::GroupByBox, &B::SetGroupByBox);
  P.Property(u"Indicator", &B::Indicator, &B::SetIndicator);
  P.Property(u"Preview", &B::Preview, &B::SetPreview);
}

// --- Background bitmaps ---------------------------------------------------------------------

void TvlGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  // Copies slots bbFooter through bbPreview (3 to 8, six slots), which relies on those enum values
  // being contiguous. inherited::Assign still runs for any source, whether it matches or not.
  if (auto* S = dynamic_cast<TvlGridTableBackgroundBitmaps*>(Source))
    for (Integer I = bbFooter; I <= bbPreview; ++I) SetBitmapByIndex(I, S->GetBitmapByIndex(I));
  inherited::Assign(Source);
}

// Maps a bitmap slot to the style index it belongs to, so bbHeader (4) gives vsHeader. Any other
// slot falls through to the base mapping.
Integer TvlGridTableBackgroundBitmaps::GetBitmapStyleIndex(Integer Index) {
  switch (Index) {
    case bbFooter: return vsFooter;
    case bbHeader: return vsHeader;
    case bbGroup: return vsGroup;
    case bbGroupByBox: return vsGroupByBox;
    case bbIndicator: return vsIndicator;
    case bbPreview: return vsPreview;
    default: return inherited::GetBitmapStyleIndex(Index);
  }
}

// --- Styles ---------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableViewStyles, P) {
  using S = TvlGridTableViewStyles;
  // The styles base's sheet, which forms name (the log grid's built-in look).
  P.Property(u"StyleSheet", &S::StyleSheet, &S::SetStyleSheet);
  P.Property(u"FilterRowInfoText", &S::FilterRowInfoText, &S::SetFilterRowInfoText);
  P.Property(u"Footer", &S::Footer, &S::SetFooter);
  P.Property(u"Group", &S::Group, &S::SetGroup);
  P.Property(u"GroupByBox", &S::GroupByBox, &S::SetGroupByBox);
  P.Property(u"GroupFooterSortedSummary", &S::GroupFooterSortedSummary, &S::SetGroupFooterSortedSummary);
  P.Property(u"GroupSortedSummary", &S::GroupSortedSummary, &S::SetGroupSortedSummary);
  P.Property(u"GroupSummary", &S::GroupSummary, &S::SetGroupSummary);
  P.Property(u"Header", &S::Header, &S::SetHeader);
  P.Property(u"Indicator", &S::Indicator, &S::SetIndicator);
  P.Property(u"NewItemRowInfoText", &S::NewItemRowInfoText, &S::SetNewItemRowInfoText);
  P.Property(u"Preview", &S::Preview, &S::SetPreview);
  P.Property(u"OnGetFooterStyle", &S::OnGetFooterStyle, &S::SetOnGetFooterStyle);
  P.Property(u"OnGetFooterStyleEx", &S::OnGetFooterStyleEx, &S::SetOnGetFooterStyleEx);
  P.Property(u"OnGetFooterSummaryStyle", &S::OnGetFooterSummaryStyle, &S::SetOnGetFooterSummaryStyle);
  P.Property(u"OnGetGroupStyle", &S::OnGetGroupStyle, &S::SetOnGetGroupStyle);
  P.Property(u"OnGetGroupSummaryStyle", &S::OnGetGroupSummaryStyle, &S::SetOnGetGroupSummaryStyle);
  P.Property(u"OnGetHeaderStyle", &S::OnGetHeaderStyle, &S::SetOnGetHeaderStyle);
  P.Property(u"OnGetPreviewStyle", &S::OnGetPreviewStyle, &S::SetOnGetPreviewStyle);
}
// Publishes the sheet's Styles object, typed as table view styles.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableViewStyleSheet, P) {
  using S = TvlGridTableViewStyleSheet;
  P.Property(u"Styles", &S::Styles, &S::SetStyles);
}

namespace {

// The Office 2003 look's group row: a light colour with the themed scheme,
// else the button face; its text in the button shadow colour.
TColor Office11GroupRowColor() { return nbUsesOffice11SchemeColors() ? nbOffice11GroupColor : clBtnFace; }
TColor Office11GroupRowTextColor() { return clBtnShadow; }

}  // namespace

// The cast runs after inherited::Create so the base already knows its owner. If the view is not a
// table view, FGridTableView stays null, and each method that reads GridView() takes its no-view
// path, such as the standard painter's colours.
void TvlGridTableViewStyles::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FGridTableView = dynamic_cast<TvlGridTableView*>(TvlCustomGridStyles::GridView());
}

TvlGridTableView* TvlGridTableViewStyles::GridView() const { return FGridTableView; }

// Notifies through the base's view rather than the cached table view, so the notice still goes out
// when the cast found no table view. With no view at all, nothing happens.
void TvlGridTableViewStyles::EventChanged() {
  if (TvlCustomGridView* View = TvlCustomGridStyles::GridView()) View->Changed(vcProperty);
}

// A setter stores the handler and notifies only when it differs. Reassigning an equal handler, as
// Assign may do, triggers no Changed.
#define CL_GRID_TABLE_STYLE_EVENT_SETTER(Type, Name)         \
  void TvlGridTableViewStyles::Set##Name(const Type& Value) { \
    if (F##Name == Value) return;                            \
    F##Name = Value;                                         \
    EventChanged();                                          \
  }
CL_GRID_TABLE_STYLE_EVENT_SETTER(TvlGridGetCellStyleEvent, OnGetFooterStyle)
CL_GRID_TABLE_STYLE_EVENT_SETTER(TvlGridGetFooterStyleExEvent, OnGetFooterStyleEx)
CL_GRID_TABLE_STYLE_EVENT_SETTER(TvlGridGetFooterSummaryStyleEvent, OnGetFooterSummaryStyle)
CL_GRID_TABLE_STYLE_EVENT_SETTER(TvlGridGetGroupStyleEvent, OnGetGroupStyle)
CL_GRID_TABLE_STYLE_EVENT_SETTER(TvlGridGetGroupSummaryStyleEvent, OnGetGroupSummaryStyle)
CL_GRID_TABLE_STYLE_EVENT_SETTER(TvlGridGetHeaderStyleEvent, OnGetHeaderStyle)
CL_GRID_TABLE_STYLE_EVENT_SETTER(TvlGridGetCellStyleEvent, OnGetPreviewStyle)
#undef CL_GRID_TABLE_STYLE_EVENT_SETTER

void TvlGridTableViewStyles::Assign(TPersistent* Source) {
  // The base copies its own styles first. The two loops below then cover every index from
  // vsFilterRowInfoText to vsGridTableLast exactly once.
  inherited::Assign(Source);
  auto* S = dynamic_cast<TvlGridTableViewStyles*>(Source);
  if (!S) return;
  for (Integer I = vsFilterRowInfoText; I <= vsHeader; ++I) SetIndexedStyle(I, S->GetIndexedStyle(I));
  for (Integer I : {vsIndicator, vsNewItemRowInfoText, vsPreview}) SetIndexedStyle(I, S->GetIndexedStyle(I));
  // Handlers are copied through their setters, so each one that differs calls EventChanged: up to
  // seven Changed calls per Assign.
  SetOnGetFooterStyle(S->OnGetFooterStyle());
  SetOnGetFooterStyleEx(S->OnGetFooterStyleEx());
  SetOnGetFooterSummaryStyle(S->OnGetFooterSummaryStyle());
  SetOnGetGroupStyle(S->OnGetGroupStyle());
  SetOnGetGroupSummaryStyle(S->OnGetGroupSummaryStyle());
  SetOnGetHeaderStyle(S->OnGetHeaderStyle());
  SetOnGetPreviewStyle(S->OnGetPreviewStyle());
}

// AData means different things per index: a record for most areas, a TvlGridRowFooterCellPos for
// vsGroupFooterSortedSummary, and a TvlGridGroupSummaryInfo for vsGroupSortedSummary. Record is
// cast up front but read only by the record areas.
void TvlGridTableViewStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  inherited::GetDefaultViewParams(AIndex, AData, AParams);
  TvlGridTableView* View = GridView();
  // Without a table view, the standard painter supplies the default colours.
  TvlCustomLookAndFeelPainterClass Painter =
      View ? View->LookAndFeelPainter() : ClassOf<TvlStandardLookAndFeelPainter>();
  auto* Record = static_cast<TvlCustomGridRecord*>(AData);
  switch (AIndex) {
    // Info-text rows keep the content look but use grey text.
    case vsFilterRowInfoText:
    case vsNewItemRowInfoText:
      GetContentParams(Record, nullptr, AParams);
      AParams.TextColor = clGrayText;
      break;
    case vsFooter:
      AParams.Color = Painter->DefaultFooterColor();
      AParams.TextColor = Painter->DefaultFooterTextColor();
      break;
    case vsGroup:
      // The standard group row style, or no view, takes the painter's group colours. Otherwise a
      // group row uses a window background with button-shadow text. The group look with no record
      // gets the Office 2003 group colour and the content text colour.
      if (!View || View->OptionsView()->GroupRowStyle() == grsStandard) {
        GetContentParams(Record, nullptr, AParams);
        AParams.Color = Painter->DefaultGroupColor();
        AParams.TextColor = Painter->DefaultGroupTextColor();
      } else if (Record) {
        GetContentParams(Record, nullptr, AParams);
        AParams.Color = clWindow;
        AParams.TextColor = Office11GroupRowTextColor();
      } else {
        GetContentParams(nullptr, nullptr, AParams);
        AParams.Color = Office11GroupRowColor();
      }
      break;
    case vsGroupByBox:
      AParams.Color = Painter->DefaultGroupByBoxColor();
      AParams.TextColor = Painter->DefaultGroupByBoxTextColor();
      break;
    case vsGroupFooterSortedSummary:
      // With a column, the column's own footer lookup runs, so its styles and handlers apply.
      // Otherwise the view footer is used with level -1 and no row, column or summary item.
      if (auto* Pos = static_cast<TvlGridRowFooterCellPos*>(AData); Pos && Pos->Column)
        Pos->Column->Styles()->GetFooterParams(Pos->Row, Pos->FooterGroupLevel, Pos->SummaryItem, AParams);
      else
        GetFooterParams(nullptr, nullptr, -1, nullptr, AParams);
      break;
    // With no info, the parameters stay as the base set them.
    case vsGroupSortedSummary:
      // The sorted-summary lookup is marked as running here: the ordinary look follows.
      if (auto* Info = static_cast<TvlGridGroupSummaryInfo*>(AData))
        GetGroupSummaryCellContentParams(Info->Row, Info->SummaryItem, AParams);
      break;
    case vsGroupSummary:
      // For a group row, the record content look becomes its group look through
      // GetRecordContentParams.
      GetRecordContentParams(Record, nullptr, AParams);
      break;
    case vsHeader:
    // The header and the indicator share the painter's header colours.
    case vsIndicator:
      AParams.Color = Painter->DefaultHeaderColor();
      AParams.TextColor = Painter->DefaultHeaderTextColor();
      break;
    case vsPreview:
      // Calls the base directly. This class's GetContentParams would send the preview column to
      // GetPreviewParams, which leads back to this vsPreview default and would recurse without
      // end.
      inherited::GetContentParams(Record, View ? View->Preview()->Column() : nullptr, AParams);
      AParams.TextColor = Painter->DefaultPreviewTextColor();
      break;
    default:
      break;
  }
}

// Only the preview column of an existing table view is redirected, which brings OnGetPreviewStyle
// and the Preview style into play. A null item takes the base path.
void TvlGridTableViewStyles::GetContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                              TvlViewParams& AParams) {
  TvlGridTableView* View = GridView();
  if (AItem && View && AItem == View->Preview()->Column())
    GetPreviewParams(ARecord, AItem, AParams);
  else
    inherited::GetContentParams(ARecord, AItem, AParams);
}

Boolean TvlGridTableViewStyles::IsDataCellContentByParity(TvlCustomGridRecord* ARecord,
                                                          TvlCustomGridTableItem* AItem) {
  // Only a row whose class is exactly TvlGridDataRow qualifies; descendants do not, and neither
  // does a null record or item.
  if (!ARecord || !AItem || ARecord->ClassType() != ClassOf<TvlGridDataRow>()) return false;
  // Any content or preview handler, or a content handler on the item's own styles, can choose a
  // style per record, so any of them makes the answer false.
  if (Assigned(OnGetContentStyle()) || Assigned(FOnGetPreviewStyle)) return false;
  if (AItem->Styles() && Assigned(AItem->Styles()->OnGetContentStyle())) return false;
  TvlGridTableView* View = GridView();
  // The answer is false when there is no table view.
  return View && AItem != View->Preview()->Column();
}

void TvlGridTableViewStyles::GetCellContentParams(TvlCustomGridRecord* ARecord, TObject* AItem,
                                                  TvlViewParams& AParams) {
  // A single summary item and the whole summary list both go to the group-summary path; for the
  // list, SummaryItem is null. A record that is not a group row arrives there as a null row, which
  // skips the summary handler.
  auto* SummaryItem = dynamic_cast<TvlDataSummaryItem*>(AItem);
  if (SummaryItem || dynamic_cast<TvlDataSummaryItems*>(AItem))
    GetGroupSummaryCellContentParams(dynamic_cast<TvlGridGroupRow*>(ARecord), SummaryItem, AParams);
  else
    inherited::GetCellContentParams(ARecord, AItem, AParams);
}

void TvlGridTableViewStyles::GetRecordContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                                    TvlViewParams& AParams) {
  // The -1 level is a placeholder: GetGroupParams replaces it with the row's own level.
  if (Is<TvlGridGroupRow>(ARecord))  // every data cell asks: the class chain, not a dynamic cast
    GetGroupParams(ARecord, -1, AParams);
  else
    inherited::GetRecordContentParams(ARecord, AItem, AParams);
}

// The handlers run in order (footer, footer-ex, then summary when an item is given). Each sees the
// style the one before it chose and may replace it, so the last assignment wins.
void TvlGridTableViewStyles::GetFooterParams(TvlCustomGridRow* ARow, TvlGridColumn* AColumn,
                                             Integer AFooterGroupLevel, TvlDataSummaryItem* ASummaryItem,
                                             TvlViewParams& AParams) {
  TvlGridTableView* View = GridView();
  TvlStyle* Style = nullptr;
  if (Assigned(FOnGetFooterStyle)) FOnGetFooterStyle(View, ARow, AColumn, Style);
  if (Assigned(FOnGetFooterStyleEx)) FOnGetFooterStyleEx(View, ARow, AColumn, AFooterGroupLevel, Style);
  if (ASummaryItem && Assigned(FOnGetFooterSummaryStyle))
    FOnGetFooterSummaryStyle(View, ARow, AColumn, AFooterGroupLevel, ASummaryItem, Style);
  TvlGridRowFooterCellPos Pos{AColumn, AFooterGroupLevel, ARow, ASummaryItem};
  GetViewParams(vsFooter, &Pos, Style, AParams);
  // Set after resolution, this overrides any resolved bitmap with the view's footer bitmap, or
  // with null when there is no view.
  AParams.Bitmap = View ? View->BackgroundBitmaps()->GetBitmap(TvlGridTableBackgroundBitmaps::bbFooter) : nullptr;
}

void TvlGridTableViewStyles::GetFooterCellParams(TvlCustomGridRow* ARow, TvlGridColumn* AColumn,
                                                 Integer AFooterGroupLevel, TvlDataSummaryItem* ASummaryItem,
                                                 TvlViewParams& AParams) {
  // A level of -1 means the view footer. A sorted summary in a group footer uses
  // vsGroupFooterSortedSummary with no handler style. For example, with level 0 and a column, the
  // defaults come from the column's GetFooterParams(row, 0, item), and the sorted style lays over
  // them.
  if (AFooterGroupLevel != -1 && ASummaryItem && ASummaryItem->Sorted()) {
    TvlGridRowFooterCellPos Pos{AColumn, AFooterGroupLevel, ARow, ASummaryItem};
    GetViewParams(vsGroupFooterSortedSummary, &Pos, nullptr, AParams);
  } else if (AColumn) {
    AColumn->Styles()->GetFooterParams(ARow, AFooterGroupLevel, ASummaryItem, AParams);
  } else {
    GetFooterParams(ARow, nullptr, AFooterGroupLevel, ASummaryItem, AParams);
  }
}

void TvlGridTableViewStyles::GetGroupParams(TvlCustomGridRecord* ARecord, Integer ALevel, TvlViewParams& AParams) {
  // ALevel counts only when there is no record; otherwise the record's own level is used.
  if (ARecord) ALevel = ARecord->Level();
  TvlStyle* Style = nullptr;
  if (Assigned(FOnGetGroupStyle)) FOnGetGroupStyle(GridView(), ARecord, ALevel, Style);
  GetViewParams(vsGroup, ARecord, Style, AParams);
}

void TvlGridTableViewStyles::GetGroupSummaryParams(TvlGridGroupRow* ARow, TvlDataSummaryItem* ASummaryItem,
                                                   TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  // The handler runs only with a row. The column it receives is null unless the item is a table
  // summary item.
  if (ARow && Assigned(FOnGetGroupSummaryStyle)) {
    auto* Item = dynamic_cast<TvlGridTableSummaryItem*>(ASummaryItem);
    FOnGetGroupSummaryStyle(GridView(), ARow, Item ? Item->Column() : nullptr, ASummaryItem, Style);
  }
  // Passed as a base record so that the defaults read AData as Record.
  GetViewParams(vsGroupSummary, static_cast<TvlCustomGridRecord*>(ARow), Style, AParams);
}

void TvlGridTableViewStyles::GetGroupSummaryCellContentParams(TvlGridGroupRow* ARow,
                                                              TvlDataSummaryItem* ASummaryItem,
                                                              TvlViewParams& AParams) {
  TvlDataGroupSummaryItems* GroupItems = ARow && ASummaryItem ? ARow->GroupSummaryItems() : nullptr;
  // The defaults for vsGroupSortedSummary call back here for the same row and item. Tracing sorted
  // item X on row R: the first call sets the flag and resolves vsGroupSortedSummary; the nested
  // call sees the flag, takes the column or view path, and returns. Finally clears the flag even
  // if an exception is thrown.
  if (GroupItems && ASummaryItem == GroupItems->SortedSummaryItem() && !FProcessingGroupSortedSummary) {
    FProcessingGroupSortedSummary = true;
    Finally Done([&] { FProcessingGroupSortedSummary = false; });
    TvlGridGroupSummaryInfo Info{ARow, ASummaryItem};
    GetViewParams(vsGroupSortedSummary, &Info, nullptr, AParams);
    return;
  }
  auto* Item = dynamic_cast<TvlGridTableSummaryItem*>(ASummaryItem);
  if (Item && Item->Column())
    Item->Column()->Styles()->GetGroupSummaryParams(ARow, ASummaryItem, AParams);
  else
    GetGroupSummaryParams(ARow, ASummaryItem, AParams);
}

void TvlGridTableViewStyles::GetGroupSummaryCellParams(TvlGridGroupRow* ARow, TvlDataSummaryItem* ASummaryItem,
                                                       TvlViewParams& AParams) {
  TvlGridTableView* View = GridView();
  // Only a selected group row of a table view takes the selection look. Every other case resolves
  // as normal summary content.
  if (!View || !ARow || !View->DrawRecordSelected(ARow)) {
    GetGroupSummaryCellContentParams(ARow, ASummaryItem, AParams);
    return;
  }
  TObject* Item = ASummaryItem;
  // With no summary item, the row's whole summary list is the item for the selection.
  if (!Item) Item = ARow->GroupSummaryItems();
  GetSelectionParams(ARow, Item, AParams);
}

void TvlGridTableViewStyles::GetHeaderParams(TvlGridColumn* AColumn, TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  if (Assigned(FOnGetHeaderStyle)) FOnGetHeaderStyle(GridView(), AColumn, Style);
  GetViewParams(vsHeader, AColumn, Style, AParams);
  // Applied after resolution, so it can replace the text colour a style or handler chose.
  UseLookHeaderTextColor(AParams);
}

void TvlGridTableViewStyles::UseLookHeaderTextColor(TvlViewParams& AParams) {
  TvlGridTableView* View = GridView();
  if (!View) return;
  const TvlCustomLookAndFeelPainterClass Painter = View->LookAndFeelPainter();
  // A background equal to the painter's default header colour keeps the resolved text colour. Only
  // an Office 2003 painter or its descendants, or a themed painter with header themes available,
  // takes the painter's own text colour.
  if (!Painter || AParams.Color == Painter->DefaultHeaderColor()) return;
  const TClass C = Painter.Class();
  const Boolean OwnHeader = C->InheritsFrom(TvlOffice11LookAndFeelPainter::StaticClass()) ||
                            (C->InheritsFrom(TvlWinXPLookAndFeelPainter::StaticClass()) &&
                             nbAreThemesAvailable(TnbThemedObjectTypes{totHeader}));
  if (OwnHeader) AParams.TextColor = Painter->DefaultHeaderTextColor();
}

void TvlGridTableViewStyles::GetPreviewParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                              TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  // The handler receives the item, which may be null when the preview area is asked without a
  // column.
  if (Assigned(FOnGetPreviewStyle)) FOnGetPreviewStyle(GridView(), ARecord, AItem, Style);
  GetViewParams(vsPreview, ARecord, Style, AParams);
}

// --- Style sheet ----------------------------------------------------------------------------

TvlCustomStylesClass TvlGridTableViewStyleSheet::GetStylesClass() const { return ClassOf<TvlGridTableViewStyles>(); }

// The cast assumes the stored styles are of the class GetStylesClass names.
TvlGridTableViewStyles* TvlGridTableViewStyleSheet::Styles() const {
  return static_cast<TvlGridTableViewStyles*>(TvlCustomStyleSheet::Styles());
}

// Forwards to the base, which takes a styles object of any kind.
void TvlGridTableViewStyleSheet::SetStyles(TvlGridTableViewStyles* Value) { TvlCustomStyleSheet::SetStyles(Value); }
