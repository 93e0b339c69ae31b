// The text heap of the unit tests: real blocks, with every allocation and release recorded.
#pragma once

#include <cstddef>
#include <vector>

struct HeapEvent {
    bool allocation;
    void* block;
    std::size_t bytes;
};

std::vector<HeapEvent>& HeapEvents();
