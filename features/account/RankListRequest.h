// RankListRequest: information-service function 20012, the grades of a department.
#pragma once
#include "features/account/InfoServiceRequest.h"

class RankListRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20012 };

    RankListRequest();
    virtual ~RankListRequest();

    // The request text of the values (l_depart_no, l_rank_no, c_index_type, l_rank_type, vc_audit_no, vc_audit_depart).
    static CString FormatText(int nDepartNo, int nRankNo, char cIndexType, int nRankType, LPCSTR lpszAuditNo, int nAuditDepart);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
