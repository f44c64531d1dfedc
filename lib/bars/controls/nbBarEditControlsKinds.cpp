// The edit-like layout (caption, glyph and text field, the field's frame,
// resizing the field while customizing), the edit control with its child
// edit window, the combo controls and their start-up step.
#include <algorithm>

#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinControls.h"

// Lays out an edit-like item as caption, optional glyph and text field through the painter, and
// lets a customizing user drag either side edge to change the field width. The edit control makes
// a child EDIT window under the bar window, moves it over the field part when focused, and
// otherwise lets the painter draw the text. The combo controls add an arrow-button part and open
// or close the item's drop-down list on F4, Alt+Up/Down or a click on the button, sending keys to
// the open list. The plain combo also steps a local index with the arrows and the wheel and
// commits it on Enter or Tab. A start-up step maps item classes to these control classes, and a
// shutdown step removes the mappings.
CL_IMPLEMENT_CLASS(TnbBarCustomEditControl)
CL_IMPLEMENT_CLASS(TnbBarEditControl)
CL_IMPLEMENT_CLASS(TCustomnbBarComboControl)
CL_IMPLEMENT_CLASS(TnbBarComboControl)

namespace {

// Width in pixels of the grip band at each side edge; IsResizeHandle and BeginResize both test
// against it, so they agree on which side is being dragged.
constexpr Integer ResizeGripWidth = 7;

// The control's item, nil while it is being destroyed (its strings are
// gone, its controls get their last messages).
template <class T>
T* LiveItem(const TnbBarItemControl* AControl) {
  // The dynamic_cast also yields nil when the live item is not a T, so each typed accessor must
  // cope with nil.
  TnbBarItem* item = AControl->Item();
  return item && !item->ComponentState().Contains(csDestroying) ? dynamic_cast<T*>(item) : nullptr;
}

// Nil unless the draw params are the edit-like kind that CreateDrawParams makes.
TnbBarEditLikeControlDrawParams* EditParams(TnbBarItemControl* AControl) {
  return dynamic_cast<TnbBarEditLikeControlDrawParams*>(AControl->DrawParams());
}

// The font the edit window and the text field use: the edit style's when
// it assigns one, else the manager's edit font.
TFont* EditFontOf(TnbBarCustomEditControl* AControl) {
  // Style index 1 is read only when the item has at least two styles; with no item the result is
  // nil, and with no manager as well.
  TnbBarItem* item = AControl->TnbBarItemControl::Item();
  if (!item) return nullptr;
  if (item->StylesData() && item->StylesData()->StyleCount() > 1)
    if (TFont* font = item->StylesData()->GetFont(1)) return font;
  TnbBarManager* manager = AControl->BarManager();
  return manager ? manager->EditFont() : nullptr;
}

}  // namespace

// --- TnbBarCustomEditControl ----------------------------------------------------------------------------

TnbCustomBarEdit* TnbBarCustomEditControl::EditItem() const { return LiveItem<TnbCustomBarEdit>(this); }

// Frees the brush that GetEditBrush keeps alive between calls, before the base teardown runs.
void TnbBarCustomEditControl::Destroy() {
  if (FEditBkBrush) win::DeleteObject(FEditBkBrush);
  FEditBkBrush = nullptr;
  inherited::Destroy();
}

// Style 1 is read only when at least two styles exist; with fewer, both colours stay clDefault.
void TnbBarCustomEditControl::GetEditStyleColors(TColor& ATextColor, TColor& ABkColor) {
  ATextColor = clDefault;
  ABkColor = clDefault;
  TnbBarItem* item = TnbBarItemControl::Item();
  TnbBarItemStylesData* styles = item ? item->StylesData() : nullptr;
  if (!styles || styles->StyleCount() < 2) return;
  // A colour the edit style does not assign stays clDefault.
  if (const TColor text = styles->GetTextColor(1); text != clNone) ATextColor = text;
  if (const TColor bk = styles->GetColor(1); bk != clNone) ABkColor = bk;
}

// Every EditParams call in this file relies on the params being of this type.
TnbBarItemControlDrawParams* TnbBarCustomEditControl::CreateDrawParams() {
  return New<TnbBarEditLikeControlDrawParams>(static_cast<TnbBarItemControl*>(this));
}

// While the bar is being customized, a selected control is not drawn as selected.
Boolean TnbBarCustomEditControl::GetDrawSelected() { return IsSelected() && !(FParent && FParent->IsCustomizing()); }

TnbBarItemViewLevels TnbBarCustomEditControl::GetPossibleViewLevels() {
  TnbBarItemViewLevels levels = inherited::GetPossibleViewLevels();
  levels.Include(ivlControlOnly);
  return levels;
}

