/*
 * Keeps a dock's bars in rows, where each row is an ordered list of bars and each bar's window is
 * a child of the dock. AddBarControl, MoveBarControl and RemoveBarControl change the rows and the
 * bar's docked position, then call UpdateDock. UpdateDock lays out each row with CalcRowLayout and
 * resizes the dock through UpdateSize. The zone methods (GetRowBounds, GetZoneBounds, RowAtPos,
 * GetRowTargetPoint) measure the same row sizes to decide, during a drag, which row or new row a
 * mouse point targets. TnbBarDockControl is the published form variant, which adds its own colour,
 * sunken border and design-time minimum size on top of the manager's settings.
 */
#include "lib/bars/docks/nbDockControls.h"

#include <algorithm>

#include "lib/bars/core/nbBarAccessibility.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "platform/win/Gdi.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbDockRow)
CL_IMPLEMENT_CLASS(TnbDockControl)

namespace {
// Indexed directly by a TnbBarDockingStyle value, so its entries must stay in that enum's order,
// with dsNone first.
constexpr TAlign SideAlign[] = {alNone, alLeft, alTop, alRight, alBottom};
}  // namespace

// --- TnbDockRow -------------------------------------------------------------------

TnbBar* TnbDockRow::GetCol(Integer Index) const {
  // An out-of-range index raises through TList::Error, with the index in the message, before the
  // vector is read.
  if (Index < 0 || Index >= ColCount()) TList::Error(u"List index out of bounds (%d)", Index);
  return FCols[static_cast<size_t>(Index)];
}

// Null when the bar currently has no window, for example while it is hidden.
TnbBarControl* TnbDockRow::GetColControl(Integer Index) const { return GetCol(Index)->Control(); }

// Linear search; -1 when the bar is not in this row.
Integer TnbDockRow::IndexOf(const TnbBar* ABar) const {
  for (size_t i = 0; i < FCols.size(); ++i)
    if (FCols[i] == ABar) return static_cast<Integer>(i);
  return -1;
}

// --- TnbDockControl ---------------------------------------------------------------

void TnbDockControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The bitmap's OnChange is wired to BackgroundChanged, so any edit to it clears the cache and
  // repaints. The second bitmap is the cache that ClearBackgroundCache empties.
  FBackgroundBitmap = New<TBitmap>();
  FBackgroundBitmap->SetOnChange(TNotifyEvent(this, &TnbDockControl::BackgroundChanged));
  FBackgroundTempBitmap = New<TBitmap>();
  TControl::SetParentColor(true);
  FAllowDocking = true;
}

void TnbDockControl::CreateEx(TComponent* AOwner, TnbBarDockingStyle ADockingStyle, TnbBarManager* ABarManager) {
  Create(AOwner);
  FDockingStyle = ADockingStyle;
  if (ADockingStyle != dsNone) {
    TControl::SetAlign(SideAlign[ADockingStyle]);
    // An empty built-in dock takes no room until bars or stored sizes come.
    if (ADockingStyle == dsLeft || ADockingStyle == dsRight)
      SetWidth(0);
    else
      SetHeight(0);
  }
  SetBarManager(ABarManager);
  // Only a dock with a real side is parented to the manager's owner. A dsNone dock is left without
  // a parent here.
  if (FBarManager && ADockingStyle != dsNone) SetParent(FBarManager->Owner());
}

void TnbDockControl::Destroy() {
  nbReleaseBarHelpers(this);
  // The bars of the rows forget their row; their windows are children of
  // this dock and go with it.
  for (TnbDockRow* row : FRows) {
    // A bar's row is cleared only while it still points at this row, so a bar already
    // re-registered elsewhere keeps its new row.
    for (TnbBar* bar : row->FCols)
      if (bar->DockRow() == row) bar->SetDockRow(nullptr);
    Free(row);
  }
  FRows.clear();
  // Freed with its parent before the manager (children go before owned
  // components): the manager forgets it.
  SetBarManager(nullptr);
  FreeAndNil(FBackgroundTempBitmap);
  FreeAndNil(FBackgroundBitmap);
  nbReleaseBarHelpers(this);  // any asked for while it was taken apart
  inherited::Destroy();
}

