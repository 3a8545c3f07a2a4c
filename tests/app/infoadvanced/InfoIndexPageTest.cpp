// The 资讯索引 tab of the advanced information page: its list, emptied by
// "Info Module Operate Message" 6, its rows newest first under the
// security's "-信息地雷" title, and the index answers the frame hands it (its
// own request's, a tree node's) while other answers pass by; and the
// title strip of the lower right pane.
#include "tests/app/infoadvanced/InfoAdvanceFixture.h"
#include "tests/app/infoadvanced/IndexAnswers.h"
#include "app/Resource.h"
#include "app/VelmoranDoc.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/InfoConfig.h"
#include "base/InfoIndexAnswer.h"
#include "base/StockInfoRecord.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "controls/PimListCtrlBase.h"
#include "base/InfoFavorites.h"
#include "info/trees/InfoNodeOperation.h"
#include "info/trees/InfoPageEnvelope.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/trees/ViewInfo.h"
#include "info/trees/ViewInfoIndex.h"
#include "info/trees/ViewTrees.h"
#include "market/PacketHead.h"
#include "support/OwnWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "toolbars/SuperTitle.h"
#include <string.h>

using namespace infoadvancetest;

namespace {

InfoItem Title(long lDate, long lTime, const char* pszTitle)
{
    InfoIndexRecord record;
    memset(&record, 0, sizeof(record));
    record.lDate = lDate;
    strncpy(record.szTitle, pszTitle, sizeof(record.szTitle) - 1);
    InfoItem item = InfoItem::FromRecord(record);
    item.lTime = lTime;
    return item;
}

std::vector<std::string> Rows(CPimListCtrlBase* pList)
{
    std::vector<std::string> rows;
    for (int i = 0; i < pList->GetItemCount(); ++i)
        rows.push_back((LPCSTR)pList->GetItemText(i, 0));
    return rows;
}

std::string ColumnText(CPimListCtrlBase* pList)
{
    char szText[64] = {0};
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT;
    column.pszText = szText;
    column.cchTextMax = sizeof(szText);
    return pList->SendMessage(LVM_GETCOLUMNA, 0, (LPARAM)&column) ? szText : "(no column)";
}

} // namespace

// The tab holds the index page itself (no placeholder); its list fills the
// page; message 6 leaves an empty list with its "标题列表" column.
TEST_F(InfoAdvancePage, TheIndexPageClearsToAnEmptyListWithItsColumn)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewInfoIndex* pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, Pane(4)->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE));
    ASSERT_NE(pIndex, (CViewInfoIndex*)NULL);
    CPimListCtrlBase* pList = pIndex->GetList();
    ASSERT_NE(pList, (CPimListCtrlBase*)NULL);
    EXPECT_TRUE(pList->IsWindowVisible());
    EXPECT_EQ(INFOINDEX_LIST_ID, pList->GetDlgCtrlID());
    CRect rcContent, rcList;
    pIndex->GetContentRect(rcContent);
    pList->GetWindowRect(&rcList);
    pIndex->ScreenToClient(&rcList);
    EXPECT_EQ(rcContent, rcList);
    EXPECT_GT(rcList.Height(), 100);
    CArray<InfoItem*, InfoItem*> titles;
    InfoItem one = Title(20240105, 93000, "早间提示");
    titles.Add(&one);
    pIndex->ShowIndex(INFO_KEY_F10, NULL, NULL, &titles, "列表", "", "", INFO_PATH_FILE, '-');
    ASSERT_EQ(1, pList->GetItemCount());
    EXPECT_EQ(0, Operate(0, {NULL, 0, INFO_TAB_INDEX_PAGE, 0, g_nMsgInfoModuleOperate, INFOINDEX_CLEAR, 0}));
    EXPECT_EQ(0, pList->GetItemCount());
    EXPECT_EQ("标题列表", ColumnText(pList));
    EXPECT_EQ((const InfoItem*)NULL, pIndex->GetChosenRecord());
    // Other operations are not the index page's.
    EXPECT_EQ(-1, Operate(0, {NULL, 0, INFO_TAB_INDEX_PAGE, 0, g_nMsgInfoModuleOperate, 2, 0}));
}

