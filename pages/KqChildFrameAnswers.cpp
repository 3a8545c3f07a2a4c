// The page frame's side of a complete answer: server notices, storage of
// the answers through the local link, and the fan-out to the frame's views
// and the registered listeners. Unpacking, splitting, login answers, timer
// restarts and the queueing of market-initialisation packets happen before,
// in the link sink.
#include "pages/KqChildFrame.h"
#include "pages/AccountHooks.h"
#include "pages/CommDataListeners.h"
#include "pages/PageFrames.h"
#include "pages/PendingRecords.h"
#include "pages/RequestRoad.h"
#include "pages/PushedFiles.h"
#include "pages/ServerConfiguration.h"
#include "base/IniFile.h"
#include "datastore/DataPaths.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysOptionItem.h"
#include "datastore/LocalLink.h"
#include "fw/Document.h"
#include "fw/View.h"
#include "market/AnswerPacket.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "market/CommSiteConfig.h"
#include "base/RunLog.h"
#include "base/TextField.h"
#include "market/PacketHead.h"
#include "market/MarketTexts.h"
#include "calc/WaitProgressDlg.h"
#include "pages/TrayCommState.h"
#include "pages/WatchedStockRequests.h"
#include "market/ServerKind.h"

namespace {

// The web dialog's file answers (express, download index) and the state
// with which the download helper reports a complete answer.
const WORD FILE_ANSWER_DOWNLOAD_INDEX = 8;
const WORD FILE_ANSWER_EXPRESS = 9;
const long DOWNLOAD_STATE_COMPLETE = 1024;

enum
{
    NOTICE_INIT_DATA = 0x0103,
    NOTICE_PROMPT = 0x0104,
    NOTICE_MOVE_LINK = 0x010E,
    NOTICE_PROMPT_TEXT_OFFSET = 20,
    NOTICE_MOVE_LINK_SIZE = 52,
    NOTICE_MOVE_LINK_HANDLE_OFFSET = 44,
    OPTION_LOCAL_READS_ALL = 26209,
    SUBCOMMAND_SWITCH_SERVER = 105,
    ANSWER_SERVER_CONFIGURATION = 0x0405,
    PUSHED_FILE_ANSWER = 0x0505,
    PUSHED_FILE_NAME_OFFSET = 224,
    PUSHED_FILE_NAME_SIZE = 192,
    INDEX_STRIP_ANSWER = 0x0A02,
    ALARM_LIST_ACTIVE_CODE = 5,
    QUOTE_ANSWER = 0x0201,
    SMALL_QUOTE_ANSWER = 512,
};

WORD TypeOf(const CommEventRecord& answer)
{
    WORD wType = 0;
    if (answer.pPacket != NULL && answer.lReceived >= (long)sizeof(WORD))
        memcpy(&wType, answer.pPacket, sizeof(wType));
    return wType;
}

bool IsServerNotice(WORD wType)
{
    return wType == NOTICE_INIT_DATA || wType == NOTICE_PROMPT || wType == NOTICE_MOVE_LINK;
}

// Answers that the local files do not keep.
bool IsKeptOutOfStore(WORD wType)
{
    switch (wType)
    {
    case 0x010F:
    case 0x0403:
    case 0x0A01:
    case 0x0A02:
    case 0x0A03:
    case 0x0A04:
    case 0x0A09:
    case 0x0C0A:
        return true;
    default:
        return false;
    }
}

bool IsFileAnswer(WORD wType)
{
    return (wType >= 0x0501 && wType <= 0x0505) || wType == 0x0A08;
}

// The server-switch records this program posted and no one has taken yet:
// sub-command 105 takes only these.
CPendingRecords& PendingSwitchRecords()
{
    static CPendingRecords* s_pRecords = new CPendingRecords;
    return *s_pRecords;
}

// The name of the kind's server in Communication.ini with this address and
// port; empty when the site lists none.
CString FindListedServer(int nKind, const CString& strAddress, WORD wPort)
{
    CCommSiteConfig config;
    CStringArray names;
    config.ListServersOfKind(names, nKind);
    CString strFound;
    for (INT_PTR i = 0; i < names.GetSize() && strFound.IsEmpty(); i++)
    {
        ServerRecord record = {};
        if (config.LoadServerRecord(names[i], &record, nKind) &&
            TextOfField(record.block.szAddress, sizeof(record.block.szAddress)).CompareNoCase(strAddress) == 0 &&
            record.block.wPort == wPort)
            strFound = names[i];
        ::SecureZeroMemory(&record, sizeof(record));
    }
    return strFound;
}

} // namespace

