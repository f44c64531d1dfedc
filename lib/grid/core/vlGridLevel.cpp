// The level tree: adding, removing and moving levels, activation, data
// relations and master mode of the levels' views, the clone per master record.
#include "lib/grid/core/vlGridLevel.h"

#include <algorithm>

#include "lib/data/vlCustomData.h"
#include "lib/data/vlDataController.h"
#include "lib/foundation/nbCore.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"

namespace {

// Runs AProc inside the grid's update lock (without a grid: at once).
template <class F>
void InGridUpdate(TvlCustomGrid* AGrid, F&& AProc) {
  // Begin and end are paired, so nested calls share one outer grid update.
  if (AGrid) AGrid->BeginUpdate();
  // EndUpdate runs even when AProc throws.
  Finally done([&] {
    if (AGrid) AGrid->EndUpdate();
  });
  AProc();
}

}  // namespace

// --- Options ----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridLevelOptions, P) {
  using O = TvlGridLevelOptions;
  // clDefault is kept as stored; the reader replaces it with the painter's separator color.
  P.Property(u"DetailFrameColor", &O::DetailFrameColor, &O::SetDetailFrameColor).Type(TypeInfoTColor())
      .Default(clDefault);
  // Whether the width is stored is decided by IsDetailFrameWidthStored, since its default comes
  // from DefaultDetailFrameWidth().
  P.Property(u"DetailFrameWidth", &O::DetailFrameWidth, &O::SetDetailFrameWidth)
      .Stored(&O::IsDetailFrameWidthStored);
  P.Property(u"DetailTabsPosition", &O::DetailTabsPosition, &O::SetDetailTabsPosition).Default(dtpNone);
  P.Property(u"TabsForEmptyDetails", &O::TabsForEmptyDetails, &O::SetTabsForEmptyDetails).Default(true);
}
CL_IMPLEMENT_CLASS(TvlGridRootLevelOptions)

void TvlGridLevelOptions::Create(TvlGridLevel* ALevel) {
  inherited::Create();
  FLevel = ALevel;
  FDetailFrameColor = clDefault;
  FDetailFrameWidth = DefaultDetailFrameWidth();
  FDetailTabsPosition = dtpNone;
  FTabsForEmptyDetails = true;
}

TPersistent* TvlGridLevelOptions::GetOwner() { return FLevel; }

void TvlGridLevelOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TvlGridLevelOptions*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  // The setters are used so that each value that changes notifies the level; unchanged values do
  // nothing.
  SetDetailFrameColor(S->DetailFrameColor());
  SetDetailFrameWidth(S->DetailFrameWidth());
  SetDetailTabsPosition(S->DetailTabsPosition());
  SetTabsForEmptyDetails(S->TabsForEmptyDetails());
}

void TvlGridLevelOptions::SetDetailFrameColor(TColor Value) {
  if (FDetailFrameColor == Value) return;
  FDetailFrameColor = Value;
  // A color change needs only a layout pass, while the other options call Changed(true), which
  // sends a size change.
  FLevel->Changed(false);
}

void TvlGridLevelOptions::SetDetailFrameWidth(Integer Value) {
  // Negative widths are clamped before the comparison, so setting -5 while the width is 0 does
  // nothing.
  if (Value < 0) Value = 0;
  if (FDetailFrameWidth == Value) return;
  FDetailFrameWidth = Value;
  FLevel->Changed(true);
}

void TvlGridLevelOptions::SetDetailTabsPosition(TvlGridDetailTabsPosition Value) {
  if (FDetailTabsPosition == Value) return;
  FDetailTabsPosition = Value;
  FLevel->Changed(true);
}

void TvlGridLevelOptions::SetTabsForEmptyDetails(Boolean Value) {
  if (FTabsForEmptyDetails == Value) return;
  FTabsForEmptyDetails = Value;
  FLevel->Changed(true);
}

