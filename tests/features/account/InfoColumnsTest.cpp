// The information-column dialog: the telephone and e-mail checks; the
// dialog without a link (red status, nothing sent); the list answers it
// takes (only complete 0x0C0A answers for itself) fill the tree and select
// the initial item depth-first; OK checks the form in order, showing each
// message after its handler with the focus on the field; a submission's
// answer shows its error_info; and command 30067 of a page frame runs the
// dialog in its reservation mode against the test server, which receives
// the reservation with the e-mail's separators blanked.
#include "market/LinkTestSupport.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "controls/Text.h"
#include "features/account/AccountRes.h"
#include "features/account/DlgMQZiXunInfo.h"
#include "market/ServerKind.h"
#include "market/UserServiceCodec.h"
#include "pages/AccountHooks.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "support/PngWriter.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "support/ListenerAnswers.h"

using namespace linktest;

namespace {

// The separator goes after each field of an answer text; the tests build their texts through
// Fields, so that rows and columns are cut at the same byte everywhere.
const char SEP = '\x01';

std::string Fields(const std::vector<std::string>& fields)
{
    // The separator also follows the last field, so an empty field keeps its place: {"2", "午评",
    // ""} ends in two separators in a row. Dropping the final one would make the last column of a
    // table look cut off.
    std::string s;
    for (const std::string& field : fields)
        s += field + SEP;
    return s;
}

// A whole 0x0C0A answer packet for the caller: the 20-byte packet head, the
// 16-byte header with its check word, the 19-byte body header, the text.
std::vector<BYTE> AnswerPacket(DWORD dwCaller, short nFunction, const std::string& strText, long lResult = 0)
{
    // The body header is cleared first, so that the fields not set below are zero and do not carry
    // stack bytes into the packet.
    ServiceBodyHeader body;
    memset(&body, 0, sizeof(body));
    body.cVersion = 1;
    body.wOne = 1;
    body.nFunction = nFunction;
    body.dwCaller = dwCaller;
    body.dwTextLength = (DWORD)strText.size();
    body.lResult = lResult;
    // The text starts at byte 20 + 16 + 19 = 55, and the vector is zero-filled, so the packet and
    // header bytes that are not written stay zero.
    std::vector<BYTE> bytes(20 + 16 + sizeof(body) + strText.size());
    const WORD wType = PACKET_USER_SERVICE;
    memcpy(bytes.data(), &wType, 2);
    memcpy(bytes.data() + 4, &dwCaller, 4);
    BYTE* pHead = bytes.data() + 20;
    // The length counts the body header and the text but not the two heads before them, and is
    // stored high byte first. A text of 300 bytes gives 319, hence 00 00 01 3F.
    const DWORD dwBody = (DWORD)(sizeof(body) + strText.size());
    pHead[4] = (BYTE)(dwBody >> 24);
    pHead[5] = (BYTE)(dwBody >> 16);
    pHead[6] = (BYTE)(dwBody >> 8);
    pHead[7] = (BYTE)dwBody;
    memset(pHead + 8, 0x2A, 4);
    // The check word is computed from the header itself, so the length and the four filler bytes
    // must be in place before this call; changing them afterwards would leave the packet with a
    // check word that no longer fits.
    const DWORD dwCheck = ServiceCheckWord(pHead);
    memcpy(pHead + 12, &dwCheck, 4);
    memcpy(pHead + 16, &body, sizeof(body));
    memcpy(pHead + 16 + sizeof(body), strText.data(), strText.size());
    return bytes;
}

// Hands the packet to the dialog as the link's event record. SendMessage returns after the handler
// has run, so callers can look at the tree at once, and the record and packet need to live only
// for the call.
LRESULT Deliver(CWnd& dialog, std::vector<BYTE>& packet, long lState = COMM_DATA_COMPLETE)
{
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = lState;
    // Both lengths are the whole packet size even when lState is COMM_DATA_RECEIVING. The state
    // alone marks such an answer as unfinished, which is what the test of a partial answer relies
    // on.
    record.lTotal = record.lReceived = (long)packet.size();
    record.pPacket = packet.data();
    return dialog.SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
}

std::string TextOf(HWND hWnd)
{
    // The buffer holds 511 bytes and the terminator; a longer text would come back cut. A window
    // without text gives an empty string.
    char sz[512] = "";
    GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

std::string ItemText(CWnd& dialog, UINT nId)
{
    return TextOf(dialog.GetDlgItem(nId)->GetSafeHwnd());
}

// The message boxes this thread shows while the condition is awaited: a
// timer answers each with OK and keeps its text.
std::vector<std::string>* s_pBoxes = NULL;
// The dialog under test has the window class of a message box, "#32770", so it is told apart by
// its handle and left out of the search.
HWND s_hNotBox = NULL;

// Takes a visible "#32770" window with a control 0xFFFF, the ID of a message box's text, as a box.
// It records "caption|text", the form the expected strings in the tests have, and goes on
// enumerating.
BOOL CALLBACK AnswerBox(HWND hWnd, LPARAM)
{
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (hWnd == s_hNotBox || !IsWindowVisible(hWnd) || lstrcmpA(szClass, "#32770") != 0 ||
        GetDlgItem(hWnd, 0xFFFF) == NULL || GetPropA(hWnd, "answered") != NULL)
        return TRUE;
    // The OK below is only posted, so the box can still be open at the next tick of the timer. The
    // property marks it as handled; without it the same box would be recorded and answered twice.
    SetPropA(hWnd, "answered", (HANDLE)1);
    char szText[256] = "";
    GetDlgItemTextA(hWnd, 0xFFFF, szText, sizeof(szText));
    s_pBoxes->push_back(TextOf(hWnd) + "|" + szText);
    PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK BoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // KillTimer does not take back a WM_TIMER already in the queue, so a late call can arrive
    // after Boxes has cleared the pointer.
    if (s_pBoxes != NULL)
        EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
}

// Looks for a box as AnswerBox does but ignores the "answered" property: a box that has its answer
// and is not yet gone must still count as open.
BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
{
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (hWnd != s_hNotBox && IsWindowVisible(hWnd) && lstrcmpA(szClass, "#32770") == 0 &&
        GetDlgItem(hWnd, 0xFFFF) != NULL)
        *(bool*)lParam = true;
    return TRUE;
}

bool BoxOpen(HWND hDialog)
{
    // The excluded window is set here as well, so the search does not depend on an earlier call of
    // Boxes.
    s_hNotBox = hDialog;
    bool bOpen = false;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, (LPARAM)&bOpen);
    return bOpen;
}

// The boxes shown until one came (nExpected 1), or (nothing expected) while
// what waits in the queue runs: the dialog posts itself the showing of a
// box, which comes up and is answered meanwhile.
std::vector<std::string> Boxes(HWND hDialog, int nExpected)
{
    std::vector<std::string> boxes;
    // The timer callback has no parameter for user data, so it reaches this local vector through
    // the static pointer. The pointer must be cleared before the function returns, or a late tick
    // would write into a dead vector.
    s_pBoxes = &boxes;
    s_hNotBox = hDialog;
    UINT_PTR nTimer = SetTimer(NULL, 0, 30, BoxTimer);
    if (nExpected > 0)
        EXPECT_TRUE(testsupport::PumpUntil([&] { return (int)boxes.size() >= nExpected; }, "a message box"));
    else
        EXPECT_TRUE(testsupport::PumpThroughQueue());
    // The box's loop ends when its answer is taken.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !BoxOpen(hDialog); }, "the box to close"));
    // The timer has to run until the last box is closed, since a box that came up during the
    // second wait would otherwise find nobody to answer it.
    KillTimer(NULL, nTimer);
    s_pBoxes = NULL;
    return boxes;
}

// Opens the dialog modeless for one test and destroys its window at the end of the scope, so that
// the test itself keeps control between messages and can deliver answers by hand.
struct OpenDialog
{
    explicit OpenDialog(int nMode, int nInitial = -1)
    {
        // The order matters: the messages are registered before any is sent, and the mode and
        // initial item are set before Create, because the dialog's initialisation runs inside that
        // call and would otherwise see the default values.
        RegisterProgramMessages();
        dialog.m_nMode = nMode;
        dialog.m_nInitialItem = nInitial;
        bCreated = dialog.Create(IDD_MQ_ZIXUN_INFO, NULL) != FALSE;
        if (bCreated)
            dialog.ShowWindow(SW_SHOW);
    }
    ~OpenDialog()
    {
        // The handle is NULL when Create failed or the window is already gone, and then there is
        // nothing to destroy. The window must go before the dialog member does.
        if (dialog.GetSafeHwnd() != NULL)
            dialog.DestroyWindow();
    }
    // The dialog's own address, as a 32-bit field, is the caller word by which it knows its
    // answers. Caller() + 1 therefore serves as the word of somebody else.
    DWORD Caller() { return AddressToField32(&dialog); }
    HTREEITEM Selected() { return TreeView_GetSelection(dialog.GetDlgItem(IDC_ZIXUN_TREE)->GetSafeHwnd()); }
    std::string SelectedText()
    {
        char sz[128] = "";
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = Selected();
        item.pszText = sz;
        item.cchTextMax = sizeof(sz);
        // Without a selection there is no item to ask for, and the empty text keeps a failed
        // comparison readable.
        if (item.hItem == NULL)
            return "";
        TreeView_GetItem(dialog.GetDlgItem(IDC_ZIXUN_TREE)->GetSafeHwnd(), &item);
        return sz;
    }
    int ItemCount() { return (int)TreeView_GetCount(dialog.GetDlgItem(IDC_ZIXUN_TREE)->GetSafeHwnd()); }

