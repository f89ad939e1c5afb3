#pragma once
#include <QDialog>
#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

// Progress window of long operations, shown without blocking its owner. The work
// runs on the interface thread, so callers repaint the control they change.
class TFormStatus : public QDialog {
    Q_OBJECT
public:
    explicit TFormStatus(QWidget *owner = nullptr);

    QLabel *LabelStatus;
    QProgressBar *ProgressBarStatus;
    QProgressBar *ProgressBarStatusMarq;   // hidden; shown instead of the bar by some callers
    QPushButton *ButtonStorno;             // hidden unless the work can be stopped

    // Work that can stop shows Cancel; it (or Escape) sets Zruseno, which the work reads.
    void PovolitStorno();
    std::atomic_bool Zruseno{false};

    void FormCreate();
    void Preloz();
    // Shows the marquee bar in place of the normal one (or back).
    void ZobrazitMarquee(bool marquee);

protected:
    void reject() override;
};

extern TFormStatus *FormStatus;