TColor TvlGridLevelOptions::GetDetailFrameColor() {
  // clDefault resolves to the painter's fixed separator color, using the standard painter when
  // there is no grid.
  if (FDetailFrameColor != clDefault) return FDetailFrameColor;
  TvlCustomGrid* Grid = FLevel->Control();
  TvlCustomLookAndFeelPainterClass Painter =
      Grid ? Grid->LookAndFeelPainter() : ClassOf<TvlStandardLookAndFeelPainter>();
  return Painter->DefaultFixedSeparatorColor();
}

// --- Styles -----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridLevelStyles, P) {
  P.Property(u"Tab", &TvlGridLevelStyles::Tab, &TvlGridLevelStyles::SetTab);
  P.Property(u"TabsBackground", &TvlGridLevelStyles::TabsBackground, &TvlGridLevelStyles::SetTabsBackground);
}

void TvlGridLevelStyles::Create(TPersistent* AOwner) { inherited::Create(AOwner); }

TvlGridLevel* TvlGridLevelStyles::Level() const { return static_cast<TvlGridLevel*>(Owner()); }

void TvlGridLevelStyles::Assign(TPersistent* Source) {
  // The base values come first, then both styles and both event handlers, which are copied
  // directly.
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlGridLevelStyles*>(Source)) {
    SetTab(S->Tab());
    SetTabsBackground(S->TabsBackground());
    FOnGetOwnTabStyle = S->FOnGetOwnTabStyle;
    FOnGetTabStyle = S->FOnGetTabStyle;
  }
}

void TvlGridLevelStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  inherited::GetDefaultViewParams(AIndex, AData, AParams);
  TvlCustomGrid* Grid = Level()->Control();
  TvlCustomLookAndFeelPainterClass Painter =
      Grid ? Grid->LookAndFeelPainter() : ClassOf<TvlStandardLookAndFeelPainter>();
  // The grid's font is used only when there is a grid; otherwise the base default stays.
  if (Grid) AParams.Font = Grid->Font();
  if (AIndex == lsTab) {
    AParams.Color = Painter->DefaultTabColor();
    AParams.TextColor = Painter->DefaultTabTextColor();
  } else if (AIndex == lsTabsBackground) {
    // The tabs background is left at clDefault rather than given a painter color.
    AParams.Color = clDefault;
  }
}

void TvlGridLevelStyles::NotifyChanged(Integer AIndex) {
  inherited::NotifyChanged(AIndex);
  // There is no update while the level is destroying, because its styles are freed in its Destroy.
  if (TvlGridLevel* L = Level(); L && !L->IsDestroying()) L->Changed(true);
}

// --- Level ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridLevel, P) {
  using L = TvlGridLevel;
  P.Property(u"Caption", &L::Caption, &L::SetCaption);
  P.Property(u"GridView", &L::GridView, &L::SetGridView);
  // -1 means no image, and SetImageIndex clamps anything lower to it.
  P.Property(u"ImageIndex", &L::ImageIndex, &L::SetImageIndex).Default(-1);
  P.Property(u"MaxDetailHeight", &L::MaxDetailHeight, &L::SetMaxDetailHeight).Default(0);
  P.Property(u"Options", &L::Options, &L::SetOptions);
  P.Property(u"Styles", &L::Styles, &L::SetStyles);
  P.Property(u"Visible", &L::Visible, &L::SetVisible).Default(true);
  P.Property(u"OnGetGridView", &L::OnGetGridView, &L::SetOnGetGridView);
}
CL_IMPLEMENT_CLASS(TvlGridRootLevel)

void TvlGridLevel::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FImageIndex = -1;
  FVisible = true;
  // Options and styles come from virtual class getters, so a root level gets root options.
  FOptions = CreateFrom(GetOptionsClass(), &TvlGridLevelOptions::Create, this);
  FStyles = CreateFrom(GetStylesClass(), &TvlGridLevelStyles::Create, static_cast<TPersistent*>(this));
}

void TvlGridLevel::Destroy() {
  // Children first (each leaves this level), then the view and the parent.
  while (!FItems.empty()) Free(FItems.back());
  SetGridView(nullptr);
  // The parent's RemoveItem frees this level's data relation and deactivates it.
  if (FParent) FParent->RemoveItem(this);
  FreeAndNil(FStyles);
  FreeAndNil(FOptions);
  inherited::Destroy();
}

