/*
 * Wraps the editors' filter dialog routines as plain functions for the grid's filtering.
 * vlGridFilterDialogCanShowItem decides whether the custom filter dialog can show an item's
 * current conditions. It collects the operators the item's editor helper offers, drops LIKE when
 * the criteria cannot evaluate it, and checks every leaf of that item with LeavesShown. The two
 * show routines forward to the dialog functions and fill the remaining arguments with fixed
 * defaults.
 */
#include "lib/grid/filtering/vlGridFilterDialogBridge.h"

#include "lib/editors/filter/vlFilterControlDialog.h"
#include "lib/editors/filter/vlFilterDialog.h"
#include "lib/editors/text/vlFilterEdit.h"

namespace {

// Whether every leaf of AGroup on AItemLink has an operator in AOperators.
Boolean LeavesShown(TvlFilterCriteriaItemList* AGroup, TObject* AItemLink, TvlFilterControlOperators AOperators) {
  // Children are visited in order and groups recurse, so one leaf with an operator outside the
  // set, at any depth, makes the whole answer False and stops the walk.
  for (Integer I = 0; I < AGroup->Count(); ++I) {
    TvlCustomFilterCriteriaItem* Child = AGroup->Items(I);
    if (Child->IsGroup()) {
      if (!LeavesShown(static_cast<TvlFilterCriteriaItemList*>(Child), AItemLink, AOperators)) return false;
      continue;
    }
    auto* Leaf = static_cast<TvlFilterCriteriaItem*>(Child);
    // Leaves of other items are skipped: only the conditions this item's dialog would load are
    // checked.
    if (Leaf->ItemLink() != AItemLink) continue;
    // The control operator depends both on the operator kind and on whether the leaf's value is
    // null, so both are passed to the mapping.
    if (!AOperators.Contains(vlFilterOperatorToControlOperator(Leaf->OperatorKind(), VarIsNull(Leaf->Value()))))
      return false;
  }
  return true;
}

}  // namespace

Boolean vlGridFilterNeedsFilterControlDialog(TvlFilterCriteria* ACriteria) {
  return vlFilterNeedsFilterControlDialog(ACriteria);
}

Boolean vlGridFilterDialogCanShowItem(TvlFilterCriteria* ACriteria, TObject* AItemLink,
                                      TvlCustomEditProperties* AEditProperties, TvlValueTypeClass AValueTypeClass) {
  TvlCustomFilterEditHelperClass Helper = TvlFilterDialog::GetFilterEditHelper(AEditProperties);
  if (!Helper) return true;  // no dialog opens at all
  TvlFilterControlOperators Operators = Helper->GetSupportedFilterOperators(AEditProperties, AValueTypeClass, false);
  // Criteria that cannot evaluate LIKE lose both LIKE and NOT LIKE here, so a leaf using either
  // makes the item unshowable.
  if (!ACriteria->SupportedLike()) {
    Operators.Exclude(fcoLike);
    Operators.Exclude(fcoNotLike);
  }
  return LeavesShown(ACriteria->Root(), AItemLink, Operators);
}

Boolean vlGridShowFilterControlDialog(TComponent* ALinkComponent, TvlLookAndFeel* ALookAndFeel, TFont* AFont,
                                      const TNotifyEvent& AOnShowDialog) {
  // Only the show-dialog event is forwarded; the second event slot gets an empty TNotifyEvent.
  return vlShowFilterControlDialog(ALinkComponent, ALookAndFeel, clDefault, AFont, String(), AOnShowDialog,
                                   TNotifyEvent());
}

Boolean vlGridShowFilterDialog(TvlFilterCriteria* ACriteria, TObject* AItemLink,
                               TvlCustomEditProperties* AEditProperties, TFont* AFont, TvlLookAndFeel* ALookAndFeel,
                               TvlValueTypeClass AValueTypeClass, const String& AItemCaption) {
  return vlShowFilterDialog(ACriteria, AItemLink, AEditProperties, AFont, ALookAndFeel, AValueTypeClass,
                            AItemCaption);
}
