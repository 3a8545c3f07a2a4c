/*
 * Decides from update.ini whether the update prompt is due, and stores what the user chose there.
 * The next-prompt value has three meanings: negative prompts every time, 0 prompts on every third
 * counted connection, and a positive value is a yyyymmdd date before which nothing is shown. A
 * call with bCount set advances the counter once whatever the answer; one without it only asks.
 */
#include "features/tools/UpdatePromptSchedule.h"
#include "base/DateTimeHelpers.h"
#include "base/IniFile.h"
#include "base/SysPath.h"

namespace {

const char KEY_ENABLED[] = "是否更新";
const char KEY_NEXT[] = "下次更新提示时间";
const char KEY_COUNT[] = "连接次数";
const char KEY_FORCED[] = "强制更新";
const int COUNT_MAX = 999999;

int ReadValue(LPCSTR lpszKey, int nDefault, const CString& strFile)
{
    int nValue = 0;
    return ReadIniInt(UPDATE_SETTINGS_SECTION, lpszKey, nValue, strFile) ? nValue : nDefault;
}

void CountStep(BOOL bCount, int nCount, const CString& strFile)
{
    if (!bCount)
        return;
    // The counter starts again at 0 after 999999, and a negative stored value is reset the same
    // way.
    const int nNext = nCount >= COUNT_MAX || nCount < 0 ? 0 : nCount + 1;
    WriteIniInt(UPDATE_SETTINGS_SECTION, KEY_COUNT, nNext, strFile);
}

} // namespace

CString GetUpdateSettingsFile()
{
    return GetSysPath(SYSPATH_SETTING) + "update.ini";
}

BOOL ShouldShowUpdatePrompt(BOOL bCount)
{
    const CString strFile = GetUpdateSettingsFile();
    int nCount = ReadValue(KEY_COUNT, 0, strFile);
    // Read before the enabled switch, so a forced update prompts even where the user turned
    // prompts off.
    if (ReadValue(KEY_FORCED, 0, strFile) != 0)
    {
        CountStep(bCount, nCount, strFile);
        return TRUE;
    }
    if (ReadValue(KEY_ENABLED, 1, strFile) == 0)
    {
        CountStep(bCount, nCount, strFile);
        return FALSE;
    }
    const int nNext = ReadValue(KEY_NEXT, -1, strFile);
    if (nNext < 0)
    {
        CountStep(bCount, nCount, strFile);
        return TRUE;
    }
    if (nNext == 0)
    {
        // A counted call has already moved the counter on, so a later plain query steps back by
        // one to repeat its answer: count 3 is due and stores 4, then (4 - 1) % 3 is 0 again.
        const BOOL bDue = bCount ? nCount % 3 == 0 : (nCount - 1) % 3 == 0;
        CountStep(bCount, nCount, strFile);
        return bDue;
    }
    const long nToday = GetTodayDate();
    // On the date itself the count restarts, so the prompt is due and 1 is stored. Later days then
    // wait until the count reaches 3.
    if (nNext == nToday && bCount)
        nCount = 0;
    if (nToday < nNext)
    {
        CountStep(bCount, nCount, strFile);
        return FALSE;
    }
    if (!bCount)
        return TRUE;
    const BOOL bDue = nCount % 3 == 0;
    CountStep(bCount, nCount, strFile);
    return bDue;
}

void StoreUpdateChoice(int nIndex, long nToday)
{
    const CString strFile = GetUpdateSettingsFile();
    switch (nIndex)
    {
    case 0:
        WriteIniInt(UPDATE_SETTINGS_SECTION, KEY_ENABLED, 1, strFile);
        WriteIniInt(UPDATE_SETTINGS_SECTION, KEY_NEXT, 0, strFile);
        break;
    case 1:
        WriteIniInt(UPDATE_SETTINGS_SECTION, KEY_ENABLED, 1, strFile);
        WriteIniInt(UPDATE_SETTINGS_SECTION, KEY_NEXT, -1, strFile);
        break;
    case 2:
        WriteIniInt(UPDATE_SETTINGS_SECTION, KEY_ENABLED, 1, strFile);
        WriteIniInt(UPDATE_SETTINGS_SECTION, KEY_NEXT, (int)DateAfterDays(nToday, 7), strFile);
        break;
    case 3:
        // Leaves the next-prompt value alone, so the default case below can switch prompts on
        // again with the former schedule.
        WriteIniInt(UPDATE_SETTINGS_SECTION, KEY_ENABLED, 0, strFile);
        break;
    default:
        WriteIniInt(UPDATE_SETTINGS_SECTION, KEY_ENABLED, 1, strFile);
        break;
    }
}

long DateAfterDays(long nDate, int nDays)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)(nDate / 10000);
    st.wMonth = (WORD)(nDate / 100 % 100);
    st.wDay = (WORD)(nDate % 100);
    FILETIME ft;
    if (!::SystemTimeToFileTime(&st, &ft))
        return 0;
    ULARGE_INTEGER value;
    value.LowPart = ft.dwLowDateTime;
    value.HighPart = ft.dwHighDateTime;
    // FILETIME counts units of 100 nanoseconds, 10000000 to the second. Going through it handles
    // month ends and leap years: 20240228 plus 7 days gives 20240306. An impossible date fails the
    // conversion above and returns 0.
    value.QuadPart += (ULONGLONG)nDays * 24ULL * 3600ULL * 10000000ULL;
    ft.dwLowDateTime = value.LowPart;
    ft.dwHighDateTime = value.HighPart;
    if (!::FileTimeToSystemTime(&ft, &st))
        return 0;
    return (long)st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}
