// Opening, measuring, recognising and safely replacing the local data files.
#pragma once
#include "fw/afx.h"

class CDiskBuffer;

// Opens a data file binary, read-write, denying others nothing. With
// bExisting an existing file is opened (a missing one fails); without it the
// file is created or emptied. NULL for an empty path or a failed open; the
// caller deletes the file object.
CFile* OpenDataFile(LPCSTR lpszPath, BOOL bExisting);
// The size of a file from its directory entry; 0 when it cannot be examined.
ULONGLONG GetFileLength(LPCSTR lpszPath);

// Reads a whole file of at most nMaxSize bytes into the buffer. FALSE (the
// buffer empty) when the file cannot be read, is empty or is larger.
BOOL ReadWholeFile(LPCSTR lpszPath, CDiskBuffer& buffer, int nMaxSize = 256 * 1024 * 1024);

// Replaces a file's contents so that a failure leaves the old file as it
// was: the bytes go to a companion file that then takes the file's place.
// FALSE when writing or replacing failed (the old file is unchanged).
BOOL WriteFileSafely(LPCSTR lpszPath, const void* pData, int nSize);
// The same, with the companion file made in a small folder of its own inside
// the target's folder (see GetSaveTempFolder) rather than beside the target:
// the system searches a folder for every file made in it, so saves into a
// folder of thousands of files each pay a search of all of them. The final
// move stays one replacing step on the same volume. Where that folder cannot
// be had the companion goes beside the target as above.
BOOL WriteFileSafelyViaTempFolder(LPCSTR lpszPath, const void* pData, int nSize);
// The folder of a target folder in which such saves make their companion
// files: lpszFolder + "new~\\", created when missing. The first time this
// process asks for a folder, companion files that a save cut short (the
// program killed) left there are deleted. Empty when it cannot be made.
CString GetSaveTempFolder(LPCSTR lpszFolder);
// Where a damaged file is set aside: its path + ".bad".
CString GetDamagedFileAsidePath(LPCSTR lpszPath);
// Moves a damaged file aside under its name + ".bad" (an older one is
// replaced), so that a new file can take its place without losing the bytes.
BOOL SetDamagedFileAside(LPCSTR lpszPath);
// Copies a damaged file's bytes aside under its name + ".bad", for a file
// that stays where it is (the user mends or rebuilds it): an older .bad
// with other bytes is replaced by a safe save (a failure leaves it as it
// was); one with the same bytes is left untouched, so a file found damaged
// again and again is copied once. The bytes go a piece at a time, so a
// file of any length is copied (a page file of gigabytes too). A file that
// is missing, empty, cannot be read, or changes its length while it is
// copied is not copied.
enum
{
    DAMAGED_COPY_FAILED = 0,
    DAMAGED_COPY_MADE = 1,
    DAMAGED_COPY_ALREADY_ASIDE = 2,
};
int CopyDamagedFileAside(LPCSTR lpszPath);

// The stored answer file number nNumber of a market: the OTHER folder of
// the market type with its kind cleared (created when missing), that type
// in upper-case hexadecimal, ".GEN", then the number ("%s%d").
CString GetStoredAnswerFilePath(WORD wMarketType, int nNumber);
// Reads a stored answer (a whole answer packet: 20-byte header and body)
// and gives it the first 16 bytes of the request (nRequestLength >= 16).
// FALSE (the buffer empty) when the file is missing, empty, or its length
// does not leave 8 when divided by 16.
BOOL ReadStoredAnswerFile(LPCSTR lpszPath, const void* pRequest, int nRequestLength, CDiskBuffer& answer);
// Reads a per-security finance file (FINANCE\ code.fin: 160-byte records,
// the length divided by 160 rounded down); the number of records, 0 when
// the file is missing or shorter than one record.
int ReadStockFinanceFile(LPCSTR lpszPath, CDiskBuffer& records);

// Archive checks of downloaded files: the first four bytes read as
// 0x04034B50 (zip) or 0xFFB5D7CA (the other recognised package); FALSE for a
// file shorter than four bytes or one that cannot be opened.
BOOL IsZipArchiveFile(LPCSTR lpszPath);
BOOL IsPackedDataFile(LPCSTR lpszPath);
// TRUE when the text after the last "." of the name equals the extension,
// ignoring case and surrounding white space.
BOOL HasFileExtension(LPCSTR lpszName, LPCSTR lpszExtension);
