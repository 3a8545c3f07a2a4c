// The addresses the program's web views visited in this run, newest last:
// the history that the favourites dialog lists when the system keeps none.
#pragma once
#include "fw/afx.h"
#include <vector>

struct VisitedAddress
{
    CString strAddress;
    CString strTitle;
    FILETIME ftVisited;   // UTC
};

// Notes a visit: an address seen before moves to the end with the new
// time (and the title, when one is given). Empty and "about:" addresses
// are not kept; the oldest go past VISITED_ADDRESS_LIMIT entries.
void NoteVisitedAddress(LPCSTR lpszAddress, LPCSTR lpszTitle);
std::vector<VisitedAddress> GetVisitedAddresses();
void ClearVisitedAddresses();

enum
{
    VISITED_ADDRESS_LIMIT = 500,
};
