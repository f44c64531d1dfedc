/*
 * Implements a check list box as a container around an owner-drawn inner list box, with a
 * collection of items whose check states are folded into one edit value that data binding reads
 * and writes. Item setters call Changed or SetState, and the collection's Update reaches the
 * container's ItemsUpdated. ItemsUpdated mirrors the texts into the inner list's strings, then
 * brings states and value back in step in the direction FIsModified picks. The inner list box
 * hit-tests checks, tracks the hot and pressed check, toggles on mouse and space, and hands each
 * row to the container's DrawItem, which paints the mark with vlPaintCheckGlyph. The integer value
 * format holds at most 64 items and no grayed state; adds, item lists and format changes are
 * checked against that before anything changes.
 */
#include "lib/editors/buttons/vlCheckListBox.h"

#include <algorithm>

#include "lib/data/vlCustomData.h"
#include "lib/data/vlDataUtils.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/editors/framework/vlExtEditConsts.h"
#include "lib/editors/framework/vlExtEditUtils.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/foundation/vlVariants.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Windows.h"

using namespace win;

// State is published through SetState, so once an item sits in a box a streamed state meets the
// same format rule as a set one.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCheckListBoxItem, P) {
  using T = TvlCheckListBoxItem;
  // The caption is stored as Text.
  P.Property(u"Caption", &TvlCaptionItem::Caption, &TvlCaptionItem::SetCaption).Stored(false);
  P.Property(u"Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  P.Property(u"ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  P.Property(u"State", &T::State, &T::SetState).Default(cbsUnchecked);
  P.Property(u"Text", &T::Text, &T::SetText);
}
CL_IMPLEMENT_CLASS(TvlCheckListBoxItems)
CL_IMPLEMENT_CLASS(TvlCustomInnerCheckListBox)
CL_IMPLEMENT_CLASS(TvlCustomCheckListBox)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCheckListBox, P) {
  using T = TvlCheckListBox;
  // Inherited and own properties are interleaved so each group, properties then events, stays in
  // alphabetical order.
  PublishControlProperties(P, {u"Align"});
  P.Property(u"AllowDblClickToggle", &T::AllowDblClickToggle, &T::SetAllowDblClickToggle).Default(true);
  P.Property(u"AllowGrayed", &T::AllowGrayed, &T::SetAllowGrayed).Default(false);
  PublishControlProperties(P, {u"Anchors"});
  P.Property(u"AutoComplete", &T::AutoComplete, &T::SetAutoComplete).Default(true);
  P.Property(u"AutoCompleteDelay", &T::AutoCompleteDelay, &T::SetAutoCompleteDelay).Default(500);
  PublishControlProperties(P, {u"BiDiMode"});
  P.Property(u"Columns", &T::Columns, &T::SetColumns).Default(0);
  PublishControlProperties(P, {u"Constraints", u"DragCursor", u"DragKind", u"DragMode"});
  P.Property(u"EditValue", &T::EditValue, &T::SetEditValue).Stored(false);
  P.Property(u"EditValueFormat", &T::EditValueFormat, &T::SetEditValueFormat).Default(cvfInteger);
  PublishControlProperties(P, {u"Enabled"});
  P.Property(u"Glyph", &T::Glyph, &T::SetGlyph);
  P.Property(u"GlyphCount", &T::GlyphCount, &T::SetGlyphCount).Default(6);
  P.Property(u"Images", &T::Images, &T::SetImages);
  P.Property(u"ImageLayout", &T::ImageLayout, &T::SetImageLayout).Default(ilBeforeChecks);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"IntegralHeight", &T::IntegralHeight, &T::SetIntegralHeight).Default(false);
  P.Property(u"Items", &T::Items, &T::SetItems);
  PublishControlProperties(P, {u"ParentBiDiMode"});
  P.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  PublishControlProperties(P, {u"ParentFont", u"ParentShowHint", u"PopupMenu"});
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  P.Property(u"ScrollWidth", &T::ScrollWidth, &T::SetScrollWidth).Default(0);
  P.Property(u"ShowChecks", &T::ShowChecks, &T::SetShowChecks).Default(true);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Sorted", &T::Sorted, &T::SetSorted).Default(false);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  PublishControlProperties(P, {u"TabOrder"});
  P.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  P.Property(u"TabWidth", &T::TabWidth, &T::SetTabWidth).Default(0);
  PublishControlProperties(P, {u"Visible"});
  P.Property(u"OnCheckStatesToEditValue", &T::OnCheckStatesToEditValue, &T::SetOnCheckStatesToEditValue);
  PublishControlProperties(P, {u"OnClick"});
  P.Property(u"OnClickCheck", &T::OnClickCheck, &T::SetOnClickCheck);
  P.Property(u"OnCompare", &T::OnCompare, &T::SetOnCompare);
  PublishControlProperties(P, {u"OnContextPopup", u"OnDblClick", u"OnDragDrop", u"OnDragOver"});
  P.Property(u"OnDrawItem", &T::OnDrawItem, &T::SetOnDrawItem);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnEditValueToCheckStates", &T::OnEditValueToCheckStates, &T::SetOnEditValueToCheckStates);
  PublishControlProperties(P, {u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit", u"OnKeyDown", u"OnKeyPress",
                               u"OnKeyUp"});
  P.Property(u"OnMeasureItem", &T::OnMeasureItem, &T::SetOnMeasureItem);
  PublishControlProperties(P, {u"OnMouseDown", u"OnMouseMove", u"OnMouseUp", u"OnStartDock", u"OnStartDrag"});
}

namespace {

// Forms hold check list boxes.
void Startup() { RegisterClasses({ClassOf<TvlCheckListBox>()}); }

void Shutdown() {}

}  // namespace

CL_UNIT_STEPS(vlCheckListBox, &Startup, &Shutdown);

