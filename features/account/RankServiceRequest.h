// RankServiceRequest: information-service function 20037, the services of a grade.
#pragma once
#include "features/account/InfoServiceRequest.h"

class RankServiceRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20037 };

    RankServiceRequest();
    virtual ~RankServiceRequest();

    // The request text of the values (l_depart_no, l_rank_no, l_service_no, l_title, vc_audit_no, vc_audit_depart).
    static CString FormatText(int nDepartNo, int nRankNo, int nServiceNo, int nTitle, LPCSTR lpszAuditNo, int nAuditDepart);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
