// The information publishing dialog under Wine: opened by command 28694
// only for a user with a right flag, its column box from the user-service
// text answer, the author's own items in the title list with their state
// colours and sort, the publish packet (title, attachment ids, names,
// data), the attachment limits, showing a stored item again with its
// attachments fetched in turn, voiding, and the answers it ignores.
#include "features/blocks/BlocksTestSupport.h"
#include "features/infopublish/InfoSend.h"
#include "features/infopublish/InfoPublishRes.h"
#include "info/editor/HtmlEditor.h"
#include "info/publish/InfoItemOperations.h"
#include "info/publish/InfoMaintAnswer.h"
#include "info/publish/InfoPublishPayload.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/FeatureRights.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "market/PimMain.h"
#include "pages/InfoCommandHooks.h"
#include "html/HtmlLayout.h"
#include "support/OwnWindows.h"
#include "support/RealClick.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

// Drives a live publishing dialog through window messages and hand-built packets, then checks what
// it shows and what it sends. The fixture sets up a user, an MDI main frame and a child page that
// records outgoing packets; Open() makes the dialog, Deliver() hands it an answer, and Of() picks
// its recorded requests by type. Rights must be set before Open(), because the dialog's
// constructor reads them. User data, granted rights, request serial, clock hook and title history
// are shared by the whole process, so tests set what they depend on and put much of it back.
CONTROLS_TEST_APP()

namespace {

// SetUp logs this id in and Item() uses it as the default author, so an item built without an
// author counts as the user's own.
const long OPERATOR = 101;
const long DEPARTMENT = 1;

// Stands in for the page that carries the dialog's traffic, so requests can be read back byte by
// byte without a connection.
class SendingFrame : public blockstest::RecordingFrame
{
public:
    std::vector<std::vector<BYTE>> m_sent;

