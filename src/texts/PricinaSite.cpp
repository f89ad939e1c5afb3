/*
 * Turns the kind of a failed download into a sentence from the table of the current language's
 * texts, looked up afresh at each call.
 */
#include "texts/PricinaSite.h"

#include "texts/Texty.h"

namespace Texty {

QString PricinaSite(NetFailure failure, int status)
{
    switch (failure) {
    case NetFailure::BadAddress: return str(u"sSitSpatnaAdresa");
    case NetFailure::HostNotFound: return str(u"sSitServerNenalezen");
    case NetFailure::CannotConnect: return str(u"sSitNelzeSpojit");
    case NetFailure::TimedOut: return str(u"sSitVyprselCas");
    case NetFailure::Secure: return str(u"sSitZabezpeceni");
    // Of these texts only this one takes a number; a caller that leaves status out shows 0 here.
    case NetFailure::HttpStatus: return str(u"sSitChybaServeru").arg(status);
    case NetFailure::TooLarge: return str(u"sSitPrilisVelke");
    case NetFailure::Incomplete: return str(u"sSitNeuplne");
    case NetFailure::CannotWrite: return str(u"sSitNelzeZapsat");
    case NetFailure::Cancelled: return str(u"sSitZruseno");
    case NetFailure::BadAnswer: return str(u"sSitSpatnaOdpoved");
    // Both share the general text below, as would a value outside the enum.
    case NetFailure::None:
    case NetFailure::Other: break;
    }
    return str(u"sSitJinaChyba");
}

}  // namespace Texty
