// The card view's option objects, filtering options, styles, background
// bitmaps and style sheet (vlGridCardView).
#include <algorithm>

#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"

// Publishes each option, filtering, bitmap, style and style sheet class's properties with their
// defaults, then implements the card view's option setters, the style lookups and the style sheet.
// Most setters store a value only when it differs and then report a change kind to the owning
// view: vcSize when card geometry moves, vcLayout or vcProperty otherwise. Two setters first clear
// the view's focused row and stop at once if that freed the view. Each style lookup starts from
// look-and-feel painter defaults, applies any style a user event returns, and attaches a
// background bitmap. The row caption bitmap falls back to the content bitmap when its own slot is
// empty.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewOptionsBehavior, P) {
  using O = TvlGridCardViewOptionsBehavior;
  P.Property(u"ExpandRowOnDblClick", &O::ExpandRowOnDblClick, &O::SetExpandRowOnDblClick).Default(true);
  P.Property(u"PullFocusing", &O::PullFocusing, &O::SetPullFocusing).Default(false);
  P.Property(u"RowCaptionHints", &O::RowCaptionHints, &O::SetRowCaptionHints).Default(true);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewOptionsCustomize, P) {
  using O = TvlGridCardViewOptionsCustomize;
  P.Property(u"CardExpanding", &O::CardExpanding, &O::SetCardExpanding).Default(false);
  P.Property(u"CardSizing", &O::CardSizing, &O::SetCardSizing).Default(true);
  P.Property(u"LayeredRows", &O::LayeredRows, &O::SetLayeredRows).Default(false);
  P.Property(u"RowExpanding", &O::RowExpanding, &O::SetRowExpanding).Default(true);
  P.Property(u"RowFiltering", &O::RowFiltering, &O::SetRowFiltering).Default(true);
  P.Property(u"RowHiding", &O::RowHiding, &O::SetRowHiding).Default(false);
  P.Property(u"RowMoving", &O::RowMoving, &O::SetRowMoving).Default(false);
}
CL_IMPLEMENT_CLASS(TvlGridCardViewOptionsData)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewOptionsSelection, P) {
  using O = TvlGridCardViewOptionsSelection;
  P.Property(u"CardBorderSelection", &O::CardBorderSelection, &O::SetCardBorderSelection).Default(true);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewOptionsView, P) {
  using O = TvlGridCardViewOptionsView;
  P.Property(u"CaptionSeparator", &O::CaptionSeparator, &O::SetCaptionSeparator).Default(Integer(u':'));
  P.Property(u"CaptionWidth", &O::CaptionWidth, &O::SetCaptionWidth).Default(0);
  P.Property(u"CardAutoWidth", &O::CardAutoWidth, &O::SetCardAutoWidth).Default(false);
  P.Property(u"CardBorderWidth", &O::CardBorderWidth, &O::SetCardBorderWidth).Default(3);
  P.Property(u"CardExpandButtonAlignment", &O::CardExpandButtonAlignment, &O::SetCardExpandButtonAlignment)
      .Default(cebaRight);
  P.Property(u"CardIndent", &O::CardIndent, &O::SetCardIndent).Default(7);
  P.Property(u"CardWidth", &O::CardWidth, &O::SetCardWidth).Default(200);
  P.Property(u"CategoryIndent", &O::CategoryIndent, &O::SetCategoryIndent).Default(17);
  P.Property(u"CategoryRowCaptionInRowAlternateCaption", &O::CategoryRowCaptionInRowAlternateCaption,
             &O::SetCategoryRowCaptionInRowAlternateCaption)
      .Default(false);
  P.Property(u"CategorySeparatorWidth", &O::CategorySeparatorWidth, &O::SetCategorySeparatorWidth).Default(2);
  P.Property(u"CellAutoHeight", &O::CellAutoHeight, &O::SetCellAutoHeight).Default(false);
  P.Property(u"CellTextMaxLineCount", &O::CellTextMaxLineCount, &O::SetCellTextMaxLineCount).Default(0);
  P.Property(u"EmptyRows", &O::EmptyRows, &O::SetEmptyRows).Default(true);
  P.Property(u"LayerSeparatorWidth", &O::LayerSeparatorWidth, &O::SetLayerSeparatorWidth).Default(0);
  P.Property(u"RowCaptionAutoHeight", &O::RowCaptionAutoHeight, &O::SetRowCaptionAutoHeight).Default(false);
  P.Property(u"RowCaptionEndEllipsis", &O::RowCaptionEndEllipsis, &O::SetRowCaptionEndEllipsis).Default(false);
  P.Property(u"SeparatorColor", &O::StoredSeparatorColor, &O::SetSeparatorColor)
      .Type(TypeInfoTColor())
      .Default(clDefault);
  P.Property(u"SeparatorWidth", &O::SeparatorWidth, &O::SetSeparatorWidth).Default(2);
  P.Property(u"ShowRowFilterButtons", &O::ShowRowFilterButtons, &O::SetShowRowFilterButtons)
      .Default(sfbWhenSelected);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewFiltering, P) {
  using O = TvlGridCardViewFiltering;
  P.Property(u"RowFilteredItemsList", &O::RowFilteredItemsList, &O::SetRowFilteredItemsList).Default(false);
  P.Property(u"RowMRUItemsList", &O::RowMRUItemsList, &O::SetRowMRUItemsList).Default(true);
  P.Property(u"RowMRUItemsListCount", &O::RowMRUItemsListCount, &O::SetRowMRUItemsListCount).Default(5);
  P.Property(u"RowPopup", &O::RowPopup, &O::SetRowPopup);
}
CL_IMPLEMENT_CLASS(TvlGridCardViewDateTimeHandling)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewBackgroundBitmaps, P) {
  using B = TvlGridCardViewBackgroundBitmaps;
  P.Property(u"CaptionRow", &B::CaptionRow, &B::SetCaptionRow);
  P.Property(u"CardBorder", &B::CardBorder, &B::SetCardBorder);
  P.Property(u"RowCaption", &B::RowCaption, &B::SetRowCaption);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewStyles, P) {
  using S = TvlGridCardViewStyles;
  P.Property(u"StyleSheet", &S::StyleSheet, &S::SetStyleSheet);
  P.Property(u"CaptionRow", &S::CaptionRow, &S::SetCaptionRow);
  P.Property(u"CardBorder", &S::CardBorder, &S::SetCardBorder);
  P.Property(u"CategoryRow", &S::CategoryRow, &S::SetCategoryRow);
  P.Property(u"CategorySeparator", &S::CategorySeparator, &S::SetCategorySeparator);
  P.Property(u"LayerSeparator", &S::LayerSeparator, &S::SetLayerSeparator);
  P.Property(u"RowCaption", &S::RowCaption, &S::SetRowCaption);
  P.Property(u"OnGetCaptionRowStyle", &S::OnGetCaptionRowStyle, &S::SetOnGetCaptionRowStyle);
  P.Property(u"OnGetCardBorderStyle", &S::OnGetCardBorderStyle, &S::SetOnGetCardBorderStyle);
  P.Property(u"OnGetCategoryRowStyle", &S::OnGetCategoryRowStyle, &S::SetOnGetCategoryRowStyle);
  P.Property(u"OnGetRowCaptionStyle", &S::OnGetRowCaptionStyle, &S::SetOnGetRowCaptionStyle);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridCardViewStyleSheet, P) {
  using S = TvlGridCardViewStyleSheet;
  P.Property(u"Styles", &S::Styles, &S::SetStyles);
}

