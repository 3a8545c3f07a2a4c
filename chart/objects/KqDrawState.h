// CKqDrawState: the mark flag and state values of a drawable, the third
// interface of CKqDrawObj.
#pragma once
#include "fw/afx.h"

class CKqDrawState
{
public:
    virtual ~CKqDrawState() {}
    virtual int IsMarked() const = 0;
    virtual long GetThirdStateValue() const = 0;
    virtual long GetFirstStateValue() const = 0;
    virtual void Mark() = 0;
    virtual void Unmark() = 0;
    virtual void HookStateOne(int nA) = 0;
    virtual BOOL QueryStateTwo(int nA, int nB) = 0;
    virtual int QueryStateOne(int nA) = 0;
    virtual void HookStateTwo(int nA, int nB) = 0;
};
