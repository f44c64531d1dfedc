// The bar components as far as the manager needs them: the base of items,
// groups and popup menus, the item with its category, visibility, caption,
// hint and click, its two kinds of the main window (button and sub-item),
// and the group. Links, item controls, actions, glyphs, styles and key tips
// of the items come with the items' own area.
//
// An item with a category (0 or more) is streamed as a child of its
// manager; Category -1 marks an item the manager made itself (never
// streamed, never offered for customizing).
#pragma once

#include "lib/bars/core/nbBarUtils.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Delegates.h"

class TnbBarManager;
class TnbBarItem;

// How a merged link takes its place (merging of managers).
CL_ENUM(TnbBarItemMergeKind, Byte, mkAdd, mkMergeByCaption, mkNone)

// Base of items, groups and popup menus: knows its manager.
class TnbBarComponent : public TComponent {
  CL_CLASS(TnbBarComponent, TComponent)
 public:
  TnbBarManager* BarManager() const { return FBarManager; }

 protected:
  TnbBarManager* FBarManager{};
  friend class TnbBarManager;
};

class TnbBarItem : public TnbBarComponent {
  CL_CLASS(TnbBarItem, TnbBarComponent)
 public:
  // Binds the item to the owner when it is a manager, else to the live
  // manager whose owner is AOwner, else to the first live manager; the item
  // joins that manager's item list.
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // Clicking: Click asks CanClick, DirectClick tells the manager
  // (OnClickItem) and then DoClick (OnClick). A handler may free the item,
  // its manager or the form: the rest is skipped.
  virtual void Click();
  virtual void DirectClick();
  virtual void DoClick();
  virtual Boolean CanClick();

  Integer Category() const { return FCategory; }
  // While loading the value is only stored; otherwise an index the
  // manager's categories do not hold is ignored, and the item moves in the
  // manager's list next to the items of its new category.
  void SetCategory(Integer Value);
  TnbBarItemVisible Visible() const { return FVisible; }
  // While loading the value is kept for the manager to apply after loading.
  void SetVisible(TnbBarItemVisible Value);
  TnbBarItemVisible LoadedVisible() const { return FLoadedVisible; }
  // Applies the value read while loading.
  void ApplyLoadedVisible() { SetVisible(FLoadedVisible); }
  // Visible is ivAlways, or ivInCustomizing while the manager customizes.
  Boolean ActuallyVisible();
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  Boolean Enabled() const { return FEnabled; }
  void SetEnabled(Boolean Value) { FEnabled = Value; }
  // The position in the manager's item list (-1 without a manager).
  Integer Index();

  Boolean HasParent() override;
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* AParent) override;

  TNotifyEvent OnClick;

 protected:
  void ReadState(TReader* Reader) override;

 private:
  void BindToManager(TnbBarManager* AManager);

  Integer FCategory{};
  TnbBarItemVisible FVisible{};
  TnbBarItemVisible FLoadedVisible{};
  String FCaption;
  String FHint;
  Boolean FEnabled{};

  friend class TnbBarManager;
  friend class TnbBarManagerCategories;
};

using TnbBarItemClass = TClassOf<TnbBarItem>;

class TnbBarButton : public TnbBarItem {
  CL_CLASS(TnbBarButton, TnbBarItem)
};

class TnbBarSubItem : public TnbBarItem {
  CL_CLASS(TnbBarSubItem, TnbBarItem)
};

// A named set of items and groups (its members come with the groups' own
// area); streamed as a child of its manager.
class TnbBarGroup : public TnbBarComponent {
  CL_CLASS(TnbBarGroup, TnbBarComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  Boolean Enabled() const { return FEnabled; }
  void SetEnabled(Boolean Value) { FEnabled = Value; }
  TnbBarItemVisible Visible() const { return FVisible; }
  void SetVisible(TnbBarItemVisible Value) { FVisible = Value; }

  Boolean HasParent() override { return FBarManager != nullptr; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* AParent) override;

 private:
  Boolean FEnabled{};
  TnbBarItemVisible FVisible{};

  friend class TnbBarManager;
};
