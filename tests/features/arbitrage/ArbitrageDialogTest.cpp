// The arbitrage dialog "套利分析" driven through its window, with the
// ZizeDav.dll stand-in beside the test compiling through the program's
// formula engine: the first security from the active page, the choices of
// the stock selection and of the keyboard wizard, the exact formula text
// handed to the library for both methods, the refused expressions, the
// missing formula, the missing library and the missing page, and the page
// frame's command 30058.
#include "features/blocks/BlocksTestSupport.h"
#include "formula/builtins/BuiltinFixture.h"
#include "features/analysis/ArbitrageCommand.h"
#include "features/analysis/ArbitrageRes.h"
#include "features/analysis/TLFXdlg.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "base/PublicData.h"
#include "base/ZizeDavDll.h"
#include <functional>
#include <string>

// Plays scripted user actions against a modal dialog and checks its texts, choices and message
// boxes. A fixture puts one security on a page, loads the formula library and lends its own
// formula table to the display settings; the tests add or remove one formula there. Because
// DoModal blocks, a ModalScript must be filled first: its steps, matched by window caption, run
// while the dialog is up and store what they read in locals or fixture fields. The checks run
// after DoModal returns. Teardown gives back the table, the library and the frame hook, which are
// shared by the whole process.
CONTROLS_TEST_APP()

using namespace blockstest;