    CDlgMQZiXunInfo dialog;
    bool bCreated = false;
};

std::string ReservationList()
{
    // The text starts with the number of columns and the number of rows, then the column names,
    // then the cells row by row: 3 columns and 3 rows here. The second row has an empty comment on
    // purpose, to bring up the dialog's replacement text.
    return Fields({"3", "3", "l_reservation_no", "vc_reservation_name", "vc_comments", "1", "早盘", "每日",
                   "2", "午评", "", "7", "收盘", "每个交易日"});
}

} // namespace

TEST(InfoColumns, TelephoneAndEmailChecks)
{
    struct Case
    {
        const char* text;
        int nMinimum;
        bool bPhone;
    };
    // The minimum counts all characters and not just digits: "123-456" has six digits but seven
    // characters and passes 7, while "123456" does not. Hyphens and blanks are accepted, letters
    // are not, and an empty text fails even with a minimum of 0.
    const Case phones[] = {
        {"123-456", 7, true},  {"123456", 7, false}, {"12a4567", 7, false}, {"", 0, false},
        {"1 2", 0, true},      {"12345678901", 11, true}, {"1234567890", 11, false},
    };
    for (const Case& c : phones)
        EXPECT_EQ(c.bPhone, IsPhoneNumber(c.text, c.nMinimum) != FALSE) << c.text;
    // One character before the @ is refused and two are enough; a dot must follow the @, and a
    // second @ is refused. Commas and semicolons pass here, since the reservation blanks them
    // later.
    const std::pair<const char*, bool> mails[] = {
        {"ab@c.d", true},  {"a@cd.e", false}, {"ab@cd", false},    {"ab@c", false},
        {"ab@c@d.e", false}, {"", false},     {"a,b;c@x.y", true},
    };
    for (const auto& m : mails)
        EXPECT_EQ(m.second, IsEmailAddress(m.first) != FALSE) << m.first;
}

