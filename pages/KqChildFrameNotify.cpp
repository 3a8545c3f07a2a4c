// The page frame's "Compile Data" services: block statistics and picking
// progress, alarm hits and their sound, and the data services that the
// formula DLL and the grids ask for. The price-alarm switches (codes 40-43)
// are in KqChildFrameAlarm.cpp.
#include "pages/KqChildFrame.h"
#include "pages/KqChildFrameNotify.h"
#include "pages/AlarmWindowHooks.h"
#include "pages/KeyboardWizard.h"
#include "pages/WatchedStockRequests.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "calc/AlarmTime.h"
#include "calc/CalcFrame.h"
#include "calc/WaitProgressDlg.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "datastore/KqDisk.h"
#include "datastore/QuoteFieldValue.h"
#include "formula/BlockMemberQuote.h"
#include "formula/KqDataSource.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include <mmsystem.h>

namespace {

// Answers numbered requests that arrive as a message code and a parameter whose meaning depends on
// that code: a pointer, a window handle or a plain number. OnFrameNotifyCode dispatches them to
// lookups of stocks, prices, bars and finance data, to the two progress windows, or to the alarm
// handling. The progress windows, the registered statistics and alarm engine windows and the sound
// flag are file-wide statics shared by all page frames. Windows can vanish between two requests,
// so the pointers and handles go through LiveWindow or LiveHandle before use.
enum
{
    NOTE_STATS_PROGRESS = 13,
    NOTE_STATS_WINDOW_TEXT = 14,
    NOTE_CALC_PROGRESS = 17,
    NOTE_CALC_DONE = 18,
    NOTE_STOCK_BY_KEY = 19,
    NOTE_STATS_REGISTER = 22,
    NOTE_DIALOG_KEY = 23,
    NOTE_ALARM_HIT = 27,
    NOTE_ALARM_ENGINE = 28,
    NOTE_ALARM_SOUND_OFF = 29,
    NOTE_IMPORT_PERCENT = 36,
    NOTE_ANSWER_ONE = 39,
    NOTE_PRICE_UNIT_OF_TYPE = 68,
    NOTE_ANSWER_TWO = 69,
    NOTE_STOP_PICKING = 72,
    SERVICE_STOCK_BY_TEXT = 0x10001,
    SERVICE_PRICE_UNIT = 0x10002,
    SERVICE_PRICE_DECIMALS = 0x10003,
    SERVICE_BARS = 0x10004,
    SERVICE_FINANCE = 0x10005,
    SERVICE_EX_RIGHTS = 0x10006,
    SERVICE_QUOTE_BY_CODE = 0x10007,
    SERVICE_STOCK_OR_CURRENT = 0x10008,
    SERVICE_BLOCK_MEMBERS = 0x10009,
    STATS_BLOCK_PHASE = 100,
    STATS_STOPPED = 3,
    ALARM_BIT_SOUND = 2,
    ALARM_BIT_NOTICE = 4,
    ALARM_ANSWER_MASK = 8,
    STATUS_WIDGET_REFRESH = 0,
};

// The address of each pointer is also given to the dialog's constructor, so the dialog can change
// it. Use it only after a LiveWindow check.
CWaitProgressDlg* s_pPickingProgress = NULL;
CWaitProgressDlg* s_pStatsProgress = NULL;
HWND s_hStatsWnd = NULL;
HWND s_hAlarmEngine = NULL;
// True from the first hit that asks for sound until code 29. It keeps further hits from restarting
// the loop.
BOOL s_bAlarmSound = FALSE;

// A null path stops whatever is playing. SND_LOOP works only together with SND_ASYNC, and
// SND_NODEFAULT keeps a missing file silent instead of playing the system's default sound.
void PlayLoopingSound(LPCSTR lpszPath)
{
    if (lpszPath == NULL)
        ::PlaySoundA(NULL, NULL, 0);
    else
        ::PlaySoundA(lpszPath, NULL, SND_FILENAME | SND_ASYNC | SND_LOOP | SND_NODEFAULT);
}

// Takes the pointer by reference so that a dead window is also forgotten in the static behind it.
// The dialog object is not deleted here, and it must still exist, because m_hWnd is read from it.
CWaitProgressDlg* LiveWindow(CWaitProgressDlg*& pDialog)
{
    if (pDialog != NULL && (pDialog->m_hWnd == NULL || !::IsWindow(pDialog->m_hWnd)))
        pDialog = NULL;
    return pDialog;
}

HWND LiveHandle(HWND& hWnd)
{
    if (hWnd != NULL && !::IsWindow(hWnd))
        hWnd = NULL;
    return hWnd;
}

// A progress window made when missing or dead; null without its template.
CWaitProgressDlg* EnsureProgress(CWaitProgressDlg*& pDialog, CWnd* pParent, int nMode)
{
    if (LiveWindow(pDialog) == NULL)
    {
        // The new dialog is never assigned to pDialog here, yet the lines below use pDialog, so
        // the constructor has to store itself through the address it is given.
        CWaitProgressDlg* pNew = new CWaitProgressDlg(nMode, &pDialog, pParent, FALSE);
        if (pNew->m_hWnd == NULL)
        {
            // Cleared before the delete, so the static does not keep pointing at a freed dialog.
            pDialog = NULL;
            delete pNew;
            return NULL;
        }
    }
    // Set for a reused window too: the latest caller's mode replaces the earlier one.
    pDialog->m_nKind = nMode;
    return pDialog;
}

void CloseProgress(CWaitProgressDlg*& pDialog)
{
    if (LiveWindow(pDialog) != NULL)
        pDialog->DestroyWindow();
    pDialog = NULL;
}

// The status bar's alarm widget is told about news; the main frame's
// status bar listens for code 0 of "Compile Data" sent to the main window.
void RefreshStatusWidget()
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && pMain->m_hWnd != NULL)
        pMain->SendMessage(g_nMsgCompileData, STATUS_WIDGET_REFRESH, 0);
}

