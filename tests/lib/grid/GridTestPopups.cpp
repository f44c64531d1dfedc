#include "tests/lib/grid/GridTestPopups.h"

#include "lib/grid/vlGridPopup.h"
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
  void Popup() override {
    inherited::Popup();
    Window->SetFocus();
    win::SetCapture(Window->Handle());
  }
};
CL_IMPLEMENT_CLASS(TFocusTakingPopup)

}  // namespace

TvlCustomGridPopup* NewRecordingPopup(TvlCustomGridView* AView) { return New<TRecordingPopup>(AView); }

TvlCustomGridPopup* NewFocusTakingPopup(TvlCustomGridView* AView, TWinControl* AWindow) {
  TFocusTakingPopup* Result = New<TFocusTakingPopup>(AView);
  Result->Window = AWindow;
  return Result;
}

void FreePopup(TvlCustomGridPopup* APopup) { Free(APopup); }

}  // namespace gridtest
