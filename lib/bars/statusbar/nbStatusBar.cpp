/*
 * Implements a status bar made of a collection of panels, each owning a style object built from a
 * class found in a lazily created registry. Every panel or style change goes through the item's
 * Changed, then the collection's Update, then the bar's Recalculate, which rebuilds the view info
 * and invalidates the bar. The view info lays out only visible panels as an alternating list of
 * panel and separator widths computed by an auto-width object. Paint and the mouse hit tests both
 * walk that same list from the left edge of the panel bounds. A painter class is chosen from the
 * paint style, the look and feel and theme availability, and it draws the border, panels,
 * separators and size grip. Hint actions are routed to the bar's OnHint or, failing that, into the
 * last panel whose text style has AutoHint set.
 */
#include "lib/bars/statusbar/nbStatusBar.h"

#include <algorithm>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlAutoWidth.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/ResStrings.h"
#include "platform/vcl/StdActns.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Windows.h"

namespace {

// Created on the first call to nbGetRegisteredStatusBarPanelStyles and freed in Shutdown.
TvlRegisteredClasses* PanelStyles = nullptr;

// The default style of a new panel and the style whose AutoHint panel shows
// the hints: the text style, found by its name once it is registered.
const Char* const TextPanelStyleName = u"TnbStatusBarTextPanelStyle";
// Read through RTTI, only on styles descending from the text style.
const Char* const AutoHintPropName = u"AutoHint";

const Char CantDeleteAncestorText[] =
    u"Selection contains a component introduced in an ancestor form which cannot be deleted";
const TResStringRec nbSCantDeleteAncestor = ResStringOfText(CantDeleteAncestorText);

// What the panels are laid out and hit-tested in: the client bounds less
// the painter's borders.
TRect PanelsBoundsOf(TnbCustomStatusBar* ABar, const TRect& AClient) {
  const TRect b = ABar->Painter()->BorderSizes(ABar);
  return TRect{AClient.Left + b.Left, AClient.Top + b.Top, AClient.Right - b.Right, AClient.Bottom - b.Bottom};
}

// Widths come from form data: sums of them stay within Integer, the
// largest standing for "wider than any screen".
Integer AddClamped(Integer A, Integer B) {
  // The sum is formed in long long and clamped back, so it cannot overflow. For example, MaxInt +
  // 2 gives MaxInt.
  const long long sum = static_cast<long long>(A) + B;
  return static_cast<Integer>(std::clamp<long long>(sum, MinInt, MaxInt));
}

// No screen is this wide; the border arithmetic (top band, four sides)
// stays within Integer below it.
constexpr Integer MaxBorderWidth = 0x10000;

Boolean IsLoadingOrReading(TComponent* AComponent) {
  // A null component counts as neither loading nor reading.
  return AComponent && (AComponent->ComponentState().Contains(csLoading) ||
                        AComponent->ComponentState().Contains(csReading));
}

}  // namespace

TvlRegisteredClasses* nbGetRegisteredStatusBarPanelStyles() {
  if (!PanelStyles) PanelStyles = New<TvlRegisteredClasses>(false);
  return PanelStyles;
}

// --- TnbStatusBarPanelStyle ----------------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarPanelStyle)

void TnbStatusBarPanelStyle::Create(TnbStatusBarPanel* AOwner) {
  FOwner = AOwner;
  FAlignment = taLeftJustify;
  FFont = New<TFont>();
  FFont->SetOnChange(TNotifyEvent(this, &TnbStatusBarPanelStyle::FontChanged));
  // Set after FFont exists, because ParentFontChanged assigns the bar's font into it.
  SetParentFont(true);
}

void TnbStatusBarPanelStyle::Destroy() {
  FOwner = nullptr;
  FreeAndNil(FFont);
  inherited::Destroy();
}

void TnbStatusBarPanelStyle::Assign(TPersistent* Source) {
  // Owner's collection is batched so the several setters in DoAssign cause one layout at
  // EndUpdate. Finally ends the batch even if an assignment throws.
  if (auto* source = dynamic_cast<TnbStatusBarPanelStyle*>(Source)) {
    BeginUpdate();
    Finally end([&] { EndUpdate(); });
    DoAssign(source);
  } else {
    inherited::Assign(Source);
  }
}

void TnbStatusBarPanelStyle::DoAssign(TnbStatusBarPanelStyle* ASource) {
  // Defaults come first, so values the source leaves unassigned, such as its colour, revert rather
  // than keep this style's old ones.
  RestoreDefaults();
  SetAlignment(ASource->Alignment());
  if (ASource->FIsColorAssigned) SetColor(ASource->FColor);
  // Copying the source's own font goes through FFont's OnChange, which clears ParentFont.
  // Otherwise the bar's font is read again.
  if (!ASource->ParentFont())
    SetFont(ASource->Font());
  else
    ParentFontChanged();
}

void TnbStatusBarPanelStyle::BeginUpdate() {
  // Without an owner or a collection, nothing is batched.
  if (FOwner && FOwner->Collection()) FOwner->Collection()->BeginUpdate();
}

void TnbStatusBarPanelStyle::EndUpdate() {
  if (FOwner && FOwner->Collection()) FOwner->Collection()->EndUpdate();
}

void TnbStatusBarPanelStyle::RestoreDefaults() {
  // FColor keeps its value but is flagged unassigned, so Color() falls back to GetDefaultColor.
  FAlignment = taLeftJustify;
  FIsColorAssigned = false;
  SetParentFont(true);
  Changed();
}

