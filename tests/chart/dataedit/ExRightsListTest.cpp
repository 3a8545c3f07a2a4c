// The ex-rights windows over a real K-line page: 高级复权 lists the events of
// the page's security in date order, the event editor refuses a future
// date and stores four zero values as date 0, a cleared tick takes the
// event out of the page's adjusted prices and a new tick puts it back, an
// ex-rights file that cannot be read installs nothing and keeps the events.
#include "DataEditTestSupport.h"
#include "base/DateTimeHelpers.h"
#include "base/PublicData.h"
#include "chart/pageview/PageRequestLink.h"
#include "datastore/ExRightsMap.h"
#include "base/DragDataParam.h"
#include "datastore/LocalDate.h"
#include "pages/exrights/DlgExRightsList.h"
#include "pages/exrights/LoadExRightsIntoList.h"
#include "pages/exrights/DlgExRightsRecord.h"
#include "pages/exrights/ExRightsRes.h"
#include "pages/WizardViewHooks.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace dataedit;

namespace {

const DWORD OPTION_EXRIGHTS = 0x40000;

// An ex-rights file (default.PWR layout) of one security's events.
std::string PwrFile(WORD wMarket, const char* pszCode, const std::vector<ExRightsFileEvent>& events)
{
    std::string data(12, '\0');
    ExRightsFileStockHead head = {};
    head.wMarket = wMarket;
    strcpy(head.szCode, pszCode);
    data.append((const char*)&head, sizeof(head));
    for (const ExRightsFileEvent& e : events)
        data.append((const char*)&e, sizeof(e));
    const long lEnd = -1;
    data.append((const char*)&lEnd, 4);
    return data;
}

std::string RowText(CListCtrl& list, int nRow)
{
    std::string str;
    for (int c = 0; c < 5; ++c)
        str += (c > 0 ? "|" : "") + std::string((LPCSTR)list.GetItemText(nRow, c));
    return str;
}

SYSTEMTIME Day(long lDate)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)(lDate / 10000);
    st.wMonth = (WORD)(lDate / 100 % 100);
    st.wDay = (WORD)(lDate % 100);
    return st;
}

// The editor filled as the user fills it: the date picked, the values
// typed, then OK.
WindowScript::Action FillEditor(long lDate, const std::vector<std::pair<int, std::string>>& typed)
{
    return [lDate, typed](HWND hEditor) {
        SYSTEMTIME st = Day(lDate);
        ::SendMessage(::GetDlgItem(hEditor, IDC_RECORD_DATE), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
        for (const auto& t : typed)
            Type(hEditor, t.first, t.second);
        ::PostMessage(hEditor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
}

class ExRightsList : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallPageRequestHooks();
        m_bars = klinetest::DayBars(6, 20240305);
        // One event of 600000 on the fourth bar's day: a dividend of 0.5
        // and 3 bonus shares per 10.
        const ExRightsFileEvent e = {LocalMidnightOfDate((long)m_bars[3].dwTime), 0.3f, 0, 0, 0.05f};
        m_strPwr = m_world.m_folder.Dir() + "one.PWR";
        testsupport::WriteWholeFile(m_strPwr, PwrFile(0x1100, "600000", {e}));
        ASSERT_EQ(1, InstallExRightsFile(m_strPwr.c_str()));
        m_dwOptions = GetDisplaySettings()->GetDisplayOptions();
        GetDisplaySettings()->SetDisplayOptions((m_dwOptions & ~0x80000u) | OPTION_EXRIGHTS);
        ASSERT_NE(nullptr, m_world.Show(0x1101, "600000", 6, m_bars));
    }
    void TearDown() override
    {
        if (CDlgExRightsList::s_pAdvanced != NULL)
        {
            CDlgExRightsList::s_pAdvanced->DestroyWindow();
            delete CDlgExRightsList::s_pAdvanced;
            CDlgExRightsList::s_pAdvanced = NULL;
        }
        GetDisplaySettings()->SetDisplayOptions(m_dwOptions);
        FreeExRightsData(TRUE);
    }
    // The mark's double click on the page: 高级复权 of its security.
    CDlgExRightsList* OpenAdvanced()
    {
        m_world.m_pView->SendMessage(WM_COMMAND, 30019, 0);
        return CDlgExRightsList::s_pAdvanced;
    }
    CPtrArray* Events() { return GetOrAddExRightsArray(&m_world.m_pPage->GetHolder(0)->GetKey()); }
    long WorkingClose(int nBar) { return m_world.m_pPage->GetHolder(0)->GetWorkingBars()[nBar].lClose; }
    // A click on the tick of a row, as the mouse gives it.
    void ClickTick(CListCtrl& list, int nRow)
    {
        CRect rc;
        list.GetItemRect(nRow, &rc, LVIR_ICON);
        const CPoint p = rc.CenterPoint();
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }

    KLinePageWorld m_world;
    std::vector<KLineRecord> m_bars;
    std::string m_strPwr;
    DWORD m_dwOptions = 0;
};

} // namespace

