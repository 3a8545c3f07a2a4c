// The keyboard wizard (the ZizeDav.dll stand-in with a scripted choice)
// opened by a typed key in the block manager and in the selection dialog.
#include "BlocksTestSupport.h"
#include "base/ZizeDavDll.h"
#include "features/blocks/BlockIndexSetting.h"
#include "features/blocks/BlockManagerDlg.h"
#include "features/blocks/DlgSelectStock.h"

using namespace blockstest;

namespace {

// GetProcAddress returns an untyped address, so this signature, WINAPI included, has to match the
// export by hand; a mismatch would still compile.
typedef void(WINAPI* ScriptFn)(int, const char*, WORD, const char*);

class KeyboardWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        AddBlockMarkets();
        FreshBlockFolder();
        WriteDef("UsrDefblock.def", "[自定义板块]\r\n我的=\r\n");
        // One member is there from the start, so a choice that joins the block can be told from
        // one that replaces its contents.
        WriteBlock("我的", BlockBytes({KeyBytes(0x1101, "600000")}));
        CreateZizeDavDll();
        // A DLL is mapped once per process, so a choice scripted through this handle is seen by
        // whatever else in the test uses the same module.
        HMODULE hModule = ::LoadLibraryA("ZizeDav.dll");
        m_pfnScript = hModule != NULL ? (ScriptFn)(void*)::GetProcAddress(hModule, "ZizeDavScriptChoice") : NULL;
        // A fatal failure here keeps the test body from calling a null pointer.
        ASSERT_TRUE(m_pfnScript != NULL);
    }
    void TearDown() override { EXPECT_TRUE(PumpThrough()); }
    // A plain '6' typed in the window, as the message loop hands it over.
    static BOOL Type(CWnd& dialog, HWND hFocus)
    {
        // The key goes straight to PreTranslateMessage, with hFocus as the window it was typed in;
        // TRUE means the dialog took the key and no control should get it.
        MSG msg = {hFocus, WM_CHAR, '6', 1, 0, {0, 0}};
        return dialog.PreTranslateMessage(&msg);
    }

    ScriptFn m_pfnScript = NULL;
};

TEST_F(KeyboardWizardTest, AChoiceInTheBlockManagerJoinsTheSelectedBlock)
{
    FrameFixture frames;
    CBlockManagerDlg dialog(BLOCKMGR_MODE_USER, NULL);
    ASSERT_TRUE(dialog.Create(IDD_BLOCK_MANAGER, NULL));
    HWND hBlocks = ::GetDlgItem(dialog.m_hWnd, IDC_BM_BLOCKS);
    SelectText(hBlocks, "我的");
    // Scripted before the key is typed, because the choice is made and written to the block while
    // Type is still running.
    m_pfnScript(4096, "", 0x1101, "600001");
    EXPECT_TRUE(Type(dialog, hBlocks));
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1101, "600001")}),
              testsupport::ReadWholeFile(BlockPath("我的")));
    EXPECT_EQ((std::vector<std::string>{"浦发银行", "白云国际机场"}),
              ListTexts(::GetDlgItem(dialog.m_hWnd, IDC_BM_STOCKS)));
    dialog.DestroyWindow();
}

TEST_F(KeyboardWizardTest, AChoiceInTheSelectionDialogIsTheResult)
{
    FrameFixture frames;
    CPtrArray chosen;
    CDlgSelectStock dialog(NULL);
    dialog.m_wMode = SELECTSTOCK_MODE_SEVERAL;
    dialog.m_pResultArray = &chosen;
    BOOL bTaken = FALSE;
    ModalScript script;
    script.Then("选择股票", [&](HWND hDlg) {
        m_pfnScript(4096, "", 0x1201, "000002");
        bTaken = Type(dialog, ::GetDlgItem(hDlg, IDC_SS_STOCKS));
    });
    // The script posts no IDOK, so this result has to come from the wizard's choice closing the
    // dialog.
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(bTaken);
    ASSERT_EQ(1, chosen.GetSize());
    EXPECT_EQ(Stock(0x1201, "000002"), chosen[0]);
}

TEST_F(KeyboardWizardTest, AChoiceInTheBlockIndexMembersJoinsThem)
{
    FrameFixture frames;
    CBlockIndexSetting dialog(NULL);
    ASSERT_TRUE(dialog.Create(IDD_BLOCK_INDEX, NULL));
    HWND hMembers = ::GetDlgItem(dialog.m_hWnd, IDC_BX_MEMBERS);
    m_pfnScript(4096, "", 0x1101, "600036");
    EXPECT_TRUE(Type(dialog, hMembers));
    // Elsewhere in the dialog a key stays the control's: no wizard.
    m_pfnScript(4096, "", 0x1201, "000001");
    Type(dialog, ::GetDlgItem(dialog.m_hWnd, IDC_BX_NAME));
    // Just the first choice, 600036, is listed; 000001 would be a second row had the name field
    // opened the wizard.
    EXPECT_EQ(std::vector<std::string>{"招商银行"}, ListTexts(hMembers));
    dialog.DestroyWindow();
}

} // namespace