namespace {

// Falls back to the standard painter when the options belong to no view, so colour defaults still
// resolve for detached options.
TvlCustomLookAndFeelPainterClass PainterOf(const TvlCustomGridOptions* AOptions) {
  return AOptions->GridView() ? AOptions->GridView()->LookAndFeelPainter()
                              : ClassOf<TvlStandardLookAndFeelPainter>();
}

// Clears the focused row of the options' view: true when OnFocusedItemChanged
// freed the view meanwhile, and these options with it.
Boolean ClearFocusedRowFreedView(TvlCustomGridView* AView) {
  // Only a table view with a controller has a focused item to clear; otherwise nothing happens and
  // false is returned, because nothing could have been freed.
  auto* View = dynamic_cast<TvlCustomGridTableView*>(AView);
  if (!View || !View->Controller()) return false;
  // The weak reference is taken before the call so that destruction of the view during the focus
  // change can be detected afterwards.
  TWeakRef<TvlCustomGridView> Alive(AView);
  {
    // The hold is scoped to the SetFocusedItem call alone and is released before Alive is tested.
    TDispatchHold Hold(AView);
    View->Controller()->SetFocusedItem(nullptr);
  }
  // When this is true, the caller's options object is gone too, so the caller must return without
  // touching any field.
  return !Alive;
}

// An equal value neither writes nor notifies, so repeated assignments, or an Assign from an
// identical source, cause no relayout.
void SetOption(TvlCustomGridOptions* AOptions, Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind) {
  if (AField == Value) return;
  AField = Value;
  AOptions->Changed(AKind);
}

}  // namespace