namespace {

const char DIALOG[] = "套利分析";
const char BOX[] = "ControlsTest";   // the caption of AfxMessageBox here
const char SELECT[] = "选择股票";
const UINT SELECT_LIST_NOTIFY = WM_USER + 10;
const WPARAM SELECT_KIND_STOCKS = 2;

typedef const char*(WINAPI* LastTextFn)();

// The display settings' formula table (the one the program fills from its
// formula file); the tests put their own in.
struct SettingsTables : CPublicData
{
    // Returns a reference to the table pointer itself, so a test can replace the table and later
    // put the old one back. Forming the member pointer through the derived struct lets the code
    // name the base class's array.
    static CFormulaTable*& Slot(int n)
    {
        return (GetDisplaySettings()->*(&SettingsTables::m_apFormulaTables))[n];
    }
};

LastTextFn LastCompiledText()
{
    // GetModuleHandle neither loads the library nor holds it, so this gives NULL until something
    // else has loaded ZizeDav.dll, and the returned function is valid only while the library stays
    // loaded.
    HMODULE hModule = ::GetModuleHandleA("ZizeDav.dll");
    return hModule != NULL ? (LastTextFn)(void*)::GetProcAddress(hModule, "ZizeDavLastCompiledText") : NULL;
}

std::string DlgText(HWND hDlg, int nId)
{
    return ModalScript::WindowText(::GetDlgItem(hDlg, nId));
}

std::string ComboText(HWND hDlg, int nId)
{
    HWND hCombo = ::GetDlgItem(hDlg, nId);
    const int nSel = (int)::SendMessage(hCombo, CB_GETCURSEL, 0, 0);
    // CB_GETLBTEXT takes no buffer size, so an item may have at most 31 bytes plus its terminator.
    // With nothing selected, CB_GETCURSEL gives -1 and the empty string is returned.
    char sz[32] = "";
    if (nSel >= 0)
        ::SendMessage(hCombo, CB_GETLBTEXT, nSel, (LPARAM)sz);
    return sz;
}

std::vector<std::string> ComboItems(HWND hDlg, int nId)
{
    HWND hCombo = ::GetDlgItem(hDlg, nId);
    std::vector<std::string> items;
    const int nCount = (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
    {
        // Cleared for each item, so a failed read adds an empty string and not the previous item's
        // text. The 31-byte limit of ComboText holds here too.
        char sz[32] = "";
        ::SendMessage(hCombo, CB_GETLBTEXT, i, (LPARAM)sz);
        items.push_back(sz);
    }
    return items;
}

// A click on a radio as the mouse gives it.
void Click(HWND hDlg, int nId)
{
    ClickAt(::GetDlgItem(hDlg, nId), 3, 3);
}

// The skinned push button's own click (no key flags, at 0, 0).
void PushButton(HWND hDlg, int nId)
{
    ::SendMessage(::GetDlgItem(hDlg, nId), WM_LBUTTONDOWN, 0, 0);
}

// The stock selection picks a security, as a click on its list entry does.
ModalScript::Action PickStock(WORD wType, LPCSTR lpszCode)
{
    // The code pointer is captured, not its text, so it must outlive the script; the callers pass
    // literals. The security is looked up only when the step runs.
    return [wType, lpszCode](HWND hSelect) {
        ::SendMessage(hSelect, SELECT_LIST_NOTIFY, SELECT_KIND_STOCKS, (LPARAM)Stock(wType, lpszCode));
    };
}

// Gives each test a page showing 600000, a loaded formula library and an empty formula table in
// slot 0. It also carries the state that the steps of RunWithChoices share.
class ArbitrageDialog : public builtin_test::BuiltinTest
{
protected:
    void SetUp() override
    {
        BuiltinTest::SetUp();
        AddBlockMarkets();
        FreshBlockFolder();
        m_pFrames.reset(new FrameFixture);
        m_pView = m_pFrames->AddPageView();
        // The dialog takes its first security from the active page, so the page needs one before a
        // dialog opens.
        m_pView->ChangeStock(Stock(0x1101, "600000"), 1, 0, NULL);
        CreateZizeDavDll();
        // Must come before LastCompiledText, which finds the function only in a library already
        // loaded.
        ASSERT_TRUE(GetZizeDavDll()->Load());
        m_pfnLastText = LastCompiledText();
        ASSERT_TRUE(m_pfnLastText != NULL);
        m_pKeptTable = SettingsTables::Slot(0);
        // From here on the program looks up its formulas in the fixture's table; the old pointer
        // is kept for TearDown, since m_table dies with the fixture.
        SettingsTables::Slot(0) = &m_table;
    }
    void TearDown() override
    {
        // Runs while m_table still holds the entry, because the table stores plain pointers and
        // the value has to be deleted by hand.
        RemoveFormula();
        SettingsTables::Slot(0) = m_pKeptTable;
        ReleaseZizeDavDll();
        // The hooks are global, so a command installed by one test would still be there for the
        // next; TheCommandOpensTheDialogOnceInstalled expects to start without it.
        g_frameWindowHooks.pfnOpenArbitrage = NULL;
        m_pFrames.reset();
        BuiltinTest::TearDown();
    }

    // The arbitrage indicator in the display settings' formula table.
    CExpression* AddFormula(LPCSTR lpszName, int nKind)
    {
        // At most one formula is kept at a time: m_strKey remembers a single key, so a second
        // entry would lose the key of the first and never be deleted.
        RemoveFormula();
        CExpression* pFormula = new CExpression;
        pFormula->SetName(lpszName);
        pFormula->SetKind(nKind);
        pFormula->SetSource("X:CLOSE;");
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pFormula);
        // Taken from the formula after its name and kind are set, and kept so that RemoveFormula
        // looks up the very key used here.
        m_strKey = pFormula->GetKeyName();
        m_table.SetAt(m_strKey, pValue);
        return pFormula;
    }
    void RemoveFormula()
    {
        void* pValue = NULL;
        // An empty key means nothing was added, so calling this twice, or without any AddFormula,
        // does nothing.
        if (!m_strKey.IsEmpty() && m_table.Lookup(m_strKey, pValue))
        {
            m_table.RemoveKey(m_strKey);
            delete (CExpValue*)pValue;
        }
        m_strKey.Empty();
    }

    // The dialog with 000001 chosen as the second security, the fields
    // set, then OK; the message boxes that follow are read and closed (the
    // last one closes the dialog). The messages shown, in order.
    std::vector<std::string> RunWithChoices(const std::string& strExpr1, const std::string& strExpr2, int nMethodId,
                                            int nFieldId = IDC_ARB_FIELD_CLOSE)
    {
        // Steps run in the order dialog, stock selection, message box. The selection opens inside
        // the first step, while that step is still waiting in PushButton.
        std::vector<std::string> messages;
        ModalScript script;
        script.Then(DIALOG, [&](HWND hDlg) {
            m_hDialog = hDlg;
            // Sent, not posted, so the selection has been opened, answered by the next step and
            // closed when this returns; only then does m_strSecond read a filled edit.
            PushButton(hDlg, IDC_ARB_CHOOSE_SECOND);
            // The dialog opens with the close price and the spread already checked, so for those
            // defaults the click just confirms them.
            Click(hDlg, nFieldId);
            Click(hDlg, nMethodId);
            ::SetDlgItemTextA(hDlg, IDC_ARB_EXPRESSION1, strExpr1.c_str());
            ::SetDlgItemTextA(hDlg, IDC_ARB_EXPRESSION2, strExpr2.c_str());
            m_strSecond = DlgText(hDlg, IDC_ARB_SECOND_STOCK);
            ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        });
        script.Then(SELECT, PickStock(0x1201, "000001"));
        script.Then(BOX, [&](HWND hBox) {
            // Both commands are posted, the box's first, so the box closes before the dialog
            // handles its cancel. Sending the cancel would run it while the box is still open.
            messages.push_back(ModalScript::MessageBoxText(hBox));
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
            m_bStayed = ::IsWindow(m_hDialog) && ::IsWindowVisible(m_hDialog);
            ::PostMessage(m_hDialog, WM_COMMAND, IDCANCEL, 0);
        });
        CTLFXdlg dialog(NULL);
        // IDCANCEL shows that the dialog was ended by the script's cancel and not by the OK posted
        // before it.
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_TRUE(script.Done());
        return messages;
    }

    // Reset by TearDown before the base class cleans up, so the frames go while the base fixture's
    // data is still there.
    std::unique_ptr<FrameFixture> m_pFrames;
    RecordingPageView* m_pView = NULL;
    LastTextFn m_pfnLastText = NULL;
    // Holds void pointers to CExpValue objects made by AddFormula; the table does not delete them,
    // RemoveFormula does.
    CFormulaTable m_table;
    CFormulaTable* m_pKeptTable = NULL;
    CString m_strKey;
    // Set by the dialog step and used by the message box step, which has to cancel a window other
    // than its own.
    HWND m_hDialog = NULL;
    std::string m_strSecond;
    // Whether the dialog was still a visible window when the message box step looked at it.
    bool m_bStayed = false;
};

} // namespace

