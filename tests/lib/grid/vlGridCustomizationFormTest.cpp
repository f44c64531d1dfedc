// The customization form: a tool window with a page control beside the view,
// kept in step with the application and the view by its hook timer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/customization/vlGridCustomizationForm.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/pagecontrol/vlPC.h"
#include "platform/win/Windows.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/GridTestView.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

// A form with the two pages a view kind would add; the second has no tab.
class TTestForm : public TvlCustomGridCustomizationForm {
  CL_CLASS(TTestForm, TvlCustomGridCustomizationForm)
 public:
  TvlTabSheet* Columns{};
  TvlTabSheet* Hidden{};

 protected:
  void InitPageControl() override {
    Columns = CreatePage(u"Columns", true);
    CreatePage(u"Bands", true);
    Hidden = CreatePage(u"Rows", false);
  }
};
CL_IMPLEMENT_CLASS(TTestForm)

class TTestController : public TvlCustomGridController {
  CL_CLASS(TTestController, TvlCustomGridController)
 public:
  TClass GetCustomizationFormClass() override { return TTestForm::StaticClass(); }
};
CL_IMPLEMENT_CLASS(TTestController)

class TFormView : public gridtest::TTestView {
  CL_CLASS(TFormView, gridtest::TTestView)
 protected:
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TTestController>(); }
};
CL_IMPLEMENT_CLASS(TFormView)

class TCustomizationLog : public TObject {
  CL_CLASS(TCustomizationLog, TObject)
 public:
  std::vector<Boolean> States;
  TvlCustomGridController* Controller{};
  void Changed(TObject*) { States.push_back(Controller->Customization()); }
};
CL_IMPLEMENT_CLASS(TCustomizationLog)

class CustomizationFormTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Grid = Add<TvlGrid>(10, 10, 300, 200);
    View = static_cast<TFormView*>(Grid->CreateView(ClassOf<TFormView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Pump();
    Log = New<TCustomizationLog>();
    Log->Controller = View->Controller();
    View->SetOnCustomization(TNotifyEvent(Log, &TCustomizationLog::Changed));
  }
  void TearDown() override {
    if (Grid) {
      View->Controller()->SetCustomization(false);
      View->SetOnCustomization(TNotifyEvent());
    }
    Free(Log);
    ControlFixture::TearDown();
  }
  TTestForm* Open() {
    View->Controller()->SetCustomization(true);
    Pump();
    return static_cast<TTestForm*>(View->Controller()->CustomizationForm());
  }
  Boolean Shown(TForm* F) { return F->HandleAllocated() && win::IsWindowVisible(F->Handle()); }

  TvlGrid* Grid{};
  TFormView* View{};
  TCustomizationLog* Log{};
};

TEST_F(CustomizationFormTest, TheFormOpensWithItsPagesAndClosesOnce) {
  TTestForm* F = Open();
  ASSERT_NE(nullptr, F);
  EXPECT_EQ(String(u"Customization"), F->Caption());
  EXPECT_EQ(bsSizeToolWin, F->BorderStyle());
  EXPECT_TRUE(Shown(F));
  ASSERT_NE(nullptr, F->HookTimer());
  EXPECT_TRUE(F->HookTimer()->Enabled());
  EXPECT_EQ(TvlCustomGridCustomizationForm::HookTimerInterval, F->HookTimer()->Interval());
  // The page control fills the client area but for the spacing unit.
  EXPECT_GT(F->Offset(), 0);
  const TRect Client = F->ClientRect();
  EXPECT_EQ((TRect{Client.Left + F->Offset(), Client.Top + F->Offset(), Client.Right - F->Offset(),
                   Client.Bottom - F->Offset()}),
            F->PageControl()->BoundsRect());
  EXPECT_FALSE(F->PageControl()->Focusable());
  EXPECT_TRUE(F->PageControl()->HotTrack());
  // A page without a tab is never activated.
  F->ActivatePage(F->Hidden);
  EXPECT_NE(F->Hidden, F->PageControl()->ActivePage());
  F->ActivatePage(F->Columns);
  EXPECT_EQ(F->Columns, F->PageControl()->ActivePage());
  // Closing frees the form and switches the customization off, once.
  F->Close();
  Pump();
  EXPECT_EQ(nullptr, View->Controller()->CustomizationForm());
  EXPECT_FALSE(View->Controller()->Customization());
  EXPECT_EQ((std::vector<Boolean>{true, false}), Log->States);
}

