// The K-line page's export: the visible bars of the security and of its
// overlays as tab-separated text.
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "fw/afxwin.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include <algorithm>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

const char COLUMN_TITLES[] = "日期\t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t";

// Formats one field into a fixed buffer and appends it. vsnprintf returns the length the full text
// would have needed, so the count is held to the 127 characters the buffer can carry; an error or
// an empty result appends nothing.
void Append(std::string& strText, const char* pszFormat, ...)
{
    char szField[128];
    va_list args;
    va_start(args, pszFormat);
    const int n = vsnprintf(szField, sizeof(szField), pszFormat, args);
    va_end(args);
    if (n > 0)
        strText.append(szField, (size_t)std::min<int>(n, (int)sizeof(szField) - 1));
}

// "股票名:<name>\t股票代码:<code>\r\n": the name field up to its first zero
// byte, the six characters of the code.
void AppendHead(std::string& strText, const StockEntry* pStock)
{
    // One byte more than the stored field, so a name that fills the field completely still ends in
    // a zero.
    char szName[sizeof(pStock->m_szName) + 1] = "";
    memcpy(szName, pStock->m_szName, sizeof(pStock->m_szName));
    char szCode[7] = "";
    memcpy(szCode, pStock->m_key.szCode, 6);
    strText += "股票名:";
    strText += szName;
    strText += "\t股票代码:";
    strText += szCode;
    strText += "\r\n";
}

// Date, open, high, low, close (in the price unit), volume as stored and
// the amount in units of 10 000, each followed by a tab.
void AppendBar(std::string& strText, const KLineRecord& bar, double dUnit, bool bSignedDate)
{
    // The two forms differ only for values of 2^31 and above. BuildExportText passes false for the
    // page's own bars and true for overlays.
    if (bSignedDate)
        Append(strText, "%d\t", (int)bar.dwTime);
    else
        Append(strText, "%u\t", (unsigned)bar.dwTime);
    // Prices are stored as whole numbers: 12345 with a unit of 1000 is written as 12.345.
    Append(strText, "%-.3f\t%-.3f\t%-.3f\t%-.3f\t", bar.lOpen / dUnit, bar.lHigh / dUnit, bar.lLow / dUnit,
           bar.lClose / dUnit);
    Append(strText, "%-d\t", (int)bar.dwVolume);
    // An amount of 1234567 comes out as 123.457.
    Append(strText, "%-.3f\t", bar.lAmount * 0.0001);
}

// Falls back to 1 when no positive unit is known, so AppendBar never divides by zero.
double UnitOf(const StockKey& key)
{
    const int nUnit = GetPriceUnit(&key);
    return nUnit > 0 ? (double)nUnit : 1.0;
}

} // namespace

// The range is half-open: *pnEnd is the bar after the last one. With 200 bars, a first bar of 150
// and 60 visible, the end is min(200, 210) = 200. Without a K-line figure both values stay 0 and
// no bars are exported.
void CCutTechAnalysis::GetExportRange(int* pnStart, int* pnEnd) const
{
    int nStart = 0, nEnd = 0;
    for (INT_PTR i = 0; i < m_figures.GetSize() && (nStart == 0 || nEnd == 0); ++i)
    {
        const CDrawTechKLine* pFigure = dynamic_cast<const CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure == NULL)
            continue;
        nStart = pFigure->GetFirstBar();
        nEnd = std::min(pFigure->GetDataCount(), pFigure->GetFirstBar() + pFigure->GetVisibleCount());
    }
    *pnStart = nStart;
    *pnEnd = nEnd;
}

