// Test support of the block dialogs: a small market (Shanghai and Shenzhen
// indexes and A shares, a Hong Kong board), a fresh Block\ folder with its
// definition files, a page frame that records what the dialogs send it, and
// helpers that read and drive list views.
#pragma once
#include "controls/ControlsTest.h"
#include "base/BlockFile.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "chart/pageview/ViewCutPage.h"
#include "features/blocks/BlocksRes.h"
#include "fw/MDIFrameWnd.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

namespace blockstest {

inline StockKey Key(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    // Clears the padding and the unused code bytes as well. KeyBytes compares keys as raw memory,
    // so leftover bytes would make equal keys differ.
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    SetStockCode(key, lpszCode);
    return key;
}

inline void AddTable(LPCSTR lpszName, WORD wType, const std::vector<SubMarketInfo>& subs,
                     const std::vector<MarketStockRecord>& stocks)
{
    std::string strBlock = markettest::MakeMarketBlock(lpszName, wType, 20240305, 1, subs, stocks);
    MarketTable* pTable = NULL;
    // The record count is taken from the same vector as the block, so the two agree. The table
    // pointer is not kept; tests reach the stocks by key, as Stock does.
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
}

// Shanghai: index 1A0001 and A shares 600000, 600001, 600036; Shenzhen:
// index "2A01" and A shares 000001, 000002; Hong Kong: 000700. Once per
// process.
inline void AddBlockMarkets()
{
    // The tables last for the whole process and are shared by its tests. SetUp calls this for each
    // test, and the flag keeps a second call from adding the markets again.
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    using markettest::MakeStock;
    using markettest::MakeSub;
    // The last two numbers of a sub-market are its first record and its record count: the index
    // takes record 0, the A shares records 1 to 3. The stocks have to be listed in that order, and
    // the counts have to add up to their number, here 1 + 3 = 4.
    AddTable("sh", 0x1100, {MakeSub("上证指数", 0x1100, 0, 1), MakeSub("上证A股", 0x1101, 1, 3)},
             {MakeStock("上证指数", 0x1100, "1A0001"), MakeStock("浦发银行", 0x1101, "600000"),
              MakeStock("白云国际机场", 0x1101, "600001"), MakeStock("招商银行", 0x1101, "600036")});
    AddTable("sz", 0x1200, {MakeSub("深证指数", 0x1200, 0, 1), MakeSub("深证A股", 0x1201, 1, 2)},
             {MakeStock("深证成指", 0x1200, "2A01"), MakeStock("平安银行", 0x1201, "000001"),
              MakeStock("万科A", 0x1201, "000002")});
    AddTable("hk", 0x2000, {MakeSub("港股主板", 0x2001, 0, 1)}, {MakeStock("腾讯控股", 0x2001, "000700")});
}

inline StockEntry* Stock(WORD wType, LPCSTR lpszCode)
{
    StockKey key = Key(wType, lpszCode);
    return FindStockByKey(&key, FALSE);
}

// The memory image of the key, as a block file stores it, which lets tests compare files byte for
// byte.
inline std::string KeyBytes(WORD wType, LPCSTR lpszCode)
{
    StockKey key = Key(wType, lpszCode);
    return std::string((const char*)&key, sizeof(key));
}

// The bytes of a block file holding the keys.
inline std::string BlockBytes(const std::vector<std::string>& keys)
{
    // The file is four bytes of magic followed by the keys, with no count and no separator. An
    // empty vector gives a block of four bytes, which is a file without securities.
    long lMagic = BLOCK_FILE_MAGIC;
    std::string s((const char*)&lMagic, 4);
    for (const std::string& k : keys)
        s += k;
    return s;
}

// The Block\ folder of the test's client folder, emptied.
inline std::string FreshBlockFolder()
{
    // A folder that already exists makes CreateDirectoryA fail, which does no harm here: the step
    // after it empties the folder either way.
    std::string strFolder = (LPCSTR)GetBlockFolder();
    ::CreateDirectoryA(strFolder.c_str(), NULL);
    testsupport::EmptyFolder(strFolder);
    return strFolder;
}

inline std::string BlockPath(const std::string& strName)
{
    // The conversion to std::string copies the characters before the temporary path object is
    // destroyed at the end of the statement.
    return (LPCSTR)GetBlockFilePath(strName.c_str());
}

inline void WriteBlock(const std::string& strName, const std::string& strBytes)
{
    testsupport::WriteWholeFile(BlockPath(strName), strBytes);
}

inline void WriteDef(const std::string& strFile, const std::string& strText)
{
    // The file name is appended directly, so the folder path has to end with its separator.
    testsupport::WriteWholeFile(std::string((LPCSTR)GetBlockFolder()) + strFile, strText);
}

inline std::string ReadDef(const std::string& strFile)
{
    return testsupport::ReadWholeFile(std::string((LPCSTR)GetBlockFolder()) + strFile);
}

// What a dialog sent to the page frame.
struct FrameMessage
{
    UINT nMessage;
    WPARAM wParam;
    // The text and the key are filled for a drag-data message that carries a parameter; otherwise
    // they stay empty and zero.
    std::string strText;
    StockKey key;
};

// A page frame that records "DOWNLOAD_KQ_MESSAGE" and "Compile Drag Data"
// instead of acting on them.
class RecordingFrame : public CKqChildFrame
{
public:
    std::vector<FrameMessage> m_messages;

