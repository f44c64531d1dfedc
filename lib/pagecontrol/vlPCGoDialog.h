// The go dialog of a tab control: a popup menu listing its visible,
// enabled tabs, opened from the go-dialog navigator button.
#pragma once

#include "platform/vcl/Menus.h"

class TvlCustomTabControl;

using TvlPCGoDialogClickEvent = TDelegate<void(Integer ATabControlItemIndex)>;

class TvlPCGoDialog : public TPopupMenu {
  CL_CLASS(TvlPCGoDialog, TPopupMenu)
 public:
  using inherited::Create;
  using inherited::Popup;
  // The tab control (the owner, or nil at design time) is kept apart.
  virtual void Create(TComponent* AOwner, TvlCustomTabControl* ATabControl);
  // Fills the menu (sorted by caption when asked), then opens it at the
  // go-dialog button's left-bottom corner.
  void Popup(Boolean ASortItems);
  // One item per visible, enabled tab: its caption as written, the tab
  // index as the tag, checked and default for the active tab, the tab's image.
  void Fill(Boolean ASortItems);

  const TvlPCGoDialogClickEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TvlPCGoDialogClickEvent& Value) { FOnClick = Value; }

 private:
  void ItemClick(TObject* Sender);

  TvlCustomTabControl* FTabControl{};
  TvlPCGoDialogClickEvent FOnClick;
};
