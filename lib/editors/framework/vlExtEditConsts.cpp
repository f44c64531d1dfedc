/*
 * Defines the extended editors' user-visible texts and publishes them, together with four
 * colour-name tables, under a reference-counted start-up and shut-down. The first Startup
 * registers the product with the resource-string repository and copies each static name array into
 * a vector of String held in gTables. The public accessors return references to those vectors, so
 * they are filled only between the first Startup and the matching last Shutdown, and empty
 * otherwise. Shutdown unregisters the product by the same name and resets every table.
 */
#include "lib/editors/framework/vlExtEditConsts.h"

#include <iterator>

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

// Each record is built from its literal text here; the same records are listed in kResourceStrings
// so the repository can offer them under the product name.
const TResStringRec svlSEditRepositoryColorComboBoxItem = ResStringOfText(u"ColorComboBox |Represents a editor with color functionality");
const TResStringRec svlSEditRepositoryFontNameComboBoxItem = ResStringOfText(u"FontNameComboBox |Represents a editor with font functionality");
const TResStringRec svlSEditRepositoryLabelItem = ResStringOfText(u"Label|Represents a Label");
const TResStringRec svlSEditRepositoryProgressBarItem = ResStringOfText(u"ProgressBar|Represents a ProgressBar");
const TResStringRec svlSEditRepositoryTrackBarItem = ResStringOfText(u"TrackBar|Represents a TrackBar");
const TResStringRec svlSEditRepositorySpinButtonItem = ResStringOfText(u"SpinButton|Represents a SpinButton");
const TResStringRec svlSEditRepositoryCheckComboBox = ResStringOfText(u"CheckComboBox|Represents a CheckComboBox");
const TResStringRec svlSEditRepositoryShellComboBoxItem = ResStringOfText(u"ShellComboBox|Represents a combo box with a dropdown shell tree view");
const TResStringRec svlSEditRepositoryCheckGroupItem = ResStringOfText(u"CheckGroup|Represents a group of check boxes");
const TResStringRec svlUDAssociated = ResStringOfText(u" is already associated with ");
const TResStringRec svlHotZoneStyleMediaPlayer9 = ResStringOfText(u"MediaPlayer9");
const TResStringRec svlHotZoneStyleMediaPlayer8 = ResStringOfText(u"MediaPlayer8");
const TResStringRec svlHotZoneStyleXPTaskBar = ResStringOfText(u"XPTaskBar");
const TResStringRec svlHotZoneStyleSimple = ResStringOfText(u"Simple");
const TResStringRec svlLoadingFonts = ResStringOfText(u"Loading ...");
// These two separators are plain punctuation with surrounding spaces, so code joining captions and
// states with them gets the spacing from the text itself.
const TResStringRec vlSEditCheckGroupCaptionStateDelimiter = ResStringOfText(u": ");
const TResStringRec vlSEditCheckGroupFilterColumnSeparator = ResStringOfText(u"; ");
const TResStringRec vlSEditCheckGroupChecked = ResStringOfText(u"Checked");
const TResStringRec vlSEditCheckGroupGrayed = ResStringOfText(u"Grayed");
const TResStringRec vlSEditCheckGroupUnchecked = ResStringOfText(u"Unchecked");
const TResStringRec vlSCheckComboBoxStatesItemsPropertyDlgCaption = ResStringOfText(u"vlCheckComboBox - CheckStates editor");
// The limit of 64 is only stated in the message text; nothing in this file enforces it.
const TResStringRec vlSCheckControlIncorrectItemCount = ResStringOfText(u"The number of items cannot be greater than 64, if the EditValueFormat is cvfInteger");
const TResStringRec vlSCheckGroupStatesItemsPropertyDlgCaption = ResStringOfText(u"vlCheckGroup - CheckStates editor");
const TResStringRec vlSCheckComboBoxEmptySelectionText = ResStringOfText(u"None selected");
const TResStringRec vlSColorComboBoxDefaultDescription = ResStringOfText(u"Color not selected");
const TResStringRec vlSEditRichEditLibraryError = ResStringOfText(u"Cannot load a RichEdit library");
const TResStringRec vlSEditRichEditLineInsertionError = ResStringOfText(u"RichEdit line insertion error");
const TResStringRec vlSEditRichEditLoadFail = ResStringOfText(u"Failed to Load Stream");
const TResStringRec vlSEditRichEditSaveFail = ResStringOfText(u"Failed to Save Stream");
const TResStringRec vlSEditRichEditSelectionSaveFail = ResStringOfText(u"Failed to selection Save Stream");
const TResStringRec vlSEditRichEditOleInterfaceFail = ResStringOfText(u"RichEdit: failed to get IRichEditOle interface");
const TResStringRec vlSEditRichEditCallBackFail = ResStringOfText(u"RichEdit: failed to set callback");
const TResStringRec vlSEditRichEditLinkFail = ResStringOfText(u"RichEdit: cannot link to an invalid source");
const TResStringRec svlSEditRepositoryRichEditItem = ResStringOfText(u"RichEdit|RichEdit control");
const TResStringRec vlSEditRichEditUndoCaption = ResStringOfText(u"&Undo");
const TResStringRec vlSEditRichEditRedoCaption = ResStringOfText(u"&Redo");
const TResStringRec vlSEditRichEditCutCaption = ResStringOfText(u"Cu&t");
const TResStringRec vlSEditRichEditCopyCaption = ResStringOfText(u"&Copy");
const TResStringRec vlSEditRichEditPasteCaption = ResStringOfText(u"&Paste");
const TResStringRec vlSEditRichEditDeleteCaption = ResStringOfText(u"&Delete");
const TResStringRec vlSEditRichEditSelectAllCaption = ResStringOfText(u"Select &All");

