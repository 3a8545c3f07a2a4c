/*
 * Edits the varieties and the two percentages of the settings object behind m_pSettings, which the
 * caller sets before opening and must keep alive. m_nShown is the index that ties the name combo,
 * the number boxes and the settings together, and the caller reads it back afterwards. Adding and
 * deleting change the settings at once, while the number boxes and fee kinds reach them in OnOK.
 * FillNames and ShowVariety redraw from the settings after the list has changed.
 */
#include "features/tools/DlgFuturesSetting.h"
#include "features/tools/ToolsRes.h"
#include "base/RunLog.h"
#include <stdlib.h>

BEGIN_MESSAGE_MAP(CDlgFuturesSetting, CPimBaseDialog)
    ON_BN_CLICKED(IDC_FS_ADD, OnAdd)
    ON_BN_CLICKED(IDC_FS_DELETE, OnDelete)
    ON_CBN_SELCHANGE(IDC_FS_NAME, OnNameChosen)
END_MESSAGE_MAP()

CDlgFuturesSetting::CDlgFuturesSetting(CWnd* pParent)
    : CPimBaseDialog(IDD_FUTURES_SETTING, pParent), m_pSettings(NULL), m_nShown(-1)
{
}

CString CDlgFuturesSetting::FormatNumber(float fValue, int nDecimals)
{
    CString strText;
    strText.Format("%.*f", nDecimals, fValue);
    // Zeros are trimmed only behind a decimal point: with nDecimals 0, 10 gives "10" and must not
    // become "1". The value 0 with 3 decimals goes from "0.000" to "0." and then to "0".
    if (strText.Find('.') >= 0)
    {
        strText.TrimRight('0');
        strText.TrimRight('.');
    }
    return strText;
}

// Signs and exponents are refused, so "-5" and "1e3" return FALSE and leave fValue as it was.
BOOL CDlgFuturesSetting::ReadNumber(const CString& strText, float& fValue)
{
    CString strTrimmed = strText;
    strTrimmed.Trim();
    if (strTrimmed.SpanIncluding("0123456789.") != strTrimmed)
        return FALSE;
    fValue = (float)atof(strTrimmed);
    return TRUE;
}

BOOL CDlgFuturesSetting::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (m_nShown < 0)
        m_nShown = 0;
    FillNames();
    ShowVariety();
    if (m_pSettings != NULL)
    {
        SetDlgItemText(IDC_FS_MIN_PROFIT, FormatNumber(m_pSettings->m_fMinProfit, 3));
        SetDlgItemText(IDC_FS_MAX_LOSS, FormatNumber(m_pSettings->m_fMaxLoss, 3));
    }
    return TRUE;
}

void CDlgFuturesSetting::FillNames()
{
    CComboBox* pNames = (CComboBox*)GetDlgItem(IDC_FS_NAME);
    pNames->ResetContent();
    for (int i = 0; m_pSettings != NULL && i < m_pSettings->GetCount(); i++)
        if (const FuturesVariety* pVariety = m_pSettings->GetVariety(i))
            pNames->AddString(pVariety->strName);
    pNames->SetCurSel(m_nShown);
}

void CDlgFuturesSetting::ShowVariety()
{
    // With no settings or no variety at m_nShown, a default-constructed variety fills the boxes.
    const FuturesVariety* pVariety = m_pSettings != NULL ? m_pSettings->GetVariety(m_nShown) : NULL;
    FuturesVariety blank;
    const FuturesVariety& v = pVariety != NULL ? *pVariety : blank;
    SetDlgItemText(IDC_FS_MARGIN, FormatNumber(v.fMargin, 3));
    SetDlgItemText(IDC_FS_FEE, FormatNumber(v.fFee, 3));
    SetDlgItemText(IDC_FS_UNIT, FormatNumber(v.fUnit, 2));
    SetDlgItemText(IDC_FS_FEE_T0, FormatNumber(v.fFeeT0, 3));
    CheckRadioButton(IDC_FS_FEE_MILLE, IDC_FS_FEE_HAND, v.bFeePerHand ? IDC_FS_FEE_HAND : IDC_FS_FEE_MILLE);
    CheckRadioButton(IDC_FS_FEE_T0_MILLE, IDC_FS_FEE_T0_HAND, v.bFeeT0PerHand ? IDC_FS_FEE_T0_HAND : IDC_FS_FEE_T0_MILLE);
}