    int SendPacket(const void* pPacket, int nLength, int, int) override
    {
        // The bytes are copied, so a test can look at the packet after the sender's buffer is
        // gone.
        m_sent.push_back(std::vector<BYTE>((const BYTE*)pPacket, (const BYTE*)pPacket + nLength));
        return 1;
    }
    // Picks packets by the type word in their first two bytes, in sending order. Pass the size of
    // m_sent taken before an action as nFirst to see just what that action sent.
    std::vector<std::vector<BYTE>> Of(WORD wType, size_t nFirst = 0) const
    {
        std::vector<std::vector<BYTE>> found;
        for (size_t i = nFirst; i < m_sent.size(); ++i)
            if (m_sent[i].size() >= 2 && *(const WORD*)m_sent[i].data() == wType)
                found.push_back(m_sent[i]);
        return found;
    }
};

class HostMainFrame : public CMDIFrameWnd
{
};

// The dialog with the link taken as up and the file dialog answered by
// the test.
class TestInfoSend : public CInfoSend
{
public:
    explicit TestInfoSend(CWnd* pParent) : CInfoSend(pParent) {}
    // The path the next file choice returns; while it is empty the choice counts as cancelled.
    CString m_strNextFile;
    std::vector<std::string> m_messages;

protected:
    // The dialog's messages are recorded and answered with OK.
    int ShowMessage(LPCSTR lpszText, UINT) override
    {
        m_messages.push_back(lpszText);
        return IDOK;
    }
    BOOL IsMainLinkUp() override { return TRUE; }
    BOOL ChooseAttachmentFile(CString& strPath) override
    {
        strPath = m_strNextFile;
        return !strPath.IsEmpty();
    }
};

// Builds one stored item. The id goes into lService and also into the time, so id 8 gets 90008 and
// id 1 gets 90001: a higher id is a newer item. The slots are attachment ids, and their number is
// not checked against the array.
InfoItem Item(long lId, long lFlags, const char* pszTitle, long lOperator = OPERATOR, long lDepartment = DEPARTMENT,
              std::initializer_list<long> slots = {})
{
    InfoItem item;
    // Zeroing first leaves unused slots at 0 and clears the bytes of the struct that are later
    // copied raw into answer packets.
    memset(&item, 0, sizeof(item));
    item.cKind = 127;
    item.lDate = 20240105;
    item.lTime = 90000 + lId;
    strncpy(item.szTitle, pszTitle, sizeof(item.szTitle));
    // The folder part matters: an attachment is later asked for by this folder followed by its
    // slot id, as in maint\12\1704412800.
    strcpy(item.szPath, "maint\\12\\x.htm");
    item.lService = lId;
    item.lStatus = lFlags;
    item.lGrade = 0x02000000;
    item.lOperator = lOperator;
    item.lGroup = lDepartment;
    int i = 0;
    for (long l : slots)
        item.lSlots[i++] = l;
    return item;
}

std::string Text(const CString& str)
{
    // The length is passed on, so zero bytes inside the string survive. The credit header, which
    // is binary, goes through here.
    return std::string((LPCSTR)str, (size_t)str.GetLength());
}

class InfoSendDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        blockstest::AddBlockMarkets();
        CUserServiceInfo* pService = GetUserServiceInfo();
        // Bit 0x40000000 lets the dialog open. The tests that begin with 0x02000000 alone show
        // that the other bit is not enough.
        pService->m_dwRights = 0x42000000;
        pService->m_lUserId = OPERATOR;
        pService->m_lGroupId = DEPARTMENT;
        pService->m_lOpenStar = 1;
        strcpy(pService->m_szUserName, "发布员");
        m_pMain = new HostMainFrame;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new SendingFrame;
        // Naming the base class picks the MFC Create, whatever overloads the recording frame
        // declares itself.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        // The recording page is made the active child before a dialog exists, since opening one
        // already sends requests that the tests expect to find in it.
        m_pMain->MDIActivate(m_pFrame);
        m_strFolder = MakeTempFolder("infosend");
    }
    void TearDown() override
    {
        // Uses the saved handle to learn whether the window still exists, so nothing is called
        // through m_pDialog once a test has destroyed the dialog.
        if (m_pDialog != NULL && ::IsWindow(m_hDialog))
            m_pDialog->DestroyWindow();
        // An MFC frame deletes its own object when its window goes, so there is no delete for
        // m_pMain here.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        // The application must not keep a pointer to the frame that was just destroyed.
        AfxGetApp()->m_pMainWnd = NULL;
        CUserServiceInfo* pService = GetUserServiceInfo();
        pService->m_dwRights = 0;
        pService->m_lUserId = 0;
        pService->m_lGroupId = 0;
        pService->m_lOpenStar = 0;
        RemoveFolderTree(m_strFolder);
    }
    TestInfoSend* Open()
    {
        // The constructor itself creates the window if the user has the right. Without it the
        // object comes back with no window, and the caller has to delete it, as the first test
        // does.
        m_pDialog = new TestInfoSend(m_pMain);
        m_hDialog = m_pDialog->GetSafeHwnd();
        if (m_hDialog != NULL)
            m_pDialog->ShowWindow(SW_SHOW);
        return m_pDialog;
    }
    // Wraps the packet in the record a finished transfer would bring. With -1 the packet counts as
    // fully received; a smaller figure would describe a partial one. SendMessage returns after the
    // dialog has handled the answer, so checks may follow at once and the packet need not live
    // longer.
    LRESULT Deliver(std::vector<BYTE>& packet, long lReceived = -1)
    {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = (long)packet.size();
        record.lReceived = lReceived >= 0 ? lReceived : (long)packet.size();
        record.pPacket = packet.data();
        return m_pDialog->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
    }
    // A 0x05xx answer to this dialog with the current serial.
    std::vector<BYTE> Answer(WORD wType, const std::string& strData, long lClaim = -1)
    {
        // The header takes 420 bytes: type at 0, serial at 2, requester at 4, claimed data length
        // at 416, then the data. lClaim lets a test claim a length other than the real one.
        std::vector<BYTE> packet(420, 0);
        *(WORD*)&packet[0] = wType;
        // Passing 0 reads the current serial without raising it. It is fixed when the packet is
        // built, so raising the serial before delivery turns the packet into an outdated answer.
        packet[2] = AdvanceRequestIndex(0);
        *(DWORD*)&packet[4] = AddressToField32(m_pDialog);
        *(long*)&packet[416] = lClaim >= 0 ? lClaim : (long)strData.size();
        packet.insert(packet.end(), strData.begin(), strData.end());
        return packet;
    }
    std::vector<BYTE> TitleAnswer(const std::vector<InfoItem>& items)
    {
        // Sixteen leading bytes come before the items, which follow back to back. No item count is
        // written, so the number of items can come from the data length alone.
        std::string strData(16, '\0');
        memcpy(&strData[0], "kqinfo", 6);
        for (const InfoItem& item : items)
            strData.append((const char*)&item, sizeof(item));
        return Answer(1282, strData);
    }
    std::vector<BYTE> ServiceText(const std::string& strText)
    {
        // Text answers have a shorter header than the others: 20 bytes, with the text length at
        // 16. The serial byte stays 0, and the dialog still takes the answer.
        std::vector<BYTE> packet(20, 0);
        *(WORD*)&packet[0] = 3082;
        *(DWORD*)&packet[4] = AddressToField32(m_pDialog);
        *(long*)&packet[16] = (long)strText.size();
        packet.insert(packet.end(), strText.begin(), strText.end());
        return packet;
    }
    void GiveColumns()
    {
        // Fields are parted by | and rows by the byte 2. The literal is broken after \x02 because
        // a hex escape swallows all hex digits that follow, so the 1 of the next row would become
        // part of it.
        std::vector<BYTE> answer = ServiceText("Action=getservicedetail\r\nerrorno=1\r\ncount=2\r\n"
                                               "getservicedetail=1|资讯|12|公告|公告栏目\x02" "1|资讯|13|研报|研报栏目\r\n");
        Deliver(answer);
    }
    // The cast is unchecked, so the id must belong to a combo box.
    CComboBox* Box(int nId) { return (CComboBox*)m_pDialog->GetDlgItem(nId); }
    // The button's click as the dialog receives it.
    void Click(int nId)
    {
        // Sends the notification straight to the dialog, without mouse or focus. The handler has
        // finished on return, and the id must name an existing control.
        m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)m_pDialog->GetDlgItem(nId)->m_hWnd);
    }
    // Runs the action; the one message the dialog showed meanwhile ("" for none).
    std::string Said(const std::function<void()>& action)
    {
        const size_t nBefore = m_pDialog->m_messages.size();
        action();
        // Two messages give the empty string just as none does, so a match with an expected text
        // also proves that it was the only one.
        return m_pDialog->m_messages.size() == nBefore + 1 ? m_pDialog->m_messages.back() : std::string();
    }
    // Runs the action while a helper answers the message box it shows (a
    // dialog window of this process other than the publishing dialog); the
    // box's text.
    std::string WithMessageBox(const std::function<void()>& action)
    {
        // A real message box blocks the thread that shows it, so a second thread has to find and
        // close it. This serves OpenInfoSend, whose dialog is not a TestInfoSend and so does not
        // record its messages.
        std::string strText;
        // A copy of the handle keeps the helper thread from reading the fixture while the action
        // may be changing it.
        const HWND hDialog = m_hDialog;
        std::thread answerer([&strText, hDialog] {
            HWND hBox = NULL;
            WaitFor(
                [&] {
                    hBox = NULL;
                    // Walks all top-level dialog windows afresh on each poll, as the box may
                    // appear at any moment; dialogs of other processes are sorted out by process
                    // id below.
                    for (HWND h = ::FindWindowExA(NULL, NULL, "#32770", NULL); h != NULL && hBox == NULL;
                         h = ::FindWindowExA(NULL, h, "#32770", NULL))
                    {
                        DWORD dwProcess = 0;
                        ::GetWindowThreadProcessId(h, &dwProcess);
                        // A message box: a dialog window with its text static.
                        if (h != hDialog && dwProcess == ::GetCurrentProcessId() && ::IsWindowVisible(h) &&
                            ::GetDlgItem(h, 0xFFFF) != NULL && ::GetDlgItem(h, IDC_INFO_TITLES) == NULL)
                            hBox = h;
                    }
                    return hBox != NULL;
                },
                "a message box");
            // No box turned up in time. The text stays empty, and the caller's comparison then
            // fails.
            if (hBox == NULL)
                return;
            char szText[256] = "";
            ::GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText));
            // The text must be read before the OK below is posted, because the box and its static
            // vanish with it.
            strText = szText;
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        });
        action();
        // The helper writes strText, so it must have ended before the string is returned.
        answerer.join();
        return strText;
    }
    // Writes a file of exactly nSize bytes into the test's folder. A subfolder in the name must
    // exist beforehand.
    std::string File(const char* pszName, size_t nSize, char cFill = 'x')
    {
        const std::string strPath = m_strFolder + pszName;
        WriteWholeFile(strPath, std::string(nSize, cFill));
        return strPath;
    }
    // Goes past the file choice and straight to the check and the list; the button's route is
    // taken by setting m_strNextFile and clicking.
    BOOL Add(const std::string& strPath) { return m_pDialog->AddAttachmentFile(strPath.c_str()); }

    HostMainFrame* m_pMain = NULL;
    SendingFrame* m_pFrame = NULL;
    TestInfoSend* m_pDialog = NULL;
    HWND m_hDialog = NULL;
    std::string m_strFolder;
};

} // namespace

TEST_F(InfoSendDialog, UserWithoutRightFlagsIsToldAndNoDialogOpens)
{
    // This word lacks 0x40000000, so the dialog has to look at the granted rights, which do not
    // hold it either.
    GetUserServiceInfo()->m_dwRights = 0x02000000;
    // What the login granted holds no right flag either.
    SetGrantedUserRights(1, 0x00800000);
    const std::string strText = WithMessageBox([this] { OpenInfoSend(m_pMain, -1); });
    // The granted rights are global, so they are withdrawn before anything is checked.
    SetGrantedUserRights(0, 0);
    EXPECT_EQ("抱歉！！你没有权限发布信息！！请与管理员联系！！", strText);
    // No rights were raised and no dialog exists.
    EXPECT_EQ(0x02000000u, GetUserServiceInfo()->m_dwRights);
    EXPECT_EQ(NULL, FindOwnVisibleWindow("#32770", NULL));
    // The constructor alone makes no window either.
    TestInfoSend* p = Open();
    EXPECT_EQ(NULL, p->GetSafeHwnd());
    // With no window there is nothing to destroy, so the object is deleted by hand, and the
    // pointer is cleared to keep TearDown away from it.
    delete p;
    m_pDialog = NULL;
}

