// The check box's filter helper.
#include "lib/editors/buttons/vlCheckBoxFilter.h"

#include "lib/editors/buttons/vlCheckBox.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlFilterCheckBoxHelper)

namespace {
// Item positions in the combo's list, in the order InitializeProperties adds them: the checked
// display text first, then the unchecked one.
constexpr Integer kCheckedItem = 0, kUncheckedItem = 1;
}  // namespace

void TvlFilterCheckBoxHelper::GetFilterValue(TvlCustomEdit* AEdit, TvlCustomEditProperties* AEditProperties,
                                             Variant& V, String& S) const {
  auto* props = static_cast<TvlCustomCheckBoxProperties*>(AEditProperties);
  // Only a text edit has an ItemIndex to read; any other edit counts as no selection (-1).
  auto* combo = dynamic_cast<TvlCustomTextEdit*>(AEdit);
  const Integer index = combo ? combo->ItemIndex() : -1;
  if (index == kCheckedItem)
    V = props->ValueChecked();
  else if (index == kUncheckedItem)
    V = props->ValueUnchecked();
  else {
    // No selected item, or an index past the two items, reads as a Null value with an empty text.
    V = Null();
    S.clear();
    return;
  }
  // The text comes from the properties' display text of the chosen value, the same text the list
  // item shows.
  S = props->GetDisplayText(V);
}

TvlFilterControlOperators TvlFilterCheckBoxHelper::GetSupportedFilterOperators(TvlCustomEditProperties*,
                                                                             TvlValueTypeClass, Boolean) const {
  return TvlFilterControlOperators{fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks};
}

void TvlFilterCheckBoxHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                   TvlCustomEditProperties* AEditProperties,
                                                   Boolean AHasButtons) const {
  inherited::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* combo = dynamic_cast<TvlCustomComboBoxProperties*>(AProperties);
  auto* check = dynamic_cast<TvlCustomCheckBoxProperties*>(AEditProperties);
  // The list is rebuilt only when both property objects are of the expected kinds; otherwise only
  // the inherited setup applies.
  if (!combo || !check) return;
  TStrings* items = combo->Items();
  items->BeginUpdate();
  {
    // EndUpdate runs even if Clear or Add throws, so BeginUpdate and EndUpdate stay paired.
    Finally end([&] { items->EndUpdate(); });
    items->Clear();
    items->Add(check->GetDisplayText(check->ValueChecked()));
    items->Add(check->GetDisplayText(check->ValueUnchecked()));
  }
  combo->SetDropDownListStyle(lsFixedList);
  combo->DropDefaultValuesProvider();
  ClearPropertiesEvents(combo);
}

void TvlFilterCheckBoxHelper::SetFilterValue(TvlCustomEdit* AEdit, TvlCustomEditProperties* AEditProperties,
                                             const Variant& AValue) const {
  auto* combo = dynamic_cast<TvlCustomTextEdit*>(AEdit);
  if (!combo) return;
  // GetState maps the value through ValueChecked and ValueUnchecked; a grayed result clears the
  // selection, so GetFilterValue then reads the edit back as Null.
  switch (static_cast<TvlCustomCheckBoxProperties*>(AEditProperties)->GetState(AValue)) {
    case cbsChecked: combo->SetItemIndex(kCheckedItem); break;
    case cbsUnchecked: combo->SetItemIndex(kUncheckedItem); break;
    default: combo->SetItemIndex(-1); break;
  }
}
