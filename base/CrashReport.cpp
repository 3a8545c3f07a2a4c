// The crash report.
#include "base/CrashReport.h"
#include "base/FileVersionInfo.h"
#include <dbghelp.h>
#include <stdarg.h>
#include <string.h>

namespace {

const char REPORT_FILE[] = "ERRORLOG.TXT";
const char DUMP_FILE[] = "CRASH.DMP";
const char REPORTER_FILE[] = "Reporter.exe";
const int BUFFER_SIZE = 8192;
// A line is at most MAX_LINE bytes and is appended only while the buffer holds 7168 bytes or
// fewer, so 7168 + 1024 = 8192 just fills s_buffer. Change the three sizes together.
const int FLUSH_ABOVE = 7168;
const int MAX_LINE = 1024;
// Bytes, not rows: 12288 bytes make at most 768 rows of 16.
const DWORD STACK_DUMP_LIMIT = 12288;

char s_buffer[BUFFER_SIZE];
int s_nBuffered = 0;
// 1 while a report is being written. s_buffer and s_nBuffered have no lock of their own and rely
// on this flag.
LONG s_lWriting = 0;

// The count goes back to 0 even when the write fails: that stretch of the report is lost, but
// ReportPrintf has room again.
void ReportFlush(HANDLE hFile)
{
    DWORD dwWritten = 0;
    if (s_nBuffered > 0)
        ::WriteFile(hFile, s_buffer, (DWORD)s_nBuffered, &dwWritten, NULL);
    s_nBuffered = 0;
}

// Text stays in s_buffer until a later call finds more than FLUSH_ABOVE bytes there, or until the
// final ReportFlush. The formatting is that of wvsprintfA, which knows no floating-point formats
// and writes no more than 1024 bytes.
void ReportPrintf(HANDLE hFile, LPCSTR lpszFormat, ...)
{
    if (s_nBuffered > FLUSH_ABOVE)
        ReportFlush(hFile);
    char szLine[MAX_LINE + 1];
    va_list args;
    va_start(args, lpszFormat);
    int nLength = wvsprintfA(szLine, lpszFormat, args);
    va_end(args);
    if (nLength < 0)
        return;
    if (nLength > MAX_LINE)
        nLength = MAX_LINE;
    memcpy(s_buffer + s_nBuffered, szLine, (size_t)nLength);
    s_nBuffered += nLength;
}

// An address as 8 hexadecimal digits, or 16 when it does not fit.
void FormatAddress(char* pszOut, ULONG_PTR address)
{
#ifdef _WIN64
    // The value is printed in two 32-bit halves because %x takes only 32 bits: 0x140001000 gives
    // "0000000140001000", while 0x00401000 takes the short form "00401000".
    if ((address >> 32) != 0)
    {
        wsprintfA(pszOut, "%08x%08x", (unsigned)(address >> 32), (unsigned)(address & 0xFFFFFFFF));
        return;
    }
#endif
    wsprintfA(pszOut, "%08x", (unsigned)address);
}

// An unreadable address makes this return FALSE instead of raising a second exception inside the
// handler. A partial read counts as a failure too.
BOOL ReadOwnMemory(const void* pAddress, void* pOut, SIZE_T nSize)
{
    SIZE_T nRead = 0;
    return ::ReadProcessMemory(::GetCurrentProcess(), pAddress, pOut, nSize, &nRead) && nRead == nSize;
}

// The result points into the argument, so it lives only as long as that string; a path without a
// backslash is returned whole.
LPCSTR FileNamePart(LPCSTR lpszPath)
{
    LPCSTR pszName = strrchr(lpszPath, '\\');
    return pszName != NULL ? pszName + 1 : lpszPath;
}

ULONG_PTR InstructionPointer(const CONTEXT* pContext)
{
#ifdef _WIN64
    return (ULONG_PTR)pContext->Rip;
#else
    return (ULONG_PTR)pContext->Eip;
#endif
}

ULONG_PTR StackPointer(const CONTEXT* pContext)
{
#ifdef _WIN64
    return (ULONG_PTR)pContext->Rsp;
#else
    return (ULONG_PTR)pContext->Esp;
#endif
}

void WriteSystemInfo(HANDLE hFile, LPCSTR lpszProgram)
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    char szTime[64];
    FormatFileTime(szTime, &now);
    ReportPrintf(hFile, "Error occurred at %s.\r\n", szTime);
    char szUser[200];
    DWORD dwUser = 198;
    if (!::GetUserNameA(szUser, &dwUser))
        lstrcpyA(szUser, "Unknown");
    ReportPrintf(hFile, "%s, run by %s.\r\n", lpszProgram, szUser);
    char szName[64], szVersion[64];
    int nNumber = 0;
    GetWindowsVersionName(szName, sizeof(szName), &nNumber, szVersion, sizeof(szVersion));
    ReportPrintf(hFile, "Operating system:  %s (%s).\r\n", szName, szVersion);
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    ReportPrintf(hFile, "%d processor(s), type %d.\r\n", (int)info.dwNumberOfProcessors, (int)info.dwProcessorType);
    MEMORYSTATUS memory;
    memset(&memory, 0, sizeof(memory));
    memory.dwLength = sizeof(memory);
    ::GlobalMemoryStatus(&memory);
    // Rounds up to whole MBytes: 0x100000 bytes give 1, 0x100001 give 2.
    auto mib = [](SIZE_T n) { return (int)((n + 0xFFFFF) >> 20); };
    ReportPrintf(hFile, "%d%% memory in use.\r\n", (int)memory.dwMemoryLoad);
    ReportPrintf(hFile, "%d MBytes physical memory.\r\n", mib(memory.dwTotalPhys));
    ReportPrintf(hFile, "%d MBytes physical memory free.\r\n", mib(memory.dwAvailPhys));
    ReportPrintf(hFile, "%d MBytes paging file.\r\n", mib(memory.dwTotalPageFile));
    ReportPrintf(hFile, "%d MBytes paging file free.\r\n", mib(memory.dwAvailPageFile));
    ReportPrintf(hFile, "%d MBytes user address space.\r\n", mib(memory.dwTotalVirtual));
    ReportPrintf(hFile, "%d MBytes user address space free.\r\n", mib(memory.dwAvailVirtual));
}