// A user without right flags takes the rights word the login granted: with
// the publishing right among them the dialog opens.
TEST_F(InfoSendDialog, UserWithoutRightFlagsTakesTheRightsTheLoginGranted)
{
    GetUserServiceInfo()->m_dwRights = 0x02000000;
    SetGrantedUserRights(1, 0x40800000);
    OpenInfoSend(m_pMain, -1);
    // Withdrawn before the ASSERT below, which would leave the test early and pass the grant on to
    // later tests.
    SetGrantedUserRights(0, 0);
    // The granted word replaces the old one and is not merged with it: 0x02000000 is gone, where a
    // merge would have given 0x42800000.
    EXPECT_EQ(0x40800000u, GetUserServiceInfo()->m_dwRights);
    // OpenInfoSend hands back no dialog, so it is looked up by window class. TearDown does not
    // know this one, which is why the test destroys it itself.
    HWND hOpened = FindOwnVisibleWindow("#32770", NULL);
    ASSERT_NE((HWND)NULL, hOpened);
    EXPECT_NE((HWND)NULL, ::GetDlgItem(hOpened, IDC_INFO_TITLES)) << "the publishing dialog";
    ::DestroyWindow(hOpened);
}

TEST_F(InfoSendDialog, OpensWithUserCaptionAndAsksForItsTables)
{
    // Cleared first, so that finding the function there proves the install call set it.
    g_infoCommandHooks.pfnOpenInfoSend = NULL;
    InstallInfoSendLink();
    EXPECT_EQ(&OpenInfoSend, g_infoCommandHooks.pfnOpenInfoSend);
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    EXPECT_TRUE(p->IsWindowVisible());
    CString strCaption;
    p->GetWindowText(strCaption);
    EXPECT_EQ(0, strCaption.Find("资讯录入    账号:["));
    EXPECT_NE(-1, strCaption.Find("名称[发布员]"));
    ASSERT_NE(nullptr, p->GetEditor());
    EXPECT_TRUE(p->GetToolBar().IsWindowVisible());
    // Three text requests with the dialog as requester.
    const auto requests = m_pFrame->Of(3082);
    ASSERT_EQ(3u, requests.size());
    const char* verbs[] = {"Action=getservicedetail\r\n", "Action=getdepartment\r\n", "Action=getrankinfo\r\n"};
    for (size_t i = 0; i < 3; i++)
    {
        // The requester at offset 4 is what an answer repeats to find its way back to this dialog;
        // the request text starts at 20.
        EXPECT_EQ(AddressToField32(p), *(const DWORD*)&requests[i][4]);
        EXPECT_EQ(0, memcmp(&requests[i][20], verbs[i], strlen(verbs[i]))) << i;
    }
    // The star box selects the user's grade (three stars).
    CComboBox* pStar = Box(IDC_INFO_STAR);
    ASSERT_EQ(5, pStar->GetCount());
    EXPECT_EQ(0x02000000, (long)pStar->GetItemData(pStar->GetCurSel()));
    // Without columns the refresh sends nothing; the column box is empty.
    EXPECT_EQ(0, Box(IDC_INFO_COLUMN)->GetCount());
    EXPECT_TRUE(m_pFrame->Of(0x8FFE).empty());
    // The service answer fills it, writes the column file and asks for both columns at once.
    GiveColumns();
    ASSERT_EQ(2, Box(IDC_INFO_COLUMN)->GetCount());
    CString strColumn;
    Box(IDC_INFO_COLUMN)->GetLBText(0, strColumn);
    EXPECT_STREQ("公告", strColumn);
    char szValue[64] = "";
    // The column file is keyed by column id, here 13 for the second row of the service answer.
    GetPrivateProfileStringA("资讯类别", "13", "", szValue, sizeof(szValue),
                             GetSysPath(SYSPATH_SETTING) + "ServiceTree.ini");
    EXPECT_STREQ("13\\13;13\\%s", szValue);
    const auto composites = m_pFrame->Of(0x8FFE);
    ASSERT_EQ(1u, composites.size());
    const std::vector<BYTE>& c = composites[0];
    // A composite holds a count at 16, then one short length for each part, then the parts. With
    // two parts the lengths take 18 to 21, so the first part starts at 18 + 2 * 2 = 22 and the
    // second lies its length further on.
    ASSERT_EQ(2, *(const short*)&c[16]);
    const short nFirst = *(const short*)&c[18];
    const BYTE* pFirst = &c[22];
    EXPECT_EQ(1282, *(const WORD*)pFirst);
    EXPECT_EQ(AddressToField32(p), *(const DWORD*)(pFirst + 4));
    EXPECT_EQ(1282, *(const WORD*)(pFirst + nFirst));
    // Both parts carry the same serial. If the second had raised it, the answer to the first would
    // count as outdated and be dropped.
    EXPECT_EQ(pFirst[2], pFirst[nFirst + 2]);
    // An answer with another verb, no error number or too few lines changes nothing.
    std::vector<BYTE> bad = ServiceText("Action=getservicedetail\r\nerrorno=0\r\ncount=1\r\ngetservicedetail=1|资讯|14|x|y\r\n");
    // What is tried here is errorno=0, where the accepted answer had 1. Column 14 must not get in,
    // and the two known columns must stay.
    Deliver(bad);
    EXPECT_EQ(2, Box(IDC_INFO_COLUMN)->GetCount());
    // The dialog wrote this file into the settings folder; removing it keeps it from later tests.
    DeleteFileA(GetSysPath(SYSPATH_SETTING) + "ServiceTree.ini");
}

