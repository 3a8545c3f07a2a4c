// CDrawRFuturesQuoteTable: the quote table of a futures or overseas
// security in the side panel ("[期货-右小图基本信息]"). Its layout follows
// the market type: overseas 0x5900 (five order levels at the top, 36 rows),
// five-level futures 0x45x1 (32 rows), three-level futures 0x44x1 (24 rows)
// and the rest (12 rows). Real-time answers write the price figures; the
// order-book answers (0x0209, pushed 0x0A0A) write the levels below the
// first.
#pragma once
#include "chart/side/DrawRTable.h"
#include <vector>

struct CommEventRecord;

enum
{
    FUTURES_LAYOUT_OTHER = 0,
    FUTURES_LAYOUT_THREE = 3,
    FUTURES_LAYOUT_FIVE = 5,
    FUTURES_LAYOUT_OVERSEAS = 9,
    FUTURES_BODY_SIZE = 96,
    ORDER_BOOK_ENTRY_SIZE = 88,
};

// The layout of a market type; whether it asks for an order book.
int FuturesLayoutOf(WORD wMarketType);
bool HasFuturesOrderBook(WORD wMarketType);

class CDrawRFuturesQuoteTable : public CDrawRTable
{
public:
    CDrawRFuturesQuoteTable();

    // Builds the rows of the stock's market type.
    int BuildFields(CKqView* pView, const StockEntry* pStock);
    int GetLayout() const { return m_nLayout; }
    // The 28-byte order-book request (0x0209) of the table's security for
    // the batch; null when its market has no order book.
    BYTE* MakeBookRequest(BYTE cIndex, int* pnLength);
    // The 96-byte futures body and the header extra (from record + 8).
    void FillQuoteValues(const BYTE* pBody, const BYTE* pExtra);
    // An 80-byte order-book record: levels 2 up.
    void FillBookValues(const BYTE* pBook);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // The row of a name: a label, or "#a1".."#a5", "#b1".."#b5" for the
    // volume rows beside the book's levels; -1 when absent.
    int FindRow(LPCSTR lpszName) const;
    CString GetRowText(LPCSTR lpszName) const;

protected:
    void SetRowText(LPCSTR lpszName, const CString& strText);
    // The book entry of the table's security in a 0x0209/0x0A0A answer;
    // the walk stays inside the packet.
    void TakeBook(const BYTE* pPacket, int nLength);

public:
    int m_nLayout;
    std::vector<CString> m_names;    // the name of each row
};
