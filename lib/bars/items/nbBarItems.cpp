#include "lib/bars/items/nbBarItems.h"

#include "lib/bars/manager/nbBarManager.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfoBuild.h"

namespace {

// The manager an item or group created with AOwner belongs to: the owner
// when it is a manager, else the live manager whose owner is AOwner, else
// the first live manager.
TnbBarManager* ManagerForOwner(TComponent* AOwner) {
  if (auto* manager = dynamic_cast<TnbBarManager*>(AOwner)) return manager;
  for (Integer i = 0; i < nbBarManagerCount(); ++i)
    if (nbBarManagers(i)->TComponent::Owner() == AOwner) return nbBarManagers(i);
  return nbBarManagerCount() > 0 ? nbBarManagers(0) : nullptr;
}

}  // namespace

CL_IMPLEMENT_CLASS(TnbBarComponent)

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarItem, P) {
  using T = TnbBarItem;
  P.Property(u"Caption", &T::Caption, &T::SetCaption);
  P.Property(u"Category", &T::Category, &T::SetCategory).NoDefault();
  P.Property(u"Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  P.Property(u"Hint", &T::Hint, &T::SetHint);
  P.Property(u"Visible", &T::Visible, &T::SetVisible).NoDefault();
  P.Property(u"OnClick", &T::OnClick);
}

CL_IMPLEMENT_CLASS(TnbBarButton)
CL_IMPLEMENT_CLASS(TnbBarSubItem)

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarGroup, P) {
  using T = TnbBarGroup;
  P.Property(u"Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  P.Property(u"Visible", &T::Visible, &T::SetVisible).Default(ivAlways);
}

// --- TnbBarItem -------------------------------------------------------------

void TnbBarItem::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  BindToManager(ManagerForOwner(AOwner));
  FEnabled = true;
  FCategory = -1;
  FLoadedVisible = ivAlways;
  FVisible = ivAlways;
}

void TnbBarItem::Destroy() {
  if (FBarManager) FBarManager->RemoveFromItemList(this);
  FBarManager = nullptr;
  inherited::Destroy();
}

void TnbBarItem::BindToManager(TnbBarManager* AManager) {
  if (FBarManager == AManager) return;
  if (FBarManager) FBarManager->RemoveFromItemList(this);
  FBarManager = AManager;
  if (FBarManager) FBarManager->AddToItemList(this);
}

Boolean TnbBarItem::CanClick() { return FEnabled && ActuallyVisible(); }

void TnbBarItem::Click() {
  if (CanClick()) DirectClick();
}

void TnbBarItem::DirectClick() {
  // A handler may free the item, its manager or the form: the hold keeps
  // the item until this call returns, and a freed one goes no further.
  TDispatchHold hold(this);
  if (FBarManager) FBarManager->DoClickItem(this);
  if (ComponentState().Contains(csDestroying)) return;
  DoClick();
}

void TnbBarItem::DoClick() {
  if (OnClick.Assigned()) OnClick(this);
}

void TnbBarItem::SetCategory(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    FCategory = Value;
    return;
  }
  if (Value == FCategory) return;
  if (!FBarManager || Value < 0 || Value >= FBarManager->Categories()->Count()) return;
  // The item moves next to the items of its new category.
  TList* items = New<TList>();
  FBarManager->GetAllItemsByCategory(Value, items);
  if (items->Count() > 0) {
    auto* last = static_cast<TnbBarItem*>(items->Items(items->Count() - 1));
    Integer target = last->Index();
    const Integer own = Index();
    if (target < own) ++target;
    FBarManager->MoveItem(own, target);
  }
  Free(items);
  FCategory = Value;
}

void TnbBarItem::SetVisible(TnbBarItemVisible Value) {
  if (ComponentState().Contains(csLoading)) {
    FLoadedVisible = Value;
    return;
  }
  FVisible = Value;
}

Boolean TnbBarItem::ActuallyVisible() {
  const Boolean customizing = FBarManager && FBarManager->IsCustomizing();
  return FVisible == ivAlways || (FVisible == ivInCustomizing && customizing);
}

Integer TnbBarItem::Index() {
  if (!FBarManager) return -1;
  for (Integer i = 0; i < FBarManager->ItemCount(); ++i)
    if (FBarManager->Items(i) == this) return i;
  return -1;
}

Boolean TnbBarItem::HasParent() { return FCategory >= 0; }

TComponent* TnbBarItem::GetParentComponent() { return FCategory >= 0 ? FBarManager : nullptr; }

void TnbBarItem::SetParentComponent(TComponent* AParent) {
  if (ComponentState().Contains(csLoading)) return;
  if (auto* manager = dynamic_cast<TnbBarManager*>(AParent)) BindToManager(manager);
}

void TnbBarItem::ReadState(TReader* Reader) {
  if (auto* manager = dynamic_cast<TnbBarManager*>(Reader->Parent())) BindToManager(manager);
  inherited::ReadState(Reader);
}

// --- TnbBarGroup ------------------------------------------------------------

void TnbBarGroup::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FEnabled = true;
  FVisible = ivAlways;
}

void TnbBarGroup::Destroy() {
  if (FBarManager) FBarManager->RemoveFromGroupList(this);
  FBarManager = nullptr;
  inherited::Destroy();
}

TComponent* TnbBarGroup::GetParentComponent() { return FBarManager; }

void TnbBarGroup::SetParentComponent(TComponent* AParent) {
  auto* manager = dynamic_cast<TnbBarManager*>(AParent);
  if (!manager || manager == FBarManager) return;
  if (FBarManager) FBarManager->RemoveFromGroupList(this);
  FBarManager = manager;
  FBarManager->AddToGroupList(this);
}
