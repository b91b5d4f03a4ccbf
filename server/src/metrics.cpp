#include "metrics.h"

#include <prometheus/counter.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <array>
#include <atomic>
#include <deque>

namespace {

// Statuses whose request counter a route keeps at hand: all that HTTP has.
constexpr int kFirstStatus = 100;
constexpr int kLastStatus = 599;

// Seconds: a page from the cache takes tens of microseconds, a registration a millisecond
// or so, a database in trouble seconds.
const prometheus::Histogram::BucketBoundaries& LatencyBuckets()
{
    static const prometheus::Histogram::BucketBoundaries buckets = {
        0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};
    return buckets;
}

// One route's series, made on its first request (a series nobody asked for is not shown)
// and kept, so that a request builds no labels and takes no lock of the family's.
struct RouteSeries {
    explicit RouteSeries(std::string_view name) : path(name) {}

    const std::string path;
    std::atomic<prometheus::Histogram*> latency{nullptr};
    std::array<std::atomic<prometheus::Counter*>, kLastStatus - kFirstStatus + 1> requests{};
};

} // namespace

struct Metrics::Impl {
    prometheus::Counter& RequestCounter(const std::string& route, int status)
    {
        return requests.Add({{"route", route}, {"status", std::to_string(status)}});
    }
    prometheus::Histogram& Latency(const std::string& route)
    {
        return latency.Add({{"route", route}}, LatencyBuckets());
    }

    // The family hands out the same series for the same labels, from any thread; a race
    // to fill a slot stores that one series twice.
    template <typename Series, typename Make>
    static Series& Kept(std::atomic<Series*>& slot, Make make)
    {
        Series* series = slot.load(std::memory_order_acquire);
        if (!series) {
            series = &make();
            slot.store(series, std::memory_order_release);
        }
        return *series;
    }

    std::deque<RouteSeries> routes; // filled before any request, then only read
    prometheus::Registry registry;
    prometheus::Family<prometheus::Counter>& requests =
        prometheus::BuildCounter()
            .Name("mg_ranking_requests_total")
            .Help("Requests answered, by route and status")
            .Register(registry);
    prometheus::Family<prometheus::Histogram>& latency =
        prometheus::BuildHistogram()
            .Name("mg_ranking_request_duration_seconds")
            .Help("Time from a request's arrival at the handlers to its answer, by route")
            .Register(registry);
    prometheus::Family<prometheus::Counter>& registrations =
        prometheus::BuildCounter()
            .Name("mg_ranking_registrations_total")
            .Help("Registrations the store took, by result (saved: the player's row now; kept: an "
                  "equal or better row stays)")
            .Register(registry);
    prometheus::Family<prometheus::Counter>& refused =
        prometheus::BuildCounter()
            .Name("mg_ranking_refused_rides_total")
            .Help("Sent or registered rides refused, by reason")
            .Register(registry);
    prometheus::Counter& storeErrors = prometheus::BuildCounter()
                                           .Name("mg_ranking_store_errors_total")
                                           .Help("Store calls the database did not answer")
                                           .Register(registry)
                                           .Add({});
};

Metrics::Metrics(const std::vector<std::string_view>& routes) : m_impl(std::make_unique<Impl>())
{
    for (const std::string_view route : routes) {
        bool known = false;
        for (const RouteSeries& series : m_impl->routes)
            known = known || series.path == route;
        if (!known)
            m_impl->routes.emplace_back(route);
    }
}

Metrics::~Metrics() = default;

void Metrics::Request(std::string_view route, int status, double seconds)
{
    Impl& impl = *m_impl;
    RouteSeries* series = nullptr;
    for (RouteSeries& known : impl.routes) {
        if (known.path == route)
            series = &known;
    }
    if (!series) {
        const std::string path(route);
        impl.RequestCounter(path, status).Increment();
        impl.Latency(path).Observe(seconds);
        return;
    }
    if (status >= kFirstStatus && status <= kLastStatus) {
        Impl::Kept(series->requests[static_cast<size_t>(status - kFirstStatus)],
                   [&]() -> prometheus::Counter& { return impl.RequestCounter(series->path, status); })
            .Increment();
    } else {
        impl.RequestCounter(series->path, status).Increment();
    }
    Impl::Kept(series->latency, [&]() -> prometheus::Histogram& { return impl.Latency(series->path); })
        .Observe(seconds);
}

void Metrics::Registered(StoreResult result)
{
    m_impl->registrations.Add({{"result", StoreResultName(result)}}).Increment();
}

void Metrics::RideRefused(const char* key)
{
    m_impl->refused.Add({{"reason", key}}).Increment();
}

void Metrics::StoreError()
{
    m_impl->storeErrors.Increment();
}

std::string Metrics::Text() const
{
    return prometheus::TextSerializer().Serialize(m_impl->registry.Collect());
}
