// CDrawRHKRelated: the securities related to a Hong Kong security (关): the
// stocks it belongs to, its call warrants and its put warrants, read from
// its record in Setting\hkstatic.dat and listed page by page under coloured
// group headers, with the security's full name below. A click on a listed
// code opens that security.
#pragma once
#include "chart/side/DrawRHKPagedTable.h"
#include "base/StockKey.h"
#include <vector>

enum
{
    HK_RELATED_NAME_AT = 80,
    HK_RELATED_NAME_SIZE = 40,
    HK_RELATED_COUNTS_AT = 144,
    HK_RELATED_KEYS_AT = 152,
};

class CDrawRHKRelated : public CDrawRHKPagedTable
{
public:
    CDrawRHKRelated();

    // Called with 3 rows a page: four columns, the title row, the page rows
    // and two rows of name.
    int BuildFields(CKqView* pView, int nRowsPerPage);
    // The base's; then the list of the stock's record (none: empty).
    virtual void SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView);
    // Lists the related securities of a record of nLength bytes. The counts
    // at 144..148 are checked against the record before any key is read: a
    // count that runs past its bytes leaves the list empty.
    void SetRelated(const BYTE* pRecord, int nLength);
    // The arrows; a click on a listed security posts "Compile Drag Data"
    // 4096 with its key to the page frame. 1 when taken.
    int OnLButtonDown(int nFlags, POINT point);
    virtual void Draw(CDC* pDC, int nA, int nB);

    const CString& GetFullName() const { return m_strName; }
    // The key of the entry of running number k (none for headers).
    BOOL GetEntryKey(int k, StockKey* pKey) const;

private:
    CString m_strName;
    std::vector<StockKey> m_keys;       // per entry of the store; a zero key for headers
};
