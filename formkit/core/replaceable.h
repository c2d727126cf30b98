#ifndef FORMKIT_REPLACEABLE_H
#define FORMKIT_REPLACEABLE_H

#include <atomic>

// A service of the layer that something else may stand in for: the layer
// always reaches it through Current(), which is the service's production
// default (TService::Default()) until another is installed. Tests and
// benchmarks install theirs; the program never does.
template <class TService>
class TReplaceable
{
public:
    // Any thread.
    static TService &Current()
    {
        TService *const installed = Installed().load(std::memory_order_acquire);
        return installed ? *installed : TService::Default();
    }

    // Puts "service" in the default's place, or the default back for
    // nullptr. The one installed must outlive every use the layer makes of
    // it, workers' included.
    static void Install(TService *service) { Installed().store(service, std::memory_order_release); }

    TReplaceable(const TReplaceable &) = delete;
    TReplaceable &operator=(const TReplaceable &) = delete;

protected:
    // A service is used through a reference to its interface: a copy
    // would only ever be a slice of it.
    TReplaceable() = default;
    ~TReplaceable() = default;

private:
    static std::atomic<TService *> &Installed()
    {
        static std::atomic<TService *> installed{nullptr};
        return installed;
    }
};

#endif