TEST_F(ArbitrageDialog, OpensWithThePagesSecurityAndTheDefaults)
{
    // Filled by reference inside the script, because the controls no longer exist once DoModal has
    // returned.
    std::string strFirst, strSecond, strExpr1, strExpr2, strOperator;
    std::vector<std::string> operators;
    bool bClose = false, bSpread = false;
    ModalScript script;
    script.Then(DIALOG, [&](HWND hDlg) {
        strFirst = DlgText(hDlg, IDC_ARB_FIRST_STOCK);
        strSecond = DlgText(hDlg, IDC_ARB_SECOND_STOCK);
        strExpr1 = DlgText(hDlg, IDC_ARB_EXPRESSION1);
        strExpr2 = DlgText(hDlg, IDC_ARB_EXPRESSION2);
        strOperator = ComboText(hDlg, IDC_ARB_OPERATOR);
        operators = ComboItems(hDlg, IDC_ARB_OPERATOR);
        bClose = ::IsDlgButtonChecked(hDlg, IDC_ARB_FIELD_CLOSE) == BST_CHECKED;
        bSpread = ::IsDlgButtonChecked(hDlg, IDC_ARB_METHOD_SPREAD) == BST_CHECKED;
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    CTLFXdlg dialog(NULL);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("600000 - 浦发银行", strFirst);
    EXPECT_EQ("", strSecond);
    EXPECT_EQ("d1", strExpr1);
    EXPECT_EQ("d2", strExpr2);
    EXPECT_EQ("-", strOperator);
    EXPECT_EQ((std::vector<std::string>{"+", "-", "*", "/"}), operators);
    EXPECT_TRUE(bClose);
    EXPECT_TRUE(bSpread);
    // Compares pointers: the dialog must hold the market's own entry, not just the same code.
    EXPECT_EQ(Stock(0x1101, "600000"), dialog.GetFirstStock());
    EXPECT_EQ(NULL, dialog.GetSecondStock());
}

TEST_F(ArbitrageDialog, TheChoicesGiveTheFormulaTextOrTheReason)
{
    CExpression* pFormula = AddFormula("TLFX", 1);
    // The expected texts show the rule. With d1*2, d2 and the default operator "-", d1 becomes
    // 600000 and d2 becomes 000001, giving 600000*2-000001. The spread puts the number 1073807360
    // on the two price lines, the overlay puts it on the result line. The chosen field changes
    // only the suffix, $close or $low.
    const struct
    {
        const char* what;
        const char* expr1;
        const char* expr2;
        int method;
        int field;
        const char* text;      // handed to the library; null: none handed
        const char* message;
    } cases[] = {
        {"spread", "d1*2", "d2", IDC_ARB_METHOD_SPREAD, IDC_ARB_FIELD_CLOSE,
         "600000:\"600000$close\",1073807360;\r\n000001:\"000001$close\",1073807360;\r\n"
         "计算结果:600000*2-000001;\r\n",
         // compiled: the page is the next step, and this client has none
         "套利分析页面不存在！"},
        {"overlay", "d1*2", "d2", IDC_ARB_METHOD_OVERLAY, IDC_ARB_FIELD_CLOSE,
         "600000:\"600000$close\";\r\n000001:\"000001$close\";\r\n计算结果:600000*2-000001,1073807360;\r\n",
         "套利分析页面不存在！"},
        {"the lowest price", "d1", "d2", IDC_ARB_METHOD_OVERLAY, IDC_ARB_FIELD_LOW,
         "600000:\"600000$low\";\r\n000001:\"000001$low\";\r\n计算结果:600000-000001,1073807360;\r\n",
         "套利分析页面不存在！"},
        {"expression 1 without d1", "x", "d2", IDC_ARB_METHOD_SPREAD, IDC_ARB_FIELD_CLOSE, NULL,
         "请使用默认的变量名\" d1 \"！"},
        {"expression 2 without d2", "d1", "x", IDC_ARB_METHOD_SPREAD, IDC_ARB_FIELD_CLOSE, NULL,
         "请使用默认的变量名\" d2 \"！"},
    };
    for (const auto& c : cases)
    {
        // A copy of the text, so that a refused case can be shown to have left it unchanged,
        // whatever earlier cases handed over.
        const std::string strBefore = m_pfnLastText();
        // marks the text handed to the library by this case
        const std::vector<std::string> messages = RunWithChoices(c.expr1, c.expr2, c.method, c.field);
        EXPECT_EQ("000001 - 平安银行", m_strSecond) << c.what;
        EXPECT_EQ(std::vector<std::string>{c.message}, messages) << c.what;
        EXPECT_TRUE(m_bStayed) << c.what << ": the dialog stays after the message";
        // Rows with a text must reach the library and change the formula's source; rows with NULL
        // must be refused before that, so the library still reports the earlier text.
        if (c.text != NULL)
        {
            EXPECT_EQ(c.text, std::string(m_pfnLastText())) << c.what;
            // the library compiled it into the formula, its code-named
            // lines renamed for the program's language
            EXPECT_EQ(0u, std::string((LPCSTR)pFormula->GetSource()).find("S600000:\"600000$")) << c.what;
        }
        else
            EXPECT_EQ(strBefore, std::string(m_pfnLastText())) << c.what << ": nothing handed to the library";
    }
}

TEST_F(ArbitrageDialog, WhatIsMissingIsReportedAndTheDialogStays)
{
    // The row without the library has to stay last: the loop releases it and never creates it
    // again. The second row shows that the name alone is not enough, since TLFX of kind 2 gets the
    // same message as no formula at all.
    const struct
    {
        const char* what;
        bool formula;
        int kind;
        bool library;
        const char* message;
    } cases[] = {
        {"no TLFX", false, 1, true, "套利分析公式没有定义！"},
        {"TLFX of another kind", true, 2, true, "套利分析公式没有定义！"},
        {"no formula library", true, 1, false, "解析套利分析公式错误！"},
    };
    for (const auto& c : cases)
    {
        // Drops the previous row's formula, so that a row with formula set to false really runs
        // with an empty table.
        RemoveFormula();
        if (c.formula)
            AddFormula("TLFX", c.kind);
        if (!c.library)
            ReleaseZizeDavDll();
        EXPECT_EQ(std::vector<std::string>{c.message}, RunWithChoices("d1*2", "d2", IDC_ARB_METHOD_SPREAD))
            << c.what;
        EXPECT_TRUE(m_bStayed) << c.what;
    }
}

TEST_F(ArbitrageDialog, WithoutTheLibraryFileTheTextIsNotCompiled)
{
    // The loader is there, ZizeDav.dll is not.
    AddFormula("TLFX", 1);
    ReleaseZizeDavDll();
    const std::string strDll = testsupport::ModuleFolder() + "ZizeDav.dll";
    const std::string strAway = strDll + ".away";
    // A copy still loaded would be found by name even with the file moved away, and the test would
    // prove nothing.
    ASSERT_EQ(NULL, ::GetModuleHandleA("ZizeDav.dll"));
    ASSERT_TRUE(::MoveFileA(strDll.c_str(), strAway.c_str()));
    // Only the loader is created; Load is not called here, as the file is absent.
    CreateZizeDavDll();
    const std::vector<std::string> messages = RunWithChoices("d1*2", "d2", IDC_ARB_METHOD_SPREAD);
    // The file goes back before the results are checked, since SetUp of the following tests
    // asserts that the library loads. An early return between the two moves would leave it
    // renamed.
    EXPECT_TRUE(::MoveFileA(strAway.c_str(), strDll.c_str()));
    EXPECT_EQ(std::vector<std::string>{"解析套利分析公式错误！"}, messages);
    EXPECT_TRUE(m_bStayed);
}

TEST_F(ArbitrageDialog, WithoutTheSecondSecurityOkAsksForTheCodes)
{
    AddFormula("TLFX", 1);
    // RunWithChoices cannot serve here because it always picks a second security; this script
    // presses OK on the dialog just as it opened.
    std::string strMessage;
    bool bStayed = false;
    HWND hDialog = NULL;
    ModalScript script;
    script.Then(DIALOG, [&](HWND hDlg) {
        hDialog = hDlg;
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    script.Then(BOX, [&](HWND hBox) {
        strMessage = ModalScript::MessageBoxText(hBox);
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        bStayed = ::IsWindowVisible(hDialog) != FALSE;
        ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
    });
    CTLFXdlg dialog(NULL);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("必须选择代码！", strMessage);
    EXPECT_TRUE(bStayed);
}

TEST_F(ArbitrageDialog, TheKeyboardWizardFillsTheSecurityChosenLast)
{
    // The wizard's choice goes to the edit of the last 选择品种 (the first
    // at opening); an unknown key empties that choice, a cancelled
    // selection keeps the edit.
    std::string strAfterWizard, strAfterUnknown, strSecondAfterCancel;
    // Starts as a non-null marker that is never dereferenced, so the later NULL check proves that
    // the step ran and read an emptied choice.
    StockEntry* pFirstAfterUnknown = (StockEntry*)1;
    CTLFXdlg dialog(NULL);
    ModalScript script;
    script.Then(DIALOG, [&](HWND hDlg) {
        DragDataParam choice;
        // Locals are enough, because the message is sent and the dialog has handled it before the
        // step goes on.
        StockKey key = Key(0x1201, "000002");
        choice.SetCode(&key);
        ::SendMessage(hDlg, g_nMsgCompileDragData, 0x1000, (LPARAM)&choice);
        strAfterWizard = DlgText(hDlg, IDC_ARB_FIRST_STOCK);
        // No security has this key. The dialog drops its choice but leaves the old text in the
        // edit, so text and choice differ from here on.
        key = Key(0x1201, "399999");
        choice.SetCode(&key);
        ::SendMessage(hDlg, g_nMsgCompileDragData, 0x1000, (LPARAM)&choice);
        strAfterUnknown = DlgText(hDlg, IDC_ARB_FIRST_STOCK);
        pFirstAfterUnknown = dialog.GetFirstStock();
        // Pressing the button already makes the second security the wizard's target, even though
        // the selection is cancelled: the 600036 sent next ends up as the second security.
        PushButton(hDlg, IDC_ARB_CHOOSE_SECOND);
        strSecondAfterCancel = DlgText(hDlg, IDC_ARB_SECOND_STOCK);
        key = Key(0x1101, "600036");
        choice.SetCode(&key);
        ::SendMessage(hDlg, g_nMsgCompileDragData, 0x1000, (LPARAM)&choice);
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    script.Then(SELECT, [](HWND hSelect) { ::PostMessage(hSelect, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("000002 - 万科A", strAfterWizard);
    EXPECT_EQ("000002 - 万科A", strAfterUnknown) << "the edit keeps its text";
    EXPECT_EQ(NULL, pFirstAfterUnknown) << "the unknown key empties the choice";
    EXPECT_EQ("", strSecondAfterCancel);
    // Read from the dialog object, which keeps its choices after the window is gone.
    EXPECT_EQ(Stock(0x1101, "600036"), dialog.GetSecondStock());
}

// A key typed in a security's edit opens the keyboard wizard (the
// stand-in answers with its scripted choice at once); the choice goes to
// the edit typed in.
TEST_F(ArbitrageDialog, TypingInASecuritysEditOpensTheWizardForIt)
{
    typedef void(WINAPI * ScriptFn)(int, const char*, WORD, const char*);
    HMODULE hModule = ::GetModuleHandleA("ZizeDav.dll");
    // NULL if the library is not loaded or has no such export; the ASSERT below then stops the
    // test before the pointer is called.
    ScriptFn pfnScript = hModule != NULL ? (ScriptFn)(void*)::GetProcAddress(hModule, "ZizeDavScriptChoice") : NULL;
    ASSERT_TRUE(pfnScript != NULL);
    BOOL bTaken = FALSE;
    std::string strSecond;
    CTLFXdlg dialog(NULL);
    ModalScript script;
    script.Then(DIALOG, [&](HWND hDlg) {
        // The answer has to be set before the key arrives, because the wizard replies during the
        // call.
        pfnScript(4096, "", 0x1201, "000002");
        // Built by hand and given straight to PreTranslateMessage, so the test sees the return
        // value. TRUE means the key was taken and would not be dispatched to the edit as a typed
        // character.
        MSG msg = {::GetDlgItem(hDlg, IDC_ARB_SECOND_STOCK), WM_CHAR, '6', 1, 0, {0, 0}};
        bTaken = dialog.PreTranslateMessage(&msg);
        // Read right after the call, which shows that the choice reached the edit before
        // PreTranslateMessage returned.
        strSecond = DlgText(hDlg, IDC_ARB_SECOND_STOCK);
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(bTaken);
    EXPECT_EQ("000002 - 万科A", strSecond);
    EXPECT_EQ(Stock(0x1201, "000002"), dialog.GetSecondStock());
}

TEST_F(ArbitrageDialog, TheCommandOpensTheDialogOnceInstalled)
{
    CKqChildFrame* pFrame = m_pFrames->m_pFrame;
    EXPECT_FALSE(pFrame->HasMainCommandAction(COMMAND_ARBITRAGE)) << "grey until installed";
    // Makes the command available on a frame that already exists; the check before and the one
    // after use the same frame.
    InstallArbitrageCommand();
    EXPECT_TRUE(pFrame->HasMainCommandAction(COMMAND_ARBITRAGE));
    std::string strFirst;
    ModalScript script;
    script.Then(DIALOG, [&](HWND hDlg) {
        strFirst = DlgText(hDlg, IDC_ARB_FIRST_STOCK);
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    // Returns only after the dialog has closed, as it runs modally inside the command, so the
    // script must be ready beforehand and strFirst is filled afterwards.
    pFrame->SendMessage(WM_COMMAND, COMMAND_ARBITRAGE, 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("600000 - 浦发银行", strFirst);
}
