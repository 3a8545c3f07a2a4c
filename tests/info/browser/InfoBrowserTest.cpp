// The information browser window: the title list of an item list (columns,
// row images, group-restricted items, the same tree entry shown again,
// sorting by a column), choosing a row (read marks, the text request) and
// the text answer (the html folder's content file, damaged answers).
#include "fw/net/TinyHttpServer.h"
#include "features/blocks/BlocksTestSupport.h"
#include "info/browser/DlgDownloadAttachFile.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoBrowseRes.h"
#include "info/browser/InfoDataBrowse.h"
#include "info/browser/InfoLocalFiles.h"
#include "info/browser/InfoReadReport.h"
#include "info/browser/InfoPageFetch.h"
#include "features/account/InfoReadReportSender.h"
#include "info/trees/ViewInfo.h"
#include "info/advanced/InfoTextCtrl.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DateTimeHelpers.h"
#include "base/InfoIndexAnswer.h"
#include "base/InfoFavorites.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "base/ZizeDavDll.h"
#include "pages/WizardNumbers.h"
#include "support/Waits.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "toolbars/InfoTreeNode.h"
#include "info/trees/NewsTreeCtrl.h"
#include "info/trees/NewsTreeLinks.h"
#include "info/trees/InfoNodeOperation.h"
#include "info/trees/InfoPageEnvelope.h"
#include "support/TestFiles.h"
#include "pages/CommDataListeners.h"
#include <memory>
#include <string>
#include <vector>
#include "support/ListenerAnswers.h"

CONTROLS_TEST_APP()

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);

namespace {

// What an "Info Module Operate Message" envelope carried to the frame.
struct EnvelopeSeen
{
    HWND hSender;
    int nPane, nTab, nFlags;
    UINT nMessage;
    WPARAM wParam;
    std::string strParent, strName, strSecond;
    int nKind, bSelect, nOperation;
};

// Stands in for the page frame the browser talks to. SendPacket copies what it is given instead of
// transmitting it, and WindowProc keeps the contents of tree envelopes, so a test can read
// afterwards which requests and node operations a step caused. No answer comes back on its own: a
// test builds one with TextAnswer and hands it over with Deliver.
class SendingFrame : public blockstest::RecordingFrame
{
public:
    // Packets in the order they were sent. The list grows for the whole test and is not emptied
    // between steps, so the tests note a size or a count before a step and compare afterwards.
    std::vector<std::vector<BYTE>> m_sent;
    // One entry for each routed envelope, in order of arrival. The test that adds favourites
    // expects three per addition.
    std::vector<EnvelopeSeen> m_envelopes;

    int SendPacket(const void* pPacket, int nLength, int, int) override
    {
        // The bytes are copied because the caller hands over just a pointer and a length, while
        // the tests look at the packet after the call has returned.
        m_sent.push_back(std::vector<BYTE>((const BYTE*)pPacket, (const BYTE*)pPacket + nLength));
        return 1;
    }
    // Counts packets of one type from index nFirst on. The type is the first two bytes, so a
    // packet shorter than that is passed over instead of read. With nFirst set to m_sent.size()
    // before a step, just the packets of that step are counted.
    int CountFrom(size_t nFirst, WORD wType) const
    {
        int n = 0;
        for (size_t i = nFirst; i < m_sent.size(); ++i)
            n += m_sent[i].size() >= 2 && *(const WORD*)m_sent[i].data() == wType ? 1 : 0;
        return n;
    }
    int Count(WORD wType) const
    {
        int n = 0;
        for (const std::vector<BYTE>& p : m_sent)
            n += p.size() >= 2 && *(const WORD*)p.data() == wType ? 1 : 0;
        return n;
    }

protected:
    // Takes routed envelopes out of the message stream and leaves the rest to the base frame. The
    // test for 0 keeps WM_NULL from matching should the registered number be 0. A caught envelope
    // is answered with 0 and goes no further, so no tree is changed through this frame.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != 0 && message == g_nMsgInfoModuleOperate && wParam == INFO_ENVELOPE_ROUTE && lParam != 0)
        {
            const InfoPageEnvelope* p = (const InfoPageEnvelope*)lParam;
            // The braces fill the first six members; the strings start empty. The three numbers
            // are then set to -9 because 0 is a real value here: the favourites test expects
            // bSelect and nOperation to be 0, and could not tell that from an envelope without an
            // operation.
            EnvelopeSeen seen = {p->hSender, p->nPane, p->nTabCommand, p->nFlags, p->nMessage, p->wParam};
            seen.nKind = seen.bSelect = seen.nOperation = -9;
            // The envelope's lParam is read as an InfoNodeOperation under this message number
            // alone; with another number the cast would read something of a different shape. The
            // strings are copied, since the operation belongs to the sender.
            if (p->wParam == INFO_NODE_OPERATION_MESSAGE && p->lParam != 0)
            {
                const InfoNodeOperation* pOperation = (const InfoNodeOperation*)p->lParam;
                seen.strParent = pOperation->strParent;
                seen.strName = pOperation->strName;
                seen.strSecond = pOperation->strSecond;
                seen.nKind = pOperation->nKind;
                seen.bSelect = pOperation->bSelect;
                seen.nOperation = pOperation->nOperation;
            }
            m_envelopes.push_back(seen);
            return 0;
        }
        return blockstest::RecordingFrame::WindowProc(message, wParam, lParam);
    }
};

// The same number appears as the text "77" in the calls of GetInfoTempDir, which lead to the
// read-mark file; change them together.
const long USER_ID = 77;
// Also written out as "7.dat" in the name of the read-mark file and as the value 7 in the expected
// read report, so a new number has to be put there too.
const long SERVICE = 7;

// Builds one list item. A cKind of 127 makes a full item whose text can be read as a page, 0 a
// plain title. The texts are copied without their end marks and rely on the zeroed item for them,
// so a text has to be shorter than its field.
InfoItem Item(BYTE cKind, long lDate, long lTime, const char* pszTitle, const char* pszAuthor = "",
              const char* pszSource = "")
{
    InfoItem item;
    // Besides ending the texts, this leaves lStatus, lIndexNumber and the slots in lSlots at 0;
    // tests that need other values set them on the finished item.
    memset(&item, 0, sizeof(item));
    item.cKind = cKind;
    item.lDate = lDate;
    item.lTime = lTime;
    memcpy(item.szTitle, pszTitle, strlen(pszTitle));
    memcpy(item.szAuthor, pszAuthor, strlen(pszAuthor));
    memcpy(item.szSource, pszSource, strlen(pszSource));
    // The service number of full items; in plain titles the field marks BIG5.
    item.lService = cKind == 127 ? SERVICE : 0;
    // No group: such an item is listed for any user even with lStatus 0, as the last case of the
    // group test shows. With 0 here the items would carry a group number.
    item.lGroup = -1;
    return item;
}

// Goes back nDays from a date written as a yyyymmdd number. 20070301 is split into 2007, 3 and 1;
// one day less gives 20070228, month lengths being left to CTime.
long DaysBefore(long lDate, int nDays)
{
    // Noon is taken because CTimeSpan subtracts spans of 24 hours. Where the clock is changed by
    // an hour in between, the result is 11:00 or 13:00 and still on the right day; from midnight
    // it could slip to the day before.
    CTime t((int)(lDate / 10000), (int)(lDate / 100 % 100), (int)(lDate % 100), 12, 0, 0);
    t -= CTimeSpan(nDays, 0, 0, 0);
    return (long)(t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay());
}