// Rows newest first ("date time   title"), the chosen one (else the first)
// selected; the page is titled after the security; a mark other than
// Y/y/N/n keeps the stored one.
TEST_F(InfoAdvancePage, TheIndexRowsGoNewestFirstUnderTheSecuritysTitle)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewInfoIndex* pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, Pane(4)->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE));
    ASSERT_NE(pIndex, (CViewInfoIndex*)NULL);
    StockEntry* pStock = Stock("600000");
    ASSERT_NE(pStock, (StockEntry*)NULL);
    StockInfoRecord record;
    record.key = pStock->m_key;
    InfoItem older = Title(20240104, 150000, "年度报告摘要");
    InfoItem newest = Title(20240105, 143000, "盘中公告");
    InfoItem morning = Title(20240105, 93000, "早间提示");
    InfoItem undated = Title(0, 0, "股东大会通知");
    CArray<InfoItem*, InfoItem*> titles;
    titles.Add(&older);
    titles.Add(&newest);
    titles.Add(&undated);
    titles.Add(&morning);
    struct Case
    {
        const InfoItem* pChosen;
        char cMark;
        int nSelected;
        char cStored;
    } cases[] = {
        {NULL, 'Y', 0, 'Y'},
        {&morning, 'x', 1, 'Y'},
        {&older, 'n', 2, 'n'},
    };
    for (const Case& c : cases)
    {
        pIndex->ShowIndex(INFO_KEY_F10, c.pChosen, &record, &titles, "", "", "", INFO_PATH_FILE, c.cMark);
        EXPECT_EQ((std::vector<std::string>{"2024年01月05日14:30:00   盘中公告", "2024年01月05日09:30:00   早间提示",
                                            "2024年01月04日15:00:00   年度报告摘要", "股东大会通知"}),
                  Rows(pIndex->GetList()));
        EXPECT_EQ(c.nSelected, pIndex->GetList()->GetNextItem(-1, LVNI_SELECTED)) << c.cMark;
        EXPECT_EQ(c.cStored, pIndex->GetAnswerMark());
        CString strTitle;
        pIndex->GetWindowText(strTitle);
        EXPECT_EQ(TextOfField(pStock->m_szName, sizeof(pStock->m_szName)) + "-信息地雷", strTitle);
        EXPECT_EQ(pStock, pIndex->GetListStock());
    }
    // The rows are copies: the caller's titles may go.
    EXPECT_EQ(4u, (size_t)titles.GetSize());
}

// The frame hands the index the answer to the index's own titles request
// of the current cycle and a tree node's list (bringing the index forward,
// titled with the node); an answer for another window, or of an earlier
// cycle, passes by.
TEST_F(InfoAdvancePage, TheFrameHandsTheIndexItsListsAndNoOthers)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewInfoIndex* pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, Pane(4)->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE));
    ASSERT_NE(pIndex, (CViewInfoIndex*)NULL);
    StockEntry* pStock = Stock("600000");
    ASSERT_NE(pStock, (StockEntry*)NULL);
    const std::vector<InfoIndexRecord> two = {Record(20240104, "旧闻"), Record(20240105, "新闻")};
    // Another window's answer.
    std::vector<BYTE> other = IndexAnswer(AdvanceRequestIndex(0), AddressToField32(this), &pStock->m_key, two);
    CommEventRecord otherAnswer = Complete(other);
    EXPECT_EQ(0, m_pFrame->HandIndexAnswer(otherAnswer));
    EXPECT_EQ(0, pIndex->GetList()->GetItemCount());
    // A tree node's list: the 资讯 tree with a chosen list node.
    Pane(4)->ShowTab(INFO_TAB_GRAPH, TRUE, TRUE);
    CViewTrees* pTrees = DYNAMIC_DOWNCAST(CViewTrees, Pane(1)->ShowTab(INFO_TAB_NEWS, TRUE, TRUE));
    ASSERT_NE(pTrees, (CViewTrees*)NULL);
    InfoNodeOperation add;
    add.strParent = "我的资讯";
    add.strName = "今日要闻";
    add.strSecond = "资讯";
    add.nKind = 4;
    add.bSelect = 1;
    ASSERT_NE(0, Operate(0, {NULL, 0, INFO_TAB_NEWS, 0, g_nMsgInfoModuleOperate, INFO_NODE_OPERATION_MESSAGE,
                             (LPARAM)&add}));
    std::vector<BYTE> node = IndexAnswer(AdvanceRequestIndex(0), AddressToField32(pTrees->GetTree()), NULL, two);
    CommEventRecord nodeAnswer = Complete(node);
    EXPECT_EQ(1, m_pFrame->HandIndexAnswer(nodeAnswer));
    EXPECT_EQ(INFO_TAB_INDEX_PAGE, Pane(4)->GetSelectedCommand());
    EXPECT_EQ((std::vector<std::string>{"2024年01月05日   新闻", "2024年01月04日   旧闻"}), Rows(pIndex->GetList()));
    CString strTitle;
    pIndex->GetWindowText(strTitle);
    EXPECT_EQ("今日要闻", std::string(strTitle));
    // The newest row is the chosen one.
    ASSERT_NE((const InfoItem*)NULL, pIndex->GetChosenRecord());
    EXPECT_EQ("新闻", std::string(pIndex->GetChosenRecord()->GetDisplayTitle()));
    // The same list again (the page's requests made anew) keeps the row the
    // user chose.
    pIndex->ChooseRow(1);
    ASSERT_EQ("旧闻", std::string(pIndex->GetChosenRecord()->GetDisplayTitle()));
    std::vector<BYTE> again = IndexAnswer(AdvanceRequestIndex(0), AddressToField32(pTrees->GetTree()), NULL, two);
    CommEventRecord againAnswer = Complete(again);
    EXPECT_EQ(1, m_pFrame->HandIndexAnswer(againAnswer));
    EXPECT_EQ(1, pIndex->GetList()->GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ("旧闻", std::string(pIndex->GetChosenRecord()->GetDisplayTitle()));
    // A changed list replaces it, its newest row chosen.
    std::vector<BYTE> changed = IndexAnswer(AdvanceRequestIndex(0), AddressToField32(pTrees->GetTree()), NULL,
                                            {Record(20240104, "旧闻"), Record(20240106, "更新")});
    CommEventRecord changedAnswer = Complete(changed);
    EXPECT_EQ(1, m_pFrame->HandIndexAnswer(changedAnswer));
    EXPECT_EQ("更新", std::string(pIndex->GetChosenRecord()->GetDisplayTitle()));
    // The index's own request: its answer of an earlier cycle passes by.
    m_pFrame->RequestAllPanes();
    const BYTE cCycle = AdvanceRequestIndex(0);
    std::vector<BYTE> stale = IndexAnswer((BYTE)(cCycle + 1), AddressToField32(pIndex), &pStock->m_key,
                                          {Record(20240101, "过期")});
    CommEventRecord staleAnswer = Complete(stale);
    EXPECT_EQ(0, m_pFrame->HandIndexAnswer(staleAnswer));
    EXPECT_EQ(2, pIndex->GetList()->GetItemCount());
    EXPECT_EQ("更新", std::string(pIndex->GetChosenRecord()->GetDisplayTitle()));
}

