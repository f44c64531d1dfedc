/*
 * Collects each unit's announced start-up and shut-down steps in one list and runs them in the
 * fixed unit order of kUnitOrder, shut-down in reverse. Announcers add to the single list from
 * ModuleList; StartModules then runs the startup steps, recording each unit as running before its
 * step, so that ShutdownModules, or a failed start, unwinds exactly the units that were reached. A
 * unit that announces twice, or that has no place in the order, raises EInvalidOperation.
 */
#include "platform/classes/ModuleInit.h"

#include <algorithm>
#include <exception>

#include "platform/rtl/Exceptions.h"

namespace {

// The order in which the units' start-up steps run (shut-down runs in
// reverse). Lower layers come first; within a subsystem, the units run in
// the order the subsystem lists them. A unit with steps adds its name here.
const char16_t* const kUnitOrder[] = {
    // platform/rtl
    u"FMTBcd",
    u"SqlTimSt",
    // platform/classes
    u"Classes",
    u"Resources",
    // platform/win, platform/vcl, platform/db
    u"Comm",
    u"Graphics",
    u"JPEG",
    u"ImgList",
    u"Controls",
    u"ActnList",
    u"Menus",
    u"StdCtrls",
    u"ExtCtrls",
    u"Forms",
    u"Dialogs",
    // serial/, app/, lib/foundation ... lib/bars, localization/
    // serial/
    u"ComPort",
    u"ComPortCtl",
    // lib/foundation
    u"nbCore",
    u"vlClasses",
    u"vlGeometry",
    u"nbUxTheme",
    u"vlGraphics",
    u"vlStyles",
    u"nbGDIPlusAPI",
    u"nbGDIPlusClasses",
    u"vlImages",
    u"vlGraphicsUtils",
    u"vlTextLayout",
    // lib/lookandfeel
    u"nbThemeManager",
    u"nbOffice11",
    u"vlDWMApi",
    u"vlWindowUtils",
    u"vlSolidBrushCache",
    u"vlRadioButtonImageList",
    u"vlLookAndFeelPainters",
    u"vlLookAndFeels",
    u"nbSkinsCore",
    u"nbSkinsLookAndFeelPainter",
    u"nbSkinsDefaultPainters",
    u"vlControls",
    u"vlContainer",
    // lib/data
    u"vlFilterConsts",
    u"vlDataConsts",
    u"vlValueTypes",
    u"vlDBFilter",
    u"vlDBData",
    // lib/editors
    u"vlEditConsts",
    u"vlFilterControlConsts",
    u"vlExtEditConsts",
    u"vlDateUtils",
    u"vlEditUtils",
    u"vlEdit",
    u"vlEditRegisteredRepositoryItems",
    u"vlDBEditRegisteredRepositoryItems",
    u"vlTextEdit",
    u"vlMemo",
    u"vlCurrencyEdit",
    u"vlMaskEdit",
    u"vlSpinEdit",
    u"vlTimeEdit",
    u"vlButtonEdit",
    u"vlComboBox",
    u"vlMRUEdit",
    u"vlHyperLinkEdit",
    u"vlCalcEdit",
    u"vlCheckBox",
    u"vlLabel",
    u"vlButtons",
    u"vlNavigator",
    u"vlGroupBox",
    u"vlRadioGroup",
    u"vlDateEdit",
    u"vlListBox",
    u"vlCheckListBox",
    u"vlImage",
    u"vlBlobEdit",
    u"vlImageComboBox",
    u"vlTextRepositoryItems",
    u"vlMaskRepositoryItems",
    u"vlDropDownRepositoryItems",
    u"vlLookupComboBox",
    u"vlButtonRepositoryItems",
    u"vlImageRepositoryItems",
    u"vlFilterControl",
    // page control
    u"vlPCConsts",
    u"vlPC",
    u"vlPCPainters",
    // grid
    u"vlGridConsts",
    u"vlGridCustomView",
    u"vlGrid",
    u"vlGridCustomTableView",
    u"vlGridTableView",
    u"vlGridTableViewHitTests",
    u"vlGridDBTableView",
    u"vlGridCardView",
    u"vlGridBandedTableView",
    u"vlGridOperationHelpers",
    u"vlGridBandedOperationHelper",
    u"vlGridPopupMenu",
    u"vlGridStdPopupMenu",
    // bars
    u"nbBarStrs",
    u"vlAccessibility",
    u"nbBarUtils",
    u"nbBarManager",
    u"nbBarPainters",
    u"nbFader",
    u"nbBarItemLinks",
    u"nbBarItemControls",
    u"nbBarButtonControls",
    u"nbBarStaticControls",
    u"nbBarSubItemControls",
    u"nbBarEditControls",
    u"nbStatusBar",
    u"nbStatusBarPanelStyles",
    u"nbStatusBarPainters",
    u"nbStatusBarSkinPainter",
    u"nbBarSkinPainter",
    // localization
    u"qlComp",
    u"qlLngLnk",
};

}  // namespace

