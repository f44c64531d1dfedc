// The button: colours by state, speed-button options, the action link and
// the owner-drawn push button with its drop-down kinds. The glyph object and
// the glyph lists are in vlButtonGlyph.cpp.
#include "lib/editors/buttons/vlButtons.h"

#include <algorithm>

#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlWinXPLookAndFeelPainter.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "platform/win/UxTheme.h"
#include "platform/win/WinControls.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// The colour member of a state, or of its text.
TvlButtonAssignedColor ColorOfState(TvlButtonState AState, Boolean AIsText) {
  // Zero-initialised so that an unlisted state still yields a defined member.
  TvlButtonAssignedColor c{};
  switch (AState) {
    case vlbsDefault: c = vlbcDefault; break;
    case vlbsNormal: c = vlbcNormal; break;
    case vlbsHot: c = vlbcHot; break;
    case vlbsPressed: c = vlbcPressed; break;
    case vlbsDisabled: c = vlbcDisabled; break;
  }
  // Relies on each text member following its state's member in the enum, as the pairs in
  // kAllColors show (Default then DefaultText, and so on).
  return AIsText ? TvlButtonAssignedColor(c + 1) : c;
}

// Every colour member, walked by SetAssignedColors to reset or drop each one.
const TvlButtonAssignedColor kAllColors[] = {vlbcDefault, vlbcDefaultText, vlbcDisabled,    vlbcDisabledText,
                                             vlbcHot,     vlbcHotText,     vlbcNormal,      vlbcNormalText,
                                             vlbcPressed, vlbcPressedText};

// A null painter class counts as not XP.
Boolean IsWinXPPainter(TvlCustomLookAndFeelPainterClass APainter) {
  return APainter && APainter->InheritsFrom(TvlWinXPLookAndFeelPainter::StaticClass());
}

// Forms hold buttons.
void Startup() { RegisterClasses({ClassOf<TvlButton>()}); }

void Shutdown() {}

}  // namespace

CL_UNIT_STEPS(vlButtons, &Startup, &Shutdown);

// --- TvlButtonColors ------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlButtonColors, P) {
  struct TEntry {
    const char16_t* Name;
    TvlButtonAssignedColor Color;
  };
  static const TEntry entries[] = {
      {u"Default", vlbcDefault}, {u"DefaultText", vlbcDefaultText}, {u"Normal", vlbcNormal},
      {u"NormalText", vlbcNormalText}, {u"Hot", vlbcHot}, {u"HotText", vlbcHotText}, {u"Pressed", vlbcPressed},
      {u"PressedText", vlbcPressedText}, {u"Disabled", vlbcDisabled}, {u"DisabledText", vlbcDisabledText}};
  // Each colour is published as an indexed property keyed by its member, and is stored only when
  // IsIndexedColorStored says so.
  for (const TEntry& e : entries)
    P.IndexedProperty(e.Name, Integer(e.Color), &TvlButtonColors::GetIndexedColor,
                      &TvlButtonColors::SetIndexedColor)
        .Type(TypeInfoTColor())
        .Stored(&TvlButtonColors::IsIndexedColorStored);
  // Not stored: the set is rebuilt from the individually stored colours as each setter runs.
  P.Property(u"AssignedColors", &TvlButtonColors::AssignedColors, &TvlButtonColors::SetAssignedColors).Stored(false);
}

// All colours start as clDefault with nothing assigned; FButton is kept only to repaint the button
// on change.
void TvlButtonColors::Create(TvlCustomButton* AButton) {
  inherited::Create();
  FButton = AButton;
  std::fill(std::begin(FColors), std::end(FColors), clDefault);
}

void TvlButtonColors::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TvlButtonColors*>(Source)) {
    // Copies both the colour array and the assigned set, so the fallback rules in GetColorByState
    // behave the same on the target.
    std::copy(std::begin(s->FColors), std::end(s->FColors), std::begin(FColors));
    FAssignedColors = s->FAssignedColors;
    Changed();
  } else {
    inherited::Assign(Source);
  }
}

void TvlButtonColors::Changed() {
  if (FButton) FButton->Invalidate();
}

void TvlButtonColors::SetColor(TvlButtonAssignedColor AIndex, TColor Value) {
  // clNone counts as clearing too; the slot returns to clDefault and leaves the set, and Changed
  // runs even when it was already clear.
  if (Value == clDefault || Value == clNone) {
    FColors[AIndex] = clDefault;
    FAssignedColors.Exclude(AIndex);
    Changed();
  } else if (FColors[AIndex] != Value) {
    FColors[AIndex] = Value;
    FAssignedColors.Include(AIndex);
    Changed();
  }
}

// Only the designer edits the set itself.
void TvlButtonColors::SetAssignedColors(TvlButtonAssignedColors Value) {
  // Outside the designer, writes to the set are ignored entirely.
  if (!FButton || !FButton->ComponentState().Contains(csDesigning)) return;
  // Members left out of Value lose their colour; members in Value that still hold clDefault are
  // dropped, so the set only names slots with a real colour.
  for (TvlButtonAssignedColor c : kAllColors) {
    if (!Value.Contains(c))
      FColors[c] = clDefault;
    else if (FColors[c] == clDefault)
      Value.Exclude(c);
  }
  FAssignedColors = Value;
  Changed();
}

// Falls back in two steps. Example: only Normal is set to clRed, so Hot, Pressed and Default all
// return clRed through FColors[normal]. With nothing assigned, Normal reads the Default slot,
// which is clDefault, and Paint then asks the painter for the colour.
TColor TvlButtonColors::GetColorByState(TvlButtonState AState, Boolean AIsText) const {
  const TvlButtonAssignedColor c = ColorOfState(AState, AIsText);
  if (FAssignedColors.Contains(c)) return FColors[c];
  const TvlButtonAssignedColor normal = AIsText ? vlbcNormalText : vlbcNormal;
  if (c == normal) return FColors[AIsText ? vlbcDefaultText : vlbcDefault];
  return FColors[normal];
}