BOOL CKqChildFrame::IsLocalLinkAnswer(const CommEventRecord& answer)
{
    return g_lLocalLinkHandle != 0 && answer.lLink == g_lLocalLinkHandle;
}

int CKqChildFrame::SendPacket(const void* pPacket, int nLength, int nFlags, int nServerKind)
{
    SendLinkRequest(pPacket, nLength, nFlags, nServerKind);
    return 1;
}

namespace {
// The view as one that takes the parts of a packet together, or NULL.
ICommDataBatchListener* BatchOfView(CView* pView)
{
    return dynamic_cast<ICommDataBatchListener*>(pView);
}

ICommDataBatchListener* BatchOfWindow(CWnd* pWnd)
{
    return dynamic_cast<ICommDataBatchListener*>(pWnd);
}

// The price-alarm list and the free-standing information browser while
// they are windows, else NULL.
CWnd* LiveAlarmList()
{
    return g_pAlarmListWnd != NULL && ::IsWindow(g_pAlarmListWnd->GetSafeHwnd()) ? g_pAlarmListWnd : NULL;
}

CWnd* LiveInfoBrowser()
{
    CWnd* pBrowser = g_pfnInfoBrowserWindow != NULL ? g_pfnInfoBrowserWindow() : NULL;
    return pBrowser != NULL && ::IsWindow(pBrowser->GetSafeHwnd()) ? pBrowser : NULL;
}

bool IsAlarmListActive(CWnd* pAlarms)
{
    return pAlarms->SendMessage(g_nMsgCompileData, ALARM_LIST_ACTIVE_CODE, 0) == 1;
}

// Whether some taker after the views takes the parts of a packet together:
// a listener, the price-alarm list or the free-standing information
// browser (ICommDataBatchListener).
bool HoldsListenerParts()
{
    if (HasCommDataBatchListeners())
        return true;
    CWnd* pAlarms = LiveAlarmList();
    if (pAlarms != NULL && BatchOfWindow(pAlarms) != NULL)
        return true;
    CWnd* pBrowser = LiveInfoBrowser();
    return pBrowser != NULL && BatchOfWindow(pBrowser) != NULL;
}

// The parts held for them: the price-alarm list (which asks itself whether
// it is active), the information browser, then the listeners.
void HandPartsToListeners(const CommEventRecord* pParts, int nParts)
{
    if (nParts <= 0)
        return;
    // In the order of a single answer's fan-out; each is looked for again
    // when its turn comes (one may close another).
    CWnd* pAlarms = LiveAlarmList();
    ICommDataBatchListener* pBatch = pAlarms != NULL ? BatchOfWindow(pAlarms) : NULL;
    if (pBatch != NULL)
        pBatch->OnCommDataParts(pParts, nParts);
    CWnd* pBrowser = LiveInfoBrowser();
    pBatch = pBrowser != NULL ? BatchOfWindow(pBrowser) : NULL;
    if (pBatch != NULL)
        pBatch->OnCommDataParts(pParts, nParts);
    BroadcastCommDataParts(pParts, nParts);
}
} // namespace

