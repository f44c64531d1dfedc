/*
 * Builds the grid's built-in context menus: a column-header menu, a footer-summary menu and a
 * group-row sorting menu, all registered for the table view class when the unit starts and
 * unregistered when it shuts down. Each menu holds an operations list. Each operation object gives
 * one item its caption, check mark, enabled and visible state, image and click action. The menu
 * makes one owner-drawn item per operation, refreshes every item in DoPopup and draws them itself.
 * Operations read the clicked place from the grid popup menu's kept hit test and hit view, so they
 * give nil results until a popup has set those. Images are loaded once from resource bitmaps into
 * one image list that every menu shares.
 */
#include "lib/grid/menus/vlGridStdPopupMenu.h"

#include <algorithm>
#include <optional>

#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/editors/dropdowns/vlLookupEdit.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/grid/table/vlGridOperationHelpers.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/Lists.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/UxTheme.h"

// Keeps the menus' embedded bitmaps linked.
void vlGridResourcesLink();

const TResStringRec vlSGridNone = ResStringOfText(u"None");
const TResStringRec vlSGridSortColumnAsc = ResStringOfText(u"Sort Ascending");
const TResStringRec vlSGridSortColumnDesc = ResStringOfText(u"Sort Descending");
const TResStringRec vlSGridClearSorting = ResStringOfText(u"Clear Sorting");
const TResStringRec vlSGridGroupByThisField = ResStringOfText(u"Group By This Field");
const TResStringRec vlSGridRemoveThisGroupItem = ResStringOfText(u"Remove from grouping");
const TResStringRec vlSGridGroupByBox = ResStringOfText(u"Group By Box");
const TResStringRec vlSGridAlignmentSubMenu = ResStringOfText(u"Alignment");
const TResStringRec vlSGridAlignLeft = ResStringOfText(u"Align Left");
const TResStringRec vlSGridAlignRight = ResStringOfText(u"Align Right");
const TResStringRec vlSGridAlignCenter = ResStringOfText(u"Align Center");
const TResStringRec vlSGridRemoveColumn = ResStringOfText(u"Remove This Column");
const TResStringRec vlSGridFieldChooser = ResStringOfText(u"Field Chooser");
const TResStringRec vlSGridBestFit = ResStringOfText(u"Best Fit");
const TResStringRec vlSGridBestFitAllColumns = ResStringOfText(u"Best Fit (all columns)");
const TResStringRec vlSGridShowFooter = ResStringOfText(u"Footer");
const TResStringRec vlSGridShowGroupFooter = ResStringOfText(u"Group Footers");
const TResStringRec vlSGridNoneMenuItem = ResStringOfText(u"None");
const TResStringRec vlSGridSumMenuItem = ResStringOfText(u"Sum");
const TResStringRec vlSGridMinMenuItem = ResStringOfText(u"Min");
const TResStringRec vlSGridMaxMenuItem = ResStringOfText(u"Max");
const TResStringRec vlSGridCountMenuItem = ResStringOfText(u"Count");
const TResStringRec vlSGridAvgMenuItem = ResStringOfText(u"Average");
const TResStringRec vlSGridSortByGroupValues = ResStringOfText(u"Sort by Group Value");
const TResStringRec vlSGridSortBySummaryCaption = ResStringOfText(u"Sort by Group Summary:");
const TResStringRec vlSGridSortBySummary = ResStringOfText(u"%s for %s");

namespace {

// Key under which this unit's resource strings are registered with the repository in Startup and
// removed in Shutdown.
const char16_t kProductName[] = u"vlGridPopupMenu";

// The shared images and the resource name at each image's index.
TImageList* gImages = nullptr;
// Kept parallel to gImages: gImageNames[i] is the resource name of image i, so GetImageIndex can
// find an image by name without loading its bitmap again.
std::vector<String> gImageNames;

// Gap between the glyph box and the caption, and how far a shortcut's right
// edge stands in from the item's.
constexpr Integer kCaptionGap = 3;
constexpr Integer kShortCutIndent = 10;

// Indexed by a summary kind's ordinal. The order must match the kinds from skNone up to skAverage,
// because SummaryKindCaption and TvlGridFooterSummaryOperation::SetKind index it directly.
const TResStringRec* const SummaryKindCaptions[] = {&vlSGridNoneMenuItem, &vlSGridSumMenuItem, &vlSGridMinMenuItem,
                                                    &vlSGridMaxMenuItem,  &vlSGridCountMenuItem, &vlSGridAvgMenuItem};

String SummaryKindCaption(TvlSummaryKind AKind) {
  // Any ordinal past skAverage falls back to entry 0, the "None" caption, so the array is never
  // read out of range.
  return LoadResString(SummaryKindCaptions[Byte(AKind) <= Byte(skAverage) ? Byte(AKind) : 0]);
}

String SummaryKindImageName(TvlSummaryKind AKind) {
  // skNone has no image: the empty name makes GetImageIndex answer -1. Any other kind is named by
  // its ordinal, so a kind of ordinal 1 gives "FtrImg1".
  return AKind == skNone ? String() : u"FtrImg" + IntToStr(Integer(AKind));
}

// In registration order.
const TnbResourceStringEntry kResourceStrings[] = {
    NB_RESOURCE_STRING(vlSGridNone),
    NB_RESOURCE_STRING(vlSGridSortColumnAsc),
    NB_RESOURCE_STRING(vlSGridSortColumnDesc),
    NB_RESOURCE_STRING(vlSGridClearSorting),
    NB_RESOURCE_STRING(vlSGridGroupByThisField),
    NB_RESOURCE_STRING(vlSGridRemoveThisGroupItem),
    NB_RESOURCE_STRING(vlSGridGroupByBox),
    NB_RESOURCE_STRING(vlSGridAlignmentSubMenu),
    NB_RESOURCE_STRING(vlSGridAlignLeft),
    NB_RESOURCE_STRING(vlSGridAlignRight),
    NB_RESOURCE_STRING(vlSGridAlignCenter),
    NB_RESOURCE_STRING(vlSGridRemoveColumn),
    NB_RESOURCE_STRING(vlSGridFieldChooser),
    NB_RESOURCE_STRING(vlSGridBestFit),
    NB_RESOURCE_STRING(vlSGridBestFitAllColumns),
    NB_RESOURCE_STRING(vlSGridShowFooter),
    NB_RESOURCE_STRING(vlSGridShowGroupFooter),
    NB_RESOURCE_STRING(vlSGridNoneMenuItem),
    NB_RESOURCE_STRING(vlSGridSumMenuItem),
    NB_RESOURCE_STRING(vlSGridMinMenuItem),
    NB_RESOURCE_STRING(vlSGridMaxMenuItem),
    NB_RESOURCE_STRING(vlSGridCountMenuItem),
    NB_RESOURCE_STRING(vlSGridAvgMenuItem),
    NB_RESOURCE_STRING(vlSGridSortByGroupValues),
    NB_RESOURCE_STRING(vlSGridSortBySummaryCaption),
    NB_RESOURCE_STRING(vlSGridSortBySummary),
};

void AddResourceStrings(TnbProductResourceStrings* AProduct) { nbAddResourceStrings(AProduct, kResourceStrings); }

void Startup() {
  // The strings must be registered before any menu is built, because captions are loaded through
  // LoadResString when items are updated.
  nbResourceStringsRepository()->RegisterProduct(kProductName, &AddResourceStrings);
  const TvlCustomGridViewClass View = ClassOf<TvlGridTableView>();
  // Each call adds a class record to the process-wide built-in list. Every grid popup menu later
  // makes its own instance of each class, and the hit types listed here decide which place on the
  // grid opens which menu.
  vlRegisterGridPopupMenuClass(ClassOf<TvlGridStdHeaderMenu>(), TvlGridViewHitTypes{gvhtColumnHeader}, View);
  vlRegisterGridPopupMenuClass(ClassOf<TvlGridStdFooterMenu>(),
                               TvlGridViewHitTypes{gvhtFooterCell, gvhtGroupFooterCell}, View);
  // gvhtRecord covers data rows too; TvlGridGroupRowPopupMenuOperations::CanProcess then refuses
  // every record hit that is not a group row.
  vlRegisterGridPopupMenuClass(ClassOf<TvlGridStdGroupRowMenu>(), TvlGridViewHitTypes{gvhtRecord, gvhtGroupSummary},
                               View);
}

void Shutdown() {
  // Undoes Startup in reverse order. The shared images are freed last, because a menu freed during
  // unregistration may still refer to them.
  vlUnregisterGridPopupMenuClass(ClassOf<TvlGridStdGroupRowMenu>());
  vlUnregisterGridPopupMenuClass(ClassOf<TvlGridStdFooterMenu>());
  vlUnregisterGridPopupMenuClass(ClassOf<TvlGridStdHeaderMenu>());
  nbResourceStringsRepository()->UnRegisterProduct(kProductName);
  // FreeAndNil sets gImages to nil and the names are cleared with it. A later GetImageIndex
  // therefore builds a fresh list and does not look up stale indexes.
  FreeAndNil(gImages);
  gImageNames.clear();
}

// The table view of the active grid popup menu's last popup, when it is one.
TvlGridTableView* ActiveTableView() {
  // Reads the process-wide active menu rather than an operation's own menu; that is the one whose
  // popup most recently began.
  TvlGridPopupMenu* Menu = vlActiveGridPopupMenu();
  return Menu ? dynamic_cast<TvlGridTableView*>(Menu->HitGridView()) : nullptr;
}

TvlGridOperationHelper* ActiveOperationHelper() {
  TvlGridPopupMenu* Menu = vlActiveGridPopupMenu();
  return Menu ? Menu->GridOperationHelper() : nullptr;
}

}  // namespace

