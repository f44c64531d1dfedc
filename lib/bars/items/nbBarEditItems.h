// The window items: items whose controls show a real edit window on a bar
// (TnbBarWindowItem and the edit), the combos (one whose drop-down window
// the application gives, one with its own string list shown in a drop-down
// list box), with their text, events, drop-down placement and sizing and
// the best match of a typed text among the entries.
#pragma once

#include "lib/bars/items/nbBarItems.h"
#include "platform/win/WinTypes.h"

class TCanvas;
class TWinControl;
class TStrings;
class TStringList;
class TnbBarPainter;
class TnbBarItemControl;
class TnbBarDropDownListBox;
class TnbBarCustomCombo;
enum TOwnerDrawStateItem : Byte;
using TOwnerDrawState = TSet<TOwnerDrawStateItem, 2>;
enum TShiftStateItem : Byte;
using TShiftState = TSet<TShiftStateItem, 2>;
using TnbBarWindowItemKeyEvent = TDelegate<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TnbBarWindowItemKeyPressEvent = TDelegate<void(TObject* Sender, Char& Key)>;
using TnbBarCheckKeyForDropDownWindowEvent =
    TDelegate<void(TObject* Sender, Word Key, TShiftState Shift, Boolean& AcceptKey)>;
using TnbBarGetDropDownWindowEvent = TDelegate<void(TObject* Sender, win::HWND& Window)>;
using TnbBarCustomComboDrawItemEvent =
    TDelegate<void(TnbBarCustomCombo* Sender, Integer AIndex, TRect ARect, TOwnerDrawState AState)>;
using TnbBarCustomComboMeasureItemEvent =
    TDelegate<void(TnbBarCustomCombo* Sender, Integer AIndex, Integer& AHeight)>;

// The entry that best matches a typed text, comparing in upper case without
// the locale: the first entry that starts with the whole text, else the
// first that shares the longest beginning with it (one character at least),
// else -1; an empty text gives -1.
Integer nbComboBestMatch(TStrings* AItems, const String& AText);

// Where a drop-down window of AWindowSize opens for a screen point P under
// (or, with AVerticalOrMenu, beside) a link of ALinkSize, kept in AWorkArea.
TPoint nbPlaceDropDown(TPoint P, const TSize& AWindowSize, const TSize& ALinkSize, const TRect& AWorkArea,
                       Boolean AVerticalOrMenu);

class TnbBarWindowItem : public TnbBarItem {
  CL_CLASS(TnbBarWindowItem, TnbBarItem)
 public:
  Boolean CanClick() override { return false; }
  // A button control on a vertical bar (an edit shows as a button there).
  TClass GetControlClass(Boolean AIsVertical) override;

  virtual String GetText() { return FText; }
  // An unchanged text is ignored; else stored, the controls repainted,
  // Change run and the controls repainted again.
  virtual void SetText(const String& Value);
  // The first link whose control hosts a window takes the keyboard focus
  // (with ACheckBarControlVisibility, links on hidden bar windows skipped).
  virtual void SetFocus(Boolean ACheckBarControlVisibility = false);

  // The events, each run under a hold: a handler may free the item, its
  // control, its manager or the form.
  virtual void Change();
  virtual void CurChange();
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);

  String Text() { return GetText(); }
  Boolean EmptyWindow() const { return FEmptyWindow; }
  void SetEmptyWindow(Boolean Value);
  // The current link when its control is a window control with the focus.
  TnbBarItemLink* FocusedItemLink();

  TNotifyEvent OnChange;
  TNotifyEvent OnCurChange;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TnbBarWindowItemKeyEvent OnKeyDown;
  TnbBarWindowItemKeyPressEvent OnKeyPress;
  TnbBarWindowItemKeyEvent OnKeyUp;

 protected:
  Boolean FEmptyWindow{};
  String FText;
};

class TnbCustomBarEdit : public TnbBarWindowItem {
  CL_CLASS(TnbCustomBarEdit, TnbBarWindowItem)
 public:
  void Create(TComponent* AOwner) override;
  Integer GetStyleCount() override { return 2; }
  // No accelerator on a toolbar without the caption shown.
  Boolean CanUseAccelerator(TnbBarItemLink* ALink) override;
  // A width of 0 or less is ignored.
  void SetWidth(Integer Value) override;

  TvlStyle* StyleEdit() const;
  void SetStyleEdit(TvlStyle* Value);

 protected:
  void ReadState(TReader* Reader) override;

  Boolean FGlyphLoaded{};
};

class TnbBarEdit : public TnbCustomBarEdit {
  CL_CLASS(TnbBarEdit, TnbCustomBarEdit)
 public:
  // The control asks the item to draw its text field: the painter draws
  // the text (the text being edited for the focused link).
  virtual void DrawInterior(TnbBarItemControl* AControl, TCanvas* ACanvas, TnbBarItemLink* ALink, const TRect& ARect);

