// CNewsTickerWnd: the thin window that scrolls one line of entries (news
// lines of the scrolling-news file, the latest real-time notices, live
// quotes of the stocks of one user block) and opens an entry on a click.
// The entries are rendered once, end to end, into a content bitmap; a
// scroll tick only moves the offset and copies two pieces of that bitmap.
#pragma once
#include "fw/afxwin.h"
#include "fw/ImageList.h"
#include "controls/PimButton.h"
#include "pages/CommDataListeners.h"
#include "pages/WatchedStockRequests.h"
#include "info/ticker/NewsTickerItem.h"

struct CommEventRecord;
struct InfoFavoriteRecord;

enum
{
    TICKER_BUTTON_ID = 4097,
    TICKER_BUTTON_WIDTH = 17,
    TICKER_CAPTION_HEIGHT = 20,
    TICKER_SCROLL_TIMER = 1,
    TICKER_PAUSE_TIMER = 2,
    TICKER_CONTENT_TAIL = 20,        // content length beyond the last entry
    TICKER_MEASURE_EXTENT = 5000,
    TICKER_NOTICES_SHOWN = 20,
    TICKER_DRAG_MIN_MS = 100,
    TICKER_GRIP_SIZE = 30,
    // "Compile Data" codes the ticker answers.
    TICKER_CODE_MENU = 1,
    TICKER_CODE_BLOCK = 2,
    TICKER_CODE_QUOTE_REQUEST = 3,
    TICKER_CODE_WATCHED = 7,
    // and asks the main window.
    TICKER_ASK_BLOCK = 80,
    TICKER_ASK_PRICE_UNIT = 0x10002,
    TICKER_ASK_PRICE_DECIMALS = 0x10003,
    TICKER_QUOTE_REQUEST_TYPE = 0x0A03,
    TICKER_QUOTE_ANSWER_TYPE = 0x0201,
    TICKER_STRIP_ANSWER_TYPE = 0x0A02,
    TICKER_FILE_ANSWER_TYPE = 0x0505,
    TICKER_NOTICE_ANSWER_TYPE = 0x0502,
    // Context-menu commands.
    TICKER_CMD_SHOW_MAIN = 6,
    TICKER_CMD_HIDE_MAIN = 7,
    TICKER_CMD_EXIT = 8,
    TICKER_CMD_SETTINGS = 20,
    TICKER_CMD_NOTICE_FIRST = 1080,
};

class CNewsTickerWnd : public CWnd, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CNewsTickerWnd)
public:
    // The parts of a packet together, each as "PIM Comm Data".
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
    CNewsTickerWnd();
    virtual ~CNewsTickerWnd();

    // Creates the window (class registered once) and starts the scroll timer
    // unless the period is 0.
    BOOL Create(DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParent, HWND hOwner);
    // Deletes the entries and adds the news lines, the block's quotes and
    // the notices, as the flags ask.
    void RebuildItems();
    // Measures every entry, renders the content bitmap; with an entry the
    // offset is put at that entry's end.
    void Layout(NewsTickerItem* pAnchor);
    // The entry under a client point, or null.
    NewsTickerItem* HitTest(CPoint point);
    void ShowContextMenu(CPoint ptScreen);
    // The menu command of the context menu (and the notices' 1080 + i).
    void RunMenuCommand(UINT nCommand);
    // "高级设置": the settings sheet; after OK the settings are saved and
    // the ticker is sized (floating) and laid out again.
    void RunSettingsSheet();

    // Sources.
    void LoadNewsFile();
    void LoadBlockStocks();
    int LoadRecentNotices(int nCount);
    void ClearNotices(BOOL bWrite);
    // The quote request of the block's stocks (28 + 8n bytes, new[]), its
    // length in *pSerialAndLength; null without stocks.
    BYTE* BuildQuoteRequest(WORD* pSerialAndLength);
    // One real-time entry (head and at most 112 body bytes, 145 bytes).
    void UpdateStockQuote(const BYTE* pEntry);

    BOOL IsFloating() const;
    BOOL IsVertical() const;
    const CRect& GetScrollArea() const { return m_rcArea; }
    int GetScrollOffset() const { return m_nOffset; }
    void SetScrollOffset(int nOffset) { m_nOffset = nOffset; }
    int GetContentLength() const { return m_nContentLength; }
    int GetItemCount() const { return (int)m_items.GetSize(); }
    NewsTickerItem* GetItem(int i) const { return (NewsTickerItem*)m_items[i]; }
    int GetNoticeCount() const { return (int)m_notices.GetSize(); }
    const InfoFavoriteRecord* GetNotice(int i) const { return (const InfoFavoriteRecord*)m_notices[i]; }
    const TickerBlockQuery& GetBlockQuery() const { return m_query; }
    BOOL IsScrollTimerRunning() const { return m_nScrollTimer != 0; }
    // One tick of the scroll or the pause timer.
    void Tick(UINT_PTR nTimer);
    // Starts or stops the scroll timer by the settings' period.
    void RestartScrollTimer();
    void StopScrollTimer();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnMenuButton();
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void TrackClick(CPoint point);
    BOOL IsOnGrip(CPoint point) const;
    void RenderContent();
    void RedrawItem(NewsTickerItem* pItem);
    void RenderItemInto(CDC* pMem, NewsTickerItem* pItem);
    // The entries of one answer are drawn into the content bitmap through
    // one memory device context (selecting the bitmap costs more than
    // drawing an entry).
    void BeginItemRedraws(CDC& mem, CBitmap*& pOld);
    void EndItemRedraws(CDC& mem, CBitmap* pOld);
    void DeleteItems();
    void TakeQuoteAnswer(const BYTE* pPacket, long lLength);
    void TakeFileAnswer(const BYTE* pPacket, long lLength);
    void TakeNoticeAnswer(const CommEventRecord* pEvent);
    NewsTickerItem* FindQuoteItem(const BYTE* pKey);

    CRect m_rcArea;
    UINT_PTR m_nScrollTimer;
    CPtrArray m_items;        // NewsTickerItem*, owned, display order
    CPtrArray m_notices;      // InfoFavoriteRecord*, owned
    TickerBlockQuery m_query;
    int m_nOffset;
    int m_nContentLength;
    short m_nCentre;
    CBitmap m_content;
    BOOL m_bLaidOut;
    CRect m_rcHover;
    CImageList m_icon;
    CPimButton* m_pButton;
    CDC* m_pBatchDC;          // while an answer's entries are drawn
};
