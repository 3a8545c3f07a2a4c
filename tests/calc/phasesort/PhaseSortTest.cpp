// The period-ranking dialog driven through its window, with the ZizeDav.dll
// stand-in beside the test for the formula chooser: presets, the kinds of
// the radios, 用户自定义 with a chosen and a cancelled formula, the range
// through the range dialog, the block that OK sends to the active page
// frame, and the refused interval.
#include "controls/ControlsTest.h"
#include "calc/DlgPhaseSort.h"
#include "calc/DlgSelectRange.h"
#include "calc/PhaseSortParam.h"
#include "calc/PhaseSortRes.h"
#include "calc/SelectRangeRes.h"
#include "base/DateTimeHelpers.h"
#include "base/Expression.h"
#include "base/KeyedPairs.h"
#include "base/RegisteredMessages.h"
#include "base/ZizeDavDll.h"
#include "fw/FrameWnd.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "support/TestFiles.h"

#include <vector>

// The tests drive modal dialogs: each queues steps in a ModalScript under window titles, then
// calls DoModal, which blocks while the steps run against the open windows. The steps store what
// they see in locals captured by reference, and the checks on these follow once DoModal has
// returned. PageFrame is installed as the application's main window, answers the registered
// message and keeps a copy of each block it gets, so the result can be compared after the dialog
// is gone. The range list is static in CDlgPhaseSort and outlives a dialog, so the fixture empties
// it after each test.
CONTROLS_TEST_APP()

