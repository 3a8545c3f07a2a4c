// Shared main of the test executables.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>
#include <stdlib.h>
#include <string>

namespace {

// Tests run side by side in one Wine prefix: each test executable keeps its
// registry writes under a user key of its own, so that a display-settings
// object going away in one test never writes into a key another test reads.
// Tests that read what the programs they start wrote there (the programs
// use the real key) say so with TORQU_REAL_USER_KEY=1.
void UseOwnUserKey()
{
    const char* pszReal = getenv("TORQU_REAL_USER_KEY");
    if (pszReal != NULL && pszReal[0] == '1')
        return;
    char szExe[MAX_PATH] = "";
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strKey = std::string("Software\\TorquTests\\") + PathFindFileNameA(szExe);
    SHDeleteKeyA(HKEY_CURRENT_USER, strKey.c_str());
    HKEY hKey = NULL;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) == ERROR_SUCCESS)
    {
        RegOverridePredefKey(HKEY_CURRENT_USER, hKey);  // the handle stays open for the run
    }
}

} // namespace

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    UseOwnUserKey();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
