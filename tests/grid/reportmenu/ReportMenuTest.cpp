// A report grid in a page view of a page frame, driven by the real mouse and
// keyboard: the menus of the page view that takes the grid's stocks, the
// correlation column's tip, the report's keys, the stock dragged out of the
// grid, the order of a self-made block and the name of the grid's text file.
#include "tests/grid/TableWndTestSupport.h"
#include "chart/pageview/ViewCutPage.h"
#include "grid/ReportGridHost.h"
#include "controls/KqDataTip.h"
#include "controls/PimTabCtrl.h"
#include "base/BlockFile.h"
#include "base/RunLog.h"
#include "fw/OleDataObject.h"
#include "fw/OleInit.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

GRID_TEST_APP()

using namespace tablewndtest;
using testsupport::PumpUntil;

namespace {

const char kBlock[] = "我的板块";
const int kShares = 30;
const UINT kCmdTrading = 28912;
const UINT kCmdStockProfile = 30014;
const UINT kMenuOfEmptyGrid = 31906;
const char kCorrelationText[] = "相关系数是价格走势之间相关程度的指标，取值范围为-1至1之间，\r\n"
                                "该指标接近1表示价格同向变动，反之接近-1表示反向变动。";

// Shanghai A shares 600000-600029 (names N600000 ...).
void AddShares()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    std::vector<std::string> codes;
    for (int i = 0; i < kShares; i++)
    {
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        codes.push_back(szCode);
    }
    AddMarket(0x1100, {{1, codes}});
}

StockEntry* Share(int i)
{
    char szCode[8];
    sprintf(szCode, "%06d", 600000 + i);
    return Stock(0x1101, szCode);
}

std::string CodeOf(const StockEntry* pStock)
{
    char szCode[7];
    return pStock != NULL ? StockCodeText(pStock->m_key, szCode) : "";
}

// The codes of the shares by number.
std::vector<std::string> Codes(const std::vector<int>& shares)
{
    std::vector<std::string> codes;
    for (int i : shares)
        codes.push_back(CodeOf(Share(i)));
    return codes;
}

// The codes a block file holds, in its order.
std::vector<std::string> BlockCodes()
{
    CBlockFile file(GetBlockFilePath(kBlock));
    file.Load();
    std::vector<std::string> codes;
    for (int i = 0; i < file.GetKeyCount(); i++)
    {
        char szCode[7];
        codes.push_back(StockCodeText(file.GetKey(i), szCode));
    }
    return codes;
}

// A self-made block of the shares, in that order.
void MakeBlock(const std::vector<int>& shares)
{
    ::CreateDirectoryA(GetBlockFolder(), NULL);
    ::DeleteFileA(GetBlockFilePath(kBlock));
    CPtrArray stocks;
    for (int i : shares)
        stocks.Add(Share(i));
    CPublicData* pData = GetDisplaySettings();
    pData->ModifyBlock(kBlock, BLOCK_CREATE, NULL, USER_BLOCK_SECTION, false);
    pData->ModifyBlock(kBlock, BLOCK_ADD_STOCKS, &stocks, CString(), false);
    ASSERT_EQ(Codes(shares), BlockCodes());
}

std::string RunLogText()
{
    return testsupport::ReadWholeFile(std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "runlog.dat");
}

// What the page frame was sent: commands and characters.
struct FrameMessage
{
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingFrame : public CKqChildFrame
{
public:
    std::vector<FrameMessage> m_messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message == WM_COMMAND && lParam == 0) || message == WM_CHAR)
        {
            m_messages.push_back({message, wParam, lParam});
            return 0;
        }
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// A page view that records the menus a grid asks of it (in place of the
// page view's own menus) and the stocks dragged out of a grid.
struct MenuCall
{
    int nKind;      // 0 the context menu, 1 the security menu
    UINT nMenu;
    DWORD dwFlags;
    CPoint point;
};

// The record of WM_USER+101 from a grid: a stock dragged out of it.
struct StockDragRecord
{
    int nKind;
    CWnd* pGrid;
    StockEntry* pStock;
};
const UINT kMsgStockDragged = WM_USER + 101;

// What a grid's F1, F2 and F10 asked of the page view: 1 the tick detail,
// 2 the price distribution (with the record given), 10 the information.
struct StockViewCall
{
    int nKind;
    StockInfoRecord record;
};

class RecordingPage : public CViewCutPage
{
public:
    std::vector<MenuCall> m_menus;
    std::vector<StockDragRecord> m_drags;
    std::vector<WPARAM> m_dragWParams;
    std::vector<StockViewCall> m_stockViews;