    // Both the message and its wParam have to match. A result of 0 shows that no such message was
    // sent.
    int Count(UINT nMessage, WPARAM wParam) const
    {
        int n = 0;
        for (const FrameMessage& m : m_messages)
            n += m.nMessage == nMessage && m.wParam == wParam ? 1 : 0;
        return n;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message ids are variables set at run time. The test for 0 keeps WM_NULL from
        // matching an id that has not been registered yet.
        if (message != 0 && (message == g_nMsgDownloadKq || message == g_nMsgCompileDragData))
        {
            FrameMessage m = {message, wParam, std::string(), StockKey()};
            if (message == g_nMsgCompileDragData && lParam != 0)
            {
                // Text and key are copied while the message is being handled, so the record does
                // not depend on the sender's memory afterwards. Returning 0 without calling the
                // base class keeps the frame from acting on the message.
                const DragDataParam* p = (const DragDataParam*)lParam;
                m.strText = p->szText;
                m.key = p->key;
            }
            m_messages.push_back(m);
            return 0;
        }
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// A page view that records the overlay requests it receives.
class RecordingPageView : public CViewCutPage
{
public:
    struct Request
    {
        WPARAM wParam;
        long lCommand;
        CWnd* pView;
        StockEntry* pStock;
    };
    std::vector<Request> m_requests;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 101 && lParam != 0)
        {
            // Mirrors the data block the sender passes in lParam. The order and types of the
            // fields have to match the sender's, since the pointer is simply cast.
            struct Block
            {
                long lCommand;
                CWnd* pView;
                StockEntry* pStock;
            };
            const Block* p = (const Block*)lParam;
            // The command is copied, but the view and the stock are kept as plain pointers that
            // the record does not own. They serve for comparison while the objects still exist.
            m_requests.push_back(Request{wParam, p->lCommand, p->pView, p->pStock});
            return 0;
        }
        return CViewCutPage::WindowProc(message, wParam, lParam);
    }
};

// The main frame and one active page frame, made for a test and destroyed.
class FrameFixture
{
public:
    FrameFixture()
    {
        m_pMain = new CMDIFrameWnd;
        m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW);
        m_pFrame = new RecordingFrame;
        // The qualified call goes straight to the Create of CMDIChildWnd, past any that
        // CKqChildFrame may have of its own.
        m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                       CFrameWnd::rectDefault, m_pMain);
        // Makes the main frame reachable through the application object. The destructor resets the
        // pointer, so it does not outlive the window.
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
    }
    ~FrameFixture()
    {
        // A test may have destroyed the main window itself, so the handle is checked first. The
        // messages are pumped last, after the window and the application's pointer to it are gone.
        if (m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        EXPECT_TRUE(PumpThrough());
    }
    // A page view made the frame's active view.
    RecordingPageView* AddPageView()
    {
        RecordingPageView* pView = new RecordingPageView;
        // The view is a child of the page frame and has to exist as a window before it is made the
        // active view.
        pView->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), m_pFrame, 1001, NULL);
        m_pFrame->SetActiveView(pView, FALSE);
        return pView;
    }

    CMDIFrameWnd* m_pMain;
    RecordingFrame* m_pFrame;
};