TModuleProc InitProc = nullptr;

TModuleList::TModuleList(std::vector<String> Order) : FOrder(std::move(Order)) {}

void TModuleList::Add(const TModuleSteps& Steps) {
  // Duplicates are found by comparing unit names as text, not by comparing the pointers.
  String unit = Steps.Unit ? String(Steps.Unit) : String();
  for (const TModuleSteps& s : FSteps)
    if (unit == s.Unit) throw EInvalidOperation(u"Unit " + unit + u" announced its steps twice");
  FSteps.push_back(Steps);
}

// The outer loop follows FOrder, so the result is in running order, whatever order the units
// announced in, and names without announced steps are left out. For example, with FOrder {Classes,
// Forms, Dialogs} and announcements from Forms then Classes, the result is {Classes, Forms}.
std::vector<String> TModuleList::RunOrder() const {
  std::vector<String> order;
  for (const String& name : FOrder)
    for (const TModuleSteps& s : FSteps)
      if (name == s.Unit) order.push_back(name);
  return order;
}

void TModuleList::Start() {
  // A second Start without a Shutdown in between does nothing, so no step runs twice.
  if (FStarted) return;
  // Checked before any step runs, so a misplaced unit fails with nothing started.
  for (const TModuleSteps& s : FSteps)
    if (std::find(FOrder.begin(), FOrder.end(), String(s.Unit)) == FOrder.end())
      throw EInvalidOperation(u"Unit " + String(s.Unit) + u" has no place in the start-up order");
  FRunning.clear();
  FStarted = true;
  try {
    for (const String& name : FOrder)
      for (const TModuleSteps& s : FSteps) {
        if (name != s.Unit) continue;
        // Counted as started before its step runs: a step that fails half
        // way gets its shut-down step, which accepts a partial start.
        FRunning.push_back(s);
        if (s.Startup) s.Startup();
      }
  } catch (...) {
    // A failure while unwinding is dropped, so the start-up step's exception is the one that goes
    // on.
    try {
      Shutdown();
    } catch (...) {
    }
    throw;
  }
}

// Each running unit's shut-down step runs, newest first, even when an earlier one raises. The
// first exception is rethrown only after all have run and FStarted is cleared, so Start can run
// again.
void TModuleList::Shutdown() {
  std::exception_ptr first;
  while (!FRunning.empty()) {
    // Removed before its step runs, so a step that raises is not tried again by a later Shutdown.
    TModuleSteps s = FRunning.back();
    FRunning.pop_back();
    try {
      if (s.Shutdown) s.Shutdown();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  FStarted = false;
  if (first) std::rethrow_exception(first);
}

// Built on first call, so it is ready even when another file's static initializer asks for it.
const std::vector<String>& ModuleOrder() {
  static const std::vector<String> order(std::begin(kUnitOrder), std::end(kUnitOrder));
  return order;
}

TModuleList& ModuleList() {
  static TModuleList* list = new TModuleList(ModuleOrder());  // never destroyed: announcements come before main
  return *list;
}

void StartModules() { ModuleList().Start(); }

void ShutdownModules() { ModuleList().Shutdown(); }

namespace moduleinit_detail {
// Built as a static object, it announces its unit before main. A duplicate name raises here, and
// an exception leaving a static initializer ends the program through std::terminate.
TUnitStepsAnnouncer::TUnitStepsAnnouncer(const char16_t* Unit, TModuleProc Startup, TModuleProc Shutdown) {
  ModuleList().Add(TModuleSteps{Unit, Startup, Shutdown});
}
}  // namespace moduleinit_detail