// In a menu the caption always shows; elsewhere only when the item asks for it.
Boolean TnbBarCustomEditControl::ShowsCaption() {
  TnbBarItem* item = TnbBarItemControl::Item();
  return GetPaintType() == ptMenu || (item && item->ShowCaption());
}

// No caption means an empty structure, a field alone. The icon joins the caption only when the
// item has an image at the current view size and the painter shows edit icons by default.
TnbBarItemControlViewStructure TnbBarCustomEditControl::GetDefaultViewStructure() {
  TnbBarItemControlViewStructure result{};
  if (!ShowsCaption()) return result;
  result.Include(cpText);
  TnbBarPainter* painter = Painter();
  TnbBarEditLikeControlDrawParams* params = EditParams(this);
  if (HasImage(GetViewSize()) && painter && params && painter->EditControlShowIconDefault(*params))
    result.Include(cpIcon);
  return result;
}

// Only a full calculation copies transparency and focus into the params.
void TnbBarCustomEditControl::CalcDrawParams(Boolean AFull) {
  inherited::CalcDrawParams(AFull);
  if (!AFull) return;
  if (TnbBarEditLikeControlDrawParams* params = EditParams(this)) {
    params->IsTransparent = IsTransparent();
    params->Focused = FFocused;
  }
}

// GetPartCount adds two parts to the inherited count; the painter places all of them inside the
// item bounds.
void TnbBarCustomEditControl::CalcParts() {
  inherited::CalcParts();
  TnbBarPainter* painter = Painter();
  TnbBarEditLikeControlDrawParams* params = EditParams(this);
  if (painter && params && !FParts.empty())
    painter->CalculateEditParts(*params, FParts.data(), Integer(FParts.size()), ItemBounds());
}

// Measures the height of "Wg" in the edit font and lets the painter turn it into FEditTextSize,
// the floor for GetDefaultHeight.
void TnbBarCustomEditControl::CalcStyleValues() {
  inherited::CalcStyleValues();
  // The bar window's canvas: before the window exists a screen canvas in
  // its font, so that a control measured early is not 0 high.
  TvlCanvas* canvas = FParent ? FParent->GetCanvas() : nullptr;
  TnbBarPainter* painter = Painter();
  if (!canvas || !painter || !canvas->Canvas()) return;
  TFont* font = EditFontOf(this);
  TCanvas* c = canvas->Canvas();
  TFont* saved = New<TFont>();
  Finally freeSaved([&] { Free(saved); });
  saved->Assign(c->Font());
  if (font) c->Font()->Assign(font);
  // Declared after freeSaved, so it runs first and restores the font while saved still exists.
  Finally restore([&] { c->Font()->Assign(saved); });
  FEditTextSize = painter->EditTextSize(FParent, c->TextHeight(u"Wg"));
}

// The paint type is ignored; the painter draws the whole edit-like control from the params.
void TnbBarCustomEditControl::DoPaint(const TRect& ARect, TnbBarPaintType) {
  TnbBarPainter* painter = Painter();
  TnbBarEditLikeControlDrawParams* params = EditParams(this);
  if (painter && params) painter->DrawEditLikeControl(*params, ARect);
}

// Area 0 gives the icon indents and area 1 the caption indents, as the two width methods below use
// them.
TRect TnbBarCustomEditControl::GetIndents(Integer AArea) {
  TnbBarPainter* painter = Painter();
  TnbBarEditLikeControlDrawParams* params = EditParams(this);
  if (!painter || !params) return TRect{};
  return painter->EditControlIndents(*params, TnbBarItemControlPart(AArea));
}

// Example: caption 40 wide, indents left 4 and right 6, gives 50. A zero-width caption keeps only
// the left indent, 4.
Integer TnbBarCustomEditControl::GetCaptionAreaWidth() {
  if (!GetViewStructure().Contains(cpText)) return 0;
  Integer result = GetCaptionWidth();
  const TRect indents = GetIndents(1);
  if (result != 0) result += indents.Right;
  return result + indents.Left;
}

// The field width stored on the link; 0 without a link.
Integer TnbBarCustomEditControl::GetControlAreaWidth() {
  TnbBarItemLink* link = ItemLink();
  return link ? link->Width() : 0;
}

Integer TnbBarCustomEditControl::GetIconAreaWidth() {
  if (!GetViewStructure().Contains(cpIcon)) return 0;
  TSize glyph{};
  GetGlyphSize(GetViewSize(), false, glyph);
  const TRect indents = GetIndents(0);
  return glyph.cx + indents.Left + indents.Right;
}

// Takes the larger of the edit text size and the bar's text size, but the bar's only when a
// caption shows.
Integer TnbBarCustomEditControl::GetDefaultHeight() {
  Integer result = FEditTextSize;
  if (ShowsCaption() && FParent) result = std::max(result, FParent->TextSize());
  return result;
}

