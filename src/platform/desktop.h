#pragma once
// Desktop services: open a file, folder or web address with the user's default program, show a
// file selected in the file manager, sound the default beep. Behind an interface so that the
// window's tests can record requests instead of opening anything. GUI thread only.

#include <functional>

#include <QString>
#include <QUrl>

namespace marvane {

class Desktop
{
public:
    virtual ~Desktop() = default;
    // False when no program accepted the request.
    virtual bool open(const QUrl &url) = 0;
    virtual bool openPath(const QString &path) { return open(QUrl::fromLocalFile(path)); }
    // Shows the file selected in the file manager; falls back to opening its folder.
    virtual bool reveal(const QString &filePath) = 0;
    virtual void beep() = 0;
};

// The real desktop: QDesktopServices, the freedesktop FileManager1 D-Bus service, and the
// given beeper (the windowing layer owns the sound).
class SystemDesktop : public Desktop
{
public:
    explicit SystemDesktop(std::function<void()> beeper = {});
    bool open(const QUrl &url) override;
    bool reveal(const QString &filePath) override;
    void beep() override;

private:
    std::function<void()> m_beeper;
};

} // namespace marvane
