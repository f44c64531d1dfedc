// The filter builder's model: its criteria, the row tree, criteria to rows
// and rows to criteria, applying to the linked component, filter files.
#include "lib/editors/filter/vlFilterControl.h"

#include <algorithm>

#include <memory>
#include <optional>
#include <vector>

#include "lib/data/vlFilterConsts.h"
#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlFilterControlConsts.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"

namespace {


IvlFilterControl* LinkedFilterOf(TvlCustomFilterControl* AControl) {
  return AControl ? AControl->GetLinkedFilter() : nullptr;
}

Boolean IsBetween(TvlFilterControlOperator AOperator) {
  return AOperator == fcoBetween || AOperator == fcoNotBetween;
}

Boolean IsInList(TvlFilterControlOperator AOperator) {
  return AOperator == fcoInList || AOperator == fcoNotInList;
}

// The piece of a ";"-separated display text that starts at APos (0-based),
// trimmed; APos moves past its separator.
String ExtractListItem(const String& AText, size_t& APos) {
  // Reads one ";"-separated piece per call. For "a; b" from APos 0 it returns "a" and sets APos to
  // 2. The next call finds no ";", takes " b" up to the end, trims it to "b" and sets APos to 5.
  // Any further call returns an empty string, because APos is past the text.
  if (APos >= AText.size()) return String();
  size_t end = AText.find(u';', APos);
  if (end == String::npos) end = AText.size();
  String piece = Trim(AText.substr(APos, end - APos));
  APos = end + 1;
  return piece;
}

// The display text of a Null or empty value (translated with the filter texts).
String Blank() { return vlGetFilterResString(vlSFilterBlankCaption); }

}  // namespace

// Only blanks, non-blanks and every operator from fcoYesterday onward in the enum order take no
// values, so where an operator sits in the enum decides whether value boxes are shown.
Boolean vlFilterControlOperatorShowsValues(TvlFilterControlOperator AOperator) {
  return AOperator != fcoBlanks && AOperator != fcoNonBlanks && !(AOperator >= fcoYesterday);
}

// --- Criteria --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterControlCriteria)

void TvlFilterControlCriteria::Create(TvlCustomFilterControl* AControl) {
  FControl = AControl;
  inherited::Create();
  // WriteRowsToCriteria saves with this number, since SaveToFile and SaveToStream pass Version()
  // to WriteData.
  SetVersion(3);
}

// Matches the link object by pointer against each linked item in turn and returns the first item's
// ID. Without a control or linked filter, or with no match, the result is -1.
Integer TvlFilterControlCriteria::ItemLinkToID(TObject* AItemLink) {
  if (IvlFilterControl* F = LinkedFilterOf(FControl))
    for (Integer I = 0; I < F->ItemCount(); ++I)
      if (F->ItemLink(I) == AItemLink) return F->ItemLinkID(I);
  return -1;
}

String TvlFilterControlCriteria::ItemLinkToName(TObject* AItemLink) {
  String Name;
  if (IvlFilterControl* F = LinkedFilterOf(FControl))
    for (Integer I = 0; I < F->ItemCount(); ++I)
      if (F->ItemLink(I) == AItemLink) {
        F->ItemLinkName(I, Name);
        break;
      }
  return Name;
}

TvlFilterCriteriaItemClass TvlFilterControlCriteria::CriteriaItemClass() {
  return ClassOf<TvlFilterControlCriteriaItem>();
}

// The first item with that ID wins, and nil means no match or no linked filter.
TObject* TvlFilterControlCriteria::IDToItemLink(Integer AID) {
  if (IvlFilterControl* F = LinkedFilterOf(FControl))
    for (Integer I = 0; I < F->ItemCount(); ++I)
      if (F->ItemLinkID(I) == AID) return F->ItemLink(I);
  return nullptr;
}

// Names are compared with SameText, so case does not matter, and if two items share a name the
// first one is returned.
TObject* TvlFilterControlCriteria::NameToItemLink(const String& AName) {
  if (IvlFilterControl* F = LinkedFilterOf(FControl))
    for (Integer I = 0; I < F->ItemCount(); ++I) {
      String Name;
      F->ItemLinkName(I, Name);
      if (SameText(Name, AName)) return F->ItemLink(I);
    }
  return nullptr;
}

CL_IMPLEMENT_CLASS(TvlFilterControlCriteriaItem)

TvlCustomFilterControl* TvlFilterControlCriteriaItem::Control() {
  // The cast relies on the item being owned by a TvlFilterControlCriteria, whose CriteriaItemClass
  // creates items of this class.
  return static_cast<TvlFilterControlCriteria*>(Criteria())->Control();
}

// The index is found by comparing link pointers, and -1 means the link is not offered.
// GetFieldCaption and GetFieldName rely on this, because a non-negative index also means the
// linked filter exists.
Integer TvlFilterControlCriteriaItem::LinkIndex() {
  if (IvlFilterControl* F = LinkedFilterOf(Control()))
    for (Integer I = 0; I < F->ItemCount(); ++I)
      if (F->ItemLink(I) == ItemLink()) return I;
  return -1;
}