// --- TvlSpeedButtonOptions ------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlSpeedButtonOptions, P) {
  // Down has no field here; it reads and writes the owner's state, and the owner clears it
  // whenever GroupIndex is 0.
  P.Property(u"AllowAllUp", &TvlSpeedButtonOptions::AllowAllUp, &TvlSpeedButtonOptions::SetAllowAllUp)
      .Default(false);
  P.Property(u"CanBeFocused", &TvlSpeedButtonOptions::CanBeFocused, &TvlSpeedButtonOptions::SetCanBeFocused)
      .Default(true);
  P.Property(u"Down", &TvlSpeedButtonOptions::Down, &TvlSpeedButtonOptions::SetDown).Default(false);
  P.Property(u"Flat", &TvlSpeedButtonOptions::Flat, &TvlSpeedButtonOptions::SetFlat).Default(false);
  P.Property(u"GroupIndex", &TvlSpeedButtonOptions::GroupIndex, &TvlSpeedButtonOptions::SetGroupIndex).Default(0);
  P.Property(u"Transparent", &TvlSpeedButtonOptions::Transparent, &TvlSpeedButtonOptions::SetTransparent)
      .Default(false);
}

// CanBeFocused starts true, matching its published default.
void TvlSpeedButtonOptions::Create(TvlCustomButton* AOwner) {
  inherited::Create();
  FOwner = AOwner;
  FCanBeFocused = true;
}

TPersistent* TvlSpeedButtonOptions::GetOwner() { return FOwner; }

void TvlSpeedButtonOptions::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TvlSpeedButtonOptions*>(Source)) {
    // GroupIndex is copied first because the owner's SetDown forces Down to false while the group
    // index is 0.
    SetGroupIndex(s->GroupIndex());
    SetAllowAllUp(s->AllowAllUp());
    SetCanBeFocused(s->CanBeFocused());
    SetDown(s->Down());
    SetFlat(s->Flat());
    SetTransparent(s->Transparent());
  } else {
    inherited::Assign(Source);
  }
}

// Leaving an update lets the group hear the final settings once.
void TvlSpeedButtonOptions::EndUpdate() {
  --FLockCount;
  UpdateGroupValues();
}

// True exactly when the owner is in speed mode, matching IsSpeedMode: grouped or not focusable.
Boolean TvlSpeedButtonOptions::Active() const { return FOwner && (FGroupIndex != 0 || !FCanBeFocused); }

// Each setting change goes through here so the owner can broadcast to its group; UpdateGroup
// returns early while locked.
void TvlSpeedButtonOptions::UpdateGroupValues() {
  if (FOwner) FOwner->UpdateGroup();
}

void TvlSpeedButtonOptions::SetAllowAllUp(Boolean Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  UpdateGroupValues();
}

// Focusability changes the speed mode, so the owner is always repainted, not only when Active.
void TvlSpeedButtonOptions::SetCanBeFocused(Boolean Value) {
  if (FCanBeFocused == Value) return;
  FCanBeFocused = Value;
  UpdateGroupValues();
  if (FOwner) FOwner->Invalidate();
}

Boolean TvlSpeedButtonOptions::Down() const { return FOwner && FOwner->Down(); }

void TvlSpeedButtonOptions::SetDown(Boolean Value) {
  if (FOwner) FOwner->SetDown(Value);
}

void TvlSpeedButtonOptions::SetFlat(Boolean Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  UpdateGroupValues();
  if (Active()) FOwner->Invalidate();
}

void TvlSpeedButtonOptions::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // Joining a group tells the group; leaving it (0) releases the owner, because SetDown's group
  // check passes once GroupIndex is 0.
  if (Value != 0)
    UpdateGroupValues();
  else if (FOwner)
    FOwner->SetDown(false);
}

void TvlSpeedButtonOptions::SetTransparent(Boolean Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  UpdateGroupValues();
  if (Active()) FOwner->Invalidate();
}

// --- TvlButtonActionLink --------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlButtonActionLink)

void TvlButtonActionLink::SetImageIndex(Integer Value) {
  // The change is also pushed to a button's glyph, so the image follows the action without waiting
  // for the next paint.
  inherited::SetImageIndex(Value);
  if (auto* button = dynamic_cast<TvlCustomButton*>(FClient)) button->GlyphObject()->SetImageIndex(Value);
}

void TvlButtonActionLink::Destroy() {
  auto* button = dynamic_cast<TvlCustomButton*>(FClient);
  // A button being destroyed is skipped, since its glyph may already be freed; otherwise its image
  // is cleared with the link.
  if (button && !button->ComponentState().Contains(csDestroying) && button->GlyphObject()) {
    button->GlyphObject()->SetImageList(nullptr);
    button->GlyphObject()->SetImageIndex(-1);
  }
  inherited::Destroy();
}

