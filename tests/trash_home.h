#pragma once
// A home folder and desktop data folder inside a test's temporary folder, so that files moved to
// the trash land there (same file system as the test's files) and never in the real user's trash.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

class TrashInTempHome
{
public:
    // dataHome need not exist yet.
    TrashInTempHome(const QString &home, const QString &dataHome)
        : m_home(qgetenv("HOME"))
        , m_dataHome(qgetenv("XDG_DATA_HOME"))
        , m_hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
        m_trashFiles = dataHome + QStringLiteral("/Trash/files/");
    }
    ~TrashInTempHome()
    {
        qputenv("HOME", m_home);
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    TrashInTempHome(const TrashInTempHome &) = delete;
    TrashInTempHome &operator=(const TrashInTempHome &) = delete;

    // The content of the trashed file of that name (the trash may add "-NNNN" to a name it
    // holds already); empty when there is none.
    QByteArray trashed(const QString &fileName) const
    {
        const QDir files(m_trashFiles);
        const QStringList names = files.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            if (name != fileName && !name.startsWith(fileName + QLatin1Char('-')))
                continue;
            QFile f(files.filePath(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        return {};
    }
    int trashedCount() const
    {
        return int(QDir(m_trashFiles).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
    }

private:
    QByteArray m_home;
    QByteArray m_dataHome;
    bool m_hadDataHome;
    QString m_trashFiles;
};
