// Windows Sockets classes: CAsyncSocket (notifications), CSocket (blocking
// calls) and CSocketFile (a CFile over a CSocket for archives).
#pragma once
#include "fw/afx.h"
#include "fw/AsyncSocket.h"
#include "fw/Socket.h"
#include "fw/SocketFile.h"
