/*
 * Keeps one static record, built on the first call, and returns its address.
 */
#include "controls/PrintMargins.h"

PrintMargins* GetPrintMargins()
{
    static PrintMargins s_margins;
    return &s_margins;
}
