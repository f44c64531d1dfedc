#include "lib/grid/table/vlGridTableColumnMoving.h"

#include <algorithm>

#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableStandIns.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/vlGrid.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridColumnHeaderMovingObject)
CL_IMPLEMENT_CLASS(TvlGridColumnHorzSizingObject)

// --- Column moving ------------------------------------------------------------------------------

void TvlGridColumnHeaderMovingObject::Create(TvlGridColumn* ASourceItem, Integer ASourceItemContainerKind) {
  FSourceItem = ASourceItem;
  FSourceItemContainerKind = ASourceItemContainerKind;
}

TvlGridTableView* TvlGridColumnHeaderMovingObject::GridView() const { return FSourceItem->GridView(); }

Boolean TvlGridColumnHeaderMovingObject::CanHide() {
  return FSourceItem->CanMove() && GridView()->VisibleColumnCount() > 1;
}

Boolean TvlGridColumnHeaderMovingObject::CanRemove() {
  if (!FSourceItem->VisibleForCustomization()) return false;
  if (FSourceItemContainerKind == vlGridItemContainerGroupByBox) return FSourceItem->CanGroup();
  if (FSourceItemContainerKind == vlGridItemContainerHeader)
    return CanHide() && (FCustomizationFormOpen || GridView()->OptionsCustomize()->ItemHiding());
  return false;
}

void TvlGridColumnHeaderMovingObject::SetDestination(Integer AKind, Integer AZoneIndex) {
  if (AKind == vlGridItemContainerGroupByBox && !FSourceItem->CanGroup()) AKind = vlGridItemContainerNone;
  if (AKind == vlGridItemContainerCustomizationForm &&
      FSourceItemContainerKind != vlGridItemContainerCustomizationForm && !CanRemove())
    AKind = vlGridItemContainerNone;
  FDestItemContainerKind = AKind;
  FDestZoneIndex = AKind == vlGridItemContainerNone ? -1 : AZoneIndex;
}

void TvlGridColumnHeaderMovingObject::SetDestinationAt(const TPoint& P) {
  TvlGridTableViewInfo* VI = GridView()->ViewInfo();
  const std::pair<TvlGridColumnContainerViewInfo*, Integer> Containers[] = {
      {VI->GroupByBoxViewInfo(), vlGridItemContainerGroupByBox}, {VI->HeaderViewInfo(), vlGridItemContainerHeader}};
  for (const auto& [Container, Kind] : Containers) {
    if (!Container) continue;
    if (TvlGridItemContainerZone* Zone = Container->GetZone(P)) {
      const Integer Index = Zone->ItemIndex;
      Free(Zone);
      SetDestination(Kind, Index);
      return;
    }
  }
  SetDestination(vlGridItemContainerNone, -1);
}

Boolean TvlGridColumnHeaderMovingObject::IsRealMove() {
  Integer Own = -1;
  if (FDestItemContainerKind == vlGridItemContainerHeader) {
    if (FSourceItemContainerKind == vlGridItemContainerGroupByBox) return true;
    if (FSourceItemContainerKind == vlGridItemContainerHeader) Own = FSourceItem->VisibleIndex();
  } else if (FDestItemContainerKind == vlGridItemContainerGroupByBox) {
    Own = FSourceItem->GroupIndex();
  }
  return Own < 0 || (FDestZoneIndex != Own && FDestZoneIndex != Own + 1);
}

Boolean TvlGridColumnHeaderMovingObject::CanDrop() {
  if (FDestZoneIndex < 0) return false;
  if (FDestItemContainerKind == vlGridItemContainerHeader) return !FSourceItem->Visible() || IsRealMove();
  if (FDestItemContainerKind == vlGridItemContainerGroupByBox) return FSourceItem->GroupIndex() < 0 || IsRealMove();
  return false;
}