// Writes the page's own security first, with its indicator values, then one block per overlay with
// prices only. Without a security the text comes back empty.
void CCutTechAnalysis::BuildExportText(std::string& strText) const
{
    strText.clear();
    const StockEntry* pStock = m_pStock;
    if (pStock == NULL)
        return;
    // The indicator objects of the figures, in the page's order.
    std::vector<const CTechAnalysisObj*> objects;
    // Titles and values are both written by walking this one list, which keeps each indicator's
    // values under its own titles.
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        const CDrawTechKLine* pFigure = dynamic_cast<const CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL && pFigure->GetAnalysisObject() != NULL)
            objects.push_back(pFigure->GetAnalysisObject());
    }
    int nStart = 0, nEnd = 0;
    GetExportRange(&nStart, &nEnd);
    nStart = std::max(nStart, 0);
    const KLineDataHolder* pOwn = m_pCurHolder;
    const KLineRecord* pBars = pOwn != NULL ? pOwn->GetWorkingBars() : NULL;
    // Only bars the holder has are read.
    const int nOwnEnd = pBars != NULL ? std::min(nEnd, pOwn->GetWorkingCount()) : 0;
    // Only an estimate to save reallocations: 100 bars, three indicators and one holder reserve
    // 256 + 100 * (96 + 72) = 17056 bytes. A longer text still grows as needed.
    strText.reserve(256 + (size_t)std::max(0, nOwnEnd - nStart) * (96 + 24 * objects.size()) * m_holders.size());

    AppendHead(strText, pStock);
    strText += COLUMN_TITLES;
    for (const CTechAnalysisObj* pObject : objects)
        strText += (LPCSTR)pObject->GetLineNames("\t");
    strText += "\r\n";
    const double dUnit = UnitOf(pStock->m_key);
    // The same index n picks the bar and the indicator values, so both must count from the same
    // first bar.
    for (int n = nStart; n < nOwnEnd; ++n)
    {
        AppendBar(strText, pBars[n], dUnit, false);
        for (const CTechAnalysisObj* pObject : objects)
            strText += (LPCSTR)pObject->FormatValuesAt(n, "\t");
        strText += "\r\n";
    }
    // The page's own holder is in this list too, so a single entry means there are no overlays.
    if (m_holders.size() <= 1)
        return;
    strText += "\r\n以下为叠加股票行情数据";
    for (const KLineDataHolder* pHolder : m_holders)
    {
        if (pHolder == pOwn || pHolder == NULL)
            continue;
        StockEntry* pOverlay = FindStockByKeyOrCurrent(&pHolder->GetKey(), 0);
        if (pOverlay == NULL)
            continue;
        strText += "\r\n";
        AppendHead(strText, pOverlay);
        strText += COLUMN_TITLES;
        strText += "\r\n";
        const KLineRecord* pOverlayBars = pHolder->GetWorkingBars();
        // Overlays use the index range of the page, cut to the bars each one has. Rows are
        // therefore matched by position, not by date.
        const int nOverlayEnd = pOverlayBars != NULL ? std::min(nEnd, pHolder->GetWorkingCount()) : 0;
        const double dOverlayUnit = UnitOf(pOverlay->m_key);
        for (int n = nStart; n < nOverlayEnd; ++n)
        {
            AppendBar(strText, pOverlayBars[n], dOverlayUnit, true);
            strText += "\r\n";
        }
    }
}

// Returns 1 when the whole text was written and -1 on failure; mode 2 is left to the base class.
int CCutTechAnalysis::ExportToFile(LPCSTR lpszPath, int nMode, CWnd* pWnd)
{
    if (nMode == 2)
        return CCutBase::ExportToFile(lpszPath, nMode, pWnd);
    if (m_pStock == NULL)
    {
        AfxMessageBox("保存失败", MB_OK);
        return -1;
    }
    if (GetPimMain(m_pView) == NULL)
        return -1;
    std::string strText;
    BuildExportText(strText);
    // CREATE_ALWAYS replaces an existing file. A null path takes the same failure branch as a file
    // that cannot be opened.
    HANDLE hFile = lpszPath != NULL ? ::CreateFileA(lpszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                                      FILE_ATTRIBUTE_NORMAL, NULL)
                                    : INVALID_HANDLE_VALUE;
    if (hFile == INVALID_HANDLE_VALUE)
    {
        AfxMessageBox("保存失败", MB_OK);
        return -1;
    }
    DWORD dwWritten = 0;
    const BOOL bWritten = ::WriteFile(hFile, strText.data(), (DWORD)strText.size(), &dwWritten, NULL);
    ::CloseHandle(hFile);
    // WriteFile can report success with fewer bytes than asked for, so the count is compared as
    // well.
    if (!bWritten || dwWritten != (DWORD)strText.size())
    {
        AfxMessageBox("保存失败", MB_OK);
        return -1;
    }
    return 1;
}