void TnbDockControl::SetBarManager(TnbBarManager* Value) {
  // Setting the same manager again does nothing, so BarManagerChanged runs only on a real change.
  if (FBarManager == Value) return;
  if (FBarManager) {
    // Unsubscribes from the old manager before switching, so that manager no longer notifies or
    // lists this dock.
    FBarManager->RemoveFreeNotification(this);
    FBarManager->RemoveDockControl(this);
  }
  FBarManager = Value;
  if (FBarManager) {
    // FreeNotification makes Notification below run when the manager is freed, and that clears
    // this pointer.
    FBarManager->FreeNotification(this);
    FBarManager->AddDockControl(this);
  }
  BarManagerChanged();
}

void TnbDockControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // A freed manager is dropped through SetBarManager, which also removes this dock from its list
  // and runs BarManagerChanged.
  if (Operation == opRemove && AComponent == FBarManager) SetBarManager(nullptr);
}

// The base reaction only drops the cached background; TnbBarDockControl adds colour and frame
// updates.
void TnbDockControl::BarManagerChanged() { ClearBackgroundCache(); }

// An explicit style wins. Otherwise the style comes from the alignment, and alTop, alNone,
// alClient and any other value count as dsTop.
TnbBarDockingStyle TnbDockControl::DockingStyle() const {
  if (FDockingStyle != dsNone) return FDockingStyle;
  switch (TControl::Align()) {
    case alLeft: return dsLeft;
    case alRight: return dsRight;
    case alBottom: return dsBottom;
    default: return dsTop;
  }
}

// The base dock never reports loading; TnbBarDockControl overrides this.
Boolean TnbDockControl::IsLoadingRows() { return false; }

// --- Background ---------------------------------------------------------------------

void TnbDockControl::SetBackgroundBitmap(TBitmap* Value) {
  const Boolean wasEmpty = FBackgroundBitmap->Empty();
  // OnChange is detached during Assign so BackgroundChanged does not fire midway, then it is
  // reattached.
  FBackgroundBitmap->SetOnChange(TNotifyEvent());
  FBackgroundBitmap->Assign(Value);
  FBackgroundBitmap->SetOnChange(TNotifyEvent(this, &TnbDockControl::BackgroundChanged));
  // Fires once afterwards, unless nil was assigned to a bitmap that was already empty; in that
  // case nothing visible changed and nothing repaints.
  if (Value || !wasEmpty) BackgroundChanged(nullptr);
}

void TnbDockControl::BackgroundChanged(TObject*) {
  ClearBackgroundCache();
  // Only a window with a handle is invalidated. The bar windows are repainted in either case.
  if (HandleAllocated()) Invalidate();
  RepaintBarControls();
}

Boolean TnbDockControl::HasBackgroundBitmap() { return FBackgroundBitmap && !FBackgroundBitmap->Empty(); }

// The checks run in order: the dock's own bitmap, a painter with a native background, then the
// manager's bar background bitmap.
Boolean TnbDockControl::HasBackground() {
  if (HasBackgroundBitmap()) return true;
  if (!FBarManager) return false;
  if (TnbBarPainter* painter = GetPainter(); painter && painter->IsNativeBackground()) return true;
  return FBarManager->Backgrounds() && FBarManager->Backgrounds()->Bar() && !FBarManager->Backgrounds()->Bar()->Empty();
}

void TnbDockControl::FillBackground(win::HDC DC, const TRect& ADestR, const TRect& ASourceR, win::HBRUSH ABrush,
                                    TColor AColor) {
  // The dock's own bitmap wins, and a dock without a manager also fills from its own bitmap.
  if (HasBackgroundBitmap() || !FBarManager) {
    nbFillRectBackground(DC, ADestR, ASourceR, ABrush, AColor, FBackgroundBitmap);
    return;
  }
  TBitmap* bar = FBarManager->Backgrounds() ? FBarManager->Backgrounds()->Bar() : nullptr;
  if (bar && !bar->Empty()) {
    nbFillRectBackground(DC, ADestR, ASourceR, ABrush, AColor, bar);
    return;
  }
  const TRect client = ClientRect();
  // With an empty client rectangle the painter is not asked to fill.
  if (client.Right <= client.Left || client.Bottom <= client.Top) return;
  if (TnbBarPainter* painter = GetPainter())
    painter->DockControlFillBackground(this, DC, ADestR, ASourceR, client, ABrush, AColor);
}

