#include "lib/bars/docks/nbDockControls.h"

#include <algorithm>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "platform/win/Gdi.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbDockRow)
CL_IMPLEMENT_CLASS(TnbDockControl)

namespace {
constexpr TAlign SideAlign[] = {alNone, alLeft, alTop, alRight, alBottom};
}  // namespace

// --- TnbDockRow -------------------------------------------------------------------

TnbBar* TnbDockRow::GetCol(Integer Index) const {
  if (Index < 0 || Index >= ColCount()) TList::Error(u"List index out of bounds (%d)", Index);
  return FCols[static_cast<size_t>(Index)];
}

TnbBarControl* TnbDockRow::GetColControl(Integer Index) const { return GetCol(Index)->Control(); }

Integer TnbDockRow::IndexOf(const TnbBar* ABar) const {
  for (size_t i = 0; i < FCols.size(); ++i)
    if (FCols[i] == ABar) return static_cast<Integer>(i);
  return -1;
}

// --- TnbDockControl ---------------------------------------------------------------

void TnbDockControl::CreateEx(TComponent* AOwner, TnbBarDockingStyle ADockingStyle, TnbBarManager* ABarManager) {
  inherited::Create(AOwner);
  FAllowDocking = true;
  FDockingStyle = ADockingStyle;
  FBarManager = ABarManager;
  if (FBarManager) {
    FBarManager->AddDockControl(this);
    if (ADockingStyle != dsNone) {
      SetAlign(SideAlign[ADockingStyle]);
      // An empty built-in dock takes no room until bars or stored sizes come.
      if (ADockingStyle == dsLeft || ADockingStyle == dsRight)
        SetWidth(0);
      else
        SetHeight(0);
      SetParent(FBarManager->Owner());
    }
  }
}

void TnbDockControl::Destroy() {
  // The bars of the rows forget their row; their windows are children of
  // this dock and go with it.
  for (TnbDockRow* row : FRows) {
    for (TnbBar* bar : row->FCols)
      if (bar->DockRow() == row) bar->SetDockRow(nullptr);
    Free(row);
  }
  FRows.clear();
  // Freed with its parent before the manager (children go before owned
  // components): the manager forgets it.
  if (FBarManager) FBarManager->RemoveDockControl(this);
  FBarManager = nullptr;
  inherited::Destroy();
}

TnbDockRow* TnbDockControl::GetRow(Integer Index) const {
  if (Index < 0 || Index >= RowCount()) TList::Error(u"List index out of bounds (%d)", Index);
  return FRows[static_cast<size_t>(Index)];
}

Integer TnbDockControl::IndexOfRow(const TnbDockRow* ARow) const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i] == ARow) return static_cast<Integer>(i);
  return -1;
}

TnbDockRow* TnbDockControl::AddRow() { return InsertRow(RowCount()); }

TnbDockRow* TnbDockControl::InsertRow(Integer AIndex) {
  if (AIndex < 0 || AIndex > RowCount()) TList::Error(u"List index out of bounds (%d)", AIndex);
  TnbDockRow* row = New<TnbDockRow>();
  row->FDockControl = this;
  FRows.insert(FRows.begin() + AIndex, row);
  return row;
}

void TnbDockControl::RemoveBarFromRow(TnbBar* ABar) {
  TnbDockRow* row = ABar->DockRow();
  ABar->SetDockRow(nullptr);
  const Integer index = IndexOfRow(row);
  if (index < 0) return;
  const Integer col = row->IndexOf(ABar);
  if (col >= 0) row->FCols.erase(row->FCols.begin() + col);
  if (row->FCols.empty()) {
    FRows.erase(FRows.begin() + index);
    Free(row);
  }
}

void TnbDockControl::MoveBarToRow(TnbBar* ABar, TnbDockRow* ARow) {
  if (ABar->DockRow() == ARow) return;
  // The target row stays even when the bar leaves it empty first.
  ARow->FCols.push_back(ABar);
  TnbDockRow* old = ABar->DockRow();
  ABar->SetDockRow(ARow);
  if (old) {
    ABar->SetDockRow(old);
    old->DockControl()->RemoveBarFromRow(ABar);
    ABar->SetDockRow(ARow);
  }
}

