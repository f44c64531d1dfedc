// Merging of bars and of managers: the merge data of a bar, a bar's Merge
// and Unmerge, a manager's Merge and Unmerge, and undoing the merges while
// customizing.
//
// Hiding or showing a merged bar fires OnBarVisibleChange, whose handler may
// free a bar, a manager or the form: every step holds what it works on and
// stops once a handler freed it.
#include "lib/bars/manager/nbBarMerging.h"

#include <vector>

#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/Lists.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Forms.h"

CL_IMPLEMENT_CLASS(TnbBarMergeData)

// --- TnbBarMergeData ------------------------------------------------------------------

void TnbBarMergeData::Create() {
  FFreeNotificator = New<TvlFreeNotificator>(static_cast<TComponent*>(nullptr));
  FFreeNotificator->SetOnFreeNotification(TvlFreeNotificationEvent(this, &TnbBarMergeData::SavedBarFreed));
  FMergedBarList = New<TList>();
  FSavedMergedBarList = New<TList>();
}

void TnbBarMergeData::Destroy() {
  ClearSavedMergedBarList();
  FreeAndNil(FSavedMergedBarList);
  FreeAndNil(FMergedBarList);
  FreeAndNil(FFreeNotificator);
  inherited::Destroy();
}

void TnbBarMergeData::ClearSavedMergedBarList() {
  if (!FSavedMergedBarList) return;
  for (Integer i = 0; i < FSavedMergedBarList->Count(); ++i)
    FFreeNotificator->RemoveSender(static_cast<TnbBar*>(FSavedMergedBarList->Items(i)));
  FSavedMergedBarList->Clear();
}

void TnbBarMergeData::SaveMergedBarList(TList* AList) {
  for (Integer i = 0; i < FMergedBarList->Count(); ++i) {
    auto* bar = static_cast<TnbBar*>(FMergedBarList->Items(i));
    if (AList) {
      AList->Add(bar);
    } else {
      FSavedMergedBarList->Add(bar);
      FFreeNotificator->AddSender(bar);
    }
  }
}

Integer TnbBarMergeData::SavedMergedBarCount() const { return FSavedMergedBarList->Count(); }

TnbBar* TnbBarMergeData::SavedMergedBars(Integer AIndex) const {
  return static_cast<TnbBar*>(FSavedMergedBarList->Items(AIndex));
}

Integer TnbBarMergeData::MergedBarCount() const { return FMergedBarList->Count(); }

TnbBar* TnbBarMergeData::MergedBars(Integer AIndex) const { return static_cast<TnbBar*>(FMergedBarList->Items(AIndex)); }

void TnbBarMergeData::SavedBarFreed(TComponent* Sender) {
  while (FSavedMergedBarList->Remove(Sender) >= 0) {
  }
}

// --- Helpers ---------------------------------------------------------------------------

namespace {

// Showing or hiding a bar of an MDI child's manager leaves the child form's
// bounds as they were (a bar window appearing would otherwise resize it).
// False when a handler freed the bar.
Boolean SetBarVisibleKeepingBounds(TnbBar* ABar, Boolean AValue) {
  TnbBarManager* m = ABar->BarManager();
  // The form around the owner (an MDI child has no parent control).
  TWinControl* top = m ? m->Owner() : nullptr;
  while (top && top->Parent()) top = top->Parent();
  auto* form = dynamic_cast<TCustomForm*>(top);
  const Boolean mdiChild = form && form->FormStyle() == fsMDIChild;
  // An MDI child whose window went with its frame cannot show a bar: the
  // bar stays hidden.
  if (AValue && mdiChild && !form->HandleAllocated()) return true;
  TRect bounds = mdiChild ? form->BoundsRect() : TRect{};
  TWeakRef<TComponent> formRef(form);
  TDispatchHold hold(ABar);
  ABar->SetVisible(AValue);
  if (nbFreedInDispatch(ABar)) return false;
  if (!mdiChild || !formRef.Get()) return true;
  const TRect now = form->BoundsRect();
  if (now.Left != bounds.Left || now.Top != bounds.Top || now.Right != bounds.Right || now.Bottom != bounds.Bottom)
    form->SetBoundsRect(bounds);
  return true;
}

[[noreturn]] void RaiseMergeError(const TResStringRec& AText) { throw EnbException(vlGetResourceStringText(AText)); }

}  // namespace

// --- Bars --------------------------------------------------------------------------------

void TnbBar::Merge(TnbBar* ABar) { MergeBar(ABar, true); }

