/*
 * Turns a code address into readable text by looking it up in the COFF symbol table of the file
 * its module was loaded from. NameCodeAddress finds the module, reduces the address to an offset
 * from the load base and hands path and offset to FindFunction. That maps the file through
 * MappedFile, scans the symbols for the closest function start and gives back a raw name, which
 * the caller then demangles. Each failed stage falls back to a plainer text. Nothing is kept
 * between calls, so each lookup maps and scans the file again.
 */
#include "CodeNames.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>

namespace testsupport {

namespace {

// A module's file mapped for reading; every read is checked against its size.
class MappedFile
{
public:
    explicit MappedFile(const char* pszPath)
    {
        m_hFile = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, OPEN_EXISTING, 0,
                              NULL);
        if (m_hFile == INVALID_HANDLE_VALUE)
            return;
        LARGE_INTEGER size;
        // An early return leaves the later members at their defaults: At then answers NULL, and
        // the destructor closes just what was opened.
        if (!GetFileSizeEx(m_hFile, &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF)
            return;
        m_hMap = CreateFileMappingA(m_hFile, NULL, PAGE_READONLY, 0, 0, NULL);
        if (m_hMap == NULL)
            return;
        m_pBytes = static_cast<const BYTE*>(MapViewOfFile(m_hMap, FILE_MAP_READ, 0, 0, 0));
        if (m_pBytes != NULL)
            m_nSize = (size_t)size.QuadPart;
    }
    ~MappedFile()
    {
        if (m_pBytes != NULL)
            UnmapViewOfFile(m_pBytes);
        if (m_hMap != NULL)
            CloseHandle(m_hMap);
        if (m_hFile != INVALID_HANDLE_VALUE)
            CloseHandle(m_hFile);
    }
    // A copy would unmap the view and close the handles a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // nCount bytes at nAt, or NULL when they are not all in the file.
    const BYTE* At(size_t nAt, size_t nCount) const
    {
        // Subtracting avoids a sum that could wrap. With 100 bytes, nAt 90 and nCount 20, 20 > 10
        // gives NULL.
        if (m_pBytes == NULL || nAt > m_nSize || nCount > m_nSize - nAt)
            return NULL;
        return m_pBytes + nAt;
    }

private:
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    HANDLE m_hMap = NULL;
    const BYTE* m_pBytes = NULL;
    size_t m_nSize = 0;
};

const size_t SYMBOL_SIZE = 18;   // IMAGE_SYMBOL as it lies in the file

// The function whose start is the nearest at or before nRva among the
// symbols of the module's file: its (mangled) name and the distance.
bool FindFunction(const char* pszPath, ULONG_PTR nRva, char* pszName, size_t nNameSize, ULONG_PTR& nOffset)
{
    MappedFile file(pszPath);
    const BYTE* pDos = file.At(0, sizeof(IMAGE_DOS_HEADER));
    if (pDos == NULL)
        return false;
    // A negative e_lfanew becomes a huge size_t, which At refuses.
    const size_t nNt = (size_t)reinterpret_cast<const IMAGE_DOS_HEADER*>(pDos)->e_lfanew;
    const BYTE* pNt = file.At(nNt, sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER));
    if (pNt == NULL)
        return false;
    IMAGE_FILE_HEADER header;
    memcpy(&header, pNt + sizeof(DWORD), sizeof(header));
    const size_t nSections = header.NumberOfSections;
    const size_t nSectionTable = nNt + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER) + header.SizeOfOptionalHeader;
    const BYTE* pSections = file.At(nSectionTable, nSections * sizeof(IMAGE_SECTION_HEADER));
    const size_t nSymbols = header.NumberOfSymbols;
    const BYTE* pSymbols = file.At(header.PointerToSymbolTable, nSymbols * SYMBOL_SIZE);
    // The zeros need their own test, since At(0, 0) on a mapped file returns a pointer, not NULL.
    if (pSections == NULL || pSymbols == NULL || header.PointerToSymbolTable == 0 || nSymbols == 0)
        return false;
    // The string table starts right after the last symbol, its first four bytes holding its size:
    // 10 symbols at 4096 put it at 4096 + 180 = 4276.
    const size_t nStrings = header.PointerToSymbolTable + nSymbols * SYMBOL_SIZE;
    const BYTE* pStringSize = file.At(nStrings, sizeof(DWORD));
    DWORD dwStringSize = 0;
    if (pStringSize != NULL)
        memcpy(&dwStringSize, pStringSize, sizeof(DWORD));
    const BYTE* pStrings = file.At(nStrings, dwStringSize);