void TnbDockControl::ClearBackgroundCache() {
  // Resizing to 0×0 drops the cached image so that it is rebuilt on the next fill.
  if (FBackgroundTempBitmap) FBackgroundTempBitmap->SetSize(0, 0);
}

void TnbDockControl::RepaintBarControls() {
  for (TnbDockRow* row : FRows)
    for (TnbBar* bar : row->FCols)
      if (TnbBarControl* c = bar->Control(); c && c->DockControl() == this) {
        // WM_NCPAINT with wParam 1 redraws the whole non-client frame, and Invalidate redraws the
        // client area. Only windows that currently belong to this dock are touched.
        if (c->HandleAllocated()) win::SendMessageW(c->Handle(), win::WM_NCPAINT, 1, 0);
        c->Invalidate();
      }
}

void TnbDockControl::UpdateColor() {
  // Without a manager, or with AutoDockColor set, the dock takes its parent's colour; otherwise it
  // takes the manager's dock colour.
  if (!FBarManager || FBarManager->AutoDockColor())
    TControl::SetParentColor(true);
  else
    TControl::SetColor(FBarManager->DockColor());
}

void TnbDockControl::RefreshFrames() {
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, so the one-pixel sunken-border inset
  // in WndProc is recomputed. Then each bar window hears of the frame change and the rows are laid
  // out again.
  if (HandleAllocated())
    win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE |
                          win::SWP_FRAMECHANGED);
  for (TnbDockRow* row : FRows)
    for (TnbBar* bar : row->FCols)
      if (TnbBarControl* c = bar->Control(); c && c->DockControl() == this) c->FrameChanged();
  UpdateDock();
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
  // AIndex may equal RowCount, which appends a row.
  if (AIndex < 0 || AIndex > RowCount()) TList::Error(u"List index out of bounds (%d)", AIndex);
  TnbDockRow* row = New<TnbDockRow>();
  // The row records its dock; RemoveBarFromRow and MoveBarToRow reach the owning dock through it.
  row->FDockControl = this;
  FRows.insert(FRows.begin() + AIndex, row);
  return row;
}

void TnbDockControl::RemoveBarFromRow(TnbBar* ABar) {
  TnbDockRow* row = ABar->DockRow();
  // The bar forgets its row first. If the row belongs to another dock, IndexOfRow returns -1 and
  // nothing else changes.
  ABar->SetDockRow(nullptr);
  const Integer index = IndexOfRow(row);
  if (index < 0) return;
  const Integer col = row->IndexOf(ABar);
  if (col >= 0) row->FCols.erase(row->FCols.begin() + col);
  // A row left empty is freed at once, and the rows after it move up by one index.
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
    // DockRow is briefly set back to the old row because RemoveBarFromRow finds the row through
    // the bar. It goes through the old row's own dock, which may be another dock. For example, a
    // bar alone in row 0 that is moved to row 1 leaves row 0 empty; row 0 is freed, so the bar's
    // row becomes index 0.
    ABar->SetDockRow(old);
    old->DockControl()->RemoveBarFromRow(ABar);
    ABar->SetDockRow(ARow);
  }
}

void TnbDockControl::DeleteEmptyRows() {
  // Walks backwards so that erasing an entry does not skip the one after it.
  for (Integer i = RowCount() - 1; i >= 0; --i)
    if (FRows[static_cast<size_t>(i)]->FCols.empty()) {
      Free(FRows[static_cast<size_t>(i)]);
      FRows.erase(FRows.begin() + i);
    }
}

Integer TnbDockControl::GetBarPositionAt(TnbBarControl*, const TPoint& AScreenPoint, Boolean AOneOnRow) {
  // Bars on their own row always start at 0. Other bars start at the point's client coordinate
  // along the dock, clamped to 0; for example, a point 40 px before a top dock's left edge gives
  // 0.
  if (AOneOnRow) return 0;
  const TPoint p = ScreenToClient(AScreenPoint);
  return std::max(IsVertical() ? p.Y : p.X, 0);
}

