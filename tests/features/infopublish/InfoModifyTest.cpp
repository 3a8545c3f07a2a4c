// The information maintenance dialog under Wine: opened only for a user
// with a right flag, its four user-service tables asked for by itself, the
// title list of one or all columns with the request serial deciding which
// answers count, the filters, and the actions with their rights and state
// checks as the server receives them (3080 state changes, 3078 publishes).
#include "features/blocks/BlocksTestSupport.h"
#include "features/infopublish/InfoModify.h"
#include "features/infopublish/InfoModifyRes.h"
#include "info/editor/HtmlEditor.h"
#include "info/publish/InfoItemOperations.h"
#include "info/publish/InfoMaintAnswer.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/UserServiceInfo.h"
#include "market/PimMain.h"
#include "support/OwnWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

// The user who is signed on in these tests. The items carry 101 as their operator, so a record
// sent with 102 shows that the dialog filled in the reviewer.
const long REVIEWER = 102;
const long DEPARTMENT = 1;

// Stands in for the page frame that the dialog sends through. The packets are kept in the order of
// sending, so tests can count them or pick them by type.
class SendingFrame : public blockstest::RecordingFrame
{
public:
    std::vector<std::vector<BYTE>> m_sent;

    int SendPacket(const void* pPacket, int nLength, int, int) override
    {
        // The bytes are copied, since the sender's buffer need not outlive the call.
        m_sent.push_back(std::vector<BYTE>((const BYTE*)pPacket, (const BYTE*)pPacket + nLength));
        return 1;
    }
    std::vector<std::vector<BYTE>> Of(WORD wType) const
    {
        // The type is the first WORD of a packet. Shorter packets are passed over before it is
        // read. The result holds copies, so it does not grow with later sends and has to be asked
        // for again.
        std::vector<std::vector<BYTE>> found;
        for (const auto& packet : m_sent)
            if (packet.size() >= 2 && *(const WORD*)packet.data() == wType)
                found.push_back(packet);
        return found;
    }
};

class HostMainFrame : public CMDIFrameWnd
{
};

// The dialog with the link taken as up; its messages and questions are
// recorded and answered as the test says.
class TestInfoModify : public CInfoModify
{
public:
    // Replaces the points where the dialog would wait for a person or the network. A message is
    // answered with m_nMessageAnswer, a question with m_bYes, and both texts are recorded, so a
    // test can also show that nothing was said.
    explicit TestInfoModify(CWnd* pParent) : CInfoModify(pParent) {}
    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;
    // Tests that reach a message with Yes and No set this to IDYES or IDNO first.
    int m_nMessageAnswer = IDOK;
    BOOL m_bYes = TRUE;
    CString m_strReason = "[退回理由]\r\n数据有误";
    std::vector<std::string> m_opened;
    // The save dialog: the folder the test gives plus the proposed name.
    std::string m_strSaveFolder;
    std::vector<std::string> m_proposed;

protected:
    int ShowMessage(LPCSTR lpszText, UINT) override
    {
        m_messages.push_back(lpszText);
        return m_nMessageAnswer;
    }
    BOOL AskQuestion(LPCSTR lpszText) override
    {
        m_questions.push_back(lpszText);
        return m_bYes;
    }
    BOOL IsMainLinkUp() override { return TRUE; }
    BOOL AskReturnReason(CString& strText) override
    {
        strText = m_strReason;
        return TRUE;
    }
    BOOL ChooseSavePath(const CString& strName, LPCSTR, CString& strPath) override
    {
        // The proposed name is recorded before the folder is looked at. With an empty folder the
        // dialog is told that the user cancelled, so a test can check the name without a file
        // being written.
        m_proposed.push_back((LPCSTR)strName);
        if (m_strSaveFolder.empty())
            return FALSE;
        // The folder and the name are joined as they are, so the folder has to end with a
        // separator.
        strPath = (m_strSaveFolder + (LPCSTR)strName).c_str();
        return TRUE;
    }
    void OpenAttachment(const AttachmentRecord* pRecord) override { m_opened.push_back((LPCSTR)pRecord->GetName()); }
};

// The local date as a number such as 20240305, moved back by whole days. The items are dated
// relative to the day of the run because the dialog's filter goes by today.
long Today(int nDaysBack = 0)
{
    SYSTEMTIME st = {};
    ::GetLocalTime(&st);
    FILETIME ft;
    ::SystemTimeToFileTime(&st, &ft);
    // A FILETIME is two 32-bit halves, so the subtraction is done on the joined 64-bit value,
    // where a borrow crosses from the low half to the high one.
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // File times count steps of 100 nanoseconds, 10000000 to the second. Subtracting there and
    // converting back settles month and year ends: one day before 20240301 comes out as 20240229.
    u.QuadPart -= (ULONGLONG)nDaysBack * 24ull * 3600ull * 10000000ull;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    ::FileTimeToSystemTime(&ft, &st);
    return st.wYear * 10000L + st.wMonth * 100L + st.wDay;
}

// Makes a title record that differs from its neighbours only in what a test names. In lFlags, 1 is
// reviewed, 2 deleted, 4 voided and 8 returned, and they combine: 5 is a reviewed item that was
// voided.
InfoItem Item(long lId, long lFlags, const char* pszTitle, long lDate = 0, long lGrade = 0x02000000)
{
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.cKind = 127;
    item.lDate = lDate != 0 ? lDate : Today();
    // The time grows with the id, so of two items of one day the one with the higher id is newer
    // and stands higher in the list. The expected row orders below rest on this.
    item.lTime = 90000 + lId;
    // Copies at most one byte less than the field. The record was zeroed, so a title that is too
    // long is cut but still ends with a zero.
    strncpy(item.szTitle, pszTitle, sizeof(item.szTitle) - 1);
    strcpy(item.szPath, "maint\\12\\x.htm");
    item.lService = lId;
    item.lStatus = lFlags;
    item.lGrade = lGrade;
    item.lOperator = 101;
    item.lGroup = DEPARTMENT;
    return item;
}

std::string Text(const CString& str)
{
    return std::string((LPCSTR)str, (size_t)str.GetLength());
}

// The record of a state change (3080) and of a publish (3078).
const InfoItem& StateRecord(const std::vector<BYTE>& packet)
{
    // The state change has 20 bytes of header and 8 bytes before its record. The result refers
    // into the packet, so the packet has to live as long as it is used.
    return *(const InfoItem*)&packet[20 + 8];
}
const InfoItem& PublishRecord(const std::vector<BYTE>& packet)
{
    // Here only 4 bytes lie between the header and the record, unlike in the state change. This
    // too is a reference into the packet.
    return *(const InfoItem*)&packet[20 + 4];
}
std::string PublishText(const std::vector<BYTE>& packet)
{
    // The length of the text stands at 260 behind the header and the text itself starts at 284.
    // The text may be followed by attachment data, so it is cut by this length and not at a zero.
    const long lTextPart = *(const long*)&packet[20 + 260];
    return std::string((const char*)&packet[20 + 284], (size_t)lTextPart);
}

