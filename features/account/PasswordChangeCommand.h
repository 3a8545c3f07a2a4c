// The page frame's part of the password change: command 30057 opens the
// dialog preset with the quote link's login user id and sends the sealed
// request; a type-268 answer shows its text. The page frame (a lower layer)
// reaches these through hooks it offers to the program.
#pragma once
#include "fw/afxwin.h"

enum
{
    COMMAND_CHANGE_PASSWORD = 30057,
};

// Runs the dialog modally for the frame; on OK the 228-byte request leaves
// on the quote link (flags 2, server kind 1). The dialog's result.
INT_PTR RunPasswordChange(CWnd* pFrame);
// A type-268 answer: its text, when there is one, in a "修改密码" warning
// box; 1 when shown.
int ShowPasswordChangeAnswer(CWnd* pOwner, const BYTE* pPacket, int nLength);