TClass TvlGridLevel::GetLevelClass() { return ClassOf<TvlGridLevel>(); }
TvlGridLevelOptionsClass TvlGridLevel::GetOptionsClass() { return ClassOf<TvlGridLevelOptions>(); }
TvlGridLevelStylesClass TvlGridLevel::GetStylesClass() { return ClassOf<TvlGridLevelStyles>(); }
TvlGridLevelOptionsClass TvlGridRootLevel::GetOptionsClass() { return ClassOf<TvlGridRootLevelOptions>(); }

TvlGridLevel* TvlGridLevel::Add() {
  // The new level's class comes from GetLevelClass. It is owned by the grid's owner when there is
  // a grid, and otherwise by this level's owner.
  auto* Result = static_cast<TvlGridLevel*>(CreateFrom(TClassOf<TvlGridLevel>(GetLevelClass()), &TComponent::Create,
                                                       FControl ? FControl->Owner() : Owner()));
  AddItem(Result);
  return Result;
}

void TvlGridLevel::SetControl(TvlCustomGrid* Value) {
  // The control is passed down through the whole subtree by recursion.
  FControl = Value;
  SetChildControls(Value);
}

void TvlGridLevel::SetChildControls(TvlCustomGrid* AControl) {
  for (TvlGridLevel* Item : FItems) Item->SetControl(AControl);
}

void TvlGridLevel::AddItem(TvlGridLevel* AItem) {
  InGridUpdate(FControl, [&] {
    FItems.push_back(AItem);
    AItem->SetControl(FControl);
    AItem->FParent = this;
    RefreshVisibleItems();
    // The relation lives in this level's view's data controller, so it is made only after the
    // child is parented.
    CreateDataRelation(AItem);
    // When the root gains a child and the grid has no active level, the first visible child
    // becomes active.
    if (IsRoot() && FControl && !FControl->ActiveLevel()) FControl->SetActiveLevel(GetAvailableItem());
    Changed(true);
  });
}

void TvlGridLevel::RemoveItem(TvlGridLevel* AItem) {
  InGridUpdate(FControl, [&] {
    // Precondition: AItem is one of this level's items.
    FItems.erase(std::find(FItems.begin(), FItems.end(), AItem));
    RefreshVisibleItems();
    AItem->FParent = nullptr;
    // This also resets the child view's master mode.
    DestroyDataRelation(AItem);
    // If the removed child was the active level, the grid's active level is cleared.
    AItem->SetActive(false);
    Changed(true);
  });
}

void TvlGridLevel::MoveItem(TvlGridLevel* AItem, Integer ANewIndex) {
  const Integer Old = static_cast<Integer>(std::find(FItems.begin(), FItems.end(), AItem) - FItems.begin());
  // The target is clamped to the valid range; with 3 items, 10 becomes 2 and -1 becomes 0.
  ANewIndex = std::clamp(ANewIndex, 0, Count() - 1);
  if (Old == ANewIndex) return;
  InGridUpdate(FControl, [&] {
    FItems.erase(FItems.begin() + Old);
    FItems.insert(FItems.begin() + ANewIndex, AItem);
    RefreshVisibleItems();
    if (AItem->FDataRelation) {
      TvlCustomDataRelationList* Relations = AItem->FDataRelation->RelationList();
      // The relation list is moved in step so it follows the same order as the items.
      Relations->Move(Relations->IndexOf(AItem->FDataRelation), ANewIndex);
    }
    Changed(true);
  });
}

void TvlGridLevel::RefreshVisibleItems() {
  // The visible list is rebuilt from scratch in item order.
  FVisibleItems.clear();
  for (TvlGridLevel* Item : FItems)
    if (Item->Visible()) FVisibleItems.push_back(Item);
}

void TvlGridLevel::CreateDataRelation(TvlGridLevel* AChild) {
  // Nothing is done without this level's view; a child that already has a relation is skipped, so
  // repeated calls add no duplicate.
  if (!FGridView || AChild->FDataRelation) return;
  AChild->FDataRelation = FGridView->DataController()->Relations()->Add(AChild);
  AChild->UpdateMasterMode();
}

