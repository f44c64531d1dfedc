/*
 * Shows the toggle states of Caps Lock, Num Lock, Scroll Lock and Insert side by side in one
 * status-bar panel. Each key has an appearance object holding an active and an inactive caption
 * and colour; any change to it reaches the style's Changed through AppearanceChanged. The style
 * owns a notifier that polls the subscribed key codes every 100 ms and asks the bar to recalculate
 * when a stored state differs. GetMinWidth and DrawContent walk the shown keys in the same fixed
 * order with the same width rule, so the measured width matches the drawn boxes.
 */
#include "lib/bars/statusbar/nbStatusBarKeyboardState.h"

#include <algorithm>

#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Windows.h"

namespace {

// Every key shown; the value the style starts with and RestoreDefaults returns to.
constexpr TnbStatusBarKeyboardStates AllKeyboardStates{nbksCapsLock, nbksNumLock, nbksScrollLock, nbksInsert};
// The fixed left-to-right order used for subscribing, measuring, drawing and finding the last key.
// FKeyInfos is indexed by these enum values.
constexpr TnbStatusBarKeyboardState KeyOrder[] = {nbksCapsLock, nbksNumLock, nbksScrollLock, nbksInsert};

// Captions and colours come from form data: the sums stay within Integer.
Integer AddKeyWidths(Integer A, Integer B) {
  // Widened to 64 bits so the sum cannot wrap before it is clamped to the Integer range.
  const long long sum = static_cast<long long>(A) + B;
  return static_cast<Integer>(std::clamp<long long>(sum, MinInt, MaxInt));
}

// GetKeyState's low-order bit is the toggle state. Masking to the low byte drops the high
// "pressed" bit, so a toggled key reads 1 whether or not it is held down.
Integer LowKeyStateByte(Integer AKeyCode) { return win::GetKeyState(AKeyCode) & 0xFF; }

}  // namespace

// --- TnbStatusBarKeyStateAppearance ---------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TnbStatusBarKeyStateAppearance, P) {
  using T = TnbStatusBarKeyStateAppearance;
  // Colours carry declared defaults; the captions declare none.
  P.Property(u"ActiveFontColor", &T::ActiveFontColor, &T::SetActiveFontColor)
      .Type(TypeInfoTColor())
      .Default(clWindowText);
  P.Property(u"InactiveFontColor", &T::InactiveFontColor, &T::SetInactiveFontColor)
      .Type(TypeInfoTColor())
      .Default(clBtnShadow);
  P.Property(u"ActiveCaption", &T::ActiveCaption, &T::SetActiveCaption);
  P.Property(u"InactiveCaption", &T::InactiveCaption, &T::SetInactiveCaption);
}

// Only stores the values. Changed is not called here, so building the object sends no
// notification; the handler is kept for later setter calls.
void TnbStatusBarKeyStateAppearance::Create(TnbStatusBarKeyboardState AId, Integer ACode,
                                            const String& AActiveCaption, TColor AActiveFontColor,
                                            const String& AInactiveCaption, TColor AInactiveFontColor,
                                            const TNotifyEvent& AChangeHandler) {
  FId = AId;
  FCode = ACode;
  FActiveCaption = AActiveCaption;
  FActiveFontColor = AActiveFontColor;
  FInactiveCaption = AInactiveCaption;
  FInactiveFontColor = AInactiveFontColor;
  FOnChange = AChangeHandler;
}

void TnbStatusBarKeyStateAppearance::Assign(TPersistent* Source) {
  // Copies the four published values through the setters, so Changed fires once per value. Id,
  // code and handler are never copied, so the target keeps its own key.
  if (auto* source = dynamic_cast<TnbStatusBarKeyStateAppearance*>(Source)) {
    SetActiveFontColor(source->ActiveFontColor());
    SetInactiveFontColor(source->InactiveFontColor());
    SetActiveCaption(source->ActiveCaption());
    SetInactiveCaption(source->InactiveCaption());
  } else {
    inherited::Assign(Source);
  }
}

void TnbStatusBarKeyStateAppearance::Changed() {
  // No-op when no handler was given.
  if (Assigned(FOnChange)) FOnChange(this);
}

Integer TnbStatusBarKeyStateAppearance::GetRectWidth(TvlCanvas* ACanvas) {
  // Example: captions of 24 and 20 pixels give 28. The result depends on the canvas's current
  // font, so callers assign the panel font first.
  return AddKeyWidths(std::max(ACanvas->TextWidth(FActiveCaption), ACanvas->TextWidth(FInactiveCaption)), 4);
}

void TnbStatusBarKeyStateAppearance::SetActiveFontColor(TColor Value) {
  FActiveFontColor = Value;
  Changed();
}

