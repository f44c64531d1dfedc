// The image editor: a picture held as a BLOB value (an 8-bit string or a
// one-dimensional byte array), shown scaled, centred or scrolled, and edited
// through a context menu and the clipboard keys (cut, copy, paste, delete,
// load, save, one custom command). A grid paints picture cells through the
// same properties, view data and view info without any editor.
//
// Picture formats are the graphic classes of the platform: bitmaps, icons,
// PNG (while its class is registered) and JPEG. Metafiles are in the list of
// formats (streams name them) but nothing here reads them: a metafile BLOB or
// file is refused with vlSImageMetafileNotSupported.
//
// A BLOB's bytes are outside data. A value that cannot be read as a picture
// is not an empty picture: the editor and the cell show it as unreadable
// (vlSImageUnreadable, with the reason as hint), and the editor's value stays
// the original bytes until the user gives it another picture.
//
// Files: vlImage.cpp (picture formats, BLOB reading and writing, properties,
// editor, start-up), vlImageView.cpp (view data and view info).
#pragma once

#include <memory>
#include <vector>

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "platform/vcl/Graphics.h"

class TPopupMenu;
class TMenuItem;
class TCustomImageList;

CL_ENUM(TvlImageTransparency, Byte, gtDefault, gtOpaque, gtTransparent)
CL_ENUM(TvlPopupMenuItem, Byte, pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom)
using TvlPopupMenuItems = TSet<TvlPopupMenuItem, 1>;
CL_SET_TYPEINFO(TvlPopupMenuItems)

// Texts of this unit (not resource strings of a product: this system's own).
extern const char16_t* const vlSImageUnreadable;             // "(unreadable picture)"
extern const char16_t* const vlSImageMetafileNotSupported;   // "Metafile pictures cannot be shown: ..."

// --- Picture formats ---------------------------------------------------------------------------

// TBitmap, TIcon, TMetafile, the PNG class (when registered with the class
// registry) and TJPEGImage, in that order, made on first use.
const std::vector<TGraphicClass>& vlGetGraphicClasses();
// The format of that class name (case ignored), nil for none.
TGraphicClass vlGetGraphicClassByName(const String& AName);
// The first format (TBitmap).
TGraphicClass vlGetDefaultGraphicClass();

// --- BLOB reading and writing ---------------------------------------------------------------------

// The outcome of reading a picture from a value.
CL_ENUM(TvlPictureReadResult, Byte, prrPicture, prrEmpty, prrUnreadable)

// Reads the value into APicture (a BLOB: a string or a one-dimensional
// array; anything else empties it). An 8-byte graphic header (count 1, type
// 0x0100, size = bytes - 8) is skipped when reading after it succeeds;
// otherwise the bytes are read from the start. With AGraphicClass a graphic
// of that class reads the bytes, else the picture's bitmap. Bytes that no
// reader accepts empty the picture, answer prrUnreadable and put the reason in
// AError; no exception leaves. Metafiles are refused as unreadable.
TvlPictureReadResult vlLoadPicture(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue,
                                   String* AError = nullptr);
// The graphic's own stream form as an 8-bit string (empty for no picture).
void vlSavePicture(TPicture* APicture, String& AValue);
// The same bytes as a BLOB value: Null for no picture.
Variant vlPictureToBlobValue(TPicture* APicture);

// --- Properties -----------------------------------------------------------------------------------

class TvlPopupMenuLayout : public TPersistent {
  CL_CLASS(TvlPopupMenuLayout, TPersistent)
 public:
  void Create();
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  TvlPopupMenuItems MenuItems() const { return FMenuItems; }
  void SetMenuItems(TvlPopupMenuItems Value);
  const String& CustomMenuItemCaption() const { return FCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const String& Value);
  // Made on first read.
  TBitmap* CustomMenuItemGlyph();
  // nil frees it; a bitmap is copied.
  void SetCustomMenuItemGlyph(TBitmap* Value);
  TBitmap* CustomMenuItemGlyphOrNil() const { return FCustomMenuItemGlyph; }
  Boolean IsCustomMenuItemGlyphStored() { return FCustomMenuItemGlyph && !FCustomMenuItemGlyph->Empty(); }
  Boolean IsMenuItemsStored();

 private:
  TvlPopupMenuItems FMenuItems{};
  String FCustomMenuItemCaption;
  TBitmap* FCustomMenuItemGlyph{};
};

