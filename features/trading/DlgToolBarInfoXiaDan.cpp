// CDlgToolBarInfoXiaDan: the container, its commands and the answers it gets.
#include "features/trading/DlgToolBarInfoXiaDan.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/FormulaDllMessage.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/StockKey.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/requests/RequestSubmitter.h"
#include "controls/DisplayColors.h"
#include "grid/KqGridTable.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "pages/CommDataListeners.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/WatchedStockRequests.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "toolbars/RirIzererDll.h"
#include <cstring>
#include <vector>

namespace {

// The sizeof values are enumerators, so they promote to int and the length arithmetic stays
// signed: a record length below COMMAND_KEYS_OFFSET gives a negative difference, not a huge
// unsigned one. COMMAND_CODE_OFFSET is COMMAND_KEYS_OFFSET plus the two-byte market word in front
// of a key's code.
enum
{
    HEAD_SIZE = sizeof(PacketHead),
    KEY_SIZE = sizeof(StockKey),
    QUOTE_TYPE = 0x0201,
    KEY_LIST_TYPE = 0x0207,
    FUTURES_TYPE = 0x0209,
    STOCK_LIST_TYPE = 0x0A01,
    FUTURES_PUSH_TYPE = 0x0A0A,
    CHOICE_KEY_OFFSET = 260,
    TREND_PAGE_COMMAND = 30013,
    START_SUBCOMMAND_OFFSET = 108,
    COMMAND_COUNT_OFFSET = 4,
    COMMAND_KEYS_OFFSET = 8,
    COMMAND_CODE_OFFSET = 10,
    CODE_LENGTH = 6,
    PICK_MARKET_OFFSET = 8,
    PICK_X_OFFSET = 16,
    PICK_Y_OFFSET = 20,
    PICK_RECORD_SIZE = 24,
    PLACEMENT_FLAGS_OFFSET = 20,
    PLACEMENT_CLASSES_OFFSET = 22,
    PLACEMENT_TEXT_OFFSET = 36,
};

// Copies the bytes because a packet or command pointer need not be aligned for an int32.
int ReadInt32(const BYTE* p)
{
    int32_t n = 0;
    memcpy(&n, p, sizeof(n));
    return n;
}

// The low four bits must be 1 and the rest must match exactly: 0x4501 passes either way, 0x4401
// only with bWithSpot, 0x4502 and 0x4511 never.
bool IsFutures(const StockEntry* pEntry, bool bWithSpot)
{
    if (pEntry == NULL)
        return false;
    const WORD w = pEntry->m_key.wMarketType;
    const WORD wClass = (WORD)(w & 0xFFF0);
    return (w & 0x000F) == 1 && (wClass == 0x4500 || (bWithSpot && wClass == 0x4400));
}

// A zeroed packet of the head and n keys of the list.
BYTE* MakeKeyPacket(WORD wType, CPtrArray* pList, BYTE nIndex, long lRequester, short* pnSize)
{
    const int n = (int)pList->GetSize();
    const int nSize = HEAD_SIZE + KEY_SIZE * n;
    // The size goes back through a short, so a longer packet is refused here and not truncated. On
    // NULL *pnSize is left as it was, so callers set it to 0 first. Otherwise the caller owns the
    // packet and frees it with delete[].
    if (n <= 0 || nSize > 0x7FFF)
        return NULL;
    BYTE* pPacket = new BYTE[nSize];
    memset(pPacket, 0, nSize);
    PacketHead* pHead = (PacketHead*)pPacket;
    pHead->wType = wType;
    pHead->cRequestIndex = nIndex;
    pHead->lRequester = lRequester;
    pHead->nCount = (short)n;
    for (int i = 0; i < n; ++i)
    {
        StockKey key;
        key.SetFromStock((const StockEntry*)pList->GetAt(i));
        memcpy(pPacket + HEAD_SIZE + KEY_SIZE * i, &key, KEY_SIZE);
    }
    // A request for one stock carries its key in the head as well as in the list.
    if (n == 1)
        memcpy(&pHead->key, pPacket + HEAD_SIZE, KEY_SIZE);
    *pnSize = (short)nSize;
    return pPacket;
}

// Takes over the packet: it is either added or, with a size of 0 or less, freed here. Both arrays
// grow together, so packets[i] and sizes[i] belong to each other.
void AddPacket(BYTE* pPacket, short nSize, CPtrArray& packets, CDWordArray& sizes)
{
    if (pPacket == NULL)
        return;
    if (nSize <= 0)
    {
        delete[] pPacket;
        return;
    }
    packets.Add(pPacket);
    sizes.Add((DWORD)nSize);
}

// The 52-byte record of an entry, the same in both builds (its first word,
// the object's table pointer in memory, is zero).
StockEntryImage ImageOf(const StockEntry* pEntry)
{
    StockEntryImage image;
    memset(&image, 0, sizeof(image));
    image.key = pEntry->m_key;
    memcpy(image.szName, pEntry->m_szName, sizeof(image.szName));
    memcpy(image.szPinyin, pEntry->m_szPinyin, sizeof(image.szPinyin));
    image.lRefPrice = pEntry->m_lRefPrice;
    image.lAvgVolume5 = pEntry->m_lAvgVolume5;
    return image;
}

// The current bar, set in OnCreate and cleared in OnDestroy and the destructor. Those clear it
// only while it still points to the bar going away, so a newer bar's entry survives.
CDlgToolBarInfoXiaDan* s_pBar = NULL;

// Adds four words per stock, so keys has to be read in steps of four. A hidden bar adds nothing,
// and a stock in both lists is added twice.
void BarStocks(CWordArray& keys)
{
    CDlgToolBarInfoXiaDan* pBar = GetTradingBar();
    if (pBar == NULL || !pBar->IsWindowVisible())
        return;
    CPtrArray stocks;
    pBar->CollectStocks(&stocks, 0);
    for (INT_PTR i = 0; i < stocks.GetSize(); ++i)
    {
        StockKey key;
        key.SetFromStock((const StockEntry*)stocks[i]);
        WORD words[4];
        memcpy(words, &key, sizeof(words));
        for (WORD w : words)
            keys.Add(w);
    }
}

CKqChildFrame* ActivePageFrame()
{
    return GetActiveChildFrame(NULL);
}

} // namespace

