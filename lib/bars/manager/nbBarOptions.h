// The manager's option objects and popup-menu links: the background
// bitmaps, the image options (image lists with their change links and free
// notification, glyph options, the glyph size) and the links that make a
// bar popup menu the context menu of a control.
#pragma once

#include "lib/bars/manager/nbBarCategories.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Delegates.h"
#include "platform/rtl/Geometry.h"
#include "platform/win/WinTypes.h"

class TBitmap;
class TControl;
class TCustomImageList;
class TChangeLink;
class TvlFreeNotificator;
class TnbBarPopupMenu;
using TShortCut = Word;
// The framework's window-method and context-popup delegates.
using TWndMethod = TDelegate<void(TMessage&)>;
using TContextPopupEvent = TDelegate<void(TObject* Sender, TPoint MousePos, Boolean& Handled)>;

class TnbBarBackgrounds : public TnbBarPersistent {
  CL_CLASS(TnbBarBackgrounds, TnbBarPersistent)
 public:
  void Create(TnbBarManager* ABarManager) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  TBitmap* Bar() const { return FBarBackgroundBitmap; }
  // A new or cleared picture recreates the manager's painter.
  void SetBar(TBitmap* Value);
  TBitmap* SubMenu() const { return FSubMenuBackgroundBitmap; }
  void SetSubMenu(TBitmap* Value);

 private:
  void Changed();
  void BitmapChanged(TObject* Sender);

  TBitmap* FBarBackgroundBitmap{};
  TBitmap* FSubMenuBackgroundBitmap{};
};

// The image lists and glyph options of the manager. Each image list is
// watched through its change link and a free notification (a freed list is
// cleared from every property that names it); the manager wires the change
// links and both events to itself.
class TnbBarImageOptions : public TnbBarPersistent {
  CL_CLASS(TnbBarImageOptions, TnbBarPersistent)
 public:
  void Create(TnbBarManager* ABarManager) override;
  void Destroy() override;
  // Copies everything but CacheGlyphs.
  void Assign(TPersistent* Source) override;

  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* V);
  TCustomImageList* DisabledLargeImages() const { return FDisabledLargeImages; }
  void SetDisabledLargeImages(TCustomImageList* V);
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* V);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* V);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  // When LargeIcons uses the large images: OnLargeIconsChange too.
  void SetLargeImages(TCustomImageList* V);
  Boolean CacheGlyphs() const { return FCacheGlyphs; }
  void SetCacheGlyphs(Boolean V) { FCacheGlyphs = V; }
  TColor ImageListBkColor() const { return FImageListBkColor; }
  void SetImageListBkColor(TColor V);
  Boolean LargeIcons() const { return FLargeIcons; }
  void SetLargeIcons(Boolean V);
  Boolean MakeDisabledImagesFaded() const { return FMakeDisabledImagesFaded; }
  void SetMakeDisabledImagesFaded(Boolean V);
  Boolean SmoothGlyphs() const { return FSmoothGlyphs; }
  void SetSmoothGlyphs(Boolean V) { FSmoothGlyphs = V; }
  Boolean StretchGlyphs() const { return FStretchGlyphs; }
  void SetStretchGlyphs(Boolean V) { FStretchGlyphs = V; }
  Boolean UseLargeImagesForLargeIcons() const { return FUseLargeImagesForLargeIcons; }
  void SetUseLargeImagesForLargeIcons(Boolean V);
  Boolean UseLeftBottomPixelAsTransparent() const { return FUseLeftBottomPixelAsTransparent; }
  void SetUseLeftBottomPixelAsTransparent(Boolean V);
  // 16; with LargeIcons the large images' width (when used) or 32.
  Integer GlyphSize() const { return FGlyphSize; }
  void UpdateGlyphSize();
  // An image list being freed: every property that names it is cleared.
  void ImageListFreed(TComponent* AComponent);
  // Any of the five image lists is loading.
  Boolean IsLoading() const;

  TChangeLink* ImagesChangeLink() const { return FImagesChangeLink; }
  TChangeLink* LargeImagesChangeLink() const { return FLargeImagesChangeLink; }
  TChangeLink* HotImagesChangeLink() const { return FHotImagesChangeLink; }
  TChangeLink* DisabledImagesChangeLink() const { return FDisabledImagesChangeLink; }
  TChangeLink* DisabledLargeImagesChangeLink() const { return FDisabledLargeImagesChangeLink; }

  TNotifyEvent OnImageOptionsChange;
  TNotifyEvent OnLargeIconsChange;

 private:
  void ImageOptionsChanged();
  void LargeIconsChanged();
  void NotificatorFreed(TComponent* Sender) { ImageListFreed(Sender); }

  TCustomImageList* FDisabledImages{};
  TCustomImageList* FDisabledLargeImages{};
  TCustomImageList* FHotImages{};
  TCustomImageList* FImages{};
  TCustomImageList* FLargeImages{};
  TChangeLink* FImagesChangeLink{};
  TChangeLink* FLargeImagesChangeLink{};
  TChangeLink* FHotImagesChangeLink{};
  TChangeLink* FDisabledImagesChangeLink{};
  TChangeLink* FDisabledLargeImagesChangeLink{};
  Boolean FCacheGlyphs{};
  Integer FGlyphSize{};
  TColor FImageListBkColor{};
  Boolean FLargeIcons{}, FMakeDisabledImagesFaded{}, FSmoothGlyphs{}, FStretchGlyphs{},
      FUseLargeImagesForLargeIcons{}, FUseLeftBottomPixelAsTransparent{};
  TvlFreeNotificator* FNotifyComponent{};
};

