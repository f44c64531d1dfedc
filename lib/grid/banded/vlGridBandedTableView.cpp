/*
 * Implements the banded table view: its published properties, its option, style and bitmap
 * objects, the banded column, and the view's upkeep of band and column positions and of its
 * visible column order. Option setters skip equal values and call Changed with a change kind, so
 * only real edits relay out the view. Band and column positions are written into saved fields
 * before a load, restore or update, and set again afterwards in sorted order, so each lands in a
 * place that already exists. RefreshVisibleItemsList orders the visible columns by fixed kind,
 * band, row and column, starting from the last order so that a small move costs little.
 */
#include "lib/grid/banded/vlGridBandedTableView.h"

#include <algorithm>

#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"
#include "lib/grid/banded/vlGridBandedPainters.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"
#include "lib/grid/core/vlGridRegisteredViews.h"
#include "lib/grid/customization/vlGridPopup.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Graphics.h"

// The defaults declared for the options that start true here match what the Create methods below
// set.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandedTableOptionsBehavior, P) {
  using O = TvlGridBandedTableOptionsBehavior;
  P.Property(u"BandHeaderHints", &O::BandHeaderHints, &O::SetBandHeaderHints).Default(true);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandedTableOptionsCustomize, P) {
  using O = TvlGridBandedTableOptionsCustomize;
  P.Property(u"BandHiding", &O::BandHiding, &O::SetBandHiding).Default(false);
  P.Property(u"BandMoving", &O::BandMoving, &O::SetBandMoving).Default(true);
  P.Property(u"BandSizing", &O::BandSizing, &O::SetBandSizing).Default(true);
  P.Property(u"BandsQuickCustomization", &O::BandsQuickCustomization, &O::SetBandsQuickCustomization)
      .Default(false);
  P.Property(u"BandsQuickCustomizationMaxDropDownCount", &O::BandsQuickCustomizationMaxDropDownCount,
             &O::SetBandsQuickCustomizationMaxDropDownCount)
      .Default(0);
  P.Property(u"BandsQuickCustomizationReordering", &O::BandsQuickCustomizationReordering,
             &O::SetBandsQuickCustomizationReordering)
      .Default(qcrDefault);
  P.Property(u"ColumnVertSizing", &O::ColumnVertSizing, &O::SetColumnVertSizing).Default(true);
  P.Property(u"NestedBands", &O::NestedBands, &O::SetNestedBands).Default(true);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandedTableOptionsView, P) {
  using O = TvlGridBandedTableOptionsView;
  P.Property(u"BandCaptionsInColumnAlternateCaption", &O::BandCaptionsInColumnAlternateCaption,
             &O::SetBandCaptionsInColumnAlternateCaption)
      .Default(false);
  P.Property(u"BandHeaderEndEllipsis", &O::BandHeaderEndEllipsis, &O::SetBandHeaderEndEllipsis).Default(false);
  P.Property(u"BandHeaderHeight", &O::BandHeaderHeight, &O::SetBandHeaderHeight).Default(0);
  P.Property(u"BandHeaderLineCount", &O::BandHeaderLineCount, &O::SetBandHeaderLineCount).Default(1);
  P.Property(u"BandHeaders", &O::BandHeaders, &O::SetBandHeaders).Default(true);
  P.Property(u"FixedBandSeparatorColor", &O::FixedBandSeparatorColor, &O::SetFixedBandSeparatorColor)
      .Type(TypeInfoTColor())
      .Default(clDefault);
  P.Property(u"FixedBandSeparatorWidth", &O::FixedBandSeparatorWidth, &O::SetFixedBandSeparatorWidth).Default(2);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandedTableViewStyles, P) {
  using S = TvlGridBandedTableViewStyles;
  P.Property(u"BandBackground", &S::BandBackground, &S::SetBandBackground);
  P.Property(u"BandHeader", &S::BandHeader, &S::SetBandHeader);
  P.Property(u"OnGetBandHeaderStyle", &S::OnGetBandHeaderStyle, &S::SetOnGetBandHeaderStyle);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandedTableViewStyleSheet, P) {
  using S = TvlGridBandedTableViewStyleSheet;
  P.Property(u"Styles", &S::Styles, &S::SetStyles);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandedTableBackgroundBitmaps, P) {
  using B = TvlGridBandedTableBackgroundBitmaps;
  P.Property(u"BandBackground", &B::BandBackground, &B::SetBandBackground);
  P.Property(u"BandHeader", &B::BandHeader, &B::SetBandHeader);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandedColumnOptions, P) {
  using O = TvlGridBandedColumnOptions;
  P.Property(u"VertSizing", &O::VertSizing, &O::SetVertSizing).Default(true);
}
CL_IMPLEMENT_CLASS(TvlGridBandedColumnStyles)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandedColumn, P) {
  using C = TvlGridBandedColumn;
  P.Property(u"Position", &C::Position, &C::SetPosition);
  P.Property(u"Options", &C::Options, &C::SetOptions);
  P.Property(u"Styles", &C::Styles, &C::SetStyles);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridBandedTableView, P) {
  using V = TvlGridBandedTableView;
  P.Property(u"BackgroundBitmaps", &V::BackgroundBitmaps, &V::SetBackgroundBitmaps);
  P.Property(u"Bands", &V::Bands, &V::SetBands);
  P.Property(u"OptionsBehavior", &V::OptionsBehavior, &V::SetOptionsBehavior);
  P.Property(u"OptionsCustomize", &V::OptionsCustomize, &V::SetOptionsCustomize);
  P.Property(u"OptionsView", &V::OptionsView, &V::SetOptionsView);
  P.Property(u"Styles", &V::Styles, &V::SetStyles);
  P.Property(u"OnBandPosChanged", &V::OnBandPosChanged, &V::SetOnBandPosChanged);
  P.Property(u"OnBandSizeChanged", &V::OnBandSizeChanged, &V::SetOnBandSizeChanged);
  P.Property(u"OnCustomDrawBandHeader", &V::OnCustomDrawBandHeader, &V::SetOnCustomDrawBandHeader);
}

namespace {

// The names under which a column's position is stored; GetStoredPropertyValue and
// SetStoredPropertyValue look values up by these same strings, so a value stored under one name is
// only read back under that name.
const char16_t kStoredBandIndex[] = u"BandIndex";
const char16_t kStoredColIndex[] = u"ColIndex";
const char16_t kStoredRowIndex[] = u"RowIndex";
const char16_t kStoredLineCount[] = u"LineCount";
const char16_t kStoredBands[] = u"Bands";

// The separator of band captions in a column's alternate caption.
String* CaptionSeparator = nullptr;

// The view kind registers once however often the start-up step runs.
Integer StartupCount = 0;

// Only the first call does any work: it makes the caption separator, registers the view kind under
// its display name and registers the column and style sheet classes.
void Startup() {
  // Post-increment: the call that finds the count at 0 goes on, and any later call only raises it.
  // Two calls leave the count at 2 with one registration.
  if (StartupCount++ > 0) return;
  CaptionSeparator = new String(u"-");
  vlGridRegisteredViews()->Register(ClassOf<TvlGridBandedTableView>(), u"Banded Table");
  RegisterClasses({ClassOf<TvlGridBandedColumn>(), ClassOf<TvlGridBandedTableViewStyleSheet>()});
}

// Undoes Startup only on the call that brings the count back to 0; a call made with the count
// already at 0 returns without letting it go negative.
void Shutdown() {
  if (StartupCount == 0 || --StartupCount > 0) return;
  // The views registry is checked for nil before the kind is unregistered.
  if (TvlGridRegisteredViews* Views = vlGridRegisteredViews()) Views->Unregister(ClassOf<TvlGridBandedTableView>());
  delete CaptionSeparator;
  CaptionSeparator = nullptr;
}

// Nil when the options belong to a view of another kind; callers check for this before they use
// the view.
TvlGridBandedTableView* BandedViewOf(TvlCustomGridOptions* AOptions) {
  return dynamic_cast<TvlGridBandedTableView*>(AOptions->GridView());
}

}  // namespace

