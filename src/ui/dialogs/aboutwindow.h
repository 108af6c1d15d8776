#pragma once
// The about window `AboutWindow`: a modal dialog in its own language (chosen by the edition and
// the system's language, not by the loaded pack), with a clickable contact text that opens the
// program's web page and the engine's version text (FFmpeg and MediaInfo in use) in its caption.
// GUI thread only; it frees itself when closed.

#include <functional>

#include <QDialog>
#include <QLocale>

#include "i18n/edition.h"
#include "i18n/messages.h"

class QLabel;
class QPushButton;

namespace marvane::ui {

// "FFmpeg <version> (libavcodec <v>), MediaInfoLib <version>" of the libraries in use.
QString engineVersionText();

class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    // openWebPage runs on a click on the contact text (the web-site item's action).
    AboutWindow(Edition edition, const QLocale &systemLocale, std::function<void()> openWebPage,
                QWidget *parent = nullptr);

    static MessageTable texts();
    LanguageSlot languageSlot() const { return m_slot; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LanguageSlot m_slot;
    MessageTable m_texts;
    std::function<void()> m_openWebPage;
    QLabel *m_contactText; // opens the web page when clicked
    QLabel *m_blankLine;   // an empty line between the text and the button
    QPushButton *m_closeButton;
};

} // namespace marvane::ui
