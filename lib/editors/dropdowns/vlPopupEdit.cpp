/*
 * Shows a control chosen by the application (PopupControl) inside the editor's drop-down window.
 * While the popup is built, the control is lent: its parent, bounds, alignment, visibility and,
 * for a form, its border style are saved, then it is moved into the popup and aligned to fill it.
 * It goes back when the popup closes or the editor is destroyed. FLentControl marks which control
 * is out on loan, so saving and restoring each happen once per lending. In order: InitializePopup
 * rejects circular references, InitializePopupWindow saves and moves the control,
 * PositionPopupContent sizes it and PopupWindowClosed restores it. The popup window adds keyboard
 * ways to close and a custom 3D frame.
 */
#include "lib/editors/dropdowns/vlPopupEdit.h"

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/vcl/Graphics.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"

using namespace win;

// --- Properties ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomPopupEditProperties)

void TvlCustomPopupEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // These values match the published Default() values.
  SetPopupAutoSize(true);
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupHeight(200);
  SetPopupWidth(250);
  SetPopupSizeable(true);
}

TvlCustomEditClass TvlCustomPopupEditProperties::GetContainerClass() const { return ClassOf<TvlPopupEdit>(); }

TvlCustomEditPopupWindowClass TvlCustomPopupEditProperties::GetPopupWindowClass() const {
  return ClassOf<TvlPopupEditPopupWindow>();
}

void TvlCustomPopupEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TvlCustomPopupEditProperties*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  inherited::Assign(Source);
  // Only the pointer is copied, so both property objects name the same control. A control held by
  // another editor's popup is taken back in InitializePopupWindow.
  SetPopupControl(s->PopupControl());
}

// Only stores the pointer; no change notification is raised.
void TvlCustomPopupEditProperties::SetPopupControl(TControl* Value) { FPopupControl = Value; }