// --- list views --------------------------------------------------------------

inline std::vector<std::string> ListTexts(HWND hList)
{
    std::vector<std::string> texts;
    int nCount = (int)::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
    {
        char sz[260] = "";
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = sz;
        // The list view is told the buffer size, so a longer text is cut off rather than written
        // past the end.
        item.cchTextMax = sizeof(sz);
        ::SendMessage(hList, LVM_GETITEMTEXTA, i, (LPARAM)&item);
        texts.push_back(sz);
    }
    return texts;
}

inline std::string ItemText(HWND hList, int nItem, int nColumn)
{
    char sz[260] = "";
    LVITEMA item = {};
    item.iSubItem = nColumn;
    item.pszText = sz;
    item.cchTextMax = sizeof(sz);
    ::SendMessage(hList, LVM_GETITEMTEXTA, nItem, (LPARAM)&item);
    return sz;
}

// Compares the first column exactly, case included. With duplicates the topmost item wins, and -1
// means that there is none.
inline int FindText(HWND hList, const std::string& strText)
{
    std::vector<std::string> texts = ListTexts(hList);
    for (size_t i = 0; i < texts.size(); i++)
    {
        if (texts[i] == strText)
            return (int)i;
    }
    return -1;
}

// Selects and focuses the item as a click would, and makes it the mark.
inline void SelectItem(HWND hList, int nItem, bool bOnlyThis = true)
{
    LVITEMA item = {};
    // The item index -1 applies the state to all items, which clears the selection before the new
    // item is set. With bOnlyThis false this is skipped and the item joins the existing selection.
    if (bOnlyThis)
    {
        item.stateMask = LVIS_SELECTED;
        item.state = 0;
        ::SendMessage(hList, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
    }
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessage(hList, LVM_SETITEMSTATE, nItem, (LPARAM)&item);
    ::SendMessage(hList, LVM_SETSELECTIONMARK, 0, nItem);
}

// An absent text returns false and leaves the selection as it was, which is why callers wrap this
// in ASSERT_TRUE.
inline bool SelectText(HWND hList, const std::string& strText, bool bOnlyThis = true)
{
    int n = FindText(hList, strText);
    if (n < 0)
        return false;
    SelectItem(hList, n, bOnlyThis);
    return true;
}

// Sends the click notification to the dialog, not to the button, so it arrives even when the
// button is disabled; tests check Enabled separately. The call returns after the handler has
// finished, including any modal box it opens.
inline void Press(HWND hDlg, int nId)
{
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nId));
}

inline std::string Text(HWND hDlg, int nId)
{
    return ModalScript::WindowText(::GetDlgItem(hDlg, nId));
}

inline bool Enabled(HWND hDlg, int nId)
{
    return ::IsWindowEnabled(::GetDlgItem(hDlg, nId)) != FALSE;
}

// Reads the control's own style bit. IsWindowVisible would also need the parents to be visible, so
// a control on a hidden page would count as hidden there but not here.
inline bool Visible(HWND hDlg, int nId)
{
    return (::GetWindowLongA(::GetDlgItem(hDlg, nId), GWL_STYLE) & WS_VISIBLE) != 0;
}

} // namespace blockstest
