// Container styles, the four-style set and the style controller.
#include <algorithm>

#include "lib/lookandfeel/vlContainer.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Graphics.h"

namespace {

TvlStyleController* FallbackStyleController{};

// Names indexed by TvlContainerStyleValue. GetStyleValueName reads this table for values 0 through
// 9, so its ten entries must stay in the enumeration's order.
const Char* const StyleValueNames[] = {u"BorderColor", u"BorderStyle", u"Color",  u"Edges",     u"Font",
                                        u"HotTrack",    u"Shadow",      u"TextColor", u"TextStyle", u"TransparentBorder"};

// The border style a state shows by default, by the base style's border.
TvlContainerBorderStyle StateBorderStyle(TvlContainerBorderStyle ABase, Boolean AHighlighted) {
  // A state that is not highlighted keeps the base border. A highlighted one steps one level up:
  // cbsNone becomes cbsFlat, cbsSingle becomes cbsThick and cbsFlat becomes cbs3D. Every other
  // border stays as it is.
  if (!AHighlighted) return ABase;
  switch (ABase) {
    case cbsNone: return cbsFlat;
    case cbsSingle: return cbsThick;
    case cbsFlat: return cbs3D;
    default: return ABase;
  }
}

}  // namespace

// Styles read the fallback only when SetStyleController or StyleController runs. Changing it does
// not relink styles that are already linked to the old one.
TvlStyleController* vlGetFallbackStyleController() { return FallbackStyleController; }
void vlSetFallbackStyleController(TvlStyleController* AController) { FallbackStyleController = AController; }

Integer vlGetBorderStyleWidth(TvlContainerBorderStyle AStyle) {
  // AStyle is used as an index with no range check, so it must be one of the declared styles, and
  // the table needs one entry per style in declaration order.
  static const Integer widths[] = {0, 1, 2, 2, 2, 1, 1};
  return widths[AStyle];
}

Integer vlGetPaintedBorderWidth(TvlContainerBorderStyle AStyle, TvlCustomLookAndFeelPainterClass APainter) {
  // Without a painter class the table width applies. With one, only cbsNone (0) and cbsThick (2)
  // differ from a one-pixel border.
  if (!APainter) return vlGetBorderStyleWidth(AStyle);
  return AStyle == cbsNone ? 0 : AStyle == cbsThick ? 2 : 1;
}

Integer vlGetLookAndFeelBorderWidth(TvlLookAndFeelKind AKind) {
  // Flat and standard kinds get two-pixel borders; every other kind gets one.
  return AKind == lfFlat || AKind == lfStandard ? 2 : 1;
}

// --- TvlContainerStyle --------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlContainerStyle, P) {
  // Each value's Stored predicate is its OwnAssigned bit. A value inherited from the normal state
  // or from a controller is therefore never written to the stream. Only values this style set
  // itself are saved.
  P.Property(u"BorderColor", &TvlContainerStyle::BorderColor, &TvlContainerStyle::SetBorderColor)
      .Type(TypeInfo<TColor>())
      .Stored([](TvlContainerStyle* S) { return S->OwnAssigned(TvlContainerStyle::svBorderColor); });
  P.Property(u"BorderStyle", &TvlContainerStyle::BorderStyle, &TvlContainerStyle::SetBorderStyle)
      .Stored([](TvlContainerStyle* S) { return S->OwnAssigned(TvlContainerStyle::svBorderStyle); });
  P.Property(u"Color", &TvlContainerStyle::Color, &TvlContainerStyle::SetColor)
      .Stored([](TvlContainerStyle* S) { return S->OwnAssigned(TvlContainerStyle::svColor); });
  P.Property(u"Edges", &TvlContainerStyle::Edges, &TvlContainerStyle::SetEdges)
      .Stored([](TvlContainerStyle* S) { return S->OwnAssigned(TvlContainerStyle::svEdges); });
  P.Property(u"Font", &TvlContainerStyle::Font, &TvlContainerStyle::SetFont)
      .Stored([](TvlContainerStyle* S) { return S->OwnAssigned(TvlContainerStyle::svFont); });
  P.Property(u"HotTrack", &TvlContainerStyle::HotTrack, &TvlContainerStyle::SetHotTrack)
      .Stored([](TvlContainerStyle* S) { return S->OwnAssigned(TvlContainerStyle::svHotTrack); });
  // LookAndFeel has no Stored predicate, unlike the other properties here.
  P.Property(u"LookAndFeel", &TvlContainerStyle::LookAndFeel, &TvlContainerStyle::SetLookAndFeel);
  P.Property(u"Shadow", &TvlContainerStyle::Shadow, &TvlContainerStyle::SetShadow)
      .Stored([](TvlContainerStyle* S) { return S->OwnAssigned(TvlContainerStyle::svShadow); });
  // Only the normal-state style stores the link. State styles forward SetStyleController to their
  // parent, so saving the link there would duplicate it.
  P.Property(u"StyleController", &TvlContainerStyle::StyleController, &TvlContainerStyle::SetStyleController)
      .Stored([](TvlContainerStyle* S) { return S->State() == csNormal; });
  P.Property(u"TextColor", &TvlContainerStyle::TextColor, &TvlContainerStyle::SetTextColor)
      .Stored([](TvlContainerStyle* S) { return S->OwnAssigned(TvlContainerStyle::svTextColor); });
  P.Property(u"TextStyle", &TvlContainerStyle::TextStyle, &TvlContainerStyle::SetTextStyle)
      .Stored([](TvlContainerStyle* S) { return S->OwnAssigned(TvlContainerStyle::svTextStyle); });
  P.Property(u"TransparentBorder", &TvlContainerStyle::TransparentBorder,
             &TvlContainerStyle::SetTransparentBorder)
      .Stored([](TvlContainerStyle* S) { return S->OwnAssigned(TvlContainerStyle::svTransparentBorder); });
}

