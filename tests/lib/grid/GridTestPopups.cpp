/*
 * Popup kinds the site tests open from cells: one that only shows and hides its window, one that
 * also takes focus and mouse capture, and an open list popup whose action the tests can hook. The
 * list popup is made with the view as owner, inserted into the test owner's components, and given
 * a TListOwner as its popup owner before it opens.
 */
#include "tests/lib/grid/GridTestPopups.h"

#include "lib/grid/customization/vlGridPopup.h"
#include "platform/win/Windows.h"

namespace gridtest {
namespace {

class TRecordingPopup : public TvlCustomGridPopup {
  CL_CLASS(TRecordingPopup, TvlCustomGridPopup)
 public:
  // Shown small and out of the way, so that clicks meant for the grid reach it.
  void Popup() override {
    SetBounds(900, 700, 8, 8);
    SetVisible(true);
  }
  void CloseUp() override { SetVisible(false); }
};
CL_IMPLEMENT_CLASS(TRecordingPopup)

class TFocusTakingPopup : public TRecordingPopup {
  CL_CLASS(TFocusTakingPopup, TRecordingPopup)
 public:
  TWinControl* Window{};
  // Window must be set before Popup; it takes the focus and then the mouse capture through its
  // handle.
  void Popup() override {
    inherited::Popup();
    Window->SetFocus();
    win::SetCapture(Window->Handle());
  }
};
CL_IMPLEMENT_CLASS(TFocusTakingPopup)

// Runs its function on the list's action; owned by the list.
class TActionRunner : public TComponent {
  CL_CLASS(TActionRunner, TComponent)
 public:
  std::function<void()> Run;
  // Run must be set; the list box and index passed are ignored.
  void Action(TvlGridPopupListBox*, Integer) { Run(); }
};
CL_IMPLEMENT_CLASS(TActionRunner)

// Sized to its list when it opens.
class TListPopup : public TvlCustomGridPopup {
  CL_CLASS(TListPopup, TvlCustomGridPopup)
 public:
  TvlGridPopupListBox* List{};

 protected:
  // The list sizes itself while the popup initializes, so List must be set before the popup opens.
  void InitPopup() override {
    inherited::InitPopup();
    List->AdjustBounds();
  }
};
CL_IMPLEMENT_CLASS(TListPopup)

// The owner cell of the freeing rows' popup.
class TListOwner : public TComponent, public IvlCustomGridPopupOwner {
  CL_CLASS(TListOwner, TComponent)
 public:
  // A fixed rectangle stands for the owner cell's bounds.
  Boolean ClosePopupWhenOwnerLost() override { return true; }
  TRect GetOwnerBounds() override { return TRect{10, 10, 150, 30}; }
  void PopupClosed() override {}
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override { return TComponent::QueryInterface(IID, Obj); }
  // Reference counting does nothing and returns -1, so holding this interface never frees the
  // owner; it lives as a component of AOwner.
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
};
CL_IMPLEMENT_CLASS(TListOwner)

}  // namespace

TControl* NewOpenPopupList(TComponent* AOwner, TvlCustomGridView* AView) {
  TListPopup* Popup = New<TListPopup>(AView);
  // InsertComponent places the popup among AOwner's components as well.
  AOwner->InsertComponent(Popup);
  // The list is made as a component of the popup.
  Popup->List = New<TvlGridPopupListBox>(static_cast<TvlCustomGridPopup*>(Popup));
  for (const char16_t* S : {u"First", u"Second", u"Third"}) Popup->List->Items()->Add(S);
  TListOwner* Owner = New<TListOwner>(AOwner);
  Popup->SetOwner(Owner);
  // Opens the popup; InitPopup then sizes it to its list.
  Popup->Popup();
  return Popup->List;
}

void SetPopupListOnAction(TControl* AList, std::function<void()> ADrop) {
  auto* List = static_cast<TvlGridPopupListBox*>(AList);
  // The runner is owned by the list, so the event's target lives as long as the list.
  TActionRunner* Runner = New<TActionRunner>(static_cast<TComponent*>(List));
  Runner->Run = std::move(ADrop);
  List->SetOnAction(TvlGridPopupListBoxActionEvent(Runner, &TActionRunner::Action));
}

// Runs the action for index 0; the runner ignores the index.
void ChoosePopupListEntry(TControl* AList) { static_cast<TvlGridPopupListBox*>(AList)->DoAction(0); }

TvlCustomGridPopup* NewRecordingPopup(TvlCustomGridView* AView) { return New<TRecordingPopup>(AView); }

TvlCustomGridPopup* NewFocusTakingPopup(TvlCustomGridView* AView, TWinControl* AWindow) {
  TFocusTakingPopup* Result = New<TFocusTakingPopup>(AView);
  // Kept and used only when the popup opens.
  Result->Window = AWindow;
  return Result;
}

void FreePopup(TvlCustomGridPopup* APopup) { Free(APopup); }

}  // namespace gridtest
