// Collection templates: CArray, CList, CMap, their element helpers
// (CompareElements, CopyElements, HashKey, SerializeElements, ...) and the
// typed pointer collections.
#pragma once
#include "fw/afxcoll.h"
#include "fw/CollElements.h"
#include "fw/Array.h"
#include "fw/List.h"
#include "fw/Map.h"
#include "fw/TypedPtrArray.h"
#include "fw/TypedPtrList.h"
#include "fw/TypedPtrMap.h"