int CKqChildFrame::OnMarketLinkEvent(WPARAM wParam, CommEventRecord* pRecord)
{
    if (wParam == 0 && pRecord != NULL && pRecord->lEvent == COMM_EVENT_DATA)
        ShowTransferProgress(*pRecord);
    int nResult;
    m_nLinkEventDepth++;
    try
    {
        nResult = CFrameLinkSink::OnMarketLinkEvent(wParam, pRecord);
    }
    catch (...)
    {
        // Held parts may point at bytes that are gone.
        m_nLinkEventDepth--;
        m_listenerParts.clear();
        m_viewParts.clear();
        m_viewPartRuns.clear();
        m_bListenersTakeViewParts = true;
        m_pListenerPartsAhead = NULL;
        throw;
    }
    m_nLinkEventDepth--;
    // Nothing is held past the event whose bytes the parts point at.
    OnLinkAnswersEnd();
    return nResult;
}

void CKqChildFrame::SeparateListenerParts()
{
    if (!m_bListenersTakeViewParts && m_pListenerPartsAhead == NULL)
        return;
    std::vector<CommEventRecord> own;
    if (m_pListenerPartsAhead != NULL)
        own = *m_pListenerPartsAhead;
    const std::vector<CommEventRecord>& held = m_bListenersTakeViewParts ? m_viewParts : m_listenerParts;
    own.insert(own.end(), held.begin(), held.end());
    m_listenerParts.swap(own);
    m_pListenerPartsAhead = NULL;
    m_bListenersTakeViewParts = false;
}

void CKqChildFrame::OnLinkAnswersEnd()
{
    if (!m_viewParts.empty())
    {
        // A view may take further link events while it is called: they
        // hold their own parts. The listeners' parts, where they are the
        // views', stay theirs meanwhile (ahead of any held meanwhile).
        if (m_pListenerPartsAhead != NULL)
            SeparateListenerParts();
        const bool bShared = m_bListenersTakeViewParts;
        std::vector<CommEventRecord> parts;
        std::vector<ViewPartRun> runs;
        parts.swap(m_viewParts);
        runs.swap(m_viewPartRuns);
        if (bShared)
            m_pListenerPartsAhead = &parts;
        try
        {
            HandPartsToViews(parts.data(), runs.data(), (int)runs.size());
        }
        catch (...)
        {
            if (m_pListenerPartsAhead == &parts)
                SeparateListenerParts();
            throw;
        }
        // Nothing held for the listeners meanwhile: they take these (and
        // what is held for them while they do waits for the next end).
        bool bListenersTook = false;
        if (m_pListenerPartsAhead == &parts)
        {
            if (m_listenerParts.empty() && (!m_bListenersTakeViewParts || m_viewParts.empty()))
            {
                m_pListenerPartsAhead = NULL;
                HandPartsToListeners(parts.data(), (int)parts.size());
                bListenersTook = true;
            }
            else
            {
                SeparateListenerParts();
            }
        }
        parts.clear();
        runs.clear();
        if (m_viewParts.empty())
        {
            // The room is kept for the next packet (that of a run taken
            // whole goes back to the dispatch, which fills it again).
            GiveRunRoomBack(parts);
            m_viewParts.swap(parts);
            m_viewPartRuns.swap(runs);
        }
        if (bListenersTook)
            return;
    }
    if (m_bListenersTakeViewParts && !m_viewParts.empty())
        SeparateListenerParts();
    if (m_listenerParts.empty())
        return;
    std::vector<CommEventRecord> parts;
    parts.swap(m_listenerParts);
    HandPartsToListeners(parts.data(), (int)parts.size());
    parts.clear();
    if (m_listenerParts.empty())
        m_listenerParts.swap(parts);
}

namespace {
bool IsViewOf(CDocument* pDoc, CView* pView)
{
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL;)
        if (pDoc->GetNextView(pos) == pView)
            return true;
    return false;
}
} // namespace

void CKqChildFrame::NoteViewPartRun(WPARAM wParam)
{
    const int nEnd = (int)m_viewParts.size();
    if (!m_viewPartRuns.empty() && m_viewPartRuns.back().wParam == wParam)
        m_viewPartRuns.back().nEnd = nEnd;
    else
        m_viewPartRuns.push_back(ViewPartRun{ nEnd, wParam });
}