TEST(InfoColumns, WithoutALinkTheStatusIsRedAndOkDoesNothing)
{
    OpenDialog open(ZIXUN_MODE_RESERVATION);
    ASSERT_TRUE(open.bCreated);
    CDlgMQZiXunInfo& dialog = open.dialog;
    EXPECT_EQ("预约功能申请", TextOf(dialog.GetSafeHwnd()));
    EXPECT_EQ("预约说明", ItemText(dialog, IDC_ZIXUN_CAPTION));
    EXPECT_EQ("我要预约", ItemText(dialog, IDOK));
    EXPECT_EQ("请留下您的联系方式", ItemText(dialog, IDC_ZIXUN_GROUP));
    EXPECT_EQ("无法连接到服务器...", ItemText(dialog, IDC_ZIXUN_TEXT));
    // GetDlgItem returns a CText only if the dialog has attached one to the control. For a plain
    // static it would return a temporary CWnd, and the cast would give NULL.
    CText* pText = DYNAMIC_DOWNCAST(CText, dialog.GetDlgItem(IDC_ZIXUN_TEXT));
    ASSERT_TRUE(pText != NULL);
    EXPECT_EQ(RGB(255, 0, 0), pText->GetTextColor());
    // No help configured: the help box is hidden and the tree reaches down.
    EXPECT_FALSE(dialog.GetDlgItem(IDC_ZIXUN_HELP)->IsWindowVisible());
    EXPECT_TRUE(dialog.GetDlgItem(IDC_ZIXUN_REFRESH)->IsWindowVisible());
    // OK without a selected item: nothing at all.
    dialog.SetDlgItemText(IDC_ZIXUN_SECOND_EDIT, "1");
    // The telephone "1" would fail the form check and bring up a box. That no box comes shows that
    // the missing selection ends OK before the form is looked at.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(Boxes(dialog.GetSafeHwnd(), 0).empty());
    EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
}

