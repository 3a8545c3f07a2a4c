/*
 * Builds a five-value request text about an operator's services and lets InfoServiceRequest read
 * the answer. DefaultText fills the same layout with zeros and empty strings.
 */
#include "features/account/OperatorServiceRequest.h"
#include "features/account/InfoServiceText.h"

OperatorServiceRequest::OperatorServiceRequest() : InfoServiceRequest((short)FUNCTION)
{
}

OperatorServiceRequest::~OperatorServiceRequest()
{
}

CString OperatorServiceRequest::FormatText(BYTE cFuncType, LPCSTR lpszOperatorNo, int nServiceNo, LPCSTR lpszAuditNo, int nAuditDepart)
{
    CStringArray values;
    // The cast passes the byte as an int, to suit its %d: a cFuncType of 1 is meant as the number
    // 1, not as the character with code 1.
    values.Add(InfoValue((int)cFuncType));
    values.Add(CString(lpszOperatorNo));
    values.Add(InfoValue(nServiceNo));
    values.Add(CString(lpszAuditNo));
    values.Add(InfoValue(nAuditDepart));
    return FormatInfoServiceText("5,1,c_func_type,vc_operator_no,l_service_no,vc_audit_no,vc_audit_depart,%d,%s,%d,%s,%d,", values);
}

CString OperatorServiceRequest::DefaultText() const
{
    return FormatText(0, "", 0, "", 0);
}

int OperatorServiceRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
