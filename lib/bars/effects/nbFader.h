// The fader: a small visual object (a hot button, a toolbar's mark, the menu
// bar's MDI buttons) changes between two looks through a few blended frames
// instead of at once. One process-wide fader, driven by a 10 ms window
// timer, runs at most MaxAnimationCount fades. An object takes part by
// implementing InbFadingObject: while its fade runs it holds the fading
// element's data and draws its current frame from it.
#pragma once

#include <memory>
#include <vector>

#include "lib/foundation/vlClasses.h"
#include "platform/classes/Interfaces.h"
#include "platform/win/WinTypes.h"

class TBitmap;
class TnbGPImage;
class TvlTimer;
class TnbFader;

CL_ENUM(TnbFadingState, Byte, fsFadeIn, fsFadeOut)
CL_ENUM(TnbFaderAnimationState, Byte, fasDefault, fasEnabled, fasDisabled)

// Timing defaults: frames of a direction and the delay between them (ms).
constexpr Integer nbFadeInAnimationFrameCount = 4;
constexpr Integer nbFadeInAnimationFrameDelay = 15;
constexpr Integer nbFadeOutAnimationFrameCount = 12;
constexpr Integer nbFadeOutAnimationFrameDelay = 20;
// Limits of the values an object may give, and of MaxAnimationCount.
constexpr Integer nbFadeMaxFrameCount = 32;
constexpr Integer nbFadeMaxFrameDelay = 300;
constexpr Integer nbFaderMaxAnimationCountLimit = 20;
constexpr Integer nbFaderDefaultMaxAnimationCount = 10;
constexpr Cardinal nbFaderTimerInterval = 10;

class InbFadingElementData : public virtual IInterface {
  CL_INTERFACE(InbFadingElementData, "{5B0C1A6E-2F7D-4E88-9B1E-7A4C3D2E9F10}")
 public:
  // Draws the current frame stretched into R; False when there is none.
  virtual Boolean DrawFrame(win::HDC DC, const TRect& R) = 0;
  // The current frame (owned by the element); False when there is none.
  virtual Boolean GetFrame(TnbGPImage*& AImage) = 0;
};

class InbFadingObject : public virtual IInterface {
  CL_INTERFACE(InbFadingObject, "{0E7B93C4-61A2-4C5F-8D3B-2A9F4E6C7B21}")
 public:
  virtual Boolean AgreesToFade() = 0;
  virtual void RepaintFadeFrame() = 0;
  virtual void FadeStarted(InbFadingElementData* AData) = 0;
  virtual void FadeFinished() = 0;
  // The two looks as new bitmaps (the fader frees them) and, optionally,
  // changed timing values (they arrive filled with the defaults).
  virtual void ProvideFadeImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage,
                                 Integer& AFadeInAnimationFrameCount, Integer& AFadeInAnimationFrameDelay,
                                 Integer& AFadeOutAnimationFrameCount, Integer& AFadeOutAnimationFrameDelay) = 0;
};

// One running fade: the two looks, the frame shown and the timing.
class TnbFadingElement : public TvlIUnknownObject, public InbFadingElementData {
  CL_CLASS(TnbFadingElement, TvlIUnknownObject)
 public:
  // Takes both bitmaps' pixels (the caller keeps and frees the bitmaps).
  virtual void Create(TnbFader* AOwner, TObject* AElement, TnbFadingState AState, TBitmap* AFadeOutImage,
                      TBitmap* AFadeInImage, Integer AFadeInAnimationFrameCount, Integer AFadeInAnimationFrameDelay,
                      Integer AFadeOutAnimationFrameCount, Integer AFadeOutAnimationFrameDelay);
  void Destroy() override;
  // Tells the object the fade began and shows the starting look.
  void Initialize();
  // Frees the element (its end look is shown first).
  void Finalize();

  Boolean DrawFrame(win::HDC DC, const TRect& R) override;
  Boolean GetFrame(TnbGPImage*& AImage) override;

  // One timer tick: answers False when the element reached its end (the
  // caller frees it).
  Boolean Tick();

  TObject* Element() const { return FElement; }
  TnbGPImage* FadingWorkImage() const { return FFadingWorkImage; }
  TnbFadingState State() const { return FState; }
  // Turns the fade (an unchanged direction is ignored).
  void SetState(TnbFadingState Value);
  Integer Stage() const { return FStage; }
  Integer FadeInAnimationFrameCount() const { return FFadeInAnimationFrameCount; }
  Integer FadeInAnimationFrameDelay() const { return FFadeInAnimationFrameDelay; }
  Integer FadeOutAnimationFrameCount() const { return FFadeOutAnimationFrameCount; }
  Integer FadeOutAnimationFrameDelay() const { return FFadeOutAnimationFrameDelay; }
  Integer FadingDelayCount() const { return FFadingDelayCount; }
  // The weight of the "in" look (0..255) of the work image now.
  Byte Alpha() const { return FAlpha; }

