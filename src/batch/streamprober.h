#pragma once
// How a batch gets the half of a probe that opens files with libav (probeStreams,
// batch/fileprobe.h): ready now or later. The workers make MediaInfo reports ahead while it is
// not ready, and open the files once it is there.

#include <functional>
#include <future>

#include <QString>

namespace marvane {

struct FileProbe;
struct FileReport;
struct ProbeSettings;

// The stream half of one file's probe.
using ProbeStreams = std::function<FileProbe(const QString &name, const FileReport &file,
                                             const ProbeSettings &settings)>;
// The stream half, ready now or later. When it cannot be had, the
// exception that says so comes out at the first name and ends the batch.
using StreamProber = std::shared_future<ProbeStreams>;
// Called once per batch, after its workers exist: creating a thread waits while a library loads,
// so a load begun before them would hold them up.
using StreamProberSource = std::function<StreamProber()>;

// A prober that is ready at once.
StreamProber readyStreamProber(ProbeStreams probe);

} // namespace marvane
