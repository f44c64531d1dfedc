// A table view of card loads on the headless screen, laid out and painted
// for real: the fixture of the group row, master row and painter tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTablePainter.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Locale.h"
#include "platform/win/Gdi.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/SurfaceDump.h"

// The painter's scrolling decision, open to the tests; it notes the clip box
// of every paint (what the paint covers).
class TProbeTablePainter : public TvlGridTablePainter {
  CL_CLASS(TProbeTablePainter, TvlGridTablePainter)
 public:
  using inherited::CanOffset;
  static std::vector<TRect>& PaintedBoxes() {
    static std::vector<TRect> Boxes;
    return Boxes;
  }
  // The rectangles of every paint's clip region (a paint of parts apart has several).
  static std::vector<TRect>& PaintedParts() {
    static std::vector<TRect> Parts;
    return Parts;
  }

 protected:
  void PaintContent() override {
    TRect Box{};
    win::GetClipBox(Canvas()->Handle(), &Box);
    PaintedBoxes().push_back(Box);
    win::HRGN Clip = win::CreateRectRgn(0, 0, 0, 0);
    if (win::GetClipRgn(Canvas()->Handle(), Clip) == 1) {
      std::vector<char> Data(win::GetRegionData(Clip, 0, nullptr));
      auto* RD = reinterpret_cast<win::RGNDATA*>(Data.data());
      if (!Data.empty() && win::GetRegionData(Clip, win::DWORD(Data.size()), RD) == Data.size()) {
        const auto* Rects = reinterpret_cast<const win::RECT*>(Data.data() + sizeof(win::RGNDATAHEADER));
        for (win::DWORD I = 0; I < RD->rdh.nCount; ++I)
          PaintedParts().push_back(TRect{Rects[I].left, Rects[I].top, Rects[I].right, Rects[I].bottom});
      }
    } else {
      PaintedParts().push_back(Box);
    }
    win::DeleteObject(Clip);
    inherited::PaintContent();
  }
};

// A table view painted by the probe painter. At global scope: form files
// write the class name.
class TProbeTableView : public TvlGridTableView {
  CL_CLASS(TProbeTableView, TvlGridTableView)
 public:
  TProbeTablePainter* ProbePainter() const { return static_cast<TProbeTablePainter*>(Painter()); }

 protected:
  TvlCustomGridPainterClass GetPainterClass() override { return ClassOf<TProbeTablePainter>(); }
};