    int ShowTickDetail(const StockInfoRecord* pRecord) override
    {
        m_stockViews.push_back({1, *pRecord});
        return 1;
    }
    int ShowPriceDistribution(const StockInfoRecord* pRecord) override
    {
        m_stockViews.push_back({2, *pRecord});
        return 1;
    }
    int ShowStockInformation() override
    {
        m_stockViews.push_back({10, StockInfoRecord()});
        return 1;
    }

    void BuildContextMenu(UINT nMenu, int x, int y) override { m_menus.push_back({0, nMenu, 0, CPoint(x, y)}); }
    void BuildStockMenu(DWORD dwFlags, int x, int y, void*) override
    {
        m_menus.push_back({1, 0, dwFlags, CPoint(x, y)});
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMsgStockDragged && lParam != 0)
        {
            m_drags.push_back(*(const StockDragRecord*)lParam);
            m_dragWParams.push_back(wParam);
            return 0;
        }
        return CViewCutPage::WindowProc(message, wParam, lParam);
    }
};

// A tab control around a grid that sees the grid's keys first.
class KeyParent : public CPimTabCtrl
{
public:
    LRESULT m_lAnswer = 0;
    UINT m_nReplacement = 0;
    std::vector<std::pair<CWnd*, UINT>> m_keys;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgParentMsg && lParam != 0)
        {
            MSG* pRecord = (MSG*)lParam;
            m_keys.push_back({(CWnd*)wParam, (UINT)pRecord->wParam});
            if (m_nReplacement != 0)
                pRecord->wParam = m_nReplacement;
            return m_lAnswer;
        }
        return CPimTabCtrl::WindowProc(message, wParam, lParam);
    }
};

void SendKey(WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(in));
}

void PressKey(WORD vk)
{
    SendKey(vk, false);
    SendKey(vk, true);
}

void SendMouse(DWORD dwFlags, POINT screen = POINT{0, 0})
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags;
    if (dwFlags & MOUSEEVENTF_ABSOLUTE)
    {
        in.mi.dx = ::MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = ::MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    ::SendInput(1, &in, sizeof(in));
}

class ReportMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        AddShares();
        m_pMain = new CMDIFrameWnd;
        // No system menu, as the program's main window: a released F10 has
        // no menu to open.
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW & ~WS_SYSMENU));
        // On the screen whole, so that the mouse finds every cell.
        m_pMain->SetWindowPos(NULL, 0, 0, 1000, 760, SWP_NOZORDER | SWP_NOACTIVATE);
        m_pFrame = new RecordingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 820, 560), m_pMain));
        m_pPage = new RecordingPage;
        ASSERT_TRUE(m_pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(m_pPage, FALSE);
        LastCreatedPageFrame = m_pFrame;
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        DropGrid();
        LastCreatedPageFrame = NULL;
        AfxGetApp()->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }

    // A report grid in the parent (the page view when null) showing the
    // stocks, all rows at once, about ten of them on screen; a list report
    // of the block when one is named.
    CKqGridTable& MakeGrid(const std::vector<StockEntry*>& stocks, CWnd* pParent = NULL, LPCSTR lpszBlock = NULL)
    {
        DropGrid();
        m_pGrid.reset(new CKqGridTable);
        CKqGridTable& grid = *m_pGrid;
        EXPECT_NE(0u, grid.Create(CRect(0, 0, 520, 200), pParent != NULL ? pParent : m_pPage, 0));
        grid.m_bAutoDelete = 0;
        grid.SetFixedRowCount(1);
        for (WORD wId : {(WORD)10058, (WORD)10047, (WORD)10049, (WORD)10050, (WORD)REPORT_CORRELATION_COLUMN})
            grid.AddColumn(wId);
        grid.SetFixedColumnCount(2);
        grid.RebuildColumnIndex();
        if (lpszBlock != NULL)
        {
            ReportDataParam param;
            memset(&param, 0, sizeof(param));
            param.lBoxKind = REPORT_BOX_KIND;
            param.dwFlags = REPORT_KIND_LIST;
            memcpy(param.szName, lpszBlock, std::min(strlen(lpszBlock), sizeof(param.szName)));
            grid.SetReportDataParam(param);
        }
        std::vector<StockEntry*> list(stocks);
        grid.ResetStockList();
        for (StockEntry* p : list)
            grid.AddStock(p);
        grid.SetDataRowCount((int)list.size());
        const int nHeight = grid.GetRowHeight(0) + 10 * grid.GetDefaultRowHeight(1) + ::GetSystemMetrics(SM_CYHSCROLL);
        grid.SetWindowPos(NULL, 0, 0, 520, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        return grid;
    }
    std::vector<StockEntry*> Shares(int nCount)
    {
        std::vector<StockEntry*> stocks;
        for (int i = 0; i < nCount; i++)
            stocks.push_back(Share(i));
        return stocks;
    }
    std::vector<StockEntry*> BlockStocks()
    {
        CPtrArray stocks;
        GetDisplaySettings()->ReadBlockFile(&stocks, kBlock, false, NULL, NULL, NULL);
        std::vector<StockEntry*> list;
        for (INT_PTR i = 0; i < stocks.GetSize(); i++)
            list.push_back((StockEntry*)stocks[i]);
        return list;
    }
    std::vector<std::string> RowCodes()
    {
        std::vector<std::string> codes;
        for (int r = m_pGrid->GetFixedRowCount(); r < m_pGrid->GetRowCount(); r++)
            codes.push_back(CodeOf(m_pGrid->GetRowStock(r)));
        return codes;
    }
    void DropGrid()
    {
        if (m_pGrid && m_pGrid->m_hWnd != NULL)
            m_pGrid->DestroyWindow();
        m_pGrid.reset();
    }
    // The main window in front and the grid with the keyboard focus.
    void FocusGrid()
    {
        m_pMain->ShowWindow(SW_SHOWNORMAL);
        ::SetForegroundWindow(m_pMain->m_hWnd);
        m_pGrid->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_pGrid->m_hWnd; }, "the grid to have the keyboard focus"));
    }
    POINT ScreenOfCell(int nRow, int nCol, int dx = 0)
    {
        RECT rc;
        EXPECT_TRUE(m_pGrid->GetCellRect(nRow, nCol, &rc));
        POINT pt = {(rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2};
        m_pGrid->ClientToScreen(&pt);
        return pt;
    }
    int FrameCount(UINT nMessage, WPARAM wParam) const
    {
        int n = 0;
        for (const FrameMessage& m : m_pFrame->m_messages)
            n += m.nMessage == nMessage && m.wParam == wParam ? 1 : 0;
        return n;
    }

    CMDIFrameWnd* m_pMain = NULL;
    RecordingFrame* m_pFrame = NULL;
    RecordingPage* m_pPage = NULL;
    std::unique_ptr<CKqGridTable> m_pGrid;
};

} // namespace

