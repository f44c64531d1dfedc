// The rows of the card view: each is one item of the view (a field of its
// data controller) shown in every card as a caption and value pair. A row is
// a data row, a caption row (a heading line of the card) or a category row,
// which groups the rows after it and can be expanded and collapsed. Its
// position object places it in the view's row layers
// (vlGridCardViewRowLayout.h); its styles add the caption row, category row
// and caption looks.
#pragma once

#include <vector>

#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"

class TvlGridCard;
class TvlGridCardView;
class TvlGridCardViewRow;
class TvlGridCardViewRowPosition;

CL_ENUM(TvlGridCardViewRowKind, Byte, rkData, rkCaption, rkCategory)

class TvlGridCardViewRowOptions : public TvlCustomGridTableItemOptions {
  CL_CLASS(TvlGridCardViewRowOptions, TvlCustomGridTableItemOptions)
 public:
  void Create(TvlCustomGridTableItem* AItem) override;
  void Assign(TPersistent* Source) override;
  Boolean Expanding() const { return FExpanding; }
  void SetExpanding(Boolean Value);
  // Turning it off first shows the caption: a row shows its caption, its value or both.
  Boolean ShowData() const { return FShowData; }
  void SetShowData(Boolean Value);

 protected:
  // A caption about to be hidden shows the data first.
  void BeforeShowCaptionChange() override;

 private:
  Boolean FExpanding{};
  Boolean FShowData{};
};

// The place of a row in the view's layers, and the size it asks for.
class TvlGridCardViewRowPosition : public TvlCustomGridTableItemCustomOptions {
  CL_CLASS(TvlGridCardViewRowPosition, TvlCustomGridTableItemCustomOptions)
 public:
  void Create(TvlCustomGridTableItem* AItem) override;
  void Assign(TPersistent* Source) override;

  // While the view loads or restores a layout only the value is kept
  // (FBeginsLayer); otherwise the row's layer is broken before it or merged
  // into the previous one.
  Boolean BeginsLayer();
  void SetBeginsLayer(Boolean Value);
  Integer LayerIndex();
  void SetLayerIndex(Integer Value);
  Integer IndexInLayer();
  void SetIndexInLayer(Integer Value);
  Integer ColIndex();
  void SetColIndex(Integer Value);
  Integer RowIndex();
  void SetRowIndex(Integer Value);
  Integer VisibleColIndex();
  Integer VisibleRowIndex();
  Integer LayerVisibleIndex();
  Integer VisibleIndexInLayer();
  Boolean IsWholeLine();
  // At least 1; a size change.
  Integer LineCount() const { return FLineCount; }
  void SetLineCount(Integer Value);
  // At least 0 (0: automatic); a size change.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  // The view's loading and restoring: remember the row's layer break, and apply it again.
  void SaveBeginsLayer();
  void RestoreBeginsLayer();
  Boolean StoredBeginsLayer() const { return FBeginsLayer; }

  TvlGridCardView* GridView() const;
  TvlGridCardViewRow* Item() const;

 private:
  Boolean FBeginsLayer{};
  Integer FLineCount{};
  Integer FWidth{};
};
using TvlGridCardViewRowPositionClass = TClassOf<TvlGridCardViewRowPosition>;

class TvlGridCardViewRowStyles : public TvlCustomGridTableItemStyles {
  CL_CLASS(TvlGridCardViewRowStyles, TvlCustomGridTableItemStyles)
 public:
  enum : Integer { isCaptionRow = 1, isCategoryRow = 2, isCaption = 3 };
  void Create(TvlCustomGridTableItem* AItem) override;
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;
  virtual void GetCaptionParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams);
  virtual void GetCaptionRowParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams);
  virtual void GetCategoryRowParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams);

  TvlStyle* Caption() { return GetIndexedStyle(isCaption); }
  void SetCaption(TvlStyle* Value) { SetIndexedStyle(isCaption, Value); }
  TvlStyle* CaptionRow() { return GetIndexedStyle(isCaptionRow); }
  void SetCaptionRow(TvlStyle* Value) { SetIndexedStyle(isCaptionRow, Value); }
  TvlStyle* CategoryRow() { return GetIndexedStyle(isCategoryRow); }
  void SetCategoryRow(TvlStyle* Value) { SetIndexedStyle(isCategoryRow, Value); }
  const TvlGridGetCellStyleEvent& OnGetCaptionRowStyle() const { return FOnGetCaptionRowStyle; }
  void SetOnGetCaptionRowStyle(const TvlGridGetCellStyleEvent& Value);
  const TvlGridGetCellStyleEvent& OnGetCategoryRowStyle() const { return FOnGetCategoryRowStyle; }
  void SetOnGetCategoryRowStyle(const TvlGridGetCellStyleEvent& Value);
  const TvlGridGetCellStyleEvent& OnGetCaptionStyle() const { return FOnGetCaptionStyle; }
  void SetOnGetCaptionStyle(const TvlGridGetCellStyleEvent& Value);

  TvlGridCardViewRow* Item() const;

 private:
  void GetParams(Integer AIndex, const TvlGridGetCellStyleEvent& AEvent, TvlCustomGridRecord* ARecord,
                 TvlViewParams& AParams);
  TvlGridGetCellStyleEvent FOnGetCaptionRowStyle;
  TvlGridGetCellStyleEvent FOnGetCategoryRowStyle;
  TvlGridGetCellStyleEvent FOnGetCaptionStyle;
};