// Startup and Shutdown are hooked to this unit's initialization steps.
CL_UNIT_STEPS(vlGridBandedTableView, &Startup, &Shutdown);

// --- Option objects ------------------------------------------------------------------------------

void TvlGridBandedTableOptionsBehavior::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // Set after the base's Create, which could otherwise leave its own value here.
  FBandHeaderHints = true;
}

void TvlGridBandedTableOptionsBehavior::Assign(TPersistent* Source) {
  // Goes through the setter, so Changed fires only if the value differs; a source of another type
  // reaches only the base's Assign.
  if (auto* S = dynamic_cast<TvlGridBandedTableOptionsBehavior*>(Source)) SetBandHeaderHints(S->BandHeaderHints());
  inherited::Assign(Source);
}

void TvlGridBandedTableOptionsBehavior::SetBandHeaderHints(Boolean Value) {
  // An equal value returns early: no change is raised and the view does not refresh.
  if (FBandHeaderHints == Value) return;
  FBandHeaderHints = Value;
  Changed(vcProperty);
}

void TvlGridBandedTableOptionsCustomize::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // The true defaults; the options not listed keep their initial values.
  FBandMoving = true;
  FBandSizing = true;
  FColumnVertSizing = true;
  FNestedBands = true;
}

void TvlGridBandedTableOptionsCustomize::Assign(TPersistent* Source) {
  // Each option is copied through its setter, so each one that differs raises its own Changed.
  if (auto* S = dynamic_cast<TvlGridBandedTableOptionsCustomize*>(Source)) {
    SetBandHiding(S->BandHiding());
    SetBandMoving(S->BandMoving());
    SetBandSizing(S->BandSizing());
    SetBandsQuickCustomization(S->BandsQuickCustomization());
    SetBandsQuickCustomizationMaxDropDownCount(S->BandsQuickCustomizationMaxDropDownCount());
    SetBandsQuickCustomizationReordering(S->BandsQuickCustomizationReordering());
    SetColumnVertSizing(S->ColumnVertSizing());
    SetNestedBands(S->NestedBands());
  }
  inherited::Assign(Source);
}

TvlGridBandedTableView* TvlGridBandedTableOptionsCustomize::GridView() const {
  return BandedViewOf(const_cast<TvlGridBandedTableOptionsCustomize*>(this));
}

// False with no view, with nested bands or with fixed bands. Otherwise true when designing, when
// reordering is qcrEnabled, or when it is qcrDefault and BandMoving is on. For example, qcrDefault
// with BandMoving off, at run time, gives false.
Boolean TvlGridBandedTableOptionsCustomize::SupportsBandsQuickCustomizationReordering() {
  TvlGridBandedTableView* View = GridView();
  if (!View || View->Bands()->AreNested() || View->Bands()->HaveFixedItems()) return false;
  return View->IsDesigning() || FBandsQuickCustomizationReordering == qcrEnabled ||
         (FBandsQuickCustomizationReordering == qcrDefault && FBandMoving);
}

void TvlGridBandedTableOptionsCustomize::SetBandsQuickCustomizationMaxDropDownCount(Integer Value) {
  // Negative counts are clamped: -3 is stored as 0.
  Value = std::max(Value, 0);
  if (FBandsQuickCustomizationMaxDropDownCount == Value) return;
  FBandsQuickCustomizationMaxDropDownCount = Value;
  Changed(vcProperty);
}

void TvlGridBandedTableOptionsCustomize::SetBandsQuickCustomizationReordering(
    TvlGridQuickCustomizationReordering Value) {
  if (FBandsQuickCustomizationReordering == Value) return;
  FBandsQuickCustomizationReordering = Value;
  Changed(vcProperty);
}

// The shared setter of the Boolean options: the caller picks the change kind its option needs.
void TvlGridBandedTableOptionsCustomize::SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind) {
  if (AField == Value) return;
  AField = Value;
  Changed(AKind);
}

void TvlGridBandedTableOptionsView::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // Defaults match the published ones: one header line, band headers shown, the separator color
  // left to the painter and a width of 2.
  FBandHeaderLineCount = 1;
  FBandHeaders = true;
  FFixedBandSeparatorColor = clDefault;
  FFixedBandSeparatorWidth = 2;
}

void TvlGridBandedTableOptionsView::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridBandedTableOptionsView*>(Source)) {
    SetBandCaptionsInColumnAlternateCaption(S->BandCaptionsInColumnAlternateCaption());
    SetBandHeaderEndEllipsis(S->BandHeaderEndEllipsis());
    SetBandHeaderHeight(S->BandHeaderHeight());
    SetBandHeaderLineCount(S->BandHeaderLineCount());
    SetBandHeaders(S->BandHeaders());
    SetFixedBandSeparatorColor(S->FixedBandSeparatorColor());
    SetFixedBandSeparatorWidth(S->FixedBandSeparatorWidth());
  }
  inherited::Assign(Source);
}

TvlGridBandedTableView* TvlGridBandedTableOptionsView::GridView() const {
  return BandedViewOf(const_cast<TvlGridBandedTableOptionsView*>(this));
}

// No Changed here: the option alters only the columns' default alternate captions (see
// GetDefaultAlternateCaption), so the view is told through ItemCaptionChanged, passing nil rather
// than a single item.
void TvlGridBandedTableOptionsView::SetBandCaptionsInColumnAlternateCaption(Boolean Value) {
  if (FBandCaptionsInColumnAlternateCaption == Value) return;
  FBandCaptionsInColumnAlternateCaption = Value;
  if (TvlGridBandedTableView* View = GridView()) View->ItemCaptionChanged(nullptr);
}

void TvlGridBandedTableOptionsView::SetBandHeaderHeight(Integer Value) {
  // Negative heights are stored as 0, through SetInteger with a size change.
  SetInteger(FBandHeaderHeight, std::max(Value, 0), vcSize);
}

void TvlGridBandedTableOptionsView::SetBandHeaderLineCount(Integer Value) {
  // At least one line: 0 or a negative value is stored as 1.
  SetInteger(FBandHeaderLineCount, std::max(Value, 1), vcSize);
}

void TvlGridBandedTableOptionsView::SetFixedBandSeparatorColor(TColor Value) {
  if (FFixedBandSeparatorColor == Value) return;
  FFixedBandSeparatorColor = Value;
  // A color change only needs a layout change, not a size change.
  Changed(vcLayout);
}

