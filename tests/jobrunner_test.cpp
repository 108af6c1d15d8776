/*
 * Runs whole conversion jobs on small generated clips and checks the signals, the list rows and
 * the pictures in the files that come out. A test fills a list, connects a log to a runner, starts
 * it and pumps the event loop until the runner reports idle; only then are the outputs opened. The
 * log has to be connected before the start, or early signals are lost. Stamps are recognised by
 * their red box and by comparing the decoded frame with freshly drawn candidates.
 */
#include "jobs/jobrunner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "batch/addfiles.h"
#include "batch/joblist.h"
#include "engine_support.h"
#include "jobs/jobrunner_messages.h"
#include "stamp/stamprenderer.h"
#include "stamp/stampstyle.h"
#include "stamp/timeformat.h"
#include "test_support.h"

using namespace marvane;

namespace {

// The state column as the window shows it in English, the language the runner is given here.
QString stateText(const FileEntry &entry)
{
    return rowStateText(entry, LanguageSlot::English);
}

// The expected stamp texts in the tests are written in this format, so a change here must be made
// there too.
const QString kFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");

// The result is unwrapped without a check, so the arguments must form a date that exists.
LocalTime at(int y, int mo, int d, int h, int mi, int s)
{
    return *tryEncodeDateTime({y, mo, d, h, mi, s, 0});
}

// What the runner signalled during a job. The idle flag is never cleared, so a second job on the
// same runner needs a new log, or waitForIdle returns at once.
struct JobLog
{
    std::vector<TaskReport> ended;
    std::vector<JobProgress> progress;
    std::vector<int> failedRows;
    // A count and not a flag, so that a signal sent twice for one job is noticed.
    int jobEnded = 0;
    bool idle = false;
};

// The handlers hold a reference to the log, which must stay alive for as long as the job can send
// signals.
void record(JobRunner &runner, JobLog &log)
{
    QObject::connect(&runner, &JobRunner::taskEnded,
                     [&log](const TaskReport &r) { log.ended.push_back(r); });
    QObject::connect(&runner, &JobRunner::progressChanged,
                     [&log](const JobProgress &p) { log.progress.push_back(p); });
    QObject::connect(&runner, &JobRunner::taskFailed,
                     [&log](int row, const QString &) { log.failedRows.push_back(row); });
    QObject::connect(&runner, &JobRunner::jobEnded, [&log](bool) { ++log.jobEnded; });
    QObject::connect(&runner, &JobRunner::idle, [&log] { log.idle = true; });
}

// The tests run no event loop of their own, so this one delivers queued events in slices of up to
// 20 ms. It gives false when the time runs out first; callers assert on it, since the checks after
// it read finished results.
bool waitForIdle(const JobLog &log, int timeoutMs = 180000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!log.idle && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return log.idle;
}

QImage toImage(const enginetest::RgbPicture &pic)
{
    QImage image(pic.width, pic.height, QImage::Format_RGB32);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t *p = pic.at(x, y);
            image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    return image;
}

// Output frames of the profiles run at 30 per second: the frame shown at a time.
QImage frameAt(const QString &path, double seconds)
{
    // Adding 0.5 rounds to the nearest frame: 2.5 s gives 75. Without it a time such as 89.0 / 30
    // could come out just under 89 and be cut to frame 88.
    const auto pic = enginetest::decodeFrame(path, int(seconds * 30 + 0.5));
    // A frame that cannot be decoded becomes a null image, which the tests look for with isNull.
    return pic ? toImage(*pic) : QImage();
}

// The bounds are wide because lossy encoding shifts the colour; pure red need not come back as
// 255, 0, 0.
bool isRed(QRgb p)
{
    return qRed(p) > 170 && qGreen(p) < 90 && qBlue(p) < 90;
}

// The filled box gives the stamp a known colour whatever the clip shows behind it, so one pixel
// tells whether a frame is stamped.
StampLook boxedLook()
{
    StampLook look;
    look.size = 20;
    look.bold = true;
    look.fontColor = 0xFFFFFF;
    look.box = true;
    // Colours keep red in the lowest byte, so 0x0000FF is full red here and not blue.
    look.boxColor = 0x0000FF; // red
    return look;
}

// Mean difference between a decoded frame and a candidate stamp drawn at origin, inside line
// 1's box (the box hides what lies behind the text there).
double distanceToStamp(const QImage &frame, const StampStyle &style, int em, QPointF origin,
                       const QString &text)
{
    // The style and em size must match those the job used on the frame, or even the right text
    // would differ from it.
    StampRenderer renderer(style, em, RenderHints::frameHook());
    QImage candidate(frame.size(), QImage::Format_ARGB32);
    candidate.fill(Qt::black);
    renderer.draw(candidate, StampLayout::place(splitStampText(text), origin, 0, 0, 0, 0));
    // Clipping to the frame keeps the pixel reads below inside both images, which have the same
    // size.
    const QRect box = renderer.measure(text, origin).toAlignedRect().intersected(frame.rect());
    double sum = 0;
    // QRect's bottom() and right() name the last row and column inside the rectangle, so both
    // loops include them.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb a = frame.pixel(x, y);
            const QRgb b = candidate.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                   + std::abs(qBlue(a) - qBlue(b));
        }
    // The result is a mean per pixel over three channels, from 0 for equal pictures up to 765. The
    // divisor is at least 1, so an empty box does not divide by zero.
    return sum / std::max(1, box.width() * box.height());
}