class TvlGridCardViewRow : public TvlCustomGridTableItem {
  CL_CLASS(TvlGridCardViewRow, TvlCustomGridTableItem)
 public:
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  virtual TvlGridCardViewRowPositionClass GetPositionClass();
  // The user may expand or collapse the row.
  virtual Boolean CanExpand();
  virtual Boolean GetExpandable();
  // The row itself, then (AWithCategoryItems, for a category) its items.
  virtual void GetSubItems(std::vector<TvlGridCardViewRow*>& AList, Boolean AWithCategoryItems);
  virtual Boolean HasCategoryItems();
  virtual Boolean HasCardExpandButton();
  virtual Boolean HasExpandButton();
  // Whether the row takes a line in ACard.
  virtual Boolean IsVisibleInCard(TvlGridCard* ACard);

  // Overrides of the base item.
  Boolean GetActuallyVisible() override;
  Boolean CanFocus(TvlCustomGridRecord* ARecord) override;
  Boolean CanInitEditing() override;
  Boolean CanFilter(Boolean AVisually) override;
  String GetVisibleCaption() override;
  String GetDefaultAlternateCaption() override;
  Integer GetDefaultWidth() override;
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

  // Without sub-items the base's index change; with them the row and its
  // category items move as a block keeping their layers.
  void MoveTo(Integer AIndex, Boolean AMoveSubItems);

  // Properties.
  TAlignment CaptionAlignmentHorz() const { return HeaderAlignmentHorz(); }
  void SetCaptionAlignmentHorz(TAlignment Value) { SetHeaderAlignmentHorz(Value); }
  TvlAlignmentVert CaptionAlignmentVert() const { return HeaderAlignmentVert(); }
  void SetCaptionAlignmentVert(TvlAlignmentVert Value) { SetHeaderAlignmentVert(Value); }
  Integer CategoryItemCount() const { return Integer(FCategoryItems.size()); }
  TvlGridCardViewRow* CategoryItems(Integer AIndex) const { return FCategoryItems.at(size_t(AIndex)); }
  TvlGridCardViewRow* CategoryRow() const { return FCategoryRow; }
  void SetCategoryRow(TvlGridCardViewRow* Value);
  Boolean Expandable() { return GetExpandable(); }
  // True only for a category row with items whose stored value is True.
  Boolean Expanded();
  void SetExpanded(Boolean Value);
  TvlGridCardViewRowKind Kind() const { return FKind; }
  void SetKind(TvlGridCardViewRowKind Value);
  TvlGridCardViewRowOptions* Options() const;
  void SetOptions(TvlGridCardViewRowOptions* Value);
  TvlGridCardViewRowPosition* Position() const { return FPosition; }
  void SetPosition(TvlGridCardViewRowPosition* Value);
  TvlGridCardViewRowStyles* Styles() const;
  void SetStyles(TvlGridCardViewRowStyles* Value);
  TvlGridCardView* GridView() const;

  Boolean StoredExpanded() const { return FExpanded; }
  Boolean LockPositionSync() const { return FLockPositionSync; }
  void SetLockPositionSync(Boolean Value) { FLockPositionSync = Value; }
  // The view rebuilds the category links.
  void ClearCategoryLinks();
  void SetCategoryLink(TvlGridCardViewRow* ACategoryRow) { FCategoryRow = ACategoryRow; }
  void AddCategoryItem(TvlGridCardViewRow* AItem) { FCategoryItems.push_back(AItem); }

  Boolean IsCaptionAlignmentHorzStored() { return IsHeaderAlignmentHorzStored(); }
  Boolean IsCaptionAlignmentVertStored() { return IsHeaderAlignmentVertStored(); }

 protected:
  void CreateSubObjects() override;
  void DestroySubObjects() override;
  TClassOf<TvlCustomGridTableItemOptions> GetOptionsClass() override;
  TClassOf<TvlCustomGridTableItemStyles> GetStylesClass() override;

 private:
  std::vector<TvlGridCardViewRow*> FCategoryItems;
  TvlGridCardViewRow* FCategoryRow{};
  Boolean FExpanded{};
  TvlGridCardViewRowKind FKind{};
  Boolean FLockPositionSync{};
  TvlGridCardViewRowPosition* FPosition{};
};
using TvlGridCardViewRowClass = TClassOf<TvlGridCardViewRow>;
