// Internet client classes over WinInet: the session, connections to
// servers, files of URLs and HTTP requests, and their exception.
#pragma once
#include "fw/afx.h"
#include <wininet.h>
#include "fw/InternetException.h"
#include "fw/InternetSession.h"
#include "fw/InternetConnection.h"
#include "fw/HttpConnection.h"
#include "fw/InternetFile.h"
#include "fw/HttpFile.h"
