// CQajPrompList: the title list "信息列表" of the express items kept in the
// user's PrompList.dat, newest first. A double click opens the item in the
// information browser, after checking that the user's grade allows its
// information column (else it offers the grade wizard).
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "info/popups/PromptListStore.h"
#include <vector>

enum
{
    IDD_PROMPT_LIST = 10293,
    IDC_PROMPT_LIST = 10427,
    IDB_PROMPT_LIST = 30998,
};

class CQajPrompList : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CQajPrompList)
public:
    explicit CQajPrompList(CWnd* pParent);
    virtual ~CQajPrompList();

    virtual BOOL OnInitDialog();
    // Reads the store into the list (from OnInitDialog).
    void FillList();
    // Opens the selected row's item (NM_DBLCLK of the list).
    void OpenSelected();

    CPimListCtrlBase& GetList() { return m_list; }
    // The record of a row, or null.
    const InfoExpressRecord* GetRowRecord(int nRow);

    // The user whose store the list reads; empty: the page frame's login
    // user, when there is an active page frame. Tests set it.
    static CString s_strUserId;

protected:
    CPimListCtrlBase m_list;
    std::vector<InfoExpressRecord*> m_records;   // the rows' data, owned

    void FreeRecords();
    afx_msg void OnDblclkList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// The row text of an express record: "%4d年%02d月%02d日%02d:%02d:%02d  " of
// its date and time, then its title (at most 64 characters).
CString PromptListRowText(const InfoExpressRecord& record);