// --- TvlCustomButton ------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomButton)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlButton, P) {
  // Properties are published in alphabetical order, mixing inherited control properties with the
  // button's own.
  PublishControlProperties(P, {u"Action", u"Align", u"Anchors", u"BiDiMode"});
  P.Property(u"Cancel", &TCustomButton::Cancel, &TCustomButton::SetCancel).Default(false);
  PublishControlProperties(P, {u"Caption"});
  P.Property(u"Colors", &TvlCustomButton::Colors, &TvlCustomButton::SetColors)
      .Stored(&TvlCustomButton::IsColorsStored);
  PublishControlProperties(P, {u"Constraints"});
  P.Property(u"Default", &TCustomButton::Default, &TCustomButton::SetDefault).Default(false);
  PublishControlProperties(P, {u"DragCursor", u"DragKind", u"DragMode"});
  P.Property(u"DropDownMenu", &TvlCustomButton::DropDownMenu, &TvlCustomButton::SetDropDownMenu);
  PublishControlProperties(P, {u"Enabled", u"Font"});
  P.Property(u"Glyph", &TvlCustomButton::Glyph, &TvlCustomButton::SetGlyph);
  P.Property(u"Kind", &TvlCustomButton::Kind, &TvlCustomButton::SetKind).Default(vlbkStandard);
  P.Property(u"Layout", &TvlCustomButton::Layout, &TvlCustomButton::SetLayout).Default(blGlyphLeft);
  P.Property(u"LookAndFeel", &TvlCustomButton::LookAndFeel, &TvlCustomButton::SetLookAndFeel);
  P.Property(u"Margin", &TvlCustomButton::Margin, &TvlCustomButton::SetMargin).Default(-1);
  P.Property(u"ModalResult", &TCustomButton::ModalResult, &TCustomButton::SetModalResult).Default(0);
  P.Property(u"NumGlyphs", &TvlCustomButton::NumGlyphs, &TvlCustomButton::SetNumGlyphs).Default(1);
  P.Property(u"PaintStyle", &TvlCustomButton::PaintStyle, &TvlCustomButton::SetPaintStyle).Default(bpsDefault);
  PublishControlProperties(P, {u"ParentBiDiMode", u"ParentFont", u"ParentShowHint"});
  P.Property(u"PopupAlignment", &TvlCustomButton::PopupAlignment, &TvlCustomButton::SetPopupAlignment)
      .Default(paLeft);
  P.Property(u"PopupMenu", &TvlCustomButton::PopupMenu, &TvlCustomButton::SetPopupMenu);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Spacing", &TvlCustomButton::Spacing, &TvlCustomButton::SetSpacing).Default(4);
  P.Property(u"SpeedButtonOptions", &TvlCustomButton::SpeedButtonOptions, &TvlCustomButton::SetSpeedButtonOptions);
  PublishControlProperties(P, {u"TabOrder", u"TabStop"});
  P.Property(u"UseSystemPaint", &TvlCustomButton::UseSystemPaint, &TvlCustomButton::SetUseSystemPaint)
      .Default(false);
  PublishControlProperties(P, {u"Visible"});
  P.Property(u"WordWrap", &TButtonControl::WordWrap, &TButtonControl::SetWordWrap).Default(false);
  PublishControlProperties(P, {u"OnClick", u"OnContextPopup", u"OnDragDrop", u"OnDragOver"});
  P.Property(u"OnDropDownMenuPopup", &TvlCustomButton::OnDropDownMenuPopup,
             &TvlCustomButton::SetOnDropDownMenuPopup);
  PublishControlProperties(P, {u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit"});
  P.Property(u"OnGetDrawParams", &TvlCustomButton::OnGetDrawParams, &TvlCustomButton::SetOnGetDrawParams);
  PublishControlProperties(P, {u"OnKeyDown", u"OnKeyPress", u"OnKeyUp", u"OnMouseDown", u"OnMouseEnter",
                               u"OnMouseLeave", u"OnMouseMove", u"OnMouseUp", u"OnStartDock", u"OnStartDrag"});
  // These four duplicate SpeedButtonOptions members and are not stored, so each value is streamed
  // once, under SpeedButtonOptions.
  P.Property(u"AllowAllUp", &TvlCustomButton::AllowAllUp, &TvlCustomButton::SetAllowAllUp).Stored(false);
  P.Property(u"CanBeFocused", &TvlCustomButton::CanBeFocused, &TvlCustomButton::SetCanBeFocused).Stored(false);
  P.Property(u"Down", &TvlCustomButton::Down, &TvlCustomButton::SetDown).Stored(false);
  P.Property(u"GroupIndex", &TvlCustomButton::GroupIndex, &TvlCustomButton::SetGroupIndex).Stored(false);
}

void TvlCustomButton::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // FCanvas wraps this control canvas; Paint points the control canvas at the DC of each draw
  // request.
  FControlCanvas = New<TControlCanvas>();
  FControlCanvas->SetControl(this);
  FCanvas = New<TvlCanvas>(static_cast<TCanvas*>(FControlCanvas));
  FColors = New<TvlButtonColors>(this);
  // The glyph class comes from the virtual GetGlyphClass, so a subclass can supply its own glyph
  // type.
  FGlyph = CreateFrom(GetGlyphClass(), &TvlButtonGlyph::Create, this);
  FGlyph->SetOnChange(TNotifyEvent(this, &TvlCustomButton::GlyphChanged));
  FKind = vlbkStandard;
  FLayout = blGlyphLeft;
  FMargin = -1;
  FSpacing = 4;
  FPaintStyle = bpsDefault;
  FPopupAlignment = paLeft;
  FLookAndFeel = New<TvlLookAndFeel>(static_cast<TPersistent*>(this));
  FLookAndFeel->SetOnChanged(TvlLookAndFeelChangedEvent(this, &TvlCustomButton::LookAndFeelChanged));
  FSpeedButtonOptions = New<TvlSpeedButtonOptions>(this);
  // Double buffering plus csOpaque: Paint covers the whole client area itself, as WMEraseBkgnd
  // assumes.
  SetDoubleBuffered(true);
  TControlStyle style = ControlStyle();
  style.Include(csOpaque);
  style.Include(csReflector);
  SetControlStyle(style);
}

void TvlCustomButton::Destroy() {
  // Mouse tracking stops first so that no tracking callback reaches a half-freed button.
  vlStopMouseTracking(this);
  // FreeAndNil nulls each member, so a draw message that arrives during destruction fails the null
  // checks in CNDrawItem.
  FreeAndNil(FSpeedButtonOptions);
  FreeAndNil(FLookAndFeel);
  FreeAndNil(FColors);
  FreeAndNil(FGlyph);
  FreeAndNil(FCanvas);
  FreeAndNil(FControlCanvas);
  inherited::Destroy();
}

TvlCustomLookAndFeelPainterClass TvlCustomButton::GetPainterClass() {
  // A skin painter overrides everything; an Office11-style painter is swapped for the XP painter
  // when button themes are available, or for the standard painter when they are not.
  if (FLookAndFeel->SkinPainter()) return FLookAndFeel->SkinPainter();
  TvlCustomLookAndFeelPainterClass painter = FLookAndFeel->Painter();
  if (painter->LookAndFeelStyle() == lfsOffice11) {
    if (nbIsThemeAvailable(totButton)) return ClassOf<TvlWinXPLookAndFeelPainter>();
    return ClassOf<TvlStandardLookAndFeelPainter>();
  }
  return painter;
}

void TvlCustomButton::GetOptimalSize(TSize& ASize) {
  TvlScreenCanvas* canvas = vlGetScreenCanvas();
  canvas->SetFont(Font());
  String text = vlStripAccelChars(Caption());
  if (text.empty()) text = u" ";
  // Width is the caption plus three widths of R; an empty caption is measured as a space so the
  // width stays above zero.
  ASize.cx = canvas->TextWidth(text) + 3 * canvas->TextWidth(u"R");
  // Height is 14/8 of the text height; for example, a text height of 16 gives 28.
  ASize.cy = MulDiv(canvas->TextHeight(u"Wg"), 14, 8);
  canvas->Dormant();
}

