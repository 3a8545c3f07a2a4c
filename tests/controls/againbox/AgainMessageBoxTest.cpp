// The do-not-show-again message box, driven through its window tree.
#include "controls/ControlsTest.h"
#include "controls/AgainMessageBox.h"
#include "controls/MessageBoxTemplate.h"

// Each box test hands a script the caption to wait for, then calls AgainMessageBox, which blocks
// until the script has pressed a button. Three things are compared: what the open box contains,
// the number the call returns, and what is left in again.ini, where a ticked box is remembered by
// section and box kind. The last test also fills a MessageBoxTemplate directly, without showing
// it, to reach its item limit.
CONTROLS_TEST_APP()

namespace {

const char* const kSection = "K线平移状态";

std::string ItemText(HWND hBox, int nId)
{
    char sz[256] = "";
    ::GetDlgItemTextA(hBox, nId, sz, sizeof(sz));
    return sz;
}

// The click is sent, not posted, so its effect, such as a changed check mark, can be read on the
// very next line.
void Press(HWND hBox, int nId)
{
    ::SendMessage(::GetDlgItem(hBox, nId), BM_CLICK, 0, 0);
}

class AgainBox : public ::testing::Test
{
protected:
    // The tests share one file name and one section, so every test needs to start without the tick
    // of an earlier one; otherwise its box would not appear and the script would wait in vain.
    AgainBox() : m_ini("again.ini") {}
    SettingFile m_ini;
};

} // namespace