// Pane 8 alone has a title strip (template 30844) across its top, above the
// tab shown, titled "name[code]-tab" after the page's security; it follows
// the tab and the security.
TEST_F(InfoAdvancePage, TheLowerRightPaneCarriesATitleStripForItsTab)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    for (int nPane : {1, 2, 4})
        EXPECT_EQ((CWnd*)NULL, Pane(nPane)->GetSuperTitle()) << nPane;
    CSuperTitle* pTitle = DYNAMIC_DOWNCAST(CSuperTitle, Pane(8)->GetSuperTitle());
    ASSERT_NE(pTitle, (CSuperTitle*)NULL);
    EXPECT_TRUE(pTitle->IsWindowVisible());
    CRect rcPane, rcTitle, rcView;
    Pane(8)->GetClientRect(&rcPane);
    pTitle->GetWindowRect(&rcTitle);
    Pane(8)->ScreenToClient(&rcTitle);
    EXPECT_EQ(rcPane.top, rcTitle.top);
    EXPECT_EQ(rcPane.Width(), rcTitle.Width());
    EXPECT_GT(rcTitle.Height(), 8);
    StockEntry* pStock = Stock("600000");
    ASSERT_NE(pStock, (StockEntry*)NULL);
    ASSERT_EQ(1, m_pFrame->ChangeStockAll(pStock, 0, 0, 0));
    const std::string strName = (LPCSTR)pStock->GetName();
    struct Case
    {
        int nCommand;
        const char* pszTab;
    } cases[] = {{INFO_TAB_BROWSE, "资讯浏览"}, {INFO_TAB_SAME_TRADE, "同业对比"}, {INFO_TAB_BLOCKS, "板块对比"}};
    for (const Case& c : cases)
    {
        CViewCutPage* pView = Pane(8)->ShowTab(c.nCommand, TRUE, TRUE);
        ASSERT_NE(pView, (CViewCutPage*)NULL) << c.pszTab;
        EXPECT_EQ(strName + "[600000]-" + c.pszTab, std::string(pTitle->GetTitle()));
        pView->GetWindowRect(&rcView);
        Pane(8)->ScreenToClient(&rcView);
        EXPECT_EQ(rcTitle.bottom, rcView.top) << c.pszTab;
    }
    StockEntry* pOther = Stock("000002");
    ASSERT_EQ(1, m_pFrame->ChangeStockAll(pOther, 0, 0, 0));
    EXPECT_EQ((LPCSTR)pOther->GetName() + std::string("[000002]-板块对比"), std::string(pTitle->GetTitle()));
}

