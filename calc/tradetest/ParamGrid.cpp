/*
 * Keeps a formula's parameter ranges and their vary flags in two parallel arrays of one capacity.
 * Allocate makes both or neither, Add fills them in order without growing them, and
 * FillFromFormula and Serialize rebuild the grid from a formula or an archive. The counting
 * methods look only at entries flagged 'y' below m_lCount. Since the fields are public, most
 * readers go through IsValid before they index.
 */
#include "calc/tradetest/ParamGrid.h"
#include "calc/tradetest/TestResult.h"
#include "base/Expression.h"
#include "base/FormulaLineMap.h"
#include "formula/NumericValue.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include <limits.h>
#include <new>
#include <string.h>

namespace {
// An archived entry holds at least a one-byte name length and three doubles.
const UINT MIN_ENTRY_BYTES = 1 + 3 * 8;
// One less than the size of szName, which leaves room for the closing NUL.
const int NAME_LIMIT = 63;
} // namespace

int ParamGrid::Allocate(long n)
{
    // The old contents go first, so a failure leaves an empty grid, not the previous one.
    Free();
    if (n <= 0)
        return 0;
    ParamRange* pRanges = new (std::nothrow) ParamRange[n];
    char* pFlags = new (std::nothrow) char[n];
    // Either array may be the one that failed; deleting a NULL pointer does nothing, so both can
    // be released alike.
    if (pRanges == NULL || pFlags == NULL)
    {
        delete[] pRanges;
        delete[] pFlags;
        return 0;
    }
    memset(pRanges, 0, sizeof(ParamRange) * n);
    memset(pFlags, 'n', n);
    m_pRanges = pRanges;
    m_pFlags = pFlags;
    m_lCapacity = n;
    m_lCount = 0;
    return 1;
}

void ParamGrid::Free()
{
    delete[] m_pRanges;
    delete[] m_pFlags;
    m_pRanges = NULL;
    m_pFlags = NULL;
    m_lCapacity = 0;
    m_lCount = 0;
}

void ParamGrid::CopyFrom(const ParamGrid& other)
{
    // Without this test, copying a grid to itself would free the entries before they are read.
    if (&other == this)
        return;
    Free();
    if (!other.IsValid() || !Allocate(other.m_lCapacity))
        return;
    memcpy(m_pRanges, other.m_pRanges, sizeof(ParamRange) * other.m_lCapacity);
    memcpy(m_pFlags, other.m_pFlags, other.m_lCapacity);
    m_lCount = other.m_lCount;
}

bool ParamGrid::IsValid() const
{
    return m_pRanges != NULL && m_pFlags != NULL && m_lCapacity > 0 && m_lCount >= 0 && m_lCount <= m_lCapacity;
}

bool ParamGrid::IsFlagged(long i) const
{
    return IsValid() && i >= 0 && i < m_lCount && m_pFlags[i] == 'y';
}

long ParamGrid::FlaggedCount() const
{
    long n = 0;
    for (long i = 0; IsValid() && i < m_lCount; i++)
        n += m_pFlags[i] == 'y' ? 1 : 0;
    return n;
}

long ParamGrid::FlaggedIndex(long k) const
{
    if (k < 0)
        return -1;
    // k counts down only at flagged entries, because && stops before k-- at the others. With flags
    // y, n, y and k = 1, entry 0 takes k to 0 and entry 2 is the answer.
    for (long i = 0; IsValid() && i < m_lCount; i++)
        if (m_pFlags[i] == 'y' && k-- == 0)
            return i;
    return -1;
}

long ParamGrid::CombinationCount() const
{
    if (!IsValid() || FlaggedCount() == 0)
        return 0;
    long long n = 1;
    for (long i = 0; i < m_lCount; i++)
        if (m_pFlags[i] == 'y')
        {
            const long d = m_pRanges[i].StepCount();
            n *= d > 0 ? d : 1;
            // Tested after every factor: both factors fit in a long, so their product still fits
            // in a long long. Ranges of 11 and 4 steps give 44.
            if (n > LONG_MAX)
                return LONG_MAX;
        }
    return (long)n;
}