// In a submenu, while customizing or without a bar window, every part that the base accepts takes
// the click.
Boolean TnbBarCustomEditControl::AcceptsMouseClick() {
  if (!inherited::AcceptsMouseClick()) return false;
  if (!FParent || FParent->Kind() == bkSubMenu || FParent->IsCustomizing()) return true;
  // On a toolbar a press on the glyph or the caption does not focus the
  // edit.
  return FHotPartIndex != nbEditGlyphPart && FHotPartIndex != nbEditCaptionPart;
}

// Empty bounds come back unchanged. A client-aligned item that the bar does not extend keeps a
// field of the link's width at the right edge. Otherwise the field starts after the caption and
// icon: bounds 10..210 with caption 50 and icon 24 give a field from 84 to 210.
void TnbBarCustomEditControl::GetEditRect(TRect& R) {
  R = ItemBounds();
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  if (GetAlign() == iaClient && FParent &&
      !FParent->GetBehaviorOptions().Contains(bboExtendItemWhenAlignedToClient))
    R.Left = R.Right - GetControlAreaWidth();
  else
    R.Left = ItemBounds().Left + GetCaptionAreaWidth() + GetIconAreaWidth();
}

// Everything left of the field. EndResize subtracts it to get the field width, and the drop-down
// opens at its end.
Integer TnbBarCustomEditControl::GetCaptionPartWidth() {
  TRect r{};
  GetEditRect(r);
  return r.Left - ItemBounds().Left;
}

// Each of these three throws unless a subclass overrides it, as TnbBarEditControl does.
Integer TnbBarCustomEditControl::GetMinEditWidth() { throw EAbstractError(u"Abstract error"); }

void TnbBarCustomEditControl::RecalcDrawParams() { throw EAbstractError(u"Abstract error"); }

void TnbBarCustomEditControl::DrawTextField() { throw EAbstractError(u"Abstract error"); }

// Recalculates after focusing so the params pick up the new focus state.
void TnbBarCustomEditControl::ShowWindowAndFocus() {
  inherited::ShowWindowAndFocus();
  RecalcDrawParams();
}

// A transparent control outside a menu frames the whole item; otherwise only the field, which a
// combo widens to its button.
void TnbBarCustomEditControl::DrawFrame() {
  TnbBarPainter* painter = Painter();
  TnbBarEditLikeControlDrawParams* params = EditParams(this);
  if (!painter || !params || !params->Canvas) return;
  TRect r{};
  if (IsTransparent() && GetPaintType() != ptMenu)
    r = ItemBounds();
  else
    GetEditRect(r);
  CorrectFrameRect(r);
  const TRect outer = r;
  // The painter receives r by reference; the clip below keeps the band between outer and the
  // rectangle r ends as.
  painter->EditControlDrawBorder(*params, r);
  // Only the frame between the two rectangles stays paintable.
  params->Canvas->IntersectClipRect(outer);
  params->Canvas->ExcludeClipRect(r);
}

// Makes a fresh solid brush on each call and deletes the previous one. The control keeps
// ownership, so a caller must not delete it. Without a painter or params the colour is clWindow.
void TnbBarCustomEditControl::GetEditBrush(win::HBRUSH& ABrush) {
  TnbBarPainter* painter = Painter();
  TnbBarEditLikeControlDrawParams* params = EditParams(this);
  const Cardinal color = painter && params ? painter->EditGetBkColor(*params) : Cardinal(clWindow);
  if (FEditBkBrush) win::DeleteObject(FEditBkBrush);
  FEditBkBrush = win::CreateSolidBrush(ColorToRGB(TColor(color)));
  ABrush = FEditBkBrush;
}

// Nil without a bar window.
win::HBRUSH TnbBarCustomEditControl::GetCaptionBkBrush() {
  if (!FParent) return nullptr;
  if (FParent->Kind() == bkSubMenu && IsSelected())
    if (TnbBarPainter* painter = Painter())
      if (const win::HBRUSH brush = painter->BarToolbarSelBrush(FParent)) return brush;
  return FParent->BkBrush();
}

// Only while customizing. Example: bounds 10..210 make x 203..209 the right grip and x 10..16 the
// left grip, for any y inside the item.
Boolean TnbBarCustomEditControl::IsResizeHandle(const TPoint& P) {
  if (!FParent || !FParent->IsCustomizing()) return false;
  const TRect r = ItemBounds();
  if (P.Y < r.Top || P.Y >= r.Bottom) return false;
  return (P.X >= r.Right - ResizeGripWidth && P.X < r.Right) || (P.X >= r.Left && P.X < r.Left + ResizeGripWidth);
}