void TvlContainerStyle::Create(TPersistent* AOwner, Boolean ADirectAccessMode, TvlContainerStyle* AParentStyle,
                               TvlContainerStateItem AState) {
  inherited::Create(AOwner);
  FOwner = AOwner;
  FState = AState;
  FDirectAccessMode = ADirectAccessMode;
  // Only non-normal states keep a parent. A csNormal style is always its own base, even if a
  // parent was passed in.
  if (AState != csNormal) FParentStyle = AParentStyle;
  // A direct-access style reads Color, Font, TextColor and TextStyle from StyleData. Those four
  // therefore count as assigned from the start.
  if (ADirectAccessMode)
    FAssignedValues = TvlContainerStyleValues{Byte(svColor), Byte(svFont), Byte(svTextColor), Byte(svTextStyle)};
  // Only a base style outside direct access mode owns a font. State styles reach it through
  // BaseStyle, and direct-access styles use StyleData.Font.
  if (!FParentStyle && !ADirectAccessMode) {
    FFont = New<TFont>();
    FFont->SetOnChange(TNotifyEvent(this, &TvlContainerStyle::HandleFontChange));
  }
  // Each style has its own buffer, which GetVisibleFont overwrites on every call.
  FVisibleFont = New<TFont>();
  if (!FParentStyle) {
    // Only the base style owns a LookAndFeel, and its changes turn into this style's change
    // notice.
    FLookAndFeel = New<TvlLookAndFeel>(static_cast<TPersistent*>(this));
    FLookAndFeel->SetOnChanged(TvlLookAndFeelChangedEvent(this, &TvlContainerStyle::LookAndFeelChanged));
    // Passing null links the style to the fallback controller, and that registers the style as one
    // of its listeners.
    SetStyleController(nullptr);  // the default controller
  }
}

void TvlContainerStyle::Destroy() {
  // This is set first so that NotifyChanged stays silent while the members below are freed.
  FIsDestroying = true;
  // Only base styles ever register with a controller, so only they unregister.
  if (!FParentStyle && FStyleController) FStyleController->RemoveListener(this);
  FStyleController = nullptr;
  FreeAndNil(FLookAndFeel);
  FreeAndNil(FVisibleFont);
  FreeAndNil(FFont);
  inherited::Destroy();
}

void TvlContainerStyle::LookAndFeelChanged(TvlLookAndFeel*, TvlLookAndFeelValues) { NotifyChanged(); }

TvlContainer* TvlContainerStyle::Container() { return dynamic_cast<TvlContainer*>(FOwner); }

TvlStyleController* TvlContainerStyle::ActiveStyleController() { return BaseStyle()->FStyleController; }

TvlStyleController* TvlContainerStyle::GetDefaultStyleController() { return vlGetFallbackStyleController(); }

