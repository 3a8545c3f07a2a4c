// CPimMain: the main data object, the interface through which code deep in
// the chart and local-data libraries reaches the page frame that owns it.
// The page frame derives from it and overrides the operations; the bodies
// here are what an object of the base class answers. GetPimMain finds the
// current one. Also the program-wide current stock key and the hand-over of
// requests to the request submitter.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "market/IndexHashTable.h"
#include "base/StockInfoRecord.h"

class CWnd;
class CKqView;
class StockEntry;

// Selection kinds (bits 8 to 11 of StockInfoRecord::lKindWord).
enum
{
    SELECTION_MARKETS = 0x100,     // awValues: up to twelve market types; else the record's type
    SELECTION_BLOCK = 0x200,       // the block named by the record's name
    SELECTION_BLOCK2 = 0x300,
    SELECTION_NONE = 0x700,
};

// Request type and value of the restricted-market notice.
enum
{
    REQUEST_RESTRICTED_NOTICE = 0x0F01,
    RESTRICTED_NOTICE_LENGTH = 297,
    RESTRICTED_NOTICE_VALUE_OFFSET = 20 + 260,
    RESTRICTED_NOTICE_SELECTION = 8,
};

#pragma pack(push, 1)
class CPimMain : public CIndexHashTable
{
public:
    CPimMain();
    virtual ~CPimMain();

    // The stocks of a selection appended to pOut (StockEntry*, not owned);
    // *pnCount their number. With pnFound pointing to -1, the 1-based
    // position in pOut of the first stock with the selection's key. Returns
    // NULL except for a sub-market selection without pOut: then its first
    // entry when that entry's index is above 0.
    virtual StockEntry* GetSelectionStocks(const StockInfoRecord* pSelection, int* pnCount, CPtrArray* pOut,
                                           int* pnFound);

    // The data-provider operations, in their fixed order. The page frame
    // gives them their meaning; the bodies here are what an object of the
    // base class answers: 0, null, an empty text or nothing.

    // Hands a finished request packet to the links (flags, server kind; 0
    // takes the kind from the packet); the frame's send routine.
    virtual int SendPacket(const void* pPacket, int nLength, int nFlags, int nServerKind);
    virtual int SendRequestVirtual(const void* pPacket, int nLength, int nFlags, int nServerKind);
    // Empties strOut and returns an empty text.
    virtual CString GetTextValue(CString& strOut);
    // The stock after (before) the code in its sub-market, or null.
    virtual StockEntry* GetNextStock(LPCSTR lpszCode, WORD wMarketType, int nFlags);
    virtual StockEntry* GetPrevStock(LPCSTR lpszCode, WORD wMarketType, int nFlags);
    // Adds the requests the frame needs for a batch's stocks; their number.
    virtual int AddBatchRequests(CPtrArray* pStocks, CPtrArray* pPackets, CDWordArray* pLengths);
    // Notices of a changed stock list and of a switched page.
    virtual void OnStockListChanged(int nReason, int nValue);
    virtual void OnPageSwitched(int nReason, int nValue);
    // Runs a page command; 0 when not taken.
    virtual int RunPageCommand(UINT nCommand, WPARAM wParam, LPARAM lParam);
    // Whether RunPageCommand takes the command, for the menus that offer it
    // (an entry it does not take is grey); FALSE here.
    virtual BOOL CanRunPageCommand(UINT nCommand);
    // The frame's active view (a CView), null when none.
    virtual CWnd* GetActiveView();
    // The current view host, null when none.
    virtual CKqView* GetCurrentViewHost();
    // Hands the current stock of the view (null: the active page view) back
    // to its page; 0 when it is no page view.
    virtual int ReapplyCutPageStock(CWnd* pView);
    virtual int QueryCutPageHost();
    // The stocks selected in the active view appended to pOut (kind 5: for
    // adding to a block): the view's answer, 0 without an active view.
    virtual int QueryActiveView(CPtrArray* pOut, int nKind);
    // With a link: whether it is the local data link; without one: whether
    // the quote link exists without a handle.
    virtual BOOL IsLocalOrIdleLink(void* pLink);
    // The frame window, null when none.
    virtual CWnd* GetFrameWnd();
    virtual BOOL IsAcceptingCommands();
    virtual void OnDisplaySettingsChanged(int nWhat);
    // The window that receives the block-change notice, or null.
    virtual CWnd* GetNoticeWindow();
    virtual void OnViewClosing(CWnd* pView);
    virtual void SetStatusText(LPCSTR lpszText, int nPane);
    virtual void OnCurrentStockChanged(StockEntry* pEntry);
    virtual void RefreshViews();

    // Fills the target (a default stock entry) with the current stock; left
    // unchanged when there is none. The stock tables' default-stock hook.
    static void DefaultStockHook(StockEntry* pTarget);
    // Builds the 297-byte restricted-market notice (type 0x0F01, count 34,
    // the value at payload offset 260) and hands it to the submitter.
    static void SendRestrictedMarketNotice(const StockKey* pKey, long lValue);

protected:
    CPimMain* m_pSelf;
    StockInfoRecord m_record;
    void* m_apReserved[3];

private:
    void AppendSubMarket(WORD wType, int* pnCount, CPtrArray* pOut);
};
#pragma pack(pop)

// The main data object: with a view host, the host's own (through
// g_pfnGetViewHostMain; null while no view host kind is installed); else the
// main window's answer to "PIM_GET_PIMMAIN" (wParam 0, lParam 0); else the
// last constructed one; null when none.
CPimMain* GetPimMain(CKqView* pViewHost = NULL);

// Hooks of the chart framework's view host, installed with it: the host's
// main data object, its current stock entry, and the active view's answer to
// QueryActiveView (the view's selected stocks of a kind). Null until then.
typedef CPimMain* (*ViewHostMainFn)(CKqView* pViewHost);
typedef StockEntry* (*ViewHostStockFn)(CKqView* pViewHost);
typedef int (*ViewSelectedStocksFn)(CWnd* pView, CPtrArray* pOut, int nKind);
extern ViewHostMainFn g_pfnGetViewHostMain;
extern ViewHostStockFn g_pfnGetViewHostStock;
extern ViewSelectedStocksFn g_pfnGetViewSelectedStocks;

// The program-wide current stock key, updated by the pages.
StockKey* GetCurrentStockKey();

// The one program-wide request index (8 bits, 0 at start): adds nStep,
// wrapping modulo 256, and returns the new value; step 0 reads it. Every
// requester takes a new value (step 1) for a cycle and stamps it into byte 2
// of each packet of the cycle.
BYTE AdvanceRequestIndex(int nStep);

// The request submitter of the chart framework: (request index, packets
// (BYTE* from new[]), lengths, StockEntry pointers to register for pushing,
// the cycle's flags word). It takes over every packet it routes and clears
// its slot. Installed by the chart library; null until then, and requests
// are dropped.
typedef void (*SubmitRequestsFn)(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks,
                                 int nFlags);
extern SubmitRequestsFn g_pfnSubmitRequests;