void TnbBar::MergeBar(TnbBar* ABar, Boolean ARememberVisible) {
  if (FMergeData->MergedWith) RaiseMergeError(nbSBAR_CANTMERGEWITHMERGEDTOOLBAR);
  if (!ABar || ABar == this) RaiseMergeError(nbSBAR_CANTMERGETOOLBAR);
  if (ABar->FMergeData->MergedWith == this)
    throw EnbException(Format(vlGetResourceStringText(nbSBAR_TOOLBARSALREADYMERGED), {ABar->Caption(), Caption()}));
  if (ABar->FMergeData->MergedBarCount() > 0)
    throw EnbException(Format(vlGetResourceStringText(nbSBAR_TOOLBARHASMERGEDTOOLBARS), {ABar->Caption()}));
  TDispatchHold hold(this);
  TDispatchHold barHold(ABar);
  const Boolean wasMerged = ABar->FMergeData->MergedWith != nullptr;
  if (wasMerged) {
    ABar->FMergeData->MergedWith->UnmergeBar(ABar, false);
    if (nbFreedInDispatch(this) || nbFreedInDispatch(ABar)) return;
  }
  TnbBar* const previousMerging = TnbBarItemLinks::MergingBar();
  TnbBarItemLinks::MergingBar() = ABar;
  {
    Finally restoreMerging([&] { TnbBarItemLinks::MergingBar() = previousMerging; });
    ABar->FMergeData->MergedWith = this;
    FMergeData->MergedBarList()->Add(ABar);
    TnbBarManager* m = BarManager();
    if (m) m->BeginUpdate();
    Finally endUpdate([&] {
      if (m && !nbFreedInDispatch(this)) m->EndUpdate(true);
    });
    FItemLinks->Merge(ABar->ItemLinks());
  }
  if (nbFreedInDispatch(this) || nbFreedInDispatch(ABar)) return;
  if (!wasMerged && ARememberVisible) ABar->FMergeData->VisibleBeforeMerging = ABar->Visible();
  SetBarVisibleKeepingBounds(ABar, false);
}

void TnbBar::Unmerge(TnbBar* ABar) {
  if (ABar == this) RaiseMergeError(nbSBAR_CANTUNMERGETOOLBAR);
  if (ABar && ABar->FMergeData->MergedWith && ABar->FMergeData->MergedWith != this)
    throw EnbException(Format(vlGetResourceStringText(nbSBAR_TOOLBARSARENOTMERGED), {ABar->Caption(), Caption()}));
  if (ABar && !ABar->FMergeData->MergedWith) return;
  UnmergeBar(ABar, true);
}

void TnbBar::UnmergeBar(TnbBar* ABar, Boolean ARestoreVisible) {
  if (ABar && ABar->FMergeData->MergedWith != this) return;
  TDispatchHold hold(this);
  TnbBarManager* m = BarManager();
  TWeakRef<TComponent> managerRef(m);
  if (FMergeData->MergedBarCount() > 0) {
    if (m) m->BeginUpdate();
    Finally endUpdate([&] {
      if (managerRef.Get() && !nbFreedInDispatch(this)) m->EndUpdate(true);
    });
    FItemLinks->Unmerge(ABar);
  }
  if (nbFreedInDispatch(this)) return;
  std::vector<TWeakRef<TnbBar>> bars;
  if (ABar)
    bars.emplace_back(ABar);
  else
    for (Integer i = FMergeData->MergedBarCount() - 1; i >= 0; --i) bars.emplace_back(FMergeData->MergedBars(i));
  for (auto& ref : bars) {
    TnbBar* bar = ref.Get();
    if (!bar || bar->FMergeData->MergedWith != this) continue;
    bar->FMergeData->MergedWith = nullptr;
    FMergeData->MergedBarList()->Remove(bar);
    if (ARestoreVisible) SetBarVisibleKeepingBounds(bar, bar->FMergeData->VisibleBeforeMerging);
    if (nbFreedInDispatch(this)) return;
  }
  if (FMergeData->MergedBarCount() > 0 || !FMergeData->CreatedByMerging || FDestroyingNow) return;
  if (FShouldNotBeDestroyedIfEmptyAfterUnmerge) {
    FMergeData->CreatedByMergingBarVisibleBeforeCustomization = FVisible;
    if (!SetBarVisibleKeepingBounds(this, false)) return;
    SetHidden(true);
  } else {
    Free(this);
  }
}

void TnbBar::UnmergeBarsOf(TnbBarManager* AManager) {
  TDispatchHold hold(this);
  for (Integer i = FMergeData->MergedBarCount() - 1; i >= 0; --i) {
    if (i >= FMergeData->MergedBarCount()) continue;
    TnbBar* bar = FMergeData->MergedBars(i);
    if (AManager && bar->BarManager() != AManager) continue;
    UnmergeBar(bar, true);
    if (nbFreedInDispatch(this)) return;
  }
}

// --- Managers ------------------------------------------------------------------------

