// CHQAlarmSetPageCon: the "预警条件" page of the alarm settings: which tests
// run and their thresholds.
#pragma once
#include "controls/PimPropertyPage.h"

class CHQAlarmManager;

enum { ALARM_CONDITION_CHECKS = 11, ALARM_THRESHOLD_TEXTS = 8 };

class CHQAlarmSetPageCon : public CPimPropertyPage
{
    DECLARE_DYNCREATE(CHQAlarmSetPageCon)
public:
    CHQAlarmSetPageCon();

    void SetManager(CHQAlarmManager* pManager) { m_pManager = pManager; }
    // Thresholds ("%.2f") and check boxes from the manager, shown.
    void LoadFromManager();
    // Mask and thresholds into the manager, then the alarm file. A refused
    // threshold text sets that threshold to its default, tells the user and
    // stops: FALSE, the file unwritten. FALSE too when the file fails.
    BOOL ApplyToManager();
    // Every check but the halt test, the default texts; shown.
    void SetDefaults();

    virtual BOOL OnInitDialog();

    CHQAlarmManager* m_pManager;
    // In the order: new high, new low, halt, rise, fall, volume ratio,
    // single trade, big-trade amount, big-trade share, order ratio, order
    // difference.
    int m_aChecks[ALARM_CONDITION_CHECKS];
    // In the order of the edits 10171-10176, 10043, 10044.
    CString m_aTexts[ALARM_THRESHOLD_TEXTS];

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    afx_msg void OnDefaults();
    DECLARE_MESSAGE_MAP()
};
