// Bars and the bar collection. A bar (TnbBar) is one toolbar or menu bar of
// a manager: its caption, where it docks or floats, its row and position,
// its look options and its caption buttons. While it is visible a bar
// window (TnbBarControl, or the class a subclass names) shows it, docked in
// a dock control or floating; hidden, it has no window. The collection
// (TnbBars) holds the manager's bars and the four built-in docks and runs
// the moving of a bar window with the mouse (nbBarsMoving.cpp).
//
// While the manager loads, Visible, DockingStyle and DockControl only
// record the value read; the manager's Loaded applies them. The form data
// is checked: a caption another bar already has, a row past MaxBarRow or a
// dock control of another manager is an error of the form data.
#pragma once

#include <vector>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/Delegates.h"

class TBitmap;
class TFont;
class TnbBarControl;
class TnbBarItemControl;
class TnbBarItemLinks;
class TnbBarManager;
class TnbBarMergeData;
class TnbBarPainter;
class TCustomIniFile;
class TnbBars;
class TnbBar;

CL_ENUM(TnbBarBorderStyle, Byte, bbsNone, bbsSingle)
CL_ENUM(TnbBarItemSeparatorKind, Byte, skHorizontal, skVertical)

// The class of bar windows (TnbBarControl's metaclass).
using TnbBarControlClassRef = TClassOf<TnbBarControl>;

// --- Caption buttons ---------------------------------------------------------------

// States of a caption button (bit values).
constexpr Integer nbCaptionButtonNormal = 0;
constexpr Integer nbCaptionButtonDisabled = 1;
constexpr Integer nbCaptionButtonHot = 2;
constexpr Integer nbCaptionButtonPressed = 4;

class TnbBarCaptionButtons;

class TnbBarCaptionButton : public TvlInterfacedCollectionItem {
  CL_CLASS(TnbBarCaptionButton, TvlInterfacedCollectionItem)
 public:
  void Create(TCollection* ACollection) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  // Fires OnClick; the handler may hide or free the bar, or free its form.
  void Click();
  // Hint while hot, else nothing.
  String GetHintText() const;

  Boolean Enabled() const { return FEnabled; }
  void SetEnabled(Boolean Value);
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  const TRect& Rect() const { return FRect; }
  void SetRect(const TRect& Value) { FRect = Value; }
  Integer State() const { return FState; }
  // Hot shows the button's hint (through the bar window), any other state
  // hides it; the button is marked changed.
  void SetState(Integer Value);
  TnbBarCaptionButtons* Buttons() const;

  TNotifyEvent OnClick;

 private:
  void GlyphChanged(TObject* Sender);

  Boolean FEnabled{};
  TBitmap* FGlyph{};
  String FHint;
  String FKeyTip;
  TRect FRect{};
  Integer FState{};
};

class TnbBarCaptionButtons : public TvlOwnedInterfacedCollection {
  CL_CLASS(TnbBarCaptionButtons, TvlOwnedInterfacedCollection)
 public:
  virtual void Create(TnbBar* ABar);
  TnbBarCaptionButton* Add();
  TnbBarCaptionButton* Items(Integer AIndex) const;
  TnbBar* Bar() const { return FBar; }
  // The union of the non-empty button rectangles.
  TRect Rect() const;
  // The first enabled button whose rectangle holds the point, -1 when none.
  Integer IndexOfButtonAt(const TPoint& APoint) const;
  // Enabled buttons away from the point (and not selected by the keyboard,
  // AKeyboardSelected, -1 when none) become normal; the others pressed
  // while the mouse is pressed, else hot.
  void UpdateButtonStates(const TPoint& AMousePos, Boolean AMousePressed, Integer AKeyboardSelected = -1);

 private:
  TnbBar* FBar{};
};

// --- View info of a bar window --------------------------------------------------------

struct TnbBarItemSeparatorData {
  TRect Bounds{};
  TnbBarItemSeparatorKind Kind{};
  TnbBarItemControl* AssociatedItemControl{};
};

