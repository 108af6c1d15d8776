#pragma once
// Font families for the stamp: the family names the settings carry (often Windows names such as
// "Times New Roman" or "宋体") resolved to installed families. An unknown family falls back to a
// present one and is reported once per resolver. Needs a QGuiApplication (the font database).
// Thread-safe: one resolver may serve the window and every worker thread.

#include <functional>
#include <map>
#include <mutex>

#include <QString>

namespace marvane {

class StampFontResolver
{
public:
    // Told (requested family, family used instead) the first time a family is not installed;
    // without one, the resolver says so through qWarning.
    using Notice = std::function<void(const QString &requested, const QString &used)>;

    explicit StampFontResolver(Notice notice = {});

    // The installed family to draw with for a requested one.
    QString resolve(const QString &family);

private:
    Notice m_notice;
    std::mutex m_mutex;
    std::map<QString, QString> m_resolved; // requested (lower case) -> used
};

// The resolution itself, without memory or notice: the family when installed, else its metric or
// script counterpart, else the default family. *unknown tells whether the family was unknown.
QString resolveStampFontFamily(const QString &family, bool *unknown = nullptr);

} // namespace marvane