// clDefault is resolved on each read: to the view's look-and-feel painter's separator color, or to
// the standard painter's when there is no view.
TColor TvlGridBandedTableOptionsView::GetFixedBandSeparatorColor() const {
  if (FFixedBandSeparatorColor != clDefault) return FFixedBandSeparatorColor;
  TvlGridBandedTableView* View = GridView();
  TvlCustomLookAndFeelPainterClass Painter =
      View ? View->LookAndFeelPainter() : ClassOf<TvlStandardLookAndFeelPainter>();
  return Painter->DefaultFixedSeparatorColor();
}

void TvlGridBandedTableOptionsView::SetFixedBandSeparatorWidth(Integer Value) {
  // Negative widths are stored as 0.
  SetInteger(FFixedBandSeparatorWidth, std::max(Value, 0), vcSize);
}

void TvlGridBandedTableOptionsView::SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind) {
  if (AField == Value) return;
  AField = Value;
  Changed(AKind);
}

// As SetBoolean, but for the Integer options; the callers clamp the value before they pass it in.
void TvlGridBandedTableOptionsView::SetInteger(Integer& AField, Integer Value, TvlGridViewChangeKind AKind) {
  if (AField == Value) return;
  AField = Value;
  Changed(AKind);
}

// --- Styles and bitmaps --------------------------------------------------------------------------

void TvlGridBandedTableViewStyles::Assign(TPersistent* Source) {
  // The base's styles are copied first, then the band background, the band header and the header
  // style event.
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlGridBandedTableViewStyles*>(Source)) {
    SetBandBackground(S->BandBackground());
    SetBandHeader(S->BandHeader());
    SetOnGetBandHeaderStyle(S->OnGetBandHeaderStyle());
  }
}

TvlGridBandedTableView* TvlGridBandedTableViewStyles::GridView() const {
  return dynamic_cast<TvlGridBandedTableView*>(GetGridView());
}

// Only the band background and band header indexes are changed; every other index keeps what the
// base returned.
void TvlGridBandedTableViewStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  inherited::GetDefaultViewParams(AIndex, AData, AParams);
  if (AIndex != vsBandBackground && AIndex != vsBandHeader) return;
  TvlGridBandedTableView* View = GridView();
  TvlCustomLookAndFeelPainterClass Painter =
      View ? View->LookAndFeelPainter() : ClassOf<TvlStandardLookAndFeelPainter>();
  // The background uses the painter's header-background colors, the band header its header colors;
  // without a view, the standard painter's.
  if (AIndex == vsBandBackground) {
    AParams.Color = Painter->DefaultHeaderBackgroundColor();
    AParams.TextColor = Painter->DefaultHeaderBackgroundTextColor();
  } else {
    AParams.Color = Painter->DefaultHeaderColor();
    AParams.TextColor = Painter->DefaultHeaderTextColor();
  }
}

// The event, when assigned, may choose a style for this band; left nil, GetViewParams falls back
// to the defaults above.
void TvlGridBandedTableViewStyles::GetBandHeaderParams(TvlGridBand* ABand, TvlViewParams& AParams) {
  TvlStyle* Style = nullptr;
  if (Assigned(FOnGetBandHeaderStyle)) FOnGetBandHeaderStyle(GridView(), ABand, Style);
  GetViewParams(vsBandHeader, ABand, Style, AParams);
}

// The handler is always stored, but the view is told only when SameCode finds it differs from the
// old one.
void TvlGridBandedTableViewStyles::SetOnGetBandHeaderStyle(const TvlGridBandGetHeaderStyle& Value) {
  const Boolean Differs = !SameCode(FOnGetBandHeaderStyle, Value);
  FOnGetBandHeaderStyle = Value;
  if (Differs)
    if (TvlGridBandedTableView* View = GridView()) View->Changed(vcProperty);
}

TvlCustomStylesClass TvlGridBandedTableViewStyleSheet::GetStylesClass() const {
  return ClassOf<TvlGridBandedTableViewStyles>();
}

// The cast rests on GetStylesClass making the sheet's styles a TvlGridBandedTableViewStyles.
TvlGridBandedTableViewStyles* TvlGridBandedTableViewStyleSheet::Styles() const {
  return static_cast<TvlGridBandedTableViewStyles*>(TvlCustomStyleSheet::Styles());
}

void TvlGridBandedTableViewStyleSheet::SetStyles(TvlGridBandedTableViewStyles* Value) {
  TvlCustomStyleSheet::SetStyles(Value);
}

void TvlGridBandedTableBackgroundBitmaps::Assign(TPersistent* Source) {
  // Only a banded bitmaps source adds its two band bitmaps; the base's Assign then copies the
  // rest.
  if (auto* S = dynamic_cast<TvlGridBandedTableBackgroundBitmaps*>(Source)) {
    SetBandBackground(S->BandBackground());
    SetBandHeader(S->BandHeader());
  }
  inherited::Assign(Source);
}

// Maps each band bitmap to the style index whose params it draws with; other indexes go to the
// base.
Integer TvlGridBandedTableBackgroundBitmaps::GetBitmapStyleIndex(Integer Index) {
  switch (Index) {
    case bbBandBackground: return vsBandBackground;
    case bbBandHeader: return vsBandHeader;
    default: return inherited::GetBitmapStyleIndex(Index);
  }
}

// --- The banded column ---------------------------------------------------------------------------

void TvlGridBandedColumnOptions::Create(TvlCustomGridTableItem* AItem) {
  inherited::Create(AItem);
  // Vertical sizing starts allowed, matching the published default.
  FVertSizing = true;
}

void TvlGridBandedColumnOptions::Assign(TPersistent* Source) {
  // Copied through the setter before the base's Assign, so a differing value raises a layout
  // change.
  if (auto* S = dynamic_cast<TvlGridBandedColumnOptions*>(Source)) SetVertSizing(S->VertSizing());
  inherited::Assign(Source);
}

void TvlGridBandedColumnOptions::SetVertSizing(Boolean Value) {
  if (FVertSizing == Value) return;
  FVertSizing = Value;
  Changed(vcLayout);
}

// Only the content params of a column placed in a band are taken from that band's content style;
// any other index, or a column without a band, keeps the column's own defaults.
void TvlGridBandedColumnStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  auto* Column = dynamic_cast<TvlGridBandedColumn*>(Item());
  TvlGridBand* Band = Column ? Column->Position()->Band() : nullptr;
  if (AIndex != isContent || !Band) {
    inherited::GetDefaultViewParams(AIndex, AData, AParams);
    return;
  }
  // AData is the record here; the cell position is built from it and this column, and the Finally
  // frees it even if GetViewParams raises.
  TvlGridDataCellPos* Pos = New<TvlGridDataCellPos>(static_cast<TvlCustomGridRecord*>(AData), Item());
  Finally FreePos([&] { Free(Pos); });
  Band->Styles()->GetViewParams(TvlGridBandStyles::bsContent, Pos, nullptr, AParams);
}

void TvlGridBandedColumn::Destroy() {
  // Leaving its band may move the focus: a handler freeing the view or its
  // form has that done once this column is gone from both.
  TvlGridBandedTableView* View = GridView();
  // The dispatch hold is taken only while the view lives; while it is being destroyed the column
  // leaves its band and is freed at once.
  if (View && !View->IsDestroying() && !View->ComponentState().Contains(csDestroying)) {
    TDispatchHold Hold(View, TDispatchHold::Contents);
    // Setting the band index to -1 takes the column out of its band row before the base destroys
    // it.
    if (FPosition) FPosition->SetBandIndex(-1);
    inherited::Destroy();
    return;
  }
  if (FPosition) FPosition->SetBandIndex(-1);
  inherited::Destroy();
}

