// A grid with its views and level tree written to a form stream and read
// back; a damaged stream is refused.
#include <gtest/gtest.h>

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestView.h"

namespace {

// The test view under a plain class name, as a form stream writes it.
class TTestView : public gridtest::TTestView {
  CL_CLASS(TTestView, gridtest::TTestView)
};
// The class must be registered under this name before reading, otherwise the stream reader cannot
// recreate the views it names.
CL_IMPLEMENT_CLASS(TTestView)

TForm* ReadForm(const RawByteString& ABinary) {
  // The stream is always freed by the Finally guard. The form is freed and the exception rethrown
  // if reading fails, so a caller that gets an exception has nothing to free.
  TMemoryStream* In = New<TMemoryStream>();
  Finally freeIn([&] { Free(In); });
  // An empty input skips the write, and the read then meets an empty stream.
  if (!ABinary.empty()) In->WriteBuffer(ABinary.data(), Integer(ABinary.size()));
  In->SetPosition(0);
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  try {
    ReadComponentFromStream(In, Form);
  } catch (...) {
    Free(Form);
    throw;
  }
  return Form;
}

// The stream's bytes are copied into the result before the Finally guard frees the stream.
RawByteString WriteForm(TForm* AForm) {
  TMemoryStream* Out = New<TMemoryStream>();
  Finally freeOut([&] { Free(Out); });
  WriteComponentToStream(Out, AForm);
  return RawByteString(static_cast<const char*>(Out->Memory()), size_t(Out->Size()));
}

// Grid1: tabs Orders (view Grid1View1, with the detail level Lines showing
// the pattern Grid1View2) and Totals (Grid1View3, hidden).
void CheckTree(TForm* AForm) {
  // ASSERT failures here return only from this helper. The calling test keeps running, with the
  // failure recorded.
  auto* Grid = dynamic_cast<TvlGrid*>(AForm->FindComponent(u"Grid1"));
  ASSERT_NE(nullptr, Grid);
  ASSERT_EQ(3, Grid->ViewCount());
  TvlGridLevel* Root = Grid->Levels();
  ASSERT_EQ(2, Root->Count());
  TvlGridLevel* Orders = Root->Items(0);
  TvlGridLevel* Totals = Root->Items(1);
  EXPECT_EQ(u"Grid1Orders", Orders->Name());
  EXPECT_EQ(u"&Orders", Orders->Caption());
  EXPECT_EQ(AForm->FindComponent(u"Grid1View1"), Orders->GridView());
  EXPECT_FALSE(Totals->Visible());
  EXPECT_EQ(AForm->FindComponent(u"Grid1View3"), Totals->GridView());
  ASSERT_EQ(1, Orders->Count());
  TvlGridLevel* Lines = Orders->Items(0);
  // Lines is a child of the root-level Orders, so its Level() is 1.
  EXPECT_EQ(1, Lines->Level());
  EXPECT_EQ(150, Lines->MaxDetailHeight());
  EXPECT_EQ(dtpTop, Orders->Options()->DetailTabsPosition());
  ASSERT_NE(nullptr, Lines->GridView());
  EXPECT_TRUE(Lines->GridView()->IsPattern());
  EXPECT_NE(nullptr, Lines->DataRelation());
  EXPECT_FALSE(Orders->GridView()->IsPattern());
  EXPECT_EQ(Orders, Grid->ActiveLevel());
  EXPECT_EQ(Orders->GridView(), Grid->FocusedView());
  EXPECT_EQ(400, Grid->DragOpeningWaitTime());
  EXPECT_EQ(3, Grid->RootLevelOptions()->DetailFrameWidth());
  EXPECT_FALSE(Grid->UpdateLocked());
}

TEST(GridStreamTest, ALevelTreeWithViewsIsReadBack) {
  // The test view class is registered so that ReadForm can create it by name.
  RegisterClasses({ClassOf<TTestView>()});
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeForm([&] { Free(Form); });
  Form->SetName(u"Form1");
  TvlGrid* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
  Grid->SetName(u"Grid1");
  Grid->SetParent(Form);
  Grid->SetDragOpeningWaitTime(400);
  Grid->RootLevelOptions()->SetDetailFrameWidth(3);
  auto View = [&](const char16_t* AName) {
    TvlCustomGridView* V = Grid->CreateView(ClassOf<TTestView>());
    V->SetName(AName);
    return V;
  };
  TvlGridLevel* Orders = Grid->Levels()->Add();
  Orders->SetName(u"Grid1Orders");
  Orders->SetCaption(u"&Orders");
  Orders->SetGridView(View(u"Grid1View1"));
  Orders->Options()->SetDetailTabsPosition(dtpTop);
  TvlGridLevel* Lines = Orders->Add();
  Lines->SetName(u"Grid1Lines");
  Lines->SetMaxDetailHeight(150);
  Lines->SetGridView(View(u"Grid1View2"));
  TvlGridLevel* Totals = Grid->Levels()->Add();
  Totals->SetName(u"Grid1Totals");
  Totals->SetGridView(View(u"Grid1View3"));
  Totals->SetVisible(false);
  CheckTree(Form);

  // The written bytes are read back twice. Both binaries are converted to text before comparing,
  // so a mismatch is reported as readable form text.
  const RawByteString Written = WriteForm(Form);
  // Read twice: each load builds the same tree, and writes the same stream.
  for (int Load = 0; Load < 2; ++Load) {
    SCOPED_TRACE(Load);
    TForm* Again = ReadForm(Written);
    Finally freeAgain([&] { Free(Again); });
    CheckTree(Again);
    EXPECT_EQ(ObjectBinaryToText(Written), ObjectBinaryToText(WriteForm(Again)));
  }

  // A damaged stream is refused with an error, and nothing is left behind.
  for (size_t Cut : {Written.size() / 3, Written.size() / 2, Written.size() - 3}) {
    SCOPED_TRACE(Cut);
    try {
      // Free runs only if a read unexpectedly succeeds, so the form does not leak when that
      // failure is reported.
      Free(ReadForm(Written.substr(0, Cut)));
      ADD_FAILURE() << "a cut stream was read";
    } catch (const Exception& E) {
      EXPECT_FALSE(E.Message().empty());
    }
  }
}

}  // namespace
