// The formula column dialog "新建字段": the refusals, the column made in the
// catalogue's group "自定义" under the first free key (ids and keys the
// same), its definition "name/formula", and a full group refused.
#include "SheetScript.h"
#include "features/settings/CustomColumn.h"
#include "features/settings/SettingsRes.h"
#include "grid/ColumnCatalogue.h"
#include "datastore/DataPaths.h"
#include "support/TestFiles.h"

namespace {

// Works on two stores: the column file, which holds the definitions, and the section "自定义" of the
// application's profile, which marks keys as taken. Both are emptied before and after a test, with
// the catalogue freed meanwhile.
class CustomColumnTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FreeColumnCatalogue();
        m_strFile = (LPCSTR)GetColPropertyFilePath();
        ::DeleteFileA(m_strFile.c_str());
        ::WritePrivateProfileStringA(NULL, NULL, NULL, m_strFile.c_str());
        ::WritePrivateProfileStringA("自定义", NULL, NULL, GetAppProfilePath());
        // Built only after both stores are empty, so the first free key is 11324.
        BuildColumnCatalogue();
    }
    void TearDown() override
    {
        FreeColumnCatalogue();
        ::WritePrivateProfileStringA("自定义", NULL, NULL, GetAppProfilePath());
        ::DeleteFileA(m_strFile.c_str());
        ::WritePrivateProfileStringA(NULL, NULL, NULL, m_strFile.c_str());
        EXPECT_TRUE(PumpThrough());
    }
    // The dialog with the two names typed, OK pressed; the message shown
    // (empty without one).
    std::string Confirm(CCustomColumn& dialog, const char* pszColumn, const char* pszFormula)
    {
        // The window is made on the first call only, so a refused dialog can be filled in again
        // and confirmed a second time.
        if (dialog.m_hWnd == NULL)
            EXPECT_TRUE(dialog.Create(IDD_CUSTOM_COLUMN, NULL));
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_CC_COLUMN_NAME, pszColumn);
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_CC_FORMULA_NAME, pszFormula);
        std::string strText;
        ModalScript script;
        // Set up before OK is sent, since that SendMessage does not return while a message box is
        // open. The box is closed by a posted message, after its text has been read.
        script.Then("错误", [&strText](HWND hBox) {
            strText = ModalScript::MessageBoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
        ::SendMessage(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        return strText;
    }
    std::string Stored(int nId) const
    {
        // A missing key reads as an empty string, which the tests take as "no definition written".
        char sz[256] = "";
        ::GetPrivateProfileStringA("自定义", std::to_string(nId).c_str(), "", sz, sizeof(sz), m_strFile.c_str());
        return sz;
    }

    std::string m_strFile;
};

} // namespace

TEST_F(CustomColumnTest, TheColumnTakesTheFirstFreeKey)
{
    {
        CCustomColumn dialog;
        EXPECT_EQ(" 无效的公式名称！ ", Confirm(dialog, "名字", ""));
        EXPECT_EQ("", Stored(11324));
        // The same dialog is tried again after the refusal, and the key is still the first one, so
        // the refusal used none up.
        EXPECT_EQ("", Confirm(dialog, "", "MA5"));
        EXPECT_EQ(11324, dialog.m_nColumnId);
        dialog.DestroyWindow();
    }
    const ColProperty* pProperty = GetColProperty(11324);
    ASSERT_NE(nullptr, pProperty);
    EXPECT_EQ("MA5/MA5", std::string((LPCSTR)pProperty->m_strTitle)) << "an empty column name takes the formula's";
    EXPECT_EQ((DWORD)CUSTOM_COLUMN_TYPE, pProperty->m_dwCellMask);
    // Position 0 means the value begins with the definition and its semicolon; what follows is
    // left open.
    EXPECT_EQ(0u, Stored(11324).find("MA5/MA5;")) << Stored(11324);
    char sz[32] = "";
    ::GetPrivateProfileStringA("自定义", "11324", "", sz, sizeof(sz), GetAppProfilePath());
    EXPECT_STREQ("MA5/MA5", sz) << "the key is taken";

    CCustomColumn second;
    // The slash parts the two names in the definition, so "a/b/KDJ" could not be split back
    // clearly. The refusal takes no key, and the next try gets 11325.
    EXPECT_EQ("字段名称不能包含\"/\"！", Confirm(second, "a/b", "KDJ"));
    EXPECT_EQ("", Confirm(second, "随机", "KDJ"));
    EXPECT_EQ(11325, second.m_nColumnId);
    EXPECT_EQ("随机/KDJ", std::string((LPCSTR)GetColProperty(11325)->m_strTitle));
    second.DestroyWindow();

    // Opened on a column: its two names.
    CCustomColumn again((short)11325, NULL);
    ASSERT_TRUE(again.Create(IDD_CUSTOM_COLUMN, NULL));
    // The stored title "随机/KDJ" comes back as two fields, split at the slash.
    EXPECT_EQ("随机", ModalScript::WindowText(::GetDlgItem(again.m_hWnd, IDC_CC_COLUMN_NAME)));
    EXPECT_EQ("KDJ", ModalScript::WindowText(::GetDlgItem(again.m_hWnd, IDC_CC_FORMULA_NAME)));
    again.DestroyWindow();
}

TEST_F(CustomColumnTest, AFullGroupIsRefusedAndNoColumnIsOverwritten)
{
    // Only the profile's section is filled, not the column file. With 200 keys from 11324 on, the
    // last is 11324 + 199 = 11523.
    for (int i = 0; i < CUSTOM_COLUMN_COUNT; i++)
        ::WritePrivateProfileStringA("自定义", std::to_string(CUSTOM_COLUMN_FIRST_ID + i).c_str(), "x/y",
                                     GetAppProfilePath());
    // 0 is the answer when no key is free.
    EXPECT_EQ(0, CCustomColumn::FindFreeColumnId());
    CCustomColumn dialog;
    EXPECT_EQ("自定义字段已达最大数(200项)，不能再新建！", Confirm(dialog, "新", "MACD"));
    // The last key is checked in both stores: no definition in the column file, and the profile
    // still holds "x/y".
    EXPECT_EQ("", Stored(11523)) << "nothing written";
    char sz[16] = "";
    ::GetPrivateProfileStringA("自定义", "11523", "", sz, sizeof(sz), GetAppProfilePath());
    EXPECT_STREQ("x/y", sz);
    dialog.DestroyWindow();
}
