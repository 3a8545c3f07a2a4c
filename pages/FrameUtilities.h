// Small rules of the page frame that the commands use: the market class of
// the active page, the menu of a market, information-link keywords, the
// Shanghai/Shenzhen stock test and the style of a command.
#pragma once
#include "fw/afxwin.h"

// The market type (16 bits) of the current stock of a page view that is a
// cut page, -2 for a cut page without a stock, -1 for any other window.
// Installed with the chart library's page state hooks; null until then (no
// view is a cut page).
typedef int (*CutPageMarketTypeFn)(CWnd* pView);
extern CutPageMarketTypeFn g_pfnCutPageMarketType;

// nClass itself unless it is -1. For -1: 0 without an active page frame,
// 4096 when its active view is no cut page, else the class of the cut
// page's current stock (0 without one): the market type as a signed 16-bit
// value with the low 12 bits cleared (so 0x8000 gives -32768).
int ResolveMarketClass(int nClass);
// For the base menus 24100, 24200, 24300, 24310, 24400, 24410, 24500, 24600
// and 24610: the menu of the class (-1: resolved as above, but -1 without a
// frame or stock): 4096 base + 1, 8192 base + 2, 16384 and 20480 base + 3,
// -32768 base + 5, others -1. Any other id is returned as it is.
int GetMarketMenuId(int nBaseId, int nClass);
// "url" 1, "urlie" 2, "txt" 3, "xiadan" 4, "urlnotBar" 5 (any case), else 0.
int GetInfoLinkType(const CString& strKeyword);
// Class 0x1000, a non-zero exchange nibble and a kind of 0 or 14.
BOOL IsShanghaiShenzhenStock(WORD wType);
// The style item of a page command; -1 for others.
int GetStyleIdOfCommand(int nCommand);

// The main frame's two page-setup switches.
extern BYTE g_abPageSetupSwitches[2];
// Negates both switches; says "关闭页面设置！" when the first one became set,
// else "打开页面设置！" (a message box).
void ToggleAutoPageSetup(CFrameWnd* pMainFrame);

// The menu the main window shows: its native menu, else the menu of its
// menu bar (the menu library's); null without either.
HMENU GetMainMenuHandle();

// Whether the text may go to the shell: web addresses (http, https) and
// documents, never a program, a script or another scheme.
BOOL IsSafeShellTarget(const CString& strText);
