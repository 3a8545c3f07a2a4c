// Collection templates: CArray, CList, CMap and the typed pointer collections.
#pragma once
#include "fw/afxcoll.h"
