/*
 * Builds the seven-value text that sends a user's advice on a service; InfoServiceRequest reads
 * the answer.
 */
#include "features/account/ServiceAdviceRequest.h"
#include "features/account/InfoServiceText.h"

ServiceAdviceRequest::ServiceAdviceRequest() : InfoServiceRequest((short)FUNCTION)
{
}

ServiceAdviceRequest::~ServiceAdviceRequest()
{
}

CString ServiceAdviceRequest::FormatText(int nDepartNo, LPCSTR lpszUserNo, int nServiceNo, LPCSTR lpszAdvice, LPCSTR lpszTelNo, LPCSTR lpszEMail, int nActionIn)
{
    CStringArray values;
    values.Add(InfoValue(nDepartNo));
    values.Add(CString(lpszUserNo));
    values.Add(InfoValue(nServiceNo));
    // The advice comes before telephone and mail, whereas ReservationRequest puts its comments
    // after them; the two seven-value lists have the same conversions but are not interchangeable.
    values.Add(CString(lpszAdvice));
    values.Add(CString(lpszTelNo));
    values.Add(CString(lpszEMail));
    values.Add(InfoValue(nActionIn));
    return FormatInfoServiceText("7,1,l_depart_no,vc_user_no,l_service_no,vc_advice,vc_tel_no,vc_e_mail,l_action_in,%d,%s,%d,%s,%s,%s,%d,", values);
}

CString ServiceAdviceRequest::DefaultText() const
{
    return FormatText(10000, "", 0, "", "", "", 1);
}

int ServiceAdviceRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
