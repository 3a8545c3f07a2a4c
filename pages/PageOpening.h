// Opening pages by name for the page commands and the views: a new page
// through the page dialog, a stored page with the page list when no name is
// given, and the entries a page view's context menu gets for its layout.
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;
class CPageDefine;

// 40502 and the bottom page tabs: the page dialog names a new split page,
// a taken name is overwritten only when the user says so, and the page
// opens empty under that name. The new frame, or null.
CKqChildFrame* CreateNewPage();
// Opens a page by name (a system page by its type, a stored page from its
// file); an empty name asks with the page list ("打开页面"). With bActivate
// the page reloads its data. The frame, or null.
CKqChildFrame* OpenPage(LPCSTR lpszName, BOOL bActivate);
// After a stored page did not open: a definition whose page file is gone
// leaves the store; a page file that exists but does not read is kept.
// Tells the user " 抱歉！ "<name>" 页面不存在或已经损坏,请重新建立。".
void ReportPageNotOpened(const CPageDefine& define);
// Whether the page store counts the name as taken (a system page name or a
// stored user page); when it does, asks "页面" <name> "已经存在，是否覆盖？"
// (No the default). TRUE when the name is free or may be overwritten.
BOOL MayTakePageName(const CPageDefine& define);
// The page commands' message box (caption "提示", owner the main window).
int ShowPageMessage(LPCSTR lpszText, UINT nType);

// A page view's context menu gets its layout entries: 0 for an invalid menu
// or when [拆分许可] 不许可 of Setting\Torquelin.ini forbids splitting; 1
// and nothing added (unless bForce) without a view, for a view that cannot
// be laid out or whose layout is locked; else a separator, "窗口操作" (the
// unit menu 26012) and "插入内容" when they can be built, and 1.
int AppendPageLayoutMenu(CMenu* pMenu, CWnd* pView, BOOL bForce);
