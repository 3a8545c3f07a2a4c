// CHQAlarmSetPageStock: the "指定品种" page of the alarm settings: the alarm
// stock list with break prices, edited as a working copy, and the popup
// switch.
#pragma once
#include "controls/PimPropertyPage.h"
#include "fw/afxcmn.h"

class CHQAlarmManager;
struct AlarmStockRecord;
struct DragDataParam;

class CHQAlarmSetPageStock : public CPimPropertyPage
{
    DECLARE_DYNCREATE(CHQAlarmSetPageStock)
public:
    CHQAlarmSetPageStock();
    virtual ~CHQAlarmSetPageStock();

    void SetManager(CHQAlarmManager* pManager) { m_pManager = pManager; }
    // The working copy of the manager's records and popup switch.
    void LoadFromManager();
    // The manager's records and the popup switch from the working copy.
    void ApplyToManager();
    // A stock chosen in the keyboard wizard: added to the working list
    // unless it is there already. 1 added, 0 refused, -1 no stock given.
    int AddChosenStock(const DragDataParam* pChoice);

    int GetWorkCount() const { return (int)m_work.GetSize(); }
    AlarmStockRecord* GetWorkAt(int i) const { return (AlarmStockRecord*)m_work.GetAt(i); }
    CListCtrl& GetList() { return m_list; }

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnOK();

    CHQAlarmManager* m_pManager;
    CPtrArray m_work;       // AlarmStockRecord*, owned
    int m_nPopup;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void RemoveWork();
    void FillList();
    void EnableButtons();
    // Asks the active page frame to open the keyboard wizard for a key.
    BOOL AskKeyboardWizard(const MSG& msg);

    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnModify();
    afx_msg void OnClear();
    afx_msg void OnPopup();
    afx_msg void OnListDoubleClick(NMHDR* pNotify, LRESULT* pResult);
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CListCtrl m_list;
    CImageList m_images;
};