void TvlGridBandedColumn::Assign(TPersistent* Source) {
  // The position is copied before the base's Assign copies the rest.
  if (auto* S = dynamic_cast<TvlGridBandedColumn*>(Source)) FPosition->Assign(S->Position());
  inherited::Assign(Source);
}

TvlGridBandedTableView* TvlGridBandedColumn::GridView() const {
  return dynamic_cast<TvlGridBandedTableView*>(TvlCustomGridTableItem::GridView());
}

void TvlGridBandedColumn::CreateSubObjects() {
  inherited::CreateSubObjects();
  // The position object is made alongside the base's sub-objects and freed first in
  // DestroySubObjects, before the base's are.
  FPosition = static_cast<TvlGridBandedColumnPosition*>(
      CreateFrom(ClassOf<TvlGridBandedColumnPosition>(), &TvlCustomGridTableItemCustomOptions::Create,
                 static_cast<TvlCustomGridTableItem*>(this)));
}

void TvlGridBandedColumn::DestroySubObjects() {
  FreeAndNil(FPosition);
  inherited::DestroySubObjects();
}

TClassOf<TvlCustomGridTableItemOptions> TvlGridBandedColumn::GetOptionsClass() {
  return ClassOf<TvlGridBandedColumnOptions>();
}

TClassOf<TvlCustomGridTableItemStyles> TvlGridBandedColumn::GetStylesClass() {
  return ClassOf<TvlGridBandedColumnStyles>();
}

// The four position names come before the base's stored properties.
Boolean TvlGridBandedColumn::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add(kStoredBandIndex);
  AProperties->Add(kStoredColIndex);
  AProperties->Add(kStoredRowIndex);
  AProperties->Add(kStoredLineCount);
  return inherited::GetStoredProperties(AProperties);
}

Variant TvlGridBandedColumn::GetStoredPropertyValue(const String& AName) {
  // Each stored value is read from the position object; names the column does not know go to the
  // base.
  if (AName == kStoredBandIndex) return Variant(FPosition->BandIndex());
  if (AName == kStoredColIndex) return Variant(FPosition->ColIndex());
  if (AName == kStoredRowIndex) return Variant(FPosition->RowIndex());
  if (AName == kStoredLineCount) return Variant(FPosition->LineCount());
  return inherited::GetStoredPropertyValue(AName);
}

// The band index and line count are applied at once, but the row and column indexes only go into
// the saved fields: RestoreColumnPositions applies them once all columns and bands exist.
void TvlGridBandedColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == kStoredBandIndex)
    FPosition->SetBandIndex(AValue.AsInteger());
  else if (AName == kStoredColIndex)
    FPosition->SaveColIndex(AValue.AsInteger());
  else if (AName == kStoredRowIndex)
    FPosition->SaveRowIndex(AValue.AsInteger());
  else if (AName == kStoredLineCount)
    FPosition->SetLineCount(AValue.AsInteger());
  else
    inherited::SetStoredPropertyValue(AName, AValue);
}

// Scrolls only if the base places it in the scrollable area and its band is not fixed; a column
// without a band never scrolls.
Boolean TvlGridBandedColumn::CanScroll() {
  TvlGridBand* Band = FPosition ? FPosition->Band() : nullptr;
  return inherited::IsInScrollableArea() && Band && Band->FixedKind() == fkNone;
}

// Calling CanScroll is not a loop: CanScroll asks inherited::IsInScrollableArea, not this
// override.
Boolean TvlGridBandedColumn::IsInScrollableArea() { return CanScroll(); }

// Any missing link in the chain from column to header to row view info sends the call to the base.
void TvlGridBandedColumn::AssignColumnWidths() {
  TvlGridBandedTableView* View = GridView();
  TvlGridBand* Band = FPosition ? FPosition->Band() : nullptr;
  TvlGridBandedTableViewInfo* Info = View ? View->ViewInfo() : nullptr;
  TvlGridBandedHeaderViewInfo* Header = Info && Info->CurrentBandsViewInfo() ? Info->HeaderViewInfo() : nullptr;
  auto* Item = Header ? static_cast<TvlGridBandedColumnHeaderViewInfo*>(Info->GetColumnHeaderViewInfo(this)) : nullptr;
  TvlGridBandRowViewInfo* Row = Item ? Item->RowViewInfo() : nullptr;
  if (!Band || !Row) {
    inherited::AssignColumnWidths();
    return;
  }
  auto RefitRow = [&] {
    View->BeginUpdate();
    Finally End([&] { View->EndUpdate(); });
    Row->AssignColumnWidths();
  };
  // The band has its own width: only this column's row is refitted, inside one update.
  if (Band->Width() != 0) {
    RefitRow();
    return;
  }
  // Otherwise the nearest ancestor band with a width refits its columns through its view info, and
  // the search stops there.
  for (TvlGridBand* Parent = Band->ParentBand(); Parent; Parent = Parent->ParentBand())
    if (Parent->Width() != 0) {
      if (TvlGridBandViewInfo* ParentInfo = Header->BandsViewInfo()->ItemOf(Parent)) ParentInfo->AssignColumnWidths();
      return;
    }
  TvlGridBandRows* Rows = Band->Rows();
  // With two or more visible rows, a row narrower than the band's rows is refitted too; else the
  // base decides.
  if (Rows->VisibleCount() >= 2 && FPosition->Row() && FPosition->Row()->GetWidth() < Rows->GetWidth()) {
    RefitRow();
    return;
  }
  inherited::AssignColumnWidths();
}

// A column is only visible while its band is actually visible; with no position it is not.
Boolean TvlGridBandedColumn::GetActuallyVisible() {
  if (!FPosition) return false;
  TvlGridBand* Band = FPosition->Band();
  return inherited::GetActuallyVisible() && Band && Band->ActuallyVisible();
}

// HasBandsCustomizationPopup is checked first, so that asking about focus does not make the popup.
Boolean TvlGridBandedTableView::IsControlFocusedEx() {
  if (inherited::IsControlFocusedEx()) return true;
  TvlGridBandedTableController* C = Controller();
  return C && C->HasBandsCustomizationPopup() && C->BandsCustomizationPopup()->Visible();
}

// A column of a hidden band stays out of the customization popup.
Boolean TvlGridBandedColumn::ShowInCustomizationPopup() {
  TvlGridBand* Band = FPosition ? FPosition->Band() : nullptr;
  return inherited::ShowInCustomizationPopup() && Band && Band->ActuallyVisible();
}

void TvlGridBandedColumn::VisibilityChanged() {
  inherited::VisibilityChanged();
  // The row's own visible list is refreshed after the base's, so the row drops or adds the column.
  if (FPosition && FPosition->Row()) FPosition->Row()->RefreshVisibleItems();
}

