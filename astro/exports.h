#pragma once
// The observer the exported functions compute for.  The contract is "set the observer, then
// ask", so AstroSetup keeps it in one process-wide record (astro/exports.cpp), the library's only
// state; each exported call copies it and works on an evaluation context of its own.
#include "astro/ephemeris.h"

namespace korvel::astro {

const ObserverSite& Site();

}  // namespace korvel::astro
