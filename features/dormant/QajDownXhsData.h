// CQajDownXhsData: the day-history download dialog (template 30865). It asks
// the quote server for the day bars of one security (0x0402) and writes the
// bars within the chosen date range, newest first, into the tab-separated
// text file <folder><name>_DAY. Nothing in the program opens it: an owner
// constructs it, gives it the security (SetSecurity) and shows it.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"
#include "fw/afxcoll.h"
#include <vector>

class StockEntry;

enum
{
    DAY_HISTORY_FIRST_DATE = 20061201,
    DAY_HISTORY_REQUEST_SIZE = 44,
    DAY_HISTORY_RECORD = 32,
    DAY_HISTORY_COLUMN = 20,
    DAY_HISTORY_WANTED = 32000,
};

class CQajDownXhsData : public CPimBaseDialog
{
public:
    explicit CQajDownXhsData(CWnd* pParent = NULL);
    virtual ~CQajDownXhsData();

    // The folder chooser of 设置 (titled "请选择目录。"); tests replace it.
    // Message boxes likewise.
    typedef BOOL (*ChooseFolderFn)(CWnd* pOwner, CString& strFolder);
    typedef void (*ShowTextFn)(CWnd* pOwner, const CString& strText);
    static ChooseFolderFn s_pfnChooseFolder;
    static ShowTextFn s_pfnShowText;

    virtual void SetSecurity(const StockEntry* pStock);

    // The 44-byte request for the security; empty without one.
    std::vector<BYTE> BuildRequest(BYTE cIndex) const;
    // The text of the export file: header and the bars of the answer within
    // [lStart, lEnd], from the last to the first.
    static CString FormatExport(const BYTE* pRecords, int nCount, long lStart, long lEnd, int nPriceUnit);
    static CString Column(const CString& strText);

    BYTE GetRequestIndex() const { return m_cRequestIndex; }
    long GetStartDate() const { return m_lStart; }
    long GetEndDate() const { return m_lEnd; }
    CString GetExportPath() const;

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);

    afx_msg void OnChooseFolder();
    afx_msg void OnStart();
    afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void EnableControls(BOOL bEnable);
    void Show(const CString& strText);

    CString m_strFolder;
    CString m_strExtension;
    StockEntry* m_pStock;
    CStringArray m_arrExtensions;
    BYTE m_cRequestIndex;
    long m_lStart;
    long m_lEnd;
};
