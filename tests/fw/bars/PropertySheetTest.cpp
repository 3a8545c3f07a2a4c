// Property sheets: a modal sheet of three pages driven from a timer, the
// data of every page exchanged when pages change and on OK; Cancel, the
// wizard buttons, and a modeless sheet with its pages added and removed.
#include "BarsTestApp.h"
#include "fw/DataExchange.h"
#include "fw/TabCtrl.h"
#include <functional>

namespace {

// A page with one edit control that counts the calls the sheet makes on it, so a test can tell
// after the run which pages were shown, left, applied or reset. The counting overrides go on to
// CPropertyPage, so the page still behaves like an ordinary one.
class CTextPage : public CPropertyPage
{
public:
    CTextPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {}
    CString m_strValue;
    int m_nSetActive = 0;
    int m_nKillActive = 0;
    int m_nApply = 0;
    int m_nReset = 0;
    int m_nExchangesOut = 0;   // control to member
    LRESULT m_lWizardNext = 0;
    // m_bSaveAndValidate is FALSE when the member fills the edit and TRUE when the edit is read
    // back. The counter goes up after DDX_Text returns, so an exchange broken off by an exception
    // is not counted.
    virtual void DoDataExchange(CDataExchange* pDX)
    {
        CPropertyPage::DoDataExchange(pDX);
        DDX_Text(pDX, IDC_PAGE_EDIT, m_strValue);
        if (pDX->m_bSaveAndValidate)
            ++m_nExchangesOut;
    }
    virtual BOOL OnSetActive()
    {
        ++m_nSetActive;
        return CPropertyPage::OnSetActive();
    }
    virtual BOOL OnKillActive()
    {
        ++m_nKillActive;
        return CPropertyPage::OnKillActive();
    }
    virtual BOOL OnApply()
    {
        ++m_nApply;
        return CPropertyPage::OnApply();
    }
    virtual void OnReset()
    {
        ++m_nReset;
        CPropertyPage::OnReset();
    }
    // Doesn't call the base: the stored value is the answer itself. 0 lets the wizard move to the
    // next page, -1 keeps the current one.
    virtual LRESULT OnWizardNext() { return m_lWizardNext; }
};

class CIntPage : public CTextPage
{
public:
    CIntPage() : CTextPage(IDD_PAGE3, IDS_PAGE3) {}
    int m_nDays = 0;
    virtual void DoDataExchange(CDataExchange* pDX)
    {
        // Goes straight to CPropertyPage, past CTextPage, whose version would bind the same edit
        // to m_strValue as well and count the exchange twice.
        CPropertyPage::DoDataExchange(pDX);
        DDX_Text(pDX, IDC_PAGE_EDIT, m_nDays);
        if (pDX->m_bSaveAndValidate)
            ++m_nExchangesOut;
    }
};

// Steps run one per timer tick while the sheet's modal loop runs.
std::vector<std::function<void()>> g_steps;
size_t g_nStep = 0;
UINT_PTR g_nTimer = 0;

void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // The index moves on before the step runs. A step that opens a message loop of its own, such
    // as a message box, can therefore be interrupted by the next step but not by itself. Ticks
    // after the last step do nothing.
    if (g_nStep < g_steps.size())
        g_steps[g_nStep++]();
}

class Sheets : public ::testing::Test
{
protected:
    Sheets()
        : m_page1(IDD_PAGE1, IDS_PAGE1), m_page2(IDD_PAGE2, IDS_PAGE2),
          m_sheet("系统设置")
    {
        // The order of these calls sets the indices the tests use: m_page1 is 0, m_page2 is 1,
        // m_page3 is 2.
        m_sheet.AddPage(&m_page1);
        m_sheet.AddPage(&m_page2);
        m_sheet.AddPage(&m_page3);
    }
    void SetUp() override
    {
        g_steps.clear();
        g_nStep = 0;
        // Without a window the timer ID passed in is ignored, so the returned one has to be kept
        // for KillTimer.
        g_nTimer = ::SetTimer(NULL, 0, 30, StepTimer);
    }
    void TearDown() override
    {
        ::KillTimer(NULL, g_nTimer);
        // The steps hold references to locals of the finished test body. A tick still in the queue
        // after KillTimer finds an empty list.
        g_steps.clear();
    }
    void SetEdit(CPropertyPage* pPage, LPCTSTR lpsz)
    {
        ASSERT_NE(pPage, nullptr);
        pPage->SetDlgItemText(IDC_PAGE_EDIT, lpsz);
    }
    CTextPage m_page1;
    CTextPage m_page2;
    CIntPage m_page3;
    // Declared after the pages, so it is destroyed before the pages whose addresses it was given.
    CPropertySheet m_sheet;
};

} // namespace

