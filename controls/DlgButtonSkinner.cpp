// Skinning the push buttons of a dialog.
#include "controls/DlgButtonSkinner.h"
#include "controls/PimShadeButton.h"

// Gives the plain push buttons of a dialog a shaded look by subclassing them with CPimShadeButton
// objects. Attach walks the direct children and SkinControl decides on each; m_buttons maps the
// window handle to the object, which this class owns. Detach, Unskin or the destructor releases
// the window and deletes the object.
CDlgButtonSkinner::CDlgButtonSkinner() : m_buttons(10)
{
}

CDlgButtonSkinner::~CDlgButtonSkinner()
{
    // objects whose windows went away without a Detach
    POSITION pos = m_buttons.GetStartPosition();
    while (pos != NULL)
    {
        void* hWnd;
        void* p;
        // Moves pos on to the next entry, so the object can be deleted within the loop.
        m_buttons.GetNextAssoc(pos, hWnd, p);
        CPimShadeButton* pButton = (CPimShadeButton*)p;
        if (pButton->m_hWnd != NULL)
            pButton->UnsubclassWindow();
        delete pButton;
    }
    m_buttons.RemoveAll();
}

CPimShadeButton* CDlgButtonSkinner::Lookup(HWND hButton) const
{
    void* p = NULL;
    return m_buttons.Lookup(hButton, p) ? (CPimShadeButton*)p : NULL;
}

void CDlgButtonSkinner::Attach(HWND hDlg)
{
    if (hDlg == NULL)
        return;
    for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        if (!(::GetWindowLong(hChild, GWL_STYLE) & WS_CHILD))
            continue;
        char szClass[65];
        ::GetClassName(hChild, szClass, 64);
        // Nested dialogs are left out, and their children are not visited.
        if (lstrcmp(szClass, "#32770") != 0)
            SkinControl(hChild, szClass);
    }
}

BOOL CDlgButtonSkinner::SkinControl(HWND hWnd, LPCTSTR lpszClass)
{
    // A window that already has a permanent CWnd, or is skinned already, cannot be subclassed a
    // second time.
    if (hWnd == NULL || CWnd::FromHandlePermanent(hWnd) != NULL || Lookup(hWnd) != NULL)
        return FALSE;
    char szClass[65];
    if (lpszClass == NULL)
    {
        ::GetClassName(hWnd, szClass, 64);
        lpszClass = szClass;
    }
    if (lstrcmpi(lpszClass, "Button") != 0)
        return FALSE;

    const DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    const DWORD dwType = dwStyle & BS_TYPEMASK;
    // Only push-button types get through: the bit tests also catch BS_CHECKBOX (2), BS_RADIOBUTTON
    // (4) and BS_AUTO3STATE (6), while BS_DEFPUSHBUTTON (1) passes.
    if (dwType == BS_OWNERDRAW || dwType == BS_GROUPBOX || (dwStyle & BS_FLAT) || dwType == BS_AUTOCHECKBOX ||
        (dwStyle & 0x2) || dwType == BS_3STATE || dwType == BS_AUTORADIOBUTTON || (dwStyle & 0x4))
        return FALSE;

    CPimShadeButton* pButton = new CPimShadeButton;
    if (!pButton->SubclassButton(hWnd))
    {
        delete pButton;
        return FALSE;
    }
    m_buttons.SetAt(hWnd, pButton);
    return TRUE;
}

BOOL CDlgButtonSkinner::Unskin(HWND hButton)
{
    CPimShadeButton* pButton = Lookup(hButton);
    if (pButton == NULL)
        return FALSE;
    // The window gets its former procedure back before the object goes.
    if (pButton->m_hWnd != NULL)
        pButton->UnsubclassWindow();
    m_buttons.RemoveKey(hButton);
    delete pButton;
    return TRUE;
}

void CDlgButtonSkinner::Detach(HWND hDlg)
{
    if (m_buttons.IsEmpty() || hDlg == NULL)
        return;
    for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (::GetWindowLong(hChild, GWL_STYLE) & WS_CHILD)
            Unskin(hChild);
}