// Speed mode means grouped or not focusable, as in TvlSpeedButtonOptions::Active.
Boolean TvlCustomButton::IsSpeedMode() const {
  return !CanBeFocused() || GroupIndex() != 0;
}

void TvlCustomButton::Click() {
  // The pressed test reduces to bisPressed or no bisMenuButtonPressed, so a press that began only
  // on the menu part does not toggle. Non-focusable buttons toggle in MouseUp instead, and
  // accelerator clicks never toggle.
  if (CanBeFocused() &&
      (FInternalState.Contains(bisPressed) ||
       !(FInternalState.Contains(bisPressed) || FInternalState.Contains(bisMenuButtonPressed))) &&
      !FInternalState.Contains(bisAccelExecute))
    SetDown(!Down());
  // A drop-down button opens its menu in place of the base click handling.
  if (FKind == vlbkDropDown)
    DropDownMenuRequest();
  else
    inherited::Click();
}

Boolean TvlCustomButton::CanFocus() {
  // In the designer, non-focusable buttons must still take focus so that they can be selected.
  return inherited::CanFocus() && (CanBeFocused() || ComponentState().Contains(csDesigning));
}

void TvlCustomButton::SetButtonStyle(Boolean ADefault) {
  if (ADefault == FIsFocused) return;
  FIsFocused = ADefault;
  Refresh();
}

void TvlCustomButton::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Owner-drawn, so all painting arrives as CN_DRAWITEM and goes through Paint.
  Params.Style |= BS_OWNERDRAW;
}

void TvlCustomButton::CreateHandle() {
  inherited::CreateHandle();
  // Prepares the glyph slot that the first paint will use, based on the enabled state.
  FGlyph->PrepareGlyph(FGlyph->SlotOfState(Enabled() ? vlbsNormal : vlbsDisabled));
}

void TvlCustomButton::DestroyWindowHandle() {
  // Closes up synchronously: a posted close-up could not reach a window that is about to lose its
  // handle, which would leave bisMenuVisible set.
  if (FInternalState.Contains(bisMenuVisible)) Perform(VLM_CLOSEUPPOPUPMENU, 0, 0);
  inherited::DestroyWindowHandle();
}

Boolean TvlCustomButton::CanResize(Integer& NewWidth, Integer& NewHeight) {
  // Without automatic sizing (never switched on here) nothing changes the size.
  return inherited::CanResize(NewWidth, NewHeight);
}

void TvlCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

win::HPALETTE TvlCustomButton::GetPalette() { return FGlyph ? FGlyph->Glyph()->Palette() : nullptr; }

void TvlCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TvlCustomButton::SetPopupMenu(TComponent* Value) {
  // Only a TPopupMenu or an IvlExternalPopupMenu is accepted; any other component becomes null and
  // so clears the current menu.
  if (Value && !Is<TPopupMenu>(Value) && !dynamic_cast<IvlExternalPopupMenu*>(Value)) Value = nullptr;
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TvlCustomButton::SetKind(TvlButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  RecreateWnd();
}

void TvlCustomButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TvlCustomButton::SetMargin(Integer Value) {
  // -1 is the lowest margin allowed (and the default); smaller values are ignored.
  if (Value < -1 || FMargin == Value) return;
  FMargin = Value;
  Invalidate();
}

void TvlCustomButton::SetPaintStyle(TvlButtonPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  Invalidate();
}

void TvlCustomButton::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TvlCustomButton::SetUseSystemPaint(Boolean Value) {
  if (FUseSystemPaint == Value) return;
  FUseSystemPaint = Value;
  Invalidate();
}

void TvlCustomButton::GlyphChanged(TObject*) { Invalidate(); }

void TvlCustomButton::LookAndFeelChanged(TvlLookAndFeel*, TvlLookAndFeelValues) {
  // With system painting the window itself draws, so it is recreated; otherwise a repaint is
  // enough.
  if (FUseSystemPaint)
    RecreateWnd();
  else
    Invalidate();
}

// --- Speed buttons ---

void TvlCustomButton::SetDown(Boolean Value) {
  // A button outside any group can never be down; for example, SetDown(true) with GroupIndex 0 is
  // a no-op.
  if (GroupIndex() == 0) Value = false;
  if (Value == Down()) return;
  // A down button in a group cannot be released directly unless AllowAllUp is set. While the
  // options are locked (a group broadcast) the release goes through.
  if (Down() && !AllowAllUp() && GroupIndex() != 0 && !FSpeedButtonOptions->IsLocked()) return;
  if (Value) {
    FInternalState.Include(bisDown);
    // Going down tells the rest of the group, whose CMButtonPressed releases their own down
    // button.
    UpdateGroup();
  } else {
    FInternalState.Exclude(bisDown);
  }
  Invalidate();
}

void TvlCustomButton::UpdateGroup() {
  if (!FSpeedButtonOptions || FSpeedButtonOptions->IsLocked() || !FSpeedButtonOptions->Active() ||
      GroupIndex() == 0 || !Parent())
    return;
  // Broadcast to all siblings: WParam carries the group index, LParam the sender.
  TMessage m{CM_BUTTONPRESSED, WPARAM(GroupIndex()), LPARAM(static_cast<TControl*>(this)), 0};
  Parent()->Broadcast(m);
}

void TvlCustomButton::CMButtonPressed(TMessage& Message) {
  auto* sender = reinterpret_cast<TControl*>(Message.LParam);
  // Ignores other groups, non-speed buttons and its own broadcast.
  if (!IsSpeedMode() || GroupIndex() == 0 || Integer(Message.WParam) != GroupIndex() || sender == this) return;
  auto* other = dynamic_cast<TvlCustomButton*>(sender);
  if (!other) return;
  // The lock makes UpdateGroup return early, so copying the sender's settings does not broadcast
  // back and start a loop.
  FSpeedButtonOptions->BeginUpdate();
  {
    Finally cancel([&] { FSpeedButtonOptions->CancelUpdate(); });
    FSpeedButtonOptions->SetCanBeFocused(other->CanBeFocused());
    FSpeedButtonOptions->SetAllowAllUp(other->AllowAllUp());
    FSpeedButtonOptions->SetFlat(other->SpeedButtonOptions()->Flat());
    FSpeedButtonOptions->SetTransparent(other->SpeedButtonOptions()->Transparent());
    // Only one button per group stays down; the linked action is unchecked too, so that it does
    // not press this button again.
    if (other->Down() && Down()) {
      SetDown(false);
      if (auto* action = dynamic_cast<TCustomAction*>(Action())) action->SetChecked(false);
    }
  }
  Invalidate();
}

// --- Actions ---

void TvlCustomButton::UpdateImageInfo() {
  // Runs on each paint, so the glyph always shows the current action's image or none.
  if (!FGlyph) return;
  if (auto* action = dynamic_cast<TCustomAction*>(Action())) {
    FGlyph->SetImageList(action->Images());
    FGlyph->SetImageIndex(action->ImageIndex());
  } else {
    FGlyph->SetImageList(nullptr);
    FGlyph->SetImageIndex(-1);
  }
}

void TvlCustomButton::ActionChange(TObject* Sender, Boolean CheckDefaults) {
  inherited::ActionChange(Sender, CheckDefaults);
  UpdateImageInfo();
}

Boolean TvlCustomButton::UpdateAction(TBasicAction* Action) {
  const Boolean result = inherited::UpdateAction(Action);
  UpdateImageInfo();
  return result;
}

// --- Painting ---

Boolean TvlCustomButton::CanHotTrack() {
  return !UsesSystemPainting() && GetPainterClass()->IsButtonHotTrack() && Enabled();
}

TvlButtonState TvlCustomButton::GetButtonState(Boolean ASelected, Boolean AFocused) {
  // Selection counts as pressed only when the arrow part was not the part pressed; an open menu
  // presses a drop-down kind; in speed mode, Down or a hot press does too.
  FIsPaintPressed = (ASelected && !FInternalState.Contains(bisMenuButtonPressed)) ||
                    (FInternalState.Contains(bisMenuVisible) && FKind == vlbkDropDown) ||
                    (IsSpeedMode() && (Down() || (FInternalState.Contains(bisHot) &&
                                                  FInternalState.Contains(bisPressed))));
  // The default look requires focusability, so speed buttons never show it.
  FIsPaintDefault =
      (AFocused || (Default() && ComponentState().Contains(csDesigning)) || FIsFocused) && CanBeFocused();
  // Priority is disabled, then pressed, then hot (only with hot tracking), then default, then
  // normal.
  if (!Enabled()) return vlbsDisabled;
  if (FIsPaintPressed) return vlbsPressed;
  if (FInternalState.Contains(bisHot) && CanHotTrack()) return vlbsHot;
  if (FIsPaintDefault) return vlbsDefault;
  return vlbsNormal;
}

TRect TvlCustomButton::GetContentRect(TvlButtonState AState) {
  TRect r = ClientRect();
  const Integer border = GetPainterClass()->ButtonBorderSize(AState);
  r = Rect(r.Left + border, r.Top + border, r.Right - border, r.Bottom - border);
  // The drop-down-button kind keeps the arrow strip out of the content, less the overlap that
  // Paint also uses.
  if (FKind == vlbkDropDownButton) r.Right -= vlDropDownButtonWidth - vlDropDownButtonOverlap;
  return r;
}

void TvlCustomButton::DrawBackground(const TRect& R, TvlButtonState AState, TColor AColor) {
  TvlCustomLookAndFeelPainterClass painter = GetPainterClass();
  const Boolean flat = FSpeedButtonOptions->Flat(), transparent = FSpeedButtonOptions->Transparent();
  const TColor textColor = FCanvas->Font()->Color();
  // Focusable buttons, and speed buttons that are neither flat nor transparent, get the painter's
  // full button.
  if ((!flat && !transparent) || CanBeFocused()) {
    painter->DrawButton(FCanvas, R, u"", AState, true, AColor, textColor, WordWrap(), false);
    return;
  }
  const Boolean hot = FInternalState.Contains(bisHot);
  TRect r = R;
  // The border is left off for skins, native style, Office11, and for flat buttons at rest or
  // disabled at run time.
  const Boolean noBorder =
      FLookAndFeel->SkinPainter() ||
      (flat && !ComponentState().Contains(csDesigning) &&
       (AState == vlbsDisabled || (AState == vlbsNormal && !hot))) ||
      FLookAndFeel->NativeStyle() || FLookAndFeel->Kind() == lfOffice11;
  if (!noBorder) {
    painter->DrawButtonBorder(FCanvas, r, AState);
    const Integer b = painter->ButtonBorderSize(AState);
    r = Rect(r.Left + b, r.Top + b, r.Right - b, r.Bottom - b);
  }
  FCanvas->SaveClipRegion();
  Finally restore([&] { FCanvas->RestoreClipRegion(); });
  FCanvas->IntersectClipRect(r);
  // A transparent button shows the parent behind it when disabled or resting, and when hot without
  // hot tracking; otherwise it paints the face inside the clip.
  if (!transparent || (AState != vlbsDisabled && AState != vlbsNormal && !hot) ||
      (hot && painter->IsButtonHotTrack()))
    painter->DrawButton(FCanvas, r, u"", AState, false, AColor, textColor, WordWrap(), true);
  else
    vlDrawTransparentBackground(this, FCanvas, ClientRect());
}

void TvlCustomButton::Paint(DRAWITEMSTRUCT& ADrawItem) {
  if (UsesSystemPainting()) return;
  // The canvas borrows the item's DC only for this call; the Finally detaches it even if drawing
  // throws.
  FControlCanvas->SetHandle(ADrawItem.hDC);
  Finally release([&] { FControlCanvas->SetHandle(nullptr); });
  TvlCustomLookAndFeelPainterClass painter = GetPainterClass();
  const Boolean skin = FLookAndFeel->SkinPainter() != nullptr;
  const Boolean xp = IsWinXPPainter(painter);
  TRect r = ClientRect();
  HTHEME theme = xp ? nbGetThemeHandle(totButton) : nullptr;
  // Themed buttons with see-through edges and skinned buttons first get the background behind
  // them.
  if (theme && IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, PBS_NORMAL))
    vlDrawParentBackground(this, FCanvas, r);
  else if (skin)
    vlDrawTransparentBackground(this, FCanvas, r);
  TRect arrow{};
  if (FKind == vlbkDropDownButton) {
    // The arrow takes the right vlDropDownButtonWidth pixels; the main part ends
    // vlDropDownButtonOverlap pixels inside it.
    arrow = Rect(r.Right - vlDropDownButtonWidth, r.Top, r.Right, r.Bottom);
    r.Right -= vlDropDownButtonWidth - vlDropDownButtonOverlap;
  }
  const TvlButtonState state =
      GetButtonState(ADrawItem.itemState & ODS_SELECTED, ADrawItem.itemState & ODS_FOCUS);
  FLastPaintState = state;
  FCanvas->Font()->Assign(Font());
  TColor color = FColors->GetColorByState(state);
  TColor textColor = FColors->GetColorByState(state, true);
  // An unset text colour falls back to the painter's symbol colour for the state and font colour.
  if (textColor == clDefault) textColor = painter->ButtonSymbolColor(state, Font()->Color());
  FCanvas->Font()->SetColor(textColor);
  // The handler runs after the defaults are chosen, so it can override the fill colour and the
  // font.
  if (Assigned(FOnGetDrawParams)) FOnGetDrawParams(this, state, color, FCanvas->Font());
  DrawBackground(r, state, color);
  // Pressed content shifts by the painter's text shift.
  const Integer offset = state == vlbsPressed && painter->ButtonTextShift() != 0 ? painter->ButtonTextShift() : 0;
  FCanvas->SaveClipRegion();
  {
    Finally restore([&] { FCanvas->RestoreClipRegion(); });
    // Clipped to the state's content rect but laid out in the Default one, so the caption and
    // glyph stay put when the border width varies by state.
    FCanvas->IntersectClipRect(GetContentRect(state));
    UpdateImageInfo();
    FGlyph->Draw(FCanvas, GetContentRect(vlbsDefault), offset, Caption(), FLayout, FMargin, FSpacing, state,
                 DrawTextBiDiModeFlags(0), xp, WordWrap(), skin);
  }
  if (FKind == vlbkDropDownButton) {
    // An open menu shows the arrow pressed; a pressed main part shows it hot when focused or
    // normal otherwise, rather than pressed too.
    TvlButtonState arrowState = state;
    if (FInternalState.Contains(bisMenuVisible))
      arrowState = vlbsPressed;
    else if (state == vlbsPressed)
      arrowState = FIsFocused ? vlbsHot : vlbsNormal;
    DrawBackground(arrow, arrowState, color);
    painter->DrawScrollBarArrow(FCanvas, arrow, arrowState, adDown);
  }
  // No focus rectangle while the menu is open or for non-focusable buttons.
  if (CanBeFocused() && (ADrawItem.itemState & ODS_FOCUS) && !FInternalState.Contains(bisMenuVisible))
    FCanvas->DrawFocusRect(painter->ButtonFocusRect(FCanvas, r));
}