namespace {

// Both conversions work on this one array, sized to the items at each
// conversion; its contents hold only while that conversion runs.
TvlCheckStates& ScratchStates() {
  static TvlCheckStates states;
  return states;
}

// Values of different variant types are never identical, so Int64 0 and the string "0" count as a
// change; a comparison that throws also counts as a change.
Boolean VariantsIdentical(const Variant& A, const Variant& B) {
  if (VarType(A) != VarType(B)) return false;
  try {
    return vlVariantsEqual(A, B);
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// --- Items ---------------------------------------------------------------------------------------------

TvlCustomInnerCheckListBox* TvlCheckListBoxItem::ListBox() const {
  // Null when the item belongs to no collection or its collection to no list box.
  auto* items = static_cast<TvlCheckListBoxItems*>(Collection());
  return items ? items->CheckListBox() : nullptr;
}

void TvlCheckListBoxItem::Assign(TPersistent* Source) {
  // Only another check list item brings its own fields; any source still goes to the inherited
  // Assign. The state goes through SetState, so the target box's format rule applies.
  if (auto* item = Is<TvlCheckListBoxItem>(Source) ? static_cast<TvlCheckListBoxItem*>(Source) : nullptr) {
    SetEnabled(item->Enabled());
    SetImageIndex(item->ImageIndex());
    SetItemObject(item->ItemObject());
    SetState(item->State());
  }
  inherited::Assign(Source);
}

// Falls back to the inherited display name when the text is empty.
String TvlCheckListBoxItem::GetDisplayName() { return Text().empty() ? inherited::GetDisplayName() : Text(); }

void TvlCheckListBoxItem::SetEnabled(Boolean Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // Changed(false) reports this item alone, so the container's ItemsUpdated takes its single-item
  // path.
  Changed(false);
}

void TvlCheckListBoxItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TvlCheckListBoxItem::SetState(TvlCheckBoxState Value) {
  TvlCustomInnerCheckListBox* list = ListBox();
  TvlCustomCheckListBox* box = list ? list->Container() : nullptr;
  // Outside a box the value is stored as given, grayed included; the box's rules apply only once
  // it is in one.
  if (!box) {
    FState = Value;
    return;
  }
  // The integer format has no grayed state, so grayed becomes unchecked before the equality test.
  if (Value == cbsGrayed && box->EditValueFormat() == cvfInteger) Value = cbsUnchecked;
  if (FState == Value) return;
  FState = Value;
  // Only the check is repainted; text and image stay.
  list->InvalidateCheck(Index());
  // While the collection is locked, as during EditValueToStates, the value is not rebuilt from the
  // states it was just read into.
  if (!static_cast<TvlCheckListBoxItems*>(Collection())->IsChangedLocked()) box->StatesToEditValue();
}

void TvlCheckListBoxItems::Create(TvlCustomInnerCheckListBox* AOwner) {
  inherited::Create(AOwner, ClassOf<TvlCheckListBoxItem>());
  FCheckListBox = AOwner;
}

void TvlCheckListBoxItems::Destroy() {
  // Cleared first, so items freed by the inherited Destroy reach no list box through Notify or
  // Update.
  FCheckListBox = nullptr;
  inherited::Destroy();
}

Integer TvlCheckListBoxItems::IndexOf(const String& S) {
  // Case-insensitive; the first match wins, -1 when none.
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Text(), S)) return i;
  return -1;
}

Integer TvlCheckListBoxItems::IndexOfObject(TObject* AObject) {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->ItemObject() == AObject) return i;
  return -1;
}

void TvlCheckListBoxItems::LoadStrings(TStrings* AStrings) {
  // Replaces the strings' contents with the item texts in collection order.
  AStrings->Clear();
  for (Integer i = 0; i < Count(); ++i) AStrings->Add(Items(i)->Text());
}

void TvlCheckListBoxItems::LockChanged(Boolean ALock, Boolean AInvokeChangedOnUnlock) {
  if (ALock) {
    // Locks nest; an unlock with no lock held is ignored.
    ++FChangedLockCount;
    return;
  }
  if (FChangedLockCount > 0) --FChangedLockCount;
  // Changed fires only when the last lock goes and the caller asks for it; EditValueToStates
  // unlocks without it.
  if (AInvokeChangedOnUnlock && FChangedLockCount == 0) Changed();
}

void TvlCheckListBoxItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // An item beyond what the value format holds is refused before anything
  // else sees it: the raise frees the half-made item, the others stay.
  if (Action == cnAdded && FCheckListBox && FCheckListBox->Container()) {
    TvlCustomCheckListBox* box = FCheckListBox->Container();
    box->CheckItemCount(Count(), box->EffectiveFormat());
  }
  inherited::Notify(Item, Action);
}

void TvlCheckListBoxItems::Update(TCollectionItem* Item) {
  inherited::Update(Item);
  // No update reaches a container that is being destroyed.
  if (FCheckListBox && FCheckListBox->Container() && !FCheckListBox->Container()->IsDestroying())
    FCheckListBox->Container()->ItemsUpdated(Item);
}

// --- Inner check list box -------------------------------------------------------------------------------

void TvlCustomInnerCheckListBox::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Only a TvlCustomCheckListBox owner becomes the container; with any other owner Container() is
  // null and most methods fall back to the plain list box.
  FContainer = Is<TvlCustomCheckListBox>(AOwner) ? static_cast<TvlContainer*>(AOwner) : nullptr;
  // Metrics are read once, at creation.
  FMetrics = GetMetrics();
  FCheckItems = New<TvlCheckListBoxItems>(this);
}

void TvlCustomInnerCheckListBox::Destroy() {
  // Items forget the list box before they are freed, so their notifications stop here.
  if (FCheckItems) FCheckItems->FCheckListBox = nullptr;
  FreeAndNil(FCheckItems);
  FreeAndNil(FGlyph);
  inherited::Destroy();
}

TvlCustomCheckListBox* TvlCustomInnerCheckListBox::Container() const {
  return static_cast<TvlCustomCheckListBox*>(FContainer);
}

void TvlCustomInnerCheckListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // A style that is not owner-drawn becomes fixed owner-drawn, since checks and images are painted
  // in DrawItem; a variable owner-draw style is kept.
  if (!(Params.Style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) Params.Style |= LBS_OWNERDRAWFIXED;
}

// The platform gives a new owner-drawn window its fixed item height (16):
// the rows take the height of the text and the check instead.
void TvlCustomInnerCheckListBox::CreateWnd() {
  inherited::CreateWnd();
  UpdateItemHeight();
}

Boolean TvlCustomInnerCheckListBox::ExecuteAction(TBasicAction* Action) {
  if (inherited::ExecuteAction(Action)) return true;
  // Actions the list box does not handle go to the container's data binding.
  return Container() && Container()->FDataBinding->ExecuteAction(Action);
}

Boolean TvlCustomInnerCheckListBox::UpdateAction(TBasicAction* Action) {
  if (inherited::UpdateAction(Action)) return true;
  return Container() && Container()->FDataBinding->UpdateAction(Action);
}

TBitmap* TvlCustomInnerCheckListBox::Glyph() {
  // Created on first read, so reading the property allocates a bitmap; its change event keeps the
  // row height in step.
  if (!FGlyph) {
    FGlyph = New<TBitmap>();
    FGlyph->SetOnChange(TNotifyEvent(this, &TvlCustomInnerCheckListBox::GlyphChanged));
  }
  return FGlyph;
}

void TvlCustomInnerCheckListBox::SetGlyph(TBitmap* Value) {
  // Null frees the bitmap and recomputes the height at once; a bitmap is copied in, and the change
  // event of the copy recomputes it.
  if (!Value) {
    FreeAndNil(FGlyph);
    UpdateItemHeight();
  } else {
    Glyph()->Assign(Value);
  }
}

void TvlCustomInnerCheckListBox::GlyphChanged(TObject*) { UpdateItemHeight(); }

void TvlCustomInnerCheckListBox::SetGlyphCount(Integer Value) {
  if (FGlyphCount == Value) return;
  FGlyphCount = Value;
  // Without a glyph the count does not affect the size.
  if (FGlyph) UpdateItemHeight();
}

// --- Geometry -----------------------------------------------------------------------------------------------

Boolean TvlCustomInnerCheckListBox::ImagesValid() {
  return Container() && vlIsImageListValid(Container()->Images());
}

// The container's look and feel: the inner list box's own follows it, but
// hears of a change only after the container, which recomputes the row
// height from it at once.
TvlLookAndFeel* TvlCustomInnerCheckListBox::CheckLookAndFeel() {
  return Container() ? Container()->Style()->LookAndFeel() : LookAndFeel();
}

