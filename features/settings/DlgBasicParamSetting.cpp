// The basic and advanced parameter pages.
#include "features/settings/DlgBasicParamSetting.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/SettingSchemes.h"
#include "base/SysOptionItem.h"
#include "base/SysPath.h"
#include "features/settings/SettingsRes.h"
#include "features/settings/SettingsHooks.h"
#include "fw/afxcmn.h"
#include <stdlib.h>

// Moves option values between the shared option list and the controls of a settings page. The key
// of an option is the id of its control, and the range the id falls in decides how the value is
// shown and read: edit, combo box, check box or hot key. LoadControls copies options to controls
// and OnOK copies them back, so an option keeps its old value until OK. Options without a control
// on the page are passed over, which lets pages with different dialog templates use the same code.
IMPLEMENT_DYNAMIC(CDlgBasicParamSetting, CKqPropertyPageBase)

BEGIN_MESSAGE_MAP(CDlgBasicParamSetting, CKqPropertyPageBase)
    ON_COMMAND(ID_SET_RELOAD, OnReload)
END_MESSAGE_MAP()

namespace {

const char* const kGridLines[] = {"1,横向表格线", "2,纵向表格线", "3,纵横表格线", "4,无表格线", NULL};

struct ComboEntries
{
    int nId;
    const char* const* ppszEntries;
};

const char* const kMultiCharts[] = {"1*2", "1*3", "1*4", "2*1", "2*2", "3*1", "3*2",
                                    "3*3", "3*4", "4*1", "4*2", "4*3", "4*4", NULL};
const char* const kWindowStyles[] = {"1,单窗口风格", "2,多窗口风格", NULL};

const ComboEntries kCombos[] = {
    {IDC_SET_MULTI_CHART, kMultiCharts},  {IDC_SET_REPORT_LINES, kGridLines},
    {IDC_SET_QUOTE_LINES, kGridLines},    {IDC_SET_FINANCE_LINES, kGridLines},
    {IDC_SET_WINDOW_STYLE, kWindowStyles},
};

struct EditLimit
{
    int nId;
    // A value below this, or above 65535, is replaced by the default text and not by the nearest
    // limit.
    long nMinimum;
    const char* pszDefault;
};

const EditLimit kLimits[] = {
    {IDC_SET_TIP_LINES, 1, "10"},
    {IDC_SET_TIP_DELAY, 100, "800"},
    {IDC_SET_PAGE_TURN, 1, "1"},
    {IDC_SET_DAYS, 1, "10"},
};

bool InRange(int nId, int nFirst, int nLast)
{
    return nId >= nFirst && nId <= nLast;
}

} // namespace

CDlgBasicParamSetting::CDlgBasicParamSetting(CWnd* pOwner)
    : CKqPropertyPageBase(IDD_SET_BASIC, pOwner), m_pFocusOption(NULL)
{
}

CDlgBasicParamSetting::CDlgBasicParamSetting(UINT nIDTemplate, CWnd* pOwner)
    : CKqPropertyPageBase(nIDTemplate, pOwner), m_pFocusOption(NULL)
{
}

CDlgBasicParamSetting::~CDlgBasicParamSetting()
{
}

BOOL CDlgBasicParamSetting::OnInitDialog()
{
    CKqPropertyPageBase::OnInitDialog();
    // The entries have to be in the combo boxes before LoadControls, which looks up stored values
    // among them.
    FillComboEntries();
    LoadControls();
    return TRUE;
}

void CDlgBasicParamSetting::FillComboEntries()
{
    for (const ComboEntries& combo : kCombos)
    {
        CWnd* pCombo = GetDlgItem(combo.nId);
        if (pCombo == NULL)
            continue;
        pCombo->SendMessage(CB_RESETCONTENT);
        // The entry arrays have no count and end with NULL, so a new array needs that last element
        // too.
        for (const char* const* pp = combo.ppszEntries; *pp != NULL; pp++)
            pCombo->SendMessage(CB_ADDSTRING, 0, (LPARAM)*pp);
    }
}

