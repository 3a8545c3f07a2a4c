// CDataSetupData: the page "安装数据" of the data maintenance sheet. The
// user picks a format (沅汐岭数据格式: a data file, 栎原数据格式: a folder,
// 漱篁财务报表分析数据: a finance statement file) and the source; 执行安装
// hands an import job record to the active page frame ("PIM_DOWNLOADDATA_MSG",
// wParam 4), which installs it; then the sheet closes.
#pragma once
#include "controls/PimPropertyPage.h"
#include "datastore/DataImportRequest.h"

class CDataSetupData : public CPimPropertyPage
{
    DECLARE_DYNCREATE(CDataSetupData)
public:
    CDataSetupData();
    virtual ~CDataSetupData();

    virtual BOOL OnInitDialog();
    // The record of the chosen format and path; FALSE without a format.
    BOOL BuildRequest(DataImportRequest& request);

protected:
    void Browse();
    afx_msg void OnFormatChange();
    afx_msg void OnBrowse();
    afx_msg void OnStartJob();
    DECLARE_MESSAGE_MAP()
};
