/*
 * Binds the program to ZizeDav.dll in both directions. Load looks up the library's entry points
 * for the member wrappers and then, where the library exports the matching setters, hands it the
 * callbacks defined here, through which it can find, list, compile and save the program's
 * formulas. The callbacks pass formulas as untyped pointers that are cast straight back to
 * CExpression, so the library must hand back only pointers it got from the program. GetZizeDavDll
 * returns null until CreateZizeDavDll has made the shared loader, and creating it does not load
 * the library.
 */
#include "base/ZizeDavDll.h"
#include "base/FormulaDllMessage.h"
#include "base/Expression.h"
#include "base/PublicData.h"
#include "base/Value.h"
#include "base/FormulaLookups.h"
#include "base/FormulaTable.h"
#include <string.h>
#include <new>
#include <algorithm>
#include <vector>

namespace {

template <class T> T Resolve(HMODULE hModule, LPCSTR lpszName)
{
    // A name the library does not export comes back as null, which is tested before use; nothing
    // checks that T has the arguments and calling convention of the export.
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hModule, lpszName)));
}

CZizeDavDll* s_pZizeDavDll = NULL;

// The routines the stand-in library of the tests and of tools/run takes
// after loading (it has no formula engine of its own): the program's
// formula of a name, its formula names in order and its compiler.
typedef void*(WINAPI* LookupFormulaFn)(const char*);
typedef int(WINAPI* FormulaNameFn)(int, char*, int);
typedef int(WINAPI* CompileFormulaFn)(const char*, void*);
typedef void(WINAPI* SetRoutinesFn)(LookupFormulaFn, FormulaNameFn, CompileFormulaFn);

void* WINAPI LookupFormula(const char* pszName)
{
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL || pszName == NULL)
        return NULL;
    const int nCount = pData->GetFormulaCount();
    for (int n = 0; n < nCount; n++)
    {
        CExpression* pFormula = pData->GetFormulaAt(n);
        // Exact match on the name; the first formula in list order wins when two share it.
        if (pFormula != NULL && pFormula->GetName() == pszName)
            return pFormula;
    }
    return NULL;
}

int WINAPI FormulaName(int nIndex, char* pszBuffer, int nSize)
{
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL || pszBuffer == NULL || nSize <= 0 || nIndex < 0 || nIndex >= pData->GetFormulaCount())
        return 0;
    CExpression* pFormula = pData->GetFormulaAt(nIndex);
    const CString strName = pFormula != NULL ? pFormula->GetName() : CString();
    // Leaves room for the terminator: with nSize 8 a ten-character name is cut to its first 7
    // bytes and the zero goes to index 7.
    const int nLength = strName.GetLength() < nSize - 1 ? strName.GetLength() : nSize - 1;
    memcpy(pszBuffer, (LPCSTR)strName, (size_t)nLength);
    pszBuffer[nLength] = '\0';
    return 1;
}

typedef int(WINAPI* NameOfFormulaFn)(void*, char*, int);
typedef void(WINAPI* SetNameRoutineFn)(NameOfFormulaFn);

int WINAPI NameOfFormula(void* pFormula, char* pszBuffer, int nSize)
{
    if (pFormula == NULL || pszBuffer == NULL || nSize <= 0)
        return 0;
    const CString strName = ((CExpression*)pFormula)->GetName();
    lstrcpynA(pszBuffer, strName, nSize);
    return 1;
}

int WINAPI CompileFormula(const char* pszText, void* pFormula)
{
    if (pszText == NULL || pFormula == NULL)
        return 0;
    // Turns CompileText's 0 into 1 and other results into 0, so that 0 means failure here as in
    // the other callbacks.
    return ((CExpression*)pFormula)->CompileText(pszText) == 0 ? 1 : 0;
}

// The manager's routines: the formula file's formulas by name, a
// formula's kind, style, name and text, the formula file written.
typedef void*(WINAPI* FormulaAtFn)(int);
typedef int(WINAPI* FormulaInfoFn)(void*, int*, int*, char*, int, char*, int);
typedef int(WINAPI* SaveFormulasFn)();
typedef void(WINAPI* SetManagerRoutinesFn)(FormulaAtFn, FormulaInfoFn, SaveFormulasFn);

FormulaFileWriterFn s_pfnWriteFormulaFile = NULL;

// The formulas of the formula file's table by name (the loaded file fills
// the table's keys, not its order).
void* WINAPI FormulaAt(int nIndex)
{
    CPublicData* pData = GetDisplaySettings();
    CFormulaTable* pTable = pData != NULL ? pData->GetFormulaTables(0) : NULL;
    if (pTable == NULL || nIndex < 0)
        return NULL;
    // The list is built and sorted anew for each call, so an index holds only while the formulas
    // and their names stay the same; after a change the caller has to start again from 0.
    std::vector<CExpression*> formulas;
    for (POSITION pos = pTable->GetStartPosition(); pos != NULL;)
    {
        CString strKey;
        void* pEntry = NULL;
        pTable->GetNextAssoc(pos, strKey, pEntry);
        CExpression* pFormula = pEntry != NULL ? AsExpression(((CValue*)pEntry)->GetObject()) : NULL;
        // A formula filed under several keys is taken once; entries that stand for no formula are
        // passed over.
        if (pFormula != NULL && std::find(formulas.begin(), formulas.end(), pFormula) == formulas.end())
            formulas.push_back(pFormula);
    }
    if (nIndex >= (int)formulas.size())
        return NULL;
    std::sort(formulas.begin(), formulas.end(),
              [](CExpression* a, CExpression* b) { return a->GetName().Compare(b->GetName()) < 0; });
    return formulas[(size_t)nIndex];
}

