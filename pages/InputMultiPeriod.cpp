/*
 * Edits one stored chart length, in days or in minutes, against the application profile.
 * OnInitDialog reads the stored kind and LoadLength then picks the length saved for it; switching
 * the box runs LoadLength again, so a number typed but not confirmed is dropped. Nothing is
 * written before OnOK.
 */
#include "pages/InputMultiPeriod.h"
#include "base/MarketHelpers.h"
#include "pages/PageDialogRes.h"
#include "pages/WizardNumbers.h"

IMPLEMENT_DYNAMIC(CInputMultiPeriod, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CInputMultiPeriod, CPimBaseDialog)
    ON_BN_CLICKED(IDC_MP_MINUTES, OnMinutesClicked)
END_MESSAGE_MAP()

namespace {

const char KEY_KIND[] = "多周期类型";
const char KEY_DAYS[] = "多日线天数";
const char KEY_MINUTES[] = "多分钟";

int ProfileValue(LPCSTR lpszKey, int nDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? (int)pApp->GetProfileInt(PERIOD_PROFILE_SECTION, lpszKey, nDefault) : nDefault;
}

} // namespace

CInputMultiPeriod::CInputMultiPeriod(CWnd* pParent)
    : CPimBaseDialog(IDD_INPUT_MULTI_PERIOD, pParent), m_nLength(0), m_nKind(0)
{
}

void CInputMultiPeriod::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MP_LENGTH, m_nLength);
    DDX_Check(pDX, IDC_MP_MINUTES, m_nKind);
}

BOOL CInputMultiPeriod::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_nKind = ProfileValue(KEY_KIND, 0);
    LoadLength(m_nKind);
    // A stored kind of seconds shows as minutes: the box is a check box.
    if (m_nKind != 0)
        m_nKind = 1;
    UpdateData(FALSE);
    return TRUE;
}

void CInputMultiPeriod::LoadLength(int nKind)
{
    m_nLength = nKind != 0 ? ProfileValue(KEY_MINUTES, 3) : ProfileValue(KEY_DAYS, 10);
    SetDlgItemText(IDC_MP_UNIT, nKind != 0 ? "分" : "日");
}

void CInputMultiPeriod::OnMinutesClicked()
{
    UpdateData(TRUE);
    LoadLength(m_nKind);
    UpdateData(FALSE);
}

void CInputMultiPeriod::OnOK()
{
    // A length that is not a whole number makes the exchange fail, and the dialog stays open with
    // the profile unchanged.
    if (!UpdateData(TRUE))
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
    {
        pApp->WriteProfileInt(PERIOD_PROFILE_SECTION, KEY_KIND, m_nKind);
        // The chosen kind's length alone is written: minutes with 5 store 5 under KEY_MINUTES and
        // leave the number of days as it was.
        pApp->WriteProfileInt(PERIOD_PROFILE_SECTION, m_nKind != 0 ? KEY_MINUTES : KEY_DAYS, m_nLength);
    }
    CPimBaseDialog::OnOK();
}

MultiPeriodAskGuard::MultiPeriodAskGuard()
{
    g_bMultiDayPrompt = FALSE;
}

MultiPeriodAskGuard::~MultiPeriodAskGuard()
{
    // Sets TRUE whatever the flag held before, so the first guard to end brings the question back.
    g_bMultiDayPrompt = TRUE;
}