class TvlCustomImageProperties;
using TvlImageAssignPictureEvent = TDelegate<void(TObject* Sender, TPicture* const APicture)>;
using TvlImageGraphicClassEvent =
    TDelegate<void(TObject* AItem, Integer ARecordIndex, TPicture* APicture, TGraphicClass& AGraphicClass)>;
using TvlImageEditGraphicClassEvent =
    TDelegate<void(TObject* Sender, Boolean APastingFromClipboard, TGraphicClass& AGraphicClass)>;
CL_EVENT_TYPEINFO(TvlImageAssignPictureEvent)
CL_EVENT_TYPEINFO(TvlImageGraphicClassEvent)
CL_EVENT_TYPEINFO(TvlImageEditGraphicClassEvent)

class TvlCustomImageProperties : public TvlCustomEditProperties {
  CL_CLASS(TvlCustomImageProperties, TvlCustomEditProperties)
 public:
  void Create(TPersistent* AOwner) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  TvlCustomEditViewDataClass EditViewDataClass() const override;
  TvlCustomEditClass GetContainerClass() const override;
  TvlCustomEditViewInfoClass GetViewInfoClass() const override;
  String GetDisplayText(const Variant& AEditValue, Boolean AFullText = false, Boolean AIsInplace = true) override;
  TvlEditSpecialFeatures GetSpecialFeatures() override;
  TvlEditSupportedOperations GetSupportedOperations() override;
  Boolean IsResetEditClass() override { return true; }

  // The set class; else TBitmap when pasting, nil otherwise; then OnGetGraphicClass.
  TGraphicClass GetGraphicClass(TObject* AItem, Integer ARecordIndex, Boolean APastingFromClipboard = false);
  // The default height of a cell without picture.
  static constexpr Integer DefaultInplaceHeight = 15;
  // The decoded picture of a grid cell (an item and a record), kept while
  // the cell's bytes and graphic class stay the same, so that painting a
  // grid of pictures decodes each once. Shared: a view info showing it keeps
  // it alive after the properties let it go.
  std::shared_ptr<TPicture> CellPicture(TObject* AItem, Integer ARecordIndex, const Variant& AValue, TGraphicClass AGraphicClass,
                        TvlPictureReadResult& AResult, String& AReason);
  // Forgets the kept pictures (a changed class or transparency).
  void ClearCellPictures();

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  Boolean Center() const { return FCenter; }
  void SetCenter(Boolean Value);
  const String& CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const String& Value);
  TGraphicClass GraphicClass() const { return FGraphicClass; }
  void SetGraphicClass(TGraphicClass Value);
  String GraphicClassName() const;
  // An empty name sets nil; a known format sets it; an unknown one is ignored.
  void SetGraphicClassName(const String& Value);
  Boolean IsGraphicClassNameStored() { return FGraphicClass != vlGetDefaultGraphicClass(); }
  TvlImageTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TvlImageTransparency Value);
  TvlPopupMenuLayout* PopupMenuLayout() const { return FPopupMenuLayout; }
  void SetPopupMenuLayout(TvlPopupMenuLayout* Value) { FPopupMenuLayout->Assign(Value); }
  Boolean Proportional() const { return FProportional; }
  void SetProportional(Boolean Value);
  Boolean ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(Boolean Value);
  Boolean Stretch() const { return FStretch; }
  void SetStretch(Boolean Value);
  const TvlImageAssignPictureEvent& OnAssignPicture() const { return FOnAssignPicture; }
  void SetOnAssignPicture(const TvlImageAssignPictureEvent& Value) { FOnAssignPicture = Value; }
  const TNotifyEvent& OnCustomClick() const { return FOnCustomClick; }
  void SetOnCustomClick(const TNotifyEvent& Value) { FOnCustomClick = Value; }
  const TvlImageGraphicClassEvent& OnGetGraphicClass() const { return FOnGetGraphicClass; }
  void SetOnGetGraphicClass(const TvlImageGraphicClassEvent& Value) { FOnGetGraphicClass = Value; }

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  void ReadIsGraphicClassNameEmpty(TReader* Reader);
  void WriteIsGraphicClassNameEmpty(TWriter* Writer);
  void PopupMenuLayoutChanged();

  String FCaption;
  Boolean FCenter{};
  String FCustomFilter;
  TGraphicClass FGraphicClass{};
  TvlImageTransparency FGraphicTransparency{};
  TvlPopupMenuLayout* FPopupMenuLayout{};
  Boolean FProportional{};
  Boolean FShowFocusRect{};
  Boolean FStretch{};
  TvlImageAssignPictureEvent FOnAssignPicture;
  TNotifyEvent FOnCustomClick;
  TvlImageGraphicClassEvent FOnGetGraphicClass;
  struct TCellPictures;
  std::unique_ptr<TCellPictures> FCellPictures;
};