// F12, F10 (a system key) and a letter typed into a report grid reach the
// page frame: 交易委托, 个股资料 and the keyboard wizard's character.
TEST_F(ReportMenu, KeysAndCharactersGoToThePageFrame)
{
    const struct
    {
        WORD vk;
        UINT nMessage;
        WPARAM wParam;
        const char* pszWhat;
    } cases[] = {
        {VK_F12, WM_COMMAND, kCmdTrading, "F12: 交易委托"},
        {'K', WM_CHAR, 'k', "a letter: the keyboard wizard's character"},
        {VK_F10, WM_COMMAND, kCmdStockProfile, "F10: 个股资料"},
    };
    MakeGrid(Shares(kShares));
    FocusGrid();
    for (const auto& c : cases)
    {
        m_pFrame->m_messages.clear();
        PressKey(c.vk);
        ASSERT_TRUE(PumpUntil([&] { return FrameCount(c.nMessage, c.wParam) > 0 && testsupport::InputTaken(); },
                              c.pszWhat));
        EXPECT_EQ(1, FrameCount(c.nMessage, c.wParam)) << c.pszWhat;
        if (c.nMessage == WM_CHAR)
        {
            EXPECT_EQ((LPARAM)0xFFFF0000u, m_pFrame->m_messages.back().lParam);
        }
    }
}

