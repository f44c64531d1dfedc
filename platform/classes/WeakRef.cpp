/*
 * Links each weak reference into a doubly linked list held by its target component: Assign pushes
 * the reference at the head, and Unlink removes it in constant time.
 */
#include "platform/classes/WeakRef.h"

#include "platform/classes/Classes.h"

void TWeakReference::Assign(TComponent* AComponent) {
  if (AComponent == FTarget) return;
  if (FTarget) Unlink();
  if (!AComponent) return;
  FTarget = AComponent;
  FNext = AComponent->FWeakRefs;
  if (FNext) FNext->FPrev = this;
  AComponent->FWeakRefs = this;
}

void TWeakReference::Unlink() {
  if (FPrev)
    FPrev->FNext = FNext;
  else
    FTarget->FWeakRefs = FNext;
  if (FNext) FNext->FPrev = FPrev;
  FTarget = nullptr;
  FPrev = FNext = nullptr;
}
