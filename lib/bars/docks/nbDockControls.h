// The dock control as far as the bars need it: a control aligned to one
// side of its parent, the manager's built-in dock of that side (or a
// stand-alone one, side dsNone). A dock holds rows; a row holds bars (its
// columns), each shown by its bar window while the bar is visible. The dock
// places those windows row after row, each at its bar's position along the
// dock, and takes the size of its rows. Painting, the docking of bar windows
// by the dock itself and the dock's own dragging come with the bar windows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/Controls.h"

class TBitmap;
class TnbBar;
class TnbBarControl;
class TnbBarManager;
class TnbBarPainter;
class TnbDockControl;

// dsNone is floating.
CL_ENUM(TnbBarDockingStyle, Byte, dsNone, dsLeft, dsTop, dsRight, dsBottom)
using TnbBarDockingStyles = TSet<TnbBarDockingStyle, 1>;
CL_SET_TYPEINFO(TnbBarDockingStyles)
// The alignment of a placeable dock (the platform's alNone .. alRight).
CL_ENUM(TnbBarDockAlign, Byte, dalNone, dalTop, dalBottom, dalLeft, dalRight)

// Anything that may change the size of a bar window or of its items (items,
// captions, fonts, glyphs, visibility, painter, bar options) calls
// nbBarLayoutChanged: a dock row lays its windows out again only after such
// a change or when its own inputs (length, bars, their places and windows)
// differ from its last layout.
void nbBarLayoutChanged();
uint64_t nbBarLayoutGeneration();

// One row of a dock: its bars in the order of their position along the dock.
class TnbDockRow : public TObject {
  CL_CLASS(TnbDockRow, TObject)
 public:
  TnbDockControl* DockControl() const { return FDockControl; }
  Integer ColCount() const { return static_cast<Integer>(FCols.size()); }
  TnbBar* GetCol(Integer Index) const;
  // The bar window of column Index (nil while its bar is hidden).
  TnbBarControl* GetColControl(Integer Index) const;
  Integer IndexOf(const TnbBar* ABar) const;

 private:
  TnbDockControl* FDockControl{};
  std::vector<TnbBar*> FCols;
  // What the last layout of the row was made from and gave (nbDockRowLayout.cpp).
  struct TLayoutCol {
    TnbBar* Bar;
    TnbBarControl* Control;
    Integer Position, RecentItemCount;
    uint64_t ViewInfoStamp;
    TRect Bounds;
    Boolean Truncated, WholeRow, UseRestSpace;
  };
  uint64_t FLayoutGeneration{};
  Integer FLayoutLength{}, FLayoutOrigin{}, FLayoutSize{};
  TnbBarPainter* FLayoutPainter{};
  Boolean FLayoutMarkInside{}, FLayoutAutoAlign{};
  std::vector<TLayoutCol> FLayoutCols;
  friend class TnbDockControl;
};

class TnbDockControl : public TCustomControl {
  CL_CLASS(TnbDockControl, TCustomControl)
 public:
  // An empty dock of no manager (the background picture and its cache,
  // the parent's colour, docking allowed).
  void Create(TComponent* AOwner) override;
  // A built-in dock of ADockingStyle for ABarManager (dsNone: stand-alone).
  virtual void CreateEx(TComponent* AOwner, TnbBarDockingStyle ADockingStyle, TnbBarManager* ABarManager);
  void Destroy() override;

  TnbBarManager* BarManager() const { return FBarManager; }
  // Leaves the old manager's docks and joins the new one's.
  void SetBarManager(TnbBarManager* Value);
  // The side the dock lies on, from its alignment (top unless left, right
  // or bottom aligned).
  TnbBarDockingStyle DockingStyle() const;
  // One of the manager's four side docks (not a placeable one).
  Boolean IsDocked() const { return FDockingStyle != dsNone; }
  Boolean AllowDocking() const { return FAllowDocking; }
  void SetAllowDocking(Boolean Value) { FAllowDocking = Value; }
  // Left and right docks place their rows side by side.
  Boolean IsVertical() const {
    const TnbBarDockingStyle side = DockingStyle();
    return side == dsLeft || side == dsRight;
  }
  Boolean IsHorizontal() const { return !IsVertical(); }

