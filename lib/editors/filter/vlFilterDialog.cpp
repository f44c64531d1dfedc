/*
 * Runs a modal dialog that edits one item's part of a filter criteria. The dialog has two operator
 * boxes, each paired with an editor supplied by the filter-edit helper found for the item's edit
 * properties, and AND/OR radio buttons that join them. Create fills the operator lists, places the
 * editors over placeholder labels and loads any conditions the criteria already hold for the item.
 * On OK, FormCloseQuery validates the editors and captures their values and display texts.
 * ApplyChanges then replaces the item's conditions with one condition or a group of two.
 * vlFilterNeedsFilterControlDialog tells whether an existing filter has a shape the dialog can
 * show.
 */
#include "lib/editors/filter/vlFilterDialog.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lib/data/vlFilterConsts.h"
#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/buttons/vlRadioGroup.h"
#include "lib/editors/dropdowns/vlComboBox.h"
#include "lib/editors/framework/vlFilterControlConsts.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

// Publishes the controls and handlers under the names the form resource uses, so loading the
// resource binds them to these fields and methods.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlFilterDialog, P) {
  P.Field(u"lblTitle", &TvlFilterDialog::lblTitle);
  P.Field(u"lblColumnCaption", &TvlFilterDialog::lblColumnCaption);
  P.Field(u"bvlTitle", &TvlFilterDialog::bvlTitle);
  P.Field(u"cbOperator1", &TvlFilterDialog::cbOperator1);
  P.Field(u"cbOperator2", &TvlFilterDialog::cbOperator2);
  P.Field(u"rbAnd", &TvlFilterDialog::rbAnd);
  P.Field(u"rbOr", &TvlFilterDialog::rbOr);
  P.Field(u"lblEdit1PlaceHolder", &TvlFilterDialog::lblEdit1PlaceHolder);
  P.Field(u"lblEdit2PlaceHolder", &TvlFilterDialog::lblEdit2PlaceHolder);
  P.Field(u"lblSingle", &TvlFilterDialog::lblSingle);
  P.Field(u"lblSeries", &TvlFilterDialog::lblSeries);
  P.Field(u"btnOK", &TvlFilterDialog::btnOK);
  P.Field(u"btnCancel", &TvlFilterDialog::btnCancel);
  P.Method(u"cbOperator1Click", &TvlFilterDialog::cbOperator1Click);
  P.Method(u"cbOperator2PropertiesChange", &TvlFilterDialog::cbOperator2PropertiesChange);
  P.Method(u"FormCloseQuery", &TvlFilterDialog::FormCloseQuery);
}

// Keeps the editors' resources (the dialogs' forms among them) linked.
void vlEditorsResourcesLink();

namespace {

// Only these two operators take wildcards; the result drives the wildcard hints and the valid
// characters of a text editor.
Boolean IsLikeOperator(TvlFilterControlOperator AOperator) {
  return AOperator == fcoLike || AOperator == fcoNotLike;
}

// A condition the dialog can show: one of the comparisons or like and not-like.
TvlFilterCriteriaItem* PlainCondition(TvlCustomFilterCriteriaItem* AItem) {
  // A group never counts; the range test takes every operator kind declared from foEqual to
  // foNotLike as showable, so it depends on that declaration order.
  if (AItem->IsGroup()) return nullptr;
  auto* item = static_cast<TvlFilterCriteriaItem*>(AItem);
  return item->OperatorKind() >= foEqual && item->OperatorKind() <= foNotLike ? item : nullptr;
}

}  // namespace

