// The 0x0802 finance history answer as the finance graphics page reads it:
// the records copied only when the packet holds n x 160 + 20 bytes, then
// the walk that keeps the last report of every year; the figure takes the
// records, scales its units and writes its labels.
#include "FuzzHelpers.h"
#include "chart/finance/FinanceHistory.h"
#include "chart/finance/KqGraphicFinanceFigure.h"

using namespace fuzz;

namespace {

Bytes Head(short nCount)
{
    Bytes b;
    Add(b, (WORD)FINANCE_HISTORY_PACKET);
    Add(b, (BYTE)1);
    Add(b, (BYTE)0);
    Add(b, (long)0x1234);
    AddText(b, "\x01\x11" "600000");
    Add(b, nCount);
    Add(b, (short)0);
    return b;
}

Bytes Record(long lDate, float fValue)
{
    FinanceHistoryRecord r;
    memset(&r, 0, sizeof(r));
    r.lDate = lDate;
    for (int i = 0; i < FINANCE_ITEM_COUNT; i++)
        r.afValues[i] = fValue * (float)(i + 1);
    Bytes b;
    Add(b, r);
    return b;
}

void HistorySeeds(std::vector<Bytes>& seeds)
{
    Bytes b = Head(5);
    const long alDates[] = {20041231, 20050331, 20050630, 20051231, 20060331};
    for (long lDate : alDates)
        Add(b, Record(lDate, 1234.5f));
    seeds.push_back(b);
    Bytes out = Head(3);
    Add(out, Record(20051231, -1.0f));
    Add(out, Record(20041231, 0.0f));
    Add(out, Record(20061231, 3e30f));
    seeds.push_back(out);
    Bytes shortOne = Head(4);
    Add(shortOne, Record(20051231, 2.0f));
    seeds.push_back(shortOne);
}

void RunHistory(const BYTE* pData, size_t nSize)
{
    CPtrArray records;
    const int n = ReadFinanceHistoryAnswer(pData, (int)std::min<size_t>(nSize, 0x7FFFFFFF), records);
    if (n < 0 || (n > 0 && (size_t)n * sizeof(FinanceHistoryRecord) + FINANCE_HISTORY_HEAD_SIZE > nSize))
        abort();
    KeepLastReportOfYear(records);
    if (records.GetSize() > n)
        abort();
    CKqGraphicFinanceFigure figure;
    for (int nItem : {1, 3, 22, 39})
    {
        const FinanceItemInfo* pInfo = GetFinanceItem(nItem);
        figure.SetItemNumber(nItem - 1);
        figure.SetItemInfo(pInfo->descriptor);
        figure.SetItems(records);
        figure.SetTitle(pInfo->pszName);
        for (int i = 0; i < figure.GetItemCount(); i++)
        {
            figure.GetValueLabel(i);
            figure.GetDateLabel(i);
        }
    }
    FreeFinanceRecords(records);
}

} // namespace

FUZZ_TARGET(financehistory, "answer.financehistory", "answer", HistorySeeds, RunHistory, NULL, NULL);
