/*
 * Implements a text editor whose content is treated as a link. The properties hold the link
 * colour, prefix, start key, single-click mode and prefix policy, and select the hyperlink style
 * and view info. Those draw the text underlined in the link colour, both in the editor and in a
 * cell. The editor opens the link on the start key, on a double click or, in single-click mode, on
 * a left click released with no selection. StartLink then runs the OnStartClick handlers, or else
 * passes the trimmed, optionally prefixed text to OpenLink. Unit start-up registers the
 * properties, the filter helper and the classes once; the matching shutdown undoes the first two.
 */
#include "lib/editors/text/vlHyperLinkEdit.h"

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/LinkOpener.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

String DefaultPrefix() { return vlGetResourceStringText(svlSHyperLinkPrefix); }

// Lowers only A to Z, so the prefix comparison ignores ASCII case and leaves every other character
// as it is.
Char AsciiLower(Char C) { return C >= u'A' && C <= u'Z' ? Char(C - u'A' + u'a') : C; }

// An empty prefix matches any text; a text shorter than the prefix never matches.
Boolean StartsWithNoCase(const String& S, const String& APrefix) {
  if (S.size() < APrefix.size()) return false;
  for (size_t i = 0; i < APrefix.size(); ++i)
    if (AsciiLower(S[i]) != AsciiLower(APrefix[i])) return false;
  return true;
}

}  // namespace

// --- Properties -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomHyperLinkEditProperties)

void TvlCustomHyperLinkEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FLinkColor = clBlue;
  // Read from a resource string; DefineProperties compares against the same text to decide whether
  // to write Prefix.
  FPrefix = DefaultPrefix();
  FStartKey = vlHyperLinkDefaultStartKey;
  FUsePrefix = upAlways;
  // Link text is not selected on entering the editor, matching the published AutoSelect default of
  // false.
  SetAutoSelect(false);
}

void TvlCustomHyperLinkEditProperties::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // Written only when it differs from the default prefix (of an ancestor, when there is one).
  String base = DefaultPrefix();
  // When an ancestor is being compared, the ancestor's prefix becomes the baseline, so an
  // inherited form writes Prefix only where it overrides the ancestor.
  if (auto* ancestor = dynamic_cast<TvlCustomHyperLinkEditProperties*>(Filer->Ancestor())) base = ancestor->FPrefix;
  // The published Prefix is Stored(false), so this custom property is the only way the prefix
  // reaches the stream.
  Filer->DefineProperty(u"Prefix", TReaderProc(this, &TvlCustomHyperLinkEditProperties::ReadPrefix),
                        TWriterProc(this, &TvlCustomHyperLinkEditProperties::WritePrefix), FPrefix != base);
}

void TvlCustomHyperLinkEditProperties::ReadPrefix(TReader* Reader) { FPrefix = Reader->ReadString(); }

void TvlCustomHyperLinkEditProperties::WritePrefix(TWriter* Writer) { Writer->WriteString(FPrefix); }

void TvlCustomHyperLinkEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TvlCustomHyperLinkEditProperties*>(Source);
  // A source of another kind copies only what the base class understands.
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  // BeginUpdate, with EndUpdate guaranteed by Finally even if a setter throws, batches the
  // setters' change notifications.
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  inherited::Assign(Source);
  SetLinkColor(s->FLinkColor);
  // SetPrefix, SetStartKey and SetUsePrefix only store the value, while SetLinkColor and
  // SetSingleClick call Changed when the value differs.
  SetPrefix(s->FPrefix);
  SetSingleClick(s->FSingleClick);
  SetStartKey(s->FStartKey);
  SetUsePrefix(s->FUsePrefix);
  SetOnStartClick(s->FOnStartClick);
}

TvlCustomEditClass TvlCustomHyperLinkEditProperties::GetContainerClass() const {
  return ClassOf<TvlHyperLinkEdit>();
}

TvlCustomEditStyleClass TvlCustomHyperLinkEditProperties::GetStyleClass() const {
  return ClassOf<TvlHyperLinkStyle>();
}

TvlCustomEditViewInfoClass TvlCustomHyperLinkEditProperties::GetViewInfoClass() const {
  return ClassOf<TvlHyperLinkEditViewInfo>();
}