  Integer MaxLength() const { return FMaxLength; }
  // Below 0 stores 0.
  void SetMaxLength(Integer Value);
  Boolean ReadOnly() const { return FReadOnly; }
  void SetReadOnly(Boolean Value);
  void SetTextValue(const String& Value) { SetText(Value); }
  // Without a current link the item's text; with one its control's text.
  String CurText();
  void SetCurText(const String& Value);

 protected:
  Integer FMaxLength{};
  Boolean FReadOnly{};
};

class TCustomnbBarCombo : public TnbBarEdit {
  CL_CLASS(TCustomnbBarCombo, TnbBarEdit)
 public:
  // Every key but Tab, Enter and Escape; OnCheckKeyForDropDownWindow may
  // change the answer.
  virtual Boolean AcceptsDropDownKey(Word AKey, TShiftState AShift);
  // OnGetDropDownWindow (nil first).
  virtual win::HWND GetDropDownWindow();
  virtual void PrepareDropDownWindow() {}
  // The drop-down at a screen point (the combo control runs it): OnDropDown,
  // the window (none: stops), prepared, placed, topmost, DropDownShown.
  virtual void DropDown(Integer X, Integer Y);
  virtual void DropDownShown() {}
  // Hides the drop-down window and fires OnCloseUp.
  virtual void CloseUp();

  Boolean ShowEditor() const { return !FEmptyWindow; }
  void SetShowEditor(Boolean Value) { SetEmptyWindow(!Value); }
  win::HWND DropDownWindow() { return GetDropDownWindow(); }
  // The current link's combo control's state (false without one).
  Boolean DroppedDown();
  void SetDroppedDown(Boolean Value);

  TnbBarCheckKeyForDropDownWindowEvent OnCheckKeyForDropDownWindow;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;
  TnbBarGetDropDownWindowEvent OnGetDropDownWindow;
};

class TnbBarCustomCombo : public TCustomnbBarCombo {
  CL_CLASS(TnbBarCustomCombo, TCustomnbBarCombo)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  void SetText(const String& Value) override;
  void CurChange() override;
  void DrawInterior(TnbBarItemControl* AControl, TCanvas* ACanvas, TnbBarItemLink* ALink, const TRect& ARect) override;
  Boolean AcceptsDropDownKey(Word AKey, TShiftState AShift) override;
  win::HWND GetDropDownWindow() override;
  void PrepareDropDownWindow() override;
  void DropDownShown() override;
  void CloseUp() override;

  // The entry's drawing: OnDrawItem, else the painter; a focus rectangle
  // over it with odFocused.
  virtual void DrawItem(TnbBarPainter* APainter, Integer AIndex, TOwnerDrawState AState, const TRect& ARect);
  virtual TCanvas* GetCanvas();
  virtual Integer GetDropDownWidth();
  virtual void MeasureItemHeight(Integer AIndex, Integer& AHeight);
  virtual void MeasureItemWidth(Integer AIndex, Integer& AWidth);

  TCanvas* Canvas() { return GetCanvas(); }
  // The focused link's control's local index, else ItemIndex.
  Integer CurItemIndex();
  void SetCurItemIndex(Integer Value);
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = Value; }
  Integer DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value) { FDropDownWidth = Value; }
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value) { FItemHeight = Value; }
  Integer ItemIndex() const { return FItemIndex; }
  // An index outside the entries becomes -1.
  void SetItemIndex(Integer Value);
  TStrings* Items() const;
  void SetItems(TStrings* Value);
  Boolean Sorted() const { return FSorted; }
  void SetSorted(Boolean Value);
  TnbBarDropDownListBox* ListBox() const { return FListBox; }
  Boolean InteriorIsDrawing() const { return FInteriorIsDrawing; }

  TnbBarCustomComboDrawItemEvent OnDrawItem;
  TnbBarCustomComboMeasureItemEvent OnMeasureItem;

 protected:
  virtual void ItemsChanged(TObject* Sender);
  // The entry's text (empty outside the entries).
  String EntryText(Integer AIndex) const;
  // The list box's own drawing and measuring events.
  void ListDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void ListMeasureItem(TWinControl* Control, Integer Index, Integer& Height);

  Integer FDropDownCount{};
  Integer FDropDownWidth{};
  Boolean FInteriorIsDrawing{};
  Integer FItemHeight{};
  Integer FItemIndex{};
  TStringList* FItems{};
  TnbBarDropDownListBox* FListBox{};
  Boolean FSorted{};
  TCanvas* FCanvas{};
};

class TnbBarCombo : public TnbBarCustomCombo {
  CL_CLASS(TnbBarCombo, TnbBarCustomCombo)
};
