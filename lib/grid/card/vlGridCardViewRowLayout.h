// The row layers of the card view: the view's rows, in item order, fall into
// layers (runs of consecutive rows). With rlHorizontal a layer is a line of
// a card holding its rows side by side, with rlVertical a column of rows
// stacked. The structure is a list of row counts, one per layer, owned by
// the view; every card shows it restricted to the rows visible in that card.
//
// The layout objects answer positions (layer and index in layer),
// coordinates (column and line), offsets and whole lines; the view's
// structure object also breaks, merges and moves rows between layers, and
// the controller is what the rest of the view talks to.
#pragma once

#include <vector>

#include "lib/foundation/vlClasses.h"
#include "platform/classes/Classes.h"

class TvlGridCard;
class TvlGridCardView;
class TvlGridCardViewRow;
class TvlGridCardRowLayout;
class TvlGridCardViewInfo;

CL_ENUM(TvlGridCardViewRowLayout, Byte, rlHorizontal, rlVertical)
CL_ENUM(TvlGridCardRowInsertionPos, Byte, ripPrevLayer, ripNewLayer, ripSameLayer)

struct TvlGridCardRowPosition {
  Integer LayerIndex{-1};
  Integer IndexInLayer{-1};
};

struct TvlGridCardRowCoordinates {
  Integer ColIndex{-1};
  Integer RowIndex{-1};
};

using TvlGridCardRowCoordinatesArray = std::vector<TvlGridCardRowCoordinates>;

// The layers over a list of rows. Descendants say which rows (GetRow,
// GetRowCount, GetRowIndex) and in which layout.
class TvlCustomGridCardRowLayoutObject : public TObject {
  CL_CLASS(TvlCustomGridCardRowLayoutObject, TObject)
 public:
  virtual TvlGridCardViewRowLayout GetLayout();
  virtual TvlGridCardViewRow* GetRow(Integer AIndex);
  virtual Integer GetRowCount();
  // -1 for a row the object does not lay out.
  virtual Integer GetRowIndex(TvlGridCardViewRow* ARow);

  Integer LayerCount() const { return Integer(FLayerRowCounts.size()); }
  Integer LayerRowCount(Integer ALayerIndex) const;
  // The index of the layer's first row (the counts of the layers before it).
  Integer LayerFirstRowIndex(Integer ALayerIndex) const;
  TvlGridCardViewRow* LayerRow(Integer ALayerIndex, Integer AIndexInLayer);
  // The position of the row at AIndex; -1, -1 outside the layers.
  TvlGridCardRowPosition GetPositionOfIndex(Integer AIndex) const;

  TvlGridCardRowPosition GetPosition(TvlGridCardViewRow* ARow);
  TvlGridCardRowCoordinates GetCoordinates(TvlGridCardViewRow* ARow);
  Integer GetLayerIndex(TvlGridCardViewRow* ARow) { return GetPosition(ARow).LayerIndex; }
  Integer GetIndexInLayer(TvlGridCardViewRow* ARow) { return GetPosition(ARow).IndexInLayer; }
  // The lines of its layer before the row (rlVertical counts LineCount).
  Integer GetOffsetInLayer(TvlGridCardViewRow* ARow);
  // The first row of the layer whose lines reach beyond AOffset, else the
  // layer's last row (nil for a layer that is not there).
  TvlGridCardViewRow* GetRowAtOffset(Integer ALayerIndex, Integer AOffset);
  Boolean IsFirstInLayer(TvlGridCardViewRow* ARow);
  Boolean IsLastInLayer(TvlGridCardViewRow* ARow);
  // Always in rlVertical; in rlHorizontal when the row is alone in its layer.
  Boolean IsWholeLine(TvlGridCardViewRow* ARow);
  // One row per layer in rlHorizontal; fewer than two layers in rlVertical.
  Boolean IsSimpleLayout();
  // The lines a row spans in its layer.
  Integer GetRowLineCount(TvlGridCardViewRow* ARow);

  // A position turned to coordinates in ALayout, and back.
  static TvlGridCardRowCoordinates PositionToCoordinates(TvlGridCardViewRowLayout ALayout,
                                                         const TvlGridCardRowPosition& APosition);
  static TvlGridCardRowPosition CoordinatesToPosition(TvlGridCardViewRowLayout ALayout,
                                                      const TvlGridCardRowCoordinates& ACoordinates);

  const std::vector<Integer>& LayerRowCounts() const { return FLayerRowCounts; }

 protected:
  std::vector<Integer> FLayerRowCounts;
};