int ParamGrid::CombinationValues(long c, double* pValues, long nValues) const
{
    const long nFlagged = FlaggedCount();
    // A c below CombinationCount also proves that the grid is valid and has a flagged entry, as
    // the count is 0 otherwise.
    if (c < 0 || c >= CombinationCount() || pValues == NULL || nValues <= 0 || nValues < nFlagged)
        return 0;
    for (long k = nFlagged - 1; k >= 0 && c > 0; k--)
    {
        const ParamRange& range = m_pRanges[FlaggedIndex(k)];
        const long d = range.StepCount() > 0 ? range.StepCount() : 1;
        pValues[k] = range.ValueAt(c % d);
        c /= d;
    }
    return 1;
}

bool ParamGrid::Add(const ParamRange& range, bool bVary)
{
    if (!IsValid() || m_lCount >= m_lCapacity)
        return false;
    m_pRanges[m_lCount] = range;
    m_pFlags[m_lCount] = bVary ? 'y' : 'n';
    m_lCount++;
    return true;
}

void ParamGrid::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        const long lCount = IsValid() ? m_lCount : 0;
        ar << lCount << (IsValid() ? m_lCapacity : 0L);
        for (long i = 0; i < lCount; i++)
        {
            CString strName(m_pRanges[i].szName);
            ar << strName << m_pRanges[i].dMin << m_pRanges[i].dMax << m_pRanges[i].dStep;
        }
        // The flags have no closing NUL, so the length must be given.
        ar << CString(m_pFlags != NULL ? m_pFlags : "", (int)lCount);
        return;
    }
    long lCount = 0, lCapacity = 0;
    ar >> lCount >> lCapacity;
    // The entries must be in the file, and the capacity hold them.
    CheckArchivedCount(ar, lCount, MIN_ENTRY_BYTES);
    // Thrown before anything is allocated, so the grid keeps its old contents.
    if (lCapacity < lCount || lCapacity < 0)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    // A capacity far beyond the entries read is what a damaged file claims.
    const bool bKept = Allocate(lCapacity > lCount + 1024 ? lCount : lCapacity) != 0;
    // Entries are read even when none can be kept, as with a capacity of 0; otherwise whatever
    // follows in the archive would be read from the wrong place.
    for (long i = 0; i < lCount; i++)
    {
        CString strName;
        ParamRange range;
        memset(&range, 0, sizeof(range));
        ar >> strName >> range.dMin >> range.dMax >> range.dStep;
        // strncpy adds no NUL to a name of 63 characters or more; the last byte is 0 from the
        // memset.
        strncpy(range.szName, strName.Left(NAME_LIMIT), NAME_LIMIT);
        if (bKept && i < m_lCapacity)
            m_pRanges[i] = range;
    }
    CString strFlags;
    ar >> strFlags;
    if (!bKept)
        return;
    // Set only now: if a read above throws, the count is still the 0 that Allocate left.
    m_lCount = lCount;
    // A flag text that is too short leaves the remaining entries held, not varied.
    for (long i = 0; i < lCount; i++)
        m_pFlags[i] = i < strFlags.GetLength() ? strFlags[(int)i] : 'n';
}

int ParamGrid::FillFromFormula(CExpression* pFormula, bool bVary)
{
    if (pFormula == NULL)
    {
        // Only the count is reset; the arrays and their capacity stay for later use.
        m_lCount = 0;
        return 1;
    }
    FormulaLineMap* pTable = pFormula->GetParamTable();
    const CPtrArray* pOrder = pTable != NULL ? pTable->GetOrder() : NULL;
    const long lParams = pOrder != NULL ? (long)pOrder->GetSize() : 0;
    // A formula without parameters still gets one slot, because IsValid refuses a capacity of 0.
    if (!Allocate(lParams > 0 ? lParams : 1))
        return 0;
    for (long i = 0; i < lParams; i++)
    {
        CObject* pObject = (CObject*)pOrder->GetAt(i);
        CNumericValue* pNumber = dynamic_cast<CNumericValue*>(pObject);
        // A parameter that is not numeric keeps these zeros and becomes the range 0 to 0 with step
        // 1, which is one step.
        double dMin = 0, dMax = 0, dValue = 0, dStep = 0;
        if (pNumber != NULL)
        {
            dMin = pNumber->GetLowerBound();
            dMax = pNumber->GetUpperBound();
            dValue = pNumber->GetValue(NULL);
            dStep = pNumber->GetFourth();
        }
        Add(ParamRange::FromParameter(pTable->KeyOf(pObject), dMin, dMax, dValue, dStep, bVary), bVary);
    }
    return 1;
}
