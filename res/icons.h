// The two window icons, ICO files compiled in as data.
#pragma once

#include <cstddef>

extern const unsigned char kToolboxIcon[];
extern const std::size_t kToolboxIconLength;
extern const unsigned char kDummyIcon[];
extern const std::size_t kDummyIconLength;
