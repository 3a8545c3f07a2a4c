// Synchronisation objects.
#pragma once
#include "fw/afx.h"
