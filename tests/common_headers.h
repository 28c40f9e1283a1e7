// The headers nearly every test source includes, parsed once per test binary
// (the build precompiles this file and puts it first in each test source):
// GoogleTest is most of the parsing a test costs. Only the standard library
// and GoogleTest belong here: an X or toolkit header would reach the tests of
// the layers below the windows, and its macros (None, Bool) every test.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