void WriteRegisters(HANDLE hFile, const CONTEXT* pContext)
{
    ReportPrintf(hFile, "\r\n");
    ReportPrintf(hFile, "Context:\r\n");
#ifdef _WIN64
    // The 64-bit build names the 64-bit registers.
    auto hi = [](DWORD64 v) { return (unsigned)(v >> 32); };
    auto lo = [](DWORD64 v) { return (unsigned)(v & 0xFFFFFFFF); };
    // Each 64-bit register goes out as its upper and lower half, since the formatter's %x takes 32
    // bits. Every %08x%08x pair therefore needs a hi and a lo argument, in that order.
    ReportPrintf(hFile, "RDI:    0x%08x%08x  RSI: 0x%08x%08x  RAX:   0x%08x%08x\r\n", hi(pContext->Rdi),
                 lo(pContext->Rdi), hi(pContext->Rsi), lo(pContext->Rsi), hi(pContext->Rax), lo(pContext->Rax));
    ReportPrintf(hFile, "RBX:    0x%08x%08x  RCX: 0x%08x%08x  RDX:   0x%08x%08x\r\n", hi(pContext->Rbx),
                 lo(pContext->Rbx), hi(pContext->Rcx), lo(pContext->Rcx), hi(pContext->Rdx), lo(pContext->Rdx));
    ReportPrintf(hFile, "RIP:    0x%08x%08x  RBP: 0x%08x%08x  SegCs: 0x%08x\r\n", hi(pContext->Rip),
                 lo(pContext->Rip), hi(pContext->Rbp), lo(pContext->Rbp), (unsigned)pContext->SegCs);
    ReportPrintf(hFile, "EFlags: 0x%08x  RSP: 0x%08x%08x  SegSs: 0x%08x\r\n", (unsigned)pContext->EFlags,
                 hi(pContext->Rsp), lo(pContext->Rsp), (unsigned)pContext->SegSs);
#else
    ReportPrintf(hFile, "EDI:    0x%08x  ESI: 0x%08x  EAX:   0x%08x\r\n", pContext->Edi, pContext->Esi, pContext->Eax);
    ReportPrintf(hFile, "EBX:    0x%08x  ECX: 0x%08x  EDX:   0x%08x\r\n", pContext->Ebx, pContext->Ecx, pContext->Edx);
    ReportPrintf(hFile, "EIP:    0x%08x  EBP: 0x%08x  SegCs: 0x%08x\r\n", pContext->Eip, pContext->Ebp,
                 pContext->SegCs);
    ReportPrintf(hFile, "EFlags: 0x%08x  ESP: 0x%08x  SegSs: 0x%08x\r\n", pContext->EFlags, pContext->Esp,
                 pContext->SegSs);
#endif
}

