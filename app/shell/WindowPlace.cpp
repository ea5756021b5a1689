#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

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

} // namespace

void Restore(QWidget* window)
{
    const QVariant kept = Settings().value(kKey);
    if (kept.canConvert<QPoint>() && OnSomeScreen(kept.toPoint()))
        window->move(kept.toPoint());
}

void Keep(const QWidget* window)
{
    Settings().setValue(kKey, window->pos());
}

} // namespace windowplace