// The index brought forward by a click on its tab after the page asked for
// its panes (the page opened on 图形分析) asks for the titles of the page's
// security at once; only this page feeds it, so it would stay blank until
// the next security change otherwise.
TEST_F(InfoAdvancePage, TheIndexTabClickedLaterAsksForItsTitles)
{
    // A provider whose infopath.ini names the index of Shanghai securities.
    const std::string strPaths = std::string(GetSysPath(SYSPATH_SETTING)) + INFO_PATH_FILE;
    std::string strSaved;
    const bool bHadPaths = testsupport::ReadFileBytes(strPaths, strSaved);
    ASSERT_TRUE(testsupport::WriteWholeFile(strPaths, std::string("[P1]\r\n上证F10资讯路径=http://127.0.0.1/%s.txt;http://127.0.0.1/item/%s\r\n")));
    SetCurrentInfoProvider("P1", FALSE);
    struct Restore
    {
        std::string strPath, strBytes;
        bool bHad;
        std::string strLastCode, strLastView4;
        ~Restore()
        {
            SetProfile("UserData", "LastCode", strLastCode.c_str());
            SetProfile("UserData", "LastView4", strLastView4.c_str());
            SetCurrentInfoProvider("", FALSE);
            if (bHad)
                testsupport::WriteWholeFile(strPath, strBytes);
            else
                ::DeleteFileA(strPath.c_str());
        }
    } restore = {strPaths, strSaved, bHadPaths, ProfileText("UserData", "LastCode"),
                 ProfileText("UserData", "LastView4")};
    SetProfile("UserData", "LastView4", "30777");
    SetProfile("UserData", "LastCode", "600000");
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    ASSERT_EQ(INFO_TAB_GRAPH, Pane(4)->GetSelectedCommand());
    ClearCycles();
    CPimCoolTab* pTabs = Pane(4)->GetTabBar();
    ASSERT_NE(pTabs, (CPimCoolTab*)NULL);
    auto tabOf = [pTabs](POINT& pt) {
        pTabs->UpdateWindow();
        CoolTabItem* pItem = pTabs->GetTabItem(pTabs->FindItemById(INFO_TAB_INDEX_PAGE, NULL));
        if (pItem == NULL || ::IsRectEmpty(&pItem->m_rect))
            return false;
        pt = testsupport::Centre(pItem->m_rect);
        ::ClientToScreen(pTabs->m_hWnd, &pt);
        return true;
    };
    ASSERT_TRUE(testsupport::ClickWhenReady(pTabs->m_hWnd, tabOf, "the 资讯索引 tab"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Pane(4)->GetSelectedCommand() == INFO_TAB_INDEX_PAGE; },
                                       "资讯索引 forward"));
    int nTitleRequests = 0;
    for (const Cycle& cycle : Cycles())
        for (size_t i = 0; i < cycle.types.size(); ++i)
            if (cycle.types[i] == 0x0502 && i < cycle.keyCodes.size() && cycle.keyCodes[i] == "600000")
                ++nTitleRequests;
    EXPECT_EQ(1, nTitleRequests);
    // Back to the graph: a chart page asks for itself, the page adds nothing.
    ClearCycles();
    Pane(4)->ShowTab(INFO_TAB_GRAPH, TRUE, TRUE);
    for (const Cycle& cycle : Cycles())
        for (WORD wType : cycle.types)
            EXPECT_NE(0x0502, wType);
    CloseFrame();
}