// The text among candidates that the frame's stamp looks like.
QString closestStamp(const QImage &frame, const StampStyle &style, int em, QPointF origin,
                     const QStringList &candidates)
{
    QString best;
    // Larger than the greatest possible distance, so the first candidate is always taken. After
    // that only a strictly smaller distance wins, and on a tie the earlier text stays.
    double bestDistance = 1e300;
    for (const QString &c : candidates) {
        const double d = distanceToStamp(frame, style, em, origin, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

// Gives each test its own temporary folder for clips and outputs, plus base settings that a test
// then changes. The output folder is only named here, not made; the runner creates it when a job
// needs it.
class JobRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_out = m_dir.filePath(QStringLiteral("out"));
    }

    // The stamp position (10, 20) and the red box set here are what the pixel checks at (12, 22)
    // rest on.
    Options options(const QString &format) const
    {
        Options o;
        o.look = boxedLook();
        o.timeFormat = kFormat;
        o.outputFormat = format;
        o.outputFolder = m_out;
        o.customBitrate = true;
        o.customBitrateValue = 4000;
        o.copyTimestamp = false;
        o.x = 10;
        o.y = 20;
        o.threads = 2;
        return o;
    }

    RunnerEnvironment environment() const
    {
        RunnerEnvironment env;
        env.dataFolder = m_dir.path();
        env.language = LanguageSlot::English;
        env.idleDelayMs = 0;
        return env;
    }

    // The six-second clip, added to list with a known start time.
    QString addClip(JobList &list, const QString &name, const QString &size = "320x240",
                    double seconds = 6.0)
    {
        const QString path = m_dir.filePath(name);
        // A clip of that name already in the folder is used as it is, whatever size and length are
        // asked for; use a new name for a different clip.
        if (!QFile::exists(path)) {
            EXPECT_TRUE(enginetest::makeClip(path, {}, seconds, size));
        }
        addFiles(list, {path}, AddOptions{});
        // The function returns a value, so the fatal ASSERT macros cannot be used in it. The check
        // is therefore followed by a plain test that keeps an empty list from being indexed at -1.
        EXPECT_GT(list.size(), 0);
        if (list.size() > 0)
            list.at(list.size() - 1).StartTime = at(2009, 3, 5, 4, 34, 56);
        return path;
    }

    // Deletes the folder with all clips and outputs when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_out;
};

} // namespace

