/*
 * Wraps an inner list box control in a container that adds a data binding and forwards the list's
 * messages and events. The container owns the binding and the inner list, and it wires the
 * binding's change events to DataChange and UpdateData. DataChange selects the item whose text
 * matches the stored value, UpdateData writes the selected string back, and DoExit pushes it to
 * the data source. While the binding refuses edit mode, clicks, navigation keys and typing are
 * held back. Integral height snaps the control's height to whole items before the inner bounds are
 * laid out.
 */
#include "lib/editors/buttons/vlListBox.h"

#include <algorithm>

#include "lib/data/vlCustomData.h"
#include "lib/data/vlDataUtils.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Messages.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/win/Windows.h"

using namespace win;

CL_IMPLEMENT_CLASS(TvlInnerListBox)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlListBox, P) {
  using T = TvlListBox;
  // Properties are published in this order; Default gives the value each property starts with.
  PublishControlProperties(P, {u"Align", u"Anchors"});
  P.Property(u"AutoComplete", &T::AutoComplete, &T::SetAutoComplete).Default(true);
  P.Property(u"AutoCompleteDelay", &T::AutoCompleteDelay, &T::SetAutoCompleteDelay).Default(500);
  PublishControlProperties(P, {u"BiDiMode"});
  P.Property(u"Columns", &T::Columns, &T::SetColumns).Default(0);
  PublishControlProperties(P, {u"Constraints", u"DragCursor", u"DragKind", u"DragMode", u"Enabled"});
  P.Property(u"ExtendedSelect", &T::ExtendedSelect, &T::SetExtendedSelect).Default(true);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"IntegralHeight", &T::IntegralHeight, &T::SetIntegralHeight).Default(false);
  P.Property(u"ItemHeight", &T::ItemHeight, &T::SetItemHeight);
  P.Property(u"Items", &T::Items, &T::SetItems);
  P.Property(u"ListStyle", &T::ListStyle, &T::SetListStyle).Default(lbStandard);
  P.Property(u"MultiSelect", &T::MultiSelect, &T::SetMultiSelect).Default(false);
  PublishControlProperties(P, {u"ParentBiDiMode"});
  P.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  PublishControlProperties(P, {u"ParentFont", u"ParentShowHint", u"PopupMenu"});
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  P.Property(u"ScrollWidth", &T::ScrollWidth, &T::SetScrollWidth).Default(0);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Sorted", &T::Sorted, &T::SetSorted).Default(false);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  PublishControlProperties(P, {u"TabOrder"});
  P.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  P.Property(u"TabWidth", &T::TabWidth, &T::SetTabWidth).Default(0);
  PublishControlProperties(P, {u"Visible", u"OnClick", u"OnContextPopup"});
  P.Property(u"OnData", &T::OnData, &T::SetOnData);
  P.Property(u"OnDataFind", &T::OnDataFind, &T::SetOnDataFind);
  P.Property(u"OnDataObject", &T::OnDataObject, &T::SetOnDataObject);
  PublishControlProperties(P, {u"OnDblClick", u"OnDragDrop", u"OnDragOver"});
  P.Property(u"OnDrawItem", &T::OnDrawItem, &T::SetOnDrawItem);
  PublishControlProperties(P, {u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit", u"OnKeyDown", u"OnKeyPress",
                               u"OnKeyUp"});
  P.Property(u"OnMeasureItem", &T::OnMeasureItem, &T::SetOnMeasureItem);
  PublishControlProperties(P, {u"OnMouseDown", u"OnMouseMove", u"OnMouseUp", u"OnStartDock", u"OnStartDrag"});
}

namespace {

// Forms hold list boxes.
void Startup() { RegisterClasses({ClassOf<TvlListBox>()}); }

// Nothing needs undoing at shutdown.
void Shutdown() {}

}  // namespace

// Registers Startup and Shutdown as this unit's steps.
CL_UNIT_STEPS(vlListBox, &Startup, &Shutdown);

// --- Inner list box ------------------------------------------------------------------------------

TvlListBox* TvlInnerListBox::ListBox() const { return static_cast<TvlListBox*>(FContainer); }

// When it has a container, the inner list is focusable exactly when the container is.
Boolean TvlInnerListBox::CanFocus() { return FContainer ? FContainer->CanFocus() : inherited::CanFocus(); }

// The inherited handling goes first; an action is passed to the binding only when that handling
// declines it.
Boolean TvlInnerListBox::ExecuteAction(TBasicAction* Action) {
  if (inherited::ExecuteAction(Action)) return true;
  return ListBox() && ListBox()->FDataBinding->ExecuteAction(Action);
}

