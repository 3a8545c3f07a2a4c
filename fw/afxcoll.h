// Collections of objects, pointers, strings, words and bytes.
#pragma once
#include "fw/afx.h"
