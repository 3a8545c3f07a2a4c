// CConditionAlarmEngine: the program's condition alarms: entries of a
// data-field condition over named stocks, read from Setting\CondAlarm.ini,
// handed to the page frame's alarm worker with the alarm switch, and the
// hidden window that answers the worker's notices.
//
// Setting\CondAlarm.ini:
//   [条件预警]  周期 = seconds between two passes (default 60), 声音 = 1 to
//               have each notice sound
//   [预警1], [预警2] ... (read until one is missing):
//               股票 = stock codes separated by ","; 字段 = the realtime
//               field id; 比较 = 0 above, 1 below, 2 equal, 3 between;
//               数值1, 数值2 = the numbers
#pragma once
#include "calc/AlarmEntry.h"
#include "fw/afxwin.h"
#include <memory>
#include <vector>

class SelectConditionItem;

class CConditionAlarmEngine : public CWnd
{
public:
    CConditionAlarmEngine();
    virtual ~CConditionAlarmEngine();

    // Replaces the entries by the file's (not while the monitor runs); the
    // number of entries with at least one known stock.
    int Load(LPCSTR lpszPath);
    int GetEntryCount() const { return (int)m_list.GetSize(); }
    AlarmEntry* GetEntry(int i) const { return m_list.GetAt(i); }

    // Makes the hidden window when missing, registers it with the page frame
    // (code 28) and has the frame start the worker with the entries (code
    // 25): 1 when the worker runs. A running worker keeps its entries.
    int Start(CWnd* pFrame, LPCSTR lpszPath);
    // Stops the worker and waits until it has ended.
    void Stop();

    // The answer to a notice: a notice text (4), worker goes on (8), and a
    // sound (2) when the file asks for one.
    LRESULT GetAnswer() const;
    int GetNoticeCount() const { return m_nNotices; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    CConditionAlarmEngine(const CConditionAlarmEngine&) = delete;
    CConditionAlarmEngine& operator=(const CConditionAlarmEngine&) = delete;

    struct Entry
    {
        AlarmEntry entry;
        GridCalcOptions options;
        std::unique_ptr<SelectConditionItem> condition;
    };
    void Clear();

    std::vector<std::unique_ptr<Entry>> m_entries;
    AlarmEntryList m_list;
    BOOL m_bSound;
    int m_nNotices;
};

// The program's engine (made on first use) and the switch hook the page
// frame calls with the alarm switch.
CConditionAlarmEngine* GetConditionAlarmEngine();
void SwitchConditionAlarms(CWnd* pFrame, BOOL bOn);