// The live quote record of the security of a code (six characters, not
// terminated when full) in any market; null when there is none.
const StockQuoteRecord* QuoteRecordOfCode(const char* pCode)
{
    if (pCode == NULL)
        return NULL;
    // Seven zeroed bytes for at most six characters: a full code such as "600000", which has no
    // terminator of its own, still ends in a zero.
    char szCode[7] = {};
    for (int i = 0; i < 6 && pCode[i] != '\0'; i++)
        szCode[i] = pCode[i];
    // An empty code gives null without a search.
    StockEntry* pEntry = szCode[0] != '\0' ? FindStock(szCode, 0, 1, FALSE) : NULL;
    return pEntry != NULL ? BuildQuoteRecord(&pEntry->m_key) : NULL;
}

// The bars of a data request record from the local files: the security of
// its key, the chart period of the record (day bars for none). The block
// lives until the next request.
const BarRecordBlock* LocalBarsOfRequest(const DataRequestRecord* pRequest)
{
    static BarRecordBlock s_block;
    if (pRequest == NULL)
        return NULL;
    const StockEntry* pEntry = FindStockByKey(&pRequest->key, FALSE);
    CKqDisk* pDisk = pEntry != NULL ? GetKqDisk() : NULL;
    KLineRecordBuffer* pBars = pDisk != NULL ? pDisk->LoadKLineData(pEntry, (int)pRequest->wPeriodType) : NULL;
    if (pBars == NULL || pBars->GetCount() <= 0)
        return NULL;
    // Only the pointer and the count are stored; the bars stay in the buffer that LoadKLineData
    // returned. The block is static, so each successful request overwrites the one before.
    s_block.pRecords = pBars->GetData();
    s_block.nCount = pBars->GetCount();
    return &s_block;
}

// Reads a fixed-size field that may lack a terminator: the text ends at the first zero or after
// nSize characters, whichever comes first.
CString FieldText(const char* psz, int nSize)
{
    int n = 0;
    while (n < nSize && psz[n] != '\0')
        n++;
    return CString(psz, n);
}

} // namespace

// Replaceable at run time; a null pointer is allowed and means no sound, which is why both callers
// test it.
FrameAlarmSoundFn g_pfnFrameAlarmSound = PlayLoopingSound;
NoticePromptFn g_pfnShowNoticePrompt = NULL;

void CKqChildFrame::ShowPrompt(LPCSTR lpszText)
{
    if (g_pfnShowNoticePrompt != NULL)
        g_pfnShowNoticePrompt(lpszText);
}

CWaitProgressDlg* GetPickingProgressWindow()
{
    return LiveWindow(s_pPickingProgress);
}

