/*
 * Implements the fixture's shared painter log, the test painters' layout and look-and-feel check,
 * and the standard test painter's tab colour and drawing. SetUp swaps the registered styles for
 * the four test styles and shows a borderless 400 x 300 form; TearDown frees the form, unregisters
 * the test styles and registers the styles from vlPCRegisteredStyleOrder again.
 */
#include "tests/lib/pagecontrol/TabControlFixture.h"

#include "lib/lookandfeel/vlLookAndFeels.h"
#include "tests/lib/pagecontrol/StandardTestPainter.h"

namespace pagecontrol_test {

CL_IMPLEMENT_CLASS(TTestTabsPainter)
CL_IMPLEMENT_CLASS(TTestButtonsPainter)
CL_IMPLEMENT_CLASS(TTestUltraFlatPainter)
CL_IMPLEMENT_CLASS(TTestOneNotePainter)
CL_IMPLEMENT_CLASS(TKeptVisibleTabControl)

TPainterLog& PainterLog() {
  // One log for every painter; SetUp empties it by assigning a fresh TPainterLog.
  static TPainterLog log;
  return log;
}

void TTestTabsPainter::CalculateTabsPosition(TvlPCNavigatorButtons AButtons, TvlPCTabsPosition& P) {
  P = TvlPCTabsPosition{};
  P.ExtendedTabsRect = TRect{0, 0, ParentControl()->Width(), ParentControl()->Height()};
  P.NormalTabsRect = P.ExtendedTabsRect;
  const TvlTabPosition position = ParentControl()->TabPosition();
  // The row runs along the tabs: a 200 x 100 control gets 200 with tabs on top or bottom and 100
  // with tabs on the left or right.
  P.NormalRowWidth = position == tpTop || position == tpBottom ? ParentControl()->Width() : ParentControl()->Height();
}

Boolean TTestUltraFlatPainter::HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const {
  // A native-style ultra-flat look and feel does not match.
  return ALookAndFeel->Kind() == lfUltraFlat && !ALookAndFeel->NativeStyle();
}

void TabControlFixture::SetUp() {
  PainterLog() = TPainterLog();
  // The real styles step aside for the test styles.
  for (const TvlPCPainterClass& c : vlPCRegisteredStyleOrder()) UnregisterPCPainterClass(c);
  RegisterPCPainterClass(ClassOf<TTestTabsPainter>());
  RegisterPCPainterClass(ClassOf<TTestButtonsPainter>());
  RegisterPCPainterClass(ClassOf<TTestUltraFlatPainter>());
  RegisterPCPainterClass(ClassOf<TTestOneNotePainter>());
  Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Form->SetPosition(poDesigned);
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(100, 100, 400, 300);
  Form->Show();
  // Messages are processed so that each test starts with the form already shown.
  Pump();
}

void TabControlFixture::TearDown() {
  // The form and the controls it owns go before their painter classes are unregistered.
  FreeAndNil(Form);
  UnregisterPCPainterClass(ClassOf<TTestOneNotePainter>());
  UnregisterPCPainterClass(ClassOf<TTestUltraFlatPainter>());
  UnregisterPCPainterClass(ClassOf<TTestButtonsPainter>());
  UnregisterPCPainterClass(ClassOf<TTestTabsPainter>());
  for (const TvlPCPainterClass& c : vlPCRegisteredStyleOrder()) RegisterPCPainterClass(c);
}

String TabControlFixture::Captions(TvlTabs* ATabs) {
  String result;
  for (Integer i = 0; i < ATabs->Count(); ++i) {
    // The comma comes before every caption but the first: "a" and "b" give "a,b", and no tabs give
    // an empty string.
    if (i > 0) result += u",";
    result += ATabs->Strings(i);
  }
  return result;
}

}  // namespace pagecontrol_test

namespace pagecontrol_test {

CL_IMPLEMENT_CLASS(TStandardTestPainter)
CL_IMPLEMENT_CLASS(TStandardButtonsTestPainter)

TColor TStandardTestPainter::GetTabColor(Integer ATabVisibleIndex) {
  const TColor own = GetTabOwnColor(ATabVisibleIndex);
  // clDefault means the tab has no colour of its own, so it falls back to clBtnFace.
  return own == clDefault ? clBtnFace : own;
}

void TStandardTestPainter::DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) {
  const TRect r = ATab->FullRect();
  Canvas()->FillRect(r, GetTabColor(ATabVisibleIndex));
  // The bevel is drawn over the fill and follows whether the tab is painted selected.
  vlPCDraw3DBevel(Canvas(), r, IsTabPaintedSelected(ATabVisibleIndex), false);
  DrawTabFocusRect(ATabVisibleIndex, r);
}

}  // namespace pagecontrol_test