TEST_F(InfoSendDialog, TitleListShowsOwnItemsInStateColoursAndSortsByColumn)
{
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    std::vector<InfoItem> items = {Item(1, 0, "[公告] 新的"),       Item(2, 5, "[公告] 作废已审"),
                                   Item(3, 8, "[公告] 退回"),       Item(4, 9, "[公告] 退回已审"),
                                   Item(5, 1, "[公告] 已审"),       Item(6, 0, "[公告] 分部", OPERATOR, 2),
                                   Item(7, 0, "[公告] 他人", 102),  Item(8, 2, "[公告] 删除")};
    items.push_back(Item(9, 0, "[公告] 不可读"));
    items.back().cState = 1;
    std::vector<BYTE> answer = TitleAnswer(items);
    // Nine items go in and three must fall out: 6 belongs to another department, 7 to another
    // author, and 9 has its state byte set.
    Deliver(answer);
    // Only the author's own department's readable items.
    ASSERT_EQ(6, p->GetTitleList().GetItemCount());
    std::vector<long> ids;
    for (INT_PTR i = 0; i < p->GetEntries().GetSize(); i++)
        ids.push_back(p->GetEntries()[i]->id);
    // Newest first (title lines descending).
    EXPECT_EQ((std::vector<long>{8, 5, 4, 3, 2, 1}), ids);
    // The bits have a rank. 5 is 4 and 1 together and shows the yellow of a voided item, so 4
    // beats 1; 9 is 8 and 1 together and shows the green of a reviewed one, so 1 beats 8.
    const struct
    {
        long lId;
        COLORREF cr;
    } colours[] = {{1, RGB(63, 127, 255)}, {2, RGB(200, 200, 0)}, {3, RGB(255, 0, 0)},
                   {4, RGB(0, 255, 100)},  {5, RGB(0, 255, 100)}, {8, RGB(0, 127, 255)}};
    for (const auto& c : colours)
        for (INT_PTR i = 0; i < p->GetEntries().GetSize(); i++)
            if (p->GetEntries()[i]->id == c.lId)
                EXPECT_EQ(c.cr, p->GetLineColor((int)i)) << c.lId;
    // The entries keep their place in the answer.
    EXPECT_EQ(7, p->GetEntries()[0]->index);
    // The label counts flags 8 alone: one item, in red.
    EXPECT_EQ("存在退回资讯  [个数:1]", Text(p->GetReturnedText()));
    EXPECT_EQ(RGB(255, 0, 0), p->GetReturnedColor());
    // Row 2 is item 4 with flags 9: the reviewed bit decides the text although the returned bit is
    // set as well.
    EXPECT_EQ("已审核", Text(p->GetTitleList().GetItemText(2, 1)));
    // Column 0 clicked twice: ascending, then descending; another column starts ascending.
    NMLISTVIEW click = {};
    click.hdr.hwndFrom = p->GetTitleList().m_hWnd;
    click.hdr.idFrom = IDC_INFO_TITLES;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iSubItem = 0;
    // The header click is made up by hand and sent as the list control would send it, so the
    // dialog's own handler does the sorting.
    p->SendMessage(WM_NOTIFY, IDC_INFO_TITLES, (LPARAM)&click);
    EXPECT_EQ(1, p->GetEntries()[0]->id);
    p->SendMessage(WM_NOTIFY, IDC_INFO_TITLES, (LPARAM)&click);
    EXPECT_EQ(8, p->GetEntries()[0]->id);
    click.iSubItem = 1;
    p->SendMessage(WM_NOTIFY, IDC_INFO_TITLES, (LPARAM)&click);
    EXPECT_EQ("未审核", Text(p->GetTitleList().GetItemText(0, 1)));
    click.iSubItem = 9;   // clamped to the last column
    p->SendMessage(WM_NOTIFY, IDC_INFO_TITLES, (LPARAM)&click);
    EXPECT_EQ(6, p->GetTitleList().GetItemCount());
    // An answer that claims more than it holds is ignored whole.
    std::vector<BYTE> overclaim = TitleAnswer({Item(20, 0, "[公告] 多")});
    *(long*)&overclaim[416] += 1;
    // The claim is one byte above the data, which is enough to refuse the packet even though its
    // one item is complete.
    Deliver(overclaim);
    EXPECT_EQ(6, p->GetTitleList().GetItemCount());
    // So is one with an older serial.
    std::vector<BYTE> old = TitleAnswer({Item(21, 0, "[公告] 旧")});
    // The serial is a single byte; the cast lets 0 - 1 wrap round to 255 and so still differ from
    // the current one.
    old[2] = (BYTE)(AdvanceRequestIndex(0) - 1);
    Deliver(old);
    EXPECT_EQ(6, p->GetTitleList().GetItemCount());
    // None claimed from the label when no item is returned.
    std::vector<BYTE> none = TitleAnswer({});
    // No answer is delivered after this click, so the empty list and the changed label come from
    // the refresh itself.
    p->SendDlgItemMessage(IDC_INFO_REFRESH, BM_CLICK, 0, 0);
    EXPECT_EQ(0, p->GetTitleList().GetItemCount());
    EXPECT_EQ("没有退回资讯.", Text(p->GetReturnedText()));
    EXPECT_EQ(RGB(63, 127, 255), p->GetReturnedColor());
}

namespace {

// The seconds stand at 58 on purpose. Two seconds later it is 08:31:00, so the packet must say
// 83100; adding 2 to the digits without a carry would give 83060.
SYSTEMTIME g_clock = {2024, 1, 5, 5, 8, 30, 58, 0};
// The time never moves on by itself, so a difference between two attachment ids must come from the
// dialog.
void FixedClock(SYSTEMTIME* pTime)
{
    *pTime = g_clock;
}

} // namespace

TEST_F(InfoSendDialog, PublishSendsTitleInColumnWithRisingAttachmentIds)
{
    InfoClockFn pOld = g_pfnInfoClock;
    g_pfnInfoClock = &FixedClock;
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    GiveColumns();
    // The name of the chosen column is put before the title in brackets, which turns abc into [公告]
    // abc.
    Box(IDC_INFO_COLUMN)->SetCurSel(0);
    p->SetDlgItemText(IDC_INFO_TITLE, "abc");
    p->GetEditor()->SetHtml("<P>正文</P>");
    Box(IDC_INFO_CREDIT)->SetCurSel(0);
    p->SetDlgItemText(IDC_INFO_CREDIT_NAME, "张三");
    ASSERT_TRUE(Add(File("a.txt", 3, 'a')));
    // The two files have 3 and 2 bytes with different contents, so both the order and the total of
    // 5 can be seen in the packet below.
    ASSERT_TRUE(Add(File("b.bin", 2, 'b')));
    // Opening the dialog and filling the columns has sent packets already; counting from here
    // leaves them out.
    const size_t nBefore = m_pFrame->m_sent.size();
    Click(IDOK);
    const auto sent = m_pFrame->Of(3078, nBefore);
    ASSERT_EQ(1u, sent.size());
    const std::vector<BYTE>& packet = sent[0];
    const long lPayload = *(const long*)&packet[4];
    // What follows the 20-byte header must fill whole blocks of 8 bytes. As 20 % 8 is 4, both
    // branches ask for the same thing: a total that leaves 4 when divided by 8.
    EXPECT_EQ(0u, packet.size() % 8 == 4 ? 0u : (packet.size() - 20) % 8);
    const BYTE* pPayload = &packet[20];
    // The item takes the 256 bytes from 4 to 259 of the payload; the length of the text part
    // follows at 260 and the text itself starts at 284.
    const InfoItem* pItem = (const InfoItem*)(pPayload + 4);
    EXPECT_STREQ("[公告] abc", pItem->szTitle);
    EXPECT_EQ(1, pItem->lService);
    EXPECT_EQ(0, pItem->lStatus);
    EXPECT_EQ(0x02000000, pItem->lGrade);
    EXPECT_EQ(1, pItem->lGroup);
    EXPECT_EQ(OPERATOR, pItem->lOperator);
    // The ids rise by one second; the date and time are the clock's plus two seconds.
    EXPECT_EQ(pItem->lSlots[0] + 1, pItem->lSlots[1]);
    EXPECT_EQ(0, pItem->lSlots[2]);
    EXPECT_EQ(20240105, pItem->lDate);
    EXPECT_EQ(83100, pItem->lTime);
    const long lTextPart = *(const long*)(pPayload + 260);
    // The text part ends with two name entries of 82 bytes, 164 in all, and two bytes stand before
    // them. Taking off 164 + 2 leaves the page text with its credit header.
    const std::string strText((const char*)pPayload + 284, (size_t)lTextPart - 2 - 164);
    EXPECT_EQ(0u, strText.find("<P>正文</P>") == std::string::npos ? 1u : 0u) << strText;
    InfoRequestHeader credit;
    // The credit header is the last 70 bytes of the text. It is binary, so it is copied into the
    // struct and not searched as text.
    memcpy(&credit, strText.data() + strText.size() - 70, 70);
    EXPECT_EQ(1, credit.cKind);
    EXPECT_STREQ("张三", credit.GetText2());
    // The names begin 164 bytes before the end of the text part, the first attachment first.
    EXPECT_STREQ("a.txt", (const char*)pPayload + 284 + lTextPart - 164);
    // File data follows the names without separators, in list order: three bytes of a, then two of
    // b.
    EXPECT_EQ(std::string("aaabb"), std::string((const char*)pPayload + 284 + lTextPart, 5));
    // The length at offset 4 leaves out the padding to 8 bytes: 284 before the text part, the part
    // itself, 5 bytes of data and one more at the end.
    EXPECT_EQ(lPayload, (long)(284 + lTextPart + 5 + 1));
    // Showing that item again gives abc back in the title box.
    InfoItem shown = *pItem;
    // The entry may live on the stack, because SendMessage returns after the dialog has finished
    // with it.
    InfoListEntry entry(7, shown, 0);
    p->SendMessage(WM_LIST_NOTIFY, WM_LBUTTONDBLCLK, (LPARAM)&entry);
    CString strTitle;
    p->GetDlgItemText(IDC_INFO_TITLE, strTitle);
    // The bracketed column name is taken off again. If it stayed, publishing once more would put a
    // second one in front.
    EXPECT_STREQ("abc", strTitle);
    // An empty title sends nothing.
    p->SetDlgItemText(IDC_INFO_TITLE, "  ");
    const size_t nAfter = m_pFrame->m_sent.size();
    Click(IDOK);
    EXPECT_TRUE(m_pFrame->Of(3078, nAfter).empty());
    g_pfnInfoClock = pOld;
}

