// The item controls that host a real child edit window over their painted
// text field: the window-hosting base (the window's procedure replaced and
// given back, its rectangle, the focus moved into it and back, its keys and
// mouse routed to the item and the bar window, its text saved into the
// item), the edit-like layout, the edit control and the combo controls.
#pragma once

#include "lib/bars/controls/nbBarItemControls.h"

class TnbBarWindowItem;
class TnbCustomBarEdit;
class TnbBarEdit;
class TCustomnbBarCombo;
class TnbBarCustomCombo;

// The private message that repaints a window on glass.
constexpr win::UINT WM_NBBARWINCONTROLBUFFEREDPAINT = win::WM_APP + 129;

class TnbBarWinControl : public TnbBarItemControl {
  CL_CLASS(TnbBarWinControl, TnbBarItemControl)
 public:
  void Destroy() override;

  void EnabledChanged() override;
  Boolean FiresItemClick() override;
  Boolean AllowsDeactivationBy(TnbBarManager* AManager) override;
  Boolean IsSelectable() override;
  void Inactivate(Boolean AImmediately) override;
  void Pressed(Boolean AByMouse) override;
  void PressAgain(Boolean ASameControl, Boolean& AHandled) override;
  Boolean IsChildWindow(win::HWND AWnd) override;
  Boolean ClosesMenusOnClick() override { return false; }
  Boolean HasWindow() override { return true; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DefaultHandler(TMessage& Message) override;

  virtual void SubclassWindow();
  virtual void UnsubclassWindow(Boolean ADestroy = true);
  virtual void ForwardClickToWindow(Boolean AByMouse);
  virtual win::HWND GetHandle();
  virtual String GetText();
  virtual void HideWindow(Boolean ASaveText);
  virtual Boolean IsMenuKeyDown(Word Key, TShiftState Shift);
  virtual Boolean IsMenuKeyUp(Word Key, TShiftState Shift);
  virtual void WindowRectChanged() {}
  virtual void UpdateWindowText();
  virtual void SetFocused(Boolean Value);
  virtual void SetText(const String& Value);
  virtual void ShowWindowAndFocus();
  virtual void UpdateItemText();
  virtual void MenuKeyDown(Word& Key, TShiftState Shift);
  virtual void MenuKeyUp(Word& Key, TShiftState Shift);
  virtual void WndProc(TMessage& Message);
  virtual void WindowLostFocus(win::HWND AFocusedWnd) {}

  win::HWND Handle() { return GetHandle(); }
  Boolean HandleAllocated() { return GetHandle() != nullptr; }
  Boolean Focused() const { return FFocused; }
  Boolean OnGlass() const { return FOnGlass; }
  // The window's rectangle in bar-window client coordinates; empty for a
  // disabled control or an item that shows an empty window.
  TRect WindowRect();
  void SetWindowRect(const TRect& Value);
  const TRect& StoredWindowRect() const { return FWindowRect; }
  String Text() { return GetText(); }
  TnbBarWindowItem* Item() const;

 protected:
  void EnterPressed();
  void EscapePressed();
  void TabPressed(TShiftState Shift);
  // The object instance's entry: the message under the application's
  // exception handler.
  void MainWndProc(TMessage& Message);
  // The window's visibility.
  Boolean WindowVisible();

  Boolean FInnerControlBufferedPaint{};
  win::WNDPROC FDefWndProc{};
  Boolean FFocused{};
  Boolean FFocusing{};
  Integer FKeyPressedInside{};
  Boolean FOnGlass{};
  win::WNDPROC FPrevDefWndProc{};
  TRect FWindowRect{};
  win::HWND FPrevFocusedControl{};
};

class TnbBarCustomEditControl : public TnbBarWinControl {
  CL_CLASS(TnbBarCustomEditControl, TnbBarWinControl)
 public:
  void Destroy() override;

  // The text and background colours of the edit item's edit style,
  // clDefault where the style sets none.
  virtual void GetEditStyleColors(TColor& ATextColor, TColor& ABkColor);
  Boolean GetDrawSelected() override;
  TnbBarItemViewLevels GetPossibleViewLevels() override;
  TnbBarItemControlViewStructure GetDefaultViewStructure() override;
  Integer GetPartCount() override { return inherited::GetPartCount() + 2; }
  // The painter lays the parts out and frames the field from this
  // rectangle: the field's (GetEditRect).
  void GetTextFieldRect(TRect& R) override { GetEditRect(R); }
  void CalcDrawParams(Boolean AFull) override;
  void CalcParts() override;
  void CalcStyleValues() override;
  void DoPaint(const TRect& ARect, TnbBarPaintType APaintType) override;
  TRect GetIndents(Integer AArea) override;
  Integer GetCaptionAreaWidth() override;
  Integer GetControlAreaWidth() override;
  Integer GetIconAreaWidth() override;
  Integer GetDefaultHeight() override;
  Integer GetDefaultWidth() override { return GetContentWidth(); }
  Integer GetMinWidth() override { return GetCaptionAreaWidth() + GetMinEditWidth(); }
  Boolean AcceptsMouseClick() override;
  void BeginResize(const TPoint& P) override;
  Boolean IsResizeHandle(const TPoint& P) override;
  void EndResize(Boolean AAccept) override;
  void Resize(const TPoint& P) override;
  void ShowWindowAndFocus() override;