// Walks from this style through the controllers and returns the first style that assigned AValue
// itself. Otherwise it takes the controller linked to this style's base and asks it for its style
// of the same state, then repeats. It returns null when no controller is linked, or when the style
// belongs to the controller it would consult. Example: an active-state style without its own
// BorderColor, whose base links controller C, returns C's active-state style if that style set
// BorderColor.
TvlContainerStyle* TvlContainerStyle::AssignedSource(TvlContainerStyleValue AValue) {
  TvlContainerStyle* s = this;
  // Controllers never link in a circle (the link refuses one); the bound is a guard.
  for (Integer depth = 0; s && depth < 64; ++depth) {
    if (s->OwnAssigned(AValue)) return s;
    TvlStyleController* c = s->ActiveStyleController();
    if (!c || s->FOwner == c) return nullptr;
    s = c->GetStateStyle(s->FState);
  }
  return nullptr;
}

Boolean TvlContainerStyle::IsValueAssigned(TvlContainerStyleValue AValue) {
  // Only the ten values 0 through 9 exist; anything else counts as unassigned.
  if (AValue < 0 || AValue > 9) return false;
  return AssignedSource(AValue) != nullptr;
}

TvlContainerStyleValues TvlContainerStyle::AssignedValues() {
  // In direct access mode every value reports as assigned, whatever FAssignedValues holds.
  if (FDirectAccessMode) {
    TvlContainerStyleValues all;
    for (Integer v = 0; v < GetStyleValueCount(); ++v) all.Include(Byte(v));
    return all;
  }
  return FAssignedValues;
}

void TvlContainerStyle::SetAssignedValues(TvlContainerStyleValues Value) {
  // An equal set is ignored. Otherwise the base style refreshes its font, because removing Font
  // from the set lets UpdateFont copy the controller's font again.
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  BaseStyle()->UpdateFont();
  NotifyChanged();
}

void TvlContainerStyle::NotifyChanged() {
  // The flag is set before the early return, so a notice held back during BeginUpdate is raised
  // later by EndUpdate. Direct-access styles and styles being destroyed never fire OnChanged.
  FModified = true;
  if (FUpdateCount > 0 || FIsDestroying || FDirectAccessMode) return;
  FModified = false;
  if (Assigned(FOnChanged)) FOnChanged(this);
}

void TvlContainerStyle::EndUpdate() {
  // Extra calls cannot push the count below zero. Only the outermost call fires, and it fires one
  // notice for every change collected since BeginUpdate.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FModified) NotifyChanged();
}

// --- Values ---------------------------------------------------------------------------------

TColor TvlContainerStyle::BorderColor() {
  // A direct-access style has no border color of its own and reports clDefault.
  if (FDirectAccessMode) return clDefault;
  if (TvlContainerStyle* s = AssignedSource(svBorderColor)) return s->FBorderColor;
  return GetDefaultBorderColor();
}

TColor TvlContainerStyle::GetDefaultBorderColor() {
  // The base style defaults to clWindowFrame. A disabled state uses clBtnShadow, and every other
  // state follows whatever its normal style reports, inherited values included.
  if (!FParentStyle) return clWindowFrame;
  return FState == csDisabled ? TColor(clBtnShadow) : FParentStyle->BorderColor();
}

void TvlContainerStyle::SetBorderColor(TColor Value) {
  // An equal value is skipped only if it is already assigned. Setting the inherited value
  // explicitly therefore still marks it assigned and pins it.
  if (OwnAssigned(svBorderColor) && FBorderColor == Value) return;
  FBorderColor = Value;
  MarkAssigned(svBorderColor);
  NotifyChanged();
}

TvlContainerBorderStyle TvlContainerStyle::BorderStyle() {
  // A direct-access style checks only its own assignment and never consults controllers.
  if (FDirectAccessMode) return OwnAssigned(svBorderStyle) ? FBorderStyle : GetDefaultBorderStyle();
  if (TvlContainerStyle* s = AssignedSource(svBorderStyle)) return s->FBorderStyle;
  return GetDefaultBorderStyle();
}

