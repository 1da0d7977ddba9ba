// The process globals of the add-in library, in one header that every part of it includes:
// those the shared services read too (OutlookApp, MapiNameSpace, OutlookVersion, the two
// report connection texts, ExplorerRibbon, WrapperKeyCounter; common/modGlobals.h) and the two
// collections of window wrappers. All belong to Outlook's user-interface thread.
//
// Both collections come into being empty on first use, also after shutdown has dropped them;
// a wrapper is added under the decimal text of WrapperKeyCounter, which then goes up by 1 (also
// when adding failed) and is never reset.
#pragma once

#include "addin/shell/Collection.h"
#include "common/modGlobals.h"

class clsExplWrap;
class clsInspWrap;

namespace modGlobals {

// One wrapper per explorer window wrapped since the connection (modOutExpl.AddExpl adds them;
// Connect's shutdown empties the collection).
extern quorvel::Collection<clsExplWrap> colExplWrap;
// One wrapper per watched item window (modOutInsp.AddInsp adds, modOutInsp.RemoveInsp removes;
// Connect's shutdown empties the collection).
extern quorvel::Collection<clsInspWrap> colInspWrap;

}  // namespace modGlobals
