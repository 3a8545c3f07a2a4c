// CNamedObj: a display name with its two accessors; a base of the chart
// objects and of the grid and report table classes.
#pragma once
#include "fw/afx.h"

class CNamedObj
{
public:
    virtual ~CNamedObj() {}
    // A null text is ignored.
    virtual void SetName(LPCSTR lpszName);
    virtual CString GetName() const;

protected:
    CString m_strName;
};
