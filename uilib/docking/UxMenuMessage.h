// The record that "PIM_ALL_MENU_MSG" points to: every posted command delivery
// posts that message (wParam the command id, lParam a record) in front of
// the command. The records form a small ring, so a later delivery never
// overwrites the record an earlier message still points to.
//
// Any process can post "PIM_ALL_MENU_MSG" to a window: receivers read
// lParam only through UxCheckMenuMessageRecord, which answers the record
// when lParam is one of the ring's records and holds the command id of
// wParam, and NULL for anything else (a foreign pointer is never read).
#pragma once
#include "fw/afx.h"

struct UxMenuMessageRecord
{
    UINT nCmdID;
    CString strMenuText;
};

const int UX_MENU_MESSAGE_RING = 16;

// Fills the next record of the ring; the record to post.
UxMenuMessageRecord* UxNextMenuMessageRecord(UINT nCmdID, const CString& strMenuText);
// The library's record that lParam names, when its id is wParam; else NULL.
const UxMenuMessageRecord* UxCheckMenuMessageRecord(WPARAM wParam, LPARAM lParam);
