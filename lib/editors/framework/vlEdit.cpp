/*
 * Implements the base editor control: its life cycle, the binding to a repository item, button and
 * mouse handling, the value pipeline and automatic sizing. ActiveProperties returns either the
 * editor's own properties or those of an attached repository item, and the data binding's
 * default-values provider is given to whichever set is active. Values pass through WriteEditValue
 * and InternalSetEditValue. These ask DoEditing for edit mode on keyboard actions, store the
 * value, refresh the display and raise OnChange and OnEditValueChanged from both property sets.
 * Handlers may free the editor, so event paths hold dispatch and re-check IsDestroying after each
 * callback.
 */
#include "lib/editors/framework/vlEdit.h"

#include <algorithm>
#include <climits>

#include "lib/data/vlFilterConsts.h"
#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditRepository.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlVariants.h"
#include "lib/lookandfeel/vlControlCursors.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "lib/lookandfeel/vlCustomPopup.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"

using namespace win;

// The lists of the properties unit (vlEditProperties.cpp).
void vlEditPropertiesStartup();
void vlEditPropertiesShutdown();

namespace {

// The screen cursor of the editors' mouse-wheel scrolling ("VLEDIT_MOUSEWHEEL").
constexpr TCursor crvlEditMouseWheel = 4101;
// An anchor that is not set.
constexpr Integer kAnchorNotSet = INT_MAX;

// Set by Startup and handed to the screen's cursor table. Shutdown destroys it and resets it to
// null.
HCURSOR gMouseWheelCursor = nullptr;

void Startup() {
  // The mouse-wheel cursor is the library's vertical panning picture.
  gMouseWheelCursor = vlCreateLibraryCursor(crvlVerScroll);
  Screen->SetCursors(crvlEditMouseWheel, gMouseWheelCursor);
  // One controller acts as both the default and the fallback style controller. Shutdown clears
  // both slots before it frees the object.
  TvlEditStyleController* controller = New<TvlEditStyleController>(static_cast<TComponent*>(nullptr));
  vlSetDefaultEditStyleController(controller);
  vlSetFallbackStyleController(controller);
  vlEditPropertiesStartup();
  vlFilterResStringHook = &vlGetResourceStringText;
  RegisterClasses({ClassOf<TvlEditRepository>(), ClassOf<TvlEditRepositoryItem>(), ClassOf<TvlEditStyleController>()});
}

// Undoes Startup roughly in reverse. The controller is taken out of both slots before Free, so
// neither slot can return a freed object.
void Shutdown() {
  vlFilterResStringHook = nullptr;
  vlFreeDefaultEditRepository();
  vlEditPropertiesShutdown();
  // Read before the slots are cleared, because after that it can no longer be reached.
  TvlEditStyleController* controller = vlDefaultEditStyleController();
  vlSetFallbackStyleController(nullptr);
  vlSetDefaultEditStyleController(nullptr);
  Free(controller);
  // The screen's entry is cleared before DestroyCursor, so the cursor table never keeps a
  // destroyed handle.
  Screen->SetCursors(crvlEditMouseWheel, nullptr);
  if (gMouseWheelCursor) DestroyCursor(gMouseWheelCursor);
  gMouseWheelCursor = nullptr;
}

}  // namespace

CL_UNIT_STEPS(vlEdit, &Startup, &Shutdown);

// Also requires the same variant type. For example, an integer 1 and a double 1.0 are unequal here
// even where vlEditValuesEqual alone would treat them alike.
Boolean vlVarEqualsStrict(const Variant& AValue1, const Variant& AValue2) {
  return VarType(AValue1) == VarType(AValue2) && vlEditValuesEqual(AValue1, AValue2);
}

// Every button other than left and right, extra buttons included, maps to the middle-button flag.
TShiftState vlMouseButtonToShift(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return TShiftState{ssLeft};
    case mbRight: return TShiftState{ssRight};
    default: return TShiftState{ssMiddle};
  }
}

// Unlike vlMouseButtonToShift, any other button here gives an empty shift set.
TShiftState vlContainerMouseButtonToShift(TvlMouseButton AButton) {
  switch (AButton) {
    case vlmbLeft: return TShiftState{ssLeft};
    case vlmbRight: return TShiftState{ssRight};
    case vlmbMiddle: return TShiftState{ssMiddle};
    default: return TShiftState{};
  }
}

// --- TvlEditDataBinding ----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlEditDataBinding)

void TvlEditDataBinding::Create(TvlCustomEdit* AEdit) {
  FEdit = AEdit;
  // Built from the overridable provider class with no owner. The binding owns it and frees it in
  // Destroy.
  FDefaultValuesProvider = CreateFrom(GetDefaultValuesProviderClass(), static_cast<TPersistent*>(nullptr));
}

void TvlEditDataBinding::Destroy() {
  FreeAndNil(FDefaultValuesProvider);
  inherited::Destroy();
}

// With no repository item, Changed on the edit's own properties reaches PropertiesChanged through
// the attached hook. While an item is attached, that hook is detached (see SetRepositoryItem), so
// the item's properties are changed inside an update bracket and PropertiesChanged is called
// directly.
void TvlEditDataBinding::ProviderChanged() {
  if (!FEdit->RepositoryItem()) {
    FEdit->ActiveProperties()->Changed();
    return;
  }
  TvlCustomEditProperties* p = FEdit->ActiveProperties();
  p->BeginUpdate();
  p->Changed();
  p->EndUpdate(false);
  FEdit->PropertiesChanged(p);
}

Variant TvlEditDataBinding::GetDisplayValue() { return Variant(FEdit->CurrentDisplayText()); }
// Editing and modified both report the same flag: whether the user changed the value since
// entering.
Boolean TvlEditDataBinding::GetEditing() { return FEdit->ModifiedAfterEnter(); }
Boolean TvlEditDataBinding::GetModified() { return FEdit->ModifiedAfterEnter(); }
Variant TvlEditDataBinding::GetStoredValue() { return FEdit->EditValue(); }
void TvlEditDataBinding::Reset() { FEdit->RevertValue(); }
void TvlEditDataBinding::SetDisplayValue(const Variant& Value) { FEdit->ShowDisplayValue(Value); }

// Only marks the editor as modified; this binding has no other mode to enter, so it always
// succeeds.
Boolean TvlEditDataBinding::SetEditMode() {
  FEdit->SetModifiedAfterEnter(true);
  return true;
}

// True at design time; otherwise true only while the value has not been changed since the editor
// was entered.
Boolean TvlEditDataBinding::CanCheckEditorValue() { return FEdit->IsDesigning() || !FEdit->ModifiedAfterEnter(); }

void TvlEditDataBinding::SetModified() {
  // An unfocused editor is left unmarked.
  if (FEdit->Focused()) FEdit->SetModifiedAfterEnter(true);
}

