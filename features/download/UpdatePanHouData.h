// CUpdatePanHouData: the modeless editor "修改服务器数据" (template 30862) of
// the data download dialog's kinds 109-111. The user picks a security
// (typing a key in the code box opens the keyboard wizard), types one day's
// date, open, high, low, close, volume and amount, and 修改到服务器 hands
// the 40-byte record (DayRecordUpload) to the creator, which asks and
// sends. 清空数据 empties the day's values and keeps the security; Enter
// does nothing; 退出 or Esc destroys the window, and the creator's variable
// that holds the editor is cleared.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimEdit.h"
#include "base/StockEntry.h"

class CDataDownload;

class CUpdatePanHouData : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CUpdatePanHouData)
public:
    // Made modeless and shown at once; *ppHolder holds it until its window
    // is destroyed.
    CUpdatePanHouData(CDataDownload* pCreator, CUpdatePanHouData** ppHolder, int nDataKind);
    virtual ~CUpdatePanHouData();

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // The record of the edits as it would be sent; false without a security.
    bool BuildRecord(BYTE (&record)[40]);

    CPimEdit m_code;
    CDataDownload* m_pCreator;
    CUpdatePanHouData** m_ppHolder;
    int m_nDataKind;
    StockEntry m_security;
    CPimEdit m_date;
    CPimEdit m_values[6];

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void PostNcDestroy();
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg void OnSend();
    afx_msg void OnClear();
    afx_msg LRESULT OnWizardChoice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