TEST(InfoColumns, TheReservationListFillsTheTreeAndOkChecksTheForm)
{
    OpenDialog open(ZIXUN_MODE_RESERVATION);
    ASSERT_TRUE(open.bCreated);
    CDlgMQZiXunInfo& dialog = open.dialog;
    // Not complete, another caller, another type: ignored.
    std::vector<BYTE> other = AnswerPacket(open.Caller() + 1, 20105, ReservationList());
    Deliver(dialog, other);
    std::vector<BYTE> partial = AnswerPacket(open.Caller(), 20105, ReservationList());
    Deliver(dialog, partial, COMM_DATA_RECEIVING);
    EXPECT_EQ(0, open.ItemCount());
    // This packet is kept, because the cut answers at the end of the test are made from its first
    // bytes.
    std::vector<BYTE> list = AnswerPacket(open.Caller(), 20105, ReservationList());
    Deliver(dialog, list);
    ASSERT_EQ(3, open.ItemCount());
    EXPECT_EQ("早盘", open.SelectedText());
    // The number is the l_reservation_no of the selected row, not its position; with no initial
    // item given, the first row is selected, and its number is 1.
    EXPECT_EQ(1, dialog.GetSelectedNumber());
    EXPECT_EQ("名称: 早盘 \r\n说明: 每日", ItemText(dialog, IDC_ZIXUN_TEXT));
    EXPECT_FALSE(dialog.GetDlgItem(IDC_ZIXUN_REFRESH)->IsWindowVisible());
    HWND hTree = dialog.GetDlgItem(IDC_ZIXUN_TREE)->GetSafeHwnd();
    // Selecting through the tree control notifies the dialog within the call, so the description
    // is already the one of the second row when it is read.
    TreeView_SelectItem(hTree, TreeView_GetNextSibling(hTree, open.Selected()));
    EXPECT_EQ("名称: 午评 \r\n说明: 没有说明", ItemText(dialog, IDC_ZIXUN_TEXT));

    const std::string strPhone = "预约功能申请|请填写必要的联系电话,以便我们的工作人员及时与你联系";
    const std::string strMail = "预约功能申请|请填写正确的邮箱地址,以便我们的工作人员及时与你联系";
    struct Case
    {
        const char* phone;
        const char* mail;
        std::string box;
        UINT nFocus;
    };
    const Case cases[] = {
        {"123456", "ab@c.d", strPhone, IDC_ZIXUN_SECOND_EDIT},
        {"12a4567", "ab@c.d", strPhone, IDC_ZIXUN_SECOND_EDIT},
        {"123-456", "a@cd.e", strMail, IDC_ZIXUN_THIRD_EDIT},
        {"123-456", "ab@cd", strMail, IDC_ZIXUN_THIRD_EDIT},
        {"123-456", "ab@c", strMail, IDC_ZIXUN_THIRD_EDIT},
        {"123-456", "ab@c@d.e", strMail, IDC_ZIXUN_THIRD_EDIT},
        {"123-456", "ab@c.d", "", 0},   // passes: without a link nothing goes out
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.phone) + " " + c.mail);
        dialog.SetDlgItemText(IDC_ZIXUN_SECOND_EDIT, c.phone);
        dialog.SetDlgItemText(IDC_ZIXUN_THIRD_EDIT, c.mail);
        // The focus is parked on the tree, so that finding it on an edit field afterwards can only
        // be the work of OK.
        dialog.GetDlgItem(IDC_ZIXUN_TREE)->SetFocus();
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        // The focus is read before Boxes pumps messages. Up to then the dialog has only posted the
        // showing of the box; once shown, the box would hold the focus itself.
        if (c.nFocus != 0)
            EXPECT_EQ((int)c.nFocus, GetDlgCtrlID(::GetFocus()));
        const std::vector<std::string> boxes = Boxes(dialog.GetSafeHwnd(), c.box.empty() ? 0 : 1);
        ASSERT_EQ(c.box.empty() ? 0u : 1u, boxes.size());
        if (!c.box.empty())
            EXPECT_EQ(c.box, boxes[0]);
    }

    // The reservation's answer shows its error_info; a "2003" prefix whose
    // length disagrees with the bytes shows "Worning!!!!".
    std::vector<BYTE> done = AnswerPacket(open.Caller(), 20100, Fields({"2", "1", "error_no", "error_info", "0",
                                                                        "预约成功"}));
    Deliver(dialog, done);
    std::vector<std::string> boxes = Boxes(dialog.GetSafeHwnd(), 1);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("预约功能申请|预约成功", boxes[0]);
    // The refusal carries -3 both in the error_no field and in the body header's result, and the
    // text is still expected to be shown.
    std::vector<BYTE> refused = AnswerPacket(open.Caller(), 20100, Fields({"2", "1", "error_no", "error_info", "-3",
                                                                           "预约失败"}), -3);
    Deliver(dialog, refused);
    boxes = Boxes(dialog.GetSafeHwnd(), 1);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("预约功能申请|预约失败", boxes[0]);
    std::vector<BYTE> prefixed = AnswerPacket(open.Caller(), 20105, ReservationList());
    // The prefix goes in right after the 20-byte packet head. Its length field reads 1, low byte
    // first, while far more bytes follow, so the two disagree.
    const BYTE prefix[8] = {'2', '0', '0', '3', 1, 0, 0, 0};
    prefixed.insert(prefixed.begin() + 20, prefix, prefix + 8);
    Deliver(dialog, prefixed);
    boxes = Boxes(dialog.GetSafeHwnd(), 1);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("预约功能申请|Worning!!!!", boxes[0]);
    // Cut answers leave the tree as it was.
    for (int nCut : {20, 23, 30, 40, 54})
    {
        std::vector<BYTE> cut(list.begin(), list.begin() + nCut);
        Deliver(dialog, cut);
    }
    EXPECT_EQ(3, open.ItemCount());
}