// The item is repainted in horizontal style before the first inverted frame is drawn at the full
// item width.
void TnbBarCustomEditControl::BeginResize(const TPoint& P) {
  const TRect r = ItemBounds();
  FRightBorderSizing = P.X >= r.Right - ResizeGripWidth && P.X < r.Right;
  FSizingEditWidth = r.Right - r.Left;
  if (TvlCanvas* canvas = GetCanvas()) Paint(canvas, r, ptHorz);
  DrawSizingFrame(FSizingEditWidth);
}

// Example: right-side sizing with left edge 10 and the mouse at x 150 gives 140, raised to
// GetMinWidth. The old frame is inverted again to erase it before the new one is drawn.
void TnbBarCustomEditControl::Resize(const TPoint& P) {
  const TRect r = ItemBounds();
  Integer width = FRightBorderSizing ? P.X - r.Left : r.Right - P.X;
  width = std::max(width, GetMinWidth());
  if (width == FSizingEditWidth) return;
  DrawSizingFrame(FSizingEditWidth);
  FSizingEditWidth = width;
  DrawSizingFrame(FSizingEditWidth);
}

// Erases the last frame, then turns the total width into a field width: 140 with a caption part of
// 74 stores 66. Only an accepted, changed width reaches the link; otherwise the item just
// repaints.
void TnbBarCustomEditControl::EndResize(Boolean AAccept) {
  DrawSizingFrame(FSizingEditWidth);
  const Integer width = FSizingEditWidth - GetCaptionPartWidth();
  TnbBarItemLink* link = ItemLink();
  if (AAccept && link && width != GetControlAreaWidth())
    link->SetUserWidth(width);
  else
    Repaint();
}

// Each call inverts a 2-pixel border on the screen DC. DSTINVERT is its own inverse, so drawing
// the same width twice removes it, which is how Resize and EndResize erase. The rectangle is
// mapped from bar-window client to screen coordinates first.
void TnbBarCustomEditControl::DrawSizingFrame(Integer AWidth) {
  if (!FParent || !FParent->HandleAllocated()) return;
  TRect r = ItemBounds();
  if (FRightBorderSizing)
    r.Right = r.Left + AWidth;
  else
    r.Left = r.Right - AWidth;
  // Anchors the fixed side: right-side sizing keeps the left edge, left-side sizing keeps the
  // right edge.
  win::POINT corners[2]{{r.Left, r.Top}, {r.Right, r.Bottom}};
  win::MapWindowPoints(FParent->Handle(), nullptr, corners, 2);
  r = TRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  const win::HDC dc = win::GetDC(nullptr);
  const Integer t = 2;
  const Integer w = r.Right - r.Left, h = r.Bottom - r.Top;
  win::PatBlt(dc, r.Left, r.Top, w, t, win::DSTINVERT);
  win::PatBlt(dc, r.Left, r.Bottom - t, w, t, win::DSTINVERT);
  win::PatBlt(dc, r.Left, r.Top + t, t, h - 2 * t, win::DSTINVERT);
  win::PatBlt(dc, r.Right - t, r.Top + t, t, h - 2 * t, win::DSTINVERT);
  win::ReleaseDC(nullptr, dc);
}

// --- TnbBarEditControl ---------------------------------------------------------------------------------

TnbBarEdit* TnbBarEditControl::EditItem() const { return LiveItem<TnbBarEdit>(this); }

// The window is made here only when the bar window already has a handle; otherwise SetFocused
// makes it later.
void TnbBarEditControl::Create(TnbBarItemLink* AItemLink) {
  inherited::Create(AItemLink);
  SubclassWindow();
}

void TnbBarEditControl::Destroy() {
  // The window procedure is handed back and the edit window destroyed before the base teardown.
  UnsubclassWindow(true);
  inherited::Destroy();
}

void TnbBarEditControl::CreateEditWindow() {
  // Without the bar window's own window the edit window is made when the
  // control is focused (a control only measured makes no window).
  if (FHandle || !FParent || !FParent->HandleAllocated()) return;
  // 100x100 is a placeholder size; ShowWindowAndFocus moves the window over the field.
  FHandle = win::CreateWindowExW(0, u"EDIT", u"", GetEditWindowStyle(), 0, 0, 100, 100, FParent->Handle(), nullptr,
                                 win::HInstance, nullptr);
  if (!FHandle) return;
  UpdateWindowText();
  // The typing limit is taken from the item's MaxLength when the window is made.
  if (TnbBarEdit* item = EditItem()) win::SendMessage(FHandle, win::EM_LIMITTEXT, win::WPARAM(item->MaxLength()), 0);
}