void TnbStatusBarKeyStateAppearance::SetInactiveFontColor(TColor Value) {
  FInactiveFontColor = Value;
  Changed();
}

void TnbStatusBarKeyStateAppearance::SetActiveCaption(const String& Value) {
  FActiveCaption = Value;
  Changed();
}

void TnbStatusBarKeyStateAppearance::SetInactiveCaption(const String& Value) {
  FInactiveCaption = Value;
  Changed();
}

// --- TnbStatusBarKeyboardStateWatchedKey ----------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarKeyboardStateWatchedKey)

void TnbStatusBarKeyboardStateWatchedKey::Create(Integer AKeyCode) {
  // The code must be set before the state is read.
  FKeyCode = AKeyCode;
  // Seeds the stored state, so the first timer tick reports only changes made after subscribing.
  FKeyState = GetCurrentState();
}

Integer TnbStatusBarKeyboardStateWatchedKey::GetCurrentState() { return LowKeyStateByte(FKeyCode); }

// --- TnbStatusBarKeyboardStateNotifier ------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarKeyboardStateNotifier)

void TnbStatusBarKeyboardStateNotifier::Create(TnbCustomStatusBar* AStatusBar) {
  FStatusBar = AStatusBar;
  // Created without an owner, so this notifier must free it; Destroy does.
  FTimer = New<TTimer>(static_cast<TComponent*>(nullptr));
  // Polling interval in milliseconds.
  FTimer->SetInterval(100);
  FTimer->SetOnTimer(TNotifyEvent(this, &TnbStatusBarKeyboardStateNotifier::TimerTick));
  FTimer->SetEnabled(true);
}

void TnbStatusBarKeyboardStateNotifier::Destroy() {
  // The timer goes first, so it cannot tick against keys that are being freed.
  FreeAndNil(FTimer);
  // Normally emptied by the style's unsubscriptions.
  for (TnbStatusBarKeyboardStateWatchedKey* key : FKeys) Free(key);
  FKeys.clear();
  inherited::Destroy();
}

void TnbStatusBarKeyboardStateNotifier::SubScribeKey(Integer AKeyCode) {
  // Drops any earlier entry for the same code, so each code appears at most once; the new entry
  // goes at the end.
  UnSubScribeKey(AKeyCode);
  FKeys.push_back(New<TnbStatusBarKeyboardStateWatchedKey>(AKeyCode));
}

void TnbStatusBarKeyboardStateNotifier::UnSubScribeKey(Integer AKeyCode) {
  // Only the first match is removed. The loop returns at once because erase invalidates the
  // iterator.
  for (auto it = FKeys.begin(); it != FKeys.end(); ++it)
    if ((*it)->KeyCode() == AKeyCode) {
      Free(*it);
      FKeys.erase(it);
      return;
    }
}

void TnbStatusBarKeyboardStateNotifier::TimerTick(TObject*) {
  Boolean changed = false;
  // No early break: every key's stored state is brought up to date in the same tick.
  for (TnbStatusBarKeyboardStateWatchedKey* key : FKeys) {
    const Integer state = key->GetCurrentState();
    if (state != key->KeyState()) {
      key->SetKeyState(state);
      changed = true;
    }
  }
  // At most one recalculation per tick, however many keys changed, and none when the notifier has
  // no bar.
  if (changed && FStatusBar) FStatusBar->Recalculate();
}