// The laid-out item controls and separators of a bar window; the window
// fills it, here it only keeps the lists.
class TCustomnbBarControlViewInfo : public TObject {
  CL_CLASS(TCustomnbBarControlViewInfo, TObject)
 public:
  virtual void Create(TnbBarControl* ABarControl);
  virtual void Calculate() { Clear(); }
  virtual void Clear();
  void AddItemControlViewInfo(TnbBarItemControl* AItemControl);
  void RemoveItemControlViewInfo(TnbBarItemControl* AItemControl);
  void AddSeparatorInfo(const TRect& ABounds, TnbBarItemSeparatorKind AKind, TnbBarItemControl* AAssociatedItemControl);
  void RemoveSeparatorInfos() { FSeparatorsData.clear(); }
  Integer GetItemControlIndex(TnbBarItemControl* AItemControl) const;
  Boolean IsItemControlVisible(TnbBarItemControl* AItemControl) const { return GetItemControlIndex(AItemControl) >= 0; }
  Boolean IsAssociatedWithSeparator(TnbBarItemControl* AItemControl, Integer& ASeparatorIndex) const;
  Integer ItemControlCount() const { return static_cast<Integer>(FItemControlViewInfos.size()); }
  TnbBarItemControl* ItemControlViewInfos(Integer AIndex) const;
  Integer SeparatorCount() const { return static_cast<Integer>(FSeparatorsData.size()); }
  const TnbBarItemSeparatorData& SeparatorInfos(Integer AIndex) const;
  TnbBarControl* BarControl() const { return FBarControl; }

 private:
  std::vector<TnbBarItemControl*> FItemControlViewInfos;
  std::vector<TnbBarItemSeparatorData> FSeparatorsData;
  TnbBarControl* FBarControl{};
};

// --- The bar ----------------------------------------------------------------------------

class TnbBar : public TvlComponentCollectionItem {
  CL_CLASS(TnbBar, TvlComponentCollectionItem)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  // The greatest row index a bar takes (form data beyond it is refused).
  static constexpr Integer MaxBarRow = 1000;

  TnbBarManager* BarManager() const;
  TnbBars* Bars() const;
  // The bar window, nil while the bar is hidden.
  TnbBarControl* Control() const { return FControl; }
  // The stand-alone DockControl, else the manager's built-in dock of the
  // side; nil while floating.
  TnbDockControl* RealDockControl() const;
  TnbDockRow* DockRow() const { return FDockRow; }
  void SetDockRow(TnbDockRow* Value) { FDockRow = Value; }
  Boolean IsPredefined() const { return FIsPredefined; }
  Boolean LockUpdate() const;
  void SetLockUpdate(Boolean Value);

  // --- Queries ---
  // AllowClose, not the main menu, and the window (when there is one) agrees.
  Boolean CanClose();
  // Neither the bar's nor the manager's NotDocking holds all five sides.
  Boolean CanDock() const;
  Boolean CanReset() const { return FIsPredefined && FAllowReset; }
  // Docked left or right and RotateWhenVertical.
  Boolean IsVertical() const;
  // No border, docked at the bottom, whole row.
  Boolean IsStatusBarLike() const;
  // Status-bar-like with SizeGrip, the owner form not maximized, and the
  // window (when there is one) on the bottom edge of every parent up to
  // the form.
  Boolean IsSizeGripShown();
  // Left plus right, and top plus bottom content offsets of the painter.
  Integer GetContentOffsetsWidth();
  Integer GetContentOffsetsHeight();
  // DockedTop when vertical, else DockedLeft.
  Integer DockedPosition() const;
  Boolean IsFloatingWithWindow() const;

  // --- Moving ---
  // Floats at (X, Y).
  void Move(Integer X, Integer Y);
  // Docks in ADockControl (nil: the real dock control) at ARow and the
  // position along the dock; a row past the last appends one.
  void Move(TnbDockControl* ADockControl, Integer ARow, Integer APosition);
  void Move(TnbBarDockingStyle ADockingStyle, Integer ARow, Integer APosition);
  // Into ABar's dock and row at its position (after it when AInsertAfter).
  void Move(TnbBar* ABar, Boolean AInsertAfter);
  void ChangeDockingStyle(TnbBarDockingStyle AStyle, TnbDockControl* ADockControl);

