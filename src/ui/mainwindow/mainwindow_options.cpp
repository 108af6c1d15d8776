// Tmain: the binding to the options window, which holds the live option values.

#include "ui/mainwindow/mainwindow.h"

#include <QSlider>

#include "ui/options/optionsdialog.h"

namespace marvane::ui {

void Tmain::setOptionsWindow(Toption_frm *window)
{
    m_optionsWindow = window;
    if (!window)
        return;
    window->setMainWindow(this);
    OptionsContext context = window->context();
    context.settingsPath = m_env.settingsPath;
    context.chineseEdition = m_env.chineseEdition;
    window->setContext(context);

    connect(this, &Tmain::stampSlidersMoved, window,
            [window](int barxMaximum, int baryMaximum, int barx, int bary) {
                window->mirrorSliders(barxMaximum, barx, baryMaximum, bary);
            });
    connect(window, &Toption_frm::stampChanged, this, [this] {
        pullOptions();
        m_reRender = true;
        FitDraw_with_text2();
    });
    connect(window, &Toption_frm::delayedPreviewRequested, this, [this] {
        pullOptions();
        m_refreshpreview_timer->start();
    });
    connect(window, &Toption_frm::framePictureRedrawRequested, this, [this] {
        pullOptions();
        DrawFramePicture();
    });
    connect(window, &Toption_frm::positionTyped, this, [this](int barx, int bary) {
        ++m_barxTag; // typed in the options window: nothing to mirror back
        m_barx->setValue(barx);
        m_bary->setValue(bary);
        --m_barxTag;
        m_stampX = m_barx->value();
        m_stampY = m_bary->value();
        FitDraw_with_text2();
        m_pos_timer->start();
    });
    connect(window, &Toption_frm::sliderLimitsLoaded, this, &Tmain::applySliderUpdate);
    connect(window, &Toption_frm::framePictureBusy, this, [this](bool busy) { m_busy = busy; });
    connect(window, &Toption_frm::statusTextChanged, this, &Tmain::setStatusText);
    connect(window, &Toption_frm::convertOnlyChanged, this, [this](bool convertOnly) {
        m_options.convertOnly = convertOnly;
        FitDraw_with_text2();
    });
}

void Tmain::pullOptions()
{
    if (!m_optionsWindow)
        return;
    m_options = m_optionsWindow->options();
    m_options.x = m_stampX;
    m_options.y = m_stampY;
}

bool Tmain::optionsReady() const
{
    return m_optionsWindow ? m_optionsWindow->ready() : m_optionsReady;
}

void Tmain::primeBitrate(int kbps)
{
    m_options.customBitrateValue = kbps;
    m_options.customBitrate = false;
    if (!m_optionsWindow)
        return;
    Options o = m_optionsWindow->options();
    o.customBitrateValue = kbps;
    o.customBitrate = false;
    m_optionsWindow->setOptions(o);
}

} // namespace marvane::ui