// --- TnbStatusBarKeyboardStatePanelStyle ----------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TnbStatusBarKeyboardStatePanelStyle, P) {
  using T = TnbStatusBarKeyboardStatePanelStyle;
  // Color and Font are stored only when their predicates say so.
  P.Property(u"Color", &T::Color, &T::SetColor).Type(TypeInfoTColor()).Stored(&T::IsColorStored);
  P.Property(u"Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  P.Property(u"KeyboardStates", &T::KeyboardStates, &T::SetKeyboardStates).Default(AllKeyboardStates);
  P.Property(u"FullRect", &T::FullRect, &T::SetFullRect).Default(false);
  P.Property(u"CapsLockKeyAppearance", &T::CapsLockKeyAppearance, &T::SetCapsLockKeyAppearance);
  P.Property(u"NumLockKeyAppearance", &T::NumLockKeyAppearance, &T::SetNumLockKeyAppearance);
  P.Property(u"ScrollLockKeyAppearance", &T::ScrollLockKeyAppearance, &T::SetScrollLockKeyAppearance);
  P.Property(u"InsertKeyAppearance", &T::InsertKeyAppearance, &T::SetInsertKeyAppearance);
  P.Property(u"ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
}

void TnbStatusBarKeyboardStatePanelStyle::Create(TnbStatusBarPanel* AOwner) {
  // Runs first so that Font() exists when the active colour is read from it.
  inherited::Create(AOwner);
  const TNotifyEvent handler(this, &TnbStatusBarKeyboardStatePanelStyle::AppearanceChanged);
  // Every key's active colour starts as the panel font's colour at creation.
  const TColor active = Font()->Color();
  FKeyInfos[nbksCapsLock] = New<TnbStatusBarKeyStateAppearance>(nbksCapsLock, Integer(win::VK_CAPITAL), u"CAPS",
                                                                active, u"CAPS", clBtnShadow, handler);
  FKeyInfos[nbksNumLock] = New<TnbStatusBarKeyStateAppearance>(nbksNumLock, Integer(win::VK_NUMLOCK), u"NUM",
                                                               active, u"NUM", clBtnShadow, handler);
  FKeyInfos[nbksScrollLock] = New<TnbStatusBarKeyStateAppearance>(nbksScrollLock, Integer(win::VK_SCROLL),
                                                                  u"SCRL", active, u"SCRL", clBtnShadow, handler);
  // Insert shows "OVR" when toggled on and "INS" when off.
  FKeyInfos[nbksInsert] = New<TnbStatusBarKeyStateAppearance>(nbksInsert, Integer(win::VK_INSERT), u"OVR", active,
                                                              u"INS", clBtnShadow, handler);
  FKeyboardStates = AllKeyboardStates;
  // The bar may be null here; TimerTick checks it before each recalculation.
  FNotifier = New<TnbStatusBarKeyboardStateNotifier>(StatusBarControl());
  // One subscription per key, whether or not it is shown; visibility only affects measuring and
  // drawing.
  for (TnbStatusBarKeyboardState key : KeyOrder) FNotifier->SubScribeKey(FKeyInfos[key]->Code());
}

void TnbStatusBarKeyboardStatePanelStyle::Destroy() {
  // Unsubscribes in reverse index order. Any keys still subscribed are freed by the notifier's own
  // Destroy.
  if (FNotifier)
    for (Integer i = 3; i >= 0; --i)
      if (FKeyInfos[i]) FNotifier->UnSubScribeKey(FKeyInfos[i]->Code());
  FreeAndNil(FNotifier);
  // The appearances are freed only after the notifier, which stops the polling.
  for (Integer i = 3; i >= 0; --i) FreeAndNil(FKeyInfos[i]);
  inherited::Destroy();
}

void TnbStatusBarKeyboardStatePanelStyle::DoAssign(TnbStatusBarPanelStyle* ASource) {
  // The base part is copied for any source; the key settings only when the source is a
  // keyboard-state style.
  inherited::DoAssign(ASource);
  if (auto* source = dynamic_cast<TnbStatusBarKeyboardStatePanelStyle*>(ASource)) {
    SetKeyboardStates(source->KeyboardStates());
    SetFullRect(source->FullRect());
    for (TnbStatusBarKeyboardState key : KeyOrder) FKeyInfos[key]->Assign(source->FKeyInfos[key]);
  }
}

void TnbStatusBarKeyboardStatePanelStyle::RestoreDefaults() {
  // The key set is reset before the base defaults are restored.
  SetKeyboardStates(AllKeyboardStates);
  inherited::RestoreDefaults();
}

Boolean TnbStatusBarKeyboardStatePanelStyle::IsKeyActive(TnbStatusBarKeyboardState AKey) {
  TnbCustomStatusBar* bar = StatusBarControl();
  // False when there is no bar or the bar is being designed, so design-time drawing always uses
  // the inactive captions.
  return bar && !bar->IsDesigning() && LowKeyStateByte(FKeyInfos[AKey]->Code()) == 1;
}

Boolean TnbStatusBarKeyboardStatePanelStyle::FindLastKey(TnbStatusBarKeyboardState& ALast) const {
  Boolean found = false;
  // The whole order is scanned and the last contained key wins. Example: {Caps Lock, Scroll Lock}
  // gives Scroll Lock.
  for (TnbStatusBarKeyboardState key : KeyOrder)
    if (FKeyboardStates.Contains(key)) {
      ALast = key;
      found = true;
    }
  return found;
}

Integer TnbStatusBarKeyboardStatePanelStyle::GetMinWidth() {
  TnbStatusBarKeyboardState last{};
  TnbCustomStatusBar* bar = StatusBarControl();
  // Falls back to 50 when no key is shown or there is no bar.
  if (!FindLastKey(last) || !bar) return 50;
  TvlCanvas* canvas = bar->ActiveCanvas();
  // Measures in the panel font, matching what DrawContent assigns before drawing.
  canvas->Font()->Assign(Font());
  Integer result = 0;
  for (TnbStatusBarKeyboardState key : KeyOrder) {
    if (!FKeyboardStates.Contains(key)) continue;
    result = AddKeyWidths(result, FKeyInfos[key]->GetRectWidth(canvas));
    // Two extra pixels per key for its own border when not in full-rect mode.
    if (!FFullRect) result = AddKeyWidths(result, 2);
    // Separators go only between keys. Example: two keys of 28, not full rect, separator 2: 30 + 2
    // + 30 = 62.
    if (key != last && bar->Painter()) result = AddKeyWidths(result, bar->Painter()->SeparatorSizeEx(bar));
  }
  return result;
}

void TnbStatusBarKeyboardStatePanelStyle::DrawContent(TvlCanvas* ACanvas, const TRect& R,
                                                      TnbStatusBarPainterClass APainter) {
  inherited::DrawContent(ACanvas, R, APainter);
  TnbCustomStatusBar* bar = StatusBarControl();
  TnbStatusBarKeyboardState last{};
  // Nothing key-specific is drawn without a bar, a painter or a shown key; the base drawing has
  // already run.
  if (!bar || !APainter || !FindLastKey(last)) return;
  ACanvas->Font()->Assign(Font());
  Integer x = R.Left;
  for (TnbStatusBarKeyboardState key : KeyOrder) {
    if (!FKeyboardStates.Contains(key)) continue;
    TnbStatusBarKeyStateAppearance* info = FKeyInfos[key];
    const Boolean active = IsKeyActive(key);
    // The chosen colour can be changed by the painter and then by the style before use.
    TColor color = active ? info->ActiveFontColor() : info->InactiveFontColor();
    APainter->AdjustTextColor(bar, color, active);
    AdjustDefaultTextColor(color, active);
    ACanvas->Font()->SetColor(color);
    // Same width rule as GetMinWidth; setting the font colour does not affect text width.
    Integer width = info->GetRectWidth(ACanvas);
    if (!FFullRect) width = AddKeyWidths(width, 2);
    const TRect box{x, R.Top, AddKeyWidths(x, width), R.Bottom};
    TRect text = box;
    // DrawPanelBorder takes the rectangle by reference and shrinks it, so the text is centred
    // inside the frame. In full-rect mode no frame is drawn.
    if (!FFullRect) APainter->DrawPanelBorder(bar, Owner()->Bevel(), ACanvas, text);
    // A clear brush lets the caption draw without filling over the background; the solid style is
    // restored afterwards.
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->DrawTexT(active ? info->ActiveCaption() : info->InactiveCaption(), text,
                      vlSingleLine | vlAlignHCenter | vlAlignVCenter, bar->Enabled());
    ACanvas->Brush()->SetStyle(bsSolid);
    // Advances past the box and one separator, but only when another key follows.
    if (key != last) x = AddKeyWidths(box.Right, APainter->SeparatorSizeEx(bar));
  }
}

void TnbStatusBarKeyboardStatePanelStyle::SetFullRect(Boolean Value) {
  // No-op when the value is unchanged.
  if (FFullRect == Value) return;
  FFullRect = Value;
  // A change of all panels (the frames move), kept while the collection
  // is being updated.
  if (Owner() && Owner()->Collection()) {
    Owner()->Collection()->BeginUpdate();
    Owner()->Collection()->EndUpdate();
  }
}

void TnbStatusBarKeyboardStatePanelStyle::SetKeyboardStates(TnbStatusBarKeyboardStates Value) {
  // Changed fires only on a real change.
  if (FKeyboardStates == Value) return;
  FKeyboardStates = Value;
  Changed();
}

void TnbStatusBarKeyboardStatePanelStyle::SetCapsLockKeyAppearance(TnbStatusBarKeyStateAppearance* Value) {
  // Copies the values into the owned object; the passed pointer is not kept.
  FKeyInfos[nbksCapsLock]->Assign(Value);
}

void TnbStatusBarKeyboardStatePanelStyle::SetNumLockKeyAppearance(TnbStatusBarKeyStateAppearance* Value) {
  FKeyInfos[nbksNumLock]->Assign(Value);
}

void TnbStatusBarKeyboardStatePanelStyle::SetScrollLockKeyAppearance(TnbStatusBarKeyStateAppearance* Value) {
  FKeyInfos[nbksScrollLock]->Assign(Value);
}

void TnbStatusBarKeyboardStatePanelStyle::SetInsertKeyAppearance(TnbStatusBarKeyStateAppearance* Value) {
  FKeyInfos[nbksInsert]->Assign(Value);
}

// Forwards each appearance change to the style's own Changed.
void TnbStatusBarKeyboardStatePanelStyle::AppearanceChanged(TObject*) { Changed(); }
