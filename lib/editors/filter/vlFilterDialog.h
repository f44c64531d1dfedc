// The custom filter dialog: one item filtered by one condition, or by two
// joined by AND or OR, each an operator chosen from a list and a value typed
// in the item's own kind of editor. vlFilterNeedsFilterControlDialog tells
// whether a filter is too complex for it (the filter builder dialog opens
// instead).
#pragma once

#include "lib/data/vlFilter.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "platform/vcl/Forms.h"

class TBevel;
class TLabel;
class TFont;
class TvlButton;
class TvlComboBox;
class TvlLookAndFeel;
class TvlRadioButton;

class TvlFilterDialog : public TForm {
  CL_CLASS(TvlFilterDialog, TForm)
 public:
  using TForm::Create;
  virtual TvlComboBox* GetOperatorComboBox(TvlCustomEdit* AEdit);
  virtual TvlFilterControlOperators GetSupportedOperators();
  virtual void InitControls(const String& AItemCaption);
  virtual void InitControlValues();
  virtual void SetLookAndFeel(TvlLookAndFeel* Value);
  // Read from the form resource "TvlFilterDialog"; owner: the application.
  // AFont and ALookAndFeel may be nil.
  virtual void Create(TvlFilterCriteria* ACriteria, TFont* AFont, TvlLookAndFeel* ALookAndFeel,
                      TvlValueTypeClass AValueTypeClass, const String& AItemCaption,
                      TvlCustomEditProperties* AEditProperties, TObject* AItemLink);
  // Writes the dialog's conditions for the item into the criteria, in one update.
  virtual void ApplyChanges();
  // The helper registered for the properties' class or its nearest registered ancestor.
  static TvlCustomFilterEditHelperClass GetFilterEditHelper(TvlCustomEditProperties* AEditProperties);

  // The operator of a box: fcoNone when nothing or the empty item is selected.
  TvlFilterControlOperator Operator(TvlComboBox* ABox);
  void SetOperator(TvlComboBox* ABox, TvlFilterControlOperator AOperator);

  // Published controls.
  TLabel* lblTitle{};
  TLabel* lblColumnCaption{};
  TBevel* bvlTitle{};
  TvlComboBox* cbOperator1{};
  TvlComboBox* cbOperator2{};
  TvlRadioButton* rbAnd{};
  TvlRadioButton* rbOr{};
  TLabel* lblEdit1PlaceHolder{};
  TLabel* lblEdit2PlaceHolder{};
  TLabel* lblSingle{};
  TLabel* lblSeries{};
  TvlButton* btnOK{};
  TvlButton* btnCancel{};

  TvlCustomEdit* Edit1() const { return FEdit1; }
  TvlCustomEdit* Edit2() const { return FEdit2; }
  // Nil once the item went while the dialog was open.
  TvlFilterCriteria* Criteria() const { return FCriteria; }
  void Destroy() override;

  // Handlers of the form resource.
  void cbOperator1Click(TObject* Sender);
  void cbOperator2PropertiesChange(TObject* Sender);
  void FormCloseQuery(TObject* Sender, Boolean& CanClose);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void UpdateValidChars(TvlComboBox* ABox, TvlCustomEdit* AEdit);
  void UpdateHints();
  void FillOperators(TvlComboBox* ABox, TvlFilterControlOperators AOperators, Boolean AEmptyItem);
  void AddCondition(TvlFilterCriteriaItemList* AParent, TvlComboBox* ABox, const Variant& AValue,
                    const String& ADisplayValue);

  TvlFilterCriteria* FCriteria{};
  TObject* FItemLink{};
  TvlCustomEditProperties* FEditProperties{};
  TvlValueTypeClass FValueTypeClass;
  TvlCustomFilterEditHelperClass FFilterEditHelper;
  TvlCustomEdit* FEdit1{};
  TvlCustomEdit* FEdit2{};
  Variant FValue1, FValue2;
  String FDisplayValue1, FDisplayValue2;
};

// False only when the root joins by AND and each child is a plain condition,
// or a group of exactly two plain conditions on one item, each on an item
// not met before.
Boolean vlFilterNeedsFilterControlDialog(TvlFilterCriteria* ACriteria);

// Runs the dialog for the item; True when it closed with OK (the criteria
// then hold its conditions). False at once when the editor properties have
// no filter-edit helper.
Boolean vlShowFilterDialog(TvlFilterCriteria* ACriteria, TObject* AItemLink, TvlCustomEditProperties* AEditProperties,
                           TFont* AFont, TvlLookAndFeel* ALookAndFeel, TvlValueTypeClass AValueTypeClass,
                           const String& AItemCaption);
