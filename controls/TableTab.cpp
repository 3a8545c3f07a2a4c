/*
 * Gives CTableTab its run-time class information, with CPimTabWnd as the base.
 */
#include "controls/TableTab.h"

IMPLEMENT_DYNAMIC(CTableTab, CPimTabWnd)
