/*
 * Gives a list control its fixed look whether its window is created or bound to an existing one,
 * since both paths end in TakeLook. TakeLook may run more than once for a list: the image list is
 * created only the first time.
 */
#include "controls/IconListCtrl.h"

IMPLEMENT_DYNAMIC(CIconListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CIconListCtrl, CListCtrl)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {
// Subitem images and grid lines.
const DWORD ICON_LIST_STYLE = 0x30;
} // namespace

CIconListCtrl::CIconListCtrl()
{
}

CIconListCtrl::~CIconListCtrl()
{
}

void CIconListCtrl::TakeLook()
{
    if (m_images.m_hImageList == NULL)
        m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4);
    SetImageList(&m_images, LVSIL_SMALL);
    SetExtendedStyle(GetExtendedStyle() | ICON_LIST_STYLE);
    SetBkColor(::GetSysColor(COLOR_WINDOW));
}

void CIconListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    TakeLook();
}

int CIconListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    TakeLook();
    return 0;
}

BOOL CIconListCtrl::SubclassHeader()
{
    // A CWnd can be bound to one window only, so a second call just reports success.
    if (m_header.m_hWnd != NULL)
        return TRUE;
    HWND hHeader = (HWND)SendMessage(LVM_GETHEADER, 0, 0);
    return hHeader != NULL && m_header.SubclassWindow(hHeader);
}