// Each test gets a main frame with one active page frame that records what is sent. Open creates
// the dialog, the Give functions play the server and Click plays the user, so a test reads as a
// sequence of answers and clicks.
class InfoModifyDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        blockstest::AddBlockMarkets();
        CUserServiceInfo* pService = GetUserServiceInfo();
        // Holds 0x20000000 for reviewing and 0x10000000 for maintaining everything, but not
        // 0x80000000 for deleting. The tests that delete and restore therefore go by the
        // maintain-all right.
        pService->m_dwRights = 0x38000000;
        pService->m_lUserId = REVIEWER;
        pService->m_lGroupId = DEPARTMENT;
        pService->m_lOpenStar = 1;
        strcpy(pService->m_szUserName, "审核员");
        m_pMain = new HostMainFrame;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new SendingFrame;
        // The qualified call picks MFC's own Create for the child window whatever the recording
        // frame declares under that name.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        // The window handle is kept apart from the object, so the check works without touching the
        // dialog. A test that has closed or deleted it sets m_pDialog to NULL.
        if (m_pDialog != NULL && ::IsWindow(m_hDialog))
            m_pDialog->DestroyWindow();
        // Destroying the main frame takes the page frame with it, and MFC frames delete themselves
        // after their window is gone, so there is no delete here.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        // The user data is shared by the whole process, so the rights and ids are taken back for
        // the tests that follow.
        CUserServiceInfo* pService = GetUserServiceInfo();
        pService->m_dwRights = 0;
        pService->m_lUserId = 0;
        pService->m_lGroupId = 0;
        pService->m_lOpenStar = 0;
    }
    // The constructor already creates the window, so the rights a test wants must be set before
    // this call. Without a right flag there is an object but no window, and the handle stays NULL.
    TestInfoModify* Open()
    {
        m_pDialog = new TestInfoModify(m_pMain);
        m_hDialog = m_pDialog->GetSafeHwnd();
        if (m_hDialog != NULL)
            m_pDialog->ShowWindow(SW_SHOW);
        return m_pDialog;
    }
    // Hands the dialog a packet as if it had arrived completely: the total and the received length
    // are equal. The message is sent and not posted, so the result is the dialog's verdict, 1 for
    // an answer it took and 0 for one it dropped.
    LRESULT Deliver(std::vector<BYTE>& packet)
    {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = (long)packet.size();
        record.lReceived = (long)packet.size();
        record.pPacket = packet.data();
        return m_pDialog->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
    }
    // Builds an answer with the 420-byte header: the type at 0, the request serial at 2, the
    // dialog's address at 4, the data length at 416 and the data behind it.
    std::vector<BYTE> Answer(WORD wType, const std::string& strData, int nSerial = -1)
    {
        std::vector<BYTE> packet(420, 0);
        *(WORD*)&packet[0] = wType;
        // Advancing by 0 reads the current serial without changing it. Without an explicit serial
        // the answer thus belongs to the latest request. To play a late answer, a test passes the
        // serial it noted earlier.
        packet[2] = nSerial >= 0 ? (BYTE)nSerial : AdvanceRequestIndex(0);
        *(DWORD*)&packet[4] = AddressToField32(m_pDialog);
        *(long*)&packet[416] = (long)strData.size();
        packet.insert(packet.end(), strData.begin(), strData.end());
        return packet;
    }
    std::vector<BYTE> TitleAnswer(const std::vector<InfoItem>& items, int nSerial = -1)
    {
        // The title records start after 16 bytes, which stay zero here.
        std::string strData(16, '\0');
        for (const InfoItem& item : items)
            strData.append((const char*)&item, sizeof(item));
        return Answer(1282, strData, nSerial);
    }
    // A fresh list (refresh, then the answer).
    void GiveList(const std::vector<InfoItem>& items)
    {
        // The order matters: refreshing takes a new serial, and TitleAnswer then picks up that
        // serial. Built before the click, the answer would carry an old one.
        Click(IDC_IM_REFRESH);
        std::vector<BYTE> answer = TitleAnswer(items);
        Deliver(answer);
    }
    // The content answer of the shown item: its text, CR LF, and one name
    // entry per attachment name.
    void GiveContent(const std::string& strHtml, const std::vector<std::string>& names = {})
    {
        std::string strData = strHtml + "\r\n";
        for (const std::string& name : names)
        {
            // A name entry is 80 bytes with the rest filled with zeros, so the names given here
            // have to be shorter than that.
            std::string entry(80, '\0');
            memcpy(&entry[0], name.data(), name.size());
            strData += entry + "\r\n";
        }
        std::vector<BYTE> answer = Answer(1283, strData);
        Deliver(answer);
    }
    void GiveService(const std::string& strText)
    {
        // The user service answers with a shorter header of 20 bytes, its data length at 16. There
        // is no serial in it, so the dialog is found by the address alone.
        std::vector<BYTE> packet(20, 0);
        *(WORD*)&packet[0] = 3082;
        *(DWORD*)&packet[4] = AddressToField32(m_pDialog);
        *(long*)&packet[16] = (long)strText.size();
        packet.insert(packet.end(), strText.begin(), strText.end());
        Deliver(packet);
    }
    void GiveColumns()
    {
        // Rows are parted by the byte 2 and fields by a bar. The literal is split after \x02
        // because the digit 1 behind it would otherwise be read as part of the hex escape.
        GiveService("Action=getservicedetail\r\nerrorno=1\r\ncount=2\r\n"
                    "getservicedetail=1|资讯|12|公告|公告栏目\x02" "1|资讯|13|研报|研报栏目\r\n");
    }
    // Selects exactly these rows, the last one focused (which shows it).
    void Select(std::initializer_list<int> rows)
    {
        CListCtrl& list = m_pDialog->GetTitleList();
        // Clears both states on every row first, so that the row focused below really changes.
        // Setting a state that a row already has would bring no notification, and the item would
        // not be shown again.
        for (int i = 0; i < list.GetItemCount(); i++)
            list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        int nLast = -1;
        for (int nRow : rows)
        {
            list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
            nLast = nRow;
        }
        // With an empty list of rows nLast stays -1, and the call just clears the selection.
        if (nLast >= 0)
        {
            list.SetSelectionMark(nLast);
            list.SetItemState(nLast, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        }
    }
    int RowOf(long lId)
    {
        // Rows are looked up by id through the entry behind each row, so a test need not know the
        // sorting. The result is -1 when the filters have hidden the item.
        for (int i = 0; i < m_pDialog->GetTitleList().GetItemCount(); i++)
            if (((InfoListEntry*)m_pDialog->GetTitleList().GetItemData(i))->id == lId)
                return i;
        return -1;
    }
    // Sends the command as a button would, but does not press the button. A check box keeps its
    // state, so tests set it with CheckDlgButton before they call this.
    void Click(int nId) { m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); }
    // The messages the dialog showed while the action ran.
    std::vector<std::string> Said(const std::function<void()>& action)
    {
        // The count before the action marks where its messages begin, so messages of earlier steps
        // do not show up in the comparison.
        const size_t nBefore = m_pDialog->m_messages.size();
        action();
        return std::vector<std::string>(m_pDialog->m_messages.begin() + (long)nBefore, m_pDialog->m_messages.end());
    }
    size_t Sent() const { return m_pFrame->m_sent.size(); }

    HostMainFrame* m_pMain = NULL;
    SendingFrame* m_pFrame = NULL;
    TestInfoModify* m_pDialog = NULL;
    HWND m_hDialog = NULL;
};

} // namespace