// A page view that notes the keys it is sent.
class KeyView : public CView
{
public:
    // wParam and lParam of the key messages in order of arrival. Tests clear it before a step and
    // then check how many keys came and which.
    std::vector<std::pair<WPARAM, LPARAM>> m_keys;

protected:
    // CView declares OnDraw pure virtual, so without this empty body the class could not be
    // created.
    void OnDraw(CDC*) override {}
    // WM_KEYDOWN is noted and swallowed, so a forwarded key has no further effect in the view. A
    // view made with new is not deleted by the tests: CView deletes itself when its window is
    // destroyed.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
        {
            m_keys.push_back(std::make_pair(wParam, lParam));
            return 0;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
};

// A main frame with a dock-bar cache, as the program's own: the browser
// finds the information tree bar in it.
class HostMainFrame : public CMDIFrameWnd, public DockBarHost
{
};

// Gives each test a main frame with one active page frame inside and a tree file with two entries.
// A test usually calls Show to fill the browser, ClickRow to choose a row, which sends a 0x0503
// request, TextAnswer to build the reply from that request and Deliver to hand it in. The order
// matters, as TextAnswer needs a request already sent.
class InfoBrowser : public ::testing::Test
{
protected:
    // Brings the shared user data and files to a known state before any window exists, then builds
    // the windows from the outside in. The read-mark file is deleted because marks left by an
    // earlier test would change the row images of this one.
    void SetUp() override
    {
        blockstest::AddBlockMarkets();
        // The section name is the one Show puts into its list. Two entries are needed because
        // showing the same entry again can keep the old list, so tests switch between them to
        // force a new one.
        m_tree.Write("[模拟资讯-特色]\r\n今日焦点=焦点类;list\r\n明日展望=展望类;list\r\n");
        CUserServiceInfo* pService = GetUserServiceInfo();
        pService->m_lUserId = USER_ID;
        pService->m_lGroupId = 9;
        // Set back to 0 here and in TearDown, since the object is shared by all tests; the test of
        // group-restricted items turns it on for itself.
        pService->SetLoaded(0);
        ::DeleteFileA((std::string(GetInfoTempDir(SERVICE, "77")) + "7.dat").c_str());
        // Not deleted anywhere: MFC frame windows delete themselves when their window is
        // destroyed. The page frame is a child of this one and goes with it, so TearDown destroys
        // the main frame alone.
        m_pMain = new HostMainFrame;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new SendingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        // The browser's envelopes go through the active page frame, so the recording frame has to
        // be the active one before a test begins.
        m_pMain->MDIActivate(m_pFrame);
        m_lToday = GetTodayDate();
    }
    // Also runs when SetUp stopped at a failed ASSERT, hence the checks of m_pMain and its window.
    // The order is browser, dock bars, main frame: the inner windows go while the frame they were
    // made for still exists. The global user data is reset last.
    void TearDown() override
    {
        CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
        if (pBrowser != NULL && pBrowser->GetSafeHwnd() != NULL)
            pBrowser->DestroyWindow();
        // The browser is found through a static pointer, so one left over would be reused by the
        // next test with its old list. This check fails in the test that left it and not in a
        // later one.
        EXPECT_EQ(NULL, CDlgKqInfoDataBrowse::GetFreeStanding());
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
        {
            DestroyDockBars(m_pMain->GetDockBarMap(), TRUE);
            m_pMain->DestroyWindow();
        }
        AfxGetApp()->m_pMainWnd = NULL;
        GetUserServiceInfo()->m_lUserId = 0;
        GetUserServiceInfo()->m_lGroupId = 0;
        GetUserServiceInfo()->SetLoaded(0);
    }
    // Shows the items in the free-standing browser as a featured list. The array holds addresses
    // into the caller's vector, so the vector must not be resized or go out of scope while the
    // list may still read it. An empty vector is allowed and gives an empty list. The entry name
    // decides whether the browser sees a new list or the previous one again.
    CDlgKqInfoDataBrowse* Show(std::vector<InfoItem>& items, const char* pszEntry = "今日焦点")
    {
        m_list.RemoveAll();
        // The loop variable has to be a reference: by value, the array would be filled with the
        // address of a local copy that is gone after the loop.
        for (InfoItem& item : items)
            m_list.Add(&item);
        InfoBrowseList list;
        list.strSourceKey = "%s特色资讯路径";
        // The array is a member of the fixture, not a local, so the address handed over here still
        // holds after Show has returned.
        list.pItems = &m_list;
        list.strSection = "模拟资讯-特色";
        list.strEntry = pszEntry;
        list.strTreeFile = "InfoTree.ini";
        list.strCaption = CString("模拟资讯-特色-") + pszEntry;
        return OpenInfoBrowserDialog(m_pMain, list);
    }
    static std::string Cell(CDlgKqInfoDataBrowse* p, int nRow, int nColumn)
    {
        // The text is copied into a std::string before the temporary CString of GetItemText is
        // destroyed at the end of the statement.
        return (LPCSTR)p->GetTitleList().GetItemText(nRow, nColumn);
    }
    // Reads the header texts from left to right and, if pWidths is given, the widths along with
    // them. A list without a header control gives an empty result.
    static std::vector<std::string> Columns(CDlgKqInfoDataBrowse* p, std::vector<int>* pWidths = NULL)
    {
        std::vector<std::string> names;
        CHeaderCtrl* pHeader = p->GetTitleList().GetHeaderCtrl();
        for (int i = 0; pHeader != NULL && i < pHeader->GetItemCount(); ++i)
        {
            char szText[64] = "";
            LVCOLUMN column = {};
            // The list fills in just the members named in the mask; without LVCF_WIDTH, cx would
            // stay 0 and the widths would be meaningless.
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = szText;
            column.cchTextMax = sizeof(szText);
            p->GetTitleList().GetColumn(i, &column);
            names.push_back(szText);
            if (pWidths != NULL)
                pWidths->push_back(column.cx);
        }
        return names;
    }
    // A click on the row as the list takes it.
    static void ClickRow(CDlgKqInfoDataBrowse* p, int nRow)
    {
        CRect rc;
        // A row that does not exist fails here. The ASSERT leaves ClickRow alone and the calling
        // test goes on, so tests check the row count or the selected row themselves.
        ASSERT_TRUE(p->GetTitleList().GetItemRect(nRow, &rc, LVIR_LABEL));
        const LPARAM lPoint = MAKELPARAM(rc.left + 4, rc.CenterPoint().y);
        // The messages are sent, not posted, so the list has handled them by the time ClickRow
        // returns and the caller can look at the selection and the packets at once. The point lies
        // four pixels inside the label, at half the row's height.
        p->GetTitleList().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
        p->GetTitleList().SendMessage(WM_LBUTTONUP, 0, lPoint);
    }
    static int SelectedRow(CDlgKqInfoDataBrowse* p)
    {
        // The position is NULL when nothing is selected, which becomes -1; otherwise the first
        // selected row is returned.
        POSITION pos = p->GetTitleList().GetFirstSelectedItemPosition();
        return pos != NULL ? p->GetTitleList().GetNextSelectedItem(pos) : -1;
    }
    static std::string PaneText(CDlgKqInfoDataBrowse* p)
    {
        // The buffer is zeroed and one byte is held back from the control, so the result is ended
        // in any case. Texts in these tests are far shorter than the 4096 bytes.
        std::vector<char> buffer(4096, 0);
        ::SendMessageA(p->GetContentView()->GetTextView()->GetSafeHwnd(), WM_GETTEXT, buffer.size() - 1,
                       (LPARAM)buffer.data());
        return buffer.data();
    }
    // The text answer to the browser's last 0x0503, as the server sends it:
    // the request echoed, the content length at 416 (claimed), the text.
    std::vector<BYTE> TextAnswer(const std::string& strText, long lClaim = -2)
    {
        // Keeps the last 0x0503 found, so the reply fits the latest choice of a row. At least one
        // such request must have been sent before, because the copying below reads from it.
        std::vector<BYTE> request;
        for (const std::vector<BYTE>& p : m_pFrame->m_sent)
            if (*(const WORD*)p.data() == 0x0503)
                request = p;
        // -2 stands for the true length of the text. -1 could not serve as the default, since the
        // test of damaged answers claims exactly that as a negative length.
        if (lClaim == -2)
            lClaim = (long)strText.size();
        // The first 16 bytes of the request are kept, its bytes 16 to 19 are left out and the rest
        // follows directly. With the length at 416, the second copy takes 400 bytes, 20 to 419,
        // which is exactly the end of a 420-byte request. A shorter request would be read past its
        // end.
        std::vector<BYTE> answer(INFO_ANSWER_DATA_OFFSET, 0);
        memcpy(answer.data(), request.data(), 16);
        memcpy(answer.data() + 16, request.data() + 20, INFO_ANSWER_LENGTH_OFFSET - 16);
        memcpy(answer.data() + INFO_ANSWER_LENGTH_OFFSET, &lClaim, sizeof(lClaim));
        answer.insert(answer.end(), strText.begin(), strText.end());
        return answer;
    }
    // Hands the answer to the browser as the communication layer announces finished data: received
    // equals total. The message is sent, so the caller's vector outlives its use, and the
    // browser's own return value comes back; a text it took gives 1.
    LRESULT Deliver(CDlgKqInfoDataBrowse* p, std::vector<BYTE>& answer)
    {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = record.lReceived = (long)answer.size();
        record.pPacket = answer.data();
        return p->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
    }

    // Has the file name that Show passes as strTreeFile; the two must stay the same for the
    // entries written in SetUp to be found.
    SettingFile m_tree{"InfoTree.ini"};
    HostMainFrame* m_pMain = NULL;
    SendingFrame* m_pFrame = NULL;
    // Addresses only, no ownership: the items belong to the vectors in the tests.
    CArray<InfoItem*, InfoItem*> m_list;
    long m_lToday = 0;
};

} // namespace

TEST_F(InfoBrowser, AListOfFullItemsHasAuthorAndSourceColumnsAndReadMarkImages)
{
    // Three days back is clearly not today, which is what separates images 4 and 5 from 2 and 3.
    const long lOld = DaysBefore(m_lToday, 3);
    // Handed in oldest first, so the expected order below is the exact reverse: today 93000, today
    // 90000, then the older day with 110000 before 100000. A list that kept the given order would
    // fail on the first row.
    std::vector<InfoItem> items = {Item(127, lOld, 100000, "旧未读", "甲", "社一"),
                                   Item(127, lOld, 110000, "旧已读", "乙", "社二"),
                                   Item(127, m_lToday, 90000, "今未读", "丙", "社三"),
                                   Item(127, m_lToday, 93000, "今已读", "丁", "社四")};
    // The marks are written before the list is shown, so images 3 and 5 can come just from the
    // file and not from a click. The newest item, which the list selects by itself, is one of the
    // marked ones; the unread images are therefore checked on rows nobody chose.
    ASSERT_EQ(1, AddInfoReadMark(FormatInfoItemCaption(items[1]), SERVICE, ""));
    ASSERT_EQ(1, AddInfoReadMark(FormatInfoItemCaption(items[3]), SERVICE, ""));
    CDlgKqInfoDataBrowse* p = Show(items);
    ASSERT_NE((CDlgKqInfoDataBrowse*)NULL, p);
    EXPECT_TRUE(p->IsWindowVisible());
    std::vector<int> widths;
    EXPECT_EQ((std::vector<std::string>{"标题列表", "作者", "来源"}), Columns(p, &widths));
    EXPECT_EQ(4, p->GetTitleList().GetItemCount());
    // Newest first; images 2 new today, 3 read today, 4 new older, 5 read older.
    const struct
    {
        const char* pszTitle;
        const char* pszAuthor;
        const char* pszSource;
        int nImage;
    } rows[] = {{"今已读", "丁", "社四", 3}, {"今未读", "丙", "社三", 2}, {"旧已读", "乙", "社二", 5},
                {"旧未读", "甲", "社一", 4}};
    for (int i = 0; i < 4; ++i)
    {
        // The title cell holds more than the title, so it is searched; author and source stand
        // alone and are compared whole.
        EXPECT_NE(std::string::npos, Cell(p, i, 0).find(rows[i].pszTitle)) << i;
        EXPECT_EQ(rows[i].pszAuthor, Cell(p, i, 1)) << i;
        EXPECT_EQ(rows[i].pszSource, Cell(p, i, 2)) << i;
        EXPECT_EQ(rows[i].nImage, p->GetRowImage(i)) << i;
    }
    // The featured list selects its first row; the window is captioned.
    EXPECT_EQ(0, SelectedRow(p));
    CString strCaption;
    p->GetWindowText(strCaption);
    EXPECT_STREQ("模拟资讯-特色-今日焦点", strCaption);
    // Open in browser has no use here and stays disabled, as do the
    // commands the list does not offer; the local search and saving the
    // shown text are offered for every list.
    CToolBarCtrl& bar = p->GetToolBar().GetToolBarCtrl();
    EXPECT_EQ(4, bar.GetButtonCount());
    // CommandToIndex gives -1 for a command that has no button in the bar.
    EXPECT_EQ(-1, p->GetToolBar().CommandToIndex(ID_INFO_OPEN_BROWSER));
    EXPECT_EQ(1, p->GetToolBar().CommandToIndex(ID_INFO_SAVE_AS));
    EXPECT_FALSE(bar.IsButtonEnabled(ID_INFO_ADD_FAVOURITE));
    EXPECT_FALSE(bar.IsButtonEnabled(ID_INFO_CLEAR_DATA));
    EXPECT_TRUE(bar.IsButtonEnabled(ID_INFO_FIND));
    EXPECT_TRUE(bar.IsButtonEnabled(ID_INFO_SAVE_AS));
}

TEST_F(InfoBrowser, AListOfPlainTitlesHasOneColumnAndNoImages)
{
    // Shown after a full list, the side columns go again.
    std::vector<InfoItem> full = {Item(127, m_lToday, 90000, "全文", "甲", "社")};
    CDlgKqInfoDataBrowse* p = Show(full);
    // Three columns first, so that the single column below proves the other two were taken away
    // and not just left out from the start.
    ASSERT_EQ(3u, Columns(p).size());
    // A full item stands between two plain titles: one plain title is enough to give the whole
    // list the single-column form, and even the full item then has image 0.
    std::vector<InfoItem> items = {Item(0, m_lToday, 90000, "早间"), Item(127, m_lToday, 100000, "全文", "甲", "社"),
                                   Item(0, DaysBefore(m_lToday, 1), 90000, "昨日")};
    // Another entry than the first Show, so the browser treats this as a new list.
    p = Show(items, "明日展望");
    EXPECT_EQ((std::vector<std::string>{"标题列表"}), Columns(p));
    ASSERT_EQ(3, p->GetTitleList().GetItemCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, p->GetRowImage(i)) << i;
}

