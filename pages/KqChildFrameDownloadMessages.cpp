// CKqChildFrame: "PIM_DOWNLOADDATA_MSG" from the download components and the
// data tools: progress (wParam 2), the import and export jobs (4, 5, 10),
// report texts (8), the downloaded update (2 with state 9) and the update
// check (9); 6 and 7 do nothing.
#include "pages/KqChildFrame.h"
#include "pages/DataImportWorker.h"
#include "pages/DownloadedSetup.h"
#include "pages/KqChildFrameNotify.h"
#include "pages/PageCommandHooks.h"
#include "calc/WaitProgressDlg.h"
#include "datastore/DataImportRequest.h"

namespace {

enum
{
    STATE_START = 0,
    STATE_RUNNING = 1,
    STATE_END = 2,
    STATE_STEP = 4,
    STATE_STEP2 = 5,
    STATE_SETUP_DOWNLOADED = 9,
};

// The progress record: 32-bit state, total and current index, then the
// text (for state 9 the declared digest of the setup program).
#pragma pack(push, 1)
struct DownloadProgressRecord
{
    long lState;
    long lTotal;
    long lCurrent;
    char szText[256];
};
#pragma pack(pop)

BOOL s_bProgressShown = FALSE;      // a job's progress window was opened
BOOL s_bClosedByFrame = FALSE;      // the frame itself closed it (state 2)

} // namespace

BOOL IsDataProgressShown()
{
    return s_bProgressShown;
}

LRESULT CKqChildFrame::OnDownloadDataMsg(WPARAM wParam, LPARAM lParam)
{
    switch (wParam)
    {
    case 2:
    {
        const DownloadProgressRecord* pRecord = (const DownloadProgressRecord*)lParam;
        if (pRecord == NULL)
            return 0;
        switch (pRecord->lState)
        {
        case STATE_START:
        {
            CWaitProgressDlg* pDialog = EnsureStatisticsProgressWindow(this, WAIT_KIND_BUSY_WORK);
            if (pDialog != NULL)
            {
                pDialog->ShowMessage("准备...");
                // Stop asks before it ends the job.
                InterlockedExchange(&g_nBusyWorkFlag, 1);
            }
            s_bProgressShown = TRUE;
            s_bClosedByFrame = FALSE;
            return (LRESULT)GetDataJobContinueFlag();
        }
        case STATE_RUNNING:
            if (CWaitProgressDlg* pDialog = GetStatisticsProgressWindow())
                pDialog->ShowMessage("进行中...");
            return 0;
        case STATE_END:
            if (CWaitProgressDlg* pDialog = GetStatisticsProgressWindow())
            {
                s_bClosedByFrame = TRUE;
                pDialog->ShowMessage("终止...");
                CloseStatisticsProgressWindow();
            }
            return 0;
        case STATE_STEP:
        case STATE_STEP2:
        {
            CWaitProgressDlg* pDialog = GetStatisticsProgressWindow();
            if (pDialog == NULL)
            {
                // Gone without the frame closing it: the user stopped the job.
                if (s_bProgressShown && !s_bClosedByFrame && IsDataJobRunning())
                    StopDataJob();
                return 0;
            }
            if (!pDialog->IsWindowVisible())
                pDialog->ShowWindow(SW_SHOW);
            CString strText;
            strText.Format("进行中: %i / %i", (int)pRecord->lCurrent, (int)pRecord->lTotal);
            pDialog->ShowMessage(strText);
            const unsigned nTotal = (unsigned)pRecord->lTotal;
            pDialog->SetPos(nTotal != 0 ? (float)((double)(unsigned)pRecord->lCurrent / (double)nTotal) : 0.0f);
            return 0;
        }
        case STATE_SETUP_DOWNLOADED:
        {
            char szDigest[sizeof(pRecord->szText) + 1] = "";
            memcpy(szDigest, pRecord->szText, sizeof(pRecord->szText));
            RunDownloadedSetup(m_hWnd, szDigest);
            return 0;
        }
        default:
            return 0;
        }
    }
    case 4:
        if (lParam != 0)
            StartDataImportWorker(this, (void*)lParam);
        return 0;
    case 5:
        StartDataImportWorker(this, (void*)lParam);
        return 0;
    case 8:
        // The senders hand the text itself (reports, notices, errors).
        if (lParam != 0)
            ShowPrompt((LPCSTR)lParam);
        return 0;
    case 9:
        SendMessage(WM_COMMAND, COMMAND_UPDATE_CHECK, 0);
        return 0;
    case 10:
        if (lParam != 0)
        {
            DataImportRequest* pRequest = (DataImportRequest*)lParam;
            pRequest->wFlags = DATA_JOB_FILE_LIST;
            if (pRequest->hNotifyWnd == NULL)
                pRequest->hNotifyWnd = m_hWnd;
            StartDataImportWorker(this, pRequest);
        }
        return 0;
    default:
        return 0;
    }
}
