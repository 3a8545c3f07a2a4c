// CTextCharFilter: the character filter of a CText; its first virtual
// function decides whether a typed character is taken.
#pragma once
#include "fw/afxwin.h"

class CTextCharFilter
{
public:
    // Nonzero lets the character through.
    virtual BOOL AcceptChar(UINT nChar) = 0;
    virtual ~CTextCharFilter() {}
};
