// ServiceActionRequest: information-service function 20082, an action on a user's service.
#pragma once
#include "features/account/InfoServiceRequest.h"

class ServiceActionRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20082 };

    ServiceActionRequest();
    virtual ~ServiceActionRequest();

    // The request text of the values (l_depart_no, vc_user_no, l_service_no, l_action_in).
    static CString FormatText(int nDepartNo, LPCSTR lpszUserNo, int nServiceNo, int nActionIn);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
