#include "counting_heap.h"

#include "launch/text_heap.h"

#include <windows.h>

std::vector<HeapEvent>& HeapEvents()
{
    static std::vector<HeapEvent> events;
    return events;
}

void* AllocateTextBlock(std::size_t bytes)
{
    void* block = HeapAlloc(GetProcessHeap(), 0, bytes);
    HeapEvents().push_back({true, block, bytes});
    return block;
}

void ReleaseTextBlock(void* block)
{
    HeapEvents().push_back({false, block, 0});
    HeapFree(GetProcessHeap(), 0, block);
}