// The sizes follow the frame's client area: for 1200 x 800 the docked size is 200 x 300 and the
// floating size 600 x 400. Docking is enabled for top and bottom before the bar is docked, since
// MFC expects the side to be allowed by then.
CControlBar* MakeTradingDockBar(CFrameWnd* pFrame, CWnd*, UINT nKind)
{
    if (pFrame == NULL)
        return NULL;
    CDlgToolBarInfoXiaDan* pBar = new CDlgToolBarInfoXiaDan;
    if (!pBar->Create(NULL, pFrame, DOCKBAR_CONTROL_ID, GetDockBarStyle(nKind)))
    {
        delete pBar;
        return NULL;
    }
    CRect rcClient;
    pFrame->GetClientRect(&rcClient);
    pBar->SetSizes(CSize(200, 3 * (rcClient.Height() / 8)), CSize(rcClient.Width() / 2, rcClient.Height() / 2));
    pBar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    pFrame->DockControlBar(pBar, UX_DOCKBAR_BOTTOM);
    return pBar;
}

// Makes no bar itself. BarStocks looks the bar up at each call, so the link can be set before a
// bar exists and stays valid after one is destroyed.
void InstallTradingBar()
{
    SetDockBarMaker(DOCKBAR_KIND_TRADING, &MakeTradingDockBar);
    g_pfnStockBarStocks = &BarStocks;
}

CDlgToolBarInfoXiaDan* GetTradingBar()
{
    return s_pBar != NULL && s_pBar->GetSafeHwnd() != NULL ? s_pBar : NULL;
}

IMPLEMENT_DYNCREATE(CDlgToolBarInfoXiaDan, CUxControlBarPim)