TEST_F(JobRunnerTest, EmbedsAdvancingStampsAndHonoursOnlyFirstSecondsAndConvertOnly)
{
    JobList list;
    addClip(list, QStringLiteral("clip.mp4"));
    const Options base = options(QStringLiteral("MP4(H264)"));
    const StampStyle style = stampStyleFromLook(base.look);
    const QPointF origin(10, 20);
    // The clip starts at 04:34:56. At 0.5 s the stamp still shows that second; at 5.5 s five whole
    // seconds have passed, which gives 04:35:01.
    const QStringList texts
        = {QStringLiteral("2009-03-05 04:34:56"), QStringLiteral("2009-03-05 04:35:01")};

    struct Case
    {
        const char *name;
        bool onlyHead;
        bool convertOnly;
    };
    const Case cases[]
        = {{"stamped", false, false}, {"head", true, false}, {"convert", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Options o = base;
        o.onlyHead = c.onlyHead;
        // Set in every case, but it takes effect only with onlyHead: the frame at 0.5 s is then
        // stamped and those at 2.5 s and 5.5 s are not.
        o.onlyHeadSeconds = 2;
        o.convertOnly = c.convertOnly;
        // A folder for each case keeps the output names apart, so no case meets a file of the one
        // before.
        o.outputFolder = m_out + QLatin1Char('/') + QLatin1String(c.name);
        JobRunner runner(list, environment());
        JobLog log;
        record(runner, log);
        ASSERT_EQ(runner.start(o, false), StartRefusal::None);
        ASSERT_TRUE(waitForIdle(log));
        // libx264 runs one task at a time whatever the setting.
        EXPECT_EQ(runner.threadCount(), 1);
        ASSERT_EQ(log.ended.size(), 1u);
        ASSERT_EQ(log.ended[0].outcome, TaskOutcome::Finished)
            << log.ended[0].message.toStdString();
        EXPECT_EQ(log.jobEnded, 1);
        EXPECT_EQ(stateText(list.at(0)), QStringLiteral("Finished"));
        EXPECT_EQ(progressText(list.at(0), LanguageSlot::English), QStringLiteral("100%"));
        const QString output = list.at(0).TargetPath;
        ASSERT_TRUE(QFile::exists(output)) << output.toStdString();

        const QImage early = frameAt(output, 0.5);
        const QImage middle = frameAt(output, 2.5);
        const QImage late = frameAt(output, 5.5);
        ASSERT_FALSE(early.isNull());
        ASSERT_FALSE(late.isNull());
        // The box's corner lies at the stamp position (scale 1: same frame size as the preview).
        const bool stamped = !c.convertOnly;
        // The box starts at (10, 20): (12, 22) lies two pixels inside it, and (6, 16) four pixels
        // outside it.
        EXPECT_EQ(isRed(early.pixel(12, 22)), stamped);
        EXPECT_FALSE(isRed(early.pixel(6, 16)));
        EXPECT_EQ(isRed(late.pixel(12, 22)), stamped && !c.onlyHead);
        EXPECT_EQ(isRed(middle.pixel(12, 22)), stamped && !c.onlyHead);
        if (stamped) {
            EXPECT_EQ(closestStamp(early, style, 20, origin, texts), texts[0]);
        }
        if (stamped && !c.onlyHead) {
            EXPECT_EQ(closestStamp(late, style, 20, origin, texts), texts[1]);
        }
    }
}

TEST_F(JobRunnerTest, DvScenesShowTheirOwnDatesForTheirFirstSeconds)
{
    QProcess maker;
    // The DV tape is made by a separate helper program; its exit code is checked before the file
    // is used.
    maker.start(QStringLiteral(MARVANE_TOOLS_DIR "/make_media_fixtures"),
                {m_dir.path(), QStringLiteral("dv")});
    ASSERT_TRUE(maker.waitForFinished(120000));
    ASSERT_EQ(maker.exitCode(), 0);
    const QString tape = m_dir.filePath(QStringLiteral("tape.dv"));
    JobList list;
    addFiles(list, {tape}, AddOptions{});
    ASSERT_EQ(list.size(), 1);
    ASSERT_TRUE(list.at(0).isDv());
    // A start time far from both scene dates. If the dates on the tape were not read, the frame at
    // 1.4 s would show 2001-01-01 00:00:01, which is why that text is among the candidates.
    list.at(0).StartTime = at(2001, 1, 1, 0, 0, 0);

    Options o = options(QStringLiteral("MP4(MPEG4)"));
    o.onlyHead = true;
    o.onlyHeadSeconds = 2; // two 0.2-second steps after every scene start
    // More than the runner allows for DV, to show that the setting is capped at 8.
    o.threads = 12;
    JobRunner runner(list, environment());
    JobLog log;
    record(runner, log);
    ASSERT_EQ(runner.start(o, false), StartRefusal::None);
    ASSERT_TRUE(waitForIdle(log));
    EXPECT_EQ(runner.threadCount(), 8); // no more DV tasks at once than readers
    ASSERT_EQ(log.ended.size(), 1u);
    ASSERT_EQ(log.ended[0].outcome, TaskOutcome::Finished) << log.ended[0].message.toStdString();

    const StampStyle style = stampStyleFromLook(o.look);
    const QStringList texts
        = {QStringLiteral("2009-03-05 04:34:56"), QStringLiteral("2010-07-14 18:05:00"),
           QStringLiteral("2001-01-01 00:00:01")};
    const QString output = list.at(0).TargetPath;
    // Scene 1 runs 0..1.12 s, scene 2 from 1.12 s; its date is first read at the 1.2 s step.
    const QImage first = frameAt(output, 0.2);
    // 0.8 s lies after the first scene's two steps (0.4 s) and before the second scene, so no
    // stamp may show. The second date appears from 1.2 s to 1.6 s: 1.4 s is inside that span and
    // 1.9 s is past it.
    const QImage gap = frameAt(output, 0.8);
    const QImage second = frameAt(output, 1.4);
    const QImage after = frameAt(output, 1.9);
    // A missing picture would also pass as "not red", so the last frame must be shown to exist
    // before its pixel is checked.
    ASSERT_FALSE(after.isNull());
    EXPECT_TRUE(isRed(first.pixel(12, 22)));
    EXPECT_FALSE(isRed(gap.pixel(12, 22)));
    EXPECT_TRUE(isRed(second.pixel(12, 22)));
    EXPECT_FALSE(isRed(after.pixel(12, 22)));
    EXPECT_EQ(closestStamp(first, style, 20, QPointF(10, 20), texts), texts[0]);
    EXPECT_EQ(closestStamp(second, style, 20, QPointF(10, 20), texts), texts[1]);
}

// A row whose recording time is not known has no date to keep: its output carries no creation
// time and keeps the file time of its writing, instead of a date made from the empty time (day 0
// of the old day count, 1899-12-30). A dated row of the same run keeps its own.
TEST_F(JobRunnerTest, ARowWithoutARecordingTimeKeepsNoDate)
{
    JobList list;
    addClip(list, QStringLiteral("undated.mp4"), "320x240", 1.0);
    // addClip has just set a start time, so all three times are cleared to make the row truly
    // undated.
    list.at(0).BaseTime.reset();
    list.at(0).StartTime.reset();
    list.at(0).EndTime.reset();
    addClip(list, QStringLiteral("dated.mp4"), "320x240", 1.0);
    Options o = options(QStringLiteral("MP4(H264)"));
    o.keepRecordingDate = true;
    JobRunner runner(list, environment());
    JobLog log;
    record(runner, log);
    // A minute of slack allows for file times that are coarser than the clock or slightly behind
    // it.
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-60);
    ASSERT_EQ(runner.start(o, false), StartRefusal::None);
    ASSERT_TRUE(waitForIdle(log));
    ASSERT_EQ(log.ended.size(), 2u);

    // A file that cannot be opened gives a text of its own, so it is not mistaken for a file
    // without a creation time, which gives an empty string.
    const auto creationTime = [](const QString &path) {
        const auto in = av::openInput(QFile::encodeName(path).constData());
        if (!in)
            return QStringLiteral("(unreadable)");
        const AVDictionaryEntry *e = av_dict_get(in->metadata, "creation_time", nullptr, 0);
        return e ? QString::fromUtf8(e->value) : QString();
    };
    const QString undated = list.at(0).TargetPath;
    ASSERT_TRUE(QFile::exists(undated)) << undated.toStdString();
    EXPECT_EQ(creationTime(undated), QString());
    EXPECT_GE(QFileInfo(undated).lastModified().toUTC(), started);

    const QString dated = list.at(1).TargetPath;
    // The day is left open because the tag is in UTC: 04:34:56 local time on 5 March is still 4
    // March in UTC for zones far enough to the east.
    EXPECT_TRUE(creationTime(dated).startsWith(QLatin1String("2009-03-0")))
        << creationTime(dated).toStdString();
    EXPECT_EQ(QFileInfo(dated).lastModified().toUTC().date().year(), 2009);
}

