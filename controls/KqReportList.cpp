// The report list of the combined analysis dialog.
#include "controls/KqReportList.h"
#include "controls/DisplayColors.h"

// Sets up a report-style list when its window is created and manages an optional header object.
// OnCreate gives the list its images, styles and background, and AttachHeader subclasses the
// header window with an object the list owns. ReleaseHeader undoes that from OnDestroy and again
// from the destructor, where it does nothing if the header is already gone.
BEGIN_MESSAGE_MAP(CKqReportList, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CKqReportList::CKqReportList() : m_pHeader(NULL) {}

CKqReportList::~CKqReportList()
{
    ReleaseHeader();
}

int CKqReportList::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CListCtrl::OnCreate(lpcs) == -1)
        return -1;
    if (m_images.GetSafeHandle() == NULL)
    {
        m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
        SetImageList(&m_images, LVSIL_SMALL);
        SetExtendedStyle(GetExtendedStyle() | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    }
    LineStyleItem* pBack = GetDisplaySettings()->GetColorMember(KIT_COLOR_LIST_BACKGROUND);
    SetBkColor(pBack != NULL ? pBack->m_crColor : RGB(255, 255, 255));
    return 0;
}

void CKqReportList::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
}

BOOL CKqReportList::AttachHeader(CWnd* pOwner)
{
    // A second call returns FALSE and keeps the first header and its owner.
    if (m_pHeader != NULL || m_hWnd == NULL)
        return FALSE;
    HWND hHeader = ::GetDlgItem(m_hWnd, 0);
    if (hHeader == NULL)
        hHeader = (HWND)SendMessage(LVM_GETHEADER);
    if (hHeader == NULL)
        return FALSE;
    m_pHeader = new CKqReportHeader(pOwner);
    // On failure the object is freed and the pointer cleared, so a non-null m_pHeader means an
    // attached header.
    if (!m_pHeader->SubclassWindow(hHeader))
    {
        delete m_pHeader;
        m_pHeader = NULL;
        return FALSE;
    }
    return TRUE;
}

void CKqReportList::ReleaseHeader()
{
    if (m_pHeader == NULL)
        return;
    // The header window belongs to the list control, so it is given back its own window procedure
    // before the object is deleted.
    if (m_pHeader->m_hWnd != NULL)
        m_pHeader->UnsubclassWindow();
    delete m_pHeader;
    m_pHeader = NULL;
}

void CKqReportList::OnDestroy()
{
    CListCtrl::OnDestroy();
    ReleaseHeader();
}
