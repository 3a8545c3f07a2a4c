/*
 * Builds a request text that carries one value, the operator number, and passes answers on to
 * InfoServiceRequest.
 */
#include "features/account/OperatorMenuRequest.h"
#include "features/account/InfoServiceText.h"

OperatorMenuRequest::OperatorMenuRequest() : InfoServiceRequest((short)FUNCTION)
{
}

OperatorMenuRequest::~OperatorMenuRequest()
{
}

CString OperatorMenuRequest::FormatText(LPCSTR lpszOperatorNo)
{
    CStringArray values;
    values.Add(CString(lpszOperatorNo));
    // One name, one placeholder and one value must stay in step with the leading 1.
    return FormatInfoServiceText("1,1,vc_operator_no,%s,", values);
}

CString OperatorMenuRequest::DefaultText() const
{
    return FormatText("");
}

int OperatorMenuRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
