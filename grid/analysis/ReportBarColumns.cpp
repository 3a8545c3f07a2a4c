// Bar columns of the analysis reports.
#include "grid/analysis/ReportBarColumns.h"
#include "formula/KqDataSource.h"
#include "calc/CalcRecords.h"

namespace {

// The last bar's value of a data array of the source (the workers load the
// bars up to the end date), the invalid marker when it has none.
double* LastBarValue(double* pOut, void* pContext, int nDataId)
{
    *pOut = CALC_NO_VALUE;
    const CKqDataSource* pSource = (const CKqDataSource*)pContext;
    if (pSource == NULL || pSource->GetBarCount() <= 0)
        return pOut;
    const FormulaCell* pCells = pSource->GetDataArray(nDataId);
    if (pCells != NULL)
        *pOut = pCells[pSource->GetBarCount() - 1].value;
    return pOut;
}

template <int ID>
double* BarColumn(double* pOut, void* pContext, void*, void*, long*)
{
    return LastBarValue(pOut, pContext, ID);
}

struct NamedColumn
{
    const char* name;
    ReportColumnCompute compute;
};
const NamedColumn COLUMNS[] = {
    { "OPEN", BarColumn<DATA_ID_OPEN> },   { "CLOSE", BarColumn<DATA_ID_CLOSE> },
    { "LOW", BarColumn<DATA_ID_LOW> },     { "HIGH", BarColumn<DATA_ID_HIGH> },
    { "VOL", BarColumn<DATA_ID_VOLUME> },  { "AMOUNT", BarColumn<DATA_ID_AMOUNT> },
};

} // namespace

ReportColumnCompute LookupReportBarColumn(LPCSTR lpszName)
{
    if (lpszName == NULL)
        return NULL;
    CString strName = lpszName;
    strName.MakeUpper();
    for (const NamedColumn& c : COLUMNS)
        if (strName == c.name)
            return c.compute;
    return NULL;
}