TEST_F(InfoModifyDialog, UserWithoutRightFlagsIsToldAndNoDialogOpens)
{
    // This bit is not one of the right flags the dialog asks for, so a user can have rights that
    // are not zero and still be refused.
    GetUserServiceInfo()->m_dwRights = 0x02000000;
    std::string strText;
    // OpenInfoModify shows a real message box and does not return until it is closed. A second
    // thread has to find the box, read it and press OK.
    std::thread answerer([&strText] {
        HWND hBox = NULL;
        WaitFor(
            [&] {
                hBox = NULL;
                // #32770 is the window class of all Windows dialogs, so the search goes on until
                // it meets a visible one of this process that has a control 0xFFFF, the text of a
                // message box.
                for (HWND h = ::FindWindowExA(NULL, NULL, "#32770", NULL); h != NULL && hBox == NULL;
                     h = ::FindWindowExA(NULL, h, "#32770", NULL))
                {
                    DWORD dwProcess = 0;
                    ::GetWindowThreadProcessId(h, &dwProcess);
                    if (dwProcess == ::GetCurrentProcessId() && ::IsWindowVisible(h) && ::GetDlgItem(h, 0xFFFF) != NULL)
                        hBox = h;
                }
                return hBox != NULL;
            },
            "the refusal");
        if (hBox == NULL)
            return;
        char szText[256] = "";
        ::GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText));
        strText = szText;
        ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    });
    // A quit left in the queue by an earlier test would end the box at once.
    MSG msg;
    while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
    {
    }
    OpenInfoModify(m_pMain);
    // The text is written by the other thread, so it may be compared only after the join.
    answerer.join();
    EXPECT_EQ("对不起，您没有权限使用该功能！！", strText);
    EXPECT_EQ(0x02000000u, GetUserServiceInfo()->m_dwRights);
    TestInfoModify* p = Open();
    EXPECT_EQ(NULL, p->GetSafeHwnd());
    // No window was created, so nothing will destroy this dialog and the test deletes the object
    // itself. The pointer is then cleared for TearDown.
    delete p;
    m_pDialog = NULL;
}

TEST_F(InfoModifyDialog, AsksForItsTablesAndRequestsOneOrAllColumns)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    CString strCaption;
    p->GetWindowText(strCaption);
    EXPECT_EQ(0, strCaption.Find("资讯维护    账号:["));
    EXPECT_NE(-1, strCaption.Find("名称[审核员]"));
    ASSERT_NE(nullptr, p->GetEditor());
    EXPECT_FALSE(p->GetToolBar().IsWindowVisible());
    // The four requests go out while the dialog opens, without a click. Each carries the dialog's
    // address at 4, by which the answer finds its way back, and its text starts after the 20-byte
    // header.
    const auto requests = m_pFrame->Of(3082);
    ASSERT_EQ(4u, requests.size());
    const char* verbs[] = {"Action=getservicedetail\r\n", "Action=getdepartment\r\n", "Action=getrankinfo\r\n",
                           "Action=getoperator\r\n"};
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(AddressToField32(p), *(const DWORD*)&requests[i][4]);
        EXPECT_EQ(0, memcmp(&requests[i][20], verbs[i], strlen(verbs[i]))) << i;
    }
    // The columns come with 所有资讯 first.
    GiveColumns();
    CComboBox* pColumns = (CComboBox*)p->GetDlgItem(IDC_IM_COLUMN);
    // The answer has two columns, and the entry for all of them is put in front with the value 0,
    // which makes three.
    ASSERT_EQ(3, pColumns->GetCount());
    CString strRow;
    pColumns->GetLBText(0, strRow);
    EXPECT_EQ("所有资讯", Text(strRow));
    EXPECT_EQ(0u, pColumns->GetItemData(0));
    // Departments and operators select the user's own rows.
    GiveService("Action=getdepartment\r\nerrorno=1\r\ncount=2\r\ngetdepartment=1|总部\x02" "2|分部\r\n");
    GiveService("Action=getoperator\r\nerrorno=1\r\ncount=2\r\ngetoperator=101|发布员\x02" "102|审核员\r\n");
    CComboBox* pReviewers = (CComboBox*)p->GetDlgItem(IDC_IM_REVIEWER);
    ASSERT_EQ(2, pReviewers->GetCount());
    // The list arrives with 101 first, so the selection shows that the user's own id was looked
    // for and not simply the first row taken.
    EXPECT_EQ(102u, pReviewers->GetItemData(pReviewers->GetCurSel()));
    CComboBox* pDepartments = (CComboBox*)p->GetDlgItem(IDC_IM_DEPARTMENT);
    EXPECT_EQ(1u, pDepartments->GetItemData(pDepartments->GetCurSel()));
    // Not a head-department maintainer: held to the department box.
    EXPECT_EQ(BST_CHECKED, p->IsDlgButtonChecked(IDC_IM_BY_DEPARTMENT));
    EXPECT_FALSE(p->GetDlgItem(IDC_IM_BY_DEPARTMENT)->IsWindowEnabled());
    // Maintain-all: restore and the keyword filter are open.
    EXPECT_TRUE(p->GetDlgItem(IDC_IM_RESTORE)->IsWindowEnabled());
    EXPECT_TRUE(p->GetDlgItem(IDC_IM_BY_KEYWORD)->IsWindowEnabled());
    EXPECT_TRUE(p->GetDlgItem(IDC_IM_REVIEW)->IsWindowEnabled());

    // All columns: one composite of two 1282 requests with one serial.
    Click(IDC_IM_REFRESH);
    const auto composites = m_pFrame->Of(0x8FFE);
    ASSERT_EQ(1u, composites.size());
    const std::vector<BYTE>& c = composites[0];
    // A composite holds the number of requests at 16, a length of two bytes for each from 18 on,
    // and with two requests the first one begins at 22. The second follows after the first one's
    // length.
    ASSERT_EQ(2, *(const short*)&c[16]);
    const short nFirst = *(const short*)&c[18];
    EXPECT_EQ(1282, *(const WORD*)&c[22]);
    EXPECT_EQ(1282, *(const WORD*)&c[22 + nFirst]);
    // The serial is at 2 within a request, so at 22 + 2 = 24 in the composite. Both columns share
    // one serial, which lets the answer of either be accepted.
    EXPECT_EQ(c[24], c[24 + nFirst]);
    EXPECT_EQ(AdvanceRequestIndex(0), c[24]);
    // One column: a single request, and it becomes the current column.
    pColumns->SetCurSel(2);
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IM_COLUMN, CBN_SELCHANGE), (LPARAM)pColumns->m_hWnd);
    EXPECT_EQ(13, p->GetCurrentColumn());
    const auto singles = m_pFrame->Of(1282);
    ASSERT_EQ(1u, singles.size());
    EXPECT_NE(std::string::npos, std::string((const char*)singles[0].data(), singles[0].size()).find("资讯类别;13"));
}

