// A toolbar's saved layout (the block of "Toolbar Setting": two options,
// then the control's button records) restored by the toolbar control
// through the extended toolbar's restore notifications.
#include "FuzzHelpers.h"
#include "controls/PageToolBar.h"

#include <commctrl.h>

using namespace fuzz;

namespace {

// Stays NULL when the process already has an application object, so teardown's delete then does
// nothing and that object is left alone.
CWinApp* g_pApp = NULL;
std::string g_strFolder;
CWnd* g_pParent = NULL;
CPageToolBar* g_pBar = NULL;
const UINT kIds[] = {41000, 41001, 0, 41002, 41003, 41004, 0, 41005};

void ToolBarStateSeeds(std::vector<Bytes>& seeds)
{
    for (int nButtons : {0, 1, 5, 8})
    {
        Bytes b;
        Add(b, (int32_t)0);
        Add(b, (int32_t)2);
        // Three and eight share no factor, so the step reaches each index once before repeating:
        // 0, 3, 6, 1, 4, 7, 2, 5. The five-button seed thus holds 41000, 41002, 0, 41001, 41003,
        // and the eight-button seed is the whole set reordered.
        for (int i = 0; i < nButtons; ++i)
            Add(b, (int32_t)kIds[(i * 3) % 8]);
        seeds.push_back(b);
    }
    // Four bytes only, so the block ends before its second option.
    Bytes shortBlock;
    Add(shortBlock, (int32_t)1);
    seeds.push_back(shortBlock);
}

void ToolBarStateSetUp()
{
    g_strFolder = MakeWorkFolder("fuzztoolbarstate");
    if (AfxGetApp() == NULL)
    {
        g_pApp = new CWinApp("Torqu");
        // The application object releases this string with free, so the replacement has to come
        // from _strdup and not be a literal or the std::string's buffer.
        free((void*)g_pApp->m_pszProfileName);
        g_pApp->m_pszProfileName = _strdup((g_strFolder + "Torqu.ini").c_str());
    }
    g_pParent = new CWnd;
    g_pParent->CreateEx(0, AfxRegisterWndClass(0), "fuzz", WS_POPUP, CRect(0, 0, 400, 60), NULL, 0);
    g_pBar = new CPageToolBar;
    g_pBar->CreateEx(g_pParent, TBSTYLE_FLAT);
    g_pBar->SetButtons(kIds, 8);
    g_pBar->m_nToolBarId = 3999;
    g_pBar->InitButtons();
}

void ToolBarStateTearDown()
{
    // The value is deleted while the bar still exists, because the bar supplies both the key and
    // the value name.
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, g_pBar->m_strRegistryKey, 0, KEY_WRITE, &hKey) == ERROR_SUCCESS)
    {
        ::RegDeleteValueA(hKey, g_pBar->GetStateValueName());
        ::RegCloseKey(hKey);
    }
    delete g_pBar;
    g_pBar = NULL;
    g_pParent->DestroyWindow();
    delete g_pParent;
    g_pParent = NULL;
    delete g_pApp;
    g_pApp = NULL;
    RemoveWorkFolder(g_strFolder);
}

void RunToolBarState(const BYTE* pData, size_t nSize)
{
    // The control restores from the registry and not from memory, so each input is first stored
    // there, cut to 4096 bytes.
    HKEY hKey = NULL;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, g_pBar->m_strRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                          NULL, &hKey, NULL) != ERROR_SUCCESS)
        return;
    ::RegSetValueExA(hKey, g_pBar->GetStateValueName(), 0, REG_BINARY, pData, (DWORD)std::min<size_t>(nSize, 4096));
    ::RegCloseKey(hKey);
    TBSAVEPARAMSA params = {HKEY_CURRENT_USER, g_pBar->m_strRegistryKey, g_pBar->GetStateValueName()};
    // FALSE asks for a restore, TRUE would save. The call returns only when the restore is done,
    // so params can live on the stack.
    g_pBar->SendMessage(TB_SAVERESTOREA, FALSE, (LPARAM)&params);
    // back to the bar's own buttons for the next input
    g_pBar->SetButtons(kIds, 8);
}

} // namespace

FUZZ_TARGET(toolbarstate, "ini.toolbarstate", "ini", ToolBarStateSeeds, RunToolBarState, ToolBarStateSetUp,
            ToolBarStateTearDown);
