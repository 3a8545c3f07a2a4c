/*
 * Resolves a stock selection into table entries, sends the restricted-market notice and finds the
 * main data object; the remaining operations are neutral answers for a derived frame to override.
 * GetSelectionStocks calls itself for each part of a market list, and through AppendSubMarket for
 * an all-stock group, until a single sub-market is read from its table under the lock. The entries
 * it hands out stay owned by the tables. The last object, the current key and the request index
 * are program-wide and have no lock here, and each hook is tested for null before use.
 */
#include "market/PimMain.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/RestrictedMarkets.h"
#include "fw/Wnd.h"
#include "fw/WinThread.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/StockKeyHelpers.h"
#include "base/StockEntry.h"

SubmitRequestsFn g_pfnSubmitRequests = NULL;
ViewHostMainFn g_pfnGetViewHostMain = NULL;
ViewHostStockFn g_pfnGetViewHostStock = NULL;
ViewSelectedStocksFn g_pfnGetViewSelectedStocks = NULL;

namespace {

// GetPimMain's fallback, not owned: the constructor sets it and the destructor clears it.
CPimMain* s_pLastPimMain = NULL;
StockKey s_currentKey;
BYTE s_cRequestIndex = 0;

// Must be called after the entry was added, since the array's size then is its 1-based position. A
// value other than -1 means already found, so a later duplicate does not replace the first hit.
void NoteFound(int* pnFound, CPtrArray* pOut, const StockEntry* pEntry, const StockKey& key)
{
    if (pnFound != NULL && *pnFound == -1 && IsSameCode(&pEntry->m_key, &key))
        *pnFound = (int)pOut->GetSize();
}

} // namespace

CPimMain::CPimMain() : m_pSelf(this)
{
    memset(m_apReserved, 0, sizeof(m_apReserved));
    s_pLastPimMain = this;
    // A hook that is already installed is kept.
    if (CurrentStockHook == NULL)
        CurrentStockHook = &CPimMain::DefaultStockHook;
}

CPimMain::~CPimMain()
{
    m_pSelf = NULL;
    s_pLastPimMain = NULL;
}

int CPimMain::SendPacket(const void* /*pPacket*/, int /*nLength*/, int /*nFlags*/, int /*nServerKind*/)
{
    return 0;
}

int CPimMain::SendRequestVirtual(const void* /*pPacket*/, int /*nLength*/, int /*nFlags*/, int /*nServerKind*/)
{
    return 0;
}

CString CPimMain::GetTextValue(CString& strOut)
{
    strOut.Empty();
    return CString();
}

StockEntry* CPimMain::GetNextStock(LPCSTR /*lpszCode*/, WORD /*wMarketType*/, int /*nFlags*/)
{
    return NULL;
}

StockEntry* CPimMain::GetPrevStock(LPCSTR /*lpszCode*/, WORD /*wMarketType*/, int /*nFlags*/)
{
    return NULL;
}

int CPimMain::AddBatchRequests(CPtrArray* /*pStocks*/, CPtrArray* /*pPackets*/, CDWordArray* /*pLengths*/)
{
    return 0;
}

void CPimMain::OnStockListChanged(int /*nReason*/, int /*nValue*/)
{
}

void CPimMain::OnPageSwitched(int /*nReason*/, int /*nValue*/)
{
}

int CPimMain::RunPageCommand(UINT /*nCommand*/, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 0;
}

BOOL CPimMain::CanRunPageCommand(UINT /*nCommand*/)
{
    return FALSE;
}

CWnd* CPimMain::GetActiveView()
{
    return NULL;
}

CKqView* CPimMain::GetCurrentViewHost()
{
    return NULL;
}

int CPimMain::ReapplyCutPageStock(CWnd* /*pView*/)
{
    return 0;
}

int CPimMain::QueryCutPageHost()
{
    return 0;
}

int CPimMain::QueryActiveView(CPtrArray* pOut, int nKind)
{
    // A virtual call, so a derived frame's view is used; the base class has none and the answer is
    // 0.
    CWnd* pView = GetActiveView();
    if (pView == NULL || g_pfnGetViewSelectedStocks == NULL)
        return 0;
    return g_pfnGetViewSelectedStocks(pView, pOut, nKind);
}

BOOL CPimMain::IsLocalOrIdleLink(void* /*pLink*/)
{
    return FALSE;
}

CWnd* CPimMain::GetFrameWnd()
{
    return NULL;
}

BOOL CPimMain::IsAcceptingCommands()
{
    return FALSE;
}

void CPimMain::OnDisplaySettingsChanged(int /*nWhat*/)
{
}

CWnd* CPimMain::GetNoticeWindow()
{
    return NULL;
}

