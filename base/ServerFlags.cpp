/*
 * Defines the single flag word that the header declares extern.
 */
#include "base/ServerFlags.h"

WORD g_wServerFlags = 0;
