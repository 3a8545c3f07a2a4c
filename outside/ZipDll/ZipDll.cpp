// The export of ZipDll.dll (see base/ZipDll.h for the loader and the
// contract of UnZip).
#include "ZipArchive.h"

namespace
{
std::wstring WideOf(LPCSTR lpsz)
{
    std::wstring s;
    if (lpsz == NULL || *lpsz == '\0')
        return s;
    const int n = MultiByteToWideChar(CP_ACP, 0, lpsz, -1, NULL, 0);
    if (n <= 1)
        return s;
    s.resize(n - 1);
    MultiByteToWideChar(CP_ACP, 0, lpsz, -1, &s[0], n);
    return s;
}
} // namespace

// Unpacks the archive into the existing folder: nonzero only when every
// entry was written. Nothing is written unless every name is safe.
extern "C" int WINAPI UnZip(LPCSTR lpszArchive, LPCSTR lpszFolder)
{
    const std::wstring strArchive = WideOf(lpszArchive);
    if (strArchive.empty())
        return 0;
    try
    {
        CZipArchive archive;
        return archive.Extract(strArchive, WideOf(lpszFolder)) == CZipArchive::ZIP_OK ? 1 : 0;
    }
    catch (...)
    {
        return 0;   // out of memory: nothing was moved in
    }
}