Integer TvlCustomInnerCheckListBox::CheckBorderOffset() {
  TvlLookAndFeel* lf = CheckLookAndFeel();
  // Works from the kind, so the flat and standard kinds give offset 0 and ultra-flat and Office 11
  // give 1.
  return vlCheckGlyphBorderOffsetByKind(lf->Kind(), lf->NativeStyle(), vlIsGlyphValid(FGlyph), lf->SkinPainter());
}

TSize TvlCustomInnerCheckListBox::CheckSize() {
  TvlLookAndFeel* lf = CheckLookAndFeel();
  TSize size{};
  vlCheckGlyphSize(Canvas(), lf->NativeStyle(), FGlyph, size, lf->SkinPainter(), FGlyphCount);
  // The offset comes off each side: a 13-pixel mark with offset 1 gives an 11 by 11 check for
  // layout and hit-testing.
  const Integer o = CheckBorderOffset();
  size.cx -= 2 * o;
  size.cy -= 2 * o;
  return size;
}

Integer TvlCustomInnerCheckListBox::GetCheckAreaWidth() {
  const Boolean checks = Container() && Container()->ShowChecks(), images = ImagesValid();
  // The content offset, then the text-area gap when anything is drawn, then the check with its
  // frames and the image with its frames; with neither, only the content offset remains.
  Integer w = FMetrics.ContentOffset;
  if (checks || images) w += FMetrics.TextAreaOffset;
  if (checks) w += 2 * FMetrics.CheckFrameWidth + CheckSize().cx;
  if (images) w += Container()->Images()->Width() + 2 * FMetrics.ImageFrameWidth;
  return w;
}

TRect TvlCustomInnerCheckListBox::GetCheckRect(const TRect& AItemRect, Boolean AForDrawing) {
  // An empty rectangle when checks are hidden or there is no container.
  if (!Container() || !Container()->ShowChecks()) return TRect{};
  const TSize size = CheckSize();
  Integer x = FMetrics.ContentOffset + FMetrics.CheckFrameWidth;
  // Images before checks push the check along by the image width and both image frames.
  if (Container()->ImageLayout() == ilBeforeChecks && ImagesValid())
    x += Container()->Images()->Width() + 2 * FMetrics.ImageFrameWidth;
  TRect r;
  // Centred vertically; an odd leftover puts the extra pixel below.
  r.Top = AItemRect.Top + (AItemRect.Height() - size.cy) / 2;
  r.Bottom = r.Top + size.cy;
  // Right-to-left measures the same distance from the right edge.
  if (UseRightToLeftAlignment()) {
    r.Right = AItemRect.Right - x;
    r.Left = r.Right - size.cx;
  } else {
    r.Left = AItemRect.Left + x;
    r.Right = r.Left + size.cx;
  }
  // For drawing the rectangle grows back by the offset to the full mark size, so the border ring
  // lies outside the area that takes clicks.
  if (AForDrawing) InflateRect(&r, CheckBorderOffset(), CheckBorderOffset());
  return r;
}

TRect TvlCustomInnerCheckListBox::GetImageRect(const TRect& AItemRect) {
  if (!ImagesValid()) return TRect{};
  TCustomImageList* images = Container()->Images();
  Integer x = FMetrics.ContentOffset + FMetrics.ImageFrameWidth;
  // Images after checks move along by the check and its two frames.
  if (Container()->ShowChecks() && Container()->ImageLayout() == ilAfterChecks)
    x += 2 * FMetrics.CheckFrameWidth + CheckSize().cx;
  TRect r;
  r.Top = AItemRect.Top + (AItemRect.Height() - images->Height()) / 2;
  r.Bottom = r.Top + images->Height();
  if (UseRightToLeftAlignment()) {
    r.Right = AItemRect.Right - x;
    r.Left = r.Right - images->Width();
  } else {
    r.Left = AItemRect.Left + x;
    r.Right = r.Left + images->Width();
  }
  return r;
}

Integer TvlCustomInnerCheckListBox::GetStandardItemHeight() {
  TFont* font = Container() ? Container()->GetVisibleFont() : Font();
  // The sample has an ascender and a descender; the row takes the tallest of text, check plus
  // frames, and image plus frames.
  Integer h = vlMeasureTextHeight(font, u"Zg");
  if (Container() && Container()->ShowChecks()) h = std::max(h, CheckSize().cy + 2 * FMetrics.CheckFrameWidth);
  if (ImagesValid()) h = std::max(h, Container()->Images()->Height() + 2 * FMetrics.ImageFrameWidth);
  return h;
}

void TvlCustomInnerCheckListBox::UpdateItemHeight() {
  // Only the standard list style gets computed rows; without a window yet, CreateWnd does this
  // later.
  if (!HandleAllocated() || !Container() || Container()->FListStyle != lbStandard) return;
  // A fixed owner-drawn list box has one height, set through index 0.
  SendMessageW(WindowHandle(), LB_SETITEMHEIGHT, 0, MAKELPARAM(GetStandardItemHeight(), 0));
  // Scroll bars and every row depend on the height, so both follow.
  SetExternalScrollBarsParameters();
  FullRepaint();
}

void TvlCustomInnerCheckListBox::MeasureItem(Integer Index, Integer& Height) {
  // Other list styles keep the inherited measuring.
  if (Container() && Container()->FListStyle == lbStandard)
    Height = GetStandardItemHeight();
  else
    inherited::MeasureItem(Index, Height);
}

void TvlCustomInnerCheckListBox::FullRepaint() {
  if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
}

void TvlCustomInnerCheckListBox::InvalidateItem(Integer AIndex) {
  // Out-of-range indices, -1 included, are ignored, so callers can pass an old hot or pressed
  // index unchecked.
  if (!HandleAllocated() || AIndex < 0 || AIndex >= Items()->Count()) return;
  const TRect r = ItemRect(AIndex);
  InvalidateRect(WindowHandle(), &r, TRUE);
}

void TvlCustomInnerCheckListBox::InvalidateCheck(Integer AIndex) {
  if (!HandleAllocated() || AIndex < 0 || AIndex >= Items()->Count()) return;
  const TRect r = GetCheckRect(ItemRect(AIndex), true);
  // No erase for the check alone; the row's drawing fills the check's background itself.
  InvalidateRect(WindowHandle(), &r, FALSE);
}

Integer TvlCustomInnerCheckListBox::GetCheckAt(Integer X, Integer Y) {
  if (!Container() || !Container()->ShowChecks() || !HandleAllocated()) return -1;
  // Only existing rows count, and only the check rectangle without its border ring.
  const Integer index = ItemAtPos(TPoint{X, Y}, true);
  if (index < 0 || index >= FCheckItems->Count()) return -1;
  const TRect r = GetCheckRect(ItemRect(index), false);
  return PtInRect(&r, TPoint{X, Y}) ? index : -1;
}

// --- Checks under the mouse -----------------------------------------------------------------------------------

void TvlCustomInnerCheckListBox::SetHotCheck(Integer AIndex) {
  if (FHotCheckIndex == AIndex) return;
  const Integer old = FHotCheckIndex;
  FHotCheckIndex = AIndex;
  // Both the old and the new check are repainted; -1 on either side is skipped by InvalidateCheck.
  InvalidateCheck(old);
  InvalidateCheck(AIndex);
}

