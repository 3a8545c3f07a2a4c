/*
 * Moves the alarm conditions between the manager and the page's controls. LoadFromManager and
 * SetDefaults fill the check and text members, DoDataExchange carries them to and from the window,
 * and ApplyToManager turns them back into a mask and numbers and saves the alarm file. Small
 * tables tie each control to its mask bit and manager field, so the methods are loops over them.
 * The members also hold the values while the page has no window.
 */
#include "features/alarm/HQAlarmSetPageCon.h"
#include "features/alarm/AlarmFunctions.h"
#include "features/alarm/AlarmRes.h"
#include "features/alarm/HQAlarmManager.h"
#include <stdlib.h>

IMPLEMENT_DYNCREATE(CHQAlarmSetPageCon, CPimPropertyPage)

BEGIN_MESSAGE_MAP(CHQAlarmSetPageCon, CPimPropertyPage)
    ON_BN_CLICKED(IDC_ALARM_DEFAULTS, OnDefaults)
END_MESSAGE_MAP()

namespace {

// Index i here, in s_checkBits and in m_aChecks means the same test, so a new check needs the same
// place in all three.
const UINT s_checkIds[ALARM_CONDITION_CHECKS] = {
    IDC_ALARM_CHECK_HIGH, IDC_ALARM_CHECK_LOW, IDC_ALARM_CHECK_HALT, IDC_ALARM_CHECK_RISE,
    IDC_ALARM_CHECK_FALL, IDC_ALARM_CHECK_VOLUME_RATIO, IDC_ALARM_CHECK_SINGLE_TRADE,
    IDC_ALARM_CHECK_BIG_AMOUNT, IDC_ALARM_CHECK_BIG_SHARE, IDC_ALARM_CHECK_ORDER_RATIO,
    IDC_ALARM_CHECK_ORDER_DIFFERENCE,
};
// The order is that of the page, not of the bit values: fall is 0x200 but has index 4.
const long s_checkBits[ALARM_CONDITION_CHECKS] = {
    ALARM_NEW_HIGH, ALARM_NEW_LOW, ALARM_HALT, ALARM_RISE, ALARM_FALL, ALARM_VOLUME_RATIO,
    ALARM_SINGLE_TRADE, ALARM_BIG_AMOUNT, ALARM_BIG_SHARE, ALARM_ORDER_RATIO, ALARM_ORDER_DIFFERENCE,
};

// The index is the slot in m_aTexts that Threshold::nText refers to.
const UINT s_textIds[ALARM_THRESHOLD_TEXTS] = {
    IDC_ALARM_EDIT_RISE, IDC_ALARM_EDIT_FALL, IDC_ALARM_EDIT_VOLUME_RATIO, IDC_ALARM_EDIT_ORDER_RATIO,
    IDC_ALARM_EDIT_ORDER_DIFFERENCE, IDC_ALARM_EDIT_SINGLE_TRADE, IDC_ALARM_EDIT_BIG_AMOUNT,
    IDC_ALARM_EDIT_BIG_SHARE,
};

// One threshold: its text slot, mask bit, manager field, default, message.
struct Threshold
{
    int nText;
    long nBit;
    // A pointer to member, so one loop can read and write eight differently named fields of the
    // manager.
    double CHQAlarmManager::*pField;
    double dDefault;
    const char* pszMessage;
};
// ApplyToManager checks the texts in this order, so the first refused row decides which message is
// shown.
const Threshold s_thresholds[ALARM_THRESHOLD_TEXTS] = {
    {0, ALARM_RISE, &CHQAlarmManager::m_dRise, ALARM_DEFAULT_RISE, "请输入正确的涨幅数据"},
    {1, ALARM_FALL, &CHQAlarmManager::m_dFall, ALARM_DEFAULT_FALL, "请输入正确的跌幅数据"},
    {2, ALARM_VOLUME_RATIO, &CHQAlarmManager::m_dVolumeRatio, ALARM_DEFAULT_VOLUME_RATIO, "请输入正确的量比数据"},
    {3, ALARM_ORDER_RATIO, &CHQAlarmManager::m_dOrderRatio, ALARM_DEFAULT_ORDER_RATIO, "请输入正确的委比数据"},
    {4, ALARM_ORDER_DIFFERENCE, &CHQAlarmManager::m_dOrderDifference, ALARM_DEFAULT_ORDER_DIFFERENCE,
     "请输入正确的委差数据"},
    {5, ALARM_SINGLE_TRADE, &CHQAlarmManager::m_dSingleTrade, ALARM_DEFAULT_SINGLE_TRADE,
     "请输入正确的异常大笔升跌数据"},
    {6, ALARM_BIG_AMOUNT, &CHQAlarmManager::m_dBigAmount, ALARM_DEFAULT_BIG_AMOUNT, "请输入正确的异常大笔限值数据"},
    {7, ALARM_BIG_SHARE, &CHQAlarmManager::m_dBigShare, ALARM_DEFAULT_BIG_SHARE, "请输入正确的异常大笔份额数据"},
};

// Two decimals are kept: 0.1 becomes "0.10".
CString FormatThreshold(double d)
{
    CString s;
    s.Format("%.2f", d);
    return s;
}

} // namespace

