#include "lib/bars/core/nbBarStrs.h"

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

// Texts exactly as shown, leading, trailing and doubled spaces included.
const TResStringRec nbSBAR_LOOKUPDIALOGCAPTION = ResStringOfText(u"Select value");
const TResStringRec nbSBAR_LOOKUPDIALOGOK = ResStringOfText(u"OK");
const TResStringRec nbSBAR_LOOKUPDIALOGCANCEL = ResStringOfText(u"Cancel");
const TResStringRec nbSBAR_DIALOGOK = ResStringOfText(u"OK");
const TResStringRec nbSBAR_DIALOGCANCEL = ResStringOfText(u"Cancel");
const TResStringRec nbSBAR_COLOR_STR_0 = ResStringOfText(u"Black");
const TResStringRec nbSBAR_COLOR_STR_1 = ResStringOfText(u"Maroon");
const TResStringRec nbSBAR_COLOR_STR_2 = ResStringOfText(u"Green");
const TResStringRec nbSBAR_COLOR_STR_3 = ResStringOfText(u"Olive");
const TResStringRec nbSBAR_COLOR_STR_4 = ResStringOfText(u"Navy");
const TResStringRec nbSBAR_COLOR_STR_5 = ResStringOfText(u"Purple");
const TResStringRec nbSBAR_COLOR_STR_6 = ResStringOfText(u"Teal");
const TResStringRec nbSBAR_COLOR_STR_7 = ResStringOfText(u"Gray");
const TResStringRec nbSBAR_COLOR_STR_8 = ResStringOfText(u"Silver");
const TResStringRec nbSBAR_COLOR_STR_9 = ResStringOfText(u"Red");
const TResStringRec nbSBAR_COLOR_STR_10 = ResStringOfText(u"Lime");
const TResStringRec nbSBAR_COLOR_STR_11 = ResStringOfText(u"Yellow");
const TResStringRec nbSBAR_COLOR_STR_12 = ResStringOfText(u"Blue");
const TResStringRec nbSBAR_COLOR_STR_13 = ResStringOfText(u"Fuchsia");
const TResStringRec nbSBAR_COLOR_STR_14 = ResStringOfText(u"Aqua");
const TResStringRec nbSBAR_COLOR_STR_15 = ResStringOfText(u"White");
const TResStringRec nbSBAR_COLORAUTOTEXT = ResStringOfText(u"(automatic)");
const TResStringRec nbSBAR_COLORCUSTOMTEXT = ResStringOfText(u"(custom)");
const TResStringRec nbSBAR_DATETODAY = ResStringOfText(u"Today");
const TResStringRec nbSBAR_DATECLEAR = ResStringOfText(u"Clear");
const TResStringRec nbSBAR_DATEDIALOGCAPTION = ResStringOfText(u"Select the date");
const TResStringRec nbSBAR_TREEVIEWDIALOGCAPTION = ResStringOfText(u"Select item");
const TResStringRec nbSBAR_IMAGEDIALOGCAPTION = ResStringOfText(u"Select item");
const TResStringRec nbSBAR_IMAGEINDEX = ResStringOfText(u"Image Index");
const TResStringRec nbSBAR_IMAGETEXT = ResStringOfText(u"Text");
const TResStringRec nbSBAR_PLACEFORCONTROL = ResStringOfText(u"The place for the ");
const TResStringRec nbSBAR_CANTASSIGNCONTROL =
    ResStringOfText(u"You cannot assign the same control to more than one TnbBarControlContainerItem");
const TResStringRec nbSBAR_VLEDITVALUEDIALOGCAPTION = ResStringOfText(u"Enter value");
const TResStringRec nbSBAR_WANTTORESETTOOLBAR =
    ResStringOfText(u"Are you sure you want to reset the changes made to the '%s' toolbar?");
const TResStringRec nbSBAR_WANTTORESETUSAGEDATA =
    ResStringOfText(u"This will delete the record of the commands you've used in this application and restore the default set of visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you want to proceed?");
const TResStringRec nbSBAR_BARMANAGERMORETHANONE =
    ResStringOfText(u"A control should contain only a single TnbBarManager");
const TResStringRec nbSBAR_BARMANAGERBADOWNER =
    ResStringOfText(u"TnbBarManager should have TWinControl as its Owner");
const TResStringRec nbSBAR_NOBARMANAGERS = ResStringOfText(u"There are no TnbBarManagers available");
const TResStringRec nbSBAR_WANTTODELETETOOLBAR =
    ResStringOfText(u"Are you sure you want to delete the '%s' toolbar?");
const TResStringRec nbSBAR_WANTTODELETETOOLBARS =
    ResStringOfText(u"Are you sure you want to delete selected toolbars?");
const TResStringRec nbSBAR_WANTTODELETECATEGORY =
    ResStringOfText(u"Are you sure you want to delete the '%s' category?");
const TResStringRec nbSBAR_WANTTOCLEARCOMMANDS =
    ResStringOfText(u"Are you sure you want to delete all commands in the '%s' category?");
const TResStringRec nbSBAR_RECURSIVEMENUS = ResStringOfText(u"You cannot create recursive menus");
const TResStringRec nbSBAR_COMMANDNAMECANNOTBEBLANK =
    ResStringOfText(u"A command name cannot be blank. Please enter a name.");
const TResStringRec nbSBAR_TOOLBAREXISTS =
    ResStringOfText(u"A toolbar named '%s' already exists. Type another name.");
const TResStringRec nbSBAR_RECURSIVEGROUPS = ResStringOfText(u"You cannot create recursive groups");
const TResStringRec nbSBAR_WANTTODELETECOMPLEXITEM =
    ResStringOfText(u"One of the selected objects is an item which has several links. Are you sure you want to delete these links?");