TEST_F(InfoBrowser, ItemsOfAnotherGroupAreNotListed)
{
    // The user's numbers from SetUp, 77 and group 9, count as loaded from here on, so the
    // restriction is tested against known values.
    GetUserServiceInfo()->SetLoaded(1);
    const struct
    {
        long lGroup;
        long lStatus;
        int nRows;
    } cases[] = {
        {5, 1, 0},          // another group
        {9, 0, 0},          // the user's group, not released
        {9, 1, 2},          // the user's group, released
        {USER_ID, 1, 2},    // the user himself
        {-1, 0, 2},         // no group
    };
    for (const auto& c : cases)
    {
        // Both items get the same group and status, so a case lists either none or both.
        std::vector<InfoItem> items = {Item(127, m_lToday, 90000, "甲", "a", "b"),
                                       Item(127, m_lToday, 100000, "乙", "a", "b")};
        for (InfoItem& item : items)
        {
            item.lGroup = c.lGroup;
            item.lStatus = c.lStatus;
        }
        CDlgKqInfoDataBrowse* p = Show(items, c.lGroup == 5 ? "今日焦点" : "明日展望");
        EXPECT_EQ(c.nRows, p->GetTitleList().GetItemCount()) << c.lGroup << "," << c.lStatus;
        if (c.nRows == 0)
            EXPECT_EQ(-1, SelectedRow(p));
        // Every case is a new list.
        p->DestroyWindow();
    }
}

TEST_F(InfoBrowser, TheSameTreeEntryWithAnUnchangedNewestTitleKeepsListSelectionAndContent)
{
    std::vector<InfoItem> items = {Item(0, m_lToday, 90000, "早间"), Item(0, m_lToday, 100000, "上午"),
                                   Item(0, m_lToday, 140000, "午后")};
    CDlgKqInfoDataBrowse* p = Show(items);
    ASSERT_EQ(3, p->GetTitleList().GetItemCount());
    // Row 2 is the oldest item, 早间. A list that is filled again selects row 0, so a selection
    // still on 2 shows that it was left alone.
    ClickRow(p, 2);
    ASSERT_EQ(2, SelectedRow(p));
    std::vector<BYTE> answer = TextAnswer("早间的正文");
    Deliver(p, answer);
    ASSERT_NE(std::string::npos, PaneText(p).find("早间的正文"));
    const std::string strTitle = (LPCSTR)p->GetTitleText();

    // The server's list again, the newest last: nothing changes.
    std::vector<InfoItem> again = {Item(0, m_lToday, 90000, "早间"), Item(0, m_lToday, 100000, "上午"),
                                   Item(0, m_lToday, 140000, "午后")};
    // Filling the list would select a row and ask for its text. An unchanged count shows that this
    // did not happen either.
    const int nRequests = m_pFrame->Count(0x0503);
    p = Show(again);
    EXPECT_EQ(3, p->GetTitleList().GetItemCount());
    EXPECT_EQ(2, SelectedRow(p));
    EXPECT_NE(std::string::npos, PaneText(p).find("早间的正文"));
    EXPECT_EQ(strTitle, (LPCSTR)p->GetTitleText());
    EXPECT_EQ(nRequests, m_pFrame->Count(0x0503));

    // A new newest title: the list is filled again, row 0 selected.
    std::vector<InfoItem> newer = {Item(0, m_lToday, 90000, "早间"), Item(0, m_lToday, 100000, "上午"),
                                   Item(0, m_lToday, 140000, "午后"), Item(0, m_lToday, 150000, "收盘")};
    p = Show(newer);
    EXPECT_EQ(4, p->GetTitleList().GetItemCount());
    EXPECT_EQ(0, SelectedRow(p));
    EXPECT_NE(std::string::npos, Cell(p, 0, 0).find("收盘")) << Cell(p, 0, 0) << "|" << Cell(p, 1, 0);
}

TEST_F(InfoBrowser, ColumnClicksSortAscendingThenDescendingAndAnotherColumnStartsAgain)
{
    // Authors and sources run in opposite directions: AA goes with s3, BB with s2, CC with s1.
    // Changing from one ascending column to the other therefore turns all rows round.
    std::vector<InfoItem> items = {Item(127, m_lToday, 90000, "甲", "BB", "s2"),
                                   Item(127, m_lToday, 100000, "乙", "AA", "s3"),
                                   Item(127, m_lToday, 110000, "丙", "CC", "s1")};
    CDlgKqInfoDataBrowse* p = Show(items);
    // Sends the browser the notification a list control gives for a click on a header, with -1 as
    // the item and the column in iSubItem. This also allows column numbers that no mouse click
    // could produce.
    auto click = [&](int nColumn) {
        NMLISTVIEW info = {};
        info.hdr.hwndFrom = p->GetTitleList().GetSafeHwnd();
        info.hdr.idFrom = IDC_INFO_BROWSE_LIST;
        info.hdr.code = LVN_COLUMNCLICK;
        info.iItem = -1;
        info.iSubItem = nColumn;
        p->SendMessage(WM_NOTIFY, IDC_INFO_BROWSE_LIST, (LPARAM)&info);
    };
    auto column = [&](int nColumn) {
        std::string s;
        for (int i = 0; i < p->GetTitleList().GetItemCount(); ++i)
            s += Cell(p, i, nColumn) + " ";
        return s;
    };
    click(1);
    EXPECT_EQ("AA BB CC ", column(1));
    click(1);
    EXPECT_EQ("CC BB AA ", column(1));
    click(2);
    EXPECT_EQ("s1 s2 s3 ", column(2));
    // Column 1 was last sorted descending, yet starts ascending again: the direction belongs to
    // the latest column and is not remembered per column.
    click(1);
    EXPECT_EQ("AA BB CC ", column(1));
    // A column beyond the last counts as the last.
    click(9);
    EXPECT_EQ("s1 s2 s3 ", column(2));
    // The second click on 9 turns the order round, so the number is brought down to 2 before it is
    // compared with the latest column. Compared as 9 against 2, it would start ascending again.
    click(9);
    EXPECT_EQ("s3 s2 s1 ", column(2));
}

TEST_F(InfoBrowser, ChoosingAnUnreadFullItemMarksItReadOnceAndAsksForItsText)
{
    std::vector<InfoItem> items = {Item(127, m_lToday, 90000, "早间", "甲", "社"),
                                   Item(127, m_lToday, 100000, "上午", "乙", "社")};
    CDlgKqInfoDataBrowse* p = Show(items);
    ASSERT_EQ(2, p->GetTitleList().GetItemCount());
    // Row 1 (早间) is still new.
    ASSERT_EQ(INFOBROWSE_IMAGE_NEW_TODAY, p->GetRowImage(1));
    const int nRequests = m_pFrame->Count(0x0503);
    // Starting on row 1 makes each of the three clicks move the selection, which is why three
    // requests are expected below. Row 1 is chosen twice to show that the second time adds no
    // second mark.
    ClickRow(p, 1);
    ClickRow(p, 0);
    ClickRow(p, 1);
    EXPECT_EQ(INFOBROWSE_IMAGE_READ_TODAY, p->GetRowImage(1));
    // The read-mark file holds the caption once.
    const std::string strMarks =
        testsupport::ReadWholeFile(std::string(GetInfoTempDir(SERVICE, "77")) + "7.dat");
    const std::string strCaption = (LPCSTR)FormatInfoItemCaption(items[0]);
    ASSERT_NE(std::string::npos, strMarks.find(strCaption));
    // The first and the last place found are the same, so the caption stands in the file exactly
    // once.
    EXPECT_EQ(strMarks.find(strCaption), strMarks.rfind(strCaption));
    // Every choice asks: 0x0503 with the current request index and the
    // browser as requester, the item's title, the browser's source.
    EXPECT_EQ(nRequests + 3, m_pFrame->Count(0x0503));
    // The last click was on row 1, so the last packet belongs to 早间. The reference stays good
    // because nothing more is sent in this test; another packet could move the vector's contents.
    const std::vector<BYTE>& last = m_pFrame->m_sent.back();
    ASSERT_EQ(420u, last.size());
    PacketHead head;
    memcpy(&head, last.data(), sizeof(head));
    EXPECT_EQ(0x0503, head.wType);
    EXPECT_EQ(AdvanceRequestIndex(0), head.cRequestIndex);
    EXPECT_EQ((long)AddressToField32(p), head.lRequester);
    // The source stands at byte 36 as text ended by a zero: source key, section, entry and tree
    // file joined with semicolons, the values that Show put into the list.
    EXPECT_EQ(std::string("%s特色资讯路径;模拟资讯-特色;今日焦点;InfoTree.ini"), std::string((const char*)&last[36]));
    EXPECT_STREQ("  早间", p->GetTitleText());
}

TEST_F(InfoBrowser, AReadableItemsTextIsWrittenAsANumberedPageAndShown)
{
    std::vector<InfoItem> items = {Item(127, m_lToday, 90000, "早间", "甲", "社"),
                                   Item(0, m_lToday, 100000, "上午")};
    CDlgKqInfoDataBrowse* p = Show(items);
    ASSERT_EQ(2, p->GetTitleList().GetItemCount());
    ClickRow(p, 1);   // 早间, readable
    // The counter is static and has moved on in earlier tests, so its value is noted and the files
    // are named relative to it. A page takes the current number and then raises it: the first
    // answer writes nFirst, the second nFirst + 1, and the counter ends at nFirst + 2.
    const int nFirst = CDlgKqInfoDataBrowse::s_nContentFileCounter;
    std::vector<BYTE> answer = TextAnswer("早间的正文\r\n第二行\r\n");
    EXPECT_EQ(1, Deliver(p, answer));
    const std::string strFile = std::string(GetSysPath(SYSPATH_HTML)) + std::to_string(nFirst) + ".htm";
    EXPECT_EQ(strFile, (LPCSTR)p->GetContentFile());
    // The content's text ends in a line end of its own.
    EXPECT_EQ("早间的正文\r\n第二行\r\n\r\n", testsupport::ReadWholeFile(strFile));
    EXPECT_NE(std::string::npos, PaneText(p).find("早间的正文"));
    // The next answer gets the next number; until pages are rendered an
    // HTML text is shown without its tags (the page file keeps them).
    std::vector<BYTE> html = TextAnswer("<P>第一段</P><P>第二段</P>");
    // No row is clicked in between: the second answer is built from the same request and is still
    // taken, being for the current request index.
    Deliver(p, html);
    EXPECT_EQ(nFirst + 2, CDlgKqInfoDataBrowse::s_nContentFileCounter);
    // This text had no line end and gets one; the first text already ended in one and therefore
    // has two in its file.
    EXPECT_EQ("<P>第一段</P><P>第二段</P>\r\n", testsupport::ReadWholeFile(std::string(GetSysPath(SYSPATH_HTML)) +
                                                                  std::to_string(nFirst + 1) + ".htm"));
    const std::string strPane = PaneText(p);
    EXPECT_NE(std::string::npos, strPane.find("第一段")) << strPane;
    EXPECT_NE(std::string::npos, strPane.find("第二段")) << strPane;
    EXPECT_EQ(std::string::npos, strPane.find("<P>")) << strPane;

    // A plain title's text is shown, no page written.
    ClickRow(p, 0);
    std::vector<BYTE> plain = TextAnswer("上午的正文");
    Deliver(p, plain);
    EXPECT_NE(std::string::npos, PaneText(p).find("上午的正文"));
    // Still nFirst + 2: the text of a plain title went into the pane without using up a number.
    EXPECT_EQ(nFirst + 2, CDlgKqInfoDataBrowse::s_nContentFileCounter);
}

