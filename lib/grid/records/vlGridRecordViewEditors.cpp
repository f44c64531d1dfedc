// The editing controller's routines on the in-place editor (see vlGridRecordViewEditBridge.h).
#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "lib/grid/records/vlGridRecordViewEditBridge.h"
#include "platform/rtl/Variants.h"

// The editor is a window control; the upcast is the whole conversion.
TWinControl* vlGridEditControl(TvlCustomEdit* AEdit) { return AEdit; }

// The edit data is passed by reference so activation can set or replace it. The key and mouse
// variants below do the same.
void vlGridEditActivate(TvlCustomEdit* AEdit, TvlCustomEditData*& AEditData) { AEdit->Activate(AEditData); }

void vlGridEditActivateByKey(TvlCustomEdit* AEdit, Char AKey, TvlCustomEditData*& AEditData) {
  AEdit->ActivateByKey(AKey, AEditData);
}

void vlGridEditActivateByMouse(TvlCustomEdit* AEdit, TShiftState AShift, Integer X, Integer Y,
                               TvlCustomEditData*& AEditData) {
  AEdit->ActivateByMouse(AShift, X, Y, AEditData);
}

// Returns the editor's answer; false means it refused to close.
Boolean vlGridEditDeactivate(TvlCustomEdit* AEdit) { return AEdit->Deactivate(); }

Boolean vlGridEditValidate(TvlCustomEdit* AEdit, Boolean ARaiseExceptionOnError) {
  // When ARaiseExceptionOnError is true, an invalid value raises instead of returning.
  return AEdit->ValidateEdit(ARaiseExceptionOnError);
}

Variant vlGridEditValue(TvlCustomEdit* AEdit) { return AEdit->EditValue(); }

String vlGridEditText(TvlCustomEdit* AEdit) {
  const Variant V = AEdit->EditingValue();
  // A null or empty variant gives an empty string; any other value is converted to a string.
  return VarIsNull(V) || VarIsEmpty(V) ? String() : V.AsString();
}

void vlGridSetEditValue(TvlCustomEdit* AEdit, const Variant& AValue) { AEdit->SetEditValue(AValue); }

void vlGridEditReset(TvlCustomEdit* AEdit) { AEdit->Reset(); }

Boolean vlGridEditSetLookupItems(TvlCustomEdit* AEdit, TStrings* AItems) {
  // Only text-edit properties carry lookup items. Other editors return false and nothing is
  // assigned.
  auto* P = dynamic_cast<TvlCustomTextEditProperties*>(AEdit->ActiveProperties());
  if (!P) return false;
  P->LookupItems()->Assign(AItems);
  return true;
}

// The second flag decides whether unlocking fires the change the lock held back.
void vlGridEditLockChangeEvents(TvlCustomEdit* AEdit, Boolean ALock, Boolean AInvokeChangedOnUnlock) {
  AEdit->LockChangeEvents(ALock, AInvokeChangedOnUnlock);
}

void vlGridEditSelectAll(TvlCustomEdit* AEdit) { AEdit->SelectAll(); }

Boolean vlGridEditModified(TvlCustomEdit* AEdit) { return AEdit->EditModified(); }

void vlGridSetEditModified(TvlCustomEdit* AEdit, Boolean AValue) { AEdit->SetEditModified(AValue); }

Boolean vlGridEditModifiedAfterEnter(TvlCustomEdit* AEdit) { return AEdit->ModifiedAfterEnter(); }

void vlGridSetEditModifiedAfterEnter(TvlCustomEdit* AEdit, Boolean AValue) { AEdit->SetModifiedAfterEnter(AValue); }

TvlCustomEditProperties* vlGridEditActiveProperties(TvlCustomEdit* AEdit) { return AEdit->ActiveProperties(); }

void vlGridEditSetRepositoryItem(TvlCustomEdit* AEdit, TvlEditRepositoryItem* AItem) {
  AEdit->SetRepositoryItem(AItem);
}

// The same two position fields that the controller's InitEditPosition writes.
void vlGridEditSetPosition(TvlCustomEdit* AEdit, TObject* AItem, Integer ARecordIndex) {
  AEdit->InplaceParams.Position.Item = AItem;
  AEdit->InplaceParams.Position.RecordIndex = ARecordIndex;
}

void vlGridEditAssignStyle(TvlCustomEdit* AEdit, TvlCustomEditStyle* AStyle) { AEdit->Style()->Assign(AStyle); }

// Sets only the editor's own four events. The window key and exit events and the properties'
// change handlers are not touched.
void vlGridEditSetEvents(TvlCustomEdit* AEdit, const TKeyEvent& AOnAfterKeyDown,
                         const TvlGridEditEditingEvent& AOnEditing, const TNotifyEvent& AOnPostEditValue,
                         const TNotifyEvent& AOnFocusChanged) {
  AEdit->SetOnAfterKeyDown(AOnAfterKeyDown);
  AEdit->SetOnEditing(AOnEditing);
  AEdit->SetOnPostEditValue(AOnPostEditValue);
  AEdit->SetOnFocusChanged(AOnFocusChanged);
}

// Nil edit data gives a nil editor.
TvlCustomEdit* vlGridEditDataEdit(TvlCustomEditData* AEditData) { return AEditData ? AEditData->Edit() : nullptr; }

void vlGridFreeEditData(TvlCustomEditData*& AEditData) { FreeAndNil(AEditData); }

TvlInplaceEditList* vlGridCreateEditList(TComponent* AEditorOwner) {
  return NewBy<TvlInplaceEditList>(&TvlInplaceEditList::Create, AEditorOwner);
}

void vlGridFreeEditList(TvlInplaceEditList*& AList) { FreeAndNil(AList); }

// GetEdit returns the cached editor for the properties; FindEdit below only looks one up.
TvlCustomEdit* vlGridEditListGetEdit(TvlInplaceEditList* AList, TvlCustomEditProperties* AProperties) {
  return AList->GetEdit(AProperties);
}

TvlCustomEdit* vlGridEditListFindEdit(TvlInplaceEditList* AList, TvlCustomEditProperties* AProperties) {
  return AList->FindEdit(AProperties);
}

void vlGridEditListRemove(TvlInplaceEditList* AList, TvlCustomEditProperties* AProperties) {
  AList->RemoveItem(AProperties);
}

// AProperties is passed by reference, so the chosen properties come back through it.
Boolean vlGridSelectInplaceEditProperties(TvlCustomEditProperties* AOwnProperties,
                                          TvlEditRepositoryItem* ARepositoryItem,
                                          TvlCustomEditProperties*& AProperties) {
  return vlSelectInplaceEditProperties(AOwnProperties, ARepositoryItem, AProperties);
}