TEST_F(Sheets, ModalSheetExchangesEveryPageOnOK)
{
    m_page1.m_strValue = "旧值";
    CPropertyPage* pActive = NULL;
    CString strTab;
    // The steps must be in place before DoModal, which doesn't return until the sheet closes. They
    // capture locals by reference, which holds because these outlive the DoModal call.
    g_steps = {
        [&] {
            pActive = m_sheet.GetActivePage();
            SetEdit(pActive, "上证指数");
            m_sheet.SetActivePage(1);
        },
        [&] {
            EXPECT_EQ(m_sheet.GetActiveIndex(), 1);
            EXPECT_EQ(m_sheet.GetActivePage(), &m_page2);
            SetEdit(m_sheet.GetActivePage(), "深证成指");
            m_sheet.SetActivePage(&m_page3);
        },
        [&] {
            // Pages 1 and 2 were left by a page change; page 3 is still active when OK is pressed,
            // so its 30 has to arrive through the exchange done for OK.
            SetEdit(m_sheet.GetActivePage(), "30");
            TCITEM item = {};
            char sz[64] = "";
            item.mask = TCIF_TEXT;
            item.pszText = sz;
            item.cchTextMax = sizeof(sz);
            m_sheet.GetTabControl()->GetItem(2, &item);
            strTab = sz;
            m_sheet.PressButton(PSBTN_OK);
        },
    };
    EXPECT_EQ(m_sheet.DoModal(), IDOK);
    EXPECT_EQ(pActive, &m_page1);
    EXPECT_EQ(strTab, CString("周期设置"));
    EXPECT_EQ(m_page1.m_strValue, CString("上证指数"));
    EXPECT_EQ(m_page2.m_strValue, CString("深证成指"));
    EXPECT_EQ(m_page3.m_nDays, 30);
    for (CTextPage* p : { (CTextPage*)&m_page1, (CTextPage*)&m_page2, (CTextPage*)&m_page3 })
    {
        EXPECT_EQ(p->m_nApply, 1);
        EXPECT_GE(p->m_nExchangesOut, 1);
        EXPECT_EQ(p->m_hWnd, (HWND)NULL);   // the windows are gone, the objects stay
    }
    EXPECT_EQ(m_sheet.m_hWnd, (HWND)NULL);
}

TEST_F(Sheets, ClickedOkClosesTheSheetAndAppliesEveryShownPageOnce)
{
    // The sheet's own OK button is the sheet's, not the active page's: the
    // click ends the sheet, and each shown page applies once.
    g_steps = {
        [&] {
            SetEdit(m_sheet.GetActivePage(), "上证指数");
            m_sheet.SetActivePage(1);
        },
        [&] {
            // Page 2 is never left, so its text reaches m_strValue only if the OK click itself
            // exchanges the active page.
            SetEdit(m_sheet.GetActivePage(), "深证成指");
            ::SendMessage(::GetDlgItem(m_sheet.m_hWnd, IDOK), BM_CLICK, 0, 0);
        },
    };
    EXPECT_EQ(m_sheet.DoModal(), IDOK);
    EXPECT_EQ(m_page1.m_strValue, CString("上证指数"));
    EXPECT_EQ(m_page2.m_strValue, CString("深证成指"));
    EXPECT_EQ(m_page1.m_nApply, 1);
    EXPECT_EQ(m_page2.m_nApply, 1);
    EXPECT_EQ(m_page3.m_nApply, 0);   // never shown
}

TEST_F(Sheets, ClickedCancelResetsTheShownPages)
{
    m_page1.m_strValue = "旧值";
    g_steps = {
        [&] {
            SetEdit(m_sheet.GetActivePage(), "新值");
            ::SendMessage(::GetDlgItem(m_sheet.m_hWnd, IDCANCEL), BM_CLICK, 0, 0);
        },
    };
    EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(m_page1.m_strValue, CString("旧值"));
    EXPECT_EQ(m_page1.m_nReset, 1);
    EXPECT_EQ(m_page1.m_nApply, 0);
}

TEST_F(Sheets, CancelKeepsTheMembers)
{
    m_page1.m_strValue = "旧值";
    g_steps = {
        [&] {
            // The member is in the control.
            CString str;
            m_sheet.GetActivePage()->GetDlgItemText(IDC_PAGE_EDIT, str);
            EXPECT_EQ(str, CString("旧值"));
            SetEdit(m_sheet.GetActivePage(), "新值");
            m_sheet.PressButton(PSBTN_CANCEL);
        },
    };
    EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(m_page1.m_strValue, CString("旧值"));
    EXPECT_EQ(m_page1.m_nApply, 0);
    EXPECT_EQ(m_page1.m_nReset, 1);
    EXPECT_EQ(m_page2.m_nSetActive, 0);   // never shown
}

