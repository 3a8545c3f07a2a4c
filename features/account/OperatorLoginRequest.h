// OperatorLoginRequest: information-service function 20020, an operator's login.
#pragma once
#include "features/account/InfoServiceRequest.h"

class OperatorLoginRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20020 };

    OperatorLoginRequest();
    virtual ~OperatorLoginRequest();

    // The request text of the values (l_depart_no, vc_operator_no, vc_passwords).
    static CString FormatText(int nDepartNo, LPCSTR lpszOperatorNo, LPCSTR lpszPasswords);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
