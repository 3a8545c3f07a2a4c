// CDataOutput: the modal dialog "导出文件" (template 464) in which the user
// names the file that a view is exported to. It offers the formats the
// caller allows as tabs (text, Excel sheet, picture), proposes the name
// Kq with the tab's extension in the program folder, and checks and
// completes the typed name. The caller writes the file.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimTabCtrl.h"
#include "fw/afxcoll.h"

// The format bits of the dialog.
#define DATAOUTPUT_TEXT    1   // "文本文件", .txt
#define DATAOUTPUT_EXCEL   2   // "Excel文件", .xls
#define DATAOUTPUT_PICTURE 4   // "图形文件", .bmp

class CDataOutput : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDataOutput)
public:
    CDataOutput(CWnd* pParent, int nFormats);
    virtual ~CDataOutput();

    // After IDOK: the checked full path.
    CString m_strFilePath;

    virtual BOOL OnInitDialog();

    // The proposed name: the program folder, "Kq" and the extension.
    static CString DefaultFileName(LPCSTR lpszExtension);
    // The filter of the save dialog for an extension.
    static LPCSTR FilterOf(const CString& strExtension);
    // TRUE for ".txt", ".xls" and ".bmp" in any case.
    static BOOL IsKnownExtension(const CString& strExtension);

protected:
    CPimTabCtrl m_tabFormat;
    int m_nCurTab;
    int m_nFormats;
    CStringArray m_extensions;

    BOOL NamesTab(int nTab) const { return nTab >= 0 && nTab < m_extensions.GetSize(); }
    void ReportTabError(int nLine);

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    afx_msg void OnSelchangeFormat(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()
};