// The sheet's own buttons clicked (not pressed through the sheet): they are
// the sheet control's, not the active page's dialog commands.
TEST_F(Sheets, ClickingTheSheetsOwnButtonsEndsIt)
{
    struct
    {
        int nButton;
        INT_PTR nResult;
    } cases[] = {{IDCANCEL, IDCANCEL}, {IDOK, IDOK}};
    for (const auto& c : cases)
    {
        // The second step is a way out: if the click fails to close the sheet, it records the
        // failure and cancels, so DoModal returns instead of leaving the test hanging.
        g_steps = {
            [&] { ::SendMessage(::GetDlgItem(m_sheet.m_hWnd, c.nButton), BM_CLICK, 0, 0); },
            [&] { ADD_FAILURE() << "the sheet is still open after " << c.nButton; m_sheet.PressButton(PSBTN_CANCEL); },
        };
        // The round before left the index at 1, and SetUp doesn't run between rounds.
        g_nStep = 0;
        EXPECT_EQ(c.nResult, m_sheet.DoModal()) << c.nButton;
    }
}

TEST_F(Sheets, InvalidPageDataKeepsThePage)
{
    g_steps = {
        [&] {
            // Not a number: the page stays (DDX complains, the app answers).
            SetEdit(m_sheet.GetActivePage(), "一");
        },
        [&] {
            m_sheet.SetActivePage(0);
        },
        [&] {
            // Page 1 exchanges a string, so "x" is accepted and the sheet can move to page 3,
            // whose exchange wants a number.
            m_sheet.GetActivePage()->SetDlgItemText(IDC_PAGE_EDIT, "x");
            m_sheet.SetActivePage(2);
        },
        [&] {
            // Page 3 with letters refuses to be left.
            m_sheet.GetActivePage()->SetDlgItemText(IDC_PAGE_EDIT, "abc");
            m_sheet.SetActivePage(0);
        },
        [&] {
            EXPECT_EQ(m_sheet.GetActivePage(), &m_page3);
            m_sheet.GetActivePage()->SetDlgItemText(IDC_PAGE_EDIT, "5");
            m_sheet.EndDialog(IDOK);
        },
    };
    // The counter belongs to the application and may already be above zero, so the test compares
    // it with its value before the run.
    int nBoxes = TestApp().m_nMessageBoxes;
    EXPECT_EQ(m_sheet.DoModal(), IDOK);
    EXPECT_GT(TestApp().m_nMessageBoxes, nBoxes);
}

TEST_F(Sheets, WizardGoesNextAndFinishes)
{
    m_sheet.SetWizardMode();
    m_page1.m_lWizardNext = -1;   // the first time the page refuses
    g_steps = {
        [&] {
            m_sheet.SetWizardButtons(PSWIZB_NEXT);
            SetEdit(m_sheet.GetActivePage(), "第一步");
            m_sheet.PressButton(PSBTN_NEXT);
        },
        [&] {
            EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
            m_page1.m_lWizardNext = 0;
            m_sheet.PressButton(PSBTN_NEXT);
        },
        [&] {
            EXPECT_EQ(m_sheet.GetActiveIndex(), 1);
            m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        },
        [&] {
            m_sheet.PressButton(PSBTN_FINISH);
        },
    };
    EXPECT_EQ(m_sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(m_page1.m_strValue, CString("第一步"));
}

TEST_F(Sheets, ModelessSheetWithoutButtons)
{
    ::KillTimer(NULL, g_nTimer);
    ASSERT_TRUE(m_sheet.Create(NULL));
    EXPECT_TRUE(m_sheet.IsWindowVisible());
    EXPECT_EQ(m_sheet.GetPageCount(), 3);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_sheet, IDOK)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_sheet, IDCANCEL)));
    EXPECT_EQ(m_sheet.GetActivePage(), &m_page1);

    // A local that dies before m_sheet does, so the sheet's window is destroyed while page4 still
    // exists.
    CTextPage page4(IDD_PAGE2, IDS_PAGE2);
    m_sheet.AddPage(&page4);
    EXPECT_EQ(m_sheet.GetPageCount(), 4);
    EXPECT_TRUE(m_sheet.SetActivePage(3));
    EXPECT_EQ(m_sheet.GetActivePage(), &page4);
    EXPECT_NE(page4.m_hWnd, (HWND)NULL);
    m_sheet.RemovePage(&m_page2);
    EXPECT_EQ(m_sheet.GetPageCount(), 3);
    // With index 1 taken out the later pages move down: m_page3 goes from 2 to 1 and page4 from 3
    // to 2.
    EXPECT_EQ(m_sheet.GetPage(1), &m_page3);
    // Three pages are left, so 7 is out of range. The framework throws pointers to exceptions,
    // hence the pointer type.
    EXPECT_THROW(m_sheet.RemovePage(7), CInvalidArgException*);

    m_sheet.SetTitle("指标参数");
    char sz[64] = "";
    m_sheet.GetWindowText(sz, sizeof(sz));
    EXPECT_STREQ(sz, "指标参数");
    m_sheet.DestroyWindow();
    PumpMessages();
    EXPECT_EQ(page4.m_hWnd, (HWND)NULL);
}
