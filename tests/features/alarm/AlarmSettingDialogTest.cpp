// The combined alarm settings dialog driven for real: a duplicate stock and
// a missing selection refused, the defaults, OK with a text that is no
// number and the question whether to start the alarms, and its own state.
#include "AlarmTestSupport.h"
#include "controls/ControlsTest.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "features/alarm/AlarmRes.h"
#include "features/alarm/DlgHQAlarmSetting.h"

using namespace alarmtest;

namespace {

// Drives the combined settings dialog through its real window: buttons are pressed with
// WM_COMMAND, stocks arrive as drag data, and the effects are read from the controls and from
// m_manager. Message boxes block the call that opens them, so a ModalScript step must be prepared
// before the press or the drag. The dialog's own alarm state is static and is reset before each
// dialog is made. The dialog works on m_manager and is deleted in TearDown, before that member
// goes.
class AlarmSettingDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddAlarmMarkets();
        RegisterProgramMessages();
        m_strFile = FreshSettingFolder() + "HqAlarm.Dat";
        CDlgHQAlarmSetting::SetOwnState(ALARM_STOPPED);
        // The dialog gets the address of m_pDialog and clears it when it goes, which TearDown
        // checks.
        m_pDialog = new CDlgHQAlarmSetting(NULL, &m_manager, &m_pDialog);
        ASSERT_TRUE(m_pDialog->m_hWnd != NULL);
        m_pDialog->SendMessage(g_nMsgCompileData, 2, 1);
        m_hDlg = m_pDialog->m_hWnd;
    }
    void TearDown() override
    {
        if (m_pDialog != NULL)
        {
            m_pDialog->DestroyWindow();
            delete m_pDialog;
        }
        EXPECT_EQ(nullptr, m_pDialog) << "the holder is cleared";
        ::DeleteFileA(m_strFile.c_str());
        EXPECT_TRUE(PumpThrough());
    }
    // Sends what a real click sends, control handle included. SendMessage returns after the
    // handler is done, including a message box that the handler opens.
    void Press(int nId)
    {
        ::SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(m_hDlg, nId));
    }
    // Adds a stock the way a drag does and gives back the dialog's answer: 1 when taken, 0 when
    // refused. The key and the parameter block are locals, which is enough because the message is
    // handled before SendMessage returns.
    int Add(LPCSTR lpszCode)
    {
        DragDataParam choice;
        StockKey key = Key(0x1101, lpszCode);
        choice.SetCode(&key);
        return (int)m_pDialog->SendMessage(g_nMsgCompileDragData, 0, (LPARAM)&choice);
    }
    std::string Text(int nId) const { return ModalScript::WindowText(::GetDlgItem(m_hDlg, nId)); }

    CHQAlarmManager m_manager;
    CDlgHQAlarmSetting* m_pDialog = NULL;
    HWND m_hDlg = NULL;
    std::string m_strFile;
};

} // namespace

