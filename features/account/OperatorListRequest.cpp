/*
 * Turns eight operator-search values into the request text of FUNCTION, the number the constructor
 * hands to InfoServiceRequest. DefaultText goes through the same FormatText with preset values,
 * and answers are read by the base class alone.
 */
#include "features/account/OperatorListRequest.h"
#include "features/account/InfoServiceText.h"

OperatorListRequest::OperatorListRequest() : InfoServiceRequest((short)FUNCTION)
{
}

OperatorListRequest::~OperatorListRequest()
{
}

CString OperatorListRequest::FormatText(LPCSTR lpszOperatorNo, int nDepartNo, char cOperatorKind, LPCSTR lpszRegisteDateBegin, LPCSTR lpszRegisteDateEnd, char cStatus, LPCSTR lpszAuditNo, int nAuditDepart)
{
    CStringArray values;
    // Values are matched by position: the second one added, nDepartNo, belongs to l_depart_no and
    // the second placeholder, %d. The leading 8 counts the names, so a new field changes all
    // three.
    values.Add(CString(lpszOperatorNo));
    values.Add(InfoValue(nDepartNo));
    values.Add(InfoValue(cOperatorKind));
    values.Add(CString(lpszRegisteDateBegin));
    values.Add(CString(lpszRegisteDateEnd));
    values.Add(InfoValue(cStatus));
    values.Add(CString(lpszAuditNo));
    values.Add(InfoValue(nAuditDepart));
    return FormatInfoServiceText("8,1,vc_operator_no,l_depart_no,c_operator_kind,l_registe_date_begin,l_registe_date_end,c_status,vc_audit_no,vc_audit_depart,%s,%d,%c,%s,%s,%c,%s,%d,", values);
}

CString OperatorListRequest::DefaultText() const
{
    return FormatText("", 10000, '0', "", "", 'a', "", 0);
}

int OperatorListRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
