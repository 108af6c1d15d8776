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

constexpr int kFirstStepMs = 2000;
constexpr int kStepMs = 1000;
constexpr int kSteps = 15;
constexpr int kDelayAfterRunMs = 3000;

Text3 t(const char *zhCN, const char *en)
{
    return Text3{QString::fromUtf8(zhCN), QString::fromUtf8(en), {}};
}

} // namespace

MessageTable shutdownDialogTexts()
{
    return MessageTable{
        {"1", t("任务完成，电脑将在 ", "Task complete，computer will shutdown in")},
        {"2", t(" 秒内关闭", " second!")},
        {"Label1.Caption",
         t("任务完成，电脑将在 15 秒内关闭", "Task complete，computer will shutdown in 15 sec")},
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

    Label1 = new QLabel(panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont labelFont(QStringLiteral("宋体"));
    labelFont.setPixelSize(16);
    Label1->setFont(labelFont);

    sButton1 = new QPushButton(panel);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    sButton1->setCursor(Qt::PointingHandCursor);
    connect(sButton1, &QPushButton::clicked, this, &ShutdownDialog::sButton1Click);

    auto *row = new QHBoxLayout(panel);
    row->addWidget(Label1, 1);
    row->addWidget(sButton1);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    retranslate();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kFirstStepMs);
    connect(Timer1, &QTimer::timeout, this, &ShutdownDialog::Timer1Timer);
    Timer1->start();

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void ShutdownDialog::retranslate()
{
    // Before the first step the label shows its own caption; afterwards the step sets it.
    if (m_ticks == 0)
        Label1->setText(text(QStringLiteral("Label1.Caption")));
    sButton1->setText(text(QStringLiteral("sButton1.Caption")));
}

QString ShutdownDialog::text(const QString &id) const
{
    return m_texts.text(id, m_language);
}

void ShutdownDialog::Timer1Timer()
{
    if (Timer1->interval() == kFirstStepMs)
        Timer1->setInterval(kStepMs);
    ++m_ticks;
    const int left = kSteps - m_ticks;
    if (left >= 0)
        Label1->setText(text(QStringLiteral("1")) + QLatin1Char(' ') + QString::number(left)
                        + text(QStringLiteral("2")));
    if (m_ticks == kSteps) {
        Timer1->stop();
        if (m_powerOff)
            m_powerOff();
        accept();
    }
}

void ShutdownDialog::sButton1Click()
{
    Timer1->stop();
    reject();
}

void ShutdownDialog::done(int result)
{
    // However the window closes, the countdown ends with it.
    Timer1->stop();
    QDialog::done(result);
}

ShutdownAfterRun::ShutdownAfterRun(QWidget *mainWindow, QCheckBox *checkbox1, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_powerOffBox(checkbox1)
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("ShutdownTimer1"));
    Timer1->setInterval(kDelayAfterRunMs);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &ShutdownAfterRun::Timer1Timer);
}

std::function<void()> ShutdownAfterRun::powerOffAction(const QString &settingsPath,
                                                       std::function<void(int)> endProcess)
{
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
    Timer1->stop();
    if (m_powerOffBox)
        m_powerOffBox->setVisible(true);
}

bool ShutdownAfterRun::runEnded()
{
    if (!m_powerOffBox || !m_powerOffBox->isChecked())
        return false;
    Timer1->start();
    return true;
}

void ShutdownAfterRun::Timer1Timer()
{
    Timer1->stop();
    if (m_powerOffBox)
        m_powerOffBox->setVisible(false);
    if (m_stopMark == kStopMark)
        return;
    ShutdownDialog window(m_language, m_powerOff, m_mainWindow);
    if (m_linker)
        m_linker(window);
    if (m_mainWindow) {
        m_mainWindow->activateWindow();
        m_mainWindow->setFocus();
    }
    emit countdownShown(&window);
    const int result = window.exec();
    emit countdownClosed(result != QDialog::Accepted);
    if (m_mainWindow) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}

} // namespace marvane::ui
