// The table item's share in the editors' styles and view data, apart from
// the item's own unit because the editors' container style values (svColor,
// svFont, ...) clash with the style values of vlStyles in one unit. The item
// declares these routines where it calls them.
#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/framework/vlEditRepository.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/lookandfeel/vlLookAndFeels.h"

// An ownerless style of the properties' style class in direct-access mode
// (it uses the fonts it is given), its look-and-feel under AMaster when given.
TvlCustomEditStyle* vlGridCreateEditStyle(TvlCustomEditProperties* AProperties, TvlLookAndFeel* AMaster) {
  TvlCustomEditStyleClass C = AProperties ? AProperties->GetStyleClass() : ClassOf<TvlCustomEditStyle>();
  TvlCustomEditStyle* Result = static_cast<TvlCustomEditStyle*>(CreateFrom(
      C, static_cast<void (TvlContainerStyle::*)(TPersistent*, Boolean, TvlContainerStyle*, TvlContainerStateItem)>(
             &TvlContainerStyle::Create),
      static_cast<TPersistent*>(nullptr), true, static_cast<TvlContainerStyle*>(nullptr), csNormal));
  if (AMaster) Result->LookAndFeel()->SetMasterLookAndFeel(AMaster);
  return Result;
}

void vlGridFreeEditStyle(TvlCustomEditStyle* AStyle) { Free(AStyle); }

void vlGridInitEditStyle(TvlCustomEditStyle* AStyle, TColor AColor, TFont* AFont, TColor ATextColor,
                         Boolean AShowButtons) {
  // Init fills the values a direct-access style reads, not only its assigned ones.
  TvlViewParams Params{};
  Params.Color = AColor;
  Params.Font = AFont;
  Params.TextColor = ATextColor;
  const TvlEditButtonTransparency Transparency = AShowButtons ? ebtNone : ebtHideInactive;
  // A column's cells share the style: most set-ups (a cell's second, the
  // next row's of the same look) find it holding these values already.
  if (AStyle->HoldsInit(Params, Transparency, true)) return;
  AStyle->Init(Params);
  AStyle->SetButtonTransparency(Transparency);
  AStyle->SetHotTrack(true);
}

void vlGridSetEditStyleFont(TvlCustomEditStyle* AStyle, TFont* AFont) {
  AStyle->StyleData.Font = AFont;  // what a direct-access style reads
  AStyle->SetFont(AFont);
}

// An in-place view data on AStyle whose display-text request goes to AGetDisplayText.
TvlCustomEditViewData* vlGridCreateEditViewData(TvlCustomEditProperties* AProperties, TvlCustomEditStyle* AStyle,
                                                const TvlEditViewDataGetDisplayTextEvent& AGetDisplayText) {
  TvlCustomEditViewData* Result = AProperties->CreateViewData(AStyle, true);
  Result->SetOnGetDisplayText(AGetDisplayText);
  return Result;
}

TObject* vlGridEditViewDataObject(TvlCustomEditViewData* AViewData) { return AViewData->DataObject(); }

void vlGridFreeEditViewData(TvlCustomEditViewData* AViewData) { Free(AViewData); }

TvlCustomEditStyle* vlGridEditViewDataStyle(TvlCustomEditViewData* AViewData) { return AViewData->Style(); }

// Lets the view data size to its content with at most AMaxLineCount lines.
void vlGridSetEditViewDataAutoHeight(TvlCustomEditViewData* AViewData, Integer AMaxLineCount) {
  AViewData->PaintOptions.Include(epoAutoHeight);
  AViewData->MaxLineCount = AMaxLineCount;
}

Integer vlGridEditContentWidth(TvlCustomEditViewData* AViewData, TvlCanvas* ACanvas, const Variant& AValue,
                               Integer AMaxLineCount, TObject* AData) {
  AViewData->SetDataObject(AData);
  TvlEditSizeProperties Size;
  Size.MaxLineCount = AMaxLineCount;
  return AViewData->GetEditContentSize(ACanvas, AValue, Size).cx;
}

void vlGridEditConstantPartSize(TvlCustomEditViewData* AViewData, TvlCanvas* ACanvas, Integer AMaxLineCount,
                                TSize& AConstantPartSize, TSize& AMinContentSize) {
  TvlEditSizeProperties Size;
  Size.MaxLineCount = AMaxLineCount;
  AViewData->GetEditConstantPartSize(ACanvas, Size, AConstantPartSize, AMinContentSize);
}

// The editor's height for an empty value (no width or line limit).
Integer vlGridEditEmptyHeight(TvlCustomEditProperties* AProperties, TvlCanvas* ACanvas,
                              TvlCustomEditStyle* AStyle) {
  TvlEditSizeProperties Size;
  return AProperties->GetEditSize(ACanvas, AStyle, true, Null(), Size).cy;
}

void vlGridClearEditData(TvlCustomEditData* AEditData) {
  if (AEditData) AEditData->Clear();
}

void vlGridItemFreeEditData(TvlCustomEditData* AEditData) { Free(AEditData); }

// --- Following repository items ------------------------------------------------------------------

namespace {

// The item's listener on the repository items it uses: forwards the
// notifications to the item (whose unit cannot see the listener interface).
class TvlGridItemRepositoryListener : public TvlIUnknownObject, public IvlEditRepositoryItemListener {
  CL_CLASS(TvlGridItemRepositoryListener, TvlIUnknownObject)
 public:
  using TNotify = TDelegate<void(TvlEditRepositoryItem* Sender)>;
  void Create(const TNotify& AFreed, const TNotify& APropertiesChanged) {
    FFreed = AFreed;
    FPropertiesChanged = APropertiesChanged;
  }
  void RepositoryItemFreed(TvlEditRepositoryItem* Sender) override { FFreed(Sender); }
  void RepositoryItemPropertiesChanged(TvlEditRepositoryItem* Sender) override { FPropertiesChanged(Sender); }

 private:
  TNotify FFreed;
  TNotify FPropertiesChanged;
};
CL_IMPLEMENT_CLASS(TvlGridItemRepositoryListener)

}  // namespace

TObject* vlGridCreateRepositoryListener(const TDelegate<void(TvlEditRepositoryItem* Sender)>& AFreed,
                                        const TDelegate<void(TvlEditRepositoryItem* Sender)>& APropertiesChanged) {
  return New<TvlGridItemRepositoryListener>(AFreed, APropertiesChanged);
}

void vlGridFreeRepositoryListener(TObject* AListener) { Free(AListener); }

void vlGridListenToRepositoryItem(TvlEditRepositoryItem* AItem, TObject* AListener, Boolean AListen) {
  auto* L = static_cast<TvlGridItemRepositoryListener*>(AListener);
  if (AListen)
    AItem->AddListener(L);
  else
    AItem->RemoveListener(L);
}
