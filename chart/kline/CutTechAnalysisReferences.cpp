// Securities named inside the page's formulas ("990002$close"): their bars
// come from the local files through the data source's switch. What the
// files lack is asked for from the server once per security and period (a
// security the page holds gives the bars it has); the bars are written to
// the local files as the page's own bars are, and the figures evaluate
// again with them.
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
    bool bSaved = false;
    for (const FormulaSourceSwitch::MissingBars& each : missing)
    {
        if (IsReferencedKey(&each.key))
            continue;
        ReferencedBars asked;
        asked.key = each.key;
        asked.nPeriod = m_nPeriod;
        // A security the page holds (its own, an overlay): its bars are
        // here already and go into the local files.
        if (KLineDataHolder* pHolder = FindHolder(&each.key))
        {
            m_referenced.push_back(asked);
            PeriodRequest period = m_requestBlock;
            period.key = each.key;
            if (pHolder->GetSavedCount() > 0 &&
                SaveAfterHoursData(&period, pHolder->GetSavedBars(), pHolder->GetSavedCount()) == 1)
                bSaved = true;
            continue;
        }
        if (!AskForAllBars(each.key))
            break;
        m_referenced.push_back(asked);
    }
    if (bSaved)
        RecalcHolder(m_holders[0], false);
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