BEGIN_MESSAGE_MAP(CDlgToolBarInfoXiaDan, CUxControlBarPim)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_REGISTERED_MESSAGE(g_nMsgZerrFox, OnBizCommand)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
END_MESSAGE_MAP()

CDlgToolBarInfoXiaDan::CDlgToolBarInfoXiaDan()
    : m_nRequestIndex(0), m_pStockList(new CPtrArray), m_pStockList2(new CPtrArray), m_nLastCommand(0)
{
    // MFC then deletes the object once its window is gone, so a bar must be created with new and
    // must not be deleted by its owner after that.
    m_bAutoDelete = TRUE;
}

// Deleting the arrays frees only the pointers in them; the stock entries are not the bar's. The
// address field is released here, with the object whose address it stands for.
CDlgToolBarInfoXiaDan::~CDlgToolBarInfoXiaDan()
{
    delete m_pStockList;
    delete m_pStockList2;
    ReleaseAddressField32(this);
    if (s_pBar == this)
        s_pBar = NULL;
}

// Goes into the head of each request the bar builds and is compared again in ReadXiaDanAnswer, so
// both sides must take the value from here.
long CDlgToolBarInfoXiaDan::RequesterField() const
{
    return (long)AddressToField32(this);
}

SIZE* CDlgToolBarInfoXiaDan::GetDefaultSize(SIZE* pSize)
{
    if (pSize != NULL)
    {
        pSize->cx = 200;
        pSize->cy = 254;
    }
    return pSize;
}

BOOL CDlgToolBarInfoXiaDan::EraseBackground(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
    return TRUE;
}

BOOL CDlgToolBarInfoXiaDan::OnEraseBkgnd(CDC* pDC)
{
    return EraseBackground(pDC);
}

int CDlgToolBarInfoXiaDan::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUxControlBarPim::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRirIzererDll* pDll = GetRirIzererDll();
    // The container needs the bar's window as its parent, so this follows the base call. If the
    // DLL does not load, the bar is still created and merely has no container.
    if (pDll->Load())
        pDll->m_hContainer = pDll->CreateContainer(m_hWnd);
    AddCommDataListener(this, this);
    m_pStockList->RemoveAll();
    m_pStockList2->RemoveAll();
    s_pBar = this;
    return 0;
}

void CDlgToolBarInfoXiaDan::OnDestroy()
{
    // Runs before the base handler, while the bar's child windows still exist.
    GetRirIzererDll()->ClearLogin();
    RemoveCommDataListener(this);
    m_pStockList->RemoveAll();
    m_pStockList2->RemoveAll();
    if (s_pBar == this)
        s_pBar = NULL;
    CUxControlBarPim::OnDestroy();
}