void TvlCustomInnerCheckListBox::SetPressedCheck(Integer AIndex) {
  if (FPressedCheckIndex == AIndex) return;
  const Integer old = FPressedCheckIndex;
  FPressedCheckIndex = AIndex;
  InvalidateCheck(old);
  InvalidateCheck(AIndex);
}

void TvlCustomInnerCheckListBox::CheckFromPoint(const TPoint& P, TShiftState AShift) {
  const Integer under = GetCheckAt(P.X, P.Y);
  // With no press held, a check turns hot only while no mouse button and no Shift is down.
  if (FCapturedCheckIndex < 0) {
    const Boolean busy = AShift.Contains(ssShift) || AShift.Contains(ssLeft) || AShift.Contains(ssRight) ||
                         AShift.Contains(ssMiddle);
    if (!busy) SetHotCheck(under);
  } else {
    // With a press held, the check looks pressed only while the pointer is over that same check,
    // and nothing is hot.
    SetPressedCheck(under == FCapturedCheckIndex ? FCapturedCheckIndex : -1);
    SetHotCheck(-1);
  }
}

void TvlCustomInnerCheckListBox::CheckFromCursor() {
  if (!HandleAllocated()) return;
  POINT p{};
  GetCursorPos(&p);
  // Used after scrolling, since the rows move under a cursor that stayed put.
  CheckFromPoint(ScreenToClient(p), vlGetShiftStateNow());
}

void TvlCustomInnerCheckListBox::LeftButtonDownMessage(TMessage& Message) {
  TvlCustomCheckListBox* box = Container();
  // Without checks, outside design time, and when the data binding will not enter edit mode, the
  // message is not passed on: the box takes focus and sees the press, but the selection does not
  // move.
  if (box && !box->ShowChecks() && !box->IsDesigning() && !box->FDataBinding->SetEditMode()) {
    if (CanFocus()) SetFocus();
    MouseDown(mbLeft, KeysToShiftState(Word(Message.WParam)), GET_X_LPARAM(Message.LParam),
              GET_Y_LPARAM(Message.LParam));
    return;
  }
  const Integer x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
  // Noted for MouseDown, which the inherited handler calls while this message is being handled.
  FNewPressedCheckIndex = GetCheckAt(x, y);
  // Fully visible means the row's bottom lies within the client area.
  FNewPressedCheckItemFullyVisible =
      FNewPressedCheckIndex >= 0 && ItemRect(FNewPressedCheckIndex).Bottom <= ClientHeight();
  // A press on a check never starts an automatic drag.
  if (FNewPressedCheckIndex >= 0) SetDragModeProp(dmManual);
  // Afterwards drag mode returns to the container's and the note is cleared, so a MouseDown
  // outside this message sees no check.
  Finally restore([&] {
    if (box) SetDragModeProp(box->DragMode());
    FNewPressedCheckIndex = -1;
  });
  inherited::WndProc(Message);
}

void TvlCustomInnerCheckListBox::WndProc(TMessage& Message) {
  // Double clicks take the same path as single presses.
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
    LeftButtonDownMessage(Message);
    return;
  }
  inherited::WndProc(Message);
  // Hot tracking is refreshed after the list scrolls.
  if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL || Message.Msg == WM_MOUSEWHEEL) CheckFromCursor();
}

void TvlCustomInnerCheckListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_MEASUREITEM:
      // The standard style answers with the computed height and marks the message handled; other
      // styles fall through to the inherited handling.
      if (Container() && Container()->FListStyle == lbStandard) {
        if (auto* mis = TWMMeasureItem(Message).MeasureItemStruct()) mis->itemHeight = UINT(GetStandardItemHeight());
        Message.Result = 1;
        return;
      }
      break;
    case CM_COLORCHANGED:
      inherited::Dispatch(Message);
      // Colour and font changes run the inherited handling first, then repaint or re-measure.
      FullRepaint();
      return;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      UpdateItemHeight();
      return;
    case CM_MOUSELEAVE:
      inherited::Dispatch(Message);
      // Leaving the window drops the hot and the pressed check.
      SetHotCheck(-1);
      SetPressedCheck(-1);
      return;
  }
  inherited::Dispatch(Message);
}

void TvlCustomInnerCheckListBox::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  // The same reset on the control-level leave.
  SetHotCheck(-1);
  SetPressedCheck(-1);
}

void TvlCustomInnerCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  TvlCustomCheckListBox* box = Container();
  if (!box) return;
  // Only a left press uses the check noted by LeftButtonDownMessage.
  const Integer noted = Button == mbLeft ? FNewPressedCheckIndex : -1;
  // Under automatic drag, or on a row not fully shown, an enabled check toggles on the press
  // itself, and nothing is captured, so the release toggles nothing.
  if (noted >= 0 && noted < FCheckItems->Count() &&
      (box->DragMode() == dmAutomatic || !FNewPressedCheckItemFullyVisible) && FCheckItems->Items(noted)->Enabled()) {
    Toggle(noted);
    return;
  }
  // Otherwise the check is captured and shown pressed until MouseUp; a press elsewhere stores -1
  // and clears any pressed look.
  FCapturedCheckIndex = noted;
  SetPressedCheck(noted);
  SetHotCheck(-1);
}

void TvlCustomInnerCheckListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  TvlCustomCheckListBox* box = Container();
  // Under automatic drag, once this window no longer holds the mouse capture the press is dropped.
  if (box && box->DragMode() == dmAutomatic && GetCapture() != WindowHandle()) {
    FCapturedCheckIndex = -1;
    SetPressedCheck(-1);
  }
  CheckFromPoint(TPoint{X, Y}, Shift);
}

void TvlCustomInnerCheckListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  TvlCustomCheckListBox* box = Container();
  // With manual drag, the release toggles only over the check still shown pressed, and only if its
  // item is enabled.
  if (Button == mbLeft && box && box->DragMode() != dmAutomatic) {
    const Integer under = GetCheckAt(X, Y);
    if (under >= 0 && under == FPressedCheckIndex && FCheckItems->Items(under)->Enabled()) Toggle(under);
  }
  FCapturedCheckIndex = -1;
  const Boolean busy = Shift.Contains(ssShift) || Shift.Contains(ssLeft) || Shift.Contains(ssRight) ||
                       Shift.Contains(ssMiddle);
  // Hot tracking resumes at the release point unless a button or Shift is still down.
  SetHotCheck(busy ? -1 : GetCheckAt(X, Y));
  SetPressedCheck(-1);
}

Boolean TvlCustomInnerCheckListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  const Boolean result = inherited::DoMouseWheel(Shift, WheelDelta, MousePos);
  CheckFromCursor();
  return result;
}

void TvlCustomInnerCheckListBox::Click() {
  TvlCustomCheckListBox* box = Container();
  // Without checks, a click for which the data binding refuses edit mode raises no click.
  if (box && !box->ShowChecks() && !box->FDataBinding->SetEditMode()) return;
  inherited::Click();
}

