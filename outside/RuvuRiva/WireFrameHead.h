// The check of a frame's header as the link reads it: 5 bytes, the 32-bit
// little-endian length of what follows (the kind byte and the body), then
// the kind. Before the login is through a peer has proved nothing, and only
// small frames may come (the login answer up to a bound of its own); after
// it any frame up to the largest.
#pragma once
#include <windows.h>

enum
{
    WIRE_FRAME_HEAD_SIZE = 5,
};

enum WireHeadCheck
{
    WIRE_HEAD_OK = 0,
    WIRE_HEAD_BAD_LENGTH,      // 0, or past the largest frame
    WIRE_HEAD_TOO_LARGE_NOW,   // a frame larger than its kind may be during the login
};

// The kind and the body's length (0 .. WIRE_MAX_FRAME - 1) when such a
// frame may come now; both are filled only with WIRE_HEAD_OK.
WireHeadCheck CheckWireFrameHead(const BYTE* pHead, bool bLoggingIn, BYTE& cKind, int& nBodyLength);
// The length the header states (for the run log's word on a bad one).
DWORD WireFrameHeadLength(const BYTE* pHead);