  virtual void CorrectFrameRect(TRect& R) {}
  // The field's frame (the painter calls it while drawing the control).
  virtual void DrawFrame();
  virtual void DrawTextField();
  virtual void GetEditRect(TRect& R);
  virtual Integer GetMinEditWidth();
  virtual Boolean ShowsCaption();
  virtual void RecalcDrawParams();
  virtual void GetEditBrush(win::HBRUSH& ABrush);
  // The caption area's background: the bar window's, or for a control
  // selected in a menu the selection's (the painter's toolbar selection
  // brush).
  win::HBRUSH GetCaptionBkBrush();

  Integer GetCaptionPartWidth();
  Integer EditTextSize() const { return FEditTextSize; }
  // The field width while it is resized (tests).
  Integer SizingEditWidth() const { return FSizingEditWidth; }

 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override;
  // The sizing frame inverted on the screen at width AWidth.
  void DrawSizingFrame(Integer AWidth);
  TnbCustomBarEdit* EditItem() const;

  win::HBRUSH FEditBkBrush{};
  Integer FEditTextSize{};
  Integer FSizingEditWidth{};
  Boolean FRightBorderSizing{};
};

class TnbBarEditControl : public TnbBarCustomEditControl {
  CL_CLASS(TnbBarEditControl, TnbBarCustomEditControl)
 public:
  void Create(TnbBarItemLink* AItemLink) override;
  void Destroy() override;

  Boolean IsPaintedWhole() override { return false; }
  void Pressed(Boolean AByMouse) override;
  void SubclassWindow() override;
  void UnsubclassWindow(Boolean ADestroy = true) override;
  win::HWND GetHandle() override { return FHandle; }
  void HideWindow(Boolean ASaveText) override;
  void WindowRectChanged() override;
  void SetFocused(Boolean Value) override;
  void SetText(const String& Value) override;
  void ShowWindowAndFocus() override;
  void WndProc(TMessage& Message) override;
  void DrawTextField() override;
  Integer GetMinEditWidth() override { return 20; }
  void RecalcDrawParams() override { CalcDrawParams(true); }

  virtual void CreateEditWindow();
  virtual void DestroyEditWindow(Boolean ADestroy);
  virtual win::DWORD GetEditWindowStyle();
  virtual Boolean IsTextDrawnByPainter();

  TnbBarEdit* EditItem() const;

 protected:
  win::HWND FHandle{};
};

class TCustomnbBarComboControl : public TnbBarEditControl {
  CL_CLASS(TCustomnbBarComboControl, TnbBarEditControl)
 public:
  void EnabledChanged() override;
  void Inactivate(Boolean AImmediately) override;
  Integer GetPartCount() override { return inherited::GetPartCount() + 1; }
  void CalcDrawParams(Boolean AFull) override;
  void CalcParts() override;
  Boolean IsChildWindow(win::HWND AWnd) override;
  Boolean IsMenuKeyDown(Word Key, TShiftState Shift) override;
  Boolean IsMenuKeyUp(Word Key, TShiftState Shift) override;
  void MenuKeyDown(Word& Key, TShiftState Shift) override;
  void MenuKeyUp(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  void DrawTextField() override;
  void CorrectFrameRect(TRect& R) override;
  Boolean IsTextDrawnByPainter() override;
  Boolean HasDropDownPart() override { return true; }
  Boolean IsDroppedDown() override { return FDroppedDown; }

  virtual void GetDropDownPosition(TPoint& P);
  Boolean DroppedDown() const { return FDroppedDown; }
  // Nothing for an unchanged value or a read-only item; else the list opens
  // at the drop-down position or closes.
  virtual void SetDroppedDown(Boolean Value);
  TCustomnbBarCombo* ComboItem() const;

 protected:
  Boolean FOnPressDroppedDown{};
  Boolean FDroppedDown{};
};

class TnbBarComboControl : public TCustomnbBarComboControl {
  CL_CLASS(TnbBarComboControl, TCustomnbBarComboControl)
 public:
  void UpdateWindowText() override;
  void SetFocused(Boolean Value) override;
  void WndProc(TMessage& Message) override;

  Integer LocalItemIndex() const { return FLocalItemIndex; }
  void SetLocalItemIndex(Integer Value);
  // The best match of the typed text: the index without the window's text.
  void SetLocalIndexSilently(Integer Value) { FLocalItemIndex = Value; }
  TnbBarCustomCombo* CustomComboItem() const;

 protected:
  Integer FLocalItemIndex{};
};
