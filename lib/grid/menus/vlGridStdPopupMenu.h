// The built-in grid menus of the table view: the column header menu, the
// footer menu and the group-row menu. Each is a platform popup menu whose
// items are made from a list of operation objects; an operation knows its
// caption, image, check mark, enabled and visible state and its command, and
// reads the place the menu opened for from the active grid popup menu (its
// kept hit test and view). The menus draw their items themselves: a glyph box
// with the image or check mark, the caption and the shortcut.
//
// The unit registers the three menu classes for TvlGridTableView with the
// grid popup menu's built-in registry, and its texts as the product
// "vlGridPopupMenu", at start-up.
#pragma once

#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/grid/menus/vlGridPopupMenu.h"
#include "platform/rtl/ResStrings.h"
#include "platform/vcl/Menus.h"

class TCustomImageList;
class TvlCustomGridHitTest;
class TvlDataSummaryItem;
class TvlDataSummaryItems;
class TvlGridColumn;
class TvlGridGroupRow;
class TvlGridTableView;
class TvlGridPopupMenuOperations;

extern const TResStringRec vlSGridNone;
extern const TResStringRec vlSGridSortColumnAsc;
extern const TResStringRec vlSGridSortColumnDesc;
extern const TResStringRec vlSGridClearSorting;
extern const TResStringRec vlSGridGroupByThisField;
extern const TResStringRec vlSGridRemoveThisGroupItem;
extern const TResStringRec vlSGridGroupByBox;
extern const TResStringRec vlSGridAlignmentSubMenu;
extern const TResStringRec vlSGridAlignLeft;
extern const TResStringRec vlSGridAlignRight;
extern const TResStringRec vlSGridAlignCenter;
extern const TResStringRec vlSGridRemoveColumn;
extern const TResStringRec vlSGridFieldChooser;
extern const TResStringRec vlSGridBestFit;
extern const TResStringRec vlSGridBestFitAllColumns;
extern const TResStringRec vlSGridShowFooter;
extern const TResStringRec vlSGridShowGroupFooter;
extern const TResStringRec vlSGridNoneMenuItem;
extern const TResStringRec vlSGridSumMenuItem;
extern const TResStringRec vlSGridMinMenuItem;
extern const TResStringRec vlSGridMaxMenuItem;
extern const TResStringRec vlSGridCountMenuItem;
extern const TResStringRec vlSGridAvgMenuItem;
extern const TResStringRec vlSGridSortByGroupValues;
extern const TResStringRec vlSGridSortBySummaryCaption;
extern const TResStringRec vlSGridSortBySummary;

// The shared image list of the menus (nil before the first image is loaded).
TCustomImageList* vlGridPopupMenuImages();

// --- Operations -----------------------------------------------------------------------------------

CL_ENUM(TvlGridPopupMenuOperationState, Byte, pmoDefault, pmoTrue, pmoFalse)

class TvlGridPopupMenuOperation;
using TvlGridPopupMenuOperationClass = TClassOf<TvlGridPopupMenuOperation>;

// One menu command. Subclasses override the Get... answers and Execute; the
// states override the defaults when set to pmoTrue or pmoFalse.
class TvlGridPopupMenuOperation : public TObject {
  CL_CLASS(TvlGridPopupMenuOperation, TObject)
 public:
  virtual void Execute(TObject* Sender) {}
  virtual Integer GetImageIndex();
  virtual String GetImageResourceName() { return String(); }
  virtual String GetCaption();
  virtual Boolean GetDefaultDown() { return false; }
  virtual Boolean GetDown();
  virtual Boolean GetDefaultEnabled() { return true; }
  virtual Boolean GetEnabled();
  virtual Boolean GetDefaultVisible() { return true; }
  virtual Boolean GetVisible();
  virtual void Create();
  // The operation whose item holds this one's (nil: the top level).
  virtual TvlGridPopupMenuOperationClass GetParentOperationClass() const { return nullptr; }
  void Destroy() override;

  // The click handler of the operation's item: OnMenuItemClick of the active
  // grid popup menu may replace the command or cancel it.
  void DoExecute(TObject* Sender);