// Reads byte by byte, so an unreadable byte costs only its own entry and the other bytes of the 16
// are still shown.
void WriteCodeBytes(HANDLE hFile, ULONG_PTR ip)
{
    ReportPrintf(hFile, "\r\nBytes at CS:EIP:\r\n");
    for (int i = 0; i < 16; i++)
    {
        BYTE b = 0;
        if (ReadOwnMemory((const void*)(ip + i), &b, 1))
            ReportPrintf(hFile, "%02x ", b);
        else
            ReportPrintf(hFile, "write log error ");
    }
}

// Dumps upwards from the stack pointer, that is from the newest stack data towards the older
// callers, in rows of an address, four 32-bit words and the same 16 bytes as text.
void WriteStackDump(HANDLE hFile, ULONG_PTR start)
{
    ReportPrintf(hFile, "\r\n\r\nStack:\r\n");
    // The stack's top: the end of the committed region that holds the
    // start (the stack lies in one region up to its base).
    ULONG_PTR limit = start;
    MEMORY_BASIC_INFORMATION mbi;
    if (::VirtualQuery((const void*)start, &mbi, sizeof(mbi)) != 0 && mbi.State == MEM_COMMIT)
        limit = (ULONG_PTR)mbi.BaseAddress + mbi.RegionSize;
    // Caps the dump at 12288 bytes. With a start of 0x0012F000 and a region ending at 0x00130000
    // the region's end stays the limit and 4096 bytes are shown. If the query failed, limit still
    // equals start and the loop writes no row.
    if (limit > start + STACK_DUMP_LIMIT || limit < start)
        limit = start + STACK_DUMP_LIMIT;
    char szAddress[24];
    // The last row may be short: 24 remaining bytes give one row of four words and one of two.
    for (ULONG_PTR line = start; line + 4 <= limit; line += 16)
    {
        DWORD words[4];
        int nWords = 0;
        while (nWords < 4 && line + (nWords + 1) * 4 <= limit)
        {
            // A failed read ends the whole dump. Words already read for this row are not shown,
            // because a row is printed only after it has been collected.
            if (!ReadOwnMemory((const void*)(line + nWords * 4), &words[nWords], 4))
            {
                ReportPrintf(hFile, "Exception encountered during stack dump.\r\n");
                return;
            }
            nWords++;
        }
        FormatAddress(szAddress, line);
        ReportPrintf(hFile, "0x%s: ", szAddress);
        for (int i = 0; i < nWords; i++)
            ReportPrintf(hFile, "%08x ", words[i]);
        // Nine blanks stand for each absent word, the width of "%08x ", so the text column stays
        // aligned in a short row.
        for (int i = nWords; i < 4; i++)
            ReportPrintf(hFile, "         ");
        for (int i = 0; i < nWords * 4; i++)
        {
            // The text follows memory order while the words are printed as little-endian numbers:
            // the word 44434241 appears as "ABCD".
            const BYTE b = ((const BYTE*)words)[i];
            ReportPrintf(hFile, "%c", b >= 0x20 && b <= 0x7E ? (int)b : '.');
        }
        ReportPrintf(hFile, "\r\n");
    }
    ReportPrintf(hFile, "\r\n");
}