CWaitProgressDlg* ShowPickingProgressWindow(CWnd* pParent, LPCSTR lpszText, int nMode)
{
    CWaitProgressDlg* pDialog = EnsureProgress(s_pPickingProgress, pParent, nMode);
    if (pDialog != NULL)
    {
        pDialog->ShowMessage(lpszText);
        pDialog->ShowWindow(SW_SHOW);
    }
    return pDialog;
}

CWaitProgressDlg* GetStatisticsProgressWindow()
{
    return LiveWindow(s_pStatsProgress);
}

CWaitProgressDlg* EnsureStatisticsProgressWindow(CWnd* pParent, int nMode)
{
    // Only makes the window. Unlike ShowPickingProgressWindow it sets no text and does not show
    // it, which is left to the caller.
    return EnsureProgress(s_pStatsProgress, pParent, nMode);
}

void CloseStatisticsProgressWindow()
{
    CloseProgress(s_pStatsProgress);
}

CWnd* GetStatisticsWindow()
{
    HWND hWnd = LiveHandle(s_hStatsWnd);
    // FromHandle may return a temporary object that MFC deletes when idle, so the pointer is not
    // one to keep.
    return hWnd != NULL ? CWnd::FromHandle(hWnd) : NULL;
}

BOOL IsFrameAlarmSoundOn()
{
    return s_bAlarmSound;
}

CWnd* GetAlarmEngineWindow()
{
    return LiveHandle(s_hAlarmEngine) != NULL ? CWnd::FromHandle(s_hAlarmEngine) : NULL;
}