TEST_F(JobRunnerTest, RowsKeepTheirOwnStateWhenAFileCanNoLongerBeRead)
{
    JobList list;
    const QString gone = addClip(list, QStringLiteral("gone.mp4"), "320x240", 1.0);
    addClip(list, QStringLiteral("kept.mp4"), "320x240", 1.0);
    ASSERT_EQ(list.size(), 2);
    // Removed only after it was added, so the row is in the list with its data but the source is
    // gone when the job prepares it.
    ASSERT_TRUE(QFile::remove(gone));

    JobRunner runner(list, environment());
    JobLog log;
    record(runner, log);
    ASSERT_EQ(runner.start(options(QStringLiteral("MP4(MPEG4)")), false), StartRefusal::None);
    ASSERT_TRUE(waitForIdle(log));
    ASSERT_EQ(runner.reports().size(), 2u);
    EXPECT_EQ(runner.reports()[0].outcome, TaskOutcome::Failed);
    EXPECT_TRUE(runner.reports()[0].message.contains(QLatin1String("gone.mp4")));
    EXPECT_EQ(runner.reports()[1].outcome, TaskOutcome::Finished);
    EXPECT_EQ(stateText(list.at(0)), QStringLiteral("Error"));
    // A row that failed in preparation gets no target path, so nothing can point to an output that
    // was not made.
    EXPECT_TRUE(list.at(0).TargetPath.isEmpty());
    EXPECT_EQ(stateText(list.at(1)), QStringLiteral("Finished"));
    EXPECT_EQ(progressText(list.at(1), LanguageSlot::English), QStringLiteral("100%"));
    EXPECT_TRUE(QFile::exists(list.at(1).TargetPath));
    EXPECT_TRUE(list.at(1).TargetPath.endsWith(QLatin1String("kept.mp4")));
}

