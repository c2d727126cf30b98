#ifndef FORMKIT_REPLACEABLE_H
#define FORMKIT_REPLACEABLE_H

#include <atomic>

// The one way a service of the layer is replaced: the layer always reaches
// it through Current(), which is the service's production default
// (TService::Default(), declared with the service) until another is
// installed. What installs one: the application its error box (the
// exception sink), the desktop's integration its frame source, and tests
// and benchmarks their stand-ins (a clock, a thread starter, a call
// observer, a frame source).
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
