// OperatorMenuRequest: information-service function 20010, the menus of an operator.
#pragma once
#include "features/account/InfoServiceRequest.h"

class OperatorMenuRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20010 };

    OperatorMenuRequest();
    virtual ~OperatorMenuRequest();

    // The request text of the values (vc_operator_no).
    static CString FormatText(LPCSTR lpszOperatorNo);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
