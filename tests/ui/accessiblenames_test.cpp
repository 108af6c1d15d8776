// Every control a keyboard can reach says what it is to a screen reader, in the language shown.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QWidget>

#include "ui/options/optionsdialog.h"
#include "ui_fakes.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

// The controls of a window that take focus and whose accessible name is empty: those on pages
// not shown too, and those of windows it owns.
QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Hidden on purpose, or a list that drops down from a box: not a control of its own.
        if (w->focusPolicy() == Qt::NoFocus || w->isHidden()
            || w->objectName().startsWith(QLatin1String("qt_"))
            || w->window()->windowType() == Qt::Popup)
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        if (a && a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                     QLatin1String(w->metaObject()->className()));
    }
    return unnamed;
}

} // namespace

TEST(AccessibleNames, EveryControlOfTheMainAndOptionsWindowsHasOne)
{
    WindowFixture f(LanguageSlot::English);
    OptionsWindow options(f.window.get());
    options.setLanguage(LanguageSlot::English);
    f.window->setOptionsWindow(&options);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    const QStringList unnamed = unnamedControls(f.window.get());
    EXPECT_TRUE(unnamed.isEmpty())
        << unnamed.size() << ": " << unnamed.join(QStringLiteral(", ")).toStdString();

    // The name is what a sighted user reads beside the control, and follows the language.
    struct Case
    {
        const char *control;
        const char *english;
        const char *chinese;
    };
    const Case cases[] = {
        {"SpinEdit5", "Transparency", "透明度"},                        // its label, no colon
        {"manu_frame", "Custom frame rate", "自定义帧率"},              // a check box: its text
        {"colorbox4", "Solid color", "单色背景"},                       // its radio button
        {"Toption_frm/sSpinEdit1", "Custom frame rate", "自定义帧率"},  // the box that enables it
        {"barx", "Move the stamp left or right", "调节时间戳横向位置"}, // its hint
        {"sSpinEdit2", "min", "分"},                                    // its unit
        {"sSpinEdit1", "h", "时"}, // the time panel's, not the options window's
    };
    const auto name = [&](const char *control) {
        const QString path = QLatin1String(control);
        QWidget *w = path.startsWith(QLatin1String("Toption_frm/"))
                         ? options.findChild<QWidget *>(path.section(QLatin1Char('/'), 1))
                         : f.window->findChild<QWidget *>(path);
        EXPECT_TRUE(w) << control;
        QAccessibleInterface *a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    };
    for (const Case &c : cases)
        EXPECT_EQ(name(c.control), QString::fromUtf8(c.english)) << c.control;
    f.window->setLanguage(LanguageSlot::SimplifiedChinese);
    options.setLanguage(LanguageSlot::SimplifiedChinese);
    for (const Case &c : cases)
        EXPECT_EQ(name(c.control), QString::fromUtf8(c.chinese)) << c.control;
}