// --- Behavior ---------------------------------------------------------------------------------

void TvlGridCardViewOptionsBehavior::Create(TvlCustomGridView* AGridView) {
  // The inherited defaults come first so that the card-specific values and the focus-on-cycle
  // setting override them.
  inherited::Create(AGridView);
  FExpandRowOnDblClick = true;
  FRowCaptionHints = true;
  SetFocusCellOnCycle(true);
}

void TvlGridCardViewOptionsBehavior::Assign(TPersistent* Source) {
  // Card-specific values are copied only from a source of the same class. Any other source falls
  // straight through to the inherited copy of the common options.
  if (auto* S = dynamic_cast<TvlGridCardViewOptionsBehavior*>(Source)) {
    SetExpandRowOnDblClick(S->ExpandRowOnDblClick());
    SetRowCaptionHints(S->RowCaptionHints());
  }
  inherited::Assign(Source);
}

void TvlGridCardViewOptionsBehavior::SetExpandRowOnDblClick(Boolean Value) {
  // A double-click setting changes no geometry, so only vcProperty is reported.
  SetOption(this, FExpandRowOnDblClick, Value, vcProperty);
}
void TvlGridCardViewOptionsBehavior::SetRowCaptionHints(Boolean Value) {
  SetOption(this, FRowCaptionHints, Value, vcProperty);
}

// --- Customize --------------------------------------------------------------------------------

void TvlGridCardViewOptionsCustomize::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  FCardSizing = true;
  FRowExpanding = true;
  // Item moving starts off here, unlike CardSizing and RowExpanding, which start on.
  SetItemMoving(false);
}

TvlGridCardView* TvlGridCardViewOptionsCustomize::GridView() const {
  // The static_cast assumes the owning view is a card view; a null view passes through as nullptr.
  return static_cast<TvlGridCardView*>(inherited::GridView());
}

void TvlGridCardViewOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridCardViewOptionsCustomize*>(Source)) {
    // These are copied through the setters, so each differing value raises its own change. Turning
    // CardExpanding on can also clear the focused row.
    SetCardExpanding(S->CardExpanding());
    SetCardSizing(S->CardSizing());
    SetLayeredRows(S->LayeredRows());
    SetRowExpanding(S->RowExpanding());
  }
  inherited::Assign(Source);
}

void TvlGridCardViewOptionsCustomize::SetCardExpanding(Boolean Value) {
  if (FCardExpanding == Value) return;
  // Only enabling clears the focused row first. If that call freed the view, this object is gone,
  // so nothing after it may run.
  if (Value && ClearFocusedRowFreedView(inherited::GridView())) return;
  FCardExpanding = Value;
  // Card expansion changes card heights, hence vcSize.
  Changed(vcSize);
}
void TvlGridCardViewOptionsCustomize::SetCardSizing(Boolean Value) {
  SetOption(this, FCardSizing, Value, vcProperty);
}
void TvlGridCardViewOptionsCustomize::SetLayeredRows(Boolean Value) {
  SetOption(this, FLayeredRows, Value, vcProperty);
}
void TvlGridCardViewOptionsCustomize::SetRowExpanding(Boolean Value) {
  // Expanding rows alters row heights, so this reports vcSize while the other customize flags
  // report vcProperty.
  SetOption(this, FRowExpanding, Value, vcSize);
}

