// CPropertySheet: a tabbed dialog over the property sheet common control,
// one CPropertyPage per tab (or a wizard of them). DoModal creates the
// sheet modeless and runs the framework's own modal loop, so the sheet
// and its pages are framework windows all along; it returns the id of the
// button that ended it (IDOK, IDCANCEL, ID_WIZFINISH). Create makes a
// modeless sheet (without the OK, Cancel, Apply and Help buttons).
#pragma once
#include "fw/Wnd.h"
#include "fw/PtrArray.h"
#include "fw/String.h"
#include "fw/PropertyPage.h"

class CTabCtrl;

// Child ids of the sheet
#define AFX_IDC_TAB_CONTROL 0x3020
#define ID_APPLY_NOW        0x3021
#define ID_WIZBACK          0x3023
#define ID_WIZNEXT          0x3024
#define ID_WIZFINISH        0x3025

class CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    // Wizard-97 sheets with a watermark and a header bitmap.
    CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                   HPALETTE hpalWatermark = NULL, HBITMAP hbmHeader = NULL);
    CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                   HPALETTE hpalWatermark = NULL, HBITMAP hbmHeader = NULL);
    virtual ~CPropertySheet();

    void Construct(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    void Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                   HPALETTE hpalWatermark = NULL, HBITMAP hbmHeader = NULL);
    void Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                   HPALETTE hpalWatermark = NULL, HBITMAP hbmHeader = NULL);

    // Modeless; dwStyle -1: the standard popup style.
    virtual BOOL Create(CWnd* pParentWnd = NULL, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
    virtual INT_PTR DoModal();

    void EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }
    PROPSHEETHEADER m_psh;

    int GetPageCount() const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage);
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CTabCtrl* GetTabControl() const;

    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    void SetFinishText(LPCTSTR lpszText);
    void SetWizardButtons(DWORD dwFlags);
    BOOL IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0; }

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    void EndDialog(int nEndID);
    BOOL PressButton(int nButton);   // PSBTN_*
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL ContinueModal();
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    CPtrArray m_pages;        // CPropertyPage*, not owned
    CString m_strCaption;
    CWnd* m_pParentWnd;
    BOOL m_bStacked;          // tabs in rows (else one scrolling row)
    BOOL m_bModeless;         // made by Create

protected:
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    void SetWizard97(HBITMAP hbmWatermark, HPALETTE hpalWatermark, HBITMAP hbmHeader);
    // The PROPSHEETPAGE array of m_psh from the pages.
    void BuildPropPageArray();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy();

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPressButton(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    friend class CPropertyPage;
};
