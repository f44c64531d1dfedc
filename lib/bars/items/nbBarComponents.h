// The base of bar items, groups and popup menus, the lists that track
// which component lists hold a component, and the group: a named set of
// items and groups whose Enabled and Visible reach every member.
#pragma once

#include "lib/bars/core/nbBarUtils.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Lists.h"

class TnbBarManager;
class TnbBarComponentList;
class TStringList;

// The commands the customizing user interface offers for a selection.
CL_ENUM(TnbBarCustomizationAction, Byte, caReset, caDelete, caDeleteItem, caDeleteLink, caChangeCaption,
        caChangeButtonPaintStyle, caChangePosition, caChangeViewLevels, caChangeButtonGroup, caChangeDistributed,
        caChangeBeginGroup, caChangeVisible, caChangeRecentList)
using TnbBarCustomizationActions = TSet<TnbBarCustomizationAction, 2>;
CL_ENUM(TnbBarSelectionOperation, Byte, soAdd, soExclude, soExclusive)
CL_ENUM(TnbBarSelectionStatus, Byte, ssUnselected, ssInactiveSelected, ssActiveSelected)

// Base of items, groups and popup menus: knows its manager and the
// component lists that hold it.
class TnbBarComponent : public TComponent, public InbBarSelectableItem {
  CL_CLASS(TnbBarComponent, TComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  TnbBarManager* BarManager() { return GetBarManager(); }

  // Tells each list that holds the component that it changed (not while
  // the component is being destroyed).
  virtual void Changed(Boolean AForce = false);
  // Abstract here: the Enabled and Visible of the descendants.
  virtual Boolean GetEnabled();
  virtual void SetEnabled(Boolean Value);
  virtual void SetVisible(TnbBarItemVisible Value);

  // The selection contract of the design and customization.
  virtual Boolean CanDeleteSelectable(Boolean ADestruction = false);
  // Frees the component when CanDeleteSelectable answers true; AReference
  // (when given) is cleared then.
  virtual void Delete(TnbBarComponent** AReference = nullptr, Boolean ADestruction = false);
  virtual void ApplyCustomizationAction(TnbBarCustomizationAction AAction) {}
  virtual TnbBarManager* GetBarManager() { return FBarManager; }
  virtual void AddOwnerObjects(TList* AList);
  virtual TPersistent* NextSelectableObject() { return nullptr; }
  virtual TPersistent* SelectableParentObject() { return Owner(); }
  virtual TnbBarSelectionStatus GetSelectionStatus();
  virtual TnbBarCustomizationActions SupportedCustomizationActions();
  virtual void Invalidate() {}
  virtual Boolean IsCompoundSelectable() { return false; }
  virtual Boolean IsSelected() { return GetSelectionStatus() == ssActiveSelected; }
  virtual void SelectComponent(TnbBarSelectionOperation AOperation = soExclusive) {}
  virtual Boolean SelectParentObject() { return false; }
  virtual void SelectionChanged() {}

  TPersistent* GetInstance() override { return this; }

  // The lists that hold this component.
  Integer ChangeNotifyCount() const { return FChangeNotifies ? FChangeNotifies->Count() : 0; }

 protected:
  Boolean IsLoading() const { return ComponentState().Contains(csLoading); }
  Boolean IsDestroyingNow() const { return ComponentState().Contains(csDestroying); }

  TnbBarManager* FBarManager{};
  TObjectList* FChangeNotifies{};
  Boolean FEnabled{};
  TnbBarItemVisible FVisible{};

  friend class TnbBarManager;
  friend class TnbBarComponentList;
};

// A list of objects that holds each at most once and owns none.
class TnbObjectList : public TObjectList {
  CL_CLASS(TnbObjectList, TObjectList)
 public:
  void Create() { inherited::Create(false); }

  // nil and objects already present are ignored; the answer is the index.
  Integer Add(TObject* AObject);
  void AddList(TList* AObjects);
  // Clear the destination, give it the source's capacity and copy every
  // entry (a TnbObjectList destination drops duplicates).
  void CopyFrom(TList* ASource);
  void CopyTo(TList* ADestination);
  // The objects of A not in B, then those of B not in A.
  void XorList(TList* ASourceA, TList* ASourceB);
  // nil for an empty list or an index out of range.
  TObject* First() const { return Items(0); }
  TObject* Last() const { return Items(Count() - 1); }
  TObject* Items(Integer AIndex) const;
};

// A component list of bar components that enters and leaves the
// components' lists of holders.
class TnbBarComponentList : public TvlComponentList {
  CL_CLASS(TnbBarComponentList, TvlComponentList)
 public:
  TnbBarComponent* Items(Integer AIndex) const { return static_cast<TnbBarComponent*>(Get(AIndex)); }
  // A member told the list it changed (the groups need no more).
  virtual void ComponentChanged(TnbBarComponent* AComponent) {}

 protected:
  void NotifyItem(TComponent* AItem, TListNotification AAction) override;
  TClass GetItemClass() const override;
};

// A named set of items and groups; streamed as a child of its manager,
// its members by name ("Items").
class TnbBarGroup : public TnbBarComponent {
  CL_CLASS(TnbBarGroup, TnbBarComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // nil or a member: nothing. A group that holds this one (or is it)
  // raises "You cannot create recursive groups", members unchanged.
  void Add(TnbBarComponent* AItem);
  void Delete(Integer AIndex);
  Integer IndexOf(TnbBarComponent* AItem) const;
  void Move(Integer AFromIndex, Integer AToIndex);
  void Remove(TnbBarComponent* AItem);
  Integer Count() const;
  TnbBarComponent* Items(Integer AIndex) const;
  // The position in the manager's group list.
  Integer Index();
  void SetIndex(Integer Value);

  // True when this group is AComponent or one of its nested members.
  Boolean IsContainedIn(TnbBarComponent* AComponent);

  Boolean Enabled() { return GetEnabled(); }
  TnbBarItemVisible Visible() const { return FVisible; }
  Boolean GetEnabled() override { return FEnabled; }
  void SetEnabled(Boolean Value) override;
  void SetVisible(TnbBarItemVisible Value) override;

  void SetName(const String& NewName) override;
  Boolean HasParent() override { return FBarManager != nullptr; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* AParent) override;

 protected:
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;

 private:
  void ReadItems(TReader* Reader);
  void WriteItems(TWriter* Writer);
  Boolean ItemsDiffer(TFiler* Filer);
  void ResolveName(const String& AName);

  TnbBarComponentList* FItems{};
  TStringList* FItemsNames{};

  friend class TnbBarManager;
};

// The manager a bar component created with AOwner belongs to: the owner
// when it is a manager, else the live manager whose owner is AOwner, else
// the first live manager; nil when there is none.
TnbBarManager* nbBarManagerForOwner(TComponent* AOwner);