TEST_F(JobRunnerTest, StopDuringAnalysisStartsNoTask)
{
    JobList list;
    addClip(list, QStringLiteral("a.mp4"), "320x240", 1.0);
    addClip(list, QStringLiteral("b.mp4"), "320x240", 1.0);
    JobRunner runner(list, environment());
    JobLog log;
    record(runner, log);
    ASSERT_EQ(runner.start(options(QStringLiteral("MP4(MPEG4)")), false), StartRefusal::None);
    // start returns while the sources are still being analysed. No events have been processed yet,
    // so the stop below comes before a task can begin.
    EXPECT_EQ(runner.state(), JobRunner::State::Preparing);
    runner.stop();
    ASSERT_TRUE(waitForIdle(log, 20000));
    // The end of a job is signalled only if a task had begun. Each row still gets its own report,
    // with the outcome Stopped.
    EXPECT_EQ(log.jobEnded, 0);
    ASSERT_EQ(log.ended.size(), 2u);
    for (const TaskReport &r : log.ended)
        EXPECT_EQ(r.outcome, TaskOutcome::Stopped);
    EXPECT_TRUE(QDir(m_out).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(runner.state(), JobRunner::State::Idle);
    for (const FileEntry &e : list.entries()) {
        EXPECT_TRUE(stateText(e).isEmpty()); // no task began
        EXPECT_TRUE(progressText(e, LanguageSlot::English).isEmpty());
    }
    // The runner takes the next job.
    JobLog again;
    record(runner, again);
    ASSERT_EQ(runner.start(options(QStringLiteral("MP4(MPEG4)")), false), StartRefusal::None);
    ASSERT_TRUE(waitForIdle(again));
    EXPECT_EQ(again.jobEnded, 1);
}

TEST_F(JobRunnerTest, RefusesMixedResolutionsUnwritableFoldersAndDvAvi)
{
    JobList list;
    addClip(list, QStringLiteral("a.mp4"), "320x240", 1.0);
    addClip(list, QStringLiteral("small.mp4"), "160x120", 1.0);
    ASSERT_EQ(list.size(), 2);
    JobRunner runner(list, environment());
    EXPECT_EQ(runner.start(options(QStringLiteral("MP4(H264)")), false),
              StartRefusal::DifferentResolutions);
    EXPECT_EQ(runner.state(), JobRunner::State::Idle);

    Options unwritable = options(QStringLiteral("MP4(H264)"));
    // The proc file system takes no new folders, not even from root, so this path fails whatever
    // user runs the test.
    unwritable.outputFolder = QStringLiteral("/proc/marvane-out");
    // The list still has two picture sizes, so this answer also shows that the folder is checked
    // before the resolutions. The same goes for the format below.
    EXPECT_EQ(runner.start(unwritable, false), StartRefusal::OutputFolderNotWritable);
    EXPECT_EQ(runner.start(options(QStringLiteral("DV-AVI")), false),
              StartRefusal::FormatNotProduced);
    // A refused start leaves the rows as they were, without any state text.
    EXPECT_EQ(stateText(list.at(0)), QString());
}

TEST_F(JobRunnerTest, NoTaskWritesOverASourceOrAnotherTasksOutput)
{
    JobList list;
    const QString mp4 = addClip(list, QStringLiteral("clip.mp4"), "320x240", 1.0);
    addClip(list, QStringLiteral("clip.mov"), "320x240", 1.0);
    ASSERT_EQ(list.size(), 2);
    // The source's bytes are kept so that every run can be compared with them; a task that wrote
    // over its source would show here.
    const QByteArray footage = readAll(mp4);
    ASSERT_FALSE(footage.isEmpty());
    const QString link = m_dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(m_dir.path(), link));

    struct Case
    {
        const char *name;
        QString folder;
        bool overwrite;
        QStringList outputs; // file names, in row order
    };
    // Both sources map to "clip.mp4"; the numbered names already made stay taken.
    const Case cases[] = {
        {"the sources' folder spelled with ./",
         m_dir.path() + QStringLiteral("/./"),
         true,
         {QStringLiteral("clip(1).mp4"), QStringLiteral("clip(2).mp4")}},
        {"the sources' folder through a link",
         link,
         false,
         {QStringLiteral("clip(3).mp4"), QStringLiteral("clip(4).mp4")}},
        {"another folder, overwrite off",
         m_out,
         false,
         {QStringLiteral("clip.mp4"), QStringLiteral("clip(1).mp4")}},
    };
    // The order of the cases matters, as each leaves its files behind. The first makes clip(1) and
    // clip(2) beside the source, since overwriting does not extend to a source or to the other
    // row's output. The second reaches the same folder through the link, finds those taken and
    // goes on with 3 and 4. The third starts in an empty folder, so only its second row needs a
    // number.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Options o = options(QStringLiteral("MP4(MPEG4)"));
        o.outputFolder = c.folder;
        o.overwrite = c.overwrite;
        JobRunner runner(list, environment());
        JobLog log;
        record(runner, log);
        ASSERT_EQ(runner.start(o, false), StartRefusal::None);
        ASSERT_TRUE(waitForIdle(log));
        ASSERT_EQ(runner.reports().size(), 2u);
        for (int row = 0; row < 2; ++row) {
            const TaskReport &report = runner.reports()[size_t(row)];
            ASSERT_EQ(report.outcome, TaskOutcome::Finished) << report.message.toStdString();
            EXPECT_EQ(QFileInfo(report.output).fileName(), c.outputs[row]);
            // Canonical paths resolve the "./" and the link, so two spellings of the same folder
            // compare equal.
            EXPECT_EQ(QFileInfo(report.output).canonicalPath(),
                      QFileInfo(c.folder).canonicalFilePath());
            EXPECT_TRUE(enginetest::probe(report.output).has_value());
        }
        EXPECT_EQ(readAll(mp4), footage);
    }
}