// Looks only at the root's direct children. Each plain condition, or each two-condition group,
// must be on an item link not met earlier. For example, root AND [A = 1, (A > 2 OR A < 0)] returns
// true, because A is met again in the group. A root joined by AND with no children returns false.
Boolean vlFilterNeedsFilterControlDialog(TvlFilterCriteria* ACriteria) {
  TvlFilterCriteriaItemList* root = ACriteria->Root();
  if (root->BoolOperatorKind() != fboAnd) return true;
  std::vector<TObject*> met;
  // Records the link on its first meeting, so a later call with the same link reports it as met.
  auto metBefore = [&](TObject* ALink) {
    if (std::find(met.begin(), met.end(), ALink) != met.end()) return true;
    met.push_back(ALink);
    return false;
  };
  for (Integer i = 0; i < root->Count(); ++i) {
    TvlCustomFilterCriteriaItem* child = root->Items(i);
    if (!child->IsGroup()) {
      TvlFilterCriteriaItem* item = PlainCondition(child);
      if (!item || metBefore(item->ItemLink())) return true;
      continue;
    }
    auto* group = static_cast<TvlFilterCriteriaItemList*>(child);
    // A group must hold exactly two children and join them by AND or OR.
    if (group->Count() != 2 || (group->BoolOperatorKind() != fboAnd && group->BoolOperatorKind() != fboOr))
      return true;
    TvlFilterCriteriaItem* first = PlainCondition(group->Items(0));
    TvlFilterCriteriaItem* second = PlainCondition(group->Items(1));
    // Both children must be plain conditions on one link; that link is recorded once for the whole
    // group.
    if (!first || !second || first->ItemLink() != second->ItemLink() || metBefore(first->ItemLink())) return true;
  }
  return false;
}

Boolean vlShowFilterDialog(TvlFilterCriteria* ACriteria, TObject* AItemLink, TvlCustomEditProperties* AEditProperties,
                           TFont* AFont, TvlLookAndFeel* ALookAndFeel, TvlValueTypeClass AValueTypeClass,
                           const String& AItemCaption) {
  // Without a helper there is no editor to type values into, so no dialog is created.
  if (!TvlFilterDialog::GetFilterEditHelper(AEditProperties)) return false;
  TvlFilterDialog* dialog = New<TvlFilterDialog>(ACriteria, AFont, ALookAndFeel, AValueTypeClass, AItemCaption,
                                                 AEditProperties, AItemLink);
  // Frees the dialog on every exit, including exceptions from ShowModal or ApplyChanges.
  Finally freeDialog([&] { Free(dialog); });
  // Criteria() is nil when the item was freed while the dialog was open, so such a close never
  // applies changes.
  const Boolean ok = dialog->ShowModal() == mrOk && dialog->Criteria();
  if (ok) dialog->ApplyChanges();
  return ok;
}

// --- The dialog ------------------------------------------------------------------------------------------------

TvlCustomFilterEditHelperClass TvlFilterDialog::GetFilterEditHelper(TvlCustomEditProperties* AEditProperties) {
  // Nil properties give an empty helper class, which callers test as false.
  if (!AEditProperties) return TvlCustomFilterEditHelperClass();
  return vlFilterEditsController()->FindHelper(AEditProperties->ClassType());
}

// Order matters. The fields are set before InitControls, which reads the criteria and helper. The
// look and feel comes after the editors exist, because SetLookAndFeel reaches them.
// InitControlValues comes last, so it selects from filled lists and writes into created editors.
void TvlFilterDialog::Create(TvlFilterCriteria* ACriteria, TFont* AFont, TvlLookAndFeel* ALookAndFeel,
                             TvlValueTypeClass AValueTypeClass, const String& AItemCaption,
                             TvlCustomEditProperties* AEditProperties, TObject* AItemLink) {
  // Called before the inherited Create, which reads the form resource.
  vlEditorsResourcesLink();
  inherited::Create(Application);
  FCriteria = ACriteria;
  FValueTypeClass = AValueTypeClass;
  FEditProperties = AEditProperties;
  FItemLink = AItemLink;
  // The item goes with the view whose filter the dialog edits.
  if (auto* item = dynamic_cast<TComponent*>(AItemLink)) item->FreeNotification(this);
  FFilterEditHelper = GetFilterEditHelper(AEditProperties);
  SetCaption(vlGetResourceStringText(vlSFilterDialogCaption));
  InitControls(AItemCaption);
  if (ALookAndFeel) SetLookAndFeel(ALookAndFeel);
  if (AFont) vlSetFormFontAndScale(this, AFont);
  InitControlValues();
}