TEST_F(InfoModifyDialog, AllColumnsAnswersAfterTheFirstFilledOneAreDropped)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    GiveColumns();
    Click(IDC_IM_REFRESH);
    const BYTE cSerial = AdvanceRequestIndex(0);
    // A column whose items are all filtered out requests nothing: the next
    // column's answer still comes in.
    std::vector<BYTE> empty = TitleAnswer({Item(1, 0, "[公告] 昨天", Today(1))}, cSerial);
    EXPECT_EQ(1, Deliver(empty));
    EXPECT_EQ(0, p->GetTitleList().GetItemCount());
    EXPECT_EQ(cSerial, AdvanceRequestIndex(0));
    // Item 3 has the later time and becomes row 0. Showing it asks for its content, and that
    // request's new serial is what makes the remaining title answers stale.
    std::vector<BYTE> first = TitleAnswer({Item(2, 0, "[公告] 今天"), Item(3, 1, "[公告] 已审")}, cSerial);
    EXPECT_EQ(1, Deliver(first));
    ASSERT_EQ(2, p->GetTitleList().GetItemCount());
    // Row 0 (newest) is shown: its content asked for with a new serial.
    EXPECT_EQ(3, p->GetShownId());
    const auto contents = m_pFrame->Of(1283);
    ASSERT_EQ(1u, contents.size());
    EXPECT_NE(cSerial, contents[0][2]);
    // The other column's answer of the old serial is dropped.
    std::vector<BYTE> second = TitleAnswer({Item(4, 0, "[研报] 今天")}, cSerial);
    EXPECT_EQ(0, Deliver(second));
    EXPECT_EQ(2, p->GetTitleList().GetItemCount());
    // The content answer comes in; an attachment answer after a newer
    // content request is dropped.
    GiveContent("<P>已审的正文</P>");
    // Showing the other row sends another content request. The serial of the first one is then out
    // of date, and an attachment answer that carries it has to be refused.
    Select({1});
    std::vector<BYTE> stale = Answer(1287, "abc", contents[0][2]);
    EXPECT_EQ(0, Deliver(stale));
}

TEST_F(InfoModifyDialog, FilterShowsTodayOnlyOrTheInclusiveRange)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    const std::vector<InfoItem> items = {Item(1, 0, "[公告] 今天"), Item(2, 0, "[公告] 昨天", Today(1)),
                                         Item(3, 0, "[公告] 前天", Today(2)), Item(4, 0, "[公告] 大前天", Today(3)),
                                         Item(5, 1, "[公告] 已审"), Item(6, 2, "[公告] 已删"),
                                         Item(7, 5, "[公告] 作废")};
    GiveList(items);
    std::vector<long> ids;
    for (INT_PTR i = 0; i < p->GetEntries().GetSize(); i++)
        ids.push_back(p->GetEntries()[i]->id);
    // Today only; deleted and voided items hidden.
    EXPECT_EQ((std::vector<long>{5, 1}), ids);
    // With a range from the day before yesterday to yesterday: both bounds in.
    p->CheckDlgButton(IDC_IM_BY_TIME, BST_CHECKED);
    Click(IDC_IM_BY_TIME);
    EXPECT_TRUE(p->GetDlgItem(IDC_IM_FROM)->IsWindowEnabled());
    // Splits a date number into its parts: 20240305 gives 2024, then 202403 % 100 = 3, then 5. The
    // picker gets it as a valid date.
    auto setDate = [p](int nId, long lDate) {
        SYSTEMTIME st = {};
        st.wYear = (WORD)(lDate / 10000);
        st.wMonth = (WORD)(lDate / 100 % 100);
        st.wDay = (WORD)(lDate % 100);
        p->SendDlgItemMessage(nId, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
    };
    setDate(IDC_IM_FROM, Today(2));
    setDate(IDC_IM_TO, Today(1));
    p->CheckDlgButton(IDC_IM_SHOW_VOIDED, BST_CHECKED);
    GiveList(items);
    ids.clear();
    for (INT_PTR i = 0; i < p->GetEntries().GetSize(); i++)
        ids.push_back(p->GetEntries()[i]->id);
    // Yesterday and the day before are in and three days back is out. The voided item 7 is allowed
    // now but is dated today, after the end of the range.
    EXPECT_EQ((std::vector<long>{2, 3}), ids);
    // Unreviewed only hides the reviewed item; voided ones show in their colour.
    p->CheckDlgButton(IDC_IM_BY_TIME, BST_UNCHECKED);
    p->CheckDlgButton(IDC_IM_UNREVIEWED_ONLY, BST_CHECKED);
    GiveList(items);
    // Voided items are still allowed here, but item 7 has the flags 5, which include the reviewed
    // bit, so it is hidden together with item 5.
    ASSERT_EQ(1, p->GetTitleList().GetItemCount());
    EXPECT_EQ(1, p->GetEntries()[0]->id);
    EXPECT_EQ(RGB(63, 127, 255), p->GetRowColor(0));
    p->CheckDlgButton(IDC_IM_UNREVIEWED_ONLY, BST_UNCHECKED);
    GiveList(items);
    // The flags 5 hold both the reviewed and the voided bit, and the voided colour wins.
    EXPECT_EQ(RGB(200, 200, 0), p->GetRowColor(RowOf(7)));
    EXPECT_EQ(RGB(0, 255, 100), p->GetRowColor(RowOf(5)));
    EXPECT_EQ(RGB(255, 0, 0), CInfoModify::ColorOfFlags(8));
    EXPECT_EQ(RGB(200, 0, 200), CInfoModify::ColorOfFlags(2));
}