void CPimMain::OnViewClosing(CWnd* /*pView*/)
{
}

void CPimMain::SetStatusText(LPCSTR /*lpszText*/, int /*nPane*/)
{
}

void CPimMain::OnCurrentStockChanged(StockEntry* /*pEntry*/)
{
}

void CPimMain::RefreshViews()
{
}

// Runs one market type through GetSelectionStocks as a selection of its own. The record carries no
// security code, so the search for the selected stock is left to the caller. The count becomes the
// size of the whole array, including what it held before.
void CPimMain::AppendSubMarket(WORD wType, int* pnCount, CPtrArray* pOut)
{
    StockInfoRecord part;
    part.lKindWord = SELECTION_MARKETS;
    part.key.wMarketType = wType;
    int nPart = 0;
    GetSelectionStocks(&part, &nPart, pOut, NULL);
    *pnCount = (int)pOut->GetSize();
}

StockEntry* CPimMain::GetSelectionStocks(const StockInfoRecord* pSelection, int* pnCount, CPtrArray* pOut,
                                         int* pnFound)
{
    // Stands in for a missing count, so that the paths below can write through pnCount without
    // testing it.
    int nDummy = 0;
    if (pnCount == NULL)
        pnCount = &nDummy;
    *pnCount = 0;
    if (pSelection == NULL)
        return NULL;
    WORD wType = pSelection->key.wMarketType;
    // Comes before any table is touched. Parts of a market list pass here one by one, so a
    // restricted part drops out alone, with a notice of its own.
    if (IsMarketRestricted(wType))
    {
        SendRestrictedMarketNotice(&pSelection->key, RESTRICTED_NOTICE_SELECTION);
        return NULL;
    }

    // Shifted to line up with the SELECTION_ constants: kind 2 becomes 0x200, SELECTION_BLOCK.
    int nKind = pSelection->GetSelectionKind() << 8;
    // The first value decides between a list and the record's own type. Read as signed, 0x1100
    // starts a list, while 0 or a value from 0x8000 up does not.
    if (nKind == SELECTION_MARKETS && (short)pSelection->awValues[0] > 0)
    {
        if (pOut == NULL)
            return NULL;
        for (int i = 0; i < 12; i++)
        {
            StockInfoRecord part;
            part.key.wMarketType = pSelection->awValues[i];
            int nPart = 0;
            GetSelectionStocks(&part, &nPart, pOut, pnFound);
            *pnCount = (int)pOut->GetSize();
        }
        return NULL;
    }
    if (nKind == SELECTION_MARKETS && MarketTypeOf(wType) == MARKET_TYPE_ALL_GROUP)
    {
        // A built-in all-stock selection (0x1140..0x114F): Shanghai, then
        // Shenzhen, and for all A shares also Shenzhen's sub-market 6.
        if (pOut == NULL)
            return NULL;
        int nStockKind = MarketKindOf(wType);
        // Stocks already in the array are not searched below, just those appended from here on.
        int nFirst = (int)pOut->GetSize();
        // For 0x1141 the kind is 1, so the parts are MARKET_TYPE_SH + 1, MARKET_TYPE_SZ + 1 and
        // 0x1206; other groups stop after the first two.
        WORD awParts[3] = {(WORD)(MARKET_TYPE_SH + nStockKind), (WORD)(MARKET_TYPE_SZ + nStockKind), 0x1206};
        int nParts = wType == 0x1141 ? 3 : 2;
        for (int i = 0; i < nParts; i++)
            AppendSubMarket(awParts[i], pnCount, pOut);
        if (pnFound != NULL && *pnFound == -1)
        {
            // With 10 stocks held before and the match second among the new ones, i is 11 and the
            // position stored is 12.
            for (INT_PTR i = nFirst; i < pOut->GetSize(); i++)
            {
                if (IsSameCode(&static_cast<StockEntry*>(pOut->GetAt(i))->m_key, &pSelection->key))
                {
                    *pnFound = (int)i + 1;
                    break;
                }
            }
        }
        *pnCount = (int)pOut->GetSize();
        return NULL;
    }
    if (nKind == SELECTION_BLOCK || nKind == SELECTION_BLOCK2)
    {
        CString strName = pSelection->GetName();
        // The count here is ReadBlockFile's own result; an empty name or no array leaves it at 0,
        // and *pnFound is not touched.
        if (pOut != NULL && !strName.IsEmpty())
            *pnCount = GetDisplaySettings()->ReadBlockFile(pOut, strName, false, NULL, NULL, NULL);
        return NULL;
    }
    if (nKind == SELECTION_NONE)
        return NULL;

    if (wType == 0xFFFF || wType == 0)
        return NULL;
    // Held until the return, so that the sub-market's index range and the table's entries are read
    // as one consistent state.
    CMarketTablesLock lock;
    MarketTable* pTable = GetMarketTableOfType(wType);
    if (pTable == NULL || pTable->GetStockCount() == 0)
        return NULL;
    SubMarketInfo* pInfo = GetSubMarketInfo(wType);
    if (pInfo == NULL || pInfo->nFirstIndex < 0)
        return NULL;
    int nFirst = pInfo->nFirstIndex;
    if (pOut == NULL)
        return nFirst > 0 ? pTable->GetStockAt(nFirst) : NULL;
    *pnCount = pInfo->nStockCount;
    // The sub-market is a run of neighbouring indexes in its table: first index 500 and count 3
    // cover 500 to 502.
    for (int i = nFirst; i < nFirst + pInfo->nStockCount; i++)
    {
        StockEntry* pEntry = pTable->GetStockAt(i);
        if (pEntry == NULL)
            continue;
        pOut->Add(pEntry);
        NoteFound(pnFound, pOut, pEntry, pSelection->key);
    }
    // The two differ when empty entries were skipped or the array already held stocks: 5 held and
    // 3 added give 8.
    if (*pnCount != pOut->GetSize())
        *pnCount = (int)pOut->GetSize();
    return NULL;
}

