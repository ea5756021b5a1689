#include "ScreenReaderRoles.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPushButton>

namespace
{

// A push button as Qt reads one, except that a tooltip that only repeats its name is not
// read again as its description. Pressed through a screen reader it clicks a moment later,
// as Qt's own buttons do, so that a dialog it opens never holds up the reader's call.
class PushButtonAccessible : public QAccessibleWidget
{
public:
    explicit PushButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description) {
            const QString description = widget()->accessibleDescription();
            const QString tip = widget()->toolTip();
            return description.isEmpty() && tip != Name() ? tip : description;
        }
        if (t == QAccessible::Name)
            return Name();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Button()->isDown();
        state.defaultButton = static_cast<QPushButton*>(Button())->isDefault();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action != pressAction())
            return QAccessibleWidget::keyBindingsForAction(action);
        const QKeySequence mnemonic = QKeySequence::mnemonic(Button()->text());
        return mnemonic.isEmpty() ? QStringList()
                                  : QStringList{mnemonic.toString(QKeySequence::NativeText)};
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && widget()->isEnabled())
            Button()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
    QString Name() const
    {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? Button()->text().remove(QLatin1Char('&')) : name;
    }
};

QAccessibleInterface* MakeInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("QPushButton")) {
        // Whether the tooltip repeats the name is asked each time: the interface is made
        // as soon as the button is, before either is set.
        auto* button = qobject_cast<QPushButton*>(object);
        if (button && !button->isCheckable() && !button->menu())
            return new PushButtonAccessible(button);
        return nullptr;
    }
    if (className == QLatin1String("QWidget")) {
        auto* widget = static_cast<QWidget*>(object);
        if (widget->windowType() == Qt::Window)
            return new QAccessibleWidget(widget, QAccessible::Window);
    }
    return nullptr;
}

} // namespace

void InstallScreenReaderRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(&MakeInterface);
        return true;
    }();
    (void)installed;
}
