// The data tip: tips of skinned buttons from DialogTip.cfg, the hover delay,
// the layout of long texts, pinning, the hooks and the placement rules.
#include "DialogTestDialogs.h"
#include "support/RealClick.h"
#include "controls/KqDataTip.h"
#include "controls/PimButton.h"
#include "base/RegisteredMessages.h"

namespace {

// Checks when the data tip appears, what it says, how large it is, where it stands and what closes
// it, using a help dialog whose Apply button asks for a tip on hover. The texts come from a
// settings file that the tests write and read back under m_strSection. GetDataTip hands out a tip
// that tests share, so TearDown hides it before the next one starts. Delays and hooks work as this
// thread pumps messages, which is why most checks follow PumpUntil or PumpThrough. Tests of size
// and placement call ShowDataTipText directly and skip the button.
std::string Str(const CString& s)
{
    return std::string((LPCSTR)s);
}

// A missing key and an empty value both come back as "". Values longer than 255 bytes are cut.
std::string ReadTipValue(const std::string& strFile, const std::string& strSection, const char* pszKey)
{
    char sz[256] = "";
    ::GetPrivateProfileStringA(strSection.c_str(), pszKey, "", sz, sizeof(sz), strFile.c_str());
    return sz;
}

// Queues a press and a release for the window that has the keyboard. Nothing is handled until the
// test pumps messages.
void SendKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = vk;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

void SendClickAt(int x, int y)
{
    const POINT pt = {x, y};
    testsupport::SendClickAt(pt);
}

class DataTipTest : public testing::Test
{
protected:
    // Declared before the dialog, so the file is set up before the dialog object exists and is
    // cleaned up after that object is gone.
    SettingFile m_tips{"DialogTip.cfg"};
    CHelpTestDialog m_dlg;
    HWND m_hApply = NULL;
    // Screen coordinates taken once in SetUp, so they hold as long as the dialog is not moved.
    CRect m_rcApply;
    std::string m_strSection = DialogKeyOf(309);

    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(IDD_HELP_TEST));
        m_dlg.CWnd::ShowWindow(SW_SHOWNORMAL);
        ::SetForegroundWindow(m_dlg.m_hWnd);
        m_hApply = ::GetDlgItem(m_dlg.m_hWnd, IDC_APPLY);
        ::GetWindowRect(m_hApply, &m_rcApply);
        ASSERT_TRUE(PumpThrough());
    }
    void TearDown() override
    {
        if (CKqDataTip* pTip = GetDataTip())
            pTip->Hide();
        // Must come before the dialog is destroyed: one test makes the dialog the main window, and
        // MFC posts a quit message when the main window is destroyed, which would disturb later
        // message loops.
        theApp.m_pMainWnd = NULL;
        if (m_dlg.m_hWnd != NULL)
            m_dlg.DestroyWindow();
        EXPECT_TRUE(PumpThrough());
    }
    // A mouse move over the Apply button with the cursor at (dx, dy) in it.
    void HoverApply(int dx, int dy)
    {
        ::SetCursorPos(m_rcApply.left + dx, m_rcApply.top + dy);
        ::SendMessage(m_hApply, WM_MOUSEMOVE, 0, MAKELPARAM(dx, dy));
    }
};

} // namespace

TEST_F(DataTipTest, HoverWithoutEntryRecordsTheCaptionAndShowsNothing)
{
    HoverApply(4, 4);
    CKqDataTip* pTip = GetDataTip();
    EXPECT_FALSE(pTip->IsShowPending());
    EXPECT_FALSE(pTip->IsWindowVisible());
    // The first hover writes the button's caption into the file as a starting value. A value equal
    // to the caption shows no tip, so nothing appears until someone edits the entry.
    EXPECT_EQ(ReadTipValue(m_tips.Path(), m_strSection, "1001"), "应用");
}

