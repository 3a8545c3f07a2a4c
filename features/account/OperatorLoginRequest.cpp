/*
 * Builds the login request text from a department number, an operator number and a password, and
 * leaves the answer to InfoServiceRequest. DefaultText is the same text with empty operator and
 * password.
 */
#include "features/account/OperatorLoginRequest.h"
#include "features/account/InfoServiceText.h"

OperatorLoginRequest::OperatorLoginRequest() : InfoServiceRequest((short)FUNCTION)
{
}

OperatorLoginRequest::~OperatorLoginRequest()
{
}

CString OperatorLoginRequest::FormatText(int nDepartNo, LPCSTR lpszOperatorNo, LPCSTR lpszPasswords)
{
    CStringArray values;
    // The department comes first here, matching l_depart_no and the %d that opens the
    // placeholders.
    values.Add(InfoValue(nDepartNo));
    values.Add(CString(lpszOperatorNo));
    values.Add(CString(lpszPasswords));
    return FormatInfoServiceText("3,1,l_depart_no,vc_operator_no,vc_passwords,%d,%s,%s,", values);
}

CString OperatorLoginRequest::DefaultText() const
{
    return FormatText(10000, "", "");
}

int OperatorLoginRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