// Runs Startup when the unit initializes and Shutdown when it finalizes.
CL_UNIT_STEPS(vlGridStdPopupMenu, &Startup, &Shutdown);

// Nil until the first operation with an image has been created, and again after Shutdown.
TCustomImageList* vlGridPopupMenuImages() { return gImages; }

// --- TvlGridPopupMenuOperation ------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridPopupMenuOperation)

void TvlGridPopupMenuOperation::Create() {
  // Every operation starts with the "None" caption. Subclasses overwrite FResCaption after calling
  // inherited Create.
  FResCaption = &vlSGridNone;
  // Computed once here. Operations whose image depends on a value set later (a summary kind, a
  // summary item) call RecalculateImageIndex from their setters.
  FImageIndex = GetImageIndex();
}

void TvlGridPopupMenuOperation::Destroy() {
  FreeAndNil(FParams);
  inherited::Destroy();
}

TvlCustomGridView* TvlGridPopupMenuOperation::HitGridView() const {
  TvlGridPopupMenu* Menu = GridPopupMenu();
  return Menu ? Menu->HitGridView() : nullptr;
}

// Returns the index of the named bitmap in gImages, loading it on first use. For example, the
// first request for "FtrImg1" creates the list at that bitmap's size, AddMasked returns 0,
// gImageNames grows to 1 and gets that name at 0. Any later request for the same name
// (case-insensitive) returns 0 without touching resources.
Integer TvlGridPopupMenuOperation::GetImageIndex() {
  const String Name = GetImageResourceName();
  if (Name.empty()) return -1;
  for (size_t I = 0; I < gImageNames.size(); ++I)
    if (SameText(gImageNames[I], Name)) return Integer(I);
  // Pulls in the resource unit so the bitmaps are linked into the module before
  // LoadFromResourceName looks for them.
  vlGridResourcesLink();
  TBitmap* Bitmap = New<TBitmap>();
  Finally FreeBitmap([&] { Free(Bitmap); });
  Bitmap->LoadFromResourceName(win::HInstance, Name);
  // The list takes its image size from the first bitmap loaded, so every later bitmap is added at
  // that size.
  if (!gImages) gImages = NewBy<TImageList>(&TImageList::CreateSize, Bitmap->Width(), Bitmap->Height());
  const Integer Index = gImages->AddMasked(Bitmap, clDefault);
  if (Index < 0) return -1;
  // Grows the names vector to the list's count before storing, so the name lands at the index
  // AddMasked returned even if the list holds more images than names.
  if (gImageNames.size() < size_t(gImages->Count())) gImageNames.resize(size_t(gImages->Count()));
  gImageNames[size_t(Index)] = Name;
  return Index;
}

String TvlGridPopupMenuOperation::GetCaption() { return FResCaption ? LoadResString(FResCaption) : String(); }

namespace {

Boolean StateValue(TvlGridPopupMenuOperationState AState, Boolean ADefault) {
  // pmoTrue and pmoFalse force the answer; any other state defers to the operation's virtual
  // default, which reads the grid's current state.
  return AState == pmoTrue ? true : AState == pmoFalse ? false : ADefault;
}

}  // namespace

Boolean TvlGridPopupMenuOperation::GetDown() { return StateValue(FDownState, GetDefaultDown()); }
Boolean TvlGridPopupMenuOperation::GetEnabled() { return StateValue(FEnabledState, GetDefaultEnabled()); }
Boolean TvlGridPopupMenuOperation::GetVisible() { return StateValue(FVisibleState, GetDefaultVisible()); }