void CDlgBasicParamSetting::OnReload()
{
    LoadControls();
}

void CDlgBasicParamSetting::LoadControls()
{
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL || m_hWnd == NULL)
        return;
    CPtrArray* pList = pData->GetOptionList();
    HWND hFocus = NULL;
    for (INT_PTR i = pList->GetSize() - 1; i >= 1; i--)
    {
        SysOptionItem* pOption = (SysOptionItem*)pList->GetAt(i);
        if (pOption == NULL || pOption->m_nKind != SYSOPTION_VALUE)
            continue;
        const int nId = (int)pOption->m_nKey;
        HWND hCtrl = ::GetDlgItem(m_hWnd, nId);
        // The option list covers more than this page may show; an option with no control here is
        // simply skipped.
        if (hCtrl == NULL)
            continue;
        if (InRange(nId, IDC_SET_EDIT_FIRST, IDC_SET_EDIT_LAST))
        {
            ::SetWindowTextA(hCtrl, pOption->m_strText);
        }
        else if (InRange(nId, IDC_SET_COMBO_FIRST, IDC_SET_COMBO_LAST))
        {
            ::SetWindowTextA(hCtrl, pOption->m_strText);
            if (::GetWindowTextLengthA(hCtrl) == 0)
            {
                // CB_FINDSTRING matches the beginning of an entry, so "2," finds "2,纵向表格线". An
                // empty value or a failed search passes -1, which clears the selection.
                LRESULT nFound = pOption->m_strText.IsEmpty()
                                     ? CB_ERR
                                     : ::SendMessage(hCtrl, CB_FINDSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)pOption->m_strText);
                ::SendMessage(hCtrl, CB_SETCURSEL, nFound == CB_ERR ? (WPARAM)-1 : (WPARAM)nFound, 0);
            }
        }
        else if (InRange(nId, IDC_SET_CHECK_FIRST, IDC_SET_CHECK_LAST))
        {
            ::SendMessage(hCtrl, BM_SETCHECK, (WPARAM)atoi(pOption->m_strText), 0);
        }
        else if (InRange(nId, IDC_SET_HOTKEY_FIRST, IDC_SET_HOTKEY_LAST))
        {
            // The stored number is modifiers * 65536 + key code, while the control wants the key
            // in the low byte and the modifiers in the high byte. Ctrl+A is stored as 2 * 65536 +
            // 65 = 131137 and comes back as 65 and 2. ReadControlValue does the reverse.
            const long nValue = atol(pOption->m_strText);
            ::SendMessage(hCtrl, HKM_SETHOTKEY, MAKEWORD(nValue & 0xFF, (nValue / 65536) & 0xFF), 0);
        }
        if (pOption == m_pFocusOption)
            hFocus = hCtrl;
    }
    if (hFocus != NULL)
        SendMessage(WM_NEXTDLGCTL, (WPARAM)hFocus, TRUE);
}

void CDlgBasicParamSetting::ClampEditValues()
{
    for (const EditLimit& limit : kLimits)
    {
        HWND hEdit = ::GetDlgItem(m_hWnd, limit.nId);
        if (hEdit == NULL)
            continue;
        char sz[64] = "";
        ::GetWindowTextA(hEdit, sz, sizeof(sz));
        // Empty or non-numeric text counts as 0 and so falls below every minimum in the table. A
        // tip delay of "50" becomes "800", as does "70000".
        const long nValue = atol(sz);
        if (nValue < limit.nMinimum || nValue > 65535)
            ::SetWindowTextA(hEdit, limit.pszDefault);
    }
}