TEST_F(InfoBrowser, AnswersThatAreDamagedOrNotForThisBrowserChangeNothing)
{
    std::vector<InfoItem> items = {Item(0, m_lToday, 90000, "早间")};
    CDlgKqInfoDataBrowse* p = Show(items);
    ClickRow(p, 0);
    std::vector<BYTE> good = TextAnswer("早间的正文");
    Deliver(p, good);
    ASSERT_NE(std::string::npos, PaneText(p).find("早间的正文"));
    // The text of the answers takes 10 bytes, two for each of its five characters. A claim of 11
    // is thus one byte too long and 10 is the true length. Cutting 30 bytes removes the text and
    // 20 bytes of the head in front of it. In the last two cases the length is right and just the
    // addressee differs.
    const struct
    {
        const char* pszWhat;
        long lClaim;
        int nCut;          // bytes taken off the end
        long lRequester;   // 0: the browser's
        int nIndexStep;
    } cases[] = {
        {"a length past the bytes", 11, 0, 0, 0},
        {"a negative length", -1, 0, 0, 0},
        {"shorter than its head", 10, 20 + 10, 0, 0},
        {"another requester", 10, 0, 12345, 0},
        {"an older request index", 10, 0, 0, 1},
    };
    for (const auto& c : cases)
    {
        // No row is chosen inside the loop, so the same request is echoed each time and the answer
        // differs from an acceptable one just by what the case changes.
        std::vector<BYTE> answer = TextAnswer("别的正文甲", c.lClaim);
        answer.resize(answer.size() - c.nCut);
        if (c.lRequester != 0)
            memcpy(answer.data() + 4, &c.lRequester, sizeof(long));
        // Byte 2 holds the echoed request index. Going back from 0 gives 255 through the cast,
        // which still differs from the current index.
        if (c.nIndexStep != 0)
            answer[2] = (BYTE)(answer[2] - 1);
        Deliver(p, answer);
        EXPECT_NE(std::string::npos, PaneText(p).find("早间的正文")) << c.pszWhat;
        EXPECT_EQ(std::string::npos, PaneText(p).find("别的正文")) << c.pszWhat;
    }
}

TEST_F(InfoBrowser, AnItemsAttachmentsComeFromItsAnswerUnlessTheyLieBeyondItsBytes)
{
    std::vector<InfoItem> items = {Item(127, m_lToday, 90000, "附件", "甲", "社")};
    // Two slots are filled and the one between them stays 0. The answer then has two records, one
    // behind the other, with no gap for the empty slot: the second record belongs to slot 2.
    items[0].lSlots[0] = 11;
    items[0].lSlots[2] = 12;
    CDlgKqInfoDataBrowse* p = Show(items);
    ClickRow(p, 0);
    ASSERT_NE((const InfoItem*)NULL, p->GetCurrentItem());
    // The records are zeroed first, so the names copied into them are ended.
    std::string strRecords(2 * INFO_ATTACHMENT_RECORD_SIZE, '\0');
    memcpy(&strRecords[0], "x.pdf.bat", 9);
    memcpy(&strRecords[INFO_ATTACHMENT_RECORD_SIZE], "附件.pdf", 8);
    // The records follow directly after the text, and the claimed length covers both. The browser
    // has to take the two records off the end; the check that the pane lacks 附件.pdf would fail if
    // they were shown as text.
    std::vector<BYTE> answer = TextAnswer("带附件的正文\r\n" + strRecords);
    Deliver(p, answer);
    ASSERT_EQ(2, p->GetAttachments().GetSize());
    EXPECT_STREQ("x.pdf.bat", p->GetAttachments()[0]->szName);
    EXPECT_STREQ("附件.pdf", p->GetAttachments()[1]->szName);
    EXPECT_NE(std::string::npos, PaneText(p).find("带附件的正文"));
    EXPECT_EQ(std::string::npos, PaneText(p).find("附件.pdf"));

    // The attachment's bytes (0x0507 to this browser): a program is not
    // opened but offered for saving, as the download window does; a
    // document is opened.
    ShellOpenFn pOld = g_pfnShellOpenFile;
    AttachmentSaveFn pOldOffer = g_pfnOfferAttachmentSave;
    // The two functions below are passed as plain function pointers, which a lambda can become
    // only without captures. They therefore write to statics, and these are cleared because
    // statics outlast the test.
    static std::vector<std::string> s_opened;
    static std::vector<std::pair<std::string, std::string>> s_offered;
    s_opened.clear();
    s_offered.clear();
    // Nothing is really opened. The result imitates ShellExecute, where a value above 32 means
    // success.
    g_pfnShellOpenFile = [](LPCSTR lpszPath, LPCSTR) -> INT_PTR {
        s_opened.push_back(lpszPath);
        return 42;
    };
    g_pfnOfferAttachmentSave = [](LPCSTR lpszName, const void* pData, int nLength) {
        s_offered.push_back({lpszName, std::string((const char*)pData, (size_t)nLength)});
    };
    for (int nPosition : {0, 1})
    {
        // The answer built here does not say which attachment it carries, so the position has to
        // be set before it is delivered. Position 0 is the .bat file, 1 the .pdf.
        p->SetRequestedAttachment(nPosition);
        std::vector<BYTE> file = TextAnswer(nPosition == 0 ? "MZ程序" : "%PDF");
        // Turns the echoed type 0x0503 into 0x0507, low byte first. The rest of the layout is that
        // of a text answer, with the file's bytes in place of the text.
        file[0] = 0x07;
        file[1] = 0x05;
        Deliver(p, file);
    }
    // Put back before the checks: a failed ASSERT leaves the test at once, and later tests would
    // then run with these replacements.
    g_pfnShellOpenFile = pOld;
    g_pfnOfferAttachmentSave = pOldOffer;
    ASSERT_EQ(1u, s_opened.size());
    EXPECT_EQ(".pdf", s_opened[0].substr(s_opened[0].size() - 4));
    // The document was written to a real file whose path went to the open function; the test reads
    // it and then deletes it itself.
    EXPECT_EQ("%PDF", testsupport::ReadWholeFile(s_opened[0]));
    ::DeleteFileA(s_opened[0].c_str());
    ASSERT_EQ(1u, s_offered.size());
    EXPECT_EQ("x.pdf.bat", s_offered[0].first);
    EXPECT_EQ("MZ程序", s_offered[0].second);

    // An answer too short for the two records: its text, no attachments.
    ClickRow(p, 0);
    std::vector<BYTE> shortAnswer = TextAnswer("短正文" + std::string(20, 'z'));
    Deliver(p, shortAnswer);
    EXPECT_EQ(0, p->GetAttachments().GetSize());
    EXPECT_NE(std::string::npos, PaneText(p).find("短正文"));
}

TEST_F(InfoBrowser, AFavouritesListShowsItsRecordsAndFetchesEachWithItsOwnSource)
{
    const std::string strFile = std::string(GetInfoFavoritesDir("")) + "测试收藏.fav";
    ::DeleteFileA(strFile.c_str());
    InfoItem first = Item(127, 20070315, 93000, "收藏甲", "甲", "社");
    InfoItem second = Item(0, 20070316, 143000, "收藏乙");
    const StockKey key = {0x1101, {'6', '0', '0', '0', '0', '0'}};
    // The cast hands the item over as an index record, which holds just as long as InfoItem begins
    // with the same fields. The first record has a security key, the second passes NULL for none.
    ASSERT_EQ(1, AddInfoToFavorites((const InfoIndexRecord*)&first, &key, "%s特色资讯路径", "模拟资讯-特色",
                                    "明日展望", "InfoTree.ini", strFile.c_str()));
    ASSERT_EQ(1, AddInfoToFavorites((const InfoIndexRecord*)&second, NULL, "%s特色资讯路径", "模拟资讯-特色",
                                    "今日焦点", "InfoTree.ini", strFile.c_str()));
    int nCount = 0;
    // The loader returns an array and sets the count; the caller frees it with delete[].
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strFile.c_str());
    ASSERT_EQ(2, nCount);
    // Both passes show the same loaded records; just the file name in strSection differs. This
    // name alone decides whether the add button is enabled.
    for (const char* pszFile : {"测试收藏.fav", "最近收藏.fav"})
    {
        InfoBrowseList list;
        list.strCaption = "测试收藏";
        list.strSection = (std::string(GetInfoFavoritesDir("")) + pszFile).c_str();
        list.pFavorites = pRecords;
        list.nFavorites = nCount;
        list.cKind = 45;
        CDlgKqInfoDataBrowse* p = (CDlgKqInfoDataBrowse*)ShowInfoDataBrowse(m_pMain, list, FALSE);
        ASSERT_NE((CDlgKqInfoDataBrowse*)NULL, p);
        ASSERT_EQ(2, p->GetTitleList().GetItemCount());
        // Favourites keep the order of the file, the 15th before the 16th, whereas an item list
        // puts the newest first.
        EXPECT_EQ("2007年03月15日09:30:00   收藏甲", Cell(p, 0, 0));
        EXPECT_EQ("2007年03月16日14:30:00   收藏乙", Cell(p, 1, 0));
        EXPECT_EQ(1, p->GetRowImage(0));
        EXPECT_EQ(1, p->GetRowImage(1));
        CToolBarCtrl& bar = p->GetToolBar().GetToolBarCtrl();
        // A favourites file can be cleared; the text saved.
        EXPECT_TRUE(bar.IsButtonEnabled(ID_INFO_CLEAR_DATA)) << pszFile;
        EXPECT_TRUE(bar.IsButtonEnabled(ID_INFO_SAVE_AS)) << pszFile;
        EXPECT_TRUE(bar.IsButtonEnabled(ID_INFO_FIND)) << pszFile;
        // The recent favourites cannot be added to themselves.
        EXPECT_EQ(strcmp(pszFile, "最近收藏.fav") != 0, bar.IsButtonEnabled(ID_INFO_ADD_FAVOURITE) != 0) << pszFile;
        p->DestroyWindow();
    }
    InfoBrowseList list;
    list.strSection = strFile.c_str();
    list.pFavorites = pRecords;
    list.nFavorites = nCount;
    CDlgKqInfoDataBrowse* p = OpenInfoBrowserDialog(m_pMain, list);
    // Each row is fetched with its record's source, not the list's.
    for (int nRow : {1, 0})
    {
        ClickRow(p, nRow);
        const std::vector<BYTE>& last = m_pFrame->m_sent.back();
        ASSERT_EQ(0x0503, *(const WORD*)last.data());
        EXPECT_EQ(nRow == 0 ? "%s特色资讯路径;模拟资讯-特色;明日展望;InfoTree.ini"
                            : "%s特色资讯路径;模拟资讯-特色;今日焦点;InfoTree.ini",
                  std::string((const char*)&last[36]))
            << nRow;
        // The rows come from favourite records and not from an item list, so there is no InfoItem
        // behind the chosen row.
        EXPECT_EQ((const InfoItem*)NULL, p->GetCurrentItem());
    }
    delete[] pRecords;
    ::DeleteFileA(strFile.c_str());
}

