// The export of ZipDll.dll (see base/ZipDll.h for the loader and the
// contract of UnZip). The paths go wide as the program's journals take
// them.
#include "ZipArchive.h"
#include "base/MoveJournal.h"

// Unpacks the archive into the existing folder: nonzero only when every
// entry was written. Nothing is written unless every name is safe.
extern "C" int WINAPI UnZip(LPCSTR lpszArchive, LPCSTR lpszFolder)
{
    const std::wstring strArchive = CMoveJournal::Wide(lpszArchive);
    if (strArchive.empty())
        return 0;
    try
    {
        CZipArchive archive;
        return archive.Extract(strArchive, CMoveJournal::Wide(lpszFolder)) == CZipArchive::ZIP_OK ? 1 : 0;
    }
    catch (...)
    {
        return 0;   // out of memory: nothing was moved in
    }
}
