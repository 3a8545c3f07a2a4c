// Memory addresses in the 32-bit fields of fixed-width records (a bar's
// event link, the address in a local-link request, a local link's handle).
// The 32-bit program keeps the address itself in the field. The 64-bit build
// of the same sources cannot, so it keeps a number that stands for the
// address in a process-wide table instead: the record keeps its size and
// bytes in both builds.
#pragma once
#include "fw/FwDefs.h"

// The field value of an address: 0 for NULL. In the 64-bit build the same
// address gives the same number until it is released.
DWORD AddressToField32(const void* pAddress);
// The address of a field value; NULL for 0, and in the 64-bit build for a
// number that stands for no address (never given, or released).
void* Field32ToAddress(DWORD dwField);
// Forgets the number of an address that is about to be freed (64-bit build;
// nothing in the 32-bit program, nothing for an address without a number).
void ReleaseAddressField32(const void* pAddress);