TvlContainerBorderStyle TvlContainerStyle::GetDefaultBorderStyle() {
  if (FParentStyle) {
    // A state style shows its own border only when hot tracking is on or the state is csDisabled;
    // otherwise it acts like the normal state. Example: a csHotTrack style with HotTrack on and a
    // cbsSingle parent gives cbsThick. With HotTrack off it gives cbsSingle.
    const TvlContainerStateItem state = (HotTrack() || FState == csDisabled) ? FState : csNormal;
    return StateBorderStyle(FParentStyle->BorderStyle(), state == csActive || state == csHotTrack);
  }
  // The base style's default follows the look-and-feel kind.
  switch (LookAndFeel()->Kind()) {
    case lfFlat: return cbsFlat;
    case lfStandard: return cbs3D;
    case lfOffice11: return cbsOffice11;
    default: return cbsUltraFlat;
  }
}

void TvlContainerStyle::SetBorderStyle(TvlContainerBorderStyle Value) {
  if (OwnAssigned(svBorderStyle) && FBorderStyle == Value) return;
  FBorderStyle = Value;
  MarkAssigned(svBorderStyle);
  NotifyChanged();
}

TColor TvlContainerStyle::ParentColorOfContainer(Boolean& AFound) {
  TvlContainer* c = BaseStyle()->Container();
  // Only the base style of a container that has ParentColor set and a parent takes the parent's
  // color. AFound tells the caller whether that happened.
  AFound = !FParentStyle && c && c->ParentColor() && c->Parent();
  return AFound ? c->Parent()->Color() : TColor(clDefault);
}

TColor TvlContainerStyle::ReadColorValue() {
  if (FDirectAccessMode) return StyleData.Color;
  Boolean found = false;
  const TColor parent = ParentColorOfContainer(found);
  // Here the parent's color wins over any assigned color. GetControlColor checks assigned colors
  // first and ignores the parent for in-place containers.
  if (found) return parent;
  if (TvlContainerStyle* s = AssignedSource(svColor)) return s->FColor;
  return GetDefaultColor();
}

TColor TvlContainerStyle::GetControlColor() {
  if (FDirectAccessMode) return StyleData.Color;
  if (TvlContainerStyle* s = AssignedSource(svColor)) return s->FColor;
  TvlContainer* c = BaseStyle()->Container();
  if (!FParentStyle && c && !c->IsInplace() && c->ParentColor() && c->Parent()) return c->Parent()->Color();
  return GetDefaultColor();
}

TColor TvlContainerStyle::GetDefaultColor() {
  TvlContainer* c = BaseStyle()->Container();
  // The base style uses clBtnFace when there is no container or the container's DefaultParentColor
  // is true, and clWindow otherwise.
  if (!FParentStyle) return (!c || c->DefaultParentColor()) ? TColor(clBtnFace) : TColor(clWindow);
  // A disabled state turns clBtnFace when the container's default is not the parent color. Other
  // states follow the normal style.
  if (FState == csDisabled && c && !c->DefaultParentColor()) return clBtnFace;
  return FParentStyle->Color();
}

void TvlContainerStyle::SetColor(TColor Value) {
  if (OwnAssigned(svColor) && FColor == Value) return;
  FColor = Value;
  MarkAssigned(svColor);
  NotifyChanged();
}

TvlBorders TvlContainerStyle::Edges() {
  // Edges, HotTrack, Shadow and TransparentBorder live only on the base style. State styles read
  // them from their parent, and the setters write to the base style and notify through it.
  if (FDirectAccessMode) return TvlBorders{};
  if (FParentStyle) return FParentStyle->Edges();
  if (TvlContainerStyle* s = AssignedSource(svEdges)) return s->FEdges;
  return GetDefaultEdges();
}

void TvlContainerStyle::SetEdges(TvlBorders Value) {
  // The early return checks the base style's assignment, so a call from any state style compares
  // against the one shared value.
  TvlContainerStyle* b = BaseStyle();
  if (b->OwnAssigned(svEdges) && b->FEdges == Value) return;
  b->FEdges = Value;
  b->MarkAssigned(svEdges);
  b->NotifyChanged();
}

Boolean TvlContainerStyle::HotTrack() {
  if (FDirectAccessMode) return OwnAssigned(svHotTrack) ? FHotTrack : GetDefaultHotTrack();
  if (FParentStyle) return FParentStyle->HotTrack();
  if (TvlContainerStyle* s = AssignedSource(svHotTrack)) return s->FHotTrack;
  return GetDefaultHotTrack();
}

