/*
 * Turns addresses into 32-bit field values and back, in two builds behind the same three
 * functions. The 64-bit build keeps a map from address to number and a slot array from number to
 * address, which change together under one lock. A number must be released before its address is
 * freed, or a new object at that address would inherit it.
 */
#include "base/AddressField.h"

#ifdef _WIN64
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Numbers are slot indexes + 1; released slots are reused.
struct AddressTable
{
    std::mutex lock;
    std::unordered_map<const void*, DWORD> numbers;
    std::vector<const void*> slots;
    std::vector<DWORD> freeSlots;
};

// The table is not destroyed at exit, so destructors of static objects can still release
// addresses.
AddressTable& Table()
{
    static AddressTable* s_pTable = new AddressTable;   // lives to the process's end
    return *s_pTable;
}

} // namespace

DWORD AddressToField32(const void* pAddress)
{
    if (pAddress == NULL)
        return 0;
    AddressTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.numbers.find(pAddress);
    if (it != table.numbers.end())
        return it->second;
    DWORD dwNumber;
    if (!table.freeSlots.empty())
    {
        // With A as 1 and B as 2, releasing A and then adding C gives C the number 1, so a stale
        // field holding 1 now leads to C.
        dwNumber = table.freeSlots.back();
        table.freeSlots.pop_back();
        table.slots[dwNumber - 1] = pAddress;
    }
    else
    {
        table.slots.push_back(pAddress);
        dwNumber = (DWORD)table.slots.size();
    }
    table.numbers.emplace(pAddress, dwNumber);
    return dwNumber;
}

void* Field32ToAddress(DWORD dwField)
{
    if (dwField == 0)
        return NULL;
    AddressTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (dwField > table.slots.size())
        return NULL;
    return const_cast<void*>(table.slots[dwField - 1]);
}

void ReleaseAddressField32(const void* pAddress)
{
    if (pAddress == NULL)
        return;
    AddressTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.numbers.find(pAddress);
    if (it == table.numbers.end())
        return;
    // The slot is emptied rather than erased, since erasing would shift the numbers of the later
    // slots.
    table.slots[it->second - 1] = NULL;
    table.freeSlots.push_back(it->second);
    table.numbers.erase(it);
}

#else

DWORD AddressToField32(const void* pAddress)
{
    return (DWORD)(UINT_PTR)pAddress;
}

void* Field32ToAddress(DWORD dwField)
{
    return (void*)(UINT_PTR)dwField;
}

void ReleaseAddressField32(const void*)
{
}

#endif