Boolean TvlInnerListBox::UpdateAction(TBasicAction* Action) {
  if (inherited::UpdateAction(Action)) return true;
  return ListBox() && ListBox()->FDataBinding->UpdateAction(Action);
}

void TvlInnerListBox::Click() {
  // The click is dropped when the binding refuses edit mode, so the inherited Click never runs.
  if (ListBox() && !ListBox()->FDataBinding->SetEditMode()) return;
  inherited::Click();
}

void TvlInnerListBox::CreateWnd() {
  inherited::CreateWnd();
  // The external scroll bars are refreshed once the window exists.
  SetExternalScrollBarsParameters();
}

void TvlInnerListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  // The container's OnDrawItem takes over drawing, and the default drawing runs only when no
  // handler is assigned.
  if (ListBox() && ListBox()->DrawListItem(Index, Rect, State)) return;
  inherited::DrawItem(Index, Rect, State);
}

void TvlInnerListBox::WndProc(TMessage& Message) {
  // A press while the binding refuses editing only focuses the list: the
  // selection stays where the data puts it.
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && ListBox() &&
      !ListBox()->IsDesigning() && !ListBox()->FDataBinding->SetEditMode()) {
    // MouseDown still fires for handlers, but the default window procedure is skipped, so the
    // native list never moves its selection.
    if (CanFocus()) SetFocus();
    const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    MouseDown(mbLeft, KeysToShiftState(Word(Message.WParam)), p.X, p.Y);
    return;
  }
  inherited::WndProc(Message);
}

// --- List box -----------------------------------------------------------------------------------

void TvlListBox::Create(TComponent* AOwner) {
  // The binding is created and wired before the inner list. The inner list is borderless and
  // parented to the container, and its look and feel follows the container's style. The default
  // size is 121 by 97.
  inherited::Create(AOwner);
  FImeMode = imDontCare;
  FDataBinding = CreateFrom(GetDataBindingClass(), static_cast<TComponent*>(this), static_cast<TComponent*>(this));
  FDataBinding->SetOnDataChange(TvlDataBindingNotifyEvent(this, &TvlListBox::DataChangeHandler));
  FDataBinding->SetOnDataSetChange(TvlDataBindingNotifyEvent(this, &TvlListBox::DataSetChangeHandler));
  FDataBinding->SetOnUpdateData(TvlDataBindingNotifyEvent(this, &TvlListBox::UpdateDataHandler));
  FInnerListBox = CreateFrom(GetInnerListBoxClass(), static_cast<TComponent*>(this));
  FInnerListBox->SetBorderStyle(bsNone);
  FInnerListBox->SetContainer(this);
  FInnerListBox->SetParent(this);
  FInnerListBox->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  SetInnerControl(FInnerListBox);
  FDataBinding->SetVisualControl(this);
  SetBounds(Left(), Top(), 121, 97);
}

void TvlListBox::Destroy() {
  // The inner list is freed before the binding it reports to.
  FreeAndNil(FInnerListBox);
  FreeAndNil(FDataBinding);
  inherited::Destroy();
}

// Create instantiates whatever class this returns.
TClassOf<TvlCustomDataBinding> TvlListBox::GetDataBindingClass() { return ClassOf<TvlCustomDataBinding>(); }

Boolean TvlListBox::ExecuteAction(TBasicAction* Action) {
  // The binding is asked only when the inherited handling declines the action.
  return inherited::ExecuteAction(Action) || FDataBinding->ExecuteAction(Action);
}

Boolean TvlListBox::UpdateAction(TBasicAction* Action) {
  return inherited::UpdateAction(Action) || FDataBinding->UpdateAction(Action);
}

Boolean TvlListBox::DrawListItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  // Returns whether a handler drew the item; false lets the inner list draw it.
  if (!Assigned(FOnDrawItem)) return false;
  FOnDrawItem(this, FInnerListBox->Canvas(), AIndex, ARect, AState);
  return true;
}

void TvlListBox::SetOnMeasureItem(const TvlListBoxMeasureItemEvent& Value) {
  FOnMeasureItem = Value;
  // The inner list gets the forwarder only while a handler is assigned; otherwise it gets an empty
  // event.
  FInnerListBox->SetOnMeasureItem(Assigned(Value) ? TMeasureItemEvent(this, &TvlListBox::MeasureItemForwarder)
                                                  : TMeasureItemEvent());
}