void TvlEditDataBinding::UpdateDisplayValue() { FEdit->SynchronizeDisplayValue(); }

// --- TvlCustomEditData ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomEditData)

void TvlCustomEditData::Create(TvlCustomEdit* AEdit) {
  FEdit = AEdit;
  // Watches the edit so that EditFreed resets FEdit when the edit is destroyed. Clear relies on
  // that to avoid touching a freed edit.
  FFreeNotificator = New<TvlFreeNotificator>(static_cast<TComponent*>(nullptr));
  FFreeNotificator->SetOnFreeNotification(TvlFreeNotificationEvent(this, &TvlCustomEditData::EditFreed));
  FFreeNotificator->AddSender(AEdit);
}

void TvlCustomEditData::Destroy() {
  FreeAndNil(FFreeNotificator);
  inherited::Destroy();
}

void TvlCustomEditData::EditFreed(TComponent*) { FEdit = nullptr; }

// FCleared stays true when the edit is gone or has switched to other edit data. It is reset only
// after the edit applied this object.
void TvlCustomEditData::Clear() {
  FCleared = true;
  if (FEdit && FEdit->FEditData == this) {
    FEdit->ApplyClearedEditData(this);
    FCleared = false;
  }
}

CL_IMPLEMENT_CLASS(TvlEditChangeEventsCatcher)

// --- TvlCustomEdit: life ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomEdit, P) {
  // Height and Width are written by DefineProperties: not while automatic
  // sizing decides them.
  P.Property(u"Width", &TControl::Width, &TControl::SetWidth).Stored(false);
  P.Property(u"Height", &TControl::Height, &TControl::SetHeight).Stored(false);
  P.Property(u"PropertiesEvents", &TvlCustomEdit::PropertiesEvents, &TvlCustomEdit::SetPropertiesEvents);
  P.Property(u"RepositoryItem", &TvlCustomEdit::RepositoryItem, &TvlCustomEdit::SetRepositoryItem);
  P.Property(u"OnFocusChanged", &TvlCustomEdit::OnFocusChanged, &TvlCustomEdit::SetOnFocusChanged);
}

void TvlCustomEdit::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Both anchors count as unset until CalculateAnchors or the streamed AnchorX/AnchorY values set
  // them.
  FAnchorX = FAnchorY = kAnchorNotSet;
  FIsCreating = true;
  {
    // Cleared even if Initialize throws, so the flag never outlives construction.
    Finally created([&] { FIsCreating = false; });
    Initialize();
  }
  // Only an edit that already has a window is refreshed here; otherwise the refresh waits for
  // later.
  if (HandleAllocated()) ShortRefreshContainer(false);
}

void TvlCustomEdit::Create(TComponent* AOwner, Boolean AIsInplace) {
  // Must be set before Create, because Initialize reads it for automatic sizing, the captured keys
  // and the provider hook-up.
  FIsInplace = AIsInplace;
  Create(AOwner);
}

void TvlCustomEdit::Initialize() {
  FChangeEventsCatcher = New<TvlEditChangeEventsCatcher>(this);
  // The edit is the owner of its own properties, and Destroy frees them.
  FProperties = CreateFrom(GetPropertiesClass(), static_cast<TPersistent*>(this));
  {
    // The view data exists only long enough to copy its content parameters. MakeViewData later
    // copies them back into in-place view data once this flag is set.
    TvlCustomEditViewData* data = MakeViewData();
    ContentParams = data->EditContentParams;
    Free(data);
  }
  FIsContentParamsInitialized = true;
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csSetCaption);
  style.Include(csReplicatable);
  SetControlStyle(style);
  SetTabStop(true);
  // An inner control exists only when InnerControlClass names one. Then it is parented, configured
  // and given to the container.
  if (IvlCustomInnerEdit* inner = CreateInnerControlInterface()) {
    FInnerEdit = inner;
    SetUpInnerControl();
    SetInnerControl(inner->GetControl());
  }
  FDataBinding = CreateFrom(DataBindingClass(), this);
  // In-place editors never size themselves, and WriteAutoSize refuses to change that.
  FAutoSize = !FIsInplace;
  FCaptureButtonVisibleIndex = -1;
  FEditValue = Null();
  FLockValidate = 0;
  FUpdate = false;
  AttachPropertiesHook(true);
  if (FIsInplace) {
    TvlKeys keys = Keys();
    keys.Include(kAll);
    keys.Include(kArrows);
    // Without an inner control, the in-place editor itself also takes the Tab key.
    if (!InnerControlClass()) keys.Include(kTab);
    SetKeys(keys);
  }
  // Starts disabled, and its tick only disables it again. MouseDown treats an enabled timer as a
  // pending double click.
  FDblClickTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FDblClickTimer->SetEnabled(false);
  FDblClickTimer->SetInterval(GetDoubleClickTime());
  FDblClickTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomEdit::DblClickTimerTick));
  // Only a standalone editor puts its binding's provider on its own properties. In-place editors
  // leave them without one.
  if (!FIsInplace) FProperties->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  ViewInfo()->Edit = this;
  FIsJustCreated = true;
}

// The repository item is released, and the properties hook and provider are detached, before the
// data binding that owns the provider is freed.
void TvlCustomEdit::Destroy() {
  FreeAndNil(FDblClickTimer);
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = nullptr;
  FInnerEdit = nullptr;
  if (FProperties) {
    AttachPropertiesHook(false);
    if (!FIsInplace) FProperties->SetIDefaultValuesProvider(nullptr);
  }
  FreeAndNil(FDataBinding);
  FPrevModifiedList.clear();
  FreeAndNil(FProperties);
  FreeAndNil(FChangeEventsCatcher);
  inherited::Destroy();
}

void TvlCustomEdit::DblClickTimerTick(TObject*) { FDblClickTimer->SetEnabled(false); }

void TvlCustomEdit::AttachPropertiesHook(Boolean AAttach) {
  FProperties->SetOnPropertiesChanged(AAttach ? TNotifyEvent(this, &TvlCustomEdit::PropertiesChanged)
                                              : TNotifyEvent());
}

TvlContainerStyleClass TvlCustomEdit::GetStyleClass() { return GetPropertiesClass()->GetStyleClass(); }
TvlContainerViewInfoClass TvlCustomEdit::GetViewInfoClass() { return GetPropertiesClass()->GetViewInfoClass(); }

// These style values are never written to the stream.
TvlContainerStyleValues TvlCustomEdit::GetUnpublishedStyleValues() {
  return TvlContainerStyleValues{Byte(svButtonStyle),     Byte(svButtonTransparency), Byte(svPopupBorderStyle),
                                 Byte(svGradientButtons), Byte(svGradient),           Byte(svGradientDirection)};
}

Boolean TvlCustomEdit::UsesNativeStyle() {
  return GetPropertiesClass()->EditViewDataClass()->IsNativeStyle(Style()->LookAndFeel());
}

