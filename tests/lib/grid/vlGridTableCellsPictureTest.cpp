// Reference pictures of a rows view of the card-load log's sixteen columns
// (integers, texts, floats, a Boolean, a date-time) in each look, with a
// selected row and a focused row and cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Conversions.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/GridTestRows.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using gridtest::TRowsView;

// Fixture that builds a 960×160 form holding one grid whose only level shows a rows view with
// sixteen typed columns and eight records. Every test therefore starts from the same selection and
// focus.
class LogRowsPictureTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    // The font is created before the fixture's SetUp, and TearDown frees it only after the
    // fixture's own teardown, so it outlives the form and grid.
    Font = std::make_unique<foundation_test::TReferenceFont>();
    ControlFixture::SetUp();
    Form->SetBounds(0, 0, 960, 160);
    Grid = Add<TvlGrid>(0, 0, 960, 160);
    // CreateView answers the base type; the cast holds because the class asked for is TRowsView.
    View = static_cast<TRowsView*>(Grid->CreateView(ClassOf<TRowsView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Grid->SetFocusedView(View);
    const struct {
      const char16_t* Caption;
      TClass Type;
      Integer Width;
    } Columns[] = {
        {u"Index", ClassOf<TvlIntegerValueType>(), 40},   {u"Kontor", ClassOf<TvlIntegerValueType>(), 50},
        {u"SeriNo", ClassOf<TvlStringValueType>(), 66},   {u"FaturaNo", ClassOf<TvlStringValueType>(), 56},
        {u"T1", ClassOf<TvlFloatValueType>(), 48},        {u"T2", ClassOf<TvlFloatValueType>(), 48},
        {u"T3", ClassOf<TvlFloatValueType>(), 48},        {u"T4", ClassOf<TvlFloatValueType>(), 48},
        {u"T0", ClassOf<TvlFloatValueType>(), 48},        {u"TarifeYapisi", ClassOf<TvlIntegerValueType>(), 40},
        {u"CokluTarife", ClassOf<TvlBooleanValueType>(), 40}, {u"DusukAlarm", ClassOf<TvlIntegerValueType>(), 40},
        {u"TahsilatYeri", ClassOf<TvlStringValueType>(), 50}, {u"YuklemeTS", ClassOf<TvlDateTimeValueType>(), 130},
        {u"KartSeriNo", ClassOf<TvlStringValueType>(), 90},  {u"CihazID", ClassOf<TvlIntegerValueType>(), 44},
    };
    for (const auto& C : Columns) View->AddColumn(C.Caption, C.Type, C.Width);
    View->SetRecordCount(8);
    const char16_t* const Places[] = {u"Merk", u"Şube", u"Ödem", u"Köy"};
    for (Integer R = 0; R < 8; ++R) {
      // Row R's values by column. For example, R = 2 gives Kontor 1050, SeriNo "A1234502", T4
      // 100/3, TarifeYapisi 3, CokluTarife false, TahsilatYeri "Ödem" and CihazID -1.
      const Variant Values[] = {R + 1,
                                1000 + 25 * R,
                                Variant(String(u"A12") + IntToStr(34500 + R)),
                                Variant(String(u"F") + IntToStr(7000 + R)),
                                12.5 + R,
                                3.25 * R,
                                0.5,
                                100.0 / (R + 1),
                                7.75,
                                1 + R % 3,
                                R % 3 == 0,
                                20 + R,
                                Variant(String(Places[R % 4])),
                                46000.5 + R + R / 24.0,
                                Variant(String(u"KS-") + IntToStr(9000 + R)),
                                -3 + R};
      // The bound 16 matches both the Columns table and the Values array, and SetValue writes
      // record R, column I.
      for (Integer I = 0; I < 16; ++I) View->DataController()->SetValue(R, I, Values[I]);
    }
    // Row 3 is selected; row 5 is focused, its "FaturaNo" cell too.
    View->TableOptionsSelection()->SetMultiSelect(true);
    View->TableOptionsSelection()->SetInvertSelect(false);  // the focused cell shows its focus rectangle
    // The focused row is set first; Items(3) is the fourth column, FaturaNo, so the focused cell
    // is row 5's FaturaNo cell, while row 3 is only selected.
    View->DataController()->ChangeFocusedRowIndex(5);
    View->Items(3)->SetFocused(true);
    View->DataController()->ChangeRowSelection(3, true);
    // The site takes input focus, and Pump handles pending messages before any test draws.
    View->Site()->SetFocus();
    Pump();
  }
  void TearDown() override {
    ControlFixture::TearDown();
    Font.reset();
  }
  void ExpectPicture(const std::string& AName) {
    // Cached values are dropped, the layout is recalculated and the site is repainted, so a change
    // made by a test (look, width, option) shows in the captured frame.
    View->ViewInfoCache()->UnassignValues(true);
    View->ViewInfo()->Recalculate();
    View->Site()->Invalidate();
    Pump();
    Display.Compose();
    // The site's client origin on the composed display gives the offset of the region to copy.
    const TPoint Origin = View->Site()->ClientToScreen(TPoint{0, 0});
    const int W = View->Site()->ClientWidth(), H = View->Site()->ClientHeight();
    std::vector<uint32_t> Pixels;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        Pixels.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    // The captured W×H pixels are compared with the PNG named after the case in the grid reference
    // folder.
    testing_support::ExpectMatchesReference(
        Pixels.data(), W, H, std::string(CL_SOURCE_DIR) + "/tests/lib/grid/reference/" + AName + ".png", AName);
  }

  std::unique_ptr<foundation_test::TReferenceFont> Font;
  TvlGrid* Grid{};
  TRowsView* View{};
};

TEST_F(LogRowsPictureTest, TheLogColumnsInEachLook) {
  const struct {
    TvlLookAndFeelKind Kind;
    const char* Name;
  } Looks[] = {{lfStandard, "grid-log-rows-standard"},
               {lfFlat, "grid-log-rows-flat"},
               {lfUltraFlat, "grid-log-rows-ultraflat"},
               {lfOffice11, "grid-log-rows-office11"}};
  // The same fixture state is pictured once per look, and SCOPED_TRACE names the look that fails.
  for (const auto& L : Looks) {
    SCOPED_TRACE(L.Name);
    Grid->LookAndFeel()->SetKind(L.Kind);
    ExpectPicture(L.Name);
  }
}

// With CellAutoHeight the texts of the narrowed "SeriNo" and "KartSeriNo"
// wrap (a word too long for a line breaks) and the rows grow.
TEST_F(LogRowsPictureTest, AutoHeightWrapsTheTexts) {
  // KartSeriNo (index 14) narrows from 90 to 34 and SeriNo (index 2) from 66 to 40, so their texts
  // no longer fit one line.
  View->Items(14)->SetWidth(34);
  View->Items(2)->SetWidth(40);
  View->TableOptionsView()->SetCellAutoHeight(true);
  Pump();
  ExpectPicture("grid-log-rows-autoheight");
}

// With CellEndEllipsis the cut texts of the narrowed columns end in an ellipsis.
TEST_F(LogRowsPictureTest, CutTextsEndInAnEllipsis) {
  // KartSeriNo narrows from 90 to 50, SeriNo from 66 to 44 and YuklemeTS (index 13) from 130 to
  // 80, cutting their texts.
  View->Items(14)->SetWidth(50);
  View->Items(2)->SetWidth(44);
  View->Items(13)->SetWidth(80);
  View->TableOptionsView()->SetCellEndEllipsis(true);
  Pump();
  ExpectPicture("grid-log-rows-ellipsis");
}

}  // namespace
