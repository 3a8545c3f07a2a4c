// A frame on the test's own thread with resizable test bars (each holding
// one edit child) and fixed-layout test bars, one of which fills its row
// the way the menu bar will.
#pragma once
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/UxGlobals.h"
#include "fw/afxwin.h"
#include <gtest/gtest.h>

class CTestResizableBar : public CUxControlBar
{
public:
    CEdit m_edit;
    BOOL CreateIn(CFrameWnd* pFrame, LPCTSTR lpszName, UINT nID)
    {
        if (!Create(lpszName, pFrame, nID, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC))
            return FALSE;
        m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 10, 10), this, 1);
        EnableDocking(CBRS_ALIGN_ANY);
        return TRUE;
    }
};

class CTestFixedBar : public CUxControlBar
{
public:
    explicit CTestFixedBar(bool bFullRow = false) : m_bFullRow(bFullRow) { m_nBarFlags |= UXBF_FIXED_LAYOUT; }
    virtual BOOL IsFullRowBar() const { return m_bFullRow; }
    virtual CSize CalcDynamicLayout(int, DWORD) { return CSize(120, 26); }
    BOOL CreateIn(CFrameWnd* pFrame, LPCTSTR lpszName, UINT nID)
    {
        if (!Create(lpszName, pFrame, nID, WS_CHILD | WS_VISIBLE | CBRS_TOP))
            return FALSE;
        EnableDocking(CBRS_ALIGN_ANY);
        return TRUE;
    }
    bool m_bFullRow;
};

inline CUxDockBar* SideBar(CFrameWnd* pFrame, UINT nID) { return (CUxDockBar*)pFrame->GetControlBar(nID); }

// Docks the bars of the list into one row of dock bar pDock (replacing
// whatever the dock bar held).
inline void MakeRow(CUxDockBar* pDock, std::initializer_list<CControlBar*> bars)
{
    for (CControlBar* p : bars)
        pDock->DockControlBar(p);
    pDock->m_arrBars.RemoveAll();
    pDock->m_arrBars.Add(NULL);
    for (CControlBar* p : bars)
        pDock->m_arrBars.Add(p);
    pDock->m_arrBars.Add(NULL);
}

class BarsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 840, 640)));
    }
    void TearDown() override
    {
        if (m_pFrame != NULL && ::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        for (CUxControlBar* p : m_owned)
            delete p;
    }
    template <class T>
    T* Own(T* p)
    {
        m_owned.push_back(p);
        return p;
    }
    // A resizable bar created in the frame; NULL when creation fails.
    CTestResizableBar* NewBar(LPCTSTR lpszName, UINT nID)
    {
        CTestResizableBar* p = Own(new CTestResizableBar);
        return p->CreateIn(m_pFrame, lpszName, nID) ? p : NULL;
    }
    static void Pump()
    {
        MSG msg;
        for (int i = 0; i < 20; i++)
            while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
    }
    CFrameWnd* m_pFrame = NULL;
    std::vector<CUxControlBar*> m_owned;
};
