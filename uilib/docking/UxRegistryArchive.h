// Keeping a binary stream in the current user's registry: its length, its
// bytes in 16-byte values grouped 128 to a block key, a checksum text and
// the writer's name; and the key path of a command profile's stream.
#pragma once
#include "fw/afxwin.h"

class CFile;

// "Software\<key1>\<key2>\Tavlo222\Profiles\<profile>\<section>" with every
// CR, tab, LF, "?" and "*" made "_". Returns strOut.
CString BuildProfileRegistryPath(CString& strOut, LPCTSTR lpszSection, LPCTSTR lpszProfile, LPCTSTR lpszKey1,
    LPCTSTR lpszKey2);
// Replaces whatever is under the path (HKEY_CURRENT_USER) with the stream.
bool WriteStreamToRegistry(CFile& stream, LPCTSTR lpszPath);
// Appends the stored stream to the file; true (the file back at its start)
// when the whole stream was there and its checksum agrees.
bool ReadStreamFromRegistry(CFile& stream, LPCTSTR lpszPath);
// Deletes the value of the sub-key, or without a value name the sub-key
// with everything below it.
bool DeleteRegistryEntry(HKEY hParent, LPCTSTR lpszSubKey, LPCTSTR lpszValue);
