/*
 * Defines the English default texts for the editor library's messages, captions, hints and
 * repository descriptions as resource string constants, and registers them all under one product
 * name. Each constant has a matching NB_RESOURCE_STRING entry in kResourceStrings. Startup hands
 * that table to nbStartupProductResourceStrings through the AddResourceStrings callback, and
 * Shutdown removes the product again. CL_UNIT_STEPS binds both steps to this unit. Both steps pass
 * the same counter, gStartCount, which is the only state they share.
 */
#include "lib/editors/framework/vlEditConsts.h"

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

// Button captions and error texts for the generic edit controls. A constant added anywhere in this
// list is only registered if it also gets an NB_RESOURCE_STRING entry in kResourceStrings below,
// because Startup passes on the table, not this list.
const TResStringRec vlSEditButtonCancel = ResStringOfText(u"Cancel");
const TResStringRec vlSEditButtonOK = ResStringOfText(u"OK");
const TResStringRec vlSEditDateConvertError = ResStringOfText(u"Could not convert to date");
const TResStringRec vlSEditInvalidRepositoryItem = ResStringOfText(u"The repository item is not acceptable");
const TResStringRec vlSEditNumericValueConvertError = ResStringOfText(u"Could not convert to numeric value");
const TResStringRec vlSEditPopupCircularReferencingError = ResStringOfText(u"Circular referencing is not allowed");
const TResStringRec vlSEditPostError = ResStringOfText(u"An error occured during posting edit value");
const TResStringRec vlSEditTimeConvertError = ResStringOfText(u"Could not convert to time");
const TResStringRec vlSEditValidateErrorText = ResStringOfText(u"Invalid input value. Use escape key to abandon changes");
const TResStringRec vlSEditValueOutOfBounds = ResStringOfText(u"Value out of bounds");
// Texts for the check box states. Checked and Unchecked read the same as vlSTextTrue and
// vlSTextFalse below, but they are separate entries, so each can be translated on its own.
const TResStringRec vlSEditCheckBoxChecked = ResStringOfText(u"True");
const TResStringRec vlSEditCheckBoxGrayed = ResStringOfText(u"");
const TResStringRec vlSEditCheckBoxUnchecked = ResStringOfText(u"False");
const TResStringRec vlSRadioGroupDefaultCaption = ResStringOfText(u"");
// Generic Boolean display texts, registered separately from the check box state texts above.
const TResStringRec vlSTextTrue = ResStringOfText(u"True");
const TResStringRec vlSTextFalse = ResStringOfText(u"False");
// The '&' marks the next letter as the accelerator key in the usual Windows caption convention, so
// &OK shows as OK with the O underlined; the plain vlSEditButtonOK above has no accelerator.
const TResStringRec vlSBlobButtonOK = ResStringOfText(u"&OK");
const TResStringRec vlSBlobButtonCancel = ResStringOfText(u"&Cancel");
const TResStringRec vlSBlobButtonClose = ResStringOfText(u"&Close");
// Placeholders shown instead of BLOB contents. The upper-case texts belong to vlSBlobMemo and
// vlSBlobPicture and the lower-case texts to the names ending in Empty, so only the letter case
// tells the two states apart.
const TResStringRec vlSBlobMemo = ResStringOfText(u"(MEMO)");
const TResStringRec vlSBlobMemoEmpty = ResStringOfText(u"(memo)");
const TResStringRec vlSBlobPicture = ResStringOfText(u"(PICTURE)");
const TResStringRec vlSBlobPictureEmpty = ResStringOfText(u"(picture)");
// Context menu captions with accelerators. Cut puts its '&' before the t, so the letters are T, C,
// P, D, L and A and no two captions share one; &Copy already takes C.
const TResStringRec vlSMenuItemCaptionCut = ResStringOfText(u"Cu&t");
const TResStringRec vlSMenuItemCaptionCopy = ResStringOfText(u"&Copy");
const TResStringRec vlSMenuItemCaptionPaste = ResStringOfText(u"&Paste");
const TResStringRec vlSMenuItemCaptionDelete = ResStringOfText(u"&Delete");
// The trailing '...' follows the Windows convention for commands that open a further dialog before
// acting.
const TResStringRec vlSMenuItemCaptionLoad = ResStringOfText(u"&Load...");
const TResStringRec vlSMenuItemCaptionSave = ResStringOfText(u"Save &As...");
// Button captions of the date popup; vlSDatePopupOK is its own entry even though its text equals
// vlSEditButtonOK.
const TResStringRec vlSDatePopupClear = ResStringOfText(u"Clear");
const TResStringRec vlSDatePopupNow = ResStringOfText(u"Now");
const TResStringRec vlSDatePopupOK = ResStringOfText(u"OK");
const TResStringRec vlSDatePopupToday = ResStringOfText(u"Today");
const TResStringRec vlSDateError = ResStringOfText(u"Invalid Date");
const TResStringRec svlSCalcError = ResStringOfText(u"Error");
// A scheme prefix and the double slash that follows a scheme name, held as resource strings next
// to the other editor texts.
const TResStringRec svlSHyperLinkPrefix = ResStringOfText(u"http://");
const TResStringRec svlSHyperLinkDoubleSlash = ResStringOfText(u"//");
// Hints for the navigator buttons, one per action, covering record movement, editing, refresh,
// bookmarks and filtering.
const TResStringRec vlNavigatorHint_First = ResStringOfText(u"First record");
const TResStringRec vlNavigatorHint_Prior = ResStringOfText(u"Prior record");
const TResStringRec vlNavigatorHint_PriorPage = ResStringOfText(u"Prior page");
const TResStringRec vlNavigatorHint_Next = ResStringOfText(u"Next record");
const TResStringRec vlNavigatorHint_NextPage = ResStringOfText(u"Next page");
const TResStringRec vlNavigatorHint_Last = ResStringOfText(u"Last record");
const TResStringRec vlNavigatorHint_Insert = ResStringOfText(u"Insert record");
const TResStringRec vlNavigatorHint_Append = ResStringOfText(u"Append record");
const TResStringRec vlNavigatorHint_Delete = ResStringOfText(u"Delete record");
const TResStringRec vlNavigatorHint_Edit = ResStringOfText(u"Edit record");
const TResStringRec vlNavigatorHint_Post = ResStringOfText(u"Post edit");
const TResStringRec vlNavigatorHint_Cancel = ResStringOfText(u"Cancel edit");
const TResStringRec vlNavigatorHint_Refresh = ResStringOfText(u"Refresh data");
const TResStringRec vlNavigatorHint_SaveBookmark = ResStringOfText(u"Save Bookmark");
const TResStringRec vlNavigatorHint_GotoBookmark = ResStringOfText(u"Goto Bookmark");
const TResStringRec vlNavigatorHint_Filter = ResStringOfText(u"Filter data");
// Phrased as a question, unlike the navigator hints above it.
const TResStringRec vlNavigator_DeleteRecordQuestion = ResStringOfText(u"Delete record?");
// Repository item descriptions, each written as Name|Description: the text before the '|' is a
// short editor name such as BlobEdit, and the rest is a one-line description. A translation that
// moves or drops the separator changes where that split falls.
const TResStringRec svlSEditRepositoryBlobItem = ResStringOfText(u"BlobEdit|Represents the BLOB editor");
const TResStringRec svlSEditRepositoryButtonItem = ResStringOfText(u"ButtonEdit|Represents an edit control with embedded buttons");
const TResStringRec svlSEditRepositoryCalcItem = ResStringOfText(u"CalcEdit|Represents an edit control with a dropdown calculator window");
const TResStringRec svlSEditRepositoryCheckBoxItem = ResStringOfText(u"CheckBox|Represents a check box control that allows selecting an option");
const TResStringRec svlSEditRepositoryComboBoxItem = ResStringOfText(u"ComboBox|Represents the combo box editor");
const TResStringRec svlSEditRepositoryCurrencyItem = ResStringOfText(u"CurrencyEdit|Represents an editor enabling editing currency data");
const TResStringRec svlSEditRepositoryDateItem = ResStringOfText(u"DateEdit|Represents an edit control with a dropdown calendar");
const TResStringRec svlSEditRepositoryHyperLinkItem = ResStringOfText(u"HyperLink|Represents a text editor with hyperlink functionality");
const TResStringRec svlSEditRepositoryImageComboBoxItem = ResStringOfText(u"ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown window");
const TResStringRec svlSEditRepositoryImageItem = ResStringOfText(u"Image|Represents an image editor");
const TResStringRec svlSEditRepositoryLookupComboBoxItem = ResStringOfText(u"LookupComboBox|Represents a lookup combo box control");
const TResStringRec svlSEditRepositoryMaskItem = ResStringOfText(u"MaskEdit|Represents a generic masked edit control.");
const TResStringRec svlSEditRepositoryMemoItem = ResStringOfText(u"Memo|Represents an edit control that allows editing memo data");
// MRU is spelled out only in the description part; the name part stays MRUEdit.
const TResStringRec svlSEditRepositoryMRUItem = ResStringOfText(u"MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown window");
const TResStringRec svlSEditRepositoryPopupItem = ResStringOfText(u"PopupEdit|Represents an edit control with a dropdown list");
const TResStringRec svlSEditRepositorySpinItem = ResStringOfText(u"SpinEdit|Represents a spin editor");
const TResStringRec svlSEditRepositoryRadioGroupItem = ResStringOfText(u"RadioGroup|Represents a group of radio buttons");
const TResStringRec svlSEditRepositoryTextItem = ResStringOfText(u"TextEdit|Represents a single line text editor");
const TResStringRec svlSEditRepositoryTimeItem = ResStringOfText(u"TimeEdit|Represents an editor displaying time values");
// Words for a line and a character position, listed ahead of the regular expression error
// messages.
const TResStringRec svlRegExprLine = ResStringOfText(u"Line");
const TResStringRec svlRegExprChar = ResStringOfText(u"Char");
// Errors for a source stream that is unassigned or has nothing in it.
const TResStringRec svlRegExprNotAssignedSourceStream = ResStringOfText(u"The source stream is not assigned");
const TResStringRec svlRegExprEmptySourceStream = ResStringOfText(u"The source stream is empty");
// The quoted '+' and '*' are literal characters in the message, not placeholders.
const TResStringRec svlRegExprCantUsePlusQuantifier = ResStringOfText(u"The '+' quantifier cannot be applied here");
const TResStringRec svlRegExprCantUseStarQuantifier = ResStringOfText(u"The '*' quantifier cannot be applied here");
const TResStringRec svlRegExprCantCreateEmptyAlt = ResStringOfText(u"The alternative should not be empty");
const TResStringRec svlRegExprCantCreateEmptyBlock = ResStringOfText(u"The block should not be empty");
// Format strings with one %s each, filled with the offending text; formatting
// svlRegExprIllegalQuantifier with "{" gives Illegal quantifier '{'.
const TResStringRec svlRegExprIllegalSymbol = ResStringOfText(u"Illegal '%s'");
const TResStringRec svlRegExprIllegalQuantifier = ResStringOfText(u"Illegal quantifier '%s'");
const TResStringRec svlRegExprNotSupportQuantifier = ResStringOfText(u"The parameter quantifiers are not supported");
const TResStringRec svlRegExprIllegalIntegerValue = ResStringOfText(u"Illegal integer value");
const TResStringRec svlRegExprTooBigReferenceNumber = ResStringOfText(u"Too big reference number");
const TResStringRec svlRegExprCantCreateEmptyEnum = ResStringOfText(u"Can't create empty enumeration");
// Reported for a subrange written backwards, for example z-a, where the start character is not
// less than the end one.
const TResStringRec svlRegExprSubrangeOrder = ResStringOfText(u"The starting character of the subrange must be less than the finishing one");
// Two forms of the same error: the 0 variant takes no argument, while the next one takes one %s
// for the text found instead.
const TResStringRec svlRegExprHexNumberExpected0 = ResStringOfText(u"Hexadecimal number expected");
const TResStringRec svlRegExprHexNumberExpected = ResStringOfText(u"Hexadecimal number expected but '%s' found");
// Each takes one %s for the symbol that is missing or left over.
const TResStringRec svlRegExprMissing = ResStringOfText(u"Missing '%s'");
const TResStringRec svlRegExprUnnecessary = ResStringOfText(u"Unnecessary '%s'");
// The doubled backslash is a C++ escape, so the stored text holds a single backslash between the
// quotes.
const TResStringRec svlRegExprIncorrectSpace = ResStringOfText(u"The space character is not allowed after '\\'");
const TResStringRec svlRegExprNotCompiled = ResStringOfText(u"Regular expression is not compiled");
// Parameter quantifier errors; svlRegExprNotSupportQuantifier above covers the case where such
// quantifiers are not supported at all.
const TResStringRec svlRegExprIncorrectParameterQuantifier = ResStringOfText(u"Incorrect parameter quantifier");
const TResStringRec svlRegExprCantUseParameterQuantifier = ResStringOfText(u"The parameter quantifier cannot be applied here");
// Mask editor texts; this one ends in a colon, as a lead-in to further text.
const TResStringRec svlMaskEditRegExprError = ResStringOfText(u"Regular expression errors:");
const TResStringRec svlMaskEditInvalidEditValue = ResStringOfText(u"The edit value is invalid");
const TResStringRec svlMaskEditNoMask = ResStringOfText(u"None");
// Errors for mask collection files that are malformed or empty; vlSMaskEditMaskCollectionFiles
// names that kind of file.
const TResStringRec svlMaskEditIllegalFileFormat = ResStringOfText(u"Illegal file format");
const TResStringRec svlMaskEditEmptyMaskCollectionFile = ResStringOfText(u"The mask collection file is empty");
const TResStringRec svlMaskEditMaskCollectionFiles = ResStringOfText(u"Mask collection files");
// The last constant; its entry is also the last one in kResourceStrings, so both lists keep the
// same order.
const TResStringRec vlSSpinEditInvalidNumericValue = ResStringOfText(u"Invalid numeric value");