TvlEditSupportedOperations TvlCustomHyperLinkEditProperties::GetSupportedOperations() {
  TvlEditSupportedOperations ops = inherited::GetSupportedOperations();
  // Single-click mode asks the framework to hot-track at all times, in line with IsHotTrack in the
  // view info.
  if (FSingleClick) ops.Include(esoAlwaysHotTrack);
  return ops;
}

void TvlCustomHyperLinkEditProperties::SetLinkColor(TColor Value) {
  // Equal values return early so no change notification fires.
  if (FLinkColor == Value) return;
  FLinkColor = Value;
  Changed();
}

void TvlCustomHyperLinkEditProperties::SetSingleClick(Boolean Value) {
  if (FSingleClick == Value) return;
  FSingleClick = Value;
  Changed();
}

// A text that already names its scheme keeps it: "HTTP://x" is not made
// "http://HTTP://x", nor "mailto:a@b" "http://mailto:a@b".
void TvlCustomHyperLinkEditProperties::AddPrefix(const String& AText, String& Result) {
  Result = Trim(AText);
  if (FPrefix.empty() || Result.empty()) return;
  if (StartsWithNoCase(Result, FPrefix) || HasAllowedLinkScheme(Result)) return;
  Result = Trim(FPrefix + Result);
}

void TvlCustomHyperLinkEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText,
                                                            Boolean& AError, TvlCustomEdit* AEdit) {
  // Only upAlways prefixes the value as it is validated, so the stored value carries the prefix.
  // upOnlyOnExecute adds it in StartLink only, and upNever never adds it.
  if (FUsePrefix == upAlways) {
    String prefixed;
    AddPrefix(VarToStr(ADisplayValue), prefixed);
    ADisplayValue = Variant(prefixed);
  }
  inherited::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlHyperLinkEditProperties, P) {
  using T = TvlHyperLinkEditProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  // AutoComplete is a view of UsePrefix, so only UsePrefix is stored.
  P.Property(u"AutoComplete", &T::AutoComplete, &T::SetAutoComplete).Stored(false);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(false);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  P.Property(u"LinkColor", &T::LinkColor, &T::SetLinkColor).Default(clBlue);
  P.Property(u"LookupItems", &T::LookupItems, &T::SetLookupItems);
  P.Property(u"LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  // Streamed by DefineProperties instead, which compares against the resource default.
  P.Property(u"Prefix", &T::Prefix, &T::SetPrefix).Stored(false);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"StartKey", &T::StartKey, &T::SetStartKey).Default(vlHyperLinkDefaultStartKey);
  P.Property(u"SingleClick", &T::SingleClick, &T::SetSingleClick).Default(false);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"UsePrefix", &T::UsePrefix, &T::SetUsePrefix).Default(upAlways);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(false);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnStartClick", &T::OnStartClick, &T::SetOnStartClick);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// --- Style -----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlHyperLinkStyle)

TColor TvlHyperLinkStyle::GetTextColor() {
  // In direct-access mode the style's own colour is used unchanged.
  if (DirectAccessMode()) return inherited::GetTextColor();
  // Otherwise the owning editor's active LinkColor; clBlue when the style has no hyperlink editor.
  if (auto* edit = dynamic_cast<TvlCustomHyperLinkEdit*>(Edit())) return edit->ActiveProperties()->LinkColor();
  return clBlue;
}

TFontStyles TvlHyperLinkStyle::ReadTextStyle() {
  TFontStyles style = inherited::ReadTextStyle();
  // Every hyperlink style reports underlined text, whatever the base style says.
  style.Include(fsUnderline);
  return style;
}

// --- View info -------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlHyperLinkEditViewInfo)

TvlCustomHyperLinkEditProperties* TvlHyperLinkEditViewInfo::LinkProperties() const {
  return dynamic_cast<TvlCustomHyperLinkEditProperties*>(EditProperties);
}

TColor TvlHyperLinkEditViewInfo::GetLinkColor() {
  TvlCustomHyperLinkEditProperties* p = LinkProperties();
  const TColor color = p ? p->LinkColor() : clBlue;
  // clBlue counts as the default and gives way to the painter's hyperlink colour; any other colour
  // is used as set. With no hyperlink properties clBlue is assumed, so a painter's colour still
  // applies.
  if (color == clBlue && Painter) return Painter->DefaultHyperlinkTextColor();
  return color;
}