// The module at the base, as one entry of the list; FALSE (nothing
// written) when the base holds no loaded image.
BOOL WriteModuleEntry(HANDLE hFile, HMODULE hModule, int nNumber)
{
    char szPath[MAX_PATH];
    // An allocation that is not a loaded module, such as a heap block, normally has no file name
    // and is turned away here, before its memory is looked at.
    if (::GetModuleFileNameA(hModule, szPath, MAX_PATH) == 0)
        return FALSE;
    const BYTE* pBase = (const BYTE*)hModule;
    WORD wMagic = 0;
    LONG lHeader = 0;
    // Offset 60 of the DOS header holds the offset of the NT headers. The tests short-circuit, so
    // that offset is read only after the "MZ" signature has matched.
    if (!ReadOwnMemory(pBase, &wMagic, 2) || wMagic != IMAGE_DOS_SIGNATURE || !ReadOwnMemory(pBase + 60, &lHeader, 4))
        return FALSE;
    IMAGE_NT_HEADERS headers;
    if (lHeader <= 0 || !ReadOwnMemory(pBase + lHeader, &headers, sizeof(headers)) ||
        headers.Signature != IMAGE_NT_SIGNATURE)
        return FALSE;
    // Size and time come from the file on disk. If it cannot be opened, the module is still
    // listed, with size 0 and an empty time.
    DWORD dwSize = 0;
    char szTime[64] = "";
    HANDLE hModuleFile = ::CreateFileA(szPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hModuleFile != INVALID_HANDLE_VALUE)
    {
        dwSize = ::GetFileSize(hModuleFile, NULL);
        FILETIME written;
        if (::GetFileTime(hModuleFile, NULL, NULL, &written))
            FormatFileTime(szTime, &written);
        ::CloseHandle(hModuleFile);
    }
    char szBase[24];
    // This is the base recorded in the image's header, not the address hModule at which the module
    // was found.
    FormatAddress(szBase, (ULONG_PTR)headers.OptionalHeader.ImageBase);
    ReportPrintf(hFile, "Module %d\r\n", nNumber);
    ReportPrintf(hFile, "%s\r\n", szPath);
    ReportPrintf(hFile, "Image Base: 0x%s  Image Size: 0x%08x\r\n", szBase, headers.OptionalHeader.SizeOfImage);
    ReportPrintf(hFile, "Checksum:   0x%08x  Time Stamp: 0x%08x\r\n", headers.OptionalHeader.CheckSum,
                 headers.FileHeader.TimeDateStamp);
    ReportPrintf(hFile, "File Size:  %-10d  File Time:  %s\r\n", (int)dwSize, szTime);
    CFileVersionInfo version(szPath);
    char szText[198];
    ReportPrintf(hFile, "Version Information:\r\n");
    version.GetCompanyName(szText, sizeof(szText));
    ReportPrintf(hFile, "   Company:    %s\r\n", szText);
    version.GetProductName(szText, sizeof(szText));
    ReportPrintf(hFile, "   Product:    %s\r\n", szText);
    version.GetFileDescription(szText, sizeof(szText));
    ReportPrintf(hFile, "   FileDesc:   %s\r\n", szText);
    WORD aParts[4];
    version.GetFileVersion(aParts);
    ReportPrintf(hFile, "   FileVer:    %d.%d.%d.%d\r\n", aParts[0], aParts[1], aParts[2], aParts[3]);
    version.GetProductVersion(aParts);
    ReportPrintf(hFile, "   ProdVer:    %d.%d.%d.%d\r\n", aParts[0], aParts[1], aParts[2], aParts[3]);
    ReportPrintf(hFile, "\r\n");
    return TRUE;
}

// Finds the modules by walking the address space with VirtualQuery: each committed allocation with
// a new base is offered to WriteModuleEntry, which decides whether it is a module. Entries
// therefore come in rising address order, and only accepted ones use up a number.
void WriteModuleList(HANDLE hFile)
{
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    // The page size is a divisor below, so a reported 0 is replaced by 4096.
    const ULONG_PTR nPage = info.dwPageSize != 0 ? info.dwPageSize : 4096;
#ifdef _WIN64
    // The 64-bit address space is walked up to its top.
    const ULONG_PTR top = (ULONG_PTR)info.lpMaximumApplicationAddress;
#else
    const ULONG_PTR top = 0xFFFFFFFF;
#endif
    ULONG_PTR lastBase = 0;
    int nNumber = 1;
    ULONG_PTR address = 0;
    while (address < top)
    {
        MEMORY_BASIC_INFORMATION mbi;
        // When the query fails, the walk moves on by 64 KB, so it still makes progress.
        ULONG_PTR step = 0x10000;
        if (::VirtualQuery((const void*)address, &mbi, sizeof(mbi)) != 0 && mbi.RegionSize != 0)
        {
            // Rounds the region up to whole pages: 0x1800 bytes with 4096-byte pages give a step
            // of 0x2000. A non-empty region thus moves the address by at least one page.
            step = (mbi.RegionSize + nPage - 1) / nPage * nPage;
            const ULONG_PTR base = (ULONG_PTR)mbi.AllocationBase;
            // An image consists of several regions with one allocation base. As addresses only
            // rise, comparing with lastBase offers each allocation once, at its first committed
            // region.
            if (mbi.State == MEM_COMMIT && base > lastBase)
            {
                if (WriteModuleEntry(hFile, (HMODULE)base, nNumber))
                    nNumber++;
                // Recorded for rejected allocations too, so that their further regions are not
                // tested again.
                lastBase = base;
            }
        }
        // At the top of the address space the sum can wrap: in 32 bits 0xFFFF0000 + 0x10000 is 0.
        // Without this exit the walk would start again from the bottom.
        if (address + step < address)
            break;
        address += step;
    }
}

