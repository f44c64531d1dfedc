// A small host of the data navigator and a data source over a memory data
// set, for the navigator's tests and pictures. vlNavigatorTest.cpp
// implements the classes.
#pragma once

#include <vector>

#include "lib/editors/buttons/vlNavigator.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/db/MemData.h"
#include "platform/vcl/Controls.h"

// A control that shows a navigator in Area and feeds it the mouse, as the
// grid's table view does.
class TTestNavHost : public TCustomControl, public IvlNavigatorOwner {
  CL_CLASS(TTestNavHost, TCustomControl)
 public:
  void Create(TComponent* AOwner) override {
    inherited::Create(AOwner);
    // The host owns the look-and-feel and fixes it to the standard, non-native kind, which
    // GetHostLookAndFeel hands to the navigator.
    LookAndFeel = New<TvlLookAndFeel>(static_cast<TPersistent*>(this));
    LookAndFeel->SetNativeStyle(false);
    LookAndFeel->SetKind(lfStandard);
    ButtonSet = New<TvlNavigatorControlButtons>(static_cast<IvlNavigatorOwner*>(this));
    ViewInfo = New<TvlNavigatorViewInfo>(static_cast<IvlNavigatorOwner*>(this), true);
  }
  void Destroy() override {
    // Frees in the reverse order of creation, before the inherited destroy.
    FreeAndNil(ViewInfo);
    FreeAndNil(ButtonSet);
    FreeAndNil(LookAndFeel);
    inherited::Destroy();
  }
  // Lays the navigator out at its natural width and AHeight, from (2, 2).
  void LayOut(Integer AHeight) {
    // Area starts with zero width. CheckSize, given w = 0, reports the natural width back in w,
    // and Right becomes Left + w. For example, AHeight 25 gives (2, 2, 2, 27); if w comes back as
    // 200, Right becomes 202.
    Area = TRect{2, 2, 2, 2 + AHeight};
    Integer w = 0, h = AHeight;
    ViewInfo->CheckSize(w, h, false);
    Area.Right = Area.Left + w;
    // Calculate runs after Area is final, because GetNavigatorArea returns Area. Invalidate is
    // skipped without a window handle, so layout also works before the control is shown.
    ViewInfo->Calculate();
    if (HandleAllocated()) Invalidate();
  }
  TPoint ButtonCentre(Integer ADefaultIndex) {
    const TRect b = ViewInfo->GetButtonViewInfoByButton(ButtonSet->Buttons(ADefaultIndex))->Bounds;
    // Integer midpoint of the button's bounds, for example bounds (2, 2, 26, 27) give (14, 14). It
    // is only meaningful after LayOut has calculated the view info.
    return TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
  }

  void NotifyNavigatorChange(TvlNavigatorChangeKind AChange) override {
    // Each change kind is kept in arrival order for tests to inspect.
    Changes.push_back(AChange);
    if (HandleAllocated()) Invalidate();
  }
  void GetNavigatorArea(TRect& ABounds) override { ABounds = Area; }
  TvlCustomNavigatorButtons* GetButtonSet() override { return ButtonSet; }
  TCanvas* GetPaintCanvas() override { return Canvas(); }
  TWinControl* GetHostControl() override { return this; }
  Boolean IsHostFocused() override { return Focused(); }
  TvlLookAndFeel* GetHostLookAndFeel() override { return LookAndFeel; }
  TComponent* GetOwnerComponent() override { return this; }
  Boolean HintsEnabled() override { return Hints; }
  Boolean HasTabStop() override { return TabStop(); }
  void RefreshButtonStates() override {
    // Refreshes counts every call, so tests can check how often button states were refreshed.
    ++Refreshes;
    ViewInfo->UpdateButtonsEnabled();
  }
  void RelayoutNavigator() override { ViewInfo->Relayout(); }

  TvlLookAndFeel* LookAndFeel{};
  TvlNavigatorControlButtons* ButtonSet{};
  TvlNavigatorViewInfo* ViewInfo{};
  TRect Area{};
  std::vector<TvlNavigatorChangeKind> Changes;
  Boolean Hints = true;
  Integer Refreshes = 0;
  TColor Background = clWhite;