TEST_F(DataTipTest, EditedValueShowsAfterTheHoverDelay)
{
    ::WritePrivateProfileStringA(m_strSection.c_str(), "1001", "应用按钮的说明", m_tips.Path().c_str());
    // Taken before the hover, so the time measured cannot come out shorter than the real delay.
    const DWORD dwHover = ::GetTickCount();
    HoverApply(5, 5);
    CKqDataTip* pTip = GetDataTip();
    EXPECT_TRUE(pTip->IsShowPending());
    EXPECT_EQ(CKqDataTip::GetShowDelay(), 800);
    EXPECT_FALSE(pTip->IsWindowVisible());
    EXPECT_TRUE(PumpUntil([&] { return pTip->IsWindowVisible() != 0; }));
    // A loose lower bound, well under the 800 of GetShowDelay: it proves that the tip waited, not
    // how exactly.
    EXPECT_GE(::GetTickCount() - dwHover, 300u) << "not before the delay";
    EXPECT_EQ(Str(pTip->GetTitle()), "应用");
    EXPECT_EQ(Str(pTip->GetText()), "应用按钮的说明");
    EXPECT_FALSE(pTip->IsPinned());
    EXPECT_EQ(CKqDataTip::GetCurrentTip(), pTip);
}

TEST_F(DataTipTest, MovingDuringTheDelayCancelsTheTip)
{
    ::WritePrivateProfileStringA(m_strSection.c_str(), "1001", "说明", m_tips.Path().c_str());
    HoverApply(6, 6);
    CKqDataTip* pTip = GetDataTip();
    ASSERT_TRUE(pTip->IsShowPending());
    // off the button (a move over it would be a new request)
    CRect rcEdit;
    ::GetWindowRect(::GetDlgItem(m_dlg.m_hWnd, IDC_EDIT), &rcEdit);
    ::SetCursorPos(rcEdit.left + 6, rcEdit.top + 6);
    // SetCursorPos moved the cursor without a message to the button, and pumping lets the waiting
    // tip notice the new position and give up.
    EXPECT_TRUE(PumpUntil([&] { return !pTip->IsShowPending(); }));
    ASSERT_TRUE(PumpThrough());   // a show would follow the timer's end at once
    EXPECT_FALSE(pTip->IsWindowVisible());
}

TEST_F(DataTipTest, ValueEqualToTheCaptionIgnoringCaseShowsNothing)
{
    ::SetWindowTextA(m_hApply, "Apply");
    ::WritePrivateProfileStringA(m_strSection.c_str(), "1001", "APPLY", m_tips.Path().c_str());
    HoverApply(7, 7);
    EXPECT_FALSE(GetDataTip()->IsShowPending());
    // The entry keeps its own spelling: an existing value is not overwritten with the caption.
    EXPECT_EQ(ReadTipValue(m_tips.Path(), m_strSection, "1001"), "APPLY");
}

TEST_F(DataTipTest, ControlOfAWindowWithoutDialogKeyNeitherShowsNorWrites)
{
    CDialog plain(IDD_PLAIN_TEST);
    ASSERT_TRUE(plain.Create(IDD_PLAIN_TEST));
    CPimShadeButton button;
    // Turns the plain dialog's OK button into a skinned one, so the hover runs the same code as on
    // the Apply button and just the missing dialog key differs.
    ASSERT_TRUE(button.SubclassButton(::GetDlgItem(plain.m_hWnd, IDOK)));
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(GetDataTip()->IsShowPending());
    EXPECT_EQ(m_tips.Read().find("确定"), std::string::npos);
    // The button object is local, so it lets go of the window before the dialog destroys it.
    button.UnsubclassWindow();
    plain.DestroyWindow();
}