// Runs a menu item's click. OnMenuItemClick may first inspect the hit test, replace the handler,
// or set AHandled to false to suppress it. FParams collects what the handler creates (summary
// items, for example), so a click handler that calls AHandler itself can read them from AParams
// before the list is freed.
void TvlGridPopupMenuOperation::DoExecute(TObject* Sender) {
  TvlGridPopupMenu* Menu = GridPopupMenu();
  if (!Menu) return;
  // A handler may free the grid, or the grid popup menu with this operation:
  // both stay in memory, detached, until the command is over.
  TDispatchHold MenuHold(Menu);
  TvlGrid* Grid = Menu->Grid();
  if (!Grid) return;
  TDispatchHold GridHold(Grid);
  // So may the built-in menu whose item was chosen (switching the built-in
  // menus off frees it with its operations, this one among them).
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  TComponent* ItemMenu = Item ? Item->GetParentMenu() : nullptr;
  std::optional<TDispatchHold> ItemMenuHold;
  if (ItemMenu) ItemMenuHold.emplace(ItemMenu);
  TNotifyEvent Handler(this, &TvlGridPopupMenuOperation::Execute);
  Boolean Handled = true;
  // Each click gets a fresh parameter list. The Finally below frees it again when DoExecute
  // returns, so FParams is nil outside a click.
  FreeAndNil(FParams);
  FParams = New<TList>();
  Finally FreeParams([&] { FreeAndNil(FParams); });
  if (Assigned(Menu->OnMenuItemClick())) {
    Menu->OnMenuItemClick()(Sender, Menu->HitTest(), Handler, FParams, Handled);
    // After the user handler, the default handler is skipped if any held object is being destroyed
    // or the hit view has gone, because the operation would act on freed grid state.
    if (Menu->ComponentState().Contains(csDestroying) || Grid->ComponentState().Contains(csDestroying) ||
        (ItemMenu && ItemMenu->ComponentState().Contains(csDestroying)) || !Menu->HitGridView())
      return;
  }
  // Handler defaults to this operation's Execute, but OnMenuItemClick may have replaced it or
  // cleared it.
  if (Handled && Assigned(Handler)) Handler(Sender);
}

CL_IMPLEMENT_CLASS(TvlGridTablePopupMenuOperation)

TvlGridTableView* TvlGridTablePopupMenuOperation::HitGridView() const { return ActiveTableView(); }

CL_IMPLEMENT_CLASS(TvlGridTableColumnMenuOperation)

TvlGridColumn* TvlGridTableColumnMenuOperation::HitColumn() const {
  TvlGridPopupMenu* Menu = GridPopupMenu();
  // Only column hit tests carry a column; any other hit test, or no popup yet, gives nil. Every
  // column operation checks for that nil.
  auto* HitTest = Menu ? dynamic_cast<TvlCustomGridColumnHitTest*>(Menu->HitTest()) : nullptr;
  return HitTest ? HitTest->Column() : nullptr;
}

CL_IMPLEMENT_CLASS(TvlGridHeaderPopupMenuOperation)
CL_IMPLEMENT_CLASS(TvlGridGroupRowPopupMenuOperation)

TvlGridGroupRow* TvlGridGroupRowPopupMenuOperation::HitRow() const {
  TvlGridPopupMenu* Menu = GridPopupMenu();
  auto* HitTest = Menu ? dynamic_cast<TvlGridRecordHitTest*>(Menu->HitTest()) : nullptr;
  // Nil unless the last popup was over a group row; data rows give nil through the cast.
  return HitTest ? dynamic_cast<TvlGridGroupRow*>(HitTest->GridRecord()) : nullptr;
}

// --- Header operations --------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridSortingMenuOperation)

Boolean TvlGridSortingMenuOperation::HasUngroupedSorting() {
  // True when at least one sorted item has GroupIndex -1, meaning it is sorted without being
  // grouped. Sorting that comes from grouping does not count.
  TvlGridTableView* View = HitGridView();
  if (!View) return false;
  for (Integer I = 0; I < View->SortedItemCount(); ++I)
    if (View->SortedItems(I)->GroupIndex() == -1) return true;
  return false;
}

void TvlGridSortingMenuOperation::Execute(TObject*) {
  TvlGridTableView* View = HitGridView();
  // Clears only when ungrouped sorting exists; ClearSorting is then called with true.
  if (View && HasUngroupedSorting()) View->DataController()->ClearSorting(true);
}

Boolean TvlGridSortingMenuOperation::GetDefaultVisible() {
  TvlGridTableView* View = HitGridView();
  return View && View->OptionsCustomize()->ItemSorting();
}

CL_IMPLEMENT_CLASS(TvlGridSortColumnAsc)

void TvlGridSortColumnAsc::Create() {
  inherited::Create();
  FResCaption = &vlSGridSortColumnAsc;
  // FTag chooses the sort order in Execute and GetDefaultDown: 0 ascending, 1 descending, any
  // other value none.
  FTag = 0;
}

void TvlGridSortColumnAsc::Execute(TObject* Sender) {
  TvlGridTableView* View = HitGridView();
  TvlGridColumn* Column = HitColumn();
  if (!View || !Column) return;
  // The inherited Execute and the new sort order fall in one update bracket, so the view updates
  // once after both.
  View->BeginUpdate();
  Finally End([&] { View->EndUpdate(); });
  inherited::Execute(Sender);
  Column->SetSortOrder(FTag == 0 ? soAscending : FTag == 1 ? soDescending : soNone);
}

Boolean TvlGridSortColumnAsc::GetDefaultDown() {
  TvlGridColumn* Column = HitColumn();
  // Any tag other than 0 is compared with descending here, although Execute would set no order for
  // it.
  return Column && Column->SortOrder() == (FTag == 0 ? soAscending : soDescending);
}

Boolean TvlGridSortColumnAsc::GetDefaultEnabled() {
  TvlGridColumn* Column = HitColumn();
  return Column && Column->CanSort();
}

CL_IMPLEMENT_CLASS(TvlGridSortColumnDesc)

void TvlGridSortColumnDesc::Create() {
  inherited::Create();
  FResCaption = &vlSGridSortColumnDesc;
  FTag = 1;
}

CL_IMPLEMENT_CLASS(TvlGridClearSorting)

void TvlGridClearSorting::Create() {
  inherited::Create();
  FResCaption = &vlSGridClearSorting;
}

CL_IMPLEMENT_CLASS(TvlGridGroupByThisField)

void TvlGridGroupByThisField::Create() {
  inherited::Create();
  FResCaption = &vlSGridGroupByThisField;
}

String TvlGridGroupByThisField::GetCaption() {
  TvlGridColumn* Column = HitColumn();
  // The caption toggles with the column's state: a grouped column (GroupIndex not -1) offers
  // "Remove from grouping", any other column offers "Group By This Field".
  return LoadResString(Column && Column->GroupIndex() != -1 ? &vlSGridRemoveThisGroupItem
                                                            : &vlSGridGroupByThisField);
}

void TvlGridGroupByThisField::Execute(TObject*) {
  TvlGridTableView* View = HitGridView();
  TvlGridColumn* Column = HitColumn();
  if (!View || !Column) return;
  {
    View->BeginUpdate();
    Finally End([&] { View->EndUpdate(); });
    // The group-by box is shown first, so a column that gets grouped is visible in it.
    View->OptionsView()->SetGroupByBox(true);
    // An ungrouped column is appended after the existing groups. With two grouped columns it gets
    // GroupIndex 2; a grouped column gets -1 and leaves the grouping.
    Column->GroupBy(Column->GroupIndex() == -1 ? View->GroupedColumnCount() : -1, true);
  }
  // EndUpdate can lead to the view being freed, so DoColumnPosChanged is only called while the
  // view is alive.
  if (View->IsDestroying()) return;
  TvlGridTableViewAccess::DoColumnPosChanged(View, Column);
}