TEST_F(InfoModifyDialog, ReviewingANewRowSendsTheStateAndPublishesIt)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    GiveList({Item(1, 0, "[公告] 新的"), Item(2, 1, "[公告] 已审")});
    Select({RowOf(1)});
    // Reviewing publishes the item's text, so the content has to have arrived before the click.
    GiveContent("<P>新的正文</P>");
    const size_t nBefore = Sent();
    p->SetDlgItemText(IDC_IM_EDITOR_NAME, "李四");
    EXPECT_TRUE(Said([&] { Click(IDC_IM_REVIEW); }).empty());
    EXPECT_EQ(std::vector<std::string>{"请确认附件是否全部下载完成？"}, p->m_questions);
    // Two packets go out for one review: the state change for the existing record and the publish
    // of the reviewed item.
    ASSERT_EQ(nBefore + 2, Sent());
    const auto states = m_pFrame->Of(3080);
    ASSERT_EQ(1u, states.size());
    // 5 is reviewed and voided together: the record that was reviewed is closed. The item
    // published beside it carries 1, so it is reviewed and valid.
    EXPECT_EQ(5, StateRecord(states[0]).lStatus);
    EXPECT_EQ(REVIEWER, StateRecord(states[0]).lReviewer);
    EXPECT_EQ(1, StateRecord(states[0]).lService);
    const auto publishes = m_pFrame->Of(3078);
    ASSERT_EQ(1u, publishes.size());
    const InfoItem& item = PublishRecord(publishes[0]);
    EXPECT_EQ(1, item.lStatus);
    EXPECT_STREQ("[公告] 新的", item.szTitle);
    EXPECT_EQ(REVIEWER, item.lReviewer);
    const std::string strText = PublishText(publishes[0]);
    EXPECT_NE(std::string::npos, strText.find("新的正文"));
    // The editor header of the responsible editor rides along.
    EXPECT_NE(std::string::npos, strText.find("责任编辑"));
    EXPECT_NE(std::string::npos, strText.find("李四"));
    EXPECT_EQ("已审核", Text(p->GetTitleList().GetItemText(RowOf(1), 1)));

    // A reviewed row is refused silently.
    Select({RowOf(2)});
    const size_t nAfter = Sent();
    p->m_questions.clear();
    // The item's state is checked before anything is asked, so there is neither a message nor the
    // attachment question, and no packet is sent.
    EXPECT_TRUE(Said([&] { Click(IDC_IM_REVIEW); }).empty());
    EXPECT_TRUE(p->m_questions.empty());
    EXPECT_EQ(nAfter, Sent());
    // Revoking it sends the cleared flag and shows 未审核.
    Click(IDC_IM_REVOKE);
    const auto revokes = m_pFrame->Of(3080);
    ASSERT_EQ(2u, revokes.size());
    EXPECT_EQ(0, StateRecord(revokes[1]).lStatus);
    EXPECT_EQ(1, *(const long*)&revokes[1][20 + 4]);   // the answer index
    EXPECT_EQ("未审核", Text(p->GetTitleList().GetItemText(RowOf(2), 1)));
    // No row selected: nothing at all.
    Select({});
    const size_t nNone = Sent();
    Click(IDC_IM_REVIEW);
    Click(IDC_IM_DELETE);
    EXPECT_EQ(nNone, Sent());
}

TEST_F(InfoModifyDialog, ReviewingSeveralRowsPublishesEachWithItsOwnContent)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    GiveList({Item(1, 0, "[公告] 甲"), Item(2, 0, "[公告] 乙")});
    Select({RowOf(1), RowOf(2)});
    // Select focuses the last row it is given, so item 2 is the one whose content is asked for and
    // answered next.
    ASSERT_EQ(2, p->GetShownId());
    GiveContent("<P>乙的正文</P>");
    Click(IDC_IM_REVIEW);
    // The shown row goes out first; the other one is shown and waits for its text.
    EXPECT_EQ(1u, m_pFrame->Of(3078).size());
    EXPECT_EQ(1, p->GetShownId());
    EXPECT_EQ(1u, p->GetPendingReviews());
    // The server's publish answer waits until the last row is published.
    std::vector<BYTE> published(20, 0);
    *(WORD*)&published[0] = 3078;
    Deliver(published);
    EXPECT_EQ(2, p->GetTitleList().GetItemCount());
    GiveContent("<P>甲的正文</P>");
    // The content of the last waiting row publishes it, and the refresh that was held back then
    // empties the list.
    EXPECT_EQ(0, p->GetTitleList().GetItemCount());
    const auto publishes = m_pFrame->Of(3078);
    ASSERT_EQ(2u, publishes.size());
    EXPECT_STREQ("[公告] 乙", PublishRecord(publishes[0]).szTitle);
    EXPECT_NE(std::string::npos, PublishText(publishes[0]).find("乙的正文"));
    EXPECT_STREQ("[公告] 甲", PublishRecord(publishes[1]).szTitle);
    EXPECT_NE(std::string::npos, PublishText(publishes[1]).find("甲的正文"));
    // The editor held the other item's text before. It must not be carried over into this publish.
    EXPECT_EQ(std::string::npos, PublishText(publishes[1]).find("乙的正文"));
    EXPECT_EQ(0u, p->GetPendingReviews());
}

TEST_F(InfoModifyDialog, ReviewWithUnfetchedAttachmentsStopsAtTheDownloadQuestion)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    InfoItem item = Item(1, 0, "[公告] 带附件");
    // A slot that is not zero marks an attachment, and the names for it come with the content
    // answer.
    item.lSlots[0] = 1704412800;
    GiveList({item});
    GiveContent("<P>正文</P>", {"a.txt"});
    // Showing the item fetches its attachment at once.
    ASSERT_EQ(1, p->GetAttachmentList().GetItemCount());
    EXPECT_TRUE(p->IsFetchingAll());
    const auto fetches = m_pFrame->Of(1287);
    ASSERT_EQ(1u, fetches.size());
    // With No nothing is sent. With Yes one more packet goes out, the new download. In neither
    // case does the review itself go on, so no state change is found.
    for (bool bYes : {false, true})
    {
        p->m_bYes = bYes;
        p->m_questions.clear();
        const size_t nBefore = Sent();
        Click(IDC_IM_REVIEW);
        EXPECT_EQ(std::vector<std::string>{"操作需要下载所有的附件，请确认是否需要自动下载？"}, p->m_questions);
        EXPECT_TRUE(m_pFrame->Of(3080).empty());
        EXPECT_EQ(nBefore + (bYes ? 1u : 0u), Sent());
    }
    // The data comes: the review goes on with the attachment.
    std::vector<BYTE> data = Answer(1287, "附件内容");
    Deliver(data);
    EXPECT_FALSE(p->IsFetchingAll());
    // Data that was fetched for the review is stored and not opened, unlike what a user gets by
    // opening an attachment.
    EXPECT_TRUE(p->m_opened.empty());
    Click(IDC_IM_REVIEW);
    const auto publishes = m_pFrame->Of(3078);
    ASSERT_EQ(1u, publishes.size());
    EXPECT_NE(0, PublishRecord(publishes[0]).lSlots[0]);
    EXPECT_EQ(0, PublishRecord(publishes[0]).lSlots[1]);
    // The attachment's size stands at 264 behind the header. The four characters take two bytes
    // each, hence 8.
    EXPECT_EQ(8u, *(const DWORD*)&publishes[0][20 + 264]);
}

