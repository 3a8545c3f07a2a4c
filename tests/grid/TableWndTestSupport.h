// Shared pieces of the report table window tests: a page frame in an MDI
// main window, a page view that hosts report tables, fixture files under
// Setting\, stock tables of the synthetic exchanges and a capture of the
// menus handed to the popup tracker.
#pragma once
#include "tests/grid/GridTestTable.h"
#include "pages/ReportTabFiles.h"
#include "grid/tablewnd/ReportTabHost.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/reports/GridTableReport.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/ThemedPopupMenu.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace tablewndtest {

// Writes a text file (the literals are GBK already) under Setting\.
inline void WriteSettingFile(const char* pszName, const std::string& strText)
{
    const CString strPath = GetSysPath(SYSPATH_SETTING) + pszName;
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strPath);   // flush the profile cache
    // Binary mode puts the bytes on the disk as they are: a \r\n in a literal stays one line end
    // and the GBK text is not touched.
    FILE* f = fopen(strPath, "wb");
    // A failed ASSERT_ returns from this helper alone. The failure is recorded, but the calling
    // test goes on without the file.
    ASSERT_NE(nullptr, f) << (LPCSTR)strPath;
    fwrite(strText.data(), 1, strText.size(), f);
    // The close has to come before the second profile call, so that the next profile read finds
    // the whole text on the disk and not a cached or half-written state.
    fclose(f);
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strPath);
}

inline void DeleteSettingFile(const char* pszName)
{
    const CString strPath = GetSysPath(SYSPATH_SETTING) + pszName;
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strPath);
    ::DeleteFileA(strPath);
}

// PageFixture calls this before and after each test, so files of a run that broke off do not reach
// the next one. The profile call with a section name and a null key removes that whole section.
inline void DeleteFixtureFiles()
{
    for (const char* psz : {"ReportTab.ini", "ReportTabUsr.ini", "FilterMenu.cfg", "TableColGroup.cfg",
                            "TableColMap.cfg"})
        DeleteSettingFile(psz);
    ::WritePrivateProfileStringA("排名菜单项目", NULL, NULL, GridTestProfilePath());
}

// A stock table of a market type: one sub-market per kind, given codes.
inline void AddMarket(WORD wType, const std::vector<std::pair<int, std::vector<std::string>>>& subs)
{
    std::vector<SubMarketInfo> infos;
    std::vector<MarketStockRecord> stocks;
    for (const auto& sub : subs)
    {
        char szName[16];
        sprintf(szName, "M%04X", wType + sub.first);
        // stocks.size() is read before this sub-market's codes are added, so it is the index of
        // its first record. With wType 0x1100, two codes for kind 1 and one for kind 2, 0x1101
        // starts at 0 with 2 records and 0x1102 at 2 with 1.
        infos.push_back(markettest::MakeSub(szName, (WORD)(wType + sub.first), (short)stocks.size(),
                                            (short)sub.second.size(), 100, 2));
        for (const std::string& code : sub.second)
            stocks.push_back(markettest::MakeStock(("N" + code).c_str(), (WORD)(wType + sub.first), code.c_str(),
                                                   1000));
    }
    std::string strBlock = markettest::MakeMarketBlock("mkt", wType, 20240305, 1, infos, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
    AssignSubMarketCommandIds(wType);
}

inline StockEntry* Stock(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    SetStockCode(key, lpszCode);
    return FindStockByKey(&key, FALSE);
}

inline StockInfoRecord Report(long lKind, DWORD dwFlags, WORD wType, LPCSTR lpszName = NULL)
{
    StockInfoRecord record;
    record.lValue = lKind;
    record.lKindWord = (long)dwFlags;
    record.key.wMarketType = wType;
    if (lpszName != NULL)
        record.SetName(lpszName);
    return record;
}

// A page view that hosts report tables, as the quote board's view does.
class HostView : public CView, public ReportTabHost
{
public:
    void OnDraw(CDC*) override {}
    // NULL and an empty list are different answers: m_lines is returned even when it is empty, as
    // long as m_bHasLines is set. The index is written in both cases.
    CStringArray* GetSavedTabLines(int* pnIndex) override
    {
        if (pnIndex != NULL)
            *pnIndex = m_nSavedIndex;
        return m_bHasLines ? &m_lines : NULL;
    }
    BOOL IsCompactTableLayout() override { return m_bCompact; }
    BOOL IsEmbeddedTableView() override { return FALSE; }
    StockInfoRecord* GetHostStockInfo() override { return &m_record; }

    CStringArray m_lines;
    BOOL m_bHasLines = FALSE;
    int m_nSavedIndex = -1;
    BOOL m_bCompact = FALSE;
    StockInfoRecord m_record;
};

// The menus handed to the popup tracker, read item by item.
struct MenuItemSeen
{
    UINT nId;
    UINT nState;     // MF_CHECKED, MF_SEPARATOR, MF_MENUBREAK, MF_MENUBARBREAK, MF_GRAYED
    std::string text;
};

inline std::vector<MenuItemSeen> ReadMenu(HMENU hMenu)
{
    std::vector<MenuItemSeen> items;
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; i++)
    {
        char szText[128] = "";
        MENUITEMINFOA info;
        memset(&info, 0, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = szText;
        // GetMenuItemInfoA writes the text length back into cch, so the size is set anew for each
        // item. Longer texts are cut to 127 bytes.
        info.cch = sizeof(szText);
        ::GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &info);
        UINT nState = info.fState & (MFS_CHECKED | MFS_GRAYED);
        // The type bits share the word with the state bits without overlap, so a checked item that
        // begins a new column reads 0x48. MFS_GRAYED covers two bits; test it with & and not with
        // ==.
        nState |= info.fType & (MFT_SEPARATOR | MFT_MENUBREAK | MFT_MENUBARBREAK);
        items.push_back({info.wID, nState, szText});
    }
    return items;
}