Boolean TvlGridGroupByThisField::GetDefaultEnabled() {
  TvlGridColumn* Column = HitColumn();
  return Column && Column->CanGroup();
}

Boolean TvlGridGroupByThisField::GetDefaultVisible() {
  TvlGridTableView* View = HitGridView();
  return View && View->OptionsCustomize()->ItemGrouping();
}

CL_IMPLEMENT_CLASS(TvlGridGroupByBox)

void TvlGridGroupByBox::Create() {
  inherited::Create();
  FResCaption = &vlSGridGroupByBox;
}

void TvlGridGroupByBox::Execute(TObject*) {
  // The panel toggles through the operation helper of the active grid popup menu, not through the
  // view's options.
  if (TvlGridOperationHelper* Helper = ActiveOperationHelper())
    Helper->DoShowGroupingPanel(!Helper->IsGroupingPanelShowing());
}

Boolean TvlGridGroupByBox::GetDefaultDown() {
  TvlGridOperationHelper* Helper = ActiveOperationHelper();
  return Helper && Helper->IsGroupingPanelShowing();
}

Boolean TvlGridGroupByBox::GetDefaultVisible() {
  TvlGridTableView* View = HitGridView();
  return View && View->OptionsCustomize()->ItemGrouping();
}

CL_IMPLEMENT_CLASS(TvlGridShowFooter)

void TvlGridShowFooter::Create() {
  inherited::Create();
  FResCaption = &vlSGridShowFooter;
}

void TvlGridShowFooter::Execute(TObject*) {
  if (TvlGridOperationHelper* Helper = ActiveOperationHelper())
    Helper->DoShowSummaryFooter(!Helper->IsSummaryFooterShowing());
}

Boolean TvlGridShowFooter::GetDefaultDown() {
  TvlGridOperationHelper* Helper = ActiveOperationHelper();
  return Helper && Helper->IsSummaryFooterShowing();
}

CL_IMPLEMENT_CLASS(TvlGridShowGroupFooter)

void TvlGridShowGroupFooter::Create() {
  inherited::Create();
  FResCaption = &vlSGridShowGroupFooter;
}

void TvlGridShowGroupFooter::Execute(TObject*) {
  TvlGridTableView* View = HitGridView();
  if (!View) return;
  TvlGridTableOptionsView* Options = View->OptionsView();
  // Hiding keeps the earlier setting in PrevGroupFooters, so showing again restores that setting
  // instead of a fixed default.
  Options->SetGroupFooters(Options->GroupFooters() != gfInvisible ? gfInvisible : Options->PrevGroupFooters());
}

Boolean TvlGridShowGroupFooter::GetDefaultDown() {
  TvlGridTableView* View = HitGridView();
  return View && View->OptionsView()->GroupFooters() != gfInvisible;
}

Boolean TvlGridShowGroupFooter::GetDefaultEnabled() {
  TvlGridTableView* View = HitGridView();
  // Group footers only make sense with at least one grouped column. The item stays visible but
  // disabled when grouping is allowed and nothing is grouped yet.
  return View && View->GroupedColumnCount() > 0;
}

Boolean TvlGridShowGroupFooter::GetDefaultVisible() {
  TvlGridTableView* View = HitGridView();
  return View && (View->GroupedColumnCount() > 0 || View->OptionsCustomize()->ItemGrouping());
}

CL_IMPLEMENT_CLASS(TvlGridRemoveColumn)

void TvlGridRemoveColumn::Create() {
  inherited::Create();
  FResCaption = &vlSGridRemoveColumn;
}

void TvlGridRemoveColumn::Execute(TObject*) {
  TvlGridTableView* View = HitGridView();
  TvlGridColumn* Column = HitColumn();
  if (!View || !Column) return;
  // Hiding the column is how it is removed; it stays in the view and can be shown again.
  Column->SetVisible(false);
  // Hiding can free the view, as for grouping, so the view is checked before DoColumnPosChanged.
  if (View->IsDestroying()) return;
  TvlGridTableViewAccess::DoColumnPosChanged(View, Column);
}

Boolean TvlGridRemoveColumn::GetDefaultVisible() {
  TvlGridColumn* Column = HitColumn();
  // Shown only for a column the customization form lists and that may be hidden.
  return Column && Column->VisibleForCustomization() && Column->CanHide();
}

CL_IMPLEMENT_CLASS(TvlGridFieldChooser)

void TvlGridFieldChooser::Create() {
  inherited::Create();
  FResCaption = &vlSGridFieldChooser;
}

void TvlGridFieldChooser::Execute(TObject*) {
  if (TvlGridOperationHelper* Helper = ActiveOperationHelper())
    Helper->DoShowColumnCustomizing(!Helper->IsColumnsCustomizingShowing());
}

Boolean TvlGridFieldChooser::GetDefaultDown() {
  TvlGridOperationHelper* Helper = ActiveOperationHelper();
  return Helper && Helper->IsColumnsCustomizingShowing();
}

CL_IMPLEMENT_CLASS(TvlGridAlignmentSubMenu)

void TvlGridAlignmentSubMenu::Create() {
  inherited::Create();
  FResCaption = &vlSGridAlignmentSubMenu;
}

Boolean TvlGridAlignmentSubMenu::GetDefaultVisible() {
  TvlGridColumn* Column = HitColumn();
  // The alignment submenu needs edit properties; without them, the submenu and its three children
  // are hidden.
  return Column && Column->Properties() != nullptr;
}

CL_IMPLEMENT_CLASS(TvlGridAlignLeft)

namespace {
// Indexed by FTag: Align Left sets 0, Align Right 1 and Align Center 2.
const TAlignment AlignmentByTag[] = {taLeftJustify, taRightJustify, taCenter};
}  // namespace

void TvlGridAlignLeft::Create() {
  inherited::Create();
  FResCaption = &vlSGridAlignLeft;
  FTag = 0;
}

void TvlGridAlignLeft::Execute(TObject*) {
  TvlGridColumn* Column = HitColumn();
  // Sets the horizontal alignment of the column's edit properties from AlignmentByTag[FTag].
  if (Column && Column->Properties()) Column->Properties()->Alignment()->SetHorz(AlignmentByTag[FTag]);
}

Boolean TvlGridAlignLeft::GetDefaultDown() {
  TvlGridColumn* Column = HitColumn();
  return Column && Column->Properties() && Column->Properties()->Alignment()->Horz() == AlignmentByTag[FTag];
}

Boolean TvlGridAlignLeft::GetDefaultEnabled() {
  TvlGridColumn* Column = HitColumn();
  // Enabled only when the column's properties report horizontal alignment among their supported
  // operations.
  return Column && Column->Properties() &&
         Column->Properties()->GetSupportedOperations().Contains(esoHorzAlignment);
}

TvlGridPopupMenuOperationClass TvlGridAlignLeft::GetParentOperationClass() const {
  // This makes CreateMenuItems put the item under the Alignment item instead of at the top level
  // of the menu.
  return ClassOf<TvlGridAlignmentSubMenu>();
}

CL_IMPLEMENT_CLASS(TvlGridAlignRight)