void CKqChildFrame::HandPartsToViews(const CommEventRecord* pParts, const ViewPartRun* pRuns, int nRuns)
{
    CDocument* pDoc = GetActiveDocument();
    if (pDoc == NULL || nRuns <= 0)
        return;
    // The views as they are now; one that goes meanwhile (or leaves the
    // document) is not called again. Its address is only compared until its
    // window is known to be the same.
    struct Taker
    {
        CView* pView;
        HWND hWnd;
    };
    std::vector<Taker> takers;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL;)
    {
        CView* pView = pDoc->GetNextView(pos);
        if (pView != NULL && pView->m_hWnd != NULL && BatchOfView(pView) != NULL)
            takers.push_back(Taker{ pView, pView->m_hWnd });
    }
    for (int nRun = 0, nStart = 0; nRun < nRuns; nStart = pRuns[nRun++].nEnd)
    {
        const int nEnd = pRuns[nRun].nEnd;
        if (nEnd <= nStart)
            continue;
        for (const Taker& taker : takers)
        {
            if (GetActiveDocument() != pDoc || CWnd::FromHandlePermanent(taker.hWnd) != taker.pView ||
                !::IsWindow(taker.hWnd) || !IsViewOf(pDoc, taker.pView))
                continue;
            BatchOfView(taker.pView)->OnViewCommDataParts(pRuns[nRun].wParam, pParts + nStart, nEnd - nStart);
        }
    }
}

void CKqChildFrame::ShowTransferProgress(const CommEventRecord& record)
{
    WORD wType = TypeOf(record);
    if (IsLocalLinkAnswer(record) || wType < 0x0100 || wType > 0x8FFF || record.lTotal == 0)
        return;
    float fShare = (float)record.lReceived / (float)record.lTotal;
    CWaitProgressDlg* pDialog = GetConnectProgressWindow();
    if (pDialog != NULL && wType != INDEX_STRIP_ANSWER)
    {
        // A window waiting for quotes skips the small quote answers.
        if (!(pDialog->m_bQuoteWait && wType == QUOTE_ANSWER && record.lTotal <= SMALL_QUOTE_ANSWER))
            pDialog->SetPos(fShare);
        return;
    }
    SetTrayCommState(fShare);
}

void CKqChildFrame::OnLinkAnswer(CommThreadData* pEntry, const CommEventRecord& answer)
{
    WORD wType = TypeOf(answer);
    if (wType == FILE_ANSWER_DOWNLOAD_INDEX || wType == FILE_ANSWER_EXPRESS)
    {
        // The information server's file answers go on as the download
        // helper hands them over: "PIM_DOWNLOADDATA_Other_MSG" with the
        // complete state.
        CommEventRecord relayed = answer;
        relayed.lValue = DOWNLOAD_STATE_COMPLETE;
        relayed.lTotal = answer.lReceived;
        SendMessage(g_nMsgDownloadDataOther, 0, (LPARAM)&relayed);
        return;
    }
    if (wType < 0x0100 || wType > 0x8FFF)
        return;
    OnAnswerComplete(pEntry, wType);
    TakeFrameAccountAnswer(this, answer);
    if (IsServerNotice(wType))
    {
        OnServerNotice(answer.pPacket, answer);
    }
    else
    {
        if (wType == ANSWER_SERVER_CONFIGURATION)
            ApplyServerConfiguration(answer.pPacket, (int)answer.lReceived);
        OnFrameDataAnswer(answer);
        if (!IsKeptOutOfStore(wType) && !IsLocalLinkAnswer(answer))
        {
            OnPushedFile(answer.pPacket, (int)answer.lReceived, 0);
            if (wType == PUSHED_FILE_ANSWER && answer.lReceived > PUSHED_FILE_NAME_OFFSET)
            {
                // A new file of market texts is read again at its next use.
                CString strName = TextOfField((const char*)answer.pPacket + PUSHED_FILE_NAME_OFFSET,
                                              answer.lReceived - PUSHED_FILE_NAME_OFFSET < PUSHED_FILE_NAME_SIZE
                                                  ? (int)(answer.lReceived - PUSHED_FILE_NAME_OFFSET)
                                                  : (int)PUSHED_FILE_NAME_SIZE);
                MarkMarketTextFileReceived(strName);
                // The help file asked for has come: its wait ends.
                if (IsHelpFileAnswer(answer.pPacket, answer.lReceived))
                    CloseHelpWaitWindow();
            }
        }
    }
    DistributeAnswer(answer);
}

