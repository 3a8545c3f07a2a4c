// CZizeDavDll: the loader of the formula-management library ZizeDav.dll
// (the formula manager and the keyboard wizard), loaded by its plain file
// name at run time. One wrapper per entry point; each returns its fixed
// result (0 or null) when the library or the entry point is missing, so the
// program runs without the file. OpenExpress loads the library by itself.
#pragma once
#include "fw/afx.h"

struct FormulaDllMessage;

class CZizeDavDll
{
public:
    CZizeDavDll();
    virtual ~CZizeDavDll();

    // 1 when loaded (at once when already loaded); 0 when the library
    // cannot be loaded. Missing entry points stay null.
    BOOL Load();
    BOOL IsLoaded() const { return m_hModule != NULL; }

    void CloseCompile(int nValue);
    // The wizard (mode 5), the market-range list (0x500) and the other
    // operations of the library; its window or null.
    HWND OpenExpress(int nMode, FormulaDllMessage* pMessage);
    int OpenCompile(HWND hWnd, int nReserved, int nMode);
    // Whether the loaded library has its formula manager (PimOpenCompile).
    BOOL CanOpenCompile() const { return m_pfnOpenCompile != NULL; }
    // "Compile Drag Data" with the formula text (wParam) and the formula
    // object (lParam): nonzero when the text was compiled into it.
    int OnMessage(UINT nMessage, WPARAM wParam, LPARAM lParam);
    void SetControlColor(int nValue, void* pColors);
    int ShowExpression(int nValue);
    int FindExpression(LPCSTR lpszName);

private:
    CZizeDavDll(const CZizeDavDll&) = delete;
    CZizeDavDll& operator=(const CZizeDavDll&) = delete;

    typedef void(WINAPI* CloseFn)(int);
    typedef HWND(WINAPI* ExpressFn)(int, FormulaDllMessage*);
    typedef int(WINAPI* CompileFn)(HWND, int, int);
    typedef int(WINAPI* MessageFn)(UINT, WPARAM, LPARAM);
    typedef void(WINAPI* ColorFn)(int, void*);
    typedef int(WINAPI* ShowFn)(int);
    typedef int(WINAPI* FindFn)(LPCSTR);

    HMODULE m_hModule;
    CloseFn m_pfnCloseCompile;
    ExpressFn m_pfnOpenExpress;
    CompileFn m_pfnOpenCompile;
    MessageFn m_pfnOnMessage;
    ColorFn m_pfnSetControlColor;
    ShowFn m_pfnShowExpression;
    FindFn m_pfnFindExpression;
};

// The routine that writes the program's formula table to its formula file
// (nonzero when written); the library's formula manager has the program
// write the file with it after a formula changed. The program sets it when
// it loads its formulas.
typedef int (*FormulaFileWriterFn)();
void SetFormulaFileWriter(FormulaFileWriterFn pfnWrite);

// The program-wide loader: created by CreateZizeDavDll at start-up (not
// loaded until first used) and deleted by ReleaseZizeDavDll when the main
// window closes. GetZizeDavDll is null outside that time: then nothing of
// the library is used.
CZizeDavDll* GetZizeDavDll();
CZizeDavDll* CreateZizeDavDll();
void ReleaseZizeDavDll();