TEST_F(ExRightsList, TheMarkOpensOneAdvancedWindowOfThePageSecurity)
{
    CDlgExRightsList* pList = OpenAdvanced();
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ("高级复权", WindowText(pList->m_hWnd));
    EXPECT_TRUE(pList->IsWindowVisible());
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(pList->m_hWnd, IDC_EXRIGHTS_STOCKS))) << "mode 0: events only";
    ASSERT_EQ(1, pList->GetEventList().GetItemCount());
    char szDate[16];
    sprintf(szDate, "%04d/%02d/%02d", (int)(m_bars[3].dwTime / 10000), (int)(m_bars[3].dwTime / 100 % 100),
            (int)(m_bars[3].dwTime % 100));
    EXPECT_EQ(std::string(szDate) + "|3|0|0|0.5", RowText(pList->GetEventList(), 0));
    EXPECT_TRUE(pList->GetEventList().IsItemChecked(0));
    // 关闭 hides it; the next command shows the same window.
    Press(pList->m_hWnd, IDOK);
    EXPECT_FALSE(pList->IsWindowVisible());
    EXPECT_EQ(pList, OpenAdvanced());
    EXPECT_TRUE(pList->IsWindowVisible());
    // The buttons without behaviour are not shown.
    for (int nID : {IDC_EXRIGHTS_EXPORT, IDC_EXRIGHTS_F10_IMPORT, IDC_EXRIGHTS_FINANCE_EXPORT})
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(pList->m_hWnd, nID))) << nID;
}

TEST_F(ExRightsList, AddedEventsTakeTheirPlaceByDate)
{
    CDlgExRightsList* pList = OpenAdvanced();
    ASSERT_NE(nullptr, pList);
    for (long lDate : {20050601L, 20040510L})
    {
        WindowScript script;
        script.ThenCaption("除权数据", FillEditor(lDate, {{IDC_RECORD_BONUS, "3.300"}, {IDC_RECORD_DIVIDEND, "1"}}));
        Press(pList->m_hWnd, IDC_EXRIGHTS_ADD);
        EXPECT_TRUE(script.Done());
    }
    CListCtrl& rows = pList->GetEventList();
    ASSERT_EQ(3, rows.GetItemCount());
    EXPECT_EQ("2004/05/10|3.3|0|0|1", RowText(rows, 0));
    EXPECT_EQ("2005/06/01|3.3|0|0|1", RowText(rows, 1));
    CPtrArray* pEvents = Events();
    ASSERT_EQ(3, (int)pEvents->GetSize());
    const ExRightsRecord* pFirst = (const ExRightsRecord*)pEvents->GetAt(0);
    EXPECT_EQ(20040510, pFirst->lDate);
    EXPECT_EQ(20050601, ((const ExRightsRecord*)pEvents->GetAt(1))->lDate);
    EXPECT_FLOAT_EQ(0.33f, pFirst->fBonus);
    EXPECT_FLOAT_EQ(1.33f, pFirst->fMultiplier);
    EXPECT_FLOAT_EQ(-0.1f, pFirst->fCash);
    EXPECT_EQ(1, pFirst->bKind);

    // A second event of a day that has one adds nothing.
    WindowScript again;
    again.ThenCaption("除权数据", FillEditor(20040510, {{IDC_RECORD_DIVIDEND, "2"}}));
    Press(pList->m_hWnd, IDC_EXRIGHTS_ADD);
    EXPECT_TRUE(again.Done());
    EXPECT_EQ(3, rows.GetItemCount());
    EXPECT_EQ(3, (int)pEvents->GetSize());
}