// Replaces a file of that name from an earlier crash and shares it with nobody while it is open.
// Write-through sends each write on to the disk instead of leaving it in the cache. The caller
// closes the handle, which is INVALID_HANDLE_VALUE on failure.
HANDLE CreateReportFile(LPCSTR lpszFolder, LPCSTR lpszName)
{
    char szPath[MAX_PATH + 32];
    wsprintfA(szPath, "%s\\%s", lpszFolder, lpszName);
    return ::CreateFileA(szPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_FLAG_WRITE_THROUGH | FILE_ATTRIBUTE_NORMAL,
                         NULL);
}

typedef BOOL(WINAPI* MiniDumpWriteDumpFn)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

// A vectored handler receives no argument of the caller's, so WriteCrashDump passes the file in,
// and gets the result back, through these two variables. A NULL handle means that no dump is
// requested.
HANDLE s_hDumpFile = NULL;
BOOL s_bDumped = FALSE;

// Catches the breakpoint that WriteCrashDump raises when it has no exception pointers, and calls
// WriteCrashDump again with the real ones; that inner call takes the writing branch. Other
// exceptions are passed on untouched.
LONG WINAPI DumpOwnBreakpoint(EXCEPTION_POINTERS* pInfo)
{
    if (pInfo->ExceptionRecord->ExceptionCode != EXCEPTION_BREAKPOINT || s_hDumpFile == NULL)
        return EXCEPTION_CONTINUE_SEARCH;
    s_bDumped = WriteCrashDump(s_hDumpFile, pInfo);
#ifdef _WIN64
    // The context still points at the one-byte breakpoint instruction. Without the step past it,
    // continuing would run into the same breakpoint again.
    pInfo->ContextRecord->Rip++;
#else
    pInfo->ContextRecord->Eip++;
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

// The names carry their article because the report puts them straight into "... caused %s". They
// are string literals, so the caller must not free them.
LPCSTR GetExceptionName(DWORD dwCode)
{
    switch (dwCode)
    {
    case 0x40010005: return "a Control-C";
    case 0x40010008: return "a Control-Break";
    case 0x80000002: return "a Datatype Misalignment";
    case 0x80000003: return "a Breakpoint";
    case 0xC0000005: return "an Access Violation";
    case 0xC0000006: return "an In Page Error";
    case 0xC0000017: return "a No Memory";
    case 0xC000001D: return "an Illegal Instruction";
    case 0xC0000025: return "a Noncontinuable Exception";
    case 0xC0000026: return "an Invalid Disposition";
    case 0xC000008C: return "a Array Bounds Exceeded";
    case 0xC000008D: return "a Float Denormal Operand";
    case 0xC000008E: return "a Float Divide by Zero";
    case 0xC000008F: return "a Float Inexact Result";
    case 0xC0000090: return "a Float Invalid Operation";
    case 0xC0000091: return "a Float Overflow";
    case 0xC0000092: return "a Float Stack Check";
    case 0xC0000093: return "a Float Underflow";
    case 0xC0000094: return "an Integer Divide by Zero";
    case 0xC0000095: return "an Integer Overflow";
    case 0xC0000096: return "a Privileged Instruction";
    case 0xC00000FD: return "a Stack Overflow";
    case 0xC0000142: return "a DLL Initialization Failed";
    case 0xE06D7363: return "a Microsoft C++ Exception";
    default: return "an Unknown exception type";
    }
}

LPCSTR WindowsVersionNameOf(DWORD dwPlatform, DWORD dwMajor, DWORD dwMinor, DWORD dwBuild, int* pnNumber)
{
    struct Row { DWORD platform, major, minor, buildFrom, buildTo; LPCSTR name; int number; };
    // The first matching row wins and both ends of a build range are inclusive. A build in none of
    // the ranges, such as 4.10.1900 on platform 1, stays "unknown Windows version" with number 0.
    static const Row s_rows[] = {
        { 1, 4, 0, 950, 950, "Windows 95", 1 },
        { 1, 4, 0, 951, 1080, "Windows 95 SP1", 2 },
        { 1, 4, 0, 1081, 0xFFFF, "Windows 95 OSR2", 3 },
        { 1, 4, 10, 1998, 1998, "Windows 98", 4 },
        { 1, 4, 10, 1999, 2182, "Windows 98 SP1", 5 },
        { 1, 4, 10, 2183, 0xFFFF, "Windows 98 SE", 6 },
        { 1, 4, 90, 0, 0xFFFF, "Windows ME", 7 },
        { 2, 3, 51, 0, 0xFFFF, "Windows NT 3.51", 101 },
        { 2, 4, 0, 0, 0xFFFF, "Windows NT 4", 102 },
        { 2, 5, 0, 0, 0xFFFF, "Windows 2000", 103 },
        { 2, 5, 1, 0, 0xFFFF, "Windows XP", 104 },
        { 2, 5, 2, 0, 0xFFFF, "Windows 2003 Server", 105 },
    };
    // Windows 95 and 98 keep the major and minor version in the upper word of the build number.
    // 0x040A08AE becomes 0x08AE = 2222, which falls into the row of "Windows 98 SE".
    dwBuild &= 0xFFFF;
    int nNumber = 0;
    LPCSTR pszName = "unknown Windows version";
    // No table row has platform 3, so the loop below leaves this result alone.
    if (dwPlatform == 3)
    {
        pszName = "Windows CE";
        nNumber = 201;
    }
    for (const Row& row : s_rows)
    {
        // Windows 95 counts every minor version below 10.
        const bool bMinor = row.platform == 1 && row.minor == 0 ? dwMinor < 10 : dwMinor == row.minor;
        if (dwPlatform == row.platform && dwMajor == row.major && bMinor && dwBuild >= row.buildFrom &&
            dwBuild <= row.buildTo)
        {
            pszName = row.name;
            nNumber = row.number;
            break;
        }
    }
    if (pnNumber != NULL)
        *pnNumber = nNumber;
    return pszName;
}

int GetWindowsVersionName(char* pszName, int nNameSize, int* pnNumber, char* pszVersion, int nVersionSize)
{
    // With a missing output or a size of 0 or less nothing is written at all. After this test the
    // outputs get their defaults first, so they are valid strings even if the version cannot be
    // read.
    if (pszName == NULL || pnNumber == NULL || pszVersion == NULL || nNameSize <= 0 || nVersionSize <= 0)
        return 0;
    lstrcpynA(pszName, "unknown Windows version", nNameSize);
    *pnNumber = 0;
    pszVersion[0] = '\0';
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof(version));
    // GetVersionExA tells the structure's variant by this size and fails without it.
    version.dwOSVersionInfoSize = sizeof(version);
    if (!::GetVersionExA(&version))
        return 0;
    char szVersion[48];
    wsprintfA(szVersion, "%u.%u.%u", (unsigned)version.dwMajorVersion, (unsigned)version.dwMinorVersion,
              (unsigned)(version.dwBuildNumber & 0xFFFF));
    lstrcpynA(pszVersion, szVersion, nVersionSize);
    lstrcpynA(pszName,
              WindowsVersionNameOf(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion,
                                   version.dwBuildNumber, pnNumber),
              nNameSize);
    return 1;
}

