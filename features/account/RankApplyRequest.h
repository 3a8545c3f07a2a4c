// RankApplyRequest: information-service function 20030, a grade application.
#pragma once
#include "features/account/InfoServiceRequest.h"

class RankApplyRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20030 };

    RankApplyRequest();
    virtual ~RankApplyRequest();

    // The request text of the values (l_depart_no, vc_user_no, c_fee_type, en_rank_fee, c_application_type, vc_origin_rank, vc_rank_no, c_state, c_service_type, l_action_in).
    static CString FormatText(int nDepartNo, LPCSTR lpszUserNo, char cFeeType, LPCSTR lpszRankFee, char cApplicationType, LPCSTR lpszOriginRank, LPCSTR lpszRankNo, char cState, char cServiceType, int nActionIn);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