// F1 and F2 have the active page view show the tick detail and the price
// distribution of the grid's current stock: the view's own record with the
// stock's key in it. F10 as a key message has the view show its own
// security's information (a pressed F10 comes as a system key and goes to
// the page frame, above). Without a current stock nothing is asked.
TEST_F(ReportMenu, FunctionKeysHaveTheActivePageViewShowTheCurrentStock)
{
    StockInfoRecord own;
    own.lValue = 105;
    own.lKindWord = 0x30006;
    own.key = Share(9)->m_key;
    *m_pPage->GetHostStockRecord() = own;
    const struct
    {
        WORD vk;
        int nKind;
        const char* pszWhat;
    } cases[] = {
        {VK_F1, 1, "F1: the tick detail"},
        {VK_F2, 2, "F2: the price distribution"},
    };
    CKqGridTable& grid = MakeGrid(Shares(kShares));
    FocusGrid();
    grid.SetFocusCell(4, 2);
    ASSERT_EQ(grid.GetRowStock(4), grid.GetCurStock());
    for (const auto& c : cases)
    {
        m_pPage->m_stockViews.clear();
        PressKey(c.vk);
        ASSERT_TRUE(PumpUntil([&] { return !m_pPage->m_stockViews.empty() && testsupport::InputTaken(); },
                              c.pszWhat));
        ASSERT_EQ(1u, m_pPage->m_stockViews.size()) << c.pszWhat;
        const StockViewCall& call = m_pPage->m_stockViews[0];
        EXPECT_EQ(c.nKind, call.nKind) << c.pszWhat;
        EXPECT_EQ(CodeOf(grid.GetRowStock(4)), std::string((LPCSTR)call.record.GetCode())) << c.pszWhat;
        EXPECT_EQ(grid.GetRowStock(4)->m_key.wMarketType, call.record.key.wMarketType) << c.pszWhat;
        EXPECT_EQ(own.lValue, call.record.lValue) << c.pszWhat << ": the view's own record";
        EXPECT_EQ(own.lKindWord, call.record.lKindWord) << c.pszWhat;
        EXPECT_EQ(4, grid.GetFocusCell().row) << c.pszWhat;
    }
    EXPECT_EQ(CodeOf(Share(9)), std::string((LPCSTR)m_pPage->GetHostStockRecord()->GetCode())) << "the view's record stays";

    m_pPage->m_stockViews.clear();
    grid.SendMessage(WM_KEYDOWN, VK_F10, 0);
    ASSERT_EQ(1u, m_pPage->m_stockViews.size());
    EXPECT_EQ(10, m_pPage->m_stockViews[0].nKind);

    CKqGridTable& empty = MakeGrid(Shares(0));
    FocusGrid();
    ASSERT_EQ(nullptr, empty.GetCurStock());
    m_pPage->m_stockViews.clear();
    PressKey(VK_F1);
    empty.SendMessage(WM_KEYDOWN, VK_F10, 0);
    ASSERT_TRUE(PumpUntil([] { return testsupport::InputTaken(); }, "F1 on a grid without stocks"));
    EXPECT_TRUE(m_pPage->m_stockViews.empty());
}

// Ctrl+C on a report grid puts the current stock's key on the clipboard:
// read through OLE, as the program reads it, exactly its 8 bytes (market
// type 0x1101, then the six code characters); the focus stays. A plain
// CF_TEXT reader gets the block as the system keeps text: the key's bytes
// up to a terminating NUL.
TEST_F(ReportMenu, CtrlCPutsTheCurrentStocksEightByteKeyOnTheClipboard)
{
    ASSERT_TRUE(AfxOleInit());
    CKqGridTable& grid = MakeGrid(Shares(kShares));
    FocusGrid();
    grid.SetFocusCell(7, 2);
    ASSERT_EQ(Share(6), grid.GetCurStock()) << "row 1 holds share 0";
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    ::CloseClipboard();
    SendKey(VK_CONTROL, false);
    PressKey('C');
    SendKey(VK_CONTROL, true);
    ASSERT_TRUE(PumpUntil([] { return testsupport::InputTaken() && ::IsClipboardFormatAvailable(CF_TEXT); },
                          "the key on the clipboard"));
    const std::string strKey("\x01\x11" "600006", 8);

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    HGLOBAL hData = data.GetGlobalData(CF_TEXT);
    ASSERT_NE(nullptr, hData);
    const SIZE_T nSize = ::GlobalSize(hData);
    const BYTE* p = (const BYTE*)::GlobalLock(hData);
    const std::string strOle(p, p + std::min<SIZE_T>(nSize, 16));
    ::GlobalUnlock(hData);
    ::GlobalFree(hData);
    data.Release();
    EXPECT_EQ(8u, nSize) << "exactly the key";
    EXPECT_EQ(strKey, strOle);
    EXPECT_EQ(7, grid.GetFocusCell().row);
    EXPECT_EQ(2, grid.GetFocusCell().col);

    ASSERT_TRUE(::OpenClipboard(NULL));
    HANDLE hText = ::GetClipboardData(CF_TEXT);
    std::string strPlain;
    SIZE_T nPlainSize = 0;
    if (hText != NULL)
    {
        nPlainSize = ::GlobalSize(hText);
        const char* psz = (const char*)::GlobalLock(hText);
        strPlain.assign(psz, strnlen(psz, nPlainSize));
        ::GlobalUnlock(hText);
    }
    ::CloseClipboard();
    ASSERT_NE(nullptr, hText);
    std::printf("a plain CF_TEXT reader: a block of %u bytes, %u before its NUL\n", (unsigned)nPlainSize,
                (unsigned)strPlain.size());
    EXPECT_GE(strPlain.size(), 7u);
    EXPECT_EQ(strKey.substr(0, strPlain.size()), strPlain) << "the key's own bytes";
}

