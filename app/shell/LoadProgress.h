#pragma once

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;

// Shows that a long load is working: once reading has taken half a second, a progress
// window with the accounts read so far, until the load is done. A load that ends sooner
// shows nothing.
class LoadProgress
{
public:
    static constexpr long long kShowAfterMs = 500;

    // The clock answers the milliseconds since loading began; by default a real one.
    explicit LoadProgress(QString fileName, std::function<long long()> elapsedMs = {});
    ~LoadProgress();
    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;

    // After each account: read of stored.
    void Update(int read, int stored);
    QProgressDialog* Window() const { return m_window.get(); }

private:
    QString m_fileName;
    std::function<long long()> m_elapsedMs;
    std::unique_ptr<QProgressDialog> m_window;
};