 protected:
  void Paint() override {
    // The background is filled first, and the navigator is painted over it.
    Canvas()->Brush()->SetColor(Background);
    Canvas()->FillRect(ClientRect());
    ViewInfo->Paint();
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    // The inherited handler runs first so the control's own events still fire. Only the left
    // button is passed to the view info on down and up, while every move is passed on.
    inherited::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) ViewInfo->MouseDown(X, Y);
  }
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override {
    inherited::MouseMove(Shift, X, Y);
    ViewInfo->MouseMove(X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    inherited::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) ViewInfo->MouseUp(X, Y);
  }
};

// The navigator's view of a memory data set, as the grid gives it.
class TTestNavData : public TComponent, public IvlNavigator {
  CL_CLASS(TTestNavData, TComponent)
 public:
  TMemDataSet* DS{};
  // PageSize is the step that the prior-page and next-page buttons move by.
  Integer PageSize = 5;
  // A SavedRecNo of zero means no bookmark; HasSavedBookmark tests for a value above zero.
  Integer SavedRecNo = 0;
  std::vector<Integer> Actions;
  TvlNavigatorControlNotifier* Notifier{};

  void Create(TComponent* AOwner) override {
    inherited::Create(AOwner);
    Notifier = New<TvlNavigatorControlNotifier>();
  }
  void Destroy() override {
    FreeAndNil(Notifier);
    inherited::Destroy();
  }
  Boolean Active() { return DS && DS->Active(); }
  Boolean IsAppendAllowed() override { return Active() && DS->CanModify(); }
  // Delete also needs at least one record.
  Boolean IsDeleteAllowed() override { return Active() && DS->CanModify() && DS->RecordCount() > 0; }
  Boolean IsEditAllowed() override { return Active() && DS->CanModify(); }
  Boolean IsInsertAllowed() override { return Active() && DS->CanModify(); }
  Boolean IsDataActive() override { return Active(); }
  // Without a data set, the navigator counts as at both the first and the last record.
  Boolean IsAtFirstRecord() override { return !DS || DS->RecNo() <= 1; }
  Boolean HasSavedBookmark() override { return SavedRecNo > 0; }
  Boolean IsInEditState() override { return DS && (DS->State() == dsEdit || DS->State() == dsInsert); }
  // With an empty data set, RecordCount is zero, so any RecNo of zero or more reports the last
  // record.
  Boolean IsAtLastRecord() override { return !DS || DS->RecNo() >= DS->RecordCount(); }
  void DropSavedBookmark() override { SavedRecNo = 0; }
  void ExecuteNavigatorAction(Integer AButtonIndex) override {
    // Every index is recorded before any check, even with no data set or an unknown index.
    Actions.push_back(AButtonIndex);
    if (!DS) return;
    switch (AButtonIndex) {
      case NBDI_FIRST: DS->First(); break;
      case NBDI_PRIORPAGE: DS->MoveBy(-PageSize); break;
      case NBDI_PRIOR: DS->Prior(); break;
      case NBDI_NEXT: DS->Next(); break;
      case NBDI_NEXTPAGE: DS->MoveBy(PageSize); break;
      case NBDI_LAST: DS->Last(); break;
      case NBDI_INSERT: DS->Insert(); break;
      case NBDI_APPEND: DS->Append(); break;
      case NBDI_DELETE: DS->Delete(); break;
      case NBDI_EDIT: DS->Edit(); break;
      case NBDI_POST: DS->Post(); break;
      case NBDI_CANCEL: DS->Cancel(); break;
      case NBDI_REFRESH: DS->Refresh(); break;
      case NBDI_SAVEBOOKMARK: SavedRecNo = DS->RecNo(); break;
      // The go-to-bookmark button moves the data set to SavedRecNo, the number stored by the
      // save-bookmark button.
      case NBDI_GOTOBOOKMARK: DS->SetRecNo(SavedRecNo); break;
      default: break;
    }
  }
  TvlNavigatorControlNotifier* GetControlNotifier() override { return Notifier; }
  // A data set freed (after FreeNotification) is no data set.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    // Clearing DS makes Active false, and the record checks then take the no-data-set branches.
    if (Operation == opRemove && AComponent == DS) DS = nullptr;
  }
  Boolean IsNavigatorSupported() override { return true; }
  IvlNavigator* Self_() { return this; }
};

