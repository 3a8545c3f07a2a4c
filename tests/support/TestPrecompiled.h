// The headers every test reads: the program's precompiled set and the test
// framework. Built once per build as the tests' precompiled header.
#pragma once
#include "fw/Precompiled.h"
#include <gtest/gtest.h>
#include <gmock/gmock.h>
