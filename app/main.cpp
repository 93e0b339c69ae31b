/*
 * Hands the whole run to StartUp, which never returns.
 */
#include "app/frame.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    StartUp();
}
