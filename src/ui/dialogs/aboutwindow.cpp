/*
 * Shows the program's name, a clickable contact text and a close button, with the versions of the
 * media libraries in the caption. The constructor picks the language slot once and fills the
 * widgets from the dialog's own table; showEvent then completes the caption. Clicks on the text
 * arrive through eventFilter, which calls the function handed in by the creator.
 */
#include "ui/dialogs/aboutwindow.h"
#include "ui/common/windownames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
}

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "av/mediainfo_report.h"

namespace marvane::ui {

namespace {

// Unpacks FFmpeg's packed version number, with the major part above bit 16 and 8 bits each for
// minor and micro: 0x3C1F66 gives "60.31.102".
QString libVersion(unsigned v)
{
    return QStringLiteral("%1.%2.%3").arg(v >> 16).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

} // namespace

QString engineVersionText()
{
    QString text = QStringLiteral("FFmpeg %1 (libavcodec %2)")
                       .arg(QString::fromUtf8(av_version_info()), libVersion(avcodec_version()));
    const QString mi = mediaInfoVersion();
    // An empty MediaInfo version leaves the text at the FFmpeg part, with no trailing comma.
    if (!mi.isEmpty())
        text += QStringLiteral(", ") + mi;
    return text;
}

MessageTable AboutWindow::texts()
{
    // The constructor and showEvent look texts up by these ids, so an id changed here has to
    // change there too.
    return MessageTable{
        {"Caption", {"About us", "About Marvane", "關於我們"}},
        {"Label2",
         {"Marvane —— 把拍摄日期和时间嵌入摄像机视频。\n点击这里访问网站，获取帮助和新版本。",
          "Marvane puts the recording date and time into camcorder videos.\nClick here to visit "
          "the web site for help and new versions.",
          "Marvane —— 把拍攝日期和時間嵌入攝影機視頻。\n點擊這裡訪問網站，獲取幫助和新版本。"}},
        {"Button1", {"退出", "Close", "關閉"}},
    };
}

AboutWindow::AboutWindow(Edition edition, const QLocale &systemLocale,
                         std::function<void()> openWebPage, QWidget *parent)
    : QDialog(parent)
    , m_slot(ownLanguageSlot(edition, systemLocale))
    , m_texts(texts())
    , m_openWebPage(std::move(openWebPage))
    , m_contactText(new QLabel(this))
    , m_blankLine(new QLabel(this))
    , m_closeButton(new QPushButton(this))
{
    setObjectName(QString(windowname::kAbout));
    // Closing deletes the object, so it has to be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    m_contactText->setObjectName(QStringLiteral("Label2"));
    m_blankLine->setObjectName(QStringLiteral("Label7"));
    m_closeButton->setObjectName(QStringLiteral("Button1"));

    setWindowTitle(m_texts.text(QStringLiteral("Caption"), m_slot));
    m_contactText->setText(m_texts.text(QStringLiteral("Label2"), m_slot));
    m_contactText->setWordWrap(true);
    m_contactText->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the label's mouse events itself.
    m_contactText->installEventFilter(this);
    m_blankLine->clear();
    m_closeButton->setText(m_texts.text(QStringLiteral("Button1"), m_slot));
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    auto *product
        = new QLabel(QStringLiteral("Marvane %1").arg(QStringLiteral(MARVANE_VERSION)), this);
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    layout->addWidget(product);
    layout->addWidget(m_contactText);
    layout->addWidget(m_blankLine);
    layout->addWidget(m_closeButton, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
}

void AboutWindow::showEvent(QShowEvent *event)
{
    // Builds the caption afresh from the table instead of appending to the current one, so showing
    // the window again does not repeat the versions.
    setWindowTitle(m_texts.text(QStringLiteral("Caption"), m_slot) + QStringLiteral("  (")
                   + engineVersionText() + QLatin1Char(')'));
    QDialog::showEvent(event);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_contactText && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Without a function the click does nothing, but it is still consumed.
        if (m_openWebPage)
            m_openWebPage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace marvane::ui