// The builder works without records, so every record value is Null.
Variant TvlFilterControlCriteriaItem::GetRecordValue(Pointer) { return Null(); }

String TvlFilterControlCriteriaItem::GetFieldCaption() {
  String Caption;
  const Integer I = LinkIndex();
  if (I >= 0) LinkedFilterOf(Control())->ItemCaption(I, Caption);
  return Caption;
}

String TvlFilterControlCriteriaItem::GetFieldName() {
  String Name;
  const Integer I = LinkIndex();
  if (I >= 0) LinkedFilterOf(Control())->ItemFieldName(I, Name);
  return Name;
}

TvlFilterOperatorClass TvlFilterControlCriteriaItem::GetFilterOperatorClass() {
  TvlFilterOperatorClass C = inherited::GetFilterOperatorClass();
  // Without a control the inherited operator class is used unchanged.
  return Control() ? Control()->AdjustOperatorClass(C) : C;
}

// --- Rows ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomRowViewInfo)

void TvlCustomRowViewInfo::Create(TvlCustomFilterControl* AControl, TvlGroupViewInfo* AParent,
                                  TvlCustomFilterCriteriaItem* ACriteriaItem) {
  // The row adds itself to its parent's list here, so a group's rows stay in creation order.
  // Destroy takes the row out again.
  FControl = AControl;
  FParent = AParent;
  FCriteriaItem = ACriteriaItem;
  if (FParent) FParent->Add(this);
}

void TvlCustomRowViewInfo::Destroy() {
  // Leaving the parent first means the parent never holds a pointer to a freed row.
  if (FParent) FParent->Remove(this);
  inherited::Destroy();
}

Boolean TvlCustomRowViewInfo::IsLast() {
  // A row without a parent, such as the root, counts as last. Otherwise the parent's list holds at
  // least this row, so RowCount() - 1 is a valid index.
  return !FParent || FParent->Rows(FParent->RowCount() - 1) == this;
}

TvlGroupViewInfo* TvlCustomRowViewInfo::Group() {
  return IsGroup() ? static_cast<TvlGroupViewInfo*>(this) : FParent;
}

CL_IMPLEMENT_CLASS(TvlGroupViewInfo)

void TvlGroupViewInfo::Create(TvlCustomFilterControl* AControl, TvlGroupViewInfo* AParent,
                              TvlCustomFilterCriteriaItem* ACriteriaItem) {
  inherited::Create(AControl, AParent, ACriteriaItem);
  auto* Group = dynamic_cast<TvlFilterCriteriaItemList*>(ACriteriaItem);
  // An item that is not a list, or a nil item, gives the group AND.
  FBoolOperator = Group ? Group->BoolOperatorKind() : fboAnd;
  FCaption = vlGetResourceStringText(vlSFilterGroupCaption);
}

// Children are freed from the back, and each child's Destroy calls Remove on this group, which
// shrinks FRows until the loop ends. Only after that does the group leave its own parent.
void TvlGroupViewInfo::Destroy() {
  while (!FRows.empty()) Free(FRows.back());
  inherited::Destroy();
}

void TvlGroupViewInfo::Add(TvlCustomRowViewInfo* ARow) { FRows.push_back(ARow); }

// Only the first occurrence is removed, and a row that is not in the list is ignored.
void TvlGroupViewInfo::Remove(TvlCustomRowViewInfo* ARow) {
  for (size_t I = 0; I < FRows.size(); ++I)
    if (FRows[I] == ARow) {
      FRows.erase(FRows.begin() + static_cast<std::ptrdiff_t>(I));
      return;
    }
}

CL_IMPLEMENT_CLASS(TvlValueInfo)

void TvlValueInfo::Destroy() {
  FreeAndNil(FValueViewInfo);
  inherited::Destroy();
}

CL_IMPLEMENT_CLASS(TvlValuesViewInfo)

void TvlValuesViewInfo::Create(TvlConditionViewInfo* ACondition) { FCondition = ACondition; }

void TvlValuesViewInfo::Destroy() {
  Clear();
  inherited::Destroy();
}

// A new value starts as Null. Its view info comes from the condition's current properties, so
// values added after the item changes use the new editor's view info.
void TvlValuesViewInfo::AddValue() {
  auto* V = New<TvlValueInfo>();
  V->FValue = Null();
  FList.push_back(V);
  TvlCustomEditProperties* P = FCondition->GetProperties();
  V->FValueViewInfo = CreateFrom(P->GetViewInfoClass(), &TvlCustomEditViewInfo::Create);
}

void TvlValuesViewInfo::RemoveValue(Integer AIndex) {
  // Indexes out of range are ignored rather than raising.
  if (AIndex < 0 || AIndex >= Count()) return;
  Free(FList[size_t(AIndex)]);
  FList.erase(FList.begin() + AIndex);
}