namespace {

// The argument is a CExpression for the chooser to give back, or NULL for a cancelled choice.
typedef void(WINAPI* ScriptFormulaFn)(void*);

// The export is looked up anew on each call, because the address holds only while the DLL is
// loaded. GetModuleHandle neither loads the library nor adds a reference; without the module the
// result is NULL, which TearDown relies on.
ScriptFormulaFn ScriptFormula()
{
    HMODULE hModule = ::GetModuleHandleA("ZizeDav.dll");
    return hModule != NULL ? (ScriptFormulaFn)(void*)::GetProcAddress(hModule, "ZizeDavScriptFormula") : NULL;
}

// What a PhaseSortParam carried, copied during the call.
struct SentBlock
{
    // The fields are filled by position in OnCompileData, so their order matters: the end comes
    // before the begin.
    long end, begin, kind, precise;
    std::vector<std::string> range;
    // The bare pointer is kept to compare identity with the fixture's formula; nothing here owns
    // or frees it.
    CExpression* formula;
};

// The active page frame as the dialog sees it: keeps the blocks of code 70
// and runs the range dialog for code 2 with the asking window as parent.
class PageFrame : public CFrameWnd
{
public:
    std::vector<SentBlock> sent;

protected:
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam)
    {
        if (wParam == 70)
        {
            const PhaseSortParam* p = (const PhaseSortParam*)lParam;
            SentBlock block = {p->lEndDate, p->lBeginDate, p->lKind, p->lPreciseExRights, {}, p->pFormula};
            // A NULL list is recorded as an empty range. The texts are copied because the dialog's
            // list is emptied after OK.
            for (INT_PTR i = 0; p->pRange != NULL && i < p->pRange->GetSize(); i++)
                block.range.push_back((LPCSTR)((TextIdPair*)p->pRange->GetAt(i))->strText);
            sent.push_back(block);
            return 1;
        }
        // The range dialog runs its modal loop inside this handler, so the sender gets control
        // back only when that dialog has closed. lParam is a CWnd pointer, not a window handle.
        if (wParam == 2)
        {
            CDlgSelectRange dialog((CWnd*)lParam);
            return dialog.DoModal();
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PageFrame, CFrameWnd)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
END_MESSAGE_MAP()

long PickerDate(HWND hDlg, int nId)
{
    // Zeroed first, so a control that gives no date reads as 0 instead of stack leftovers.
    SYSTEMTIME st = {};
    ::SendMessage(::GetDlgItem(hDlg, nId), DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
    // January 5th 2024 becomes 20240000 + 100 + 5 = 20240105, the number form the blocks carry.
    return st.wYear * 10000L + st.wMonth * 100L + st.wDay;
}

void SetPickerDate(HWND hDlg, int nId, long lDate)
{
    // The inverse of PickerDate: 20240105 / 10000 is 2024, 202401 % 100 is 1 and 20240105 % 100 is
    // 5. The time of day stays zero.
    SYSTEMTIME st = {};
    st.wYear = (WORD)(lDate / 10000);
    st.wMonth = (WORD)(lDate / 100 % 100);
    st.wDay = (WORD)(lDate % 100);
    ::SendMessage(::GetDlgItem(hDlg, nId), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
}

std::string Text(HWND hDlg, int nId)
{
    return ModalScript::WindowText(::GetDlgItem(hDlg, nId));
}

// A click on a radio or button as the mouse gives it.
void Click(HWND hDlg, int nId)
{
    ClickAt(::GetDlgItem(hDlg, nId), 3, 3);
}

// Gives the first checked radio in the order of this list, and 0 when none is checked.
int CheckedRadio(HWND hDlg)
{
    for (int nId : {IDC_PHASE_CHANGE, IDC_PHASE_AMPLITUDE, IDC_PHASE_TURNOVER, IDC_PHASE_VOLUME_RATIO, IDC_PHASE_AMOUNT,
                    IDC_PHASE_USER_FORMULA})
        if (::IsDlgButtonChecked(hDlg, nId))
            return nId;
    return 0;
}

class PhaseSort : public testing::Test
{
protected:
    void SetUp() override
    {
        // a frame deletes itself when its window goes
        m_pFrame = new PageFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "页面", WS_OVERLAPPEDWINDOW));
        // This must be set before a dialog opens, since the blocks and the range request are
        // expected to arrive at this frame.
        theApp.m_pMainWnd = m_pFrame;
        m_formula.SetName("TLFX");
        m_formula.SetFullName("套利分析");
    }
    void TearDown() override
    {
        if (ScriptFormulaFn pfn = ScriptFormula())
            pfn(NULL);
        ReleaseZizeDavDll();
        // MFC posts a quit message when the application's main window is destroyed, and that would
        // end the modal loop of a later test. Clearing the pointer before DestroyWindow prevents
        // it.
        theApp.m_pMainWnd = NULL;
        m_pFrame->DestroyWindow();
        // Entries left by a test that never reached OK would otherwise show up as the range of the
        // next one.
        CDlgPhaseSort::EmptyRangeList();
    }
    // The loader, loaded; the stand-in's script export.
    ScriptFormulaFn LoadStandIn()
    {
        // The loader object must exist before Load, and the export can be found only after it. The
        // checks are EXPECT because ASSERT needs a function returning void; callers test the
        // result for NULL themselves.
        CreateZizeDavDll();
        EXPECT_TRUE(GetZizeDavDll()->Load());
        ScriptFormulaFn pfn = ScriptFormula();
        EXPECT_TRUE(pfn != NULL);
        return pfn;
    }

    // Not owned: the frame frees itself in DestroyWindow, so the pointer is dead after TearDown.
    PageFrame* m_pFrame = NULL;
    CExpression m_formula;
};

} // namespace

TEST_F(PhaseSort, PresetsShowAndOkSendsTheBlockOfTheCheckedKind)
{
    const long lEnd = GetPrevWeekday(GetTodayDate());
    const CTime timeEnd = DateToTime(lEnd);
    // Thirty calendar days, not trading days: an end of 20240315 would give 20240214.
    const long lBegin = TimeToDateNumber(timeEnd - CTimeSpan(30, 0, 0, 0));
    CPtrArray* pList = CDlgPhaseSort::GetRangeList();
    // The entry is handed to the static list; the test does not delete it.
    TextIdPair* pEntry = new TextIdPair;
    pEntry->strText = "甲块";
    // A block has the kind -1, where a sub-market has its type number.
    pEntry->nId = -1;
    pList->Add(pEntry);

    long lShownBegin = 0, lShownEnd = 0;
    std::string strRange;
    bool bPrecise = false;
    int nRadio = 0;
    ModalScript script;
    script.Then("阶段排序", [&](HWND hDlg) {
        // The presets are read before the click below changes the kind. OK is posted, not sent, so
        // the step can return before the dialog closes.
        lShownBegin = PickerDate(hDlg, IDC_PHASE_BEGIN);
        lShownEnd = PickerDate(hDlg, IDC_PHASE_END);
        strRange = Text(hDlg, IDC_PHASE_RANGE_TEXT);
        bPrecise = ::IsDlgButtonChecked(hDlg, IDC_PHASE_PRECISE) == BST_CHECKED;
        nRadio = CheckedRadio(hDlg);
        Click(hDlg, IDC_PHASE_TURNOVER);
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    CDlgPhaseSort dialog;
    dialog.SetTimes(DateToTime(lBegin), timeEnd);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(lShownEnd, lEnd);
    EXPECT_EQ(lShownBegin, lBegin);
    EXPECT_EQ(strRange, "甲块");
    EXPECT_TRUE(bPrecise);
    EXPECT_EQ(nRadio, IDC_PHASE_CHANGE);

    ASSERT_EQ(m_pFrame->sent.size(), 1u);
    const SentBlock& block = m_pFrame->sent[0];
    EXPECT_EQ(block.end, lEnd);
    EXPECT_EQ(block.begin, lBegin);
    // The kind of the radio clicked in the step, not of the preset one.
    EXPECT_EQ(block.kind, 29914);
    EXPECT_EQ(block.precise, BST_CHECKED);
    EXPECT_EQ(block.range, std::vector<std::string>{"甲块"});
    EXPECT_EQ(block.formula, (CExpression*)NULL);
    // With the list emptied, the range compared above can come only from the copies PageFrame made
    // during the call.
    EXPECT_EQ(CDlgPhaseSort::GetRangeList()->GetSize(), 0) << "emptied after OK";
}

TEST_F(PhaseSort, EachRadioGivesItsKind)
{
    // the hidden 成交额 ranks like 涨跌幅度
    const struct
    {
        int radio;
        long kind;
    } cases[] = {{IDC_PHASE_CHANGE, 29913}, {IDC_PHASE_AMPLITUDE, 29916}, {IDC_PHASE_TURNOVER, 29914},
                 {IDC_PHASE_VOLUME_RATIO, 29915}, {IDC_PHASE_AMOUNT, 29913}};
    for (const auto& c : cases)
    {
        // Starts as true, so a step that never ran fails the check below.
        bool bAmountVisible = true;
        ModalScript script;
        script.Then("阶段排序", [&](HWND hDlg) {
            bAmountVisible = ::IsWindowVisible(::GetDlgItem(hDlg, IDC_PHASE_AMOUNT)) != FALSE;
            // CheckDlgButton changes just the one button and does not clear the rest of the group,
            // so the other radios are unchecked by hand first.
            if (c.radio == IDC_PHASE_AMOUNT)
            {
                // no mouse reaches the hidden radio: its check is set
                for (int nId : {IDC_PHASE_CHANGE, IDC_PHASE_AMPLITUDE, IDC_PHASE_TURNOVER, IDC_PHASE_VOLUME_RATIO,
                                IDC_PHASE_USER_FORMULA})
                    ::CheckDlgButton(hDlg, nId, BST_UNCHECKED);
                ::CheckDlgButton(hDlg, IDC_PHASE_AMOUNT, BST_CHECKED);
            }
            else
                Click(hDlg, c.radio);
            ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        });
        CDlgPhaseSort dialog;
        dialog.SetTimes(DateToTime(20240102), DateToTime(20240105));
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(bAmountVisible);
        // back() on an empty vector is undefined, so the loop must not go on without a block.
        ASSERT_FALSE(m_pFrame->sent.empty());
        EXPECT_EQ(m_pFrame->sent.back().kind, c.kind) << c.radio;
        EXPECT_EQ(m_pFrame->sent.back().begin, 20240102);
        EXPECT_EQ(m_pFrame->sent.back().end, 20240105);
    }
    // The frame lives through all five rounds and gathers one block from each, which is why the
    // loop looks at the last one.
    EXPECT_EQ(m_pFrame->sent.size(), 5u);
}

TEST_F(PhaseSort, TheUserFormulaComesFromTheChooserOrTheKindGoesBack)
{
    ScriptFormulaFn pfnScript = LoadStandIn();
    ASSERT_TRUE(pfnScript != NULL);
    std::string strAfterCancel, strAfterChoice;
    int nAfterCancel = 0, nAfterChoice = 0;
    BOOL bTextEnabled = FALSE;
    ModalScript script;
    script.Then("阶段排序", [&](HWND hDlg) {
        // A kind other than the preset one is chosen first, so going back to the previous kind can
        // be told from going back to the default.
        Click(hDlg, IDC_PHASE_VOLUME_RATIO);
        pfnScript(NULL);   // the user cancels the chooser
        Click(hDlg, IDC_PHASE_USER_FORMULA);
        nAfterCancel = CheckedRadio(hDlg);
        strAfterCancel = Text(hDlg, IDC_PHASE_FORMULA_TEXT);
        pfnScript(&m_formula);
        Click(hDlg, IDC_PHASE_USER_FORMULA);
        nAfterChoice = CheckedRadio(hDlg);
        strAfterChoice = Text(hDlg, IDC_PHASE_FORMULA_TEXT);
        bTextEnabled = ::IsWindowEnabled(::GetDlgItem(hDlg, IDC_PHASE_FORMULA_TEXT));
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    CDlgPhaseSort dialog;
    dialog.SetTimes(DateToTime(20240102), DateToTime(20240105));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(nAfterCancel, IDC_PHASE_VOLUME_RATIO);
    EXPECT_EQ(strAfterCancel, "请确保历史数据完整!");
    EXPECT_EQ(nAfterChoice, IDC_PHASE_USER_FORMULA);
    // The name and the full name of m_formula, joined by a hyphen.
    EXPECT_EQ(strAfterChoice, "TLFX-套利分析");
    EXPECT_TRUE(bTextEnabled);
    ASSERT_EQ(m_pFrame->sent.size(), 1u);
    EXPECT_EQ(m_pFrame->sent[0].kind, 29917);
    // The block carries the address of the chosen formula itself, not a copy.
    EXPECT_EQ(m_pFrame->sent[0].formula, &m_formula);
}

TEST_F(PhaseSort, WithoutTheLibraryTheUserFormulaFallsBack)
{
    // no loader object: no chooser, the previous kind returns
    int nRadio = 0;
    ModalScript script;
    script.Then("阶段排序", [&](HWND hDlg) {
        // Amplitude is not the preset kind, so the check proves a return to the previous choice.
        Click(hDlg, IDC_PHASE_AMPLITUDE);
        Click(hDlg, IDC_PHASE_USER_FORMULA);
        nRadio = CheckedRadio(hDlg);
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    CDlgPhaseSort dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(nRadio, IDC_PHASE_AMPLITUDE);
    EXPECT_TRUE(m_pFrame->sent.empty());
}

TEST_F(PhaseSort, WithoutTheLibraryFileTheUserFormulaFallsBack)
{
    // The loader is there, ZizeDav.dll is not: no chooser either.
    const std::string strDll = testsupport::ModuleFolder() + "ZizeDav.dll";
    const std::string strAway = strDll + ".away";
    // A module still loaded would be found without its file, so the test makes sense only when it
    // starts unloaded.
    ASSERT_EQ(NULL, ::GetModuleHandleA("ZizeDav.dll"));
    ASSERT_TRUE(::MoveFileA(strDll.c_str(), strAway.c_str()));
    CreateZizeDavDll();
    EXPECT_FALSE(GetZizeDavDll()->Load());
    int nRadio = 0;
    ModalScript script;
    script.Then("阶段排序", [&](HWND hDlg) {
        Click(hDlg, IDC_PHASE_TURNOVER);
        Click(hDlg, IDC_PHASE_USER_FORMULA);
        nRadio = CheckedRadio(hDlg);
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    CDlgPhaseSort dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The file goes back before the remaining checks, since other tests need it. No ASSERT stands
    // between the two moves, so a failed check cannot skip this line.
    EXPECT_TRUE(::MoveFileA(strAway.c_str(), strDll.c_str()));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(nRadio, IDC_PHASE_TURNOVER);
    EXPECT_TRUE(m_pFrame->sent.empty());
}

TEST_F(PhaseSort, AnEndBeforeTheBeginIsRefusedAndNothingIsSent)
{
    std::string strMessage;
    bool bStayed = false;
    ModalScript script;
    script.Then("阶段排序", [&](HWND hDlg) {
        // One day apart, the smallest interval that is refused.
        SetPickerDate(hDlg, IDC_PHASE_BEGIN, 20240105);
        SetPickerDate(hDlg, IDC_PHASE_END, 20240104);
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    script.Then("提示", [&](HWND hBox) {
        strMessage = ModalScript::MessageBoxText(hBox);
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    // The same dialog again, after the message box has closed: the refusal leaves it open, and a
    // corrected end lets OK through.
    script.Then("阶段排序", [&](HWND hDlg) {
        bStayed = true;
        // equal dates are accepted
        SetPickerDate(hDlg, IDC_PHASE_END, 20240105);
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    CDlgPhaseSort dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strMessage, "起始时间设置错误");
    EXPECT_TRUE(bStayed);
    ASSERT_EQ(m_pFrame->sent.size(), 1u);
    // Only the corrected dates arrive; the refused attempt left no block, as the count of one
    // shows.
    EXPECT_EQ(m_pFrame->sent[0].begin, 20240105);
    EXPECT_EQ(m_pFrame->sent[0].end, 20240105);
}

TEST_F(PhaseSort, TheRangeButtonRunsTheRangeDialogThroughThePageFrame)
{
    const std::string strBlock = markettest::MakeMarketBlock(
        "mkt", 0x1100, 20240102, 1, {markettest::MakeSub("上证A股", 0x1101, 0, 1)},
        {markettest::MakeStock("浦发银行", 0x1101, "600000")});
    MarketTable* pTable = NULL;
    // Gives the range dialog a sub-market with one security to list.
    ASSERT_EQ(BuildMarketTable(strBlock.data(), (int)strBlock.size(), 1, &pTable, NULL, NULL, FALSE), 1);

    std::string strBefore, strAfter;
    ModalScript script;
    // The steps nest: the button's message opens the range dialog, whose step runs before
    // SendMessage returns. The text read on the next line is therefore the one after the choice.
    script.Then("阶段排序", [&](HWND hDlg) {
        strBefore = Text(hDlg, IDC_PHASE_RANGE_TEXT);
        // the skinned push button's own click (no key flags, at 0, 0)
        ::SendMessage(::GetDlgItem(hDlg, IDC_PHASE_SELECT_RANGE), WM_LBUTTONDOWN, 0, 0);
        strAfter = Text(hDlg, IDC_PHASE_RANGE_TEXT);
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    script.Then("选择范围", [&](HWND hRange) {
        HWND hList = ::GetDlgItem(hRange, IDC_RANGE_LIST);
        RECT rc = {};
        // LVM_GETITEMRECT reads from rc.left which part of the item is wanted, so it is set before
        // the message. Item 0 is the sub-market, as blocks are listed after the sub-markets.
        rc.left = LVIR_LABEL;
        ::SendMessage(hList, LVM_GETITEMRECT, 0, (LPARAM)&rc);
        ClickAt(hList, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        ::PostMessage(hRange, WM_COMMAND, IDOK, 0);
    });
    CDlgPhaseSort dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strBefore, "目前空，请选择");
    EXPECT_EQ(strAfter, "上证A股");
    ASSERT_EQ(m_pFrame->sent.size(), 1u);
    EXPECT_EQ(m_pFrame->sent[0].range, std::vector<std::string>{"上证A股"});
    // This table is not part of the fixture, so the test removes it itself.
    RemoveMarketTable(0x1100);
}
