// MainWindow: the subtitles-only command.

#include "ui/mainwindow/mainwindow.h"

#include "subtitles/subtitlewriter.h"
#include "ui/common/prompts.h"
#include "ui/dialogs/subtitledialog.h"
#include "ui/mainwindow/joblistview.h"

namespace marvane::ui {

void MainWindow::creattitle_btnClick()
{
    SubtitleDialog dialog(
        m_env.settingsPath, m_env.language, m_scaleFactor,
        [this](int kind) { writeSubtitles(kind); }, this,
        [this](const QString &t) { m_env.prompts->message(this, t); });
    emit subtitleDialogCreated(&dialog);
    dialog.exec();
    // Back to the row that was current, as a fresh selection.
    m_jobs.setPreviewMark(JobList::kNoPreview);
    lvFilesClick();
}

void MainWindow::writeSubtitles(int kindIndex)
{
    const std::optional<SubtitleKind> kind = subtitleKindFromIndex(kindIndex);
    if (!kind)
        return;
    pullOptions();
    SubtitleStamp stamp = SubtitleStamp::fromOptions(m_options);
    stamp.x = m_stampX;
    stamp.y = m_stampY;
    CaptionContext context;
    context.simplifiedChinese = m_env.language == LanguageSlot::SimplifiedChinese;
    context.keepRecordingDate = m_options.keepRecordingDate;
    context.biasMinutes = m_biasMinutes;
    context.dvFrameDates = !m_correction.offsetOn;
    const std::vector<SubtitleOutcome> outcomes
        = generateSubtitles(m_jobs.entries(), *kind, stamp, context);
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

} // namespace marvane::ui