TEST_F(InfoSendDialog, PublishAnswerEmptiesTheFormWhoeverSent)
{
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    p->SetDlgItemText(IDC_INFO_TITLE, "abc");
    ASSERT_TRUE(Add(File("a.txt", 3)));
    std::vector<BYTE> answer(20, 0);
    *(WORD*)&answer[0] = 3078;
    *(DWORD*)&answer[4] = 0x1234;
    // Both the serial and the requester set above are wrong for this dialog. Title and attachment
    // answers are checked for the serial; this answer must work without it.
    answer[2] = (BYTE)(AdvanceRequestIndex(0) + 7);
    Deliver(answer);
    CString strTitle;
    p->GetDlgItemText(IDC_INFO_TITLE, strTitle);
    EXPECT_STREQ("", strTitle);
    EXPECT_EQ(0, p->GetAttachments().GetSize());
    EXPECT_EQ(0, p->GetAttachmentList().GetItemCount());
    // The used bytes must go back to 0 with the list, or the next item would start with less room
    // for attachments.
    EXPECT_EQ(0u, p->GetUsedBytes());
}

TEST_F(InfoSendDialog, AttachmentLimits)
{
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    // Exactly 4,194,304 bytes in all are taken.
    ASSERT_TRUE(Add(File("big.dat", 4194304 - 10)));
    ASSERT_TRUE(Add(File("small.dat", 10)));
    // 4194304 is 4 * 1024 * 1024. Filling it to the last byte shows that the limit itself is still
    // allowed.
    EXPECT_EQ(4194304u, p->GetUsedBytes());
    // 10 bytes are 10 / 1024 = 0.0098 KB, shown with three decimals as 0.010.
    EXPECT_EQ("small.dat    [0.010 KB]", Text(p->GetAttachmentList().GetItemText(1, 0)));
    // One byte more is refused with the space left.
    const std::string strOne = File("one.dat", 1);
    EXPECT_EQ("上传附件（one.dat）1字节大于剩余附件空间0字节！", Said([&] { Add(strOne); }));
    EXPECT_EQ(2, p->GetAttachments().GetSize());
    // Clearing also gives back the space; with the total still at the limit the 5 bytes of x.txt
    // would be refused.
    p->ClearAttachments();
    // The same name in another folder and case, program kinds and empty files are dropped silently.
    ASSERT_TRUE(Add(File("x.txt", 5)));
    // File() does not create folders, so this one must exist before sub\X.TXT is written.
    CreateDirectoryA((m_strFolder + "sub").c_str(), NULL);
    EXPECT_FALSE(Add(File("sub\\X.TXT", 6)));
    EXPECT_FALSE(Add(File("x.EXE", 6)));
    EXPECT_FALSE(Add(File("y.com", 6)));
    EXPECT_FALSE(Add(File("z.Bat", 6)));
    EXPECT_FALSE(Add(File("empty.txt", 0)));
    EXPECT_FALSE(Add(m_strFolder + "missing.txt"));
    EXPECT_EQ(1, p->GetAttachments().GetSize());
    // With x.txt this makes four attachments, the most the dialog takes.
    ASSERT_TRUE(Add(File("2.txt", 1)));
    ASSERT_TRUE(Add(File("3.txt", 1)));
    ASSERT_TRUE(Add(File("4.txt", 1)));
    // The fifth: the message with 4, nothing else.
    p->m_strNextFile = File("5.txt", 1).c_str();
    // Goes through the button, since the message about the number is expected on that route.
    EXPECT_EQ("不能超过4个附件！！", Said([&] { Click(IDC_INFO_ADD_ATTACHMENT); }));
    EXPECT_EQ(4, p->GetAttachments().GetSize());
    // Deleting the selected line takes its size off.
    p->GetAttachmentList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Click(IDC_INFO_DELETE_ATTACHMENT);
    EXPECT_EQ(3, p->GetAttachments().GetSize());
    EXPECT_EQ(3u, p->GetUsedBytes());
    Click(IDC_INFO_CLEAR_ATTACHMENTS);
    EXPECT_EQ(0, p->GetAttachmentList().GetItemCount());
}

