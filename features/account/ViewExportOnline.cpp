#include "features/account/ViewExportOnline.h"
#include "features/account/ExpertQaItem.h"
#include "base/RegisteredMessages.h"
#include "info/advanced/InfoTextCtrl.h"
#include "pages/PageViewClasses.h"

IMPLEMENT_DYNCREATE(CViewExportOnline, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewExportOnline, CViewCutPage)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_RBUTTONUP()
    ON_REGISTERED_MESSAGE(g_nMsgInfoModuleOperate, OnInfoModuleOperate)
END_MESSAGE_MAP()

void RegisterExpertPageView()
{
    RegisterPageViewClass(RUNTIME_CLASS(CViewExportOnline));
}

CViewExportOnline::CViewExportOnline() : m_pTextWindow(NULL)
{
}

CViewExportOnline::~CViewExportOnline()
{
}

int CViewExportOnline::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CViewCutPage::OnCreate(lpcs) == -1)
        return -1;
    m_pTextWindow = new CInfoTextCtrl;
    if (!m_pTextWindow->CreatePane(this))
    {
        delete m_pTextWindow;
        m_pTextWindow = NULL;
    }
    ReloadStore(-1);
    return 0;
}

void CViewExportOnline::OnDestroy()
{
    if (m_pTextWindow != NULL && m_pTextWindow->m_hWnd != NULL)
        m_pTextWindow->DestroyWindow();   // the text view deletes itself with its window
    m_pTextWindow = NULL;
    CViewCutPage::OnDestroy();
}

void CViewExportOnline::OnDraw(CDC*)
{
}

void CViewExportOnline::BuildContextMenu(UINT, int, int)
{
}

void CViewExportOnline::OnRButtonUp(UINT, CPoint)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL)
        pMain->SetFocus();
}

void CViewExportOnline::ReloadStore(long lDate)
{
    if (m_pTextWindow == NULL || m_pTextWindow->m_hWnd == NULL)
        return;
    int nSize = 0;
    long lStoreDate = 0;
    char* pText = LoadQaStoreText(&nSize, &lStoreDate);
    if ((lDate == -1 || lDate == lStoreDate) && pText != NULL && pText[0] != '\0')
        m_pTextWindow->SetInfoText(pText);
    else
        m_pTextWindow->SetInfoText("");
    m_pTextWindow->Invalidate();
    delete[] pText;
}

void CViewExportOnline::ReloadData()
{
    ReloadStore(-1);
}

void CViewExportOnline::LayoutText()
{
    if (m_pTextWindow == NULL || m_pTextWindow->m_hWnd == NULL || m_hWnd == NULL)
        return;
    CRect rect;
    GetContentRect(rect);
    m_pTextWindow->MoveWindow(&rect);
}

void CViewExportOnline::LayoutPage(RECT rect, int nValue)
{
    CViewCutPage::LayoutPage(rect, nValue);
    LayoutText();
}

void CViewExportOnline::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    LayoutText();
}

LRESULT CViewExportOnline::OnInfoModuleOperate(WPARAM wParam, LPARAM lParam)
{
    if (m_pTextWindow == NULL || m_pTextWindow->m_hWnd == NULL)
        return -1;
    switch ((int)wParam)
    {
    case EXPERT_OPERATE_RELOAD:
        ReloadStore((long)lParam);
        return 0;
    case EXPERT_OPERATE_APPEND:
    {
        LPCSTR lpszText = (LPCSTR)lParam;
        if (lpszText == NULL)
            return -1;
        m_pTextWindow->SetInfoText(m_pTextWindow->GetInfoText() + "\r\n" + lpszText);
        return 0;
    }
    default:
        return 0;
    }
}
