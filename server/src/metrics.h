// metrics.h -- what the server counts, and the only code that includes the metrics library
// (prometheus-cpp's core: its registry and text format, served on our own /metrics route;
// its HTTP exposer is not used). Counters are kept per process: a proxy in front of several
// processes has each scraped by its own address. Called from any request thread.
#pragma once

#include "ride_store.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Metrics {
public:
    // routes: the route names Request is called with (the route table's paths and "other");
    // their series are found without building labels. Any other name is counted as well.
    explicit Metrics(const std::vector<std::string_view>& routes);
    ~Metrics();
    Metrics(const Metrics&) = delete;
    Metrics& operator=(const Metrics&) = delete;

    // After each answered request: its route's path ("other" for paths no route has), the
    // status and the time it took to answer, in seconds.
    void Request(std::string_view route, int status, double seconds);
    // A registration the store answered Saved or Kept.
    void Registered(StoreResult result);
    // A ride refused before it reached the store, by the refusal's key (refusals.h).
    void RideRefused(const char* key);
    // A store call that answered Unavailable.
    void StoreError();

    // Everything, in the Prometheus text format (version 0.0.4).
    std::string Text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