  Boolean BeginGroup() const { return FBeginGroup; }
  void SetBeginGroup(Boolean Value) { FBeginGroup = Value; }
  TvlGridPopupMenuOperationState DownState() const { return FDownState; }
  void SetDownState(TvlGridPopupMenuOperationState Value) { FDownState = Value; }
  TvlGridPopupMenuOperationState EnabledState() const { return FEnabledState; }
  void SetEnabledState(TvlGridPopupMenuOperationState Value) { FEnabledState = Value; }
  TvlGridPopupMenuOperationState VisibleState() const { return FVisibleState; }
  void SetVisibleState(TvlGridPopupMenuOperationState Value) { FVisibleState = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  String Caption() { return GetCaption(); }
  Boolean Down() { return GetDown(); }
  Boolean Enabled() { return GetEnabled(); }
  Boolean Visible() { return GetVisible(); }
  TvlGridPopupMenu* GridPopupMenu() const { return vlActiveGridPopupMenu(); }
  TvlCustomGridView* HitGridView() const;
  // The list made for the running command (nil outside DoExecute).
  TList* Params() const { return FParams; }

 protected:
  void RecalculateImageIndex() { FImageIndex = GetImageIndex(); }

  Boolean FBeginGroup{};
  TvlGridPopupMenuOperationState FDownState{};
  TvlGridPopupMenuOperationState FEnabledState{};
  Integer FImageIndex{};
  TList* FParams{};
  const TResStringRec* FResCaption{};
  Integer FTag{};
  TvlGridPopupMenuOperationState FVisibleState{};
};

class TvlGridTablePopupMenuOperation : public TvlGridPopupMenuOperation {
  CL_CLASS(TvlGridTablePopupMenuOperation, TvlGridPopupMenuOperation)
 public:
  TvlGridTableView* HitGridView() const;
};

class TvlGridTableColumnMenuOperation : public TvlGridTablePopupMenuOperation {
  CL_CLASS(TvlGridTableColumnMenuOperation, TvlGridTablePopupMenuOperation)
 public:
  // The column of the kept hit test when it is a column hit test.
  TvlGridColumn* HitColumn() const;
};

class TvlGridHeaderPopupMenuOperation : public TvlGridTableColumnMenuOperation {
  CL_CLASS(TvlGridHeaderPopupMenuOperation, TvlGridTableColumnMenuOperation)
};

class TvlGridGroupRowPopupMenuOperation : public TvlGridTablePopupMenuOperation {
  CL_CLASS(TvlGridGroupRowPopupMenuOperation, TvlGridTablePopupMenuOperation)
 public:
  // The group row of the kept record hit test, else nil.
  TvlGridGroupRow* HitRow() const;
};

// --- Header operations ---

// The sorting commands' base: clears the sorting of ungrouped items.
class TvlGridSortingMenuOperation : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridSortingMenuOperation, TvlGridHeaderPopupMenuOperation)
 public:
  void Execute(TObject* Sender) override;
  Boolean GetDefaultVisible() override;

 protected:
  // Some sorted item has no group index.
  Boolean HasUngroupedSorting();
};

class TvlGridSortColumnAsc : public TvlGridSortingMenuOperation {
  CL_CLASS(TvlGridSortColumnAsc, TvlGridSortingMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  String GetImageResourceName() override { return u"HdrImg1"; }
  Boolean GetDefaultDown() override;
  Boolean GetDefaultEnabled() override;
};

class TvlGridSortColumnDesc : public TvlGridSortColumnAsc {
  CL_CLASS(TvlGridSortColumnDesc, TvlGridSortColumnAsc)
 public:
  void Create() override;
  String GetImageResourceName() override { return u"HdrImg2"; }
};

class TvlGridClearSorting : public TvlGridSortingMenuOperation {
  CL_CLASS(TvlGridClearSorting, TvlGridSortingMenuOperation)
 public:
  void Create() override;
  Boolean GetDefaultEnabled() override { return HasUngroupedSorting(); }
};

class TvlGridGroupByThisField : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridGroupByThisField, TvlGridHeaderPopupMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  String GetCaption() override;
  String GetImageResourceName() override { return u"HdrImg3"; }
  Boolean GetDefaultEnabled() override;
  Boolean GetDefaultVisible() override;
};

class TvlGridGroupByBox : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridGroupByBox, TvlGridHeaderPopupMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  String GetImageResourceName() override { return u"HdrImg7"; }
  Boolean GetDefaultDown() override;
  Boolean GetDefaultVisible() override;
};

class TvlGridShowFooter : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridShowFooter, TvlGridHeaderPopupMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  String GetImageResourceName() override { return u"HdrImg10"; }
  Boolean GetDefaultDown() override;
};

class TvlGridShowGroupFooter : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridShowGroupFooter, TvlGridHeaderPopupMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  String GetImageResourceName() override { return u"HdrImg11"; }
  Boolean GetDefaultDown() override;
  Boolean GetDefaultEnabled() override;
  Boolean GetDefaultVisible() override;
};

class TvlGridRemoveColumn : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridRemoveColumn, TvlGridHeaderPopupMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  Boolean GetDefaultVisible() override;
};