// Each band up the chain prefixes its caption: a column "Price" in band "Totals" under band
// "Sales" gives "Totals-Price", then "Sales-Totals-Price".
String TvlGridBandedColumn::GetDefaultAlternateCaption() {
  String Result = inherited::GetDefaultAlternateCaption();
  TvlGridBandedTableView* View = GridView();
  if (!View || !View->OptionsView()->BandCaptionsInColumnAlternateCaption()) return Result;
  // Falls back to "-" when Startup has not made the separator.
  const String Separator = CaptionSeparator ? *CaptionSeparator : String(u"-");
  for (TvlGridBand* Band = FPosition->Band(); Band; Band = Band->ParentBand())
    Result = Band->Caption() + Separator + Result;
  return Result;
}

// Cells merge only for a column whose line count equals the bands' line count, so that merged
// cells span whole records.
Boolean TvlGridBandedColumn::CanCellMerging() {
  TvlGridBandedTableView* View = GridView();
  return inherited::CanCellMerging() && View && FPosition->LineCount() == View->Bands()->LineCount();
}

Boolean TvlGridBandedColumn::GetIsBottom() {
  TvlGridBandRow* Row = FPosition->Row();
  return Row && Row->IsLast();
}

// Left means the first visible column of its band row.
Boolean TvlGridBandedColumn::GetIsLeft() { return FPosition->VisibleColIndex() == 0; }

Boolean TvlGridBandedColumn::GetIsMostBottom() {
  TvlGridBandedTableView* View = GridView();
  // Bottom in its band, and its visible row index is the last of all bands' visible rows: row 2 of
  // 3 rows gives 2 + 1 == 3.
  return GetIsBottom() && View && FPosition->VisibleRowIndex() + 1 == View->Bands()->VisibleRowCount();
}

// Leftmost of the view: left in its row and in the first band; MostRight mirrors it with the last
// band.
Boolean TvlGridBandedColumn::GetIsMostLeft() {
  TvlGridBand* Band = FPosition->Band();
  return GetIsLeft() && Band && Band->IsFirst();
}

Boolean TvlGridBandedColumn::GetIsMostRight() {
  TvlGridBand* Band = FPosition->Band();
  return GetIsRight() && Band && Band->IsLast();
}

Boolean TvlGridBandedColumn::GetIsRight() {
  TvlGridBandRow* Row = FPosition->Row();
  // With 3 visible columns, only visible column index 2 is right; an empty row has none.
  return Row && Row->VisibleCount() > 0 && FPosition->VisibleColIndex() == Row->VisibleCount() - 1;
}

Boolean TvlGridBandedColumn::GetIsTop() {
  TvlGridBandRow* Row = FPosition->Row();
  return Row && Row->IsFirst();
}

// Both switches must be on: the view's ColumnVertSizing and the column's own VertSizing.
Boolean TvlGridBandedColumn::CanVertSize() {
  TvlGridBandedTableView* View = GridView();
  return View && View->OptionsCustomize()->ColumnVertSizing() && Options()->VertSizing();
}

// Each lookup that fails (no controller, no focused record, no row or cell view info, or a cell
// not calculated) answers not hidden.
Boolean TvlGridBandedColumn::IsFocusedCellPartlyHidden() {
  TvlGridBandedTableView* View = GridView();
  if (!View || !View->Controller() || !Visible() || VisibleIndex() < 0) return false;
  TvlCustomGridRecord* Record = View->Controller()->FocusedRecord();
  auto* Row = Record ? dynamic_cast<TvlGridDataRowViewInfo*>(Record->ViewInfo()) : nullptr;
  if (!Row || VisibleIndex() >= Row->CellViewInfoCount()) return false;
  TvlGridDataCellViewInfo* Cell = Row->InternalCellViewInfo(VisibleIndex());
  if (!Cell || !Cell->Calculated()) return false;
  const TRect Area = View->ViewInfo()->ScrollableAreaBoundsForEdit();
  // A scrolling column is hidden in part when its cell crosses the area's left, right or bottom
  // edge.
  if (CanScroll()) {
    // The edit bounds are cut to the area already: the cell's own bounds tell.
    const TRect B = Cell->Bounds;
    return B.Left < Area.Left || B.Right > Area.Right || B.Bottom > Area.Bottom;
  }
  const TRect E = Cell->EditBounds();
  if (Area.Width() < 0) {
    // No room between the fixed bands: the cell shows when both ends of its
    // bottom line hit this column's record cells.
    auto HitsOwnCell = [&](Integer X) {
      auto* H = dynamic_cast<TvlGridRecordCellHitTest*>(View->ViewInfo()->GetHitTest(TPoint{X, E.Bottom - 1}));
      return H && H->Item == this;
    };
    return !(HitsOwnCell(E.Left) && HitsOwnCell(E.Right - 1));
  }
  // A fixed column does not scroll sideways, so only its bottom edge is compared.
  return E.Bottom > Area.Bottom;
}

// --- The view ------------------------------------------------------------------------------------

TvlGridBandedColumn* TvlGridBandedTableView::CreateColumn() {
  // The casts in this group rest on GetItemClass making every item a TvlGridBandedColumn.
  return static_cast<TvlGridBandedColumn*>(CreateItem());
}

TvlGridBandedColumn* TvlGridBandedTableView::Columns(Integer AIndex) const {
  return static_cast<TvlGridBandedColumn*>(Items(AIndex));
}

TvlGridBandedColumn* TvlGridBandedTableView::VisibleColumns(Integer AIndex) const {
  return static_cast<TvlGridBandedColumn*>(VisibleItems(AIndex));
}

// Each getter casts the base's object to its banded type; each setter assigns into the existing
// object rather than replacing it, so the base keeps ownership.
#define CL_BANDED_TYPED(Type, Name, Base)                                                   \
  Type* TvlGridBandedTableView::Name() const { return static_cast<Type*>(Base::Name()); } \
  void TvlGridBandedTableView::Set##Name(Type* Value) { Base::Name()->Assign(Value); }
CL_BANDED_TYPED(TvlGridBandedTableBackgroundBitmaps, BackgroundBitmaps, TvlGridTableView)
CL_BANDED_TYPED(TvlGridBandedTableOptionsBehavior, OptionsBehavior, TvlGridTableView)
CL_BANDED_TYPED(TvlGridBandedTableOptionsCustomize, OptionsCustomize, TvlGridTableView)
CL_BANDED_TYPED(TvlGridBandedTableOptionsView, OptionsView, TvlGridTableView)
CL_BANDED_TYPED(TvlGridBandedTableViewStyles, Styles, TvlGridTableView)
#undef CL_BANDED_TYPED

TClassOf<TvlGridBands> TvlGridBandedTableView::GetBandsClass() { return ClassOf<TvlGridBands>(); }

void TvlGridBandedTableView::DoBandPosChanged(TvlGridBand* ABand) {
  if (Assigned(FOnBandPosChanged)) FOnBandPosChanged(this, ABand);
}

void TvlGridBandedTableView::DoBandSizeChanged(TvlGridBand* ABand) {
  if (Assigned(FOnBandSizeChanged)) FOnBandSizeChanged(this, ABand);
}

void TvlGridBandedTableView::DoCustomDrawBandHeader(TvlCanvas* ACanvas, TObject* AViewInfo, Boolean& ADone) {
  if (HasCustomDrawBandHeader()) FOnCustomDrawBandHeader(this, ACanvas, AViewInfo, ADone);
}

