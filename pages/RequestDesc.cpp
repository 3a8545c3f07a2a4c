/*
 * Blanks a request description for reuse, dropping its pointers without freeing them.
 */
#include "pages/RequestDesc.h"
#include <string.h>

void RequestDesc::Clear()
{
    BYTE cSerial = head.cRequestIndex;
    memset(this, 0, sizeof(*this));
    head.cRequestIndex = cSerial;
}