void TvlGridLevel::DestroyDataRelation(TvlGridLevel* AChild) {
  if (!AChild->FDataRelation) return;
  TvlCustomDataRelation* Relation = AChild->FDataRelation;
  // The field is cleared before the master-mode reset and the free, so the child no longer names
  // the relation while it goes away.
  AChild->FDataRelation = nullptr;
  if (AChild->FGridView) AChild->FGridView->DataController()->SetMasterMode(nullptr, true);
  Free(Relation);
}

void TvlGridLevel::CreateChildRelations() {
  for (TvlGridLevel* Item : FItems) CreateDataRelation(Item);
}

void TvlGridLevel::DestroyChildRelations() {
  for (TvlGridLevel* Item : FItems) DestroyDataRelation(Item);
}

void TvlGridLevel::UpdateMasterMode() {
  if (!FGridView) return;
  // A visible level uses its own relation, and the flag is true only below the top level, so a top
  // level passes false. A hidden level gets no relation.
  if (FVisible)
    FGridView->DataController()->SetMasterMode(FDataRelation, !IsTop() && !IsRoot());
  else
    FGridView->DataController()->SetMasterMode(nullptr, true);
}

void TvlGridLevel::SetParent(TvlGridLevel* Value) {
  if (FParent == Value) return;
  // A level cannot become its own ancestor: if Value is this level or any of its descendants, this
  // throws.
  if (Value && (Value == this || HasAsChild(Value)))
    throw EnbException(vlGetResourceStringText(&svlGridRecursiveLevels));
  // The level leaves its old parent first; AddItem then sets the new parent. A null Value only
  // removes the level.
  if (FParent) FParent->RemoveItem(this);
  if (Value) Value->AddItem(this);
}

Boolean TvlGridLevel::HasAsChild(TvlGridLevel* ALevel) {
  for (TvlGridLevel* Item : FItems)
    if (Item == ALevel || Item->HasAsChild(ALevel)) return true;
  return false;
}

TvlGridLevel* TvlGridLevel::GetAvailableItem() {
  // The result is null when no child is visible or the grid is being destroyed, so a dying grid
  // activates nothing.
  if (FVisibleItems.empty() || (FControl && FControl->IsDestroying())) return nullptr;
  return FVisibleItems.front();
}

void TvlGridLevel::Changed(Boolean AHardUpdate) {
  if (!FControl) return;
  if (AHardUpdate)
    FControl->SizeChanged();
  else
    FControl->LayoutChanged();
}

void TvlGridLevel::CheckHeight(Integer& AValue) {
  if (AValue < 0) AValue = 0;
  // For example, with MaxDetailHeight 200 a height of 350 becomes 200; 0 means no cap.
  if (FMaxDetailHeight != 0 && FMaxDetailHeight < AValue) AValue = FMaxDetailHeight;
}

String TvlGridLevel::GetDisplayCaption() {
  // For example, "&&Save &As" gives "&Save As"; a trailing single ampersand is dropped.
  String Result;
  for (size_t I = 0; I < FCaption.size(); ++I) {
    if (FCaption[I] == u'&') {
      // "&&" stands for one ampersand; a single one marks the hot key.
      if (I + 1 < FCaption.size() && FCaption[I + 1] == u'&') {
        Result += u'&';
        ++I;
      }
      continue;
    }
    Result += FCaption[I];
  }
  return Result;
}

TvlCustomGridView* TvlGridLevel::MakeVisible() {
  if (IsRoot()) return nullptr;
  if (IsTop()) {
    SetActive(true);
    // The view is returned only if activation took effect, which needs a grid.
    return Active() ? FGridView : nullptr;
  }
  // A deeper level: its detail opens under a master row of the parent's view.
  TvlCustomGridView* Master = FParent ? FParent->MakeVisible() : nullptr;
  return Master ? Master->ViewData()->MakeDetailVisible(this) : nullptr;
}