    bool bFound = false;
    ULONG_PTR nBest = 0;
    for (size_t i = 0; i < nSymbols; i++)
    {
        const BYTE* p = pSymbols + i * SYMBOL_SIZE;
        DWORD dwValue;
        SHORT nSection;
        WORD wType;
        memcpy(&dwValue, p + 8, sizeof(dwValue));
        memcpy(&nSection, p + 12, sizeof(nSection));
        memcpy(&wType, p + 14, sizeof(wType));
        const BYTE cClass = p[16];
        const BYTE cAux = p[17];
        const size_t nThis = i;
        // Auxiliary records fill whole entries and must be stepped over before any continue: a
        // symbol at 5 with two of them sets i to 7, and the loop goes on at 8. nThis keeps the 5
        // for reading the name.
        i += cAux;
        // Section numbers below 1 mark undefined, absolute or debug symbols, which have no place
        // in a section. The type's derived part lies above its low four bits: 0x20 >> 4 is 2, a
        // function.
        if (nSection < 1 || (size_t)nSection > nSections || (wType >> 4) != IMAGE_SYM_DTYPE_FUNCTION ||
            (cClass != IMAGE_SYM_CLASS_EXTERNAL && cClass != IMAGE_SYM_CLASS_STATIC))
            continue;
        IMAGE_SECTION_HEADER section;
        memcpy(&section, pSections + (nSection - 1) * sizeof(IMAGE_SECTION_HEADER), sizeof(section));
        const ULONG_PTR nStart = section.VirtualAddress + dwValue;
        // For nRva 0x1250 and starts 0x1100, 0x1234 and 0x1300, 0x1234 wins with offset 0x1C. Of
        // equal starts the first named one stays.
        if (nStart > nRva || (bFound && nStart <= nBest))
            continue;
        // The name: inline when its first four bytes are not zero, else at
        // an offset into the string table.
        const BYTE* pSymbol = pSymbols + nThis * SYMBOL_SIZE;
        DWORD dwZero, dwAt;
        memcpy(&dwZero, pSymbol, sizeof(DWORD));
        memcpy(&dwAt, pSymbol + 4, sizeof(DWORD));
        if (dwZero != 0)
        {
            // A name of exactly eight characters has no terminator in the entry.
            const size_t n = strnlen(reinterpret_cast<const char*>(pSymbol), 8);
            const size_t nCopy = n < nNameSize - 1 ? n : nNameSize - 1;
            memcpy(pszName, pSymbol, nCopy);
            pszName[nCopy] = '\0';
        }
        else if (pStrings != NULL && dwAt < dwStringSize)
        {
            const char* pszText = reinterpret_cast<const char*>(pStrings + dwAt);
            const size_t n = strnlen(pszText, dwStringSize - dwAt);
            const size_t nCopy = n < nNameSize - 1 ? n : nNameSize - 1;
            memcpy(pszName, pszText, nCopy);
            pszName[nCopy] = '\0';
        }
        else
            continue;
        // Set only once the name is copied, so pszName and nBest belong to the same symbol and one
        // without a readable name is passed over.
        nBest = nStart;
        bFound = true;
    }
    nOffset = nRva - nBest;
    return bFound;
}

} // namespace

void NameCodeAddress(const void* pAddress, char* psz, size_t nSize)
{
    if (nSize == 0)
        return;
    HMODULE hModule = NULL;
    char szPath[MAX_PATH] = "";
    // With these flags the address goes in the name parameter, and the module's reference count
    // stays as it was, so no FreeLibrary is due.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(pAddress), &hModule) ||
        hModule == NULL || GetModuleFileNameA(hModule, szPath, MAX_PATH) == 0)
    {
        _snprintf(psz, nSize, "%p", pAddress);
        // _snprintf leaves out the terminator when the text fills the buffer.
        psz[nSize - 1] = '\0';
        return;
    }
    const char* pszModule = strrchr(szPath, '\\');
    pszModule = pszModule != NULL ? pszModule + 1 : szPath;
    const ULONG_PTR nRva = (ULONG_PTR)pAddress - (ULONG_PTR)hModule;
    char szMangled[1024];
    ULONG_PTR nOffset = 0;
    if (!FindFunction(szPath, nRva, szMangled, sizeof(szMangled), nOffset))
    {
        _snprintf(psz, nSize, "%s+0x%lX", pszModule, (unsigned long)nRva);
        psz[nSize - 1] = '\0';
        return;
    }
    // The 32-bit compiler puts an underscore before every name.
    const char* pszSymbol = szMangled;
#ifndef _WIN64
    // "__Z3foov" becomes "_Z3foov", the form the demangler expects; "_main" becomes "main".
    if (pszSymbol[0] == '_')
        pszSymbol++;
#endif
    // Stays -1 when no demangling is tried, so the raw symbol is printed. The _Z test matters
    // because __cxa_demangle also reads bare type codes: a C function named "i" would come out as
    // "int".
    int nStatus = -1;
    char* pszPlain = pszSymbol[0] == '_' && pszSymbol[1] == 'Z'
                         ? abi::__cxa_demangle(pszSymbol, NULL, NULL, &nStatus)
                         : NULL;
    _snprintf(psz, nSize, "%s!%s+0x%lX (%s+0x%lX)", pszModule, nStatus == 0 && pszPlain ? pszPlain : pszSymbol,
              (unsigned long)nOffset, pszModule, (unsigned long)nRva);
    psz[nSize - 1] = '\0';
    // The demangler allocates its result with malloc; NULL is fine here.
    free(pszPlain);
}

}