void TvlValuesViewInfo::Clear() {
  for (TvlValueInfo* V : FList) Free(V);
  FList.clear();
}

CL_IMPLEMENT_CLASS(TvlConditionViewInfo)

void TvlConditionViewInfo::Create(TvlCustomFilterControl* AControl, TvlGroupViewInfo* AParent,
                                  TvlCustomFilterCriteriaItem* ACriteriaItem) {
  inherited::Create(AControl, AParent, ACriteriaItem);
  // FItemIndex is set to -1 before SetItemIndex(-1), so SetItemIndex's early return for an
  // unchanged valid index cannot apply. A condition made without a leaf then gets the default
  // item.
  FItemIndex = -1;
  FValues = New<TvlValuesViewInfo>(this);
  if (auto* Leaf = dynamic_cast<TvlFilterCriteriaItem*>(ACriteriaItem))
    BuildFromLeaf(Leaf);
  else
    SetItemIndex(-1);
}

void TvlConditionViewInfo::Destroy() {
  // If the value editor is open on this row, the control drops it before the values and editor
  // properties it uses are freed.
  if (FControl && FControl->FValueEditor && FControl->FFocusedInfo.Row == this) FControl->ForgetValueEditor();
  FreeAndNil(FValues);
  FreeAndNil(FValueEditorData);
  FreeAndNil(FEditorProperties);
  inherited::Destroy();
}

void TvlConditionViewInfo::BuildFromLeaf(TvlFilterCriteriaItem* ALeaf) {
  IvlFilterControl* F = LinkedFilterOf(FControl);
  FItemLink = ALeaf->ItemLink();
  FItemIndex = -1;
  if (F)
    for (Integer I = 0; I < F->ItemCount(); ++I)
      if (F->ItemLink(I) == FItemLink) {
        FItemIndex = I;
        break;
      }
  // HasItems() is checked first, so F cannot be nil when the index is compared. A leaf whose link
  // the component no longer offers makes building fail.
  if (!FControl->HasItems() || FItemIndex < 0 || FItemIndex >= F->ItemCount())
    throw EvlFilterControlError(vlGetResourceStringText(vlSFilterErrorBuilding));
  F->ItemCaption(FItemIndex, FItemText);
  SetOperator(vlFilterOperatorToControlOperator(ALeaf->OperatorKind(), VarIsNull(ALeaf->Value())));
  // The values: the value editor's properties are needed for their view infos.
  InitEditorProperties();
  if (!IsBetween(FOperator) && !IsInList(FOperator)) {
    FValues->AddValue();
    FValues->Values(0)->Value() = ALeaf->Value();
    FValues->Values(0)->ValueText() = ALeaf->DisplayValue();
  } else {
    const Variant& A = ALeaf->Value();
    size_t Pos = 0;
    if (VarIsArray(A)) {
      // A value's text with a ";" of its own splits the display text into
      // more pieces than there are values: then each value shows its own
      // text rather than a neighbour's piece.
      const String& Shown = ALeaf->DisplayValue();
      // Values [1, 2] with the display text "a;b" give 1 + 1 = 2 pieces for 2 values, so each
      // value takes its piece. With "x;y;z" there would be 3 pieces for 2 values, so each value
      // shows VarToStr of itself, or the blank caption when it is Null. A text with fewer pieces
      // still fits, and the extra values get empty texts.
      const Boolean PiecesFit = Integer(std::count(Shown.begin(), Shown.end(), u';')) + 1 <=
                                VarArrayHighBound(A, 1) - VarArrayLowBound(A, 1) + 1;
      for (Integer I = VarArrayLowBound(A, 1); I <= VarArrayHighBound(A, 1); ++I) {
        FValues->AddValue();
        TvlValueInfo* V = FValues->Values(FValues->Count() - 1);
        V->Value() = VarArrayGet(A, {I});
        if (PiecesFit)
          V->ValueText() = ExtractListItem(Shown, Pos);
        else
          V->ValueText() = VarIsNull(V->Value()) ? Blank() : VarToStr(V->Value());
      }
    } else {
      // A damaged leaf (no array): one value, as the single element it compares as.
      FValues->AddValue();
      FValues->Values(0)->Value() = A;
      FValues->Values(0)->ValueText() = ExtractListItem(ALeaf->DisplayValue(), Pos);
    }
  }
  // A between condition always ends with two values, even if the leaf held fewer.
  if (IsBetween(FOperator))
    while (FValues->Count() < 2) FValues->AddValue();
  // An empty in-list condition whose operator shows values gets one empty value to edit.
  if (FValues->Count() == 0 && ShowsValues()) FValues->AddValue();
}

void TvlConditionViewInfo::SetOperator(TvlFilterControlOperator Value) {
  FOperator = Value;
  FOperatorText = vlFilterControlOperatorCaption(Value);
}

// Used by IsValid and WriteRowsToCriteria: a condition is complete once both its item caption and
// its operator caption are non-empty.
Boolean TvlConditionViewInfo::Ready() { return !FItemText.empty() && !FOperatorText.empty(); }

