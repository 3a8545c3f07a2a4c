// Test support of the Hong Kong dialogs: the Hong Kong option markets (20
// stock-option underlyings and two more of market type 0x2201, two index
// underlyings of 0x2301) beside the block dialogs' small market, a page
// frame that keeps what it is asked to send, and real keys.
#pragma once
#include "features/blocks/BlocksTestSupport.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <string>
#include <vector>

namespace hktest {

using namespace blockstest;

enum
{
    STOCK_UNDERLYINGS = 22,
};

inline std::string StockOptionCode(int i)
{
    char sz[8];
    sprintf(sz, "%05d", 10 + i);
    return sz;
}

inline void AddOptionMarkets()
{
    AddBlockMarkets();
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    using markettest::MakeStock;
    using markettest::MakeSub;
    std::vector<MarketStockRecord> stocks;
    for (int i = 0; i < STOCK_UNDERLYINGS; i++)
        stocks.push_back(MakeStock(("期权股" + std::to_string(i)).c_str(), 0x2201, StockOptionCode(i).c_str()));
    AddTable("hkso", 0x2200, {MakeSub("股票期权", 0x2201, 0, STOCK_UNDERLYINGS)}, stocks);
    AddTable("hkio", 0x2300, {MakeSub("指数期权", 0x2301, 0, 2)},
             {MakeStock("恒生指数", 0x2301, "HSI"), MakeStock("国企指数", 0x2301, "HSCEI")});
}

// A page frame that keeps the packets it is asked to send.
class PacketFrame : public CKqChildFrame
{
public:
    struct Sent
    {
        std::string bytes;
        int nFlags;
        int nKind;
    };
    std::vector<Sent> m_sent;

    int SendPacket(const void* pPacket, int nLength, int nFlags, int nServerKind) override
    {
        m_sent.push_back(Sent{std::string((const char*)pPacket, nLength), nFlags, nServerKind});
        return 1;
    }
};

// The main frame and one active page frame that keeps its packets.
class PacketFrameFixture
{
public:
    PacketFrameFixture()
    {
        m_pMain = new CMDIFrameWnd;
        m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700));
        m_pFrame = new PacketFrame;
        m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                       CFrameWnd::rectDefault, m_pMain);
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
        m_pMain->ShowWindow(SW_SHOW);
    }
    ~PacketFrameFixture()
    {
        if (m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        EXPECT_TRUE(PumpThrough());
    }

    CMDIFrameWnd* m_pMain;
    PacketFrame* m_pFrame;
};

// Dispatches this thread's messages through the framework's
// pre-translation (the dialogs' keys: Enter, Escape) until the condition
// holds; a failure names what it waited for.
template <class Pred>
::testing::AssertionResult WaitUntil(Pred pred, const std::string& strWhat)
{
    if (::PumpUntil(pred))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << testsupport::WAIT_DEADLINE << " ms for " << strWhat;
}

// The base dialog's show (SW_SHOW) posts the dialog the start of a nested
// modal loop that runs until the window goes. A test drives the dialog from
// its own waits: the posted start is taken off the queue (the loop itself
// is the base dialog's and is tested with it).
inline void TakeNestedShowLoop(HWND hDlg)
{
    MSG msg;
    while (::PeekMessageA(&msg, hDlg, g_nMsgOpenDataTip, g_nMsgOpenDataTip, PM_REMOVE))
    {
    }
}

inline void SendKeys(const std::vector<WORD>& keys)
{
    std::vector<INPUT> in;
    for (WORD vk : keys)
    {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = vk;
        INPUT up = down;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(down);
        in.push_back(up);
    }
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

// A real click in the middle of a control of the dialog.
inline ::testing::AssertionResult ClickControl(HWND hDlg, int nId, const std::string& strWhat)
{
    HWND hControl = ::GetDlgItem(hDlg, nId);
    return testsupport::ClickWhenReady(hControl, [hControl](POINT& pt) {
        RECT rc;
        ::GetWindowRect(hControl, &rc);
        pt = testsupport::Centre(rc);
        return true;
    }, strWhat);
}

inline std::string HeaderText(HWND hList, int nColumn)
{
    HWND hHeader = (HWND)::SendMessage(hList, LVM_GETHEADER, 0, 0);
    char sz[64] = "";
    HDITEMA item = {};
    item.mask = HDI_TEXT;
    item.pszText = sz;
    item.cchTextMax = sizeof(sz);
    ::SendMessage(hHeader, HDM_GETITEMA, nColumn, (LPARAM)&item);
    return sz;
}

inline int ColumnCount(HWND hList)
{
    return (int)::SendMessage((HWND)::SendMessage(hList, LVM_GETHEADER, 0, 0), HDM_GETITEMCOUNT, 0, 0);
}

inline std::vector<std::string> ComboItems(HWND hDlg, int nId)
{
    HWND hCombo = ::GetDlgItem(hDlg, nId);
    std::vector<std::string> items;
    const int nCount = (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
    {
        char sz[64] = "";
        ::SendMessage(hCombo, CB_GETLBTEXT, i, (LPARAM)sz);
        items.push_back(sz);
    }
    return items;
}

} // namespace hktest