// ADestroy is false on the WM_DESTROY path, where the window is already going away; the handle is
// cleared either way.
void TnbBarEditControl::DestroyEditWindow(Boolean ADestroy) {
  if (ADestroy && FHandle && win::IsWindow(FHandle)) win::DestroyWindow(FHandle);
  FHandle = nullptr;
}

// Without WS_VISIBLE the window stays hidden until shown. EM_SETRECTNP, which WindowRectChanged
// sends, only has an effect on a multiline edit.
win::DWORD TnbBarEditControl::GetEditWindowStyle() { return win::WS_CHILD | win::ES_MULTILINE | win::ES_AUTOHSCROLL; }

// While focused and enabled the edit window shows the text; otherwise the painter draws it.
Boolean TnbBarEditControl::IsTextDrawnByPainter() { return !(FFocused && Enabled()); }

void TnbBarEditControl::SubclassWindow() {
  // The window must exist before the base replaces its procedure.
  CreateEditWindow();
  inherited::SubclassWindow();
}

void TnbBarEditControl::UnsubclassWindow(Boolean ADestroy) {
  // The reverse order: the procedure is given back before the window is destroyed.
  inherited::UnsubclassWindow(ADestroy);
  DestroyEditWindow(ADestroy);
}

void TnbBarEditControl::Pressed(Boolean AByMouse) {
  TvlObjectLinkScope self(this);
  // The base press may free this control, so the select-all is sent only if it survived and holds
  // focus.
  inherited::Pressed(AByMouse);
  if (self.Alive() && FFocused && FHandle) win::SendMessage(FHandle, win::EM_SETSEL, 0, -1);
}

// The window is only hidden, not destroyed; ASaveText copies its text into the item.
void TnbBarEditControl::HideWindow(Boolean ASaveText) {
  if (FHandle) win::ShowWindow(FHandle, win::SW_HIDE);
  if (ASaveText) UpdateItemText();
}

// Sets the formatting rectangle in the window's own coordinates: a window rect of 84,3,210,21
// becomes 0,0,126,18 before the painter adjusts it.
void TnbBarEditControl::WindowRectChanged() {
  if (!FHandle) return;
  TRect r = WindowRect();
  r = TRect{0, 0, r.Right - r.Left, r.Bottom - r.Top};
  if (TnbBarPainter* painter = Painter()) painter->EditControlCorrectTextRect(this, r);
  win::RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  win::SendMessage(FHandle, win::EM_SETRECTNP, 0, win::LPARAM(&rc));
}

void TnbBarEditControl::SetFocused(Boolean Value) {
  // The window is made on demand the first time focus arrives.
  if (Value && !FHandle) SubclassWindow();
  // On gaining focus the window becomes read-only for a read-only item or one with an empty
  // window.
  if (Value != FFocused && Value && FHandle) {
    TnbBarEdit* item = EditItem();
    const Boolean readOnly = item && (item->ReadOnly() || item->EmptyWindow());
    win::SendMessage(FHandle, win::EM_SETREADONLY, readOnly, 0);
  }
  TvlObjectLinkScope self(this);
  inherited::SetFocused(Value);
  // Repaints after the change so the painter and the window swap who shows the text.
  if (self.Alive()) Repaint();
}

void TnbBarEditControl::SetText(const String& Value) {
  // The text before the change lets the painter know whether it really changed.
  const String old = Text();
  inherited::SetText(Value);
  if (TnbBarPainter* painter = Painter()) painter->EditControlUpdateWndText(this, FHandle, old != Text());
}

// Order matters: font, then position and show, then the formatting rectangle for the new size,
// then the text, then keyboard focus.
void TnbBarEditControl::ShowWindowAndFocus() {
  inherited::ShowWindowAndFocus();
  if (!FHandle) return;
  if (TFont* font = EditFontOf(this)) win::SendMessage(FHandle, win::WM_SETFONT, win::WPARAM(font->Handle()), 0);
  const TRect r = WindowRect();
  win::SetWindowPos(FHandle, nullptr, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top,
                    win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
  WindowRectChanged();
  // FFocusing is set while the text is loaded, and Finally clears it even if loading throws.
  FFocusing = true;
  {
    Finally done([&] { FFocusing = false; });
    UpdateWindowText();
  }
  win::SetFocus(FHandle);
}

void TnbBarEditControl::DrawTextField() {
  // While enabled, the window rectangle follows the field part on each paint; a disabled control
  // keeps the last one.
  if (Enabled()) SetWindowRect(Part(nbEditFieldPart));
  if (!IsTextDrawnByPainter()) return;
  TvlCanvas* canvas = DrawParams() ? DrawParams()->Canvas : nullptr;
  TnbBarPainter* painter = Painter();
  if (!canvas || !painter) return;
  TCanvas* c = canvas->Canvas();
  TFont* saved = New<TFont>();
  Finally freeSaved([&] { Free(saved); });
  saved->Assign(c->Font());
  // The field text is drawn in the edit font and the canvas font is restored afterwards, as in
  // CalcStyleValues.
  if (TFont* font = EditFontOf(this)) c->Font()->Assign(font);
  Finally restore([&] { c->Font()->Assign(saved); });
  painter->EditControlDrawTextField(this, canvas, Part(nbEditFieldPart));
}

void TnbBarEditControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_DESTROY: {
      TvlObjectLinkScope self(this);
      // Giving up focus may free the control, so nothing after runs unless it survived.
      SetFocused(false);
      if (!self.Alive()) return;
      DefaultHandler(Message);
      // The handle is cleared without destroying the window a second time.
      UnsubclassWindow(false);
      return;
    }
    case WM_NBBARWINCONTROLBUFFEREDPAINT:
      // Glass painting is not used: the window paints itself.
      FInnerControlBufferedPaint = false;
      return;
    default: inherited::WndProc(Message);
  }
}

