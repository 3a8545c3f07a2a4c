/*
 * Turns the sections of an ini file into condition entries and has the page frame's worker check
 * them. Load builds the entries, and Start then makes a hidden window, registers it with the frame
 * and passes the list. Notices come back to that window as messages, and the returned bits tell
 * the worker how to proceed. The list and the entries hold raw pointers into objects owned by
 * m_entries, so these must stay unchanged while the monitor is busy.
 */
#include "features/alarm/ConditionAlarmEngine.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/SelectConditionItem.h"
#include "base/SysPath.h"
#include "calc/AlarmFrame.h"
#include "market/StockLookup.h"
#include <stdlib.h>

namespace {

enum
{
    ENGINE_CODE_NOTICE = 0,
    FRAME_CODE_ALARM_WORKER = 25,
    FRAME_CODE_ALARM_ENGINE = 28,
    ANSWER_SOUND = 2,
    ANSWER_NOTICE = 4,
    ANSWER_GO_ON = 8,
    FIELD_CONDITION = 18,
    DEFAULT_PERIOD = 60,
    MAX_ENTRIES = 1000,
    MAX_COMPARE_KIND = 3,
};

const char MAIN_SECTION[] = "条件预警";

} // namespace

CConditionAlarmEngine::CConditionAlarmEngine() : m_bSound(FALSE), m_nNotices(0)
{
}

CConditionAlarmEngine::~CConditionAlarmEngine()
{
    // The worker has to end before the window and the entries it uses are taken away.
    Stop();
    if (m_hWnd != NULL)
        DestroyWindow();
    Clear();
}

void CConditionAlarmEngine::Clear()
{
    // The list goes first because it points into the entries that the next line frees.
    m_list.RemoveAll();
    m_entries.clear();
}

int CConditionAlarmEngine::Load(LPCSTR lpszPath)
{
    // While the monitor is busy the old entries stay, and the count returned is theirs rather than
    // that of the file.
    if (IsAlarmMonitorBusy())
        return GetEntryCount();
    Clear();
    const int nPeriod = GetIniInt(MAIN_SECTION, "周期", DEFAULT_PERIOD, lpszPath);
    m_bSound = GetIniInt(MAIN_SECTION, "声音", 0, lpszPath) != 0;
    for (int n = 1; n <= MAX_ENTRIES; n++)
    {
        CString strSection;
        strSection.Format("预警%d", n);
        CString strStocks;
        // A missing stock line ends the whole search, while a section with a bad comparison, field
        // or stock is skipped. With sections 1, 2 and 4, the fourth is not read.
        if (!ReadIniString(strSection, "股票", strStocks, lpszPath))
            break;
        const int nKind = GetIniInt(strSection, "比较", 0, lpszPath);
        const CString strField = GetIniString(strSection, "字段", "", lpszPath);
        if (nKind < 0 || nKind > MAX_COMPARE_KIND || atoi(strField) <= 0)
            continue;
        std::unique_ptr<Entry> pEntry(new Entry);
        int nAt = 0;
        while (nAt >= 0)
        {
            CString strCode = strStocks.Tokenize(",", nAt);
            strCode.Trim();
            // Tokenize sets nAt to -1 when no token is left, which ends the loop; a blank code
            // between commas is just passed over.
            if (nAt < 0 || strCode.IsEmpty())
                continue;
            StockEntry* pStock = FindStock(strCode, 0, 1, FALSE);
            if (pStock != NULL)
                pEntry->entry.securities.Add(pStock);
        }
        if (pEntry->entry.securities.GetSize() == 0)
            continue;
        pEntry->condition.reset(new SelectConditionItem);
        SelectConditionItem& condition = *pEntry->condition;
        condition.m_strFormulaName = "数据";
        condition.m_nFormulaKind = FIELD_CONDITION;
        condition.m_strLine = strField;
        condition.m_operand.nKind = (BYTE)nKind;
        condition.m_operand.strText1 = GetIniString(strSection, "数值1", "0", lpszPath);
        condition.m_operand.strText2 = GetIniString(strSection, "数值2", "0", lpszPath);
        pEntry->options.flags = CALC_SINGLE_CONDITION;
        // These raw pointers stay valid when m_entries grows, because the vector moves the
        // unique_ptr and not the Entry it owns.
        pEntry->options.condition = pEntry->condition.get();
        pEntry->entry.options = &pEntry->options;
        pEntry->entry.period = nPeriod;
        m_list.Add(&pEntry->entry);
        m_entries.push_back(std::move(pEntry));
    }
    return GetEntryCount();
}

int CConditionAlarmEngine::Start(CWnd* pFrame, LPCSTR lpszPath)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return 0;
    // A busy monitor skips the load, so a repeated start goes on to register the window and pass
    // the same list again.
    if (!IsAlarmMonitorBusy() && Load(lpszPath) == 0)
        return 0;
    if (m_hWnd == NULL && !CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 0, 0), NULL, 0))
        return 0;
    // The window is registered before the worker is started, so that the first notice already has
    // a receiver.
    pFrame->SendMessage(g_nMsgCompileData, FRAME_CODE_ALARM_ENGINE, (LPARAM)m_hWnd);
    return (int)pFrame->SendMessage(g_nMsgCompileData, FRAME_CODE_ALARM_WORKER, (LPARAM)&m_list);
}

void CConditionAlarmEngine::Stop()
{
    StopAlarmMonitor();
}

LRESULT CConditionAlarmEngine::GetAnswer() const
{
    // The bits add up to 12 without sound and 14 with it.
    return ANSWER_NOTICE | ANSWER_GO_ON | (m_bSound ? ANSWER_SOUND : 0);
}

LRESULT CConditionAlarmEngine::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == g_nMsgCompileData && wParam == ENGINE_CODE_NOTICE)
    {
        // A notice without data is not counted and gets 0, which lacks the go-on bit.
        if (lParam == 0)
            return 0;
        m_nNotices++;
        return GetAnswer();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CConditionAlarmEngine* GetConditionAlarmEngine()
{
    static CConditionAlarmEngine* s_pEngine = new CConditionAlarmEngine;
    return s_pEngine;
}

void SwitchConditionAlarms(CWnd* pFrame, BOOL bOn)
{
    if (bOn)
        GetConditionAlarmEngine()->Start(pFrame, GetSysPath(SYSPATH_SETTING) + "CondAlarm.ini");
    else
        GetConditionAlarmEngine()->Stop();
}