CL_IMPLEMENT_CLASS_PUBLISHED(TvlPopupEditProperties, P) {
  using T = TvlPopupEditProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property(u"BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  // The glyph is streamed only when it holds an image.
  P.Property(u"ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph).Stored([](T* AProperties) {
    TBitmap* glyph = AProperties->ButtonGlyph();
    return glyph && !glyph->Empty();
  });
  P.Property(u"CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  P.Property(u"CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property(u"IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  P.Property(u"ImmediatePopup", &T::ImmediatePopup, &T::SetImmediatePopup).Default(true);
  P.Property(u"IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  P.Property(u"LookupItems", &T::LookupItems, &T::SetLookupItems);
  P.Property(u"LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  P.Property(u"MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  // The kind before the mask, so the mask compiles in its own language.
  P.Property(u"MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  P.Property(u"EditMask", &T::OwnEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  P.Property(u"OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property(u"PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(Char(0));
  P.Property(u"PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  P.Property(u"PopupAutoSize", &T::PopupAutoSize, &T::SetPopupAutoSize).Default(true);
  P.Property(u"PopupClientEdge", &T::PopupClientEdge, &T::SetPopupClientEdge).Default(false);
  P.Property(u"PopupControl", &T::PopupControl, &T::SetPopupControl);
  // The minimums before the sizes, so that a stored size is not raised by the defaults.
  P.Property(u"PopupMinHeight", &T::PopupMinHeight, &T::SetPopupMinHeight).Default(100);
  P.Property(u"PopupMinWidth", &T::PopupMinWidth, &T::SetPopupMinWidth).Default(100);
  P.Property(u"PopupHeight", &T::PopupHeight, &T::SetPopupHeight).Default(200);
  P.Property(u"PopupSizeable", &T::PopupSizeable, &T::SetPopupSizeable).Default(true);
  P.Property(u"PopupSysPanelStyle", &T::PopupSysPanelStyle, &T::SetPopupSysPanelStyle).Default(false);
  P.Property(u"PopupWidth", &T::PopupWidth, &T::SetPopupWidth).Default(250);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnCloseQuery", &T::OnCloseQuery, &T::SetOnCloseQuery);
  P.Property(u"OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnInitPopup", &T::OnInitPopup, &T::SetOnInitPopup);
  P.Property(u"OnPopup", &T::OnPopup, &T::SetOnPopup);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

void TvlPopupEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // Set again here so that a new object holds the published Default(true) values.
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

// --- The editor ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomPopupEdit)

void TvlCustomPopupEdit::Destroy() {
  // The lent control goes back before the popup holding it is freed.
  RestorePopupControlData();
  inherited::Destroy();
}

void TvlCustomPopupEdit::InitializePopup() {
  if (TControl* c = ActiveProperties()->PopupControl()) {
    // Placing the popup window, the editor itself or any ancestor of the editor inside the popup
    // would make a control its own child. Example: for an editor on panel P with PopupControl set
    // to P, the walk up the parents finds P and throws before anything is built.
    Boolean circular = c == PopupWindow() || c == this;
    for (TWinControl* p = Parent(); p && !circular; p = p->Parent()) circular = c == p;
    if (circular) throw EvlEditError(vlGetResourceStringText(vlSEditPopupCircularReferencingError));
  }
  inherited::InitializePopup();
}

TWinControl* TvlCustomPopupEdit::GetPopupFocusedControl() {
  // Focus goes to the control only if it is a windowed control; otherwise the result is nullptr.
  return dynamic_cast<TWinControl*>(ActiveProperties()->PopupControl());
}

void TvlCustomPopupEdit::GetPopupContentPreferredSize(TSize& ASize) {
  TControl* c = ActiveProperties()->PopupControl();
  // The control's current size is preferred; with no control the size is zero.
  ASize = c ? TSize{c->Width(), c->Height()} : TSize{};
}

void TvlCustomPopupEdit::SavePopupControlData() {
  TControl* c = ActiveProperties()->PopupControl();
  // A control that is already lent is skipped, so a repeat call cannot overwrite its home values
  // with its in-popup ones.
  if (!c || FLentControl.Get() == c) return;
  FPrevPopupControlData.Align = c->Align();
  FPrevPopupControlData.Bounds = c->BoundsRect();
  FPrevPopupControlData.Parent = c->Parent();
  FPrevPopupControlData.Visible = c->Visible();
  // Restore reads the parent from FPrevParent, not from the saved record.
  FPrevParent = c->Parent();
  if (auto* form = dynamic_cast<TCustomForm*>(c)) {
    FPrevPopupControlData.BorderStyle = form->BorderStyle();
    // A form loses its border while it sits in the popup.
    form->SetBorderStyle(bsNone);
  }
  FLentControl = c;
}

void TvlCustomPopupEdit::RestorePopupControlData() {
  TControl* c = FLentControl.Get();
  // Cleared first, so the second call (Destroy after PopupWindowClosed) finds nothing to restore.
  FLentControl = nullptr;
  // A control that is being destroyed is not moved back.
  if (!c || c->ComponentState().Contains(csDestroying)) return;
  // Hidden first and made visible again last, so it only shows once it is back in its old parent,
  // position and shape.
  c->SetVisible(false);
  c->SetParent(FPrevParent.Get());
  c->SetAlign(FPrevPopupControlData.Align);
  c->SetBoundsRect(FPrevPopupControlData.Bounds);
  if (auto* form = dynamic_cast<TCustomForm*>(c)) form->SetBorderStyle(FPrevPopupControlData.BorderStyle);
  c->SetVisible(FPrevPopupControlData.Visible);
}

void TvlCustomPopupEdit::InitializePopupWindow() {
  TControl* c = ActiveProperties()->PopupControl();
  // A control lent to another popup edit goes back from there first, so
  // that what is saved here is its own place.
  if (auto* w = c ? dynamic_cast<TvlCustomEditPopupWindow*>(c->Parent()) : nullptr)
    if (auto* other = dynamic_cast<TvlCustomPopupEdit*>(w->Edit()); other && other != this) {
      // Closing the other popup runs its handlers, which may free this editor; the weak reference
      // shows whether it survived.
      TWeakRef<TvlCustomPopupEdit> self(this);
      other->SetDroppedDown(false);
      if (!self) return;
      // Read again because those handlers may have changed PopupControl.
      c = ActiveProperties()->PopupControl();
    }
  // Saved before the control is moved, so its original place is what gets recorded.
  SavePopupControlData();
  if (c) {
    c->SetParent(PopupWindow());
    c->SetVisible(true);
  }
  inherited::InitializePopupWindow();
  if (c) c->SetAlign(alClient);
}

void TvlCustomPopupEdit::PositionPopupContent(const TRect& AClientRect) {
  // Fills the client rect. Example: (2, 2, 252, 202) becomes SetBounds(2, 2, 250, 200).
  if (TControl* c = ActiveProperties()->PopupControl())
    c->SetBounds(AClientRect.Left, AClientRect.Top, AClientRect.Right - AClientRect.Left,
                 AClientRect.Bottom - AClientRect.Top);
}

void TvlCustomPopupEdit::PopupWindowClosed(TObject* Sender) {
  // The control goes back before the inherited close handling runs.
  RestorePopupControlData();
  inherited::PopupWindowClosed(Sender);
}

void TvlCustomPopupEdit::ClosePopupWithReason(TvlEditCloseUpReason AReason) {
  // The reason is stored before closing so that the close-up can report it. Without a popup
  // window, only the reason is stored.
  FCloseUpReason = AReason;
  if (PopupWindow()) PopupWindow()->ClosePopup();
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlPopupEdit, P) {
  using T = TvlPopupEdit;
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  P.Property(u"Text", &T::Text, &T::SetTextProp);
}

// --- The popup window ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPopupEditPopupWindowViewInfo)

void TvlPopupEditPopupWindowViewInfo::DrawBorder(TvlCanvas* ACanvas, TRect& R) {
  // The default drawing is used unless the border is a plain 3D frame with no custom draw, native
  // style or painter.
  if (Assigned(OnCustomDrawBorder) || NativeStyle || Painter || BorderStyle != epbsFrame3D) {
    inherited::DrawBorder(ACanvas, R);
    return;
  }
  // Raised outer and inner edges, then an inactive-border and a face frame.
  ACanvas->DrawEdge(R, false, true);
  // Each step shrinks R by one pixel on every side, four in all, and R is returned shrunk.
  // Example: a 100 × 80 rect leaves 92 × 72 for the content.
  R = vlInflateRectBy(R, -1, -1);
  ACanvas->DrawEdge(R, false, false);
  R = vlInflateRectBy(R, -1, -1);
  ACanvas->FrameRect(R, clInactiveBorder);
  R = vlInflateRectBy(R, -1, -1);
  ACanvas->FrameRect(R, clBtnFace);
  R = vlInflateRectBy(R, -1, -1);
}

CL_IMPLEMENT_CLASS(TvlPopupEditPopupWindow)

// Escape closes cancelling, Alt+Up, Alt+Down and F4 (without Alt) close, as
// in the drop-down editor itself. Escape while the popup holds the mouse
// capture only releases it.
void TvlPopupEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // When the popup does not belong to a popup edit, edit is null and no key closes it here.
  auto* edit = dynamic_cast<TvlCustomPopupEdit*>(Edit());
  const Word key = vlNormalizeKey(Key);
  const Boolean alt = Shift.Contains(ssAlt);
  Boolean closes = false;
  TvlEditCloseUpReason reason = crUnknown;
  // When the popup holds the mouse capture, Escape is passed on to the inherited handling.
  if (key == VK_ESCAPE && !alt && !HasCapture()) {
    closes = true;
    reason = crCancel;
  } else if (((key == VK_UP || key == VK_DOWN) && alt) || (key == VK_F4 && !alt)) {
    closes = true;
    reason = crClose;
  }
  if (closes && edit && IsVisible() && !FocusedControlKeepsKey(key)) {
    // The key is cleared so nothing else acts on it.
    Key = 0;
    edit->ClosePopupWithReason(reason);
    return;
  }
  inherited::KeyDown(Key, Shift);
}

// Escape is a dialog key: a control keeps it where it would keep it from a
// dialog (it asks for it, or it wants all keys: a memo that takes Enter, an
// editor whose own popup is open). Alt+Up, Alt+Down and F4 are no dialog
// keys: only a drop-down inside (the library's or the platform's) keeps
// them, as it opens and closes its own list with them; every other control
// leaves them to the popup, so that the keyboard always has a way out.
Boolean TvlPopupEditPopupWindow::FocusedControlKeepsKey(Word AKey) {
  // Maps the focused window handle to a library control. The result is null when the focus is on
  // no such control.
  TWinControl* focused = FindControl(GetFocus());
  if (!focused || focused == this) return false;
  if (AKey == VK_ESCAPE)
    return focused->Perform(CM_WANTSPECIALKEY, AKey, 0) != 0 ||
           (focused->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) != 0;
  // Walks from the focused control up to the popup. Example: the inner edit of a combo box inside
  // the popup reaches that combo box, so the key stays with it.
  for (TWinControl* c = focused; c && c != this; c = c->Parent())
    if (dynamic_cast<TvlCustomDropDownEdit*>(c) || dynamic_cast<TCustomComboBox*>(c)) return true;
  return false;
}
