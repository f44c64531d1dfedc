// The manager's categories, the data of a key tip and the base of the
// manager's option objects.
//
// TnbBarManagerCategories is the string list of the manager's category
// names. Every item of the manager stores the index of its category, so the
// list keeps those indices in step when categories are deleted (their items
// are destroyed), inserted, exchanged, moved or sorted. A category's
// settings (its items' visibility, whether it is listed) live in an
// optional TnbBarCategoryData object; without one a category counts as
// ivAlways and visible. The settings are streamed as "ItemsVisibles" and
// "Visibles", one value per category.
#pragma once

#include <vector>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/Classes.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/Geometry.h"

class TnbBarManager;
class TReader;
class TWriter;

class TnbBarCategoryData : public TObject {
  CL_CLASS(TnbBarCategoryData, TObject)
 public:
  // ivAlways and visible.
  void Create();

  TnbBarItemVisible ItemsVisible{};
  TnbBarItemVisible LoadedItemsVisible{};
  Boolean Visible{};
};

class TnbBarManagerCategories : public TStringList {
  CL_CLASS(TnbBarManagerCategories, TStringList)
 public:
  // Adds the "Default" category unless the manager is loading.
  virtual void Create(TnbBarManager* AOwner);
  void Destroy() override;

  // The names, with copies of the source's category settings: a list
  // frees only settings of its own, and other objects are not taken.
  void Assign(TPersistent* Source) override;
  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const String& S) override;
  void Exchange(Integer Index1, Integer Index2) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  // The list's quicksort; the items are renumbered once at the end, to the
  // numbers that exchanging every swapped pair would give them.
  void CustomSort(TStringListSortCompare Compare) override;

  TnbBarManager* Owner() const { return FOwner; }

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  Boolean IsValidIndex(Integer AIndex);
  // Gives every item of category A the index B (nothing when A is not a
  // category or B is negative).
  void Renumber(Integer A, Integer B);
  void ListChanged(TObject* Sender);
  void ReadItemsVisibles(TReader* Reader);
  void WriteItemsVisibles(TWriter* Writer);
  void ReadVisibles(TReader* Reader);
  void WriteVisibles(TWriter* Writer);
  void SortRange(Integer L, Integer R, TStringListSortCompare Compare);
  void SortExchange(Integer Index1, Integer Index2);
  void RenumberAfterSort(const std::vector<Integer>& AOrder);

  Boolean FMoving{};
  std::vector<Integer>* FSortOrder{};
  TnbBarManager* FOwner{};
};

// --- Key tips -------------------------------------------------------------



struct TnbBarKeyTipInfo {
  String KeyTip;
  TPoint BasePoint{};
  TAlignment HorzAlign{};
  TvlAlignmentVert VertAlign{};
  Boolean Visible{};
  Boolean Enabled{};
  TNotifyEvent OnExecute;
};

// What shows key tip windows (the keyboard navigation's window manager).
struct InbBarKeyTipWindowsManager : public virtual IInterface {
  CL_INTERFACE(InbBarKeyTipWindowsManager, "{1A8A0B6D-0C64-4D8E-9B5B-76E1E1C2D3A4}")
 public:
  virtual void Add(const String& ACaption, const TPoint& ABasePoint, TAlignment AHorzAlign,
                   TvlAlignmentVert AVertAlign, Boolean AEnabled, TObject*& AWindow) = 0;
  virtual void Delete(TObject* AWindow) = 0;
};

class TnbBarKeyTipData : public TObject {
  CL_CLASS(TnbBarKeyTipData, TObject)
 public:
  void Create(const TnbBarKeyTipInfo& AKeyTipInfo);

  // One window at most: nothing when it is shown already.
  void ShowKeyTipWindow(InbBarKeyTipWindowsManager* AKeyTipWindowsManager);
  // Nothing when it is not shown.
  void HideKeyTipWindow(InbBarKeyTipWindowsManager* AKeyTipWindowsManager);

  const String& KeyTip() const { return FKeyTipInfo.KeyTip; }
  void SetKeyTip(const String& Value) { FKeyTipInfo.KeyTip = Value; }
  // The key tip in upper case, without the locale (i gives I).
  String NormalizedKeyTip() const;
  const TPoint& BasePoint() const { return FKeyTipInfo.BasePoint; }
  TAlignment HorzAlign() const { return FKeyTipInfo.HorzAlign; }
  TvlAlignmentVert VertAlign() const { return FKeyTipInfo.VertAlign; }
  Boolean Visible() const { return FKeyTipInfo.Visible; }
  void SetVisible(Boolean Value) { FKeyTipInfo.Visible = Value; }
  Boolean Enabled() const { return FKeyTipInfo.Enabled; }
  const TNotifyEvent& OnExecute() const { return FKeyTipInfo.OnExecute; }
  TObject* KeyTipWindow() const { return FKeyTipWindow; }

 private:
  TnbBarKeyTipInfo FKeyTipInfo;
  TObject* FKeyTipWindow{};
};

// --- Persistents ----------------------------------------------------------

// Base of the manager's option objects: owned by the manager, streamed and
// named as its sub-objects.
class TnbBarPersistent : public TPersistent {
  CL_CLASS(TnbBarPersistent, TPersistent)
 public:
  virtual void Create(TnbBarManager* ABarManager);
  TnbBarManager* BarManager() const { return FBarManager; }
  TPersistent* GetOwner() override;

 private:
  TnbBarManager* FBarManager{};
};
