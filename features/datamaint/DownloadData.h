// CDownloadData: the modal property sheet "数据管理" of 数据维护 (30026): the
// pages 生成数据 and 安装数据, a single "退出" button, no Apply button; Enter
// does not close it. The sheet owns its pages and deletes them when its
// window goes.
#pragma once
#include "controls/KqPropertySheetBase.h"

class CDataBuildData;
class CDataSetupData;

class CDownloadData : public CKqPropertySheetBase
{
    DECLARE_DYNAMIC(CDownloadData)
public:
    CDownloadData(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    CDownloadData(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    virtual ~CDownloadData();

    // Adds the export page and then the import page, without Apply, the
    // first page shown first.
    void AddDataPages();
    CDataBuildData* GetBuildPage() const { return m_pBuildPage; }
    CDataSetupData* GetSetupPage() const { return m_pSetupPage; }

    virtual BOOL OnInitDialog();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

protected:
    CPropertyPage* m_pHistoryPage;
    CPropertyPage* m_pProgramPage;
    CDataSetupData* m_pSetupPage;
    CDataBuildData* m_pBuildPage;

    void DeletePages();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// 30026: the sheet "数据管理" over the page frame, modal.
void OpenDataMaintenance(CWnd* pFrame);
// Installs 30026 in the page frames and the data generation in the data
// installer.
void InstallDataMaintenanceCommand();
