// CQajTip: the research-report search prompt (template 10288, "研报检索").
// The user types stock codes into the keyboard wizard and collects them in
// the search list; a per-day limit (SearchCount of the authentication
// answer) caps the number of different stocks searched in a day, which
// Setting\Search.dat remembers per user. 确定 hands the chosen stocks to
// the active page frame ("PIM_GET_PIMMAIN", its number + 111), which opens
// the research reports. Nothing in the program opens it.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "fw/afxcoll.h"

class StockEntry;

class CQajTip : public CPimBaseDialog
{
public:
    explicit CQajTip(CWnd* pParent = NULL);
    virtual ~CQajTip();

    // The page frame the prompt works with (the active one); tests replace
    // it. Message boxes and the Yes/No question likewise.
    typedef CWnd* (*ActiveFrameFn)();
    typedef void (*ShowTextFn)(CWnd* pOwner, const CString& strText);
    typedef int (*AskFn)(CWnd* pOwner, const CString& strText);
    typedef long (*TodayFn)();
    static ActiveFrameFn s_pfnActiveFrame;
    static ShowTextFn s_pfnShowText;
    static AskFn s_pfnAsk;
    static TodayFn s_pfnToday;

    static CString GetSearchLogPath();

    int GetLimit() const { return m_nLimit; }
    int GetSearchCount() const { return m_searchList.GetItemCount(); }
    int GetTodayCount() const { return m_todayList.GetItemCount(); }
    CString GetPromptText() const { return m_strPrompt; }

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnOK();

    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LoadToday();
    void SaveToday();
    static int FindName(CListCtrl& list, const CString& strName);
    static void AddStock(CListCtrl& list, StockEntry* pStock);
    void Show(const CString& strText);

    CString m_strPrompt;
    CString m_strUser;
    CPimListCtrlBase m_searchList;
    CPimListCtrlBase m_todayList;
    CPtrArray* m_pToday;
    CPtrArray* m_pChosen;
    int m_nLimit;
};
