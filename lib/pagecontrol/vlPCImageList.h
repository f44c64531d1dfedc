// The tab control's wrapper of the user's image list: follows the list's
// changes and its freeing, keeps one 32-bit bitmap per image for images
// turned by a quarter (tab text running vertically) and draws an image on a
// background.
#pragma once

#include <vector>

#include "lib/foundation/vlGraphics.h"
#include "platform/classes/Delegates.h"

class TBitmap;
class TChangeLink;
class TCustomImageList;
class TvlCustomTabControl;
class TvlFreeNotificator;

using TvlPCImageListPrepareBitmapBackgroundEvent = TDelegate<void(TBitmap* ABitmap)>;

class TvlPCImageList : public TObject {
  CL_CLASS(TvlPCImageList, TObject)
 public:
  virtual void Create(TvlCustomTabControl* AParent);
  void Destroy() override;

  TCustomImageList* BaseImages() const { return FBaseImages; }
  void SetBaseImages(TCustomImageList* Value);
  // The base list's image size when both are above 0, else 0 x 0.
  TSize BaseImageSize();
  TvlRotationAngle ImageRotationAngle() const { return FImageRotationAngle; }
  // Always rebuilds and reports a change, also with the same value.
  void SetImageRotationAngle(TvlRotationAngle Value);
  // The base size, turned for any angle but ra0.
  TSize RotatedImageSize();
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TvlPCImageListPrepareBitmapBackgroundEvent& OnPrepareBitmapBackground() const {
    return FOnPrepareBitmapBackground;
  }
  void SetOnPrepareBitmapBackground(const TvlPCImageListPrepareBitmapBackgroundEvent& Value) {
    FOnPrepareBitmapBackground = Value;
  }

  // Draws image AIndex at (X, Y) over ABackgroundColor, turned by the angle.
  void Draw(TvlCanvas* ACanvas, Integer X, Integer Y, Integer AIndex, TColor ABackgroundColor, Boolean AEnabled);

 private:
  void BaseImageListChange(TObject* Sender);
  void BaseImageListFreeNotification(TComponent* Sender);
  void Change();
  void RebuildRotatedImages();
  void FreeRotatedImages();
  Boolean IsNativePainting();
  // Fills ABitmap (sized to the base image) with the background, lets the
  // painter paint over it and draws the base image into it.
  void PrepareBitmap(TBitmap* ABitmap, Integer AIndex, TColor ABackgroundColor, Boolean AEnabled);

  TChangeLink* FBaseImageChangeLink{};
  TCustomImageList* FBaseImages{};
  TvlFreeNotificator* FFreeNotificator{};
  TvlRotationAngle FImageRotationAngle{};
  TvlCustomTabControl* FParent{};
  std::vector<TBitmap*> FRotatedImages;
  TNotifyEvent FOnChange;
  TvlPCImageListPrepareBitmapBackgroundEvent FOnPrepareBitmapBackground;
};