 private:
  void ResetDelay();
  // The work image := the out image blended with the in image at AAlpha.
  void Blend(Byte AAlpha);
  void ShowLook(Boolean AIn);

  TObject* FElement{};
  Integer FFadeInAnimationFrameCount{};
  Integer FFadeInAnimationFrameDelay{};
  TnbGPImage* FFadeInImage{};
  Integer FFadeOutAnimationFrameCount{};
  Integer FFadeOutAnimationFrameDelay{};
  TnbGPImage* FFadeOutImage{};
  Integer FFadingDelayCount{};
  Integer FFadingDelayIndex{};
  TInterfacePtr<InbFadingObject> FFadingObject;
  TnbGPImage* FFadingWorkImage{};
  TnbFader* FOwner{};
  Integer FStage{};
  TnbFadingState FState{};
  Byte FAlpha{};
  Boolean FFinalizing{};
  // The pixels of the three images (the work image draws from its own).
  std::shared_ptr<std::vector<Cardinal>> FInBits, FOutBits, FWorkBits;
};

// The running elements, oldest first; the list owns them.
class TnbFadingList : public TObject {
  CL_CLASS(TnbFadingList, TObject)
 public:
  void Destroy() override;
  // Frees the elements one by one from the first, then empties the list.
  void Clear();
  Integer Count() const { return Integer(FItems.size()); }
  TnbFadingElement* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  void Add(TnbFadingElement* AElement) { FItems.push_back(AElement); }
  // Takes the element out without freeing it.
  void Extract(TnbFadingElement* AElement);
  Integer IndexOf(TnbFadingElement* AElement) const;

 private:
  std::vector<TnbFadingElement*> FItems;
};

class TnbFader : public TObject {
  CL_CLASS(TnbFader, TObject)
 public:
  virtual void Create();
  void Destroy() override;

  // Whether fades may run now: the animation state allows it, the blending
  // engine is usable and the screen has more than 16 bits per pixel.
  Boolean IsReady();
  void FadeIn(TObject* AObject);
  void FadeOut(TObject* AObject);
  // Frees the object's element (its end look drawn first), whatever
  // ADestroying says.
  void Remove(TObject* AObject, Boolean ADestroying);
  Boolean Contains(TObject* AObject);
  Boolean Find(TObject* AObject, TnbFadingElement*& AFadingElement);
  void Clear();

  Integer MaxAnimationCount() const { return FMaxAnimationCount; }
  // Clamped to 0..20; a change trims the queue at once.
  void SetMaxAnimationCount(Integer Value);
  TnbFaderAnimationState State() const { return FState; }
  void SetState(TnbFaderAnimationState Value) { FState = Value; }

  TnbFadingList* List() const { return FList; }
  // The timer runs exactly while the queue is not empty.
  Boolean TimerEnabled() const;
  // One tick of the timer (the timer calls it every 10 ms).
  void DoTimer();

  // The element leaves the queue (the element's destruction calls it).
  void ElementDestroyed(TnbFadingElement* AElement);

 protected:
  // The screen's bits per pixel (tests stand in another screen).
  virtual Integer ScreenBitsPerPixel();

 private:
  void Fade(TObject* AObject, TnbFadingState AState);
  void TrimQueue();
  void TimerHandler(TObject* Sender);

  TnbFadingList* FList{};
  Integer FMaxAnimationCount{};
  TnbFaderAnimationState FState{};
  TvlTimer* FTimer{};
};

// The process-wide fader (nil before the unit's start-up and after its
// shut-down).
TnbFader* nbFader();

// A ready-made fading object for objects that are not themselves
// interfaced: descendants say whether they may fade, repaint and give the
// two looks.
class TnbFadingObjectHelper : public TvlIUnknownObject, public InbFadingObject {
  CL_CLASS(TnbFadingObjectHelper, TvlIUnknownObject)
 public:
  Boolean AgreesToFade() override { return CanFade(); }
  void RepaintFadeFrame() override { FadingRepaint(); }
  void FadeStarted(InbFadingElementData* AData) override { FFadingElementData = AData; }
  void FadeFinished() override { FFadingElementData = nullptr; }
  void ProvideFadeImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage, Integer& AFadeInAnimationFrameCount,
                         Integer& AFadeInAnimationFrameDelay, Integer& AFadeOutAnimationFrameCount,
                         Integer& AFadeOutAnimationFrameDelay) override;

  virtual Boolean CanFade() { return false; }
  virtual void FadingRepaint() {}
  virtual void GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage);

  // Draws the current frame through the held element data, when any.
  Boolean DrawImage(win::HDC DC, const TRect& R);
  Boolean IsEmpty() const { return !FFadingElementData; }
  InbFadingElementData* FadingElementData() const { return FFadingElementData.get(); }

 private:
  TInterfacePtr<InbFadingElementData> FFadingElementData;
};

// The fader's answer to the system's menu-animation setting (the platform's
// system parameters: menu animation and menu fading both on).
Boolean nbFaderSystemAnimationEnabled();
