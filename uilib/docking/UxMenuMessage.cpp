/*
 * Keeps the ID and text of recent menu commands in one shared ring, so that a record's address can
 * be passed as lParam and checked later. A record is overwritten once the ring has gone round.
 */
#include "uilib/docking/UxMenuMessage.h"

namespace {

struct Ring
{
    UxMenuMessageRecord records[UX_MENU_MESSAGE_RING];
    int nNext = 0;
};

// Made on first use; its strings go at exit.
Ring& TheRing()
{
    static Ring ring;
    return ring;
}

} // namespace

UxMenuMessageRecord* UxNextMenuMessageRecord(UINT nCmdID, const CString& strMenuText)
{
    Ring& ring = TheRing();
    UxMenuMessageRecord* p = &ring.records[ring.nNext];
    ring.nNext = (ring.nNext + 1) % UX_MENU_MESSAGE_RING;
    p->nCmdID = nCmdID;
    p->strMenuText = strMenuText;
    return p;
}

const UxMenuMessageRecord* UxCheckMenuMessageRecord(WPARAM wParam, LPARAM lParam)
{
    Ring& ring = TheRing();
    // Only addresses are compared, so a foreign lParam is never dereferenced.
    for (const UxMenuMessageRecord& r : ring.records)
        if ((LPARAM)(UINT_PTR)&r == lParam)
            return r.nCmdID == (UINT)wParam && r.nCmdID != 0 ? &r : NULL;
    return NULL;
}
