// The grid control, its handlers, level tabs, notifications and the change
// queue with its merging and thinning.
#include "lib/grid/core/vlGrid.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "lib/data/vlDataController.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/pagecontrol/vlPC.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Windows.h"

namespace {

constexpr Integer kDefaultDragOpeningWaitTime = 800;
constexpr Integer kLevelTabHitTestCode = 50;
// Below this many changes the pairwise thinning is as fast as the index.
constexpr size_t kIndexedThinningMinimum = 32;

void Startup() { RegisterClasses({ClassOf<TvlGridLevel>(), ClassOf<TvlGrid>()}); }
void Shutdown() {}

// Freed from a handler: the grid, or what encloses it (its parent or owner,
// or theirs), was freed while a dispatch holds the grid, and goes when the
// hold lets go; the step that ran the handler stops. A plain destruction is
// no such freeing: the grid's changes and notifications go on to its end.
bool FreedInDispatch(TComponent* AGrid) {
  // The parent chain is walked first and the owner chain second, so a pending free of the grid
  // itself, of any control that holds it, or of any component that owns it counts, and the caller
  // stops touching the grid.
  for (TComponent* c = AGrid; c; c = c->GetParentComponent())
    if (c->FreePending()) return true;
  for (TComponent* c = AGrid->Owner(); c; c = c->Owner())
    if (c->FreePending()) return true;
  return false;
}

// Changes that are not view changes give nullptr, so merging and thinning file them with the
// changes that belong to the whole grid.
TvlCustomGridView* ChangeView(TvlCustomGridChange* C) {
  auto* V = dynamic_cast<TvlCustomGridViewChange*>(C);
  return V ? V->GridView() : nullptr;
}

}  // namespace

// Startup registers the level and grid classes with the platform's class registry when the unit
// starts up. Shutdown has nothing to undo.
CL_UNIT_STEPS(vlGrid, &Startup, &Shutdown);

void vlGridAddTextOffsets(Integer& AValue) { AValue += 4; }

// Packs a Boolean into a pointer value: false gives null and true gives the value 1. A receiver
// must turn it back into a flag and never dereference it. DoContextPopup passes FromKeyboard this
// way.
TObject* vlGridBooleanData(Boolean AValue) { return reinterpret_cast<TObject*>(static_cast<uintptr_t>(AValue)); }

// Selected maps to hot and pressed to pressed. Every other cell state maps to normal.
TvlButtonState vlGridCellStateToButtonState(TvlGridCellState AState) {
  switch (AState) {
    case gcsSelected: return vlbsHot;
    case gcsPressed: return vlbsPressed;
    default: return vlbsNormal;
  }
}

// --- Merging and thinning -------------------------------------------------------------------------

void vlGridMergeChanges(std::vector<TvlCustomGridChange*>& AQueue, std::vector<TvlCustomGridChange*>& AList) {
  // Equal changes share class and view: only those are compared, and plain
  // rectangle repaints also by their rectangle.
  struct Key {
    // Bounds stays an empty TRect for every change except a TvlGridViewChange without an update
    // region. Changes of one class and view that are not such repaints therefore share one bucket
    // whatever they cover.
    TClass Class;
    TvlCustomGridView* View;
    TRect Bounds;
    bool operator==(const Key& K) const { return Class == K.Class && View == K.View && Bounds == K.Bounds; }
  };
  struct KeyHash {
    size_t operator()(const Key& K) const {
      // Equal keys always hash alike. A collision only costs extra IsEqual comparisons, because
      // operator== decides bucket membership.
      size_t H = std::hash<const void*>()(K.Class) ^ (std::hash<const void*>()(K.View) * 31);
      return H ^ (size_t(K.Bounds.Left) * 131 + size_t(K.Bounds.Top) * 1031 + size_t(K.Bounds.Right) * 7 +
                  size_t(K.Bounds.Bottom) * 17);
    }
  };
  // Each bucket holds only the changes already kept for that key. A dropped change is never added,
  // so later changes are compared with the survivors only.
  std::unordered_map<Key, std::vector<TvlCustomGridChange*>, KeyHash> Buckets;
  // The queue is walked in order, so of several equal changes the first is the one kept, and it
  // keeps its place in AList.
  for (TvlCustomGridChange* C : AQueue) {
    Key K{C->ClassType(), ChangeView(C), TRect{}};
    // A view change that carries an update region keeps empty bounds, so all region repaints of
    // one view meet in one bucket and IsEqual decides between them.
    if (auto* VC = dynamic_cast<TvlGridViewChange*>(C); VC && !VC->UpdateRegion()) K.Bounds = VC->UpdateBounds();
    std::vector<TvlCustomGridChange*>& Bucket = Buckets[K];
    Boolean Dropped = false;
    // Only cumulative changes may be dropped. A change that is not cumulative is always passed on,
    // even when an equal one is already in its bucket. Example: equal cumulative changes A then B
    // give AList [A], and B is freed.
    if (C->IsCumulative())
      for (TvlCustomGridChange* X : Bucket)
        if (X->IsEqual(C)) {
          Dropped = true;
          break;
        }
    if (Dropped) {
      // Dropped changes are freed here. Every other change now belongs to AList.
      Free(C);
    } else {
      AList.push_back(C);
      Bucket.push_back(C);
    }
  }
  // Every queued change has either moved to AList or been freed, so the queue is emptied without
  // freeing anything.
  AQueue.clear();
}

void vlGridThinChangesByPairs(std::vector<TvlCustomGridChange*>& L) {
  for (size_t I = 0; I < L.size();) {
    Boolean Removed = false;
    for (size_t J = I + 1; J < L.size(); ++J)
      if (L[I]->IsCompatibleWith(L[J])) {
        Free(L[I]);
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(I));
        Removed = true;
        break;
      }
    if (!Removed) ++I;
  }
  for (size_t I = L.size(); I-- > 0;)
    for (size_t J = I; J-- > 0;)
      if (L[I]->IsCompatibleWith(L[J])) {
        Free(L[I]);
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(I));
        break;
      }
}

