#pragma once
// The settings file and the scheme files: reading them into the options model and writing the
// model back. Per-size stamp values live in sections named by the per-size suffix of the selected
// file's frame size and rotation. What the window must apply besides the options (slider limits
// and positions, status bar texts, which controls are visible or enabled) comes back as data.
// GUI thread only: every call opens, reads or writes and closes the file; calls never overlap.

#include <QString>
#include <QStringList>

#include "i18n/messages.h"
#include "settings/options.h"

namespace marvane {

class DriveSystem;

inline constexpr const char kDataFolderName[] = "supermarvane3";
inline constexpr const char kSettingsFileName[] = "configx.ini";

// Everything a load or save depends on besides the file and the options themselves.
struct SettingsInputs
{
    FrameSize frame; // of the selected file; 0 x 0 before any file is selected
    LanguageSlot language = LanguageSlot::SimplifiedChinese;
    bool hasHDSource = false;            // the latest add operation brought in an HD source
    bool hasWideSource = false;          // ... and one wider than 1920 pixels
    int processors = 0;                  // 0: the machine's processor count
    QStringList fontFamilies;            // the font list; empty: every stored name is accepted
    const MessageTable *texts = nullptr; // the options window's table; nullptr: optionWindowTexts()
    const DriveSystem *drives = nullptr; // nullptr: the machine's drives
    // The headless commands: the file is read and never written (no corrected output folder),
    // so that they leave the settings they were given as they found them.
    bool readOnly = false;
};

// What the stamp sliders of the main window (barx, bary) should do.
struct SliderUpdate
{
    bool setMaximum = false;
    int barxMaximum = 0;
    int baryMaximum = 0;
    bool setPosition = false;
    int barxPosition = 0;
    int baryPosition = 0;
    friend bool operator==(const SliderUpdate &, const SliderUpdate &) = default;
};

struct LoadResult
{
    bool applied = true; // false only for a refused scheme: then nothing at all changed
    QString refusal;     // the text to show when refused (message "6" for another frame size)
    SliderUpdate sliders;
    QString statusSavePath;            // status bar panel 0: text "4" + output folder
    QString statusTarget;              // status bar panel 1: text "2" + output format text
    bool stampControlsVisible = true;  // m_stampPages, m_timeFormatGroup, m_sampleFrame
    bool bitRateChoiceEnabled = false; // m_bitRateChoiceGroup
    bool customBitrateEnabled = true;  // m_customBitrateSpin
    // Set when something could not be read, written or created; the load still completed with
    // defaults where needed. For the window's error display.
    QString problem;
    // The stored output format when it names no known format (the model then holds none).
    QString unknownFormat;
};

struct SaveResult
{
    bool ok = true;
    QString problem;      // why the write failed, or where a damaged file was moved aside
    QString statusTarget; // status bar panel 1
    bool previewBackColorEnabled = false; // m_sampleBackColorBox
};

// W + "x" + H + "_" + R + "_" with R "", "90", "270" or "180".
QString perSizeSuffix(FrameSize frame, Rotation rotation);

// The stamp font size a new frame width starts from (also the default shadow opacity).
int defaultFontSize(int width);

// The output format used when the file names none, from the latest add operation's flags.
QString defaultOutputFormat(bool hasHDSource, bool hasWideSource);

// 'Unknown output format "FOO"; known: DV-AVI, VCD, ...'
QString unknownFormatText(const QString &name);

// What the user should know about a settings file before it is used, once: that it is not a
// regular file (not opened; defaults), too large or unreadable (defaults), or read-only (read,
// never written). Empty for an ordinary or missing file.
QString settingsFileNotice(const QString &path);

// Loads the settings file into options. fromFile: the rotation and output format come from the
// file; otherwise options.rotation and options.outputFormat are kept and used. Values out of a
// control's range are clamped. Unless inputs.readOnly, may write the file: a missing or unusable
// output folder is replaced by the default one and written back. The folder itself is not
// created here: whoever writes into it does. A damaged file (unreadable, undecodable) loads
// defaults and is left as it is.
LoadResult loadSettings(const QString &path, bool fromFile, Options &options,
                        const SettingsInputs &inputs);

// Writes options into the settings file. options.x and options.y are written as the stamp
// position: the caller copies its slider positions there first. A file that could not be decoded
// is moved aside (to path + ".damaged", numbered when taken) before a fresh file is written; an
// unreadable one is never replaced.
SaveResult saveSettings(const QString &path, const Options &options, const SettingsInputs &inputs);

// Writes a scheme file (the flat layout with the frame size in "w_h"/"xy").
SaveResult saveScheme(const QString &path, const Options &options, const SettingsInputs &inputs);

// Loads a scheme file. Refused (applied false, options untouched) when it was made for another
// frame size than inputs.frame, or when it is missing, unreadable or undecodable.
LoadResult loadScheme(const QString &path, Options &options, const SettingsInputs &inputs);

} // namespace marvane
