#pragma once
// The template editor: the template's text with a check that reads it as the report layer
// does. It never writes into the program folder: a template is saved into the user's own
// copy, which the template lists read first.
#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormNavrhSestavy : public QDialog {
    Q_OBJECT
public:
    // `source`: the file read (the user's copy or the shipped one); `target`: where Save writes.
    // `textObjektu`, when given, names what each text object shows in print: the editor shows
    // that in place of the template's own text.
    TFormNavrhSestavy(const QString &source, const QString &target, QWidget *owner = nullptr,
                      const std::function<QString(const QString &jmeno)> &textObjektu = {});

    // What the title bar names the template by (its caption in the user's language); empty:
    // the target's file name.
    QString Titulek;
    QPlainTextEdit *MemoSablona;
    QLabel *LabelStav;
    QPushButton *ButtonZkontrolovat, *ButtonUlozit, *ButtonZavrit;

    void Preloz();
    // Reads the text as a template; shows where it fails. True when it reads.
    bool ButtonZkontrolovatClick();
    // Checks, then writes the target (under a temporary name first). True when saved.
    bool ButtonUlozitClick();
    bool ulozeno() const { return m_ulozeno; }

protected:
    void done(int result) override;

private:
    bool zkontrolovat(bool hlasitUspech);
    QString m_target;
    bool m_ulozeno = false;
};
