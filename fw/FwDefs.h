// Basic definitions shared by the whole framework layer: Windows headers,
// calling conventions, diagnostics macros and the POSITION type.
#pragma once

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0501
#endif
#include <windows.h>
#include <tchar.h>
#include <stddef.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <limits.h>

#define AFXAPI __stdcall
#define AFX_CDECL __cdecl
#define AFX_API
#define AFX_CORE_DATA
#define AFX_DATA
#define AFX_DATADEF
#define AFX_INLINE inline
#define AFX_STATIC static
#define AFX_STATIC_DATA static
#define AFX_COMDAT
#define AFX_NOVTABLE
#define AFX_CLASS_EXPORT
#define AFX_EXT_CLASS
#ifndef PASCAL
#define PASCAL __stdcall
#endif

// The size of an in-memory record that holds pointers or a table pointer: the
// documented size holds in the 32-bit program; the 64-bit build of the same
// sources widens the pointers. Stored and sent records are fixed-width and
// are checked with a plain static_assert in both builds.
#ifdef _WIN64
#define STATIC_ASSERT_SIZE32(expr, msg) static_assert(true, msg)
#else
#define STATIC_ASSERT_SIZE32(expr, msg) static_assert(expr, msg)
#endif

// Diagnostics: checks are active in debug builds only, as in the framework.
void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine);
void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...);
#ifdef _DEBUG
#define ASSERT(f) do { if (!(f)) AfxAssertFailedLine(__FILE__, __LINE__); } while (0)
#define VERIFY(f) ASSERT(f)
#define TRACE AfxTrace
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define TRACE(...) ((void)0)
#endif
#define TRACE0(s) TRACE(s)
#define TRACE1(s, a) TRACE(s, a)
#define TRACE2(s, a, b) TRACE(s, a, b)
#define TRACE3(s, a, b, c) TRACE(s, a, b, c)
#define ASSERT_VALID(p) ((void)0)
#define ASSERT_POINTER(p, type) ((void)0)
#define ASSERT_NULL_OR_POINTER(p, type) ((void)0)
#define ASSERT_KINDOF(class_name, object) ((void)0)
#define DEBUG_NEW new
#define UNUSED(x) (void)(x)
#define UNUSED_ALWAYS(x) (void)(x)
#ifndef _countof
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#endif

// Iteration position of lists and maps.
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

class CObject;
class CRuntimeClass;
class CArchive;
class CString;
class CDumpContext;
