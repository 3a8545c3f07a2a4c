// CDlgPrompt: the notice window. It shows a notice text: plain text word-
// wrapped in a read-only rich edit, the window sized to the text; a web
// address (http, https or www; optionally "address;width;height;caption"), the window then
// placed at the screen's top-left with that size and caption; or an HTML
// text, which is kept in Setting\Notice.cfg. The program has no embedded
// web view yet: addresses and HTML texts are shown as text in the rich edit.
//
// Modeless: whoever creates it keeps a pointer to it, which the window
// clears when it is destroyed (it deletes itself then).
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/RichEditCtrl.h"

enum
{
    IDD_NOTICE_WINDOW = 10015,
    IDC_NOTICE_SAVE_AS = 10060,
    IDC_NOTICE_TEXT = 1309,
};

// Kinds of a notice text.
enum
{
    NOTICE_PLAIN = 0,
    NOTICE_ADDRESS = 1,
    NOTICE_HTML = 2,
};

class CDlgPrompt : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgPrompt)
public:
    // Creates the window (hidden) with the text; ppOwner, when given, is the
    // creator's pointer to this window, cleared when the window goes.
    CDlgPrompt(CWnd* pParent, LPCSTR lpszText, CDlgPrompt** ppOwner);
    virtual ~CDlgPrompt();

    // Shows a new notice text in the window; 0.
    int ShowNotice(LPCSTR lpszText);
    // SW_SHOW is refused (0) while the window has no text.
    BOOL ShowWindow(int nCmdShow);

    // The kind of a notice text (leading white space skipped, no case).
    static int ClassifyNoticeText(LPCSTR lpszText);
    // The path of Setting\Notice.cfg.
    static CString GetNoticeFilePath();

    const CString& GetNotice() const { return m_strNotice; }
    CRichEditCtrl& GetTextBox() { return m_textBox; }

protected:
    CRichEditCtrl m_textBox;
    CWnd m_btnSaveAs;
    CString m_strNotice;
    CString m_strFirstText;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void ShowPlainText(const CString& strText);
    void ShowInTextBox(const CString& strText);
    void LayoutControls();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnTitleChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