Boolean TvlConditionViewInfo::ShowsValues() { return vlFilterControlOperatorShowsValues(FOperator); }

void TvlConditionViewInfo::AdjustValueCount(Boolean AKeepValues) {
  // When values are kept, between is trimmed or padded to two, a single-value operator to one, and
  // an in-list keeps all of its values but at least one. Otherwise the values are reset to one
  // Null value, or two for between. This reset also happens for operators that show no values.
  if (AKeepValues && ShowsValues()) {
    if (IsBetween(FOperator)) {
      while (FValues->Count() > 2) FValues->RemoveValue(FValues->Count() - 1);
      while (FValues->Count() < 2) FValues->AddValue();
    } else if (!IsInList(FOperator)) {
      while (FValues->Count() > 1) FValues->RemoveValue(FValues->Count() - 1);
      if (FValues->Count() == 0) FValues->AddValue();
    } else if (FValues->Count() == 0) {
      FValues->AddValue();
    }
  } else {
    FValues->Clear();
    FValues->AddValue();
    if (IsBetween(FOperator)) FValues->AddValue();
  }
}

TvlCustomEditProperties* TvlConditionViewInfo::GetProperties() {
  TvlCustomEditProperties* P = nullptr;
  IvlFilterControl* F = LinkedFilterOf(FControl);
  if (FControl->HasItems() && FItemIndex >= 0 && FItemIndex < F->ItemCount()) P = F->ItemProperties(FItemIndex);
  // Without a valid item, or if the item gives no properties, the control's default text
  // properties are used.
  return P ? P : FControl->DefaultValueProperties();
}

void TvlConditionViewInfo::InitEditorProperties() {
  // The old editor data and properties are freed here, so callers must already have disconnected
  // the in-place editors from FEditorProperties.
  FreeAndNil(FValueEditorData);
  FreeAndNil(FEditorProperties);
  TvlCustomEditProperties* P = GetProperties();
  FEditorHelper = vlFilterEditsController()->FindHelper(P->ClassType());
  // The helper is looked up by the class of the item's properties. A class without a helper falls
  // back to the text edit helper.
  if (!FEditorHelper) FEditorHelper = ClassOf<TvlFilterTextEditHelper>();
  TvlCustomEditClass EditClass = FEditorHelper->GetFilterEditClass();
  TvlCustomEditPropertiesClass PropertiesClass =
      EditClass ? EditClass->GetPropertiesClass() : ClassAs<TvlCustomEditProperties>(P->ClassType());
  FEditorProperties = CreateFrom(PropertiesClass, &TvlCustomEditProperties::Create, static_cast<TPersistent*>(nullptr));
  FEditorHelper->InitializeProperties(FEditorProperties, P, true);
  IvlFilterControl* F = LinkedFilterOf(FControl);
  // Without a valid item the value type is an empty class, and the helper decides the operators
  // with that.
  FValueType = F && FItemIndex >= 0 && FItemIndex < F->ItemCount() ? F->ItemValueType(FItemIndex)
                                                                    : TvlValueTypeClass();
  FSupportedOperators = FEditorHelper->GetSupportedFilterOperators(P, FValueType, true);
  ValidateOperators();
}

void TvlConditionViewInfo::ValidateOperators() { FControl->AdjustSupportedOperators(this); }

void TvlConditionViewInfo::SetItemIndex(Integer Value) {
  // Choosing the current valid index again changes nothing. Without linked items nothing changes
  // either, and the index may stay -1.
  if (Value == FItemIndex && Value >= 0) return;
  IvlFilterControl* F = LinkedFilterOf(FControl);
  if (!F || F->ItemCount() == 0) return;
  Integer Index = Value;
  // A negative value picks item 0, or with SortItems the item whose caption comes first under
  // AnsiCompareText, ignoring case. For the captions "Name", "amount" and "Date" that is index 1,
  // and on a tie the earlier item is kept.
  if (Index < 0) {
    Index = 0;
    if (FControl->SortItems()) {
      String Best;
      F->ItemCaption(0, Best);
      for (Integer I = 1; I < F->ItemCount(); ++I) {
        String C;
        F->ItemCaption(I, C);
        if (AnsiCompareText(C, Best) < 0) {
          Best = C;
          Index = I;
        }
      }
    }
  }
  if (Index >= F->ItemCount()) return;
  FItemIndex = Index;
  FItemLink = F->ItemLink(Index);
  F->ItemCaption(Index, FItemText);
  TvlCustomEditProperties* OldEditorProperties = FEditorProperties;
  // The in-place editors let go of the old properties before InitEditorProperties frees them.
  if (OldEditorProperties && FControl->InplaceEditors()) FControl->InplaceEditors()->DisconnectProperties(OldEditorProperties);
  InitEditorProperties();
  TvlFilterControlOperator Op = fcoNone;
  // Like is preferred whenever it is supported. Otherwise the first supported operator from
  // fcoEqual to fcoInFuture in enum order is taken, and if none is supported the operator stays
  // fcoNone.
  if (FSupportedOperators.Contains(fcoLike))
    Op = fcoLike;
  else
    for (Integer O = fcoEqual; O <= fcoInFuture; ++O)
      if (FSupportedOperators.Contains(TvlFilterControlOperator(O))) {
        Op = TvlFilterControlOperator(O);
        break;
      }
  SetOperator(Op);
  // A new item may hold another value type, so the old values are dropped.
  AdjustValueCount(false);
}

