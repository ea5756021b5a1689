/*
 * Passes an icon to the wrapped Qt button; without one, nothing happens.
 */
#include "Button.h"

#include <QAbstractButton>

void CButton::SetIcon(const QIcon& icon)
{
    if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget.data()))
        button->setIcon(icon);
}