// Each side is the gap between the outer bounds and the shadow rectangle. For example, Bounds
// 0..100 with ShadowRect 2..97 gives a left gap of 2 and a right gap of 3.
void TvlCustomEdit::GetBorderSizes(TRect& R) {
  const TvlCustomEditViewInfo* vi = ViewInfo();
  R = TRect{vi->ShadowRect.Left - vi->Bounds.Left, vi->ShadowRect.Top - vi->Bounds.Top,
            vi->Bounds.Right - vi->ShadowRect.Right, vi->Bounds.Bottom - vi->ShadowRect.Bottom};
}

TvlEditStateColorKind TvlCustomEdit::GetEditStateColorKind() {
  const TvlEditStateColorKind kind = inherited::GetEditStateColorKind();
  // A disabled state wins over read-only; any other state turns into read-only when the properties
  // say so.
  if (kind != esckDisabled && FProperties->ReadOnly()) return esckReadOnly;
  return kind;
}

IvlCustomInnerEdit* TvlCustomEdit::CreateInnerControlInterface() {
  TClass cls = InnerControlClass();
  if (!cls) return nullptr;
  // The control is owned by the edit. A helper from IvlInnerEditHelperProvider is preferred, and
  // otherwise the control must implement IvlCustomInnerEdit, or the call throws.
  TComponent* control = CreateFrom(ClassAs<TComponent>(cls), static_cast<TComponent*>(this));
  if (IvlInnerEditHelperProvider* provider = dynamic_cast<IvlInnerEditHelperProvider*>(control))
    return provider->GetHelper();
  IvlCustomInnerEdit* inner = dynamic_cast<IvlCustomInnerEdit*>(control);
  if (!inner) throw EvlEditError(u"The inner control does not support IvlCustomInnerEdit");
  return inner;
}

void TvlCustomEdit::SetUpInnerControl() {
  FInnerEdit->SetParent(this);
  // The inner control's change event is hooked only when the properties report value changes
  // separately. Otherwise changes arrive through InternalSetEditValue.
  if (ActiveProperties()->ValueChangeReportedSeparately())
    FInnerEdit->SetOnChange(TNotifyEvent(this, &TvlCustomEdit::HandleInnerEditChange));
  FInnerEdit->GetControl()->SetParentShowHint(false);
}

// --- Properties and repository item -------------------------------------------------------------------------

TvlCustomEditProperties* TvlCustomEdit::ActiveProperties() {
  if (!FRepositoryItem) return FProperties;
  // The item's properties are given this edit's provider on every call, so they answer from this
  // edit's data while it uses them.
  TvlCustomEditProperties* p = FRepositoryItem->Properties();
  if (FDataBinding) p->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  return p;
}

Boolean TvlCustomEdit::IsRepositoryItemAcceptable(TvlEditRepositoryItem* AItem) {
  // Nil is always acceptable, because it detaches the item. Any other item must carry properties
  // of this editor's class.
  return !AItem || AItem->PropertiesAreOfClass(GetPropertiesClass());
}

void TvlCustomEdit::SetRepositoryItem(TvlEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  if (!IsRepositoryItemAcceptable(Value)) throw EvlEditError(&vlSEditInvalidRepositoryItem);
  // The order matters: stop listening to the old item, start listening to the new one, then switch
  // the properties hook and provider, and finally notify.
  RepositoryItemChanging();
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    FRepositoryItem->RemoveFreeNotification(this);
  }
  FRepositoryItem = Value;
  if (FRepositoryItem) {
    FRepositoryItem->AddListener(this);
    FRepositoryItem->FreeNotification(this);
  }
  // While loading or destroying, the refresh and the re-hook are skipped. Loaded attaches the hook
  // later when no item is set.
  const Boolean quiet = IsLoading() || IsDestroying();
  if (FRepositoryItem) {
    // While an item is active, the own properties lose the provider and their change hook, so only
    // the item's changes reach PropertiesChanged.
    FProperties->SetIDefaultValuesProvider(nullptr);
    if (!quiet) PropertiesChanged(FRepositoryItem->Properties());
    AttachPropertiesHook(false);
  } else {
    if (!quiet) AttachPropertiesHook(true);
    FProperties->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  }
  RepositoryItemChanged();
}

// The editor falls back to its own properties. A held button is released first, because the button
// set may differ.
void TvlCustomEdit::RepositoryItemFreed(TvlEditRepositoryItem* Sender) {
  if (Sender != FRepositoryItem) return;
  FRepositoryItem = nullptr;
  CancelButtonPress();
  if (!IsDestroying()) {
    AttachPropertiesHook(true);
    FProperties->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  }
}

void TvlCustomEdit::RepositoryItemPropertiesChanged(TvlEditRepositoryItem* Sender) {
  if (IsLoading() || IsDestroying()) return;
  PropertiesChanged(Sender->Properties());
}

void TvlCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The item is already being freed. Its pointer is cleared before SetRepositoryItem(nullptr), so
  // that call does the switch back without unhooking from the dying component again.
  if (Operation == opRemove && AComponent == FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    FRepositoryItem = nullptr;
    if (!IsDestroying()) SetRepositoryItem(nullptr);
  }
}

void TvlCustomEdit::PropertiesChanged(TObject*) {
  // Any properties change invalidates the last validation and releases a held button before the
  // read-only state, anchors and view are recomputed.
  FIsEditValidated = false;
  CancelButtonPress();
  UpdateInnerReadOnly();
  // A value cannot stay modified in an editor that has just become read-only.
  if (FModifiedAfterEnter && IsReadOnlyNow()) FModifiedAfterEnter = false;
  if (ActiveProperties()->Transparent()) SetTransparent(true);
  CalculateAnchors();
  ShortRefreshContainer(false);
}

void TvlCustomEdit::UpdateInnerReadOnly() {
  if (FInnerEdit) FInnerEdit->SetReadOnly(IsReadOnlyNow());
}

Boolean TvlCustomEdit::IsReadOnlyNow() {
  // Missing data counts as read-only, in the same way as a ReadOnly property.
  return ActiveProperties()->ReadOnly() || (FDataBinding && !FDataBinding->IsDataAvailable());
}

Boolean TvlCustomEdit::ValueCanBeModified() {
  TvlCustomEditProperties* p = ActiveProperties();
  // In-place editors ask the properties. Otherwise an explicitly assigned ReadOnly wins, and
  // without one the provider must allow both modifying and entering edit mode.
  if (FIsInplace) return p->CanModifyByProvider();
  if (p->AssignedValues()->ReadOnly()) return !p->ReadOnly();
  IvlEditDefaultValuesProvider* provider = FDataBinding->IDefaultValuesProvider();
  return provider->DefaultCanModify() && provider->CanSetEditMode();
}

// Properties whose display does not depend on focus are drawn as if focused all the time.
Boolean TvlCustomEdit::InternalFocused() { return Focused() || !ActiveProperties()->DisplayDependsOnFocus(); }