// --- Selection --------------------------------------------------------------------------------

void TvlGridCardViewOptionsSelection::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  FCardBorderSelection = true;
}

void TvlGridCardViewOptionsSelection::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridCardViewOptionsSelection*>(Source))
    SetCardBorderSelection(S->CardBorderSelection());
  inherited::Assign(Source);
}

void TvlGridCardViewOptionsSelection::SetCardBorderSelection(Boolean Value) {
  // The selection border only repaints, so vcLayout is enough.
  SetOption(this, FCardBorderSelection, Value, vcLayout);
}

// --- View -------------------------------------------------------------------------------------

void TvlGridCardViewOptionsView::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // These values match the Default declarations in the property registration above. A default
  // changed in one place must be changed in the other.
  FCaptionSeparator = u':';
  FCardBorderWidth = 3;
  FCardExpandButtonAlignment = cebaRight;
  FCardIndent = 7;
  FCardWidth = 200;
  FCategoryIndent = 17;
  FCategorySeparatorWidth = 2;
  FEmptyRows = true;
  // clDefault is kept as-is and resolved only when read, by SeparatorColor(), through the current
  // painter.
  FSeparatorColor = clDefault;
  FSeparatorWidth = 2;
}

TvlGridCardView* TvlGridCardViewOptionsView::GridView() const {
  return static_cast<TvlGridCardView*>(inherited::GridView());
}

void TvlGridCardViewOptionsView::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridCardViewOptionsView*>(Source)) {
    // Each value goes through its setter, so ranges are enforced, unchanged values stay silent and
    // focus rules apply, just as for a direct assignment.
    SetCaptionSeparator(S->CaptionSeparator());
    SetCaptionWidth(S->CaptionWidth());
    SetCardAutoWidth(S->CardAutoWidth());
    SetCardBorderWidth(S->CardBorderWidth());
    SetCardExpandButtonAlignment(S->CardExpandButtonAlignment());
    SetCardIndent(S->CardIndent());
    SetCardWidth(S->CardWidth());
    SetCategoryIndent(S->CategoryIndent());
    SetCategoryRowCaptionInRowAlternateCaption(S->CategoryRowCaptionInRowAlternateCaption());
    SetCategorySeparatorWidth(S->CategorySeparatorWidth());
    SetEmptyRows(S->EmptyRows());
    SetLayerSeparatorWidth(S->LayerSeparatorWidth());
    // The raw stored colour is copied, so a source left at clDefault keeps following the painter
    // instead of freezing today's painter colour.
    SetSeparatorColor(S->StoredSeparatorColor());
    SetSeparatorWidth(S->SeparatorWidth());
  }
  inherited::Assign(Source);
}

void TvlGridCardViewOptionsView::SetInteger(Integer& AField, Integer Value, TvlGridViewChangeKind AKind) {
  // Shared by the integer setters: the value is clamped before it gets here, so two out-of-range
  // inputs that clamp alike, such as -5 and -9 both becoming 0, count as no change.
  if (AField == Value) return;
  AField = Value;
  Changed(AKind);
}

