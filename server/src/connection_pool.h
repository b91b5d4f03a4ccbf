// connection_pool.h -- a fixed set of database connections shared by the request threads:
// each call borrows one for its duration and waits while all are in use. A connection is
// used by one thread at a time, which is all SQLite's and libpq's connections allow.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

template <class Connection>
class ConnectionPool {
public:
    void Add(std::unique_ptr<Connection> connection)
    {
        std::lock_guard lock(m_mutex);
        m_idle.push_back(connection.get());
        m_all.push_back(std::move(connection));
    }

    bool Empty() const { return m_all.empty(); }
    const std::vector<std::unique_ptr<Connection>>& All() const { return m_all; }

    class Lease {
    public:
        explicit Lease(ConnectionPool& pool) : m_pool(pool)
        {
            std::unique_lock lock(pool.m_mutex);
            pool.m_free.wait(lock, [&] { return !pool.m_idle.empty(); });
            m_connection = pool.m_idle.back();
            pool.m_idle.pop_back();
        }
        ~Lease()
        {
            {
                std::lock_guard lock(m_pool.m_mutex);
                m_pool.m_idle.push_back(m_connection);
            }
            m_pool.m_free.notify_one();
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        Connection* operator->() const { return m_connection; }
        Connection& operator*() const { return *m_connection; }

    private:
        ConnectionPool& m_pool;
        Connection* m_connection;
    };

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::vector<Connection*> m_idle;
    std::vector<std::unique_ptr<Connection>> m_all;
};
