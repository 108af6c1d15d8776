#pragma once
// Turning an entry's obtained time into its recording interval: the start/end choice, the
// all-files offset and a time set by hand for one file. Works on job-list entries; GUI thread (or
// the command line's main thread).

#include <cstdint>
#include <vector>

#include "base/datetime.h"
#include "media/fileentry.h"

namespace marvane {

class IniFile;

// The reach of the hours of the offset, either way; minutes and seconds reach 60.
inline constexpr int kMaxOffsetHours = 100000;

// The user's correction choices. Settings: "start_or_end_time"/"start" (obtained times are the
// start), "delay"/"hour", "min", "sec" (held to their ranges on load); the offset switch itself
// starts off at every program start.
struct TimeCorrection
{
    bool startChosen = false; // false: obtained times mark the end of the recording
    bool offsetOn = false;
    int hours = 0;   // -100000..100000
    int minutes = 0; // -60..60
    int seconds = 0; // -60..60

    // The offset in whole seconds while it is switched on, else 0.
    int64_t offsetSeconds() const;

    static TimeCorrection load(const IniFile &settings);
    void save(IniFile &settings) const;
};

// Recomputes StartTime and EndTime from BaseTime, BaseTimeKind and the offset. Entries of another
// kind stay as they are; an entry without a base time has no start and end either.
void recomputeEntry(FileEntry &entry, const TimeCorrection &correction);

// The start/end choice changed: every kind follows it (DV entries always start), non-DV entries
// are recomputed, DV entries keep their times.
void applyStartEndChoice(std::vector<FileEntry> &entries, const TimeCorrection &correction);

// The offset changed (or was switched): every entry is recomputed, DV entries too.
void applyOffset(std::vector<FileEntry> &entries, const TimeCorrection &correction);

// Sets the start of one entry by hand. A DV entry needs dvConfirmed (the user agreed that the file
// holds one scene); it then becomes an ordinary file with one start time. False: nothing changed.
bool setSingleFileTime(FileEntry &entry, LocalTime start, bool dvConfirmed);

// Parses "[+|-]H:M:S" (each part an integer) into the three offset fields.
bool parseOffsetText(const QString &text, TimeCorrection &correction);

} // namespace marvane