// --- The control's model ------------------------------------------------------------------------------

Boolean TvlCustomFilterControl::HasItems() {
  IvlFilterControl* F = GetLinkedFilter();
  return F && F->ItemCount() > 0;
}

TvlCustomEditProperties* TvlCustomFilterControl::DefaultValueProperties() { return FTextEditProperties; }

TvlFilterControlCriteriaClass TvlCustomFilterControl::GetCriteriaClass() {
  return ClassOf<TvlFilterControlCriteria>();
}

// Criteria without like support take like and not-like out of every condition's operators.
void TvlCustomFilterControl::AdjustSupportedOperators(TvlConditionViewInfo* ACondition) {
  if (!FCriteria->SupportedLike()) {
    ACondition->FSupportedOperators.Exclude(fcoLike);
    ACondition->FSupportedOperators.Exclude(fcoNotLike);
  }
}

Integer TvlCustomFilterControl::IndexOfRow(TvlCustomRowViewInfo* ARow) const {
  for (size_t I = 0; I < FRows.size(); ++I)
    if (FRows[I] == ARow) return Integer(I);
  return -1;
}

// Checks every row in the flat list, the root included.
Boolean TvlCustomFilterControl::IsValid() {
  for (TvlCustomRowViewInfo* R : FRows)
    if (!R->Ready()) return false;
  return true;
}

void TvlCustomFilterControl::ClearRows() {
  ForgetValueEditor();
  CloseList();
  // FRows is cut down to the root before the root's children are freed, so the flat list never
  // holds freed rows. The root itself stays, gets the focus on its bool operator, and is set back
  // to AND.
  FRows.assign(1, FRoot);
  while (FRoot->RowCount() > 0) Free(FRoot->Rows(FRoot->RowCount() - 1));
  FFocusedInfo = TvlFilterControlHitTestInfo{};
  FFocusedInfo.Row = FRoot;
  FFocusedInfo.HitTest = fhtBoolOperator;
  FFocusedInfo.ValueIndex = -1;
  FHotTrack = TvlFilterControlHitTestInfo{};
  FHotTrack.ValueIndex = -1;
  FRoot->SetBoolOperator(fboAnd);
  FTopVisibleRow = 0;
  FLeftOffset = 0;
}

// Children are pushed in reverse so the first child is popped first. For a root with the children
// A, which holds A1, and then B, the list becomes root, A, A1, B.
void TvlCustomFilterControl::RebuildRowList() {
  FRows.clear();
  // Pre-order without recursion: a deep tree from a file must not exhaust the stack.
  std::vector<TvlCustomRowViewInfo*> Stack{FRoot};
  while (!Stack.empty()) {
    TvlCustomRowViewInfo* R = Stack.back();
    Stack.pop_back();
    FRows.push_back(R);
    if (auto* G = dynamic_cast<TvlGroupViewInfo*>(R))
      for (Integer I = G->RowCount() - 1; I >= 0; --I) Stack.push_back(G->Rows(I));
  }
}

// Every item list becomes a group row and every other item a condition row. A condition whose item
// is not offered raises from BuildFromLeaf.
void TvlCustomFilterControl::BuildGroupRows(TvlGroupViewInfo* ARow, TvlFilterCriteriaItemList* AGroup) {
  ARow->SetBoolOperator(AGroup->BoolOperatorKind());
  for (Integer I = 0; I < AGroup->Count(); ++I) {
    TvlCustomFilterCriteriaItem* Item = AGroup->Items(I);
    if (auto* Sub = dynamic_cast<TvlFilterCriteriaItemList*>(Item))
      BuildGroupRows(New<TvlGroupViewInfo>(this, ARow, Item), Sub);
    else
      New<TvlConditionViewInfo>(this, ARow, Item);
  }
}

void TvlCustomFilterControl::RebuildRows() {
  BeginUpdate();
  // End is declared before List, so when the scope ends List runs first and End second. The flat
  // list is rebuilt from whatever rows were built, even when building raises, before EndUpdate.
  Finally End([&] { EndUpdate(); });
  ClearRows();
  Finally List([&] { RebuildRowList(); });
  BuildGroupRows(FRoot, FCriteria->Root());
}

