// CQajStockYjbg: the small modeless research-report dialog. It collects
// the codes of a list of stocks, runs the research-report search on a
// worker thread (the service's list of titles becomes an HTML page in the
// Setting folder) and then shows the page in the information page of the
// active page frame or, for announcements fetched while it is hidden,
// raises the information-express prompt. Every dialog lives in the
// program-wide research-report list.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/Static.h"

class CPtrArray;

enum
{
    IDD_RESEARCH_REPORT = 10279,
    IDC_RESEARCH_STATUS = 10114,
    // Report kinds.
    RESEARCH_KIND_REPORTS = 1,
    RESEARCH_KIND_ANNOUNCEMENTS = 2,
    RESEARCH_KIND_SEARCH = 3,
    // States of the search.
    RESEARCH_IDLE = 0,
    RESEARCH_STARTING = 1,
    RESEARCH_RUNNING = 2,
    RESEARCH_STOP = 3,
    RESEARCH_CLOSE = 4,
    // "Compile Drag Data" code that opens a file in the information page.
    RESEARCH_OPEN_PAGE_CODE = 0x1009,
};

class CQajStockYjbg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CQajStockYjbg)
public:
    explicit CQajStockYjbg(CWnd* pParent = NULL);
    // Waits for a running worker (its window is gone first, so that it
    // ends at its next look).
    virtual ~CQajStockYjbg();

    virtual BOOL OnInitDialog();

    // Rebuilds the search text from the stocks' codes (at most the stock
    // limit of the kind) and starts the search; without any code it says
    // so and closes.
    void SearchStocks(const CPtrArray& stocks);
    // The search (on the worker): the page, or an empty text on failure.
    CString Search(LPCSTR lpszPageFile, CString strCodes);
    // The heading row followed by a row per title, or an empty text.
    CString BuildReportTable(const CString& strList, const CString& strItemPath, const CString& strAttachPath);
    // The template of the marker from the template file (Setting\Style_HTML.dat
    // when none is named); empty when the file or the marker is missing.
    CString LoadTemplate(LPCSTR lpszMarker, LPCSTR lpszFile = NULL);

    LONG GetState() const { return ::InterlockedCompareExchange((volatile LONG*)&m_nState, 0, 0); }
    void SetState(LONG nState) { ::InterlockedExchange(&m_nState, nState); }
    BOOL IsStopRequested() const;
    // Stops the search (state 3), and waits for the worker while the
    // window goes.
    void StopAndClose();

    CStatic m_status;
    CString m_strSearchText;   // codes, each followed by ","
    CString m_strSpare1;
    CString m_strPageFile;
    CString m_strSpare2;
    long m_lKind;
    long m_lArchived;
    long m_lRowCounter;
    volatile LONG m_nState;
    HANDLE m_hWorker;

    afx_msg void OnStartStop();
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);

protected:
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    void SetStatus(LPCSTR lpszText);
    void SetButtonText(LPCSTR lpszText);
    static unsigned __stdcall ResearchReportWorker(void* pParam);
    void RunWorker();
    DECLARE_MESSAGE_MAP()
};

// The program-wide list of research dialogs, newest first.
CPtrArray& GetResearchReportList();
// With more than 9 dialogs the list is tidied first. With bCreate every
// listed dialog's state becomes 0 and a new dialog (kind 1) is created
// modeless with the parent and put first. The first dialog of the list, or
// null.
CQajStockYjbg* ShowStockResearchReport(CWnd* pParent, BOOL bCreate);
// The stocks of a codes text (codes separated by ",", ";" or blanks, each
// looked up by code in every market); unknown codes are left out.
void StocksOfCodesText(LPCSTR lpszCodes, CPtrArray& stocks);
// The research reports for the codes text of the page frame's service
// message: a new dialog of report kind 3, shown, searching those stocks.
void ShowResearchReportsForCodes(CWnd* pFrame, LPCSTR lpszCodes);
// Installs ShowResearchReportsForCodes as the page frame's hook.
void InstallResearchReportLink();
// Program exit: listed dialogs with a window are closed, the others
// deleted, and the list emptied.
void CloseResearchReports();
// The research text of the list's dialogs that a test or the exit tidies.
void TidyResearchReportList();