void TnbStatusBarPanelStyle::AdjustDefaultTextColor(TColor& AColor, Boolean AActive) {
  // Only clDefault is replaced, and only when a bar exists to decide it.
  if (AColor == clDefault)
    if (TnbCustomStatusBar* bar = StatusBarControl()) bar->AdjustDefaultTextColor(AColor, AActive);
}

void TnbStatusBarPanelStyle::Changed() {
  if (FOwner) FOwner->StyleChanged();
}

void TnbStatusBarPanelStyle::AdjustRectForSizeGrip(TRect& R) {
  TnbCustomStatusBar* bar = StatusBarControl();
  if (!bar || !FOwner->Collection()) return;
  // Only the last panel loses the grip area's width from its right side, and only while the grip
  // is visible.
  if (FOwner->Index() == FOwner->Collection()->Count() - 1 && bar->IsSizeGripVisible())
    R.Right -= bar->Painter()->GripAreaSize().cx;
}

TColor TnbStatusBarPanelStyle::GetDefaultColor() {
  TnbCustomStatusBar* bar = StatusBarControl();
  // The bar's colour is used, or clBtnFace when there is no bar.
  return bar ? bar->Color() : clBtnFace;
}

void TnbStatusBarPanelStyle::DrawContent(TvlCanvas* ACanvas, const TRect& R, TnbStatusBarPainterClass APainter) {
  // The base style paints only the painter's background.
  if (APainter) APainter->FillBackground(StatusBarControl(), FOwner, ACanvas, R);
}

void TnbStatusBarPanelStyle::ParentFontChanged() {
  if (!FParentFont) return;
  if (TnbCustomStatusBar* bar = StatusBarControl()) {
    // The Assign fires FFont's OnChange, whose FontChanged clears FParentFont. The next line
    // restores it.
    FFont->Assign(bar->Font());
    FParentFont = true;
  }
}

void TnbStatusBarPanelStyle::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed();
}

TColor TnbStatusBarPanelStyle::Color() { return FIsColorAssigned ? FColor : GetDefaultColor(); }

void TnbStatusBarPanelStyle::SetColor(TColor Value) {
  // The first assignment always fires Changed, even with a value equal to the default, because the
  // assigned flag flips.
  if (FIsColorAssigned && FColor == Value) return;
  FColor = Value;
  FIsColorAssigned = true;
  Changed();
}

// This goes through FFont's OnChange, so it also turns ParentFont off.
void TnbStatusBarPanelStyle::SetFont(TFont* Value) { FFont->Assign(Value); }

void TnbStatusBarPanelStyle::SetParentFont(Boolean Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  // Turning ParentFont off keeps the current font: ParentFontChanged returns at once.
  ParentFontChanged();
  Changed();
}

TnbCustomStatusBar* TnbStatusBarPanelStyle::StatusBarControl() const {
  return FOwner ? FOwner->StatusBarControl() : nullptr;
}

void TnbStatusBarPanelStyle::FontChanged(TObject*) {
  // Every change to FFont lands here, including the Assign made by ParentFontChanged.
  FParentFont = false;
  Changed();
}

// --- TnbStatusBarPanel ---------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TnbStatusBarPanel, P) {
  using T = TnbStatusBarPanel;
  P.Property(u"PanelStyleClassName", &T::PanelStyleClassName, &T::SetPanelStyleClassName);
  P.Property(u"PanelStyle", &T::PanelStyle, &T::SetPanelStyle);
  P.Property(u"PanelStyleEvents", &T::PanelStyleEvents, &T::SetPanelStyleEvents);
  // These defaults match the values Create and RestoreDefaults set.
  P.Property(u"Bevel", &T::Bevel, &T::SetBevel).Default(nbpbLowered);
  P.Property(u"BiDiMode", &T::BiDiMode, &T::SetBiDiMode).Stored(&T::IsBiDiModeStored);
  P.Property(u"Fixed", &T::Fixed, &T::SetFixed).Default(true);
  P.Property(u"MinWidth", &T::MinWidth, &T::SetMinWidth).Stored(&T::IsMinWidthStored);
  P.Property(u"ParentBiDiMode", &T::ParentBiDiMode, &T::SetParentBiDiMode).Default(true);
  P.Property(u"Text", &T::Text, &T::SetText);
  P.Property(u"Visible", &T::Visible, &T::SetVisible).Default(true);
  P.Property(u"Width", &T::Width, &T::SetWidth).Stored(&T::IsWidthStored);
  P.Property(u"OnClick", &T::OnClick, &T::SetOnClick);
  P.Property(u"OnDblClick", &T::OnDblClick, &T::SetOnDblClick);
  P.Property(u"OnDrawPanel", &T::OnDrawPanel, &T::SetOnDrawPanel);
}

void TnbStatusBarPanel::Create(TCollection* Collection) {
  inherited::Create(Collection);
  FBevel = nbpbLowered;
  FFixed = true;
  // 20 and 50 equal GetDefaultMinWidth and GetDefaultWidth for a panel without a style.
  FMinWidth = 20;
  FParentBiDiMode = true;
  FVisible = true;
  FWidth = 50;
  ParentBiDiModeChanged();
  TnbCustomStatusBar* bar = StatusBarControl();
  // A panel created while the bar loads or reads gets no default style class here.
  if (bar && !IsLoadingOrReading(bar)) SetPanelStyleClass(bar->GetDefaultPanelStyleClass());
  // The collection laid out when the item joined it, before these defaults.
  Changed(false);
}

void TnbStatusBarPanel::Destroy() {
  DestroyPanelStyle();
  inherited::Destroy();
}