// A change is covered only by a change of its own view, of a master of it or
// of the whole grid. So each change is compared with the changes of those
// views only, grouped by class; a class that answers CoversAsItsKind needs
// one member per view and side. The forward pass drops a change covered by
// any later one (later ones are all still there when it is examined), the
// backward pass one covered by any earlier survivor: existence questions
// that the groups answer in the same way as the pairwise walk.
void vlGridThinChangesIndexed(std::vector<TvlCustomGridChange*>& L) {
  // The index groups changes by view. A short list, or any change that is not a view change, falls
  // back to the pairwise walk, which gives the same result.
  if (L.size() < kIndexedThinningMinimum ||
      std::any_of(L.begin(), L.end(), [](TvlCustomGridChange* C) { return !dynamic_cast<TvlCustomGridViewChange*>(C); })) {
    vlGridThinChangesByPairs(L);
    return;
  }
  // Build walks positions upward, so Positions is always ascending. ByKind is taken from the first
  // change of that class met in the view.
  struct Group {
    TClass Class;
    Boolean ByKind;
    std::vector<size_t> Positions;  // ascending
  };
  using ViewGroups = std::vector<Group>;
  // Build skips dead entries. The backward pass rebuilds the index from the forward pass's
  // survivors so that dead entries are never consulted.
  auto Build = [](const std::vector<TvlCustomGridChange*>& AList, const std::vector<bool>& AAlive) {
    std::unordered_map<TvlCustomGridView*, ViewGroups> Index;
    for (size_t P = 0; P < AList.size(); ++P) {
      if (!AAlive[P]) continue;
      // The nullptr key gathers the changes of the whole grid.
      ViewGroups& Groups = Index[ChangeView(AList[P])];
      TClass Cls = AList[P]->ClassType();
      auto It = std::find_if(Groups.begin(), Groups.end(), [&](const Group& G) { return G.Class == Cls; });
      if (It == Groups.end()) {
        Groups.push_back(Group{Cls, AList[P]->CoversAsItsKind(), {}});
        It = Groups.end() - 1;
      }
      It->Positions.push_back(P);
    }
    return Index;
  };
  // The views whose changes may cover a change of AView.
  auto Related = [](TvlCustomGridView* AView) {
    std::vector<TvlCustomGridView*> Views{AView};
    if (AView) {
      for (TvlCustomGridView* M = AView->MasterGridView(); M; M = M->MasterGridView()) Views.push_back(M);
      Views.push_back(nullptr);
    }
    return Views;
  };
  auto Covered = [&](std::unordered_map<TvlCustomGridView*, ViewGroups>& AIndex, size_t I, bool ALater,
                     const std::vector<bool>& AAlive) {
    TvlCustomGridChange* C = L[I];
    for (TvlCustomGridView* V : Related(ChangeView(C))) {
      auto Found = AIndex.find(V);
      if (Found == AIndex.end()) continue;
      for (Group& G : Found->second) {
        if (G.ByKind) {
          // Any member stands for all: the last (forward) or the first
          // living one (backward) on the asked side.
          if (ALater) {
            // In the forward pass every entry is alive, so the group's last position is the only
            // candidate needed. If it is not after I, no member of the group is.
            if (G.Positions.back() > I && C->IsCompatibleWith(L[G.Positions.back()])) return true;
          } else {
            // The first living earlier member stands for the whole group. The loop stops after
            // testing it, whether it answers yes or no.
            for (size_t P : G.Positions) {
              if (P >= I) break;
              if (AAlive[P]) {
                if (C->IsCompatibleWith(L[P])) return true;
                break;
              }
            }
          }
        } else {
          // Groups that do not answer by kind are scanned in full, but only positions on the asked
          // side that are still alive are tested.
          for (size_t P : G.Positions)
            if ((ALater ? P > I : P < I) && AAlive[P] && C->IsCompatibleWith(L[P])) return true;
        }
      }
    }
    return false;
  };
  // Alive collects the final verdicts. Entries are only marked here, and the list is compacted
  // once at the end.
  std::vector<bool> Alive(L.size(), true);
  auto Index = Build(L, Alive);
  // Forward: all later entries are alive when an entry is examined.
  std::vector<bool> AllAlive(L.size(), true);
  for (size_t I = 0; I < L.size(); ++I)
    if (Covered(Index, I, true, AllAlive)) Alive[I] = false;
  // Backward: the earlier survivors of the forward pass are all alive when
  // an entry is examined (the pass removes from the end).
  std::vector<bool> Survivors = Alive;
  Index = Build(L, Survivors);
  for (size_t I = L.size(); I-- > 0;)
    if (Alive[I] && Covered(Index, I, false, Survivors)) Alive[I] = false;
  // Compaction keeps the survivors in their original order and frees each removed change exactly
  // once.
  size_t Out = 0;
  for (size_t I = 0; I < L.size(); ++I)
    if (Alive[I])
      L[Out++] = L[I];
    else
      Free(L[I]);
  L.resize(Out);
}

// --- Notifications and level tabs ---------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridNotification)

TvlGridNotificationKinds TvlCustomGridNotification::GetKinds() { throw EAbstractError(u"Abstract Error"); }
// GetKinds and Notify are abstract: a listener class must override both, and the base versions
// throw EAbstractError.
void TvlCustomGridNotification::Notify(TvlGridNotificationKind, TObject*, Boolean&) {
  throw EAbstractError(u"Abstract Error");
}

// Properties whose value equals the declared default are skipped when streaming. Images and Slants
// declare no default.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridLevelTabs, P) {
  using T = TvlGridLevelTabs;
  P.Property(u"CaptionAlignment", &T::CaptionAlignment, &T::SetCaptionAlignment).Default(taCenter);
  P.Property(u"ImageBorder", &T::ImageBorder, &T::SetImageBorder).Default(0);
  P.Property(u"Images", &T::Images, &T::SetImages);
  P.Property(u"Slants", &T::Slants, &T::SetSlants);
  P.Property(u"Style", &T::Style, &T::SetStyle).Default(0);
}

// FOwner is the grid that is told of changes. The change link sends every change of the image list
// to ImagesChanged, and slant changes go to SlantsChanged.
void TvlGridLevelTabs::Create(TvlCustomGrid* AOwner) {
  inherited::Create();
  FOwner = AOwner;
  FCaptionAlignment = taCenter;
  FImagesChangeLink = New<TChangeLink>();
  FImagesChangeLink->SetOnChange(TNotifyEvent(this, &TvlGridLevelTabs::ImagesChanged));
  FSlants = New<TvlTabSlants>(this);
  FSlants->SetOnChange(TNotifyEvent(this, &TvlGridLevelTabs::SlantsChanged));
}

// The link is unregistered from the image list before it is freed, so the list holds no pointer to
// a freed link.
void TvlGridLevelTabs::Destroy() {
  if (FImages) FImages->UnRegisterChanges(FImagesChangeLink);
  FreeAndNil(FImagesChangeLink);
  FreeAndNil(FSlants);
  inherited::Destroy();
}

TPersistent* TvlGridLevelTabs::GetOwner() { return FOwner; }

// Copying goes through the setters, so each property that really changes calls Changed and queues
// a size change on the owner. Any other source class goes to the inherited Assign.
void TvlGridLevelTabs::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TvlGridLevelTabs*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  SetCaptionAlignment(S->CaptionAlignment());
  SetImageBorder(S->ImageBorder());
  SetImages(S->Images());
  SetSlants(S->Slants());
  SetStyle(S->Style());
}

// The values are copied into the tabs' own slants object. Value is not kept, and the caller keeps
// ownership of it.
void TvlGridLevelTabs::SetSlants(TvlTabSlants* Value) { FSlants->Assign(Value); }

// Each change of a tab setting can alter the tabs' size, so the owner queues a size change. With
// no owner, nothing happens.
void TvlGridLevelTabs::Changed() {
  if (FOwner) FOwner->SizeChanged();
}

void TvlGridLevelTabs::SetCaptionAlignment(TAlignment Value) {
  if (FCaptionAlignment == Value) return;
  FCaptionAlignment = Value;
  Changed();
}

void TvlGridLevelTabs::SetImageBorder(Integer Value) {
  // Negative borders are clamped: -3 becomes 0. If the clamped value equals the current one,
  // nothing is queued.
  if (Value < 0) Value = 0;
  if (FImageBorder == Value) return;
  FImageBorder = Value;
  Changed();
}

// The free notification is registered for the grid (FOwner), not for the tabs. The grid's
// Notification forwards to the tabs' Notification, which clears FImages when the list is removed.
void TvlGridLevelTabs::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImagesChangeLink);
    FImages->RemoveFreeNotification(FOwner);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImagesChangeLink);
    FImages->FreeNotification(FOwner);
  }
  Changed();
}