void TvlCustomFilterControl::WriteRowsToCriteria() {
  // Incomplete rows raise before FCriteria is cleared, so the criteria keep their previous
  // contents in that case.
  CloseValueEditor(true);
  for (size_t I = 0; I < FRows.size(); ++I)
    if (!FRows[I]->Ready()) {
      // The user sees which row to complete: it gets the focus, and the
      // message counts the rows as shown, the root's row being the first.
      FFocusedInfo.Row = FRows[I];
      FFocusedInfo.HitTest = static_cast<TvlConditionViewInfo*>(FRows[I])->ItemText().empty() ? fhtItem
                                                                                            : fhtOperator;
      FFocusedInfo.ValueIndex = -1;
      LayoutChanged();
      // The number counts from 1 over the flat list. If FRows[2] is the first incomplete row, the
      // message names row 3.
      throw EvlFilterControlError(Format(vlGetResourceStringText(vlSFilterRowIncomplete), {Integer(I + 1)}));
    }
  FCriteria->BeginUpdate();
  Finally End([&] { FCriteria->EndUpdate(); });
  // Clearing frees the old criteria items, so WriteGroup and WriteCondition point each row's
  // FCriteriaItem at the newly added ones.
  FCriteria->Clear();
  WriteGroup(FRoot, FCriteria->Root());
  FCriteria->PrepareOperators();
}

void TvlCustomFilterControl::WriteGroup(TvlGroupViewInfo* ARow, TvlFilterCriteriaItemList* AGroup) {
  AGroup->SetBoolOperatorKind(ARow->BoolOperator());
  for (Integer I = 0; I < ARow->RowCount(); ++I) {
    TvlCustomRowViewInfo* R = ARow->Rows(I);
    if (auto* G = dynamic_cast<TvlGroupViewInfo*>(R)) {
      // The list is added with AND, and the recursive call then sets the group's real operator.
      TvlFilterCriteriaItemList* Sub = AGroup->AddItemList(fboAnd);
      G->FCriteriaItem = Sub;
      WriteGroup(G, Sub);
    } else {
      WriteCondition(static_cast<TvlConditionViewInfo*>(R), AGroup);
    }
  }
}

void TvlCustomFilterControl::WriteCondition(TvlConditionViewInfo* ARow, TvlFilterCriteriaItemList* AGroup) {
  TvlValuesViewInfo* Values = ARow->Values();
  auto Text = [&](Integer I) -> String {
    TvlValueInfo* V = Values->Values(I);
    // A Null value is shown with the blank caption, whatever text it holds.
    return VarIsNull(V->Value()) ? Blank() : V->ValueText();
  };
  auto ValueAt = [&](Integer I) -> Variant { return I < Values->Count() ? Values->Values(I)->Value() : Null(); };
  Variant Value;
  String Display;
  const TvlFilterControlOperator Op = ARow->Operator();
  if (Op == fcoBlanks || Op == fcoNonBlanks) {
    Value = Null();
    Display = Blank();
  } else if (IsBetween(Op)) {
    Variant A = ValueAt(0), B = ValueAt(1);
    String TA = Values->Count() > 0 ? Text(0) : Blank(), TB = Values->Count() > 1 ? Text(1) : Blank();
    // Between values are stored in ascending order. A = 10 and B = 5 compare as not less, so the
    // pair becomes (5, 10) and the texts are swapped to match. Equal values also take the second
    // branch.
    if (vlCompareVariants(A, B) < 0) {
      Value = vlMakeVariantPair(A, B);
      Display = TA + u";" + TB;
    } else {
      Value = vlMakeVariantPair(B, A);
      Display = TB + u";" + TA;
    }
  } else if (IsInList(Op)) {
    // The first value starts a single-element array and the rest are appended. The display texts
    // are joined with ";", which BuildFromLeaf splits again when the rows are rebuilt.
    for (Integer I = 0; I < Values->Count(); ++I) {
      if (I == 0) {
        Value = vlMakeVariantSingle(ValueAt(0));
        Display = Text(0);
      } else {
        vlAppendVariant(Value, ValueAt(I));
        Display += u";" + Text(I);
      }
    }
    if (Values->Count() == 0) Value = Null();
  } else {
    Value = ValueAt(0);
    Display = Values->Count() > 0 ? Text(0) : Blank();
    // Comparisons, like and the date periods: an empty text is shown as blank too.
    if (Op != fcoEqual && Op != fcoNotEqual && VarIsStr(Value) && VarToStr(Value).empty()) Display = Blank();
    // Operators such as blanks-free date periods, which show no values, are stored with a Null
    // value whatever the row held.
    if (!ARow->ShowsValues()) {
      Value = Null();
      Display = Blank();
    }
  }
  TvlFilterCriteriaItem* Leaf = FCriteria->AddItem(AGroup, ARow->ItemLink(), vlFilterControlOperatorToKind(Op),
                                                   Value, Display);
  ARow->FCriteriaItem = Leaf;
}

String TvlCustomFilterControl::GetFilterCaption() {
  // Writes the rows first, so it raises for an incomplete row and replaces the criteria's items.
  WriteRowsToCriteria();
  return FCriteria->FilterCaption();
}

String TvlCustomFilterControl::GetFilterText() {
  WriteRowsToCriteria();
  return FCriteria->FilterText();
}