void TnbDockControl::AddBarControl(TnbBarControl* ABarControl, const TPoint& AScreenPoint, Boolean AUpdate) {
  TnbBar* bar = ABarControl->Bar();
  // The window is parented to this dock before any row work.
  ABarControl->SetParent(this);
  // A bar coming from another dock is first taken out of that dock's rows.
  if (bar->DockRow() && bar->DockRow()->DockControl() != this) bar->DockRow()->DockControl()->RemoveBarFromRow(bar);
  if (!bar->DockRow()) {
    // The bar's row when it exists and may be shared, else a new row there
    // (never empty rows before it).
    TnbDockRow* row = nullptr;
    if (FBarManager && FBarManager->BarsLoading() && bar->Row() >= 0) {
      // Restoring a stored layout: rows are made up to the bar's own (those
      // before it may stay empty and take no room), and the bar joins its
      // row whatever that row holds.
      while (RowCount() <= bar->Row()) AddRow();
      row = FRows[static_cast<size_t>(bar->Row())];
    } else {
      // The stored row is clamped into 0..RowCount. For example, with 3 rows, Row -1 gives 0 and
      // Row 7 gives 3, which makes a new last row.
      const Integer index = std::clamp(bar->Row(), 0, RowCount());
      const Boolean ownRow = bar->OneOnRow() || bar->WholeRow();
      row = index < RowCount() ? FRows[static_cast<size_t>(index)] : nullptr;
      // An existing row is shared only when neither the incoming bar nor the row's first bar wants
      // a row of its own. Otherwise a new row is inserted at that index and pushes the later rows
      // down.
      if (row && !row->FCols.empty() && (ownRow || row->FCols.front()->OneOnRow() || row->FCols.front()->WholeRow()))
        row = nullptr;
      if (!row) row = InsertRow(index);
    }
    row->FCols.push_back(bar);
    bar->SetDockRow(row);
  }
  const Integer position = GetBarPositionAt(ABarControl, AScreenPoint, bar->OneOnRow() || bar->WholeRow());
  if (IsVertical())
    bar->FDockedTop = position;
  else
    bar->FDockedLeft = position;
  // With AUpdate false the caller can add several bars and lay them out once.
  if (AUpdate) UpdateDock();
}

void TnbDockControl::RemoveBarControl(TnbBarControl* ABarControl, Boolean AUpdate) {
  TnbBar* bar = ABarControl->Bar();
  // The bar is removed only if its row lives in this dock.
  if (bar && bar->DockRow() && bar->DockRow()->DockControl() == this) RemoveBarFromRow(bar);
  if (AUpdate) UpdateDock();
}