void TvlGridBandedTableView::ApplyBestFit(TvlCustomGridTableItem* AItem, Boolean ACheckSizingAbility,
                                          Boolean AFireEvents) {
  // One column goes straight to the base; nil fits every visible root band.
  if (AItem) {
    inherited::ApplyBestFit(AItem, ACheckSizingAbility, AFireEvents);
    return;
  }
  // A column's events may free the view, its grid, a column or a band:
  // the view and its columns wait; bands are looked up again by their IDs.
  TDispatchHold Hold(this, TDispatchHold::Contents);
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  std::vector<Integer> Roots;
  // IDs are taken before any band fits, since fitting one band may free or move others.
  for (Integer I = 0; I < FBands->VisibleRootItemCount(); ++I) Roots.push_back(FBands->VisibleRootItems(I)->ID());
  for (Integer ID : Roots) {
    if (ComponentState().Contains(csDestroying)) return;
    // A band found again must still be a visible root: an earlier band's events may have moved it
    // under another or hidden it.
    if (TvlGridBand* Band = FBands->FindItemID(ID); Band && Band->IsRoot() && Band->ActuallyVisible())
      Band->ApplyBestFit(ACheckSizingAbility, AFireEvents);
  }
}

// Creation.

void TvlGridBandedTableView::Initialize() {
  inherited::Initialize();
  // A view made at design time starts with one band, so new columns have a band to go to.
  if (Owner() && Owner()->ComponentState().Contains(csDesigning)) FBands->Add();
}

void TvlGridBandedTableView::CreateOptions() {
  inherited::CreateOptions();
  // The bands are made after the base's options and freed before them in DestroyOptions.
  FBands = CreateFrom(GetBandsClass(), &TvlGridBands::Create, this);
}

void TvlGridBandedTableView::DestroyOptions() {
  FreeAndNil(FBands);
  inherited::DestroyOptions();
}

TvlCustomGridOptionsClass TvlGridBandedTableView::GetBackgroundBitmapsClass() {
  return ClassOf<TvlGridBandedTableBackgroundBitmaps>();
}
TvlCustomGridOptionsClass TvlGridBandedTableView::GetOptionsBehaviorClass() {
  return ClassOf<TvlGridBandedTableOptionsBehavior>();
}
TvlCustomGridOptionsClass TvlGridBandedTableView::GetOptionsViewClass() {
  return ClassOf<TvlGridBandedTableOptionsView>();
}
TvlCustomGridStylesClass TvlGridBandedTableView::GetStylesClass() { return ClassOf<TvlGridBandedTableViewStyles>(); }
TvlCustomGridOptionsClass TvlGridBandedTableView::GetOptionsCustomizeClass() {
  return ClassOf<TvlGridBandedTableOptionsCustomize>();
}
TClassOf<TvlCustomGridTableItem> TvlGridBandedTableView::GetItemClass() { return ClassOf<TvlGridBandedColumn>(); }

TvlCustomGridViewInfoClass TvlGridBandedTableView::GetViewInfoClass() { return ClassOf<TvlGridBandedTableViewInfo>(); }

TvlCustomGridControllerClass TvlGridBandedTableView::GetControllerClass() {
  return ClassOf<TvlGridBandedTableController>();
}

TvlGridBandedTableController* TvlGridBandedTableView::Controller() const {
  return static_cast<TvlGridBandedTableController*>(inherited::Controller());
}

TvlGridBandedTableViewInfo* TvlGridBandedTableView::ViewInfo() const {
  return static_cast<TvlGridBandedTableViewInfo*>(inherited::ViewInfo());
}

// Saving and re-applying positions.

void TvlGridBandedTableView::BeginAssigningBands() { FIsAssigningBands = true; }

void TvlGridBandedTableView::EndAssigningBands() {
  // The flag is cleared before RestoreBandPositions runs.
  FIsAssigningBands = false;
  RestoreBandPositions();
}

// Copies each band's current band index and column index into its saved fields, for
// RestoreBandPositions to apply later.
void TvlGridBandedTableView::SaveBandPositions() {
  for (Integer I = 0; I < FBands->Count(); ++I) {
    TvlGridBandPosition* Pos = FBands->Items(I)->Position();
    Pos->SaveBandIndex(Pos->BandIndex());
    Pos->SaveColIndex(Pos->ColIndex());
  }
}

// With AOnlyBandIndex set, only the band index is saved and the saved row and column stay as they
// were.
void TvlGridBandedTableView::SaveColumnPositions(Boolean AOnlyBandIndex) {
  for (Integer I = 0; I < ColumnCount(); ++I) {
    TvlGridBandedColumnPosition* Pos = Columns(I)->Position();
    Pos->SaveBandIndex(Pos->BandIndex());
    if (AOnlyBandIndex) continue;
    Pos->SaveRowIndex(Pos->RowIndex());
    Pos->SaveColIndex(Pos->ColIndex());
  }
}

// Bands are applied in order of saved band index, then saved column index; the stable sort keeps
// collection order for ties. So a band at column 0 is placed before its sibling at column 1.
void TvlGridBandedTableView::RestoreBandPositions() {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  std::vector<TvlGridBand*> Order;
  for (Integer I = 0; I < FBands->Count(); ++I) Order.push_back(FBands->Items(I));
  std::stable_sort(Order.begin(), Order.end(), [](TvlGridBand* A, TvlGridBand* B) {
    const Integer AB = A->Position()->SavedBandIndex(), BB = B->Position()->SavedBandIndex();
    if (AB != BB) return AB < BB;
    return A->Position()->SavedColIndex() < B->Position()->SavedColIndex();
  });
  for (TvlGridBand* Band : Order) {
    // The ID lookup finds bands freed by an earlier band's changes; they are skipped.
    if (FBands->FindItemID(Band->ID()) != Band) continue;  // freed meanwhile
    // IgnoreLoadingStatus is on so that the index is set at once; the Finally resets it to false
    // whatever happens.
    Band->SetIgnoreLoadingStatus(true);
    Finally Reset([&] { Band->SetIgnoreLoadingStatus(false); });
    Band->Position()->SetBandIndex(Band->Position()->SavedBandIndex());
    // Only a child band has a column index to restore; a root band's order comes from its band
    // index.
    if (Band->ParentBand()) Band->Position()->SetColIndex(Band->Position()->SavedColIndex());
  }
  // Columns given to a band while its children waited to be lifted, the
  // children kept after all: they go down into its first bottom band, as a
  // band's columns do when it gets a child.
  for (Integer I = 0; I < FBands->Count(); ++I)
    if (TvlGridBand* Band = FBands->Items(I); !Band->IsBottom() && Band->ColumnCount() > 0)
      Band->MoveColumns(Band->FirstChildBottomBand());
}