void TvlGridCardViewOptionsView::SetCaptionSeparator(Char Value) {
  if (FCaptionSeparator == Value) return;
  FCaptionSeparator = Value;
  Changed(vcSize);
}
void TvlGridCardViewOptionsView::SetCaptionWidth(Integer Value) {
  // Negative widths become 0; for example, -5 is stored as 0.
  SetInteger(FCaptionWidth, std::max(Value, 0), vcSize);
}
void TvlGridCardViewOptionsView::SetCardAutoWidth(Boolean Value) {
  SetOption(this, FCardAutoWidth, Value, vcSize);
}
void TvlGridCardViewOptionsView::SetCardBorderWidth(Integer Value) {
  // A card border is never thinner than 1: 0 and -3 both become 1, while 5 is kept.
  SetInteger(FCardBorderWidth, Value <= 0 ? 1 : Value, vcSize);
}
void TvlGridCardViewOptionsView::SetCardExpandButtonAlignment(TvlGridCardExpandButtonAlignment Value) {
  if (FCardExpandButtonAlignment == Value) return;
  FCardExpandButtonAlignment = Value;
  Changed(vcSize);
}
void TvlGridCardViewOptionsView::SetCardIndent(Integer Value) { SetInteger(FCardIndent, std::max(Value, 0), vcSize); }
void TvlGridCardViewOptionsView::SetCardWidth(Integer Value) {
  // The width is clamped up to MinCardWidth before the comparison, so two widths that are both
  // below the minimum are treated as the same value.
  Value = std::max(Value, MinCardWidth);
  if (FCardWidth == Value) return;
  FCardWidth = Value;
  Changed(vcSize);
  // The buffer-count update is posted only when the view and its controller exist, and only after
  // Changed has run.
  if (TvlGridCardView* View = GridView())
    if (View->Controller()) View->Controller()->PostGridModeBufferCountUpdate();
}
void TvlGridCardViewOptionsView::SetCategoryIndent(Integer Value) {
  SetInteger(FCategoryIndent, std::max(Value, 0), vcSize);
}
void TvlGridCardViewOptionsView::SetCategoryRowCaptionInRowAlternateCaption(Boolean Value) {
  if (FCategoryRowCaptionInRowAlternateCaption == Value) return;
  FCategoryRowCaptionInRowAlternateCaption = Value;
  // Every row's alternate caption may read the category's.
  if (TvlGridCardView* View = GridView()) View->ItemCaptionChanged(nullptr);
  // The caption refresh happens before the size change is reported, and the customization form is
  // refreshed last, once the new layout is known.
  Changed(vcSize);
  if (TvlGridCardView* View = GridView()) View->RefreshCustomizationForm();
}
void TvlGridCardViewOptionsView::SetCategorySeparatorWidth(Integer Value) {
  SetInteger(FCategorySeparatorWidth, std::max(Value, 0), vcSize);
}
void TvlGridCardViewOptionsView::SetEmptyRows(Boolean Value) {
  if (FEmptyRows == Value) return;
  // This mirrors SetCardExpanding: here it is turning the option off that clears the focused row
  // first, and a freed view ends the call.
  if (!Value && ClearFocusedRowFreedView(inherited::GridView())) return;
  FEmptyRows = Value;
  Changed(vcSize);
}
void TvlGridCardViewOptionsView::SetLayerSeparatorWidth(Integer Value) {
  SetInteger(FLayerSeparatorWidth, std::max(Value, 0), vcSize);
}
TColor TvlGridCardViewOptionsView::SeparatorColor() const {
  // Because the colour is resolved at read time, a look-and-feel change takes effect without
  // resetting the option.
  return FSeparatorColor == clDefault ? PainterOf(this)->DefaultSeparatorColor() : FSeparatorColor;
}
void TvlGridCardViewOptionsView::SetSeparatorColor(TColor Value) {
  if (FSeparatorColor == Value) return;
  FSeparatorColor = Value;
  Changed(vcLayout);
}
void TvlGridCardViewOptionsView::SetSeparatorWidth(Integer Value) {
  // Unlike the other widths, the separator width reports vcLayout rather than vcSize.
  SetInteger(FSeparatorWidth, std::max(Value, 0), vcLayout);
}

// --- Filtering --------------------------------------------------------------------------------

void TvlGridCardViewFiltering::Assign(TPersistent* Source) { inherited::Assign(Source); }

// The row popup values live on ItemPopup(), and these accessors only forward to it, so no separate
// state is kept here.
Integer TvlGridCardViewFiltering::RowPopupDropDownWidth() const { return ItemPopup()->DropDownWidth(); }
void TvlGridCardViewFiltering::SetRowPopupDropDownWidth(Integer Value) { ItemPopup()->SetDropDownWidth(Value); }
Integer TvlGridCardViewFiltering::RowPopupMaxDropDownItemCount() const {
  return ItemPopup()->MaxDropDownItemCount();
}
void TvlGridCardViewFiltering::SetRowPopupMaxDropDownItemCount(Integer Value) {
  ItemPopup()->SetMaxDropDownItemCount(Value);
}

