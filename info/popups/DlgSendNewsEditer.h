// CDlgSendNewsEditer: the small dialog in which the lines of the scrolling
// news are written: a title, a text and an address make one entry, "[n]"
// followed by the keys title, content and url, appended to the text of a
// target window's control 1002 (the ini-style text the news ticker reads).
// No command opens it.
#pragma once
#include "controls/PimBaseDialog.h"
#include "info/popups/InfoManageRes.h"


class CDlgSendNewsEditer : public CPimBaseDialog
{
public:
    // With ppOwner (the creator's pointer to the dialog) the dialog is made
    // modeless at once; the pointer is cleared when the window goes.
    CDlgSendNewsEditer(CWnd* pParent, CDlgSendNewsEditer** ppOwner = NULL);
    virtual ~CDlgSendNewsEditer();

    // The window whose control 1002 collects the entries (may be null).
    void SetTargetWindow(CWnd* pTarget) { m_pTarget = pTarget; }
    // "添加": the entry from the three fields, or the status that they are empty.
    void OnAdd();
    int GetNextNumber() const { return m_nNext; }
    // The text of one entry.
    static CString FormatEntry(int nNumber, const CString& strTitle, const CString& strContent, const CString& strUrl);

    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK() {}
    virtual void OnCancel();
    virtual void PostNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnAddClicked();
    afx_msg void OnCloseClicked();
    DECLARE_MESSAGE_MAP()

    CString m_strTitle;
    CString m_strContent;
    CString m_strUrl;
    CString m_strStatus;
    int m_nNext;
    CWnd* m_pTarget;
    CDlgSendNewsEditer** m_ppOwner;
    BOOL m_bModeless;
};