void TnbStatusBarPanel::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TnbStatusBarPanel*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (Collection()) Collection()->BeginUpdate();
  Finally end([&] {
    if (Collection()) Collection()->EndUpdate();
  });
  RestoreDefaults();
  // The class is set before SetPanelStyle, because SetPanelStyle only copies into a style that
  // already exists.
  SetPanelStyleClassName(source->PanelStyleClassName());
  SetPanelStyle(source->PanelStyle());
  SetVisible(source->Visible());
  SetBevel(source->Bevel());
  SetBiDiMode(source->BiDiMode());
  SetFixed(source->Fixed());
  // MinWidth goes before Width because SetWidth clamps to FMinWidth. For example, with source min
  // 5 and width 10 after the reset to min 20: this order gives 10, the reverse would give 20.
  if (source->FIsMinWidthAssigned) SetMinWidth(source->MinWidth());
  SetParentBiDiMode(source->ParentBiDiMode());
  SetText(source->Text());
  if (source->FIsWidthAssigned) SetWidth(source->Width());
  // Handlers are copied directly and cause no Changed.
  FOnClick = source->FOnClick;
  FOnDblClick = source->FOnDblClick;
  FOnDrawPanel = source->FOnDrawPanel;
}

String TnbStatusBarPanel::GetDisplayName() { return FText.empty() ? inherited::GetDisplayName() : FText; }

void TnbStatusBarPanel::Click() {
  if (Assigned(FOnClick)) FOnClick(this);
}

void TnbStatusBarPanel::DblClick() {
  if (Assigned(FOnDblClick)) FOnDblClick(this);
}

void TnbStatusBarPanel::CreatePanelStyle() {
  if (!FPanelStyleClass) return;
  // The style is constructed with this panel as owner. With no class, no style exists.
  FPanelStyle = CreateFrom(FPanelStyleClass, &TnbStatusBarPanelStyle::Create, this);
  if (TnbCustomStatusBar* bar = StatusBarControl()) bar->Invalidate();
}

void TnbStatusBarPanel::DestroyPanelStyle() {
  if (!FPanelStyle) return;
  TnbCustomStatusBar* bar = StatusBarControl();
  const TComponentState state = bar ? bar->ComponentState() : TComponentState();
  // Outside loading, reading, destroying or updating, a style that reports it cannot be deleted
  // raises an exception. In that case the style stays, and SetPanelStyleClass leaves the class
  // unchanged.
  if (!state.Contains(csLoading) && !state.Contains(csReading) && !state.Contains(csDestroying) &&
      !state.Contains(csUpdating) && !FPanelStyle->CanDelete())
    throw EnbException(LoadResString(nbSCantDeleteAncestor));
  FreeAndNil(FPanelStyle);
}

// When the style fixes the size, it overrides the assigned values: the panel is Fixed, and both
// MinWidth and Width equal the style's min width.
Boolean TnbStatusBarPanel::StyleSizesPanel() { return FPanelStyle && !FPanelStyle->CanChangeSize(); }

Integer TnbStatusBarPanel::GetDefaultMinWidth() { return FPanelStyle ? FPanelStyle->GetMinWidth() : 20; }

Integer TnbStatusBarPanel::GetDefaultWidth() { return StyleSizesPanel() ? GetDefaultMinWidth() : 50; }

Boolean TnbStatusBarPanel::Fixed() { return StyleSizesPanel() ? true : FFixed; }

Integer TnbStatusBarPanel::MinWidth() {
  return FIsMinWidthAssigned && !StyleSizesPanel() ? FMinWidth : GetDefaultMinWidth();
}

// Example: with a style that sizes the panel and has min width 30, Width() is 30 whatever FWidth
// holds.
Integer TnbStatusBarPanel::Width() { return FIsWidthAssigned && !StyleSizesPanel() ? FWidth : GetDefaultWidth(); }

void TnbStatusBarPanel::CorrectWidth(Integer& AWidth) {
  // No style leaves the width unchanged. A style without its own borders adds 2, and the last
  // panel adds the grip area while the grip shows. For example, 50 with grip cx 16 gives 68.
  if (!FPanelStyle) return;
  if (!FPanelStyle->HasOwnBorders()) AWidth = AddClamped(AWidth, 2);
  TnbCustomStatusBar* bar = StatusBarControl();
  if (bar && Collection() && Index() == Collection()->Count() - 1 && bar->IsSizeGripVisible())
    AWidth = AddClamped(AWidth, bar->Painter()->GripAreaSize().cx);
}

Integer TnbStatusBarPanel::GetCalculatedMinWidth() {
  Integer result = MinWidth();
  CorrectWidth(result);
  return result;
}

Integer TnbStatusBarPanel::GetCalculatedWidth() {
  Integer result = Width();
  CorrectWidth(result);
  return result;
}

void TnbStatusBarPanel::StyleChanged() { Changed(false); }

void TnbStatusBarPanel::RestoreDefaults() {
  // Text, BiDiMode and the style are not reset.
  FVisible = true;
  FMinWidth = 20;
  FWidth = 50;
  FFixed = true;
  FParentBiDiMode = true;
  FBevel = nbpbLowered;
  FIsMinWidthAssigned = false;
  FIsWidthAssigned = false;
  Changed(true);
}

void TnbStatusBarPanel::ParentBiDiModeChanged() {
  if (!FParentBiDiMode) return;
  if (TnbCustomStatusBar* bar = StatusBarControl()) {
    SetBiDiMode(bar->BiDiMode());
    // SetBiDiMode cleared the flag just above, so it is set again here.
    FParentBiDiMode = true;
  }
}