void TvlGridLevelTabs::SetStyle(TvlPCStyleID Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TvlGridLevelTabs::ImagesChanged(TObject*) { Changed(); }

// The list is going away, so its pointer is dropped without unregistering the change link.
void TvlGridLevelTabs::Notification(TComponent* AComponent, TOperation AOperation) {
  if (AOperation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Changed();
  }
}

// --- Handlers -------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridHandler)
CL_IMPLEMENT_CLASS(TvlCustomGridDragOpenInfo)
CL_IMPLEMENT_CLASS(TvlGridDragOpenInfoTab)
CL_IMPLEMENT_CLASS(TvlGridController)
CL_IMPLEMENT_CLASS(TvlGridPainter)
CL_IMPLEMENT_CLASS(TvlGridTopDetailsSiteViewInfo)
CL_IMPLEMENT_CLASS(TvlGridViewInfo)

void TvlCustomGridHandler::Create(TvlCustomGrid* AControl) {
  inherited::Create();
  FControl = AControl;
}

TvlCustomGridView* TvlCustomGridHandler::ActiveView() const { return FControl->ActiveView(); }

// The result is null when the grid has no active view.
TvlCustomGridController* TvlCustomGridHandler::ActiveController() const {
  TvlCustomGridView* V = ActiveView();
  return V ? V->Controller() : nullptr;
}

// The base compares the class only. Subclasses add their own fields on top of this test.
Boolean TvlCustomGridDragOpenInfo::Equals(TvlCustomGridDragOpenInfo* AInfo) {
  return AInfo && AInfo->ClassType() == ClassType();
}

void TvlCustomGridDragOpenInfo::Run() { throw EAbstractError(u"Abstract Error"); }

void TvlGridDragOpenInfoTab::Create(TvlGridLevel* ALevel) {
  inherited::Create();
  Level = ALevel;
}

// The cast follows the inherited class check. Two tab infos are equal only when they name the same
// level.
Boolean TvlGridDragOpenInfoTab::Equals(TvlCustomGridDragOpenInfo* AInfo) {
  return inherited::Equals(AInfo) && static_cast<TvlGridDragOpenInfoTab*>(AInfo)->Level == Level;
}

// Running a tab info activates its level, and that fires OnActiveTabChanged through the grid.
void TvlGridDragOpenInfoTab::Run() { Level->SetActive(true); }

// The timer and the pending info are freed before the controller itself goes.
void TvlGridController::Destroy() {
  StopDragOpen();
  inherited::Destroy();
}

void TvlGridController::MouseDown(TMouseButton, TShiftState, Integer X, Integer Y) {
  Control()->ViewInfo()->GetHitTest(X, Y);  // cells of the details site take the mouse (later units)
}

void TvlGridController::MouseMove(TShiftState, Integer X, Integer Y) { Control()->ViewInfo()->GetHitTest(X, Y); }

void TvlGridController::DoCancelMode() {
  if (TvlCustomGridController* C = ActiveController()) C->DoCancelMode();
}

void TvlGridController::FocusChanged() {
  if (TvlCustomGridController* C = ActiveController()) C->DoControlFocusChanged();
}

// Nothing happens while DragOpening is off. On a drag leave, or over anything other than a level
// tab, the pending open is cancelled. A new info is made on every move, and StartDragOpen discards
// it when it equals the current one.
void TvlGridController::DragOver(TObject*, Integer X, Integer Y, TDragState State, Boolean&) {
  if (!Control()->DragOpening()) return;
  TvlCustomGridHitTest* HitTest = Control()->ViewInfo()->GetHitTest(X, Y);
  TvlCustomGridDragOpenInfo* Info = State != dsDragLeave ? GetDragOpenInfo(HitTest) : nullptr;
  if (Info)
    StartDragOpen(Info);
  else
    StopDragOpen();
}

void TvlGridController::EndDrag(TObject*, Integer, Integer) { StopDragOpen(); }

// The result is null for every hit test except a level tab. The caller owns the info it gets back.
TvlCustomGridDragOpenInfo* TvlGridController::GetDragOpenInfo(TvlCustomGridHitTest* AHitTest) {
  if (!AHitTest || AHitTest->HitTestCode() != kLevelTabHitTestCode) return nullptr;
  return New<TvlGridDragOpenInfoTab>(static_cast<TvlGridDetailsSiteTabHitTest*>(AHitTest)->Level);
}

// Hovering over the same tab keeps the running countdown: the new info is freed and the timer is
// left alone. A different tab replaces the info and toggles the timer off and on.
void TvlGridController::StartDragOpen(TvlCustomGridDragOpenInfo* AOpenInfo) {
  if (FDragOpenInfo && FDragOpenInfo->Equals(AOpenInfo)) {
    Free(AOpenInfo);
    return;
  }
  Free(FDragOpenInfo);
  FDragOpenInfo = AOpenInfo;
  if (FDragOpenTimer) {
    FDragOpenTimer->SetEnabled(false);
    FDragOpenTimer->SetEnabled(true);
  } else {
    // The timer has no owner component, so StopDragOpen frees it. Its interval is read only here,
    // so a later DragOpeningWaitTime only applies after the timer has been freed.
    FDragOpenTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
    FDragOpenTimer->SetInterval(static_cast<Cardinal>(Control()->DragOpeningWaitTime()));
    FDragOpenTimer->SetOnTimer(TNotifyEvent(this, &TvlGridController::DragOpenTimerHandler));
    FDragOpenTimer->SetEnabled(true);
  }
}

// Both fields are freed and set to null, so the next StartDragOpen builds a new timer with the
// current wait time.
void TvlGridController::StopDragOpen() {
  FreeAndNil(FDragOpenTimer);
  FreeAndNil(FDragOpenInfo);
}

// The timer is disabled first so it cannot fire again while Run executes. The hold is declared
// before the Finally block, so the grid is still held when the freed check runs.
void TvlGridController::DragOpenTimerHandler(TObject*) {
  FDragOpenTimer->SetEnabled(false);
  // Running the info may free the grid and with it this controller (an
  // OnActiveTabChanged handler).
  TDispatchHold hold(Control());
  Finally done([&] {
    if (!FreedInDispatch(Control())) StopDragOpen();
  });
  FDragOpenInfo->Run();
}

TvlCanvas* TvlGridPainter::Canvas() const { return Control()->ActiveCanvas(); }

// Only the details site is painted, and only when it is visible. The views paint inside their own
// sites.
void TvlGridPainter::Paint() {
  TvlGridTopDetailsSiteViewInfo* Site = Control()->ViewInfo()->DetailsSiteViewInfo();
  if (Site && Site->Visible()) Site->Paint(Canvas());
}

// With AInvalidateDetails set, each direct child that is a TvlGridSite is invalidated as well.
void TvlGridPainter::Invalidate(Boolean AInvalidateDetails) {
  // The grid's own window (its border, the level tabs): TControl's version
  // would only mark the grid's place on its parent, which clips it out.
  Control()->Invalidate();
  if (!AInvalidateDetails) return;
  for (Integer I = 0; I < Control()->ControlCount(); ++I)
    if (auto* Site = dynamic_cast<TvlGridSite*>(Control()->Controls(I))) Site->Invalidate();
}

void TvlGridPainter::Invalidate(const TRect& R) { Control()->InvalidateRect(R, false); }

void TvlGridTopDetailsSiteViewInfo::Create(TvlCustomGrid* AControl) {
  FControl = AControl;
  // The base object is built on the grid's root level.
  inherited::Create(AControl->Levels());
}

// The site counts as visible when there is an active view or level tabs to show.
Boolean TvlGridTopDetailsSiteViewInfo::GetVisible() {
  return FControl->ActiveView() != nullptr || TabsViewInfo() != nullptr;
}

// A copy of the view list is walked, so changes to the grid's views while sites are hidden do not
// disturb the loop. Sites of inactive views are hidden only when the grid is their parent. The
// active view's site is moved onto the grid and shown before the base calculates.
void TvlGridTopDetailsSiteViewInfo::Calculate(Integer ALeftBound, Integer ATopBound) {
  TvlCustomGridView* Active = ActiveGridView();
  std::vector<TvlCustomGridView*> Views;
  for (Integer I = 0; I < FControl->ViewCount(); ++I) Views.push_back(FControl->Views(I));
  for (TvlCustomGridView* V : Views) {
    TvlGridSite* Site = V->Site();
    if (!Site || V == Active) continue;
    if (Site->Parent() == FControl) Site->SetVisible(false);
  }
  if (Active && Active->Site()) {
    TvlGridSite* Site = Active->Site();
    if (Site->Parent() != FControl) Site->SetParent(FControl);
    Site->SetVisible(true);
  }
  inherited::Calculate(ALeftBound, ATopBound);
}

// The level change recreates this site view info (and may free the grid
// from a handler): only locals are read afterwards.
void TvlGridTopDetailsSiteViewInfo::ChangeActiveTab(TvlGridLevel* ALevel, Boolean AFocusView) {
  TvlCustomGrid* Grid = FControl;
  TDispatchHold hold(Grid);
  // Once SetActiveLevel returns, this object may already be gone. Only Grid is read from here on,
  // and it is checked for a pending free or destruction first.
  Grid->SetActiveLevel(ALevel);
  if (!AFocusView || FreedInDispatch(Grid) || Grid->IsDestroying()) return;
  TvlCustomGridView* V = Grid->ActiveView();
  if (!V || !V->CanFocus()) return;
  // SetFocused can run handlers too, so the freed check is repeated before the site is touched.
  V->SetFocused(true);
  // The old view's site, which held the focus, is hidden now.
  if (!FreedInDispatch(Grid) && V->Site() && V->Site()->CanFocus()) V->Site()->SetFocus();
}

// The result is false when the level has no view, the view has no data, or the data is empty.
Boolean TvlGridTopDetailsSiteViewInfo::DetailHasData(TvlGridLevel* ALevel) {
  TvlCustomGridView* V = ALevel->GridView();
  return V && V->ViewData() && !V->ViewData()->IsEmpty();
}

// Visibility changes are ignored while the grid is being destroyed.
void TvlGridTopDetailsSiteViewInfo::VisibilityChanged(Boolean AVisible) {
  if (FControl->IsDestroying()) return;
  inherited::VisibilityChanged(AVisible);
}

TvlControl* TvlGridTopDetailsSiteViewInfo::GetContainer() { return FControl; }

TvlCustomGridDesignController* TvlGridTopDetailsSiteViewInfo::GetDesignController() { return nullptr; }

TvlCanvas* TvlGridTopDetailsSiteViewInfo::GetCanvas() { return FControl->Painter()->Canvas(); }

// Tab hit tests name the grid as their owner.
void TvlGridTopDetailsSiteViewInfo::InitTabHitTest(TvlGridDetailsSiteTabHitTest* AHitTest) {
  AHitTest->Owner = FControl;
}

// Both limits are the grid's client size, so the site never lays out beyond it.
Integer TvlGridTopDetailsSiteViewInfo::GetMaxHeight() { return FControl->ClientBounds().Height(); }
Integer TvlGridTopDetailsSiteViewInfo::GetMaxWidth() { return FControl->ClientBounds().Width(); }
TvlCustomGridView* TvlGridTopDetailsSiteViewInfo::FindActiveGridView() { return FControl->ActiveView(); }
TvlGridLevel* TvlGridTopDetailsSiteViewInfo::GetActiveLevel() { return FControl->ActiveLevel(); }

// The site exists as soon as construction ends, so DetailsSiteViewInfo is never null between
// calculations.
void TvlGridViewInfo::Create(TvlCustomGrid* AControl) {
  inherited::Create(AControl);
  CreateDetailsSiteViewInfo();
}

// Destroying the site first moves its cached info into FDetailsSiteCachedInfo, which is then
// freed.
void TvlGridViewInfo::Destroy() {
  DestroyDetailsSiteViewInfo();
  FreeAndNil(FDetailsSiteCachedInfo);
  inherited::Destroy();
}

// The cached info saved from the previous site is handed to the new one, so it survives the
// recreation that every MainCalculate performs.
void TvlGridViewInfo::CreateDetailsSiteViewInfo() {
  FDetailsSiteViewInfo = New<TvlGridTopDetailsSiteViewInfo>(Control());
  FDetailsSiteViewInfo->SetCachedInfo(FDetailsSiteCachedInfo);
}

// Does nothing when there is no site. Otherwise the held cache is freed and the site's current
// cache is taken back before the site is freed.
void TvlGridViewInfo::DestroyDetailsSiteViewInfo() {
  if (!FDetailsSiteViewInfo) return;
  Free(FDetailsSiteCachedInfo);
  FDetailsSiteCachedInfo = FDetailsSiteViewInfo->GetCachedInfo();
  FreeAndNil(FDetailsSiteViewInfo);
}

// The TvlGridUse raises the layout depth, so after-work changes and leftovers wait until the
// outermost work ends. FIsCalculating is restored to its previous value, not cleared, so nested
// calculations keep the outer flag. BoundsChanged reads this flag.
void TvlGridViewInfo::MainCalculate() {
  TvlGridUse Use(Control());
  const Boolean Was = FIsCalculating;
  FIsCalculating = true;
  Finally done([&] { FIsCalculating = Was; });
  DestroyDetailsSiteViewInfo();
  CreateDetailsSiteViewInfo();
  const TRect R = ClientBounds();
  if (FDetailsSiteViewInfo->Visible()) FDetailsSiteViewInfo->Calculate(R.Left, R.Top);
}

// The site's hit test wins whenever the site is visible and gives a result. Otherwise a none hit
// test for the point is returned, with no view info.
TvlCustomGridHitTest* TvlGridViewInfo::GetHitTest(Integer X, Integer Y) {
  if (TvlCustomGridHitTest* Result =
          FDetailsSiteViewInfo && FDetailsSiteViewInfo->Visible() ? FDetailsSiteViewInfo->GetHitTest(X, Y) : nullptr)
    return Result;
  TvlCustomGridHitTest* Result = ClassOf<TvlGridNoneHitTest>()->Instance(TPoint{X, Y});
  Result->SetViewInfo(nullptr);
  return Result;
}

TRect TvlGridViewInfo::Bounds() const { return Control()->Bounds(); }
TRect TvlGridViewInfo::ClientBounds() const { return Control()->ClientBounds(); }
TColor TvlGridViewInfo::EmptyAreaColor() const { return Control()->Color(); }

// --- The grid in use ----------------------------------------------------------------------------

namespace {
// A view that is not attached to a grid is held itself.
TComponent* UsedBy(TvlCustomGridView* AView) {
  if (TvlCustomGrid* G = AView->Grid()) return G;
  return AView;
}
}  // namespace

// The hold keeps the held component and its contents alive for the use's whole lifetime. Each use
// raises either the paint depth or the layout depth. A null grid gets only the hold.
TvlGridUse::TvlGridUse(TComponent* AHeld, TvlCustomGrid* AGrid, Boolean APainting)
    : FHold(AHeld, TDispatchHold::Contents), FGrid(AGrid), FPainting(APainting) {
  if (FGrid) ++(FPainting ? FGrid->FPaintDepth : FGrid->FLayoutDepth);
}

TvlGridUse::TvlGridUse(TvlCustomGridView* AView) : TvlGridUse(UsedBy(AView), AView->Grid(), false) {}

TvlGridUse::TvlGridUse(TvlCustomGridView* AView, TPainting) : TvlGridUse(UsedBy(AView), AView->Grid(), true) {}

// noexcept(false) lets an error from EndPaint escape. Only the outermost use that has waiting
// changes or leftovers calls EndPaint.
TvlGridUse::~TvlGridUse() noexcept(false) {
  if (!FGrid) return;
  --(FPainting ? FGrid->FPaintDepth : FGrid->FLayoutDepth);
  // What waits for the work (held-back changes, records let go of) runs when
  // the outermost paint or layout ends.
  if (FGrid->FPaintDepth != 0 || FGrid->FLayoutDepth != 0) return;
  if (FGrid->FPaintChanges.empty() && FGrid->FPaintLeftovers.empty()) return;
  // The grid is still held here (FHold lets go after this body).
  if (std::uncaught_exceptions() == 0) {
    FGrid->EndPaint();
    return;
  }
  // While another exception is already unwinding, errors from EndPaint are swallowed, because a
  // second exception escaping a destructor would call std::terminate.
  try {
    FGrid->EndPaint();
  } catch (...) {
  }
}

// --- The grid control ---------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGrid)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGrid, P) {
  using G = TvlCustomGrid;
  PublishControlProperties(P, {u"Align", u"Anchors", u"Constraints", u"DragCursor", u"DragKind", u"DragMode",
                               u"Enabled", u"Font", u"ParentFont", u"Visible", u"OnContextPopup",
                               u"OnDragDrop", u"OnDragOver", u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit",
                               u"OnResize", u"OnStartDock", u"OnStartDrag"});
  // The defaults declared here match the values Create sets, so a grid left unchanged streams none
  // of them.
  P.Property(u"DragOpening", &G::DragOpening, &G::SetDragOpening).Default(true);
  P.Property(u"DragOpeningWaitTime", &G::DragOpeningWaitTime, &G::SetDragOpeningWaitTime)
      .Default(kDefaultDragOpeningWaitTime);
  P.Property(u"LevelTabs", &G::LevelTabs, &G::SetLevelTabs);
  P.Property(u"RootLevelOptions", &G::RootLevelOptions, &G::SetRootLevelOptions);
  P.Property(u"RootLevelStyles", &G::RootLevelStyles, &G::SetRootLevelStyles);
  P.Property(u"TabStop", &G::TabStop, &G::SetTabStop).Default(true);
  P.Property(u"OnActiveTabChanged", &G::OnActiveTabChanged, &G::SetOnActiveTabChanged);
  P.Property(u"OnFocusedViewChanged", &G::OnFocusedViewChanged, &G::SetOnFocusedViewChanged);
  P.Property(u"OnLayoutChanged", &G::OnLayoutChanged, &G::SetOnLayoutChanged);
}