void CDlgToolBarInfoXiaDan::RecalcLayout()
{
    HWND hContainer = GetRirIzererDll()->m_hContainer;
    // The handle lives in the shared DLL object and not in the bar, so it may be empty, already
    // destroyed or under another parent; only a container directly inside this bar is moved.
    if (hContainer == NULL || !::IsWindow(hContainer) || ::GetParent(hContainer) != m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    ::MoveWindow(hContainer, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

BOOL CDlgToolBarInfoXiaDan::PreTranslateMessage(MSG* pMsg)
{
    return CUxControlBarPim::PreTranslateMessage(pMsg);
}

// Builds one contiguous buffer: a single 52-byte stock image gives 8 + 52 = 60 bytes. nCount must
// not be negative, and pRecords must hold nCount * nSize bytes. The buffer is gone when this
// returns.
void CDlgToolBarInfoXiaDan::SendBlock(int nKind, int nCount, int nSize, const void* pRecords)
{
    const size_t nLength = 8 + (size_t)nCount * nSize;
    std::vector<BYTE> block(nLength);
    int32_t head[2] = { nKind, nCount };
    memcpy(block.data(), head, sizeof(head));
    if (nCount > 0)
        memcpy(block.data() + 8, pRecords, (size_t)nCount * nSize);
    SendToContainer(block.data(), (int)nLength);
}

BYTE* CDlgToolBarInfoXiaDan::MakeQuoteRequest(StockEntry** ppStock, BYTE nIndex, short* pnSize)
{
    *pnSize = 0;
    if (ppStock == NULL)
        return NULL;
    // The chosen default is written back through ppStock, so the caller learns which stock the
    // request is for.
    if (*ppStock == NULL)
        *ppStock = m_pStockList->GetSize() > 0 ? (StockEntry*)m_pStockList->GetAt(0) : NULL;
    if (*ppStock == NULL)
        return NULL;
    CPtrArray one;
    one.Add(*ppStock);
    short nSize = 0;
    BYTE* pPacket = MakeKeyPacket(QUOTE_TYPE, &one, nIndex, RequesterField(), &nSize);
    *pnSize = nSize;
    return pPacket;
}

BYTE* CDlgToolBarInfoXiaDan::MakeKeyListRequest(CPtrArray* pList, BYTE nIndex, short* pnSize)
{
    *pnSize = 0;
    if (pList == NULL)
        return NULL;
    return MakeKeyPacket(KEY_LIST_TYPE, pList, nIndex, RequesterField(), pnSize);
}

// Nothing is copied: the payload pointer points into pPacket and lasts only as long as it does.
// The payload goes into pArray as one element however many records it has. No length is passed, so
// the packet must hold at least its head. ppData is required even with pArray, though it is not
// written then.
int CDlgToolBarInfoXiaDan::CheckAnswer(const BYTE* pPacket, void** ppData, int, CPtrArray* pArray, int)
{
    if (ppData == NULL || pPacket == NULL)
        return -1;
    const int nCount = ReadInt32(pPacket + 16);
    if (pArray != NULL)
    {
        if (nCount > 0)
            pArray->Add((void*)(pPacket + HEAD_SIZE));
        return (int)pArray->GetSize();
    }
    if (nCount <= 0)
        return -1;
    *ppData = (void*)(pPacket + HEAD_SIZE);
    return 0;
}

int CDlgToolBarInfoXiaDan::AddFuturesRequest(CPtrArray* pList, BYTE nIndex, short*, int, int,
                                             CPtrArray* pPackets, CDWordArray* pSizes)
{
    if (pList == NULL || pPackets == NULL || pSizes == NULL)
        return 0;
    if (pList->GetSize() == 0)
        CollectStocks(pList, 1);
    // Filling the list also lets 0x4400 entries in, but only a 0x4500 one triggers the request: a
    // list with nothing but 0x4401 sends none. Once triggered, the packet carries the keys of the
    // whole list.
    bool bWanted = false;
    for (INT_PTR i = 0; i < pList->GetSize(); ++i)
        bWanted = bWanted || IsFutures((const StockEntry*)pList->GetAt(i), false);
    if (!bWanted)
        return 0;
    short nSize = 0;
    BYTE* pPacket = MakeKeyPacket(FUTURES_TYPE, pList, nIndex, RequesterField(), &nSize);
    AddPacket(pPacket, nSize, *pPackets, *pSizes);
    return 0;
}

// Neither clears pTarget nor drops duplicates, so the result also counts what was there before.
// pTarget must not be one of the bar's own lists: the loop would append to the array it is walking
// and not end.
int CDlgToolBarInfoXiaDan::CollectStocks(CPtrArray* pTarget, int nMode)
{
    if (pTarget == NULL)
        return 0;
    for (CPtrArray* pList : { m_pStockList, m_pStockList2 })
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
        {
            StockEntry* pEntry = (StockEntry*)pList->GetAt(i);
            if (pEntry != NULL && (nMode != 1 || IsFutures(pEntry, true)))
                pTarget->Add(pEntry);
        }
    return (int)pTarget->GetSize();
}

LRESULT CDlgToolBarInfoXiaDan::OnBizCommand(WPARAM wParam, LPARAM lParam)
{
    const BYTE* pCommand = (const BYTE*)lParam;
    // wParam is the record's length; a record shorter than its code is none.
    if (pCommand == NULL || wParam < 4)
        return 0;
    const int nLength = wParam > 0x7FFFFFFF ? 0x7FFFFFFF : (int)wParam;
    // Kept because ReadXiaDanAnswer uses it as the block kind of 0x0201 answers: after command 4
    // the quotes go to the container as kind 4.
    m_nLastCommand = ReadInt32(pCommand);
    if (dynamic_cast<DockBarHost*>(AfxGetMainWnd()) == NULL)
        return 0;
    switch (m_nLastCommand)
    {
    case XIADAN_COMMAND_PICK:
        // The last field read is y, four bytes at offset 20, hence 24 bytes.
        if (nLength >= PICK_RECORD_SIZE)
            OpenPicker(pCommand);
        return 0;
    case XIADAN_COMMAND_LIST:
        return RunCodeList(pCommand, nLength, m_pStockList);
    case XIADAN_COMMAND_LIST2:
        return RunCodeList(pCommand, nLength, m_pStockList2);
    case XIADAN_COMMAND_SHOW:
    {
        CKqChildFrame* pFrame = ActivePageFrame();
        if (pFrame == NULL)
            return 1;
        if (nLength < COMMAND_CODE_OFFSET + CODE_LENGTH)
            return 0;
        char szCode[CODE_LENGTH + 1] = {};
        memcpy(szCode, pCommand + COMMAND_CODE_OFFSET, CODE_LENGTH);
        StockEntry* pEntry = FindStock(szCode, 0, 1, FALSE);
        CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActiveCutPage());
        // Both are checked before the page is touched, so an unknown code leaves the current page
        // as it is. The trend page is shown first, then the stock is changed.
        if (pEntry != NULL && pView != NULL)
        {
            pView->ShowTrendPage(NULL, TREND_PAGE_COMMAND, NULL);
            pView->ChangeStock(pEntry, 1, 0, NULL);
        }
        return 0;
    }
    case XIADAN_COMMAND_START:
    {
        CKqChildFrame* pFrame = ActivePageFrame();
        if (pFrame == NULL)
            return 1;
        // Posted, not sent, so the container gets its answer before the frame acts on the command.
        pFrame->PostMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + START_SUBCOMMAND_OFFSET, XIADAN_COMMAND_START);
        return 0;
    }
    default:
        return 0;
    }
}

void CDlgToolBarInfoXiaDan::OpenPicker(const BYTE* pCommand)
{
    WORD wMarket = 0;
    memcpy(&wMarket, pCommand + PICK_MARKET_OFFSET, sizeof(wMarket));
    const int x = ReadInt32(pCommand + PICK_X_OFFSET);
    const int y = ReadInt32(pCommand + PICK_Y_OFFSET);
    CRect rcBar;
    GetWindowRect(&rcBar);
    DllPopupPlacement placement;
    // A rectangle of no height: a line at the command's y from its x to the bar's right edge.
    placement.rect = CRect(x, y, rcBar.right, y);
    BYTE* pBytes = (BYTE*)&placement;
    pBytes[PLACEMENT_FLAGS_OFFSET] |= 0x01 | 0x08;
    // Each class has its own slot. A market of 0x2101 masks to 0x2000, index 1, and is written at
    // offset 22 + 2 = 24. A market outside the five fills no slot.
    static const WORD s_classes[5] = { 0x1000, 0x2000, 0x8000, 0x5000, 0x4000 };
    for (int i = 0; i < 5; ++i)
        if ((wMarket & 0xF000) == s_classes[i])
            memcpy(pBytes + PLACEMENT_CLASSES_OFFSET + 2 * i, &s_classes[i], sizeof(WORD));
    memcpy(pBytes + PLACEMENT_TEXT_OFFSET, pCommand + COMMAND_CODE_OFFSET, CODE_LENGTH);
    pBytes[PLACEMENT_TEXT_OFFSET + CODE_LENGTH] = 0;
    // A character 0 opens the wizard with nothing typed yet; the bar owns it
    // and gets the choice as "Compile Drag Data".
    MSG key = {};
    key.hwnd = GetRirIzererDll()->m_hContainer;
    key.message = WM_CHAR;
    OpenKeyboardWizardAt(this, &key, &placement);
}

LRESULT CDlgToolBarInfoXiaDan::RunCodeList(const BYTE* pCommand, int nLength, CPtrArray* pList)
{
    if (ActivePageFrame() == NULL)
        return 1;
    // Emptied before the record is checked, so a command with a bad count or only unknown codes
    // leaves the list empty.
    pList->RemoveAll();
    // A new serial makes ReadXiaDanAnswer drop late answers to earlier requests. It is kept as a
    // signed char, the way answers are compared: 200 is stored as -56, and the BYTE cast below
    // turns it back into 200.
    m_nRequestIndex = (signed char)AdvanceRequestIndex(1);
    // The count must agree with the keys the record holds.
    int nCount = nLength >= COMMAND_KEYS_OFFSET ? ReadInt32(pCommand + COMMAND_COUNT_OFFSET) : 0;
    // With 8-byte keys a 40-byte record has room for four. A count of 5 is then treated as 0, not
    // cut to 4.
    const int nRoom = (nLength - COMMAND_KEYS_OFFSET) / KEY_SIZE;
    if (nCount < 0 || nCount > nRoom)
        nCount = 0;
    CPtrArray batch;
    for (int i = 0; i < nCount; ++i)
    {
        char szCode[CODE_LENGTH + 1] = {};
        memcpy(szCode, pCommand + COMMAND_KEYS_OFFSET + KEY_SIZE * i + 2, CODE_LENGTH);
        StockEntry* pEntry = FindStock(szCode, 0, 1, FALSE);
        // Unknown codes are skipped, so the found block can hold fewer records than the command
        // had keys, and positions need not match.
        if (pEntry == NULL)
            continue;
        batch.Add(pEntry);
        pList->Add(pEntry);
    }
    if (pList->GetSize() == 0)
        return 0;
    std::vector<StockEntryImage> found(batch.GetSize());
    for (INT_PTR i = 0; i < batch.GetSize(); ++i)
        found[i] = ImageOf((const StockEntry*)batch[i]);
    // Goes out before the requests are submitted, so the container has the stocks before their
    // quotes arrive.
    SendBlock(XIADAN_BLOCK_FOUND, (int)found.size(), sizeof(StockEntryImage), found.data());

    const BYTE cIndex = (BYTE)m_nRequestIndex;
    CPtrArray packets, futures;
    CDWordArray sizes;
    short nSize = 0;
    BYTE* pQuote = CKqGridTable::MakeRealTimeRequest(batch, cIndex, nSize, RequesterField(), NULL);
    AddPacket(pQuote, nSize, packets, sizes);
    nSize = 0;
    BYTE* pKeys = MakeKeyListRequest(&batch, cIndex, &nSize);
    AddPacket(pKeys, nSize, packets, sizes);
    if (CPimMain* pMain = GetPimMain(NULL))
        pMain->AddBatchRequests(&futures, &packets, &sizes);
    // Comes after AddBatchRequests, which gets the same futures array: only if that is still empty
    // is it filled from the bar's two lists.
    AddFuturesRequest(&futures, cIndex, NULL, 0, 0, &packets, &sizes);
    SubmitRequests(cIndex, &packets, &sizes, &futures, 1);
    // The packets stay the bar's after submitting. Whatever is added to the array must therefore
    // come from new BYTE[].
    for (INT_PTR i = 0; i < packets.GetSize(); ++i)
        delete[] (BYTE*)packets[i];
    return 0;
}

BOOL ReadXiaDanAnswer(const BYTE* pPacket, long lBytes, long lSelf, signed char nSerial, int nLastCommand,
                      XiaDanBlock& block)
{
    block.nKind = block.nCount = block.nSize = 0;
    if (pPacket == NULL || lBytes < HEAD_SIZE)
        return FALSE;
    PacketHead head;
    memcpy(&head, pPacket, sizeof(head));
    // The 32-bit count at offset 16 serves all types but 0x0201, whose count is the head's short
    // nCount.
    const int nWideCount = ReadInt32(pPacket + 16);
    int nKind = 0, nCount = 0, nSize = 0;
    switch (head.wType)
    {
    case STOCK_LIST_TYPE:
        nKind = XIADAN_BLOCK_LIST, nCount = nWideCount, nSize = XIADAN_QUOTE_RECORD;
        break;
    case FUTURES_PUSH_TYPE:
        nKind = XIADAN_BLOCK_FUTURES, nCount = nWideCount, nSize = XIADAN_FUTURES_RECORD;
        break;
    default:
        if (head.lRequester != lSelf || (signed char)head.cRequestIndex != nSerial)
            return FALSE;
        if (head.wType == QUOTE_TYPE)
            nKind = nLastCommand, nCount = head.nCount, nSize = XIADAN_QUOTE_RECORD;
        else if (head.wType == KEY_LIST_TYPE)
            nKind = XIADAN_BLOCK_KEYS, nCount = nWideCount, nSize = XIADAN_KEY_RECORD;
        else if (head.wType == FUTURES_TYPE)
            nKind = XIADAN_BLOCK_FUTURES, nCount = nWideCount, nSize = XIADAN_FUTURES_RECORD;
        else
            return FALSE;
    }
    // An answer claiming more records than it carries is dropped.
    if (nCount <= 0 || (long long)nCount * nSize > (long long)(lBytes - HEAD_SIZE))
        return FALSE;
    // Reached only when the records fit: three futures records take 3 * 88 = 264 bytes, so lBytes
    // must be at least 284. On every FALSE return the block stays all zero.
    block.nKind = nKind;
    block.nCount = nCount;
    block.nSize = nSize;
    return TRUE;
}

LRESULT CDlgToolBarInfoXiaDan::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    const long lBytes = CompleteAnswerBytes(pEvent);
    XiaDanBlock block;
    // The byte count is tested first, so the packet is not read for an event without a complete
    // answer.
    if (lBytes > 0 && ReadXiaDanAnswer(pEvent->pPacket, lBytes, RequesterField(), m_nRequestIndex,
                                       m_nLastCommand, block))
        SendBlock(block.nKind, block.nCount, block.nSize, pEvent->pPacket + HEAD_SIZE);
    return 0;
}