// Forwards with the container as the sender.
void TvlListBox::MeasureItemForwarder(TWinControl*, Integer Index, Integer& Height) {
  if (Assigned(FOnMeasureItem)) FOnMeasureItem(this, Index, Height);
}

void TvlListBox::SetColumns(Integer Value) {
  // A column change alters the scroll range, so the external bars are refreshed.
  FInnerListBox->SetColumns(Value);
  FInnerListBox->SetExternalScrollBarsParameters();
}

void TvlListBox::SetItems(TStrings* Value) {
  // New items may change which item matches the stored value, so the selection is recomputed.
  FInnerListBox->SetItems(Value);
  DataChange();
}

TObject* TvlListBox::ItemObject() {
  const Integer index = ItemIndex();
  // With no selection (-1) there is no object.
  return index < 0 ? nullptr : Items()->Objects(index);
}

// An object that is not in the list gives index -1, which clears the selection.
void TvlListBox::SetItemObject(TObject* Value) { SetItemIndex(Items()->IndexOfObject(Value)); }

// The read-only state lives in the binding.
Boolean TvlListBox::ReadOnly() { return FDataBinding->ReadOnly(); }
void TvlListBox::SetReadOnly(Boolean Value) { FDataBinding->SetReadOnly(Value); }
Boolean TvlListBox::IsReadOnly() { return FDataBinding->IsControlReadOnly(); }

Integer TvlListBox::ItemAtPos(const TPoint& APos, Boolean AExisting) {
  // Container coordinates become inner-list coordinates by subtracting the inner list's position;
  // ItemRect below adds it back.
  return FInnerListBox->ItemAtPos(TPoint{APos.X - FInnerListBox->Left(), APos.Y - FInnerListBox->Top()}, AExisting);
}

TRect TvlListBox::ItemRect(Integer Index) {
  TRect r = FInnerListBox->ItemRect(Index);
  OffsetRect(&r, FInnerListBox->Left(), FInnerListBox->Top());
  return r;
}

Boolean TvlListBox::IsInternalControl(TControl* AControl) {
  // The inner list's scroll bars count as internal controls, alongside whatever the inherited test
  // accepts.
  return (FInnerListBox && (AControl == FInnerListBox->HScrollBar() || AControl == FInnerListBox->VScrollBar())) ||
         inherited::IsInternalControl(AControl);
}

// --- Data --------------------------------------------------------------------------------------------

void TvlListBox::DataChange() {
  // Selects the item whose text equals the stored text; with no match, IndexOf gives -1 and
  // nothing is selected. Without a live data source, the selection is cleared.
  if (FDataBinding->IsDataSourceLive()) {
    const String text = VarToStr(FDataBinding->GetStoredValue(evsText, Focused()));
    SetItemIndex(Items()->IndexOf(text));
  } else {
    SetItemIndex(-1);
  }
}

void TvlListBox::UpdateData() {
  // With no selection, an empty string is stored.
  const Integer index = ItemIndex();
  FDataBinding->SetStoredValue(evsText, Variant(index < 0 ? String() : Items()->Strings(index)));
}

void TvlListBox::DoExit() {
  // The flag stops nested DoExit calls while one is running. When the update throws, focus returns
  // here, the exception goes on, and the inherited DoExit is skipped.
  if (IsDestroying() || FIsExitProcessing) return;
  FIsExitProcessing = true;
  Finally done([&] { FIsExitProcessing = false; });
  try {
    FDataBinding->UpdateDataSource();
  } catch (...) {
    SetFocus();
    throw;
  }
  inherited::DoExit();
}

void TvlListBox::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  // Navigation keys are cleared after the inherited handling when the binding refuses edit mode.
  if (vlIsListNavigationKey(Key) && !FDataBinding->SetEditMode()) Key = 0;
}

void TvlListBox::KeyPress(Char& Key) {
  inherited::KeyPress(Key);
  // Printable characters (32 and up) are cleared when editing is refused. Escape is below 32, so
  // it survives and resets the binding.
  if (Key >= Char(32) && !FDataBinding->SetEditMode()) Key = 0;
  if (Key == Char(VK_ESCAPE)) FDataBinding->Reset();
}

// --- Messages ------------------------------------------------------------------------------------------

