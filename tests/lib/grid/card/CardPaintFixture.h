// A card view on the headless screen, laid out and painted for real, over
// loads read from a real SQLite card-load log (the program's schema): the
// fixture of the arrangement, painting, key and mouse tests of the cards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/grid/card/vlGridCardHitTests.h"
#include "lib/grid/card/vlGridCardRowCells.h"
#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewController.h"
#include "lib/grid/card/vlGridCardViewInfo.h"
#include "lib/grid/card/vlGridCardsViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Locale.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TestSupport.h"

namespace cardpainttest {

// Sets up the Turkish locale and a grid with one card view on the headless screen. The derived
// fixtures fill it with rows and log loads and then lay it out. The tests read the arrangement
// back through the view-info accessors and the composed screen pixels.
class CardPaintTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    // Set before the base setup, so that the form and everything the fixture then creates is made
    // under the Turkish locale.
    SetSystemLocale(TSystemLocale::Turkish);
    ControlFixture::SetUp();
    Form->SetBounds(100, 100, 640, 480);
    Grid = Add<TvlGrid>(0, 0, 600, 400);
    // A fixed, non-native standard look, so that the painted pixels do not follow the platform's
    // theme.
    Grid->LookAndFeel()->SetNativeStyle(false);
    Grid->LookAndFeel()->SetKind(lfStandard);
    // CreateView returns the base view type; the card view class asked for makes the cast hold.
    View = static_cast<TvlGridCardView*>(Grid->CreateView(ClassOf<TvlGridCardView>()));
    Level = Grid->Levels()->Add();
    Level->SetGridView(View);
    View->OptionsView()->SetCardWidth(180);
    // Lets the form and grid handle their pending messages before any test touches the view.
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    ControlFixture::TearDown();
  }

  // Rows take their index in creation order, and that index is the data controller column that
  // LoadLog writes by position.
  TvlGridCardViewRow* AddRow(const String& ACaption, TvlValueTypeClass AType) {
    TvlGridCardViewRow* R = View->CreateRow();
    R->SetCaption(ACaption);
    R->DataBinding()->SetValueTypeClass(AType);
    return R;
  }
  // The log's columns shown: Kontor, SeriNo, FaturaNo, T1 and YuklemeTS.
  void AddLogRows() {
    // The order here must match the five columns of LoadLog's select: Kontor, SeriNo, FaturaNo,
    // T1, KartSeriNo. Call this before LoadLog.
    Kontor = AddRow(u"Kontör", ClassOf<TvlIntegerValueType>());
    SeriNo = AddRow(u"Seri No", ClassOf<TvlStringValueType>());
    FaturaNo = AddRow(u"Fatura", ClassOf<TvlStringValueType>());
    T1 = AddRow(u"T1", ClassOf<TvlFloatValueType>());
    Kart = AddRow(u"Kart", ClassOf<TvlStringValueType>());
  }
  // ACount loads written into a real SQLite log and read back into the
  // view's rows, in the order of the log's index.
  void LoadLog(Integer ACount) {
    // The count is part of the file name, so logs of different sizes never share a file.
    const String File =
        UTF8ToUTF16(testing_support::MakeTempDir("grid_card_log") + "/log" + std::to_string(ACount) + ".mdb");
    CreateLogDatabase(File);
    std::unique_ptr<TADOConnection, TObjectFree> Conn(New<TADOConnection>(static_cast<TComponent*>(nullptr)));
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    // All inserts go in one transaction.
    Conn->BeginTrans();
    // For I = 38 the row is Kontor 101 (100 + 38 mod 37), SeriNo '10000038', FaturaNo 'F38', T1
    // 38.25 and KartSeriNo 'K38'. YuklemeTS is the same for every row.
    for (Integer I = 0; I < ACount; ++I)
      Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, FaturaNo, T1, YuklemeTS, KartSeriNo) "
                           u"VALUES (%d, '%d', 'F%d', %d.25, 45000.5, 'K%d')",
                           {100 + I % 37, 10000000 + I, I, I % 50, I}));
    Conn->CommitTrans();
    std::unique_ptr<TADODataSet, TObjectFree> Set(New<TADODataSet>(static_cast<TComponent*>(nullptr)));
    Set->SetConnection(Conn.get());
    // A static cursor, so RecordCount is known before the loop sizes the controller.
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select Kontor, SeriNo, FaturaNo, T1, KartSeriNo from log order by \"Index\"");
    Set->Open();
    TvlCustomDataController* DC = View->DataController();
    DC->BeginUpdate();
    // Clearing to zero first means a second load starts from empty records, not from the last
    // load's values.
    DC->SetRecordCount(0);
    DC->SetRecordCount(Set->RecordCount());
    Integer R = 0;
    // Field C of the select goes to controller column C, so the row order of AddLogRows decides
    // which row shows which field.
    for (Set->First(); !Set->Eof(); Set->Next(), ++R)
      for (Integer C = 0; C < 5; ++C) DC->SetValue(R, C, Set->Fields()->Fields(C)->Value());
    DC->EndUpdate();
  }
  // Lays the view out and paints it.
  void Relayout() {
    // The layout is computed and its messages handled before the invalidate, so the paint uses the
    // new layout.
    View->LayoutChanged();
    Pump();
    Site()->Invalidate();
    Pump();
  }
  TvlGridSite* Site() const { return View->Site(); }
  TvlGridCardViewViewInfo* Info() const { return static_cast<TvlGridCardViewViewInfo*>(View->ViewInfo()); }
  TvlGridCardsViewInfo* Cards() const { return Info()->RecordsViewInfo(); }
  TvlGridCardViewController* Controller() const {
    return static_cast<TvlGridCardViewController*>(View->Controller());
  }
  TvlGridCardViewInfo* Card(Integer AIndex) const { return Cards()->Cards(AIndex); }
  Integer Focused() const { return View->Controller()->FocusedRecordIndex(); }
  void Key(win::UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  // A site point as a screen point, for the injected mouse.
  TPoint Screen(const TPoint& P) const { return Site()->ClientToScreen(P); }
  // Integer halves round down; for Left 10 and Right 15 the centre X is 12.
  TPoint Center(const TRect& R) const { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

  // The site painted whole, its pixels appended below those already taken.
  void AppendSitePixels(std::vector<uint32_t>& APixels, int& AWidth, int& AHeight) {
    Site()->Invalidate();
    Pump();
    Display.Compose();
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    AWidth = Site()->Width();
    for (int y = 0; y < Site()->Height(); ++y)
      for (int x = 0; x < AWidth; ++x)
        APixels.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    AHeight += Site()->Height();
  }
  std::vector<uint32_t> SitePixels() {
    std::vector<uint32_t> P;
    int W = 0, H = 0;
    AppendSitePixels(P, W, H);
    return P;
  }
  static std::string ReferencePath(const std::string& AName) {
    return std::string(CL_SOURCE_DIR) + "/tests/lib/grid/card/reference/" + AName + ".png";
  }

  TvlGrid* Grid{};
  TvlGridLevel* Level{};
  TvlGridCardView* View{};
  TvlGridCardViewRow* Kontor{};
  TvlGridCardViewRow* SeriNo{};
  TvlGridCardViewRow* FaturaNo{};
  TvlGridCardViewRow* T1{};
  TvlGridCardViewRow* Kart{};
};

// The same with the fixed test font, for pictures.
class CardPictureTest : public CardPaintTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns only from this function, so the base setup is not run and Font stays null
    // for derived setups to check.
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    // Made before the base setup and released after the base tear-down, so the font spans the
    // form's whole life.
    Font = std::make_unique<foundation_test::TReferenceFont>();
    CardPaintTest::SetUp();
  }
  void TearDown() override {
    CardPaintTest::TearDown();
    Font.reset();
  }
  void ExpectSite(const std::string& AName) {
    std::vector<uint32_t> Pixels;
    int W = 0, H = 0;
    AppendSitePixels(Pixels, W, H);
    testing_support::ExpectMatchesReference(Pixels.data(), W, H, ReferencePath(AName), AName);
  }
  std::unique_ptr<foundation_test::TReferenceFont> Font;
};

}  // namespace cardpainttest
