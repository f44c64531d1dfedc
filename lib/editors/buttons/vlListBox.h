// The list box: the platform's list box hosted in a container, which gives
// it the library's border, styles and scroll bars, binds the selected item's
// text to a data value (read-only through the binding) and can keep its
// height to whole items.
#pragma once

#include "lib/lookandfeel/vlInnerListBox.h"

class TvlCustomDataBinding;
class TvlListBox;
class TBasicAction;

using TvlListBoxDrawItemEvent = TDelegate<void(TvlListBox* AControl, TvlCanvas* ACanvas, Integer AIndex,
                                               const TRect& ARect, TOwnerDrawState AState)>;
using TvlListBoxMeasureItemEvent = TDelegate<void(TvlListBox* AControl, Integer AIndex, Integer& Height)>;
// Both delegate types get the macro's event type info; the handlers receive the outer TvlListBox
// rather than the inner list box, so a handler sees the control it was assigned on.
CL_EVENT_TYPEINFO(TvlListBoxDrawItemEvent)
CL_EVENT_TYPEINFO(TvlListBoxMeasureItemEvent)

// The list box inside TvlListBox.
class TvlInnerListBox : public TvlCustomInnerListBox {
  CL_CLASS(TvlInnerListBox, TvlCustomInnerListBox)
 public:
  Boolean CanFocus() override;
  Boolean ExecuteAction(TBasicAction* Action) override;
  Boolean UpdateAction(TBasicAction* Action) override;
  void WndProc(TMessage& Message) override;
  // The measure step of an owner-drawn variable list (the integral height asks it).
  void MeasureItemHeight(Integer Index, Integer& Height) { MeasureItem(Index, Height); }

 protected:
  void Click() override;
  void CreateWnd() override;
  // Gets the index, rect and state in the same shape that TvlListBoxDrawItemEvent carries, without
  // the canvas and the control.
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;

 private:
  // Reaches the owning TvlListBox, which declares this class a friend and so opens its private
  // members to it.
  TvlListBox* ListBox() const;
};
using TvlInnerListBoxClass = TClassOf<TvlInnerListBox>;

// A container that owns one inner list box, FInnerListBox, of the class GetInnerListBoxClass
// returns; most list properties and methods forward straight to it, while IntegralHeight, ImeMode,
// ImeName, OnDrawItem and OnMeasureItem are kept on the outer control itself.
class TvlListBox : public TvlContainer {
  CL_CLASS(TvlListBox, TvlContainer)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  Boolean ExecuteAction(TBasicAction* Action) override;
  Boolean UpdateAction(TBasicAction* Action) override;
  // The sizes come by reference, so an override can change the proposed size rather than only
  // refuse it.
  Boolean CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void Dispatch(TMessage& Message) override;

  // These forward to the inner list box unchanged; the outer control adds no state or checks of
  // its own.
  void AddItem(const String& Item, TObject* AObject) { FInnerListBox->AddItem(Item, AObject); }
  void Clear() { FInnerListBox->Clear(); }
  void ClearSelection() { FInnerListBox->ClearSelection(); }
  void DeleteSelected() { FInnerListBox->DeleteSelected(); }
  void SelectAll() { FInnerListBox->SelectAll(); }
  void CopySelection(TCustomListBox* Destination) { FInnerListBox->CopySelection(Destination); }
  void MoveSelection(TCustomListBox* Destination) { FInnerListBox->MoveSelection(Destination); }
  Boolean ItemVisible(Integer Index) { return FInnerListBox->ItemVisible(Index); }
  // In the container's coordinates.
  Integer ItemAtPos(const TPoint& APos, Boolean AExisting);
  TRect ItemRect(Integer Index);

