#include "formkit/threads/threadstarter.h"

namespace {

class TSystemThreadStarter final : public TThreadStarter
{
public:
    std::thread Start(std::function<void()> body) override { return std::thread(std::move(body)); }
};

} // namespace

TThreadStarter &TThreadStarter::Default()
{
    // Never destroyed, as the threads it starts may outlive the statics.
    static TThreadStarter *const starter = new TSystemThreadStarter;
    return *starter;
}