TEST_F(InfoSendDialog, StoredItemFetchesAttachmentsInTurnAndNeverSendsTheReturnNote)
{
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    GiveColumns();
    // Flags 8 mark the item as returned. Its two slots belong to the two names in the content
    // below, in the same order.
    std::vector<BYTE> titles = TitleAnswer({Item(11, 8, "[公告] 退回的公告", OPERATOR, DEPARTMENT, {1704412800, 1704412801})});
    Deliver(titles);
    ASSERT_EQ(1, p->GetEntries().GetSize());
    const size_t nBefore = m_pFrame->m_sent.size();
    // The double click asks for the content alone; the attachments can be asked for once the
    // content has named them.
    p->SendMessage(WM_LIST_NOTIFY, WM_LBUTTONDBLCLK, (LPARAM)p->GetEntries()[0]);
    ASSERT_EQ(1u, m_pFrame->Of(1283, nBefore).size());
    // The content: text, credit header, two names.
    InfoRequestHeader credit;
    credit.Set(1, "作者", "李四");
    // Stored content has the order the publish packet uses: page text, 70-byte credit header, a
    // line end, then the name entries.
    std::string strContent = "<P>旧文</P>" + Text(credit.ToString()) + "\r\n";
    for (const char* pszName : {"资讯退回信息.TXT", "data.pdf"})
    {
        // A name entry is 80 bytes filled up with zeros and closed by a line end, 82 in all.
        std::string entry(82, '\0');
        memcpy(&entry[0], pszName, strlen(pszName));
        entry[80] = '\r';
        entry[81] = '\n';
        strContent += entry;
    }
    std::vector<BYTE> content = Answer(1283, strContent);
    Deliver(content);
    ASSERT_EQ(2, p->GetAttachmentList().GetItemCount());
    EXPECT_TRUE(p->IsFetchingAll());
    CString strName;
    p->GetDlgItemText(IDC_INFO_CREDIT_NAME, strName);
    EXPECT_STREQ("李四", strName);
    // The first attachment is asked for with the current serial and its id in the path.
    auto fetches = m_pFrame->Of(1287, nBefore);
    ASSERT_EQ(1u, fetches.size());
    EXPECT_EQ(AdvanceRequestIndex(0), fetches[0][2]);
    // The path field starts at offset 228. The first slot id stands in it in place of the file
    // name of the page.
    EXPECT_NE(std::string::npos, std::string((const char*)&fetches[0][228], 64).find("maint\\12\\1704412800"));
    // A submission now: the return note never blocks, but the unfetched pdf does.
    Box(IDC_INFO_COLUMN)->SetCurSel(0);
    const size_t nSubmit = m_pFrame->m_sent.size();
    EXPECT_EQ("请先下载所有的附件!!!!!", Said([&] { Click(IDOK); }));
    EXPECT_TRUE(m_pFrame->Of(3078, nSubmit).empty());
    // The refused submission sends one attachment request itself, beside the one already under
    // way.
    EXPECT_EQ(1u, m_pFrame->Of(1287, nSubmit).size());
    // The note arrives: shown in red in the note box; the pdf is asked for next.
    std::vector<BYTE> note = Answer(1287, "信息被[102][审核员]退回：请补充");
    Deliver(note);
    CString strNote;
    p->GetNoteBox().GetWindowText(strNote);
    EXPECT_STREQ("信息被[102][审核员]退回：请补充", strNote);
    EXPECT_EQ(RGB(255, 0, 0), p->GetNoteBox().GetTextColor());
    std::vector<BYTE> pdf = Answer(1287, "%PDF-1.4");
    Deliver(pdf);
    EXPECT_FALSE(p->IsFetchingAll());
    // The pdf is entry 1 because the note keeps its place at 0; its size is the 8 characters of
    // %PDF-1.4.
    EXPECT_EQ(8u, p->GetAttachments()[1]->dwSize);
    // Now the submission goes, with the pdf alone.
    const size_t nSend = m_pFrame->m_sent.size();
    Click(IDOK);
    const auto sent = m_pFrame->Of(3078, nSend);
    ASSERT_EQ(1u, sent.size());
    // The item lies 24 bytes into the packet: 20 of header and 4 of payload before it.
    const InfoItem* pItem = (const InfoItem*)&sent[0][24];
    // The note gets no id, so the pdf moves up into the first slot although it is second in the
    // list.
    EXPECT_NE(0, pItem->lSlots[0]);
    EXPECT_EQ(0, pItem->lSlots[1]);
    const std::string strPayload((const char*)&sent[0][20], sent[0].size() - 20);
    // The whole payload is searched, so the note's name may turn up neither among the names nor in
    // the text.
    EXPECT_EQ(std::string::npos, strPayload.find("资讯退回信息"));
    EXPECT_NE(std::string::npos, strPayload.find("data.pdf"));
}

TEST_F(InfoSendDialog, AttachmentAnswerAfterANewerContentRequestIsIgnored)
{
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    std::vector<BYTE> titles = TitleAnswer({Item(11, 0, "[公告] 一", OPERATOR, DEPARTMENT, {1704412800}),
                                            Item(12, 0, "[公告] 二", OPERATOR, DEPARTMENT, {1704412900})});
    Deliver(titles);
    p->SendMessage(WM_LIST_NOTIFY, WM_LBUTTONDBLCLK, (LPARAM)p->GetEntries()[0]);
    std::string entry(82, '\0');
    memcpy(&entry[0], "a.txt", 5);
    // This content has no credit header, and its name entry has no closing line end; one
    // attachment must still come out of it.
    std::vector<BYTE> content = Answer(1283, "<P>x</P>\r\n" + entry);
    Deliver(content);
    ASSERT_EQ(1, p->GetAttachmentList().GetItemCount());
    // Built while its serial is current, then outdated by the raise below, as an answer would be
    // that arrives after the user has opened another item.
    std::vector<BYTE> late = Answer(1287, "late");
    // A newer content request is built: the attachment answer of the old one is dropped.
    AdvanceRequestIndex(1);
    Deliver(late);
    // A size of 0 means that nothing has been fetched for this entry yet.
    EXPECT_EQ(0u, p->GetAttachments()[0]->dwSize);
    // One that claims more than it holds is dropped too.
    std::vector<BYTE> over = Answer(1287, "data", 5);
    Deliver(over);
    EXPECT_EQ(0u, p->GetAttachments()[0]->dwSize);
    std::vector<BYTE> good = Answer(1287, "data");
    Deliver(good);
    EXPECT_EQ(4u, p->GetAttachments()[0]->dwSize);
}

