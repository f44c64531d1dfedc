// The manager's option objects and popup-menu links as far as the manager
// needs them to stream: the background bitmaps, the image options with
// their published values, and the collection of popup-menu links (control
// and children flag). Drawing with them, the image change links and the
// context-menu hooking come with their own area.
#pragma once

#include "lib/bars/manager/nbBarCategories.h"
#include "platform/classes/Classes.h"

class TBitmap;
class TControl;
class TCustomImageList;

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

class TnbBarImageOptions : public TnbBarPersistent {
  CL_CLASS(TnbBarImageOptions, TnbBarPersistent)
 public:
  void Create(TnbBarManager* ABarManager) override;
  void Assign(TPersistent* Source) override;

  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* V) { SetImageList(FDisabledImages, V); }
  TCustomImageList* DisabledLargeImages() const { return FDisabledLargeImages; }
  void SetDisabledLargeImages(TCustomImageList* V) { SetImageList(FDisabledLargeImages, V); }
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* V) { SetImageList(FHotImages, V); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* V) { SetImageList(FImages, V); }
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* V) { SetImageList(FLargeImages, V); }
  Boolean CacheGlyphs() const { return FCacheGlyphs; }
  void SetCacheGlyphs(Boolean V) { FCacheGlyphs = V; }
  TColor ImageListBkColor() const { return FImageListBkColor; }
  void SetImageListBkColor(TColor V) { FImageListBkColor = V; }
  Boolean LargeIcons() const { return FLargeIcons; }
  void SetLargeIcons(Boolean V);
  Boolean MakeDisabledImagesFaded() const { return FMakeDisabledImagesFaded; }
  void SetMakeDisabledImagesFaded(Boolean V) { FMakeDisabledImagesFaded = V; }
  Boolean SmoothGlyphs() const { return FSmoothGlyphs; }
  void SetSmoothGlyphs(Boolean V) { FSmoothGlyphs = V; }
  Boolean StretchGlyphs() const { return FStretchGlyphs; }
  void SetStretchGlyphs(Boolean V) { FStretchGlyphs = V; }
  Boolean UseLargeImagesForLargeIcons() const { return FUseLargeImagesForLargeIcons; }
  void SetUseLargeImagesForLargeIcons(Boolean V) { FUseLargeImagesForLargeIcons = V; }
  Boolean UseLeftBottomPixelAsTransparent() const { return FUseLeftBottomPixelAsTransparent; }
  void SetUseLeftBottomPixelAsTransparent(Boolean V) { FUseLeftBottomPixelAsTransparent = V; }
  // 16; with LargeIcons the large images' width (when used) or 32.
  Integer GlyphSize() const { return FGlyphSize; }
  void UpdateGlyphSize();
  // An image list being freed: every property that names it is cleared.
  void ImageListFreed(TComponent* AComponent);

 private:
  void SetImageList(TCustomImageList*& AField, TCustomImageList* AValue);

  TCustomImageList* FDisabledImages{};
  TCustomImageList* FDisabledLargeImages{};
  TCustomImageList* FHotImages{};
  TCustomImageList* FImages{};
  TCustomImageList* FLargeImages{};
  Boolean FCacheGlyphs{};
  Integer FGlyphSize{};
  TColor FImageListBkColor{};
  Boolean FLargeIcons{}, FMakeDisabledImagesFaded{}, FSmoothGlyphs{}, FStretchGlyphs{},
      FUseLargeImagesForLargeIcons{}, FUseLeftBottomPixelAsTransparent{};
};

class TnbBarPopupMenuLink : public TCollectionItem {
  CL_CLASS(TnbBarPopupMenuLink, TCollectionItem)
 public:
  void Create(TCollection* ACollection) override;
  void Assign(TPersistent* Source) override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value) { FControl = Value; }
  Boolean ProcessChildren() const { return FProcessChildren; }
  void SetProcessChildren(Boolean Value) { FProcessChildren = Value; }

 private:
  TControl* FControl{};
  Boolean FProcessChildren{};
};

class TnbBarPopupMenuLinks : public TCollection {
  CL_CLASS(TnbBarPopupMenuLinks, TCollection)
 public:
  virtual void Create(TnbBarManager* ABarManager);
  TnbBarPopupMenuLink* Add();
  TnbBarPopupMenuLink* Items(Integer AIndex);
  TnbBarManager* BarManager() const { return FBarManager; }
  TPersistent* GetOwner() override;
  // A control being freed is cleared from every link.
  void ControlFreed(TComponent* AComponent);

 private:
  TnbBarManager* FBarManager{};
};