// Only with a Middle East system locale. Alignment needs bdRightToLeft, while reading applies to
// every mode except bdLeftToRight.
Boolean TnbStatusBarPanel::UseRightToLeftAlignment() { return SysLocaleMiddleEast && FBiDiMode == bdRightToLeft; }

Boolean TnbStatusBarPanel::UseRightToLeftReading() { return SysLocaleMiddleEast && FBiDiMode != bdLeftToRight; }

void TnbStatusBarPanel::SetBevel(TnbStatusBarPanelBevel Value) {
  if (FBevel == Value) return;
  FBevel = Value;
  Changed(false);
}

void TnbStatusBarPanel::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Changed(false);
}

void TnbStatusBarPanel::SetFixed(Boolean Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  Changed(false);
}

void TnbStatusBarPanel::SetMinWidth(Integer Value) {
  // Negative values become 0. A width below the new minimum grows, so min 80 with width 50 calls
  // SetWidth(80).
  FMinWidth = std::max(Value, 0);
  FIsMinWidthAssigned = true;
  if (Width() < FMinWidth) SetWidth(FMinWidth);
  Changed(false);
}

void TnbStatusBarPanel::SetWidth(Integer Value) {
  // The width is clamped to the stored FMinWidth, so SetWidth(10) with FMinWidth 20 gives 20. Any
  // call marks the width assigned.
  FWidth = std::max(Value, FMinWidth);
  FIsWidthAssigned = true;
  Changed(false);
}

void TnbStatusBarPanel::SetParentBiDiMode(Boolean Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  // Turning it on copies the bar's mode. Turning it off keeps the current mode.
  ParentBiDiModeChanged();
}

void TnbStatusBarPanel::SetPanelStyle(TnbStatusBarPanelStyle* Value) {
  // The style's properties are copied into the existing object, which is never replaced. A null
  // value or a missing style does nothing.
  if (FPanelStyle && Value) FPanelStyle->Assign(Value);
}

void TnbStatusBarPanel::SetPanelStyleClass(TnbStatusBarPanelStyleClass Value) {
  if (FPanelStyleClass == Value) return;
  TnbCustomStatusBar* bar = StatusBarControl();
  // The bar may refuse the class. The old style is destroyed before the class changes, so if that
  // throws, the panel keeps both.
  if (bar && !bar->CanAcceptPanelStyle(Value)) return;
  DestroyPanelStyle();
  FPanelStyleClass = Value;
  CreatePanelStyle();
  Changed(false);
}

String TnbStatusBarPanel::PanelStyleClassName() const { return FPanelStyle ? FPanelStyle->ClassName() : String(); }

void TnbStatusBarPanel::SetPanelStyleClassName(const String& Value) {
  // An empty name, an unknown name or a class not descending from the base style gives a null
  // class, which removes the style.
  TClass c = Value.empty() ? nullptr : nbGetRegisteredStatusBarPanelStyles()->FindByClassName(Value);
  SetPanelStyleClass(c && c->InheritsFrom(TnbStatusBarPanelStyle::StaticClass()) ? TnbStatusBarPanelStyleClass(c)
                                                                                   : TnbStatusBarPanelStyleClass());
}

void TnbStatusBarPanel::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void TnbStatusBarPanel::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  // The style sees the new value (a container panel's control follows it).
  FVisible = Value;
  if (FPanelStyle) FPanelStyle->VisibleChanged();
  Changed(false);
}

TnbCustomStatusBar* TnbStatusBarPanel::StatusBarControl() const {
  // A panel has a bar only when its collection is a TnbStatusBarPanels.
  auto* panels = dynamic_cast<TnbStatusBarPanels*>(Collection());
  return panels ? panels->StatusBarControl() : nullptr;
}

// --- TnbStatusBarPanels --------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarPanels)

void TnbStatusBarPanels::Create(TnbCustomStatusBar* AStatusBarControl) {
  // The item class comes from the bar, or is the base panel class when there is no bar.
  inherited::Create(AStatusBarControl ? AStatusBarControl->GetPanelClass() : ClassOf<TnbStatusBarPanel>());
  FStatusBarControl = AStatusBarControl;
}

TnbStatusBarPanel* TnbStatusBarPanels::Add() { return static_cast<TnbStatusBarPanel*>(inherited::Add()); }

TnbStatusBarPanel* TnbStatusBarPanels::Insert(Integer Index) {
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  TnbStatusBarPanel* result = Add();
  // The panel is appended, then moved. The index is clamped to 0..Count-1, so Insert(99) with
  // three existing panels makes it the fourth and last, and a negative index makes it first.
  result->SetIndex(std::clamp(Index, 0, Count() - 1));
  return result;
}

TnbStatusBarPanel* TnbStatusBarPanels::Items(Integer Index) const {
  return static_cast<TnbStatusBarPanel*>(inherited::Items(Index));
}

void TnbStatusBarPanels::Loaded() {
  for (Integer i = 0; i < Count(); ++i)
    if (TnbStatusBarPanelStyle* style = Items(i)->PanelStyle()) style->Loaded();
}

TPersistent* TnbStatusBarPanels::GetOwner() { return FStatusBarControl; }

void TnbStatusBarPanels::Update(TCollectionItem*) {
  // Any item change, or a change of the whole collection, rebuilds the layout. The item passed is
  // ignored.
  if (FStatusBarControl) FStatusBarControl->Recalculate();
}

// --- TnbStatusBarViewInfo ------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarViewInfo)

void TnbStatusBarViewInfo::Create(TnbCustomStatusBar* AOwner) {
  FStatusBar = AOwner;
  FPanels = New<TList>();
}

void TnbStatusBarViewInfo::Destroy() {
  FreeAndNil(FPanels);
  inherited::Destroy();
}