namespace {

// The product name passed by both Startup and Shutdown, so registration and removal name the same
// product.
const char16_t kProductName[] = u"NimboEditors Library";
// Counter passed to both the startup and the shutdown call. It sits in the anonymous namespace, so
// no other file can reach it.
Integer gStartCount = 0;

// In registration order.
const TnbResourceStringEntry kResourceStrings[] = {
    NB_RESOURCE_STRING(vlSEditButtonCancel),
    NB_RESOURCE_STRING(vlSEditButtonOK),
    NB_RESOURCE_STRING(vlSEditDateConvertError),
    NB_RESOURCE_STRING(vlSEditInvalidRepositoryItem),
    NB_RESOURCE_STRING(vlSEditNumericValueConvertError),
    NB_RESOURCE_STRING(vlSEditPopupCircularReferencingError),
    NB_RESOURCE_STRING(vlSEditPostError),
    NB_RESOURCE_STRING(vlSEditTimeConvertError),
    NB_RESOURCE_STRING(vlSEditValidateErrorText),
    NB_RESOURCE_STRING(vlSEditValueOutOfBounds),
    NB_RESOURCE_STRING(vlSEditCheckBoxChecked),
    NB_RESOURCE_STRING(vlSEditCheckBoxGrayed),
    NB_RESOURCE_STRING(vlSEditCheckBoxUnchecked),
    NB_RESOURCE_STRING(vlSRadioGroupDefaultCaption),
    NB_RESOURCE_STRING(vlSTextTrue),
    NB_RESOURCE_STRING(vlSTextFalse),
    NB_RESOURCE_STRING(vlSBlobButtonOK),
    NB_RESOURCE_STRING(vlSBlobButtonCancel),
    NB_RESOURCE_STRING(vlSBlobButtonClose),
    NB_RESOURCE_STRING(vlSBlobMemo),
    NB_RESOURCE_STRING(vlSBlobMemoEmpty),
    NB_RESOURCE_STRING(vlSBlobPicture),
    NB_RESOURCE_STRING(vlSBlobPictureEmpty),
    NB_RESOURCE_STRING(vlSMenuItemCaptionCut),
    NB_RESOURCE_STRING(vlSMenuItemCaptionCopy),
    NB_RESOURCE_STRING(vlSMenuItemCaptionPaste),
    NB_RESOURCE_STRING(vlSMenuItemCaptionDelete),
    NB_RESOURCE_STRING(vlSMenuItemCaptionLoad),
    NB_RESOURCE_STRING(vlSMenuItemCaptionSave),
    NB_RESOURCE_STRING(vlSDatePopupClear),
    NB_RESOURCE_STRING(vlSDatePopupNow),
    NB_RESOURCE_STRING(vlSDatePopupOK),
    NB_RESOURCE_STRING(vlSDatePopupToday),
    NB_RESOURCE_STRING(vlSDateError),
    NB_RESOURCE_STRING(svlSCalcError),
    NB_RESOURCE_STRING(svlSHyperLinkPrefix),
    NB_RESOURCE_STRING(svlSHyperLinkDoubleSlash),
    NB_RESOURCE_STRING(vlNavigatorHint_First),
    NB_RESOURCE_STRING(vlNavigatorHint_Prior),
    NB_RESOURCE_STRING(vlNavigatorHint_PriorPage),
    NB_RESOURCE_STRING(vlNavigatorHint_Next),
    NB_RESOURCE_STRING(vlNavigatorHint_NextPage),
    NB_RESOURCE_STRING(vlNavigatorHint_Last),
    NB_RESOURCE_STRING(vlNavigatorHint_Insert),
    NB_RESOURCE_STRING(vlNavigatorHint_Append),
    NB_RESOURCE_STRING(vlNavigatorHint_Delete),
    NB_RESOURCE_STRING(vlNavigatorHint_Edit),
    NB_RESOURCE_STRING(vlNavigatorHint_Post),
    NB_RESOURCE_STRING(vlNavigatorHint_Cancel),
    NB_RESOURCE_STRING(vlNavigatorHint_Refresh),
    NB_RESOURCE_STRING(vlNavigatorHint_SaveBookmark),
    NB_RESOURCE_STRING(vlNavigatorHint_GotoBookmark),
    NB_RESOURCE_STRING(vlNavigatorHint_Filter),
    NB_RESOURCE_STRING(vlNavigator_DeleteRecordQuestion),
    NB_RESOURCE_STRING(svlSEditRepositoryBlobItem),
    NB_RESOURCE_STRING(svlSEditRepositoryButtonItem),
    NB_RESOURCE_STRING(svlSEditRepositoryCalcItem),
    NB_RESOURCE_STRING(svlSEditRepositoryCheckBoxItem),
    NB_RESOURCE_STRING(svlSEditRepositoryComboBoxItem),
    NB_RESOURCE_STRING(svlSEditRepositoryCurrencyItem),
    NB_RESOURCE_STRING(svlSEditRepositoryDateItem),
    NB_RESOURCE_STRING(svlSEditRepositoryHyperLinkItem),
    NB_RESOURCE_STRING(svlSEditRepositoryImageComboBoxItem),
    NB_RESOURCE_STRING(svlSEditRepositoryImageItem),
    NB_RESOURCE_STRING(svlSEditRepositoryLookupComboBoxItem),
    NB_RESOURCE_STRING(svlSEditRepositoryMaskItem),
    NB_RESOURCE_STRING(svlSEditRepositoryMemoItem),
    NB_RESOURCE_STRING(svlSEditRepositoryMRUItem),
    NB_RESOURCE_STRING(svlSEditRepositoryPopupItem),
    NB_RESOURCE_STRING(svlSEditRepositorySpinItem),
    NB_RESOURCE_STRING(svlSEditRepositoryRadioGroupItem),
    NB_RESOURCE_STRING(svlSEditRepositoryTextItem),
    NB_RESOURCE_STRING(svlSEditRepositoryTimeItem),
    NB_RESOURCE_STRING(svlRegExprLine),
    NB_RESOURCE_STRING(svlRegExprChar),
    NB_RESOURCE_STRING(svlRegExprNotAssignedSourceStream),
    NB_RESOURCE_STRING(svlRegExprEmptySourceStream),
    NB_RESOURCE_STRING(svlRegExprCantUsePlusQuantifier),
    NB_RESOURCE_STRING(svlRegExprCantUseStarQuantifier),
    NB_RESOURCE_STRING(svlRegExprCantCreateEmptyAlt),
    NB_RESOURCE_STRING(svlRegExprCantCreateEmptyBlock),
    NB_RESOURCE_STRING(svlRegExprIllegalSymbol),
    NB_RESOURCE_STRING(svlRegExprIllegalQuantifier),
    NB_RESOURCE_STRING(svlRegExprNotSupportQuantifier),
    NB_RESOURCE_STRING(svlRegExprIllegalIntegerValue),
    NB_RESOURCE_STRING(svlRegExprTooBigReferenceNumber),
    NB_RESOURCE_STRING(svlRegExprCantCreateEmptyEnum),
    NB_RESOURCE_STRING(svlRegExprSubrangeOrder),
    NB_RESOURCE_STRING(svlRegExprHexNumberExpected0),
    NB_RESOURCE_STRING(svlRegExprHexNumberExpected),
    NB_RESOURCE_STRING(svlRegExprMissing),
    NB_RESOURCE_STRING(svlRegExprUnnecessary),
    NB_RESOURCE_STRING(svlRegExprIncorrectSpace),
    NB_RESOURCE_STRING(svlRegExprNotCompiled),
    NB_RESOURCE_STRING(svlRegExprIncorrectParameterQuantifier),
    NB_RESOURCE_STRING(svlRegExprCantUseParameterQuantifier),
    NB_RESOURCE_STRING(svlMaskEditRegExprError),
    NB_RESOURCE_STRING(svlMaskEditInvalidEditValue),
    NB_RESOURCE_STRING(svlMaskEditNoMask),
    NB_RESOURCE_STRING(svlMaskEditIllegalFileFormat),
    NB_RESOURCE_STRING(svlMaskEditEmptyMaskCollectionFile),
    NB_RESOURCE_STRING(svlMaskEditMaskCollectionFiles),
    NB_RESOURCE_STRING(vlSSpinEditInvalidNumericValue),
};

// Callback given to the registry; it receives the product's string set and adds the whole
// kResourceStrings table to it in one call.
void AddResourceStrings(TnbProductResourceStrings* AProduct) {
  nbAddResourceStrings(AProduct, kResourceStrings);
}

// Passes the counter, the product name and the callback; the strings themselves are added through
// AddResourceStrings, not here.
void Startup() { nbStartupProductResourceStrings(gStartCount, kProductName, &AddResourceStrings); }

// Undoes Startup for the same product name and counter.
void Shutdown() { nbShutdownProductResourceStrings(gStartCount, kProductName); }

}  // namespace

// Binds Startup and Shutdown as this unit's steps; nothing else in the file calls them.
CL_UNIT_STEPS(vlEditConsts, &Startup, &Shutdown);