void TvlListBox::Dispatch(TMessage& Message) {
  // Messages from LB_ADDSTRING up to 0x1B0 go straight to the inner window and return its result,
  // or 0 when it has no handle yet.
  if (Message.Msg >= LB_ADDSTRING && Message.Msg <= 0x1B0) {
    Message.Result = FInnerListBox->HandleAllocated()
                         ? SendMessageW(FInnerListBox->WindowHandle(), Message.Msg, Message.WParam, Message.LParam)
                         : 0;
    return;
  }
  inherited::Dispatch(Message);
  // A selection change can change the scroll position, so the external bars are refreshed after
  // it.
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE && FInnerListBox)
    FInnerListBox->SetExternalScrollBarsParameters();
}

void TvlListBox::FontChanged() {
  // New fonts change item heights, so the bounds are recomputed and an existing inner window is
  // recreated.
  inherited::FontChanged();
  UpdateInnerControlBounds();
  if (FInnerListBox->HandleAllocated()) FInnerListBox->RecreateWnd();
}

// --- Integral height -------------------------------------------------------------------------------

void TvlListBox::SetIntegralHeight(Boolean Value) {
  // Setting the same value does nothing.
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  UpdateInnerControlBounds();
}

Boolean TvlListBox::IntegralHeightApplies() {
  // Applies only when not loading and not aligned left, right or client, since those alignments
  // set the height.
  return FIntegralHeight && !IsLoading() && Align() != alLeft && Align() != alRight && Align() != alClient;
}

// Fixed and virtual owner-draw lists use ItemHeight. Variable lists ask the inner list to measure
// existing items, and later indices keep ItemHeight. Every other style uses the font's height for
// "Qq".
Integer TvlListBox::ItemHeightOf(Integer AIndex) {
  switch (ListStyle()) {
    case lbOwnerDrawFixed:
    case lbVirtualOwnerDraw: return ItemHeight();
    case lbOwnerDrawVariable: {
      Integer h = ItemHeight();
      if (AIndex < Count()) FInnerListBox->MeasureItemHeight(AIndex, h);
      return h;
    }
    default: return vlMeasureTextHeight(Font(), u"Qq");
  }
}

// Adds item heights to the borders until the total reaches AHeight. An exact match is returned as
// is. An overshoot falls back to one item fewer, but never below one item. With borders of 2 + 2,
// items of 13 and AHeight 50, the totals are 17, 30, 43 and 56, so the result is 43.
Integer TvlListBox::IntegralHeightFor(Integer AHeight) {
  TRect b;
  GetBorderSizes(b);
  const Integer vbar = GetSystemMetrics(SM_CXVSCROLL), hbar = GetSystemMetrics(SM_CYHSCROLL);
  const Integer wanted = ScrollWidth() > 0 ? ScrollWidth() + 4 : 0;
  const Integer count = Count();
  // The height of AShown items: the horizontal bar shows when the wanted
  // width exceeds what is left beside the vertical bar.
  auto withBars = [&](Integer ATotal, Integer AShown) {
    // The vertical bar counts only when there are more items than are shown.
    const Integer avail = Width() - b.Left - b.Right - (count > AShown ? vbar : 0);
    return ATotal + (wanted > avail ? hbar : 0);
  };
  Integer total = b.Top + b.Bottom;
  // Items of height 0 (an owner-drawn list measuring nothing) never reach the
  // height asked: past this many steps the height is left as asked.
  const Integer limit = count + std::max<Integer>(AHeight, 0) + 1;
  for (Integer i = 0; i <= limit; ++i) {
    const Integer h = ItemHeightOf(i);
    total += h;
    const Integer candidate = withBars(total, i + 1);
    if (candidate == AHeight) return candidate;
    if (candidate > AHeight) return i > 0 ? withBars(total - h, i) : candidate;
  }
  return AHeight;
}

Boolean TvlListBox::CanResize(Integer& NewWidth, Integer& NewHeight) {
  // The height is snapped only when the inherited check allows the resize.
  Boolean result = inherited::CanResize(NewWidth, NewHeight);
  if (result && IntegralHeightApplies()) NewHeight = IntegralHeightFor(NewHeight);
  return result;
}

void TvlListBox::UpdateInnerControlBounds() {
  // Nothing is done while loading or before the inner list exists. The height is snapped first so
  // the inherited layout sees it, and the inner list is repainted only when its bounds actually
  // changed and it has a handle.
  if (IsLoading() || !FInnerListBox) return;
  if (IntegralHeightApplies()) {
    const Integer h = IntegralHeightFor(Height());
    if (h != Height()) SetHeight(h);
  }
  const TRect before = FInnerListBox->BoundsRect();
  inherited::UpdateInnerControlBounds();
  if (!vlRectsEqual(before, FInnerListBox->BoundsRect()) && FInnerListBox->HandleAllocated())
    FInnerListBox->Invalidate();
}