TEST_F(AlarmSettingDialogTest, ADuplicateAndAMissingSelectionAreRefused)
{
    EXPECT_EQ("预警设置", ModalScript::WindowText(m_hDlg));
    EXPECT_TRUE(::IsWindowVisible(m_hDlg));
    EXPECT_EQ(1, Add("600000"));
    ASSERT_EQ(1, m_manager.GetStockCount());
    HWND hList = ::GetDlgItem(m_hDlg, IDC_ALARM_LIST);
    EXPECT_EQ(1, (int)::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0));

    std::vector<std::string> captions, texts;
    ModalScript script;
    // Notes the caption and text of a box, then posts OK rather than sending it, so the step is
    // over before the box closes.
    auto answer = [&](HWND hBox) {
        captions.push_back(ModalScript::WindowText(hBox));
        texts.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    };
    // A message box without a caption of its own carries the program's name.
    script.Then(AfxGetAppName(), answer);
    EXPECT_EQ(0, Add("600000"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(1, m_manager.GetStockCount());

    // A state of 0 under the selection mask, sent to item -1, clears the selection of all rows.
    // Delete then has nothing to work on and must leave the stock alone.
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    ::SendMessage(hList, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
    script.Then("提示...", answer);
    Press(IDC_ALARM_DELETE);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ("加入股票浦发银行(600000)不成功:已经存在!", texts[0]);
    EXPECT_EQ("请先选择一支商品!", texts[1]);
    EXPECT_EQ("提示...", captions[1]);
    EXPECT_EQ(1, m_manager.GetStockCount());

    // The same structure now selects row 0, and Delete removes the stock from the manager and the
    // row from the list.
    item.state = LVIS_SELECTED;
    ::SendMessage(hList, LVM_SETITEMSTATE, 0, (LPARAM)&item);
    Press(IDC_ALARM_DELETE);
    EXPECT_EQ(0, m_manager.GetStockCount());
    EXPECT_EQ(0, (int)::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0));
}

TEST_F(AlarmSettingDialogTest, DefaultsAndOkWithATextThatIsNoNumber)
{
    Press(IDC_ALARM_DEFAULTS);
    const int checks[] = {IDC_ALARM_CHECK_HIGH, IDC_ALARM_CHECK_LOW, IDC_ALARM_CHECK_RISE, IDC_ALARM_CHECK_FALL,
                          IDC_ALARM_CHECK_VOLUME_RATIO, IDC_ALARM_CHECK_SINGLE_TRADE, IDC_ALARM_CHECK_BIG_AMOUNT,
                          IDC_ALARM_CHECK_BIG_SHARE, IDC_ALARM_CHECK_ORDER_RATIO, IDC_ALARM_CHECK_ORDER_DIFFERENCE};
    for (int nId : checks)
        EXPECT_EQ(BST_CHECKED, (int)::IsDlgButtonChecked(m_hDlg, nId)) << nId;
    EXPECT_EQ(BST_UNCHECKED, (int)::IsDlgButtonChecked(m_hDlg, IDC_ALARM_CHECK_HALT));
    // Rise, fall, volume ratio, single trade, big-trade amount, big-trade
    // share, order ratio, order difference.
    const int edits[] = {IDC_ALARM_EDIT_RISE, IDC_ALARM_EDIT_FALL, IDC_ALARM_EDIT_VOLUME_RATIO,
                         IDC_ALARM_EDIT_SINGLE_TRADE, IDC_ALARM_EDIT_BIG_AMOUNT, IDC_ALARM_EDIT_BIG_SHARE,
                         IDC_ALARM_EDIT_ORDER_RATIO, IDC_ALARM_EDIT_ORDER_DIFFERENCE};
    // The defaults appear with two decimals, in the same order as the controls in edits.
    const char* const values[] = {"5.00", "5.00", "5.00", "0.10", "50.00", "0.10", "50.00", "500.00"};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(values[i], Text(edits[i])) << edits[i];

    // A text that is no number takes its fallback, its test on or not; a
    // stopped dialog asks whether to start.
    ::SetDlgItemTextA(m_hDlg, IDC_ALARM_EDIT_RISE, "7.5");
    ::SetDlgItemTextA(m_hDlg, IDC_ALARM_EDIT_BIG_AMOUNT, "abc");
    ::CheckDlgButton(m_hDlg, IDC_ALARM_CHECK_BIG_AMOUNT, BST_UNCHECKED);
    // Neither the default nor the typed text, so the 50.0 found after OK shows that the fallback
    // is the default and not the manager's former value.
    m_manager.m_dBigAmount = 1.0;
    std::string strQuestion;
    ModalScript script;
    script.Then("预警报告", [&strQuestion](HWND hBox) {
        strQuestion = ModalScript::MessageBoxText(hBox);
        ::PostMessage(hBox, WM_COMMAND, IDYES, 0);
    });
    Press(IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("要启动预警吗!", strQuestion);
    // OK hides the dialog but does not destroy it, so the same window can be used again below.
    EXPECT_FALSE(::IsWindowVisible(m_hDlg));
    EXPECT_DOUBLE_EQ(7.5, m_manager.m_dRise);
    EXPECT_DOUBLE_EQ(50.0, m_manager.m_dBigAmount);
    // A test that is off loses its bit in the mask, while its limit is still written to the
    // manager.
    EXPECT_EQ(0, m_manager.m_nMask & ALARM_BIG_AMOUNT);
    EXPECT_NE(0, m_manager.m_nMask & ALARM_RISE);
    EXPECT_TRUE(testsupport::PathExists(m_strFile)) << "the alarm file is written";
    EXPECT_EQ(ALARM_STOPPED, CDlgHQAlarmSetting::GetOwnState()) << "its start never succeeds";

    // Running (code 0): OK asks nothing.
    EXPECT_EQ(0, (int)m_pDialog->SendMessage(g_nMsgCompileData, 0, 0));
    EXPECT_EQ(ALARM_RUNNING, CDlgHQAlarmSetting::GetOwnState());
    // No script step waits here: a question at this point would find nobody to answer it.
    Press(IDOK);
    // Code 4 stops the dialog's own alarms and answers 1; code 3 and the communication message
    // both answer -1.
    EXPECT_EQ(1, (int)m_pDialog->SendMessage(g_nMsgCompileData, 4, 0));
    EXPECT_EQ(ALARM_STOPPED, CDlgHQAlarmSetting::GetOwnState());
    EXPECT_EQ(-1, (int)m_pDialog->SendMessage(g_nMsgCompileData, 3, 0));
    EXPECT_EQ(-1, (int)m_pDialog->SendMessage(g_nMsgCommData, 0, 0));
}