void TvlCustomButton::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  // Nothing to paint with before construction ends or after destruction began.
  if (dis && FLookAndFeel && FGlyph && FSpeedButtonOptions) Paint(*dis);
  // Always reports the item as handled, painted or not.
  Message.Result = 1;
}

void TvlCustomButton::CNMeasureItem(TMessage& Message) {
  if (auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
    mis->itemWidth = UINT(Width());
    mis->itemHeight = UINT(Height());
  }
}

// Reports the background as erased; Paint and DrawBackground cover the whole client area.
void TvlCustomButton::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// --- Mouse and keyboard ---

Boolean TvlCustomButton::IsMenuPartAt(Integer X, Integer Y) {
  const TRect client = ClientRect();
  const TPoint p{X, Y};
  // Points outside the client area are never the menu part.
  if (!PtInRect(&client, p)) return false;
  switch (FKind) {
    case vlbkDropDown: return true;
    // For the drop-down-button kind, only the arrow strip at the right edge opens the menu; the
    // drop-down kind is all menu.
    case vlbkDropDownButton: return X >= client.Right - vlDropDownButtonWidth;
    default: return false;
  }
}

// The flag decides later behaviour: bisMenuButtonPressed blocks the toggle in Click and the
// command in CNCommand.
void TvlCustomButton::SetPressedFlags(Integer X, Integer Y) {
  if (FKind == vlbkStandard)
    FInternalState.Include(bisPressed);
  else if (IsMenuPartAt(X, Y))
    FInternalState.Include(bisMenuButtonPressed);
  else
    FInternalState.Include(bisPressed);
}

void TvlCustomButton::MouseEnter(TControl*) {
  vlStartMouseTracking(this, ClientRect(), this);
  // MouseMove calls this for every move inside the button; the wasHot check limits the immediate
  // repaint to the entry itself.
  const Boolean wasHot = FInternalState.Contains(bisHot);
  FInternalState.Include(bisHot);
  if (Enabled() && !wasHot) Repaint();
}

void TvlCustomButton::MouseLeave(TControl*) {
  vlStopMouseTracking(this);
  FInternalState.Exclude(bisHot);
  if (Enabled()) Invalidate();
}

void TvlCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A non-focusable button takes the capture itself so that it still sees the release; MouseUp
  // releases the capture.
  if (!CanBeFocused()) SetCapture(Handle());
  inherited::MouseDown(Button, Shift, X, Y);
  if (ComponentState().Contains(csDestroying) || Button != mbLeft) return;
  SetPressedFlags(X, Y);
  // The arrow of a drop-down button opens its menu on the press, not on the click; the request is
  // posted.
  if (FKind == vlbkDropDownButton && FInternalState.Contains(bisMenuButtonPressed)) DropDownMenuRequest();
  Invalidate();
}

void TvlCustomButton::DblClick() {
  if (!CanBeFocused()) SetCapture(Handle());
  // Only grouped buttons run the base double click; in either case the second click then marks a
  // press at the cursor, like MouseDown.
  if (GroupIndex() != 0) {
    inherited::DblClick();
    if (ComponentState().Contains(csDestroying)) return;
  }
  const TPoint p = ScreenToClient(vlGetMouseCursorPos());
  SetPressedFlags(p.X, p.Y);
  Invalidate();
}

void TvlCustomButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDestroying)) return;
  const TRect client = ClientRect();
  // Moving out while hot clears the hot state even though the mouse is captured.
  if (PtInRect(&client, TPoint{X, Y}))
    MouseEnter(this);
  else if (FInternalState.Contains(bisHot))
    MouseLeave(this);
}

void TvlCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Computed before the base MouseUp. It needs a non-focusable button, a left release over the
  // button (bisHot), and a press on the main part or anywhere on a drop-down kind.
  const Boolean speedClick =
      !CanBeFocused() && Button == mbLeft && FInternalState.Contains(bisHot) &&
      (FInternalState.Contains(bisPressed) ||
       (FInternalState.Contains(bisMenuButtonPressed) && FKind == vlbkDropDown));
  // Toggles here because Click skips the toggle for non-focusable buttons.
  if (speedClick) SetDown(!Down());
  inherited::MouseUp(Button, Shift, X, Y);
  if (ComponentState().Contains(csDestroying)) return;
  FInternalState.Exclude(bisPressed);
  FInternalState.Exclude(bisMenuButtonPressed);
  // Releases only the capture that MouseDown or DblClick took.
  if (!CanBeFocused() && HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
  if (speedClick) {
    Click();
    if (ComponentState().Contains(csDestroying)) return;
  }
  Invalidate();
  // Once the menu is gone, the flag set at close-up is cleared, so the next press can open the
  // menu again.
  if (!FInternalState.Contains(bisMenuVisible)) FIsDropDownMenuClosing = false;
}

void TvlCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  // Alt or Shift with Up or Down opens the menu of a drop-down button; the key is then consumed.
  if (FKind == vlbkDropDownButton && (Key == VK_UP || Key == VK_DOWN) &&
      (Shift.Contains(ssAlt) || Shift.Contains(ssShift))) {
    if (!FInternalState.Contains(bisMenuVisible)) DropDownMenuRequest();
    Key = 0;
  }
  inherited::KeyDown(Key, Shift);
}

void TvlCustomButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(TWMKey(Message).CharCode(), Caption()) && CanFocus()) {
    // The flag tells Click not to toggle Down for an accelerator.
    FInternalState.Include(bisAccelExecute);
    // A button destroyed during Click is not touched again.
    Finally clear([&] {
      if (!ComponentState().Contains(csDestroying)) FInternalState.Exclude(bisAccelExecute);
    });
    Click();
    Message.Result = 1;
  } else {
    inherited::Dispatch(Message);
  }
}

void TvlCustomButton::CNKeyDown(TMessage& Message) {
  if (FPopupMenu) {
    TWMKey key(Message);
    // A key that is a shortcut of the popup menu is claimed, so the base class does not also
    // handle it.
    if (vlIsPopupMenuShortCut(FPopupMenu, key)) {
      Message.Result = 1;
      return;
    }
  }
  inherited::Dispatch(Message);
}

void TvlCustomButton::CNSysKeyDown(TMessage& Message) { CNKeyDown(Message); }

// A plain click whose press began in the arrow part opened the menu instead.
void TvlCustomButton::CNCommand(TMessage& Message) {
  if (FKind == vlbkDropDownButton && FInternalState.Contains(bisMenuButtonPressed) &&
      !FInternalState.Contains(bisPressed))
    return;
  inherited::Dispatch(Message);
}

void TvlCustomButton::CMEnabledChanged(TMessage& Message) {
  // A disabled button drops the hot state, so it does not come back hot once enabled.
  if (!Enabled()) FInternalState.Exclude(bisHot);
  Invalidate();
  inherited::Dispatch(Message);
}

void TvlCustomButton::CMFontChanged(TMessage& Message) {
  Invalidate();
  inherited::Dispatch(Message);
}

void TvlCustomButton::CMMouseEnter(TMessage& Message) {
  inherited::Dispatch(Message);
  // Only a zero LParam counts, and not in the designer or during destruction.
  if (!ComponentState().Contains(csDestroying) && !ComponentState().Contains(csDesigning) && Message.LParam == 0) MouseEnter(this);
}

void TvlCustomButton::CMMouseLeave(TMessage& Message) {
  inherited::Dispatch(Message);
  if (!ComponentState().Contains(csDestroying) && !ComponentState().Contains(csDesigning) && Message.LParam == 0) MouseLeave(this);
}

// When capture is lost with the mouse elsewhere, stale hot and pressed flags are cleared, so the
// button does not stay drawn pressed.
void TvlCustomButton::WMCaptureChanged(TMessage& Message) {
  if (!ComponentState().Contains(csDesigning) && HandleAllocated() &&
      WindowFromPoint(vlGetMouseCursorPos()) != WindowHandle()) {
    FInternalState.Exclude(bisHot);
    FInternalState.Exclude(bisPressed);
    FInternalState.Exclude(bisMenuButtonPressed);
    Invalidate();
  }
  inherited::Dispatch(Message);
}

void TvlCustomButton::WMWindowPosChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  // A moved transparent speed button repaints, since the parent background behind it changed.
  if (FSpeedButtonOptions && FSpeedButtonOptions->Transparent() && !CanBeFocused()) Invalidate();
}

void TvlCustomButton::WMContextMenu(TMessage& Message) {
  // Already handled, or in the designer: the base class handles the message.
  if (Message.Result != 0 || ComponentState().Contains(csDesigning)) {
    inherited::Dispatch(Message);
    return;
  }
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // (-1, -1) is the keyboard context-menu request; only mouse requests are tested against the
  // client area.
  if (p.X != -1 || p.Y != -1) {
    p = ScreenToClient(p);
    const TRect client = ClientRect();
    if (!PtInRect(&client, p)) {
      inherited::Dispatch(Message);
      return;
    }
  }
  Boolean handled = false;
  DoContextPopup(p, handled);
  // The popup may have destroyed the button, so nothing more is written.
  if (ComponentState().Contains(csDestroying)) return;
  Message.Result = handled;
  if (!handled) inherited::Dispatch(Message);
}

void TvlCustomButton::DoContextPopup(TPoint MousePos, Boolean& Handled) {
  inherited::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  // A keyboard request opens the menu at the client's top-left corner.
  const TPoint p = MousePos.X == -1 && MousePos.Y == -1 ? TPoint{0, 0} : MousePos;
  Handled = ShowPopupMenuAt(FPopupMenu, ClientToScreen(p));
}

