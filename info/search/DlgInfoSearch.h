// CDlgInfoSearch: the modeless dialog "资讯检索" that searches the local
// information files by title words or by a range of dates on a worker
// thread. The hits go to a favourites file of the search folder named
// after the search; a result becomes a node under "我的检索" of the
// information trees and opens in the information browser.
//
// One search runs at a time in the whole program: every instance and its
// worker share one run state (0 idle, 1 starting, 2 running, 3 stop asked,
// 4 stop and close asked).
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/DateTimeCtrl.h"
#include "fw/afxcmn.h"

enum
{
    IDD_INFO_SEARCH = 10127,
    IDC_INFO_SEARCH_BY_DATE = 10284,
    IDC_INFO_SEARCH_FIRST_DATE = 10203,
    IDC_INFO_SEARCH_LAST_DATE = 10204,
    IDC_INFO_SEARCH_BY_WORDS = 10285,
    IDC_INFO_SEARCH_WORDS = 10151,
    IDC_INFO_SEARCH_BY_PUBLISHER = 10286,
    IDC_INFO_SEARCH_PUBLISHER = 10290,
    IDC_INFO_SEARCH_STATUS = 10114,
};

#define INFO_SEARCH_BRANCH "我的检索"

// The program-wide run state of the search.
extern volatile LONG g_InfoSearchState;

class CDlgInfoSearch : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgInfoSearch)
public:
    // With an owner variable the window is made at once (the opener shows
    // it) and the dialog deletes itself when its window is gone.
    CDlgInfoSearch(CWnd* pParent, CDlgInfoSearch** ppOwner);
    virtual ~CDlgInfoSearch();

    // A new instance over the parent, shown; it keeps its own pointer, so
    // each opening makes another dialog that deletes itself. Null when the
    // window could not be made.
    static CDlgInfoSearch* Open(CWnd* pParent);

    int GetMode() const { return m_nMode; }
    const CString& GetResultPath() const { return m_strResultPath; }
    // The result name of the search the members describe: the keywords
    // joined by "+", or "时间查找：从%i到%i" for a date search.
    CString BuildResultName() const;
    // Enables the boxes of the mode, checks its button, focuses its box.
    void ApplySearchMode(int nMode);
    // Every file title of the folder, except date searches, into both boxes.
    void FillSearchNameLists(LPCSTR lpszFolder);

protected:
    int m_nMode;
    CDateTimeCtrl m_firstDate;
    CDateTimeCtrl m_lastDate;
    CComboBox m_keywordBox;
    CComboBox m_publisherBox;
    CDlgInfoSearch** m_ppOwner;
    CStringArray m_keywords;
    long m_lFirstDate;
    long m_lLastDate;
    CStatic m_status;
    CString m_strResultPath;
    // The slot of an instance made by Open.
    CDlgInfoSearch* m_pSelf;
    // The window and a running worker each hold the object: it is deleted
    // when both have let go, so a worker never works on a freed dialog.
    volatile LONG m_nHolds;
    HWND m_hStatus;
    HWND m_hDialog;

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    virtual void PostNcDestroy();

    afx_msg void OnModeButton(UINT nID);
    afx_msg LRESULT OnSearchDone(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static UINT AFX_CDECL InfoSearchWorker(LPVOID pParam);
    void RunSearch();
    void SearchConfiguredFolders(LPCSTR lpszConfigPath, class CInfoSearchResultFile& result, LPCSTR lpszConfigName);
    void CloseNow();
    void Release();
};