TEST(InfoColumns, InitialItemSevenIsTheFirstDepthFirst)
{
    // Roots A (1) and B (7); A's child A1 (3) has the child A11 (7).
    const std::string strColumns = Fields({"8", "4", "l_service_no", "vc_service_site", "vc_service_name",
                                           "vc_service_type", "vc_service_content", "l_color", "l_crc_zx",
                                           "l_title", "1", "A", "资讯", "0", "", "0", "0", "1", "7", "B", "研究",
                                           "0", "研究报告", "0", "0", "0", "3", "A1", "要闻", "0", "", "0", "0",
                                           "1", "7", "A11", "早间要闻", "0", "每日早间", "0", "0", "1"});
    {
        // B, numbered 7, comes before A11, also 7, in the answer. Walking depth-first goes A, A1,
        // A11 and only then B, so the expected item is A11's "早间要闻"; a search in the order of the
        // rows would give "研究".
        OpenDialog open(ZIXUN_MODE_COLUMNS, 7);
        ASSERT_TRUE(open.bCreated);
        EXPECT_EQ("资讯栏目说明", TextOf(open.dialog.GetSafeHwnd()));
        EXPECT_FALSE(open.dialog.GetDlgItem(IDOK)->IsWindowVisible());
        std::vector<BYTE> answer = AnswerPacket(open.Caller(), 20054, strColumns);
        Deliver(open.dialog, answer);
        ASSERT_EQ(4, open.ItemCount());
        EXPECT_EQ("早间要闻", open.SelectedText());
    }
    {
        OpenDialog open(ZIXUN_MODE_COLUMNS, -1);
        ASSERT_TRUE(open.bCreated);
        // The name can be set after the window exists, because the initial item is chosen only
        // when the list arrives. With the number at -1 the name decides.
        open.dialog.m_strInitialName = "研究";
        std::vector<BYTE> answer = AnswerPacket(open.Caller(), 20054, strColumns);
        Deliver(open.dialog, answer);
        EXPECT_EQ("研究", open.SelectedText());
    }
    {
        // Feedback lists only the rows whose l_title is 1.
        OpenDialog open(ZIXUN_MODE_FEEDBACK, -1);
        ASSERT_TRUE(open.bCreated);
        std::vector<BYTE> answer = AnswerPacket(open.Caller(), 20054, strColumns);
        Deliver(open.dialog, answer);
        // The l_title cells of A, B, A1 and A11 are 1, 0, 1 and 1, so B is left out and three
        // items remain.
        EXPECT_EQ(3, open.ItemCount());
        EXPECT_EQ("资讯", open.SelectedText());
    }
}

