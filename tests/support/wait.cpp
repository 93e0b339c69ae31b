#include "wait.h"

namespace support {

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    // Soon looked at again, as most conditions come quickly; then less often, as some checks are dear.
    for (DWORD pause = 1;; pause = pause < 20 ? pause * 2 : 20) {
        if (condition())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return condition();
        Sleep(pause);
    }
}

}  // namespace support
