/*
 * Implements the memo editor and its properties, and registers the properties class with the
 * edit-properties registry, the filter controller and the class list once per counted startup. The
 * properties hold the scroll-bar style, visible line count, returns, tabs and word wrap; each
 * setter signals Changed only on a real change. PropertiesChanged on the editor then pushes these
 * settings to the inner memo's helper. The editor places the platform multi-line edit inside its
 * view info's client rectangle and forwards scrolling to that window. It refreshes its scroll bars
 * after scroll, size and text-change messages. Selection edits and pastes normalize line breaks,
 * are cut to MaxLength while focused, and synchronize the edit value afterwards only when
 * unfocused.
 */
#include "lib/editors/text/vlMemo.h"

#include <algorithm>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlScrollBar.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Counts Startup calls, so only the first one registers and only the Shutdown matching the first
// Startup unregisters.
Integer gStartupCount = 0;

void Startup() {
  // Post-increment: registration happens only when the count was 0 before this call.
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlMemoProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryMemoItem));
  vlFilterEditsController()->Register(ClassOf<TvlMemoProperties>(), ClassOf<TvlFilterMemoHelper>());
  RegisterClasses({ClassOf<TvlMemo>(), ClassOf<TvlMemoProperties>()});
}

void Shutdown() {
  // A Shutdown with no prior Startup leaves the count at 0; otherwise it decrements, and it
  // unregisters only on reaching 0.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  vlFilterEditsController()->Unregister(ClassOf<TvlMemoProperties>(), ClassOf<TvlFilterMemoHelper>());
  // The registry is null-checked here, unlike the filter controller above.
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlMemoProperties>());
}

// The cap on the one-line display text that GetDisplayText returns when the full text is not asked
// for.
constexpr Integer kMaxCellLineLength = 250;

// A cut of the first ACount characters that does not split CR LF or a surrogate pair.
size_t SafePrefix(const String& S, size_t ACount) {
  // A zero count, or a count at or past the end, needs no pair check: for a 5-char S and ACount 9
  // this returns 5.
  if (ACount == 0 || ACount >= S.size()) return std::min(ACount, S.size());
  // a is the last character kept, b the first one dropped.
  const Char a = S[ACount - 1], b = S[ACount];
  // For "ab\r\ncd" and ACount 3 this returns 2, keeping "ab" rather than a lone CR; a high
  // surrogate followed by a low one is likewise dropped whole.
  if ((a == u'\r' && b == u'\n') || (a >= 0xD800 && a <= 0xDBFF && b >= 0xDC00 && b <= 0xDFFF)) return ACount - 1;
  return ACount;
}

}  // namespace

CL_UNIT_STEPS(vlMemo, &Startup, &Shutdown);

// Pasted and replaced text keeps its lines: each break, whatever its kind,
// becomes the CR LF the edit window breaks lines at. A pair of LF CR counts
// as one break (as CR LF does), so "a\n\r\n\rb" holds two breaks, not four.
String vlNormalizeMemoLineBreaks(const String& AText) {
  String r;
  // An eighth more room, since each lone CR or LF grows to two characters.
  r.reserve(AText.size() + AText.size() / 8);
  for (size_t i = 0; i < AText.size(); ++i) {
    const Char c = AText[i];
    if (c != u'\r' && c != u'\n') {
      r.push_back(c);
      continue;
    }
    // Swallows the partner of a two-character break. For "a\n\r\n\rb" the result is "a\r\n\r\nb",
    // while "\r\r" stays two breaks, since a CR's partner can only be LF.
    if (i + 1 < AText.size() && AText[i + 1] == (c == u'\r' ? u'\n' : u'\r')) ++i;
    r.append(u"\r\n");
  }
  return r;
}

// --- Properties -----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomMemoProperties)

void TvlCustomMemoProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // These defaults match the Default values published for TvlMemoProperties; VisibleLineCount
  // stays at its zero initializer.
  FScrollBars = ssNone;
  FWantReturns = true;
  FWantTabs = false;
  FWordWrap = true;
  SetAutoSelect(false);
  // Top-justified, so multi-line text starts at the top of the box.
  TvlCustomEditProperties::Alignment()->SetVert(taTopJustify);
}

void TvlCustomMemoProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TvlCustomMemoProperties*>(Source);
  // A source of any other class gets only the base class's copy.
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  // The update bracket wraps the base copy and all five memo setters, and Finally closes it even
  // if one of them throws.
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  inherited::Assign(Source);
  SetScrollBars(src->ScrollBars());
  SetVisibleLineCount(src->VisibleLineCount());
  SetWantReturns(src->WantReturns());
  SetWantTabs(src->WantTabs());
  SetWordWrap(src->WordWrap());
}

TvlCustomEditViewDataClass TvlCustomMemoProperties::EditViewDataClass() const {
  return ClassOf<TvlCustomMemoViewData>();
}
TvlCustomEditClass TvlCustomMemoProperties::GetContainerClass() const { return ClassOf<TvlMemo>(); }
TvlCustomEditViewInfoClass TvlCustomMemoProperties::GetViewInfoClass() const {
  return ClassOf<TvlCustomMemoViewInfo>();
}

String TvlCustomMemoProperties::GetDisplayText(const Variant& AEditValue, Boolean AFullText, Boolean AIsInplace) {
  // The base text is always fetched whole; AFullText only decides here whether to cut it.
  String text = inherited::GetDisplayText(AEditValue, false, true);
  if (AFullText) return text;
  // The short form keeps text up to the first CR or LF. A 300-char first line is then cut to 250
  // characters, or to 249 if that cut would split a surrogate pair.
  const size_t end = text.find_first_of(u"\r\n");
  if (end != String::npos) text.resize(end);
  if (text.size() > size_t(kMaxCellLineLength)) text.resize(SafePrefix(text, kMaxCellLineLength));
  return text;
}

Integer TvlCustomMemoProperties::GetEditValueSource(Boolean) {
  // Without a default-values provider the source is 1 (text).
  IvlEditDefaultValuesProvider* p = IDefaultValuesProvider();
  return p && p->IsBlob() ? 0 : 1;  // evsValue : evsText
}

void TvlCustomMemoProperties::SetScrollBars(TScrollStyle Value) {
  // Each setter returns early on an unchanged value, so Changed fires only on a real change.
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  Changed();
}

void TvlCustomMemoProperties::SetVisibleLineCount(Integer Value) {
  // Negative counts clamp to 0, e.g. -3 is stored as 0; a count of 0 keeps autosizing off (see
  // AutoSizingActive).
  Value = std::max(Value, 0);
  if (Value == FVisibleLineCount) return;
  FVisibleLineCount = Value;
  Changed();
}

void TvlCustomMemoProperties::SetWantReturns(Boolean Value) {
  if (Value == FWantReturns) return;
  FWantReturns = Value;
  Changed();
}

void TvlCustomMemoProperties::SetWantTabs(Boolean Value) {
  if (Value == FWantTabs) return;
  FWantTabs = Value;
  Changed();
}