// Minus turns the automatic paging on (the grid pages down by itself) and
// off again, with the paging timer killed.
TEST_F(ReportMenu, MinusTwiceTurnsAutomaticPagingOnAndOff)
{
    CKqGridTable& grid = MakeGrid(Shares(kShares));
    FocusGrid();
    ASSERT_GE(grid.GetVisibleRowCount(), 5);
    ASSERT_LT(grid.GetVisibleRowCount(), kShares);
    const int nTop = grid.GetTopLeftNonFixedCell().row;
    PressKey(VK_SUBTRACT);
    ASSERT_TRUE(PumpUntil([&] { return grid.GetAutoPageMode() == 3; }, "minus to turn automatic paging on"));
    ASSERT_TRUE(PumpUntil([&] { return grid.GetTopLeftNonFixedCell().row > nTop; }, "the grid to page down by itself"));
    PressKey(VK_SUBTRACT);
    ASSERT_TRUE(PumpUntil([&] { return grid.GetAutoPageMode() == -1; }, "minus again to turn automatic paging off"));
    EXPECT_FALSE(::KillTimer(grid.m_hWnd, REPORT_TIMER_AUTO_PAGE)) << "the paging timer runs no more";
}

// A tab control (like a splitter, a right-panel table or a dialog) around
// the grid sees its keys first: an answer ends them, a replaced key goes on.
TEST_F(ReportMenu, AParentSeesTheKeysFirstAndMayTakeOrReplaceThem)
{
    const struct
    {
        WORD vk;
        LRESULT lAnswer;
        UINT nReplacement;
        int nTrading;
        const char* pszWhat;
    } cases[] = {
        {VK_F12, 0, 0, 1, "F12 passed on"},
        {VK_F12, 1, 0, 0, "F12 taken by the parent"},
        {VK_F11, 0, VK_F12, 1, "F11 replaced by F12"},
    };
    KeyParent parent;
    ASSERT_TRUE(parent.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_pPage, 2001));
    for (const auto& c : cases)
    {
        CKqGridTable& grid = MakeGrid(Shares(kShares), &parent);
        FocusGrid();
        parent.m_keys.clear();
        parent.m_lAnswer = c.lAnswer;
        parent.m_nReplacement = c.nReplacement;
        m_pFrame->m_messages.clear();
        PressKey(c.vk);
        ASSERT_TRUE(PumpUntil([&] { return !parent.m_keys.empty() && testsupport::InputTaken(); }, c.pszWhat));
        EXPECT_EQ(&grid, parent.m_keys[0].first) << c.pszWhat;
        EXPECT_EQ((UINT)c.vk, parent.m_keys[0].second) << c.pszWhat;
        EXPECT_EQ(c.nTrading, FrameCount(WM_COMMAND, kCmdTrading)) << c.pszWhat;
    }
    DropGrid();
    parent.DestroyWindow();
}

// A right click on the rows asks the page view that takes the grid's
// stocks for its menu at the cursor: 31906 for a grid without data rows,
// else its own (0). A right click on the heading of a report that is no
// quote report shows nothing.
TEST_F(ReportMenu, ARightClickOnTheRowsAsksThePageViewForItsMenu)
{
    const struct
    {
        int nStocks;
        UINT nMenu;
    } cases[] = {{kShares, 0}, {0, kMenuOfEmptyGrid}};
    for (const auto& c : cases)
    {
        CKqGridTable& grid = MakeGrid(Shares(c.nStocks));
        FocusGrid();
        m_pPage->m_menus.clear();
        POINT pt = ScreenOfCell(0, 2);
        pt.y += grid.GetRowHeight(0) * 3;
        SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, pt);
        SendMouse(MOUSEEVENTF_RIGHTDOWN);
        SendMouse(MOUSEEVENTF_RIGHTUP);
        ASSERT_TRUE(PumpUntil([&] { return !m_pPage->m_menus.empty(); }, "the page view's menu"));
        ASSERT_EQ(1u, m_pPage->m_menus.size());
        EXPECT_EQ(0, m_pPage->m_menus[0].nKind);
        EXPECT_EQ(c.nMenu, m_pPage->m_menus[0].nMenu);
        EXPECT_EQ(CPoint(pt), m_pPage->m_menus[0].point) << "at the cursor";
        EXPECT_EQ((CWnd*)m_pPage, grid.m_pLinkedView) << "the page view takes the grid's stocks";
    }

    CKqGridTable& grid = MakeGrid(Shares(kShares));
    m_pPage->m_menus.clear();
    MenuCapture capture;
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, ScreenOfCell(0, 3));
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(PumpUntil([&] { return grid.m_nMenuColumn == 3 && testsupport::InputTaken(); },
                          "the right click on the heading"));
    EXPECT_EQ(0, MenuCapture::Count());
    EXPECT_TRUE(m_pPage->m_menus.empty());
}

