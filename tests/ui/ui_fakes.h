#pragma once
// Stand-ins for the window's conversations and desktop services, and small helpers for finding
// controls by their names.

#include <gtest/gtest.h>

#include <functional>

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "platform/desktop.h"
#include "ui/common/prompts.h"
#include "ui/mainwindow/mainwindow.h"

struct FakePrompts : marvane::ui::Prompts
{
    QStringList messages;
    QStringList questions;
    QStringList errors;
    bool answer = false;
    bool askForManual = false; // the answer to a message that offers the manual
    QStringList helpButtons;   // the caption of that button, per such message
    QStringList files;         // what the file dialog returns
    int dialogs = 0;
    void message(QWidget *, const QString &text) override { messages.append(text); }
    bool messageWithHelp(QWidget *, const QString &text, const QString &helpButton) override
    {
        messages.append(text);
        helpButtons.append(helpButton);
        return askForManual;
    }
    bool question(QWidget *, const QString &, const QString &text) override
    {
        questions.append(text);
        return answer;
    }
    QStringList chooseFiles(QWidget *, const QString &) override
    {
        ++dialogs;
        return files;
    }
    void error(QWidget *, const QString &text) override { errors.append(text); }
    // A dialog of the window's: seen (and, for a picture, looked at) and answered.
    std::function<void(QDialog &)> onConfirm;
    bool confirmAnswer = true;
    int confirms = 0;
    bool confirm(QDialog &dialog) override
    {
        ++confirms;
        if (onConfirm)
            onConfirm(dialog);
        return confirmAnswer;
    }
};

struct FakeDesktop : marvane::Desktop
{
    QStringList opened;
    QStringList revealed;
    int beeps = 0;
    bool open(const QUrl &url) override
    {
        QString shown = url.isLocalFile() ? url.toLocalFile() : url.toString();
        if (url.isLocalFile() && url.hasFragment())
            shown += QLatin1Char('#') + url.fragment();
        opened.append(shown);
        return true;
    }
    bool reveal(const QString &path) override
    {
        revealed.append(path);
        return true;
    }
    void beep() override { ++beeps; }
};

// Adds the names as a drop does and waits until the batch, which runs on a thread of its own,
// has ended.
inline void addAndWait(marvane::ui::MainWindow &window, const QStringList &names)
{
    window.addDroppedFiles(names);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isAdding(); }, 60000))
        << "the add did not end";
}

// A window with fakes and a private settings file.
struct WindowFixture
{
    QTemporaryDir dir;
    std::shared_ptr<FakePrompts> prompts = std::make_shared<FakePrompts>();
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    QList<int> exits;
    // What the window was made with: a case may change it and make the window again.
    marvane::ui::MainWindowEnvironment env;
    std::unique_ptr<marvane::ui::MainWindow> window;

    // helpFolder: the manual's folder (default: a "help" folder that does not exist).
    explicit WindowFixture(marvane::LanguageSlot language = marvane::LanguageSlot::English,
                           const QString &helpFolder = QString())
    {
        env.settingsPath = dir.filePath(QStringLiteral("configx.ini"));
        env.helpFolder = helpFolder.isEmpty() ? dir.filePath(QStringLiteral("help")) : helpFolder;
        env.language = language;
        env.prompts = prompts;
        env.desktop = desktop;
        env.endProcess = [this](int code) { exits.append(code); };
        env.scaleFactor = 1.0f;
        window = std::make_unique<marvane::ui::MainWindow>(env);
    }

    template<typename T = QWidget>
    T *find(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
};