// Band indexes are applied first, so the sort below can group columns by their new band.
void TvlGridBandedTableView::RestoreColumnPositions(Boolean ARestoreBandIndex, Boolean ARestoreRowsAndCols) {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  if (ARestoreBandIndex)
    for (Integer I = 0; I < ColumnCount(); ++I) {
      TvlGridBandedColumnPosition* Pos = Columns(I)->Position();
      Pos->SetBandIndex(Pos->SavedBandIndex());
    }
  if (ARestoreRowsAndCols) {
    std::vector<TvlGridBandedColumn*> Order;
    for (Integer I = 0; I < ColumnCount(); ++I) Order.push_back(Columns(I));
    // Sorted by band, then saved row, then saved column, so each column is set after the ones
    // before it in its row and lands at its saved place.
    std::stable_sort(Order.begin(), Order.end(), [](TvlGridBandedColumn* A, TvlGridBandedColumn* B) {
      TvlGridBandedColumnPosition *PA = A->Position(), *PB = B->Position();
      if (PA->BandIndex() != PB->BandIndex()) return PA->BandIndex() < PB->BandIndex();
      if (PA->SavedRowIndex() != PB->SavedRowIndex()) return PA->SavedRowIndex() < PB->SavedRowIndex();
      return PA->SavedColIndex() < PB->SavedColIndex();
    });
    for (TvlGridBandedColumn* Column : Order) {
      // Skips a column freed by an earlier column's changes.
      if (IndexOfItem(Column) < 0) continue;
      TvlGridBandedColumnPosition* Pos = Column->Position();
      // Unlike the bands, each column gets back its own previous IgnoreLoadingStatus.
      const Boolean Ignored = Column->IgnoreLoadingStatus();
      Column->SetIgnoreLoadingStatus(true);
      Finally Reset([&] { Column->SetIgnoreLoadingStatus(Ignored); });
      Pos->SetRowIndex(Pos->SavedRowIndex());
      Pos->SetColIndex(Pos->SavedColIndex());
      // A column whose saved row was none or refused stays in its band: at the end of row 0.
      if (Pos->Band() && !Pos->Row() && !Pos->IsDeferring()) Pos->Band()->MoveColumn(Column, 0, -1);
    }
  }
  // Run once at the end rather than per column.
  RefreshVisibleItemsList();
}

// What the banded view changes of the table view.

void TvlGridBandedTableView::ReadState(TReader* Reader) {
  // Only the band indexes are saved before the base reads the state and set back after it; rows
  // and columns are left to the reader.
  SaveColumnPositions(true);
  inherited::ReadState(Reader);
  RestoreColumnPositions(true, false);
}

void TvlGridBandedTableView::GetFakeComponentLinks(TList* AList) {
  inherited::GetFakeComponentLinks(AList);
  for (Integer I = 0; I < FBands->Count(); ++I) FBands->Items(I)->Styles()->GetFakeComponentLinks(AList);
}

void TvlGridBandedTableView::GetStoredChildren(TStringList* AChildren) {
  // The bands are stored as a child named "Bands", and DeleteStoredObject never deletes them.
  AChildren->AddObject(kStoredBands, FBands);
  inherited::GetStoredChildren(AChildren);
}

void TvlGridBandedTableView::DeleteStoredObject(const String& AObjectName, TObject* AObject) {
  if (AObject == FBands) return;
  inherited::DeleteStoredObject(AObjectName, AObject);
}

void TvlGridBandedTableView::AssignLayoutFrom(TvlCustomGridTableView* AView) {
  // Bands are copied before the base copies the columns' layout.
  if (auto* S = dynamic_cast<TvlGridBandedTableView*>(AView)) FBands->Assign(S->Bands());
  inherited::AssignLayoutFrom(AView);
}

void TvlGridBandedTableView::AssignProperties(TvlCustomGridView* ASource) {
  if (auto* S = dynamic_cast<TvlGridBandedTableView*>(ASource)) {
    // Bands are copied only outside AssigningSettings; the three band events are always copied.
    if (!AssigningSettings()) FBands->Assign(S->Bands());
    FOnBandPosChanged = S->FOnBandPosChanged;
    FOnBandSizeChanged = S->FOnBandSizeChanged;
    FOnCustomDrawBandHeader = S->FOnCustomDrawBandHeader;
  }
  inherited::AssignProperties(ASource);
}

// Bands are restored before the columns' rows and columns, since those depend on where the bands
// now are.
void TvlGridBandedTableView::Loaded() {
  inherited::Loaded();
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  RestoreBandPositions();
  RestoreColumnPositions(false, true);
}

// Saves everything before the base restores, for AfterRestoring to put back.
void TvlGridBandedTableView::BeforeRestoring() {
  SaveBandPositions();
  SaveColumnPositions(false);
  inherited::BeforeRestoring();
}

void TvlGridBandedTableView::AfterRestoring() {
  inherited::AfterRestoring();
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  RestoreBandPositions();
  RestoreColumnPositions(false, true);
}

// Only rows and columns are restored here: the band indexes stay as the items were assigned.
void TvlGridBandedTableView::AfterAssignItems() {
  inherited::AfterAssignItems();
  RestoreColumnPositions(false, true);
}

// Saved before the base starts the update; Updated below also restores the columns' band indexes.
void TvlGridBandedTableView::Updating() {
  SaveBandPositions();
  SaveColumnPositions(false);
  inherited::Updating();
}

void TvlGridBandedTableView::Updated() {
  inherited::Updated();
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  RestoreBandPositions();
  RestoreColumnPositions(true, true);
}

// Copying all, or without cell multi-select, the base's list is used.
void TvlGridBandedTableView::GetItemsListForClipboard(std::vector<TvlCustomGridTableItem*>& AList) {
  if (IsCopyingAllToClipboard() || !OptionsSelection()->CellMultiSelect()) {
    inherited::GetItemsListForClipboard(AList);
    return;
  }
  AList.clear();
  // Otherwise only the selected columns of the first visible row of each visible bottom band, band
  // by band, then the preview's column when it is copied.
  for (Integer I = 0; I < FBands->VisibleBottomItemCount(); ++I) {
    TvlGridBandRow* Row = FBands->VisibleBottomItems(I)->Rows()->FirstVisible();
    if (!Row) continue;
    for (Integer J = 0; J < Row->VisibleCount(); ++J)
      if (Row->VisibleItems(J)->Selected()) AList.push_back(Row->VisibleItems(J));
  }
  if (OptionsBehavior()->CopyPreviewToClipboard() && Preview()->Active()) AList.push_back(Preview()->Column());
}

// A new column joins the first visible bottom band, unless it belongs elsewhere, is being
// destroyed, the view is loading or there is no visible bottom band.
void TvlGridBandedTableView::AddItem(TvlCustomGridTableItem* AItem) {
  inherited::AddItem(AItem);
  if (AItem->GridView() != this || AItem->IsDestroying()) return;
  if (ComponentState().Contains(csLoading) || !FBands || FBands->VisibleBottomItemCount() == 0) return;
  if (auto* Column = dynamic_cast<TvlGridBandedColumn*>(AItem))
    Column->Position()->SetBandIndex(FBands->VisibleBottomItems(0)->Index());
}

namespace {

// A visible column's place: fixed kind (left, none, right), band, row and
// column by visible index, then collection index (columns without a row).
struct TVisibleColumnKey {
  // Kind is 0 for fixed left, 1 for not fixed, 2 for fixed right and 3 for a column without a
  // band.
  Integer Kind, Band, Row, Col, Index;
  TvlCustomGridTableItem* Item;
};

// Index is the last tie-break and is unique per column, so no two keys compare equal and any sort
// gives one order.
bool VisibleColumnBefore(const TVisibleColumnKey& A, const TVisibleColumnKey& B) {
  if (A.Kind != B.Kind) return A.Kind < B.Kind;
  if (A.Band != B.Band) return A.Band < B.Band;
  if (A.Row != B.Row) return A.Row < B.Row;
  if (A.Col != B.Col) return A.Col < B.Col;
  return A.Index < B.Index;
}

// The visible indexes of the rows met, remembered: a band's columns share
// few rows, and a row's index is a search of its band's visible rows.
class TRowIndexMemo {
 public:
  // A direct-mapped cache of 256 slots keyed on the row's address: the low 4 bits are shifted off,
  // and a colliding row just overwrites the slot. A nil row gives -1.
  Integer Of(TvlGridBandRow* ARow) {
    if (!ARow) return -1;
    TEntry& E = FEntries[(reinterpret_cast<uintptr_t>(ARow) >> 4) % std::size(FEntries)];
    if (E.Row != ARow) E = {ARow, ARow->VisibleIndex()};
    return E.Index;
  }

