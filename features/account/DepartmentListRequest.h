// DepartmentListRequest: information-service function 20027, the departments.
#pragma once
#include "features/account/InfoServiceRequest.h"

class DepartmentListRequest : public InfoServiceRequest
{
public:
    enum { FUNCTION = 20027 };

    DepartmentListRequest();
    virtual ~DepartmentListRequest();

    // The request text of the values (l_company_no, l_depart_no, vc_branch_no, vc_region_no, vc_audit_no, vc_audit_depart).
    static CString FormatText(int nCompanyNo, int nDepartNo, LPCSTR lpszBranchNo, LPCSTR lpszRegionNo, LPCSTR lpszAuditNo, int nAuditDepart);
    virtual CString DefaultText() const;
    virtual int ParseAnswer(const BYTE* pInner, int nSize);
};