void TvlContainerStyle::SetHotTrack(Boolean Value) {
  TvlContainerStyle* b = BaseStyle();
  if (b->OwnAssigned(svHotTrack) && b->FHotTrack == Value) return;
  b->FHotTrack = Value;
  b->MarkAssigned(svHotTrack);
  b->NotifyChanged();
}

Boolean TvlContainerStyle::Shadow() {
  if (FDirectAccessMode) return false;
  if (FParentStyle) return FParentStyle->Shadow();
  if (TvlContainerStyle* s = AssignedSource(svShadow)) return s->FShadow;
  return GetDefaultShadow();
}

void TvlContainerStyle::SetShadow(Boolean Value) {
  TvlContainerStyle* b = BaseStyle();
  if (b->OwnAssigned(svShadow) && b->FShadow == Value) return;
  b->FShadow = Value;
  b->MarkAssigned(svShadow);
  b->NotifyChanged();
}

Boolean TvlContainerStyle::TransparentBorder() {
  if (FDirectAccessMode) return true;
  if (FParentStyle) return FParentStyle->TransparentBorder();
  if (TvlContainerStyle* s = AssignedSource(svTransparentBorder)) return s->FTransparentBorder;
  return GetDefaultTransparentBorder();
}

void TvlContainerStyle::SetTransparentBorder(Boolean Value) {
  TvlContainerStyle* b = BaseStyle();
  if (b->OwnAssigned(svTransparentBorder) && b->FTransparentBorder == Value) return;
  b->FTransparentBorder = Value;
  b->MarkAssigned(svTransparentBorder);
  b->NotifyChanged();
}

TFont* TvlContainerStyle::Font() {
  // A direct-access style returns the font held in StyleData. Every other style returns the base
  // style's font, which all its states share.
  if (FDirectAccessMode) return StyleData.Font;
  return BaseStyle()->FFont;
}

void TvlContainerStyle::SetFont(TFont* Value) {
  if (FDirectAccessMode) {
    StyleData.Font = Value;
    return;
  }
  TvlContainerStyle* b = BaseStyle();
  // The font is copied rather than kept. A null Value, or a base style without a font, leaves it
  // unchanged.
  if (b->FFont && Value) b->FFont->Assign(Value);  // its OnChange marks Font assigned
}

void TvlContainerStyle::HandleFontChange(TObject*) {
  // Internal copies made by UpdateFont, Assign and RestoreDefaults raise the lock count, so only
  // outside edits pin Font as assigned. A change notice goes out either way.
  if (FFontAssignedValueLockCount == 0) MarkAssigned(svFont);
  NotifyChanged();
}

TColor TvlContainerStyle::GetTextColor() {
  if (FDirectAccessMode) return StyleData.FontColor;
  if (TvlContainerStyle* s = AssignedSource(svTextColor)) return s->FTextColor;
  return GetDefaultTextColor();
}

TColor TvlContainerStyle::GetDefaultTextColor() {
  // A disabled state uses clBtnShadow and other states use the normal style's text color. The base
  // style uses its font's color, or clWindowText when it has no font.
  if (FParentStyle) return FState == csDisabled ? TColor(clBtnShadow) : FParentStyle->TextColor();
  return Font() ? Font()->Color() : TColor(clWindowText);
}

void TvlContainerStyle::SetTextColor(TColor Value) {
  // This compares with the effective value, inherited values included. Setting the color the style
  // already shows leaves it unassigned and still following its source, unlike SetBorderColor.
  if (GetTextColor() == Value) return;
  FTextColor = Value;
  MarkAssigned(svTextColor);
  NotifyChanged();
}

TFontStyles TvlContainerStyle::ReadTextStyle() {
  if (FDirectAccessMode) return StyleData.Font ? StyleData.Font->Style() : TFontStyles{};
  if (TvlContainerStyle* s = AssignedSource(svTextStyle)) return s->FTextStyle;
  return GetDefaultTextStyle();
}

TFontStyles TvlContainerStyle::GetDefaultTextStyle() {
  if (FParentStyle) return FParentStyle->TextStyle();
  return Font() ? Font()->Style() : TFontStyles{};
}