void TvlCustomFilterControl::ApplyToLinkedFilter() {
  IvlFilterControl* F = GetLinkedFilter();
  // Without a linked filter or criteria the rows are not even written.
  if (!F || !F->FilterCriteria()) return;
  WriteRowsToCriteria();
  TvlFilterCriteria* Linked = F->FilterCriteria();
  // The linked component may share this builder's criteria object, and then nothing is copied
  // either way.
  const Boolean Other = Linked != FCriteria;
  // The handler may free the builder: the linked update still ends, and
  // nothing of the builder is touched after that. It may free the linked
  // component too: held, its criteria outlive the update, and the builder
  // (cleared by the link's going) takes nothing back from them.
  TDispatchHold hold(this);
  auto* LinkedComponent = dynamic_cast<TComponent*>(F);
  std::optional<TDispatchHold> linkHold;
  if (LinkedComponent) linkHold.emplace(LinkedComponent);
  Linked->BeginUpdate();
  {
    // This runs after DoApplyFilter, or when it raises. EndUpdate always runs, but copying back
    // and rebuilding are skipped if the builder or the linked component is being destroyed.
    Finally After([&] {
      Linked->EndUpdate();
      if (IsDestroying()) return;
      if (LinkedComponent && LinkedComponent->ComponentState().Contains(csDestroying)) return;
      // Copying back picks up whatever the linked component or the handler changed during the
      // update.
      if (Other) FCriteria->Assign(Linked, false);
      RebuildRows();
    });
    if (Other) Linked->AssignItems(FCriteria, false);
    DoApplyFilter();
  }
}

void TvlCustomFilterControl::DoApplyFilter() {
  if (Assigned(FOnApplyFilter)) FOnApplyFilter(this);
}

void TvlCustomFilterControl::Clear() {
  // The editor is closed with false here, unlike WriteRowsToCriteria's true. The rows and criteria
  // are then emptied under one update.
  CloseValueEditor(false);
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  ClearRows();
  FCriteria->Clear();
}

// --- Filter files ---------------------------------------------------------------------------------

void TvlCustomFilterControl::SaveToFile(const String& AFileName) {
  // The rows are written first: an incomplete row raises before the file is touched.
  WriteRowsToCriteria();
  // fmCreate creates or overwrites the file, and the unique_ptr frees the stream if WriteData
  // raises.
  std::unique_ptr<TFileStream, TObjectFree> S(New<TFileStream>(AFileName, fmCreate));
  FCriteria->WriteData(S.get(), FCriteria->Version());
}

void TvlCustomFilterControl::SaveToStream(TStream* AStream) {
  WriteRowsToCriteria();
  FCriteria->WriteData(AStream, FCriteria->Version());
}

void TvlCustomFilterControl::LoadFromFile(const String& AFileName) {
  if (!HasItems()) throw EvlFilterControlError(vlGetResourceStringText(vlSFilterErrorBuilding));
  // Other processes may read the file while it loads, but may not write to it.
  std::unique_ptr<TFileStream, TObjectFree> S(New<TFileStream>(AFileName, fmOpenRead | fmShareDenyWrite));
  LoadFrom(S.get(), AFileName);
}

// An empty name makes the messages speak of "The filter data" rather than a file.
void TvlCustomFilterControl::LoadFromStream(TStream* AStream) { LoadFrom(AStream, String()); }

