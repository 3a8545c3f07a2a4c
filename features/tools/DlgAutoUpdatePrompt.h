// CDlgAutoUpdatePrompt: the server-driven update prompt (template 10142,
// "自动升级"). It lists the client's programs with their current, offered
// and lowest usable versions and lets the user choose: update now, later,
// not within a week, or never (Setting\update.ini). "Update now" opens the
// dialog's own link to the main server, asks for every listed file in one
// composite request, writes each answer under SelfTemp\ (plain file names
// only), and when the last one is in, merges the configuration files into
// Setting\, runs the program folder's Setup.EXE when it is the one the
// server declared, and closes the client. Nothing in the program opens it
// yet; an owner provides the lists.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimEdit.h"
#include "market/CommDataManager.h"
#include "fw/afxcmn.h"
#include "fw/afxtempl.h"

struct CommEventRecord;

// An element of the version lists: a program name and a version text.
struct NameValuePair
{
    CString strName;
    CString strValue;
};
typedef CArray<NameValuePair, const NameValuePair&> NameValuePairArray;

class CDlgAutoUpdatePrompt : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgAutoUpdatePrompt)
public:
    CDlgAutoUpdatePrompt(CWnd* pParent, int nForce);
    virtual ~CDlgAutoUpdatePrompt();

    // The lists are the caller's and must outlive the dialog.
    void SetUpdateLists(NameValuePairArray* pCurrent, NameValuePairArray* pOffered, NameValuePairArray* pLowest,
                        CStringArray* pNames);
    void SetOwnerVariable(CDlgAutoUpdatePrompt** ppOwner) { m_ppOwner = ppOwner; }
    void StartDownload();

    CCommDataManager& GetLinks() { return m_links; }
    const CString& GetLogText() const { return m_strLog; }
    int GetPendingCount() const { return (int)m_pending.GetSize(); }

    // The version text shown for a program: the list's value for the name
    // (first match without regard to case), empty without one.
    static CString LookUpVersion(const NameValuePairArray* pList, const CString& strName);
    // The current version as the list shows it: without its first three
    // characters (empty when it has three or fewer).
    static CString ShownCurrentVersion(const CString& strVersion);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void PostNcDestroy();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void SetStatus(LPCSTR lpszText);
    void SendFileRequests();
    void OnData(const CommEventRecord* pEvent);
    void HandleAnswer(const BYTE* pPacket, long lLength);
    void HandleFileAnswer(const BYTE* pPacket, long lLength);
    void FreePending();
    void Install();

    CComboBox m_action;
    CListCtrl m_programs;
    int m_nForce;
    BYTE m_bActive;
    NameValuePairArray* m_pCurrent;
    NameValuePairArray* m_pOffered;
    NameValuePairArray* m_pLowest;
    CStringArray* m_pNames;
    CDlgAutoUpdatePrompt** m_ppOwner;
    CCommDataManager m_links;
    CPimEdit m_status;
    CProgressCtrl m_progress;
    CArray<CString*, CString*> m_pending;
    CString m_strLog;
    CString m_strSetupDigest;
};