CKqChildFrame::AnswerRoadState CKqChildFrame::CurrentAnswerRoad() const
{
    AnswerRoadState road = {};
    CWaitProgressDlg* pDialog = GetConnectProgressWindow();
    road.bProgressCounts = pDialog != NULL && !pDialog->m_bQuoteWait;
    road.bAccountHook = g_pfnPasswordChangeAnswer != NULL;
    road.bStoresFiles = g_lLocalLinkHandle != 0;
    // Data answers are offered to the storage one by one (see
    // OnLinkAnswerRun).
    return road;
}

bool CKqChildFrame::IsHandedOnOnly(const CommEventRecord& answer, const AnswerRoadState& road) const
{
    if (IsTakenBySink(answer) || road.bProgressCounts)
        return false;
    const WORD wType = TypeOf(answer);
    if (wType < 0x0100 || wType > 0x8FFF || IsServerNotice(wType) || wType == ANSWER_SERVER_CONFIGURATION ||
        IsFrameDataAnswerType(wType) || (road.bAccountHook && wType == ANSWER_PASSWORD_CHANGE))
        return false;
    // Pushed files (market texts) and, where the local link may store
    // them, file answers.
    if (!IsKeptOutOfStore(wType) && !IsLocalLinkAnswer(answer) &&
        (wType == PUSHED_FILE_ANSWER || (road.bStoresFiles && IsFileAnswer(wType))))
        return false;
    return true;
}

void CKqChildFrame::OnLinkAnswerRun(CommThreadData* pEntry, const CommEventRecord* pParts, int nParts)
{
    // Each answer is offered to the local storage (OnPushedFile) before its
    // fan-out, as OnLinkAnswer does. Where the fan-out only holds the parts
    // (no taker of single answers), nothing runs between the offers: they
    // are made as the answers are looked at, and the run is held at its end.
    auto store = [this](const CommEventRecord& part) {
        if (!IsKeptOutOfStore(TypeOf(part)) && !IsLocalLinkAnswer(part))
            OnPushedFile(part.pPacket, (int)part.lReceived, 0);
    };
    // Whether the answers handed on since the last answer taken alone are
    // held: not known yet (-1), held (1), handed on one by one (0). It is
    // asked at the first of them: until the run is handed on, only the
    // answers' types are looked at.
    int nHeld = -1;
    auto handOn = [&](const CommEventRecord* pRun, int nRun) {
        if (nHeld == 1)
        {
            DistributeAnswerRun(pRun, nRun);
            return;
        }
        for (int i = 0; i < nRun; i++)
        {
            store(pRun[i]);
            DistributeAnswer(pRun[i]);
        }
    };
    AnswerRoadState road = CurrentAnswerRoad();
    // The verdict depends on the type, the link and the road only: the
    // parts of a run share the link, and the type last handed on is not
    // looked at again while the road stays.
    bool bHandedOnType = false;
    WORD wHandedOn = 0;
    int nStart = 0;
    for (int i = 0; i < nParts; i++)
    {
        const CommEventRecord& part = pParts[i];
        if (bHandedOnType && TypeOf(part) == wHandedOn)   // never 0: no answer type
        {
            if (nHeld == 1)
                store(part);
            continue;
        }
        if (IsHandedOnOnly(part, road))
        {
            bHandedOnType = true;
            wHandedOn = TypeOf(part);
            if (nHeld < 0)
                nHeld = m_nLinkEventDepth > 0 && !HasSingleAnswerTakers() ? 1 : 0;
            if (nHeld == 1)
                store(part);
            continue;
        }
        if (i > nStart)
            handOn(pParts + nStart, i - nStart);
        OnCompleteAnswer(pEntry, part);
        road = CurrentAnswerRoad();   // the answer may have changed it
        bHandedOnType = false;
        nStart = i + 1;
        nHeld = -1;
    }
    if (nParts > nStart)
        handOn(pParts + nStart, nParts - nStart);
}