void TnbDockControl::DeleteEmptyRows() {
  for (Integer i = RowCount() - 1; i >= 0; --i)
    if (FRows[static_cast<size_t>(i)]->FCols.empty()) {
      Free(FRows[static_cast<size_t>(i)]);
      FRows.erase(FRows.begin() + i);
    }
}

Integer TnbDockControl::GetBarPositionAt(TnbBarControl*, const TPoint& AScreenPoint, Boolean AOneOnRow) {
  if (AOneOnRow) return 0;
  const TPoint p = ScreenToClient(AScreenPoint);
  return std::max(IsVertical() ? p.Y : p.X, 0);
}

void TnbDockControl::AddBarControl(TnbBarControl* ABarControl, const TPoint& AScreenPoint, Boolean AUpdate) {
  TnbBar* bar = ABarControl->Bar();
  ABarControl->SetParent(this);
  if (bar->DockRow() && bar->DockRow()->DockControl() != this) bar->DockRow()->DockControl()->RemoveBarFromRow(bar);
  if (!bar->DockRow()) {
    // The bar's row when it exists and may be shared, else a new row there
    // (never empty rows before it).
    const Integer index = std::clamp(bar->Row(), 0, RowCount());
    const Boolean ownRow = bar->OneOnRow() || bar->WholeRow();
    TnbDockRow* row = index < RowCount() ? FRows[static_cast<size_t>(index)] : nullptr;
    if (row && !row->FCols.empty() && (ownRow || row->FCols.front()->OneOnRow() || row->FCols.front()->WholeRow()))
      row = nullptr;
    if (!row) row = InsertRow(index);
    row->FCols.push_back(bar);
    bar->SetDockRow(row);
  }
  const Integer position = GetBarPositionAt(ABarControl, AScreenPoint, bar->OneOnRow() || bar->WholeRow());
  if (IsVertical())
    bar->FDockedTop = position;
  else
    bar->FDockedLeft = position;
  if (AUpdate) UpdateDock();
}

void TnbDockControl::RemoveBarControl(TnbBarControl* ABarControl, Boolean AUpdate) {
  TnbBar* bar = ABarControl->Bar();
  if (bar && bar->DockRow() && bar->DockRow()->DockControl() == this) RemoveBarFromRow(bar);
  if (AUpdate) UpdateDock();
}

Integer TnbDockControl::RowIndexAt(const TPoint& AClientPoint, Boolean& ABefore, Boolean& AAfter) {
  ABefore = AAfter = false;
  const Integer along = IsVertical() ? AClientPoint.X : AClientPoint.Y;
  if (along < 0) {
    ABefore = true;
    return 0;
  }
  Integer start = 0;
  for (Integer i = 0; i < RowCount(); ++i) {
    Integer size = 0;
    for (TnbBar* bar : FRows[static_cast<size_t>(i)]->FCols)
      if (TnbBarControl* c = bar->Control()) size = std::max(size, IsVertical() ? c->Width() : c->Height());
    if (along < start + size) return i;
    start += size;
  }
  AAfter = true;
  return RowCount();
}

void TnbDockControl::MoveBarControl(TnbBarControl* ABarControl, const TPoint& AScreenPoint) {
  TnbBar* bar = ABarControl->Bar();
  Boolean before, after;
  const Integer index = RowIndexAt(ScreenToClient(AScreenPoint), before, after);
  TnbDockRow* target = nullptr;
  if (!before && !after && index < RowCount()) target = FRows[static_cast<size_t>(index)];
  if (!target || target != bar->DockRow()) {
    if (!target || (target->ColCount() > 0 && (bar->OneOnRow() || bar->WholeRow())))
      target = InsertRow(before ? 0 : (after ? RowCount() : index));
    MoveBarToRow(bar, target);
  }
  const Integer position = GetBarPositionAt(ABarControl, AScreenPoint, bar->OneOnRow() || bar->WholeRow());
  if (IsVertical())
    bar->FDockedTop = position;
  else
    bar->FDockedLeft = position;
  UpdateDock();
}

