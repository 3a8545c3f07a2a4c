// The process figures a server sends, and their file in the settings folder.
#include "datastore/ProcessInfoAnswer.h"
#include "datastore/DownloadAnswer.h"
#include "base/RunLog.h"

#include <string.h>

namespace {

CString FieldText(const BYTE* pField)
{
    // A name that fills all 32 bytes has no closing zero; strnlen then stops at the field's end.
    return CString((LPCSTR)pField, (int)strnlen((const char*)pField, PROCESS_INFO_NAME_SIZE));
}

// A name as a log line can hold it: control characters shown as '?'.
CString Shown(const CString& strName)
{
    CString strShown = strName.Left(PROCESS_INFO_NAME_SIZE);
    // The cast to BYTE matters: as signed chars, the bytes of double-byte characters would be
    // below 0x20 and turn into '?'.
    for (int i = 0; i < strShown.GetLength(); i++)
        if ((BYTE)strShown[i] < 0x20)
            strShown.SetAt(i, '?');
    return strShown;
}

} // namespace

BOOL ParseProcessInfoAnswer(const BYTE* pPacket, int nLength, ProcessInfoAnswer& answer)
{
    // Cleared first, so a refused packet leaves no values of an earlier answer behind.
    answer = ProcessInfoAnswer();
    if (pPacket == NULL || nLength < PROCESS_INFO_DATA_OFFSET)
        return FALSE;
    WORD wType = 0;
    memcpy(&wType, pPacket, sizeof(wType));
    if (wType != PACKET_PROCESS_INFO)
        return FALSE;
    DWORD dwLength = 0;
    memcpy(&dwLength, pPacket + PROCESS_INFO_LENGTH_OFFSET, sizeof(dwLength));
    // The head check above keeps the difference from going negative, and the unsigned comparison
    // refuses huge lengths: a 100-byte packet allows at most 8 data bytes.
    if (dwLength > (DWORD)(nLength - PROCESS_INFO_DATA_OFFSET))
        return FALSE;
    int nNumber = 0;
    memcpy(&nNumber, pPacket + PROCESS_INFO_NUMBER_OFFSET, sizeof(nNumber));
    answer.strHost = FieldText(pPacket + PROCESS_INFO_HOST_OFFSET);
    answer.lNumber = nNumber;
    answer.strProcess = FieldText(pPacket + PROCESS_INFO_PROCESS_OFFSET);
    // Nothing is copied, so the packet must outlive the answer.
    answer.pData = pPacket + PROCESS_INFO_DATA_OFFSET;
    answer.nDataLength = (int)dwLength;
    return TRUE;
}

CString ProcessInfoFileName(const ProcessInfoAnswer& answer)
{
    // Each part on its own, then the name they make together (a host
    // "COM" with number 1 would make a device name).
    if (!IsPlainDownloadFileName(answer.strHost) || !IsPlainDownloadFileName(answer.strProcess))
        return CString();
    // Host "srv", number 2 and process "quote" give "srv2.quote.srvProcessinfo".
    CString strName;
    strName.Format("%s%i.%s.srvProcessinfo", (LPCSTR)answer.strHost, (int)answer.lNumber,
                   (LPCSTR)answer.strProcess);
    return IsPlainDownloadFileName(strName) ? strName : CString();
}

ProcessInfoStoreResult StoreProcessInfo(const CString& strFolder, const ProcessInfoAnswer& answer,
                                        CString& strPath)
{
    // The path stays empty when the name is refused; it is set when the file is stored and also
    // when writing fails, so a caller can name the file.
    strPath.Empty();
    const CString strName = ProcessInfoFileName(answer);
    if (strName.IsEmpty())
    {
        CString strText;
        strText.Format("站点测试: 拒绝非普通文件名 \"%s\" %i \"%s\"", (LPCSTR)Shown(answer.strHost),
                       (int)answer.lNumber, (LPCSTR)Shown(answer.strProcess));
        WriteRunLog(strText);
        return PROCESS_INFO_NAME_REFUSED;
    }
    // The two are joined as they are, so strFolder must end with a backslash.
    strPath = strFolder + strName;
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return PROCESS_INFO_NOT_STORED;
    DWORD dwWritten = 0;
    // Without data no write is made, and the empty file counts as stored.
    const BOOL bWritten = answer.nDataLength == 0 ||
                          (::WriteFile(hFile, answer.pData, (DWORD)answer.nDataLength, &dwWritten, NULL) &&
                           dwWritten == (DWORD)answer.nDataLength);
    ::CloseHandle(hFile);
    return bWritten ? PROCESS_INFO_STORED : PROCESS_INFO_NOT_STORED;
}