// Over the heading of the correlation column the cursor is the hand and
// the tip explains the column.
TEST_F(ReportMenu, HoveringTheCorrelationHeadingShowsAHandAndItsTip)
{
    CKqGridTable& grid = MakeGrid(Shares(kShares));
    FocusGrid();
    const int nCol = grid.GetColumnIndex(REPORT_CORRELATION_COLUMN);
    ASSERT_GE(nCol, 0);
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, ScreenOfCell(0, nCol, -4));
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, ScreenOfCell(0, nCol));
    const HCURSOR hHand = ::LoadCursor(NULL, IDC_HAND);
    ASSERT_TRUE(PumpUntil([&] { return testsupport::InputTaken() && ::GetCursor() == hHand; }, "the hand cursor"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            CKqDataTip* pTip = CKqDataTip::GetCurrentTip();
            return pTip != NULL && pTip->m_hWnd != NULL && ::IsWindowVisible(pTip->m_hWnd);
        },
        "the correlation column's tip"));
    CKqDataTip* pTip = CKqDataTip::GetCurrentTip();
    EXPECT_STREQ("提示", pTip->GetTitle());
    EXPECT_STREQ(kCorrelationText, pTip->GetText());
    ShowDataTipText(0, 0, CString(), CString(), 0, NULL, TRUE);
}

// A grid with a linked report container opens the current stock's list
// report there on Enter instead of the stock; the page view's timer call
// (only if changed) leaves a container that shows that list already.
TEST_F(ReportMenu, EnterShowsTheCurrentStocksListInTheLinkedReport)
{
    CTableBaseWnd* pTable = new CTableBaseWnd;
    const StockInfoRecord record = Report(0x82, 0x100, 0x1101);
    ASSERT_TRUE(pTable->CreateTable(&record, CRect(0, 260, 800, 500), m_pPage));
    CKqGridTable& grid = MakeGrid(Shares(kShares));
    grid.SetLinkedReport(pTable);
    FocusGrid();
    grid.SetFocusCell(4, 2);
    const std::string strCode = CodeOf(grid.GetRowStock(4));
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil(
        [&] {
            const StockInfoRecord* p = pTable->GetStockInfo();
            return p != NULL && p->lValue == REPORT_BOX_KIND && std::string((LPCSTR)p->GetName()) == strCode;
        },
        "the list report of the current stock in the linked container"));
    // A list report (the grid marks it 0x300 once it has looked at its columns).
    const long lKind = pTable->GetStockInfo()->lKindWord & REPORT_KIND_MASK;
    EXPECT_TRUE(lKind == REPORT_KIND_LIST || lKind == REPORT_KIND_MULTI_MARKET) << lKind;
    EXPECT_EQ(0, grid.OpenLinkedReport(TRUE)) << "the container shows that list already";
    grid.SetFocusCell(5, 2);
    EXPECT_EQ(1, grid.OpenLinkedReport(TRUE));
    EXPECT_EQ(CodeOf(grid.GetRowStock(5)), std::string((LPCSTR)pTable->GetStockInfo()->GetName()));
    DropGrid();
    pTable->DestroyWindow();
    delete pTable;
}

// A stock dragged by its code cell and released 10 pixels away goes to the
// page view with {1, grid, stock}; released where it was pressed, nothing.
TEST_F(ReportMenu, AStockDraggedOutOfTheGridGoesToThePageView)
{
    const struct
    {
        int dx;
        int nResult;
        size_t nDrags;
    } cases[] = {{10, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        CKqGridTable& grid = MakeGrid(Shares(kShares));
        FocusGrid();
        grid.SetFocusCell(4, 2);
        m_pPage->m_drags.clear();
        const int nCode = grid.GetColumnIndex(10058);
        const POINT press = ScreenOfCell(4, nCode);
        SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, press);
        ASSERT_TRUE(PumpUntil([] { return testsupport::InputTaken(); }, "the move to the code cell"));
        // The drag loop takes the release (and the move) from the queue.
        if (c.dx != 0)
            SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, POINT{press.x + c.dx, press.y});
        SendMouse(MOUSEEVENTF_LEFTUP);
        CPoint client(press);
        grid.ScreenToClient(&client);
        EXPECT_EQ(c.nResult, grid.DragStockOut(client)) << "moved " << c.dx;
        ASSERT_EQ(c.nDrags, m_pPage->m_drags.size());
        if (c.nDrags == 1)
        {
            EXPECT_EQ(1, m_pPage->m_drags[0].nKind);
            EXPECT_EQ((CWnd*)&grid, m_pPage->m_drags[0].pGrid);
            EXPECT_EQ(grid.GetRowStock(4), m_pPage->m_drags[0].pStock);
            EXPECT_EQ((WPARAM)grid.m_hWnd, m_pPage->m_dragWParams[0]);
        }
        EXPECT_NE(grid.m_hWnd, ::GetCapture());
    }
}

