// UserServiceRequest: information-service function 20054, the information services of a user (the column tree).
#pragma once
#include "features/account/InfoServiceRequest.h"

class UserServiceRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20054 };

    UserServiceRequest();
    virtual ~UserServiceRequest();

    // The request text of the values (l_depart_no, vc_user_no, l_crc_zx).
    static CString FormatText(int nDepartNo, LPCSTR lpszUserNo, int nCrcZx);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
