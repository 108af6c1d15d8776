#pragma once
// The reading and writing of the key groups that the settings file and scheme files share; the
// settings store composes whole files of them. Pure functions over an IniFile, any thread.

#include <QString>

#include "settings/options.h"

namespace marvane {

class IniFile;

namespace settingsgroups {

// Single values, held to their ranges.
int readClamped(const IniFile &ini, const QString &section, const QString &key, int def, int low,
                int high);
double readClampedFloat(const IniFile &ini, const QString &section, const QString &key, double def,
                        double low, double high);
int readPosition(const IniFile &ini, const QString &section, const QString &key, int def);
ColorRef readColor(const IniFile &ini, const QString &section, const QString &key, ColorRef def);
Rotation rotationFromSetting(int value);
AspectMode aspectFromText(const QString &text);
QString aspectText(AspectMode mode);
PreviewBack previewBackFromSetting(int value);
int readThreads(const IniFile &ini, int limit);

// The look keys of one "font" section, the same in the settings file and in a scheme.
struct LookDefaults
{
    int fontAlpha = 100;
    int shadowAlpha = 10;
    bool outline = false;
    bool shadow = false;
};

void readLookKeys(const IniFile &ini, const QString &section, const LookDefaults &defaults,
                  StampLook &look);
void readShadowKeys(const IniFile &ini, const QString &section, const LookDefaults &defaults,
                    StampLook &look);
void readFileKeys(const IniFile &ini, Options &options);
void readSpacingKeys(const IniFile &ini, const QString &suffix, StampLook &look);
void readJobKeys(const IniFile &ini, Options &options);

void writeLookKeys(IniFile &ini, const QString &section, const StampLook &look);
void writeSpacingKeys(IniFile &ini, const QString &suffix, const StampLook &look);
void writeFileKeys(IniFile &ini, const Options &options);
void writeJobKeys(IniFile &ini, const Options &options);
void writeOutputKeys(IniFile &ini, const Options &options);
void writeTailKeys(IniFile &ini, const Options &options);

} // namespace settingsgroups

} // namespace marvane