 private:
  struct TEntry {
    TvlGridBandRow* Row;
    Integer Index;
  };
  // Made fresh for each refresh, so no index outlives the layout it was read from.
  TEntry FEntries[256]{};
};

// The key of a visible column. One that lost its band since the list was
// made (its refresh still to come) sorts last.
TVisibleColumnKey VisibleColumnKey(TvlCustomGridTableItem* AItem, Integer AIndex, TRowIndexMemo* ARows) {
  TvlGridBandedColumnPosition* Pos = static_cast<TvlGridBandedColumn*>(AItem)->Position();
  TvlGridBand* Band = Pos->Band();
  // Kind 3 with row and column -1 puts it after all fixed-right columns, in collection order.
  if (!Band) return {3, 0, -1, -1, AIndex, AItem};
  const Integer Kind = Band->FixedKind() == fkLeft ? 0 : Band->FixedKind() == fkNone ? 1 : 2;
  // With no memo, the position's own visible row index is used.
  const Integer Row = ARows ? ARows->Of(Pos->Row()) : Pos->VisibleRowIndex();
  return {Kind, Band->VisibleIndex(), Row, Pos->VisibleColIndex(), AIndex, AItem};
}

// Sorts keys that mostly are in order already (the previous order, a few
// columns moved): each key out of place is inserted where it belongs; past a
// budget of shifted keys (a band moved, many columns shown) a full sort.
void SortNearlySorted(std::vector<TVisibleColumnKey>& AKeys) {
  const auto Begin = AKeys.begin();
  // The budget grows with the size: 10 keys allow 104 shifted slots before a full sort.
  const size_t Budget = 4 * AKeys.size() + 64;
  size_t Shifted = 0;
  for (size_t I = 1; I < AKeys.size(); ++I) {
    // A key already not before its predecessor stays where it is; only keys out of place are
    // moved.
    if (!VisibleColumnBefore(AKeys[I], AKeys[I - 1])) continue;
    const TVisibleColumnKey Key = AKeys[I];
    const auto Place = std::upper_bound(Begin, Begin + std::ptrdiff_t(I), Key, VisibleColumnBefore);
    Shifted += size_t(Begin + std::ptrdiff_t(I) - Place);
    // Past the budget the whole vector is sorted, which gives the same order as the insertions
    // would.
    if (Shifted > Budget) {
      std::sort(Begin, AKeys.end(), VisibleColumnBefore);
      return;
    }
    std::move_backward(Place, Begin + std::ptrdiff_t(I), Begin + std::ptrdiff_t(I) + 1);
    *Place = Key;
  }
}

}  // namespace

// Does nothing while the list is locked; without bands the base builds the list.
void TvlGridBandedTableView::RefreshVisibleItemsList() {
  if (FVisibleItemsLock > 0) return;
  if (!FBands) return inherited::RefreshVisibleItemsList();
  // The visible columns sorted by place. The sort starts from the order the
  // last refresh left (each column's visible index, when the list still
  // holds it there): after a move nearly all are in order. The result does
  // not depend on the starting order.
  std::vector<TvlCustomGridTableItem*>& List = VisibleItemsList();
  const size_t OldCount = List.size();
  std::vector<TVisibleColumnKey> Keys(OldCount), Fresh;
  std::vector<char> Held(OldCount, 0);
  TRowIndexMemo Rows;
  for (Integer I = 0; I < ItemCount(); ++I) {
    TvlCustomGridTableItem* Item = Items(I);
    const Integer Prev = Item->VisibleIndex();
    if (!Item->ActuallyVisible()) {
      Item->SetVisibleIndex(-1);
      continue;
    }
    const TVisibleColumnKey Key = VisibleColumnKey(Item, I, &Rows);
    // A column still at its previous slot keeps that slot as its key's start. Any other visible
    // column is collected as fresh, and a hidden one gets visible index -1.
    if (Prev >= 0 && size_t(Prev) < OldCount && List[size_t(Prev)] == Item && !Held[size_t(Prev)]) {
      Keys[size_t(Prev)] = Key;
      Held[size_t(Prev)] = 1;
    } else {
      Fresh.push_back(Key);
    }
  }
  size_t Count = 0;
  // The held keys are packed down in their old order and the fresh ones appended. For A, B, C
  // where B is hidden and D is newly shown, this gives A, C, D before sorting.
  for (size_t I = 0; I < OldCount; ++I)
    if (Held[I]) Keys[Count++] = Keys[I];
  Keys.resize(Count);
  Keys.insert(Keys.end(), Fresh.begin(), Fresh.end());
  SortNearlySorted(Keys);
  // Each visible column's index is set to its place in the sorted list.
  List.resize(Keys.size());
  for (size_t I = 0; I < Keys.size(); ++I) {
    List[I] = Keys[I].Item;
    List[I]->SetVisibleIndex(static_cast<Integer>(I));
  }
}

// Moves one column within the list; the others must still be in order, since the search below
// relies on that.
void TvlGridBandedTableView::RefreshVisibleColumnPlace(TvlGridBandedColumn* AColumn) {
  if (FVisibleItemsLock > 0) return;
  std::vector<TvlCustomGridTableItem*>& List = VisibleItemsList();
  const Integer Old = AColumn->VisibleIndex();
  // Falls back to a full refresh when the column is hidden, or not at the slot its visible index
  // names.
  if (!FBands || Old < 0 || size_t(Old) >= List.size() || List[size_t(Old)] != AColumn || !AColumn->ActuallyVisible())
    return RefreshVisibleItemsList();
  // The others keep their order: the column is taken out and sorted back in.
  List.erase(List.begin() + Old);
  const TVisibleColumnKey Key = VisibleColumnKey(AColumn, AColumn->Index(), nullptr);
  // Keys of the other columns are computed while searching, without the row memo.
  const auto Place = std::upper_bound(List.begin(), List.end(), Key, [](const TVisibleColumnKey& K, TvlCustomGridTableItem* I) {
    return VisibleColumnBefore(K, VisibleColumnKey(I, I->Index(), nullptr));
  });
  const size_t New = size_t(Place - List.begin());
  List.insert(Place, AColumn);
  // Only the slots between the old and new places change: moving from 5 to 2 renumbers slots 2 to
  // 5.
  for (size_t I = std::min(size_t(Old), New); I <= std::max(size_t(Old), New); ++I)
    List[I]->SetVisibleIndex(static_cast<Integer>(I));
}

// The banded painter draws the band headers on top of the table's parts.
TvlCustomGridPainterClass TvlGridBandedTableView::GetPainterClass() { return ClassOf<TvlGridBandedTablePainter>(); }
