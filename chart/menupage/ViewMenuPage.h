// CViewMenuPage: the full-page main menu. Each level of menu 26027 is shown
// as a list of captions in a grid under a centred title; Enter opens a
// submenu or runs an entry, Escape goes back one level, the mouse picks an
// entry. A level's first item is its header "columns;rows;flags;title"; an
// entry's caption may carry a page command text after its last "?".
#pragma once
#include "chart/pageview/KqBaseView.h"
#include "fw/DWordArray.h"
#include "pages/CommDataWindowParts.h"

class CDrawList;

enum
{
    IDM_MENU_PAGE = 26027,
    MENU_PAGE_FIRST_COMMAND = 28464,   // the commands the page hands to the quote page
    MENU_PAGE_LAST_COMMAND = 28489,
    MENU_PAGE_FRAME_FIRST = 28795,     // entries sent to the active page frame as they are
    MENU_PAGE_FRAME_LAST = 28825,
    MENU_PAGE_EXIT = 57665,
    MENU_PAGE_F12_COMMAND = 28912,
};

#define MENU_PAGE_TITLE "主菜单"

class CViewMenuPage : public CKqBaseView, public TWindowCommDataParts<CViewMenuPage>
{
    DECLARE_DYNCREATE(CViewMenuPage)
public:
    CViewMenuPage();
    virtual ~CViewMenuPage();

    // True while the root level is shown.
    BOOL IsAtRootLevel() const { return m_path.GetSize() == 0; }
    // The level path: the item positions entered from the root down.
    const CDWordArray& GetLevelPath() const { return m_path; }
    const CString& GetLevelTitle() const { return m_strTitle; }
    // The list of the level shown (null before the first level).
    CDrawList* GetList() const;
    int GetLastHit() const { return m_nLastHit; }
    // The style bits of a header's flags field ("CUR", "INV" ...).
    static DWORD FlagsToStyle(const CString& strFlags);
    // Reads a level's header "columns;rows;flags;title": with a flags field
    // the style bits and the title (three blanks when it is missing) are
    // set and TRUE is returned; without one the style is 0, the title is
    // left as it was and the answer is FALSE.
    static BOOL ReadLevelHeader(const CString& strHeader, int& nColumns, int& nRows, DWORD& dwStyle,
                                CString& strTitle);
    // Tells the page frame's command states where the page stands.
    static void InstallHooks();

    // Shows the level menu (null: the root) with the list index selected.
    void ShowLevel(int nSelect);
    // Runs the selected entry of the level shown.
    void RunSelectedEntry();
    // Goes up one level, selecting the entry left; FALSE at the root.
    BOOL GoUp();

    virtual void OnInitialUpdate();
    virtual CString GetPageTitle();
    // Its own two operations: nothing to answer, and the page title.
    virtual int QueryMenuPage() { return 0; }
    virtual void SetMenuPageTitle();

    // Pixels are the logical units of this page.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    virtual void LogicalToDevicePoint(POINT* pPoint) {}
    virtual void DeviceToLogicalPoint(POINT* pPoint) {}
    virtual void LogicalToDeviceRect(RECT* pRect) {}
    virtual void DeviceToLogicalRect(RECT* pRect) {}
    virtual void GetChartRect(RECT* pRect);
    virtual void SetScrollSize(int cx, int cy, int bApply);
    virtual void DrawBeforeObjects(CDC* pDC);
    // Enter, Escape and the paging keys after the list's own keys.
    virtual int HandleFigureKey(UINT nKey, UINT nRepeat, UINT nFlags);
    // The page's commands 28464-28489 go to the quote page.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

protected:
    // The title band: its top 10 pixels below the client area's, as high as
    // the title font's line.
    int TitleLineHeight();
    void DestroyObjects();
    // The quote page takes the command; focus back to it.
    void HandToQuotePage(UINT nCommand);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Enter and Escape act on their key-down; their characters do nothing.
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

public:
    HMENU m_hRootMenu;
    HMENU m_hLevelMenu;
    CDWordArray m_path;
    CString m_strTitle;
    int m_nLastHit;
    CSize m_sizeScroll;
};
