// A zip archive read for unpacking: the central directory is parsed and
// every entry checked (bounds, method, name) before anything is written;
// then every file is inflated into a temporary file beside its target with
// its size and CRC-32 checked, and only when all of them are whole are they
// moved to their names, the moves decided first in a journal of the folder
// (base/MoveJournal.h) that the program's next start finishes after a kill.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

class CZipArchive
{
public:
    // Why an unpacking failed (0: it did not).
    enum Error
    {
        ZIP_OK = 0,
        ZIP_NO_FOLDER,      // the target folder does not exist
        ZIP_CANNOT_READ,    // the archive cannot be read or is too large
        ZIP_DAMAGED,        // directory, headers or offsets do not fit the file
        ZIP_UNSUPPORTED,    // encrypted, zip64 or a method other than stored and deflate
        ZIP_BAD_NAME,       // a name that would leave the folder or name a device
        ZIP_BAD_DATA,       // inflating failed, or size or CRC differ from the directory
        ZIP_WRITE_FAILED,   // a file or folder cannot be written
    };

    // Unpacks the archive into the existing folder. ZIP_OK only when every
    // entry was written; otherwise nothing of the archive is left behind in
    // place of older files (folders it made may stay), except when the
    // system refused a move after the moves were decided: the journal and
    // the files still to move then wait for the program's next start.
    int Extract(const std::wstring& strArchive, const std::wstring& strFolder);
    // Runs the same checks over an archive held in memory (directory,
    // names, every entry inflated and its size and CRC compared) and
    // writes nothing: ZIP_OK when Extract would find nothing wrong with it.
    int Check(const BYTE* pData, size_t nSize);

    // Checks one entry name (already decoded): relative, no drive or colon,
    // no empty, "." or ".." part, no part ending in a dot or blank, no device
    // name, no control or wildcard character. bFolder receives whether the
    // name ends in a separator (a folder entry). The parts go to arrParts.
    static bool CheckName(const std::wstring& strName, std::vector<std::wstring>& arrParts, bool& bFolder);

private:
    struct Entry
    {
        std::vector<std::wstring> parts;
        bool bFolder;
        WORD wMethod;
        DWORD dwCrc;
        DWORD dwPacked;
        DWORD dwSize;
        size_t nDataOffset;
    };

    int ReadDirectory();
    // Inflates (or copies) an entry's bytes to the writer, checking its
    // size and CRC.
    int UnpackEntry(const Entry& entry, const std::function<bool(const BYTE*, DWORD)>& write) const;
    int WriteEntry(const Entry& entry, const std::wstring& strTemp);

    std::vector<BYTE> m_data;
    std::vector<Entry> m_entries;
};