void TvlGridAlignRight::Create() {
  inherited::Create();
  FResCaption = &vlSGridAlignRight;
  FTag = 1;
}

CL_IMPLEMENT_CLASS(TvlGridAlignCenter)

void TvlGridAlignCenter::Create() {
  inherited::Create();
  FResCaption = &vlSGridAlignCenter;
  FTag = 2;
}

CL_IMPLEMENT_CLASS(TvlGridBestFit)

void TvlGridBestFit::Create() {
  inherited::Create();
  FResCaption = &vlSGridBestFit;
}

void TvlGridBestFit::Execute(TObject*) {
  // Both arguments are true; the width is fitted to the content of this column only.
  if (TvlGridColumn* Column = HitColumn()) Column->ApplyBestFit(true, true);
}

Boolean TvlGridBestFit::GetDefaultEnabled() {
  TvlGridColumn* Column = HitColumn();
  return Column && Column->CanHorzSize();
}

Boolean TvlGridBestFit::GetDefaultVisible() {
  TvlGridTableView* View = HitGridView();
  return View && View->OptionsCustomize()->ColumnHorzSizing();
}

CL_IMPLEMENT_CLASS(TvlGridBestFitAllColumns)

void TvlGridBestFitAllColumns::Create() {
  inherited::Create();
  FResCaption = &vlSGridBestFitAllColumns;
}

void TvlGridBestFitAllColumns::Execute(TObject*) {
  // nil stands for no single column, so every column of the view is fitted.
  if (TvlGridTableView* View = HitGridView()) View->ApplyBestFit(nullptr, true, true);
}

Boolean TvlGridBestFitAllColumns::GetDefaultVisible() {
  TvlGridTableView* View = HitGridView();
  return View && View->OptionsCustomize()->ColumnHorzSizing();
}

// --- Footer operations --------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridFooterSummaryOperation)

void TvlGridFooterSummaryOperation::SetKind(TvlSummaryKind Value) {
  FKind = Value;
  // The caption follows the kind through the same clamped lookup as SummaryKindCaption. The image
  // is recomputed because its name depends on the kind.
  FResCaption = SummaryKindCaptions[Byte(Value) <= Byte(skAverage) ? Byte(Value) : 0];
  RecalculateImageIndex();
}

String TvlGridFooterSummaryOperation::GetImageResourceName() { return SummaryKindImageName(FKind); }

// Picks the summary collection the clicked footer edits, and reports in AMultiSummaries whether
// that footer allows several summaries per column.
TvlDataSummaryItems* TvlGridFooterSummaryOperation::FooterSummaryItems(Boolean& AMultiSummaries) const {
  AMultiSummaries = false;
  TvlGridTableView* View = HitGridView();
  TvlGridPopupMenu* Menu = GridPopupMenu();
  if (!View || !Menu) return nullptr;
  TvlDataSummary* Summary = View->DataController()->Summary();
  // A group footer's cell shows its level's group summaries at the footer position.
  if (Is<TvlGridGroupFooterCellHitTest>(Menu->HitTest())) {
    AMultiSummaries = View->OptionsView()->GroupFooterMultiSummaries();
    // The level comes from the footer menu's operations list, which ShowPopup sets. -1 (no list,
    // or no row footer under the point) selects the default group summaries.
    const Integer Level = FList ? FList->FooterGroupLevel() : -1;
    return Level >= 0 ? Summary->GetGroupSummaryItemsByLevel(Level) : Summary->DefaultGroupSummaryItems();
  }
  AMultiSummaries = View->OptionsView()->FooterMultiSummaries();
  return Summary->FooterSummaryItems();
}

Boolean TvlGridFooterSummaryOperation::GetDefaultDown() {
  TvlGridColumn* Column = HitColumn();
  Boolean Multi = false;
  TvlDataSummaryItems* Items = FooterSummaryItems(Multi);
  if (!Column || !Items) return false;
  const Integer Index = Column->Index();
  // Checked states. None is checked when the column has no footer item. With multi-summaries a
  // kind is checked when any item of that kind exists. Otherwise the column's single item must be
  // of this kind.
  if (FKind == skNone) return Items->GetDataItem(Index, spFooter) == nullptr;
  if (Multi) return Items->GetDataItem(Index, spFooter, true, FKind) != nullptr;
  TvlDataSummaryItem* Item = Items->GetDataItem(Index, spFooter);
  return Item && Item->Kind() == FKind;
}

void TvlGridFooterSummaryOperation::Execute(TObject*) {
  TvlGridColumn* Column = HitColumn();
  Boolean Multi = false;
  TvlDataSummaryItems* Items = FooterSummaryItems(Multi);
  if (!Column || !Items) return;
  const Integer Index = Column->Index();
  // With multi-summaries each kind toggles on its own. None removes every footer item of the
  // column; an existing item of this kind is freed; a missing one is added and recorded in
  // FParams.
  if (Multi) {
    if (FKind == skNone) {
      if (Items->GetDataItem(Index, spFooter)) Items->DeleteItems(static_cast<TObject*>(Column), spFooter);
    } else if (TvlDataSummaryItem* Item = Items->GetDataItem(Index, spFooter, true, FKind)) {
      Free(Item);
    } else {
      Item = Items->Add(static_cast<TObject*>(Column), spFooter, FKind);
      if (FParams) FParams->Add(Item);
    }
    return;
  }
  // With a single summary per column, the one item's kind is replaced. The item is then looked up
  // by kind so it can be handed to the click parameters; None records nothing.
  Items->SetDataItemKind(Index, spFooter, FKind);
  TvlDataSummaryItem* Item = Items->GetDataItem(Index, spFooter, true, FKind);
  if (Item && FKind != skNone && FParams) FParams->Add(Item);
}

Boolean TvlGridFooterSummaryOperation::GetDefaultEnabled() {
  // None and Count fit any column. The other kinds need a numeric value type and are refused for
  // lookup columns.
  if (FKind == skNone || FKind == skCount) return true;
  TvlGridColumn* Column = HitColumn();
  if (!Column || Is<TvlCustomLookupEditProperties>(Column->GetProperties())) return false;
  const TvlValueTypeClass ValueType = Column->DataBinding()->ValueTypeClass();
  if (!ValueType) return false;
  // BCD values are numeric although their variant type is outside the ranges checked below.
  if (TClass(ValueType)->InheritsFrom(ClassOf<TvlFMTBcdValueType>())) return true;
  const TVarType VarType = ValueType->GetVarType();
  // Two variant-type ranges count as numeric: the first includes dates, the second covers the
  // extra integer types.
  const Boolean Numeric = (VarType >= varSmallint && VarType <= varDate) || (VarType >= varShortInt && VarType <= varInt64);
  if (!Numeric) return false;
  // Dates accept Min, Max and Count, but not Sum or Average.
  return !(VarType == varDate && (FKind == skSum || FKind == skAverage));
}

// --- Group-row operations -----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridGroupRowSortByGroupValuesOperation)

void TvlGridGroupRowSortByGroupValuesOperation::Create() {
  inherited::Create();
  FResCaption = &vlSGridSortByGroupValues;
}