TEST_F(CustomizationFormTest, MinimisingHidesTheFormAndRestoringShowsItWithoutActivation) {
  TTestForm* F = Open();
  ASSERT_NE(nullptr, F);
  win::SetActiveWindow(Form->Handle());
  Pump();
  win::ShowWindow(Form->Handle(), win::SW_MINIMIZE);
  Wait(150);
  EXPECT_FALSE(Shown(F));
  EXPECT_TRUE(View->Controller()->Customization());
  win::ShowWindow(Form->Handle(), win::SW_RESTORE);
  win::SetActiveWindow(Form->Handle());
  Pump();
  Wait(150);
  EXPECT_TRUE(Shown(F));
  EXPECT_NE(F->Handle(), win::GetActiveWindow());
  EXPECT_EQ(F, View->Controller()->CustomizationForm());
}

TEST_F(CustomizationFormTest, HidingTheViewsSiteSwitchesTheCustomizationOff) {
  // The grid hidden, and the form holding the grid hidden.
  for (Boolean HideOwnerForm : {false, true}) {
    SCOPED_TRACE(HideOwnerForm);
    Log->States.clear();
    ASSERT_NE(nullptr, Open());
    if (HideOwnerForm)
      Form->Hide();
    else
      Grid->SetVisible(false);
    Wait(150);
    EXPECT_FALSE(View->Controller()->Customization());
    EXPECT_EQ(nullptr, View->Controller()->CustomizationForm());
    EXPECT_EQ((std::vector<Boolean>{true, false}), Log->States);
    Grid->SetVisible(true);
    Form->Show();
    Pump();
  }
}

TEST_F(CustomizationFormTest, TheFormOpensAgainAfterItWasClosed) {
  TTestForm* First = Open();
  ASSERT_NE(nullptr, First);
  First->Close();
  Pump();
  TTestForm* Second = Open();
  ASSERT_NE(nullptr, Second);
  EXPECT_TRUE(Shown(Second));
  ASSERT_NE(nullptr, Second->HookTimer());
  EXPECT_TRUE(Second->HookTimer()->Enabled());
  EXPECT_EQ((std::vector<Boolean>{true, false, true}), Log->States);
}

// The spacing unit is a sixth of the text height in the form's font, which
// is the grid's.
TEST_F(CustomizationFormTest, TheSpacingUnitFollowsTheGridsFont) {
  for (Integer Size : {8, 30}) {
    SCOPED_TRACE(Size);
    Grid->Font()->SetSize(Size);
    TTestForm* F = Open();
    ASSERT_NE(nullptr, F);
    EXPECT_EQ(Size, F->Font()->Size());
    TvlScreenCanvas* C = vlGetScreenCanvas();
    C->Font()->Assign(F->Font());
    const Integer Expected = C->TextHeight(u"Qq") / 6;
    C->Dormant();
    EXPECT_EQ(Expected, F->Offset());
    View->Controller()->SetCustomization(false);
    Pump();
  }
}

// The grid freed with the form open takes the form along; no tick of its
// timer comes after.
TEST_F(CustomizationFormTest, FreeingTheGridWithTheFormOpenFreesTheForm) {
  ASSERT_NE(nullptr, Open());
  View->SetOnCustomization(TNotifyEvent());
  Free(Grid);
  Grid = nullptr;
  Wait(250);
  for (Integer I = 0; I < Screen->FormCount(); ++I)
    EXPECT_FALSE(Screen->Forms(I)->InheritsFrom(TvlCustomGridCustomizationForm::StaticClass()));
}

// --- Pictures -----------------------------------------------------------------------------------

// The form in the standard look: tool-window caption, the page control with
// its three tabs (the hidden page has none), the first page active.
TEST_F(CustomizationFormTest, TheFormPicture) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
  foundation_test::TReferenceFont Font;
  Grid->LookAndFeel()->SetNativeStyle(false);
  Grid->LookAndFeel()->SetKind(lfStandard);
  View->Controller()->SetCustomizationFormBounds(TRect{40, 40, 220, 200});
  TTestForm* F = Open();
  ASSERT_NE(nullptr, F);
  F->ActivatePage(F->Columns);
  F->Invalidate();
  Pump();
  Display.Compose();
  const TRect R = F->BoundsRect();
  testing_support::ExpectRegionMatchesReference(
      Display.Pixels().data(), Display.Width(), R.Left, R.Top, R.Width(), R.Height(),
      std::string(CL_SOURCE_DIR) +
                                              "/tests/lib/grid/reference/grid-customization-form.png",
                                          "grid-customization-form");
}

}  // namespace
