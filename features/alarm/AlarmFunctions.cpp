/*
 * Supplies the alarm code with stock lookups, price arithmetic and file paths, and holds the
 * running state and the popup switch. Names and previous closes come from the stock entry found by
 * key, with a fixed substitute when none is found. The price scale is built from the decimals,
 * which come from the market's price divisor. The state variable is private to these functions and
 * changes only through SetAlarmState, while the popup switch and the sound player are plain
 * globals.
 */
#include "features/alarm/AlarmFunctions.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include "pages/ErrorNotice.h"
#include <mmsystem.h>

int g_nAlarmPopup = 0;

namespace {

int s_nAlarmState = ALARM_STOPPED;

void PlayFileAsync(LPCSTR lpszPath)
{
    ::PlaySoundA(lpszPath, NULL, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

} // namespace

AlarmSoundFn g_pfnPlayAlarmSound = &PlayFileAsync;

BOOL IsNumberText(LPCSTR lpszText)
{
    // A null text passes like an empty one, so TRUE does not prove that there are digits to
    // convert.
    if (lpszText == NULL)
        return TRUE;
    int nPoints = 0;
    for (int i = 0; lpszText[i] != '\0'; i++)
    {
        char c = lpszText[i];
        if (c == '.')
        {
            if (++nPoints > 1)
                return FALSE;
        }
        else if (c == '-')
        {
            if (i != 0)
                return FALSE;
        }
        else if (c < '0' || c > '9')
            return FALSE;
    }
    return TRUE;
}

CString GetModuleFolder()
{
    char szPath[MAX_PATH] = "";
    DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    // A return of MAX_PATH or more means the path did not fit; the empty string is returned
    // instead of a cut path.
    if (n == 0 || n >= MAX_PATH)
        return CString();
    CString strPath(szPath);
    int nSlash = strPath.ReverseFind('\\');
    return nSlash >= 0 ? strPath.Left(nSlash + 1) : CString();
}

CString GetAlarmFilePath()
{
    return GetModuleFolder() + "Setting\\HqAlarm.Dat";
}

CString GetStockName(const StockKey& key)
{
    const StockEntry* pEntry = FindStockByKey(&key, TRUE);
    if (pEntry == NULL)
        return "___";
    // The length is bounded by the field size because a name that fills the field has no closing
    // zero.
    return CString(pEntry->m_szName, (int)strnlen(pEntry->m_szName, sizeof(pEntry->m_szName)));
}

int GetMarketDecimals(WORD wMarketType)
{
    if (GetPimMain() == NULL)
        return 3;
    int nDivisor = GetPriceUnitOfType(wMarketType);
    int nDigits = 0;
    // Counts decimal digits: a divisor of 1000 has four, giving 3 decimals and a scale of 1000; a
    // divisor of 1 gives 0 decimals.
    for (int d = nDivisor; d > 0; d /= 10)
        nDigits++;
    return nDigits > 0 ? nDigits - 1 : 0;
}

int GetMarketPriceScale(WORD wMarketType)
{
    int nScale = 1;
    for (int i = GetMarketDecimals(wMarketType); i > 0; i--)
        nScale *= 10;
    return nScale;
}

long GetPreviousClose(const StockKey& key)
{
    const StockEntry* pEntry = FindStockByKey(&key, TRUE);
    return pEntry != NULL ? pEntry->m_lRefPrice : -1;
}

double GetChangePercent(long lNewest, long lPreviousClose, BOOL& bUp)
{
    double dDiff = (double)lNewest - (double)lPreviousClose;
    bUp = dDiff >= 0;
    if (lPreviousClose == 0)
        return 0.0;
    // The result carries the size of the move and bUp its direction: 950 against 1000 gives 5.0
    // with bUp FALSE.
    double dPercent = (dDiff < 0 ? -dDiff : dDiff) * 100.0 / (double)lPreviousClose;
    return dPercent;
}

int GetClockTimeHHMM(WORD wMarketType, WORD wMinute)
{
    BOOL bOvernight = FALSE;
    int m = MinuteToClockTime(wMarketType, (short)wMinute, &bOvernight);
    // Minutes since midnight become HHMM: 570 is 9 hours and 30 minutes, so 930.
    return (m / 60) * 100 + m % 60;
}

int GetAlarmState()
{
    return s_nAlarmState;
}

void SetAlarmState(int nState)
{
    s_nAlarmState = nState == ALARM_RUNNING ? ALARM_RUNNING : ALARM_STOPPED;
}

void PlayAlarmSound()
{
    if (g_pfnPlayAlarmSound != NULL)
        g_pfnPlayAlarmSound(GetSysPath(SYSPATH_SETTING) + "AlarmSound.wav");
}

void ShowAlarmErrorNotice(LPCSTR lpszText)
{
    WriteRunLog(lpszText);
    ShowErrorNotice(lpszText);
}
