// InfoItemOpenedRequest: information-service function 20096, the note that an information item was opened.
#pragma once
#include "features/account/InfoServiceRequest.h"

class InfoItemOpenedRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20096 };

    InfoItemOpenedRequest();
    virtual ~InfoItemOpenedRequest();

    // The request text of the values (l_index_no, l_send_date, l_service_no, vc_zx_title).
    static CString FormatText(int nIndexNo, LPCSTR lpszSendDate, int nServiceNo, LPCSTR lpszZxTitle);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