Boolean TvlCustomButton::ShowPopupMenuAt(TComponent* APopupMenu, const TPoint& P) {
  return vlShowPopupMenu(this, APopupMenu, P.X, P.Y);
}

// --- Drop-down menu ---

Boolean TvlCustomButton::RunDropDownMenuPopupEvent(TPopupMenu*& APopupMenu) {
  Boolean handled = false;
  // The handler may swap the menu or set handled to stop it from opening.
  if (Assigned(FOnDropDownMenuPopup)) FOnDropDownMenuPopup(this, APopupMenu, handled);
  return handled;
}

void TvlCustomButton::DropDownMenuRequest() {
  if (FInternalState.Contains(bisMenuVisible) || FIsDropDownMenuClosing || !HandleAllocated()) return;
  // Posted, so the menu opens after the current mouse or key handling has returned; the open-menu
  // flag, the just-closed flag and the missing handle each block the request.
  PostMessageW(WindowHandle(), VLM_DROPDOWNPOPUPMENU, 0, 0);
}

void TvlCustomButton::DoDropDownMenu() {
  // A request queued before the menu opened finds it shown (or not yet
  // reported closed): one menu at a time.
  if (FKind == vlbkStandard || FInternalState.Contains(bisMenuVisible)) return;
  // The event may replace the menu; a handled event or a null menu opens nothing.
  TPopupMenu* menu = FDropDownMenu;
  if (RunDropDownMenuPopupEvent(menu) || !menu) return;
  FInternalState.Exclude(bisMenuButtonPressed);
  FInternalState.Include(bisMenuVisible);
  FIsDropDownMenuClosing = false;
  // Repaints at once so the arrow shows pressed before Popup blocks.
  Repaint();
  TPoint p{0, Height()};
  switch (FPopupAlignment) {
    case paLeft: p.X = 0; break;
    case paRight: p.X = Width(); break;
    case paCenter: p.X = Width() / 2; break;
  }
  p = ClientToScreen(p);
  const TRect workArea = vlGetDesktopWorkAreaAtPoint(p);
  const Integer menuHeight = vlGetPopupMenuHeight(menu);
  // Flips above the button if it does not fit below. Example: a 24-pixel button whose bottom is at
  // screen y 924, a 200-pixel menu and a work-area bottom of 1040 give 1124 > 1040, so y becomes
  // 924 - 226 = 698; the menu then ends two pixels above the button top at 900.
  if (p.Y + menuHeight > workArea.Bottom) p.Y -= menuHeight + Height() + 2;
  TPopupAlignment alignment = FPopupAlignment;
  // At a work-area edge the alignment is turned to open inwards.
  if (p.X <= workArea.Left)
    alignment = paRight;
  else if (p.X >= workArea.Right)
    alignment = paLeft;
  TDispatchHold hold(this);
  // The menu may be freed while it is shown; the weak reference keeps the alignment restore from
  // touching a freed menu.
  TWeakRef<TPopupMenu> menuRef(menu);
  const TPopupAlignment saved = menu->Alignment();
  menu->SetAlignment(alignment);
  menu->SetPopupComponent(this);
  {
    Finally restore([&] {
      if (menuRef) menu->SetAlignment(saved);
    });
    menu->Popup(p.X, p.Y);
  }
  // Close-up is posted rather than handled here, so that VLMCloseUpPopupMenu can see the mouse
  // press still queued from closing the menu.
  if (!ComponentState().Contains(csDestroying) && HandleAllocated()) PostMessageW(WindowHandle(), VLM_CLOSEUPPOPUPMENU, 0, 0);
}

void TvlCustomButton::VLMDropDownPopupMenu(TMessage&) { DoDropDownMenu(); }

// The press that closed the menu on the menu part must not open it again.
void TvlCustomButton::VLMCloseUpPopupMenu(TMessage&) {
  // A press already recorded on the menu part counts as closing; otherwise a queued left press is
  // peeked without removing it.
  Boolean closing = FInternalState.Contains(bisMenuButtonPressed);
  MSG msg{};
  // If that press is on the menu part, DropDownMenuRequest ignores it until MouseUp clears the
  // flag.
  if (!closing && HandleAllocated() &&
      PeekMessageW(&msg, WindowHandle(), WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE) &&
      (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK))
    closing = IsMenuPartAt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
  FIsDropDownMenuClosing = closing;
  FInternalState.Exclude(bisMenuVisible);
  Repaint();
}

// --- Messages ---

void TvlCustomButton::WndProc(TMessage& Message) {
  const Boolean designing = ComponentState().Contains(csDesigning);
  // Non-focusable speed buttons take left presses here and never pass them to the base window
  // procedure; a double click goes to DblClick.
  if (IsSpeedMode() && !CanBeFocused() && !designing) {
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
      const TShiftState shift = KeysToShiftState(Word(Message.WParam));
      const Integer x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
      if (Message.Msg == WM_LBUTTONDOWN)
        MouseDown(mbLeft, shift, x, y);
      else
        DblClick();
      return;
    }
  } else if (Message.Msg == WM_LBUTTONDBLCLK) {
    // Other buttons treat a double click as a second ordinary press.
    Message.Msg = WM_LBUTTONDOWN;
  }
  inherited::WndProc(Message);
}

void TvlCustomButton::Dispatch(TMessage& Message) {
  // The message table: each handled message goes to its handler, and all others go to the base
  // class.
  switch (Message.Msg) {
    case CN_DRAWITEM: CNDrawItem(Message); break;
    case CN_MEASUREITEM: CNMeasureItem(Message); break;
    case CN_COMMAND: CNCommand(Message); break;
    case CN_KEYDOWN: CNKeyDown(Message); break;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_BUTTONPRESSED: CMButtonPressed(Message); break;
    case WM_CAPTURECHANGED: WMCaptureChanged(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    case VLM_DROPDOWNPOPUPMENU: VLMDropDownPopupMenu(Message); break;
    case VLM_CLOSEUPPOPUPMENU: VLMCloseUpPopupMenu(Message); break;
    default: inherited::Dispatch(Message);
  }
}
