// A sheet of control pictures: cells copied from the headless display,
// enlarged and compared with a reference picture of the page-control tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/vcl/Controls.h"
#include "tests/support/ReferencePictures.h"

namespace pagecontrol_test {

// The control's window from the composed headless screen, enlarged twice,
// placed in a sheet of cells.
class TSheet {
 public:
  static constexpr int kGap = 6, kScale = 2;
  TSheet(int AW, int AH, int ACols, int ARows)
      : FCellW(AW), FCellH(AH), FW(kGap + ACols * (AW + kGap)), FH(kGap + ARows * (AH + kGap)),
        FPixels(size_t(FW) * size_t(FH), 0xFFFFFFFF) {}
  void Put(backend::THeadlessBackend& ADisplay, TControl* AControl, int ACol, int ARow) {
    ADisplay.Compose();
    const TPoint o = AControl->ClientToScreen(TPoint{0, 0});
    const int x0 = kGap + ACol * (FCellW + kGap), y0 = kGap + ARow * (FCellH + kGap);
    for (int y = 0; y < std::min(FCellH, AControl->Height()); ++y)
      for (int x = 0; x < std::min(FCellW, AControl->Width()); ++x)
        FPixels[size_t(y0 + y) * size_t(FW) + size_t(x0 + x)] =
            ADisplay.Pixels()[size_t(o.Y + y) * size_t(ADisplay.Width()) + size_t(o.X + x)];
  }
  void Expect(const std::string& AName) const {
    std::vector<uint32_t> big(size_t(FW * kScale) * size_t(FH * kScale));
    for (int y = 0; y < FH * kScale; ++y)
      for (int x = 0; x < FW * kScale; ++x)
        big[size_t(y) * size_t(FW * kScale) + size_t(x)] =
            FPixels[size_t(y / kScale) * size_t(FW) + size_t(x / kScale)];
    testing_support::ExpectMatchesReference(
        big.data(), FW * kScale, FH * kScale,
        std::string(CL_SOURCE_DIR) + "/tests/lib/pagecontrol/reference/" + AName + ".png", AName);
  }

 private:
  int FCellW, FCellH, FW, FH;
  std::vector<uint32_t> FPixels;
};

}  // namespace pagecontrol_test
