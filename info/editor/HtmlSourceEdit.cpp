// The HTML source window of the information editor.
#include "info/editor/HtmlSourceEdit.h"

CHtmlSourceEdit::CHtmlSourceEdit()
{
    m_hModules[0] = m_hModules[1] = NULL;
}

CHtmlSourceEdit::~CHtmlSourceEdit()
{
    // The window goes before the libraries, because its class procedure lives in the loaded DLL
    // and must still be mapped while the window is destroyed.
    if (m_hWnd != NULL)
        DestroyWindow();
    for (HMODULE& h : m_hModules)
        if (h != NULL)
        {
            ::FreeLibrary(h);
            h = NULL;
        }
}

BOOL CHtmlSourceEdit::Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    LPCSTR pszClass = "RichEdit20A";
    // A library loaded by an earlier call is kept and used again, so each slot owns at most one
    // reference for the destructor to release. The older DLL is tried when the first one can't be
    // loaded.
    if (m_hModules[0] == NULL)
        m_hModules[0] = ::LoadLibraryA("RICHED20.DLL");
    if (m_hModules[0] == NULL)
    {
        if (m_hModules[1] == NULL)
            m_hModules[1] = ::LoadLibraryA("RICHED32.DLL");
        if (m_hModules[1] == NULL)
            return FALSE;
        pszClass = "RICHEDIT";
    }
    return CWnd::CreateEx(dwExStyle, pszClass, NULL, dwStyle, rect, pParentWnd, nID);
}
