/*
 * Links a tab control to a user image list and draws that list's images, turned when the tab text
 * runs vertically. SetBaseImages hooks up a change link and a free notificator. A change in the
 * list therefore comes back through Change, and freeing the list comes back as
 * SetBaseImages(nullptr). Change rebuilds the cache of turned bitmaps, then raises OnChange. Draw
 * takes one of three paths. A turned angle prepares the cached bitmap for that index and has the
 * canvas rotate it. Native painting draws straight from the list. Otherwise a temporary bitmap
 * that copies the canvas's font, pen and brush receives the image.
 */
#include "lib/pagecontrol/vlPCImageList.h"

#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCConsts.h"
#include "lib/pagecontrol/vlPCPainter.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

CL_IMPLEMENT_CLASS(TvlPCImageList)

void TvlPCImageList::Create(TvlCustomTabControl* AParent) {
  inherited::Create();
  FParent = AParent;
  // The link and the notificator are made once here and live until Destroy, so SetBaseImages can
  // pass the same pair to every new list.
  FBaseImageChangeLink = New<TChangeLink>();
  FBaseImageChangeLink->SetOnChange(TNotifyEvent(this, &TvlPCImageList::BaseImageListChange));
  FFreeNotificator = New<TvlFreeNotificator>(static_cast<TComponent*>(nullptr));
  FFreeNotificator->SetOnFreeNotification(
      TvlFreeNotificationEvent(this, &TvlPCImageList::BaseImageListFreeNotification));
}

void TvlPCImageList::Destroy() {
  // Both notifications are unhooked before the pointer is dropped, so the list cannot call back
  // into this object once it is freed.
  if (FBaseImages) {
    FBaseImages->UnRegisterChanges(FBaseImageChangeLink);
    FBaseImages->RemoveFreeNotification(FFreeNotificator);
    FBaseImages = nullptr;
  }
  FreeRotatedImages();
  FreeAndNil(FFreeNotificator);
  FreeAndNil(FBaseImageChangeLink);
  inherited::Destroy();
}

void TvlPCImageList::SetBaseImages(TCustomImageList* Value) {
  vlAssignImageList(Value, FBaseImages, FBaseImageChangeLink, FFreeNotificator);
}

TSize TvlPCImageList::BaseImageSize() {
  if (FBaseImages && FBaseImages->Width() > 0 && FBaseImages->Height() > 0)
    return TSize{FBaseImages->Width(), FBaseImages->Height()};
  return TSize{};
}

void TvlPCImageList::SetImageRotationAngle(TvlRotationAngle Value) {
  FImageRotationAngle = Value;
  Change();
}

TSize TvlPCImageList::RotatedImageSize() {
  const TSize size = BaseImageSize();
  // Any angle other than ra0 swaps the two sides; for example, 16 x 24 becomes 24 x 16.
  return FImageRotationAngle == ra0 ? size : TSize{size.cy, size.cx};
}

void TvlPCImageList::BaseImageListChange(TObject* Sender) { Change(); }

void TvlPCImageList::BaseImageListFreeNotification(TComponent* Sender) {
  // A notice from some other component is ignored; only the list held here is released.
  if (Sender == FBaseImages) SetBaseImages(nullptr);
}

void TvlPCImageList::Change() {
  // The cache is rebuilt before OnChange fires, so a handler that redraws at once already sees one
  // bitmap per current image.
  RebuildRotatedImages();
  if (FOnChange) FOnChange(this);
}

void TvlPCImageList::FreeRotatedImages() {
  for (TBitmap*& bitmap : FRotatedImages) FreeAndNil(bitmap);
  FRotatedImages.clear();
}

void TvlPCImageList::RebuildRotatedImages() {
  // At ra0, or with no images, the cache is left as it is. The new bitmaps start at 0 x 0 and get
  // their size in PrepareBitmap when they are drawn.
  if (FImageRotationAngle == ra0 || !FBaseImages || FBaseImages->Count() == 0) return;
  FreeRotatedImages();
  for (Integer i = 0; i < FBaseImages->Count(); ++i)
    FRotatedImages.push_back(vlCreateBitmapOfSize(0, 0, pf32bit));
}

Boolean TvlPCImageList::IsNativePainting() {
  return FParent && FParent->Painter() && FParent->Painter()->IsNativePainting();
}

void TvlPCImageList::PrepareBitmap(TBitmap* ABitmap, Integer AIndex, TColor ABackgroundColor, Boolean AEnabled) {
  const TSize size = BaseImageSize();
  ABitmap->SetSize(size.cx, size.cy);
  ABitmap->Canvas()->Brush()->SetStyle(bsSolid);
  ABitmap->Canvas()->Brush()->SetColor(ABackgroundColor);
  // The whole base-size area is filled, so the background shows wherever the image is transparent.
  ABitmap->Canvas()->FillRect(TRect{0, 0, size.cx, size.cy});
  if (FOnPrepareBitmapBackground) FOnPrepareBitmapBackground(ABitmap);
  FBaseImages->Draw(ABitmap->Canvas(), 0, 0, AIndex, AEnabled);
}

void TvlPCImageList::Draw(TvlCanvas* ACanvas, Integer X, Integer Y, Integer AIndex, TColor ABackgroundColor,
                          Boolean AEnabled) {
  if (!FBaseImages || FBaseImages->Count() == 0)
    throw EnbException(u"TvlPCImageList.Draw: " + vlGetResourceStringText(svlPCNoBaseImages));
  const Integer count = FBaseImages->Count();
  // With 3 images the valid indexes are 0 to 2, and the message names count - 1, that is 2, as the
  // top.
  if (AIndex < 0 || AIndex >= count)
    throw EnbException(u"TvlPCImageList.Draw: " +
                       Format(vlGetResourceStringText(svlPCImageListIndexError), {AIndex, count - 1}));
  if (FImageRotationAngle != ra0) {
    // The cache follows the base list; a list that grew since its last
    // change notice still draws every image.
    if (Integer(FRotatedImages.size()) != count) {
      FreeRotatedImages();
      for (Integer i = 0; i < count; ++i) FRotatedImages.push_back(vlCreateBitmapOfSize(0, 0, pf32bit));
    }
    // AIndex was checked against count above, and the cache now holds count entries, so this
    // lookup is within range.
    TBitmap* bitmap = FRotatedImages[size_t(AIndex)];
    PrepareBitmap(bitmap, AIndex, ABackgroundColor, AEnabled);
    // IsNativePainting needs a parent that has a painter. Only then is the bitmap marked
    // transparent before the canvas turns and draws it.
    if (IsNativePainting()) bitmap->SetTransparent(true);
    ACanvas->RotateBitmap(bitmap, FImageRotationAngle);
    ACanvas->Draw(X, Y, bitmap);
    return;
  }
  if (IsNativePainting()) {
    FBaseImages->Draw(ACanvas->Canvas(), X, Y, AIndex, AEnabled);
    return;
  }
  const TSize size = BaseImageSize();
  // A fresh bitmap is made for each call. The Finally guard frees it even when drawing throws. The
  // copied font, pen and brush are there for the background hook to paint with.
  TBitmap* bitmap = vlCreateBitmapOfSize(size.cx, size.cy, pf32bit);
  Finally release([&] { Free(bitmap); });
  bitmap->Canvas()->Font()->Assign(ACanvas->Font());
  bitmap->Canvas()->Pen()->Assign(ACanvas->Pen());
  bitmap->Canvas()->Brush()->Assign(ACanvas->Brush());
  PrepareBitmap(bitmap, AIndex, ABackgroundColor, AEnabled);
  ACanvas->Draw(X, Y, bitmap);
}