bool CKqChildFrame::HasSingleAnswerTakers()
{
    CWnd* pBrowser = LiveInfoBrowser();
    if ((pBrowser != NULL && BatchOfWindow(pBrowser) == NULL) || HasCommDataPartListeners())
        return true;
    // A price-alarm list of one message a part takes answers while it says
    // it is active. Where nothing else takes them one by one, nothing runs
    // between its answers to that question for the parts of a run: it is
    // asked once. One that takes the parts together asks itself per part.
    CWnd* pAlarms = LiveAlarmList();
    if (pAlarms != NULL && BatchOfWindow(pAlarms) == NULL && IsAlarmListActive(pAlarms))
        return true;
    CDocument* pDoc = GetActiveDocument();
    for (POSITION pos = pDoc != NULL ? pDoc->GetFirstViewPosition() : NULL; pos != NULL;)
    {
        CView* pView = pDoc->GetNextView(pos);
        if (pView != NULL && pView->m_hWnd != NULL && ::IsWindow(pView->m_hWnd) && BatchOfView(pView) == NULL)
            return true;
    }
    return false;
}

void CKqChildFrame::DistributeAnswerRun(const CommEventRecord* pParts, int nParts)
{
    if (nParts <= 0)
        return;
    // Taken one by one where anything takes them so, or where nothing holds
    // them to the end of a link event.
    if (m_nLinkEventDepth <= 0 || HasSingleAnswerTakers())
    {
        for (int i = 0; i < nParts; i++)
            DistributeAnswer(pParts[i]);
        return;
    }
    // Only views and listeners that take the parts together: nothing is
    // called before the packet's bytes end, so the run is held at once.
    // The answers of one event share its link.
    WPARAM wViews = 0;
    CCommConnection* pQuote = HasCommDataManager() ? GetCommDataManager()->GetConnection(SERVER_KIND_QUOTE) : NULL;
    if (pQuote != NULL && pQuote->GetHandle() != pParts[0].lLink)
        wViews = 1;
    CDocument* pDoc = GetActiveDocument();
    bool bViews = false;
    for (POSITION pos = pDoc != NULL ? pDoc->GetFirstViewPosition() : NULL; pos != NULL && !bViews;)
    {
        CView* pView = pDoc->GetNextView(pos);
        bViews = pView != NULL && pView->m_hWnd != NULL && ::IsWindow(pView->m_hWnd);
    }
    const bool bListeners = HoldsListenerParts();
    if (m_viewParts.empty() && m_listenerParts.empty() && m_pListenerPartsAhead == NULL)
        m_bListenersTakeViewParts = true;
    // Held for both: the listeners take the views' parts while they share
    // all of them.
    if (!(bViews && bListeners && m_bListenersTakeViewParts && m_pListenerPartsAhead == NULL) &&
        (bViews || bListeners))
        SeparateListenerParts();
    if (bViews)
    {
        // A whole run held from an empty start is taken as it was handed
        // (its records stay where they are).
        if (!TakeHandedRun(pParts, nParts, m_viewParts))
            m_viewParts.insert(m_viewParts.end(), pParts, pParts + nParts);
        NoteViewPartRun(wViews);
    }
    if (bListeners && !m_bListenersTakeViewParts)
        m_listenerParts.insert(m_listenerParts.end(), pParts, pParts + nParts);
}