const TResStringRec nbSBAR_CANTPLACEQUICKACCESSGROUPBUTTON =
    ResStringOfText(u"You can place TnbRibbonQuickAccessGroupButton only on TnbRibbonQuickAccessToolbar");
const TResStringRec nbSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON =
    ResStringOfText(u"Quick Access Group Button's Toolbar is not docked in the Ribbon");
const TResStringRec nbSBAR_QUICKACCESSALREADYHASGROUPBUTTON =
    ResStringOfText(u"The Quick Access Toolbar already contains GroupButton with the same toolbar");
const TResStringRec nbSBAR_CANTPLACESEPARATOR =
    ResStringOfText(u"A separator item cannot be placed on the specified toolbar");
const TResStringRec nbSBAR_CANTPLACERIBBONGALLERY =
    ResStringOfText(u"You can place TnbRibbonGalleryItem only on the Ribbon");
const TResStringRec nbSBAR_CANTMERGEBARMANAGER = ResStringOfText(u"You cannot merge with the specified bar manager");
const TResStringRec nbSBAR_CANTMERGETOOLBAR = ResStringOfText(u"You cannot merge with the specified toolbar");
const TResStringRec nbSBAR_CANTMERGEWITHMERGEDTOOLBAR =
    ResStringOfText(u"You cannot merge a toolbar with a toolbar that is already merged");
const TResStringRec nbSBAR_CANTUNMERGETOOLBAR = ResStringOfText(u"You cannot unmerge the specified toolbar");
const TResStringRec nbSBAR_ONEOFTOOLBARSALREADYMERGED =
    ResStringOfText(u"One of the toolbars of the specified bar manager is already merged");
const TResStringRec nbSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS =
    ResStringOfText(u"One of the toolbars of the specified bar manager has merged toolbars");
const TResStringRec nbSBAR_TOOLBARHASMERGEDTOOLBARS = ResStringOfText(u"The '%s' toolbar has merged toolbars");
const TResStringRec nbSBAR_TOOLBARSALREADYMERGED =
    ResStringOfText(u"The '%s' toolbar is already merged with the '%s' toolbar");
const TResStringRec nbSBAR_TOOLBARSARENOTMERGED =
    ResStringOfText(u"The '%s' toolbar is not merged with the '%s' toolbar");