Boolean TvlCustomEdit::IsActiveControl() {
  if (Focused()) return true;
  TCustomForm* form = GetParentForm(this);
  return form && (form->ActiveControl() == this || (InnerControl() && form->ActiveControl() == InnerControl()));
}

Boolean TvlCustomEdit::PaintsStoredValue() {
  // True only while a data-storage editor is being painted as a copy (csPaintCopy). Paint then
  // draws the stored value instead of the live one.
  return FDataBinding && FDataBinding->IDefaultValuesProvider()->IsDataStorage() &&
         ControlState().Contains(csPaintCopy);
}

Boolean TvlCustomEdit::IsClickKey(Word Key, TShiftState Shift) {
  TvlEditButtons* buttons = ActiveProperties()->Buttons();
  // The click key counts only if at least one button is the default.
  for (Integer i = 0; i < buttons->Count(); ++i)
    if (buttons->Items(i)->Default()) return ShortCut(Key, Shift) == ActiveProperties()->ClickKey();
  return false;
}

Boolean TvlCustomEdit::EditValueIsStored() { return !VarIsNull(FEditValue); }

Boolean TvlCustomEdit::IsCharAcceptable(Char AChar) {
  IvlEditDefaultValuesProvider* p = ActiveProperties()->IDefaultValuesProvider();
  // With no provider every character is accepted. A character that fails IsValidChar is still
  // accepted when an OnSetText handler is assigned.
  return !p || p->IsValidChar(AChar) || p->IsOnSetTextAssigned();
}

Boolean TvlCustomEdit::AutoWidthWanted() { return ActiveProperties()->ButtonsViewStyle() == bvsButtonsAutoWidth; }

Boolean TvlCustomEdit::IsChildWindow(HWND AWnd) { return vlIsWindowOwnedBy(this, AWnd, true); }

void TvlCustomEdit::SetTransparent(Boolean Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  TControlStyle style = ControlStyle();
  if (Value)
    style.Exclude(csOpaque);
  else
    style.Include(csOpaque);
  SetControlStyle(style);
  ShortRefreshContainer(false);
}

// --- View data and refresh -------------------------------------------------------------------------------------

TvlCustomEditViewData* TvlCustomEdit::MakeViewData() {
  TvlCustomEditViewData* data = ActiveProperties()->CreateViewData(Style(), FIsInplace, false);
  if (FIsInplace && FIsContentParamsInitialized) data->EditContentParams = ContentParams;
  // An editor whose inner control class exists but whose inner control is not built yet gives view
  // data without an edit.
  data->SetEdit((InnerControlClass() && !FInnerEdit) ? nullptr : this);
  data->WindowHandle = HandleAllocated() ? WindowHandle() : nullptr;
  FillViewDataState(data);
  return data;
}

void TvlCustomEdit::FillViewDataState(TvlCustomEditViewData* AViewData) {
  AViewData->Enabled = Enabled();
  AViewData->Focused = InternalFocused();
  AViewData->InnerEdit = FInnerEdit.get();
  AViewData->IsDesigning = IsDesigning();
}

Integer TvlCustomEdit::GetButtonIndexAt(const TPoint& P) {
  TvlCustomEditViewInfo* vi = ViewInfo();
  for (Integer i = 0; i < vi->ButtonCount(); ++i)
    if (vlPointInRect(vi->ButtonsInfo[size_t(i)]->Bounds, P)) return i;
  return -1;
}

Boolean TvlCustomEdit::DoRefreshContainer(const TPoint& P, TvlMouseButton Button, TShiftState Shift,
                                          Boolean AIsMouseEvent) {
  // If the mouse capture has moved elsewhere, the button recorded as captured is forgotten.
  if (FCaptureButtonVisibleIndex >= 0 && GetCapture() != WindowHandle()) FCaptureButtonVisibleIndex = -1;
  TvlCustomEditViewInfo* vi = ViewInfo();
  TvlCustomEditViewInfo* old = nullptr;
  Finally freeOld([&] { Free(old); });
  // Only mouse events keep a copy of the previous view info, so Repaint can compare against it.
  // Without a copy, the bounds are always updated and the view is always recalculated.
  if (AIsMouseEvent) {
    old = CreateFrom(ActiveProperties()->GetViewInfoClass());
    old->Assign(vi);
  }
  vi->RememberButtonStates();
  const TRect local{0, 0, Width(), Height()};
  auto calculate = [&] {
    TvlCustomEditViewData* data = MakeViewData();
    Finally freeData([&] { Free(data); });
    data->Calculate(Canvas(), local, P, Button, Shift, vi, AIsMouseEvent);
  };
  calculate();
  TRect inner{};
  if (IsEditClass() && InnerControl()) inner = InnerControl()->BoundsRect();
  if (vi->Repaint(this, inner, old) || !old) {
    UpdateInnerControlBounds();
    // The view is calculated a second time, because the bounds update may have resized the editor
    // or moved the inner control.
    calculate();
    UpdateWindowRegion();
  }
  if (vi->ContainerState.Contains(csHotTrack)) vlStartMouseTracking(this, vi->Bounds, this);
  return true;
}

void TvlCustomEdit::ProcessStateTransitions() {
  TvlCustomEditViewInfo* vi = ViewInfo();
  // Holds visible indices. ButtonsInfo[i]->Index maps one to its button index.
  const Integer last = vi->LastPressedButton, pressed = vi->PressedButton, selected = vi->SelectedButton;
  if (last == pressed && vi->LastSelectedButton == selected) return;
  TDispatchHold hold(this);
  auto indexOf = [&](Integer AVisibleIndex) { return vi->ButtonsInfo[size_t(AVisibleIndex)]->Index; };
  // A release fires ButtonUp and, if the mouse is still over the same button, a click. For
  // example, last 1, pressed -1 and selected 1 gives ButtonUp and then ButtonClick for button 1.
  // The count check skips buttons that have vanished meanwhile.
  if (last >= 0 && last != pressed && last < vi->ButtonCount()) {
    const Integer index = indexOf(last);
    ButtonUp(index);
    if (IsDestroying()) return;
    if (selected == last) ButtonClick(index);
    if (IsDestroying()) return;
  }
  // ButtonDown fires only for a fresh press, when no button was pressed before.
  if (pressed >= 0 && last < 0) ButtonDown(indexOf(pressed));
}

// --- Buttons and the mouse -------------------------------------------------------------------------------------------

void TvlCustomEdit::ButtonClick(Integer AButtonIndex) {
  TDispatchHold hold(this);
  // The item is remembered before the own handler runs. The item's handler fires only if the
  // editor survives and the same item is still attached.
  TvlEditRepositoryItem* item = FRepositoryItem;
  if (Assigned(FProperties->OnButtonClick())) FProperties->OnButtonClick()(this, AButtonIndex);
  if (!IsDestroying() && item && FRepositoryItem == item && Assigned(item->Properties()->OnButtonClick()))
    item->Properties()->OnButtonClick()(this, AButtonIndex);
}