// TRUE means that the code belongs to this method, even if the answer in lResult is 0; FALSE
// leaves an unknown code to the caller.
BOOL CKqChildFrame::OnFrameNotifyCode(WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    // Set first, so a request with a null parameter or without a result answers 0.
    lResult = 0;
    switch ((DWORD)wParam)
    {
    case SERVICE_STOCK_BY_TEXT:
        if (lParam != 0)
            lResult = (LRESULT)FindStock((LPCSTR)lParam, 0, 1, TRUE);
        return TRUE;
    // No null test is needed here, since QuoteRecordOfCode makes it; LocalBarsOfRequest does the
    // same for the bars.
    case SERVICE_QUOTE_BY_CODE:
        lResult = (LRESULT)QuoteRecordOfCode((const char*)lParam);
        return TRUE;
    case SERVICE_BARS:
        lResult = (LRESULT)LocalBarsOfRequest((const DataRequestRecord*)lParam);
        return TRUE;
    case SERVICE_PRICE_UNIT:
        if (lParam != 0)
            lResult = GetPriceUnit((const StockKey*)lParam);
        return TRUE;
    case SERVICE_PRICE_DECIMALS:
        if (lParam != 0)
            lResult = (WORD)GetDisplayDecimals((const StockKey*)lParam);
        return TRUE;
    case SERVICE_FINANCE:
        if (lParam != 0)
            lResult = (LRESULT)FindFinanceData((const StockKey*)lParam);
        return TRUE;
    case SERVICE_EX_RIGHTS:
        if (lParam != 0)
            lResult = (LRESULT)GetOrAddExRightsArray((const StockKey*)lParam);
        return TRUE;
    case SERVICE_STOCK_OR_CURRENT:
        // The security of the key (the current one for none), or none: a
        // key that names no security is not answered with another one.
        lResult = (LRESULT)FindStockByKeyOrCurrent((const StockKey*)lParam, FALSE);
        return TRUE;
    case SERVICE_BLOCK_MEMBERS:
        // The block calculation's members, all at once: each entry gets what
        // the single requests above would give for its key.
        if (lParam != 0)
        {
            // The entries are filled in place and null ones are skipped. The answer is 1 even for
            // an empty array, so 0 tells the sender that the array pointer was null.
            const CPtrArray* pMembers = (const CPtrArray*)lParam;
            for (INT_PTR i = 0; i < pMembers->GetSize(); i++)
                if (BlockMemberQuote* pMember = (BlockMemberQuote*)pMembers->GetAt(i))
                    ResolveBlockMemberFacts(pMember, FindStockByKeyOrCurrent(&pMember->key, FALSE),
                                            FindFinanceData(&pMember->key), GetPriceUnit(&pMember->key));
            lResult = 1;
        }
        return TRUE;
    case TICKER_BLOCK_QUERY_CODE:
        // The news ticker's block: the stocks of its file that the tables know.
        if (lParam != 0)
        {
            // The stocks go into the sender's own query record and lResult carries what
            // ReadBlockFile returns. An empty name leaves the list untouched and answers 0.
            TickerBlockQuery* pQuery = (TickerBlockQuery*)lParam;
            CPublicData* pData = GetDisplaySettings();
            if (pData != NULL && !pQuery->strName.IsEmpty())
                lResult = pData->ReadBlockFile(&pQuery->stocks, pQuery->strName, false, NULL, NULL, NULL);
        }
        return TRUE;
    case NOTE_STOCK_BY_KEY:
        if (lParam != 0)
            lResult = (LRESULT)FindStockByKey((const StockKey*)lParam, TRUE);
        return TRUE;
    case NOTE_PRICE_UNIT_OF_TYPE:
        lResult = GetPriceUnitOfType((WORD)lParam);
        return TRUE;
    case NOTE_ANSWER_ONE:
        lResult = 1;
        return TRUE;
    case NOTE_ANSWER_TWO:
        lResult = 2;
        return TRUE;
    case NOTE_STATS_REGISTER:
        // A later registration replaces the earlier one, and a null or dead handle clears it.
        s_hStatsWnd = ::IsWindow((HWND)lParam) ? (HWND)lParam : NULL;
        return TRUE;
    case NOTE_DIALOG_KEY:
        // A key a dialog received opens the wizard over that dialog.
        if (lParam != 0)
        {
            DialogKeyRequest* pRequest = (DialogKeyRequest*)lParam;
            lResult = (LRESULT)OpenKeyboardWizardForKey(pRequest->pDialog, &pRequest->msg);
        }
        return TRUE;
    case NOTE_ALARM_ENGINE:
        s_hAlarmEngine = ::IsWindow((HWND)lParam) ? (HWND)lParam : NULL;
        return TRUE;
    case NOTE_STATS_PROGRESS:
        ShowStatisticsProgress((int)lParam);
        return TRUE;
    // A text shows the window, making it if needed, while a null parameter closes it.
    case NOTE_STATS_WINDOW_TEXT:
        if (lParam != 0)
        {
            // The statistics window owns the progress window while it lives; otherwise this frame
            // does.
            HWND hOwner = LiveHandle(s_hStatsWnd);
            CWaitProgressDlg* pDialog = EnsureProgress(
                s_pStatsProgress, hOwner != NULL ? CWnd::FromHandle(hOwner) : (CWnd*)this, WAIT_KIND_BUSY_WORK);
            if (pDialog != NULL)
            {
                pDialog->ShowMessage((LPCSTR)lParam);
                pDialog->ShowWindow(SW_SHOW);
            }
        }
        else if (GetStatisticsProgressWindow() != NULL)
        {
            s_pStatsProgress->ShowMessage("终止...");
            CloseProgress(s_pStatsProgress);
        }
        return TRUE;
    case NOTE_CALC_PROGRESS:
        // Progress never creates the window: once the user has closed it, later reports are
        // dropped.
        if (lParam != 0 && GetPickingProgressWindow() != NULL)
        {
            FrameCalcProgress progress;
            memcpy(&progress, (const void*)lParam, sizeof(progress));
            CString strText;
            strText.Format("进行中: %i / %i", (int)progress.lDone, (int)progress.lTotal);
            // The text shows both counts and the bar their quotient: 30 of 120 gives 0.25. The
            // casts to float matter, as an integer division would stay 0 until the last item.
            s_pPickingProgress->ShowMessage(strText);
            // Nothing to count yet: the bar stays empty.
            s_pPickingProgress->SetPos(progress.lTotal > 0 ? (float)progress.lDone / (float)progress.lTotal : 0.0f);
        }
        return TRUE;
    case NOTE_CALC_DONE:
        CloseProgress(s_pPickingProgress);
        return TRUE;
    case NOTE_STOP_PICKING:
        if (GetPickingProgressWindow() != NULL)
        {
            // The flag goes first because SendMessage runs the cancel handling at once, and that
            // must already find the window marked as stopped.
            s_pPickingProgress->m_bStopped = 1;
            s_pPickingProgress->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }
        // Answers 1 whether or not a picking window was open.
        lResult = 1;
        return TRUE;
    case NOTE_IMPORT_PERCENT:
        if (GetStatisticsProgressWindow() != NULL)
        {
            // Limits the value to 0..100, so -5 shows as 0 and 130 as 100. A value of 45 sets the
            // bar to 0.45.
            int nPercent = (int)lParam < 0 ? 0 : ((int)lParam > 100 ? 100 : (int)lParam);
            CString strText;
            strText.Format("导入中: %d%%...", nPercent);
            s_pStatsProgress->ShowMessage(strText);
            s_pStatsProgress->SetPos(nPercent * 0.01f);
        }
        return TRUE;
    case NOTE_ALARM_HIT:
        lResult = OnAlarmHit((const AlarmTime*)lParam);
        return TRUE;
    case NOTE_ALARM_SOUND_OFF:
        if (g_pfnFrameAlarmSound != NULL)
            g_pfnFrameAlarmSound(NULL);
        // Cleared even without a sound function, so the next hit that asks for sound can start it
        // again.
        s_bAlarmSound = FALSE;
        return TRUE;
    default:
        return FALSE;
    }
}

