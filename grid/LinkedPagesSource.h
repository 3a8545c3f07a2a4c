// CLinkedPagesSource: what the linked-pages chooser (CDlgDisplayField on
// template 30850) edits for the split view that opens it: the view's name,
// the other named page views of its page frame, and which of them it links.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class CLinkedPagesSource
{
public:
    virtual ~CLinkedPagesSource() {}
    // The name put into the dialog's caption.
    virtual CString GetOwnerName() = 0;
    // The page views the owner may link, in the frame's order: their names
    // and view numbers.
    virtual void GetPages(CStringArray& names, CDWordArray& numbers) = 0;
    // The view numbers linked now.
    virtual void GetLinks(CDWordArray& numbers) = 0;
    // Stores the new links (the page store's key of the owner's number).
    virtual void SetLinks(const CDWordArray& numbers) = 0;
};