Integer TnbDockControl::RowIndexAt(const TPoint& AClientPoint, Boolean& ABefore, Boolean& AAfter) {
  ABefore = AAfter = false;
  // Rows are stacked across the dock, so the coordinate across the dock selects the row. Here a
  // row's size is its tallest window, without the row indent.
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
    // For example, with rows 26 and 23 thick, 30 falls in row 1, [26,49), and 60 passes both rows,
    // so AAfter is set and 2 is returned.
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
  // A target row exists only when the point lies inside a row.
  if (!before && !after && index < RowCount()) target = FRows[static_cast<size_t>(index)];
  if (!target || target != bar->DockRow()) {
    // A new row is inserted when the point is outside all rows, or when a bar needing its own row
    // meets a non-empty row. It goes at 0 before the rows, at the end after them, and otherwise at
    // the hovered index, which pushes that row down.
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
      // Records each bar's row index and its window's current left or top. The loading branch of
      // AddBarControl reads these values back through Row().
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
  // The dock's screen rectangle is widened by the manager's zone size toward the form's interior.
  // For example, a zero-height top dock with zone 20 still offers a strip 20 px tall below its top
  // edge.
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  TRect r{origin.X, origin.Y, origin.X + Width(), origin.Y + Height()};
  const Integer zone = FBarManager && FBarManager->Bars() ? FBarManager->Bars()->DockingZoneSize() : 0;
  switch (DockingStyle()) {
    case dsLeft: r.Right += zone; break;
    case dsTop: r.Bottom += zone; break;
    case dsRight: r.Left -= zone; break;
    case dsBottom: r.Top -= zone; break;
    default: break;
  }
  return r;
}

void TnbDockControl::UpdateDock() {
  // Inside the manager's update the end of the update lays out.
  if (FBarManager && (FBarManager->IsUpdateLocked() || FBarManager->IsLoading() || FBarManager->IsDestroying()))
    return;
  // Row after row (at the rows' bounds, so that the windows lie in the
  // zones that RowAtPos reads), each row laid out along the dock. The
  // dock's own alignment waits until every window is
  // placed and runs only when one of them asked for it; a layout that
  // moves nothing repaints nothing.
  Boolean moved = false;
  // DisableAlign batches the children's bounds changes, and Finally re-enables alignment even if a
  // layout step raises.
  DisableAlign();
  {
    Finally enable([&] { EnableAlign(); });
    Integer start = 0;
    // The indent between rows applies only when there is more than one row.
    const Integer indent = FRows.size() > 1 ? RowIndent() : 0;
    const Integer length = IsVertical() ? ClientHeight() : ClientWidth();
    std::vector<TRect> before;
    for (size_t r = 0; r < FRows.size(); ++r) {
      // When RowLayoutKept accepts the row, its stored FLayoutSize advances start and the row's
      // windows are not touched.
      if (RowLayoutKept(FRows[r], length, start)) {
        Integer size = FRows[r]->FLayoutSize;
        if (size > 0 && r + 1 < FRows.size()) size += indent;
        start += size;
        continue;
      }
      before.clear();
      for (TnbBar* bar : FRows[r]->FCols)
        if (TnbBarControl* c = bar->Control()) before.push_back(c->BoundsRect());
      // The row's windows laid out along the dock (nbDockRowLayout.cpp).
      Integer size = CalcRowLayout(FRows[r], length, start);
      size_t i = 0;
      for (TnbBar* bar : FRows[r]->FCols)
        if (TnbBarControl* c = bar->Control()) moved = moved || (i < before.size() && before[i++] != c->BoundsRect());
      // A row that shows no window takes no room, not even its indent.
      if (size > 0 && r + 1 < FRows.size()) size += indent;
      start += size;
    }
  }
  if (moved && HandleAllocated()) Invalidate();
  // The dock is resized after every layout, even when no window moved.
  UpdateSize();
}

Integer TnbDockControl::RowIndent() {
  TnbBarPainter* painter = GetPainter();
  return painter ? painter->BarDockedGetRowIndent() : 0;
}

void TnbDockControl::UpdateSize() {
  // Until bars first come, the dock keeps the size it was given (the
  // stored dock sizes of a form); after that it is as thick as its rows.
  if (IsDocked() && FRows.empty() && !FHadRows) return;
  FHadRows = true;
  const Integer size = GetDockSize();
  const Integer old = IsVertical() ? Width() : Height();
  if (size == old) return;
  // A right or bottom dock keeps its far edge: it moves by what it grows
  // or shrinks, with its parent's alignment held around the change.
  // OnResize may free the dock: it goes when the hold lets go.
  TDispatchHold hold(this);
  TWinControl* parent = Parent();
  // The parent's alignment is held so that the dock and its siblings realign once, after the new
  // bounds are set.
  if (parent) parent->DisableAlign();
  {
    Finally enable([&] {
      if (parent) parent->EnableAlign();
    });
    switch (DockingStyle()) {
      case dsLeft: SetWidth(size); break;
      // For example, a right dock at left 600, width 30, growing to 56 moves to left 574, so its
      // right edge stays at 630.
      case dsRight: SetBounds(Left() + Width() - size, Top(), size, Height()); break;
      case dsTop: SetHeight(size); break;
      default: SetBounds(Left(), Top() + Height() - size, Width(), size); break;
    }
  }
  if (ComponentState().Contains(csDestroying)) return;
  // The open menus of this dock's manager close: what they were opened
  // from may have moved. Not while the active window holds the mouse (a
  // drag or a click in progress).
  TCustomnbBarControl* active = nbGetActiveBarControl();
  if (!active || !Visible() || !nbIsBarControlAlive(active)) return;
  // The active window holds the mouse capture, so its menus stay open.
  if (win::GetCapture() && win::GetCapture() == (active->HandleAllocated() ? active->Handle() : nullptr)) return;
  // A dock with a manager closes only its own manager's menus.
  if (FBarManager && active->BarManager() != FBarManager) return;
  active->HideAll();
}

TnbBarPainter* TnbDockControl::GetPainter() { return FBarManager ? FBarManager->DefaultPainter() : nullptr; }

// --- Row zones -------------------------------------------------------------

namespace {
// Width in pixels of the middle band of each zone, where a drop means a new row.
constexpr Integer ZoneBand = 5;
}  // namespace

Integer TnbDockControl::GetRowSize(Integer AIndex) {
  TnbDockRow* row = GetRow(AIndex);
  if (!row) return 0;
  // A row's size is its tallest window, plus the painter's row indent unless it is the last row. A
  // row with no window measures 0.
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
  // During a drag, a right or bottom dock measures rows back from its far edge. For example, a
  // bottom dock with client height 60 and rows of 30 and 23 puts row 1 at 37 rather than 30.
  if (dragging && !IsLeftOrTop()) {
    start = DockingStyle() == dsRight ? ClientWidth() : ClientHeight();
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
  // The sunken border adds 2, one pixel on each side as WndProc insets it, but only when the rows
  // take room.
  return rows > 0 && GetSunkenBorder() ? rows + 2 : rows;
}

namespace {
// Zone AKind of the span [AStart, AEnd) across the rows.
void ZoneOfSpan(Integer AKind, Boolean ANearSide, Integer AZone, Integer& AStart, Integer& AEnd) {
  // The 5-px band sits (zone-5)/2 from the near end of the span, or from the far end on a far
  // dock. Kind 0 is before the band, 1 is the band and 2 is after it. For example, span [0,26)
  // with zone 20 on a near dock gives [0,7), [7,12) and [12,26); on a far dock it gives [0,14),
  // [14,19) and [19,26).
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
  const Integer extent = DockingStyle() == dsRight ? ClientWidth() : ClientHeight();
  // Row -1 is a zone-wide span just before the first row. On a far dock it lies just before the
  // rows, measured back from the client extent.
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
  const Integer extent = DockingStyle() == dsRight ? ClientWidth() : ClientHeight();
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
  // The rows are anchored the same way GetRowBounds anchors them during a drag, so hits agree with
  // the drawn zones.
  Integer start = farAnchored ? extent - rowsSize : 0;
  for (Integer i = 0; i < RowCount(); ++i) {
    span[2 * (i + 1)] = start;
    span[2 * (i + 1) + 1] = start + sizes[i];
    start += sizes[i];
  }
  Integer found = -1;
  Boolean decided = false;
  ANewRow = false;
  // Row -1 is scanned first and each row's kinds in order, and the first hit wins. Kind 0 means
  // that row; kinds 1 and 2 mean the next index, with kind 1 asking for a new row. For example,
  // with zone 20 and rows of 26 and 23 on a top dock, -10 hits row -1's band, [-13,-8), which
  // gives 0 and a new row; 3 hits row 0's kind 0, which gives existing row 0.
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
  // No hit, including kind 0 of row -1, which yields -1: a point at or past the rows' total size
  // targets a new row at the end, and otherwise a new row at 0.
  if (found < 0) {
    ANewRow = true;
    return c >= rowsSize ? RowCount() : 0;
  }
  // An index past the last row can only mean a new row.
  if (found >= RowCount()) ANewRow = true;
  return found;
}

void TnbDockControl::GetRowTargetPoint(Integer ARow, Boolean ANewRow, TPoint& APoint) {
  // Beyond the last row there is no band, so the target is placed across that gap instead.
  if (ARow == RowCount()) ANewRow = false;
  Integer target;
  Integer s1, e1, s2, e2;
  if (ANewRow) {
    GetZoneBounds(ARow - 1, 1, s1, e1);
    target = (s1 + e1) / 2;
  } else {
    GetZoneBounds(ARow - 1, 2, s1, e1);
    GetZoneBounds(ARow, 0, s2, e2);
    // When ARow's kind-0 zone is shorter than the gap from s1, s1 is pulled in to match it, so the
    // midpoint lands on s2. For example, s1 12, s2 26 and e2 33 give s1 19 and target 26.
    if (e2 - s2 < s2 - s1) s1 = s2 - (e2 - s2);
    target = (s1 + e2) / 2;
  }
  TPoint p = ScreenToClient(APoint);
  if (IsVertical())
    p.X = target;
  else
    p.Y = target;
  // Only the coordinate across the dock moves; the point's position along the dock is kept.
  APoint = ClientToScreen(p);
}

Integer TnbDockControl::ColAtPos(Integer ARow, const TPoint& APoint) {
  if (ARow < 0 || ARow >= RowCount()) return 0;
  const TnbDockRow* row = FRows[static_cast<size_t>(ARow)];
  if (row->FCols.empty()) return 0;
  const TPoint p = ScreenToClient(APoint);
  const Integer along = IsVertical() ? p.Y : p.X;
  // Returns the first column whose stored docked start is at or beyond the point. For example,
  // lefts 0, 120 and 260 with the point at 150 give 2, and a point past them all gives ColCount.
  for (Integer i = 0; i < row->ColCount(); ++i) {
    const TnbBar* bar = row->FCols[static_cast<size_t>(i)];
    if ((IsVertical() ? bar->DockedTop() : bar->DockedLeft()) >= along) return i;
  }
  return row->ColCount();
}

void TnbDockControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_ERASEBKGND: {
      const TRect client = ClientRect();
      // The dock fills its background itself and returns 1, so Windows does not erase over it.
      FillBackground(reinterpret_cast<win::HDC>(Message.WParam), client, client, nullptr, Color());
      Message.Result = 1;
      return;
    }
    case win::WM_NCCALCSIZE:
      inherited::WndProc(Message);
      // After the default calculation, lParam's first RECT is the proposed client area. It is
      // shrunk by one pixel on each side to leave room for the sunken edge.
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
        // The sunken edge covers the whole window. Without a border, the message falls through to
        // the default handling.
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

// --- TnbBarDockControl --------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarDockControl, P) {
  using T = TnbBarDockControl;
  P.Property(u"Align", &T::Align, &T::SetAlign).Default(dalTop);
  P.Property(u"AllowDocking", &T::AllowDocking, &T::SetAllowDocking).Default(true);
  P.Property(u"AllowZeroSizeInDesignTime", &T::AllowZeroSizeInDesignTime, &T::SetAllowZeroSizeInDesignTime)
      .Default(false);
  PublishControlProperties(P, {u"Anchors"});
  P.Property(u"BarManager", &T::BarManager, &T::SetBarManager);
  // Color has no fixed default, and IsColorStored decides whether it is written.
  P.Property(u"Color", &T::Color, &T::SetColor).Type(TypeInfoTColor()).NoDefault().Stored(&T::IsColorStored);
  P.Property(u"ParentColor", &T::ParentColor, &T::SetParentColor).Default(true);
  P.Property(u"SunkenBorder", &T::SunkenBorder, &T::SetSunkenBorder).Default(false);
  P.Property(u"UseOwnColor", &T::UseOwnColor, &T::SetUseOwnColor).Default(false);
  P.Property(u"UseOwnSunkenBorder", &T::UseOwnSunkenBorder, &T::SetUseOwnSunkenBorder).Default(false);
  PublishControlProperties(P, {u"Visible"});
  P.Property(u"BackgroundBitmap", &T::BackgroundBitmap, &T::SetBackgroundBitmap);
  PublishControlProperties(P, {u"OnClick", u"OnDblClick", u"OnMouseDown", u"OnMouseMove", u"OnMouseUp", u"OnResize"});
}

void TnbBarDockControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetAlign(dalTop);
}

void TnbBarDockControl::SetAlign(TnbBarDockAlign Value) {
  if (Align() == Value) return;
  // Indexed by the TnbBarDockAlign value: the first two entries map to the top side, then bottom,
  // left and right.
  const TnbBarDockingStyle sides[] = {dsTop, dsTop, dsBottom, dsLeft, dsRight};
  std::vector<TnbBarControl*> windows;
  for (Integer i = 0; i < RowCount(); ++i)
    for (Integer j = 0; j < GetRow(i)->ColCount(); ++j)
      if (TnbBarControl* c = GetRow(i)->GetColControl(j); c && c->DockControl() == this) windows.push_back(c);
  TnbBarManager* manager = BarManager();
  // The windows are repainted after the update even when a step raises.
  auto repaint = [&] {
    for (TnbBarControl* c : windows)
      if (nbIsBarControlAlive(c)) c->RepaintBar();
    if (Parent()) Parent()->Invalidate();
  };
  // BeginUpdate makes UpdateDock return at once; EndUpdate lays out once. Finally ensures
  // EndUpdate and the repaint run even when a step raises.
  if (manager) manager->BeginUpdate();
  Finally done([&] {
    if (manager) manager->EndUpdate();
    repaint();
  });
  // Each window takes its new side before the dock's own alignment changes, and the value passes
  // on numerically as a TAlign.
  for (TnbBarControl* c : windows) c->SetDockingStyle(sides[Value]);
  TControl::SetAlign(TAlign(Value));
}

void TnbBarDockControl::SetAllowZeroSizeInDesignTime(Boolean Value) {
  if (FAllowZeroSizeInDesignTime == Value) return;
  FAllowZeroSizeInDesignTime = Value;
  // A synthetic WM_SIZE makes WndProc re-apply the design-time minimum size to an empty dock.
  Perform(win::WM_SIZE, 0, 0);
}

Boolean TnbBarDockControl::GetSunkenBorder() {
  // With UseOwnSunkenBorder the dock's own flag decides; otherwise the manager's setting does.
  return FUseOwnSunkenBorder ? FSunkenBorder : inherited::GetSunkenBorder();
}

void TnbBarDockControl::SetSunkenBorder(Boolean Value) {
  const Boolean before = GetSunkenBorder();
  FSunkenBorder = Value;
  // Setting the value also switches to the dock's own flag. Frames refresh only if the effective
  // value changed; for example, setting true while the manager already shows a border refreshes
  // nothing.
  FUseOwnSunkenBorder = true;
  if (GetSunkenBorder() != before) RefreshFrames();
}

void TnbBarDockControl::SetUseOwnSunkenBorder(Boolean Value) {
  if (FUseOwnSunkenBorder == Value) return;
  const Boolean before = GetSunkenBorder();
  // Switching to the dock's own flag copies the current effective value, so the look does not
  // change.
  if (Value) FSunkenBorder = before;
  FUseOwnSunkenBorder = Value;
  if (GetSunkenBorder() != before) RefreshFrames();
}

void TnbBarDockControl::SetColor(TColor Value) {
  TControl::SetColor(Value);
  // A change made outside loading marks the colour as the dock's own, so later manager colour
  // updates leave it alone.
  if (!ComponentState().Contains(csLoading)) FUseOwnColor = true;
}

void TnbBarDockControl::SetParentColor(Boolean Value) {
  TControl::SetParentColor(Value);
  if (!ComponentState().Contains(csLoading)) FUseOwnColor = true;
}

void TnbBarDockControl::SetUseOwnColor(Boolean Value) {
  if (FUseOwnColor == Value) return;
  FUseOwnColor = Value;
  // Turning UseOwnColor off re-applies the manager's colour immediately.
  if (!Value) UpdateColor();
}

void TnbBarDockControl::UpdateColor() {
  if (!FUseOwnColor) inherited::UpdateColor();
}

Boolean TnbBarDockControl::IsLoadingRows() {
  return ComponentState().Contains(csLoading) || (BarManager() && BarManager()->BarsLoading());
}

Integer TnbBarDockControl::DesignTimeMinSize() {
  // Gives 3 px in the designer unless a zero size is allowed, and 0 at run time.
  return ComponentState().Contains(csDesigning) && !FAllowZeroSizeInDesignTime ? 3 : 0;
}

Integer TnbBarDockControl::GetRowsSize() {
  // While its rows are read the dock keeps the size it was given.
  if (IsLoadingRows()) return IsVertical() ? ClientWidth() : ClientHeight();
  const Integer size = inherited::GetRowsSize();
  // A dock with no rows falls back to the design-time minimum.
  return size == 0 ? DesignTimeMinSize() : size;
}

void TnbBarDockControl::BarManagerChanged() {
  inherited::BarManagerChanged();
  // The colour and frame refresh is skipped while the dock is being destroyed.
  if (ComponentState().Contains(csDestroying)) return;
  UpdateColor();
  RefreshFrames();
}

void TnbBarDockControl::WndProc(TMessage& Message) {
  inherited::WndProc(Message);
  // Runs after the default WM_SIZE handling, and only for an empty dock that is not loading.
  if (Message.Msg != win::WM_SIZE || RowCount() > 0 || ComponentState().Contains(csLoading)) return;
  // An empty dock keeps only its design-time size.
  const Integer size = DesignTimeMinSize();
  // Resetting the size causes another WM_SIZE. The sizes then match, so the resizing stops.
  if (IsVertical() ? ClientWidth() != size : ClientHeight() != size) {
    if (IsVertical())
      SetClientWidth(size);
    else
      SetClientHeight(size);
  }
}

void TnbBarDockControl::Paint() {
  // Only the designer gets this dotted outline; at run time the background comes from
  // WM_ERASEBKGND.
  if (!ComponentState().Contains(csDesigning)) return;
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->Pen()->SetStyle(psDot);
  Canvas()->Rectangle(0, 0, ClientWidth(), ClientHeight());
}