void TvlHyperLinkEditViewInfo::GetEditPainterColors(TColor& ABackground, TColor& ATextColor) {
  inherited::GetEditPainterColors(ABackground, ATextColor);
  // A cell keeps the style's text colour: PrepareCanvasFont needs the
  // selection's colour for a selected cell.
  if (Edit) ATextColor = GetLinkColor();
}

Boolean TvlHyperLinkEditViewInfo::IsHotTrack() {
  TvlCustomHyperLinkEditProperties* p = LinkProperties();
  // Single-click mode makes the view hot-track regardless of the base result.
  return inherited::IsHotTrack() || (p && p->SingleClick());
}

Boolean TvlHyperLinkEditViewInfo::IsHotTrack(const TPoint& P) {
  TvlCustomHyperLinkEditProperties* p = LinkProperties();
  return inherited::IsHotTrack(P) || (p && p->SingleClick());
}

void TvlHyperLinkEditViewInfo::PrepareCanvasFont(TvlCanvas* ACanvas) {
  inherited::PrepareCanvasFont(ACanvas);
  // With an editor present the colour comes from GetEditPainterColors, so only cell painting is
  // changed here.
  if (Edit) return;
  TFontStyles style = ACanvas->Font()->Style();
  style.Include(fsUnderline);
  ACanvas->Font()->SetStyle(style);
  // A selected cell uses TextColor rather than the link colour.
  ACanvas->Font()->SetColor(IsSelected ? TextColor : GetLinkColor());
}

// --- The editor ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomHyperLinkEdit)

void TvlCustomHyperLinkEdit::PropertiesChanged(TObject* Sender) {
  TDispatchHold hold(this);
  inherited::PropertiesChanged(Sender);
  // A new LinkColor shows at once.
  if (!IsDestroying()) StyleChanged(Style());
}

void TvlCustomHyperLinkEdit::StartLink() {
  TDispatchHold hold(this);
  TvlCustomHyperLinkEditProperties* own = Properties();
  TvlCustomHyperLinkEditProperties* active = ActiveProperties();
  // handled is taken before any handler runs, so a handler that clears OnStartClick still
  // suppresses the default open. A repository item's active properties can carry their own
  // handler, which fires after the editor's own.
  const Boolean handled = Assigned(own->OnStartClick()) || (RepositoryItem() && Assigned(active->OnStartClick()));
  if (Assigned(own->OnStartClick())) own->OnStartClick()(this);
  // A handler may destroy the editor, so the second handler and the default open are skipped once
  // destruction has begun.
  if (!IsDestroying() && RepositoryItem() && Assigned(ActiveProperties()->OnStartClick()))
    ActiveProperties()->OnStartClick()(this);
  if (handled || IsDestroying()) return;
  String link = Trim(Text());
  // upOnlyOnExecute and upAlways both prefix here; with upNever the trimmed text goes out as
  // typed.
  if (ActiveProperties()->UsePrefix() != upNever) {
    String prefixed;
    ActiveProperties()->AddPrefix(link, prefixed);
    link = prefixed;
  }
  // Only web and mail addresses are opened; the opener's answer is not used.
  if (!link.empty()) OpenLink(link);
}

void TvlCustomHyperLinkEdit::KeyDown(Word& Key, TShiftState Shift) {
  const Word startKey = ActiveProperties()->StartKey();
  // A StartKey of 0 disables the key. ShortCut folds Key and Shift into one value so it can be
  // compared with the stored shortcut.
  if (startKey != 0 && ShortCut(Key, Shift) == startKey) {
    // The character this key makes (Ctrl+Enter: a line feed) is not typed.
    MSG msg{};
    // The character message is removed from the editor's window, or, when none was found there,
    // from the inner control's window.
    if (!(HandleAllocated() && PeekMessageW(&msg, WindowHandle(), WM_CHAR, WM_CHAR, PM_REMOVE)) && InnerControl() &&
        InnerControl()->HandleAllocated())
      PeekMessageW(&msg, InnerControl()->WindowHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    // Clearing Key keeps the base class from handling the keystroke too.
    Key = 0;
    StartLink();
    return;
  }
  inherited::KeyDown(Key, Shift);
}

void TvlCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  // Without single-click mode, a left double click inside the client area opens the link; in
  // single-click mode MouseUp does it instead.
  if (IsDestroying() || Button != mbLeft || ActiveProperties()->SingleClick()) return;
  if (Shift.Contains(ssDouble) && vlPointInRect(ClientBounds(), TPoint{X, Y})) StartLink();
}

void TvlCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (IsDestroying() || Button != mbLeft || !ActiveProperties()->SingleClick()) return;
  // A click that ends a text selection does not open the link.
  if (vlPointInRect(ClientBounds(), TPoint{X, Y}) && SelLength() == 0) StartLink();
}

void TvlCustomHyperLinkEdit::ApplyCursor(TCursor ACursor) {
  // The inner control, the editor and the current Windows cursor all change, so the new shape
  // shows at once.
  if (InnerControl()) InnerControl()->SetCursor(ACursor);
  SetCursor(ACursor);
  win::SetCursor(Screen->Cursors(ACursor));
}

void TvlCustomHyperLinkEdit::ShowHandCursor() {
  // The hand is shown only in single-click mode and only over a default cursor, so a custom Cursor
  // is left alone and FSaveCursor holds crDefault.
  if (!ActiveProperties()->SingleClick() || FHandShown || Cursor() != crDefault) return;
  FSaveCursor = Cursor();
  FHandShown = true;
  ApplyCursor(crvlHandPoint);
}

void TvlCustomHyperLinkEdit::RestoreCursor() {
  // Guarded so that a leave without a matching ShowHandCursor keeps the current cursor.
  if (!FHandShown) return;
  FHandShown = false;
  ApplyCursor(FSaveCursor);
}

void TvlCustomHyperLinkEdit::MouseEnter(TControl* AControl) {
  inherited::MouseEnter(AControl);
  ShowHandCursor();
}

void TvlCustomHyperLinkEdit::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  RestoreCursor();
}

void TvlCustomHyperLinkEdit::ActivateByMouse(TShiftState AShift, Integer AX, Integer AY,
                                             TvlCustomEditData*& AEditData) {
  // The hand is shown before the base activation when the editor is activated by a mouse click.
  ShowHandCursor();
  inherited::ActivateByMouse(AShift, AX, AY, AEditData);
}

// A click in single-click mode opens the link; it must not select it first.
void TvlCustomHyperLinkEdit::SelectAll() {
  if (IsInplace() && ActiveProperties()->SingleClick()) return;
  inherited::SelectAll();
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlHyperLinkEdit, P) {
  using T = TvlHyperLinkEdit;
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  P.Property(u"Text", &T::Text, &T::SetTextProp);
}

// --- Filter helper ---------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterHyperLinkEditHelper)

TvlCustomEditClass TvlFilterHyperLinkEditHelper::GetFilterEditClass() const { return ClassOf<TvlHyperLinkEdit>(); }

// --- The unit --------------------------------------------------------------------------------------------

namespace {

// Counts nested Startup calls; registration happens on the first call and is undone on the last
// Shutdown.
Integer gStartupCount = 0;

void Startup() {
  // Only the first call registers; later calls just count.
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlHyperLinkEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryHyperLinkItem));
  vlFilterEditsController()->Register(ClassOf<TvlHyperLinkEditProperties>(),
                                      ClassOf<TvlFilterHyperLinkEditHelper>());
  RegisterClasses({ClassOf<TvlHyperLinkEdit>(), ClassOf<TvlHyperLinkEditProperties>()});
}

void Shutdown() {
  // A Shutdown without a pending Startup does nothing.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  // Unregistering the helper frees the global filter controller if this was its last pair.
  vlFilterEditsController()->Unregister(ClassOf<TvlHyperLinkEditProperties>(),
                                        ClassOf<TvlFilterHyperLinkEditHelper>());
  // Unregisters from the properties registry only if the registry still exists.
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlHyperLinkEditProperties>());
}

}  // namespace

CL_UNIT_STEPS(vlHyperLinkEdit, &Startup, &Shutdown);