// Goes through the DOS date format, whose years run from 1980 to 2107; a time outside them gives
// the empty text. The longest result, such as "12/31/2107 23:59:58", needs 20 bytes with its zero.
void FormatFileTime(char* pszOut, const FILETIME* pTime)
{
    pszOut[0] = '\0';
    FILETIME local;
    WORD wDate = 0, wTime = 0;
    if (!::FileTimeToLocalFileTime(pTime, &local) || !::FileTimeToDosDateTime(&local, &wDate, &wTime))
        return;
    // The date packs the day in bits 0-4, the month in 5-8 and the years since 1980 above; the
    // time packs half seconds counts, minutes and hours likewise. Date 0x5A21 is 1/1/2025 and time
    // 0x6BCF is 13:30:30.
    wsprintfA(pszOut, "%d/%d/%d %02d:%02d:%02d", (wDate >> 5) & 15, wDate & 31, (wDate >> 9) + 1980, wTime >> 11,
              (wTime >> 5) & 63, (wTime & 31) * 2);
}

BOOL WriteCrashDump(HANDLE hFile, EXCEPTION_POINTERS* pExceptionInfo)
{
    if (pExceptionInfo == NULL)
    {
        ::OutputDebugStringA("raising exception\r\n");
        // The file must be in place before DebugBreak, since the handler runs inside that call. By
        // the time it returns, s_bDumped holds the result.
        s_hDumpFile = hFile;
        s_bDumped = FALSE;
        // The 1 puts the handler at the front of the vectored handlers, which run before the
        // frame-based ones, so a surrounding __except does not take the breakpoint first.
        PVOID pHandler = ::AddVectoredExceptionHandler(1, DumpOwnBreakpoint);
        ::DebugBreak();
        if (pHandler != NULL)
            ::RemoveVectoredExceptionHandler(pHandler);
        s_hDumpFile = NULL;
        return s_bDumped;
    }
    ::OutputDebugStringA("writing minidump\r\n");
    char szPath[MAX_PATH + 16];
    const UINT nLength = ::GetSystemDirectoryA(szPath, MAX_PATH);
    // A return of MAX_PATH or more is the size needed, not a length, and the path was not stored.
    // Below it, the 16 spare bytes hold "\dbghelp.dll" with its zero, 13 bytes.
    if (nLength == 0 || nLength >= MAX_PATH)
        return FALSE;
    lstrcatA(szPath, "\\dbghelp.dll");
    HMODULE hHelp = ::LoadLibraryA(szPath);
    if (hHelp == NULL)
        return FALSE;
    MiniDumpWriteDumpFn pfnWrite = (MiniDumpWriteDumpFn)(void*)::GetProcAddress(hHelp, "MiniDumpWriteDump");
    BOOL bWritten = FALSE;
    if (pfnWrite != NULL)
    {
        MINIDUMP_EXCEPTION_INFORMATION info;
        // The dump names the calling thread as the one that faulted, so this must run on the
        // thread that raised the exception.
        info.ThreadId = ::GetCurrentThreadId();
        info.ExceptionPointers = pExceptionInfo;
        // FALSE because the pointers are addresses in this process, the one doing the dump.
        info.ClientPointers = FALSE;
        bWritten = pfnWrite(::GetCurrentProcess(), ::GetCurrentProcessId(), hFile, MiniDumpNormal, &info, NULL, NULL);
    }
    ::FreeLibrary(hHelp);
    return bWritten;
}