void TvlGridGroupRowSortByGroupValuesOperation::Execute(TObject*) {
  TvlGridGroupRow* Row = HitRow();
  if (!Row || !Row->GroupSummaryItems()) return;
  // Sorting by group value means no summary item is marked sorted, so the marked one is cleared.
  if (TvlDataSummaryItem* Sorted = Row->GroupSummaryItems()->SortedSummaryItem()) Sorted->SetSorted(false);
}

Boolean TvlGridGroupRowSortByGroupValuesOperation::GetDefaultDown() {
  TvlGridGroupRow* Row = HitRow();
  // Checked when the row has summary items and none of them is marked sorted, which is what
  // Execute above produces.
  return Row && Row->GroupSummaryItems() && !Row->GroupSummaryItems()->SortedSummaryItem();
}

CL_IMPLEMENT_CLASS(TvlGridGroupRowSortBySummaryCaptionOperation)

void TvlGridGroupRowSortBySummaryCaptionOperation::Create() {
  inherited::Create();
  FResCaption = &vlSGridSortBySummaryCaption;
}

CL_IMPLEMENT_CLASS(TvlGridGroupRowSortBySummaryOperation)

void TvlGridGroupRowSortBySummaryOperation::SetSummaryItem(TvlDataSummaryItem* Value) {
  FSummaryItem = Value;
  RecalculateImageIndex();
}

String TvlGridGroupRowSortBySummaryOperation::GetImageResourceName() {
  return FSummaryItem ? SummaryKindImageName(FSummaryItem->Kind()) : String();
}

String TvlGridGroupRowSortBySummaryOperation::GetCaption() {
  // Three spaces indent each summary entry under the "Sort by Group Summary:" caption item.
  const String Indent = u"   ";
  if (!FSummaryItem) return Indent;
  IvlGridSummaryItem* GridItem = nullptr;
  if (Supports(FSummaryItem, GridItem)) {
    const String Text = GridItem->GetDisplayText();
    // A grid summary item's own display text wins when it is not empty.
    if (!Text.empty()) return Indent + Text;
  }
  String Caption = SummaryKindCaption(FSummaryItem->Kind());
  if (auto* Column = dynamic_cast<TvlGridColumn*>(FSummaryItem->ItemLink()))
    Caption = Format(LoadResString(&vlSGridSortBySummary), {Caption, Column->AlternateCaption()});
  return Indent + Caption;
}

void TvlGridGroupRowSortBySummaryOperation::Execute(TObject*) {
  // Marking this item sorted replaces sorting by group value; GetDefaultDown of both operations
  // reads the same state.
  if (FSummaryItem) FSummaryItem->SetSorted(true);
}

Boolean TvlGridGroupRowSortBySummaryOperation::GetDefaultDown() { return FSummaryItem && FSummaryItem->Sorted(); }

// --- Operation lists ----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridPopupMenuOperations)

void TvlGridPopupMenuOperations::Create() { AddItems(); }

void TvlGridPopupMenuOperations::Destroy() {
  Clear();
  inherited::Destroy();
}

// The base list has no items of its own; each subclass overrides AddItems, which Create and
// Recreate call.
void TvlGridPopupMenuOperations::AddItems() { throw EAbstractError(u"Abstract Error"); }

TvlGridPopupMenuOperation* TvlGridPopupMenuOperations::AddItem(TvlGridPopupMenuOperationClass AClass) {
  // Each operation is made from its class through the virtual Create. The list owns every
  // operation and frees them in Clear.
  TvlGridPopupMenuOperation* Item = CreateFrom(TClass(AClass), &TvlGridPopupMenuOperation::Create);
  FItems.push_back(Item);
  return Item;
}

void TvlGridPopupMenuOperations::Clear() {
  std::vector<TvlGridPopupMenuOperation*> Items;
  // FItems is emptied before any operation is freed, so nothing reached during a Free sees a
  // half-freed list.
  Items.swap(FItems);
  for (TvlGridPopupMenuOperation* Item : Items) Free(Item);
}

void TvlGridPopupMenuOperations::Recreate() {
  Clear();
  AddItems();
}

CL_IMPLEMENT_CLASS(TvlGridHeaderPopupMenuOperations)

void TvlGridHeaderPopupMenuOperations::AddItems() {
  AddItem(ClassOf<TvlGridSortColumnAsc>());
  AddItem(ClassOf<TvlGridSortColumnDesc>());
  AddItem(ClassOf<TvlGridClearSorting>());
  AddItem(ClassOf<TvlGridGroupByThisField>())->SetBeginGroup(true);
  AddItem(ClassOf<TvlGridGroupByBox>());
  AddItem(ClassOf<TvlGridShowFooter>())->SetBeginGroup(true);
  AddItem(ClassOf<TvlGridShowGroupFooter>());
  AddItem(ClassOf<TvlGridRemoveColumn>())->SetBeginGroup(true);
  AddItem(ClassOf<TvlGridFieldChooser>());
  // The three alignment items after this one end up inside it, because their
  // GetParentOperationClass names this class.
  AddItem(ClassOf<TvlGridAlignmentSubMenu>())->SetBeginGroup(true);
  AddItem(ClassOf<TvlGridAlignLeft>());
  AddItem(ClassOf<TvlGridAlignRight>());
  AddItem(ClassOf<TvlGridAlignCenter>());
  AddItem(ClassOf<TvlGridBestFit>());
  AddItem(ClassOf<TvlGridBestFitAllColumns>())->SetBeginGroup(true);
}

CL_IMPLEMENT_CLASS(TvlGridFooterPopupMenuOperations)

void TvlGridFooterPopupMenuOperations::AddItems() {
  // One operation per kind, with None last and behind a separator. SetList comes before SetKind,
  // so each operation can read its footer level from this list.
  for (TvlSummaryKind Kind : {skSum, skMin, skMax, skCount, skAverage, skNone}) {
    auto* Item = static_cast<TvlGridFooterSummaryOperation*>(AddItem(ClassOf<TvlGridFooterSummaryOperation>()));
    Item->SetList(this);
    Item->SetKind(Kind);
    if (Kind == skNone) Item->SetBeginGroup(true);
  }
}

CL_IMPLEMENT_CLASS(TvlGridGroupRowPopupMenuOperations)

void TvlGridGroupRowPopupMenuOperations::AddItems() {
  TvlDataGroupSummaryItems* Items = FGroupRow ? FGroupRow->GroupSummaryItems() : nullptr;
  // A list for no group row, or for a row without group summaries, stays empty.
  if (!Items || Items->Count() == 0) return;
  AddItem(ClassOf<TvlGridGroupRowSortByGroupValuesOperation>());
  AddItem(ClassOf<TvlGridGroupRowSortBySummaryCaptionOperation>())->SetBeginGroup(true);
  for (Integer I = 0; I < Items->Count(); ++I) {
    TvlDataSummaryItem* Item = Items->Items(I);
    IvlGridSummaryItem* GridItem = nullptr;
    // Summary items that expose the grid item interface and are hidden from customization get no
    // entry; other items always get one.
    if (Supports(Item, GridItem) && !GridItem->GetVisibleForCustomization()) continue;
    auto* Operation = static_cast<TvlGridGroupRowSortBySummaryOperation*>(
        AddItem(ClassOf<TvlGridGroupRowSortBySummaryOperation>()));
    Operation->SetSummaryItem(Item);
  }
}

