/*
 * Builds the text of a four-value request and leaves the reading of the answer to the base class.
 */
#include "features/account/InfoItemOpenedRequest.h"
#include "features/account/InfoServiceText.h"

InfoItemOpenedRequest::InfoItemOpenedRequest() : InfoServiceRequest((short)FUNCTION)
{
}

InfoItemOpenedRequest::~InfoItemOpenedRequest()
{
}

CString InfoItemOpenedRequest::FormatText(int nIndexNo, LPCSTR lpszSendDate, int nServiceNo, LPCSTR lpszZxTitle)
{
    CStringArray values;
    values.Add(InfoValue(nIndexNo));
    values.Add(CString(lpszSendDate));
    values.Add(InfoValue(nServiceNo));
    values.Add(CString(lpszZxTitle));
    // The values must be added in the order of the field names and placeholders: number, text,
    // number, text.
    return FormatInfoServiceText("4,1,l_index_no,l_send_date,l_service_no,vc_zx_title,%d,%s,%d,%s,", values);
}

CString InfoItemOpenedRequest::DefaultText() const
{
    return FormatText(0, "", 0, "");
}

int InfoItemOpenedRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
