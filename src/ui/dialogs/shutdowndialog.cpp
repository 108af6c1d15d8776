/*
 * Counts down in a small frameless dialog and runs the power-off function at zero, unless the user
 * cancels. ShutdownAfterRun decides whether that dialog appears: runEnded starts a wait if the box
 * is ticked, and showCountdown then checks the stop mark and runs the dialog modally. The sequence
 * for each run is runStarted, possibly runStopped, then runEnded.
 */
#include "ui/dialogs/shutdowndialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/poweroff.h"
#include "ui/common/windownames.h"

namespace marvane::ui {

namespace {

// The first step takes longer, so the opening caption can be read; the whole countdown lasts 2 +
// 14 * 1 = 16 seconds.
constexpr int kFirstStepMs = 2000;
constexpr int kStepMs = 1000;
// The opening caption in the text table spells this number out as 15, so both have to change
// together.
constexpr int kSteps = 15;
constexpr int kDelayAfterRunMs = 3000;

// Leaves the third language text empty.
Text3 t(const char *zhCN, const char *en)
{
    return Text3{QString::fromUtf8(zhCN), QString::fromUtf8(en), {}};
}

} // namespace

MessageTable shutdownDialogTexts()
{
    // "1" and "2" are the halves around the number; countDown adds a blank after the first, giving
    // "All done. The computer shuts down in 14 s."
    return MessageTable{
        {"1", t("任务完成，电脑将在 ", "All done. The computer shuts down in")},
        {"2", t(" 秒内关闭", " s.")},
        {"Label1.Caption",
         t("任务完成，电脑将在 15 秒内关闭", "All done. The computer shuts down in 15 s.")},
        {"sButton1.Caption", t("取消", "Cancel")},
    };
}

ShutdownDialog::ShutdownDialog(LanguageSlot language, std::function<void()> powerOff,
                               QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_texts(shutdownDialogTexts())
    , m_language(language)
    , m_powerOff(std::move(powerOff))
{
    setObjectName(QString(windowname::kShutdown));
    setModal(true);
    setFixedSize(505, 61);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    QPalette tip = panel->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    panel->setPalette(tip);

    m_countdownLabel = new QLabel(panel);
    m_countdownLabel->setObjectName(QStringLiteral("Label1"));
    QFont labelFont(QStringLiteral("宋体"));
    labelFont.setPixelSize(16);
    m_countdownLabel->setFont(labelFont);

    m_cancelButton = new QPushButton(panel);
    m_cancelButton->setObjectName(QStringLiteral("sButton1"));
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    connect(m_cancelButton, &QPushButton::clicked, this, &ShutdownDialog::cancel);

    auto *row = new QHBoxLayout(panel);
    row->addWidget(m_countdownLabel, 1);
    row->addWidget(m_cancelButton);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // Needs the label and the button to exist already, as it writes to both.
    retranslate();

    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setObjectName(QStringLiteral("Timer1"));
    m_countdownTimer->setInterval(kFirstStepMs);
    connect(m_countdownTimer, &QTimer::timeout, this, &ShutdownDialog::countDown);
    // The time runs from construction, not from showing, so the dialog is meant to be executed
    // straight after it is made.
    m_countdownTimer->start();

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centres on the primary screen, whichever screen the main window is on.
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void ShutdownDialog::retranslate()
{
    // Before the first step the label shows its own caption; afterwards the step sets it.
    if (m_ticks == 0)
        m_countdownLabel->setText(text(QStringLiteral("Label1.Caption")));
    m_cancelButton->setText(text(QStringLiteral("sButton1.Caption")));
}

QString ShutdownDialog::text(const QString &id) const
{
    return m_texts.text(id, m_language);
}

// The first step shows 14 and the fifteenth shows 0 and powers off. A call beyond that only raises
// the counter, because neither test below matches.
void ShutdownDialog::countDown()
{
    if (m_countdownTimer->interval() == kFirstStepMs)
        m_countdownTimer->setInterval(kStepMs);
    ++m_ticks;
    const int left = kSteps - m_ticks;
    if (left >= 0)
        m_countdownLabel->setText(text(QStringLiteral("1")) + QLatin1Char(' ')
                                  + QString::number(left) + text(QStringLiteral("2")));
    if (m_ticks == kSteps) {
        // Stopped before the action runs, so no further step can come while it is working. If the
        // action returns, accept() marks the countdown as completed rather than cancelled.
        m_countdownTimer->stop();
        if (m_powerOff)
            m_powerOff();
        accept();
    }
}

void ShutdownDialog::cancel()
{
    m_countdownTimer->stop();
    reject();
}

void ShutdownDialog::done(int result)
{
    // However the window closes, the countdown ends with it.
    m_countdownTimer->stop();
    QDialog::done(result);
}

ShutdownAfterRun::ShutdownAfterRun(QWidget *mainWindow, QCheckBox *powerOffBox, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_powerOffBox(powerOffBox)
{
    m_delayTimer = new QTimer(this);
    m_delayTimer->setObjectName(QStringLiteral("ShutdownTimer1"));
    m_delayTimer->setInterval(kDelayAfterRunMs);
    m_delayTimer->setSingleShot(true);
    connect(m_delayTimer, &QTimer::timeout, this, &ShutdownAfterRun::showCountdown);
}

std::function<void()> ShutdownAfterRun::powerOffAction(const QString &settingsPath,
                                                       std::function<void(int)> endProcess)
{
    // The path is captured by value, and the command is looked up when the action runs, not when
    // it is made.
    return [settingsPath, endProcess = std::move(endProcess)] {
        const PowerOff powerOff(PowerOff::configuredCommand(settingsPath));
        const PowerOffOutcome outcome = powerOff.request();
        if (!outcome.requested)
            qWarning("power-off refused: %s", qUtf8Printable(outcome.detail));
        if (endProcess)
            endProcess(0);
    };
}

void ShutdownAfterRun::runStarted()
{
    m_stopMark = 0;
    // Drops a wait left over from the previous run, so its countdown cannot appear in the middle
    // of the new one.
    m_delayTimer->stop();
    if (m_powerOffBox)
        m_powerOffBox->setVisible(true);
}

bool ShutdownAfterRun::runEnded()
{
    // The box is read when the run ends, so ticking or clearing it during the run still counts.
    // The stop mark is left to showCountdown, which lets a Stop during the wait take effect too.
    if (!m_powerOffBox || !m_powerOffBox->isChecked())
        return false;
    m_delayTimer->start();
    return true;
}

void ShutdownAfterRun::showCountdown()
{
    // Matters when the slot is called directly while the wait is still running; otherwise the
    // countdown could come up a second time.
    m_delayTimer->stop();
    // Happens before the stop check, so the box is hidden after a stopped run as well; runStarted
    // shows it again.
    if (m_powerOffBox)
        m_powerOffBox->setVisible(false);
    if (m_stopMark == kStopMark)
        return;
    // Lives on the stack, so the pointer sent with countdownShown is valid only until this method
    // returns. The dialog gets its own copy of the action, which stays available for later runs.
    ShutdownDialog window(m_language, m_powerOff, m_mainWindow);
    if (m_linker)
        m_linker(window);
    if (m_mainWindow) {
        m_mainWindow->activateWindow();
        m_mainWindow->setFocus();
    }
    emit countdownShown(&window);
    const int result = window.exec();
    // Only a countdown that reached 0 ends as Accepted; closing the window in another way reports
    // it as cancelled.
    emit countdownClosed(result != QDialog::Accepted);
    if (m_mainWindow) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}

} // namespace marvane::ui
