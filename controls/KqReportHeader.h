// CKqReportHeader: the header subclass of the report list; it behaves as
// the standard header control.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"

class CKqReportHeader : public CHeaderCtrl
{
public:
    explicit CKqReportHeader(CWnd* pOwner) : m_pOwner(pOwner) {}
    CWnd* GetOwnerList() const { return m_pOwner; }

protected:
    CWnd* m_pOwner;
};
