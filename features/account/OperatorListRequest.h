// OperatorListRequest: information-service function 20003, the information service's operators.
#pragma once
#include "features/account/InfoServiceRequest.h"

class OperatorListRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20003 };

    OperatorListRequest();
    virtual ~OperatorListRequest();

    // The request text of the values (vc_operator_no, l_depart_no, c_operator_kind, l_registe_date_begin, l_registe_date_end, c_status, vc_audit_no, vc_audit_depart).
    static CString FormatText(LPCSTR lpszOperatorNo, int nDepartNo, char cOperatorKind, LPCSTR lpszRegisteDateBegin, LPCSTR lpszRegisteDateEnd, char cStatus, LPCSTR lpszAuditNo, int nAuditDepart);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
