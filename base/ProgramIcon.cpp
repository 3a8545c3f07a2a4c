/*
 * Converts between the two layouts of an icon: an .ico file, whose directory gives file offsets,
 * and a group icon resource, whose directory gives the ids of separate RT_ICON resources.
 * ReplaceProgramIcon goes from file to resources, ExportProgramIcon the other way. Replacement
 * first checks the executable and the icon file completely and only then opens the update, so a
 * failed check leaves the executable unchanged.
 */
#include "base/ProgramIcon.h"
#include <stdio.h>
#include <string.h>

namespace {

// Both directories start with three words: 0, type 1 and the image count. The entries differ at
// the end, a DWORD offset in the file (16 bytes) against a WORD id in the resource (14 bytes).
const size_t ICO_HEADER = 6;
const size_t ICO_ENTRY = 16;
const size_t GROUP_ENTRY = 14;

// Low byte first, at any alignment: the bytes 0x10 0x27 give 0x2710.
WORD Word(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
DWORD DWord(const BYTE* p) { return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24); }
void PutWord(std::vector<BYTE>& out, WORD w) { out.push_back((BYTE)w); out.push_back((BYTE)(w >> 8)); }
void PutDWord(std::vector<BYTE>& out, DWORD d) { PutWord(out, (WORD)d); PutWord(out, (WORD)(d >> 16)); }

// One entry of a group icon resource: the image's attributes and its id.
struct GroupEntry
{
    BYTE bWidth, bHeight, bColorCount, bReserved;
    WORD wPlanes, wBitCount;
    DWORD dwBytes;
    WORD wID;
};

// The entries of a group icon resource within its bytes; FALSE when the
// resource is damaged.
BOOL ParseGroup(const BYTE* pData, size_t nSize, std::vector<GroupEntry>& entries)
{
    if (pData == NULL || nSize < ICO_HEADER || Word(pData) != 0 || Word(pData + 2) != 1)
        return FALSE;
    const size_t nCount = Word(pData + 4);
    // Dividing the room left avoids multiplying an unchecked count: 34 bytes leave 28 after the
    // header, enough for 2 entries, so a count of 3 is refused. A count of 0 passes, and the
    // callers test for an empty group.
    if (nCount > (nSize - ICO_HEADER) / GROUP_ENTRY)
        return FALSE;
    for (size_t i = 0; i < nCount; i++)
    {
        const BYTE* p = pData + ICO_HEADER + i * GROUP_ENTRY;
        // Read field by field, because the compiler pads GroupEntry and it cannot be laid over the
        // 14 bytes.
        GroupEntry e = { p[0], p[1], p[2], p[3], Word(p + 4), Word(p + 6), DWord(p + 8), Word(p + 12) };
        entries.push_back(e);
    }
    return TRUE;
}

BOOL ReadWholeFile(LPCSTR lpszPath, std::vector<BYTE>& data)
{
    FILE* pFile = fopen(lpszPath, "rb");
    if (pFile == NULL)
        return FALSE;
    BYTE buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pFile)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    fclose(pFile);
    return TRUE;
}

// Being called at all shows that the module has resources; FALSE ends the enumeration at the first
// type.
BOOL CALLBACK AnyType(HMODULE, LPSTR, LONG_PTR lParam)
{
    *(BOOL*)lParam = TRUE;
    return FALSE;
}

BOOL CALLBACK FirstLanguage(HMODULE, LPCSTR, LPCSTR, WORD wLanguage, LONG_PTR lParam)
{
    *(WORD*)lParam = wLanguage;
    return FALSE;
}

// The bytes of a resource of the module, or NULL.
const BYTE* ResourceBytes(HMODULE hModule, LPCSTR lpszType, LPCSTR lpszName, size_t& nSize)
{
    // The bytes belong to the module and are valid only while it stays loaded.
    HRSRC hRes = ::FindResourceA(hModule, lpszName, lpszType);
    HGLOBAL hData = hRes != NULL ? ::LoadResource(hModule, hRes) : NULL;
    nSize = hRes != NULL ? ::SizeofResource(hModule, hRes) : 0;
    return hData != NULL ? (const BYTE*)::LockResource(hData) : NULL;
}

} // namespace

