// The clipboard as the picture classes see it: a bitmap goes on it as
// CF_BITMAP, any other graphic as its saved bytes under the picture clipboard
// format ("Picture": the class name as a short string, then the bytes) and,
// drawn, as CF_BITMAP too, so that a reader of bitmaps takes it as well; and
// back. Metafiles are never put on it or taken from it: nothing here plays
// them back.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/win/Windows.h"

class TClipboard : public TPersistent {
  CL_CLASS(TClipboard, TPersistent)
 public:
  // A picture, a graphic or nil (empties the clipboard).
  void Assign(TPersistent* Source) override;
  void Clear();
  Boolean HasFormat(win::UINT Format);
  // The graphic class of the picture under the picture format; nil when
  // there is none or its kind is unknown.
  TClass PictureClass();

 protected:
  // Into a TPicture (the graphic saved under the picture format, else the
  // bitmap) or a TBitmap (the bitmap only). Nothing on the clipboard for it:
  // EInvalidGraphic.
  void AssignTo(TPersistent* Dest) override;
};

// The process's clipboard object (made on first use).
TClipboard* Clipboard();
// The registered picture clipboard format.
win::UINT CF_PICTURE();