void TvlCustomInnerCheckListBox::DblClick() {
  inherited::DblClick();
  const Integer index = ItemIndex();
  // Only an enabled, selected item toggles.
  if (index < 0 || index >= FCheckItems->Count() || !FCheckItems->Items(index)->Enabled()) return;
  const TPoint p = ScreenToClient(Mouse()->CursorPos());
  // On its check, or anywhere on the row when AllowDblClickToggle is set.
  if (GetCheckAt(p.X, p.Y) == index || FAllowDblClickToggle) Toggle(index);
}

void TvlCustomInnerCheckListBox::KeyPress(Char& Key) {
  // With nothing selected the index is -1 and Toggle ignores it; the key still reaches the
  // inherited handler.
  if (Key == Char(' ')) Toggle(ItemIndex());
  inherited::KeyPress(Key);
}

void TvlCustomInnerCheckListBox::Toggle(Integer AIndex) {
  TvlCustomCheckListBox* box = Container();
  if (!box || AIndex < 0 || AIndex >= FCheckItems->Count()) return;
  TvlCheckListBoxItem* item = FCheckItems->Items(AIndex);
  if (!item->Enabled()) return;
  // A focused box whose data binding refuses edit mode leaves the state alone.
  if (box->Focused() && !box->FDataBinding->SetEditMode()) return;
  const TvlCheckBoxState prev = item->State();
  // Checked goes to unchecked; unchecked goes to grayed when grayed is allowed and the format is
  // not integer; anything else goes to checked. With grayed allowed the cycle is unchecked,
  // grayed, checked.
  TvlCheckBoxState next = cbsChecked;
  if (prev == cbsChecked)
    next = cbsUnchecked;
  else if (prev == cbsUnchecked && FAllowGrayed && box->EditValueFormat() != cvfInteger)
    next = cbsGrayed;
  // SetState repaints the check and rebuilds the edit value before OnClickCheck sees the change.
  item->SetState(next);
  DoClickCheck(AIndex, prev, next);
}

void TvlCustomInnerCheckListBox::DoClickCheck(Integer AIndex, TvlCheckBoxState APrevState,
                                              TvlCheckBoxState ANewState) {
  // The container, not the inner list box, is the sender.
  if (Assigned(FOnClickCheck)) FOnClickCheck(Container(), AIndex, APrevState, ANewState);
}

void TvlCustomInnerCheckListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (!Container()) {
    inherited::DrawItem(Index, Rect, State);
    return;
  }
  // Only the text area is passed on; the container's DrawItem widens it again by the same width to
  // place the check and the image.
  const Integer w = GetCheckAreaWidth();
  if (UseRightToLeftAlignment())
    Rect.Right -= w;
  else
    Rect.Left += w;
  Container()->DrawItem(Index, Rect, State);
}

// --- Check list box -------------------------------------------------------------------------------------------

void TvlCustomCheckListBox::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FEditValue = Variant(Int64(0));
  FEditValueFormat = cvfInteger;
  FImeMode = imDontCare;
  // The data binding exists before the inner list box, whose actions and clicks consult it.
  FDataBinding = CreateFrom(GetDataBindingClass(), static_cast<TComponent*>(this), static_cast<TComponent*>(this));
  FDataBinding->SetOnDataChange(TvlDataBindingNotifyEvent(this, &TvlCustomCheckListBox::DataChangeHandler));
  FDataBinding->SetOnDataSetChange(TvlDataBindingNotifyEvent(this, &TvlCustomCheckListBox::DataSetChangeHandler));
  FDataBinding->SetOnUpdateData(TvlDataBindingNotifyEvent(this, &TvlCustomCheckListBox::UpdateDataHandler));
  FInnerCheckListBox = CreateFrom(GetInnerCheckListBoxClass(), static_cast<TComponent*>(this));
  FInnerCheckListBox->SetBorderStyle(bsNone);
  FInnerCheckListBox->SetParent(this);
  // The inner list box follows the container's look and feel.
  FInnerCheckListBox->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  SetInnerControl(FInnerCheckListBox);
  FDataBinding->SetVisualControl(this);
  SetBounds(Left(), Top(), 121, 97);
  FInnerCheckListBox->SetStyle(lbOwnerDrawFixed);
  // The check style is set before the first paint.
  ComputeCheckStyle();
  FImagesChangeLink = New<TChangeLink>();
  FImagesChangeLink->SetOnChange(TNotifyEvent(this, &TvlCustomCheckListBox::ImagesChanged));
}

void TvlCustomCheckListBox::Destroy() {
  // The images link is unregistered before it is freed.
  if (FImages) FImages->UnRegisterChanges(FImagesChangeLink);
  FreeAndNil(FImagesChangeLink);
  FreeAndNil(FInnerCheckListBox);
  FreeAndNil(FDataBinding);
  inherited::Destroy();
}

void TvlCustomCheckListBox::Loaded() {
  inherited::Loaded();
  FDataBinding->Reset();
  // Sorting deferred by SetSorted during loading is applied once all items are in.
  Items()->SetSorted(FLoadedSortedValue);
  // An existing window is rebuilt so it takes the loaded settings.
  if (FInnerCheckListBox->HandleAllocated()) FInnerCheckListBox->RecreateWnd();
}

TClassOf<TvlCustomDataBinding> TvlCustomCheckListBox::GetDataBindingClass() {
  return ClassOf<TvlCustomDataBinding>();
}

Boolean TvlCustomCheckListBox::ExecuteAction(TBasicAction* Action) {
  return inherited::ExecuteAction(Action) || FDataBinding->ExecuteAction(Action);
}

Boolean TvlCustomCheckListBox::UpdateAction(TBasicAction* Action) {
  return inherited::UpdateAction(Action) || FDataBinding->UpdateAction(Action);
}

void TvlCustomCheckListBox::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // A freed image list is detached, which also recomputes the row height.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

Boolean TvlCustomCheckListBox::IsInternalControl(TControl* AControl) {
  // The inner list's scroll bars count as part of this control.
  return (FInnerCheckListBox &&
          (AControl == FInnerCheckListBox->HScrollBar() || AControl == FInnerCheckListBox->VScrollBar())) ||
         inherited::IsInternalControl(AControl);
}

void TvlCustomCheckListBox::ComputeCheckStyle() {
  TvlLookAndFeel* lf = Style()->LookAndFeel();
  // Native drawing needs both the button and the combo box themes. Otherwise the kind picks the
  // classic border, with any unlisted kind taking Office 11; while native, FCheckBorderStyle keeps
  // its last value.
  FNativeStyle = lf->NativeStyle() && nbIsThemeAvailable(totButton) && nbIsThemeAvailable(totComboBox);
  if (FNativeStyle) return;
  switch (lf->Kind()) {
    case lfFlat: FCheckBorderStyle = ebsFlat; break;
    case lfStandard: FCheckBorderStyle = ebs3D; break;
    case lfUltraFlat: FCheckBorderStyle = ebsUltraFlat; break;
    default: FCheckBorderStyle = ebsOffice11; break;
  }
}

void TvlCustomCheckListBox::LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) {
  // The style is recomputed before the inherited handling and the row height after it.
  ComputeCheckStyle();
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  if (FInnerCheckListBox) FInnerCheckListBox->UpdateItemHeight();
}

void TvlCustomCheckListBox::FontChanged() {
  inherited::FontChanged();
  // The font changes the row height, so the integral height is redone.
  UpdateInnerControlBounds();
}

