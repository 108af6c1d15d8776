// MainWindow: the subtitles-only command.

#include "ui/mainwindow/mainwindow.h"

#include "base/inifile.h"
#include "jobs/jobrunner.h"
#include "platform/timezone.h"
#include "settings/outputformats.h"
#include "subtitles/subtitlewriter.h"
#include "subtitles/timetrack.h"
#include "ui/common/prompts.h"
#include "ui/dialogs/subtitledialog.h"
#include "ui/mainwindow/joblistview.h"

namespace marvane::ui {

namespace {

// The captions' look and context as the window shows them: the stamp at its place on the
// preview, the interface language, and the frames' own dates unless the all-files offset is on.
CaptionContext captionContext(const Options &options, LanguageSlot language, int biasMinutes,
                              const TimeCorrection &correction)
{
    CaptionContext context;
    context.simplifiedChinese = language == LanguageSlot::SimplifiedChinese;
    context.keepRecordingDate = options.keepRecordingDate;
    context.biasMinutes = biasMinutes;
    context.zone = computerTimeZone();
    context.dvFrameDates = !correction.offsetOn;
    return context;
}

} // namespace

// Opens the dialog modally and keeps the window's part of the work here: the first callback runs
// writeSubtitles while the dialog is still open, the last one shows its messages through the
// window's prompts.
void MainWindow::onSubtitlesClicked()
{
    SubtitleDialog dialog(
        m_env.settingsPath, m_env.language, m_scaleFactor,
        [this](int kind) { writeSubtitles(kind); }, this,
        [this](const QString &t) { m_env.prompts->message(this, t); });
    // Emitted before exec(), which blocks until the dialog closes. The dialog lives on this stack
    // frame, so a receiver must not keep the pointer after this function returns.
    emit subtitleDialogCreated(&dialog);
    dialog.exec();
    // Back to the row that was current, as a fresh selection.
    m_jobs.setPreviewMark(JobList::kNoPreview);
    previewSelectedRow();
}

// Writes subtitle files for the whole job list, not just the selected row, with the stamp where
// the sliders have it now. An index that maps to no kind ends the call before anything is read or
// written.
void MainWindow::writeSubtitles(int kindIndex)
{
    const std::optional<SubtitleKind> kind = subtitleKindFromIndex(kindIndex);
    if (!kind)
        return;
    // Must come before the stamp and the context are built, since both are made from m_options.
    pullOptions();
    SubtitleStamp stamp = SubtitleStamp::fromOptions(m_options);
    // The position held by the window replaces whatever fromOptions put there.
    stamp.x = m_stampX;
    stamp.y = m_stampY;
    const CaptionContext context
        = captionContext(m_options, m_env.language, m_biasMinutes, m_correction);
    const std::vector<SubtitleOutcome> outcomes
        = generateSubtitles(m_jobs.entries(), *kind, stamp, context);
    // One outcome can add two lines, a problem and a note about something kept. All lines are
    // gathered into one message, so a long list does not raise a box per file, and a run without
    // remarks shows nothing here.
    QStringList problems;
    for (const SubtitleOutcome &outcome : outcomes) {
        if (!outcome.ok())
            problems.append(subtitleProblemText(outcome, m_env.language));
        if (!outcome.kept.isEmpty())
            problems.append(subtitleKeptText(outcome, m_env.language));
    }
    if (!problems.isEmpty())
        m_env.prompts->message(this, problems.join(QLatin1Char('\n')));
}

void MainWindow::setTimeTrack(const Options &options, RunnerEnvironment &environment) const
{
    environment.timeTrackCues = nullptr;
    environment.timeTrackFile = nullptr;
    // A copy of the original picture always carries the time as a track: it shows it nowhere else.
    if (!options.softTimeTrack && !copiesOriginal(options.outputFormat))
        return;
    const SubtitleStamp stamp = SubtitleStamp::fromOptions(options);
    const CaptionContext context
        = captionContext(options, m_env.language, m_biasMinutes, m_correction);
    environment.timeTrackCues = timeTrackCueMaker(stamp, context);
    environment.timeTrackFile = timeTrackFileWriter(chosenSubtitleKind(IniFile(m_env.settingsPath)),
                                                    stamp, context, m_env.language);
}

} // namespace marvane::ui