// A row dropped on another row moves its stock there (one place less when
// it came from above) and a self-made block shown in the grid is written
// in the new order; drops that name no other row change nothing.
TEST_F(ReportMenu, AMovedRowRewritesTheSelfMadeBlockInTheNewOrder)
{
    const struct
    {
        int nFrom, nTo;
        int nResult;
        std::vector<int> order;
        int nFocusRow;
    } cases[] = {
        {5, 2, 1, {0, 4, 1, 2, 3, 5, 6, 7}, 2},
        {2, 5, 1, {0, 2, 3, 1, 4, 5, 6, 7}, 4},
        {3, 3, 0, {0, 1, 2, 3, 4, 5, 6, 7}, -1},
        {0, 3, 0, {0, 1, 2, 3, 4, 5, 6, 7}, -1},
        {3, 9, 0, {0, 1, 2, 3, 4, 5, 6, 7}, -1},
    };
    for (const auto& c : cases)
    {
        MakeBlock({0, 1, 2, 3, 4, 5, 6, 7});
        CKqGridTable& grid = MakeGrid(BlockStocks(), NULL, kBlock);
        grid.SetFocusCell(c.nFrom > 0 && c.nFrom < 9 ? c.nFrom : 1, 2);
        EXPECT_EQ(c.nResult, grid.MoveStockInList(c.nFrom, c.nTo, 0)) << c.nFrom << " -> " << c.nTo;
        EXPECT_EQ(Codes(c.order), BlockCodes()) << c.nFrom << " -> " << c.nTo;
        EXPECT_EQ(Codes(c.order), RowCodes()) << c.nFrom << " -> " << c.nTo;
        if (c.nFocusRow > 0)
        {
            EXPECT_EQ(c.nFocusRow, grid.GetFocusCell().row) << "the focus follows the moved stock";
        }
    }
}

// The whole road of a user who reorders a self-made block: the 名称 cell of
// row 5 dragged with the mouse onto row 2, and the block file on disk holds
// the stocks in the new order, as does the grid.
TEST_F(ReportMenu, ANameDraggedOntoAnotherRowReordersTheSelfMadeBlockOnDisk)
{
    MakeBlock({0, 1, 2, 3, 4, 5, 6, 7});
    CKqGridTable& grid = MakeGrid(BlockStocks(), NULL, kBlock);
    FocusGrid();
    const int nName = grid.GetColumnIndex(10047);
    ASSERT_GE(nName, 0);
    ASSERT_LT(nName, grid.GetFixedColumnCount());
    const POINT from = ScreenOfCell(5, nName);
    const POINT to = ScreenOfCell(2, nName);
    // Sent at once: the drag's own loop finds the moves and the release.
    std::vector<INPUT> inputs;
    auto mouse = [&](DWORD dwFlags, POINT pt) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        in.mi.dx = ::MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = ::MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
        inputs.push_back(in);
    };
    mouse(0, from);
    mouse(MOUSEEVENTF_LEFTDOWN, from);
    mouse(0, POINT{from.x + 4, from.y - 6});
    mouse(0, POINT{to.x + 3, (from.y + to.y) / 2});
    mouse(0, POINT{to.x + 3, to.y});
    mouse(MOUSEEVENTF_LEFTUP, POINT{to.x + 3, to.y});
    ::SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
    const std::vector<std::string> expected = Codes({0, 4, 1, 2, 3, 5, 6, 7});
    ASSERT_TRUE(PumpUntil([&] { return testsupport::InputTaken() && BlockCodes() == expected; },
                          "the block file in the new order"));
    EXPECT_EQ(expected, RowCodes());
    EXPECT_EQ(0, grid.m_nMouseMode);
    EXPECT_NE(grid.m_hWnd, ::GetCapture());
    EXPECT_TRUE(m_pPage->m_drags.empty()) << "a drop on a row is no drag out of the grid";
}