// --- TCustomnbBarComboControl ------------------------------------------------------------------------------

TCustomnbBarCombo* TCustomnbBarComboControl::ComboItem() const { return LiveItem<TCustomnbBarCombo>(this); }

// The list is closed before the base reacts to the change of enabled state.
void TCustomnbBarComboControl::EnabledChanged() {
  SetDroppedDown(false);
  inherited::EnabledChanged();
}

void TCustomnbBarComboControl::Inactivate(Boolean AImmediately) {
  // Closing the list may free the control; the base runs only if it survived.
  TvlObjectLinkScope self(this);
  SetDroppedDown(false);
  if (self.Alive()) inherited::Inactivate(AImmediately);
}

void TCustomnbBarComboControl::CalcDrawParams(Boolean AFull) {
  inherited::CalcDrawParams(AFull);
  // Only a full calculation copies the dropped-down state into the params.
  if (AFull && DrawParams()) DrawParams()->DroppedDown = FDroppedDown;
}

// The painter places the extra combo part after the edit parts are laid out.
void TCustomnbBarComboControl::CalcParts() {
  inherited::CalcParts();
  TnbBarPainter* painter = Painter();
  TnbBarEditLikeControlDrawParams* params = EditParams(this);
  if (painter && params && !FParts.empty())
    painter->CalculateComboParts(*params, FParts.data(), Integer(FParts.size()), ItemBounds());
}

// While dropped down, a visible list window and each of its descendants count as belonging to the
// control.
Boolean TCustomnbBarComboControl::IsChildWindow(win::HWND AWnd) {
  if (inherited::IsChildWindow(AWnd)) return true;
  TCustomnbBarCombo* item = ComboItem();
  const win::HWND list = FDroppedDown && item ? item->DropDownWindow() : nullptr;
  return list && win::IsWindowVisible(list) && AWnd && (AWnd == list || win::IsChild(list, AWnd));
}

namespace {

// Alt+Up and Alt+Down are the combo's own menu keys, besides the inherited ones.
Boolean IsAltArrow(Word Key, TShiftState Shift) {
  return Shift.Contains(ssAlt) && (Key == win::VK_UP || Key == win::VK_DOWN);
}

}  // namespace

Boolean TCustomnbBarComboControl::IsMenuKeyDown(Word Key, TShiftState Shift) {
  return inherited::IsMenuKeyDown(Key, Shift) || IsAltArrow(Key, Shift);
}

Boolean TCustomnbBarComboControl::IsMenuKeyUp(Word Key, TShiftState Shift) {
  return inherited::IsMenuKeyUp(Key, Shift) || IsAltArrow(Key, Shift);
}

// Consumes Alt+Up/Down and toggles the list; the base still runs with the zeroed key unless the
// toggle freed the control.
void TCustomnbBarComboControl::MenuKeyDown(Word& Key, TShiftState Shift) {
  if (IsAltArrow(Key, Shift)) {
    Key = 0;
    TvlObjectLinkScope self(this);
    SetDroppedDown(!FDroppedDown);
    if (!self.Alive()) return;
  }
  inherited::MenuKeyDown(Key, Shift);
}

void TCustomnbBarComboControl::MenuKeyUp(Word& Key, TShiftState Shift) {
  // The arrow's release with Alt held clears the count of menu keys, so that
  // the release of Alt closes nothing.
  if (IsAltArrow(Key, Shift)) Key = 0;
  inherited::MenuKeyUp(Key, Shift);
}

