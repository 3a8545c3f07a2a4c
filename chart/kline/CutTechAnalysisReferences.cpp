// Securities named inside the page's formulas ("990002$close"): their bars
// come from the local files through the data source's switch. What the
// files lack is asked for from the server once per security and period;
// the answer is written to the local files as the page's own bars are, and
// the figures evaluate again with it.
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "datastore/AfterHoursData.h"
#include "datastore/KqDisk.h"
#include "formula/FormulaSourceSwitch.h"
#include <cstring>

namespace {

bool SameKey(const StockKey& a, const StockKey& b)
{
    return memcmp(&a, &b, sizeof(StockKey)) == 0;
}

} // namespace

bool CCutTechAnalysis::IsReferencedKey(const StockKey* pKey) const
{
    if (pKey == NULL)
        return false;
    for (const ReferencedBars& each : m_referenced)
        if (each.nPeriod == m_nPeriod && SameKey(each.key, *pKey))
            return true;
    return false;
}

void CCutTechAnalysis::AskForReferencedBars()
{
    std::vector<FormulaSourceSwitch::MissingBars> missing;
    FormulaSourceSwitch::TakeMissingBars(missing);
    if (m_holders.empty() || m_holders[0]->GetWorkingCount() == 0 || !HasKqDisk())
        return;
    for (const FormulaSourceSwitch::MissingBars& each : missing)
    {
        // The page's own securities come with their own answers.
        if (FindHolder(&each.key) != NULL || IsReferencedKey(&each.key))
            continue;
        if (!AskForAllBars(each.key))
            return;
        ReferencedBars asked;
        asked.key = each.key;
        asked.nPeriod = m_nPeriod;
        m_referenced.push_back(asked);
    }
}

bool CCutTechAnalysis::TakeReferencedBars(const StockKey& key, std::vector<KLineRecord>& bars)
{
    if (!IsReferencedKey(&key) || m_holders.empty())
        return false;
    if (bars.empty())
        return true;
    PeriodRequest period = m_requestBlock;
    period.key = key;
    if (SaveAfterHoursData(&period, bars.data(), (int)bars.size()) != 1)
        return true;
    RecalcHolder(m_holders[0], false);
    return true;
}