void TvlCustomEdit::ClickDefaultButton() {
  TvlEditButtons* buttons = ActiveProperties()->Buttons();
  // Only the first default button is clicked.
  for (Integer i = 0; i < buttons->Count(); ++i)
    if (buttons->Items(i)->Default()) {
      ButtonClick(i);
      return;
    }
}

void TvlCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  // An enabled timer means this is the second click of a double click. It becomes DblClick only
  // when it lands outside every button.
  if (Button == mbLeft && FDblClickTimer->Enabled()) {
    FDblClickTimer->SetEnabled(false);
    if (GetButtonIndexAt(TPoint{X, Y}) < 0) DblClick();
    if (IsDestroying()) return;
  }
  inherited::MouseDown(Button, Shift, X, Y);
  if (IsDestroying()) return;
  // A press that captured the mouse on a pressed button is recorded. DoRefreshContainer drops it
  // when the capture is lost.
  if (Button == mbLeft && HandleAllocated() && GetCapture() == WindowHandle()) {
    const Integer index = GetButtonIndexAt(TPoint{X, Y});
    if (index >= 0 && ViewInfo()->ButtonsInfo[size_t(index)]->Data.State == ebsPressed)
      FCaptureButtonVisibleIndex = index;
  }
}

void TvlCustomEdit::DblClick() {
  TPoint p{};
  GetCursorPos(&p);
  p = ScreenToClient(p);
  // A double click on a button is replayed as a press and a click, so fast repeated clicks still
  // reach the button.
  if (GetButtonIndexAt(p) >= 0) {
    TShiftState shift = vlGetShiftStateNow();
    shift.Include(ssLeft);
    MouseDown(mbLeft, shift, p.X, p.Y);
    Click();
    return;
  }
  inherited::DblClick();
}

void TvlCustomEdit::Click() {
  // Clicks are dropped while destroying or locked. While loading, they are dropped too unless
  // ClickWhileLoading allows them.
  if (IsDestroying() || FClickLockCount > 0 || (IsLoading() && !ClickWhileLoading())) return;
  inherited::Click();
}

void TvlCustomEdit::LockClick(Boolean ALock) {
  // Unlocking never takes the count below zero, so an extra unlock is harmless.
  if (ALock)
    ++FClickLockCount;
  else if (FClickLockCount > 0)
    --FClickLockCount;
}

void TvlCustomEdit::CMDialogChar(TMessage& Message) {
  TWMKey key(Message);
  TvlEditButtons* buttons = ActiveProperties()->Buttons();
  TvlCustomEditViewInfo* vi = ViewInfo();
  for (TvlEditButtonViewInfo* b : vi->ButtonsInfo) {
    // Disabled buttons and view entries whose index exceeds the current button list are skipped.
    if (b->Data.State == ebsDisabled || b->Index >= buttons->Count()) continue;
    if (IsAccel(key.CharCode(), buttons->Items(b->Index)->Caption())) {
      ButtonClick(b->Index);
      Message.Result = 1;
      return;
    }
  }
  inherited::Dispatch(Message);
}

void TvlCustomEdit::CMHintShow(TMessage& Message) {
  THintInfo* info = reinterpret_cast<THintInfo*>(Message.LParam);
  const Integer part = ViewInfo()->GetHintPartAt(info->CursorPos);
  // Part -2 yields a nonzero result, which keeps the hint from showing.
  if (part == -2) {
    Message.Result = -1;
    return;
  }
  String hint;
  TvlEditButtons* buttons = ActiveProperties()->Buttons();
  if (part >= 0 && part < buttons->Count()) hint = buttons->Items(part)->Hint();
  // The button's own hint is used first; the control's hint is used only when ShowHint is on.
  if (hint.empty() && ShowHint()) hint = Hint();
  info->HintStr = GetShortHint(hint);
  info->CursorRect = ViewInfo()->GetHintPartBounds(part);
  Message.Result = 0;
}

void TvlCustomEdit::DefaultHandler(TMessage& Message) {
  // The grid under an in-place editor would show its own menu a second time.
  if (FIsInplace && Message.Msg == WM_CONTEXTMENU) return;
  inherited::DefaultHandler(Message);
}

Boolean TvlCustomEdit::ExecuteAction(TBasicAction* Action) {
  // The data binding gets the action only when the inherited handling declined it.
  return inherited::ExecuteAction(Action) || FDataBinding->ExecuteAction(Action);
}

Boolean TvlCustomEdit::UpdateAction(TBasicAction* Action) {
  return inherited::UpdateAction(Action) || FDataBinding->UpdateAction(Action);
}

void TvlCustomEdit::GetTabOrderList(std::vector<TWinControl*>& List) {
  inherited::GetTabOrderList(List);
  // A visible in-place editor takes its parent out of the tab order list, so tabbing does not land
  // on the host.
  if (!FIsInplace || !Visible() || !Parent()) return;
  auto parent = std::find(List.begin(), List.end(), Parent());
  if (parent != List.end()) List.erase(parent);
}

void TvlCustomEdit::CMShowingChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  if (Showing())
    UpdateInnerControlBounds();
  else
    CancelButtonPress();
}

void TvlCustomEdit::CancelButtonPress() {
  // A held button whose buttons change, or that is hidden, is let go without a
  // click: the release must not click whatever button stands there now.
  FCaptureButtonVisibleIndex = -1;
  TvlCustomEditViewInfo* vi = ViewInfo();
  if (!vi) return;
  vi->PressedButton = vi->LastPressedButton = -1;
  for (TvlEditButtonViewInfo* b : vi->ButtonsInfo)
    if (b->Data.State == ebsPressed) b->Data.State = ebsNormal;
}

void TvlCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_HINTSHOW: CMHintShow(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_ENTER:
      inherited::Dispatch(Message);
      // Entering an editor whose data can be changed makes its inner control writable.
      if (FInnerEdit && FDataBinding && FDataBinding->CanModify() && !ActiveProperties()->ReadOnly())
        FInnerEdit->SetReadOnly(false);
      break;
    case WM_CUT:
    case WM_COPY:
    // All three clipboard messages go to WMClipboard.
    case WM_PASTE: WMClipboard(Message); break;
    default: inherited::Dispatch(Message);
  }
}

// --- Value pipeline ---------------------------------------------------------------------------------------------------

void TvlCustomEdit::LockEditValueChanging(Boolean ALock) {
  if (ALock)
    ++FEditValueChangingLockCount;
  else if (FEditValueChangingLockCount > 0)
    --FEditValueChangingLockCount;
}