const TResStringRec nbSBAR_DEFAULTCATEGORYNAME = ResStringOfText(u"Default");
const TResStringRec nbSBAR_NEWBUTTONCAPTION = ResStringOfText(u"New Button");
const TResStringRec nbSBAR_NEWITEMCAPTION = ResStringOfText(u"New Item");
const TResStringRec nbSBAR_NEWRIBBONGALLERYITEMCAPTION = ResStringOfText(u"New Gallery");
const TResStringRec nbSBAR_NEWSEPARATORCAPTION = ResStringOfText(u"New Separator");
const TResStringRec nbSBAR_NEWSUBITEMCAPTION = ResStringOfText(u"New SubItem");
const TResStringRec nbSBAR_CP_ADDSUBITEM = ResStringOfText(u"Add &SubItem");
const TResStringRec nbSBAR_CP_ADDBUTTON = ResStringOfText(u"Add &Button");
const TResStringRec nbSBAR_CP_ADDLARGEBUTTON = ResStringOfText(u"Add L&argeButton");
const TResStringRec nbSBAR_CP_ADDSEPARATOR = ResStringOfText(u"Add &Separator");
const TResStringRec nbSBAR_CP_ADDNBITEM = ResStringOfText(u"Add &Item");
const TResStringRec nbSBAR_CP_ADDVLITEM = ResStringOfText(u"Add &vlEditItem");
const TResStringRec nbSBAR_CP_ADDGROUPBUTTON = ResStringOfText(u"Add Gro&upButton");
const TResStringRec nbSBAR_CP_DELETEITEM = ResStringOfText(u"Delete Item");
const TResStringRec nbSBAR_CP_DELETELINK = ResStringOfText(u"Delete Link");
const TResStringRec nbSBAR_CP_RESET = ResStringOfText(u"&Reset");
const TResStringRec nbSBAR_CP_DELETE = ResStringOfText(u"&Delete");
const TResStringRec nbSBAR_CP_NAME = ResStringOfText(u"&Name:");
const TResStringRec nbSBAR_CP_CAPTION = ResStringOfText(u"&Caption:");
const TResStringRec nbSBAR_CP_BUTTONPAINTSTYLEMENU = ResStringOfText(u"Button Paint &Style");
const TResStringRec nbSBAR_CP_DEFAULTSTYLE = ResStringOfText(u"Defa&ult style");
const TResStringRec nbSBAR_CP_TEXTONLYALWAYS = ResStringOfText(u"&Text Only (Always)");
const TResStringRec nbSBAR_CP_TEXTONLYINMENUS = ResStringOfText(u"Text &Only (in Menus)");
const TResStringRec nbSBAR_CP_IMAGEANDTEXT = ResStringOfText(u"Image &and Text");
const TResStringRec nbSBAR_CP_BEGINAGROUP = ResStringOfText(u"Begin a &Group");
const TResStringRec nbSBAR_CP_VISIBLE = ResStringOfText(u"&Visible");
const TResStringRec nbSBAR_CP_MOSTRECENTLYUSED = ResStringOfText(u"&Most recently used");
const TResStringRec nbSBAR_CP_DISTRIBUTED = ResStringOfText(u"Dis&tributed");
const TResStringRec nbSBAR_CP_POSITIONMENU = ResStringOfText(u"&Position");
const TResStringRec nbSBAR_CP_VIEWLEVELSMENU = ResStringOfText(u"View&Levels");
const TResStringRec nbSBAR_CP_ALLVIEWLEVELS = ResStringOfText(u"All");
const TResStringRec nbSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX = ResStringOfText(u" ONLY");
const TResStringRec nbSBAR_CP_BUTTONGROUPMENU = ResStringOfText(u"ButtonG&roup");
const TResStringRec nbSBAR_CP_BUTTONGROUP = ResStringOfText(u"Group");
const TResStringRec nbSBAR_CP_BUTTONUNGROUP = ResStringOfText(u"Ungroup");
const TResStringRec nbSBAR_ADDEX = ResStringOfText(u"Add...");
const TResStringRec nbSBAR_RENAMEEX = ResStringOfText(u"Rename...");
const TResStringRec nbSBAR_DELETE = ResStringOfText(u"Delete");
const TResStringRec nbSBAR_CLEAR = ResStringOfText(u"Clear");
const TResStringRec nbSBAR_VISIBLE = ResStringOfText(u"Visible");
const TResStringRec nbSBAR_OK = ResStringOfText(u"OK");
const TResStringRec nbSBAR_CANCEL = ResStringOfText(u"Cancel");
const TResStringRec nbSBAR_SUBMENUEDITOR = ResStringOfText(u"SubMenu Editor...");
const TResStringRec nbSBAR_SUBMENUEDITORCAPTION = ResStringOfText(u"NimboBars SubMenu Editor");
const TResStringRec nbSBAR_INSERTEX = ResStringOfText(u"Insert...");
const TResStringRec nbSBAR_MOVEUP = ResStringOfText(u"Move Up");
const TResStringRec nbSBAR_MOVEDOWN = ResStringOfText(u"Move Down");
const TResStringRec nbSBAR_POPUPMENUEDITOR = ResStringOfText(u"PopupMenu Editor...");
const TResStringRec nbSBAR_TABSHEET1 = ResStringOfText(u" Toolbars ");
const TResStringRec nbSBAR_TABSHEET2 = ResStringOfText(u" Commands ");
const TResStringRec nbSBAR_TABSHEET3 = ResStringOfText(u" Options ");
const TResStringRec nbSBAR_TOOLBARS = ResStringOfText(u"Toolb&ars:");
const TResStringRec nbSBAR_TNEW = ResStringOfText(u"&New...");
const TResStringRec nbSBAR_TRENAME = ResStringOfText(u"R&ename...");
const TResStringRec nbSBAR_TDELETE = ResStringOfText(u"&Delete");
const TResStringRec nbSBAR_TRESET = ResStringOfText(u"&Reset...");
const TResStringRec nbSBAR_CLOSE = ResStringOfText(u"Close");
const TResStringRec nbSBAR_CAPTION = ResStringOfText(u"Customize");
const TResStringRec nbSBAR_CATEGORIES = ResStringOfText(u"Cate&gories:");
const TResStringRec nbSBAR_COMMANDS = ResStringOfText(u"Comman&ds:");
const TResStringRec nbSBAR_DESCRIPTION = ResStringOfText(u"Description  ");
const TResStringRec nbSBAR_MDIMINIMIZE = ResStringOfText(u"Minimize Window");
const TResStringRec nbSBAR_MDIRESTORE = ResStringOfText(u"Restore Window");
const TResStringRec nbSBAR_MDICLOSE = ResStringOfText(u"Close Window");
const TResStringRec nbSBAR_CUSTOMIZE = ResStringOfText(u"&Customize...");
const TResStringRec nbSBAR_ADDREMOVEBUTTONS = ResStringOfText(u"&Add or Remove Buttons");
const TResStringRec nbSBAR_MOREBUTTONS = ResStringOfText(u"More Buttons");
const TResStringRec nbSBAR_RESETTOOLBAR = ResStringOfText(u"&Reset Toolbar");
const TResStringRec nbSBAR_EXPAND = ResStringOfText(u"Expand (Ctrl-Down)");
const TResStringRec nbSBAR_DRAGTOMAKEMENUFLOAT = ResStringOfText(u"Drag to make this menu float");
const TResStringRec nbSBAR_MORECOMMANDS = ResStringOfText(u"&More Commands...");
const TResStringRec nbSBAR_SHOWBELOWRIBBON = ResStringOfText(u"&Show Quick Access Toolbar Below the Ribbon");
const TResStringRec nbSBAR_SHOWABOVERIBBON = ResStringOfText(u"&Show Quick Access Toolbar Above the Ribbon");
const TResStringRec nbSBAR_MINIMIZERIBBON = ResStringOfText(u"Mi&nimize the Ribbon");
const TResStringRec nbSBAR_ADDTOQAT = ResStringOfText(u"&Add to Quick Access Toolbar");
const TResStringRec nbSBAR_ADDTOQATITEMNAME = ResStringOfText(u"&Add %s to Quick Access Toolbar");
const TResStringRec nbSBAR_REMOVEFROMQAT = ResStringOfText(u"&Remove from Quick Access Toolbar");
const TResStringRec nbSBAR_CUSTOMIZEQAT = ResStringOfText(u"Customize Quick Access Toolbar");
const TResStringRec nbSBAR_ADDGALLERYNAME = ResStringOfText(u"Gallery");
const TResStringRec nbSBAR_SHOWALLGALLERYGROUPS = ResStringOfText(u"Show all groups");
const TResStringRec nbSBAR_HIDEALLGALLERYGROUPS = ResStringOfText(u"Hide all groups");
const TResStringRec nbSBAR_CLEARGALLERYFILTER = ResStringOfText(u"Clear filter");
const TResStringRec nbSBAR_GALLERYEMPTYFILTERCAPTION = ResStringOfText(u"<empty>");
const TResStringRec nbSBAR_TOOLBARNEWNAME = ResStringOfText(u"Custom ");
const TResStringRec nbSBAR_CATEGORYADD = ResStringOfText(u"Add Category");
const TResStringRec nbSBAR_CATEGORYINSERT = ResStringOfText(u"Insert Category");
const TResStringRec nbSBAR_CATEGORYRENAME = ResStringOfText(u"Rename Category");
const TResStringRec nbSBAR_TOOLBARADD = ResStringOfText(u"Add Toolbar");
const TResStringRec nbSBAR_TOOLBARRENAME = ResStringOfText(u"Rename Toolbar");
const TResStringRec nbSBAR_CATEGORYNAME = ResStringOfText(u"&Category name:");
const TResStringRec nbSBAR_TOOLBARNAME = ResStringOfText(u"&Toolbar name:");
const TResStringRec nbSBAR_CUSTOMIZINGFORM = ResStringOfText(u"Customization Form...");
const TResStringRec nbSBAR_MODIFY = ResStringOfText(u"... modify");
const TResStringRec nbSBAR_PERSMENUSANDTOOLBARS = ResStringOfText(u"Personalized Menus and Toolbars  ");
const TResStringRec nbSBAR_MENUSSHOWRECENTITEMS = ResStringOfText(u"Me&nus show recently used commands first");
const TResStringRec nbSBAR_SHOWFULLMENUSAFTERDELAY = ResStringOfText(u"Show f&ull menus after a short delay");
const TResStringRec nbSBAR_RESETUSAGEDATA = ResStringOfText(u"&Reset my usage data");
const TResStringRec nbSBAR_OTHEROPTIONS = ResStringOfText(u"Other  ");
const TResStringRec nbSBAR_LARGEICONS = ResStringOfText(u"&Large icons");
const TResStringRec nbSBAR_HINTOPT1 = ResStringOfText(u"Show Tool&Tips on toolbars");
const TResStringRec nbSBAR_HINTOPT2 = ResStringOfText(u"Show s&hortcut keys in ToolTips");
const TResStringRec nbSBAR_MENUANIMATIONS = ResStringOfText(u"&Menu animations:");
const TResStringRec nbSBAR_MENUANIM1 = ResStringOfText(u"(None)");
const TResStringRec nbSBAR_MENUANIM2 = ResStringOfText(u"Random");
const TResStringRec nbSBAR_MENUANIM3 = ResStringOfText(u"Unfold");
const TResStringRec nbSBAR_MENUANIM4 = ResStringOfText(u"Slide");
const TResStringRec nbSBAR_MENUANIM5 = ResStringOfText(u"Fade");
const TResStringRec nbSBAR_CANTFINDBARMANAGERFORSTATUSBAR =
    ResStringOfText(u"A bar manager cannot be found for the status bar");
