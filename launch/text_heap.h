#pragma once

#include <cstddef>

// Every text block comes from here; null means the allocation failed.
void* AllocateTextBlock(std::size_t bytes);
void ReleaseTextBlock(void* block);
