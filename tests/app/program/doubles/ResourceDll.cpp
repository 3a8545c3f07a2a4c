// Test double of the resource library ResourceDll.dll: PimLoad writes its
// arguments to PimLoad.txt beside the DLL ("<folder>|<value>").
#include <windows.h>
#include <stdio.h>

static HMODULE s_hModule = NULL;

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        s_hModule = hInstance;
    return TRUE;
}

extern "C" __declspec(dllexport) int WINAPI PimGetFile(const char*, int)
{
    return 0;
}

extern "C" __declspec(dllexport) int WINAPI PimLoad(const char* pszFolder, int nValue)
{
    char szPath[MAX_PATH];
    DWORD n = GetModuleFileNameA(s_hModule, szPath, MAX_PATH);
    while (n > 0 && szPath[n - 1] != '\\')
        n--;
    lstrcpyA(szPath + n, "PimLoad.txt");
    FILE* pFile = fopen(szPath, "wb");
    if (pFile == NULL)
        return 0;
    fprintf(pFile, "%s|%d", pszFolder != NULL ? pszFolder : "(null)", nValue);
    fclose(pFile);
    return 1;
}