// Writes and closes the text report before trying the dump, so a failed dump leaves the text
// intact, and starts the reporter last. Without bStartReporter it returns nHandledResult once the
// files are done. Must be called on the faulting thread, whose context and stack it prints.
long WriteCrashReport(EXCEPTION_POINTERS* pExceptionInfo, LPCSTR lpszLocation, BOOL bStartReporter,
                      long nHandledResult)
{
    // One report at a time: a second thread's fault goes on to the system.
    if (pExceptionInfo == NULL || ::InterlockedExchange(&s_lWriting, 1) != 0)
        return 0;
    char szProgram[520];
    if (::GetModuleFileNameA(NULL, szProgram, 518) == 0)
        lstrcpyA(szProgram, "Unknown");
    // The current folder at the time of the fault takes both files and is also the reporter's
    // working folder, so Reporter.exe starts where they lie.
    char szFolder[MAX_PATH + 1] = "";
    ::GetCurrentDirectoryA(MAX_PATH, szFolder);
    HANDLE hFile = CreateReportFile(szFolder, REPORT_FILE);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        ::OutputDebugStringA("Error creating exception report\r\n");
        ::InterlockedExchange(&s_lWriting, 0);
        return 0;
    }
    ::SetFilePointer(hFile, 0, NULL, FILE_END);
    s_nBuffered = 0;

    const EXCEPTION_RECORD* pRecord = pExceptionInfo->ExceptionRecord;
    const CONTEXT* pContext = pExceptionInfo->ContextRecord;
    const ULONG_PTR ip = InstructionPointer(pContext);
    char szModule[MAX_PATH] = "Unknown";
    MEMORY_BASIC_INFORMATION mbi;
    // For code in a loaded image the allocation base is the module's handle. The name is moved to
    // the front of the same array, where source and target can overlap, hence memmove; the + 1
    // takes the terminating zero along.
    if (::VirtualQuery((const void*)ip, &mbi, sizeof(mbi)) != 0 &&
        ::GetModuleFileNameA((HMODULE)mbi.AllocationBase, szModule, MAX_PATH) != 0)
        memmove(szModule, FileNamePart(szModule), strlen(FileNamePart(szModule)) + 1);
    else
        lstrcpyA(szModule, "Unknown");

    char szAddress[24];
    FormatAddress(szAddress, ip);
    ReportPrintf(hFile, "%s caused %s (0x%08x) \r\nin module %s at %04x:%s.\r\n\r\n", szProgram,
                 GetExceptionName(pRecord->ExceptionCode), (unsigned)pRecord->ExceptionCode, szModule,
                 (unsigned)pContext->SegCs, szAddress);
    ReportPrintf(hFile, "Exception handler called in %s.\r\n", lpszLocation != NULL ? lpszLocation : "");
    WriteSystemInfo(hFile, szProgram);
    // For this code the first parameter is 0 for a read and the second is the address touched.
    // Reading a field at offset 16 through a null pointer gives "Read from location 00000010
    // caused an access violation."
    if (pRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && pRecord->NumberParameters >= 2)
    {
        char szLine[128];
        FormatAddress(szAddress, pRecord->ExceptionInformation[1]);
        wsprintfA(szLine, "%s location %s caused an access violation.\r\n",
                  pRecord->ExceptionInformation[0] != 0 ? "Write to" : "Read from", szAddress);
        ReportPrintf(hFile, "%s", szLine);
    }
    WriteRegisters(hFile, pContext);
    WriteCodeBytes(hFile, ip);
    WriteStackDump(hFile, StackPointer(pContext));
    WriteModuleList(hFile);
    ReportPrintf(hFile, "\r\n===== [end of %s] =====\r\n", REPORT_FILE);
    // The tail of the report is still in s_buffer and would be lost if the file were closed first.
    ReportFlush(hFile);
    ::CloseHandle(hFile);

    HANDLE hDump = CreateReportFile(szFolder, DUMP_FILE);
    if (hDump != INVALID_HANDLE_VALUE)
    {
        // The result is not used: a failed dump changes neither the return value nor the start of
        // the reporter.
        WriteCrashDump(hDump, pExceptionInfo);
        ::CloseHandle(hDump);
    }
    ::InterlockedExchange(&s_lWriting, 0);
    if (!bStartReporter)
        return nHandledResult;

    // Reporter.exe beside the program, started by its full path (never
    // searched for): the program's file name in quotes as its argument.
    char szReporter[MAX_PATH + 16];
    lstrcpynA(szReporter, szProgram, MAX_PATH);
    char* pszName = strrchr(szReporter, '\\');
    // Without a folder, as when the program's path is "Unknown", there is nowhere to look for the
    // reporter.
    if (pszName == NULL)
        return 0;
    lstrcpyA(pszName + 1, REPORTER_FILE);
    char szExe[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    char szCommand[2 * MAX_PATH + 16];
    // The command line starts with the reporter's own path because a C program takes its first
    // argument as its name; the file name follows as the second. The quotes keep names with spaces
    // in one piece.
    wsprintfA(szCommand, "\"%s\" \"%s\"", szReporter, FileNamePart(szExe));
    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION pi;
    memset(&pi, 0, sizeof(pi));
    // On failure the files stay in the folder and the 0 lets the search for a handler go on.
    if (!::CreateProcessA(szReporter, szCommand, NULL, NULL, FALSE, 0, NULL, szFolder, &si, &pi))
        return 0;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // The reporter is not waited for; closing its handles does not end it.
    return nHandledResult;
}