void TvlCustomEdit::WriteEditValue(const Variant& Value) {
  // While locked (DoEditing sets the lock around its handlers), writes are ignored, so a handler
  // cannot feed a value back in.
  if (FEditValueChangingLockCount > 0) return;
  // A change handler may free the editor: touch it afterwards only while it lives.
  TDispatchHold hold(this);
  // Click is locked while the value is written, so setting a value never fires OnClick. It is
  // unlocked only if the editor survived.
  LockClick(true);
  Finally unlock([&] {
    if (!IsDestroying()) LockClick(false);
  });
  // A keyboard-driven change first needs DoEditing's permission. A refusal leaves the value as it
  // is.
  if (FKeyboardAction && !DoEditing()) return;
  InternalSetEditValue(Value, true);
}

// Same rules as WriteEditValue, but without the dispatch hold or the click lock.
void TvlCustomEdit::WriteInternalEditValue(const Variant& Value) {
  if (FEditValueChangingLockCount > 0) return;
  if (FKeyboardAction && !DoEditing()) return;
  InternalSetEditValue(Value, true);
}

void TvlCustomEdit::InternalSetEditValue(const Variant& AValue, Boolean) {
  // Showing the value and the change events run handlers that may free the
  // editor (a program's call holds nothing): held to the end.
  TDispatchHold hold(this);
  if (FKeyboardAction && (!DoEditing() || IsDestroying())) return;
  // The change is detected only when the properties can compare values. Otherwise RaiseChange
  // raises OnEditValueChanged itself.
  const Boolean changed = ActiveProperties()->CanCompareEditValue() && !vlEditValuesEqual(AValue, FEditValue);
  FEditValue = AValue;
  SynchronizeDisplayValue();
  if (IsDestroying()) return;
  // A keyboard change marks the editor modified since entering, while a programmatic value clears
  // both modified flags.
  if (FKeyboardAction)
    SetModifiedAfterEnter(true);
  else
    SetEditModified(false);
  if (changed) {
    RaiseEditValueChanged();
    if (IsDestroying()) return;
    // When changes are not reported separately, a value change also raises OnChange.
    if (!ActiveProperties()->ValueChangeReportedSeparately()) RaiseChange();
  }
}

Variant TvlCustomEdit::GetEditingValue() {
  // While focused and edited but not yet validated, the typed value is returned instead of the
  // stored one.
  if (Focused() && !FIsEditValidated && FModifiedAfterEnter) return CurrentEditingValue();
  return EditValue();
}

void TvlCustomEdit::CommitValidatedDisplayValue(const Variant& ADisplayValue) {
  // The modified flags are saved and restored around the store, so committing a validated display
  // value does not count as a user change.
  SaveModifiedState();
  Finally restore([&] { RestoreModifiedState(); });
  StoreValidatedDisplayValue(ADisplayValue);
}

void TvlCustomEdit::PrepareDisplayValueOf(const Variant& AEditValue, Variant& ADisplayValue, Boolean AEditFocused) {
  ActiveProperties()->PrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
}

void TvlCustomEdit::HandleInnerEditChange(TObject*) {
  // Focused changes count as user edits. Unfocused changes mark the binding only when the
  // properties are not in the middle of a change themselves.
  if (Focused())
    SetModifiedAfterEnter(true);
  else if (!ActiveProperties()->IsChanging())
    FDataBinding->SetModified();
  RaiseChange();
}

void TvlCustomEdit::SetEditModified(Boolean Value) {
  FModified = Value;
  // Clearing Modified also clears ModifiedAfterEnter; setting it leaves ModifiedAfterEnter
  // unchanged.
  if (!Value) FModifiedAfterEnter = false;
}

void TvlCustomEdit::SetModifiedAfterEnter(Boolean Value) {
  FModifiedAfterEnter = Value;
  // A user edit also sets Modified and invalidates the last validation.
  if (Value) {
    FModified = true;
    FIsEditValidated = false;
  }
}

// A stack, so nested saves are restored in reverse order. Restoring with an empty stack does
// nothing.
void TvlCustomEdit::SaveModifiedState() { FPrevModifiedList.push_back({FModified, FModifiedAfterEnter}); }

void TvlCustomEdit::RestoreModifiedState() {
  if (FPrevModifiedList.empty()) return;
  const TvlEditModifiedState s = FPrevModifiedList.back();
  FPrevModifiedList.pop_back();
  FModified = s.Modified;
  FModifiedAfterEnter = s.ModifiedAfterEnter;
}

Boolean TvlCustomEdit::HasChangeHandler() {
  return Assigned(FProperties->OnChange()) || (FRepositoryItem && Assigned(FRepositoryItem->Properties()->OnChange()));
}

Boolean TvlCustomEdit::HasEditValueChangedHandler() {
  return Assigned(FProperties->OnEditValueChanged()) ||
         (FRepositoryItem && Assigned(FRepositoryItem->Properties()->OnEditValueChanged()));
}

void TvlCustomEdit::RaiseChange() {
  if (IsLoading() || IsDestroying()) return;
  TDispatchHold hold(this);
  if (HasChangeHandler()) {
    // While change events are locked, the event is only recorded, and LockChangeEvents replays it
    // on the last unlock.
    if (AreChangeEventsLocked())
      FChangeEventsCatcher->OnChangeEvent = true;
    else if (FIsInplace) {
      // In-place handlers see the editor as modified. The previous flags come back afterwards if
      // the editor survives.
      SaveModifiedState();
      Finally restore([&] {
        if (!IsDestroying()) RestoreModifiedState();
      });
      FModified = FModifiedAfterEnter = true;
      FireChange();
    } else
      FireChange();
    if (IsDestroying()) return;
  }
  // When value changes cannot be compared, every change is also reported as a value change.
  if (!ActiveProperties()->ValueChangeReportedSeparately() && !ActiveProperties()->CanCompareEditValue())
    RaiseEditValueChanged();
}

void TvlCustomEdit::RaiseEditValueChanged() {
  // Returns early when no handler exists, so a locked editor records a value change only when a
  // handler could receive it.
  if (IsLoading() || IsDestroying() || !HasEditValueChangedHandler()) return;
  if (AreChangeEventsLocked()) {
    FChangeEventsCatcher->OnEditValueChangedEvent = true;
    return;
  }
  if (FIsInplace) {
    TDispatchHold hold(this);
    SaveModifiedState();
    Finally restore([&] {
      if (!IsDestroying()) RestoreModifiedState();
    });
    FModified = FModifiedAfterEnter = true;
    FireEditValueChanged();
  } else
    FireEditValueChanged();
}

void TvlCustomEdit::FireChange() {
  // The own handler runs first. The item's handler runs only if the editor lives and the same item
  // is still attached.
  TvlEditRepositoryItem* item = FRepositoryItem;
  TDispatchHold hold(this);
  vlCallNotifyEvent(FProperties->OnChange(), this);
  if (!IsDestroying() && item && FRepositoryItem == item) vlCallNotifyEvent(item->Properties()->OnChange(), this);
}