TEST_F(DataTipTest, LayoutOfShortLongAndManyLineTexts)
{
    CKqDataTip* pTip = ShowDataTipText(0, 0, "标题", "0123456789", DATATIP_SHOW_NOW, NULL, FALSE);
    ASSERT_NE(pTip, (CKqDataTip*)NULL);
    EXPECT_EQ(pTip->GetTipWidth(), 130);
    EXPECT_TRUE(pTip->IsWindowVisible());

    std::string strLines;
    for (int i = 1; i <= 12; i++)
        strLines += "第" + std::to_string(i) + "行\r\n";
    // Removes the last "\r\n", which would otherwise add an empty thirteenth line.
    strLines.resize(strLines.size() - 2);
    ShowDataTipText(0, 0, "标题", strLines.c_str(), DATATIP_SHOW_NOW, NULL, FALSE);
    // Twelve lines are cut to a height of eight and the rest is reached by the scroll bar. With a
    // line height of 16 that is 8 * 16 + 15 = 143.
    EXPECT_EQ(pTip->GetTipHeight(), 8 * CKqDataTip::GetLineHeight() + 15);
    HWND hText = ::GetDlgItem(pTip->m_hWnd, DATATIP_ID_TEXT);
    EXPECT_TRUE(::GetWindowLong(hText, GWL_STYLE) & WS_VSCROLL);

    ShowDataTipText(0, 0, "标题", "两行\r\n文字", DATATIP_SHOW_NOW, NULL, FALSE);
    EXPECT_EQ(pTip->GetTipHeight(), 2 * CKqDataTip::GetLineHeight() + 15);
    // The same tip window is used again, so the scroll bar from the twelve lines has to be taken
    // away.
    EXPECT_FALSE(::GetWindowLong(hText, GWL_STYLE) & WS_VSCROLL);

    std::string strLong(400, 'W');
    ShowDataTipText(0, 0, "标题", strLong.c_str(), DATATIP_SHOW_NOW, NULL, FALSE);
    CRect rcDesktop;
    ::GetClientRect(::GetDesktopWindow(), &rcDesktop);
    // The text has no break, so the width stops at half the desktop, 960 on a screen 1920 wide,
    // and the rest wraps onto further lines.
    EXPECT_EQ(pTip->GetTipWidth(), rcDesktop.Width() / 2);
    EXPECT_GT(pTip->GetTipHeight(), CKqDataTip::GetLineHeight() + 15);   // wrapped
}

TEST_F(DataTipTest, PinnedTipStaysUntilAKeyOtherThanF1OrShift)
{
    ::SetFocus(::GetDlgItem(m_dlg.m_hWnd, IDC_EDIT));
    ::SetCursorPos(m_rcApply.left + 8, m_rcApply.top + 8);
    CKqDataTip* pTip = ShowDataTipText(0, 0, "", "帮助文字", DATATIP_SHOW_NOW, NULL, FALSE);
    ASSERT_TRUE(pTip->IsWindowVisible());
    // DATATIP_SHOW_NOW pins the tip as well as showing it without the delay.
    ASSERT_TRUE(pTip->IsPinned());

    CRect rcDlg;
    m_dlg.GetWindowRect(&rcDlg);
    SendClickAt(rcDlg.right - 20, rcDlg.bottom - 10);   // moves and clicks elsewhere
    // the tip's hooks see the input as this thread takes it
    ASSERT_TRUE(PumpUntil([] { return testsupport::InputTaken(); }));
    // Gives a wrong close the chance to happen. Without pumping, the tip would be visible simply
    // because nothing had been handled yet.
    ASSERT_TRUE(PumpThrough());
    EXPECT_TRUE(pTip->IsWindowVisible());
    SendKey(VK_F1);
    SendKey(VK_SHIFT);
    ASSERT_TRUE(PumpUntil([] { return testsupport::InputTaken(); }));
    ASSERT_TRUE(PumpThrough());
    EXPECT_TRUE(pTip->IsWindowVisible());
    // The key goes once the dialog's field has the keyboard.
    ::SetForegroundWindow(m_dlg.m_hWnd);
    ::SetFocus(::GetDlgItem(m_dlg.m_hWnd, IDC_EDIT));
    // The key goes to the focused window of the foreground application. Sent too early it could
    // land elsewhere, and the tip's hooks on this thread would not see it.
    ASSERT_TRUE(PumpUntil([&] {
        return ::GetForegroundWindow() == m_dlg.m_hWnd && ::GetFocus() == ::GetDlgItem(m_dlg.m_hWnd, IDC_EDIT);
    }));
    SendKey('A');
    EXPECT_TRUE(PumpUntil([&] { return !pTip->IsWindowVisible(); }));
    EXPECT_FALSE(pTip->IsPinned());
    // Closing also clears the pin and the current tip, so no state is carried into the next show.
    EXPECT_EQ(CKqDataTip::GetCurrentTip(), (CKqDataTip*)NULL);
}