class TnbBarPopupMenuLink;
// OnAction may move the point and refuse the popup.
using TnbBarPopupMenuLinkActionEvent = TDelegate<void(TnbBarPopupMenuLink* Sender, Integer& X, Integer& Y,
                                                      Boolean ClickedByMouse, Boolean& AllowPopup)>;

// Makes a bar popup menu the context menu of a control of the manager's
// form: the control's window procedure is hooked while the link holds it
// (and given back when the link, the control or the menu goes), and the
// menu's shortcuts work while the control has the focus.
class TnbBarPopupMenuLink : public TCollectionItem {
  CL_CLASS(TnbBarPopupMenuLink, TCollectionItem)
 public:
  void Create(TCollection* ACollection) override;
  void Destroy() override;
  // From another link: the control and the menu of the same names among
  // the components of this manager's owner, and ProcessChildren.
  void Assign(TPersistent* Source) override;

  TControl* Control() const { return FControl; }
  // A control the manager's owner does not contain becomes nil.
  void SetControl(TControl* Value);
  TnbBarPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TnbBarPopupMenu* Value);
  Boolean ProcessChildren() const { return FProcessChildren; }
  void SetProcessChildren(Boolean Value) { FProcessChildren = Value; }
  TnbBarManager* BarManager() const;

  // Shows the menu for a screen point P of the control (Wnd the window
  // asked about); the answer is whether the popup was allowed.
  Boolean DoAction(win::HWND Wnd, const TPoint& P);
  // The link handles the shortcut: OnAction allows it (X = Y = -1, not by
  // the mouse) and the menu's links run an item with it.
  Boolean HandlesShortCut(TShortCut AShortCut);

  TnbBarPopupMenuLinkActionEvent OnAction;

 private:
  void HookWndProc(TMessage& Message);
  void ContextPopup(TObject* Sender, TPoint MousePos, Boolean& Handled);
  // The popup step for a client point of the control.
  Boolean Popup(TPoint AClientPoint);
  void Unhook();
  void HandOverPrevWndProc(TControl* AControl, const TWndMethod& AHook);

  TControl* FControl{};
  TnbBarPopupMenu* FPopupMenu{};
  TWndMethod FPrevWndProc;
  Boolean FProcessChildren{};
  TContextPopupEvent FPrevOnContextPopup;

  friend class TnbBarPopupMenuLinks;
};

class TnbBarPopupMenuLinks : public TCollection {
  CL_CLASS(TnbBarPopupMenuLinks, TCollection)
 public:
  virtual void Create(TnbBarManager* ABarManager);
  void Destroy() override;
  TnbBarPopupMenuLink* Add();
  TnbBarPopupMenuLink* Items(Integer AIndex);
  TnbBarManager* BarManager() const { return FBarManager; }
  TPersistent* GetOwner() override;
  // False while designing; else the links of AControl in order, then the
  // links with ProcessChildren whose windowed control contains Wnd, then
  // the parent manager's links; the first that answers true wins.
  Boolean DoAction(TControl* AControl, win::HWND Wnd, const TPoint& P);
  // The same order for a shortcut while AControl has the focus.
  Boolean IsShortCut(TControl* AControl, TShortCut AShortCut);
  // A control or popup menu being freed is cleared from every link.
  void ComponentFreed(TComponent* AComponent);

 private:
  TnbBarManager* FBarManager{};
};
