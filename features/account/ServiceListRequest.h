// ServiceListRequest: information-service function 20018, the information services.
#pragma once
#include "features/account/InfoServiceRequest.h"

class ServiceListRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20018 };

    ServiceListRequest();
    virtual ~ServiceListRequest();

    // The request text of the values (l_service_no, vc_audit_no, vc_audit_depart).
    static CString FormatText(int nServiceNo, LPCSTR lpszAuditNo, int nAuditDepart);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
