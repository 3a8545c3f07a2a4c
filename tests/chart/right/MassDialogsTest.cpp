// The big-order dialogs: "大单级别设置" (its levels checked, written on OK,
// opened by the 单 panel's settings button) and the one modeless "大单"
// window of page command 28408 with its own table and "应用(&A)".
#include <gtest/gtest.h>
#include "support/Waits.h"
#include "base/KeyedPairs.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "chart/ChartTestSupport.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "controls/PimButton.h"
#include "fw/WinApp.h"
#include "grid/rightpanel/DefMassData.h"
#include "grid/rightpanel/DlgMassData.h"
#include "grid/rightpanel/DlgMassSetting.h"
#include "grid/rightpanel/GridMassData.h"
#include "pages/KqChildFrame.h"
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using charttest::CaptureComposite;
using charttest::SentComposites;
using charttest::SentParts;

namespace {

// Steps run from a thread timer while a modal loop of this thread runs:
// each waits for a visible window of this thread with its caption.
class DialogScript
{
public:
    typedef std::function<void(HWND)> Action;
    DialogScript() { Active() = this; m_nTimer = ::SetTimer(NULL, 0, 20, &DialogScript::Tick); }
    ~DialogScript()
    {
        ::KillTimer(NULL, m_nTimer);
        Active() = NULL;
    }
    void Then(const std::string& strCaption, Action action) { m_steps.push_back({ strCaption, action }); }
    bool Done() const { return m_steps.empty(); }

private:
    struct Step
    {
        std::string strCaption;
        Action action;
    };
    static DialogScript*& Active()
    {
        static DialogScript* s_p = NULL;
        return s_p;
    }
    static std::string Text(HWND hWnd)
    {
        char sz[256] = "";
        ::GetWindowTextA(hWnd, sz, sizeof(sz));
        return sz;
    }
    struct Find
    {
        const std::string* pCaption;
        HWND hFound;
    };
    static BOOL CALLBACK FindProc(HWND hWnd, LPARAM lParam)
    {
        Find* p = (Find*)lParam;
        if (::IsWindowVisible(hWnd) && Text(hWnd) == *p->pCaption)
        {
            p->hFound = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogScript* p = Active();
        if (p == NULL || p->m_steps.empty())
            return;
        Find find = { &p->m_steps.front().strCaption, NULL };
        ::EnumThreadWindows(::GetCurrentThreadId(), FindProc, (LPARAM)&find);
        if (find.hFound == NULL)
            return;
        Step step = p->m_steps.front();
        p->m_steps.pop_front();
        step.action(find.hFound);
    }
    std::deque<Step> m_steps;
    UINT_PTR m_nTimer;
};

std::string BoxText(HWND hBox)
{
    char sz[512] = "";
    ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
    return sz;
}

std::string ItemText(HWND hDlg, int nId)
{
    char sz[256] = "";
    ::GetDlgItemTextA(hDlg, nId, sz, sizeof(sz));
    return sz;
}

// A button pressed as a click would press it.
void Press(HWND hDlg, int nId)
{
    ::PostMessage(::GetDlgItem(hDlg, nId), BM_CLICK, 0, 0);
}

// The page frame's side of the scope's "Compile Data" 2, as its range
// dialog answers it: the dialog's entries are read (3), the chosen ones
// handed over (1) and freed when that returns.
struct RangeChooser
{
    static WNDPROC& Previous() { static WNDPROC p = NULL; return p; }
    static std::vector<std::pair<std::string, long>>& Chosen()
    {
        static std::vector<std::pair<std::string, long>> s_chosen;
        return s_chosen;
    }
    static std::vector<std::vector<std::string>>& Asked()
    {
        static std::vector<std::vector<std::string>> s_asked;
        return s_asked;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg != g_nMsgCompileData || wParam != MASS_SCOPE_CHOOSE || lParam == 0)
            return ::CallWindowProc(Previous(), hWnd, nMsg, wParam, lParam);
        HWND hAsker = ((CWnd*)lParam)->m_hWnd;
        std::vector<std::string> current;
        if (const CPtrArray* pCurrent = (const CPtrArray*)::SendMessage(hAsker, g_nMsgCompileData, MASS_SCOPE_GET,
                                                                         (LPARAM)lParam))
            for (INT_PTR i = 0; i < pCurrent->GetSize(); ++i)
                current.push_back((LPCSTR)((const TextIdPair*)pCurrent->GetAt(i))->strText);
        Asked().push_back(current);
        CPtrArray entries;
        for (const auto& chosen : Chosen())
        {
            TextIdPair* pEntry = new TextIdPair;
            pEntry->strText = chosen.first.c_str();
            pEntry->nId = chosen.second;
            entries.Add(pEntry);
        }
        ::SendMessage(hAsker, g_nMsgCompileData, MASS_SCOPE_CHOSEN, (LPARAM)&entries);
        for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        {
            TextIdPair* pEntry = (TextIdPair*)entries[i];
            pEntry->strText = "freed";   // what the dialog kept must be its own
            delete pEntry;
        }
        return 0;
    }
};

const char RANGE_TEXT[] = "您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕";
const char ORDER_TEXT[] = "您设置的区间不是有效区间，右区间必须大于左区间！";

class MassDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // A main window that an earlier test destroyed posted WM_QUIT: it
        // would end the first modal loop here.
        MSG msg;
        while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new CWinApp("Torqu"));
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 600), m_pMain));
        m_pView = new CViewCutPage;
        m_pView->m_record.key = charttest::Key(0x1101, "600000");
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        m_pFrame->SetActiveView(m_pView, FALSE);
        m_pMain->MDIActivate(m_pFrame);
        g_pfnSendRequest = &CaptureComposite;
        SentComposites().clear();
    }
    void TearDown() override
    {
        if (CDlgMassData* pDialog = CDlgMassData::GetInstance())
            pDialog->DestroyWindow();
        g_pfnSendRequest = NULL;
        // Not the application's main window any more: its end posts no WM_QUIT.
        m_pApp->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pApp.reset();
    }
    // The levels of the last 0x0901 sent (begin, end), after the cycle went.
    std::pair<int, int> LastAskedLevels()
    {
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the big-order request sent"));
        std::vector<std::string> parts = SentParts(0x0901);
        if (parts.empty() || parts.back().size() != 164)
            return { -1, -1 };
        return { *(const short*)&parts.back()[20], *(const short*)&parts.back()[22] };
    }

    ClientFolder m_folder;
    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CViewCutPage* m_pView = NULL;
};

} // namespace