TEST_F(InfoSendDialog, VoidingRefusesReviewedItemsAndSendsTheStateChange)
{
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    std::vector<BYTE> titles = TitleAnswer({Item(1, 1, "[公告] 已审"), Item(2, 0, "[公告] 新的")});
    Deliver(titles);
    ASSERT_EQ(2, p->GetTitleList().GetItemCount());
    // The sort decides which row the reviewed item is on, so it is looked up by id; with two rows
    // the other one is 1 - nReviewed.
    int nReviewed = p->GetEntries()[0]->id == 1 ? 0 : 1;
    p->GetTitleList().SetItemState(nReviewed, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ("不能修改该资讯!!", Said([&] { Click(IDC_INFO_VOID); }));
    EXPECT_TRUE(m_pFrame->Of(3080).empty());
    // Taken out of the selection first, so that the next click acts on the unreviewed item alone.
    p->GetTitleList().SetItemState(nReviewed, 0, LVIS_SELECTED);
    p->GetTitleList().SetItemState(1 - nReviewed, LVIS_SELECTED, LVIS_SELECTED);
    Click(IDC_INFO_VOID);
    const auto changes = m_pFrame->Of(3080);
    ASSERT_EQ(1u, changes.size());
    // After the 20-byte header come two longs and the item: 4 + 4 + 256 = 264.
    ASSERT_EQ(20u + 264, changes[0].size());
    EXPECT_EQ(0, *(const long*)&changes[0][20]);
    EXPECT_EQ(1, *(const long*)&changes[0][24]);   // its place in the answer
    const InfoItem* pItem = (const InfoItem*)&changes[0][28];
    EXPECT_EQ(2, pItem->lService);
    // Voiding sets bit 4 in the item's status, so 0 becomes 4.
    EXPECT_EQ(4, pItem->lStatus);
    // No answer has been delivered, so the row changes as soon as the request is sent.
    EXPECT_EQ("已作废", Text(p->GetTitleList().GetItemText(1 - nReviewed, 3)));
    EXPECT_EQ(RGB(200, 200, 0), p->GetLineColor(1 - nReviewed));
}

TEST_F(InfoSendDialog, TitleHistoryKeepsTwentyMostRecentFirst)
{
    // The history is kept in the application's profile and outlives the dialog, so it is emptied
    // before the test and again at its end.
    AfxGetApp()->WriteProfileString("SendInfoSaveTitle", "SaveTitle", "");
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    // Titles 0 to 20 are 21, one more than the history holds, so title 0 must drop out and title 1
    // ends up last.
    for (int i = 0; i < 21; i++)
    {
        CString strTitle;
        strTitle.Format("标题%d", i);
        p->SetDlgItemText(IDC_INFO_TITLE, strTitle);
        p->SaveTitleHistory();
    }
    ASSERT_EQ(20, p->GetTitleHistory().GetSize());
    // Entries are stored in quotation marks; the title box itself holds the plain text.
    EXPECT_STREQ("\"标题20\"", p->GetTitleHistory()[0]);
    EXPECT_STREQ("\"标题1\"", p->GetTitleHistory()[19]);
    // This title is already in the history. Saving it again must move it to the front and not add
    // a second copy, so the count stays at 20.
    p->SetDlgItemText(IDC_INFO_TITLE, "标题5");
    p->SaveTitleHistory();
    EXPECT_EQ(20, p->GetTitleHistory().GetSize());
    EXPECT_STREQ("\"标题5\"", p->GetTitleHistory()[0]);
    EXPECT_EQ(20, Box(IDC_INFO_TITLE)->GetCount());
    // A new dialog reads them back.
    p->DestroyWindow();
    TestInfoSend* q = Open();
    ASSERT_NE((HWND)NULL, q->GetSafeHwnd());
    EXPECT_EQ(20, q->GetTitleHistory().GetSize());
    EXPECT_STREQ("\"标题5\"", q->GetTitleHistory()[0]);
    AfxGetApp()->WriteProfileString("SendInfoSaveTitle", "SaveTitle", "");
}

TEST_F(InfoSendDialog, ToolbarToggleAndClosing)
{
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    CRect rcFirst;
    p->GetEditor()->GetWindowRect(&rcFirst);
    // The number of toggles is a global that other dialogs may have raised, so it is set back for
    // the first command below to hide the toolbar.
    g_nInfoSendToolbarToggles = 0;
    p->SendMessage(WM_COMMAND, 33318, 0);
    EXPECT_FALSE(p->GetToolBar().IsWindowVisible());
    CRect rcGrown;
    p->GetEditor()->GetWindowRect(&rcGrown);
    // The editor takes over the 28 pixels the hidden toolbar leaves, growing upwards.
    EXPECT_EQ(rcFirst.top - 28, rcGrown.top);
    p->SendMessage(WM_COMMAND, 33318, 0);
    CRect rcBack;
    p->GetEditor()->GetWindowRect(&rcBack);
    EXPECT_EQ(rcFirst, rcBack);
    // 退出 hides; destroying the dialog ends nothing else.
    Click(IDCANCEL);
    // Closing just hides the window; the dialog goes on existing until DestroyWindow below.
    EXPECT_FALSE(::IsWindowVisible(m_hDialog));
    p->DestroyWindow();
    EXPECT_FALSE(::IsWindow(m_hDialog));
    m_pDialog = NULL;
    EXPECT_TRUE(::IsWindow(m_pMain->m_hWnd));
}

// The toolbar above the editor shows every one of its buttons, so its
// design-mode button can be clicked: unchecked, the editor shows the page
// through the renderer (browse mode); checked again, the editable view.
TEST_F(InfoSendDialog, WholeToolbarShowsAndItsDesignButtonTurnsToBrowseMode)
{
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    CHtmlEditor* pEditor = p->GetEditor();
    // The editor becomes ready while messages are pumped, so content is set after that.
    ASSERT_TRUE(PumpUntil([&] { return pEditor->IsReady(); }, "the editor ready"));
    pEditor->SetHtml("<P><B>weekly</B></P><P>body text</P><HR><UL><LI>item</LI></UL>");
    CHyperToolBar& bar = p->GetToolBar();
    CRect rcBar;
    bar.GetClientRect(&rcBar);
    EXPECT_EQ(28, rcBar.Height());
    // Width is compared with the layout of all buttons, and the loop below checks each right edge,
    // so a button cut off at the end is noticed.
    EXPECT_GE(rcBar.Width(), bar.GetLayoutSize().cx) << "the toolbar narrower than its buttons";
    CRect rcEditor;
    pEditor->GetWindowRect(&rcEditor);
    EXPECT_EQ(rcEditor.Width(), rcBar.Width()) << "the toolbar as wide as the editor";
    for (int i = 0; i < bar.GetCount(); i++)
    {
        CRect rcItem;
        bar.GetItemRect(i, &rcItem);
        EXPECT_LE(rcItem.right, rcBar.right) << "button " << i << " cut off";
    }
    // The dialog is as wide as the toolbar and its own controls need.
    CRect rcDialog, rcScreen;
    p->GetWindowRect(&rcDialog);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcScreen, 0);
    EXPECT_LE(rcDialog.Width(), rcScreen.Width());

    const int nDesign = bar.CommandToIndex(33393);
    ASSERT_GE(nDesign, 0);
    // Works out the button's screen position anew at each call, so it can serve both clicks even
    // if the bar has moved.
    auto DesignButton = [&](POINT& pt) {
        CRect rc;
        bar.GetItemRect(nDesign, &rc);
        bar.ClientToScreen(&rc);
        pt = Centre(rc);
        return true;
    };
    // The button must show design mode before the click; otherwise the click would turn it on and
    // not off.
    ASSERT_TRUE(PumpUntil([&] { return bar.GetToolBarCtrl().IsButtonChecked(33393) != FALSE; },
                          "the design-mode button checked"));
    ASSERT_TRUE(ClickWhenReady(bar.m_hWnd, DesignButton, "the design-mode button"));
    CHtmlWnd& browser = pEditor->GetBrowseWindow();
    // View mode 2126 is the rendered page and 2127 the editable one. A layout is asked for as
    // well, because the text search below needs it.
    ASSERT_TRUE(PumpUntil(
        [&] { return pEditor->GetViewMode() == 2126 && browser.IsWindowVisible() && browser.GetLayout() != nullptr; },
        "browse mode"));
    EXPECT_FALSE(pEditor->IsWindowVisible());
    EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonChecked(33393));
    // The page painted: ink where the renderer laid out the body text, once
    // the layout holds it and the window has nothing left to paint (its
    // paint comes after the messages queued before it).
    const CHtmlLayout::Item* pText = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // The pointer leads into the current layout. It is reset at each poll so that none
            // from a replaced layout is kept.
            pText = nullptr;
            if (browser.GetLayout() != nullptr)
                for (const CHtmlLayout::Item& item : browser.GetLayout()->Items())
                    if (item.kind == CHtmlLayout::Item::TEXT && item.text.find(L"body text") != std::wstring::npos)
                        pText = &item;
            return pText != nullptr && !::GetUpdateRect(browser.m_hWnd, NULL, FALSE);
        },
        "the page painted"));
    int cx = 0, cy = 0;
    // The picture starts at the window's corner, but the layout counts from the client area. The
    // text rectangle is therefore moved by the distance between the two, which covers borders.
    const std::vector<DWORD> shot = CaptureWindow(browser.m_hWnd, false, cx, cy);
    CRect rcClient, rcWindow;
    browser.GetClientRect(&rcClient);
    browser.ClientToScreen(&rcClient);
    browser.GetWindowRect(&rcWindow);
    CRect rcInk = pText->rc;
    rcInk.OffsetRect(rcClient.left - rcWindow.left, rcClient.top - rcWindow.top);
    int nInk = 0;
    // The range is cut to the picture, so text reaching beyond the window cannot index outside the
    // pixels.
    for (int y = std::max(0L, rcInk.top); y < std::min((LONG)cy, rcInk.bottom); ++y)
        for (int x = std::max(0L, rcInk.left); x < std::min((LONG)cx, rcInk.right); ++x)
        {
            const DWORD c = shot[(size_t)y * cx + x];
            // A pixel counts as ink if its red, green and blue add up to less than 300 of 765, so
            // white paper and pale smoothing at the letter edges stay out.
            nInk += ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 300 ? 1 : 0;
        }
    EXPECT_GT(nInk, 10);
    SaveWindowPicture(p->m_hWnd, ModuleFolder() + "infosend-browse.png");

    ASSERT_TRUE(ClickWhenReady(bar.m_hWnd, DesignButton, "the design-mode button again"));
    ASSERT_TRUE(PumpUntil([&] { return pEditor->GetViewMode() == 2127 && pEditor->IsWindowVisible(); },
                          "design mode again"));
    EXPECT_FALSE(browser.IsWindowVisible());
}

