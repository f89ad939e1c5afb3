#include "platform/ProcessSetup.h"

#include <malloc.h>

#include "platform/DateHelper.h"

namespace ProcessSetup {

void asTheProgram()
{
    // The list scans run on several threads; an arena per thread kept every sort's freed rows
    // (a million-film list grew by half its size over a few re-sorts). Two arenas hold it flat
    // and sort as fast.
    mallopt(M_ARENA_MAX, 2);
    DateHelper::CasovaZonaJednou();
}

} // namespace ProcessSetup
