// Shared pieces of the grid tests: the application object with its profile
// in the test's own folder and the display settings' default items, a grid
// that keeps catalogue column records the way report grids do, and a
// top-level host window whose painted pixels the tests read.
#pragma once
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "grid/KqGridCtrl.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "fw/WinApp.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <vector>

class CGridTestApp : public CWinApp
{
public:
    CGridTestApp() : CWinApp("GridTest") {}
};

// The profile Setting\Torquelin.ini of the test's folder.
inline CString GridTestProfilePath()
{
    return GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
}

#define GRID_TEST_APP()                                                                       \
    CGridTestApp theApp;                                                                      \
    namespace {                                                                               \
    class GridAppEnvironment : public testing::Environment                                    \
    {                                                                                         \
    public:                                                                                   \
        void SetUp() override                                                                 \
        {                                                                                     \
            static char szCmdLine[] = "";                                                     \
            ASSERT_TRUE(AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL)); \
            InitAppDir();                                                                     \
            CString strProfile = GridTestProfilePath();                                       \
            ::DeleteFileA(strProfile);                                                        \
            ::CloseHandle(::CreateFileA(strProfile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL)); \
            free((void*)theApp.m_pszProfileName);                                             \
            theApp.m_pszProfileName = _strdup(strProfile);                                    \
            OptionFilePath = strProfile;                                                      \
            GetDisplaySettings()->InitDefaultItems();                                         \
        }                                                                                     \
    };                                                                                        \
    testing::Environment* const s_pGridEnv = testing::AddGlobalTestEnvironment(new GridAppEnvironment); \
    }

// A grid with catalogue columns: one column record per column, as report
// grids keep them, and counters of the paging hooks.
class CTestGrid : public CKqGridCtrl
{
public:
    CTestGrid() {}
    CTestGrid(int nRows, int nCols, int nFixedRows, int nFixedCols) : CKqGridCtrl(nRows, nCols, nFixedRows, nFixedCols)
    {
        m_records.resize(nCols, NULL);
    }
    ~CTestGrid() override
    {
        DestroyIfNeeded();
        for (ColumnRecord* p : m_records)
            delete p;
    }
    void DestroyIfNeeded()
    {
        m_bAutoDelete = 0;
        if (m_hWnd != NULL)
            DestroyWindow();
    }

    ColumnRecord* GetColumnRecord(int nCol) override
    {
        return nCol >= 0 && nCol < (int)m_records.size() ? m_records[nCol] : NULL;
    }
    INT_PTR GetItemData(int nRow, int nCol) override
    {
        if (nRow < GetFixedRowCount() && GetColumnRecord(nCol) != NULL)
            return (INT_PTR)GetColumnRecord(nCol);
        return CKqGridCtrl::GetItemData(nRow, nCol);
    }
    ColumnRecord* FindColumnById(WORD wId, int* pIndex) override
    {
        for (size_t i = 0; i < m_records.size(); i++)
            if (m_records[i] != NULL && m_records[i]->m_wColumnId == wId)
            {
                if (pIndex != NULL)
                    *pIndex = (int)i;
                return m_records[i];
            }
        if (pIndex != NULL)
            *pIndex = -1;
        return NULL;
    }
    ColumnRecord* GetColumnById(WORD wId) override { return FindColumnById(wId, NULL); }
    int InsertColumn(WORD wId, int nIndex) override
    {
        m_records.insert(m_records.begin() + nIndex, new ColumnRecord(wId));
        return 0;
    }
    int InsertColumnCopy(int nSource, int nIndex) override
    {
        ColumnRecord* pSource = GetColumnRecord(nSource);
        ColumnRecord* pCopy = pSource != NULL ? new ColumnRecord(pSource->m_wColumnId) : NULL;
        if (nIndex == -1)
            m_records.push_back(pCopy);
        else
            m_records.insert(m_records.begin() + nIndex, pCopy);
        return 0;
    }
    int DeleteColumn(int nIndex) override
    {
        if (nIndex >= 0 && nIndex < (int)m_records.size())
        {
            delete m_records[nIndex];
            m_records.erase(m_records.begin() + nIndex);
        }
        return 0;
    }
    long GetGridLineOptionId() override { return m_nOptionId; }
    void ShowPage(GridPageRange* pPage) override
    {
        m_nShowPage++;
        m_shown = pPage != NULL ? *pPage : GridPageRange{-1, -1};
        // Grid row r shows data row first + r - 1 of the page.
        for (int r = GetFixedRowCount(); pPage != NULL && r < GetRowCount(); r++)
        {
            const int nDataRow = pPage->first + r - GetFixedRowCount();
            CString strText;
            if (nDataRow <= pPage->last)
                strText.Format("%d", nDataRow);
            SetItemText(r, 0, strText);
        }
    }
    void OnPageChanged(WPARAM, LPARAM) override { m_nPageChanged++; }