void CKqChildFrame::ShowStatisticsProgress(int nValue)
{
    // One number carries phase and percent: 45 is the single-stock phase at 45, 145 the block
    // phase at 45, and both set the bar to 0.45. As 100 already means the block phase at 0, the
    // first phase cannot report a full bar.
    CString strText = nValue >= STATS_BLOCK_PHASE ? "板块统计..." : "单股计算...";
    int nPercent = nValue >= STATS_BLOCK_PHASE ? nValue - STATS_BLOCK_PHASE : nValue;
    // This method does not make the window, so it has to exist before the first report; a report
    // without it counts as a stop by the user.
    if (GetStatisticsProgressWindow() != NULL)
    {
        s_pStatsProgress->ShowMessage(strText);
        s_pStatsProgress->SetPos(nPercent * 0.01f);
        return;
    }
    // The window was closed: the calculation stops and the statistics
    // window learns it.
    StopCalcThread();
    if (LiveHandle(s_hStatsWnd) != NULL)
        ::SendMessage(s_hStatsWnd, g_nMsgCompileData, STATS_STOPPED, 0);
}

// The alarm engine's answer is a set of bits: 2 starts the sound, 4 shows the notice, and 8 alone
// is passed back. An answer of 14 does all three and returns 8; an answer of 6 returns 0. A null
// hit returns -1 and does nothing else.
LRESULT CKqChildFrame::OnAlarmHit(const AlarmTime* pHit)
{
    if (pHit == NULL)
        return -1;
    // Stays 0 without a live engine: no sound and no notice, but the status widget is still
    // refreshed.
    LRESULT lAnswer = 0;
    if (LiveHandle(s_hAlarmEngine) != NULL)
        lAnswer = ::SendMessage(s_hAlarmEngine, g_nMsgCompileData, 0, (LPARAM)pHit);
    if ((lAnswer & ALARM_BIT_SOUND) != 0 && !s_bAlarmSound)
    {
        if (g_pfnFrameAlarmSound != NULL)
            g_pfnFrameAlarmSound(GetSysPath(SYSPATH_SETTING) + "AlarmSound.wav");
        // Set even when no sound function is installed, so IsFrameAlarmSoundOn tells that a sound
        // was asked for, not that one is heard.
        s_bAlarmSound = TRUE;
    }
    if ((lAnswer & ALARM_BIT_NOTICE) != 0)
    {
        // The code field may be filled to its end without a terminator, so it is cut by its size,
        // and trailing blanks are removed before it goes into the notice.
        CString strCode = FieldText(pHit->m_key.szCode, sizeof(pHit->m_key.szCode));
        strCode.TrimRight();
        CString strDescription = pHit->m_strText;
        if (strDescription.IsEmpty())
            strDescription = "无";
        CString strNotice;
        strNotice.Format("股票%s预警提示信息开始\r\n\r\n预警条件:%s\r\n预警时间:%s\r\n预警描述:%s\r\n\r\n股票%s预警提示信息终止\r\n\r\n",
                         (LPCSTR)strCode, (LPCSTR)pHit->m_strCondition, (LPCSTR)AlarmTime::FormatCode(pHit->m_nTime),
                         (LPCSTR)strDescription, (LPCSTR)strCode);
        ShowPrompt(strNotice);
    }
    RefreshStatusWidget();
    return lAnswer & ALARM_ANSWER_MASK;
}
