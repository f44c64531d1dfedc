/*
 * Sets up the status bar tests on the manager fixture's form. SetUp registers the three test panel
 * styles under display names once the manager fixture is set up, and TearDown unregisters them, so
 * they exist only for the length of one test. The helpers all work on the fixture's Form: they
 * make bars it owns, lay panels out from a TPanelSpec, read the laid-out widths back, and give the
 * form a border.
 */
#include "tests/lib/bars/statusbar/StatusBarFixture.h"

#include "lib/foundation/vlClasses.h"
#include "platform/classes/TypInfoBuild.h"

// Only the plain test style publishes a property: Alignment, with taLeftJustify as its default.
CL_IMPLEMENT_CLASS_PUBLISHED(TSbTestPanelStyle, P) {
  P.Property(u"Alignment", &TnbStatusBarPanelStyle::Alignment, &TnbStatusBarPanelStyle::SetAlignment)
      .Default(taLeftJustify);
}
CL_IMPLEMENT_CLASS(TSbTestSizedPanelStyle)
CL_IMPLEMENT_CLASS(TSbTestUndeletablePanelStyle)
CL_IMPLEMENT_CLASS(TSbCountingStatusBar)

namespace statusbartest {

void StatusBarFixture::SetUp() {
  ManagerFixture::SetUp();
  TvlRegisteredClasses* styles = nbGetRegisteredStatusBarPanelStyles();
  styles->Register(ClassOf<TSbTestPanelStyle>(), u"Test Panel");
  styles->Register(ClassOf<TSbTestSizedPanelStyle>(), u"Sized Test Panel");
  styles->Register(ClassOf<TSbTestUndeletablePanelStyle>(), u"Undeletable Test Panel");
}

void StatusBarFixture::TearDown() {
  ManagerFixture::TearDown();
  TvlRegisteredClasses* styles = nbGetRegisteredStatusBarPanelStyles();
  styles->Unregister(ClassOf<TSbTestPanelStyle>());
  styles->Unregister(ClassOf<TSbTestSizedPanelStyle>());
  styles->Unregister(ClassOf<TSbTestUndeletablePanelStyle>());
}

TnbStatusBar* StatusBarFixture::NewBar(TWinControl* AParent) {
  // Form owns the bar whatever its parent is, so the bar goes with the form. Pump lets the
  // parenting and the first layout finish before the bar is returned.
  TnbStatusBar* bar = New<TnbStatusBar>(static_cast<TComponent*>(Form));
  bar->SetParent(AParent ? AParent : Form);
  Pump();
  return bar;
}

TnbStatusBarPanel* StatusBarFixture::AddPanel(TnbStatusBar* ABar, const TPanelSpec& ASpec) {
  TnbStatusBarPanel* panel = ABar->Panels()->Add();
  panel->SetPanelStyleClass(TnbStatusBarPanelStyleClass());
  panel->SetMinWidth(ASpec.MinWidth);
  panel->SetWidth(ASpec.Width);
  panel->SetFixed(ASpec.Fixed);
  panel->SetVisible(ASpec.Visible);
  return panel;
}

std::vector<Integer> StatusBarFixture::Widths(TnbStatusBar* ABar) {
  std::vector<Integer> result;
  // One entry per width the view info laid out. There is no Pump here, so the values come from the
  // last layout.
  for (Integer i = 0; i < ABar->ViewInfo()->WidthCount(); ++i) result.push_back(ABar->ViewInfo()->GetWidth(i));
  return result;
}

void StatusBarFixture::MakeFormSizeable() {
  Form->SetBorderStyle(bsSizeable);
  // The client size is set after the border style, so the client area ends at 400 x 300 whatever
  // frame the new border adds.
  Form->SetClientWidth(400);
  Form->SetClientHeight(300);
  Pump();
}

}  // namespace statusbartest
