// The keyboard-state panel style: the toggle states of Caps Lock, Num Lock,
// Scroll Lock and Insert side by side in one panel, each key with an active
// and an inactive caption and colour. Each style owns a notifier whose
// 100 ms timer polls the keys and makes the bar recalculate and repaint only
// when a toggle state changed. The panel is sized by its keys.
#pragma once

#include <vector>

#include "lib/bars/statusbar/nbStatusBar.h"

class TTimer;

CL_ENUM(TnbStatusBarKeyboardState, Byte, nbksCapsLock, nbksNumLock, nbksScrollLock, nbksInsert)
using TnbStatusBarKeyboardStates = TSet<TnbStatusBarKeyboardState, 1>;
CL_SET_TYPEINFO(TnbStatusBarKeyboardStates)

class TnbStatusBarKeyStateAppearance : public TPersistent {
  CL_CLASS(TnbStatusBarKeyStateAppearance, TPersistent)
 public:
  virtual void Create(TnbStatusBarKeyboardState AId, Integer ACode, const String& AActiveCaption,
                      TColor AActiveFontColor, const String& AInactiveCaption, TColor AInactiveFontColor,
                      const TNotifyEvent& AChangeHandler);
  void Assign(TPersistent* Source) override;
  virtual void Changed();
  // The wider of the two captions in the canvas's font, plus 4.
  Integer GetRectWidth(TvlCanvas* ACanvas);

  TnbStatusBarKeyboardState Id() const { return FId; }
  Integer Code() const { return FCode; }
  TColor ActiveFontColor() const { return FActiveFontColor; }
  void SetActiveFontColor(TColor Value);
  TColor InactiveFontColor() const { return FInactiveFontColor; }
  void SetInactiveFontColor(TColor Value);
  const String& ActiveCaption() const { return FActiveCaption; }
  void SetActiveCaption(const String& Value);
  const String& InactiveCaption() const { return FInactiveCaption; }
  void SetInactiveCaption(const String& Value);

 private:
  TnbStatusBarKeyboardState FId{};
  Integer FCode{};
  TColor FActiveFontColor{};
  TColor FInactiveFontColor{};
  String FActiveCaption;
  String FInactiveCaption;
  TNotifyEvent FOnChange;
};

class TnbStatusBarKeyboardStateWatchedKey : public TObject {
  CL_CLASS(TnbStatusBarKeyboardStateWatchedKey, TObject)
 public:
  // Records the key's current state.
  virtual void Create(Integer AKeyCode);
  // The low byte of the key's state now: 1 when toggled on.
  Integer GetCurrentState();

  Integer KeyCode() const { return FKeyCode; }
  Integer KeyState() const { return FKeyState; }
  void SetKeyState(Integer Value) { FKeyState = Value; }

 private:
  Integer FKeyCode{};
  Integer FKeyState{};
};

class TnbStatusBarKeyboardStateNotifier : public TObject {
  CL_CLASS(TnbStatusBarKeyboardStateNotifier, TObject)
 public:
  virtual void Create(TnbCustomStatusBar* AStatusBar);
  void Destroy() override;

  // A code is watched once: subscribing it again starts it anew.
  void SubScribeKey(Integer AKeyCode);
  // A code that is not watched is ignored.
  void UnSubScribeKey(Integer AKeyCode);

  Integer KeyCount() const { return static_cast<Integer>(FKeys.size()); }
  TnbStatusBarKeyboardStateWatchedKey* Keys(Integer Index) const { return FKeys[size_t(Index)]; }
  TTimer* Timer() const { return FTimer; }
  // One poll: the bar recalculates when a key's state changed.
  void TimerTick(TObject* Sender);

 private:
  std::vector<TnbStatusBarKeyboardStateWatchedKey*> FKeys;
  TnbCustomStatusBar* FStatusBar{};
  TTimer* FTimer{};
};

class TnbStatusBarKeyboardStatePanelStyle : public TnbStatusBarPanelStyle {
  CL_CLASS(TnbStatusBarKeyboardStatePanelStyle, TnbStatusBarPanelStyle)
 public:
  void Create(TnbStatusBarPanel* AOwner) override;
  void Destroy() override;
  Boolean CanChangeSize() override { return false; }
  void DoAssign(TnbStatusBarPanelStyle* ASource) override;
  void DrawContent(TvlCanvas* ACanvas, const TRect& R, TnbStatusBarPainterClass APainter) override;
  Integer GetMinWidth() override;
  Boolean HasOwnBorders() override { return !FFullRect; }
  void RestoreDefaults() override;

  // Active: toggled on, and the bar not being designed.
  Boolean IsKeyActive(TnbStatusBarKeyboardState AKey);

  Boolean FullRect() const { return FFullRect; }
  void SetFullRect(Boolean Value);
  TnbStatusBarKeyboardStates KeyboardStates() const { return FKeyboardStates; }
  void SetKeyboardStates(TnbStatusBarKeyboardStates Value);
  TnbStatusBarKeyStateAppearance* KeyInfo(TnbStatusBarKeyboardState AKey) const { return FKeyInfos[AKey]; }
  TnbStatusBarKeyStateAppearance* CapsLockKeyAppearance() const { return FKeyInfos[nbksCapsLock]; }
  void SetCapsLockKeyAppearance(TnbStatusBarKeyStateAppearance* Value);
  TnbStatusBarKeyStateAppearance* NumLockKeyAppearance() const { return FKeyInfos[nbksNumLock]; }
  void SetNumLockKeyAppearance(TnbStatusBarKeyStateAppearance* Value);
  TnbStatusBarKeyStateAppearance* ScrollLockKeyAppearance() const { return FKeyInfos[nbksScrollLock]; }
  void SetScrollLockKeyAppearance(TnbStatusBarKeyStateAppearance* Value);
  TnbStatusBarKeyStateAppearance* InsertKeyAppearance() const { return FKeyInfos[nbksInsert]; }
  void SetInsertKeyAppearance(TnbStatusBarKeyStateAppearance* Value);
  TnbStatusBarKeyboardStateNotifier* Notifier() const { return FNotifier; }

 private:
  void AppearanceChanged(TObject* Sender);
  // The last shown key in Caps Lock .. Insert order; false when none.
  Boolean FindLastKey(TnbStatusBarKeyboardState& ALast) const;

  Boolean FFullRect{};
  TnbStatusBarKeyboardStates FKeyboardStates;
  TnbStatusBarKeyStateAppearance* FKeyInfos[4]{};
  TnbStatusBarKeyboardStateNotifier* FNotifier{};
};
