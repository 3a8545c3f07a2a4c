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
#include "market/StockInfoRecord.h"

class CWnd;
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
    virtual CString GetTextValue(CString& strOut);
    // The frame's active view (a CView), null when none.
    virtual CWnd* GetActiveView();
    // The current stock of the current view host, or null.
    virtual StockEntry* GetCurrentStockEntry();
    // The stocks selected in the active view appended (kind 5: for adding
    // to a block); their number, or -1 when there is no active view.
    virtual int GetSelectedStocksOfActiveView(CPtrArray* pOut, int nKind);
    // The window that receives the block-change notice, or null.
    virtual CWnd* GetNoticeWindow();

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

// The main data object: the main window's answer to "PIM_GET_PIMMAIN"
// (wParam 0), else the last constructed one; null when none.
CPimMain* GetPimMain();

// The program-wide current stock key, updated by the pages.
StockKey* GetCurrentStockKey();

// The program-wide request serial: increased by 1 and returned.
BYTE NextRequestSerial();

// The request submitter of the chart framework: (serial, packets (BYTE*
// from new[]), lengths, stock entries, take-over flag). With the flag 1 it
// owns the packets. Null until installed; requests are then dropped.
typedef void (*SubmitRequestsFn)(BYTE cSerial, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks,
                                 int nTakeOver);
extern SubmitRequestsFn g_pfnSubmitRequests;
