// The view classes of the pages by name, and the placeholder classes.
#include "pages/PageViewClasses.h"
#include "pages/PlaceholderView.h"
#include "fw/afxcoll.h"

namespace {

// Placeholder classes: one slot per name, each with a creation function of
// its own so that the object knows the name it stands for.
const int PLACEHOLDER_SLOTS = 32;

// Finds the runtime class for a view class name. A registered class wins; for another name a slot
// of a fixed table becomes a runtime class of that name, and its objects are placeholder views. A
// registration made after a lookup affects later lookups only, so a caller that kept the
// placeholder class goes on using it.
struct PlaceholderSlot
{
    CRuntimeClass runtimeClass;
    char szName[64];
};

PlaceholderSlot s_aSlots[PLACEHOLDER_SLOTS];
int s_nSlotsUsed = 0;

// A runtime class's creation function gets no argument, so the slot number is compiled into it:
// one instance per slot.
template <int N> CObject* PASCAL CreatePlaceholder()
{
    return new CPlaceholderView(&s_aSlots[N].runtimeClass);
}

typedef CObject*(PASCAL* CreateFn)();

template <int... N> struct CreateTable
{
    static const CreateFn s_aFunctions[sizeof...(N)];
};
template <int... N> const CreateFn CreateTable<N...>::s_aFunctions[sizeof...(N)] = { &CreatePlaceholder<N>... };

typedef CreateTable<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                    27, 28, 29, 30, 31>
    PlaceholderCreators;

CMapStringToPtr& RegisteredClasses()
{
    // Built on the first call, so a static initialiser may register a class whatever the order of
    // initialisation; the map is not deleted at exit.
    static CMapStringToPtr* s_pMap = new CMapStringToPtr;
    return *s_pMap;
}

CRuntimeClass* MakePlaceholderClass(LPCSTR lpszClassName)
{
    for (int i = 0; i < s_nSlotsUsed; i++)
        if (strcmp(s_aSlots[i].szName, lpszClassName) == 0)
            return &s_aSlots[i].runtimeClass;
    // A slot holds 63 characters and the terminator; a longer name is refused, not cut.
    if (s_nSlotsUsed >= PLACEHOLDER_SLOTS || strlen(lpszClassName) >= sizeof(s_aSlots[0].szName))
        return NULL;
    PlaceholderSlot& slot = s_aSlots[s_nSlotsUsed];
    strcpy(slot.szName, lpszClassName);
    CRuntimeClass& rc = slot.runtimeClass;
    rc.m_lpszClassName = slot.szName;
    rc.m_nObjectSize = sizeof(CPlaceholderView);
    rc.m_wSchema = 0xFFFF;
    rc.m_pfnCreateObject = PlaceholderCreators::s_aFunctions[s_nSlotsUsed];
    rc.m_pBaseClass = RUNTIME_CLASS(CPlaceholderView);
    rc.m_pNextClass = NULL;
    rc.m_pClassInit = NULL;
    s_nSlotsUsed++;
    AfxClassInit(&rc);
    return &rc;
}

} // namespace

void RegisterPageViewClass(CRuntimeClass* pClass)
{
    if (pClass != NULL && pClass->m_lpszClassName != NULL)
        RegisteredClasses().SetAt(pClass->m_lpszClassName, pClass);
}

CRuntimeClass* FindViewClass(LPCSTR lpszClassName)
{
    if (lpszClassName == NULL || *lpszClassName == '\0')
        return NULL;
    void* p = NULL;
    if (RegisteredClasses().Lookup(lpszClassName, p))
        return (CRuntimeClass*)p;
    return MakePlaceholderClass(lpszClassName);
}

BOOL IsPlaceholderViewClass(const CRuntimeClass* pClass)
{
    // Tests the direct base only, so CPlaceholderView itself gives FALSE.
    return pClass != NULL && pClass->m_pBaseClass == RUNTIME_CLASS(CPlaceholderView);
}

BOOL IsViewClassNamed(const CRuntimeClass* pClass, LPCSTR lpszClassName)
{
    for (; pClass != NULL; pClass = pClass->m_pBaseClass)
        if (pClass->m_lpszClassName != NULL && strcmp(pClass->m_lpszClassName, lpszClassName) == 0)
            return TRUE;
    return FALSE;
}