// The layers over an explicit list of rows, which keeps the layer breaks the
// rows have in the view's structure.
class TvlGridCardRowLayoutObject : public TvlCustomGridCardRowLayoutObject {
  CL_CLASS(TvlGridCardRowLayoutObject, TvlCustomGridCardRowLayoutObject)
 public:
  virtual void Create();
  TvlGridCardViewRowLayout GetLayout() override { return FLayout; }
  TvlGridCardViewRow* GetRow(Integer AIndex) override;
  Integer GetRowCount() override { return Integer(FRows.size()); }
  Integer GetRowIndex(TvlGridCardViewRow* ARow) override;

  // Copies the rows and starts a layer wherever a row's layer in the view
  // differs from the row before.
  void Fill(const std::vector<TvlGridCardViewRow*>& ARows);

  TvlGridCardViewRowLayout Layout() const { return FLayout; }
  void SetLayout(TvlGridCardViewRowLayout Value) { FLayout = Value; }
  const std::vector<TvlGridCardViewRow*>& Rows() const { return FRows; }

 protected:
  TvlGridCardViewRowLayout FLayout{};
  std::vector<TvlGridCardViewRow*> FRows;
};

// The rows visible in one card.
class TvlGridCardVisibleRowLayoutObject : public TvlGridCardRowLayoutObject {
  CL_CLASS(TvlGridCardVisibleRowLayoutObject, TvlGridCardRowLayoutObject)
 public:
  virtual void Create(TvlGridCard* ACard);
  // The rows of ARowInLayer's layer (empty when the row is not here).
  void GetLayerRows(TvlGridCardViewRow* ARowInLayer, std::vector<TvlGridCardViewRow*>& ARows);
  // For every layer, the row at ARowAtOffset's offset.
  void GetRowsAtOffset(TvlGridCardViewRow* ARowAtOffset, std::vector<TvlGridCardViewRow*>& ARows);
  // Where a row dropped at APosition of ARow goes.
  void GetInsertionParams(TvlGridCardViewRow* ARow, TvlPosition APosition, TvlGridCardRowInsertionPos& AInsertionPos,
                          Integer& AInsertionIndex);
  TvlGridCard* Card() const { return FCard; }

 private:
  TvlGridCard* FCard{};
};

// The view's layer structure over all its rows in item order.
class TvlGridCardViewRowLayoutObject : public TvlCustomGridCardRowLayoutObject {
  CL_CLASS(TvlGridCardViewRowLayoutObject, TvlCustomGridCardRowLayoutObject)
 public:
  virtual void Create(TvlGridCardView* AGridView);
  TvlGridCardViewRowLayout GetLayout() override;
  TvlGridCardViewRow* GetRow(Integer AIndex) override;
  Integer GetRowCount() override;
  Integer GetRowIndex(TvlGridCardViewRow* ARow) override;

  // A new layer after ALayerIndex takes its rows from AIndexInLayer on (nothing for 0).
  void BreakLayer(Integer ALayerIndex, Integer AIndexInLayer);
  // ALayerIndex's rows join the layer before (nothing for layer 0).
  void MergeLayer(Integer ALayerIndex);
  void SetPosition(TvlGridCardViewRow* ARow, const TvlGridCardRowPosition& APosition);
  void SetCoordinates(TvlGridCardViewRow* ARow, const TvlGridCardRowCoordinates& ACoordinates);
  // Moves the row (with its category items when AMoveSubItems) to the end of
  // layer AValue, or into a new layer there when ANewLayer.
  void SetLayerIndex(TvlGridCardViewRow* ARow, Integer AValue, Boolean ANewLayer, Boolean AMoveSubItems);
  void SetIndexInLayer(TvlGridCardViewRow* ARow, Integer AValue, Boolean AMoveSubItems);
  Boolean GetBeginsLayer(TvlGridCardViewRow* ARow) { return IsFirstInLayer(ARow); }
  void SetBeginsLayer(TvlGridCardViewRow* ARow, Boolean Value);
  // Moves ARows, laid out in ALayout, to AIndex as a block keeping their layers.
  void MoveRows(const std::vector<TvlGridCardViewRow*>& ARows, TvlGridCardRowLayoutObject* ALayout, Integer AIndex);

  // The reactions to an item index change.
  void RowAdded(TvlGridCardViewRow* ARow);
  void RowRemoved(Integer AOldIndex);
  void RowMoved(TvlGridCardViewRow* ARow, Integer AOldIndex);

  TvlGridCardView* GridView() const { return FGridView; }
  const TNotifyEvent& OnLayerIndexChanged() const { return FOnLayerIndexChanged; }
  void SetOnLayerIndexChanged(const TNotifyEvent& Value) { FOnLayerIndexChanged = Value; }