class TvlImageProperties : public TvlCustomImageProperties {
  CL_CLASS(TvlImageProperties, TvlCustomImageProperties)
};

// --- View info and view data -------------------------------------------------------------------

class TvlImageViewInfo : public TvlCustomEditViewInfo {
  CL_CLASS(TvlImageViewInfo, TvlCustomEditViewInfo)
 public:
  void Destroy() override;
  void DoPaint(TvlCanvas* ACanvas) override;
  void Offset(Integer DX, Integer DY) override;
  Boolean RepaintOnStateChange() override { return !Picture || Picture->Graphic() == nullptr || Picture->Graphic()->Empty(); }

  // The target rectangle of a picture of APictureSize in AClientRect:
  // scaled (Stretch: the whole area; Proportional and larger than the area:
  // the largest rectangle of its aspect ratio), then centred or moved by the
  // scroll offset ATopLeft.
  static TRect CalcPictureRect(const TRect& AClientRect, TSize APictureSize, Boolean ACenter,
                               Boolean AProportional, Boolean AStretch, TPoint ATopLeft);
  // The picture for this value, owned by the view info (cells).
  TPicture* OwnPicture();
  // Shows a picture the view info does not own: an editor's, or a kept cell
  // picture, held by AShared while it is shown.
  void ShowPicture(TPicture* APicture, std::shared_ptr<TPicture> AShared = nullptr);

  Boolean ShowFocusRect{};
  TPoint TopLeft{};
  String Caption;
  Boolean Center{};
  TPicture* Picture{};
  Boolean Proportional{};
  Boolean Stretch{};
  // The value could not be read as a picture: the caption becomes
  // vlSImageUnreadable and UnreadableReason is the hint.
  Boolean Unreadable{};
  String UnreadableReason;

 private:
  void PaintPicture(TvlCanvas* ACanvas, const TRect& ATarget);
  Boolean FFreePicture{};
  std::shared_ptr<TPicture> FSharedPicture;
  TBitmap* FTempBitmap{};
};

class TvlImageViewData : public TvlCustomEditViewData {
  CL_CLASS(TvlImageViewData, TvlCustomEditViewData)
 public:
  void Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                 TShiftState Shift, TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) override;
  void EditValueToDrawValue(TvlCanvas* ACanvas, const Variant& AEditValue, TvlCustomEditViewInfo* AViewInfo) override;
  TSize ContentSizeOfValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                           const TvlEditSizeProperties& AEditSizeProperties) override;
  TvlCustomImageProperties* ImageProperties() const {
    return static_cast<TvlCustomImageProperties*>(Properties());
  }
  // The content size of a picture (scaled to the width, or with no width to
  // the height, when it needs scaling), of the caption without one, else (0, 15).
  TSize PictureContentSize(TvlCanvas* ACanvas, TPicture* APicture, const TvlEditSizeProperties& ASize);
};

// --- The editor -------------------------------------------------------------------------------------

class TvlCustomImage : public TvlCustomEdit {
  CL_CLASS(TvlCustomImage, TvlCustomEdit)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  TvlCustomEditPropertiesClass GetPropertiesClass() const override { return ClassOf<TvlImageProperties>(); }

  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  // Removes the picture (when the editor may start editing).
  void DeletePicture();
  // The open-picture dialog, then the file into the picture; a metafile or
  // a file no reader takes raises EInvalidGraphic and keeps the picture.
  void LoadFromFile();
  // The picture into a file chosen with the save-picture dialog.
  void SaveToFile();
  // The picture from a file (the load command without its dialog).
  void LoadPictureFromFile(const String& AFileName);
  // Runs the menu command of a tag (0 cut .. 6 custom) as a keyboard action.
  void RunCommand(Integer ATag);
  // Whether pasting is possible now.
  Boolean CanPasteFromClipboard();
  // The clipboard's picture format holds a picture of AClass (not a bitmap class).
  Boolean ClipboardHoldsOwnPicture(TGraphicClass AClass);
  // The context menu, built on first use (nil before).
  TPopupMenu* EditPopupMenu() const { return FEditPopupMenu; }
  // Builds the menu when needed and sets each item's visibility and
  // enabled state, as before every showing.
  void PrepareEditPopupMenu();
  TGraphicClass GetGraphicClass(Boolean APastingFromClipboard = false);

