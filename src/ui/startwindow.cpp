/*
 * Starts the program's window and runs it until the event loop ends. runWindow first refuses the
 * guest account, then finds the settings and writes the first-start values, and only after that
 * builds the main window, the shell services, the options window and the run control, which read
 * those settings or refer to each other. They are locals, so they are destroyed in reverse order,
 * each before the objects it was built on. Command-line files are added once the event loop is
 * running.
 */
#include "ui/startwindow.h"

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

#include "i18n/edition.h"
#include "platform/datafolder.h"
#include "platform/programfiles.h"
#include "settings/firststart.h"
#include "settings/settingslocation.h"
#include "ui/common/messagedialog.h"
#include "ui/common/prompts.h"
#include "ui/common/screenplacement.h"
#include "ui/common/splash.h"
#include "ui/common/windownames.h"
#include "ui/dialogs/shutdowndialog.h"
#include "ui/dialogs/subtitledialog.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/mainwindow/runcontrol.h"
#include "ui/options/optionsdialog.h"
#include "ui/shellservices.h"

namespace marvane::ui {

namespace {

// Goes by the effective user id, and falls back to the USER variable when the account has no
// entry; the result is empty if that is unset too.
QString currentUserName()
{
    if (const passwd *pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

QStringList filesFromArguments(const QStringList &arguments)
{
    QStringList files;
    for (int i = 1; i < arguments.size(); ++i) {
        // Only an exact lower-case "ini" in first place is skipped, spaces around it aside. From
        // "marvane ini a.avi" just a.avi remains, while an "ini" in second place counts as a file.
        if (i == 1 && arguments[i].trimmed() == QLatin1String("ini"))
            continue;
        // Relative names are resolved against the current folder: started in /tmp, a.avi becomes
        // /tmp/a.avi. Whether the file exists is not checked here.
        files.append(QFileInfo(arguments[i]).absoluteFilePath());
    }
    return files;
}

bool isGuestAccount(const QString &userName)
{
    // Compares the whole name without regard to case, so "Guest" matches and "guest2" does not.
    return userName.compare(QLatin1String("guest"), Qt::CaseInsensitive) == 0;
}

int runWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = programFolder();
    const Edition edition = editionFromMarkers(folder);

    // Comes before the settings are located, so a refused start writes no settings and ends with
    // status 1.
    if (isGuestAccount(currentUserName())) {
        showmsg(edition == Edition::Chinese
                    ? QStringLiteral("本程序不能在Guest帐号下运行！")
                    : QStringLiteral("This program can not run in Guest account"));
        return 1;
    }

    const QStringList arguments = QCoreApplication::arguments();
    // value(1) gives an empty string when there is no argument, where indexing would be out of
    // range.
    const SettingsLocation location = locateSettings(arguments.value(1));
    for (const QString &problem : location.problems)
        std::fprintf(stderr, "marvane: %s\n", qPrintable(problem));

    // Must precede the objects below, which read the settings file while they are being set up.
    writeFirstStartSettings(location.settingsPath, desktopLanguage());

    // The engine log of the previous run goes at every start, logging on or off.
    QFile::remove(location.dataFolder + QStringLiteral("marvanelog.txt"));

    auto *splash = new Tflashfrm(edition == Edition::Chinese);
    splash->show();
    // The event loop is not running yet, so the splash has to be painted directly.
    splash->repaint(); // seen while the window is made

    MainWindowEnvironment env;
    env.prompts = std::make_shared<DialogPrompts>();
    env.settingsPath = location.settingsPath;
    env.helpFolder = programFilesFolder(folder, QLatin1String(kManualFolder));
    env.chineseEdition = edition == Edition::Chinese;
    MainWindow window(env);
    // Languages, skins, the update check, the about window and the slider hint attach to it.
    ShellContext shellContext;
    shellContext.settingsPath = location.settingsPath;
    shellContext.programFolder = folder;
    shellContext.edition = edition;
    shellContext.firstStartLanguage = firstStartLanguageName(folder, desktopLanguage());
    ShellServices shell(&window, shellContext);
    QObject::connect(&window, &MainWindow::filesAdded, &shell, &ShellServices::afterAdd);

    // The options window: created hidden, loading the settings.
    OptionsWindow options(&window);
    options.setLanguage(LanguageDispatcher::kShownSlot);
    OptionsContext optionsContext;
    optionsContext.settingsPath = location.settingsPath;
    optionsContext.chineseEdition = edition == Edition::Chinese;
    // The context carries the settings path, so it is set before loadSettings.
    options.setContext(optionsContext);
    OptionsPrompts optionsPrompts = OptionsPrompts::standard();
    optionsPrompts.openManual = [&window](QWidget *, const QString &topic, QString *missing) {
        return window.openManual(topic, missing);
    };
    options.setPrompts(std::move(optionsPrompts));
    options.loadSettings(true);
    window.setOptionsWindow(&options);
    shell.linkOptionsWindow(&options);
    QObject::connect(&window, &MainWindow::subtitleDialogCreated, &shell,
                     [&shell](SubtitleDialog *dialog) {
                         shell.linkWindow(QString(windowname::kSubtitle), &dialog->texts(), dialog,
                                          [dialog] { dialog->retranslate(); });
                     });

    // The run, pause and stop buttons, and the power-off after a job.
    RunnerEnvironment runnerEnvironment;
    runnerEnvironment.dataFolder = location.dataFolder;
    runnerEnvironment.language = LanguageDispatcher::kShownSlot;
    // Declared last because it refers to both windows and must be destroyed before them.
    RunControl run(window, options, env.prompts, runnerEnvironment);
    run.shutdown().setLanguage(LanguageDispatcher::kShownSlot);
    run.shutdown().setWindowLinker(
        [&shell](ShutdownDialog &countdown) { shell.linkShutdownWindow(countdown); });
    // The exit code passed here ends the event loop and becomes the result of app.exec() below.
    run.shutdown().setPowerOffAction(ShutdownAfterRun::powerOffAction(
        location.settingsPath, [](int code) { QCoreApplication::exit(code); }));

    window.show();
    delete splash; // the splash lives until the main window first shows
    // The design size is taller than a laptop's 768 lines less the task bar; the window manager
    // has framed the window once the event loop has handled its showing.
    QTimer::singleShot(0, &window, [&window] { centreWhollyOnScreen(&window); });

    // The files wait for a zero timer, which fires only once the event loop runs, so they reach a
    // window that is already shown.
    const QStringList files = filesFromArguments(arguments);
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, files] { window.addDroppedFiles(files); });
    return app.exec();
}

} // namespace marvane::ui