void TvlCustomCheckListBox::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImagesChangeLink);
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    // Registering for changes and for free notification keeps the row height current and clears
    // the pointer when the list is freed.
    FImages->RegisterChanges(FImagesChangeLink);
    FImages->FreeNotification(this);
  }
  FInnerCheckListBox->UpdateItemHeight();
}

void TvlCustomCheckListBox::ImagesChanged(TObject*) { FInnerCheckListBox->UpdateItemHeight(); }

void TvlCustomCheckListBox::SetImageLayout(TvlCheckListBoxImageLayout Value) {
  if (FImageLayout == Value) return;
  FImageLayout = Value;
  FInnerCheckListBox->FullRepaint();
}

void TvlCustomCheckListBox::SetShowChecks(Boolean Value) {
  if (FShowChecks == Value) return;
  FShowChecks = Value;
  FInnerCheckListBox->UpdateItemHeight();
  // With checks the field holds the edit value, without them the selected text, so the binding
  // reloads.
  FDataBinding->Reset();
}

void TvlCustomCheckListBox::SetSorted(Boolean Value) {
  // During loading the value waits for Loaded, after the items are streamed.
  if (IsLoading())
    FLoadedSortedValue = Value;
  else
    Items()->SetSorted(Value);
}

void TvlCustomCheckListBox::SetItems(TvlCheckListBoxItems* Value) {
  // A list that the value format cannot hold is refused before the items change.
  if (Value) CheckItemCount(Value->Count(), EffectiveFormat());
  Items()->Assign(Value);
  // The control then reloads from the data field.
  DataChange();
}

Boolean TvlCustomCheckListBox::ReadOnly() { return FDataBinding->ReadOnly(); }
void TvlCustomCheckListBox::SetReadOnly(Boolean Value) { FDataBinding->SetReadOnly(Value); }
Boolean TvlCustomCheckListBox::IsReadOnly() { return FDataBinding->IsControlReadOnly(); }

// --- Items, the edit value and its format ------------------------------------------------------------------------

TvlCheckStatesValueFormatEx TvlCustomCheckListBox::EffectiveFormat() const {
  // The custom format needs both conversion handlers; with only one, the chosen format still
  // decides the item limit.
  return Assigned(FOnCheckStatesToEditValue) && Assigned(FOnEditValueToCheckStates) ? cvfCustom
                                                                                      : FEditValueFormat;
}

void TvlCustomCheckListBox::CheckItemCount(Integer ACount, TvlCheckStatesValueFormatEx AFormat) {
  // Only the integer format limits the count: 64 items fit, a 65th raises.
  if (AFormat == cvfInteger && ACount > 64) throw EnbException(vlGetResourceStringText(vlSCheckControlIncorrectItemCount));
}

void TvlCustomCheckListBox::StatesToEditValue() {
  TvlCheckStates& states = ScratchStates();
  const Integer count = Items()->Count();
  states.assign(size_t(count), cbsUnchecked);
  for (Integer i = 0; i < count; ++i) states[size_t(i)] = Items()->Items(i)->State();
  Variant value;
  // A states-to-value handler alone replaces the built-in conversion here, whatever
  // EffectiveFormat reports.
  if (Assigned(FOnCheckStatesToEditValue))
    FOnCheckStatesToEditValue(this, states, value);
  else
    value = vlCheckStatesToEditValue(states, Items(), FEditValueFormat);
  // Old and new values are compared only when a handler listens.
  const Boolean changed = Assigned(FOnEditValueChanged) && !VariantsIdentical(value, FEditValue);
  FEditValue = value;
  // Marks the value as following the states, so later item or format changes recompute it from
  // them instead of re-reading the states from it.
  FIsModified = true;
  if (changed) DoEditValueChanged();
}

void TvlCustomCheckListBox::EditValueToStates() {
  TvlCheckStates& states = ScratchStates();
  const Integer count = Items()->Count();
  // The array starts as count unchecked entries and is cut or padded back to count afterwards, so
  // a handler that resizes it leaves surplus items unchecked or its extra entries ignored.
  states.assign(size_t(count), cbsUnchecked);
  if (Assigned(FOnEditValueToCheckStates))
    FOnEditValueToCheckStates(this, FEditValue, states);
  else
    vlEditValueToCheckStates(FEditValue, Items(), FEditValueFormat, states);
  states.resize(size_t(count), cbsUnchecked);
  // Locked so each SetState does not rebuild the value being read; unlocking fires no Changed.
  Items()->LockChanged(true);
  Finally unlock([&] { Items()->LockChanged(false, false); });
  for (Integer i = 0; i < count; ++i) Items()->Items(i)->SetState(states[size_t(i)]);
}

const Variant& TvlCustomCheckListBox::EditValue() const { return FEditValue; }

void TvlCustomCheckListBox::SetEditValue(const Variant& Value) {
  // A value set from outside leads: the states follow it until the user changes one.
  FIsModified = false;
  // The change test runs before the value is replaced; the event fires after the states follow.
  const Boolean changed = Assigned(FOnEditValueChanged) && !VariantsIdentical(Value, FEditValue);
  FEditValue = Value;
  EditValueToStates();
  if (changed) DoEditValueChanged();
}

void TvlCustomCheckListBox::DoEditValueChanged() {
  if (Assigned(FOnEditValueChanged)) FOnEditValueChanged(this);
}

void TvlCustomCheckListBox::SetEditValueFormat(TvlCheckStatesValueFormat Value) {
  if (FEditValueFormat == Value) return;
  // Refused before anything changes, so the format and the states stay as they were.
  CheckItemCount(Items()->Count(),
                 Assigned(FOnCheckStatesToEditValue) && Assigned(FOnEditValueToCheckStates) ? cvfCustom : Value);
  FEditValueFormat = Value;
  // When the states lead, grayed ones are cleared for the integer format and the value is rebuilt;
  // otherwise the stored value is read again under the new format.
  if (FIsModified) {
    if (Value == cvfInteger) {
      Items()->LockChanged(true);
      Finally unlock([&] { Items()->LockChanged(false, false); });
      for (Integer i = 0; i < Items()->Count(); ++i)
        if (Items()->Items(i)->State() == cbsGrayed) Items()->Items(i)->SetState(cbsUnchecked);
    }
    StatesToEditValue();
  } else {
    EditValueToStates();
  }
}

void TvlCustomCheckListBox::ItemsUpdated(TCollectionItem* AItem) {
  TvlCustomInnerCheckListBox* inner = FInnerCheckListBox;
  if (!inner) return;
  TStrings* strings = inner->Items();
  // A single item with matching counts updates just its row; any other change rebuilds all
  // strings.
  if (AItem && strings->Count() == Items()->Count()) {
    const Integer index = AItem->Index();
    const Integer selected = inner->ItemIndex();
    // The string is replaced only when its text changed, and a selection on it is put back
    // afterwards.
    if (strings->Strings(index) != Items()->Items(index)->Text()) {
      strings->SetStrings(index, Items()->Items(index)->Text());
      if (selected == index) inner->SetItemIndex(index);
    }
    inner->InvalidateItem(index);
  } else {
    const Integer itemIndex = inner->ItemIndex(), topIndex = inner->TopIndex();
    strings->BeginUpdate();
    {
      Finally end([&] { strings->EndUpdate(); });
      Items()->LoadStrings(strings);
      // The selection is clamped to the new count: item 4 selected with three items left gives 2,
      // and an empty list gives -1.
      inner->SetItemIndex(std::min(itemIndex, strings->Count() - 1));
      inner->SetTopIndex(topIndex);
    }
    // The rows moved under a check held pressed: releasing it would toggle
    // an item that was never pressed, so the press is dropped.
    inner->FCapturedCheckIndex = -1;
    inner->SetPressedCheck(-1);
    inner->SetHotCheck(-1);
  }
  // Whichever side leads restores the other: states to value after user changes, value to states
  // otherwise.
  if (FIsModified)
    StatesToEditValue();
  else
    EditValueToStates();
}

