// UserInfoRequest: information-service function 20056, what the service knows of a user.
#pragma once
#include "features/account/InfoServiceRequest.h"

class UserInfoRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20056 };

    UserInfoRequest();
    virtual ~UserInfoRequest();

    // The request text of the values (vc_user_no).
    static CString FormatText(LPCSTR lpszUserNo);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