TEST_F(InfoModifyDialog, ReturningSendsTheReasonAsAnAttachment)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    GiveList({Item(1, 0, "[公告] 要退回")});
    GiveContent("<P>正文</P>");
    Select({0});
    GiveContent("<P>正文</P>");
    Click(IDC_IM_RETURN);
    const auto states = m_pFrame->Of(3080);
    ASSERT_EQ(1u, states.size());
    // 12 is returned and voided together, 8 + 4. As with a review, the old record is closed and
    // the item published beside it carries the new state alone, here 8.
    EXPECT_EQ(12, StateRecord(states[0]).lStatus);
    const auto publishes = m_pFrame->Of(3078);
    ASSERT_EQ(1u, publishes.size());
    const InfoItem& item = PublishRecord(publishes[0]);
    EXPECT_EQ(8, item.lStatus);
    // A returned item has not been reviewed, so no reviewer is entered although the user who
    // returned it is known.
    EXPECT_EQ(0, item.lReviewer);
    ASSERT_NE(0, item.lSlots[0]);
    EXPECT_EQ(0, item.lSlots[1]);
    const std::string strText = PublishText(publishes[0]);
    const size_t nName = strText.find("资讯退回信息.txt");
    ASSERT_NE(std::string::npos, nName);
    const std::vector<BYTE>& packet = publishes[0];
    const DWORD dwSize = *(const DWORD*)&packet[20 + 264];
    // Attachment data follows the text directly, so it begins at 20 + 284 plus the length of the
    // text and runs for the size read above.
    const std::string strData((const char*)&packet[20 + 284 + strText.size()], dwSize);
    EXPECT_EQ(0u, strData.find("信息被["));
    EXPECT_NE(std::string::npos, strData.find("][审核员]退回：\r\n[退回理由]\r\n数据有误"));
    // The reason is listed and can be saved at once (it holds its data).
    ASSERT_EQ(1, p->GetAttachmentList().GetItemCount());
    EXPECT_EQ(0, p->GetAttachmentList().GetItemText(0, 0).Find("资讯退回信息.txt    ["));
    const std::string strFolder = MakeTempFolder("infomodify");
    p->m_strSaveFolder = strFolder;
    p->GetAttachmentList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // The reason was made in the dialog and needs no download, so saving it gives no message about
    // data that has yet to be fetched.
    EXPECT_TRUE(Said([&] { Click(IDC_IM_SAVE_ATTACHMENTS); }).empty());
    EXPECT_EQ(strData, ReadWholeFile(strFolder + "资讯退回信息.txt"));
    RemoveFolderTree(strFolder);
}

TEST_F(InfoModifyDialog, UnfetchedAttachmentIsNotSavedAndDeleteAllAsksForEachReviewedRow)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    InfoItem item = Item(1, 0, "[公告] 带附件");
    item.lSlots[0] = 1704412800;
    GiveList({item, Item(2, 1, "[公告] 已审一"), Item(3, 1, "[公告] 已审二")});
    Select({RowOf(1)});
    GiveContent("<P>正文</P>", {"a.txt"});
    ASSERT_EQ(1, p->GetAttachmentList().GetItemCount());
    const std::string strFolder = MakeTempFolder("infomodify");
    p->m_strSaveFolder = strFolder;
    p->GetAttachmentList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(std::vector<std::string>{"请先下载数据，然后才能保存！！"}, Said([&] { Click(IDC_IM_SAVE_ATTACHMENTS); }));
    // The refusal comes before the save dialog, so no name was proposed even though a folder is
    // set.
    EXPECT_TRUE(p->m_proposed.empty());
    // 删除所有: asked once, then CanDelete asks for each reviewed row (No keeps them).
    p->m_nMessageAnswer = IDNO;
    const std::vector<std::string> said = Said([&] { Click(IDC_IM_DELETE_ALL); });
    EXPECT_EQ(std::vector<std::string>{"是否清空所有数据?"}, p->m_questions);
    EXPECT_EQ((std::vector<std::string>{"正在删除已审核信息！！确认是否继续？", "正在删除已审核信息！！确认是否继续？"}), said);
    const auto states = m_pFrame->Of(3080);
    // Of the three rows only the unreviewed item 1 is deleted, its flags going from 0 to 2. The
    // two reviewed ones are kept by the No.
    ASSERT_EQ(1u, states.size());
    EXPECT_EQ(1, StateRecord(states[0]).lService);
    EXPECT_EQ(2, StateRecord(states[0]).lStatus);
    // Saving the content proposes the row's title as the file name.
    Select({RowOf(2)});
    // An empty folder makes the save dialog count as cancelled, so the name is recorded and no
    // file is written.
    p->m_strSaveFolder.clear();
    Click(IDC_IM_SAVE_CONTENT);
    ASSERT_EQ(1u, p->m_proposed.size());
    EXPECT_EQ("[公告] 已审一", p->m_proposed[0]);
    RemoveFolderTree(strFolder);
}