TEST_F(AgainBox, NoticeWithTickedBoxIsNotShownAgain)
{
    bool bChecked = false;
    {
        ModalScript script;
        script.Then("提示", [&](HWND hBox) {
            // icon, text, one OK button and the check box
            EXPECT_NE(::GetDlgItem(hBox, AGAINBOX_ICON_ID), (HWND)NULL);
            EXPECT_EQ(ItemText(hBox, AGAINBOX_TEXT_ID), "按左右键平移K线");
            EXPECT_EQ(ItemText(hBox, IDOK), "OK");
            EXPECT_EQ(::GetDlgItem(hBox, IDCANCEL), (HWND)NULL);
            EXPECT_EQ(ItemText(hBox, AGAINBOX_CHECK_ID), "下次不再提示!");
            EXPECT_EQ(::IsDlgButtonChecked(hBox, AGAINBOX_CHECK_ID), (UINT)BST_UNCHECKED);
            EXPECT_TRUE(::GetWindowLong(::GetDlgItem(hBox, IDOK), GWL_STYLE) & BS_DEFPUSHBUTTON);
            Press(hBox, AGAINBOX_CHECK_ID);
            // Read before OK is pressed, as the check box does not outlive the box.
            bChecked = ::IsDlgButtonChecked(hBox, AGAINBOX_CHECK_ID) == BST_CHECKED;
            Press(hBox, IDOK);
        });
        // A ticked answer is the kind flag plus the button: 0x2000000 and IDOK, 1, give 0x2000001.
        // The 0x30 in the type only picks the icon and does not come back.
        EXPECT_EQ(AgainMessageBox(NULL, "按左右键平移K线", "提示", 0x2000030, 0, 0, kSection), 0x2000001);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(bChecked);
    // The key is the kind flag in decimal, 0x2000000 = 33554432, without the icon bits. With a
    // default of 1, the 0 can only come from the file.
    EXPECT_EQ(::GetPrivateProfileIntA(kSection, "33554432", 1, m_ini.Path().c_str()), 0);
    EXPECT_NE(m_ini.Read().find("33554432=0"), std::string::npos);
    // no box the next time
    EXPECT_EQ(AgainMessageBox(NULL, "按左右键平移K线", "提示", 0x2000030, 0, 0, kSection), 2);
    // another section still shows
    {
        ModalScript script;
        script.Then("提示", [](HWND hBox) { Press(hBox, IDOK); });
        EXPECT_EQ(AgainMessageBox(NULL, "全屏", "提示", 0x2000030, 0, 0, "切换到全屏状态"), 1);
    }
}

TEST_F(AgainBox, UntickedOkWritesNothing)
{
    ModalScript script;
    script.Then("提示", [](HWND hBox) { Press(hBox, IDOK); });
    EXPECT_EQ(AgainMessageBox(NULL, "说明", "提示", 0x2000030, 0, 0, kSection), 1);
    EXPECT_TRUE(m_ini.Read().empty());
}

TEST_F(AgainBox, AskBoxWithoutCancelIgnoresEscapeAndClose)
{
    bool bGrayed = false;
    int nButtons = 0;
    ModalScript script;
    script.Then("问题", [&](HWND hBox) {
        EXPECT_EQ(ItemText(hBox, AGAINBOX_CHECK_ID), "下次不再询问!");
        HMENU hSys = ::GetSystemMenu(hBox, FALSE);
        bGrayed = (::GetMenuState(hSys, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
        ::SendMessage(hBox, WM_COMMAND, IDCANCEL, 0);
        ::SendMessage(hBox, WM_SYSCOMMAND, SC_CLOSE, 0);
        ::SendMessage(hBox, WM_KEYDOWN, VK_ESCAPE, 0);
        nButtons = (::GetDlgItem(hBox, IDYES) != NULL) + (::GetDlgItem(hBox, IDNO) != NULL);
        // The three attempts above were sent and have been handled by now, so a box that is still
        // visible has ignored them all.
        EXPECT_TRUE(::IsWindowVisible(hBox));
        // only two buttons: DEFBUTTON3 falls back to the first
        EXPECT_TRUE(::GetWindowLong(::GetDlgItem(hBox, IDYES), GWL_STYLE) & BS_DEFPUSHBUTTON);
        Press(hBox, IDNO);
    });
    // The other kind flag, 0x1000000, brings the "ask" wording of the check box. Nothing was
    // ticked, so the plain IDNO comes back.
    EXPECT_EQ(AgainMessageBox(NULL, "继续吗?", "问题", 0x1000000 | MB_YESNO | MB_DEFBUTTON3, 0, 0, kSection), IDNO);
    EXPECT_TRUE(bGrayed);
    EXPECT_EQ(nButtons, 2);
}

TEST_F(AgainBox, CancelIsAllowedWithOkCancel)
{
    ModalScript script;
    script.Then("取消", [](HWND hBox) {
        Press(hBox, AGAINBOX_CHECK_ID);
        ::SendMessage(hBox, WM_COMMAND, IDCANCEL, 0);
    });
    // The tick also counts when the box is cancelled: 0x2000000 and IDCANCEL, 2, give 0x2000002,
    // and the entry is written as it is after OK.
    EXPECT_EQ(AgainMessageBox(NULL, "x", "取消", 0x2000000 | MB_OKCANCEL, 0, 0, kSection), 0x2000002);
    EXPECT_EQ(::GetPrivateProfileIntA(kSection, "33554432", 1, m_ini.Path().c_str()), 0);
}

TEST_F(AgainBox, SystemModalStopShowsThePlainBox)
{
    bool bPlain = false;
    ModalScript script;
    script.Then("错误", [&](HWND hBox) {
        bPlain = ::GetDlgItem(hBox, AGAINBOX_CHECK_ID) == NULL && ModalScript::MessageBoxText(hBox) == "出错了";
        ::SendMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    // Icon and system-modal flag together lead to the box without a check box, even though the
    // kind flag is set. The answer is then the bare button and the file stays empty.
    int nResult = AgainMessageBox(NULL, "出错了", "错误", 0x2000000 | MB_ICONHAND | MB_SYSTEMMODAL, 0, 0, kSection);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_TRUE(bPlain);
    EXPECT_TRUE(m_ini.Read().empty());
}

TEST_F(AgainBox, LayoutSizes)
{
    // one line: at least 70 pixels high before the button row
    std::string strLong;
    // Far more text than the 1023 bytes the item holds, and more than the 2048-byte buffer below,
    // so the limit seen is the item's own.
    while (strLong.size() < 3000)
        strLong += "很长的说明文字";
    bool bSeen = false;
    ModalScript script;
    script.Then("长", [&](HWND hBox) {
        RECT rc;
        ::GetWindowRect(::GetDlgItem(hBox, AGAINBOX_TEXT_ID), &rc);
        // wraps at half the screen + 50 (plus the margins)
        EXPECT_LE(rc.right - rc.left, ::GetSystemMetrics(SM_CXSCREEN) / 2 + 50 + 12 + 8);
        // the text item holds at most 1023 bytes, cut between characters
        char sz[2048] = "";
        ::GetDlgItemTextA(hBox, AGAINBOX_TEXT_ID, sz, sizeof(sz));
        EXPECT_LE(strlen(sz), 1023u);
        // Comparing only as many bytes as came back accepts a cut that falls a byte short of the
        // limit to keep a character whole.
        EXPECT_EQ(strLong.compare(0, strlen(sz), sz), 0);
        bSeen = true;
        Press(hBox, IDOK);
    });
    EXPECT_EQ(AgainMessageBox(NULL, strLong.c_str(), "长", MB_OK, 0, 0, NULL), 1);
    EXPECT_TRUE(bSeen);

    MessageBoxTemplate box(0x90C80880);
    RECT rc = {0, 0, 10, 10};
    // The template takes exactly MAX_ITEMS items; the next one is refused with FALSE.
    for (int i = 0; i < MessageBoxTemplate::MAX_ITEMS; ++i)
        EXPECT_TRUE(box.AddItem(0x50000000, rc, (WORD)i, MessageBoxTemplate::KIND_STATIC, "a"));
    EXPECT_FALSE(box.AddItem(0x50000000, rc, 99, MessageBoxTemplate::KIND_STATIC, "a"));
}
