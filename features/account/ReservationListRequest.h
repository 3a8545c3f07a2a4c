// ReservationListRequest: information-service function 20105, the columns open for reservation.
#pragma once
#include "features/account/InfoServiceRequest.h"

class ReservationListRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20105 };

    ReservationListRequest();
    virtual ~ReservationListRequest();

    // The request text of the values (l_reservation_no).
    static CString FormatText(int nReservationNo);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
