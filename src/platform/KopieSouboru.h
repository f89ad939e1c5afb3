#pragma once
// Writing a file whole or not at all: the bytes go to a new name beside the target and take
// the target's name (replacing a file there) only when every byte is written, so a failed
// copy never leaves a half-written file under the name.
#include <QByteArray>
#include <QIODevice>
#include <QString>

// Every file written whole goes through this device: it writes under a new name beside the
// target (the target's own file when the target is a link), checks every write, and commit()
// gives the new file the target's name only when nothing failed. A failed or missing commit
// leaves the old file as it was; errorString() then says why. Qt's own save file is not used:
// its commit reports success when the last buffered bytes could not be written.
class CelySoubor : public QIODevice {
public:
    enum class NaDisk { Ano, Ne };   // Ano: the bytes reach the disk before the name moves
    explicit CelySoubor(const QString &cil, NaDisk naDisk = NaDisk::Ano);
    ~CelySoubor() override;   // not committed: the new name is removed
    bool open(OpenMode mode = WriteOnly) override;
    bool commit();
    void cancelWriting();
    QString fileName() const { return m_cil; }
    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    friend bool KopirovatSoubor(const QString &, const QString &, QString *);
    bool vyprazdnit();
    bool selhani(int err);
    void zahodit();

    QString m_cil;
    QByteArray m_docasny;
    QByteArray m_konecny;
    NaDisk m_naDisk;
    int m_fd = -1;
    int m_chyba = 0;           // the first failure's errno
    QByteArray m_buffer;
    qint64 m_bufferOd = 0;     // where the buffer goes in the file
    qint64 m_velikost = 0;
};

// Copies `zdroj` over `cil`; false with the reason in `chyba` when it fails.
bool KopirovatSoubor(const QString &zdroj, const QString &cil, QString *chyba = nullptr);
// Writes `data` as the file `cil`; false with the reason in `chyba` when it fails.
bool ZapsatSoubor(const QString &cil, const QByteArray &data, QString *chyba = nullptr,
                  CelySoubor::NaDisk naDisk = CelySoubor::NaDisk::Ne);

// Removes the partial files a write above left in `slozka` ("<name>.part<PID>-<N>") whose
// process is no longer running, and with `vlastni` this process's too. The count removed.
int SmazatNedokonceneSoubory(const QString &slozka, bool vlastni = false);

// Removes the folders beside `cil` that runs of processes no longer running were building
// (see NovaSlozkaVedle). The count removed.
int SmazatOpusteneSlozky(const QString &cil);
// A folder beside `cil` for building its new content ("<parent>/.<name>.new-<PID>"), made
// empty; the ones earlier runs were killed with go first. Empty when it cannot be made.
QString NovaSlozkaVedle(const QString &cil, QString *chyba = nullptr);
// Puts the folder `nova` in the place of `cil` in one step, its files on the disk first: a
// reader, a kill or a power cut finds the old folder or the new one, never a mixture. The
// old folder is deleted afterwards. False with the reason when `cil` stays as it was.
bool NahraditSlozku(const QString &nova, const QString &cil, QString *chyba = nullptr);
// `cil` made a second name of the file `zdroj` where the file system allows, else a copy.
bool PropojitSoubor(const QString &zdroj, const QString &cil, QString *chyba = nullptr);