// Deleting the selected rows takes their stocks out of the grid and out of
// the block, which keeps its order; without a selection, or without a
// block name, nothing changes.
TEST_F(ReportMenu, DeletingSelectedRowsTakesThemOutOfTheBlockInItsOrder)
{
    const struct
    {
        std::vector<int> rows;
        LPCSTR lpszBlock;
        int nResult;
        std::vector<int> order;
    } cases[] = {
        {{2, 4}, kBlock, 1, {0, 2, 4, 5}},
        {{}, kBlock, 0, {0, 1, 2, 3, 4, 5}},
        {{3}, "", -1, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases)
    {
        MakeBlock({0, 1, 2, 3, 4, 5});
        CKqGridTable& grid = MakeGrid(BlockStocks(), NULL, kBlock);
        for (int r : c.rows)
            for (int col = grid.GetFixedColumnCount(); col < grid.GetColumnCount(); col++)
                grid.m_selectedCells.SetAt(((DWORD)r << 16) | (DWORD)col, GridCellPos{r, col});
        EXPECT_EQ(c.nResult, grid.DeleteFromBlock(c.lpszBlock));
        EXPECT_EQ(Codes(c.order), BlockCodes());
        EXPECT_EQ(Codes(c.order), RowCodes());
        if (c.nResult == 1)
        {
            EXPECT_EQ(0, grid.m_selectedCells.GetCount());
        }
    }
}

// A block file that cannot be written keeps its old list, the grid keeps
// its rows, and the run log says why.
TEST_F(ReportMenu, ABlockThatCannotBeWrittenKeepsItsOldListAndSaysSo)
{
    const std::vector<int> kOrder = {0, 1, 2, 3, 4, 5, 6, 7};
    const char* const kSteps[] = {"move", "delete"};
    for (const char* pszStep : kSteps)
    {
        MakeBlock(kOrder);
        const std::string strPath = (LPCSTR)GetBlockFilePath(kBlock);
        const std::string strBefore = testsupport::ReadWholeFile(strPath);
        // The new list is written beside the block file first: a folder in
        // its place makes the write fail.
        const std::string strTemp = strPath + ".tmp";
        ASSERT_TRUE(::CreateDirectoryA(strTemp.c_str(), NULL));
        CKqGridTable& grid = MakeGrid(BlockStocks(), NULL, kBlock);
        // (The run log only counts a line equal to the one before.)
        WriteRunLog(CString("test: ") + pszStep);
        const size_t nLogBefore = RunLogText().size();
        int nResult = -2;
        if (strcmp(pszStep, "move") == 0)
            nResult = grid.MoveStockInList(5, 2, 0);
        else
        {
            grid.m_selectedCells.SetAt((3u << 16) | 2u, GridCellPos{3, 2});
            nResult = grid.DeleteFromBlock(kBlock);
        }
        ::RemoveDirectoryA(strTemp.c_str());
        EXPECT_EQ(0, nResult) << pszStep;
        EXPECT_EQ(strBefore, testsupport::ReadWholeFile(strPath)) << pszStep << ": the block file is untouched";
        EXPECT_EQ(Codes(kOrder), RowCodes()) << pszStep << ": the grid keeps its rows";
        const std::string strLog = RunLogText();
        EXPECT_NE(std::string::npos, strLog.find("板块文件写入失败,保留原内容", nLogBefore)) << pszStep;
    }
}

// The grid's text file is named after the table title inside SaveGridInfo\:
// characters a file name cannot hold become '_', double-byte characters
// stay whole, and a device name gets a leading '_'.
TEST(ReportGridFiles, TheTextFileIsNamedAfterTheTitleInsideSaveGridInfo)
{
    const struct
    {
        const char* pszTitle;
        const char* pszName;
    } cases[] = {
        {"a/b:c", "a_b_c.TXT"},
        {"..\\..\\x*y?\"<>|", ".._.._x_y_____.TXT"},
        {"上海Ａ股报价表", "上海Ａ股报价表.TXT"},
        {"\x95\x5c", "\x95\x5c.TXT"},
        {"tab\there", "tab_here.TXT"},
        {"CON", "_CON.TXT"},
        {"", "_.TXT"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.pszName, CKqGridTable::MakeSaveFileName(c.pszTitle)) << c.pszTitle;
    CKqGridTable grid;
    const CString strDir = grid.GetSaveDir();
    EXPECT_EQ(CString("SaveGridInfo\\"), strDir.Right(13));
    const CString strFile = strDir + CKqGridTable::MakeSaveFileName("a/b:c");
    EXPECT_EQ(strDir.GetLength() + 9, strFile.GetLength());
    EXPECT_EQ(-1, strFile.Mid(strDir.GetLength()).FindOneOf("\\/:"));
}

// SaveAsText writes the grid's cells under the title's safe name in the
// folder, not along the title's separators.
TEST(ReportGridFiles, SaveAsTextWritesTheCellsInsideSaveGridInfo)
{
    struct TitledGrid : CKqGridTable
    {
        CString GetTableTitle() override { return "a/b:c"; }
    } grid;
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    grid.SetItemText(0, 0, "代码");
    grid.SetItemText(0, 1, "名称");
    grid.SetItemText(1, 0, "990001");
    grid.SetItemText(1, 1, "模拟一");
    const CString strFile = grid.GetSaveDir() + "a_b_c.TXT";
    ::DeleteFileA(strFile);
    ASSERT_TRUE(grid.SaveAsText());
    CFile file;
    ASSERT_TRUE(file.Open(strFile, CFile::modeRead));
    char szText[64] = "";
    const UINT nRead = file.Read(szText, sizeof(szText) - 1);
    file.Close();
    EXPECT_EQ(std::string("代码,名称\r\n990001,模拟一\r\n"), std::string(szText, nRead));
    ::DeleteFileA(strFile);
}
