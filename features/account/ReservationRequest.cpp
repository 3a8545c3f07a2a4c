/*
 * Builds the seven-value text that reserves an information column for a user, with contact details
 * and comments; InfoServiceRequest reads the answer.
 */
#include "features/account/ReservationRequest.h"
#include "features/account/InfoServiceText.h"

ReservationRequest::ReservationRequest() : InfoServiceRequest((short)FUNCTION)
{
}

ReservationRequest::~ReservationRequest()
{
}

CString ReservationRequest::FormatText(int nDepartNo, LPCSTR lpszUserNo, int nReservationNo, LPCSTR lpszTelNo, LPCSTR lpszEMail, LPCSTR lpszComments, int nActionIn)
{
    CStringArray values;
    values.Add(InfoValue(nDepartNo));
    values.Add(CString(lpszUserNo));
    values.Add(InfoValue(nReservationNo));
    // Three texts in a row share the conversion %s, so a mix-up would not show in the format; the
    // order has to be that of vc_tel_no, vc_e_mail, vc_comments.
    values.Add(CString(lpszTelNo));
    values.Add(CString(lpszEMail));
    values.Add(CString(lpszComments));
    values.Add(InfoValue(nActionIn));
    return FormatInfoServiceText("7,1,l_depart_no,vc_user_no,l_reservation_no,vc_tel_no,vc_e_mail,vc_comments,l_action_in,%d,%s,%d,%s,%s,%s,%d,", values);
}

CString ReservationRequest::DefaultText() const
{
    return FormatText(10000, "", 0, "", "", "", 1);
}

int ReservationRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