const TResStringRec nbSBAR_BUTTONDEFAULTACTIONDESCRIPTION = ResStringOfText(u"Press");
const TResStringRec SBlob = ResStringOfText(u"(Blob)");
const TResStringRec nbSBAR_GDIPLUSNEEDED = ResStringOfText(u"%s requires the Microsoft GDI+ library to be installed");
const TResStringRec nbSBAR_RIBBONMORETHANONE = ResStringOfText(u"There should be only one %s instance on the form");
const TResStringRec nbSBAR_RIBBONBADOWNER = ResStringOfText(u"%s should have TCustomForm as its Owner");
const TResStringRec nbSBAR_RIBBONBADPARENT = ResStringOfText(u"%s should have TCustomForm as its Parent");
const TResStringRec nbSBAR_RIBBONADDTAB = ResStringOfText(u"Add Tab");
const TResStringRec nbSBAR_RIBBONDELETETAB = ResStringOfText(u"Delete Tab");
const TResStringRec nbSBAR_RIBBONADDEMPTYGROUP = ResStringOfText(u"Add Empty Group");
const TResStringRec nbSBAR_RIBBONADDGROUPWITHTOOLBAR = ResStringOfText(u"Add Group With Toolbar");
const TResStringRec nbSBAR_RIBBONDELETEGROUP = ResStringOfText(u"Delete Group");
const TResStringRec nbSBAR_ACCESSIBILITY_RIBBONNAME = ResStringOfText(u"Ribbon");
const TResStringRec nbSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME = ResStringOfText(u"Ribbon Tabs");