  // --- Bar window ---
  // The class of the real dock's bar windows (TnbBarControl floating).
  virtual TnbBarControlClassRef GetBarControlClass();
  virtual void CaptionButtonsChanged(TCollectionItem* AItem);
  // Creates the bar window (with its font) and answers it.
  TnbBarControl* CreateBarControl();
  // Places the window again after a geometry change (not while moving or
  // while the window stores its position).
  void UpdateControlPosition();

  // --- Merging (nbBarMerging.cpp) ---
  // Shows ABar's links in this bar and hides ABar (EnbException for a bar
  // that cannot be merged); Unmerge takes them out again and gives ABar back
  // its visibility (nil: every merged bar).
  void Merge(TnbBar* ABar);
  void Unmerge(TnbBar* ABar);
  // The step behind Merge, remembering ABar's visibility or not.
  void MergeBar(TnbBar* ABar, Boolean ARememberVisible);
  // The step behind Unmerge (no checks), restoring visibility or not.
  void UnmergeBar(TnbBar* ABar, Boolean ARestoreVisible);
  // Every merged bar of AManager (every one for nil), last first.
  void UnmergeBarsOf(TnbBarManager* AManager);
  TnbBarMergeData* MergeData() const { return FMergeData; }

  // --- Layout storing (nbBarLayouts.cpp) ---
  // The bar's section: its keys, then its links.
  void WriteToIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind);
  // The bar's links, and with AFull its place and visibility, from its
  // section (EnbException when the section names a dock control it cannot
  // take or a caption another bar has; the bar is then left as it was).
  void ReadFromIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind, Boolean AFull);
  void ReadUsageDataFromIni(TCustomIniFile* AIniFile, const String& ASection);
  // Back to the layout the form gave (the manager's saved state); nothing
  // for a bar made at run time.
  void Reset();
  void ResetWithConfirmation();

  // The links the bar shows (a TnbBarControlItemLinks, made when the bar
  // joins its manager).
  TnbBarItemLinks* ItemLinks() const { return FItemLinks; }
  void SetItemLinks(TnbBarItemLinks* Value);

  // --- Published properties ---
  Boolean AllowClose() const { return FAllowClose; }
  void SetAllowClose(Boolean Value);
  Boolean AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(Boolean Value) { FAllowCustomizing = Value; }
  Boolean AllowQuickCustomizing() const { return FAllowQuickCustomizing; }
  void SetAllowQuickCustomizing(Boolean Value);
  Boolean AllowReset() const { return FAllowReset; }
  void SetAllowReset(Boolean Value) { FAllowReset = Value; }
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte Value);
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap; }
  void SetBackgroundBitmap(TBitmap* Value);
  TnbBarBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TnbBarBorderStyle Value);
  const String& Caption() const { return FCaption; }
  // A caption another bar of the manager has is refused with an error
  // naming it; the caption stays.
  void SetCaption(const String& Value);
  TnbBarCaptionButtons* CaptionButtons() const { return FCaptionButtons; }
  void SetCaptionButtons(TnbBarCaptionButtons* Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TnbDockControl* DockControl() const { return FDockControl; }
  void SetDockControl(TnbDockControl* Value);
  TnbDockControl* DockedDockControl() const { return FDockedDockControl; }
  void SetDockedDockControl(TnbDockControl* Value);
  TnbBarDockingStyle DockedDockingStyle() const;
  void SetDockedDockingStyle(TnbBarDockingStyle Value) { FDockedDockingStyle = Value; }
  Integer DockedLeft() const { return FDockedLeft; }
  void SetDockedLeft(Integer Value);
  Integer DockedTop() const { return FDockedTop; }
  void SetDockedTop(Integer Value);
  TnbBarDockingStyle DockingStyle() const { return FDockingStyle; }
  void SetDockingStyle(TnbBarDockingStyle Value);
  Integer FloatLeft() const { return FFloatLeft; }
  void SetFloatLeft(Integer Value);
  Integer FloatTop() const { return FFloatTop; }
  void SetFloatTop(Integer Value);
  Integer FloatClientWidth() const { return FFloatClientWidth; }
  void SetFloatClientWidth(Integer Value);
  Integer FloatClientHeight() const { return FFloatClientHeight; }
  void SetFloatClientHeight(Integer Value);
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value);
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* Value);
  Boolean Hidden() const { return FHidden; }
  void SetHidden(Boolean Value);
  Boolean IsMainMenu() const { return FIsMainMenu; }
  void SetIsMainMenu(Boolean Value);
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  Boolean MultiLine() const { return FMultiLine; }
  void SetMultiLine(Boolean Value);
  TnbBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TnbBarDockingStyles Value);
  const String& OldName() const { return FOldName; }
  void SetOldName(const String& Value) { FOldName = Value; }
  Boolean OneOnRow() const { return FOneOnRow; }
  void SetOneOnRow(Boolean Value);
  Boolean RotateWhenVertical() const { return FRotateWhenVertical; }
  void SetRotateWhenVertical(Boolean Value);
  Integer Row() const { return FRow; }
  void SetRow(Integer Value);
  Boolean ShowMark() const { return FShowMark; }
  void SetShowMark(Boolean Value);
  Boolean SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(Boolean Value);
  Boolean UseOwnFont() const { return FUseOwnFont; }
  void SetUseOwnFont(Boolean Value);
  Boolean UseRecentItems() const;
  void SetUseRecentItems(Boolean Value);
  Boolean UseRestSpace() const { return FUseRestSpace; }
  void SetUseRestSpace(Boolean Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);
  Boolean WholeRow() const { return FWholeRow; }
  void SetWholeRow(Boolean Value);

  // Changed since the last end of a manager update.
  Boolean IsChanged() const { return FChanged; }
  void SetChanged(Boolean Value) { FChanged = Value; }
  // Hidden by AutoHideEmptyBars.
  Boolean InternallyHidden() const { return FInternallyHidden; }
  void SetInternallyHidden(Boolean Value) { FInternallyHidden = Value; }

  TNotifyEvent OnDestroy;

  // Storage predicates of the published properties.
  Boolean IsDockedDockingStyleStored() const { return FDockedDockControl == nullptr; }
  Boolean IsDockingStyleStored() const { return FDockControl == nullptr; }
  Boolean IsFontStored() const { return FUseOwnFont; }

  void SetParentComponent(TComponent* AParent) override;
  void SetName(const String& NewName) override;

 protected:
  TvlComponentCollection* GetCollectionFromParent(TComponent* AParent) override;

 private:
  Boolean ManagerLoading() const;
  // Fires the manager's OnBarAdd; False when the handler freed the bar.
  Boolean DoBarAdd();
  Boolean ManagerDestroying() const;
  // The bar, its manager or its form was freed by a handler while held.
  Boolean FreedInHandler();
  bool FreeLater() override;
  void ShowControl();
  void HideControl();
  TnbBarPainter* ContentPainter();
  void PlaceControl();
  void MarkChanged();
  void FontChanged(TObject* Sender);
  void BackgroundChanged(TObject* Sender);
  void CaptionButtonsChange(TObject* Sender, TCollectionItem* AItem);
  void RepaintControl();
  void ApplyLoadedValues();

  Boolean FAllowClose{}, FAllowCustomizing{}, FAllowQuickCustomizing{}, FAllowReset{};
  Byte FAlphaBlendValue{};
  TBitmap* FBackgroundBitmap{};
  TnbBarBorderStyle FBorderStyle{};
  String FCaption;
  TnbBarCaptionButtons* FCaptionButtons{};
  Boolean FChanged{};
  TColor FColor{};
  Boolean FChangingDockingStyle{};
  TnbBarControl* FControl{};
  TnbBarItemLinks* FItemLinks{};
  TnbBarMergeData* FMergeData{};
  Boolean FShouldNotBeDestroyedIfEmptyAfterUnmerge{};
  TnbDockControl* FDockControl{};
  TnbDockControl* FDockedDockControl{};
  TnbBarDockingStyle FDockedDockingStyle{};
  Integer FDockedLeft{}, FDockedTop{};
  TnbBarDockingStyle FDockingStyle{};
  TnbDockRow* FDockRow{};
  TFont* FEditFont{};
  Integer FFloatLeft{}, FFloatTop{}, FFloatClientWidth{}, FFloatClientHeight{};
  TFont* FFont{};
  TBitmap* FGlyph{};
  Boolean FDestroyingNow{};
  Boolean FHidden{}, FInternalFontChange{}, FInternallyHidden{}, FIsMainMenu{}, FIsNameLocked{}, FIsPredefined{};
  String FKeyTip;
  TnbDockControl* FLoadedDockControl{};
  TnbBarDockingStyle FLoadedDockingStyle{};
  Boolean FLoadedVisible{};
  Boolean FNeedUpdateControlPosition{};
  TnbBarDockingStyles FNotDocking;
  Boolean FMultiLine{}, FOneOnRow{};
  String FOldName;
  Boolean FRotateWhenVertical{};
  Integer FRow{};
  Boolean FShowMark{}, FSizeGrip{}, FUseOwnFont{}, FUseRecentItems{}, FUseRestSpace{}, FVisible{}, FWholeRow{};

  friend class TnbBars;
  friend class TnbBarControl;
  friend class TnbDockControl;
  friend class TnbBarManager;
};

