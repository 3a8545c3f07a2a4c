// Block files: Block\<name>.blk, one per block (sector or watch list): an
// int32 magic 888, then 8-byte stock keys in insertion order, no count. The
// number of keys is (length - 4) / 8; a trailing partial key is ignored. An
// empty file is a block without stocks; a file of any other first number is
// not a block file: readers take it as empty, writers leave it untouched.
//
// CBlockFile holds the keys of one block file in memory: it is read once,
// changed in memory (a set of the keys answers membership, so a batch of
// additions costs one read and one write) and written back whole, into a
// temporary file that then replaces the block file, so a change never leaves
// a half-written block file behind.
#pragma once
#include "fw/afx.h"
#include "base/KeyBitsHash.h"
#include "base/StockKey.h"
#include <unordered_set>
#include <vector>

enum
{
    BLOCK_FILE_MAGIC = 888,
};

// The result of CBlockFile::Load.
enum BlockFileState
{
    BLOCKFILE_MISSING = 0,   // no file (or it cannot be opened)
    BLOCKFILE_EMPTY = 1,     // a file of length 0
    BLOCKFILE_OK = 2,        // the magic and 0 or more keys
    BLOCKFILE_DAMAGED = 3,   // a non-empty file without the magic
};

// The block folder: GetSysPath kind 0 with market type 0.
CString GetBlockFolder();
// The block name trimmed of blanks at both ends; empty when the name is
// null or names no file of the block folder (a path separator or another
// character that a file name cannot hold, or a device name such as "CON").
CString CleanBlockName(LPCSTR lpszName);
// Block folder + name + ".blk" (the name as given).
CString GetBlockFilePath(LPCSTR lpszName);

class CBlockFile
{
public:
    explicit CBlockFile(LPCSTR lpszPath);

    // Reads the whole file; keys of a damaged or missing file are none.
    BlockFileState Load();
    BlockFileState GetState() const { return m_state; }
    const CString& GetPath() const { return m_strPath; }

    int GetKeyCount() const { return (int)m_keys.size(); }
    const StockKey& GetKey(int n) const { return m_keys[n]; }
    const std::vector<StockKey>& GetKeys() const { return m_keys; }
    bool Contains(const StockKey& key) const;
    // Appends the key unless held already; true when appended.
    bool Add(const StockKey& key);
    // Removes every key equal to the key; the number removed.
    int Remove(const StockKey& key);
    void RemoveAll();

    // Writes the magic and the keys to a temporary file beside the block
    // file and moves it over the block file. Refuses (FALSE, the file
    // untouched) when the file was found damaged by Load.
    BOOL Save();
    // Writes a file of length 0 the same way (a block without stocks and
    // without the magic yet). Refuses a damaged file like Save.
    BOOL SaveEmpty();

    // Reads only whether the file holds the key: 1 or 0 (0 for a missing,
    // empty or damaged file).
    static BOOL FileContains(LPCSTR lpszPath, const StockKey& key);
    // The keys of a file of the given bytes (for readers of other sources).
    static BlockFileState ParseKeys(const BYTE* pData, DWORD dwLength, std::vector<StockKey>& keys);
    static unsigned long long KeyBits(const StockKey& key);

private:
    BOOL WriteReplacing(const void* pData, DWORD dwLength);
    void ReportDamaged() const;

    CString m_strPath;
    BlockFileState m_state;
    std::vector<StockKey> m_keys;
    std::unordered_set<unsigned long long, KeyBitsHash> m_keySet;
};