  // --- Background ---
  // The dock's own picture (owned; assigned, not replaced).
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap; }
  void SetBackgroundBitmap(TBitmap* Value);
  virtual Boolean HasBackgroundBitmap();
  // An own picture, a painter that draws a native background, or the
  // manager's bar picture.
  virtual Boolean HasBackground();
  // Fills ADestR with the background, ASourceR the part of the picture:
  // the own picture (or the colour without a manager), else the manager's
  // bar picture, else the painter's dock fill.
  virtual void FillBackground(win::HDC DC, const TRect& ADestR, const TRect& ASourceR, win::HBRUSH ABrush,
                              TColor AColor);
  // Empties the cache of the painted background.
  virtual void ClearBackgroundCache();
  TBitmap* BackgroundTempBitmap() const { return FBackgroundTempBitmap; }
  // Repaints every docked bar window with its frame.
  virtual void RepaintBarControls();
  // The parent's colour, or the manager's dock colour.
  virtual void UpdateColor();
  // Recomputes the frame and the docked windows' frames, then lays out.
  void RefreshFrames();

  // --- Rows ---
  Integer RowCount() const { return static_cast<Integer>(FRows.size()); }
  Integer GetRowCount() const { return RowCount(); }
  TnbDockRow* GetRow(Integer Index) const;
  Integer IndexOfRow(const TnbDockRow* ARow) const;
  // A new empty row at the end, or at AIndex (0 .. RowCount).
  TnbDockRow* AddRow();
  TnbDockRow* InsertRow(Integer AIndex);
  // Puts ABar at the end of ARow (a row of this dock), out of its old row;
  // an old row left empty goes.
  void MoveBarToRow(TnbBar* ABar, TnbDockRow* ARow);
  // Takes ABar out of its row (the row goes when empty).
  void RemoveBarFromRow(TnbBar* ABar);
  void DeleteEmptyRows();

  // --- Bar windows ---
  // Docks a bar window at a screen point: the bar's row (rows are added up
  // to the bar's Row; a one-on-row or whole-row bar gets a row of its own),
  // its position along the dock from the point; the dock is updated when
  // AUpdate.
  virtual void AddBarControl(TnbBarControl* ABarControl, const TPoint& AScreenPoint, Boolean AUpdate = true);
  // Takes the window's bar out of its row (an empty row goes); the dock is
  // updated when AUpdate.
  virtual void RemoveBarControl(TnbBarControl* ABarControl, Boolean AUpdate);
  // Moves a docked window inside the dock: the row under the point (a new
  // row before the first or after the last when the point lies outside
  // them) at the point's position.
  virtual void MoveBarControl(TnbBarControl* ABarControl, const TPoint& AScreenPoint);
  // The position along the dock at which a bar window would sit for a
  // screen point (0 for a one-on-row bar).
  Integer GetBarPositionAt(TnbBarControl* ABarControl, const TPoint& AScreenPoint, Boolean AOneOnRow);
  // Stores the row and the position of every bar of the rows in the bar
  // (Row, DockedLeft or DockedTop).
  void AssignPositions();
  // The screen rectangle in which a moved bar docks here: the dock and the
  // docking zone beyond its inner edge.
  TRect DockingZone();
  // The manager's default painter (nil without a manager).
  virtual TnbBarPainter* GetPainter();

  // --- Row zones ---
  // The thickness of row AIndex: its thickest bar window plus the
  // painter's row indent for every row but the last; 0 for a row showing
  // no window.
  Integer GetRowSize(Integer AIndex);
  // Row AIndex in client coordinates (empty for an index out of range);
  // while bars are dragged, the rows of right and bottom docks lie against
  // the far edge.
  TRect GetRowBounds(Integer AIndex);
  virtual Integer GetRowsSize();
  // The rows' size plus the sunken border when there are rows.
  Integer GetDockSize();
  virtual Boolean GetSunkenBorder();
  // The span across the rows of zone AKind (0: into the row, 1: the
  // 5-pixel band of a new row after it, 2: the row after it) of row ARow
  // (-1: before the first row, RowCount: after the last).
  void GetZoneBounds(Integer ARow, Integer AKind, Integer& AStart, Integer& AEnd);
  // The row a client point falls in; ANewRow when a new row is to be made
  // at that index.
  Integer RowAtPos(const TPoint& AClientPoint, Boolean& ANewRow);
  // The inverse for a drag that starts: moves the screen point APoint across
  // the rows into row ARow's own zone (ANewRow: the band of a new row
  // before it; dropped for ARow = RowCount).
  void GetRowTargetPoint(Integer ARow, Boolean ANewRow, TPoint& APoint);
  // The column before which a bar dropped at the screen point APoint lands
  // in row ARow (0 for a missing or empty row).
  Integer ColAtPos(Integer ARow, const TPoint& APoint);
  Boolean IsLeftOrTop() const {
    const TnbBarDockingStyle side = DockingStyle();
    return side == dsLeft || side == dsTop;
  }
  // Unless the manager loads or is destroyed: places the bar windows of the
  // rows and takes the size of the rows (UpdateSize).
  void UpdateDock();
  // Lays out the bar windows of ARow across ALength, the row starting at
  // AOrigin across the dock; answers the row's thickness (nbDockRowLayout.cpp).
  Integer CalcRowLayout(TnbDockRow* ARow, Integer ALength, Integer AOrigin);
  // Whether ARow's last layout holds for ALength and AOrigin (then its
  // thickness is the row's FLayoutSize).
  Boolean RowLayoutKept(TnbDockRow* ARow, Integer ALength, Integer AOrigin);
  // Sets the dock's thickness to GetDockSize (a right or bottom dock keeps
  // its far edge) and, when it changed, closes the open menus of the
  // manager unless the active window holds the mouse.
  virtual void UpdateSize();

  // The placeable dock: whether its manager and rows are being read.
  virtual Boolean IsLoadingRows();

 protected:
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void BarManagerChanged();
  void BackgroundChanged(TObject* Sender);
  Integer RowIndexAt(const TPoint& AClientPoint, Boolean& ABefore, Boolean& AAfter);
  // The painter's indent between rows.
  Integer RowIndent();

 private:
  TnbBarManager* FBarManager{};
  TnbBarDockingStyle FDockingStyle{};
  Boolean FAllowDocking{};
  TBitmap* FBackgroundBitmap{};
  TBitmap* FBackgroundTempBitmap{};
  std::vector<TnbDockRow*> FRows;
  // Rows were laid out once: from then on an empty dock shrinks to nothing.
  Boolean FHadRows{};

  friend class TnbBarManager;
};