// The level tabs and the root level are created before the handlers. CreateHandlers builds the
// view info, whose site reads the levels.
void TvlCustomGrid::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetBorderStyle(vlcbsDefault);
  TControlStyle Style = ControlStyle();
  Style.Include(csDisplayDragImage);
  SetControlStyle(Style);
  FDragOpening = true;
  FDragOpeningWaitTime = kDefaultDragOpeningWaitTime;
  FLevelTabs = CreateFrom(GetLevelTabsClass(), &TvlGridLevelTabs::Create, this);
  FTabStop = true;
  SetLevels(static_cast<TvlGridLevel*>(CreateFrom(TClassOf<TvlGridLevel>(GetLevelsClass()), &TComponent::Create,
                                                  static_cast<TComponent*>(nullptr))));
  CreateHandlers();
  SetWidth(250);
  SetHeight(200);
}

// Views still visible are told they are hidden first. Handlers go before the levels and views.
// Notifications are only forgotten, not freed. Queued and held-back changes are freed without
// being run.
void TvlCustomGrid::Destroy() {
  FreePaintLeftovers();  // before the view infos that may still name them
  for (Integer I = 0; FLevels && I < FLevels->VisibleCount(); ++I)
    if (TvlCustomGridView* V = FLevels->VisibleItems(I)->GridView())
      if (V->ViewInfo()) V->ViewInfo()->DoVisibilityChanged(false);
  DestroyHandlers();
  SetLevels(nullptr);
  DestroyViews();
  FNotifications.clear();
  FreeAndNil(FLevelTabs);
  for (TvlCustomGridChange* C : FChanges) Free(C);
  FChanges.clear();
  for (TvlCustomGridChange* C : FPaintChanges) Free(C);
  FPaintChanges.clear();
  inherited::Destroy();
}