BOOL ParseIconFile(const BYTE* pData, size_t nSize, std::vector<IconFileImage>& images)
{
    images.clear();
    if (pData == NULL || nSize < ICO_HEADER || Word(pData) != 0 || Word(pData + 2) != 1)
        return FALSE;
    const size_t nCount = Word(pData + 4);
    if (nCount == 0 || nCount > (nSize - ICO_HEADER) / ICO_ENTRY)
        return FALSE;
    for (size_t i = 0; i < nCount; i++)
    {
        const BYTE* p = pData + ICO_HEADER + i * ICO_ENTRY;
        IconFileImage image = { p[0], p[1], p[2], p[3], Word(p + 4), Word(p + 6), DWord(p + 8), DWord(p + 12) };
        // The offset is tested first so that the subtraction cannot wrap: of 1000 bytes with
        // offset 900, an image may take at most 100.
        if (image.dwBytes == 0 || image.dwOffset > nSize || image.dwBytes > nSize - image.dwOffset)
        {
            images.clear();
            return FALSE;
        }
        images.push_back(image);
    }
    return TRUE;
}

int ReplaceProgramIcon(LPCSTR lpszExecutable, LPCSTR lpszIconFile)
{
    if (lpszExecutable == NULL || lpszIconFile == NULL || *lpszExecutable == '\0' || *lpszIconFile == '\0')
        return 0;
    // As a data file the executable is mapped for its resources without its code being run.
    HMODULE hModule = ::LoadLibraryExA(lpszExecutable, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hModule == NULL)
        return -1;
    BOOL bAnyResource = FALSE;
    ::EnumResourceTypesA(hModule, AnyType, (LONG_PTR)&bAnyResource);
    size_t nGroupSize = 0;
    const BYTE* pGroup = bAnyResource
        ? ResourceBytes(hModule, RT_GROUP_ICON, MAKEINTRESOURCEA(PROGRAM_ICON_GROUP), nGroupSize) : NULL;
    std::vector<GroupEntry> group;
    int nResult = 1;
    // The group is written back under the language it already has; under another one it would be
    // added beside the old group instead of replacing it.
    WORD wLanguage = 0;
    if (!bAnyResource)
        nResult = -3;
    else if (pGroup == NULL || !ParseGroup(pGroup, nGroupSize, group))
        nResult = -4;
    else if (group.empty())
        nResult = -6;
    else
    {
        size_t nFirst = 0;
        if (ResourceBytes(hModule, RT_ICON, MAKEINTRESOURCEA(group[0].wID), nFirst) == NULL)
            nResult = -7;
        ::EnumResourceLanguagesA(hModule, RT_GROUP_ICON, MAKEINTRESOURCEA(PROGRAM_ICON_GROUP), FirstLanguage,
                                 (LONG_PTR)&wLanguage);
    }
    ::FreeLibrary(hModule);
    // The module is freed by now, since a mapped executable cannot be rewritten. The entries in
    // group are copies and remain usable.
    if (nResult != 1)
        return nResult;

    std::vector<BYTE> icon;
    if (!ReadWholeFile(lpszIconFile, icon))
        return -2;
    std::vector<IconFileImage> images;
    if (!ParseIconFile(icon.empty() ? NULL : &icon[0], icon.size(), images))
    {
        // A file whose directory holds a count at all but whose images do
        // not fit: the data length; anything else is no icon file.
        return icon.size() >= ICO_HEADER ? -9 : -2;
    }
    // Each image takes over one existing icon id, so equal counts leave no id with its old picture
    // and no image without an id.
    if (images.size() != group.size())
        return -8;

    // FALSE keeps the executable's other resources.
    HANDLE hUpdate = ::BeginUpdateResourceA(lpszExecutable, FALSE);
    if (hUpdate == NULL)
        return -1;
    std::vector<BYTE> directory;
    PutWord(directory, 0);
    PutWord(directory, 1);
    PutWord(directory, (WORD)images.size());
    BOOL bOk = TRUE;
    for (size_t i = 0; i < images.size() && bOk; i++)
    {
        const IconFileImage& image = images[i];
        bOk = ::UpdateResourceA(hUpdate, RT_ICON, MAKEINTRESOURCEA(group[i].wID), wLanguage, &icon[image.dwOffset],
                                image.dwBytes);
        directory.push_back(image.bWidth);
        directory.push_back(image.bHeight);
        directory.push_back(image.bColorCount);
        directory.push_back(0);
        PutWord(directory, image.wPlanes);
        PutWord(directory, image.wBitCount);
        PutDWord(directory, image.dwBytes);
        // The id stands where the file's entry has its offset, and it is the same id under which
        // the image was just stored.
        PutWord(directory, group[i].wID);
    }
    if (bOk)
        bOk = ::UpdateResourceA(hUpdate, RT_GROUP_ICON, MAKEINTRESOURCEA(PROGRAM_ICON_GROUP), wLanguage,
                                &directory[0], (DWORD)directory.size());
    // The second argument discards the update when a step failed, so the images replaced before it
    // are not written either.
    if (!::EndUpdateResourceA(hUpdate, !bOk) || !bOk)
        return -5;
    return 1;
}