  // Both getters return the owned objects as they are; FDataBinding and FInnerListBox start null
  // until set up elsewhere.
  TvlInnerListBox* InnerListBox() const { return FInnerListBox; }
  TvlCustomDataBinding* DataBinding() const { return FDataBinding; }
  Boolean AutoComplete() const { return FInnerListBox->AutoComplete(); }
  void SetAutoComplete(Boolean Value) { FInnerListBox->SetAutoComplete(Value); }
  Cardinal AutoCompleteDelay() const { return FInnerListBox->AutoCompleteDelay(); }
  void SetAutoCompleteDelay(Cardinal Value) { FInnerListBox->SetAutoCompleteDelay(Value); }
  Integer Columns() const { return FInnerListBox->Columns(); }
  void SetColumns(Integer Value);
  Integer Count() { return FInnerListBox->Count(); }
  void SetCount(Integer Value) { FInnerListBox->SetCount(Value); }
  Boolean ExtendedSelect() const { return FInnerListBox->ExtendedSelect(); }
  // Kept for the form file; this platform has no input method editor.
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { FImeMode = Value; }
  const String& ImeName() const { return FImeName; }
  void SetImeName(const String& Value) { FImeName = Value; }
  void SetExtendedSelect(Boolean Value) { FInnerListBox->SetExtendedSelect(Value); }
  // Stored on the outer control in FIntegralHeight, not forwarded; the setter is out of line.
  Boolean IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(Boolean Value);
  Integer ItemHeight() { return FInnerListBox->ItemHeight(); }
  void SetItemHeight(Integer Value) { FInnerListBox->SetItemHeight(Value); }
  Integer ItemIndex() { return FInnerListBox->ItemIndex(); }
  void SetItemIndex(Integer Value) { FInnerListBox->SetItemIndex(Value); }
  // The selected item's object (nil without a selection); setting it selects
  // the first item holding the object.
  TObject* ItemObject();
  void SetItemObject(TObject* Value);
  TStrings* Items() const { return FInnerListBox->Items(); }
  void SetItems(TStrings* Value);
  // Exposed as ListStyle and mapped to the inner list box's Style, apart from the container's own
  // StyleDisabled, StyleFocused and StyleHot.
  TListBoxStyle ListStyle() const { return FInnerListBox->Style(); }
  void SetListStyle(TListBoxStyle Value) { FInnerListBox->SetStyle(Value); }
  Boolean MultiSelect() const { return FInnerListBox->MultiSelect(); }
  void SetMultiSelect(Boolean Value) { FInnerListBox->SetMultiSelect(Value); }
  // Unlike most properties, read-only is not forwarded; it pairs with the IsReadOnly override
  // below.
  Boolean ReadOnly();
  void SetReadOnly(Boolean Value);
  Integer ScrollWidth() { return FInnerListBox->ScrollWidth(); }
  void SetScrollWidth(Integer Value) { FInnerListBox->SetScrollWidth(Value); }
  Integer SelCount() { return FInnerListBox->SelCount(); }
  Boolean Sorted() const { return FInnerListBox->Sorted(); }
  void SetSorted(Boolean Value) { FInnerListBox->SetSorted(Value); }
  Integer TabWidth() const { return FInnerListBox->TabWidth(); }
  void SetTabWidth(Integer Value) { FInnerListBox->SetTabWidth(Value); }
  Integer TopIndex() { return FInnerListBox->TopIndex(); }
  // These copy Value into the style objects the container already holds, through Assign, instead
  // of replacing them.
  void SetStyleDisabled(TvlContainerStyle* Value) { StyleDisabled()->Assign(Value); }
  void SetStyleFocused(TvlContainerStyle* Value) { StyleFocused()->Assign(Value); }
  void SetStyleHot(TvlContainerStyle* Value) { StyleHot()->Assign(Value); }
  void SetTopIndex(Integer Value) { FInnerListBox->SetTopIndex(Value); }
  // The draw event is stored here; SetOnMeasureItem, unlike SetOnDrawItem, is out of line.
  const TvlListBoxDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TvlListBoxDrawItemEvent& Value) { FOnDrawItem = Value; }
  const TvlListBoxMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TvlListBoxMeasureItemEvent& Value);
  // The virtual-data events live on the inner list box and are only passed through.
  const TLBGetDataEvent& OnData() const { return FInnerListBox->OnData(); }
  void SetOnData(const TLBGetDataEvent& Value) { FInnerListBox->SetOnData(Value); }
  const TLBFindDataEvent& OnDataFind() const { return FInnerListBox->OnDataFind(); }
  void SetOnDataFind(const TLBFindDataEvent& Value) { FInnerListBox->SetOnDataFind(Value); }
  const TLBGetDataObjectEvent& OnDataObject() const { return FInnerListBox->OnDataObject(); }
  void SetOnDataObject(const TLBGetDataObjectEvent& Value) { FInnerListBox->SetOnDataObject(Value); }

  // The height of whole items nearest below AHeight (never below one item),
  // with borders and the horizontal bar when it shows.
  Integer IntegralHeightFor(Integer AHeight);

  // Fires OnDrawItem; False when it is not assigned.
  virtual Boolean DrawListItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState);
  // Virtual, so a descendant can choose the binding class that is created.
  virtual TClassOf<TvlCustomDataBinding> GetDataBindingClass();
  // A descendant can return a subclass of TvlInnerListBox to change the inner list box that is
  // created.
  virtual TvlInnerListBoxClass GetInnerListBoxClass() { return ClassOf<TvlInnerListBox>(); }

 protected:
  void DataChange() override;
  // By default only calls BoundDataSetChanged; descendants may add to it.
  virtual void DataSetChange() { BoundDataSetChanged(); }
  void UpdateData() override;
  Boolean IsReadOnly() override;
  void UpdateInnerControlBounds() override;
  void FontChanged() override;
  void DoExit() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  Boolean IsInternalControl(TControl* AControl) override;

 private:
  Boolean IntegralHeightApplies();
  Integer ItemHeightOf(Integer AIndex);
  // Each adapter drops the sender and calls the virtual hook, so a descendant's override runs when
  // the binding fires.
  void DataChangeHandler(TObject*) { DataChange(); }
  void DataSetChangeHandler(TObject*) { DataSetChange(); }
  void UpdateDataHandler(TObject*) { UpdateData(); }
  // Takes a TWinControl, not a TvlListBox as TvlListBoxMeasureItemEvent does, so its signature
  // differs from OnMeasureItem's.
  void MeasureItemForwarder(TWinControl* Control, Integer Index, Integer& Height);

  TvlCustomDataBinding* FDataBinding{};
  TvlInnerListBox* FInnerListBox{};
  Boolean FIntegralHeight{};
  Boolean FIsExitProcessing{};
  TImeMode FImeMode{};
  String FImeName;
  TvlListBoxDrawItemEvent FOnDrawItem;
  TvlListBoxMeasureItemEvent FOnMeasureItem;

  // Lets the inner list box reach this class's private members, such as the stored events.
  friend class TvlInnerListBox;
};

// The navigation keys a read-only binding refuses: Page Up to Down arrow (33..40).
inline Boolean vlIsListNavigationKey(Word AKey) { return AKey >= 33 && AKey <= 40; }