namespace tablepainttest {

class TablePaintTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    SetSystemLocale(TSystemLocale::Turkish);
    ControlFixture::SetUp();
    Grid = Add<TvlGrid>(0, 0, 380, 260);
    Grid->LookAndFeel()->SetNativeStyle(false);
    View = static_cast<TProbeTableView*>(Grid->CreateView(ClassOf<TProbeTableView>()));
    Level = Grid->Levels()->Add();
    Level->SetGridView(View);
    SeriNo = AddColumn(View, u"Seri No", ClassOf<TvlIntegerValueType>(), 80);
    Sehir = AddColumn(View, u"Şehir", ClassOf<TvlStringValueType>(), 110);
    Fiyat = AddColumn(View, u"Fiyatı", ClassOf<TvlFloatValueType>(), 120);
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    ControlFixture::TearDown();
  }

  static TvlGridColumn* AddColumn(TvlGridTableView* AView, const String& ACaption, TvlValueTypeClass AType,
                                  Integer AWidth) {
    TvlGridColumn* C = AView->CreateColumn();
    C->SetCaption(ACaption);
    C->DataBinding()->SetValueTypeClass(AType);
    C->SetWidth(AWidth);
    return C;
  }
  TvlCustomDataController* DC() const { return View->DataController(); }
  TvlGridViewData* Data() const { return View->ViewData(); }
  TvlGridTableViewInfo* Info() const { return View->ViewInfo(); }
  TvlGridRowsViewInfo* Rows() const { return Info()->RowsViewInfo(); }
  TvlGridSite* Site() const { return View->Site(); }

  void AddRecord(Integer ASeriNo, const String& ASehir, Double AFiyat) {
    const Integer R = DC()->AppendRecord();
    DC()->SetValue(R, 0, ASeriNo);
    DC()->SetValue(R, 1, Variant(ASehir));
    DC()->SetValue(R, 2, AFiyat);
  }
  // The records AAdd appends, as one change of the data: a grid being
  // filled before a test's steps, where each value set one by one would lay
  // the shown view out again.
  void AddAtOnce(const std::function<void()>& AAdd) {
    DC()->BeginUpdate();
    AAdd();
    DC()->EndUpdate();
  }
  // Loads on three meters: 1234 in İzmir (three), 99 in Isparta (two), 7 in Rize (one).
  void AddLoads() {
    for (Integer I = 0; I < 3; ++I) AddRecord(1234, u"İzmir", 2.5 + I);
    for (Integer I = 0; I < 2; ++I) AddRecord(99, u"Isparta", 10);
    AddRecord(7, u"Rize", 100);
  }
  // Lays the view out and paints it.
  void Relayout() {
    View->LayoutChanged();
    Pump();
    Site()->Invalidate();
    Pump();
  }
  // Row view info at list position AIndex.
  TvlCustomGridRowViewInfo* Row(Integer AIndex) const { return Rows()->Rows(AIndex); }

  // The site's pixels (0xRRGGBB) appended below those already taken; with
  // ARepaint the site is painted whole first.
  void AppendSitePixels(std::vector<uint32_t>& APixels, int& AWidth, int& AHeight, bool ARepaint = true) {
    if (ARepaint) Site()->Invalidate();
    Pump();
    Display.Compose();
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    AWidth = Site()->Width();
    for (int y = 0; y < Site()->Height(); ++y)
      for (int x = 0; x < AWidth; ++x)
        APixels.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    AHeight += Site()->Height();
  }
  // The grid's client area as the screen shows it now (nothing repainted).
  std::vector<uint32_t> GridScreenPixels() {
    Display.Compose();
    std::vector<uint32_t> P;
    const TPoint Origin = Grid->ClientToScreen(TPoint{0, 0});
    for (int y = 0; y < Grid->ClientHeight(); ++y)
      for (int x = 0; x < Grid->ClientWidth(); ++x)
        P.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    return P;
  }
  // The grid's pixels as shown and as a fresh layout paints them are alike;
  // if not, both side by side are left in the test folder under ADumpTag.
  void ExpectGridPixelsAlike(const std::vector<uint32_t>& AShown, const std::vector<uint32_t>& AFresh,
                             const std::string& AWhere, const std::string& ADumpTag) {
    ASSERT_EQ(AShown.size(), AFresh.size());
    const int W = Grid->ClientWidth();
    size_t Unlike = 0, First = 0;
    for (size_t I = 0; I < AShown.size(); ++I)
      if (AShown[I] != AFresh[I] && Unlike++ == 0) First = I;
    EXPECT_EQ(0u, Unlike) << "pixels unlike a fresh layout, the first at (" << int(First) % W << ", "
                          << int(First) / W << ")" << AWhere;
    if (!Unlike) return;
    const int H = Grid->ClientHeight();
    std::vector<uint32_t> Both(size_t(2 * W) * size_t(H));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Both[size_t(y) * 2 * W + x] = AShown[size_t(y) * W + x];
        Both[size_t(y) * 2 * W + W + x] = AFresh[size_t(y) * W + x];
      }
    testing_support::DumpIfFailed(Both.data(), 2 * W, H, 2 * W, ADumpTag);
  }
  // The view painted in each look, one above the other, compared with a reference picture.
  void ExpectLooksMatch(const std::string& AName) {
    std::vector<uint32_t> Pixels;
    int W = 0, H = 0;
    for (TvlLookAndFeelKind Kind : {lfStandard, lfFlat, lfUltraFlat, lfOffice11}) {
      Grid->LookAndFeel()->SetKind(Kind);
      Relayout();
      AppendSitePixels(Pixels, W, H);
    }
    testing_support::ExpectMatchesReference(
        Pixels.data(), W, H, std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/" + AName + ".png", AName);
  }

  TvlGrid* Grid{};
  TvlGridLevel* Level{};
  TProbeTableView* View{};
  TvlGridColumn* SeriNo{};
  TvlGridColumn* Sehir{};
  TvlGridColumn* Fiyat{};
};

// The same with the fixed test font, for pictures.
class TablePictureTest : public TablePaintTest {
 protected:
  void SetUp() override {
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    TablePaintTest::SetUp();
  }
  void TearDown() override {
    TablePaintTest::TearDown();
    Font.reset();
  }
  std::unique_ptr<foundation_test::TReferenceFont> Font;
};

}  // namespace tablepainttest