// In a submenu or a truly vertical bar the list opens at the item's top-right corner; otherwise
// below the field's left edge. The point is converted to screen coordinates only when the bar
// window has a handle.
void TCustomnbBarComboControl::GetDropDownPosition(TPoint& P) {
  const TRect r = ItemBounds();
  if (FParent && (FParent->Kind() == bkSubMenu || FParent->IsRealVertical()))
    P = TPoint{r.Right, r.Top};
  else
    P = TPoint{r.Left + GetCaptionPartWidth(), r.Bottom};
  if (FParent && FParent->HandleAllocated()) {
    win::POINT p{P.X, P.Y};
    win::ClientToScreen(FParent->Handle(), &p);
    P = TPoint{p.x, p.y};
  }
}

// The state changes and the control repaints before the item is told, so the button is already
// drawn in its new state. Without an item only the state flips.
void TCustomnbBarComboControl::SetDroppedDown(Boolean Value) {
  TCustomnbBarCombo* item = ComboItem();
  if (FDroppedDown == Value || (item && item->ReadOnly())) return;
  FDroppedDown = Value;
  TvlObjectLinkScope self(this);
  Repaint();
  if (!item) return;
  if (Value) {
    TPoint p{};
    GetDropDownPosition(p);
    item->DropDown(p.X, p.Y);
  } else
    item->CloseUp();
}

void TCustomnbBarComboControl::DrawTextField() {
  TnbBarPainter* painter = Painter();
  TnbBarEditLikeControlDrawParams* params = EditParams(this);
  // The arrow button is painted before the field.
  if (painter && params) painter->ComboControlDrawArrowButton(*params, Part(nbEditButtonPart), true);
  inherited::DrawTextField();
}

void TCustomnbBarComboControl::CorrectFrameRect(TRect& R) {
  TnbBarPainter* painter = Painter();
  // The frame reaches the button's right edge plus the painter's offset for the paint type.
  R.Right = Part(nbEditButtonPart).Right + (painter ? painter->ComboControlButtonOffsets(GetPaintType()).Right : 0);
}

Boolean TCustomnbBarComboControl::IsTextDrawnByPainter() {
  TCustomnbBarCombo* item = ComboItem();
  // An item with an empty window has its field drawn by the painter even while the control is
  // focused.
  return !(Enabled() && FFocused && !(item && item->EmptyWindow()));
}