// Each handler's class comes from an overridable getter and is created with this grid as its
// control. DestroyHandlers frees them in reverse order.
void TvlCustomGrid::CreateHandlers() {
  FController = static_cast<TvlGridController*>(CreateFrom(GetControllerClass(), &TvlCustomGridHandler::Create, this));
  FPainter = static_cast<TvlGridPainter*>(CreateFrom(GetPainterClass(), &TvlCustomGridHandler::Create, this));
  FViewInfo = static_cast<TvlGridViewInfo*>(CreateFrom(GetViewInfoClass(), &TvlCustomGridHandler::Create, this));
  FNavigatorNotifier = New<TvlNavigatorControlNotifier>();
}

void TvlCustomGrid::DestroyHandlers() {
  FreeAndNil(FNavigatorNotifier);
  FreeAndNil(FViewInfo);
  FreeAndNil(FPainter);
  FreeAndNil(FController);
}

TvlGridControllerClass TvlCustomGrid::GetControllerClass() { return ClassOf<TvlGridController>(); }
TClass TvlCustomGrid::GetLevelsClass() { return ClassOf<TvlGridRootLevel>(); }
TvlGridLevelTabsClass TvlCustomGrid::GetLevelTabsClass() { return ClassOf<TvlGridLevelTabs>(); }
TvlGridPainterClass TvlCustomGrid::GetPainterClass() { return ClassOf<TvlGridPainter>(); }
TvlGridViewInfoClass TvlCustomGrid::GetViewInfoClass() { return ClassOf<TvlGridViewInfo>(); }

// The new level tree is attached before the old one is freed. The active level belonged to the old
// tree, so it is cleared.
void TvlCustomGrid::SetLevels(TvlGridLevel* Value) {
  TvlGridLevel* Old = FLevels;
  FLevels = Value;
  if (Value) Value->SetControl(this);
  if (Old) {
    FActiveLevel = nullptr;
    Free(Old);
  }
}

// Views.

TvlCustomGridView* TvlCustomGrid::CreateView(TvlCustomGridViewClass AViewClass) {
  // The view is owned by the grid's owner, not by the grid, and is attached and listed at once.
  auto* View = static_cast<TvlCustomGridView*>(CreateFrom(AViewClass, &TComponent::Create, Owner()));
  View->SetControl(this);
  AddView(View);
  return View;
}

// A view already listed is ignored, so its data controller is set up only once.
void TvlCustomGrid::AddView(TvlCustomGridView* AView) {
  if (std::find(FViews.begin(), FViews.end(), AView) != FViews.end()) return;
  FViews.push_back(AView);
  AView->DataController()->SetMasterMode(nullptr, true);
}

// The view's queued and running changes are freed so none of them runs on it later. A pointer to
// it as the focused view is cleared as well.
void TvlCustomGrid::RemoveView(TvlCustomGridView* AView) {
  auto It = std::find(FViews.begin(), FViews.end(), AView);
  if (It != FViews.end()) FViews.erase(It);
  RemoveViewChanges(AView);
  if (FFocusedView == AView) FFocusedView = nullptr;
}

// A clone of a listed view also counts as existing.
Boolean TvlCustomGrid::ViewExists(TvlCustomGridView* AView) {
  for (TvlCustomGridView* V : FViews)
    if (V == AView || V->HasAsClone(AView)) return true;
  return false;
}

// The loop relies on each Free removing the view from FViews. The check below handles the case
// where it did not.
void TvlCustomGrid::DestroyViews() {
  while (!FViews.empty()) {
    TvlCustomGridView* V = FViews.back();
    Free(V);
    // A view that a dispatch still holds only detached itself: it leaves the
    // grid now, its site with it (the grid's destruction would free the site
    // under the view), and goes when the hold lets go.
    if (!FViews.empty() && FViews.back() == V) {
      if (TvlGridSite* S = V->Site()) S->SetParent(nullptr);
      RemoveChildComponent(V);
    }
  }
}

// Views added as child components join FViews, and RemoveChildComponent takes them out again, so
// the list follows the children.
void TvlCustomGrid::AddChildComponent(TvlControlChildComponent* AComponent) {
  inherited::AddChildComponent(AComponent);
  if (auto* View = dynamic_cast<TvlCustomGridView*>(AComponent)) AddView(View);
}

void TvlCustomGrid::RemoveChildComponent(TvlControlChildComponent* AComponent) {
  if (auto* View = dynamic_cast<TvlCustomGridView*>(AComponent)) RemoveView(View);
  inherited::RemoveChildComponent(AComponent);
}

// Focus and activation.

TvlCustomGridView* TvlCustomGrid::ActiveView() const { return FActiveLevel ? FActiveLevel->GridView() : nullptr; }

// A null value picks the root's first available item. An invisible level is refused and nothing
// changes. The size change is queued before OnActiveTabChanged runs.
void TvlCustomGrid::SetActiveLevel(TvlGridLevel* Value) {
  if (FActiveLevel == Value) return;
  if (!Value)
    Value = FLevels ? FLevels->GetAvailableItem() : nullptr;
  else if (!Value->Visible())
    return;
  FActiveLevel = Value;
  SizeChanged();
  // Held to the end: a handler that frees the grid's panel frees the grid
  // when the hold lets go.
  TDispatchHold hold(this);
  if (!IsLoading() && FActiveLevel) {
    DoActiveTabChanged(FActiveLevel);
    if (FreedInDispatch(this)) return;  // the handler freed the grid
  }
  SetFocusedView(FActiveLevel ? FActiveLevel->GridView() : nullptr);
}

void TvlCustomGrid::DoActiveTabChanged(TvlGridLevel* ALevel) {
  if (Assigned(FOnActiveTabChanged)) FOnActiveTabChanged(this, ALevel);
}

