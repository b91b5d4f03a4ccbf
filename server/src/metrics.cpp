#include "metrics.h"

#include <prometheus/counter.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

struct Metrics::Impl {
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

namespace {

// Seconds: a page from the cache takes tens of microseconds, a registration a millisecond
// or so, a database in trouble seconds.
const prometheus::Histogram::BucketBoundaries& LatencyBuckets()
{
    static const prometheus::Histogram::BucketBoundaries buckets = {
        0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};
    return buckets;
}

} // namespace

Metrics::Metrics() : m_impl(std::make_unique<Impl>()) {}

Metrics::~Metrics() = default;

void Metrics::Request(std::string_view route, int status, double seconds)
{
    const std::string path(route);
    m_impl->requests.Add({{"route", path}, {"status", std::to_string(status)}}).Increment();
    m_impl->latency.Add({{"route", path}}, LatencyBuckets()).Observe(seconds);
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
