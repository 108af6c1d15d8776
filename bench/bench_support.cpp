/*
 * Runs rival command lines as child processes, measures each run, checks that their encoded files
 * match and reduces the measurements to medians and ratios. runRounds takes the contenders in the
 * order roundOrder gives, passes each to spawnMeasured and appends the result to the contender's
 * runs, which printSummary reads afterwards. printInstructions reads the logs of the first round
 * instead, so it needs a finished runRounds with the same log folder. Failures end in abortBench,
 * which removes the folder given to setWorkFolder and exits the process, so callers get no error
 * values to check. The bench name and that folder are the state shared by the functions here.
 */
#include "bench_support.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "av/libav_handles.h"

extern char **environ;

namespace marvane::bench {

namespace {

// Only the pointer is kept, so the text passed to setBenchName must outlive every abortBench call;
// a string literal does.
const char *g_benchName = "bench";
QString g_workFolder; // removed on abort: exit() skips the owner's destructor

// Gives the end of a log, indented for an error message, or an empty string when the file cannot
// be opened. With 20 lines and a count of 15 the copy starts at index 5; with fewer lines than the
// count it starts at 0.
QString lastLines(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Trimming first keeps the final newline from counting as an empty last line.
    const QList<QByteArray> all = file.readAll().trimmed().split('\n');
    QStringList tail;
    for (qsizetype i = std::max<qsizetype>(0, all.size() - count); i < all.size(); ++i)
        tail << QStringLiteral("    ") + QString::fromLocal8Bit(all[i]);
    return tail.join(QLatin1Char('\n'));
}

// The outcome of one child. When started is false the other fields hold their defaults, and status
// 0 then says nothing about success. Otherwise status is the raw wait status, or -1 when waiting
// itself failed, and measured is filled only after a successful wait.
struct SpawnResult
{
    Measured measured;
    int status = 0;
    bool started = false;
};

// One process to its end, its output streams into the two files, measured with wait4 (the
// child's own resource use, its children included).
SpawnResult spawnMeasured(const std::vector<std::string> &args, const QStringList &environment,
                          const QString &outPath, const QString &errPath)
{
    // The pointers borrow from args, which must hold at least the program name, since argv[0] is
    // what gets looked up on PATH. posix_spawnp wants non-const pointers, hence the cast.
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The child gets a copy of this process's environment with the contender's own NAME=value
    // entries after it; the parent's environment is left as it was.
    std::vector<QByteArray> envStorage;
    for (char **e = environ; *e; ++e)
        envStorage.emplace_back(*e);
    for (const QString &e : environment)
        envStorage.push_back(e.toLocal8Bit());
    // Pointers are taken only once envStorage has stopped growing. envp owns nothing, so
    // envStorage has to live until the spawn call is done.
    std::vector<char *> envp;
    for (QByteArray &e : envStorage)
        envp.push_back(e.data());
    // Both arrays must end in a null pointer, which is how the child's start finds their length.
    envp.push_back(nullptr);

    const QByteArray out = QFile::encodeName(outPath);
    const QByteArray err = QFile::encodeName(errPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its standard input meets end of file at once instead of waiting on the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Truncating means a log holds the output of one run only, even when the same path is used
    // again.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    SpawnResult r;
    timespec t0{}, t1{};
    // The monotonic clock does not jump when the system time is set. It starts before the spawn,
    // so the wall time includes creating the process.
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number rather than setting errno; here any non-zero value
    // just leaves started false.
    if (rc != 0)
        return r;
    r.started = true;
    rusage usage{};
    // A signal can interrupt the wait while the child still runs, so EINTR waits again. For any
    // other error, -1 is stored: it decodes neither as an exit nor as a signal, so succeeded()
    // refuses it and statusText() prints the bare number.
    while (wait4(pid, &r.status, 0, &usage) < 0) {
        if (errno != EINTR) {
            r.status = -1;
            return r;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    // The nanosecond difference may be negative and still comes out right: from 10.9 s to 12.1 s
    // is 2 whole seconds plus -0.8, giving 1.2.
    r.measured.wall = double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) / 1e9;
    // CPU time is user plus system time, and it exceeds the wall time when several threads or
    // processes run at once.
    r.measured.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                     + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.measured.user = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
    // Linux reports this in kilobytes. It is the resident size of the largest single process among
    // the child and the descendants waited for, not their sum, which matters when one contender is
    // a tree of processes and the other is not.
    r.measured.peakKb = usage.ru_maxrss;
    return r;
}

// Puts a raw wait status into words that follow the contender's name in a message. The exit code
// and signal number may be extracted only after the matching WIF test has passed.
QString statusText(int status)
{
    if (WIFEXITED(status))
        return QStringLiteral("exited with %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("was killed by signal %1").arg(WTERMSIG(status));
    return QStringLiteral("ended with wait status %1").arg(status);
}

// started has to be tested too: the default status of 0 would otherwise read as a clean exit for a
// program that never ran.
bool succeeded(const SpawnResult &r)
{
    return r.started && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
}

// Joins the words with plain spaces and no quoting, so the result is for reading in a message, not
// for pasting into a shell.
QString printable(const std::vector<std::string> &argv)
{
    QStringList words;
    for (const std::string &a : argv)
        words << QString::fromStdString(a);
    return words.join(QLatin1Char(' '));
}

// x264 keeps its settings as text in an SEI message of the first frame ("x264 - core ...
// options: ..."); libavcodec may also hand it over in the extradata.
QString x264Text(const uint8_t *data, int size)
{
    static const char kMark[] = "x264 - core";
    const auto *begin = reinterpret_cast<const char *>(data);
    const auto *end = begin + size;
    // The data is binary and may hold zero bytes ahead of the mark, so this searches by length
    // rather than as a C string. The -1 drops the array's closing zero and leaves the 11
    // characters of the mark. An empty buffer gives an empty result.
    const auto *hit = std::search(begin, end, kMark, kMark + sizeof kMark - 1);
    if (hit == end)
        return {};
    // The text runs to its closing zero, or to the end of the buffer if there is none.
    const auto *stop = std::find(hit, end, '\0');
    return QString::fromLatin1(hit, stop - hit);
}

} // namespace

// The one place that names log files, so that runRounds, which writes them, and printInstructions,
// which reads them, agree. round counts from 0 but the name counts from 1: round 0 and index 1
// give run-1-1. index is the contender's position in the vector, not its turn in the round.
QString runLogStem(const QString &logFolder, int round, int index)
{
    return logFolder + QStringLiteral("/run-%1-%2").arg(round + 1).arg(index);
}

void setBenchName(const char *name)
{
    g_benchName = name;
}

void setWorkFolder(const QString &path, bool keep)
{
    // An empty path tells abortBench that there is nothing to remove, which is how a kept folder
    // survives a failure.
    g_workFolder = keep ? QString() : path;
}

// Does not return. Callers rely on that: they use the value they have just checked without an else
// branch, and lumaOfFrame ends in this call with no return after it.
void abortBench(const QString &why)
{
    // Flushing first puts the results printed so far ahead of the error when both streams go to
    // the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", g_benchName, why.toLocal8Bit().constData());
    if (!g_workFolder.isEmpty())
        QDir(g_workFolder).removeRecursively();
    std::exit(1);
}

std::vector<int> roundOrder(int round, int n)
{
    // A Williams design: rows 0 1 n-1 2 n-2 ..., each shifted by one from the last, and for an odd
    // count the same rows reversed after them. A run's place in the round weighs on it (the first
    // after a pause finds the host has taken back the pages it zeroes), and a plain reversal
    // would keep the middle one of three in the middle every round.
    std::vector<int> order;
    if (n <= 0)
        return order;
    // After this many rounds the orders repeat. For two contenders they are 0 1 and 1 0; for three
    // there are six: 012, 120, 201, then 210, 021, 102. A round count that is a multiple of the
    // period gives each contender every place equally often.
    const int period = n % 2 ? 2 * n : n;
    const int row = round % period;
    for (int i = 0; i < n; ++i) {
        // Builds the first row by alternating from the low and the high end: for n = 4 it gives 0,
        // 1, 3, 2, and row 1 shifts that to 1, 2, 0, 3. The remainder turns n into 0 at i = 0.
        const int first = i % 2 ? (i + 1) / 2 : (n - i / 2) % n;
        order.push_back((first + row) % n);
    }
    // Only an odd count reaches this, as its period is 2n. Row 3 of three contenders is 0 1 2
    // again after the shift and becomes 2 1 0.
    if (row >= n)
        std::reverse(order.begin(), order.end());
    return order;
}

// Runs every contender once per round and appends to its runs, without clearing what is there. A
// measurement is stored only after the run has passed its checks, and the first failure ends the
// process, so afterwards entry r of each contender comes from the same round. printSummary's
// per-round ratios depend on that pairing. logFolder must already exist, since opening a log
// creates the file but not its folder.
void runRounds(std::vector<Contender> &contenders, int rounds, const QString &logFolder,
               const std::function<void(int round)> &afterRound)
{
    for (int round = 0; round < rounds; ++round) {
        for (const int index : roundOrder(round, int(contenders.size()))) {
            Contender &c = contenders[size_t(index)];
            // A file left from an earlier run must never pass for this run's output.
            if (!c.output.isEmpty() && QFileInfo::exists(c.output) && !QFile::remove(c.output))
                abortBench(QStringLiteral("cannot remove %1 before a run").arg(c.output));
            const QString stem = runLogStem(logFolder, round, index);
            const SpawnResult r
                = spawnMeasured(c.argv, c.environment, stem + QStringLiteral(".out"),
                                stem + QStringLiteral(".err"));
            if (!r.started)
                abortBench(QStringLiteral("round %1: %2 could not be started (%3)")
                               .arg(round + 1)
                               .arg(c.name, QString::fromStdString(c.argv.front())));
            if (!succeeded(r))
                abortBench(QStringLiteral("round %1: %2 %3; the benchmark stops here.\n  %4\n%5")
                               .arg(round + 1)
                               .arg(c.name, statusText(r.status), printable(c.argv),
                                    lastLines(stem + QStringLiteral(".err"), 15)));
            // An exit code of 0 is not enough: a missing file has size 0 here, just like an empty
            // one. A contender with an empty output path skips this check and the removal before
            // the run.
            if (!c.output.isEmpty() && QFileInfo(c.output).size() <= 0)
                abortBench(QStringLiteral("round %1: %2 succeeded but wrote no %3")
                               .arg(round + 1)
                               .arg(c.name, c.output));
            c.runs.push_back(r.measured);
            std::printf("round %d  %-24s wall %7.2f s  cpu %7.2f s  user %7.2f s  peak %5ld MB\n",
                        round + 1, qPrintable(c.name), r.measured.wall, r.measured.cpu,
                        r.measured.user, r.measured.peakKb / 1024);
            std::fflush(stdout);
        }
        // Called between timed runs, so its work enters no measurement. It may delete the outputs,
        // as the next round makes them again.
        if (afterRound)
            afterRound(round);
    }
}

// Runs a helper command that is not part of the comparison and drops its measurements. what
// completes the phrase "cannot ..." in the message, and argv must not be empty.
void runOrAbort(const QString &what, const QStringList &argv)
{
    std::vector<std::string> args;
    for (const QString &a : argv)
        args.push_back(a.toStdString());
    // The process id in the name keeps two benchmarks running at once from sharing this file.
    const QString err
        = QDir::tempPath() + QStringLiteral("/marvane-bench-helper-%1.err").arg(getpid());
    const SpawnResult r = spawnMeasured(args, {}, QStringLiteral("/dev/null"), err);
    // The log is read and deleted before the result is judged, because abortBench would not come
    // back to clean it up.
    const QString tail = lastLines(err, 15);
    QFile::remove(err);
    if (!succeeded(r))
        abortBench(QStringLiteral("cannot %1: %2 %3\n%4")
                       .arg(what, QString::fromStdString(args.front()),
                            r.started ? statusText(r.status) : QStringLiteral("did not start"),
                            tail));
}

// Generates a test pattern with a tone, encoded as H.264 and AAC. A videoBitRate of 0 or less
// leaves the rate option out, so the encoder's default rate control applies.
void makeSourceClip(const QString &path, int seconds, qint64 creationUnixSeconds,
                    const QString &size, qint64 videoBitRate)
{
    if (QFileInfo::exists(path))
        abortBench(QStringLiteral("%1 exists already; inputs are made afresh").arg(path));
    // The time is written in UTC with a literal Z: 1236227696 becomes 2009-03-05T04:34:56Z.
    const QString when = QDateTime::fromSecsSinceEpoch(creationUnixSeconds, Qt::UTC)
                             .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    const QStringList rate
        = videoBitRate > 0 ? QStringList{QStringLiteral("-b:v"), QString::number(videoBitRate)}
                           : QStringList{};
    // Both generated sources are endless, so -t, placed after the inputs, sets the clip's length:
    // 4 seconds at 30 frames per second make 120 frames.
    runOrAbort(
        QStringLiteral("make the source clip"),
        QStringList{
            QStringLiteral("ffmpeg"),   QStringLiteral("-nostdin"),
            QStringLiteral("-v"),       QStringLiteral("error"),
            QStringLiteral("-f"),       QStringLiteral("lavfi"),
            QStringLiteral("-i"),       QStringLiteral("testsrc2=size=%1:rate=30").arg(size),
            QStringLiteral("-f"),       QStringLiteral("lavfi"),
            QStringLiteral("-i"),       QStringLiteral("sine=frequency=440:sample_rate=48000"),
            QStringLiteral("-t"),       QString::number(seconds),
            QStringLiteral("-c:v"),     QStringLiteral("libx264"),
            QStringLiteral("-preset"),  QStringLiteral("veryfast"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}
            + rate
            + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ac"),
                          QStringLiteral("2"), QStringLiteral("-metadata"),
                          QStringLiteral("creation_time=") + when, path});
}

// requireSameEncoding compares two of these lists index by index, so the number and order of lines
// must not depend on the values. That is why missing encoder settings print as "(none)" rather
// than dropping their line.
QStringList EncodedFacts::lines() const
{
    return {
        QStringLiteral("container: ") + container,
        QStringLiteral("video: %1 %2 level %3, %4x%5 %6, %7 fps, %8 frames")
            .arg(videoCodec, videoProfile)
            .arg(level)
            .arg(width)
            .arg(height)
            .arg(pixelFormat, frameRate)
            .arg(videoPackets),
        QStringLiteral("encoder settings: ")
            + (x264Settings.isEmpty() ? QStringLiteral("(none)") : x264Settings),
        QStringLiteral("audio: %1 %2 Hz %3 ch, %4 bit/s, %5 packets")
            .arg(audioCodec)
            .arg(sampleRate)
            .arg(channels)
            .arg(audioBitRate)
            .arg(audioPackets),
    };
}

// Reads the facts from the container and the stream parameters, and counts packets without
// decoding any picture. Video is required; without audio the audio fields keep their defaults.
EncodedFacts readEncodedFacts(const QString &path)
{
    int error = 0;
    av::FormatInputPtr in = av::openInput(QFile::encodeName(path).constData(), nullptr, &error);
    if (!in)
        abortBench(QStringLiteral("cannot open %1: %2")
                       .arg(path, QString::fromStdString(av::errorText(error))));
    error = avformat_find_stream_info(in.get(), nullptr);
    if (error < 0)
        abortBench(QStringLiteral("cannot read the streams of %1: %2")
                       .arg(path, QString::fromStdString(av::errorText(error))));
    EncodedFacts f;
    f.container = QString::fromLatin1(in->iformat->name);
    const int v = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int a = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (v < 0)
        abortBench(QStringLiteral("%1 has no video").arg(path));
    const AVCodecParameters *vp = in->streams[v]->codecpar;
    f.videoCodec = QString::fromLatin1(avcodec_get_name(vp->codec_id));
    if (const char *profile = avcodec_profile_name(vp->codec_id, vp->profile))
        f.videoProfile = QString::fromLatin1(profile);
    // The codec's integer form, so H.264 level 3.1 appears as 31.
    f.level = vp->level;
    f.width = vp->width;
    f.height = vp->height;
    if (const char *pix = av_get_pix_fmt_name(static_cast<AVPixelFormat>(vp->format)))
        f.pixelFormat = QString::fromLatin1(pix);
    // Kept as a fraction, so that 30000/1001 and 30/1 are compared exactly and not after rounding.
    const AVRational rate = in->streams[v]->avg_frame_rate;
    f.frameRate = QStringLiteral("%1/%2").arg(rate.num).arg(rate.den);
    // The extradata is tried first; the packet loop below searches the stream only if this finds
    // nothing.
    f.x264Settings = x264Text(vp->extradata, vp->extradata_size);
    if (a >= 0) {
        const AVCodecParameters *ap = in->streams[a]->codecpar;
        f.audioCodec = QString::fromLatin1(avcodec_get_name(ap->codec_id));
        f.sampleRate = ap->sample_rate;
        f.channels = ap->ch_layout.nb_channels;
        f.audioBitRate = ap->bit_rate;
    }
    av::PacketPtr pkt = av::makePacket();
    // Reads the whole file, since the packet counts are among the facts. error keeps the code that
    // ended the loop, and the test after it accepts only the end of the file.
    while ((error = av_read_frame(in.get(), pkt.get())) >= 0) {
        const av::PacketUnref unref(pkt.get());
        if (pkt->stream_index == v) {
            // videoPackets is raised after this test, so the first four video packets are searched
            // and the rest are only counted.
            if (f.x264Settings.isEmpty() && f.videoPackets < 4)
                f.x264Settings = x264Text(pkt->data, pkt->size);
            ++f.videoPackets;
        } else if (pkt->stream_index == a) {
            ++f.audioPackets;
        }
    }
    if (error != AVERROR_EOF)
        abortBench(QStringLiteral("cannot read %1 to its end: %2")
                       .arg(path, QString::fromStdString(av::errorText(error))));
    return f;
}

namespace {

// The words of `line` that `other` lacks (the encoder's settings are one long line).
QString onlyIn(const QString &line, const QString &other)
{
    // Whole words are compared, so "threads=1 crf=23" against "threads=2 crf=23" leaves
    // "threads=1". Order and repetition are ignored.
    const QStringList theirs = other.split(QLatin1Char(' '));
    QStringList own;
    for (const QString &word : line.split(QLatin1Char(' ')))
        if (!theirs.contains(word))
            own << word;
    return own.join(QLatin1Char(' '));
}

} // namespace

// Each later file is compared with the first, and the first mismatch ends the benchmark. An empty
// list passes, and a single file is only read and checked for encoder settings.
void requireSameEncoding(const std::vector<std::pair<QString, QString>> &namedFiles,
                         bool printFacts)
{
    if (namedFiles.empty())
        return;
    const EncodedFacts first = readEncodedFacts(namedFiles.front().second);
    // Without that text there is no record of threads or rate control to compare, so an H.264 file
    // lacking it is refused. Other codecs may go without.
    if (first.x264Settings.isEmpty() && first.videoCodec == QLatin1String("h264"))
        abortBench(QStringLiteral("%1 carries no encoder settings to compare")
                       .arg(namedFiles.front().second));
    if (printFacts) {
        std::printf("both sides encoded with (read back from %s):\n",
                    qPrintable(QFileInfo(namedFiles.front().second).fileName()));
        for (const QString &line : first.lines())
            std::printf("  %s\n", qPrintable(line));
    }
    for (size_t i = 1; i < namedFiles.size(); ++i) {
        const EncodedFacts other = readEncodedFacts(namedFiles[i].second);
        if (other == first)
            continue;
        const QStringList a = first.lines();
        const QStringList b = other.lines();
        QString diff;
        // Only the lines that differ are reported, each cut down to the words the other side
        // lacks; the full settings line would bury one changed value.
        for (qsizetype k = 0; k < a.size(); ++k)
            if (a[k] != b[k])
                diff += QStringLiteral("\n  %1: %2\n  %3: %4")
                            .arg(namedFiles.front().first, onlyIn(a[k], b[k]), namedFiles[i].first,
                                 onlyIn(b[k], a[k]));
        abortBench(QStringLiteral("%1 and %2 were not encoded alike, so their times would not "
                                  "compare:%3")
                       .arg(namedFiles.front().first, namedFiles[i].first, diff));
    }
}

namespace {

// The luma plane of frame `index`, decoded in full.
std::vector<uint8_t> lumaOfFrame(const QString &path, int index, int *width, int *height)
{
    int error = 0;
    av::FormatInputPtr in = av::openInput(QFile::encodeName(path).constData(), nullptr, &error);
    if (!in || avformat_find_stream_info(in.get(), nullptr) < 0)
        abortBench(QStringLiteral("cannot open %1 to look at its picture").arg(path));
    const AVCodec *codec = nullptr;
    const int v = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (v < 0 || !codec)
        abortBench(QStringLiteral("no video decoder for %1").arg(path));
    av::CodecContextPtr dec = av::makeCodecContext(codec);
    if (!dec || avcodec_parameters_to_context(dec.get(), in->streams[v]->codecpar) < 0
        || avcodec_open2(dec.get(), codec, nullptr) < 0)
        abortBench(QStringLiteral("cannot open the video decoder for %1").arg(path));
    av::PacketPtr pkt = av::makePacket();
    av::FramePtr frame = av::makeFrame();
    int seen = 0;
    bool draining = false;
    // Each pass sends one video packet and then takes out every frame the decoder has ready, so
    // the decoder has room for the next packet.
    while (true) {
        if (!draining) {
            const int rc = av_read_frame(in.get(), pkt.get());
            if (rc < 0) {
                draining = true;
                // A null packet tells the decoder that no more input comes. It then gives up the
                // frames it held back for reordering, without which the last frames of a clip
                // would never be seen.
                avcodec_send_packet(dec.get(), nullptr);
            } else {
                const av::PacketUnref unref(pkt.get());
                if (pkt->stream_index != v)
                    continue;
                if (avcodec_send_packet(dec.get(), pkt.get()) < 0)
                    abortBench(QStringLiteral("cannot decode %1").arg(path));
            }
        }
        int rc = 0;
        while ((rc = avcodec_receive_frame(dec.get(), frame.get())) >= 0) {
            // Counts from 0 in the order frames leave the decoder, which is display order and not
            // the order of packets in the file.
            if (seen++ == index) {
                // These two formats store one byte per luma sample, which the copy below takes for
                // granted.
                if (frame->format != AV_PIX_FMT_YUV420P && frame->format != AV_PIX_FMT_YUVJ420P)
                    abortBench(QStringLiteral("%1 is not 4:2:0").arg(path));
                *width = frame->width;
                *height = frame->height;
                std::vector<uint8_t> luma(size_t(frame->width) * size_t(frame->height));
                // Rows are copied one at a time because linesize may include padding beyond the
                // picture's width. The result has none, so sample (x, y) lies at y * width + x, as
                // lumaDifference expects.
                for (int y = 0; y < frame->height; ++y)
                    std::memcpy(luma.data() + size_t(y) * size_t(frame->width),
                                frame->data[0] + y * frame->linesize[0], size_t(frame->width));
                return luma;
            }
            av_frame_unref(frame.get());
        }
        // While draining, a request for more input can never be met, so it ends the loop just as
        // the end of the stream does.
        if (rc == AVERROR_EOF || (draining && rc == AVERROR(EAGAIN)))
            break;
    }
    // Reached when the clip ends before frame index has come out.
    abortBench(QStringLiteral("%1 has no frame %2").arg(path).arg(index));
}

} // namespace

// Compares the same frame of two clips in 16x16 blocks by the mean absolute difference of their
// luma. It counts the blocks above threshold and keeps the largest mean, so a small local change
// shows up that an average over the whole picture would hide.
BlockDifference lumaDifference(const QString &a, const QString &b, int index, double threshold)
{
    int wa = 0, ha = 0, wb = 0, hb = 0;
    const std::vector<uint8_t> la = lumaOfFrame(a, index, &wa, &ha);
    const std::vector<uint8_t> lb = lumaOfFrame(b, index, &wb, &hb);
    // One offset computed from the first picture's width indexes both planes, so the sizes have to
    // be equal.
    if (wa != wb || ha != hb)
        abortBench(QStringLiteral("%1 and %2 differ in picture size").arg(a, b));
    constexpr int kBlock = 16;
    BlockDifference d;
    // Only whole blocks are compared: a height of 720 gives 45 rows of blocks, while 1080 gives 67
    // and leaves out the bottom 8 lines.
    for (int by = 0; by + kBlock <= ha; by += kBlock)
        for (int bx = 0; bx + kBlock <= wa; bx += kBlock) {
            long sum = 0;
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x) {
                    const size_t at = size_t(y) * size_t(wa) + size_t(x);
                    sum += std::abs(int(la[at]) - int(lb[at]));
                }
            // A sum of 2560 over the 256 samples is a mean of 10. A block whose mean equals
            // threshold is not counted.
            const double mean = double(sum) / (kBlock * kBlock);
            d.largest = std::max(d.largest, mean);
            if (mean > threshold)
                ++d.blocks;
        }
    return d;
}

std::optional<std::pair<double, double>> medianInterval(std::vector<double> values)
{
    // The k-th smallest and k-th largest bound the median with at least 95% confidence when
    // fewer than 2.5% of samples of n fair coin tosses show k-1 or fewer heads. The chances are
    // summed from their logarithms: 0.5^n alone is zero in a double from 1075 tosses on.
    const int n = int(values.size());
    // The logarithm of n!/2^n; subtracting those of j! and (n-j)! in the loop gives the chance of
    // exactly j heads.
    const double logAll = std::lgamma(n + 1.0) - n * std::log(2.0);
    double below = 0; // P(heads <= j - 1)
    int k = 0;
    // For n = 6 the chance of no heads is 1/64 = 0.0156, so k becomes 1; adding one head makes
    // 7/64 = 0.109 and stops. For n = 9 the sums are 0.002, 0.0195 and 0.090, so k is 2.
    for (int j = 0; j < n; ++j) {
        below += std::exp(logAll - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0));
        if (below > 0.025)
            break;
        k = j + 1;
    }
    // With 5 values even no heads has a chance of 1/32 = 0.031, so five or fewer, none included,
    // give no interval.
    if (k == 0)
        return std::nullopt;
    std::sort(values.begin(), values.end());
    // The k-th smallest and k-th largest, counted from 0: n = 9 and k = 2 take entries 1 and 7.
    return std::pair(values[size_t(k - 1)], values[size_t(n - k)]);
}

// Sorts its own copy, so the caller's series stays in round order. An even count averages the
// middle two: 1, 2, 4, 10 give 3. No values give 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The averages over 1, 5 and 15 minutes, as text for the report, so that a reader can tell whether
// the host was busy. Where /proc/loadavg cannot be read it says "unknown" and the benchmark goes
// on.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> parts = file.readAll().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2])
                             : QStringLiteral("unknown");
}

void printSummary(const std::vector<Contender> &contenders,
                  const std::vector<std::pair<int, int>> &pairs)
{
    // The member pointer picks which measurement to collect, so wall, cpu and user share the same
    // code.
    const auto series = [](const Contender &c, double Measured::*field) {
        std::vector<double> v;
        for (const Measured &m : c.runs)
            v.push_back(m.*field);
        return v;
    };
    std::printf("\nmedians over %zu rounds\n",
                contenders.empty() ? size_t(0) : contenders.front().runs.size());
    for (const Contender &c : contenders) {
        // Memory is the highest value over all rounds, unlike the times beside it, which are
        // medians.
        long peak = 0;
        for (const Measured &m : c.runs)
            peak = std::max(peak, m.peakKb);
        std::printf("  %-24s wall %7.2f s  cpu %7.2f s  user %7.2f s  peak %5ld MB\n",
                    qPrintable(c.name), median(series(c, &Measured::wall)),
                    median(series(c, &Measured::cpu)), median(series(c, &Measured::user)),
                    peak / 1024);
    }
    std::printf("ratios: of the medians; in brackets the median of the per-round ratios and,\n"
                "  from 6 rounds on, the range that holds that median with 95%% confidence\n");
    // Each pair holds two positions in contenders, and the first is divided by the second: a wall
    // ratio below 1 means the first was faster.
    for (const auto &[ia, ib] : pairs) {
        const Contender &a = contenders[size_t(ia)];
        const Contender &b = contenders[size_t(ib)];
        const auto ratios = [&](double Measured::*field) {
            std::vector<double> perRound;
            // Pairs the runs by round, so that a slow spell of the host weighs on both sides of a
            // ratio. The two figures can differ: 2, 4, 9 against 1, 4, 3 has medians 4 / 3 =
            // 1.333, but per-round ratios 2, 1, 3 with median 2.
            for (size_t r = 0; r < std::min(a.runs.size(), b.runs.size()); ++r)
                perRound.push_back(a.runs[r].*field / b.runs[r].*field);
            QString text = QString::asprintf("%.3f (%.3f",
                                             median(series(a, field)) / median(series(b, field)),
                                             median(perRound));
            // The bracket opened above stays open, so the interval can be added when there are
            // enough rounds, and is closed on return.
            if (const auto range = medianInterval(perRound))
                text += QString::asprintf(", %.3f-%.3f", range->first, range->second);
            return text + QLatin1Char(')');
        };
        std::printf("  %s / %s:\n    wall %s  cpu %s  user %s\n", qPrintable(a.name),
                    qPrintable(b.name), qPrintable(ratios(&Measured::wall)),
                    qPrintable(ratios(&Measured::cpu)), qPrintable(ratios(&Measured::user)));
    }
}

// For contenders whose command lines run under callgrind, which writes its total to standard
// error. Only the logs of round 0 are read.
void printInstructions(const std::vector<Contender> &contenders, const QString &logFolder,
                       const std::vector<std::pair<int, int>> &pairs)
{
    static const QRegularExpression collected(QStringLiteral("== Collected : (\\d+)"));
    std::printf("\ninstructions executed, as callgrind counted them\n");
    std::vector<double> counts;
    for (size_t i = 0; i < contenders.size(); ++i) {
        const QString errPath = runLogStem(logFolder, 0, int(i)) + QStringLiteral(".err");
        QFile err(errPath);
        // A log that cannot be opened becomes an empty match, so it ends in the same message as a
        // log without a count.
        const QRegularExpressionMatch m
            = err.open(QIODevice::ReadOnly) ? collected.match(QString::fromLocal8Bit(err.readAll()))
                                            : QRegularExpressionMatch();
        if (!m.hasMatch())
            abortBench(QStringLiteral("no instruction count from callgrind in %1").arg(errPath));
        // Added in the order of contenders, so the positions in pairs index counts as well. A
        // double holds whole numbers exactly up to 2^53.
        counts.push_back(m.captured(1).toDouble());
        std::printf("  %-24s %16.0f instructions\n", qPrintable(contenders[i].name), counts.back());
    }
    for (const auto &[a, b] : pairs)
        std::printf("  %s / %s: %.4f\n", qPrintable(contenders[size_t(a)].name),
                    qPrintable(contenders[size_t(b)].name), counts[size_t(a)] / counts[size_t(b)]);
}

} // namespace marvane::bench