TEST_F(DataTipTest, UnpinnedTipClosesWhenTheMouseLeavesIt)
{
    ::SetCursorPos(m_rcApply.left + 9, m_rcApply.top + 9);
    CKqDataTip* pTip = ShowDataTipText(0, 0, "", "提示", 0, NULL, FALSE);
    // Ends the delay but, unlike DATATIP_SHOW_NOW, leaves the tip unpinned, and so it closes when
    // the mouse moves away.
    pTip->ShowNow();
    ASSERT_TRUE(pTip->IsWindowVisible());
    CRect rcDlg;
    m_dlg.GetWindowRect(&rcDlg);
    SendClickAt(rcDlg.right - 20, rcDlg.bottom - 10);
    EXPECT_TRUE(PumpUntil([&] { return !pTip->IsWindowVisible(); }));
}

TEST_F(DataTipTest, PinAndCloseButtons)
{
    ::SetCursorPos(m_rcApply.left + 10, m_rcApply.top + 10);
    CKqDataTip* pTip = ShowDataTipText(0, 0, "", "提示", DATATIP_SHOW_NOW, NULL, FALSE);
    ASSERT_TRUE(pTip->IsPinned());
    HWND hPin = ::GetDlgItem(pTip->m_hWnd, DATATIP_ID_PIN);
    HWND hClose = ::GetDlgItem(pTip->m_hWnd, DATATIP_ID_CLOSE);
    ASSERT_NE(hPin, (HWND)NULL);
    ASSERT_NE(hClose, (HWND)NULL);
    CRect rcClose, rcTip;
    ::GetWindowRect(hClose, &rcClose);
    pTip->GetClientRect(&rcTip);
    pTip->ClientToScreen(&rcTip);
    EXPECT_EQ(rcClose.right, rcTip.right);   // at the top right

    pTip->SendMessage(WM_COMMAND, MAKEWPARAM(DATATIP_ID_CLOSE, BN_CLICKED), (LPARAM)hClose);
    EXPECT_FALSE(pTip->IsWindowVisible());
    // The close button works on a pinned tip and removes the pin too.
    EXPECT_FALSE(pTip->IsPinned());

    // The command toggles the pin even while the tip is hidden, as it is here.
    pTip->SendMessage(WM_COMMAND, MAKEWPARAM(DATATIP_ID_PIN, BN_CLICKED), (LPARAM)hPin);
    EXPECT_TRUE(pTip->IsPinned());
    CString strTip;
    pTip->GetButton(DATATIP_ID_PIN)->GetToolTip().GetText(strTip, pTip->GetButton(DATATIP_ID_PIN), 1);
    // The hint names what the next click will do: a pinned tip offers to cancel the lock, an
    // unpinned one to turn it on.
    EXPECT_EQ(Str(strTip), "取消总是显示锁定");
    pTip->SendMessage(WM_COMMAND, MAKEWPARAM(DATATIP_ID_PIN, BN_CLICKED), (LPARAM)hPin);
    EXPECT_FALSE(pTip->IsPinned());
    pTip->GetButton(DATATIP_ID_PIN)->GetToolTip().GetText(strTip, pTip->GetButton(DATATIP_ID_PIN), 1);
    EXPECT_EQ(Str(strTip), "打开总是显示锁定");
}

