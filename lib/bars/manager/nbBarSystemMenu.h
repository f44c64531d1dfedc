// The system menu of a maximized MDI child shown as the first item of the
// main form's menu bar: a sub-item whose links are built from the child's
// system menu each time it drops down (or is clicked); its buttons send the
// child the system commands of their menu items.
#pragma once

#include "lib/bars/items/nbBarItems.h"

namespace win {
struct HMENU__;
using HMENU = HMENU__*;
}  // namespace win

class TSystemMenuSubItem : public TCustomnbBarSubItem {
  CL_CLASS(TSystemMenuSubItem, TCustomnbBarSubItem)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void DoPopup() override;
  Boolean CanClick() override { return true; }
  void Click() override;

  win::HWND MDIChildHandle() const { return FMDIChildHandle; }
  void SetMDIChildHandle(win::HWND Value) { FMDIChildHandle = Value; }
  // The child's small icon copied to 16 x 16; the caller destroys it.
  win::HICON IconHandle();
  // Builds the links from the child's system menu (the items made before go).
  void BuildLinks();
  // The items the last build made.
  Integer MenuItemCount() const;
  TnbBarItem* MenuItems(Integer AIndex) const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void FreeMenuItems();
  void FillLinks(TCustomnbBarSubItem* ASubItem, win::HMENU AMenu, Integer ADepth);
  void MenuButtonClick(TObject* Sender);

  win::HWND FMDIChildHandle{};
  TList* FMenuItems{};
};
