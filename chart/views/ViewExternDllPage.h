// CViewExternDllPage: a page view meant to show a window of an outside
// library that the user picks. A click while no library window shows asks
// for the library file (in ExternDll\); the page keeps the chosen path but
// loads nothing, so it stays empty: it ignores securities and answers. A
// window the library would have given is closed through its close entry
// when the page goes.
#pragma once
#include "chart/pageview/ViewCutPage.h"

typedef int(__stdcall* ExternDllCloseFn)(HWND hWindow, HWND hSame);
typedef int(__stdcall* ExternDllTextFn)(HWND hWindow, HWND hSame, LPCSTR lpszText, int nLength);

enum
{
    EXTERNDLL_CLOSE_MESSAGE = WM_USER + 778,
    EXTERNDLL_ACTIVATE_UNIT = 110026,   // "DLL MSG NOTIFY": the view's unit becomes the active one
    EXTERNDLL_UNIT_OPTION = 0x1000000,  // chart-host option of a view that is an analysis unit
};

#define EXTERNDLL_FILE_FILTER "动态库文件 (*.dll)|*.dll||"

class CViewExternDllPage : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewExternDllPage)
public:
    CViewExternDllPage();
    virtual ~CViewExternDllPage();

    const CString& GetLibraryPath() const { return m_strLibrary; }
    HMODULE GetLibraryHandle() const { return m_hLibrary; }
    CWnd* GetLibraryWindow() const { return m_pLibraryWnd; }
    // The library's window and close entry (the loader is not built: only
    // the close step uses them).
    void SetLibraryWindow(CWnd* pWnd, ExternDllCloseFn pfnClose)
    {
        m_pLibraryWnd = pWnd;
        m_pfnClose = pfnClose;
    }
    // The close entry, called once with the library window, then cleared.
    void CloseLibraryWindow();

    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);
    virtual int DispatchData(WPARAM, LPARAM) { return 0; }
    virtual int ChangeStock(StockEntry*, int, int, CPtrArray*) { return 1; }
    virtual void DrawBeforeObjects(CDC*) {}

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnCloseMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDllNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CString m_strLibrary;
    HMODULE m_hLibrary;
    CWnd* m_pLibraryWnd;
    DWORD m_adwReserved[4];
    ExternDllCloseFn m_pfnClose;
    ExternDllTextFn m_pfnText;
};