void TvlGridLevel::VisibleChildrenChanged(TvlGridLevel* AChild) {
  // The count before the refresh is passed along with the new count.
  const Integer OldCount = VisibleCount();
  RefreshVisibleItems();
  if (FGridView) FGridView->DetailVisibleChanged(AChild, OldCount, VisibleCount());
}

TObject* TvlGridLevel::CreateLinkObject(TvlCustomDataRelation* ARelation, Integer ARecordIndex) {
  TvlCustomGridView* AGridView = FGridView;
  // The handler may swap the pattern view; when the pattern is null or the level is hidden, no
  // clone is made.
  if (Assigned(FOnGetGridView)) FOnGetGridView(this, nullptr, AGridView);
  if (!AGridView || !FVisible) return nullptr;
  TvlCustomGridView* Clone = CreateFrom(AGridView->ClassType(), &TvlCustomGridView::CreateCloned, FControl);
  Clone->BeginUpdate();
  {
    // The clone's update is closed with CancelUpdate on every exit.
    Finally done([&] { Clone->CancelUpdate(); });
    Clone->AssignPattern(AGridView);
    TvlCustomDataRelationList* Relations = Clone->DataController()->Relations();
    // Relations are copied from the level's own view when it has one, and otherwise from the
    // handler's view.
    TvlCustomGridView* Source = FGridView ? FGridView : AGridView;
    Relations->BeginUpdate();
    {
      Finally endRelations([&] { Relations->EndUpdate(); });
      Relations->Assign(Source->DataController()->Relations());
    }
    // The clone is bound to the given relation and master record.
    Clone->DataController()->SetMasterRelation(ARelation, ARecordIndex);
    Clone->SetLevel(this);
  }
  // The pattern view records the clone.
  AGridView->AddClone(Clone);
  return Clone;
}

// Properties.

Boolean TvlGridLevel::Active() { return FControl && FControl->ActiveLevel() == this; }

void TvlGridLevel::SetActive(Boolean Value) {
  if (!FControl) return;
  if (Value) {
    // Only top levels can be activated; deeper levels ignore true.
    if (IsTop()) FControl->SetActiveLevel(this);
  } else if (Active()) {
    FControl->SetActiveLevel(nullptr);
  }
}

Boolean TvlGridLevel::ActuallyVisible() {
  if (IsRoot()) return true;
  // A level is shown when it and every ancestor are visible and, for a top level, when it is also
  // the active one.
  return FVisible && (!IsTop() || Active()) && FParent && FParent->ActuallyVisible();
}

Boolean TvlGridLevel::CanBeVisible() {
  if (IsRoot()) return true;
  // Like ActuallyVisible, but activation is ignored.
  return FVisible && FParent && FParent->CanBeVisible();
}

void TvlGridLevel::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(true);
}

void TvlGridLevel::SetGridView(TvlCustomGridView* Value) {
  if (FGridView == Value) return;
  // A view belongs to one level at a time, so another level that holds it lets go first.
  if (Value && Value->Level() && Value->Level() != this) Value->Level()->SetGridView(nullptr);
  TvlCustomGridView* Old = FGridView;
  Boolean OldFocused = false;
  if (Old) {
    // Focus is remembered so it can pass to the new view.
    OldFocused = Old->Focused();
    Old->BeginUpdate();
    {
      Finally done([&] { Old->CancelUpdate(); });
      DestroyChildRelations();
    }
    Old->SetLevel(nullptr);
  }
  FGridView = Value;
  if (Value && FControl && Value->Control() != FControl) Value->SetControl(FControl);
  if (FParent) FParent->RefreshVisibleItems();
  if (Value) {
    Value->BeginUpdate();
    Finally done([&] { Value->EndUpdate(); });
    // The old view's master mode is reset inside the new view's update.
    if (Old) Old->DataController()->SetMasterMode(nullptr, true);
    Value->SetLevel(this);
    UpdateMasterMode();
    // Master mode and child relations both need the new view's data controller, so they follow
    // SetLevel.
    CreateChildRelations();
    Changed(false);
  } else if (Old) {
    Old->DataController()->SetMasterMode(nullptr, true);
    Changed(false);
  }
  if (FControl && !FControl->IsDestroying()) {
    if (!Value) {
      if (Old && OldFocused) Old->SetFocused(false);
    } else if (OldFocused || (!Old && !FControl->FocusedView())) {
      Value->SetFocused(true);
    }
  }
  // The old view goes back to its storage control when it sits elsewhere and is not being
  // destroyed.
  if (Old && !Old->IsDestroying() && Old->StorageControl() && Old->Control() != Old->StorageControl())
    Old->SetControl(Old->StorageControl());
}

