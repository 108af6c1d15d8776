#pragma once
// Names for screen readers: what a sighted user reads beside a control, given to the control that
// has no name of its own. GUI thread.

class QWidget;

namespace marvane::ui {

// Every control of window (and of the windows it owns) that a keyboard reaches and has no
// accessible name gets one: the label before it in its row, else its hint, else, for a set of
// pages, the titles of its pages. Names given here follow the texts when this is called again
// after a change of language; names set elsewhere are left alone.
void nameControlsForScreenReaders(QWidget *window);

} // namespace marvane::ui