namespace {

const char16_t kProductName[] = u"NimboBars";
Integer gStartCount = 0;

// One Add per string, in the order the texts are listed above.
void AddResourceStrings(TnbProductResourceStrings* AProduct) {
  AProduct->Add(u"nbSBAR_LOOKUPDIALOGCAPTION", &nbSBAR_LOOKUPDIALOGCAPTION);
  AProduct->Add(u"nbSBAR_LOOKUPDIALOGOK", &nbSBAR_LOOKUPDIALOGOK);
  AProduct->Add(u"nbSBAR_LOOKUPDIALOGCANCEL", &nbSBAR_LOOKUPDIALOGCANCEL);
  AProduct->Add(u"nbSBAR_DIALOGOK", &nbSBAR_DIALOGOK);
  AProduct->Add(u"nbSBAR_DIALOGCANCEL", &nbSBAR_DIALOGCANCEL);
  AProduct->Add(u"nbSBAR_COLOR_STR_0", &nbSBAR_COLOR_STR_0);
  AProduct->Add(u"nbSBAR_COLOR_STR_1", &nbSBAR_COLOR_STR_1);
  AProduct->Add(u"nbSBAR_COLOR_STR_2", &nbSBAR_COLOR_STR_2);
  AProduct->Add(u"nbSBAR_COLOR_STR_3", &nbSBAR_COLOR_STR_3);
  AProduct->Add(u"nbSBAR_COLOR_STR_4", &nbSBAR_COLOR_STR_4);
  AProduct->Add(u"nbSBAR_COLOR_STR_5", &nbSBAR_COLOR_STR_5);
  AProduct->Add(u"nbSBAR_COLOR_STR_6", &nbSBAR_COLOR_STR_6);
  AProduct->Add(u"nbSBAR_COLOR_STR_7", &nbSBAR_COLOR_STR_7);
  AProduct->Add(u"nbSBAR_COLOR_STR_8", &nbSBAR_COLOR_STR_8);
  AProduct->Add(u"nbSBAR_COLOR_STR_9", &nbSBAR_COLOR_STR_9);
  AProduct->Add(u"nbSBAR_COLOR_STR_10", &nbSBAR_COLOR_STR_10);
  AProduct->Add(u"nbSBAR_COLOR_STR_11", &nbSBAR_COLOR_STR_11);
  AProduct->Add(u"nbSBAR_COLOR_STR_12", &nbSBAR_COLOR_STR_12);
  AProduct->Add(u"nbSBAR_COLOR_STR_13", &nbSBAR_COLOR_STR_13);
  AProduct->Add(u"nbSBAR_COLOR_STR_14", &nbSBAR_COLOR_STR_14);
  AProduct->Add(u"nbSBAR_COLOR_STR_15", &nbSBAR_COLOR_STR_15);
  AProduct->Add(u"nbSBAR_COLORAUTOTEXT", &nbSBAR_COLORAUTOTEXT);
  AProduct->Add(u"nbSBAR_COLORCUSTOMTEXT", &nbSBAR_COLORCUSTOMTEXT);
  AProduct->Add(u"nbSBAR_DATETODAY", &nbSBAR_DATETODAY);
  AProduct->Add(u"nbSBAR_DATECLEAR", &nbSBAR_DATECLEAR);
  AProduct->Add(u"nbSBAR_DATEDIALOGCAPTION", &nbSBAR_DATEDIALOGCAPTION);
  AProduct->Add(u"nbSBAR_TREEVIEWDIALOGCAPTION", &nbSBAR_TREEVIEWDIALOGCAPTION);
  AProduct->Add(u"nbSBAR_IMAGEDIALOGCAPTION", &nbSBAR_IMAGEDIALOGCAPTION);
  AProduct->Add(u"nbSBAR_IMAGEINDEX", &nbSBAR_IMAGEINDEX);
  AProduct->Add(u"nbSBAR_IMAGETEXT", &nbSBAR_IMAGETEXT);
  AProduct->Add(u"nbSBAR_PLACEFORCONTROL", &nbSBAR_PLACEFORCONTROL);
  AProduct->Add(u"nbSBAR_CANTASSIGNCONTROL", &nbSBAR_CANTASSIGNCONTROL);
  AProduct->Add(u"nbSBAR_VLEDITVALUEDIALOGCAPTION", &nbSBAR_VLEDITVALUEDIALOGCAPTION);
  AProduct->Add(u"nbSBAR_WANTTORESETTOOLBAR", &nbSBAR_WANTTORESETTOOLBAR);
  AProduct->Add(u"nbSBAR_WANTTORESETUSAGEDATA", &nbSBAR_WANTTORESETUSAGEDATA);
  AProduct->Add(u"nbSBAR_BARMANAGERMORETHANONE", &nbSBAR_BARMANAGERMORETHANONE);
  AProduct->Add(u"nbSBAR_BARMANAGERBADOWNER", &nbSBAR_BARMANAGERBADOWNER);
  AProduct->Add(u"nbSBAR_NOBARMANAGERS", &nbSBAR_NOBARMANAGERS);
  AProduct->Add(u"nbSBAR_WANTTODELETETOOLBAR", &nbSBAR_WANTTODELETETOOLBAR);
  AProduct->Add(u"nbSBAR_WANTTODELETETOOLBARS", &nbSBAR_WANTTODELETETOOLBARS);
  AProduct->Add(u"nbSBAR_WANTTODELETECATEGORY", &nbSBAR_WANTTODELETECATEGORY);
  AProduct->Add(u"nbSBAR_WANTTOCLEARCOMMANDS", &nbSBAR_WANTTOCLEARCOMMANDS);
  AProduct->Add(u"nbSBAR_RECURSIVEMENUS", &nbSBAR_RECURSIVEMENUS);
  AProduct->Add(u"nbSBAR_COMMANDNAMECANNOTBEBLANK", &nbSBAR_COMMANDNAMECANNOTBEBLANK);
  AProduct->Add(u"nbSBAR_TOOLBAREXISTS", &nbSBAR_TOOLBAREXISTS);
  AProduct->Add(u"nbSBAR_RECURSIVEGROUPS", &nbSBAR_RECURSIVEGROUPS);
  AProduct->Add(u"nbSBAR_WANTTODELETECOMPLEXITEM", &nbSBAR_WANTTODELETECOMPLEXITEM);
  AProduct->Add(u"nbSBAR_CANTPLACEQUICKACCESSGROUPBUTTON", &nbSBAR_CANTPLACEQUICKACCESSGROUPBUTTON);
  AProduct->Add(u"nbSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON", &nbSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON);
  AProduct->Add(u"nbSBAR_QUICKACCESSALREADYHASGROUPBUTTON", &nbSBAR_QUICKACCESSALREADYHASGROUPBUTTON);
  AProduct->Add(u"nbSBAR_CANTPLACESEPARATOR", &nbSBAR_CANTPLACESEPARATOR);
  AProduct->Add(u"nbSBAR_CANTPLACERIBBONGALLERY", &nbSBAR_CANTPLACERIBBONGALLERY);
  AProduct->Add(u"nbSBAR_CANTMERGEBARMANAGER", &nbSBAR_CANTMERGEBARMANAGER);
  AProduct->Add(u"nbSBAR_CANTMERGETOOLBAR", &nbSBAR_CANTMERGETOOLBAR);
  AProduct->Add(u"nbSBAR_CANTMERGEWITHMERGEDTOOLBAR", &nbSBAR_CANTMERGEWITHMERGEDTOOLBAR);
  AProduct->Add(u"nbSBAR_CANTUNMERGETOOLBAR", &nbSBAR_CANTUNMERGETOOLBAR);
  AProduct->Add(u"nbSBAR_ONEOFTOOLBARSALREADYMERGED", &nbSBAR_ONEOFTOOLBARSALREADYMERGED);
  AProduct->Add(u"nbSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS", &nbSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS);
  AProduct->Add(u"nbSBAR_TOOLBARHASMERGEDTOOLBARS", &nbSBAR_TOOLBARHASMERGEDTOOLBARS);
  AProduct->Add(u"nbSBAR_TOOLBARSALREADYMERGED", &nbSBAR_TOOLBARSALREADYMERGED);
  AProduct->Add(u"nbSBAR_TOOLBARSARENOTMERGED", &nbSBAR_TOOLBARSARENOTMERGED);
  AProduct->Add(u"nbSBAR_DEFAULTCATEGORYNAME", &nbSBAR_DEFAULTCATEGORYNAME);
  AProduct->Add(u"nbSBAR_NEWBUTTONCAPTION", &nbSBAR_NEWBUTTONCAPTION);
  AProduct->Add(u"nbSBAR_NEWITEMCAPTION", &nbSBAR_NEWITEMCAPTION);
  AProduct->Add(u"nbSBAR_NEWRIBBONGALLERYITEMCAPTION", &nbSBAR_NEWRIBBONGALLERYITEMCAPTION);
  AProduct->Add(u"nbSBAR_NEWSEPARATORCAPTION", &nbSBAR_NEWSEPARATORCAPTION);
  AProduct->Add(u"nbSBAR_NEWSUBITEMCAPTION", &nbSBAR_NEWSUBITEMCAPTION);
  AProduct->Add(u"nbSBAR_CP_ADDSUBITEM", &nbSBAR_CP_ADDSUBITEM);
  AProduct->Add(u"nbSBAR_CP_ADDBUTTON", &nbSBAR_CP_ADDBUTTON);
  AProduct->Add(u"nbSBAR_CP_ADDLARGEBUTTON", &nbSBAR_CP_ADDLARGEBUTTON);
  AProduct->Add(u"nbSBAR_CP_ADDSEPARATOR", &nbSBAR_CP_ADDSEPARATOR);
  AProduct->Add(u"nbSBAR_CP_ADDNBITEM", &nbSBAR_CP_ADDNBITEM);
  AProduct->Add(u"nbSBAR_CP_ADDVLITEM", &nbSBAR_CP_ADDVLITEM);
  AProduct->Add(u"nbSBAR_CP_ADDGROUPBUTTON", &nbSBAR_CP_ADDGROUPBUTTON);
  AProduct->Add(u"nbSBAR_CP_DELETEITEM", &nbSBAR_CP_DELETEITEM);
  AProduct->Add(u"nbSBAR_CP_DELETELINK", &nbSBAR_CP_DELETELINK);
  AProduct->Add(u"nbSBAR_CP_RESET", &nbSBAR_CP_RESET);
  AProduct->Add(u"nbSBAR_CP_DELETE", &nbSBAR_CP_DELETE);
  AProduct->Add(u"nbSBAR_CP_NAME", &nbSBAR_CP_NAME);
  AProduct->Add(u"nbSBAR_CP_CAPTION", &nbSBAR_CP_CAPTION);
  AProduct->Add(u"nbSBAR_CP_BUTTONPAINTSTYLEMENU", &nbSBAR_CP_BUTTONPAINTSTYLEMENU);
  AProduct->Add(u"nbSBAR_CP_DEFAULTSTYLE", &nbSBAR_CP_DEFAULTSTYLE);
  AProduct->Add(u"nbSBAR_CP_TEXTONLYALWAYS", &nbSBAR_CP_TEXTONLYALWAYS);
  AProduct->Add(u"nbSBAR_CP_TEXTONLYINMENUS", &nbSBAR_CP_TEXTONLYINMENUS);
  AProduct->Add(u"nbSBAR_CP_IMAGEANDTEXT", &nbSBAR_CP_IMAGEANDTEXT);
  AProduct->Add(u"nbSBAR_CP_BEGINAGROUP", &nbSBAR_CP_BEGINAGROUP);
  AProduct->Add(u"nbSBAR_CP_VISIBLE", &nbSBAR_CP_VISIBLE);
  AProduct->Add(u"nbSBAR_CP_MOSTRECENTLYUSED", &nbSBAR_CP_MOSTRECENTLYUSED);
  AProduct->Add(u"nbSBAR_CP_DISTRIBUTED", &nbSBAR_CP_DISTRIBUTED);
  AProduct->Add(u"nbSBAR_CP_POSITIONMENU", &nbSBAR_CP_POSITIONMENU);
  AProduct->Add(u"nbSBAR_CP_VIEWLEVELSMENU", &nbSBAR_CP_VIEWLEVELSMENU);
  AProduct->Add(u"nbSBAR_CP_ALLVIEWLEVELS", &nbSBAR_CP_ALLVIEWLEVELS);
  AProduct->Add(u"nbSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX", &nbSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX);
  AProduct->Add(u"nbSBAR_CP_BUTTONGROUPMENU", &nbSBAR_CP_BUTTONGROUPMENU);
  AProduct->Add(u"nbSBAR_CP_BUTTONGROUP", &nbSBAR_CP_BUTTONGROUP);
  AProduct->Add(u"nbSBAR_CP_BUTTONUNGROUP", &nbSBAR_CP_BUTTONUNGROUP);
  AProduct->Add(u"nbSBAR_ADDEX", &nbSBAR_ADDEX);
  AProduct->Add(u"nbSBAR_RENAMEEX", &nbSBAR_RENAMEEX);
  AProduct->Add(u"nbSBAR_DELETE", &nbSBAR_DELETE);
  AProduct->Add(u"nbSBAR_CLEAR", &nbSBAR_CLEAR);
  AProduct->Add(u"nbSBAR_VISIBLE", &nbSBAR_VISIBLE);
  AProduct->Add(u"nbSBAR_OK", &nbSBAR_OK);
  AProduct->Add(u"nbSBAR_CANCEL", &nbSBAR_CANCEL);
  AProduct->Add(u"nbSBAR_SUBMENUEDITOR", &nbSBAR_SUBMENUEDITOR);
  AProduct->Add(u"nbSBAR_SUBMENUEDITORCAPTION", &nbSBAR_SUBMENUEDITORCAPTION);
  AProduct->Add(u"nbSBAR_INSERTEX", &nbSBAR_INSERTEX);
  AProduct->Add(u"nbSBAR_MOVEUP", &nbSBAR_MOVEUP);
  AProduct->Add(u"nbSBAR_MOVEDOWN", &nbSBAR_MOVEDOWN);
  AProduct->Add(u"nbSBAR_POPUPMENUEDITOR", &nbSBAR_POPUPMENUEDITOR);
  AProduct->Add(u"nbSBAR_TABSHEET1", &nbSBAR_TABSHEET1);
  AProduct->Add(u"nbSBAR_TABSHEET2", &nbSBAR_TABSHEET2);
  AProduct->Add(u"nbSBAR_TABSHEET3", &nbSBAR_TABSHEET3);
  AProduct->Add(u"nbSBAR_TOOLBARS", &nbSBAR_TOOLBARS);
  AProduct->Add(u"nbSBAR_TNEW", &nbSBAR_TNEW);
  AProduct->Add(u"nbSBAR_TRENAME", &nbSBAR_TRENAME);
  AProduct->Add(u"nbSBAR_TDELETE", &nbSBAR_TDELETE);
  AProduct->Add(u"nbSBAR_TRESET", &nbSBAR_TRESET);
  AProduct->Add(u"nbSBAR_CLOSE", &nbSBAR_CLOSE);
  AProduct->Add(u"nbSBAR_CAPTION", &nbSBAR_CAPTION);
  AProduct->Add(u"nbSBAR_CATEGORIES", &nbSBAR_CATEGORIES);
  AProduct->Add(u"nbSBAR_COMMANDS", &nbSBAR_COMMANDS);
  AProduct->Add(u"nbSBAR_DESCRIPTION", &nbSBAR_DESCRIPTION);
  AProduct->Add(u"nbSBAR_MDIMINIMIZE", &nbSBAR_MDIMINIMIZE);
  AProduct->Add(u"nbSBAR_MDIRESTORE", &nbSBAR_MDIRESTORE);
  AProduct->Add(u"nbSBAR_MDICLOSE", &nbSBAR_MDICLOSE);
  AProduct->Add(u"nbSBAR_CUSTOMIZE", &nbSBAR_CUSTOMIZE);
  AProduct->Add(u"nbSBAR_ADDREMOVEBUTTONS", &nbSBAR_ADDREMOVEBUTTONS);
  AProduct->Add(u"nbSBAR_MOREBUTTONS", &nbSBAR_MOREBUTTONS);
  AProduct->Add(u"nbSBAR_RESETTOOLBAR", &nbSBAR_RESETTOOLBAR);
  AProduct->Add(u"nbSBAR_EXPAND", &nbSBAR_EXPAND);
  AProduct->Add(u"nbSBAR_DRAGTOMAKEMENUFLOAT", &nbSBAR_DRAGTOMAKEMENUFLOAT);
  AProduct->Add(u"nbSBAR_MORECOMMANDS", &nbSBAR_MORECOMMANDS);
  AProduct->Add(u"nbSBAR_SHOWBELOWRIBBON", &nbSBAR_SHOWBELOWRIBBON);
  AProduct->Add(u"nbSBAR_SHOWABOVERIBBON", &nbSBAR_SHOWABOVERIBBON);
  AProduct->Add(u"nbSBAR_MINIMIZERIBBON", &nbSBAR_MINIMIZERIBBON);
  AProduct->Add(u"nbSBAR_ADDTOQAT", &nbSBAR_ADDTOQAT);
  AProduct->Add(u"nbSBAR_ADDTOQATITEMNAME", &nbSBAR_ADDTOQATITEMNAME);
  AProduct->Add(u"nbSBAR_REMOVEFROMQAT", &nbSBAR_REMOVEFROMQAT);
  AProduct->Add(u"nbSBAR_CUSTOMIZEQAT", &nbSBAR_CUSTOMIZEQAT);
  AProduct->Add(u"nbSBAR_ADDGALLERYNAME", &nbSBAR_ADDGALLERYNAME);
  AProduct->Add(u"nbSBAR_SHOWALLGALLERYGROUPS", &nbSBAR_SHOWALLGALLERYGROUPS);
  AProduct->Add(u"nbSBAR_HIDEALLGALLERYGROUPS", &nbSBAR_HIDEALLGALLERYGROUPS);
  AProduct->Add(u"nbSBAR_CLEARGALLERYFILTER", &nbSBAR_CLEARGALLERYFILTER);
  AProduct->Add(u"nbSBAR_GALLERYEMPTYFILTERCAPTION", &nbSBAR_GALLERYEMPTYFILTERCAPTION);
  AProduct->Add(u"nbSBAR_TOOLBARNEWNAME", &nbSBAR_TOOLBARNEWNAME);
  AProduct->Add(u"nbSBAR_CATEGORYADD", &nbSBAR_CATEGORYADD);
  AProduct->Add(u"nbSBAR_CATEGORYINSERT", &nbSBAR_CATEGORYINSERT);
  AProduct->Add(u"nbSBAR_CATEGORYRENAME", &nbSBAR_CATEGORYRENAME);
  AProduct->Add(u"nbSBAR_TOOLBARADD", &nbSBAR_TOOLBARADD);
  AProduct->Add(u"nbSBAR_TOOLBARRENAME", &nbSBAR_TOOLBARRENAME);
  AProduct->Add(u"nbSBAR_CATEGORYNAME", &nbSBAR_CATEGORYNAME);
  AProduct->Add(u"nbSBAR_TOOLBARNAME", &nbSBAR_TOOLBARNAME);
  AProduct->Add(u"nbSBAR_CUSTOMIZINGFORM", &nbSBAR_CUSTOMIZINGFORM);
  AProduct->Add(u"nbSBAR_MODIFY", &nbSBAR_MODIFY);
  AProduct->Add(u"nbSBAR_PERSMENUSANDTOOLBARS", &nbSBAR_PERSMENUSANDTOOLBARS);
  AProduct->Add(u"nbSBAR_MENUSSHOWRECENTITEMS", &nbSBAR_MENUSSHOWRECENTITEMS);
  AProduct->Add(u"nbSBAR_SHOWFULLMENUSAFTERDELAY", &nbSBAR_SHOWFULLMENUSAFTERDELAY);
  AProduct->Add(u"nbSBAR_RESETUSAGEDATA", &nbSBAR_RESETUSAGEDATA);
  AProduct->Add(u"nbSBAR_OTHEROPTIONS", &nbSBAR_OTHEROPTIONS);
  AProduct->Add(u"nbSBAR_LARGEICONS", &nbSBAR_LARGEICONS);
  AProduct->Add(u"nbSBAR_HINTOPT1", &nbSBAR_HINTOPT1);
  AProduct->Add(u"nbSBAR_HINTOPT2", &nbSBAR_HINTOPT2);
  AProduct->Add(u"nbSBAR_MENUANIMATIONS", &nbSBAR_MENUANIMATIONS);
  AProduct->Add(u"nbSBAR_MENUANIM1", &nbSBAR_MENUANIM1);
  AProduct->Add(u"nbSBAR_MENUANIM2", &nbSBAR_MENUANIM2);
  AProduct->Add(u"nbSBAR_MENUANIM3", &nbSBAR_MENUANIM3);
  AProduct->Add(u"nbSBAR_MENUANIM4", &nbSBAR_MENUANIM4);
  AProduct->Add(u"nbSBAR_MENUANIM5", &nbSBAR_MENUANIM5);
  AProduct->Add(u"nbSBAR_CANTFINDBARMANAGERFORSTATUSBAR", &nbSBAR_CANTFINDBARMANAGERFORSTATUSBAR);
  AProduct->Add(u"nbSBAR_BUTTONDEFAULTACTIONDESCRIPTION", &nbSBAR_BUTTONDEFAULTACTIONDESCRIPTION);
  AProduct->Add(u"SBlob", &SBlob);
  AProduct->Add(u"nbSBAR_GDIPLUSNEEDED", &nbSBAR_GDIPLUSNEEDED);
  AProduct->Add(u"nbSBAR_RIBBONMORETHANONE", &nbSBAR_RIBBONMORETHANONE);
  AProduct->Add(u"nbSBAR_RIBBONBADOWNER", &nbSBAR_RIBBONBADOWNER);
  AProduct->Add(u"nbSBAR_RIBBONBADPARENT", &nbSBAR_RIBBONBADPARENT);
  AProduct->Add(u"nbSBAR_RIBBONADDTAB", &nbSBAR_RIBBONADDTAB);
  AProduct->Add(u"nbSBAR_RIBBONDELETETAB", &nbSBAR_RIBBONDELETETAB);
  AProduct->Add(u"nbSBAR_RIBBONADDEMPTYGROUP", &nbSBAR_RIBBONADDEMPTYGROUP);
  AProduct->Add(u"nbSBAR_RIBBONADDGROUPWITHTOOLBAR", &nbSBAR_RIBBONADDGROUPWITHTOOLBAR);
  AProduct->Add(u"nbSBAR_RIBBONDELETEGROUP", &nbSBAR_RIBBONDELETEGROUP);
  AProduct->Add(u"nbSBAR_ACCESSIBILITY_RIBBONNAME", &nbSBAR_ACCESSIBILITY_RIBBONNAME);
  AProduct->Add(u"nbSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME", &nbSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME);
}

void Startup() {
  if (++gStartCount != 1) return;
  nbResourceStringsRepository()->RegisterProduct(kProductName, &AddResourceStrings);
}

void Shutdown() {
  if (gStartCount == 0 || --gStartCount != 0) return;
  nbResourceStringsRepository()->UnRegisterProduct(kProductName);
}

}  // namespace

CL_UNIT_STEPS(nbBarStrs, &Startup, &Shutdown);