  TvlCustomImageProperties* ActiveProperties() {
    return static_cast<TvlCustomImageProperties*>(TvlCustomEdit::ActiveProperties());
  }
  TvlCustomImageProperties* Properties() const {
    return static_cast<TvlCustomImageProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlCustomImageProperties* Value) { TvlCustomEdit::SetProperties(Value); }
  TvlImageViewInfo* ViewInfo() const { return static_cast<TvlImageViewInfo*>(TvlCustomEdit::ViewInfo()); }
  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  // The value was read as unreadable (and is kept as it came).
  Boolean IsPictureUnreadable() const { return FUnreadable; }
  const String& UnreadableReason() const { return FUnreadableReason; }
  const TvlImageEditGraphicClassEvent& OnGetGraphicClass() const { return FOnGetGraphicClass; }
  void SetOnGetGraphicClass(const TvlImageEditGraphicClassEvent& Value) { FOnGetGraphicClass = Value; }
  // The close-popup event the load command fires (crEnter or crCancel).
  using TvlImageClosePopupEvent = TDelegate<void(TObject* Sender, TvlEditCloseUpReason AReason)>;
  const TvlImageClosePopupEvent& OnClosePopup() const { return FOnClosePopup; }
  void SetOnClosePopup(const TvlImageClosePopupEvent& Value) { FOnClosePopup = Value; }

  void Dispatch(TMessage& Message) override;
  // OnAssignPicture (own properties, then the repository item's); never fails.
  Boolean ValidateEdit(Boolean ARaiseExceptionOnError) override;
  // Scrolls a stand-alone, not auto-sized editor whose picture is drawn at
  // its own size from the top left and is larger than its client area (the offset is limited to
  // picture size - client size; 0 otherwise); the scroll bars follow.
  void ScrollTo(Integer AX, Integer AY);
  TPoint ScrollOffset() const { return FScrollOffset; }
  // The scroll bars (the library's own, made with the window) follow the
  // picture, the client size and the scroll offset.
  void UpdateScrollBars() override;
  // The line step of the scroll bars, in pixels.
  static constexpr Integer ScrollLineStep = 8;

 protected:
  void Initialize() override;
  void InternalSetEditValue(const Variant& AValue, Boolean AValidate) override;
  void SynchronizeDisplayValue() override;
  void PropertiesChanged(TObject* Sender) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoContextPopup(TPoint MousePos, Boolean& Handled) override;
  Boolean CanKeyDownModify(Word Key, TShiftState Shift) override;
  void AutoSizeLimits(TvlEditSizeProperties& AEditSizeProperties) override;
  Boolean ValueCanBeModified() override;
  virtual void DoClosePopup(TvlEditCloseUpReason AReason);
  // Only a stand-alone editor has scroll bars.
  Boolean HasScrollBars() override { return !IsInplace(); }
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  // The visible scroll bars take their room from the client area.
  void FillViewDataState(TvlCustomEditViewData* AViewData) override;

  // Load from a BLOB with the class for reading (not pasting).
  void LoadPictureFromValue(const Variant& AValue);

 private:
  void PictureChanged(TObject* Sender);
  void MenuItemClick(TObject* Sender);
  Boolean CanModifyNow();
  Boolean PictureEmpty() const { return !FPicture->Graphic() || FPicture->Graphic()->Empty(); }
  void ApplyTransparency();
  // Whether the picture can scroll (stand-alone, not auto-sized, drawn at
  // its own size from the top left: neither centred, stretched nor
  // proportional; a picture and a client area).
  Boolean CanScrollPicture();
  void ClampScroll();
  // The offset set and limited, the view info and the picture repainted.
  void SetScrollOffset(TPoint AOffset);

  TPopupMenu* FEditPopupMenu{};
  Boolean FInternalChanging{};
  Boolean FIsDialogShowed{};
  TPicture* FPicture{};
  // The class the value was last read with.
  TGraphicClass FLoadedGraphicClass{};
  Boolean FUnreadable{};
  String FUnreadableReason;
  TPoint FScrollOffset{};
  // The bars the view info was last worked out with.
  Boolean FViewHasHScrollBar{};
  Boolean FViewHasVScrollBar{};
  TvlImageEditGraphicClassEvent FOnGetGraphicClass;
  TvlImageClosePopupEvent FOnClosePopup;
};

class TvlImage : public TvlCustomImage {
  CL_CLASS(TvlImage, TvlCustomImage)
};

// The menu images (cut, copy, paste, delete, load, save), made at start-up.
TCustomImageList* vlImageMenuImages();