// EnumChildWindows also visits children of children, so windows inside the editor and toolbar are
// collected too. Returning TRUE keeps the walk going.
static BOOL CALLBACK CollectVisibleChild(HWND hWnd, LPARAM lParam)
{
    if (::IsWindowVisible(hWnd))
        ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

// On a 1024 x 768 screen the whole dialog shows: every window in it lies
// inside it, and its own controls, the editor and its toolbar lie apart.
TEST_F(InfoSendDialog, FitsA1024By768ScreenWithEveryControlInside)
{
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    CHtmlEditor* pEditor = p->GetEditor();
    ASSERT_TRUE(PumpUntil([&] { return pEditor->IsReady(); }, "the editor ready"));
    CRect rcDialog, rcClient;
    p->GetWindowRect(&rcDialog);
    p->GetClientRect(&rcClient);
    p->ClientToScreen(&rcClient);
    EXPECT_LE(rcDialog.Width(), 1024);
    EXPECT_LE(rcDialog.Height(), 768);
    std::vector<HWND> windows;
    ::EnumChildWindows(p->m_hWnd, CollectVisibleChild, (LPARAM)&windows);
    // Guards against an empty walk, with which the loop below would pass without checking
    // anything.
    ASSERT_GT(windows.size(), 20u);
    for (HWND h : windows)
    {
        CRect rc, rcIn;
        ::GetWindowRect(h, &rc);
        // A window lies wholly inside the client area exactly when cutting it with that area
        // leaves it unchanged.
        rcIn.IntersectRect(rc, rcClient);
        EXPECT_EQ(rc, rcIn) << "window " << ::GetDlgCtrlID(h) << " reaches out of the dialog";
    }
    const int ids[] = {IDC_INFO_TITLE, IDC_INFO_COLUMN, IDC_INFO_STAR, IDC_INFO_CREDIT, IDC_INFO_CREDIT_NAME,
                       IDC_INFO_CLEAR, IDOK, IDC_INFO_REVIEW, IDCANCEL, IDC_INFO_TITLES, IDC_INFO_ATTACHMENTS,
                       IDC_INFO_ADD_ATTACHMENT, IDC_INFO_DELETE_ATTACHMENT, IDC_INFO_CLEAR_ATTACHMENTS, IDC_INFO_NOTE,
                       IDC_INFO_RETURNED, IDC_INFO_ALL_COLUMNS, IDC_INFO_UNREVIEWED, IDC_INFO_AUTO_REFRESH,
                       IDC_INFO_AUTO_LOAD, IDC_INFO_REFRESH, IDC_INFO_VOID};
    std::vector<std::pair<std::string, CRect>> parts;
    for (int nId : ids)
    {
        CWnd* pItem = p->GetDlgItem(nId);
        ASSERT_NE(nullptr, pItem) << nId;
        if (!pItem->IsWindowVisible())
            continue;
        CRect rc;
        pItem->GetWindowRect(&rc);
        parts.push_back({std::to_string(nId), rc});
    }
    CRect rcEditor, rcBar;
    pEditor->GetWindowRect(&rcEditor);
    p->GetToolBar().GetWindowRect(&rcBar);
    parts.push_back({"editor", rcEditor});
    parts.push_back({"toolbar", rcBar});
    // 22 controls, the editor and the toolbar make 24 parts; at most four may be hidden before the
    // overlap check counts as too thin.
    EXPECT_GE(parts.size(), 20u);
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t k = i + 1; k < parts.size(); ++k)
        {
            CRect rcBoth;
            // Rectangles that merely touch have an empty intersection, so neighbours may share an
            // edge.
            EXPECT_FALSE(rcBoth.IntersectRect(parts[i].second, parts[k].second))
                << parts[i].first << " and " << parts[k].first << " overlap";
        }
    // The attachments lie below the editor, beside the title list.
    CRect rcAttachments, rcTitles;
    p->GetDlgItem(IDC_INFO_ATTACHMENTS)->GetWindowRect(&rcAttachments);
    p->GetDlgItem(IDC_INFO_TITLES)->GetWindowRect(&rcTitles);
    EXPECT_GE(rcAttachments.top, rcEditor.bottom);
    EXPECT_GE(rcAttachments.left, rcTitles.right);
    SaveWindowPicture(p->m_hWnd, ModuleFolder() + "infosend-1024.png");
}

TEST_F(InfoSendDialog, TitleListDrawsTheStateColours)
{
    TestInfoSend* p = Open();
    ASSERT_NE((HWND)NULL, p->GetSafeHwnd());
    GiveColumns();
    std::vector<BYTE> titles = TitleAnswer({Item(1, 0, "[公告] 新的资讯"), Item(2, 5, "[公告] 作废的资讯"),
                                            Item(3, 8, "[公告] 退回的资讯", OPERATOR, DEPARTMENT, {1704412800})});
    Deliver(titles);
    ASSERT_EQ(3, p->GetTitleList().GetItemCount());
    p->SetDlgItemText(IDC_INFO_TITLE, "abc");
    p->GetEditor()->SetHtml("<P>模拟正文</P>");
    // The picture is taken from the window as painted, so the repaint must be over first.
    RepaintAndWait(p->m_hWnd);
    int nWidth = 0, nHeight = 0;
    const std::vector<DWORD> pixels = CaptureWindow(p->GetTitleList().m_hWnd, true, nWidth, nHeight);
    ASSERT_FALSE(pixels.empty());
    auto Has = [&](COLORREF cr) {
        // A COLORREF keeps red in its lowest byte, a captured pixel has it in the third. RGB(255,
        // 0, 0) is 0x0000FF as a COLORREF and is looked for as 0xFF0000.
        const DWORD dw = (DWORD)(GetRValue(cr) << 16 | GetGValue(cr) << 8 | GetBValue(cr));
        return std::count(pixels.begin(), pixels.end(), dw) > 0;
    };
    // The blue of a new item, the yellow of a voided one and the red of a returned one must each
    // occur as an exact pixel value, which shows the colours reach the screen and not just
    // GetLineColor.
    EXPECT_TRUE(Has(RGB(63, 127, 255)));
    EXPECT_TRUE(Has(RGB(200, 200, 0)));
    EXPECT_TRUE(Has(RGB(255, 0, 0)));
    SaveWindowPicture(p->m_hWnd, ModuleFolder() + "infosend.png");
}