TEST_F(InfoModifyDialog, ChecksRefuseVoidedRowsAndStarGradeKeepsOtherBits)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    p->CheckDlgButton(IDC_IM_SHOW_VOIDED, BST_CHECKED);
    GiveList({Item(1, 5, "[公告] 作废"), Item(2, 0, "[公告] 星级", 0, 0x02800000 | 0x10000001)});
    Select({RowOf(1)});
    const size_t nBefore = Sent();
    // Each of the five actions gives exactly one message, and the packet count below shows that
    // none of them sent anything.
    for (int nId : {IDC_IM_REVIEW, IDC_IM_REVOKE, IDC_IM_DELETE, IDC_IM_SET_STAR, IDC_IM_RETURN})
        EXPECT_EQ(std::vector<std::string>{"不能操作已作废信息！！"}, Said([&] { Click(nId); })) << nId;
    EXPECT_EQ(nBefore, Sent());
    // Item 2 is newer and stands at index 0, so index 1 is the voided item 1.
    EXPECT_EQ(std::vector<std::string>{"不能操作已作废信息！！"}, Said([&] { p->CanRestore(p->GetEntries()[1]->pItem); }));
    // Restore needs the delete or maintain-all right.
    EXPECT_EQ(std::vector<std::string>{"您没有此权限！！"},
              Said([&] { p->CanRestore(p->GetEntries()[1]->pItem, 0x20000000); }));

    // The star grade: the chosen bit alone among the five, the rest kept.
    Select({RowOf(2)});
    CComboBox* pStar = (CComboBox*)p->GetDlgItem(IDC_IM_STAR);
    for (int i = 0; i < pStar->GetCount(); i++)
        if (pStar->GetItemData(i) == 0x08000000u)
            pStar->SetCurSel(i);
    Click(IDC_IM_SET_STAR);
    const auto states = m_pFrame->Of(3080);
    ASSERT_EQ(1u, states.size());
    // The grade was 0x12800001. The star bits 0x02000000 and 0x00800000 are cleared and the chosen
    // 0x08000000 is set, which leaves 0x10000001 + 0x08000000 = 0x18000001.
    EXPECT_EQ(0x18000001, StateRecord(states[0]).lGrade);
    EXPECT_EQ("★★★★★", Text(p->GetTitleList().GetItemText(RowOf(2), 4)));

    // Deleting a reviewed row asks first; No leaves it.
    GiveList({Item(3, 1, "[公告] 已审")});
    Select({0});
    p->m_nMessageAnswer = IDNO;
    EXPECT_EQ(std::vector<std::string>{"正在删除已审核信息！！确认是否继续？"}, Said([&] { Click(IDC_IM_DELETE); }));
    EXPECT_EQ(1u, m_pFrame->Of(3080).size());
    p->m_nMessageAnswer = IDYES;
    Click(IDC_IM_DELETE);
    ASSERT_EQ(2u, m_pFrame->Of(3080).size());
    // Deleting adds its bit to the flags the item has: 1 for reviewed plus 2 gives 3.
    EXPECT_EQ(3, StateRecord(m_pFrame->Of(3080)[1]).lStatus);
    EXPECT_EQ("已删除", Text(p->GetTitleList().GetItemText(0, 2)));
    // Upload is refused with a message.
    EXPECT_EQ(std::vector<std::string>{"不能修改发布内容！请确定操作！"}, Said([&] { Click(IDC_IM_UPLOAD_CONTENT); }));
}

TEST_F(InfoModifyDialog, PublishAnswerRefreshesAndClosingEndsOnlyTheDialog)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    GiveColumns();
    GiveList({Item(1, 0, "[公告] 新的")});
    ASSERT_EQ(1, p->GetTitleList().GetItemCount());
    // A 3078 from anyone: the list is asked for again.
    std::vector<BYTE> published(20, 0);
    *(WORD*)&published[0] = 3078;
    const size_t nComposites = m_pFrame->Of(0x8FFE).size();
    // The packet names no dialog address and no serial, and it is still taken: a publish by
    // someone else changes the list too.
    EXPECT_EQ(1, Deliver(published));
    EXPECT_EQ(0, p->GetTitleList().GetItemCount());
    // The list is emptied at once and one more composite goes out. Its answer has not come yet, so
    // there are no rows at this point.
    EXPECT_EQ(nComposites + 1, m_pFrame->Of(0x8FFE).size());
    // The toolbar toggle shows, then hides the toolbar.
    p->SendMessage(WM_COMMAND, ID_IM_TOGGLE_TOOLBAR, 0);
    EXPECT_TRUE(p->GetToolBar().IsWindowVisible());
    p->SendMessage(WM_COMMAND, ID_IM_TOGGLE_TOOLBAR, 0);
    EXPECT_FALSE(p->GetToolBar().IsWindowVisible());
    // 退出 destroys the dialog; the frames live on.
    Click(IDCANCEL);
    EXPECT_FALSE(::IsWindow(m_hDialog));
    // The window is gone, so TearDown must not go through this pointer again.
    m_pDialog = NULL;
    EXPECT_TRUE(::IsWindow(m_pFrame->m_hWnd));
}

TEST_F(InfoModifyDialog, TitleListDrawsTheStateColours)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    GiveColumns();
    GiveService("Action=getdepartment\r\nerrorno=1\r\ncount=2\r\ngetdepartment=1|总部\x02" "2|分部\r\n");
    GiveService("Action=getoperator\r\nerrorno=1\r\ncount=2\r\ngetoperator=101|发布员\x02" "102|审核员\r\n");
    // Ticking the boxes without a click is enough here, because the filters are read when the
    // title answer comes in.
    p->CheckDlgButton(IDC_IM_SHOW_VOIDED, BST_CHECKED);
    p->CheckDlgButton(IDC_IM_SHOW_DELETED, BST_CHECKED);
    InfoItem attached = Item(5, 0, "[公告] 带附件的资讯");
    attached.lSlots[0] = 1704412800;
    GiveList({Item(1, 0, "[公告] 新的资讯"), Item(2, 5, "[公告] 作废的资讯"), Item(3, 8, "[公告] 退回的资讯"),
              Item(4, 2, "[公告] 删除的资讯"), Item(6, 1, "[公告] 已审的资讯"), attached});
    ASSERT_EQ(6, p->GetTitleList().GetItemCount());
    Select({RowOf(5)});
    GiveContent("<P>带附件的正文</P>", {"公告附件.txt"});
    ASSERT_EQ(1, p->GetAttachmentList().GetItemCount());
    // The size reads 0.000 because only the name has come. The attachment's data was asked for but
    // not answered.
    EXPECT_NE(-1, p->GetAttachmentList().GetItemText(0, 0).Find("公告附件.txt    [0.000 KB]"));
    RepaintAndWait(p->m_hWnd);
    int nWidth = 0, nHeight = 0;
    const std::vector<DWORD> pixels = CaptureWindow(p->GetTitleList().m_hWnd, true, nWidth, nHeight);
    ASSERT_FALSE(pixels.empty());
    // A COLORREF keeps red in its lowest byte, while the captured pixels have blue there, so the
    // colour is put together anew. RGB(255, 0, 0) is looked for as 0x00FF0000. One pixel of
    // exactly this colour is enough.
    auto Has = [&](COLORREF cr) {
        const DWORD dw = (DWORD)(GetRValue(cr) << 16 | GetGValue(cr) << 8 | GetBValue(cr));
        return std::count(pixels.begin(), pixels.end(), dw) > 0;
    };
    EXPECT_TRUE(Has(RGB(63, 127, 255)));
    EXPECT_TRUE(Has(RGB(200, 200, 0)));
    EXPECT_TRUE(Has(RGB(255, 0, 0)));
    EXPECT_TRUE(Has(RGB(200, 0, 200)));
    EXPECT_TRUE(Has(RGB(0, 255, 100)));
    SaveWindowPicture(p->m_hWnd, ModuleFolder() + "infomodify.png");
}