void TnbDockControl::AssignPositions() {
  for (Integer i = 0; i < RowCount(); ++i)
    for (TnbBar* bar : FRows[static_cast<size_t>(i)]->FCols) {
      bar->FRow = i;
      if (TnbBarControl* c = bar->Control()) {
        if (IsVertical())
          bar->FDockedTop = c->Top();
        else
          bar->FDockedLeft = c->Left();
      }
    }
}

TRect TnbDockControl::DockingZone() {
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  TRect r{origin.X, origin.Y, origin.X + Width(), origin.Y + Height()};
  const Integer zone = FBarManager && FBarManager->Bars() ? FBarManager->Bars()->DockingZoneSize() : 0;
  switch (FDockingStyle) {
    case dsLeft: r.Right += zone; break;
    case dsTop: r.Bottom += zone; break;
    case dsRight: r.Left -= zone; break;
    case dsBottom: r.Top -= zone; break;
    default: break;
  }
  return r;
}

void TnbDockControl::UpdateDock() {
  if (FBarManager && (FBarManager->IsLoading() || FBarManager->IsDestroying())) return;
  // Row after row (at the rows' bounds, so that the windows lie in the
  // zones that RowAtPos reads), each bar window at its bar's position
  // along the dock. The dock's own alignment waits until every window is
  // placed and runs only when one of them asked for it; a layout that
  // moves nothing repaints nothing.
  Boolean moved = false;
  DisableAlign();
  {
    Finally enable([&] { EnableAlign(); });
    Integer start = 0;
    const Integer indent = FRows.size() > 1 ? RowIndent() : 0;
    for (size_t r = 0; r < FRows.size(); ++r) {
      Integer size = 0;
      for (TnbBar* bar : FRows[r]->FCols) {
        TnbBarControl* c = bar->Control();
        if (!c) continue;
        const TPoint extent = c->CalcSize(FDockingStyle);
        const TRect old = c->BoundsRect();
        const TPoint at = IsVertical() ? TPoint{start, bar->DockedTop()} : TPoint{bar->DockedLeft(), start};
        if (old != TRect{at.X, at.Y, at.X + extent.X, at.Y + extent.Y}) {
          c->SetBounds(at.X, at.Y, extent.X, extent.Y);
          moved = moved || old != c->BoundsRect();
        }
        size = std::max(size, IsVertical() ? extent.X : extent.Y);
      }
      // A row that shows no window takes no room, not even its indent.
      if (size > 0 && r + 1 < FRows.size()) size += indent;
      start += size;
    }
  }
  if (moved && HandleAllocated()) Invalidate();
  UpdateSize();
}

Integer TnbDockControl::RowIndent() {
  TnbBarPainter* painter = GetPainter();
  return painter ? painter->BarDockedGetRowIndent() : 0;
}

void TnbDockControl::UpdateSize() {
  if (FDockingStyle == dsNone) return;
  // Until bars first come, the dock keeps the size it was given (the
  // stored dock sizes of a form); after that it is as thick as its rows.
  if (FRows.empty() && !FHadRows) return;
  FHadRows = true;
  const Integer size = GetDockSize();
  const Integer old = IsVertical() ? Width() : Height();
  if (size == old) return;
  // A right or bottom dock keeps its far edge: it moves by what it grows
  // or shrinks, with its parent's alignment held around the change.
  TWinControl* parent = Parent();
  if (parent) parent->DisableAlign();
  {
    Finally enable([&] {
      if (parent) parent->EnableAlign();
    });
    switch (FDockingStyle) {
      case dsLeft: SetWidth(size); break;
      case dsRight: SetBounds(Left() + Width() - size, Top(), size, Height()); break;
      case dsTop: SetHeight(size); break;
      default: SetBounds(Left(), Top() + Height() - size, Width(), size); break;
    }
  }
  // The open menus of this dock's manager close: what they were opened
  // from may have moved. Not while the active window holds the mouse (a
  // drag or a click in progress).
  TCustomnbBarControl* active = nbGetActiveBarControl();
  if (!active || !Visible() || !nbIsBarControlAlive(active)) return;
  if (win::GetCapture() && win::GetCapture() == (active->HandleAllocated() ? active->Handle() : nullptr)) return;
  if (FBarManager && active->BarManager() != FBarManager) return;
  active->HideAll();
}