Boolean TvlGridGroupRowPopupMenuOperations::CanProcess(TvlCustomGridHitTest* AHitTest) {
  auto* HitTest = dynamic_cast<TvlGridRecordHitTest*>(AHitTest);
  // The group-row menu pops up only over a group row, although it is registered for every record
  // hit.
  return HitTest && Is<TvlGridGroupRow>(HitTest->GridRecord());
}

void TvlGridGroupRowPopupMenuOperations::SetGroupRow(TvlGridGroupRow* Value) {
  FGroupRow = Value;
  // Operations depend on the row's summary items, so a new row rebuilds the whole list.
  Recreate();
}

// --- The menus ----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridPopupMenuItem)

void TvlGridPopupMenuItem::Create(TComponent* AOwner, TvlGridPopupMenuOperation* AOperation) {
  inherited::Create(AOwner);
  // FOperation is nil for separators. The item does not own its operation; the menu's operations
  // list frees it.
  FOperation = AOperation;
}

CL_IMPLEMENT_CLASS(TvlGridStdPopupMenu)

void TvlGridStdPopupMenu::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Every item is drawn by the menu itself, with or without an image.
  SetOwnerDraw(true);
  // The operations class comes from a virtual call, so each menu subclass picks its own list.
  FOperations = CreateFrom(TClass(GetOperationsClass()), &TvlGridPopupMenuOperations::Create);
  // Menus that rebuild on popup make their items in DoPopup; the rest make them once here.
  if (!RebuildOnPopup()) CreateMenuItems();
}

void TvlGridStdPopupMenu::Destroy() {
  // The items point at the operations: they go first.
  if (Items()) Items()->Clear();
  FreeAndNil(FOperations);
  inherited::Destroy();
}

TvlGridPopupMenuOperationsClass TvlGridStdPopupMenu::GetOperationsClass() const {
  // Each concrete menu overrides this; the base menu cannot build operations.
  throw EAbstractError(u"Abstract Error");
}

namespace {

// The first item, depth first, whose operation is exactly of AClass.
TMenuItem* FindItemOfOperation(TMenuItem* AParent, TvlGridPopupMenuOperationClass AClass) {
  // The search is depth first and matches the operation's exact class, so a subclass of AClass
  // does not match.
  for (Integer I = 0; I < AParent->Count(); ++I) {
    TMenuItem* Item = AParent->Items(I);
    auto* GridItem = dynamic_cast<TvlGridPopupMenuItem*>(Item);
    if (GridItem && GridItem->Operation() && GridItem->Operation()->ClassType() == TClass(AClass)) return Item;
    if (TMenuItem* Found = FindItemOfOperation(Item, AClass)) return Found;
  }
  return nullptr;
}

}  // namespace

void TvlGridStdPopupMenu::CreateMenuItems() {
  for (Integer I = 0; I < FOperations->Count(); ++I) {
    TvlGridPopupMenuOperation* Operation = FOperations->Items(I);
    TMenuItem* Parent = Items();
    // An item whose parent operation is found goes under that item's submenu. If it is not found
    // (the parent comes later or is missing), the item stays at the top level.
    if (TvlGridPopupMenuOperationClass ParentClass = Operation->GetParentOperationClass())
      if (TMenuItem* Found = FindItemOfOperation(Items(), ParentClass)) Parent = Found;
    if (Operation->BeginGroup()) {
      // A separator is an item with no operation and the line caption. UpdateItems leaves its
      // caption and state alone, and AdvancedDrawItem draws it as an etched line.
      auto* Separator = NewBy<TvlGridPopupMenuItem>(&TvlGridPopupMenuItem::Create, static_cast<TComponent*>(this),
                                                    static_cast<TvlGridPopupMenuOperation*>(nullptr));
      Separator->SetCaption(cLineCaption);
      Parent->Add(Separator);
    }
    auto* Item =
        NewBy<TvlGridPopupMenuItem>(&TvlGridPopupMenuItem::Create, static_cast<TComponent*>(this), Operation);
    Parent->Add(Item);
  }
}

void TvlGridStdPopupMenu::UpdateItems(TMenuItem* AParent) {
  // Own drawing needs images and a left-to-right menu; otherwise the handler is cleared and the
  // platform draws the items.
  const Boolean OwnDrawing = Images() && !IsRightToLeft();
  for (Integer I = 0; I < AParent->Count(); ++I) {
    TMenuItem* Item = AParent->Items(I);
    auto* GridItem = dynamic_cast<TvlGridPopupMenuItem*>(Item);
    if (TvlGridPopupMenuOperation* Operation = GridItem ? GridItem->Operation() : nullptr) {
      Item->SetCaption(Operation->Caption());
      Item->SetChecked(Operation->Down());
      Item->SetEnabled(Operation->Enabled());
      Item->SetImageIndex(Operation->ImageIndex());
      Item->SetVisible(Operation->Visible());
      // Clicks go through DoExecute, so OnMenuItemClick and the lifetime holds apply to every
      // item.
      Item->SetOnClick(TNotifyEvent(Operation, &TvlGridPopupMenuOperation::DoExecute));
    }
    // Drawn by this menu whatever the platform's version; the platform's
    // own drawing serves right-to-left menus.
    Item->SetOnAdvancedDrawItem(OwnDrawing ? TAdvancedMenuDrawItemEvent(this, &TvlGridStdPopupMenu::AdvancedDrawItem)
                                           : TAdvancedMenuDrawItemEvent());
    // Recurses into submenus, so the alignment children are refreshed as well.
    UpdateItems(Item);
  }
}

void TvlGridStdPopupMenu::DoPopup(TObject* Sender) {
  if (RebuildOnPopup()) {
    Items()->Clear();
    CreateMenuItems();
  }
  // Images are assigned at each popup, so a list created after the menu (by a later operation) is
  // still picked up.
  SetImages(gImages);
  // Every item's state is read from the operations right before the menu shows, using the hit test
  // of this popup.
  UpdateItems(Items());
  inherited::DoPopup(Sender);
}