void TvlFilterDialog::Destroy() {
  // Unregisters so the item does not later notify a freed dialog.
  if (auto* item = dynamic_cast<TComponent*>(FItemLink)) item->RemoveFreeNotification(this);
  inherited::Destroy();
}

// The item freed while the dialog is open (its view went): there is nothing
// left to filter, and the dialog closes as cancelled.
void TvlFilterDialog::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only the removal of the watched item matters; other components' notifications pass through.
  if (Operation != opRemove || !AComponent || AComponent != FItemLink) return;
  FItemLink = nullptr;
  // Clearing the criteria makes Criteria() nil and turns ApplyChanges into a no-op.
  FCriteria = nullptr;
  FEditProperties = nullptr;
  SetModalResult(mrCancel);
}

TvlComboBox* TvlFilterDialog::GetOperatorComboBox(TvlCustomEdit* AEdit) {
  // The nil test keeps a nil argument from matching an editor that was never created.
  if (AEdit && AEdit == FEdit1) return cbOperator1;
  if (AEdit && AEdit == FEdit2) return cbOperator2;
  return nullptr;
}

TvlFilterControlOperators TvlFilterDialog::GetSupportedOperators() {
  TvlFilterControlOperators result;
  // With no helper the set is empty: the first box gets no items and the second only its empty
  // item.
  if (!FFilterEditHelper) return result;
  result = FFilterEditHelper->GetSupportedFilterOperators(FEditProperties, FValueTypeClass, false);
  // Like and not like are dropped when the criteria cannot take them, even if the helper offers
  // them.
  if (FCriteria && !FCriteria->SupportedLike()) {
    result.Exclude(fcoLike);
    result.Exclude(fcoNotLike);
  }
  return result;
}

// Each item's object slot holds the operator's integer value, not a real object; Operator and
// SetOperator read it back. The optional empty item has a nil object.
void TvlFilterDialog::FillOperators(TvlComboBox* ABox, TvlFilterControlOperators AOperators, Boolean AEmptyItem) {
  TStrings* items = ABox->Properties()->Items();
  items->BeginUpdate();
  {
    // The EndUpdate in Finally keeps the update balanced even if adding an item throws.
    Finally endUpdate([&] { items->EndUpdate(); });
    items->Clear();
    if (AEmptyItem) items->AddObject(String(), nullptr);
    // Items follow the operators' declaration order from fcoEqual to fcoInFuture.
    for (Integer o = fcoEqual; o <= fcoInFuture; ++o)
      if (AOperators.Contains(TvlFilterControlOperator(o)))
        items->AddObject(vlGetFilterControlOperatorText(TvlFilterControlOperator(o)),
                         reinterpret_cast<TObject*>(static_cast<intptr_t>(o)));
  }
  // At least one drop-down row, even for an empty list.
  ABox->Properties()->SetDropDownRows(std::max<Integer>(items->Count(), 1));
}

