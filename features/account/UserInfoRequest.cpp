/*
 * Builds the one-value request text for a user number and leaves reading the answer to the base
 * class; DefaultText takes the same path with an empty number.
 */
#include "features/account/UserInfoRequest.h"
#include "features/account/InfoServiceText.h"

UserInfoRequest::UserInfoRequest() : InfoServiceRequest((short)FUNCTION)
{
}

UserInfoRequest::~UserInfoRequest()
{
}

CString UserInfoRequest::FormatText(LPCSTR lpszUserNo)
{
    CStringArray values;
    values.Add(CString(lpszUserNo));
    return FormatInfoServiceText("1,1,vc_user_no,%s,", values);
}

CString UserInfoRequest::DefaultText() const
{
    return FormatText("");
}

int UserInfoRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