void CPimMain::DefaultStockHook(StockEntry* pTarget)
{
    CPimMain* pMain = GetPimMain();
    if (pMain == NULL || pTarget == NULL)
        return;
    // A virtual call: the base class has no view host, so the target then stays unchanged.
    CKqView* pHost = pMain->GetCurrentViewHost();
    if (pHost == NULL || g_pfnGetViewHostStock == NULL)
        return;
    StockEntry* pCurrent = g_pfnGetViewHostStock(pHost);
    // The target may be the current entry itself, which needs no copy.
    if (pCurrent != NULL && pCurrent != pTarget)
        pTarget->CopyFrom(pCurrent);
}

void CPimMain::SendRestrictedMarketNotice(const StockKey* pKey, long lValue)
{
    // The index advances even when no submitter is installed and the notice is dropped.
    BYTE cSerial = AdvanceRequestIndex(1);
    BYTE* pPacket = new BYTE[RESTRICTED_NOTICE_LENGTH];
    // Fields not set below go out as zero.
    memset(pPacket, 0, RESTRICTED_NOTICE_LENGTH);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = REQUEST_RESTRICTED_NOTICE;
    pHead->cRequestIndex = cSerial;
    if (pKey != NULL)
        pHead->key = *pKey;
    else
        pHead->key.wMarketType = MARKET_CLASS_SHSZ;
    pHead->nCount = 34;
    // Offset 280 counts from the start of the packet, 20 bytes of header and 260 of payload, so
    // the value fills bytes 280 to 283 of 297.
    memcpy(pPacket + RESTRICTED_NOTICE_VALUE_OFFSET, &lValue, sizeof(lValue));
    if (g_pfnSubmitRequests == NULL)
    {
        // Nobody has taken the packet over yet, so it is freed here.
        delete[] pPacket;
        return;
    }
    CPtrArray packets;
    CDWordArray lengths;
    CPtrArray stocks;
    packets.Add(pPacket);
    lengths.Add(RESTRICTED_NOTICE_LENGTH);
    // The arrays live on this stack, so the submitter must be done with them when it returns. The
    // empty stock list registers nothing for pushing.
    g_pfnSubmitRequests(cSerial, &packets, &lengths, &stocks, 1);
}

CPimMain* GetPimMain(CKqView* pViewHost)
{
    // A given host is final: when it has no main object the answer is null, without trying the
    // main window or the last object.
    if (pViewHost != NULL)
        return g_pfnGetViewHostMain != NULL ? g_pfnGetViewHostMain(pViewHost) : NULL;
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != NULL && pMainWnd->GetSafeHwnd() != NULL)
    {
        // SendMessage waits for the window's thread to answer, so a caller on another thread must
        // hold no lock that thread needs. A window that does not handle the message answers 0,
        // which leads to the fallback.
        LRESULT lResult = pMainWnd->SendMessage(g_nMsgGetPimMain, 0, 0);
        if (lResult != 0)
            return reinterpret_cast<CPimMain*>(lResult);
    }
    return s_pLastPimMain;
}

StockKey* GetCurrentStockKey()
{
    // The address of the one shared key, never null; writing through it changes the key for every
    // caller.
    return &s_currentKey;
}

BYTE AdvanceRequestIndex(int nStep)
{
    // The sum is made as int and cut to 8 bits: 250 with step 10 gives 4.
    s_cRequestIndex = (BYTE)(s_cRequestIndex + nStep);
    return s_cRequestIndex;
}
