// The page commands of a page frame (40500-40820): a new page, save, save
// as, open or delete, close; the commands of the active analysis unit; the
// page styles of Setting\windowstyle.ini (the 界面风格 list and the
// switch). The frame's command routing (OnCmdMsg) hands them here.
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;
struct StockKey;

// 40500-40820.
BOOL IsPageCommand(UINT nID);
// 40502 new, 40504 save, 40505 save as, 40506 open or delete, 40507 close;
// 40508-40513 and 40531-40611 go to the active analysis unit; 40613-40633
// switch to the style of that number; the other ids do nothing.
void RunPageCommand(CKqChildFrame* pFrame, UINT nID);
// Save only for a named page that is no system page; the unit's commands
// while it takes them, with the check marks of its options (2048, 8192,
// 0x4000, 0x8000); 40612 becomes the style list; ids that do nothing grey.
void UpdatePageCommand(CKqChildFrame* pFrame, CCmdUI* pCmdUI);

// The frame's active analysis unit (split view), or null.
CWnd* GetActiveSplitView(CKqChildFrame* pFrame);
// 40504: the page's definition and its page file written ("未知错误！"
// without a page document).
void SavePage(CKqChildFrame* pFrame);
// 40505: the page dialog names the copy ("页面另保存为..."); the page's own
// name is refused ("不能保存和当前相同的页面!") before a taken name is
// asked about; the page is saved under the new name, closed and opened
// again under it. A page its document would not write now is refused (the
// document says why) before the dialog; a page file of the new name that
// cannot be written leaves the page open under its name and the store as
// it was.
void SavePageAs(CKqChildFrame* pFrame);
// The style of that index becomes current ([页面风格] 当前风格); applied
// when the display settings report a change; an index beyond the list is
// logged ("风格切换出错了").
void SwitchPageStyle(CKqChildFrame* pFrame, int nIndex);
// The other page frames close and the style's default page opens with the
// current security (else the style's default stock), then the style's
// hot-key template loads.
void ApplyPageStyle(CKqChildFrame* pFrame);

// Opens a stored page by name (run-log "打开页面:%s", requests off while it
// opens); with bActivate it reloads. The frame, or null.
CKqChildFrame* OpenStoredPage(LPCSTR lpszName, BOOL bActivate);
// Opens a page by name for the frame and shows the security in it (null:
// the page's own); an empty name gives the frame itself; a name that no
// page has is told " 抱歉！ ..." and gives null.
CKqChildFrame* OpenPageWithStock(CKqChildFrame* pFrame, LPCSTR lpszName, const StockKey* pStock);
// The stored page of the caller's group that suits the security, in place
// of a style's default page; the name itself when none does, when the
// store does not know it or when it is a market-board page (group 2).
CString GetDefaultPageForStock(LPCSTR lpszPage, const StockKey* pStock);