// A dock placed on a form like any control, with an alignment of its own;
// its bars take the side of that alignment.
class TnbBarDockControl : public TnbDockControl {
  CL_CLASS(TnbBarDockControl, TnbDockControl)
 public:
  // Top aligned.
  void Create(TComponent* AOwner) override;

  TnbBarDockAlign Align() const { return TnbBarDockAlign(TControl::Align()); }
  // Every docked bar window takes the side of the new alignment.
  void SetAlign(TnbBarDockAlign Value);
  Boolean AllowZeroSizeInDesignTime() const { return FAllowZeroSizeInDesignTime; }
  void SetAllowZeroSizeInDesignTime(Boolean Value);
  // The own value while UseOwnSunkenBorder, else the manager's.
  Boolean SunkenBorder() { return GetSunkenBorder(); }
  void SetSunkenBorder(Boolean Value);
  Boolean UseOwnSunkenBorder() const { return FUseOwnSunkenBorder; }
  void SetUseOwnSunkenBorder(Boolean Value);
  TColor Color() const { return TControl::Color(); }
  void SetColor(TColor Value);
  Boolean ParentColor() const { return TControl::ParentColor(); }
  void SetParentColor(Boolean Value);
  Boolean UseOwnColor() const { return FUseOwnColor; }
  void SetUseOwnColor(Boolean Value);
  Boolean IsColorStored() const { return FUseOwnColor && !ParentColor(); }

  Integer GetRowsSize() override;
  Boolean GetSunkenBorder() override;
  void UpdateColor() override;
  Boolean IsLoadingRows() override;
  // The size an empty dock keeps: 3 at design time unless
  // AllowZeroSizeInDesignTime, else 0.
  Integer DesignTimeMinSize();

 protected:
  void BarManagerChanged() override;
  void WndProc(TMessage& Message) override;
  void Paint() override;

 private:
  Boolean FAllowZeroSizeInDesignTime{};
  Boolean FSunkenBorder{};
  Boolean FUseOwnColor{};
  Boolean FUseOwnSunkenBorder{};
};
