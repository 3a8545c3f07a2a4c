// The program's shared constant tables and start-up values: captions and
// popup-menu items of the information editor and grade wizard, HTML
// snippets and page templates with their replacement markers, star texts,
// download categories, finance item captions, menu groups of the user keys,
// report icons, market groups and the column names of the information-
// service answers. Every table is constant data, there from the moment the
// program is loaded; the values read from the system are taken once by the
// start-up (ReadScrollBarHeight, ReadStatusBarFaceColor).
#pragma once
#include "fw/afx.h"

// Win32 menu flags of the popup-menu tables.
enum
{
    MENU_ITEM_FLAGS = 0x400,       // MF_BYPOSITION
    MENU_SEPARATOR_FLAGS = 0x800,  // MF_SEPARATOR: id 0, empty text
};

// One item of a static popup-menu table, inserted in table order.
struct MenuItemDef
{
    const char* pszText;
    long nId;
    DWORD dwFlags;
};

// One category of the current-day download page: kind 0-5 and its name.
struct DownloadCategory
{
    short nKind;
    const char* pszName;
};

// One menu group of the user-defined keys page.
struct UserKeyMenuGroup
{
    long nMenuId;
    const char* pszName;
};

// The tab record of the web-page dialog: a value and two texts.
struct WebTabRecord
{
    short nValue;
    const char* pszCaption;
    const char* pszNumber;
};

// The answer columns of one function of the information-service tables.
struct ServiceColumnTable
{
    long nFunction;
    const char* const* ppszColumns;
    int nCount;
};

// Captions of the grade wizard.
extern const char* const GradePeriodCaptions[4];
extern const char* const GradeRuleCaptions[4];

// Popup menus of the HTML information editor.
extern const MenuItemDef HtmlTableMenuItems[15];
extern const MenuItemDef HtmlDividerMenuItems[2];
extern const MenuItemDef HtmlEditMenuItems[13];
extern const MenuItemDef HtmlNavigateMenuItems[2];
extern const MenuItemDef HtmlParagraphMenuItems[1];

// Snippets of the information browser.
extern const char HtmlNameListSnippet[];
extern const char HtmlInfoLinkSnippet[];

// Star texts of the ratings 1 to 5 (index 0 to 4), each exactly 10 bytes.
extern const char* const StarRatingTexts[5];

extern const DownloadCategory DownloadCategories[6];
extern const char NoPermissionText[];

// Captions of finance items 1 to 39, at index n - 1.
extern const char* const FinanceFieldNames[39];
// The caption of finance item n, NULL outside 1 to 39.
const char* GetFinanceFieldName(int nItem);

extern const WebTabRecord WebPageTabRecord;
extern const char* const HtmlEditorFontNames[8];
extern const UserKeyMenuGroup UserKeyMenuGroups[9];
extern const char IndicatorChooserPrompt[];

extern const char* const ResearchReportIconTags[5];
// The icon fragment of an attachment type; a type outside 0 to 4 gets the
// fragment of type 2 (PDF).
const char* GetResearchReportIconTag(int nType);

extern const char* const TabMarketGroupNames[5];

// Templates of the left information page of the information-column dialog.
extern const char LeftInfoPageTemplate[];
extern const char LeftInfoBodyTableTemplate[];
extern const char LeftInfoEntryCellTemplate[];
extern const char LeftInfoItemColumnTemplate[];
extern const char LeftInfoItemRowTemplate[];

// Column names of the information-service answers by function number.
extern const ServiceColumnTable ServiceAnswerColumns[18];
// The columns of a function, NULL (and a count of 0) for an unknown one.
const char* const* FindServiceAnswerColumns(long nFunction, int* pnCount);

// Texts of the grade application wizard.
extern const char GradeNotVerifiedText[];
extern const char* const GradeStepPrompts[6];

// Values taken from the system once at start-up and never refreshed.
extern int HScrollBarHeight;            // GetSystemMetrics(SM_CYHSCROLL)
extern COLORREF StatusBarFaceColor;     // GetSysColor(COLOR_BTNFACE)
// Copy of the user-service object's open-star flag, 0 until an information
// maintenance or publishing dialog refreshes it.
extern long OpenStarCopy;
void ReadScrollBarHeight();
void ReadStatusBarFaceColor();