void TvlCustomMemoProperties::SetWordWrap(Boolean Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Changed();
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlMemoProperties, P) {
  using T = TvlMemoProperties;
  // Properties whose value equals its Default are not written; the Stored functions decide for the
  // inherited values.
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(false);
  P.Property(u"CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property(u"OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"ScrollBars", &T::ScrollBars, &T::SetScrollBars).Default(ssNone);
  P.Property(u"VisibleLineCount", &T::VisibleLineCount, &T::SetVisibleLineCount).Default(0);
  P.Property(u"WantReturns", &T::WantReturns, &T::SetWantReturns).Default(true);
  P.Property(u"WantTabs", &T::WantTabs, &T::SetWantTabs).Default(false);
  P.Property(u"WordWrap", &T::WordWrap, &T::SetWordWrap).Default(true);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// --- The filter helper -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterMemoHelper)

TvlFilterControlOperators TvlFilterMemoHelper::GetSupportedFilterOperators(TvlCustomEditProperties*,
                                                                          TvlValueTypeClass, Boolean) const {
  TvlFilterControlOperators r;
  // The operator set is fixed, whatever the properties, value type or extended flag.
  for (TvlFilterControlOperator o : {fcoLike, fcoNotLike, fcoBlanks, fcoNonBlanks}) r.Include(o);
  return r;
}

// --- The editor: life ----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomMemo)

void TvlCustomMemo::Initialize() {
  inherited::Initialize();
  if (TvlCustomInnerMemo* inner = InnerMemo()) {
    inner->SetColor(clWindow);
    // Selection changes in the inner memo reach the text edit's InnerSelectionChanged handler.
    inner->SetOnSelChange(TNotifyEvent(this, &TvlCustomTextEdit::InnerSelectionChanged));
  }
  // Sets the default size to 185 by 89 and keeps the current position.
  SetBounds(Left(), Top(), 185, 89);
  FOldScrollPos = 0;
}

TClass TvlCustomMemo::InnerControlClass() const { return ClassOf<TvlCustomInnerMemo>(); }

TvlCustomInnerMemo* TvlCustomMemo::InnerMemo() const {
  // Null when there is no inner edit or when its control is not a memo.
  return InnerEdit() ? dynamic_cast<TvlCustomInnerMemo*>(InnerEdit()->GetControl()) : nullptr;
}

// Null without an inner memo, in which case SetLines does nothing.
TStrings* TvlCustomMemo::Lines() { return InnerMemo() ? InnerMemo()->Lines() : nullptr; }

void TvlCustomMemo::SetLines(TStrings* Value) {
  if (TStrings* lines = Lines()) lines->Assign(Value);
}

TPoint TvlCustomMemo::CaretPos() { return InnerMemo() ? InnerMemo()->CaretPos() : TPoint{}; }

void TvlCustomMemo::SetCaretPos(const TPoint& Value) {
  if (TvlCustomInnerMemo* inner = InnerMemo()) inner->Helper()->SetCaretPos(Value);
}

void TvlCustomMemo::ReadState(TReader* Reader) {
  inherited::ReadState(Reader);
  TStrings* lines = Lines();
  // After streaming, any loaded lines become the edit value; no lines leave the value as it is.
  if (lines && lines->Count() > 0) PrepareEditValue(Variant(lines->Text()), FEditValue, InternalFocused());
}

// Autosizing needs out-of-place use and a VisibleLineCount of at least 1.
Boolean TvlCustomMemo::AutoSizingActive() { return !IsInplace() && ActiveProperties()->VisibleLineCount() >= 1; }

Boolean TvlCustomMemo::InPlaceMode() { return IsInplace() || ActiveProperties()->WantTabs(); }

Boolean TvlCustomMemo::ShouldReplayActivationKey(Word Key) { return Key != VK_RETURN; }

void TvlCustomMemo::FillViewDataState(TvlCustomEditViewData* AViewData) {
  inherited::FillViewDataState(AViewData);
  // The memo's scroll bars belong to the container, not to the view data.
  AViewData->HScrollBar = nullptr;
  AViewData->VScrollBar = nullptr;
}

void TvlCustomMemo::PropertiesChanged(TObject* Sender) {
  if (IsDestroying()) return;
  if (TvlCustomInnerMemo* inner = InnerMemo()) {
    TvlCustomMemoProperties* p = ActiveProperties();
    IvlInnerMemo* memo = inner->Helper();
    // The window is rebuilt only when the scroll style differs; the other three settings are
    // pushed on every call. FCanCreateScrollBars is set first, so HasScrollBars can report bars.
    if (memo->GetScrollBars() != p->ScrollBars()) {
      FCanCreateScrollBars = true;
      memo->SetScrollBars(p->ScrollBars());
      // Making the window again creates or frees the container's scroll bars.
      if (HandleAllocated()) RecreateWnd();
    }
    memo->SetWantReturns(p->WantReturns());
    memo->SetWantTabs(p->WantTabs());
    memo->SetWordWrap(p->WordWrap());
  }
  // The base class runs last, after the inner memo holds the new settings.
  inherited::PropertiesChanged(Sender);
}

void TvlCustomMemo::ApplyStyleToInnerEdit() {
  TvlCustomInnerMemo* inner = InnerMemo();
  // Skipped while the inner memo is absent or still being created.
  if (!inner || inner->ControlState().Contains(csCreating) || !InnerEdit()) return;
  // Bounds stay locked during the restyle, and Finally unlocks them even if an exception is
  // thrown.
  InnerEdit()->LockBounds(true);
  Finally unlock([&] { InnerEdit()->LockBounds(false); });
  TvlCustomEditViewInfo* vi = ViewInfo();
  inner->SetColor(vi->BackgroundColor());
  // A temporary copy carries the view info's text color, so the visible font itself is not
  // changed; Finally frees it.
  TFont* font = New<TFont>();
  Finally freeFont([&] { Free(font); });
  font->Assign(GetVisibleFont());
  font->SetColor(vi->TextColor);
  inner->Font()->Assign(font);
}

// The inner memo covers the text rectangle the view data paints the text
// in, so the text does not move when the editor is entered or left.
void TvlCustomMemo::PlaceInnerControl() {
  TvlCustomInnerMemo* inner = InnerMemo();
  if (!inner) return;
  const Boolean inplace = IsInplace();
  // One pixel inset on each side, three at the bottom out of place. A client rect of 0,0,100,50
  // out of place gives 1,1,99,47, i.e. 98 by 46.
  const TRect off{1, 1, 1, inplace ? 1 : 3};
  const TRect c = ViewInfo()->ClientRect;
  const TRect r{c.Left + off.Left, c.Top + off.Top, c.Right - off.Right, c.Bottom - off.Bottom};
  // Tiny client rectangles give 0, never a negative size.
  const Integer w = std::max(0, r.Width()), h = std::max(0, r.Height());
  // SetBounds runs only when something differs, which avoids needless relayout.
  if (inner->Left() != r.Left || inner->Top() != r.Top || inner->Width() != w || inner->Height() != h)
    inner->SetBounds(r.Left, r.Top, w, h);
}

void TvlCustomMemo::AlignControls(TControl* AControl, TRect& Rect) {
  // Children are aligned in the view info's client rectangle; the passed Rect is ignored.
  TRect r = ViewInfo()->ClientRect;
  TvlCustomEdit::AlignControls(AControl, r);
}

// --- Scroll bars ---------------------------------------------------------------------------------------------

Boolean TvlCustomMemo::HasScrollBars() { return FCanCreateScrollBars && ActiveProperties()->ScrollBars() != ssNone; }

Boolean TvlCustomMemo::CanScrollContentWithoutScrollBars(TvlDirection ADirection) {
  // Only vertical content scrolling works without scroll bars.
  return ADirection == dirUp || ADirection == dirDown;
}

void TvlCustomMemo::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  TvlCustomInnerMemo* inner = InnerMemo();
  if (!inner || !inner->HandleAllocated()) return;
  const HWND h = inner->WindowHandle();
  // Vertical line steps become EM_LINESCROLL by exactly one line up or down.
  if (AScrollBarKind == sbVertical && (AScrollCode == scLineUp || AScrollCode == scLineDown)) {
    SendMessageW(h, EM_LINESCROLL, 0, AScrollCode == scLineUp ? -1 : 1);
  } else {
    TvlScrollBar* bar = AScrollBarKind == sbHorizontal ? static_cast<TvlScrollBar*>(HScrollBar())
                                                       : static_cast<TvlScrollBar*>(VScrollBar());
    // Other codes are rebuilt as a scroll message. The high word holds the position (only its low
    // 16 bits fit) and the low word holds the code. The lParam is the library bar's window, or
    // null.
    const WPARAM w = (WPARAM(Word(AScrollPos)) << 16) | WPARAM(Byte(AScrollCode));
    TMessage m{AScrollBarKind == sbHorizontal ? UINT(WM_HSCROLL) : UINT(WM_VSCROLL), w,
               reinterpret_cast<LPARAM>(bar && bar->HandleAllocated() ? bar->WindowHandle() : nullptr), 0};
    InnerEdit()->CallDefWndProc(m);
  }
  // Reads the position back from the inner window, so the caller gets the position actually
  // reached.
  AScrollPos = GetScrollPos(h, AScrollBarKind == sbHorizontal ? SB_HORZ : SB_VERT);
  // Repaints only while the thumb is tracking and the position moved since the last call.
  if (AScrollCode == scTrack && AScrollPos != FOldScrollPos) inner->Repaint();
  FOldScrollPos = AScrollPos;
  // Afterwards the container's bars are brought in line with the window.
  SetScrollBarsParameters(true);
}