TEST_F(ExRightsList, TheEditorRefusesAFutureDateAndStoresZeroValuesAsDateZero)
{
    // A day after today: the question, the editor stays open.
    const long lToday = GetTodayDate();
    const long lNextYear = lToday + 10000 > 20371231 ? 20371231 : lToday + 10000;
    std::string strAsked, strCaption;
    bool bStillOpen = false;
    {
        WindowScript script;
        script.ThenCaption("除权数据", FillEditor(lNextYear, {{IDC_RECORD_DIVIDEND, "1"}}));
        script.ThenCaption("警告：", [&](HWND hBox) {
            strAsked = BoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDYES, 0);
        });
        script.ThenCaption("除权数据", [&](HWND hEditor) {
            bStillOpen = true;
            ::PostMessage(hEditor, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        CDlgExRightsRecord editor(m_world.m_pView, EXRIGHTS_EDIT_ADD);
        EXPECT_EQ(IDCANCEL, editor.DoModal());
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ("对不起，您不能选择还没有到来的时间！请选择有效的时间...", strAsked);
    EXPECT_TRUE(bStillOpen);

    // Four values of 0: date 0.
    WindowScript zero;
    zero.ThenCaption("除权数据", FillEditor(20040510, {}));
    CDlgExRightsRecord editor(m_world.m_pView, EXRIGHTS_EDIT_ADD);
    EXPECT_EQ(IDOK, editor.DoModal());
    EXPECT_TRUE(zero.Done());
    EXPECT_EQ(0, editor.m_record.lDate);
    EXPECT_FLOAT_EQ(1.0f, editor.m_record.fMultiplier);
}

TEST_F(ExRightsList, ATickTakesTheEventInAndOutOfThePagePrices)
{
    // Forward adjustment: the bars before the event day are adjusted.
    const long lAdjusted = WorkingClose(0);
    ASSERT_NE(m_bars[0].lClose, lAdjusted) << "the event adjusts the first bar";
    EXPECT_EQ(m_bars[5].lClose, WorkingClose(5)) << "the bars from the event day on keep their prices";
    CDlgExRightsList* pList = OpenAdvanced();
    ASSERT_NE(nullptr, pList);
    CPimListCtrlBase& rows = pList->GetEventList();
    ASSERT_EQ(1, rows.GetItemCount());

    ClickTick(rows, 0);
    EXPECT_FALSE(rows.IsItemChecked(0));
    EXPECT_EQ(0, ((const ExRightsRecord*)Events()->GetAt(0))->bKind);
    EXPECT_EQ(m_bars[0].lClose, WorkingClose(0)) << "without the event the page shows the prices as received";

    ClickTick(rows, 0);
    EXPECT_TRUE(rows.IsItemChecked(0));
    EXPECT_EQ(1, ((const ExRightsRecord*)Events()->GetAt(0))->bKind);
    EXPECT_EQ(lAdjusted, WorkingClose(0)) << "the event adjusts the prices again";
}

// The page frame's adjustment modes hand the page's security its events
// all on (前复权, 后复权) or all off (不复权): a ticked-off event is on again
// after 前复权, and the page derives its bars from the events' states.
TEST_F(ExRightsList, TheAdjustmentModesSwitchEveryEventOfThePagesSecurity)
{
    // The program's hook that reads a page view's security record.
    struct StockRecordHook
    {
        StockRecordHook() : saved(g_wizardViewHooks.pfnGetStockRecord)
        {
            g_wizardViewHooks.pfnGetStockRecord = [](CWnd* pView, StockInfoRecord* pOut) -> BOOL {
                CViewCutPage* pPage = dynamic_cast<CViewCutPage*>(pView);
                StockInfoRecord* pRecord = pPage != NULL ? pPage->GetStockInfo() : NULL;
                if (pRecord == NULL || pOut == NULL)
                    return FALSE;
                *pOut = *pRecord;
                return TRUE;
            };
        }
        ~StockRecordHook() { g_wizardViewHooks.pfnGetStockRecord = saved; }
        BOOL (*saved)(CWnd*, StockInfoRecord*);
    } hook;
    const long lAdjusted = WorkingClose(0);
    ExRightsRecord* pEvent = (ExRightsRecord*)Events()->GetAt(0);
    pEvent->bKind = 0;
    m_world.m_pFrame->SendMessage(WM_COMMAND, 29928, 0);   // 不复权
    EXPECT_EQ(0, pEvent->bKind);
    EXPECT_EQ(m_bars[0].lClose, WorkingClose(0));
    m_world.m_pFrame->SendMessage(WM_COMMAND, 29925, 0);   // 前复权
    EXPECT_EQ(1, pEvent->bKind) << "every event of the security is on again";
    EXPECT_EQ(lAdjusted, WorkingClose(0));
    m_world.m_pFrame->SendMessage(WM_COMMAND, 29928, 0);
    EXPECT_EQ(0, pEvent->bKind);
    // Without a view or a security the loader says so and changes nothing.
    EXPECT_EQ(3, LoadExRightsIntoList(NULL, NULL, 1));
    EXPECT_EQ(-1, LoadExRightsIntoList(m_world.m_pView, NULL, 1));
    EXPECT_EQ(0, pEvent->bKind);
    StockEntry none;
    none.m_key.wMarketType = 0x1101;
    memcpy(none.m_key.szCode, "699999", 6);
    EXPECT_EQ(-2, LoadExRightsIntoList(m_world.m_pView, &none, 1)) << "a security without events";
}

TEST_F(ExRightsList, AnUnreadableFileInstallsNothingAndKeepsTheEvents)
{
    CDlgExRightsList* pList = OpenAdvanced();
    ASSERT_NE(nullptr, pList);
    const std::string strBad = m_world.m_folder.Dir() + "bad.PWR";
    testsupport::WriteWholeFile(strBad, std::string("\x01\x02\x03\x04\x05", 5));
    const ExRightsFileEvent e1 = {LocalMidnightOfDate(20010102), 0.1f, 0, 0, 0};
    const ExRightsFileEvent e2 = {LocalMidnightOfDate(20020103), 0, 0, 0, 0.2f};
    const std::string strGood = m_world.m_folder.Dir() + "two.PWR";
    testsupport::WriteWholeFile(strGood, PwrFile(0x1100, "600000", {e1, e2}));
    const struct
    {
        const char* pszCase;
        std::string strFile;
        const char* pszSaid;
        int nRows;
    } cases[] = {
        {"five bytes", strBad, "导入了 0 组除权数据!", 1},
        {"a missing file", m_world.m_folder.Dir() + "missing.PWR", "导入了 0 组除权数据!", 1},
        {"a file of two events", strGood, "导入了 1 组除权数据!", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        std::string strSaid;
        WindowScript script;
        script.ThenFile(c.strFile);
        script.ThenCaption("提示", [&](HWND hBox) {
            strSaid = BoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
        Press(pList->m_hWnd, IDC_EXRIGHTS_IMPORT);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(c.pszSaid, strSaid);
        EXPECT_EQ(c.nRows, pList->GetEventList().GetItemCount());
        EXPECT_EQ(c.nRows, (int)Events()->GetSize());
    }
    EXPECT_EQ("2001/01/02|1|0|0|0", RowText(pList->GetEventList(), 0));
}

TEST_F(ExRightsList, DeletingAsksFirst)
{
    CDlgExRightsList* pList = OpenAdvanced();
    ASSERT_NE(nullptr, pList);
    CPimListCtrlBase& rows = pList->GetEventList();
    rows.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    for (int nAnswer : {IDCANCEL, IDOK})
    {
        std::string strAsked;
        WindowScript script;
        script.ThenCaption("警告", [&](HWND hBox) {
            strAsked = BoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, nAnswer, 0);
        });
        Press(pList->m_hWnd, IDC_EXRIGHTS_DELETE);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ("您确认要删除该项数据吗(Y/N)？", strAsked);
    }
    EXPECT_EQ(0, rows.GetItemCount());
    EXPECT_EQ(0, (int)Events()->GetSize());
    EXPECT_EQ(m_bars[0].lClose, WorkingClose(0)) << "the page no longer adjusts for the deleted event";
}

// 修改 (and Enter) edits the selected event: its values change, its date
// stays (the picker is disabled), and the page adjusts for the new values.
TEST_F(ExRightsList, ModifyingKeepsTheDateAndAdjustsAgain)
{
    const long lBefore = WorkingClose(0);
    CDlgExRightsList* pList = OpenAdvanced();
    ASSERT_NE(nullptr, pList);
    CPimListCtrlBase& rows = pList->GetEventList();
    rows.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const long lDate = (long)m_bars[3].dwTime;
    std::string strBonus, strDividend, strPrice;
    bool bPickerEnabled = true;
    WindowScript script;
    script.ThenCaption("除权数据", [&](HWND hEditor) {
        bPickerEnabled = ::IsWindowEnabled(::GetDlgItem(hEditor, IDC_RECORD_DATE)) != FALSE;
        strBonus = ItemText(hEditor, IDC_RECORD_BONUS);
        strDividend = ItemText(hEditor, IDC_RECORD_DIVIDEND);
        strPrice = ItemText(hEditor, IDC_RECORD_RIGHTS_PRICE);
        // A new date tried anyway, and a new dividend.
        SYSTEMTIME st = Day(20040510);
        ::SendMessage(::GetDlgItem(hEditor, IDC_RECORD_DATE), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
        Type(hEditor, IDC_RECORD_DIVIDEND, "2");
        ::PostMessage(hEditor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Press(pList->m_hWnd, IDC_EXRIGHTS_MODIFY);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(bPickerEnabled);
    EXPECT_EQ("3", strBonus);
    EXPECT_EQ("0.5", strDividend);
    EXPECT_EQ("", strPrice) << "a value of 0 leaves its edit empty";
    const ExRightsRecord* pEvent = (const ExRightsRecord*)Events()->GetAt(0);
    EXPECT_EQ(lDate, pEvent->lDate) << "the event keeps its date";
    EXPECT_FLOAT_EQ(0.2f, pEvent->fDividend);
    EXPECT_FLOAT_EQ(-0.2f, pEvent->fCash);
    char szDate[16];
    sprintf(szDate, "%04d/%02d/%02d", (int)(lDate / 10000), (int)(lDate / 100 % 100), (int)(lDate % 100));
    EXPECT_EQ(std::string(szDate) + "|3|0|0|2", RowText(rows, 0));
    EXPECT_NE(lBefore, WorkingClose(0)) << "the page adjusts for the larger dividend";
    EXPECT_LT(WorkingClose(0), lBefore);

    // Enter on the window edits the selected event too.
    WindowScript enter;
    bool bEdited = false;
    enter.ThenCaption("除权数据", [&](HWND hEditor) {
        bEdited = true;
        ::PostMessage(hEditor, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    MSG msg = {rows.m_hWnd, WM_KEYDOWN, VK_RETURN, 1};
    EXPECT_TRUE(static_cast<CWnd*>(pList)->PreTranslateMessage(&msg)) << "the loop of the program offers the key to the window";
    EXPECT_TRUE(enter.Done());
    EXPECT_TRUE(bEdited);
}

// 财务/除权数据 of the page frame (30019): modal, with the Shanghai and
// Shenzhen securities beside the events; choosing one shows its events.
TEST_F(ExRightsList, TheFrameCommandListsTheSecurities)
{
    std::vector<std::string> stocks;
    std::string strFirstName, strOtherName;
    int nFirstRows = -1, nOtherRows = -1;
    WindowScript script;
    script.ThenCaption("财务/除权数据", [&](HWND hList) {
        HWND hStocks = ::GetDlgItem(hList, IDC_EXRIGHTS_STOCKS);
        EXPECT_TRUE(::IsWindowVisible(hStocks));
        const int nCount = ListView_GetItemCount(hStocks);
        for (int i = 0; i < nCount; ++i)
        {
            char sz[64] = "";
            ListView_GetItemText(hStocks, i, 0, sz, sizeof(sz));
            stocks.push_back(sz);
        }
        strFirstName = ItemText(hList, IDC_EXRIGHTS_NAME);
        nFirstRows = ListView_GetItemCount(::GetDlgItem(hList, IDC_EXRIGHTS_EVENTS));
        // The other share of the list, chosen as a click chooses it.
        for (int i = 0; i < nCount; ++i)
            if (ListView_GetItemState(hStocks, i, LVIS_SELECTED) == 0)
            {
                ListView_SetItemState(hStocks, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                break;
            }
        strOtherName = ItemText(hList, IDC_EXRIGHTS_NAME);
        nOtherRows = ListView_GetItemCount(::GetDlgItem(hList, IDC_EXRIGHTS_EVENTS));
        Press(hList, IDOK);
    });
    m_world.m_pFrame->SendMessage(WM_COMMAND, 30019, 0);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(stocks.empty());
    EXPECT_NE(stocks.end(), std::find(stocks.begin(), stocks.end(), strFirstName));
    EXPECT_EQ(1, nFirstRows) << strFirstName;
    EXPECT_NE(strFirstName, strOtherName);
    EXPECT_EQ(0, nOtherRows) << strOtherName;
    EXPECT_EQ(nullptr, CDlgExRightsList::s_pAdvanced) << "the modal window is no 高级复权";
}

// A security chosen in the keyboard wizard that the window's keys opened:
// the window lists its events and answers with its handle.
TEST_F(ExRightsList, TheWizardChoiceShowsAnotherSecurity)
{
    CDlgExRightsList* pList = OpenAdvanced();
    ASSERT_NE(nullptr, pList);
    const std::string strOwn = ItemText(pList->m_hWnd, IDC_EXRIGHTS_NAME);
    ASSERT_EQ(1, pList->GetEventList().GetItemCount());
    DragDataParam choice;
    memset(&choice, 0, sizeof(choice));
    choice.key = charttest::Key(0x1101, "600001");
    EXPECT_EQ((LRESULT)pList->m_hWnd, pList->SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice));
    EXPECT_NE(strOwn, ItemText(pList->m_hWnd, IDC_EXRIGHTS_NAME));
    ASSERT_NE(nullptr, pList->GetStock());
    EXPECT_EQ(0, memcmp(&choice.key, &pList->GetStock()->m_key, sizeof(StockKey)));
    EXPECT_EQ(0, pList->GetEventList().GetItemCount());
    EXPECT_EQ(0, pList->SendMessage(g_nMsgCompileDragData, 4096, 0));
}
