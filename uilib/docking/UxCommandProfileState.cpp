// CUxCommandProfile: the profile's usage state in an archive.
#include "uilib/docking/UxCommandProfile.h"
#include "uilib/docking/UxLibraryVersion.h"
#include "uilib/docking/UxRegistryArchive.h"
#include "fw/MemFile.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include <vector>

// After the header text come two version numbers, four zero words, the usage total, pairs of id
// and count, and a closing 0. Command 100 used 3 times and 200 used 5 times give 100, 3, 200, 5, 0
// after the total.
bool CUxCommandProfile::SerializeProfileState(CArchive& ar)
{
    try
    {
        if (ar.IsStoring())
        {
            CString strVersion, strHeader;
            FormatLibraryVersion(strVersion, '.');
            strHeader.Format("Tav-lo (v. %s) command profile", (LPCTSTR)strVersion);
            ar << strHeader;
            ar << GetLibraryVersion(false) << GetLibraryVersion(true) << (DWORD)0 << (DWORD)0 << (DWORD)0
               << (DWORD)0;
            ar << (DWORD)m_nUsageTotal;
            POSITION pos = GetFirstCommandPosition();
            while (pos != NULL)
            {
                CUxCommandItem* pItem = GetNextCommand(pos);
                if (pItem != NULL && pItem->IsUsageSaved())
                    ar << (DWORD)pItem->m_nCmdID << (DWORD)pItem->GetUsageCount();
            }
            // Id 0 can mark the end because a profile never stores a command under it.
            ar << (DWORD)0;
            return true;
        }
        CString strHeader;
        ar >> strHeader;
        DWORD dwVersion, dwShort, dwReserved, dwTotal;
        ar >> dwVersion >> dwShort;
        // The header text and dwVersion are read only to move past them; this number alone decides
        // whether the stream is accepted.
        if (dwShort != GetLibraryVersion(true))
            return false;
        for (int i = 0; i < 4; i++)
            ar >> dwReserved;
        ar >> dwTotal;
        // Everything is read before anything changes.
        std::vector<std::pair<UINT, UINT>> counts;
        for (;;)
        {
            DWORD nID = 0, nCount = 0;
            ar >> nID;
            if (nID == 0)
                break;
            // The count is read before the command is looked up, so an unknown id does not shift
            // the records after it.
            ar >> nCount;
            if (GetCommand(nID) != NULL)
                counts.push_back(std::make_pair((UINT)nID, (UINT)nCount));
        }
        m_nUsageTotal = dwTotal;
        // The ids were found while reading, so the lookup succeeds here. Commands absent from the
        // stream keep their present counts.
        for (const auto& c : counts)
            GetCommand(c.first)->m_nUsage = c.second;
        return true;
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
}

bool CUxCommandProfile::SerializeProfileStateToRegistry(LPCTSTR lpszKey1, LPCTSTR lpszKey2, bool bSave)
{
    try
    {
        CMemFile file(1024);
        CString strPath;
        BuildProfileRegistryPath(strPath, "CommandManager", m_strName, lpszKey1, lpszKey2);
        if (bSave)
        {
            CArchive ar(&file, CArchive::store, 4096);
            if (!SerializeProfileState(ar))
                return false;
            // Closing flushes the archive's 4096-byte buffer into the memory file. Without it the
            // registry could receive a stream lacking its end.
            ar.Close();
            file.SeekToBegin();
            return WriteStreamToRegistry(file, strPath);
        }
        if (!ReadStreamFromRegistry(file, strPath))
            return false;
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load, 4096);
        return SerializeProfileState(ar);
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
}