class TvlGridFieldChooser : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridFieldChooser, TvlGridHeaderPopupMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  String GetImageResourceName() override { return u"HdrImg8"; }
  Boolean GetDefaultDown() override;
};

class TvlGridAlignmentSubMenu : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridAlignmentSubMenu, TvlGridHeaderPopupMenuOperation)
 public:
  void Create() override;
  Boolean GetDefaultVisible() override;
};

class TvlGridAlignLeft : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridAlignLeft, TvlGridHeaderPopupMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  String GetImageResourceName() override { return u"HdrImg4"; }
  Boolean GetDefaultDown() override;
  Boolean GetDefaultEnabled() override;
  TvlGridPopupMenuOperationClass GetParentOperationClass() const override;
};

class TvlGridAlignRight : public TvlGridAlignLeft {
  CL_CLASS(TvlGridAlignRight, TvlGridAlignLeft)
 public:
  void Create() override;
  String GetImageResourceName() override { return u"HdrImg5"; }
};

class TvlGridAlignCenter : public TvlGridAlignLeft {
  CL_CLASS(TvlGridAlignCenter, TvlGridAlignLeft)
 public:
  void Create() override;
  String GetImageResourceName() override { return u"HdrImg6"; }
};

class TvlGridBestFit : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridBestFit, TvlGridHeaderPopupMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  String GetImageResourceName() override { return u"HdrImg9"; }
  Boolean GetDefaultEnabled() override;
  Boolean GetDefaultVisible() override;
};

class TvlGridBestFitAllColumns : public TvlGridHeaderPopupMenuOperation {
  CL_CLASS(TvlGridBestFitAllColumns, TvlGridHeaderPopupMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  Boolean GetDefaultVisible() override;
};

// --- Footer operations ---

// One summary kind of a footer or group-footer cell.
class TvlGridFooterPopupMenuOperations;

class TvlGridFooterSummaryOperation : public TvlGridTableColumnMenuOperation {
  CL_CLASS(TvlGridFooterSummaryOperation, TvlGridTableColumnMenuOperation)
 public:
  void Execute(TObject* Sender) override;
  String GetImageResourceName() override;
  Boolean GetDefaultDown() override;
  Boolean GetDefaultEnabled() override;

  TvlSummaryKind Kind() const { return FKind; }
  void SetKind(TvlSummaryKind Value);
  void SetList(TvlGridFooterPopupMenuOperations* Value) { FList = Value; }

 private:
  // The summary items the hit footer shows and whether it shows several per column.
  TvlDataSummaryItems* FooterSummaryItems(Boolean& AMultiSummaries) const;

  TvlSummaryKind FKind{};
  TvlGridFooterPopupMenuOperations* FList{};
};

// --- Group-row operations ---

class TvlGridGroupRowSortByGroupValuesOperation : public TvlGridGroupRowPopupMenuOperation {
  CL_CLASS(TvlGridGroupRowSortByGroupValuesOperation, TvlGridGroupRowPopupMenuOperation)
 public:
  void Create() override;
  void Execute(TObject* Sender) override;
  Boolean GetDefaultDown() override;
};

class TvlGridGroupRowSortBySummaryCaptionOperation : public TvlGridGroupRowPopupMenuOperation {
  CL_CLASS(TvlGridGroupRowSortBySummaryCaptionOperation, TvlGridGroupRowPopupMenuOperation)
 public:
  void Create() override;
};

class TvlGridGroupRowSortBySummaryOperation : public TvlGridGroupRowPopupMenuOperation {
  CL_CLASS(TvlGridGroupRowSortBySummaryOperation, TvlGridGroupRowPopupMenuOperation)
 public:
  void Execute(TObject* Sender) override;
  String GetCaption() override;
  String GetImageResourceName() override;
  Boolean GetDefaultDown() override;

  TvlDataSummaryItem* SummaryItem() const { return FSummaryItem; }
  void SetSummaryItem(TvlDataSummaryItem* Value);

 private:
  TvlDataSummaryItem* FSummaryItem{};
};

// --- Operation lists ---

class TvlGridPopupMenuOperations : public TObject {
  CL_CLASS(TvlGridPopupMenuOperations, TObject)
 public:
  virtual void AddItems();  // abstract
  virtual void Create();
  virtual Boolean CanProcess(TvlCustomGridHitTest* AHitTest) { return true; }
  void Destroy() override;

  TvlGridPopupMenuOperation* AddItem(TvlGridPopupMenuOperationClass AClass);
  void Clear();
  void Recreate();
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TvlGridPopupMenuOperation* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }

 private:
  std::vector<TvlGridPopupMenuOperation*> FItems;
};
using TvlGridPopupMenuOperationsClass = TClassOf<TvlGridPopupMenuOperations>;

class TvlGridHeaderPopupMenuOperations : public TvlGridPopupMenuOperations {
  CL_CLASS(TvlGridHeaderPopupMenuOperations, TvlGridPopupMenuOperations)
 public:
  void AddItems() override;
};

class TvlGridFooterPopupMenuOperations : public TvlGridPopupMenuOperations {
  CL_CLASS(TvlGridFooterPopupMenuOperations, TvlGridPopupMenuOperations)
 public:
  void AddItems() override;
  // The grouping level of the group footer the menu shows for (its summary
  // items are that level's), or -1 for the view's footer; kept when the
  // menu shows, as the footer's view info does not outlive a layout.
  Integer FooterGroupLevel() const { return FFooterGroupLevel; }
  void SetFooterGroupLevel(Integer Value) { FFooterGroupLevel = Value; }

 private:
  Integer FFooterGroupLevel{-1};
};

class TvlGridGroupRowPopupMenuOperations : public TvlGridPopupMenuOperations {
  CL_CLASS(TvlGridGroupRowPopupMenuOperations, TvlGridPopupMenuOperations)
 public:
  void AddItems() override;
  // A record hit test on a group row.
  Boolean CanProcess(TvlCustomGridHitTest* AHitTest) override;
  TvlGridGroupRow* GroupRow() const { return FGroupRow; }
  void SetGroupRow(TvlGridGroupRow* Value);

 private:
  TvlGridGroupRow* FGroupRow{};
};

// --- The menus ------------------------------------------------------------------------------------

// An item made for an operation (nil for separators; not owned).
class TvlGridPopupMenuItem : public TMenuItem {
  CL_CLASS(TvlGridPopupMenuItem, TMenuItem)
 public:
  virtual void Create(TComponent* AOwner, TvlGridPopupMenuOperation* AOperation);
  TvlGridPopupMenuOperation* Operation() const { return FOperation; }

 private:
  TvlGridPopupMenuOperation* FOperation{};
};

class TvlGridStdPopupMenu : public TPopupMenu, public IvlGridPopupCheck, public IvlGridPopupHandler {
  CL_CLASS(TvlGridStdPopupMenu, TPopupMenu)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // Draws an item: the selection, the glyph box with the image or check
  // mark, the caption and the shortcut.
  virtual void AdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State);
  virtual void CreateMenuItems();
  virtual void ShowPopup(TComponent* ASenderMenu, TvlCustomGridHitTest* AHitTest, Integer X, Integer Y);
  virtual Boolean RebuildOnPopup() { return false; }
  virtual TvlGridPopupMenuOperationsClass GetOperationsClass() const;  // abstract

  Boolean CanPopup(TvlCustomGridHitTest* AHitTest) override;
  TvlGridOnPopupProc GetPopupProc() override;
  TvlGridPopupMenuOperations* Operations() const { return FOperations; }

 protected:
  // Before the menu shows: rebuilds when asked, then gives every item its
  // operation's caption, check mark, enabled state, image, visibility, click
  // handler and drawing.
  void DoPopup(TObject* Sender) override;

 private:
  void UpdateItems(TMenuItem* AParent);

  TvlGridPopupMenuOperations* FOperations{};
};

class TvlGridStdHeaderMenu : public TvlGridStdPopupMenu {
  CL_CLASS(TvlGridStdHeaderMenu, TvlGridStdPopupMenu)
 public:
  TvlGridPopupMenuOperationsClass GetOperationsClass() const override;
};

class TvlGridStdFooterMenu : public TvlGridStdPopupMenu {
  CL_CLASS(TvlGridStdFooterMenu, TvlGridStdPopupMenu)
 public:
  TvlGridPopupMenuOperationsClass GetOperationsClass() const override;
  // Keeps which footer was hit (the view's or a group level's) first.
  void ShowPopup(TComponent* ASenderMenu, TvlCustomGridHitTest* AHitTest, Integer X, Integer Y) override;
};

class TvlGridStdGroupRowMenu : public TvlGridStdPopupMenu {
  CL_CLASS(TvlGridStdGroupRowMenu, TvlGridStdPopupMenu)
 public:
  TvlGridPopupMenuOperationsClass GetOperationsClass() const override;
  Boolean RebuildOnPopup() override { return true; }
  // Rebuilds the operations for the hit group row first.
  void ShowPopup(TComponent* ASenderMenu, TvlCustomGridHitTest* AHitTest, Integer X, Integer Y) override;
};
