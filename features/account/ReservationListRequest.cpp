/*
 * Builds a request that carries a single number, the reservation number, and passes the answer on
 * to InfoServiceRequest.
 */
#include "features/account/ReservationListRequest.h"
#include "features/account/InfoServiceText.h"

ReservationListRequest::ReservationListRequest() : InfoServiceRequest((short)FUNCTION)
{
}

ReservationListRequest::~ReservationListRequest()
{
}

CString ReservationListRequest::FormatText(int nReservationNo)
{
    CStringArray values;
    values.Add(InfoValue(nReservationNo));
    // One value means a leading count of 1, one name and one conversion, with a comma after the
    // last as well.
    return FormatInfoServiceText("1,1,l_reservation_no,%d,", values);
}

CString ReservationListRequest::DefaultText() const
{
    return FormatText(0);
}

int ReservationListRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