TEST_F(InfoBrowser, AddingAFavouritesRowKeepsItsOwnSourceInTheRecentFavourites)
{
    const std::string strFile = std::string(GetInfoFavoritesDir("")) + "加入测试.fav";
    const std::string strRecent = std::string(GetInfoFavoritesDir("")) + "最近收藏.fav";
    ::DeleteFileA(strFile.c_str());
    ::DeleteFileA(strRecent.c_str());
    InfoItem item = Item(0, 20070315, 93000, "要收藏的");
    const StockKey key = {0x1101, {'6', '0', '0', '0', '0', '0'}};
    ASSERT_EQ(1, AddInfoToFavorites((const InfoIndexRecord*)&item, &key, "%s特色资讯路径", "模拟资讯-特色", "明日展望",
                                    "InfoTree.ini", strFile.c_str()));
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strFile.c_str());
    ASSERT_EQ(1, nCount);
    InfoBrowseList list;
    list.strSection = strFile.c_str();
    list.pFavorites = pRecords;
    list.nFavorites = nCount;
    CDlgKqInfoDataBrowse* p = OpenInfoBrowserDialog(m_pMain, list);
    // Freed as soon as the browser is open and before a row is chosen, so the browser has to work
    // from data of its own.
    delete[] pRecords;
    ClickRow(p, 0);
    ASSERT_TRUE(p->GetToolBar().GetToolBarCtrl().IsButtonEnabled(ID_INFO_ADD_FAVOURITE));
    MSG msg;
    // TearDown of an earlier test destroys the window that is still the application's main window,
    // and MFC then posts WM_QUIT. Left in the queue, it would end the loop of the next message box
    // at once, before the script could answer it.
    while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        ;
    std::string strBox;
    for (int nTimes = 0; nTimes < 2; ++nTimes)
    {
        // The script has to be set up before the command is sent, because SendMessage returns only
        // after the message box has been closed. The box is answered with a posted IDOK from
        // inside its own loop.
        ModalScript script;
        script.Then("提示", [&](HWND hBox) {
            strBox = ModalScript::MessageBoxText(hBox);
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        });
        p->SendMessage(WM_COMMAND, ID_INFO_ADD_FAVOURITE, 0);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ("成功加入资讯收藏夹!", strBox);
    }
    // Each addition tells the information pages' three tree tabs (秘笈,
    // 资讯, 个股) through the active page frame: the node 最近收藏 of kind 5
    // under 我的收藏, a tab without a view getting none made.
    ASSERT_EQ(6u, m_pFrame->m_envelopes.size());
    for (size_t i = 0; i < m_pFrame->m_envelopes.size(); ++i)
    {
        const EnvelopeSeen& e = m_pFrame->m_envelopes[i];
        EXPECT_EQ(p->GetSafeHwnd(), e.hSender);
        EXPECT_EQ(0, e.nPane);
        // The tab commands run 30756, 30757, 30758 and start over with the second addition, which
        // is what i % 3 gives.
        EXPECT_EQ(30756 + (int)(i % 3), e.nTab) << i;
        EXPECT_EQ(INFO_ENVELOPE_NO_CREATE, e.nFlags);
        EXPECT_EQ(g_nMsgInfoModuleOperate, e.nMessage);
        EXPECT_EQ(2u, e.wParam);
        EXPECT_EQ("我的收藏", e.strParent);
        EXPECT_EQ("最近收藏", e.strName);
        EXPECT_EQ(strRecent, e.strSecond);
        EXPECT_EQ(5, e.nKind);
        EXPECT_EQ(0, e.bSelect);
        EXPECT_EQ(0, e.nOperation);
    }
    // Without an information tree bar nothing else happens; with it, the
    // recent favourites appear under its favourites branch, once.
    InstallNewsTreeLinks();
    // The bar is made through the same map in which the browser looks for it. It comes after the
    // first two additions on purpose of the check: those had to work without a bar.
    CDlgToolBarInfoTree* pBar = DYNAMIC_DOWNCAST(
        CDlgToolBarInfoTree, GetOrCreateDockBar(m_pMain->GetDockBarMap(), m_pMain, NULL, DOCKBAR_KIND_INFO_TREE));
    ASSERT_NE((CDlgToolBarInfoTree*)NULL, pBar);
    CNewsTreeCtrl* pTree = DYNAMIC_DOWNCAST(CNewsTreeCtrl, pBar->GetInfoTree());
    ASSERT_NE((CNewsTreeCtrl*)NULL, pTree);
    HTREEITEM hBranch = pTree->FindItemByText("我的收藏", NULL);
    // The branch is added by hand if the tree has none; the node of the recent favourites is
    // expected below it.
    if (hBranch == NULL)
        hBranch = pTree->InsertItem("我的收藏");
    EXPECT_EQ((HTREEITEM)NULL, pTree->FindItemByText("最近收藏", NULL));
    for (int nTimes = 0; nTimes < 2; ++nTimes)
    {
        ModalScript script;
        script.Then("提示", [&](HWND hBox) { ::PostMessageA(hBox, WM_COMMAND, IDOK, 0); });
        p->SendMessage(WM_COMMAND, ID_INFO_ADD_FAVOURITE, 0);
        EXPECT_TRUE(script.Done());
    }
    // The first addition with the bar present makes the node, the second has to find it again. The
    // right parent and no following sibling show that no second node was added behind it.
    HTREEITEM hRecent = pTree->FindItemByText("最近收藏", NULL);
    ASSERT_NE((HTREEITEM)NULL, hRecent);
    EXPECT_EQ(hBranch, pTree->GetParentItem(hRecent));
    EXPECT_EQ((HTREEITEM)NULL, pTree->GetNextSiblingItem(hRecent));
    const InfoTreeNode* pNode = (const InfoTreeNode*)pTree->GetItemData(hRecent);
    ASSERT_NE((const InfoTreeNode*)NULL, pNode);
    EXPECT_EQ(INFONODE_FAVOURITES, pNode->GetKind());
    // The node keeps the path of the file in m_strSection.
    EXPECT_STREQ(strRecent.c_str(), pNode->m_strSection);

    // Thrice added, one record: the item with its security and source.
    pRecords = LoadInfoFavorites(nCount, strRecent.c_str());
    ASSERT_NE((InfoFavoriteRecord*)NULL, pRecords);
    ASSERT_EQ(1, nCount);
    EXPECT_STREQ("要收藏的", pRecords[0].record.szTitle);
    EXPECT_EQ(0x1101, pRecords[0].key.wMarketType);
    EXPECT_STREQ("%s特色资讯路径;模拟资讯-特色;明日展望;InfoTree.ini", pRecords[0].szSource);
    delete[] pRecords;
    ::DeleteFileA(strFile.c_str());
    ::DeleteFileA(strRecent.c_str());
}

TEST_F(InfoBrowser, RestrictedModeAsksToRaiseTheGradeAndSendsNothing)
{
    std::vector<InfoItem> items = {Item(127, m_lToday, 90000, "受限", "甲", "社"),
                                   Item(127, m_lToday, 100000, "另一条", "乙", "社")};
    CDlgKqInfoDataBrowse* p = Show(items);
    p->SetMode(INFOBROWSE_MODE_RESTRICTED);
    // Counted after Show, whose own selection of the first row may already have sent a request
    // before the restricted mode was set.
    const size_t nSent = m_pFrame->m_sent.size();
    // Both panes shown: the choice shows the upgrade page, its link put in.
    SettingFile grade("Send_UpdateGrade.ini");
    // The two placeholders, one in the link's address and one as its text, are what the browser
    // replaces. The line ends of this file do not appear in the expected page below.
    grade.Write("<P>升级说明</P>\r\n<A href=\"RAZURAD_Replace_Info_Href\">RAZURAD_Replace_Info</A>\r\n");
    ClickRow(p, 1);
    const std::string strPage = testsupport::ReadWholeFile(std::string(GetSysPath(SYSPATH_HTML)) + "UpdateGradeTip.htm");
    EXPECT_EQ("对不起，目前您没有权限查看该信息。\r\n可以通过提升会员等级获得相应权限。\r\n"
              "<DIV>  </DIV>\r\n<DIV>  </DIV>\r\n<DIV>  </DIV>"
              "<P>升级说明</P><A href=\"&KQINFOQUICKUPDATE&,-1\">马上升级</A>",
              strPage);
    EXPECT_NE(std::string::npos, PaneText(p).find("对不起，目前您没有权限查看该信息。")) << PaneText(p);
    EXPECT_NE(std::string::npos, PaneText(p).find("马上升级")) << PaneText(p);
    EXPECT_EQ(nSent, m_pFrame->m_sent.size());

    // The list alone: a double click asks the question; neither answer
    // sends a request.
    p->ShowContentPane(0);
    ASSERT_EQ(22, p->GetTitleList().GetListType());
    MSG msg;
    while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        ;
    // No comes first and Yes second; the packet count is compared with the same nSent both times,
    // so neither answer may add a request.
    for (int nAnswer : {IDNO, IDYES})
    {
        std::string strBox;
        ModalScript script;
        script.Then("提示", [&](HWND hBox) {
            strBox = ModalScript::MessageBoxText(hBox);
            ::PostMessageA(hBox, WM_COMMAND, nAnswer, 0);
        });
        CRect rc;
        ASSERT_TRUE(p->GetTitleList().GetItemRect(0, &rc, LVIR_LABEL));
        const LPARAM lPoint = MAKELPARAM(rc.left + 4, rc.CenterPoint().y);
        // The full sequence Windows delivers for a double click: press, release, double click,
        // release. The box may be open inside one of these calls, so the script is set up before
        // the first.
        p->GetTitleList().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
        p->GetTitleList().SendMessage(WM_LBUTTONUP, 0, lPoint);
        p->GetTitleList().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, lPoint);
        p->GetTitleList().SendMessage(WM_LBUTTONUP, 0, lPoint);
        EXPECT_TRUE(script.Done()) << nAnswer;
        EXPECT_EQ("您的级别不够看该资讯，是否马上提升你的级别？", strBox) << nAnswer;
        EXPECT_EQ(nSent, m_pFrame->m_sent.size()) << nAnswer;
    }
}