void TvlGridLevel::SetImageIndex(Integer Value) {
  if (Value < -1) Value = -1;
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(true);
}

Integer TvlGridLevel::Index() {
  if (!FParent) return -1;
  // Returns -1 without a parent.
  return static_cast<Integer>(std::find(FParent->FItems.begin(), FParent->FItems.end(), this) - FParent->FItems.begin());
}

void TvlGridLevel::SetIndex(Integer Value) {
  if (FParent) FParent->MoveItem(this, Value);
}

// With a grid, the root is the grid's Levels object; without one, it is any level that has no
// parent.
Boolean TvlGridLevel::IsRoot() { return FControl ? FControl->Levels() == this : !FParent; }

Boolean TvlGridLevel::IsTop() { return FParent && FParent->IsRoot(); }

Integer TvlGridLevel::Level() {
  Integer Result = -1;
  // The root gives -1, a top level 0 and its children 1.
  for (TvlGridLevel* L = FParent; L; L = L->FParent) ++Result;
  return Result;
}

void TvlGridLevel::SetMaxDetailHeight(Integer Value) {
  // 0 means no cap in CheckHeight.
  if (Value < 0) Value = 0;
  if (FMaxDetailHeight == Value) return;
  FMaxDetailHeight = Value;
  Changed(true);
}

// The values are copied; the level keeps its own object.
void TvlGridLevel::SetOptions(TvlGridLevelOptions* Value) { FOptions->Assign(Value); }
void TvlGridLevel::SetStyles(TvlGridLevelStyles* Value) { FStyles->Assign(Value); }

void TvlGridLevel::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  InGridUpdate(FControl, [&] {
    FVisible = Value;
    // Master mode is restored before the parent learns of the change; on hiding it is cleared only
    // at the end.
    if (Value && FGridView) UpdateMasterMode();
    if (FParent) FParent->VisibleChildrenChanged(this);
    if (!Value)
      SetActive(false);
    else if (FControl && !FControl->ActiveLevel())
      SetActive(true);
    Changed(true);
    // The grid rechecks its focused view after the visibility change.
    if (FControl) FControl->CheckFocusedView();
    if (!Value && FGridView) UpdateMasterMode();
  });
}

Integer TvlGridLevel::VisibleIndex() {
  if (!FParent) return -1;
  auto& V = FParent->FVisibleItems;
  auto it = std::find(V.begin(), V.end(), this);
  // Returns -1 when the level is hidden or has no parent.
  return it == V.end() ? -1 : static_cast<Integer>(it - V.begin());
}

// Streaming.

void TvlGridLevel::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  // Only children owned by Root are streamed as children.
  for (TvlGridLevel* Item : FItems)
    if (Item->Owner() == Root) Proc(Item);
}

void TvlGridLevel::SetChildOrder(TComponent* Child, Integer Order) {
  inherited::SetChildOrder(Child, Order);
  // The streamed order is applied only to this level's own children.
  if (auto* L = dynamic_cast<TvlGridLevel*>(Child); L && L->FParent == this) L->SetIndex(Order);
}

TComponent* TvlGridLevel::GetParentComponent() {
  // A top level's parent component is the grid, so streaming places it under the grid.
  if (IsTop()) return FControl;
  return FParent;
}

void TvlGridLevel::SetParentComponent(TComponent* Value) {
  // A grid makes its root level the parent; a level becomes the parent itself; any other component
  // is ignored.
  if (auto* Grid = dynamic_cast<TvlCustomGrid*>(Value))
    SetParent(Grid->Levels());
  else if (auto* L = dynamic_cast<TvlGridLevel*>(Value))
    SetParent(L);
}
