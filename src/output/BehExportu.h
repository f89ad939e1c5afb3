#pragma once
// An export's hold on the list it walks: the list's displays held, its mode value and its
// position kept, and all three given back however the run ends (an error included).
#include <QString>

#include "platform/db/Query.h"

class BehExportu {
public:
    BehExportu(db::Query &seznam, QString &rezim)
        : m_seznam(seznam), m_rezim(rezim), m_puvodniRezim(rezim),
          m_pozice(seznam.Active() ? seznam.RecNo() : 0)
    {
        m_seznam.DisableControls();
    }
    ~BehExportu()
    {
        try {
            // Moved back while the mode still silences the list's per-row handlers.
            if (m_pozice > 0 && m_seznam.Active() && m_seznam.RecNo() != m_pozice)
                m_seznam.setRecNo(m_pozice);
        } catch (...) {
        }
        m_seznam.EnableControls();
        m_rezim = m_puvodniRezim;
    }
    BehExportu(const BehExportu &) = delete;
    BehExportu &operator=(const BehExportu &) = delete;

private:
    db::Query &m_seznam;
    QString &m_rezim;
    QString m_puvodniRezim;
    int m_pozice;
};
