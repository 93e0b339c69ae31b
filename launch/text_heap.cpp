/*
 * Takes text blocks from the process's default heap and gives them back there.
 */
#include "launch/text_heap.h"

#include <windows.h>

void* AllocateTextBlock(std::size_t bytes)
{
    return HeapAlloc(GetProcessHeap(), 0, bytes);
}

void ReleaseTextBlock(void* block)
{
    HeapFree(GetProcessHeap(), 0, block);
}