// FALSE means that there is no value to take, and OnOK then leaves the option as it is. The text
// formats have to match what LoadControls expects.
BOOL CDlgBasicParamSetting::ReadControlValue(int nId, CString& strValue)
{
    HWND hCtrl = ::GetDlgItem(m_hWnd, nId);
    if (hCtrl == NULL)
        return FALSE;
    if (InRange(nId, IDC_SET_EDIT_FIRST, IDC_SET_EDIT_LAST))
    {
        char sz[256] = "";
        ::GetWindowTextA(hCtrl, sz, sizeof(sz));
        strValue = sz;
        if (nId == IDC_SET_MINUTES)
        {
            // minutes in steps of five: other values go down to a multiple
            long nMinutes = atol(sz);
            // 17 becomes 15, while 3 becomes 0 here and is then raised to 5.
            nMinutes -= nMinutes % 5;
            if (nMinutes < 5)
                nMinutes = 5;
            strValue.Format("%ld", nMinutes);
        }
        return TRUE;
    }
    if (InRange(nId, IDC_SET_COMBO_FIRST, IDC_SET_COMBO_LAST))
    {
        const LRESULT nSel = ::SendMessage(hCtrl, CB_GETCURSEL, 0, 0);
        if (nSel == CB_ERR)
            return FALSE;   // no entry matched the value: it stays as it was
        // The length does not count the closing zero byte, hence the + 1 for the buffer.
        // ReleaseBuffer then sets the string's length from the text received.
        const LRESULT nLength = ::SendMessage(hCtrl, CB_GETLBTEXTLEN, (WPARAM)nSel, 0);
        if (nLength == CB_ERR)
            return FALSE;
        CString strText;
        ::SendMessage(hCtrl, CB_GETLBTEXT, (WPARAM)nSel, (LPARAM)strText.GetBuffer((int)nLength + 1));
        strText.ReleaseBuffer();
        strValue = strText;
        return TRUE;
    }
    if (InRange(nId, IDC_SET_CHECK_FIRST, IDC_SET_CHECK_LAST))
    {
        strValue.Format("%d", (int)::SendMessage(hCtrl, BM_GETCHECK, 0, 0));
        return TRUE;
    }
    if (InRange(nId, IDC_SET_HOTKEY_FIRST, IDC_SET_HOTKEY_LAST))
    {
        const WORD wHotKey = (WORD)::SendMessage(hCtrl, HKM_GETHOTKEY, 0, 0);
        strValue.Format("%d", (int)HIBYTE(wHotKey) * 65536 + (int)LOBYTE(wHotKey));
        return TRUE;
    }
    return FALSE;
}

void CDlgBasicParamSetting::OnOK()
{
    CPublicData* pData = GetDisplaySettings();
    if (pData != NULL && m_hWnd != NULL)
    {
        // The limits are applied to the controls themselves, so this has to run before the loop
        // reads them.
        ClampEditValues();
        CPtrArray* pList = pData->GetOptionList();
        for (INT_PTR i = pList->GetSize() - 1; i >= 1; i--)
        {
            SysOptionItem* pOption = (SysOptionItem*)pList->GetAt(i);
            if (pOption == NULL || pOption->m_nKind != SYSOPTION_VALUE)
                continue;
            const int nId = (int)pOption->m_nKey;
            CString strValue;
            if (!ReadControlValue(nId, strValue))
                continue;
            // Two of the options are also written to a place of their own, in addition to the
            // option list and the scheme.
            if (nId == IDC_SET_DAYS && AfxGetApp() != NULL)
                AfxGetApp()->WriteProfileInt("多日线天数", "多日线天数", atoi(strValue));
            if (nId == IDC_SET_SITE_TEST)
                WriteIniInt("通讯测试时间", "自动连接测试最长等待时间", atoi(strValue),
                            GetSysPath(SYSPATH_SETTING) + "Torquelin.ini");
            // The option in memory is updated along with the stored scheme, so a later
            // LoadControls shows the new value.
            pOption->m_strText = strValue;
            SaveOptionToScheme(pOption, SCHEME_OPTIONS, strValue);
        }
        // Both calls come after the loop, when all the options read from this page hold their new
        // values.
        RefreshActiveFrameDisplay();
        ApplyQuickOptions();
    }
    CKqPropertyPageBase::OnOK();
}

void CDlgBasicParamSetting::OnCancel()
{
    // No option has to be restored here, since the controls are read only on OK.
    RefreshActiveFrameDisplay();
    CKqPropertyPageBase::OnCancel();
}
