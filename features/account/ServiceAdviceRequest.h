// ServiceAdviceRequest: information-service function 20098, a user's advice on a service.
#pragma once
#include "features/account/InfoServiceRequest.h"

class ServiceAdviceRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20098 };

    ServiceAdviceRequest();
    virtual ~ServiceAdviceRequest();

    // The request text of the values (l_depart_no, vc_user_no, l_service_no, vc_advice, vc_tel_no, vc_e_mail, l_action_in).
    static CString FormatText(int nDepartNo, LPCSTR lpszUserNo, int nServiceNo, LPCSTR lpszAdvice, LPCSTR lpszTelNo, LPCSTR lpszEMail, int nActionIn);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
