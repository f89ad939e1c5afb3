#pragma once
// The sort state the sort tests start from: every list ordered by its default column,
// ascending, and the dialog's default services. What was there before comes back at
// the end.
#include "database/StavDotazu.h"
#include "databasewindows/uRazeniDatabaze.h"

class DefaultSortState {
public:
    DefaultSortState() : m_saved(StavDotazu)
    {
        StavDotazu = TStavDotazu{};
        for (int i = 0; i < PocetSeznamu; ++i) {
            const Seznam s = SeznamPodleIndexu(i);
            StavDotazu[s].PoleRazeni[0] = {Popis(s).vychoziRazeni, "ASC"};
            SestavitRazeni(s);
        }
        ObnovitVychoziSluzbyRazeni();
    }
    ~DefaultSortState()
    {
        ObnovitVychoziSluzbyRazeni();
        StavDotazu = m_saved;
    }
    DefaultSortState(const DefaultSortState &) = delete;
    DefaultSortState &operator=(const DefaultSortState &) = delete;

private:
    TStavDotazu m_saved;
};
