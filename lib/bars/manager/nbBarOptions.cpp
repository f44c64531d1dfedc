#include "lib/bars/manager/nbBarOptions.h"

#include "lib/bars/manager/nbBarManager.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarBackgrounds, P) {
  using T = TnbBarBackgrounds;
  P.Property(u"Bar", &T::Bar, &T::SetBar);
  P.Property(u"SubMenu", &T::SubMenu, &T::SetSubMenu);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarImageOptions, P) {
  using T = TnbBarImageOptions;
  P.Property(u"CacheGlyphs", &T::CacheGlyphs, &T::SetCacheGlyphs).Default(true);
  P.Property(u"DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
  P.Property(u"DisabledLargeImages", &T::DisabledLargeImages, &T::SetDisabledLargeImages);
  P.Property(u"HotImages", &T::HotImages, &T::SetHotImages);
  P.Property(u"ImageListBkColor", &T::ImageListBkColor, &T::SetImageListBkColor)
      .Type(TypeInfoTColor())
      .Default(clFuchsia);
  P.Property(u"Images", &T::Images, &T::SetImages);
  P.Property(u"LargeImages", &T::LargeImages, &T::SetLargeImages);
  P.Property(u"LargeIcons", &T::LargeIcons, &T::SetLargeIcons).Default(false);
  P.Property(u"MakeDisabledImagesFaded", &T::MakeDisabledImagesFaded, &T::SetMakeDisabledImagesFaded)
      .Default(false);
  P.Property(u"SmoothGlyphs", &T::SmoothGlyphs, &T::SetSmoothGlyphs).Default(false);
  P.Property(u"StretchGlyphs", &T::StretchGlyphs, &T::SetStretchGlyphs).Default(true);
  P.Property(u"UseLargeImagesForLargeIcons", &T::UseLargeImagesForLargeIcons, &T::SetUseLargeImagesForLargeIcons)
      .Default(false);
  P.Property(u"UseLeftBottomPixelAsTransparent", &T::UseLeftBottomPixelAsTransparent,
             &T::SetUseLeftBottomPixelAsTransparent)
      .Default(true);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarPopupMenuLink, P) {
  using T = TnbBarPopupMenuLink;
  P.Property(u"Control", &T::Control, &T::SetControl);
  P.Property(u"ProcessChildren", &T::ProcessChildren, &T::SetProcessChildren).Default(true);
}

CL_IMPLEMENT_CLASS(TnbBarPopupMenuLinks)

// --- TnbBarBackgrounds ------------------------------------------------------

void TnbBarBackgrounds::Create(TnbBarManager* ABarManager) {
  inherited::Create(ABarManager);
  FBarBackgroundBitmap = New<TBitmap>();
  FBarBackgroundBitmap->SetOnChange(TNotifyEvent(this, &TnbBarBackgrounds::BitmapChanged));
  FSubMenuBackgroundBitmap = New<TBitmap>();
}

void TnbBarBackgrounds::Destroy() {
  FreeAndNil(FSubMenuBackgroundBitmap);
  FreeAndNil(FBarBackgroundBitmap);
  inherited::Destroy();
}

void TnbBarBackgrounds::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TnbBarBackgrounds*>(Source)) {
    SetBar(source->Bar());
    SetSubMenu(source->SubMenu());
    return;
  }
  inherited::Assign(Source);
}

void TnbBarBackgrounds::SetBar(TBitmap* Value) {
  const Boolean wasEmpty = FBarBackgroundBitmap->Empty();
  FBarBackgroundBitmap->Assign(Value);
  if (Value || !wasEmpty) Changed();
}

void TnbBarBackgrounds::SetSubMenu(TBitmap* Value) { FSubMenuBackgroundBitmap->Assign(Value); }

void TnbBarBackgrounds::BitmapChanged(TObject*) { Changed(); }

void TnbBarBackgrounds::Changed() {
  if (BarManager()) BarManager()->StyleChanged();
}