CHQAlarmSetPageCon::CHQAlarmSetPageCon() : CPimPropertyPage(IDD_ALARM_CONDITION_PAGE), m_pManager(NULL)
{
    for (int& n : m_aChecks)
        n = 0;
}

void CHQAlarmSetPageCon::DoDataExchange(CDataExchange* pDX)
{
    CPimPropertyPage::DoDataExchange(pDX);
    for (int i = 0; i < ALARM_CONDITION_CHECKS; i++)
        DDX_Check(pDX, s_checkIds[i], m_aChecks[i]);
    for (int i = 0; i < ALARM_THRESHOLD_TEXTS; i++)
        DDX_Text(pDX, s_textIds[i], m_aTexts[i]);
}

BOOL CHQAlarmSetPageCon::OnInitDialog()
{
    CPimPropertyPage::OnInitDialog();
    CWnd* pButton = GetDlgItem(IDC_ALARM_DEFAULTS);
    if (pButton != NULL)
    {
        CRect rcPage, rcButton;
        GetClientRect(&rcPage);
        pButton->GetWindowRect(&rcButton);
        ScreenToClient(&rcButton);
        // With a page bottom of 300 and a button bottom of 250 the button moves down by 270 - 250
        // = 20. It is not moved up on a shorter page.
        int nMove = (rcPage.bottom - 30) - rcButton.bottom;
        if (nMove > 0)
            pButton->SetWindowPos(NULL, rcButton.left, rcButton.top + nMove, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return TRUE;
}

void CHQAlarmSetPageCon::LoadFromManager()
{
    if (m_pManager == NULL)
        return;
    for (const Threshold& t : s_thresholds)
        m_aTexts[t.nText] = FormatThreshold(m_pManager->*t.pField);
    // The comparison turns a bit such as 0x400 into 1, because DDX_Check takes only 0, 1 or 2.
    for (int i = 0; i < ALARM_CONDITION_CHECKS; i++)
        m_aChecks[i] = (m_pManager->m_nMask & s_checkBits[i]) != 0;
    // Without a window the members simply wait: the base OnInitDialog sends them to the controls
    // later.
    if (m_hWnd != NULL)
        UpdateData(FALSE);
}

void CHQAlarmSetPageCon::SetDefaults()
{
    // Gives the same set as ALARM_DEFAULT_MASK: all eleven bits are 0x7FF, less the halt bit 0x004
    // is 0x7FB.
    for (int i = 0; i < ALARM_CONDITION_CHECKS; i++)
        m_aChecks[i] = s_checkBits[i] != ALARM_HALT;
    for (const Threshold& t : s_thresholds)
        m_aTexts[t.nText] = FormatThreshold(t.dDefault);
    if (m_hWnd != NULL)
        UpdateData(FALSE);
}

void CHQAlarmSetPageCon::OnDefaults()
{
    SetDefaults();
}

BOOL CHQAlarmSetPageCon::ApplyToManager()
{
    if (m_pManager == NULL)
        return FALSE;
    if (m_hWnd != NULL)
        UpdateData(TRUE);
    // The mask is built anew from the checks; rise and fall alone give 0x008 | 0x200 = 0x208.
    long nMask = 0;
    for (int i = 0; i < ALARM_CONDITION_CHECKS; i++)
        if (m_aChecks[i])
            nMask |= s_checkBits[i];
    m_pManager->m_nMask = nMask;
    for (const Threshold& t : s_thresholds)
    {
        // The text of an unchecked test is not looked at, and the manager keeps its former
        // threshold for it.
        if ((nMask & t.nBit) == 0)
            continue;
        CString strText = m_aTexts[t.nText];
        strText.Trim();
        if (!IsNumberText(strText))
        {
            m_pManager->*t.pField = t.dDefault;
            MessageBox(t.pszMessage, "提示", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        m_pManager->*t.pField = atof(strText);
    }
    if (!m_pManager->Save(GetAlarmFilePath()))
    {
        MessageBox("保存条件时发生意外，文件:" + GetModuleFolder() + "Setting\\HqAlarm.Dat无法打开!", "提示",
                   MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}