void TvlGridStdPopupMenu::AdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) {
  auto* Item = static_cast<TMenuItem*>(Sender);
  const Boolean Selected = State.Contains(odSelected);
  const Boolean Disabled = !Item->Enabled() || State.Contains(odDisabled) || State.Contains(odGrayed);
  if (Selected) {
    ACanvas->Brush()->SetColor(win::IsThemeActive() && win::IsAppThemed() ? clMenuHighlight : clHighlight);
    ACanvas->Font()->SetColor(clHighlightText);
  }
  ACanvas->FillRect(ARect);
  if (Item->IsLine()) {
    // A separator is a two-pixel etched edge across the middle of the item, inset by one pixel at
    // each end.
    win::RECT Line{ARect.Left + 1, ARect.Top + ARect.Height() / 2 - 1, ARect.Right - 1, ARect.Top + ARect.Height() / 2 + 1};
    win::DrawEdge(ACanvas->Handle(), &Line, win::EDGE_ETCHED, win::BF_TOP);
    return;
  }
  TRect Box = ARect;
  // The glyph box is a square as wide as the item is high. For a 20-pixel item at left 0, the box
  // spans 0 to 20 and the caption starts at 23 (kCaptionGap 3).
  Box.Right = Box.Left + Box.Height();
  TCustomImageList* ImageList = Images();
  // The image index is range-checked, because operations without an image carry -1.
  const Boolean ValidImage = ImageList && Item->ImageIndex() >= 0 && Item->ImageIndex() < ImageList->Count();
  if (Item->Checked()) {
    ACanvas->Brush()->SetColor(clBtnShadow);
    ACanvas->FrameRect(Box);
    const TRect Inner{Box.Left + 1, Box.Top + 1, Box.Right - 1, Box.Bottom - 1};
    ACanvas->Brush()->SetColor(clBtnFace);
    ACanvas->FillRect(Inner);
    // A checked item without an image shows a check mark centered in the box, shrunk by the
    // painter's border size on each side.
    if (!ValidImage) {
      TvlCanvas* Canvas = New<TvlCanvas>(ACanvas);
      Finally FreeCanvas([&] { Free(Canvas); });
      const TvlCustomLookAndFeelPainterClass Painter = ClassOf<TvlStandardLookAndFeelPainter>();
      const TSize Size = Painter->CheckButtonSize();
      TRect Check{Box.Left + (Box.Width() - Size.cx) / 2, Box.Top + (Box.Height() - Size.cy) / 2, 0, 0};
      Check.Right = Check.Left + Size.cx;
      Check.Bottom = Check.Top + Size.cy;
      const Integer Border = Painter->CheckBorderSize();
      Check = TRect{Check.Left + Border, Check.Top + Border, Check.Right - Border, Check.Bottom - Border};
      ACanvas->Brush()->SetStyle(bsClear);
      Painter->DrawCheck(Canvas, Check, Disabled ? vlbsDisabled : vlbsNormal, true, clBtnText);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
  }
  // The image is drawn greyed when the item is disabled.
  if (ValidImage) ImageList->Draw(ACanvas, Box.Left + 1, Box.Top + 1, Item->ImageIndex(), !Disabled);
  TRect Text{Box.Right + kCaptionGap, ARect.Top, ARect.Right - 1, ARect.Bottom};
  const String ShortCut = Item->ShortCut() ? ShortCutToText(Item->ShortCut()) : String();
  ACanvas->Font()->SetColor(Disabled ? clGrayText : Selected ? clHighlightText : clMenuText);
  ACanvas->Brush()->SetStyle(bsClear);
  win::HDC DC = ACanvas->Handle();
  win::RECT R = Text;
  const String Caption = Item->Caption();
  win::DrawTextW(DC, Caption.c_str(), int(Caption.size()), &R,
                 win::DT_LEFT | win::DT_SINGLELINE | win::DT_VCENTER | win::DT_EXPANDTABS);
  if (!ShortCut.empty()) {
    R = Text;
    // The shortcut is right-aligned 10 pixels (kShortCutIndent) in from the text's right edge.
    R.right -= kShortCutIndent;
    win::DrawTextW(DC, ShortCut.c_str(), int(ShortCut.size()), &R,
                   win::DT_RIGHT | win::DT_SINGLELINE | win::DT_VCENTER | win::DT_NOPREFIX);
  }
  ACanvas->Brush()->SetStyle(bsSolid);
}

// The sender menu and hit test are ignored here; Popup shows the menu at the given screen point,
// and DoPopup then rebuilds and refreshes the items.
void TvlGridStdPopupMenu::ShowPopup(TComponent*, TvlCustomGridHitTest*, Integer X, Integer Y) { Popup(X, Y); }

// The menu pops up only where its operations list can act on the hit test.
Boolean TvlGridStdPopupMenu::CanPopup(TvlCustomGridHitTest* AHitTest) { return FOperations->CanProcess(AHitTest); }

TvlGridOnPopupProc TvlGridStdPopupMenu::GetPopupProc() { return TvlGridOnPopupProc(this, &TvlGridStdPopupMenu::ShowPopup); }

CL_IMPLEMENT_CLASS(TvlGridStdHeaderMenu)

TvlGridPopupMenuOperationsClass TvlGridStdHeaderMenu::GetOperationsClass() const {
  return ClassOf<TvlGridHeaderPopupMenuOperations>();
}

CL_IMPLEMENT_CLASS(TvlGridStdFooterMenu)

TvlGridPopupMenuOperationsClass TvlGridStdFooterMenu::GetOperationsClass() const {
  return ClassOf<TvlGridFooterPopupMenuOperations>();
}

void TvlGridStdFooterMenu::ShowPopup(TComponent* ASenderMenu, TvlCustomGridHitTest* AHitTest, Integer X, Integer Y) {
  // The footer's group level comes from the view info under the point: a row footer itself, or the
  // container of a footer cell. Anything else gives -1, which FooterSummaryItems turns into the
  // default group summaries.
  TvlCustomGridCellViewInfo* Cell = AHitTest ? AHitTest->ViewInfo() : nullptr;
  TvlGridRowFooterViewInfo* Footer = dynamic_cast<TvlGridRowFooterViewInfo*>(Cell);
  if (auto* FooterCell = dynamic_cast<TvlGridFooterCellViewInfo*>(Cell))
    Footer = dynamic_cast<TvlGridRowFooterViewInfo*>(FooterCell->Container());
  // The level must be set before the popup, because FooterSummaryItems reads it while the items
  // are updated in DoPopup.
  static_cast<TvlGridFooterPopupMenuOperations*>(Operations())->SetFooterGroupLevel(Footer ? Footer->GroupLevel() : -1);
  inherited::ShowPopup(ASenderMenu, AHitTest, X, Y);
}

CL_IMPLEMENT_CLASS(TvlGridStdGroupRowMenu)

TvlGridPopupMenuOperationsClass TvlGridStdGroupRowMenu::GetOperationsClass() const {
  return ClassOf<TvlGridGroupRowPopupMenuOperations>();
}

void TvlGridStdGroupRowMenu::ShowPopup(TComponent* ASenderMenu, TvlCustomGridHitTest* AHitTest, Integer X, Integer Y) {
  auto* HitTest = dynamic_cast<TvlGridRecordHitTest*>(AHitTest);
  // The items point at the operations about to be rebuilt.
  Items()->Clear();
  // The operations are rebuilt for the group row under the point before the menu shows; a hit that
  // is not a group row gives an empty list.
  static_cast<TvlGridGroupRowPopupMenuOperations*>(Operations())
      ->SetGroupRow(HitTest ? dynamic_cast<TvlGridGroupRow*>(HitTest->GridRecord()) : nullptr);
  inherited::ShowPopup(ASenderMenu, AHitTest, X, Y);
}