void CDlgFuturesSetting::OnNameChosen()
{
    m_nShown = ((CComboBox*)GetDlgItem(IDC_FS_NAME))->GetCurSel();
    ShowVariety();
}

void CDlgFuturesSetting::OnAdd()
{
    if (m_pSettings == NULL)
        return;
    CString strName;
    // The name is whatever stands in the combo's edit part. It must be new, since OnOK looks
    // varieties up by name.
    GetDlgItemText(IDC_FS_NAME, strName);
    if (m_pSettings->NameExists(strName))
    {
        MessageBox("对不起，此名称已使用!", "提示", MB_OK);
        return;
    }
    // The object is handed to the settings and not deleted here. Its other fields keep their
    // defaults until OnOK stores the boxes.
    FuturesVariety* pVariety = new FuturesVariety;
    pVariety->strName = strName;
    m_nShown = m_pSettings->AddVariety(pVariety);
    FillNames();
    ShowVariety();
}

void CDlgFuturesSetting::OnDelete()
{
    if (m_pSettings == NULL || m_pSettings->GetVariety(m_nShown) == NULL)
        return;
    m_pSettings->RemoveVariety(m_nShown);
    // The index stays put, so the next variety moves into view. Deleting index 2 of 3 leaves a
    // count of 2 and steps back to 1; deleting the last one left gives -1.
    if (m_nShown >= m_pSettings->GetCount())
        m_nShown = m_pSettings->GetCount() - 1;
    FillNames();
    ShowVariety();
}

void CDlgFuturesSetting::OnOK()
{
    if (m_pSettings == NULL)
    {
        CPimBaseDialog::OnOK();
        return;
    }
    FuturesVariety* pVariety = m_pSettings->GetVariety(m_nShown);
    // No variety is selected, as after the list became empty: the typed name picks an existing
    // variety or creates a new one, and the boxes are stored there.
    if (pVariety == NULL)
    {
        CString strName;
        GetDlgItemText(IDC_FS_NAME, strName);
        m_nShown = m_pSettings->FindByName(strName);
        if (m_nShown < 0)
        {
            pVariety = new FuturesVariety;
            pVariety->strName = strName;
            m_nShown = m_pSettings->AddVariety(pVariety);
        }
        pVariety = m_pSettings->GetVariety(m_nShown);
        if (pVariety == NULL)
        {
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "FuturesCalc", 0, "加入不成功"));
            return;
        }
    }
    struct Field
    {
        int nId;
        float* pValue;
        const char* pszRefusal;
    };
    // The table holds pointers into the variety, so it can be built only once pVariety is settled.
    // Values are stored in this order as they are read, and a refused box ends the loop with the
    // later ones unchanged.
    const Field fields[] = {
        {IDC_FS_MARGIN, &pVariety->fMargin, "不合法的保证金比例!"},
        {IDC_FS_FEE, &pVariety->fFee, "不合法的交易手续费!"},
        {IDC_FS_UNIT, &pVariety->fUnit, "不合法的手数单位!"},
        {IDC_FS_FEE_T0, &pVariety->fFeeT0, "不合法的T+0手续费!"},
        {IDC_FS_MIN_PROFIT, &m_pSettings->m_fMinProfit, "不合法的最小盈利!"},
        {IDC_FS_MAX_LOSS, &m_pSettings->m_fMaxLoss, "不合法的最大止损!"},
    };
    for (const Field& f : fields)
    {
        CString strText;
        GetDlgItemText(f.nId, strText);
        float fValue = 0;
        if (!ReadNumber(strText, fValue))
        {
            MessageBox(f.pszRefusal, "提示", MB_OK);
            break;
        }
        *f.pValue = fValue;
        // The fee's kind is read after the unit, the T+0 kind after its fee.
        if (f.nId == IDC_FS_UNIT)
            pVariety->bFeePerHand = IsDlgButtonChecked(IDC_FS_FEE_HAND) ? 1 : 0;
        if (f.nId == IDC_FS_FEE_T0)
            pVariety->bFeeT0PerHand = IsDlgButtonChecked(IDC_FS_FEE_T0_HAND) ? 1 : 0;
    }
    CPimBaseDialog::OnOK();
}
