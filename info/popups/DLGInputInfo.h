// CDLGInputInfo: the small modal dialog in which a text is typed, pasted,
// imported from a file or exported to one; the caller gives the caption,
// a title line and the first text, and reads the text back after OK
// (information publishing asks with it why an item goes back to its
// author).
#pragma once
#include "controls/PimBaseDialog.h"

enum
{
    IDD_INPUT_INFO = 10273,
    IDC_INPUT_INFO_TEXT = 10407,
    IDC_INPUT_INFO_IMPORT = 10408,
    IDC_INPUT_INFO_EXPORT = 10409,
    IDC_INPUT_INFO_TITLE = 10410,
};

class CDLGInputInfo : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDLGInputInfo)
public:
    explicit CDLGInputInfo(CWnd* pParent);
    virtual ~CDLGInputInfo();

    // Each text given (not null) is taken; then the dialog runs: its
    // result (IDOK, IDCANCEL).
    INT_PTR Run(LPCSTR lpszCaption, LPCSTR lpszTitle, LPCSTR lpszText, int nValue, DWORD dwExStyle);
    // The file's bytes up to its first NUL become the text and its title
    // the title line; FALSE (nothing changed) for a file that cannot be
    // opened for reading and writing or is empty.
    BOOL ImportFile(LPCSTR lpszPath);
    // The edit's text written without a terminator; FALSE when the file
    // cannot be created.
    BOOL ExportFile(LPCSTR lpszPath);
    // The file name the export proposes: the title.
    const CString& GetProposedExportName() const { return m_strTitle; }

    CString m_strCaption;
    CString m_strTitle;
    DWORD m_dwExStyle;
    CString m_strText;
    int m_nValue;

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void OnOK();
    afx_msg void OnImport();
    afx_msg void OnExport();
    DECLARE_MESSAGE_MAP()
};