// 选择 asks the active page frame to choose the scope; the frame reads the
// dialog's items and hands back its choice, which the scope shows; the next
// choice starts from those items. The levels are not touched.
TEST_F(MassDialogs, TheScopeButtonShowsTheItemsThePageFrameChooses)
{
    RangeChooser::Previous() =
        (WNDPROC)::SetWindowLongPtr(m_pFrame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)&RangeChooser::Proc);
    RangeChooser::Asked().clear();
    MassLevels levels;
    CDlgMassSetting dialog(&levels, m_pMain);
    std::vector<std::string> shown;
    DialogScript script;
    script.Then("大单级别设置", [&](HWND hDlg) {
        shown.push_back(ItemText(hDlg, IDC_MASS_SCOPE));
        RangeChooser::Chosen() = { { "上海Ａ股", 0x1101 }, { "我的自选", -1 } };
        Press(hDlg, IDC_MASS_CHOOSE);
    });
    script.Then("大单级别设置", [&](HWND hDlg) {
        shown.push_back(ItemText(hDlg, IDC_MASS_SCOPE));
        RangeChooser::Chosen() = { { "深圳Ａ股", 0x1201 } };
        Press(hDlg, IDC_MASS_CHOOSE);
    });
    script.Then("大单级别设置", [&](HWND hDlg) {
        shown.push_back(ItemText(hDlg, IDC_MASS_SCOPE));
        Press(hDlg, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    ::SetWindowLongPtr(m_pFrame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)RangeChooser::Previous());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ((std::vector<std::string>{ "上海Ａ股,深圳Ａ股", "上海Ａ股,我的自选", "深圳Ａ股" }), shown);
    EXPECT_EQ((std::vector<std::vector<std::string>>{ {}, { "上海Ａ股", "我的自选" } }), RangeChooser::Asked())
        << "the frame sees the items of the moment";
    ASSERT_EQ(1, dialog.GetScope().GetSize());
    EXPECT_EQ(0x1201, ((const TextIdPair*)dialog.GetScope()[0])->nId);
    EXPECT_EQ(4, levels.nBegin);
    EXPECT_EQ(8, levels.nEnd);
}

// OK takes a valid range into the caller's block; a refused one names why
// and the dialog stays until Cancel, which leaves the block alone.
TEST_F(MassDialogs, TheLevelDialogTakesOnlyAValidRange)
{
    const struct
    {
        const char* pszBegin;
        const char* pszEnd;
        const char* pszRefusal;   // null: taken
    } aCases[] = {
        { "10", "20", NULL },   { "4", "30000", NULL },        { "3", "8", RANGE_TEXT },
        { "4", "30001", RANGE_TEXT }, { "10", "10", ORDER_TEXT }, { "20", "10", ORDER_TEXT },
    };
    for (const auto& c : aCases)
    {
        MassLevels levels;
        CDlgMassSetting dialog(&levels, m_pMain);
        std::string strScope, strRefusal, strShownBegin;
        SYSTEMTIME range[2] = {};
        DWORD dwRange = 0;
        DialogScript script;
        script.Then("大单级别设置", [&](HWND hDlg) {
            strScope = ItemText(hDlg, IDC_MASS_SCOPE);
            strShownBegin = ItemText(hDlg, IDC_MASS_BEGIN);
            dwRange = (DWORD)::SendDlgItemMessageA(hDlg, IDC_MASS_DATE_FROM, DTM_GETRANGE, 0, (LPARAM)range);
            ::SetDlgItemTextA(hDlg, IDC_MASS_BEGIN, c.pszBegin);
            ::SetDlgItemTextA(hDlg, IDC_MASS_END, c.pszEnd);
            Press(hDlg, IDOK);
        });
        if (c.pszRefusal != NULL)
        {
            script.Then("错误", [&](HWND hBox) {
                strRefusal = BoxText(hBox);
                ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
            });
            script.Then("大单级别设置", [&](HWND hDlg) { Press(hDlg, IDCANCEL); });
        }
        const INT_PTR nAnswer = dialog.DoModal();
        EXPECT_TRUE(script.Done()) << c.pszBegin << "/" << c.pszEnd;
        EXPECT_EQ("上海Ａ股,深圳Ａ股", strScope);
        EXPECT_EQ("4", strShownBegin) << "the block's levels shown";
        EXPECT_EQ((DWORD)(GDTR_MIN | GDTR_MAX), dwRange & (GDTR_MIN | GDTR_MAX));
        EXPECT_EQ(1978, range[0].wYear);
        EXPECT_EQ(2038, range[1].wYear);
        if (c.pszRefusal == NULL)
        {
            EXPECT_EQ(IDOK, nAnswer);
            EXPECT_EQ(atoi(c.pszBegin), levels.nBegin);
            EXPECT_EQ(atoi(c.pszEnd), levels.nEnd);
            continue;
        }
        EXPECT_EQ(IDCANCEL, nAnswer);
        EXPECT_EQ(c.pszRefusal, strRefusal) << c.pszBegin << "/" << c.pszEnd;
        EXPECT_EQ(4, levels.nBegin) << "a refused range leaves the block";
        EXPECT_EQ(8, levels.nEnd);
    }
}

// The 单 panel's settings button opens the level dialog; its OK gives the
// table, the caption and the profile the new levels and asks again.
TEST_F(MassDialogs, ThePanelButtonSetsTheLevelsOfTheTable)
{
    CDefMassData* pPanel = dynamic_cast<CDefMassData*>(CDefRightBase::CreatePanel(m_pView, 40033));
    ASSERT_NE(nullptr, pPanel);
    pPanel->MoveWindow(0, 0, 240, 300);
    pPanel->SetStock(charttest::Stock(0x1101, "600000"));
    CPimButton* pButton = pPanel->GetSettingsButton();
    ASSERT_NE(nullptr, pButton);
    EXPECT_EQ(ID_MASS_SETTINGS_BUTTON, pButton->GetDlgCtrlID());
    EXPECT_TRUE(pButton->IsWindowVisible());
    CRect rcButton;
    pButton->GetWindowRect(&rcButton);
    EXPECT_EQ(CSize(15, 16), rcButton.Size());

    DialogScript script;
    script.Then("大单级别设置", [](HWND hDlg) {
        ::SetDlgItemTextA(hDlg, IDC_MASS_BEGIN, "10");
        ::SetDlgItemTextA(hDlg, IDC_MASS_END, "20");
        Press(hDlg, IDOK);
    });
    SentComposites().clear();
    // A click in the button, as the mouse sends it.
    pButton->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 8));
    pButton->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(7, 8));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return script.Done(); }, "the level dialog"));
    CGridMassData* pGrid = dynamic_cast<CGridMassData*>(pPanel->GetGrid());
    ASSERT_NE(nullptr, pGrid);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pGrid->GetLevels().nEnd == 20; }, "the table taking 10/20"));
    EXPECT_EQ(10, pGrid->GetLevels().nBegin);
    EXPECT_EQ(CString(" >= 1000手 < 2000手的大单"), pPanel->GetCaption());
    EXPECT_EQ(10, ReadMassLevels().nBegin);
    EXPECT_EQ(20, ReadMassLevels().nEnd);
    EXPECT_EQ(std::make_pair(10, 20), LastAskedLevels()) << "asked again at once";
    pPanel->DestroyWindow();
}