void TvlCustomEdit::FireEditValueChanged() {
  TvlEditRepositoryItem* item = FRepositoryItem;
  TDispatchHold hold(this);
  vlCallNotifyEvent(FProperties->OnEditValueChanged(), this);
  if (!IsDestroying() && item && FRepositoryItem == item) vlCallNotifyEvent(item->Properties()->OnEditValueChanged(), this);
}

void TvlCustomEdit::LockChangeEvents(Boolean ALock, Boolean AInvokeChangedOnUnlock) {
  TvlEditChangeEventsCatcher* c = FChangeEventsCatcher;
  if (ALock) {
    // Recorded events are cleared only by the outermost lock, so nested locks share one record.
    if (c->LockCount == 0) c->OnChangeEvent = c->OnEditValueChangedEvent = false;
    ++c->LockCount;
    return;
  }
  if (c->LockCount == 0) return;
  // Only the last unlock replays. For example, lock twice, raise a change, unlock once: nothing
  // fires; the second unlock fires FireChange once.
  if (--c->LockCount > 0) return;
  if (!AInvokeChangedOnUnlock || IsLoading() || IsDestroying()) return;
  const Boolean change = c->OnChangeEvent, valueChanged = c->OnEditValueChangedEvent;
  c->OnChangeEvent = c->OnEditValueChangedEvent = false;
  TDispatchHold hold(this);
  if (change && HasChangeHandler()) FireChange();
  // The value-change replay needs no handler check, because RaiseEditValueChanged records the
  // event only when a handler exists.
  if (!IsDestroying() && valueChanged) FireEditValueChanged();
}

void TvlCustomEdit::Clear() { SetEditValue(EmptyValue()); }

void TvlCustomEdit::Reset() { FDataBinding->Reset(); }

Boolean TvlCustomEdit::CanPostEditValue() { return FDataBinding->CanPostEditorValue(); }

Boolean TvlCustomEdit::DoEditing() {
  // The order matters: an editor already modified passes at once. Otherwise the value must be
  // modifiable, OnEditing may veto, and a standalone editor must enter edit mode through the
  // binding. Writes stay locked while handlers run.
  if (!EditingPossible()) return false;
  if (FDataBinding->GetModified()) return true;
  if (!ValueCanBeModified()) return false;
  FEditModeSetting = true;
  Finally done([&] { FEditModeSetting = false; });
  Boolean canEdit = true;
  if (FIsInplace) {
    LockEditValueChanging(true);
    Finally unlock([&] { LockEditValueChanging(false); });
    if (Assigned(FOnEditing)) FOnEditing(this, canEdit);
    return canEdit;
  }
  // When the binding is already editing, no edit mode is requested; the binding is only marked
  // modified.
  if (FDataBinding->GetEditing()) {
    if (Assigned(FOnEditing)) FOnEditing(this, canEdit);
    if (canEdit) FDataBinding->SetModified();
    return canEdit;
  }
  if (Assigned(FOnEditing)) FOnEditing(this, canEdit);
  if (canEdit) {
    LockEditValueChanging(true);
    Finally unlock([&] { LockEditValueChanging(false); });
    canEdit = FDataBinding->SetEditMode();
  }
  return canEdit;
}

// --- Life on the form -------------------------------------------------------------------------------------------

void TvlCustomEdit::SetParent(TWinControl* AParent) {
  // The first parenting refreshes the properties and the display, which could not be done while
  // the editor had no parent.
  if (FIsJustCreated && AParent) {
    FIsJustCreated = false;
    FDataBinding->UpdateNotConnectedDBEditDisplayValue();
    PropertiesChanged(FProperties);
    FDataBinding->UpdateDisplayValue();
  }
  inherited::SetParent(AParent);
}

void TvlCustomEdit::SetName(const String& NewName) {
  inherited::SetName(NewName);
  if (FDataBinding) FDataBinding->UpdateNotConnectedDBEditDisplayValue();
}

void TvlCustomEdit::ReadState(TReader* Reader) {
  // The change hook is detached while streaming, so each streamed property assignment does not
  // refresh the editor. Loaded attaches it again.
  AttachPropertiesHook(false);
  inherited::ReadState(Reader);
}

void TvlCustomEdit::Loaded() {
  // Marks the first sizing, so UpdateInnerControlBounds keeps the streamed anchors instead of
  // recalculating them.
  FIsFirstSetSize = true;
  inherited::Loaded();
  // Change events and clicks stay locked while loading finishes. The unlock passes false, so
  // nothing recorded meanwhile is replayed.
  LockChangeEvents(true);
  LockClick(true);
  {
    Finally unlock([&] {
      LockClick(false);
      LockChangeEvents(false, false);
    });
    FDataBinding->UpdateNotConnectedDBEditDisplayValue();
    ShortRefreshContainer(false);
    if (!FRepositoryItem) AttachPropertiesHook(true);
    PropertiesChanged(ActiveProperties());
    ViewInfo()->Shadow = false;
    StyleChanged(Style());
  }
  FIsFirstSetSize = false;
}

void TvlCustomEdit::CreateHandle() {
  inherited::CreateHandle();
  // A handle created while the editor holds focus passes the focus on to the inner control.
  if (FInnerEdit && InternalFocused() && Focused()) FInnerEdit->SafelySetFocus();
}

void TvlCustomEdit::FocusInnerControl() {
  if (FInnerEdit) FInnerEdit->SafelySetFocus();
}

void TvlCustomEdit::Paint() {
  if (PaintsStoredValue()) {
    PaintWithoutInnerControl(Canvas());
    return;
  }
  inherited::Paint();
}

// Paints from a temporary view info fed with the binding's stored value. The editor's own view and
// inner control are left untouched.
void TvlCustomEdit::PaintWithoutInnerControl(TvlCanvas* ACanvas) {
  TvlCustomEditViewInfo* vi = CreateFrom(ActiveProperties()->GetViewInfoClass());
  Finally freeInfo([&] { Free(vi); });
  TvlCustomEditViewData* data = MakeViewData();
  Finally freeData([&] { Free(data); });
  vi->Edit = this;
  data->EditValueToDrawValue(ACanvas, FDataBinding->GetStoredValue(), vi);
  const TRect local{0, 0, Width(), Height()};
  data->Calculate(ACanvas, local, TPoint{-1, -1}, vlmbNone, TShiftState{}, vi, false);
  vi->Paint(ACanvas);
  // The editor's area is excluded from clipping, so later painting on this canvas cannot draw over
  // it.
  ACanvas->ExcludeClipRect(local);
}

// --- Anchors and automatic sizing ---------------------------------------------------------------------------------

