// OperatorServiceRequest: information-service function 20061, the services of an operator.
#pragma once
#include "features/account/InfoServiceRequest.h"

class OperatorServiceRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20061 };

    OperatorServiceRequest();
    virtual ~OperatorServiceRequest();

    // The request text of the values (c_func_type, vc_operator_no, l_service_no, vc_audit_no, vc_audit_depart).
    static CString FormatText(BYTE cFuncType, LPCSTR lpszOperatorNo, int nServiceNo, LPCSTR lpszAuditNo, int nAuditDepart);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
