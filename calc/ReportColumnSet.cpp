/*
 * Keeps one row of report results, numbers and texts apart, each found by its column id in a hash
 * map of heap cells that the set owns. Headers only name and order the columns: adding one makes
 * no cell. A cell appears at the first store under its id, is blanked by a reset and is freed by
 * the destructor.
 */
#include "calc/ReportColumnSet.h"
#include "calc/CalcRecords.h"

ReportColumnSet::ReportColumnSet() : m_nReserved(0), m_values(10), m_texts(10)
{
    // The bucket count has to be set while the map is still empty.
    m_values.InitHashTable(17);
    m_texts.InitHashTable(17);
}

ReportColumnSet::~ReportColumnSet()
{
    POSITION pos = m_values.GetStartPosition();
    while (pos != NULL)
    {
        long nId;
        double* pValue;
        m_values.GetNextAssoc(pos, nId, pValue);
        delete pValue;
    }
    pos = m_texts.GetStartPosition();
    while (pos != NULL)
    {
        long nId;
        CString* pText;
        m_texts.GetNextAssoc(pos, nId, pText);
        delete pText;
    }
}

// Ids are not checked for repeats: two headers with one id share the same cell.
long ReportColumnSet::AddColumn(long nId, LPCSTR lpszTitle)
{
    ReportColumnHeader header;
    header.id = nId;
    header.title = lpszTitle;
    m_headers.Add(header);
    return nId;
}

void ReportColumnSet::SetValue(long nId, const double* pValue)
{
    double* pCell = NULL;
    if (!m_values.Lookup(nId, pCell))
    {
        pCell = new double(CALC_NO_VALUE);
        m_values.SetAt(nId, pCell);
    }
    *pCell = pValue != NULL ? *pValue : CALC_NO_VALUE;
}

void ReportColumnSet::SetText(long nId, LPCSTR lpszText)
{
    CString* pText = NULL;
    if (!m_texts.Lookup(nId, pText))
    {
        pText = new CString;
        m_texts.SetAt(nId, pText);
    }
    *pText = lpszText;
}

double ReportColumnSet::GetValue(long nId) const
{
    double* pCell = NULL;
    return m_values.Lookup(nId, pCell) ? *pCell : CALC_NO_VALUE;
}

CString ReportColumnSet::GetText(long nId) const
{
    CString* pText = NULL;
    return m_texts.Lookup(nId, pText) ? *pText : CString();
}

// Cells are blanked, not removed, so the next row reuses them without new allocations.
void ReportColumnSet::Reset()
{
    POSITION pos = m_values.GetStartPosition();
    while (pos != NULL)
    {
        long nId;
        double* pValue;
        m_values.GetNextAssoc(pos, nId, pValue);
        *pValue = CALC_NO_VALUE;
    }
    pos = m_texts.GetStartPosition();
    while (pos != NULL)
    {
        long nId;
        CString* pText;
        m_texts.GetNextAssoc(pos, nId, pText);
        pText->Empty();
    }
}