using TnbBarClass = TClassOf<TnbBar>;

// --- The bar collection -----------------------------------------------------------

class TnbBars : public TvlComponentCollection {
  CL_CLASS(TnbBars, TvlComponentCollection)
 public:
  using TvlComponentCollection::Create;
  // Creates the four built-in dock controls, parented to the manager's owner.
  virtual void Create(TnbBarManager* ABarManager);
  void Destroy() override;

  TnbBar* Add();
  TnbBar* Insert(Integer AIndex);
  TnbBar* Bars(Integer AIndex) const;
  TnbBarManager* BarManager() const { return FBarManager; }
  // The built-in dock of a side; nil for dsNone and once it was freed.
  TnbDockControl* DockControls(TnbBarDockingStyle ASide) const;
  Integer DockingZoneSize() const { return FDockingZoneSize; }
  String GetUniqueToolbarName(const String& ABaseName);
  // Repaints every bar window.
  void RepaintBars();

  // --- Moving a bar window with the mouse (nbBarsMoving.cpp) ---
  // Runs the modal moving loop of ABarControl until the button is released,
  // Esc is pressed or the capture is lost.
  void MoveBarControl(TnbBarControl* ABarControl);
  Boolean IsMoving() const { return FMoving; }
  // The window that holds the mouse capture and the docking timer while a
  // bar window moves (nil otherwise).
  win::HWND CaptureWindow() const { return FCaptureWindow; }
  // The moving window, the side it had when the moving began and the
  // offsets of the cursor the moving keeps (nil and zeros when none moves).
  TnbBarControl* MovingBarControl() const { return FMovingBarControl; }
  TnbBarDockingStyle MovingBarOriginalDockingStyle() const { return FMovingBarOriginalDockingStyle; }
  TPoint MovingOffset() const { return FMovingOffset; }
  TPoint MovingStaticOffset() const { return FMovingStaticOffset; }
  // The timer of the docking delay (on the moving window).
  static constexpr win::UINT_PTR DockingTimerID = 1;

