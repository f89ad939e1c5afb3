#pragma once
// How a command opens another part's dialog: a fresh instance owned by the opener, held in
// the dialog's program-wide reference while it shows, its texts applied, the command's
// preparation, the modal showing, then the reference cleared and the instance freed however
// the showing ends (an error included), and last the command's follow-up.
#include <QDialog>
#include <functional>
#include <memory>

namespace SpusteniDialogu {
// While set, no dialog is shown: the hook gets the prepared dialog and returns its result.
inline std::function<int(QDialog &)> TestHook;
}

template <class Form>
int SpustitDialog(QWidget *owner, Form **odkaz = nullptr, const std::function<void(Form &)> &priprava = {},
                  const std::function<int(Form &)> &zobrazit = {}, const std::function<void(int)> &potom = {})
{
    int vysledek = QDialog::Rejected;
    {
        std::unique_ptr<Form> form(new Form(owner));
        struct Uklid {
            Form **odkaz;
            ~Uklid()
            {
                if (odkaz)
                    *odkaz = nullptr;
            }
        } uklid{odkaz};
        if (odkaz)
            *odkaz = form.get();
        form->Preloz();
        if (priprava)
            priprava(*form);
        if (SpusteniDialogu::TestHook)
            vysledek = SpusteniDialogu::TestHook(*form);
        else
            vysledek = zobrazit ? zobrazit(*form) : form->exec();
    }
    if (potom)
        potom(vysledek);
    return vysledek;
}