void TvlFilterDialog::InitControls(const String& AItemCaption) {
  lblTitle->SetCaption(vlGetResourceStringText(vlSFilterDialogRows));
  // The trailing space leaves a gap between the caption and the bevel.
  lblColumnCaption->SetCaption(AItemCaption + u" ");
  // The bevel keeps its right edge and starts where the caption ends. For example, a bevel at left
  // 100 with width 200 ends at 300; a caption ending at 180 gives width 120, and one ending at 320
  // gives width 0.
  const Integer right = bvlTitle->Left() + bvlTitle->Width();
  const Integer left = lblColumnCaption->Left() + lblColumnCaption->Width();
  bvlTitle->SetBounds(left, bvlTitle->Top(), std::max<Integer>(right - left, 0), bvlTitle->Height());
  rbAnd->SetCaption(vlGetResourceStringText(vlSFilterDialogOperationAnd));
  rbOr->SetCaption(vlGetResourceStringText(vlSFilterDialogOperationOr));
  btnOK->SetCaption(vlGetResourceStringText(vlSFilterControlDialogActionOkCaption));
  btnCancel->SetCaption(vlGetResourceStringText(vlSFilterControlDialogActionCancelCaption));
  const String use = vlGetResourceStringText(vlSFilterDialogUse);
  // Without criteria the hints show the default wildcards.
  const Char single = FCriteria ? FCriteria->UnderscoreWildcard() : Char(u'_');
  const Char series = FCriteria ? FCriteria->PercentWildcard() : Char(u'%');
  lblSingle->SetCaption(use + u" " + String(1, single) + u" " + vlGetResourceStringText(vlSFilterDialogSingleCharacter));
  lblSeries->SetCaption(use + u" " + String(1, series) + u" " +
                        vlGetResourceStringText(vlSFilterDialogCharactersSeries));

  const TvlFilterControlOperators operators = GetSupportedOperators();
  FillOperators(cbOperator1, operators, false);
  FillOperators(cbOperator2, operators, true);

  // Without a helper no editors are made and the placeholders stay as they are.
  if (!FFilterEditHelper) return;
  FEdit1 = FFilterEditHelper->GetFilterEdit(FEditProperties);
  // Two separate calls, so each condition has its own editor.
  FEdit2 = FFilterEditHelper->GetFilterEdit(FEditProperties);
  TLabel* holders[] = {lblEdit1PlaceHolder, lblEdit2PlaceHolder};
  TvlComboBox* boxes[] = {cbOperator1, cbOperator2};
  TvlCustomEdit* edits[] = {FEdit1, FEdit2};
  for (Integer i = 0; i < 2; ++i) {
    if (!edits[i]) continue;
    // An editor takes its placeholder's place and comes right after its operator box in tab order.
    edits[i]->SetBoundsRect(holders[i]->BoundsRect());
    edits[i]->SetParent(this);
    edits[i]->SetTabOrder(boxes[i]->TabOrder() + 1);
  }
  // The AND button follows the first editor in tab order.
  if (FEdit1) rbAnd->SetTabOrder(FEdit1->TabOrder() + 1);
}

void TvlFilterDialog::SetLookAndFeel(TvlLookAndFeel* Value) {
  cbOperator1->Style()->LookAndFeel()->SetMasterLookAndFeel(Value);
  cbOperator2->Style()->LookAndFeel()->SetMasterLookAndFeel(Value);
  // Only the editors that were created get the look and feel.
  for (TvlCustomEdit* edit : {FEdit1, FEdit2})
    if (edit) edit->Style()->LookAndFeel()->SetMasterLookAndFeel(Value);
  rbAnd->LookAndFeel()->SetMasterLookAndFeel(Value);
  rbOr->LookAndFeel()->SetMasterLookAndFeel(Value);
  btnOK->LookAndFeel()->SetMasterLookAndFeel(Value);
  btnCancel->LookAndFeel()->SetMasterLookAndFeel(Value);
}

TvlFilterControlOperator TvlFilterDialog::Operator(TvlComboBox* ABox) {
  const Integer index = ABox->ItemIndex();
  // No selection, or an index past the list, reads as fcoNone.
  if (index < 0 || index >= ABox->Properties()->Items()->Count()) return fcoNone;
  return TvlFilterControlOperator(reinterpret_cast<intptr_t>(ABox->Properties()->Items()->Objects(index)));
}

void TvlFilterDialog::SetOperator(TvlComboBox* ABox, TvlFilterControlOperator AOperator) {
  TStrings* items = ABox->Properties()->Items();
  // Selects the first item carrying the operator; when none does, the selection is left unchanged.
  for (Integer i = 0; i < items->Count(); ++i)
    if (reinterpret_cast<intptr_t>(items->Objects(i)) == static_cast<intptr_t>(AOperator)) {
      ABox->SetItemIndex(i);
      return;
    }
}