// At run time, clearing the focus while a view is active, or focusing a view that is being
// destroyed, picks a replacement: the nearest master of the old view that is not being destroyed,
// otherwise the first root-level view that is not. Example: the focused detail is destroyed and
// its master gets the focus.
void TvlCustomGrid::SetFocusedView(TvlCustomGridView* Value) {
  if (Value && !Value->CanFocus()) return;
  if (FFocusedView == Value) return;
  TvlCustomGridView* Prev = FFocusedView;
  if (!IsDestroying() && !ComponentState().Contains(csDesigning)) {
    if ((!Value && ActiveView()) || (Value && Value->IsDestroying())) {
      Value = nullptr;
      for (TvlCustomGridView* M = Prev ? Prev->MasterGridView() : nullptr; M; M = M->MasterGridView())
        if (!M->IsDestroying()) {
          Value = M;
          break;
        }
      if (!Value && FLevels)
        for (Integer I = 0; I < FLevels->Count(); ++I) {
          TvlCustomGridView* V = FLevels->Items(I)->GridView();
          if (V && !V->IsDestroying()) {
            Value = V;
            break;
          }
        }
      if (FFocusedView == Value) return;
    }
  }
  // The views' focus changes run handlers (a layout change, the active
  // tab's), which may free the grid or what holds it: held to the end.
  TDispatchHold hold(this);
  // The new view is set before any handler runs. If the old view's FocusChanged throws and the
  // grid survives, the previous focus is restored.
  FFocusedView = Value;
  if (Prev) {
    const Boolean WasFocused = IsFocused();
    try {
      Prev->FocusChanged(false);
    } catch (...) {
      if (!FreedInDispatch(this)) FFocusedView = Prev;
      throw;
    }
    if (FreedInDispatch(this)) return;
    // If the old view's focus change took the window focus away from the grid, the grid takes it
    // back.
    if (WasFocused && !IsFocused() && CanFocus()) SetFocus();
  }
  if (FFocusedView) {
    FFocusedView->FocusChanged(true);
    if (FreedInDispatch(this)) return;
    // Focusing a view also activates its level, so a focused view in a hidden tab brings that tab
    // forward.
    if (FFocusedView && FFocusedView->Level()) FFocusedView->Level()->SetActive(true);
    if (FreedInDispatch(this)) return;
  } else if (IsFocused() && CanFocus()) {
    SetFocus();
  }
  FocusedViewChanged(Prev, FFocusedView);
}

void TvlCustomGrid::FocusedViewChanged(TvlCustomGridView* APrevFocusedView, TvlCustomGridView* AFocusedView) {
  if (IsDestroying()) return;
  if (FNavigatorNotifier) FNavigatorNotifier->RefreshNavigatorButtons();
  TDispatchHold hold(this);
  // Listeners are told before the OnFocusedViewChanged event. Neither runs while the grid is being
  // destroyed.
  SendNotifications(gnkFocusedViewChanged);
  if (FreedInDispatch(this)) return;  // a listener freed the grid
  if (Assigned(FOnFocusedViewChanged)) FOnFocusedViewChanged(this, APrevFocusedView, AFocusedView);
}

// Does nothing unless the focused view can no longer take focus. Focus then moves to the active
// view if it can, and otherwise is cleared.
void TvlCustomGrid::CheckFocusedView() {
  if (!FFocusedView || FFocusedView->CanFocus()) return;
  TvlCustomGridView* Active = ActiveView();
  if (Active && Active->CanFocus())
    SetFocusedView(Active);
  else
    SetFocusedView(nullptr);
}

// Only the focused view gets the new tab stop. Other views keep their own.
void TvlCustomGrid::SetTabStop(Boolean Value) {
  FTabStop = Value;
  if (FFocusedView) FFocusedView->SetTabStop(Value);
}

// With a zero lParam, a nonzero wParam moves to the previous control and zero moves to the next,
// so AGoForward true posts 0. Nothing happens unless the grid has focus and its form has a window.
void TvlCustomGrid::RemoveFocus(Boolean AGoForward) {
  if (!IsFocused()) return;
  if (TCustomForm* Form = GetParentForm(this); Form && Form->HandleAllocated())
    win::PostMessage(Form->Handle(), win::WM_NEXTDLGCTL, static_cast<win::WPARAM>(!AGoForward), 0);
}

// The controller hears of a gain only once until focus is lost. It hears of a loss only when
// IsFocused already reports false.
void TvlCustomGrid::UpdateFocusState(Boolean AIsFocused) {
  if (IsDestroying()) return;
  if ((AIsFocused && !FLastFocused) || (!AIsFocused && !IsFocused())) {
    FLastFocused = AIsFocused;
    FController->FocusChanged();
  }
}

// Besides the grid itself, the form's active control counts when it lies inside the grid and has
// focus. A library control must also report IsFocused, while any other control counts as it is.
Boolean TvlCustomGrid::HasFocusState() {
  if (Focused()) return true;
  TCustomForm* Form = GetParentForm(this);
  TWinControl* Active = Form ? Form->ActiveControl() : nullptr;
  if (!Active || Active == this || !ContainsControl(Active) || !Active->Focused()) return false;
  auto* Lib = dynamic_cast<TvlControl*>(Active);
  return !Lib || Lib->IsFocused();
}

// When the grid regains focus, its focused view is told again.
void TvlCustomGrid::FocusChanged() {
  inherited::FocusChanged();
  if (!IsDestroying() && IsFocused() && FFocusedView) FFocusedView->FocusChanged(true);
}

// Notifications.

void TvlCustomGrid::RegisterNotification(TvlCustomGridNotification* ANotification) {
  // Registering the same notification twice keeps a single entry.
  if (std::find(FNotifications.begin(), FNotifications.end(), ANotification) == FNotifications.end())
    FNotifications.push_back(ANotification);
}

void TvlCustomGrid::UnregisterNotification(TvlCustomGridNotification* ANotification) {
  auto It = std::find(FNotifications.begin(), FNotifications.end(), ANotification);
  if (It != FNotifications.end()) FNotifications.erase(It);
}

// Context menu notifications are not sent at design time. A copy of the list is walked, each
// listener is checked to be still registered, and the walk stops at the first that sets Handled.
Boolean TvlCustomGrid::SendNotifications(TvlGridNotificationKind AKind, TObject* AData) {
  if (AKind == gnkContextMenu && ComponentState().Contains(csDesigning)) return false;
  Boolean Handled = false;
  TDispatchHold hold(this);
  for (TvlCustomGridNotification* N : std::vector<TvlCustomGridNotification*>(FNotifications)) {
    // A listener may free the grid or unregister (and free) another one.
    if (FreedInDispatch(this)) break;
    if (std::find(FNotifications.begin(), FNotifications.end(), N) == FNotifications.end()) continue;
    if (!N->GetKinds().Contains(AKind)) continue;
    N->Notify(AKind, AData, Handled);
    if (Handled) break;
  }
  return Handled;
}

// Update lock and the change queue.

void TvlCustomGrid::BeginUpdate() { ++FUpdateLockCount; }

// Unbalanced calls are ignored. The outermost EndUpdate runs the queued changes.
void TvlCustomGrid::EndUpdate() {
  if (FUpdateLockCount <= 0) return;
  if (--FUpdateLockCount == 0) ProcessChanges();
}

// The outermost CancelUpdate drops the queued changes without running them. They are moved out of
// FChanges before being freed.
void TvlCustomGrid::CancelUpdate() {
  if (FUpdateLockCount <= 0) return;
  if (--FUpdateLockCount == 0) {
    std::vector<TvlCustomGridChange*> Dropped;
    Dropped.swap(FChanges);
    for (TvlCustomGridChange* C : Dropped) Free(C);
  }
}

// A change that is not lockable, or one made while no lock or paint holds it back, runs at once.
void TvlCustomGrid::Changed(TvlCustomGridChange* AGridChange) {
  // Asked for by a handler while a view paints, outside a layout: laid out
  // at once, it would free the view infos being painted (TvlGridUse).
  if (AGridChange->IsLockable() && FPaintDepth > 0 && FLayoutDepth == 0)
    FPaintChanges.push_back(AGridChange);
  else if (AGridChange->IsLockable() && UpdateLocked())
    FChanges.push_back(AGridChange);
  else
    ExecuteChange(AGridChange);
}

// The change is always freed, even when the grid is being destroyed and it never runs. FControl is
// set before Execute reads it.
void TvlCustomGrid::ExecuteChange(TvlCustomGridChange* AGridChange) {
  // A handler the change runs may free the grid: it goes when the change ends.
  TDispatchHold hold(this);
  Finally done([&] { Free(AGridChange); });
  if (IsDestroying()) return;
  AGridChange->FControl = this;
  AGridChange->Execute();
}

// Held-back changes are placed after those already queued, so their order is kept. Under an update
// lock they wait for EndUpdate.
void TvlCustomGrid::RunPaintChanges() {
  FChanges.insert(FChanges.end(), FPaintChanges.begin(), FPaintChanges.end());
  FPaintChanges.clear();
  if (!UpdateLocked()) ProcessChanges();
}