TEST_F(InfoModifyDialog, HeadDepartmentMaintainerMayListEveryDepartmentAndKeywordAsksFirst)
{
    // A user whose department is the group's (the head department).
    GetUserServiceInfo()->m_lUserId = DEPARTMENT;
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    EXPECT_TRUE(p->GetDlgItem(IDC_IM_BY_DEPARTMENT)->IsWindowEnabled());
    GiveService("Action=getdepartment\r\nerrorno=1\r\ncount=2\r\ngetdepartment=1|总部\x02" "2|分部\r\n");
    InfoItem other = Item(2, 0, "[公告] 分部的");
    other.lGroup = 2;
    const std::vector<InfoItem> items = {Item(1, 0, "[公告] 总部的"), other};
    p->CheckDlgButton(IDC_IM_BY_DEPARTMENT, BST_CHECKED);
    GiveList(items);
    // With the box ticked only items of the selected department 1 remain. Item 2 belongs to group
    // 2 and is hidden.
    ASSERT_EQ(1, p->GetTitleList().GetItemCount());
    EXPECT_EQ(1, p->GetEntries()[0]->id);
    p->CheckDlgButton(IDC_IM_BY_DEPARTMENT, BST_UNCHECKED);
    GiveList(items);
    EXPECT_EQ(2, p->GetTitleList().GetItemCount());
    // The keyword filter asks first; No unticks it, Yes keeps it and filters.
    p->m_nMessageAnswer = IDNO;
    // Click does not tick the box, so it is ticked first, as it would be when the handler runs
    // after a real click. The handler then has a tick to take back on No.
    p->CheckDlgButton(IDC_IM_BY_KEYWORD, BST_CHECKED);
    EXPECT_EQ(std::vector<std::string>{"此操作可能比较耗时,建议在非交易时间查询.是否查询?"},
              Said([&] { Click(IDC_IM_BY_KEYWORD); }));
    EXPECT_EQ(BST_UNCHECKED, p->IsDlgButtonChecked(IDC_IM_BY_KEYWORD));
    p->m_nMessageAnswer = IDYES;
    p->CheckDlgButton(IDC_IM_BY_KEYWORD, BST_CHECKED);
    Click(IDC_IM_BY_KEYWORD);
    EXPECT_EQ(BST_CHECKED, p->IsDlgButtonChecked(IDC_IM_BY_KEYWORD));
    // The keyword is found in the title of item 2 alone. The department box is off by now, so that
    // item is not hidden for its group.
    p->SetDlgItemText(IDC_IM_KEYWORD, "分部");
    GiveList(items);
    ASSERT_EQ(1, p->GetTitleList().GetItemCount());
    EXPECT_EQ(2, p->GetEntries()[0]->id);
}

TEST_F(InfoModifyDialog, RefreshForgetsTheShownItem)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    InfoItem item = Item(1, 0, "[公告] 带附件");
    item.lSlots[0] = 1704412800;
    GiveList({item});
    GiveContent("<P>正文</P>", {"a.txt"});
    ASSERT_NE(nullptr, p->GetShownItem());
    // The refresh drops the records that the shown item and its attachment rows point into, so
    // both have to be forgotten along with the list.
    Click(IDC_IM_REFRESH);
    EXPECT_EQ(nullptr, p->GetShownItem());
    EXPECT_EQ(0, p->GetAttachmentList().GetItemCount());
    // Answers for the item that went are taken but change nothing.
    GiveContent("<P>正文</P>", {"a.txt"});
    EXPECT_EQ(0, p->GetAttachmentList().GetItemCount());
    const size_t nBefore = Sent();
    // With no item shown, the download command has nothing to ask for and must not send a packet.
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IM_DOWNLOAD, BN_CLICKED), 0);
    EXPECT_EQ(nBefore, Sent());
}

TEST_F(InfoModifyDialog, EachCheckTellsWhyAnItemsStateOrTheRightRefusesIt)
{
    TestInfoModify* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    // Yes to the confirmations, so a false result below comes from the check itself and not from
    // the answer.
    p->m_nMessageAnswer = IDYES;
    // The underscore keeps the name apart from DELETE, which the Windows headers define as a
    // macro.
    enum { REVIEW, REVOKE, DELETE_, RESTORE };
    // One right at a time is passed to the checks, in place of the signed-on user's rights: R for
    // reviewing and revoking, D for deleting and restoring, ALL in place of the review right.
    const DWORD R = 0x20000000, D = 0x80000000, ALL = 0x10000000;
    const char* const kDeleted = "不能操作已删除信息！！";
    const char* const kReturned = "不能操作已退回信息！！";
    const char* const kNoRight = "您没有此权限！！";
    const char* const kDeleteReviewed = "正在删除已审核信息！！确认是否继续？";
    const char* const kRestore = "正在恢复已删除信息！！确认是否继续？";
    // One row is a check, an item's flags, the rights, the result and the message. A refusal is
    // silent where the item is already in the state asked for, such as reviewing flags 1, and has
    // a message where another state or a missing right is in the way.
    struct Case
    {
        int nCheck;
        long lFlags;
        DWORD dwRights;
        bool bResult;
        const char* pszSaid;   // null: nothing said
    } cases[] = {
        {REVIEW, 0, R, true, NULL},           {REVIEW, 1, R, false, NULL},
        {REVIEW, 2, R, false, kDeleted},      {REVIEW, 8, R, false, kReturned},
        {REVIEW, 0, D, false, kNoRight},      {REVIEW, 0, ALL, true, NULL},
        {REVOKE, 1, R, true, NULL},           {REVOKE, 0, R, false, NULL},
        {REVOKE, 1 | 8, R, false, kReturned}, {REVOKE, 1 | 2, R, false, kDeleted},
        {DELETE_, 0, D, true, NULL},          {DELETE_, 2, D, false, NULL},
        {DELETE_, 8, D, true, NULL},          {DELETE_, 1, D, true, kDeleteReviewed},
        {DELETE_, 0, R, false, kNoRight},     {RESTORE, 0, D, false, NULL},
        {RESTORE, 2, D, true, kRestore},      {RESTORE, 2, R, false, kNoRight},
    };
    for (const Case& c : cases)
    {
        InfoItem item = Item(7, c.lFlags, "[公告] 状态");
        bool bResult = false;
        // The result is passed out through the captured variable, because Said returns the
        // messages. This way one call gives both.
        const std::vector<std::string> said = Said([&] {
            switch (c.nCheck)
            {
            case REVIEW: bResult = p->CanReview(&item, c.dwRights); break;
            case REVOKE: bResult = p->CanRevoke(&item, c.dwRights); break;
            case DELETE_: bResult = p->CanDelete(&item, c.dwRights); break;
            default: bResult = p->CanRestore(&item, c.dwRights); break;
            }
        });
        // All rows fail at the same two lines, so the trace names the check by its number in the
        // enum and the flags that were used.
        SCOPED_TRACE(std::to_string(c.nCheck) + " flags " + std::to_string(c.lFlags));
        EXPECT_EQ(c.bResult, bResult);
        // Comparing whole lists demands exactly one message where one is named and none otherwise,
        // so an additional message fails too.
        EXPECT_EQ(c.pszSaid != NULL ? std::vector<std::string>{c.pszSaid} : std::vector<std::string>{}, said);
    }
}