LRESULT CDlgToolBarInfoXiaDan::OnCompileDragData(WPARAM wParam, LPARAM lParam)
{
    // The drag record is passed on as it is, without a stock lookup. Any other code is the user's
    // choice, with a stock key at offset 260.
    if (wParam == XIADAN_DRAG_CODE)
    {
        if (lParam != 0)
            SendBlock(XIADAN_BLOCK_DRAG, 1, XIADAN_DRAG_RECORD, (const void*)lParam);
        return 1;
    }
    if (lParam == 0)
        return 0;
    CKqChildFrame* pFrame = ActivePageFrame();
    if (pFrame == NULL)
        return 1;
    StockKey key;
    memcpy(&key, (const BYTE*)lParam + CHOICE_KEY_OFFSET, KEY_SIZE);
    StockEntry* pEntry = FindStockByKeyOrCurrent(&key, FALSE);
    if (pEntry == NULL)
        return 1;
    // Sent, so the page frame has handled the choice before the container hears of it. Then the
    // stock replaces the first list only; the second is kept, and no quotes are requested here.
    pFrame->SendMessage(g_nMsgCompileDragData, wParam, lParam);
    m_pStockList->RemoveAll();
    m_pStockList->Add(pEntry);
    const StockEntryImage image = ImageOf(pEntry);
    SendBlock(XIADAN_BLOCK_CHOICE, 1, sizeof(image), &image);
    HWND hContainer = GetRirIzererDll()->m_hContainer;
    if (hContainer != NULL && ::IsWindow(hContainer))
    {
        ::SetFocus(hContainer);
        // The focus is asked for again because the container may hand it to a window inside it;
        // that window gets the Enter character (13).
        if (HWND hFocus = ::GetFocus())
            ::SendMessage(hFocus, WM_CHAR, 13, 0);
    }
    return 1;
}