Boolean TvlCustomCheckListBox::IsEditValueValid(const Variant& AValue, Boolean AAllowEmpty) {
  // Empty is valid only when allowed; numbers and text reading as an integer or a float are valid;
  // anything else is not.
  if (VarIsEmpty(AValue)) return AAllowEmpty;
  if (vlVarIsNumber(AValue)) return true;
  if (VarIsStr(AValue)) {
    const String s = VarToStr(AValue);
    return vlIsValidIntegerText(s) || vlIsValidFloatText(s);
  }
  return false;
}

// --- Operations on the items ---------------------------------------------------------------------------------

void TvlCustomCheckListBox::AddItem(const String& AItem) { Items()->Add()->SetText(AItem); }

void TvlCustomCheckListBox::CopySelection(TvlCustomCheckListBox* ADestination) {
  const Integer index = ItemIndex();
  // Nothing is copied without a selection or a destination.
  if (index >= 0 && ADestination) ADestination->AddItem(Items()->Items(index)->Text());
}

void TvlCustomCheckListBox::DeleteSelected() {
  const Integer index = ItemIndex();
  if (index >= 0) Items()->Delete(index);
}

void TvlCustomCheckListBox::MoveSelection(TvlCustomCheckListBox* ADestination) {
  CopySelection(ADestination);
  DeleteSelected();
}

Integer TvlCustomCheckListBox::CheckAtPos(const TPoint& APos) {
  // Container coordinates become inner list coordinates by subtracting the inner control's
  // position.
  return FInnerCheckListBox->GetCheckAt(APos.X - FInnerCheckListBox->Left(), APos.Y - FInnerCheckListBox->Top());
}

Integer TvlCustomCheckListBox::ItemAtPos(const TPoint& APos, Boolean AExisting) {
  return FInnerCheckListBox->ItemAtPos(
      TPoint{APos.X - FInnerCheckListBox->Left(), APos.Y - FInnerCheckListBox->Top()}, AExisting);
}

TRect TvlCustomCheckListBox::ItemRect(Integer Index) {
  TRect r = FInnerCheckListBox->ItemRect(Index);
  // Inner list coordinates are moved back into container coordinates.
  OffsetRect(&r, FInnerCheckListBox->Left(), FInnerCheckListBox->Top());
  return r;
}

Integer TvlCustomCheckListBox::GetBestFitWidth() {
  TRect b;
  GetBorderSizes(b);
  Integer widest = 0;
  TvlCanvas* canvas = FInnerCheckListBox->Canvas();
  canvas->Font()->Assign(GetVisibleFont());
  for (Integer i = 0; i < Items()->Count(); ++i)
    widest = std::max(widest, canvas->TextWidth(Items()->Items(i)->Text()));
  // Borders, the check area, the metrics' text correction and the widest text in the visible font.
  return b.Left + b.Right + FInnerCheckListBox->GetCheckAreaWidth() +
         FInnerCheckListBox->Metrics().TextWidthCorrection + widest;
}

Integer TvlCustomCheckListBox::GetHeight(Integer ARowCount) {
  TRect b;
  GetBorderSizes(b);
  // Every row is taken at the standard height, whatever list style is in use.
  return ARowCount * FInnerCheckListBox->GetStandardItemHeight() + b.Top + b.Bottom;
}

Integer TvlCustomCheckListBox::GetItemWidth(Integer AIndex) {
  TRect b;
  GetBorderSizes(b);
  TvlCanvas* canvas = FInnerCheckListBox->Canvas();
  canvas->Font()->Assign(GetVisibleFont());
  return b.Left + b.Right + FInnerCheckListBox->GetCheckAreaWidth() + canvas->TextWidth(Items()->Items(AIndex)->Text()) +
         FInnerCheckListBox->Metrics().TextWidthCorrection;
}

// --- Integral height ---------------------------------------------------------------------------------------------

void TvlCustomCheckListBox::SetIntegralHeight(Boolean Value) {
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  UpdateInnerControlBounds();
}

Boolean TvlCustomCheckListBox::IntegralHeightApplies() {
  // Not while loading, nor when alignment sets the height: left, right and client.
  return FIntegralHeight && !IsLoading() && Align() != alLeft && Align() != alRight && Align() != alClient;
}

Integer TvlCustomCheckListBox::IntegralHeightFor(Integer AHeight) {
  TRect b;
  GetBorderSizes(b);
  // At least one pixel per row, so the search below ends.
  const Integer row = std::max<Integer>(FInnerCheckListBox->GetStandardItemHeight(), 1);
  const Integer count = Items()->Count();
  const Integer scrollWidth = ScrollWidth();
  auto heightOf = [&](Integer ARows) {
    Integer h = b.Top + b.Bottom + ARows * row;
    // Fewer rows than items leave a vertical bar, narrowing the width; a horizontal bar adds its
    // height when less than ScrollWidth plus 4 remains.
    const Integer avail = Width() - b.Left - b.Right - (ARows < count ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    if (scrollWidth > 0 && avail < scrollWidth + 4) h += GetSystemMetrics(SM_CYHSCROLL);
    return h;
  };
  // The heights do not grow steadily: n rows may need a horizontal bar beside
  // the vertical one that n + 1 rows, with no vertical bar, do without. So
  // every row count whose rows alone fit is looked at.
  Integer result = heightOf(1);
  // With 2-pixel borders, 16-pixel rows and no bars, a request of 70 looks at 2 to 4 rows and
  // yields 68; a request smaller than one row still gets one row.
  for (Integer n = 2; b.Top + b.Bottom + n * row <= AHeight; ++n)
    if (heightOf(n) <= AHeight) result = std::max(result, heightOf(n));
  return result;
}

Boolean TvlCustomCheckListBox::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const Boolean result = inherited::CanResize(NewWidth, NewHeight);
  // Resizing snaps the new height to whole rows.
  if (result && IntegralHeightApplies()) NewHeight = IntegralHeightFor(NewHeight);
  return result;
}

void TvlCustomCheckListBox::UpdateInnerControlBounds() {
  if (IsLoading() || !FInnerCheckListBox) return;
  if (IntegralHeightApplies()) {
    const Integer h = IntegralHeightFor(Height());
    // Only a different height is set, so an already integral height does not resize again.
    if (h != Height()) SetHeight(h);
  }
  inherited::UpdateInnerControlBounds();
}

// --- Data --------------------------------------------------------------------------------------------------------

