// The update requests of the settings link's start-up batch: one 0x0808
// request per settings package (the version of the local copy from the
// profile's [LastUpdated]) and one 0x0708 request per file of the login
// answer's file list (the version from the header of the stored copy in
// ExternDll\), so that the server sends only what changed.
#pragma once
#include <windows.h>
#include "fw/afxcoll.h"
#include "fw/String.h"

enum
{
    FILE_UPDATE_REQUEST = 0x0808,
    FILE_UPDATE_REQUEST_LENGTH = 284,
    LISTED_FILE_REQUEST = 0x0708,
    LISTED_FILE_REQUEST_LENGTH = 292,
    LISTED_FILE_VALUE = 13,
};

// A new 284-byte request (the caller frees it): the version ([LastUpdated]
// <name> of the profile; 0 when folder + name does not exist) at 20, the
// name at 24 and the folder kind at 280. nLength becomes 284.
BYTE* BuildFileUpdateRequest(WORD wType, BYTE cSerial, short& nLength, const CString& strName,
                             const CString& strFolder, int nFolderKind);
// One 0x0808 request per settings package, in the order of the folder
// kinds 27, 4, 5, 28, 24, 25, 26, 23; each tested in the Setting folder and
// stamped with the server kind of nLinkId.
void BuildPackageUpdateRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, int nLinkId);
// The version stored in the header of ExternDll\<name> for a ".dll" name;
// 0 for other names, a missing file or a file whose layout does not fit.
long GetStoredDllVersion(const CString& strName);
// A new 292-byte request for the file, or NULL for an empty name.
BYTE* BuildDllFileRequest(const CString& strName, short& nLength, WORD wValue, long lRequester);
// One 0x0708 request per text of the login answer's file list: the name is
// the text before the first ":".
void BuildLoginFileRequests(CPtrArray& packets, CDWordArray& lengths, int nLinkId, WORD wValue, long lRequester);