void TnbBarManager::Merge(TnbBarManager* ABarManager, Boolean ACanCreateNewBar) {
  if (!ABarManager || ABarManager == this) RaiseMergeError(nbSBAR_CANTMERGEBARMANAGER);
  TnbBars* source = ABarManager->Bars();
  for (Integer i = 0; i < source->Count(); ++i) {
    if (source->Bars(i)->MergeData()->MergedWith) RaiseMergeError(nbSBAR_ONEOFTOOLBARSALREADYMERGED);
    if (source->Bars(i)->MergeData()->MergedBarCount() > 0) RaiseMergeError(nbSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS);
  }
  TDispatchHold hold(this);
  TDispatchHold sourceHold(ABarManager);
  auto stopped = [&] { return nbFreedInDispatch(this) || nbFreedInDispatch(ABarManager); };
  std::vector<TWeakRef<TnbBar>> sourceBars;
  for (Integer i = 0; i < source->Count(); ++i) sourceBars.emplace_back(source->Bars(i));
  for (auto& ref : sourceBars) {
    TnbBar* bar = ref.Get();
    if (!bar || !bar->Visible()) continue;
    if (TnbBar* target = BarByCaption(bar->Caption())) target->Merge(bar);
    if (stopped()) return;
  }
  if (!ACanCreateNewBar) return;
  for (auto& ref : sourceBars) {
    TnbBar* bar = ref.Get();
    if (!bar || !bar->Visible() || bar->MergeData()->MergedWith) continue;
    TnbBar* created = FBars->Add();
    if (stopped()) return;
    if (!created) continue;
    TDispatchHold createdHold(created);
    created->MergeData()->CreatedByMerging = true;
    TnbDockControl* top = BuiltInDockControl(dsTop);
    created->Move(dsTop, top ? top->RowCount() : 0, 0);
    if (stopped() || nbFreedInDispatch(created) || !ref.Get()) return;
    created->SetCaption(bar->Caption());
    created->Merge(bar);
    if (stopped() || nbFreedInDispatch(created)) return;
    created->SetVisible(true);
    if (stopped()) return;
  }
}

void TnbBarManager::Unmerge(TnbBarManager* ABarManager) {
  TDispatchHold hold(this);
  for (Integer i = FBars->Count() - 1; i >= 0; --i) {
    if (i >= FBars->Count()) continue;
    FBars->Bars(i)->UnmergeBarsOf(ABarManager);
    if (nbFreedInDispatch(this)) return;
  }
}

void TnbBarManager::UnmergeBeforeCustomizing() {
  TDispatchHold hold(this);
  std::vector<TWeakRef<TnbBar>> ownMerged;
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TnbBar* into = FBars->Bars(i)->MergeData()->MergedWith; into && into->BarManager() == this)
      ownMerged.emplace_back(FBars->Bars(i));
  for (Integer i = FBars->Count() - 1; i >= 0; --i) {
    if (i >= FBars->Count()) continue;
    TnbBar* bar = FBars->Bars(i);
    TWeakRef<TnbBar> ref(bar);
    bar->MergeData()->SaveMergedBarList(nullptr);
    if (bar->MergeData()->CreatedByMerging) bar->FShouldNotBeDestroyedIfEmptyAfterUnmerge = true;
    bar->UnmergeBar(nullptr, false);
    if (nbFreedInDispatch(this)) return;
    if (TnbBar* still = ref.Get()) still->FShouldNotBeDestroyedIfEmptyAfterUnmerge = false;
  }
  for (auto& ref : ownMerged)
    if (TnbBar* bar = ref.Get()) {
      SetBarVisibleKeepingBounds(bar, bar->MergeData()->VisibleBeforeMerging);
      if (nbFreedInDispatch(this)) return;
    }
}

void TnbBarManager::MergeAfterCustomizing() {
  TDispatchHold hold(this);
  auto remerge = [&](TnbBar* ABar) {
    TnbBarMergeData* data = ABar->MergeData();
    std::vector<TWeakRef<TnbBar>> saved;
    for (Integer i = 0; i < data->SavedMergedBarCount(); ++i) saved.emplace_back(data->SavedMergedBars(i));
    data->ClearSavedMergedBarList();
    TDispatchHold barHold(ABar);
    for (auto& ref : saved) {
      TnbBar* bar = ref.Get();
      if (!bar || bar->MergeData()->MergedWith) continue;
      ABar->MergeBar(bar, bar->BarManager() == this);
      if (nbFreedInDispatch(this) || nbFreedInDispatch(ABar)) return false;
    }
    return true;
  };
  std::vector<TWeakRef<TnbBar>> plain, created;
  for (Integer i = 0; i < FBars->Count(); ++i)
    (FBars->Bars(i)->MergeData()->CreatedByMerging ? created : plain).emplace_back(FBars->Bars(i));
  for (auto& ref : plain)
    if (TnbBar* bar = ref.Get()) {
      remerge(bar);
      if (nbFreedInDispatch(this)) return;
    }
  for (auto& ref : created)
    if (TnbBar* bar = ref.Get()) {
      if (!remerge(bar)) {
        if (nbFreedInDispatch(this)) return;
        continue;
      }
      bar->SetHidden(false);
      SetBarVisibleKeepingBounds(bar, bar->MergeData()->CreatedByMergingBarVisibleBeforeCustomization);
      if (nbFreedInDispatch(this)) return;
    }
}