TEST_F(InfoBrowser, AWizardNumberTypedInTheBrowserActsAsItsFunctionKey)
{
    typedef void(WINAPI * ScriptFn)(int, const char*, WORD, const char*);
    CreateZizeDavDll();
    HMODULE hModule = ::LoadLibraryA("ZizeDav.dll");
    // The function is exported by the DLL for tests and sets what the wizard will answer next, so
    // no real input in the wizard is needed. The cast through void* avoids a direct conversion
    // between unlike function types.
    ScriptFn pfnScript = hModule != NULL ? (ScriptFn)(void*)::GetProcAddress(hModule, "ZizeDavScriptChoice") : NULL;
    ASSERT_TRUE(pfnScript != NULL);
    KeyView* pView = new KeyView;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), m_pFrame, 1001, NULL));
    // The browser passes the keys to the active view of the page frame, so the recording view has
    // to be that one.
    m_pFrame->SetActiveView(pView, FALSE);
    std::vector<InfoItem> items = {Item(127, m_lToday, 90000, "甲", "a", "b")};
    CDlgKqInfoDataBrowse* p = Show(items);
    const struct
    {
        const char* pszText;   // the wizard's choice
        const char* pszCode;   // its security
        WPARAM wKey;           // what the page view is sent (0: nothing)
    } cases[] = {
        {"03", "", VK_F3},
        {"01", "", VK_F1},
        {"06", "", VK_F6},
        {"07", "", 0},
        {"00", "", 0},
        {"", "600000", VK_RETURN},   // a security: the view's Enter
    };
    for (const auto& c : cases)
    {
        pView->m_keys.clear();
        // Without this, the choice of the case before could satisfy the wait below too early. In
        // the last case the cleared text already equals the expected empty one, and the market
        // type 0x1101 is what shows that the choice has come.
        LastWizardChoice().Clear();
        // Has to be set before the digit is typed. The 4096 given here arrives as the lParam of
        // the key message checked at the end of the loop.
        pfnScript(4096, c.pszText, c.pszCode[0] != '\0' ? 0x1101 : 0, c.pszCode);
        // A digit typed into the title list opens the wizard over the
        // browser; its choice comes back to the browser.
        ::SetForegroundWindow(p->m_hWnd);
        // SendInput goes to the window with the keyboard focus, so the browser is brought to the
        // front and its title list focused first.
        p->GetTitleList().SetFocus();
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = '0';
        // The second entry is the release of the same key; without it the key would stay down for
        // the following cases.
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, keys, sizeof(INPUT));
        // The choice must match in text and market type, and InputTaken must agree as well, so
        // that typed input is not left over for the next case.
        auto arrived = [&] {
            return strcmp(LastWizardChoice().szText, c.pszText) == 0 && LastWizardChoice().key.wMarketType ==
                                                                           (c.pszCode[0] != '\0' ? 0x1101 : 0) &&
                   testsupport::InputTaken();
        };
        MSG msg;
        const DWORD dwStart = ::GetTickCount();
        // The difference of the tick counts is unsigned and stays right when the counter wraps
        // round to 0. On a timeout the loop just ends, and the ASSERT after it names the case.
        while (!arrived() && ::GetTickCount() - dwStart < testsupport::WAIT_DEADLINE)
        {
            if (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            {
                // MFC windows see a key first in PreTranslateMessage. A loop that merely
                // dispatched would leave this step out, and the title list's digit could not be
                // caught there.
                if (!AfxPreTranslateMessage(&msg))
                {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
            }
            else
                ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        }
        ASSERT_TRUE(arrived()) << c.pszText;
        if (c.wKey == 0)
        {
            EXPECT_TRUE(pView->m_keys.empty()) << c.pszText;
            continue;
        }
        ASSERT_EQ(1u, pView->m_keys.size()) << c.pszText;
        // The wait is over and the messages are handled, so exactly one key is expected: a second
        // one would mean the choice was carried out twice.
        EXPECT_EQ(c.wKey, pView->m_keys[0].first) << c.pszText;
        EXPECT_EQ(4096, pView->m_keys[0].second) << c.pszText;
    }
    // The wizard's loader goes with the test.
    ReleaseZizeDavDll();
}

TEST_F(InfoBrowser, WithTheReportSwitchOnARowTheUserChoosesIsReportedAndTheProgramsChoiceIsNot)
{
    // The browser reports through this pointer, which is set back to NULL at the end so that other
    // tests send no reports.
    g_pfnReportInfoRead = &SendInfoReadReport;
    // Of the three switch values tried, just 1 brings a report, and then just for a readable item:
    // 2 counts as off, and a plain title is not reported even with 1.
    const struct
    {
        long lSwitch;
        BYTE cKind;    // 127 readable, 0 a plain title
        int nReports;  // reports after the user's click
        const char* pszEntry;
    } cases[] = {
        {1, 127, 1, "今日焦点"},
        {0, 127, 0, "明日展望"},
        {2, 127, 0, "今日焦点"},
        {1, 0, 0, "明日展望"},
    };
    for (const auto& c : cases)
    {
        GetUserServiceInfo()->m_lReportReads = c.lSwitch;
        // The list shows the newest first and selects it.
        std::vector<InfoItem> items = {Item(c.cKind, 20070316, 90000, "先选的", "甲", "社"),
                                       Item(c.cKind, 20070315, 100000, "读的,标题", "乙", "社")};
        // Comes back as the l_index_no value in the expected report.
        items[1].lIndexNumber = 4711;
        const size_t nBefore = m_pFrame->m_sent.size();
        // Each case another entry: the same list shown again would be kept.
        CDlgKqInfoDataBrowse* p = Show(items, c.pszEntry);
        // The row the list selects by itself is not reported.
        ASSERT_GE(SelectedRow(p), 0) << c.lSwitch;
        EXPECT_EQ(0, m_pFrame->CountFrom(nBefore, 0x0C0A)) << c.lSwitch << " " << (int)c.cKind;
        int nRow = 0;
        // The row is looked up by its title. If it were missing, nRow would end at the row count
        // and the checks after the click would fail.
        while (nRow < p->GetTitleList().GetItemCount() && Cell(p, nRow, 0).find("读的") == std::string::npos)
            ++nRow;
        // The click has to move the selection; on the row already chosen by the list it would
        // prove nothing about the user's choice.
        ASSERT_NE(nRow, SelectedRow(p));
        ClickRow(p, nRow);
        ASSERT_EQ(nRow, SelectedRow(p));
        EXPECT_EQ(c.nReports, m_pFrame->CountFrom(nBefore, 0x0C0A)) << c.lSwitch << " " << (int)c.cKind;
        if (c.nReports == 0)
            continue;
        const std::vector<BYTE>* pReport = NULL;
        for (size_t i = nBefore; i < m_pFrame->m_sent.size(); ++i)
            if (*(const WORD*)m_pFrame->m_sent[i].data() == 0x0C0A)
                pReport = &m_pFrame->m_sent[i];
        ASSERT_NE((const std::vector<BYTE>*)NULL, pReport);
        // The report is a packet inside a packet: an outer head of 24 bytes, then an inner head of
        // 19 with the number 20096 at 4, the requester at 6 and the text length at 11, then the
        // text.
        const BYTE* pInner = pReport->data() + 24;
        EXPECT_EQ(20096, *(const short*)(pInner + 4));
        EXPECT_EQ((long)AddressToField32(p), *(const long*)(pInner + 6));
        const long lText = *(const long*)(pInner + 11);
        // The total size must be both heads plus the text, with nothing behind it. The text itself
        // is a table with byte 1 after each part: 4 columns, 1 row, four column names, four
        // values. In the expected string the literals are split after \x01 where a digit follows,
        // because the escape would otherwise swallow the digit.
        ASSERT_EQ(pReport->size(), (size_t)(24 + 19 + lText));
        // The title's comma stays text: only the table's commas separate.
        EXPECT_EQ(std::string("4\x01" "1\x01l_index_no\x01l_send_date\x01l_service_no\x01vc_zx_title\x01"
                              "4711\x01" "20070315\x01" "7\x01读的,标题\x01"),
                  std::string((const char*)pInner + 19, (size_t)lText));
    }
    GetUserServiceInfo()->m_lReportReads = 0;
    g_pfnReportInfoRead = NULL;
}

namespace {

// The page entries: "date;time;title;text<!--NewsEnd-->" and a line end.
std::string NewsPage()
{
    // Three well-formed and awkward entries. The second has two digits too many in its date and a
    // letter before its time, and must still be listed as the 16th at 10:15:00; its text contains
    // a semicolon, so just the first three may separate. The third carries markup.
    return "20070315;093000;首条新闻;第一条的正文<!--NewsEnd-->\r\n"
           "2007031612;x101500;第二条;第二条的正文;含分号<!--NewsEnd-->\r\n"
           "20070317;235959;第三条;<P>第三条</P><!--NewsEnd-->\r\n";
}

} // namespace

