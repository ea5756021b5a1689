#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace windowplace
{

namespace
{

const char kKey[] = "MainWindow/Position";

QSettings Settings()
{
    return QSettings(QStringLiteral("Hoardwell"), QStringLiteral("Hoardwin"));
}

// A place the user can reach: the title bar's start lies on a screen.
bool OnSomeScreen(QPoint topLeft)
{
    const QPoint titleBar = topLeft + QPoint(40, 10);
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(titleBar))
            return true;
    }
    return false;
}

// The size the window of that name was last left at, if it was kept.
std::optional<QSize> KeptSize(const char* name)
{
    const QVariant kept = Settings().value(QStringLiteral("%1/Size").arg(QLatin1String(name)));
    if (!kept.canConvert<QSize>() || !kept.toSize().isValid())
        return std::nullopt;
    return kept.toSize();
}

} // namespace

// A window manager may place a window before its frame is known and take the kept place
// for the client area's, which leaves the frame a title bar's height too high or too low.
// Once the window is on screen with its frame, it is put back where it was left, if it is
// not there. Checked until then; without a frame (no window manager) for half a second.
void KeepAtWhenShown(QWidget* window, QPoint place)
{
    auto* check = new QTimer(window);
    auto unframed = std::make_shared<int>(0);
    QObject::connect(check, &QTimer::timeout, window, [window, place, check, unframed] {
        if (!window->isVisible())
            return;
        if (window->frameGeometry() != window->geometry()) {
            if (window->pos() != place)
                window->move(place);
            check->deleteLater();
        } else if (++*unframed >= 10) {
            check->deleteLater();
        }
    });
    check->start(50);
}

void KeepSize(const char* name, QSize size)
{
    Settings().setValue(QStringLiteral("%1/Size").arg(QLatin1String(name)), size);
}

void RestoreSize(QWidget* window, const char* name)
{
    if (const std::optional<QSize> kept = KeptSize(name))
        window->resize(kept->expandedTo(window->minimumSize()));
}

void Restore(QWidget* window)
{
    const QVariant kept = Settings().value(kKey);
    if (kept.canConvert<QPoint>() && OnSomeScreen(kept.toPoint())) {
        window->move(kept.toPoint());
        KeepAtWhenShown(window, kept.toPoint());
    }
}

void Keep(const QWidget* window)
{
    Settings().setValue(kKey, window->pos());
}

} // namespace windowplace