BOOL ExportProgramIcon(LPCSTR lpszPath)
{
    // The running program's own module stays loaded, so the pointers collected in data remain
    // valid until they are copied.
    HMODULE hModule = ::GetModuleHandleA(NULL);
    size_t nGroupSize = 0;
    const BYTE* pGroup = ResourceBytes(hModule, RT_GROUP_ICON, MAKEINTRESOURCEA(PROGRAM_ICON_GROUP), nGroupSize);
    std::vector<GroupEntry> group;
    if (pGroup == NULL || !ParseGroup(pGroup, nGroupSize, group) || group.empty())
        return FALSE;
    std::vector<const BYTE*> data;
    std::vector<DWORD> sizes;
    for (const GroupEntry& e : group)
    {
        size_t nSize = 0;
        const BYTE* p = ResourceBytes(hModule, RT_ICON, MAKEINTRESOURCEA(e.wID), nSize);
        if (p == NULL)
            return FALSE;
        data.push_back(p);
        sizes.push_back((DWORD)nSize);
    }
    std::vector<BYTE> out;
    PutWord(out, 0);
    PutWord(out, 1);
    PutWord(out, (WORD)group.size());
    // The image data follow the directory: with 3 images the first starts at 6 + 16 * 3 = 54, and
    // each further one after the size of the one before.
    DWORD dwOffset = (DWORD)(ICO_HEADER + ICO_ENTRY * group.size());
    for (size_t i = 0; i < group.size(); i++)
    {
        const GroupEntry& e = group[i];
        out.push_back(e.bWidth);
        out.push_back(e.bHeight);
        out.push_back(e.bColorCount);
        out.push_back(0);
        PutWord(out, e.wPlanes);
        PutWord(out, e.wBitCount);
        // The resource's actual size, not the entry's dwBytes, so that the directory agrees with
        // the bytes copied below.
        PutDWord(out, sizes[i]);
        PutDWord(out, dwOffset);
        dwOffset += sizes[i];
    }
    for (size_t i = 0; i < group.size(); i++)
        out.insert(out.end(), data[i], data[i] + sizes[i]);
    FILE* pFile = fopen(lpszPath, "wb");
    if (pFile == NULL)
        return FALSE;
    const BOOL bWritten = fwrite(&out[0], 1, out.size(), pFile) == out.size();
    // fclose comes first so that it runs even after a short write; it also flushes, so its failure
    // counts as a failed export.
    return fclose(pFile) == 0 && bWritten;
}
