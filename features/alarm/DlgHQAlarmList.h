// CDlgHQAlarmList: the modeless "预警列表" window. It owns the program's
// alarm manager, keeps the alarm state, checks the real-time answers the
// page frame forwards, and lists every hit with a sound and, with the
// popup switch on, by showing itself. A double click shows the hit's
// security in the active page.
#pragma once
#include "controls/PimBaseDialog.h"
#include "features/alarm/HQAlarmManager.h"
#include "fw/afxcmn.h"
#include "pages/CommDataListeners.h"

// "Compile Data" codes of the window.
enum
{
    ALARM_CODE_NONE = 0,
    ALARM_CODE_START = 3,
    ALARM_CODE_STOP = 4,
    ALARM_CODE_QUERY = 5,
    ALARM_CODE_SET_STATE = 6,
    ALARM_CODE_COLLECT = 7,
};
// "Compile Data" codes of the page frame that the alarms use.
enum
{
    FRAME_CODE_KEYBOARD_WIZARD = 23,
    FRAME_CODE_ALARM_SWITCH = 40,
    FRAME_CODE_ALARM_LIST = 41,
    FRAME_CODE_ALARM_SETTINGS = 42,
    FRAME_CODE_ALARM_REQUEST = 43,
};

// The list asks the window for the rows it paints (a list of the program's
// own data): a refresh only sets the row count, whatever the hits number.
// The page frame hands the window the parts of a received packet together
// (ICommDataBatchListener).
class CDlgHQAlarmList : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CDlgHQAlarmList)
public:
    // Builds the manager (which loads the alarm file) and creates the
    // hidden window at once.
    explicit CDlgHQAlarmList(CWnd* pParent);
    virtual ~CDlgHQAlarmList();

    CHQAlarmManager& GetManager() { return m_manager; }
    CListCtrl& GetList() { return m_list; }
    // Rows for the hits; with bNewRows the rows added since the last
    // refresh carry image 3 (the earlier ones image 0), the first new row is
    // selected and the sound plays.
    void RefreshList(BOOL bNewRows);
    // The text of a row's column as the list shows it; empty for a row or
    // column that does not exist.
    CString GetRowText(int nRow, int nColumn) const;
    // The image of a row: 3 for the rows added by the last refresh with
    // new rows, else 0.
    int GetRowImage(int nRow) const;

    virtual BOOL OnInitDialog();

    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    // Each part as "PIM Comm Data" while the window is still this one and
    // still the program's alarm list, asked before each part whether it is
    // active ("Compile Data" 5), as the page frame asks before each message.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnCancel();
    virtual void OnOK();
    virtual void PostNcDestroy();
    void Layout();
    void SelectRow(int nRow);

    afx_msg void OnSettings();
    afx_msg void OnClear();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnListDoubleClick(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnListGetDispInfo(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CHQAlarmManager m_manager;
    const CPtrArray* m_pHits;
    CListCtrl m_list;
    CImageList m_images;
    int m_nShownRows;      // rows on the list
    int m_nFirstNewRow;    // rows from here on carry image 3
    int m_nSelectedRow;    // the row selected by the last refresh
};