void TvlContainerStyle::SetTextStyle(TFontStyles Value) {
  // As in SetTextColor, setting the effective style again does not mark TextStyle as assigned.
  if (ReadTextStyle() == Value) return;
  FTextStyle = Value;
  MarkAssigned(svTextStyle);
  NotifyChanged();
}

TvlLookAndFeel* TvlContainerStyle::LookAndFeel() { return BaseStyle()->FLookAndFeel; }

TvlContainerStyleValues TvlContainerStyle::GetExtendedStyleHiddenValues() {
  // IsExtendedStylePropertyPublished hides the names of these five values.
  return TvlContainerStyleValues{Byte(svEdges), Byte(svFont), Byte(svHotTrack), Byte(svShadow),
                                 Byte(svTransparentBorder)};
}

Boolean TvlContainerStyle::HasBorder() { return BorderStyle() != cbsNone; }

TFont* TvlContainerStyle::GetVisibleFont() {
  // Without a font the buffer keeps its previous face, and only its color and style are refreshed.
  if (Font()) FVisibleFont->Assign(Font());
  FVisibleFont->SetColor(TextColor());
  FVisibleFont->SetStyle(TextStyle());
  return FVisibleFont;
}

// --- Names ----------------------------------------------------------------------------------

Boolean TvlContainerStyle::GetStyleValueName(TvlContainerStyleValue AStyleValue, String& AName) {
  if (AStyleValue < 0 || AStyleValue > 9) return false;
  AName = StyleValueNames[AStyleValue];
  return true;
}

Boolean TvlContainerStyle::GetStyleValue(const String& APropertyName, TvlContainerStyleValue& AStyleValue) {
  // The search is linear and the first matching name wins. An unknown name returns false and
  // leaves AStyleValue untouched.
  for (Integer v = 0; v < GetStyleValueCount(); ++v) {
    String name;
    if (GetStyleValueName(v, name) && vlStringsEqual(name, APropertyName, false)) {
      AStyleValue = v;
      return true;
    }
  }
  return false;
}

Boolean TvlContainerStyle::IsExtendedStylePropertyPublished(const String& APropertyName) {
  // LookAndFeel and StyleController are never published. Names that are not style values are
  // published, and known values are published unless they are hidden. For example, "Shadow" is
  // hidden and "Color" is published.
  if (vlStringsEqual(APropertyName, u"LookAndFeel", false) || vlStringsEqual(APropertyName, u"StyleController", false))
    return false;
  TvlContainerStyleValue value;
  if (!GetStyleValue(APropertyName, value)) return true;
  return !GetExtendedStyleHiddenValues().Contains(Byte(value));
}

// --- Controller link ------------------------------------------------------------------------

TvlStyleController* TvlContainerStyle::StyleController() {
  TvlStyleController* c = BaseStyle()->FStyleController;
  // A link to the fallback reads as null, so a style linked only to the default is shown and
  // stored as having no controller.
  return c == GetDefaultStyleController() ? nullptr : c;
}

void TvlContainerStyle::SetStyleController(TvlStyleController* Value) {
  // State styles forward the call to their normal style, which keeps a single link for the whole
  // set.
  if (FParentStyle) {
    FParentStyle->SetStyleController(Value);
    return;
  }
  TvlStyleController* fallback = GetDefaultStyleController();
  if (fallback && FOwner == fallback) return;  // the default controller's styles link to none
  // Null means the fallback controller.
  if (!Value) Value = fallback;
  // Refuse a link that would close a circle through the controllers' own styles.
  for (TvlStyleController* c = Value; c && c != fallback;) {
    TvlContainerStyle* normal = c->GetNormalStyle();
    if (normal == this) return;
    c = normal->FStyleController;
  }
  // Relinking to the current controller sends no notice.
  if (Value == FStyleController) return;
  if (FStyleController) FStyleController->RemoveListener(this);
  FStyleController = Value;
  if (FStyleController) FStyleController->AddListener(this);
  // The listener lists are updated before the notice, so UpdateFont already sees the new
  // controller.
  StyleControllerChanged(FStyleController);
}

void TvlContainerStyle::StyleControllerChanged(TvlStyleController*) {
  UpdateFont();
  NotifyChanged();
}

void TvlContainerStyle::StyleControllerRemoved(TvlStyleController* AController) {
  // The controller's destructor calls this after popping the style from its list. Clearing the
  // field first keeps SetStyleController from calling RemoveListener on the dying controller, and
  // the style then falls back to the default controller.
  if (AController == FStyleController) {
    FStyleController = nullptr;  // already leaving the controller's list
    SetStyleController(nullptr);
  }
}

