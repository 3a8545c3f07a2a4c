// RankByIndexRequest: information-service function 20111, the grade that an index value reaches.
#pragma once
#include "features/account/InfoServiceRequest.h"

class RankByIndexRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20111 };

    RankByIndexRequest();
    virtual ~RankByIndexRequest();

    // The request text of the values (l_depart_no, vc_user_no, en_index).
    static CString FormatText(int nDepartNo, LPCSTR lpszUserNo, float fIndex);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