void CKqChildFrame::DistributeAnswer(const CommEventRecord& answer)
{
    // Views learn whether the answer came on another link than the quote
    // link while one exists.
    WPARAM wViews = 0;
    CCommConnection* pQuote = HasCommDataManager() ? GetCommDataManager()->GetConnection(SERVER_KIND_QUOTE) : NULL;
    if (pQuote != NULL && pQuote->GetHandle() != answer.lLink)
        wViews = 1;
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != NULL)
    {
        bool bHeld = false;
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL;)
        {
            CView* pView = pDoc->GetNextView(pos);
            if (pView == NULL || pView->m_hWnd == NULL || !::IsWindow(pView->m_hWnd))
                continue;
            ICommDataBatchListener* pBatch = BatchOfView(pView);
            if (pBatch == NULL)
                pView->SendMessage(g_nMsgCommData, wViews, (LPARAM)&answer);
            else if (m_nLinkEventDepth > 0)
                bHeld = true;
            else
                pBatch->OnViewCommDataParts(wViews, &answer, 1);
        }
        if (bHeld)
        {
            SeparateListenerParts();   // the listeners' are held apart from here
            m_viewParts.push_back(answer);
            NoteViewPartRun(wViews);
        }
    }
    // The price-alarm list while it says it is active ("Compile Data" 5),
    // and the free-standing information browser, which takes its own
    // answers. Those that take the parts together get them with the
    // listeners' (when the link event ends, else at once).
    const bool bHeld = m_nLinkEventDepth > 0;
    CWnd* pAlarms = LiveAlarmList();
    if (pAlarms != NULL)
    {
        ICommDataBatchListener* pBatch = BatchOfWindow(pAlarms);
        if (pBatch == NULL && IsAlarmListActive(pAlarms))
            pAlarms->SendMessage(g_nMsgCommData, 0, (LPARAM)&answer);
        else if (pBatch != NULL && !bHeld)
            pBatch->OnCommDataParts(&answer, 1);
    }
    CWnd* pBrowser = LiveInfoBrowser();
    if (pBrowser != NULL)
    {
        ICommDataBatchListener* pBatch = BatchOfWindow(pBrowser);
        if (pBatch == NULL)
            pBrowser->SendMessage(g_nMsgCommData, 0, (LPARAM)&answer);
        else if (!bHeld)
            pBatch->OnCommDataParts(&answer, 1);
    }
    BroadcastCommData(0, (LPARAM)&answer);
    if (bHeld)
    {
        if (HoldsListenerParts())
        {
            SeparateListenerParts();
            m_listenerParts.push_back(answer);
        }
    }
    else if (HasCommDataBatchListeners())
        BroadcastCommDataParts(&answer, 1);
}

void CKqChildFrame::OnServerNotice(const BYTE* pNotice, const CommEventRecord& answer)
{
    const int nLength = (int)answer.lReceived;
    if (pNotice == NULL || nLength < (int)sizeof(WORD))
        return;
    WORD wType;
    memcpy(&wType, pNotice, sizeof(wType));
    if (wType == NOTICE_PROMPT)
    {
        long lText = 0;
        if (nLength < NOTICE_PROMPT_TEXT_OFFSET)
            return;
        memcpy(&lText, pNotice + 16, sizeof(lText));
        if (lText <= 0)
            return;
        // The text is cut to its stated length and to what arrived.
        int nText = (int)lText < nLength - NOTICE_PROMPT_TEXT_OFFSET ? (int)lText : nLength - NOTICE_PROMPT_TEXT_OFFSET;
        CString strText((LPCSTR)pNotice + NOTICE_PROMPT_TEXT_OFFSET, nText);
        int nEnd = strText.Find('\0');
        if (nEnd >= 0)
            strText = strText.Left(nEnd);
        ShowPrompt(strText);
    }
    else if (wType == NOTICE_MOVE_LINK)
    {
        if (nLength < NOTICE_MOVE_LINK_SIZE || m_hWnd == NULL)
            return;
        BYTE* pCopy = new BYTE[NOTICE_MOVE_LINK_SIZE];
        memcpy(pCopy, pNotice, NOTICE_MOVE_LINK_SIZE);
        memcpy(pCopy + NOTICE_MOVE_LINK_HANDLE_OFFSET, &answer.lLink, sizeof(long));
        PendingSwitchRecords().Add(pCopy);
        if (!::PostMessageA(m_hWnd, g_nMsgGetPimMain, g_nMsgGetPimMain + SUBCOMMAND_SWITCH_SERVER, (LPARAM)pCopy))
        {
            PendingSwitchRecords().Take(pCopy);
            delete[] pCopy;
        }
    }
}

