/*
 * Makes and frees objects by kind number: MemAllocHook picks a maker, and MemFreeHook must be
 * given a matching kind, since the kind alone tells it how the memory was obtained. Byte blocks,
 * cell arrays, extras and strings live in process-heap blocks, with constructors and destructors
 * run by hand, while records and date groups use new and delete. Where a helper catches an
 * exception, the caller gets null instead.
 */
#include "formula/MemoryHooks.h"
#include "formula/FormulaCell.h"
#include "base/InfoConfig.h"
#include "base/InfoDateGroup.h"
#include <new>

namespace {

void* HeapBlock(size_t nBytes)
{
    return ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, nBytes);
}

void ReleaseBlock(void* p)
{
    if (p != NULL)
        ::HeapFree(::GetProcessHeap(), 0, p);
}

// Constructs a T in a new heap block (through make) and destroys it again
// when make throws.
template <typename T, typename Make>
T* NewInHeap(Make make)
{
    void* p = HeapBlock(sizeof(T));
    if (p == NULL)
        return NULL;
    try
    {
        return make(p);
    }
    catch (...)
    {
        ReleaseBlock(p);
        return NULL;
    }
}

template <typename T>
void DeleteInHeap(void* p)
{
    if (p == NULL)
        return;
    // The destructor runs while the block is still there; a plain delete would hand the pointer to
    // another allocator.
    static_cast<T*>(p)->~T();
    ReleaseBlock(p);
}

InfoDateGroup* NewDateGroup()
{
    try
    {
        return new InfoDateGroup();
    }
    catch (...)
    {
        return NULL;
    }
}

// Appends a new item to the list; the item goes again when the list cannot
// take it.
template <typename T>
T* AppendTo(CPtrArray* pList, T* pItem)
{
    // Lets callers pass in the result of a failed allocation unchecked.
    if (pItem == NULL)
        return NULL;
    try
    {
        pList->Add(pItem);
        return pItem;
    }
    catch (...)
    {
        delete pItem;
        return NULL;
    }
}

FormulaCell* NewCells(INT_PTR n)
{
    // Dividing the limit instead of multiplying n keeps the size from wrapping around in the sum
    // below.
    if (n < 1 || (size_t)n > (SIZE_MAX - sizeof(long)) / sizeof(FormulaCell))
        return NULL;
    BYTE* pBlock = (BYTE*)HeapBlock(sizeof(long) + (size_t)n * sizeof(FormulaCell));
    if (pBlock == NULL)
        return NULL;
    *(long*)pBlock = (long)n;
    // The caller's pointer lies sizeof(long) bytes into the block, so it must go back through
    // DeleteCells, which steps back to the block's start.
    FormulaCell* pCells = (FormulaCell*)(pBlock + sizeof(long));
    INT_PTR nBuilt = 0;
    try
    {
        for (; nBuilt < n; nBuilt++)
            new (&pCells[nBuilt]) FormulaCell();
    }
    catch (...)
    {
        // nBuilt counts finished cells only: if the fourth constructor throws, it is 3, and cells
        // 2, 1 and 0 are destroyed.
        while (nBuilt > 0)
            pCells[--nBuilt].~FormulaCell();
        ReleaseBlock(pBlock);
        return NULL;
    }
    return pCells;
}

void DeleteCells(FormulaCell* pCells)
{
    const long n = FormulaCellArrayCount(pCells);
    for (long i = 0; i < n; i++)
        pCells[i].~FormulaCell();
    ReleaseBlock((BYTE*)pCells - sizeof(long));
}

} // namespace

// Depending on nKind, arg is a byte count, a cell count, a list or a source object; MEMHOOK_STRING
// ignores it.
void* MemAllocHook(INT_PTR arg, int nKind)
{
    switch (nKind)
    {
    case MEMHOOK_BYTES:
        return arg >= 1 ? HeapBlock((size_t)arg) : NULL;
    // Information records and date groups are made with new, as the
    // information code makes its own lists (FreeInfoRecordList and
    // FreeInfoDateGroupList), so that either side may free them.
    case MEMHOOK_INFO_RECORD:
        if (arg == 0)
            return NULL;
        return AppendTo((CPtrArray*)arg, new (std::nothrow) InfoIndexRecord());
    case MEMHOOK_DATE_GROUP:
        if (arg == 0)
            return NULL;
        return AppendTo((CPtrArray*)arg, NewDateGroup());
    case MEMHOOK_CELL_EXTRA:
        return NewInHeap<FormulaCellExtra>([arg](void* p) {
            FormulaCellExtra* pExtra = new (p) FormulaCellExtra();
            pExtra->CopyFrom((const FormulaCellExtra*)arg);
            return pExtra;
        });
    case MEMHOOK_CELLS:
        return NewCells(arg);
    case MEMHOOK_STRING:
        return NewInHeap<CString>([](void* p) { return new (p) CString(); });
    case MEMHOOK_STRING_COPY:
        return NewInHeap<CString>([arg](void* p) {
            CString* pText = new (p) CString();
            // The text is an argument, not the format, so a percent sign in it is copied as it
            // stands.
            if (arg != 0)
                pText->Format("%s", (LPCTSTR) * (const CString*)arg);
            return pText;
        });
    default:
        return NULL;
    }
}

void MemFreeHook(void* p, int nKind)
{
    if (p == NULL)
        return;
    switch (nKind)
    {
    case MEMHOOK_BYTES:
        ReleaseBlock(p);
        break;
    // Deleting a record or a group does not take its pointer out of the list it was appended to.
    case MEMHOOK_INFO_RECORD:
        delete (InfoIndexRecord*)p;
        break;
    case MEMHOOK_DATE_GROUP:
        delete (InfoDateGroup*)p;
        break;
    case MEMHOOK_CELL_EXTRA:
        DeleteInHeap<FormulaCellExtra>(p);
        break;
    case MEMHOOK_CELLS:
        DeleteCells((FormulaCell*)p);
        break;
    case MEMHOOK_STRING:
    case MEMHOOK_STRING_COPY:
        DeleteInHeap<CString>(p);
        break;
    default:
        break;
    }
}