// Command 28408 shows the one 大单 window (a second command the same one);
// its table asks for the active page's market; 应用 takes a valid range and
// refuses another with its text, the edits going back to the table's.
TEST_F(MassDialogs, TheBigOrderWindowIsOneAndAppliesItsLevels)
{
    m_pView->SendMessage(WM_COMMAND, 28408, 0);
    CDlgMassData* pDialog = CDlgMassData::GetInstance();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_TRUE(pDialog->IsWindowVisible());
    m_pView->SendMessage(WM_COMMAND, 28408, 0);
    EXPECT_EQ(pDialog, CDlgMassData::GetInstance()) << "one window";
    char szCaption[32] = "";
    ::GetWindowTextA(pDialog->m_hWnd, szCaption, sizeof(szCaption));
    EXPECT_STREQ("大单", szCaption);
    ASSERT_NE(nullptr, pDialog->GetGrid());
    EXPECT_EQ(IDC_MASS_GRID, pDialog->GetGrid()->GetDlgCtrlID());
    EXPECT_EQ("4", ItemText(pDialog->m_hWnd, IDC_MASS_BEGIN));
    EXPECT_EQ("8", ItemText(pDialog->m_hWnd, IDC_MASS_END));
    EXPECT_EQ(std::make_pair(4, 8), LastAskedLevels()) << "the table asks when the window opens";
    std::vector<std::string> parts = SentParts(0x0901);
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(0x1101, *(const WORD*)&parts.back()[156]) << "the active page's market";
    CRect rcGrid, rcEdit;
    pDialog->GetGrid()->GetWindowRect(&rcGrid);
    pDialog->GetDlgItem(IDC_MASS_BEGIN)->GetWindowRect(&rcEdit);
    EXPECT_EQ(rcEdit.top - 24, rcGrid.bottom) << "the table ends 24 pixels above the levels";

    // A refused range: its text, and the edits show the table's levels again.
    std::string strRefusal;
    {
        DialogScript script;
        script.Then("错误", [&](HWND hBox) {
            strRefusal = BoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
        ::SetDlgItemTextA(pDialog->m_hWnd, IDC_MASS_BEGIN, "3");
        Press(pDialog->m_hWnd, IDC_MASS_APPLY);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return script.Done(); }, "the refusal"));
    }
    EXPECT_EQ(RANGE_TEXT, strRefusal);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ItemText(pDialog->m_hWnd, IDC_MASS_BEGIN) == "4"; },
                                       "the edits back at the table's levels"));

    SentComposites().clear();
    ::SetDlgItemTextA(pDialog->m_hWnd, IDC_MASS_BEGIN, "6");
    ::SetDlgItemTextA(pDialog->m_hWnd, IDC_MASS_END, "12");
    Press(pDialog->m_hWnd, IDC_MASS_APPLY);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pDialog->GetGrid()->GetLevels().nBegin == 6; }, "6/12 taken"));
    EXPECT_EQ(std::make_pair(6, 12), LastAskedLevels());
    EXPECT_EQ(12, ReadMassLevels().nEnd);

    // 关闭 ends the window; the next command makes a new one.
    Press(pDialog->m_hWnd, IDOK);
    EXPECT_TRUE(testsupport::PumpUntil([] { return CDlgMassData::GetInstance() == NULL; }, "the window gone"));
    m_pView->SendMessage(WM_COMMAND, 28408, 0);
    ASSERT_NE(nullptr, CDlgMassData::GetInstance());
    EXPECT_EQ("6", ItemText(CDlgMassData::GetInstance()->m_hWnd, IDC_MASS_BEGIN)) << "the profile's levels";
}