namespace {

// What the index page sends its frame for the tree tabs, seen on the way.
struct TreeEnvelope
{
    int nPane, nTab, nFlags;
    WPARAM wParam;
    std::string strTitle;        // the favourites record's title (wParam 1)
    std::string strParent, strName;
    int nOperation;
};

std::vector<TreeEnvelope>* s_pSeen = NULL;

LRESULT CALLBACK SeeEnvelopes(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
    if (nCode == HC_ACTION && s_pSeen != NULL && p->message == g_nMsgInfoModuleOperate &&
        p->wParam == INFO_ENVELOPE_ROUTE && p->lParam != 0)
    {
        const InfoPageEnvelope* e = (const InfoPageEnvelope*)p->lParam;
        if (e->nPane == 1 && e->nMessage == g_nMsgInfoModuleOperate && e->lParam != 0)
        {
            TreeEnvelope seen = {e->nPane, e->nTabCommand, e->nFlags, e->wParam, "", "", "", -1};
            if (e->wParam == 1)
                seen.strTitle = ((const InfoFavoriteRecord*)e->lParam)->record.szTitle;
            else if (e->wParam == INFO_NODE_OPERATION_MESSAGE)
            {
                const InfoNodeOperation* pOperation = (const InfoNodeOperation*)e->lParam;
                seen.strParent = pOperation->strParent;
                seen.strName = pOperation->strName;
                seen.nOperation = pOperation->nOperation;
            }
            s_pSeen->push_back(seen);
        }
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

class EnvelopeWatch
{
public:
    EnvelopeWatch()
    {
        s_pSeen = &m_seen;
        m_hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &SeeEnvelopes, NULL, ::GetCurrentThreadId());
    }
    ~EnvelopeWatch()
    {
        ::UnhookWindowsHookEx(m_hHook);
        s_pSeen = NULL;
    }
    std::vector<TreeEnvelope> m_seen;

private:
    HHOOK m_hHook;
};

// Answers the box "提示" of this process from a thread of its own.
struct BoxAnswer
{
    int nAnswer;
    volatile LONG bStop;
    std::string strText;
    int nBoxes;
};

DWORD WINAPI AnswerBoxes(void* pParam)
{
    BoxAnswer* p = (BoxAnswer*)pParam;
    while (!p->bStop)
    {
        HWND hBox = testsupport::FindOwnVisibleWindow("#32770", "提示");
        if (hBox != NULL && ::IsWindowEnabled(hBox))
        {
            char szText[256] = "";
            ::GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText));
            p->strText = szText;
            ++p->nBoxes;
            ::SendMessageA(hBox, WM_COMMAND, p->nAnswer, 0);
            testsupport::WaitFor([&] { return !::IsWindow(hBox); }, "the box gone");
        }
        ::Sleep(10);
    }
    return 0;
}

// Runs the command while the box "提示" it may show is answered.
std::string CommandWithAnswer(CWnd* pView, UINT nID, int nAnswer, int* pBoxes)
{
    BoxAnswer answer = {nAnswer, 0, std::string(), 0};
    HANDLE hThread = ::CreateThread(NULL, 0, &AnswerBoxes, &answer, 0, NULL);
    pView->SendMessage(WM_COMMAND, nID, 0);
    answer.bStop = 1;
    ::WaitForSingleObject(hThread, INFINITE);
    ::CloseHandle(hThread);
    *pBoxes += answer.nBoxes;
    return answer.strText;
}

std::vector<std::string> FileTitles(const std::string& strPath)
{
    std::vector<std::string> titles;
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strPath.c_str());
    for (int i = 0; pRecords != NULL && i < nCount; ++i)
        titles.push_back(pRecords[i].record.szTitle);
    delete[] pRecords;
    return titles;
}

} // namespace

// Two selected title rows: each goes, as a favourites record with the
// list's source, to the three tree tabs; one confirmation.
TEST_F(InfoAdvancePage, AddingTwoTitleRowsSendsEachToTheThreeTreeTabs)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewInfoIndex* pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, Pane(4)->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE));
    ASSERT_NE(pIndex, (CViewInfoIndex*)NULL);
    CPimListCtrlBase* pList = pIndex->GetList();
    CArray<InfoItem*, InfoItem*> titles;
    InfoItem one = Title(20240105, 93000, "早间提示");
    InfoItem two = Title(20240104, 150000, "收盘点评");
    InfoItem three = Title(20240103, 100000, "不选的");
    titles.Add(&one);
    titles.Add(&two);
    titles.Add(&three);
    pIndex->ShowIndex(INFO_KEY_F10, NULL, NULL, &titles, "列表", "模拟资讯", "公司新闻", INFO_PATH_FILE, '-');
    ASSERT_EQ(3, pList->GetItemCount());
    // Without a selected row the command is off.
    pList->SetItemState(-1, 0, LVIS_SELECTED);
    int nBoxes = 0;
    {
        EnvelopeWatch watch;
        EXPECT_EQ("", CommandWithAnswer(pIndex, INFOINDEX_ADD_FAVOURITES, IDOK, &nBoxes));
        EXPECT_TRUE(watch.m_seen.empty());
    }
    pList->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    pList->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EnvelopeWatch watch;
    EXPECT_EQ("成功加入资讯收藏夹!", CommandWithAnswer(pIndex, INFOINDEX_ADD_FAVOURITES, IDOK, &nBoxes));
    EXPECT_EQ(1, nBoxes);
    ASSERT_EQ(6u, watch.m_seen.size());
    const int tabs[] = {INFO_TAB_SECRET_TREE, INFO_TAB_INFO_TREE, INFO_TAB_STOCK_TREE};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(tabs[i % 3], watch.m_seen[i].nTab);
        EXPECT_EQ(INFO_ENVELOPE_NO_CREATE, watch.m_seen[i].nFlags);
        EXPECT_EQ(1u, watch.m_seen[i].wParam);
        EXPECT_EQ(i < 3 ? "早间提示" : "收盘点评", watch.m_seen[i].strTitle);
    }
    InfoFavoriteRecord record;
    ASSERT_TRUE(pIndex->GetRowFavorite(0, record));
    EXPECT_EQ(std::string(INFO_KEY_F10) + ";模拟资讯;公司新闻;infopath.ini", record.szSource);
}