// The hook is a plain function without an object, so the list and the count are static and shared
// by all captures. Use one capture at a time: a second one clears what the first has seen.
struct MenuCapture
{
    static std::vector<MenuItemSeen>& Items()
    {
        static std::vector<MenuItemSeen> s_items;
        return s_items;
    }
    static int& Count()
    {
        static int s_n = 0;
        return s_n;
    }
    // Copies the items during the call, while the menu surely exists, and answers 0, as if the
    // user had picked nothing. Items keeps the last menu and Count the number of menus.
    static UINT Hook(CWnd*, HMENU hMenu, int, int, DWORD)
    {
        Items() = ReadMenu(hMenu);
        Count()++;
        return 0;
    }
    MenuCapture()
    {
        Items().clear();
        Count() = 0;
        m_pPrevious = SetThemedMenuHook(&Hook);
    }
    ~MenuCapture() { SetThemedMenuHook(m_pPrevious); }
    ThemedMenuHook m_pPrevious;
};

// A page frame in an MDI main window with the host view as its active view.
class PageFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        DeleteFixtureFiles();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 820, 560), m_pMain));
        m_pView = new HostView;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(m_pView, FALSE);
        LastCreatedPageFrame = m_pFrame;
        AfxGetApp()->m_pMainWnd = m_pMain;
    }
    // After a failed ASSERT_ in SetUp the test body is skipped but TearDown still runs, hence the
    // null checks here. The table goes before its parent view does; frames and views are not
    // deleted by hand, since MFC deletes them when their windows are destroyed.
    void TearDown() override
    {
        if (m_pTable != NULL)
        {
            if (m_pTable->m_hWnd != NULL)
                m_pTable->DestroyWindow();
            delete m_pTable;
            m_pTable = NULL;
        }
        LastCreatedPageFrame = NULL;
        AfxGetApp()->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        DeleteFixtureFiles();
    }
    // A table window made the way the page view base makes it.
    CTableBaseWnd* MakeTable(const StockInfoRecord& record, const RECT& rect = CRect(0, 0, 800, 500))
    {
        // The member is set before CreateTable, so TearDown also deletes a table whose creation
        // failed. Call this once per test: TearDown knows just the last table.
        m_pTable = new CTableBaseWnd;
        if (!m_pTable->CreateTable(&record, rect, m_pView))
            return NULL;
        return m_pTable;
    }
    std::vector<std::string> TabTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_pTable->GetTabBar().GetItemCount(); i++)
            texts.push_back((LPCSTR)m_pTable->GetTabBar().GetTabItem(i)->m_strText);
        return texts;
    }
    ReportTabRecord* TabRecord(int n) const
    {
        CoolTabItem* pItem = m_pTable->GetTabBar().GetTabItem(n);
        return pItem != NULL ? static_cast<ReportTabRecord*>(pItem->m_pData) : NULL;
    }
    // Messages posted while it runs are handled too, and it returns once the queue is empty
    // without waiting for more.
    static void Pump()
    {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    HostView* m_pView = NULL;
    CTableBaseWnd* m_pTable = NULL;
};

} // namespace tablewndtest