void TvlCustomEdit::CalculateAnchors() {
  // Anchors are not recalculated while loading, so streamed anchors survive until loading ends.
  if (IsLoading() || ComponentState().Contains(csReading)) return;
  if (UsesAnchorX())
    FAnchorX = ActiveProperties()->Alignment()->Horz() == taCenter ? Left() + (Width() + 1) / 2 : Left() + Width();
  if (UsesAnchorY())
    FAnchorY =
        ActiveProperties()->Alignment()->Vert() == taVCenter ? Top() + (Height() + 1) / 2 : Top() + Height();
}

void TvlCustomEdit::SetAnchorX(Integer Value) {
  FAnchorX = Value;
  UpdateInnerControlBounds();
}

void TvlCustomEdit::SetAnchorY(Integer Value) {
  FAnchorY = Value;
  UpdateInnerControlBounds();
}

void TvlCustomEdit::AutoSizeLimits(TvlEditSizeProperties& AEditSizeProperties) {
  AEditSizeProperties.MaxLineCount = 1;
  AEditSizeProperties.Height = -1;
  // Auto width not held within the current width gets an unlimited width; otherwise the current
  // width caps the measurement.
  AEditSizeProperties.Width = (AutoWidthWanted() && !AutoSizeWithinWidth()) ? INT_MAX : Width();
}

Boolean TvlCustomEdit::MeasureAutoSize(Integer& AWidth, Integer& AHeight) {
  if (!AutoSizingActive()) return false;
  TvlEditSizeProperties limits;
  AutoSizeLimits(limits);
  TvlCustomEditViewData* data = MakeViewData();
  Finally freeData([&] { Free(data); });
  TvlScreenCanvas* canvas = vlGetScreenCanvas();
  Finally dormant([&] { canvas->Dormant(); });
  const TSize size = data->GetEditSize(canvas, EditValue(), limits);
  const TAlign align = Align();
  // The measured width is used only when the alignment does not stretch the width, and the height
  // only when it does not stretch the height.
  if (AutoWidthWanted() && align != alTop && align != alBottom && align != alClient && align != alCustom)
    AWidth = size.cx;
  if (align != alLeft && align != alRight && align != alClient && align != alCustom) AHeight = size.cy;
  return true;
}

void TvlCustomEdit::UpdateInnerControlBounds() {
  if (!HandleAllocated() || IsDestroying()) return;
  Integer w = Width(), h = Height();
  if (MeasureAutoSize(w, h)) {
    Integer left = Left(), top = Top();
    // With anchors, the editor grows around its anchor. For example, anchor 36 and new width 41,
    // centred, gives left 36 - 21 = 15.
    if (UsesAnchors() && AutoWidthWanted() && !AutoSizeWithinWidth()) {
      if (!FIsFirstSetSize) CalculateAnchors();
      if (UsesAnchorX() && FAnchorX != kAnchorNotSet)
        left = ActiveProperties()->Alignment()->Horz() == taCenter ? FAnchorX - (w + 1) / 2 : FAnchorX - w;
      if (UsesAnchorY() && FAnchorY != kAnchorNotSet)
        top = ActiveProperties()->Alignment()->Vert() == taVCenter ? FAnchorY - (h + 1) / 2 : FAnchorY - h;
    }
    // SetBounds is called only when something changed, which avoids a resize loop through
    // CanResize.
    if (left != Left() || top != Top() || w != Width() || h != Height()) SetBounds(left, top, w, h);
  }
  PlaceInnerControl();
}

void TvlCustomEdit::PlaceInnerControl() { inherited::UpdateInnerControlBounds(); }

Boolean TvlCustomEdit::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (!inherited::CanResize(NewWidth, NewHeight)) return false;
  // Automatic sizing overrides the requested size once a handle exists and loading is over.
  if (!IsLoading() && HandleAllocated()) MeasureAutoSize(NewWidth, NewHeight);
  return true;
}

void TvlCustomEdit::WriteAutoSize(Boolean Value) {
  // In-place editors never change automatic sizing.
  if (FIsInplace || FAutoSize == Value) return;
  FAutoSize = Value;
  AutoSizeChanged();
  if (Value) {
    // A handle is created if possible, because measuring needs one (UpdateInnerControlBounds
    // returns early without it).
    if (!HandleAllocated() && vlCanAllocateHandle(this)) HandleNeeded();
    UpdateInnerControlBounds();
    ShortRefreshContainer(false);
  }
}

void TvlCustomEdit::ReadAnchorX(TReader* Reader) { SetAnchorX(Reader->ReadInteger()); }
void TvlCustomEdit::ReadAnchorY(TReader* Reader) { SetAnchorY(Reader->ReadInteger()); }

void TvlCustomEdit::WriteAnchorX(TWriter* Writer) {
  // Anchors are recalculated before writing, so the stream gets the current position.
  CalculateAnchors();
  Writer->WriteInteger(FAnchorX);
}

void TvlCustomEdit::WriteAnchorY(TWriter* Writer) {
  CalculateAnchors();
  Writer->WriteInteger(FAnchorY);
}

// The alignment may have moved or sized the editor: its view follows.
void TvlCustomEdit::RequestAlign() {
  inherited::RequestAlign();
  if (!IsDestroying() && HandleAllocated()) ShortRefreshContainer(false);
}

void TvlCustomEdit::ReadHeight(TReader* Reader) { SetHeight(Reader->ReadInteger()); }
void TvlCustomEdit::ReadWidth(TReader* Reader) { SetWidth(Reader->ReadInteger()); }
void TvlCustomEdit::WriteHeight(TWriter* Writer) { Writer->WriteInteger(Height()); }
void TvlCustomEdit::WriteWidth(TWriter* Writer) { Writer->WriteInteger(Width()); }

void TvlCustomEdit::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  auto* ancestor = dynamic_cast<TvlCustomEdit*>(Filer->Ancestor());
  // Height is stored only when automatic sizing does not decide it and it differs from the
  // ancestor. Width is stored unless automatic width decides it.
  const Boolean heightStored = !AutoSizingActive() && (!ancestor || ancestor->Height() != Height());
  const Boolean widthStored = !(AutoSizingActive() && AutoWidthWanted() && !AutoSizeWithinWidth()) &&
                              (!ancestor || ancestor->Width() != Width());
  Filer->DefineProperty(u"Height", TReaderProc(this, &TvlCustomEdit::ReadHeight),
                        TWriterProc(this, &TvlCustomEdit::WriteHeight), heightStored);
  Filer->DefineProperty(u"Width", TReaderProc(this, &TvlCustomEdit::ReadWidth),
                        TWriterProc(this, &TvlCustomEdit::WriteWidth), widthStored);
  Filer->DefineProperty(u"AnchorX", TReaderProc(this, &TvlCustomEdit::ReadAnchorX),
                        TWriterProc(this, &TvlCustomEdit::WriteAnchorX), UsesAnchorX());
  Filer->DefineProperty(u"AnchorY", TReaderProc(this, &TvlCustomEdit::ReadAnchorY),
                        TWriterProc(this, &TvlCustomEdit::WriteAnchorY), UsesAnchorY());
}