void TvlContainerStyle::UpdateFont() {
  // Only a base style that owns a font it did not assign itself follows the controller's font.
  if (FParentStyle || FDirectAccessMode || !FFont || OwnAssigned(svFont)) return;
  ++FFontAssignedValueLockCount;
  // Finally releases the lock even if Assign throws, so later outside edits still mark Font as
  // assigned.
  Finally unlock([&] { --FFontAssignedValueLockCount; });
  TvlStyleController* c = FStyleController;
  TvlContainerStyle* source = c && FOwner != c ? c->GetNormalStyle()->AssignedSource(svFont) : nullptr;
  if (source) {
    FFont->Assign(source->Font());
  } else {
    TvlContainer* container = Container();
    // When no controller supplies a font and the container uses its parent's font, FFont is left
    // as it is. Otherwise it is reset to a new TFont's defaults.
    if (!container || !container->ParentFont()) {
      TFont* def = New<TFont>();
      FFont->Assign(def);
      Free(def);
    }
  }
}

void TvlContainerStyle::Assign(TPersistent* Source) {
  TvlContainerStyle* src = dynamic_cast<TvlContainerStyle*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  // Everything is batched under one update, so the whole copy raises a single notice from
  // EndUpdate.
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  // Only a base style owns the controller link and the look-and-feel, so only it copies them.
  if (!FParentStyle) {
    SetStyleController(src->StyleController());
    LookAndFeel()->Assign(src->LookAndFeel());
  }
  FBorderColor = src->FBorderColor;
  FBorderStyle = src->FBorderStyle;
  FEdges = src->FEdges;
  FHotTrack = src->FHotTrack;
  FShadow = src->FShadow;
  FTransparentBorder = src->FTransparentBorder;
  FColor = src->FColor;
  if (FDirectAccessMode) {
    // A direct-access target keeps the source's font pointer and its effective text color rather
    // than copying the font.
    StyleData.Font = src->Font();
    StyleData.FontColor = src->TextColor();
  } else {
    if (FFont && src->Font()) {
      ++FFontAssignedValueLockCount;
      FFont->Assign(src->Font());
      // A direct-access source keeps its text color in StyleData, not in its font, so that color
      // is put on the copied font.
      if (src->FDirectAccessMode) FFont->SetColor(src->TextColor());
      --FFontAssignedValueLockCount;
    }
    // Effective values are copied here, so inherited ones become stored values. They stay
    // unassigned unless the source's set, copied next, contains them.
    FTextColor = src->TextColor();
    FTextStyle = src->TextStyle();
  }
  // The source's set replaces this style's set, overriding anything marked during the copy.
  FAssignedValues = src->FAssignedValues;
  // This forces EndUpdate to notify even though no setter ran.
  FModified = true;
}

void TvlContainerStyle::RestoreDefaults() {
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  FAssignedValues = TvlContainerStyleValues{};
  if (!FParentStyle) LookAndFeel()->Reset();
  TvlContainer* c = BaseStyle()->Container();
  if (c) {
    // With a container, defaults mean not taking the parent's color but taking the parent's font.
    c->SetParentColor(false);
    c->SetParentFont(true);
  } else if (!FDirectAccessMode && FFont) {
    ++FFontAssignedValueLockCount;
    TFont* def = New<TFont>();
    FFont->Assign(def);
    Free(def);
    --FFontAssignedValueLockCount;
  }
  // When the container defaults to its parent's color, ParentColor is turned back on unless the
  // linked controller's normal style supplies a Color.
  if (c && c->DefaultParentColor()) {
    TvlStyleController* ctrl = ActiveStyleController();
    if (!(ctrl && ctrl->GetNormalStyle()->IsValueAssigned(svColor))) c->SetParentColor(true);
  }
  FModified = true;
}

// --- TvlContainerStyles ----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlContainerStyles)

void TvlContainerStyles::Create(TPersistent* AOwner, TvlContainerStyleClass AStyleClass) {
  inherited::Create();
  // The normal style is created first, so FStyles[csNormal] is a valid parent for the three state
  // styles. For the normal style itself, Create discards the parent argument.
  for (TvlContainerStateItem s : {csNormal, csActive, csDisabled, csHotTrack})
    FStyles[s] = CreateFrom(AStyleClass, AOwner, Boolean(false), FStyles[csNormal], s);
}

