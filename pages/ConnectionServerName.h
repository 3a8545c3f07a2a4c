// The name of the server that serves a connection id.
#pragma once
#include "fw/afx.h"

// The server name of the connection whose server kind serves the
// connection id (258 quotes, 264 futures, 267 information, 265 foreign
// exchange, 263 Hong Kong, 266 overseas); "未知" for another id, without
// such a connection or when its server has no name.
CString GetConnectionServerName(int nConnectionId);