// Outside any paint or layout this behaves like Changed. Otherwise the change waits in the paint
// list, whether it is lockable or not.
void TvlCustomGrid::ChangedAfterWork(TvlCustomGridChange* AGridChange) {
  if (FPaintDepth == 0 && FLayoutDepth == 0)
    Changed(AGridChange);
  else
    FPaintChanges.push_back(AGridChange);
}

// Capping the after-work depth stops a chain of EndPaint calls whose changes keep asking for more
// after-work changes.
Boolean TvlCustomGrid::CanChangeAfterWork() const {
  return (FPaintDepth != 0 || FLayoutDepth != 0) && FAfterWorkDepth < MaxAfterWorkDepth;
}

// A false result means no paint or layout is running and the caller must free the object itself.
Boolean TvlCustomGrid::KeepUntilPaintEnds(TObject* AObject) {
  if (FPaintDepth == 0 && FLayoutDepth == 0) return false;
  // Freed twice meanwhile, it still goes once (FreePaintLeftovers skips the
  // repeats: a reread hands over every cache item, so no search here).
  FPaintLeftovers.push_back(AObject);
  return true;
}

// The Finally block frees the leftovers even when a change throws. FAfterWorkDepth counts how
// deeply EndPaint calls nest, which CanChangeAfterWork checks.
void TvlCustomGrid::EndPaint() {
  // The changes lay the views out anew first: the view infos that still name
  // a leftover let go of it before it goes.
  Finally leftovers([&] { FreePaintLeftovers(); });
  if (FPaintChanges.empty()) return;
  ++FAfterWorkDepth;
  Finally nested([&] { --FAfterWorkDepth; });
  RunPaintChanges();
}

// The list is swapped out first, so objects kept while these are being freed go to a fresh list.
// The Freed set frees a pointer listed twice only once.
void TvlCustomGrid::FreePaintLeftovers() {
  std::vector<TObject*> L;
  L.swap(FPaintLeftovers);
  // Each goes even when one's destruction raises; the first error goes on.
  std::exception_ptr Error;
  std::unordered_set<TObject*> Freed;
  for (TObject* O : L) try {
      if (Freed.insert(O).second) Free(O);
    } catch (...) {
      if (!Error) Error = std::current_exception();
    }
  if (Error) std::rethrow_exception(Error);
}

// L is registered in FRunningChanges so that RemoveChangesIf can also drop its changes that have
// not run yet.
void TvlCustomGrid::ProcessChanges() {
  std::vector<TvlCustomGridChange*> L;
  // A running change may free the grid (an OnLayoutChanged handler): then
  // nothing of it is touched any more.
  TDispatchHold hold(this);
  FRunningChanges.push_back(&L);
  // The working list is freed with what is left in it, also on exception.
  Finally freeList([&] {
    FRunningChanges.erase(std::find(FRunningChanges.begin(), FRunningChanges.end(), &L));
    for (TvlCustomGridChange* C : L) Free(C);
  });
  vlGridMergeChanges(FChanges, L);
  vlGridThinChangesIndexed(L);
  // A single change runs without a lock. Several run under a lock, so the changes they cause queue
  // up behind them.
  if (L.size() == 1) {
    TvlCustomGridChange* C = L.front();
    L.clear();
    ExecuteChange(C);
    return;
  }
  if (L.empty()) return;
  BeginUpdate();
  Finally closing([&] {
    if (!FreedInDispatch(this)) EndUpdate();
  });
  while (!L.empty()) {
    TvlCustomGridChange* C = L.front();
    L.erase(L.begin());
    // Example: L is [A, B] and B cannot run while locked. A runs locked and a change X it causes
    // is queued. EndUpdate then runs X through a nested ProcessChanges, B runs unlocked, and the
    // lock is taken again.
    if (!C->CanExecuteWhenLocked()) {
      // Whatever was queued before it runs first.
      try {
        EndUpdate();
      } catch (...) {
        // C has already left L, so it is freed here before the error goes on.
        Free(C);
        throw;
      }
      if (FreedInDispatch(this)) {
        Free(C);
        return;
      }
    }
    ExecuteChange(C);
    if (FreedInDispatch(this)) return;
    if (!UpdateLocked()) BeginUpdate();
  }
}

void TvlCustomGrid::RemoveViewChanges(TvlCustomGridView* AView) {
  RemoveChangesIf([AView](TvlCustomGridChange* C) {
    auto* VC = dynamic_cast<TvlCustomGridViewChange*>(C);
    return VC && VC->GridView() == AView;
  });
}

// Every queued or running change that is compatible with AChange goes, except AChange itself.
void TvlCustomGrid::RemoveChangesCoveredBy(TvlCustomGridChange* AChange) {
  RemoveChangesIf([AChange](TvlCustomGridChange* C) { return C != AChange && C->IsCompatibleWith(AChange); });
}

// Walking each list backward means an erase never shifts an entry that is yet to be tested.
template <typename F>
void TvlCustomGrid::RemoveChangesIf(F ARemove) {
  auto Remove = [&](std::vector<TvlCustomGridChange*>& AList) {
    for (size_t I = AList.size(); I-- > 0;) {
      TvlCustomGridChange* C = AList[I];
      if (ARemove(C)) {
        AList.erase(AList.begin() + static_cast<std::ptrdiff_t>(I));
        Free(C);
      }
    }
  };
  Remove(FChanges);
  Remove(FPaintChanges);
  // Changes of a running queue that have not run yet.
  for (std::vector<TvlCustomGridChange*>* L : FRunningChanges) Remove(*L);
}

// A null view makes this a change of the whole grid. While loading, nothing is queued, and Loaded
// lays the grid out afterwards.
void TvlCustomGrid::LayoutChanged() {
  if (!IsLoading()) Changed(New<TvlGridLayoutChange>(static_cast<TvlCustomGridView*>(nullptr)));
}

void TvlCustomGrid::SizeChanged() {
  if (!IsLoading())
    Changed(NewBy<TvlGridSizeChange>(
        static_cast<void (TvlGridSizeChange::*)(TvlCustomGridView*, Boolean, Boolean)>(&TvlGridSizeChange::Create),
        static_cast<TvlCustomGridView*>(nullptr), false, false));
}

void TvlCustomGrid::DoLayoutChanged(TvlCustomGridView* AGridView) {
  if (Assigned(FOnLayoutChanged)) FOnLayoutChanged(this, AGridView);
}

// Needs FLevels. The result is true when detail tabs are placed somewhere but empty details get
// none.
Boolean TvlCustomGrid::HideTabsForEmptyRoot() {
  return FLevels->Options()->DetailTabsPosition() != dtpNone && !FLevels->Options()->TabsForEmptyDetails();
}

// Only then can the root's data becoming empty or filled show or hide tabs, so only then is a
// relayout queued.
void TvlCustomGrid::RootViewDataChanged(TvlCustomGridView*) {
  if (HideTabsForEmptyRoot()) LayoutChanged();
}

// A hard update relays the grid out, otherwise it is only repainted. The active view and all its
// visible details, level by level, are then invalidated. The loop indexes because push_back can
// move the vector's items.
void TvlCustomGrid::Invalidate(Boolean AHardUpdate) {
  if (IsDestroying()) return;
  if (AHardUpdate)
    LayoutChanged();
  else
    Invalidate();
  std::vector<TvlCustomGridView*> Views;
  if (TvlCustomGridView* Active = ActiveView()) Views.push_back(Active);
  for (size_t I = 0; I < Views.size(); ++I) {
    TvlCustomGridView* V = Views[I];
    V->Invalidate(AHardUpdate);
    if (TvlGridLevel* L = V->Level())
      for (Integer J = 0; J < L->VisibleCount(); ++J)
        if (TvlCustomGridView* D = L->VisibleItems(J)->GridView()) Views.push_back(D);
  }
}

// Properties.

void TvlCustomGrid::SetDragOpeningWaitTime(Integer Value) { FDragOpeningWaitTime = std::max(Value, 0); }

// The values are copied, and the grid keeps its own tabs object.
void TvlCustomGrid::SetLevelTabs(TvlGridLevelTabs* Value) { FLevelTabs->Assign(Value); }