void TvlCustomMemo::EnabledChanged() {
  inherited::EnabledChanged();
  // Enabling or disabling can change the bars' look, so their parameters are set again.
  SetScrollBarsParameters();
}

void TvlCustomMemo::FontChanged() {
  inherited::FontChanged();
  SetScrollBarsParameters();
}

void TvlCustomMemo::HandleInnerEditChange(TObject* Sender) {
  TDispatchHold hold(this);
  inherited::HandleInnerEditChange(Sender);
  // Bars are refreshed after the base handles the change, unless the editor is being destroyed.
  if (!IsDestroying()) UpdateScrollBarsParameters();
}

void TvlCustomMemo::WndProc(TMessage& Message) {
  inherited::WndProc(Message);
  if (IsDestroying()) return;
  // The base class handles each message first; these cases then resync the bars to the window's
  // new size or position.
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case 0xB025:
      UpdateScrollBarsParameters();
      break;
    default: break;
  }
}

void TvlCustomMemo::Dispatch(TMessage& Message) {
  // WM_COMMAND is diverted so edit scroll notifications are seen after the base handles them.
  if (Message.Msg == WM_COMMAND) {
    WMCommand(Message);
    return;
  }
  inherited::Dispatch(Message);
}

void TvlCustomMemo::WMCommand(TMessage& Message) {
  inherited::Dispatch(Message);
  const Word code = HIWORD(Message.WParam);
  // The notification code sits in the high word of wParam.
  if (code == EN_HSCROLL || code == EN_VSCROLL) SetScrollBarsParameters();
}