TnbBarPainter* TnbDockControl::GetPainter() { return FBarManager ? FBarManager->DefaultPainter() : nullptr; }

// --- Row zones -------------------------------------------------------------

namespace {
constexpr Integer ZoneBand = 5;
}  // namespace

Integer TnbDockControl::GetRowSize(Integer AIndex) {
  TnbDockRow* row = GetRow(AIndex);
  if (!row) return 0;
  Integer size = 0;
  Boolean shown = false;
  for (TnbBar* bar : row->FCols)
    if (TnbBarControl* c = bar->Control()) {
      shown = true;
      size = std::max(size, IsVertical() ? c->Width() : c->Height());
    }
  if (!shown) return 0;
  if (AIndex < RowCount() - 1)
    if (TnbBarPainter* painter = GetPainter()) size += painter->BarDockedGetRowIndent();
  return size;
}

TRect TnbDockControl::GetRowBounds(Integer AIndex) {
  if (AIndex < 0 || AIndex >= RowCount()) return TRect{};
  Integer start = 0;
  const Boolean dragging = FBarManager && FBarManager->Bars() && FBarManager->Bars()->IsMoving();
  if (dragging && (FDockingStyle == dsRight || FDockingStyle == dsBottom)) {
    start = FDockingStyle == dsRight ? ClientWidth() : ClientHeight();
    for (Integer i = AIndex; i < RowCount(); ++i) start -= GetRowSize(i);
  } else {
    for (Integer i = 0; i < AIndex; ++i) start += GetRowSize(i);
  }
  const Integer size = GetRowSize(AIndex);
  if (IsVertical()) return TRect{start, 0, start + size, ClientHeight()};
  return TRect{0, start, ClientWidth(), start + size};
}

Integer TnbDockControl::GetRowsSize() {
  Integer result = 0;
  for (Integer i = 0; i < RowCount(); ++i) result += GetRowSize(i);
  return result;
}

Boolean TnbDockControl::GetSunkenBorder() { return FBarManager && FBarManager->SunkenBorder(); }

Integer TnbDockControl::GetDockSize() {
  const Integer rows = GetRowsSize();
  return rows > 0 && GetSunkenBorder() ? rows + 2 : rows;
}

namespace {
// Zone AKind of the span [AStart, AEnd) across the rows.
void ZoneOfSpan(Integer AKind, Boolean ANearSide, Integer AZone, Integer& AStart, Integer& AEnd) {
  const Integer band = ANearSide ? AStart + (AZone - ZoneBand) / 2 : AEnd - (AZone - ZoneBand) / 2 - ZoneBand;
  switch (AKind) {
    case 0: AEnd = band; break;
    case 1: AStart = band; AEnd = band + ZoneBand; break;
    default: AStart = band + ZoneBand; break;
  }
}
}  // namespace

