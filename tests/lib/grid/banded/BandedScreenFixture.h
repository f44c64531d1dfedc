// A banded view on the headless screen over 1,000 loads read from a real
// SQLite card-load log (the program's schema), laid out and painted for
// real: "Kart" left-fixed with the meter; "Yükleme" with two rows (the
// credit and the invoice above, the total below); "Tarifeler" with two
// child bands of two rates each. The fixture of the controller, sizing and
// painting tests of the banded view.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"
#include "lib/grid/banded/vlGridBands.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/Locale.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TestSupport.h"

namespace bandedscreentest {

// Before each test builds one banded view of eight columns in five bands and fills it with 1000
// rows; tests then drive it with keys and an injected mouse and read its pixels back from the
// composed display.
class BandedScreenTest : public controltest::ControlFixture {
 public:
  void SetUp() override {
    // Set before the base SetUp, so the form and every control the fixture makes are created under
    // the Turkish locale.
    SetSystemLocale(TSystemLocale::Turkish);
    ControlFixture::SetUp();
    Form->SetBounds(100, 100, 640, 480);
    Grid = Add<TvlGrid>(0, 0, 600, 400);
    Grid->LookAndFeel()->SetNativeStyle(false);
    Grid->LookAndFeel()->SetKind(lfStandard);
    View = static_cast<TvlGridBandedTableView*>(Grid->CreateView(ClassOf<TvlGridBandedTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    // All band and column changes below are grouped between BeginUpdate and EndUpdate.
    View->BeginUpdate();
    Kart = AddBand(u"Kart", nullptr, fkLeft);
    Yukleme = AddBand(u"Yükleme");
    Tarifeler = AddBand(u"Tarifeler");
    // T1-T2 and T3-T4 become children of Tarifeler, so Tarifeler itself holds no columns.
    TarifeA = AddBand(u"T1-T2", Tarifeler);
    TarifeB = AddBand(u"T3-T4", Tarifeler);
    // Columns are created in the order of the fields LoadLog copies: SeriNo gets field 0 and T4
    // field 7, since row values are set by column index.
    SeriNo = AddColumn(u"Seri No", ClassOf<TvlStringValueType>(), Kart, 0, 80);
    Kontor = AddColumn(u"Kontör", ClassOf<TvlIntegerValueType>(), Yukleme, 0, 70);
    FaturaNo = AddColumn(u"Fatura", ClassOf<TvlStringValueType>(), Yukleme, 0, 70);
    // Row 1 of Yükleme, so T0 lies below Kontör and Fatura, which share row 0.
    T0 = AddColumn(u"T0", ClassOf<TvlFloatValueType>(), Yukleme, 1, 90);
    T1 = AddColumn(u"T1", ClassOf<TvlFloatValueType>(), TarifeA, 0, 60);
    T2 = AddColumn(u"T2", ClassOf<TvlFloatValueType>(), TarifeA, 0, 60);
    T3 = AddColumn(u"T3", ClassOf<TvlFloatValueType>(), TarifeB, 0, 60);
    T4 = AddColumn(u"T4", ClassOf<TvlFloatValueType>(), TarifeB, 0, 60);
    View->EndUpdate();
    LoadLog(1000);
    Relayout();
  }
  // The form is freed here, before the base TearDown runs.
  void TearDown() override {
    FreeAndNil(Form);
    ControlFixture::TearDown();
  }
  // Appends a band; giving a parent sets its band index so it becomes that parent's child, and the
  // fixed kind is set only when it is not fkNone.
  TvlGridBand* AddBand(const String& ACaption, TvlGridBand* AParent = nullptr, TvlGridBandFixedKind AKind = fkNone) {
    TvlGridBand* B = View->Bands()->Add();
    B->SetCaption(ACaption);
    if (AParent) B->Position()->SetBandIndex(AParent->Index());
    if (AKind != fkNone) B->SetFixedKind(AKind);
    return B;
  }
  TvlGridBandedColumn* AddColumn(const String& ACaption, TvlValueTypeClass AType, TvlGridBand* ABand, Integer ARow,
                                 Integer AWidth) {
    // Expects to be called inside the BeginUpdate and EndUpdate of SetUp.
    TvlGridBandedColumn* C = View->CreateColumn();
    C->SetCaption(ACaption);
    C->DataBinding()->SetValueTypeClass(AType);
    C->SetWidth(AWidth);
    C->Position()->SetBandIndex(ABand->Index());
    C->Position()->SetRowIndex(ARow);
    return C;
  }
  // ACount loads written into a real SQLite log and read back, in the log's order.
  void LoadLog(Integer ACount) {
    // Each count gets its own file in a temporary directory; a count of 1000 gives log1000.mdb.
    const String File =
        UTF8ToUTF16(testing_support::MakeTempDir("grid_banded_log") + "/log" + std::to_string(ACount) + ".mdb");
    CreateLogDatabase(File);
    std::unique_ptr<TADOConnection, TObjectFree> Conn(New<TADOConnection>(static_cast<TComponent*>(nullptr)));
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    // All inserts run in one transaction, committed once after the loop.
    Conn->BeginTrans();
    for (Integer I = 0; I < ACount; ++I)
      Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, FaturaNo, T0, T1, T2, T3, T4, YuklemeTS) "
                           u"VALUES (%d, '%d', 'F%d', %d.5, %d.25, %d.75, %d, %d.125, 45000.5)",
                           {100 + I % 37, 10000000 + I, I, I % 9, I % 50, I % 40, I % 30, I % 20}));
    Conn->CommitTrans();
    std::unique_ptr<TADODataSet, TObjectFree> Set(New<TADODataSet>(static_cast<TComponent*>(nullptr)));
    Set->SetConnection(Conn.get());
    // A static cursor, so RecordCount is known before the set is walked.
    Set->SetCursorType(ctStatic);
    // Fields are selected in column order, so field C goes to column C, and rows come in the log's
    // Index order.
    Set->SetCommandText(u"select SeriNo, Kontor, FaturaNo, T0, T1, T2, T3, T4 from log order by \"Index\"");
    Set->Open();
    TvlCustomDataController* DC = View->DataController();
    DC->BeginUpdate();
    // The data is emptied first and then sized to the set's record count, so row R lines up with
    // the R-th fetched record.
    DC->SetRecordCount(0);
    DC->SetRecordCount(Set->RecordCount());
    Integer R = 0;
    for (Set->First(); !Set->Eof(); Set->Next(), ++R)
      for (Integer C = 0; C < 8; ++C) DC->SetValue(R, C, Set->Fields()->Fields(C)->Value());
    DC->EndUpdate();
  }
  // Lays the view out and paints it.
  void Relayout() {
    // Marks the layout changed and pumps, then invalidates the whole site and pumps again, so the
    // site is painted before the test looks.
    View->LayoutChanged();
    Pump();
    Site()->Invalidate();
    Pump();
  }
  TvlGridSite* Site() const { return View->Site(); }
  TvlGridBandedTableViewInfo* Info() const { return View->ViewInfo(); }
  TvlGridBandedTableController* Controller() const { return View->Controller(); }
  TvlGridBandViewInfo* BandInfo(TvlGridBand* ABand) const {
    return Info()->HeaderViewInfo()->BandsViewInfo()->ItemOf(ABand);
  }
  TRect HeaderOf(TvlGridColumn* AColumn) const {
    TRect R{};
    Info()->GetColumnHeaderBounds(AColumn, R);
    return R;
  }
  // The key goes in through the headless display and the pump delivers it.
  void Key(win::UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  // A site point as a screen point, for the injected mouse.
  TPoint Screen(const TPoint& P) const { return Site()->ClientToScreen(P); }
  static TPoint Center(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // Presses at AFrom and moves to ATo in four steps, the button held (site coordinates).
  void Pull(const TPoint& AFrom, const TPoint& ATo) {
    // Both points are turned into screen points, since the display takes input in screen
    // coordinates.
    const TPoint From = Screen(AFrom), To = Screen(ATo);
    Display.MouseMove(From.X, From.Y);
    Display.MouseDown(From.X, From.Y);
    Pump();
    for (int Step = 1; Step <= 4; ++Step) {
      // Steps are linear with integer division: from (0,0) to (100,40) the moves go to (25,10),
      // (50,20), (75,30) and (100,40).
      Display.MouseMove(From.X + (To.X - From.X) * Step / 4, From.Y + (To.Y - From.Y) * Step / 4);
      Pump();
    }
  }
  void Release(const TPoint& AAt) {
    const TPoint P = Screen(AAt);
    Display.MouseUp(P.X, P.Y);
    Pump();
    Wait(1000);  // the next press is no double click
  }
  // The site as painted.
  std::vector<uint32_t> SitePixels() {
    // Invalidates and pumps so the site is freshly painted, then composes the display before any
    // pixel is read.
    Site()->Invalidate();
    Pump();
    Display.Compose();
    std::vector<uint32_t> Pixels;
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    for (int y = 0; y < Site()->Height(); ++y)
      for (int x = 0; x < Site()->Width(); ++x)
        Pixels.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    return Pixels;
  }
  uint32_t PixelAt(const std::vector<uint32_t>& APixels, const TPoint& P) const {
    // Keeps only the low 24 bits of the pixel, dropping the top byte.
    return APixels[size_t(P.Y) * size_t(Site()->Width()) + size_t(P.X)] & 0xFFFFFF;
  }
  static std::string ReferencePath(const std::string& AName) {
    // Reference pictures sit under the banded reference folder of the source tree, named AName
    // with .png.
    return std::string(CL_SOURCE_DIR) + "/tests/lib/grid/banded/reference/" + AName + ".png";
  }

  TvlGrid* Grid{};
  TvlGridBandedTableView* View{};
  TvlGridBand *Kart{}, *Yukleme{}, *Tarifeler{}, *TarifeA{}, *TarifeB{};
  TvlGridBandedColumn *SeriNo{}, *Kontor{}, *FaturaNo{}, *T0{}, *T1{}, *T2{}, *T3{}, *T4{};
};

// The same with the fixed test font, for pictures.
class BandedPictureTest : public BandedScreenTest {
 protected:
  void SetUp() override {
    // Skips rather than fails when the font is missing; the font is made before the base SetUp so
    // the grid is built while it is present.
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    BandedScreenTest::SetUp();
  }
  void TearDown() override {
    // The base TearDown runs first, so the form is gone before the font is released.
    BandedScreenTest::TearDown();
    Font.reset();
  }
  void ExpectSite(const std::string& AName) {
    const std::vector<uint32_t> Pixels = SitePixels();
    // Compares the freshly painted site with the stored picture for AName, which also names the
    // comparison.
    testing_support::ExpectMatchesReference(Pixels.data(), Site()->Width(), Site()->Height(), ReferencePath(AName),
                                            AName);
  }
  std::unique_ptr<foundation_test::TReferenceFont> Font;
};

}  // namespace bandedscreentest
