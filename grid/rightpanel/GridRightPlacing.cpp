// The ex-rights table.
#include "grid/rightpanel/GridRightPlacing.h"
#include "base/StringTokens.h"
#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include <stdio.h>

// Lists a security's ex-rights events, one text line each, in a single column. Rebuild fetches the
// events and turns each into a line with EventText; it overwrites the rows already there, adds or
// deletes only the difference, and leaves no event rows for a null key.
IMPLEMENT_DYNCREATE(CGridRightPlacing, CGridRightBase)

namespace {

CString EventPart(LPCSTR lpszFormat, double d)
{
    char szNumber[64];
    snprintf(szNumber, sizeof(szNumber), "%.3f", d);
    CString strText;
    strText.Format(lpszFormat, (LPCSTR)StripTrailingZeros(szNumber));
    return strText;
}

} // namespace

CGridRightPlacing::CGridRightPlacing()
{
    SetName("[个股-右小图配]");
}

int CGridRightPlacing::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    AddColumn(11090);
    SetFixedColumnCount(0);
    return CKqGridTable::InitColumns(lpszColumnSet);
}

CString CGridRightPlacing::EventText(const ExRightsRecord& event)
{
    // The date is a number of the form yyyymmdd: 20050615 gives 05/06/15.
    const long d = event.lDate;
    CString strText;
    strText.Format("%02d/%02d/%02d", (int)(d / 10000 % 100), (int)(d % 10000 / 100), (int)(d % 100));
    // Amounts are per share and shown per ten: 0.3 becomes 3.000 and, with the trailing zeros
    // gone, 10送3. The rights price alone is not scaled.
    if (event.fBonus != 0)
        strText += EventPart(" 10送%s", event.fBonus * 10.0);
    if (event.fRights != 0)
        strText += EventPart(" 10配%s", event.fRights * 10.0);
    if (event.fRightsPrice != 0)
        strText += EventPart(" 配价%s元", event.fRightsPrice);
    if (event.fDividend != 0)
        strText += EventPart(" 10派%s元", event.fDividend * 10.0);
    return strText;
}

void CGridRightPlacing::Rebuild(const StockKey* pKey)
{
    const int nFormer = m_nRows;
    SetFocusCell(-1, -1);
    CPtrArray events;
    if (pKey != NULL)
        GetExRightsRecords(pKey, events);
    int r = m_nFixedRows;
    for (INT_PTR i = 0; i < events.GetSize(); i++)
    {
        const ExRightsRecord* pEvent = (const ExRightsRecord*)events[i];
        if (pEvent == NULL)
            continue;
        const CString strLine = EventText(*pEvent);
        if (r < nFormer)
            SetItemText(r, 0, strLine);
        else
            InsertRow(strLine, -1), SetItemText(r, 0, strLine);
        if (m_hWnd != NULL)
            AutoSizeRow(r, FALSE);
        ++r;
    }
    // Deletes from the bottom up so that the indexes still to come stay valid.
    for (int n = nFormer - 1; n >= r; n--)
        DeleteRow(n);
    if (m_hWnd != NULL)
    {
        Refresh();
        UpdateScrollBars();
    }
}
