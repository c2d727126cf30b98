#include "nothreadsleft.h"

#include <system_error>

std::thread TNoThreadsLeft::Start(std::function<void()>)
{
    // What std::thread raises when the system refuses a thread.
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}