// --- Keys --------------------------------------------------------------------------------------------------------

Boolean TvlCustomMemo::WantsKey(Word Key, TShiftState Shift, Boolean ATabAlways) {
  TvlCustomMemoProperties* p = ActiveProperties();
  // With WantReturns off, Ctrl+Return is still wanted; with it on, every Return is.
  if (Key == VK_RETURN) return p->WantReturns() || Shift.Contains(ssCtrl);
  if (Key == VK_TAB) return ATabAlways || p->WantTabs();
  return false;
}

Boolean TvlCustomMemo::KeyDownModifiesValue(Word Key, TShiftState Shift) {
  // Keys the memo wants count as changing the value, with ATabAlways false.
  return inherited::KeyDownModifiesValue(Key, Shift) || WantsKey(Key, Shift, false);
}

// In place, the Return that makes a line break goes straight to the editor's
// own handling, so the grid does not take it as a move to the next row.
void TvlCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  // Taken when Ctrl differs from WantReturns: a plain Return with WantReturns on, or Ctrl+Return
  // with it off. With WantReturns on, Ctrl+Return goes to the base KeyDown.
  if (IsInplace() && Key == VK_RETURN && (Shift.Contains(ssCtrl) != ActiveProperties()->WantReturns())) {
    DoEditKeyDown(Key, Shift);
    return;
  }
  inherited::KeyDown(Key, Shift);
}

void TvlCustomMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  inherited::DoEditKeyDown(Key, Shift);
  if (IsDestroying()) return;
  // Ctrl+A, without Shift or Alt, selects all only when there are lines. OnAfterKeyDown is called
  // directly, and the key is then consumed unless the editor was destroyed.
  if ((Key == 'A' || Key == 'a') && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt)) {
    TStrings* lines = Lines();
    if (lines && lines->Count() > 0) {
      SelectAll();
      if (Assigned(OnAfterKeyDown())) OnAfterKeyDown()(this, Key, Shift);
      if (!IsDestroying()) Key = 0;
    }
  }
}

// --- Text changes ------------------------------------------------------------------------------------------------

void TvlCustomMemo::SetSelText(const String& AText) {
  TvlCustomInnerMemo* inner = InnerMemo();
  if (!inner) return;
  // Normalizing first means MaxLength counts each break as the two characters CR LF.
  String text = vlNormalizeMemoLineBreaks(AText);
  const Boolean focused = Focused();
  const Integer maxLength = ActiveProperties()->MaxLength();
  // The cut applies only while focused with a positive MaxLength, and counts from SelStart. For
  // MaxLength 10, SelStart 7 and a 5-char text, room is 3, so 3 characters are kept, or 2 if the
  // third would split CR LF.
  if (focused && maxLength > 0) {
    const Integer before = SelStart();
    if (before + Integer(text.size()) > maxLength) {
      const Integer room = maxLength - before;
      if (room <= 0) return;
      text.resize(SafePrefix(text, size_t(room)));
      // With room 1 and text starting with CR LF, SafePrefix gives 0, so nothing is inserted.
      if (text.empty()) return;
    }
  }
  // A focused change must first be allowed by DoEditing.
  if (focused && !DoEditing()) return;
  TDispatchHold hold(this);
  // Both flags are saved and set for this edit, and Finally restores them unless the editor is
  // being destroyed.
  const Boolean savedKeyboard = IsKeyboardActionNow(), savedInternal = FInternalAction;
  SetKeyboardActionNow(focused);
  FInternalAction = true;
  {
    Finally restore([&] {
      if (IsDestroying()) return;
      SetKeyboardActionNow(savedKeyboard);
      FInternalAction = savedInternal;
    });
    inner->SetSelText(text);
  }
  // Focused edits end here. Unfocused ones synchronize the edit value and then clear the modified
  // flag.
  if (IsDestroying() || focused) return;
  ClearFindSelectionOnValue();
  SynchronizeEditValue();
  if (!IsDestroying()) SetEditModified(false);
}

void TvlCustomMemo::ClearSelection() {
  TvlCustomInnerMemo* inner = InnerMemo();
  // Nothing happens without an inner memo or a selection.
  if (!inner || SelLength() == 0) return;
  const Boolean focused = Focused();
  if (focused && !DoEditing()) return;
  TDispatchHold hold(this);
  const Boolean savedKeyboard = IsKeyboardActionNow(), savedInternal = FInternalAction;
  SetKeyboardActionNow(focused);
  FInternalAction = true;
  {
    Finally restore([&] {
      if (IsDestroying()) return;
      SetKeyboardActionNow(savedKeyboard);
      FInternalAction = savedInternal;
    });
    inner->ClearSelection();
  }
  if (IsDestroying() || focused) return;
  ClearFindSelectionOnValue();
  // As in SetSelText, only unfocused edits synchronize the value here, and the modified flag is
  // left as it is.
  SynchronizeEditValue();
}

void TvlCustomMemo::CutToClipboard() {
  // With an empty selection nothing is copied or cleared.
  if (SelLength() == 0) return;
  CopyToClipboard();
  ClearSelection();
}

// A paste keeps every line of the clipboard's text; MaxLength cuts it as SelText does.
void TvlCustomMemo::PasteFromClipboard() {
  // Only Unicode text is pasted; other clipboard formats are ignored.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return;
  // Goes through SetSelText, so line breaks are normalized and MaxLength applies.
  SetSelText(vlGetClipboardText(HandleAllocated() ? WindowHandle() : nullptr));
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlMemo, P) {
  using T = TvlMemo;
  P.Property(u"Lines", &T::Lines, &T::SetLines);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
}
