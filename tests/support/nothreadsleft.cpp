#include "nothreadsleft.h"

std::thread TNoThreadsLeft::Start(std::function<void()>)
{
    throw std::system_error(Error);
}