 private:
  void LayerIndexChanged();
  void Changed();
  void AddLayerRow(Integer ALayerIndex);
  void RemoveLayerRow(Integer ALayerIndex);
  TvlGridCardView* FGridView{};
  TNotifyEvent FOnLayerIndexChanged;
};

// The view's visible rows.
class TvlGridCardViewVisibleRowLayoutObject : public TvlGridCardRowLayoutObject {
  CL_CLASS(TvlGridCardViewVisibleRowLayoutObject, TvlGridCardRowLayoutObject)
 public:
  virtual void Create(TvlGridCardView* AGridView);
  TvlGridCardViewRowLayout GetLayout() override;
  // The last of the row's sub-items present here (nil when none).
  TvlGridCardViewRow* GetLastVisibleSubItem(TvlGridCardViewRow* ARow);
  // The layers from the row's to its last visible sub-item's (0 without one).
  Integer GetLayerCount(TvlGridCardViewRow* ARow);
  Boolean IsWholeLayer(TvlGridCardViewRow* ARow);
  TvlGridCardView* GridView() const { return FGridView; }

 private:
  TvlGridCardView* FGridView{};
};

// The object the view and its cards talk to about row layers.
using TvlGridCardRowLayoutClass = TClassOf<TvlGridCardRowLayout>;

class TvlGridCardViewRowLayoutController : public TObject {
  CL_CLASS(TvlGridCardViewRowLayoutController, TObject)
 public:
  // The card row layout of the row layout: horizontal or vertical.
  virtual TvlGridCardRowLayoutClass GetCardRowLayoutClass();
  virtual void Create(TvlGridCardView* AGridView);
  void Destroy() override;

  // A card's row layout, told whether the view's structure is simple.
  TvlGridCardRowLayout* CreateCardRowLayout(TvlGridCardViewInfo* ACardViewInfo);
  Boolean IsHorizontalLayout();
  Boolean IsSimpleLayout();
  Boolean IsWholeLine(TvlGridCardViewRow* ARow);
  TvlGridCardRowCoordinates GetCoordinates(TvlGridCardViewRow* ARow);
  TvlGridCardRowPosition GetPosition(TvlGridCardViewRow* ARow);
  TvlGridCardRowCoordinates GetVisibleCoordinates(TvlGridCardViewRow* ARow);
  TvlGridCardRowPosition GetVisiblePosition(TvlGridCardViewRow* ARow);
  void SetCoordinates(TvlGridCardViewRow* ARow, Integer AColIndex, Integer ARowIndex);
  void SetCoordinates(TvlGridCardViewRow* ARow, const TvlGridCardRowCoordinates& ACoordinates);
  void SetPosition(TvlGridCardViewRow* ARow, Integer ALayerIndex, Integer AIndexInLayer);
  Boolean GetBeginsLayer(TvlGridCardViewRow* ARow);
  void SetBeginsLayer(TvlGridCardViewRow* ARow, Boolean Value);
  // Old index -1: added; the row's index -1: removed; else moved.
  void RowIndexChanged(TvlGridCardViewRow* ARow, Integer AOldIndex);
  // Refills the visible object with the view's visible items.
  void RefreshVisibleLayoutObject();
  TvlGridCardViewRow* FindNextRow(TvlGridCard* ACard, TvlGridCardViewRow* ARow, Boolean AInLayer, Boolean AGoForward,
                                  Boolean AGoOnCycle, Boolean& ACycled);
  TvlGridCardViewRow* FindNextRowHorizontally(TvlGridCard* ACard, TvlGridCardViewRow* ARow, Boolean AGoForward,
                                              Boolean AGoOnCycle, Boolean& ACycled);
  TvlGridCardViewRow* FindNextRowVertically(TvlGridCard* ACard, TvlGridCardViewRow* ARow, Boolean AGoForward,
                                            Boolean AGoOnCycle, Boolean& ACycled);

  TvlGridCardView* GridView() const { return FGridView; }
  TvlGridCardViewRowLayoutObject* LayoutObject() const { return FLayoutObject; }
  TvlGridCardViewVisibleRowLayoutObject* VisibleLayoutObject() const { return FVisibleLayoutObject; }

 private:
  void LayerIndexChanged(TObject* Sender);
  TvlGridCardView* FGridView{};
  TvlGridCardViewRowLayoutObject* FLayoutObject{};
  TvlGridCardViewVisibleRowLayoutObject* FVisibleLayoutObject{};
};
using TvlGridCardViewRowLayoutControllerClass = TClassOf<TvlGridCardViewRowLayoutController>;
