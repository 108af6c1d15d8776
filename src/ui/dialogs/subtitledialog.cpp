/*
 * Lets the user pick a subtitle kind and runs the writing of it. One index ties the parts
 * together: the combo entry, the page in the stack, the number in the settings file and the kind
 * given to the generator are the same value from 0 to 5. The constructor builds blank controls,
 * retranslate fills in their texts, and a click stores the index, runs the generator and then
 * shows the closing message.
 */
#include "ui/dialogs/subtitledialog.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "base/inifile.h"
#include "base/settingskeys.h"
#include "ui/common/formlayout.h"
#include "ui/common/messagedialog.h"
#include "ui/common/windownames.h"
#include "ui/dialogs/subtitledialog_texts.h"

namespace marvane::ui {

namespace {
// Raising this also needs Item and Page texts for the new index in the message table, and a
// generator that knows the kind.
constexpr int kKinds = 6;
}

SubtitleDialog::SubtitleDialog(QString settingsPath, LanguageSlot language, float scaleFactor,
                               Generator generate, QWidget *parent,
                               std::function<void(const QString &)> showMessage)
    : QDialog(parent)
    , m_settingsPath(std::move(settingsPath))
    , m_language(language)
    , m_scale(scaleFactor)
    , m_generate(std::move(generate))
    , m_showMessage(std::move(showMessage))
    , m_texts(subtitleDialogTexts())
{
    setObjectName(QString(windowname::kSubtitle));
    setModal(true);
    if (!m_showMessage)
        m_showMessage = [this](const QString &t) { showmsg(t, this); };

    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("sComboBox1"));
    m_combo->setView(new QListView(m_combo));
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("Notebook1"));
    for (int i = 0; i < kKinds; ++i) {
        m_combo->addItem(QString());
        auto *page = new QLabel(m_notebook);
        page->setWordWrap(true);
        page->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        page->setMargin(8);
        m_notebook->addWidget(page);
    }
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("creattitle_btn"));
    m_button->setMinimumHeight(30);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_combo);
    layout->addWidget(m_notebook, 1);
    layout->addWidget(m_button);
    resize(360, 220);
    retranslate();

    const IniFile settings(m_settingsPath);
    const int index = settings.readInteger(inisection::kSubtitle, inikey::kIndex, 0);
    // A stored index outside 0 to 5, say 7, falls back to 0. The page is set by hand below because
    // the signal that keeps it in step is connected afterwards.
    m_combo->setCurrentIndex(index >= 0 && index < kKinds ? index : 0);
    m_notebook->setCurrentIndex(m_combo->currentIndex());
    connect(m_combo, &QComboBox::currentIndexChanged, m_notebook, &QStackedWidget::setCurrentIndex);
    connect(m_button, &QPushButton::clicked, this, &SubtitleDialog::onWriteClicked);
}

void SubtitleDialog::retranslate()
{
    setWindowTitle(text(QStringLiteral("Tsubtitle.Caption")));
    for (int i = 0; i < kKinds; ++i) {
        m_combo->setItemText(i, text(QStringLiteral("sComboBox1.Item%1").arg(i)));
        if (auto *page = qobject_cast<QLabel *>(m_notebook->widget(i)))
            page->setText(text(QStringLiteral("Notebook1.Page%1").arg(i)));
    }
    // A disabled button means that a run is under way and shows the waiting text, which a change
    // of language must not overwrite.
    if (m_button->isEnabled())
        m_button->setText(text(QStringLiteral("creattitle_btn.Caption")));
}

QString SubtitleDialog::text(const QString &id) const
{
    return m_texts.text(id, m_language);
}

void SubtitleDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_notebook->setCurrentIndex(m_combo->currentIndex());
    // A scale of 1.25 gives a combo 25 pixels high and, from 17.5, list rows of 18.
    m_combo->setFixedHeight(roundHalfEven(20 * m_scale));
    m_combo->view()->setStyleSheet(
        QStringLiteral("QListView::item { height: %1px; }").arg(roundHalfEven(14 * m_scale)));
}

void SubtitleDialog::onWriteClicked()
{
    {
        // The inner block ends the settings object's life before the generator starts, so the
        // choice is stored however the writing goes.
        IniFile settings(m_settingsPath);
        settings.writeInteger(inisection::kSubtitle, inikey::kIndex, m_combo->currentIndex());
        settings.flush();
    }
    const QString caption = m_button->text();
    // The generator runs inside this handler. The disabled button keeps a second click from
    // starting another run meanwhile, and tells retranslate to leave the label alone.
    m_button->setEnabled(false);
    m_button->setText(text(QStringLiteral("ID3")));
    if (m_generate)
        m_generate(m_combo->currentIndex());
    m_button->setText(caption);
    m_button->setEnabled(true);
    m_showMessage(text(QStringLiteral("id2")));
}

} // namespace marvane::ui
