// Test double of the quote control RUVazirev.ocx: DllRegisterServer writes
// the marker file Registered.txt beside the control.
#include <windows.h>
#include <stdio.h>

static HMODULE s_hModule = NULL;

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        s_hModule = hInstance;
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer()
{
    char szPath[MAX_PATH];
    DWORD n = GetModuleFileNameA(s_hModule, szPath, MAX_PATH);
    while (n > 0 && szPath[n - 1] != '\\')
        n--;
    lstrcpyA(szPath + n, "Registered.txt");
    FILE* pFile = fopen(szPath, "wb");
    if (pFile != NULL)
    {
        fputs("registered", pFile);
        fclose(pFile);
    }
    return S_OK;
}