void TvlGridCardViewFiltering::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  using O = TvlGridCardViewFiltering;
  // Only readers are registered: the writer is empty and the stored flag is false. Streams that
  // carry these names still load through the setters, but the names are never written back.
  Filer->DefineProperty(u"RowPopupDropDownWidth", TReaderProc(this, &O::ReadDropDownWidth), TWriterProc(), false);
  Filer->DefineProperty(u"RowPopupMaxDropDownItemCount", TReaderProc(this, &O::ReadMaxDropDownItemCount),
                        TWriterProc(), false);
}

// The read integer passes through the same setter as the published property, so it lands on
// ItemPopup().
void TvlGridCardViewFiltering::ReadDropDownWidth(TReader* Reader) { SetRowPopupDropDownWidth(Reader->ReadInteger()); }
void TvlGridCardViewFiltering::ReadMaxDropDownItemCount(TReader* Reader) {
  SetRowPopupMaxDropDownItemCount(Reader->ReadInteger());
}

// --- Background bitmaps -----------------------------------------------------------------------

void TvlGridCardViewBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridCardViewBackgroundBitmaps*>(Source))
    for (Integer I = bbCaptionRow; I <= bbRowCaption; ++I) SetBitmapByIndex(I, S->GetBitmapByIndex(I));
  inherited::Assign(Source);
}

Integer TvlGridCardViewBackgroundBitmaps::GetBitmapStyleIndex(Integer Index) {
  // This maps each card-specific bitmap slot to the style index it backs. Any other slot is mapped
  // by the base class.
  switch (Index) {
    case bbCaptionRow: return vsCaptionRow;
    case bbCardBorder: return vsCardBorder;
    case bbRowCaption: return vsRowCaption;
    default: return inherited::GetBitmapStyleIndex(Index);
  }
}

TBitmap* TvlGridCardViewBackgroundBitmaps::GetBitmap(Integer Index) {
  TBitmap* Result = inherited::GetBitmap(Index);
  // An unset or empty row caption bitmap falls back to the content bitmap, the same rule that
  // TvlGridCardViewStyles::GetBackgroundBitmap applies.
  if (Index == bbRowCaption && (!Result || Result->Empty())) return inherited::GetBitmap(bbContent);
  return Result;
}

// --- Styles -----------------------------------------------------------------------------------

void TvlGridCardViewStyles::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // Bitmaps are enabled in view params, which GetDefaultViewParams fills at its end.
  SetBitmapInViewParams(true);
}

// The dynamic_cast yields nullptr when the table view is not a card view, and callers here check
// for that.
TvlGridCardView* TvlGridCardViewStyles::GridView() const { return dynamic_cast<TvlGridCardView*>(TableView()); }

void TvlGridCardViewStyles::EventChanged() {
  // The base GridView() is used, so a change is still reported when the owner is not a card view.
  if (TvlCustomGridView* View = TvlCustomGridStyles::GridView()) View->Changed(vcProperty);
}

#define CL_GRID_CARD_STYLE_EVENT_SETTER(Type, Name)         \
  void TvlGridCardViewStyles::Set##Name(const Type& Value) { \
    if (F##Name == Value) return;                           \
    F##Name = Value;                                        \
    EventChanged();                                         \
  }
// Each generated setter stores the handler and notifies the view only when it differs from the
// current one.
CL_GRID_CARD_STYLE_EVENT_SETTER(TvlGridGetCellStyleEvent, OnGetCaptionRowStyle)
CL_GRID_CARD_STYLE_EVENT_SETTER(TvlGridGetRecordStyleEvent, OnGetCardBorderStyle)
CL_GRID_CARD_STYLE_EVENT_SETTER(TvlGridGetCellStyleEvent, OnGetCategoryRowStyle)
CL_GRID_CARD_STYLE_EVENT_SETTER(TvlGridGetCellStyleEvent, OnGetRowCaptionStyle)
#undef CL_GRID_CARD_STYLE_EVENT_SETTER

