// MainWindow: the binding to the options window, which holds the live option values.

#include "ui/mainwindow/mainwindow.h"

#include <QSlider>

#include "ui/options/optionsdialog.h"

namespace marvane::ui {

// Binds the main window to the options window, which holds the live option values while m_options
// is a copy of them. Signals from the options window first refresh that copy through pullOptions
// where needed and then redraw the overlay or the frame. The stamp position goes the other way:
// the main window's sliders decide it, and their moves are mirrored into the options window.
void MainWindow::setOptionsWindow(OptionsWindow *window)
{
    m_optionsWindow = window;
    if (!window)
        return;
    window->setMainWindow(this);
    OptionsContext context = window->context();
    context.settingsPath = m_env.settingsPath;
    context.chineseEdition = m_env.chineseEdition;
    window->setContext(context);

    connect(this, &MainWindow::stampSlidersMoved, window,
            [window](int barxMaximum, int baryMaximum, int barx, int bary) {
                // The signal sends both maxima first, while mirrorSliders takes maximum and
                // position for each axis in turn.
                window->mirrorSliders(barxMaximum, barx, baryMaximum, bary);
            });
    connect(window, &OptionsWindow::stampChanged, this, [this] {
        pullOptions();
        // Makes the stamp image be drawn anew; without it the overlay would just be moved.
        m_reRender = true;
        drawStampOverlay();
    });
    connect(window, &OptionsWindow::delayedPreviewRequested, this, [this] {
        pullOptions();
        m_stampLimitsRedrawTimer->start();
    });
    connect(window, &OptionsWindow::framePictureRedrawRequested, this, [this] {
        pullOptions();
        drawPreviewFrame();
    });
    connect(window, &OptionsWindow::positionTyped, this, [this](int barx, int bary) {
        ++m_sliderSyncDepth; // typed in the options window: nothing to mirror back
        m_stampXSlider->setValue(barx);
        m_stampYSlider->setValue(bary);
        --m_sliderSyncDepth;
        // Read back from the sliders because they clamp: 620 typed against a maximum of 500 is
        // stored as 500.
        m_stampX = m_stampXSlider->value();
        m_stampY = m_stampYSlider->value();
        drawStampOverlay();
        m_positionSaveTimer->start();
    });
    connect(window, &OptionsWindow::sliderLimitsLoaded, this, &MainWindow::applySliderUpdate);
    connect(window, &OptionsWindow::framePictureBusy, this, [this](bool busy) { m_busy = busy; });
    connect(window, &OptionsWindow::statusTextChanged, this, &MainWindow::setStatusText);
    connect(window, &OptionsWindow::convertOnlyChanged, this, [this](bool convertOnly) {
        // Affects just whether the stamp is visible, so the image drawn earlier can be used again.
        m_options.convertOnly = convertOnly;
        drawStampOverlay();
    });
}

void MainWindow::pullOptions()
{
    if (!m_optionsWindow)
        return;
    m_options = m_optionsWindow->options();
    // The copy above overwrote the position, so the main window's own is put back.
    m_options.x = m_stampX;
    m_options.y = m_stampY;
}

void MainWindow::primeBitrate(int kbps)
{
    m_options.customBitrateValue = kbps;
    m_options.customBitrate = false;
    if (!m_optionsWindow)
        return;
    // The window needs the value too, or the next pullOptions would bring back its old one.
    Options o = m_optionsWindow->options();
    o.customBitrateValue = kbps;
    o.customBitrate = false;
    m_optionsWindow->setOptions(o);
}

} // namespace marvane::ui
