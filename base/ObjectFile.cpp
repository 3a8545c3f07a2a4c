#include "base/ObjectFile.h"
#include "base/SerialFileHeader.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/File.h"

namespace {

// A temporary file in the folder of the path, where a rename replaces the
// path in one step.
CString MakeSiblingTempFile(LPCSTR lpszPath)
{
    CString strFolder(lpszPath);
    const int nBack = strFolder.ReverseFind('\\'), nForward = strFolder.ReverseFind('/');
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
    if (bWritten && ::MoveFileExA(strTemp, lpszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 1;
    ::DeleteFileA(strTemp);
    return 0;
}

int LoadObject(CObject* pObject, LPCSTR lpszPath)
{
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone))
        return 0;
    BOOL bRead = FALSE;
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        SerialFileHeader header;
        header.Serialize(ar);
        pObject->Serialize(ar);
        ar.Close();
        bRead = TRUE;
    }
    catch (CException* pEx)
    {
        pEx->Delete();
    }
    file.Close();
    if (bRead)
        return 1;
    // What was read stays; the damaged file is kept for a look, out of the
    // way of the next save.
    const CString strBad = CString(lpszPath) + ".bad";
    ::MoveFileExA(lpszPath, strBad, MOVEFILE_REPLACE_EXISTING);
    return 0;
}

} // namespace

int SaveOrLoadObjectFile(CObject* pObject, LPCSTR lpszPath, BOOL bLoad)
{
    if (pObject == NULL || lpszPath == NULL || *lpszPath == 0)
        return 0;
    return bLoad ? LoadObject(pObject, lpszPath) : StoreObject(pObject, lpszPath);
}
