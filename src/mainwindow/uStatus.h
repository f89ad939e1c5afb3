#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

// Progress window of long operations, shown without blocking its owner. The work
// runs on the interface thread, so callers repaint the control they change.
class TFormStatus : public QDialog {
    Q_OBJECT
public:
    explicit TFormStatus(QWidget *owner = nullptr);

    QLabel *LabelStatus;
    QProgressBar *ProgressBarStatus;
    QProgressBar *ProgressBarStatusMarq;   // hidden; shown instead of the bar by some callers

    void FormCreate();
    void Preloz();
    // Shows the marquee bar in place of the normal one (or back).
    void ZobrazitMarquee(bool marquee);
};

extern TFormStatus *FormStatus;
