// ReservationRequest: information-service function 20100, a reservation of an information column.
#pragma once
#include "features/account/InfoServiceRequest.h"

class ReservationRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20100 };

    ReservationRequest();
    virtual ~ReservationRequest();

    // The request text of the values (l_depart_no, vc_user_no, l_reservation_no, vc_tel_no, vc_e_mail, vc_comments, l_action_in).
    static CString FormatText(int nDepartNo, LPCSTR lpszUserNo, int nReservationNo, LPCSTR lpszTelNo, LPCSTR lpszEMail, LPCSTR lpszComments, int nActionIn);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
