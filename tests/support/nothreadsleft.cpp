#include "nothreadsleft.h"

std::thread TNoThreadsLeft::Start(std::function<void()>) // clazy:exclude=function-args-by-ref as the interface takes it
{
    throw std::system_error(Error);
}