TEST_F(InfoBrowser, AFetchedPageListsItsNewsAndBadAnswersListNothing)
{
    TinyHttpServer server;
    ASSERT_NE(0u, server.Port());
    // The last argument is the content length the server claims; an empty one leaves the end of
    // the page to the end of the connection.
    server.AddPageClaiming("/news", NewsPage(), std::to_string(NewsPage().size()));
    server.AddPageClaiming("/nolength", NewsPage(), "");
    server.AddPageClaiming("/nomarker", "20070315;093000;无标记;正文\r\n", "");
    // 2147483648 is 2 to the power of 31, one more than a signed 32-bit number can hold, so a
    // careless conversion would make it negative.
    server.AddPageClaiming("/claim", NewsPage(), "2147483648");
    // The page begins with valid entries and is then filled beyond the limit, so an empty list
    // shows that the whole answer was refused and not cut.
    server.AddPageClaiming("/over", NewsPage() + std::string(INFO_PAGE_FETCH_MAX, 'x'), "");
    server.AddPage("/gone", "404 Not Found", "text/html", NewsPage());
    const std::vector<std::string> rows = {"2007年03月15日 09:30:00   首条新闻", "2007年03月16日 10:15:00   第二条",
                                           "2007年03月17日 23:59:59   第三条"};
    const struct
    {
        const char* pszPath;
        bool bRows;
    } cases[] = {
        {"/news", true},      // three entries
        {"/nolength", true},  // read to the end
        {"/nomarker", false}, // no entry ends
        {"/gone", false},     // 404
        {"/moved", false},    // 302, not followed
        {"/claim", false},    // a 2 GB claim
        {"/over", false},     // past 4 MB without a claim
    };
    std::vector<InfoItem> none;
    for (const auto& c : cases)
    {
        // Each pass starts with an empty list under an entry of its own, so rows of the pass
        // before cannot be counted as a result of this one.
        CDlgKqInfoDataBrowse* p = Show(none, c.pszPath);
        InfoBrowseList list;
        list.strSourceKey = server.Url(c.pszPath).c_str();
        list.strCaption = "新闻 - 页";
        // With this kind, strSourceKey is taken as the address of a page and the rows come from
        // the fetched text, not from pItems.
        list.cKind = INFOBROWSE_KIND_FETCH;
        p = OpenInfoBrowserDialog(m_pMain, list);
        // The fetch runs on a worker thread, so the test pumps messages while it waits. The end of
        // the worker does not mean its text has been handled, hence the second loop.
        ASSERT_TRUE(testsupport::PumpUntil([] { return !IsInfoPageFetchRunning(); }, "the fetch to end"));
        // The worker posts the text before it ends: take what it posted.
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        ASSERT_EQ(c.bRows ? 3 : 0, p->GetTitleList().GetItemCount()) << c.pszPath;
        if (!c.bRows)
            continue;
        EXPECT_EQ(INFOBROWSE_MODE_NEWS, p->GetMode());
        for (int nRow = 0; nRow < 3; ++nRow)
            EXPECT_EQ(rows[nRow], Cell(p, nRow, 0)) << c.pszPath << " " << nRow;
        EXPECT_EQ(0, SelectedRow(p));
        // Choosing a row shows its text, no request goes out.
        const size_t nSent = m_pFrame->m_sent.size();
        ClickRow(p, 1);
        // The part behind the semicolon must be there too, so the text was not split at it.
        EXPECT_NE(std::string::npos, PaneText(p).find("第二条的正文;含分号")) << PaneText(p);
        EXPECT_EQ(nSent, m_pFrame->m_sent.size());
    }
}

TEST_F(InfoBrowser, ASecondAddressWhileAFetchRunsIsIgnored)
{
    TinyHttpServer server;
    ASSERT_NE(0u, server.Port());
    server.AddPageClaiming("/first", NewsPage(), std::to_string(NewsPage().size()));
    server.AddPageClaiming("/second", "20070315;093000;第二页;x<!--NewsEnd-->\r\n", "");
    // The server serves one connection at a time: a silent one holds it, so
    // the first fetch waits for its answer.
    SOCKET hHold = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    addr.sin_port = htons((u_short)server.Port());
    // The connection has to stand before the first fetch starts; otherwise the fetch could be
    // served at once and be over before the second address is tried.
    ASSERT_EQ(0, ::connect(hHold, (sockaddr*)&addr, sizeof(addr)));
    std::vector<InfoItem> none;
    CDlgKqInfoDataBrowse* p = Show(none);
    // The fetch of /first is still waiting when /second is opened. IsInfoPageFetchRunning is true
    // both times, and the address check after the loop tells which of the two is running.
    for (const char* pszPath : {"/first", "/second"})
    {
        InfoBrowseList list;
        list.strSourceKey = server.Url(pszPath).c_str();
        list.cKind = INFOBROWSE_KIND_FETCH;
        p = OpenInfoBrowserDialog(m_pMain, list);
        EXPECT_TRUE(IsInfoPageFetchRunning()) << pszPath;
    }
    EXPECT_STREQ(server.Url("/first").c_str(), GetInfoPageFetchAddress());
    ::closesocket(hHold);
    ASSERT_TRUE(testsupport::PumpUntil([] { return !IsInfoPageFetchRunning(); }, "the fetch to end"));
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    // The page /first has three entries and /second one, so the count alone shows whose text
    // arrived.
    ASSERT_EQ(3, p->GetTitleList().GetItemCount());
    EXPECT_EQ("2007年03月15日 09:30:00   首条新闻", Cell(p, 0, 0));
    // The blank after the path belongs to the request line and makes sure the whole path matches.
    EXPECT_NE(std::string::npos, server.LastRequestHead().find("GET /first ")) << server.LastRequestHead();
}

namespace {

// A visible pop-up menu window (class #32768) of this process.
HWND VisibleMenu()
{
    // Walks through the top-level menu windows, each search starting behind the one found before.
    // Other programs' menus have the same class, so the process id is compared, and a menu that is
    // hidden is passed over.
    for (HWND h = ::FindWindowExA(NULL, NULL, "#32768", NULL); h != NULL; h = ::FindWindowExA(NULL, h, "#32768", NULL))
    {
        DWORD dwPid = 0;
        ::GetWindowThreadProcessId(h, &dwPid);
        if (dwPid == ::GetCurrentProcessId() && ::IsWindowVisible(h))
            return h;
    }
    return NULL;
}

// Chooses entry n (1-based) of the next pop-up menu with the keyboard, from
// a timer that runs inside the menu's loop.
int s_nMenuEntry = 0;
// Set by the timer once it has found a menu and cleared before each command, so a test can tell
// that the menu really appeared.
bool s_bMenuSeen = false;
// The timer belongs to no window, so whichever loop is dispatching runs this callback, the menu's
// own included. Until a menu is visible it returns and tries again at the next tick; then it stops
// itself, as a further tick would type into the menu again.
void CALLBACK ChooseMenuEntry(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hMenu = VisibleMenu();
    if (hMenu == NULL)
        return;
    ::KillTimer(NULL, nTimer);
    s_bMenuSeen = true;
    // The first Down marks entry 1, so n presses mark entry n: for 2, Down, Down, Return. The keys
    // are posted and handled by the menu's loop after the callback has returned.
    for (int i = 0; i < s_nMenuEntry; ++i)
        ::PostMessageA(hMenu, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(hMenu, WM_KEYDOWN, VK_RETURN, 0);
}

// The favourites file's titles, in file order.
std::vector<std::string> FavouriteTitles(const std::string& strFile)
{
    std::vector<std::string> titles;
    int nCount = 0;
    InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strFile.c_str());
    for (int i = 0; i < nCount; ++i)
        titles.push_back(pRecords[i].record.szTitle);
    // The titles have been copied, so the array can go. A missing file gives a count of 0 and an
    // empty result, and delete[] on NULL does nothing.
    delete[] pRecords;
    return titles;
}

} // namespace

// 清空数据 of a favourites list: its menu's 删除选中 writes the file anew
// without the selected row and takes the row from the list; 删除所有数据,
// answered Yes, deletes the file and empties the list (No keeps both).
TEST_F(InfoBrowser, ClearingAFavouritesListRemovesTheSelectedRowOrTheWholeFile)
{
    const std::string strFile = std::string(GetInfoFavoritesDir("")) + "清空测试.fav";
    ::DeleteFileA(strFile.c_str());
    const char* titles[] = {"第一条", "第二条", "第三条"};
    for (int i = 0; i < 3; ++i)
    {
        // Dates 20070315 to 20070317, so the three records differ in date as well as in title.
        InfoItem item = Item(0, 20070315 + i, 93000, titles[i]);
        ASSERT_EQ(1, AddInfoToFavorites((const InfoIndexRecord*)&item, NULL, "%s特色资讯路径", "模拟资讯-特色",
                                        "今日焦点", "InfoTree.ini", strFile.c_str()));
    }
    // Loads the file anew each time, so the list shows what the file holds after the step before.
    // The records are freed once the browser is open.
    auto show = [&] {
        int nCount = 0;
        InfoFavoriteRecord* pRecords = LoadInfoFavorites(nCount, strFile.c_str());
        InfoBrowseList list;
        list.strCaption = "清空测试";
        list.strSection = strFile.c_str();
        list.pFavorites = pRecords;
        list.nFavorites = nCount;
        list.cKind = 45;
        CDlgKqInfoDataBrowse* p = OpenInfoBrowserDialog(m_pMain, list);
        delete[] pRecords;
        return p;
    };
    CDlgKqInfoDataBrowse* p = show();
    ASSERT_EQ(3, p->GetTitleList().GetItemCount());
    // The middle row is chosen, so that removing the first or the last one by mistake would show
    // in the remaining titles.
    ClickRow(p, 1);
    ASSERT_EQ(1, SelectedRow(p));
    MSG msg;
    while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        ;
    s_nMenuEntry = 1;
    s_bMenuSeen = false;
    ::SetTimer(NULL, 0, 20, ChooseMenuEntry);
    // Returns after the menu has been closed, so file and list can be checked directly. The timer
    // had to be started before, since nothing else would run while the menu is open.
    p->SendMessage(WM_COMMAND, ID_INFO_CLEAR_DATA, 0);
    EXPECT_TRUE(s_bMenuSeen);
    EXPECT_EQ((std::vector<std::string>{"第一条", "第三条"}), FavouriteTitles(strFile));
    ASSERT_EQ(2, p->GetTitleList().GetItemCount());
    EXPECT_NE(std::string::npos, Cell(p, 0, 0).find("第一条"));
    EXPECT_NE(std::string::npos, Cell(p, 1, 0).find("第三条"));
    // The pane may not go on showing the text of a row that no longer exists.
    EXPECT_EQ("", PaneText(p));

    // No has to come first: Yes deletes the file, and the second pass needs the two records that
    // the first one left.
    for (int nAnswer : {IDNO, IDYES})
    {
        p = show();
        ClickRow(p, 0);
        std::string strBox;
        ModalScript script;
        script.Then("提示", [&](HWND hBox) {
            strBox = ModalScript::MessageBoxText(hBox);
            ::PostMessageA(hBox, WM_COMMAND, nAnswer, 0);
        });
        // Entry 2 leads to a question, so two helpers work in turn: the timer chooses from the
        // menu and the script then answers the message box.
        s_nMenuEntry = 2;
        s_bMenuSeen = false;
        ::SetTimer(NULL, 0, 20, ChooseMenuEntry);
        p->SendMessage(WM_COMMAND, ID_INFO_CLEAR_DATA, 0);
        EXPECT_TRUE(s_bMenuSeen) << nAnswer;
        EXPECT_TRUE(script.Done()) << nAnswer;
        EXPECT_EQ("是否清空所有数据?", strBox) << nAnswer;
        // The file must still exist exactly when the answer was No.
        EXPECT_EQ(nAnswer == IDNO, ::GetFileAttributesA(strFile.c_str()) != INVALID_FILE_ATTRIBUTES) << nAnswer;
        EXPECT_EQ(nAnswer == IDNO ? 2 : 0, p->GetTitleList().GetItemCount()) << nAnswer;
    }
    ::DeleteFileA(strFile.c_str());
}

