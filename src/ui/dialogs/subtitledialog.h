#pragma once
// The subtitle window `SubtitleDialog`: choose one of six subtitle kinds (each with a page
// explaining it) and write subtitle files for every entry of the job list. The writing itself is
// handed in. GUI thread only.

#include <functional>

#include <QDialog>

#include "i18n/messages.h"

class QComboBox;
class QPushButton;
class QStackedWidget;

namespace marvane::ui {

class SubtitleDialog : public QDialog
{
    Q_OBJECT
public:
    // generate(kind) writes the files for every entry and tells the user itself what went wrong;
    // it runs inside a click handler, so it throws nothing.
    using Generator = std::function<void(int kind)>;
    // showMessage shows the finished message (the program's message box by default).
    SubtitleDialog(QString settingsPath, LanguageSlot language, float scaleFactor,
                   Generator generate, QWidget *parent = nullptr,
                   std::function<void(const QString &)> showMessage = {});

    QComboBox *sComboBox1() const { return m_combo; }
    QStackedWidget *Notebook1() const { return m_notebook; }
    QPushButton *writeButton() const { return m_button; }
    MessageTable &texts() { return m_texts; }

    void onWriteClicked(); // stores the chosen kind, then writes the subtitles
    // Puts the table's texts on the controls (after a language pack changed them).
    void retranslate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString text(const QString &id) const;

    QString m_settingsPath;
    LanguageSlot m_language;
    float m_scale;
    Generator m_generate;
    std::function<void(const QString &)> m_showMessage;
    MessageTable m_texts;
    QComboBox *m_combo = nullptr;
    QStackedWidget *m_notebook = nullptr;
    QPushButton *m_button = nullptr;
};

} // namespace marvane::ui
