#pragma once
#include "fw/FwDefs.h"