void TvlCustomCheckListBox::DataChange() {
  if (FShowChecks) {
    // With checks the field's value becomes the edit value; without them a live source selects the
    // item whose text matches case-insensitively, or none; with no live source nothing is
    // selected.
    SetEditValue(FDataBinding->GetStoredValue(evsValue, Focused()));
  } else if (FDataBinding->IsDataSourceLive()) {
    SetItemIndex(Items()->IndexOf(VarToStr(FDataBinding->GetStoredValue(evsText, Focused()))));
  } else {
    SetItemIndex(-1);
  }
}

void TvlCustomCheckListBox::UpdateData() {
  if (FShowChecks) {
    FDataBinding->SetStoredValue(evsValue, FEditValue);
  } else {
    const Integer index = ItemIndex();
    // No selection stores the empty string.
    FDataBinding->SetStoredValue(evsText, Variant(index < 0 ? String() : Items()->Items(index)->Text()));
  }
}

void TvlCustomCheckListBox::DoExit() {
  // A re-entered exit, such as from the refocus below, returns at once.
  if (IsDestroying() || FIsExitProcessing) return;
  FIsExitProcessing = true;
  Finally done([&] { FIsExitProcessing = false; });
  try {
    FDataBinding->UpdateDataSource();
  } catch (...) {
    // A failed write keeps focus on the control and passes the error on; the inherited exit runs
    // only when the write succeeds.
    SetFocus();
    throw;
  }
  inherited::DoExit();
}

void TvlCustomCheckListBox::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  // Without checks, the navigation keys from page up through the arrows are swallowed when edit
  // mode is refused, so the selection cannot move.
  if (!FShowChecks && Key >= 33 && Key <= 40 && !FDataBinding->SetEditMode()) Key = 0;
}

void TvlCustomCheckListBox::KeyPress(Char& Key) {
  inherited::KeyPress(Key);
  // Escape reloads the value from the data.
  if (Key == Char(VK_ESCAPE)) FDataBinding->Reset();
  // Without checks, printable keys are swallowed under the same condition.
  if (!FShowChecks && Key >= Char(32) && !FDataBinding->SetEditMode()) Key = 0;
}

void TvlCustomCheckListBox::Dispatch(TMessage& Message) {
  // List box messages sent to the container are forwarded to the inner window; without one the
  // result is 0.
  if (Message.Msg >= LB_ADDSTRING && Message.Msg <= 0x1B0) {
    Message.Result = FInnerCheckListBox->HandleAllocated()
                         ? SendMessageW(FInnerCheckListBox->WindowHandle(), Message.Msg, Message.WParam,
                                        Message.LParam)
                         : 0;
    return;
  }
  inherited::Dispatch(Message);
  // After a selection change notice, the external scroll bars are refreshed.
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE && FInnerCheckListBox)
    FInnerCheckListBox->SetExternalScrollBarsParameters();
}

// --- Drawing ------------------------------------------------------------------------------------------------------

void TvlCustomCheckListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  TvlCustomInnerCheckListBox* inner = FInnerCheckListBox;
  TvlCanvas* canvas = inner->Canvas();
  // Rows beyond the items draw nothing of their own, but OnDrawItem still runs.
  if (Index < Items()->Count()) {
    TvlCheckListBoxItem* item = Items()->Items(Index);
    const Boolean rtl = inner->UseRightToLeftAlignment();
    canvas->Font()->Assign(GetVisibleFont());
    // The full row is rebuilt by undoing the inner list's shrink; Rect stays the text area.
    TRect area = Rect;
    if (rtl)
      area.Right += inner->GetCheckAreaWidth();
    else
      area.Left -= inner->GetCheckAreaWidth();
    TRect textRect = Rect;
    if (rtl)
      textRect.Right -= inner->Metrics().TextOffset;
    else
      textRect.Left += inner->Metrics().TextOffset;
    const Boolean enabled = Enabled() && item->Enabled();
    TvlLookAndFeel* lf = Style()->LookAndFeel();
    TvlCustomLookAndFeelPainterClass painter = lf->Painter();
    // Checks are skipped for rows whose top lies above the client area.
    if (FShowChecks && Rect.Top >= 0) {
      TvlEditCheckState checkState = ecsNormal;
      // Disabled wins over hot, and hot over pressed.
      if (!item->Enabled())
        checkState = ecsDisabled;
      else if (Index == inner->HotCheckIndex())
        checkState = ecsHot;
      else if (Index == inner->PressedCheckIndex())
        checkState = ecsPressed;
      TvlEditBorderStyle border = FCheckBorderStyle;
      // A flat check shows 3D while hot or pressed.
      if (!FNativeStyle && border == ebsFlat && (checkState == ecsHot || checkState == ecsPressed)) border = ebs3D;
      // Grayed always shows as checked, with the background filled in the list colour and the
      // border in the text colour.
      vlPaintCheckGlyph(canvas, inner->GetCheckRect(area, true), item->State(), nssGrayedChecked, lf->SkinPainter(),
                        true, false, IsDesigning(), true, inner->Color(), clBtnText, FNativeStyle, border,
                        inner->GlyphCount(), inner->FGlyph, checkState);
    }
    if (vlIsImageListValid(FImages) && item->ImageIndex() >= 0 && item->ImageIndex() < FImages->Count())
      vlDrawImageListGlyph(canvas, FImages, item->ImageIndex(), nullptr, enabled, inner->Color(),
                           inner->GetImageRect(area));
    TColor brush, text;
    // Selection colours are not used at design time.
    if (State.Contains(odSelected) && !IsDesigning()) {
      text = painter->DefaultSelectionTextColor();
      brush = painter->DefaultSelectionColor();
    } else {
      brush = ViewInfo()->BackgroundColor();
      text = GetVisibleFont()->Color();
      if (!enabled) {
        const TColor painterColor = painter->DefaultEditorTextColor(true);
        // A disabled item's text takes the disabled style's own colour when it sets one or when
        // the painter has no default, else the painter's colour.
        text = StyleDisabled()->OwnAssigned(TvlContainerStyle::svTextColor) || painterColor == clDefault ? StyleDisabled()->TextColor()
                                                                                      : painterColor;
      }
    }
    canvas->Brush()->SetColor(brush);
    canvas->FillRect(Rect, brush);
    canvas->Font()->SetColor(text);
    HDC dc = canvas->Canvas()->Handle();
    // Text draws transparently over the filled row; the old mode is restored afterwards.
    const Integer oldMode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(text));
    UINT flags = (rtl ? DT_RIGHT : DT_LEFT) | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
    DRAWTEXTPARAMS params{};
    params.cbSize = sizeof(params);
    // Tab stops apply from a tab width of 1.
    if (inner->TabWidth() >= 1) {
      flags |= DT_EXPANDTABS | DT_TABSTOP;
      params.iTabLength = inner->TabWidth();
    }
    String s = item->Text();
    DrawTextExW(dc, s.data(), Integer(s.size()), &textRect, flags, &params);
    SetBkMode(dc, oldMode);
    // The focus rectangle covers only the text area.
    if (State.Contains(odFocused)) canvas->DrawFocusRect(Rect);
  }
  if (Assigned(FOnDrawItem)) FOnDrawItem(this, Index, Rect, State);
}
