/*
 * Opens a progress window late in a slow load and repaints it from within that load. Update asks
 * the clock only until the window exists; after that it just sets the text and the bar.
 */
#include "LoadProgress.h"

#include "MessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

LoadProgress::LoadProgress(QString fileName, std::function<long long()> elapsedMs)
    : m_fileName(std::move(fileName)), m_elapsedMs(std::move(elapsedMs))
{
    if (!m_elapsedMs) {
        // The lambda shares ownership, so the timer lives as long as the clock function does.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_elapsedMs = [timer] { return timer->elapsed(); };
    }
}

// Defined here, where QProgressDialog is a complete type, as deleting it through the unique_ptr
// requires.
LoadProgress::~LoadProgress() = default;

void LoadProgress::Update(int read, int stored)
{
    if (!m_window) {
        // At 499 ms nothing shows; from 500 ms on the next call opens the window.
        if (m_elapsedMs() < kShowAfterMs)
            return;
        m_window = std::make_unique<QProgressDialog>();
        m_window->setWindowTitle(QString::fromUtf8(AfxGetAppName().GetString()));
        m_window->setCancelButton(nullptr); // a load is not stopped half-way
        m_window->setMinimumDuration(0);
        m_window->setRange(0, stored);
        m_window->show();
    }
    m_window->setLabelText(
        QStringLiteral("Reading %1: %2 of %3 accounts").arg(m_fileName).arg(read).arg(stored));
    m_window->setValue(read);
    // Painted now: the load holds the event loop until it is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