int WINAPI FormulaInfo(void* pFormula, int* pKind, int* pStyle, char* pszName, int nNameSize, char* pszText,
                       int nTextSize)
{
    // Both buffers are required, while pKind and pStyle may be null when the caller does not want
    // them.
    if (pFormula == NULL || pszName == NULL || nNameSize <= 0 || pszText == NULL || nTextSize <= 0)
        return 0;
    CExpression* pExpression = (CExpression*)pFormula;
    if (pKind != NULL)
        *pKind = pExpression->GetKind();
    if (pStyle != NULL)
        *pStyle = pExpression->GetStyle();
    lstrcpynA(pszName, pExpression->GetName(), nNameSize);
    lstrcpynA(pszText, pExpression->GetSource(), nTextSize);
    return 1;
}

int WINAPI SaveFormulas()
{
    return s_pfnWriteFormulaFile != NULL ? s_pfnWriteFormulaFile() : 0;
}

} // namespace

void SetFormulaFileWriter(FormulaFileWriterFn pfnWrite)
{
    // Read at the time of each save, so it may be set before or after the library is loaded; null
    // makes SaveFormulas return 0.
    s_pfnWriteFormulaFile = pfnWrite;
}

CZizeDavDll::CZizeDavDll()
    : m_hModule(NULL), m_pfnCloseCompile(NULL), m_pfnOpenExpress(NULL), m_pfnOpenCompile(NULL), m_pfnOnMessage(NULL),
      m_pfnSetControlColor(NULL), m_pfnShowExpression(NULL), m_pfnFindExpression(NULL)
{
}

CZizeDavDll::~CZizeDavDll()
{
    if (m_hModule != NULL)
        FreeLibrary(m_hModule);
}

BOOL CZizeDavDll::Load()
{
    if (m_hModule != NULL)
        return TRUE;
    m_hModule = LoadLibraryA("ZizeDav.dll");
    if (m_hModule == NULL)
        return FALSE;
    m_pfnCloseCompile = Resolve<CloseFn>(m_hModule, "PimCloseCompile");
    m_pfnOpenExpress = Resolve<ExpressFn>(m_hModule, "PimOpenExpress");
    m_pfnOpenCompile = Resolve<CompileFn>(m_hModule, "PimOpenCompile");
    m_pfnOnMessage = Resolve<MessageFn>(m_hModule, "PimOnMessage");
    m_pfnSetControlColor = Resolve<ColorFn>(m_hModule, "SetControlColor");
    m_pfnShowExpression = Resolve<ShowFn>(m_hModule, "KqShowExpression");
    m_pfnFindExpression = Resolve<FindFn>(m_hModule, "KqFindExpression");
    // The setters are optional exports, tested one by one: a library without them still counts as
    // loaded.
    if (SetRoutinesFn pfnSetRoutines = Resolve<SetRoutinesFn>(m_hModule, "ZizeDavSetProgramRoutines"))
        pfnSetRoutines(&LookupFormula, &FormulaName, &CompileFormula);
    if (SetNameRoutineFn pfnSetName = Resolve<SetNameRoutineFn>(m_hModule, "ZizeDavSetNameRoutine"))
        pfnSetName(&NameOfFormula);
    if (SetManagerRoutinesFn pfnSetManager = Resolve<SetManagerRoutinesFn>(m_hModule, "ZizeDavSetManagerRoutines"))
        pfnSetManager(&FormulaAt, &FormulaInfo, &SaveFormulas);
    return TRUE;
}

void CZizeDavDll::CloseCompile(int nValue)
{
    if (m_pfnCloseCompile != NULL)
        m_pfnCloseCompile(nValue);
}

HWND CZizeDavDll::OpenExpress(int nMode, FormulaDllMessage* pMessage)
{
    // A missing library is looked for again at each call; when it is loaded but lacks this entry
    // point, Load returns at once. A load made here also fills the pointers of the other wrappers.
    if (m_pfnOpenExpress == NULL)
        Load();
    return m_pfnOpenExpress != NULL ? m_pfnOpenExpress(nMode, pMessage) : NULL;
}

int CZizeDavDll::OpenCompile(HWND hWnd, int nReserved, int nMode)
{
    return m_pfnOpenCompile != NULL ? m_pfnOpenCompile(hWnd, nReserved, nMode) : 0;
}

int CZizeDavDll::OnMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    return m_pfnOnMessage != NULL ? m_pfnOnMessage(nMessage, wParam, lParam) : 0;
}

void CZizeDavDll::SetControlColor(int nValue, void* pColors)
{
    if (m_pfnSetControlColor != NULL)
        m_pfnSetControlColor(nValue, pColors);
}

int CZizeDavDll::ShowExpression(int nValue)
{
    return m_pfnShowExpression != NULL ? m_pfnShowExpression(nValue) : 0;
}

int CZizeDavDll::FindExpression(LPCSTR lpszName)
{
    return m_pfnFindExpression != NULL ? m_pfnFindExpression(lpszName) : 0;
}

CZizeDavDll* GetZizeDavDll()
{
    return s_pZizeDavDll;
}

CZizeDavDll* CreateZizeDavDll()
{
    if (s_pZizeDavDll == NULL)
        s_pZizeDavDll = new (std::nothrow) CZizeDavDll;
    return s_pZizeDavDll;
}

void ReleaseZizeDavDll()
{
    delete s_pZizeDavDll;
    // The destructor has unloaded the library by now, so a pointer kept from GetZizeDavDll must
    // not be used after this.
    s_pZizeDavDll = NULL;
}