// Deleting rows of a favourites list rewrites its file with the others;
// deleting every row deletes the file and removes its node.
TEST_F(InfoAdvancePage, DeletingEveryFavouritesRowDeletesTheFileAndItsNode)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewInfoIndex* pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, Pane(4)->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE));
    ASSERT_NE(pIndex, (CViewInfoIndex*)NULL);
    CPimListCtrlBase* pList = pIndex->GetList();
    const std::string strPath = std::string(GetInfoFavoritesDir("")) + "测试收藏.fav";
    ::DeleteFileA(strPath.c_str());
    for (const char* pszTitle : {"甲条", "乙条", "丙条"})
    {
        InfoIndexRecord record = Record(20240105, pszTitle);
        ASSERT_EQ(1, AddInfoToFavorites(&record, NULL, "%s", "模拟资讯", "公司新闻", "infopath.ini",
                                        strPath.c_str()));
    }
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strPath.c_str());
    ASSERT_EQ(3, nCount);
    pIndex->ShowFavoriteRecords(strPath.c_str(), pRecords, nCount, "测试收藏");
    delete[] pRecords;
    ASSERT_EQ(3, pList->GetItemCount());
    // Answered No nothing changes; Yes rewrites the file without the row.
    pList->SetItemState(-1, 0, LVIS_SELECTED);
    pList->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    int nBoxes = 0;
    EXPECT_EQ("是否删除这些数据?", CommandWithAnswer(pIndex, INFOINDEX_DELETE_SELECTED, IDNO, &nBoxes));
    EXPECT_EQ(3, pList->GetItemCount());
    CommandWithAnswer(pIndex, INFOINDEX_DELETE_SELECTED, IDYES, &nBoxes);
    EXPECT_EQ((std::vector<std::string>{"甲条", "丙条"}), FileTitles(strPath));
    EXPECT_EQ(2, pList->GetItemCount());
    // All of them.
    EnvelopeWatch watch;
    pIndex->SendMessage(WM_COMMAND, INFOINDEX_SELECT_ALL, 0);
    EXPECT_EQ(2u, pList->GetSelectedCount());
    CommandWithAnswer(pIndex, INFOINDEX_DELETE_SELECTED, IDYES, &nBoxes);
    EXPECT_EQ(0, pList->GetItemCount());
    EXPECT_FALSE(testsupport::PathExists(strPath));
    ASSERT_EQ(3u, watch.m_seen.size());
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ((WPARAM)INFO_NODE_OPERATION_MESSAGE, watch.m_seen[i].wParam);
        EXPECT_EQ("我的收藏", watch.m_seen[i].strParent);
        EXPECT_EQ("测试收藏", watch.m_seen[i].strName);
        EXPECT_EQ(INFO_NODE_REMOVE, watch.m_seen[i].nOperation);
    }
}