void TvlContainerStyles::Destroy() {
  // Styles are freed in reverse order, so each state style goes before the normal style it refers
  // to.
  for (Integer s = csHotTrack; s >= csNormal; --s) FreeAndNil(FStyles[s]);
  inherited::Destroy();
}

void TvlContainerStyles::RestoreDefaults() {
  for (TvlContainerStyle* s : FStyles) s->RestoreDefaults();
}

void TvlContainerStyles::SetOnChanged(const TNotifyEvent& Value) {
  for (TvlContainerStyle* s : FStyles) s->SetOnChanged(Value);
}

// --- TvlStyleController -------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlStyleController, P) {
  P.Property(u"FakeStyleController", &TvlStyleController::FakeStyleController,
             &TvlStyleController::SetFakeStyleController);
  P.Property(u"OnStyleChanged", &TvlStyleController::OnStyleChanged, &TvlStyleController::SetOnStyleChanged);
}

void TvlStyleController::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The controller owns a four-style set whose styles have the controller as owner. Any change to
  // one of them runs NotifyStyleChanged.
  FStyles = CreateFrom(GetStylesClass(), static_cast<TPersistent*>(this), GetStyleClass());
  FStyles->SetOnChanged(TNotifyEvent(this, &TvlStyleController::NotifyStyleChanged));
}

void TvlStyleController::Destroy() {
  FIsDestruction = true;
  // Each listener is popped before it is told, so its own unlinking finds nothing left to remove
  // here. Each listener also loses this controller's look-and-feel as its master.
  while (!FListeners.empty()) {
    TvlContainerStyle* s = FListeners.back();
    FListeners.pop_back();
    if (s->FLookAndFeel) s->FLookAndFeel->SetMasterLookAndFeel(nullptr);
    s->StyleControllerRemoved(this);
  }
  FreeAndNil(FStyles);
  inherited::Destroy();
}

void TvlStyleController::Loaded() {
  inherited::Loaded();
  // After streaming, listeners are told once so they pick up the loaded values.
  NotifyStyleChanged();
}

void TvlStyleController::AddListener(TvlContainerStyle* AStyle) {
  // Duplicates are ignored. A listener's look-and-feel takes the normal style's look-and-feel as
  // its master.
  if (std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end()) return;
  FListeners.push_back(AStyle);
  if (AStyle->FLookAndFeel) AStyle->FLookAndFeel->SetMasterLookAndFeel(GetNormalStyle()->LookAndFeel());
}

void TvlStyleController::RemoveListener(TvlContainerStyle* AStyle) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AStyle);
  if (it == FListeners.end()) return;
  FListeners.erase(it);
  if (AStyle->FLookAndFeel) AStyle->FLookAndFeel->SetMasterLookAndFeel(nullptr);
}

void TvlStyleController::NotifyStyleChanged(TObject*) {
  if (Assigned(FOnStyleChanged)) FOnStyleChanged(this);
  // OnStyleChanged still fires during destruction, but listeners are not told then.
  if (FIsDestruction) return;
  // The loop runs over a copy, so handlers that link or unlink styles while being notified cannot
  // invalidate it.
  std::vector<TvlContainerStyle*> listeners = FListeners;
  for (TvlContainerStyle* s : listeners) s->StyleControllerChanged(this);
}

void TvlStyleController::ScaleFont(Integer M, Integer D) {
  TvlContainerStyle* normal = GetNormalStyle();
  // The controller scales only a font its normal style assigned itself, and only once
  // (FIsFontScaled). Example: size 10 with M=144 and D=96 becomes MulDiv(10,144,96)=15. Otherwise
  // the call passes to the linked controller, which supplies the font.
  if (normal->IsValueAssigned(TvlContainerStyle::svFont) && normal->OwnAssigned(TvlContainerStyle::svFont)) {
    if (!FIsFontScaled) {
      normal->Font()->SetSize(MulDiv(normal->Font()->Size(), M, D));
      FIsFontScaled = true;
    }
  } else if (TvlStyleController* c = normal->FStyleController; c && c != this) {
    c->ScaleFont(M, D);
  }
}