void TvlFilterDialog::InitControlValues() {
  const TvlFilterControlOperators operators = GetSupportedOperators();
  // The first box defaults to like for string values when like is offered, else to equal, else to
  // its first item.
  if (operators.Contains(fcoLike) && FValueTypeClass && FValueTypeClass->IsString())
    SetOperator(cbOperator1, fcoLike);
  else if (operators.Contains(fcoEqual))
    SetOperator(cbOperator1, fcoEqual);
  else if (cbOperator1->Properties()->Items()->Count() > 0)
    cbOperator1->SetItemIndex(0);
  // Index 0 of the second box is its empty item, so no second condition is set by default.
  cbOperator2->SetItemIndex(0);

  // Existing conditions are loaded only when there are criteria and a helper to put values into
  // the editors.
  TvlFilterCriteriaItem* item = FCriteria && FFilterEditHelper ? FCriteria->FindItemByItemLink(FItemLink) : nullptr;
  if (item) {
    // The null test is passed because AddCondition stores blanks and non-blanks as equal and
    // not-equal with a Null value.
    SetOperator(cbOperator1, vlFilterOperatorToControlOperator(item->OperatorKind(), VarIsNull(item->Value())));
    if (FEdit1) FFilterEditHelper->SetFilterValue(FEdit1, FEdit1->ActiveProperties(), item->Value());
    TvlFilterCriteriaItemList* group = item->Parent();
    // A second condition is loaded only from a non-root group of exactly two, the shape
    // ApplyChanges writes; a sibling that is itself a group is ignored.
    if (group && group != FCriteria->Root() && group->Count() == 2) {
      TvlCustomFilterCriteriaItem* other = group->Items(group->Items(0) == item ? 1 : 0);
      if (!other->IsGroup()) {
        auto* second = static_cast<TvlFilterCriteriaItem*>(other);
        if (group->BoolOperatorKind() == fboOr)
          rbOr->SetCheckedProp(true);
        else
          rbAnd->SetCheckedProp(true);
        SetOperator(cbOperator2,
                    vlFilterOperatorToControlOperator(second->OperatorKind(), VarIsNull(second->Value())));
        if (FEdit2) FFilterEditHelper->SetFilterValue(FEdit2, FEdit2->ActiveProperties(), second->Value());
      }
    }
  }
  // Runs after the operators are set, so valid characters and hints match the loaded selection.
  UpdateValidChars(cbOperator1, FEdit1);
  UpdateValidChars(cbOperator2, FEdit2);
  UpdateHints();
}

// The wildcards are typed into a text editor only while its operator is like or not like.
void TvlFilterDialog::UpdateValidChars(TvlComboBox* ABox, TvlCustomEdit* AEdit) {
  // Only text edit properties carry valid characters; any other editor is left as it is.
  auto* properties = AEdit ? dynamic_cast<TvlCustomTextEditProperties*>(AEdit->ActiveProperties()) : nullptr;
  if (!properties) return;
  TvlTextEditChars chars = properties->ValidChars();
  const Boolean like = IsLikeOperator(Operator(ABox));
  for (Char c : {FCriteria ? FCriteria->UnderscoreWildcard() : Char(u'_'),
                 FCriteria ? FCriteria->PercentWildcard() : Char(u'%')}) {
    // A character above 255 cannot be in the byte set, so it is skipped.
    if (c >= 256) continue;
    if (like)
      chars.Include(Byte(c));
    else
      chars.Exclude(Byte(c));
  }
  // The set is changed on a copy and written back.
  properties->SetValidChars(chars);
}

void TvlFilterDialog::UpdateHints() {
  // The hints show while either box uses like or not like.
  const Boolean visible = IsLikeOperator(Operator(cbOperator1)) || IsLikeOperator(Operator(cbOperator2));
  lblSingle->SetVisible(visible);
  lblSeries->SetVisible(visible);
}

