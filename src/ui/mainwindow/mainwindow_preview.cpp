// MainWindow: the preview of the selected file with the stamp overlay, the stamp sliders and the
// scrubber.

#include "ui/mainwindow/mainwindow.h"

#include <cmath>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTransform>

#include "av/decoder.h"
#include "base/inifile.h"
#include "base/settingskeys.h"
#include "media/dvreader.h"
#include "stamp/stamprenderer.h"
#include "stamp/stampstyle.h"
#include "stamp/timeformat.h"
#include "ui/common/formlayout.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/previewview.h"
#include "ui/mainwindow/timecorrectionpanel.h"
#include "ui/options/optionsdialog.h"

namespace marvane::ui {

namespace {

// Shows the selected file as a still frame with the date stamp laid over it. previewSelectedRow
// opens the file, sets up the scrubber and frame size, loads the settings for that size and calls
// drawPreviewFrame, which decodes and turns the picture and then has drawStampOverlay place the
// stamp. The overlay is redrawn when m_reRender is set and otherwise only moved. m_busy keeps
// frame redraws from nesting, and a nonzero m_sliderSyncDepth marks slider changes made by the
// program.
constexpr int kOverlayMargin = 300; // the overlay starts this far left of the text

QImage turned(const QImage &image, int degrees)
{
    // Whole turns, 0 included, return the picture without a transform.
    if (degrees % 360 == 0)
        return image;
    return image.transformed(QTransform().rotate(degrees)); // clockwise on screen
}

} // namespace

SettingsInputs MainWindow::settingsInputs() const
{
    SettingsInputs in;
    in.frame = m_frame;
    in.language = m_env.language;
    in.hasHDSource = m_hasHDSource;
    in.hasWideSource = m_hasWideSource;
    return in;
}

void MainWindow::applySliderUpdate(const SliderUpdate &update)
{
    ++m_sliderSyncDepth; // the program sets the sliders: no mirroring back
    // Maxima come before positions because a slider clamps to its present range. Going from a
    // maximum of 100 to 600 with position 400, the other order would leave the slider at 100.
    if (update.setMaximum) {
        m_stampXSlider->setMaximum(std::max(0, update.barxMaximum));
        m_stampYSlider->setMaximum(std::max(0, update.baryMaximum));
    }
    if (update.setPosition) {
        m_stampXSlider->setValue(update.barxPosition);
        m_stampYSlider->setValue(update.baryPosition);
        // Takes what the slider accepted, which may be less than the position asked for.
        m_stampX = m_stampXSlider->value();
        m_stampY = m_stampYSlider->value();
    }
    --m_sliderSyncDepth;
}

void MainWindow::loadSettings(bool fromFile)
{
    if (m_optionsWindow) {
        OptionsContext context = m_optionsWindow->context();
        // The window works out its settings from this context, so size and source flags are handed
        // over before the load.
        context.frameSize = m_frame;
        context.hasHDSource = m_hasHDSource;
        context.hasWideSource = m_hasWideSource;
        m_optionsWindow->setContext(context);
        m_optionsWindow->loadSettings(fromFile); // sliders and status texts come by its signals
        m_options = m_optionsWindow->options();
        // Read after the load, since its signals may have moved the sliders and with them the
        // stamp position.
        m_options.x = m_stampX;
        m_options.y = m_stampY;
        m_previewView->setOverlayVisible(!m_options.convertOnly);
        return;
    }
    const LoadResult r
        = marvane::loadSettings(m_env.settingsPath, fromFile, m_options, settingsInputs());
    // Sliders and status texts stay as they are when nothing was applied.
    if (!r.applied)
        return;
    applySliderUpdate(r.sliders);
    setStatusText(0, r.statusSavePath);
    setStatusText(1, r.statusTarget);
    m_previewView->setOverlayVisible(!m_options.convertOnly);
}

void MainWindow::saveSettings()
{
    m_options.x = m_stampX;
    m_options.y = m_stampY;
    if (m_optionsWindow) {
        // The position belongs to the main window, so it is handed over just before the options
        // window writes.
        m_optionsWindow->setStampPosition(m_stampX, m_stampY);
        m_optionsWindow->saveSettings();
        return;
    }
    const SaveResult r = marvane::saveSettings(m_env.settingsPath, m_options, settingsInputs());
    if (!r.statusTarget.isEmpty())
        setStatusText(1, r.statusTarget);
    if (!r.ok && !r.problem.isEmpty())
        showNotice(text(QStringLiteral("ID_2")), r.problem, 10);
}

// ---- selection ------------------------------------------------------------------------------

void MainWindow::previewSelectedRow()
{
    if (!isVisible() || !m_runButton->isVisibleTo(this) || m_adding)
        return;
    // Records that the pickers were muted here, so the end of the method releases them after an
    // exception too.
    bool muted = false;
    try {
        const int row = m_jobListView->selectedRow();
        if (!rowHasEntry(row))
            return;
        m_scrubberSlider->setEnabled(true);
        // The row already shown is not decoded again. Removing or adding files resets the mark,
        // because row indexes may then stand for other files.
        if (row == m_jobs.previewMark())
            return;
        const FileEntry &entry = m_jobs.at(row);
        m_timeCorrectionPanel->setPickersMuted(true);
        muted = true;
        showEntryStart(entry);

        m_previewDecoder->close();
        if (!QFileInfo::exists(entry.SourcePath) || !m_previewDecoder->open(entry.SourcePath)) {
            // This return skips the release at the end, so the pickers are released here, before
            // the message appears.
            m_timeCorrectionPanel->setPickersMuted(false);
            reportVanished(entry.SourcePath);
            return;
        }
        // Back to no squeeze; drawPreviewFrame sets it again for a 16:9 entry.
        m_squeeze = 1.0f;
        // While this is set, drawPreviewFrame does not decode, so slider changes during the setup
        // cannot seek with a half-set range.
        m_scrubberSetup = true;
        m_scrubber = scrubberRange(m_previewDecoder->fileSummary().Duration,
                                   m_previewDecoder->formatName() == QLatin1String("image2"));
        m_scrubberSlider->setVisible(m_scrubber.visible);
        m_scrubberSlider->setRange(0, m_scrubber.maximum);
        m_scrubberSlider->setPageStep(m_scrubber.pageSize);
        m_scrubberSlider->setSingleStep(1);
        m_scrubberSlider->setValue(0);
        m_scrubberSetup = false;

        // Set only once the file has opened, so a file that failed is tried again when its row is
        // next selected.
        m_jobs.setPreviewMark(row);
        const VideoStreamSummary video = m_previewDecoder->firstVideoStream();
        m_pw = std::max(0, video.Width);
        m_ph = std::max(0, video.Height);
        // drawPreviewFrame finds no open file and opens the source again itself.
        m_previewDecoder->close();
        // Must precede loadSettings, which passes this size on.
        m_frame = {m_pw, m_ph};
        loadSettings(true);
        drawPreviewFrame();
    } catch (...) {
        // A selection that fails leaves the preview as it was.
    }
    if (muted)
        m_timeCorrectionPanel->setPickersMuted(false);
}

// ---- frame redraw ---------------------------------------------------------------------------

void MainWindow::drawPreviewFrame()
{
    m_waitPanel->show();
    m_waitPanel->raise();
    m_waitPanel->repaint(); // seen during the decode that follows
    // A redraw requested during another one, or while the options window reports itself busy, is
    // dropped, not queued.
    if (m_busy) {
        m_waitPanel->hide();
        return;
    }
    m_busy = true;
    try {
        const int row = m_jobListView->selectedRow();
        const FileEntry *entry = rowHasEntry(row) ? &m_jobs.at(row) : nullptr;
        if (entry && m_previewDecoder->fileName().isEmpty())
            m_previewDecoder->open(entry->SourcePath);
        if (!m_scrubberSetup && m_previewDecoder->firstVideoStream().Width > 0) {
            const int64_t duration = m_previewDecoder->fileSummary().Duration;
            const int64_t target = seekTarget(m_scrubberSlider->value(), m_scrubber, duration);
            const VideoStreamSummary video = m_previewDecoder->firstVideoStream();
            m_pw = video.Width;
            m_ph = video.Height;
            m_frame = {m_pw, m_ph};
            m_picture = decodePreviewFrame(target);
        }
        // If nothing was decoded above, this is the picture from the previous redraw.
        QImage shown = m_picture;
        if (entry && entry->Is16x9 && !m_picture.isNull()) {
            const int h = squeezedHeight(m_picture.width());
            shown = m_picture.scaled(m_picture.width(), h, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
            // Kept for drawStampOverlay. A 576-line picture brought to 405 lines gives about
            // 0.703.
            m_squeeze = float(h) / float(m_picture.height());
        }
        m_previewDecoder->close();
        // The file's own rotation is applied first, then the one chosen in the options, so the
        // angles add up: 90 and 90 show the picture upside down.
        if (entry && entry->Rotation != 0)
            shown = turned(shown, entry->Rotation);
        shown = turned(shown, rotationDegrees(m_options.rotation));
        m_previewView->setPicture(shown);

        m_reRender = true;
        // Comes before the slider maxima because it measures m_textBlockHeight, which they depend
        // on.
        drawStampOverlay();

        const bool sideways
            = transposed(entry ? entry->Rotation : 0, isSideways(m_options.rotation));
        const StampSliderMaxima maxima
            = stampSliderMaxima(shown.width(), shown.height(), sideways, m_textBlockHeight);
        ++m_sliderSyncDepth;
        m_stampXSlider->setMaximum(std::max(0, maxima.barx));
        m_stampYSlider->setMaximum(std::max(0, maxima.bary));
        --m_sliderSyncDepth;
        m_emptyPreviewCover->hide();
    } catch (...) {
    }
    // Reached after an exception as well; otherwise later redraws would all be refused.
    m_busy = false;
    m_waitPanel->hide();
}

// ---- stamp overlay --------------------------------------------------------------------------

void MainWindow::drawStampOverlay()
{
    try {
        const FileEntry *entry = currentEntry();
        // True for 16:9 entries whose pixel size is not already that shape. 720 by 576 gives 1.25
        // and counts, 1920 by 1080 gives 1.78 and does not. With a sideways rotation it is off.
        const bool squeezeTop
            = entry && entry->Is16x9 && m_ph > 0
              && QString::number(double(m_pw) / m_ph, 'f', 2) != QLatin1String("1.78")
              && !isSideways(m_options.rotation);
        if (m_reRender) {
            if (!entry)
                return;
            QImage overlay(std::max(1, m_pw + kOverlayMargin), std::max(1, m_ph),
                           QImage::Format_ARGB32_Premultiplied);
            overlay.fill(Qt::transparent);
            overlay.setDotsPerMeterX(2835); // 72 dpi
            overlay.setDotsPerMeterY(2835);

            const int64_t s = previewSeconds(m_scrubberSlider->value(), m_scrubber.step);
            // Leaves m_reRender set, so the next call tries the full drawing again.
            if (!entry->StartTime)
                return; // no time to show yet
            LocalTime t = *entry->StartTime + std::chrono::seconds{s};
            // For DV the time stored with the frame replaces the one counted from the start; other
            // files keep the counted time.
            t = previewDvTime(*entry, s, t);
            t = foldYear(t);

            const StampStyle style = stampStyleFromLook(m_options.look);
            const StampRenderer renderer(style, roundHalfEven(style.fontSize));
            const StampText stampText = composeStampText(m_options.timeFormat, t);
            const QRectF m1 = renderer.measure(stampText.line1, {0, 0});
            // Stays 0 for a stamp of one line, and the layout is then given no width for a second.
            qreal w2 = 0;
            QRectF m2;
            if (stampText.hasLine2()) {
                m2 = renderer.measure(stampText.line2Drawn(), {0, 0});
                w2 = m2.width();
            }
            const StampLayout layout = StampLayout::stack(stampText, QPointF(kOverlayMargin, 0),
                                                          style.lineSpacing, m1.size(), w2, w2);
            renderer.draw(overlay, layout);

            int shownHeight = m_ph;
            // The overlay is drawn at the stored frame height and shown squeezed like the picture:
            // 576 lines at 0.703125 become 405.
            if (squeezeTop && overlay.height() == m_frame.height)
                shownHeight = roundHalfEven(m_ph * m_squeeze);
            m_previewView->setOverlay(overlay, shownHeight);
            m_textBlockHeight = stampText.hasLine2() ? m1.height() + m2.height() : m1.height();
        }
        // The slider counts unsqueezed lines, so its value is scaled to the picture shown: 400 at
        // 0.703125 becomes 281.
        const int top = squeezeTop ? roundHalfEven(m_stampYSlider->value() * m_squeeze)
                                   : m_stampYSlider->value();
        // Takes the left margin off again. With the slider at 50 the overlay sits at -250, and
        // text drawn at 300 inside it appears at 50.
        m_previewView->setOverlayOffset(QPoint(m_stampXSlider->value() - kOverlayMargin, top));
        const bool stampShown = !m_options.convertOnly;
        m_previewView->setOverlayVisible(stampShown);
        if (m_runButton->isVisibleTo(this) && !m_jobs.isEmpty()) {
            m_stampXSlider->setVisible(stampShown);
            m_stampYSlider->setVisible(stampShown);
        }
        m_previewView->update();
        m_reRender = false;
    } catch (...) {
    }
}

// ---- sliders, scrubber, timers ----------------------------------------------------------------

void MainWindow::onStampSliderMoved()
{
    // Changes made by the program raise the depth and are not mirrored to the options window, but
    // the overlay still follows them.
    if (m_sliderSyncDepth == 0)
        emit stampSlidersMoved(m_stampXSlider->maximum(), m_stampYSlider->maximum(),
                               m_stampXSlider->value(), m_stampYSlider->value());
    drawStampOverlay();
}

void MainWindow::onStampSliderReleased()
{
    // Both saves below read these members, not the sliders, so they are updated first.
    m_stampX = m_stampXSlider->value();
    m_stampY = m_stampYSlider->value();
    savePositionNow();
    m_stampXSlider->update();
    m_stampYSlider->update();
    saveSettings();
}

void MainWindow::onScrubberReleased()
{
    // Releasing the scrubber where it was last released costs no new decode.
    if (m_scrubberSlider->value() == m_lastReleased)
        return;
    m_lastReleased = m_scrubberSlider->value();
    drawPreviewFrame();
}

void MainWindow::savePositionNow()
{
    // A delayed save still waiting would only write the same position again.
    m_positionSaveTimer->stop();
    IniFile settings(m_env.settingsPath);
    // The section depends on frame size and rotation, so each combination keeps a stamp position
    // of its own.
    const QString section = perSizeSuffix(m_frame, m_options.rotation);
    settings.writeInteger(section, inikey::kX, m_stampX);
    settings.writeInteger(section, inikey::kY, m_stampY);
    settings.flush();
}

} // namespace marvane::ui

namespace marvane::ui {

QImage MainWindow::decodePreviewFrame(int64_t timeUs)
{
    QImage frame;
    m_previewDecoder->seek(timeUs);
    if (m_previewDecoder->decode(-1) && m_previewDecoder->copyToImage(frame) && !frame.isNull())
        return frame;
    // Nothing decodes from there (past the last frame): the preview keeps what it showed.
    if (!m_picture.isNull() && m_picture.size() == QSize(m_pw, m_ph))
        return m_picture;
    // The last resort is a black picture of the frame size, at least 1 by 1, so that the image is
    // never null.
    frame = QImage(std::max(1, m_pw), std::max(1, m_ph), QImage::Format_ARGB32);
    frame.fill(Qt::black);
    return frame;
}

// Looks up the recording time stored in a DV frame. For other files, a failed open, a frame
// without a date or an exception, the caller's time is returned.
LocalTime MainWindow::previewDvTime(const FileEntry &entry, int64_t seconds, LocalTime fallback)
{
    if (!entry.isDv())
        return fallback;
    try {
        // The reader stays open between calls and is reopened only when the entry's path differs.
        if (m_previewDvReader->fileName() != entry.SourcePath
            && !m_previewDvReader->open(entry.SourcePath))
            return fallback;
        // Position 0 leaves the reader where it is: it reports its current frame.
        const int64_t frame = int64_t(std::trunc(double(seconds) * entry.FrameRate));
        // The frame number is cut, not rounded: 10 seconds at 25 frames per second give 250, at
        // 29.97 they give 299.
        if (frame != 0)
            m_previewDvReader->setFramePosition(frame);
        if (const std::optional<LocalTime> date = m_previewDvReader->frameDateTime())
            return *date;
    } catch (...) {
    }
    return fallback;
}

} // namespace marvane::ui
