// CDataBuildData: the page "生成数据" of the data maintenance sheet. The
// user checks market categories and stocks, the data kind (日线, 5分钟线),
// a date range or a number of days and the output file; 执行生成 checks the
// choice, fills the program-wide range stock list and an export job record
// and hands the record to the active page frame ("PIM_DOWNLOADDATA_MSG",
// wParam 5), which runs the data generation; then the sheet closes.
#pragma once
#include "controls/PimListCtrlBase.h"
#include "controls/PimPropertyPage.h"
#include "datastore/DataExportRequest.h"
#include "fw/DateTimeCtrl.h"
#include <map>

class CDataBuildData : public CPimPropertyPage
{
    DECLARE_DYNCREATE(CDataBuildData)
public:
    CDataBuildData();
    virtual ~CDataBuildData();

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Lists every used sub-market of the market tables (not the block
    // table, not the program's own tables), checked, with its market type.
    void ListMarketCategories();
    // Appends a stock by its name, checked, with item data -2; the page
    // keeps its code for the range (which takes such entries by code).
    void AddStock(const CString& strName, const CString& strCode);
    // Builds and checks the export record; FALSE with the reason shown when
    // refused. bAskOverwrite asks before an existing file is overwritten.
    BOOL BuildRequest(DataExportRequest& request);

    CPimListCtrlBase m_list;
    CDateTimeCtrl m_start;
    CDateTimeCtrl m_end;
    int m_nDataKind;        // 0 day lines, 1 five-minute lines
    int m_nRangeMode;       // 0 range, 1 days
    int m_nItemCounter;
    std::map<int, CString> m_stockCodes;   // item -> code of the stocks added

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void ShowRangeMode();
    BOOL ChooseOutputFile();

    afx_msg void OnRangeMode();
    afx_msg void OnDaysMode();
    afx_msg void OnReset();
    afx_msg void OnAddStock();
    afx_msg void OnBrowse();
    afx_msg void OnStartJob();
    afx_msg void OnNothing();
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
