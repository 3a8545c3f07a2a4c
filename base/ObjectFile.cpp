/*
 * Stores one object in a file and reads it back through an archive, a header standing before the
 * object's own data. Saving writes a temporary file that is moved over the target only after
 * archive and file have closed without an exception. Loading takes the bytes into memory and
 * parses them there; a file that is too long or does not parse is set aside and reported, while
 * one that cannot be opened or read just gives 0.
 */
#include "base/ObjectFile.h"
#include "base/DamagedFileReport.h"
#include "base/RunLog.h"
#include "base/SerialFileHeader.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/File.h"
#include "fw/MemFile.h"
#include "fw/MoveInPlace.h"
#include <new>
#include <vector>

namespace {

// A temporary file in the folder of the path, where a rename replaces the
// path in one step.
CString MakeSiblingTempFile(LPCSTR lpszPath)
{
    CString strFolder(lpszPath);
    const int nBack = strFolder.ReverseFind('\\'), nForward = strFolder.ReverseFind('/');
    // The later separator ends the folder: in "a\b/c.dat" they stand at 1 and 3, so the folder is
    // "a\b/". Without one the current folder is used.
    const int nSlash = nBack > nForward ? nBack : nForward;
    strFolder = nSlash >= 0 ? strFolder.Left(nSlash + 1) : CString(".\\");
    char szTemp[MAX_PATH + 16] = "";
    if (::GetTempFileNameA(strFolder, "pim", 0, szTemp) != 0)
        return szTemp;
    return CString();
}

int StoreObject(CObject* pObject, LPCSTR lpszPath)
{
    const CString strTemp = MakeSiblingTempFile(lpszPath);
    if (strTemp.IsEmpty())
        return 0;
    BOOL bWritten = FALSE;
    CFile file;
    if (file.Open(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite))
    {
        try
        {
            CArchive ar(&file, CArchive::store, 4096);
            SerialFileHeader header;
            header.Serialize(ar);
            pObject->Serialize(ar);
            // Closing writes out what is still buffered and can throw, so bWritten is set only
            // after both closes; a throw leaves it FALSE and the temporary file is deleted below.
            ar.Close();
            file.Close();
            bWritten = TRUE;
        }
        catch (CException* pEx)
        {
            pEx->Delete();
            file.Abort();
        }
    }
    if (bWritten && AfxMoveFileInPlace(strTemp, lpszPath))
        return 1;
    ::DeleteFileA(strTemp);
    return 0;
}

// The damaged file is kept for a look, out of the way of the next save;
// the user is told.
void SetAside(LPCSTR lpszPath, LPCSTR lpszInstead)
{
    const CString strBad = CString(lpszPath) + ".bad";
    const BOOL bAside = ::MoveFileExA(lpszPath, strBad, MOVEFILE_REPLACE_EXISTING);
    ReportDamagedFile(lpszPath, bAside ? (LPCSTR)strBad : "", lpszInstead != NULL ? lpszInstead : "");
}

int LoadObject(CObject* pObject, LPCSTR lpszPath, LPCSTR lpszInstead)
{
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone))
        return 0;
    std::vector<BYTE> bytes;
    UINT nRead = 0;
    try
    {
        const ULONGLONG nLength = file.GetLength();
        // Tested before the resize, so that a huge length never leads to an allocation; it also
        // keeps the casts to size_t and UINT below within range.
        if (nLength > OBJECT_FILE_MAX_BYTES)
        {
            file.Close();
            SetAside(lpszPath, lpszInstead);
            return 0;
        }
        bytes.resize((size_t)nLength);
        nRead = bytes.empty() ? 0 : file.Read(bytes.data(), (UINT)bytes.size());
    }
    catch (const std::bad_alloc&)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VAVIRER, "ObjectFile", 0, RUNLOG_MEMORY_EXCEPTION));
        return 0;
    }
    catch (CException* pEx)
    {
        pEx->Delete();
        return 0;
    }
    // Closed before parsing, because an open handle could block the rename in SetAside.
    file.Close();
    if (ReadObjectFromBytes(pObject, bytes.data(), nRead))
        return 1;
    SetAside(lpszPath, lpszInstead);
    return 0;
}

} // namespace

int ReadObjectFromBytes(CObject* pObject, const BYTE* pData, UINT nSize)
{
    if (pObject == NULL || (pData == NULL && nSize != 0))
        return 0;
    BYTE cNone = 0;
    // The memory file gets a valid address even when there are no bytes. The const_cast relies on
    // the archive only loading, so the caller's bytes are not written.
    CMemFile file(pData != NULL ? const_cast<BYTE*>(pData) : &cNone, nSize);
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        SerialFileHeader header;
        header.Serialize(ar);
        pObject->Serialize(ar);
        ar.Close();
        return 1;
    }
    catch (CException* pEx)
    {
        pEx->Delete();
    }
    catch (const std::bad_alloc&)
    {
        // A count the bytes cannot hold.
    }
    return 0;
}

int SaveOrLoadObjectFile(CObject* pObject, LPCSTR lpszPath, BOOL bLoad, LPCSTR lpszInstead)
{
    if (pObject == NULL || lpszPath == NULL || *lpszPath == 0)
        return 0;
    return bLoad ? LoadObject(pObject, lpszPath, lpszInstead) : StoreObject(pObject, lpszPath);
}
