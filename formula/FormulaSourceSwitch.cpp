/*
 * Points a data request at another security or period and loads a data source for it. Each
 * preparation starts from a fresh copy of the caller's request, lays the code and period over it,
 * and reloads the one source object the switch keeps. Loads that lack the needed bars go onto a
 * per-thread list, which grows until the same thread takes it.
 */
#include "formula/FormulaSourceSwitch.h"
#include "formula/KqDataSource.h"

namespace {

// Per thread: a report calculation on a worker thread keeps its own list.
thread_local std::vector<FormulaSourceSwitch::MissingBars> t_missing;

void NoteMissing(const StockKey& key, int nPeriodType)
{
    // Keys are compared as raw bytes, so leftover bytes behind a short code would make equal
    // securities differ.
    for (const FormulaSourceSwitch::MissingBars& each : t_missing)
        if (each.periodType == nPeriodType && memcmp(&each.key, &key, sizeof(key)) == 0)
            return;
    FormulaSourceSwitch::MissingBars missing;
    missing.key = key;
    missing.periodType = nPeriodType;
    t_missing.push_back(missing);
}

const int LOAD_NO_BARS = -3;
const int LOAD_DONE = 1;

// The switched source has a bar at the caller's last date.
bool HasLastBar(const CKqDataSource& source)
{
    const FormulaCell* pDates = source.GetDataArray(DATA_ID_DATE);
    const long nCount = source.GetBarCount();
    return pDates != NULL && nCount > 0 && IsFormulaValueValid(pDates[nCount - 1].value);
}

} // namespace

void FormulaSourceSwitch::TakeMissingBars(std::vector<MissingBars>& missing)
{
    // The swap moves the caller's former entries into t_missing; without the clear they would be
    // handed out next time.
    missing.swap(t_missing);
    t_missing.clear();
}

FormulaSourceSwitch::FormulaSourceSwitch(LPCSTR lpszCode, int nPeriodType)
    : source(NULL), code(lpszCode != NULL ? lpszCode : ""), periodType(nPeriodType)
{
    if (code.GetLength() > 6)
        code = code.Left(6);
}

FormulaSourceSwitch::~FormulaSourceSwitch()
{
    delete source;
}

CKqDataSource* FormulaSourceSwitch::Prepare(CKqDataSource* pCaller)
{
    if (pCaller == NULL)
        return NULL;
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    if (pCaller->GetRequest() != NULL)
        request = *pCaller->GetRequest();
    long nPeriod = pCaller->GetPeriodType();
    if (periodType > 0)
    {
        nPeriod = periodType;
        request.wPeriodType = (WORD)periodType;
    }
    else if (request.wPeriodType == 0)
        request.wPeriodType = (WORD)nPeriod;
    if (!code.IsEmpty())
    {
        // Clearing first removes the tail of a longer caller's code; the copy relies on the
        // constructor's cut to six characters.
        memset(request.key.szCode, 0, sizeof(request.key.szCode));
        memcpy(request.key.szCode, (LPCSTR)code, code.GetLength());
    }
    if (source == NULL)
        source = new CKqDataSource(&request, DATA_SOURCE_DEFAULT_FLAGS);
    source->SetStockRecord(&request, nPeriod);
    source->SetReferenceSource(pCaller);
    // Bars that end before the caller's (the local files lack today's bar)
    // are missing as well as no bars at all.
    const int nLoaded = source->LoadIndexData("");
    // Other load results are not noted, and the source is returned in either case.
    if ((nLoaded == LOAD_NO_BARS || (nLoaded == LOAD_DONE && !HasLastBar(*source))) && source->GetRequest() != NULL)
        NoteMissing(source->GetRequest()->key, (int)nPeriod);
    return source;
}
