/*
 * Builds the four-value text for an action on a user's service; DefaultText uses the same
 * FormatText, and InfoServiceRequest reads the answer.
 */
#include "features/account/ServiceActionRequest.h"
#include "features/account/InfoServiceText.h"

ServiceActionRequest::ServiceActionRequest() : InfoServiceRequest((short)FUNCTION)
{
}

ServiceActionRequest::~ServiceActionRequest()
{
}

CString ServiceActionRequest::FormatText(int nDepartNo, LPCSTR lpszUserNo, int nServiceNo, int nActionIn)
{
    CStringArray values;
    values.Add(InfoValue(nDepartNo));
    values.Add(CString(lpszUserNo));
    // Service number and action both use %d, so their order here alone decides which name each one
    // lands under.
    values.Add(InfoValue(nServiceNo));
    values.Add(InfoValue(nActionIn));
    return FormatInfoServiceText("4,1,l_depart_no,vc_user_no,l_service_no,l_action_in,%d,%s,%d,%d,", values);
}

CString ServiceActionRequest::DefaultText() const
{
    return FormatText(10000, "", 0, 1);
}

int ServiceActionRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