void TCustomnbBarComboControl::WndProc(TMessage& Message) {
  TvlObjectLinkScope self(this);
  TCustomnbBarCombo* item = ComboItem();
  if (Message.Msg == win::WM_KEYDOWN || Message.Msg == win::WM_KEYUP || Message.Msg == win::WM_CHAR) {
    // F4 toggles the list and is not passed on.
    if (Message.Msg == win::WM_KEYDOWN && Message.WParam == win::VK_F4) {
      SetDroppedDown(!FDroppedDown);
      return;
    }
    if (FDroppedDown && item) {
      const win::HWND list = item->DropDownWindow();
      if (!self.Alive()) return;
      // While the list is open, keys that the item accepts go straight to the list window and its
      // result is returned.
      if (list && item->AcceptsDropDownKey(Word(Message.WParam), KeyDataToShiftState(LongInt(Message.LParam)))) {
        if (!self.Alive()) return;
        Message.Result = win::SendMessage(list, Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      if (!self.Alive()) return;
    }
  }
  // Read before the base call, so the mouse checks below use the message as received.
  const win::UINT msg = Message.Msg;
  inherited::WndProc(Message);
  if (!self.Alive() || !WindowVisible()) return;
  // A press notes whether the list was already open. A press on the closed list opens it at once;
  // a press on the open list closes it on release, so one click never opens and closes it.
  const Boolean down = msg == win::WM_LBUTTONDOWN || msg == win::WM_LBUTTONDBLCLK;
  if (down) FOnPressDroppedDown = FDroppedDown;
  // With the editor hidden, the field acts as part of the button.
  const Boolean onButton = FHotPartIndex == nbEditButtonPart ||
                           (item && !item->ShowEditor() && FHotPartIndex == nbEditFieldPart);
  if (!onButton) return;
  if ((down && !FOnPressDroppedDown) || (msg == win::WM_LBUTTONUP && FOnPressDroppedDown))
    SetDroppedDown(!FDroppedDown);
}

// --- TnbBarComboControl ----------------------------------------------------------------------------------

TnbBarCustomCombo* TnbBarComboControl::CustomComboItem() const { return LiveItem<TnbBarCustomCombo>(this); }

// Loads the entry's text into the window; an empty-window item has no window text on screen, so it
// repaints.
void TnbBarComboControl::SetLocalItemIndex(Integer Value) {
  FLocalItemIndex = Value;
  UpdateWindowText();
  if (TnbBarWindowItem* item = Item(); item && item->EmptyWindow()) Repaint();
}

void TnbBarComboControl::UpdateWindowText() {
  TnbBarCustomCombo* item = CustomComboItem();
  // An index outside the list, such as -1 or one past the last entry, falls back to the inherited
  // text.
  if (!item || FLocalItemIndex < 0 || FLocalItemIndex >= item->Items()->Count()) {
    inherited::UpdateWindowText();
    return;
  }
  SetText(item->Items()->Strings(FLocalItemIndex));
}

void TnbBarComboControl::SetFocused(Boolean Value) {
  // On gaining focus the local index starts from the item's ItemIndex, with FFocusing set while
  // that text is loaded.
  if (Value != FFocused && Value)
    if (TnbBarCustomCombo* item = CustomComboItem()) {
      FFocusing = true;
      Finally done([&] { FFocusing = false; });
      SetLocalItemIndex(item->ItemIndex());
    }
  inherited::SetFocused(Value);
}

void TnbBarComboControl::WndProc(TMessage& Message) {
  TnbBarCustomCombo* item = CustomComboItem();
  // Without an item, or for a read-only one, the base handling alone applies.
  if (!item || item->ReadOnly()) {
    inherited::WndProc(Message);
    return;
  }
  TvlObjectLinkScope self(this);
  // -1 for an empty list, so Down never moves and Up stops at 0.
  const Integer last = item->Items()->Count() - 1;
  if (Message.Msg == win::WM_KEYDOWN) {
    const Word key = Word(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(LongInt(Message.LParam));
    if (key != win::VK_RETURN && key != win::VK_TAB && !FDroppedDown && shift.Empty() &&
        (key == win::VK_UP || key == win::VK_DOWN)) {
      // The arrows move through the entries; at the ends they are swallowed.
      if (key == win::VK_UP && FLocalItemIndex > 0) SetLocalItemIndex(FLocalItemIndex - 1);
      if (key == win::VK_DOWN && FLocalItemIndex < last) SetLocalItemIndex(FLocalItemIndex + 1);
      return;
    }
    // Enter or Tab commits the local index only while the text still equals that entry; the key
    // then goes on to the base unless the commit hid or freed the control.
    if ((key == win::VK_RETURN || key == win::VK_TAB) && FLocalItemIndex >= 0 && FLocalItemIndex <= last &&
        Text() == item->Items()->Strings(FLocalItemIndex)) {
      item->SetItemIndex(FLocalItemIndex);
      if (!self.Alive() || !WindowVisible()) return;
    }
  } else if (Message.Msg == win::WM_MOUSEWHEEL) {
    // The wheel delta is the signed high word: -120 scrolls or steps down, 120 up; 0 also counts
    // as down.
    const Integer delta = SmallInt(win::HIWORD(Message.WParam));
    const win::HWND list = FDroppedDown ? item->DropDownWindow() : nullptr;
    if (delta < 1) {
      if (list)
        win::SendMessage(list, win::WM_VSCROLL, win::SB_LINEDOWN, 0);
      else if (FLocalItemIndex < last)
        SetLocalItemIndex(FLocalItemIndex + 1);
    } else {
      if (list)
        win::SendMessage(list, win::WM_VSCROLL, win::SB_LINEUP, 0);
      else if (FLocalItemIndex > 0)
        SetLocalItemIndex(FLocalItemIndex - 1);
    }
    // Wheel messages never reach the base handler.
    return;
  }
  if (self.Alive()) inherited::WndProc(Message);
}

// --- Start-up: the item-to-control table ------------------------------------------------------------------

namespace {

// TnbBarCustomCombo and TnbBarCombo both get TnbBarComboControl; the edit and combo item classes
// are also registered by class.
void StartupEditControls() {
  nbRegisterItemControlClass(TnbBarEdit::StaticClass(), ClassOf<TnbBarEditControl>());
  nbRegisterItemControlClass(TCustomnbBarCombo::StaticClass(), ClassOf<TCustomnbBarComboControl>());
  nbRegisterItemControlClass(TnbBarCustomCombo::StaticClass(), ClassOf<TnbBarComboControl>());
  nbRegisterItemControlClass(TnbBarCombo::StaticClass(), ClassOf<TnbBarComboControl>());
  RegisterClasses({ClassOf<TnbBarEdit>(), ClassOf<TnbBarCombo>()});
}

// Removes the four mappings; the classes registered at start-up are not unregistered here.
void ShutdownEditControls() {
  nbUnregisterItemControlClass(TnbBarEdit::StaticClass());
  nbUnregisterItemControlClass(TCustomnbBarCombo::StaticClass());
  nbUnregisterItemControlClass(TnbBarCustomCombo::StaticClass());
  nbUnregisterItemControlClass(TnbBarCombo::StaticClass());
}

}  // namespace

// Ties the start-up and shutdown steps to this unit's initialisation.
CL_UNIT_STEPS(nbBarEditControls, &StartupEditControls, &ShutdownEditControls);
