// A window's icons, made from the bytes of an icon file (ICO) that its definition holds.
#pragma once

#include "app/frame.h"

#include <windows.h>

#include <cstddef>

// Makes the window's big and small icon from the icon data and gives them to it; the
// instance owns them from then on, in place of any it had.
void SetWindowIcon(WindowRow& row, const unsigned char* iconData, std::size_t length);
// Destroys the icons the instance owns.
void DestroyIcons(WindowInstance& instance);

// The image of the icon entry wanted for a size: the first entry of that width whose colour-count
// byte is 16 or more, or else the last entry. That byte is 0 for 256 colours and more, so such
// entries are passed over by the first rule. Null (no icon) when the data is malformed or short.
const unsigned char* ChooseIconImage(const unsigned char* iconData, std::size_t length, int wantedWidth,
                                     std::size_t* imageLength);