void TvlGridCardViewStyles::Assign(TPersistent* Source) {
  // Here the inherited copy runs first; card-specific styles and events follow only for a
  // card-styles source.
  inherited::Assign(Source);
  auto* S = dynamic_cast<TvlGridCardViewStyles*>(Source);
  if (!S) return;
  // This range relies on the card style indices vsCaptionRow through vsRowCaption being
  // consecutive.
  for (Integer I = vsCaptionRow; I <= vsRowCaption; ++I) SetIndexedStyle(I, S->GetIndexedStyle(I));
  SetOnGetCaptionRowStyle(S->OnGetCaptionRowStyle());
  SetOnGetCardBorderStyle(S->OnGetCardBorderStyle());
  SetOnGetCategoryRowStyle(S->OnGetCategoryRowStyle());
  SetOnGetRowCaptionStyle(S->OnGetRowCaptionStyle());
}

Integer TvlGridCardViewStyles::GetBackgroundBitmapIndex(Integer AStyleIndex) {
  switch (AStyleIndex) {
    case vsContent: return TvlGridCardViewBackgroundBitmaps::bbContent;
    case vsCaptionRow: return TvlGridCardViewBackgroundBitmaps::bbCaptionRow;
    case vsCardBorder: return TvlGridCardViewBackgroundBitmaps::bbCardBorder;
    case vsRowCaption: return TvlGridCardViewBackgroundBitmaps::bbRowCaption;
    // -1 marks a style with no background bitmap slot.
    default: return -1;
  }
}

TBitmap* TvlGridCardViewStyles::GetBackgroundBitmap(Integer AStyleIndex) {
  const Integer Index = GetBackgroundBitmapIndex(AStyleIndex);
  TvlGridCardView* View = GridView();
  // The result is nullptr when there is no slot or no card view, so styles of a detached object
  // carry no bitmap.
  if (Index == -1 || !View) return nullptr;
  // The slots' own bitmaps (a style's bitmap is the style's value already).
  TBitmap* Result = View->BackgroundBitmaps()->GetBitmapByIndex(Index);
  // This is the same fallback as TvlGridCardViewBackgroundBitmaps::GetBitmap: an empty row caption
  // bitmap gives way to the content bitmap. An empty final result becomes nullptr.
  if (Result->Empty() && Index == TvlGridCardViewBackgroundBitmaps::bbRowCaption)
    Result = View->BackgroundBitmaps()->GetBitmapByIndex(TvlGridCardViewBackgroundBitmaps::bbContent);
  return Result->Empty() ? nullptr : Result;
}

void TvlGridCardViewStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  // The inherited defaults come first; each card index below then overrides only the fields it
  // sets.
  inherited::GetDefaultViewParams(AIndex, AData, AParams);
  TvlGridCardView* View = GridView();
  TvlCustomLookAndFeelPainterClass Painter =
      View ? View->LookAndFeelPainter() : ClassOf<TvlStandardLookAndFeelPainter>();
  // The cell styles' data is the record and the row.
  auto* Pos = static_cast<TvlGridDataCellPos*>(AData);
  // What AData holds depends on the index. Cell styles receive a TvlGridDataCellPos, and the card
  // border receives the record itself, as GetCardBorderParams passes it. The separators ignore
  // AData.
  TvlCustomGridRecord* Record = nullptr;
  TvlCustomGridTableItem* Item = nullptr;
  if (AIndex == vsCaptionRow || AIndex == vsCategoryRow || AIndex == vsRowCaption) {
    if (Pos) {
      Record = Pos->GridRecord;
      Item = Pos->Item;
    }
  } else if (AIndex == vsCardBorder) {
    Record = static_cast<TvlCustomGridRecord*>(AData);
  }
  switch (AIndex) {
    case vsCaptionRow:
      GetContentParams(Record, Item, AParams);
      // A caption row keeps the content params of its cell but takes the painter's header colours.
      AParams.Color = Painter->DefaultHeaderColor();
      AParams.TextColor = Painter->DefaultHeaderTextColor();
      break;
    case vsCardBorder:
      GetRecordContentParams(Record, nullptr, AParams);
      break;
    case vsCategoryRow:
      GetContentParams(Record, Item, AParams);
      AParams.Color = Painter->DefaultGroupColor();
      AParams.TextColor = Painter->DefaultGroupTextColor();
      break;
    case vsCategorySeparator:
      // Separators take only a colour from the painter; all other fields keep the inherited
      // defaults.
      AParams.Color = Painter->DefaultRecordSeparatorColor();
      break;
    case vsLayerSeparator:
      AParams.Color = Painter->DefaultSeparatorColor();
      break;
    case vsRowCaption:
      GetContentParams(Record, Item, AParams);
      break;
    default:
      break;
  }
  // This runs for every index and replaces any bitmap set earlier, with nullptr when the style has
  // no slot.
  AParams.Bitmap = GetBackgroundBitmap(AIndex);
}

