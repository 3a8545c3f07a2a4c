// Shared pieces of the grid input tests: a page frame in an MDI main window
// that records the commands and notices it is sent, a grid in it that
// answers the report hooks (a stock per data row, column sets, a linked
// view, a row move) and edits its cells in place, and real mouse and key
// input sent with SendInput.
#pragma once
#include "tests/grid/GridTestTable.h"
#include "grid/GridInPlaceEdit.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "pages/KqChildFrame.h"
#include "support/Waits.h"
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace inputtest {

// What a window was sent.
struct Received
{
    std::vector<UINT> commands;
    struct Notice
    {
        int code, row, column;
    };
    std::vector<Notice> notices;
    struct Drop
    {
        HWND grid;
        int kind;
        CKqGridCtrl* pGrid;
        StockEntry* pStock;
    };
    std::vector<Drop> drops;

    bool Record(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND)
        {
            commands.push_back(LOWORD(wParam));
            return true;
        }
        if (message == WM_NOTIFY)
        {
            const GridNotify* p = (const GridNotify*)lParam;
            notices.push_back({(int)p->hdr.code, p->row, p->column});
            return true;
        }
        if (message == WM_GRID_STOCK_DROP)
        {
            const GridStockDrag* p = (const GridStockDrag*)lParam;
            drops.push_back({(HWND)wParam, p->kind, p->grid, p->stock});
            return true;
        }
        return false;
    }
    bool HasCommand(UINT nId) const
    {
        for (UINT n : commands)
            if (n == nId)
                return true;
        return false;
    }
};

// The page frame: commands and notices are recorded, not acted on.
class CRecordingFrame : public CKqChildFrame
{
public:
    Received received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (received.Record(message, wParam, lParam))
            return 0;
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// The linked view of a row drag.
class CRecordingView : public CWnd
{
public:
    Received received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (received.Record(message, wParam, lParam))
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A grid with a stock per data row, two column sets and in-place editing.
class CInputGrid : public CTestGrid
{
public:
    CInputGrid(int nRows, int nCols, int nFixedRows, int nFixedCols) : CTestGrid(nRows, nCols, nFixedRows, nFixedCols)
    {
        for (int r = 0; r < nRows; r++)
        {
            std::unique_ptr<StockEntry> pStock(new StockEntry);
            pStock->m_key.wMarketType = 0x1101;
            char szCode[8];
            sprintf(szCode, "6%05d", r);
            memcpy(pStock->m_key.szCode, szCode, 6);
            m_stocks.push_back(std::move(pStock));
        }
    }
    StockEntry* GetCurStock() override
    {
        if (!m_bStocks || m_focusCell.row < GetFixedRowCount() || m_focusCell.row >= GetRowCount())
            return NULL;
        return m_stocks[m_focusCell.row].get();
    }
    int MoveStockInList(int nFrom, int nTo, int) override
    {
        m_moves.push_back({nFrom, nTo});
        return 1;
    }
    BOOL FindLinkedView() override
    {
        m_pLinkedView = m_pLinked;
        return m_pLinked != NULL;
    }
    CString GetColumnSetName() override { return m_strSet; }
    int SetColumnSet(LPCSTR lpszName) override
    {
        m_strSet = lpszName;
        return 1;
    }
    // Editing as a grid that edits does it: over the cell, with the editor
    // id the grid takes notices from. Esc and Tab start nothing.
    void BeginCellEdit(int nRow, int nCol, UINT nChar) override
    {
        m_nBeginEdits++;
        if (!m_bEdits || nChar == VK_ESCAPE || nChar == VK_TAB || !IsCellValid(nRow, nCol) ||
            nRow < GetFixedRowCount() || !IsCellEditable(nRow, nCol))
            return;
        RECT rc;
        if (!GetCellRect(nRow, nCol, &rc))
            return;
        m_pEditor = CreateCellEditor(this, rc, 0, GRID_EDITOR_ID, nRow, nCol, GetItemText(nRow, nCol), nChar);
        m_editorCell = {nRow, nCol};
    }
    // The drop marker as painted: its rectangle and, read from the window
    // right after drawing, the pixels across its left edge.
    struct MarkerSeen
    {
        int nMode;
        RECT rc;
        COLORREF crEdge[4];   // x = left .. left + 3, at mid-height
    };
    // The drag picture as each move of a drag left it: its window, where
    // it stands, whether it shows, and the centre of the dragged picture's
    // rectangle (the cursor; a heading's stays in its row), on the screen.
    struct PictureSeen
    {
        HWND hWnd;
        RECT rcWindow;
        bool bVisible;
        POINT ptDragged;
    };
    std::vector<PictureSeen> m_pictures;
    // The cells the drag picture painted, and how many colours each showed.
    struct PaintSeen
    {
        int nRow, nCol;
        size_t nColours;
    };
    std::vector<PaintSeen> m_paints;
    // Run once after the picture painted itself (a drag ended from there).
    std::function<void()> m_afterPaint;
    BOOL PaintDraggedCell(CDC* pDC, int nRow, int nCol, const RECT& rect) override
    {
        const BOOL bDrawn = CTestGrid::PaintDraggedCell(pDC, nRow, nCol, rect);
        std::set<COLORREF> colours;
        for (int y = rect.top; y < rect.bottom; y += 2)
            for (int x = rect.left; x < rect.right; x += 2)
                colours.insert(pDC->GetPixel(x, y));
        m_paints.push_back({nRow, nCol, colours.size()});
        if (m_afterPaint)
        {
            std::function<void()> fn;
            fn.swap(m_afterPaint);
            fn();
        }
        return bDrawn;
    }
    int DrawDragMarker(RECT& rcMarker, const RECT& rcDragged) override
    {
        PictureSeen picture = {m_hDragPicture, {0, 0, 0, 0}, false,
                               {(rcDragged.left + rcDragged.right) / 2, (rcDragged.top + rcDragged.bottom) / 2}};
        ClientToScreen(&picture.ptDragged);
        if (m_hDragPicture != NULL)
        {
            ::GetWindowRect(m_hDragPicture, &picture.rcWindow);
            picture.bVisible = ::IsWindowVisible(m_hDragPicture) != FALSE;
        }
        m_pictures.push_back(picture);
        const int nResult = CTestGrid::DrawDragMarker(rcMarker, rcDragged);
        if (!::IsRectEmpty(&rcMarker))
        {
            MarkerSeen seen = {m_nMouseMode, rcMarker, {0, 0, 0, 0}};
            HDC hDC = ::GetDC(m_hWnd);
            for (int i = 0; i < 4; i++)
                seen.crEdge[i] = ::GetPixel(hDC, rcMarker.left + i, (rcMarker.top + rcMarker.bottom) / 2);
            ::ReleaseDC(m_hWnd, hDC);
            m_markers.push_back(seen);
        }
        return nResult;
    }
    std::vector<MarkerSeen> m_markers;

