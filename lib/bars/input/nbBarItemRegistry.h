// The registry of bar item kinds: each item class with the item control
// class that shows it and whether the kind is offered in the lists of item
// kinds. A link asks it for its control's class by the item's exact class
// (a kind that is not registered itself has no control).
#pragma once

#include "lib/bars/controls/nbBarItemControls.h"

class TRegItemRecord : public TObject {
  CL_CLASS(TRegItemRecord, TObject)
 public:
  TClass FItemClass{};
  TnbBarItemControlClass FItemControlClass{};
  Boolean FVisible{};
};

class TnbBarItemList : public TObject {
  CL_CLASS(TnbBarItemList, TObject)
 public:
  // Deletes every record from the last to the first.
  void Destroy() override;

  // Appends a record and registers the item class for form data; a class
  // registered already gets the new control class and flag in its place.
  void Register(TClass AItemClass, TnbBarItemControlClass AItemControlClass, Boolean AVisible);
  // A record for a class outside form data (its kind's control comes before
  // the kind is registered, or a test's item): not offered, never
  // registered with the class registration.
  void AddUnregistered(TClass AItemClass, TnbBarItemControlClass AItemControlClass);
  // Unregisters the item class and frees the record (nothing out of range).
  void Delete(Integer AIndex);
  Integer Count() const { return Integer(FRecords.size()); }
  TRegItemRecord* Records(Integer AIndex) const;
  TClass ItemClass(Integer AIndex) const;
  Integer VisibleItemCount() const;
  // The item class of the AIndex-th offered record (nil out of range).
  TClass VisibleItemClass(Integer AIndex) const;
  Integer IndexOf(TClass AItemClass) const;
  // The control class of the record of exactly that class (nil: none).
  TnbBarItemControlClass ControlClassOf(TClass AItemClass) const;

 private:
  std::vector<TRegItemRecord*> FRecords;
  std::vector<TClass> FUnregistered;
};

// The registry, made on first use (nil once the unit shut down).
TnbBarItemList* nbGetItemRegistry();
void nbRegisterBarItem(TClass AItemClass, TnbBarItemControlClass AItemControlClass, Boolean AVisible);