TvlCustomLookAndFeelPainterClass TvlCustomGrid::LookAndFeelPainter() { return CurrentPainter(); }

// Both options and styles belong to the root level, so FLevels must be set.
TvlGridLevelOptions* TvlCustomGrid::RootLevelOptions() const { return FLevels->Options(); }
TvlGridLevelStyles* TvlCustomGrid::RootLevelStyles() const { return FLevels->Styles(); }

// Navigator forwarding.

IvlNavigator* TvlCustomGrid::FocusedNavigator() { return dynamic_cast<IvlNavigator*>(FFocusedView); }

Boolean TvlCustomGrid::IsAppendAllowed() {
  IvlNavigator* N = FocusedNavigator();
  return N && N->IsAppendAllowed();
}
Boolean TvlCustomGrid::IsDeleteAllowed() {
  IvlNavigator* N = FocusedNavigator();
  return N && N->IsDeleteAllowed();
}
Boolean TvlCustomGrid::IsEditAllowed() {
  IvlNavigator* N = FocusedNavigator();
  return N && N->IsEditAllowed();
}
Boolean TvlCustomGrid::IsInsertAllowed() {
  IvlNavigator* N = FocusedNavigator();
  return N && N->IsInsertAllowed();
}
Boolean TvlCustomGrid::IsDataActive() {
  IvlNavigator* N = FocusedNavigator();
  return N && N->IsDataActive();
}
Boolean TvlCustomGrid::IsAtFirstRecord() {
  IvlNavigator* N = FocusedNavigator();
  return N && N->IsAtFirstRecord();
}
Boolean TvlCustomGrid::HasSavedBookmark() {
  IvlNavigator* N = FocusedNavigator();
  return N && N->HasSavedBookmark();
}
Boolean TvlCustomGrid::IsInEditState() {
  IvlNavigator* N = FocusedNavigator();
  return N && N->IsInEditState();
}
Boolean TvlCustomGrid::IsAtLastRecord() {
  IvlNavigator* N = FocusedNavigator();
  return N && N->IsAtLastRecord();
}
void TvlCustomGrid::DropSavedBookmark() {
  if (IvlNavigator* N = FocusedNavigator()) N->DropSavedBookmark();
}
void TvlCustomGrid::ExecuteNavigatorAction(Integer AButtonIndex) {
  if (IvlNavigator* N = FocusedNavigator()) N->ExecuteNavigatorAction(AButtonIndex);
}

// Streaming and renaming.

void TvlCustomGrid::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  for (TvlCustomGridView* V : FViews)
    if (V->Owner() == Root) Proc(V);
  for (Integer I = 0; I < FLevels->Count(); ++I)
    if (FLevels->Items(I)->Owner() == Root) Proc(FLevels->Items(I));
}

// GetChildren lists the views before the levels, so a level's position is offset by the view
// count: with 3 views, order 4 becomes level index 1.
void TvlCustomGrid::SetChildOrder(TComponent* Child, Integer Order) {
  inherited::SetChildOrder(Child, Order);
  if (auto* L = dynamic_cast<TvlGridLevel*>(Child)) L->SetIndex(Order - ViewCount());
}

// The lock makes the layout change queue up and run once, from EndUpdate.
void TvlCustomGrid::Loaded() {
  inherited::Loaded();
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  LayoutChanged();
}

// Nothing is renamed on a first naming or when the name is unchanged. Views are renamed in one
// batch, then every named level from a depth-first walk in another. GetRenameItem reads
// FRenameItems by index.
void TvlCustomGrid::SetName(const String& Value) {
  const String OldName = Name();
  inherited::SetName(Value);
  if (OldName == Name() || OldName.empty()) return;
  FRenameItems.assign(FViews.begin(), FViews.end());
  Finally done([&] { FRenameItems.clear(); });
  vlRenameOwnedItems(this, Owner(), Name(), TvlGetComponentItemEvent(this, &TvlCustomGrid::GetRenameItem),
                     static_cast<Integer>(FRenameItems.size()), OldName);
  FRenameItems.clear();
  std::function<void(TvlGridLevel*)> Collect = [&](TvlGridLevel* L) {
    for (Integer I = 0; I < L->Count(); ++I) {
      if (!L->Items(I)->Name().empty()) FRenameItems.push_back(L->Items(I));
      Collect(L->Items(I));
    }
  };
  Collect(FLevels);
  vlRenameOwnedItems(this, Owner(), Name(), TvlGetComponentItemEvent(this, &TvlCustomGrid::GetRenameItem),
                     static_cast<Integer>(FRenameItems.size()), OldName);
}

TComponent* TvlCustomGrid::GetRenameItem(Integer AIndex) { return FRenameItems[size_t(AIndex)]; }

// Platform overrides.

void TvlCustomGrid::BoundsChanged() {
  if (!FViewInfo || !FViewInfo->IsCalculating()) SizeChanged();
  inherited::BoundsChanged();
}

// The lock gathers the changes a font change causes into one run. It is not ended when the grid
// was freed meanwhile.
void TvlCustomGrid::FontChanged() {
  TDispatchHold hold(this);
  BeginUpdate();
  Finally done([&] {
    if (!FreedInDispatch(this)) EndUpdate();
  });
  inherited::FontChanged();
}

// A copy of the view list is walked, so views added or removed by a view's handler do not disturb
// the loop.
void TvlCustomGrid::LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) {
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  for (TvlCustomGridView* V : std::vector<TvlCustomGridView*>(FViews)) V->LookAndFeelChanged();
  SizeChanged();
}

void TvlCustomGrid::Paint() {
  inherited::Paint();
  FPainter->Paint();
}

void TvlCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  FController->MouseDown(Button, Shift, X, Y);
}

void TvlCustomGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  FController->MouseMove(Shift, X, Y);
}

void TvlCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  FController->MouseUp(Button, Shift, X, Y);
}

void TvlCustomGrid::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) {
  inherited::DragOver(Source, X, Y, State, Accept);
  FController->DragOver(Source, X, Y, State, Accept);
}

void TvlCustomGrid::DoStartDrag(TDragObject*& DragObject) {
  inherited::DoStartDrag(DragObject);
  FController->StartDrag(DragObject);
}

void TvlCustomGrid::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  inherited::DoEndDrag(Target, X, Y);
  FController->EndDrag(Target, X, Y);
}

// A position of (-1, -1) marks a popup asked for from the keyboard. The flag travels packed by
// vlGridBooleanData.
void TvlCustomGrid::DoContextPopup(TPoint MousePos, Boolean& Handled) {
  inherited::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  const Boolean FromKeyboard = MousePos.X == -1 && MousePos.Y == -1;
  Handled = SendNotifications(gnkContextMenu, vlGridBooleanData(FromKeyboard));
}

// The controller's cursor wins unless it is crDefault.
TCursor TvlCustomGrid::GetCurrentCursor(Integer X, Integer Y) {
  TCursor Result = FController->GetCursor(X, Y);
  return Result == crDefault ? inherited::GetCurrentCursor(X, Y) : Result;
}

void TvlCustomGrid::CancelMouseOperations() {
  inherited::CancelMouseOperations();
  FController->DoCancelMode();
  // A press or a drag in a view's site holds the capture there: the site is
  // told too (disabling the grid cancels only the grid's own window).
  if (!HandleAllocated()) return;
  const win::HWND Capture = win::GetCapture();
  // Only a window inside the grid that is not the grid itself is sent the cancel.
  if (Capture && Capture != Handle() && win::IsChild(Handle(), Capture))
    win::SendMessageW(Capture, win::WM_CANCELMODE, 0, 0);
}

void TvlCustomGrid::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    TvlGridTopDetailsSiteViewInfo* Site = FViewInfo ? FViewInfo->DetailsSiteViewInfo() : nullptr;
    // When the site takes the dialog character, the message is marked handled with a result of 1
    // and goes no further.
    if (Site && Site->ProcessDialogChar(TWMKey(Message).CharCode())) {
      Message.Result = 1;
      return;
    }
  }
  inherited::Dispatch(Message);
}

// The level tabs have no free notification of their own. The grid forwards every notification so
// the tabs can forget a removed image list.
void TvlCustomGrid::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (FLevelTabs) FLevelTabs->Notification(AComponent, Operation);
}