// --- TnbBarImageOptions -----------------------------------------------------

namespace {
constexpr Integer SmallGlyphSize = 16;
constexpr Integer LargeGlyphSize = 32;
}  // namespace

void TnbBarImageOptions::Create(TnbBarManager* ABarManager) {
  inherited::Create(ABarManager);
  FCacheGlyphs = true;
  FImageListBkColor = clFuchsia;
  FStretchGlyphs = true;
  FUseLeftBottomPixelAsTransparent = true;
  UpdateGlyphSize();
}

void TnbBarImageOptions::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TnbBarImageOptions*>(Source)) {
    SetDisabledImages(s->FDisabledImages);
    SetDisabledLargeImages(s->FDisabledLargeImages);
    SetHotImages(s->FHotImages);
    SetImageListBkColor(s->FImageListBkColor);
    SetImages(s->FImages);
    SetLargeImages(s->FLargeImages);
    SetLargeIcons(s->FLargeIcons);
    SetMakeDisabledImagesFaded(s->FMakeDisabledImagesFaded);
    SetSmoothGlyphs(s->FSmoothGlyphs);
    SetStretchGlyphs(s->FStretchGlyphs);
    SetUseLargeImagesForLargeIcons(s->FUseLargeImagesForLargeIcons);
    SetUseLeftBottomPixelAsTransparent(s->FUseLeftBottomPixelAsTransparent);
    return;
  }
  inherited::Assign(Source);
}

void TnbBarImageOptions::SetImageList(TCustomImageList*& AField, TCustomImageList* AValue) {
  if (AField == AValue) return;
  AField = AValue;
  // The manager hears of a freed list and clears it here.
  if (AValue && BarManager()) AValue->FreeNotification(BarManager());
  UpdateGlyphSize();
}

void TnbBarImageOptions::SetLargeIcons(Boolean V) {
  if (FLargeIcons == V) return;
  FLargeIcons = V;
  UpdateGlyphSize();
}

void TnbBarImageOptions::UpdateGlyphSize() {
  if (!FLargeIcons)
    FGlyphSize = SmallGlyphSize;
  else if (FUseLargeImagesForLargeIcons && FLargeImages)
    FGlyphSize = FLargeImages->Width();
  else
    FGlyphSize = LargeGlyphSize;
}

void TnbBarImageOptions::ImageListFreed(TComponent* AComponent) {
  for (TCustomImageList** field :
       {&FDisabledImages, &FDisabledLargeImages, &FHotImages, &FImages, &FLargeImages})
    if (*field == AComponent) *field = nullptr;
  UpdateGlyphSize();
}

// --- Popup-menu links -------------------------------------------------------

void TnbBarPopupMenuLink::Create(TCollection* ACollection) {
  inherited::Create(ACollection);
  FProcessChildren = true;
}

void TnbBarPopupMenuLink::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TnbBarPopupMenuLink*>(Source)) {
    FControl = s->FControl;
    FProcessChildren = s->FProcessChildren;
    return;
  }
  inherited::Assign(Source);
}

void TnbBarPopupMenuLinks::Create(TnbBarManager* ABarManager) {
  inherited::Create(ClassOf<TnbBarPopupMenuLink>());
  FBarManager = ABarManager;
}

TnbBarPopupMenuLink* TnbBarPopupMenuLinks::Add() { return static_cast<TnbBarPopupMenuLink*>(TCollection::Add()); }

TnbBarPopupMenuLink* TnbBarPopupMenuLinks::Items(Integer AIndex) {
  return static_cast<TnbBarPopupMenuLink*>(TCollection::Items(AIndex));
}

TPersistent* TnbBarPopupMenuLinks::GetOwner() { return FBarManager; }

void TnbBarPopupMenuLinks::ControlFreed(TComponent* AComponent) {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Control() == AComponent) Items(i)->SetControl(nullptr);
}
