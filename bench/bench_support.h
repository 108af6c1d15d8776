#pragma once
// What the whole-process benchmarks share: a source clip made afresh under a name of their own,
// runs measured with wait4 in an order that changes every round (see roundOrder), a stop at the
// first run that fails, and the encoder settings read back from the files each side wrote so that
// no comparison quietly weighs different work.
//
// Everything here runs on the main thread. Failures never return: the benchmark prints why and
// exits with status 1, so a broken run can never reach a median.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace marvane::bench {

// Prints "NAME: why" to stderr and ends the process with status 1, removing the work folder
// unless it is to be kept (the message carries the failed run's last lines).
[[noreturn]] void abortBench(const QString &why);
void setBenchName(const char *name);
void setWorkFolder(const QString &path, bool keep);

struct Measured
{
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds of the process and its children
    // The user part alone. The system part here is mostly the kernel zeroing fresh pages, whose
    // cost swings with the host from run to run; the user part shows the program's own work.
    double user = 0;
    long peakKb = 0; // peak resident memory
};

struct Contender
{
    QString name;
    std::vector<std::string> argv;
    QString output;          // removed before each run and required afterwards
    QStringList environment; // extra NAME=VALUE entries
    std::vector<Measured> runs;
};

// The order of round `round` over n contenders. Over n rounds (2n for an odd n) every contender
// runs in every place equally often, and right after every other equally often: AB BA for two,
// ABC BCA CAB CBA ACB BAC for three.
std::vector<int> roundOrder(int round, int n);

// Where runRounds writes the output streams of contender `index` in round `round` (0-based):
// the stem with ".out" and ".err".
QString runLogStem(const QString &logFolder, int round, int index);

// Runs every contender once per round in roundOrder, writing each run's output streams to
// logFolder; afterRound(round) checks the outputs (and aborts when they do not hold).
void runRounds(std::vector<Contender> &contenders, int rounds, const QString &logFolder,
               const std::function<void(int round)> &afterRound);

// Runs a helper command to its end (used to make inputs); aborts on failure.
void runOrAbort(const QString &what, const QStringList &argv);

// A 30 fps H.264 clip (1920x1080 unless told; at the encoder's own rate unless told, in bit/s)
// with a 48 kHz stereo AAC track, a moving test picture and the given creation time, made by the
// ffmpeg tool. The path must not exist yet.
void makeSourceClip(const QString &path, int seconds, qint64 creationUnixSeconds,
                    const QString &size = QStringLiteral("1920x1080"), qint64 videoBitRate = 0);

// What a file's encoders were asked to do, as far as the file tells.
struct EncodedFacts
{
    QString container;
    QString videoCodec;
    QString videoProfile;
    int level = 0;
    int width = 0;
    int height = 0;
    QString pixelFormat;
    QString frameRate; // average, as num/den
    long videoPackets = 0;
    QString x264Settings; // the encoder's own record of its settings (threads, bitrate, gop...)
    QString audioCodec;
    int sampleRate = 0;
    int channels = 0;
    long long audioBitRate = 0;
    long audioPackets = 0;

    friend bool operator==(const EncodedFacts &, const EncodedFacts &) = default;
    // One "name: value" per line.
    QStringList lines() const;
};

// Reads the facts back from an encoded file; aborts when the file cannot be read.
EncodedFacts readEncodedFacts(const QString &path);

// Aborts, naming every differing fact, unless all files were encoded with the same settings.
// The first file's facts are printed when printFacts is set.
void requireSameEncoding(const std::vector<std::pair<QString, QString>> &namedFiles,
                         bool printFacts);

// How visibly one file's picture differs from another's at frame `index` (0-based): the number of
// 16x16 luma blocks whose mean absolute difference exceeds `threshold`, and the largest mean.
struct BlockDifference
{
    int blocks = 0;
    double largest = 0;
};
BlockDifference lumaDifference(const QString &a, const QString &b, int index, double threshold);

double median(std::vector<double> values);
// A range that holds the median of what the values were drawn from with at least 95% confidence,
// whatever their distribution (two order statistics); none for fewer than 6 values.
std::optional<std::pair<double, double>> medianInterval(std::vector<double> values);

// The machine's load averages as /proc/loadavg gives them.
QString loadAverage();

// Medians of every contender and, for each pair (a, b), a/b of the medians and the median of the
// per-round a/b (adjacent runs share the load of their moment).
void printSummary(const std::vector<Contender> &contenders,
                  const std::vector<std::pair<int, int>> &pairs);

// For contenders run once under callgrind by runRounds into logFolder: the instructions each
// executed, as callgrind's summary in the run's error stream gives them, and for each pair (a, b)
// their ratio a/b. Aborts when a summary is missing.
void printInstructions(const std::vector<Contender> &contenders, const QString &logFolder,
                       const std::vector<std::pair<int, int>> &pairs);

} // namespace marvane::bench
