// The view classes of the pages by class name. The libraries that build a
// page view register its class here (RegisterPageViewClass, at start-up);
// a name nobody registered gets a placeholder view class of that name,
// dynamically creatable under it (CPlaceholderView), until its page lands.
#pragma once
#include "fw/afx.h"

// Registers a view class under its own name; a later registration of the
// same name replaces the earlier one.
void RegisterPageViewClass(CRuntimeClass* pClass);
// The registered class of the name, else the placeholder class of that name
// (made on first use); null for an empty name or when the placeholder
// slots are used up.
CRuntimeClass* FindViewClass(LPCSTR lpszClassName);
// TRUE when the class is a placeholder class.
BOOL IsPlaceholderViewClass(const CRuntimeClass* pClass);
// TRUE when the class or one of its bases has the name (classes of the same
// name are one class, whether registered or placeholder).
BOOL IsViewClassNamed(const CRuntimeClass* pClass, LPCSTR lpszClassName);
