// CPlaceholderView: the stand-in view of a page whose view class has not
// landed yet. It carries the runtime class of the real name it stands for,
// and its window text and painting read "<system page name> — 尚未实现".
#pragma once
#include "fw/afxwin.h"
#include "pages/CommDataListeners.h"
#include "pages/CommDataWindowParts.h"

class CPlaceholderView : public CView, public ICommDataBatchListener
{
public:
    // The class of the plain placeholder; named ones derive from it.
    static const CRuntimeClass classCPlaceholderView;

    explicit CPlaceholderView(CRuntimeClass* pNamedClass = NULL);
    virtual ~CPlaceholderView();

    // The runtime class of the name it stands for.
    virtual CRuntimeClass* GetRuntimeClass() const;
    // "<page name> — 尚未实现": the page name of its frame, else of the
    // system page whose template shows this view class.
    CString GetPlaceholderText();

protected:
    virtual void OnDraw(CDC* pDC);
    virtual void OnInitialUpdate();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CRuntimeClass* m_pNamedClass;

public:
    // The page frame hands the view the parts of a received packet
    // together, each as "PIM Comm Data" (which it passes by) while it is
    // the same window: it keeps no answer of a packet waiting on others.
    void OnViewCommDataParts(WPARAM wParam, const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataPartsWhileWindow(this, wParam, pParts, nParts);
    }
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataPartsWhileWindow(this, 0, pParts, nParts);
    }
};

// The text a placeholder of the page name shows.
CString MakePlaceholderText(LPCSTR lpszPageName);
