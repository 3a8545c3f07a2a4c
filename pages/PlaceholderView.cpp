// The placeholder view.
#include "pages/PlaceholderView.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/SystemPages.h"

// The runtime class is written out by hand. Its create function is NULL, so CreateObject cannot
// make a plain placeholder; its base is CView, which keeps IsKindOf working for views.
const CRuntimeClass CPlaceholderView::classCPlaceholderView = {
    "CPlaceholderView", (int)sizeof(CPlaceholderView), 0xFFFF, NULL, RUNTIME_CLASS(CView), NULL, NULL
};

BEGIN_MESSAGE_MAP(CPlaceholderView, CView)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CString MakePlaceholderText(LPCSTR lpszPageName)
{
    return CString(lpszPageName) + " — 尚未实现";
}

CPlaceholderView::CPlaceholderView(CRuntimeClass* pNamedClass) : m_pNamedClass(pNamedClass) {}

CPlaceholderView::~CPlaceholderView() {}

// Answering with the named class makes IsKindOf and class comparisons treat the placeholder as the
// view it stands for.
CRuntimeClass* CPlaceholderView::GetRuntimeClass() const
{
    return m_pNamedClass != NULL ? m_pNamedClass : RUNTIME_CLASS(CPlaceholderView);
}

CString CPlaceholderView::GetPlaceholderText()
{
    CString strName;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
        strName = ((CKqChildFrame*)pFrame)->GetPageDefineRef().name;
    // Runs while no name is found: a template whose view class is the named class gives the page
    // name. Failing that, the class name itself is used.
    for (int i = 0; strName.IsEmpty() && i < GetSystemPageCount(); i++)
    {
        CKqMultiDocTemplate* pTemplate = FindPageTemplate(GetSystemPageTypeAt(i));
        if (pTemplate != NULL && pTemplate->m_pViewClass == m_pNamedClass)
            strName = GetSystemPageName(GetSystemPageTypeAt(i));
    }
    if (strName.IsEmpty() && m_pNamedClass != NULL)
        strName = m_pNamedClass->m_lpszClassName;
    return MakePlaceholderText(strName);
}

int CPlaceholderView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetWindowText(GetPlaceholderText());
    return 0;
}

void CPlaceholderView::OnInitialUpdate()
{
    // The text is set again because the frame may have received its page definition after
    // OnCreate.
    SetWindowText(GetPlaceholderText());
    CView::OnInitialUpdate();
}

BOOL CPlaceholderView::OnEraseBkgnd(CDC*)
{
    // OnDraw fills the whole client area, so erasing first would just add flicker.
    return TRUE;
}

void CPlaceholderView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(0, 0, 0));
    CFont font;
    font.CreatePointFont(160, "宋体", pDC);
    CFont* pOld = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 0));
    CString strText;
    // The window text is what gets painted, so a change of title changes the picture at the next
    // draw.
    GetWindowText(strText);
    pDC->DrawText(strText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old font goes back before the local font is destroyed, as a font still selected cannot
    // be deleted.
    pDC->SelectObject(pOld);
}
