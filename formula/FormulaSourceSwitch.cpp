#include "formula/FormulaSourceSwitch.h"
#include "formula/KqDataSource.h"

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
        memset(request.key.szCode, 0, sizeof(request.key.szCode));
        memcpy(request.key.szCode, (LPCSTR)code, code.GetLength());
    }
    if (source == NULL)
        source = new CKqDataSource(&request, DATA_SOURCE_DEFAULT_FLAGS);
    source->SetStockRecord(&request, nPeriod);
    source->SetReferenceSource(pCaller);
    source->LoadIndexData("");
    return source;
}
