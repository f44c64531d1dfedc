// What the grid's editing controller does with an in-place editor, as plain
// routines: the editors' container style values (svColor, svFont, ...)
// clash with the style values of vlStyles in one unit, so the grid units
// that see vlStyles reach the editor through these (vlGridRecordViewEditors.cpp).
#pragma once

#include "platform/classes/Classes.h"
#include "platform/vcl/Controls.h"

class TvlCustomEdit;
class TvlCustomEditData;
class TvlCustomEditProperties;
class TvlCustomEditStyle;
class TvlEditRepositoryItem;
class TvlInplaceEditList;

using TvlGridEditEditingEvent = TDelegate<void(TObject* Sender, Boolean& CanEdit)>;

TWinControl* vlGridEditControl(TvlCustomEdit* AEdit);
void vlGridEditActivate(TvlCustomEdit* AEdit, TvlCustomEditData*& AEditData);
void vlGridEditActivateByKey(TvlCustomEdit* AEdit, Char AKey, TvlCustomEditData*& AEditData);
void vlGridEditActivateByMouse(TvlCustomEdit* AEdit, TShiftState AShift, Integer X, Integer Y,
                               TvlCustomEditData*& AEditData);
Boolean vlGridEditDeactivate(TvlCustomEdit* AEdit);
Boolean vlGridEditValidate(TvlCustomEdit* AEdit, Boolean ARaiseExceptionOnError);
Variant vlGridEditValue(TvlCustomEdit* AEdit);
// The value as the editor shows it now (typed, not yet validated).
String vlGridEditText(TvlCustomEdit* AEdit);
void vlGridSetEditValue(TvlCustomEdit* AEdit, const Variant& AValue);
// Back to the value the editor had when it was entered.
void vlGridEditReset(TvlCustomEdit* AEdit);
// A text editor's lookup items become AItems; False (nothing done) for another editor.
Boolean vlGridEditSetLookupItems(TvlCustomEdit* AEdit, TStrings* AItems);
void vlGridEditLockChangeEvents(TvlCustomEdit* AEdit, Boolean ALock, Boolean AInvokeChangedOnUnlock);
void vlGridEditSelectAll(TvlCustomEdit* AEdit);
Boolean vlGridEditModified(TvlCustomEdit* AEdit);
void vlGridSetEditModified(TvlCustomEdit* AEdit, Boolean AValue);
Boolean vlGridEditModifiedAfterEnter(TvlCustomEdit* AEdit);
void vlGridSetEditModifiedAfterEnter(TvlCustomEdit* AEdit, Boolean AValue);
TvlCustomEditProperties* vlGridEditActiveProperties(TvlCustomEdit* AEdit);
void vlGridEditSetRepositoryItem(TvlCustomEdit* AEdit, TvlEditRepositoryItem* AItem);
void vlGridEditSetPosition(TvlCustomEdit* AEdit, TObject* AItem, Integer ARecordIndex);
// The editor's style becomes a copy of AStyle (a cell's).
void vlGridEditAssignStyle(TvlCustomEdit* AEdit, TvlCustomEditStyle* AStyle);
// The editor's own events (nil delegates unhook them).
void vlGridEditSetEvents(TvlCustomEdit* AEdit, const TKeyEvent& AOnAfterKeyDown,
                         const TvlGridEditEditingEvent& AOnEditing, const TNotifyEvent& AOnPostEditValue,
                         const TNotifyEvent& AOnFocusChanged);
TvlCustomEdit* vlGridEditDataEdit(TvlCustomEditData* AEditData);
void vlGridFreeEditData(TvlCustomEditData*& AEditData);

TvlInplaceEditList* vlGridCreateEditList(TComponent* AEditorOwner);
void vlGridFreeEditList(TvlInplaceEditList*& AList);
TvlCustomEdit* vlGridEditListGetEdit(TvlInplaceEditList* AList, TvlCustomEditProperties* AProperties);
TvlCustomEdit* vlGridEditListFindEdit(TvlInplaceEditList* AList, TvlCustomEditProperties* AProperties);
void vlGridEditListRemove(TvlInplaceEditList* AList, TvlCustomEditProperties* AProperties);
Boolean vlGridSelectInplaceEditProperties(TvlCustomEditProperties* AOwnProperties,
                                          TvlEditRepositoryItem* ARepositoryItem,
                                          TvlCustomEditProperties*& AProperties);
