/*
 * Builds the three-value text that asks for the information services, and leaves the answer to
 * InfoServiceRequest.
 */
#include "features/account/ServiceListRequest.h"
#include "features/account/InfoServiceText.h"

ServiceListRequest::ServiceListRequest() : InfoServiceRequest((short)FUNCTION)
{
}

ServiceListRequest::~ServiceListRequest()
{
}

CString ServiceListRequest::FormatText(int nServiceNo, LPCSTR lpszAuditNo, int nAuditDepart)
{
    CStringArray values;
    // No department number leads this list: the service number comes first, as l_service_no does
    // among the names.
    values.Add(InfoValue(nServiceNo));
    values.Add(CString(lpszAuditNo));
    values.Add(InfoValue(nAuditDepart));
    return FormatInfoServiceText("3,1,l_service_no,vc_audit_no,vc_audit_depart,%d,%s,%d,", values);
}

CString ServiceListRequest::DefaultText() const
{
    return FormatText(0, "", 0);
}

int ServiceListRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
