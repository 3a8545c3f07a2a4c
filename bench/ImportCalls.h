// Calls of a benchmark into the system's DLLs, counted by function: each
// entry of the program's import table is pointed at a small stub that adds
// one to the function's count and jumps on to the function. Every call the
// program's own code makes (GDI, USER, the heap through the C library) is
// then counted, whatever its signature; calls the DLLs make among
// themselves are not; imported data is left as it is. Not for threads that run at the same time as the
// counted code: the counts are plain words.
#pragma once
#include <windows.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class ImportCalls
{
public:
    // Points every import of the program at its counting stub.
    void Install()
    {
        BYTE* pBase = (BYTE*)::GetModuleHandleA(NULL);
        const IMAGE_NT_HEADERS* pNt = (const IMAGE_NT_HEADERS*)(pBase + ((const IMAGE_DOS_HEADER*)pBase)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (dir.VirtualAddress == 0)
            return;
        std::vector<std::pair<PULONG_PTR, std::string>> slots;
        for (const IMAGE_IMPORT_DESCRIPTOR* pDesc = (const IMAGE_IMPORT_DESCRIPTOR*)(pBase + dir.VirtualAddress);
             pDesc->Name != 0; ++pDesc)
        {
            const char* pszDll = (const char*)(pBase + pDesc->Name);
            const ULONG_PTR* pName = (const ULONG_PTR*)(pBase + (pDesc->OriginalFirstThunk ? pDesc->OriginalFirstThunk
                                                                                            : pDesc->FirstThunk));
            PULONG_PTR pSlot = (PULONG_PTR)(pBase + pDesc->FirstThunk);
            for (; *pName != 0; ++pName, ++pSlot)
            {
                std::string strName = pszDll;
                strName += '!';
                if (IMAGE_SNAP_BY_ORDINAL(*pName))
                    strName += "#" + std::to_string(IMAGE_ORDINAL(*pName));
                else
                    strName += (const char*)((const IMAGE_IMPORT_BY_NAME*)(pBase + *pName))->Name;
                // Data (the C library's stream table, say) is left alone.
                MEMORY_BASIC_INFORMATION mbi;
                if (::VirtualQuery((LPCVOID)*pSlot, &mbi, sizeof(mbi)) == 0 ||
                    !(mbi.Protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)))
                    continue;
                slots.emplace_back(pSlot, strName);
            }
        }
        m_pStubs = (Stub*)::VirtualAlloc(NULL, slots.size() * sizeof(Stub), MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
        if (m_pStubs == nullptr)
            return;
        for (size_t i = 0; i < slots.size(); ++i)
        {
            Stub& stub = m_pStubs[i];
            stub.target = *slots[i].first;
            stub.nCalls = 0;
            // inc dword [count]; jmp [target] (absolute on i686, relative to
            // the next instruction on x86_64).
            BYTE* p = stub.code;
#ifdef _WIN64
            const BYTE* pCount = (const BYTE*)&stub.nCalls;
            const BYTE* pTarget = (const BYTE*)&stub.target;
            *p++ = 0xFF, *p++ = 0x05;
            Put32(p, (UINT)(pCount - (p + 4)));
            p += 4;
            *p++ = 0xFF, *p++ = 0x25;
            Put32(p, (UINT)(pTarget - (p + 4)));
#else
            *p++ = 0xFF, *p++ = 0x05;
            Put32(p, (UINT)(ULONG_PTR)&stub.nCalls);
            p += 4;
            *p++ = 0xFF, *p++ = 0x25;
            Put32(p, (UINT)(ULONG_PTR)&stub.target);
#endif
            DWORD nOld;
            ::VirtualProtect(slots[i].first, sizeof(ULONG_PTR), PAGE_READWRITE, &nOld);
            *slots[i].first = (ULONG_PTR)stub.code;
            ::VirtualProtect(slots[i].first, sizeof(ULONG_PTR), nOld, &nOld);
            m_names.push_back(slots[i].second);
        }
        ::FlushInstructionCache(::GetCurrentProcess(), m_pStubs, slots.size() * sizeof(Stub));
    }

    // The counts so far, by function.
    std::vector<unsigned> Counts() const
    {
        std::vector<unsigned> counts(m_names.size());
        for (size_t i = 0; i < counts.size(); ++i)
            counts[i] = m_pStubs[i].nCalls;
        return counts;
    }

    // The calls made between two reads of the counts: the total, and the
    // functions called most with their counts, most first.
    std::pair<unsigned, std::vector<std::pair<std::string, unsigned>>> Between(const std::vector<unsigned>& before,
                                                                             const std::vector<unsigned>& after) const
    {
        std::pair<unsigned, std::vector<std::pair<std::string, unsigned>>> result(0, {});
        for (size_t i = 0; i < m_names.size() && i < before.size() && i < after.size(); ++i)
            if (after[i] != before[i])
            {
                result.first += after[i] - before[i];
                result.second.emplace_back(m_names[i], after[i] - before[i]);
            }
        std::sort(result.second.begin(), result.second.end(),
                  [](const std::pair<std::string, unsigned>& a, const std::pair<std::string, unsigned>& b) {
                      return a.second > b.second;
                  });
        return result;
    }

private:
    struct Stub
    {
        BYTE code[16];
        ULONG_PTR target;
        volatile unsigned nCalls;
    };
    static void Put32(BYTE* p, UINT v) { memcpy(p, &v, 4); }
    Stub* m_pStubs = nullptr;
    std::vector<std::string> m_names;
};