// The menu: delete only for a favourites list with a selected row.
TEST_F(InfoAdvancePage, TheIndexMenuOffersWhatTheListAllows)
{
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    CViewInfoIndex* pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, Pane(4)->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE));
    ASSERT_NE(pIndex, (CViewInfoIndex*)NULL);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(INFOINDEX_MENU));
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(pPopup, (CMenu*)NULL);
    EXPECT_EQ(5, pPopup->GetMenuItemCount());
    CArray<InfoItem*, InfoItem*> titles;
    InfoItem one = Title(20240105, 93000, "早间提示");
    titles.Add(&one);
    pIndex->ShowIndex(INFO_KEY_F10, NULL, NULL, &titles, "列表", "", "", INFO_PATH_FILE, '-');
    pIndex->UpdateMenuItems(pPopup);
    EXPECT_EQ(0u, pPopup->GetMenuState(INFOINDEX_ADD_FAVOURITES, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_NE(0u, pPopup->GetMenuState(INFOINDEX_DELETE_SELECTED, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(0u, pPopup->GetMenuState(INFOINDEX_SEARCH, MF_BYCOMMAND) & MF_GRAYED);
    InfoFavoriteRecord favorite;
    memset(&favorite, 0, sizeof(favorite));
    favorite.record = Record(20240105, "收藏的");
    pIndex->ShowFavoriteRecords("x.fav", &favorite, 1, "收藏");
    pIndex->UpdateMenuItems(pPopup);
    EXPECT_EQ(0u, pPopup->GetMenuState(INFOINDEX_DELETE_SELECTED, MF_BYCOMMAND) & MF_GRAYED);
    pIndex->GetList()->SetItemState(-1, 0, LVIS_SELECTED);
    pIndex->UpdateMenuItems(pPopup);
    EXPECT_NE(0u, pPopup->GetMenuState(INFOINDEX_ADD_FAVOURITES, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_NE(0u, pPopup->GetMenuState(INFOINDEX_DELETE_SELECTED, MF_BYCOMMAND) & MF_GRAYED);
}

// The advanced information frame that keeps what its pages send through it
// (the packet and its send flags) before passing it on.
class SendWatchInfoFrame : public CInfoAdvanceFrame
{
    DECLARE_DYNCREATE(SendWatchInfoFrame)
public:
    struct Sent
    {
        std::vector<BYTE> bytes;
        int nFlags;
    };
    static std::vector<Sent>& Log()
    {
        static std::vector<Sent> s_sent;
        return s_sent;
    }
    int SendPacket(const void* pPacket, int nLength, int nFlags, int nServerKind) override
    {
        if (pPacket != NULL && nLength > 0)
            Log().push_back({std::vector<BYTE>((const BYTE*)pPacket, (const BYTE*)pPacket + nLength), nFlags});
        return CInfoAdvanceFrame::SendPacket(pPacket, nLength, nFlags, nServerKind);
    }
};

IMPLEMENT_DYNCREATE(SendWatchInfoFrame, CInfoAdvanceFrame)

namespace {

// The page type opens SendWatchInfoFrame while the object lives.
class WatchedInfoTemplate
{
public:
    WatchedInfoTemplate()
        : m_pOld(FindPageTemplate(PAGE_TYPE_INFO_ADVANCE)),
          m_template(IDR_PAGE_TEMPLATE, RUNTIME_CLASS(CVelmoranDoc), RUNTIME_CLASS(SendWatchInfoFrame),
                     RUNTIME_CLASS(CInfoAdvanceViewBase))
    {
        CKqDocManager::RegisterPageTemplate(PAGE_TYPE_INFO_ADVANCE, &m_template);
        SendWatchInfoFrame::Log().clear();
    }
    ~WatchedInfoTemplate()
    {
        CKqDocManager::RegisterPageTemplate(PAGE_TYPE_INFO_ADVANCE, m_pOld);
        SendWatchInfoFrame::Log().clear();
    }

private:
    CKqMultiDocTemplate* m_pOld;
    CKqMultiDocTemplate m_template;
};

// A file of the Setting folder written for a test and put back after it.
class SettingWrite
{
public:
    SettingWrite(const char* pszName, const std::string& strBytes)
        : m_strPath(std::string(GetSysPath(SYSPATH_SETTING)) + pszName)
    {
        m_bHad = testsupport::ReadFileBytes(m_strPath, m_strSaved);
        testsupport::WriteWholeFile(m_strPath, strBytes);
    }
    ~SettingWrite()
    {
        if (m_bHad)
            testsupport::WriteWholeFile(m_strPath, m_strSaved);
        else
            ::DeleteFileA(m_strPath.c_str());
    }

private:
    std::string m_strPath, m_strSaved;
    bool m_bHad;
};

} // namespace

// A chosen row asks for its text (0x0503) with the 资讯浏览 page as the
// requester, under the list's source: send flags 5 for the restricted
// trees' files (secrettree.ini, baseinfotree.ini, any case), else 1; plus 8
// when the list came with the answer mark 'Y' or 'y'.
TEST_F(InfoAdvancePage, AChosenRowAsksForItsTextWithTheSourcesSendFlags)
{
    SettingWrite secret("secrettree.ini", "[秘密资讯]\r\n内参=/secret/index;/secret/%s;html\r\n");
    SettingWrite base("baseinfotree.ini", "[基础资讯]\r\n公告=/base/index;/base/%s;html\r\n");
    // A provider that names the index of Shanghai securities.
    SettingWrite paths(INFO_PATH_FILE, "[P1]\r\n上证F10资讯路径=/f10/%s.txt;/f10/item/%s\r\n");
    SetCurrentInfoProvider("P1", FALSE);
    struct Provider
    {
        ~Provider() { SetCurrentInfoProvider("", FALSE); }
    } provider;
    WatchedInfoTemplate watched;
    ASSERT_NE(OpenFrame(), (CInfoAdvanceFrame*)NULL);
    ASSERT_NE(DYNAMIC_DOWNCAST(SendWatchInfoFrame, m_pFrame), (SendWatchInfoFrame*)NULL);
    CViewInfo* pBrowser = DYNAMIC_DOWNCAST(CViewInfo, Pane(8)->ShowTab(INFO_TAB_BROWSE, TRUE, TRUE));
    ASSERT_NE(pBrowser, (CViewInfo*)NULL);
    CViewInfoIndex* pIndex = DYNAMIC_DOWNCAST(CViewInfoIndex, Pane(4)->ShowTab(INFO_TAB_INDEX_PAGE, TRUE, TRUE));
    ASSERT_NE(pIndex, (CViewInfoIndex*)NULL);
    StockEntry* pStock = Stock("600000");
    ASSERT_NE(pStock, (StockEntry*)NULL);
    StockInfoRecord stock;
    stock.key = pStock->m_key;
    InfoItem first = Title(20240105, 93000, "早间提示");
    InfoItem second = Title(20240104, 150000, "收盘点评");
    CArray<InfoItem*, InfoItem*> titles;
    titles.Add(&first);
    titles.Add(&second);
    struct Case
    {
        const char *pszSection, *pszEntry, *pszFile;
        char cMark;
        int nFlags;
    } cases[] = {
        {"", "", "", '-', 1},
        {"", "", "", 'Y', 9},
        {"", "", "", 'N', 1},
        {"秘密资讯", "内参", "secrettree.ini", '-', 5},
        {"秘密资讯", "内参", "secrettree.ini", 'Y', 13},
        {"秘密资讯", "内参", "SecretTree.INI", 'y', 13},
        {"秘密资讯", "内参", "secrettree.ini", 'n', 5},
        {"基础资讯", "公告", "baseinfotree.ini", '-', 5},
    };
    for (const Case& c : cases)
    {
        pIndex->ShowIndex(INFO_KEY_F10, NULL, &stock, &titles, "", c.pszSection, c.pszEntry, c.pszFile, c.cMark);
        ASSERT_EQ(2, pIndex->GetList()->GetItemCount());
        SendWatchInfoFrame::Log().clear();
        pIndex->ChooseRow(1);
        // One request for one choice (the list's own report of the
        // selection is no second one).
        ASSERT_EQ(1u, SendWatchInfoFrame::Log().size()) << c.pszFile << " " << c.cMark;
        const SendWatchInfoFrame::Sent& sent = SendWatchInfoFrame::Log()[0];
        ASSERT_EQ(420u, sent.bytes.size());
        PacketHead head;
        memcpy(&head, sent.bytes.data(), sizeof(head));
        EXPECT_EQ(0x0503, head.wType);
        EXPECT_EQ((long)AddressToField32(pBrowser), head.lRequester) << c.pszFile << " " << c.cMark;
        EXPECT_EQ(c.nFlags, sent.nFlags) << c.pszFile << " " << c.cMark;
        EXPECT_EQ("600000", std::string(head.key.szCode, 6));
        EXPECT_EQ("收盘点评", std::string((const char*)&sent.bytes[164]));
    }
    // The answer to the index's own titles request: its newest row is read
    // once.
    ASSERT_EQ(1, m_pFrame->ChangeStockAll(pStock, 0, 0, 0));
    ClearCycles();
    m_pFrame->RequestAllPanes();
    const BYTE cCycle = AdvanceRequestIndex(0);
    bool bAsked = false;
    for (const Cycle& cycle : Cycles())
        for (size_t i = 0; i < cycle.types.size(); ++i)
            bAsked = bAsked || (cycle.types[i] == 0x0502 && cycle.keyCodes[i] == "600000");
    ASSERT_TRUE(bAsked);
    SendWatchInfoFrame::Log().clear();
    std::vector<BYTE> answer = IndexAnswer(cCycle, AddressToField32(pIndex), &pStock->m_key,
                                           {Record(20240104, "旧闻"), Record(20240105, "新闻")});
    CommEventRecord record = Complete(answer);
    ASSERT_EQ(1, m_pFrame->HandIndexAnswer(record));
    ASSERT_EQ(1u, SendWatchInfoFrame::Log().size());
    EXPECT_EQ("新闻", std::string((const char*)&SendWatchInfoFrame::Log()[0].bytes[164]));
    EXPECT_EQ(1, SendWatchInfoFrame::Log()[0].nFlags);
    CloseFrame();
}