void TnbDockControl::GetZoneBounds(Integer ARow, Integer AKind, Integer& AStart, Integer& AEnd) {
  const Integer zone = FBarManager && FBarManager->Bars() ? FBarManager->Bars()->DockingZoneSize() : 0;
  const Boolean nearSide = IsLeftOrTop();
  const Integer extent = FDockingStyle == dsRight ? ClientWidth() : ClientHeight();
  if (ARow < 0) {
    AStart = nearSide ? -zone : extent - GetRowsSize() - zone;
    AEnd = AStart + zone;
  } else if (ARow >= RowCount()) {
    AStart = nearSide ? GetRowsSize() : extent;
    AEnd = AStart + zone;
  } else {
    const TRect r = GetRowBounds(ARow);
    AStart = IsVertical() ? r.Left : r.Top;
    AEnd = IsVertical() ? r.Right : r.Bottom;
  }
  ZoneOfSpan(AKind, nearSide, zone, AStart, AEnd);
}

Integer TnbDockControl::RowAtPos(const TPoint& AClientPoint, Boolean& ANewRow) {
  ANewRow = true;
  if (RowCount() == 0) return 0;
  const Integer c = IsVertical() ? AClientPoint.X : AClientPoint.Y;
  // The spans of row -1 and of every row, computed once per call (the
  // zones of GetZoneBounds, which runs on every mouse move of a drag).
  const Integer zone = FBarManager && FBarManager->Bars() ? FBarManager->Bars()->DockingZoneSize() : 0;
  const Boolean nearSide = IsLeftOrTop();
  // Row -1 and every row as [start, end) pairs; sizes of the rows.
  Integer spans[2 * 33];
  std::vector<Integer> more;
  Integer* span = spans;
  if (RowCount() + 1 > 33) {
    more.resize(size_t(2 * (RowCount() + 1)));
    span = more.data();
  }
  Integer rowsSize = 0;
  const Boolean farAnchored = !nearSide && FBarManager && FBarManager->Bars() && FBarManager->Bars()->IsMoving();
  const Integer extent = FDockingStyle == dsRight ? ClientWidth() : ClientHeight();
  Integer sizesLocal[33];
  std::vector<Integer> sizesMore;
  Integer* sizes = sizesLocal;
  if (RowCount() > 33) {
    sizesMore.resize(size_t(RowCount()));
    sizes = sizesMore.data();
  }
  for (Integer i = 0; i < RowCount(); ++i) {
    sizes[i] = GetRowSize(i);
    rowsSize += sizes[i];
  }
  span[0] = nearSide ? -zone : extent - rowsSize - zone;
  span[1] = span[0] + zone;
  Integer start = farAnchored ? extent - rowsSize : 0;
  for (Integer i = 0; i < RowCount(); ++i) {
    span[2 * (i + 1)] = start;
    span[2 * (i + 1) + 1] = start + sizes[i];
    start += sizes[i];
  }
  Integer found = -1;
  Boolean decided = false;
  ANewRow = false;
  for (Integer row = -1; row < RowCount() && !decided; ++row)
    for (Integer kind = 0; kind <= 2; ++kind) {
      Integer s = span[2 * (row + 1)], e = span[2 * (row + 1) + 1];
      ZoneOfSpan(kind, nearSide, zone, s, e);
      if (s <= c && c < e) {
        found = kind == 0 ? row : row + 1;
        ANewRow = kind == 1;
        decided = true;
        break;
      }
    }
  if (found < 0) {
    ANewRow = true;
    return c >= rowsSize ? RowCount() : 0;
  }
  if (found >= RowCount()) ANewRow = true;
  return found;
}

void TnbDockControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_NCCALCSIZE:
      inherited::WndProc(Message);
      if (GetSunkenBorder()) {
        auto* r = reinterpret_cast<win::RECT*>(Message.LParam);
        r->left += 1;
        r->top += 1;
        r->right -= 1;
        r->bottom -= 1;
      }
      return;
    case win::WM_NCPAINT:
      if (GetSunkenBorder() && HandleAllocated()) {
        win::HDC dc = win::GetWindowDC(Handle());
        win::RECT r{0, 0, Width(), Height()};
        win::DrawEdge(dc, &r, win::EDGE_SUNKEN, win::BF_RECT);
        win::ReleaseDC(Handle(), dc);
        Message.Result = 0;
        return;
      }
      break;
    default:
      break;
  }
  inherited::WndProc(Message);
}