namespace {

// The visible file dialog of this thread (class #32770 with a file name box).
BOOL CALLBACK FindFileDialog(HWND hWnd, LPARAM lParam)
{
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    // Message boxes have the class #32770 as well, so the window must also contain the file name
    // box. Its control number is 1148 in one style of the common file dialog, a combo box, and
    // 1152 in the other, an edit box.
    if (strcmp(szClass, "#32770") == 0 && ::IsWindowVisible(hWnd) &&
        (::GetDlgItem(hWnd, 1148) != NULL || ::GetDlgItem(hWnd, 1152) != NULL))
    {
        *(HWND*)lParam = hWnd;
        // Stops the enumeration at the first match; the handle goes back through lParam, which
        // stays NULL if none is found.
        return FALSE;
    }
    return TRUE;
}

// Types the path into the next file dialog and presses its OK button.
std::string s_strSavePath;
// The name standing in the dialog when it was found, kept for the check of the suggestion.
std::string s_strSuggested;
// Works like ChooseMenuEntry: the timer ticks inside the dialog's loop, does nothing until the
// dialog is visible and then stops itself before answering.
void CALLBACK AnswerFileDialog(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hDialog = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindFileDialog, (LPARAM)&hDialog);
    if (hDialog == NULL)
        return;
    ::KillTimer(NULL, nTimer);
    HWND hName = ::GetDlgItem(hDialog, 1148);
    if (hName == NULL)
        hName = ::GetDlgItem(hDialog, 1152);
    char szName[MAX_PATH] = "";
    ::GetWindowTextA(hName, szName, sizeof(szName));
    // Read before the path is put in, which overwrites the suggestion. OK is posted, so the dialog
    // closes after this callback has returned.
    s_strSuggested = szName;
    ::SetWindowTextA(hName, s_strSavePath.c_str());
    ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, IDOK));
}

} // namespace

// 另存为: the save dialog suggests the title cut before its first character
// a file name cannot hold; the shown text is written to the chosen path +
// ".txt" (no page is shown on the web). In the page form it is refused.
TEST_F(InfoBrowser, SaveAsWritesTheShownTextUnderTheTitle)
{
    // The colon cannot stand in a file name, so of 早间提示:第二段 the part 早间提示 remains as the
    // suggestion.
    std::vector<InfoItem> items = {Item(0, m_lToday, 90000, "早间提示:第二段")};
    CDlgKqInfoDataBrowse* p = Show(items);
    ClickRow(p, 0);
    std::vector<BYTE> answer = TextAnswer("早间提示的正文\r\n第二行");
    ASSERT_EQ(1, Deliver(p, answer));
    ASSERT_NE(std::string::npos, PaneText(p).find("早间提示的正文"));
    const std::string strFolder = testsupport::MakeTempFolder("browser-save");
    // Given without an extension; the .txt in the checks below is what the browser appends.
    s_strSavePath = strFolder + "保存的资讯";
    ::DeleteFileA((s_strSavePath + ".txt").c_str());
    MSG msg;
    while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        ;
    s_strSuggested.clear();
    ::SetTimer(NULL, 0, 50, AnswerFileDialog);
    p->SendMessage(WM_COMMAND, ID_INFO_SAVE_AS, 0);
    EXPECT_EQ("早间提示", s_strSuggested);
    // Compared with the pane itself and not with the answer, because the pane's text is what is to
    // be saved.
    EXPECT_EQ(PaneText(p), testsupport::ReadWholeFile(s_strSavePath + ".txt"));
}

// The page form (template 30872) inside an information page view: a child
// window with column headers that hears the answers the page frames fan
// out; a press makes its view the frame's active one, Escape goes to the
// view, saving is refused.
TEST_F(InfoBrowser, ThePageFormLivesInItsPageViewAndHearsTheFramesAnswers)
{
    // A second view is made the active one first, so that the change to the owner after the press
    // can be seen.
    KeyView* pOther = new KeyView;
    ASSERT_TRUE(pOther->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), m_pFrame, 1001, NULL));
    KeyView* pOwner = new KeyView;
    ASSERT_TRUE(pOwner->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(100, 0, 700, 500), m_pFrame, 1002, NULL));
    m_pFrame->SetActiveView(pOther, FALSE);
    m_pMain->ShowWindow(SW_SHOW);
    // The press below is a real mouse input, so the windows have to be visible, lie on the screen
    // and be large enough to hold the row.
    m_pMain->SetWindowPos(NULL, 0, 0, 900, 700, SWP_NOZORDER);
    m_pFrame->MoveWindow(0, 0, 800, 600);
    // The test owns this form, unlike the free-standing browser, which it reaches through
    // GetFreeStanding. The unique_ptr deletes the object if an ASSERT ends the test early.
    std::unique_ptr<CDlgKqInfoDataBrowse> form(new CDlgKqInfoDataBrowse(NULL, NULL, NULL, IDD_INFO_BROWSE_PAGE));
    ASSERT_TRUE(form->CreatePageForm(pOwner));
    CDlgKqInfoDataBrowse* p = form.get();
    EXPECT_TRUE(p->GetStyle() & WS_CHILD);
    EXPECT_EQ(pOwner->GetSafeHwnd(), ::GetParent(p->GetSafeHwnd()));
    EXPECT_FALSE(p->GetTitleList().GetStyle() & LVS_NOCOLUMNHEADER);
    EXPECT_TRUE(p->GetTitleList().GetStyle() & LVS_SINGLESEL);
    // The form answers this message with its template number when it is asked with the same
    // number.
    EXPECT_EQ(IDD_INFO_BROWSE_PAGE, (int)p->SendMessage(WM_USER + 10, IDD_INFO_BROWSE_PAGE, 0));
    // The page form must not be entered as the free-standing browser; otherwise the next list to
    // be opened would land in it.
    EXPECT_EQ((CDlgKqInfoDataBrowse*)NULL, CDlgKqInfoDataBrowse::GetFreeStanding());

    std::vector<InfoItem> items = {Item(0, m_lToday, 90000, "页面里的资讯"), Item(0, m_lToday, 100000, "页面里的第二条")};
    m_list.RemoveAll();
    m_list.Add(&items[0]);
    m_list.Add(&items[1]);
    InfoBrowseList list;
    list.strSourceKey = "%s特色资讯路径";
    list.pItems = &m_list;
    list.strSection = "模拟资讯-特色";
    list.strEntry = "今日焦点";
    list.strTreeFile = "InfoTree.ini";
    // Called on the form itself, since OpenInfoBrowserDialog works with the free-standing window.
    p->ShowList(list);
    ASSERT_EQ(2, p->GetTitleList().GetItemCount());
    // A real press on the row not selected: the owner becomes the active
    // view, the row's text is asked for; its answer reaches the form
    // through the frames' fan-out.
    p->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(m_pMain->m_hWnd);
    // With two rows, the one not selected is 1 or 0; pressing the selected one would not have to
    // bring a new request.
    const int nRow = SelectedRow(p) == 0 ? 1 : 0;
    CRect rc;
    ASSERT_TRUE(p->GetTitleList().GetItemRect(nRow, &rc, LVIR_LABEL));
    // The rectangle is relative to the list, while SetCursorPos counts from the corner of the
    // screen.
    p->GetTitleList().ClientToScreen(&rc);
    ::SetCursorPos(rc.left + 6, rc.CenterPoint().y);
    // The inputs carry no position, so press and release happen where the cursor was just put.
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    const int nTexts = m_pFrame->Count(0x0503);
    ::SendInput(2, inputs, sizeof(INPUT));
    // SendInput merely queues the press, so messages have to be pumped until it takes effect. The
    // active view and the request are waited for separately, as they need not come in the same
    // step.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pFrame->GetActiveView() == pOwner; }, "the owner active"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pFrame->Count(0x0503) > nTexts; }, "the text asked for"));
    std::vector<BYTE> answer = TextAnswer("页面里的正文");
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = record.lReceived = (long)answer.size();
    record.pPacket = answer.data();
    // Goes to the registered listeners and not to the form directly as Deliver does, so it also
    // proves that the form has registered itself.
    testsupport::HandAnswerToListeners(record);
    EXPECT_NE(std::string::npos, PaneText(p).find("页面里的正文")) << PaneText(p);

    // Escape is the owner's; saving is refused.
    pOwner->m_keys.clear();
    // IDCANCEL is the command a dialog makes of Escape. The form passes it to its owner as a key
    // and stays open, where the standard handling would close it.
    p->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(1u, pOwner->m_keys.size());
    EXPECT_EQ((WPARAM)VK_ESCAPE, pOwner->m_keys[0].first);
    EXPECT_TRUE(::IsWindow(p->GetSafeHwnd()));
    MSG msg;
    while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        ;
    std::string strBox;
    {
        ModalScript script;
        script.Then("提示", [&](HWND hBox) {
            strBox = ModalScript::MessageBoxText(hBox);
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        });
        p->SendMessage(WM_COMMAND, ID_INFO_SAVE_AS, 0);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ("无权保存。", strBox);

    // Gone, it hears nothing more.
    p->DestroyWindow();
    form.reset();
    // The record still points to the answer, which lives until the end of the test. If the form
    // had stayed among the listeners, this call would reach an object already deleted.
    testsupport::HandAnswerToListeners(record);
}

// A fetched page whose browser went before the text came is not kept:
// nothing waits, and a new browser shows nothing of it.
TEST_F(InfoBrowser, AFetchedTextForABrowserThatWentIsDropped)
{
    TinyHttpServer server;
    ASSERT_NE(0u, server.Port());
    server.AddPageClaiming("/late", NewsPage(), std::to_string(NewsPage().size()));
    // A silent connection holds the one-at-a-time server: the fetch waits.
    SOCKET hHold = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    addr.sin_port = htons((u_short)server.Port());
    ASSERT_EQ(0, ::connect(hHold, (sockaddr*)&addr, sizeof(addr)));
    InfoBrowseList list;
    list.strSourceKey = server.Url("/late").c_str();
    list.cKind = INFOBROWSE_KIND_FETCH;
    // No list is shown before; the browser opens with the address alone and the fetch begins with
    // it.
    CDlgKqInfoDataBrowse* p = OpenInfoBrowserDialog(m_pMain, list);
    ASSERT_TRUE(IsInfoPageFetchRunning());
    // Destroyed while the fetch still waits for the server; the silent connection is closed just
    // after this, so the text cannot have arrived earlier.
    p->DestroyWindow();
    ::closesocket(hHold);
    ASSERT_TRUE(testsupport::PumpUntil([] { return !IsInfoPageFetchRunning(); }, "the fetch to end"));
    MSG msg;
    // Takes up whatever the worker posted for the window that is gone, so that a text kept by
    // mistake would be found by the checks below.
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    // Shows that the fetch did get as far as the server. Without this check, a fetch that failed
    // early would pass as a dropped text.
    EXPECT_NE(std::string::npos, server.LastRequestHead().find("GET /late ")) << "the page was read";
    EXPECT_FALSE(IsInfoPageTextWaiting());
    std::vector<InfoItem> none;
    // Opened with no items, so any row would have to come from the fetched page; the messages are
    // taken once more in case the new window set something off.
    p = Show(none);
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    EXPECT_EQ(0, p->GetTitleList().GetItemCount());
}