TEST_F(JobRunnerTest, AStampOffThePictureFinishesWithAWarning)
{
    JobList list;
    addClip(list, QStringLiteral("clip.mp4"), "320x240", 1.0);
    struct Case
    {
        int x;
        int y;
        bool outside;
    };
    // The picture is 320 x 240 and the stamp is placed on a picture of that size.
    const Case cases[] = {
        {10, 20, false},      {300, 230, false}, {330, 20, true},
        {99999999, 20, true}, {-2000, 20, true}, {10, 240, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Options o = options(QStringLiteral("MP4(MPEG4)"));
        o.x = c.x;
        o.y = c.y;
        o.outputFolder = m_out + QStringLiteral("/%1_%2").arg(c.x).arg(c.y);
        JobRunner runner(list, environment());
        JobLog log;
        record(runner, log);
        ASSERT_EQ(runner.start(o, false), StartRefusal::None);
        ASSERT_TRUE(waitForIdle(log));
        ASSERT_EQ(log.ended.size(), 1u);
        const TaskReport &report = log.ended[0];
        EXPECT_EQ(report.outcome, TaskOutcome::Finished);
        EXPECT_EQ(report.warning, c.outside ? TaskWarning::StampOutsidePicture : TaskWarning::None);
        EXPECT_EQ(report.message.contains(QLatin1String("outside the picture")), c.outside);
        // With a warning the state text starts with "Finished" but has more after it, so the exact
        // text appears only for a stamp on the picture.
        EXPECT_EQ(stateText(list.at(0)) == QStringLiteral("Finished"), !c.outside);
        EXPECT_TRUE(stateText(list.at(0)).startsWith(QLatin1String("Finished")));
        EXPECT_TRUE(QFile::exists(report.output));
    }
}

// Pause holds every running task where it is while the clock goes on: the work done stays, the
// elapsed time grows and the remaining time follows from both; resume goes on from there. A stop
// while paused ends the job at once: rows that had begun say "Stopped", the row that never began
// stays blank, and nothing of an output is left.
TEST_F(JobRunnerTest, PauseHoldsTheWorkAndAStopWhilePausedEndsEveryRow)
{
    JobList list;
    for (const char *name : {"a.mp4", "b.mp4", "c.mp4"})
        addClip(list, QString::fromLatin1(name), "320x240", 6.0);
    ASSERT_EQ(list.size(), 3);
    JobRunner runner(list, environment());
    // Progress comes every 50 ms, so the several reports awaited during the pause arrive quickly.
    runner.setProgressInterval(50);
    JobLog log;
    record(runner, log);
    Options o = options(QStringLiteral("MP4(MPEG4)"));
    o.threads = 2; // two rows at once, the third queued
    ASSERT_EQ(runner.start(o, false), StartRefusal::None);
    const QString waiting = QStringLiteral("Please wait...");
    // Both rows must be running and some work reported. A pause before any progress would hold
    // doneMs at 0, and the remaining time below is divided by it.
    const auto begun = [&] {
        return stateText(list.at(0)) == waiting && stateText(list.at(1)) == waiting
               && !log.progress.empty() && log.progress.back().doneMs > 0;
    };
    ASSERT_TRUE(enginetest::waitFor(begun)) << stateText(list.at(0)).toStdString();

    runner.pause();
    EXPECT_TRUE(runner.isPaused());
    // Let what was under way when the pause came through settle.
    enginetest::settle(300);
    // Reports from this index on were made after the pause had settled, so all of them must show
    // the same work done.
    const size_t atPause = log.progress.size();
    ASSERT_TRUE(enginetest::waitFor([&] { return log.progress.size() >= atPause + 5; }));
    const int64_t heldDone = log.progress[atPause].doneMs;
    for (size_t i = atPause; i < log.progress.size(); ++i) {
        const JobProgress &p = log.progress[i];
        EXPECT_EQ(p.doneMs, heldDone) << i;
        // The report before the first one examined may date from before the pause settled, so the
        // comparison of neighbours starts with the second.
        if (i > atPause) {
            EXPECT_GE(p.elapsedSeconds, log.progress[i - 1].elapsedSeconds);
        }
        // Remaining = (total - done) * elapsed / done, in whole milliseconds and seconds.
        EXPECT_EQ(p.remainingSeconds, (p.totalMs - p.doneMs) * p.elapsedSeconds / p.doneMs) << i;
    }
    // Two rows hold both task slots, so the third must still be waiting with a blank state.
    EXPECT_EQ(stateText(list.at(2)), QString());

    runner.resume();
    EXPECT_FALSE(runner.isPaused());
    // Work beyond the held value proves that the tasks went on after the resume and not only the
    // clock.
    ASSERT_TRUE(enginetest::waitFor([&] { return log.progress.back().doneMs > heldDone; }, 120000));

    runner.pause();
    runner.stop();
    // A stop also lifts the pause at once, before the tasks have ended.
    EXPECT_FALSE(runner.isPaused());
    ASSERT_TRUE(waitForIdle(log, 60000));
    // Tasks had begun here, so the end of the job is signalled, unlike after a stop during
    // analysis. The row that never began is still reported as Stopped, which makes three reports.
    EXPECT_EQ(log.jobEnded, 1);
    ASSERT_EQ(log.ended.size(), 3u);
    for (const TaskReport &r : log.ended)
        EXPECT_EQ(r.outcome, TaskOutcome::Stopped) << r.row;
    EXPECT_EQ(stateText(list.at(0)), QStringLiteral("Stopped"));
    EXPECT_EQ(stateText(list.at(1)), QStringLiteral("Stopped"));
    EXPECT_EQ(stateText(list.at(2)), QString());
    // Hidden files are listed as well, so a partly written output under a dotted name would be
    // found.
    EXPECT_TRUE(QDir(m_out).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(m_out).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// Short H.264 clips share the processors out: two tasks run at once (two rows show "running"
// together), each with its own encoder, and both files come out whole.
TEST_F(JobRunnerTest, TwoShortH264TasksRunAtOnceAndBothComeOutWhole)
{
    JobList list;
    addClip(list, QStringLiteral("first.mp4"), "320x240", 3.0);
    addClip(list, QStringLiteral("second.mp4"), "320x240", 3.0);
    ASSERT_EQ(list.size(), 2);
    RunnerEnvironment env = environment();
    // A fixed processor count makes the number of tasks the same on every machine.
    env.processors = 2;
    JobRunner runner(list, env);
    JobLog log;
    record(runner, log);
    int running = 0;
    // Counts the running rows at each row change and keeps the highest count, since by the time
    // the job is idle no row is running any more.
    QObject::connect(&runner, &JobRunner::rowChanged, [&] {
        int now = 0;
        for (const FileEntry &e : list.entries())
            now += e.State == RowState::Running;
        running = std::max(running, now);
    });
    ASSERT_EQ(runner.start(options(QStringLiteral("MP4(H264)")), false), StartRefusal::None);
    ASSERT_TRUE(waitForIdle(log));
    EXPECT_EQ(runner.threadCount(), 2);
    EXPECT_EQ(running, 2);
    ASSERT_EQ(runner.reports().size(), 2u);
    for (const TaskReport &report : runner.reports()) {
        SCOPED_TRACE(report.output.toStdString());
        ASSERT_EQ(report.outcome, TaskOutcome::Finished) << report.message.toStdString();
        const auto facts = enginetest::probe(report.output);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->videoCodec, "h264");
        // Three seconds at 30 frames a second are 90 frames, numbered 0 to 89; the tolerance of
        // 0.1 s allows for three frames of difference in the container's duration.
        EXPECT_NEAR(facts->duration, 3.0, 0.1);
        // The profile's 30 frames a second: the last of 90 is there, stamped like the first.
        EXPECT_FALSE(frameAt(report.output, 0.0).isNull());
        EXPECT_FALSE(frameAt(report.output, 89.0 / 30).isNull());
        EXPECT_TRUE(isRed(frameAt(report.output, 89.0 / 30).pixel(12, 22)));
    }
}