namespace {

// The one key for both RegisterProduct and UnRegisterProduct, so the two calls must keep using
// this same constant to pair up.
const char16_t kProductName[] = u"NimboEditorsEx Library";
// Nesting count of Startup calls not yet matched by Shutdown; it never goes below zero because
// Shutdown refuses to decrement it at zero.
Integer gStartCount = 0;

// Raw names for vlColorConstantNames; texts only, with no colour values, copied into
// gTables.Constants at start-up.
const char16_t* const kColorConstantNames[] = {
    u"clBlack", u"clMaroon", u"clGreen", u"clOlive", u"clNavy", u"clPurple", u"clTeal", u"clGray", u"clSilver",
    u"clRed", u"clLime", u"clYellow", u"clBlue", u"clFuchsia", u"clAqua", u"clWhite", u"clMoneyGreen", u"clSkyBlue",
    u"clCream", u"clMedGray", u"clActiveBorder", u"clActiveCaption", u"clAppWorkSpace", u"clBackground",
    u"clBtnFace", u"clBtnHighlight", u"clBtnShadow", u"clBtnText", u"clCaptionText", u"clDefault",
    u"clGradientActiveCaption", u"clGradientInactiveCaption", u"clGrayText", u"clHighlight", u"clHighlightText",
    u"clHotLight", u"clInactiveBorder", u"clInactiveCaption", u"clInactiveCaptionText", u"clInfoBk", u"clInfoText",
    u"clMenu", u"clMenuBar", u"clMenuHighlight", u"clMenuText", u"clNone", u"clScrollBar", u"cl3DDkShadow",
    u"cl3DLight", u"clWindow", u"clWindowFrame", u"clWindowText",
};

// Raw names for vlHTML4ColorNames, kept in the order written here, which Fill preserves.
const char16_t* const kHTML4ColorNames[] = {
    u"Black", u"Silver", u"Gray", u"White", u"Maroon", u"Red", u"Purple", u"Fuchsia", u"Green", u"Lime", u"Olive",
    u"Yellow", u"Navy", u"Blue", u"Teal", u"Aqua",
};

// Alphabetical source for vlWebColorNamesByName; adding a name here also means placing it in
// kWebColorNamesByHue if both lists are to hold the same set.
const char16_t* const kWebColorNamesByName[] = {
    u"AliceBlue", u"AntiqueWhite", u"Aqua", u"Aquamarine", u"Azure", u"Beige", u"Bisque", u"Black",
    u"BlanchedAlmond", u"Blue", u"BlueViolet", u"Brown", u"BurlyWood", u"CadetBlue", u"Chartreuse", u"Chocolate",
    u"Coral", u"CornflowerBlue", u"Cornsilk", u"Crimson", u"Cyan", u"DarkBlue", u"DarkCyan", u"DarkGoldenrod",
    u"DarkGray", u"DarkGreen", u"DarkKhaki", u"DarkMagenta", u"DarkOliveGreen", u"DarkOrange", u"DarkOrchid",
    u"DarkRed", u"DarkSalmon", u"DarkSeaGreen", u"DarkSlateBlue", u"DarkSlateGray", u"DarkTurquoise", u"DarkViolet",
    u"DeepPink", u"DeepSkyBlue", u"DimGray", u"DodgerBlue", u"FireBrick", u"FloralWhite", u"ForestGreen",
    u"Fuchsia", u"Gainsboro", u"GhostWhite", u"Gold", u"Goldenrod", u"Gray", u"Green", u"GreenYellow", u"Honeydew",
    u"HotPink", u"IndianRed", u"Indigo", u"Ivory", u"Khaki", u"Lavender", u"LavenderBlush", u"LawnGreen",
    u"LemonChiffon", u"LightBlue", u"LightCoral", u"LightCyan", u"LightGoldenrodYellow", u"LightGreen",
    u"LightGrey", u"LightPink", u"LightSalmon", u"LightSeaGreen", u"LightSkyBlue", u"LightSlateGray",
    u"LightSteelBlue", u"LightYellow", u"Lime", u"LimeGreen", u"Linen", u"Magenta", u"Maroon", u"MediumAquamarine",
    u"MediumBlue", u"MediumOrchid", u"MediumPurple", u"MediumSeaGreen", u"MediumSlateBlue", u"MediumSpringGreen",
    u"MediumTurquoise", u"MediumVioletRed", u"MidnightBlue", u"MintCream", u"MistyRose", u"Moccasin",
    u"NavajoWhite", u"Navy", u"OldLace", u"Olive", u"OliveDrab", u"Orange", u"OrangeRed", u"Orchid",
    u"PaleGoldenrod", u"PaleGreen", u"PaleTurquoise", u"PaleVioletRed", u"PapayaWhip", u"PeachPuff", u"Peru",
    u"Pink", u"Plum", u"PowderBlue", u"Purple", u"Red", u"RosyBrown", u"RoyalBlue", u"SaddleBrown", u"Salmon",
    u"SandyBrown", u"SeaGreen", u"Seashell", u"Sienna", u"Silver", u"SkyBlue", u"SlateBlue", u"SlateGray", u"Snow",
    u"SpringGreen", u"SteelBlue", u"Tan", u"Teal", u"Thistle", u"Tomato", u"Turquoise", u"Violet", u"Wheat",
    u"White", u"WhiteSmoke", u"Yellow", u"YellowGreen",
};

// The same web colour names as kWebColorNamesByName, ordered by hue instead of by name, for
// vlWebColorNamesByHue.
const char16_t* const kWebColorNamesByHue[] = {
    u"LightPink", u"Pink", u"Crimson", u"LavenderBlush", u"PaleVioletRed", u"HotPink", u"DeepPink",
    u"MediumVioletRed", u"Orchid", u"Thistle", u"Plum", u"Violet", u"Magenta", u"Fuchsia", u"DarkMagenta",
    u"Purple", u"MediumOrchid", u"DarkViolet", u"DarkOrchid", u"Indigo", u"BlueViolet", u"MediumPurple",
    u"MediumSlateBlue", u"SlateBlue", u"DarkSlateBlue", u"Lavender", u"GhostWhite", u"Blue", u"MediumBlue",
    u"MidnightBlue", u"DarkBlue", u"Navy", u"RoyalBlue", u"CornflowerBlue", u"LightSteelBlue", u"LightSlateGray",
    u"SlateGray", u"DodgerBlue", u"AliceBlue", u"SteelBlue", u"LightSkyBlue", u"SkyBlue", u"DeepSkyBlue",
    u"LightBlue", u"PowderBlue", u"CadetBlue", u"Azure", u"LightCyan", u"PaleTurquoise", u"Cyan", u"Aqua",
    u"DarkTurquoise", u"DarkSlateGray", u"DarkCyan", u"Teal", u"MediumTurquoise", u"LightSeaGreen", u"Turquoise",
    u"Aquamarine", u"MediumAquamarine", u"MediumSpringGreen", u"MintCream", u"SpringGreen", u"MediumSeaGreen",
    u"SeaGreen", u"Honeydew", u"LightGreen", u"PaleGreen", u"DarkSeaGreen", u"LimeGreen", u"Lime", u"ForestGreen",
    u"Green", u"DarkGreen", u"Chartreuse", u"LawnGreen", u"GreenYellow", u"DarkOliveGreen", u"YellowGreen",
    u"OliveDrab", u"Beige", u"LightGoldenrodYellow", u"Ivory", u"LightYellow", u"Yellow", u"Olive", u"DarkKhaki",
    u"LemonChiffon", u"PaleGoldenrod", u"Khaki", u"Gold", u"Cornsilk", u"Goldenrod", u"DarkGoldenrod",
    u"FloralWhite", u"OldLace", u"Wheat", u"Moccasin", u"Orange", u"PapayaWhip", u"BlanchedAlmond", u"NavajoWhite",
    u"AntiqueWhite", u"Tan", u"BurlyWood", u"Bisque", u"DarkOrange", u"Linen", u"Peru", u"PeachPuff", u"SandyBrown",
    u"Chocolate", u"SaddleBrown", u"Seashell", u"Sienna", u"LightSalmon", u"Coral", u"OrangeRed", u"DarkSalmon",
    u"Tomato", u"MistyRose", u"Salmon", u"Snow", u"LightCoral", u"RosyBrown", u"IndianRed", u"Red", u"Brown",
    u"FireBrick", u"DarkRed", u"Maroon", u"White", u"WhiteSmoke", u"Gainsboro", u"LightGrey", u"Silver",
    u"DarkGray", u"Gray", u"DimGray", u"Black",
};

// Owns the runtime copies of the four name arrays; a default-constructed value has all four
// vectors empty, which is the state Shutdown restores.
struct TColorNameTables {
  std::vector<String> Constants, HTML4, ByName, ByHue;
};
// Single shared instance behind every accessor; only Startup fills it and only Shutdown clears it.
TColorNameTables gTables;

// N is deduced from the array's declared size, so the whole array is copied, with no separate
// count to keep in step when names are added.
template <size_t N>
void Fill(std::vector<String>& ATable, const char16_t* const (&ANames)[N]) {
  // Replaces any previous contents and converts each char16_t pointer into its own String, so the
  // vector does not refer back to the literals.
  ATable.assign(std::begin(ANames), std::end(ANames));
}

// In registration order.
const TnbResourceStringEntry kResourceStrings[] = {
    NB_RESOURCE_STRING(svlSEditRepositoryColorComboBoxItem),
    NB_RESOURCE_STRING(svlSEditRepositoryFontNameComboBoxItem),
    NB_RESOURCE_STRING(svlSEditRepositoryLabelItem),
    NB_RESOURCE_STRING(svlSEditRepositoryProgressBarItem),
    NB_RESOURCE_STRING(svlSEditRepositoryTrackBarItem),
    NB_RESOURCE_STRING(svlSEditRepositorySpinButtonItem),
    NB_RESOURCE_STRING(svlSEditRepositoryCheckComboBox),
    NB_RESOURCE_STRING(svlSEditRepositoryShellComboBoxItem),
    NB_RESOURCE_STRING(svlSEditRepositoryCheckGroupItem),
    NB_RESOURCE_STRING(svlUDAssociated),
    NB_RESOURCE_STRING(svlHotZoneStyleMediaPlayer9),
    NB_RESOURCE_STRING(svlHotZoneStyleMediaPlayer8),
    NB_RESOURCE_STRING(svlHotZoneStyleXPTaskBar),
    NB_RESOURCE_STRING(svlHotZoneStyleSimple),
    NB_RESOURCE_STRING(svlLoadingFonts),
    NB_RESOURCE_STRING(vlSEditCheckGroupCaptionStateDelimiter),
    NB_RESOURCE_STRING(vlSEditCheckGroupFilterColumnSeparator),
    NB_RESOURCE_STRING(vlSEditCheckGroupChecked),
    NB_RESOURCE_STRING(vlSEditCheckGroupGrayed),
    NB_RESOURCE_STRING(vlSEditCheckGroupUnchecked),
    NB_RESOURCE_STRING(vlSCheckComboBoxStatesItemsPropertyDlgCaption),
    NB_RESOURCE_STRING(vlSCheckControlIncorrectItemCount),
    NB_RESOURCE_STRING(vlSCheckGroupStatesItemsPropertyDlgCaption),
    NB_RESOURCE_STRING(vlSCheckComboBoxEmptySelectionText),
    NB_RESOURCE_STRING(vlSColorComboBoxDefaultDescription),
    NB_RESOURCE_STRING(vlSEditRichEditLibraryError),
    NB_RESOURCE_STRING(vlSEditRichEditLineInsertionError),
    NB_RESOURCE_STRING(vlSEditRichEditLoadFail),
    NB_RESOURCE_STRING(vlSEditRichEditSaveFail),
    NB_RESOURCE_STRING(vlSEditRichEditSelectionSaveFail),
    NB_RESOURCE_STRING(vlSEditRichEditOleInterfaceFail),
    NB_RESOURCE_STRING(vlSEditRichEditCallBackFail),
    NB_RESOURCE_STRING(vlSEditRichEditLinkFail),
    NB_RESOURCE_STRING(svlSEditRepositoryRichEditItem),
    NB_RESOURCE_STRING(vlSEditRichEditUndoCaption),
    NB_RESOURCE_STRING(vlSEditRichEditRedoCaption),
    NB_RESOURCE_STRING(vlSEditRichEditCutCaption),
    NB_RESOURCE_STRING(vlSEditRichEditCopyCaption),
    NB_RESOURCE_STRING(vlSEditRichEditPasteCaption),
    NB_RESOURCE_STRING(vlSEditRichEditDeleteCaption),
    NB_RESOURCE_STRING(vlSEditRichEditSelectAllCaption),
};

// Callback handed to RegisterProduct; it passes the whole kResourceStrings table to the product in
// one call.
void AddResourceStrings(TnbProductResourceStrings* AProduct) { nbAddResourceStrings(AProduct, kResourceStrings); }

// Runs as the unit's start step; only the call that raises the count from 0 to 1 does any work.
void Startup() {
  // A second Startup, for example, raises the count to 2 and returns at once, leaving the
  // registration and the already filled tables as they are.
  if (++gStartCount != 1) return;
  // Registers a callback, not the strings themselves, under kProductName.
  nbResourceStringsRepository()->RegisterProduct(kProductName, &AddResourceStrings);
  // Filled after registration; until this point the accessors would still return empty vectors.
  Fill(gTables.Constants, kColorConstantNames);
  Fill(gTables.HTML4, kHTML4ColorNames);
  Fill(gTables.ByName, kWebColorNamesByName);
  Fill(gTables.ByHue, kWebColorNamesByHue);
}

// Runs as the unit's stop step; only the Shutdown that brings the count back to 0 undoes Startup.
void Shutdown() {
  // Without the zero check, an unmatched Shutdown would drive the count to -1, and the next
  // Startup would then reach only 0 and skip initialisation.
  if (gStartCount == 0 || --gStartCount != 0) return;
  // Uses the same kProductName as Startup so the registration is removed.
  nbResourceStringsRepository()->UnRegisterProduct(kProductName);
  // Assigning a fresh value empties all four vectors in place; references from the accessors stay
  // bound to the same vectors, but iterators and element references taken earlier do not survive
  // this.
  gTables = TColorNameTables();
}

}  // namespace

// Hands Startup and Shutdown to the unit-step mechanism under the name vlExtEditConsts.
CL_UNIT_STEPS(vlExtEditConsts, &Startup, &Shutdown);

// Returns a reference, not a copy, so callers see the current contents: filled while the unit is
// started, empty before and after.
const std::vector<String>& vlColorConstantNames() { return gTables.Constants; }
const std::vector<String>& vlHTML4ColorNames() { return gTables.HTML4; }
const std::vector<String>& vlWebColorNamesByName() { return gTables.ByName; }
const std::vector<String>& vlWebColorNamesByHue() { return gTables.ByHue; }