namespace {
// OnPushedFile while the local link is there. Kept apart: every answer of a
// packet is offered, and without a local link the offer returns before the
// frame of this work is set up.
__attribute__((noinline)) int StorePushedAnswer(const BYTE* pAnswer, int nSize)
{
    WORD wType;
    memcpy(&wType, pAnswer, sizeof(wType));
    if (!IsFileAnswer(wType))
    {
        // Data answers are kept only while the local files answer requests.
        CPublicData* pSettings = GetDisplaySettings();
        SysOptionItem* pOption = pSettings != NULL ? pSettings->GetSysOption(OPTION_LOCAL_READS_ALL) : NULL;
        if (pOption != NULL && (pOption->m_strText.IsEmpty() || pOption->m_strText[0] != '1'))
            return 0;
    }
    if (g_lLocalLinkHandle == 0)
        return 0;
    CLocalLink* pLocal = GetLocalLink();
    if (pLocal == NULL)
        return 0;
    PushedFileRecord record;
    if (ReadPushedFileRecord(pAnswer, nSize, record))
    {
        // Notice.cfg opens the notice window the first time in a run.
        if (record.strName.CompareNoCase(NOTICE_FILE_NAME) == 0 && nSize >= NOTICE_RECORD_MIN_SIZE &&
            TakeFirstNotice())
        {
            const int nResult = StoreLocalAnswer(pLocal, g_lLocalLinkHandle, pAnswer, nSize, GetCommonTradingDate());
            if (g_pfnShowPushedNotice != NULL)
                g_pfnShowPushedNotice(CString((LPCSTR)record.pContent,
                                              (int)strnlen((LPCSTR)record.pContent, record.nContent)));
            return nResult;
        }
        const CString strPromptFile = GetIniString("InfoPrompt", "InfoPromptFileName", "", GetAppProfilePath());
        if (!strPromptFile.IsEmpty() && record.strName.CompareNoCase(strPromptFile) == 0)
        {
            KeepPushedPrompt(strPromptFile, record.pContent, record.nContent);
            return 0;
        }
    }
    return StoreLocalAnswer(pLocal, g_lLocalLinkHandle, pAnswer, nSize, GetCommonTradingDate());
}
} // namespace

int CKqChildFrame::OnPushedFile(const BYTE* pAnswer, int nSize, long)
{
    if (pAnswer == NULL || nSize < (int)sizeof(WORD) || g_lLocalLinkHandle == 0)
        return 0;
    return StorePushedAnswer(pAnswer, nSize);
}

BOOL CKqChildFrame::SwitchServerOfNotice(LPARAM lParam)
{
    if (!PendingSwitchRecords().Take((const void*)lParam))
        return FALSE;
    BYTE* pRecord = (BYTE*)lParam;
    WORD wPort;
    short nValid;
    long lHandle;
    memcpy(&wPort, pRecord + 40, sizeof(wPort));
    memcpy(&nValid, pRecord + 42, sizeof(nValid));
    memcpy(&lHandle, pRecord + NOTICE_MOVE_LINK_HANDLE_OFFSET, sizeof(lHandle));
    CString strAddress = TextOfField((const char*)pRecord + 20, 20);
    delete[] pRecord;
    if (nValid == 0)
        return TRUE;
    int nKind = 0;
    CCommDataManager* pManager = GetCommDataManager();
    if (pManager->FindConnectionByHandle(lHandle, &nKind) == NULL)
        return TRUE;
    // The server may send a link only to another server of this site.
    CString strName = FindListedServer(nKind, strAddress, wPort);
    if (strName.IsEmpty())
    {
        CString strLog;
        strLog.Format("服务器要求切换到未登记的地址%s:%u，不予切换", (LPCSTR)strAddress, (unsigned)wPort);
        WriteRunLog(strLog);
        return TRUE;
    }
    pManager->SwitchConnection(nKind, strName);
    return TRUE;
}