namespace {

// The data read again followed by zeros: when the reading then gets past the
// data's end, the data was cut short (a count or a length asks for more than
// is left) rather than damaged.
Boolean ReadsOnWhenLonger(TvlFilterCriteria* ACriteria, TStream* AStream, Int64 AStart, Int64 ASize) {
  // Data over 16 MiB is not read again and counts as damaged. The 64 KiB of zeros let an oversized
  // count or length run past the real end instead of failing at it.
  constexpr Int64 kMaxCopy = Int64(16) << 20, kPad = Int64(64) << 10;
  if (ASize > kMaxCopy) return false;
  // Sized at once (the grown bytes read as zeros) and read into: one buffer.
  std::unique_ptr<TMemoryStream, TObjectFree> Longer(New<TMemoryStream>());
  Longer->SetSize(ASize + kPad);
  AStream->SetPosition(AStart);
  // The cap keeps ASize within Integer range. This call leaves AStream at the end of the data.
  AStream->ReadBuffer(Longer->Memory(), Integer(ASize));
  Longer->SetPosition(0);
  try {
    ACriteria->ReadData(Longer.get());
    return true;
  } catch (const Exception&) {
    // Reading past ASize into the zeros means the data needed more bytes than it had.
    return Longer->Position() > ASize;
  }
}

// Reads the filter data from AStream's position into ACriteria. What cannot
// be read raises EReadError saying what is wrong and where: not a filter
// file at all, from a newer version (whose mark is below -2), cut short (the
// data ends before the filter does), damaged at a byte (a value no filter
// holds).
void ReadFilterData(TvlFilterCriteria* ACriteria, TStream* AStream, const String& AFileName) {
  const String Subject = AFileName.empty() ? String(u"The filter data") : u"The filter file \"" + AFileName + u"\"";
  auto Fail = [&](const String& AWhat) { throw EReadError(Subject + u" " + AWhat + u"."); };
  const Int64 Start = AStream->Position();
  const Int64 Size = AStream->Size() - Start;
  // An empty stream is reported as empty. Anything under the 4 bytes of the mark is cut short, so
  // 3 bytes gives "ends at byte 3".
  if (Size <= 0) Fail(u"is empty");
  if (Size < 4) Fail(u"is cut short: it ends at byte " + IntToStr(Size));
  const Integer Mark = vlStreamGetInteger(AStream);
  // The mark is only peeked at: ReadData reads it again from Start.
  AStream->SetPosition(Start);
  // A mark of -1 or -2 starts the later versions; the first version starts
  // with its count of conditions, each of at least two bytes.
  if (Mark < -2) Fail(u"is from a newer version (format " + IntToStr(Int64(1) - Mark) + u") and cannot be read");
  // With 10 bytes at most (10 - 4) / 2 = 3 conditions fit, so a first value of 4 means the data is
  // not a filter file.
  if (Mark >= 0 && Mark > (Size - 4) / 2) {
    if (AFileName.empty()) throw EReadError(u"The data is not a filter file.");
    throw EReadError(u"The file \"" + AFileName + u"\" is not a filter file.");
  }
  try {
    ACriteria->ReadData(AStream);
  } catch (const EReadError&) {
    const Int64 At = AStream->Position() - Start;
    // At is how far the reading got. Stopping before the end is damage unless the padded read runs
    // past the end, and stopping at or past the end means the data is cut short. Fail always
    // throws, so only one message is raised.
    if (At < Size && !ReadsOnWhenLonger(ACriteria, AStream, Start, Size))
      Fail(u"is damaged at byte " + IntToStr(At));
    Fail(u"is cut short: it ends at byte " + IntToStr(Size));
  }
}

}  // namespace

void TvlCustomFilterControl::LoadFrom(TStream* AStream, const String& AFileName) {
  // Without linked items no row could be built, so nothing is read.
  if (!HasItems()) throw EvlFilterControlError(vlGetResourceStringText(vlSFilterErrorBuilding));
  // New criteria with the settings of the current ones, read from the stream.
  std::unique_ptr<TvlFilterControlCriteria, TObjectFree> NewCriteria(
      CreateFrom(GetCriteriaClass(), this));
  // The new criteria take the current settings but none of the items.
  NewCriteria->Assign(FCriteria, false);
  NewCriteria->Clear();
  ReadFilterData(NewCriteria.get(), AStream, AFileName);
  // Rows over them, as a check: building raises for an item the component does not offer.
  {
    // The check group has no parent, so it stays outside the row tree. At the end of the block it
    // frees every row built under it.
    std::unique_ptr<TvlGroupViewInfo, TObjectFree> Check(
        New<TvlGroupViewInfo>(this, static_cast<TvlGroupViewInfo*>(nullptr), NewCriteria->Root()));
    BuildGroupRows(Check.get(), NewCriteria->Root());
  }
  // Both read: the own criteria take the new contents (the object stays,
  // others may hold it) and the rows are built from them.
  CloseValueEditor(false);
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  FCriteria->Assign(NewCriteria.get(), false);
  RebuildRows();
}

// --- The linked control ----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterControl)

IvlFilterControl* TvlFilterControl::GetLinkedFilter() {
  IvlFilterControl* F = nullptr;
  // A component that does not support IvlFilterControl gives no linked filter.
  return FLinkComponent && Supports(FLinkComponent, F) ? F : nullptr;
}

void TvlFilterControl::LinkTo(TComponent* AComponent) {
  IvlFilterControl* F = nullptr;
  // A component without the interface counts as nil, so linking to it unlinks.
  if (AComponent && !Supports(AComponent, F)) AComponent = nullptr;
  // Linking the current component again does not reload the rows.
  if (AComponent == FLinkComponent) return;
  if (FLinkComponent) FLinkComponent->RemoveFreeNotification(this);
  FLinkComponent = AComponent;
  // The free notification lets Notification clear the link before the component goes.
  if (FLinkComponent) FLinkComponent->FreeNotification(this);
  UpdateFilter();
}

void TvlFilterControl::UpdateFilter() {
  IvlFilterControl* F = GetLinkedFilter();
  if (F && F->FilterCriteria()) {
    // Shared criteria are not copied. With no linked criteria the builder is emptied instead.
    if (F->FilterCriteria() != Criteria()) Criteria()->Assign(F->FilterCriteria(), false);
    RebuildRows();
  } else {
    Clear();
  }
}

void TvlFilterControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only the removal of the linked component matters, and the builder is then cleared through
  // UpdateFilter.
  if (Operation == opRemove && AComponent == FLinkComponent) {
    FLinkComponent = nullptr;
    UpdateFilter();
  }
}
