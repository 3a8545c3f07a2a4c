// A window that receives the calculation workers' "Compile Data" messages
// and keeps what each carried (records are valid only during the call).
#pragma once
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "calc/AlarmTime.h"
#include "calc/CalcFrame.h"
#include "calc/ConditionSelection.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace calc_test {

struct Notice
{
    WPARAM code;
    long a;            // 4: index; 5: flag word; 30: first id
    long b;            // 4: total; 30: last id
    long selected;     // 4: selected so far
    bool hasValue;     // 4: a value block came along
    std::string code6; // 4: the security's code
    WORD market;
    std::vector<double> values;      // 4: every column value of every set, in order
    std::vector<std::string> texts;  // 4: the texts of the same columns
    double value = CALC_NO_VALUE;    // 4: the value block's value
};

class CalcTestWindow
{
public:
    CalcTestWindow()
    {
        RegisterProgramMessages();
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandle(NULL);
        wc.lpszClassName = "CalcTestWindow";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("CalcTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
        m_wnd.m_hWnd = m_hWnd;
    }
    ~CalcTestWindow()
    {
        m_wnd.m_hWnd = NULL;
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
    }
    CWnd* Wnd() { return &m_wnd; }
    HWND Handle() const { return m_hWnd; }
    void Destroy()
    {
        DestroyWindow(m_hWnd);
    }

    // Pumps messages until the worker is idle again.
    static testing::AssertionResult WaitIdle()
    {
        return testsupport::PumpUntil([] { return !IsCalcWorkerBusy(); }, "the calculation worker to finish");
    }

    std::vector<Notice> notices;
    int nSleepPerResult = 0;   // ms the window takes per result
    int nDestroyAfter = 0;     // the window goes away after that many results
    LRESULT nAlarmAnswer = 8;  // the answer to an alarm notice (0 turns the entry off)
    std::function<void(const Notice&)> onNotice;   // called inside each message

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        CalcTestWindow* pThis = (CalcTestWindow*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
        if (pThis == NULL || g_nMsgCompileData == 0 || nMsg != g_nMsgCompileData)
            return DefWindowProcA(hWnd, nMsg, wParam, lParam);
        Notice n = {wParam, 0, 0, 0, false, std::string(), 0};
        if (wParam == CALC_MSG_RESULT)
        {
            const CalcResultRecord* pRecord = (const CalcResultRecord*)lParam;
            n.a = pRecord->index;
            n.b = pRecord->total;
            n.selected = pRecord->selected;
            n.hasValue = pRecord->value != NULL;
            if (pRecord->value != NULL)
                n.value = pRecord->value->value;
            if (pRecord->security != NULL)
            {
                n.code6 = std::string(pRecord->security->m_key.szCode, 6);
                n.market = pRecord->security->m_key.wMarketType;
            }
            for (INT_PTR s = 0; pRecord->value != NULL && pRecord->value->columnSets != NULL &&
                                s < pRecord->value->columnSets->GetSize();
                 s++)
            {
                const ReportColumnSet* pSet = (const ReportColumnSet*)pRecord->value->columnSets->GetAt(s);
                for (int c = 0; c < pSet->GetColumnCount(); c++)
                {
                    n.values.push_back(pSet->GetValue(pSet->GetColumn(c).id));
                    n.texts.push_back(std::string(pSet->GetText(pSet->GetColumn(c).id)));
                }
            }
            if (pThis->nSleepPerResult > 0)
                Sleep(pThis->nSleepPerResult);
            if (pThis->nDestroyAfter > 0 && --pThis->nDestroyAfter == 0)
            {
                pThis->notices.push_back(n);
                DestroyWindow(hWnd);
                return 1;
            }
        }
        else if (wParam == CALC_MSG_END)
            n.a = (long)lParam;
        else if (wParam == CALC_MSG_BLOCK_STATISTICS)
        {
            // A block statistics record: the index and its values.
            const BlockStatRecord* pRecord = (const BlockStatRecord*)lParam;
            n.a = pRecord->index;
            for (INT_PTR i = 0; i < pRecord->values.GetSize(); i++)
                n.values.push_back(pRecord->values[i]);
            if (pThis->nSleepPerResult > 0)
                Sleep(pThis->nSleepPerResult);
        }
        else if (wParam == CALC_MSG_ALARM)
        {
            // An alarm notice: the entry's index and the security; none
            // for the last one.
            const AlarmTime* pNotice = (const AlarmTime*)lParam;
            n.hasValue = pNotice != NULL;
            if (pNotice != NULL)
            {
                n.a = pNotice->m_nEntry;
                n.code6 = std::string(pNotice->m_key.szCode, 6);
                n.market = pNotice->m_key.wMarketType;
                n.texts.push_back(std::string(pNotice->m_strCondition));
            }
            pThis->notices.push_back(n);
            if (pThis->onNotice)
                pThis->onNotice(n);
            return pThis->nAlarmAnswer;
        }
        else if (wParam == CALC_MSG_COLUMNS)
        {
            const ColumnNotice* pNotice = (const ColumnNotice*)lParam;
            n.a = pNotice->first;
            n.b = pNotice->last;
        }
        pThis->notices.push_back(n);
        if (pThis->onNotice)
            pThis->onNotice(n);
        return 1;
    }

    HWND m_hWnd;
    CWnd m_wnd;
};

} // namespace calc_test