void TvlGridColumnHeaderMovingObject::EndDragAndDrop(Boolean Accepted) {
  if (!Accepted) return;
  TvlGridTableView* V = GridView();
  TvlCustomGrid* Grid = V->Grid();
  TDispatchHold Hold(V);  // OnColumnPosChanged and the grouping's reports may free the grid
  TvlGridColumn* Column = FSourceItem;
  const Integer PrevGroupIndex = Column->GroupIndex();
  Boolean Changed = false;
  if (Grid) Grid->BeginUpdate();
  {
    Finally End([&] {
      if (Grid && !V->IsDestroying()) Grid->EndUpdate();
    });
    if (FDestItemContainerKind == vlGridItemContainerHeader && CanDrop()) {
      const Integer Count = V->VisibleColumnCount();
      if (FDestZoneIndex >= Count) {
        Column->SetIndex(V->ColumnCount() - 1);
      } else {
        Integer Index = V->VisibleColumns(FDestZoneIndex)->Index();
        if (Column->Index() < Index) --Index;
        Column->SetIndex(Index);
      }
      if (V->IsDestroying()) return;
      if (FSourceItemContainerKind == vlGridItemContainerGroupByBox && Column->CanGroup()) Column->GroupBy(-1, true);
      if (V->IsDestroying()) return;
      Column->SetVisible(true);
      Changed = true;
    } else if (FDestItemContainerKind == vlGridItemContainerGroupByBox && CanDrop()) {
      Integer Index = FDestZoneIndex;
      if (PrevGroupIndex >= 0 && PrevGroupIndex < Index) --Index;
      Column->GroupBy(Index, true);
      Changed = true;
    } else if (FDestItemContainerKind != vlGridItemContainerHeader &&
               FDestItemContainerKind != vlGridItemContainerGroupByBox && CanRemove()) {
      if (FSourceItemContainerKind == vlGridItemContainerHeader) {
        if (CanHide()) {
          Column->SetVisible(false);
          Changed = true;
        }
      } else if (FSourceItemContainerKind == vlGridItemContainerGroupByBox) {
        const Boolean CanShow = !(FDestItemContainerKind == vlGridItemContainerCustomizationForm ||
                                  (V->OptionsCustomize()->ItemHiding() && CanHide()) || FCustomizationFormOpen);
        Column->GroupBy(-1, CanShow);
        Changed = true;
      }
    }
    if (V->IsDestroying()) return;
  }
  if (V->IsDestroying()) return;
  if (Column->GroupIndex() != PrevGroupIndex) {
    V->Controller()->MakeFocusedRecordVisible();
    if (V->IsDestroying()) return;
  }
  if (Changed) V->DoColumnPosChanged(Column);
}

// --- Column sizing ------------------------------------------------------------------------------

void TvlGridColumnHorzSizingObject::Create(TvlGridColumn* AColumn, Integer AStartX) {
  FColumn = AColumn;
  FSourceX = AStartX;
  FDestPointX = AStartX;
  TRect R;
  auto* VI = static_cast<TvlGridTableViewInfo*>(AColumn->GridView()->ViewInfo());
  FOriginalSize = VI->GetColumnHeaderBounds(AColumn, R) ? R.Width() : AColumn->Width();
  AColumn->GridView()->Controller()->SetHorzSizingColumn(AColumn);
}

void TvlGridColumnHorzSizingObject::Destroy() {
  if (!FEnded) FColumn->GridView()->Controller()->SetHorzSizingColumn(nullptr);
  inherited::Destroy();
}

Boolean TvlGridColumnHorzSizingObject::DragAndDrop(Integer X) {
  if (X == FDestPointX) return false;
  FDestPointX = X;
  return true;
}

Integer TvlGridColumnHorzSizingObject::CurrentSize() {
  return std::max(FOriginalSize + FDestPointX - FSourceX, std::max(FColumn->MinWidth(), 0));
}

void TvlGridColumnHorzSizingObject::EndDragAndDrop(Boolean Accepted) {
  TvlGridTableView* V = FColumn->GridView();
  FEnded = true;
  V->Controller()->SetHorzSizingColumn(nullptr);
  const Integer Size = CurrentSize();
  if (!Accepted || Size == FOriginalSize) return;
  TDispatchHold Hold(V);  // OnColumnSizeChanged may free the grid
  FColumn->ForceWidth(Size);
  if (V->IsDestroying()) return;
  V->DoColumnSizeChanged(FColumn);
}