    std::vector<ColumnRecord*> m_records;
    long m_nOptionId = 0;
    int m_nShowPage = 0;
    int m_nPageChanged = 0;
    GridPageRange m_shown = {-1, -1};
};

// A top-level window holding grids, and what it shows.
class GridHost
{
public:
    // Only tests that read pixels need the window on the screen.
    GridHost(int cx, int cy, bool bVisible = true)
    {
        m_wnd.CreateEx(0, AfxRegisterWndClass(0), "grid host", WS_POPUP | WS_CLIPCHILDREN | (bVisible ? WS_VISIBLE : 0),
                       0, 0, cx, cy, NULL, NULL);
    }
    ~GridHost()
    {
        if (m_wnd.m_hWnd != NULL)
            m_wnd.DestroyWindow();
    }
    CWnd* Wnd() { return &m_wnd; }

    // Pumps the messages that are waiting; with a time, pumps on for it
    // (a hold for a person's screenshot, not a wait of a test).
    static void Pump(int nMilliseconds = 0)
    {
        if (nMilliseconds > 0)
        {
            testsupport::PumpFor((DWORD)nMilliseconds);
            return;
        }
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }

private:
    CWnd m_wnd;
};

// The window's painted pixels: repainted now, then copied from its DC.
class GridPicture
{
public:
    explicit GridPicture(CWnd* pWnd)
    {
        ::RedrawWindow(pWnd->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT rc;
        ::GetClientRect(pWnd->m_hWnd, &rc);
        m_cx = rc.right;
        m_cy = rc.bottom;
        HDC hWindow = ::GetDC(pWnd->m_hWnd);
        m_hDC = ::CreateCompatibleDC(hWindow);
        m_hBitmap = ::CreateCompatibleBitmap(hWindow, m_cx, m_cy);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        ::BitBlt(m_hDC, 0, 0, m_cx, m_cy, hWindow, 0, 0, SRCCOPY);
        ::ReleaseDC(pWnd->m_hWnd, hWindow);
    }
    ~GridPicture()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    COLORREF At(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    HDC DC() const { return m_hDC; }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }

private:
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    int m_cx, m_cy;
};

// Whether the cell's text is drawn in the colour beginning with a minus: a
// bar one or two pixels high at least three wide, then a gap, then taller
// glyphs (digits).
inline ::testing::AssertionResult DrawnWithLeadingMinus(const GridPicture& picture, const RECT& rcCell,
                                                         COLORREF crText)
{
    // The colour's pixels per pixel column of the cell.
    std::vector<int> lit;
    for (int x = rcCell.left; x < rcCell.right; x++)
    {
        int n = 0;
        for (int y = rcCell.top; y < rcCell.bottom; y++)
            n += picture.At(x, y) == crText;
        lit.push_back(n);
    }
    size_t x = 0;
    while (x < lit.size() && lit[x] == 0)
        x++;
    if (x == lit.size())
        return ::testing::AssertionFailure() << "nothing drawn in the colour";
    const size_t nFirst = x;
    int nTallest = 0;
    for (; x < lit.size() && lit[x] > 0; x++)
        nTallest = nTallest > lit[x] ? nTallest : lit[x];
    if (nTallest > 2)
        return ::testing::AssertionFailure() << "a glyph taller than a minus leads the text";
    if (x - nFirst < 3)
        return ::testing::AssertionFailure() << "the first glyph is no bar";
    for (; x < lit.size(); x++)
        if (lit[x] > 2)
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no digits after the minus";
}

// Text width and height of a font on the screen.
inline SIZE GridTextSize(CFont* pFont, const char* pszText)
{
    HDC hDC = ::GetDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hDC, pFont->GetSafeHandle());
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hDC, pszText, (int)strlen(pszText), &size);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(NULL, hDC);
    return size;
}