TEST(InfoColumns, FeedbackChecksBothTelephonesTheMailAndTheText)
{
    OpenDialog open(ZIXUN_MODE_FEEDBACK);
    ASSERT_TRUE(open.bCreated);
    CDlgMQZiXunInfo& dialog = open.dialog;
    EXPECT_EQ("栏目意见反馈", TextOf(dialog.GetSafeHwnd()));
    EXPECT_EQ("固定电话", ItemText(dialog, IDC_ZIXUN_FIRST_LABEL));
    EXPECT_EQ("手机号码", ItemText(dialog, IDC_ZIXUN_SECOND_LABEL));
    EXPECT_EQ("反馈意见", ItemText(dialog, IDOK));
    std::vector<BYTE> answer = AnswerPacket(open.Caller(), 20054,
                                            Fields({"8", "1", "l_service_no", "vc_service_site", "vc_service_name",
                                                    "vc_service_type", "vc_service_content", "l_color", "l_crc_zx",
                                                    "l_title", "4", "A", "资讯", "0", "", "0", "0", "1"}));
    Deliver(dialog, answer);
    ASSERT_EQ(1, open.ItemCount());
    EXPECT_EQ("名称: 资讯 \r\n说明: 没有说明", ItemText(dialog, IDC_ZIXUN_TEXT));
    // The first focus of the text after a selection empties it for typing.
    dialog.GetDlgItem(IDC_ZIXUN_TEXT)->SetFocus();
    EXPECT_EQ("", ItemText(dialog, IDC_ZIXUN_TEXT));
    EXPECT_EQ(1, CDlgMQZiXunInfo::s_bDescriptionShown);

    const std::string strTitle = "栏目意见反馈|";
    struct Case
    {
        const char* fixed;
        const char* mobile;
        const char* mail;
        const char* text;
        std::string box;
        UINT nFocus;
    };
    // Each refused row has one wrong field: a fixed telephone of six characters, a mobile number
    // of ten where eleven pass, an address without a dot, an empty text. The last row shows that
    // separators in the address and a comma in the text do not stop the form.
    const Case cases[] = {
        {"123456", "13912345678", "ab@c.d", "好", strTitle + "请填写正确的固定电话号码,以便我们的工作人员及时与你联系",
         IDC_ZIXUN_FIRST_EDIT},
        {"123-4567", "1391234567", "ab@c.d", "好", strTitle + "请填写正确的手机号码,以便我们的工作人员及时与你联系",
         IDC_ZIXUN_SECOND_EDIT},
        {"123-4567", "13912345678", "ab@c", "好", strTitle + "请填写正确的邮箱地址,以便我们的工作人员及时与你联系",
         IDC_ZIXUN_THIRD_EDIT},
        {"123-4567", "13912345678", "ab@c.d", "", strTitle + "请您留下宝贵的意见和建议.", IDC_ZIXUN_TEXT},
        {"123-4567", "13912345678", "a,b;c@x.y", "好,很好", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.fixed) + " " + c.mobile + " " + c.mail);
        dialog.SetDlgItemText(IDC_ZIXUN_FIRST_EDIT, c.fixed);
        dialog.SetDlgItemText(IDC_ZIXUN_SECOND_EDIT, c.mobile);
        dialog.SetDlgItemText(IDC_ZIXUN_THIRD_EDIT, c.mail);
        dialog.SetDlgItemText(IDC_ZIXUN_TEXT, c.text);
        dialog.GetDlgItem(IDC_ZIXUN_TREE)->SetFocus();
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        if (c.nFocus != 0)
            EXPECT_EQ((int)c.nFocus, GetDlgCtrlID(::GetFocus()));
        const std::vector<std::string> boxes = Boxes(dialog.GetSafeHwnd(), c.box.empty() ? 0 : 1);
        ASSERT_EQ(c.box.empty() ? 0u : 1u, boxes.size());
        if (!c.box.empty())
            EXPECT_EQ(c.box, boxes[0]);
    }
}

