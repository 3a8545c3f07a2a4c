// CDlgToolBarInfoXiaDan: the main frame's trading bar (dock-bar kind 4103),
// docked at the bottom (top or bottom). Its whole client area is the
// business container window that RirIzerer.dll makes; the bar is its host
// and its data feed. It answers the container's commands (code lists whose
// quotes it requests, show a stock) and passes the answers of its requests,
// the pushed stock lists and the user's choices to the container as records
// sent with "ZERRFOX": int32 kind, int32 count, count records.
#pragma once
#include "toolbars/UxControlBarPim.h"
#include "pages/CommDataListeners.h"

struct StockEntry;

enum
{
    XIADAN_BLOCK_CHOICE = 1,        // 52-byte StockEntryImage
    XIADAN_BLOCK_LIST = 2,          // 144-byte records of 0x0A01
    XIADAN_BLOCK_FUTURES = 3,       // 88-byte records of 0x0A0A and 0x0209
    XIADAN_BLOCK_FOUND = 5,         // 52-byte StockEntryImage
    XIADAN_BLOCK_KEYS = 8,          // 16-byte records of 0x0207
    XIADAN_BLOCK_DRAG = 16,         // the 61 bytes of a "Compile Drag Data" 3344
    XIADAN_QUOTE_RECORD = 144,
    XIADAN_FUTURES_RECORD = 88,
    XIADAN_KEY_RECORD = 16,
    XIADAN_DRAG_RECORD = 61,
    XIADAN_DRAG_CODE = 3344,
    XIADAN_COMMAND_PICK = 1,
    XIADAN_COMMAND_LIST = 2,
    XIADAN_COMMAND_LIST2 = 4,
    XIADAN_COMMAND_SHOW = 17,
    XIADAN_COMMAND_START = 38,
};

// What the bar forwards of an answer to the container: the block's kind,
// its record count and size; the records follow the 20-byte head.
struct XiaDanBlock
{
    int nKind;
    int nCount;
    int nSize;
};
// Reads an answer of lBytes bytes as the bar does: pushed lists (0x0A01,
// 0x0A0A) whoever asked; 0x0201, 0x0207 and 0x0209 only of the bar's own
// requester field and latest serial (0x0201 as a block of the last
// command's kind). FALSE for an answer that is not forwarded, also one
// without records or claiming more records than it carries.
BOOL ReadXiaDanAnswer(const BYTE* pPacket, long lBytes, long lSelf, signed char nSerial, int nLastCommand,
                      XiaDanBlock& block);

// The cache's maker of kind 4103; NULL when the bar cannot be made.
CControlBar* MakeTradingDockBar(CFrameWnd* pFrame, CWnd* pView, UINT nKind);
// Registers the maker and the watched-stock link of the bar.
void InstallTradingBar();
// The trading bar of the main frame, or NULL.
class CDlgToolBarInfoXiaDan* GetTradingBar();

class CDlgToolBarInfoXiaDan : public CUxControlBarPim, public ICommDataBatchListener
{
    DECLARE_DYNCREATE(CDlgToolBarInfoXiaDan)
public:
    CDlgToolBarInfoXiaDan();
    virtual ~CDlgToolBarInfoXiaDan();

    virtual SIZE* GetDefaultSize(SIZE* pSize);
    virtual BOOL EraseBackground(CDC* pDC);
    virtual void DrawFrame(CDC*, RECT) {}
    // 0x0201 of one stock (the first of the list when *ppStock is NULL).
    virtual BYTE* MakeQuoteRequest(StockEntry** ppStock, BYTE nIndex, short* pnSize);
    // 0x0207 of the list's keys; NULL for an empty list.
    virtual BYTE* MakeKeyListRequest(CPtrArray* pList, BYTE nIndex, short* pnSize);
    // -1 without ppData; with pArray the payload is appended when the count
    // is above 0 and pArray's count returned; else the payload in *ppData (0)
    // or -1.
    virtual int CheckAnswer(const BYTE* pPacket, void** ppData, int, CPtrArray* pArray, int);
    // The 0x0209 request of the list (filled with the futures first when
    // empty), kept only when a 0x4500 kind-1 entry is among them. 0.
    virtual int AddFuturesRequest(CPtrArray* pList, BYTE nIndex, short*, int, int, CPtrArray* pPackets,
                                  CDWordArray* pSizes);
    virtual void RecalcLayout();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Appends the entries of both lists (mode 1: 0x4500/0x4400 kind 1 only).
    // pTarget's count; 0 without it.
    int CollectStocks(CPtrArray* pTarget, int nMode);
    // The docked (horizontal) and floating sizes.
    void SetSizes(CSize sizeDocked, CSize sizeFloated)
    {
        m_sizeDockedH = sizeDocked;
        m_sizeFloated = sizeFloated;
    }

    afx_msg LRESULT OnBizCommand(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);

    int GetRequestIndex() const { return m_nRequestIndex; }
    int GetLastCommand() const { return m_nLastCommand; }
    CPtrArray* GetStockList() const { return m_pStockList; }
    CPtrArray* GetStockList2() const { return m_pStockList2; }
    // The bar in the requester field of its requests and answers: its
    // address as the fixed-width field keeps it (both builds alike).
    long RequesterField() const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    // Command 1: the keyboard wizard at the command's point, limited to the
    // market class of the command.
    void OpenPicker(const BYTE* pCommand);
    // Commands 2 and 4: the keys of the command looked up into pList, a
    // kind-5 block and the request batch.
    LRESULT RunCodeList(const BYTE* pCommand, int nLength, CPtrArray* pList);
    // Sends a block of nCount records of nSize bytes from pRecords.
    void SendBlock(int nKind, int nCount, int nSize, const void* pRecords);

    int m_nRequestIndex;
    CPtrArray* m_pStockList;
    CPtrArray* m_pStockList2;
    int m_nLastCommand;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