TEST_F(DataTipTest, TipPastTheOwnersRightEdgeIsShiftedInside)
{
    CRect rcDlg;
    m_dlg.GetWindowRect(&rcDlg);
    ::SetCursorPos(rcDlg.right - 20, rcDlg.top + 40);
    CKqDataTip* pTip = ShowDataTipText(0, 0, "标题", "一段说明文字", 0, &m_dlg, FALSE);
    ASSERT_TRUE(pTip->IsShowPending());
    // How far the tip would pass the owner's right edge, starting 14 pixels right of the cursor.
    // For a width of 130 that is -20 + 130 + 14 + 4 = 128, so the x offset becomes -140 while y
    // keeps its 14.
    const int nOverhang = (rcDlg.right - 20) + pTip->GetTipWidth() + 14 + 4 - rcDlg.right;
    EXPECT_EQ(pTip->GetOffset().x, -nOverhang - 12);
    EXPECT_EQ(pTip->GetOffset().y, 14);
    ASSERT_TRUE(PumpUntil([&] { return pTip->IsWindowVisible() != 0; }));
    CRect rcTip;
    pTip->GetWindowRect(&rcTip);
    EXPECT_LE(rcTip.right, rcDlg.right);
}

TEST_F(DataTipTest, PositionedTipAboveThePointStaysInsideTheMainWindow)
{
    // The call below passes no owner, so the main window sets the limits. TearDown clears this
    // again.
    theApp.m_pMainWnd = &m_dlg;
    CRect rcClient;
    m_dlg.GetClientRect(&rcClient);
    m_dlg.ClientToScreen(&rcClient);
    const DWORD dwFlags = DATATIP_POSITIONED | DATATIP_HCENTER | DATATIP_ABOVE;   // 0x52000000
    CKqDataTip* pTip =
        ShowDataTipText(rcClient.left + 150, rcClient.top + 5, "标题", "上方居中", dwFlags, NULL, FALSE);
    ASSERT_TRUE(pTip->IsShowPending());
    ASSERT_TRUE(PumpUntil([&] { return pTip->IsWindowVisible() != 0; }));
    CRect rcTip;
    pTip->GetWindowRect(&rcTip);
    EXPECT_GE(rcTip.top, rcClient.top);
    // The point is 5 pixels below the top edge, so a tip 47 high would start 42 above it. The
    // offset is those 42 plus 2, or 44.
    EXPECT_EQ(pTip->GetOffset().y, rcClient.top - (rcClient.top + 5 - pTip->GetTipHeight()) + 2);
    // centred on the point
    EXPECT_EQ(rcTip.left, rcClient.left + 150 - pTip->GetTipWidth() / 2 - 4);
}

TEST_F(DataTipTest, OpenDataTipSentToTheTipShowsItsRecord)
{
    ::SetCursorPos(m_rcApply.left + 11, m_rcApply.top + 11);
    CKqDataTip* pTip = GetDataTip();
    DataTipMessageRecord record;
    record.dwReserved = 0;
    record.strTitle = "标题";
    // A record with a title but no text is refused with 0.
    EXPECT_EQ(pTip->SendMessage(g_nMsgOpenDataTip, (WPARAM)m_dlg.m_hWnd, (LPARAM)&record), 0);
    record.strText = "内容";
    // The record is a local object passed by address, which works because SendMessage returns
    // after the tip has handled it. Posting the message would leave the tip with a dead pointer.
    EXPECT_EQ(pTip->SendMessage(g_nMsgOpenDataTip, (WPARAM)m_dlg.m_hWnd, (LPARAM)&record), 1);
    // Accepted means scheduled: the tip still goes through the hover delay.
    EXPECT_TRUE(pTip->IsShowPending());
    EXPECT_EQ(Str(pTip->GetText()), "内容");
}