void TvlGridCardViewStyles::GetCellParams(Integer AIndex, const TvlGridGetCellStyleEvent& AEvent,
                                          TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                          TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  // The user event runs only for a real record. The style it returns, or nullptr, is handed on to
  // GetViewParams.
  if (ARecord && Assigned(AEvent)) AEvent(GridView(), ARecord, AItem, Style);
  // The cell position is allocated because GetViewParams takes an untyped data pointer. The
  // Finally frees it even if GetViewParams throws.
  auto* Pos = New<TvlGridDataCellPos>(ARecord, AItem);
  Finally FreePos([&] { Free(Pos); });
  GetViewParams(AIndex, Pos, Style, AParams);
}

void TvlGridCardViewStyles::GetCaptionRowParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                                TvlViewParams& AParams) {
  GetCellParams(vsCaptionRow, FOnGetCaptionRowStyle, ARecord, AItem, AParams);
}
void TvlGridCardViewStyles::GetCategoryRowParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                                 TvlViewParams& AParams) {
  GetCellParams(vsCategoryRow, FOnGetCategoryRowStyle, ARecord, AItem, AParams);
}
void TvlGridCardViewStyles::GetRowCaptionParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                                TvlViewParams& AParams) {
  GetCellParams(vsRowCaption, FOnGetRowCaptionStyle, ARecord, AItem, AParams);
}

void TvlGridCardViewStyles::GetCardBorderParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  if (ARecord && Assigned(FOnGetCardBorderStyle)) FOnGetCardBorderStyle(GridView(), ARecord, Style);
  // The record itself is the data here, matching the vsCardBorder case in GetDefaultViewParams.
  GetViewParams(vsCardBorder, ARecord, Style, AParams);
}

void TvlGridCardViewStyles::GetCardBorderVisualParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams) {
  TvlGridCardView* View = GridView();
  // Selection colours are used only when card border selection is on and this card's border is
  // selected. Otherwise the normal border style applies.
  if (View && View->OptionsSelection()->CardBorderSelection() && View->IsCardBorderSelected(ARecord))
    GetSelectionParams(ARecord, nullptr, AParams);
  else
    GetCardBorderParams(ARecord, AParams);
}

void TvlGridCardViewStyles::GetDataCellContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                                     TvlViewParams& AParams) {
  auto* Row = dynamic_cast<TvlGridCardViewRow*>(AItem);
  // Items that are not card rows use the inherited content params.
  if (!Row) {
    inherited::GetDataCellContentParams(ARecord, AItem, AParams);
    return;
  }
  // The row kind picks which of the row's own styles applies; every kind other than caption and
  // category uses the caption params.
  switch (Row->Kind()) {
    case rkCaption: Row->Styles()->GetCaptionRowParams(ARecord, AParams); break;
    case rkCategory: Row->Styles()->GetCategoryRowParams(ARecord, AParams); break;
    default: Row->Styles()->GetCaptionParams(ARecord, AParams); break;
  }
}

// --- Style sheet ------------------------------------------------------------------------------

TvlCustomStylesClass TvlGridCardViewStyleSheet::GetStylesClass() const { return ClassOf<TvlGridCardViewStyles>(); }
TvlGridCardViewStyles* TvlGridCardViewStyleSheet::Styles() const {
  // The static_cast relies on GetStylesClass making this sheet's styles TvlGridCardViewStyles.
  return static_cast<TvlGridCardViewStyles*>(TvlCustomStyleSheet::Styles());
}
void TvlGridCardViewStyleSheet::SetStyles(TvlGridCardViewStyles* Value) { TvlCustomStyleSheet::SetStyles(Value); }