void TnbStatusBarViewInfo::Calculate(const TRect& ABounds) {
  FPanels->Clear();
  TnbStatusBarPanels* panels = FStatusBar->Panels();
  for (Integer i = 0; i < panels->Count(); ++i)
    if (panels->Items(i)->Visible()) FPanels->Add(panels->Items(i));
  FWidths.clear();
  // n visible panels give 2n - 1 entries: panel j at 2j and the separator after it at 2j + 1. For
  // example, three panels give P0 S P1 S P2. No visible panels leave FWidths empty.
  const Integer n = 2 * PanelCount() - 1;
  if (n <= 0) return;
  TvlAutoWidthObject* widths = New<TvlAutoWidthObject>(n);
  Finally freeWidths([&] { Free(widths); });
  const Integer separator = FStatusBar->Painter()->SeparatorSizeEx(FStatusBar);
  Boolean nonFixedSeen = false;
  for (Integer i = 0; i < PanelCount(); ++i) {
    TnbStatusBarPanel* panel = GetPanel(i);
    TvlAutoWidthItem* item = widths->AddItem();
    item->MinWidth = panel->GetCalculatedMinWidth();
    item->Width = panel->GetCalculatedWidth();
    if (!panel->Fixed()) {
      item->Fixed = false;
      nonFixedSeen = true;
    } else {
      // With every panel fixed, the last one takes the rest.
      item->Fixed = !(i == PanelCount() - 1 && !nonFixedSeen);
    }
    if (i < PanelCount() - 1) {
      TvlAutoWidthItem* sep = widths->AddItem();
      sep->MinWidth = separator;
      sep->Width = separator;
      sep->Fixed = true;
    }
  }
  widths->SetAvailableWidth(ABounds.Right - ABounds.Left);
  widths->Calculate();
  // Set when the computed total reaches the available width of the panel bounds.
  FSizeGripOvelapped = widths->Width() >= widths->AvailableWidth();
  for (Integer i = 0; i < widths->Count(); ++i) FWidths.push_back(widths->Items(i)->AutoWidth);
}

TnbStatusBarPanel* TnbStatusBarViewInfo::FindPanel(const TRect& R, Integer X, Integer Y) {
  // Panels wider than the bounds are cut there when painted: the border
  // beyond is no panel's.
  if (Y < R.Top || Y >= R.Bottom || X >= R.Right) return nullptr;
  Integer x = R.Left;
  for (Integer j = 0; j < PanelCount(); ++j) {
    // The walk matches Paint's. A point inside a separator matches no panel, and a point left of
    // R.Left matches none either, because x starts there.
    const Integer right = AddClamped(x, GetWidth(2 * j));
    if (X >= x && X < right) return GetPanel(j);
    x = AddClamped(right, GetWidth(2 * j + 1));
  }
  return nullptr;
}

TnbStatusBarPanel* TnbStatusBarViewInfo::GetPanel(Integer Index) const {
  return static_cast<TnbStatusBarPanel*>(FPanels->Items(Index));
}

Integer TnbStatusBarViewInfo::GetWidth(Integer Index) const {
  // Indexes out of range give width 0.
  return Index >= 0 && Index < WidthCount() ? FWidths[size_t(Index)] : 0;
}

Integer TnbStatusBarViewInfo::WidthCount() const { return static_cast<Integer>(FWidths.size()); }

Integer TnbStatusBarViewInfo::PanelCount() const { return FPanels->Count(); }

// --- TnbCustomStatusBar --------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbCustomStatusBar)

void TnbCustomStatusBar::Create(TComponent* AOwner) {
  // The view info exists before inherited construction and is freed after inherited::Destroy, so
  // it is valid for every call made between.
  FViewInfo = CreateViewInfo();
  inherited::Create(AOwner);
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  style.Include(csCaptureMouse);
  style.Include(csClickEvents);
  style.Include(csOpaque);
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetDoubleBuffered(true);
  SetColor(clBtnFace);
  SetHeight(20);
  SetAlign(alBottom);
  SetParentFont(false);
  FSizeGrip = true;
  FPanels = CreatePanels();
  FImageChangeLink = New<TChangeLink>();
  FImageChangeLink->SetOnChange(TNotifyEvent(this, &TnbCustomStatusBar::ImageListChanged));
  FThemeChangedNotificator = New<TnbThemeChangedNotificator>();
  FThemeChangedNotificator->SetOnThemeChanged(TnbThemeChangedEvent(this, &TnbCustomStatusBar::ThemeChanged));
  // Picks the painter and lays out. FPanels already exists at this point, so UpdateViewInfo is not
  // skipped.
  PaintStyleChanged();
  nbAcquireOffice11Colors();
}

void TnbCustomStatusBar::Destroy() {
  // The palette reference is taken last in Create: a half-built bar has none.
  if (FThemeChangedNotificator) nbDropOffice11Colors();
  FreeAndNil(FThemeChangedNotificator);
  // The change link is unregistered from the image list before it is freed.
  if (FImages && FImageChangeLink) FImages->UnRegisterChanges(FImageChangeLink);
  FreeAndNil(FImageChangeLink);
  FreeAndNil(FPanels);
  inherited::Destroy();
  FreeAndNil(FViewInfo);
}

TnbStatusBarViewInfo* TnbCustomStatusBar::CreateViewInfo() {
  return CreateFrom(ClassOf<TnbStatusBarViewInfo>(), &TnbStatusBarViewInfo::Create, this);
}

void TnbCustomStatusBar::CalculateViewInfo() { FViewInfo->Calculate(GetPanelsBounds()); }

