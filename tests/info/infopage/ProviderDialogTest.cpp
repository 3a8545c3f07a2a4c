// The information-provider dialog (template 10118): the sections of
// infopath.ini ticked by their stored ticks (never stored: ticked), the
// current provider chosen; OK stores ticks and the current provider,
// Cancel stores nothing, and without infopath.ini OK stores nothing.
#include "controls/ControlsTest.h"
#include "info/advanced/KqDlgZiXunSetting.h"
#include "base/InfoConfig.h"
#include "fw/WinApp.h"
#include <functional>

namespace {

// Each test starts from the same state: 甲资讯 has no stored tick, 乙资讯 is stored as unticked and is
// the current provider.
class ProviderDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWinApp* pApp = AfxGetApp();
        // NULL deletes the entries, so a tick stored by an earlier test cannot make 甲资讯 look
        // known.
        for (const char* psz : {"甲资讯", "乙资讯"})
            pApp->WriteProfileString(INFO_PROVIDER_SECTION, psz, NULL);
        pApp->WriteProfileInt(INFO_PROVIDER_SECTION, "乙资讯", 0);
        SetCurrentInfoProvider("乙资讯", FALSE);
    }
    void TearDown() override { SetCurrentInfoProvider("", FALSE); }
    // Runs the dialog; the action gets it while it shows.
    int Run(const std::function<void(CKqDlgZiXunSetting&, HWND)>& act)
    {
        CKqDlgZiXunSetting dialog;
        ModalScript script;
        // The script must be set up before DoModal, which returns only when the dialog ends. The
        // action therefore has to send IDOK or IDCANCEL itself.
        script.Then("资讯配置", [&](HWND hDialog) { act(dialog, hDialog); });
        const INT_PTR nResult = dialog.DoModal();
        // Without this check a dialog that closed before the action ran could pass unnoticed.
        EXPECT_TRUE(script.Done());
        return (int)nResult;
    }
    // The default -7 tells a missing entry from a stored 0 or 1.
    static int Stored(const char* pszName) { return AfxGetApp()->GetProfileInt(INFO_PROVIDER_SECTION, pszName, -7); }

    SettingFile m_path{"infopath.ini"};
};

} // namespace

TEST_F(ProviderDialog, ANeverStoredProviderShowsTickedAndOkStoresTheTicks)
{
    m_path.Write("[甲资讯]\r\na=1\r\n[乙资讯]\r\nb=2\r\n");
    EXPECT_EQ(IDOK, Run([](CKqDlgZiXunSetting& dialog, HWND hDialog) {
        ASSERT_EQ(2, dialog.m_providers.GetCount());
        for (int i = 0; i < 2; i++)
        {
            CString strName;
            dialog.m_providers.GetText(i, strName);
            // The tick is looked up by name, so the order of the list does not matter: 甲资讯 shows 1
            // for want of an entry, 乙资讯 its stored 0.
            EXPECT_EQ(strName == "甲资讯" ? 1 : 0, dialog.m_providers.GetCheck(i)) << (LPCSTR)strName;
        }
        CString strCurrent;
        dialog.m_current.GetLBText(dialog.m_current.GetCurSel(), strCurrent);
        EXPECT_STREQ("乙资讯", strCurrent);
        // The -1 starts the search at the top of the list. SetCurSel sends no selection-change
        // notice, so the new choice takes effect only through what OK reads from the box.
        dialog.m_current.SetCurSel((int)dialog.m_current.SendMessage(CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "甲资讯"));
        ::SendMessage(hDialog, WM_COMMAND, IDOK, 0);
    }));
    // The tick that was merely shown is now a stored 1.
    EXPECT_EQ(1, Stored("甲资讯"));
    EXPECT_EQ(0, Stored("乙资讯"));
    EXPECT_STREQ("甲资讯", GetCurrentInfoProvider());
}

TEST_F(ProviderDialog, CancelStoresNothing)
{
    m_path.Write("[甲资讯]\r\na=1\r\n[乙资讯]\r\nb=2\r\n");
    EXPECT_EQ(IDCANCEL, Run([](CKqDlgZiXunSetting& dialog, HWND hDialog) {
        dialog.m_current.SetCurSel(0);
        // Unticking makes a wrong store visible: 甲资讯 would then read 0 instead of -7.
        for (int i = 0; i < dialog.m_providers.GetCount(); i++)
            dialog.m_providers.SetCheck(i, 0);
        ::SendMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_EQ(-7, Stored("甲资讯"));
    EXPECT_EQ(0, Stored("乙资讯"));
    EXPECT_STREQ("乙资讯", GetCurrentInfoProvider());
}

TEST_F(ProviderDialog, WithoutInfopathOkStoresNothing)
{
    EXPECT_EQ(IDOK, Run([](CKqDlgZiXunSetting& dialog, HWND hDialog) {
        // No provider file is written in this test, so both lists stay empty.
        EXPECT_EQ(0, dialog.m_providers.GetCount());
        EXPECT_EQ(0, dialog.m_current.GetCount());
        ::SendMessage(hDialog, WM_COMMAND, IDOK, 0);
    }));
    // OK leaves the profile as SetUp made it: 甲资讯 still has no entry, and 乙资讯 keeps its 0 though
    // it was not listed.
    EXPECT_EQ(-7, Stored("甲资讯"));
    EXPECT_EQ(0, Stored("乙资讯"));
    EXPECT_STREQ("乙资讯", GetCurrentInfoProvider());
}
