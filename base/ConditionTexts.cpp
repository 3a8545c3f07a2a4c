/*
 * Turns the number codes of conditions and chart periods into display words through two fixed
 * tables, whose order is the order of the codes. Operator kinds count from 0 and period types from
 * 1, so the period functions shift by one between type and table index.
 */
#include "base/ConditionTexts.h"
#include "base/SelectConditionItem.h"
#include "base/StringTokens.h"
#include "fw/afxwin.h"

namespace {
const char* const s_aOperatorNames[] = {"大于", "小于", "等于", "介于", "上穿", "下破"};
const char* const s_aPeriodNames[] = {"1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线",
                                      "日线",    "周线",    "月线",     "多日线"};
const int PERIOD_COUNT = (int)_countof(s_aPeriodNames);
// A period type, not a table index: 日线 stands at index 5.
const int PERIOD_DAY = 6;
} // namespace

const char* const* ConditionOperatorNames(int* pnCount)
{
    if (pnCount != NULL)
        *pnCount = (int)_countof(s_aOperatorNames);
    return s_aOperatorNames;
}

CString PeriodNameOf(short nPeriodType, int* pnIndex)
{
    const bool bKnown = nPeriodType >= 1 && nPeriodType <= PERIOD_COUNT;
    if (pnIndex != NULL)
        *pnIndex = bKnown ? nPeriodType - 1 : -1;
    return bKnown ? CString(s_aPeriodNames[nPeriodType - 1]) : CString();
}

int PeriodIndexOfName(LPCSTR lpszName)
{
    // Null becomes an empty text, which matches no name and so ends in the day period.
    CString strName(lpszName != NULL ? lpszName : "");
    for (int i = 0; i < PERIOD_COUNT; i++)
    {
        if (strName.CompareNoCase(s_aPeriodNames[i]) == 0)
            return i + 1;
    }
    return PERIOD_DAY;
}

void FillPeriodCombo(CWnd* pCombo)
{
    if (pCombo == NULL || pCombo->GetSafeHwnd() == NULL)
        return;
    // Added in table order, so in an unsorted combo box that was empty the item index is the
    // period type less 1.
    for (int i = 0; i < PERIOD_COUNT; i++)
        pCombo->SendMessage(CB_ADDSTRING, 0, (LPARAM)s_aPeriodNames[i]);
}

CString DescribeOperand(const ConditionOperand* pOperand)
{
    CString strText;
    if (pOperand == NULL)
        return strText;
    const int nKind = pOperand->nKind;
    // Kinds 6 and 7 lie past the six words, so the table must not be read for them; a kind above 7
    // also matches no case and gives an empty text.
    const char* pszWord = nKind < (int)_countof(s_aOperatorNames) ? s_aOperatorNames[nKind] : "";
    switch (nKind)
    {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
        strText.Format("%s%s", pszWord, (LPCSTR)StripTrailingZeros(pOperand->strText1));
        break;
    case 3:
        strText.Format("%s%s与%s之间", pszWord, (LPCSTR)StripTrailingZeros(pOperand->strText1),
                       (LPCSTR)StripTrailingZeros(pOperand->strText2));
        break;
    // For kinds 6 and 7 the first text is a number of periods, which atoi cuts to a whole number,
    // so "5.5" shows as 5; the second text is the level crossed.
    case 6:
        // A crossing after a number of periods needs no word in front.
        strText.Format("%i周期后上穿%s", atoi(pOperand->strText1), (LPCSTR)StripTrailingZeros(pOperand->strText2));
        break;
    case 7:
        strText.Format("%i周期后下破%s", atoi(pOperand->strText1), (LPCSTR)StripTrailingZeros(pOperand->strText2));
        break;
    }
    return strText;
}
