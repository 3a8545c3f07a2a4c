// CDlgHQAlarmSetting: a modeless "预警设置" dialog that edits the alarm
// manager directly: the condition checks with their thresholds and the
// alarm stock list in one window. It keeps an alarm state of its own. No
// command opens it: the alarm settings sheet is the editor of the program.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"

class CHQAlarmManager;
struct DragDataParam;

enum { ALARM_SETTING_CHECKS = 11, ALARM_SETTING_TEXTS = 8 };

class CDlgHQAlarmSetting : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgHQAlarmSetting)
public:
    // Creates the window at once; the variable (when given) is cleared when
    // the dialog goes.
    CDlgHQAlarmSetting(CWnd* pParent, CHQAlarmManager* pManager, CDlgHQAlarmSetting** ppHolder);
    virtual ~CDlgHQAlarmSetting();

    // The dialog's own alarm state (-1 at start, 1 after code 0).
    static int GetOwnState();
    static void SetOwnState(int nState);

    // The manager's mask, thresholds and stocks shown.
    void ShowData();
    // A chosen stock added to the manager; 1 added, 0 refused.
    int AddChosenStock(const DragDataParam* pChoice);

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    CHQAlarmManager* m_pManager;
    CListCtrl m_list;
    CImageList m_images;
    // In the order: new high, new low, halt, rise, fall, volume ratio,
    // single trade, big-trade amount, big-trade share, order ratio, order
    // difference.
    int m_aChecks[ALARM_SETTING_CHECKS];
    // In the order of the edits 10171-10176, 10043, 10044.
    CString m_aTexts[ALARM_SETTING_TEXTS];
    int m_nPopup;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    void FillList();
    int SelectedRow() const;

    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnShowList();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnModify();
    afx_msg void OnClear();
    afx_msg void OnDefaults();
    afx_msg void OnListDoubleClick(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CDlgHQAlarmSetting** m_ppHolder;
};