void TvlFilterDialog::cbOperator1Click(TObject*) {
  UpdateValidChars(cbOperator1, FEdit1);
  UpdateHints();
}

void TvlFilterDialog::cbOperator2PropertiesChange(TObject*) {
  UpdateValidChars(cbOperator2, FEdit2);
  UpdateHints();
}

void TvlFilterDialog::FormCloseQuery(TObject*, Boolean& CanClose) {
  // Only a close with OK validates; any other close goes through.
  if (ModalResult() != mrOk) return;
  for (TvlCustomEdit* edit : {FEdit1, FEdit2})
    if (edit && !edit->ValidateEdit(true)) {
      CanClose = false;
      return;
    }
  // Focus leaves the editors before their values are read.
  if (btnOK->CanFocus()) btnOK->SetFocus();
  TvlComboBox* boxes[] = {cbOperator1, cbOperator2};
  TvlCustomEdit* edits[] = {FEdit1, FEdit2};
  Variant* values[] = {&FValue1, &FValue2};
  String* texts[] = {&FDisplayValue1, &FDisplayValue2};
  for (Integer i = 0; i < 2; ++i) {
    if (!edits[i]) continue;
    *values[i] = edits[i]->EditValue();
    texts[i]->clear();
    const TvlFilterControlOperator op = Operator(boxes[i]);
    if (op == fcoNone) continue;
    // The helper converts the editor's content into the value and text stored in the condition.
    FFilterEditHelper->GetFilterValue(edits[i], edits[i]->ActiveProperties(), *values[i], *texts[i]);
    vlValidateFilterValue(edits[i], *values[i], op, FFilterEditHelper, FValueTypeClass);
  }
}

void TvlFilterDialog::AddCondition(TvlFilterCriteriaItemList* AParent, TvlComboBox* ABox, const Variant& AValue,
                                   const String& ADisplayValue) {
  const TvlFilterControlOperator op = Operator(ABox);
  // A box with no operator adds nothing.
  if (op == fcoNone) return;
  Variant value = AValue;
  String text = ADisplayValue;
  TvlFilterOperatorKind kind;
  // Blanks and non-blanks become equal and not-equal with a Null value, whatever was typed.
  if (op == fcoBlanks || op == fcoNonBlanks) {
    kind = op == fcoBlanks ? foEqual : foNotEqual;
    value = Null();
  } else {
    kind = vlFilterControlOperatorToKind(op);
  }
  // A Null or empty string value is shown with the blank caption.
  if (VarIsNull(value) || (VarIsStr(value) && VarToStr(value).empty()))
    text = vlGetFilterResString(vlSFilterBlankCaption);
  FCriteria->AddItem(AParent, FItemLink, kind, value, text);
}

void TvlFilterDialog::ApplyChanges() {
  // Nothing is written when the item went while the dialog was open.
  if (!FCriteria) return;
  FCriteria->BeginUpdate();
  Finally endUpdate([&] { FCriteria->EndUpdate(); });
  TvlFilterCriteriaItemList* root = FCriteria->Root();
  // The whole root is set to AND, which keeps the filter in the shape
  // vlFilterNeedsFilterControlDialog accepts.
  root->SetBoolOperatorKind(fboAnd);
  // The item's existing conditions are removed first, so the new ones replace them.
  FCriteria->RemoveItemByItemLink(FItemLink);
  // A second operator makes a group joined by the checked radio button; otherwise the single
  // condition goes on the root.
  if (Operator(cbOperator2) != fcoNone) {
    TvlFilterCriteriaItemList* group = root->AddItemList(rbOr->Checked() ? fboOr : fboAnd);
    AddCondition(group, cbOperator1, FValue1, FDisplayValue1);
    AddCondition(group, cbOperator2, FValue2, FDisplayValue2);
  } else {
    AddCondition(root, cbOperator1, FValue1, FDisplayValue1);
  }
}