    // The editor open now, or null.
    HWND EditorWindow() const
    {
        HWND hEdit = ::GetDlgItem(m_hWnd, GRID_EDITOR_ID);
        return hEdit != NULL && ::IsWindowVisible(hEdit) ? hEdit : NULL;
    }
    std::string EditorText() const
    {
        char sz[256] = "";
        if (HWND h = EditorWindow())
            ::GetWindowTextA(h, sz, sizeof(sz));
        return sz;
    }

    std::vector<std::unique_ptr<StockEntry>> m_stocks;
    bool m_bStocks = true;
    bool m_bEdits = false;
    std::vector<std::pair<int, int>> m_moves;
    CWnd* m_pLinked = NULL;
    CString m_strSet = "股票";
    CGridInPlaceEdit* m_pEditor = NULL;
    GridCellPos m_editorCell = {-1, -1};
    int m_nBeginEdits = 0;
};

// --- Real input ----------------------------------------------------------------------------

inline INPUT MouseInput(DWORD dwFlags, POINT ptScreen)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    in.mi.dx = ::MulDiv(ptScreen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = ::MulDiv(ptScreen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    return in;
}

inline INPUT KeyInput(WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    return in;
}

// A sequence of input built up and sent at once, so that a loop run by
// one of its messages (a drag) finds the rest waiting.
class InputBatch
{
public:
    explicit InputBatch(CWnd* pWnd) : m_pWnd(pWnd) {}
    InputBatch& Move(int x, int y) { return Mouse(0, x, y); }
    InputBatch& Down(int x, int y) { return Mouse(MOUSEEVENTF_LEFTDOWN, x, y); }
    InputBatch& Up(int x, int y) { return Mouse(MOUSEEVENTF_LEFTUP, x, y); }
    InputBatch& KeyDown(WORD vk)
    {
        m_inputs.push_back(KeyInput(vk, false));
        return *this;
    }
    InputBatch& KeyUp(WORD vk)
    {
        m_inputs.push_back(KeyInput(vk, true));
        return *this;
    }
    InputBatch& Key(WORD vk, WORD wModifier = 0)
    {
        if (wModifier != 0)
            KeyDown(wModifier);
        KeyDown(vk).KeyUp(vk);
        if (wModifier != 0)
            KeyUp(wModifier);
        return *this;
    }
    InputBatch& Text(const char* psz)
    {
        for (; *psz != '\0'; psz++)
        {
            const SHORT scan = ::VkKeyScanA(*psz);
            Key(LOBYTE(scan), (HIBYTE(scan) & 1) ? VK_SHIFT : 0);
        }
        return *this;
    }
    // Sends the batch and dispatches messages until the input is taken.
    ::testing::AssertionResult Send(const std::string& strWhat)
    {
        if (!m_inputs.empty())
            ::SendInput((UINT)m_inputs.size(), m_inputs.data(), sizeof(INPUT));
        m_inputs.clear();
        return testsupport::PumpUntil(testsupport::InputTaken, strWhat + " taken");
    }

private:
    InputBatch& Mouse(DWORD dwFlags, int x, int y)
    {
        POINT pt = {x, y};
        m_pWnd->ClientToScreen(&pt);
        m_inputs.push_back(MouseInput(dwFlags, pt));
        return *this;
    }
    CWnd* m_pWnd;
    std::vector<INPUT> m_inputs;
};

// --- The fixture ------------------------------------------------------------------------------

// A report-like grid of 30 data rows under one heading row, one fixed
// column and six scrolling ones (ids 名称 first), ten data rows shown, in a
// page frame at the top left of the screen, in front and with the focus.
class InputTest : public testing::Test
{
protected:
    static constexpr int kDataRows = 30;
    static constexpr int kShownRows = 10;

    void SetUp() override
    {
        RegisterProgramMessages();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 760, 560)));
        m_pFrame = new CRecordingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 740, 540),
                                                   m_pMain));
        m_pView = new CRecordingView;
        ASSERT_TRUE(m_pView->Create(AfxRegisterWndClass(0), "linked", WS_CHILD, CRect(0, 0, 10, 10), m_pFrame, 1002));
        MakeGrid(kDataRows + 1, GVS_SORT_MARKING);
        m_pMain->SetForegroundWindow();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetForegroundWindow() == m_pMain->m_hWnd; },
                                           "the main window in front"));
        m_pGrid->SetFocus();
    }
    void TearDown() override
    {
        ReleaseKeys();
        delete m_pGrid;
        m_pGrid = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pMain = NULL;
        delete m_pView;
        m_pView = NULL;
        EXPECT_TRUE(testsupport::PumpThroughQueue());
    }
    // A new grid of nRows rows (one heading row) in place of the old one.
    void MakeGrid(int nRows, DWORD dwStyle)
    {
        delete m_pGrid;
        m_pGrid = new CInputGrid(nRows, 0, 0, 0);
        m_pGrid->m_bAutoDelete = 0;
        ASSERT_NE(0u, m_pGrid->Create(CRect(0, 0, 10, 10), m_pFrame, 1001));
        for (WORD wId : {10047, 10049, 10050, 10057, 10051, 10052, 10053})
            m_pGrid->InsertGridColumn(wId);
        m_pGrid->SetFixedRowCount(1);
        m_pGrid->SetFixedColumnCount(1);
        m_pGrid->AddStyleFlags(GVS_LIST_MODE | dwStyle);
        for (int c = 0; c < m_pGrid->GetColumnCount(); c++)
            m_pGrid->SetColumnWidth(c, 90);
        for (int r = 1; r < m_pGrid->GetRowCount(); r++)
        {
            CString strText;
            strText.Format("股票%02d", r);
            m_pGrid->SetItemText(r, 0, strText);
            for (int c = 1; c < m_pGrid->GetColumnCount(); c++)
            {
                strText.Format("%d.%d", r, c);
                m_pGrid->SetItemText(r, c, strText);
            }
        }
        const int nHeight = m_pGrid->GetRowHeight(0) + kShownRows * m_pGrid->GetRowHeight(1) +
                            m_pGrid->GetRowHeight(1) / 2;
        m_pGrid->AddStyleFlags(GVS_DRAWING);
        // Ten data rows and half of the next shown, below the scroll bar
        // the grid may show.
        for (int nExtra = 0; nExtra < 40; nExtra++)
        {
            m_pGrid->MoveWindow(10, 10, 500, nHeight + nExtra);
            m_pGrid->UpdateScrollBars();
            if (m_pGrid->GetVisibleRowCount() >= kShownRows)
                break;
        }
        ASSERT_EQ(kShownRows, m_pGrid->GetVisibleRowCount());
        m_pGrid->SetFocusCell(1, 1);
        m_pGrid->Invalidate();
        m_pGrid->UpdateWindow();
        m_pGrid->SetFocus();
    }
    // The centre of a cell, in grid client coordinates.
    POINT CellCentre(int nRow, int nCol)
    {
        RECT rc = {0, 0, 0, 0};
        EXPECT_TRUE(m_pGrid->GetCellRect(nRow, nCol, &rc)) << nRow << "," << nCol;
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    InputBatch Input() { return InputBatch(m_pGrid); }
    // Real keys on the grid (it has the focus).
    void Press(WORD vk, WORD wModifier = 0)
    {
        ASSERT_EQ(m_pGrid->m_hWnd, ::GetFocus());
        EXPECT_TRUE(Input().Key(vk, wModifier).Send("the key"));
    }
    static void ReleaseKeys()
    {
        // Nothing stays pressed for the next test.
        INPUT in[4] = {KeyInput(VK_CONTROL, true), KeyInput(VK_SHIFT, true), MouseInput(MOUSEEVENTF_LEFTUP, {0, 0}),
                       MouseInput(0, {700, 700})};
        if (::GetAsyncKeyState(VK_LBUTTON) < 0 || ::GetAsyncKeyState(VK_CONTROL) < 0 ||
            ::GetAsyncKeyState(VK_SHIFT) < 0)
            ::SendInput(4, in, sizeof(INPUT));
        testsupport::PumpUntil(testsupport::InputTaken, "released keys taken");
    }

    CMDIFrameWnd* m_pMain = NULL;
    CRecordingFrame* m_pFrame = NULL;
    CRecordingView* m_pView = NULL;
    CInputGrid* m_pGrid = NULL;
};

} // namespace inputtest
