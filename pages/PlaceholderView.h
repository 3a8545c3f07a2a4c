// CPlaceholderView: the stand-in view of a page whose view class has not
// landed yet. It carries the runtime class of the real name it stands for,
// and its window text and painting read "<system page name> — 尚未实现".
#pragma once
#include "fw/afxwin.h"
#include "pages/CommDataWindowParts.h"

class CPlaceholderView : public CView, public TWindowCommDataParts<CPlaceholderView>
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
};

// The text a placeholder of the page name shows.
CString MakePlaceholderText(LPCSTR lpszPageName);