 protected:
  void AssignItemName(TvlComponentCollectionItem* AItem) override;

 private:
  void DockControlDestroyed(TnbDockControl* AControl);
  // Places the moving window at a screen point (docking, floating).
  void MoveBarControlTo(const TPoint& APoint);
  // The dock under a point while moving (dsNone and nil: floating).
  void GetDockingTarget(const TPoint& APoint, TnbBarDockingStyle& AStyle, TnbDockControl*& ADockControl);
  Boolean FindDockAt(TnbBar* ABar, const TPoint& APoint, TnbBarDockingStyle& AStyle, TnbDockControl*& ADockControl);

  TnbDockControl* FDockControls[5]{};
  Boolean FDocking{};
  Integer FDockingZoneSize{};
  TnbBarManager* FBarManager{};
  Boolean FMoving{};
  // Add and Insert running: the new bar's OnBarAdd waits until it is named.
  Boolean FAddingBar{};
  TnbBarControl* FMovingBarControl{};
  TnbBarDockingStyle FMovingBarOriginalDockingStyle{};
  TPoint FMovingOffset{};
  TPoint FMovingStaticOffset{};
  Boolean FDockingTimerOn{};
  win::HWND FCaptureWindow{};

  friend class TnbBarManager;
  friend class TnbBar;
};