TnbStatusBarPanel* TnbCustomStatusBar::CreatePanel() { return FPanels->Add(); }

TnbStatusBarPanels* TnbCustomStatusBar::CreatePanels() { return New<TnbStatusBarPanels>(this); }

Boolean TnbCustomStatusBar::DoHint() {
  // A true result means OnHint handled the hint, and ExecuteAction then leaves the panel text
  // alone.
  if (!Assigned(FOnHint)) return false;
  FOnHint(this);
  return true;
}

TnbStatusBarPanelStyleClass TnbCustomStatusBar::GetDefaultPanelStyleClass() {
  // This is the text style when it is registered and descends from the base style. Otherwise it is
  // null, and new panels get no style.
  TClass c = nbGetRegisteredStatusBarPanelStyles()->FindByClassName(TextPanelStyleName);
  return c && c->InheritsFrom(TnbStatusBarPanelStyle::StaticClass()) ? TnbStatusBarPanelStyleClass(c)
                                                                      : TnbStatusBarPanelStyleClass();
}

TnbStatusBarPainterClass TnbCustomStatusBar::GetPainterClass() {
  TvlLookAndFeel* lf = LookAndFeel();
  // The skin painter is used only when the paint style follows the look and feel, a skin painter
  // class is registered and the look and feel has a skin painter.
  if (FPaintStyle == stpsUseLookAndFeel && nbStatusBarSkinPainterClass && lf && lf->SkinPainter())
    return nbStatusBarSkinPainterClass;
  switch (GetEffectivePaintStyle()) {
    case stpsFlat:
      return ClassOf<TnbStatusBarFlatPainter>();
    case stpsXP:
      return FThemeAvailable ? TnbStatusBarPainterClass(ClassOf<TnbStatusBarXPPainter>())
                             : TnbStatusBarPainterClass(ClassOf<TnbStatusBarStandardPainter>());
    case stpsOffice11:
      return ClassOf<TnbStatusBarOffice11Painter>();
    default:
      return ClassOf<TnbStatusBarStandardPainter>();
  }
}

TnbStatusBarPaintStyle TnbCustomStatusBar::GetEffectivePaintStyle() {
  if (FPaintStyle != stpsUseLookAndFeel) return FPaintStyle;
  TvlLookAndFeel* lf = LookAndFeel();
  if (!lf) return stpsStandard;
  // Example: with stpsUseLookAndFeel, a native look and feel and themes available, the result is
  // stpsXP. An Office11 kind without native style gives stpsOffice11.
  if (lf->NativeStyle() && FThemeAvailable) return stpsXP;
  switch (lf->Kind()) {
    case lfUltraFlat:
      return stpsFlat;
    case lfOffice11:
      return stpsOffice11;
    default:
      return stpsStandard;
  }
}

TCollectionItemClass TnbCustomStatusBar::GetPanelClass() { return ClassOf<TnbStatusBarPanel>(); }

void TnbCustomStatusBar::InitPainterClass() {
  // Theme availability is read first, because the painter choice for stpsXP depends on it.
  FThemeAvailable = nbAreThemesAvailable(TnbThemedObjectTypes{totStatus});
  FPainter = GetPainterClass();
}

void TnbCustomStatusBar::PaintStyleChanged() {
  InitPainterClass();
  Recalculate();
}

Boolean TnbCustomStatusBar::IsSizeGripVisible() {
  if (!FSizeGrip) return false;
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  if (form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin) return false;
  if (form->HandleAllocated()) {
    if (win::IsZoomed(form->WindowHandle()) || win::IsIconic(form->WindowHandle())) return false;
  } else if (form->WindowState() != wsNormal) {
    return false;
  }
  // The bar's bottom-right corner must land on the form client's right edge, at or below its
  // bottom. For example, on a 400x300 client a full-width bar at the bottom maps to (400, 300).
  const TPoint corner = form->ScreenToClient(ClientToScreen(TPoint{Width(), Height()}));
  return corner.X == form->ClientWidth() && corner.Y >= form->ClientHeight();
}

void TnbCustomStatusBar::ThemeChanged() { PaintStyleChanged(); }

void TnbCustomStatusBar::UpdateViewInfo() {
  // Skipped while destroying, and while Create has not yet built the panels or chosen a painter.
  if (ComponentState().Contains(csDestroying) || !FPanels || !FPainter) return;
  CalculateViewInfo();
}

void TnbCustomStatusBar::Recalculate() {
  UpdateViewInfo();
  Invalidate();
}

Boolean TnbCustomStatusBar::CanAcceptPanelStyle(TnbStatusBarPanelStyleClass Value) {
  // A null class is always accepted. Any class reporting special style info is refused.
  return !Value || Value->GetSpecialStyleInfo() == nullptr;
}

TnbStatusBarPanel* TnbCustomStatusBar::GetPanelAt(Integer X, Integer Y) {
  return FViewInfo->FindPanel(GetPanelsBounds(), X, Y);
}

Boolean TnbCustomStatusBar::ExecuteAction(TBasicAction* Action) {
  TnbStatusBarPanel* autoHintPanel = nullptr;
  const TClass textStyle = nbGetRegisteredStatusBarPanelStyles()->FindByClassName(TextPanelStyleName);
  // The last panel whose text-derived style has a non-zero AutoHint wins.
  for (Integer i = 0; i < FPanels->Count(); ++i) {
    TnbStatusBarPanelStyle* style = FPanels->Items(i)->PanelStyle();
    if (!style || !textStyle || !style->InheritsFrom(textStyle)) continue;
    const TPropInfo* info = GetPropInfo(style, AutoHintPropName);
    if (info && GetOrdProp(style, info) != 0) autoHintPanel = FPanels->Items(i);
  }
  // At run time a hint action goes to OnHint if one is set. Otherwise it becomes the panel's text
  // and counts as handled.
  if (!IsDesigning() && autoHintPanel && Is<THintAction>(Action)) {
    TDispatchHold hold(this);
    if (!DoHint()) {
      autoHintPanel->SetText(static_cast<THintAction*>(Action)->Hint());
      return true;
    }
    // OnHint may free the bar.
    if (nbFreedInDispatch(this)) return true;
  }
  return inherited::ExecuteAction(Action);
}