namespace {

// The script of the modal dialog command 30067 opens: once the list is in,
// it fills the form, presses OK, waits for the server's "ok", then closes.
struct ReservationScript
{
    HWND hDialog = NULL;
    std::string strTitle;
    // 0 waits for the list, 1 means the form is filled and OK posted, 2 that the server's box has
    // been answered, 3 that the closing has been posted. The test expects 3 at the end, which
    // proves that the whole path was run.
    int nStep = 0;
    std::vector<std::string> boxes;
    bool bPicture = false;
};
ReservationScript* s_pScript = NULL;

BOOL CALLBACK ScriptWindow(HWND hWnd, LPARAM)
{
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (!IsWindowVisible(hWnd) || lstrcmpA(szClass, "#32770") != 0)
        return TRUE;
    // Both the dialog and its message box are "#32770" windows of this thread; the tree control
    // tells them apart.
    ReservationScript& script = *s_pScript;
    if (GetDlgItem(hWnd, IDC_ZIXUN_TREE) != NULL)
    {
        script.hDialog = hWnd;
        script.strTitle = TextOf(hWnd);
        HWND hTree = GetDlgItem(hWnd, IDC_ZIXUN_TREE);
        // The list comes over the link some time after the dialog opens, so the script waits tick
        // by tick until the tree has items.
        if (script.nStep == 0 && TreeView_GetCount(hTree) > 0)
        {
            // The step moves on before anything is posted, so the next tick does not fill in the
            // form and press OK a second time.
            script.nStep = 1;
            SetDlgItemTextA(hWnd, IDC_ZIXUN_SECOND_EDIT, "123-456");
            SetDlgItemTextA(hWnd, IDC_ZIXUN_THIRD_EDIT, "a,b;c@x.y");
            RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            RECT rc;
            GetWindowRect(hWnd, &rc);
            // The window's rectangle is in screen coordinates, while a window DC starts at the
            // window's own corner. The offset turns (200,100)-(600,400) into (0,0)-(400,300).
            OffsetRect(&rc, -rc.left, -rc.top);
            HDC hdc = GetWindowDC(hWnd);
            script.bPicture = testsupport::SaveDCAreaAsPng(hdc, rc, "info-reservation-dialog.png");
            ReleaseDC(hWnd, hdc);
            PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
        }
        else if (script.nStep == 2)
        {
            // This can happen in the same tick that answered the box. Posted messages are taken in
            // order, so the box gets its OK before the dialog gets the cancel.
            script.nStep = 3;
            PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
        }
        return TRUE;
    }
    if (GetDlgItem(hWnd, 0xFFFF) != NULL && GetPropA(hWnd, "answered") == NULL)
    {
        SetPropA(hWnd, "answered", (HANDLE)1);
        char szText[256] = "";
        GetDlgItemTextA(hWnd, 0xFFFF, szText, sizeof(szText));
        script.boxes.push_back(TextOf(hWnd) + "|" + szText);
        script.nStep = 2;
        PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

void CALLBACK ScriptTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // A timer message still in the queue after KillTimer can arrive when the test has already
    // cleared the script.
    if (s_pScript != NULL)
        EnumThreadWindows(GetCurrentThreadId(), ScriptWindow, 0);
}

} // namespace

TEST(InfoColumnsServer, Command30067ReservesOverTheQuoteLink)
{
    QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError)) << strError;
    server.Command("USER tester secret");
    CCommDataManager* pManager = GetCommDataManager();
    // The manager is shared by all tests of the process, so entries left by an earlier one are
    // removed before the connections of this test are started.
    pManager->RemoveAllEntries();
    pManager->m_bAutoStart = 1;
    const int nPort = server.OpenSite("account");
    LinkSettings settings;
    LinkWindow window;
    settings.AddServer("行情P", nPort, "tester", "secret");
    settings.SetSite("行情P");
    ASSERT_GE(StartProgramConnections(window.Handle()), 1);
    ASSERT_EQ(1, pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    // A result of 1 from ConnectServer does not yet mean a login; that is reported later by an
    // event, which arrives only while messages are pumped.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.Sink().Count(COMM_EVENT_CONNECTED) >= 1; }, "the login"));
    // The frames hand every answer to the listeners.
    window.Sink().m_onAnswer = [](const CommEventRecord& answer) {
        // The link's answers arrive at the test's window and not at the dialog, so they are passed
        // on here; without this the tree would stay empty and the script would never leave step 0.
        testsupport::HandAnswerToListeners(answer);
    };

    RegisterProgramMessages();
    // A frame window deletes its own object when its window is destroyed, so both frames are
    // created with new and never deleted here; destroying the main frame takes the child frame
    // with it.
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
    CKqChildFrame* pFrame = new CKqChildFrame;
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CFrameWnd::rectDefault, pMain));
    g_pfnRunInfoReservation = &RunInfoReservationDialog;
    ReservationScript script;
    s_pScript = &script;
    // The command below returns only when the modal dialog has closed, so the timer must be
    // running before it is sent. The dialog's own message loop dispatches the ticks.
    UINT_PTR nTimer = SetTimer(NULL, 0, 50, ScriptTimer);
    pFrame->SendMessage(WM_COMMAND, ID_INFO_RESERVATION, 0);
    KillTimer(NULL, nTimer);
    s_pScript = NULL;
    g_pfnRunInfoReservation = NULL;

    EXPECT_EQ("预约功能申请", script.strTitle);
    EXPECT_EQ(3, script.nStep);
    EXPECT_TRUE(script.bPicture);
    ASSERT_EQ(1u, script.boxes.size());
    EXPECT_EQ("预约功能申请|ok", script.boxes[0]);
    std::string strRequest;
    // Each matching line replaces the one before, so the last service request in the log is the
    // one checked: the reservation, sent after the list had filled the tree.
    for (const QuoteServer::LogLine& line : server.Log())
        if (line.strEvent == "service-request")
            strRequest = line.strNote;
    // l_depart_no, vc_user_no, l_reservation_no (the first item), vc_tel_no,
    // vc_e_mail (separators blanked), vc_comments, l_action_in.
    EXPECT_NE(std::string::npos, strRequest.find("|tester|1|123-456|a b c@x.y||1")) << strRequest;
    pMain->DestroyWindow();
    // The entries go while the window, the settings and the server they were started with still
    // exist; those are destroyed at the end of the test.
    pManager->RemoveAllEntries();
}
