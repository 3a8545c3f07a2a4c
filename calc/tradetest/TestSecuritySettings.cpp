/*
 * Archives the securities a test covers along with its numbers, capital and formula. The entries
 * are borrowed pointers, so a code and market type stand for each one, and loading turns these
 * back into pointers through m_pfnLookup. That callback must be set before loading, or each entry
 * becomes null.
 */
#include "calc/tradetest/TestSecuritySettings.h"
#include "base/StockEntry.h"
#include "calc/tradetest/TestResult.h"
#include "calc/tradetest/TestWideValues.h"
#include "fw/Archive.h"

namespace {

// The smallest stored security: an empty code's length byte and the type.
const UINT MIN_SECURITY_BYTES = 1 + 2;

} // namespace

void TestSecuritySettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (LONG)m_lValue1 << m_nValue2 << (LONG)m_lValue3 << m_nValue4 << (LONG)m_lValue5 << (LONG)m_lValue6;
        ar << m_dCapital;
        m_formula.Serialize(ar);
        ar << (LONG)m_entries.size();
        for (const StockEntry* pEntry : m_entries)
        {
            // A null entry is still written, as an empty code and type 0, so the records agree
            // with the count.
            ar << (pEntry != NULL ? pEntry->GetCode() : CString());
            ar << (WORD)(pEntry != NULL ? pEntry->m_key.wMarketType : 0);
        }
        ar << GetTestWideValues().dCostRate;
        return;
    }
    LONG l1 = 0, l3 = 0, l5 = 0, l6 = 0;
    ar >> l1 >> m_nValue2 >> l3 >> m_nValue4 >> l5 >> l6;
    m_lValue1 = l1;
    m_lValue3 = l3;
    m_lValue5 = l5;
    m_lValue6 = l6;
    ar >> m_dCapital;
    m_formula.Serialize(ar);
    LONG lCount = 0;
    ar >> lCount;
    // Checked before reserve, which would otherwise request memory for whatever count was read.
    CheckArchivedCount(ar, lCount, MIN_SECURITY_BYTES);
    m_entries.clear();
    m_entries.reserve((size_t)lCount);
    for (LONG i = 0; i < lCount; i++)
    {
        CString strCode;
        WORD wMarketType = 0;
        ar >> strCode >> wMarketType;
        m_entries.push_back(m_pfnLookup != NULL ? m_pfnLookup(strCode.Left(6), wMarketType) : NULL);
    }
    ar >> GetTestWideValues().dCostRate;
}