TnbStatusBarContainerControl* TnbCustomStatusBar::FindContainerControl(const String& AName) {
  // Returns the first child of the container type whose name matches, ignoring case.
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* control = dynamic_cast<TnbStatusBarContainerControl*>(Controls(i)))
      if (SameText(control->Name(), AName)) return control;
  return nullptr;
}

TRect TnbCustomStatusBar::GetPanelsBounds() { return PanelsBoundsOf(this, GetClientBounds()); }

void TnbCustomStatusBar::SetBorderWidth(Integer Value) {
  // Example: -5 becomes 0, and 1000000 becomes 0x10000.
  Value = std::clamp(Value, 0, MaxBorderWidth);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Recalculate();
}

void TnbCustomStatusBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // Change registration and free notification move from the old list to the new one. Notification
  // clears the list when it is freed.
  if (FImages) {
    FImages->UnRegisterChanges(FImageChangeLink);
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink);
    FImages->FreeNotification(this);
  }
  Recalculate();
}

void TnbCustomStatusBar::SetPaintStyle(TnbStatusBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  PaintStyleChanged();
}

void TnbCustomStatusBar::SetPanels(TnbStatusBarPanels* Value) { FPanels->Assign(Value); }

void TnbCustomStatusBar::SetSizeGrip(Boolean Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  Recalculate();
}

void TnbCustomStatusBar::SetStatusBarLookAndFeel(TvlLookAndFeel* Value) {
  // Copies into the bar's existing look-and-feel object.
  LookAndFeel()->Assign(Value);
  Recalculate();
}

void TnbCustomStatusBar::ImageListChanged(TObject*) { Recalculate(); }

void TnbCustomStatusBar::Loaded() {
  inherited::Loaded();
  // The panels' styles are told of loading before the layout is rebuilt. No Invalidate is called.
  FPanels->Loaded();
  UpdateViewInfo();
}

void TnbCustomStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TnbCustomStatusBar::Paint() {
  inherited::Paint();
  if (!FPainter) return;
  // OnDrawPanel may free the bar: the loop stops there.
  TDispatchHold hold(this);
  TvlCanvas* canvas = Canvas();
  TRect r = GetClientBounds();
  FPainter->DrawBorder(this, canvas, r);
  // The clip is limited to r after the border is drawn, so panels wider than the bounds are cut.
  canvas->IntersectClipRect(r);
  // Overlap is considered only when panels exist.
  const Boolean overlapped = FViewInfo->PanelCount() > 0 && FViewInfo->SizeGripOvelapped();
  const Boolean grip = IsSizeGripVisible();
  // The standard and flat grips cover all they take off the clip (the grip
  // picture on the bar's colour): on a bar without panels the empty panel is
  // painted first and the grip over it, the same pixels without the panel's
  // fill clipped around the grip.
  const Boolean opaqueGrip = FPainter == TnbStatusBarPainterClass(ClassOf<TnbStatusBarStandardPainter>()) ||
                             FPainter == TnbStatusBarPainterClass(ClassOf<TnbStatusBarFlatPainter>());
  // Painters that want the grip first get it, except the opaque-grip painters on a bar without
  // panels. Either way the grip is drawn at most once, at 1021 or 1038.
  const Boolean gripFirst = FPainter->DrawSizeGripFirst() && !(opaqueGrip && FViewInfo->PanelCount() == 0);
  if (gripFirst && grip) FPainter->DrawSizeGrip(this, canvas, r, overlapped);
  if (FViewInfo->PanelCount() == 0) {
    FPainter->DrawEmptyPanel(this, canvas, r);
  } else {
    // The walk uses the same layout as FindPanel, with clamped additions.
    Integer x = r.Left;
    for (Integer j = 0; j < FViewInfo->PanelCount(); ++j) {
      const TRect panel{x, r.Top, AddClamped(x, FViewInfo->GetWidth(2 * j)), r.Bottom};
      FPainter->DrawPanel(this, FViewInfo->GetPanel(j), canvas, panel);
      if (nbFreedInDispatch(this)) return;
      x = panel.Right;
      if (j < FViewInfo->PanelCount() - 1) {
        const TRect separator{x, r.Top, AddClamped(x, FViewInfo->GetWidth(2 * j + 1)), r.Bottom};
        FPainter->DrawPanelSeparator(this, canvas, separator);
        x = separator.Right;
      }
    }
  }
  if (!gripFirst && grip) FPainter->DrawSizeGrip(this, canvas, r, overlapped);
}

void TnbCustomStatusBar::FontChanged() {
  inherited::FontChanged();
  // Only styles with ParentFont on take the bar's new font, since ParentFontChanged returns
  // otherwise.
  for (Integer i = 0; i < FPanels->Count(); ++i)
    if (TnbStatusBarPanelStyle* style = FPanels->Items(i)->PanelStyle()) style->ParentFontChanged();
}

void TnbCustomStatusBar::LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) {
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  PaintStyleChanged();
}

void TnbCustomStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseDown(Button, Shift, X, Y);
  if (nbFreedInDispatch(this)) return;
  // The second press of a double click fires the panel's DblClick. Both mouse handlers stop if the
  // inherited handlers freed the bar.
  if (Button == mbLeft && Shift.Contains(ssDouble))
    if (TnbStatusBarPanel* panel = GetPanelAt(X, Y)) panel->DblClick();
}

void TnbCustomStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseUp(Button, Shift, X, Y);
  if (nbFreedInDispatch(this)) return;
  // A left release over a panel fires that panel's Click.
  if (Button == mbLeft)
    if (TnbStatusBarPanel* panel = GetPanelAt(X, Y)) panel->Click();
}

void TnbCustomStatusBar::Resize() {
  TDispatchHold hold(this);
  inherited::Resize();
  if (nbFreedInDispatch(this)) return;
  // The layout is rebuilt for the new size.
  UpdateViewInfo();
  Invalidate();
}

void TnbCustomStatusBar::Dispatch(TMessage& Message) {
  // Each handler calls inherited::Dispatch first, so the base handling happens before the bar's
  // own reaction.
  switch (Message.Msg) {
    case CM_BIDIMODECHANGED:
      CMBiDiModeChanged(Message);
      break;
    case CM_COLORCHANGED:
      CMColorChanged(Message);
      break;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(Message);
      break;
    case CM_PARENTFONTCHANGED:
      CMParentFontChanged(Message);
      break;
    case CM_SYSCOLORCHANGE:
      CMSysColorChange(Message);
      break;
    case CM_WININICHANGE:
      CMWinIniChange(Message);
      break;
    case win::WM_NCHITTEST:
      WMNCHitTest(Message);
      break;
    default:
      inherited::Dispatch(Message);
  }
}

void TnbCustomStatusBar::CMBiDiModeChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  // Without a handle nothing is redone. Panels that follow the bar copy its mode again.
  if (!HandleAllocated()) return;
  for (Integer i = 0; i < FPanels->Count(); ++i)
    if (FPanels->Items(i)->ParentBiDiMode()) FPanels->Items(i)->ParentBiDiModeChanged();
  Recalculate();
}

void TnbCustomStatusBar::CMColorChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  Recalculate();
}

void TnbCustomStatusBar::CMEnabledChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  Invalidate();
}

void TnbCustomStatusBar::CMParentFontChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  Recalculate();
}

void TnbCustomStatusBar::CMSysColorChange(TMessage& Message) {
  inherited::Dispatch(Message);
  // Office11 colours are reloaded for the new system colours before the layout is rebuilt.
  nbReloadOffice11Colors();
  Recalculate();
}

void TnbCustomStatusBar::CMWinIniChange(TMessage& Message) {
  inherited::Dispatch(Message);
  Recalculate();
}

void TnbCustomStatusBar::WMNCHitTest(TMessage& Message) {
  inherited::Dispatch(Message);
  // The base result stands at design time, without a painter or without a visible grip.
  if (IsDesigning() || !FPainter || !IsSizeGripVisible()) return;
  const TPoint p = ScreenToClient(TPoint{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)});
  const TRect b = GetClientBounds();
  const TSize grip = FPainter->GripAreaSize();
  // The hot area is the grip size plus 2 pixels at the bottom-right corner. For example, bounds
  // 400x20 with a 16x16 grip give x 382..399 and y 2..19.
  const TRect r{b.Right - grip.cx - 2, b.Bottom - grip.cy - 2, b.Right, b.Bottom};
  if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) Message.Result = win::HTBOTTOMRIGHT;
}

// --- TnbStatusBar --------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TnbStatusBar, P) {
  using T = TnbStatusBar;
  P.Property(u"Images", &T::Images, &T::SetImages);
  P.Property(u"Panels", &T::Panels, &T::SetPanels);
  P.Property(u"PaintStyle", &T::PaintStyle, &T::SetPaintStyle).Default(stpsStandard);
  P.Property(u"SizeGrip", &T::SizeGrip, &T::SetSizeGrip).Default(true);
  P.Property(u"LookAndFeel", &T::LookAndFeel, &T::SetStatusBarLookAndFeel);
  P.Property(u"OnHint", &T::OnHint, &T::SetOnHint);
  P.Property(u"BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(0);
  PublishControlProperties(P, {u"Anchors", u"BiDiMode", u"DragCursor", u"DragKind", u"DragMode", u"Enabled",
                               u"Font"});
  // Color's default of clBtnFace and ParentFont's default of false match what Create sets.
  P.Property(u"Color", &TControl::Color, &TControl::SetColor)
      .Type(TypeInfoTColor())
      .Stored(&TControl::IsColorStored)
      .Default(clBtnFace);
  PublishControlProperties(P, {u"Constraints", u"ShowHint", u"ParentBiDiMode"});
  P.Property(u"ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(false);
  PublishControlProperties(P, {u"ParentShowHint", u"PopupMenu", u"Visible", u"OnContextPopup", u"OnClick",
                               u"OnDblClick", u"OnDragDrop", u"OnDragOver", u"OnEndDock", u"OnEndDrag",
                               u"OnMouseDown", u"OnMouseMove", u"OnMouseUp", u"OnResize", u"OnStartDock",
                               u"OnStartDrag"});
}

namespace {

// Registers the bar class with the class registry.
void Startup() { RegisterClasses({ClassOf<TnbStatusBar>()}); }

// Frees the style registry built by nbGetRegisteredStatusBarPanelStyles.
void Shutdown() { FreeAndNil(PanelStyles); }

}  // namespace

CL_UNIT_STEPS(nbStatusBar, &Startup, &Shutdown);
